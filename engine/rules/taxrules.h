#pragma once

// Calculation rules of the 2016 tax and guideline engine, free of any window or toolkit.
// Every function is pure: the recalculation reads the boxes, calls these, and writes its record.
// Amounts are yearly dollars unless a name says monthly. Nothing here rounds to cents; the
// recalculation rounds where its steps say so.

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rules {

// ---------------------------------------------------------------------------------------------
// Leading number of a text
// ---------------------------------------------------------------------------------------------

// Blanks (spaces, tabs) before the number are skipped; then an optional sign, digits, one
// decimal point and digits are read; anything else ends it. "1,200.00" gives 1, "" gives 0.
double leadingNumber(std::string_view text);

// ---------------------------------------------------------------------------------------------
// Federal tax rate schedules
// ---------------------------------------------------------------------------------------------

enum class FilingStatus { Single, HeadOfHouse, MarriedSeparated, Unknown };

// Chooses the schedule by the first two letters of the filing status text ("Si", "He", "Ma"),
// compared case-sensitively. Accepts the whole text ("Head of House") as well as the two letters.
FilingStatus filingStatusFromPrefix(std::string_view filingStatusText);

// One bracket: incomes above `over` up to and including the next bracket's `over`.
// The tax is base + rate * (income - over).
struct TaxBracket {
    double over;
    double base;
    double rate;
};

inline constexpr std::array<TaxBracket, 7> kFederalSingle2016{{
    {0, 0, 0.10},
    {9275, 927.50, 0.15},
    {37650, 5183.75, 0.25},
    {91150, 18558.75, 0.28},
    {190150, 46278.75, 0.33},
    {413350, 119934.75, 0.35},
    {415050, 120529.75, 0.396},
}};

inline constexpr std::array<TaxBracket, 7> kFederalHeadOfHouse2016{{
    {0, 0, 0.10},
    {13250, 1325, 0.15},
    {50400, 6897.50, 0.25},
    {130150, 26835, 0.28},
    {210800, 49417, 0.33},
    {413350, 116258.50, 0.35},
    {441000, 125936, 0.396},
}};

inline constexpr std::array<TaxBracket, 7> kFederalMarriedSeparated2016{{
    {0, 0, 0.10},
    {9275, 927.50, 0.15},
    {37650, 5183.75, 0.25},
    {75950, 14758.75, 0.28},
    {115725, 25895.75, 0.33},
    {206675, 55909.25, 0.35},
    {233475, 65289.25, 0.396},
}};

// The schedule of a filing status; nullptr for Unknown (there is no schedule to run).
const std::array<TaxBracket, 7>* federalSchedule(FilingStatus status);

// Federal tax before credits, unrounded. A bound belongs to the lower bracket; up to the first
// bound the tax is 10% of the income. Unknown status has no schedule and gives 0: the
// recalculation runs no schedule then and keeps its previous figure, so check the status first.
double federalTax(FilingStatus status, double taxableIncome);

// ---------------------------------------------------------------------------------------------
// Self-employment tax and the exemption phase-out
// ---------------------------------------------------------------------------------------------

inline constexpr double kSocialSecurityWageBase2016 = 118500;
inline constexpr double kSelfEmploymentEarningsFactor = 0.9235;
inline constexpr double kSelfEmploymentSocialSecurityRate = 0.124;
inline constexpr double kSelfEmploymentMedicareRate = 0.029;

// Half of the self-employment tax on self-employment income s, unrounded; 0 when s is 0.
double halfSelfEmploymentTax(double selfEmploymentIncome);

struct ExemptionPhaseOut {
    double threshold;
    double step;
};
inline constexpr ExemptionPhaseOut kExemptionPhaseOutSingle2016{259400, 2500};
inline constexpr ExemptionPhaseOut kExemptionPhaseOutHeadOfHouse2016{285350, 2500};
inline constexpr ExemptionPhaseOut kExemptionPhaseOutMarriedSeparated2016{155650, 1250};
inline constexpr double kExemptionReductionPerStep = 0.02; // of the unreduced amount
inline constexpr double kExemptionFloor = 2433;
inline constexpr double kPersonalExemption2016 = 4050;

// Exemption amount after the high-income phase-out. At or above the threshold the number of
// steps is floor((agi - threshold) / step) + 1 and 2% of the unreduced amount is taken off per
// step; a result below 2,433 becomes 2,433. Below the threshold, or for an Unknown filing status
// (no threshold matches), the amount is returned unchanged.
double phasedOutExemption(FilingStatus status, double agi, double exemptionAmount);

// ---------------------------------------------------------------------------------------------
// Iowa tax rate schedule (one schedule for every filing status)
// ---------------------------------------------------------------------------------------------

// Bases are the published ones, each the tax at its bound rounded to cents.
inline constexpr std::array<TaxBracket, 9> kIowa2016{{
    {0, 0, 0.0036},
    {1554, 5.59, 0.0072},
    {3108, 16.78, 0.0243},
    {6216, 92.30, 0.045},
    {13986, 441.95, 0.0612},
    {23310, 1012.58, 0.0648},
    {31080, 1516.08, 0.068},
    {46620, 2572.80, 0.0792},
    {69930, 4418.95, 0.0898},
}};

// Iowa tax from the schedule, unrounded. Up to 1,554 it is 0.36% of the income.
double iowaTax(double taxableIncome);

// ---------------------------------------------------------------------------------------------
// FICA and mandatory pension
// ---------------------------------------------------------------------------------------------

inline constexpr double kSocialSecurityRate = 0.062;
inline constexpr double kMedicareRate = 0.0145;

// FICA that pension-covered income would bear: 6.2% of at most 118,500 plus 1.45% of all of it.
double ficaEquivalent(double pensionCoveredIncome);

// The mandatory pension allowed as a deduction: the entered amount, at most the FICA-equivalent.
double allowedPension(double enteredPension, double ficaEquivalentAmount);

// FICA on the wage-type base: 6.2% of at most 118,500 plus 1.45% of the whole base.
double ficaOnWages(double wageTypeBase);

// ---------------------------------------------------------------------------------------------
// Child and dependent care credits
// ---------------------------------------------------------------------------------------------

inline constexpr double kChildCareCapOneChild = 3000;
inline constexpr double kChildCareCapMoreChildren = 6000;

// Federal rate by earned income; each band includes its upper bound.
struct ChildCareFederalBand {
    double notOver;
    double rate;
};
inline constexpr std::array<ChildCareFederalBand, 15> kChildCareFederalRates2016{{
    {15000, 0.35},
    {17000, 0.34},
    {19000, 0.33},
    {21000, 0.32},
    {23000, 0.31},
    {25000, 0.30},
    {27000, 0.29},
    {29000, 0.28},
    {31000, 0.27},
    {33000, 0.26},
    {35000, 0.25},
    {37000, 0.24},
    {39000, 0.23},
    {41000, 0.22},
    {43000, 0.21},
}};
inline constexpr double kChildCareFederalRateTop = 0.20; // above 43,000

// Iowa share of the federal credit by Iowa gross income; each band includes its lower bound.
struct ChildCareIowaBand {
    double below;
    double share;
};
inline constexpr std::array<ChildCareIowaBand, 6> kChildCareIowaShares2016{{
    {10000, 0.75},
    {20000, 0.65},
    {25000, 0.55},
    {35000, 0.50},
    {40000, 0.40},
    {45000, 0.30},
}};
inline constexpr double kChildCareIowaShareTop = 0; // 45,000 and above

double childCareFederalRate(double earnedIncome);
double childCareIowaShare(double iowaGrossIncome);

// Expenses capped at 3,000 for one child and 6,000 for more; with no children they are not capped.
double childCareCappedExpenses(double expenses, int children);

// Expenses with "0" children are counted as one child (the caller sets its list to "1" and shows
// its alert when this returns true).
bool childCareNeedsOneChild(int children, double expenses);

struct ChildCareCredits {
    double federal = 0; // federal child and dependent care credit
    double iowa = 0;    // Iowa child care credit
    double total = 0;   // both together
};

// One parent's credits. earnedIncome is wages plus self-employment income. With 0 earned income
// every credit is 0. Expenses above 0 with 0 children count as one child.
ChildCareCredits childCareCredits(double expenses, int children, double earnedIncome, double iowaGrossIncome);

// Override boxes of the calculation overrides window; an empty box is std::nullopt.
struct ChildCareOverrides {
    std::optional<double> federalCredits; // "Federal Tax  Credits"
    std::optional<double> stateCredits;   // "State Tax Credits"
    std::optional<double> stateRefund;    // "State Tax Refund"
    std::optional<double> netExpenses;    // "Child Care - Net Expenses"
};

struct ChildCareUse {
    double federalCreditUsed = 0; // against the federal tax
    double iowaCreditUsed = 0;    // against the Iowa tax
    double refundable = 0;        // refundable part of the Iowa credit
    double netExpense = 0;        // net child care expense
    double federalCredit = 0;     // the federal credit after the overrides
    double iowaCredit = 0;        // the Iowa credit after the overrides
};

// Credits used and the net expense of one parent. federalTaxBeforeCredits is the cent-rounded
// federal tax the credit may reduce; endingIowaTax the ending Iowa tax before this credit.
ChildCareUse childCareUse(double federalCredit, double iowaCredit, double expenses,
                          double federalTaxBeforeCredits, double endingIowaTax,
                          const ChildCareOverrides& overrides);

// ---------------------------------------------------------------------------------------------
// Child tax credit
// ---------------------------------------------------------------------------------------------

inline constexpr double kChildTaxCreditPerChild = 1000;
inline constexpr double kChildTaxCreditThresholdSingle = 75000;
inline constexpr double kChildTaxCreditThresholdHeadOfHouse = 75000;
inline constexpr double kChildTaxCreditThresholdMarriedSeparated = 55000;
inline constexpr double kChildTaxCreditReductionStep = 1000;
inline constexpr double kChildTaxCreditReductionPerStep = 50; // 5% of each 1,000
inline constexpr double kChildTaxCreditRoundingLimit = 100000000;
inline constexpr double kAdditionalCreditEarnedFloor = 3000;
inline constexpr double kAdditionalCreditEarnedRate = 0.15;

// Dependents claimed less those seventeen and older, never below 0.
int qualifyingChildren(int dependentsClaimed, int dependentsSeventeenAndOlder);

// Threshold by the whole filing status text. A text other than "Single", "Head of House" or
// "Married-Separated" (only a damaged client file holds one) has no threshold: nothing is
// phased out, the same as the exemption phase-out does for such a status.
std::optional<double> childTaxCreditThreshold(std::string_view filingStatusText);

// The reduction for an income this far above the threshold: 0 when not above it; otherwise the
// excess is raised to the smallest multiple of 1,000 greater than it (5,000 counts as 6,000) and
// 5% of that is taken. An excess of 100,000,000 or more is used unrounded.
double childTaxCreditReduction(double excess);

struct ChildTaxCreditInput {
    int qualifyingChildren = 0;
    std::string filingStatus;          // the whole text of the filing status
    double agi = 0;                    // adjusted gross income
    double federalTax = 0;             // schedule tax, rounded to cents, before credits
    double federalChildCareCredit = 0; // federal child and dependent care credit
    double earnedIncome = 0;           // the FICA income base
    double halfSelfEmploymentTax = 0;
    double ficaAndPension = 0; // FICA on wages plus the allowed mandatory pension
};

struct ChildTaxCredit {
    double creditUsed = 0;       // against the federal tax
    double additionalCredit = 0; // refundable additional child tax credit
    int phaseOutFlag = 0;        // 1 when a reduction applies
};

// One parent's child tax credit when the credits window updates automatically. Switching the
// additional credit off is the caller's last step.
ChildTaxCredit childTaxCredit(const ChildTaxCreditInput& in);

// ---------------------------------------------------------------------------------------------
// Cash medical support
// ---------------------------------------------------------------------------------------------

inline constexpr double kCashMedicalLowIncome = 1151;

// For 1..4 children and for 5 or more: the net monthly income at which 1%, 2%, ... 5% start
// (0 where that percentage has no band).
inline constexpr std::array<std::array<double, 5>, 5> kCashMedicalBands2016{{
    {0, 1151, 1251, 1401, 1551},
    {0, 1151, 1451, 1751, 2001},
    {1151, 1201, 1551, 1901, 2251},
    {1151, 1251, 1651, 2051, 2401},
    {1151, 1301, 1751, 2151, 2551},
}};

// Percentage (as a fraction) of gross monthly income that is the reasonable cost of health
// insurance. Below a net monthly income of 1,151 it is 0. A number of children that is not a
// whole 1 to 4 and is below 5 (0 for an empty list) gives 1% above 1,151 and 0 at 1,151.
double cashMedicalRate(double children, double netMonthlyIncome);

// ---------------------------------------------------------------------------------------------
// Qualified additional dependents
// ---------------------------------------------------------------------------------------------

struct DependentsDeduction {
    double rate;
    double monthlyCap;
};
// For 1, 2, 3, 4 and 5 or more dependents.
inline constexpr std::array<DependentsDeduction, 5> kQualifiedDependents2016{{
    {0.08, 800},
    {0.12, 1200},
    {0.14, 1400},
    {0.15, 1500},
    {0.16, 1600},
}};

// Monthly deduction: the dependents' percentage of the monthly gross, at most the monthly cap;
// 0 for no dependents.
double qualifiedDependentsDeductionMonthly(int dependents, double grossMonthly);

// The deduction as stored: the monthly amount times 12 when it is above 0.
double qualifiedDependentsDeductionYearly(int dependents, double grossMonthly);

// ---------------------------------------------------------------------------------------------
// Guideline amount
// ---------------------------------------------------------------------------------------------

inline constexpr double kGuidelineLowIncome = 1151; // below: column "A"
inline constexpr std::array<double, 5> kLowIncomeLimits2016{1801, 2151, 2351, 2401, 2651};
inline constexpr std::array<double, 5> kBeyondScheduleAmounts2016{2598, 3624, 4111, 4562, 4993};
inline constexpr std::array<double, 5> kCeilingPercentages2016{0.10392, 0.14496, 0.16444, 0.18248, 0.19972};
inline constexpr double kGuidelineCeilingIncome = 25000;
inline constexpr double kMinimumSupportOneChild = 30;
inline constexpr double kMinimumSupportMoreChildren = 50;
inline constexpr double kVisitationCredit128 = 0.15;
inline constexpr double kVisitationCredit148 = 0.20;
inline constexpr double kVisitationCredit167 = 0.25;

// The numbers of children below count 0 or less as one child and 5 or more as five.

// Low-income limit L of the schedule's column "B".
double lowIncomeLimit(int children);

// 'A' below 1,151; 'B' from 1,151 up to below L; 'C' from L.
char scheduleColumn(double ncpAdjustedNetMonthlyIncome, int children);

// 30 for one child, 50 for more.
double minimumSupport(int children);

// The amount raised to the minimum support when below it.
double withMinimumSupport(double amount, int children);

// Extraordinary visitation credit by the text of the visitation band: 0 for a text of two
// characters or fewer or starting with "0"; by its first three characters "128" 0.15,
// "148" 0.20, "167" 0.25; any other text 0.
double visitationCreditPercent(std::string_view bandText);

// Basic support used past the end of the schedule.
double beyondScheduleAmount(int children);

// Share of the combined income that is the basic support at the schedule's ceiling. Takes the
// value of the children list: 1..4 their row, 5 or more the last row, any other value 0.
double ceilingPercentage(double children);

// ---------------------------------------------------------------------------------------------
// Guideline schedule file
// ---------------------------------------------------------------------------------------------

// A schedule line that the lookup cannot use. The lookup judges lines only up to its match,
// so the same file can fail for one income and serve another.
class ScheduleLineError : public std::runtime_error {
  public:
    enum class Kind {
        NoComma,      // a line without any comma, reached before the match
        TooFewFields, // the matching line has fewer than six fields
    };
    ScheduleLineError(Kind kind, int lineNumber);
    Kind kind() const noexcept { return kind_; }
    int lineNumber() const noexcept { return line_; } // 1-based, counting every line of the file
  private:
    Kind kind_;
    int line_;
};

struct ScheduleLookup {
    bool found = false; // false: the income lies past the last line
    double amount = 0;  // the basic support obligation when found
};

class GuidelineSchedule {
  public:
    // Splits the whole file text into lines (CR, LF and CR LF each end a line; blank lines are
    // dropped) and reads the fields of each. Never fails: a faulty line fails only when a lookup
    // reaches it.
    static GuidelineSchedule parse(std::string_view fileText);

    // The first line whose income is at least the whole-dollar part of `income` supplies the
    // amount for `children` (field 2 for one child, field 6 for five or more; 0 or less counts
    // as one). Past the last line the result is not found. Throws ScheduleLineError for a line
    // without a comma before the match or a matching line with fewer than six fields.
    ScheduleLookup lookup(double income, int children) const;

    std::size_t lineCount() const noexcept { return lines_.size(); }

  private:
    struct Line {
        int number = 0; // line number in the file
        bool hasComma = false;
        int fieldCount = 0;              // comma-separated fields
        double income = 0;               // field 1
        std::array<double, 5> amounts{}; // fields 2..6 (those present)
    };
    std::vector<Line> lines_;
};

} // namespace rules
