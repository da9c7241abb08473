#include "tests/support/anotherprogram.h"
#include "tests/support/harness.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

AnotherProgram::AnotherProgram() {
    // Beside the program's windows, which the tests place at the screen's top left.
    xev_.start(QStringLiteral("xev"), {QStringLiteral("-geometry"), QStringLiteral("300x200+850+600"),
                                       QStringLiteral("-event"), QStringLiteral("keyboard"),
                                       QStringLiteral("-event"), QStringLiteral("structure")});
    // Its first line names its window: "Outer window is 0x..., inner window is 0x...". It is on the screen
    // once the window manager mapped it; most window managers hand a new window the keyboard as they map it,
    // so a test's scene begins after that, not while it may still come.
    const QRegularExpression outer(QStringLiteral("Outer window is (0x[0-9a-f]+)"));
    const bool mapped = QTest::qWaitFor(
        [&] {
            said_ += QString::fromLatin1(xev_.readAllStandardOutput());
            const QRegularExpressionMatch m = outer.match(said_);
            if (m.hasMatch()) window = m.captured(1).toULongLong(nullptr, 16);
            return window != 0 && said_.contains(QStringLiteral("MapNotify event"));
        },
        HangMs);
    EXPECT_TRUE(mapped) << "xev names its window and is mapped";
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
