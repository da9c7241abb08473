/*
 * Exercises platform::WebView against a loopback HTTP test server and temporary folders on disk.
 * Each test navigates and then waits for the view's callbacks, which the fixture records as one
 * ordered list of "kind address" strings. It then checks those events, the paths the server was
 * asked for, the text shown and the URLs given to the external handler. The fixture replaces the
 * static external handler with one that only records URLs, so no outside program is started, and
 * puts the old one back afterwards. The last test runs this same binary again as a child process,
 * chosen by an environment variable, to see the download folder removed when the program ends.
 */
#include "platform/system.h"
#include "platform/webview.h"
#include "tests/support/bounds.h"
#include "tests/support/hang.h"
#include "tests/support/httpserver.h"
#include "tests/support/unprivileged.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A view with its events written down as "event address".
class View : public ::testing::Test {
  protected:
    // Every callback appends to the same list, so a test can check the order of navigated,
    // complete and error events across several loads in one comparison.
    void SetUp() override {
        view.NavigateComplete2 = [this](const QString& a) { events << QStringLiteral("navigated ") + a; };
        view.DocumentComplete = [this](const QString& a) { events << QStringLiteral("complete ") + a; };
        view.NavigateError = [this](const QString& a) { events << QStringLiteral("error ") + a; };
        // externalHandler() gives a reference to a static shared by every view, so the old value
        // has to be saved before it is overwritten. TearDown puts it back so the recording lambda,
        // which captures this fixture, does not outlive it.
        previous = platform::WebView::externalHandler();
        // Returning true tells the view the hand-over worked; a later test returns false to see
        // the page change.
        platform::WebView::externalHandler() = [this](const QUrl& url) {
            handedOver << url;
            return true;
        };
    }
    void TearDown() override { platform::WebView::externalHandler() = previous; }

    // Waits until `count` events have arrived.
    bool waitFor(int count) {
        // qWaitFor runs the event loop while it waits, which is what lets the asynchronous loads
        // finish. Counts are cumulative until a test clears events, so a page that loads adds 2 to
        // the target and a refused one adds 1.
        return QTest::qWaitFor([&] { return events.size() >= count; }, HangMs);
    }

    // Declared before view, so the language destroys the view first and the server outlives any
    // request still open.
    TestHttpServer server;
    platform::WebView view;
    QStringList events;
    QList<QUrl> handedOver;
    std::function<bool(const QUrl&)> previous;
};

TEST_F(View, LoadsAPageOverTheLoopbackAddressAndReportsItsArrival) {
    const QByteArray html = "<html><body><p>first\nsecond</p></body></html>";
    server.page("/supporttopics/index.html", html);
    const QString address = server.base() + "/supporttopics/index.html";
    view.Navigate(address);
    // Navigate only starts the load; nothing is reported before the event loop runs.
    EXPECT_TRUE(events.isEmpty()) << "the page arrives later";
    ASSERT_TRUE(waitFor(2));
    EXPECT_EQ(events, QStringList({"navigated " + address, "complete " + address}));
    EXPECT_EQ(server.requested, QStringList({"/supporttopics/index.html"}));
    EXPECT_EQ(view.Document(), QString::fromUtf8(html));
    // The newline inside the paragraph comes back as a single space, the way HTML collapses
    // whitespace.
    EXPECT_EQ(view.DocumentText(), QStringLiteral("first second"));
    EXPECT_EQ(view.LocationURL(), address);
}

TEST_F(View, LinksOpenInTheSameViewAgainstThePageAddress) {
    server.page("/a/one.html", "<a href=\"two.html\">two</a> <a href=\"/b/three.html\">three</a>");
    server.page("/a/two.html", "<p>two</p>");
    server.page("/b/three.html", "<p>three</p>");
    view.Navigate(server.base() + "/a/one.html");
    ASSERT_TRUE(waitFor(2));
    // Emitting the signal directly acts as a click on the link. The relative "two.html" resolves
    // against /a/one.html to /a/two.html, while "/b/three.html" replaces the whole path.
    emit view.anchorClicked(QUrl("two.html"));
    ASSERT_TRUE(waitFor(4));
    emit view.anchorClicked(QUrl("/b/three.html"));
    ASSERT_TRUE(waitFor(6));
    EXPECT_EQ(server.requested, QStringList({"/a/one.html", "/a/two.html", "/b/three.html"}));
    EXPECT_EQ(view.DocumentText(), QStringLiteral("three"));
}

