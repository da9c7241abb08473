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
// and other programs' windows included, which the record hears only while it needs them: while a box is up or
// has just gone, and while a window it showed is asked for. A press is judged by its X time against the last
// press the program's windows received when the box went (the one that answered the box), never by when the
// program happens to handle it: a loaded machine may hand the program a later click before the key that
// closed the box. An activation that no press explains waits a moment for a click that the window system
// reports after the activation it caused; a click that comes later still is the user's all the same. While a
// window the program has just shown has not held the keyboard yet, an activation of another window that no
// press explains is one of the time before, reported or carried out late, and the window shown is asked for
// again. Where the user goes on in another program before the window shown holds the keyboard, it is asked for
// no more, and a window manager fallen behind, which has still to put it on the screen, is told to leave the
// keyboard where it is when it does (the other program may tell it no time of its input, and the user types on
// there meanwhile). A window manager that hands it the keyboard all the same as it maps it, with no press of
// the user's since it came on the screen, carries out the showing late, not knowing of the user's move: the
// user stays away, and the keyboard is asked back for the window they work in.
//
// The user may go on in another program while the program starts. The display's presses are heard from the
// start of the program until its main window comes up: where one came later than any press into the program
// (the one that answered a start-up box included) and another program holds the keyboard, the main window or a
// start-up box comes up as one shown while the user is away; a user who waited, or went on answering the
// program's start-up boxes, gets it with the keyboard. Presses before the program ran
// are not heard, and the X server's idle time proves no press (a key's release and the pointer's moves reset
// it).
//
// Only the window that has the keyboard is activated: the platform may report an activation the window system
// did not carry out (on an X display the X server's input focus decides). A window the program shows while
// the user works in another program enters the record but leaves the keyboard there. The program's own asking
// is an application's request, made only while the record knows of no press of the user's since the input it
// answers, so that a window manager that weighs it finds any later move of the user's later.
//
// Forms report their events here (platform/forms.cpp); nothing else calls it.

#include "platform/xdisplay.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QDialog;

namespace vb {

class Form;

class Activation : public QObject {
  public:
    // The one set of rules for all the program's windows.
    static Activation& rules();

    // The program shows the window (Form::Show), just before the window maps. Returns whether the window
    // system is to give it the keyboard (Form::Show then asks for it once it is shown): not while the user
    // works in another program.
    bool requested(Form* w);
    // The window system's activation events, before the window itself handles them.
    void activated(Form* w);
    void deactivated(Form* w);
    // The program hid the window (or unloaded it).
    void hidden(Form* w);

    // The window whose Activate has run and whose Deactivate has not; none while the program has no window in
    // front of the user.
    Form* active() const { return active_; }
    // Whether the record waits for nothing of the window manager: no window it showed is still asked for, and
    // no activation after a box is still being decided.
    bool waitsForNothing() const {
        return phase_ == Phase::Settled || phase_ == Phase::Away || phase_ == Phase::BoxUp ||
               phase_ == Phase::Left;
    }

    // Runs a box of the program over the active window (its parent) to its answer, as QDialog::exec does.
    // Where the user works in another program, the box comes up without the keyboard, takes none that a
    // window manager would hand it on its own, and waits there, unanswered; the program's windows take no
    // input meanwhile, as under any box. The user comes back by a click into the box or a window of the
    // program, or through the window manager to a window of the program: the box takes the keyboard and is
    // asked for then, and its going is a box's going like any other. Keys the user types meanwhile answer
    // nothing, wherever a window manager sends them.
    int runBox(QDialog* box);

    // How long an activation with no input of the user behind it waits for a click that the window system
    // reports after the activation it caused. A slow display reports a click well after; a typist going on in
    // the window below after a box still has the window back before the next key.
    static constexpr int CauseFollowsWithinMs = 120;
    // How long the window system has to carry out the program's asking for an activation before it is asked
    // again (a window shown) or taken to have refused (a window sent back to after a box).
    static constexpr int GrantWithinMs = 200;
    // How often a window shown is asked for again at most.
    static constexpr int AskAgainTimes = 10;
    // How long after a box has gone an activation that no input explains is taken for the window manager's
    // own choice. It is long, for a loaded machine's window manager is slow to choose; the user's input ends
    // it at once, and the user's move needs input.
    static constexpr int WindowManagersMomentMs = 1500;
    // How long after the platform has reported a window active the X server may still give it the keyboard:
    // a loaded machine's window manager hands the keyboard about seconds late.
    static constexpr int KeyboardFollowsWithinMs = 5000;

  protected:
    // The user's clicks and keys, wherever they go, and the boxes coming and going.
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    Activation();
    ~Activation() override;

