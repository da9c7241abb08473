#pragma once
// The user's own keys and clicks where no widget of the program receives them first (see also userClick).

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>

class QWidget;
struct xcb_connection_t;

// Keys typed by the user into whatever window has the keyboard, as the desktop delivers them: on an X display
// the X server's own keys (xdotool), offscreen the focused widget's keys.
void userType(const QString& text);

// A key pressed by the user, by its X name ("F9"), into whatever window has the keyboard: on an X display the
// X server's own key (xdotool), offscreen the focused widget's.
void userKey(const QString& name);

// Where the user clicks a window's title bar: a quarter of the way along it, on the screen.
QPoint titleBarPoint(QWidget* window);

// A click of the user's left mouse button at a point of the screen, as the X server delivers it to whatever
// window is there (X display only), made once no other client holds the pointer: the user clicks once the
// desktop has done with his last click.
void userClickAt(const QPoint& global);

// The deepest window under the pointer, which a click there reaches when no client holds the pointer.
uint32_t windowUnderThePointer(xcb_connection_t* c);

// A click of the user's left mouse button on a window's title bar (X display only: offscreen windows have no
// title bar).
void userClickTitleBar(QWidget* window);

// The window manager activates the window with no press of the user's behind it, as a task bar's or pager's
// request has it do: on an X display a pager's request to the window manager (xdotool), offscreen the
// platform's activation.
void windowManagerActivates(QWidget* window);

// The top-level window that has the keyboard: on an X display the X server's input focus (which a window
// manager may keep elsewhere than the platform reports), offscreen the active window.
QWidget* keyboardWindow();

// While the program is busy (it handles none of its events meanwhile), waits until the X server gives the
// window the keyboard; false when it never does, which only a hang explains (X display only).
bool waitBusyUntilTheKeyboardIsIn(QWidget* window);

// Returns once the program has handled every event the X server sent it so far (X display only): what the user
// did through xdotool, which has ended, is among them.
void everythingSentIsHandled(QWidget* window);

// The window manager of the display (windowManagerProcess) held up from construction to destruction, as a
// loaded machine's falls behind: it reads nothing meanwhile, and what the X server and the program tell it
// waits for it. `held()` says whether it is held: false off an X display, or when its process could not be
// found or stopped, which `whyNot()` says.
class WindowManagerHeldUp {
  public:
    WindowManagerHeldUp();
    ~WindowManagerHeldUp();
    WindowManagerHeldUp(const WindowManagerHeldUp&) = delete;
    WindowManagerHeldUp& operator=(const WindowManagerHeldUp&) = delete;
    bool held() const { return pid_ > 0; }
    QString whyNot() const { return why_; }

  private:
    int pid_ = 0;
    QString why_;
};

// Whether the X server has the window where the program has it: a window manager does the program's move a
// moment later (mutter), and what the screen shows meanwhile is the window where it was (true offscreen).
bool standsWhereItIsPut(QWidget* window);

// The part of the screen where a window takes the user's clicks: on an X display its window manager's frame
// as the X server has it, with the borders for resizing that a window manager keeps around what it draws
// (mutter's reach 10 pixels beyond the window's frame), offscreen the window's frame.
QRect screenAreaOf(QWidget* window);

// Whether `upper` stands in front of `lower` on the screen: the X server's stacking order of the top-level
// windows that hold them (a window manager's frames), which is what the user sees whatever a window manager
// reports of it (X display only).
bool inFrontOf(QWidget* upper, QWidget* lower);

// Whether the window manager stacks `upper` above `lower`: their order in its _NET_CLIENT_LIST_STACKING,
// bottom first, or, under a window manager that keeps no stacking order there (fluxbox), its frames' order on
// the X server (X display only).
bool stackedAbove(QWidget* upper, QWidget* lower);

// Waits until the window manager lists the window no more among those it manages (_NET_CLIENT_LIST): a window
// the program took away is gone from the screen, and what the window manager does as it goes (mutter gives the
// keyboard to the window below) is done; false when it never is, which only a hang explains (X display only).
bool waitUntilTheWindowManagerLetsGo(unsigned long long window);

// The window's X properties of those names as xprop prints them (X display only).
QString xProperties(QWidget* window, const QStringList& names);
// Expects the window to be a normal window of its own (no transient of another) that the task bar leaves out
// (X display only).
void expectANormalWindowOutOfTheTaskBar(QWidget* window);

// The name the window manager gives itself (_NET_WM_NAME of its check window); empty offscreen.
QString windowManagerName();
// The process ID of the display's window manager, as the X server knows the client that made its check window
// or, where the server cannot tell, as the window manager writes it there (_NET_WM_PID); 0 where neither
// tells, with what is missing in `why`.
qint64 windowManagerProcess(QString* why = nullptr);
// The X atom of that name, if the display has one (0, None, if not, and offscreen).
uint32_t existingAtom(const char* name);
