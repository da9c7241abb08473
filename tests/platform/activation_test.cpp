// The program's windows beside another program on the same X display: what the program hears of the user's
// presses in the other program, and what its own asking for a window does to the user's work there.

#include "platform/activation.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/xdisplay.h"
#include "tests/support/anotherprogram.h"
#include "tests/support/harness.h"
#include "tests/support/userinput.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QInputEvent>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstring>
#include <memory>
#include <utility>

namespace {

class Window : public vb::Form {
  public:
    explicit Window(int left) {
        Move(left, 1500, 3600, 4500); // tall enough that a box over it leaves its top row clear
        box = make<vb::TextBox>("Text1", this, 120, 120, 1500, 300);
        button = make<vb::CommandButton>("Command1", this, 2000, 120, 1400, 300);
    }
    vb::TextBox* box;
    vb::CommandButton* button;
};

// Counts the display's raw button and key presses that reach the program's connection, before the program
// itself sees them.
class RawPressesReceived : public QAbstractNativeEventFilter {
  public:
    RawPressesReceived() {
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        static xcb_extension_t input{"XInputExtension", 0};
        const xcb_query_extension_reply_t* reply = xcb_get_extension_data(x11->connection(), &input);
        opcode_ = reply && reply->present ? reply->major_opcode : -1;
        qApp->installNativeEventFilter(this);
    }
    ~RawPressesReceived() override { qApp->removeNativeEventFilter(this); }
    int count = 0;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        const auto* e = static_cast<const xcb_ge_generic_event_t*>(message);
        if (type == "xcb_generic_event_t" && (e->response_type & 0x7f) == XCB_GE_GENERIC &&
            e->extension == opcode_ && (e->event_type == 13 || e->event_type == 15))
            ++count;
        return false;
    }

  private:
    int opcode_;
};

// The platform names a window of the program active that the X server never gave the keyboard, as xfwm4 had
// it name the window under a box while the X server kept the keys in the box: the platform takes an
// activation request for one of its windows that it meets on the display (its own for a window clicked among
// them) for that window's activation, whatever the window manager does with it. Here the request reaches the
// program alone, so that no window manager acts on it.
void platformNamesActiveWithoutTheKeyboard(QWidget* window) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = xcb_window_t(window->winId());
    request.type = vb::xdisplay::atom(c, "_NET_ACTIVE_WINDOW");
    request.data.data32[0] = 1; // an application's
    class Activations : public QObject {
      public:
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            count += e->type() == QEvent::WindowActivate;
            return false;
        }
    } activations;
    window->installEventFilter(&activations);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            xcb_send_event(c, 0, request.window, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&request));
            xcb_flush(c);
            return QTest::qWaitFor([&] { return activations.count > 0; }, 200);
        },
        HangMs))
        << "the platform names the window active";
    xcb_disconnect(c);
    window->removeEventFilter(&activations);
}

// Waits until a box of that kind is up and on the screen; none when it never comes, which only a hang
// explains.
template <class Box> Box* boxOnTheScreen() {
    Box* box = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* b = qobject_cast<Box*>(top); b && b->isVisible()) box = b;
            return box && box->windowHandle()->isExposed();
        },
        HangMs);
    return box && box->windowHandle()->isExposed() ? box : nullptr;
}

class BesideAnotherProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!onXDisplay()) GTEST_SKIP() << "no other program shares an offscreen display";
        vb::setDialogBackend(nullptr);
    }
};

TEST_F(BesideAnotherProgram, ItsKeysReachTheProgramOnlyWhileABoxOfTheProgramsIsUpOrJustWent) {
    Window w(600);
    w.Show();
    ASSERT_TRUE(userTurnsTo(&w));
    // The window shown holds the keyboard: nothing more is asked.
    QTest::qWait(vb::Activation::GrantWithinMs + 100);
    AnotherProgram other;
    RawPressesReceived received;
    other.userWorksThere();
    everythingSentIsHandled(&w);
    EXPECT_EQ(received.count, 0) << "presses in another program while the program rests";

    // While a box is up over the window the record hears them: a press may explain the window manager's
    // next activation.
    userClick(w.box);
    int whileBoxUp = 0;
    unsigned long long boxWindow = 0;
    whenDialogIsUp([&](QDialog* box) {
        boxWindow = box->internalWinId();
        received.count = 0;
        other.userWorksThere();
        EXPECT_TRUE(QTest::qWaitFor([&] { return received.count >= 6; }, HangMs));
        whileBoxUp = received.count;
        box->reject();
    });
    vb::MsgBox(QStringLiteral("Saved."));
    EXPECT_GE(whileBoxUp, 6) << "the click and the five keys";

    // Once the box has gone and what followed it is settled, they no longer reach the program.
    EXPECT_TRUE(waitUntilTheWindowManagerLetsGo(boxWindow));
    EXPECT_TRUE(waitUntilTheRecordSettles());
    received.count = 0;
    other.userWorksThere();
    everythingSentIsHandled(&w);
    EXPECT_EQ(received.count, 0);
}

