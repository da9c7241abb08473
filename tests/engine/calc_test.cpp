// The recalculation driver: its guard, the order of its start, the report of a failed run, the schedule file
// read as at every lookup, and the figures that settle after the two runs of an input path.

#include "documents/form8.h"
#include "settings/form24.h"
#include "tests/engine/calc_support.h"
#include "tests/engine/case_record.h"
#include "tools/form15.h"
#include "tools/form16.h"

#include <QDateTime>
#include <cmath>

namespace {

// The long message that a failed run shows second; tests append the error number, a slash, the
// section and " )", so a missing schedule gives Major + "53/86 )".
const QString Major =
    "Major error - the Vendrel is unable to find critical program files.\r\n\r\n"
    "Try these solutions in order to solve this problem:\r\n\r\n"
    "1. Exit the program and restart.  If that doesn't work, restart your computer.  That fixes most "
    "problems.\r\n\r\n"
    "2. If this is a network installation, check that the drive paths have been mapped correctly and that "
    "you can "
    "access the network from your work station.  This error could be the result of a temporary problem on "
    "your "
    "network.\r\n\r\n"
    "3. If none of the above methods work, reinstallation may be your only option.\r\n\r\n\r\n"
    "When you click OK the program will (hopefully) help you reinstall or look for updates.   ( ";

// Gets CalcTest's started program with its messages cleared, so every dialog counted here comes
// from the test's own runs.
class Driver : public CalcTest {};

// The figures left by start (msa 30, Label95 "$30.00", fyr1 0) must survive a run while silentload
// is 1, and Command1 must not be pressed; once silentload is 0, the same call presses it once and
// takes the 60000 wage into fyr1.
TEST_F(Driver, WhileAFileLoadsNothingChanges) {
    put(f1().Text3, "60000");
    int pressed = 0;
    // Replacing the Click handler with a counter shows whether the driver reached Form16's
    // Command1 at all, without running what the button would do.
    forms().Form16().Command1->Click = [&] { ++pressed; };
    f1().silentload = 1;
    f5().calc_july();
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(f1().Label95->Caption(), "$30.00");
    EXPECT_EQ(f5().msa, 30);
    EXPECT_EQ(f5().fyr1, 0);
    f1().silentload = 0;
    f5().calc_july();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(f5().fyr1, 60000);
}

// At the moment Command1 is pressed, Label95 and msa must already be cleared, so the clearing
// comes first in the start; List3 is hidden and m2 emptied by the end of the run.
TEST_F(Driver, StartClearsTheResultPressesInitialAndRefillsTwentyPercentFromThePreviousRun) {
    put(f1().Text3, "60000");
    f1().List3->setVisible(true);
    f1().m2 = "m";
    QString captionAtPress;
    double msaAtPress = -1;
    forms().Form16().Command1->Click = [&] {
        captionAtPress = f1().Label95->Caption();
        msaAtPress = f5().msa;
    };
    // With twentypercentnc at 1, Text31 is filled from the fyr1 left by the run before: the seeded
    // 30000 gives "2000" (copied into ftl1 and ficatax1), and the second run, which sees the 60000
    // of the first, gives "4000".
    forms().Form8().twentypercentnc = 1;
    f5().fyr1 = 30000; // the gross income of the run before
    f5().calc_july();
    EXPECT_EQ(captionAtPress, "");
    EXPECT_EQ(msaAtPress, 0);
    EXPECT_EQ(f11().Text31->Text(), "2000");
    EXPECT_EQ(f5().ftl1, 2000);
    EXPECT_EQ(f5().ficatax1, 2000);
    EXPECT_FALSE(f1().List3->Visible());
    EXPECT_EQ(f1().m2, "");
    f5().calc_july();
    EXPECT_EQ(f11().Text31->Text(), "4000");
}

// A missing schedule gives exactly two dialogs: "53---Primary Calculation Module---86" under the
// program title, then the Major text with OK only. Form24 is shown and the result stays cleared,
// while the steps before the lookup have already filled fyr1 and anmi1.
TEST_F(Driver, MissingScheduleFailsInSection86) {
    put(f1().Text3, "60000");
    // Asserting the removal proves that start left a schedule at this path, so the failure comes
    // from its absence and not from a wrong path.
    ASSERT_TRUE(QFile::remove(schedulePath()));
    f5().calc_july();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text, "53---Primary Calculation Module---86");
    EXPECT_EQ(dialogs.messages[1].text, Major + "53/86 )");
    EXPECT_EQ(dialogs.messages[0].title, vb::ProgramTitle);
    EXPECT_EQ(dialogs.messages[1].style, vb::vbOKOnly);
    EXPECT_EQ(f1().Label95->Caption(), "");
    EXPECT_EQ(f5().msa, 0);
    EXPECT_TRUE(forms().isVisible(24));
    // The steps before the lookup still ran.
    EXPECT_EQ(f5().fyr1, 60000);
    EXPECT_GT(f5().anmi1, 0);
}

