// The windows under a window manager: a close request through the window manager keeps what the case holds,
// title-bar buttons are the ones each window is meant to have, and the program's own dialogs over a window
// are no move to another window.

#include "tests/main/form1_fixture.h"

#include "adjustments/form11.h"
#include "adjustments/form7.h"
#include "caseinfo/form10.h"
#include "caseinfo/form21.h"
#include "clientfile/clientfile.h"
#include "documents/form5.h"
#include "documents/form8.h"
#include "platform/activation.h"
#include "platform/xdisplay.h"
#include "settings/form12.h"
#include "settings/form17.h"
#include "settings/form24.h"
#include "tests/engine/case_record.h"
#include "tests/support/userinput.h"
#include "tools/form15.h"
#include "tools/form19.h"
#include "tools/form20.h"
#include "tools/form22.h"
#include "tools/form25.h"
#include "tools/form26.h"
#include "tools/form27.h"
#include "tools/form9.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <xcb/xcb.h>

#include <functional>
#include <map>
#include <memory>

namespace {

using Snapshot = std::map<QString, QString>;

void expectOneActiveWindow();

class WindowManager : public Form1Test {
  protected:
    // The case as its client file writes it, every figure of the calculation record and the support shown.
    Snapshot caseNow() {
        Snapshot s;
        QStringList lines, sources;
        EXPECT_TRUE(clientfile::caseLines(forms(), lines, &sources));
        for (int i = 0; i < lines.size(); ++i)
            s[QStringLiteral("line %1 (%2)").arg(i + 1).arg(sources.value(i))] = lines[i];
        CaseRecord record(forms());
        for (const QString& name : record.recordNames())
            s[name] = record.value(name)->text() + u'|' + vb::plainNumber(record.value(name)->num());
        s[QStringLiteral("Form1.Label95")] = form1().Label95->Caption();
        return s;
    }

    vb::Form& showWindow(int n) {
        // A window that closes itself on losing the activation may be gone: it is watched, never held.
        QPointer<vb::Form> w = &forms().window(n);
        w->Show();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !w || (w->windowHandle() && w->windowHandle()->isActive()); }, HangMs))
            << "window " << n;
        settle();
        EXPECT_TRUE(w) << "window " << n << " stays";
        return forms().window(n);
    }

    // The program's record of its active window waits for nothing more of the window manager (the moment
    // after a box, a window asked for), and what the record's last move left for later is done.
    static void untilTheRecordSettles() {
        EXPECT_TRUE(waitUntilTheRecordSettles()) << "the record settles";
        settle();
    }

    // The user's move to the main window stands: it is the active one for good, and the tool window the user
    // left is not brought back.
    void expectTheUserInTheMainWindow(const QPointer<Form26>& tool) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return vb::Activation::rules().active() == &form1(); }, HangMs));
        untilTheRecordSettles();
        expectOneActiveWindow();
        EXPECT_EQ(vb::Activation::rules().active(), &form1());
        EXPECT_FALSE(tool && tool->isVisible()) << "the window left is not brought back";
    }

    // A case with figures: both parents earn wages.
    void computeCase() {
        vb::setQuietly(form1().Text3, QStringLiteral("60000.00"));
        vb::setQuietly(form1().Text4, QStringLiteral("20000.00"));
        forms().Form5().recalculate();
    }
};

void escape(Forms& forms, int n) {
    vb::Form& w = forms.window(n);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Escape);
}

// What each window holds for the case, and the window's own way out (none: its close box is its way out).
struct Row {
    int n;
    std::function<void(Forms&)> fill;
    std::function<void(Forms&)> wayOut;
};

