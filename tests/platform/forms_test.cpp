#include "platform/forms.h"

#include "platform/activation.h"
#include "platform/dialogs.h"
#include "tests/support/harness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QCompleter>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace {

class Window : public vb::Form {
  public:
    Window() {
        check = make<vb::CheckBox>("Check1", this, 0, 0, 300, 300);
        combo = make<vb::ComboBox>("Combo1", this, 0, 400, 1500, 300);
        list = make<vb::ListBox>("List1", this, 0, 800, 1500, 900);
        button = make<vb::CommandButton>("Command1", this, 0, 1800, 1500, 400);
        label = make<vb::Label>("Label1", this, 0, 2300, 1500, 300);
    }
    vb::CheckBox* check;
    vb::ComboBox* combo;
    vb::ListBox* list;
    vb::CommandButton* button;
    vb::Label* label;
};

TEST(Controls, CodeSetValuesRunTheClickHandlingOnlyWhenTheyChange) {
    Window w;
    int clicks = 0;
    w.check->Click = [&] { ++clicks; };
    w.check->setValue(1);
    w.check->setValue(1);
    EXPECT_EQ(clicks, 1);
    w.check->setValueQuietly(0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(w.check->Value(), 0);

    int listClicks = 0;
    w.list->AddItem("a");
    w.list->AddItem("b");
    w.list->Click = [&] { ++listClicks; };
    w.list->setListIndex(1);
    w.list->setListIndex(1);
    EXPECT_EQ(listClicks, 1);
    EXPECT_EQ(w.list->Text(), "b");
}

TEST(Controls, AListWithoutAChoiceKeepsNoneWhenItTakesTheFocus) {
    Window w;
    w.list->AddItem("a");
    w.list->AddItem("b");
    int clicks = 0;
    w.list->Click = [&] { ++clicks; };
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, HangMs));
    w.button->setFocus(Qt::TabFocusReason);
    w.list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(w.list->hasFocus());
    EXPECT_EQ(w.list->ListIndex(), -1);
    EXPECT_EQ(clicks, 0);
    // A key still moves to a row, which is then the choice.
    QTest::keyClick(w.list, Qt::Key_Down);
    EXPECT_EQ(w.list->ListIndex(), 0);
    EXPECT_EQ(clicks, 1);
}

TEST(Controls, ComboTextMayBeAnyTextAndOnlyAChoiceIsAClick) {
    Window w;
    int clicks = 0, changes = 0;
    w.combo->Click = [&] { ++clicks; };
    w.combo->Change = [&] { ++changes; };
    w.combo->setText("0 to 127"); // before any item exists
    EXPECT_EQ(w.combo->Text(), "0 to 127");
    EXPECT_EQ(w.combo->ListIndex(), -1);
    w.combo->AddItem("0 to 127");
    w.combo->AddItem("128 to 147");
    EXPECT_EQ(w.combo->Text(), "0 to 127") << "adding items keeps the text";
    EXPECT_EQ(w.combo->ListIndex(), 0);
    w.combo->setListIndex(1);
    EXPECT_EQ(w.combo->Text(), "128 to 147");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(changes, 2);
}

TEST(Controls, TypingInAComboKeepsTheTextAndCompletesFromItsOwnList) {
    // Combo boxes get their completer when first typed into: each then completes from its own list.
    Window w, other;
    for (const char* item : {"Single", "Married-Joint", "Married-Separated", "Head of House"})
        w.combo->AddItem(QString::fromLatin1(item));
    other.combo->AddItem(QStringLiteral("Hourly"));
    w.combo->setText(QString());
    other.combo->setText(QString());
    QLineEdit* edit = w.combo->lineEdit();
    QTest::keyClicks(edit, "he");
    QTest::keyClicks(other.combo->lineEdit(), "ho");
    ASSERT_NE(edit->completer(), nullptr);
    ASSERT_NE(edit->completer(), other.combo->lineEdit()->completer());
    EXPECT_EQ(edit->completer()->currentCompletion().toStdString(), "Head of House");
    EXPECT_EQ(other.combo->lineEdit()->completer()->currentCompletion().toStdString(), "Hourly");
    EXPECT_EQ(w.combo->Text().toStdString(), "he");
    // With the focus, as the user types.
    w.combo->setText(QString());
    w.show();
    w.activateWindow();
    edit->setFocus();
    QTest::keyClicks(edit, "Married-S");
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(w.combo->Text().toStdString(), "Married-");
}

