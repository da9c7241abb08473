// Split custody offset: both passes over the case and the amount one parent owes the other.

#include "engine/split.h"

#include "documents/form5.h"
#include "documents/analysis/whatif.h"
#include "main/form1.h"

#include <cmath>

namespace splitcustody {

Offset offset(double first, double second, const QString& ncpName, const QString& cpName) {
    Offset o;
    o.amount = std::fabs(first - second);
    o.amountText = vb::money(o.amount);
    if (first > second) {
        o.owe = QStringLiteral("NC");
        o.owedBy =
            QStringLiteral("Owed by ") + (ncpName.isEmpty() ? QStringLiteral("Noncustodial") : ncpName);
    } else if (second > first) {
        o.owe = QStringLiteral("C");
        o.owedBy = QStringLiteral("Owed by ") + (cpName.isEmpty() ? QStringLiteral("Custodial") : cpName);
    }
    return o;
}

Passes run(Forms& forms, int runs, QString& saved13, QString& saved4, QString& saved5) {
    Form1& f1 = forms.Form1();
    Form5& f5 = forms.Form5();
    saved13 = f1.Combo13->Text();
    saved4 = f1.Combo4->Text();
    saved5 = f1.Combo5->Text();
    const QString keep13 = saved13, keep4 = saved4, keep5 = saved5;
    auto recalc = [&] {
        for (int i = 0; i < runs; ++i)
            f5.calc_july();
    };
    auto restoreCounts = [&] {
        vb::setQuietly(f1.Combo13, keep13);
        vb::setQuietly(f1.Combo4, keep4);
        vb::setQuietly(f1.Combo5, keep5);
    };

    Passes p;
    analysis::PassMarker marker;
    // Set before each press: the exchange is done before anything in the press can fail, so a failure
    // inside it leaves the case in the state the flag names.
    bool reversed = false;
    try {
        vb::setQuietly(f1.Combo13, QString::number(f1.splitx));
        recalc();
        p.first = f5.msa;
        p.firstMedical = f5.cmms1;

        reversed = true;
        f1.Command17->press();
        vb::setQuietly(f1.Combo13, QString::number(f1.splity));
        recalc();
        p.second = f5.msa;
        p.secondMedical = f5.cmms1;

        reversed = false;
        f1.Command17->press();
    } catch (...) {
        // A case left reversed, or with a pass's number of children, would be saved and printed that way.
        if (reversed) {
            try {
                f1.Command17->press();
            } catch (...) {
            }
        }
        restoreCounts();
        marker.end();
        // The calculation record (and the amount on the main window) belongs to the case put back, not
        // to the pass that failed.
        try {
            recalc();
        } catch (...) {
        }
        throw;
    }
    restoreCounts();
    marker.end();
    recalc();
    return p;
}

} // namespace splitcustody

void Form5Calc::split() {
    // While a what-if pass holds the inputs (the worksheets of the split custody window's own passes) they are
    // not the case's: passes over them would be figures of nobody's case, and they would replace the offset
    // that the split custody window and its worksheet summary print.
    if (analysis::PassMarker::passRunning()) return;
    Form1& f1 = forms.Form1();
    f1.Label8->setCaption(QString());
    f1.Label8->setVisible(false);
    if (f1.split != 1 && f1.split != 2) return;

    try {
        // Each pass is a full recalculation: a single run would take the credits' figures from the pass before,
        // which belongs to the other parent.
        const splitcustody::Passes p = splitcustody::run(forms, 2, sp1, sp2, sp3);
        sp4 = f1.sp4 = p.first;
        sp5 = f1.sp5 = p.second;
    } catch (const std::exception&) {
        return; // the passes have put the case back; the failure has been reported where it happened
    }

    const splitcustody::Offset o = splitcustody::offset(f1.sp4, f1.sp5, f1.Text1->Text(), f1.Text2->Text());
    sp6 = f1.sp6 = o.amount;
    f1.splitowe1 = o.amountText;
    f1.splitowe = o.owe;
    f1.Label95->setCaption(o.amountText);
    if (!o.owe.isEmpty()) {
        f1.Label8->setCaption(o.owedBy);
        f1.Label8->setVisible(true);
    }
}
