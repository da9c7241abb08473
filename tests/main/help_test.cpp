// Context help, the help pages of the main window and its keyboard commands.

#include "caseinfo/form21.h"
#include "documents/form5.h"
#include "adjustments/form11.h"
#include "main/form1.h"
#include "settings/form17.h"
#include "settings/form18.h"
#include "tests/support/webapptest.h"
#include "tools/form23.h"

#include <QFile>
#include <QPointer>
#include <QTest>

namespace {

const QString CrLf = QStringLiteral("\r\n");

class Help : public WebAppTest {
  protected:
    // help() reads this file at each call; FailuresAreReportedTwiceAndTheThirdEndsTheHelp replaces
    // it after start-up and gets a different result.
    void useHelpFile(const QByteArray& text) { writeFile(programFolder() + "vdlhelp.txt", text); }
};

// Each record is a topic number line, a title line, a "-" line, body lines, and an end line that
// begins with "@", which may carry more text, as "@ end of income" does. Record 4 has only a
// title. Topics 5 and 7 are absent. A body line of record 3 starts with 9, so the lookup for topic
// 9 finds that line before the real record 9.
const QByteArray HelpFile = "1\r\n"
                            "Parent Names\r\n"
                            "-\r\n"
                            "Type the names.\r\n"
                            "  Left is the noncustodial parent.\r\n"
                            "@\r\n"
                            "2\r\n"
                            "Income\r\n"
                            "-\r\n"
                            "Income body.\r\n"
                            "@ end of income\r\n"
                            "3\r\n"
                            "Other Income\r\n"
                            "-\r\n"
                            "Other income body.\r\n"
                            "9 lines of this body begin with a number.\r\n"
                            "@\r\n"
                            "4\r\n"
                            "Dependents\r\n"
                            "@\r\n"
                            "6\r\n"
                            "Other Deductions\r\n"
                            "-\r\n"
                            "Deductions body.\r\n"
                            "@\r\n"
                            "8\r\n"
                            "Calculation Overrides\r\n"
                            "-\r\n"
                            "Overrides body.\r\n"
                            "@\r\n"
                            "9\r\n"
                            "Income Series Analysis\r\n"
                            "-\r\n"
                            "Series body.\r\n"
                            "@\r\n";

// For each row, selecting it and calling help() must give exactly one OK-only message. Its title
// is "Help - " plus the record's title, and its text is the body with its CR LF line ends.
TEST_F(Help, TheSelectedStepsRecordIsShownWithItsTitle) {
    useHelpFile(HelpFile);
    Form1& f = started();
    const struct {
        int row;
        const char* title;
        const char* text;
    } cases[] = {
        {1, "Help - Parent Names", "Type the names.\r\n  Left is the noncustodial parent.\r\n"},
        {2, "Help - Income", "Income body.\r\n"},
        {3, "Help - Other Income", "Other income body.\r\n9 lines of this body begin with a number.\r\n"},
        {4, "Help - Dependents", ""}, // a record without body
        // Every line is tested: a body line that begins with 9 is taken as topic 9.
        {9, "Help - @", "Dependents\r\n"},
    };
    // Messages are cleared at each row, so the index 0 checks always look at that row's message
    // alone.
    for (const auto& c : cases) {
        dialogs.messages.clear();
        f.List1->setListIndex(c.row);
        f.help();
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.row;
        EXPECT_EQ(dialogs.messages[0].title, QString::fromLatin1(c.title)) << c.row;
        EXPECT_EQ(dialogs.messages[0].text, QString::fromLatin1(c.text)) << c.row;
        EXPECT_EQ(dialogs.messages[0].style, vb::vbOKOnly) << c.row;
    }
}

// Rows 5 and 7 have no record in the file, and neither do 10 or 12, so each gives the "Sorry"
// message. Row 0 gives nothing, either from help() or from a plain F1.
TEST_F(Help, RowsWithoutARecordAreSorryAndRowZeroShowsNothing) {
    useHelpFile(HelpFile);
    Form1& f = started();
    for (int row : {5, 7, 10, 12}) {
        dialogs.messages.clear();
        f.List1->setListIndex(row);
        f.help();
        ASSERT_EQ(dialogs.messages.size(), 1u) << row;
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Sorry"));
        EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("No help is available for this subject"));
    }
    dialogs.messages.clear();
    f.List1->setListIndex(0);
    f.help();
    f.Form_KeyDown(vb::vbKeyF1, 0);
    EXPECT_TRUE(dialogs.messages.empty());
}

