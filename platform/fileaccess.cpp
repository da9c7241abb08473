/*
 * Reads and writes POSIX access ACLs straight from their extended attribute, in the stored layout
 * of a 32-bit version followed by fixed-size tag, permission and id entries, and decides from
 * those entries, the mode bits and the user and group databases who may write a file. attributeOf
 * fetches a raw attribute, and storedAcl treats a file system without attributes as having no ACL.
 * aclOf checks that raw value and splits it into entries, which userMayWriteFile and
 * giveReadersWithoutGroup walk with the mask applied, while copyAcl passes the raw bytes on
 * unchanged. User and group names fall back to their numbers.
 */
#include "platform/fileaccess.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace textfile::detail {

namespace {

const char AclName[] = "system.posix_acl_access";

// A user's entry in the user database: name and primary group.
struct UserEntry {
    QByteArray name;
    gid_t group = 0;
};

std::optional<UserEntry> userEntry(uid_t user) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    // Fixed buffer for the reentrant lookup; an entry that does not fit makes getpwuid_r fail,
    // which reads here as an unknown user.
    char buffer[16384];
    if (::getpwuid_r(user, &entry, buffer, sizeof buffer, &found) != 0 || !found) return std::nullopt;
    return UserEntry{QByteArray(found->pw_name), found->pw_gid};
}

// The groups of a user: the primary one and those the group database lists the user in.
QList<gid_t> groupsOf(uid_t user) {
    const std::optional<UserEntry> entry = userEntry(user);
    if (!entry) return {};
    // getgrouplist stores at most n groups; when the user has more it returns -1 and sets n to the
    // full count, so the list is grown to that count and asked once more.
    int n = 64;
    QList<gid_t> groups(n);
    if (::getgrouplist(entry->name.constData(), entry->group, groups.data(), &n) < 0) {
        groups.resize(n);
        ::getgrouplist(entry->name.constData(), entry->group, groups.data(), &n);
    }
    // Trims to the count actually stored, e.g. 3 groups leave 3 of the 64 slots.
    groups.resize(n);
    return groups;
}

// The entries of an access ACL as the system stores it.
struct AclEntry {
    // Two 16-bit fields and a 32-bit id make 8 bytes, the size of each stored entry, so entries
    // are copied byte for byte.
    quint16 tag;
    quint16 perm;
    quint32 id;
};
enum : quint16 {
    AclUserObj = 1,
    AclUser = 2,
    AclGroupObj = 4,
    AclGroup = 8,
    AclMask = 0x10,
    AclOther = 0x20
};
constexpr quint32 AclVersion = 2;

// The access ACL of the file open as `handle` as the system stores it: empty when it has none (or its file
// system keeps none), nothing when it cannot be read.
std::optional<QByteArray> storedAcl(int handle) {
    const std::optional<QByteArray> acl = attributeOf(handle, AclName);
    // No attribute support counts as no ACL, so callers fall back on the mode bits instead of
    // failing.
    if (!acl && (errno == ENOTSUP || errno == EOPNOTSUPP)) return QByteArray();
    return acl;
}

// The entries of the access ACL of the file open as `handle`; nothing when it has none.
std::optional<QList<AclEntry>> aclOf(int handle) {
    const std::optional<QByteArray> acl = storedAcl(handle);
    // The stored form is a 4-byte version, then whole 8-byte entries: 44 bytes gives 4 + 5×8, five
    // entries, while 43 bytes, or fewer than 4 (an empty, no-ACL value among them), gives nothing.
    if (!acl || acl->size() < qsizetype(sizeof(quint32)) ||
        (size_t(acl->size()) - sizeof(quint32)) % sizeof(AclEntry) != 0)
        return std::nullopt;
    quint32 version = 0;
    std::memcpy(&version, acl->constData(), sizeof version);
    if (version != AclVersion) return std::nullopt;
    QList<AclEntry> entries(qsizetype((size_t(acl->size()) - sizeof(quint32)) / sizeof(AclEntry)));
    // The entries are copied out of the byte array into the list's own storage, not read in place.
    std::memcpy(entries.data(), acl->constData() + sizeof(quint32), size_t(acl->size()) - sizeof(quint32));
    return entries;
}

