#include "platform/activation.h"

#include "platform/forms.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QInputEvent>
#include <QWindow>

namespace vb {

namespace {

// A message, input, file or printer box of the program: a window that is no Form and blocks the windows under
// it while it is up.
bool isProgramDialog(const QWidget* w) {
    return w && !dynamic_cast<const Form*>(w) && (qobject_cast<const QDialog*>(w) || w->isModal());
}

// Whether the box, about to be shown or shown, leaves the keyboard where it is as it maps: the platform reads
// that from the window system window at each show, the window manager from the window's startup identity.
void mapsWithoutKeyboard(QDialog* box, bool without) {
    box->setAttribute(Qt::WA_ShowWithoutActivating, without);
    box->winId();
    if (QWindow* handle = box->windowHandle()) handle->setProperty("_q_showWithoutActivating", without);
    xdisplay::mapWithoutKeyboard(box, without);
}

// The window of the program that an input event goes to: a widget's, or a window system window's (which sees
// a click before the widget under it takes the focus from it).
Form* formOf(QObject* o) {
    if (auto* w = qobject_cast<QWidget*>(o)) return dynamic_cast<Form*>(w->window());
    if (auto* window = qobject_cast<QWindow*>(o)) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == window) return dynamic_cast<Form*>(top);
    }
    return nullptr;
}

// The window of the program that has the keyboard. On an X display that is the X server's input focus, which
// a window manager that refuses to give an activation back keeps where it put it while the platform may
// already report the activation asked for; elsewhere the platform's active window.
Form* keyboardWindow() {
    if (xdisplay::available()) return dynamic_cast<Form*>(xdisplay::keyboardWindow());
    return dynamic_cast<Form*>(QApplication::activeWindow());
}

// The window of the program that has the keyboard, a box of its own included: on an X display the X server's
// input focus, elsewhere the platform's active window.
QWidget* keyboardHolder() {
    return xdisplay::available() ? xdisplay::keyboardWindow() : QApplication::activeWindow();
}

} // namespace

Activation& Activation::rules() {
    static Activation* rules = new Activation; // lives as long as the application's events do
    return *rules;
}

Activation::Activation() : presses_([this](xdisplay::Time t) { userPressedSomewhere(t); }) {
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] { deadline(); });
    qApp->installEventFilter(this);
}

Activation::~Activation() = default;

bool Activation::boxUp(const QWidget* except) const {
    const QWidget* active = QApplication::activeWindow();
    const QWidget* modal = QApplication::activeModalWidget();
    return (active != except && isProgramDialog(active)) || (modal != except && isProgramDialog(modal)) ||
           (standing_ && standing_ != except && standing_->isVisible());
}

bool Activation::afterBox() const {
    switch (phase_) {
    case Phase::BoxGone:
    case Phase::Moment:
    case Phase::AwaitingCause:
    case Phase::SentBack:
    case Phase::Back:
        return true;
    default:
        return false;
    }
}

void Activation::to(Phase next) {
    phase_ = next;
    if (next != Phase::Asking && next != Phase::Left) shown_ = nullptr;
    if (next != Phase::AwaitingCause) candidate_ = nullptr;
    if (next != Phase::BoxUp && !afterBox()) below_ = nullptr;
    const int sinceBoxWent = boxWent_.isValid() ? int(boxWent_.elapsed()) : 0;
    switch (next) {
    case Phase::Asking:
    case Phase::Left:
    case Phase::SentBack:
        deadline_.start(GrantWithinMs);
        break;
    case Phase::BoxGone:
        deadline_.start(std::max(0, GrantWithinMs - sinceBoxWent));
        break;
    case Phase::Moment:
    case Phase::Back:
        deadline_.start(std::max(0, WindowManagersMomentMs - sinceBoxWent));
        break;
    case Phase::AwaitingCause:
        deadline_.start(CauseFollowsWithinMs);
        break;
    case Phase::Settled:
    case Phase::Away:
    case Phase::BoxUp:
        deadline_.stop();
        break;
    }
    presses_.listen(next != Phase::Settled && next != Phase::Away);
}

