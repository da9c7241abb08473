// The health-insurance reasonable-cost statement: how each parent's reasonable cost of health insurance
// (cash medical support) comes about, shown in the medical support information window.

#include "documents/form5.h"
#include "adjustments/form11.h"
#include "engine/rules/taxrules.h"
#include "main/form1.h"
#include "tools/form14.h"

namespace {

using vb::CrLf;

// One parent's figures and wording; the two parents' captions differ only in capitalization.
struct ParentBlock {
    double netMonthly;
    double grossYearly;
    double premium;  // yearly cost of the children's health insurance entered for this parent
    bool overridden; // a cash medical override is entered for this parent
    QString netCaption, grossCaption, overrideLine;
};

// Below the low-income bar only the fixed line comes back. Otherwise the reasonable cost is the
// rate times monthly gross. A rate of 0.05 and 60000 a year show 5%, 250 a month and 3000 a year.
// A premium of 3000 then overrides, and only a premium above 3000 is also called beyond reasonable
// cost.
QString parentBlock(const ParentBlock& p, double children) {
    if (p.netMonthly < rules::kCashMedicalLowIncome)
        return QStringLiteral("     Net income below $1151 - reasonable cost is $0.") + CrLf + CrLf;
    const double rate = rules::cashMedicalRate(children, p.netMonthly);
    const double reasonable = rate * (p.grossYearly / 12);
    QString text;
    text += p.netCaption + vb::money(p.netMonthly) + CrLf;
    text += QStringLiteral("     Percentage Rate: ") + vb::format(100 * rate, QStringLiteral("#0")) +
            QStringLiteral("%") + CrLf;
    text += p.grossCaption + vb::money(p.grossYearly / 12) + CrLf;
    text += QStringLiteral("     Percent x Monthly Gross Income: ") + vb::money(reasonable) + CrLf;
    // Said only of a parent who entered a cost, as in the analysis: a cost of 0 at a rate of 0% overrides
    // nothing.
    if (p.premium > 0 && p.premium >= 12 * reasonable)
        text += QStringLiteral("     Health insurance entered overrides cash medical support.") + CrLf;
    if (p.premium > 12 * reasonable)
        text += QStringLiteral("     ** Health insurance is beyond reasonable cost **") + CrLf;
    text += QStringLiteral("     Monthly reasonable cost (cash medical support) is ") + vb::money(reasonable) +
            CrLf;
    text += QStringLiteral("     Yearly reasonable cost (cash medical support) is ") +
            vb::money(12 * reasonable) + CrLf;
    // The override line follows the figures, and a parent under the low-income bar never gets it.
    if (p.overridden) text += p.overrideLine + CrLf;
    return text;
}

} // namespace

// Builds the statement from the boxes' current texts and from the net and gross figures the last
// recalculation left in Form5. It shows the statement in Form14 at this window's position, with a
// fixed size. Any vb::Error stops the statement without a message.
void Form1::cashmedinfo() {
    try {
        Form5& f5 = forms.Form5();
        Form11& f11 = forms.Form11();
        // The count is read as a plain number and passed to the rate unrounded.
        const double children = vb::val(Combo13->Text());
        const double premium1 = vb::val(Text13->Text());
        const double premium2 = vb::val(Text21->Text());

        QString text = QStringLiteral("Guidelines Health Insurance Reasonable Cost Calculator") + CrLf + CrLf;
        // The override heading appears when either parent entered a cost; each block below still
        // states that parent's own figures.
        if (premium1 > 0 || premium2 > 0)
            text += QStringLiteral("*** OVERRIDE ***") + CrLf +
                    QStringLiteral("You have entered Cost of Child's Health Insurance.  This removes cash "
                                   "medical support obligation.") +
                    CrLf + CrLf;
        text += QStringLiteral("NONCUSTODIAL PARENT") + CrLf + CrLf;
        // A non-empty cash medical override box in Form11 (Text9 here, Text10 below) adds the
        // program-override line.
        text += parentBlock({f5.pnmi1, f5.grossincomeyr1, premium1, !f11.Text9->Text().isEmpty(),
                             QStringLiteral("     Monthly Net income: "),
                             QStringLiteral("     Monthly Gross Income: "),
                             QStringLiteral("     Program override - Noncustodial cash medical is $0.00")},
                            children);
        text += CrLf + CrLf + QStringLiteral("CUSTODIAL PARENT") + CrLf + CrLf;
        text += parentBlock({f5.pnmi2, f5.grossincomeyr2, premium2, !f11.Text10->Text().isEmpty(),
                             QStringLiteral("     Monthly Net Income: "),
                             QStringLiteral("     Monthly Gross income: "),
                             QStringLiteral("     Program override - Custodial cash medical is $0.00")},
                            children);

        Form14& f14 = forms.Form14();
        f14.setTop(Top());
        f14.setLeft(Left());
        f14.setWidth(11550);
        f14.setHeight(8100);
        // The text is kept in a as well as shown in the label.
        f14.a = text;
        f14.Label1->setCaption(text);
        f14.Show();
    } catch (const vb::Error&) {
    }
}
