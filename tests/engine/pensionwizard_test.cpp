// The mandatory pension wizard and the links that open the pension calculator.

#include "documents/form5.h"
#include "main/form1.h"
#include "tests/engine/case_record.h"
#include "tests/support/harness.h"
#include "tools/form25.h"

namespace {

// Records the text each input box offers.
class OfferingDialogs : public ScriptedDialogs {
  public:
    // Initial text of each input box in call order, so index n matches the nth prompt the scripted
    // dialogs record.
    std::vector<QString> offered;
    // Records the offered text and the title before delegating, so the answer still comes from the
    // queued inputs of ScriptedDialogs.
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& initial) override {
        offered.push_back(initial);
        titles.push_back(title);
        return ScriptedDialogs::inputBox(prompt, title, initial);
    }
    // Titles of the input boxes, kept in the same order as offered.
    std::vector<QString> titles;
};

// Fixture that routes every message and input box of the application through boxes and fixes the
// date the wizard reads.
class PensionWizard : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // The backend is set before start() so start-up dialogs also go through boxes; their
        // messages are then cleared so each test sees only the wizard's own.
        vb::setDialogBackend(&boxes);
        start();
        boxes.messages.clear();
        // The offered rate depends on this date: from July 1, 2016 the wizard offers 5.78, before
        // it 5.38, as the custodial test shows with June 30.
        form1().today = QDate(2016, 8, 15);
    }
    OfferingDialogs boxes;
};

// Prompt of the wage entry; it comes first of the six prompts because each rejected answer asks
// again.
const QString WagesPrompt =
    QStringLiteral("Enter the amount of Noncustodial wages covered under IPERS.\r\n\r\nDo NOT "
                   "enter comma's, dollar signs or negative numbers!");

TEST_F(PensionWizard, WagesAndPercentageGiveTheContributionAfterRefusingBadAnswers) {
    Form1& f = form1();
    f.Text3->setText(QStringLiteral("40000"));
    // ip 1 selects the noncustodial side, with wages in Text3 and the pension in Text12.
    f.ip = 1;
    boxes.answers = {vb::vbYes};
    // Wages with a comma and with a dollar sign are refused and 50000 is taken; then 15.31, above
    // the 15.3 maximum, and 0 are refused before 5.78 is taken: 50000 × 5.78% = 2890.00.
    boxes.inputs = {QStringLiteral("50,000"), QStringLiteral("$50000"), QStringLiteral("50000"),
                    QStringLiteral("15.31"),  QStringLiteral("0"),      QStringLiteral("5.78")};
    f.ipers();
    EXPECT_EQ(f.Text12->Text(), QStringLiteral("2890.00"));
    // The accepted wages replace the income of 40000, which is what brings the update message.
    EXPECT_EQ(f.Text3->Text(), QStringLiteral("50000.00"));
    // m1 holds the name of the field the wizard filled last.
    EXPECT_EQ(f.m1, QStringLiteral("text12"));
    EXPECT_EQ(boxes.texts(), QStringList({boxes.messages[0].text, "Do not enter dollar signs or comma's",
                                          "Do not enter dollar signs or comma's",
                                          "Income for the Noncustodial parent has been updated",
                                          "Percentage is too large - 15.3% maximum",
                                          "Percentage must be greater than zero"}));
    EXPECT_EQ(boxes.messages[0].title, QStringLiteral("NONCUSTODIAL IPERS - MANDATORY PENSION"));
    EXPECT_EQ(boxes.messages[0].style, vb::vbYesNo | vb::vbDefaultButton2);
    EXPECT_EQ(
        boxes.messages[0].text,
        QStringLiteral(
            "This function allows the program to calculate the Mandatory Pension amount for IPERS "
            "employees.  The percentages for IPERS change each July 1st and are obtained from "
            "https://www.ipers.org/contributionrates.html.\r\n\r\nIPERS employees fall into three "
            "classes:\r\n\r\n     Class 1 - Common IPERS\r\n                   (Teachers, etc. - most "
            "common) - 5.38%  /  5.78% after July 1, 2016\r\n\r\n     Class 2 - Protection "
            "Occupation\r\n                   (Fire/Police/Airport firefighters) - 6.65%  /  6.84% after "
            "July 1, 2016\r\n\r\n     Class 3 - Sheriff / Deputy Sheriff - 9.83%  /  9.90% after July "
            "1, 2016\r\n\r\nNoncustodial wages will be used to determine the mandatory "
            "pension.\r\n\r\nProceed?"));
    ASSERT_EQ(boxes.prompts.size(), 6u);
    EXPECT_EQ(boxes.prompts[0], WagesPrompt);
    EXPECT_EQ(
        boxes.prompts[3],
        QStringLiteral("Enter the percentage of wages to be considered.\r\n\r\nCommon percentages for each "
                       "group:\r\n\r\n     Class 1 - Common IPERS  (Teachers)\r\n      5.38%  /  5.78% "
                       "after July 1, 2016\r\n\r\n     Class 2 - Protection Occupation  "
                       "(Fire/Police)\r\n      6.65%  /  6.84% after July 1, 2016\r\n\r\n     Class 3 - "
                       "Sheriff / Deputy Sheriff\r\n       9.83%  /  9.90% after July 1, 2016\r\n\r\nThe "
                       "current percentage is entered below and you may change this as needed.\r\n\r\nEnter "
                       "percentages (such as 5.38) without the percent sign."));
    // The wage box offers the current income, and the percentage box offers the rate for the fixed
    // date.
    EXPECT_EQ(boxes.offered[0], QStringLiteral("40000"));
    EXPECT_EQ(boxes.offered[3], QStringLiteral("5.78"));
    EXPECT_EQ(boxes.titles[0], QStringLiteral("2016 Vendrel"));
}

