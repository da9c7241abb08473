// The additional tax credits and surcharges window: load values, keys, district lists, leaving and messages.

#include "adjustments/form7.h"
#include "main/form1.h"
#include "platform/activation.h"
#include "settings/form18.h"
#include "tests/support/harness.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>

namespace {

// Line break used inside the expected message texts; paragraphs in them are separated by two of
// these.
const QString CrLf = QStringLiteral("\r\n");

// Fixture for the credits window. Each test drives the Form7 that forms() hands out and checks the
// messages recorded in dialogs.messages.
class CreditsWindow : public AppTest {
  protected:
    // Starts the program, shows the window and waits up to HangMs for it to become active, so that
    // keys and focus changes sent afterwards reach it.
    Form7& shown() {
        start();
        Form7& f = forms().Form7();
        f.Show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f, HangMs));
        return f;
    }
    // Counts the newline characters of the shipped district file. Each line becomes one list item,
    // so this is the item count the tests expect in each district list. A last line with no
    // newline would not be counted.
    int shippedDistricts() {
        return int(QString::fromLatin1(readFile(programFolder() + "vdlsrtx.txt")).count(u'\n'));
    }
    // The text of the only message shown, checked to carry the given title.
    QString onlyMessage(const QString& title) {
        // Exactly one message is expected. With none, an empty text comes back, so the caller's
        // comparison fails instead of reading past the empty list.
        EXPECT_EQ(dialogs.messages.size(), 1u);
        if (dialogs.messages.empty()) return {};
        EXPECT_EQ(dialogs.messages[0].title, title);
        EXPECT_EQ(dialogs.messages[0].style, 0);
        return dialogs.messages[0].text;
    }
};

