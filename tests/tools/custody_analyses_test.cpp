// The custody analyses: the step-down table, the split custody computations, claiming the children every
// other year, the income series and the tax effects. Each one must leave the case exactly as it was, also
// when a pass fails on the way.

#include "tests/documents/analysis_support.h"
#include "tests/documents/snapshot.h"
#include "tests/support/recordingbrowser.h"

#include "documents/analysis/whatif.h"
#include "tools/form15.h"
#include "tools/form16.h"
#include "tools/form19.h"
#include "tools/form23.h"
#include "tools/form27.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cmath>

namespace {

// The analyses break the lines of their captions with CR LF.
const QString CrLf = QStringLiteral("\r\n");

// The figures an analysis writes as its own results, left out of the comparison of the case.
std::map<QString, QString> without(std::map<QString, QString> s, const QStringList& names) {
    for (const QString& n : names)
        s.erase(n);
    return s;
}
// What the split custody computation writes on Form1.
const QStringList SplitResults = {"Form1.split",  "Form1.splitx", "Form1.splity",   "Form1.sp4",
                                  "Form1.sp5",    "Form1.sp6",    "Form1.splitowe", "Form1.splitowe1"};
// What the alternate years window writes as its results.
const QStringList YearResults = {"Form15.year1",   "Form15.year2",   "Form15.pryear1", "Form15.pryear2",
                                 "Form5.everyotheryearyear1msa", "Form5.everyotheryearyear2msa"};

class CustodyAnalyses : public AnalysisTest {
  protected:
    // The monthly amount of the case with these inputs changed, the case put back afterwards.
    double amountWith(const std::vector<std::pair<vb::ComboBox*, QString>>& combos,
                      const std::vector<std::pair<vb::TextBox*, QString>>& boxes = {}, int shared = -1) {
        // Each control is kept before it is changed, so the guard holds the earlier value it
        // restores.
        analysis::InputGuard guard(f5());
        for (auto& [c, t] : combos) {
            guard.keep(c);
            put(c, t);
        }
        for (auto& [b, t] : boxes) {
            guard.keep(b);
            put(b, t);
        }
        // Both shared care boxes are kept even when `shared` is -1, which leaves shared care as it
        // is; 0 turns it off and 1 turns it on.
        guard.keep(f1().Check17);
        guard.keep(f5().Check3);
        if (shared >= 0) sharedCare(shared == 1);
        f5().recalculate();
        // Read while the guard is still in scope, so the amount is that of the changed case.
        return f5().msa;
    }
    QStringList column(vb::ListBox* list) {
        QStringList items;
        for (int i = 0; i < list->ListCount(); ++i)
            items << list->List(i);
        return items;
    }
    // Records what the program asks to open, such as the results file of the income series.
    RecordingBrowser editor; // stands in for the user's text editor
};

// ---- Step-down table ---------------------------------------------------------------------------------

TEST_F(CustodyAnalyses, StepDownRowsFollowTheCase) {
    // Four children give the rows for 3, 2 and 1 children. The table has eight rows, and the rows
    // beyond the case hold a single space.
    Form16& f16 = forms().Form16();
    const QStringList blank(5, QStringLiteral(" "));
    put(f1().Combo13, "4");
    put(f1().Combo4, "3");
    put(f1().Combo5, "1");
    put(f1().Text18, "2400.50");
    put(f1().Text21, "abc");
    put(f1().Combo17, "2");
    f5().recalculate();
    EXPECT_EQ(column(f16.List1[0]), QStringList({"3", "2", "1"}) + blank);
    EXPECT_EQ(column(f16.List2[0]), QStringList({"3", "2", "1"}) + blank);
    EXPECT_EQ(column(f16.List1[1]), QStringList({"2", "1", "0"}) + blank);
    EXPECT_EQ(column(f16.List2[1]), QStringList({"0", "0", "0"}) + blank);
    // Text18's 2400.50 shows without its trailing zero in every row.
    EXPECT_EQ(column(f16.List1[4]), QStringList({"2400.5", "2400.5", "2400.5"}) + blank);
    EXPECT_EQ(column(f16.List2[5]), QStringList({"0", "0", "0"}) + blank);
    EXPECT_EQ(column(f16.List2[3]), QStringList({"2", "2", "2"}) + blank);
    EXPECT_EQ(f16.freeze, 1);

    // Ten children fill all eight rows, from 9 down to 2, in each of the seven columns of both
    // lists.
    put(f1().Combo13, "10");
    f5().recalculate();
    EXPECT_EQ(column(f16.List1[0]), QStringList({"9", "8", "7", "6", "5", "4", "3", "2"}));
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(f16.List1[size_t(c)]->ListCount(), 8);
        EXPECT_EQ(f16.List2[size_t(c)]->ListCount(), 8);
    }

