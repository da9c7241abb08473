// The calculation overrides window: load values, key filter, Enter order, leaving a box, Clear, leaving the
// window, colours, context help and messages.

#include "adjustments/form11.h"
#include "main/form1.h"
#include "settings/form18.h"
#include "tests/support/harness.h"
#include "tools/form23.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>

namespace {

// Line break used inside the expected message texts.
const QString CrLf = QStringLiteral("\r\n");

// Fixture for the overrides window. shown() starts the program at most once per test, because
// several tests show the window repeatedly.
class OverridesWindow : public AppTest {
  protected:
    // Starts the program only on the first call, unless a test has already called start() itself
    // and set forms_started_.
    Form11& shown() {
        if (!forms_started_) {
            start();
            forms_started_ = true;
        }
        Form11& f = forms().Form11();
        f.Show();
        EXPECT_TRUE(waitUntilActiveForGood(&f));
        return f;
    }
    // The ten boxes of the tax rows, each limited to ten characters. careBoxes holds the eight
    // whose length is unlimited.
    QList<vb::TextBox*> taxBoxes(Form11& f) {
        return {f.Text31, f.Text32, f.Text37, f.Text38, f.Text39,
                f.Text40, f.Text41, f.Text42, f.Text43, f.Text44};
    }
    QList<vb::TextBox*> careBoxes(Form11& f) {
        return {f.Text1, f.Text2, f.Text3, f.Text4, f.Text5, f.Text6, f.Text7, f.Text8};
    }
    // Stays false until the program has been started in this test, so start() runs once.
    bool forms_started_ = false;
};

// Checks a freshly built window: 22 empty boxes, their length limits, switch defaults, captions,
// and window flags without a close button.
TEST_F(OverridesWindow, LoadsEmptyWithItsSwitchesAndWindowProperties) {
    start();
    Form11& f = forms().Form11();
    EXPECT_EQ(f.Caption(), QStringLiteral("Vendrel 2016"));
    EXPECT_EQ(f.Width(), 5070);
    EXPECT_EQ(f.Height(), 6975);
    EXPECT_TRUE(f.windowFlags() & Qt::Tool);
    EXPECT_FALSE(f.windowFlags() &
                 (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(f.KeyPreview);
    ASSERT_EQ(f.boxes().size(), 22);
    for (vb::TextBox* b : f.boxes())
        EXPECT_EQ(b->Text(), QString()) << b->Name.toStdString();
    for (vb::TextBox* b : taxBoxes(f))
        EXPECT_EQ(b->MaxLength(), 10) << b->Name.toStdString();
    // A MaxLength of 0 means no limit; the typing test keeps 15 characters in Text4.
    for (vb::TextBox* b : careBoxes(f) + QList<vb::TextBox*>{f.Text9, f.Text10})
        EXPECT_EQ(b->MaxLength(), 0) << b->Name.toStdString();
    EXPECT_EQ(f.Check1->Value(), 0);
    EXPECT_EQ(f.Check2->Value(), 0);
    EXPECT_EQ(f.Check3->Value(), 0);
    // Check5 starts checked, the other three switches unchecked.
    EXPECT_EQ(f.Check5->Value(), 1);
    EXPECT_EQ(f.Label46->Caption(), QStringLiteral("Noncustodial             Custodial"));
    EXPECT_EQ(f.Command6->Caption(), QStringLiteral("Income and Wage Series Analysis"));
    // The kept values lie outside the window.
    for (vb::Control* c : std::initializer_list<vb::Control*>{f.Text73, f.Text74, f.Check2, f.Check3})
        EXPECT_GT(c->Left(), f.Width()) << c->Name.toStdString();
}

// Every box keeps only digits and one point of its own. Unlike the credits window, there is no cap
// on the digits before the point.
TEST_F(OverridesWindow, BoxesTakeDigitsAndOnePointOfTheirOwn) {
    Form11& f = shown();
    struct Case {
        const char* before;
        const char* typed;
        const char* after;
    };
    const Case cases[] = {
        {"", "2500.75", "2500.75"},
        {"", "-1,2a3 $", "123"},
        {"", "1.2.3", "1.23"},
        {"1.5", ".", "1.5"},
        {"", ".", "."},
        {"", "123456789", "123456789"}, // no limit on the digits before the point
    };
    // The same cases run for all twenty typed boxes: tax rows, care boxes, Text9 and Text10.
    for (vb::TextBox* box : taxBoxes(f) + careBoxes(f) + QList<vb::TextBox*>{f.Text9, f.Text10}) {
        for (const Case& c : cases) {
            box->setText(QString::fromLatin1(c.before));
            QTest::keyClicks(box, QString::fromLatin1(c.typed));
            EXPECT_EQ(box->Text(), QString::fromLatin1(c.after))
                << box->Name.toStdString() << " typing " << c.typed << " after " << c.before;
        }
        // Backspace passes the filter: "12" becomes "1".
        box->setText(QStringLiteral("12"));
        QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_EQ(box->Text(), QStringLiteral("1"));
        // The clipboard shortcuts type control characters, which are dropped too.
        QGuiApplication::clipboard()->setText(QStringLiteral("-7,5x"));
        // Pasting "-7,5x" with Ctrl+V leaves the box at "1".
        sendControlKey(box, Qt::Key_V);
        EXPECT_EQ(box->Text(), QStringLiteral("1")) << box->Name.toStdString();
        box->selectAll();
        sendControlKey(box, Qt::Key_X);
        EXPECT_EQ(box->Text(), QStringLiteral("1")) << box->Name.toStdString();
    }
    // A point in another box does not refuse one here.
    f.Text31->setText(QStringLiteral("1.5"));
    // The point check looks only at the box being typed in, so Text40 takes "2.5" while Text31
    // holds "1.5".
    f.Text40->setText(QString());
    QTest::keyClicks(f.Text40, QStringLiteral("2.5"));
    EXPECT_EQ(f.Text40->Text(), QStringLiteral("2.5"));
    // The first five rows take ten characters, the others any number.
    f.Text37->setText(QString());
    // Of twelve digits, Text37 keeps the first ten.
    QTest::keyClicks(f.Text37, QStringLiteral("123456789012"));
    EXPECT_EQ(f.Text37->Text(), QStringLiteral("1234567890"));
    f.Text4->setText(QString());
    QTest::keyClicks(f.Text4, QStringLiteral("123456789012.25"));
    EXPECT_EQ(f.Text4->Text(), QStringLiteral("123456789012.25"));
}

// Enter moves the focus along a fixed order and wraps at the end. The custodial sequence ends on
// Text1.
TEST_F(OverridesWindow, EnterMovesThroughTheBoxesInTheirOrder) {
    Form11& f = shown();
    // Noncustodial order: the five tax rows, Text9, Text10, then Text1 to Text8, and back to
    // Text31.
    const QList<vb::TextBox*> ncp = {f.Text31, f.Text32, f.Text37, f.Text38, f.Text39, f.Text9,
                                     f.Text10, f.Text1,  f.Text2,  f.Text3,  f.Text4,  f.Text5,
                                     f.Text6,  f.Text7,  f.Text8,  f.Text31};
    const QList<vb::TextBox*> cp = {f.Text40, f.Text41, f.Text42, f.Text43, f.Text44, f.Text1};
    // Each sequence starts by focusing its first box. Enter is then sent to whichever widget holds
    // the focus.
    for (const QList<vb::TextBox*>& order : {ncp, cp}) {
        order[0]->SetFocus();
        for (int i = 1; i < order.size(); ++i) {
            const QString before = order[i - 1]->Text();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), order[i]->widget())
                << "after " << order[i - 1]->Name.toStdString();
            // The Enter key itself is not inserted into the box it leaves.
            EXPECT_EQ(order[i - 1]->Text(), before); // the key itself is dropped
        }
    }
}

TEST_F(OverridesWindow, LeavingABoxFormatsAFilledOne) {
    Form11& f = shown();
    // Leaving formats to two rounded decimals: "7." becomes "7.00", "12.345" becomes "12.35", "."
    // becomes "0.00". Empty stays empty.
    const std::pair<const char*, const char*> cases[] = {{"1500", "1500.00"}, {".", "0.00"}, {"0", "0.00"},
                                                         {"12.345", "12.35"}, {"", ""},      {"7.", "7.00"}};
    for (vb::TextBox* box : {f.Text31, f.Text44, f.Text9, f.Text10, f.Text4}) {
        for (auto [typed, after] : cases) {
            box->SetFocus();
            box->setText(QString::fromLatin1(typed));
            (box == f.Text31 ? f.Text32 : f.Text31)->SetFocus();
            EXPECT_EQ(box->Text(), QString::fromLatin1(after)) << box->Name.toStdString() << " " << typed;
        }
    }
}

// Command1 (Clear) empties every box except Text9 and Text10 and leaves the switches alone.
TEST_F(OverridesWindow, ClearEmptiesAllButCashMedicalAndTheSwitches) {
    Form11& f = shown();
    for (vb::TextBox* b : f.boxes())
        b->setText(QStringLiteral("10.00"));
    f.Check1->setValue(1);
    f.Check5->setValue(0);
    f.Command1->press();
    for (vb::TextBox* b : f.boxes()) {
        const bool kept = b == f.Text9 || b == f.Text10;
        EXPECT_EQ(b->Text(), kept ? QStringLiteral("10.00") : QString()) << b->Name.toStdString();
    }
    EXPECT_EQ(f.Check1->Value(), 1);
    EXPECT_EQ(f.Check5->Value(), 0);

    // clearmod leaves the child-care boxes too.
    for (vb::TextBox* b : f.boxes())
        b->setText(QStringLiteral("10.00"));
    // clearmod empties only the tax boxes and Text73 and Text74.
    f.clearmod();
    for (vb::TextBox* b : f.boxes()) {
        const bool emptied = taxBoxes(f).contains(b) || b == f.Text73 || b == f.Text74;
        EXPECT_EQ(b->Text(), emptied ? QString() : QStringLiteral("10.00")) << b->Name.toStdString();
    }
}

// Each way of leaving hides the window and brings back the main window. The same object keeps its
// box text and switch.
TEST_F(OverridesWindow, DoneEscAndDeactivationHideItKeepingTheBoxes) {
    const std::function<void(Form11&)> ways[] = {
        [](Form11& f) { f.Command3->press(); },
        [](Form11& f) { QTest::keyClick(f.Text31, Qt::Key_Escape); },
        [this](Form11& f) {
            // The main window taking over deactivates this window, which then hides. This follows
            // the activation change, so it is waited for.
            form1().Show();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !f.isVisible(); }, HangMs));
        },
    };
    for (const auto& leave : ways) {
        // shown() re-shows the window for each way, so every way starts from a visible window.
        Form11& f = shown();
        f.Text40->setText(QStringLiteral("321.00"));
        f.Check1->setValue(1);
        leave(f);
        EXPECT_FALSE(f.isVisible());
        EXPECT_TRUE(form1().isVisible());
        Form11& again = shown();
        EXPECT_EQ(&again, &f);
        EXPECT_EQ(again.Text40->Text(), QStringLiteral("321.00"));
        EXPECT_EQ(again.Check1->Value(), 1);
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(OverridesWindow, ANewCaseEmptiesEveryBoxAndResetsTheSwitches) {
    Form11& f = shown();
    for (vb::TextBox* b : f.boxes())
        b->setText(QStringLiteral("10.00"));
    f.Check1->setValue(1);
    f.Check5->setValue(0);
    f.Check2->setValue(1);
    // The window is hidden first, then the new case replaces it.
    f.Command3->press();
    form1().clear();
    QTest::qWait(0);
    // The fresh window has every box empty, Check1 and Check2 off, and Check5 back on.
    Form11& fresh = shown();
    for (vb::TextBox* b : fresh.boxes())
        EXPECT_EQ(b->Text(), QString()) << b->Name.toStdString();
    EXPECT_EQ(fresh.Check1->Value(), 0);
    EXPECT_EQ(fresh.Check2->Value(), 0);
    EXPECT_EQ(fresh.Check5->Value(), 1);
}

TEST_F(OverridesWindow, ActivationPlacesTheWindowAndPaintsTheCustodialBoxes) {
    start();
    // Marks the program as started, so shown() does not call start() again after the colour file
    // and position are set.
    forms_started_ = true;
    // The colour is written here in decimal form. The test expects the same custodial colour as
    // the hex form gives in the credits window test.
    writeFile(configFolder() + "vdl-ccolor.txt", "8454143\r\n"); // &H80FFFF
    form1().Move(600, 450);
    Form11& f = shown();
    // The window sits 3600 to the right of the main window's left edge, at the same top: 600 +
    // 3600 = 4200.
    EXPECT_EQ(f.Left(), 600 + 3600);
    EXPECT_EQ(f.Top(), 450);
    const QColor custodial = vb::RGB(255, 255, 128);
    for (vb::TextBox* b :
         {f.Text40, f.Text41, f.Text42, f.Text43, f.Text44, f.Text74, f.Text5, f.Text6, f.Text7, f.Text8})
        EXPECT_EQ(b->BackColor(), custodial) << b->Name.toStdString();
    for (vb::TextBox* b : {f.Text10, f.Text9, f.Text31, f.Text1, f.Text73})
        EXPECT_NE(b->BackColor(), custodial) << b->Name.toStdString();
}

TEST_F(OverridesWindow, MessagesOfTheButtons) {
    Form11& f = shown();
    // Command4 and Command5 each show one message, recorded in order. The switch stays unchecked.
    f.Command4->press();
    f.Command5->press();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("2016 Vendrel"));
    EXPECT_EQ(
        dialogs.messages[0].text,
        QStringLiteral("This pertains only to those who pay spousal support and not to those who receive "
                       "spousal support income.") +
            CrLf + CrLf + QStringLiteral("The box is unchecked by default.") + CrLf + CrLf +
            QStringLiteral("The program, by default, automatically lowers the taxable income by the amount "
                           "of spousal support entered into the 'Other Deductions' category.") +
            CrLf + CrLf +
            QStringLiteral("If you check this box, any spousal support entered into 'Other Deductions' "
                           "will not be removed from taxable income.") +
            CrLf + CrLf);
    EXPECT_EQ(
        dialogs.messages[1].text,
        QStringLiteral("The Additional Child Tax Credit is a refundable credit.  It raises the net income "
                       "of the tax payer.  Tax payers receive this tax benefit even though they have no "
                       "federal tax liability."));
    EXPECT_EQ(dialogs.messages[1].style, 0);
    EXPECT_EQ(f.Check1->Value(), 0);
}

