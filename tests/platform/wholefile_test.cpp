// The writer in a folder an office shares: saves in place cut off by the system, two programs saving one file
// while a third reads it, another save holding the file, ACLs, links planted on the way, and readers given a
// pipe, a device or a huge file instead of a file. Every fault is made real: processes of another user, a
// file-size limit with its signal at the default, a second process holding the lock.

#include "platform/textfile.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/heldsave.h"
#include "tests/support/unprivileged.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A case's bytes: many lines, so that a file made of two of them shows.
QByteArray caseBytes(char mark, int lines) {
    QByteArray bytes;
    for (int i = 0; i < lines; ++i)
        bytes += QByteArray(20, mark) + QByteArray::number(i) + "\r\n";
    return bytes;
}

// The peak memory of this process, in KiB.
qint64 peakMemoryKiB() {
    const QByteArray status = readAll(QStringLiteral("/proc/self/status"));
    for (const QByteArray& line : status.split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

class SharedFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as two users";
        ASSERT_EQ(::chmod(encoded(dir_.path()).constData(), 0755), 0);
        // The office's shared case folder: every member of the group adds and replaces files there.
        folder("cases", 02777);
        // The unprivileged user's home.
        folder("home", 0700);
        own("home", NobodyId);
    }
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    void folder(const char* name, mode_t mode) {
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QString::fromLatin1(name)));
        ASSERT_EQ(::chmod(encoded(path(name)).constData(), mode), 0);
    }
    void own(const char* name, uid_t owner) {
        ASSERT_EQ(::lchown(encoded(path(name)).constData(), owner, owner), 0);
    }
    // A file of the office: the superuser's, writable by the group the other user belongs to.
    void officeFile(const char* name, const QByteArray& bytes) {
        writeAll(path(name), bytes);
        ASSERT_EQ(::chown(encoded(path(name)).constData(), 0, NobodyId), 0);
        ASSERT_EQ(::chmod(encoded(path(name)).constData(), 0664), 0);
    }
    QStringList entries(const char* name) const {
        return QDir(path(name))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    QTemporaryDir dir_;
};

// The status of a save in a child process, as the user given, under a file-size limit of `limit` bytes with
// SIGXFSZ at its default: the system ends the child when a write reaches the limit, as a kill at that moment
// would.
int cutOffSave(const QString& file, const QByteArray& bytes, rlim_t limit, bool asNobody,
               const QString& home) {
    return waitChild(startChild(
        [&] {
            qputenv("HOME", encoded(home));
            ::signal(SIGXFSZ, SIG_DFL);
            rlimit l{};
            ::getrlimit(RLIMIT_FSIZE, &l);
            l.rlim_cur = limit;
            ::setrlimit(RLIMIT_FSIZE, &l);
            try {
                textfile::writeBytes(file, bytes);
            } catch (const vb::Error&) {
                return 3;
            }
            return 0;
        },
        asNobody));
}

// What keptVersionOf() finds for the user given, and the bytes it holds.
QByteArray keptBytes(const QString& file, bool asNobody, const QString& home) {
    if (!asNobody) {
        const QString kept = textfile::keptVersionOf(file);
        return kept.isEmpty() ? QByteArray("(none)") : readAll(kept);
    }
    int out[2];
    if (::pipe(out) != 0) return {};
    const pid_t child = startChild(
        [&] {
            ::close(out[0]);
            qputenv("HOME", encoded(home));
            const QString kept = textfile::keptVersionOf(file);
            const QByteArray bytes = kept.isEmpty() ? QByteArray("(none)") : readAll(kept);
            for (qsizetype done = 0; done < bytes.size();) {
                const ssize_t n = ::write(out[1], bytes.constData() + done, size_t(bytes.size() - done));
                if (n <= 0) return 1;
                done += n;
            }
            return 0;
        },
        true);
    ::close(out[1]);
    QByteArray bytes;
    char piece[4096];
    for (ssize_t n; (n = ::read(out[0], piece, sizeof piece)) > 0;)
        bytes.append(piece, n);
    ::close(out[0]);
    waitChild(child);
    return bytes;
}

