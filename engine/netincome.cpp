// FICA or mandatory pension, gross income, the deductions, the net incomes and the cash medical support that
// turns them into the adjusted net monthly incomes.

#include "documents/form5.h"
#include "engine/calcinputs.h"
#include "adjustments/form11.h"
#include "main/form1.h"

using calcio::amount;
using calcio::ticked;

namespace {

// One parent's boxes, so that each numbered step below reads the same for both parents.
struct ParentInputs {
    // Pointers into one Form1's boxes, so the Form1 must outlive the struct; row1 and row2 are the
    // two other-income rows, each with its own FICA and Pension check box.
    const vb::TextBox *wage, *self, *alimony, *noFica, *row1, *row2, *union_, *licence, *childSupport,
        *spousalSupport, *medicalSupport, *pension;
    const vb::CheckBox *row1Fica, *row2Fica, *row1Pension, *row2Pension;
    const vb::ComboBox* dependents;
};

// The braced list fills the fields in declaration order, so one box out of place silently swaps
// two inputs.
ParentInputs ncpInputs(const Form1& f) {
    return {f.Text3,  f.Text5,  f.Text7,  f.Text9,  f.Text28, f.Text30, f.Text11, f.Text31, f.Text15,
            f.Text16, f.Text17, f.Text12, f.Check3, f.Check7, f.Check4, f.Check8, f.Combo1};
}

ParentInputs cpInputs(const Form1& f) {
    return {f.Text4,  f.Text6,  f.Text8,  f.Text10,  f.Text34,  f.Text36,  f.Text19,  f.Text32, f.Text23,
            f.Text24, f.Text25, f.Text20, f.Check11, f.Check15, f.Check12, f.Check16, f.Combo2};
}

// Adds the other-income rows above 0 whose "Pension" box is ticked.
void addPensionRows(const ParentInputs& p, double& total) {
    // Only amounts above 0 count, so a ticked row holding a negative amount is skipped.
    if (amount(p.row1) > 0 && ticked(p.row1Pension)) total += amount(p.row1);
    if (amount(p.row2) > 0 && ticked(p.row2Pension)) total += amount(p.row2);
}

// Wages and self-employment income count whatever their sign; the other-income rows count only
// when above 0 and ticked FICA.
double ficaBase(const ParentInputs& p) {
    double base = amount(p.wage) + amount(p.self);
    if (amount(p.row1) > 0 && ticked(p.row1Fica)) base += amount(p.row1);
    if (amount(p.row2) > 0 && ticked(p.row2Fica)) base += amount(p.row2);
    return base;
}

double fourIncomes(const ParentInputs& p) {
    return amount(p.wage) + amount(p.self) + amount(p.alimony) + amount(p.noFica);
}

double otherDeductions(const ParentInputs& p) {
    return amount(p.union_) + amount(p.licence) + amount(p.childSupport) + amount(p.spousalSupport) +
           amount(p.medicalSupport);
}

} // namespace

// Example: 50,000 of non-FICA income gives 6.2% of 50,000 (3,100) plus 1.45% (725), so ssmtd1 is
// 3,825; an entered pension of 4,000 is then allowed only up to 3,825.
void Form5Calc::pensioncalc_july() {
    const Form1& f1 = forms.Form1();
    const ParentInputs ncp = ncpInputs(f1), cp = cpInputs(f1);
    // Income covered by a mandatory pension instead of FICA.
    ficayr1 = amount(ncp.noFica);
    ficayr2 = amount(cp.noFica);
    addPensionRows(ncp, ficayr1);
    addPensionRows(cp, ficayr2);
    ssmtd1 = rules::ficaEquivalent(ficayr1);
    ssmtd2 = rules::ficaEquivalent(ficayr2);
    maxpensionamount1 = rules::allowedPension(amount(ncp.pension), ssmtd1);
    maxpensionamount2 = rules::allowedPension(amount(cp.pension), ssmtd2);
}