const Row Rows[] = {
    {2, nullptr, nullptr},
    {4, nullptr, [](Forms& f) { escape(f, 4); }},
    {6, nullptr, [](Forms& f) { escape(f, 6); }},
    {7,
     [](Forms& f) {
         Form7& w = f.Form7();
         w.Check1->setValue(1);
         w.Text1->setText(QStringLiteral("Energy credit"));
         w.Text2->setText(QStringLiteral("250.00"));
         w.Combo3->setText(QStringLiteral("Ames  3%"));
         f.Form5().recalculate();
     },
     [](Forms& f) { f.Form7().Command2->press(); }},
    {8, nullptr, [](Forms& f) { escape(f, 8); }},
    {9, [](Forms& f) { f.Form9().Text1->setText(QStringLiteral("20")); },
     [](Forms& f) { f.Form9().Command3->press(); }},
    {10, nullptr, [](Forms& f) { f.Form10().Command3->press(); }},
    {11,
     [](Forms& f) {
         Form11& w = f.Form11();
         w.Text31->setText(QStringLiteral("1234.00"));
         w.Text40->setText(QStringLiteral("321.00"));
         w.Check1->setValue(1);
         f.Form5().recalculate();
     },
     [](Forms& f) { f.Form11().Command3->press(); }},
    {12, nullptr, [](Forms& f) { f.Form12().Command1->press(); }},
    {13, nullptr, nullptr},
    {14, nullptr, nullptr},
    {15, nullptr, [](Forms& f) { f.Form15().Command2->press(); }},
    {17, nullptr, [](Forms& f) { f.Form17().Command1->press(); }},
    {18, nullptr, nullptr},
    {19, [](Forms& f) { f.Form19().Combo1->setListIndex(1); },
     [](Forms& f) { f.Form19().Command4->press(); }},
    {20, nullptr, [](Forms& f) { f.Form20().Command4->press(); }},
    {21, [](Forms& f) { f.Form21().Text1->setText(QStringLiteral("CVCV012345")); },
     [](Forms& f) { f.Form21().Command4->press(); }},
    {22,
     [](Forms& f) {
         if (f.Form22().List1->ListCount() == 0) f.Form22().List1->AddItem(QStringLiteral("Acme"));
     },
     [](Forms& f) { f.Form22().Command2->press(); }},
    {23, nullptr, nullptr},
    {24, nullptr, [](Forms& f) { f.Form24().Command2->press(); }},
    {25, [](Forms& f) { f.Form25().Text1->setText(QStringLiteral("800")); },
     [](Forms& f) { f.Form25().Command2->press(); }},
    {26, nullptr, [](Forms& f) { f.Form26().Command2->press(); }},
    {27, nullptr, [](Forms& f) { f.Form27().Command2->press(); }},
};

TEST_F(WindowManager, ACloseRequestLeavesTheCaseAsTheWindowsOwnWayOut) {
    open();
    computeCase();
    for (const Row& row : Rows) {
        SCOPED_TRACE("window " + std::to_string(row.n));
        showWindow(row.n);
        if (row.fill) row.fill(forms());
        settle();
        if (row.wayOut) {
            row.wayOut(forms());
            settle();
        }
        const Snapshot wayOut = caseNow();
        if (row.wayOut) {
            showWindow(row.n);
            if (row.fill) row.fill(forms());
            settle();
        }
        // The window manager's close request reaches the window as a close event.
        forms().window(row.n).close();
        settle();
        const Snapshot closed = caseNow();
        ASSERT_EQ(closed.size(), wayOut.size());
        for (const auto& [name, value] : wayOut)
            EXPECT_EQ(closed.at(name), value) << name.toStdString();
        EXPECT_FALSE(forms().isVisible(row.n));
    }
}

TEST_F(WindowManager, TheOverridesSurviveAClose) {
    open();
    computeCase();
    Form11& f = static_cast<Form11&>(showWindow(11));
    const double msa = forms().Form5().msa;
    f.Text31->setText(QStringLiteral("1234.00"));
    forms().Form5().recalculate();
    const double overridden = forms().Form5().msa;
    ASSERT_NE(overridden, msa);
    f.close();
    settle();
    EXPECT_TRUE(forms().isLoaded(11));
    EXPECT_EQ(&forms().Form11(), &f);
    EXPECT_EQ(f.Text31->Text(), QStringLiteral("1234.00"));
    EXPECT_TRUE(form1().isVisible());
    forms().Form5().recalculate();
    EXPECT_EQ(forms().Form5().msa, overridden);
}

TEST_F(WindowManager, ThePensionCalculatorStaysLoadedAfterItsCloseBox) {
    open();
    Form25& f = static_cast<Form25&>(showWindow(25));
    f.Text1->setText(QStringLiteral("800"));
    f.Combo1->setText(QStringLiteral("9.63"));
    f.close();
    settle();
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(form1().isVisible());
    ASSERT_TRUE(forms().isLoaded(25));
    EXPECT_EQ(&forms().Form25(), &f);
    // As "CANCEL and EXIT" leaves it.
    EXPECT_EQ(f.Text1->Text(), QString());
    EXPECT_EQ(f.Text2->Text(), QString());
    EXPECT_EQ(f.Combo1->Text(), QStringLiteral("5.78"));
}

