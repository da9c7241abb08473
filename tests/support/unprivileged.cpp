/*
 * Lets a test running as root repeat itself, or one function of itself, as user and group 65534,
 * and lets tests fork helper processes that talk through pipes. Both repeats go through runChild,
 * which forks, gives the child a pipe's write end, gathers all it writes until end-of-file and
 * then reaps it. rerunAsUnprivilegedUser execs the test program for the current test alone, while
 * asUnprivilegedUser runs a function in the forked copy. Without root both return no result and
 * the test carries on itself.
 */
#include "tests/support/unprivileged.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <grp.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Used both as the user id and as the group id.
constexpr uid_t Nobody = NobodyId;
// Exit status of the child when execv returns; the parent takes it to mean that nobody cannot
// reach the program, and retries with a copy.
constexpr int ExecFailed = 126;

// Every id of the process, real, effective and saved, so that nothing of root can come back.
bool dropToNobody() {
    // Supplementary groups go first and the group ids before the user id, since once uid 0 is
    // given up the process may change neither; the chain stops at the first call that fails.
    return ::setgroups(0, nullptr) == 0 && ::setresgid(Nobody, Nobody, Nobody) == 0 &&
           ::setresuid(Nobody, Nobody, Nobody) == 0;
}

struct ChildRun {
    // Stays -1 when the pipe or the fork fails, which the callers' exit checks do not take for a
    // clean exit.
    int status = -1;
    std::string output;
};

// Forks a child that runs `inChild` with the write end of a pipe and exits with its status; collects what the
// child writes there.
ChildRun runChild(const std::function<int(int out)>& inChild) {
    ChildRun run;
    int pipe[2];
    if (::pipe(pipe) != 0) return run;
    const pid_t child = ::fork();
    // _exit in the child skips the static destructors and atexit handlers of the gtest and Qt
    // state it copied.
    if (child == 0) {
        ::close(pipe[0]);
        ::_exit(inChild(pipe[1]));
    }
    ::close(pipe[1]);
    // The parent's write end is closed first, or reading would never reach end-of-file while the
    // parent itself still held a writer.
    if (child < 0) {
        ::close(pipe[0]);
        return run;
    }
    char buffer[4096];
    // Reads until every writer has closed the pipe, including a program the child exec'd; only
    // then is the child reaped.
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, size_t(n));
    ::close(pipe[0]);
    ::waitpid(child, &run.status, 0);
    return run;
}

// Runs `program` with `argument` as user nobody and collects what it prints.
ChildRun runAsNobody(const std::string& program, const std::string& argument) {
    return runChild([&](int out) {
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::close(out);
        // A failed drop exits 125, so it is not taken for the exec failure that sets off the copy.
        if (!dropToNobody()) return 125;
        const char* argv[] = {program.c_str(), argument.c_str(), nullptr};
        ::execv(program.c_str(), const_cast<char* const*>(argv));
        return ExecFailed;
    });
}

} // namespace

std::optional<testing::AssertionResult> rerunAsUnprivilegedUser() {
    if (::geteuid() != 0) return std::nullopt;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    // The child program runs only this test; there the euid is not 0, so this call returns nothing
    // and the test runs itself.
    const std::string filter =
        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    std::string program = QCoreApplication::applicationFilePath().toStdString();
    ChildRun run = runAsNobody(program, filter);
    // A build folder closed to other users: the same program, copied where nobody may run it.
    QTemporaryDir open;
    if (WIFEXITED(run.status) && WEXITSTATUS(run.status) == ExecFailed) {
        const QString copy = open.filePath(QStringLiteral("test"));
        // Nobody counts as "other", so read and execute for others let it enter the folder.
        QFile::setPermissions(open.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                               QFile::ReadOther | QFile::ExeOther);
        if (!QFile::copy(QCoreApplication::applicationFilePath(), copy))
            return testing::AssertionFailure() << "cannot copy the test program for user nobody";
        program = copy.toStdString();
        run = runAsNobody(program, filter);
    }
    if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0)
        return testing::AssertionFailure() << "as user nobody the test failed (status " << run.status
                                           << "):\n" << run.output;
    // A filter that found no test passes too: the run must have passed this one test.
    if (run.output.find("[  PASSED  ] 1 test.") == std::string::npos ||
        run.output.find("[  SKIPPED ]") != std::string::npos)
        return testing::AssertionFailure() << "as user nobody the test did not run:\n" << run.output;
    return testing::AssertionSuccess();
}

std::optional<testing::AssertionResult>
asUnprivilegedUser(const std::function<testing::AssertionResult()>& body) {
    if (::geteuid() != 0) return std::nullopt;
    // body runs in the forked copy: its changes to memory stay there, and only effects outside the
    // process, such as files, reach the root parent.
    const ChildRun run = runChild([&](int out) {
        std::string report = "cannot become user nobody";
        bool passed = false;
        if (dropToNobody()) {
            const testing::AssertionResult result = body();
            passed = bool(result);
            report = result.message();
        }
        // A partial write carries on from where it stopped; a failed or empty write gives up the
        // rest of the report.
        for (size_t done = 0; done < report.size();) {
            const ssize_t n = ::write(out, report.data() + done, report.size() - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        return passed ? 0 : 1;
    });
    if (WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "as user nobody (status " << run.status << "): " << run.output;
}

// Returns the child's pid, or -1 when fork fails; the child never returns, exiting 125 when the
// drop fails and with body's result otherwise.
pid_t startChild(const std::function<int()>& body, bool asNobody) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (asNobody && !dropToNobody()) ::_exit(125);
        ::_exit(body());
    }
    return child;
}

int waitChild(pid_t child) {
    int status = -1;
    // Retries only on EINTR; any other failure leaves the status at -1.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

bool send(int pipe, const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(pipe, bytes.constData() + done, size_t(bytes.size() - done));
        // An interrupted write is retried, and a partial one continues from where it stopped.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

QByteArray receive(int pipe) {
    QByteArray bytes;
    char piece[4096];
    for (;;) {
        const ssize_t n = ::read(pipe, piece, sizeof piece);
        if (n < 0 && errno == EINTR) continue;
        // A read error ends the loop as end-of-file does; the descriptor is closed in either case.
        if (n <= 0) break;
        bytes.append(piece, n);
    }
    ::close(pipe);
    return bytes;
}

// Read and execute stay for everyone; only write is taken away.
UnwritableFolder::UnwritableFolder(const QString& folder) : folder_(folder) {
    QFile::setPermissions(folder_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::ExeOther);
}

UnwritableFolder::~UnwritableFolder() {
    // The earlier mode is not kept: the owner gets rwx and the group r-x, and others get nothing.
    QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                       QFile::ExeGroup);
}
