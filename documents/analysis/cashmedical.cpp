// The cash medical sections of the analysis report: the overview of the reasonable cost for each parent, and
// the noncustodial parent's cash medical support as the number of children entitled to support goes down.

#include "documents/analysis/text.h"
#include "documents/analysis/whatif.h"
#include "documents/form5.h"
#include "documents/road.h"
#include "adjustments/form11.h"
#include "adjustments/form7.h"
#include "main/form1.h"
#include "tools/form16.h"

#include <array>
#include <cmath>

using namespace analysis;

namespace {

using vb::money;

// The medical support table as the overview applies it: the net monthly income from which 2%, 3%, 4% and
// 5% apply, for 1, 2, 3, 4 and 5 or more children.
constexpr std::array<std::array<double, 4>, 5> RateFrom{{
    {1151, 1251, 1401, 1551},
    {1151, 1451, 1751, 2001},
    {1201, 1551, 1901, 2251},
    {1251, 1651, 2051, 2401},
    {1301, 1751, 2151, 2551},
}};

// Looks up the rate for a net monthly income. The row is the number of children, and five or more
// share the last row. Each threshold the income reaches raises the rate, so the last one reached
// wins. For 1,500 with two children, 1,151 gives 2%, 1,451 gives 3% and 1,751 is not reached, so
// the result is 0.03. A count of 0 or a fraction finds no row and leaves 1%, or 0 at an income of
// 1,151 or less.
double medicalRate(double income, double children) {
    double rate = 0.01;
    if (income <= 1151) rate = 0;
    int row = -1;
    if (children == 1 || children == 2 || children == 3 || children == 4) row = int(children) - 1;
    if (children >= 5) row = 4;
    if (row >= 0) {
        for (int c = 0; c < 4; ++c)
            if (income >= RateFrom[size_t(row)][size_t(c)]) rate = (2 + c) / 100.0;
    }
    return rate;
}

// The low-income notes of the cash medical table: near the threshold from the first bound to below the
// second, low below the third; the row for five serves every larger number.
struct Notch {
    // The three bounds are net monthly incomes: nearFrom is inclusive, while nearBelow and
    // lowBelow are exclusive.
    double nearFrom, nearBelow, lowBelow;
    const char* children;
};
constexpr std::array<Notch, 5> Notches{{
    {1694, 1855, 1801, "one child"},
    {2024, 2216, 2151, "two children"},
    {2212, 2422, 2351, "three children"},
    {2259, 2473, 2401, "four children"},
    {2494, 2731, 2651, "five or more children"},
}};

// Picks the row for a count, truncating a fraction and capping at five: 2.5 gives the two-children
// row and 7 the last one; a count below one has no row.
const Notch* notchFor(double children) {
    if (children < 1) return nullptr;
    return &Notches[size_t(std::min(children, 5.0)) - 1];
}

} // namespace