// With the help file deleted, one run shows exactly two error messages under the program title,
// 530 and then 520, and stops there.
TEST_F(Help, FailuresAreReportedTwiceAndTheThirdEndsTheHelp) {
    Form1& f = started();
    f.List1->setListIndex(1);
    QFile::remove(programFolder() + "vdlhelp.txt");
    f.help();
    EXPECT_EQ(dialogs.texts(), QStringList({"Unexpected Error: 530...Attempting to resolve...",
                                            "Unexpected Error: 520...Attempting to resolve..."}));
    EXPECT_EQ(dialogs.messages[0].title, vb::ProgramTitle);

    // A file that ends inside the record: the help stops before showing it.
    dialogs.messages.clear();
    // The record has no "@" line, so the reader reaches the end of the file inside the body, and
    // the same error is shown twice.
    useHelpFile("1\r\nParent Names\r\n-\r\nBody without an end\r\n");
    f.help();
    EXPECT_EQ(dialogs.texts(), QStringList({"Unexpected Error: 620...Attempting to resolve...",
                                            "Unexpected Error: 620...Attempting to resolve..."}));
    // Each run counts its own failures.
    dialogs.messages.clear();
    // A second run again gives two messages, not fewer, so the failure count starts again at each
    // call.
    f.help();
    EXPECT_EQ(dialogs.messages.size(), 2u);
}

// Row 6 adds a Yes/No question after the body. dialogs.answers are used in order, one for each
// question. With No, the run ends after the one message.
TEST_F(Help, OtherDeductionsLeadsToThePensionAndChildCareMessages) {
    useHelpFile(HelpFile);
    Form1& f = started();
    f.List1->setListIndex(6);
    dialogs.answers = {vb::vbNo};
    f.help();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Deductions body.\r\n\r\n\r\nClick YES for more information about IPERS and "
              "Child Care");
    EXPECT_EQ(dialogs.messages[0].style, vb::vbYesNo);

    dialogs.messages.clear();
    // Yes and Yes gives three messages: the body, the pension text with its own Yes/No question,
    // and the child care text.
    dialogs.answers = {vb::vbYes, vb::vbYes};
    f.help();
    ASSERT_EQ(dialogs.messages.size(), 3u);
    const QString pension = dialogs.messages[1].text;
    EXPECT_TRUE(
        pension.startsWith("IPERS - MANDATORY PENSION Information\r\n\r\nGeneral Class (Teachers, Clerk's "
                           "of Court, etc.)\r\n    Employee pays in 3.70% of their GROSS income.\r\n"));
    EXPECT_TRUE(pension.endsWith("\r\n\r\nClick YES for more information about Child Care Expenses"));
    EXPECT_EQ(dialogs.messages[1].style, vb::vbYesNo);
    EXPECT_EQ(dialogs.messages[1].title, vb::ProgramTitle);
    EXPECT_EQ(
        dialogs.messages[2].text,
        "CHILD CARE INFORMATION\r\n\r\nThe noncustodial parent cannot enter child care expenses under the "
        "Child Support Guidelines.  Any amount entered would be discretionary.\r\n\r\nBe sure to enter the "
        "number of applicable children in child care as this is used to determine tax credits.");

    dialogs.messages.clear();
    // Yes then No stops after the pension text, so only two messages are shown.
    dialogs.answers = {vb::vbYes, vb::vbNo};
    f.help();
    EXPECT_EQ(dialogs.messages.size(), 2u);
}

// Form11 is hidden first, so its being visible afterwards shows that row 8's help opened it along
// with the message.
TEST_F(Help, OverridesRowShowsTheOverridesWindow) {
    useHelpFile(HelpFile);
    Form1& f = started();
    f.List1->setListIndex(8);
    forms().Form11().Hide();
    f.help();
    EXPECT_TRUE(forms().isVisible(11));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Help - Calculation Overrides"));
}

// Command13's Click is replaced by a counter. While Frame13 is visible, both help() and F1 run
// that handler and show no record.
TEST_F(Help, TheClientFilesPanelAndThePayPeriodChooserComeFirst) {
    useHelpFile(HelpFile);
    Form1& f = started();
    int fileHelp = 0;
    f.Command13->Click = [&] { ++fileHelp; };
    f.List1->setListIndex(2);
    f.Frame13->setVisible(true);
    f.help();
    f.Form_KeyDown(vb::vbKeyF1, 0);
    EXPECT_EQ(fileHelp, 2);
    EXPECT_TRUE(dialogs.messages.empty());
    f.Frame13->setVisible(false);

    // The open chooser keeps the help from showing, but F1 shows it all the same.
    f.List3->setVisible(true);
    f.help();
    EXPECT_TRUE(dialogs.messages.empty());
    f.Form_KeyDown(vb::vbKeyF1, vb::vbShiftMask);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Help - Income"));
}

