// The internet updater against a web server on 127.0.0.1: the list in its forms, downloads that fail or come
// short, names that would leave the program folder, the cache, the countdown and the running main program.

#include "companions/maintenance/updater.h"
#include "platform/webview.h"
#include "tests/support/harness.h"
#include "tests/support/httpserver.h"
#include "tests/support/unprivileged.h"

#include "platform/textfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <sys/resource.h>

namespace {

using namespace std::chrono_literals;

constexpr qint64 MiB = 1024 * 1024;

// The most memory this process has held so far, in bytes.
qint64 peakMemory() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

const QString ListPath = QStringLiteral("/2016autoupdate/filelist.htm");

class InternetUpdater : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        writeFile(programFolder() + "vendrel.ini", "[Web]\nMainHost=" + server.base().toUtf8() + "\n");
    }

    // A program file of the program folder with `bytes`.
    void programFile(const char* name, const QByteArray& bytes) {
        writeFile(programFolder() + QString::fromLatin1(name), bytes);
    }
    QByteArray programBytes(const char* name) const { return readFile(programFolder() + QString::fromLatin1(name)); }
    void serveFile(const char* name, const QByteArray& bytes, int status = 200) {
        server.page(QStringLiteral("/2016autoupdate/") + QString::fromLatin1(name), bytes, "application/octet-stream",
                    status);
    }

    // One run, as the first timer tick starts it.
    Updater& run() {
        updater = std::make_unique<Updater>();
        updater->Form_Load();
        updater->Timer1.stop();
        updater->Command2->press();
        return *updater;
    }
    QStringList rows() const {
        QStringList r;
        for (int i = 0; i < updater->List1->ListCount(); ++i)
            r << updater->List1->List(i);
        return r;
    }

    TestHttpServer server;
    std::unique_ptr<Updater> updater;
};

TEST_F(InternetUpdater, ListLineEndsAndBlankLinesAllReadTheSameAndOnlyDifferingFilesAreFetched) {
    const QByteArray lists[] = {
        "same.txt--4\r\nnew.txt--3\r\n",
        "same.txt--4\nnew.txt--3\n",
        "\r\n  same.txt--4  \n\n\r\nnew.txt--3",
    };
    for (const QByteArray& list : lists) {
        SCOPED_TRACE(list.toStdString());
        programFile("same.txt", "abcd");
        programFile("new.txt", "old-old");
        server.page(ListPath, list, "text/html");
        serveFile("new.txt", "NEW");
        serveFile("same.txt", "XXXX");
        server.requested.clear();
        dialogs.messages.clear();
        Updater& u = run();
        EXPECT_EQ(server.requested, QStringList({ListPath, QStringLiteral("/2016autoupdate/new.txt")}));
        EXPECT_EQ(programBytes("new.txt"), QByteArray("NEW"));
        EXPECT_EQ(programBytes("same.txt"), QByteArray("abcd"));
        EXPECT_EQ(rows(), QStringList({QString(), QStringLiteral("new.txt ...successfully updated")}));
        EXPECT_EQ(u.Label5->Caption(), QStringLiteral(" 1 file updated "));
        EXPECT_TRUE(u.Label5->isVisibleTo(&u));
        EXPECT_EQ(u.Label1->Caption(), QStringLiteral("Successfully connected to the Brisko && Tamber server."));
        EXPECT_EQ(u.Command1->Caption(), QStringLiteral("CLICK HERE TO START THE VENDREL"));
        EXPECT_FALSE(u.Timer2.isActive()) << "after an update the user starts the program";
        EXPECT_TRUE(dialogs.messages.empty());
        // The updater's own copy of the list, in the configuration folder, ends its lines in CR LF.
        const QByteArray copy = readFile(configFolder() + "filelist.htm");
        EXPECT_EQ(copy.count("\n"), copy.count("\r\n")) << copy.toStdString();
        EXPECT_FALSE(QFile::exists(programFolder() + "filelist.htm"));
    }
}