TEST_F(View, HistoryGoesBackAndForwardAndEveryLoadAsksTheServerAgain) {
    server.page("/one.html", "<p>one</p>");
    server.page("/two.html", "<p>two</p>");
    // With no history both calls return false and start no load, so no events arrive and the later
    // counts stay even.
    EXPECT_FALSE(view.GoBack());
    EXPECT_FALSE(view.GoForward());
    view.Navigate(server.base() + "/one.html");
    ASSERT_TRUE(waitFor(2));
    view.Navigate(server.base() + "/two.html");
    ASSERT_TRUE(waitFor(4));
    EXPECT_FALSE(view.GoForward());
    // GoBack returns true when it starts a load, and that load's two events bring the count to 6.
    ASSERT_TRUE(view.GoBack());
    ASSERT_TRUE(waitFor(6));
    EXPECT_EQ(view.DocumentText(), QStringLiteral("one"));
    EXPECT_FALSE(view.GoBack());
    ASSERT_TRUE(view.GoForward());
    ASSERT_TRUE(waitFor(8));
    // Refresh asks the server again rather than reusing the page, as the final /two.html in the
    // list below shows.
    view.Refresh();
    ASSERT_TRUE(waitFor(10));
    // One, two, back to one, forward to two, then refresh of two: five requests, with no cached
    // answers.
    EXPECT_EQ(server.requested,
              QStringList({"/one.html", "/two.html", "/one.html", "/two.html", "/two.html"}));
    // A new page after going back drops the pages ahead.
    view.GoBack();
    ASSERT_TRUE(waitFor(12));
    view.Navigate(server.base() + "/two.html");
    ASSERT_TRUE(waitFor(14));
    EXPECT_FALSE(view.canGoForward());
}

TEST_F(View, OnlyHttpsReachesTheNetworkAndPlainHttpOnlyTheLoopbackAddress) {
    const struct {
        const char* address;
        bool allowed;
    } cases[] = {
        {"https://www.example.com/supporttopics/", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://localhost/x", true},
        {"http://[::1]/x", true},
        {"http://www.example.com/supporttopics/", false},
        {"http://10.0.0.1/x", false},
        {"ftp://127.0.0.1/x", false},
        {"file:///tmp/x.html", true},
        {"https:///nohost", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::WebView::isAllowed(QUrl(c.address)), c.allowed) << c.address;

    // A refused address gives an error event and no request at all.
    view.Navigate("http://www.example.com/supporttopics/");
    // Only one event is awaited: a refused address gives an error and no navigated event.
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(events, QStringList({"error http://www.example.com/supporttopics/"}));
}

TEST_F(View, ARedirectMayNotLeaveTheSafeAddresses) {
    server.page("/new.html", "<p>new</p>");
    server.redirect("/old.html", server.base() + "/new.html");
    server.redirect("/away.html", "http://www.example.com/");
    view.Navigate(server.base() + "/old.html");
    ASSERT_TRUE(waitFor(2));
    // The complete event names the address the redirect led to, not the one requested.
    EXPECT_EQ(events.last(), "complete " + server.base() + "/new.html");
    view.Navigate(server.base() + "/away.html");
    ASSERT_TRUE(waitFor(3));
    // Only the prefix is checked, because the address named in the error event for a refused
    // redirect is not fixed here.
    EXPECT_TRUE(events.last().startsWith("error ")) << events.last().toStdString();
}

TEST_F(View, AMissingPageIsAnErrorAndTheHistoryStillWorks) {
    server.page("/one.html", "<p>one</p>");
    view.Navigate(server.base() + "/one.html");
    ASSERT_TRUE(waitFor(2));
    view.Navigate(server.base() + "/missing.html");
    ASSERT_TRUE(waitFor(3));
    EXPECT_EQ(events.last(), "error " + server.base() + "/missing.html");
    // A 404 gives an error event and an error page shown in place of the document.
    EXPECT_TRUE(view.DocumentText().contains("cannot be displayed"));
    // Going back from the failed load lands on one.html again and reloads it, adding two events.
    ASSERT_TRUE(view.GoBack());
    ASSERT_TRUE(waitFor(5));
    EXPECT_EQ(view.DocumentText(), QStringLiteral("one"));
}

TEST_F(View, FilePagesComeFromDiskAndAFolderShowsItsIndexPage) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("web/supporttopics"));
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("web/supporttopics/index.html", "<a href=\"pension.html\">Pension</a>");
    write("web/supporttopics/pension.html", "<p>Pension help</p>");
    // The trailing "/" makes this a folder address, which the view answers with the folder's
    // index.html while reporting the folder address itself.
    const QString folder = QUrl::fromLocalFile(dir.filePath("web")).toString() + "/supporttopics/";
    view.Navigate(folder);
    ASSERT_TRUE(waitFor(2));
    EXPECT_EQ(events, QStringList({"navigated " + folder, "complete " + folder}));
    EXPECT_EQ(view.DocumentText(), QStringLiteral("Pension"));
    emit view.anchorClicked(QUrl("pension.html"));
    ASSERT_TRUE(waitFor(4));
    EXPECT_EQ(events.last(), "complete " + folder + "pension.html");
    // The same folder written without its final "/".
    view.Navigate(folder.chopped(1));
    ASSERT_TRUE(waitFor(6));
    emit view.anchorClicked(QUrl("pension.html"));
    ASSERT_TRUE(waitFor(8));
    EXPECT_EQ(view.DocumentText(), QStringLiteral("Pension help"));
    // A missing file gives a single error event, so 8 becomes 9.
    view.Navigate(folder + "missing.html");
    ASSERT_TRUE(waitFor(9));
    EXPECT_EQ(events.last(), "error " + folder + "missing.html");
}

