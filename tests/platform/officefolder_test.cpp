// A case folder an office shares, with the office's own users: the owner of a case, a co-worker the owner
// shares it with by an ACL, and a third member of the office who may add files to the folder but may not read
// or write the case. Saves cut off by the system or killed at a moment the test chooses, copies planted where
// a save keeps its way back, a sticky folder, and readers that hold the file.

#include "platform/textfile.h"
#include "tests/support/officeusers.h"
#include "tests/support/unprivileged.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using OfficeUsers::Coworker;
using OfficeUsers::Owner;
using OfficeUsers::Third;
using OfficeUsers::User;

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A case's bytes: many lines, so that a file made of two of them shows.
QByteArray caseBytes(char mark, int lines) {
    QByteArray bytes;
    for (int i = 0; i < lines; ++i)
        bytes += QByteArray(20, mark) + QByteArray::number(i) + "\r\n";
    return bytes;
}

bool run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Bytes written to a pipe by a child, and the child's status.
struct ChildOutput {
    QByteArray bytes;
    int status = -1;
};

class Office : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!OfficeUsers::ready()) GTEST_SKIP() << "only the superuser can make the office's users";
        ASSERT_EQ(::chmod(encoded(dir_.path()).constData(), 0755), 0);
        // The office's case folder: its members add files, new files get the office's group.
        folder("office", 02775, OfficeUsers::officeGroup());
        for (const User user : {Owner, Coworker, Third}) {
            const QString home = QStringLiteral("home-") + OfficeUsers::name(user);
            ASSERT_TRUE(QDir(dir_.path()).mkdir(home));
            ASSERT_EQ(::chown(encoded(dir_.filePath(home)).constData(), OfficeUsers::uid(user),
                              OfficeUsers::ownGroup(user)),
                      0);
            ASSERT_EQ(::chmod(encoded(dir_.filePath(home)).constData(), 0700), 0);
        }
    }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString home(User user) const { return path(QStringLiteral("home-") + OfficeUsers::name(user)); }
    void folder(const char* name, mode_t mode, gid_t group) {
        ASSERT_TRUE(QDir(dir_.path()).mkdir(QString::fromLatin1(name)));
        ASSERT_EQ(::chown(encoded(path(QString::fromLatin1(name))).constData(), 0, group), 0);
        ASSERT_EQ(::chmod(encoded(path(QString::fromLatin1(name))).constData(), mode), 0);
    }
    // The owner's private case, in the owner's own group, shared with the co-worker alone by an ACL.
    QString privateCase(const QString& name, const QByteArray& bytes) {
        const QString file = path(name);
        EXPECT_TRUE(writeAll(file, bytes));
        EXPECT_EQ(::chown(encoded(file).constData(), OfficeUsers::uid(Owner), OfficeUsers::ownGroup(Owner)), 0);
        EXPECT_EQ(::chmod(encoded(file).constData(), 0660), 0);
        if (!run(QStringLiteral("setfacl"),
                 {QStringLiteral("-m"), QStringLiteral("u:") + OfficeUsers::name(Coworker) + QStringLiteral(":rw"),
                  file}))
            return {};
        return file;
    }
    int as(User user, const std::function<int()>& body) { return waitChild(startChildAs(user, body, home(user))); }
    // What `body`, run as `user`, gives.
    ChildOutput outputAs(User user, const std::function<QByteArray()>& body) {
        ChildOutput out;
        int pipe[2];
        if (::pipe(pipe) != 0) return out;
        const pid_t child = startChildAs(
            user,
            [&] {
                ::close(pipe[0]);
                const QByteArray bytes = body();
                for (qsizetype done = 0; done < bytes.size();) {
                    const ssize_t n = ::write(pipe[1], bytes.constData() + done, size_t(bytes.size() - done));
                    if (n <= 0) return 1;
                    done += n;
                }
                return 0;
            },
            home(user));
        ::close(pipe[1]);
        char piece[4096];
        for (ssize_t n; (n = ::read(pipe[0], piece, sizeof piece)) > 0;)
            out.bytes.append(piece, n);
        ::close(pipe[0]);
        out.status = waitChild(child);
        return out;
    }
    // The earlier version an open by `user` is offered: who made it, then its bytes; "(none)" when none.
    QByteArray offeredTo(User user, const QString& file) {
        return outputAs(user, [&] {
                   try {
                       const textfile::ReadHandle handle(file, 0, textfile::Lock::Shared);
                       const auto kept = textfile::keptVersionOf(handle, file, 0);
                       return kept ? kept->maker.toUtf8() + ": " + kept->bytes : QByteArray("(none)");
                   } catch (const vb::Error&) {
                       return QByteArray("(unreadable)");
                   }
               })
            .bytes;
    }
    QByteArray madeBy(User user, const QByteArray& bytes) const { return OfficeUsers::name(user).toUtf8() + ": " + bytes; }
    // A save by `user` cut off by a file-size limit: with SIGXFSZ at its default the system ends it in the
    // middle of a write, as a kill would; ignored, the write fails as on a full disk.
    int cutOffSave(User user, const QString& file, const QByteArray& bytes, rlim_t limit, bool killed) {
        return as(user, [&] {
            ::signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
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
        });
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
    QTemporaryDir dir_;
};

