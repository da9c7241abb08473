#include "tests/support/harness.h"
#include "tests/support/userinput.h"

#include "main/form1.h"
#include "platform/activation.h"
#include "platform/clock.h"
#include "platform/xdisplay.h"
#include "settings/form18.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

int ScriptedDialogs::messageBox(const QString& text, int style, const QString& title) {
    int answer = vb::defaultAnswer(style);
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    messages.push_back({title, text, style, answer});
    return answer;
}

std::optional<QString> ScriptedDialogs::inputBox(const QString& prompt, const QString& title,
                                                 const QString& initial) {
    prompts.push_back(prompt);
    if (inputs.empty()) return std::nullopt;
    const bool answered = inputs.front().has_value();
    const QString text = answered ? *inputs.front() : QString();
    inputs.pop_front();
    if (!answered) return std::nullopt;
    return text;
}

std::optional<QString> ScriptedDialogs::passwordBox(const QString& prompt, const QString& title) {
    maskedPrompts.push_back(prompt);
    return inputBox(prompt, title, {});
}

QString ScriptedDialogs::openFileName(const QString&, const QString&, const QString&) {
    if (fileNames.empty()) return {};
    QString f = fileNames.front();
    fileNames.pop_front();
    return f;
}

QString ScriptedDialogs::saveFileName(const QString& c, const QString& f, const QString& filter) {
    return openFileName(c, f, filter);
}

QStringList ScriptedDialogs::texts() const {
    QStringList out;
    for (const ShownMessage& m : messages)
        out << m.text;
    return out;
}

void sendControlKey(QWidget* widget, Qt::Key key) {
    const QString text(QChar(char16_t(key - Qt::Key_A + 1)));
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier, text);
    QApplication::sendEvent(widget, &release);
}

void copyDataFiles(const QString& folder) {
    // The shipped files and the help pages; the update list stands for a program that is current.
    const QString source = QStringLiteral(VENDREL_DATA_DIR);
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString target = QDir(folder).filePath(QDir(source).relativeFilePath(from));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        QFile::copy(from, target);
    }
    const QString list = QDir(folder).filePath(QStringLiteral("web/2016autoupdate/filelist.htm"));
    QDir().mkpath(QFileInfo(list).absolutePath());
    QFile f(list);
    if (f.open(QIODevice::WriteOnly)) f.write("<html><body></body></html>\r\n");
}

void AppTest::SetUp() {
    savedHome_ = qgetenv("HOME");
    savedProgram_ = platform::programFolder();
    home_ = std::make_unique<QTemporaryDir>();
    program_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(home_->isValid() && program_->isValid());
    qputenv("HOME", home_->path().toLocal8Bit());
    platform::setProgramFolder(program_->path());
    copyDataFiles(program_->path());
    vb::setDialogBackend(&dialogs);
    platform::setLauncher(&launcher);
    platform::setEndHandler([] { throw ProgramEnded(); });
    Form1::commandLine.clear();
    // Documents and dated fields read the same day on every run; a test that needs another sets its own.
    platform::setNow(QDateTime(QDate(2016, 11, 16), QTime(14, 0)));
}

void AppTest::TearDown() {
    forms_.reset();
    platform::releaseSingleInstance();
    vb::setDialogBackend(nullptr);
    platform::setLauncher(nullptr);
    qputenv("HOME", savedHome_);
    platform::setProgramFolder(savedProgram_);
    platform::setNow({});
}

Forms& AppTest::start() {
    forms_ = std::make_unique<Forms>();
    forms_->Form1();
    return *forms_;
}

Form1& AppTest::form1() {
    return forms_->Form1();
}

QString AppTest::programFolder() const {
    return program_->path() + u'/';
}

QString AppTest::configFolder() const {
    return home_->path() + QStringLiteral("/2016VDLConfig/");
}

void AppTest::writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray AppTest::readFile(const QString& path) const {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void whenDialogIsUp(std::function<void(QDialog*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || QApplication::activeWindow() != dialog) return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}

void closeDialogWhenUp(QWidget* windowManagersPick) {
    QPointer<QWidget> pick = windowManagersPick;
    whenDialogIsUp([pick](QDialog* dialog) {
        dialog->reject();
        if (pick) pick->activateWindow();
    });
}

void answerDialogWithEnter() {
    whenDialogIsUp([](QDialog* dialog) {
        // Enter again until the box takes it: it drops the keys of its first moments.
        auto* timer = new QTimer;
        timer->setInterval(50);
        QObject::connect(timer, &QTimer::timeout, [timer, box = QPointer<QDialog>(dialog)] {
            if (!box || !box->isVisible()) {
                timer->deleteLater();
                return;
            }
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box.data(), Qt::Key_Return);
        });
        timer->start();
    });
}