quint16 maskOf(const QList<AclEntry>& acl) {
    for (const AclEntry& e : acl)
        if (e.tag == AclMask) return e.perm;
    // Without a mask entry, 7 keeps every named permission as it is when ANDed with it.
    return 7;
}

} // namespace

std::optional<QByteArray> attributeOf(int handle, const char* name) {
    // Starts with a 4096-byte buffer, so most attributes come in a single call.
    QByteArray value(4096, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::fgetxattr(handle, name, value.data(), size_t(value.size()));
        if (n >= 0) {
            value.truncate(n);
            return value;
        }
        if (errno == ENODATA) return QByteArray();
        // ERANGE means the buffer was too small; any other failure returns nothing with errno left
        // as the call set it.
        if (errno != ERANGE) return std::nullopt;
        // Grown since it was measured: measured again.
        const ssize_t size = ::fgetxattr(handle, name, nullptr, 0);
        // A null buffer asks only for the size; the loop then reads again, since the value can
        // change once more between the two calls.
        if (size < 0) return errno == ENODATA ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
        value.resize(size);
    }
}

QString userName(uid_t user) {
    const std::optional<UserEntry> entry = userEntry(user);
    // An unknown user shows as its number, e.g. "1001".
    return entry ? QString::fromLocal8Bit(entry->name) : QString::number(user);
}

QString groupName(gid_t group) {
    struct group entry {};
    struct group* found = nullptr;
    char buffer[16384];
    if (::getgrgid_r(group, &entry, buffer, sizeof buffer, &found) != 0 || !found)
        return QString::number(group);
    return QString::fromLocal8Bit(found->gr_name);
}

void giveOwnerAndGroup(int handle, uid_t owner, gid_t group) {
    struct stat mine {};
    if (::fstat(handle, &mine) != 0) return;
    // -1 means keep as is; only a value that differs from the file's own counts, so a call that
    // changes nothing makes no fchown at all.
    const bool otherOwner = owner != uid_t(-1) && owner != mine.st_uid;
    const bool otherGroup = group != gid_t(-1) && group != mine.st_gid;
    if (!otherOwner && !otherGroup) return;
    // Both are given at once first; when that fails and the group differs, the group alone is
    // tried, and the result of that last try is not checked.
    if (::fchown(handle, owner, group) == 0 || !otherGroup) return;
    [[maybe_unused]] const int given = ::fchown(handle, uid_t(-1), group);
}

bool userMayWriteFile(uid_t who, int handle, const struct stat& file) {
    // The superuser and the owner get true without the mode or the ACL being looked at.
    if (who == 0 || who == file.st_uid) return true;
    const QList<gid_t> groups = groupsOf(who);
    const std::optional<QList<AclEntry>> acl = aclOf(handle);
    // Without an ACL, the group write bit (020) decides for members of the file's group, and the
    // others bit (02) decides for everyone else.
    if (!acl) return (groups.contains(file.st_gid) ? file.st_mode & 020 : file.st_mode & 02) != 0;
    const quint16 mask = maskOf(*acl);
    for (const AclEntry& e : *acl)
        if (e.tag == AclUser && e.id == who) return (e.perm & mask & 2) != 0;
    bool member = false;
    // Any matching group entry that keeps write after the mask grants it; matching groups that
    // lack it deny, and the others entry is then not consulted.
    for (const AclEntry& e : *acl) {
        const bool ofGroup = (e.tag == AclGroupObj && groups.contains(file.st_gid)) ||
                             (e.tag == AclGroup && groups.contains(gid_t(e.id)));
        if (!ofGroup) continue;
        if (e.perm & mask & 2) return true;
        member = true;
    }
    if (member) return false;
    // The others entry is not limited by the mask.
    for (const AclEntry& e : *acl)
        if (e.tag == AclOther) return (e.perm & 2) != 0;
    return false;
}

