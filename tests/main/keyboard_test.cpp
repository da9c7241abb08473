// A typist enters a case with the keyboard alone: every key goes to the control that has the focus, as the
// keyboard sends it, and the test never moves the focus itself.

#include "tests/main/form1_fixture.h"

#include "adjustments/form11.h"
#include "documents/form5.h"

#include <QAbstractItemView>

namespace {

class KeyboardEntry : public Form1Test {
  protected:
    // One key to the control that has the focus, then the focus moves it asked for.
    static void press(Qt::Key key) {
        QWidget* w = focused();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, key);
        settle();
    }
    static void type(const QString& text) {
        for (const QChar c : text) {
            QWidget* w = focused();
            ASSERT_NE(w, nullptr);
            QTest::keyClick(w, c.toLatin1());
        }
        settle();
    }
    // Tab until the control has the focus, at most once round the window.
    static void tabTo(const vb::Control* control) {
        for (int i = 0; i < 80 && focused() != control->widget(); ++i)
            press(Qt::Key_Tab);
        ASSERT_EQ(focused(), control->widget());
    }
    // An amount typed into the focused box and left with Tab; the chooser it opened has the focus: arrows to
    // the period's row, then Enter.
    void enter(const QString& amount, int row) {
        type(amount);
        press(Qt::Key_Tab);
        ASSERT_EQ(focused(), form1().List3->widget()) << "the chooser asks at once";
        for (int i = 0; i < row; ++i)
            press(Qt::Key_Down);
        press(Qt::Key_Return);
        EXPECT_FALSE(form1().List3->Visible());
    }
    // From the step list, down to a step's row.
    void step(int row) {
        ASSERT_EQ(focused(), form1().List1->widget());
        while (form1().List1->ListIndex() < row)
            press(Qt::Key_Down);
    }
    Form1& startAtTheStepList() {
        Form1& f = open();
        settle();
        EXPECT_EQ(focused(), f.List1->widget())
            << "the main window's activation puts the focus on the step list";
        return f;
    }
    enum Period { Yearly, Monthly, Bimonthly, Biweekly, Weekly };
};

TEST_F(KeyboardEntry, EachWageIsConvertedByItsOwnPeriod) {
    Form1& f = startAtTheStepList();
    vb::setQuietly(f.Text4, QStringLiteral("100.00")); // a figure typed earlier, to be typed over
    step(2);
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), f.Text3->widget());
    type(QStringLiteral("50000"));
    sendControlKey(focused(), Qt::Key_A); // Ctrl+A takes the whole text back
    enter(QStringLiteral("4000"), Monthly);
    EXPECT_EQ(f.Text3->Text(), QStringLiteral("48000.00"));
    // The next figure goes into the next box, its old text selected, never after the amount just converted.
    ASSERT_EQ(focused(), f.Text4->widget());
    EXPECT_EQ(f.Text4->selectedText(), QStringLiteral("100.00"));
    enter(QStringLiteral("1200"), Biweekly);
    EXPECT_EQ(f.Text3->Text(), QStringLiteral("48000.00"));
    EXPECT_EQ(f.Text4->Text(), QStringLiteral("31200.00"));
    EXPECT_EQ(focused(), f.Text5->widget());
    // Both were taken into the case.
    EXPECT_DOUBLE_EQ(forms().Form5().grossincomeyr1, 48000);
    EXPECT_DOUBLE_EQ(forms().Form5().grossincomeyr2, 31200);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join(u'|').toStdString();
}

