// Amount entry on the main window: the key filter, focus-in and focus-out of the amount boxes, and the
// pay-period chooser with its conversion, limit, place, locked inputs and focus hand-back.
//
// The recalculation itself (run twice by every conversion, once more for an emptied box) shows in the
// figures, which the engine's own tests cover.

#include "tests/main/form1_fixture.h"

#include "tools/form19.h"
#include "tools/form9.h"

#include <QClipboard>

namespace {

class AmountEntry : public Form1Test {
  protected:
    // Types an amount into box n on its step and leaves for the step list, which hands the focus to the
    // chooser that the changed amount opened.
    Form1& typeAndLeave(int n, const QString& typed) {
        Form1& f = form1();
        f.List1->setListIndex(rowOf(n));
        typeInto(f.textBox(n), typed);
        focus(f.List1);
        return f;
    }

    void chooseByKeys(int row) {
        Form1& f = form1();
        for (int i = 0; i < row; ++i)
            QTest::keyClick(f.List3, Qt::Key_Down);
        QTest::keyClick(f.List3, Qt::Key_Return);
        settle();
    }

    void expectInputsEnabled(bool enabled) {
        Form1& f = form1();
        for (int n = 1; n <= 30; ++n)
            EXPECT_EQ(f.textBox(n)->Enabled(), enabled) << "Text" << n;
        for (int n = 34; n <= 36; ++n)
            EXPECT_EQ(f.textBox(n)->Enabled(), enabled) << "Text" << n;
        for (int n : {1, 2, 4, 5, 7, 8, 9, 10, 11, 12, 13, 15, 17})
            EXPECT_EQ(f.comboBox(n)->Enabled(), enabled) << "Combo" << n;
        // Never entered, so never enabled.
        EXPECT_FALSE(f.Combo3->Enabled());
        EXPECT_FALSE(f.Combo6->Enabled());
        // Outside the locked set.
        for (vb::Control* c : std::initializer_list<vb::Control*>{f.Text31, f.Text32, f.Text33, f.Combo14,
                                                                  f.Check1, f.Check17, f.Command1})
            EXPECT_TRUE(c->Enabled()) << c->Name.toStdString();
    }
};

const QString Notice = QStringLiteral(
    "The program, by default, automatically lowers the taxable income by the amount of spousal support "
    "entered "
    "into the 'Other Deductions' category.\r\rSee calculation overrides to prevent this from occuring.\r\r");
const QString Limit = QStringLiteral("Income exceeds program limits");

TEST_F(AmountEntry, ChangedAmountIsConvertedByThePeriodChosen) {
    enum How { Keys, Mouse };
    struct Case {
        int box;
        const char* typed;
        int row;
        How how;
        const char* result;
        QStringList messages;
        bool refused; // the focus goes back into the refused box; else on to the step list the user left for
    };
    const Case cases[] = {
        {5, "10", 4, Mouse, "520.00", {}, false},
        {6, "10", 2, Keys, "240.00", {}, false},
        {7, "10", 1, Keys, "120.00", {}, false},
        {8, "10", 0, Keys, "10.00", {}, false},
        {9, "10", 3, Mouse, "260.00", {}, false},
        {3, "833334", 1, Keys, "0.00", {Limit}, true},
        {4, "9999999.99", 0, Mouse, "9999999.99", {}, false},
        {4, "9999999999", 0, Keys, "0.00", {Limit}, true},
        {20, "100", 1, Keys, "1200.00", {}, false},
        {26, "25.5", 4, Mouse, "1326.00", {}, false},
        {16, "10", 0, Keys, "10.00", {Notice}, false},
        {24, "10", 4, Keys, "520.00", {Notice}, false},
        {31, "10", 1, Keys, "120.00", {}, false},
        {30, "950", 0, Keys, "950.00", {}, false},
        {36, "2", 2, Mouse, "48.00", {}, false},
    };
    Form1& f = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("Text%1 %2 row %3").arg(c.box).arg(c.typed).arg(c.row).toStdString());
        dialogs.messages.clear();
        typeAndLeave(c.box, QString::fromLatin1(c.typed));
        // Open: the chooser has the focus, no period yet, "Yearly" highlighted, the inputs locked.
        ASSERT_TRUE(f.List3->Visible());
        ASSERT_EQ(focused(), f.List3);
        EXPECT_EQ(f.m1, QStringLiteral("text%1").arg(c.box));
        EXPECT_EQ(f.m2, QString());
        EXPECT_EQ(f.List3->ListIndex(), 0);
        EXPECT_FALSE(f.Text1->Enabled());

        if (c.how == Keys)
            chooseByKeys(c.row);
        else
            clickRow(f.List3, c.row);

