#pragma once
// What every test of the windows needs: its own home and program folder, dialogs answered from a script and
// recorded, companion programs recorded instead of started, and the end of the program caught.

#include "main/forms.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "tests/support/hang.h"

#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

class QDialog;

// Thrown when the program would end.
struct ProgramEnded : std::exception {
    const char* what() const noexcept override { return "program ended"; }
};

struct ShownMessage {
    QString title;
    QString text;
    int style = 0; // buttons, icon and default button
    int answer = 0;
};

class ScriptedDialogs : public vb::DialogBackend {
  public:
    // Answers of the next message boxes, in order; without one a box takes its default button.
    std::deque<int> answers;
    // Answers of the next input boxes; nullopt cancels. Without one an input box is cancelled.
    std::deque<std::optional<QString>> inputs;
    std::deque<QString> fileNames;
    std::vector<ShownMessage> messages;
    std::vector<QString> prompts;
    std::vector<QString> maskedPrompts; // the prompts of the input boxes that mask their answer

    int messageBox(const QString& text, int style, const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& initial) override;
    // Answered from `inputs` as an input box; its prompt is also kept in `maskedPrompts`.
    std::optional<QString> passwordBox(const QString& prompt, const QString& title) override;
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& folder, const QString& filter) override;

    // The texts of the messages shown so far.
    QStringList texts() const;
};

class RecordingLauncher : public platform::Launcher {
  public:
    struct Start {
        QString program;
        QStringList arguments;
    };
    std::vector<Start> started;
    bool startDetached(const QString& program, const QStringList& arguments) override {
        started.push_back({program, arguments});
        return true;
    }
};

// While it lives, the program's dialogs are answered and recorded, companion programs recorded instead of
// started, and the end of the program thrown as ProgramEnded: how the benchmarks run the program.
struct ScriptedProgram {
    ScriptedDialogs dialogs;
    RecordingLauncher launcher;
    ScriptedProgram() {
        vb::setDialogBackend(&dialogs);
        platform::setLauncher(&launcher);
        platform::setEndHandler([] { throw ProgramEnded(); });
    }
    ~ScriptedProgram() {
        platform::releaseSingleInstance();
        vb::setDialogBackend(nullptr);
        platform::setLauncher(nullptr);
    }
    ScriptedProgram(const ScriptedProgram&) = delete;
    ScriptedProgram& operator=(const ScriptedProgram&) = delete;
};

// A test with a fresh home (so a fresh configuration folder) and a fresh program folder holding the shipped
// data files.
class AppTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the windows and runs start-up.
    Forms& start();
    Form1& form1();
    Forms& forms() { return *forms_; }

    QString home() const { return home_->path(); }
    QString programFolder() const; // with a trailing "/"
    QString configFolder() const;  // with a trailing "/"
    void writeFile(const QString& path, const QByteArray& bytes);
    // Waits until the help browser, where it is loaded, has its page in or has given it up: every page it
    // asked for has then reached the server.
    bool waitUntilTheHelpBrowserRests();
    QByteArray readFile(const QString& path) const;

    ScriptedDialogs dialogs;
    RecordingLauncher launcher;

  private:
    std::unique_ptr<QTemporaryDir> home_, program_;
    std::unique_ptr<Forms> forms_;
    QByteArray savedHome_;
    QString savedProgram_;
};

// A Ctrl+letter key as the keyboard sends it: with its control character as the text.
void sendControlKey(QWidget* widget, Qt::Key key);

// Closes the next real dialog (message, input or file box) as the user would, once it is up and has the
// activation; for tests that show the program's real dialogs over a window. With a window to pick, that
// window is activated as the dialog goes, before the program does anything more: the order of activations a
// window manager gives when it hands the activation to a window of its own choosing (often the main window).
void closeDialogWhenUp(QWidget* windowManagersPick = nullptr);

// Runs `act` once on the next real dialog, as soon as it is up and has the activation.
void whenDialogIsUp(std::function<void(QDialog*)> act);

// Answers the next real dialog with Enter, as the user does once the box takes keys (a box drops the keys
// typed before it could have been seen).
void answerDialogWithEnter();

// Whether the test program runs on an X display with its window manager rather than offscreen.
bool onXDisplay();

// Waits until the window is active, has the keyboard and the program's record waits for nothing more of the
// window manager (which may still hand the activation about for a while after windows were shown); false when
// it never settles there, which only a hang explains.
bool waitUntilActiveForGood(QWidget* window);

// The user turns to a window the program has just shown, to work in it: where the program left the
// keyboard with another program (the user worked there as the window came, which an earlier scene of the
// test program, or a program started on the display before it, may have left so), the user clicks the
// window's title bar, as a user does. Then waits until it is active for good (waitUntilActiveForGood). For a
// scene's start only: what the program does with the keyboard on its own is asserted with
// waitUntilActiveForGood.
bool userTurnsTo(QWidget* window);

// Waits until the program's record of its active window waits for nothing more of the window manager (a
// window it asks for, the window manager's moment after a box); false when it never does, which only a hang
// explains.
bool waitUntilTheRecordSettles();

// A click of the user's left mouse button at a point of a widget (its middle when no point is given), as the
// desktop delivers it; returns once the click has come through, and fails the test when it never does. Under
// mutter, which at times keeps a click for itself, a click that surely did not come is made again, as the
// user does, and counted (clicksMadeAgain). On an X display it is the X server's own click (userClickAt), to
// which the window manager reacts as to any user's; offscreen the click's window is first activated, as a
// click-to-focus window manager does before the click arrives.
void userClick(QWidget* widget, std::optional<QPoint> at = std::nullopt);
// How many clicks userClick has made again so far in this test program: a test whose point is that the first
// click is taken compares it before and after.
int clicksMadeAgain();

// The fields of a process's /proc/PID/stat after its name: its state letter first (R, S, T, Z, ...), then its
// parent's PID and the rest; empty when the process has gone.
QList<QByteArray> processStatus(qint64 pid);

// Copies the shipped data files into `folder`.
void copyDataFiles(const QString& folder);