bool onXDisplay() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool waitUntilTheRecordSettles() {
    return QTest::qWaitFor([] { return vb::Activation::rules().waitsForNothing(); }, HangMs);
}

bool AppTest::waitUntilTheHelpBrowserRests() {
    return QTest::qWaitFor([&] { return !forms().isLoaded(18) || !forms().Form18().WebBrowser1->Busy(); },
                           HangMs);
}

bool waitUntilActiveForGood(QWidget* window) {
    // For good: the platform reports it active, it has the keyboard, the program's record has it (its Activate
    // has run: a window manager that reports the activation before it gives the keyboard has the record take
    // the window only a moment later), and the record waits for nothing more of the window manager (a window
    // it asks for, the window manager's moment after a box); once more after every event that came meanwhile
    // is handled. A loaded machine's window manager takes seconds for what it does at once on a quiet one: only
    // a hang misses the deadline.
    auto* form = dynamic_cast<vb::Form*>(window);
    const auto there = [window, form] {
        return QApplication::activeWindow() == window && keyboardWindow() == window &&
               (!form || vb::Activation::rules().active() == form) && vb::Activation::rules().waitsForNothing();
    };
    return QTest::qWaitFor(
        [&] {
            if (!there()) return false;
            QCoreApplication::processEvents();
            return there();
        },
        HangMs);
}

namespace {

// The child of the root window that holds `w`: the window manager's frame around it, or the window itself.
xcb_window_t topLevelOf(xcb_connection_t* c, xcb_window_t w) {
    for (;;) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        if (!tree) return XCB_WINDOW_NONE;
        const xcb_window_t parent = tree->parent, root = tree->root;
        free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE) return w;
        w = parent;
    }
}

// Where the X server has a point of the window on the screen at this moment.
std::optional<QPoint> onScreenNow(QWidget* window, const QPoint& local) {
    xcb_connection_t* c = vb::xdisplay::connection();
    if (!c || !window->internalWinId()) return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
        c,
        xcb_translate_coordinates(c, xcb_window_t(window->internalWinId()), screen->root, int16_t(local.x()),
                                  int16_t(local.y())),
        nullptr);
    if (!at) return std::nullopt;
    const QPoint global(at->dst_x, at->dst_y);
    free(at);
    return global;
}

} // namespace

uint32_t existingAtom(const char* name) {
    xcb_connection_t* c = vb::xdisplay::connection();
    if (!c) return XCB_ATOM_NONE;
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

namespace {

// A property of a window as its bytes; empty where the window has none.
QByteArray propertyOf(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, 256), nullptr);
    const QByteArray value =
        r ? QByteArray(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r))
          : QByteArray();
    free(r);
    return value;
}

// The window that a window manager of the EWMH standard names on the root window as its own (its check
// window); none where no such window manager runs.
xcb_window_t windowManagersCheckWindow(xcb_connection_t* c) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const QByteArray check = propertyOf(c, screen->root, existingAtom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    if (check.size() < int(sizeof(xcb_window_t))) return XCB_WINDOW_NONE;
    xcb_window_t w = XCB_WINDOW_NONE;
    memcpy(&w, check.constData(), sizeof w);
    return w;
}

