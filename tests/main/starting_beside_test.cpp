// The program started while the user goes on typing in another program: its first window, the main window or a
// start-up box, leaves the keyboard there; a user who waited for it gets it with the keyboard (X display only).

#include "tests/support/anotherprogram.h"
#include "tests/support/hang.h"
#include "tests/support/harness.h"
#include "tests/support/userinput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <signal.h>
#include <sys/uio.h>
#include <thread>

namespace {

// A connection of the test's own, usable from another thread than the program's.
class Display {
  public:
    Display() : c_(xcb_connect(nullptr, nullptr)) {}
    ~Display() { xcb_disconnect(c_); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool ok() const { return !xcb_connection_has_error(c_); }
    xcb_connection_t* c() const { return c_; }
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root; }

    xcb_atom_t atom(const char* name) const {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return a;
    }
    uint32_t cardinal(xcb_window_t w, xcb_atom_t property) const {
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr);
        uint32_t value = 0;
        if (r && r->format == 32 && xcb_get_property_value_length(r) >= 4)
            memcpy(&value, xcb_get_property_value(r), sizeof value);
        free(r);
        return value;
    }
    xcb_window_t focus() const {
        xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
        const xcb_window_t f = r ? r->focus : xcb_window_t(XCB_NONE);
        free(r);
        return f;
    }
    // The windows from `w` down, each with its parent before it.
    void eachWindow(xcb_window_t w, const std::function<void(xcb_window_t)>& f) const {
        f(w);
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr);
        if (!tree) return;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) eachWindow(children[i], f);
        free(tree);
    }

  private:
    xcb_connection_t* c_;
};

// The window of the process `pid` that the window manager took in and put on the screen, other than `besides`;
// none yet.
xcb_window_t windowOnTheScreen(const Display& d, qint64 pid, xcb_window_t besides = XCB_NONE) {
    const xcb_atom_t netPid = d.atom("_NET_WM_PID"), wmState = d.atom("WM_STATE");
    xcb_window_t found = XCB_NONE;
    d.eachWindow(d.root(), [&](xcb_window_t w) {
        if (found || w == besides || d.cardinal(w, netPid) != uint32_t(pid) || d.cardinal(w, wmState) != 1)
            return;
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(d.c(), xcb_get_window_attributes(d.c(), w), nullptr);
        if (a && a->map_state == XCB_MAP_STATE_VIEWABLE) found = w;
        free(a);
    });
    return found;
}

// The keyboard is in a window of the process `pid`, or within one.
bool keyboardWithProcess(const Display& d, qint64 pid) {
    const xcb_atom_t netPid = d.atom("_NET_WM_PID");
    for (xcb_window_t w = d.focus(); w != XCB_NONE && w != XCB_INPUT_FOCUS_POINTER_ROOT && w != d.root();) {
        if (d.cardinal(w, netPid) == uint32_t(pid)) return true;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(d.c(), xcb_query_tree(d.c(), w), nullptr);
        w = tree ? tree->parent : xcb_window_t(XCB_NONE);
        free(tree);
    }
    return false;
}

// The user typing the letter a every 40 ms into whatever window has the keyboard, through the X server's test
// extension (XTest's FakeInput), as a keyboard's keys reach the server, until stopped.
class Typist {
  public:
    Typist() {
        static xcb_extension_t xtest{"XTEST", 0};
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(d_.c(), &xtest);
        if (!ext || !ext->present) return;
        key_ = keycodeOf(0x61); // XK_a
        if (!key_) return;
        thread_ = std::thread([this] {
            while (!stop_) {
                fakeKey(true);
                fakeKey(false);
                free(xcb_get_input_focus_reply(d_.c(), xcb_get_input_focus(d_.c()), nullptr));
                ++typed_;
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
            }
        });
    }
    ~Typist() { stop(); }
    Typist(const Typist&) = delete;
    Typist& operator=(const Typist&) = delete;

    bool typing() const { return thread_.joinable(); }
    int typed() const { return typed_; }
    int stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return typed_;
    }

  private:
    xcb_keycode_t keycodeOf(uint32_t keysym) {
        const xcb_setup_t* setup = xcb_get_setup(d_.c());
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* r = xcb_get_keyboard_mapping_reply(
            d_.c(), xcb_get_keyboard_mapping(d_.c(), setup->min_keycode, uint8_t(count)), nullptr);
        xcb_keycode_t found = 0;
        if (r) {
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
            for (int i = 0; i < count && !found; ++i)
                if (syms[i * r->keysyms_per_keycode] == keysym) found = xcb_keycode_t(setup->min_keycode + i);
        }
        free(r);
        return found;
    }
    void fakeKey(bool press) {
        struct {
            uint8_t major, minor;
            uint16_t length;
            uint8_t type, detail;
            uint16_t pad0;
            uint32_t time, root;
            uint8_t pad1[8];
            int16_t rootX, rootY;
            uint8_t pad2[7];
            uint8_t device;
        } request{};
        static_assert(sizeof request == 36);
        request.type = press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
        request.detail = key_;
        iovec parts[3];
        parts[2].iov_base = &request;
        parts[2].iov_len = sizeof request;
        static xcb_extension_t xtest{"XTEST", 0};
        xcb_protocol_request_t kind{1, &xtest, 2 /* FakeInput */, 1};
        xcb_send_request(d_.c(), 0, parts + 2, &kind);
        xcb_flush(d_.c());
    }

    Display d_;
    xcb_keycode_t key_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> typed_{0};
};

