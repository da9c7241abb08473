#pragma once
// Split custody: the two passes over the case (the noncustodial parent paying for the children in the
// custodial parent's care, then the parents reversed) and the offset of the two amounts. Shared by the
// calculation record's `split` and the split custody window.

#include <QString>

class Forms;
namespace vb {
class ComboBox;
class TextBox;
} // namespace vb

namespace splitcustody {

// The offset of the two pass amounts and who owes it.
struct Offset {
    double amount = 0;  // |first - second|
    QString owe;        // "NC", "C", or empty when the amounts are equal
    QString amountText; // the offset formatted "$##,##0.00"
    QString owedBy;     // "Owed by " and the owing parent's name; empty when nobody owes
};
Offset offset(double first, double second, const QString& ncpName, const QString& cpName);

// What the recalculation left after each pass: the monthly guideline amount and the paying parent's monthly
// cash medical support.
struct Passes {
    double first = 0, firstMedical = 0;
    double second = 0, secondMedical = 0;
};

// Runs both passes: the number of support children becomes `Form1.splitx`, the case is recalculated `runs`
// times; "Reverse" is pressed, the number becomes `Form1.splity`, `runs` recalculations; "Reverse" again,
// the saved numbers back and `runs` recalculations. The texts of the support children and of both parents'
// tax dependents are saved into `saved13`, `saved4`, `saved5` first. Whatever fails on the way, the case is
// left unreversed with its own numbers before the failure is passed on.
Passes run(Forms& forms, int runs, QString& saved13, QString& saved4, QString& saved5);

} // namespace splitcustody