// Presses buttons and left-clicks any other control two pixels in from its corner, which is inside
// even a small control.
void clickControl(vb::Control* c) {
    if (auto* button = dynamic_cast<vb::CommandButton*>(c))
        button->press();
    else
        QTest::mouseClick(c->widget(), Qt::LeftButton, {}, QPoint(2, 2));
}

TEST_F(OverridesWindow, OnlineHelpFamilyReportsAPageThatCannotBeShown) {
    Form11& f = shown();
    Form18::failToLoad = true;
    struct Restore {
        ~Restore() { Form18::failToLoad = false; }
    } restore;
    // All 14 controls of helpFamily lead to the same help topic and report the same failure.
    ASSERT_EQ(f.helpFamily.size(), 14);
    for (vb::Control* c : f.helpFamily) {
        dialogs.messages.clear();
        clickControl(c);
        ASSERT_EQ(dialogs.messages.size(), 1u) << c->Name.toStdString();
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Vendrel 2016 - Internet Support"));
        EXPECT_EQ(dialogs.messages[0].style, 0);
        EXPECT_EQ(dialogs.messages[0].text,
                  QStringLiteral("There is a problem viewing the help for 'Program Overrides'") + CrLf +
                      CrLf + QStringLiteral("However, you can find us by visiting ") + Form18::siteAddress())
            << c->Name.toStdString();
    }
}

