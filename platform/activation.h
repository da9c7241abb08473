#pragma once
// Which of the program's windows run Activate and Deactivate when the window system moves the activation.
//
// A message, input, file or printer box of the program is no move to another window: the window below it runs
// neither when the box comes and goes. A window manager, though, may hand the activation to a window of its
// own choosing as the box goes (often the main window), before or just after the window below has it back;
// such an activation, which the program did not ask for and no click or key of the user caused, runs no
// Activate and is sent back to the window below. A click or key of the user is never undone: the window
// system reports the activation a click causes just before the click itself, so an activation of unknown
// cause waits a moment for it before it is sent back.
//
// Forms report their activation events here (platform/forms.cpp); nothing else calls it.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace vb {

class Form;

class Activation : public QObject {
  public:
    // The one set of rules for all the program's windows.
    static Activation& rules();

    // The program asks for the window's activation (Form::Show): when it comes, it is the program's move.
    void requested(Form* w);
    // The window system's activation events, before the window itself handles them.
    void activated(Form* w);
    void deactivated(Form* w);
    // The program hid the window (or unloaded it).
    void hidden(Form* w);

    // For how long after a box has gone an activation that the program did not ask for is taken for the
    // window manager's choice. A person needs longer to go to another window on purpose, and does so with a
    // click or a key, which ends the moment at once.
    static constexpr int WindowManagersMomentMs = 250;
    // How long an activation of unknown cause waits for the click or key that may have caused it. The window
    // system reports the click right after the activation, so the wait is short: a typist going on in the
    // window below after its box gets the window back before the next key.
    static constexpr int CauseFollowsWithinMs = 40;

  protected:
    // The user's clicks and keys, wherever they go, and the boxes going.
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    Activation();

    enum class Phase {
        // Nothing held back: each window's activation runs its Activate, its deactivation its Deactivate.
        Settled,
        // A box of the program is up over `below_`, or has gone and no window of the program has the
        // activation yet: below_'s Deactivate is held back.
        Held,
        // below_ has the activation back after its box, with its Activate not run again; for a moment another
        // window's activation that the program did not ask for is the window manager's.
        Back,
        // `candidate_` has such an activation, its Activate not run; below_'s Deactivate is held back. The
        // user's click or key makes it the user's move; without one it is sent back.
        Awaiting,
        // Sent back to `below_`, whose activation is on its way.
        SentBack,
    };

    // An activation of a window that the program did not ask for, within the moment after a box.
    bool windowManagersMoment() const;
    void await(Form* candidate);
    // No click or key came: the activation goes back to the window below (or to the window the program asked
    // for, whose activation is due).
    void sendBack();
    // A click or key of the user.
    void userActed();
    // The window below lost the activation for good: its Deactivate runs now.
    void releaseBelow();
    void settle();

    Phase phase_ = Phase::Settled;
    QPointer<Form> below_;     // the window a box was shown over
    QPointer<Form> candidate_; // Awaiting: the window whose activation waits for its cause
    QPointer<Form> requested_; // the window the program last asked to activate, until it is active or hidden
    QElapsedTimer sinceBoxWent_;
    bool userActedSinceSentBack_ = false;
    QTimer causeWait_;
};

} // namespace vb
