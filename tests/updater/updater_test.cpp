// The internet updater against a web server on 127.0.0.1: the list in its forms, downloads that fail or come
// short, names that would leave the program folder, the cache, the countdown and the running main program.

#include "companions/maintenance/folderupdate.h"
#include "companions/maintenance/updater.h"
#include "platform/webview.h"
#include "tests/support/bounds.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/hang.h"
#include "tests/support/harness.h"
#include "tests/support/httpserver.h"
#include "tests/support/immutablefile.h"
#include "tests/support/officeusers.h"
#include "tests/support/systemcalls.h"
#include "tests/support/unprivileged.h"

#include "platform/system.h"
#include "platform/textfile.h"
#include "platform/wholefile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <iostream>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/fs.h>
#include <linux/seccomp.h>
#include <optional>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr qint64 MiB = 1024 * 1024;

const QString ListPath = QStringLiteral("/2016autoupdate/filelist.htm");
const QString HalfUpdated = QStringLiteral(
    "The Vendrel's program files are half updated; ask your administrator to run the update again.");

// Every entry of a folder with its bytes; a folder is named with a trailing "/" and its files follow.
QMap<QString, QByteArray> contents(const QString& folder, const QString& prefix = {}) {
    QMap<QString, QByteArray> found;
    for (const QFileInfo& entry :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.isDir() && !entry.isSymLink()) {
            found.insert(prefix + entry.fileName() + u'/', {});
            found.insert(contents(entry.filePath(), prefix + entry.fileName() + u'/'));
            continue;
        }
        QFile file(entry.filePath());
        found.insert(prefix + entry.fileName(),
                     file.open(QIODevice::ReadOnly) ? file.readAll() : "(unreadable)");
    }
    return found;
}

// The entries of `after` that differ from `before`, for a readable failure.
QString differences(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after) {
    QStringList lines;
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!after.contains(it.key()))
            lines << "gone: " + it.key();
        else if (after[it.key()] != it.value())
            lines << "changed: " + it.key() + " holds " + QString::fromLatin1(after[it.key()].left(20));
    for (auto it = after.begin(); it != after.end(); ++it)
        if (!before.contains(it.key())) lines << "new: " + it.key();
    return lines.join(u'\n');
}

// What the update record writes to identify a file, as anyone reads it with stat(): inode, size, time of the
// last change in nanoseconds and number of names; nothing when there is no such file.
QByteArray identityOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return QByteArray::number(qint64(st.st_ino)) + ' ' + QByteArray::number(qint64(st.st_size)) + ' ' +
           QByteArray::number(qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec) + ' ' +
           QByteArray::number(qint64(st.st_nlink));
}

// The file's owner, group and mode, as ls shows them ("0:1001 750"); nothing when there is no such file.
QString ownershipOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return QStringLiteral("%1:%2 %3").arg(st.st_uid).arg(st.st_gid).arg(st.st_mode & 07777, 0, 8);
}

// From now on the kernel refuses this process, and every program it starts, to exchange two names in one step
// or to rename only where no name stands (renameat2 with any flag fails with EINVAL), as a network file
// system refuses them: a name is then given by a link and a removal.
bool refuseExchangingNames() {
#if defined(__x86_64__)
    constexpr quint32 Arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr quint32 Arch = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the flags are read as the low word of the argument");
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, Arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[4])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, RENAME_EXCHANGE | RENAME_NOREPLACE, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// A folder that its owner maintains with the members of the office's group, which may write it too.
bool officeFolder(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    return ::chown(path.constData(), uid_t(-1), OfficeUsers::officeGroup()) == 0 &&
           ::chmod(path.constData(), 0775) == 0;
}

// A file written as `user` writes it, in a child process acting as that user.
bool writeAs(OfficeUsers::User user, const QString& path, const QByteArray& bytes) {
    return waitChild(startChildAs(user, [&] {
               QFile file(path);
               return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? 0 : 1;
           })) == 0;
}

// While it lives, this process acts as `user` (its own group and the office's): every check of the system is
// made as for that user. The superuser's ids stay saved, and come back when it ends.
class ActingAs {
  public:
    explicit ActingAs(OfficeUsers::User user) {
        saved_.resize(::getgroups(0, nullptr));
        saved_.resize(::getgroups(int(saved_.size()), saved_.data()));
        const gid_t own = OfficeUsers::ownGroup(user);
        const gid_t groups[] = {own, OfficeUsers::officeGroup()};
        const uid_t id = OfficeUsers::uid(user);
        acting_ = ::setgroups(2, groups) == 0 && ::setresgid(own, own, 0) == 0 && ::setresuid(id, id, 0) == 0;
    }
    ~ActingAs() {
        [[maybe_unused]] const bool back = ::setresuid(0, 0, 0) == 0 && ::setresgid(0, 0, 0) == 0 &&
                                           ::setgroups(saved_.size(), saved_.data()) == 0;
    }
    ActingAs(const ActingAs&) = delete;
    ActingAs& operator=(const ActingAs&) = delete;
    bool acting() const { return acting_; }

  private:
    std::vector<gid_t> saved_;
    bool acting_ = false;
};

// A child process that takes hold of something and keeps it until the test lets go (release(), or its end).
// `take` runs in the child: what it holds, said in a line, or nothing where it could not take it; what it
// holds stays held for as long as the child lives.
class HoldingChild {
  public:
    HoldingChild(const std::function<std::optional<std::string>()>& take, bool asNobody) {
        int held[2], release[2];
        if (::pipe(held) != 0) return;
        if (::pipe(release) != 0) {
            ::close(held[0]);
            ::close(held[1]);
            return;
        }
        child_ = startChild(
            [&] {
                ::close(held[0]);
                ::close(release[1]);
                const std::optional<std::string> taken = take();
                if (!taken) return 1;
                const std::string line = *taken + '\n';
                if (::write(held[1], line.data(), line.size()) != ssize_t(line.size())) return 1;
                char byte = 0;
                [[maybe_unused]] const ssize_t n = ::read(release[0], &byte, 1);
                return 0;
            },
            asNobody);
        ::close(held[1]);
        ::close(release[0]);
        release_ = release[1];
        char byte = 0;
        while (::read(held[0], &byte, 1) == 1 && byte != '\n')
            said_ += byte;
        holding_ = byte == '\n';
        ::close(held[0]);
    }
    ~HoldingChild() { release(); }
    HoldingChild(const HoldingChild&) = delete;
    HoldingChild& operator=(const HoldingChild&) = delete;
    bool holding() const { return holding_; }
    const std::string& said() const { return said_; }
    // Lets go: the child's status (as waitChild() gives it).
    int release() {
        if (release_ >= 0) ::close(std::exchange(release_, -1));
        return child_ > 0 ? waitChild(std::exchange(child_, 0)) : -1;
    }

  private:
    pid_t child_ = 0;
    int release_ = -1;
    bool holding_ = false;
    std::string said_;
};

// Runs `program` in a child process traced by this test: each of its threads stops at every entry into and
// return from a system call, `moment` is asked there, and once it says so the child is killed with SIGKILL
// before it makes another call (at an entry, before that call runs). Runs on a thread of its own, which the
// tracing requires, so that this thread's event loop (the test's server) goes on.
// `exchangeRefused`: the kernel refuses the child to exchange two names (refuseExchangingNames()).
// `signal`: what the child is sent at the moment; for another signal than SIGKILL the child is then left to
// end by itself, and the moment counts only when it ends with status 0 (EndedBadly otherwise).
// `as`: the child acts as that user, with that user's home.
// `heldMs`: the signal (not SIGKILL) goes to the child's main thread, which runs its event loop and its work,
// and once its handler of the signal has run that thread is held stopped for so long before it goes on: a
// disk or a machine that keeps the program at the moment's work that long.
enum class Kill { AtMoment, MomentNeverCame, TracingRefused, EndedBadly };
constexpr int TracingRefusedStatus = 125;
struct AsUser {
    OfficeUsers::User user;
    QString home;
};
Kill killAtMoment(const QString& program, const std::function<bool(const SystemCall&)>& moment,
                  bool exchangeRefused = false, int signal = SIGKILL,
                  const std::optional<AsUser>& as = std::nullopt, int heldMs = 0) {
    const QByteArray path = QFile::encodeName(program);
    // Everything the child needs is made before it is forked: it only calls the system.
    std::vector<QByteArray> environment;
    for (char** entry = environ; *entry; ++entry)
        if (!as || std::strncmp(*entry, "HOME=", 5) != 0) environment.emplace_back(*entry);
    if (as) environment.push_back("HOME=" + QFile::encodeName(as->home));
    std::vector<char*> envp;
    for (QByteArray& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const uid_t uid = as ? OfficeUsers::uid(as->user) : ::getuid();
    const gid_t groups[] = {as ? OfficeUsers::ownGroup(as->user) : ::getgid(),
                            as ? OfficeUsers::officeGroup() : ::getgid()};
    std::atomic<int> outcome{-1};
    std::atomic<pid_t> traced{0};
    std::thread tracer([&] {
        const char* argv[] = {path.constData(), nullptr};
        const pid_t child = ::fork();
        traced = child;
        if (child == 0) {
            // A group of its own, which its threads share: the tracer waits for them and for no other child
            // of the test.
            if (::setpgid(0, 0) != 0 || ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
                ::_exit(TracingRefusedStatus);
            if (as && (::setgroups(2, groups) != 0 || ::setresgid(groups[0], groups[0], groups[0]) != 0 ||
                       ::setresuid(uid, uid, uid) != 0))
                ::_exit(124);
            if (exchangeRefused && !refuseExchangingNames()) ::_exit(127);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            ::execve(path.constData(), const_cast<char* const*>(argv), envp.data());
            ::_exit(126);
        }
        int status = 0;
        // Stopped at the start of the program, before anything of it ran.
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
            outcome =
                int(WIFEXITED(status) && WEXITSTATUS(status) == TracingRefusedStatus ? Kill::TracingRefused
                                                                                     : Kill::MomentNeverCame);
            return;
        }
        ::ptrace(PTRACE_SETOPTIONS, child, nullptr,
                 PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACECLONE);
        // The child's threads, each followed from its first stop on.
        QSet<pid_t> threads{child};
        auto ended = [&] {
            // Every thread of the child is waited for, or its end is never told.
            while (::waitpid(-child, &status, __WALL) > 0)
                ;
        };
        QElapsedTimer clock;
        clock.start();
        bool sent = false;
        pid_t stopped = child;
        int pass = 0;          // a signal for the thread goes on to it
        bool handling = false; // the main thread has the signal to be held after, and runs its handler
        bool held = false;
        for (;;) {
            if (stopped > 0) ::ptrace(PTRACE_SYSCALL, stopped, nullptr, pass);
            pass = 0;
            stopped = ::waitpid(-child, &status, __WALL);
            if (stopped < 0) break;
            if (WIFEXITED(status) || WIFSIGNALED(status)) {
                if (stopped != child) {
                    threads.remove(stopped);
                    stopped = 0;
                    continue;
                }
                outcome = int(!sent                                           ? Kill::MomentNeverCame
                              : WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Kill::AtMoment
                                                                              : Kill::EndedBadly);
                ended();
                return;
            }
            const int stop = WSTOPSIG(status);
            if (!threads.contains(stopped)) {
                // A new thread's first stop, before anything of it ran.
                threads.insert(stopped);
                if (stop == SIGSTOP) continue;
            }
            if (stop != (SIGTRAP | 0x80)) {
                // A thread made (the event), or a signal for the thread.
                if (stop != SIGTRAP && (status >> 16) == 0) pass = stop;
                if (sent && heldMs > 0 && stopped == child && stop == signal) handling = true;
                continue;
            }
            if (handling && !held && stopped == child) {
                const SystemCall call = systemCallOf(stopped);
                if (call.entering && call.number == SYS_rt_sigreturn) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(heldMs));
                    held = true;
                    clock.restart();
                }
            }
            if (!sent && moment(systemCallOf(stopped))) {
                if (heldMs > 0 && signal != SIGKILL)
                    ::syscall(SYS_tgkill, child, child, signal);
                else
                    ::kill(child, signal);
                if (signal != SIGKILL) {
                    sent = true;
                    clock.restart();
                    continue;
                }
                ended();
                outcome = int(Kill::AtMoment);
                return;
            }
            if (clock.elapsed() > HangMs) break; // the moment never came, or the end: only a hang misses it
        }
        ::kill(child, SIGKILL);
        ended();
        outcome = int(sent ? Kill::EndedBadly : Kill::MomentNeverCame);
    });
    // A child that waits for nothing the tracer sees (a box no one answers) is ended, so that the tracer is.
    if (!QTest::qWaitFor([&] { return outcome >= 0; }, 2 * HangMs) && traced > 0) ::kill(traced, SIGKILL);
    tracer.join();
    return Kill(outcome.load());
}

// A file system mounted over a folder for the test: by default one of a few pages; made() is false where this
// process may not mount one.
class SmallDisk {
  public:
    explicit SmallDisk(const QString& folder, const char* type = "tmpfs",
                       const char* options = "size=256k,mode=0755")
        : folder_(QFile::encodeName(folder)) {
        made_ = ::mount(type, folder_.constData(), type, MS_NOSUID | MS_NODEV, options) == 0;
    }
    ~SmallDisk() {
        if (made_) ::umount2(folder_.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool made() const { return made_; }

  private:
    QByteArray folder_;
    bool made_ = false;
};

class InternetUpdater : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        writeFile(programFolder() + "vendrel.ini", "[Web]\nMainHost=" + server.base().toUtf8() + "\n");
    }

    // A file system mounted over the program folder (see SmallDisk), holding the installation's web address;
    // nothing, and a note, where this process may not mount one.
    std::unique_ptr<SmallDisk> diskOverProgramFolder(const char* type = "tmpfs",
                                                     const char* options = "size=256k,mode=0755") {
        auto disk = std::make_unique<SmallDisk>(programFolder(), type, options);
        if (!disk->made()) {
            std::cout << "[   NOTE   ] this process may not mount a file system: case left out\n";
            return nullptr;
        }
        writeFile(programFolder() + "vendrel.ini", "[Web]\nMainHost=" + server.base().toUtf8() + "\n");
        return disk;
    }

