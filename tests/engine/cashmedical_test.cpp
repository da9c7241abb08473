// Cash medical support and the main window's health-insurance controls.

#include "main/installation.h"
#include "settings/form18.h"
#include "tests/engine/calc_support.h"
#include "tools/form16.h"

#include <QApplication>
#include <QTest>

namespace {

const QString Warning = "Warning - amount entered is unreasonable! Click here.";

// Calls the cash medical step alone on chosen incomes, and drives the main window's
// health-insurance boxes through focus, keys and clicks.
class CashMedical : public CalcTest {
  protected:
    // The step on its own, on the incomes of a recalculation.
    void step(const char* children, double net1, double gross1, double net2 = 0, double gross2 = 0) {
        // Children go in as the text of Combo13, and the incomes are written straight into Form5's
        // figures. Only cashmedicalcalc_july runs, so nothing recomputes the incomes from the main
        // window's boxes first. The second parent's incomes default to zero.
        put(f1().Combo13, children);
        f5().pnmi1 = net1;
        f5().grossincomeyr1 = gross1;
        f5().pnmi2 = net2;
        f5().grossincomeyr2 = gross2;
        f1().cashmedicalcalc_july();
    }
    // Focus and key tests call this first. The window must be active, with Frame5 set visible,
    // before SetFocus and QTest key clicks reach the premium boxes. The test fails if activation
    // takes longer than HangMs.
    void showDeductions() {
        f1().show();
        f1().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f1(), HangMs));
        f1().Frame5->setVisible(true);
    }
};

// Every row uses a gross of 18000 a year, which is 1500 a month. For example, one child at net
// 1151.00 gives 2%: 30.00 a month in Label49 and 360.00 a year in Text14, while 1150.99 gives
// nothing. The custodial parent has no income, so Text22 reads 0.00, and no premium is entered, so
// Label47 stays empty.
TEST_F(CashMedical, RateByNetIncomeAndChildrenOfTheGrossMonthly) {
    struct Row {
        const char* children;
        double net;
        const char* yearly;
        const char* label;
    };
    // Each pair sits just below and at a break in net income. With two children, 1751.00 moves the
    // rate from 3% to 4%. An empty children text gives 1% only above 1151.
    const Row rows[] = {
        {"1", 1150.99, "0.00", "$0.00"},     {"1", 1151.00, "360.00", "$30.00"}, // 2% of 1500
        {"2", 1750.99, "540.00", "$45.00"},  {"2", 1751.00, "720.00", "$60.00"}, // 3%, 4%
        {"3", 1200.99, "180.00", "$15.00"},  {"3", 1201.00, "360.00", "$30.00"}, // 1%, 2%
        {"15", 2551.00, "900.00", "$75.00"}, {"5", 2550.99, "720.00", "$60.00"}, // 5%, 4%
        {"", 1151.01, "180.00", "$15.00"},   {"", 1151.00, "0.00", "$0.00"},     // no number: 1% above 1151
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.children) + " / " + std::to_string(row.net));
        step(row.children, row.net, 18000);
        EXPECT_EQ(f1().Text14->Text(), row.yearly);
        EXPECT_EQ(f1().Label49->Caption(), row.label);
        EXPECT_EQ(f1().Text22->Text(), "0.00");
        EXPECT_EQ(f1().Label47->Caption(), "");
    }
    // The percentage applies to the gross monthly income, not the net.
    step("2", 2100, 60000);
    // A gross of 60000 a year is 5000 a month, and ncpRC 250 is 5% of it. So two children at net
    // 2100 give 5%, and Text14 holds the yearly 3000.00.
    EXPECT_EQ(f5().ncpRC, 250);
    EXPECT_EQ(f1().Text14->Text(), "3000.00");
}

// Any premium entered empties both cash medical boxes and leaves Label49 at $0.00. Only a premium
// above the reasonable cost adds the Warning.
TEST_F(CashMedical, PremiumsWarnAboveTheReasonableCostAndEndCashMedicalSupport) {
    struct Row {
        const char *ncpPremium, *cpPremium;
        double cpNet;
        bool warning;
    };
    // NCP reasonable cost 360 a year; CP's 2% of 1000 a month is 240 a year.
    const Row rows[] = {{"360", "", 1200, false},   {"360.01", "", 1200, true}, {"", "240", 1200, false},
                        {"", "240.01", 1200, true}, {"", "1", 1150, true},      {"100", "100", 1200, false}};
    // The NCP's cost is 2% of 1500 times 12, which is 360, so 360.01 warns. The CP's net of 1150
    // is below the threshold, so its cost is 0 and even a premium of 1 warns.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.ncpPremium) + " / " + row.cpPremium);
        put(f1().Text13, row.ncpPremium);
        put(f1().Text21, row.cpPremium);
        step("1", 1151, 18000, row.cpNet, 12000);
        EXPECT_EQ(f1().Label47->Caption(), row.warning ? Warning : "");
        EXPECT_EQ(f1().Text14->Text(), "");
        EXPECT_EQ(f1().Text22->Text(), "");
        EXPECT_EQ(f1().Label49->Caption(), "$0.00");
    }
}

