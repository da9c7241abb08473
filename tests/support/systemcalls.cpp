/*
 * Reads a stopped child's system call from its registers and names the files it may change from
 * /proc. followCalls() waits for the stop that watchedFromHere() makes, then resumes the child
 * with PTRACE_SYSCALL so that it stops on entering and on leaving each call, and asks its callback
 * at entries only. The write helpers build on followCalls(), and followedInChild() forks, traces
 * and folds the outcome into an exit code that statusOfFollowed() turns back into a wait status.
 */
#include "tests/support/systemcalls.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <elf.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

bool SystemCall::writes() const {
    switch (number) {
    case SYS_write:
    case SYS_pwrite64:
    case SYS_writev:
    case SYS_pwritev:
    case SYS_pwritev2:
    case SYS_ftruncate:
    case SYS_fallocate:
    case SYS_copy_file_range:
        return true;
    default:
        return false;
    }
}

bool SystemCall::lists() const {
    return number == SYS_getdents64;
}

bool SystemCall::locks() const {
    // For fcntl arguments[1] is the command; for flock it is the operation, which is not tested.
    const unsigned long long command = arguments[1];
    return number == SYS_flock || (number == SYS_fcntl && (command == F_SETLK || command == F_SETLKW ||
                                                           command == F_OFD_SETLK || command == F_OFD_SETLKW));
}

bool SystemCall::sleeps() const {
    return number == SYS_nanosleep || number == SYS_clock_nanosleep;
}

// An empty path where the descriptor is closed or the process has ended, as the /proc link is then
// missing.
QString SystemCall::file() const {
    return QFileInfo(QStringLiteral("/proc/%1/fd/%2").arg(pid).arg(descriptor())).symLinkTarget();
}

QString SystemCall::name() const {
    // Built once, on first use; the path-only calls such as open are listed only where the machine
    // defines SYS_open.
    static const QHash<long, QString> names = [] {
        QHash<long, QString> known;
        const std::pair<long, const char*> calls[] = {
            {SYS_openat, "openat"},
            {SYS_openat2, "openat2"},
            {SYS_write, "write"},
            {SYS_pwrite64, "pwrite64"},
            {SYS_writev, "writev"},
            {SYS_pwritev, "pwritev"},
            {SYS_pwritev2, "pwritev2"},
            {SYS_ftruncate, "ftruncate"},
            {SYS_fallocate, "fallocate"},
            {SYS_copy_file_range, "copy_file_range"},
            {SYS_fsync, "fsync"},
            {SYS_fdatasync, "fdatasync"},
            {SYS_sync_file_range, "sync_file_range"},
            {SYS_fchmod, "fchmod"},
            {SYS_fchown, "fchown"},
            {SYS_fsetxattr, "fsetxattr"},
            {SYS_fremovexattr, "fremovexattr"},
            {SYS_flock, "flock"},
            {SYS_fcntl, "fcntl"},
            {SYS_unlinkat, "unlinkat"},
            {SYS_mkdirat, "mkdirat"},
            {SYS_mknodat, "mknodat"},
            {SYS_renameat2, "renameat2"},
            {SYS_linkat, "linkat"},
            {SYS_symlinkat, "symlinkat"},
            {SYS_fchmodat, "fchmodat"},
            {SYS_fchownat, "fchownat"},
            {SYS_utimensat, "utimensat"},
            {SYS_setxattr, "setxattr"},
            {SYS_lsetxattr, "lsetxattr"},
            {SYS_removexattr, "removexattr"},
            {SYS_lremovexattr, "lremovexattr"},
            {SYS_truncate, "truncate"},
#ifdef SYS_open
            {SYS_open, "open"},
            {SYS_creat, "creat"},
            {SYS_unlink, "unlink"},
            {SYS_rmdir, "rmdir"},
            {SYS_mkdir, "mkdir"},
            {SYS_rename, "rename"},
            {SYS_renameat, "renameat"},
            {SYS_link, "link"},
            {SYS_symlink, "symlink"},
            {SYS_chmod, "chmod"},
            {SYS_chown, "chown"},
            {SYS_lchown, "lchown"},
#endif
        };
        for (const auto& [number, name] : calls)
            known.insert(number, QString::fromLatin1(name));
        return known;
    }();
    // A number missing from the table comes back as its digits.
    return names.value(number, QString::number(number));
}

namespace {

// The text at `address` in the memory of the process `pid` (a path, ended by a zero).
QByteArray textOf(pid_t pid, unsigned long long address) {
    // A tracer may pread the stopped child's memory through /proc/pid/mem, with the address as the
    // offset.
    const int memory =
        ::open(QByteArray("/proc/" + QByteArray::number(pid) + "/mem").constData(), O_RDONLY | O_CLOEXEC);
    if (memory < 0) return {};
    QByteArray text;
    char piece[256];
    // Pieces of at most 256 bytes, until a zero byte, a failed read or 4096 bytes of text; a null
    // address gives empty text.
    for (unsigned long long at = address; address != 0 && text.size() < 4096;) {
        // Never past the end of its page, which may be the last the process has.
        const ssize_t n =
            ::pread(memory, piece, std::min<unsigned long long>(sizeof piece, 4096 - at % 4096), off_t(at));
        if (n <= 0) break;
        const QByteArray read(piece, int(n));
        const qsizetype end = read.indexOf('\0');
        if (end >= 0) {
            text += read.left(end);
            break;
        }
        text += read;
        at += quint64(n);
    }
    ::close(memory);
    return text;
}

} // namespace