// Writes the overview into f5.a and f5.tfhh, one block per parent. When the custodial block shows
// figures, any manual overrides typed on Form11 follow it.
void Form5Analysis::analysiscashmedical_july() {
    Form5& f5 = self();
    // A failure leaves the section empty rather than the text of an earlier report.
    f5.tfhh.clear();
    try {
        Form1& f1 = f5.forms.Form1();
        Form11& f11 = f5.forms.Form11();
        const double children = vb::val(f1.Combo13->Text());
        QString a;
        a += QStringLiteral("\\pard \\tx500 \\tx4200\\par") + QString(83, u'_') + QStringLiteral("\\par") + CrLf;
        a += QStringLiteral("\\plain\\fs18\\f0\\b OVERVIEW OF CASH MEDICAL SUPPORT CALCULATION \\b0\\par\\par") + CrLf +
             CrLf;
        // The notice appears when either parent's insurance box holds more than zero.
        if (vb::val(f1.Text13->Text()) > 0 || vb::val(f1.Text21->Text()) > 0)
            a += QStringLiteral("*** OVERRIDE ***") + CrLf +
                 QStringLiteral("You have entered Cost of Child's Health Insurance.  This removes cash medical support "
                                "obligation.") +
                 CrLf + CrLf;
        // Writes one parent's figures and tells whether it did; at a net income of 850 or less it
        // writes only the $0 note. Otherwise the cost is the rate times the monthly gross, so 3%
        // of a yearly gross of 60,000 is 150 a month and 1,800 a year. The insurance box is
        // weighed against that yearly figure.
        const auto block = [&](bool ncp, double income, double grossYearly, const vb::TextBox* insuranceBox) {
            if (income <= 850) {
                a += QStringLiteral("\\plain\\fs18\\f0\\tab Net income below $1,151 - reasonable cost is $0. \\par") +
                     CrLf + CrLf;
                return false;
            }
            const double rate = medicalRate(income, children);
            const double cost = rate * grossYearly / 12;
            const double insurance = vb::val(insuranceBox->Text());
            const auto line = [&a](const QString& label, const QString& value) {
                a += QStringLiteral("\\plain\\fs18\\f0\\tab ") + label + value + QStringLiteral("\\par") + CrLf;
            };
            line(ncp ? QStringLiteral("Net income:\\tab ") : QStringLiteral("Net Income:\\tab "), money(income));
            line(QStringLiteral("Percentage Rate:\\tab "), vb::format(100 * rate, QStringLiteral("#0")) + u'%');
            line(ncp ? QStringLiteral("Gross Income:\\tab ") : QStringLiteral("Gross income:\\tab "),
                 money(grossYearly / 12));
            line(QStringLiteral("Percent x Monthly Gross Income:\\tab "), money(cost));
            // Said only of a parent who entered a cost: a cost of 0 at a rate of 0% overrides nothing.
            if (insurance > 0 && insurance >= 12 * cost)
                a += QStringLiteral("\\plain\\fs18\\f0\\tab Health insurance entered overrides cash medical support. \\par") +
                     CrLf;
            // The test is strictly above the yearly cost: an insurance exactly equal to it gets
            // the override note but not this one.
            if (insurance > 12 * cost)
                a += (ncp ? QStringLiteral("\\plain\\fs18\\f0\\tab ** Health insurance is beyond reasonable cost **\\par")
                          : QStringLiteral("\\plain\\fs18\\f0\\tab ** Health insurance is beyond reasonable cost ** \\par")) +
                     CrLf;
            line(QStringLiteral("Monthly reasonable cost (cash medical support):\\tab "), money(cost));
            line(QStringLiteral("Yearly reasonable cost (cash medical support):\\tab "), money(12 * cost));
            return true;
        };
        a += QStringLiteral("\\plain\\fs18\\f0    NONCUSTODIAL PARENT \\par\\par") + CrLf + CrLf;
        // The noncustodial block's result is not used; only the custodial one decides whether
        // override lines follow.
        block(true, f5.pnmi1, f5.grossincomeyr1, f1.Text13);
        a += CrLf + CrLf + QStringLiteral("\\par \\plain\\fs18\\f0    CUSTODIAL PARENT \\par\\par") + CrLf + CrLf;
        if (block(false, f5.pnmi2, f5.grossincomeyr2, f1.Text21)) {
            a += QStringLiteral("\\par ") + CrLf;
            const auto overridden = [&a](const char* who, const vb::TextBox* box) {
                // An empty box adds nothing; any other text is run through money and escaped for
                // RTF.
                if (box->Text().isEmpty()) return;
                a += QStringLiteral("\\plain\\fs18\\f0\\cf2\\f1\\tab ") + QLatin1String(who) +
                     QStringLiteral(" cash medical manually overridden: \\tab ") +
                     road::rtfText(vb::money(vb::Var(box->Text()))) +
                     QStringLiteral(" \\cf0\\par ") + CrLf;
            };
            overridden("Noncustodial", f11.Text9);
            overridden("Custodial", f11.Text10);
            a += QStringLiteral(" \\par ") + CrLf;
        }
        f5.a = a;
        f5.tfhh = a;
    } catch (const vb::Error&) {
        // The section ends without a message; the report goes on without it.
    }
}

