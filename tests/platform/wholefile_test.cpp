// The writer in a folder an office shares: saves in place cut off by the system, two programs saving one file
// while a third reads it, another save holding the file, ACLs, links planted on the way, readers given a
// pipe, a device or a huge file instead of a file, and the office's own users planting, swapping, reading and
// holding what a save leaves, on the machine's own file system and on one that keeps no marks. Every fault is
// made real: processes of another user, a file-size limit with its signal at the default, a second process
// holding the lock, a ramfs in a mount namespace of the test's own.

#include "platform/textfile.h"
#include "platform/wayback.h"
#include "platform/wholefile.h"
#include "tests/support/bounds.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/hang.h"
#include "tests/support/heldsave.h"
#include "tests/support/immutablefile.h"
#include "tests/support/loopdisk.h"
#include "tests/support/officeusers.h"
#include "tests/support/systemcalls.h"
#include "tests/support/unprivileged.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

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
        // The unprivileged user's home, and the superuser's.
        folder("home", 0700);
        own("home", NobodyId);
        folder("roothome", 0700);
    }
    QString home(bool asNobody) const { return path(asNobody ? "home" : "roothome"); }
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

// What a failed save of `file` tells, a line each: the error's number, what it left in place of the file
// ("kept", "earlier version" or "not kept"), where the old bytes are kept, and the words a message gives for
// it, then the sentence that says the file could not be put back.
QByteArray toldOf(const textfile::FileError& e, const QString& file) {
    const char* left = e.left() == textfile::OldFile::Kept             ? "kept"
                       : e.left() == textfile::OldFile::EarlierVersion ? "earlier version"
                                                                       : "not kept";
    return QByteArray::number(e.number()) + '\n' + left + '\n' + encoded(e.keptCopy()) + '\n' +
           textfile::failureWords(e, QStringLiteral("advice")).toUtf8() + '\n' +
           textfile::notPutBack(file, e).toUtf8();
}

// In a child: a save under a file-size limit of `limit` bytes. With SIGXFSZ at its default (`killed`) the
// system ends the child when a write reaches the limit, as a kill at that moment would; ignored, a write past
// it fails as on a full disk. The exit code: 0 saved; refused, with the file as it was 3, holding its earlier
// version 4, damaged 5.
int saveUnderLimit(const QString& file, const QByteArray& bytes, rlim_t limit, bool killed) {
    ::signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
    rlimit l{};
    ::getrlimit(RLIMIT_FSIZE, &l);
    l.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &l);
    try {
        textfile::writeBytes(file, bytes);
    } catch (const textfile::FileError& e) {
        return 3 + int(e.left());
    } catch (const vb::Error&) {
        return 2;
    }
    return 0;
}

// Where a file-size limit holds for a save: from its start, or from its first write into the file's folder
// (the disk of the case, where nothing the saver wrote in a folder of its own before counts).
enum class Limit { FromTheStart, InTheFilesFolder };

// A save in a child that `start` makes (its body given), under a file-size limit as saveUnderLimit() says;
// the child's wait status.
int limitedSave(const std::function<pid_t(const std::function<int()>&)>& start, const QString& file,
                const QByteArray& bytes, rlim_t limit, bool killed, Limit where) {
    if (where == Limit::FromTheStart)
        return waitChild(start([&] { return saveUnderLimit(file, bytes, limit, killed); }));
    // The save is followed by a process of its user's, which may narrow its limit.
    return statusOfFollowed(waitChild(start([&] {
        return followedInChild(
            [&] { return saveUnderLimit(file, bytes, RLIM_INFINITY, killed); },
            [&](pid_t saver) { return limitFromFirstWriteInto(saver, QFileInfo(file).path(), limit); });
    })));
}

int cutOffSave(const QString& file, const QByteArray& bytes, rlim_t limit, bool asNobody, const QString& home,
               Limit where = Limit::InTheFilesFolder) {
    return limitedSave(
        [&](const std::function<int()>& body) {
            return startChild(
                [&] {
                    qputenv("HOME", encoded(home));
                    return body();
                },
                asNobody);
        },
        file, bytes, limit, true, where);
}

// What `body` gives, run in a child as the user given, with the home given.
QByteArray fromChild(bool asNobody, const QString& home, const std::function<QByteArray()>& body) {
    int out[2];
    if (::pipe(out) != 0) return {};
    const pid_t child = startChild(
        [&] {
            ::close(out[0]);
            qputenv("HOME", encoded(home));
            return send(out[1], body()) ? 0 : 1;
        },
        asNobody);
    ::close(out[1]);
    const QByteArray bytes = receive(out[0]);
    waitChild(child);
    return bytes;
}

// Where keptVersionOf() finds the earlier version for the user given, with the home given.
QString keptPath(const QString& file, bool asNobody, const QString& home) {
    return QFile::decodeName(
        fromChild(asNobody, home, [&] { return encoded(textfile::keptVersionOf(file)); }));
}

// The bytes of that earlier version, or "(none)".
QByteArray keptBytes(const QString& file, bool asNobody, const QString& home) {
    return fromChild(asNobody, home, [&] {
        const QString kept = textfile::keptVersionOf(file);
        return kept.isEmpty() ? QByteArray("(none)") : readAll(kept);
    });
}

// Whether `bytes` are, each at its place, the byte of `old` or of `now` there, of a size between theirs: what
// a save writing `now` over `old` in place may leave.
bool isStateBetween(const QByteArray& bytes, const QByteArray& old, const QByteArray& now) {
    if (bytes.size() < qMin(old.size(), now.size()) || bytes.size() > qMax(old.size(), now.size()))
        return false;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (!(i < old.size() && bytes[i] == old[i]) && !(i < now.size() && bytes[i] == now[i])) return false;
    return true;
}

// Whether the file system of `folder` keeps the marks of users (user extended attributes).
bool marksKeptIn(const QString& folder) {
    const QByteArray probe = encoded(folder + QStringLiteral("/probe"));
    if (QFile f(QFile::decodeName(probe)); !f.open(QIODevice::WriteOnly)) return false;
    const bool kept = ::setxattr(probe.constData(), "user.probe", "1", 1, 0) == 0;
    ::unlink(probe.constData());
    return kept;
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
        const int status = cutOffSave(file, longer, 6000, c.asNobody, home(c.asNobody));
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
        EXPECT_NE(readAll(file), old) << "the save had begun";
        EXPECT_NE(readAll(file), longer);
        // The old bytes are on the disk: beside the file, where every user opening it finds them, or in the
        // configuration folder of the user who saved, the only place where no marks are kept.
        EXPECT_EQ(keptBytes(file, c.asNobody, home(c.asNobody)), old);
        EXPECT_EQ(textfile::keptVersionOf(file).isEmpty(), !c.besideTheFile || !marksKeptIn(path("cases")));

        // A save that ends whole leaves the file alone, the old bytes gone.
        EXPECT_EQ(cutOffSave(file, shorter, RLIM_INFINITY, c.asNobody, home(c.asNobody)), 0);
        EXPECT_EQ(readAll(file), shorter);
        EXPECT_EQ(keptBytes(file, c.asNobody, home(c.asNobody)), QByteArray("(none)"));
    }
    EXPECT_EQ(entries("cases"), (QStringList{QStringLiteral("linked.vdl"), QStringLiteral("linked.vdl.other"),
                                             QStringLiteral("office.vdl")}));
    EXPECT_EQ(entries("home/2016VDLConfig"), QStringList());
    EXPECT_EQ(entries("roothome/2016VDLConfig"), QStringList());

    // A save cut off while it copies the old bytes has not touched the file: there is nothing to go back to.
    officeFile("cases/large.vdl", longer);
    const int status =
        cutOffSave(path("cases/large.vdl"), shorter, 6000, true, path("home"), Limit::FromTheStart);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_EQ(readAll(path("cases/large.vdl")), longer);
    EXPECT_EQ(textfile::keptVersionOf(path("cases/large.vdl")), QString());
}

