#pragma once
// Pieces shared by the sections of the analysis report.

#include <QString>

namespace vb {
class TextBox;
}

namespace analysis {

inline const QString CrLf = QStringLiteral("\r\n");
// The paragraph that puts the noncustodial and the custodial figures under right-aligned stops.
inline const QString RowPrefix = QStringLiteral("\\pard \\tqr\\tx5000\\tqr\\tx7500");

// An override box counts as in force when it holds any text at all, "0.00" and a blank included.
bool inForce(const vb::TextBox* box);

// label, the two columns and the paragraph end, with the row prefix in front when `prefix`.
QString valueRow(const QString& label, const QString& ncp, const QString& cp, bool prefix = true);
QString valueRow(const QString& label, double ncp, double cp, bool prefix = true);

// A division as the report's overview does it: a zero divisor is a run-time failure, not an infinity.
double divide(double dividend, double divisor);

} // namespace analysis