// The real program, started as the user starts it, on the display, with a home of its own.
class Program {
  public:
    explicit Program(const QString& home) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process_.setProcessEnvironment(env);
        process_.setProgram(QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                            QStringLiteral("/../bin/2016Vendrel")));
        process_.start();
    }
    ~Program() {
        process_.kill();
        process_.waitForFinished(HangMs);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    qint64 pid() const { return process_.processId(); }
    // The program handles nothing of what the user does until it goes on: the test sets the order in which it
    // meets the user's moves.
    void holdUp() { kill(pid_t(pid()), SIGSTOP); }
    void goOn() { kill(pid_t(pid()), SIGCONT); }
    bool running() const { return process_.state() == QProcess::Running; }

  private:
    QProcess process_;
};

class StartingBesideAnotherProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!onXDisplay()) GTEST_SKIP() << "no other program shares an offscreen display";
        ASSERT_TRUE(d.ok());
    }
    Display d;
};

// A home whose user chose their word processor before: no choosing comes first.
void wordProcessorChosen(const QString& home) {
    const QString config = home + QStringLiteral("/2016VDLConfig");
    QDir().mkpath(config);
    QFile choice(config + QStringLiteral("/vdlwpcheck.txt"));
    ASSERT_TRUE(choice.open(QIODevice::WriteOnly));
    choice.write("none\r\n");
}

// What comes up first: the main window, or the box saying that a file the program needs cannot be used (a folder
// stands where the program keeps its lock).
struct FirstWindow {
    const char* what;
    std::function<void(const QString& home)> arrange;
};
const FirstWindow firstWindows[] = {
    {"the main window", [](const QString&) {}},
    {"the start-up box \"Unable to use the file\"",
     [](const QString& home) { QDir().mkpath(home + QStringLiteral("/2016VDLConfig/2016Vendrel.lock")); }},
};

// Each first window in turn, in a home of its own, beside another program where the user clicked and typed
// (five keys) before starting the program.
void eachFirstWindow(const std::function<void(const QString& home, AnotherProgram& other)>& scene) {
    for (const FirstWindow& first : firstWindows) {
        SCOPED_TRACE(first.what);
        QTemporaryDir dir;
        ASSERT_NO_FATAL_FAILURE(wordProcessorChosen(dir.path()));
        first.arrange(dir.path());
        AnotherProgram other;
        other.userWorksThere();
        scene(dir.path(), other);
    }
}

TEST_F(StartingBesideAnotherProgram, AUserTypingOnThereWhileItStartsKeepsEveryKeyThere) {
    eachFirstWindow([&](const QString& home, AnotherProgram& other) {
        Typist typist;
        ASSERT_TRUE(typist.typing()) << "the X server's test extension types the letter a";
        Program program(home);
        xcb_window_t window = XCB_NONE;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (window = windowOnTheScreen(d, program.pid())) != XCB_NONE; },
                                    HangMs))
            << "its first window comes up";
        // The user types on while the program settles its window: as many keys again as the window took to come.
        const int whenUp = typist.typed();
        EXPECT_TRUE(QTest::qWaitFor([&] { return typist.typed() >= whenUp + 25; }, HangMs));
        const int typed = typist.stop();
        EXPECT_TRUE(other.received(5 + typed)) << "every one of the " << typed << " keys reached the other program";
        EXPECT_TRUE(other.hasKeyboard());
        EXPECT_FALSE(keyboardWithProcess(d, program.pid()));
        EXPECT_TRUE(program.running());
    });
}

TEST_F(StartingBesideAnotherProgram, AUserWhoWaitsGetsItsFirstWindowWithTheKeyboard) {
    // The keys typed before the program started are never heard.
    eachFirstWindow([&](const QString& home, AnotherProgram&) {
        Program program(home);
        EXPECT_TRUE(QTest::qWaitFor([&] { return windowOnTheScreen(d, program.pid()) != XCB_NONE; }, HangMs))
            << "its first window comes up";
        EXPECT_TRUE(QTest::qWaitFor([&] { return keyboardWithProcess(d, program.pid()); }, HangMs))
            << "it takes the keyboard";
    });
}

