// The update check against the file list that the help browser fetches from a server on 127.0.0.1, the work
// file "files.txt", its report and the update window's three choices.

#include "documents/form5.h"
#include "main/form1.h"
#include "platform/activation.h"
#include "platform/webview.h"
#include "settings/form18.h"
#include "settings/form24.h"
#include "tests/support/anotherprogram.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/userinput.h"
#include "tests/support/webapptest.h"

#include <QAbstractNativeEventFilter>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <functional>
#include <xcb/xcb.h>

namespace {

class UpdateCheck : public WebAppTest {
  protected:
    // "name--size" for a file of the program folder with its true size, or `size` when given.
    QString entry(const char* name, qint64 size = -1) const {
        const qint64 real = QFileInfo(programFolder() + QString::fromLatin1(name)).size();
        return QString::fromLatin1(name) + "--" + QString::number(size < 0 ? real : size);
    }
    // The server's list is `page`; the help browser fetches it as start-up does, and the check runs on its
    // arrival.
    void arrive(const QString& page) {
        server.page("/2016autoupdate/filelist.htm", page.toUtf8());
        server.requested.clear();
        Form18& browser = forms().Form18();
        browser.WebBrowser1->Navigate(Form18::fileListAddress());
        ASSERT_TRUE(waitForRequests(1));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !browser.WebBrowser1->Busy(); }, HangMs));
        QTest::qWait(20);
    }
    // A check the user starts from the resources list.
    void userCheck(const QString& page) {
        server.page("/2016autoupdate/filelist.htm", page.toUtf8());
        server.requested.clear();
        form1().List5->setListIndex(0);
        form1().List5->setListIndex(1);
        ASSERT_TRUE(waitForRequests(1));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !forms().Form18().WebBrowser1->Busy(); }, HangMs));
        QTest::qWait(20);
    }
    QByteArray filesTxt() const { return readFile(configFolder() + "files.txt"); }
};

TEST_F(UpdateCheck, FilesTxtHoldsOneEntryALineEachButTheLastKeepingItsBlank) {
    started();
    arrive(entry("1.jpg") + "\r\n" + entry("2.jpg") + "\n" + entry("vdlhelp.txt") + "\r\n");
    EXPECT_EQ(filesTxt(), (entry("1.jpg") + " \r\n" + entry("2.jpg") + " \r\n" + entry("vdlhelp.txt") + "\r\n").toLatin1());
    // Everything current at start-up: nothing is shown and the update window is gone again.
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(forms().isLoaded(24));
    EXPECT_FALSE(forms().isVisible(18));
    EXPECT_TRUE(form1().isVisible());
}

TEST_F(UpdateCheck, ADifferingSizeOffersTheUpdateWindow) {
    started();
    for (const QString& size : {QStringLiteral("0"), QStringLiteral("abc"), QStringLiteral("12")}) {
        SCOPED_TRACE(size.toStdString());
        arrive(entry("1.jpg") + "\r\n2.jpg--" + size);
        ASSERT_TRUE(forms().isLoaded(24));
        Form24& u = forms().Form24();
        EXPECT_EQ(u.Label1->Caption(), QStringLiteral("A free update to the Vendrel is available."));
        EXPECT_TRUE(u.isVisible());
        EXPECT_FALSE(u.Label4->isVisibleTo(&u));
        EXPECT_TRUE(dialogs.messages.empty());
        forms().unload(24);
    }
}

TEST_F(UpdateCheck, OnlyTheFirstLineOfThePageCounts) {
    started();
    arrive(entry("1.jpg") + "<br>2.jpg--1");
    EXPECT_EQ(filesTxt(), (entry("1.jpg") + "\r\n").toLatin1());
    EXPECT_FALSE(forms().isLoaded(24));
}

TEST_F(UpdateCheck, AnEmptyEntryEndsTheCheckWithoutAReport) {
    started();
    for (const QString& page : {QString(), QStringLiteral("<br>1.jpg--1"), QStringLiteral("1.jpg--1&nbsp;&nbsp;2.jpg--1")}) {
        SCOPED_TRACE(page.toStdString());
        forms().Form24().Label1->setCaption(Form24::userCheckMark());
        arrive(page);
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_FALSE(forms().Form24().isVisible());
        forms().unload(24);
    }
}

