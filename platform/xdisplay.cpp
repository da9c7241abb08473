#include "platform/xdisplay.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/uio.h>
#include <utility>

namespace vb::xdisplay {

xcb_connection_t* connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

uint32_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return a;
}

namespace {

xcb_window_t inputFocus(xcb_connection_t* c) {
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t focus = reply ? reply->focus : xcb_window_t(XCB_NONE);
    free(reply);
    return focus;
}

// The window manager manages the window: it carries WM_STATE (ICCCM).
bool managed(xcb_connection_t* c, xcb_window_t w) {
    static const xcb_atom_t wmState = atom(c, "WM_STATE");
    xcb_get_property_reply_t* state = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr);
    const bool is = state && state->type != XCB_NONE;
    free(state);
    return is;
}

xcb_window_t rootOf(xcb_connection_t* c) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return screen ? screen->root : xcb_window_t(XCB_NONE);
}

// The server's clock, read on a connection of its own so that no event of the platform's connection is taken
// from it: a change of nothing to a property of a window no other client knows, whose notice carries the
// server's time.
class Clock {
  public:
    Clock() {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) return;
        window_ = xcb_generate_id(c_);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, 0, window_, rootOf(c_), -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        ready_ = true;
    }
    ~Clock() { xcb_disconnect(c_); }
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    Time now() {
        if (!ready_) return 0;
        xcb_change_property(c_, XCB_PROP_MODE_APPEND, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
        xcb_flush(c_);
        while (xcb_generic_event_t* e = xcb_wait_for_event(c_)) {
            const bool notice = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
            const Time time = notice ? reinterpret_cast<xcb_property_notify_event_t*>(e)->time : 0;
            free(e);
            if (notice) return time;
        }
        ready_ = false; // the connection broke
        return 0;
    }

  private:
    xcb_connection_t* c_ = nullptr;
    xcb_window_t window_ = 0;
    bool ready_ = false;
};

// The time of the user's input the program last met.
Time lastInput = 0;

// The server's time now, after every request the program has made so far is carried out.
Time serverTime() {
    xcb_connection_t* c = connection();
    if (!c) return 0;
    // A round trip on the program's connection first: what the program asked for before is done by then.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    static Clock clock; // lives as long as the application's windows do
    return clock.now();
}

} // namespace

bool available() {
    return connection() != nullptr;
}

QWidget* keyboardWindow() {
    xcb_connection_t* c = connection();
    if (!c) return nullptr;
    const xcb_window_t focus = inputFocus(c);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->internalWinId() == focus) return top;
    return nullptr;
}

uint32_t anotherProgramsKeyboardWindow() {
    xcb_connection_t* c = connection();
    if (!c) return XCB_NONE;
    xcb_window_t w = inputFocus(c);
    const xcb_window_t root = rootOf(c);
    // No window (None, PointerRoot), the root, or one of the program's own.
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (w == XCB_NONE || w == XCB_INPUT_FOCUS_POINTER_ROOT || w == root ||
        (w & ~setup->resource_id_mask) == setup->resource_id_base)
        return XCB_NONE;
    // A program's window is one the window manager manages, or lies within one.
    while (w != XCB_NONE && w != root) {
        if (managed(c, w)) return w;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        w = tree ? tree->parent : xcb_window_t(XCB_NONE);
        free(tree);
    }
    return XCB_NONE;
}

uint32_t anotherProgramsWindowUnderPointer() {
    xcb_connection_t* c = connection();
    if (!c) return XCB_NONE;
    const xcb_setup_t* setup = xcb_get_setup(c);
    // Down from the root through the windows under the pointer to the one its window manager manages.
    for (xcb_window_t w = rootOf(c); w != XCB_NONE;) {
        xcb_query_pointer_reply_t* pointer = xcb_query_pointer_reply(c, xcb_query_pointer(c, w), nullptr);
        w = pointer && pointer->same_screen ? pointer->child : xcb_window_t(XCB_NONE);
        free(pointer);
        if (w == XCB_NONE || (w & ~setup->resource_id_mask) == setup->resource_id_base) return XCB_NONE;
        if (managed(c, w)) return w;
    }
    return XCB_NONE;
}

bool anotherProgramHasKeyboard() {
    return anotherProgramsKeyboardWindow() != XCB_NONE;
}

void tellWindowManager(xcb_connection_t* c, uint32_t window, uint32_t type, std::array<uint32_t, 5> data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::copy(data.begin(), data.end(), event.data.data32);
    xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
}

