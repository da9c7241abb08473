#include "tests/support/anotherprogram.h"
#include "platform/xdisplay.h"
#include "tests/support/harness.h"
#include "tests/support/userinput.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <typeinfo>

namespace {

// The window manager has taken the window in: it is on the screen, and its WM_STATE (ICCCM) says Normal.
bool takenIn(unsigned long long window) {
    xcb_connection_t* c = vb::xdisplay::connection();
    if (!c) return false;
    const xcb_atom_t wmState = existingAtom("WM_STATE");
    if (wmState == XCB_ATOM_NONE) return false;
    const auto w = xcb_window_t(window);
    xcb_get_property_reply_t* state =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, wmState, wmState, 0, 1), nullptr);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    uint32_t value = 0; // WithdrawnState
    if (state && state->format == 32 && state->value_len >= 1)
        memcpy(&value, xcb_get_property_value(state), sizeof value);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    free(state);
    free(attributes);
    return value == 1 && viewable; // NormalState
}

// The window and what the X server knows it by: its title (EWMH's or ICCCM's), or the nearest ancestor's, and
// the program's own name for it where it is one of the program's windows.
QString named(xcb_connection_t* c, xcb_window_t w) {
    if (w == XCB_NONE) return QStringLiteral("no window");
    if (w == XCB_INPUT_FOCUS_POINTER_ROOT) return QStringLiteral("PointerRoot");
    QString name = QStringLiteral("0x") + QString::number(w, 16);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->internalWinId() == w) {
            char* type = abi::__cxa_demangle(typeid(*top).name(), nullptr, nullptr, nullptr);
            name += QStringLiteral(" (the program's ") + QString::fromLatin1(type) + u')';
            free(type);
        }
    const xcb_atom_t titles[] = {existingAtom("_NET_WM_NAME"), XCB_ATOM_WM_NAME};
    for (xcb_window_t at = w; at != XCB_NONE;) {
        for (const xcb_atom_t title : titles) {
            xcb_get_property_reply_t* r = xcb_get_property_reply(
                c, xcb_get_property(c, 0, at, title, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
            const QString text = r && r->format == 8
                                     ? QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r)),
                                                         xcb_get_property_value_length(r))
                                     : QString();
            free(r);
            if (!text.isEmpty()) return name + QStringLiteral(" \"") + text + u'"';
        }
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, at), nullptr);
        at = tree && tree->parent != tree->root ? tree->parent : xcb_window_t(XCB_NONE);
        free(tree);
    }
    return name;
}

// Whether some client holds the pointer's or the keyboard's grab: a connection of the test's own grabs it,
// which the X server refuses while another client holds it, and lets it go at once.
QString grabs() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    QString said;
    if (xcb_connection_has_error(c)) {
        said = QStringLiteral("no connection to ask about grabs");
    } else {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const auto status = [](const uint8_t* s) {
            static const char* const statuses[] = {"free", "grabbed by another client", "InvalidTime",
                                                   "NotViewable", "frozen by another client's grab"};
            return QString::fromLatin1(!s ? "no answer" : *s < 5 ? statuses[*s] : "?");
        };
        xcb_grab_pointer_reply_t* pointer =
            xcb_grab_pointer_reply(c,
                                   xcb_grab_pointer(c, 0, root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                                    XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                                   nullptr);
        xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        xcb_grab_keyboard_reply_t* keyboard = xcb_grab_keyboard_reply(
            c, xcb_grab_keyboard(c, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr);
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        xcb_flush(c);
        said = QStringLiteral("the pointer is ") + status(pointer ? &pointer->status : nullptr) +
               QStringLiteral(", the keyboard ") + status(keyboard ? &keyboard->status : nullptr);
        free(pointer);
        free(keyboard);
    }
    xcb_disconnect(c);
    return said;
}

} // namespace

AnotherProgram::AnotherProgram() {
    // Beside the program's windows, which the tests place at the screen's top left. Into a pipe, xev's lines
    // would wait in its buffer for the next event: the line naming its window, for an event that may only come
    // once a window manager gives it the keyboard.
    xev_.start(QStringLiteral("stdbuf"),
               {QStringLiteral("-oL"), QStringLiteral("xev"), QStringLiteral("-geometry"),
                QStringLiteral("300x200+850+600"), QStringLiteral("-event"), QStringLiteral("keyboard"),
                QStringLiteral("-event"), QStringLiteral("button")});
    // Its first line names its window: "Outer window is 0x..., inner window is 0x...".
    const QRegularExpression outer(QStringLiteral("Outer window is (0x[0-9a-f]+)"));
    const bool named = QTest::qWaitFor(
        [&] {
            said_ += QString::fromLatin1(xev_.readAllStandardOutput());
            const QRegularExpressionMatch m = outer.match(said_);
            if (m.hasMatch()) window = m.captured(1).toULongLong(nullptr, 16);
            return window != 0;
        },
        HangMs);
    EXPECT_TRUE(named) << "xev names its window";
    // It is there once its window manager has put it on the screen, which a loaded machine's window manager
    // does seconds later: a window manager that hands a new window the keyboard (fluxbox, openbox) does so
    // then, and not in the middle of a test's scene.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window && takenIn(window); }, HangMs))
        << "the window manager put its window on the screen";
}

AnotherProgram::~AnotherProgram() {
    xev_.kill();
    xev_.waitForFinished();
}

bool AnotherProgram::hasKeyboard() const {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    xdotool.waitForFinished(HangMs);
    return QString::fromLatin1(xdotool.readAllStandardOutput()).trimmed().toULongLong() == window;
}

void AnotherProgram::userWorksThere() {
    const int pressesBefore = count("ButtonPress event");
    userClickAt(QPoint(1000, 700));
    if (!QTest::qWaitFor([&] { return hasKeyboard(); }, HangMs)) {
        ADD_FAILURE() << "the other program has the keys; " << qPrintable(whyNot(pressesBefore));
    }
    userTypes(QStringLiteral("notes"));
}

void AnotherProgram::userTypes(const QString& text) {
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    QCoreApplication::processEvents();
}

bool AnotherProgram::received(int keys) {
    // xev reports each key press as it comes, after the X server delivered it.
    return QTest::qWaitFor([&] { return count("KeyPress event") >= keys; }, HangMs);
}

int AnotherProgram::count(const char* event) {
    said_ += QString::fromLatin1(xev_.readAllStandardOutput());
    return int(said_.count(QLatin1String(event)));
}

QString AnotherProgram::whyNot(int pressesBefore) {
    xcb_connection_t* c = vb::xdisplay::connection();
    if (!c) return QStringLiteral("no X display");
    xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t focused = focus ? focus->focus : xcb_window_t(XCB_NONE);
    free(focus);
    // A window standing over the other program's takes the click.
    const xcb_window_t under = windowUnderThePointer(c);
    const int presses = count("ButtonPress event") - pressesBefore;
    return QStringLiteral("the X input focus is on ") + named(c, focused) +
           QStringLiteral("; the pointer is over ") + named(c, under) + QStringLiteral("; xev's window ") +
           (presses ? QStringLiteral("received %1 ButtonPress").arg(presses)
                    : QStringLiteral("received no ButtonPress")) +
           QStringLiteral("; ") + grabs();
}