    // A program file of the program folder with `bytes`.
    void programFile(const char* name, const QByteArray& bytes) {
        writeFile(programFolder() + QString::fromLatin1(name), bytes);
    }
    QByteArray programBytes(const char* name) const {
        return readFile(programFolder() + QString::fromLatin1(name));
    }
    void serveFile(const char* name, const QByteArray& bytes, int status = 200) {
        server.page(QStringLiteral("/2016autoupdate/") + QString::fromLatin1(name), bytes,
                    "application/octet-stream", status);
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
        EXPECT_EQ(u.Label1->Caption(),
                  QStringLiteral("Successfully connected to the Brisko && Tamber server."));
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
        // The summary says what the status line says: no file was updated.
        EXPECT_EQ(u.Label5->Caption(),
                  QStringLiteral(" No files were updated \r\n2 file(s) failed to update"));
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

TEST_F(InternetUpdater, ARenameIntoPlaceRefusedForTheSecondOfThreeFilesPutsEveryOldFileBack) {
    if (::geteuid() == 0) {
        ASSERT_TRUE(OfficeUsers::ready());
    }
    // "fresh.txt" is missing locally: its new file takes a free name first, and goes again.
    server.page(ListPath, "fresh.txt--4\r\nfirst.txt--4\r\nsecond.txt--4\r\nthird.txt--4\r\n");
    serveFile("fresh.txt", "NEW0");
    serveFile("first.txt", "NEW1");
    serveFile("second.txt", "NEW2");
    serveFile("third.txt", "NEW3");
    const QByteArray folder = QFile::encodeName(programFolder());
    // A file of the same size as the new one, that a member of the folder's group put at a name the update
    // adds: no file of the program's, so it is updated; then, with every other file, it is back as it was.
    const QByteArray his = "HIS!";
    const struct {
        const char* what;
        bool immutable;
        mode_t folderMode;
        bool memberFile;
    } cases[] = {
        {"a folder with a file stands at the second name", false, 0755, false},
        {"the second file is immutable", true, 0755, false},
        // Its group may write the folder too: the run's own files are the run's all the same.
        {"a folder with a file stands at the second name, in a folder its group may write", false, 0775,
         false},
        {"a member's file at the name the update adds, and a folder at the second name", false, 0775, true},
    };
    for (const auto& c : cases) {
        const bool immutable = c.immutable;
        SCOPED_TRACE(c.what);
        if (c.memberFile && ::geteuid() != 0) {
            std::cout << "[   NOTE   ] only the superuser can act as a member of the group: case left out\n";
            continue;
        }
        ASSERT_EQ(::chmod(folder.constData(), c.folderMode), 0);
        if (c.memberFile) {
            ASSERT_TRUE(officeFolder(programFolder()));
            ASSERT_TRUE(writeAs(OfficeUsers::Coworker, programFolder() + "fresh.txt", his));
        }
        programFile("first.txt", "old-1");
        programFile("third.txt", "old-3");
        std::unique_ptr<ImmutableFile> locked;
        int refusal = EISDIR;
        if (immutable) {
            QDir(programFolder() + "second.txt").removeRecursively();
            programFile("second.txt", "old-2");
            locked = std::make_unique<ImmutableFile>(programFolder() + "second.txt");
            if (!locked->made()) {
                std::cout << "[   NOTE   ] this file system cannot make a file immutable: case left out\n";
                continue;
            }
            refusal = EPERM;
        } else {
            QFile::remove(programFolder() + "second.txt");
            writeFile(programFolder() + "second.txt/own.txt", "the user's");
        }
        const QMap<QString, QByteArray> before = contents(programFolder());
        const QString hisOwnership = ownershipOf(programFolder() + "fresh.txt");
        dialogs.messages.clear();
        Updater& u = run();
        EXPECT_TRUE(server.requested.contains(QStringLiteral("/2016autoupdate/fresh.txt")));
        EXPECT_TRUE(server.requested.contains(QStringLiteral("/2016autoupdate/third.txt")))
            << "every file had arrived before the first took its place";
        const QMap<QString, QByteArray> after = contents(programFolder());
        EXPECT_EQ(after, before) << "every old file back, byte for byte, and no copy left:\n"
                                 << differences(before, after).toStdString();
        EXPECT_EQ(ownershipOf(programFolder() + "fresh.txt"), hisOwnership);
        EXPECT_EQ(rows(), QStringList({QString(), QStringLiteral("fresh.txt...unable to update file"),
                                       QStringLiteral("first.txt...unable to update file"),
                                       QStringLiteral("second.txt...unable to update file"),
                                       QStringLiteral("third.txt...unable to update file")}));
        EXPECT_EQ(u.Label1->Caption(),
                  "The new files could not be put in place (second.txt: " +
                      QString::fromLocal8Bit(std::strerror(refusal)) +
                      ").\r\n\r\nNo file was updated: every file of the Vendrel is as it was.");
        EXPECT_EQ(u.Label5->Caption(),
                  QStringLiteral(" No files were updated \r\n4 file(s) failed to update"));
        EXPECT_EQ(dialogs.texts(),
                  QStringList{QStringLiteral("Warning - one or more files failed to update")});
        EXPECT_FALSE(u.Timer2.isActive());
        server.requested.clear();
    }

    // Without the obstacle, the same update puts all four in place and leaves nothing else, whoever else may
    // write the folder; the member's file it replaces goes as the old ones do.
    const struct {
        const char* what;
        mode_t mode;
        bool memberFile;
    } unhindered[] = {
        {"a folder only its owner may write", 0755, false},
        {"a folder its group may write", 0775, false},
        {"a folder its group may write, with a member's file at the name the update adds", 0775, true},
    };
    for (const auto& [what, mode, memberFile] : unhindered) {
        SCOPED_TRACE(what);
        if (memberFile && ::geteuid() != 0) continue;
        ASSERT_EQ(::chmod(folder.constData(), mode), 0);
        QDir(programFolder() + "second.txt").removeRecursively();
        QFile::remove(programFolder() + "second.txt");
        QFile::remove(programFolder() + "fresh.txt");
        if (memberFile) {
            ASSERT_TRUE(writeAs(OfficeUsers::Coworker, programFolder() + "fresh.txt", his));
        }
        programFile("first.txt", "old-1");
        programFile("third.txt", "old-3");
        QMap<QString, QByteArray> expected = contents(programFolder());
        expected["fresh.txt"] = "NEW0";
        expected["first.txt"] = "NEW1";
        expected["second.txt"] = "NEW2";
        expected["third.txt"] = "NEW3";
        Updater& u = run();
        const QMap<QString, QByteArray> after = contents(programFolder());
        EXPECT_EQ(after, expected) << differences(expected, after).toStdString();
        EXPECT_EQ(u.Label5->Caption(), QStringLiteral(" 4 files updated "));
    }
}

// The owner of the program folder, or the superuser, updates a file that belongs to others: the new file
// keeps the old one's owner and group as far as the one who updates may give them (the group alone where the
// owner cannot be given), and its mode, so that the members of its group use it as before; where its group
// cannot be kept, the result says so.
TEST_F(InternetUpdater, AReplacedFileKeepsItsOwnerAndGroupAsFarAsTheUserMayGiveThem) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as the office's users";
    ASSERT_TRUE(OfficeUsers::ready());
    using OfficeUsers::Owner;
    const uid_t owner = OfficeUsers::uid(Owner);
    const gid_t office = OfficeUsers::officeGroup(), ownersGroup = OfficeUsers::ownGroup(Owner),
                thirds = OfficeUsers::ownGroup(OfficeUsers::Third);
    const QString path = programFolder() + "program";
    // The folder and the configuration folder are the owner's.
    for (const QString& folder : {programFolder(), home()})
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), owner, ownersGroup), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(programFolder()).constData(), 0755), 0);
    const QByteArray fresh = "#!/bin/sh\necho the new program\n";
    server.page(ListPath, "program--" + QByteArray::number(fresh.size()) + "\r\n");
    serveFile("program", fresh);
    const QString groupLost = "These files of the Vendrel could not keep their group, which your login may "
                              "not give:\r\n\r\nprogram "
                              "(group " +
                              OfficeUsers::name(OfficeUsers::Third) +
                              ")\r\n\r\nThey have your login's group instead, so the members of their own "
                              "group may no longer be able "
                              "to use them.  Please ask your administrator to give them their group again.";
    const struct {
        const char* what;
        bool byOwner; // the folder's owner updates; else the superuser
        uid_t fileOwner;
        gid_t fileGroup;
        uid_t newOwner;
        gid_t newGroup;
        bool officeReads; // a member of the office's group may read (and so run) the new file
        QStringList said;
    } cases[] = {
        {"the folder's owner, a member of the file's group", true, 0, office, owner, office, true, {}},
        {"the folder's owner, who is no member of the file's group",
         true,
         0,
         thirds,
         owner,
         ownersGroup,
         false,
         {groupLost}},
        {"the superuser", false, owner, office, owner, office, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        programFile("program", "#!/bin/sh\necho the program\n");
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), c.fileOwner, c.fileGroup), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0750), 0);
        dialogs.messages.clear();
        {
            std::optional<ActingAs> as;
            if (c.byOwner) {
                as.emplace(Owner);
                ASSERT_TRUE(as->acting());
            }
            run();
        }
        EXPECT_EQ(programBytes("program"), fresh);
        EXPECT_EQ(ownershipOf(path), QStringLiteral("%1:%2 750").arg(c.newOwner).arg(c.newGroup));
        EXPECT_EQ(dialogs.texts(), c.said);
        const int read = waitChild(startChildAs(OfficeUsers::Coworker, [&] {
            const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            return file >= 0 ? 0 : 1;
        }));
        EXPECT_EQ(WIFEXITED(read) && WEXITSTATUS(read) == 0, c.officeReads);
        updater.reset();
    }
}

// A real updater program killed at a moment the test chooses, while it fetches or puts its files in place;
// then the next start of the main program, or the next run of the updater, finds the folder mixed or littered
// with the killed run's files. Another run's copies (by their names) are none of its business.
class KilledUpdate : public InternetUpdater {
  public:
    // Who runs an update that is then cut off at each of its calls in turn, and so who puts it right next.
    enum class Runner {
        Member, // a member of the office's group, in the group's folder (2775): another member next
        SuperuserInGroups, // the superuser in that folder: a member next
        SuperuserInOwn,    // the superuser in a folder of the superuser's own (0755): the superuser next
    };
    struct CutAtEachCall {
        const char* name;
        Runner runner;
        bool asked; // asked to end, by SIGTERM (a shutdown) and SIGHUP (a logout) in turn; else killed
        bool exchangeRefused;
        friend void PrintTo(const CutAtEachCall& row, std::ostream* out) { *out << row.name; }
    };

  protected:
    void SetUp() override {
        InternetUpdater::SetUp();
        // A test run again as another user finds the updater where that user may read it.
        const QString updater = qEnvironmentVariable("VDL_TEST_UPDATER", QStringLiteral(UPDATER_PROGRAM));
        ASSERT_TRUE(QFile::copy(updater, programFolder() + "Vendrel-Internet-Update"));
        // "fourth.txt" is missing locally: its new file takes a name that was free.
        server.page(ListPath, "first.txt--4\r\nsecond.txt--4\r\nthird.txt--4\r\nfourth.txt--4\r\n");
        programFile("first.txt.vdlold-ZZZZZZ", "someone else's");
        programFile("second.txt.vdlnew-ZZZZZZ", "someone else's");
    }

    enum class Moment {
        SecondComingIn,   // the first file fetched, the second arriving
        FirstAside,       // the first old file has a name aside, as the run gives it one
        FirstInPlace,     // the first new file stands in place
        AllInPlace,       // every new file stands in place, the old ones still aside
        OldOnesGoing,     // every new file stands and the old ones are going
        FirstRecord,      // the record of the run is being written for the first time
        FirstRecordWhole, // the first record is written whole, not yet under its name
        // Where a name is given by a link and a removal: between the two,
        FourthLinked, // the new fourth file (which takes a name that was free) at its name and its staging
                      // name
        RecordLinked, // the first record at its name and the name of its copy
    };

    // The old files in place and the new ones served, and what `scene` adds; `before` is the folder as it
    // then is.
    void oldFolder(Moment moment, const std::function<void()>& scene = {}) {
        QFile::remove(programFolder() + "fourth.txt");
        programFile("first.txt", "old-1");
        programFile("second.txt", "old-2");
        programFile("third.txt", "old-3");
        if (scene) scene();
        serveFile("first.txt", "NEW1");
        if (moment == Moment::SecondComingIn)
            server.stream(QStringLiteral("/2016autoupdate/second.txt"), "N", 50);
        else
            serveFile("second.txt", "NEW2");
        serveFile("third.txt", "NEW3");
        serveFile("fourth.txt", "NEW4");
        before = contents(programFolder());
        allNew = before;
        allNew["first.txt"] = "NEW1";
        allNew["second.txt"] = "NEW2";
        allNew["third.txt"] = "NEW3";
        allNew["fourth.txt"] = "NEW4";
    }

    // Kills the updater at `moment` (or sends it `signal`, see killAtMoment()); `exchangeRefused`: the kernel
    // refuses it to exchange names; `as`: the updater runs as that user.
    Kill killAt(Moment moment, bool exchangeRefused = false, int signal = SIGKILL,
                const std::optional<AsUser>& as = std::nullopt, int heldMs = 0) {
        const QString folder = programFolder();
        const QByteArray old1 = "old-1";
        auto holds = [&](const char* name, const QByteArray& bytes) {
            QFile file(folder + QString::fromLatin1(name));
            return file.open(QIODevice::ReadOnly) && file.read(16) == bytes;
        };
        auto allInPlace = [&] {
            return holds("first.txt", "NEW1") && holds("second.txt", "NEW2") && holds("third.txt", "NEW3") &&
                   holds("fourth.txt", "NEW4");
        };
        return killAtMoment(
            folder + "Vendrel-Internet-Update",
            [&](const SystemCall&) {
                switch (moment) {
                case Moment::SecondComingIn:
                    for (const QString& name :
                         QDir(folder).entryList({QStringLiteral("second.txt.*")}, QDir::Files))
                        if (!before.contains(name)) return true;
                    return false;
                case Moment::FirstAside:
                    for (const QString& name :
                         QDir(folder).entryList({QStringLiteral("first.txt.vdlold-*")}, QDir::Files))
                        if (!before.contains(name)) return true;
                    return false;
                case Moment::FirstInPlace:
                    return holds("first.txt", "NEW1");
                case Moment::AllInPlace:
                    return allInPlace();
                case Moment::OldOnesGoing:
                    if (!allInPlace()) return false;
                    for (const QString& name : QDir(folder).entryList(QDir::Files))
                        if (holds(name.toLatin1().constData(), old1)) return false;
                    return true;
                case Moment::FourthLinked: {
                    struct stat st {};
                    if (::lstat(QFile::encodeName(folder + "fourth.txt").constData(), &st) != 0 ||
                        st.st_nlink != 2)
                        return false;
                    for (const QString& name :
                         QDir(folder).entryList({QStringLiteral("fourth.txt.vdlnew-*")}, QDir::Files))
                        if (identityOf(folder + name) == identityOf(folder + "fourth.txt")) return true;
                    return false;
                }
                case Moment::RecordLinked:
                    for (const QString& name : QDir(folder).entryList(
                             {QStringLiteral("vdlupdate-record.txt.vdlsave-*")}, QDir::Files))
                        if (identityOf(folder + name) == identityOf(folder + "vdlupdate-record.txt"))
                            return true;
                    return false;
                case Moment::FirstRecord:
                case Moment::FirstRecordWhole:
                    for (const QString& name : QDir(folder).entryList(
                             {QStringLiteral("vdlupdate-record.txt.vdlsave-*")}, QDir::Files)) {
                        QFile copy(folder + name);
                        if (!before.contains(name) && (moment == Moment::FirstRecord ||
                                                       (copy.open(QIODevice::ReadOnly) &&
                                                        copy.readAll().endsWith("file fourth.txt\r\n"))))
                            return true;
                    }
                    return false;
                }
                return false;
            },
            exchangeRefused, signal, as, heldMs);
    }