// The process of the local client that made the X resource `xid`, as the X server knows it (the X-Resource
// extension's client IDs, of its version 1.2); 0 where the server cannot tell.
pid_t processOfClient(xcb_connection_t* c, uint32_t xid) {
    static xcb_extension_t resource{"X-Resource", 0};
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &resource);
    if (!extension || !extension->present) return 0;
    // QueryClientIds (minor opcode 4) with one client spec: the client by any XID of its own, and the mask of
    // its local process ID (2). The library fills in the major opcode and the length.
    struct {
        uint8_t major, minor;
        uint16_t length;
        uint32_t specs, client, mask;
    } request{0, 4, 0, 1, xid, 2};
    iovec parts[3]{};
    parts[2] = {&request, sizeof request};
    static const xcb_protocol_request_t kind{1, &resource, 4, 0};
    const unsigned int sequence = xcb_send_request(c, XCB_REQUEST_CHECKED, parts + 2, &kind);
    xcb_generic_error_t* error = nullptr;
    auto* reply = static_cast<uint8_t*>(xcb_wait_for_reply(c, sequence, &error));
    free(error);
    if (!reply) return 0;
    // The reply's 32 bytes, then each value: its client, its mask, its length in bytes, the value itself.
    uint32_t words = 0, values = 0;
    memcpy(&words, reply + 4, 4);
    memcpy(&values, reply + 8, 4);
    const uint8_t* at = reply + 32;
    const uint8_t* const end = at + 4 * size_t(words);
    pid_t pid = 0;
    for (uint32_t i = 0; i < values && at + 12 <= end; ++i) {
        uint32_t mask = 0, length = 0;
        memcpy(&mask, at + 4, 4);
        memcpy(&length, at + 8, 4);
        if (mask == 2 && length == 4 && at + 16 <= end) memcpy(&pid, at + 12, 4);
        at += 12 + size_t(length);
    }
    free(reply);
    return pid;
}

} // namespace

QString windowManagerName() {
    xcb_connection_t* c = vb::xdisplay::connection();
    if (!c) return {};
    const xcb_window_t check = windowManagersCheckWindow(c);
    if (check == XCB_WINDOW_NONE) return {};
    return QString::fromUtf8(propertyOf(c, check, existingAtom("_NET_WM_NAME"), existingAtom("UTF8_STRING")));
}

qint64 windowManagerProcess(QString* why) {
    const auto none = [why](const char* reason) {
        if (why) *why = QString::fromLatin1(reason);
        return qint64(0);
    };
    xcb_connection_t* c = vb::xdisplay::connection();
    if (!c) return none("no X display");
    const xcb_window_t check = windowManagersCheckWindow(c);
    if (check == XCB_WINDOW_NONE)
        return none("no window manager names its window on the root window (_NET_SUPPORTING_WM_CHECK)");
    // The X server's word: the client that made the window manager's window. Its process IDs are the test's
    // only where the server sees the test's processes as the test does, which its word for the test's own
    // connection shows.
    if (const pid_t self = processOfClient(c, xcb_get_setup(c)->resource_id_base)) {
        if (self != ::getpid()) return none("the X server knows the processes by other IDs than the test");
        if (const pid_t pid = processOfClient(c, check)) return pid;
    }
    // The window manager's own word, where the X server cannot tell.
    const QByteArray pid = propertyOf(c, check, existingAtom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
    if (pid.size() < int(sizeof(uint32_t)))
        return none("the X server names no client's process (X-Resource 1.2) and the window manager's window "
                    "has no _NET_WM_PID");
    uint32_t named = 0;
    memcpy(&named, pid.constData(), sizeof named);
    return named;
}

namespace {

// Sees the release of a click within a window.
class ClickSeen : public QObject {
  public:
    explicit ClickSeen(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~ClickSeen() override { qApp->removeEventFilter(this); }
    bool seen = false;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::MouseButtonRelease || !e->spontaneous()) return false;
        const auto* w = qobject_cast<const QWidget*>(watched);
        if (w && w->window() == window_) seen = true;
        return false;
    }

  private:
    QPointer<QWidget> window_;
};
} // namespace

namespace {
int madeAgain = 0;
} // namespace

void userClick(QWidget* widget, std::optional<QPoint> at) {
    const QPoint local = at.value_or(widget->rect().center());
    QWidget* window = widget->window();
    ClickSeen click(window);
    if (!onXDisplay()) {
        window->activateWindow();
        QCoreApplication::processEvents();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, local));
        EXPECT_TRUE(QTest::qWaitFor([&] { return click.seen; }, HangMs)) << "the click came through";
        return;
    }
    // A window the program has just placed stands there only once its window manager has done the move, which
    // mutter does a moment later: a click sent before lands on whatever is there then (the window's own
    // frame, which takes it). The user clicks what is on the screen: the click waits until the X server has
    // the window where the program has it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return standsWhereItIsPut(window); }, HangMs))
        << "the window stands where the program put it";
    const QPoint global = widget->mapToGlobal(local);
    userClickAt(global);
    // Mutter at times keeps a click for itself that comes as the program's windows came, went or took the
    // keyboard: its grab takes the press and lets it go no further, so the window clicked gets neither the
    // click nor the keyboard. The user, who sees
    // nothing happen, clicks again, once the click is surely not on its way (a loaded machine's click comes
    // seconds late); every click made again is counted (clicksMadeAgain), for a test whose point is that the
    // first click is taken. Under every other window manager a click made once must come through.
    static const bool keepsClicks = windowManagerName() == QLatin1String("Mutter");
    constexpr int SurelyNotOnItsWayMs = 10000;
    for (int again = 0;
         keepsClicks && again < 2 && !QTest::qWaitFor([&] { return click.seen; }, SurelyNotOnItsWayMs);
         ++again) {
        ++madeAgain;
        userClickAt(global);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return click.seen; }, HangMs)) << "the click came through";
}

