// Choice lists and check boxes of the main window: refused typing, the focus after a pick, the FICA and
// pension columns, shared physical care against the visitation band, the result label and the split-custody
// locks.
//
// How often each path recalculates shows only in the figures, which the engine's own tests cover.

#include "tests/main/form1_fixture.h"

#include "documents/form5.h"
#include "tools/form19.h"

namespace {

// Adds nothing to Form1Test; each test opens the main window with open() and reads the messages
// the fixture's scripted dialogs recorded.
class ChoiceLists : public Form1Test {};

// The message expected when split custody refuses the support-children list; tests compare with
// startsWith, so the whole text, carriage returns included, must open the shown message.
const QString SplitLock =
    QStringLiteral("Unable to change when calculating split custody.\r\rClick on the UNSPLIT "
                   "button to your right to end split custody calculations.");
// The opening of the message expected when shared care is refused; only this prefix is compared,
// so the shown message may go on after it.
const QString ExclusionStart = QStringLiteral(
    "We love complex custody cases but but we are are unable to calculate split custody and shared custody "
    "at "
    "the same time.\r\n\r\nThe math can be done but we are uncertain how to craft an acceptable worksheet in "
    "this scenario.  A worksheet in this scenario would easily reach 11+ pages.\r\n\r\n");

// Each listed list gets a digit, a letter, Backspace and Delete, and must read the same text
// afterwards.
TEST_F(ChoiceLists, TypingInAListChangesNothing) {
    Form1& f = open();
    for (int n : {1, 2, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17}) {
        vb::ComboBox* c = f.comboBox(n);
        const QString before = c->Text();
        QTest::keyClicks(c, QStringLiteral("7Y"));
        QTest::keyClick(c, Qt::Key_Backspace);
        QTest::keyClick(c, Qt::Key_Delete);
        EXPECT_EQ(c->Text(), before) << "Combo" << n;
    }
    // The step list takes no typed characters either: no jump to a row by its first letter.
    f.List1->setListIndex(2);
    // Typed characters, a letter among them, must leave the step list on row 2.
    QTest::keyClicks(f.List1, QStringLiteral("c-A"));
    EXPECT_EQ(f.List1->ListIndex(), 2);
}

// Each case opens a step row, focuses one list and picks a row; the pick must show the expected
// text and move the focus to the step list.
TEST_F(ChoiceLists, PickingARowMovesTheFocusToTheStepList) {
    struct Case {
        int row;
        int combo;
        int pick;
        const char* text;
    };
    // Each case is step row, list number, index picked and expected text; for example, {4, 2, 3,
    // "3"} opens step 4 and sets Combo2 to index 3, which must read "3".
    const Case cases[] = {{4, 2, 3, "3"},  {5, 11, 2, "Married-Separated"}, {5, 8, 1, "Yes"}, {6, 17, 5, "5"},
                          {7, 13, 2, "3"}, {7, 14, 2, "148 to 166"}};
    Form1& f = open();
    for (const Case& c : cases) {
        vb::ComboBox* list = f.comboBox(c.combo);
        f.List1->setListIndex(c.row);
        focus(list);
        ASSERT_EQ(focused(), list->widget()) << "Combo" << c.combo;
        // Setting the index stands in for a pick; settle() lets the deferred focus move run before
        // the focus is checked.
        list->setListIndex(c.pick);
        settle();
        EXPECT_EQ(list->Text(), QString::fromLatin1(c.text)) << "Combo" << c.combo;
        EXPECT_EQ(focused(), f.List1) << "Combo" << c.combo;
    }
}

TEST_F(ChoiceLists, FicaAndPensionExcludeEachOtherAndPensionFillsTheMandatoryPension) {
    struct Row {
        int amount, fica, pension, target;
    };
    // Each row pairs an amount box with its FICA box, its Pension box and the box Pension fills;
    // two rows share Text12 and two share Text20.
    const Row rows[] = {{28, 3, 4, 12}, {30, 7, 8, 12}, {34, 11, 12, 20}, {36, 15, 16, 20}};
    Form1& f = open();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.amount);
        vb::CheckBox* fica = f.checkBox(r.fica);
        vb::CheckBox* pension = f.checkBox(r.pension);
        vb::TextBox* target = f.textBox(r.target);
        f.textBox(r.amount)->setText(QStringLiteral("950.00"));
        target->setText(QStringLiteral("1.00"));