TEST_F(View, MailLinksAndDocumentsGoToTheUsersOwnPrograms) {
    server.page("/one.html", "<p>one</p>");
    server.page("/documents/form.doc", "{\\rtf1 x}", "application/msword");
    view.Navigate(server.base() + "/one.html");
    ASSERT_TRUE(waitFor(2));
    // A mailto address adds only a navigated event (count 3) and is handed to the external
    // handler. The page shown stays, and no history entry is added.
    view.Navigate("mailto:support@example.com");
    ASSERT_TRUE(waitFor(3));
    EXPECT_EQ(events.last(), "navigated mailto:support@example.com");
    ASSERT_EQ(handedOver.size(), 1);
    EXPECT_EQ(handedOver[0], QUrl("mailto:support@example.com"));
    EXPECT_EQ(view.DocumentText(), QStringLiteral("one")) << "the page stays";
    EXPECT_FALSE(view.canGoForward());

    // A document served as application/msword adds two events and is saved to a local file, which
    // is what gets handed over.
    view.Navigate(server.base() + "/documents/form.doc");
    ASSERT_TRUE(waitFor(5));
    ASSERT_EQ(handedOver.size(), 2);
    ASSERT_TRUE(handedOver[1].isLocalFile());
    QFile saved(handedOver[1].toLocalFile());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The saved file holds the body byte for byte.
    EXPECT_EQ(saved.readAll(), QByteArray("{\\rtf1 x}"));
}