// Checks a freshly built window: empty boxes, length limits, list contents, placeholder texts,
// switch state and window flags.
TEST_F(CreditsWindow, LoadsEmptyWithItsListsAndWindowProperties) {
    start();
    // Start-up's recalculation has filled the credits boxes; a window built afresh shows its load values.
    forms().unload(7);
    // The zero wait processes pending events, so the unload is finished before Form7() is asked
    // for the window again.
    QTest::qWait(0);
    Form7& f = forms().Form7();
    EXPECT_EQ(f.Caption(), QStringLiteral("ADDITIONAL TAX CREDITS & SURCHARGES"));
    EXPECT_EQ(f.Width(), 5325);
    EXPECT_EQ(f.Height(), 6150);
    // The window is a tool window without minimize or maximize buttons.
    EXPECT_TRUE(f.windowFlags() & Qt::Tool);
    EXPECT_FALSE(f.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // With KeyPreview on, the window sees keys before the focused control. The leaving test below
    // sends Esc to a box and expects the whole window to leave.
    EXPECT_TRUE(f.KeyPreview);
    for (vb::TextBox* box : {f.Text1, f.Text2, f.Text3, f.Text4, f.Text5, f.Text6, f.Text7, f.Text8})
        EXPECT_EQ(box->Text(), QString()) << box->Name.toStdString();
    // The odd-numbered boxes hold descriptions of up to 25 characters. The even-numbered amount
    // boxes hold 10.
    for (vb::TextBox* box : {f.Text1, f.Text3, f.Text5, f.Text7})
        EXPECT_EQ(box->MaxLength(), 25);
    for (vb::TextBox* box : {f.Text2, f.Text4, f.Text6, f.Text8})
        EXPECT_EQ(box->MaxLength(), 10);
    // Both lists of older children hold 16 choices, the last being "15", and start showing "0".
    for (vb::ComboBox* older : {f.Combo1, f.Combo2}) {
        EXPECT_EQ(older->Text(), QStringLiteral("0"));
        ASSERT_EQ(older->ListCount(), 16);
        EXPECT_EQ(older->List(15), QStringLiteral("15"));
    }
    // The district lists start on the padded placeholder. The leaving test shows it trimmed once
    // the window is left.
    EXPECT_EQ(f.Combo3->Text(), QStringLiteral(" (none selected) "));
    EXPECT_EQ(f.Combo4->Text(), QStringLiteral(" (none selected) "));
    EXPECT_EQ(f.Check1->Value(), 0);
    // The background image covers the whole window, so its size equals the form's.
    EXPECT_EQ(f.Image1->Width(), f.Width());
    EXPECT_EQ(f.Image1->Height(), f.Height());
    EXPECT_EQ(f.Command2->Caption(), QStringLiteral("RETURN"));
}

// Each case fills the box with before, then types typed key by key, so the filter sees every
// character as a key press. For example, "-1,2a3 $" keeps only 1, 2 and 3.
TEST_F(CreditsWindow, AmountBoxesTakeDigitsAndOnePointWithEightDigitsBeforeIt) {
    Form7& f = shown();
    struct Case {
        const char* before;
        const char* typed;
        const char* after;
    };
    const Case cases[] = {
        {"", "1500", "1500"},
        {"", "-1,2a3 $", "123"},             // anything but digits and a point is discarded
        {"", "1.2.3", "1.23"},               // a second point is discarded
        {"1234567", "89", "12345678"},       // at most eight digits before the point
        {"12345678", "9", "12345678"},       // ... a ninth is discarded
        {"12345678", ".5", "12345678.5"},    // ... but the point is accepted
        {"123.4", "56789012", "123.456789"}, // after the point only the box's length holds
    };
    // All four amount boxes must behave the same for every case.
    for (vb::TextBox* box : {f.Text2, f.Text4, f.Text6, f.Text8}) {
        for (const Case& c : cases) {
            box->setText(QString::fromLatin1(c.before));
            QTest::keyClicks(box, QString::fromLatin1(c.typed));
            EXPECT_EQ(box->Text(), QString::fromLatin1(c.after))
                << box->Name.toStdString() << " typing " << c.typed << " after " << c.before;
        }
        // Enter adds nothing to a full box, while Backspace still removes the last digit:
        // "12345678" becomes "1234567". Editing keys pass the filter.
        box->setText(QStringLiteral("12345678"));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(box->Text(), QStringLiteral("12345678"));
        QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_EQ(box->Text(), QStringLiteral("1234567"));
        // The clipboard shortcuts type control characters, which are discarded too.
        QGuiApplication::clipboard()->setText(QStringLiteral("5x"));
        // Ctrl+V with "5x" on the clipboard leaves the box at "1234567", so nothing is pasted.
        sendControlKey(box, Qt::Key_V);
        EXPECT_EQ(box->Text(), QStringLiteral("1234567")) << box->Name.toStdString();
        // With all of the text selected, Ctrl+X would empty the box; the text stays whole instead.
        box->selectAll();
        sendControlKey(box, Qt::Key_X);
        EXPECT_EQ(box->Text(), QStringLiteral("1234567")) << box->Name.toStdString();
    }
    // The description boxes take any text.
    QTest::keyClicks(f.Text1, QStringLiteral("Energy credit 2016"));
    EXPECT_EQ(f.Text1->Text(), QStringLiteral("Energy credit 2016"));
    // None of the typing above, including the discarded characters, shows a message.
    EXPECT_TRUE(dialogs.messages.empty());
}

// Moving the focus from Text6 to Text7 is what formats Text6. The result has two decimals,
// rounded: "0.125" becomes "0.13" and a lone "." becomes "0.00". An empty box stays empty.
TEST_F(CreditsWindow, LeavingAnAmountBoxFormatsIt) {
    Form7& f = shown();
    const std::pair<const char*, const char*> cases[] = {
        {"1500", "1500.00"}, {"1234567.5", "1234567.50"}, {".", "0.00"}, {"0.125", "0.13"}, {"", ""}};
    for (auto [typed, shownText] : cases) {
        f.Text6->SetFocus();
        f.Text6->setText(QString::fromLatin1(typed));
        f.Text7->SetFocus();
        EXPECT_EQ(f.Text6->Text(), QString::fromLatin1(shownText)) << typed;
    }
}

// Leaving trims each district text and adds "%" where it is missing. "5" becomes "5%", blanks
// become "%", inner spaces stay, and the padded placeholder only loses its outer spaces.
TEST_F(CreditsWindow, LeavingNormalisesTheDistrictTexts) {
    const std::pair<const char*, const char*> cases[] = {
        {"5", "5%"},
        {"  Ames  3%  ", "Ames  3%"},
        {"Winterset 12%", "Winterset 12%"},
        {" (none selected) ", "(none selected)"},
        {"(none selected)", "(none selected)"},
        {"", "%"},
        {"   ", "%"},
    };
    // "RETURN", Esc and the close box all leave the window the same way.
    const std::function<void(Form7&)> ways[] = {
        [](Form7& f) { f.Command2->press(); },
        [](Form7& f) { QTest::keyClick(f.Text1, Qt::Key_Escape); },
        [](Form7& f) { f.close(); },
    };
    // The window is shown again before every case, because each way of leaving hides it.
    Form7& f = shown();
    for (const auto& leave : ways) {
        for (auto [typed, normal] : cases) {
            f.Show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&f, HangMs));
            f.Combo3->setText(QString::fromLatin1(typed));
            f.Combo4->setText(QString::fromLatin1(typed));
            leave(f);
            EXPECT_FALSE(f.isVisible());
            // Every way of leaving brings the main window back.
            EXPECT_TRUE(form1().isVisible());
            EXPECT_EQ(f.Combo3->Text(), QString::fromLatin1(normal)) << '"' << typed << '"';
            EXPECT_EQ(f.Combo4->Text(), QString::fromLatin1(normal)) << '"' << typed << '"';
        }
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

// Only another window of the program taking over hides this one. A foreign widget activated above
// it does not.
TEST_F(CreditsWindow, AnotherWindowOfTheProgramTakingOverHidesAndNormalises) {
    Form7& f = shown();
    // "7" gets its "%" only when the window is left, so the text reveals whether leaving happened.
    f.Combo4->setText(QStringLiteral("7"));
    // A dialog over the window (a message box) is no other window of the program: the window stays.
    QWidget dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, HangMs));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.Combo4->Text(), QStringLiteral("7"));
    // Closing the dialog and reactivating this window prepares the real takeover below.
    dialog.close();
    f.activateWindow();
    // The window is the program's active one again once it holds the keyboard, which a busy window manager
    // gives it after the platform has already reported it active.
    ASSERT_TRUE(QTest::qWaitFor([&] { return vb::Activation::rules().active() == &f && f.isActiveWindow(); },
                                HangMs));
    // Showing the main window makes another program window active. The deactivation hides this one
    // and normalises its district texts.
    form1().Show();
    // Hiding follows the activation change rather than the call, so it is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.isVisible(); }, HangMs));
    EXPECT_EQ(f.Combo4->Text(), QStringLiteral("7%"));
}