// Row 1 is selected, so each of these eleven handlers must show record 1's message once. The
// ASSERT stops the test before an unset handler would be called.
TEST_F(Help, FramesAndListsAskForTheContextHelp) {
    useHelpFile(HelpFile);
    Form1& f = started();
    f.List1->setListIndex(1);
    const std::function<void()> events[] = {f.Frame1->Click,     f.Frame3->Click,     f.Frame5->Click,
                                            f.Frame6->Click,     f.Frame7->Click,     f.Frame2->DblClick,
                                            f.Combo15->DblClick, f.Combo17->DblClick, f.Text10->DblClick,
                                            f.List2->Click,      f.List2->DblClick};
    for (const auto& e : events) {
        ASSERT_TRUE(bool(e));
        e();
    }
    // One message per handler; a handler that showed two, or none, would change the total.
    EXPECT_EQ(dialogs.messages.size(), std::size(events));
}

// ---- Help pages

TEST_F(Help, ASecondHelpPageReplacesTheFirstWindow) {
    Form1& f = started();
    // The harness server answers these two paths, and waitForRequests counts the requests it has
    // received.
    server.page("/supporttopics/incomedefined.html", "<p>Income</p>");
    server.page("/supporttopics/pension.html", "<p>Pension</p>");
    f.Label3->Click();
    ASSERT_TRUE(waitForRequests(1));
    QPointer<Form18> first = &forms().Form18();
    EXPECT_TRUE(first->isVisible());
    // The first page opens Form18 at the screen's corner, 12000 wide and 1500 short of the screen
    // height.
    EXPECT_EQ(first->Left(), 0);
    EXPECT_EQ(first->Top(), 0);
    EXPECT_EQ(first->Width(), 12000);
    EXPECT_EQ(first->Height(), vb::Form::ScreenHeight() - 1500);
    EXPECT_TRUE(f.isVisible()) << "the main window stays";

    f.Label63->Click();
    ASSERT_TRUE(waitForRequests(2));
    EXPECT_EQ(server.requested,
              QStringList({"/supporttopics/incomedefined.html", "/supporttopics/pension.html"}));
    // The first window is removed by a posted deletion. The QPointer only becomes null once
    // DeferredDelete events have been delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "the first window is gone";
    Form18& second = forms().Form18();
    EXPECT_TRUE(second.isVisible());
    // The window loads in the background, so the test waits for the page text rather than checking
    // it at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.WebBrowser1->DocumentText() == "Pension"; }, HangMs));
    EXPECT_FALSE(second.WebBrowser1->canGoBack()) << "a fresh window has no history";
    EXPECT_TRUE(dialogs.messages.empty());
}

// Clicking each control makes exactly one new request. The nth click waits until the server has
// seen n requests, and the newest path is then compared.
TEST_F(Help, EachHelpLinkOpensItsPage) {
    Form1& f = started();
    const std::pair<vb::Control*, const char*> links[] = {
        {f.Label3, "/supporttopics/incomedefined.html"},
        {f.Label64, "/supporttopics/pension.html"},
        {f.Label15, "/supporttopics/dependentsdefined.html"},
        {f.Label62, "/supporttopics/otherdeductionsdefined.html"},
        {f.Label45, "/supporttopics/healthcashmed.html"},
        {f.Label52, "/supporttopics/numberofsupportchildren.html"},
        {f.Label69, "/supporttopics/qad.html"},
        {f.Command6, "/supporttopics/"},
        {f.Command2, "/guidelines/"},
        {f.Label46, "/documents/sharedexpense.doc"},
        {f.Label41, "/"},
    };
    int n = 0;
    for (auto [control, path] : links) {
        control->Click();
        ASSERT_TRUE(waitForRequests(++n)) << path;
        EXPECT_EQ(server.requested.last(), QString::fromLatin1(path));
    }
    // The home page keeps the place that the window takes when it opens: the main window's corner.
    EXPECT_EQ(forms().Form18().Left(), f.Left());
    EXPECT_EQ(forms().Form18().Top(), f.Top());
}

