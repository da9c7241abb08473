/*
 * Helpers shared by the report's sections: the override test, two-column value rows, and a
 * division that raises the runtime's error instead of yielding an infinity.
 */
#include "documents/analysis/text.h"

#include "documents/analysis/columns.h"
#include "platform/forms.h"
#include "platform/runtime.h"

namespace analysis {

bool inForce(const vb::TextBox* box) {
    return !box->Text().isEmpty();
}

QString valueRow(const QString& label, const QString& ncp, const QString& cp, bool prefix) {
    return (prefix ? RowPrefix : QString()) + label + ncp + QStringLiteral("\\tab ") + cp + QStringLiteral("\\par") +
           CrLf;
}

QString valueRow(const QString& label, double ncp, double cp, bool prefix) {
    return valueRow(label, column(ncp), column(cp), prefix);
}

double divide(double dividend, double divisor) {
    // 0/0 raises the overflow error, and any other zero divisor raises the division-by-zero error.
    if (divisor == 0) throw vb::Error(dividend == 0 ? vb::ErrOverflow : vb::ErrDivisionByZero);
    return dividend / divisor;
}

} // namespace analysis
