/*
 * Implements the rules declared in the header: bracket tax for the federal and Iowa schedules,
 * self-employment tax and the exemption phase-out, FICA and pension limits, the child care and
 * child tax credits, cash medical support, the dependents deduction, the guideline helpers, and
 * the guideline schedule file. The numeric functions keep no state and read only the header's
 * constant tables, so their call order does not matter. GuidelineSchedule::parse turns the file
 * text into Line records once, and lookup scans those records in file order. A faulty line is only
 * recorded during parsing and is raised as ScheduleLineError when a lookup reaches it.
 */
#include "engine/rules/taxrules.h"

#include "platform/runtime.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace rules {

// ---------------------------------------------------------------------------------------------
// Leading number
// ---------------------------------------------------------------------------------------------

double leadingNumber(std::string_view text) {
    return vb::leadingNumber(text);
}

// ---------------------------------------------------------------------------------------------
// Federal tax
// ---------------------------------------------------------------------------------------------

FilingStatus filingStatusFromPrefix(std::string_view filingStatusText) {
    // substr(0, 2) on a shorter text returns the whole text, so "S" or an empty text gives
    // Unknown; "si" also gives Unknown because the match is case-sensitive.
    const std::string_view two = filingStatusText.substr(0, 2);
    if (two == "Si") return FilingStatus::Single;
    if (two == "He") return FilingStatus::HeadOfHouse;
    if (two == "Ma") return FilingStatus::MarriedSeparated;
    return FilingStatus::Unknown;
}

// The returned pointer refers to namespace-scope constexpr arrays with static storage, so it stays
// valid.
const std::array<TaxBracket, 7>* federalSchedule(FilingStatus status) {
    switch (status) {
    case FilingStatus::Single:
        return &kFederalSingle2016;
    case FilingStatus::HeadOfHouse:
        return &kFederalHeadOfHouse2016;
    case FilingStatus::MarriedSeparated:
        return &kFederalMarriedSeparated2016;
    case FilingStatus::Unknown:
        break;
    }
    return nullptr;
}

namespace {

// Requires N of at least 2, since schedule[1] is read. Single at 50,000: the last bound below it
// is 37,650, so the tax is 5,183.75 + 0.25 * 12,350 = 8,271.25. At exactly 9,275 the result is
// 0.10 * 9,275 = 927.50.
template <std::size_t N> double bracketTax(const std::array<TaxBracket, N>& schedule, double x) {
    // Up to the first bound: the first rate on the whole income. A bound belongs to the lower
    // bracket, so the bracket is the last one whose lower bound is strictly below x.
    if (x <= schedule[1].over) return schedule[0].rate * x;
    // The check above guarantees x > schedule[1].over, so the downward scan returns by i = 1 and
    // the unsigned index does not wrap.
    for (std::size_t i = N - 1; i >= 1; --i) {
        if (x > schedule[i].over) return schedule[i].base + schedule[i].rate * (x - schedule[i].over);
    }
    return schedule[0].rate * x; // not reached
}

} // namespace

double federalTax(FilingStatus status, double taxableIncome) {
    const auto* schedule = federalSchedule(status);
    if (!schedule) return 0;
    return bracketTax(*schedule, taxableIncome);
}

// ---------------------------------------------------------------------------------------------
// Self-employment tax and exemption phase-out
// ---------------------------------------------------------------------------------------------

double halfSelfEmploymentTax(double selfEmploymentIncome) {
    // Only an income of exactly 0 short-circuits. For 50,000: e = 46,175, Social Security
    // 5,725.70, Medicare 1,339.075, half = 3,532.3875.
    if (selfEmploymentIncome == 0) return 0;
    const double e = kSelfEmploymentEarningsFactor * selfEmploymentIncome;
    const double socialSecurity =
        kSelfEmploymentSocialSecurityRate * std::min(e, kSocialSecurityWageBase2016);
    const double medicare = kSelfEmploymentMedicareRate * e;
    return 0.5 * (socialSecurity + medicare);
}