TEST_F(SharedFolder, ASaveInPlaceCutOffByTheSystemLeavesTheOldBytesOnTheDiskForTheNextOpen) {
    const QByteArray old = caseBytes('o', 150), longer = caseBytes('n', 400), shorter = caseBytes('s', 60);
    ASSERT_LT(old.size(), 5000);
    ASSERT_GT(longer.size(), 9000);
    folder("locked", 0755); // only the superuser adds names here
    const struct {
        const char* what;
        const char* file;
        bool asNobody;
        bool besideTheFile;
    } cases[] = {
        {"a file with a second name, by its owner", "cases/linked.vdl", false, true},
        {"a co-worker's file in the shared folder", "cases/office.vdl", true, true},
        {"a file in a folder the user cannot add to", "locked/office.vdl", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(c.file);
        if (c.asNobody) {
            officeFile(c.file, old);
        } else {
            writeAll(file, old);
            ASSERT_EQ(::link(encoded(file).constData(), encoded(file + QStringLiteral(".other")).constData()),
                      0);
        }
        // The write of the new bytes reaches the limit: the system ends the program in the middle of it.
        const int status = cutOffSave(file, longer, 6000, c.asNobody, path("home"));
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
        EXPECT_NE(readAll(file), old) << "the save had begun";
        EXPECT_NE(readAll(file), longer);
        // The old bytes are on the disk: beside the file, where every user opening it finds them, or in the
        // configuration folder of the user who saved.
        EXPECT_EQ(keptBytes(file, c.asNobody, path("home")), old);
        EXPECT_EQ(textfile::keptVersionOf(file).isEmpty(), !c.besideTheFile);

        // A save that ends whole leaves the file alone, the old bytes gone.
        EXPECT_EQ(cutOffSave(file, shorter, RLIM_INFINITY, c.asNobody, path("home")), 0);
        EXPECT_EQ(readAll(file), shorter);
        EXPECT_EQ(keptBytes(file, c.asNobody, path("home")), QByteArray("(none)"));
    }
    EXPECT_EQ(entries("cases"), (QStringList{QStringLiteral("linked.vdl"), QStringLiteral("linked.vdl.other"),
                                             QStringLiteral("office.vdl")}));
    EXPECT_EQ(entries("home/2016VDLConfig"), QStringList());

    // A save cut off while it copies the old bytes has not touched the file: there is nothing to go back to.
    officeFile("cases/large.vdl", longer);
    const int status = cutOffSave(path("cases/large.vdl"), shorter, 6000, true, path("home"));
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_EQ(readAll(path("cases/large.vdl")), longer);
    EXPECT_EQ(textfile::keptVersionOf(path("cases/large.vdl")), QString());
}

TEST_F(SharedFolder, WhenNotEvenTheOldBytesCanBePutBackTheFailureSaysWhereTheyAre) {
    const QByteArray old = caseBytes('o', 150);
    const QString file = path("cases/linked.vdl");
    writeAll(file, old);
    ASSERT_EQ(::link(encoded(file).constData(), encoded(path("cases/other name.vdl")).constData()), 0);
    const int status = cutOffSave(file, caseBytes('n', 400), 6000, false, path("home"));
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    const QString kept = textfile::keptVersionOf(file);
    ASSERT_EQ(readAll(kept), old);
    // A disk that now takes less than the old bytes: the new ones fail, and so does putting the old ones
    // back.
    const QByteArray cut = readAll(file);
    {
        const FileSizeLimit disk(rlim_t(old.size() - 1000));
        try {
            textfile::writeBytes(file, caseBytes('s', 130));
            ADD_FAILURE() << "saved";
        } catch (const textfile::FileError& e) {
            EXPECT_EQ(e.number(), vb::ErrPathFileAccess);
            EXPECT_FALSE(e.oldFileKept());
            EXPECT_EQ(e.keptCopy(), kept);
            const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
            EXPECT_EQ(textfile::failureWords(e, QStringLiteral("advice")),
                      tooLarge +
                          QStringLiteral(".  The file could not be put back as it was and may be damaged.  "
                                         "Its earlier version is kept in ") +
                          kept + u'.');
            EXPECT_EQ(textfile::notPutBack(file, e),
                      QStringLiteral("The file ") + file +
                          QStringLiteral(
                              " could not be put back as it was and may be damaged.  Its earlier version "
                              "is kept in ") +
                          kept + u'.');
        }
    }
    EXPECT_NE(readAll(file), cut) << "the write had begun";
    EXPECT_EQ(readAll(kept), old);
    EXPECT_EQ(textfile::keptVersionOf(file), kept) << "the next open still offers it";
}

TEST_F(SharedFolder, TwoProgramsSavingOneFileTakeTurnsAndAReaderOnlyEverSeesAWholeCase) {
    const QByteArray first = caseBytes('a', 500), second = caseBytes('b', 320);
    const struct {
        const char* what;
        bool firstAsNobody;
    } cases[] = {
        {"both write the co-worker's file in place", true},
        {"one replaces the file, the other writes it in place", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        officeFile("cases/shared.vdl", first);
        const QString file = path("cases/shared.vdl");
        constexpr int Saves = 150;
        // A saver's exit code: 0 when every save either ended whole or was refused as the other's was going
        // on, 2 on any other failure.
        auto saver = [&](const QByteArray& bytes) {
            return [&, bytes] {
                qputenv("HOME", encoded(path("home")));
                int saved = 0;
                for (int i = 0; i < Saves; ++i) {
                    textfile::WholeFile out(file);
                    if (out.open() && out.write(bytes) && out.commit()) {
                        ++saved;
                        continue;
                    }
                    if (out.errorString() != textfile::beingSavedWords()) return 2;
                }
                return saved > 0 ? 0 : 4;
            };
        };
        const pid_t a = startChild(saver(first), c.firstAsNobody);
        const pid_t b = startChild(saver(second), true);
        // The reader opens the file as long as both save; every read is one of the two cases, whole.
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        const pid_t reader = startChild(
            [&] {
                ::close(out[1]);
                int reads = 0;
                char done = 0;
                ::fcntl(out[0], F_SETFL, O_NONBLOCK);
                while (::read(out[0], &done, 1) != 0) {
                    try {
                        const QByteArray bytes = textfile::readBytes(file, 1 << 20, textfile::Lock::Shared);
                        if (bytes != first && bytes != second) return 5;
                        ++reads;
                    } catch (const textfile::FileError& e) {
                        if (e.reason() != textfile::beingSavedWords()) return 6;
                    }
                }
                return reads > 0 ? 0 : 7;
            },
            true);
        ::close(out[0]);
        const int statusA = waitChild(a), statusB = waitChild(b);
        ::close(out[1]);
        const int statusReader = waitChild(reader);
        EXPECT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0) << statusA;
        EXPECT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0) << statusB;
        EXPECT_TRUE(WIFEXITED(statusReader) && WEXITSTATUS(statusReader) == 0) << statusReader;
        const QByteArray last = readAll(file);
        EXPECT_TRUE(last == first || last == second);
        EXPECT_EQ(entries("cases"), QStringList{QStringLiteral("shared.vdl")});
    }
}