// With failToLoad set, Form18 is never loaded and the server gets no request. Each control shows a
// single OK-only message instead.
TEST_F(Help, EachHelpLinkHasItsMessageWhenTheBrowserCannotBeLoaded) {
    Form1& f = started();
    Form18::failToLoad = true;
    const QString site = server.base();
    const QString topics = server.base() + "/supporttopics/";
    const QString internet = QStringLiteral("Vendrel 2016 - Internet Support");
    // Most messages follow this pattern. It differs only in the topic name and in the address it
    // refers to, either the site root or the support topics folder.
    auto standard = [&](const QString& topic, const QString& referral) {
        return "There is a problem viewing the help for '" + topic +
               "'\r\n\r\nHowever, you can find us by visiting " + referral;
    };
    struct Case {
        std::vector<vb::Control*> controls;
        QString text;
        QString title;
    };
    const QString marketplace = QStringLiteral("https://www.healthcare.gov/");
    const Case cases[] = {
        {{f.Label3, f.Label4, f.Label5, f.Label6, f.Label33, f.Label36, f.Label37, f.Label55, f.Label56,
          f.Label57},
         standard("Income and Other Income", site),
         internet},
        {{f.Label63, f.Label64}, standard("Pension Income and Other Income", site), internet},
        {{f.Label14, f.Label15, f.Label16, f.Label17, f.Label18},
         standard("Tax and Dependents", site),
         internet},
        {{f.Label19, f.Label20, f.Label23, f.Label24, f.Label25, f.Label26, f.Label31, f.Label62},
         standard("Other Deductions", site),
         internet},
        {{f.Label21}, standard("Other Deductions", topics), internet},
        {{f.Label22}, standard("Cash Medical Support", topics), internet},
        {{f.Label45}, standard("Cash Medical Payments", topics), internet},
        {{f.Label29, f.Label42, f.Label52}, standard("Support Children and type of support", site), internet},
        {{f.Label9, f.Label69}, standard("Qualified Additional Dependents", site), internet},
        {{f.Command6},
         "There is a problem viewing the help index online.\r\n\r\nHowever, you can find us by visiting " +
             site,
         internet},
        {{f.Label41},
         "Unable to load your internet browser.\r\n\r\nHowever, you can find us by visiting " + site,
         internet},
        {{f.Command2}, "Unable to navigate to '" + site + "/guidelines/' .", vb::ProgramTitle},
        {{f.Label46}, "Unable to navigate to '" + site + "/documents/sharedexpense.doc' .", vb::ProgramTitle},
        {{f.Command8},
         "There is a problem viewing " + marketplace + "\r\n\r\nIf you are online, try visiting " +
             marketplace + " using your own browser.",
         internet},
    };
    int controls = 0;
    for (const Case& c : cases) {
        for (vb::Control* control : c.controls) {
            ++controls;
            dialogs.messages.clear();
            control->Click();
            ASSERT_EQ(dialogs.messages.size(), 1u) << control->Name.toStdString();
            EXPECT_EQ(dialogs.messages[0].text, c.text) << control->Name.toStdString();
            EXPECT_EQ(dialogs.messages[0].title, c.title) << control->Name.toStdString();
            EXPECT_EQ(dialogs.messages[0].style, vb::vbOKOnly);
        }
    }
    // 38 is the total of the control lists above, so dropping a control from the table would fail
    // here.
    EXPECT_EQ(controls, 38);
    EXPECT_FALSE(forms().isLoaded(18));
    EXPECT_TRUE(server.requested.isEmpty());
}