TEST_F(WindowManager, TitleBarButtonsAreTheOnesEachWindowHas) {
    start();
    const struct {
        int n;
        bool controlBox, minimise;
    } windows[] = {
        {2, true, true},   {4, true, true},    {6, true, false},  {7, true, false},  {9, false, false},
        {10, true, false}, {11, false, false}, {12, true, false}, {13, true, false}, {14, true, false},
        {15, true, false}, {17, true, false},  {19, true, false}, {20, true, false}, {23, true, false},
        {24, true, false}, {26, true, false},  {27, true, false},
    };
    for (const auto& w : windows) {
        const Qt::WindowFlags flags = forms().window(w.n).windowFlags();
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint) << w.n;
        EXPECT_EQ(bool(flags & Qt::WindowMinimizeButtonHint), w.minimise) << w.n;
        EXPECT_EQ(bool(flags & Qt::WindowCloseButtonHint), w.controlBox) << w.n;
    }
}

TEST_F(WindowManager, TheSplitCustodyWindowKeepsTheProgramsColourWhenOpenedAgain) {
    open();
    const QColor programs = forms().Form19().BackColor();
    ASSERT_EQ(programs, vb::RGB(249, 247, 255));
    showWindow(19);
    forms().Form19().Command4->press();
    settle();
    forms().unload(19);
    EXPECT_EQ(static_cast<Form19&>(showWindow(19)).BackColor(), programs);
}

TEST_F(WindowManager, TheClientFilePanelStaysUpWithItsOwnMessage) {
    Form1& f = open();
    f.Command4->press();
    ASSERT_TRUE(f.Frame13->Visible());
    vb::setDialogBackend(nullptr);
    closeDialogWhenUp();
    f.Command12->press(); // no file highlighted: the message over the panel
    vb::setDialogBackend(&dialogs);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&f, HangMs));
    EXPECT_TRUE(f.Frame13->Visible());
    EXPECT_TRUE(f.File1->Visible());
}

TEST_F(WindowManager, AfterASideWindowsMessageTheSideWindowHasTheFocus) {
    Form1& main = open();
    Form8& preview = forms().Form8();
    preview.Show();
    main.Hide();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview, HangMs));
    vb::setDialogBackend(nullptr);
    closeDialogWhenUp();
    vb::MsgBox(QStringLiteral("The document was copied."));
    vb::setDialogBackend(&dialogs);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&preview, HangMs));
    untilTheRecordSettles();
    EXPECT_FALSE(main.isVisible()) << "the main window stays where it was";
    EXPECT_EQ(QApplication::activeWindow(), &preview);
}

TEST_F(WindowManager, AClickIntoTheMainWindowRightAfterAToolWindowsMessageIsTheUsers) {
    // The spousal support window's help, answered with Enter; at once the user clicks into the main window's
    // box and types. The click is the user's move: the main window runs its activation, the box has the
    // focus and the figure.
    Form1& f = open();
    f.List1->setListIndex(3); // the other income, below the tool window's place
    settle();
    f.Command9->press();
    const QPointer<Form26> tool = &forms().Form26(); // it closes itself when it is left
    ASSERT_TRUE(waitUntilActiveForGood(tool));
    tool->Move(f.Left() + f.Width(), f.Top()); // beside the main window, as the user may put it
    settle();
    vb::setDialogBackend(nullptr);
    answerDialogWithEnter();
    tool->Command3->press();
    vb::setDialogBackend(&dialogs);
    userClick(f.Text36);
    // The user's keys come through the window system, after whatever it does with the click.
    EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == f.Text36->widget(); }, HangMs));
    userType(QStringLiteral("789"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.Text36->Text() == QStringLiteral("789"); }, HangMs));
    untilTheRecordSettles();
    EXPECT_EQ(QApplication::activeWindow(), &f);
    EXPECT_EQ(focused(), f.Text36->widget()) << (focused() ? focused()->objectName().toStdString() : "none");
    EXPECT_EQ(f.Text36->Text(), QStringLiteral("789"));
    EXPECT_FALSE(tool && tool->isVisible()) << "the spousal support window closes when the user leaves it";
}

