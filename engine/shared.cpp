// Joint (equally shared) physical care: the basic obligation raised by half, each parent's half of his or her
// share, the health insurance shares, and the offset that leaves one parent owing the difference.

#include "documents/form5.h"
#include "engine/calcinputs.h"
#include "main/form1.h"
#include "platform/dialogs.h"
#include "tools/form15.h"

#include <cmath>

using calcio::amount;

// Runs only while the shared physical care box is ticked and no silent load is in progress. Its
// results go into members and onto the main window.
void Form5Calc::calcshared_july() {
    Form1& f1 = forms.Form1();
    if (!calcio::ticked(f1.Check17) || f1.silentload == 1) return;
    try {
        canmi = anmi1 + anmi2;
        int n = calcio::count(f1.Combo13);
        // A count of zero or below is treated as one child.
        if (n <= 0) n = 1;
        // A failed schedule lookup does not stop the calculation here; it only sets maxcs to 1.
        if (!lookupSchedule(canmi, n)) maxcs = 1;
        sharedlineD = cs;

        sharedlineEncp = vb::roundCents(sharedlineD * percinc1 / 100);
        sharedlineEcp = vb::roundCents(sharedlineD * percinc2 / 100);
        // Line F raises each share by half and line G halves that, so G is 75% of E. For example,
        // E = 400.00 gives F = 600.00 and G = 300.00.
        sharedlineFncp = 1.5 * sharedlineEncp;
        sharedlineFcp = 1.5 * sharedlineEcp;
        sharedlineGncp = 0.5 * sharedlineFncp;
        sharedlineGcp = 0.5 * sharedlineFcp;

        sharedlineHncp = sharedlineHcp = sharedlineIncp = sharedlineIcp = 0;
        if (!(nmi1 < rules::kCashMedicalLowIncome) && !(nmi2 < rules::kCashMedicalLowIncome)) {
            const double premium1 = amount(f1.Text13), premium2 = amount(f1.Text21);
            if (premium1 > 0) sharedlineHncp = premium1 / 12;
            if (premium2 > 0) sharedlineHcp = premium2 / 12;
            if (sharedlineHncp > 0) sharedlineIcp = vb::roundCents(percinc2 * sharedlineHncp / 100);
            if (sharedlineHcp > 0) sharedlineIncp = vb::roundCents(percinc1 * sharedlineHcp / 100);
        }
        sharedlineJncp = sharedlineGncp + sharedlineIncp;
        sharedlineJcp = sharedlineGcp + sharedlineIcp;

        QString payer;
        // The parent with the larger J line owes the difference. Equal J lines give an amount of
        // zero and the payer "offset".
        if (sharedlineJncp > sharedlineJcp) {
            sharedlineKncp = sharedlineJncp - sharedlineJcp;
            sharedlineKcp = 0;
            msa = sharedlineKncp;
            payer = QStringLiteral("nc");
        } else if (sharedlineJcp > sharedlineJncp) {
            sharedlineKcp = sharedlineJcp - sharedlineJncp;
            sharedlineKncp = 0;
            msa = sharedlineKcp;
            payer = QStringLiteral("c");
        } else {
            sharedlineKncp = sharedlineKcp = 0;
            msa = 0;
            payer = QStringLiteral("offset");
        }
        f1.Label95->setCaption(vb::money(msa));
        // An override too large to be a number leaves the label as the cash medical step left it.
        if (calcio::ticked(forms.Form5().Check3) && std::isfinite(cmms1 - cmms2))
            f1.Label49->setCaption(vb::money(std::fabs(cmms1 - cmms2)));

        // Every-other-year runs store this year's amount and payer in Form15's slot for year 1 or
        // year 2. An offset result shows "$0.00" on the main window.
        if (everyotheryear == 1 || everyotheryear == 2) {
            Form15& f15 = forms.Form15();
            if (everyotheryear == 1) {
                f15.year1 = msa;
                everyotheryearyear1msa = msa;
                f15.pryear1 = payer;
            } else {
                f15.year2 = msa;
                everyotheryearyear2msa = msa;
                f15.pryear2 = payer;
            }
            if (payer == QLatin1String("offset")) f1.Label95->setCaption(QStringLiteral("$0.00"));
        }
    } catch (const vb::Error& e) {
        // Errors are shown by number with the suffix "--0". An unusable schedule line is reported
        // under the subscript-out-of-range number.
        vb::MsgBox(QString::number(e.number()) + QStringLiteral("--0"));
    } catch (const rules::ScheduleLineError&) {
        vb::MsgBox(QString::number(vb::ErrSubscriptOutOfRange) + QStringLiteral("--0"));
    }
}