TEST_F(PensionWizard, TheCustodialParentsWagesStayWhenTheyAreNotLessAndTheTopRateIsAccepted) {
    Form1& f = form1();
    // June 30 lies before the July 1 change, so the rate offered is 5.38.
    f.today = QDate(2016, 6, 30);
    f.Text4->setText(QStringLiteral("60000.00"));
    // ip 2 selects the custodial side, with wages in Text4 and the pension in Text20.
    f.ip = 2;
    boxes.answers = {vb::vbYes};
    // 50000 is below the 60000 already entered, so Text4 keeps 60000, yet the pension is figured
    // on the entry: 50000 × 15.3% = 7650.00, and 15.3 itself passes as the maximum.
    boxes.inputs = {QStringLiteral("50000"), QStringLiteral("15.3")};
    f.ipers();
    EXPECT_EQ(f.Text20->Text(), QStringLiteral("7650.00"));
    EXPECT_EQ(f.Text4->Text(), QStringLiteral("60000.00"));
    EXPECT_EQ(f.Text12->Text(), QString());
    EXPECT_EQ(f.m1, QStringLiteral("text20"));
    // Only the proceed question appears, since the income did not change and no update message
    // follows.
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].title, QStringLiteral("CUSTODIAL IPERS - MANDATORY PENSION"));
    EXPECT_TRUE(boxes.messages[0].text.endsWith(
        QStringLiteral("Custodial wages will be used to determine the mandatory pension.\r\n\r\nProceed?")));
    EXPECT_EQ(boxes.offered[1], QStringLiteral("5.38")); // before July
}

TEST_F(PensionWizard, TheCustodialUpdateMessageEndsWithAFullStop) {
    Form1& f = form1();
    f.ip = 2;
    boxes.answers = {vb::vbYes};
    // 100 exceeds the empty custodial income, so it is written and reported; 100 × 5% = 5.00.
    boxes.inputs = {QStringLiteral("100"), QStringLiteral("5")};
    f.ipers();
    EXPECT_EQ(boxes.texts().at(1), QStringLiteral("Income for the Custodial parent has been updated."));
    EXPECT_EQ(f.Text4->Text(), QStringLiteral("100.00"));
    EXPECT_EQ(f.Text20->Text(), QStringLiteral("5.00"));
}