double phasedOutExemption(FilingStatus status, double agi, double exemptionAmount) {
    ExemptionPhaseOut p{};
    switch (status) {
    case FilingStatus::Single:
        p = kExemptionPhaseOutSingle2016;
        break;
    case FilingStatus::HeadOfHouse:
        p = kExemptionPhaseOutHeadOfHouse2016;
        break;
    case FilingStatus::MarriedSeparated:
        p = kExemptionPhaseOutMarriedSeparated2016;
        break;
    case FilingStatus::Unknown:
        return exemptionAmount;
    }
    // Also returns the amount unchanged when agi is NaN.
    if (!(agi >= p.threshold)) return exemptionAmount;
    const double r = kExemptionReductionPerStep * exemptionAmount;
    // Single at 264,400: floor(5,000 / 2,500) + 1 = 3 steps; r = 0.02 * 4,050 = 81, so 4,050 - 243
    // = 3,807.
    const double steps = std::floor((agi - p.threshold) / p.step) + 1;
    double amount = exemptionAmount;
    // The branch for r of 0 or less applies all steps in one multiplication; the clamp that
    // follows raises any result below 2,433 to 2,433.
    if (r > 0) {
        // Taken off once per step. Past the floor further steps cannot change the result, which
        // keeps an enormous income from looping for long.
        for (double s = 0; s < steps && amount >= kExemptionFloor; ++s)
            amount -= r;
    } else {
        amount -= r * steps;
    }
    if (amount < kExemptionFloor) amount = kExemptionFloor;
    return amount;
}

// ---------------------------------------------------------------------------------------------
// Iowa tax
// ---------------------------------------------------------------------------------------------

double iowaTax(double taxableIncome) {
    // For 10,000: 92.30 + 0.045 * (10,000 - 6,216) = 262.58.
    return bracketTax(kIowa2016, taxableIncome);
}

// ---------------------------------------------------------------------------------------------
// FICA and pension
// ---------------------------------------------------------------------------------------------

double ficaEquivalent(double pensionCoveredIncome) {
    // For 130,000: 0.062 * 118,500 = 7,347 plus 0.0145 * 130,000 = 1,885, giving 9,232;
    // ficaOnWages below uses the same formula.
    return kSocialSecurityRate * std::min(pensionCoveredIncome, kSocialSecurityWageBase2016) +
           kMedicareRate * pensionCoveredIncome;
}

double allowedPension(double enteredPension, double ficaEquivalentAmount) {
    return enteredPension < ficaEquivalentAmount ? enteredPension : ficaEquivalentAmount;
}

double ficaOnWages(double wageTypeBase) {
    return kSocialSecurityRate * std::min(wageTypeBase, kSocialSecurityWageBase2016) +
           kMedicareRate * wageTypeBase;
}

// ---------------------------------------------------------------------------------------------
// Child care credits
// ---------------------------------------------------------------------------------------------

double childCareFederalRate(double earnedIncome) {
    // Bands are in ascending order and each includes its upper bound: 15,000 gives 0.35, 16,000
    // gives 0.34, and anything above 43,000 gives 0.20.
    for (const auto& band : kChildCareFederalRates2016)
        if (earnedIncome <= band.notOver) return band.rate;
    return kChildCareFederalRateTop;
}

double childCareIowaShare(double iowaGrossIncome) {
    // The comparison is strict, so exactly 10,000 already falls in the 0.65 band.
    for (const auto& band : kChildCareIowaShares2016)
        if (iowaGrossIncome < band.below) return band.share;
    return kChildCareIowaShareTop;
}

double childCareCappedExpenses(double expenses, int children) {
    // A negative number of children falls through and leaves the expenses uncapped.
    if (children > 1) return std::min(expenses, kChildCareCapMoreChildren);
    if (children == 1) return std::min(expenses, kChildCareCapOneChild);
    return expenses;
}

bool childCareNeedsOneChild(int children, double expenses) {
    return children == 0 && expenses > 0;
}

ChildCareCredits childCareCredits(double expenses, int children, double earnedIncome,
                                  double iowaGrossIncome) {
    // The one-child substitution happens before the earned-income check, so the cap below uses it.
    if (childCareNeedsOneChild(children, expenses)) children = 1;
    ChildCareCredits c;
    if (earnedIncome == 0) return c;
    const double capped = childCareCappedExpenses(expenses, children);
    // Example: 5,000 of expenses, 2 children, 30,000 earned gives rate 0.27 and a federal credit
    // of 1,350; an Iowa gross of 22,000 gives a 0.55 share, so Iowa is 742.50 and the total
    // 2,092.50.
    c.federal = childCareFederalRate(earnedIncome) * capped;
    c.iowa = childCareIowaShare(iowaGrossIncome) * c.federal;
    c.total = c.iowa + c.federal;
    return c;
}