QStringList SystemCall::filesChanged() const {
    const auto& a = arguments;
    // The file open as the descriptor `n`; the path named by the arguments `folder` (a descriptor, or
    // AT_FDCWD; -1 for a call that names a path alone) and `n`.
    auto open = [&](int n) {
        return QFileInfo(QStringLiteral("/proc/%1/fd/%2").arg(pid).arg(int(a[n]))).symLinkTarget();
    };
    // An absolute path as given; a relative one joined to the current folder or to the folder open
    // as a[folder]; an empty path or "." names that base itself.
    auto at = [&](int folder, int n) {
        const QString path = QFile::decodeName(textOf(pid, a[n]));
        if (path.startsWith(u'/')) return path;
        // int() keeps the low 32 bits, so AT_FDCWD (-100) compares equal whatever the register's
        // upper half holds.
        const QString base = folder < 0 || int(a[folder]) == AT_FDCWD
                                 ? QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).symLinkTarget()
                                 : open(folder);
        return path.isEmpty() || path == u"." ? base : base + u'/' + path;
    };
    // Any of these flags counts as writing; O_RDONLY is 0, so it cannot be tested as a bit.
    constexpr unsigned long long Writing = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND;
    // copy_file_range reads through arguments[0] and writes through arguments[2], so it comes
    // before writes(), which would name the file read.
    if (number == SYS_copy_file_range) return {open(2)};
    if (writes()) return {open(0)};
    switch (number) {
    case SYS_fsync:
    case SYS_fdatasync:
    case SYS_sync_file_range:
    case SYS_fchmod:
    case SYS_fchown:
    case SYS_fsetxattr:
    case SYS_fremovexattr:
    case SYS_flock:
        return {open(0)};
    case SYS_fcntl:
        if (locks()) return {open(0)};
        return {};
    case SYS_openat:
        // O_TMPFILE holds O_DIRECTORY's bit, so it is tested whole: a plain open of a folder does
        // not match.
        if ((a[2] & Writing) != 0 || (a[2] & O_TMPFILE) == O_TMPFILE) return {at(0, 1)};
        return {};
    case SYS_openat2: // its flags stand in a structure: taken as writing
    case SYS_unlinkat:
    case SYS_mkdirat:
    case SYS_mknodat:
    case SYS_fchmodat:
    case SYS_fchownat:
        return {at(0, 1)};
    case SYS_utimensat:
        // A null path sets the times of the file open as the descriptor itself.
        return {a[1] == 0 ? open(0) : at(0, 1)};
    case SYS_renameat2:
    case SYS_linkat:
        // The old name (folder a[0], path a[1]) and the new (folder a[2], path a[3]).
        return {at(0, 1), at(2, 3)};
    case SYS_symlinkat:
        // symlinkat(target, folder, path): the target is only text; the link made is at(1, 2).
        return {at(1, 2)};
    case SYS_setxattr:
    case SYS_lsetxattr:
    case SYS_removexattr:
    case SYS_lremovexattr:
    case SYS_truncate:
        return {at(-1, 0)};
#ifdef SYS_open
    case SYS_open:
        if ((a[1] & Writing) != 0 || (a[1] & O_TMPFILE) == O_TMPFILE) return {at(-1, 0)};
        return {};
    case SYS_creat:
    case SYS_unlink:
    case SYS_rmdir:
    case SYS_mkdir:
    case SYS_chmod:
    case SYS_chown:
    case SYS_lchown:
        return {at(-1, 0)};
    case SYS_renameat:
        return {at(0, 1), at(2, 3)};
    case SYS_rename:
    case SYS_link:
        // Both names are relative to the current folder.
        return {at(-1, 0), at(-1, 1)};
    case SYS_symlink:
        // symlink(target, path): only the link made is changed.
        return {at(-1, 1)};
#endif
    default:
        return {};
    }
}

bool watchedFromHere() {
    // A process that changed its user is closed to others of that user, its follower among them, until it
    // opens itself again.
    if (::prctl(PR_SET_DUMPABLE, 1) != 0 || ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) return false;
    // Stops itself, so that the parent's first waitpid() in followCalls() sees it before the body
    // makes any call.
    return ::raise(SIGSTOP) == 0;
}