TEST_F(UpdateCheck, AMissingFileIsReportedOnceStopsTheScanAndCountsAsAnUpdate) {
    started();
    arrive("gone.bin--5 nothere.bin--3 " + entry("1.jpg"));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "An important program file is missing: " + programFolder() + "gone.bin");
    EXPECT_EQ(dialogs.messages[0].title, vb::ProgramTitle);
    EXPECT_EQ(filesTxt(), ("gone.bin--5 \r\nnothere.bin--3 \r\n" + entry("1.jpg") + "\r\n").toLatin1());
    Form24& u = forms().Form24();
    EXPECT_TRUE(u.Label4->isVisibleTo(&u));
    EXPECT_TRUE(u.isVisible());
}

TEST_F(UpdateCheck, AKorvInstallationIsToldToContactKorv) {
    writeFile(programFolder() + "vendrel.ini",
              "[Web]\nMainHost=" + server.base().toUtf8() + "\n[Firm]\nName=Smith & KoRV Legal\n");
    started();
    arrive(entry("1.jpg", 1));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("An update for the Vendrel is available. Please contact KORV to update this program."));
    EXPECT_FALSE(forms().Form24().isVisible());
    EXPECT_TRUE(form1().isVisible());
    // Without differences the firm name plays no part.
    dialogs.messages.clear();
    forms().unload(24);
    arrive(entry("1.jpg"));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(UpdateCheck, TheUsersCheckAlwaysReports) {
    Form1& f = started();
    userCheck(entry("1.jpg"));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("No updates were found."));
    Form24& u = forms().Form24();
    EXPECT_TRUE(u.isVisible());
    EXPECT_FALSE(f.isVisible());
    // "Return" brings the main window back.
    u.Command2->press();
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(forms().isLoaded(24));

    dialogs.messages.clear();
    userCheck(entry("1.jpg", 3));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(forms().Form24().Label1->Caption(), QStringLiteral("A free update to the Vendrel is available."));
    EXPECT_TRUE(forms().Form24().isVisible());
}

TEST_F(UpdateCheck, AnUnwritableWorkFileIsReported) {
    Form1& f = started();
    writeFile(configFolder() + "files.txt", "");
    QFile::setPermissions(configFolder() + "files.txt", QFileDevice::ReadOwner);
    arrive(entry("1.jpg", 3));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Unable to access the file \r\n\r\n" + configFolder() +
                  "files.txt\r\n\r\nMake sure this file is not marked 'Read Only'.  if this error continues, please "
                  "delete the file manually and restart.\r\n\r\nMake sure you have read/write access to all the files "
                  "in that folder.");
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(forms().Form24().isVisible());
}

TEST_F(UpdateCheck, AWorkFileTheDiskRefusesIsReportedInTheSystemsWords) {
    Form1& f = started();
    const QByteArray before = filesTxt();
    {
        // The list is far longer than the disk's room, its first line is not.
        FileSizeLimit full(32 * 1024);
        arrive(entry("1.jpg", 3) + QStringLiteral("\r\nx").repeated(32 * 1024));
    }
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Unable to access the file \r\n\r\n" + configFolder() +
                                            "files.txt\r\n\r\n" +
                                            QString::fromLocal8Bit(std::strerror(EFBIG)) + u'.');
    EXPECT_EQ(filesTxt(), before);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(forms().Form24().isVisible());
}

class UpdateChoices : public WebAppTest {
  protected:
    void SetUp() override {
        WebAppTest::SetUp();
        saved_ = platform::WebView::externalHandler();
        platform::WebView::externalHandler() = [this](const QUrl& u) {
            opened.push_back(u);
            return true;
        };
    }
    void TearDown() override {
        platform::WebView::externalHandler() = saved_;
        WebAppTest::TearDown();
    }
    std::vector<QUrl> opened;

  private:
    std::function<bool(const QUrl&)> saved_;
};

TEST_F(UpdateChoices, TheWindowAsLoaded) {
    started();
    Form24& u = forms().Form24();
    EXPECT_EQ(u.Caption(), QStringLiteral("Vendrel Update"));
    EXPECT_EQ(u.Check1[1]->Caption(), QStringLiteral("Click here to download the program which will add and replace "
                                                     "necessary files.\r\nYou do not need to uninstall."));
    for (vb::CheckBox* box : u.Check1)
        EXPECT_EQ(box->Value(), 0);
}

TEST_F(UpdateChoices, LeavingWithoutUpdateClosesTheWindow) {
    Form1& f = started();
    Form24& u = forms().Form24();
    u.Show();
    f.Hide();
    u.Check1[2]->setValue(1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("If you continue to get update notices or if you get program errors, please update.\r\n\r\n"
                             "Updating allows this program to remain accurate and current.\r\n\r\nAll updates during "
                             "the year are free."));
    EXPECT_FALSE(forms().isLoaded(24));
    EXPECT_TRUE(f.isVisible());
}