// Whether the window stands where its program put it: its own origin at the position of its size hints, which
// the program's toolkit gives with static gravity. kwin may show a box at the screen's corner and move it there
// a moment later: a click aimed at it meanwhile lands beside it.
bool standsWhereItsProgramPutIt(const Display& d, xcb_window_t w) {
    xcb_get_property_reply_t* hints = xcb_get_property_reply(
        d.c(), xcb_get_property(d.c(), 0, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18), nullptr);
    xcb_translate_coordinates_reply_t* at =
        xcb_translate_coordinates_reply(d.c(), xcb_translate_coordinates(d.c(), w, d.root(), 0, 0), nullptr);
    bool there = false;
    if (hints && at && hints->format == 32 && xcb_get_property_value_length(hints) >= 18 * 4) {
        int32_t h[18];
        memcpy(h, xcb_get_property_value(hints), sizeof h);
        const uint32_t positionGiven = 1 | 4; // USPosition, PPosition
        there = (uint32_t(h[0]) & positionGiven) && at->dst_x == h[1] && at->dst_y == h[2];
    }
    free(hints);
    free(at);
    return there;
}

// The user clicks the one button of a message box, at its bottom right, once it stands where it stays.
void userClicksTheButtonOf(const Display& d, xcb_window_t box) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return standsWhereItsProgramPutIt(d, box); }, HangMs))
        << "the box stands where the program put it";
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(d.c(), xcb_get_geometry(d.c(), box), nullptr);
    xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
        d.c(), xcb_translate_coordinates(d.c(), box, d.root(), 0, 0), nullptr);
    ASSERT_TRUE(g && at);
    userClickAt(QPoint(at->dst_x + g->width - 50, at->dst_y + g->height - 24));
    free(g);
    free(at);
}

// The program started beside another program where the user clicked and typed (five keys) before, in a home
// where two start-up boxes come in a row: the file the program keeps its lock in cannot be used, nor can the
// test file it writes into its settings folder. The user who waited answers the first box; where they go on in
// the other program meanwhile, they click there before the program meets the answer. The scene goes on once the
// next window is on the screen.
void afterTheFirstOfTwoStartUpBoxes(const Display& d, bool goesOn,
                                    const std::function<void(Program&, AnotherProgram&)>& scene) {
    QTemporaryDir home;
    ASSERT_NO_FATAL_FAILURE(wordProcessorChosen(home.path()));
    QDir().mkpath(home.filePath(QStringLiteral("2016VDLConfig/2016Vendrel.lock")));
    QDir().mkpath(home.filePath(QStringLiteral("2016VDLConfig/vdltest.txt/kept")));
    AnotherProgram other;
    other.userWorksThere();
    Program program(home.path());
    xcb_window_t first = XCB_NONE;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (first = windowOnTheScreen(d, program.pid())) != XCB_NONE; }, HangMs))
        << "the first box comes up";
    EXPECT_TRUE(QTest::qWaitFor([&] { return keyboardWithProcess(d, program.pid()); }, HangMs))
        << "it takes the keyboard";
    program.holdUp();
    userClicksTheButtonOf(d, first);
    if (goesOn) {
        userClickAt(QPoint(1000, 700));
        EXPECT_TRUE(QTest::qWaitFor([&] { return other.hasKeyboard(); }, HangMs))
            << "the click gave the other program the keyboard";
    }
    program.goOn();
    EXPECT_TRUE(QTest::qWaitFor([&] { return windowOnTheScreen(d, program.pid(), first) != XCB_NONE; }, HangMs))
        << "the second box comes up";
    scene(program, other);
    EXPECT_TRUE(program.running());
}

TEST_F(StartingBesideAnotherProgram, AUserWhoAnsweredAStartUpBoxGetsTheNextWithTheKeyboard) {
    afterTheFirstOfTwoStartUpBoxes(d, false, [&](Program& program, AnotherProgram&) {
        // The window manager may hand the keyboard back to the other program as the first box goes.
        EXPECT_TRUE(QTest::qWaitFor([&] { return keyboardWithProcess(d, program.pid()); }, HangMs))
            << "the second box takes the keyboard";
    });
}

TEST_F(StartingBesideAnotherProgram, AUserWhoWentOnElsewhereAfterAStartUpBoxKeepsTheKeyboardThere) {
    afterTheFirstOfTwoStartUpBoxes(d, true, [&](Program& program, AnotherProgram& other) {
        // Every key the user types on reaches the other program while the second box waits.
        other.userTypes(QStringLiteral("more"));
        EXPECT_TRUE(other.received(5 + 4));
        EXPECT_TRUE(other.hasKeyboard());
        EXPECT_FALSE(keyboardWithProcess(d, program.pid()));
    });
}

} // namespace