TEST_F(WindowManager, StartOverFromTheClientFilesPanelShowsTheWelcomeText) {
    Form1& f = open();
    ASSERT_EQ(f.List1->ListIndex(), 0);
    userClick(f.Command4);
    settle();
    ASSERT_TRUE(f.Frame13->Visible());
    dialogs.answers = {vb::vbYes};
    userClick(f.Command3);
    settle();
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(QStringLiteral("All information will be erased!")));
    EXPECT_FALSE(f.Frame13->Visible());
    EXPECT_FALSE(f.Dir1->Visible());
    EXPECT_TRUE(f.Label39->Visible());
    EXPECT_TRUE(f.Label32->Visible());
    EXPECT_EQ(f.List1->ListIndex(), 0);
}

// The spousal support window beside the main window, its help message up and answered with Enter as the user
// does; returns once the message has gone. The tool window closes itself when it is left.
QPointer<Form26> answerToolWindowsMessage(Forms& forms, Form1& f, ScriptedDialogs& dialogs,
                                          QWidget* windowManagersPick = nullptr) {
    f.List1->setListIndex(3); // the other income, below the tool window's place
    QCoreApplication::processEvents();
    f.Command9->press();
    QPointer<Form26> tool = &forms.Form26();
    EXPECT_TRUE(waitUntilActiveForGood(tool));
    tool->Move(f.Left() + f.Width(), f.Top()); // beside the main window, as the user may put it
    QTest::qWait(50);
    vb::setDialogBackend(nullptr);
    if (windowManagersPick)
        closeDialogWhenUp(windowManagersPick);
    else
        answerDialogWithEnter();
    userClick(tool->Command3);
    vb::setDialogBackend(&dialogs);
    return tool;
}

// Whether the program counts as active exactly the window that has the keyboard, once the record waits for
// nothing more of the window manager: a loaded machine's X server gives the keyboard a while after the
// platform reported the window active.
void expectOneActiveWindow() {
    EXPECT_TRUE(waitUntilTheRecordSettles()) << "the record settles";
    const auto oneActive = [] {
        const QWidget* active = vb::Activation::rules().active();
        return active && active == keyboardWindow();
    };
    EXPECT_TRUE(QTest::qWaitFor(oneActive, HangMs))
        << "active in the record: "
        << (vb::Activation::rules().active() ? vb::Activation::rules().active()->objectName().toStdString()
                                             : "none")
        << ", with the keyboard: "
        << (keyboardWindow() ? keyboardWindow()->objectName().toStdString() : "none");
}

// Counts the activations the window system reports for a window; with `after`, only those that come after an
// activation of that other window.
class ActivationsOf : public QObject {
  public:
    explicit ActivationsOf(QWidget* w, QWidget* after = nullptr) : w_(w), after_(after), counting_(!after) {
        w->installEventFilter(this);
        if (after) after->installEventFilter(this);
    }
    int count = 0;
    // With `after`: how long after the other window's first activation the first one counted came.
    qint64 firstAfterMs = -1;
    bool afterSeen() const { return since_.isValid(); }
    // With `after`: how long ago the other window's first activation came.
    qint64 msSinceAfter() const { return since_.elapsed(); }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::WindowActivate) return false;
        if (o == after_ && !counting_) {
            counting_ = true;
            since_.start();
        }
        if (o == w_ && counting_ && ++count == 1 && since_.isValid()) firstAfterMs = since_.elapsed();
        return false;
    }

  private:
    QPointer<QWidget> w_, after_;
    bool counting_;
    QElapsedTimer since_;
};

TEST_F(WindowManager,
       AfterAToolWindowsMessageTheUsersClickAtAnyMomentMovesAndTheFigureLandsWhereTheKeyboardIs) {
    // The click into the main window's box comes right after the Enter, a moment later, later still, or not
    // at all; then the user types a figure.
    for (const int clickAfterMs : {0, 20, 60, 300, -1}) {
        SCOPED_TRACE("click after " + std::to_string(clickAfterMs) + " ms");
        Form1& f = open();
        const QPointer<Form26> tool = answerToolWindowsMessage(forms(), f, dialogs);
        if (clickAfterMs >= 0) {
            QTest::qWait(clickAfterMs);
            userClick(f.Text36);
        } else {
            QTest::qWait(600);
        }
        userType(QStringLiteral("789"));
        if (clickAfterMs >= 0) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return f.Text36->Text() == QStringLiteral("789"); }, HangMs));
        }
        untilTheRecordSettles();
        expectOneActiveWindow();
        if (clickAfterMs >= 0) {
            EXPECT_EQ(vb::Activation::rules().active(), &f);
            EXPECT_EQ(focused(), f.Text36->widget());
            EXPECT_EQ(f.Text36->Text(), QStringLiteral("789"));
            EXPECT_FALSE(tool && tool->isVisible())
                << "the spousal support window closes when the user leaves it";
        } else if (vb::Activation::rules().active() == &f) {
            // A window manager that keeps the keyboard on the main window: the tool window was left.
            EXPECT_FALSE(tool && tool->isVisible());
        } else {
            EXPECT_EQ(vb::Activation::rules().active(), tool.data());
            EXPECT_EQ(f.Text36->Text(), QString())
                << "the figure stays out of the window the user did not go to";
        }
    }
}