TEST_F(SharedFolder, WhenNotEvenTheOldBytesCanBePutBackTheFailureSaysWhereTheyAre) {
    const QByteArray old = caseBytes('o', 150);
    const QString file = path("cases/linked.vdl");
    writeAll(file, old);
    ASSERT_EQ(::link(encoded(file).constData(), encoded(path("cases/other name.vdl")).constData()), 0);
    const int status = cutOffSave(file, caseBytes('n', 400), 6000, false, home(false));
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    const QString kept = keptPath(file, false, home(false));
    ASSERT_EQ(readAll(kept), old);
    // The case's disk now takes less than the old bytes: the new ones fail, and so does putting the old ones
    // back. What the save says comes back from the child, a line each.
    const QByteArray cut = readAll(file);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = startChild(
        [&] {
            ::close(out[0]);
            qputenv("HOME", encoded(home(false)));
            auto save = [&] {
                ::signal(SIGXFSZ, SIG_IGN);
                try {
                    textfile::writeBytes(file, caseBytes('s', 130));
                } catch (const textfile::FileError& e) {
                    return send(out[1], toldOf(e, file)) ? 0 : 1;
                }
                return 2;
            };
            return followedInChild(save, [&](pid_t saver) {
                return limitFromFirstWriteInto(saver, path("cases"), rlim_t(old.size() - 1000));
            });
        },
        false);
    ::close(out[1]);
    const int saved = statusOfFollowed(waitChild(child));
    const QList<QByteArray> told = receive(out[0]).split('\n');
    ASSERT_TRUE(WIFEXITED(saved) && WEXITSTATUS(saved) == 0) << saved;
    ASSERT_EQ(told.size(), 5);
    EXPECT_EQ(told[0].toInt(), vb::ErrPathFileAccess);
    EXPECT_EQ(told[1], "not kept");
    EXPECT_EQ(QFile::decodeName(told[2]), kept);
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    EXPECT_EQ(QString::fromUtf8(told[3]),
              tooLarge +
                  QStringLiteral(".  The file could not be put back as it was and may be damaged.  "
                                 "Its earlier version is kept in ") +
                  kept + u'.');
    EXPECT_EQ(QString::fromUtf8(told[4]),
              QStringLiteral("The file ") + file +
                  QStringLiteral(" could not be put back as it was and may be damaged.  Its earlier version "
                                 "is kept in ") +
                  kept + u'.');
    EXPECT_NE(readAll(file), cut) << "the write had begun";
    EXPECT_EQ(readAll(kept), old);
    EXPECT_EQ(keptPath(file, false, home(false)), kept) << "the next open still offers it";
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
        // The three go on until each saver has saved Saves times and the reader has read Reads times
        // meanwhile, however the machine shares its time between them; each tells every one of its own
        // through a pipe.
        constexpr int Saves = 150, Reads = 20;
        int stop[2];
        ASSERT_EQ(::pipe(stop), 0);
        // In a child: the end of the test's stop pipe, once every other copy of the test's end is closed.
        const auto goOn = [&] {
            if (stop[1] >= 0) ::close(std::exchange(stop[1], -1)); // the child's copy of the test's end
            char b;
            return ::read(stop[0], &b, 1) != 0; // the test closed its end: stop
        };
        const auto told = [](int progress) {
            const char b = 1;
            [[maybe_unused]] const ssize_t w = ::write(progress, &b, 1);
        };
        // A saver's exit code: 0 when every save either ended whole or was refused after its wait, 2 on any
        // other failure. The others take the file again a moment after they let it go, so a save may wait
        // its whole moment in vain, however seldom on a quiet machine; it then names whoever holds the file
        // as it gives up: the other save, or the reader.
        auto saver = [&](const QByteArray& bytes, int progress) {
            return [&, bytes, progress] {
                qputenv("HOME", encoded(path("home")));
                while (goOn()) {
                    textfile::WholeFile out(file);
                    if (out.open() && out.write(bytes) && out.commit()) {
                        told(progress);
                        continue;
                    }
                    if (out.errorString() != textfile::beingSavedWords() &&
                        out.errorString() != textfile::inUseWords()) {
                        fprintf(stderr, "save failed: %s\n", qPrintable(out.errorString()));
                        return 2;
                    }
                }
                return 0;
            };
        };
        // The reader opens the file as long as both save; every read is one of the two cases, whole.
        auto reader = [&](int progress) {
            return [&, progress] {
                while (goOn()) {
                    try {
                        // As an open reads: once the saves under way have ended, none is unfinished.
                        textfile::ReadHandle handle(file, 1 << 20, textfile::Lock::Shared);
                        if (textfile::keptVersionOf(handle, file, 1 << 20)) return 8;
                        const QByteArray bytes = handle.readAll();
                        if (bytes != first && bytes != second) return 5;
                        told(progress);
                    } catch (const textfile::FileError& e) {
                        if (e.reason() != textfile::beingSavedWords()) return 6;
                    }
                }
                return 0;
            };
        };
        ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
        int progress[3][2];
        for (auto& p : progress)
            ASSERT_EQ(::pipe(p), 0);
        const sighandler_t pipes =
            ::signal(SIGPIPE, SIG_IGN); // the children tell on after the test stops listening
        const pid_t a = startChild(saver(first, progress[0][1]), c.firstAsNobody);
        const pid_t b = startChild(saver(second, progress[1][1]), true);
        const pid_t readerChild = startChild(reader(progress[2][1]), true);
        ::signal(SIGPIPE, pipes);
        ::close(stop[0]);
        for (auto& p : progress)
            ::close(p[1]);
        const int wanted[3] = {Saves, Saves, Reads};
        int counted[3] = {0, 0, 0};
        const auto enough = [&] {
            for (int i = 0; i < 3; ++i)
                if (counted[i] < wanted[i]) return false;
            return true;
        };
        // A deadline only a hang misses: a minute with no save and no read at all. A child that ended early
        // ends the wait: its status tells why.
        const pid_t children[3] = {a, b, readerChild};
        int status[3] = {-1, -1, -1};
        const auto anyEnded = [&] {
            bool any = false;
            for (int i = 0; i < 3; ++i) {
                if (status[i] == -1 && ::waitpid(children[i], &status[i], WNOHANG) != children[i])
                    status[i] = -1;
                any = any || status[i] != -1;
            }
            return any;
        };
        while (!enough() && !anyEnded()) {
            pollfd fds[3];
            for (int i = 0; i < 3; ++i)
                fds[i] = {progress[i][0], POLLIN, 0};
            const int ready = ::poll(fds, 3, HangMs);
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) break;
            for (int i = 0; i < 3; ++i) {
                if (!(fds[i].revents & POLLIN)) continue;
                char bytes[256];
                const ssize_t n = ::read(fds[i].fd, bytes, sizeof bytes);
                if (n > 0) counted[i] += int(n);
            }
        }
        EXPECT_TRUE(enough()) << counted[0] << " and " << counted[1] << " saves, " << counted[2] << " reads";
        ::close(stop[1]);
        for (auto& p : progress)
            ::close(p[0]);
        for (int i = 0; i < 3; ++i)
            if (status[i] == -1) status[i] = waitChild(children[i]);
        const int statusA = status[0], statusB = status[1], statusReader = status[2];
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
    // It waited its moment, and gave up while the other save still held the file: however late a busy
    // machine lets it notice its moment has passed, it ends well before a hang would.
    EXPECT_GE(clock.elapsed(), textfile::kSaveWaitMs - 100);
    EXPECT_LT(clock.elapsed(), textfile::kSaveWaitMs + HangMs);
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
    if (!p.waitForFinished(HangMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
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
    const qint64 peak = peakMemoryKiB(), before = bytesRead();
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
    // Refused unread: fewer bytes came in than a settings file may hold.
    EXPECT_LT(bytesRead() - before, textfile::kSettingsFileLimit);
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

// ---- An office's own users
// ---------------------------------------------------------------------------------------------------------------

// A case folder an office shares, with the office's own users: the owner of a case, a co-worker the owner
// shares it with by an ACL, and a third member of the office who may add files to the folder but may not read
// or write the case. Saves cut off by the system or killed at a moment the test chooses, copies planted where
// a save keeps its way back, a sticky folder, and readers that hold the file.

using OfficeUsers::Coworker;
using OfficeUsers::Owner;
using OfficeUsers::Third;
using OfficeUsers::User;

// A file written whole by a test's child, which cannot stop at a failed assertion.
bool written(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Bytes written to a pipe by a child, and the child's status.
struct ChildOutput {
    QByteArray bytes;
    int status = -1;
};

// Failures of a test's child process, handed to the test through a pipe: file, line and message of each.
class ForwardFailures : public ::testing::EmptyTestEventListener {
  public:
    explicit ForwardFailures(int pipe) : pipe_(pipe) {}
    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        if (!result.failed()) return;
        const QByteArray record = QByteArray(result.file_name() ? result.file_name() : "?") + '\n' +
                                  QByteArray::number(result.line_number()) + '\n' + result.message() + '\0';
        send(pipe_, record);
    }

  private:
    int pipe_;
};

// In a child that inChild() started: what hands its failures to its parent.
ForwardFailures* forwarding = nullptr;

// Runs `body` in a child process whose failures are the test's, once `enter`, run first in the child, has
// given it what it needs (a mount namespace of its own): the child's wait status, its exit code `body`'s,
// or 77 where `enter` failed.
int inChild(const std::function<bool()>& enter, const std::function<int()>& body) {
    int failures[2];
    if (::pipe(failures) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(failures[0]);
        if (!enter()) ::_exit(77);
        // Its failures go to this parent alone, which tells them on.
        ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
        delete listeners.Release(listeners.default_result_printer());
        if (forwarding) delete listeners.Release(forwarding);
        forwarding = new ForwardFailures(failures[1]);
        listeners.Append(forwarding);
        ::_exit(body());
    }
    ::close(failures[1]);
    const QByteArray told = receive(failures[0]);
    const int status = waitChild(child);
    for (const QByteArray& failure : told.split('\0')) {
        const QList<QByteArray> parts = failure.split('\n');
        if (parts.size() < 3) continue;
        ADD_FAILURE_AT(parts[0].constData(), parts[1].toInt()) << parts.mid(2).join('\n').toStdString();
    }
    return status;
}

class Office : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as the office's users";
        ASSERT_TRUE(OfficeUsers::ready()) << "the office's users could not be made";
        settle(temp_.path());
    }
    // The office's folders and its users' homes, in `root`.
    void settle(const QString& root) {
        root_ = root;
        ASSERT_EQ(::chmod(encoded(root_).constData(), 0755), 0);
        // The office's case folder: its members add files, new files get the office's group.
        folder("office", 02775, OfficeUsers::officeGroup());
        for (const User user : {Owner, Coworker, Third}) {
            ASSERT_TRUE(QDir(root_).mkdir(QStringLiteral("home-") + OfficeUsers::name(user)));
            ASSERT_EQ(
                ::chown(encoded(home(user)).constData(), OfficeUsers::uid(user), OfficeUsers::ownGroup(user)),
                0);
            ASSERT_EQ(::chmod(encoded(home(user)).constData(), 0700), 0);
        }
    }
    QString path(const QString& name) const { return root_ + u'/' + name; }
    QString home(User user) const { return path(QStringLiteral("home-") + OfficeUsers::name(user)); }
    void folder(const char* name, mode_t mode, gid_t group) {
        ASSERT_TRUE(QDir(root_).mkdir(QString::fromLatin1(name)));
        ASSERT_EQ(::chown(encoded(path(QString::fromLatin1(name))).constData(), 0, group), 0);
        ASSERT_EQ(::chmod(encoded(path(QString::fromLatin1(name))).constData(), mode), 0);
    }
    // The owner's private case, in the owner's own group, shared with the co-worker alone by an ACL.
    QString privateCase(const QString& name, const QByteArray& bytes) {
        const QString file = path(name);
        EXPECT_TRUE(written(file, bytes));
        EXPECT_EQ(::chown(encoded(file).constData(), OfficeUsers::uid(Owner), OfficeUsers::ownGroup(Owner)),
                  0);
        EXPECT_EQ(::chmod(encoded(file).constData(), 0660), 0);
        if (!run(QStringLiteral("setfacl"),
                 {QStringLiteral("-m"),
                  QStringLiteral("u:") + OfficeUsers::name(Coworker) + QStringLiteral(":rw"), file}))
            return {};
        return file;
    }
    int as(User user, const std::function<int()>& body) {
        return waitChild(startChildAs(user, body, home(user)));
    }
    // What `body`, run as `user`, gives.
    ChildOutput outputAs(User user, const std::function<QByteArray()>& body) {
        ChildOutput out;
        int pipe[2];
        if (::pipe(pipe) != 0) return out;
        const pid_t child = startChildAs(
            user,
            [&] {
                ::close(pipe[0]);
                return send(pipe[1], body()) ? 0 : 1;
            },
            home(user));
        ::close(pipe[1]);
        out.bytes = receive(pipe[0]);
        out.status = waitChild(child);
        return out;
    }
    // What `tell` says of the unfinished save an open of `file` by `user` finds; "(unreadable)" when the user
    // cannot open the file.
    QByteArray foundBy(User user, const QString& file,
                       const std::function<QByteArray(const std::optional<textfile::KeptVersion>&)>& tell) {
        return outputAs(user,
                        [&] {
                            try {
                                const textfile::ReadHandle handle(file, 0, textfile::Lock::Shared);
                                return tell(textfile::keptVersionOf(handle, file, 0));
                            } catch (const vb::Error&) {
                                return QByteArray("(unreadable)");
                            }
                        })
            .bytes;
    }
    // The unfinished save an open by `user` finds: "(none)"; the earlier version offered, as who saved, then
    // its bytes; or, where the user cannot have it, who keeps it or that it is lost.
    QByteArray offeredTo(User user, const QString& file) {
        return foundBy(user, file, [](const std::optional<textfile::KeptVersion>& kept) {
            if (!kept) return QByteArray("(none)");
            const QByteArray maker = kept->maker.toUtf8();
            switch (kept->reach) {
            case textfile::KeptVersion::Reach::Here:
                return maker + ": " + kept->bytes;
            case textfile::KeptVersion::Reach::WithMaker:
                return "(kept by " + maker + ")";
            case textfile::KeptVersion::Reach::Lost:
                break;
            }
            return "(lost, saved by " + maker + ")";
        });
    }
    QByteArray madeBy(User user, const QByteArray& bytes) const {
        return OfficeUsers::name(user).toUtf8() + ": " + bytes;
    }
    QByteArray keptBy(User user) const { return "(kept by " + OfficeUsers::name(user).toUtf8() + ")"; }
    QByteArray lostOf(User user) const { return "(lost, saved by " + OfficeUsers::name(user).toUtf8() + ")"; }
    // When the unfinished save an open by `user` finds was, in milliseconds since 1970; -1 when it finds
    // none.
    qint64 savedAsToldTo(User user, const QString& file) {
        return foundBy(user, file,
                       [](const std::optional<textfile::KeptVersion>& kept) {
                           return QByteArray::number(kept ? kept->saved.toMSecsSinceEpoch() : -1);
                       })
            .toLongLong();
    }
    // A save by `user` cut off by a file-size limit of the case's disk: with SIGXFSZ at its default the
    // system ends it in the middle of a write, as a kill would; ignored, the write fails as on a full disk.
    int cutOffSave(User user, const QString& file, const QByteArray& bytes, rlim_t limit, bool killed,
                   Limit where = Limit::InTheFilesFolder) {
        return limitedSave(
            [&](const std::function<int()>& body) { return startChildAs(user, body, home(user)); }, file,
            bytes, limit, killed, where);
    }
    // A save by `user` that has written all its bytes to the disk and is killed before it ends.
    void killedAfterWriting(User user, const QString& file, const QByteArray& bytes) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = startChildAs(
            user,
            [&] {
                textfile::WholeFile out(file);
                if (!out.open() || !out.write(bytes) || !out.finish()) return 2;
                const char c = 1;
                if (::write(ready[1], &c, 1) != 1) return 3;
                for (;;)
                    ::pause();
            },
            home(user));
        ::close(ready[1]);
        char c = 0;
        ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the save did not get as far";
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        const int status = waitChild(child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    }
    QStringList entries(const char* name) const {
        return QDir(path(QString::fromLatin1(name)))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    // The names in the folder that start with the file's name and are not the file.
    QStringList copiesOf(const char* folder, const QString& fileName) const {
        QStringList copies;
        for (const QString& e : entries(folder))
            if (e.startsWith(fileName) && e != fileName) copies << e;
        return copies;
    }
    uid_t ownerOf(const QString& file) const {
        struct stat st {};
        return ::lstat(encoded(file).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
    }
    // A case of the owner's in the group given.
    void ownersCase(const QString& file, const QByteArray& bytes, gid_t group, mode_t mode) {
        ASSERT_TRUE(written(file, bytes));
        ASSERT_EQ(::chown(encoded(file).constData(), OfficeUsers::uid(Owner), group), 0);
        ASSERT_EQ(::chmod(encoded(file).constData(), mode), 0);
    }
    // The names of the kept copies of a file in a folder.
    QStringList keptCopies(const QString& folder, const QString& fileName) const {
        return QDir(path(folder))
            .entryList({fileName + QStringLiteral(".vdlkept-*")}, QDir::Files | QDir::Hidden);
    }
    // Gives `copy` the modification time of `file` to the nanosecond, as two writes in one tick of the
    // system's clock leave them, or as anyone who may write the copy can set it.
    void sameTimeAs(const QString& copy, const QString& file) const {
        struct stat st {};
        ASSERT_EQ(::stat(encoded(file).constData(), &st), 0);
        const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, encoded(copy).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
    // Whether the office's file system keeps the marks of users (user extended attributes).
    bool marksKept() const { return marksKeptIn(root_); }
    // `body` in a child of its own mount namespace, its failures the test's; the child's wait status.
    int inOwnMountNamespace(const std::function<int()>& body) {
        return inChild(enterOwnMountNamespace, body);
    }
    // `scene` in a child of its own mount namespace, where a disk of its own that keeps marks (ext4 on a loop
    // device) is mounted on each of the office's folders `points`, made here; its failures are the test's.
    void onDisksOfItsOwn(const QStringList& points,
                         const std::function<void(std::vector<LoopDisk*>&)>& scene) {
        for (const QString& point : points)
            ASSERT_TRUE(QDir().mkpath(path(point)));
        const int status = inOwnMountNamespace([&] {
            std::vector<std::unique_ptr<LoopDisk>> made;
            std::vector<LoopDisk*> disks;
            for (const QString& point : points) {
                made.push_back(
                    std::make_unique<LoopDisk>(temp_.filePath(point + QStringLiteral(".img")), path(point)));
                disks.push_back(made.back().get());
            }
            [&] {
                for (const LoopDisk* disk : disks)
                    ASSERT_TRUE(disk->mounted()) << disk->refusal().toStdString();
                scene(disks);
            }();
            return 0;
        });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // The value of the extended attribute `name` of `file`; empty where it has none.
    static QByteArray readAttribute(const QString& file, const char* name) {
        QByteArray value(4096, '\0');
        const ssize_t size = ::getxattr(encoded(file).constData(), name, value.data(), size_t(value.size()));
        return size > 0 ? value.first(size) : QByteArray();
    }
    // Gives `file` the mark of `other`, as anyone who may write `file` may: whether it could.
    static bool givenMarkOf(const QString& file, const QString& other) {
        for (const char* name : {"user.vdlkept", "user.vdlkeptat", "user.vdlkeptin"}) {
            const QByteArray mark = readAttribute(other, name);
            if (!mark.isEmpty() &&
                ::setxattr(encoded(file).constData(), name, mark.constData(), size_t(mark.size()), 0) != 0)
                return false;
        }
        return true;
    }
    // Whether the file names a copy of its old bytes, or where one stands.
    bool namesACopy(const QString& file) const {
        for (const char* attribute : {"user.vdlkept", "user.vdlkeptat", "user.vdlkeptin"})
            if (::getxattr(encoded(file).constData(), attribute, nullptr, 0) >= 0) return true;
        return false;
    }
    // Plays `scene` in the office's folders on the machine's own file system, then once more on a ramfs (a
    // file system that keeps no marks, as an NFSv3 share) mounted in a mount namespace of a child process of
    // its own: the child's failures are the test's. Skipped there only where the system mounts none.
    void onEveryFileSystem(const std::function<void()>& scene) {
        {
            SCOPED_TRACE("on the machine's own file system");
            scene();
        }
        if (HasFatalFailure()) return;
        const QString point = temp_.filePath(QStringLiteral("ramfs"));
        ASSERT_TRUE(QDir().mkdir(point));
        const int status = inChild(
            [&] {
                return enterOwnMountNamespace() &&
                       ::mount("vendrel-ramfs", encoded(point).constData(), "ramfs", 0, "mode=0755") == 0;
            },
            [&] {
                SCOPED_TRACE("on a file system that keeps no marks (ramfs)");
                [&] {
                    settle(point);
                    ASSERT_FALSE(HasFatalFailure());
                    ASSERT_FALSE(marksKept());
                    scene();
                }();
                return 0;
            });
        if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "the system mounts no ramfs here";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    QTemporaryDir temp_;
    QString root_;
};

TEST_F(Office, AWayBackIsKnownByWhatItIsNeverByItsNameOnEveryFileSystem) {
    // A cut-off save leaves the file a mix: the new case up to the limit (6,000 bytes), the old after it.
    const QByteArray old = caseBytes('o', 150), newer = caseBytes('n', 400), later = caseBytes('l', 420),
                     whole = caseBytes('w', 90), theirs = caseBytes('t', 150);
    ASSERT_LT(old.size(), 5000);
    ASSERT_GT(newer.size(), 9000);
    auto cutOff = [&](User user, const QString& file, const QByteArray& bytes, rlim_t limit) {
        const int status = cutOffSave(user, file, bytes, limit, true);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    };
    // Exit codes of a save refused by a full disk (saveUnderLimit): the file as it was, or its earlier
    // version.
    constexpr int Unchanged = 3 << 8, EarlierVersion = 4 << 8;
    // The owner's case `name` in the office's folder `folder` on a disk with marks, the co-worker's save of
    // it cut off, its copy beside it.
    auto cutOffBeside = [&](const QString& folder, const QString& name) {
        const QString file = path(folder + u'/' + name);
        ownersCase(file, old, OfficeUsers::ownGroup(Coworker), 0664);
        cutOff(Coworker, file, newer, 6000);
        EXPECT_EQ(keptCopies(folder, name).size(), 1);
        return file;
    };
    // The co-worker's cut-off save of `file` is offered to him and to its owner.
    auto offeredToBoth = [&](const QString& file) {
        for (const User user : {Coworker, Owner})
            EXPECT_EQ(offeredTo(user, file), madeBy(Coworker, old)) << OfficeUsers::name(user).toStdString();
    };
    // The co-worker's whole save of `file`, after which the folder `copies` (where its copy stood) is empty,
    // the file's own folder holds the file alone, and nothing is offered.
    auto savedWhole = [&](const QString& file, const char* copies) {
        EXPECT_EQ(cutOffSave(Coworker, file, later, RLIM_INFINITY, false), 0);
        EXPECT_EQ(readAll(file), later);
        EXPECT_EQ(offeredTo(Coworker, file), QByteArray("(none)"));
        EXPECT_EQ(entries(copies), QStringList());
        EXPECT_EQ(QDir(QFileInfo(file).path())
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QFileInfo(file).fileName()});
        EXPECT_FALSE(namesACopy(file));
    };
    const struct {
        const char* what;
        std::function<void()> play;
    } scenes[] = {
        {"a third user swaps the co-worker's earlier copy for another case of the co-worker's, then the "
         "co-worker's next save fails: the case holds its own bytes, as the save says",
         [&] {
             const QString file = path(QStringLiteral("office/swapped.vdl"));
             ownersCase(file, old, OfficeUsers::ownGroup(Coworker), 0664);
             const QString other = path(QStringLiteral("office/their other case.vdl"));
             ASSERT_EQ(as(Coworker, [&] { return written(other, theirs) ? 0 : 1; }), 0);
             cutOff(Coworker, file, newer, 6000);
             const QByteArray mix = readAll(file);
             ASSERT_NE(mix, old);
             const QStringList kept = keptCopies(QStringLiteral("office"), QStringLiteral("swapped.vdl"));
             if (!marksKept()) {
                 // Nothing of the way back stands beside the case, and only the saver is told of it.
                 EXPECT_EQ(kept, QStringList());
                 EXPECT_EQ(offeredTo(Owner, file), QByteArray("(none)"));
                 EXPECT_EQ(offeredTo(Coworker, file), madeBy(Coworker, old));
                 return;
             }
             EXPECT_EQ(offeredTo(Owner, file), madeBy(Coworker, old));
             ASSERT_EQ(kept.size(), 1);
             // The office's folder lets every member rename files in it.
             ASSERT_EQ(as(Third,
                          [&] {
                              return ::rename(encoded(other).constData(),
                                              encoded(path(QStringLiteral("office/") + kept[0])).constData());
                          }),
                       0);
             EXPECT_EQ(offeredTo(Owner, file), lostOf(Coworker));
             EXPECT_EQ(cutOffSave(Coworker, file, later, 8000, false), Unchanged);
             EXPECT_EQ(readAll(file), mix);
         }},
        {"a save cut off whose copy is in the saver's configuration folder: the owner is told who keeps it, "
         "the saver is offered it; then a third user links another case of the saver's where it would stand "
         "beside the file, and the saver's next save fails: the case is its earlier version, as the save "
         "says",
         [&] {
             // A sticky folder where the third user adds files and the co-worker may not.
             folder("third's", 01775, OfficeUsers::ownGroup(Third));
             const QString file = path(QStringLiteral("third's/linked.vdl"));
             ownersCase(file, old, OfficeUsers::ownGroup(Coworker), 0664);
             const QString other = path(QStringLiteral("office/their notes.vdl"));
             ASSERT_EQ(as(Coworker,
                          [&] {
                              return written(other, theirs) && ::chmod(encoded(other).constData(), 0664) == 0
                                         ? 0
                                         : 1;
                          }),
                       0);
             cutOff(Coworker, file, newer, 6000);
             ASSERT_NE(readAll(file), old);
             EXPECT_EQ(keptCopies(QStringLiteral("third's"), QStringLiteral("linked.vdl")), QStringList());
             const QStringList kept = keptCopies(QStringLiteral("home-") + OfficeUsers::name(Coworker) +
                                                     QStringLiteral("/2016VDLConfig"),
                                                 QStringLiteral("linked.vdl"));
             ASSERT_EQ(kept.size(), 1);
             // Where no marks are kept, nothing tells the others of a copy they cannot see.
             EXPECT_EQ(offeredTo(Owner, file), marksKept() ? keptBy(Coworker) : QByteArray("(none)"));
             EXPECT_EQ(offeredTo(Third, file), marksKept() ? keptBy(Coworker) : QByteArray("(none)"));
             EXPECT_EQ(offeredTo(Coworker, file), madeBy(Coworker, old));
             ASSERT_EQ(as(Third,
                          [&] {
                              return ::link(encoded(other).constData(),
                                            encoded(path(QStringLiteral("third's/") + kept[0])).constData());
                          }),
                       0);
             EXPECT_EQ(cutOffSave(Coworker, file, later, 8000, false), EarlierVersion);
             EXPECT_EQ(readAll(file), old);
             EXPECT_EQ(readAll(other), theirs);
             EXPECT_FALSE(namesACopy(file));
             for (const User user : {Owner, Coworker, Third})
                 EXPECT_EQ(offeredTo(user, file), QByteArray("(none)"))
                     << OfficeUsers::name(user).toStdString();
         }},
        {"a co-worker's save cut off, then the owner's whole save by a rename: nothing is offered, and the "
         "co-worker's copy beside it stays",
         [&] {
             const QString file = path(QStringLiteral("office/renamed.vdl"));
             ownersCase(file, old, OfficeUsers::officeGroup(), 0664);
             cutOff(Coworker, file, newer, 6000);
             // Where no marks are kept, only the saver is told.
             EXPECT_EQ(offeredTo(Owner, file), marksKept() ? madeBy(Coworker, old) : QByteArray("(none)"));
             EXPECT_EQ(offeredTo(Coworker, file), madeBy(Coworker, old));
             EXPECT_EQ(cutOffSave(Owner, file, whole, RLIM_INFINITY, false), 0);
             EXPECT_EQ(readAll(file), whole);
             for (const User user : {Owner, Coworker, Third})
                 EXPECT_EQ(offeredTo(user, file), QByteArray("(none)"))
                     << OfficeUsers::name(user).toStdString();
             // An open reads no name of the folder. Nor does the co-worker's next save take his copy away:
             // the file at the name is not the one it was made for, which, for all he can tell, went
             // elsewhere and needs it still (as in the scene of the case moved and a new one saved in its
             // place).
             EXPECT_EQ(copiesOf("office", QStringLiteral("renamed.vdl")).size(), marksKept() ? 1 : 0);
             EXPECT_EQ(cutOffSave(Coworker, file, later, RLIM_INFINITY, false), 0);
             EXPECT_EQ(copiesOf("office", QStringLiteral("renamed.vdl")).size(), marksKept() ? 1 : 0);
         }},
        {"a co-worker's save cut off in a sticky folder, then the owner's whole save in place: the file "
         "names "
         "no copy and nothing is offered",
         [&] {
             folder("sticky", 01777, 0);
             const QString file = path(QStringLiteral("sticky/in place.vdl"));
             ownersCase(file, old, OfficeUsers::officeGroup(), 0664);
             ASSERT_EQ(as(Owner,
                          [&] {
                              return ::link(encoded(file).constData(),
                                            encoded(file + QStringLiteral(".other")).constData());
                          }),
                       0);
             cutOff(Coworker, file, newer, 6000);
             EXPECT_EQ(offeredTo(Owner, file), marksKept() ? madeBy(Coworker, old) : QByteArray("(none)"));
             EXPECT_EQ(offeredTo(Coworker, file), madeBy(Coworker, old));
             EXPECT_EQ(namesACopy(file), marksKept());
             EXPECT_EQ(cutOffSave(Owner, file, whole, RLIM_INFINITY, false), 0);
             EXPECT_EQ(readAll(file + QStringLiteral(".other")), whole);
             EXPECT_FALSE(namesACopy(file));
             // The co-worker's copy has the file's new time, as if the owner's save had written it in the
             // tick of the clock in which the copy's was set. Where no marks are kept, it is in the
             // co-worker's own folder.
             const QStringList kept = keptCopies(QStringLiteral("sticky"), QStringLiteral("in place.vdl"));
             ASSERT_EQ(kept.size(), marksKept() ? 1 : 0);
             if (!kept.isEmpty()) sameTimeAs(path(QStringLiteral("sticky/") + kept[0]), file);
             for (const User user : {Owner, Coworker, Third})
                 EXPECT_EQ(offeredTo(user, file), QByteArray("(none)"))
                     << OfficeUsers::name(user).toStdString();
             // The co-worker's copy beside the file goes at his next save of it.
             EXPECT_EQ(cutOffSave(Coworker, file, later, RLIM_INFINITY, false), 0);
             EXPECT_EQ(copiesOf("sticky", QStringLiteral("in place.vdl")),
                       QStringList{QStringLiteral("in place.vdl.other")});
         }},
        {"a third user puts her case, in a file of the co-worker's that the group may write, at a kept "
         "copy's name with the case's very time: it is offered to no one, and a failed save of the "
         "co-worker's does not write it back",
         [&] {
             const QString file = path(QStringLiteral("office/timed.vdl"));
             ownersCase(file, old, OfficeUsers::ownGroup(Coworker), 0664);
             // A umask of 002 makes the co-worker's files writable by the office's group.
             const QString draft = path(QStringLiteral("office/their draft.vdl"));
             ASSERT_EQ(as(Coworker,
                          [&] {
                              return written(draft, whole) && ::chmod(encoded(draft).constData(), 0664) == 0
                                         ? 0
                                         : 1;
                          }),
                       0);
             const QString planted = file + QStringLiteral(".vdlkept-0123456789ab");
             ASSERT_EQ(as(Third,
                          [&] {
                              return written(draft, theirs) && ::rename(encoded(draft).constData(),
                                                                        encoded(planted).constData()) == 0
                                         ? 0
                                         : 1;
                          }),
                       0);
             ASSERT_EQ(ownerOf(planted), OfficeUsers::uid(Coworker));
             sameTimeAs(planted, file);
             for (const User user : {Owner, Coworker, Third})
                 EXPECT_EQ(offeredTo(user, file), QByteArray("(none)"))
                     << OfficeUsers::name(user).toStdString();
             EXPECT_EQ(cutOffSave(Coworker, file, later, 8000, false), Unchanged);
             EXPECT_EQ(readAll(file), old);
         }},
        {"a third user moves the co-worker's copy away and leaves a file no one may read at its name: the "
         "earlier version cannot be found, whoever opens",
         [&] {
             const QString file = path(QStringLiteral("office/hidden.vdl"));
             ownersCase(file, old, OfficeUsers::ownGroup(Coworker), 0664);
             cutOff(Coworker, file, newer, 6000);
             const QStringList kept = keptCopies(QStringLiteral("office"), QStringLiteral("hidden.vdl"));
             // Where no marks are kept, there is no copy beside the case to move.
             ASSERT_EQ(kept.size(), marksKept() ? 1 : 0);
             if (kept.isEmpty()) return;
             const QByteArray copy = encoded(path(QStringLiteral("office/") + kept[0]));
             ASSERT_EQ(as(Third,
                          [&] {
                              return ::rename(copy.constData(),
                                              encoded(path(QStringLiteral("office/moved"))).constData()) ==
                                                 0 &&
                                             written(QFile::decodeName(copy), theirs) &&
                                             ::chmod(copy.constData(), 0) == 0
                                         ? 0
                                         : 1;
                          }),
                       0);
             EXPECT_EQ(offeredTo(Owner, file), lostOf(Coworker));
             EXPECT_EQ(offeredTo(Coworker, file), lostOf(Coworker));
         }},
        {"the co-worker's copy given a second name: it is the way back no more, and the co-worker's next "
         "save, which fails, leaves the file as it was",
         [&] {
             const QString file = path(QStringLiteral("office/two names.vdl"));
             ownersCase(file, old, OfficeUsers::ownGroup(Coworker), 0664);
             cutOff(Coworker, file, newer, 6000);
             const QByteArray mix = readAll(file);
             const QStringList kept = keptCopies(QStringLiteral("office"), QStringLiteral("two names.vdl"));
             ASSERT_EQ(kept.size(), marksKept() ? 1 : 0);
             if (kept.isEmpty()) return;
             ASSERT_EQ(as(Coworker,
                          [&] {
                              return ::link(
                                  encoded(path(QStringLiteral("office/") + kept[0])).constData(),
                                  encoded(path(QStringLiteral("office/kept elsewhere"))).constData());
                          }),
                       0);
             EXPECT_EQ(offeredTo(Owner, file), lostOf(Coworker));
             EXPECT_EQ(cutOffSave(Coworker, file, later, 8000, false), Unchanged);
             EXPECT_EQ(readAll(file), mix);
         }},
        {"a save of a member of the office cut off, then her right to write the case withdrawn: her copy is "
         "offered to no one",
         [&] {
             const QString file = path(QStringLiteral("office/withdrawn.vdl"));
             ownersCase(file, old, OfficeUsers::officeGroup(), 0664);
             cutOff(Third, file, newer, 6000);
             EXPECT_EQ(offeredTo(marksKept() ? Owner : Third, file), madeBy(Third, old));
             ASSERT_EQ(::chmod(encoded(file).constData(), 0644), 0);
             for (const User user : {Owner, Coworker, Third})
                 EXPECT_EQ(offeredTo(user, file), QByteArray("(none)"))
                     << OfficeUsers::name(user).toStdString();
         }},
        {"a save whose new bytes are on the disk when its file is made immutable, so that its mark cannot "
         "go: the file holds the finished save, and no one is told otherwise",
         [&] {
             const QString file = path(QStringLiteral("office/immutable.vdl"));
             ownersCase(file, old, OfficeUsers::ownGroup(Coworker), 0664);
             int ready[2], go[2];
             ASSERT_EQ(::pipe(ready), 0);
             ASSERT_EQ(::pipe(go), 0);
             const pid_t child = startChildAs(
                 Coworker,
                 [&] {
                     ::close(ready[0]);
                     ::close(go[1]);
                     textfile::WholeFile out(file);
                     if (!out.open() || !out.write(newer) || !out.finish()) return 2;
                     char c = 1;
                     if (::write(ready[1], &c, 1) != 1 || ::read(go[0], &c, 1) != 1) return 3;
                     return out.commit() ? 0 : 4;
                 },
                 home(Coworker));
             ::close(ready[1]);
             ::close(go[0]);
             char c = 0;
             const bool paused = ::read(ready[0], &c, 1) == 1;
             ::close(ready[0]);
             // Where the file system has no such flag, the save ends as any other.
             bool immutable = false, toldToGo = false;
             int status = -1;
             {
                 std::optional<ImmutableFile> stuck;
                 if (paused) stuck.emplace(file);
                 immutable = stuck && stuck->made();
                 toldToGo = ::write(go[1], &c, 1) == 1;
                 ::close(go[1]);
                 status = waitChild(child);
             }
             ASSERT_TRUE(paused && toldToGo);
             EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
             EXPECT_EQ(readAll(file), newer);
             EXPECT_EQ(namesACopy(file), immutable && marksKept());
             for (const User user : {Owner, Coworker})
                 EXPECT_EQ(offeredTo(user, file), QByteArray("(none)"))
                     << OfficeUsers::name(user).toStdString();
         }},
        {"saves cut off of two cases of one name, whose copies are in the saver's configuration folder, then "
         "the owner's whole save of one of them: the saver's next open of it offers nothing; where marks are "
         "kept that copy goes (the file names it no more), where none are kept it stays, the case never "
         "having held its save's old or finished bytes; the other case's is still offered",
         [&] {
             // Folders where only the superuser adds files.
             folder("closed", 0755, 0);
             folder("shut", 0755, 0);
             const QString file = path(QStringLiteral("closed/stale.vdl")),
                           namesake = path(QStringLiteral("shut/stale.vdl"));
             const QString configuration =
                 QStringLiteral("home-") + OfficeUsers::name(Coworker) + QStringLiteral("/2016VDLConfig");
             auto leftIn = [&] {
                 return QDir(path(configuration))
                     .entryList({QStringLiteral("stale.vdl.*")}, QDir::Files | QDir::Hidden)
                     .size();
             };
             for (const QString& f : {file, namesake}) {
                 ownersCase(f, old, OfficeUsers::ownGroup(Coworker), 0664);
                 cutOff(Coworker, f, newer, 6000);
             }
             ASSERT_EQ(keptCopies(configuration, QStringLiteral("stale.vdl")).size(), 2);
             const qsizetype both = leftIn();
             EXPECT_EQ(offeredTo(Coworker, file), madeBy(Coworker, old));
             EXPECT_EQ(cutOffSave(Owner, file, whole, RLIM_INFINITY, false), 0);
             EXPECT_EQ(readAll(file), whole);
             for (const User user : {Owner, Coworker})
                 EXPECT_EQ(offeredTo(user, file), QByteArray("(none)"))
                     << OfficeUsers::name(user).toStdString();
             EXPECT_EQ(keptCopies(configuration, QStringLiteral("stale.vdl")).size(), marksKept() ? 1 : 2);
             EXPECT_EQ(leftIn(), marksKept() ? both / 2 : both);
             EXPECT_EQ(offeredTo(Coworker, namesake), madeBy(Coworker, old));
         }},
        {"a save cut off twice, the second taking the first one's copy up: the question names the second",
         [&] {
             const QString file = path(QStringLiteral("office/twice.vdl"));
             ownersCase(file, old, OfficeUsers::ownGroup(Coworker), 0664);
             cutOff(Coworker, file, newer, 6000);
             const qint64 between = QDateTime::currentMSecsSinceEpoch();
             cutOff(Coworker, file, later, 7000);
             EXPECT_EQ(offeredTo(Coworker, file), madeBy(Coworker, old));
             EXPECT_GE(savedAsToldTo(Coworker, file), between);
         }},
        {"files of the co-worker's that only he may write, holding the third user's case and a seal's text "
         "that names that copy and the case as it now is, put at the case's copy and seal names: no open "
         "offers them, the co-worker's failing save leaves the case's bytes, and his next save removes the "
         "seal as his own leftover, and the copy where no marks are kept; where they are, a copy that does "
         "not "
         "say which file it was made for may be an earlier installation's way back of a case moved away, and "
         "stays; the third user's file at such a name stays unread",
         [&] {
             const QString file = path(QStringLiteral("office/forged.vdl"));
             ownersCase(file, old, OfficeUsers::officeGroup(), 0664);
             const QByteArray key("0123456789ab");
             const QString copy = file + QStringLiteral(".vdlkept-") + QString::fromLatin1(key),
                           seal = file + QStringLiteral(".vdlseal-") + QString::fromLatin1(key),
                           hers = file + QStringLiteral(".vdlseal-ba9876543210");
             ASSERT_TRUE(written(copy, theirs));
             ASSERT_EQ(
                 ::chown(encoded(copy).constData(), OfficeUsers::uid(Coworker), OfficeUsers::officeGroup()),
                 0);
             ASSERT_EQ(::chmod(encoded(copy).constData(), 0644), 0);
             struct stat folderState {
             }, fileState{}, copyState{};
             ASSERT_EQ(::stat(encoded(path(QStringLiteral("office"))).constData(), &folderState), 0);
             ASSERT_EQ(::stat(encoded(file).constData(), &fileState), 0);
             ASSERT_EQ(::stat(encoded(copy).constData(), &copyState), 0);
             auto digest = [](const QByteArray& bytes) {
                 return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
             };
             // A seal as earlier installations wrote one beside the copy, naming the case as it is now.
             const QByteArray sealText = "vdlseal1 " + QByteArray::number(quint64(folderState.st_dev)) + ' ' +
                                         QByteArray::number(quint64(folderState.st_ino)) + ' ' +
                                         QByteArray::number(quint64(fileState.st_dev)) + ' ' +
                                         QByteArray::number(quint64(fileState.st_ino)) + ' ' +
                                         QByteArray::number(old.size()) + ' ' + digest(old) + " vdlkept1 " +
                                         key + " beside " + QByteArray::number(OfficeUsers::uid(Coworker)) +
                                         ' ' + QByteArray::number(quint64(copyState.st_dev)) + ' ' +
                                         QByteArray::number(quint64(copyState.st_ino)) + ' ' +
                                         QByteArray::number(theirs.size()) + ' ' + digest(theirs) + ' ' +
                                         QByteArray::number(QDateTime::currentMSecsSinceEpoch());
             for (const auto& [name, owner] : {std::pair{seal, Coworker}, std::pair{hers, Third}}) {
                 ASSERT_TRUE(written(name, sealText));
                 ASSERT_EQ(
                     ::chown(encoded(name).constData(), OfficeUsers::uid(owner), OfficeUsers::officeGroup()),
                     0);
                 ASSERT_EQ(::chmod(encoded(name).constData(), 0644), 0);
             }
             for (const User user : {Owner, Coworker, Third})
                 EXPECT_EQ(offeredTo(user, file), QByteArray("(none)"))
                     << OfficeUsers::name(user).toStdString();
             EXPECT_EQ(cutOffSave(Coworker, file, later, 8000, false), Unchanged);
             EXPECT_EQ(readAll(file), old);
             QStringList left{QStringLiteral("forged.vdl.vdlseal-ba9876543210")};
             if (marksKept()) left.prepend(QStringLiteral("forged.vdl.vdlkept-0123456789ab"));
             EXPECT_EQ(copiesOf("office", QStringLiteral("forged.vdl")), left);
             EXPECT_EQ(readAll(hers), sealText);
         }},
        {"a save in place killed before each of its calls in turn: the file holds the old case, the new one "
         "or one of the save's unfinished states, and the saver is offered the earlier case exactly when it "
         "holds an unfinished one; the others only where marks are kept",
         [&] {
             const QString file = path(QStringLiteral("office/every call.vdl"));
             const QByteArray shorter = caseBytes('s', 100);
             const QString configuration = home(Coworker) + QStringLiteral("/2016VDLConfig");
             int unfinished = 0;
             for (int call = 1;; ++call) {
                 SCOPED_TRACE(call);
                 ownersCase(file, old, OfficeUsers::officeGroup(), 0664);
                 ::removexattr(encoded(file).constData(), "user.vdlkept");
                 for (const QString& leftover : copiesOf("office", QStringLiteral("every call.vdl")))
                     QFile::remove(path(QStringLiteral("office/") + leftover));
                 QDir(configuration).removeRecursively();
                 const int status = statusOfFollowed(waitChild(startChildAs(
                     Coworker,
                     [&] {
                         return followedInChild(
                             [&] { return saveUnderLimit(file, shorter, RLIM_INFINITY, false); },
                             [&](pid_t saver) {
                                 int calls = 0;
                                 return followCalls(saver, [&](const SystemCall&) {
                                     return ++calls == call ? AtCall::Kill : AtCall::GoOn;
                                 });
                             });
                     },
                     home(Coworker))));
                 const QByteArray now = readAll(file);
                 const bool cut = now != old && now != shorter;
                 EXPECT_TRUE(isStateBetween(now, old, shorter));
                 const QByteArray offered = cut ? madeBy(Coworker, old) : QByteArray("(none)");
                 EXPECT_EQ(offeredTo(Coworker, file), offered);
                 for (const User user : {Owner, Third})
                     EXPECT_EQ(offeredTo(user, file), marksKept() ? offered : QByteArray("(none)"))
                         << OfficeUsers::name(user).toStdString();
                 if (cut) ++unfinished;
                 // Where no marks are kept, nothing of the way back ever stands beside the case; a whole
                 // save leaves nothing anywhere.
                 if (!marksKept() || !WIFSIGNALED(status)) {
                     EXPECT_EQ(copiesOf("office", QStringLiteral("every call.vdl")), QStringList());
                 }
                 if (!WIFSIGNALED(status)) {
                     EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
                     EXPECT_EQ(now, shorter);
                     EXPECT_FALSE(namesACopy(file));
                     EXPECT_EQ(QDir(configuration).entryList(QDir::Files | QDir::Hidden), QStringList());
                     break;
                 }
                 ASSERT_LT(call, 1000);
             }
             // The new bytes over the old ones' tail, before the file was cut to their size.
             EXPECT_GE(unfinished, 1);
         }},
        {"a disk for the saver's configuration folder too small for the seal that names the new bytes, or "
         "for the copy of the old ones: the save stops before the file changes",
         [&] {
             // A folder where the co-worker adds no files: the copy goes to the configuration folder.
             folder("barred", 0755, 0);
             const QString file = path(QStringLiteral("barred/full.vdl"));
             const QByteArray small = caseBytes('o', 100), large = caseBytes('n', 600);
             const struct {
                 const QByteArray& before;
                 const QByteArray& after;
                 bool savedWithMarks; // the copy fits, and no seal is needed where marks are kept
             } saves[] = {{small, large, true}, {large, small, false}};
             // The co-worker's own configuration folder, which the small disk is mounted on.
             const QString configuration = home(Coworker) + QStringLiteral("/2016VDLConfig");
             ASSERT_EQ(as(Coworker, [&] { return QDir().mkpath(configuration) ? 0 : 1; }), 0);
             for (const auto& save : saves) {
                 ownersCase(file, save.before, OfficeUsers::ownGroup(Coworker), 0664);
                 const int status = inOwnMountNamespace([&] {
                     if (::mount("vendrel-full", encoded(configuration).constData(), "tmpfs", 0,
                                 QByteArray("size=8k,mode=0700,uid=" +
                                            QByteArray::number(OfficeUsers::uid(Coworker)))
                                     .constData()) != 0)
                         return 77;
                     return WEXITSTATUS(cutOffSave(Coworker, file, save.after, RLIM_INFINITY, false));
                 });
                 ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 77) << "no tmpfs could be mounted";
                 const bool saved = save.savedWithMarks && marksKept();
                 EXPECT_EQ(WEXITSTATUS(status), saved ? 0 : 3);
                 EXPECT_EQ(readAll(file), saved ? save.after : save.before);
                 EXPECT_EQ(offeredTo(Coworker, file), QByteArray("(none)"));
             }
         }},
        {"the case's disk failing (every write, read and sync an I/O error from then on) as the co-worker's "
         "save is about to write the case's first byte: the save says the file has not been changed, the "
         "disk holds its old bytes and nothing is offered; failing once the new bytes are written, before "
         "the file is cut to their size: the save says the file may be damaged and where its earlier "
         "version is, which the next open offers",
         [&] {
             folder("disk", 0755, 0);
             const QString file = path(QStringLiteral("disk/office/failing.vdl"));
             const QString ioError = QString::fromLocal8Bit(std::strerror(EIO));
             const struct {
                 int failsAt; // before the save's writing call into the case of this number
                 LoopDisk::Pages pages;
                 bool changed; // a byte of the case has changed by then
             } moments[] = {{1, LoopDisk::Pages::Lost, false}, {2, LoopDisk::Pages::Written, true}};
             for (const auto& moment : moments) {
                 SCOPED_TRACE(moment.failsAt);
                 const int status = inOwnMountNamespace([&] {
                     LoopDisk disk(temp_.filePath(QStringLiteral("disk.img")), path(QStringLiteral("disk")));
                     [&] {
                         ASSERT_TRUE(disk.mounted()) << disk.refusal().toStdString();
                         // The office's folder on the disk: the co-worker's copy stands beside the case.
                         folder("disk/office", 02775, OfficeUsers::officeGroup());
                         ownersCase(file, old, OfficeUsers::ownGroup(Coworker), 0664);
                         ASSERT_TRUE(disk.sync()) << disk.refusal().toStdString();
                         int out[2];
                         ASSERT_EQ(::pipe(out), 0);
                         const pid_t saver = startChildAs(
                             Coworker,
                             [&] {
                                 ::close(out[0]);
                                 if (!watchedFromHere()) return 9;
                                 try {
                                     textfile::writeBytes(file, whole);
                                 } catch (const textfile::FileError& e) {
                                     return send(out[1], toldOf(e, file)) ? 0 : 1;
                                 }
                                 return 2;
                             },
                             home(Coworker));
                         ::close(out[1]);
                         bool failed = false;
                         const int saved = beforeWriteInto(saver, file, moment.failsAt,
                                                           [&] { failed = disk.fail(moment.pages); });
                         const QList<QByteArray> told = receive(out[0]).split('\n');
                         ASSERT_TRUE(failed) << disk.refusal().toStdString();
                         ASSERT_TRUE(WIFEXITED(saved) && WEXITSTATUS(saved) == 0) << saved;
                         ASSERT_EQ(told.size(), 5);
                         EXPECT_EQ(told[0].toInt(), vb::ErrPathFileAccess);
                         const QString kept = QFile::decodeName(told[2]);
                         // What the disk kept.
                         ASSERT_TRUE(disk.remount()) << disk.refusal().toStdString();
                         const QByteArray now = readAll(file);
                         if (!moment.changed) {
                             EXPECT_EQ(told[1], "kept");
                             EXPECT_EQ(kept, QString());
                             EXPECT_EQ(QString::fromUtf8(told[3]), ioError + u'.');
                             EXPECT_EQ(told[4], QByteArray());
                             EXPECT_EQ(now, old);
                             for (const User user : {Owner, Coworker})
                                 EXPECT_EQ(offeredTo(user, file), QByteArray("(none)"))
                                     << OfficeUsers::name(user).toStdString();
                             // What the failed save could not remove goes at the co-worker's next save.
                             EXPECT_EQ(cutOffSave(Coworker, file, later, RLIM_INFINITY, false), 0);
                             EXPECT_EQ(readAll(file), later);
                             EXPECT_EQ(copiesOf("disk/office", QStringLiteral("failing.vdl")), QStringList());
                             return;
                         }
                         const QString notPutBack =
                             QStringLiteral(
                                 " could not be put back as it was and may be damaged.  Its earlier "
                                 "version is kept in ") +
                             kept + u'.';
                         EXPECT_EQ(told[1], "not kept");
                         EXPECT_EQ(QFileInfo(kept).path(), path(QStringLiteral("disk/office")));
                         EXPECT_EQ(QString::fromUtf8(told[3]),
                                   ioError + QStringLiteral(".  The file") + notPutBack);
                         EXPECT_EQ(QString::fromUtf8(told[4]),
                                   QStringLiteral("The file ") + file + notPutBack);
                         EXPECT_TRUE(isStateBetween(now, old, whole));
                         EXPECT_NE(now, old);
                         EXPECT_NE(now, whole);
                         EXPECT_EQ(readAll(kept), old);
                         EXPECT_EQ(
                             outputAs(Coworker, [&] { return encoded(textfile::keptVersionOf(file)); }).bytes,
                             encoded(kept));
                         for (const User user : {Owner, Coworker})
                             EXPECT_EQ(offeredTo(user, file), madeBy(Coworker, old))
                                 << OfficeUsers::name(user).toStdString();
                     }();
                     return 0;
                 });
                 EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
             }
         }},
        {"a save cut off, its copy beside the case or (where the saver may add no file beside it) in his "
         "configuration folder, then the case moved into another folder by a third user, renamed there, "
         "opened through a second name and moved back: the saver's opens take nothing away, and he is "
         "offered the earlier case wherever it stands until his whole save, which leaves nothing of the way "
         "back",
         [&] {
             folder("archive", 02775, OfficeUsers::officeGroup());
             // A folder where the third user renames files and the co-worker adds none.
             folder("third's own", 0775, OfficeUsers::ownGroup(Third));
             const QString configuration = home(Coworker) + QStringLiteral("/2016VDLConfig");
             for (const char* start : {"office", "third's own"}) {
                 SCOPED_TRACE(start);
                 const QString name = QStringLiteral("moved.vdl"),
                               file = path(QString::fromLatin1(start) + u'/' + name),
                               away = path(QStringLiteral("archive/moved.vdl")),
                               renamed = path(QStringLiteral("archive/closed case.vdl")),
                               second = path(QStringLiteral("office/second name.vdl"));
                 ownersCase(file, old, OfficeUsers::ownGroup(Coworker), 0664);
                 cutOff(Coworker, file, newer, 6000);
                 ASSERT_NE(readAll(file), old);
                 const QByteArray offered = madeBy(Coworker, old);
                 auto movedBy = [&](User user, const QString& from, const QString& to) {
                     ASSERT_EQ(
                         as(user,
                            [&] { return ::rename(encoded(from).constData(), encoded(to).constData()); }),
                         0);
                 };
                 EXPECT_EQ(offeredTo(Coworker, file), offered);
                 movedBy(Third, file, away);
                 // Asked twice: the first open took nothing away.
                 for (int open = 0; open < 2; ++open)
                     EXPECT_EQ(offeredTo(Coworker, away), offered) << open;
                 movedBy(Third, away, renamed);
                 EXPECT_EQ(offeredTo(Coworker, renamed), offered);
                 ASSERT_EQ(
                     as(Coworker,
                        [&] { return ::link(encoded(renamed).constData(), encoded(second).constData()); }),
                     0);
                 EXPECT_EQ(offeredTo(Coworker, second), offered);
                 ASSERT_EQ(::unlink(encoded(second).constData()), 0);
                 movedBy(Third, renamed, file);
                 EXPECT_EQ(offeredTo(Coworker, file), offered);
                 EXPECT_EQ(cutOffSave(Coworker, file, later, RLIM_INFINITY, false), 0);
                 EXPECT_EQ(readAll(file), later);
                 for (const User user : {Owner, Coworker})
                     EXPECT_EQ(offeredTo(user, file), QByteArray("(none)"))
                         << OfficeUsers::name(user).toStdString();
                 EXPECT_EQ(copiesOf(start, name), QStringList());
                 EXPECT_EQ(copiesOf("archive", QString()), QStringList());
                 EXPECT_EQ(QDir(configuration).entryList({name + u'*'}, QDir::Files | QDir::Hidden),
                           QStringList());
                 EXPECT_FALSE(namesACopy(file));
                 ASSERT_TRUE(QFile::remove(file));
             }
         }},
        {"a save cut off whose copy stands beside the case, then the case moved into another folder by a "
         "third "
         "user, and the second time a new case saved twice by the saver under its old name in the old "
         "folder: "
         "the moved case's copy stays its way back, offered to the saver at its new place, and his whole "
         "save "
         "there removes it from the old folder",
         [&] {
             folder("closed cases", 02775, OfficeUsers::officeGroup());
             for (const bool reused : {false, true}) {
                 SCOPED_TRACE(reused ? "a new case saved under the old name" : "the old name left free");
                 const QString name = reused ? QStringLiteral("reused.vdl") : QStringLiteral("away.vdl"),
                               file = path(QStringLiteral("office/") + name),
                               away = path(QStringLiteral("closed cases/") + name);
                 ownersCase(file, old, OfficeUsers::ownGroup(Coworker), 0664);
                 cutOff(Coworker, file, newer, 6000);
                 const qsizetype kept = keptCopies(QStringLiteral("office"), name).size();
                 ASSERT_EQ(kept, marksKept() ? 1 : 0);
                 ASSERT_EQ(as(Third,
                              [&] { return ::rename(encoded(file).constData(), encoded(away).constData()); }),
                           0);
                 if (reused) {
                     // The first save makes the file, the second replaces it and clears up after the saver.
                     for (const QByteArray& bytes : {whole, theirs})
                         EXPECT_EQ(cutOffSave(Coworker, file, bytes, RLIM_INFINITY, false), 0);
                     EXPECT_EQ(readAll(file), theirs);
                     EXPECT_EQ(keptCopies(QStringLiteral("office"), name).size(), kept);
                     EXPECT_EQ(offeredTo(Coworker, file), QByteArray("(none)"));
                 }
                 // Where no marks are kept, only the saver is told.
                 EXPECT_EQ(offeredTo(Owner, away),
                           marksKept() ? madeBy(Coworker, old) : QByteArray("(none)"));
                 EXPECT_EQ(offeredTo(Coworker, away), madeBy(Coworker, old));
                 EXPECT_EQ(cutOffSave(Coworker, away, later, RLIM_INFINITY, false), 0);
                 EXPECT_EQ(readAll(away), later);
                 EXPECT_EQ(offeredTo(Coworker, away), QByteArray("(none)"));
                 EXPECT_EQ(copiesOf("office", name), QStringList());
                 EXPECT_EQ(copiesOf("closed cases", name), QStringList());
                 EXPECT_FALSE(namesACopy(away));
                 EXPECT_EQ(QDir(home(Coworker) + QStringLiteral("/2016VDLConfig"))
                               .entryList({name + u'*'}, QDir::Files | QDir::Hidden),
                           QStringList());
             }
         }},
        {"the case's disk mounted anew after a save was cut off: the case keeps its inode and gets another "
         "device number (shown on a disk mounted on one loop device, then on another), and the saver is "
         "still offered the earlier case where no marks are kept, his seal naming the device it had",
         [&] {
             folder("remounted", 0755, 0);
             const QString point = path(QStringLiteral("remounted"));
             const int status = inOwnMountNamespace([&] {
                 LoopDisk disk(temp_.filePath(QStringLiteral("remounted.img")), point);
                 [&] {
                     ASSERT_TRUE(disk.mounted()) << disk.refusal().toStdString();
                     ASSERT_TRUE(written(point + QStringLiteral("/case.vdl"), old));
                     ASSERT_TRUE(disk.sync()) << disk.refusal().toStdString();
                     // The same disk on a second loop device, mounted a second time (read only).
                     const QString second = temp_.filePath(QStringLiteral("mounted again"));
                     ASSERT_TRUE(QDir().mkpath(second));
                     const QString device =
                         run(QStringLiteral("losetup"),
                             {QStringLiteral("--find"), QStringLiteral("--show"),
                              QStringLiteral("--read-only"), temp_.filePath(QStringLiteral("remounted.img"))})
                             .value_or(QString())
                             .trimmed();
                     ASSERT_FALSE(device.isEmpty()) << "no second loop device";
                     const bool mounted =
                         run(QStringLiteral("mount"),
                             {QStringLiteral("-o"), QStringLiteral("ro,noload"), device, second})
                             .has_value();
                     struct stat first {
                     }, again{};
                     const bool read =
                         mounted &&
                         ::stat(encoded(point + QStringLiteral("/case.vdl")).constData(), &first) == 0 &&
                         ::stat(encoded(second + QStringLiteral("/case.vdl")).constData(), &again) == 0;
                     if (mounted) ::umount(encoded(second).constData());
                     run(QStringLiteral("losetup"), {QStringLiteral("-d"), device});
                     ASSERT_TRUE(read) << device.toStdString();
                     EXPECT_EQ(again.st_ino, first.st_ino);
                     EXPECT_NE(again.st_dev, first.st_dev);
                 }();
                 return 0;
             });
             EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
             if (marksKept()) return;
             // What a new mount leaves of the saver's way back: the seal and its key name the device the case
             // had.
             const QString file = path(QStringLiteral("office/mounted anew.vdl"));
             ownersCase(file, old, OfficeUsers::ownGroup(Coworker), 0664);
             cutOff(Coworker, file, newer, 6000);
             EXPECT_EQ(offeredTo(Coworker, file), madeBy(Coworker, old));
             const QDir configuration(home(Coworker) + QStringLiteral("/2016VDLConfig"));
             const QStringList left =
                 configuration.entryList({QStringLiteral("mounted anew.vdl.*")}, QDir::Files | QDir::Hidden);
             ASSERT_EQ(left.size(), 2);
             struct stat st {};
             ASSERT_EQ(::stat(encoded(file).constData(), &st), 0);
             const QString device = QStringLiteral("%1").arg(quint64(st.st_dev), 16, 16, QChar(u'0')),
                           another = QStringLiteral("%1").arg(quint64(st.st_dev) + 1, 16, 16, QChar(u'0'));
             for (const QString& name : left) {
                 ASSERT_TRUE(name.right(32).startsWith(device)) << name.toStdString();
                 const QString was = configuration.filePath(name),
                               now = configuration.filePath(name.chopped(32) + another + name.right(16));
                 ASSERT_EQ(::rename(encoded(was).constData(), encoded(now).constData()), 0);
                 if (!name.contains(QStringLiteral(".vdlseal-"))) continue;
                 QByteArray text = readAll(now);
                 QList<QByteArray> words = text.left(text.indexOf('\n')).split(' ');
                 ASSERT_EQ(words.value(3), QByteArray::number(quint64(st.st_dev)));
                 words[3] = QByteArray::number(quint64(st.st_dev) + 1);
                 text = words.join(' ') + text.mid(text.indexOf('\n'));
                 ASSERT_EQ(as(Coworker,
                              [&] {
                                  QFile seal(now);
                                  return seal.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                                                 seal.write(text) == text.size()
                                             ? 0
                                             : 1;
                              }),
                           0);
             }
             EXPECT_EQ(offeredTo(Coworker, file), madeBy(Coworker, old));
             EXPECT_EQ(offeredTo(Coworker, file), madeBy(Coworker, old));
             EXPECT_EQ(cutOffSave(Coworker, file, later, 8000, false), EarlierVersion);
             EXPECT_EQ(readAll(file), old);
         }},
        {"a save cut off on a disk with marks, the case moved into another folder of it, then the disk "
         "unmounted and mounted again at another path through another loop device (another device number): "
         "the saver is offered the earlier case at its new place, and his whole save leaves nothing",
         [&] {
             const QString again = path(QStringLiteral("disk mounted anew"));
             ASSERT_TRUE(QDir().mkpath(again));
             onDisksOfItsOwn({QStringLiteral("disk")}, [&](std::vector<LoopDisk*>& disks) {
                 folder("disk/office", 02775, OfficeUsers::officeGroup());
                 folder("disk/archive", 02775, OfficeUsers::officeGroup());
                 const QString file = cutOffBeside(QStringLiteral("disk/office"), QStringLiteral("case.vdl"));
                 ASSERT_EQ(as(Third,
                              [&] {
                                  return ::rename(
                                      encoded(file).constData(),
                                      encoded(path(QStringLiteral("disk/archive/case.vdl"))).constData());
                              }),
                           0);
                 struct stat before {
                 }, after{};
                 ASSERT_EQ(
                     ::stat(encoded(path(QStringLiteral("disk/archive/case.vdl"))).constData(), &before), 0);
                 ASSERT_TRUE(disks[0]->mountAnewAt(again)) << disks[0]->refusal().toStdString();
                 const QString away = again + QStringLiteral("/archive/case.vdl");
                 ASSERT_EQ(::stat(encoded(away).constData(), &after), 0);
                 EXPECT_EQ(after.st_ino, before.st_ino);
                 EXPECT_NE(after.st_dev, before.st_dev);
                 offeredToBoth(away);
                 savedWhole(away, "disk mounted anew/office");
             });
         }},
        {"a save cut off on a disk with marks, then the case moved to another disk (GNU mv keeps its marks): "
         "there the case is another file, which the copy on the first disk was not made for: the copy is "
         "offered to no one there, also where the mark names its place by its whole path alone and once the "
         "first disk is mounted again at another path through another loop device, and the saver's whole "
         "save there leaves it where it stands",
         [&] {
             const QString again = path(QStringLiteral("disk mounted anew"));
             ASSERT_TRUE(QDir().mkpath(again));
             onDisksOfItsOwn(
                 {QStringLiteral("disk"), QStringLiteral("other disk")}, [&](std::vector<LoopDisk*>& disks) {
                     folder("disk/office", 02775, OfficeUsers::officeGroup());
                     folder("other disk/archive", 02775, OfficeUsers::officeGroup());
                     const QString file = cutOffBeside(QStringLiteral("disk/office"),
                                                       QStringLiteral("carried.vdl")),
                                   away = path(QStringLiteral("other disk/archive/carried.vdl"));
                     ASSERT_TRUE(run(QStringLiteral("mv"), {file, away}));
                     ASSERT_TRUE(namesACopy(away));
                     auto offeredToNone = [&] {
                         for (const User user : {Coworker, Owner})
                             EXPECT_EQ(offeredTo(user, away), lostOf(Coworker))
                                 << OfficeUsers::name(user).toStdString();
                     };
                     offeredToNone();
                     // A mark of an earlier installation names the copy by its whole path alone.
                     const QByteArray within = readAttribute(away, "user.vdlkeptin");
                     ASSERT_FALSE(within.isEmpty());
                     ASSERT_EQ(::removexattr(encoded(away).constData(), "user.vdlkeptin"), 0);
                     EXPECT_EQ(offeredTo(Coworker, away), lostOf(Coworker));
                     ASSERT_EQ(::setxattr(encoded(away).constData(), "user.vdlkeptin", within.constData(),
                                          size_t(within.size()), 0),
                               0);
                     ASSERT_TRUE(disks[0]->mountAnewAt(again)) << disks[0]->refusal().toStdString();
                     offeredToNone();
                     EXPECT_EQ(cutOffSave(Coworker, away, later, RLIM_INFINITY, false), 0);
                     EXPECT_EQ(readAll(away), later);
                     EXPECT_EQ(offeredTo(Coworker, away), QByteArray("(none)"));
                     EXPECT_FALSE(namesACopy(away));
                     const QStringList copies = entries("disk mounted anew/office");
                     ASSERT_EQ(copies.size(), 1);
                     EXPECT_EQ(readAll(again + QStringLiteral("/office/") + copies[0]), old);
                 });
         }},
        {"a third user gives a case the mark of another case whose save the co-worker had cut off, naming "
         "his copy of that case beside it or (where he may add no file beside it) in his configuration "
         "folder: his opens of the case offer nothing of the other case, his failing save of it leaves its "
         "own bytes, and his whole save of it leaves the other case's copy, offered to him at that case",
         [&] {
             onDisksOfItsOwn({QStringLiteral("disk")}, [&](std::vector<LoopDisk*>&) {
                 folder("disk/office", 02775, OfficeUsers::officeGroup());
                 // Only the superuser adds files here: the co-worker's copy stands in his configuration
                 // folder.
                 folder("disk/closed", 0755, 0);
                 const struct {
                     const char* other; // the case whose save was cut off
                     const char* marked;
                     QByteArray ownerTold;
                 } cases[] = {
                     {"disk/office/other.vdl", "disk/office/marked.vdl", lostOf(Coworker)},
                     // Of the same name as the case whose copy its mark names.
                     {"disk/closed/case.vdl", "disk/office/case.vdl", keptBy(Coworker)},
                 };
                 for (const auto& c : cases) {
                     SCOPED_TRACE(c.other);
                     const QString other = path(QString::fromLatin1(c.other)),
                                   file = path(QString::fromLatin1(c.marked));
                     ownersCase(other, old, OfficeUsers::ownGroup(Coworker), 0664);
                     cutOff(Coworker, other, newer, 6000);
                     const QByteArray mix = readAll(other);
                     ASSERT_EQ(offeredTo(Coworker, other), madeBy(Coworker, old));
                     ownersCase(file, theirs, OfficeUsers::officeGroup(), 0664);
                     ASSERT_EQ(as(Third, [&] { return givenMarkOf(file, other) ? 0 : 1; }), 0);
                     ASSERT_TRUE(namesACopy(file));
                     EXPECT_EQ(offeredTo(Coworker, file), lostOf(Coworker));
                     EXPECT_EQ(offeredTo(Owner, file), c.ownerTold);
                     EXPECT_EQ(cutOffSave(Coworker, file, later, 8000, false), Unchanged);
                     EXPECT_EQ(readAll(file), theirs);
                     EXPECT_EQ(cutOffSave(Coworker, file, later, RLIM_INFINITY, false), 0);
                     EXPECT_EQ(readAll(file), later);
                     EXPECT_EQ(offeredTo(Coworker, file), QByteArray("(none)"));
                     EXPECT_FALSE(namesACopy(file));
                     EXPECT_EQ(copiesOf("disk/office", QFileInfo(file).fileName()), QStringList());
                     EXPECT_EQ(readAll(other), mix);
                     EXPECT_EQ(offeredTo(Coworker, other), madeBy(Coworker, old));
                 }
             });
         }},
        {"an earlier installation's copy, which does not say which case it was made for: where a member of "
         "the office may write the folder and puts the co-worker's copy of another case under a case's copy "
         "name (renaming it in a folder group-writable without the sticky bit or a sticky one of hers, or "
         "moving it into the superuser's sticky folder from one where she may rename it), giving the case "
         "that case's mark, the co-worker is offered nothing of the other case at the case, his failing save "
         "leaves the case's own bytes, and the other case's copy stays; where no one but the co-worker and "
         "the superuser may write the folder (his own), the case's own copy is still offered and put back, "
         "and stays",
         [&] {
             onDisksOfItsOwn({QStringLiteral("disk")}, [&](std::vector<LoopDisk*>&) {
                 const struct {
                     const char* folder;
                     mode_t mode;
                     std::optional<User> owner; // the folder's, where not the superuser's
                     bool renamedByThird;       // else the copy is the case's own
                     const char* madeIn;        // where the other case and its copy are, where not here
                 } folders[] = {
                     {"disk/shared", 02775, {}, true, nullptr},
                     {"disk/members only", 02770, {}, true, nullptr},
                     {"disk/third's sticky", 01775, Third, true, nullptr},
                     {"disk/sticky", 01777, {}, true, "disk/open"},
                     {"disk/coworker's", 0755, Coworker, false, nullptr},
                 };
                 // The co-worker's save of `file` cut off, its copy made as earlier installations made one:
                 // the copy says nothing of the case, the mark names the copy's place by its whole path
                 // alone. The copy; nothing where it could not be made so.
                 auto cutOffEarlier = [&](const QString& file, const char* folder) {
                     ownersCase(file, old, OfficeUsers::officeGroup(), 0664);
                     cutOff(Coworker, file, newer, 6000);
                     const QStringList kept =
                         keptCopies(QString::fromLatin1(folder), QFileInfo(file).fileName());
                     const QString copy =
                         kept.size() == 1 ? path(QString::fromLatin1(folder) + u'/' + kept[0]) : QString();
                     return !copy.isEmpty() &&
                                    ::removexattr(encoded(copy).constData(), "user.vdlkeptof") == 0 &&
                                    ::removexattr(encoded(file).constData(), "user.vdlkeptin") == 0
                                ? copy
                                : QString();
                 };
                 for (const auto& f : folders) {
                     SCOPED_TRACE(f.folder);
                     folder(f.folder, f.mode, OfficeUsers::officeGroup());
                     const QString here = path(QString::fromLatin1(f.folder));
                     if (f.owner)
                         ASSERT_EQ(::chown(encoded(here).constData(), OfficeUsers::uid(*f.owner), gid_t(-1)),
                                   0);
                     const QString file = here + QStringLiteral("/marked.vdl");
                     if (!f.renamedByThird) {
                         const QString copy = cutOffEarlier(file, f.folder);
                         ASSERT_FALSE(copy.isEmpty());
                         for (const User user : {Coworker, Owner})
                             EXPECT_EQ(offeredTo(user, file), madeBy(Coworker, old))
                                 << OfficeUsers::name(user).toStdString();
                         EXPECT_EQ(cutOffSave(Coworker, file, later, 8000, false), EarlierVersion);
                         EXPECT_EQ(readAll(file), old);
                         EXPECT_EQ(readAll(copy), old);
                         continue;
                     }
                     if (f.madeIn) folder(f.madeIn, 02775, OfficeUsers::officeGroup());
                     const QString other =
                         (f.madeIn ? path(QString::fromLatin1(f.madeIn)) : here) + QStringLiteral("/other.vdl");
                     const QString copy = cutOffEarlier(other, f.madeIn ? f.madeIn : f.folder);
                     ASSERT_FALSE(copy.isEmpty());
                     ownersCase(file, theirs, OfficeUsers::officeGroup(), 0664);
                     const QString planted = file + copy.mid(other.size());
                     ASSERT_EQ(as(Third,
                                  [&] {
                                      return ::rename(encoded(copy).constData(),
                                                      encoded(planted).constData()) == 0 &&
                                                     givenMarkOf(file, other)
                                                 ? 0
                                                 : 1;
                                  }),
                               0);
                     ASSERT_TRUE(namesACopy(file));
                     for (const User user : {Coworker, Owner})
                         EXPECT_EQ(offeredTo(user, file), lostOf(Coworker))
                             << OfficeUsers::name(user).toStdString();
                     EXPECT_EQ(cutOffSave(Coworker, file, later, 8000, false), Unchanged);
                     EXPECT_EQ(readAll(file), theirs);
                     EXPECT_EQ(readAll(planted), old);
                     EXPECT_EQ(cutOffSave(Coworker, file, later, RLIM_INFINITY, false), 0);
                     EXPECT_EQ(readAll(file), later);
                     EXPECT_EQ(offeredTo(Coworker, file), QByteArray("(none)"));
                     EXPECT_EQ(readAll(planted), old);
                 }
             });
         }},
        {"a save cut off once all its bytes were written, before it ended, then a failing save: the case "
         "keeps the finished bytes and the save says it has not been changed; the same over a case a save "
         "cut off before its first byte left untouched",
         [&] {
             // Only the superuser adds files here: the saver's copy stands in his configuration folder, and
             // his first write into the folder is the case's first byte.
             folder("finished", 0755, 0);
             const QString file = path(QStringLiteral("finished/written.vdl")),
                           untouched = path(QStringLiteral("finished/untouched.vdl"));
             for (const QString& f : {file, untouched})
                 ownersCase(f, old, OfficeUsers::ownGroup(Coworker), 0664);
             killedAfterWriting(Coworker, file, newer);
             cutOff(Coworker, untouched, newer, 0);
             const struct {
                 const QString& file;
                 const QByteArray& holds;
             } cases[] = {{file, newer}, {untouched, old}};
             for (const auto& c : cases) {
                 SCOPED_TRACE(c.file.toStdString());
                 ASSERT_EQ(readAll(c.file), c.holds);
                 EXPECT_EQ(namesACopy(c.file), marksKept());
                 for (const User user : {Owner, Coworker})
                     EXPECT_EQ(offeredTo(user, c.file), QByteArray("(none)"))
                         << OfficeUsers::name(user).toStdString();
                 EXPECT_EQ(cutOffSave(Coworker, c.file, later, 8000, false), Unchanged);
                 EXPECT_EQ(readAll(c.file), c.holds);
                 EXPECT_EQ(offeredTo(Coworker, c.file), QByteArray("(none)"));
                 EXPECT_EQ(cutOffSave(Coworker, c.file, later, RLIM_INFINITY, false), 0);
                 EXPECT_EQ(readAll(c.file), later);
             }
         }},
        {"the saver's configuration folder unusable (a folder he may not write, a file, a link to nothing, a "
         "full disk) where his save must keep the case's earlier version there: the save stops before the "
         "case changes and names the folder and its fault",
         [&] {
             folder("shut out", 0755, 0);
             const QString file = path(QStringLiteral("shut out/case.vdl"));
             const QString configuration = home(Coworker) + QStringLiteral("/2016VDLConfig");
             const QString named = QStringLiteral("Your configuration folder ") + configuration + u'/';
             const QString where =
                 QStringLiteral(", where a save in place keeps the file's earlier version until it is done.");
             auto systemSays = [](int code) { return QString::fromLocal8Bit(std::strerror(code)); };
             // What the co-worker's save tells, as a message gives it.
             auto told = [&] {
                 return outputAs(Coworker,
                                 [&] {
                                     try {
                                         textfile::writeBytes(file, later);
                                     } catch (const textfile::FileError& e) {
                                         return textfile::failureWords(e, QStringLiteral("advice")).toUtf8();
                                     }
                                     return QByteArray("saved");
                                 })
                     .bytes;
             };
             const struct {
                 const char* what;
                 std::function<bool()> make; // as the co-worker
                 QString words;
             } faults[] = {
                 {"a folder he may not write",
                  [&] {
                      return QDir().mkdir(configuration) &&
                             ::chmod(encoded(configuration).constData(), 0500) == 0;
                  },
                  named + QStringLiteral(" cannot be written (") + systemSays(EACCES) + u')' + where},
                 {"a file", [&] { return written(configuration, theirs); },
                  named + QStringLiteral(" is not a folder") + where},
                 {"a link to nothing",
                  [&] {
                      return ::symlink(encoded(home(Coworker) + QStringLiteral("/gone")).constData(),
                                       encoded(configuration).constData()) == 0;
                  },
                  named + QStringLiteral(" is a link to a folder that does not exist") + where},
             };
             for (const auto& fault : faults) {
                 SCOPED_TRACE(fault.what);
                 ownersCase(file, old, OfficeUsers::ownGroup(Coworker), 0664);
                 QDir(configuration).removeRecursively();
                 ASSERT_EQ(as(Coworker, [&] { return fault.make() ? 0 : 1; }), 0);
                 EXPECT_EQ(QString::fromUtf8(told()), fault.words);
                 EXPECT_EQ(readAll(file), old);
                 ::chmod(encoded(configuration).constData(), 0700);
                 QFile::remove(configuration);
                 QDir(configuration).removeRecursively();
             }
             // A disk too small for the copy of the old bytes.
             ownersCase(file, caseBytes('o', 600), OfficeUsers::ownGroup(Coworker), 0664);
             ASSERT_EQ(as(Coworker, [&] { return QDir().mkpath(configuration) ? 0 : 1; }), 0);
             const int status = inOwnMountNamespace([&] {
                 if (::mount(
                         "vendrel-full", encoded(configuration).constData(), "tmpfs", 0,
                         QByteArray("size=8k,mode=0700,uid=" + QByteArray::number(OfficeUsers::uid(Coworker)))
                             .constData()) != 0)
                     return 77;
                 EXPECT_EQ(QString::fromUtf8(told()), named + QStringLiteral(" cannot be written (") +
                                                          systemSays(ENOSPC) + u')' + where);
                 return 0;
             });
             EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
             EXPECT_EQ(readAll(file), caseBytes('o', 600));
         }},
        {"a third user puts a thousand files at seal names beside the case: an open reads no name of the "
         "folder, whoever opens",
         [&] {
             const QString file = path(QStringLiteral("office/crowded.vdl"));
             ownersCase(file, old, OfficeUsers::officeGroup(), 0664);
             cutOff(Coworker, file, newer, 6000);
             ASSERT_EQ(
                 as(Third,
                    [&] {
                        for (int i = 0; i < 1000; ++i)
                            if (!written(file + QStringLiteral(".vdlseal-%1").arg(i, 12, 16, QChar(u'0')),
                                         theirs))
                                return 1;
                        return 0;
                    }),
                 0);
             for (const User user : {Owner, Coworker, Third}) {
                 SCOPED_TRACE(OfficeUsers::name(user).toStdString());
                 // The open is followed call by call; a folder listed ends it with 1.
                 const int status = statusOfFollowed(as(user, [&] {
                     return followedInChild(
                         [&] {
                             const textfile::ReadHandle handle(file, 0, textfile::Lock::Shared);
                             return textfile::keptVersionOf(handle, file, 0) ? 2 : 0;
                         },
                         [&](pid_t opener) {
                             // The case's folder; the opener's own configuration folder is his alone.
                             const QString caseFolder = QFileInfo(file).path();
                             bool listed = false;
                             const int opened = followCalls(opener, [&](const SystemCall& call) {
                                 listed = listed || (call.lists() && call.file() == caseFolder);
                                 return AtCall::GoOn;
                             });
                             return listed ? 1 << 8 : opened;
                         });
                 }));
                 EXPECT_TRUE(WIFEXITED(status)) << status;
                 EXPECT_NE(WEXITSTATUS(status), 1) << "the open listed the folder";
                 EXPECT_EQ(WEXITSTATUS(status), user == Coworker || marksKept() ? 2 : 0);
             }
         }},
    };
    onEveryFileSystem([&] {
        for (const auto& scene : scenes) {
            SCOPED_TRACE(scene.what);
            scene.play();
        }
    });
}

TEST_F(Office, ACopyAThirdUserPlantsIsNeverPutBackNorOffered) {
    const QByteArray old = caseBytes('o', 150), newer = caseBytes('n', 400), planted = caseBytes('p', 150);
    const QString cut = privateCase(QStringLiteral("office/cut.vdl"), old);
    if (cut.isEmpty()) GTEST_SKIP() << "setfacl is missing or the file system has no ACLs";
    const QString killed = privateCase(QStringLiteral("office/killed.vdl"), old);
    const QString full = privateCase(QStringLiteral("office/full.vdl"), old);
    // The third user puts cases of their own, and a folder, a link and a pipe, at names a kept version could
    // have, including those of the file's name alone.
    ASSERT_EQ(
        as(Third,
           [&] {
               for (const QString& file : {cut, killed, full}) {
                   if (!written(file + QStringLiteral(".vdlkept-000000000000"), planted) ||
                       !written(file + QStringLiteral(".vdlkept-ffffffffffff"), planted) ||
                       ::mkdir(encoded(file + QStringLiteral(".vdlkept-0123456789ab")).constData(), 0777) !=
                           0 ||
                       ::symlink(encoded(file + QStringLiteral(".vdlkept-000000000000")).constData(),
                                 encoded(file + QStringLiteral(".vdlkept-abcdefabcdef")).constData()) != 0 ||
                       ::mkfifo(encoded(file + QStringLiteral(".vdlkept-111111111111")).constData(), 0666) !=
                           0)
                       return 1;
               }
               return 0;
           }),
        0);

    // A disk full for the co-worker's save: the save fails and the file is the owner's case again.
    EXPECT_EQ(cutOffSave(Coworker, full, newer, 6000, false), 3 << 8);
    EXPECT_EQ(readAll(full), old);
    EXPECT_EQ(offeredTo(Owner, full), QByteArray("(none)"));

    // The system ends the co-worker's save in the middle of a write: the owner's case is on offer, as the
    // co-worker kept it.
    const int status = cutOffSave(Coworker, cut, newer, 6000, true);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_NE(readAll(cut), old);
    EXPECT_EQ(offeredTo(Owner, cut), madeBy(Coworker, old));
    EXPECT_EQ(offeredTo(Coworker, cut), madeBy(Coworker, old));

    // Killed after its new bytes were on the disk: the file is the new case, whole, and no save of it is
    // unfinished, though its mark stayed.
    killedAfterWriting(Coworker, killed, newer);
    EXPECT_EQ(readAll(killed), newer);
    EXPECT_TRUE(namesACopy(killed));
    EXPECT_EQ(offeredTo(Owner, killed), QByteArray("(none)"));
    EXPECT_EQ(offeredTo(Coworker, killed), QByteArray("(none)"));

    // The third user, who may remove names in the folder, puts their own case in place of the co-worker's
    // copy of the cut save, under its very name: it is not offered; the open tells that the earlier version
    // is lost.
    const QByteArray mix = readAll(cut);
    QString keptName;
    for (const QString& e : copiesOf("office", QStringLiteral("cut.vdl")))
        if (ownerOf(path(QStringLiteral("office/") + e)) == OfficeUsers::uid(Coworker)) keptName = e;
    ASSERT_FALSE(keptName.isEmpty());
    const QString kept = path(QStringLiteral("office/") + keptName);
    ASSERT_EQ(
        as(Third, [&] { return ::unlink(encoded(kept).constData()) == 0 && written(kept, planted) ? 0 : 1; }),
        0);
    EXPECT_EQ(offeredTo(Owner, cut), lostOf(Coworker));
    EXPECT_EQ(offeredTo(Coworker, cut), lostOf(Coworker));
    EXPECT_EQ(readAll(cut), mix);

    // Whatever was planted, no file of the case holds the planted bytes.
    for (const QString& file : {cut, killed, full})
        EXPECT_FALSE(readAll(file).contains(planted.left(40))) << file.toStdString();

    // The owner narrows the ACL's mask: the co-worker, whom it names with rw, may write the case no more, and
    // the earlier version the co-worker kept is offered to no one.
    ASSERT_TRUE(run(QStringLiteral("setfacl"), {QStringLiteral("-m"), QStringLiteral("m::r"), cut}));
    EXPECT_EQ(offeredTo(Owner, cut), QByteArray("(none)"));
    EXPECT_EQ(offeredTo(Coworker, cut), QByteArray("(none)"));
}

TEST_F(Office, ACopyOfAPrivateCaseIsReadableOnlyByThoseWhoMayReadTheCase) {
    const QByteArray old = caseBytes('o', 150);
    const QString file = privateCase(QStringLiteral("office/private.vdl"), old);
    if (file.isEmpty()) GTEST_SKIP() << "setfacl is missing or the file system has no ACLs";
    // The co-worker may not give the copy the owner's group: the folder gives it the office's.
    const int status = cutOffSave(Coworker, file, caseBytes('n', 400), 6000, true);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    QStringList copies = copiesOf("office", QStringLiteral("private.vdl"));
    ASSERT_EQ(copies.size(), 1) << copies.join(u' ').toStdString();
    const QString kept = path(QStringLiteral("office/") + copies[0]);
    struct stat st {};
    ASSERT_EQ(::stat(encoded(kept).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, OfficeUsers::uid(Coworker));
    EXPECT_EQ(st.st_gid, OfficeUsers::officeGroup());

    auto reads = [&](User user) {
        return as(user, [&] {
                   QFile f(kept);
                   return f.open(QIODevice::ReadOnly) && f.readAll() == old ? 0 : 1;
               }) == 0;
    };
    // Those the case's ACL names, its owner and its group by name may read it; the copy's own group nothing.
    const std::optional<QString> acl = run(QStringLiteral("getfacl"), {QStringLiteral("-p"), kept});
    ASSERT_TRUE(acl.has_value());
    for (const QString& entry :
         {QStringLiteral("user::rw-"),
          QStringLiteral("user:") + OfficeUsers::name(Owner) + QStringLiteral(":r--"),
          QStringLiteral("user:") + OfficeUsers::name(Coworker) + QStringLiteral(":r--"),
          QStringLiteral("group::---"),
          QStringLiteral("group:") + OfficeUsers::name(Owner) + QStringLiteral(":r--"),
          QStringLiteral("other::---")})
        EXPECT_TRUE(acl->split(u'\n').contains(entry)) << entry.toStdString() << "\n" << acl->toStdString();
    EXPECT_FALSE(reads(Third)) << "a member of the office who may not read the case";
    EXPECT_TRUE(reads(Owner));
    EXPECT_TRUE(reads(Coworker));
    EXPECT_EQ(offeredTo(Owner, file), madeBy(Coworker, old));
    EXPECT_EQ(offeredTo(Third, file), QByteArray("(unreadable)"));
}

TEST_F(Office, AfterAWholeSaveNoEarlierVersionIsOfferedEvenWhereAnotherUsersCopyCannotGo) {
    // A shared temporary folder: no one removes another user's files there.
    folder("sticky", 01777, 0);
    const QByteArray old = caseBytes('o', 150), newer = caseBytes('n', 400), last = caseBytes('l', 90);
    const struct {
        const char* what;
        const char* name;
        bool secondName; // saved in place by its owner too
    } cases[] = {
        {"replaced by its owner's save", "sticky/replaced.vdl", false},
        {"written in place by its owner's save", "sticky/linked.vdl", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QString::fromLatin1(c.name));
        ASSERT_TRUE(written(file, old));
        ASSERT_EQ(::chown(encoded(file).constData(), OfficeUsers::uid(Owner), OfficeUsers::officeGroup()), 0);
        ASSERT_EQ(::chmod(encoded(file).constData(), 0664), 0);
        if (c.secondName) {
            ASSERT_EQ(as(Owner,
                         [&] {
                             return ::link(encoded(file).constData(),
                                           encoded(file + QStringLiteral(".other")).constData());
                         }),
                      0);
        }
        const int status = cutOffSave(Coworker, file, newer, 6000, true);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
        // Where no marks are kept, only the saver is told, and nothing of it stands beside the file.
        ASSERT_EQ(offeredTo(marksKept() ? Owner : Coworker, file), madeBy(Coworker, old));

        EXPECT_EQ(cutOffSave(Owner, file, last, RLIM_INFINITY, false), 0);
        EXPECT_EQ(readAll(file), last);
        const QString fileName = QFileInfo(file).fileName();
        // The co-worker's copy has the file's new time, as if the two had been written in one tick of the
        // clock.
        const QStringList kept = keptCopies(QStringLiteral("sticky"), fileName);
        ASSERT_EQ(kept.size(), marksKept() ? 1 : 0);
        if (!kept.isEmpty()) sameTimeAs(path(QStringLiteral("sticky/") + kept[0]), file);
        EXPECT_EQ(offeredTo(Owner, file), QByteArray("(none)"));
        // The co-worker's copy stands where the owner could not remove it; the co-worker's next save of the
        // file removes it where the file is the one it was made for (an open reads no name of the folder).
        // A file that replaced it is another: for all the co-worker can tell, the case went elsewhere and
        // needs its copy still, and it stays.
        EXPECT_EQ(copiesOf("sticky", fileName).filter(QStringLiteral(".vdlkept-")).size(), kept.size());
        EXPECT_EQ(offeredTo(Coworker, file), QByteArray("(none)"));
        EXPECT_EQ(cutOffSave(Coworker, file, last, RLIM_INFINITY, false), 0);
        const QStringList left = c.secondName ? QStringList{fileName + QStringLiteral(".other")} : kept;
        EXPECT_EQ(copiesOf("sticky", fileName), left);
    }
}

TEST_F(Office, CopiesAKilledSaveLeftGoAtTheSameUsersNextSaveAndNeverAnotherUsers) {
    const QByteArray old = caseBytes('o', 150), newer = caseBytes('n', 400);
    const QString file = privateCase(QStringLiteral("office/case.vdl"), old);
    if (file.isEmpty()) GTEST_SKIP() << "setfacl is missing or the file system has no ACLs";
    // Copies of new bytes that killed saves left a moment ago, the co-worker's and the third user's.
    ASSERT_EQ(as(Coworker, [&] { return written(file + QStringLiteral(".vdlsave-Ab12Cd"), newer) ? 0 : 1; }),
              0);
    ASSERT_EQ(as(Third, [&] { return written(file + QStringLiteral(".vdlsave-Zz9yWw"), newer) ? 0 : 1; }), 0);
    // An open reads no name of the folder: they stay.
    EXPECT_EQ(offeredTo(Coworker, file), QByteArray("(none)"));
    EXPECT_EQ(
        copiesOf("office", QStringLiteral("case.vdl")),
        (QStringList{QStringLiteral("case.vdl.vdlsave-Ab12Cd"), QStringLiteral("case.vdl.vdlsave-Zz9yWw")}));

    // A save killed after its new bytes were written (the co-worker's own copy of new bytes went as it
    // began), then the same user's whole save: nothing of the first stays.
    killedAfterWriting(Coworker, file, newer);
    ASSERT_EQ(copiesOf("office", QStringLiteral("case.vdl")).size(), 2);
    EXPECT_EQ(cutOffSave(Coworker, file, old, RLIM_INFINITY, false), 0);
    EXPECT_EQ(readAll(file), old);
    EXPECT_EQ(copiesOf("office", QStringLiteral("case.vdl")),
              QStringList{QStringLiteral("case.vdl.vdlsave-Zz9yWw")});
    EXPECT_EQ(offeredTo(Owner, file), QByteArray("(none)"));

    // The owner's save, which replaces the file, ends by the system while it writes its copy: the file is
    // untouched, the copy stays until the owner's next save, and no other user's open or save takes it away.
    const int status = cutOffSave(Owner, file, newer, 6000, true);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_EQ(readAll(file), old);
    ASSERT_EQ(copiesOf("office", QStringLiteral("case.vdl")).size(), 2);
    EXPECT_EQ(offeredTo(Coworker, file), QByteArray("(none)"));
    EXPECT_EQ(cutOffSave(Coworker, file, old, RLIM_INFINITY, false), 0);
    EXPECT_EQ(copiesOf("office", QStringLiteral("case.vdl")).size(), 2);
    EXPECT_EQ(offeredTo(Owner, file), QByteArray("(none)"));
    EXPECT_EQ(copiesOf("office", QStringLiteral("case.vdl")).size(), 2);
    EXPECT_EQ(cutOffSave(Owner, file, old, RLIM_INFINITY, false), 0);
    EXPECT_EQ(copiesOf("office", QStringLiteral("case.vdl")),
              QStringList{QStringLiteral("case.vdl.vdlsave-Zz9yWw")});
}

// ---- Readers that hold the file
// ---------------------------------------------------------------------------------------------------------------

TEST_F(Office, AReaderHoldingTheFileNeverPassesForASaveAndOnlyALockForReadingHoldsASaveUp) {
    const QString file = path(QStringLiteral("office/read.vdl"));
    ASSERT_TRUE(written(file, "the owner's case"));
    ASSERT_EQ(::chown(encoded(file).constData(), OfficeUsers::uid(Owner), OfficeUsers::ownGroup(Owner)), 0);
    ASSERT_EQ(::chmod(encoded(file).constData(), 0644), 0);
    enum Hold { Exclusive, WriteLockOnARead, ReadLock, PosixReadLock };
    const struct {
        const char* what;
        Hold hold;
        QString saveRefused; // empty: the save goes through
    } cases[] = {
        {"flock() for a save on a handle open for reading", Exclusive, QString()},
        {"a write lock on a handle open for reading", WriteLockOnARead, QString()},
        {"a lock for reading", ReadLock, QStringLiteral("It is in use by another program")},
        {"a process's lock for reading", PosixReadLock, QStringLiteral("It is in use by another program")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int ready[2], go[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(go), 0);
        const pid_t holder = startChildAs(Third, [&] {
            const int handle = ::open(encoded(file).constData(), O_RDONLY);
            if (handle < 0) return 1;
            struct flock lock {};
            lock.l_whence = SEEK_SET;
            lock.l_type = c.hold == WriteLockOnARead ? F_WRLCK : F_RDLCK;
            int held = 0;
            switch (c.hold) {
            case Exclusive:
                held = ::flock(handle, LOCK_EX | LOCK_NB);
                break;
            // Refused by the system: only a handle open for writing can hold a write lock.
            case WriteLockOnARead:
                held = ::fcntl(handle, F_OFD_SETLK, &lock) == 0 ? -1 : 0;
                break;
            case ReadLock:
                held = ::fcntl(handle, F_OFD_SETLK, &lock);
                break;
            case PosixReadLock:
                held = ::fcntl(handle, F_SETLK, &lock);
                break;
            }
            if (held != 0) return 2;
            char b = 1;
            if (::write(ready[1], &b, 1) != 1 || ::read(go[0], &b, 1) != 1) return 3;
            return 0;
        });
        ::close(ready[1]);
        ::close(go[0]);
        char b = 0;
        ASSERT_EQ(::read(ready[0], &b, 1), 1);
        ::close(ready[0]);

        // An open reads the case at once: it asks for its lock once and never waits for it (one held up asks
        // again and again until kSaveWaitMs, and is then refused).
        const int opened = statusOfFollowed(as(Coworker, [&] {
            return followedInChild(
                [&] {
                    return textfile::readBytes(file, 0, textfile::Lock::Shared) == "the owner's case" ? 0 : 1;
                },
                [&](pid_t reader) {
                    int asked = 0;
                    bool waited = false;
                    const int read = followCalls(reader, [&](const SystemCall& call) {
                        asked += call.locks() ? 1 : 0;
                        waited = waited || call.sleeps();
                        return AtCall::GoOn;
                    });
                    return waited || asked != 1 ? 2 << 8 : read;
                });
        }));
        EXPECT_TRUE(WIFEXITED(opened)) << opened;
        EXPECT_NE(WEXITSTATUS(opened), 1) << "the open did not read the case";
        EXPECT_NE(WEXITSTATUS(opened), 2) << "the open waited for its lock";
        const ChildOutput save = outputAs(Owner, [&] {
            textfile::WholeFile out(file);
            if (out.open() && out.write("saved") && out.commit()) return QByteArray("saved");
            return QByteArray::number(out.errorNumber()) + ' ' + out.errorString().toUtf8();
        });
        if (c.saveRefused.isEmpty()) {
            EXPECT_EQ(save.bytes, QByteArray("saved"));
            ASSERT_TRUE(written(file, "the owner's case"));
        } else {
            EXPECT_EQ(save.bytes, "70 " + c.saveRefused.toUtf8());
            EXPECT_EQ(readAll(file), QByteArray("the owner's case"));
        }
        [[maybe_unused]] const ssize_t told = ::write(go[1], &b, 1);
        ::close(go[1]);
        const int status = waitChild(holder);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}

} // namespace
