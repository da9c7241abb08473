// A tool window's own messages are no move to another window (the program's reading of its windows): the
// window stays on screen after each, also when the window manager hands the activation to the main window as
// the message goes.

#include "main/form1.h"
#include "tests/support/webapptest.h"
#include "tools/form14.h"
#include "tools/form26.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <functional>

namespace {

class OwnMessages : public WebAppTest {};

TEST_F(OwnMessages, KeepTheToolWindowOnScreen) {
    // No product server is set up here, so "Calculate" of the spousal support predictor says it is
    // unavailable.
    const struct {
        const char* what;
        int window;
        std::function<void(Forms&)> open, message;
    } cases[] = {
        {"spousal support help", 26, [](Forms& f) { f.Form1().Command9->press(); },
         [](Forms& f) { f.Form26().Command3->press(); }},
        {"spousal support unavailable", 26, [](Forms& f) { f.Form1().Command9->press(); },
         [](Forms& f) { f.Form26().Command1->press(); }},
        {"medical support without ages", 14, [](Forms& f) { f.Form1().Label48->Click(); },
         [](Forms& f) { f.Form14().Command1->press(); }},
    };
    started();
    for (const auto& c : cases) {
        for (const bool windowManagersPick : {false, true}) {
            // On an X display the window manager makes its own pick; one played by the test is a request of the
            // program's, which a window manager may weigh differently.
            if (windowManagersPick && onXDisplay()) continue;
            SCOPED_TRACE(std::string(c.what) +
                         (windowManagersPick ? ", activation handed to the main window" : ""));
            c.open(forms());
            // The tool windows close themselves when they are left: watched, never held.
            QPointer<vb::Form> w = &forms().window(c.window);
            ASSERT_TRUE(waitUntilActiveForGood(w));
            vb::setDialogBackend(nullptr);
            closeDialogWhenUp(windowManagersPick ? &form1() : nullptr);
            c.message(forms());
            vb::setDialogBackend(&dialogs);
            // Once the window manager's moment after the box is over, the window below still has it.
            EXPECT_TRUE(waitUntilActiveForGood(w.data()));
            ASSERT_TRUE(w && forms().isLoaded(c.window));
            EXPECT_TRUE(w->isVisible());
            forms().unload(c.window);
            form1().Show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form1(), HangMs));
        }
    }
}

} // namespace
