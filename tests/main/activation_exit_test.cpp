// Activation of the main window, its tips and update notice, the reactions of its background and the end
// of the program.

#include "documents/form5.h"
#include "main/form1.h"
#include "tests/support/harness.h"
#include "tools/form20.h"
#include "tools/form22.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTest>

namespace {

// Two carriage returns: the break between paragraphs in the message texts the tests below expect.
const QString Cr2 = QStringLiteral("\r\r");

// Each test starts the program, so every window and file it checks is in its started state.
class MainWindow : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        start();
        // Messages shown while starting are dropped, so the size checks count only what the test
        // itself brings up; for example, one click on the update notice gives exactly one message.
        dialogs.messages.clear();
    }
    // The flag, colour and document files all lie in the configuration folder.
    QString file(const char* name) const { return configFolder() + QString::fromLatin1(name); }
};

// ---- Tips
// ---------------------------------------------------------------------------------------------------

TEST_F(MainWindow, FiveClicksOnTheWelcomeTextComeBackToItAndASixthStartsTheTipsAgain) {
    // The welcome text leads into four tips, one per click; a fifth click brings the welcome back
    // and a sixth starts again at the first tip.
    Form1& f = form1();
    const QString welcome = f.Label39->Caption();
    ASSERT_TRUE(welcome.startsWith(QStringLiteral("This s")));
    const char* heads[] = {"NEW TO THE PROGRAM?\r\n", "GIVE YOUR CLIENT A QUESITONAIRE!\r\n",
                           "IS YOUR SOFTWARE CURRENT?\r\n", "WANT A NEW LOOK?\r\n"};
    // Every tip ends in the same way: 35 blanks, the prompt to click, then three line breaks.
    const QString last = QString(35, u' ') + QStringLiteral("Click to see more helpful tips!\r\n\r\n\r\n");
    for (const char* head : heads) {
        f.Label39->Click();
        EXPECT_TRUE(f.Label39->Caption().startsWith(QString::fromLatin1(head))) << head;
        EXPECT_TRUE(f.Label39->Caption().endsWith(last)) << head;
    }
    // Fifth click, after the four tips.
    f.Label39->Click();
    EXPECT_EQ(f.Label39->Caption(), welcome);
    f.Label39->Click();
    EXPECT_TRUE(f.Label39->Caption().startsWith(QStringLiteral("NEW TO THE PROGRAM?")));
}

TEST_F(MainWindow, TipTextsAreExact) {
    Form1& f = form1();
    const QString last = QString(35, u' ') + QStringLiteral("Click to see more helpful tips!\r\n\r\n\r\n");
    // Two clicks from the welcome text reach the second tip, and the third click reaches the third
    // tip.
    f.Label39->Click();
    f.Label39->Click();
    EXPECT_EQ(
        f.Label39->Caption(),
        QStringLiteral("GIVE YOUR CLIENT A QUESITONAIRE!\r\n\r\nWhen you hover your mouse of the FORMS-PRINT "
                       "button to the right, select CLIENT QUESTIONAIRE from the pop up list.\r\n\r\nNotice "
                       "that theinformation in our questionaire is provided in the same order that it's "
                       "entered into the software.\r\n\r\nWe recommend you customize the questionaire for "
                       "your firm.  Make it look as nice as possible for your clients.\r\n\r\n") +
            last);
    f.Label39->Click();
    EXPECT_EQ(
        f.Label39->Caption(),
        QStringLiteral("IS YOUR SOFTWARE CURRENT?\r\n\r\nThis softwarwe is designed to keep updated "
                       "automatically.\r\n\r\nIf you are experiencing problems updating, try using your "
                       "RIGHT MOUSE BUTTON on the icon and then select RUN AS ADMINISTRATOR.\r\n\r\n\r\nTo "
                       "manually update your software:\r\n    Exit the program and click...\r\n        1. "
                       "START\r\n        2. ALL PROGRAMS\r\n        3. 2016 Vendrel (yellow folder)\r\n      "
                       "  4. 2016 VDL Free Update\r\n\r\n\r\nIf updating fails it's usually easy to "
                       "reinstall.  Instructions are on our website.\r\n\r\n") +
            last);
}

