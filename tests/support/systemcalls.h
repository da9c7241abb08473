#pragma once
// A child process's system calls, seen as they happen (ptrace), so that a test acts at the very call it
// chooses: kills the child before it, or narrows the child's file-size limit from it on. The child asks to be
// watched first thing in its body; the test then follows it to its end.
//
//     const pid_t child = startChildAs(Coworker, [&] {
//         if (!watchedFromHere()) return 9;
//         ...the save...
//     });
//     const int status = followCalls(child, [&](const SystemCall& call) { return ...; });

#include <QString>
#include <QStringList>
#include <functional>
#include <sys/resource.h>
#include <sys/types.h>

struct SystemCall {
    pid_t pid = -1; // the thread that makes it
    long number = -1;
    unsigned long long arguments[6] = {};
    bool entering = true; // stopped before the call runs (false: on its return)
    // Whether it writes to a file or sets its size (write, pwrite64 and the like, ftruncate, fallocate), and
    // then the file descriptor it writes through.
    bool writes() const;
    int descriptor() const { return int(arguments[0]); }
    // The path of the file open as its descriptor, as the child sees it.
    QString file() const;
    // Whether it lists a folder (getdents64).
    bool lists() const;
    // Whether it takes or asks for a lock on a file (flock(), fcntl()'s locks).
    bool locks() const;
    // Whether it sleeps for a time (nanosleep, clock_nanosleep).
    bool sleeps() const;
    // The call's name ("renameat2"), or its number where it is none of those filesChanged() knows.
    QString name() const;
    // The files and folders the call may change, as the child names them (its current folder and its open
    // folders resolved), where it is of a kind that can change one: creates, opens for writing, writes,
    // syncs, cuts, renames, links, removes, gives an owner, a mode or a time, or takes a lock. Nothing for
    // any other call.
    QStringList filesChanged() const;
};

// Where the child `pid` stopped at a system call (PTRACE_SYSCALL with PTRACE_O_TRACESYSGOOD): the call,
// before it runs or as it returns.
SystemCall systemCallOf(pid_t pid);

// What becomes of the child at a call: it goes on, or it is killed (SIGKILL) before the call runs.
enum class AtCall { GoOn, Kill };

// In the child's body: stops until the parent follows it, which it must do with followCalls(). False when
// the system lets no parent follow it.
bool watchedFromHere();
// Follows the child `child` from its stop in watchedFromHere() to its end, `at` deciding before each of its
// system calls. Its wait status (WIFSIGNALED for a child killed or ended by the system).
int followCalls(pid_t child, const std::function<AtCall(const SystemCall&)>& at);
// Runs `body` in a child of this process, watched from its start and followed by `follow` (which gives its
// wait status); gives an exit code that tells what became of it, for a process of the child's user that
// follows it (only a process of the same user, or one with every right, may narrow another's limits) to end
// with.
int followedInChild(const std::function<int()>& body, const std::function<int(pid_t)>& follow);
// The wait status of the child followedInChild() ran, from the wait status of the process that ended with its
// exit code.
int statusOfFollowed(int status);
// Narrows the file-size limit of the process `pid` to `bytes` from now on, as `ulimit -f` would have: `pid`
// is the caller's user's, or the caller has every right.
bool limitFileSize(pid_t pid, rlim_t bytes);
// Follows the child until its first write into the folder `folder` (a file in it written or cut), from which
// on no file of the child grows past `bytes`: a disk that takes only so many bytes there, and none of which
// anything written elsewhere before (the saver's own folder) took up.
int limitFromFirstWriteInto(pid_t child, const QString& folder, rlim_t bytes);
// Follows the child to its end, running `act` once, before the child's writing call into the file `file`
// (written or cut) of the number `nth`: a disk that fails at that moment, say.
int beforeWriteInto(pid_t child, const QString& file, int nth, const std::function<void()>& act);