namespace {

// The display's _NET_ACTIVE_WINDOW atom; none off an X display or where the display cannot tell.
xcb_atom_t activeWindowAtom(xcb_connection_t* c) {
    static const xcb_atom_t activeWindow = c ? atom(c, "_NET_ACTIVE_WINDOW") : xcb_atom_t(XCB_ATOM_NONE);
    return activeWindow;
}

// Asks the window manager to activate `window` as an application's request of that time, naming the program's
// window the platform has active as the one asking.
void requestActivation(xcb_connection_t* c, xcb_window_t window, Time time) {
    const QWidget* focus = QApplication::activeWindow();
    tellWindowManager(c, window, activeWindowAtom(c),
                      {1, // source: an application
                       time,
                       focus ? static_cast<xcb_window_t>(focus->internalWinId()) : xcb_window_t(XCB_NONE)});
    xcb_flush(c);
}

} // namespace

void askFor(QWidget* window) {
    xcb_connection_t* c = connection();
    Time now = c && window->windowHandle() && activeWindowAtom(c) != XCB_ATOM_NONE ? serverTime() : 0;
    if (now && lastInput && after(lastInput, now)) now = lastInput;
    if (!now) { // off an X display, or without the server's clock: the platform's own request
        window->activateWindow();
        return;
    }
    requestActivation(c, static_cast<xcb_window_t>(window->winId()), now);
}

void askForAnotherProgramsWindow(uint32_t window, Time time) {
    xcb_connection_t* c = connection();
    if (!c || !window || activeWindowAtom(c) == XCB_ATOM_NONE) return;
    requestActivation(c, window, time);
}

void inputMet(Time time) {
    if (!lastInput || after(time, lastInput)) lastInput = time;
}

namespace {

// ICCCM's input hint of a window: whether it takes keyboard input that the window manager gives it.
void setInputHint(xcb_connection_t* c, xcb_window_t w, bool input) {
    enum { Flags, Input, Fields = 9 };
    constexpr uint32_t InputHint = 1;
    uint32_t hints[Fields] = {};
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, Fields), nullptr);
    if (reply && reply->format == 32)
        memcpy(hints, xcb_get_property_value(reply),
               std::min<size_t>(sizeof hints, size_t(xcb_get_property_value_length(reply))));
    free(reply);
    hints[Flags] |= InputHint;
    hints[Input] = input ? 1 : 0;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, Fields, hints);
    xcb_flush(c);
}

// The window manager has put the window on the screen: with a window manager, the X server maps a top-level
// window only once the window manager does.
bool onScreen(xcb_connection_t* c, xcb_window_t w) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    free(attributes);
    return viewable;
}

// The window's user time (EWMH) of 0, where the platform keeps it: on the window the window names for it (made
// at the first showing), else on the window itself.
void clearUserTime(xcb_connection_t* c, xcb_window_t w) {
    static const xcb_atom_t timeWindow = atom(c, "_NET_WM_USER_TIME_WINDOW");
    static const xcb_atom_t userTime = atom(c, "_NET_WM_USER_TIME");
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, timeWindow, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t holder = w;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= int(sizeof holder))
        memcpy(&holder, xcb_get_property_value(reply), sizeof holder);
    free(reply);
    const uint32_t none = 0;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, holder, userTime, XCB_ATOM_CARDINAL, 32, 1, &none);
}

// Gives the window its keyboard input back once the window manager has mapped it (the platform tells the
// window it is exposed then), and goes.
class InputOnceMapped : public QObject {
  public:
    explicit InputOnceMapped(QWindow* window) : QObject(window) { window->installEventFilter(this); }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* window = static_cast<QWindow*>(o);
        if (e->type() == QEvent::Expose && window->isExposed()) {
            if (xcb_connection_t* c = connection()) setInputHint(c, xcb_window_t(window->winId()), true);
            deleteLater();
        }
        return false;
    }
};

} // namespace