TEST_F(View, APageAboveItsSizeLimitFailsToLoadOverTheNetworkAndFromAFile) {
    // PageSizeLimit gives a bound per URL; here filelist.htm is capped at 1 MiB, and 0 for other
    // pages leaves them the view's own bound.
    view.PageSizeLimit = [](const QUrl& url) -> qint64 {
        return url.path().endsWith(QStringLiteral("filelist.htm")) ? 1024 * 1024 : 0;
    };
    // The body is one byte over the 1 MiB bound, enough to refuse the whole page.
    server.page("/2016autoupdate/filelist.htm", QByteArray(1024 * 1024 + 1, 'a'));
    server.page("/big.htm", QByteArray(1024 * 1024 + 1, 'a'));
    const QString list = server.base() + "/2016autoupdate/filelist.htm";
    view.Navigate(list);
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(events, QStringList({"error " + list}));
    // Nothing of the refused page is kept as the document.
    EXPECT_TRUE(view.Document().isEmpty());

    view.Navigate(server.base() + "/big.htm"); // other pages have the view's own bound, far above
    ASSERT_TRUE(waitFor(3));
    // Index 0 is the earlier error and 1 the navigated event, so 2 is the big page completing.
    EXPECT_EQ(events.at(2), "complete " + server.base() + "/big.htm");

    QTemporaryDir folder;
    QFile file(folder.filePath("filelist.htm"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("name--1\r\n");
    // The file is 100 MiB long but holds almost no data on disk, and it is refused by its size.
    ASSERT_TRUE(file.resize(100LL * 1024 * 1024)); // sparse: quick to make
    file.close();
    const QString local = QUrl::fromLocalFile(file.fileName()).toString();
    view.Navigate(local);
    ASSERT_TRUE(waitFor(4));
    // The file load gives one error event, making four in all.
    EXPECT_EQ(events.at(3), "error " + local);
}

// A pipe or a device put in place of a help page or document in the web folder is refused at once: the view
// never waits on it, and nothing is handed over.
TEST_F(View, APipeInPlaceOfAPageOrADocumentOnDiskIsRefusedAtOnce) {
    QTemporaryDir dir;
    const QStringList names{QStringLiteral("pension.html"), QStringLiteral("form.pdf"),
                            QStringLiteral("picture.html")};
    // Opening a FIFO for reading blocks until a writer appears, so a view that opened one would
    // wait. Mode 0600 keeps it to this user.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(names[0])).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(names[1])).constData(), 0600), 0);
    {
        // A page whose picture is a pipe shows without the picture.
        ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("logo.png")).constData(), 0600), 0);
        // This page is real, but its image refers to a FIFO, so only the image load meets a pipe.
        QFile page(dir.filePath(names[2]));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<p>Help</p><img src=\"logo.png\">");
    }
    {
        QFile page(dir.filePath("plain.html"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<p>Plain</p>");
    }
    // The same navigation done plainly first, to a page on disk: however much a busy machine slows both, a
    // refusal that waited on the pipe first would take far longer.
    QElapsedTimer clock;
    clock.start();
    const QString plain = QUrl::fromLocalFile(dir.filePath("plain.html")).toString();
    view.Navigate(plain);
    ASSERT_TRUE(waitFor(2));
    EXPECT_EQ(events.last(), "complete " + plain);
    const qint64 plainly = clock.elapsed();
    // Clearing the list restarts the counts: one error per pipe, then two events for the picture
    // page, four in all.
    events.clear();
    clock.restart();
    for (int i = 0; i < 2; ++i) {
        const QString address = QUrl::fromLocalFile(dir.filePath(names[i])).toString();
        view.Navigate(address);
        ASSERT_TRUE(waitFor(i + 1)) << address.toStdString();
        EXPECT_EQ(events.last(), "error " + address);
    }
    const QString address = QUrl::fromLocalFile(dir.filePath(names[2])).toString();
    view.Navigate(address);
    ASSERT_TRUE(waitFor(4));
    EXPECT_EQ(events.last(), "complete " + address);
    EXPECT_TRUE(view.DocumentText().startsWith(QStringLiteral("Help")));
    EXPECT_TRUE(handedOver.isEmpty());
    // The bound scales with the baseline. If the plain load took 50 ms, the refusals may take up
    // to 3 * (100 + 1000) = 3300 ms, far below a read that sat on a pipe until the wait's
    // deadline.
    EXPECT_LT(clock.elapsed(), 3 * (2 * plainly + 1000)) << "plainly " << plainly << " ms";
}

TEST_F(View, ADocumentNoProgramCouldOpenIsNotReportedAsOpened) {
    server.page("/documents/questionaire.doc", "{\\rtf1 x}", "application/msword");
    // The same document is loaded twice, once with a handler that reports success and once with
    // one that reports failure.
    for (bool opens : {true, false}) {
        SCOPED_TRACE(opens);
        // Replacing the static again inside the test is fine, since TearDown restores the value
        // saved in SetUp.
        platform::WebView::externalHandler() = [opens](const QUrl&) { return opens; };
        events.clear();
        const QString address = server.base() + "/documents/questionaire.doc";
        view.Navigate(address);
        ASSERT_TRUE(waitFor(2));
        const QString shown = view.DocumentText();
        EXPECT_TRUE(shown.contains(address)) << "the page names the document";
        // The page says the document was opened only when the handler returned true.
        EXPECT_EQ(shown.contains(QStringLiteral("has been opened")), opens) << shown.toStdString();
        EXPECT_EQ(shown.contains(QStringLiteral("No program on this computer could open")), !opens);
    }
}

TEST_F(View, ADocumentGoesIntoAPrivateFolderNeverThroughALinkPlantedInTheSharedTemporaryFolder) {
    // Changing a link's owner to another user with lchown needs the superuser, so other users skip
    // the test.
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can plant a link as another user";
    QTemporaryDir scene;
    // Lets other users pass through the scene, as they can reach a real shared temporary folder.
    ASSERT_EQ(::chmod(QFile::encodeName(scene.path()).constData(), 0755), 0);
    const QString shared = scene.filePath(QStringLiteral("tmp")),
                  home = scene.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0); // sticky, everyone's to write
    ASSERT_TRUE(QDir().mkdir(home));
    const QString own = home + QStringLiteral("/report.rtf");
    {
        QFile f(own);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("my own report");
    }
    const QString planted = shared + QStringLiteral("/report.rtf");
    // A link at the name the download would take, in the shared folder, pointing at the user's own
    // file and owned by another user.
    ASSERT_TRUE(QFile::link(own, planted));
    ASSERT_EQ(::lchown(QFile::encodeName(planted).constData(), NobodyId, NobodyId), 0);
    // TMPDIR is restored right after the wait and before any assertion, so a failed ASSERT cannot
    // leave it pointing into the scene.
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(shared));

    server.page("/documents/report.rtf", "{\\rtf1 from the server}", "application/rtf");
    view.Navigate(server.base() + "/documents/report.rtf");
    const bool arrived = waitFor(2);
    qputenv("TMPDIR", savedTmp);
    ASSERT_TRUE(arrived);

    QFile mine(own);
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    // The user's file is untouched and the planted link is still a link, so the download neither
    // wrote through it nor replaced it.
    EXPECT_EQ(mine.readAll(), QByteArray("my own report"));
    EXPECT_TRUE(QFileInfo(planted).isSymLink());
    ASSERT_EQ(handedOver.size(), 1);
    const QFileInfo document(handedOver[0].toLocalFile());
    EXPECT_EQ(document.fileName(), QStringLiteral("report.rtf"));
    EXPECT_FALSE(document.isSymLink());
    QFile fetched(document.filePath());
    ASSERT_TRUE(fetched.open(QIODevice::ReadOnly));
    EXPECT_EQ(fetched.readAll(), QByteArray("{\\rtf1 from the server}"));
    // The folder that holds it is the user's own, which no one else may enter, in the temporary folder given.
    struct stat folder {};
    ASSERT_EQ(::lstat(QFile::encodeName(document.absolutePath()).constData(), &folder), 0);
    EXPECT_TRUE(S_ISDIR(folder.st_mode));
    // Only the permission bits are compared: the folder is 0700 and owned by the effective user,
    // so no one else can enter it or plant links inside it.
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
    EXPECT_EQ(folder.st_uid, ::geteuid());
    // The private folder sits directly in the shared folder named by TMPDIR.
    EXPECT_EQ(QFileInfo(document.absolutePath()).absolutePath(), shared);
}