        // Traced: with the amount at 950.00 and the target at 1.00, ticking Pension clears FICA
        // and writes 950.00 over the target.
        pension->setValue(1);
        EXPECT_EQ(fica->Value(), 0);
        EXPECT_EQ(target->Text(), QStringLiteral("950.00"));

        // Clearing "Pension" copies the row amount once more rather than emptying the box.
        f.textBox(r.amount)->setText(QStringLiteral("20.00"));
        pension->setValue(0);
        EXPECT_EQ(target->Text(), QStringLiteral("20.00"));
        EXPECT_EQ(fica->Value(), 0);

        // Ticking "FICA" clears "Pension", whose own handling copies the amount.
        pension->setValue(1);
        f.textBox(r.amount)->setText(QStringLiteral("30.00"));
        fica->setValue(1);
        EXPECT_EQ(pension->Value(), 0);
        EXPECT_EQ(target->Text(), QStringLiteral("30.00"));

        // The federal and state columns leave the other two alone.
        f.checkBox(r.fica - 2)->setValue(0);
        f.checkBox(r.fica - 1)->setValue(0);
        EXPECT_EQ(fica->Value(), 1);
        EXPECT_EQ(pension->Value(), 0);
    }
}

TEST_F(ChoiceLists, RestoringTicksFromAClientFileOnlyMovesThePension) {
    Form1& f = open();
    // With oold at -3, the path the test name calls restoring from a client file is taken; it is
    // set back to 0 at the end.
    f.oold = -3;
    f.Text30->setText(QStringLiteral("400.00"));
    // A restored "Pension" still copies the amount and clears "FICA" ...
    f.Check8->setValue(1);
    EXPECT_EQ(f.Check7->Value(), 0);
    EXPECT_EQ(f.Text12->Text(), QStringLiteral("400.00"));
    // ... a restored "FICA" clears nothing.
    f.Check7->setValue(1);
    EXPECT_EQ(f.Check8->Value(), 1);
    // Clearing Check5 must leave Text12 at 400.00 as well.
    f.Check5->setValue(0);
    EXPECT_EQ(f.Text12->Text(), QStringLiteral("400.00"));
    f.oold = 0;
}

TEST_F(ChoiceLists, SharedPhysicalCareAndTheVisitationBandExcludeEachOther) {
    Form1& f = open();
    vb::CheckBox* mark = forms().Form5().Check3;
    f.List1->setListIndex(7);
    // Checks the band text, that Check17 and the document window's Check3 both equal shared, and
    // that both buttons are enabled exactly when buttons says.
    auto expectState = [&](const char* band, int shared, bool buttons) {
        EXPECT_EQ(f.Combo14->Text(), QString::fromLatin1(band));
        EXPECT_EQ(f.Check17->Value(), shared);
        EXPECT_EQ(mark->Value(), shared);
        EXPECT_EQ(f.Command20->Enabled(), buttons);
        EXPECT_EQ(f.Command17->Enabled(), buttons);
    };

    // Only the band at index 0 is seen with the buttons enabled; leaving index 2 for 0 enables
    // them again.
    f.Combo14->setListIndex(2);
    expectState("148 to 166", 0, false);
    f.Combo14->setListIndex(0);
    expectState("0 to 127", 0, true);
    f.Combo14->setListIndex(1);
    expectState("128 to 147", 0, false);

    // Ticking shared care resets the band.
    QTest::mouseClick(f.Check17, Qt::LeftButton);
    settle();
    expectState("0 to 127", 1, true);

    // Picking a band clears shared care, which resets the band: the pick is lost ...
    f.Combo14->setListIndex(3);
    expectState("0 to 127", 0, true);
    EXPECT_EQ(focused(), f.List1);
    // ... and takes effect the second time.
    f.Combo14->setListIndex(3);
    expectState("167 and more", 0, false);
}

