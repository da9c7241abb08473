#pragma once
// Users of an office sharing a case folder, made real: three users, each with a group of their own, all three
// members of one office group, named after the build folder. CTest makes them once before the first test that
// needs them and removes them after the last (the office_users fixture, scripts/office_users.sh); a test acts
// as one of them in a child process.
//
//     if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as the office's users";
//     ASSERT_TRUE(OfficeUsers::ready());
//     const pid_t child = startChildAs(OfficeUsers::Coworker, [&] { ...; return 0; });
//     EXPECT_EQ(waitChild(child), 0);

#include <QString>
#include <functional>
#include <sys/types.h>

namespace OfficeUsers {

// The owner of a case, a co-worker the owner shares it with, and a third member of the office.
enum User { Owner, Coworker, Third };

// Whether the users and the office group exist. A test program run by hand, outside CTest, makes them when
// missing (the next run of the whole suite removes them); false unless it runs as the superuser on a system
// that can add users.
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