TEST_F(SharedFolder, ASaveWaitsForAnotherSaveOfTheFileAMomentThenGivesUpWithoutTouchingIt) {
    officeFile("cases/busy.vdl", "their case");
    const QString file = path("cases/busy.vdl");
    // The co-worker's save holds the file until the test lets it finish.
    HeldSave other(file, "the co-worker's new case", true, path("home"));
    ASSERT_TRUE(other.holding());

    QElapsedTimer clock;
    clock.start();
    textfile::WholeFile mine(file);
    EXPECT_FALSE(mine.open());
    EXPECT_GE(clock.elapsed(), textfile::kSaveWaitMs - 100);
    EXPECT_LT(clock.elapsed(), textfile::kSaveWaitMs + 1500);
    EXPECT_EQ(mine.errorNumber(), vb::ErrPermissionDenied);
    EXPECT_TRUE(mine.errorString().contains(QStringLiteral("is being saved by another user")));
    try {
        textfile::readBytes(file, 0, textfile::Lock::Shared);
        ADD_FAILURE() << "read while another save held the file";
    } catch (const textfile::FileError& e) {
        EXPECT_EQ(e.reason(), textfile::beingSavedWords());
    }

    EXPECT_EQ(other.finish(), 0);
    EXPECT_EQ(textfile::readBytes(file, 0, textfile::Lock::Shared), QByteArray("the co-worker's new case"));
    textfile::writeBytes(file, "my case");
    EXPECT_EQ(readAll(file), QByteArray("my case"));
}

// ---- ACLs
// ---------------------------------------------------------------------------------------------------------------