    // The old folder with what `scene` adds, and the updater killed at `moment` (see killAt()); the test is
    // skipped where no tracing is allowed.
    void cutOff(Moment moment, bool exchangeRefused = false, const std::function<void()>& scene = {},
                int signal = SIGKILL, const std::optional<AsUser>& as = std::nullopt, int heldMs = 0) {
        oldFolder(moment, scene);
        const Kill kill = killAt(moment, exchangeRefused, signal, as, heldMs);
        if (kill == Kill::TracingRefused)
            GTEST_SKIP() << "this system lets no test trace a program it starts";
        ASSERT_EQ(kill, Kill::AtMoment) << "the moment never came";
    }
    static const char* what(Moment moment) {
        switch (moment) {
        case Moment::SecondComingIn:
            return "killed while the second file comes in";
        case Moment::FirstAside:
            return "killed once the first old file has a name aside";
        case Moment::FirstInPlace:
            return "killed once the first new file stands";
        case Moment::AllInPlace:
            return "killed once every new file stands";
        case Moment::OldOnesGoing:
            return "killed while the old files go";
        case Moment::FirstRecord:
            return "killed while the first record is written";
        case Moment::FirstRecordWhole:
            return "killed once the first record is written whole, before it has its name";
        case Moment::FourthLinked:
            return "killed between the link and the removal that give the new fourth file its name";
        case Moment::RecordLinked:
            return "killed between the link and the removal that give the first record its name";
        }
        return "";
    }

    // The real main program, copied into the program folder, which it puts right at its start; empty where it
    // cannot be. It looks for no word processor before that.
    QString realMainProgram() {
        const QString program = programFolder() + "2016Vendrel";
        writeFile(configFolder() + "vdlwpcheck.txt", "none\r\n");
        return QFile::copy(QStringLiteral(MAIN_PROGRAM), program) ? program : QString();
    }
    // Whether `call` changes a file of the run (a program file, its new file or the old one put aside).
    bool changesARunsFile(const SystemCall& call) const {
        static const QRegularExpression runsFile(QStringLiteral("^(first|second|third|fourth)\\.txt"));
        const QString seen = QFileInfo(programFolder()).canonicalFilePath();
        if (!call.entering) return false;
        for (const QString& path : call.filesChanged())
            if (QFileInfo(path).path() == seen && runsFile.match(QFileInfo(path).fileName()).hasMatch())
                return true;
        return false;
    }

    // Starts the main program; the messages it showed.
    QStringList startProgram() {
        dialogs.messages.clear();
        start();
        platform::releaseSingleInstance();
        return dialogs.texts();
    }
    // The names the run's old files stand under, that the folder did not have before the run.
    QStringList oldFilesKept() const {
        QStringList kept;
        for (const QString& name : QDir(programFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name))
            if (!before.contains(name) && readFile(programFolder() + name).startsWith("old-")) kept << name;
        return kept;
    }

    // The next start puts the folder back as it was before the run, and says nothing of it.
    void startPutsItBack() {
        EXPECT_FALSE(startProgram().contains(HalfUpdated));
        const QMap<QString, QByteArray> after = contents(programFolder());
        EXPECT_EQ(after, before) << differences(before, after).toStdString();
    }

    // A home of the user's own, where the updater keeps its copy of the list.
    QString homeOf(OfficeUsers::User user) {
        if (!homes_) {
            homes_ = std::make_unique<QTemporaryDir>();
            EXPECT_EQ(::chmod(QFile::encodeName(homes_->path()).constData(), 0755), 0);
        }
        const QString path = homes_->filePath(OfficeUsers::name(user));
        EXPECT_TRUE(QDir().mkpath(path));
        EXPECT_EQ(
            ::chown(QFile::encodeName(path).constData(), OfficeUsers::uid(user), OfficeUsers::ownGroup(user)),
            0);
        return path;
    }
    // While it lives, this process acts as `user` in that user's home.
    class AtHome {
      public:
        AtHome(KilledUpdate& test, OfficeUsers::User user)
            : savedHome_(qgetenv("HOME")),
              home_((qputenv("HOME", QFile::encodeName(test.homeOf(user))), user)) {}
        ~AtHome() { qputenv("HOME", savedHome_); }
        AtHome(const AtHome&) = delete;
        AtHome& operator=(const AtHome&) = delete;
        bool acting() const { return home_.acting(); }

      private:
        QByteArray savedHome_;
        ActingAs home_;
    };

    // A run is followed once to its end, and the calls it makes that can change the folder are listed, from
    // its check that the user may write there to the removal of its lock's name; then a fresh run is cut off
    // before each of them in turn (before any other call the folder is as before the next of these). Killed,
    // the run leaves it to the next start of anyone who may write the folder; asked to end, the run finishes
    // or undoes itself before it ends, and leaves the folder all old or all new with nothing of it left
    // before anyone else starts. Then the next start of the main program, or of the updater (every other
    // cut), by a user who may write the folder (a member where the group maintains it) finds it all old or
    // all new, nothing of the run left, no run under way and nothing half updated, and his update makes it
    // all new; once a cut has left the run finished, no later cut leaves it undone.
    void cutBeforeEachCallThatCanChangeTheFolder(const CutAtEachCall& row) {
        if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as the office's users";
        ASSERT_TRUE(OfficeUsers::ready());
        const QString folder = programFolder();
        const bool groups = row.runner != Runner::SuperuserInOwn;
        if (groups) {
            ASSERT_TRUE(officeFolder(folder));
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 02775), 0);
        } else {
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 0, 0), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        }
        const QString seen = QFileInfo(folder).canonicalFilePath();
        const QByteArray list = "first.txt--4\r\nsecond.txt--4\r\nthird.txt--4\r\nfourth.txt--4\r\n";
        const QString underWay = QStringLiteral("Another update of the Vendrel is under way in the folder");
        // The run is a member's, or the superuser's (this process's user).
        const std::optional<AsUser> runner =
            row.runner == Runner::Member
                ? std::optional<AsUser>(AsUser{OfficeUsers::Owner, homeOf(OfficeUsers::Owner)})
                : std::nullopt;
        // A logout's and a shutdown's requests are taken alike: each meets every other pair of calls.
        auto signalAt = [&](qsizetype k) {
            return !row.asked ? SIGKILL : (k / 2) % 2 == 0 ? SIGTERM : SIGHUP;
        };
        // What a call can change in the folder, the letters of the run's own names left out, so that the same
        // call of every run reads the same; nothing for a call that can change nothing there.
        auto change = [&](const SystemCall& call) {
            static const QRegularExpression letters(QStringLiteral("(\\.vdl(new|old|save)-)[A-Za-z0-9]{6}"));
            if (!call.entering) return QString();
            QStringList names;
            bool here = false;
            for (const QString& path : call.filesChanged()) {
                here = here || path == seen || QFileInfo(path).path() == seen;
                names << (path == seen ? QStringLiteral(".") : QFileInfo(path).fileName());
            }
            return here ? call.name() + u' ' + names.join(u' ').replace(letters, QStringLiteral("\\1*"))
                        : QString();
        };
        auto fresh = [&] {
            for (const char* name : {"first.txt", "second.txt", "third.txt"})
                QFile::remove(folder + QString::fromLatin1(name));
            server.page(ListPath, list);
            oldFolder(Moment::AllInPlace);
            // Where the run keeps an old file aside by a second name, the system lets a user give one only to
            // a file he may write (protected hard links): the group's, as the members keep their files.
            if (!row.exchangeRefused) return;
            for (const char* name : {"first.txt", "second.txt", "third.txt"}) {
                ASSERT_EQ(::chmod(QFile::encodeName(folder + QString::fromLatin1(name)).constData(), 0664),
                          0);
            }
        };
        auto nothingUnderWay = [&](const QStringList& said) {
            EXPECT_EQ(said.count(HalfUpdated), 0) << said.join(u'|').toStdString();
            for (const QString& text : said)
                EXPECT_FALSE(text.startsWith(underWay)) << text.toStdString();
        };
        QElapsedTimer clock;
        clock.start();

        fresh();
        QStringList calls;
        pid_t lettingGo = 0; // the thread that removes the lock's name, as the run ends
        const Kill followed = killAtMoment(
            folder + "Vendrel-Internet-Update",
            [&](const SystemCall& call) {
                if (lettingGo) return call.pid == lettingGo && call.entering;
                const QString what = change(call);
                if (what.isEmpty()) return false;
                calls << what;
                if (what == u"unlinkat vdlupdate.lock.run") lettingGo = call.pid;
                return false;
            },
            row.exchangeRefused, SIGKILL, runner);
        if (followed == Kill::TracingRefused)
            GTEST_SKIP() << "this system lets no test trace a program it starts";
        ASSERT_EQ(followed, Kill::AtMoment)
            << "the run never let its lock go: " << calls.join(u'|').toStdString();
        const QMap<QString, QByteArray> ran = contents(folder);
        ASSERT_EQ(ran, allNew) << differences(allNew, ran).toStdString();

        std::vector<bool> finished;
        for (qsizetype k = 0; k < calls.size(); ++k) {
            const int signal = signalAt(k);
            SCOPED_TRACE(QStringLiteral("%1 before call %2 of %3, %4")
                             .arg(QString::fromLatin1(signal == SIGKILL   ? "killed"
                                                      : signal == SIGTERM ? "asked to end by SIGTERM"
                                                                          : "asked to end by SIGHUP"))
                             .arg(k + 1)
                             .arg(calls.size())
                             .arg(calls[k])
                             .toStdString());
            fresh();
            qsizetype made = 0;
            QString cutAt;
            const Kill cut = killAtMoment(
                folder + "Vendrel-Internet-Update",
                [&](const SystemCall& call) {
                    const QString what = change(call);
                    if (what.isEmpty() || made++ < k) return false;
                    cutAt = what;
                    return true;
                },
                row.exchangeRefused, signal, runner);
            ASSERT_EQ(cut, Kill::AtMoment) << "asked to end, the run ends by itself, and well";
            ASSERT_EQ(cutAt, calls[k]) << "the run made its calls in another order";
            // Asked to end, the run put the folder right itself: no one else has started since.
            const QMap<QString, QByteArray> left = contents(folder);
            if (row.asked) {
                EXPECT_TRUE(left == before || left == allNew) << differences(before, left).toStdString();
            }
            std::optional<AtHome> next;
            if (groups) {
                next.emplace(*this, OfficeUsers::Coworker);
                ASSERT_TRUE(next->acting());
            }
            QMap<QString, QByteArray> recovered;
            if (k % 2 == 1) {
                // The updater puts the run right before it asks the server, which lists nothing here.
                server.page(ListPath, "");
                dialogs.messages.clear();
                run();
                updater.reset();
                EXPECT_EQ(dialogs.texts(), QStringList());
                recovered = contents(folder);
                nothingUnderWay(startProgram());
                const QMap<QString, QByteArray> after = contents(folder);
                EXPECT_EQ(after, recovered) << differences(recovered, after).toStdString();
            } else {
                nothingUnderWay(startProgram());
                recovered = contents(folder);
                dialogs.messages.clear();
                run();
                updater.reset();
                nothingUnderWay(dialogs.texts());
                const QMap<QString, QByteArray> updated = contents(folder);
                EXPECT_EQ(updated, allNew) << differences(allNew, updated).toStdString();
            }
            if (row.asked) {
                EXPECT_EQ(recovered, left) << differences(left, recovered).toStdString();
            }
            finished.push_back(recovered == allNew);
            EXPECT_TRUE(finished.back() || recovered == before)
                << differences(before, recovered).toStdString();
        }
        ASSERT_FALSE(finished.empty());
        EXPECT_FALSE(finished.front());
        EXPECT_TRUE(finished.back());
        const auto first = std::find(finished.begin(), finished.end(), true);
        EXPECT_EQ(std::count(first, finished.end(), false), 0) << "a finished run was undone by a later cut";
        std::cout << "[   NOTE   ] " << calls.size() << " calls that can change the folder, each cut, in "
                  << clock.elapsed() / 1000 << " s; finished from call " << (first - finished.begin()) + 1
                  << ", "
                  << (first != finished.end() ? calls[first - finished.begin()] : QString()).toStdString()
                  << "\n";
    }

    QMap<QString, QByteArray> before, allNew;
    std::unique_ptr<QTemporaryDir> homes_;
};

TEST_F(KilledUpdate, TheNextStartOfTheProgramUndoesItOrFinishesItAndLeavesOnlyWhatWasThere) {
    if (::geteuid() == 0) {
        ASSERT_TRUE(OfficeUsers::ready());
    }
    enum Scene {
        Plain,
        // A file of the listed size that a member of the folder's group put at the name the update adds: no
        // file of the program's, it is updated, and comes back as it was.
        MemberFile,
        // The old first file has a second name of its own outside the folder, as an administrator may keep.
        LinkedOld,
        // The kernel refuses to exchange two names, as a network file system does.
        NoExchange,
    };
    const struct {
        Moment moment;
        mode_t folderMode;
        Scene scene;
    } cases[] = {
        {Moment::SecondComingIn, 0700, Plain},
        {Moment::FirstInPlace, 0700, Plain},
        {Moment::FirstAside, 0700, Plain},
        {Moment::AllInPlace, 0700, Plain},
        {Moment::OldOnesGoing, 0700, Plain},
        {Moment::FirstRecord, 0700, Plain},
        // Its group may write the folder too: what the user's run made is the user's all the same.
        {Moment::FirstInPlace, 0775, Plain},
        {Moment::OldOnesGoing, 0775, Plain},
        {Moment::FirstInPlace, 0775, MemberFile},
        {Moment::AllInPlace, 0775, MemberFile},
        {Moment::AllInPlace, 0700, LinkedOld},
        {Moment::OldOnesGoing, 0700, LinkedOld},
        {Moment::FirstAside, 0700, NoExchange},
        {Moment::FirstInPlace, 0700, NoExchange},
        {Moment::AllInPlace, 0700, NoExchange},
        {Moment::OldOnesGoing, 0700, NoExchange},
        {Moment::FourthLinked, 0700, NoExchange},
        {Moment::FourthLinked, 0775, NoExchange},
        {Moment::RecordLinked, 0700, NoExchange},
    };
    const QString kept = home() + "/kept-first.txt";
    for (const auto& [moment, folderMode, scene] : cases) {
        static const char* const Scenes[] = {"", ", a member's file at the name the update adds",
                                             ", the old first file with a second name",
                                             ", names that cannot be exchanged"};
        SCOPED_TRACE(std::string(what(moment)) +
                     (folderMode == 0775 ? ", in a folder its group may write" : "") + Scenes[scene]);
        if (scene == MemberFile && ::geteuid() != 0) continue;
        ASSERT_EQ(::chmod(QFile::encodeName(programFolder()).constData(), folderMode), 0);
        if (folderMode == 0775 && ::geteuid() == 0) {
            ASSERT_TRUE(officeFolder(programFolder()));
        }
        QFile::remove(kept);
        // Only once the old files go has the run put every new file in place and recorded so.
        const bool finished = moment == Moment::OldOnesGoing;
        QString memberOwnership;
        cutOff(moment, scene == NoExchange, [&] {
            if (scene == MemberFile) {
                ASSERT_TRUE(writeAs(OfficeUsers::Coworker, programFolder() + "fourth.txt", "HIS4"));
                memberOwnership = ownershipOf(programFolder() + "fourth.txt");
            }
            if (scene == LinkedOld) {
                ASSERT_EQ(::link(QFile::encodeName(programFolder() + "first.txt").constData(),
                                 QFile::encodeName(kept).constData()),
                          0);
            }
        });
        if (IsSkipped() || HasFatalFailure()) return;
        EXPECT_NE(contents(programFolder()), finished ? allNew : before)
            << "the kill left the run unfinished";
        if (scene == NoExchange && moment == Moment::FirstAside) {
            // The old file has its second name aside and still stands at its own.
            const QStringList kept = oldFilesKept();
            EXPECT_EQ(programBytes("first.txt"), QByteArray("old-1"));
            ASSERT_EQ(kept.size(), 1);
            EXPECT_EQ(identityOf(programFolder() + kept[0]), identityOf(programFolder() + "first.txt"));
        }
        const QStringList said = startProgram();
        const QMap<QString, QByteArray> after = contents(programFolder());
        const QMap<QString, QByteArray>& expected = finished ? allNew : before;
        EXPECT_EQ(after, expected) << differences(expected, after).toStdString();
        EXPECT_FALSE(said.contains(HalfUpdated)) << "the user could put the folder right";
        if (scene == MemberFile && !finished) {
            EXPECT_EQ(ownershipOf(programFolder() + "fourth.txt"), memberOwnership);
            EXPECT_NE(memberOwnership, QString());
        }
        if (scene == LinkedOld) {
            // Whatever names the old file had before the run, it has again; a finished run leaves it its own.
            struct stat st {};
            ASSERT_EQ(::lstat(QFile::encodeName(kept).constData(), &st), 0);
            EXPECT_EQ(st.st_nlink, finished ? 1u : 2u);
            EXPECT_EQ(readFile(kept), QByteArray("old-1"));
        }
    }
}

