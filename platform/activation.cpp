#include "platform/activation.h"

#include "platform/forms.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QInputEvent>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/uio.h>

namespace vb {

namespace {

// A message, input, file or printer box of the program: a window that is no Form and blocks the windows under
// it while it is up.
bool isProgramDialog(const QWidget* w) {
    return w && !dynamic_cast<const Form*>(w) && (qobject_cast<const QDialog*>(w) || w->isModal());
}

bool programDialogUp(const QWidget* except = nullptr) {
    const QWidget* active = QApplication::activeWindow();
    const QWidget* modal = QApplication::activeModalWidget();
    return (active != except && isProgramDialog(active)) || (modal != except && isProgramDialog(modal));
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

bool onX() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The window of the program that has the keyboard. On an X display that is the X server's input focus, which
// a window manager that refuses to give an activation back keeps where it put it while the platform may
// already report the activation asked for; elsewhere the platform's active window.
Form* keyboardWindow() {
    if (onX()) {
        if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
            x11 && x11->connection()) {
            xcb_connection_t* c = x11->connection();
            xcb_get_input_focus_reply_t* reply =
                xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
            if (reply) {
                const xcb_window_t focus = reply->focus;
                free(reply);
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->isVisible() && top->internalWinId() == focus) return dynamic_cast<Form*>(top);
                return nullptr;
            }
        }
    }
    return dynamic_cast<Form*>(QApplication::activeWindow());
}

// Asks the window system to give the window the keyboard. On an X display the request names the user as its
// source: the program asks again only for a window the user has in front of them (one it showed, or the one
// the user was in when a box came), and a window manager weighs an application's request against the time of
// the user's last input, which it may take for a later move of the user's and refuse.
void askFor(Form* w) {
    if (!w) return;
    auto* x11 = onX() ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || !w->windowHandle()) {
        w->activateWindow();
        return;
    }
    static const xcb_atom_t activeWindow = [c] {
        const char name[] = "_NET_ACTIVE_WINDOW";
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return atom;
    }();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (activeWindow == XCB_ATOM_NONE || !screen) {
        w->activateWindow();
        return;
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(w->winId());
    event.type = activeWindow;
    event.data.data32[0] = 2; // source: the user's own request
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

// How long after a box has gone an activation that no input explains is taken for the window manager's own
// choice. It is long, for a loaded machine's window manager is slow to choose; the user's input ends it at
// once, and the user's move needs input.
constexpr int WindowManagersMomentMs = 1500;

} // namespace

// Every button and key press on the X display, wherever it is aimed (a title bar, another program, a window
// of ours): the X input extension reports such presses as raw events to a client that selects them on the
// root window, before any window manager reacts to them.
class Activation::DisplayPresses : public QAbstractNativeEventFilter {
  public:
    explicit DisplayPresses(std::function<void(unsigned long)> pressed) : pressed_(std::move(pressed)) {
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->connection()) return;
        connection_ = x11->connection();
        const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection_, &inputExtension);
        if (!input || !input->present) return;
        opcode_ = input->major_opcode;
        selectOnRoot();
        qApp->installNativeEventFilter(this);
    }
    ~DisplayPresses() override {
        if (opcode_ >= 0) qApp->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_ge_generic_event_t*>(message);
        if ((e->response_type & 0x7f) != XCB_GE_GENERIC || e->extension != opcode_) return false;
        if (e->event_type != RawKeyPress && e->event_type != RawButtonPress) return false;
        // The event's X time follows its type and device in the event's fixed part.
        uint32_t time = 0;
        memcpy(&time, reinterpret_cast<const char*>(message) + 12, sizeof time);
        pressed_(time);
        return true; // selected here alone: the platform has no use for it
    }

  private:
    static constexpr uint16_t RawKeyPress = 13, RawButtonPress = 15;
    static constexpr uint16_t AllMasterDevices = 1;
    static inline xcb_extension_t inputExtension{"XInputExtension", 0};

    // XISelectEvents on the root window for the master devices: their raw key and button presses.
    void selectOnRoot() {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
        for (; screens.rem; xcb_screen_next(&screens)) {
            struct {
                uint8_t major, minor;
                uint16_t length;
                uint32_t window;
                uint16_t masks, pad;
                uint16_t device, maskLength;
                uint32_t mask;
            } request{};
            request.window = screens.data->root;
            request.masks = 1;
            request.device = AllMasterDevices;
            request.maskLength = 1;
            request.mask = (1u << RawKeyPress) | (1u << RawButtonPress);
            iovec parts[3];
            parts[2].iov_base = &request;
            parts[2].iov_len = sizeof request;
            xcb_protocol_request_t kind{1, &inputExtension, SelectEvents, 1};
            xcb_send_request(connection_, XCB_REQUEST_CHECKED * 0, parts + 2, &kind);
        }
        xcb_flush(connection_);
    }
    static constexpr uint8_t SelectEvents = 46;

    std::function<void(unsigned long)> pressed_;
    xcb_connection_t* connection_ = nullptr;
    int opcode_ = -1;
};