int clicksMadeAgain() {
    return madeAgain;
}

void userType(const QString& text) {
    if (onXDisplay()) {
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
        QCoreApplication::processEvents();
        return;
    }
    QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    if (to) QTest::keyClicks(to, text);
}

void userKey(const QString& name) {
    if (onXDisplay()) {
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), name});
        QCoreApplication::processEvents();
        return;
    }
    QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    const QKeySequence key = QKeySequence::fromString(name);
    if (to && !key.isEmpty()) QTest::keyClick(to, key[0].key(), key[0].keyboardModifiers());
}

QPoint titleBarPoint(QWidget* window) {
    const QRect frame = window->frameGeometry();
    const int titleHeight = window->geometry().top() - frame.top();
    return {frame.left() + frame.width() / 4, frame.top() + std::max(1, titleHeight / 2)};
}

namespace {

// Whether a client other than the program holds the pointer, which a grab of the harness's own, let go at once,
// tells: the X server refuses it while another client's grab is active. The grab is on the deepest window under
// the pointer, so that the pointer stays in the window it is in and no window sees it leave or come; the X
// server is held meanwhile, so that no client sees the harness's grab.
bool anotherClientHoldsThePointer() {
    static xcb_connection_t* const c = [] {
        xcb_connection_t* opened = xcb_connect(nullptr, nullptr);
        return xcb_connection_has_error(opened) ? nullptr : opened;
    }();
    if (!c) return false;
    xcb_grab_server(c);
    xcb_grab_pointer_reply_t* grab = xcb_grab_pointer_reply(
        c,
        xcb_grab_pointer(c, 0, windowUnderThePointer(c), 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                         XCB_NONE, XCB_CURRENT_TIME),
        nullptr);
    const bool held = !grab || grab->status != XCB_GRAB_STATUS_SUCCESS;
    free(grab);
    if (!held) xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    xcb_ungrab_server(c);
    xcb_flush(c);
    return held;
}

} // namespace

uint32_t windowUnderThePointer(xcb_connection_t* c) {
    xcb_window_t under = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    while (xcb_query_pointer_reply_t* pointer = xcb_query_pointer_reply(c, xcb_query_pointer(c, under), nullptr)) {
        const xcb_window_t child = pointer->child;
        free(pointer);
        if (child == XCB_NONE) break;
        under = child;
    }
    return under;
}

void userClickAt(const QPoint& global) {
    // A window manager holds the pointer for a moment after a click on a title bar (xfwm4 until it knows
    // whether a second click or a drag follows, which on a loaded machine takes it seconds): a click made
    // meanwhile is the window manager's, and reaches neither the window under it nor any other. The user
    // clicks once the desktop has done with his last click. The program's own hold on the pointer (a popup
    // list, a drag) is waited for by no user: the click then goes where the X server sends it.
    const bool programHolds = QApplication::activePopupWidget() || QWidget::mouseGrabber();
    if (!programHolds && !QTest::qWaitFor([] { return !anotherClientHoldsThePointer(); }, HangMs))
        ADD_FAILURE() << "another client has held the pointer for " << HangMs << " ms; the click is made anyway";
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                       QStringLiteral("click"), QStringLiteral("1")});
}

void userClickTitleBar(QWidget* window) {
    userClickAt(titleBarPoint(window));
}