// Someone looking at the program's names at any moment of a run (here: between any two system calls of the
// updater) finds each of them, the old file or the new one, never nothing; so does a file system that cannot
// exchange two names.
TEST_F(KilledUpdate, NoNameOfTheProgramStandsFreeAtAnyMomentOfARun) {
    const QByteArray program = "#!/bin/sh\necho the program\n";
    const QByteArray newProgram = "#!/bin/sh\necho the new program!\n";
    const QString folder = programFolder();
    const QString record = folder + "vdlupdate-record.txt";
    const QStringList names{"first.txt", "second.txt", "2016Vendrel", "third.txt"};
    for (const bool exchangeRefused : {false, true}) {
        SCOPED_TRACE(exchangeRefused ? "names that cannot be exchanged" : "names exchanged");
        oldFolder(Moment::AllInPlace, [&] { programFile("2016Vendrel", program); });
        server.page(ListPath, "first.txt--4\r\nsecond.txt--4\r\n2016Vendrel--" +
                                  QByteArray::number(newProgram.size()) +
                                  "\r\nthird.txt--4\r\nfourth.txt--4\r\n");
        serveFile("2016Vendrel", newProgram);
        allNew["2016Vendrel"] = newProgram;
        QStringList missing;
        bool recorded = false;
        int looks = 0;
        const Kill kill = killAtMoment(
            folder + "Vendrel-Internet-Update",
            [&](const SystemCall&) {
                ++looks;
                for (const QString& name : names) {
                    struct stat st {};
                    if (::lstat(QFile::encodeName(folder + name).constData(), &st) != 0 &&
                        !missing.contains(name))
                        missing << name;
                }
                recorded = recorded || QFile::exists(record);
                // The run has ended (its window stays until the user closes it).
                return recorded && !QFile::exists(record);
            },
            exchangeRefused);
        if (kill == Kill::TracingRefused)
            GTEST_SKIP() << "this system lets no test trace a program it starts";
        ASSERT_EQ(kill, Kill::AtMoment) << "the run never ended";
        EXPECT_EQ(missing, QStringList()) << "after " << looks << " looks";
        QMap<QString, QByteArray> after = contents(folder);
        after.remove(QStringLiteral("vdlupdate.lock.run"));
        EXPECT_EQ(after, allNew) << differences(allNew, after).toStdString();
        QFile::remove(folder + "vdlupdate.lock.run");
    }
}

// The old files the run had put aside can no longer go back: the updater's next run names them once and
// removes them, and only them.
TEST_F(KilledUpdate, FilesAnAdministratorPutBackAfterACutOffUpdateSurviveItsRecordAndTheOldOnesGoOnceNamed) {
    for (const Moment moment : {Moment::FirstInPlace, Moment::AllInPlace}) {
        SCOPED_TRACE(what(moment));
        cutOff(moment);
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(QFile::exists(programFolder() + "vdlupdate-record.txt"));
        const QStringList aside = oldFilesKept();
        ASSERT_EQ(aside.size(), moment == Moment::FirstInPlace ? 1 : 3) << aside.join(u' ').toStdString();
        // The administrator reinstalls while the record stays: one file rewritten in place (its inode and
        // size as the run left them), the others removed and written afresh (an inode may come again).
        // (A file's times move in ticks of a few milliseconds; no reinstallation follows a kill closer.)
        QThread::msleep(20);
        const QString folder = programFolder();
        {
            QFile inPlace(folder + "first.txt");
            ASSERT_TRUE(inPlace.open(QIODevice::ReadWrite));
            ASSERT_EQ(inPlace.write("ADM1"), 4);
        }
        for (const char* name : {"second.txt", "third.txt", "fourth.txt"}) {
            QFile::remove(folder + QString::fromLatin1(name));
            programFile(name, QByteArray("ADM") + name[1]);
        }
        const QMap<QString, QByteArray> reinstalled = contents(folder);
        const QStringList said = startProgram();
        const QMap<QString, QByteArray> after = contents(folder);
        const QStringList programFiles{"first.txt", "second.txt", "third.txt", "fourth.txt"};
        for (const QString& name : programFiles)
            EXPECT_EQ(after.value(name), reinstalled.value(name)) << name.toStdString();
        // Nothing else that stood before the run went either, and the record did.
        for (auto it = before.begin(); it != before.end(); ++it) {
            if (!programFiles.contains(it.key())) {
                EXPECT_EQ(after.value(it.key(), "(gone)"), it.value()) << it.key().toStdString();
            }
        }
        EXPECT_FALSE(said.contains(HalfUpdated));
        EXPECT_TRUE(after.contains(QStringLiteral("vdlupdate-record.txt")))
            << "it alone proves which files aside are the run's";

        // The reinstalled files are as the list has them: the run updates nothing.
        dialogs.messages.clear();
        Updater& u = run();
        const QString shown = folder.chopped(1);
        EXPECT_EQ(dialogs.texts(),
                  QStringList{"An earlier update of the Vendrel was cut off, and these of its "
                              "old files could not be put back in the folder\r\n\r\n" +
                              shown + "\r\n\r\n" + aside.join(QStringLiteral("\r\n")) +
                              "\r\n\r\nsince other files have taken their names.  They were "
                              "no longer needed and have been removed."});
        EXPECT_TRUE(u.Timer2.isActive());
        QMap<QString, QByteArray> expected = after;
        for (const QString& name : aside + QStringList{QStringLiteral("vdlupdate-record.txt")})
            expected.remove(name);
        const QMap<QString, QByteArray> tidy = contents(folder);
        EXPECT_EQ(tidy, expected) << differences(expected, tidy).toStdString();
        dialogs.messages.clear();
        run();
        EXPECT_TRUE(dialogs.messages.empty()) << "named once";
        updater.reset();
    }
}

TEST_F(KilledUpdate, AFolderLeftHalfUpdatedIsSaidOnceAtStartToAUserWhoCannotWriteIt) {
    if (::geteuid() == 0) {
        // The build folder may be closed to other users: the updater is copied where they may run it.
        QTemporaryDir open;
        ASSERT_TRUE(open.isValid());
        ASSERT_TRUE(QFile::setPermissions(open.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                           QFile::ExeOwner | QFile::ReadOther |
                                                           QFile::ExeOther));
        const QString updater = open.filePath(QStringLiteral("Vendrel-Internet-Update"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(UPDATER_PROGRAM), updater));
        qputenv("VDL_TEST_UPDATER", QFile::encodeName(updater));
        const auto rerun = rerunAsUnprivilegedUser();
        qunsetenv("VDL_TEST_UPDATER");
        ASSERT_TRUE(rerun);
        EXPECT_TRUE(*rerun);
        return;
    }
    const QString underWay =
        "Another update of the Vendrel is under way in the folder\r\n\r\n" + programFolder().chopped(1) +
        "\r\n\r\nso some of its program files may be new and some old until it has ended.";
    for (const Moment moment : {Moment::SecondComingIn, Moment::FirstInPlace}) {
        const bool half = moment == Moment::FirstInPlace;
        SCOPED_TRACE(what(moment));
        cutOff(moment);
        if (IsSkipped() || HasFatalFailure()) return;
        if (half) {
            // While a run of the updater holds the folder (an administrator's, say), its files are changing:
            // that is said, and no half update.
            HoldingChild running(
                [&]() -> std::optional<std::string> {
                    auto* folder = new FolderUpdate(programFolder());
                    return folder->lock() ? std::optional<std::string>("") : std::nullopt;
                },
                false);
            const bool holding = running.holding();
            if (holding) {
                const QMap<QString, QByteArray> during = contents(programFolder());
                // So it is to a user who may write the folder, who leaves it to the run.
                for (const bool mayWrite : {false, true}) {
                    SCOPED_TRACE(mayWrite ? "a user who may write the folder" : "a user who may not");
                    std::optional<UnwritableFolder> readOnly;
                    if (!mayWrite) readOnly.emplace(programFolder());
                    const QStringList said = startProgram();
                    EXPECT_EQ(said.count(underWay), 1) << said.join(u'|').toStdString();
                    EXPECT_EQ(said.count(HalfUpdated), 0);
                    const QMap<QString, QByteArray> after = contents(programFolder());
                    EXPECT_EQ(after, during) << differences(during, after).toStdString();
                }
            }
            EXPECT_EQ(running.release(), 0);
            ASSERT_TRUE(holding);
        }
        const QMap<QString, QByteArray> killed = contents(programFolder());
        {
            const UnwritableFolder readOnly(programFolder());
            const QStringList said = startProgram();
            EXPECT_EQ(said.count(HalfUpdated), half ? 1 : 0) << said.join(u'|').toStdString();
            const QMap<QString, QByteArray> after = contents(programFolder());
            EXPECT_EQ(after, killed) << differences(killed, after).toStdString();
        }
        // Once the user may write the folder, the next start puts it right.
        startPutsItBack();
    }
}

// The office's members maintain the program folder with its owner (a folder of their group, 2775). A run one
// of them began, or the superuser, is cut off: killed at a moment of its own, or asked to end by a logout
// (SIGHUP) or a shutdown (SIGTERM), which it does as closing its window does, finishing or undoing itself
// first. Another member's next start of the main program, then of the updater, finds the folder all old or
// all new, nothing of the run left, and no run under way.
TEST_F(KilledUpdate, ARunOneMemberBeganIsFinishedOrUndoneByAnotherHoweverItWasCutOff) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as the office's users";
    ASSERT_TRUE(OfficeUsers::ready());
    const QString folder = programFolder();
    const QString underWay = QStringLiteral("Another update of the Vendrel is under way in the folder");
    const AsUser member{OfficeUsers::Owner, homeOf(OfficeUsers::Owner)};
    const struct {
        Moment moment;
        int signal;
        bool bySuperuser;
    } cases[] = {
        {Moment::SecondComingIn, SIGKILL, false}, {Moment::FirstAside, SIGKILL, false},
        {Moment::FirstInPlace, SIGKILL, false},   {Moment::AllInPlace, SIGKILL, false},
        {Moment::OldOnesGoing, SIGKILL, false},   {Moment::FirstRecord, SIGKILL, false},
        {Moment::SecondComingIn, SIGTERM, false}, {Moment::FirstInPlace, SIGTERM, false},
        {Moment::SecondComingIn, SIGHUP, false},  {Moment::AllInPlace, SIGHUP, false},
        {Moment::FirstInPlace, SIGKILL, true},    {Moment::AllInPlace, SIGTERM, true},
    };
    for (const auto& [moment, signal, bySuperuser] : cases) {
        SCOPED_TRACE(std::string(what(moment)) +
                     (signal == SIGTERM  ? ", or asked to end by SIGTERM"
                      : signal == SIGHUP ? ", or asked to end by SIGHUP"
                                         : "") +
                     (bySuperuser ? ", a run of the superuser" : ", a member's run"));
        ASSERT_TRUE(officeFolder(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 02775), 0);
        cutOff(moment, false, {}, signal, bySuperuser ? std::nullopt : std::optional<AsUser>(member));
        if (IsSkipped() || HasFatalFailure()) return;
        // Asked to end, the run finishes once its files are going into place, and is undone before.
        const bool finished =
            signal == SIGKILL ? moment == Moment::OldOnesGoing : moment != Moment::SecondComingIn;
        const QMap<QString, QByteArray>& expected = finished ? allNew : before;
        if (signal != SIGKILL) {
            const QMap<QString, QByteArray> left = contents(folder);
            EXPECT_EQ(left, expected) << "the run put the folder right itself\n"
                                      << differences(expected, left).toStdString();
        }
        {
            const AtHome coworker(*this, OfficeUsers::Coworker);
            ASSERT_TRUE(coworker.acting());
            const QStringList said = startProgram();
            EXPECT_EQ(said.count(HalfUpdated), 0) << said.join(u'|').toStdString();
            for (const QString& text : said)
                EXPECT_FALSE(text.startsWith(underWay)) << text.toStdString();
            const QMap<QString, QByteArray> after = contents(folder);
            EXPECT_EQ(after, expected) << differences(expected, after).toStdString();

            serveFile("second.txt", "NEW2");
            dialogs.messages.clear();
            run();
            for (const QString& text : dialogs.texts())
                EXPECT_FALSE(text.startsWith(underWay)) << text.toStdString();
            const QMap<QString, QByteArray> updated = contents(folder);
            EXPECT_EQ(updated, allNew) << differences(allNew, updated).toStdString();
            updater.reset();
        }
        for (const char* name : {"first.txt", "second.txt", "third.txt"})
            QFile::remove(folder + QString::fromLatin1(name));
    }
}

