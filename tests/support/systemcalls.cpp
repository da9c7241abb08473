#include "tests/support/systemcalls.h"

#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <elf.h>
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

QString SystemCall::file() const {
    return QFileInfo(QStringLiteral("/proc/%1/fd/%2").arg(pid).arg(descriptor())).symLinkTarget();
}

bool watchedFromHere() {
    // A process that changed its user is closed to others of that user, its follower among them, until it
    // opens itself again.
    if (::prctl(PR_SET_DUMPABLE, 1) != 0 || ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) return false;
    return ::raise(SIGSTOP) == 0;
}

namespace {

// The call the child stopped at, as its registers tell.
SystemCall callOf(pid_t pid) {
    SystemCall call;
    call.pid = pid;
    user_regs_struct regs{};
    iovec io{&regs, sizeof regs};
    if (::ptrace(PTRACE_GETREGSET, pid, reinterpret_cast<void*>(NT_PRSTATUS), &io) != 0) return call;
#if defined(__x86_64__)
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

int followCalls(pid_t child, const std::function<AtCall(const SystemCall&)>& at) {
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return -1;
    if (!WIFSTOPPED(status)) return status;
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr,
             reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    bool inCall = false;
    int deliver = 0;
    for (;;) {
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
            while (::waitpid(child, &status, 0) == child)
                if (WIFEXITED(status) || WIFSIGNALED(status)) return status;
            return -1;
        }
        inCall = !inCall;
    }
}

bool limitFileSize(pid_t pid, rlim_t bytes) {
    rlimit limit{};
    if (::prlimit(pid, RLIMIT_FSIZE, nullptr, &limit) != 0) return false;
    limit.rlim_cur = bytes;
    return ::prlimit(pid, RLIMIT_FSIZE, &limit, nullptr) == 0;
}

int limitFromFirstWriteInto(pid_t child, const QString& folder, rlim_t bytes) {
    const QString where = QFileInfo(folder).canonicalFilePath();
    bool limited = false;
    return followCalls(child, [&](const SystemCall& call) {
        if (!limited && call.writes() && QFileInfo(call.file()).path() == where)
            limited = limitFileSize(call.pid, bytes);
        return AtCall::GoOn;
    });
}

int beforeWriteInto(pid_t child, const QString& file, int nth, const std::function<void()>& act) {
    const QString named = QFileInfo(file).canonicalFilePath();
    int writes = 0;
    return followCalls(child, [&](const SystemCall& call) {
        if (writes < nth && call.writes() && call.file() == named && ++writes == nth) act();
        return AtCall::GoOn;
    });
}

int followedInChild(const std::function<int()>& body, const std::function<int(pid_t)>& follow) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(watchedFromHere() ? body() : 9);
    const int status = follow(child);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}

int statusOfFollowed(int status) {
    if (!WIFEXITED(status) || WEXITSTATUS(status) < 128) return status;
    return WEXITSTATUS(status) - 128;
}