Activation& Activation::rules() {
    static Activation* rules = new Activation; // lives as long as the application's events do
    return *rules;
}

Activation::Activation() {
    causeWait_.setSingleShot(true);
    causeWait_.setInterval(CauseFollowsWithinMs);
    connect(&causeWait_, &QTimer::timeout, this, [this] {
        // A click on its way is handled before the activation is taken for the window manager's.
        const QPointer<Form> waiting = candidate_;
        QCoreApplication::processEvents();
        if (candidate_ && candidate_ == waiting) sendBack();
    });
    grantCheck_.setSingleShot(true);
    grantCheck_.setInterval(GrantWithinMs);
    connect(&grantCheck_, &QTimer::timeout, this, [this] { checkGranted(); });
    backAfterBox_.setSingleShot(true);
    backAfterBox_.setInterval(GrantWithinMs);
    connect(&backAfterBox_, &QTimer::timeout, this, [this] { checkBackAfterBox(); });
    askAgain_.setSingleShot(true);
    askAgain_.setInterval(GrantWithinMs);
    connect(&askAgain_, &QTimer::timeout, this, [this] { askAgain(); });
    qApp->installEventFilter(this);
    if (onX())
        displayPresses_ =
            std::make_unique<DisplayPresses>([this](unsigned long t) { userPressedSomewhere(t); });
}

Activation::~Activation() = default;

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

void Activation::endBox() {
    below_ = nullptr;
    boxUp_ = false;
    pressSinceBox_ = false;
    candidate_ = nullptr;
    causeWait_.stop();
    sentBack_ = false;
    sentBackOnce_ = false;
    grantCheck_.stop();
    backAfterBox_.stop();
}

bool Activation::userInputSinceBox() const {
    return pressSinceBox_;
}

void Activation::requested(Form* w) {
    // A window shown behind a box of the program stays behind it: the box keeps the activation.
    if (boxUp_ && programDialogUp()) return;
    // The program's own move: what a box left open is settled, the window enters the record now, and no
    // activation of another window that the user did not cause stands against it while its own is on its way.
    endBox();
    pressSinceRequest_ = false;
    askedAgain_ = 0;
    showing_ = w;
    enter(w, false);
    showing_ = nullptr;
    if (active_ != w) {
        requested_ = nullptr;
        askAgain_.stop();
        return;
    }
    // Asked for even when it seems to have the keyboard: a window shown again may still hold the input focus
    // it had before it was hidden, which the window manager is about to move.
    requested_ = w;
    askAgain_.start();
}

void Activation::askAgain() {
    const QPointer<Form> w = requested_;
    // Hidden again, another window entered the record, the user went on elsewhere, or a box of the window's
    // own came over it: nothing more to ask.
    if (!w || !w->isVisible() || active_ != w || pressSinceRequest_ || programDialogUp() ||
        keyboardWindow() == w || ++askedAgain_ > AskAgainTimes) {
        requested_ = nullptr;
        return;
    }
    askFor(w);
    askAgain_.start();
}

void Activation::activated(Form* w) {
    if (boxUp_ && programDialogUp()) return; // under a box, which keeps the keyboard
    // The platform may report an activation that the window system did not carry out (a tool window told it
    // is active along with its owner, the window a box belonged to after the box): only the window that has
    // the keyboard is activated.
    if (keyboardWindow() != w) return;
    if (w == requested_) {
        // Asked for until it holds: a window manager may take back an activation that it granted.
        enter(w, true);
        return;
    }
    if (afterBox()) {
        if (w == below_) {
            // Back from the box, or sent back: its Activate ran before the box and still stands.
            candidate_ = nullptr;
            causeWait_.stop();
            sentBack_ = false;
            grantCheck_.stop();
            enter(w, true);
            return;
        }
        if (!userInputSinceBox() && boxWent_.isValid() && boxWent_.elapsed() < WindowManagersMomentMs &&
            !sentBackOnce_) {
            // No input of the user explains it yet: the window manager's choice, unless its click follows.
            candidate_ = w;
            causeWait_.start();
            return;
        }
        // The user's move, a moment too late for the window manager's choice, or the window manager taking
        // the activation again after it was sent back, which it refuses so: the record follows the keyboard.
        endBox();
    }
    if (requested_ && requested_->isVisible() && !pressSinceRequest_) {
        // An activation that no input of the user caused while the window the program showed has not held the
        // keyboard yet: one of the time before, reported or carried out late. The window shown is what the
        // user has in front of them.
        askFor(requested_);
        return;
    }
    enter(w, true);
}