        EXPECT_EQ(f.textBox(c.box)->Text(), QString::fromLatin1(c.result));
        EXPECT_EQ(dialogs.texts(), c.messages);
        EXPECT_FALSE(f.List3->Visible());
        EXPECT_EQ(f.List3->ListIndex(), 0);
        EXPECT_TRUE(f.Text1->Enabled());
        if (c.refused) {
            EXPECT_EQ(focused(), f.textBox(c.box)->widget());
            EXPECT_EQ(f.textBox(c.box)->selectedText(), QStringLiteral("0.00"));
        } else {
            EXPECT_EQ(focused(), f.List1->widget());
        }
        EXPECT_EQ(f.m1, QString());
    }
}

TEST_F(AmountEntry, ConversionRefreshesAnOpenSplitCustodyWindow) {
    Form1& f = open();
    f.Text3->setText("40000.00");
    forms().Form19().Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&forms().Form19(), HangMs));
    ASSERT_EQ(f.split, 1) << "the split custody window's activation switches split custody on";
    f.Show();
    ASSERT_TRUE(waitUntilActiveForGood(&f));
    const double before = f.sp4;
    typeAndLeave(4, "2000");
    chooseByKeys(1);
    EXPECT_EQ(f.Text4->Text(), "24000.00");
    EXPECT_NE(f.sp4, before) << "the split amounts were computed again with the custodial parent's wage";
    EXPECT_EQ(forms().Form19().Label4->Caption(), vb::format(f.sp4, "$##,##0.00"));
}