// The output of a program, or nothing when it cannot run.
std::optional<QString> run(const QString& program, const QStringList& arguments) {
    if (QStandardPaths::findExecutable(program).isEmpty()) return std::nullopt;
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

TEST_F(SharedFolder, AReplacedFileKeepsItsAclAndAPrivateDocumentGetsNone) {
    const QString file = path("cases/shared-with-bob.vdl");
    writeAll(file, "old");
    ASSERT_EQ(::chmod(encoded(file).constData(), 0640), 0);
    // One user shares the file with another by name, without opening it to the group.
    if (!run(QStringLiteral("setfacl"), {QStringLiteral("-m"), QStringLiteral("u:65534:rw"), file}))
        GTEST_SKIP() << "setfacl is missing or the file system has no ACLs";
    const std::optional<QString> before = run(QStringLiteral("getfacl"), {QStringLiteral("-p"), file});
    ASSERT_TRUE(before.has_value());
    ASSERT_TRUE(before->contains(QStringLiteral("user:nobody:rw-")));
    struct stat old {};
    ASSERT_EQ(::stat(encoded(file).constData(), &old), 0);
    textfile::writeBytes(file, "new");
    struct stat now {};
    ASSERT_EQ(::stat(encoded(file).constData(), &now), 0);
    EXPECT_NE(now.st_ino, old.st_ino) << "replaced by a rename";
    EXPECT_EQ(readAll(file), QByteArray("new"));
    EXPECT_EQ(run(QStringLiteral("getfacl"), {QStringLiteral("-p"), file}), before);
    // The co-worker the ACL names still writes it.
    const int status = waitChild(startChild(
        [&] {
            QFile f(file);
            return f.open(QIODevice::WriteOnly | QIODevice::Append) && f.write("!") == 1 ? 0 : 1;
        },
        true));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // A folder whose default ACL opens new files to a co-worker: a file without an ACL of its own stays
    // without one, and a private document is the user's alone.
    folder("acl", 0755);
    ASSERT_TRUE(run(QStringLiteral("setfacl"),
                    {QStringLiteral("-d"), QStringLiteral("-m"), QStringLiteral("u:65534:rw"), path("acl")}));
    writeAll(path("acl/plain.txt"), "old");
    ASSERT_EQ(::chmod(encoded(path("acl/plain.txt")).constData(), 0644), 0);
    ASSERT_TRUE(run(QStringLiteral("setfacl"), {QStringLiteral("-b"), path("acl/plain.txt")}));
    const std::optional<QString> plain =
        run(QStringLiteral("getfacl"), {QStringLiteral("-p"), path("acl/plain.txt")});
    textfile::writeBytes(path("acl/plain.txt"), "new");
    EXPECT_EQ(run(QStringLiteral("getfacl"), {QStringLiteral("-p"), path("acl/plain.txt")}), plain);
    textfile::writeBytes(path("acl/~conf.rtf"), "{\\rtf1 private}", textfile::WholeFile::Access::Private);
    struct stat document {};
    ASSERT_EQ(::stat(encoded(path("acl/~conf.rtf")).constData(), &document), 0);
    EXPECT_EQ(document.st_mode & 07777, 0600u);
    const std::optional<QString> documentAcl =
        run(QStringLiteral("getfacl"), {QStringLiteral("-p"), path("acl/~conf.rtf")});
    ASSERT_TRUE(documentAcl.has_value());
    EXPECT_FALSE(documentAcl->contains(QStringLiteral("nobody")));
}

// ---- Links on the way
// ---------------------------------------------------------------------------------------------------------------

TEST_F(SharedFolder, AFolderLinkAnotherUserPlantedOnTheWayIsRefusedAndALinkIsFollowedAsTheSystemFollowsIt) {
    folder("mine", 0700);
    writeAll(path("mine/report.vdl"), "my own file");
    // The co-worker puts a folder link into the shared folder, pointing into the user's own folder.
    const int status = waitChild(startChild(
        [&] {
            return ::symlink(encoded(path("mine")).constData(), encoded(path("cases/clients")).constData());
        },
        true));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const char* through : {"cases/clients/report.vdl", "cases/clients/new.vdl"}) {
        SCOPED_TRACE(through);
        textfile::WholeFile file(path(through));
        EXPECT_FALSE(file.open());
        EXPECT_EQ(file.errorNumber(), vb::ErrPermissionDenied);
    }
    EXPECT_EQ(readAll(path("mine/report.vdl")), QByteArray("my own file"));
    EXPECT_EQ(QDir(path("mine")).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("report.vdl")});

    // The user's own links: "up" leads into a folder, and there a link names "../case.vdl", which the system
    // takes from the folder the link stands in (real/case.vdl), not from the path it was reached by.
    folder("real/sub", 0755);
    writeAll(path("real/case.vdl"), "the case the link names");
    writeAll(path("case.vdl"), "another file");
    ASSERT_EQ(::symlink("real/sub", encoded(path("up")).constData()), 0);
    ASSERT_EQ(::symlink("../case.vdl", encoded(path("real/sub/link.vdl")).constData()), 0);
    ASSERT_EQ(readAll(path("up/link.vdl")), QByteArray("the case the link names"));
    textfile::writeBytes(path("up/link.vdl"), "saved through two links");
    EXPECT_EQ(readAll(path("real/case.vdl")), QByteArray("saved through two links"));
    EXPECT_EQ(readAll(path("case.vdl")), QByteArray("another file"));
    EXPECT_TRUE(QFileInfo(path("real/sub/link.vdl")).isSymLink());
}