// Returns one count's cash medical lines, or nothing when Combo13 reads as zero or less. The
// shared form adds the custodial figure and the difference, so 120 and 80 give an offset of 40.
// Both low-income notes can follow from the same test: for one child, 1,750 lies in the near band
// from 1,694 to below 1,855 and also below 1,801, so both lines appear.
QString Form5Analysis::cashMedicalBlock(bool shared, bool current, double lowIncomeTest) {
    Form5& f5 = self();
    const QString text = f5.forms.Form1().Combo13->Text();
    const double n = vb::val(text);
    if (n <= 0) return {};
    QString out = QStringLiteral("\\tab Cash medical support for ") + road::rtfText(text) +
                  (n == 1 ? QStringLiteral(" child \\tab ") : QStringLiteral(" children \\tab ")) + money(f5.cmms1);
    if (shared)
        out += QStringLiteral(" / ") + money(f5.cmms2) + QStringLiteral("      Offset: ") +
               money(std::fabs(f5.cmms1 - f5.cmms2)) + QStringLiteral(" \\par");
    else
        out += (current && n > 1) ? QStringLiteral(" \\par ") : QStringLiteral(" \\par");
    out += CrLf;
    if (const Notch* notch = notchFor(n)) {
        const QString who = QLatin1String(notch->children);
        if (lowIncomeTest >= notch->nearFrom && lowIncomeTest < notch->nearBelow)
            out += QStringLiteral(" \\tab\\tab\\cf2\\f1 - NCP near low income for ") + who +
                   QStringLiteral(" \\cf0\\f0\\par") + CrLf;
        if (lowIncomeTest < notch->lowBelow)
            out += QStringLiteral(" \\tab\\tab\\cf2\\f1 - NCP low income (shaded area of Medical Support Table) for ") +
                   who + QStringLiteral(" \\cf0\\f0\\par") + CrLf;
    }
    if (shared) out += QStringLiteral("\\par");
    return out;
}

void Form5Analysis::cashmedaskidschangeanalysisnotshared_july() {
    cashMedicalAsChildrenChange(false);
}

void Form5Analysis::cashmedaskidschangeanalysisshared_july() {
    cashMedicalAsChildrenChange(true);
}

// Clears f5.cashmedaskidschange and fills it only when Check3 matches the mode: 1 for shared, 0
// otherwise.
void Form5Analysis::cashMedicalAsChildrenChange(bool shared) {
    Form5& f5 = self();
    f5.cashmedaskidschange.clear();
    const int switchValue = f5.Check3->Value();
    if (shared ? switchValue != 1 : switchValue != 0) return;

    QString text = QStringLiteral(" \\par\\par\\par\\b Analyzing Cash Medical Support and NCP Income as number of "
                                  "children entitled to support changes \\b0\\par\\par") +
                   CrLf + QStringLiteral("\\pard \\tx200 \\tql \\tx1200 \\tql \\tx3300 ");
    // The current number's low-income test reads the net income to the cent, as the computation above shows it.
    text += cashMedicalBlock(shared, true, shared ? f5.nmi1 : vb::roundCents(f5.nmi1));

    // The callback's step number is not used. Each block reads the child count from Combo13 and
    // the incomes from f5 as they stand when it runs. In shared mode both shared computations run
    // first, so the block reads figures for that step.
    stepDown(
        f5, [this] { probe(53426); },
        [&](int) {
            if (shared) {
                f5.calcshared_july();
                f5.calcsharedaskidschange_july();
            }
            text += cashMedicalBlock(shared, false, f5.nmi1);
        });
    f5.cashmedaskidschange = text;
}

// Fills f5.notch with low-income notes for the row of the present child count, testing nmi1. It
// leaves f5.notch empty when no note applies or the count is below one.
void Form5Analysis::notcheffect_july() {
    Form5& f5 = self();
    f5.notch.clear();
    const double children = vb::val(f5.forms.Form1().Combo13->Text());
    QString text;
    if (const Notch* notch = notchFor(children)) {
        const QString who = QLatin1String(notch->children);
        // Every pass reads the same inputs, so each repeats the same notes.
        for (int m = int(std::min(children, 5.0)); m >= 1; --m) {
            if (f5.nmi1 >= notch->nearFrom && f5.nmi1 < notch->nearBelow)
                text += QStringLiteral("     NCP near low income for ") + who + QStringLiteral(" \\par") + CrLf;
            if (f5.nmi1 < notch->lowBelow)
                text += QStringLiteral("     NCP low income for ") + who + QStringLiteral(" \\par") + CrLf;
        }
    }
    // The heading is added only above notes, so a case with none leaves f5.notch empty.
    if (!text.isEmpty()) text = QStringLiteral("\\par Checking for low income as number of children change: \\par\\par") + CrLf + text;
    f5.notch = text;
}