void Activation::deadline() {
    switch (phase_) {
    case Phase::Asking: {
        // A press on its way is handled first: the user may have gone on elsewhere.
        QCoreApplication::processEvents();
        if (phase_ != Phase::Asking) return;
        // Hidden again, another window entered the record, a box of the window's own came over it, or it
        // holds the keyboard: nothing more to ask.
        const QPointer<Form> w = shown_;
        if (!w || !w->isVisible() || active_ != w || boxUp() || keyboardWindow() == w ||
            ++tries_ > AskAgainTimes) {
            to(Phase::Settled);
            // Where it holds the keyboard, the platform is told so: it may have missed the window manager's
            // focus change (xfwm4 on a busy machine, when a window the user left goes), and the window then
            // would show no caret and its box no focus.
            if (w) keepPlatformWith(w);
            return;
        }
        noteUsersWindow(false); // where the user may go on from
        xdisplay::askFor(w);
        deadline_.start(GrantWithinMs);
        return;
    }
    case Phase::Left:
        // The keyboard may come late while the window manager is busy: the user's window is known then.
        if (!shown_ || !shown_->isVisible() || leftAt_.elapsed() >= KeyboardFollowsWithinMs) {
            to(Phase::Settled);
            return;
        }
        noteUsersWindow(false);
        deadline_.start(GrantWithinMs);
        return;
    case Phase::BoxGone: {
        // A click on its way is handled first: it is the user's move.
        QCoreApplication::processEvents();
        if (phase_ != Phase::BoxGone) return;
        if (below_ && below_->isVisible() && !boxUp()) {
            if (Form* keyboard = keyboardWindow()) {
                // Where the keyboard is on another window of the program, its activation is on its way and
                // decides.
                if (keyboard == below_) keepPlatformWith(keyboard);
            } else {
                sendBack();
                return;
            }
        }
        to(Phase::Moment);
        return;
    }
    case Phase::Moment:
    case Phase::Back:
        to(Phase::Settled);
        return;
    case Phase::AwaitingCause: {
        // A click on its way is handled before the activation is taken for the window manager's.
        const QPointer<Form> waiting = candidate_;
        QCoreApplication::processEvents();
        if (phase_ != Phase::AwaitingCause || candidate_ != waiting) return;
        if (!below_ || !below_->isVisible()) {
            to(Phase::Settled);
            if (waiting && keyboardWindow() == waiting) enter(waiting, false);
            return;
        }
        sendBack();
        return;
    }
    case Phase::SentBack: {
        Form* keyboard = keyboardWindow();
        if (keyboard == below_) {
            to(Phase::Back);
        } else if (++tries_ <= 1) {
            // Asked once more: a busy window manager may carry out the first asking late.
            xdisplay::askFor(below_);
            deadline_.start(GrantWithinMs);
        } else {
            // Refused: the window with the keyboard is the one the user types into, and so the active one.
            to(Phase::Settled);
            if (keyboard) enter(keyboard, false);
        }
        return;
    }
    case Phase::Settled:
    case Phase::Away:
    case Phase::BoxUp:
        return;
    }
}

void Activation::sendBack() {
    tries_ = 0;
    xdisplay::askFor(below_);
    to(Phase::SentBack);
}

void Activation::enter(Form* w, bool fromActivationEvent) {
    const auto shown = [this](Form* f) { return f->isVisible() || f == showing_; };
    if (!w || w == active_ || !shown(w)) return;
    const QPointer<Form> left = active_;
    active_ = w;
    if (left) left->runDeactivate();
    if (active_ != w || !shown(w)) return; // the window left moved the program elsewhere
    if (!w->activeForProgram_) w->runActivate();
    if (!fromActivationEvent && active_ == w) w->runAfterActivate();
}

void Activation::leave() {
    const QPointer<Form> left = active_;
    active_ = nullptr;
    if (left) left->runDeactivate();
}

bool Activation::awayWhileStarting() {
    if (started_) return false;
    startPressTime_ = xdisplay::lastPressSinceStart();
    // A start-up box the user answered is their move into the program: a press of theirs after it is a move
    // away.
    return startPressTime_ && (!inputTime_ || xdisplay::after(startPressTime_, inputTime_)) &&
           xdisplay::anotherProgramHasKeyboard();
}

void Activation::firstWindowIsUp(bool listening) {
    const xdisplay::Time last = listening ? xdisplay::lastPressSinceStart() : 0;
    xdisplay::endHearingPressesFromStart();
    if (last && (!startPressTime_ || xdisplay::after(last, startPressTime_))) userPressedSomewhere(last);
}

