#include "tests/support/anotherprogram.h"
#include "tests/support/harness.h"
#include "tests/support/userinput.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// The window manager has taken the window in: it is on the screen, and its WM_STATE (ICCCM) says Normal.
bool takenIn(unsigned long long window) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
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

} // namespace

AnotherProgram::AnotherProgram() {
    // Beside the program's windows, which the tests place at the screen's top left.
    xev_.start(QStringLiteral("xev"), {QStringLiteral("-geometry"), QStringLiteral("300x200+850+600"),
                                       QStringLiteral("-event"), QStringLiteral("keyboard")});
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
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QStringLiteral("1000"), QStringLiteral("700"),
                       QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return hasKeyboard(); }, HangMs)) << "the other program has the keys";
    userTypes(QStringLiteral("notes"));
}

void AnotherProgram::userTypes(const QString& text) {
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    QCoreApplication::processEvents();
}

bool AnotherProgram::received(int keys) {
    // xev reports each key press as it comes, after the X server delivered it.
    return QTest::qWaitFor(
        [&] {
            said_ += QString::fromLatin1(xev_.readAllStandardOutput());
            return said_.count(QStringLiteral("KeyPress event")) >= keys;
        },
        HangMs);
}
