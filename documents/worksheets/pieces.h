#pragma once
// Pieces the two worksheets share: the amount pictures and the line end.

#include "documents/road.h"
#include "platform/runtime.h"

#include <QString>

namespace worksheets {

inline const QString CrLf = QStringLiteral("\r\n");

using vb::money;
// A deduction: the amount in angle brackets.
inline QString bracketed(double value) {
    return QStringLiteral("<") + vb::format(value, QStringLiteral("##,##0.00")) + QStringLiteral(">");
}
inline QString plainAmount(double value) {
    return vb::format(value, QStringLiteral("##,##0.00"));
}
// A share in percent (0 to 100) with four decimals; `sign` adds the percent sign.
inline QString percent(double value, bool sign) {
    return vb::format(value, QStringLiteral("##,##0.0000")) + (sign ? QStringLiteral("%") : QString());
}

} // namespace worksheets