void mapWithoutKeyboard(QWidget* window, bool without) {
    xcb_connection_t* c = connection();
    if (!c || (!without && !window->internalWinId())) return;
    // A window manager that hands every window it maps the keyboard, whatever its startup identity says
    // (fluxbox), gives none to a window that takes no keyboard input: the window says so until it is mapped,
    // and takes input again then, for the user to go to it as to any window.
    if (without) window->winId(); // made now, for the window manager to read as it maps it
    if (without && window->isVisible()) {
        // Shown already: a window manager fallen behind may still have to read the map request, and reads all
        // this as it does; one that put the window on the screen has read it.
        if (onScreen(c, xcb_window_t(window->winId()))) return;
        clearUserTime(c, xcb_window_t(window->winId())); // the platform set it as it showed the window
    }
    QWindow* handle = window->windowHandle();
    if (without && handle && !handle->findChild<InputOnceMapped*>()) {
        setInputHint(c, xcb_window_t(window->winId()), false);
        new InputOnceMapped(handle);
    } else if (InputOnceMapped* waiting =
                   !without && handle ? handle->findChild<InputOnceMapped*>() : nullptr) {
        delete waiting;
        setInputHint(c, xcb_window_t(window->winId()), true);
    }
    // Only the identity the program put there is taken away: one the platform set from the program's own
    // launch stays. The mark names the window system window it was put on, which is made anew when the
    // platform makes the window again.
    static const char* const mark = "_vendrel_startupIdAt";
    const auto w = static_cast<xcb_window_t>(window->winId());
    if (without == (window->property(mark).toUInt() == w)) return;
    static const xcb_atom_t startupId = atom(c, "_NET_STARTUP_ID");
    if (without) {
        static const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
        const QByteArray id = "vendrel-" + QByteArray::number(QCoreApplication::applicationPid()) + '-' +
                              QByteArray::number(w) + "_TIME0";
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, startupId, utf8, 8, uint32_t(id.size()),
                            id.constData());
        window->setProperty(mark, uint(w));
    } else {
        xcb_delete_property(c, w, startupId);
        window->setProperty(mark, QVariant());
    }
}

namespace {

constexpr uint16_t RawKeyPress = 13, RawButtonPress = 15;
constexpr uint16_t AllMasterDevices = 1;
constexpr uint8_t SelectEvents = 46;
xcb_extension_t inputExtension{"XInputExtension", 0};

} // namespace

namespace {

constexpr uint8_t QueryVersion = 47;

// The root windows' raw key and button presses of the master devices (XISelectEvents), or none.
void selectPresses(xcb_connection_t* c, bool on) {
    for (xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c)); screens.rem;
         xcb_screen_next(&screens)) {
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
        request.mask = on ? (1u << RawKeyPress) | (1u << RawButtonPress) : 0;
        iovec parts[3];
        parts[2].iov_base = &request;
        parts[2].iov_len = sizeof request;
        xcb_protocol_request_t kind{1, &inputExtension, SelectEvents, 1};
        xcb_send_request(c, 0, parts + 2, &kind);
    }
    xcb_flush(c);
}

// The press's time, where the event is a raw key or button press of the input extension of that opcode.
bool pressTime(const xcb_generic_event_t* event, int opcode, Time* time) {
    const auto* e = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    if ((e->response_type & 0x7f) != XCB_GE_GENERIC || e->extension != opcode ||
        (e->event_type != RawKeyPress && e->event_type != RawButtonPress))
        return false;
    // It follows the event's type and device in its fixed part.
    memcpy(time, reinterpret_cast<const char*>(event) + 12, sizeof *time);
    return true;
}

struct FromStart {
    xcb_connection_t* c = nullptr;
    int opcode = -1;
    Time last = 0;
    // Reads the presses as they come while the program's event loop runs: a start-up box may wait long for
    // its answer while the user types on elsewhere, and the X server would keep every press for the program.
    QSocketNotifier* reader = nullptr;
};
FromStart fromStart;

// Takes the presses the connection holds, or, with `read`, has still to read.
void takePressesFromStart(bool read) {
    while (xcb_generic_event_t* e =
               read ? xcb_poll_for_event(fromStart.c) : xcb_poll_for_queued_event(fromStart.c)) {
        Time time = 0;
        if (pressTime(e, fromStart.opcode, &time) && (!fromStart.last || after(time, fromStart.last)))
            fromStart.last = time;
        free(e);
    }
}

} // namespace

void hearPressesFromStart() {
    // The platform the program is to run on: X unless told otherwise.
    const char* display = std::getenv("DISPLAY");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!display || !*display || (platform && *platform && strncmp(platform, "xcb", 3) != 0)) return;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_query_extension_reply_t* input =
        xcb_connection_has_error(c) ? nullptr : xcb_get_extension_data(c, &inputExtension);
    if (!input || !input->present) {
        xcb_disconnect(c);
        return;
    }
    // The X server takes the input extension's second version's requests from a client that said it knows
    // that version (XIQueryVersion).
    struct {
        uint8_t major, minor;
        uint16_t length;
        uint16_t majorVersion, minorVersion;
    } version{0, QueryVersion, 2, 2, 0};
    iovec parts[3];
    parts[2].iov_base = &version;
    parts[2].iov_len = sizeof version;
    xcb_protocol_request_t kind{1, &inputExtension, QueryVersion, 0};
    xcb_generic_error_t* error = nullptr;
    free(xcb_wait_for_reply(c, xcb_send_request(c, 0, parts + 2, &kind), &error));
    if (error) {
        free(error);
        xcb_disconnect(c);
        return;
    }
    selectPresses(c, true);
    fromStart = {c, input->major_opcode, 0};
}