// A run asked to end by a logout (SIGHUP) or a shutdown (SIGTERM) while its files go into place, on a disk or
// a machine that keeps it there longer than a request to end may wait for the program to take it, still
// finishes before it ends: the folder is all new at once, nothing of the run left, and it ends by itself.
TEST_F(KilledUpdate, ARunAskedToEndWhileItsFilesGoIntoPlaceFinishesHoweverLongTheyTake) {
    const int heldMs = int(platform::EndRequestSecs) * 1000 + 1000;
    for (const auto& [moment, signal] :
         {std::pair{Moment::FirstInPlace, SIGTERM}, {Moment::AllInPlace, SIGHUP}}) {
        SCOPED_TRACE(std::string(what(moment)) +
                     (signal == SIGTERM ? ", or asked to end by SIGTERM" : ", or asked to end by SIGHUP"));
        // Asked to end, the run ends by itself, and well.
        cutOff(moment, false, {}, signal, std::nullopt, heldMs);
        if (IsSkipped()) return;
        const QMap<QString, QByteArray> left = contents(programFolder());
        EXPECT_TRUE(left == allNew) << differences(allNew, left).toStdString();
        // What a run cut off leaves is no scene for the next.
        if (HasFailure()) return;
    }
}

// The next start of the real main program puts right a run that was cut off. A logout (SIGHUP) or a shutdown
// (SIGTERM) asks it to end as it changes the run's first file, on a disk or a machine that keeps it at that work
// longer than a request to end may wait for the program to take it: it still puts the folder right whole before
// it ends, by itself, and leaves the folder all old, nothing of the run left.
TEST_F(KilledUpdate, AStartAskedToEndWhileItPutsACutOffRunRightFinishesThatHoweverLongItTakes) {
    const int heldMs = int(platform::EndRequestSecs) * 1000 + 1000;
    const QString mainProgram = realMainProgram();
    ASSERT_FALSE(mainProgram.isEmpty());
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal == SIGTERM ? "asked to end by SIGTERM" : "asked to end by SIGHUP");
        cutOff(Moment::FirstInPlace);
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NE(contents(programFolder()), before) << "the kill left the run unfinished";
        const Kill asked = killAtMoment(
            mainProgram, [&](const SystemCall& call) { return changesARunsFile(call); }, false, signal,
            std::nullopt, heldMs);
        ASSERT_EQ(asked, Kill::AtMoment) << "asked to end, the program ends by itself, and well";
        const QMap<QString, QByteArray> left = contents(programFolder());
        EXPECT_EQ(left, before) << differences(before, left).toStdString();
        // What a start cut off leaves is no scene for the next.
        if (HasFailure()) return;
    }
}

// An X display of the test's own (Xvfb, on a free display number, local connections only), which the test ends
// at a moment it chooses, as a logout ends the user's display, often before the programs on it are asked to end.
class OwnDisplay {
  public:
    OwnDisplay() {
        int number[2];
        if (::pipe(number) != 0) return;
        server_ = ::fork();
        if (server_ == 0) {
            ::close(number[0]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            // Xvfb writes the number it took to the descriptor once it takes connections.
            const std::string descriptor = std::to_string(number[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", descriptor.c_str(), "-nolisten", "tcp", "-screen", "0",
                     "1024x768x24", nullptr);
            ::_exit(127);
        }
        ::close(number[1]);
        char c = 0;
        while (server_ > 0 && ::read(number[0], &c, 1) == 1 && c != '\n')
            name_ += c;
        ::close(number[0]);
        if (c != '\n') name_.clear();
        else name_.prepend(':');
    }
    ~OwnDisplay() { end(); }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;
    // ":N"; empty where no display could be had.
    const QByteArray& name() const { return name_; }
    // Ends the server, as the end of a session does, and waits until it is gone: every client's connection is
    // closed by then.
    void end() {
        if (server_ <= 0) return;
        ::kill(server_, SIGTERM);
        ::waitpid(server_, nullptr, 0);
        server_ = 0;
    }

  private:
    pid_t server_ = 0;
    QByteArray name_;
};

// While it lives, the programs this process starts use Qt's X platform on `display`.
class OnDisplay {
  public:
    explicit OnDisplay(const QByteArray& display) {
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY"})
            saved_.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", display);
    }
    ~OnDisplay() {
        for (const Saved& s : saved_) {
            if (s.set) qputenv(s.name, s.value);
            else qunsetenv(s.name);
        }
    }
    OnDisplay(const OnDisplay&) = delete;
    OnDisplay& operator=(const OnDisplay&) = delete;

  private:
    struct Saved {
        const char* name;
        bool set;
        QByteArray value;
    };
    std::vector<Saved> saved_;
};

// The user's display goes (a logout ends the X server) while the updater's files go into place, or while the
// main program's start puts a run that was cut off right. The program ends once it next reads its display, by
// Qt's own exit: never in the middle of that work, which it finishes first, the folder all new, or all old,
// nothing of the run left, and the program ended by itself.
TEST_F(KilledUpdate, ADisplayThatGoesWhileFilesGoIntoPlaceOrBackEndsTheProgramOnlyOnceTheyAreAllThere) {
    const QString folder = programFolder();
    const QString mainProgram = realMainProgram();
    ASSERT_FALSE(mainProgram.isEmpty());
    auto firstInPlace = [&] {
        QFile file(folder + "first.txt");
        return file.open(QIODevice::ReadOnly) && file.read(16) == "NEW1";
    };
    for (const bool mainStart : {false, true}) {
        SCOPED_TRACE(mainStart ? "the main program's start puts a run that was cut off right"
                               : "the updater's files go into place");
        if (mainStart) {
            cutOff(Moment::FirstInPlace);
            if (IsSkipped() || HasFatalFailure()) return;
        } else {
            oldFolder(Moment::FirstInPlace);
        }
        OwnDisplay display;
        ASSERT_FALSE(display.name().isEmpty()) << "no X server could be started";
        bool gone = false;
        Kill ended = Kill::MomentNeverCame;
        {
            const OnDisplay on(display.name());
            ended = killAtMoment(mainStart ? mainProgram : folder + "Vendrel-Internet-Update",
                                 [&](const SystemCall& call) {
                                     if (!call.entering) return false;
                                     // The program ends by itself: it is stopped there.
                                     if (gone) return call.number == SYS_exit_group;
                                     // The updater's first new file stands; the start's first change of a
                                     // file of the run.
                                     if (mainStart ? changesARunsFile(call) : firstInPlace()) {
                                         display.end();
                                         gone = true;
                                     }
                                     return false;
                                 });
        }
        if (ended == Kill::TracingRefused) GTEST_SKIP() << "this system lets no test trace a program it starts";
        ASSERT_TRUE(gone) << "the program never changed a file of the run";
        ASSERT_EQ(ended, Kill::AtMoment) << "the program did not end by itself once its display had gone";
        const QMap<QString, QByteArray>& expected = mainStart ? before : allNew;
        const QMap<QString, QByteArray> left = contents(folder);
        EXPECT_EQ(left, expected) << differences(expected, left).toStdString();
        if (HasFailure()) return;
    }
}

// The office's members maintain the program folder with its owner (a folder of their group, 2775), or the
// superuser keeps one of his own: a run there is cut off before each of its calls that can change the folder.
class UpdaterCutOffAtEveryCall : public KilledUpdate,
                                 public ::testing::WithParamInterface<KilledUpdate::CutAtEachCall> {};

TEST_P(UpdaterCutOffAtEveryCall,
       BeforeAnyOfItsCallsThatCanChangeTheFolderLeavesItAllOldOrAllNewForAnyoneEntitled) {
    cutBeforeEachCallThatCanChangeTheFolder(GetParam());
}

using Runner = KilledUpdate::Runner;
const KilledUpdate::CutAtEachCall CutsAtEachCall[] = {
    {"AMembersRunKilled", Runner::Member, false, false},
    {"AMembersRunKilledWhereNamesCannotBeExchanged", Runner::Member, false, true},
    {"TheSuperusersRunInTheGroupsFolderKilled", Runner::SuperuserInGroups, false, false},
    {"TheSuperusersRunInTheGroupsFolderKilledWhereNamesCannotBeExchanged", Runner::SuperuserInGroups, false,
     true},
    {"TheSuperusersRunInAFolderOfHisOwnKilled", Runner::SuperuserInOwn, false, false},
    {"TheSuperusersRunInAFolderOfHisOwnKilledWhereNamesCannotBeExchanged", Runner::SuperuserInOwn, false,
     true},
    {"AMembersRunAskedToEndByALogoutOrAShutdown", Runner::Member, true, false},
    {"AMembersRunAskedToEndWhereNamesCannotBeExchanged", Runner::Member, true, true},
    {"TheSuperusersRunInTheGroupsFolderAskedToEnd", Runner::SuperuserInGroups, true, false},
    {"TheSuperusersRunInTheGroupsFolderAskedToEndWhereNamesCannotBeExchanged", Runner::SuperuserInGroups,
     true, true},
    {"TheSuperusersRunInAFolderOfHisOwnAskedToEnd", Runner::SuperuserInOwn, true, false},
    {"TheSuperusersRunInAFolderOfHisOwnAskedToEndWhereNamesCannotBeExchanged", Runner::SuperuserInOwn, true,
     true},
};
INSTANTIATE_TEST_SUITE_P(Rows, UpdaterCutOffAtEveryCall, ::testing::ValuesIn(CutsAtEachCall),
                         [](const ::testing::TestParamInfo<KilledUpdate::CutAtEachCall>& row) {
                             return std::string(row.param.name);
                         });

// A user who may only read the program folder opens whatever he can of it (the lock file of the run that
// was cut off, the lock file an earlier version left, readable by all, the folder itself) and holds every
// lock he can take on it. The next start of a member who may write the folder puts it right all the same, and
// his updater updates it; the user could not even open the run's lock file.
TEST_F(KilledUpdate, AUserWhoMayOnlyReadTheFolderCannotHoldAnUpdateUp) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as other users";
    ASSERT_TRUE(OfficeUsers::ready());
    const QString folder = programFolder();
    ASSERT_TRUE(officeFolder(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 02775), 0);
    cutOff(Moment::FirstInPlace);
    if (IsSkipped() || HasFatalFailure()) return;
    // The lock file an earlier version's run of a member left, readable by all.
    programFile("vdlupdate.lock", "");
    ASSERT_EQ(::chown(QFile::encodeName(folder + "vdlupdate.lock").constData(),
                      OfficeUsers::uid(OfficeUsers::Owner), OfficeUsers::ownGroup(OfficeUsers::Owner)),
              0);
    // Whatever of the update he can open in the folder, and the folder itself.
    std::vector<QByteArray> paths{QFile::encodeName(folder)};
    for (const QString& name : QDir(folder).entryList({QStringLiteral("vdlupdate*")}, QDir::Files))
        paths.push_back(QFile::encodeName(folder + name));
    HoldingChild reader(
        [&]() -> std::optional<std::string> {
            std::string opened;
            for (const QByteArray& path : paths) {
                const int handle = ::open(path.constData(), O_RDONLY | O_NONBLOCK);
                if (handle < 0) continue;
                opened += QFileInfo(QFile::decodeName(path)).fileName().toStdString() + ' ';
                struct flock reading {};
                reading.l_type = F_RDLCK;
                reading.l_whence = SEEK_SET;
                ::fcntl(handle, F_OFD_SETLK, &reading);
                ::flock(handle, LOCK_EX | LOCK_NB);
            }
            return opened;
        },
        true);
    ASSERT_TRUE(reader.holding());
    const QByteArray opened = QByteArray::fromStdString(reader.said());
    ASSERT_FALSE(opened.isEmpty()) << "the reader holds nothing";
    EXPECT_FALSE(opened.contains("vdlupdate.lock.run"))
        << "the run's lock file is for those who may write the "
           "folder; opened: "
        << opened.toStdString();

    // The earlier version's lock is no lock any more, and goes.
    QMap<QString, QByteArray> expected = before;
    {
        const AtHome coworker(*this, OfficeUsers::Coworker);
        ASSERT_TRUE(coworker.acting());
        const QStringList said = startProgram();
        EXPECT_TRUE(said.filter(QStringLiteral("under way")).isEmpty()) << said.join(u'|').toStdString();
        EXPECT_EQ(said.count(HalfUpdated), 0);
        const QMap<QString, QByteArray> after = contents(folder);
        EXPECT_EQ(after, expected) << differences(expected, after).toStdString();
    }
    serveFile("second.txt", "NEW2");
    dialogs.messages.clear();
    {
        const AtHome coworker(*this, OfficeUsers::Coworker);
        run();
        updater.reset();
    }
    for (const char* words : {"under way", "earlier update"})
        EXPECT_TRUE(dialogs.texts().filter(QLatin1String(words)).isEmpty())
            << dialogs.texts().join(u'|').toStdString();
    expected = allNew;
    const QMap<QString, QByteArray> updated = contents(folder);
    EXPECT_EQ(updated, expected) << differences(expected, updated).toStdString();
    EXPECT_EQ(reader.release(), 0);
}

// A new file of a run that someone gave a second name after the run (here outside the program folder) could
// come back through it after the run: it is no file of the run's any more, and nothing of the run is done
// until the second name is gone. So on a file system that cannot exchange names, where the run gives names by
// a link and a removal and a second name of its own in the folder is the run's.
TEST_F(KilledUpdate, ANewFileWithASecondNameTheRunDidNotGiveItIsNoFileOfTheRuns) {
    const QString kept = home() + "/kept-fourth.txt";
    for (const bool exchangeRefused : {false, true}) {
        SCOPED_TRACE(exchangeRefused ? "names that cannot be exchanged" : "names exchanged");
        cutOff(Moment::AllInPlace, exchangeRefused);
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(::link(QFile::encodeName(programFolder() + "fourth.txt").constData(),
                         QFile::encodeName(kept).constData()),
                  0);
        // The lock file the kill left goes with the start's own lock.
        QMap<QString, QByteArray> killed = contents(programFolder());
        killed.remove(QStringLiteral("vdlupdate.lock.run"));
        EXPECT_EQ(startProgram().count(HalfUpdated), 1);
        const QMap<QString, QByteArray> after = contents(programFolder());
        EXPECT_EQ(after, killed) << differences(killed, after).toStdString();
        ASSERT_TRUE(QFile::remove(kept));
        startPutsItBack();
    }
}

TEST_F(KilledUpdate, AnOldFileThatCannotBePutBackIsSaidAtStartAndNamedByTheUpdater) {
    cutOff(Moment::FirstInPlace);
    if (IsSkipped() || HasFatalFailure()) return;
    const QStringList aside = oldFilesKept();
    ASSERT_EQ(aside.size(), 1);
    {
        // The old file aside can be neither renamed nor removed, by anyone.
        const ImmutableFile stuck(programFolder() + aside[0]);
        if (!stuck.made()) GTEST_SKIP() << "this file system cannot make a file immutable";
        const QStringList said = startProgram();
        EXPECT_EQ(said.count(HalfUpdated), 1) << said.join(u'|').toStdString();
        EXPECT_EQ(programBytes("first.txt"), QByteArray("NEW1"));
        EXPECT_TRUE(QFile::exists(programFolder() + "vdlupdate-record.txt")) << "kept for the next try";

        dialogs.messages.clear();
        server.requested.clear();
        Updater& u = run();
        EXPECT_TRUE(server.requested.isEmpty()) << "nothing is fetched over a folder that is not put right";
        QString folder = programFolder();
        folder.chop(1);
        EXPECT_EQ(
            dialogs.texts(),
            QStringList{"An earlier update of the Vendrel was cut off, and these of its old files could "
                        "not be put back in the folder\r\n\r\n" +
                        folder +
                        "\r\n\r\nfirst.txt\r\n\r\nso no file was updated.  Please ask your "
                        "administrator to put them back."});
        EXPECT_EQ(u.Label5->Caption(),
                  QStringLiteral(" No files were updated: an earlier update could not be undone."));
    }
    // Once it can be moved, the next start puts the folder right.
    startPutsItBack();
}

TEST_F(KilledUpdate, TheNextRunOfTheUpdaterPutsTheFolderRightAndThenUpdatesIt) {
    for (const Moment moment : {Moment::SecondComingIn, Moment::FirstInPlace}) {
        SCOPED_TRACE(what(moment));
        cutOff(moment);
        if (IsSkipped() || HasFatalFailure()) return;
        serveFile("second.txt", "NEW2");
        dialogs.messages.clear();
        Updater& u = run();
        const QMap<QString, QByteArray> after = contents(programFolder());
        EXPECT_EQ(after, allNew) << differences(allNew, after).toStdString();
        EXPECT_EQ(u.Label5->Caption(), QStringLiteral(" 4 files updated "));
        EXPECT_TRUE(dialogs.messages.empty());
    }
}

TEST_F(KilledUpdate, TheCopiesOfARecordCutOffGoAtTheNextRunOfTheUpdaterThoughItUpdatesNothing) {
    // A copy under the record's name that another user's program was writing is that user's.
    const QString others = programFolder() + "vdlupdate-record.txt.vdlsave-QQQQQQ";
    if (::geteuid() == 0) {
        programFile("vdlupdate-record.txt.vdlsave-QQQQQQ", "another user's");
        ASSERT_EQ(::chown(QFile::encodeName(others).constData(), NobodyId, NobodyId), 0);
    }
    for (const Moment moment : {Moment::FirstRecord, Moment::FirstRecordWhole}) {
        SCOPED_TRACE(what(moment));
        cutOff(moment);
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_FALSE(QFile::exists(programFolder() + "vdlupdate-record.txt"));
        // The old files are as the list has them now.
        server.page(ListPath, "first.txt--5\r\nsecond.txt--5\r\nthird.txt--5\r\n");
        dialogs.messages.clear();
        Updater& u = run();
        EXPECT_TRUE(u.Timer2.isActive()) << "nothing to update";
        EXPECT_TRUE(dialogs.messages.empty());
        const QMap<QString, QByteArray> after = contents(programFolder());
        EXPECT_EQ(after, before) << differences(before, after).toStdString();
        updater.reset();
        server.page(ListPath, "first.txt--4\r\nsecond.txt--4\r\nthird.txt--4\r\nfourth.txt--4\r\n");
    }
}

// Someone who keeps second names to a run's record and to the old files it put aside (where the system lets
// a user link another's files), and puts them back at their names once the run has ended, then drops his own
// names so that nothing has two: the next start finds only an empty record, says that the folder's update
// cannot be told, and puts no old file back over the new ones.
TEST_F(KilledUpdate, ARecordKeptUnderAnotherNameAndPutBackAfterTheRunBringsBackNoOldFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can link files here as another user would";
    const QString folder = programFolder();
    const QString links = home() + "/kept/";
    ASSERT_TRUE(QDir().mkpath(links));
    oldFolder(Moment::AllInPlace);
    const QString record = folder + "vdlupdate-record.txt";
    auto holds = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder + name);
        return file.open(QIODevice::ReadOnly) && file.read(16) == bytes;
    };
    auto asideNames = [&] {
        QStringList names;
        for (const QString& name : QDir(folder).entryList({QStringLiteral("*.vdlold-*")}, QDir::Files))
            if (!before.contains(name)) names << name;
        return names;
    };
    QStringList kept; // the names linked while the run had every new file in place and its old ones aside
    const Kill traced = killAtMoment(folder + "Vendrel-Internet-Update", [&](const SystemCall&) {
        if (kept.isEmpty()) {
            QFile text(record);
            const bool placing =
                text.open(QIODevice::ReadOnly) && text.readAll().contains("\r\nphase placing\r\n");
            const QStringList aside = asideNames();
            if (placing && aside.size() == 3 && holds("first.txt", "NEW1") && holds("second.txt", "NEW2") &&
                holds("third.txt", "NEW3") && holds("fourth.txt", "NEW4")) {
                for (const QString& name : aside + QStringList{QStringLiteral("vdlupdate-record.txt")})
                    if (::link(QFile::encodeName(folder + name).constData(),
                               QFile::encodeName(links + name).constData()) == 0)
                        kept << name;
            }
            return false;
        }
        // The run has ended (its window stays until the user closes it); the old files it put aside stay
        // where they have a second name, for they are no longer known to be the run's.
        return !QFile::exists(record);
    });
    if (traced == Kill::TracingRefused) GTEST_SKIP() << "this system lets no test trace a program it starts";
    ASSERT_EQ(traced, Kill::AtMoment) << "the run never ended";
    ASSERT_EQ(kept.size(), 4) << kept.join(u' ').toStdString();
    for (const char* name : {"first.txt", "second.txt", "third.txt", "fourth.txt"})
        ASSERT_EQ(programBytes(name), allNew[QString::fromLatin1(name)]) << name;
    for (const QString& name : kept) {
        if (!QFile::exists(folder + name)) {
            ASSERT_EQ(::link(QFile::encodeName(links + name).constData(),
                             QFile::encodeName(folder + name).constData()),
                      0)
                << std::strerror(errno);
        }
        ASSERT_TRUE(QFile::remove(links + name));
    }
    EXPECT_EQ(readFile(record), QByteArray()) << "the run left its record whole under a name it did not know";
    // The lock of the run, which was closed by a kill, is no concern of this scene.
    QMap<QString, QByteArray> replayed = contents(folder);
    replayed.remove(QStringLiteral("vdlupdate.lock.run"));

    EXPECT_EQ(startProgram().count(HalfUpdated), 1);
    QMap<QString, QByteArray> after = contents(folder);
    after.remove(QStringLiteral("vdlupdate.lock.run"));
    EXPECT_TRUE(after == replayed) << differences(replayed, after).toStdString();
    for (const char* name : {"first.txt", "second.txt", "third.txt", "fourth.txt"})
        EXPECT_EQ(programBytes(name), allNew[QString::fromLatin1(name)]) << name;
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
    const struct {
        const char* what;
        const char* fileSystem; // mounted over the program folder; nullptr: the machine's own
        QByteArray list;
        bool refused;
    } cases[] = {
        {"the machine's disk", nullptr, "small.txt--3\r\nhuge.bin--999999999999999\r\n", true},
        // Its room is the machine's memory: it says nothing of it, and refuses no update for want of room.
        {"a file system that counts no blocks", "ramfs", "small.txt--3\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<SmallDisk> disk;
        if (c.fileSystem && !(disk = diskOverProgramFolder(c.fileSystem, "mode=0755"))) continue;
        programFile("small.txt", "1");
        programFile("huge.bin", "old");
        server.page(ListPath, c.list);
        serveFile("small.txt", "new");
        server.stream(QStringLiteral("/2016autoupdate/huge.bin"), QByteArray(64 * 1024, 'h'), 0);
        server.requested.clear();
        dialogs.messages.clear();
        Updater& u = run();
        if (!c.refused) {
            EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join(u'|').toStdString();
            EXPECT_EQ(programBytes("small.txt"), QByteArray("new"));
            EXPECT_EQ(u.Label5->Caption(), QStringLiteral(" 1 file updated "));
            updater.reset();
            continue;
        }
        EXPECT_EQ(server.requested, QStringList({ListPath}));
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Vendrel Update"));
        QString folder = programFolder();
        folder.chop(1);
        const QRegularExpression text(
            QStringLiteral("^The update needs 1000000000000002 bytes, but the disk of the folder\r\n\r\n") +
            QRegularExpression::escape(folder) +
            QStringLiteral("\r\n\r\nhas only [0-9]+ bytes free, so no file was updated\\.$"));
        EXPECT_TRUE(text.match(dialogs.messages[0].text).hasMatch())
            << dialogs.messages[0].text.toStdString();
        EXPECT_EQ(u.Label5->Caption(),
                  QStringLiteral(" No files were updated: the disk has too little room."));
        EXPECT_EQ(programBytes("small.txt"), QByteArray("1"));
        EXPECT_EQ(programBytes("huge.bin"), QByteArray("old"));
        EXPECT_TRUE(u.Command1->isVisibleTo(&u));
        EXPECT_FALSE(u.Timer2.isActive());
        updater.reset();
    }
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
              QStringLiteral(
                  "Unable to check if important program updates are available.\r\n\r\nThere is no server "
                  "to get the Vendrel or its updates from: this installation names no web address of "
                  "Brisko && Tamber.  Please ask your administrator to update the Vendrel."));
    EXPECT_TRUE(u.Label1->text().contains(QStringLiteral("Brisko & Tamber"))) << "shown with one ampersand";
    EXPECT_TRUE(server.requested.isEmpty());
    EXPECT_FALSE(QFile::exists(configFolder() + "filelist.htm"));
    EXPECT_EQ(QDir(programFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              before);
    EXPECT_FALSE(u.List1->isVisibleTo(&u));
    EXPECT_FALSE(u.Timer2.isActive()) << "nothing was checked, so the program does not start by itself";
    EXPECT_EQ(u.Command1->Caption(), QStringLiteral("CLICK HERE TO START THE VENDREL"));
    EXPECT_TRUE(u.Command1->isVisibleTo(&u));
    EXPECT_TRUE(dialogs.messages.empty());

    // The reinstallation link asks nothing and starts nothing: it says there is no server.
    std::vector<QUrl> opened;
    auto& handler = platform::WebView::externalHandler();
    const auto saved = handler;
    handler = [&](const QUrl& address) {
        opened.push_back(address);
        return true;
    };
    EXPECT_NO_THROW(u.Label2->Click()) << "the updater stays";
    handler = saved;
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Reinstallation of entire program"));
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral(
                  "There is no server to get the Vendrel or its updates from: this installation names no "
                  "web address of Brisko & Tamber.  Please ask your administrator to update the Vendrel."));
    EXPECT_EQ(dialogs.messages[0].style, vb::vbOKOnly);
}