bool userTurnsTo(QWidget* window) {
    if (onXDisplay()) {
        // The program has done its asking for the window; the keyboard then stays where it is until someone
        // moves it.
        EXPECT_TRUE(waitUntilTheRecordSettles());
        if (keyboardWindow() != window && vb::xdisplay::anotherProgramHasKeyboard()) {
            // The user clicks what is on the screen: the window with its title bar.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return window->windowHandle() && window->windowHandle()->isExposed() &&
                           standsWhereItIsPut(window) &&
                           window->frameGeometry().top() < window->geometry().top();
                },
                HangMs))
                << "the window stands on the screen with its title bar";
            userClickTitleBar(window);
            // The scene begins once the window manager has done with the click (it gave the window the
            // keyboard as it took the click): xfwm4 holds the pointer a moment after a click on a title bar,
            // until it knows whether a second click or a drag follows.
            const bool active = waitUntilActiveForGood(window);
            EXPECT_TRUE(QTest::qWaitFor([] { return !anotherClientHoldsThePointer(); }, HangMs))
                << "the window manager let the pointer go";
            return active;
        }
    }
    return waitUntilActiveForGood(window);
}

void windowManagerActivates(QWidget* window) {
    if (!onXDisplay()) {
        window->activateWindow();
        return;
    }
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("windowactivate"), QString::number(window->winId())});
}

QWidget* keyboardWindow() {
    // A round trip through the X server, which has then carried out every request the program made.
    xcb_connection_t* c = vb::xdisplay::connection();
    if (!c) return QApplication::activeWindow();
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t focus = reply ? reply->focus : xcb_window_t(XCB_WINDOW_NONE);
    free(reply);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->internalWinId() == focus) return top;
    return nullptr;
}

bool waitBusyUntilTheKeyboardIsIn(QWidget* window) {
    QElapsedTimer waited;
    waited.start();
    while (keyboardWindow() != window) {
        if (waited.elapsed() >= HangMs) return false;
        QThread::msleep(2);
    }
    return true;
}

// The server answers a change of a property of the program's window, made on the program's own connection,
// with a notice that comes after every event it sent before.
void everythingSentIsHandled(QWidget* window) {
    class Notice : public QAbstractNativeEventFilter {
      public:
        Notice(xcb_window_t window, xcb_atom_t name) : window_(window), name_(name) {
            qApp->installNativeEventFilter(this);
        }
        ~Notice() override { qApp->removeNativeEventFilter(this); }
        bool seen = false;
        bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
            const auto* e = static_cast<const xcb_property_notify_event_t*>(message);
            if (type == "xcb_generic_event_t" && (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                e->window == window_ && e->atom == name_)
                seen = true;
            return false;
        }

      private:
        xcb_window_t window_;
        xcb_atom_t name_;
    };
    xcb_connection_t* c = vb::xdisplay::connection();
    ASSERT_NE(c, nullptr);
    const auto w = xcb_window_t(window->winId());
    const xcb_atom_t mark = vb::xdisplay::atom(c, "VENDREL_TEST_MARK");
    Notice notice(w, mark);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, mark, XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(c);
    EXPECT_TRUE(QTest::qWaitFor([&] { return notice.seen; }, HangMs)) << "the X server's notice came";
}

QList<QByteArray> processStatus(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return {};
    // "pid (name) state ppid ...": the name may hold blanks and parentheses, so read after its last ")".
    const QByteArray line = stat.readAll();
    const int end = line.lastIndexOf(')');
    return end < 0 ? QList<QByteArray>() : line.mid(end + 2).split(' ');
}

WindowManagerHeldUp::WindowManagerHeldUp() {
    const qint64 pid = windowManagerProcess(&why_);
    if (pid <= 0) return;
    if (::kill(pid_t(pid), SIGSTOP) != 0) {
        const QString error = QString::fromLocal8Bit(strerror(errno));
        why_ = QStringLiteral("its process %1 cannot be stopped: %2").arg(pid).arg(error);
        return;
    }
    // A stop takes effect on its way out of the kernel: the window manager is held once the kernel says so.
    QElapsedTimer waited;
    waited.start();
    const auto stopped = [pid] { return processStatus(pid).value(0) == "T"; };
    while (!stopped() && waited.elapsed() < HangMs) QThread::msleep(1);
    if (!stopped()) {
        ::kill(pid_t(pid), SIGCONT);
        why_ = QStringLiteral("its process %1 did not stop").arg(pid);
        return;
    }
    pid_ = int(pid);
}

WindowManagerHeldUp::~WindowManagerHeldUp() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);
}

bool standsWhereItIsPut(QWidget* window) {
    return !onXDisplay() || onScreenNow(window, QPoint(0, 0)) == window->mapToGlobal(QPoint(0, 0));
}