Time lastPressSinceStart() {
    xcb_connection_t* c = fromStart.c;
    if (!c) return fromStart.last;
    // Round trips, the platform's connection's first: a press after what it asked for is heard there too.
    if (xcb_connection_t* platform = connection())
        free(xcb_get_input_focus_reply(platform, xcb_get_input_focus(platform), nullptr));
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    takePressesFromStart(false);
    if (!fromStart.reader && qApp) {
        fromStart.reader = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read);
        QObject::connect(fromStart.reader, &QSocketNotifier::activated, [] {
            if (fromStart.c) takePressesFromStart(true);
        });
    }
    return fromStart.last;
}

void endHearingPressesFromStart() {
    delete std::exchange(fromStart.reader, nullptr);
    if (xcb_connection_t* c = std::exchange(fromStart.c, nullptr)) xcb_disconnect(c);
}

bool hearingPressesFromStart() {
    return fromStart.c;
}

Presses::Presses(std::function<void(Time)> pressed) : pressed_(std::move(pressed)) {
    xcb_connection_t* c = connection();
    if (!c) return;
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(c, &inputExtension);
    if (!input || !input->present) return;
    opcode_ = input->major_opcode;
    qApp->installNativeEventFilter(this);
}

Presses::~Presses() {
    if (opcode_ >= 0) qApp->removeNativeEventFilter(this);
}

void Presses::listen(bool on) {
    if (opcode_ < 0 || on == listening_) return;
    listening_ = on;
    // Unheard presses could lie between a mapping and the keyboard's coming.
    mappedUnpressed_ = 0;
    select(on);
}

// XISelectEvents on the root windows for the master devices: their raw key and button presses, or nothing.
void Presses::select(bool on) {
    if (xcb_connection_t* c = connection()) selectPresses(c, on);
}

bool Presses::keyboardIn(const QWidget* window) const {
    return window && focused_ && window->internalWinId() == focused_;
}

bool Presses::keyboardCameAsMapped(const QWidget* window) const {
    return window && grantedAsMapped_ && window->internalWinId() == grantedAsMapped_;
}

bool Presses::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t") return false;
    const auto* e = static_cast<const xcb_ge_generic_event_t*>(message);
    switch (e->response_type & 0x7f) {
    case XCB_MAP_NOTIFY:
        // A window of the program's own, mapped by the window manager as it takes the window in.
        if (const auto* m = static_cast<const xcb_map_notify_event_t*>(message);
            listening_ && m->event == m->window)
            mappedUnpressed_ = m->window;
        return false;
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: {
        // The keyboard itself coming to or leaving a window of the program's (not a window within it, nor the
        // pointer's window, nor a grab's beginning or end).
        const auto* f = static_cast<const xcb_focus_in_event_t*>(message);
        if (f->mode == XCB_NOTIFY_MODE_GRAB || f->mode == XCB_NOTIFY_MODE_UNGRAB ||
            (f->detail != XCB_NOTIFY_DETAIL_ANCESTOR && f->detail != XCB_NOTIFY_DETAIL_INFERIOR &&
             f->detail != XCB_NOTIFY_DETAIL_NONLINEAR))
            return false;
        if ((e->response_type & 0x7f) == XCB_FOCUS_OUT) {
            if (f->event == focused_) focused_ = 0;
            return false;
        }
        focused_ = f->event;
        grantedAsMapped_ = f->event == mappedUnpressed_ ? f->event : 0;
        if (f->event == mappedUnpressed_) mappedUnpressed_ = 0;
        return false;
    }
    default:
        break;
    }
    // Only the event's time is read.
    Time time = 0;
    if (!pressTime(static_cast<const xcb_generic_event_t*>(message), opcode_, &time)) return false;
    mappedUnpressed_ = 0;
    button_ = e->event_type == RawButtonPress;
    pressed_(time);
    return true; // selected here alone: the platform has no use for it
}

} // namespace vb::xdisplay
