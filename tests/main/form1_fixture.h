#pragma once
// The main window after a real start-up, shown and active, with helpers to drive its real widgets.

#include "main/form1.h"
#include "tests/support/harness.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

class Form1Test : public AppTest {
  protected:
    Form1& open() {
        start();
        Form1& f = form1();
        f.show();
        f.activateWindow();
        // Active for good: an activation the window manager hands out late would run the window's Activate
        // again in the middle of the test's own moves.
        EXPECT_TRUE(waitUntilActiveForGood(&f));
        return f;
    }

    // Lets the focus moves that the handlers leave for later happen: until the program finds nothing more to
    // do (what the handlers left for later, and what that leaves in turn), however many rounds that takes.
    static void settle() {
        QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance();
        QElapsedTimer waited;
        waited.start();
        while (events->processEvents(QEventLoop::AllEvents) && waited.elapsed() < HangMs) {
        }
    }

    static void focus(vb::Control* c) {
        c->widget()->setFocus(Qt::OtherFocusReason);
        settle();
    }

    static QWidget* focused() { return QApplication::focusWidget(); }

    // Gives the box the focus and types over its whole text.
    static void typeInto(vb::TextBox* box, const QString& text) {
        focus(box);
        box->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Backspace);
        else
            QTest::keyClicks(box, text);
    }

    // The step list row that shows amount box n.
    static int rowOf(int n) {
        if (n >= 3 && n <= 10) return 2;
        if (n >= 27) return n == 31 || n == 32 ? 6 : 3;
        return 6;
    }

    // A mouse click on a row of a list box.
    static void clickRow(vb::ListBox* list, int row) {
        QListWidgetItem* item = list->item(row);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        settle();
    }
};