// Lines are read in order, so "not a row", which comes before the 5000 row, fails with error 9 in
// section 86 before any row can match.
TEST_F(Driver, ScheduleLineThatCannotBeReadFailsWithError9) {
    put(f1().Text3, "60000");
    writeSchedule("0,0,0,0,0,0\r\nnot a row\r\n5000,1,2,3,4,5\r\n");
    f5().calc_july();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text, "9---Primary Calculation Module---86");
    EXPECT_EQ(dialogs.messages[1].text, Major + "9/86 )");
    EXPECT_EQ(f1().Label95->Caption(), "");

    // A matching row with fewer than six fields.
    dialogs.messages.clear();
    // One row only, which this case's income matches; four fields are too few and give the same
    // error 9.
    writeSchedule("10000,1,2,3\r\n");
    f5().calc_july();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text, "9---Primary Calculation Module---86");
}

// The first runs take 1000 from the second field of the 100000 row; a rewrite of the same byte
// count with the time moved a minute ahead must give 1200, and a rewrite of a new size (a seventh
// field, which is no error) must give 900 with the time left alone.
TEST_F(Driver, ScheduleIsReadAsAtEveryLookup) {
    put(f1().Text3, "60000");
    put(f1().Text4, "30000");
    writeSchedule("0,0,0,0,0,0\r\n100000,1000,2000,3000,4000,5000\r\n");
    twice();
    EXPECT_EQ(f5().cs, 1000);
    // Same size, new content and time.
    writeSchedule("0,0,0,0,0,0\r\n100000,1200,2000,3000,4000,5000\r\n");
    QFile file(schedulePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    f5().calc_july();
    EXPECT_EQ(f5().cs, 1200);
    // A new size is seen at once.
    writeSchedule("0,0,0,0,0,0\r\n100000,900,2000,3000,4000,5000,77\r\n");
    f5().calc_july();
    EXPECT_EQ(f5().cs, 900);
    EXPECT_TRUE(dialogs.messages.empty());
}

// Empty and space-only lines anywhere are passed over without a message; the combined income
// 5657.38 lies between the 5000 and 6000 rows and takes the 6000 row's 800, so a row covers
// incomes up to its first field.
TEST_F(Driver, BlankScheduleLinesAreSkipped) {
    put(f1().Text3, "60000");
    put(f1().Text4, "30000");
    writeSchedule(
        "0,0,0,0,0,0\r\n\r\n   \r\n5000,700,2000,3000,4000,5000\r\n\r\n6000,800,2000,3000,4000,5000\r\n\r\n");
    twice();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(f5().cs, 800); // combined income 5657.38
    // Label95 shows cs times the NCP's percentage, rounded to cents and formatted with
    // "$##,##0.00".
    EXPECT_EQ(f1().Label95->Caption(), vb::format(vb::roundCents(800 * f5().percinc1 / 100), "$##,##0.00"));
}

// Inputs that touch every step: both parents' wages, self-employment, other income, child care, insurance.
void fillBusyCase(Form1& f, Form7& f7) {
    // Set quietly so no window reaction runs before the test's own runs; the text for Form7's
    // Combo3 must be an item's exact text.
    setQuietly(f.Text3, "42000");
    setQuietly(f.Text5, "12000");
    setQuietly(f.Text28, "3000");
    setQuietly(f.Text18, "4500");
    setQuietly(f.Combo15, "1");
    setQuietly(f.Text4, "26000");
    setQuietly(f.Text26, "7000");
    setQuietly(f.Combo17, "2");
    setQuietly(f.Combo5, "2");
    setQuietly(f.Combo13, "2");
    setQuietly(f.Text13, "900");
    setQuietly(f.Text12, "300");
    setQuietly(f7.Combo3, "Boone  5%");
}

// After the two runs of an input path, a third run must leave every recorded name, Label95 and
// Form7's Text2 and Text4 unchanged, in sole and in shared care; recordNames gives the same order
// both times, so the index i pairs each name with its earlier value.
TEST_F(Driver, AThirdRunChangesNoFigure) {
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared care" : "sole care");
        fillBusyCase(f1(), f7());
        sharedCare(shared);
        twice();
        CaseRecord record(forms());
        std::vector<vb::Var> before;
        for (const QString& name : record.recordNames())
            before.push_back(*record.value(name));
        const QString label = f1().Label95->Caption(), boxes = f7().Text2->Text() + f7().Text4->Text();
        f5().calc_july();
        int i = 0;
        for (const QString& name : record.recordNames())
            EXPECT_EQ(*record.value(name), before[size_t(i++)]) << name.toStdString();
        EXPECT_EQ(f1().Label95->Caption(), label);
        EXPECT_EQ(f7().Text2->Text() + f7().Text4->Text(), boxes);
    }
}

