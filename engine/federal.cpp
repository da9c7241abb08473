// The federal income tax step: gross income, exemptions, standard deduction, self-employment tax, adjusted
// gross and taxable income, the rate schedules, the child tax credit and the federal credits boxes.

#include "documents/form5.h"
#include "engine/calcinputs.h"
#include "adjustments/form11.h"
#include "adjustments/form7.h"
#include "main/form1.h"

using calcio::amount;
using calcio::ticked;

namespace {

// Gives a figure only when the over65 or the blind list reads exactly "Yes", and the same figure
// when both do. Single and Head of House give 1550, Married-Separated gives 1250, and any other
// status gives 0.
double additionalStandardDeduction(const vb::ComboBox* over65, const vb::ComboBox* blind,
                                   const vb::ComboBox* status) {
    if (over65->Text() != QLatin1String("Yes") && blind->Text() != QLatin1String("Yes")) return 0;
    const QString s = status->Text();
    if (s == QLatin1String("Single") || s == QLatin1String("Head of House")) return 1550;
    if (s == QLatin1String("Married-Separated")) return 1250;
    return 0;
}

// The standard deduction by filing status; a status the lists do not hold keeps the previous figure.
void standardDeduction(const vb::ComboBox* status, double& deduction) {
    // Matches the whole list text, while the tax schedule below goes by the first two letters. A
    // status the two tests read differently keeps the previous deduction yet still picks a
    // schedule.
    const QString s = status->Text();
    if (s == QLatin1String("Head of House"))
        deduction = 9300;
    else if (s == QLatin1String("Single") || s == QLatin1String("Married-Separated"))
        deduction = 6300;
}

rules::FilingStatus statusOf(const vb::ComboBox* list) {
    return rules::filingStatusFromPrefix(calcio::text(list));
}

} // namespace

void Form5Calc::federalStep() {
    Form1& f1 = forms.Form1();
    Form7& f7 = forms.Form7();
    Form11& f11 = forms.Form11();

    // FEDERAL TAX CALCULATION
    fyr1 = calcio::grossWithTickedRows(f1, true, calcio::Column::FederalTax);
    fyr2 = calcio::grossWithTickedRows(f1, false, calcio::Column::FederalTax);

    section_ = 55;
    // One more than the list reads, so a list at 2 gives 3, times kPersonalExemption2016.
    // exemptincome later phases this product out by AGI.
    pe1 = amount(f1.Combo4) + 1;
    pe2 = amount(f1.Combo5) + 1;
    fpe1 = rules::kPersonalExemption2016 * pe1;
    fpe2 = rules::kPersonalExemption2016 * pe2;

    section_ = 8812;
    oldblind1 = additionalStandardDeduction(f1.Combo7, f1.Combo9, f1.Combo11);
    oldblind2 = additionalStandardDeduction(f1.Combo8, f1.Combo10, f1.Combo12);

    standardDeduction(f1.Combo11, fs1);
    standardDeduction(f1.Combo12, fs2);
    // A non-empty override replaces the deduction, whatever the status gave.
    if (auto o = calcio::overrideOf(f11.Text38)) fs1 = *o;
    if (auto o = calcio::overrideOf(f11.Text43)) fs2 = *o;

    // FEDERAL EARNED INCOME CREDIT
    eic1 = eic2 = steic1 = steic2 = 0;

    // SELF EMPLOYMENT TAX
    secalc1();
    // Both halves of self-employment tax must exist before AGI, which subtracts them.
    secalc2();

    // With Form11's Check1 ticked, spousal support is subtracted neither from AGI nor from taxable
    // income.
    const bool keepSpousalSupport = ticked(f11.Check1);
    const double spousal1 = keepSpousalSupport ? 0 : amount(f1.Text16);
    const double spousal2 = keepSpousalSupport ? 0 : amount(f1.Text24);
    agi1 = fyr1 - spousal1 - set1;
    agi2 = fyr2 - spousal2 - set2;
    // Must follow AGI and come before taxable income, since it reads agi1 and agi2 and replaces
    // fpe1 and fpe2.
    exemptincome();

    // FEDERAL TAXABLE INCOME
    ntif1 = fyr1 - fpe1 - oldblind1 - fs1 - spousal1 - set1;
    ntif2 = fyr2 - fpe2 - oldblind2 - fs2 - spousal2 - set2;
    // Written as not-above-zero so that a NaN result also becomes 0.
    if (!(ntif1 > 0)) ntif1 = 0;
    if (!(ntif2 > 0)) ntif2 = 0;

    // FEDERAL TAX LIABILITY
    sd1 = f1.Combo11->Text().left(2);
    sd2 = f1.Combo12->Text().left(2);
    if (sd1 == QLatin1String("Si"))
        fedtaxsingle1();
    else if (sd1 == QLatin1String("He"))
        fedtaxheadofhouse1();
    else if (sd1 == QLatin1String("Ma"))
        fedtaxmarriedseparate1();
    if (sd2 == QLatin1String("Si"))
        fedtaxsingle2();
    else if (sd2 == QLatin1String("He"))
        fedtaxheadofhouse2();
    else if (sd2 == QLatin1String("Ma"))
        fedtaxmarriedseparate2();
    ftl1 = vb::roundCents(ftl1);
    ftl2 = vb::roundCents(ftl2);
    // The liability before credits is taken after rounding and before any credit is subtracted.
    ftl1b4credits = ftl1;
    ftl2b4credits = ftl2;

    // Child care comes first because the child tax credit reads the federal child care credits
    // fcc1 and fcc2 that it sets.
    childcarecalculation();
    childtaxcreditphaseout();

    // Unless the credits window is filled by hand, its federal boxes get the used child care
    // credit plus the child tax credit. Either way, the subtraction below reads the boxes.
    if (!ticked(f7.Check1)) {
        f7.Text2->setText(vb::format(temp1f + ctc1, QStringLiteral("##0.00")));
        f7.Text6->setText(vb::format(temp2f + ctc2, QStringLiteral("##0.00")));
    }

    section_ = 37331;
    bftl1 = ftl1;
    bftl2 = ftl2;
    // Only a positive box is subtracted; otherwise ncatc and catc keep their last value. The
    // result is floored at 0 before the overrides, which are applied last and win.
    if (amount(f7.Text2) > 0) {
        ncatc = amount(f7.Text2);
        ftl1 -= ncatc;
    }
    if (amount(f7.Text6) > 0) {
        catc = amount(f7.Text6);
        ftl2 -= catc;
    }
    if (ftl1 < 0) ftl1 = 0;
    if (ftl2 < 0) ftl2 = 0;
    if (auto o = calcio::overrideOf(f11.Text31)) ftl1 = *o;
    if (auto o = calcio::overrideOf(f11.Text40)) ftl2 = *o;
}

