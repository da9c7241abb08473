// The wage and mandatory pension calculators.

#include "documents/form5.h"
#include "main/form1.h"
#include "tests/support/harness.h"
#include "tools/form25.h"
#include "tools/form9.h"

#include <QApplication>
#include <QTest>

namespace {

class IncomeTools : public AppTest {
  protected:
    // Each test starts from a running program, so the main window and the forms() registry exist
    // before any tool window is reached.
    void SetUp() override {
        AppTest::SetUp();
        start();
    }
    // Types `text` into `box` key by key, so the key filter applies.
    static void type(vb::TextBox* box, const QString& text) { QTest::keyClicks(box, text); }
};

// ---- Wage calculator
// ---------------------------------------------------------------------------------------

TEST_F(IncomeTools, WageCalculatorWorkedExample) {
    // Forty hours at 20.00 plus five at 30.00, over 52 weeks: (800 + 150) x 52 = 49,400.
    Form9& f9 = forms().Form9();
    f9.Text1->setText(QStringLiteral("40"));
    f9.Text2->setText(QStringLiteral("20.00"));
    f9.Text3->setText(QStringLiteral("5"));
    f9.Text4->setText(QStringLiteral("30.00"));
    EXPECT_EQ(f9.Label7->Caption(), QStringLiteral("$49,400.00"));
    // Label10 shows the second rate box as currency, as typed.
    EXPECT_EQ(f9.Label10->Caption(), QStringLiteral("$30.00"));
    // The custodial column is its own.
    EXPECT_EQ(f9.Label8->Caption(), QString());
    // One custodial hour with an empty rate box still gives a figure, $0.00, rather than an empty
    // caption.
    f9.Text5->setText(QStringLiteral("1"));
    EXPECT_EQ(f9.Label8->Caption(), QStringLiteral("$0.00"));
}

TEST_F(IncomeTools, WageKeyFilterKeepsOnePointAndEightWholeDigits) {
    Form9& f9 = forms().Form9();
    // Typed key by key: the second point, the letter, the comma, the minus and the slash are each
    // refused, leaving 12.503.
    type(f9.Text2, QStringLiteral("12.5.0a,-/3"));
    EXPECT_EQ(f9.Text2->Text(), QStringLiteral("12.503"));
    // The ninth whole digit is refused, so eight whole digits at most.
    type(f9.Text1, QStringLiteral("123456789"));
    EXPECT_EQ(f9.Text1->Text(), QStringLiteral("12345678"));
    // A point after eight whole digits is still taken, and the digits after it are not held to the
    // eight-digit limit.
    type(f9.Text1, QStringLiteral(".25"));
    EXPECT_EQ(f9.Text1->Text(), QStringLiteral("12345678.25"));
}

// Command2 is the custodial column's "Use This" and Command1 the noncustodial one's; each writes
// only its own parent's box on the main window.
TEST_F(IncomeTools, UseThisWritesThatParentsWageBoxAndRecalculates) {
    Form1& f1 = form1();
    f1.Text3->setText(QStringLiteral("1000"));
    Form9& f9 = forms().Form9();
    f9.Text5->setText(QStringLiteral("40"));
    f9.Text9->setText(QStringLiteral("12.25"));
    // 40 x 12.25 x 52 = 25,480, written to Text4, with Text3 left as typed.
    f9.Command2->press();
    EXPECT_EQ(f1.Text4->Text(), QStringLiteral("25480"));
    EXPECT_EQ(f1.Text3->Text(), QStringLiteral("1000"));
    // The recalculation reaches the document form, whose second yearly gross follows the new wage
    // at once.
    EXPECT_DOUBLE_EQ(forms().Form5().grossincomeyr2, 25480);

    // Empty boxes write 0.
    f9.Command1->press();
    // With the noncustodial boxes all empty, the figure is 0, written as "0" rather than left
    // empty.
    EXPECT_EQ(f1.Text3->Text(), QStringLiteral("0"));
    EXPECT_EQ(f9.Label7->Caption(), QStringLiteral("$0.00"));
}

TEST_F(IncomeTools, EscapeHidesTheWageCalculatorWhichKeepsItsEntries) {
    Form9& f9 = forms().Form9();
    f9.Show();
    f9.Text1->setText(QStringLiteral("40"));
    // Escape only hides the window, so its boxes keep their text until it is shown again.
    QTest::keyClick(f9.Text1, Qt::Key_Escape);
    EXPECT_FALSE(f9.isVisible());
    // Command27 on the main window brings the same form back.
    forms().Form1().Command27->press();
    EXPECT_TRUE(f9.isVisible());
    EXPECT_EQ(f9.Text1->Text(), QStringLiteral("40"));
}

TEST_F(IncomeTools, TabGoesDownEachParentsColumnThenToItsUseThis) {
    Form1& f1 = form1();
    f1.Command27->press();
    Form9& f9 = forms().Form9();
    // Focus must be in the calculator before keys are sent, or the Tab walk would start in the
    // main window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f9, HangMs));
    // A pay stub typed down the noncustodial column, Tab between the figures, as a user copies it.
    const struct {
        // The control that should hold the focus at this step.
        vb::Control* box;
        // What is typed there before Tab; an empty string passes through the control, as for the
        // empty boxes Text7 and Text8 and the buttons.
        const char* typed;
    } path[] = {{f9.Text1, "40"},  {f9.Text2, "22.50"}, {f9.Text3, "6"},  {f9.Text4, "33.75"},
                {f9.Command1, ""}, {f9.Text5, "38"},    {f9.Text9, "15"}, {f9.Text7, ""},
                {f9.Text8, ""},    {f9.Command2, ""},   {f9.Command3, ""}};
    // Each step checks where focus landed before typing, so a wrong tab order fails at the first
    // misplaced control.
    for (const auto& step : path) {
        QWidget* at = QApplication::focusWidget();
        ASSERT_EQ(at, step.box->widget()) << "Tab should have reached " << step.box->Name.toStdString();
        QTest::keyClicks(at, QString::fromLatin1(step.typed));
        QTest::keyClick(at, Qt::Key_Tab);
    }
    // (40 x 22.50 + 6 x 33.75) x 52 and 38 x 15 x 52, each parent's alone.
    EXPECT_EQ(f9.Label7->Caption(), QStringLiteral("$57,330.00"));
    // The two columns stay apart: nothing of the noncustodial figures leaks into the custodial
    // total.
    EXPECT_EQ(f9.Label8->Caption(), QStringLiteral("$29,640.00"));
    // From "Return" Tab comes round to the first box; Shift+Tab goes back the same way, and the column's own
    // "Use This" writes that parent's figure.
    EXPECT_EQ(QApplication::focusWidget(), f9.Text1->widget());
    // Shift+Tab from Text1 walks the tab order backwards to the noncustodial "Use This", Command1.
    for (vb::Control* back : std::initializer_list<vb::Control*>{f9.Command3, f9.Command2, f9.Text8, f9.Text7,
                                                                 f9.Text9, f9.Text5, f9.Command1}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), back->widget()) << back->Name.toStdString();
    }
    // Space presses the focused Command1, writing (900 + 202.50) x 52 = 57,330 to Text3.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(f1.Text3->Text(), QStringLiteral("57330"));
}

