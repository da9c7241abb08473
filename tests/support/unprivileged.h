#pragma once
// Folders that the test's user cannot write, made real. An ordinary user cannot write a folder without write
// permission; root writes it all the same, so a test running as root (as in CI) runs once more as the
// unprivileged user "nobody", for whom the permissions hold as they hold for a user of an installed program.
//
//     if (const auto rerun = rerunAsUnprivilegedUser()) { EXPECT_TRUE(*rerun); return; }
//     const UnwritableFolder readOnly(programFolder());

#include <QString>
#include <gtest/gtest.h>
#include <optional>

// Under root: runs the current test in a child program as user and group 65534 and gives its outcome (its
// output on failure). Otherwise nothing, and the caller goes on with the test itself.
std::optional<testing::AssertionResult> rerunAsUnprivilegedUser();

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