    // With one child there is nothing to step down to, and every row is blank.
    put(f1().Combo13, "1");
    f5().recalculate();
    EXPECT_EQ(column(f16.List1[0]), QStringList(8, QStringLiteral(" ")));
}

TEST_F(CustodyAnalyses, StepDownTableKeepsTheCaseRowsDuringAPass) {
    Form16& f16 = forms().Form16();
    put(f1().Combo13, "3");
    f5().recalculate();
    const QStringList rows = column(f16.List1[0]);
    {
        analysis::InputGuard guard(f5());
        guard.keep(f1().Combo13);
        put(f1().Combo13, "6");
        f5().recalculate();
        EXPECT_EQ(column(f16.List1[0]), rows);
    }
    EXPECT_EQ(column(f16.List1[0]), rows);
    // A table put back from a client file stays until the case is edited.
    f16.List1[0]->setList(0, "2");
    f5().recalculate();
    EXPECT_EQ(f16.List1[0]->List(0), QStringLiteral("2"));
    // After an edit of Combo4 the first column keeps the hand-set 2, while the second column's
    // first row shows 0.
    put(f1().Combo4, "1");
    f5().recalculate();
    EXPECT_EQ(f16.List1[0]->List(0), QStringLiteral("2"));
    EXPECT_EQ(f16.List1[1]->List(0), QStringLiteral("0"));
}

// ---- Tax effects ---------------------------------------------------------------------------------------

TEST_F(CustodyAnalyses, TaxEffectsValueEachChildAndLeaveTheCase) {
    // The two ticks match the claims the amount lambda uses below: 1 of 1, 1 of 2 and 2 of 3
    // children.
    fullCase();
    put(f1().Combo13, "3");
    put(f1().Combo14, "128 to 147");
    f5().recalculate();
    Form27& f27 = forms().Form27();
    f27.Check[1]->setValueQuietly(1);
    f27.Check[3]->setValueQuietly(1);
    analysis::setQuietly(f27.Combo1, "Single");
    analysis::setQuietly(f27.Combo2, "Head of House");
    // The press must leave every figure of the case as it found it.
    const auto before = snapshot(forms());
    f27.Command1->press();
    expectSame(before, snapshot(forms()));

    // A non-zero `shared` picks the 0 to 127 day range with shared care on; otherwise the lambda
    // uses 128 to 147 with shared care off.
    auto amount = [&](int children, const QString& ncpClaims, int shared) {
        return amountWith({{f1().Combo13, QString::number(children)},
                           {f1().Combo4, ncpClaims},
                           {f1().Combo5, "0"},
                           {f1().Combo11, "Single"},
                           {f1().Combo12, "Head of House"},
                           {f1().Combo14, shared ? "0 to 127" : "128 to 147"}},
                          {}, shared);
    };
    const QString Amount = QStringLiteral("##,##0.00");
    const double p1 = amount(1, "1", 0), p2 = amount(2, "1", 0), p3 = amount(3, "2", 0);
    EXPECT_EQ(f27.Label[14]->Caption(), vb::format(p1, Amount));
    EXPECT_EQ(f27.Label[16]->Caption(), vb::format(p2, Amount));
    EXPECT_EQ(f27.Label[18]->Caption(), vb::format(p3, Amount));
    // Labels 24 and 25 hold what the second and the third child add, for example p2 - p1.
    EXPECT_EQ(f27.Label[24]->Caption(), vb::format(p2 - p1, Amount));
    EXPECT_EQ(f27.Label[25]->Caption(), vb::format(p3 - p2, Amount));
    EXPECT_EQ(f27.Label[19]->Caption(), vb::format(amount(3, "2", 1), Amount));
    // The amounts above were worked out by the test itself with shared care on.
    const auto settled = snapshot(forms());

    // A click on a custodial box takes the child from the noncustodial parent.
    f27.Check[8]->setValue(1);
    EXPECT_EQ(f27.Check[3]->Value(), 0);
    expectSame(settled, snapshot(forms()));

    // A throw in the pass for two children escapes the press, and the case must still equal
    // settled.
    f27.faultProbe = [](int children) {
        if (children == 2) throw vb::Error(vb::ErrTypeMismatch);
    };
    EXPECT_THROW(f27.Command1->press(), vb::Error);
    expectSame(settled, snapshot(forms()));
}

