// Cash medical support: each parent's reasonable cost of health insurance, the yearly cash medical support
// the recalculation deducts, the warning about an unreasonable premium, and the main window's
// health-insurance controls that go with them.

#include "documents/form5.h"
#include "engine/calcinputs.h"
#include "adjustments/form11.h"
#include "main/form1.h"
#include "platform/dialogs.h"
#include "settings/form18.h"

#include <cmath>

using calcio::amount;

namespace {

const QString Warning = QStringLiteral("Warning - amount entered is unreasonable! Click here.");
const QString HelpPage = QStringLiteral("/supporttopics/healthcashmed.html");

} // namespace

void Form1::cashmedicalcalc_july() {
    Form5& f5 = forms.Form5();
    Form11& f11 = forms.Form11();
    Label47->setCaption(QString());
    Label49->setCaption(QString());

    const double children = amount(Combo13);
    f5.ncpRC = rules::cashMedicalRate(children, f5.pnmi1) * (f5.grossincomeyr1 / 12);
    Text14->setText(vb::format(12 * f5.ncpRC, QStringLiteral("#0.00")));
    const double premium1 = amount(Text13);
    if (premium1 > 12 * f5.ncpRC) Label47->setCaption(Warning);

    f5.cpRC = rules::cashMedicalRate(children, f5.pnmi2) * (f5.grossincomeyr2 / 12);
    const double premium2 = amount(Text21);
    if (premium2 > 12 * f5.cpRC) Label47->setCaption(Warning);

    if (premium1 > 0 || premium2 > 0) {
        Text14->setText(QString());
        Text22->setText(QString());
    } else if (calcio::ticked(f5.Check3)) {
        Text22->setText(vb::format(12 * f5.cpRC, QStringLiteral("#0.00")));
    } else {
        Text22->setText(QStringLiteral("0.00"));
    }

    if (!f11.Text9->Text().isEmpty()) Text14->setText(f11.Text9->Text());
    if (!f11.Text10->Text().isEmpty()) Text22->setText(f11.Text10->Text());

    // An override too large to be a number ends the step here, as any failure of it does.
    const double monthly = amount(Text14) / 12;
    if (!std::isfinite(monthly)) return;
    if (calcio::ticked(f5.Check3)) {
        // Under shared physical care the label shows what the shared-care offset shows: the difference of
        // the two parents' monthly cash medical support, whichever path ran this step last.
        const double other = amount(Text22) / 12;
        if (!std::isfinite(other)) return;
        Label49->setCaption(vb::money(std::fabs(vb::roundCents(monthly) - vb::roundCents(other))));
        return;
    }
    Label49->setCaption(vb::money(monthly));
}

void Form1::wireCashMedical() {
    // A recalculation started by a key in an empty premium box; shared care recomputes its own figures too.
    auto recalculate = [this] {
        Form5& f5 = forms.Form5();
        f5.calc_july();
        if (calcio::ticked(Check17)) {
            f5.calcshared_july();
            f5.calcsharedaskidschange_july();
            f5.calc_july();
        }
    };

    for (vb::TextBox* box : {Text13, Text21}) {
        const std::function<void()> amountGotFocus = box->GotFocus;
        box->GotFocus = [this, amountGotFocus] {
            if (!List3->Visible() && calcio::ticked(Check18)) {
                vb::MsgBox(QStringLiteral("You have selected health insurance at no cost below."));
                Check18->SetFocus();
                return;
            }
            if (amountGotFocus) amountGotFocus();
        };

        const std::function<void(int&)> amountKeyPress = box->KeyPress;
        box->KeyPress = [this, box, amountKeyPress, recalculate](int& keyAscii) {
            const bool wasEmpty = box->Text().isEmpty();
            const int key = keyAscii;
            if (box == Text13 && key == 13) cashmedicalcalc_july();
            if (amountKeyPress) amountKeyPress(keyAscii);
            if (wasEmpty && key != 8) recalculate();
        };
    }

    Check18->MouseUp = [this] { Check18_MouseUp(); };
    Label47->Click = [this] { Label47_Click(); };
    Label47->MouseMove = [this] { Label47_MouseMove(); };
    Label49->Click = [this] { Label49_Click(); };
}

void Form1::Check18_MouseUp() {
    Form11& f11 = forms.Form11();
    Form5& f5 = forms.Form5();
    if (calcio::ticked(Check18)) {
        f11.Text9->setText(QStringLiteral("0.00"));
        f11.Text10->setText(QStringLiteral("0.00"));
        Text13->setText(QString());
        Text21->setText(QString());
    } else {
        f11.Text9->setText(QString());
        f11.Text10->setText(QString());
    }
    f5.calc_july();
    if (calcio::ticked(Check17)) {
        f5.calcshared_july();
        f5.calcsharedaskidschange_july();
        f5.calc_july();
    }
}

void Form1::Label47_Click() {
    if (Label47->Caption() != Warning) return;
    if (showHelpPage(HelpPage)) return;
    vb::MsgBox(QStringLiteral("Unable to navigate to ") + Form18::pageAddress(HelpPage));
}

void Form1::Label47_MouseMove() {
    if (Label47->Caption() == Warning)
        Label47->widget()->setCursor(Qt::WhatsThisCursor);
    else
        Label47->widget()->unsetCursor();
}

void Form1::Label49_Click() {
    showHelpPage(HelpPage);
}
