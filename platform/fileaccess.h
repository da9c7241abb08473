#pragma once
// Who may do what with a file, as the system decides it: user names, a user's groups, access ACLs and the
// rights they give. Used by the one file writer and its way back.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

namespace textfile::detail {

// The value of the extended attribute `name` of the file open as `handle`: empty when it has none; nothing,
// with errno set, when it cannot be read (ENOTSUP or EOPNOTSUPP: its file system keeps none).
std::optional<QByteArray> attributeOf(int handle, const char* name);

// The name of a user, or the number where the system knows no name.
QString userName(uid_t user);
// The name of a group, or the number where the system knows no name.
QString groupName(gid_t group);

// Gives the file open as `handle` the owner and the group (-1: as it is) as far as the running user may give
// them: both, or the group alone where the owner cannot be given (only the superuser gives a file away; a
// user gives it a group he is a member of).
void giveOwnerAndGroup(int handle, uid_t owner, gid_t group);

// Whether the user `who` may write the file open as `handle`, by the rules the system applies: owner, named
// user, the groups (the file's own and those its ACL names), others.
bool userMayWriteFile(uid_t who, int handle, const struct stat& file);

// Whether the running user may write `name` in `folder` (AT_FDCWD: `name` is a path), by the system's own
// check; a file or folder that no one may write is read-only to the superuser too. Sets errno when not.
bool runningUserMayWrite(int folder, const char* name, const struct stat& st, int how);

// Gives `to` the access ACL of `from`, or none when `from` has none (a folder's default ACL may have given
// the new file one). False when `from` has one that `to` cannot take.
bool copyAcl(int from, int to);

// Gives a copy (open as `to`) of the file open as `from` read access for exactly those the file lets read,
// where the copy cannot have the file's group: nothing for its own group (it is another one), read rights
// for the users and groups the file's ACL names, its owner and the members of its group by name.
void giveReadersWithoutGroup(int from, const struct stat& file, int to);

} // namespace textfile::detail