TEST_F(UpdateChoices, ChoicesThatEndTheProgramAskTheExitQuestion) {
    started();
    writeFile(configFolder() + "~form1.rtf", "{\\rtf1 }");
    Form24& u = forms().Form24();
    // The alternate method: the user says No to the exit question and stays.
    dialogs.answers = {vb::vbOK, vb::vbNo};
    u.Check1_Click(0);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("When the program ends, click START > ALL PROGRAMS > 2016 "
                                                       "Vendrel > 2016 VDL Free Update"));
    EXPECT_TRUE(dialogs.messages[1].text.startsWith(QStringLiteral("You are about to exit the program")));
    EXPECT_TRUE(QFile::exists(configFolder() + "~form1.rtf"));
    // Yes ends it the normal way: the temporary documents go.
    dialogs.answers = {vb::vbOK, vb::vbYes};
    EXPECT_THROW(u.Check1_Click(0), ProgramEnded);
    EXPECT_FALSE(QFile::exists(configFolder() + "~form1.rtf"));
    EXPECT_TRUE(opened.empty());
}

TEST_F(UpdateChoices, ThePreferredMethodHandsTheInstallerToTheBrowser) {
    started();
    launcher.started.clear();
    Form24& u = forms().Form24();
    dialogs.answers = {vb::vbOK, vb::vbNo};
    u.Check1_Click(1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString(), server.base() + "/2016setup.exe");
    EXPECT_TRUE(launcher.started.empty()) << "the installer is never run by the program";
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("This session of the Vendrel will now end.\r\n\r\nThe installation/update file will "
                             "download. \r\n\r\nPlease save the file to your computer first and afterwards run it "
                             "to update your software."));
    // A browser that refuses the address leaves the program open without the exit question.
    platform::WebView::externalHandler() = [](const QUrl&) { return false; };
    dialogs.messages.clear();
    u.Check1_Click(1);
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(UpdateChoices, ThePreferredMethodSaysWhenNoDownloadCanHappen) {
    started();
    Form24& u = forms().Form24();
    u.Show();
    auto cannot = [](const QString& address) {
        return "The installation/update file cannot be downloaded here:\r\n\r\n" + address +
               "\r\n\r\nThis session of the Vendrel goes on.  To update, use the Alternate Method.";
    };
    // A browser that cannot take the address: no download is announced and nothing ends.
    platform::WebView::externalHandler() = [](const QUrl&) { return false; };
    u.Check1_Click(1);
    EXPECT_EQ(dialogs.texts(), QStringList{cannot(server.base() + "/2016setup.exe")});
    EXPECT_TRUE(u.isVisible());

    // An installation without a server of the maker has no installer to hand over at all, nor an update to
    // run: neither way offers the program folder's help pages as a place to get the program from.
    platform::WebView::externalHandler() = [this](const QUrl& address) {
        opened.push_back(address);
        return true;
    };
    writeFile(programFolder() + "vendrel.ini", "[Firm]\nName=\n");
    for (int choice : {1, 0}) {
        dialogs.messages.clear();
        u.Check1_Click(choice);
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(dialogs.texts(),
                  QStringList{
                      "There is no server to get the Vendrel or its updates from: this installation names no "
                      "web address of Brisko & Tamber.  Please ask your administrator to update the "
                      "Vendrel."})
            << choice;
        EXPECT_TRUE(u.isVisible()) << "the session goes on";
    }
}

TEST_F(UpdateChoices, TheAlternateMethodEndsTheProgramAlsoBesideTheDocumentWindow) {
    started();
    forms().Form5().Show();
    Form24& u = forms().Form24();
    dialogs.answers = {vb::vbOK, vb::vbYes};
    EXPECT_THROW(u.Check1_Click(0), ProgramEnded);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(dialogs.messages[1].text.startsWith(QStringLiteral("You are about to exit the program")));
}

TEST_F(UpdateChoices, TheWindowKeepsItsPlaceWhileShown) {
    started();
    Form24& u = forms().Form24();
    u.Show();
    u.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&u, HangMs));
    const int centreLeft = vb::Form::ScreenWidth() / 2 - u.Width() / 2;
    EXPECT_EQ(u.Left(), centreLeft);
    // The user moves it; its next activation (after a message, say) leaves it there.
    u.Move(300, 450);
    u.Form_Activate();
    EXPECT_EQ(u.Left(), 300);
    EXPECT_EQ(u.Top(), 450);
    // Shown anew, it comes up centred again.
    u.Hide();
    u.Show();
    u.Form_Activate();
    EXPECT_EQ(u.Left(), centreLeft);
}

} // namespace