TEST_F(PensionWizard, EndingEarlyChangesNothing) {
    Form1& f = form1();
    f.Text3->setText(QStringLiteral("40000"));
    // Each case scripts answers that stop the wizard at one point; ip is the side marker the
    // wizard leaves: 0 after No, a cancel or an empty entry, still 1 after an entry with no number
    // or a zero.
    const struct {
        const char* what;
        std::deque<int> answers;
        std::deque<std::optional<QString>> inputs;
        int ip; // the marker afterwards
    } cases[] = {
        {"No to proceed", {vb::vbNo}, {}, 0},
        {"wages cancelled", {vb::vbYes}, {std::nullopt}, 0},
        {"wages empty", {vb::vbYes}, {QString()}, 0},
        {"wages without a number", {vb::vbYes}, {QStringLiteral("abc")}, 1},
        {"wages of zero", {vb::vbYes}, {QStringLiteral("0")}, 1},
        {"percentage cancelled", {vb::vbYes}, {QStringLiteral("30000"), std::nullopt}, 0},
        {"percentage without a number", {vb::vbYes}, {QStringLiteral("30000"), QStringLiteral("abc")}, 1},
    };
    for (const auto& c : cases) {
        // ip and Text12 are reset on each pass because earlier cases change ip.
        f.ip = 1;
        f.Text12->setText(QStringLiteral("1.00"));
        boxes.answers = c.answers;
        boxes.inputs = c.inputs;
        f.ipers();
        EXPECT_EQ(f.Text12->Text(), QStringLiteral("1.00")) << c.what;
        EXPECT_EQ(f.Text3->Text(), QStringLiteral("40000")) << c.what;
        EXPECT_EQ(f.ip, c.ip) << c.what;
        // An empty queue shows the wizard asked for exactly the scripted inputs, neither stopping
        // sooner nor asking again.
        EXPECT_TRUE(boxes.inputs.empty()) << c.what;
    }
}

TEST_F(PensionWizard, TheFiguresAreSettledWhenTheWizardEnds) {
    // The custodial parent's child care credit is capped by the federal tax of the run before: after the
    // wages rise from 12,000 to 60,000, one run alone leaves the cap of the low wages.
    Form1& f = form1();
    f.Text3->setText(QStringLiteral("30000"));
    f.Text4->setText(QStringLiteral("12000"));
    f.Text26->setText(QStringLiteral("6000"));
    f.Combo17->setText(QStringLiteral("1"));
    Form5& f5 = forms().Form5();
    // Brings Form5's figures in line with the 12000 wages before the wizard runs, so the cap from
    // the earlier run is the low-wage one.
    f5.recalculate();
    // Snapshots each case-record field as its text and its plain number, so any change made by a
    // later pass shows as a difference.
    const auto record = [this] {
        CaseRecord names(forms());
        std::map<QString, QString> out;
        for (const QString& name : names.recordNames())
            out[name] = names.value(name)->text() + u'|' + vb::plainNumber(names.value(name)->num());
        return out;
    };
    f.ip = 2;
    boxes.answers = {vb::vbYes};
    // 60000 × 5.78% = 3468.00, the pension checked below.
    boxes.inputs = {QStringLiteral("60000"), QStringLiteral("5.78")};
    f.ipers();
    ASSERT_EQ(f.Text4->Text(), QStringLiteral("60000.00"));
    ASSERT_EQ(f.Text20->Text(), QStringLiteral("3468.00"));
    const auto ended = record();
    // A further pass must leave every field unchanged, which holds only if the wizard itself
    // recalculated until the capped credit caught up with the new wages.
    f5.calc_july();
    EXPECT_EQ(record(), ended);
}

// ---- Links to the pension calculator
// -----------------------------------------------------------------------

TEST_F(PensionWizard, LinksOpenTheCalculatorForTheirParentAtTheMainWindowsCorner) {
    Form1& f = form1();
    // The main window's position is where the calculator must open.
    f.Move(900, 600);
    // This link opens the calculator for parent 1 at the main window's top-left corner.
    f.Label60->Click();
    Form25& calculator = forms().Form25();
    EXPECT_TRUE(calculator.isVisible());
    EXPECT_EQ(calculator.Parent, 1);
    EXPECT_EQ(calculator.Left(), 900);
    EXPECT_EQ(calculator.Top(), 600);

    // The other-income link keeps the open calculator; the "Calculate" link opens it afresh.
    calculator.setObjectName(QStringLiteral("opened first"));
    // The other-income link keeps the same instance and switches it to parent 2.
    f.Label61->Click();
    EXPECT_EQ(forms().Form25().objectName(), QStringLiteral("opened first"));
    EXPECT_EQ(forms().Form25().Parent, 2);
    // Switches the kept calculator back to parent 1.
    f.Label54->Click();
    EXPECT_EQ(forms().Form25().Parent, 1);
    forms().Form25().setObjectName(QStringLiteral("opened second"));
    // The Calculate link replaces the calculator: the new one has no name, belongs to parent 2 and
    // still opens at the corner.
    f.Label58->Click();
    Form25& fresh = forms().Form25();
    EXPECT_EQ(fresh.objectName(), QString());
    EXPECT_EQ(fresh.Parent, 2);
    EXPECT_TRUE(fresh.isVisible());
    EXPECT_EQ(fresh.Left(), 900);
}

} // namespace