void Form5Calc::secalc1() {
    set1 = rules::halfSelfEmploymentTax(amount(forms.Form1().Text5));
}

void Form5Calc::secalc2() {
    set2 = rules::halfSelfEmploymentTax(amount(forms.Form1().Text6));
}

void Form5Calc::exemptincome() {
    Form1& f1 = forms.Form1();
    fpe1 = rules::phasedOutExemption(statusOf(f1.Combo11), agi1, fpe1);
    fpe2 = rules::phasedOutExemption(statusOf(f1.Combo12), agi2, fpe2);
}

void Form5Calc::fedtaxsingle1() {
    ftl1 = rules::federalTax(rules::FilingStatus::Single, ntif1);
}
void Form5Calc::fedtaxsingle2() {
    ftl2 = rules::federalTax(rules::FilingStatus::Single, ntif2);
}
void Form5Calc::fedtaxheadofhouse1() {
    ftl1 = rules::federalTax(rules::FilingStatus::HeadOfHouse, ntif1);
}
void Form5Calc::fedtaxheadofhouse2() {
    ftl2 = rules::federalTax(rules::FilingStatus::HeadOfHouse, ntif2);
}
void Form5Calc::fedtaxmarriedseparate1() {
    ftl1 = rules::federalTax(rules::FilingStatus::MarriedSeparated, ntif1);
}
void Form5Calc::fedtaxmarriedseparate2() {
    ftl2 = rules::federalTax(rules::FilingStatus::MarriedSeparated, ntif2);
}

// With the credits window filled by hand, its federal boxes become the credit used, and the
// phase-out flags and additional credits keep their old values. Otherwise all three are computed
// from each parent's children, status, AGI, tax and earnings.
void Form5Calc::childtaxcreditphaseout() {
    Form1& f1 = forms.Form1();
    Form7& f7 = forms.Form7();
    if (ticked(f7.Check1)) {
        // The credits window is filled by hand: its federal credits are the credit used.
        ctc1 = amount(f7.Text2);
        ctc2 = amount(f7.Text6);
    } else {
        ctco1 = ctco2 = 0;
        ctc1 = ctc2 = 0;
        auto credit = [&](const vb::ComboBox* claimed, const vb::ComboBox* older, const vb::ComboBox* status,
                          double agi, double ftl, double fcc, double ficayr, double set, double ssmtd) {
            rules::ChildTaxCreditInput in;
            in.qualifyingChildren = rules::qualifyingChildren(calcio::count(claimed), calcio::count(older));
            in.filingStatus = calcio::text(status);
            in.agi = agi;
            in.federalTax = ftl;
            in.federalChildCareCredit = fcc;
            in.earnedIncome = ficayr;
            in.halfSelfEmploymentTax = set;
            in.ficaAndPension = ssmtd;
            return rules::childTaxCredit(in);
        };
        const rules::ChildTaxCredit ncp =
            credit(f1.Combo4, f7.Combo1, f1.Combo11, agi1, ftl1, fcc1, ficayr1, set1, ssmtd1);
        ctc1 = ncp.creditUsed;
        actc1 = ncp.additionalCredit;
        ctco1 = ncp.phaseOutFlag;
        const rules::ChildTaxCredit cp =
            credit(f1.Combo5, f7.Combo2, f1.Combo12, agi2, ftl2, fcc2, ficayr2, set2, ssmtd2);
        ctc2 = cp.creditUsed;
        actc2 = cp.additionalCredit;
        ctco2 = cp.phaseOutFlag;
    }
    // In both cases the additional credits are zeroed unless Form11's Check5 is ticked.
    if (!ticked(forms.Form11().Check5)) actc1 = actc2 = 0;
}