TEST_F(BesideAnotherProgram, AWindowShownMeanwhileLeavesTheKeyboardThereUntilTheUserComes) {
    Window a(600), b(6000);
    a.Show();
    ASSERT_TRUE(userTurnsTo(&a));
    AnotherProgram other;
    // The window is shown for the first time; then, after the user was in it, hidden and shown again.
    for (const bool shownBefore : {false, true}) {
        SCOPED_TRACE(shownBefore ? "hidden and shown again" : "shown for the first time");
        other.userWorksThere();
        if (shownBefore) b.Hide();
        b.Show();
        // Long enough for the program to have asked for the window and the window manager to have answered on
        // a quiet machine; a window manager that hands the new window the keyboard on its own has it sent
        // back, which a loaded machine does later.
        QTest::qWait(3 * vb::Activation::GrantWithinMs);
        EXPECT_TRUE(QTest::qWaitFor([&] { return other.hasKeyboard(); }, HangMs))
            << "the keys typed go on where the user types";
        EXPECT_TRUE(b.isVisible());
        EXPECT_EQ(vb::Activation::rules().active(), &b) << "its Activate ran as it was shown";
        // The user comes to it.
        userClick(b.box);
        userType(QStringLiteral("12"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return b.box->Text() == QStringLiteral("12"); }, HangMs))
            << b.box->Text().toStdString();
        EXPECT_EQ(keyboardWindow(), &b);
        b.box->setText(QString());
    }
}