bool Activation::requested(Form* w) {
    const bool first = !started_;
    const bool awayFromStart = awayWhileStarting();
    started_ = firstWindowCame_ = true;
    // A window shown behind a box of the program stays behind it: the box keeps the activation.
    if (phase_ == Phase::BoxUp && boxUp()) return true;
    // The program's own move: what a box left open is settled, and the window enters the record now. Where
    // the user went on to another program from a window of the program's (the platform may report that
    // window's deactivation only later), it waits there for the user's return.
    const bool away =
        awayFromStart || ((phase_ == Phase::Away || ((phase_ == Phase::Settled || phase_ == Phase::Left) &&
                                                     active_ && active_->isVisible())) &&
                          xdisplay::anotherProgramHasKeyboard());
    to(away ? Phase::Away : Phase::Settled);
    showing_ = w;
    enter(w, false);
    showing_ = nullptr;
    if (away || active_ != w) {
        if (first) firstWindowIsUp(false);
        return !away;
    }
    // Asked for even when it seems to have the keyboard: a window shown again may still hold the input focus
    // it had before it was hidden, which the window manager is about to move.
    shown_ = w;
    sinceTime_ = inputTime_;
    tries_ = 0;
    usersWindow_ = 0;
    to(Phase::Asking);
    // The user may have gone on in another program as the first window was decided on, before the record
    // listened.
    if (first) firstWindowIsUp(true);
    return true;
}

void Activation::activated(Form* w) {
    if (standing_ && standing_->isVisible()) {
        // The window manager gave a window under the waiting box the keyboard: the user is back (a click on
        // its title bar, a task bar), and the box is what they come back to.
        backToBox();
        return;
    }
    if (phase_ == Phase::BoxUp && boxUp()) return; // under a box, which keeps the keyboard
    // The platform may report an activation that the window system did not carry out (a tool window told it
    // is active along with its owner, the window a box belonged to after the box): only the window that has
    // the keyboard is activated.
    if (keyboardWindow() != w) {
        lookAgain(w, KeyboardFollowsWithinMs / GrantWithinMs);
        return;
    }
    if (phase_ == Phase::Away) to(Phase::Settled); // the user is back
    if (phase_ == Phase::Left) {
        if (w == shown_ && usersWindow_ && presses_.keyboardCameAsMapped(w)) {
            // The window manager carried out the showing after the user went on elsewhere, not knowing of
            // that move (a program that tells no time of its input leaves it none): the user is still away,
            // and their keyboard goes back to the window they work in.
            const uint32_t usersWindow = usersWindow_;
            const xdisplay::Time time = usersPressTime_;
            to(Phase::Away);
            xdisplay::askForAnotherProgramsWindow(usersWindow, time);
            return;
        }
        to(Phase::Settled);
    }
    switch (phase_) {
    case Phase::Asking:
        if (w != shown_ && shown_ && shown_->isVisible()) {
            // An activation that no input of the user caused while the window the program showed has not held
            // the keyboard yet: one of the time before, reported or carried out late. The window shown is
            // what the user has in front of them.
            xdisplay::askFor(shown_);
            return;
        }
        break; // asked for until it holds: a window manager may take back an activation that it granted
    case Phase::BoxUp:
    case Phase::BoxGone:
    case Phase::Moment:
    case Phase::AwaitingCause:
    case Phase::SentBack:
    case Phase::Back:
        if (w == below_) {
            // Back from the box, or sent back: its Activate ran before the box and still stands.
            if (phase_ == Phase::AwaitingCause)
                to(boxWent_.elapsed() < GrantWithinMs ? Phase::BoxGone : Phase::Moment);
            else if (phase_ == Phase::SentBack)
                to(Phase::Back);
            break;
        }
        if ((phase_ == Phase::BoxGone || phase_ == Phase::Moment || phase_ == Phase::AwaitingCause) &&
            boxWent_.elapsed() < WindowManagersMomentMs) {
            // No input of the user explains it yet: the window manager's choice, unless its click follows.
            candidate_ = w;
            to(Phase::AwaitingCause);
            return;
        }
        // The window manager taking the activation again after it was sent back, which it refuses so: the
        // record follows the keyboard.
        to(Phase::Settled);
        break;
    case Phase::Settled:
    case Phase::Away:
    case Phase::Left:
        break;
    }
    enter(w, true);
}