// Under shared care (Form5's Check3), the custodial parent also gets cash medical support. Net
// 1600 on 24000 a year (2000 a month) gives 5%, which is 100 a month.
TEST_F(CashMedical, SharedCareChargesTheCustodialParentToo) {
    f5().Check3->setValueQuietly(1);
    step("1", 1151, 18000, 1600, 24000);
    EXPECT_EQ(f1().Text14->Text(), "360.00");
    EXPECT_EQ(f1().Text22->Text(), "1200.00"); // 5% of 2000
    // An entered CP premium ends the CP's cash medical support, as it does for the NCP.
    put(f1().Text21, "50");
    step("1", 1151, 18000, 1600, 24000);
    EXPECT_EQ(f1().Text22->Text(), "");
}

// Label49 shows the monthly difference of the two yearly overrides: 480/12 − 180/12 = 40 − 15 =
// $25.00.
TEST_F(CashMedical, SharedCareLabelShowsTheDifferenceWhicheverPathRanLast) {
    f5().Check3->setValueQuietly(1);
    put(f11().Text9, "480.00");  // 40.00 a month
    put(f11().Text10, "180.00"); // 15.00 a month
    step("1", 3000, 60000, 3000, 60000);
    EXPECT_EQ(f1().Label49->Caption(), "$25.00");
}

// The override of 100.00 a year replaces the figure although Text13 holds 600. The monthly label
// shows 100/12 = $8.33. The CP has no income, so Text22 reads 0.00.
TEST_F(CashMedical, OverridesWinEvenWithAPremium) {
    put(f11().Text9, "100.00");
    put(f11().Text10, "0.00");
    put(f1().Text13, "600");
    step("1", 3000, 60000);
    EXPECT_EQ(f1().Text14->Text(), "100.00");
    EXPECT_EQ(f1().Text22->Text(), "0.00");
    EXPECT_EQ(f1().Label49->Caption(), "$8.33");
}

// A mouse tick on Check18 replaces the typed 77.00 with 0.00 in both overrides, clears the NCP
// premium and requests one recalculation. Unticking empties the overrides, but the cleared premium
// does not come back. The NCP figure therefore returns to 5% of 5000, which is 250 a month or 3000
// a year.
TEST_F(CashMedical, NoCostTickSetsBothOverridesToZeroAndUntickingRemovesThem) {
    put(f1().Text3, "60000");
    put(f1().Text13, "1200");
    put(f11().Text9, "77.00"); // typed by the user
    f1().show();
    int runs = 0;
    // Replacing Command1's Click with a counter counts the recalculation requests without running
    // that handler.
    forms().Form16().Command1->Click = [&] { ++runs; };
    QTest::mouseClick(f1().Check18, Qt::LeftButton);
    ASSERT_EQ(f1().Check18->Value(), 1);
    EXPECT_EQ(f11().Text9->Text(), "0.00");
    EXPECT_EQ(f11().Text10->Text(), "0.00");
    EXPECT_EQ(f1().Text13->Text(), "");
    EXPECT_EQ(f1().Text14->Text(), "0.00");
    EXPECT_EQ(f1().Label49->Caption(), "$0.00");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(f5().cmms1, 0);

    QTest::mouseClick(f1().Check18, Qt::LeftButton);
    ASSERT_EQ(f1().Check18->Value(), 0);
    EXPECT_EQ(f11().Text9->Text(), "");
    EXPECT_EQ(f11().Text10->Text(), "");
    EXPECT_EQ(f1().Text14->Text(), "3000.00");
    EXPECT_EQ(f1().Label49->Caption(), "$250.00");

    // Under shared care the shared figures and a second recalculation follow.
    f1().Check17->setValueQuietly(1);
    // With both shared-care marks ticked, one mouse click requests two recalculations.
    f5().Check3->setValueQuietly(1);
    runs = 0;
    QTest::mouseClick(f1().Check18, Qt::LeftButton);
    EXPECT_EQ(runs, 2);
    // The keyboard changes the tick only.
    runs = 0;
    // setValue is not a mouse click, so the overrides keep the 0.00 from the previous tick.
    f1().Check18->setValue(0);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(f11().Text9->Text(), "0.00");
}