TEST_F(Office, ACopyAThirdUserPlantsIsNeverPutBackNorOffered) {
    const QByteArray old = caseBytes('o', 150), newer = caseBytes('n', 400), planted = caseBytes('p', 150);
    const QString cut = privateCase(QStringLiteral("office/cut.vdl"), old);
    if (cut.isEmpty()) GTEST_SKIP() << "setfacl is missing or the file system has no ACLs";
    const QString killed = privateCase(QStringLiteral("office/killed.vdl"), old);
    const QString full = privateCase(QStringLiteral("office/full.vdl"), old);
    // The third user puts cases of their own, and a folder, a link and a pipe, at names a kept version could
    // have, including those of the file's name alone.
    ASSERT_EQ(as(Third,
                 [&] {
                     for (const QString& file : {cut, killed, full}) {
                         if (!writeAll(file + QStringLiteral(".vdlkept-000000000000"), planted) ||
                             !writeAll(file + QStringLiteral(".vdlkept-ffffffffffff"), planted) ||
                             ::mkdir(encoded(file + QStringLiteral(".vdlkept-0123456789ab")).constData(), 0777) != 0 ||
                             ::symlink(encoded(file + QStringLiteral(".vdlkept-000000000000")).constData(),
                                       encoded(file + QStringLiteral(".vdlkept-abcdefabcdef")).constData()) != 0 ||
                             ::mkfifo(encoded(file + QStringLiteral(".vdlkept-111111111111")).constData(), 0666) != 0)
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

    // Killed after its new bytes were on the disk: the file is the new case; the way back is the old one.
    killedAfterWriting(Coworker, killed, newer);
    EXPECT_EQ(readAll(killed), newer);
    EXPECT_EQ(offeredTo(Owner, killed), madeBy(Coworker, old));

    // The third user, who may remove names in the folder, puts their own case in place of the co-worker's
    // copy, under its very name: it is not offered.
    QString keptName;
    for (const QString& e : copiesOf("office", QStringLiteral("killed.vdl")))
        if (ownerOf(path(QStringLiteral("office/") + e)) == OfficeUsers::uid(Coworker)) keptName = e;
    ASSERT_FALSE(keptName.isEmpty());
    const QString kept = path(QStringLiteral("office/") + keptName);
    ASSERT_EQ(as(Third, [&] { return ::unlink(encoded(kept).constData()) == 0 && writeAll(kept, planted) ? 0 : 1; }),
              0);
    EXPECT_EQ(offeredTo(Owner, killed), QByteArray("(none)"));
    EXPECT_EQ(offeredTo(Coworker, killed), QByteArray("(none)"));
    EXPECT_EQ(readAll(killed), newer);

    // Whatever was planted, no file of the case holds the planted bytes.
    for (const QString& file : {cut, killed, full})
        EXPECT_FALSE(readAll(file).contains(planted.left(40))) << file.toStdString();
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
        ASSERT_TRUE(writeAll(file, old));
        ASSERT_EQ(::chown(encoded(file).constData(), OfficeUsers::uid(Owner), OfficeUsers::officeGroup()), 0);
        ASSERT_EQ(::chmod(encoded(file).constData(), 0664), 0);
        if (c.secondName)
            ASSERT_EQ(as(Owner, [&] { return ::link(encoded(file).constData(), encoded(file + QStringLiteral(".other")).constData()); }),
                      0);
        const int status = cutOffSave(Coworker, file, newer, 6000, true);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
        ASSERT_EQ(offeredTo(Owner, file), madeBy(Coworker, old));

        EXPECT_EQ(cutOffSave(Owner, file, last, RLIM_INFINITY, false), 0);
        EXPECT_EQ(readAll(file), last);
        EXPECT_EQ(offeredTo(Owner, file), QByteArray("(none)"));
        // The co-worker's copy stands where the owner could not remove it; the co-worker's next open of the
        // file removes it.
        const QString fileName = QFileInfo(file).fileName();
        EXPECT_EQ(copiesOf("sticky", fileName).filter(QStringLiteral(".vdlkept-")).size(), 1);
        EXPECT_EQ(offeredTo(Coworker, file), QByteArray("(none)"));
        EXPECT_EQ(copiesOf("sticky", fileName),
                  c.secondName ? QStringList{fileName + QStringLiteral(".other")} : QStringList());
    }
}

TEST_F(Office, CopiesAKilledSaveLeftGoAtTheSameUsersNextOpenOrSaveAndNeverAnotherUsers) {
    const QByteArray old = caseBytes('o', 150), newer = caseBytes('n', 400);
    const QString file = privateCase(QStringLiteral("office/case.vdl"), old);
    if (file.isEmpty()) GTEST_SKIP() << "setfacl is missing or the file system has no ACLs";
    // Copies of new bytes that killed saves left a moment ago, the co-worker's and the third user's.
    ASSERT_EQ(as(Coworker, [&] { return writeAll(file + QStringLiteral(".vdlsave-Ab12Cd"), newer) ? 0 : 1; }), 0);
    ASSERT_EQ(as(Third, [&] { return writeAll(file + QStringLiteral(".vdlsave-Zz9yWw"), newer) ? 0 : 1; }), 0);
    EXPECT_EQ(offeredTo(Coworker, file), QByteArray("(none)"));
    EXPECT_EQ(copiesOf("office", QStringLiteral("case.vdl")), QStringList{QStringLiteral("case.vdl.vdlsave-Zz9yWw")});

    // A save killed after its new bytes were written, then the same user's whole save: nothing of the first
    // stays.
    killedAfterWriting(Coworker, file, newer);
    ASSERT_EQ(copiesOf("office", QStringLiteral("case.vdl")).size(), 2);
    EXPECT_EQ(cutOffSave(Coworker, file, old, RLIM_INFINITY, false), 0);
    EXPECT_EQ(readAll(file), old);
    EXPECT_EQ(copiesOf("office", QStringLiteral("case.vdl")), QStringList{QStringLiteral("case.vdl.vdlsave-Zz9yWw")});
    EXPECT_EQ(offeredTo(Owner, file), QByteArray("(none)"));
}

// ---- Readers that hold the file
// ---------------------------------------------------------------------------------------------------------------

TEST_F(Office, AReaderHoldingTheFileNeverPassesForASaveAndOnlyALockForReadingHoldsASaveUp) {
    const QString file = path(QStringLiteral("office/read.vdl"));
    ASSERT_TRUE(writeAll(file, "the owner's case"));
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
            case Exclusive: held = ::flock(handle, LOCK_EX | LOCK_NB); break;
            // Refused by the system: only a handle open for writing can hold a write lock.
            case WriteLockOnARead: held = ::fcntl(handle, F_OFD_SETLK, &lock) == 0 ? -1 : 0; break;
            case ReadLock: held = ::fcntl(handle, F_OFD_SETLK, &lock); break;
            case PosixReadLock: held = ::fcntl(handle, F_SETLK, &lock); break;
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

        // An open reads the case at once.
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(outputAs(Coworker, [&] { return textfile::readBytes(file, 0, textfile::Lock::Shared); }).bytes,
                  QByteArray("the owner's case"));
        EXPECT_LT(clock.elapsed(), textfile::kSaveWaitMs / 2);
        const ChildOutput save = outputAs(Owner, [&] {
            textfile::WholeFile out(file);
            if (out.open() && out.write("saved") && out.commit()) return QByteArray("saved");
            return QByteArray::number(out.errorNumber()) + ' ' + out.errorString().toUtf8();
        });
        if (c.saveRefused.isEmpty()) {
            EXPECT_EQ(save.bytes, QByteArray("saved"));
            ASSERT_TRUE(writeAll(file, "the owner's case"));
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