// For each odd wage, every listed stored figure must equal its own cent rounding, and msa must
// equal lineO.
TEST_F(Driver, FiguresAreRoundedToCentsWhereTheyAreStored) {
    // Odd amounts so that nothing falls on a cent by chance.
    for (const char* wage : {"19625.01", "33333.33", "71234.57"}) {
        SCOPED_TRACE(wage);
        put(f1().Text3, wage);
        put(f1().Text4, "27777.77");
        put(f1().Text21, "1000.01");
        put(f1().Combo14, "148 to 166");
        twice();
        Form5& r = f5();
        for (double x :
             {r.ftl1b4credits, r.ftl2b4credits, r.bftl1, r.ficatax1, r.ficatax2, r.pnai1, r.pnai2, r.pnmi1,
              r.pnmi2, r.cmms1, r.cmms2, r.lineFncp, r.lineFcp, r.lineIncp, r.lineIcp, r.lineO, r.msa})
            EXPECT_EQ(vb::roundCents(x), x);
        EXPECT_EQ(r.msa, r.lineO);
    }
    // 9275.01 taxable gives 927.5015 before rounding.
    put(f1().Text3, "19625.01");
    twice();
    EXPECT_EQ(f5().ntif1, 19625.01 - 4050 - 6300);
    EXPECT_EQ(f5().ftl1b4credits, 927.50);
}

// The NCP's 20000 a year is 1666.67 a month, inside the band of column B, so shade is "B" and
// lineD is 400 from the 1500 row in both rows; the CP's income moves line E from 1000 to 2000.
TEST_F(Driver, ColumnBTakesTheLowerOfTheNcpAloneAndTheNcpShare) {
    writeSchedule("0,0,0,0,0,0\r\n1500,400,600,700,800,900\r\n2000,500,700,800,900,1000\r\n"
                  "4000,1000,1400,1600,1800,2000\r\n8000,2000,2800,3200,3600,4000\r\n");
    struct Row {
        const char *ncp, *cp;
        double lineD, lineE;
        bool shareIsLower;
    };
    // NCP 1151 to 1800 a month: column B; the CP's income sets line E.
    for (const Row& row : {Row{"20000", "20000", 400, 1000, false}, Row{"20000", "90000", 400, 2000, true}}) {
        SCOPED_TRACE(row.cp);
        put(f1().Text3, row.ncp);
        put(f1().Text4, row.cp);
        twice();
        ASSERT_EQ(f5().shade, "B");
        EXPECT_EQ(f5().lineD, row.lineD);
        EXPECT_EQ(f5().lineE.num(), row.lineE);
        EXPECT_EQ(f5().canmi, f5().anmi1 + f5().anmi2);
        // lineFncp is line E times the NCP's percentage, rounded to cents, and lineG takes the
        // lower of it and lineD; the two rows pick one side each.
        EXPECT_EQ(f5().lineFncp, vb::roundCents(row.lineE * f5().percinc1 / 100));
        EXPECT_EQ(f5().lineG, row.shareIsLower ? f5().lineFncp : f5().lineD);
        EXPECT_EQ(f5().lineFncp < f5().lineD, row.shareIsLower);
    }
}