void Activation::deactivated(Form* w) {
    if (programDialogUp()) {
        // The program's own box took the keyboard: the window below stays the active one.
        if (w == requested_) {
            requested_ = nullptr;
            askAgain_.stop();
        }
        if (w == active_ && !boxUp_) {
            endBox();
            below_ = w;
            boxUp_ = true;
            boxWent_.invalidate();
        } else if (w == candidate_) {
            candidate_ = nullptr;
            causeWait_.stop();
            boxUp_ = true;
            boxWent_.invalidate();
        }
        return;
    }
    if (w != active_) return;
    if (onX() && keyboardWindow() == w) {
        // The X server still gives the window the keyboard: the platform missed the focus coming back after a
        // window manager's focus change (xfwm4 does so around a click and after a box). The user types into
        // this window, so it stays the active one.
        QTimer::singleShot(0, w, [this, w] { keepPlatformWith(w); });
        return;
    }
    if (w == below_) return; // held while the window manager's choice after the box is decided
    // The keyboard went to another of the program's windows, whose activation decides; or out of the program.
    if (dynamic_cast<Form*>(QApplication::activeWindow())) return;
    if (requested_) return; // the window shown is on its way, or asked for again
    leave();
}

void Activation::hidden(Form* w) {
    if (requested_ == w) {
        requested_ = nullptr; // a request that can no longer come true
        askAgain_.stop();
    }
    if (w == candidate_) {
        candidate_ = nullptr;
        causeWait_.stop();
    }
    if (w == below_) {
        // With the window below gone, the activation where it is now stands.
        endBox();
        if (w == active_) leave();
        if (Form* k = keyboardWindow(); k && k != w) enter(k, false);
        return;
    }
    if (w == active_) leave();
}

void Activation::sendBack() {
    const QPointer<Form> candidate = candidate_;
    candidate_ = nullptr;
    causeWait_.stop();
    if (!below_ || !below_->isVisible()) {
        endBox();
        if (candidate && keyboardWindow() == candidate) enter(candidate, false);
        return;
    }
    askBelowBack();
}

void Activation::askBelowBack() {
    sentBack_ = true;
    sentBackOnce_ = true;
    sendBackTries_ = 0;
    askFor(below_);
    grantCheck_.start();
}

void Activation::checkGranted() {
    if (!sentBack_ || !below_) return;
    Form* keyboard = keyboardWindow();
    if (keyboard == below_) {
        sentBack_ = false;
        return;
    }
    if (++sendBackTries_ <= 1) {
        // Asked once more: a busy window manager may carry out the first asking late.
        askFor(below_);
        grantCheck_.start();
        return;
    }
    // Refused: the window with the keyboard is the one the user types into, and so the active one.
    endBox();
    if (keyboard) enter(keyboard, false);
}

void Activation::keepPlatformWith(Form* w) {
    // The widgets are told again which window is active, so that its box shows the caret and has the focus.
    if (active_ == w && w->isVisible() && QApplication::activeWindow() != w && !programDialogUp() &&
        keyboardWindow() == w)
        QApplication::setActiveWindow(w);
}

void Activation::checkBackAfterBox() {
    // A click on its way is handled first: it is the user's move.
    QCoreApplication::processEvents();
    // Where the keyboard is on another window of the program, its activation is on its way and decides.
    if (!afterBox() || boxUp_ || candidate_ || sentBack_ || pressSinceBox_ || !below_->isVisible() ||
        programDialogUp())
        return;
    if (Form* keyboard = keyboardWindow()) {
        if (keyboard == below_) keepPlatformWith(keyboard);
        return;
    }
    askBelowBack();
}

void Activation::userInputInto(Form* w, bool click) {
    pressSinceRequest_ = true;
    if (!boxUp_) pressSinceBox_ = true;
    if (w == active_) {
        // The user goes on where they were: no later activation is the window manager's to send back.
        if (afterBox() && !boxUp_) endBox();
        if (click && keyboardWindow() != w) askFor(w);
        return;
    }
    // The user's move: the window enters the record before the click or key is handled, and has the keyboard
    // asked for where the window manager's choice or a send-back left it elsewhere.
    endBox();
    requested_ = nullptr;
    askAgain_.stop();
    enter(w, false);
    if (active_ == w && keyboardWindow() != w) askFor(w);
}

void Activation::userPressedSomewhere(unsigned long xTime) {
    if (boxUp_ || (boxWentAfterXTime_ && xTime <= boxWentAfterXTime_))
        return; // the press that answered a box
    pressSinceRequest_ = true;
    if (!afterBox()) return;
    pressSinceBox_ = true;
    if (candidate_) {
        // The activation waiting for its cause has it: a press the window manager acted on.
        const QPointer<Form> candidate = candidate_;
        endBox();
        enter(candidate, false);
    }
}

bool Activation::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress: {
        if (!e->spontaneous()) break;
        if (onX()) lastSeenPressXTime_ = static_cast<QInputEvent*>(e)->timestamp();
        if (programDialogUp()) break; // keys and clicks that answer a box
        if (Form* w = formOf(watched)) userInputInto(w, e->type() != QEvent::KeyPress);
        break;
    }
    case QEvent::Hide: // the box goes: the moment starts, whichever window is activated next
        if (boxUp_ && isProgramDialog(qobject_cast<QWidget*>(watched)) &&
            !programDialogUp(qobject_cast<QWidget*>(watched))) {
            boxUp_ = false;
            boxWent_.start();
            boxWentAfterXTime_ = lastSeenPressXTime_;
            pressSinceBox_ = false;
            backAfterBox_.start();
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace vb