// The close box hides the window without unloading it. Form7() returns the same object, and
// everything typed or chosen is still there.
TEST_F(CreditsWindow, CloseBoxKeepsWhatWasEntered) {
    Form7& f = shown();
    f.Check1->setValue(1); // so that no recalculation fills in the credits
    f.Text1->setText(QStringLiteral("Energy credit"));
    f.Text2->setText(QStringLiteral("250.00"));
    f.Combo2->setText(QStringLiteral("2"));
    f.Combo3->setText(QStringLiteral("Ames  3%"));
    f.close();
    EXPECT_FALSE(f.isVisible());
    ASSERT_TRUE(forms().isLoaded(7));
    Form7& again = forms().Form7();
    EXPECT_EQ(&again, &f);
    EXPECT_EQ(again.Text1->Text(), QStringLiteral("Energy credit"));
    EXPECT_EQ(again.Text2->Text(), QStringLiteral("250.00"));
    EXPECT_EQ(again.Combo2->Text(), QStringLiteral("2"));
    EXPECT_EQ(again.Combo3->Text(), QStringLiteral("Ames  3%"));
    EXPECT_EQ(again.Check1->Value(), 1);
}

// A new case unloads the window, so the next Form7() is a fresh one with its load values.
TEST_F(CreditsWindow, ANewCaseDiscardsWhatWasEntered) {
    Form7& f = shown();
    f.Text5->setText(QStringLiteral("Energy credit"));
    f.Text8->setText(QStringLiteral("75.00"));
    f.Combo1->setText(QStringLiteral("3"));
    f.Combo4->setText(QStringLiteral("Ames  3%"));
    f.Check1->setValue(1);
    f.close();
    // form1().clear() starts the new case; the zero wait lets the unload complete before the
    // window is requested.
    form1().clear();
    QTest::qWait(0);
    Form7& fresh = forms().Form7();
    EXPECT_EQ(fresh.Text5->Text(), QString());
    EXPECT_NE(fresh.Text8->Text(), QStringLiteral("75.00")); // empty, or the credit the new case computes
    EXPECT_EQ(fresh.Combo1->Text(), QStringLiteral("0"));
    EXPECT_EQ(fresh.Combo4->Text(), QStringLiteral(" (none selected) "));
    EXPECT_EQ(fresh.Check1->Value(), 0);
}