// ---- Readers
// ---------------------------------------------------------------------------------------------------------------

TEST(Readers, APipeADeviceOrAHugeFileIsRefusedAtOnceWithoutBeingRead) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("trap.vdl")),
                  zero = dir.filePath(QStringLiteral("zero.vdl")),
                  huge = dir.filePath(QStringLiteral("huge.vdl"));
    ASSERT_EQ(::mkfifo(encoded(fifo).constData(), 0666), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("QUSK16\r\n");
        ASSERT_TRUE(f.resize(1LL << 30)); // sparse: quick to make
    }
    const qint64 peak = peakMemoryKiB();
    QElapsedTimer clock;
    clock.start();
    const struct {
        const QString& file;
        int number;
        QString reason;
    } cases[] = {
        {fifo, vb::ErrPathFileAccess, QStringLiteral("Not a regular file")},
        {zero, vb::ErrPathFileAccess, QStringLiteral("Not a regular file")},
        {huge, vb::ErrOutOfMemory, QString::fromLocal8Bit(std::strerror(EFBIG))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        for (const textfile::Lock lock : {textfile::Lock::None, textfile::Lock::Shared}) {
            try {
                textfile::readBytes(c.file, 4 << 20, lock);
                ADD_FAILURE() << "read";
            } catch (const textfile::FileError& e) {
                EXPECT_EQ(e.number(), c.number);
                EXPECT_EQ(e.reason(), c.reason);
            }
        }
        EXPECT_THROW(textfile::readFirstLine(c.file), vb::Error);
        EXPECT_THROW(textfile::readLines(c.file), vb::Error);
    }
    // A copy reads a piece at a time and has no bound, but a pipe or a device is no file to copy.
    for (const QString& source : {fifo, zero})
        EXPECT_THROW(textfile::copyFile(source, dir.filePath(QStringLiteral("copy.vdl"))), vb::Error);
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_LT(peakMemoryKiB() - peak, 16 * 1024);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("copy.vdl"))));

    // Nor is a pipe or a device saved over, least of all one a link leads to. The device is the test's own
    // where the superuser can make one, so that a save into it would harm nothing of the system.
    QString device = QStringLiteral("/dev/zero");
    if (::geteuid() == 0) {
        device = dir.filePath(QStringLiteral("device"));
        ASSERT_EQ(::mknod(encoded(device).constData(), S_IFCHR | 0666, makedev(1, 5)), 0);
    }
    const QString toDevice = dir.filePath(QStringLiteral("device.vdl"));
    ASSERT_TRUE(QFile::link(device, toDevice));
    for (const QString& target : {fifo, toDevice}) {
        SCOPED_TRACE(target.toStdString());
        try {
            textfile::writeBytes(target, "QUSK16\r\n");
            ADD_FAILURE() << "saved over";
        } catch (const textfile::FileError& e) {
            EXPECT_EQ(e.reason(), textfile::notRegularWords());
        }
    }
    struct stat st {};
    ASSERT_EQ(::stat(encoded(device).constData(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    ASSERT_EQ(::lstat(encoded(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

} // namespace