// The program is busy until `dueMs` after a moment `waitedMs` ago, and the user's click into `target` reaches
// it only then: on an X display the X server's click made meanwhile, offscreen a click queued behind what
// fell due.
void clickWhenDue(qint64 waitedMs, int dueMs, QWidget* target) {
    QThread::msleep(std::max<qint64>(0, dueMs + 10 - waitedMs));
    if (onXDisplay()) {
        const QPoint at = target->mapToGlobal(target->rect().center());
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                           QStringLiteral("click"), QStringLiteral("1")});
    } else {
        QTimer::singleShot(1, target, [target] { userClick(target); });
    }
    QThread::msleep(20);
}

TEST_F(WindowManager, AClickThatReachesTheProgramJustAsTheWaitForItsCauseEndsIsTheUsers) {
    // After the box, the window manager hands the activation to the main window with no press behind it; the
    // user's click into the main window's box reaches the program only as the wait for that activation's
    // cause ends, for the program was busy. The click is the user's move: the window left never comes back.
    Form1& f = open();
    const QPointer<Form26> tool = answerToolWindowsMessage(forms(), f, dialogs);
    ASSERT_TRUE(waitUntilActiveForGood(tool)) << "the box's own going settles";
    const auto toolBack = std::make_unique<ActivationsOf>(tool, &f);
    windowManagerActivates(&f);
    ASSERT_TRUE(QTest::qWaitFor([&] { return toolBack->afterSeen(); }, HangMs));
    clickWhenDue(toolBack->msSinceAfter(), vb::Activation::CauseFollowsWithinMs, f.Text36->widget());
    EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == f.Text36->widget(); }, HangMs));
    userType(QStringLiteral("45"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.Text36->Text() == QStringLiteral("45"); }, HangMs));
    untilTheRecordSettles();
    EXPECT_EQ(toolBack->count, 0) << "brought back " << toolBack->firstAfterMs << " ms after";
    EXPECT_EQ(vb::Activation::rules().active(), &f);
    EXPECT_EQ(f.Text36->Text(), QStringLiteral("45"));
    EXPECT_FALSE(tool && tool->isVisible());
    expectOneActiveWindow();
}

TEST_F(WindowManager, AMoveThroughTheTitleBarAfterAMessageIsNeverUndone) {
    if (!onXDisplay()) GTEST_SKIP() << "offscreen windows have no title bar";
    Form1& f = open();
    const QPointer<Form26> tool = answerToolWindowsMessage(forms(), f, dialogs);
    QTest::qWait(50);
    userClickTitleBar(&f);
    expectTheUserInTheMainWindow(tool);
}

// The requests for a window's activation that clients send the window manager, counted from construction, as
// a pager listening on the root window sees them: the platform's own (sent for those who watch the root's
// structure) and the program's (for those who watch its children).
class RequestsFor {
  public:
    explicit RequestsFor(QWidget* window) : window_(xcb_window_t(window->winId())) {
        c_ = xcb_connect(nullptr, nullptr);
        const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root,
                                     XCB_CW_EVENT_MASK, &events);
        type_ = vb::xdisplay::atom(c_, "_NET_ACTIVE_WINDOW");
    }
    ~RequestsFor() { xcb_disconnect(c_); }
    RequestsFor(const RequestsFor&) = delete;
    RequestsFor& operator=(const RequestsFor&) = delete;

    // Every request the X server has passed on before this round trip.
    int count() {
        free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
            const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
            if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE && m->type == type_ && m->window == window_)
                ++count_;
            free(e);
        }
        return count_;
    }

  private:
    xcb_connection_t* c_;
    xcb_window_t window_;
    xcb_atom_t type_ = XCB_ATOM_NONE;
    int count_ = 0;
};

// The user answers the message over the spousal support predictor with Enter and clicks the main window's title
// bar 50 ms later, while the program is busy: it then meets the display's press of the click before the key
// that closes the box. The click is the user's move: the main window is the active one, and the window left is
// not brought back.
class TitleBarClickAfterTheBox : public WindowManager {
  protected:
    void SetUp() override {
        WindowManager::SetUp();
        if (!onXDisplay()) GTEST_SKIP() << "offscreen windows have no title bar";
    }