TEST_F(CustodyAnalyses, AClickOnATickedClaimBoxKeepsThatParentTheClaimant) {
    fullCase();
    put(f1().Combo13, "2");
    f5().recalculate();
    Form27& f27 = forms().Form27();
    f27.Show();
    QTest::mouseClick(f27.Check[2], Qt::LeftButton);
    ASSERT_EQ(f27.Check[2]->Value(), 1);
    const QString claimed = f27.Label[16]->Caption();
    // With the caption cleared, the next click shows whether the table is recomputed: the caption
    // must come back.
    f27.Label[16]->setCaption(QString());
    // The second click on the same box: still the noncustodial parent's child, and the table is recomputed.
    QTest::mouseClick(f27.Check[2], Qt::LeftButton);
    EXPECT_EQ(f27.Check[2]->Value(), 1);
    EXPECT_EQ(f27.Check[7]->Value(), 0);
    EXPECT_EQ(f27.Label[16]->Caption(), claimed);
    // A click on the pair's other box moves the child to the custodial parent.
    QTest::mouseClick(f27.Check[7], Qt::LeftButton);
    EXPECT_EQ(f27.Check[7]->Value(), 1);
    EXPECT_EQ(f27.Check[2]->Value(), 0);
    // A second click on the ticked custodial box keeps it ticked too.
    QTest::mouseClick(f27.Check[7], Qt::LeftButton);
    EXPECT_EQ(f27.Check[7]->Value(), 1);
    EXPECT_EQ(f27.Check[2]->Value(), 0);
    f27.Command2->press();
}

// ---- Claiming the children every other year ------------------------------------------------------------

TEST_F(CustodyAnalyses, AlternateYearsComputeBothYearsAndLeaveTheCase) {
    fullCase();
    const auto before = snapshot(forms());
    Form15& f15 = forms().Form15();
    // Opening computes both years. Afterwards only the year results may differ, and the alternate
    // year switch is off again.
    f15.openFromMainWindow();
    expectSame(without(before, YearResults), without(snapshot(forms()), YearResults));
    EXPECT_EQ(f5().everyotheryear, 0);

    const double y1 = f5().msa;
    // Next year's amount is worked out with claims of 1 and 1 and with both parents filing as head
    // of household.
    const double y2 = amountWith({{f1().Combo4, "1"}, {f1().Combo5, "1"},
                                  {f1().Combo11, "Head of House"}, {f1().Combo12, "Head of House"}});
    const QString Money = QStringLiteral("$##,##0.00");
    // The average line is (y1 + y2) / 2, and each line uses the same dollar mask.
    EXPECT_EQ(f15.Label2->Caption(), QStringLiteral(" This year: ") + vb::format(y1, Money) + CrLf +
                                         QStringLiteral("  Next year: ") + vb::format(y2, Money) + CrLf +
                                         QStringLiteral("  Average:   ") + vb::format((y1 + y2) / 2, Money));

    // The user changes this year's claims on the main window: the window computes with them and keeps them.
    put(f1().Combo4, "2");
    f5().recalculate();
    const auto edited = snapshot(forms());
    f15.Command3->press();
    EXPECT_EQ(f1().Combo4->Text(), QStringLiteral("2"));
    EXPECT_EQ(f15.Combo5->Text(), QStringLiteral("2"));
    expectSame(without(edited, YearResults), without(snapshot(forms()), YearResults));

    // A throw in the second year's pass escapes the press, yet the edited case comes back whole
    // and the switch is off.
    f15.faultProbe = [](int year) {
        if (year == 2) throw vb::Error(vb::ErrOverflow);
    };
    EXPECT_THROW(f15.Command3->press(), vb::Error);
    expectSame(without(edited, YearResults), without(snapshot(forms()), YearResults));
    EXPECT_EQ(f5().everyotheryear, 0);

    // Command2 clears both year results.
    f15.Command2->press();
    EXPECT_EQ(f15.year1, 0);
    EXPECT_EQ(f15.year2, 0);
}