    // What the record is waiting for besides the user's next move. The display's presses are heard in every
    // phase but Settled and Away.
    enum class Phase {
        // Nothing: activations and deactivations follow the keyboard.
        Settled,
        // The user went to another program: the keyboard left the program while its windows stayed up. A
        // window the program shows meanwhile enters the record but is not asked for.
        Away,
        // `shown_`, shown by the program, has not held the keyboard yet: it is asked for every GrantWithinMs,
        // and an activation of another window that no press explains is a late one from before.
        Asking,
        // The user went on in another program before `shown_` held the keyboard: it is no longer asked for, and
        // maps without the keyboard where the window manager has still to put it on the screen. For
        // KeyboardFollowsWithinMs the window the user works in is noted, and a window manager that hands `shown_`
        // the keyboard as it maps it, with no press of the user's since, carried out the showing late: the
        // keyboard is given back there and the user is away.
        Left,
        // A box of the program is up over `below_`, which stays active.
        BoxUp,
        // The box went, GrantWithinMs ago at most: the window manager hands the activation about. At the end
        // the keyboard is looked for; where it went to no window of the program, `below_` is asked for.
        BoxGone,
        // The rest of the window manager's moment (WindowManagersMomentMs from the box's going): an
        // activation of another window that no press explains is still the window manager's choice.
        Moment,
        // `candidate_` has such an activation: it waits CauseFollowsWithinMs for the press that caused it,
        // and is sent back to `below_` without one.
        AwaitingCause,
        // Sent back to `below_`; after GrantWithinMs it is asked for once more, then the keyboard is
        // followed.
        SentBack,
        // `below_` has the activation back after a send-back; a window manager that takes it again is
        // followed for the rest of the moment.
        Back,
    };
    // A window comes up while the program starts (the main window, or a start-up box before it): whether the
    // user went on in another program meanwhile, pressing a key or button since the start later than any press
    // into the program (the one that answered a start-up box included), while another program holds the
    // keyboard.
    bool awayWhileStarting();
    // The first window other than a start-up box is up: the start's presses are heard no more. Where the record
    // listens to the display's presses now, a later press that the start's hearing heard before the record
    // listened is the user's move.
    void firstWindowIsUp(bool listening);
    // The one place where the record changes phase: the phase's deadline and the display's presses.
    void to(Phase next);
    // The phase's time is up.
    void deadline();
    bool afterBox() const;

    // A box of the program is up: the active window, or one waiting while the user is away (`standing_`),
    // other than `except`.
    bool boxUp(const QWidget* except = nullptr) const;
    // The user came back to the program while `standing_` waits: it is the box up over the active window now.
    void backToBox();
    // The box waiting for the user who came back takes the keys: asked for while the keyboard is in a window
    // of the program under it, and where the X server gives it the keyboard while the platform names another
    // window active, the platform is made to follow; looked at again every GrantWithinMs, `times` times more.
    void keepKeysForBox(int times);

    // The window enters the record: the window left runs its Deactivate, then this one its Activate (and what
    // callers of Show asked to run after it, unless the window's own activation event runs that).
    void enter(Form* w, bool fromActivationEvent);
    // The active window leaves the record without another entering it.
    void leave();

    // The box over `below` came, and went.
    void boxShown();
    void boxWent();
    // The user's click or key reached window w.
    void userInputInto(Form* w, bool click);
    // The user pressed a button or key somewhere on the display at that time.
    void userPressedSomewhere(xdisplay::Time time);
    // Notes the window of another program where the user works: the one a press just reported went to, or
    // the one with the keyboard.
    void noteUsersWindow(bool press);
    // Asks for `below_` again after a box, and has it checked after a while.
    void sendBack();
    // The platform reported `w` active before the X server gave it the keyboard (a busy window manager still
    // hands the keyboard about as another window goes), and reports nothing more when the keyboard comes:
    // looked at again every GrantWithinMs, `times` times at most, while the platform keeps `w` active.
    void lookAgain(const QPointer<Form>& w, int times);
    // The platform's active window made the record's again where the X server gives the record's window the
    // keyboard while the platform reports another active (`gone`, a box that has gone, included), or none.
    void keepPlatformWith(Form* w, const QDialog* gone = nullptr);

    Phase phase_ = Phase::Settled;
    QPointer<Form> active_;
    // The window a box was shown over, from BoxUp to the end of the moment.
    QPointer<Form> below_;
    // AwaitingCause: the window the window manager chose.
    QPointer<Form> candidate_;
    // Asking and Left: the window the program showed.
    QPointer<Form> shown_;
    // Left: the window of another program the user works in, and their last press; when the user left.
    uint32_t usersWindow_ = 0;
    xdisplay::Time usersPressTime_ = 0;
    QElapsedTimer leftAt_;
    // Being shown: it enters the record just before it maps.
    QPointer<Form> showing_;
    // A box that came up while the user was away, until it is answered. The platform knows it for no box (no
    // modal window, which the platform would activate as it maps).
    QPointer<QDialog> standing_;
    // Asking: askings so far; SentBack: send-backs so far.
    int tries_ = 0;
    QTimer deadline_;
    // The box's going, by the program's clock.
    QElapsedTimer boxWent_;

    // X times (none offscreen). The last press the program's windows received, a box's included.
    xdisplay::Time inputTime_ = 0;
    // BoxUp: the last press of the user's anywhere on the display.
    xdisplay::Time pressUnderBoxTime_ = 0;
    // The box that went had a press of the user's after the one that answered it: the user went on meanwhile.
    bool wentOnUnderBox_ = false;
    // A press after this one is a move of the user's in this phase: the press that answered the box, or the
    // one that the window shown answers.
    xdisplay::Time sinceTime_ = 0;

    // A window came, a start-up box or another; a window other than a start-up box came; the user's last press
    // since the start as the last window came while starting (0: none).
    bool firstWindowCame_ = false;
    bool started_ = false;
    xdisplay::Time startPressTime_ = 0;

    xdisplay::Presses presses_;
};

} // namespace vb