QRect screenAreaOf(QWidget* window) {
    xcb_connection_t* c = vb::xdisplay::connection();
    if (!c || !window->internalWinId()) return window->frameGeometry();
    const xcb_window_t frame = topLevelOf(c, xcb_window_t(window->internalWinId()));
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, frame), nullptr);
    if (!g) return window->frameGeometry();
    const QRect area(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
    free(g);
    return area;
}

bool inFrontOf(QWidget* upper, QWidget* lower) {
    xcb_connection_t* c = vb::xdisplay::connection();
    if (!c || !upper->internalWinId() || !lower->internalWinId()) return false;
    const xcb_window_t u = topLevelOf(c, xcb_window_t(upper->internalWinId()));
    const xcb_window_t l = topLevelOf(c, xcb_window_t(lower->internalWinId()));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, screen->root), nullptr);
    if (!tree) return false;
    // The root's children come bottom first.
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    int upperAt = -1, lowerAt = -1;
    for (int i = 0; i < count; ++i) {
        if (children[i] == u) upperAt = i;
        if (children[i] == l) lowerAt = i;
    }
    free(tree);
    // Only a window on the screen stands anywhere: one that no window manager mapped is in the tree too.
    const auto viewable = [c](xcb_window_t w) {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
        const bool shown = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        free(a);
        return shown;
    };
    return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt && viewable(u) && viewable(l);
}

namespace {

// A list of windows the window manager keeps on the root window (EWMH's _NET_CLIENT_LIST and its stacking
// order, bottom first); empty where it keeps none.
std::vector<xcb_window_t> windowsListedOnTheRoot(xcb_connection_t* c, const char* name) {
    const xcb_atom_t atom = existingAtom(name);
    if (atom == XCB_ATOM_NONE) return {};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_get_property_reply_t* list =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom, XCB_ATOM_WINDOW, 0, 4096), nullptr);
    std::vector<xcb_window_t> windows;
    if (list && list->format == 32) {
        const auto* first = static_cast<const xcb_window_t*>(xcb_get_property_value(list));
        windows.assign(first, first + xcb_get_property_value_length(list) / int(sizeof(xcb_window_t)));
    }
    free(list);
    return windows;
}

} // namespace

bool stackedAbove(QWidget* upper, QWidget* lower) {
    xcb_connection_t* c = vb::xdisplay::connection();
    if (!c || !upper->internalWinId() || !lower->internalWinId()) return false;
    // fluxbox writes its windows in the order they were first mapped to _NET_CLIENT_LIST_STACKING as to
    // _NET_CLIENT_LIST, and never reorders it: its stacking is only that of its frames on the X server.
    static const bool listsNoStacking = windowManagerName() == QLatin1String("Fluxbox");
    if (listsNoStacking) return inFrontOf(upper, lower);
    const std::vector<xcb_window_t> windows = windowsListedOnTheRoot(c, "_NET_CLIENT_LIST_STACKING");
    const auto at = [&](QWidget* w) {
        const auto found = std::find(windows.begin(), windows.end(), xcb_window_t(w->internalWinId()));
        return found == windows.end() ? -1 : int(found - windows.begin());
    };
    const int upperAt = at(upper), lowerAt = at(lower);
    return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
}

bool waitUntilTheWindowManagerLetsGo(unsigned long long window) {
    xcb_connection_t* c = vb::xdisplay::connection();
    if (!c || existingAtom("_NET_CLIENT_LIST") == XCB_ATOM_NONE) return true;
    return QTest::qWaitFor(
        [&] {
            const std::vector<xcb_window_t> managed = windowsListedOnTheRoot(c, "_NET_CLIENT_LIST");
            return std::find(managed.begin(), managed.end(), xcb_window_t(window)) == managed.end();
        },
        HangMs);
}

QString xProperties(QWidget* window, const QStringList& names) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                QStringList{QStringLiteral("-id"), QString::number(window->internalWinId())} + names);
    xprop.waitForFinished(HangMs);
    return QString::fromLatin1(xprop.readAllStandardOutput());
}

void expectANormalWindowOutOfTheTaskBar(QWidget* window) {
    const QString properties =
        xProperties(window, {"_NET_WM_STATE", "_NET_WM_WINDOW_TYPE", "WM_TRANSIENT_FOR"});
    EXPECT_TRUE(properties.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")))
        << properties.toStdString();
    EXPECT_TRUE(properties.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL")))
        << properties.toStdString();
    EXPECT_TRUE(properties.contains(QStringLiteral("WM_TRANSIENT_FOR:  not found")))
        << properties.toStdString();
}