ChildCareUse childCareUse(double federalCredit, double iowaCredit, double expenses,
                          double federalTaxBeforeCredits, double endingIowaTax,
                          const ChildCareOverrides& overrides) {
    ChildCareUse u;
    u.federalCredit = federalCredit;
    u.iowaCredit = iowaCredit;

    // The federal credit used never exceeds the tax; an override replaces both the credit and the
    // amount used.
    u.federalCreditUsed = std::min(u.federalCredit, federalTaxBeforeCredits);
    if (overrides.federalCredits) u.federalCreditUsed = u.federalCredit = *overrides.federalCredits;

    // With no Iowa tax nothing is used; a negative minimum is turned positive.
    if (endingIowaTax == 0) {
        u.iowaCreditUsed = 0;
    } else {
        u.iowaCreditUsed = std::min(u.iowaCredit, endingIowaTax);
        if (u.iowaCreditUsed < 0) u.iowaCreditUsed = -u.iowaCreditUsed;
    }
    if (overrides.stateCredits) u.iowaCreditUsed = u.iowaCredit = *overrides.stateCredits;

    // Example: an Iowa credit of 742.50 against a tax of 500 uses 500 and leaves 242.50
    // refundable; the excess is taken from the credit after any override.
    const double over = u.iowaCredit - endingIowaTax;
    u.refundable = over > 0 ? over : 0;
    if (overrides.stateRefund) u.refundable = *overrides.stateRefund;

    u.netExpense = expenses - u.federalCreditUsed - u.iowaCreditUsed - u.refundable;

    // No expenses zero every result, and then the overrides are applied again below.
    if (expenses == 0) {
        u.netExpense = 0;
        u.federalCreditUsed = 0;
        u.iowaCreditUsed = 0;
        u.refundable = 0;
    }

    // Overrides win even where no expenses are entered.
    if (overrides.federalCredits) u.federalCreditUsed = *overrides.federalCredits;
    if (overrides.stateCredits) u.iowaCreditUsed = *overrides.stateCredits;
    if (overrides.stateRefund) u.refundable = *overrides.stateRefund;
    if (overrides.netExpenses) u.netExpense = *overrides.netExpenses;
    return u;
}

// ---------------------------------------------------------------------------------------------
// Child tax credit
// ---------------------------------------------------------------------------------------------

int qualifyingChildren(int dependentsClaimed, int dependentsSeventeenAndOlder) {
    return std::max(0, dependentsClaimed - dependentsSeventeenAndOlder);
}

std::optional<double> childTaxCreditThreshold(std::string_view filingStatusText) {
    // Needs the exact whole text, unlike filingStatusFromPrefix, which reads only two letters.
    if (filingStatusText == "Single") return kChildTaxCreditThresholdSingle;
    if (filingStatusText == "Head of House") return kChildTaxCreditThresholdHeadOfHouse;
    if (filingStatusText == "Married-Separated") return kChildTaxCreditThresholdMarriedSeparated;
    return std::nullopt;
}

double childTaxCreditReduction(double excess) {
    if (!(excess > 0)) return 0;
    if (!(excess < kChildTaxCreditRoundingLimit)) return 0.05 * excess;
    // Smallest multiple of 1,000 strictly greater than the excess; the corrections guard the
    // division against landing a step off next to a multiple.
    double k = std::floor(excess / kChildTaxCreditReductionStep) + 1;
    while (k > 1 && (k - 1) * kChildTaxCreditReductionStep > excess)
        --k;
    while (k * kChildTaxCreditReductionStep <= excess)
        ++k;
    return k * kChildTaxCreditReductionPerStep;
}