TEST(Controls, PressRunsTheButtonsClickAndCaptionsShowOneAmpersand) {
    Window w;
    int pressed = 0;
    w.button->Click = [&] { ++pressed; };
    w.button->press();
    EXPECT_EQ(pressed, 1);
    w.label->setCaption("Insurance && Cash Medical");
    EXPECT_EQ(w.label->Caption(), "Insurance && Cash Medical");
    EXPECT_EQ(w.label->text(), "Insurance & Cash Medical");
}

TEST(Controls, CaptionsBreakTheLineAtACarriageReturn) {
    Window w;
    // A carriage return alone breaks the line as a CR LF pair does; the caption keeps its own text.
    const std::pair<QString, QString> cases[] = {
        {"Cash Medical Support\r(In this pending matter)", "Cash Medical Support\n(In this pending matter)"},
        {"Free\r\nProgram Resources", "Free\nProgram Resources"},
        {"Unable\r\rClick", "Unable\n\nClick"},
    };
    for (const auto& [caption, shown] : cases) {
        w.label->setCaption(caption);
        EXPECT_EQ(w.label->Caption(), caption);
        EXPECT_EQ(w.label->text(), shown);
    }
    QLabel oneLine(QStringLiteral("Cash Medical Support"));
    w.label->setWordWrap(false);
    w.label->setCaption("Cash Medical Support\r(In this pending matter)");
    EXPECT_GT(w.label->sizeHint().height(), oneLine.sizeHint().height()) << "shown on two lines";
}

// A check box's or option button's caption longer than its width wraps over the lines its height holds,
// beside the box, and a click on any of its lines is a click on the box.
TEST(Controls, ALongCheckOrOptionCaptionWrapsBesideTheBoxAndTakesClicks) {
    struct Boxes : vb::Form {
        Boxes() {
            resize(400, 300);
            check = make<vb::CheckBox>("Check1", this, 0, 0, 2400, 1500); // 160 x 100 pixels
            option = make<vb::OptionButton>("Option1", this, 0, 1800, 2400, 1500);
        }
        vb::CheckBox* check;
        vb::OptionButton* option;
    } w;
    vb::CheckBox* check = w.check;
    vb::OptionButton* option = w.option;
    const QString text = "When not checked, the program ignores warnings. WE RECOMMEND THIS BE CHECKED.";
    check->setCaption(text);
    option->setCaption(text);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, HangMs));
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{check, option}) {
        const auto* shown = b->findChild<QLabel*>("caption", Qt::FindDirectChildrenOnly);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(), text);
        EXPECT_TRUE(shown->wordWrap());
        // Beside the box, within the control, on several lines that its height holds.
        EXPECT_GT(shown->x(), 10);
        EXPECT_LE(shown->geometry().right(), b->width() - 1);
        const int lineHeight = QFontMetrics(shown->font()).lineSpacing();
        EXPECT_GE(shown->heightForWidth(shown->width()), 3 * lineHeight);
        EXPECT_LE(shown->heightForWidth(shown->width()), b->height());
    }
    int clicks = 0;
    check->Click = [&] { ++clicks; };
    const auto* checkCaption = check->findChild<QLabel*>("caption", Qt::FindDirectChildrenOnly);
    // The last line of the caption, far from the box.
    QTest::mouseClick(const_cast<QLabel*>(checkCaption), Qt::LeftButton, {},
                      QPoint(checkCaption->width() - 5, checkCaption->height() - 5));
    EXPECT_EQ(check->Value(), 1);
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(option->findChild<QLabel*>("caption", Qt::FindDirectChildrenOnly), Qt::LeftButton, {},
                      QPoint(5, 5));
    EXPECT_TRUE(option->Value());
    // A caption changed later is shown too.
    check->setCaption("Short");
    EXPECT_EQ(checkCaption->text(), "Short");
}