// ---- Mandatory pension calculator
// ---------------------------------------------------------------------------

TEST_F(IncomeTools, PensionContributionAndThePercentageList) {
    Form25& f25 = forms().Form25();
    // The percentage list opens at 5.95.
    EXPECT_EQ(f25.Combo1->Text(), QStringLiteral("5.95"));
    QStringList items;
    for (int i = 0; i < f25.Combo1->ListCount(); ++i)
        items << f25.Combo1->List(i);
    // Index 3 is an empty entry that splits the list into two groups of rates.
    EXPECT_EQ(items, (QStringList{"5.95", "9.88", "6.56", "", "5.95", "9.63", "6.56"}));
    f25.Text1->setText(QStringLiteral("800"));
    // 800 x 5.95% = 47.60, shown with two decimals.
    EXPECT_EQ(f25.Text2->Text(), QStringLiteral("47.60"));
    f25.Combo1->setListIndex(3);
    // The empty entry counts as a rate of zero.
    EXPECT_EQ(f25.Text2->Text(), QStringLiteral("0.00"));
    f25.Combo1->setListIndex(1);
    // 800 x 9.88% = 79.04.
    EXPECT_EQ(f25.Text2->Text(), QStringLiteral("79.04"));
}

TEST_F(IncomeTools, PensionAcceptWritesTheNoncustodialBoxesAndRecalculates) {
    Form1& f1 = form1();
    // Opening through this link sets Parent to 1, which chooses the noncustodial boxes.
    f1.Label60->Click(); // the NCP's pension wizard link
    Form25& f25 = forms().Form25();
    ASSERT_EQ(f25.Parent, 1);
    f25.Text1->setText(QStringLiteral("800"));
    f25.Command1->press();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(f1.Text12->Text(), QStringLiteral("47.6"));
    // The wage box gets the pay less the contribution: 800 - 47.60 = 752.4, written without
    // trailing zeros.
    EXPECT_EQ(f1.Text3->Text(), QStringLiteral("752.4"));
    EXPECT_EQ(f1.Text28->Text(), QStringLiteral("47.6"));
    EXPECT_EQ(f1.Text27->Text(), QStringLiteral("Pre-tax Pension Contribution"));
    // Only Check4 is left set on the main window; the other three are cleared.
    EXPECT_EQ(f1.Check1->Value(), 0);
    EXPECT_EQ(f1.Check2->Value(), 0);
    EXPECT_EQ(f1.Check3->Value(), 0);
    EXPECT_EQ(f1.Check4->Value(), 1);
    EXPECT_GT(forms().Form5().grossincomeyr1, 0);
    // Accept unloads the calculator rather than just hiding it.
    EXPECT_FALSE(forms().isLoaded(25));
}

