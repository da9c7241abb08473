#pragma once
// Users of an office sharing a case folder, made real: three users, each with a group of their own, all three
// members of one office group. The superuser creates them once (groupadd, useradd) and a test acts as one of
// them in a child process.
//
//     if (!OfficeUsers::ready()) GTEST_SKIP() << "only the superuser can make the office's users";
//     const pid_t child = startChildAs(OfficeUsers::Coworker, [&] { ...; return 0; });
//     EXPECT_EQ(waitChild(child), 0);

#include <QString>
#include <functional>
#include <sys/types.h>

namespace OfficeUsers {

// The owner of a case, a co-worker the owner shares it with, and a third member of the office.
enum User { Owner, Coworker, Third };

// Whether the users and the office group exist, creating them when missing; false unless the test runs as the
// superuser on a system that can add users.
bool ready();
QString name(User user);
uid_t uid(User user);
// The user's own group, and the office's.
gid_t ownGroup(User user);
gid_t officeGroup();

} // namespace OfficeUsers

// A child process forked to act as `user` would (its own group, its groups, the office's among them, and
// HOME set to `home` when given), running `body`, whose result is the child's exit code. waitChild() gives
// its status.
pid_t startChildAs(OfficeUsers::User user, const std::function<int()>& body, const QString& home = {});
