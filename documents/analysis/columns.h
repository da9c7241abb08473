#pragma once
// The number texts of the analysis report: its twelve-character columns and the few patterns the runtime's
// own formatting does not cover (percentages, a share without its leading zero).

#include <QString>

namespace analysis {

// One figure as the text of its column: two decimals, no thousands separator, right-aligned in twelve
// characters (a longer text is cut to its first twelve).
QString column(double figure);
// A box's text in its column: an amount ("1500.5", "", ".5") as above; a text that holds no amount keeps its
// characters (cut or padded to twelve) and is made safe for RTF, as everything typed is.
QString column(const QString& text);

// The runtime's "%" patterns: the ratio times 100 with the given decimals and a percent sign
// ("#0.00%" is percent(x, 2), "#0.0000%" is percent(x, 4)).
QString percent(double ratio, int decimals);
// "##.###0": four decimals, no digit before the point when the whole part is 0 (".5000", "62.5000").
QString share(double value);

// The section rule that closes a section: 83 underscores and a paragraph mark.
QString rule();

} // namespace analysis