TEST_F(IncomeTools, PensionNoFicaChoiceWritesOtherTaxableIncomeInstead) {
    Form1& f1 = form1();
    // Label61 opens the calculator for the custodial parent.
    f1.Label61->Click();
    Form25& f25 = forms().Form25();
    f25.Check4->setValue(1);
    // Checking Check4 on the calculator clears its Check1.
    EXPECT_EQ(f25.Check1->Value(), 0);
    f25.Text1->setText(QStringLiteral("1000"));
    f25.Command1->press();
    // With this choice, 1000 - 59.50 = 940.5 goes to Text10 and the wage box Text4 is left empty.
    EXPECT_EQ(f1.Text10->Text(), QStringLiteral("940.5"));
    EXPECT_EQ(f1.Text4->Text(), QString());
    EXPECT_EQ(f1.Text20->Text(), QStringLiteral("59.5"));
}

TEST_F(IncomeTools, PensionOverwriteRefusedWritesNothingButClosesAndRecalculates) {
    Form1& f1 = form1();
    // Text33 already holds an entry, so Accept has to ask before writing.
    f1.Text33->setText(QStringLiteral("Rent"));
    f1.Label61->Click();
    Form25& f25 = forms().Form25();
    f25.Text1->setText(QStringLiteral("800"));
    // The queued answer is taken by the next message box, which here refuses the overwrite.
    dialogs.answers.push_back(vb::vbNo);
    f25.Command1->press();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Existing data in 'Other Income' will be overwritten by pension data"));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Overwrite"));
    EXPECT_EQ(f1.Text33->Text(), QStringLiteral("Rent"));
    EXPECT_EQ(f1.Text20->Text(), QString());
    EXPECT_EQ(f1.Text4->Text(), QString());
    // Even after the refusal the calculator is unloaded.
    EXPECT_FALSE(forms().isLoaded(25));
}

TEST_F(IncomeTools, PensionWithoutAParentWritesNothing) {
    // Reached directly, not through a parent's link, so no parent is chosen and Accept writes
    // nowhere, without a message.
    Form25& f25 = forms().Form25();
    f25.Text1->setText(QStringLiteral("800"));
    f25.Command1->press();
    EXPECT_EQ(form1().Text12->Text(), QString());
    EXPECT_EQ(form1().Text3->Text(), QString());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(IncomeTools, PensionCancelClearsAndOffersTheNewRate) {
    Form1& f1 = form1();
    f1.Text1->setText(QStringLiteral("Sam"));
    f1.Label60->Click();
    Form25& f25 = forms().Form25();
    f25.Form_Activate();
    // Form_Activate puts the first parent's name, from Text1 of the main window, into the caption
    // and Label16.
    EXPECT_EQ(f25.Caption(), QStringLiteral("Sam's   Mandatory Pension Calculator / IPERS  -  Vendrel"));
    EXPECT_EQ(f25.Label16->Caption(), QStringLiteral("Sam's Pension Info"));
    f25.Text1->setText(QStringLiteral("800"));
    // Cancel hides the calculator and shows the main window again.
    f25.Command2->press();
    EXPECT_FALSE(f25.isVisible());
    EXPECT_TRUE(f1.isVisible());
    f1.Label60->Click();
    // On reopening, the list offers 5.78 instead of 5.95 and the pay box is empty.
    EXPECT_EQ(forms().Form25().Combo1->Text(), QStringLiteral("5.78"));
    EXPECT_EQ(forms().Form25().Text1->Text(), QString());
}

} // namespace