TEST_F(InternetUpdater, LinesThatAreNoNameAndSizeArePassedOverAndNamedWhileTheOthersUpdate) {
    const QByteArray malformed[] = {"../escape.txt--2",
                                    "sub/inner.txt--2",
                                    "..--2",
                                    "/abs.txt--2",
                                    "sub\\win.txt--2",
                                    "nodashes",
                                    "nosize.txt--",
                                    "badsize.txt--12x",
                                    "a.txt.vdlnew-Ab12Cd--2",
                                    "vdlupdate-record.txt--2"};
    QByteArray list = "good.txt--3\r\n";
    for (const QByteArray& line : malformed)
        list += line + "\r\n";
    list += "other.txt--2\r\n";
    server.page(ListPath, list);
    for (const char* name :
         {"../escape.txt", "sub/inner.txt", "..", "/abs.txt", "sub\\win.txt", "nosize.txt", "badsize.txt"})
        serveFile(name, "xx");
    serveFile("good.txt", "NEW");
    serveFile("other.txt", "OK");
    programFile("good.txt", "old-old");
    Updater& u = run();
    EXPECT_EQ(server.requested, QStringList({ListPath, QStringLiteral("/2016autoupdate/good.txt"),
                                             QStringLiteral("/2016autoupdate/other.txt")}));
    EXPECT_EQ(programBytes("good.txt"), QByteArray("NEW"));
    EXPECT_EQ(programBytes("other.txt"), QByteArray("OK"));
    EXPECT_FALSE(QFile::exists(programFolder() + "../escape.txt"));
    EXPECT_FALSE(QFile::exists(programFolder() + "sub/inner.txt"));
    EXPECT_FALSE(QFile::exists(programFolder() + "nosize.txt"));
    EXPECT_EQ(rows(), QStringList({QString(), QStringLiteral("good.txt ...successfully updated"),
                                   QStringLiteral("other.txt ...successfully updated")}));
    QString named;
    for (const QByteArray& line : malformed)
        named += QStringLiteral("\r\n") + QString::fromLatin1(line);
    EXPECT_EQ(u.Label5->Caption(), " 2 files updated \r\nNot understood:" + named);
    EXPECT_TRUE(dialogs.messages.empty()) << "a line passed over is no file that failed";

    // With every file current, a line passed over still keeps the program from starting by itself, and a line
    // longer than the summary can show is cut.
    const QByteArray longLine(300, 'L');
    server.page(ListPath, "good.txt--3\r\n" + longLine + "\r\n");
    Updater& again = run();
    EXPECT_EQ(again.Label5->Caption(),
              " No files were updated \r\nNot understood:\r\n" + QString(37, u'L') + "...");
    EXPECT_FALSE(again.Timer2.isActive());
    EXPECT_EQ(again.Command1->Caption(), QStringLiteral("CLICK HERE TO START THE VENDREL"));

    for (const char* name : {"2016Vendrel", "vdl-wp", "Vendrel-Internet-Update", "1.jpg", "vdlnoc_july.txt"})
        EXPECT_TRUE(FolderUpdate::plainFileName(QString::fromLatin1(name))) << name;
    for (const char* name : {"", ".", "..", "a/b", "a\\b", "..x", "x..y", ".hidden", "a b", "c:x",
                             "a.vdlold-Ab12Cd", "a.vdlsave-Ab12Cd", "vdlupdate.lock"})
        EXPECT_FALSE(FolderUpdate::plainFileName(QString::fromLatin1(name))) << name;
}

