/*
 * Tests the runtime's number helpers: reading the leading number of a text, rounding to cents or
 * to a number of places, formatting by a # pattern, writing numbers for boxes and files, and the
 * error type. Most tests are tables of inputs and expected results checked in a loop. One test
 * switches the C library's numeric locale to one with a decimal comma, checks that the same
 * figures come out, then sets the old locale back.
 */
#include "platform/runtime.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

TEST(Runtime, LeadingNumberOfAText) {
    // val skips leading spaces and takes a sign that touches the digits, then stops at the first
    // character that cannot continue the number. So "1,200.00" gives 1, "1.2.3" gives 1.2 and "12
    // 34" gives 12. A sign parted from its digits, as in " - 4", or a leading "$" gives 0.
    const std::pair<const char*, double> cases[] = {
        {"", 0},           {"abc", 0},    {"  12.5", 12.5}, {"1,200.00", 1},
        {"-3.25x", -3.25}, {"+7", 7},     {"1.2.3", 1.2},   {".5", 0.5},
        {" - 4", 0},       {"12 34", 12}, {"0.00", 0},      {"9999999.99", 9999999.99},
        {"$50", 0},        {"3%", 3},
    };
    for (auto [text, value] : cases)
        EXPECT_DOUBLE_EQ(vb::val(QString::fromLatin1(text)), value) << text;
}

TEST(Runtime, RoundingToCentsTakesHalvesAwayFromZero) {
    // Halves go away from zero at the cent even where the double lies just below the half: 1.005
    // gives 1.01 and -2.675 gives -2.68. Only the cent is rounded, so 927.5015 gives 927.50 and
    // -0.004 gives 0.
    const std::pair<double, double> cases[] = {
        {1.005, 1.01},       {2.675, 2.68},       {-2.675, -2.68}, {927.5015, 927.50},          {0.125, 0.13},
        {1150.994, 1150.99}, {1150.995, 1151.00}, {-0.004, 0},     {12345678.905, 12345678.91}, {0, 0},
    };
    for (auto [value, rounded] : cases)
        EXPECT_DOUBLE_EQ(vb::roundCents(value), rounded) << value;
    // roundTo takes the number of places: with 0 it rounds 5142.909832 up to 5143, and with 4 it
    // turns 60.00004999 into 60.0.
    EXPECT_DOUBLE_EQ(vb::roundTo(5142.909832, 0), 5143);
    EXPECT_DOUBLE_EQ(vb::roundTo(60.00004999, 4), 60.0);
}