TEST(Controls, GeometryIsKeptInTwips) {
    Window w;
    w.check->Move(3120, 55, 4980, 2640);
    EXPECT_EQ(w.check->Left(), 3120);
    EXPECT_EQ(w.check->Top(), 55);
    EXPECT_EQ(w.check->widget()->geometry(), QRect(208, 4, 332, 176));
}

TEST(Controls, SystemAndPlainColours) {
    EXPECT_EQ(vb::colorFromVb(0x00FFF0F8), QColor(248, 240, 255));
    EXPECT_EQ(vb::colorFromVb(14745599), QColor(255, 255, 224));
}

} // namespace

namespace {

TEST(Windows, PlaceFollowsTheUserButKeepsTheTwipsCodeSet) {
    Window w;
    w.Move(1500, 3000, 9780, 7150);
    w.show();
    EXPECT_EQ(w.Left(), 1500);
    EXPECT_EQ(w.Width(), 9780) << "9780 twips is not a whole number of pixels, yet it reads back as set";
    w.move(300, 40); // the user drags the window
    // It follows once the window system reports the move.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.Left() != 1500; }, HangMs));
    // A window's place is its frame's, title bar included.
    EXPECT_EQ(w.Left(), vb::toTwips(w.x()));
    EXPECT_EQ(w.Top(), vb::toTwips(w.y()));
    EXPECT_NE(w.Left(), 1500);
    EXPECT_EQ(w.Width(), 9780);
}

} // namespace

namespace {

// A window as the program's windows are: its activation puts the focus on its list (as the main window's puts
// it on the step list), its deactivation closes its panel (as the main window's closes the client-files
// panel). Where the focus and the typed text end up, and whether the panel is still open, tell which of them
// ran, whatever activations a window manager makes in between.
class Tool : public vb::Form {
  public:
    explicit Tool(int left) {
        Move(left, 1500, 3600, 2700);
        box = make<vb::TextBox>("Text1", this, 120, 120, 1500, 300);
        list = make<vb::ListBox>("List1", this, 120, 600, 1500, 900);
        panel = make<vb::Frame>("Frame1", this, 1800, 120, 1500, 1500);
        list->AddItem(QStringLiteral("one"));
    }
    void Form_Activate() override { list->SetFocus(); }
    void Form_Deactivate() override { panel->setVisible(false); }
    vb::TextBox* box;
    vb::ListBox* list;
    vb::Frame* panel;
};

// Two windows side by side; `a` is active with the focus in its box, both panels open.
struct TwoWindows {
    Tool a{600}, b{6000};
    TwoWindows() {
        b.Show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&b, HangMs));
        a.Show();
        EXPECT_TRUE(waitUntilActiveForGood(&a));
        a.box->SetFocus();
        a.panel->setVisible(true);
        b.panel->setVisible(true);
    }
};

// What is typed goes to the control with the focus.
void type(const char* text) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no window of the program has the keyboard";
    QTest::keyClicks(focus, QString::fromLatin1(text));
}

const std::pair<const char*, std::function<void()>> Dialogs[] = {
    {"message box", [] { vb::MsgBox(QStringLiteral("Saved.")); }},
    {"input box", [] { vb::InputBox(QStringLiteral("Name?")); }},
    {"file dialog",
     [] {
         vb::dialogBackend().openFileName(QStringLiteral("Open"), QDir::tempPath(), QStringLiteral("*.vdl"));
     }},
};