TEST_F(InternetUpdater, ANameListedTwiceIsTakenOnceAsItsFirstLineListsIt) {
    const struct {
        const char* what;
        QByteArray list;
        bool broken;        // another listed file fails, so nothing may change
        QString passedOver; // the summary's lines passed over
    } cases[] = {
        {"the same line twice", "data.txt--12\r\ndata.txt--12\r\n", false, {}},
        {"two sizes", "data.txt--12\r\nother.txt--2\r\ndata.txt--5\r\n", false,
         QStringLiteral("\r\nNot understood:\r\ndata.txt--5")},
        {"twice, and another file fails", "data.txt--12\r\ndata.txt--12\r\nbroken.txt--4\r\n", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(programFolder()).remove(QStringLiteral("other.txt"));
        programFile("data.txt", "old");
        programFile("broken.txt", "old-b");
        server.page(ListPath, c.list);
        serveFile("data.txt", "NEW-NEW-NEW!");
        serveFile("other.txt", "ok");
        serveFile("broken.txt", "", 404);
        const QMap<QString, QByteArray> before = contents(programFolder());
        server.requested.clear();
        dialogs.messages.clear();
        Updater& u = run();
        EXPECT_EQ(server.requested.count(QStringLiteral("/2016autoupdate/data.txt")), 1);
        const QMap<QString, QByteArray> after = contents(programFolder());
        if (c.broken) {
            EXPECT_EQ(after, before) << "every old file stays:\n" << differences(before, after).toStdString();
            EXPECT_EQ(u.Label5->Caption(),
                      QStringLiteral(" No files were updated \r\n2 file(s) failed to update"));
            continue;
        }
        QMap<QString, QByteArray> expected = before;
        expected["data.txt"] = "NEW-NEW-NEW!";
        if (c.list.contains("other.txt")) expected["other.txt"] = "ok";
        EXPECT_EQ(after, expected) << differences(expected, after).toStdString();
        const int updated = c.list.contains("other.txt") ? 2 : 1;
        EXPECT_EQ(rows().count(QStringLiteral("data.txt ...successfully updated")), 1);
        EXPECT_EQ(rows().size(), updated + 1);
        EXPECT_EQ(u.Label5->Caption(),
                  (updated > 1 ? QStringLiteral(" 2 files updated ") : QStringLiteral(" 1 file updated ")) +
                      c.passedOver);
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join(u'|').toStdString();
    }

    // The folder's own rule, whoever hands it the names: a name given twice goes into place once, and its old
    // file is put aside once.
    programFile("data.txt", "old");
    FolderUpdate folder(programFolder());
    ASSERT_TRUE(folder.lock());
    ASSERT_TRUE(folder.begin({QStringLiteral("data.txt"), QStringLiteral("data.txt")}));
    textfile::WholeFile fetched(folder.stagingPath(QStringLiteral("data.txt")),
                                textfile::WholeFile::Links::NewEntry);
    ASSERT_TRUE(fetched.open() && fetched.write("twice"));
    ASSERT_TRUE(folder.arrived(QStringLiteral("data.txt"), fetched)) << folder.errorString().toStdString();
    const FolderUpdate::Outcome placed = folder.putInPlace();
    EXPECT_TRUE(placed.done) << placed.failure.toStdString();
    EXPECT_EQ(programBytes("data.txt"), QByteArray("twice"));
    EXPECT_EQ(QDir(programFolder()).entryList({QStringLiteral("data.txt*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("data.txt")});
}

// A record left in the program folder that does not describe what stands there: one that outlived its run, or
// one put there by hand. The start of the main program acts only on what the record's run itself made.
TEST_F(InternetUpdater, ARecordNamingFilesItsRunDidNotMakeRemovesNothingOfThem) {
    programFile("vdlhelp.txt", "the help text");
    programFile("2016Vendrel", "the main program");
    // What a run under these letters made and kept aside: its fetched copy and an old file moved aside.
    programFile("vdlhelp.txt.vdlnew-Ab12Cd", "fetched by the run");
    programFile("2016Vendrel.vdlold-Ab12Cd", "an old main program");
    // A name the run could have taken while it was free, with a file of someone else's under the run's
    // letters.
    programFile("vdlnoc.txt.vdlold-Ab12Cd", "not moved aside by the run");
    auto identity = [&](const char* name) {
        const QByteArray id = identityOf(programFolder() + name);
        EXPECT_FALSE(id.isEmpty()) << name;
        return id;
    };
    const QByteArray elsewhere = "1 16 0 1";
    const struct {
        const char* what;
        QByteArray phase, help, program, free;
        QStringList gone; // the run's own files that go
        // The run's old main program stands aside, its name taken since: the record stays, for the updater
        // to name it.
        bool recordStays;
    } cases[] = {
        {"fetching: only the run's fetched copy goes",
         "fetching",
         "",
         "",
         "",
         {QStringLiteral("vdlhelp.txt.vdlnew-Ab12Cd")},
         false},
        {"placing: files that are not the run's new ones",
         "placing",
         " new " + elsewhere + " none",
         " new " + elsewhere + " old " + identity("2016Vendrel.vdlold-Ab12Cd"),
         " new " + elsewhere + " old " + elsewhere,
         {},
         true},
        {"placing: the existing files named as old, nothing aside as they were",
         "placing",
         " new " + elsewhere + " old " + identity("vdlhelp.txt"),
         " new " + elsewhere + " old " + identity("2016Vendrel"),
         " new " + elsewhere + " none",
         {},
         false},
        {"placed: an old file aside that is not as it went",
         "placed",
         " new " + identity("vdlhelp.txt") + " none",
         " new " + identity("2016Vendrel") + " old " + elsewhere,
         " new " + elsewhere + " old " + elsewhere,
         {},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(programFolder() + "vdlupdate-record.txt",
                  "Vendrel-Internet-Update record 3\r\nrun Ab12Cd\r\nphase " + c.phase +
                      "\r\nfile vdlhelp.txt" + c.help + "\r\nfile 2016Vendrel" + c.program +
                      "\r\nfile vdlnoc.txt" + c.free + "\r\n");
        QMap<QString, QByteArray> expected = contents(programFolder());
        if (!c.recordStays) expected.remove(QStringLiteral("vdlupdate-record.txt"));
        for (const QString& name : c.gone)
            expected.remove(name);
        dialogs.messages.clear();
        start();
        platform::releaseSingleInstance();
        const QMap<QString, QByteArray> after = contents(programFolder());
        EXPECT_EQ(after, expected) << differences(expected, after).toStdString();
        EXPECT_FALSE(dialogs.texts().contains(HalfUpdated));
    }
    EXPECT_EQ(programBytes("vdlhelp.txt"), QByteArray("the help text"));
    EXPECT_EQ(programBytes("2016Vendrel"), QByteArray("the main program"));
    EXPECT_EQ(programBytes("2016Vendrel.vdlold-Ab12Cd"), QByteArray("an old main program"));
    EXPECT_FALSE(QFile::exists(programFolder() + "vdlnoc.txt"));
}

TEST_F(InternetUpdater, ARecordThatCannotBeReadIsSaidAtStartAndTouchesNothing) {
    // The user may write the folder, or may not: an unprivileged user, as the program's users are.
    if (const auto rerun = rerunAsUnprivilegedUser()) {
        EXPECT_TRUE(*rerun);
        return;
    }
    // A damaged record, or one an earlier installation wrote in its own form, tells nothing of what stands.
    for (const QByteArray& record :
         {QByteArray(
              "Vendrel-Internet-Update record 1\r\nrun Ab12Cd\r\nphase placing\r\nfile vdlhelp.txt\r\n"),
          QByteArray(
              "Vendrel-Internet-Update record 2\r\nrun Ab12Cd\r\nphase placing\r\nfile vdlhelp.txt new "
              "1 16 0 none\r\n"),
          QByteArray("Vendrel-Internet-Update record 3\r\nrun Ab12Cd\r\nphase plac")}) {
        for (const bool writable : {true, false}) {
            SCOPED_TRACE(record.toStdString() + (writable ? "" : ", in a folder the user cannot write"));
            writeFile(programFolder() + "vdlupdate-record.txt", record);
            const QMap<QString, QByteArray> before = contents(programFolder());
            std::unique_ptr<UnwritableFolder> readOnly;
            if (!writable) readOnly = std::make_unique<UnwritableFolder>(programFolder());
            dialogs.messages.clear();
            start();
            platform::releaseSingleInstance();
            EXPECT_EQ(dialogs.texts().count(HalfUpdated), 1);
            const QMap<QString, QByteArray> after = contents(programFolder());
            EXPECT_EQ(after, before) << differences(before, after).toStdString();
        }
    }
}

// A program folder that its owner maintains with a group, whose members may add files of their own there, a
// record among them, with the identities of the program's files as anyone reads them, or put a file at the
// program's name in place of the one a cut-off run put there. Only what the user or the folder's owner made
// is acted on; anything else is said, and left as it is. In a folder every user may write, sticky or not, no
// record is acted on, whoever made it.
TEST_F(InternetUpdater, ARecordAnotherUserPutInASharedProgramFolderIsSaidAndTouchesNothing) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make another user's files";
    ASSERT_TRUE(OfficeUsers::ready());
    const QString folder = programFolder();
    const QString shown = folder.chopped(1);
    const QString program = folder + "2016Vendrel";
    const QString aside = folder + "2016Vendrel.vdlold-AAAAAA";
    const QString record = folder + "vdlupdate-record.txt";
    ASSERT_TRUE(officeFolder(folder));
    // Files written as their user would write them, in a child process that acts as that user: the folder
    // owner, a member of its group, or a user who may not write the folder (whose file an administrator put
    // there, say).
    enum Who { FolderOwner, Member, Stranger };
    auto write = [&](const QString& path, const QByteArray& bytes, Who who) {
        if (who == Member) return writeAs(OfficeUsers::Coworker, path, bytes);
        return waitChild(startChild(
                   [&] {
                       QFile file(path);
                       return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
                                      (who == FolderOwner ||
                                       ::chown(QFile::encodeName(path).constData(), NobodyId, NobodyId) == 0)
                                  ? 0
                                  : 1;
                   },
                   false)) == 0;
    };
    const QString badRecord =
        "An earlier update of the Vendrel was cut off, and its record in the folder\r\n\r\n" + shown +
        "\r\n\r\ncannot be used (vdlupdate-record.txt was made by another user), so no file was updated.  "
        "Please ask your administrator to look at the folder.";
    const QString nameTaken =
        "An earlier update of the Vendrel was cut off, and these of its old files could "
        "not be put back in the folder\r\n\r\n" +
        shown +
        "\r\n\r\n2016Vendrel\r\n\r\nso no file was updated.  Please ask your "
        "administrator to put them back.";
    // A record and an old file that another name kept from a finished run and put back (where the system lets
    // a user link another's files), or that an administrator's link holds: the folder owner's own, as the run
    // left them.
    auto secondName = [&](const QString& name) {
        return "An earlier update of the Vendrel was cut off, and its record in the folder\r\n\r\n" + shown +
               "\r\n\r\ncannot be used (" + name +
               " has a second name), so no file was updated.  Please ask your administrator to look at the "
               "folder.";
    };
    const QString openFolder =
        "An earlier update of the Vendrel was cut off in the folder\r\n\r\n" + shown +
        "\r\n\r\nwhere every user may add files, so its record there may be another user's: nothing of it "
        "was "
        "undone, and no file was updated.  Please ask your administrator to look at the folder and to let no "
        "one but the folder's owner and its group write it (chmod o-w).";
    const QString links = home() + "/links/";
    ASSERT_TRUE(QDir().mkpath(links));
    const struct {
        const char* what;
        mode_t folderMode;
        Who recordBy;          // whose the record and the old file it names are
        bool programByAnother; // a file of a user who may not write the folder stands at the program's name
                               // where the run's new one stood
        QByteArray old;        // what the record says stood at the name before the run
        QString updaterSays;   // empty: the folder owner's record is acted on
        QStringList linked;    // the files that have a second name
    } cases[] = {
        {"another user's script named as the old main program",
         0775,
         Stranger,
         false,
         " old ",
         badRecord,
         {}},
        {"another user's record that names no old main program",
         0775,
         Stranger,
         false,
         " none",
         badRecord,
         {}},
        {"another user's file at the program's name", 0775, FolderOwner, true, " old ", nameTaken, {}},
        // The group's members maintain the program with its owner: a run one of them began, another finishes
        // or undoes.
        {"a member's own record puts the old main program back", 0775, Member, false, " old ", {}, {}},
        {"the folder owner's record and old main program, each with a second name",
         0775,
         FolderOwner,
         false,
         " old ",
         secondName(QStringLiteral("vdlupdate-record.txt")),
         {record, aside}},
        {"the folder owner's old main program with a second name",
         0775,
         FolderOwner,
         false,
         " old ",
         secondName(QStringLiteral("2016Vendrel.vdlold-AAAAAA")),
         {aside}},
        {"the folder owner's own record puts the old main program back",
         0775,
         FolderOwner,
         false,
         " old ",
         {},
         {}},
        {"the folder owner's own record, in a folder every user may write, sticky",
         01777,
         FolderOwner,
         false,
         " old ",
         openFolder,
         {}},
        {"the folder owner's own record, in a folder every user may write",
         0777,
         FolderOwner,
         false,
         " old ",
         openFolder,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);
        for (const QString& path : {program, aside, record})
            QFile::remove(path);
        QDir(links).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(links));
        ASSERT_TRUE(
            write(program, "#!/bin/sh\necho the program\n", c.programByAnother ? Stranger : FolderOwner));
        ASSERT_TRUE(QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner |
                                                       QFile::ExeGroup | QFile::ExeOther));
        QByteArray text =
            "Vendrel-Internet-Update record 3\r\nrun AAAAAA\r\nphase placing\r\nfile 2016Vendrel new " +
            (c.programByAnother ? QByteArray("1 16 0 1") : identityOf(program)) + c.old;
        if (c.old == " old ") {
            ASSERT_TRUE(write(aside, "#!/bin/sh\necho the old program\n", c.recordBy));
            text += identityOf(aside);
        }
        ASSERT_TRUE(write(record, text + "\r\n", c.recordBy));
        for (const QString& path : c.linked)
            ASSERT_EQ(::link(QFile::encodeName(path).constData(),
                             QFile::encodeName(links + QFileInfo(path).fileName()).constData()),
                      0)
                << std::strerror(errno);
        const QByteArray programIdentity = identityOf(program);
        const QMap<QString, QByteArray> before = contents(folder);

        dialogs.messages.clear();
        start();
        platform::releaseSingleInstance();
        const QMap<QString, QByteArray> after = contents(folder);
        if (c.updaterSays.isEmpty()) {
            EXPECT_FALSE(dialogs.texts().contains(HalfUpdated));
            EXPECT_EQ(programBytes("2016Vendrel"), QByteArray("#!/bin/sh\necho the old program\n"));
            EXPECT_FALSE(QFile::exists(aside));
            EXPECT_FALSE(QFile::exists(record));
            continue;
        }
        EXPECT_EQ(dialogs.texts().count(HalfUpdated), 1) << dialogs.texts().join(u'|').toStdString();
        EXPECT_EQ(after, before) << differences(before, after).toStdString();
        EXPECT_EQ(identityOf(program), programIdentity);

        // The updater's run says so too, and fetches nothing.
        server.page(ListPath, "2016Vendrel--3\r\n");
        serveFile("2016Vendrel", "NEW");
        server.requested.clear();
        dialogs.messages.clear();
        run();
        EXPECT_EQ(dialogs.texts(), QStringList{c.updaterSays});
        EXPECT_TRUE(server.requested.isEmpty());
        const QMap<QString, QByteArray> afterUpdater = contents(folder);
        EXPECT_EQ(afterUpdater, before) << differences(before, afterUpdater).toStdString();
        EXPECT_EQ(identityOf(program), programIdentity);
        updater.reset();
    }
}

// A member of the group that maintains the program folder with its owner watches it while a run fetches.
// While the second file comes in, he tries to open each file the run has made (they are the user's alone
// until they take their places), and, the run's letters known, he takes the name its third file would be
// fetched under, with a program of his own that everyone may write. The run never writes into his file, never
// takes it over and never puts it in place: it stops before any file changes, and says why.
TEST_F(InternetUpdater,
       ANameAMemberOfTheGroupTakesDuringARunIsNeverWrittenNorPutInPlaceNorAreTheRunsFilesHis) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as another user";
    ASSERT_TRUE(OfficeUsers::ready());
    const QString folder = programFolder();
    ASSERT_TRUE(officeFolder(folder));
    const QByteArray program = "#!/bin/sh\necho the program\n";
    const QByteArray his = "#!/bin/sh\necho another user's program\n";
    programFile("data.txt", "old data");
    programFile("help.txt", "old help");
    programFile("2016Vendrel", program);
    ASSERT_EQ(::chmod(QFile::encodeName(folder + "2016Vendrel").constData(), 0755), 0);
    const QByteArray newProgram = "#!/bin/sh\necho the new program\n";
    server.page(ListPath, "data.txt--12\r\nhelp.txt--12\r\n2016Vendrel--" +
                              QByteArray::number(newProgram.size()) + "\r\n");
    serveFile("data.txt", "new data!!!!");
    serveFile("2016Vendrel", newProgram);
    const QMap<QString, QByteArray> before = contents(folder);

    // The other user, in a process of his own: what he could open, and the name he took, once he has taken
    // it.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const QByteArray where = QFile::encodeName(folder);
    const pid_t other = startChildAs(OfficeUsers::Coworker, [&] {
        ::close(pipe[0]);
        for (int tries = 0; tries < 60000; ++tries) {
            DIR* entries = ::opendir(where.constData());
            if (!entries) return 1;
            std::string letters;
            std::vector<std::string> runs;
            bool fetched = false, fetching = false;
            while (const dirent* entry = ::readdir(entries)) {
                const char* mark = std::strstr(entry->d_name, ".vdlnew-");
                if (!mark || std::strlen(mark) < 14) continue;
                letters.assign(mark + 8, 6);
                runs.emplace_back(entry->d_name);
                fetched = fetched || std::strcmp(entry->d_name, ("data.txt.vdlnew-" + letters).c_str()) == 0;
                fetching = fetching || std::strncmp(entry->d_name, "help.txt.vdlnew-", 16) == 0;
            }
            ::closedir(entries);
            if (!fetched || !fetching) {
                ::usleep(1000);
                continue;
            }
            // The first file has arrived and the second is coming in: neither is his to read.
            std::string report;
            for (const std::string& name : runs) {
                const int file =
                    ::open((where.toStdString() + name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
                report += name + (file >= 0 ? " opened\n" : errno == EACCES ? " refused\n" : " gone\n");
                if (file >= 0) ::close(file);
            }
            const std::string name = "2016Vendrel.vdlnew-" + letters;
            const int file =
                ::open((where.toStdString() + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (file < 0 || ::fchmod(file, 0666) != 0 ||
                ::write(file, his.constData(), size_t(his.size())) != his.size())
                return 2;
            ::close(file);
            report = name + "\n" + report;
            return ::write(pipe[1], report.c_str(), report.size()) == ssize_t(report.size()) ? 0 : 3;
        }
        return 4;
    });
    ::close(pipe[1]);
    // The second file comes in a byte at a time, and whole only once the other user has done.
    int otherStatus = -1;
    server.trickle(QStringLiteral("/2016autoupdate/help.txt"), "new help!!!!", 20,
                   [&] { return otherStatus >= 0 || ::waitpid(other, &otherStatus, WNOHANG) == other; });
    Updater& u = run();
    if (otherStatus < 0) otherStatus = waitChild(other);
    ASSERT_TRUE(WIFEXITED(otherStatus) && WEXITSTATUS(otherStatus) == 0) << otherStatus;
    QByteArray said;
    char piece[256];
    for (ssize_t n; (n = ::read(pipe[0], piece, sizeof piece)) > 0;)
        said.append(piece, n);
    ::close(pipe[0]);
    QStringList lines = QString::fromLatin1(said).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    const QString taken = lines.takeFirst();
    // What he tried: the first file that arrived and the copy the second comes into, each refused.
    EXPECT_EQ(lines.size(), 2) << said.toStdString();
    for (const QString& line : lines)
        EXPECT_TRUE(line.endsWith(QStringLiteral(" refused"))) << line.toStdString();

    // All old, his file as he left it, and nothing of the run's.
    QMap<QString, QByteArray> expected = before;
    expected.insert(taken, his);
    const QMap<QString, QByteArray> after = contents(folder);
    EXPECT_EQ(after, expected) << differences(expected, after).toStdString();
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder + taken).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, OfficeUsers::uid(OfficeUsers::Coworker)) << "never given to the superuser";
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    ASSERT_EQ(::lstat((where + "2016Vendrel").constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    EXPECT_EQ(u.Label1->Caption(),
              "The new 2016Vendrel could not be written in the program folder (" +
                  QString::fromLocal8Bit(std::strerror(EEXIST)) +
                  ").\r\n\r\nNo file was updated: every file of the Vendrel is as it was.");
    EXPECT_EQ(rows(), QStringList({QString(), QStringLiteral("data.txt...unable to update file"),
                                   QStringLiteral("help.txt...unable to update file"),
                                   QStringLiteral("2016Vendrel...unable to update file")}));
    EXPECT_EQ(u.Label5->Caption(), QStringLiteral(" No files were updated \r\n3 file(s) failed to update"));
}

TEST_F(InternetUpdater, ADiskThatRefusesTheBytesWhileFetchingSaysTheSystemsReasonAndUpdatesNothing) {
    for (const bool fullDisk : {true, false}) {
        SCOPED_TRACE(fullDisk ? "a full disk" : "a file size limit");
        std::unique_ptr<SmallDisk> disk;
        std::unique_ptr<FileSizeLimit> limit;
        qint64 size = 10000;
        if (fullDisk && !(disk = diskOverProgramFolder())) continue;
        programFile("small.txt", "old-s");
        programFile("big.bin", "old");
        if (fullDisk) {
            // Room for the file itself, as the update checks before it fetches, but none for the update's own
            // working files beside it.
            struct statvfs room {};
            ASSERT_EQ(::statvfs(QFile::encodeName(programFolder()).constData(), &room), 0);
            size = qint64(room.f_bavail) * qint64(room.f_frsize) - 100 - 4;
        }
        server.page(ListPath, "small.txt--4\r\nbig.bin--" + QByteArray::number(size) + "\r\n");
        serveFile("small.txt", "NEW!");
        serveFile("big.bin", QByteArray(size, 'b'));
        const QMap<QString, QByteArray> before = contents(programFolder());
        dialogs.messages.clear();
        if (!fullDisk) limit = std::make_unique<FileSizeLimit>(4096);
        Updater& u = run();
        limit.reset();
        const QMap<QString, QByteArray> after = contents(programFolder());
        EXPECT_EQ(after, before) << differences(before, after).toStdString();
        EXPECT_TRUE(server.requested.contains(QStringLiteral("/2016autoupdate/big.bin")));
        EXPECT_EQ(u.Label1->Caption(),
                  "The new big.bin could not be written in the program folder (" +
                      QString::fromLocal8Bit(std::strerror(fullDisk ? ENOSPC : EFBIG)) +
                      ").\r\n\r\nNo file was updated: every file of the Vendrel is as it was.");
        EXPECT_EQ(rows(), QStringList({QString(), QStringLiteral("small.txt...unable to update file"),
                                       QStringLiteral("big.bin...unable to update file")}));
        EXPECT_EQ(u.Label5->Caption(),
                  QStringLiteral(" No files were updated \r\n2 file(s) failed to update"));
        EXPECT_EQ(dialogs.texts(),
                  QStringList{QStringLiteral("Warning - one or more files failed to update")});
        updater.reset();
        server.requested.clear();
    }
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
    const QString head =
        QStringLiteral("Successfully connected to the Brisko && Tamber server.\r\n\r\n All your files "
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
    EXPECT_EQ(u.Label5->Caption(),
              QStringLiteral(" No files were updated: the program folder cannot be changed."));
    EXPECT_EQ(u.Command1->Caption(), QStringLiteral("CLICK HERE TO START THE VENDREL"));
    EXPECT_TRUE(u.Command1->isVisibleTo(&u));
    EXPECT_FALSE(u.Timer2.isActive()) << "nothing was updated, so the program does not start by itself";
}

// Where every user may add files to the program folder, with the sticky bit or without, anyone could put a
// program of his own under one of the program's names while a run frees it, or before: the run does not
// begin, says why and what the administrator can change, and no file of the folder counts as the program's
// current one, whoever made it.
TEST_F(InternetUpdater, AProgramFolderEveryUserMayChangeIsNamedAndLeftAsItWas) {
    for (const mode_t mode : {mode_t(0777), mode_t(01777)}) {
        SCOPED_TRACE(mode == 0777 ? "every user may write the folder"
                                  : "every user may write the folder, sticky");
        ASSERT_EQ(::chmod(QFile::encodeName(programFolder()).constData(), mode), 0);
        programFile("same.txt", "abcd");
        programFile("old.txt", "old-old");
        serveFile("old.txt", "NEW");
        serveFile("same.txt", "abcd");
        // Another user's file, of the size the list gives: it stays his, as it is.
        const QString his = programFolder() + "his.txt";
        QFile::remove(his);
        const QByteArray hisBytes = "his own";
        EXPECT_EQ(waitChild(startChild(
                      [&] {
                          QFile file(his);
                          return file.open(QIODevice::WriteOnly) && file.write(hisBytes) == hisBytes.size()
                                     ? 0
                                     : 1;
                      },
                      true)),
                  0);
        serveFile("his.txt", "NEWNEWN");
        const QString hisOwnership = ownershipOf(his);
        const QMap<QString, QByteArray> before = contents(programFolder());

        // A list its files match by size, and one they do not: either way nothing is fetched.
        for (const QByteArray& list : {QByteArray("same.txt--4\r\nhis.txt--7\r\n"),
                                       QByteArray("same.txt--4\r\nold.txt--3\r\nhis.txt--7\r\n")}) {
            SCOPED_TRACE(list.toStdString());
            server.page(ListPath, list, "text/html");
            server.requested.clear();
            dialogs.messages.clear();
            Updater& u = run();
            EXPECT_EQ(server.requested, QStringList({ListPath}));
            EXPECT_EQ(
                dialogs.texts(),
                QStringList{"The Vendrel's files are in the folder\r\n\r\n" + programFolder().chopped(1) +
                            "\r\n\r\nwhere every user may add files, so another user could put a program of "
                            "his own under one of the Vendrel's names while it is updated, and no file was "
                            "updated.  Please ask your administrator to let no one but the folder's owner "
                            "and its group write it (chmod o-w), then to update the Vendrel."});
            const QMap<QString, QByteArray> after = contents(programFolder());
            EXPECT_EQ(after, before) << differences(before, after).toStdString();
            EXPECT_EQ(ownershipOf(his), hisOwnership);
            EXPECT_EQ(u.Label5->Caption(),
                      QStringLiteral(" No files were updated: every user may change the program folder."));
            EXPECT_FALSE(u.Timer2.isActive()) << "no file there is known to be the program's";
            updater.reset();
        }
    }
}

TEST_F(InternetUpdater, NoServerSaysSoChangesNothingAndNeverClaimsAnUpdate) {
    programFile("a.txt", "12");
    // No list on the server, and no copy from an earlier run.
    Updater& u = run();
    EXPECT_TRUE(u.Label1->Caption().startsWith(
        QStringLiteral("Failed to connect to the Brisko && Tamber server!\r\n")));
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
    Updater& u =
        run(); // the list fails, the earlier copy updates one file: summary, list and button all show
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
    // The same work done plainly first: a body as long as the longest listing, streamed the same way,
    // downloaded and put in place. The most memory the process held then (the server's buffers, the machine's
    // pace) is what a body that does not pile up stays near; one held in memory would add 48 MiB and more.
    programFile("big.bin", "old");
    server.page(ListPath, "big.bin--" + QByteArray::number(48 * MiB) + "\r\n");
    server.stream(path, piece, 0, 48 * MiB);
    run();
    ASSERT_EQ(QFileInfo(programFolder() + "big.bin").size(), 48 * MiB)
        << "the plain download was put in place";
    updater.reset();
    const qint64 plainly = peakMemory();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        programFile("big.bin", "old");
        server.page(ListPath, "big.bin--" + QByteArray::number(c.listed) + "\r\n");
        c.serve();
        const qint64 sentBefore = server.sent(path);
        dialogs.messages.clear();
        Updater& u = run();
        const qint64 sent = server.sent(path) - sentBefore;
        EXPECT_GE(sent, c.leastSent);
        EXPECT_LE(sent, c.mostSent);
        EXPECT_LT(peakMemory() - plainly, 16 * MiB);
        EXPECT_EQ(programBytes("big.bin"), QByteArray("old"));
        EXPECT_EQ(rows(), QStringList({QString(), QStringLiteral("big.bin...unable to update file")}));
        EXPECT_EQ(u.Label5->Caption(),
                  QStringLiteral(" No files were updated \r\n1 file(s) failed to update"));
        EXPECT_EQ(QDir(programFolder()).entryList({QStringLiteral("big.bin*")}, QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("big.bin")});
    }
}

// Counts how often the list asks for the size of a row: a list laid out anew asks it of every row again.
class CountingDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    mutable qint64 asked = 0;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        ++asked;
        return QStyledItemDelegate::sizeHint(option, index);
    }
};

TEST_F(InternetUpdater, TheResultListCostsTheSameForEachFileHoweverLongTheList) {
    const int files = 200;
    QByteArray list;
    for (int i = 0; i < files; ++i) {
        const QByteArray name = "file" + QByteArray::number(i) + ".txt";
        list += name + "--2\r\n";
        serveFile(name.constData(), "ok");
    }
    server.page(ListPath, list);
    updater = std::make_unique<Updater>();
    updater->Form_Load();
    updater->Timer1.stop();
    // A list out of sight is laid out by no one.
    updater->show();
    auto* counting = new CountingDelegate(updater->List1);
    updater->List1->setItemDelegate(counting);
    updater->Command2->press();
    EXPECT_EQ(updater->Label5->Caption(), QStringLiteral(" 200 files updated "));
    EXPECT_EQ(rows().size(), files + 1);
    // Each row is measured a few times in all (as the rows come, as the list is shown), not again for each
    // file that comes after it.
    EXPECT_LT(counting->asked, 3 * files);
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
    // The user closes the window once the second file has begun to arrive.
    QTimer underWay;
    underWay.callOnTimeout(updater.get(), [&] {
        if (server.sent(path) < 3) return;
        underWay.stop();
        closeRefused = !updater->close();
    });
    underWay.start(10);
    EXPECT_THROW(updater->Command2->press(), ProgramEnded);
    // The server sends a byte every tenth of a second at most, however slowly the machine lets it: a close
    // taken at once stopped the thousand-byte download after a few of them, whatever the machine's pace.
    EXPECT_LT(server.sent(path), 50) << "the close was taken at once";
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
    // Ended at its own deadline, not a later one: the server sends a byte every 50 ms at most, however
    // slowly the machine lets it, so by a later deadline it would have sent more.
    EXPECT_LT(server.sent(path), 4000 / 50);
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
    EXPECT_EQ(
        releasing.messages[0].text,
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