// While it lives, the program's temporary folder is a fresh one of the test's.
class TemporaryFolder {
  public:
    // folder_ is declared first, so it is built before TMPDIR changes and lies in the old
    // temporary folder. The environment then points into it. The destructor restores TMPDIR before
    // folder_ is removed.
    TemporaryFolder() : saved_(qgetenv("TMPDIR")) { qputenv("TMPDIR", QFile::encodeName(folder_.path())); }
    ~TemporaryFolder() { qputenv("TMPDIR", saved_); }
    QString path() const { return folder_.path(); }
    // What the folder holds, every level down.
    QStringList entries() const {
        QStringList found;
        // Hidden and system entries are included so that dot files, pipes and sockets also count,
        // and every path is given relative to the folder.
        QDirIterator it(folder_.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(folder_.path()).relativeFilePath(it.next());
        return found;
    }

  private:
    QTemporaryDir folder_;
    QByteArray saved_;
};

TEST_F(View, ADocumentPastItsBoundStopsWithAMessageKeepsNothingAndNeverPilesUp) {
    constexpr qint64 MiB = 1024 * 1024;
    const TemporaryFolder temporary;
    const QString path = QStringLiteral("/documents/guide.pdf");
    const QByteArray piece(64 * 1024, 'p');
    // limit is the view's document bound. inFlight is the most the server may have sent past what
    // the view read when it stopped, plus one piece.
    const qint64 limit = platform::WebView::DocumentSizeLimit,
                 inFlight = bytesInFlightAtMost() + piece.size();
    // The endless body must be read up to the bound and then cut off. The 10 GB one must be
    // refused on its declared length after at most what was already in flight.
    const struct {
        const char* what;
        qint64 declared;
        qint64 leastSent, mostSent;
    } cases[] = {
        // Held in memory, this body alone would add 32 MiB and more.
        {"an endless body", -1, limit, limit + inFlight},
        {"a body declared at 10 GB", 10240 * MiB, 0, inFlight},
    };
    const QString address = server.base() + path;
    // The program's own event loop, which takes the pieces as they come (a test's wait sleeps between), until
    // `done`; a deadline only a hang misses.
    const auto navigate = [&](const std::function<bool()>& done) {
        view.Navigate(address);
        QEventLoop loop;
        QTimer look;
        // Checking every millisecond inside the program's own loop lets the pieces be read as they
        // arrive, with no sleeping in between.
        look.callOnTimeout([&] {
            if (done()) loop.quit();
        });
        look.start(1);
        // The deadline quits the loop if done never comes true; the checks after it then fail.
        QTimer::singleShot(HangMs, &loop, &QEventLoop::quit);
        loop.exec();
    };
    // The same work done plainly first: a document as long as the bound, streamed the same way and handed
    // over. The most memory the process held then (the server's buffers, the machine's pace) is what a body
    // that does not pile up stays near.
    server.stream(path, piece, 0, limit);
    navigate([&] { return !handedOver.isEmpty(); });
    ASSERT_EQ(handedOver.size(), 1);
    // A document exactly at the bound is still accepted whole.
    EXPECT_EQ(QFileInfo(handedOver[0].toLocalFile()).size(), limit);
    QFile::remove(handedOver[0].toLocalFile()); // the program it was handed to is done with it
    handedOver.clear();
    // The memory peak of that accepted download is the baseline the refused bodies are measured
    // against.
    const qint64 plainly = peakMemory();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.stream(path, piece, 0, c.declared);
        events.clear();
        // server.sent counts across requests, so the difference gives what this case alone sent.
        const qint64 sentBefore = server.sent(path);
        navigate([&] { return !events.isEmpty(); });
        ASSERT_FALSE(events.isEmpty());
        const qint64 sent = server.sent(path) - sentBefore;
        EXPECT_GE(sent, c.leastSent);
        EXPECT_LE(sent, c.mostSent);
        // The margin is half the 32 MB bound, so a body held whole in memory would exceed it.
        EXPECT_LT(peakMemory() - plainly, 16 * MiB);
        EXPECT_EQ(events, QStringList({"error " + address}));
        // Afterwards only top-level entries with the downloads prefix may remain, meaning the
        // private folder itself with no file inside it.
        EXPECT_TRUE(handedOver.isEmpty());
        // The message ends the page shown, so only its end is compared.
        EXPECT_TRUE(view.DocumentText().endsWith(QStringLiteral(
            "The document is larger than 32 MB, far larger than a help document, so its download "
            "was stopped and nothing of it was kept.")))
            << view.DocumentText().toStdString();
        // Nothing of it stays: the private folder holds no file.
        for (const QString& entry : temporary.entries())
            EXPECT_TRUE(entry.startsWith(QStringLiteral("vendrel-downloads-")) && !entry.contains(u'/'))
                << entry.toStdString();
    }
    // A document within the bound arrives whole, after an abandoned one.
    server.page(path, QByteArray(3 * MiB, 'd'), "application/pdf");
    // A normal page replaces the stream on the same path, showing the view recovers after an
    // abandoned download.
    events.clear();
    view.Navigate(server.base() + path);
    ASSERT_TRUE(waitFor(2));
    ASSERT_EQ(handedOver.size(), 1);
    QFile document(handedOver[0].toLocalFile());
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    EXPECT_EQ(document.readAll(), QByteArray(3 * MiB, 'd'));
}

