// The help browser window.

#include "main/form1.h"
#include "settings/form18.h"
#include "tests/support/webapptest.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

namespace {

// Each test works through the harness's test server, scripted dialogs and forms(), which hands out
// the numbered windows and can load and unload them.
class HelpBrowser : public WebAppTest {};

TEST_F(HelpBrowser, ANewWindowTakesTheMainWindowsCornerAndLaysOutItsBrowser) {
    Form1& f = started();
    // Unloading first makes the next forms().Form18() load a new window, so its load-time
    // placement and layout run again even if start-up already had the browser loaded.
    forms().unload(18);
    Form18& b = forms().Form18();
    EXPECT_EQ(b.Caption(), QStringLiteral("Vendrel - Brisko & Tamber Publishing"));
    EXPECT_EQ(b.Left(), f.Left());
    EXPECT_EQ(b.Top(), f.Top());
    EXPECT_EQ(b.WebBrowser1->Left(), 150);
    EXPECT_EQ(b.WebBrowser1->Top(), 330);
    // The browser keeps a 400 margin across and 1000 down, so the window's 9690 by 6675 gives 9290
    // by 5675.
    EXPECT_EQ(b.WebBrowser1->Width(), 9690 - 400);
    EXPECT_EQ(b.WebBrowser1->Height(), 6675 - 1000);
    EXPECT_EQ(b.Frame1->Top(), -150);
    EXPECT_EQ(b.Frame1->Width(), 9690);
    const std::pair<vb::Label*, const char*> links[] = {{b.Label5, " Start "},
                                                        {b.Label1, "  Back  "},
                                                        {b.Label2, "  Forward  "},
                                                        {b.Label3, "  Refresh  "},
                                                        {b.Label6, "  Help"}};
    // The captions keep their exact padding spaces, which are compared byte for byte.
    for (auto [label, caption] : links)
        EXPECT_EQ(label->Caption(), QString::fromLatin1(caption));

    // The layout follows every change of size.
    b.Show();
    ASSERT_TRUE(waitUntilActiveForGood(&b)); // a window manager's own placing and sizing come first
    // With the margins kept, 12000 by 9000 must give a browser of 11600 by 8000.
    b.setWidth(12000);
    b.setHeight(9000);
    // A window manager may report the new width and height apart.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return b.WebBrowser1->Width() == 11600 && b.WebBrowser1->Height() == 8000; }, HangMs));
    EXPECT_EQ(b.WebBrowser1->Height(), 8000);
    EXPECT_EQ(b.Frame1->Width(), 12000);
    // Shrunk below the margins, the browser keeps its size and nothing is said. (A window manager may pass
    // the window through sizes of its own choosing meanwhile, which the browser follows as any other.)
    b.setWidth(300);
    b.setHeight(600);
    QTest::qWait(50);
    // On an X display the window manager may push the window through sizes of its own, so the
    // exact size is only checked elsewhere, while a positive size is checked everywhere.
    if (!onXDisplay()) {
        EXPECT_EQ(b.WebBrowser1->Width(), 11600);
        EXPECT_EQ(b.WebBrowser1->Height(), 8000);
    }
    EXPECT_GT(b.WebBrowser1->Width(), 0);
    EXPECT_GT(b.WebBrowser1->Height(), 0);
    EXPECT_TRUE(dialogs.messages.empty());
}

// With no history, Back, Forward and Refresh do nothing. Start fetches the topics page, and Help
// shows a fixed message box.
TEST_F(HelpBrowser, LinksOfTheBar) {
    started();
    // The page is registered before any click so the request that Start makes is answered.
    server.page("/supporttopics/", "<p>Topics</p>");
    Form18& b = forms().Form18();
    b.Label1->Click();
    b.Label2->Click();
    b.Label3->Click();
    EXPECT_TRUE(dialogs.messages.empty()) << "nothing back or forward says nothing";
    b.Label5->Click();
    // Navigation runs asynchronously, so the test waits for the request to reach the server before
    // reading the server's record of it.
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(server.requested[0], QStringLiteral("/supporttopics/"));
    b.Label6->Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title,
              QStringLiteral("Vendrel 2016 - Help on viewing the help features..."));
    EXPECT_EQ(dialogs.messages[0].text,
              "Welcome to the help pages for the Vendrel 2016\r\n\r\nYou must be online to view all of these "
              "pages.  "
              "This information is expanded and updated regularly during the year.\r\n\r\nIf your employer "
              "does not "
              "ordinarily allow you to access the internet, in this case they may want to reconsider.");
}

// showPage loads the browser window. Closing it while the main window is hidden unloads form 18
// and shows the main window again.
TEST_F(HelpBrowser, ClosingTheWindowBringsBackAHiddenMainWindow) {
    Form1& f = started();
    Form18::showPage(forms(), server.base() + "/supporttopics/");
    f.Hide();
    forms().Form18().close();
    EXPECT_FALSE(forms().isLoaded(18));
    EXPECT_TRUE(f.isVisible());
}