ChildTaxCredit childTaxCredit(const ChildTaxCreditInput& in) {
    ChildTaxCredit r;
    // A negative child count is treated as 0.
    const double credit = kChildTaxCreditPerChild * std::max(0, in.qualifyingChildren);

    double reduction = 0;
    // Single with an agi of 80,000: the excess is 5,000 and the reduction 300; with two children,
    // 2,000 - 300 leaves 1,700.
    if (const auto threshold = childTaxCreditThreshold(in.filingStatus); threshold && in.agi > *threshold)
        reduction = childTaxCreditReduction(in.agi - *threshold);
    if (reduction > 0) r.phaseOutFlag = 1;

    // When the reduction uses up the whole credit every amount stays 0, but phaseOutFlag may
    // already be 1.
    if (!(credit > reduction)) return r;
    const double remaining = credit - reduction;

    // Limited to the federal tax after the child care credit, and never below 0: with a tax of
    // 1,000 and a credit of 200, 800 is used and 900 is left over.
    r.creditUsed = std::max(0.0, std::min(in.federalTax - in.federalChildCareCredit, remaining));

    const double leftOver = remaining - r.creditUsed;
    if (leftOver <= 0) return r;

    // Continuing: 20,000 earned gives 0.15 * 17,000 = 2,550; against a FICA amount of 1,530 the
    // larger is 2,550, which is then capped at the 900 left over.
    const double earnedAmount =
        in.earnedIncome > kAdditionalCreditEarnedFloor
            ? kAdditionalCreditEarnedRate * (in.earnedIncome - kAdditionalCreditEarnedFloor)
            : 0;
    const double ficaAmount = in.halfSelfEmploymentTax + in.ficaAndPension;
    r.additionalCredit = std::min(leftOver, std::max(earnedAmount, ficaAmount));
    return r;
}

// ---------------------------------------------------------------------------------------------
// Cash medical support
// ---------------------------------------------------------------------------------------------

double cashMedicalRate(double children, double netMonthlyIncome) {
    if (netMonthlyIncome < kCashMedicalLowIncome) return 0;
    int row = -1;
    // A count that is not a whole number below 5, such as 2.5, leaves row at -1.
    if (children >= 5)
        row = 4;
    else if (children == 1 || children == 2 || children == 3 || children == 4)
        row = static_cast<int>(children) - 1;
    if (row < 0) return netMonthlyIncome > kCashMedicalLowIncome ? 0.01 : 0;

    static constexpr std::array<double, 5> rates{0.01, 0.02, 0.03, 0.04, 0.05};
    double rate = 0;
    // The rate is the highest band reached, and bands of 0 are skipped. Two children at 1,500:
    // 1,151 gives 0.02 and 1,451 gives 0.03, so the rate is 0.03.
    for (std::size_t i = 0; i < rates.size(); ++i) {
        const double from = kCashMedicalBands2016[row][i];
        if (from > 0 && netMonthlyIncome >= from) rate = rates[i];
    }
    return rate;
}

// ---------------------------------------------------------------------------------------------
// Qualified additional dependents
// ---------------------------------------------------------------------------------------------

double qualifiedDependentsDeductionMonthly(int dependents, double grossMonthly) {
    if (dependents <= 0) return 0;
    // Three dependents at 12,000 a month: 0.14 * 12,000 = 1,680, capped at 1,400.
    const auto& d = kQualifiedDependents2016[std::min(dependents, 5) - 1];
    return std::min(d.rate * grossMonthly, d.monthlyCap);
}

double qualifiedDependentsDeductionYearly(int dependents, double grossMonthly) {
    const double monthly = qualifiedDependentsDeductionMonthly(dependents, grossMonthly);
    // Only a positive monthly amount is multiplied, so a negative one from a negative gross is
    // returned unmultiplied.
    return monthly > 0 ? monthly * 12 : monthly;
}

// ---------------------------------------------------------------------------------------------
// Guideline amount
// ---------------------------------------------------------------------------------------------

namespace {
std::size_t childrenIndex(int children) {
    // Clamps to 1..5 and maps to index 0..4.
    return static_cast<std::size_t>(std::clamp(children, 1, 5) - 1);
}
} // namespace

double lowIncomeLimit(int children) {
    return kLowIncomeLimits2016[childrenIndex(children)];
}

char scheduleColumn(double ncpAdjustedNetMonthlyIncome, int children) {
    // With two children L = 2,151, so 1,150 gives 'A', 2,000 gives 'B' and 2,151 gives 'C'.
    if (ncpAdjustedNetMonthlyIncome < kGuidelineLowIncome) return 'A';
    if (ncpAdjustedNetMonthlyIncome < lowIncomeLimit(children)) return 'B';
    return 'C';
}