TEST_F(InternetUpdater, AnUpdateIsAllOrNothingAFailedOrShortFileKeepsEveryOldFile) {
    const struct {
        const char* what;
        std::function<void()> serveSecond;
    } cases[] = {
        {"a missing page", [&] { serveFile("second.txt", "", 404); }},
        {"a body shorter than listed", [&] { serveFile("second.txt", "12345"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        programFile("first.txt", "old1");
        programFile("second.txt", "old2");
        server.page(ListPath, "first.txt--3\r\nsecond.txt--10\r\nmissing.txt--2\r\n");
        serveFile("first.txt", "new");
        c.serveSecond();
        serveFile("missing.txt", "ok");
        server.requested.clear();
        dialogs.messages.clear();
        Updater& u = run();
        EXPECT_EQ(programBytes("first.txt"), QByteArray("old1"))
            << "a file that arrived is not put in place alone";
        EXPECT_EQ(programBytes("second.txt"), QByteArray("old2"));
        EXPECT_FALSE(QFile::exists(programFolder() + "missing.txt"));
        EXPECT_FALSE(server.requested.contains(QStringLiteral("/2016autoupdate/missing.txt")))
            << "once one file fails the update cannot happen";
        EXPECT_EQ(rows(), QStringList({QString(), QStringLiteral("first.txt...unable to update file"),
                                       QStringLiteral("second.txt...unable to update file")}));
        EXPECT_EQ(u.Label1->Caption(),
                  QStringLiteral("Failure to connect \r\n\r\nNo file was updated: every file of "
                                 "the Vendrel is as it was."));
        EXPECT_EQ(u.Label5->Caption(), QStringLiteral(" 2 files updated \r\n2 file(s) failed to update"));
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Vendrel Update"));
        EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Warning - one or more files failed to update"));
        EXPECT_FALSE(u.Timer2.isActive());
        EXPECT_TRUE(launcher.started.empty());
        // Nothing half-written is left beside the program files.
        EXPECT_EQ(QDir(programFolder()).entryList({QStringLiteral("*.txt.*")}, QDir::Files | QDir::Hidden),
                  QStringList());
    }

    // Once every file arrives, all take their places.
    server.page(ListPath, "first.txt--3\r\nmissing.txt--2\r\n");
    dialogs.messages.clear();
    Updater& u = run();
    EXPECT_EQ(programBytes("first.txt"), QByteArray("new"));
    EXPECT_EQ(programBytes("missing.txt"), QByteArray("ok")) << "a listed file missing locally is fetched";
    EXPECT_EQ(rows(), QStringList({QString(), QStringLiteral("first.txt ...successfully updated"),
                                   QStringLiteral("missing.txt ...successfully updated")}));
    EXPECT_EQ(u.Label5->Caption(), QStringLiteral(" 2 files updated "));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(InternetUpdater, ALinkInTheProgramFolderIsReplacedItselfAndNeverWrittenThrough) {
    QTemporaryDir outside;
    const QString elsewhere = outside.filePath(QStringLiteral("own.txt"));
    writeFile(elsewhere, "a file outside the program folder");
    ASSERT_TRUE(QFile::link(elsewhere, programFolder() + "linked.txt"));
    server.page(ListPath, "linked.txt--3\r\n");
    serveFile("linked.txt", "NEW");
    run();
    EXPECT_EQ(readFile(elsewhere), QByteArray("a file outside the program folder"));
    EXPECT_FALSE(QFileInfo(programFolder() + "linked.txt").isSymLink());
    EXPECT_EQ(programBytes("linked.txt"), QByteArray("NEW"));
    EXPECT_EQ(rows(), QStringList({QString(), QStringLiteral("linked.txt ...successfully updated")}));
}

TEST_F(InternetUpdater, ADiskWithLessRoomThanTheListAnnouncesIsSaidBeforeAnyDownload) {
    programFile("small.txt", "1");
    programFile("huge.bin", "old");
    server.page(ListPath, "small.txt--3\r\nhuge.bin--999999999999999\r\n");
    serveFile("small.txt", "new");
    server.stream(QStringLiteral("/2016autoupdate/huge.bin"), QByteArray(64 * 1024, 'h'), 0);
    Updater& u = run();
    EXPECT_EQ(server.requested, QStringList({ListPath}));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Vendrel Update"));
    QString folder = programFolder();
    folder.chop(1);
    const QRegularExpression text(
        QStringLiteral("^The update needs 1000000000000002 bytes, but the disk of the folder\r\n\r\n") +
        QRegularExpression::escape(folder) +
        QStringLiteral("\r\n\r\nhas only [0-9]+ bytes free, so no file was updated\\.$"));
    EXPECT_TRUE(text.match(dialogs.messages[0].text).hasMatch()) << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(u.Label5->Caption(), QStringLiteral(" No files were updated: the disk has too little room."));
    EXPECT_EQ(programBytes("small.txt"), QByteArray("1"));
    EXPECT_EQ(programBytes("huge.bin"), QByteArray("old"));
    EXPECT_TRUE(u.Command1->isVisibleTo(&u));
    EXPECT_FALSE(u.Timer2.isActive());
}

TEST_F(InternetUpdater, WithoutAWebAddressItSaysItCannotCheckAndChangesNothing) {
    // As shipped: the installation names no server, and the program folder holds its own pages.
    writeFile(programFolder() + "vendrel.ini", "[Firm]\nName=Law Office\n");
    programFile("a.txt", "12");
    QDir().mkpath(programFolder() + "web/2016autoupdate");
    writeFile(programFolder() + "web/2016autoupdate/filelist.htm", "a.txt--2\r\nb.txt--1\r\n");
    writeFile(programFolder() + "web/2016autoupdate/b.txt", "b");
    const QStringList before =
        QDir(programFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    Updater& u = run();
    EXPECT_EQ(u.Label1->Caption(),
              QStringLiteral("Unable to check if important program updates are available."));
    EXPECT_TRUE(server.requested.isEmpty());
    EXPECT_FALSE(QFile::exists(configFolder() + "filelist.htm"));
    EXPECT_EQ(QDir(programFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              before);
    EXPECT_FALSE(u.List1->isVisibleTo(&u));
    EXPECT_FALSE(u.Timer2.isActive()) << "nothing was checked, so the program does not start by itself";
    EXPECT_EQ(u.Command1->Caption(), QStringLiteral("CLICK HERE TO START THE VENDREL"));
    EXPECT_TRUE(u.Command1->isVisibleTo(&u));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(InternetUpdater, NamesThatAreNoPlainFileNamesAreNeverFetchedNorWritten) {
    server.page(ListPath, "../escape.txt--2\r\nsub/inner.txt--2\r\n..--2\r\n/abs.txt--2\r\nsub\\win.txt--2\r\n"
                          "nodashes\r\n");
    for (const char* name : {"../escape.txt", "sub/inner.txt", "..", "/abs.txt", "sub\\win.txt"})
        serveFile(name, "xx");
    Updater& u = run();
    EXPECT_EQ(server.requested, QStringList({ListPath}));
    EXPECT_FALSE(QFile::exists(programFolder() + "../escape.txt"));
    EXPECT_FALSE(QFile::exists(programFolder() + "sub/inner.txt"));
    // The first such name ends the update.
    EXPECT_EQ(rows(), QStringList({QString(), QStringLiteral("../escape.txt...unable to update file")}));
    EXPECT_EQ(u.Label5->Caption(), QStringLiteral(" 1 file updated \r\n1 file(s) failed to update"));
    for (const char* name : {"2016Vendrel", "vdl-wp", "Vendrel-Internet-Update", "1.jpg", "vdlnoc_july.txt"})
        EXPECT_TRUE(Updater::plainFileName(QString::fromLatin1(name))) << name;
    for (const char* name : {"", ".", "..", "a/b", "a\\b", "..x", "x..y", ".hidden", "a b", "c:x"})
        EXPECT_FALSE(Updater::plainFileName(QString::fromLatin1(name))) << name;
}

TEST_F(InternetUpdater, EveryRunAsksTheServerAgainInsteadOfACache) {
    server.page(ListPath, "file.txt--3\r\n");
    serveFile("file.txt", "AAA");
    run();
    EXPECT_EQ(programBytes("file.txt"), QByteArray("AAA"));
    // The server now has another file of the same size, and a new list.
    server.page(ListPath, "file.txt--3\r\nmore.txt--1\r\n");
    serveFile("file.txt", "BBB");
    serveFile("more.txt", "m");
    QFile::remove(programFolder() + "file.txt");
    server.requested.clear();
    run();
    EXPECT_EQ(server.requested.size(), 3);
    EXPECT_EQ(programBytes("file.txt"), QByteArray("BBB"));
    EXPECT_EQ(programBytes("more.txt"), QByteArray("m"));
}

TEST_F(InternetUpdater, ACurrentFolderCountsDownAndStartsTheMainProgram) {
    programFile("a.txt", "12");
    server.page(ListPath, "a.txt--2\r\n");
    Updater& u = run();
    EXPECT_FALSE(u.List1->isVisibleTo(&u));
    const QString head = QStringLiteral("Successfully connected to the Brisko && Tamber server.\r\n\r\n All your files "
                                        "are current. \r\n\r\nThe program will automatically launch in ");
    EXPECT_EQ(u.Label1->Caption(), head + "6 seconds.");
    EXPECT_TRUE(u.Timer2.isActive());
    EXPECT_EQ(u.Timer2.interval(), 1000);
    EXPECT_TRUE(u.Label7->isVisibleTo(&u));
    for (int tick = 1; tick <= 5; ++tick) {
        u.countdown();
        // The closing "6 seconds." gives way to a blank and the count, so two blanks stand before it.
        EXPECT_EQ(u.Label1->Caption(), head + " " + QString::number(6 - tick) + " seconds");
    }
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_THROW(u.countdown(), ProgramEnded);
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].program, programFolder() + "2016Vendrel");
    EXPECT_TRUE(launcher.started[0].arguments.isEmpty());
}

TEST_F(InternetUpdater, AProgramFolderTheUserCannotWriteIsNamedAndLeftAsItWas) {
    if (const auto rerun = rerunAsUnprivilegedUser()) {
        EXPECT_TRUE(*rerun);
        return;
    }
    programFile("same.txt", "abcd");
    programFile("old.txt", "old-old");
    serveFile("old.txt", "NEW");
    serveFile("new.txt", "NEW");
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QStringList before = QDir(programFolder()).entryList(all, QDir::Name);
    const UnwritableFolder readOnly(programFolder());

    // Nothing to update: a folder the user cannot write is no matter, and the program starts as usual.
    server.page(ListPath, "same.txt--4\r\n", "text/html");
    EXPECT_TRUE(run().Timer2.isActive());
    EXPECT_TRUE(dialogs.messages.empty());

    // Files to update: the folder is named before any download, and nothing in it changes.
    server.page(ListPath, "same.txt--4\r\nold.txt--3\r\nnew.txt--3\r\n", "text/html");
    server.requested.clear();
    Updater& u = run();
    EXPECT_EQ(server.requested, QStringList({ListPath}));
    QString folder = programFolder();
    folder.chop(1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Vendrel Update"));
    EXPECT_EQ(dialogs.messages[0].text,
              "The Vendrel's files are in the folder\r\n\r\n" + folder +
                  "\r\n\r\nwhich your login cannot change, so no file was updated.  Please ask your "
                  "administrator to update the Vendrel.");
    EXPECT_EQ(QDir(programFolder()).entryList(all, QDir::Name), before);
    EXPECT_EQ(programBytes("old.txt"), QByteArray("old-old"));
    EXPECT_EQ(u.Label5->Caption(), QStringLiteral(" No files were updated: the program folder cannot be changed."));
    EXPECT_EQ(u.Command1->Caption(), QStringLiteral("CLICK HERE TO START THE VENDREL"));
    EXPECT_TRUE(u.Command1->isVisibleTo(&u));
    EXPECT_FALSE(u.Timer2.isActive()) << "nothing was updated, so the program does not start by itself";
}

TEST_F(InternetUpdater, NoServerSaysSoChangesNothingAndNeverClaimsAnUpdate) {
    programFile("a.txt", "12");
    // No list on the server, and no copy from an earlier run.
    Updater& u = run();
    EXPECT_TRUE(u.Label1->Caption().startsWith(QStringLiteral("Failed to connect to the Brisko && Tamber server!\r\n")));
    EXPECT_TRUE(u.Command4->isVisibleTo(&u));
    EXPECT_FALSE(u.Label5->Caption().contains(QStringLiteral("updated ")));
    EXPECT_FALSE(u.Timer2.isActive()) << "nothing was verified, so the program does not start by itself";
    EXPECT_EQ(u.Command1->Caption(), QStringLiteral("CLICK HERE TO START THE VENDREL"));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(programBytes("a.txt"), QByteArray("12"));
    // "CANCEL" and the start button still start the main program.
    EXPECT_THROW(u.Command1->press(), ProgramEnded);
    EXPECT_EQ(launcher.started.size(), 1u);
}

TEST_F(InternetUpdater, AFailedListDownloadGoesOnWithTheCopyOfAnEarlierRun) {
    programFile("a.txt", "12");
    QDir().mkpath(configFolder());
    writeFile(configFolder() + "filelist.htm", "a.txt--3\n");
    serveFile("a.txt", "123");
    Updater& u = run();
    EXPECT_TRUE(u.Command4->isVisibleTo(&u));
    EXPECT_EQ(programBytes("a.txt"), QByteArray("123"));
    EXPECT_EQ(readFile(configFolder() + "filelist.htm"), QByteArray("a.txt--3\r\n"));
    EXPECT_FALSE(u.Timer2.isActive());
}

TEST_F(InternetUpdater, TheWholeTryAgainButtonReactsBesideTheSummary) {
    programFile("a.txt", "12");
    QDir().mkpath(configFolder());
    writeFile(configFolder() + "filelist.htm", "a.txt--3\n");
    serveFile("a.txt", "123");
    Updater& u = run(); // the list fails, the earlier copy updates one file: summary, list and button all show
    ASSERT_TRUE(u.Command4->isVisibleTo(&u));
    ASSERT_TRUE(u.Label5->isVisibleTo(&u));
    ASSERT_EQ(u.Label5->Caption(), QStringLiteral(" 1 file updated "));
    const QRect button = u.Command4->geometry();
    for (const QPoint& p : {button.topLeft(), button.center(), button.bottomLeft() + QPoint(2, 0),
                            button.bottomRight() - QPoint(2, 0)})
        EXPECT_EQ(u.childAt(p), u.Command4) << p.x() << "," << p.y();
    for (QWidget* w : std::initializer_list<QWidget*>{u.Command4, u.Command1, u.Label6, u.Label2, u.Label7})
        EXPECT_FALSE(u.Label5->geometry().intersects(w->geometry())) << w->objectName().toStdString();
    EXPECT_TRUE(u.rect().contains(u.Label7->geometry()));
    EXPECT_TRUE(u.rect().contains(u.Label2->geometry()));
}

// What the system's loopback connection can hold between the server's writes and the program's reads: the
// largest receive and send buffers TCP may grow to. A server counts those bytes as sent though the program never
// read them.
qint64 bytesInFlightAtMost() {
    const auto largest = [](const char* file) {
        QFile f(QString::fromLatin1(file));
        if (!f.open(QIODevice::ReadOnly)) return 8 * MiB;
        const QList<QByteArray> fields = f.readAll().simplified().split(' ');
        return fields.size() == 3 ? fields[2].toLongLong() : 8 * MiB;
    };
    return largest("/proc/sys/net/ipv4/tcp_rmem") + largest("/proc/sys/net/ipv4/tcp_wmem");
}

TEST_F(InternetUpdater, BodiesLongerThanListedStopThereWithoutPilingUpAndKeepTheOldFile) {
    const QString path = QStringLiteral("/2016autoupdate/big.bin");
    const QByteArray piece(64 * 1024, 'z');
    const qint64 inFlight = bytesInFlightAtMost() + piece.size();
    const struct {
        const char* what;
        std::function<void()> serve;
        qint64 listed;
        qint64 leastSent, mostSent;
    } cases[] = {
        // Held in memory, this body alone would add 48 MiB and more.
        {"an endless body", [&] { server.stream(path, piece, 0); }, 48 * MiB, 48 * MiB, 48 * MiB + inFlight},
        {"a body declared at 10 GB", [&] { server.stream(path, piece, 0, 10240 * MiB); }, 1000, 0, inFlight},
        {"a whole body longer than listed", [&] { serveFile("big.bin", QByteArray(5000, 'L')); }, 1000, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        programFile("big.bin", "old");
        server.page(ListPath, "big.bin--" + QByteArray::number(c.listed) + "\r\n");
        c.serve();
        const qint64 sentBefore = server.sent(path), memoryBefore = peakMemory();
        dialogs.messages.clear();
        Updater& u = run();
        const qint64 sent = server.sent(path) - sentBefore;
        EXPECT_GE(sent, c.leastSent);
        EXPECT_LE(sent, c.mostSent);
        EXPECT_LT(peakMemory() - memoryBefore, 16 * MiB);
        EXPECT_EQ(programBytes("big.bin"), QByteArray("old"));
        EXPECT_EQ(rows(), QStringList({QString(), QStringLiteral("big.bin...unable to update file")}));
        EXPECT_EQ(u.Label5->Caption(), QStringLiteral(" 1 file updated \r\n1 file(s) failed to update"));
        EXPECT_EQ(QDir(programFolder()).entryList({QStringLiteral("big.bin*")}, QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("big.bin")});
    }
}

TEST_F(InternetUpdater, AnEndlessListIsRefusedAfterItsLimitAndTheEarlierCopyServes) {
    programFile("a.txt", "12");
    QDir().mkpath(configFolder());
    writeFile(configFolder() + "filelist.htm", "a.txt--2\r\n");
    server.stream(ListPath, QByteArray(64 * 1024, '-'), 0);
    Updater& u = run();
    EXPECT_TRUE(
        u.Label1->Caption().startsWith(QStringLiteral("Failed to connect to the Brisko && Tamber server!")));
    EXPECT_GE(server.sent(ListPath), 1 * MiB);
    EXPECT_LE(server.sent(ListPath), 8 * MiB);
    EXPECT_EQ(readFile(configFolder() + "filelist.htm"), QByteArray("a.txt--2\r\n"));
    EXPECT_EQ(rows(), QStringList{QString()}) << "the earlier list found every file current";
}

TEST_F(InternetUpdater, ClosingTheWindowWhileASecondFileTricklesKeepsEveryOldFileAndSaysSo) {
    const QString path = QStringLiteral("/2016autoupdate/slow.bin");
    programFile("first.txt", "old1");
    programFile("slow.bin", "old");
    server.page(ListPath, "first.txt--3\r\nslow.bin--1000\r\n");
    serveFile("first.txt", "new");
    server.stream(path, "x", 100); // a byte every tenth of a second: never silent long enough to time out
    updater = std::make_unique<Updater>();
    updater->Form_Load();
    updater->Timer1.stop();
    bool closeRefused = false;
    QTimer::singleShot(800, updater.get(), [&] { closeRefused = !updater->close(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(updater->Command2->press(), ProgramEnded);
    EXPECT_LT(clock.elapsed(), 5000) << "the close was taken at once";
    EXPECT_TRUE(closeRefused) << "the run ends the updater itself once the download has stopped";
    EXPECT_GE(server.sent(path), 3) << "the download was under way";
    EXPECT_TRUE(server.requested.contains(QStringLiteral("/2016autoupdate/first.txt")));
    EXPECT_EQ(programBytes("first.txt"), QByteArray("old1")) << "the file that had arrived is dropped";
    EXPECT_EQ(programBytes("slow.bin"), QByteArray("old"));
    EXPECT_EQ(QDir(programFolder())
                  .entryList({QStringLiteral("first.txt*"), QStringLiteral("slow.bin*")},
                             QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("first.txt"), QStringLiteral("slow.bin")}));
    EXPECT_TRUE(launcher.started.empty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Vendrel Update"));
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("The update was stopped before every file had arrived, so no "
                             "file was updated:\r\n\r\nfirst.txt\r\nslow.bin"));
}

TEST_F(InternetUpdater, ADownloadThatTricklesEndsAtItsDeadlineThoughBytesKeepComing) {
    const QString path = QStringLiteral("/2016autoupdate/slow.bin");
    programFile("slow.bin", "old");
    server.stream(path, "x", 50);
    Download download;
    textfile::WholeFile file(programFolder() + "slow.bin");
    ASSERT_TRUE(file.open());
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(download.fetch(QUrl(server.base() + path), file, 1000, 1500ms), Download::Result::TimedOut);
    EXPECT_GE(clock.elapsed(), 1400);
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_GE(server.sent(path), 10);
    file.cancel();
    EXPECT_EQ(programBytes("slow.bin"), QByteArray("old"));
    // The deadline a file gets: a minute, and a second for every 32 KiB it is listed at.
    EXPECT_EQ(Download::deadlineFor(0), 60s);
    EXPECT_EQ(Download::deadlineFor(32 * MiB), 1084s);
}

class ReleasingDialogs : public ScriptedDialogs {
  public:
    QLockFile* lock = nullptr;
    int messageBox(const QString& text, int style, const QString& title) override {
        const int answer = ScriptedDialogs::messageBox(text, style, title);
        if (messages.size() == 2 && lock) lock->unlock();
        return answer;
    }
};

TEST_F(InternetUpdater, ARunningMainProgramIsRecognisedByItsInstanceLock) {
    QDir().mkpath(configFolder());
    ReleasingDialogs releasing;
    vb::setDialogBackend(&releasing);
    QLockFile lock(configFolder() + "2016Vendrel.lock");
    ASSERT_TRUE(lock.tryLock(0));
    releasing.lock = &lock;
    server.page(ListPath, "");
    run();
    ASSERT_EQ(releasing.messages.size(), 2u) << "asked until the main program has ended";
    EXPECT_EQ(releasing.messages[0].text,
              QStringLiteral("You must close the Vendrel and internet browser before continuing to update..."));
    EXPECT_EQ(releasing.messages[0].title, QStringLiteral("2016 Vendrel Internet Update"));
    EXPECT_EQ(server.requested, QStringList({ListPath}));
    vb::setDialogBackend(&dialogs);
}

TEST_F(InternetUpdater, ReinstallationOpensTheSetupPageInTheBrowserOnlyOnYes) {
    std::vector<QUrl> opened;
    auto& handler = platform::WebView::externalHandler();
    const auto saved = handler;
    handler = [&](const QUrl& u) {
        opened.push_back(u);
        return true;
    };
    Updater u;
    u.Form_Load();
    u.Timer1.stop();
    dialogs.answers = {vb::vbNo};
    u.Label2->Click();
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Reinstallation of entire program"));
    EXPECT_EQ(dialogs.messages[0].style, vb::vbYesNo | vb::vbDefaultButton2);
    dialogs.answers = {vb::vbYes};
    EXPECT_THROW(u.Label2->Click(), ProgramEnded);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString(), server.base() + "/2016program/2016setup.exe");
    EXPECT_TRUE(launcher.started.empty()) << "the setup program is never run by the updater";
    handler = saved;
}

TEST_F(InternetUpdater, EscInTheFolderListOutOfSightEndsTheUpdater) {
    Updater u;
    u.Form_Load();
    u.Timer1.stop();
    for (int key : {int('a'), int(vb::vbKeyReturn), int(vb::vbKeyBack)}) {
        int k = key;
        EXPECT_NO_THROW(u.Dir1->KeyPress(k)) << key;
    }
    int esc = int(vb::vbKeyEscape);
    EXPECT_THROW(u.Dir1->KeyPress(esc), ProgramEnded);
    EXPECT_TRUE(launcher.started.empty()) << "the main program is not started";
}

} // namespace
