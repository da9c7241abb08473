// Child and dependent care credits: each parent's federal and Iowa credits, what the taxes let them use, the
// refundable part of the Iowa credit and the net child care expense.

#include "documents/form5.h"
#include "engine/calcinputs.h"
#include "adjustments/form11.h"
#include "adjustments/form7.h"
#include "main/form1.h"
#include "platform/dialogs.h"

using calcio::amount;

namespace {

using vb::CrLf;

// Expenses listed with no children in child care count one child, and the list says so from now on.
int childrenInCare(vb::ComboBox* list, double expenses, const QString& parent) {
    int children = calcio::count(list);
    if (rules::childCareNeedsOneChild(children, expenses)) {
        list->setText(QStringLiteral("1"));
        vb::MsgBox(
            parent + CrLf + CrLf +
            QStringLiteral("The number of children in childcare cannot be zero if you list child care "
                           "expenses.  This has been changed to one child.  Please check to make sure the "
                           "actual number of children in childcare in the OTHER DEDUCTIONS category is "
                           "accurate."));
        children = 1;
    }
    return children;
}

// One parent's credits: the expenses of the box (kept in `expenses`), the children in care and the incomes.
rules::ChildCareCredits parentCredits(const vb::TextBox* expensesBox, vb::ComboBox* children,
                                      const QString& alert, double earnedIncome, double iowaGross,
                                      double& expenses) {
    expenses = amount(expensesBox);
    const int count = childrenInCare(children, expenses, alert);
    return rules::childCareCredits(expenses, count, earnedIncome, iowaGross);
}

rules::ChildCareOverrides overrides(const vb::TextBox* federal, const vb::TextBox* state,
                                    const vb::TextBox* refund, const vb::TextBox* net) {
    return {calcio::overrideOf(federal), calcio::overrideOf(state), calcio::overrideOf(refund),
            calcio::overrideOf(net)};
}

} // namespace

void Form5Calc::childcare1() {
    const Form1& f1 = forms.Form1();
    const rules::ChildCareCredits c =
        parentCredits(f1.Text18, f1.Combo15, QStringLiteral("Alert - Non-Custodial Parent"),
                      amount(f1.Text3) + amount(f1.Text5), syr1, cce1);
    fcc1 = c.federal;
    scc1 = c.iowa;
    sfcctc1 = c.total;
}

void Form5Calc::childcare2() {
    const Form1& f1 = forms.Form1();
    const rules::ChildCareCredits c =
        parentCredits(f1.Text26, f1.Combo17, QStringLiteral("Alert - Custodial Parent"),
                      amount(f1.Text4) + amount(f1.Text6), syr2, cce2);
    fcc2 = c.federal;
    scc2 = c.iowa;
    sfcctc2 = c.total;
}

void Form5Calc::childcarecalculation() {
    childcare1();
    childcare2();
    Form11& f11 = forms.Form11();
    const rules::ChildCareUse ncp = rules::childCareUse(
        fcc1, scc1, cce1, bftl1, estl1, overrides(f11.Text1, f11.Text2, f11.Text3, f11.Text4));
    temp1f = ncp.federalCreditUsed;
    temp1s = ncp.iowaCreditUsed;
    temp1c = ncp.refundable;
    ncce1 = ncp.netExpense;
    fcc1 = ncp.federalCredit;
    scc1 = ncp.iowaCredit;
    const rules::ChildCareUse cp = rules::childCareUse(fcc2, scc2, cce2, bftl2, estl2,
                                                       overrides(f11.Text5, f11.Text6, f11.Text7, f11.Text8));
    temp2f = cp.federalCreditUsed;
    temp2s = cp.iowaCreditUsed;
    temp2c = cp.refundable;
    ncce2 = cp.netExpense;
    fcc2 = cp.federalCredit;
    scc2 = cp.iowaCredit;

    Form7& f7 = forms.Form7();
    if (!calcio::ticked(f7.Check1)) {
        f7.Text4->setText(vb::format(temp1s, QStringLiteral("##0.00")));
        f7.Text8->setText(vb::format(temp2s, QStringLiteral("##0.00")));
    }
}