// ---- Income series -------------------------------------------------------------------------------------

class IncomeSeries : public CustodyAnalyses {
  protected:
    Form23& f23() { return forms().Form23(); }
    // The three boxes from `first` on hold one income range: its begin, end and step.
    void range(int first, const QString& begin, const QString& end, const QString& step) {
        analysis::setQuietly(f23().Text[size_t(first)], begin);
        analysis::setQuietly(f23().Text[size_t(first + 1)], end);
        analysis::setQuietly(f23().Text[size_t(first + 2)], step);
    }
    QByteArray results() { return readFile(configFolder() + "results.txt"); }
    // The header takes six CR LF line ends and each grid row takes one, so the expected file
    // below, with eight, has two rows.
    int gridLines() { return int(results().count("\r\n")) - 6; }
};

TEST_F(IncomeSeries, WritesTheResultsFileAndPutsTheCaseBack) {
    fullCase();
    const auto before = snapshot(forms());
    // 20000 to 30000 by 10000 gives two noncustodial points. The custodial range has only a begin
    // of 15000.75, which the run completes with an end of 15000.75 and a step of 1000 and prints
    // rounded as 15,001.
    range(1, "20000", "30000", "10000");
    range(4, "15000.75", "", "");
    range(10, "", "", "");
    f23().Command4->press();
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.texts().join("\n").toStdString();
    expectSame(before, snapshot(forms()));
    EXPECT_EQ(f23().Text[5]->Text(), QStringLiteral("15000.75"));
    EXPECT_EQ(f23().Text[6]->Text(), QStringLiteral("1000"));

    // Each row's support is the monthly amount for that pair of wages, cut to whole dollars by
    // floor.
    auto support = [&](const QString& ncp) {
        const double msa = amountWith({}, {{f1().Text3, ncp}, {f1().Text4, "15000.75"}, {f1().Text5, ""}, {f1().Text6, ""}});
        return QString::number(std::floor(msa), 'f', 0);
    };
    const QString expected = QStringLiteral("Results for income series\r\n\r\n"
                                            "Number of children receiving child support: 2\r\n"
                                            "Wage series for both parents\r\n\r\n"
                                            "NCP\t\tCP\t\tChild Support\r\n") +
                             "20,000\t\t15,001\t\t" + support("20000") + CrLf + "30,000\t\t15,001\t\t" +
                             support("30000") + CrLf;
    EXPECT_EQ(QString::fromLatin1(results()), expected);
    EXPECT_EQ(f23().Caption(), QStringLiteral("Low Income Exemption Override"));
    // The results file is handed on once, as a local file URL.
    ASSERT_EQ(editor.opened.size(), 1);
    EXPECT_EQ(editor.opened[0].toLocalFile(), configFolder() + "results.txt");
}