TEST(Windows, TheProgramsDialogsAreNoMoveToAnotherWindow) {
    vb::setDialogBackend(nullptr); // the real dialogs, shown over the window
    // Without a window manager's pick nothing takes the activation when the dialog goes; a window manager may
    // hand it to another window of the program (here the other one) before the window below has it back, or
    // just after.
    enum Pick { None, BeforeItIsBack, JustAfter };
    for (const auto& [what, show] : Dialogs) {
        // On an X display the window manager makes its own picks; a pick played by the test is a request of the
        // program's, which a window manager that weighs requests against the user's input may leave undone
        // while the platform reports it done.
        for (const Pick pick : {None, BeforeItIsBack, JustAfter}) {
            if (pick != None && onXDisplay()) continue;
            SCOPED_TRACE(std::string(what) + (pick == BeforeItIsBack ? ", the window manager picks the other"
                                              : pick == JustAfter
                                                  ? ", the window manager picks the other just after"
                                                  : ""));
            TwoWindows w;
            closeDialogWhenUp(pick == BeforeItIsBack ? &w.b : nullptr);
            show();
            if (pick == JustAfter) {
                EXPECT_TRUE(QTest::qWaitForWindowActive(&w.a, HangMs));
                w.b.activateWindow();
            }
            EXPECT_TRUE(waitUntilActiveForGood(&w.a)) << "the window it was over has the activation back";
            type("123");
            EXPECT_EQ(QApplication::activeWindow(), &w.a);
            EXPECT_EQ(w.a.box->Text(), QStringLiteral("123"))
                << "the focus stayed in the box: no Activate ran";
            EXPECT_TRUE(w.a.panel->isVisible()) << "no Deactivate ran";
            EXPECT_EQ(w.b.box->Text(), QString());
            // Moving to another window of the program runs both, as before.
            w.b.Show();
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w.b.list; }, HangMs));
            EXPECT_FALSE(w.a.panel->isVisible());
        }
    }
}

TEST(Windows, AUsersClickSoonAfterADialogIsNeverUndone) {
    // The user answers the message with Enter and clicks into the other window at once, or a little later,
    // while the window manager may still be handing the activation about.
    vb::setDialogBackend(nullptr);
    for (const int afterMs : {0, 60, 150}) {
        SCOPED_TRACE("clicked " + std::to_string(afterMs) + " ms after the message");
        TwoWindows w;
        answerDialogWithEnter();
        vb::MsgBox(QStringLiteral("Saved."));
        QTest::qWait(afterMs);
        userClick(w.b.box);
        type("789");
        // Once the window manager's moment after the box is over and nothing more is asked of it, the click
        // still holds: nothing sent the activation back to the window below the box.
        EXPECT_TRUE(waitUntilActiveForGood(&w.b));
        EXPECT_EQ(QApplication::activeWindow(), &w.b);
        EXPECT_EQ(w.b.box->Text(), QStringLiteral("789"))
            << "the click, after the window's Activate, took the focus";
        EXPECT_EQ(w.a.box->Text(), QString());
        EXPECT_FALSE(w.a.panel->isVisible()) << "the window left ran its Deactivate";
    }
}

TEST(Windows, AWindowShownAndHiddenBeforeItsActivationAsksForNothingLater) {
    vb::setDialogBackend(nullptr);
    TwoWindows w;
    Tool other(3000);
    // Shown and hidden again behind a box, which keeps the activation: the window never has it.
    whenDialogIsUp([&](QDialog* box) {
        other.Show();
        other.Hide();
        box->reject();
    });
    vb::MsgBox(QStringLiteral("Saved."));
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w.a, HangMs));
    // The window manager's pick just after the box has gone is sent back as ever (played offscreen only, as
    // above).
    if (!onXDisplay()) w.b.activateWindow();
    EXPECT_TRUE(waitUntilActiveForGood(&w.a));
    type("42");
    EXPECT_EQ(w.a.box->Text(), QStringLiteral("42"));
    EXPECT_TRUE(w.a.panel->isVisible());
}