void Activation::lookAgain(const QPointer<Form>& w, int times) {
    QTimer::singleShot(GrantWithinMs, this, [this, w, times] {
        if (!w || !w->isVisible() || QApplication::activeWindow() != w || active_ == w) return;
        if (keyboardWindow() == w)
            activated(w);
        else if (times > 1)
            lookAgain(w, times - 1);
    });
}

void Activation::deactivated(Form* w) {
    // The program's own box took the keyboard: the window below stays the active one.
    if (boxUp()) return;
    if (w != active_) return;
    if (xdisplay::available() && keyboardWindow() == w) {
        // The X server still gives the window the keyboard: the platform missed the focus coming back after a
        // window manager's focus change (xfwm4 does so around a click and after a box). The user types into
        // this window, so it stays the active one.
        QTimer::singleShot(0, w, [this, w] { keepPlatformWith(w); });
        return;
    }
    if (w == below_) return; // held while the window manager's choice after the box is decided
    // The keyboard went to another of the program's windows, whose activation decides; or out of the program.
    if (dynamic_cast<Form*>(QApplication::activeWindow())) return;
    if (phase_ == Phase::Asking) return; // the window shown is on its way, or asked for again
    // Away is decided before the window's Deactivate runs: a window it shows as the user leaves (the main
    // window, which some windows hand back to) then enters the record without taking the keyboard.
    if (xdisplay::anotherProgramHasKeyboard()) to(Phase::Away);
    leave();
}

void Activation::hidden(Form* w) {
    if (w == shown_) to(Phase::Settled); // a request that can no longer come true
    if (w == candidate_) to(boxWent_.elapsed() < GrantWithinMs ? Phase::BoxGone : Phase::Moment);
    const bool wasBelow = w == below_;
    // With the window below gone, the activation where it is now stands.
    if (wasBelow) to(Phase::Settled);
    if (w == active_) {
        // The user may have gone on to another program before the program hid the window.
        const bool away = phase_ == Phase::Away || xdisplay::anotherProgramHasKeyboard();
        leave();
        if (away) to(Phase::Away);
    }
    if (Form* k = wasBelow ? keyboardWindow() : nullptr; k && k != w) enter(k, false);
}

int Activation::runBox(QDialog* box) {
    // A box that comes up before any other window of the program (a start-up box) is in front of a user who
    // waited for the program or answered the start-up box before it, unless they went on in another program
    // since (the window manager may have handed the keyboard back there as the box before went); a program that
    // does not hear the display's presses from its start knows of no such move before its first window. Where
    // the program has had windows, another program holding the keyboard is where the user went.
    const bool starting = !started_ && (!firstWindowCame_ || xdisplay::hearingPressesFromStart());
    firstWindowCame_ = true;
    const bool awayFromStart = starting && awayWhileStarting();
    const bool away = xdisplay::available() && !standing_ &&
                      (phase_ == Phase::Away || phase_ == Phase::Settled || phase_ == Phase::Left) &&
                      (starting ? awayFromStart : xdisplay::anotherProgramHasKeyboard());
    if (!away) {
        wentOnUnderBox_ = false;
        const int answer = box->exec();
        if (wentOnUnderBox_) {
            wentOnUnderBox_ = false;
            // The user went on while the box was up (a click on another window's title bar just after the key
            // that answered it, which a busy program meets before that key): the window manager carries that
            // move out, and asking for the window below now would overrule it. Where the window manager gave a
            // window of the program the keyboard while the box was still up, the platform sent it back to the
            // box and reports no activation of that window: the record takes it from the keyboard.
            if (Form* keyboard = phase_ == Phase::Settled ? keyboardWindow() : nullptr) {
                enter(keyboard, false);
                keepPlatformWith(keyboard, box); // the box is gone, though the platform may still name it
            }
            return answer;
        }
        // Where the box went and no window has the activation yet, the window below is asked for at once, as
        // a window manager gives it back to the window a box belonged to (without a window manager nothing
        // else would): asked for later, the request could come after a move the user made meanwhile.
        const QWidget* platformActive = QApplication::activeWindow();
        Form* back = afterBox() ? below_.data() : active_.data();
        if (back && back->isVisible() && (!platformActive || !platformActive->isVisible()))
            back->activateWindow();
        return answer;
    }
    // Not modal for the platform, which would ask for a modal window as it maps: the box stands over the
    // program's windows by the record's own blocking (eventFilter) until it is answered.
    to(Phase::Away);
    standing_ = box;
    box->setWindowModality(Qt::NonModal); // a message box makes itself modal
    mapsWithoutKeyboard(box, true);
    box->setResult(0);
    QEventLoop answered;
    connect(box, &QDialog::finished, &answered, &QEventLoop::quit);
    box->show();
    answered.exec(QEventLoop::DialogExec);
    standing_ = nullptr;
    return box->result();
}