bool runningUserMayWrite(int folder, const char* name, const struct stat& st, int how) {
    // AT_EACCESS checks with the effective ids; AT_SYMLINK_NOFOLLOW checks a link itself, not its
    // target.
    if (::faccessat(folder, name, how, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) return false;
    // The system check lets the superuser write whatever the mode; this refuses when no write bit
    // is set at all, with errno set as a failed check would set it.
    if ((st.st_mode & 0222) == 0) {
        errno = EACCES;
        return false;
    }
    return true;
}

bool copyAcl(int from, int to) {
    const std::optional<QByteArray> acl = storedAcl(from);
    if (!acl) return false;
    // An empty value means `from` has no ACL, so any ACL `to` got (e.g. from a folder's default
    // ACL) is removed; a missing attribute or no support both count as already having none.
    if (acl->isEmpty())
        return ::fremovexattr(to, AclName) == 0 || errno == ENODATA || errno == ENOTSUP ||
               errno == EOPNOTSUPP;
    return ::fsetxattr(to, AclName, acl->constData(), size_t(acl->size()), 0) == 0;
}

void giveReadersWithoutGroup(int from, const struct stat& file, int to) {
    QList<AclEntry> entries;
    // Adds an entry, or ORs the permission into an existing entry with the same tag and id, so a
    // user named twice ends up in one entry.
    auto name = [&entries](quint16 tag, quint32 id, quint16 perm) {
        for (AclEntry& e : entries)
            if (e.tag == tag && e.id == id) {
                e.perm |= perm;
                return;
            }
        entries.append({tag, perm, id});
    };
    // The group class's read bit from the mode, as 4 or 0; when there is an ACL, the masked group
    // entry replaces it.
    quint16 groupRead = (file.st_mode >> 3) & 4;
    if (const std::optional<QList<AclEntry>> acl = aclOf(from)) {
        const quint16 mask = maskOf(*acl);
        for (const AclEntry& e : *acl) {
            // Only read (4) carries over; write and execute are dropped.
            if (e.tag == AclUser || e.tag == AclGroup) name(e.tag, e.id, e.perm & mask & 4);
            if (e.tag == AclGroupObj) groupRead = e.perm & mask & 4;
        }
    }
    // The file's owner becomes a named user with its read bit, unless that owner is the running
    // user, who is covered by the owner entry below.
    if (file.st_uid != ::geteuid()) name(AclUser, quint32(file.st_uid), (file.st_mode >> 6) & 4);
    // The file's group becomes a named group, since the copy's own group is a different one.
    name(AclGroup, quint32(file.st_gid), groupRead);
    // The mask is the union of all named permissions, so it cuts none of them; e.g. entries with 4
    // and 0 give a mask of 4.
    quint16 groupClass = 0;
    for (const AclEntry& e : entries)
        groupClass |= e.perm;
    // The owner reads and writes, the owning group gets nothing, and others keep only the read bit
    // of the mode.
    entries.append({AclUserObj, 6, 0});
    entries.append({AclGroupObj, 0, 0});
    entries.append({AclMask, groupClass, 0});
    entries.append({AclOther, quint16(file.st_mode & 04), 0});
    // Entries are stored sorted by tag, and by id within a tag.
    std::sort(entries.begin(), entries.end(), [](const AclEntry& a, const AclEntry& b) {
        return a.tag != b.tag ? a.tag < b.tag : a.id < b.id;
    });
    // The version header comes first, then each entry's 8 raw bytes.
    QByteArray acl(reinterpret_cast<const char*>(&AclVersion), sizeof AclVersion);
    for (const AclEntry& e : entries)
        acl.append(reinterpret_cast<const char*>(&e), sizeof e);
    // A file system without ACLs keeps the copy to its owner and others as the mode says.
    ::fsetxattr(to, AclName, acl.constData(), size_t(acl.size()), 0);
}

} // namespace textfile::detail