namespace {

// The call the child stopped at, as its registers tell.
SystemCall callOf(pid_t pid) {
    SystemCall call;
    call.pid = pid;
    user_regs_struct regs{};
    iovec io{&regs, sizeof regs};
    // A failed register read leaves number at -1, which no name or case matches.
    if (::ptrace(PTRACE_GETREGSET, pid, reinterpret_cast<void*>(NT_PRSTATUS), &io) != 0) return call;
#if defined(__x86_64__)
    // orig_rax keeps the call's number on entry and on return, where rax holds the result by then.
    call.number = long(regs.orig_rax);
    const unsigned long long args[6] = {regs.rdi, regs.rsi, regs.rdx, regs.r10, regs.r8, regs.r9};
#elif defined(__aarch64__)
    call.number = long(regs.regs[8]);
    const unsigned long long args[6] = {regs.regs[0], regs.regs[1], regs.regs[2],
                                        regs.regs[3], regs.regs[4], regs.regs[5]};
#else
#error "no registers for this machine"
#endif
    for (int i = 0; i < 6; ++i)
        call.arguments[i] = args[i];
    return call;
}

} // namespace

SystemCall systemCallOf(pid_t pid) {
    SystemCall call = callOf(pid);
    __ptrace_syscall_info info{};
    // entering keeps its default, true, when the kernel reports nothing of the stop's kind; a
    // seccomp stop comes before the call runs.
    if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof info), &info) > 0)
        call.entering = info.op == PTRACE_SYSCALL_INFO_ENTRY || info.op == PTRACE_SYSCALL_INFO_SECCOMP;
    return call;
}

int followCalls(pid_t child, const std::function<AtCall(const SystemCall&)>& at) {
    int status = 0;
    // The stop watchedFromHere() raised.
    if (::waitpid(child, &status, 0) != child) return -1;
    if (!WIFSTOPPED(status)) return status;
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr,
             reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    // Stops alternate entry and return; the first after the child resumes is an entry, and `at` is
    // asked at entries only.
    bool inCall = false;
    int deliver = 0;
    for (;;) {
        // ESRCH: the child is not stopped or is gone; it is killed so that the waitpid() below
        // ends.
        if (::ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(long(deliver))) != 0 &&
            errno == ESRCH) {
            ::kill(child, SIGKILL);
        }
        deliver = 0;
        if (::waitpid(child, &status, 0) != child) return -1;
        if (WIFEXITED(status) || WIFSIGNALED(status)) return status;
        if (!WIFSTOPPED(status)) continue;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            // A signal on its way to the child goes on to it (the first stop's SIGSTOP excepted).
            if (WSTOPSIG(status) != SIGSTOP) deliver = WSTOPSIG(status);
            continue;
        }
        if (!inCall && at(callOf(child)) == AtCall::Kill) {
            ::kill(child, SIGKILL);
            // Stops reported before the end are waited past, until the child's death is reported.
            while (::waitpid(child, &status, 0) == child)
                if (WIFEXITED(status) || WIFSIGNALED(status)) return status;
            return -1;
        }
        inCall = !inCall;
    }
}

bool limitFileSize(pid_t pid, rlim_t bytes) {
    rlimit limit{};
    // The current limits are read first so that only the soft limit changes and the hard one
    // stays.
    if (::prlimit(pid, RLIMIT_FSIZE, nullptr, &limit) != 0) return false;
    limit.rlim_cur = bytes;
    return ::prlimit(pid, RLIMIT_FSIZE, &limit, nullptr) == 0;
}

int limitFromFirstWriteInto(pid_t child, const QString& folder, rlim_t bytes) {
    // Canonical, to compare with the resolved targets of the /proc links.
    const QString where = QFileInfo(folder).canonicalFilePath();
    bool limited = false;
    return followCalls(child, [&](const SystemCall& call) {
        // Only files directly in the folder match, not in its subfolders; a failed limit leaves
        // limited false, so the next such write tries again.
        if (!limited && call.writes() && QFileInfo(call.file()).path() == where)
            limited = limitFileSize(call.pid, bytes);
        return AtCall::GoOn;
    });
}

int beforeWriteInto(pid_t child, const QString& file, int nth, const std::function<void()>& act) {
    const QString named = QFileInfo(file).canonicalFilePath();
    int writes = 0;
    return followCalls(child, [&](const SystemCall& call) {
        // With nth 2, the first write to the file counts 1, the second counts 2 and runs act
        // before it runs; later writes no longer count.
        if (writes < nth && call.writes() && call.file() == named && ++writes == nth) act();
        return AtCall::GoOn;
    });
}

int followedInChild(const std::function<int()>& body, const std::function<int(pid_t)>& follow) {
    const pid_t child = ::fork();
    // Exit code 9 where the child cannot be watched.
    if (child == 0) ::_exit(watchedFromHere() ? body() : 9);
    const int status = follow(child);
    // A child killed by SIGKILL (9) gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}

int statusOfFollowed(int status) {
    // An exit code of 137 becomes 9, a wait status that reads as killed by signal 9; a code below
    // 128, or a status not of an exit, comes back as it came.
    if (!WIFEXITED(status) || WEXITSTATUS(status) < 128) return status;
    return WEXITSTATUS(status) - 128;
}