TEST_F(KeyboardEntry, AnAmountThatEndsAStepIsAskedForItsPeriod) {
    // Where Tab leaves the amount for a button or a list, the chooser still takes the keys.
    Form1& f = startAtTheStepList();
    step(2);
    press(Qt::Key_Tab);
    tabTo(f.Text10); // the custodial parent's other taxable income
    enter(QStringLiteral("250"), Monthly);
    EXPECT_EQ(f.Text10->Text(), QStringLiteral("3000.00"));
    EXPECT_EQ(focused(), f.Command27->widget()) << "on to the wage calculator button, where Tab went";

    press(Qt::Key_Return); // Enter goes to the step list
    step(6);
    press(Qt::Key_Tab);
    tabTo(f.Text26); // the custodial parent's child care
    enter(QStringLiteral("250"), Monthly);
    EXPECT_EQ(f.Text26->Text(), QStringLiteral("3000.00"));
    EXPECT_EQ(f.Combo17->Text(), QStringLiteral("1"));
    EXPECT_EQ(focused(), f.Combo15->widget());
    EXPECT_DOUBLE_EQ(vb::val(f.Text26->Text()), 3000);
}

TEST_F(KeyboardEntry, AfterTheLimitRefusalTheNextDigitsGoIntoTheRefusedBox) {
    Form1& f = startAtTheStepList();
    step(2);
    press(Qt::Key_Tab);
    enter(QStringLiteral("9999999"), Weekly);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Income exceeds program limits")});
    ASSERT_EQ(focused(), f.Text3->widget());
    EXPECT_EQ(f.Text3->selectedText(), QStringLiteral("0.00"));
    enter(QStringLiteral("4000"), Yearly);
    EXPECT_EQ(f.Text3->Text(), QStringLiteral("4000.00"));
    EXPECT_EQ(focused(), f.Text4->widget());
}

// Whether any part of the widget can be seen on its window.
bool seen(const QWidget* w) {
    return w->window()->rect().intersects(QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()));
}

// Tabs once round the window from the focused control; the stops in order.
std::vector<QWidget*> tabRound() {
    std::vector<QWidget*> stops;
    QWidget* start = QApplication::focusWidget();
    for (int i = 0; i < 120; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* w = QApplication::focusWidget();
        if (!w || w == start) break;
        stops.push_back(w);
    }
    return stops;
}

// Within one frame or window, the stops follow the layout: row by row, left to right within a row.
void expectLayoutOrder(const std::vector<QWidget*>& stops) {
    for (size_t i = 1; i < stops.size(); ++i) {
        const QWidget *a = stops[i - 1], *b = stops[i];
        if (a->parentWidget() != b->parentWidget()) continue;
        const bool sameRow = std::abs(a->y() - b->y()) <= 4;
        EXPECT_TRUE(sameRow ? b->x() > a->x() : b->y() > a->y())
            << a->objectName().toStdString() << " then " << b->objectName().toStdString();
    }
}

TEST_F(KeyboardEntry, TabReachesOnlyWhatCanBeSeenInLayoutOrder) {
    Form1& f = startAtTheStepList();
    for (int row : {1, 2, 4, 5, 6, 7}) {
        SCOPED_TRACE(f.List1->List(row).toStdString());
        step(row);
        const std::vector<QWidget*> stops = tabRound();
        ASSERT_FALSE(stops.empty());
        for (QWidget* w : stops)
            EXPECT_TRUE(seen(w)) << w->objectName().toStdString();
        expectLayoutOrder(stops);
        EXPECT_NE(stops.front()->parentWidget(), &f) << "Tab goes from the step list into the step's frame";
        ASSERT_EQ(focused(), f.List1->widget());
    }
    Form11& overrides = forms().Form11();
    overrides.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&overrides, HangMs));
    settle();
    const std::vector<QWidget*> stops = tabRound();
    ASSERT_GT(stops.size(), 20u);
    for (QWidget* w : stops)
        EXPECT_TRUE(seen(w)) << w->objectName().toStdString();
    expectLayoutOrder(stops);
}