TEST_F(IncomeSeries, AViewerThatCannotStartIsReportedAndTheResultsStay) {
    fullCase();
    range(1, "20000", "", "");
    range(4, "15000", "", "");
    // No program on this system shows the file.
    platform::WebView::externalHandler() = [](const QUrl&) { return false; };
    f23().Command4->press();
    // The message names the saved file, and the one-point series is kept.
    ASSERT_EQ(dialogs.texts(), QStringList{"No program could be started to show the results.\r\n\r\nThey are saved "
                                           "in the file " + configFolder() + "results.txt"});
    const QByteArray written = results();
    ASSERT_EQ(gridLines(), 1);

    // Coming back to the window, opened again or reloaded, keeps the last results for the user.
    f23().Show();
    f23().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f23(), HangMs));
    f23().Form_Activate();
    EXPECT_EQ(results(), written);
    f23().Label10->Click(); // EXIT
    forms().Form23().Show();
    EXPECT_EQ(results(), written);
    // A new series replaces them.
    range(1, "30000", "", "");
    range(4, "15000", "", "");
    f23().Command4->press();
    EXPECT_NE(results(), written);
    EXPECT_TRUE(results().contains("30,000\t\t15,000\t\t"));
}

TEST_F(IncomeSeries, HeldConstantIncomeAndMixedKinds) {
    fullCase();
    // Noncustodial wages of 40000, custodial self-employment of 5000 with step 0, and custodial
    // wages of 12000 that have no end.
    range(1, "40000", "", "");
    range(10, "5000", "5000", "0");
    range(4, "12000", "", "");
    // The custodial wage Begin box stands beside a self-employment range: it is held constant.
    analysis::setQuietly(f23().Text[5], "");
    f23().Command4->press();
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.texts().join("\n").toStdString();
    const QStringList lines = QString::fromLatin1(results()).split(CrLf);
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines[3], QStringLiteral("Noncustodial parent wages, custodial parent self-employment"));
    EXPECT_EQ(lines[5], QStringLiteral("CP Wages of $12,000.00 held constant and added to the CP self employment "
                                       "income shown below"));
    EXPECT_EQ(lines[6], QString());
    EXPECT_TRUE(lines[8].startsWith(QStringLiteral("40,000\t\t5,000\t\t")));
    EXPECT_EQ(f23().Caption().left(12), QStringLiteral("40000  5000 "));
}

// With a begin of 0 and a step of 1000, an end E gives E / 1000 + 1 points. 1000 points run
// unasked, 1001 and 10000 ask first, and 10001 are refused.
TEST_F(IncomeSeries, PointLimits) {
    fullCase();
    range(4, "15000", "15000", "1000");
    struct Limit {
        const char* end;
        bool asks;
        bool refused;
    };
    for (Limit l : {Limit{"999000", false, false}, Limit{"1000000", true, false}, Limit{"9999000", true, false},
                    Limit{"10000000", false, true}}) {
        SCOPED_TRACE(l.end);
        dialogs.messages.clear();
        // The question, when it is asked, is answered No, so the run writes no grid row.
        dialogs.answers = {vb::vbNo};
        range(1, "0", l.end, "1000");
        f23().Command4->press();
        const double points = vb::val(l.end) / 1000 + 1;
        if (l.refused) {
            EXPECT_EQ(dialogs.texts(), QStringList{"We are unable to support that many calculations"});
        } else if (l.asks) {
            EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("You have asked for ") +
                                                   vb::format(points, QStringLiteral("##,##0")) +
                                                   QStringLiteral(" calculations. Do you want to continue?")});
            EXPECT_EQ(gridLines(), 0);
        } else {
            EXPECT_TRUE(dialogs.messages.empty());
            EXPECT_EQ(gridLines(), 1000);
        }
        dialogs.answers.clear();
    }
}

