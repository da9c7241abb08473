#pragma once
// Folders that the test's user cannot write, made real. An ordinary user cannot write a folder without write
// permission; root writes it all the same, so a test running as root (as in CI) runs once more as the
// unprivileged user "nobody", for whom the permissions hold as they hold for a user of an installed program.
//
//     if (const auto rerun = rerunAsUnprivilegedUser()) { EXPECT_TRUE(*rerun); return; }
//     const UnwritableFolder readOnly(programFolder());

#include <QByteArray>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/types.h>

// The unprivileged user and group of the system ("nobody", "nogroup").
inline constexpr uid_t NobodyId = 65534;

// Under root: runs the current test in a child program as user and group 65534 and gives its outcome (its
// output on failure). Otherwise nothing, and the caller goes on with the test itself.
std::optional<testing::AssertionResult> rerunAsUnprivilegedUser();

// Under root: runs `body` in a forked child process that has dropped to user and group 65534 (setresgid,
// setresuid, no supplementary groups) and gives its outcome; the root test sets the scene before and checks
// it after. Without root: nothing (the caller skips). `body` reports through its result, not gtest macros.
std::optional<testing::AssertionResult>
asUnprivilegedUser(const std::function<testing::AssertionResult()>& body);

// A child process forked to act in a test as another program would: as user and group 65534 when `asNobody`
// (under root), running `body`, whose result is the child's exit code. The test goes on meanwhile;
// waitChild() gives the child's wait status (WIFSIGNALED and WTERMSIG tell a child the system ended).
pid_t startChild(const std::function<int()>& body, bool asNobody);
int waitChild(pid_t child);
// What a child tells its parent through a pipe: send() writes all of `bytes` (false when the pipe takes no
// more); receive() gives everything until the pipe's writers close it, and closes it.
bool send(int pipe, const QByteArray& bytes);
QByteArray receive(int pipe);

// Takes the write permission of a folder away while it lives, and gives it back (so the folder can be
// removed) when it ends.
class UnwritableFolder {
  public:
    explicit UnwritableFolder(const QString& folder);
    ~UnwritableFolder();
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

  private:
    QString folder_;
};
