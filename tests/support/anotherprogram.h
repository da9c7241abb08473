#pragma once
// Another program on the same X display: xev's window, where the user clicks and types (X display only).

#include <QProcess>
#include <QString>

class AnotherProgram {
  public:
    AnotherProgram();
    ~AnotherProgram();
    AnotherProgram(const AnotherProgram&) = delete;
    AnotherProgram& operator=(const AnotherProgram&) = delete;

    // Its window has the X server's keyboard.
    bool hasKeyboard() const;

    // The user clicks into the program's window and types there.
    void userWorksThere();
    // The user types into whatever window has the keyboard, as they go on working.
    void userTypes(const QString& text);

    // Whether at least that many key presses have reached its window since it started (waits for them a
    // while).
    bool received(int keys);

    unsigned long long window = 0;

  private:
    // How many of these events xev has reported since it started.
    int count(const char* event);
    // What stands where a click into its window did not give it the keyboard: the window that has it, whether
    // the click reached its window, which window is under the pointer, and whether some client holds a grab.
    QString whyNot(int pressesBefore);

    QProcess xev_;
    QString said_;
};