// The desktop's opener is started for the results and watched to its end: one that reports a failure (a
// script of our own in its place) is told to the user with the file named; one that succeeds says nothing.
TEST_F(IncomeSeries, AnOpenerThatFailsIsReportedWithTheFile) {
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString called = bin.filePath(QStringLiteral("called"));
    // Restores PATH when the test leaves, also after a failed assertion.
    struct Path {
        const QByteArray saved = qgetenv("PATH");
        ~Path() { qputenv("PATH", saved); }
    } path_;
    // The script in `bin` comes first on PATH, so it is the xdg-open the program finds.
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + path_.saved);
    platform::setLauncher(nullptr); // the opener really runs
    platform::WebView::externalHandler() = platform::openOnDesktop;
    fullCase();
    range(1, "20000", "", "");
    range(4, "15000", "", "");
    const QString path = configFolder() + "results.txt";
    for (const int status : {4, 0}) {
        SCOPED_TRACE(status);
        // The script records its pid, writes each argument followed by "|" with one printf, and
        // exits with `status`.
        writeFile(bin.filePath(QStringLiteral("xdg-open")),
                  "#!/bin/sh\necho $$ > '" + bin.filePath(QStringLiteral("pid")).toLocal8Bit() +
                      "'\nprintf '%s|' \"$@\" > '" + called.toLocal8Bit() + "'\nexit " +
                      QByteArray::number(status) + "\n");
        QFile::setPermissions(bin.filePath(QStringLiteral("xdg-open")),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QFile::remove(called);
        dialogs.messages.clear();
        f23().Command4->press();
        EXPECT_TRUE(dialogs.messages.empty()) << "the run does not wait for the opener";
        // The opener ran once it wrote what it was given, in one write.
        QTRY_VERIFY_WITH_TIMEOUT(readFile(called).endsWith('|'), HangMs);
        // The program's watch has run once the opener is reaped: its end is handled as it is reaped.
        const QByteArray pid = readFile(bin.filePath(QStringLiteral("pid"))).trimmed();
        ASSERT_FALSE(pid.isEmpty());
        // A zombie keeps its /proc entry, so once the entry is gone the opener has been reaped.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !QFileInfo::exists(QString::fromLatin1("/proc/" + pid)); }, HangMs));
        // Exit 4 must bring one message, and exit 0 none.
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.messages.size(), size_t(status == 0 ? 0 : 1), HangMs);
        EXPECT_EQ(readFile(called), (path + "|").toLocal8Bit()) << "the file is one argument";
        if (status != 0) {
            EXPECT_EQ(dialogs.texts(),
                      QStringList{"Unable to open the file " + path +
                                  "\r\n\r\nThe program that this computer uses for it reported a "
                                  "failure."});
        }
    }
    // Puts the test launcher back for the tests that follow.
    platform::setLauncher(&launcher);
}

TEST_F(IncomeSeries, AFailedPointPutsTheCaseBack) {
    fullCase();
    const auto before = snapshot(forms());
    // 20000 to 60000 by 10000 is five points, and the third throws. The run must end with no
    // message, with the file not opened, and with the case as before.
    range(1, "20000", "60000", "10000");
    range(7, "", "", "");
    range(4, "15000", "", "");
    f23().faultProbe = [](int point) {
        if (point == 3) throw vb::Error(vb::ErrTypeMismatch);
    };
    f23().Command4->press();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(editor.opened.empty());
    expectSame(before, snapshot(forms()));
}