void Form5Calc::netIncomeStep() {
    Form1& f1 = forms.Form1();
    Form11& f11 = forms.Form11();
    const ParentInputs ncp = ncpInputs(f1), cp = cpInputs(f1);

    // SOCIAL SECURITY CALCULATION
    pensioncalc_july();
    ficayr1 = ficaBase(ncp);
    ficayr2 = ficaBase(cp);
    // Self-employment income is taken back out, so FICA at the wage rates applies only to wages
    // and FICA-ticked rows; 2 * set1 is added separately below.
    ssmtd1 = rules::ficaOnWages(ficayr1 - amount(ncp.self));
    ssmtd2 = rules::ficaOnWages(ficayr2 - amount(cp.self));
    if (maxpensionamount1 > 0) ssmtd1 += maxpensionamount1;
    if (maxpensionamount2 > 0) ssmtd2 += maxpensionamount2;
    // From here on ficayr also holds the pension-ticked rows and the non-FICA income; the FICA tax
    // has already been computed, so these additions do not change it.
    addPensionRows(ncp, ficayr1);
    addPensionRows(cp, ficayr2);
    if (amount(ncp.noFica) > 0) ficayr1 += amount(ncp.noFica);
    if (amount(cp.noFica) > 0) ficayr2 += amount(cp.noFica);

    // SOCIAL SECURITY CALCULATION (ENDING)
    ficatax1 = ssmtd1 + 2 * set1;
    ficatax2 = ssmtd2 + 2 * set2;
    // A Form11 override replaces the computed amount before it is rounded.
    if (auto o = calcio::overrideOf(f11.Text37)) ficatax1 = *o;
    if (auto o = calcio::overrideOf(f11.Text42)) ficatax2 = *o;
    ficatax1 = vb::roundCents(ficatax1);
    ficatax2 = vb::roundCents(ficatax2);

    // Gross income takes both rows at any sign, while ti below takes only rows above 0; a row of
    // -500 lowers the gross but leaves ti unchanged.
    grossincomeyr1 = fourIncomes(ncp) + amount(ncp.row1) + amount(ncp.row2);
    grossincomeyr2 = fourIncomes(cp) + amount(cp.row1) + amount(cp.row2);
    grossincomemo1 = grossincomeyr1 / 12;
    grossincomemo2 = grossincomeyr2 / 12;

    // QUALIFIED ADDITIONAL DEPENDENTS
    add1 = rules::qualifiedDependentsDeductionYearly(calcio::count(ncp.dependents), grossincomemo1);
    add2 = rules::qualifiedDependentsDeductionYearly(calcio::count(cp.dependents), grossincomemo2);

    // TOTAL ANNUAL DEDUCTIONS
    toad1 = otherDeductions(ncp) + ncce1 + add1;
    toad2 = otherDeductions(cp) + ncce2 + add2;
    amspo1 = amount(ncp.medicalSupport);
    amspo2 = amount(cp.medicalSupport);
    pocsss1 = amount(ncp.childSupport) + amount(ncp.spousalSupport);
    pocsss2 = amount(cp.childSupport) + amount(cp.spousalSupport);

    // NET ANNUAL INCOME
    ti1 = fourIncomes(ncp);
    ti2 = fourIncomes(cp);
    for (const vb::TextBox* row : {ncp.row1, ncp.row2})
        if (amount(row) > 0) ti1 += amount(row);
    for (const vb::TextBox* row : {cp.row1, cp.row2})
        if (amount(row) > 0) ti2 += amount(row);
    // ftl, estl, ncce and actc are read here but set nowhere in this method.
    nai1 = vb::roundCents(ti1 - ftl1 - estl1 - ficatax1 - toad1 + actc1);
    nai2 = vb::roundCents(ti2 - ftl2 - estl2 - ficatax2 - toad2 + actc2);
    // Written as !(x >= 0) so that a NaN is also set to 0.
    if (!(nai1 >= 0)) nai1 = 0;
    if (!(nai2 >= 0)) nai2 = 0;
    // pnai and pnmi keep the figures before cash medical support; anmi is built from pnmi below.
    pnai1 = nai1;
    pnai2 = nai2;
    pnmi1 = vb::roundCents(nai1 / 12);
    pnmi2 = vb::roundCents(nai2 / 12);

    // Text14 and Text22 are read only after this call.
    f1.cashmedicalcalc_july();

    const double cashMedical1 = amount(f1.Text14), cashMedical2 = amount(f1.Text22);
    nai1 -= cashMedical1;
    nai2 -= cashMedical2;
    nmi1 = nai1 / 12;
    nmi2 = nai2 / 12;
    cmms1 = cashMedical1 / 12;
    anmi1 = pnmi1 - cmms1;
    cmms2 = cashMedical2 / 12;
    // Only the custodial side depends on Form5's Check3; when it is clear, anmi2 stays at pnmi2
    // and cmms2 is reported as 0.
    if (ticked(forms.Form5().Check3)) {
        anmi2 = pnmi2 - cmms2;
    } else {
        anmi2 = pnmi2;
        cmms2 = 0;
    }
    // anmi used the unrounded monthly amounts; for example, 1,000 / 12 subtracts 83.333..., while
    // cmms stores 83.33.
    cmms1 = vb::roundCents(cmms1);
    cmms2 = vb::roundCents(cmms2);
}