void Activation::backToBox() {
    QDialog* box = standing_;
    if (phase_ == Phase::Away) {
        mapsWithoutKeyboard(box, false);
        if (active_ && active_->isVisible()) {
            below_ = active_;
            pressUnderBoxTime_ = 0;
            to(Phase::BoxUp);
        } else {
            to(Phase::Settled);
        }
    }
    if (QApplication::activeWindow() != box && keyboardHolder() != box) xdisplay::askFor(box);
    keepKeysForBox(AskAgainTimes);
}

void Activation::keepKeysForBox(int times) {
    const QPointer<QDialog> box = standing_;
    if (!box || !box->isVisible() || phase_ == Phase::Away) return;
    if (QWidget* keyboard = keyboardHolder(); keyboard == box) {
        // The platform takes a request for a window of the program's, its own for a click included, for that
        // window's activation, whatever the window manager then does with it: it may name a window under the
        // box active while the X server gives the box the keys, and sends them to that window. Its own
        // request for the box, which has the keyboard already, has it follow.
        if (QApplication::activeWindow() != box) box->activateWindow();
    } else if (keyboard) {
        // A window manager that carried out a request for a window under the box after the program's for the
        // box left the keyboard there.
        xdisplay::askFor(box);
    }
    if (times > 0)
        QTimer::singleShot(GrantWithinMs, this, [this, box, times] {
            if (box && box == standing_) keepKeysForBox(times - 1);
        });
}

void Activation::boxShown() {
    if (phase_ == Phase::BoxUp) return; // a box over a box
    // Over the window the record has, or, in the moment after a box, over the window that box was over.
    Form* below = afterBox() ? below_.data() : active_.data();
    if (!below) return;
    below_ = below;
    pressUnderBoxTime_ = 0;
    to(Phase::BoxUp);
}

void Activation::boxWent() {
    boxWent_.start();
    // The press that answered the box, or the last one before it went; a press after it is the user's move,
    // wherever the program handled it.
    sinceTime_ = inputTime_;
    wentOnUnderBox_ = below_ && pressUnderBoxTime_ && xdisplay::after(pressUnderBoxTime_, sinceTime_);
    if (!below_ || wentOnUnderBox_) {
        to(Phase::Settled);
        return;
    }
    to(Phase::BoxGone);
}

void Activation::userInputInto(Form* w, bool click) {
    if (w == active_) {
        // The user goes on where they were: no later activation is the window manager's to send back.
        if (phase_ != Phase::BoxUp) to(Phase::Settled);
        if (click && keyboardWindow() != w) xdisplay::askFor(w);
        return;
    }
    // The user's move: the window enters the record before the click or key is handled, and has the keyboard
    // asked for where the window manager's choice or a send-back left it elsewhere.
    to(Phase::Settled);
    enter(w, false);
    if (active_ == w && keyboardWindow() != w) xdisplay::askFor(w);
}