TEST_F(IncomeSeries, KeyFilterAndExemptionSwitch) {
    Form23& w = f23();
    analysis::setQuietly(w.Text[7], "5000");
    int key = 'a';
    // A letter is refused (the key is set to 0) and clears Text[7]: a series may use wages or
    // self-employment income, not both.
    w.Text[1]->KeyPress(key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(w.Text[7]->Text(), QString());
    EXPECT_EQ(w.Label24->Caption(), QStringLiteral("You can do an income series for a parent's wages or a parent's "
                                                   "self employment income, but not both."));
    analysis::setQuietly(w.Text[1], "1.5");
    // Text[1] already has a point, so a second point is refused while a digit passes.
    key = '.';
    w.Text[1]->KeyPress(key);
    EXPECT_EQ(key, 0);
    key = '7';
    w.Text[1]->KeyPress(key);
    EXPECT_EQ(key, '7');

    // Command1 turns the low income exemption off, and the click on Label10 turns it back on.
    w.Command1->press();
    EXPECT_EQ(f1().skipgray, 1);
    EXPECT_EQ(w.Label9->Caption(), QStringLiteral("  Low Income Exemption is turned OFF"));
    w.Label10->Click();
    EXPECT_EQ(f1().skipgray, 0);
    EXPECT_EQ(dialogs.texts(), QStringList{"The Vendrel is now using the approved guideline method using the low "
                                           "income exemption."});
}

// ---- Split custody -------------------------------------------------------------------------------------

class SplitCustody : public CustodyAnalyses {
  protected:
    // Three children, with Combo1 at 1 and Combo2 at 2 on Form19; split is set to 0 before the
    // test's own press.
    void splitCase() {
        fullCase();
        put(f1().Combo13, "3");
        f5().recalculate();
        Form19& f19 = forms().Form19();
        analysis::setQuietly(f19.Combo1, "1");
        analysis::setQuietly(f19.Combo2, "2");
        f19.Form_Activate();
        f1().split = 0;
    }
};

TEST_F(SplitCustody, RefreshOffsetsBothPasses) {
    splitCase();
    Form19& f19 = forms().Form19();
    const auto before = snapshot(forms());
    f19.Command1->press();
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.texts().join("\n").toStdString();
    expectSame(without(before, SplitResults), without(snapshot(forms()), SplitResults));
    // The noncustodial amount equals the whole case worked out for two children.
    const double first = amountWith({{f1().Combo13, "2"}});
    EXPECT_DOUBLE_EQ(f19.nccs, first);
    EXPECT_EQ(f19.Label6->Caption(), vb::format(std::fabs(f19.nccs - f19.ccs), QStringLiteral("$##,##0.00")));
    // The parent with the larger amount owes the difference: "NC" and Text1's name when nccs is
    // larger, "C" and Text2's otherwise.
    EXPECT_EQ(f1().splitowe, f19.nccs > f19.ccs ? QStringLiteral("NC") : QStringLiteral("C"));
    EXPECT_EQ(f19.Label7->Caption(),
              (f19.nccs > f19.ccs ? f1().Text1->Text() : f1().Text2->Text()) + QStringLiteral(" owes:"));
}

TEST_F(SplitCustody, ViewWorksheetLeavesTheCaseAsItWas) {
    splitCase();
    Form19& f19 = forms().Form19();
    const auto before = snapshot(forms());
    f19.Command2->press();
    expectSame(without(before, SplitResults), without(snapshot(forms()), SplitResults));
    // After the worksheet the splitform1 switch is 0 again.
    EXPECT_EQ(f19.splitform1, 0);
    EXPECT_GT(f19.nccs, 0);

    // A fault at each of steps 2, 3 and 4 must be reported, and split, splitform1 and the case
    // must be as before.
    for (int step : {2, 3, 4}) {
        SCOPED_TRACE(step);
        dialogs.messages.clear();
        f19.faultProbe = [step](int at) {
            if (at == step) throw vb::Error(vb::ErrOverflow);
        };
        f19.Command2->press();
        EXPECT_EQ(dialogs.texts(), QStringList{"Unable to calculate split custody. Error code: 6"});
        expectSame(without(before, SplitResults), without(snapshot(forms()), SplitResults));
        EXPECT_EQ(f1().split, 0);
        EXPECT_EQ(f19.splitform1, 0);
    }
}

TEST_F(SplitCustody, RefusedWithExtraordinaryVisitation) {
    splitCase();
    // Visitation of 128 to 147 days counts as extraordinary here, and the computation is refused.
    put(f1().Combo14, "128 to 147");
    forms().Form19().Command2->press();
    EXPECT_EQ(dialogs.texts(), QStringList{"Sorry.  We are currently unable to perform the split custoday "
                                           "calculation when a parent has extraordinary visitation days."});
}

} // namespace