double minimumSupport(int children) {
    // Zero and negative counts get the one-child minimum of 30.
    return children > 1 ? kMinimumSupportMoreChildren : kMinimumSupportOneChild;
}

double withMinimumSupport(double amount, int children) {
    const double minimum = minimumSupport(children);
    return amount < minimum ? minimum : amount;
}

double visitationCreditPercent(std::string_view bandText) {
    // The size check comes first, so substr always has three characters to take.
    if (bandText.size() <= 2 || bandText[0] == '0') return 0;
    const std::string_view first = bandText.substr(0, 3);
    if (first == "128") return kVisitationCredit128;
    if (first == "148") return kVisitationCredit148;
    if (first == "167") return kVisitationCredit167;
    return 0;
}

double beyondScheduleAmount(int children) {
    return kBeyondScheduleAmounts2016[childrenIndex(children)];
}

// Compares the raw double, so 2.5 or 0 returns 0.
double ceilingPercentage(double children) {
    if (children >= 5) return kCeilingPercentages2016[4];
    if (children == 1 || children == 2 || children == 3 || children == 4)
        return kCeilingPercentages2016[static_cast<std::size_t>(children) - 1];
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Guideline schedule file
// ---------------------------------------------------------------------------------------------

namespace {
// Any kind other than NoComma is reported as fewer than six fields.
std::string scheduleErrorText(ScheduleLineError::Kind kind, int line) {
    const char* what =
        kind == ScheduleLineError::Kind::NoComma ? "a line without a comma" : "fewer than six fields";
    return "Guideline schedule line " + std::to_string(line) + ": " + what;
}

// Only spaces and tabs count as blank; an empty line is blank.
bool isBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}
} // namespace

ScheduleLineError::ScheduleLineError(Kind kind, int lineNumber)
    : std::runtime_error(scheduleErrorText(kind, lineNumber)), kind_(kind), line_(lineNumber) {}

GuidelineSchedule GuidelineSchedule::parse(std::string_view fileText) {
    GuidelineSchedule schedule;
    int number = 0;
    std::size_t pos = 0;
    while (pos < fileText.size()) {
        // CR LF is consumed as one break, and a lone CR or LF each end a line, so "a\r\r\nb" gives
        // "a", an empty line and "b"; blank lines still advance number.
        const std::size_t end = fileText.find_first_of("\r\n", pos);
        const std::string_view text =
            fileText.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        ++number;
        if (end == std::string_view::npos)
            pos = fileText.size();
        else if (fileText[end] == '\r' && end + 1 < fileText.size() && fileText[end + 1] == '\n')
            pos = end + 2;
        else
            pos = end + 1;

        if (isBlankLine(text)) continue;

        Line line;
        line.number = number;
        // A missing comma is only recorded here and raised by lookup.
        line.hasComma = text.find(',') != std::string_view::npos;
        line.income = leadingNumber(text);
        // Fields 2..5 lie between commas; field 6 is all that follows the fifth comma.
        std::size_t fieldStart = text.find(',');
        line.fieldCount = 1;
        while (fieldStart != std::string_view::npos && line.fieldCount < 6) {
            const std::string_view rest = text.substr(fieldStart + 1);
            line.amounts[static_cast<std::size_t>(line.fieldCount - 1)] = leadingNumber(rest);
            ++line.fieldCount;
            fieldStart = text.find(',', fieldStart + 1);
        }
        schedule.lines_.push_back(line);
    }
    return schedule;
}

ScheduleLookup GuidelineSchedule::lookup(double income, int children) const {
    // Lines are scanned in file order, not sorted; an income of 1,200.75 becomes 1,200 and matches
    // a line whose income is 1,200.
    const double wholeDollars = std::floor(income);
    const std::size_t field = childrenIndex(children); // index into fields 2..6
    for (const Line& line : lines_) {
        // Every line up to and including the match must have a comma; lines after the match are
        // never checked.
        if (!line.hasComma) throw ScheduleLineError(ScheduleLineError::Kind::NoComma, line.number);
        if (line.income >= wholeDollars) {
            if (line.fieldCount < 6)
                throw ScheduleLineError(ScheduleLineError::Kind::TooFewFields, line.number);
            return {true, line.amounts[field]};
        }
    }
    // Past the last line the result is the default, with found false and amount 0.
    return {};
}

} // namespace rules