// A combined 500000 sets maxcs, shows Label40 with its caption and, with Combo14 "128 to 147",
// shows Label59 with evc equal to lineN. The second case, with a lower income and "0 to 127", must
// clear all of them, so each run sets them afresh and msa falls back to lineJ.
TEST_F(Driver, BeyondGuidelinesBarAndVisitationLabelFollowEachRun) {
    put(f1().Text3, "400000");
    put(f1().Text4, "100000");
    put(f1().Combo14, "128 to 147");
    twice();
    EXPECT_EQ(f5().maxcs, 1);
    EXPECT_TRUE(f1().Label40->Visible());
    EXPECT_EQ(f1().Label40->Caption(),
              "  Combined Income Is Beyond Guidelines - Minimum Support Is Shown Above - Click Here  ");
    EXPECT_TRUE(f1().Label59->Visible());
    EXPECT_EQ(f5().evc, f5().lineN);
    put(f1().Text3, "60000");
    put(f1().Combo14, "0 to 127");
    twice();
    EXPECT_EQ(f5().maxcs, 0);
    EXPECT_FALSE(f1().Label40->Visible());
    EXPECT_FALSE(f1().Label59->Visible());
    EXPECT_EQ(f5().lineN, 0);
    EXPECT_EQ(f5().lineO, 0);
    EXPECT_EQ(f5().msa, f5().lineJ);
}

// With shared care beyond guidelines, Label40 stays shown and lineJ and lineE keep their sole-care
// values, while Label95 shows msa in the "$##,##0.00" format.
TEST_F(Driver, SharedCareLeavesTheSoleCareLinesAndTheBarAsTheyWere) {
    put(f1().Text3, "400000");
    put(f1().Text4, "100000");
    twice();
    const double lineJ = f5().lineJ, lineE = f5().lineE.num();
    sharedCare(true);
    twice();
    EXPECT_TRUE(f1().Label40->Visible());
    EXPECT_EQ(f5().lineJ, lineJ);
    EXPECT_EQ(f5().lineE.num(), lineE);
    EXPECT_EQ(f1().Label95->Caption(), vb::format(f5().msa, "$##,##0.00"));
}

// A 60000 cash medical override drives nai1 below 0, and the NCP's share becomes 0 and the CP's
// 100; with both below 0 in shared care, the shares are 100 and 0, as with two zero incomes.
TEST_F(Driver, NegativeNetIncomeCountsAsNoIncomeForTheShares) {
    put(f1().Text3, "60000");
    put(f1().Text4, "30000");
    twice();
    ASSERT_GT(f5().percinc1, 0);
    ASSERT_LT(f5().percinc1, 100);
    // A cash medical override above the NCP's whole net income.
    put(f11().Text9, "60000");
    twice();
    ASSERT_LT(f5().nai1, 0);
    EXPECT_EQ(f5().percinc1, 0);
    EXPECT_EQ(f5().percinc2, 100);
    // Both below 0: the NCP carries the whole obligation, as with both at 0.
    put(f11().Text10, "60000");
    sharedCare(true);
    twice();
    ASSERT_LT(f5().nai2, 0);
    EXPECT_EQ(f5().percinc1, 100);
    EXPECT_EQ(f5().percinc2, 0);
}

// Each row puts an extreme or malformed text (400 nines, their negative, "abc", a negative wage)
// into one box and runs both care modes; no dialog may appear, shares and msa must be finite, and
// the captions must start with "$" and hold no "n", which keeps out texts such as "nan" and "inf".
TEST_F(Driver, AbsurdAmountsGiveFiguresNotFailures) {
    const QString huge(400, u'9');
    struct Row {
        vb::TextBox* box;
        QString text;
    };
    put(f1().Text3, "60000");
    put(f1().Text4, "30000");
    for (const Row& row : {Row{f1().Text31, huge}, Row{f11().Text9, "-" + huge}, Row{f11().Text4, "-" + huge},
                           Row{f11().Text8, "-" + huge}, Row{f1().Text3, "abc"}, Row{f1().Text4, "-25000"},
                           Row{f11().Text10, huge}}) {
        SCOPED_TRACE(row.box->Name.toStdString() + " = " + row.text.left(12).toStdString());
        const QString kept = row.box->Text();
        put(row.box, row.text);
        for (bool shared : {false, true}) {
            sharedCare(shared);
            twice();
            EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join("|").toStdString();
            EXPECT_TRUE(std::isfinite(f5().percinc1) && std::isfinite(f5().percinc2));
            EXPECT_TRUE(std::isfinite(f5().msa));
            EXPECT_TRUE(f1().Label95->Caption().startsWith("$")) << f1().Label95->Caption().toStdString();
            EXPECT_FALSE(f1().Label95->Caption().contains("n")) << f1().Label95->Caption().toStdString();
            EXPECT_FALSE(f1().Label49->Caption().contains("n")) << f1().Label49->Caption().toStdString();
        }
        // Restoring the box keeps each row's effect out of the next one.
        put(row.box, kept);
    }
    // Both parents' net incomes beyond any amount: equal shares.
    put(f11().Text4, "-" + huge);
    put(f11().Text8, "-" + huge);
    twice();
    EXPECT_EQ(f5().percinc1, 50);
}

