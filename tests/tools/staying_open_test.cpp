// The windows that stay open while the user works on elsewhere in the program: windows like the others in the
// stacking order, which the window the user goes on to covers, without an entry of their own in the task bar.

#include "main/form1.h"
#include "tests/support/userinput.h"
#include "tests/support/webapptest.h"

#include <QTest>

namespace {

class WindowsThatStayOpen : public WebAppTest {};

TEST_F(WindowsThatStayOpen, AreCoveredByTheWindowTheUserGoesOnToAndStayOutOfTheTaskBar) {
    if (!onXDisplay()) GTEST_SKIP() << "offscreen windows have no stacking order and no task bar";
    const struct {
        int n;
        const char* what;
    } windows[] = {
        {9, "wage calculator"}, {15, "claiming children every other year"},
        {19, "split custody"},  {23, "income series analysis"},
        {27, "tax effects"},
    };
    // icewm raises no window on a click into it, the program's or another's: the window clicked into has the
    // keyboard and stays where it was in the stacking order.
    const bool raisesNoWindowOnAClick = windowManagerName().startsWith(QStringLiteral("IceWM"));
    Form1& f1 = started();
    f1.Move(0, 0);
    for (const auto& [n, what] : windows) {
        SCOPED_TRACE(what);
        vb::Form& w = forms().window(n);
        w.Show();
        ASSERT_TRUE(waitUntilActiveForGood(&w));
        // Over the main window's right part and beyond it, below the step the list shows.
        const int step = f1.List1->ListIndex();
        ASSERT_GE(step, 0);
        const QPoint stepAt = f1.List1->visualItemRect(f1.List1->item(step)).center();
        // (Placed again after its activation, which may place it itself.)
        const auto placeAside = [&] {
            const QPoint to(f1.frameGeometry().right() - w.frameGeometry().width() / 2,
                            f1.List1->viewport()->mapToGlobal(stepAt).y() + 20);
            w.Move(vb::toTwips(to.x()), vb::toTwips(to.y()));
            EXPECT_TRUE(QTest::qWaitFor([&] { return w.frameGeometry().topLeft() == to; }, HangMs));
        };
        placeAside();
        EXPECT_TRUE(QTest::qWaitFor([&] { return stackedAbove(&w, &f1); }, HangMs)) << "shown in front";
        expectANormalWindowOutOfTheTaskBar(&w);

        // The window the user goes on to comes in front of it, and it does not come back over it.
        const auto comesInFront = [&](const char* how) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return stackedAbove(&f1, &w) && inFrontOf(&f1, &w); }, HangMs))
                << how;
            EXPECT_TRUE(QTest::qWaitFor([&] { return keyboardWindow() == &f1; }, HangMs)) << how;
            // Once the program asks the window manager for nothing more, nothing raises the window again.
            EXPECT_TRUE(waitUntilActiveForGood(&f1)) << how;
            EXPECT_TRUE(stackedAbove(&f1, &w)) << how << ": the window came back over the main window";
            EXPECT_TRUE(w.isVisible()) << how << ": it stays open";
        };
        // The program shows the main window (a window's "Return", a topic of the content list).
        f1.Show();
        comesInFront("the main window shown");
        // The user clicks into the main window, on the step the list shows, clear of the window, after a
        // click into the window.
        if (!raisesNoWindowOnAClick) {
            // (Clear of the border around the main window that mutter keeps for resizing it.)
            const QPoint inWindow = w.mapFromGlobal(
                QPoint(f1.frameGeometry().right() + 30, w.mapToGlobal(w.rect().center()).y()));
            ASSERT_TRUE(w.rect().contains(inWindow)) << "part of the window lies beside the main window";
            userClick(&w, inWindow);
            ASSERT_TRUE(QTest::qWaitFor([&] { return stackedAbove(&w, &f1); }, HangMs));
            placeAside();
            ASSERT_FALSE(w.frameGeometry().contains(f1.List1->viewport()->mapToGlobal(stepAt)));
            userClick(f1.List1->viewport(), stepAt);
            comesInFront("a click into the main window");
            EXPECT_EQ(f1.List1->ListIndex(), step);
        }
        w.Hide();
    }
}

} // namespace
