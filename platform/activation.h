#pragma once
// Which of the program's windows is active: the program's own record, kept apart from what the window system
// reports. A window's Activate runs when it enters the record and its Deactivate when it leaves it, so
// exactly one window has run Activate without Deactivate.
//
// The record changes when
// - the program shows a window (it enters the record as it is shown: a window the program put in front of the
//   user is the one the user works in; the window system is asked for its activation, and asked again while
//   the window has not the keyboard) or hides the active one;
// - the user clicks or types into another window of the program: that window enters the record before the
//   click or key is handled, so a click keeps the focus it gives;
// - the user moves to another window through the window manager (a title bar, a task bar, a keyboard switch):
//   the window system reports an activation that the user's input caused.
//
// A message, input, file or printer box of the program is no move to another window: the window below it
// stays in the record while the box is up and after it has gone. A window manager may hand the activation to
// a window of its own choosing as the box goes; that activation is sent back to the window below, and the
// program checks that it came back. A window manager that refuses keeps the keyboard where it put it; the
// record then follows the keyboard, so that the window the user types into is the active one.
//
// What tells the user's move from the window manager's own choice is the user's input: a click or key that
// reaches a window of the program, and on an X display every button or key press of the display, title bars
// and other windows' included, which the X server reports to the program apart from the windows it is aimed
// at. An activation that no such input explains waits a moment for a click that the window system reports
// after the activation it caused; a click that comes later still is the user's all the same. While a window
// the program has just shown has not held the keyboard yet, an activation of another window that no input
// explains is one of the time before, reported or carried out late, and the window shown is asked for again.
//
// Only the window that has the keyboard is activated: the platform may report an activation the window system
// did not carry out (on an X display the X server's input focus decides).
//
// Forms report their events here (platform/forms.cpp); nothing else calls it.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace vb {

class Form;

class Activation : public QObject {
  public:
    // The one set of rules for all the program's windows.
    static Activation& rules();

    // The program shows the window and asks for its activation (Form::Show), just before the window maps.
    void requested(Form* w);
    // The window system's activation events, before the window itself handles them.
    void activated(Form* w);
    void deactivated(Form* w);
    // The program hid the window (or unloaded it).
    void hidden(Form* w);

    // The window whose Activate has run and whose Deactivate has not; none while the program has no window in
    // front of the user.
    Form* active() const { return active_; }

    // How long an activation with no input of the user behind it waits for a click that the window system
    // reports after the activation it caused. A slow display reports a click well after; a typist going on in
    // the window below after a box still has the window back before the next key.
    static constexpr int CauseFollowsWithinMs = 120;
    // How long the window system has to carry out the program's asking for an activation before it is asked
    // again (a window shown) or taken to have refused (a window sent back to after a box).
    static constexpr int GrantWithinMs = 200;
    // How often a window shown is asked for again at most.
    static constexpr int AskAgainTimes = 10;

  protected:
    // The user's clicks and keys, wherever they go, and the boxes going.
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    Activation();
    ~Activation() override;

    // The window enters the record: the window left runs its Deactivate, then this one its Activate (and what
    // callers of Show asked to run after it, unless the window's own activation event runs that).
    void enter(Form* w, bool fromActivationEvent);
    // The active window leaves the record without another entering it.
    void leave();

    // A box of the program is up, or went and no move of the user has come since.
    bool afterBox() const { return below_ != nullptr; }
    // The user pressed a button or key after the box went (on an X display: anywhere on the display).
    bool userInputSinceBox() const;

    // The user's click or key reached window w.
    void userInputInto(Form* w, bool click);
    // The user pressed a button or key somewhere on the display (an X display reports every press).
    void userPressedSomewhere(unsigned long xTime);
    // An activation of unknown cause got none within the wait: sent back to the window below.
    void sendBack();
    // Asks for the window below again, and has it checked after a while.
    void askBelowBack();
    // The window system had its time to give the activation back, or to grant a window shown.
    void checkGranted();
    // The window system had its time to give the activation back after a box went: a window manager that gave
    // it to no window of the program is asked for the window below.
    void checkBackAfterBox();
    // The platform's active window made the record's again where the X server gives the record's window the
    // keyboard while the platform reports another active, or none.
    void keepPlatformWith(Form* w);
    void askAgain();
    void endBox();

    QPointer<Form> active_;
    // The window a box was shown over, until the activation is back there or the user has moved on.
    QPointer<Form> below_;
    bool boxUp_ = false;
    // The X time of the last press of the user that the program saw before the box went (0 offscreen):
    // presses with later times came after it.
    unsigned long boxWentAfterXTime_ = 0;
    bool pressSinceBox_ = false;
    QElapsedTimer boxWent_;
    // An activation of unknown cause after a box, waiting for its click.
    QPointer<Form> candidate_;
    QTimer causeWait_;
    // Sent back to below_: checked after a while.
    bool sentBack_ = false;
    int sendBackTries_ = 0;
    bool sentBackOnce_ = false; // in this box's moment
    QTimer grantCheck_;
    QTimer backAfterBox_;
    // The window the program showed, while its activation has not come.
    QPointer<Form> requested_;
    QPointer<Form> showing_; // being shown: it enters the record just before it maps
    int askedAgain_ = 0;
    bool pressSinceRequest_ = false;
    QTimer askAgain_;
    // The X time of the last press the program saw through its windows.
    unsigned long lastSeenPressXTime_ = 0;

    class DisplayPresses;
    std::unique_ptr<DisplayPresses> displayPresses_;
};

} // namespace vb