TEST_F(AmountEntry, KeyFilterAdmitsDigitsAndOnePoint) {
    struct Case {
        int box;
        const char* keys;
        const char* text;
    };
    const Case cases[] = {
        {3, "123456789", "12345678"},      // eight digits before a point in the NCP's wage
        {3, "123456789.12", "12345678.1"}, // then a point, and one digit fills the ten characters
        {3, "1234567.8", "1234567.8"},
        {5, "1234567890", "1234567890"}, // ten digits elsewhere
        {5, "-1,2a3 B$", "123"},
        {9, "1.2.3", "1.23"},
        {28, "4x.5.", "4.5"},
        {31, "123456789012", "123456789012"}, // license fees have no length limit
        {22, "12", ""},                       // computed cash medical support takes no keys
    };
    Form1& f = open();
    for (const Case& c : cases) {
        vb::TextBox* box = f.textBox(c.box);
        box->setText(QString());
        QTest::keyClicks(box, QString::fromLatin1(c.keys));
        EXPECT_EQ(box->Text(), QString::fromLatin1(c.text)) << "Text" << c.box << " keys " << c.keys;
    }

    // Enter, the clipboard shortcuts and Backspace.
    f.Text7->setText(QStringLiteral("12"));
    QTest::keyClick(f.Text7, Qt::Key_Return);
    EXPECT_EQ(f.Text7->Text(), QStringLiteral("12"));
    QGuiApplication::clipboard()->setText(QStringLiteral("77"));
    QTest::keyClick(f.Text7, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.Text7->Text(), QStringLiteral("12"));
    f.Text7->selectAll();
    QTest::keyClick(f.Text7, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(f.Text7->Text(), QStringLiteral("12"));
    f.Text7->deselect();
    f.Text7->end(false);
    QTest::keyClick(f.Text7, Qt::Key_Backspace);
    EXPECT_EQ(f.Text7->Text(), QStringLiteral("1"));
}

TEST_F(AmountEntry, LeavingABoxFormatsItAndOpensTheChooserOnlyForAChange) {
    struct Case {
        const char* before;
        const char* typed;
        const char* after;
        bool chooser;
    };
    const Case cases[] = {
        {"100.00", "100", "100.00", false}, // same value: formatted only
        {"", "100", "100.00", true},
        {"5.00", "5.004", "5.00", false}, // a third decimal rounds away before the change test
        {"5.00", "5.005", "5.01", true},
        {"50.00", "", "", false}, // emptied: recalculated, no chooser
    };
    Form1& f = open();
    f.List1->setListIndex(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        focus(f.Text10);
        f.m1.clear();
        f.Text9->setText(QString::fromLatin1(c.before));
        typeInto(f.Text9, QString::fromLatin1(c.typed));
        EXPECT_EQ(f.m, vb::val(QString::fromLatin1(c.before)));
        focus(f.Text10);
        EXPECT_EQ(f.Text9->Text(), QString::fromLatin1(c.after));
        EXPECT_EQ(f.List3->Visible(), c.chooser);
        EXPECT_EQ(f.m1, c.chooser ? QStringLiteral("text9") : QString());
        if (c.chooser) {
            EXPECT_EQ(focused(), f.List3);
            QTest::keyClick(f.List3, Qt::Key_Return);
            settle();
        } else {
            EXPECT_EQ(focused(), f.Text10);
        }
        EXPECT_TRUE(dialogs.messages.empty());
    }
}

TEST_F(AmountEntry, ChildCareAmountSetsTheChildrenInChildCare) {
    struct Case {
        int box;
        const char* before;
        const char* countBefore;
        const char* typed;
        const char* countAfter;
    };
    const Case cases[] = {
        {18, "", "0", "10", "1"}, // before any period is chosen
        {18, "5.00", "3", "", "0"},  {18, "", "2", "7", "2"},
        {26, "5.00", "0", "5", "1"}, {26, "5.00", "4", "", "0"},
    };
    Form1& f = open();
    f.List1->setListIndex(6);
    for (const Case& c : cases) {
        vb::ComboBox* count = c.box == 18 ? f.Combo15 : f.Combo17;
        count->setText(QString::fromLatin1(c.countBefore));
        f.textBox(c.box)->setText(QString::fromLatin1(c.before));
        typeInto(f.textBox(c.box), QString::fromLatin1(c.typed));
        focus(f.Text32);
        EXPECT_EQ(count->Text(), QString::fromLatin1(c.countAfter)) << "Text" << c.box << " " << c.typed;
        if (f.List3->Visible()) {
            QTest::keyClick(f.List3, Qt::Key_Return);
            settle();
        }
    }
}

TEST_F(AmountEntry, NoSpousalSupportNoticeWithoutAConversion) {
    Form1& f = open();
    f.List1->setListIndex(6);
    f.Text16->setText(QStringLiteral("10.00"));
    typeInto(f.Text16, QString());
    focus(f.Text17);
    EXPECT_EQ(f.Text16->Text(), QString());
    EXPECT_FALSE(f.List3->Visible());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(AmountEntry, ChooserTakesItsPlaceBesideThePendingBox) {
    Form1& f = open();
    for (int n : {3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                  18, 19, 20, 21, 22, 23, 24, 25, 26, 28, 30, 31, 32, 34, 36}) {
        SCOPED_TRACE(QStringLiteral("Text%1").arg(n).toStdString());
        f.List1->setListIndex(rowOf(n));
        f.m1 = QStringLiteral("text%1").arg(n);
        f.List3->setVisible(true);
        focus(f.List3);
        QWidget* box = f.textBox(n)->widget();
        const QRect at(box->mapTo(&f, QPoint(0, 0)), box->size());
        const QRect chooser = f.List3->geometry();
        EXPECT_EQ(f.List3->Width(), 855);
        EXPECT_EQ(f.List3->Height(), 1080);
        // Level with the box and right beside it, or right below it; whole on the window, over no button and
        // in front of everything there.
        EXPECT_FALSE(chooser.intersects(at));
        const bool beside = chooser.top() == at.top() && std::min(std::abs(chooser.left() - at.right()),
                                                                  std::abs(at.left() - chooser.right())) <= 4;
        const bool below = chooser.left() == at.left() && chooser.top() - at.bottom() <= 4;
        EXPECT_TRUE(beside || below);
        EXPECT_TRUE(f.rect().contains(chooser));
        for (const QPushButton* button : f.findChildren<QPushButton*>())
            EXPECT_FALSE(button->isVisible() &&
                         chooser.intersects(QRect(button->mapTo(&f, QPoint(0, 0)), button->size())))
                << button->objectName().toStdString();
        QWidget* seen = f.childAt(chooser.center());
        EXPECT_TRUE(seen == f.List3 || (seen && f.List3->isAncestorOf(seen)));
        QTest::keyClick(f.List3, Qt::Key_Return);
        settle();
    }
}

TEST_F(AmountEntry, OpenChooserLocksTheInputsUntilAPeriodIsChosen) {
    Form1& f = open();
    typeAndLeave(4, QStringLiteral("10"));
    ASSERT_EQ(focused(), f.List3);
    expectInputsEnabled(false);
    // Up and Down move one row and stop at either end; letters do nothing.
    QTest::keyClick(f.List3, Qt::Key_Up);
    EXPECT_EQ(f.List3->ListIndex(), 0);
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(f.List3, Qt::Key_Down);
    EXPECT_EQ(f.List3->ListIndex(), 4);
    QTest::keyClicks(f.List3, QStringLiteral("ym"));
    QTest::keyClick(f.List3, Qt::Key_Home);
    EXPECT_EQ(f.List3->ListIndex(), 4);
    EXPECT_TRUE(f.List3->Visible());
    QTest::keyClick(f.List3, Qt::Key_Return);
    settle();
    EXPECT_EQ(f.Text4->Text(), QStringLiteral("520.00"));
    expectInputsEnabled(true);
    EXPECT_TRUE(f.Text14->Enabled());
    EXPECT_TRUE(f.Text14->Locked());
    EXPECT_TRUE(f.Text22->Locked());
}

TEST_F(AmountEntry, LeavingTheOpenChooserWithoutAChoice) {
    Form1& f = open();
    // For the CP's wage the chooser closes and leaves the amount as formatted.
    typeAndLeave(4, QStringLiteral("10"));
    ASSERT_EQ(focused(), f.List3);
    focus(f.Text33);
    EXPECT_FALSE(f.List3->Visible());
    EXPECT_EQ(f.Text4->Text(), QStringLiteral("10.00"));
    EXPECT_EQ(focused(), f.Text33);
    expectInputsEnabled(true);

    // For any other box the chooser takes the focus back and stays open.
    f.List1->setListIndex(2);
    typeAndLeave(5, QStringLiteral("10"));
    ASSERT_EQ(focused(), f.List3);
    focus(f.Text33);
    EXPECT_TRUE(f.List3->Visible());
    EXPECT_EQ(focused(), f.List3);
    EXPECT_FALSE(f.Text1->Enabled());
    EXPECT_EQ(f.Text5->Text(), QStringLiteral("10.00"));

    // Selecting a step by code only moves the step list's highlight.
    f.List1->setListIndex(5);
    settle();
    EXPECT_TRUE(f.Frame2->Visible());
    EXPECT_FALSE(f.Frame4->Visible());
    EXPECT_EQ(focused(), f.List3);

    // A mouse press on the step list converts as "Yearly" and then shows the step pressed.
    clickRow(f.List1, 4);
    EXPECT_FALSE(f.List3->Visible());
    EXPECT_EQ(f.Text5->Text(), QStringLiteral("10.00"));
    EXPECT_TRUE(f.Frame3->Visible());
    EXPECT_FALSE(f.Frame2->Visible());
    expectInputsEnabled(true);
}

TEST_F(AmountEntry, PressOnTheStepListConvertsAsYearly) {
    // Seen through what only a conversion does: the limit for the CP's wage, the notice for spousal support.
    struct Case {
        int box;
        const char* typed;
        const char* result;
        QString message;
    };
    const Case cases[] = {{4, "9999999999", "0.00", Limit}, {24, "10", "10.00", Notice}};
    Form1& f = open();
    for (const Case& c : cases) {
        dialogs.messages.clear();
        typeAndLeave(c.box, QString::fromLatin1(c.typed));
        ASSERT_EQ(focused(), f.List3);
        clickRow(f.List1, 7);
        EXPECT_EQ(f.textBox(c.box)->Text(), QString::fromLatin1(c.result));
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        EXPECT_FALSE(f.List3->Visible());
        EXPECT_TRUE(f.Frame6->Visible());
        expectInputsEnabled(true);
    }
}

TEST_F(AmountEntry, ChooserWithoutPendingBoxHidesItself) {
    Form1& f = open();
    f.m1.clear();
    f.List3->setVisible(true);
    focus(f.List3);
    EXPECT_FALSE(f.List3->Visible());
    expectInputsEnabled(true);
}

TEST_F(AmountEntry, WageCalculatorKeepsTheChooserAwayFromTheWageBoxes) {
    Form1& f = open();
    f.List1->setListIndex(2);
    forms().Form9().Show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, HangMs));
    for (vb::TextBox* wage : {f.Text3, f.Text4}) {
        typeInto(wage, QStringLiteral("5"));
        focus(f.Text5);
        EXPECT_EQ(wage->Text(), QStringLiteral("5"));
        EXPECT_FALSE(f.List3->Visible());
    }
    // Other boxes convert as ever; entering a wage box then hides the chooser without opening it.
    typeInto(f.Text6, QStringLiteral("5"));
    f.Text3->setFocus();
    settle();
    EXPECT_FALSE(f.List3->Visible());
    EXPECT_TRUE(f.Text1->Enabled());
}

TEST_F(AmountEntry, EnterInTheNameAndDescriptionBoxes) {
    Form1& f = open();
    f.List1->setListIndex(1);
    focus(f.Text1);
    QTest::keyClick(f.Text1, Qt::Key_Return);
    EXPECT_EQ(focused(), f.Text2);
    QTest::keyClick(f.Text2, Qt::Key_Return);
    EXPECT_EQ(focused(), f.Text1);
    f.List1->setListIndex(3);
    for (vb::TextBox* d : {f.Text27, f.Text29, f.Text33, f.Text35}) {
        focus(d);
        QTest::keyClick(d, Qt::Key_Return);
        settle();
        EXPECT_EQ(focused(), d) << d->Name.toStdString();
    }
}

TEST_F(AmountEntry, OverlimitMessage) {
    Form1& f = open();
    f.overlimit();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Exceeds annual gross income limit for this program!"));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("2016 Vendrel"));
    EXPECT_EQ(dialogs.messages[0].style, vb::vbOKOnly);
}

} // namespace