// The first child care pass caps the federal credit with the federal tax of the run before and the child tax
// credit reads the earned income of the run before; the second run with the same inputs settles both.
TEST_F(Driver, OneRunTakesSomeFiguresFromTheRunBefore) {
    put(f1().Text3, "30000");
    put(f1().Text18, "5000");
    put(f1().Combo15, "1");
    put(f1().Text4, "20000"); // head of house with one dependent: 260 tax, 740 additional credit
    twice();
    ASSERT_EQ(f5().bftl1, 2483.75);
    ASSERT_EQ(f7().Text2->Text(), "810.00");
    ASSERT_EQ(f5().actc2, 740);

    put(f1().Text3, "10000");
    put(f1().Text4, "4000");
    // A single run after lowering both wages, so the figures that read the run before still see
    // the 30000 and 20000 case.
    f5().calc_july();
    // 35% of 3000 capped by the previous 2483.75, though this run's tax before credits is 0.
    EXPECT_EQ(f5().bftl1, 0);
    EXPECT_EQ(f7().Text2->Text(), "1050.00");
    EXPECT_EQ(f5().temp1f, 0); // the second pass of this run
    // The whole 1000 comes back: 15% of the previous 20000 less 3000 is 2550.
    EXPECT_EQ(f5().actc2, 1000);
    // The Iowa credit of the second pass: 65% of 1050 against 133.93, the rest refunded.
    EXPECT_EQ(f7().Text4->Text(), "133.93");
    EXPECT_NEAR(f5().estl1, -548.57, 1e-9);

    // The second run with the same inputs settles Text2 at "0.00" and actc2 at 306, while estl1
    // stays at -548.57.
    f5().calc_july();
    EXPECT_EQ(f7().Text2->Text(), "0.00");
    // FICA on 4000 (306) is now larger than 15% of 1000.
    EXPECT_EQ(f5().actc2, 306);
    EXPECT_NEAR(f5().estl1, -548.57, 1e-9);
}

// The passes run in the order 0, 3, 1, 2: year1 is filled only in passes 1 and 2, with the
// year-one msa, and year2 only in pass 2, with msa; passes 0 and 3 leave both at 0.
TEST_F(Driver, YearRecordsOnlyInTheYearPasses) {
    put(f1().Text3, "60000");
    for (int pass : {0, 3, 1, 2}) {
        f5().everyotheryear = pass;
        put(f1().Text4, QString::number(20000 + 5000 * pass));
        twice();
        Form15& f15 = forms().Form15();
        EXPECT_EQ(f15.year1, pass >= 1 ? f5().everyotheryearyear1msa : 0);
        EXPECT_EQ(f15.year2, pass == 2 ? f5().msa : 0);
        if (pass == 1) {
            EXPECT_EQ(f15.year1, f5().msa);
        }
    }
}

// Child care expenses with Combo17 at "0" set it to "1" and alert once over two runs, since the
// second run already sees one child; fcc2 is then 2000 × 0.32.
TEST_F(Driver, ChildCareWithNoChildrenCountsOneAndSaysSoOnce) {
    put(f1().Text3, "20000");
    put(f1().Text26, "2000");
    put(f1().Combo17, "0");
    put(f1().Text4, "20000");
    twice();
    EXPECT_EQ(f1().Combo17->Text(), "1");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(
        dialogs.messages[0].text,
        "Alert - Custodial Parent\r\n\r\nThe number of children in childcare cannot be zero if you list "
        "child "
        "care expenses.  This has been changed to one child.  Please check to make sure the actual number of "
        "children in childcare in the OTHER DEDUCTIONS category is accurate.");
    EXPECT_EQ(dialogs.messages[0].title, vb::ProgramTitle);
    EXPECT_EQ(f5().fcc2, 2000 * 0.32);
}

// ---- Shared physical care -------------------------------------------------------------------------------

class SharedCare : public CalcTest {};