namespace {

TEST_F(UpdateChoices, HelpOnUpdatingThatCannotBeShownNamesTheWebSite) {
    started();
    Form24& u = forms().Form24();
    u.Command1->press();
    EXPECT_TRUE(forms().isVisible(18));
    EXPECT_TRUE(dialogs.messages.empty());
    Form18::failToLoad = true;
    u.Label6->Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Vendrel 2016 - Internet Support"));
    EXPECT_EQ(dialogs.messages[0].text, "There is a problem viewing the help for updating\r\rHowever, you can find us by "
                                        "visiting " + server.base());
}

} // namespace

namespace {

// As shipped: the installation names no web address, so there is no list of current files to ask for.
class UpdateCheckWithoutServer : public AppTest {};

TEST_F(UpdateCheckWithoutServer, TheUsersCheckSaysItCannotBeMadeAndStartUpStaysSilent) {
    start();
    // Start-up's own check finds nothing to say once the program's own list has arrived (or failed to).
    EXPECT_TRUE(waitUntilTheHelpBrowserRests());
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join("|").toStdString();
    Form1& f = form1();
    f.Show();
    // A real message box keeps events running while it is up: the program's own list arrives meanwhile.
    struct Modal : ScriptedDialogs {
        int messageBox(const QString& text, int style, const QString& title) override {
            QTest::qWait(300);
            return ScriptedDialogs::messageBox(text, style, title);
        }
    } modal;
    vb::setDialogBackend(&modal);
    f.List5->setListIndex(0);
    f.List5->setListIndex(1);
    EXPECT_TRUE(waitUntilTheHelpBrowserRests());
    vb::setDialogBackend(&dialogs);
    dialogs.messages = modal.messages;
    ASSERT_EQ(dialogs.messages.size(), 1u) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(dialogs.messages[0].text, Form18::updateWarning());
    // No offer to download or reinstall from the program folder's help pages: there is no server.
    EXPECT_EQ(
        dialogs.messages[0].text,
        "Unable to check if important program updates are available.\r\n\r\nThere is no server to get the "
        "Vendrel or its updates from: this installation names no web address of Brisko & Tamber.  Please ask "
        "your administrator to update the Vendrel.");
    EXPECT_FALSE(forms().isVisible(24));
    EXPECT_TRUE(f.isVisible());
}

// Start-up's check for updates waits for a server that answers late; meanwhile the user clicks into another
// program and works there. The keyboard stays there, and the update window that comes up with the answer
// takes none of the user's typing.
class UpdateCheckBesideAnotherProgram : public UpdateChoices {
  protected:
    void SetUp() override {
        UpdateChoices::SetUp();
        if (!onXDisplay()) GTEST_SKIP() << "no other program shares an offscreen display";
    }
    // The server's list, which offers an update, comes once `answer` is true: the check waits for it until then.
    void listOffersAnUpdateOnce(const bool& answer) {
        const qint64 size = QFileInfo(programFolder() + "1.jpg").size();
        const QByteArray list = "1.jpg--" + QByteArray::number(size) + "\r\n2.jpg--0";
        server.trickle("/2016autoupdate/filelist.htm", list, 1, [&answer] { return answer; }, "text/html");
    }
    // The program starts while the other program has the keys, its check waiting for the list until `answer`,
    // and the window manager falls behind: it is held up while the main window is shown and the user types on
    // in the other program ("notes", then what `meanwhile` has them do), and let go after.
    void startWhileTheWindowManagerFallsBehind(AnotherProgram& other, const bool& answer,
                                               const std::function<void()>& meanwhile = {}) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return other.hasKeyboard(); }, HangMs)) << "the other program has the keys";
        listOffersAnUpdateOnce(answer);
        start();
        WindowManagerHeldUp held;
        ASSERT_TRUE(held.held()) << "the window manager is held up: " << held.whyNot().toStdString();
        form1().Show();
        ASSERT_TRUE(waitForRequests(1));
        other.userTypes(QStringLiteral("notes"));
        ASSERT_TRUE(other.received(5));
        if (meanwhile) meanwhile();
    }
};

// The X server's key presses that reach windows of the program, counted as they arrive.
class KeysReachingTheProgram : public QAbstractNativeEventFilter {
  public:
    KeysReachingTheProgram() { qApp->installNativeEventFilter(this); }
    ~KeysReachingTheProgram() override { qApp->removeNativeEventFilter(this); }
    KeysReachingTheProgram(const KeysReachingTheProgram&) = delete;
    KeysReachingTheProgram& operator=(const KeysReachingTheProgram&) = delete;
    int count = 0;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type == "xcb_generic_event_t" &&
            (static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f) == XCB_KEY_PRESS)
            ++count;
        return false;
    }
};