// While Check18 is ticked, focusing Text13 shows the message and returns focus to Check18. Once it
// is unticked, Text21 takes focus with no message. dialogs records every message box.
TEST_F(CashMedical, PremiumBoxRefusesTheFocusWhileInsuranceCostsNothing) {
    showDeductions();
    f1().Check18->setValueQuietly(1);
    f1().Text13->SetFocus();
    EXPECT_EQ(dialogs.texts(), QStringList{"You have selected health insurance at no cost below."});
    EXPECT_EQ(QApplication::focusWidget(), f1().Check18->widget());
    dialogs.messages.clear();
    f1().Check18->setValueQuietly(0);
    f1().Text21->SetFocus();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(QApplication::focusWidget(), f1().Text21->widget());
}

// Label47 is cleared first, so the Warning can only come from the Return key running the step. The
// typed text of Text13 stays unformatted.
TEST_F(CashMedical, EnterInTheNcpPremiumRunsTheCashMedicalStep) {
    showDeductions();
    put(f1().Text13, "5000");
    f1().Text13->SetFocus();
    f5().pnmi1 = 3000;
    f5().grossincomeyr1 = 60000;
    f1().Label47->setCaption("");
    QTest::keyClick(f1().Text13, Qt::Key_Return);
    EXPECT_EQ(f1().Label47->Caption(), Warning);
    EXPECT_EQ(f1().Text14->Text(), "");
    EXPECT_EQ(f1().Text13->Text(), "5000");
}

// Only a key that changes an empty box recalculates. Backspace in an empty box does nothing, and
// '0' after '5' finds the box non-empty. fyr1 shows that Text3's 60000 reached Form5. Under shared
// care, one key gives two requests, so the count goes from 1 to 3.
TEST_F(CashMedical, AKeyInAnEmptyPremiumBoxRecalculates) {
    showDeductions();
    put(f1().Text3, "60000");
    int runs = 0;
    forms().Form16().Command1->Click = [&] { ++runs; };
    f1().Text21->SetFocus();
    QTest::keyClick(f1().Text21, Qt::Key_Backspace);
    EXPECT_EQ(runs, 0);
    QTest::keyClick(f1().Text21, '5');
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(f5().fyr1, 60000);
    QTest::keyClick(f1().Text21, '0'); // the box holds "5" now
    EXPECT_EQ(runs, 1);
    put(f1().Text21, "");
    f1().Check17->setValueQuietly(1);
    f5().Check3->setValueQuietly(1);
    QTest::keyClick(f1().Text21, '7');
    EXPECT_EQ(runs, 3);
}

TEST_F(CashMedical, NcpPremiumKeepsItsTextAsTypedWhenLeft) {
    showDeductions();
    f1().Text13->SetFocus();
    // m is zeroed before typing. After the box is left, List3 shows and m1 names the box that was
    // left.
    f1().m = 0;
    QTest::keyClicks(f1().Text13, "12.345");
    f1().Text11->SetFocus();
    EXPECT_EQ(f1().Text13->Text(), "12.345");
    EXPECT_TRUE(f1().List3->Visible());
    EXPECT_EQ(f1().m1, "text13");
}

// Without the Warning, Label47 keeps the arrow cursor and a click shows nothing. With it, a click
// opens the help page built from the installation's productHost.
TEST_F(CashMedical, WarningLabelLinksToTheHelpPage) {
    f1().show();
    QTest::mouseClick(f1().Label47, Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.empty());
    f1().Label47->MouseMove();
    EXPECT_EQ(f1().Label47->cursor().shape(), Qt::ArrowCursor);

    f1().Label47->setCaption(Warning);
    f1().Label47->MouseMove();
    EXPECT_EQ(f1().Label47->cursor().shape(), Qt::WhatsThisCursor);
    // Without a help browser the page cannot be shown.
    Form18::failToLoad = true;
    // The destructor resets the static failToLoad at the end of the test, so later tests in the
    // same process do not inherit a help browser that fails to load.
    struct Restore {
        ~Restore() { Form18::failToLoad = false; }
    } restore;
    QTest::mouseClick(f1().Label47, Qt::LeftButton);
    const QString page = Installation::read(f1().ap).productHost + "/supporttopics/healthcashmed.html";
    EXPECT_EQ(dialogs.texts(), QStringList{"Unable to navigate to " + page});

    dialogs.messages.clear();
    QTest::mouseClick(f1().Label49, Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.empty());
}

} // namespace