TEST_F(MainWindow, AnEmptiedWelcomeTextDoesNotCycle) {
    Form1& f = form1();
    // A caption that is not the welcome text, whether empty or any other text, stays as it is when
    // clicked.
    for (const QString& text : {QString(), QStringLiteral("Open file: x.vdl")}) {
        f.Label39->setCaption(text);
        f.Label39->Click();
        EXPECT_EQ(f.Label39->Caption(), text);
    }
}

TEST_F(MainWindow, ChangeBackgroundImageShowsTheConfigurationWindow) {
    // Clicking the background caption brings up window 17.
    form1().Label44->Click();
    EXPECT_TRUE(forms().isVisible(17));
}

// ---- Update notice
// ------------------------------------------------------------------------------------------

TEST_F(MainWindow, UpdateNoticeClickExplainsTheUpdateCheck) {
    Form1& f = form1();
    const QString second = QStringLiteral(
        "The Vendrel looks for free program updates each time the program is run.  No information is sent to "
        "Brisko & Tamber Publishing.");
    const QString third = QStringLiteral(
        "There are usually 3 to 4 updates per year that can change the support calculation or improve "
        "program "
        "performance.  In 2009 the guidelines also change so it is important to stay current.");
    const QString last =
        QStringLiteral("   START > PROGRAMS > 2016 Vendrel > 2016 Vendrel with Free Update Check");

    // No flag file: the notice stays and the message says to look again.
    ASSERT_EQ(f.Label43->Caption(), QStringLiteral("test"));
    // With no flag file, the click shows one message and leaves the notice unchanged.
    f.Label43->Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The paragraphs are joined with Cr2, and the text closes with the start-menu path.
    EXPECT_EQ(dialogs.messages[0].text,
              second + Cr2 + third + Cr2 +
                  "If you continue to see this message, next time you start the program, click" + Cr2 + last);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("2016 Vendrel"));
    EXPECT_EQ(f.Label43->Caption(), QStringLiteral("test"));

    // A flag of 0 gives the same.
    writeFile(file("vdlupdateflag.txt"), "0\r\n");
    // A flag of "0" is treated like a missing flag, so the third message repeats the first word
    // for word.
    f.Label43->Click();
    EXPECT_EQ(dialogs.messages.back().text, dialogs.messages[0].text);

    // A flag above 0: the check succeeded.
    writeFile(file("vdlupdateflag.txt"), "1\r\n");
    // A flag of 1 or more puts "Update check successful." first, changes the wording of the fourth
    // paragraph and empties the notice, which the last click then relies on.
    f.Label43->Click();
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(dialogs.messages[2].text,
              "Update check successful." + Cr2 + second + Cr2 + third + Cr2 +
                  "If you continue to see a message 'looking for updates...' the next time you start the "
                  "program, click" +
                  Cr2 + last);
    EXPECT_EQ(f.Label43->Caption(), QString());

    // An empty notice does nothing.
    f.Label43->Click();
    // The empty notice brings up nothing, so the count stays at 3.
    EXPECT_EQ(dialogs.messages.size(), 3u);
}

// ---- Activation
// ---------------------------------------------------------------------------------------------