    // `busy` runs on the program's thread just after the user's key and click, with no event of the program
    // handled meanwhile.
    void answerAndClick(const std::function<void()>& busy) {
        Form1& f = open();
        f.List1->setListIndex(3); // the other income, below the tool window's place
        QCoreApplication::processEvents();
        f.Command9->press();
        const QPointer<Form26> tool = &forms().Form26();
        ASSERT_TRUE(waitUntilActiveForGood(tool));
        tool->Move(f.Left() + f.Width(), f.Top());
        QTest::qWait(50);
        vb::setDialogBackend(nullptr);
        // The program's requests for the window left, which would overrule the user's move, as a pager sees
        // them: the test's own pager request below moves to the main window whatever the window manager did.
        std::unique_ptr<RequestsFor> toolAsked;
        whenDialogIsUp([&](QDialog* box) {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return keyboardWindow() == box && QApplication::activeWindow() == box; }, HangMs))
                << "the box has the keys";
            toolAsked = std::make_unique<RequestsFor>(tool);
            QTest::qWait(700); // a box takes keys once it has been active for a moment
            const QPoint title = titleBarPoint(&f);
            beforeTheKey();
            QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("key"), QStringLiteral("Return"), QStringLiteral("sleep"),
                               QStringLiteral("0.05"), QStringLiteral("mousemove"), QString::number(title.x()),
                               QString::number(title.y()), QStringLiteral("click"), QStringLiteral("1")});
            busy();
            QTimer::singleShot(HangMs, box, [box] {
                if (!box->isVisible()) return;
                ADD_FAILURE() << "the box never took the Enter";
                box->reject();
            });
        });
        userClick(tool->Command3);
        vb::setDialogBackend(&dialogs);
        afterTheBox();
        if (!windowManagerCarriesOutTheClick) windowManagerActivates(&f);
        expectTheUserInTheMainWindow(tool);
        ASSERT_TRUE(toolAsked);
        EXPECT_EQ(toolAsked->count(), 0) << "the window left was asked for as the box went";
    }

    // kwin keeps the keyboard in a box while it is up: it never gives it to a window clicked meanwhile, so the
    // scenes of a window manager that does never come there.
    static bool windowManagerMovesUnderABox() { return windowManagerName() != QLatin1String("KWin"); }

    // Runs just before the user's key and click, and once the box has gone and the program has done what it
    // does as a box goes.
    std::function<void()> beforeTheKey = [] {};
    std::function<void()> afterTheBox = [] {};
    // The window manager moves to the main window by itself; otherwise the test moves it there, as a window
    // manager that keeps the keyboard in a box while it is up does once the box has gone.
    bool windowManagerCarriesOutTheClick = false;
};

TEST_F(TitleBarClickAfterTheBox, IsTheUsersMove) {
    // The window manager falls behind as the user answers and clicks, as a loaded machine's does: the program
    // meets the key and the click's press, which the X server tells it at once, before the window manager has
    // done anything with the click, so that nothing names a window active as the box goes. The window manager
    // carries out the click once the box has gone.
    std::unique_ptr<WindowManagerHeldUp> held;
    beforeTheKey = [&] {
        held = std::make_unique<WindowManagerHeldUp>();
        EXPECT_TRUE(held->held()) << "the window manager is held up: " << held->whyNot().toStdString();
    };
    afterTheBox = [&] { held.reset(); };
    windowManagerCarriesOutTheClick = true;
    answerAndClick([] {});
}

TEST_F(TitleBarClickAfterTheBox, IsTheUsersMoveWhereTheWindowManagerCarriesItOutWhileTheBoxIsUp) {
    if (!windowManagerMovesUnderABox())
        GTEST_SKIP() << "this window manager gives no window the keyboard while a box of the program is up";
    // The program is busy until the window manager has given the main window the keyboard for the click, so
    // that it meets the click before the key that closes the box; the window manager then moves to the main
    // window once the box has gone, or as it goes.
    answerAndClick([&] {
        EXPECT_TRUE(waitBusyUntilTheKeyboardIsIn(&form1())) << "the window manager carries out the click";
    });
}

