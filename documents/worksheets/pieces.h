#pragma once
// Pieces the two worksheets share: the amount pictures, typed texts made RTF-safe, and the line end.

#include "documents/road.h"
#include "platform/runtime.h"

#include <QString>

namespace worksheets {

inline const QString CrLf = QStringLiteral("\r\n");

inline QString money(double value) {
    return vb::format(value, QStringLiteral("$##,##0.00"));
}
inline QString money(const vb::Var& value) {
    return vb::format(value, QStringLiteral("$##,##0.00"));
}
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
// Anything a user typed or chose, as it may stand in RTF.
inline QString typed(const QString& text) {
    return road::rtfText(text);
}

} // namespace worksheets
