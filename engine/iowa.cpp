// The Iowa income tax step: Iowa gross and taxable income, the rate schedule, personal credits, the
// low-income exemption, the child care credits, the school district surtax and the overrides.

#include "documents/form5.h"
#include "engine/calcinputs.h"
#include "adjustments/form11.h"
#include "adjustments/form7.h"
#include "main/form1.h"

using calcio::amount;
using calcio::ticked;

namespace {

// The Iowa standard deduction by filing status; a status the lists do not hold keeps the previous figure.
void iowaStandardDeduction(const vb::ComboBox* status, double& deduction) {
    const QString s = status->Text();
    // Married-Separated gets the single amount.
    if (s == QLatin1String("Single") || s == QLatin1String("Married-Separated"))
        deduction = 1970;
    else if (s == QLatin1String("Head of House"))
        deduction = 4860;
}

// Example: Head of House, over 65, not blind, 2 dependents gives 40+40+20+80 = 180.
double personalCredits(const vb::ComboBox* status, const vb::ComboBox* over65, const vb::ComboBox* blind,
                       const vb::ComboBox* dependents) {
    double credits = 40;
    if (status->Text() == QLatin1String("Head of House")) credits += 40;
    if (over65->Text() == QLatin1String("Yes")) credits += 20;
    if (blind->Text() == QLatin1String("Yes")) credits += 20;
    return credits + 40 * amount(dependents);
}

// Any status other than "Single" uses the higher limits. Example: single, 65 or older, income
// 20000 passes only the third test and is exempt; the same income under 65 is not exempt.
bool lowIncomeExempt(const vb::ComboBox* status, const vb::ComboBox* over65, double tested) {
    const bool single = status->Text() == QLatin1String("Single");
    const bool old = over65->Text() == QLatin1String("Yes");
    if (single && tested <= 9000) return true;
    if (!single && tested <= 13500) return true;
    if (old && single && tested <= 24000) return true;
    if (old && !single && tested <= 32000) return true;
    return false;
}

// The surtax rate of a school district item: the number before its closing "%", as a fraction.
double surtaxRate(const vb::ComboBox* district) {
    const QString item = district->Text();
    if (!item.endsWith(u'%')) return 0;
    // The two characters before "%" give the rate; for example, "… 10%" yields "10", which becomes
    // 0.10.
    return vb::val(item.right(3).left(2)) / 100;
}

} // namespace

void Form5Calc::iowaStep() {
    Form1& f1 = forms.Form1();
    Form7& f7 = forms.Form7();
    Form11& f11 = forms.Form11();

    // STATE TAX CALCULATION
    syr1 = calcio::grossWithTickedRows(f1, true, calcio::Column::StateTax);
    syr2 = calcio::grossWithTickedRows(f1, false, calcio::Column::StateTax);
    // Uses set1/set2 and, below, ftl1/ftl2 from the federal step, so that step must already have
    // run.
    stset1 = set1;
    stset2 = set2;
    ncatc = 0;
    catc = 0;
    iowaStandardDeduction(f1.Combo11, iowasd1);
    iowaStandardDeduction(f1.Combo12, iowasd2);
    if (auto o = calcio::overrideOf(f11.Text39)) iowasd1 = *o;
    if (auto o = calcio::overrideOf(f11.Text44)) iowasd2 = *o;
    const bool keepSpousalSupport = ticked(f11.Check1);
    sspo1 = keepSpousalSupport ? 0 : amount(f1.Text16);
    sspo2 = keepSpousalSupport ? 0 : amount(f1.Text24);

    // STATE TAXABLE INCOME
    ntis1 = syr1 - ftl1 - iowasd1 - stset1 - sspo1;
    ntis2 = syr2 - ftl2 - iowasd2 - stset2 - sspo2;
    if (!(ntis1 > 0)) ntis1 = 0;
    if (!(ntis2 > 0)) ntis2 = 0;

    // STATE TAX TABLES
    statetax1();
    statetax2();
    iacred1 = personalCredits(f1.Combo11, f1.Combo7, f1.Combo9, f1.Combo4);
    iacred2 = personalCredits(f1.Combo12, f1.Combo8, f1.Combo10, f1.Combo5);
    // The exemption test ignores federal tax and the standard deduction.
    tntis1 = syr1 - stset1 - sspo1;
    tntis2 = syr2 - stset2 - sspo2;
    liste1 = liste2 = 0;
    // Zeroing stl here only holds because statetax1 and statetax2 ran above.
    if (lowIncomeExempt(f1.Combo11, f1.Combo7, tntis1)) {
        stl1 = 0;
        liste1 = 1;
    }
    if (lowIncomeExempt(f1.Combo12, f1.Combo8, tntis2)) {
        stl2 = 0;
        liste2 = 1;
    }

    // ENDING STATE TAX LIABILITY
    estl1 = stl1 - iacred1;
    estl2 = stl2 - iacred2;
    if (estl1 < 0) estl1 = 0;
    if (estl2 < 0) estl2 = 0;
    estl1 = vb::roundCents(estl1);
    estl2 = vb::roundCents(estl2);

    // This fills temp1c and temp2c, which the lines below read.
    childcarecalculation();

    if (!f7.Text4->Text().isEmpty()) {
        ncatc = amount(f7.Text4);
        estl1 -= ncatc;
    }
    if (!f7.Text8->Text().isEmpty()) {
        catc = amount(f7.Text8);
        estl2 -= catc;
    }
    // A positive temp1c replaces the whole liability with a negative amount; for example, 150
    // gives an estl1 of -150.
    if (temp1c > 0)
        estl1 = -temp1c;
    else if (estl1 <= 0)
        estl1 = 0;
    if (temp2c > 0)
        estl2 = -temp2c;
    else if (estl2 <= 0)
        estl2 = 0;

    ncsts = csts = 0;
    ncstsp = surtaxRate(f7.Combo3);
    cstsp = surtaxRate(f7.Combo4);
    // Surtax applies only to a positive liability; for example, 1000 at 0.05 adds 50, giving 1050.
    if (estl1 > 0) {
        ncsts = estl1 * ncstsp;
        estl1 += ncsts;
    }
    if (estl2 > 0) {
        csts = estl2 * cstsp;
        estl2 += csts;
    }

    // Applied last, the override also replaces the credits and the surtax.
    if (auto o = calcio::overrideOf(f11.Text32)) estl1 = *o;
    if (auto o = calcio::overrideOf(f11.Text41)) estl2 = *o;
}

// Reads ntis1, so it must follow the taxable income step.
void Form5Calc::statetax1() {
    stl1 = rules::iowaTax(ntis1);
}

void Form5Calc::statetax2() {
    stl2 = rules::iowaTax(ntis2);
}