TEST_F(ChoiceLists, LeavingTheTaxListsKeepsSharedCareTicked) {
    Form1& f = open();
    f.Check17->setValue(1);
    f.List1->setListIndex(5);
    // Visiting each tax list and going back to the step list must leave shared care ticked on both
    // windows and the band at its first row.
    for (vb::ComboBox* c : {f.Combo4, f.Combo5, f.Combo11, f.Combo12, f.Combo7}) {
        focus(c);
        focus(f.List1);
        EXPECT_EQ(f.Check17->Value(), 1) << c->Name.toStdString();
        EXPECT_EQ(forms().Form5().Check3->Value(), 1) << c->Name.toStdString();
        EXPECT_EQ(f.Combo14->Text(), QStringLiteral("0 to 127"));
    }
}

TEST_F(ChoiceLists, ResultLabelShowsCurrency) {
    // Each pair is the caption set and the caption shown; for example, -12.345 becomes -$12.35,
    // with the sign before the dollar, and an empty caption stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"987.5", "$987.50"},
        {"1234567.891", "$1,234,567.89"},
        {"0", "$0.00"},
        {"$1,234.5", "$1,234.50"},
        {"", ""},
        {"-12.345", "-$12.35"},
    };
    Form1& f = open();
    for (auto [set, shown] : cases) {
        // Setting x first makes each case a change from a different caption.
        f.Label95->setCaption(QStringLiteral("x"));
        f.Label95->setCaption(QString::fromLatin1(set));
        EXPECT_EQ(f.Label95->Caption(), QString::fromLatin1(shown)) << set;
    }
}

TEST_F(ChoiceLists, SplitCustodyLocksTheChildrenAndSharedCare) {
    struct Case {
        int split;
        bool window;
        bool children; // the support-children list, else the shared-care box
        QString message;
    };
    // Each case is split, whether the split window is shown, and the control tried; the children
    // list is refused only for a nonzero split, while shared care is refused for a nonzero split
    // or with the window shown.
    const Case cases[] = {
        {1, false, true, SplitLock},  {2, false, true, SplitLock},       {0, true, true, QString()},
        {0, false, true, QString()},  {2, false, false, ExclusionStart}, {0, true, false, ExclusionStart},
        {0, false, false, QString()},
    };
    Form1& f = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("split %1 window %2 %3")
                         .arg(c.split)
                         .arg(c.window)
                         .arg(c.children ? "Combo13" : "Check17")
                         .toStdString());
        dialogs.messages.clear();
        if (c.window) {
            forms().Form19().Show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&forms().Form19(), HangMs));
        } else {
            forms().Form19().Hide();
        }
        f.Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f, HangMs));
        f.split = c.split; // after the split window's activation, which turns split custody on
        // Going to row 0 and then 7 makes the step row change, so step 7's frame shows even if row
        // 7 was already current.
        f.List1->setListIndex(0);
        f.List1->setListIndex(7);
        focus(f.List1);
        // The cast gives both branches one pointer type, since the list and the box have different
        // types.
        vb::Control* target = c.children ? static_cast<vb::Control*>(f.Combo13) : f.Check17;
        if (c.children)
            focus(target);
        else
            QTest::mouseClick(f.Check17, Qt::LeftButton);
        settle();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(dialogs.messages.empty());
            EXPECT_EQ(focused(), target->widget());
            EXPECT_TRUE(f.Frame6->Visible());
            // On success Check17 is ticked; it is cleared so the next case starts unticked.
            if (!c.children) {
                EXPECT_EQ(f.Check17->Value(), 1);
                f.Check17->setValue(0);
            }
            continue;
        }
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_TRUE(dialogs.messages[0].text.startsWith(c.message));
        EXPECT_EQ(dialogs.messages[0].style, vb::vbOKOnly);
        EXPECT_EQ(focused(), f.List1);
        // After a refusal, Frame6 is hidden for the children list but stays visible for shared
        // care.
        EXPECT_EQ(f.Frame6->Visible(), !c.children);
        EXPECT_EQ(f.Check17->Value(), 0);
        EXPECT_TRUE(target->Enabled());
    }
}

} // namespace