TEST_F(MainWindow, ActivationPaintsListsClosesTheCollegeCalculatorAndReadsTheUpdateFlag) {
    Form1& f = form1();
    // The colour is written as &H00BBGGRR, so F8 is red, F0 green and FF blue, which gives
    // RGB(248, 240, 255) for Text2.
    writeFile(file("vdl-ccolor.txt"), "&H00FFF0F8\r\n");
    // Any flag above 0 empties the update notice when the window is activated.
    writeFile(file("vdlupdateflag.txt"), "2\r\n");
    // Check2 of window 5 decides whether row 8 of List4 reads Yes or No.
    forms().Form5().Check2->setValue(1);
    forms().Form20().Show();
    // Disabled here so that the check further down shows that activation enables the step list
    // again.
    f.List1->setEnabled(false);
    f.Form_Activate();
    EXPECT_EQ(f.Text2->BackColor(), vb::RGB(248, 240, 255));
    EXPECT_EQ(f.List4->List(8), QStringLiteral("  Show Weekly Support - Yes"));
    EXPECT_FALSE(forms().isLoaded(20));
    EXPECT_EQ(f.Label43->Caption(), QString());
    EXPECT_TRUE(f.List1->Enabled());

    forms().Form5().Check2->setValue(0);
    f.Form_Activate();
    EXPECT_EQ(f.List4->List(8), QStringLiteral("  Show Weekly Support - No"));
    // The second activation reads the same flag file and still shows no message.
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(MainWindow, ActivationWithoutAnUpdateFlagKeepsTheNotice) {
    Form1& f = form1();
    // Neither a missing flag nor a flag of "0" touches the notice.
    f.Form_Activate();
    EXPECT_EQ(f.Label43->Caption(), QStringLiteral("test"));
    writeFile(file("vdlupdateflag.txt"), "0\r\n");
    f.Form_Activate();
    EXPECT_EQ(f.Label43->Caption(), QStringLiteral("test"));
}

TEST_F(MainWindow, ActivationGivesTheFocusToTheStepList) {
    Form1& f = form1();
    f.show();
    f.activateWindow();
    // Focus changes only once the window is really active, so the test waits for that before going
    // on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, HangMs));
    // The focus is first put elsewhere, so the check can only pass if activation moves it to
    // List1.
    f.Text3->SetFocus();
    f.Form_Activate();
    EXPECT_TRUE(f.List1->hasFocus());
}

TEST_F(MainWindow, ActivationInSplitCustodyNamesTheParentWhoOwes) {
    Form1& f = form1();
    Form5& f5 = forms().Form5();
    // Activation recomputes who owes from the two split passes. The test gives the passes their amounts: the
    // recalculation stands still (as while a file is read), and the employer list's exchange, which each
    // "Reverse" of the passes presses, hands over the amount of the next pass.
    const struct {
        int split;
        double first, second; // monthly support of the first and of the second (reversed) pass
        const char* ncp;
        const char* cp;
        const char* expected;
    } cases[] = {
        {1, 250, 600, "", "", "Owed by Custodial Parent"},
        {2, 250, 600, "", "Carol", "Owed by Carol"},
        {2, 600, 250, "", "Carol", "Owed by Noncustodial Parent"},
        {1, 600, 250, "Ned", "", "Owed by Ned"},
        {0, 250, 600, "", "", "unchanged"},
        {1, 400, 400, "Ned", "Carol", ""},
    };
    Form22& f22 = forms().Form22();
    // The real handler is kept so the replacement can call it, and so it can be put back
    // afterwards.
    const auto exchangeLists = f22.Command4->Click;
    for (const auto& c : cases) {
        int presses = 0;
        // Odd presses give the second amount and even presses the first, so the two "Reverse"
        // presses leave msa at c.second and then at c.first again.
        f22.Command4->Click = [&] {
            exchangeLists();
            f5.msa = ++presses % 2 ? c.second : c.first;
        };
        f.silentload = 1;
        f5.msa = c.first;
        // A marker caption: the split-0 case expects activation to leave Label8 alone, while every
        // other case must overwrite it.
        f.Label8->setCaption(QStringLiteral("unchanged"));
        f.split = c.split;
        // Every case starts from the same splitowe, so no case depends on the one before it.
        f.splitowe = QStringLiteral("C");
        // Empty names make the caption fall back to "Custodial Parent" or "Noncustodial Parent".
        f.Text1->setText(QString::fromLatin1(c.ncp));
        f.Text2->setText(QString::fromLatin1(c.cp));
        f.Form_Activate();
        f.silentload = 0;
        EXPECT_EQ(f.Label8->Caption(), QString::fromLatin1(c.expected)) << c.split << " " << c.first;
    }
    // The replacement handler holds references to loop locals, so it must not outlive the loop.
    f22.Command4->Click = exchangeLists;
}

// ---- Closing
// ------------------------------------------------------------------------------------------------

class Closing : public MainWindow {
  protected:
    void SetUp() override {
        MainWindow::SetUp();
        // These files mix documents that closing deletes with the user's own files it must keep;
        // the Yes test below shows which are which.
        for (const char* name : {"~form1.rtf", "~conf.rtf", "~Financial_Affidavit_at_3-04-05PM.rtf", "form2.rtf",
                                 "~notes.txt", "~notes.rtf", "~Smith brief.pdf"})
            writeFile(file(name), "{\\rtf1}");
    }
    // The exit question, with its paragraphs separated by two carriage returns.
    const QString question =
        QStringLiteral("You are about to exit the program\r\rAny new information that has "
                       "not been saved will be lost!\r\rAre you sure you want to exit?");
};

TEST_F(Closing, AnsweringNoKeepsEverything) {
    Form1& f = form1();
    f.show();
    f.Text3->setText(QStringLiteral("40000.00"));
    f.Command1->press(); // No is the default answer
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, question);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("VENDREL 2016"));
    // The question is critical and makes its second button, No, the default.
    EXPECT_EQ(dialogs.messages[0].style, vb::vbYesNo | vb::vbCritical | vb::vbDefaultButton2);
    EXPECT_EQ(dialogs.messages[0].answer, vb::vbNo);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.Text3->Text(), QStringLiteral("40000.00"));
    EXPECT_TRUE(QFile::exists(file("~form1.rtf")));
    EXPECT_TRUE(QFile::exists(file("~conf.rtf")));
    // Answering No writes no flag.
    EXPECT_FALSE(QFile::exists(file("vdlupdateflag.txt")));
}

