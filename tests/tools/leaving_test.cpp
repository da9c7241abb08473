// Leaving a window of the program for another program: windows whose Deactivate shows the main window as the
// user leaves them leave the keyboard where the user went.

#include "documents/form5.h"
#include "main/form1.h"
#include "platform/activation.h"
#include "tests/support/anotherprogram.h"
#include "tests/support/userinput.h"
#include "tests/support/webapptest.h"

#include <QPointer>
#include <QTest>
#include <functional>

namespace {

class LeavingForAnotherProgram : public WebAppTest {};

TEST_F(LeavingForAnotherProgram, AWindowThatShowsTheMainWindowAsTheUserLeavesLeavesTheKeyboardThere) {
    if (!onXDisplay()) GTEST_SKIP() << "no other program shares an offscreen display";
    const struct {
        const char* what;
        int window;
        std::function<void(Forms&)> open;
        bool hidesItself;
    } cases[] = {
        {"medical support information", 14, [](Forms& f) { f.Form1().Label48->Click(); }, true},
        {"spousal support predictor", 26, [](Forms& f) { f.Form1().Command9->press(); }, true},
        {"mandatory pension calculator", 25, [](Forms& f) { f.Form1().Label60->Click(); }, true},
        {"preview while the main window is hidden", 8,
         [](Forms& f) {
             f.Form5().doform1_july();
             f.Form1().Hide();
         },
         false},
    };
    Form1& f1 = started();
    f1.Move(0, 0); // the windows it opens at its place stay clear of the other program's window
    AnotherProgram other;
    // The user starts in the program, whichever window the window manager gave the keyboard to as the other
    // program's window came.
    userClickTitleBar(&f1);
    ASSERT_TRUE(waitUntilActiveForGood(&f1));
    int typed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.open(forms());
        const QPointer<vb::Form> w = &forms().window(c.window);
        ASSERT_TRUE(waitUntilActiveForGood(w));
        // The user turns to the other program: the window's Deactivate shows the main window.
        other.userWorksThere();
        typed += 5;
        EXPECT_TRUE(QTest::qWaitFor([&] { return f1.isVisible(); }, HangMs));
        if (c.hidesItself) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !w || !w->isVisible(); }, HangMs));
        }
        EXPECT_EQ(vb::Activation::rules().active(), &f1)
            << "the main window entered the record as it was shown";
        // The user goes on typing there, while the main window is on screen, longer than the program would
        // ask for a window it shows.
        QTest::qWait(3 * vb::Activation::GrantWithinMs);
        other.userTypes(QStringLiteral("12345"));
        typed += 5;
        EXPECT_TRUE(other.received(typed)) << "every key reached the other program";
        EXPECT_TRUE(other.hasKeyboard());
        EXPECT_TRUE(f1.isVisible());
        // Back in the program.
        if (w && !c.hidesItself) forms().unload(c.window);
        userClickTitleBar(&f1);
        ASSERT_TRUE(waitUntilActiveForGood(&f1));
    }
}

} // namespace