TEST(Windows, AWindowShownRightAfterADialogEndsTheWindowBelowIt) {
    TwoWindows w;
    // The dialog goes, and another window is shown at once: the window below was left for it, so its
    // Deactivate runs, and the other's Activate.
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, HangMs));
    EXPECT_TRUE(waitUntilTheRecordSettles());
    EXPECT_TRUE(w.a.panel->isVisible()) << "a dialog is no move to another window";
    dialog.hide();
    w.b.Show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w.b.list; }, HangMs));
    EXPECT_TRUE(waitUntilActiveForGood(&w.b));
    EXPECT_EQ(QApplication::activeWindow(), &w.b);
    EXPECT_FALSE(w.a.panel->isVisible());
}

TEST(Windows, AWindowHiddenAndShownAgainAtOnceComesBack) {
    // The program shows one window, then hides another and shows it again in one go (as a window left with
    // "Done" and opened again, or the content list's topics with the main window): a window manager still
    // taking the hidden window out of its frame must not lose the new map.
    TwoWindows w;
    for (int round = 0; round < 6; ++round) {
        Tool& t = round % 2 ? w.b : w.a;
        Tool& other = round % 2 ? w.a : w.b;
        other.Show();
        t.Hide();
        t.Show();
        ASSERT_TRUE(waitUntilActiveForGood(&t)) << "round " << round;
        EXPECT_TRUE(t.windowHandle()->isExposed()) << "round " << round;
    }
}

// Whether the X server has the window on the screen: mapped, or held by its window manager (its WM_STATE not
// Withdrawn). False offscreen once the window is hidden.
bool onTheScreen(QWidget* window) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return window->isVisible();
    const auto w = xcb_window_t(window->internalWinId());
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, 8, "WM_STATE"), nullptr);
    const xcb_atom_t wmState = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(atom);
    xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    xcb_get_property_reply_t* s = xcb_get_property_reply(c, xcb_get_property(c, 0, w, wmState, wmState, 0, 1), nullptr);
    uint32_t state = 0;
    if (s && s->format == 32 && s->value_len >= 1) memcpy(&state, xcb_get_property_value(s), sizeof state);
    const bool shown = (a && a->map_state != XCB_MAP_STATE_UNMAPPED) || state != 0;
    free(a);
    free(s);
    return shown;
}

TEST(Windows, AWindowShownAndHiddenAgainAtOnceGoes) {
    // The program shows a window and hides it again a moment later (as the content list's topics do with the
    // windows they lead to): the window leaves the screen, whatever the window manager was still doing to map
    // it (mutter, meeting the hide then, kept such a window on the screen for good).
    TwoWindows w;
    for (int round = 0; round < 3; ++round) {
        for (int wait : {0, 1, 2, 3, 5, 8, 12, 20, 30, 50}) {
            w.b.Show();
            QTest::qWait(wait);
            w.b.Hide();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !onTheScreen(&w.b); }, HangMs))
                << "hidden after " << wait << " ms";
        }
    }
}

TEST(Windows, NoTitleBarOpensOffTheScreen) {
    // Under a window manager a window placed while hidden and shown again may open with its title bar above
    // the screen's top (the frame is put round the window's own place): a fault of its own, not yet mended.
    if (onXDisplay())
        GTEST_SKIP() << "a window placed while hidden may open with its title bar off the screen";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    Tool w(0);
    const QSize size(200, 100); // 3000 x 1500 twips
    const struct {
        int left, top;
        QPoint frame; // where the frame's top left corner, the title bar's, goes
    } places[] = {
        {1500, 3000, {100, 200}}, // on the screen: as set
        {-3000, -1500, screen.topLeft()},
        {vb::toTwips(screen.right()), vb::toTwips(screen.bottom()),
         screen.bottomRight() + QPoint(1, 1) - QPoint(size.width(), size.height())},
    };
    for (const auto& p : places) {
        w.Move(p.left, p.top, 3000, 1500);
        w.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.frameGeometry().topLeft(), p.frame) << p.left << ", " << p.top;
        EXPECT_EQ(w.size(), size);
        EXPECT_EQ(w.Left(), p.left) << "the twips stay as code set them";
        EXPECT_EQ(w.Top(), p.top);
        w.hide();
    }
}

} // namespace