// The district lists are filled from the file exactly once per window, however often it is
// activated, and again for a window built anew.
TEST_F(CreditsWindow, DistrictListsAreFilledOnceAndAgainForAWindowBuiltAfresh) {
    start();
    const int districts = shippedDistricts();
    ASSERT_GT(districts, 0);
    Form7* f = &forms().Form7();
    // Three show-and-return rounds must leave each list at the file's line count, never doubled.
    for (int round = 0; round < 3; ++round) {
        f->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f, HangMs));
        f->Command2->press();
        EXPECT_EQ(f->Combo3->ListCount(), districts) << round;
        EXPECT_EQ(f->Combo4->ListCount(), districts) << round;
    }
    // Sorted, each line an item as it stands.
    EXPECT_EQ(f->Combo3->List(0), QStringLiteral("Adair-Casey 10%"));
    // The last item of the sorted list is the file's last line in sort order.
    EXPECT_EQ(f->Combo4->List(districts - 1), QStringLiteral("Winterset 12%"));

    // A new case discards the window; the next one starts empty and fills its lists when it is activated.
    forms().unload(7);
    QTest::qWait(0);
    f = &forms().Form7();
    // A freshly built window has no district items until it is activated.
    EXPECT_EQ(f->Combo3->ListCount(), 0);
    EXPECT_EQ(f->Text2->Text(), QString());
    f->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, HangMs));
    EXPECT_EQ(f->Combo3->ListCount(), districts);
    EXPECT_EQ(f->Combo4->ListCount(), districts);
    EXPECT_EQ(f->Combo3->Text(), QStringLiteral(" (none selected) "));
}

// Without the district file, activation leaves both lists empty and shows no message.
TEST_F(CreditsWindow, MissingDistrictFileLeavesTheListsQuietly) {
    start();
    forms().unload(7);
    QTest::qWait(0);
    QFile::remove(programFolder() + "vdlsrtx.txt");
    Form7& f = forms().Form7();
    f.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, HangMs));
    EXPECT_EQ(f.Combo3->ListCount(), 0);
    EXPECT_EQ(f.Combo4->ListCount(), 0);
    EXPECT_TRUE(dialogs.messages.empty());
    // The user may still type a district.
    f.Combo3->setText(QStringLiteral("Elsewhere 4"));
    // Leaving still normalises a typed district: "Elsewhere 4" becomes "Elsewhere 4%".
    f.Command2->press();
    EXPECT_EQ(f.Combo3->Text(), QStringLiteral("Elsewhere 4%"));
}

// Activation places the window beside the main window and paints the custodial column with the
// colour read from the colour file.
TEST_F(CreditsWindow, ActivationPlacesTheWindowAndPaintsTheCustodialBoxes) {
    start();
    writeFile(configFolder() + "vdl-ccolor.txt", "&H80FFFF&\r\n");
    // The main window is moved first, because the credits window's position is derived from it.
    form1().Move(1200, 900);
    Form7& f = forms().Form7();
    f.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, HangMs));
    // The window sits 2900 to the right of the main window's left edge, at the same top: 1200 +
    // 2900 = 4100.
    EXPECT_EQ(f.Left(), 1200 + 2900);
    EXPECT_EQ(f.Top(), 900);
    const QColor custodial = vb::RGB(255, 255, 128);
    // Text5 to Text8 and Combo2 and Combo4 take the file's colour. The noncustodial controls
    // checked next must not.
    for (vb::Control* c :
         std::initializer_list<vb::Control*>{f.Text5, f.Text6, f.Text7, f.Text8, f.Combo2, f.Combo4})
        EXPECT_EQ(c->BackColor(), custodial) << c->Name.toStdString();
    for (vb::Control* c : std::initializer_list<vb::Control*>{f.Text1, f.Text2, f.Combo1, f.Combo3})
        EXPECT_NE(c->BackColor(), custodial) << c->Name.toStdString();

    // A damaged colour file leaves the colours as they are.
    f.Command2->press();
    // "pink" cannot be read as a colour, so the colour from the earlier activation stays and no
    // message appears.
    writeFile(configFolder() + "vdl-ccolor.txt", "pink\r\n");
    f.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, HangMs));
    EXPECT_EQ(f.Text5->BackColor(), custodial);
    EXPECT_TRUE(dialogs.messages.empty());
}

// Choosing a noncustodial district moves the focus to Text1; choosing a custodial one moves it to
// Text5.
TEST_F(CreditsWindow, ChoosingADistrictMovesOnToTheParentsFirstBox) {
    Form7& f = shown();
    f.Combo3->setListIndex(3);
    EXPECT_EQ(QApplication::focusWidget(), f.Text1->widget());
    f.Combo4->setListIndex(4);
    EXPECT_EQ(QApplication::focusWidget(), f.Text5->widget());
    // While a client file restores the window, choosing a custodial district does nothing more.
    f.Text2->SetFocus();
    // With f7old set on the main window, the choice takes effect, but the focus stays where it
    // was.
    form1().f7old = 1;
    f.Combo4->setListIndex(5);
    EXPECT_EQ(QApplication::focusWidget(), f.Text2->widget());
    EXPECT_EQ(f.Combo4->Text(), f.Combo4->List(5));
}