// The three near misses differ from the list address in the letter case of the folder, in an
// appended query, and in the host, which is written as localhost with the test server's port. Each
// stays visible, so only an exact string match with the list address hides the window.
TEST_F(HelpBrowser, OnlyTheExactFileListAddressEndsTheUpdateCheck) {
    started();
    const QString list = server.base() + "/2016autoupdate/filelist.htm";
    Form18& b = forms().Form18();
    for (const QString& other :
         {server.base() + "/2016AutoUpdate/filelist.htm", list + "?x",
          "http://localhost:" + QString::number(QUrl(list).port()) + "/2016autoupdate/filelist.htm"}) {
        b.Show();
        // DocumentComplete is called directly, with no fetch, so only the address decides the
        // outcome.
        b.WebBrowser1->DocumentComplete(other);
        EXPECT_TRUE(b.isVisible()) << other.toStdString();
    }
    // The list itself, fetched by the hidden browser: the window goes back into hiding when it has arrived.
    server.page("/2016autoupdate/filelist.htm", "2016Vendrel--10\r\n");
    b.Show();
    b.WebBrowser1->Navigate(list);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !b.isVisible(); }, HangMs));
    EXPECT_EQ(b.WebBrowser1->DocumentText(), QStringLiteral("2016Vendrel--10"));
    // The update check has run on the list: the test's program folder has no main program.
    EXPECT_EQ(dialogs.texts(), QStringList({"An important program file is missing: " + programFolder() + "2016Vendrel"}));
}

// A 404 on the list reaches the browser's navigation error. The warning names the test server as
// the place to download from and to get support, and the window stays loaded.
TEST_F(HelpBrowser, AFileListThatCannotBeReachedGivesTheUpdateWarning) {
    started();
    Form18& b = forms().Form18();
    server.page("/2016autoupdate/filelist.htm", "", "text/html", 404);
    b.WebBrowser1->Navigate(server.base() + "/2016autoupdate/filelist.htm");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.messages.empty(); }, HangMs));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, vb::ProgramTitle);
    EXPECT_EQ(
        dialogs.messages[0].text,
        "Unable to check if important program updates are available.\r\n\r\nIf you are not online for long "
        "periods of time, blocked by a firewall, or using Windows XP this can be a problem.\r\n\r\nUpdates "
        "occur throughout the year and can be critical for accurate calculation.\r\n\r\nUpdates are always "
        "free. \r\n\r\nTo manually update do the following:\r\n\r\n      * Exit program\r\n      * Click "
        "START, "
        "All Programs or Apps, 2016 Vendrel, 2016 VDL Free Update\r\n\r\nIf you continue to get this error, "
        "you may download and reinstall for free at " +
            server.base() + "\r\n\r\nSupport and contact information: " + server.base() +
            "/supporttopics/contact.html");
    EXPECT_TRUE(forms().isLoaded(18));

    // An address with both marks warns and then closes the window.
    dialogs.messages.clear();
    // NavigateError is called directly, so its message box is recorded before the call returns and
    // no wait is needed.
    b.WebBrowser1->NavigateError("https://x/support/messages/filelist.htm");
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_FALSE(forms().isLoaded(18));
}

TEST_F(HelpBrowser, AMailLinkLeavesNoEmptyWindowAndTheSlotsPageShowsTheWindow) {
    started();
    std::vector<QUrl> mailed;
    auto previous = platform::WebView::externalHandler();
    // The external handler is replaced so that the mailto address is captured and no real mail
    // program starts. Returning true reports it as handled.
    platform::WebView::externalHandler() = [&](const QUrl& u) {
        mailed.push_back(u);
        return true;
    };
    Form18::showPage(forms(), server.base() + "/supporttopics/");
    forms().Form18().WebBrowser1->Navigate("mailto:support@example.com");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !forms().isLoaded(18); }, HangMs));
    // The shared handler is restored before the count is asserted, so a wrong count does not leave
    // it capturing into this test's vector.
    platform::WebView::externalHandler() = previous;
    ASSERT_EQ(mailed.size(), 1u);

    // Handing the mail link out unloaded the window, so this loads a new one.
    Form18& b = forms().Form18();
    b.Hide();
    b.WebBrowser1->setVisible(false);
    // Completing the slots page shows both the window and its browser, even after both were
    // hidden.
    b.WebBrowser1->DocumentComplete(server.base() + "/slots/index.htm");
    EXPECT_TRUE(b.isVisible());
    EXPECT_TRUE(b.WebBrowser1->Visible());
}

} // namespace

namespace {

// Without a server of its own, an installation shows the help pages of its program folder.
class ShippedPages : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        copyFolder(QStringLiteral(VENDREL_DATA_DIR) + "/web", programFolder() + "web");
    }
    // The copy recurses into subfolders, and mkpath creates any missing parent folders.
    // QFile::copy never overwrites an existing file, and its result is not checked.
    static void copyFolder(const QString& from, const QString& to) {
        QDir().mkpath(to);
        for (const QFileInfo& f : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (f.isDir())
                copyFolder(f.filePath(), to + "/" + f.fileName());
            else
                QFile::copy(f.filePath(), to + "/" + f.fileName());
        }
    }
};

