/*
 * Checks the tax and support rules of the rules namespace against tables of worked cases: the
 * tolerant leading-number reader, the federal and Iowa bracket schedules, self-employment and FICA
 * amounts, exemption phase-out, child care and child tax credits, cash medical support, dependent
 * deductions, guideline columns and limits, and the comma-separated guideline schedule with its
 * line errors raised during lookup. Most tests loop over a case table and stream the inputs into
 * each failure message, so a failing row names itself. Bracket tests also check the schedules' own
 * rows at every bound, so an edit to a table is caught where brackets meet.
 */
#include "engine/rules/taxrules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace rules;

namespace {

// Tolerance for sums of rates and amounts; exact comparisons are kept for values the rules return
// as table constants.
constexpr double kEps = 1e-9;

// ---------------------------------------------------------------------------------------------
// Leading number
// ---------------------------------------------------------------------------------------------

TEST(RulesLeadingNumber, ReadsSignDigitsAndOnePoint) {
    struct Case {
        const char* text;
        double value;
    };
    // Reading stops at the first character that cannot continue the number: the comma in 1,200.00
    // gives 1, the e in 1e3 gives 1, the second point in 1.2.3 gives 1.2; a sign must touch its
    // digits, so "- 5" is 0, and leading blanks are skipped but a dollar sign is not.
    const std::vector<Case> cases = {
        {"", 0},    {"abc", 0},  {"1,200.00", 1},  {"  42.5x", 42.5}, {"\t7", 7},      {"-3.25", -3.25},
        {"+8", 8},  {".5", 0.5}, {"5.", 5},        {"1.2.3", 1.2},    {"- 5", 0},      {"12 34", 12},
        {"1e3", 1}, {".", 0},    {"2598\r", 2598}, {"$5", 0},         {"007.50", 7.5}, {"-", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(leadingNumber(c.text), c.value) << '"' << c.text << '"';
}

// ---------------------------------------------------------------------------------------------
// Federal schedules
// ---------------------------------------------------------------------------------------------

TEST(RulesFederal, FilingStatusByFirstTwoLetters) {
    // Only the first two characters decide, case-sensitively: Si is Single, Married Jointly reads
    // as MarriedSeparated through its Ma, and single or a lone S is Unknown.
    EXPECT_EQ(filingStatusFromPrefix("Single"), FilingStatus::Single);
    EXPECT_EQ(filingStatusFromPrefix("Si"), FilingStatus::Single);
    EXPECT_EQ(filingStatusFromPrefix("Head of House"), FilingStatus::HeadOfHouse);
    EXPECT_EQ(filingStatusFromPrefix("Married-Separated"), FilingStatus::MarriedSeparated);
    EXPECT_EQ(filingStatusFromPrefix("Married Jointly"), FilingStatus::MarriedSeparated);
    EXPECT_EQ(filingStatusFromPrefix("single"), FilingStatus::Unknown);
    EXPECT_EQ(filingStatusFromPrefix("S"), FilingStatus::Unknown);
    EXPECT_EQ(filingStatusFromPrefix(""), FilingStatus::Unknown);
}

TEST(RulesFederal, WorkedExamples) {
    struct Case {
        FilingStatus status;
        double income;
        double tax;
    };
    // Single at 9275 is 10%, 927.50; one cent more is taxed at the next rate: 927.50 + 0.15 × 0.01
    // = 927.5015.
    const std::vector<Case> cases = {
        {FilingStatus::Single, 0, 0},
        {FilingStatus::HeadOfHouse, 0, 0},
        {FilingStatus::MarriedSeparated, 0, 0},
        {FilingStatus::Single, 9275, 927.50},
        {FilingStatus::Single, 9275.01, 927.5015},
        {FilingStatus::Single, 190150, 46278.75},
        {FilingStatus::Single, 200000, 49529.25},
        {FilingStatus::Single, 500000, 154169.95},
        {FilingStatus::HeadOfHouse, 100000, 19297.50},
        {FilingStatus::HeadOfHouse, 500000, 149300},
        {FilingStatus::MarriedSeparated, 233000, 65123},
        {FilingStatus::MarriedSeparated, 233475, 65289.25},
        {FilingStatus::MarriedSeparated, 300000, 91633.15},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(federalTax(c.status, c.income), c.tax, kEps) << c.income;
}

TEST(RulesFederal, UnknownStatusHasNoSchedule) {
    EXPECT_EQ(federalSchedule(FilingStatus::Unknown), nullptr);
    EXPECT_EQ(federalTax(FilingStatus::Unknown, 50000), 0);
}

TEST(RulesFederal, EveryScheduleIsContinuousAndBoundsBelongBelow) {
    for (auto status : {FilingStatus::Single, FilingStatus::HeadOfHouse, FilingStatus::MarriedSeparated}) {
        // Each row holds over, base and rate; income above over is taxed as base plus rate times
        // the excess.
        const auto& s = *federalSchedule(status);
        for (std::size_t i = 1; i < s.size(); ++i) {
            // The lower bracket's formula at the bound equals the base of the upper one.
            const double fromBelow =
                i == 1 ? s[0].rate * s[1].over : s[i - 1].base + s[i - 1].rate * (s[i].over - s[i - 1].over);
            EXPECT_NEAR(fromBelow, s[i].base, kEps) << "bound " << s[i].over;
            // At the exact bound the lower bracket still applies, which yields the upper row's
            // base.
            EXPECT_NEAR(federalTax(status, s[i].over), s[i].base, kEps);
            // One cent above the bound the upper rate applies.
            EXPECT_NEAR(federalTax(status, s[i].over + 0.01), s[i].base + s[i].rate * 0.01, 1e-6);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Self-employment tax and exemption phase-out
// ---------------------------------------------------------------------------------------------

TEST(RulesSelfEmployment, HalfTax) {
    EXPECT_EQ(halfSelfEmploymentTax(0), 0);
    // 10000 × 0.9235 × 15.3% / 2 = 706.4775; at 200000 the 12.4% part stops at 118500, giving
    // (14694 + 5356.3) / 2 = 10025.15.
    EXPECT_NEAR(halfSelfEmploymentTax(10000), 706.4775, kEps);
    EXPECT_NEAR(halfSelfEmploymentTax(200000), 10025.15, kEps);
}

TEST(RulesExemption, PhaseOut) {
    struct Case {
        FilingStatus status;
        double agi;
        double amount;
        double expected;
    };
    // The exemption loses 2% per step of 2500 (1250 for MarriedSeparated) once AGI reaches the
    // threshold, the threshold itself counting as one step: Single 259400 is one step, 81 of 4050,
    // and 261900 is two; MarriedSeparated at 160000 is 4350 over, 3 + 1 = 4 steps, 4050 − 324 =
    // 3726.
    const std::vector<Case> cases = {
        {FilingStatus::Single, 259399.99, 4050, 4050},
        {FilingStatus::Single, 259400, 4050, 4050 - 81},
        {FilingStatus::Single, 261899.99, 4050, 4050 - 81},
        {FilingStatus::Single, 261900, 4050, 4050 - 2 * 81},
        {FilingStatus::Single, 261900, 12150, 12150 - 2 * 243},
        {FilingStatus::MarriedSeparated, 155649.99, 4050, 4050},
        {FilingStatus::MarriedSeparated, 160000, 4050, 3726},
        {FilingStatus::HeadOfHouse, 285350, 8100, 8100 - 162},
        {FilingStatus::HeadOfHouse, 400000, 12150, 2433}, // 46 steps leave 972, raised to the floor
        {FilingStatus::Single, 1e12, 4050, 2433},         // huge income still ends at the floor
        {FilingStatus::Unknown, 1e6, 4050, 4050},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(phasedOutExemption(c.status, c.agi, c.amount), c.expected, kEps) << c.agi;
}

// ---------------------------------------------------------------------------------------------
// Iowa schedule
// ---------------------------------------------------------------------------------------------

TEST(RulesIowa, WorkedExamples) {
    struct Case {
        double income;
        double tax;
    };
    // Up to 1554 the rate is 0.36%, 1554 × 0.0036 = 5.5944; the next row's base is the
    // cent-rounded 5.59, so 1554.01 gives 5.59 + 0.72% × 0.01 = 5.590072, slightly below the tax
    // at the bound.
    const std::vector<Case> cases = {
        {0, 0},          {1554, 5.5944},    {1554.01, 5.590072}, {5000, 62.7556},
        {13986, 441.95}, {20000, 810.0068}, {50000, 2840.496},   {100000, 7119.236},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(iowaTax(c.income), c.tax, kEps) << c.income;
}

TEST(RulesIowa, BasesAreTheCentRoundedTaxAtTheirBound) {
    for (std::size_t i = 1; i < kIowa2016.size(); ++i) {
        const auto& lower = kIowa2016[i - 1];
        // The unrounded tax at the bound by the lower row; a row's base may differ from it by up
        // to half a cent.
        const double exact = lower.base + lower.rate * (kIowa2016[i].over - lower.over);
        EXPECT_NEAR(kIowa2016[i].base, exact, 0.005 + kEps) << kIowa2016[i].over;
        // The bound itself still uses the lower bracket.
        EXPECT_NEAR(iowaTax(kIowa2016[i].over), exact, kEps);
    }
}

// ---------------------------------------------------------------------------------------------
// FICA and pension
// ---------------------------------------------------------------------------------------------

TEST(RulesFica, PensionLimitedToFicaEquivalent) {
    // ficaEquivalent is 7.65% up to the wage base: 10000 gives 765, while 200000 gives 118500 ×
    // 6.2% + 200000 × 1.45% = 10247; allowedPension is the pension limited to that amount.
    EXPECT_EQ(ficaEquivalent(0), 0);
    EXPECT_EQ(allowedPension(500, 0), 0);
    EXPECT_NEAR(ficaEquivalent(10000), 765, kEps);
    EXPECT_NEAR(ficaEquivalent(200000), 10247, kEps);
    const double fe = ficaEquivalent(10000);
    EXPECT_EQ(allowedPension(500, fe), 500);
    EXPECT_EQ(allowedPension(1000, fe), fe);
    EXPECT_EQ(allowedPension(fe, fe), fe);
}

TEST(RulesFica, WagesAboveTheBaseBearOnlyMedicareOnTheRest) {
    EXPECT_NEAR(ficaOnWages(50000), 0.0765 * 50000, kEps);
    EXPECT_NEAR(ficaOnWages(118500), 0.0765 * 118500, kEps);
    EXPECT_NEAR(ficaOnWages(200000), 0.062 * 118500 + 0.0145 * 200000, kEps);
}

// ---------------------------------------------------------------------------------------------
// Child care credits
// ---------------------------------------------------------------------------------------------

TEST(RulesChildCare, RateBands) {
    struct Case {
        double income;
        double rate;
    };
    // 35% up to 15000, one point less for each 2000 or part of it above, down to 20% above 43000:
    // 30000 is 15000 over, 8 steps, 27%.
    const std::vector<Case> federal = {
        {0, 0.35},     {15000, 0.35}, {15000.01, 0.34}, {17000, 0.34},
        {30000, 0.27}, {43000, 0.21}, {43000.01, 0.20}, {1e7, 0.20},
    };
    for (const auto& c : federal)
        EXPECT_EQ(childCareFederalRate(c.income), c.rate) << c.income;
    // The Iowa share of the federal credit falls by bands that each include their lower bound, and
    // is 0 from 45000.
    const std::vector<Case> iowa = {
        {0, 0.75},     {9999.99, 0.75}, {10000, 0.65}, {15000, 0.65},    {20000, 0.55}, {25000, 0.50},
        {30000, 0.50}, {35000, 0.40},   {40000, 0.30}, {44999.99, 0.30}, {45000, 0},
    };
    for (const auto& c : iowa)
        EXPECT_EQ(childCareIowaShare(c.income), c.rate) << c.income;
}

TEST(RulesChildCare, CapsByChildren) {
    // Expenses are capped at 3000 for one child and 6000 for two or more.
    EXPECT_EQ(childCareCappedExpenses(5000, 1), 3000);
    EXPECT_EQ(childCareCappedExpenses(2000, 1), 2000);
    EXPECT_EQ(childCareCappedExpenses(8000, 2), 6000);
    EXPECT_EQ(childCareCappedExpenses(8000, 15), 6000);
    // A child count of 0 with expenses present is treated as one child; no expenses, or a real
    // count, do not need it.
    EXPECT_TRUE(childCareNeedsOneChild(0, 100));
    EXPECT_FALSE(childCareNeedsOneChild(0, 0));
    EXPECT_FALSE(childCareNeedsOneChild(1, 100));
}

TEST(RulesChildCare, CreditsOfOneParent) {
    struct Case {
        double expenses;
        int children;
        double earned;
        double iowaGross;
        double federal;
        double iowa;
    };
    // 5000 with one child caps at 3000 × 27% = 810 and Iowa's 50% share at 30000 gives 405; two
    // children at 15000 give 6000 × 35% = 2100 and 65% of it, 1365.
    const std::vector<Case> cases = {
        {5000, 1, 30000, 30000, 810, 405},
        {8000, 2, 15000, 15000, 2100, 1365},
        {5000, 0, 30000, 30000, 810, 405}, // expenses with "0" children: one child's cap
        {3000, 1, 43000, 44999.99, 630, 189},
        {3000, 1, 43000.01, 45000, 600, 0},
        {5000, 2, 0, 0, 0, 0}, // no earned income: no credit
    };
    for (const auto& c : cases) {
        const auto r = childCareCredits(c.expenses, c.children, c.earned, c.iowaGross);
        EXPECT_NEAR(r.federal, c.federal, kEps) << c.expenses << '/' << c.earned;
        EXPECT_NEAR(r.iowa, c.iowa, kEps);
        EXPECT_NEAR(r.total, c.federal + c.iowa, kEps);
    }
}

TEST(RulesChildCare, CreditsUsedAndNetExpense) {
    // 810 federal and 405 Iowa on 5,000 of expenses.
    const auto u = childCareUse(810, 405, 5000, 500, 300, {});
    EXPECT_NEAR(u.federalCreditUsed, 500, kEps);
    EXPECT_NEAR(u.iowaCreditUsed, 300, kEps);
    EXPECT_NEAR(u.refundable, 105, kEps);
    EXPECT_NEAR(u.netExpense, 4095, kEps);
    EXPECT_EQ(u.federalCredit, 810);
    EXPECT_EQ(u.iowaCredit, 405);

    const auto noIowaTax = childCareUse(810, 405, 5000, 1000, 0, {});
    EXPECT_EQ(noIowaTax.iowaCreditUsed, 0);
    EXPECT_EQ(noIowaTax.refundable, 405);
    EXPECT_NEAR(noIowaTax.netExpense, 5000 - 810 - 405, kEps);

    // A negative ending Iowa tax: the credit used is the absolute value of the smaller one.
    const auto negative = childCareUse(810, 405, 5000, 1000, -50, {});
    EXPECT_EQ(negative.iowaCreditUsed, 50);
    EXPECT_EQ(negative.refundable, 455);

    // No earned income: credits 0, the whole expense stays as the net expense.
    const auto noCredit = childCareUse(0, 0, 5000, 1000, 300, {});
    EXPECT_EQ(noCredit.netExpense, 5000);
}

TEST(RulesChildCare, OverridesReplaceCreditsAndWinWithoutExpenses) {
    ChildCareOverrides o;
    o.federalCredits = 100;
    o.stateCredits = 600;
    // Overridden credits replace the computed ones in every later step: the Iowa credit used is
    // the overridden 600 although the Iowa tax is 300, the refundable part is 600 − 300 = 300, and
    // the net expense 5000 − 100 − 600 − 300 = 4000.
    const auto u = childCareUse(810, 405, 5000, 500, 300, o);
    EXPECT_EQ(u.federalCredit, 100);
    EXPECT_EQ(u.federalCreditUsed, 100);
    EXPECT_EQ(u.iowaCredit, 600);
    EXPECT_EQ(u.iowaCreditUsed, 600);
    EXPECT_EQ(u.refundable, 300); // uses the overridden Iowa credit
    EXPECT_EQ(u.netExpense, 5000 - 100 - 600 - 300);

    ChildCareOverrides refund;
    refund.stateRefund = 7;
    // A state refund override takes the place of the computed refundable 105 in the net expense.
    EXPECT_NEAR(childCareUse(810, 405, 5000, 500, 300, refund).netExpense, 5000 - 500 - 300 - 7, kEps);

    ChildCareOverrides net;
    net.netExpenses = 1200;
    // Without expenses a net-expense override is still returned, while the credits used stay 0.
    const auto noExpenses = childCareUse(0, 0, 0, 500, 300, net);
    EXPECT_EQ(noExpenses.netExpense, 1200);
    EXPECT_EQ(noExpenses.federalCreditUsed, 0);

    // Without expenses everything is 0 except what an override sets.
    ChildCareOverrides all{50, 60, 70, std::nullopt};
    const auto z = childCareUse(810, 405, 0, 500, 300, all);
    EXPECT_EQ(z.federalCreditUsed, 50);
    EXPECT_EQ(z.iowaCreditUsed, 60);
    EXPECT_EQ(z.refundable, 70);
    EXPECT_EQ(z.netExpense, 0);
}

// ---------------------------------------------------------------------------------------------
// Child tax credit
// ---------------------------------------------------------------------------------------------

TEST(RulesChildTaxCredit, QualifyingChildrenAndThresholds) {
    // The qualifying count is the first count less the second, 4 − 1 = 3, and never below 0.
    EXPECT_EQ(qualifyingChildren(4, 1), 3);
    EXPECT_EQ(qualifyingChildren(0, 2), 0);
    EXPECT_EQ(childTaxCreditThreshold("Single"), 75000);
    EXPECT_EQ(childTaxCreditThreshold("Head of House"), 75000);
    EXPECT_EQ(childTaxCreditThreshold("Married-Separated"), 55000);
    EXPECT_FALSE(childTaxCreditThreshold("Si").has_value()); // the whole text decides
    EXPECT_FALSE(childTaxCreditThreshold("").has_value());
}

TEST(RulesChildTaxCredit, Reductions) {
    struct Case {
        const char* status;
        double agi;
        double reduction;
        int flag;
    };
    // The reduction is 50 for each 1000 or part of AGI above the threshold, a step starting at any
    // excess: 0.01 over is 50, 4999.99 is 250, exactly 5000 is already 300, and Single 120000 is
    // 45000 over, 46 steps, 2300.
    const std::vector<Case> cases = {
        {"Single", 75000, 0, 0},
        {"Single", 75000.01, 50, 1},
        {"Single", 79999.99, 250, 1},
        {"Single", 80000, 300, 1},
        {"Single", 80000.01, 300, 1},
        {"Single", 120000, 2300, 1},
        {"Married-Separated", 56000, 100, 1},
        {"Head of House", 76000, 100, 1},
    };
    for (const auto& c : cases) {
        const double excess = c.agi - *childTaxCreditThreshold(c.status);
        EXPECT_EQ(childTaxCreditReduction(excess), c.reduction) << c.status << ' ' << c.agi;
        // With 50 children the credit stays above any of these reductions.
        ChildTaxCreditInput in;
        in.qualifyingChildren = 50;
        in.filingStatus = c.status;
        in.agi = c.agi;
        in.federalTax = 1e6;
        const auto r = childTaxCredit(in);
        EXPECT_EQ(r.creditUsed, 50000 - c.reduction) << c.status << ' ' << c.agi;
        EXPECT_EQ(r.phaseOutFlag, c.flag);
    }
    // Up to 1e8 the reduction comes in whole steps, 99999999.5 being 100000 steps of 50; from
    // there it is 5% of the excess unrounded, 0.05 × 200000000.5 = 10000000.025.
    EXPECT_EQ(childTaxCreditReduction(99999999.5), 5000000);        // last multiple tried: 1e8
    EXPECT_NEAR(childTaxCreditReduction(100000000), 5000000, kEps); // unrounded from here
    EXPECT_NEAR(childTaxCreditReduction(200000000.5), 10000000.025, 1e-6);
}

TEST(RulesChildTaxCredit, CreditUsedAndAdditionalCredit) {
    struct Case {
        const char* what;
        ChildTaxCreditInput in;
        double used;
        double additional;
        int flag;
    };
    // With one child the 1000 credit is used up to the 600 tax and the 400 left is within 15% of
    // earnings over 3000, 0.15 × 17000 = 2550; with three children 2400 is left but 0.15 × 7000 =
    // 1050 limits it; at Single 94999.99 the excess of 19999.99 makes 20 steps, 1000, taking the
    // whole credit.
    const std::vector<Case> cases = {
        {"leftover limited by earned amount", {1, "Single", 50000, 600, 0, 20000, 0, 0}, 600, 400, 0},
        {"earned amount below leftover", {3, "Single", 50000, 600, 0, 10000, 0, 0}, 600, 1050, 0},
        {"fica amount larger", {3, "Single", 50000, 600, 0, 10000, 200, 1500}, 600, 1700, 0},
        {"tax below child care credit", {2, "Single", 30000, 300, 500, 40000, 0, 0}, 0, 2000, 0},
        {"earned at most 3000", {2, "Single", 3000, 0, 0, 3000, 50, 100}, 0, 150, 0},
        {"no earnings, no fica", {2, "Head of House", 0, 0, 0, 0, 0, 0}, 0, 0, 0},
        {"credit absorbed", {1, "Single", 50000, 5000, 0, 50000, 0, 0}, 1000, 0, 0},
        {"above threshold, no children", {0, "Single", 90000, 5000, 0, 90000, 0, 0}, 0, 0, 1},
        {"reduction takes all", {1, "Married-Separated", 75000, 5000, 0, 75000, 0, 0}, 0, 0, 1},
        {"credit equals reduction", {1, "Single", 94999.99, 5000, 0, 90000, 0, 0}, 0, 0, 1},
        {"unknown status: no phase-out", {1, "", 500000, 5000, 0, 90000, 0, 0}, 1000, 0, 0},
        {"negative qualifying count", {-2, "Single", 500, 500, 0, 90000, 0, 0}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto r = childTaxCredit(c.in);
        EXPECT_NEAR(r.creditUsed, c.used, kEps) << c.what;
        EXPECT_NEAR(r.additionalCredit, c.additional, kEps) << c.what;
        EXPECT_EQ(r.phaseOutFlag, c.flag) << c.what;
    }
}

// ---------------------------------------------------------------------------------------------
// Cash medical support
// ---------------------------------------------------------------------------------------------

TEST(RulesCashMedical, BandEdges) {
    struct Case {
        double children;
        double net;
        double rate;
    };
    // Bands include their lower bound: for one child 1151 gives 2% and 1251 3%; a count of 0 gets
    // 1% only strictly above 1151, −1, 2.5 and 4.5 get 1% at 3000, and 5.5 falls with five and
    // more.
    const std::vector<Case> cases = {
        {1, 1150.99, 0},    {1, 1151, 0.02},   {1, 1250.99, 0.02}, {1, 1251, 0.03},  {1, 1551, 0.05},
        {2, 1750.99, 0.03}, {2, 1751, 0.04},   {2, 2001, 0.05},    {3, 1150.99, 0},  {3, 1151, 0.01},
        {3, 1200.99, 0.01}, {3, 1201, 0.02},   {3, 2251, 0.05},    {4, 1151, 0.01},  {4, 2400.99, 0.04},
        {4, 2401, 0.05},    {5, 1151, 0.01},   {5, 1301, 0.02},    {5, 2551, 0.05},  {15, 1300.99, 0.01},
        {15, 2551, 0.05},   {0, 1151, 0},      {0, 1151.01, 0.01}, {0, 5000, 0.01},  {0, 1000, 0},
        {2.5, 3000, 0.01},  {4.5, 3000, 0.01}, {5.5, 3000, 0.05},  {-1, 3000, 0.01},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cashMedicalRate(c.children, c.net), c.rate) << c.children << " children at " << c.net;
    // The rate applies to the gross monthly income: 5% of 60,000 / 12.
    EXPECT_NEAR(cashMedicalRate(2, 2100) * 60000 / 12, 250, kEps);
    EXPECT_NEAR(12 * cashMedicalRate(1, 1151) * 18000 / 12, 360, kEps);
}

// ---------------------------------------------------------------------------------------------
// Qualified additional dependents
// ---------------------------------------------------------------------------------------------

TEST(RulesQualifiedDependents, PercentageUpToTheCap) {
    struct Case {
        int dependents;
        double grossMonthly;
        double monthly;
    };
    // One dependent takes 8% of the gross monthly income, two 12%, four 15% and five 16%; 0 or a
    // negative count gives nothing.
    const std::vector<Case> cases = {
        {0, 12000, 0},  {3, 12000, 1400}, {1, 5000, 400},    {1, 10000, 800}, {2, 5000, 600},
        {4, 5000, 750}, {5, 5000, 800},   {15, 20000, 1600}, {-1, 5000, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(qualifiedDependentsDeductionMonthly(c.dependents, c.grossMonthly), c.monthly, kEps)
            << c.dependents;
    // The yearly amount is twelve monthly ones, 12 × 1400 = 16800.
    EXPECT_NEAR(qualifiedDependentsDeductionYearly(3, 12000), 16800, kEps);
    EXPECT_EQ(qualifiedDependentsDeductionYearly(0, 12000), 0);
}

// ---------------------------------------------------------------------------------------------
// Guideline amount
// ---------------------------------------------------------------------------------------------

TEST(RulesGuideline, ColumnsAndLimits) {
    // Column A lies below 1151, B up to just below the child count's low-income limit and C from
    // it; counts of 5 and above share 2651, and 0 children reads as one.
    EXPECT_EQ(scheduleColumn(1150.99, 1), 'A');
    EXPECT_EQ(scheduleColumn(1151, 1), 'B');
    EXPECT_EQ(scheduleColumn(1800.99, 1), 'B');
    EXPECT_EQ(scheduleColumn(1801, 1), 'C');
    EXPECT_EQ(scheduleColumn(2150.99, 2), 'B');
    EXPECT_EQ(scheduleColumn(2151, 2), 'C');
    EXPECT_EQ(scheduleColumn(2650.99, 5), 'B');
    EXPECT_EQ(scheduleColumn(2650.99, 9), 'B');
    EXPECT_EQ(scheduleColumn(2651, 9), 'C');
    EXPECT_EQ(scheduleColumn(1801, 0), 'C'); // no children counts as one
    const std::vector<double> limits = {1801, 2151, 2351, 2401, 2651, 2651};
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(lowIncomeLimit(n), limits[static_cast<std::size_t>(n - 1)]);
    const std::vector<double> beyond = {2598, 3624, 4111, 4562, 4993, 4993};
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(beyondScheduleAmount(n), beyond[static_cast<std::size_t>(n - 1)]);
    // 0 children uses the one-child amount.
    EXPECT_EQ(beyondScheduleAmount(0), 2598);
}

TEST(RulesGuideline, MinimumSupport) {
    // The minimum is 30 for one child and 50 for two or more; withMinimumSupport raises a lower
    // amount to it and leaves a larger one.
    EXPECT_EQ(minimumSupport(1), 30);
    EXPECT_EQ(minimumSupport(2), 50);
    EXPECT_EQ(minimumSupport(15), 50);
    EXPECT_EQ(withMinimumSupport(12.40, 1), 30);
    EXPECT_EQ(withMinimumSupport(12.40, 2), 50);
    EXPECT_EQ(withMinimumSupport(30, 1), 30);
    EXPECT_EQ(withMinimumSupport(49.99, 3), 50);
    EXPECT_EQ(withMinimumSupport(400, 3), 400);
}

TEST(RulesGuideline, VisitationCredit) {
    struct Case {
        const char* text;
        double percent;
    };
    // Texts starting with 128, 148 or 167 earn 15%, 20% or 25%; 0128, 12, 14, 999 or an empty text
    // give 0.
    const std::vector<Case> cases = {
        {"0 to 127", 0}, {"128 to 147", 0.15}, {"148 to 166", 0.20}, {"167 and more", 0.25}, {"", 0},
        {"12", 0},       {"128", 0.15},        {"0128", 0},          {"999 or so", 0},       {"14", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(visitationCreditPercent(c.text), c.percent) << '"' << c.text << '"';
    // 20% of 500.00 is 100.00.
    EXPECT_NEAR(visitationCreditPercent("148 to 166") * 500.00, 100.00, kEps);
}

TEST(RulesGuideline, CeilingPercentage) {
    struct Case {
        double children;
        double percent;
    };
    // Counts 1 to 5 have their own percentage and a whole count above 5 uses the fifth; 0,
    // fractional and negative counts give 0.
    const std::vector<Case> cases = {
        {1, 0.10392},  {2, 0.14496}, {3, 0.16444}, {4, 0.18248}, {5, 0.19972},
        {11, 0.19972}, {0, 0},       {2.5, 0},     {-1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ceilingPercentage(c.children), c.percent) << c.children;
    // Each percentage is the basic support at 25,000 divided by 25,000.
    for (int n = 1; n <= 5; ++n)
        EXPECT_NEAR(ceilingPercentage(n) * kGuidelineCeilingIncome, beyondScheduleAmount(n), 1e-6);
    // 0.10392 × 30000 = 3117.6, floored to 3117; 0.19972 × 25750.60 is about 5142.89, floored to
    // 5142.
    EXPECT_EQ(std::floor(ceilingPercentage(1) * 30000.00), 3117);
    EXPECT_EQ(std::floor(ceilingPercentage(5) * 25750.60), 5142);
}

// ---------------------------------------------------------------------------------------------
// Guideline schedule file
// ---------------------------------------------------------------------------------------------

const std::string kSchedule = "1000,10,20,30,40,50\r\n"
                              "2000,100,200,300,400,500\r\n"
                              "3000,110,210,310,410,510,999\r\n";

TEST(RulesSchedule, LookupByWholeDollarPart) {
    const auto s = GuidelineSchedule::parse(kSchedule);
    EXPECT_EQ(s.lineCount(), 3u);
    struct Case {
        double income;
        int children;
        double amount;
    };
    // The income's whole-dollar part selects the first line whose income column is at least it:
    // 1000.99 reads as 1000 and stays on line one, 1001 moves to line two; children pick the
    // column, with 0 or fewer read as one and more than five as five; a negative income falls to
    // the first line, and the seventh field of line three is ignored.
    const std::vector<Case> cases = {
        {0, 1, 10},        {1000, 1, 10},      {1000.99, 1, 10},  {1001, 2, 200},    {2000, 3, 300},
        {2000.75, 4, 400}, {2000.75, 1, 100},  {2000.75, 5, 500}, {2000.75, 6, 500}, {2000.75, 15, 500},
        {2000.75, 0, 100}, {2000.75, -3, 100}, {3000, 5, 510},    {-50, 2, 20},
    };
    for (const auto& c : cases) {
        const auto r = s.lookup(c.income, c.children);
        EXPECT_TRUE(r.found) << c.income;
        EXPECT_EQ(r.amount, c.amount) << c.income << " with " << c.children;
    }
    // 3000.01 reads as 3000, the last line's income, so it is found; 3001 lies past every line and
    // is not.
    const auto past = s.lookup(3000.01, 1);
    EXPECT_EQ(past.found, true); // 3000.01 is looked up as 3000
    const auto beyond = s.lookup(3001, 1);
    EXPECT_FALSE(beyond.found);
}

TEST(RulesSchedule, LineEndsAndBlankLines) {
    // CRLF, LF and a lone CR all end lines, and blank or blank-only lines add no row.
    const std::vector<std::string> files = {
        "1000,10,20,30,40,50\r\n2000,100,200,300,400,500\r\n",
        "1000,10,20,30,40,50\n2000,100,200,300,400,500\n",
        "1000,10,20,30,40,50\r2000,100,200,300,400,500\r",
        "1000,10,20,30,40,50\r\n\r\n2000,100,200,300,400,500\r\n\r\n",
        "\n1000,10,20,30,40,50\n  \n2000,100,200,300,400,500",
        "1000,10,20,30,40,50\r\n2000,100,200,300,400,500\r\n\r\n",
    };
    for (const auto& f : files) {
        const auto s = GuidelineSchedule::parse(f);
        EXPECT_EQ(s.lineCount(), 2u);
        EXPECT_EQ(s.lookup(1500, 2).amount, 200);
        EXPECT_FALSE(s.lookup(2001, 2).found);
    }
}

TEST(RulesSchedule, FieldsReadAsLeadingNumbers) {
    // Blanks before a number are skipped; field 6 is what follows the fifth comma.
    const auto s = GuidelineSchedule::parse(" 1000 , 10 ,20x,  30,40,  50 extra, 77\r\n"
                                            "2000,1,2,3,4,\r\n");
    // 900 is below the first line's 1000, so that line answers.
    EXPECT_EQ(s.lookup(900, 1).amount, 10);
    EXPECT_EQ(s.lookup(900, 2).amount, 20);
    EXPECT_EQ(s.lookup(900, 3).amount, 30);
    EXPECT_EQ(s.lookup(900, 5).amount, 50);
    EXPECT_EQ(s.lookup(1500, 5).amount, 0); // an empty sixth field reads as 0
}

TEST(RulesSchedule, FaultyLinesFailOnlyWhenReached) {
    const std::string file = "1000,10,20,30,40,50\r\n"
                             "2000,100,200\r\n" // too few fields
                             "3000,110,210,310,410,510\r\n"
                             "no comma here\r\n" // line 4
                             "5000,1,2,3,4,5\r\n"
                             "garbage\r\n";
    const auto s = GuidelineSchedule::parse(file);

    // Before the faulty lines: fine.
    EXPECT_EQ(s.lookup(1000, 1).amount, 10);
    // A short line passed over (not the match) is not judged.
    EXPECT_EQ(s.lookup(2500, 1).amount, 110);

    // Runs one lookup that must throw and checks the error kind and the line, counted from one.
    auto expectFailure = [&](double income, ScheduleLineError::Kind kind, int line) {
        try {
            s.lookup(income, 1);
            ADD_FAILURE() << "no failure for " << income;
        } catch (const ScheduleLineError& e) {
            EXPECT_EQ(e.kind(), kind) << income;
            EXPECT_EQ(e.lineNumber(), line) << income;
        }
    };
    expectFailure(1500, ScheduleLineError::Kind::TooFewFields, 2);
    expectFailure(4000, ScheduleLineError::Kind::NoComma, 4);
    expectFailure(3500, ScheduleLineError::Kind::NoComma, 4); // would match line 4 but it has no comma
    expectFailure(9000, ScheduleLineError::Kind::NoComma, 4);
}

TEST(RulesSchedule, LineNumbersCountBlankLines) {
    const auto s = GuidelineSchedule::parse("\r\n1000,1,2,3,4,5\n\nbroken\r");
    try {
        s.lookup(2000, 1);
        ADD_FAILURE();
    } catch (const ScheduleLineError& e) {
        EXPECT_EQ(e.lineNumber(), 4);
        EXPECT_EQ(e.kind(), ScheduleLineError::Kind::NoComma);
    }
}

TEST(RulesSchedule, EmptyFileFindsNothing) {
    const auto s = GuidelineSchedule::parse("");
    EXPECT_EQ(s.lineCount(), 0u);
    // With no lines, every income lies beyond the schedule.
    EXPECT_FALSE(s.lookup(100, 1).found);
}

} // namespace
