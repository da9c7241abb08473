#pragma once
// What the program's record of its active window (platform/activation) asks of an X display: which window has
// the keyboard, the window manager's activation of a window, and the user's presses anywhere on the display.
// Off an X display (offscreen, Wayland) there is no such display: each answers that it cannot tell, and the
// record keeps to the platform's own view.

#include <QAbstractNativeEventFilter>

#include <array>
#include <cstdint>
#include <functional>

class QWidget;
struct xcb_connection_t;

namespace vb::xdisplay {

// A time of the X server: its milliseconds, which wrap after 49.7 days. 0 is no time (X's CurrentTime).
using Time = uint32_t;

// The program runs on an X display.
bool available();

// The platform's own connection to the X display, so that what the program asks comes in order with what the
// platform asks; none off an X display.
xcb_connection_t* connection();
// The display's atom of that name, made if the display has none yet; none when the display cannot tell.
uint32_t atom(xcb_connection_t* c, const char* name);

// Whether `later` comes after `earlier`, across a wrap of the server's clock too.
inline bool after(Time later, Time earlier) {
    return int32_t(later - earlier) > 0;
}

// The visible top-level window of the program that has the X input focus; none when the keyboard is
// elsewhere.
QWidget* keyboardWindow();

// Sends the window manager the client message `type` about `window` (EWMH: to the root window, for the
// window manager that redirects its children), with up to five words of data.
void tellWindowManager(xcb_connection_t* c, uint32_t window, uint32_t type, std::array<uint32_t, 5> data);

// A window of another program has the keyboard: the user works there. The window manager's own window, which
// some window managers give the keyboard to when no window is to have it, is no program's.
bool anotherProgramHasKeyboard();
// That window of another program (the one its window manager manages); none while no other program has the
// keyboard.
uint32_t anotherProgramsKeyboardWindow();

// Asks the window manager to activate `window`, as an application's own request (which a window manager may
// weigh against the user's input elsewhere), with the server's time of the asking. The program asks only in
// answer to the user's input while it knows of no later press of the user's (it hears the display's presses
// while it may ask), so that any later press of the user's is later than the request; and the X server, which
// carries out no focus change older than the last one, carries it out after the window manager's own focus
// changes since that input. The time is never earlier than the user's input that the program last met: the
// server's clock, which a window manager's hold on a click keeps back (kwin lets every click into a window
// through from a hold of its own, and the server then notes no time of it), may read earlier than that input.
void askFor(QWidget* window);
// The window of another program under the pointer (the one its window manager manages); none where the
// pointer is over a window of the program's or no managed window.
uint32_t anotherProgramsWindowUnderPointer();
// Asks the window manager to activate another program's `window`, where the user's input of that time went,
// as an application's request: the program gives back the keyboard that a window manager handed it late.
void askForAnotherProgramsWindow(uint32_t window, Time time);
// The user's press or key of that time reached a window of the program.
void inputMet(Time time);

// Says to the window manager that the program's top-level `window`, about to be shown, or shown and not yet
// put on the screen by a window manager fallen behind, is to leave the keyboard where it is (or, with
// `without` false, no longer says so); nothing for a window on the screen already. The platform says it at
// the showing with the window's user time of 0, which it keeps on a window of its own made at the first
// showing; for a window shown already, that user time is set here. A window manager that looks only at the
// window itself when it maps it (icewm) never reads that. A startup identity whose time is
// 0 (the "_TIME" part of the startup notification's identity), on the window itself, says the same to those
// window managers. A window manager that reads neither and hands every window it maps the keyboard (fluxbox)
// gives none to a window that takes no keyboard input (ICCCM's input hint): the window says so until it is
// mapped.
void mapWithoutKeyboard(QWidget* window, bool without);

// The user's button and key presses on the display from the program's start until its first window other than
// a start-up box comes up, heard on a connection of the program's own opened first thing, before the
// platform's: a user who starts the program and goes on typing in another program while it starts, or after
// answering a start-up box, is known to be there when the next window comes. Only their times are read. Off an
// X display (offscreen, Wayland) nothing is heard.
void hearPressesFromStart();
// The time of the user's last press heard since the start (0: none), up to now: after every request the
// platform's connection made so far, so that a press its own listening, begun just before, may have missed is
// among them.
Time lastPressSinceStart();
// The first window other than a start-up box is up: presses are heard from the start no more.
void endHearingPressesFromStart();
// Presses are heard from the start: the program asked so, on an X display, and has not ended it.
bool hearingPressesFromStart();

// The user's button and key presses anywhere on the display, a title bar's and another program's included,
// reported with their time only. The X input extension reports them as raw events before any window manager
// reacts to them; they are selected only while someone listens, so that keys typed in other programs wake
// the program at no other time, and their key codes are never read.
class Presses : public QAbstractNativeEventFilter {
  public:
    explicit Presses(std::function<void(Time)> pressed);
    ~Presses() override;
    Presses(const Presses&) = delete;
    Presses& operator=(const Presses&) = delete;

    void listen(bool on);
    // The keyboard is in `window`, a window of the program, as the display's events told so far: a press
    // being reported came before any focus change that follows it in the display's order, which the X server
    // may have carried out already.
    bool keyboardIn(const QWidget* window) const;
    // The press being reported is a button's (a key's otherwise).
    bool button() const { return button_; }
    // The window manager gave `window` the keyboard as it mapped it, with no press of the user's heard since
    // the mapping: on its own, for no move of the user's (a click into the window or on its title bar, a
    // keyboard switch, all come with a press once the window is there). Known for windows mapped while
    // presses are listened to, until the keyboard comes to another window of the program.
    bool keyboardCameAsMapped(const QWidget* window) const;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

  private:
    void select(bool on);

    std::function<void(Time)> pressed_;
    int opcode_ = -1;
    bool listening_ = false;
    // The window of the program the window manager mapped last while no press came since; and the one that
    // had the keyboard come so, until the keyboard comes to another.
    uint32_t mappedUnpressed_ = 0;
    uint32_t grantedAsMapped_ = 0;
    // The window of the program that has the keyboard, by the display's events so far.
    uint32_t focused_ = 0;
    bool button_ = false;
};

} // namespace vb::xdisplay