// The pages the windows name: help topics, the guidelines, the legal forms, the about box's pages.
const char* const NamedPages[] = {"/",
                                  "/supporttopics/",
                                  "/supporttopics/incomedefined.html",
                                  "/supporttopics/pension.html",
                                  "/supporttopics/dependentsdefined.html",
                                  "/supporttopics/otherdeductionsdefined.html",
                                  "/supporttopics/2013otherdeductionsdefined.html",
                                  "/supporttopics/healthcashmed.html",
                                  "/supporttopics/numberofsupportchildren.html",
                                  "/supporttopics/qad.html",
                                  "/supporttopics/programoverrides.html",
                                  "/supporttopics/splitcustody.html",
                                  "/supporttopics/contact.html",
                                  "/supporttopics/howtoupdate.html",
                                  "/supporttopics/ficapercentage.html",
                                  "/supporttopics/collegeexpenses.html",
                                  "/supporttopics/notcheffectwageseries.html",
                                  "/guidelines/",
                                  "/help/permissions.htm",
                                  "/discretionary/discretionary.htm",
                                  "/2016freeforms/freeform.htm",
                                  "/documents/sharedexpense.doc",
                                  "/license.html",
                                  "/slots/index.htm"};

// Every page address written in the program's sources is one of the pages above: a window that names a new
// page fails here until the page is shipped and listed.
TEST(NamedPagesList, HoldsEveryPageTheSourcesName) {
    // The update list is no page to read: the build writes it beside the programs.
    const QStringList notPages = {"/2016autoupdate/filelist.htm"};
    QStringList listed;
    for (const char* path : NamedPages)
        listed << QString::fromLatin1(path);
    const QDir root(QStringLiteral(VENDREL_TESTS_DIR "/.."));
    // Addresses of the help folders, and any address of a page or document.
    const QRegularExpression address(QStringLiteral(
        "\"(/(?:supporttopics|guidelines)/[A-Za-z0-9_./-]*|/[A-Za-z0-9_./-]*\\.(?:html?|doc))\""));
    int files = 0;
    // Only these source folders are scanned, so the tests' own addresses are not counted.
    for (const char* folder : {"main", "engine", "clientfile", "documents", "caseinfo", "tools", "settings",
                               "companions", "platform"}) {
        QDirIterator it(root.filePath(QString::fromLatin1(folder)), {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile source(it.next());
            ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << source.fileName().toStdString();
            ++files;
            const QString text = QString::fromUtf8(source.readAll());
            for (auto m = address.globalMatch(text); m.hasNext();) {
                const QString page = m.next().captured(1);
                // Exclusions are matched by exact string, so any variant spelling of the update
                // list would still have to appear in the list.
                if (notPages.contains(page)) continue;
                EXPECT_TRUE(listed.contains(page))
                    << page.toStdString() << " named in " << source.fileName().toStdString();
            }
        }
    }
    // A wrong root would find no files and pass with no matches, so a lower bound on the files
    // read proves the scan really ran.
    EXPECT_GT(files, 100); // the sources were found
}

TEST_F(ShippedPages, EveryPageTheProgramNamesIsThere) {
    // The capture excludes '#' and ':' and must end right at a quote, so absolute addresses with a
    // scheme, mailto links and links carrying a fragment are not followed.
    const QRegularExpression link(QStringLiteral("href=\"([^\"#:]+)\""));
    for (const char* path : NamedPages) {
        QString file = programFolder() + "web" + QString::fromLatin1(path);
        // A folder address maps to that folder's index.html, so "/" becomes web/index.html.
        if (file.endsWith(u'/')) file += "index.html";
        ASSERT_TRUE(QFileInfo::exists(file)) << path;
        // Every link of a page leads to a page that is there.
        const QString html = QString::fromUtf8(readFile(file));
        for (auto m = link.globalMatch(html); m.hasNext();) {
            // Each target is resolved against the folder of the page that links to it, which is
            // how the relative link is found on disk.
            const QString target = QFileInfo(file).dir().filePath(m.next().captured(1));
            EXPECT_TRUE(QFileInfo::exists(target)) << path << " links to " << target.toStdString();
        }
    }
}

// start() runs without the test server's configuration, so Form18::server() falls back to the
// program folder.
TEST_F(ShippedPages, TheHelpIndexOfTheProgramFolderOpens) {
    start();
    ASSERT_TRUE(Form18::server().startsWith("file://")) << Form18::server().toStdString();
    ASSERT_TRUE(form1().showHelpPage("/supporttopics/"));
    Form18& b = forms().Form18();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return b.WebBrowser1->DocumentText().startsWith("Help topics"); }, HangMs));
    // The location keeps the folder address as requested, trailing slash included, and does not
    // switch to its index file.
    EXPECT_EQ(b.WebBrowser1->LocationURL(), Form18::server() + "/supporttopics/");
}

} // namespace