// calcshared_july must leave msa and canmi untouched without the shared tick or while silentload
// is 1; with the tick on and silentload 0, canmi becomes the planted 99999 plus anmi2, so it reads
// anmi1 as it stands.
TEST_F(SharedCare, DoesNothingWithoutTheTickOrWhileAFileLoads) {
    put(f1().Text3, "60000");
    twice();
    const double msa = f5().msa;
    const double canmi = f5().canmi;
    f5().anmi1 = 99999;
    f5().calcshared_july();
    EXPECT_EQ(f5().msa, msa);
    EXPECT_EQ(f5().canmi, canmi);
    sharedCare(true);
    f1().silentload = 1;
    f5().calcshared_july();
    EXPECT_EQ(f5().msa, msa);
    EXPECT_EQ(f5().canmi, canmi);
    f1().silentload = 0;
    f5().calcshared_july();
    EXPECT_EQ(f5().canmi, 99999 + f5().anmi2);
}

// In shared care a missing schedule gives only "53--0", and Form24 stays hidden, unlike the
// sole-care path.
TEST_F(SharedCare, MissingScheduleShowsItsOwnMessage) {
    sharedCare(true);
    put(f1().Text3, "60000");
    twice();
    ASSERT_TRUE(QFile::remove(schedulePath()));
    f5().calc_july();
    EXPECT_EQ(dialogs.texts(), QStringList{"53--0"});
    EXPECT_FALSE(forms().isVisible(24));
}

// Incomes of 600000 and 300000 lie far above the 25000 row and give sharedlineD 2598 with maxcs 1;
// a later run within the schedule takes 500 from the 3000 row and leaves maxcs at 1, so this path
// sets it without clearing it.
TEST_F(SharedCare, BeyondTheScheduleMarksMaxcsAndAWithinRunLeavesIt) {
    // A schedule runs to 25,000, where the beyond-guidelines bar begins; only above it is the amount beyond
    // the schedule taken.
    writeSchedule("0,0,0,0,0,0\r\n3000,500,600,700,800,900\r\n25000,1,1,1,1,1\r\n");
    sharedCare(true);
    put(f1().Text3, "600000");
    put(f1().Text4, "300000");
    f5().maxcs = 0;
    twice();
    EXPECT_EQ(f5().sharedlineD, 2598);
    EXPECT_EQ(f5().maxcs, 1);
    put(f1().Text3, "20000");
    put(f1().Text4, "10000");
    twice();
    EXPECT_EQ(f5().sharedlineD, 500);
    EXPECT_EQ(f5().maxcs, 1);
}

// Equal J lines for both parents offset: msa 0, "$0.00", and, with everyotheryear 2, pryear2
// "offset" and year2 0; raising the CP's wage gives pryear2 "c" and msa equal to sharedlineKcp.
TEST_F(SharedCare, EqualTotalsOffsetToNothing) {
    sharedCare(true);
    put(f1().Text3, "40000");
    put(f1().Text4, "40000");
    put(f1().Combo5, "0");
    put(f1().Combo12, "Single");
    f5().everyotheryear = 2;
    twice();
    ASSERT_EQ(f5().sharedlineJncp, f5().sharedlineJcp);
    EXPECT_EQ(f5().msa, 0);
    EXPECT_EQ(f1().Label95->Caption(), "$0.00");
    EXPECT_EQ(forms().Form15().pryear2, "offset");
    EXPECT_EQ(forms().Form15().year2, 0);
    put(f1().Text4, "50000");
    twice();
    EXPECT_EQ(forms().Form15().pryear2, "c");
    EXPECT_EQ(f5().msa, f5().sharedlineKcp);
}

TEST_F(SharedCare, PremiumsCountOnlyWhenBothIncomesReach1151) {
    sharedCare(true);
    put(f1().Text13, "1200");
    put(f1().Text21, "600");
    put(f1().Text3, "60000");
    struct Row {
        const char* cp;
        bool counted;
    };
    for (const Row& row : {Row{"60000", true}, Row{"12000", false}}) {
        SCOPED_TRACE(row.cp);
        put(f1().Text4, row.cp);
        twice();
        EXPECT_EQ(f5().sharedlineHncp, row.counted ? 100 : 0);
        EXPECT_EQ(f5().sharedlineHcp, row.counted ? 50 : 0);
        EXPECT_EQ(f5().sharedlineIcp, row.counted ? vb::roundCents(f5().percinc2) : 0);
        EXPECT_EQ(f5().sharedlineIncp, row.counted ? vb::roundCents(f5().percinc1 / 2) : 0);
    }
}

} // namespace