TEST_F(TitleBarClickAfterTheBox, IsTheUsersMoveWhenTheWindowManagerFallsBehindAsTheBoxGoes) {
    if (!windowManagerMovesUnderABox())
        GTEST_SKIP() << "this window manager gives no window the keyboard while a box of the program is up";
    // The window manager gives the main window the keyboard for the click while the box is still up, then falls
    // behind, as a loaded machine's does: the program, meeting the main window's activation under its box,
    // asks for the box again, and the box goes before the window manager reads that. The keyboard stays in the
    // main window, and the platform reports no activation of it.
    std::unique_ptr<WindowManagerHeldUp> held;
    afterTheBox = [&] {
        // Nothing of the program's overrules the click, and the record has the window the user went to, before
        // the window manager does anything more.
        EXPECT_EQ(keyboardWindow(), &form1()) << "the keyboard stays where the user's click put it";
        EXPECT_EQ(vb::Activation::rules().active(), &form1());
        EXPECT_EQ(QApplication::activeWindow(), &form1());
        held.reset();
    };
    answerAndClick([&] {
        EXPECT_TRUE(waitBusyUntilTheKeyboardIsIn(&form1())) << "the window manager carries out the click";
        held = std::make_unique<WindowManagerHeldUp>();
        EXPECT_TRUE(held->held()) << "the window manager is held up: " << held->whyNot().toStdString();
    });
}

// Offscreen the test plays the window manager: it hands the activation to the main window as the box goes.
class WindowManagersChoice : public WindowManager {
  protected:
    void SetUp() override {
        WindowManager::SetUp();
        if (onXDisplay()) GTEST_SKIP() << "the window manager on the display makes its own choices";
    }
};

TEST_F(WindowManagersChoice, AClickThatReachesTheProgramJustAsTheKeyboardIsLookedForAfterTheBoxIsTheUsers) {
    // As the box goes, the window manager gives the keyboard to another program's window; the user's click
    // into the main window reaches the program only as the record looks for the keyboard after the box. The
    // click is the user's move: the window left is not asked for again.
    Form1& f = open();
    QWidget elsewhere;
    elsewhere.setWindowTitle(QStringLiteral("another program"));
    elsewhere.show();
    const QPointer<Form26> tool = answerToolWindowsMessage(forms(), f, dialogs, &elsewhere);
    QElapsedTimer went;
    went.start();
    const auto toolBack = std::make_unique<ActivationsOf>(tool);
    clickWhenDue(went.elapsed(), vb::Activation::GrantWithinMs, f.Text36->widget());
    EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == f.Text36->widget(); }, HangMs));
    userType(QStringLiteral("45"));
    untilTheRecordSettles();
    EXPECT_EQ(toolBack->count, 0) << "the window left was asked for again";
    EXPECT_EQ(vb::Activation::rules().active(), &f);
    EXPECT_EQ(f.Text36->Text(), QStringLiteral("45"));
    EXPECT_FALSE(tool && tool->isVisible());
    expectOneActiveWindow();
}

TEST_F(WindowManagersChoice, IsSentBackWhenNoClickFollows) {
    Form1& f = open();
    const QPointer<Form26> tool = answerToolWindowsMessage(forms(), f, dialogs, &f);
    untilTheRecordSettles();
    ASSERT_TRUE(tool);
    EXPECT_TRUE(tool->isVisible());
    EXPECT_EQ(vb::Activation::rules().active(), tool.data());
    expectOneActiveWindow();
}

TEST_F(WindowManagersChoice, WaitsForAClickReportedAfterIt) {
    // The window manager hands the activation to the main window a moment after the box went, and the click
    // that caused it comes 60 ms after that: the window the user left never comes back to the front in
    // between, and the click keeps its focus. A loaded machine may deliver the click after the whole wait,
    // and the window left then comes back once the wait is over: such a round proves nothing, and the scene
    // is played again.
    bool timely = false;
    for (int round = 0; round < 5 && !timely; ++round) {
        Form1& f = open();
        f.List1->setListIndex(3);
        f.Command9->press();
        const QPointer<Form26> tool = &forms().Form26();
        ASSERT_TRUE(waitUntilActiveForGood(tool));
        vb::setDialogBackend(nullptr);
        closeDialogWhenUp();
        userClick(tool->Command3);
        vb::setDialogBackend(&dialogs);
        QTest::qWait(100); // the box's own going settles
        const auto toolActivations = std::make_unique<ActivationsOf>(tool, &f);
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return toolActivations->afterSeen(); }, HangMs));
        QTest::qWait(60);
        userClick(f.Text36);
        userType(QStringLiteral("45"));
        untilTheRecordSettles();
        timely = toolActivations->count == 0 ||
                 toolActivations->firstAfterMs < vb::Activation::CauseFollowsWithinMs;
        if (!timely) continue;
        EXPECT_EQ(toolActivations->count, 0)
            << "brought back " << toolActivations->firstAfterMs << " ms after";
        EXPECT_EQ(vb::Activation::rules().active(), &f);
        EXPECT_EQ(f.Text36->Text(), QStringLiteral("45"));
        expectOneActiveWindow();
    }
    EXPECT_TRUE(timely) << "the machine never clicked within the wait";
}