TEST_F(KeyboardEntry, TheNcpsHealthInsuranceCostGoesOnWhereTheTypistWasGoing) {
    // Monthly chosen with the keys or with the mouse: the next figure goes into the box Tab was going to, the
    // custodial parent's cost, never into Union Dues at the top of the panel.
    for (const bool byMouse : {false, true}) {
        SCOPED_TRACE(byMouse ? "Monthly clicked" : "Monthly by the keys");
        Form1& f = startAtTheStepList();
        step(6);
        press(Qt::Key_Tab);
        tabTo(f.Text13);
        type(QStringLiteral("150"));
        press(Qt::Key_Tab);
        ASSERT_EQ(focused(), f.List3->widget()) << "the chooser asks at once";
        if (byMouse) {
            clickRow(f.List3, Monthly);
        } else {
            press(Qt::Key_Down);
            press(Qt::Key_Return);
        }
        EXPECT_EQ(f.Text13->Text(), QStringLiteral("1800.00"));
        ASSERT_EQ(focused(), f.Text21->widget());
        enter(QStringLiteral("60"), Yearly);
        EXPECT_EQ(f.Text21->Text(), QStringLiteral("60.00"));
        EXPECT_EQ(f.Text11->Text(), QString()) << "Union Dues unchanged";
        EXPECT_EQ(f.Text13->Text(), QStringLiteral("1800.00"));
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join(u'|').toStdString();
    }
}

TEST_F(KeyboardEntry, AnArrowKeyInAChoiceListKeepsTheFocusThere) {
    Form1& f = startAtTheStepList();
    step(5); // tax information
    press(Qt::Key_Tab);
    tabTo(f.Combo5); // the custodial parent's dependent children
    press(Qt::Key_Up);
    EXPECT_EQ(f.Combo5->Text(), QStringLiteral("0"));
    ASSERT_EQ(focused(), f.Combo5->widget()) << "the list keeps the focus";
    // The figures follow the new choice at once.
    const QString shown = f.Label95->Caption();
    forms().Form5().recalculate();
    EXPECT_EQ(f.Label95->Caption(), shown);
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), f.Combo7->widget()) << "Tab goes on to the next list";
    press(Qt::Key_Down);
    EXPECT_EQ(f.Combo7->Text(), QStringLiteral("Yes"));
    EXPECT_EQ(f.Combo4->Text(), QStringLiteral("0")) << "the noncustodial parent's dependents unchanged";
    EXPECT_EQ(f.Combo5->Text(), QStringLiteral("0"));

    // The number of support children: the first Tab after a change goes on to the visitation band.
    press(Qt::Key_Return); // to the step list
    step(7);
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), f.Combo13->widget());
    press(Qt::Key_Down);
    EXPECT_EQ(f.Combo13->Text(), QStringLiteral("2"));
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), f.Combo14->widget());
    press(Qt::Key_Down); // the visitation band, with its own handling, keeps the focus too
    EXPECT_EQ(f.Combo14->Text(), QStringLiteral("128 to 147"));
    EXPECT_EQ(focused(), f.Combo14->widget());
    EXPECT_FALSE(f.Command20->isEnabled()) << "the band's own handling ran";
    EXPECT_EQ(f.Combo13->Text(), QStringLiteral("2"));

    // A row picked from the drop-down with the mouse goes on to the step list, as ever.
    focus(f.Combo13);
    f.Combo13->showPopup();
    QAbstractItemView* rows = f.Combo13->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rows->window(), HangMs));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      rows->visualRect(rows->model()->index(2, 0)).center());
    settle();
    EXPECT_EQ(f.Combo13->Text(), QStringLiteral("3"));
    EXPECT_EQ(focused(), f.List1->widget());
}

TEST_F(KeyboardEntry, TabGoesThroughTheClientFilesPanelInTheOrderItIsRead) {
    Form1& f = startAtTheStepList();
    f.Command4->press();
    ASSERT_TRUE(f.Frame13->Visible());
    press(Qt::Key_Tab);
    tabTo(f.Command10);
    const std::vector<vb::Control*> order = {f.Command11, f.Command12, f.Drive1,
                                             f.Dir1,      f.Command13, f.Check21};
    for (vb::Control* next : order) {
        press(Qt::Key_Tab);
        EXPECT_EQ(focused(), next->widget()) << next->Name.toStdString();
    }
    press(Qt::Key_Tab);
    EXPECT_FALSE(f.Frame13->isAncestorOf(focused())) << "then out of the panel";
}

} // namespace
