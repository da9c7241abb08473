// The guideline amount: each parent's share, the schedule column, the basic support obligation, the health
// insurance add-on, the minimum support, the extraordinary visitation credit and the result label.

#include "documents/form5.h"
#include "engine/calcinputs.h"
#include "main/form1.h"
#include "tools/form15.h"

#include <algorithm>

using calcio::amount;

namespace {

// A net annual income as the shares weigh it: below 0 it counts as 0, and an amount too large to add to the
// other parent's stays within range so that the shares remain numbers.
double shareBase(double netAnnualIncome) {
    if (!(netAnnualIncome > 0)) return 0;
    return std::min(netAnnualIncome, 1e300);
}

} // namespace

void Form5Calc::guidelinePercentages() {
    // GUIDELINE PERCENTAGE
    const double n1 = shareBase(nai1), n2 = shareBase(nai2);
    if (n1 > 0 && n2 > 0) {
        percinc1 = 100 * n1 / (n1 + n2);
        percinc2 = 100 * n2 / (n1 + n2);
    } else if (n2 > 0) {
        percinc1 = 0;
        percinc2 = 100;
    } else {
        percinc1 = 100;
        percinc2 = 0;
    }
}

void Form5Calc::guidelineAmount() {
    Form1& f1 = forms.Form1();
    int n = calcio::count(f1.Combo13);
    if (n <= 0) n = 1;

    shade = QString(QChar::fromLatin1(rules::scheduleColumn(anmi1, n)));
    lineD = 0;
    if (shade == QLatin1String("A")) {
        canmi = anmi1;
        lookupSchedule(canmi, n);
        section_ = 103;
        lineD = cs;
        lineE = QStringLiteral("N/A");
        lineG = cs;
    } else {
        if (shade == QLatin1String("B")) {
            canmi = anmi1;
            lookupSchedule(canmi, n);
            section_ = 103;
            lineD = cs;
            section_ = 82;
        }
        canmi = anmi1 + anmi2;
        lookupSchedule(canmi, n);
        section_ = 103;
        lineE = cs;
        lineFncp = vb::roundCents(cs * percinc1 / 100);
        lineFcp = vb::roundCents(cs * percinc2 / 100);
        lineG = shade == QLatin1String("B") ? std::min(lineD, lineFncp) : lineFncp;
    }

    section_ = 29271;
    const double premium1 = amount(f1.Text13), premium2 = amount(f1.Text21);
    const bool counted = shade != QLatin1String("A") && nmi1 >= rules::kGuidelineLowIncome;
    lineHncp = counted && premium1 > 0 ? premium1 / 12 : 0;
    lineHcp = counted && premium2 > 0 ? premium2 / 12 : 0;
    lineIncp = lineHncp != 0 ? vb::roundCents(percinc2 * lineHncp / 100) : 0;
    lineIcp = lineHcp != 0 ? vb::roundCents(percinc1 * lineHcp / 100) : 0;
    lineI = lineIcp - lineIncp;
    lineJ = rules::withMinimumSupport(lineG + lineIcp - lineIncp, n);
    msa = lineJ;
    if (everyotheryear == 1) everyotheryearyear1msa = msa;
    if (everyotheryear == 2) everyotheryearyear2msa = msa;

    // MONTHLY CHILD SUPPORT CALCULATION
    section_ = 29291;
    f1.Label40->setVisible(false);
    section_ = 110;
    maxcs = 0;
    if (canmi > rules::kGuidelineCeilingIncome) {
        maxcs = 1;
        f1.Label40->setCaption(QStringLiteral(
            "  Combined Income Is Beyond Guidelines - Minimum Support Is Shown Above - Click Here  "));
        f1.Label40->setVisible(true);
    }
    // The every-other-year window is built only for a case that claims the children in turns.
    if (everyotheryear == 1) forms.Form15().year1 = msa;
    if (everyotheryear == 2) forms.Form15().year2 = msa;

    lineK = lineG;
    evperc = 0;
    evc = 0;
    const QString band = f1.Combo14->Text();
    if (band.size() <= 2 || band.startsWith(u'0')) {
        lineN = 0;
        lineO = 0;
    } else {
        evperc = rules::visitationCreditPercent(band.toStdString());
        lineM = evperc;
        lineN = lineM * lineK;
        evc = lineN;
        lineO = rules::withMinimumSupport(vb::roundCents(lineJ - lineN), n);
        msa = lineO;
        section_ = 22771;
        if (everyotheryear == 1) {
            everyotheryearyear1msa = msa;
            forms.Form15().year1 = msa;
        }
        if (everyotheryear == 2) {
            everyotheryearyear2msa = msa;
            forms.Form15().year2 = msa;
        }
    }

    section_ = 847;
    msa = vb::roundCents(msa);
    f1.Label95->setCaption(vb::money(msa));
    if (evperc > 0) f1.Label59->setVisible(true);
}