void Activation::userPressedSomewhere(xdisplay::Time time) {
    // While a box is up, presses are judged when it goes: the one that answers it may come after them.
    if (phase_ == Phase::BoxUp) {
        if (!pressUnderBoxTime_ || xdisplay::after(time, pressUnderBoxTime_)) pressUnderBoxTime_ = time;
        return;
    }
    // The press that answered the box or caused the window shown, or one before.
    if (sinceTime_ && !xdisplay::after(time, sinceTime_)) return;
    switch (phase_) {
    case Phase::Asking:
        if (shown_ && shown_->isVisible() && !presses_.keyboardIn(shown_)) {
            // The user went on elsewhere before the window shown held the keyboard: it is asked for no
            // more, and a window manager that hands it the keyboard on its own now is watched for.
            to(Phase::Left);
            leftAt_.start();
            usersPressTime_ = time;
            noteUsersWindow(true);
            // A window manager fallen behind, which has still to put it on the screen, is to leave the keyboard
            // there as it does.
            xdisplay::mapWithoutKeyboard(shown_, true);
            return;
        }
        to(Phase::Settled);
        return;
    case Phase::Left:
        usersPressTime_ = time;
        noteUsersWindow(true);
        return;
    case Phase::AwaitingCause: {
        // The activation waiting for its cause has it: a press the window manager acted on.
        const QPointer<Form> candidate = candidate_;
        to(Phase::Settled);
        enter(candidate, false);
        return;
    }
    case Phase::Settled:
    case Phase::Away:
    case Phase::BoxUp:
        return; // heard after the record stopped listening
    default:
        // The user went on: what the record waited for is over.
        to(Phase::Settled);
        return;
    }
}

void Activation::noteUsersWindow(bool press) {
    // A click goes to the window under the pointer, which the window manager gives the keyboard after the
    // click; a key to the window that has the keyboard.
    const uint32_t w = press && presses_.button() ? xdisplay::anotherProgramsWindowUnderPointer()
                                                  : xdisplay::anotherProgramsKeyboardWindow();
    if (w) usersWindow_ = w;
}

void Activation::keepPlatformWith(Form* w, const QDialog* gone) {
    // The widgets are told again which window is active, so that its box shows the caret and has the focus.
    if (active_ == w && w->isVisible() && QApplication::activeWindow() != w && !boxUp(gone) &&
        keyboardWindow() == w)
        QApplication::setActiveWindow(w);
}

namespace {

// The user's input that a box of the program keeps from the windows under it, and the presses among it.
bool heldFromWindowsUnderABox(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

bool isKey(QEvent::Type type) {
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride ||
           type == QEvent::Shortcut;
}

} // namespace

bool Activation::eventFilter(QObject* watched, QEvent* e) {
    if (standing_ && standing_->isVisible()) {
        if (e->spontaneous() && heldFromWindowsUnderABox(e->type()) && formOf(watched)) {
            // Meant for a window under the waiting box, which takes none of it: a click brings the user back
            // to the box. A key does not: it reaches the window only where a window manager gave it the
            // keyboard on its own, while the user types for another program.
            if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
                backToBox();
            return true;
        }
        // The window manager gave the box the keyboard after it came up (it gives none as it maps the box):
        // the user's move to it, through its title bar, a task bar or a keyboard switch.
        if (e->type() == QEvent::WindowActivate && watched == standing_ && phase_ == Phase::Away) backToBox();
        const auto* widget = qobject_cast<const QWidget*>(watched);
        if (phase_ == Phase::Away && widget && widget->window() == standing_) {
            // Keys that reach the box before the user is back (a window manager that hands it the keyboard
            // all the same) are the user's for another program, and answer nothing. A click into the box is
            // the user's, who is back.
            if (isKey(e->type())) return true;
            if (e->type() == QEvent::MouseButtonPress && e->spontaneous()) backToBox();
        }
    }
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress: {
        if (!e->spontaneous()) break;
        if (xdisplay::available()) {
            inputTime_ = xdisplay::Time(static_cast<QInputEvent*>(e)->timestamp());
            xdisplay::inputMet(inputTime_);
        }
        if (boxUp()) break; // keys and clicks that answer a box
        if (Form* w = formOf(watched)) userInputInto(w, e->type() != QEvent::KeyPress);
        break;
    }
    case QEvent::Show: // a box comes: the window below stays the active one
        if (auto* w = qobject_cast<QWidget*>(watched);
            w && w->isWindow() && isProgramDialog(w) && !(w == standing_ && phase_ == Phase::Away))
            boxShown();
        break;
    case QEvent::Hide: // the box goes: the moment starts, whichever window is activated next
        if (auto* w = qobject_cast<QWidget*>(watched);
            phase_ == Phase::BoxUp && w && w->isWindow() && isProgramDialog(w) && !boxUp(w))
            boxWent();
        break;
    default:
        break;
    }
    return false;
}

} // namespace vb