TEST_F(WindowManagersChoice, AClickLaterStillIsTheUsersAfterTheSendBack) {
    Form1& f = open();
    // The tool window's activations after the window manager's pick: the first is the send-back.
    const auto sentBack = std::make_unique<ActivationsOf>(&forms().Form26(), &f);
    const QPointer<Form26> tool = answerToolWindowsMessage(forms(), f, dialogs, &f);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sentBack->count > 0; }, HangMs)) << "sent back";
    ASSERT_EQ(QApplication::activeWindow(), tool.data()) << "sent back";
    userClick(f.Text36);
    userType(QStringLiteral("12"));
    untilTheRecordSettles();
    EXPECT_EQ(vb::Activation::rules().active(), &f);
    EXPECT_EQ(focused(), f.Text36->widget());
    EXPECT_EQ(f.Text36->Text(), QStringLiteral("12"));
    EXPECT_FALSE(tool && tool->isVisible());
    expectOneActiveWindow();
}

TEST_F(WindowManagersChoice, ThatTheWindowManagerKeepsHasTheRecordFollowTheKeyboard) {
    // A window manager that refuses the send-back: each activation of the tool window is taken back to the
    // main window at once.
    Form1& f = open();
    class Refuses : public QObject {
      public:
        QPointer<QWidget> keep, refused;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (o == refused && e->type() == QEvent::WindowActivate && keep)
                QTimer::singleShot(0, keep, [k = keep] { k->activateWindow(); });
            return false;
        }
    } refuses;
    f.List1->setListIndex(3);
    f.Command9->press();
    const QPointer<Form26> tool = &forms().Form26();
    ASSERT_TRUE(waitUntilActiveForGood(tool));
    vb::setDialogBackend(nullptr);
    whenDialogIsUp([&](QDialog* dialog) {
        refuses.keep = &f;
        refuses.refused = tool;
        tool->installEventFilter(&refuses);
        dialog->reject();
        f.activateWindow();
    });
    userClick(tool->Command3);
    vb::setDialogBackend(&dialogs);
    untilTheRecordSettles();
    EXPECT_EQ(vb::Activation::rules().active(), &f);
    expectOneActiveWindow();
    EXPECT_FALSE(tool && tool->isVisible()) << "the window left ran its Deactivate";
    EXPECT_EQ(focused(), f.List1->widget()) << "the main window ran its Activate";
}

TEST_F(WindowManagersChoice, AWindowShownIsAskedForAgainAndActiveMeanwhile) {
    // Another program's window holds the keyboard and the window manager gives the overrides window the
    // keyboard only at the third asking.
    Form1& f = open();
    QWidget other;
    other.setWindowTitle(QStringLiteral("another program"));
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, HangMs));
    Form11& w = forms().Form11();
    class Refuses : public QObject {
      public:
        QPointer<QWidget> keep, refused;
        int times = 2;
        bool activeForProgramMeanwhile = false;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (o == refused && e->type() == QEvent::WindowActivate && times > 0) {
                --times;
                QTimer::singleShot(0, keep, [this] {
                    keep->activateWindow();
                    QTimer::singleShot(vb::Activation::GrantWithinMs + 50, keep, [this] {
                        activeForProgramMeanwhile |= vb::Activation::rules().active() == refused.data();
                    });
                });
            }
            return false;
        }
    } refuses;
    refuses.keep = &other;
    refuses.refused = &w;
    w.installEventFilter(&refuses);
    w.Show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return refuses.times == 0; }, HangMs));
    EXPECT_TRUE(waitUntilActiveForGood(&w));
    EXPECT_TRUE(refuses.activeForProgramMeanwhile);
    EXPECT_EQ(vb::Activation::rules().active(), &w);
    expectOneActiveWindow();
    EXPECT_TRUE(w.isVisible());
    (void)f;
}

} // namespace