TEST_F(UpdateCheckBesideAnotherProgram, AClickIntoItWhileTheCheckWaitsLeavesTheKeyboardThere) {
    AnotherProgram other;
    bool answer = false;
    // A file of the program folder whose size differs: an update is offered once the list is in.
    listOffersAnUpdateOnce(answer);
    start();
    form1().Show();
    ASSERT_TRUE(waitForRequests(1));
    // The program is up, its window in front of the user, when the user goes on in the other program: a loaded
    // machine's window manager may take a second to put it on the screen.
    ASSERT_TRUE(waitUntilActiveForGood(&form1()));
    other.userWorksThere();
    QTest::qWait(3 * vb::Activation::GrantWithinMs);
    EXPECT_TRUE(other.hasKeyboard()) << "the click took the keyboard to the other program";
    EXPECT_TRUE(forms().Form18().WebBrowser1->Busy()) << "the check still waits";
    answer = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return forms().isVisible(24); }, HangMs)) << "an update is offered";
    Form24& updates = forms().Form24();
    const size_t launched = launcher.started.size();
    QTest::qWait(3 * vb::Activation::GrantWithinMs);
    other.userTypes(QStringLiteral("12345\n"));
    EXPECT_TRUE(other.received(5 + 6)) << "every key reached the other program";
    EXPECT_TRUE(other.hasKeyboard());
    EXPECT_TRUE(updates.isVisible()) << "the update window was not answered";
    EXPECT_EQ(launcher.started.size(), launched);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join("|").toStdString();
}

// The window manager falls behind as the program comes up, and puts the main window on the screen only after
// the user went on typing in the other program, which tells it no time of that input: the keyboard goes back
// there, and what the user types next reaches that program.
TEST_F(UpdateCheckBesideAnotherProgram, TypingThereBeforeTheWindowManagerPutsTheMainWindowUpKeepsTheKeyboardThere) {
    AnotherProgram other;
    bool answer = false;
    ASSERT_NO_FATAL_FAILURE(startWhileTheWindowManagerFallsBehind(other, answer));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form1().isVisible() && standsWhereItIsPut(&form1()); }, HangMs));
    QTest::qWait(3 * vb::Activation::GrantWithinMs);
    EXPECT_TRUE(waitUntilTheRecordSettles());
    EXPECT_TRUE(QTest::qWaitFor([&] { return other.hasKeyboard(); }, HangMs)) << "the keyboard went back";
    other.userTypes(QStringLiteral("12345\n"));
    EXPECT_TRUE(other.received(5 + 6)) << "every key reached the other program";
    answer = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return forms().isVisible(24); }, HangMs)) << "an update is offered";
    QTest::qWait(3 * vb::Activation::GrantWithinMs);
    other.userTypes(QStringLiteral("6\n"));
    EXPECT_TRUE(other.received(5 + 6 + 2));
    EXPECT_TRUE(other.hasKeyboard());
    EXPECT_TRUE(forms().Form24().isVisible()) << "the update window was not answered";
}

// The user types on in the other program without a pause while the window manager, fallen behind, puts the
// main window on the screen, and the program is too busy meanwhile to handle any of its events: the window
// manager leaves the keyboard there, and not one key reaches the program.
TEST_F(UpdateCheckBesideAnotherProgram, TypingOnThereAsTheWindowManagerPutsTheMainWindowUpLosesNoKeyThere) {
    AnotherProgram other;
    bool answer = false;
    KeysReachingTheProgram ours;
    const QString text = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    QProcess typing;
    ASSERT_NO_FATAL_FAILURE(startWhileTheWindowManagerFallsBehind(other, answer, [&] {
        typing.start(QStringLiteral("xdotool"),
                     {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
        ASSERT_TRUE(other.received(5 + 1)) << "the user types on";
    }));
    // The program handles nothing until the user stops.
    ASSERT_TRUE(typing.waitForFinished(HangMs));
    EXPECT_TRUE(other.received(5 + int(text.size()))) << "every key reached the other program";
    ASSERT_TRUE(QTest::qWaitFor([&] { return form1().isVisible() && standsWhereItIsPut(&form1()); }, HangMs));
    everythingSentIsHandled(&form1());
    EXPECT_EQ(ours.count, 0) << "keys reached the program's window";
    EXPECT_TRUE(waitUntilTheRecordSettles());
    EXPECT_TRUE(other.hasKeyboard());
    EXPECT_TRUE(forms().Form18().WebBrowser1->Busy()) << "the check still waits";
}

} // namespace