TEST_F(OverridesWindow, OnlineHelpShowsTheOverridesPage) {
    Form11& f = shown();
    // Checking the first and last controls of the family covers both ends of it.
    for (vb::Control* c : {f.helpFamily.first(), f.helpFamily.last()}) {
        clickControl(c);
        ASSERT_TRUE(forms().isVisible(18)) << c->Name.toStdString();
        EXPECT_EQ(forms().Form18().WebBrowser1->LocationURL(),
                  Form18::pageAddress(QStringLiteral("/supporttopics/programoverrides.html")));
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

// Command6 shows window 23. Whether this window is still on screen afterwards is not fixed here,
// so the focus is checked only in that case.
TEST_F(OverridesWindow, SeriesAnalysisShowsTheAnalysisWindow) {
    Form11& f = shown();
    f.Command6->press();
    EXPECT_TRUE(forms().isVisible(23));
    // The focus goes back to the first box only while this window is still on screen.
    if (f.isVisible()) {
        EXPECT_EQ(f.focusWidget(), f.Text31->widget());
    }
}

// Writes a help file before each test, with records for steps 1, 8 and 9, plus a step-11 record
// with no ending line.
class OverridesHelp : public OverridesWindow {
  protected:
    void SetUp() override {
        OverridesWindow::SetUp();
        // Each record is a step number, a title, a "-" line, body lines, and a line starting "@"
        // that ends it. Record 9 has no body; record 11 never ends.
        writeFile(programFolder() + "vdlhelp.txt", "1\r\nParent Names\r\n-\r\nNames here.\r\n@\r\n"
                                                   "8\r\nCalculation Overrides\r\n-\r\nFirst line.\r\n"
                                                   "  Second line.\r\n@ end\r\n"
                                                   "9\r\nIncome Series\r\n@\r\n"
                                                   "11\r\nCommon\r\n-\r\nNever ended.\r\n");
    }
    // Selects the main window's step, then clears messages so that only the help's message is
    // counted.
    void selectRow(int row) {
        form1().List1->setListIndex(row);
        dialogs.messages.clear();
    }
};

TEST_F(OverridesHelp, ShowsTheRecordOfTheMainWindowsStep) {
    Form11& f = shown();
    selectRow(8);
    // F1 in a box shows the record of step 8. The title is "Help - " plus the record's title; each
    // body line keeps its CrLf.
    QTest::keyClick(f.Text31, Qt::Key_F1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Help - Calculation Overrides"));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("First line.\r\n  Second line.\r\n"));
    EXPECT_EQ(dialogs.messages[0].style, 0);
    // At the overrides step the window comes back after the message; at other steps it stays as it is.
    f.Hide();
    // At step 8, the help call shows the hidden window again.
    f.help();
    EXPECT_TRUE(f.isVisible());

    selectRow(1);
    f.Hide();
    f.help();
    // At step 1 the window stays hidden; only the message appears.
    EXPECT_FALSE(f.isVisible());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Help - Parent Names"));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Names here.\r\n"));

    // A record without a body shows an empty text under its title.
    selectRow(9);
    // A record with no body shows an empty text under its title.
    f.help();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Help - Income Series"));
    EXPECT_EQ(dialogs.messages[0].text, QString());
}

TEST_F(OverridesHelp, StepsWithoutARecordSaySorry) {
    Form11& f = shown();
    // Steps 0, 10 and 13 have no record in the file.
    for (int row : {0, 10, 13}) {
        selectRow(row);
        f.help();
        ASSERT_EQ(dialogs.messages.size(), 1u) << row;
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Sorry"));
        EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("No help is available for this subject"));
    }
}

TEST_F(OverridesHelp, ABrokenOrMissingFileShowsNothing) {
    Form11& f = shown();
    // A record that never ends shows nothing at all.
    selectRow(11); // its record never ends
    f.help();
    EXPECT_TRUE(dialogs.messages.empty());
    // Without the help file, even step 8 shows no message.
    QFile::remove(programFolder() + "vdlhelp.txt");
    selectRow(8);
    f.help();
    EXPECT_TRUE(dialogs.messages.empty());
}

} // namespace