// The main window's Command23 opens this window only when no pay period is awaited.
TEST_F(CreditsWindow, TheMainWindowsButtonOpensTheWindowUnlessAPayPeriodIsAwaited) {
    start();
    form1().Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form1(), HangMs));
    // The pay-period chooser awaits a period for the wage: it keeps the focus and the window stays closed.
    form1().m1 = QStringLiteral("text3");
    form1().List3->setVisible(true);
    int chooserFocus = 0;
    // Counts focus arrivals at the chooser. The button must give it the focus once instead of
    // opening the window.
    form1().List3->GotFocus = [&] { ++chooserFocus; };
    form1().Command23->press();
    EXPECT_FALSE(forms().isVisible(7));
    EXPECT_EQ(chooserFocus, 1);
    // With the chooser hidden, the same button now opens the window.
    form1().List3->setVisible(false);
    form1().Command23->press();
    EXPECT_TRUE(forms().isVisible(7));
}

// Command3 shows the switch's explanation as one message, whose paragraphs are separated by two
// CrLf.
TEST_F(CreditsWindow, QuestionMarkExplainsTheSwitch) {
    Form7& f = shown();
    f.Command3->press();
    EXPECT_EQ(
        onlyMessage(QStringLiteral("2016 Vendrel")),
        QStringLiteral("The Child Tax Credit is automatically calculated by the program.") + CrLf + CrLf +
            QStringLiteral("Checking the box prevents the program from overwriting what is entered. This "
                           "will also turn off the part of the 'what if' analysis about the effect of "
                           "claiming the children as tax dependents.") +
            CrLf + CrLf +
            QStringLiteral("If there are tax dependent children over age 17 or you entered other tax "
                           "credits besides the Child Tax Credit, you will need to check this box to "
                           "prevent the program from erasing the amount of tax credit you have "
                           "entered.") +
            CrLf + CrLf +
            QStringLiteral("Click the Help! button to see more information about the Child Tax Credit."));
    // Reading the explanation does not change the switch.
    EXPECT_EQ(f.Check1->Value(), 0);
}

// Every help label reports the failed page with its topic and the site address. Label16 has its
// own topic; all the others share one.
TEST_F(CreditsWindow, HelpLinksReportAPageThatCannotBeShown) {
    Form7& f = shown();
    // failToLoad makes the help browser fail. The Restore guard resets it when the test ends, even
    // after a failed ASSERT, so later tests get working pages.
    Form18::failToLoad = true;
    struct Restore {
        ~Restore() { Form18::failToLoad = false; }
    } restore;
    const QString referral =
        CrLf + CrLf + QStringLiteral("However, you can find us by visiting ") + Form18::siteAddress();
    const QString dependents =
        QStringLiteral("There is a problem viewing the help for 'Tax and Dependents'") + referral;
    const std::pair<vb::Label*, QString> links[] = {
        {f.Label7, dependents},
        {f.Label9, dependents},
        {f.Label8, dependents},
        {f.Label10, dependents},
        {f.Label4, dependents},
        {f.Label11, dependents},
        {f.Label14, dependents},
        {f.Label15, dependents},
        {f.Label2, dependents},
        {f.Label16, QStringLiteral("There is a problem viewing the help for 'Child Tax Credits'") + referral},
    };
    for (const auto& [label, text] : links) {
        // Clearing before each click means onlyMessage sees only the message from this label.
        dialogs.messages.clear();
        QTest::mouseClick(label, Qt::LeftButton);
        EXPECT_EQ(onlyMessage(QStringLiteral("Vendrel 2016 - Internet Support")), text)
            << label->Name.toStdString();
    }
}

// When the page loads, clicking Label14 shows window 18 at the dependents page, with no message.
TEST_F(CreditsWindow, HelpLinkShowsItsPageInTheHelpBrowser) {
    Form7& f = shown();
    QTest::mouseClick(f.Label14, Qt::LeftButton);
    ASSERT_TRUE(forms().isVisible(18));
    EXPECT_EQ(forms().Form18().WebBrowser1->LocationURL(),
              Form18::pageAddress(QStringLiteral("/supporttopics/dependentsdefined.html")));
    EXPECT_TRUE(dialogs.messages.empty());
}

} // namespace
