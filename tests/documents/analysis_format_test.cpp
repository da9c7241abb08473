// The report's number texts: the twelve-character column and the percentage patterns.

#include "documents/analysis/columns.h"

#include <gtest/gtest.h>

namespace {

// The expected texts show each figure rounded to two decimals and padded on the left to twelve
// characters. The case 1.005 expects "1.01", so it is rounded up. The case 123456789012 expects a
// text cut to its first twelve characters, with no decimals left.
TEST(AnalysisColumn, FiguresStandRightAlignedInTwelveCharacters) {
    const struct {
        double figure;
        const char* column;
    } cases[] = {
        {0, "        0.00"},          {1500.5, "     1500.50"},        {1234567.891, "  1234567.89"},
        {-0.5, "       -0.50"},       {-1234.567, "    -1234.57"},       {2825.5, "     2825.50"},
        {1.005, "        1.01"},      {123456789012.0, "123456789012"}, {3333.3333333333, "     3333.33"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(analysis::column(c.figure), QString::fromLatin1(c.column)) << c.figure;
}

// Empty text counts as 0.00. Text that is not a number gets ".00" added and is padded. It is cut
// to twelve characters ("Unknown amount" becomes "Unknown amou"). Braces are escaped after
// padding: "a{b}.00" takes five blanks, then grows to fourteen characters.
TEST(AnalysisColumn, BoxTextsCountAsTheirAmounts) {
    const struct {
        const char* text;
        const char* column;
    } cases[] = {
        {"", "        0.00"},         {"2400", "     2400.00"},    {"1500.5", "     1500.50"},
        {"2400.00", "     2400.00"},  {".5", "        0.50"},    {"abc", "      abc.00"},
        {"Unknown amount", "Unknown amou"}, {"a{b}", "     a\\{b\\}.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(analysis::column(QString::fromLatin1(c.text)), QString::fromLatin1(c.column)) << c.text;
}

// percent scales by 100 and shows the given decimals with a sign. share shows four decimals and
// drops a leading zero. rule is 83 underscores and a paragraph mark.
TEST(AnalysisColumn, PercentagesAndShares) {
    EXPECT_EQ(analysis::percent(0.625, 4), "62.5000%");
    EXPECT_EQ(analysis::percent(1, 4), "100.0000%");
    EXPECT_EQ(analysis::percent(0, 4), "0.0000%");
    EXPECT_EQ(analysis::percent(0.123456, 2), "12.35%");
    EXPECT_EQ(analysis::share(54.41), "54.4100");
    EXPECT_EQ(analysis::share(0.5), ".5000");
    EXPECT_EQ(analysis::share(100), "100.0000");
    EXPECT_EQ(analysis::rule(), QString(83, u'_') + "\\par");
}

} // namespace