TEST_F(Closing, AnsweringYesDeletesTheGeneratedDocumentsWritesTheFlagAndEnds) {
    QApplication::clipboard()->setText(QStringLiteral("copied"));
    dialogs.answers = {vb::vbYes};
    bool cancel = false;
    // Ending the program is seen in the harness as a thrown ProgramEnded.
    EXPECT_THROW(form1().Form_QueryUnload(cancel), ProgramEnded);
    EXPECT_FALSE(QFile::exists(file("~form1.rtf")));
    EXPECT_FALSE(QFile::exists(file("~conf.rtf")));
    EXPECT_FALSE(QFile::exists(file("~Financial_Affidavit_at_3-04-05PM.rtf")));
    // The user's own files in the folder, though named like documents.
    for (const char* name : {"form2.rtf", "~notes.txt", "~notes.rtf", "~Smith brief.pdf"})
        EXPECT_TRUE(QFile::exists(file(name))) << name;
    // Exiting resets the update flag to "0" and empties the clipboard.
    EXPECT_EQ(readFile(file("vdlupdateflag.txt")), QByteArray("0\r\n"));
    EXPECT_EQ(QApplication::clipboard()->text(), QString());
}

TEST_F(Closing, AnUnwritableFlagStillEndsTheProgram) {
    writeFile(file("vdlupdateflag.txt"), "1\r\n");
    // A read-only flag cannot be rewritten.
    QFile::setPermissions(file("vdlupdateflag.txt"), QFileDevice::ReadOwner);
    dialogs.answers = {vb::vbYes};
    bool cancel = false;
    EXPECT_THROW(form1().Form_QueryUnload(cancel), ProgramEnded);
    // The flag keeps its old value, but the documents are still deleted and no message beyond the
    // question appears.
    EXPECT_EQ(readFile(file("vdlupdateflag.txt")), QByteArray("1\r\n"));
    EXPECT_FALSE(QFile::exists(file("~form1.rtf")));
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(Closing, WithTheDocumentWindowShowingTheWindowClosesWithoutAQuestion) {
    forms().Form5().Show();
    bool cancel = false;
    // While window 5 is showing, the window closes without a question, deletes nothing and writes
    // no flag.
    form1().Form_QueryUnload(cancel);
    EXPECT_FALSE(cancel);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(QFile::exists(file("~form1.rtf")));
    EXPECT_FALSE(QFile::exists(file("vdlupdateflag.txt")));
}

// ---- Background
// ---------------------------------------------------------------------------------------------

TEST_F(MainWindow, MouseOnTheBackgroundAndDeactivationEmptyTheClipboard) {
    Form1& f = form1();
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText(QStringLiteral("a"));
    // A mouse press and a mouse release on the background each empty the clipboard.
    f.Form_MouseDown();
    EXPECT_EQ(clipboard->text(), QString());
    clipboard->setText(QStringLiteral("b"));
    f.Form_MouseUp();
    EXPECT_EQ(clipboard->text(), QString());

    f.show();
    f.Frame13->setVisible(true);
    clipboard->setText(QStringLiteral("c"));
    // Deactivating also empties the clipboard and hides Frame13.
    f.Form_Deactivate();
    EXPECT_EQ(clipboard->text(), QString());
    EXPECT_FALSE(f.Frame13->isVisible());
}

} // namespace