TEST_F(BesideAnotherProgram, ABoxThatComesUpMeanwhileWaitsUnansweredUntilTheUserComesBack) {
    Window w(600);
    vb::CommandButton* button = w.button; // its action must not run while the box waits
    int pressed = 0;
    button->Click = [&] { ++pressed; };
    w.Show();
    ASSERT_TRUE(userTurnsTo(&w));
    AnotherProgram other;
    // The ways the user comes back to the program: a click into it (the click never reaches the window under
    // the box), or a move through the window manager.
    const auto clickInto = [](QWidget* widget) { userClickAt(widget->mapToGlobal(widget->rect().center())); };
    const struct {
        const char* what;
        std::function<void(QWidget* box)> comeBack;
    } cases[] = {
        {"a click into a text box under it", [&](QWidget*) { clickInto(w.box); }},
        {"a click on a button under it", [&](QWidget*) { clickInto(button); }},
        {"a click on the title bar of the window under it", [&](QWidget*) { userClickTitleBar(&w); }},
        // Alt+Tab switches windows on each of these window managers; the keys reach the window manager's own
        // hold on them, as a keyboard's do, which hands the keyboard to the window under the box or to the box.
        {"the window manager's keyboard switch", [&](QWidget*) { userKey(QStringLiteral("alt+Tab")); }},
        // Once the box has the keys, the platform names the window under it active, the X server keeping the
        // keys in the box.
        {"a click into the window under it, which the platform names active once the box has the keys",
         [&](QWidget* box) {
             clickInto(w.box);
             // As the user sees it: the box has the keys and shows its focus.
             ASSERT_TRUE(QTest::qWaitFor(
                 [&] { return keyboardWindow() == box && QApplication::activeWindow() == box; }, HangMs));
             platformNamesActiveWithoutTheKeyboard(&w);
         }},
    };
    int typed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        other.userWorksThere();
        typed += 5;
        // While the box is up (this runs within its wait).
        QTimer::singleShot(0, [&] {
            QMessageBox* box = boxOnTheScreen<QMessageBox>();
            ASSERT_TRUE(box);
            ASSERT_FALSE(box->frameGeometry().contains(button->mapToGlobal(button->rect().center())));
            ASSERT_FALSE(box->frameGeometry().contains(w.box->mapToGlobal(w.box->rect().center())));
            // The user goes on typing in the other program, a Return among the keys, longer than the program
            // would ask for a window and than a box drops the keys of its first moments.
            QTest::qWait(3 * vb::Activation::GrantWithinMs);
            // Where the user sees the keyboard: a window manager that gave the box the keyboard on its own
            // has it sent back, which a loaded machine does later.
            EXPECT_TRUE(QTest::qWaitFor([&] { return other.hasKeyboard(); }, HangMs));
            other.userTypes(QStringLiteral("12345\n"));
            typed += 6;
            EXPECT_TRUE(other.received(typed)) << "every key reached the other program";
            EXPECT_TRUE(other.hasKeyboard());
            EXPECT_TRUE(box->isVisible()) << "unanswered";
            EXPECT_NE(QApplication::activeWindow(), box);
            // The user comes back: the box takes the keyboard, the window under it nothing.
            c.comeBack(box);
            EXPECT_TRUE(QTest::qWaitFor([&] { return keyboardWindow() == box; }, HangMs));
            userType(QStringLiteral("9"));
            EXPECT_EQ(w.box->Text(), QString());
            // The first Return once the box has been in front of the user for a moment answers it (a box
            // drops the keys of its first moments).
            QTest::qWait(700);
            userKey(QStringLiteral("Return"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !box->isVisible(); }, HangMs))
                << "answered by the first Return once the user is back";
            if (box->isVisible()) box->accept();
        });
        EXPECT_EQ(vb::MsgBox(QStringLiteral("Unable to open the address.")), vb::vbOK);
        EXPECT_TRUE(waitUntilActiveForGood(&w)) << "the window below has the activation back";
        EXPECT_EQ(keyboardWindow(), &w);
        EXPECT_EQ(w.box->Text(), QString());
        EXPECT_EQ(pressed, 0) << "the button under the box did nothing";
    }
}

TEST_F(BesideAnotherProgram, KeysThatReachAWaitingBoxBeforeTheUserComesBackAnswerNothing) {
    // An input box, which takes the keys typed into it from its first moment, comes up while the user types
    // in another program; keys reach the box's own window all the same (sent to it, as a window manager or
    // another client may deliver them). They are the user's for the other program: nothing is typed into the
    // box and nothing answers it.
    Window w(600);
    w.Show();
    ASSERT_TRUE(userTurnsTo(&w));
    AnotherProgram other;
    other.userWorksThere();
    QString typedIntoTheBox;
    bool stillUp = false;
    QTimer::singleShot(0, [&] {
        QInputDialog* box = boxOnTheScreen<QInputDialog>();
        ASSERT_TRUE(box);
        EXPECT_TRUE(QTest::qWaitFor([&] { return other.hasKeyboard(); }, HangMs));
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--window"),
                                                      QString::number(box->winId()), QStringLiteral("12\n")});
        everythingSentIsHandled(box);
        typedIntoTheBox = box->textValue();
        stillUp = box->isVisible();
        box->reject();
    });
    EXPECT_EQ(vb::InputBox(QStringLiteral("Number of children:")), QString());
    EXPECT_TRUE(stillUp) << "unanswered";
    EXPECT_EQ(typedIntoTheBox, QString());
}