TEST(Runtime, FormatPatterns) {
    struct Case {
        double value;
        const char* pattern;
        const char* text;
    };
    // Leading # signs add no padding, each 0 forces a digit, and the comma groups thousands. A
    // minus sign goes before the "$". A value that rounds to zero prints without a sign.
    const Case cases[] = {
        {10, "###0.00", "10.00"},
        {1234567.891, "###0.00", "1234567.89"},
        {0, "###0.00", "0.00"},
        {0.5, "#0.00", "0.50"},
        {987.5, "$##,##0.00", "$987.50"},
        {-50, "$##,##0.00", "-$50.00"},
        {1234567.5, "$##,##0.00", "$1,234,567.50"},
        {0, "$##,##0.00", "$0.00"},
        {3117, "$##,##0", "$3,117"},
        {60, "#0.0000", "60.0000"},
        {5, "#0", "5"},
        {2.675, "##0.00", "2.68"},
        {-0.001, "#0.00", "0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vb::format(c.value, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.text))
            << c.value << " " << c.pattern;
    // A Var holding text comes back as it is, while a Var holding a number is formatted.
    EXPECT_EQ(vb::format(vb::Var("N/A"), "$##,##0"), "N/A");
    EXPECT_EQ(vb::format(vb::Var(2598.0), "$##,##0"), "$2,598");
}

TEST(Runtime, NumberTextForBoxesAndFiles) {
    // plainNumber writes no trailing zeros and at most 15 significant digits, as 3333.33333333333
    // shows.
    EXPECT_EQ(vb::plainNumber(500.5), "500.5");
    EXPECT_EQ(vb::plainNumber(4000), "4000");
    EXPECT_EQ(vb::plainNumber(50000.0 * 0.2 / 3), "3333.33333333333");
    EXPECT_EQ(vb::plainNumber(-2), "-2");
    EXPECT_EQ(vb::plainNumber(0), "0");
    // printNumber puts a space before a non-negative number, where a minus would stand, and a
    // space after every number. It also drops the zero before the point, so 0.05 gives " .05 ".
    EXPECT_EQ(vb::printNumber(3), " 3 ");
    EXPECT_EQ(vb::printNumber(-2), "-2 ");
    EXPECT_EQ(vb::printNumber(0.05), " .05 ");
    EXPECT_EQ(vb::printNumber(0), " 0 ");
}

// The toolkit takes the number locale from the user's environment; a decimal comma there must not change a
// single figure.
TEST(Runtime, NumbersReadTheSameUnderADecimalCommaLocale) {
    // Saves the current numeric locale so it can be set back at the end.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const char* found = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            found = name;
            break;
        }
    // A machine with no such locale built still has the C library's locale sources: one is compiled into a
    // folder of the test's own, which the C library reads in place of the system's.
    QTemporaryDir locales;
    if (!found) {
        ASSERT_TRUE(locales.isValid());
        const QString target = locales.filePath("de_DE.UTF-8");
        QProcess localedef;
        // Builds de_DE with UTF-8 into the temporary folder. LOCPATH points the C library there
        // only for the setlocale call, which loads the locale at once.
        localedef.start("localedef", {"-i", "de_DE", "-f", "UTF-8", target});
        ASSERT_TRUE(localedef.waitForFinished(60000))
            << "localedef did not run: " << localedef.errorString().toStdString();
        qputenv("LOCPATH", QFile::encodeName(locales.path()));
        if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) found = "de_DE.UTF-8";
        qunsetenv("LOCPATH");
    }
    ASSERT_TRUE(found) << "no locale with a decimal comma could be set";
    // Confirms that the locale really uses a decimal comma before the checks below rely on it.
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    EXPECT_DOUBLE_EQ(vb::val("8183.75"), 8183.75);
    EXPECT_DOUBLE_EQ(vb::val("-3.25x"), -3.25);
    EXPECT_DOUBLE_EQ(vb::roundCents(927.5015), 927.50);
    EXPECT_DOUBLE_EQ(vb::roundCents(1.005), 1.01);
    EXPECT_DOUBLE_EQ(vb::roundCents(3703.160833), 3703.16);
    EXPECT_DOUBLE_EQ(vb::roundTo(5142.909832, 0), 5143);
    EXPECT_EQ(vb::format(8183.75, "$##,##0.00"), "$8,183.75");
    EXPECT_EQ(vb::plainNumber(50000.0 * 0.2 / 3), "3333.33333333333");
    std::setlocale(LC_NUMERIC, before.c_str());
}

TEST(Runtime, HugeAndTinyNumberTexts) {
    // Four hundred nines lie past the range of a double and read as infinity with their sign. A 1
    // four hundred places after the point reads as 0.
    EXPECT_EQ(vb::val(QString(400, u'9')), std::numeric_limits<double>::infinity());
    EXPECT_EQ(vb::val("-" + QString(400, u'9')), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(vb::val("." + QString(400, u'0') + "1"), 0);
}

TEST(Runtime, ErrorsCarryTheirNumberAndStep) {
    try {
        // The error keeps its number, 53 for ErrFileNotFound, and the step it was thrown at.
        throw vb::Error(vb::ErrFileNotFound, 86);
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), 53);
        EXPECT_EQ(e.step(), 86);
    }
}

} // namespace
