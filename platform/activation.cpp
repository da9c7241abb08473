#include "platform/activation.h"

#include "platform/forms.h"

#include <QApplication>
#include <QDialog>

namespace vb {

namespace {

// A message, input, file or printer box of the program: a window that is no Form and blocks the windows under
// it while it is up.
bool isProgramDialog(const QWidget* w) {
    return w && !dynamic_cast<const Form*>(w) && (qobject_cast<const QDialog*>(w) || w->isModal());
}

bool programDialogUp() {
    return isProgramDialog(QApplication::activeWindow()) ||
           isProgramDialog(QApplication::activeModalWidget());
}

} // namespace

Activation& Activation::rules() {
    static Activation* rules = new Activation; // lives as long as the application's events do
    return *rules;
}

Activation::Activation() {
    causeWait_.setSingleShot(true);
    causeWait_.setInterval(CauseFollowsWithinMs);
    connect(&causeWait_, &QTimer::timeout, this, [this] {
        // A click on its way is delivered before the activation is taken for the window manager's.
        const QPointer<Form> waiting = candidate_;
        QCoreApplication::processEvents();
        if (phase_ == Phase::Awaiting && candidate_ == waiting) sendBack();
    });
    qApp->installEventFilter(this);
}

void Activation::requested(Form* w) {
    requested_ = w;
}

bool Activation::windowManagersMoment() const {
    if (!below_ || !below_->isVisible() || programDialogUp()) return false;
    switch (phase_) {
    case Phase::Held: // the box is up, or went a moment ago
        return !sinceBoxWent_.isValid() || sinceBoxWent_.elapsed() < WindowManagersMomentMs;
    case Phase::Awaiting:
    case Phase::SentBack:
        return true;
    case Phase::Back:
        return sinceBoxWent_.isValid() && sinceBoxWent_.elapsed() < WindowManagersMomentMs;
    case Phase::Settled:
        break;
    }
    return false;
}

void Activation::activated(Form* w) {
    const bool asked = requested_ == w;
    if (asked) requested_ = nullptr;
    if (phase_ != Phase::Settled && !programDialogUp() && !sinceBoxWent_.isValid()) sinceBoxWent_.start();

    if (w == below_ && phase_ != Phase::Settled && phase_ != Phase::Back) {
        // Back from its box, or sent back: its Activate ran before the box and still stands.
        causeWait_.stop();
        candidate_ = nullptr;
        phase_ = userActedSinceSentBack_ && phase_ == Phase::SentBack ? Phase::Settled : Phase::Back;
        userActedSinceSentBack_ = false;
        if (phase_ == Phase::Settled) below_ = nullptr;
        return;
    }
    if (w != below_ && !asked && windowManagersMoment()) {
        await(w);
        return;
    }
    releaseBelow();
    settle();
    if (!w->activeForProgram_) w->runActivate();
}

void Activation::deactivated(Form* w) {
    if (programDialogUp()) {
        // The program's own box took the activation: the window is left for no other window.
        if (!w->activeForProgram_) {
            // A box over an activation of unknown cause: the window below stays held.
            if (w == candidate_ && phase_ == Phase::Awaiting) {
                causeWait_.stop();
                candidate_ = nullptr;
                phase_ = Phase::Held;
                sinceBoxWent_.invalidate();
            }
            return;
        }
        if (below_ != w) releaseBelow();
        causeWait_.stop();
        candidate_ = nullptr;
        below_ = w;
        phase_ = Phase::Held;
        sinceBoxWent_.invalidate();
        userActedSinceSentBack_ = false;
        return;
    }
    if (w == below_ && phase_ != Phase::Settled && phase_ != Phase::Back) return; // still held back
    if (w == below_) settle();
    w->runDeactivate();
}

void Activation::hidden(Form* w) {
    if (requested_ == w) requested_ = nullptr; // a request that can no longer come true
    if (w == below_) {
        const QPointer<Form> candidate = phase_ == Phase::Awaiting ? candidate_ : nullptr;
        releaseBelow();
        settle();
        // With the window below gone, the activation where it is now stands.
        if (candidate && candidate->isActiveWindow()) {
            candidate->runActivate();
            candidate->runAfterActivate();
        }
    } else if (w == candidate_ && phase_ == Phase::Awaiting) {
        sendBack();
    }
}

void Activation::await(Form* candidate) {
    candidate_ = candidate;
    phase_ = Phase::Awaiting;
    causeWait_.start();
}

void Activation::sendBack() {
    causeWait_.stop();
    candidate_ = nullptr;
    phase_ = Phase::SentBack;
    userActedSinceSentBack_ = false;
    // A window the program asked for is due: the activation goes there, which ends the window below.
    Form* to = requested_ && requested_->isVisible() ? requested_.data() : below_.data();
    if (to) to->activateWindow();
}

void Activation::userActed() {
    switch (phase_) {
    case Phase::Awaiting: {
        // The user's move: the window below is left, and the window the user went to is active.
        const QPointer<Form> candidate = candidate_;
        releaseBelow();
        settle();
        if (candidate && !candidate->activeForProgram_) {
            candidate->runActivate();
            candidate->runAfterActivate();
        }
        break;
    }
    case Phase::Back:
        settle(); // the user goes on: no later activation is the window manager's
        break;
    case Phase::SentBack:
        userActedSinceSentBack_ = true;
        break;
    case Phase::Held:    // keys and clicks that answer a box
    case Phase::Settled: // nothing to decide
        break;
    }
}

void Activation::releaseBelow() {
    const QPointer<Form> below = below_;
    below_ = nullptr;
    if (below && (phase_ == Phase::Held || phase_ == Phase::Awaiting || phase_ == Phase::SentBack))
        below->runDeactivate();
}

void Activation::settle() {
    causeWait_.stop();
    phase_ = Phase::Settled;
    below_ = nullptr;
    candidate_ = nullptr;
    userActedSinceSentBack_ = false;
}

bool Activation::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
        if (e->spontaneous()) userActed();
        break;
    case QEvent::Hide: // the box goes: the moment starts, whichever window is activated next
        if (phase_ == Phase::Held && isProgramDialog(qobject_cast<QWidget*>(watched))) sinceBoxWent_.start();
        break;
    default:
        break;
    }
    return false;
}

} // namespace vb