TEST_F(Help, AClickOnALinkInsideAFrameIsNotAClickOnTheFrame) {
    useHelpFile(HelpFile);
    Form1& f = started();
    // A real mouse click needs the window to be exposed on screen before the event can reach the
    // label.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, HangMs));
    f.List1->setListIndex(6);
    f.Frame5->setVisible(true);
    Form18::failToLoad = true;
    // Label19 sits inside Frame5, and the only message shown is the link's, not the frame's
    // context help.
    QTest::mouseClick(f.Label19, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(
        dialogs.messages[0].text.startsWith("There is a problem viewing the help for 'Other Deductions'"));
    // The frame itself still asks for the context help.
    dialogs.messages.clear();
    dialogs.answers = {vb::vbNo};
    // The click lands near the frame's lower right corner, away from its labels. The answer No
    // keeps row 6's help to its first message.
    QTest::mouseClick(f.Frame5, Qt::LeftButton, {}, QPoint(f.Frame5->width() - 3, f.Frame5->height() - 3));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Help - Other Deductions"));
}

// ---- Keyboard commands

TEST_F(Help, AltF9EndsTheProgramAtOnce) {
    // Alt+F9, with or without Ctrl, ends the program with no message. Ctrl alone or Shift alone
    // does nothing.
    Form1& f = started();
    EXPECT_THROW(f.Form_KeyDown(vb::vbKeyF9, vb::vbAltMask), ProgramEnded);
    EXPECT_THROW(f.Form_KeyDown(vb::vbKeyF9, vb::vbAltMask | vb::vbCtrlMask), ProgramEnded);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_NO_THROW(f.Form_KeyDown(vb::vbKeyF9, vb::vbCtrlMask));
    EXPECT_NO_THROW(f.Form_KeyDown(vb::vbKeyF9, vb::vbShiftMask));
}

// Plain F5 and Ctrl+Shift+F5 leave Label95 unchanged. Alt+F5 changes it to a value that calling
// Form5's calc_july directly gives again.
TEST_F(Help, AltF5RecalculatesAndF5AloneDoesNothing) {
    Form1& f = started();
    const QString before = f.Label95->Caption();
    f.Text3->setText("60000");
    f.Combo13->setText("2");
    f.Form_KeyDown(vb::vbKeyF5, 0);
    f.Form_KeyDown(vb::vbKeyF5, vb::vbCtrlMask | vb::vbShiftMask);
    EXPECT_EQ(f.Label95->Caption(), before);
    f.Form_KeyDown(vb::vbKeyF5, vb::vbAltMask);
    const QString recalculated = f.Label95->Caption();
    forms().Form5().calc_july();
    EXPECT_EQ(recalculated, f.Label95->Caption());
    EXPECT_TRUE(dialogs.messages.empty());
}

// Form23 opens only for Ctrl+Alt+F7. Form17 opens for Alt+F2 but not for plain, Ctrl or Shift F2.
// Shift+F8 opens Form21, and the main window stays visible.
TEST_F(Help, WindowKeysNeedTheirModifiers) {
    Form1& f = started();
    for (int shift : {0, int(vb::vbCtrlMask), int(vb::vbAltMask), int(vb::vbShiftMask)})
        f.Form_KeyDown(vb::vbKeyF7, shift);
    EXPECT_FALSE(forms().isVisible(23));
    f.Form_KeyDown(vb::vbKeyF7, vb::vbCtrlMask | vb::vbAltMask);
    EXPECT_TRUE(forms().isVisible(23));

    for (int shift : {0, int(vb::vbCtrlMask), int(vb::vbShiftMask)})
        f.Form_KeyDown(vb::vbKeyF2, shift);
    EXPECT_FALSE(forms().isVisible(17));
    f.Form_KeyDown(vb::vbKeyF2, vb::vbAltMask);
    EXPECT_TRUE(forms().isVisible(17));

    f.Form_KeyDown(vb::vbKeyF8, vb::vbShiftMask);
    EXPECT_TRUE(forms().isVisible(21));
    EXPECT_TRUE(f.isVisible()) << "the main window stays";
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Help, EnterMovesToTheStepListUnlessTheChooserIsOpen) {
    Form1& f = started();
    f.activateWindow();
    // hasFocus only holds in an active window, so the test waits for activation before moving the
    // focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, HangMs));
    f.List1->setListIndex(1);
    f.Frame1->setVisible(true);
    f.Text1->SetFocus();
    // With Text1 focused in Frame1, Enter moves the focus to List1. The second half shows that a
    // visible List3 keeps it from moving.
    f.Form_KeyDown(vb::vbKeyReturn, 0);
    EXPECT_TRUE(f.List1->hasFocus());

    f.Text1->SetFocus();
    f.List3->setVisible(true);
    f.Form_KeyDown(vb::vbKeyReturn, 0);
    EXPECT_FALSE(f.List1->hasFocus());
}

// Swallows the close request, to see that one was made.
class CloseWatch : public QObject {
  public:
    // The number of close requests caught since the filter was installed.
    int requests = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::Close) return false;
        ++requests;
        // ignore() turns the close down, and returning true stops the event, so the window stays
        // open for the later checks.
        e->ignore();
        return true;
    }
};

TEST_F(Help, EscAsksTheMainWindowToClose) {
    Form1& f = started();
    CloseWatch watch;
    f.installEventFilter(&watch);
    // F3 makes no close request. Shift+Escape makes exactly one.
    f.Form_KeyDown(vb::vbKeyF3, 0);
    EXPECT_EQ(watch.requests, 0);
    f.Form_KeyDown(vb::vbKeyEscape, vb::vbShiftMask);
    EXPECT_EQ(watch.requests, 1);
    f.removeEventFilter(&watch);
}

} // namespace

namespace {

TEST_F(Help, AKeyPressedInABoxRunsTheKeyCommandOnce) {
    useHelpFile(HelpFile);
    Form1& f = started();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, HangMs));
    f.List1->setListIndex(1);
    f.Frame1->setVisible(true);
    f.Text1->SetFocus();
    // F1 is typed into a text box that has the focus. Exactly one message shows that the key
    // command runs once, not once for the box and once again for the window.
    QTest::keyClick(f.Text1, Qt::Key_F1);
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

} // namespace