// The part of the test below that runs as a program of its own: it downloads a document into the private
// folder, says where, and ends as `how` says: by itself, or at the system's request.
void endWithADownload(const QByteArray& how) {
    TestHttpServer server;
    server.page("/documents/form.rtf", "{\\rtf1 x}", "application/rtf");
    platform::WebView view;
    QString document;
    platform::WebView::externalHandler() = [&](const QUrl& url) {
        document = url.toLocalFile();
        return true;
    };
    view.Navigate(server.base() + "/documents/form.rtf");
    // If the document never arrives, the function returns and the caller's FAIL reports it.
    if (!QTest::qWaitFor([&] { return !document.isEmpty(); }, HangMs)) return;
    // The program's own end, not the test's.
    platform::setEndHandler(nullptr);
    platform::endOnRequest();
    // std::endl flushes, so the parent reads the path while this process is still running. The
    // parent looks for "document at " and reads up to the newline.
    std::cout << "document at " << document.toStdString() << std::endl;
    // "itself" ends here; any other value leaves the process waiting for the parent's SIGTERM.
    if (how == "itself") platform::endProgram();
    QTest::qWait(HangMs); // the request comes long before
}

TEST(PrivateDownloadFolder, GoesWhenTheProgramEndsByItselfOrAtTheSystemsRequest) {
    // Set only in the child started below, so in the child the test runs the download and never
    // returns normally.
    if (const QByteArray how = qgetenv("VENDREL_TEST_END"); !how.isEmpty()) {
        endWithADownload(how);
        FAIL() << "the program did not end";
    }
    for (const char* how : {"itself", "request"}) {
        SCOPED_TRACE(how);
        QTemporaryDir temporary;
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VENDREL_TEST_END"), QString::fromLatin1(how));
        // Each run gets its own TMPDIR, so the download folder the child makes lies inside
        // temporary.
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        program.setProcessEnvironment(environment);
        // The filter keeps the child to this test, so it runs only the child branch above.
        program.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_filter=PrivateDownloadFolder.*")});
        QByteArray output;
        QString document;
        [[maybe_unused]] const bool waited = QTest::qWaitFor(
            [&] {
                output += program.readAllStandardOutput();
                // "document at " is 12 characters long, so for "document at /t/x\n" at offset 0
                // the path is mid(12, 16 - 0 - 12), that is "/t/x".
                const qsizetype at = output.indexOf("document at ");
                if (at >= 0 && output.indexOf('\n', at) > at)
                    document =
                        QString::fromLocal8Bit(output.mid(at + 12, output.indexOf('\n', at) - at - 12));
                // Polling stops once a path is read or the child has already ended.
                return !document.isEmpty() || program.state() == QProcess::NotRunning;
            },
            HangMs);
        ASSERT_TRUE(document.startsWith(temporary.path() + "/vendrel-downloads-")) << output.toStdString();
        if (QByteArray(how) == "request") {
            // Checked while the child still runs, so the later check that the file is gone means
            // it was removed, not never made.
            EXPECT_TRUE(QFile::exists(document));
            program.terminate(); // SIGTERM, as at a logout
        }
        ASSERT_TRUE(program.state() == QProcess::NotRunning || program.waitForFinished(HangMs));
        output += program.readAllStandardOutput();
        // After SIGTERM, NormalExit with code 0 means the child handled the signal and ended
        // itself rather than being killed by it.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
        // The document is gone whichever way the program ended.
        EXPECT_FALSE(QFile::exists(document));
        // The test program's own temporary home stays; the download folder is what the program made.
        EXPECT_EQ(QDir(temporary.path())
                      .entryList({QStringLiteral("vendrel-downloads-*")},
                                 QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList())
            << "the private folder is gone with the document";
    }
}

} // namespace