// A window manager that holds the pointer a moment after a click (xfwm4 after a click on a title bar, until
// it knows whether a second click or a drag follows) takes a click made meanwhile for itself, and the window
// under it gets nothing: the user's click comes once the pointer is let go, and reaches the window then.
TEST_F(BesideAnotherProgram, TheUsersClickComesOnceAnotherProgramLetsThePointerGo) {
    Window w(600);
    int pressed = 0;
    w.button->Click = [&] { ++pressed; };
    w.Show();
    ASSERT_TRUE(userTurnsTo(&w));
    ASSERT_TRUE(QTest::qWaitFor([&] { return standsWhereItIsPut(&w); }, HangMs));
    xcb_connection_t* holder = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(holder));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(holder)).data->root;
    xcb_grab_pointer_reply_t* grab = xcb_grab_pointer_reply(
        holder,
        xcb_grab_pointer(holder, 0, root, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE,
                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr);
    ASSERT_TRUE(grab && grab->status == XCB_GRAB_STATUS_SUCCESS);
    free(grab);
    // The click is tried before anything else runs, so the holder lets go only after it was.
    int pressedWhileHeld = -1;
    QTimer::singleShot(500, [&] {
        pressedWhileHeld = pressed;
        xcb_ungrab_pointer(holder, XCB_CURRENT_TIME);
        xcb_flush(holder);
    });
    userClickAt(w.button->mapToGlobal(w.button->rect().center()));
    EXPECT_EQ(pressedWhileHeld, 0) << "the click waited for the pointer";
    EXPECT_TRUE(QTest::qWaitFor([&] { return pressed == 1; }, HangMs)) << "the button took the click";
    free(xcb_get_input_focus_reply(holder, xcb_get_input_focus(holder), nullptr));
    int pressesTheHolderGot = 0;
    while (xcb_generic_event_t* e = xcb_poll_for_event(holder)) {
        if ((e->response_type & 0x7f) == XCB_BUTTON_PRESS) ++pressesTheHolderGot;
        free(e);
    }
    EXPECT_EQ(pressesTheHolderGot, 0);
    xcb_disconnect(holder);
}

// The program's requests for a window's activation, as a pager or another client listening on the root window
// sees them.
class ActivationRequests {
  public:
    ActivationRequests() {
        c_ = xcb_connect(nullptr, nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, screen->root, XCB_CW_EVENT_MASK, &events);
        const char name[] = "_NET_ACTIVE_WINDOW";
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, sizeof name - 1, name), nullptr);
        atom_ = reply->atom;
        free(reply);
        xcb_flush(c_);
    }
    ~ActivationRequests() { xcb_disconnect(c_); }

    struct Request {
        uint32_t source, time;
    };
    // The requests for that window so far: every one the X server has carried out before this round trip.
    std::vector<Request> requestsFor(WId window) {
        free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
            if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
                if (m->type == atom_) seen_.push_back({m->window, {m->data.data32[0], m->data.data32[1]}});
            }
            free(e);
        }
        std::vector<Request> found;
        for (const auto& [w, request] : seen_)
            if (w == window) found.push_back(request);
        return found;
    }

  private:
    xcb_connection_t* c_;
    xcb_atom_t atom_;
    std::vector<std::pair<WId, Request>> seen_;
};

TEST_F(BesideAnotherProgram, TheProgramsAskingForAWindowIsAnApplicationsStampedBetweenTheUsersPresses) {
    // The user clicks the box whose click shows the other window, then clicks into that window. The program
    // asks for the window as an application, never at CurrentTime: at a time after the click it answers and
    // before the user's next press, so that a window manager weighing it sees what the user did since.
    Window a(600), b(6000);
    a.Show();
    ASSERT_TRUE(userTurnsTo(&a));
    ActivationRequests requests;
    class Presses : public QObject {
      public:
        std::vector<unsigned long> times;
        std::function<void()> then;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseButtonPress && e->spontaneous()) {
                times.push_back(static_cast<QInputEvent*>(e)->timestamp());
                if (then) std::exchange(then, nullptr)();
            }
            return false;
        }
    } presses;
    presses.then = [&] { b.Show(); };
    a.box->installEventFilter(&presses);
    b.box->installEventFilter(&presses);
    userClick(a.box);
    // Once nothing more is asked for, the X server has carried out every request: the record's last look at
    // the keyboard was a round trip after the program's last asking.
    ASSERT_TRUE(waitUntilActiveForGood(&b));
    const std::vector<ActivationRequests::Request> asked = requests.requestsFor(b.winId());
    userClick(b.box);
    ASSERT_EQ(presses.times.size(), 2u);
    ASSERT_FALSE(asked.empty());
    for (const ActivationRequests::Request& r : asked) {
        EXPECT_EQ(r.source, 1u) << "an application's request";
        EXPECT_TRUE(vb::xdisplay::after(r.time, presses.times[0] - 1)) << "after the click it answers";
        EXPECT_TRUE(vb::xdisplay::after(presses.times[1], r.time)) << "before the user's next press";
    }
}

} // namespace
