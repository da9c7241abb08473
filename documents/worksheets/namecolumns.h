#pragma once
// A parent's name in its column of a worksheet, so that two names side by side never run into each other.

#include <QString>
#include <QStringList>

namespace worksheets {

// The lines a name takes in a column `widthTwips` wide, set in the worksheets' Times New Roman at
// `halfPoints` (the RTF font size): the name as typed when it fits; otherwise its words, as many to a line
// as fit, and a word wider than the column cut where it reaches the column's edge, its rest on the next line.
// Plain text: the caller makes each line RTF.
QStringList columnLines(const QString& name, int halfPoints, int widthTwips);

} // namespace worksheets
