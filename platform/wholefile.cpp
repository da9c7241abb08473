// The one file writer: a file written whole or not at all, as the user who runs the program, one save at a
// time, with a way back whenever the file itself has to be written.

#include "platform/system.h"
#include "platform/textfile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace textfile {

namespace {

// A leftover this young may be the copy of a save still going on in another program (a client-file folder can
// be shared); an older one is a save that was cut off.
constexpr qint64 LeftoverAgeSecs = 10 * 60;
const QString LeftoverMark = QStringLiteral(".vdlsave-");
constexpr int CopyLetters = 6;
// The kept version of a file written in place: its name, this mark and a key of twelve hex digits.
const QString KeptMark = QStringLiteral(".vdlkept-");
constexpr int KeyDigits = 12;
// Bytes are written on in pieces of this size, and old bytes copied so: nothing of a file is held whole.
constexpr qsizetype PieceSize = 64 * 1024;
const char AclName[] = "system.posix_acl_access";
// Where a file names the kept version of the save in place that is changing it.
const char MarkName[] = "user.vdlkept";

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// The number the program's messages give a refusal of the system.
int numberFor(int code) {
    return code == EACCES || code == EPERM || code == EROFS ? vb::ErrPermissionDenied : vb::ErrPathFileAccess;
}

void closeHandle(int& handle) {
    if (handle >= 0) ::close(std::exchange(handle, -1));
}

// As much of a file's name as leaves `room` bytes for what follows it within the longest name the system
// takes (a name of 241 to 255 bytes).
QString stemWithin(const QString& fileName, qsizetype room) {
    QString stem = fileName;
    while (!stem.isEmpty() && encoded(stem).size() > NAME_MAX - room)
        stem.chop(stem.size() >= 2 && stem.back().isLowSurrogate() ? 2 : 1);
    return stem;
}

// The part of a file's name that its copy's name starts with.
QString copyStem(const QString& fileName) {
    return stemWithin(fileName, LeftoverMark.size() + CopyLetters);
}

// The part of a file's name that its kept version's name starts with, with room left for the mark, the key
// and the copy the kept version is first written under.
QString keptStem(const QString& fileName) {
    return stemWithin(fileName, LeftoverMark.size() + CopyLetters + KeptMark.size() + KeyDigits);
}

// The start of the names of the kept versions of the file `name`.
QByteArray keptPrefix(const QByteArray& name) {
    return encoded(keptStem(QFile::decodeName(name)) + KeptMark);
}

// The name of the kept version of the file `name` (as the folder holds it) under `key`.
QByteArray keptNameFor(const QByteArray& name, const QByteArray& key) {
    return keptPrefix(name) + key;
}

// A key no other user can guess, so that no one can put a file beforehand where a save puts its copy.
QByteArray randomKey() {
    const quint64 n = QRandomGenerator::system()->generate64() & ((quint64(1) << (4 * KeyDigits)) - 1);
    return QByteArray::number(n, 16).rightJustified(KeyDigits, '0');
}

bool isKey(QByteArrayView key) {
    if (key.size() != KeyDigits) return false;
    for (const char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// The key of `entry` when it is the name of a kept version whose names start with `prefix`, else nothing.
QByteArray keyOfKeptName(QByteArrayView entry, const QByteArray& prefix) {
    if (!entry.startsWith(prefix) || !isKey(entry.sliced(prefix.size()))) return {};
    return entry.sliced(prefix.size()).toByteArray();
}

// The key of the kept version that the file open as `handle` names: a save in place names its copy on the
// file before it changes a byte and drops the name once the file is whole. Only a user who may write the
// file can name one. An empty key when it names none; nothing when its file system keeps no names.
std::optional<QByteArray> markOf(int handle) {
    char value[64];
    const ssize_t n = ::fgetxattr(handle, MarkName, value, sizeof value);
    if (n < 0 && (errno == ENOTSUP || errno == EOPNOTSUPP)) return std::nullopt;
    if (n < 0 || !isKey(QByteArrayView(value, n))) return QByteArray();
    return QByteArray(value, n);
}

// The name of a user, or the number where the system knows no name.
QString userName(uid_t user) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[16384];
    if (::getpwuid_r(user, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(user);
}

// The entries of an access ACL as the system stores it.
struct AclEntry {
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

// The access ACL of the file open as `handle`; nothing when it has none.
std::optional<QList<AclEntry>> aclOf(int handle) {
    QByteArray acl(4096, Qt::Uninitialized);
    const ssize_t n = ::fgetxattr(handle, AclName, acl.data(), size_t(acl.size()));
    if (n < qsizetype(sizeof(quint32)) || (size_t(n) - sizeof(quint32)) % sizeof(AclEntry) != 0)
        return std::nullopt;
    quint32 version = 0;
    std::memcpy(&version, acl.constData(), sizeof version);
    if (version != AclVersion) return std::nullopt;
    QList<AclEntry> entries(qsizetype((size_t(n) - sizeof(quint32)) / sizeof(AclEntry)));
    std::memcpy(entries.data(), acl.constData() + sizeof(quint32), size_t(n) - sizeof(quint32));
    return entries;
}

// Whether the user `who` may write the file open as `handle`, by the rules the system applies: owner, named
// user, the groups (the file's own and those the ACL names), others.
bool userMayWriteFile(uid_t who, int handle, const struct stat& file) {
    if (who == 0 || who == file.st_uid) return true;
    QList<gid_t> groups;
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[16384];
    if (::getpwuid_r(who, &entry, buffer, sizeof buffer, &found) == 0 && found) {
        int n = 64;
        groups.resize(n);
        if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &n) < 0) {
            groups.resize(n);
            ::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &n);
        }
        groups.resize(n);
    }
    const std::optional<QList<AclEntry>> acl = aclOf(handle);
    if (!acl) return (groups.contains(file.st_gid) ? file.st_mode & 020 : file.st_mode & 02) != 0;
    quint16 mask = 7;
    for (const AclEntry& e : *acl)
        if (e.tag == AclMask) mask = e.perm;
    for (const AclEntry& e : *acl)
        if (e.tag == AclUser && e.id == who) return (e.perm & mask & 2) != 0;
    bool member = false;
    for (const AclEntry& e : *acl) {
        const bool ofGroup = (e.tag == AclGroupObj && groups.contains(file.st_gid)) ||
                             (e.tag == AclGroup && groups.contains(gid_t(e.id)));
        if (!ofGroup) continue;
        if (e.perm & mask & 2) return true;
        member = true;
    }
    if (member) return false;
    for (const AclEntry& e : *acl)
        if (e.tag == AclOther) return (e.perm & 2) != 0;
    return false;
}

// The access ACL of a copy of the file open as `from` that cannot have the file's group: nothing for its
// owning group (the copy's group is another one), and read rights only for those the file lets read: the
// users and groups its ACL names, its owner and the members of its group by name.
QByteArray aclWithoutGroup(int from, const struct stat& file) {
    QList<AclEntry> entries;
    auto name = [&entries](quint16 tag, quint32 id, quint16 perm) {
        for (AclEntry& e : entries)
            if (e.tag == tag && e.id == id) {
                e.perm |= perm;
                return;
            }
        entries.append({tag, perm, id});
    };
    quint16 groupRead = (file.st_mode >> 3) & 4;
    if (const std::optional<QList<AclEntry>> acl = aclOf(from)) {
        quint16 mask = 7;
        for (const AclEntry& e : *acl)
            if (e.tag == AclMask) mask = e.perm;
        for (const AclEntry& e : *acl) {
            if (e.tag == AclUser || e.tag == AclGroup) name(e.tag, e.id, e.perm & mask & 4);
            if (e.tag == AclGroupObj) groupRead = e.perm & mask & 4;
        }
    }
    if (file.st_uid != ::geteuid()) name(AclUser, quint32(file.st_uid), (file.st_mode >> 6) & 4);
    name(AclGroup, quint32(file.st_gid), groupRead);
    quint16 groupClass = 0;
    for (const AclEntry& e : entries)
        groupClass |= e.perm;
    entries.append({AclUserObj, 6, 0});
    entries.append({AclGroupObj, 0, 0});
    entries.append({AclMask, groupClass, 0});
    entries.append({AclOther, quint16(file.st_mode & 04), 0});
    std::sort(entries.begin(), entries.end(), [](const AclEntry& a, const AclEntry& b) {
        return a.tag != b.tag ? a.tag < b.tag : a.id < b.id;
    });
    QByteArray acl(reinterpret_cast<const char*>(&AclVersion), sizeof AclVersion);
    for (const AclEntry& e : entries)
        acl.append(reinterpret_cast<const char*>(&e), sizeof e);
    return acl;
}

// Whether the running user may write `name` in `folder`, by the system's own check; a file or folder that no
// one may write is marked read-only and refuses the superuser too. Sets errno when not.
bool userMayWrite(int folder, const char* name, const struct stat& st, int how) {
    if (::faccessat(folder, name, how, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) return false;
    if ((st.st_mode & 0222) == 0) {
        errno = EACCES;
        return false;
    }
    return true;
}

// A file's place: the folder that really holds it (a handle, so that nothing put on the way later is
// followed), its name there, and its whole path.
struct Place {
    int folder = -1;
    QByteArray name;
    QString path;
};

// Follows `path` the way the system does, name by name, each link from the folder it really stands in, and
// refuses (EACCES) a link that neither the running user, the superuser nor the owner of that folder made:
// another user could have planted it in a folder many may write (the rule the system itself applies to
// sticky folders). A link in the last name is followed only when `followLast`. False with errno set.
bool locate(const QString& path, bool followLast, Place& place) {
    QByteArray whole = encoded(path);
    if (!whole.startsWith('/')) whole = encoded(QDir::currentPath()) + '/' + whole;
    std::deque<QByteArray> names;
    for (const QByteArray& n : whole.split('/'))
        if (!n.isEmpty() && n != ".") names.push_back(n);
    QList<QByteArray> real;
    int folder = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    auto failWith = [&folder](int code) {
        closeHandle(folder);
        errno = code;
        return false;
    };
    int links = 0;
    while (!names.empty()) {
        const QByteArray name = names.front();
        names.pop_front();
        if (name == "..") {
            if (!real.isEmpty()) real.removeLast();
            const int up = ::openat(folder, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (up < 0) return failWith(errno);
            closeHandle(folder);
            folder = up;
            continue;
        }
        const bool last = names.empty();
        struct stat st {};
        const bool exists = ::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (!exists && !(last && errno == ENOENT)) return failWith(errno);
        if (exists && S_ISLNK(st.st_mode) && (!last || followLast)) {
            struct stat holder {};
            if (::fstat(folder, &holder) != 0) return failWith(errno);
            if (st.st_uid != ::geteuid() && st.st_uid != 0 && st.st_uid != holder.st_uid)
                return failWith(EACCES);
            if (++links > 40) return failWith(ELOOP);
            QByteArray target(PATH_MAX, Qt::Uninitialized);
            const ssize_t n = ::readlinkat(folder, name.constData(), target.data(), size_t(target.size()));
            if (n < 0) return failWith(errno);
            target.truncate(n);
            if (target.startsWith('/')) {
                const int root = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (root < 0) return failWith(errno);
                closeHandle(folder);
                folder = root;
                real.clear();
            }
            const QList<QByteArray> parts = target.split('/');
            for (auto it = parts.rbegin(); it != parts.rend(); ++it)
                if (!it->isEmpty() && *it != ".") names.push_front(*it);
            continue;
        }
        if (last) {
            place.folder = folder;
            place.name = name;
            QByteArray full;
            for (const QByteArray& r : real)
                full += '/' + r;
            place.path = QFile::decodeName(full + '/' + name);
            return true;
        }
        if (!S_ISDIR(st.st_mode)) return failWith(ENOTDIR);
        const int next = ::openat(folder, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) return failWith(errno);
        closeHandle(folder);
        folder = next;
        real.append(name);
    }
    // The path names a folder.
    return failWith(EISDIR);
}

// The folder part of a path made by locate().
QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

} // namespace

// A file system that cannot sync a folder has nothing more to give.
void syncFolder(int folder) {
    const int handle = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return;
    ::fsync(handle);
    ::close(handle);
}

QString copyLetters() {
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString letters;
    for (int i = 0; i < CopyLetters; ++i)
        letters += QChar::fromLatin1(Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))]);
    return letters;
}

bool areCopyLetters(QStringView letters) {
    if (letters.size() != CopyLetters) return false;
    for (const QChar c : letters)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))) return false;
    return true;
}

QString leftoverMark() {
    return LeftoverMark;
}

namespace {

// Creates a copy under a fresh name beside `name`: its name, the leftover mark and six letters, so that a
// copy a cut-off save leaves is known as a leftover. -1 with errno set when the folder refuses.
int createCopy(int folder, const QString& name, mode_t mode, QByteArray& copyName) {
    const QByteArray base = encoded(copyStem(name) + LeftoverMark);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = base + encoded(copyLetters());
        const int handle = ::openat(folder, candidate.constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (handle >= 0) {
            copyName = candidate;
            return handle;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// Writes all of `bytes` at `offset`; false with errno set on the first write the disk refuses.
bool writeAt(int handle, QByteArrayView bytes, off_t offset) {
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(handle, bytes.data() + done, size_t(bytes.size() - done), offset + done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

// Copies the first `size` bytes of one file into another from its start, a piece at a time.
bool copyBytes(int from, int to, qint64 size) {
    QByteArray piece(PieceSize, Qt::Uninitialized);
    for (qint64 at = 0; at < size;) {
        const ssize_t n = ::pread(from, piece.data(), size_t(qMin<qint64>(PieceSize, size - at)), at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO; // the file got shorter under a lock that should have kept it
            return false;
        }
        if (!writeAt(to, QByteArrayView(piece.constData(), n), at)) return false;
        at += n;
    }
    return true;
}

// Gives `to` the access ACL of `from`, or none when `from` has none (a folder's default ACL may have given
// the new file one). False when `from` has one that `to` cannot take.
bool copyAcl(int from, int to) {
    QByteArray acl(4096, Qt::Uninitialized);
    ssize_t n = ::fgetxattr(from, AclName, acl.data(), size_t(acl.size()));
    if (n < 0 && errno == ERANGE) {
        n = ::fgetxattr(from, AclName, nullptr, 0);
        if (n > 0) {
            acl.resize(n);
            n = ::fgetxattr(from, AclName, acl.data(), size_t(acl.size()));
        }
    }
    if (n < 0) {
        if (errno != ENODATA && errno != ENOTSUP) return false;
        if (::fremovexattr(to, AclName) != 0 && errno != ENODATA && errno != ENOTSUP) return false;
        return true;
    }
    return ::fsetxattr(to, AclName, acl.constData(), size_t(n), 0) == 0;
}

// Moves a finished copy to `name`, which must not exist yet.
bool renameNew(int folder, const QByteArray& from, int toFolder, const QByteArray& to) {
    if (::renameat2(folder, from.constData(), toFolder, to.constData(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without that rename: a second name, then the first goes.
    if (::linkat(folder, from.constData(), toFolder, to.constData(), 0) != 0) return false;
    ::unlinkat(folder, from.constData(), 0);
    return true;
}

// The running user's configuration folder, made private when the writer is the first to need it.
int openConfigurationFolder() {
    const QString folder = platform::configurationFolder();
    if (!platform::makePrivateFolder(folder)) return -1;
    Place place;
    if (!locate(folder, true, place)) return -1;
    const int handle = ::openat(place.folder, place.name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int code = errno;
    ::close(place.folder);
    errno = code;
    return handle;
}

void removeLeftoversOf(const QString& target) {
    const QString own = copyStem(QFileInfo(target).fileName());
    removeLeftovers(
        QFileInfo(target).path(), [&](const QString& name) { return savedFileOfLeftover(name) == own; },
        LeftoverAgeSecs);
}

// Removes the running user's copies of the file `name` in `folder` that a cut-off save left: copies of new
// bytes, kept versions and the copies they were written under, but the kept version under the key `keep`
// (the way back the file still needs). Where the file system keeps no marks (`keep` is nothing) kept versions
// stay. Called only while the file is locked, so that no save of it is going on. Other users' copies stay:
// they are theirs to remove.
void removeOwnCopies(int folder, const QByteArray& name, const std::optional<QByteArray>& keep) {
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    const QString own = copyStem(QFile::decodeName(name));
    const QByteArray kept = keptPrefix(name);
    bool removed = false;
    while (const dirent* e = ::readdir(entries)) {
        const QByteArray entry(e->d_name);
        const QString saved = savedFileOfLeftover(QFile::decodeName(entry));
        const bool leftover =
            saved == own || (!saved.isEmpty() && !keyOfKeptName(encoded(saved), kept).isEmpty());
        if (!leftover) {
            const QByteArray key = keyOfKeptName(entry, kept);
            if (key.isEmpty() || !keep || key == *keep) continue;
        }
        struct stat st {};
        if (::fstatat(dirfd(entries), entry.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (::unlinkat(dirfd(entries), entry.constData(), 0) == 0) removed = true;
    }
    ::closedir(entries);
    if (removed) syncFolder(folder);
}

// The kept version `name` in `folder` of the file open as `file`: a regular file of at most `limit` bytes
// (0: no limit) made by a user who may write the file (`ownOnly`: by the running user), read through the
// handle that checked it.
std::optional<KeptVersion> readKept(int folder, const QByteArray& name, const QString& path, int file,
                                    const struct stat& fileStat, qint64 limit, bool ownOnly) {
    const int handle =
        ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle < 0) return std::nullopt;
    struct stat st {};
    QByteArray bytes;
    bool ok = ::fstat(handle, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
              (limit <= 0 || st.st_size <= limit) &&
              (ownOnly ? st.st_uid == ::geteuid() : userMayWriteFile(st.st_uid, file, fileStat));
    if (ok) {
        bytes.resize(qsizetype(st.st_size));
        qint64 at = 0;
        while (ok && at < st.st_size) {
            const ssize_t n = ::pread(handle, bytes.data() + at, size_t(st.st_size - at), at);
            if (n < 0 && errno == EINTR) continue;
            ok = n > 0;
            if (ok) at += n;
        }
    }
    ::close(handle);
    if (!ok) return std::nullopt;
    return KeptVersion{path, userName(st.st_uid), QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec), bytes};
}

} // namespace

WholeFile::WholeFile(const QString& path, Links links, Access access)
    : path_(path), links_(links), access_(access) {}

void WholeFile::limitOldFile(qint64 bytes, const QString& why) {
    oldLimit_ = bytes;
    oldLimitWords_ = why;
}

WholeFile::~WholeFile() {
    cancel();
}

FileError WholeFile::error() const {
    return FileError(errorNumber_, errorCode_, errorString_, oldFileKept_,
                     oldFileKept_ ? QString() : keptCopy_);
}

bool WholeFile::fail(int number, int code, const QString& reason) {
    errorNumber_ = number;
    errorCode_ = code;
    errorString_ = reason;
    cancel();
    return false;
}

bool WholeFile::failWith(int code) {
    return fail(numberFor(code), code, systemWords(code));
}

bool WholeFile::open() {
    cancel();
    errorNumber_ = errorCode_ = 0;
    errorString_.clear();
    oldFileKept_ = true;
    keptCopy_.clear();
    Place place;
    if (!locate(path_, links_ == Links::FollowOwn, place)) {
        const int code = errno;
        if (code == ENOENT || code == ENOTDIR) return fail(vb::ErrPathNotFound, ENOENT, systemWords(ENOENT));
        return fail(code == EISDIR ? vb::ErrPathFileAccess : numberFor(code), code, systemWords(code));
    }
    folderHandle_ = place.folder;
    name_ = place.name;
    target_ = place.path;
    struct stat folder {};
    if (::fstat(folderHandle_, &folder) != 0 || !S_ISDIR(folder.st_mode))
        return fail(vb::ErrPathNotFound, ENOENT, systemWords(ENOENT));
    const bool folderWritable =
        userMayWrite(AT_FDCWD, encoded(folderOf(target_)).constData(), folder, W_OK | X_OK);
    const int folderRefusal = errno;

    QElapsedTimer waited;
    waited.start();
    struct stat old {};
    bool replacing = false;
    for (;;) {
        const bool exists = ::fstatat(folderHandle_, name_.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
        if (exists && S_ISDIR(old.st_mode)) {
            if (!userMayWrite(folderHandle_, name_.constData(), old, W_OK)) return failWith(errno);
            return fail(vb::ErrPathFileAccess, EISDIR, systemWords(EISDIR));
        }
        // A pipe or a device is no file to save over, least of all one a link leads to (the link may lead
        // into /dev); a link standing in the name is replaced by the new file.
        if (exists && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode))
            return fail(vb::ErrPathFileAccess, 0, notRegularWords());
        replacing = exists && S_ISREG(old.st_mode);
        if (!replacing) break;
        if (!userMayWrite(folderHandle_, name_.constData(), old, W_OK)) return failWith(errno);
        // The file is locked as it is found under its name; a save that renamed another file into its place
        // meanwhile leaves a file no longer named so, and the one that now is gets locked instead.
        // Open for writing, which the save's lock needs; a program file that is running can only be read, and
        // is then replaced under a lock for reading.
        constexpr int How = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        int lock = LOCK_EX;
        fileHandle_ = ::openat(folderHandle_, name_.constData(), O_RDWR | How);
        if (fileHandle_ < 0 && errno == EACCES)
            fileHandle_ = ::openat(folderHandle_, name_.constData(), O_WRONLY | How);
        else if (fileHandle_ < 0 && errno == ETXTBSY) {
            fileHandle_ = ::openat(folderHandle_, name_.constData(), O_RDONLY | How);
            lock = LOCK_SH;
        }
        if (fileHandle_ < 0) {
            const int code = errno;
            if ((code == ENOENT || code == ELOOP) && waited.elapsed() < kSaveWaitMs) continue;
            return failWith(code);
        }
        QString refusal;
        if (!lockWithin(fileHandle_, lock, waited, &refusal))
            return fail(vb::ErrPermissionDenied, 0, refusal);
        exclusive_ = lock == LOCK_EX;
        struct stat named {};
        if (::fstat(fileHandle_, &old) == 0 &&
            ::fstatat(folderHandle_, name_.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == old.st_dev && named.st_ino == old.st_ino && S_ISREG(old.st_mode))
            break;
        closeHandle(fileHandle_);
        if (waited.elapsed() >= kSaveWaitMs) return fail(vb::ErrPermissionDenied, 0, beingSavedWords());
    }
    if (replacing) {
        // Under the lock no save of the file is going on: what the user's earlier saves of it left goes now,
        // but the way back the file still needs.
        const std::optional<QByteArray> mark = markOf(fileHandle_);
        earlierMark_ = mark.value_or(QByteArray());
        // Under a lock for reading another save of the user may be writing its copies.
        if (exclusive_) removeOwnCopies(folderHandle_, name_, mark);
    }
    // A new file, or a name replaced itself, can only come by a new entry in the folder.
    if (!replacing || links_ == Links::ReplaceEntry) {
        if (!folderWritable) return failWith(folderRefusal);
        return openCopy(replacing ? &old : nullptr);
    }
    // A rename gives the file the copy's owner and drops its other names; only the superuser can give a
    // file to another user.
    const bool renameKeepsFile =
        folderWritable && old.st_nlink == 1 && (old.st_uid == ::geteuid() || ::geteuid() == 0);
    if (renameKeepsFile && openCopy(&old)) return true;
    if (renameKeepsFile && errorNumber_ != 0) return false;
    return openInPlace(old, folderWritable);
}

// The copy that replaces the file by a rename. For a file that is replaced the copy stays private until it
// has the old file's owner, group, mode and ACL; a group or an ACL the user cannot give leaves the file to be
// written in place (false with no error).
bool WholeFile::openCopy(const struct stat* old) {
    // A new file has no lock to keep another save of it away: only old copies go.
    if (!old) removeLeftoversOf(target_);
    const bool privateFile = access_ == Access::Private;
    copyHandle_ =
        createCopy(folderHandle_, QFile::decodeName(name_), old || privateFile ? 0600 : 0666, copyName_);
    if (copyHandle_ < 0) return failWith(errno);
    auto drop = [this] {
        ::unlinkat(folderHandle_, copyName_.constData(), 0);
        copyName_.clear();
        closeHandle(copyHandle_);
        return false;
    };
    if (old) {
        struct stat mine {};
        if (::fstat(copyHandle_, &mine) != 0) return failWith(errno);
        if ((mine.st_uid != old->st_uid || mine.st_gid != old->st_gid) &&
            ::fchown(copyHandle_, old->st_uid, old->st_gid) != 0 && links_ == Links::FollowOwn)
            return drop();
        // Otherwise the name itself is replaced: the new file is the user's, as any file the user adds there.
        if (!privateFile) {
            if (::fchmod(copyHandle_, old->st_mode & 07777) != 0) return failWith(errno);
            // The group bits of a file with an ACL are its mask: the ACL itself gives each its rights back.
            if (!copyAcl(fileHandle_, copyHandle_) && links_ == Links::FollowOwn) return drop();
        }
    }
    if (privateFile) {
        // Neither a default ACL of the folder nor the replaced file opens a private file to others.
        if (::fchmod(copyHandle_, 0600) != 0) return failWith(errno);
        ::fremovexattr(copyHandle_, AclName);
    }
    copied_ = 0;
    return true;
}

// Writing the file itself, which keeps its owner, group, mode, ACL and every name. Its old bytes are kept on
// the disk first, so that a cut-off save leaves a way back.
bool WholeFile::openInPlace(const struct stat& old, bool folderWritable) {
    // Its old bytes would be copied whole first: a file far larger than any the program writes there is no
    // file of its own (and a co-worker could fill the disk with its copy).
    if (old.st_size > oldLimit_)
        return fail(vb::ErrPathFileAccess, EFBIG,
                    oldLimitWords_.isEmpty() ? systemWords(EFBIG) : oldLimitWords_);
    // The old bytes are read through the locked handle, the new ones written through this one.
    inPlaceHandle_ =
        ::openat(folderHandle_, name_.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (inPlaceHandle_ < 0) return failWith(errno);
    struct stat now {};
    if (::fstat(inPlaceHandle_, &now) != 0 || now.st_dev != old.st_dev || now.st_ino != old.st_ino)
        return fail(vb::ErrPathFileAccess, EAGAIN, systemWords(EAGAIN));
    if ((::fcntl(fileHandle_, F_GETFL) & O_ACCMODE) == O_WRONLY) return failWith(EACCES);
    inPlace_ = true;
    written_ = 0;
    changed_ = false;
    return keepOldBytes(old, folderWritable);
}

// Names the kept version `key` on the file (none: names none), and waits for the disk to hold it. A file
// system that keeps no names gives nothing to wait for.
bool WholeFile::markFile(const QByteArray& key) {
    const int done = key.isEmpty()
                         ? ::fremovexattr(inPlaceHandle_, MarkName)
                         : ::fsetxattr(inPlaceHandle_, MarkName, key.constData(), size_t(key.size()), 0);
    if (done != 0 && errno != ENODATA && errno != ENOTSUP && errno != EOPNOTSUPP) return false;
    return ::fsync(inPlaceHandle_) == 0;
}

// Puts a synced copy of the file's old bytes on the disk before a byte of the file changes, and names it on
// the file: beside the file where the user may add it, else in the user's configuration folder. Its name
// holds a key no one can guess, and a name taken meanwhile by anything else is passed over. Where the file
// names a copy the user's own earlier save left when it was cut off (the file may be a mix since), that copy
// stays the way back.
bool WholeFile::keepOldBytes(const struct stat& old, bool folderWritable) {
    auto use = [this](int folder, const QByteArray& name, const QString& path, int handle, bool earlier) {
        keptFolder_ = folder;
        keptName_ = name;
        keptCopy_ = path;
        keptHandle_ = handle;
        keptEarlier_ = earlier;
        return true;
    };
    const QString configurationPath = platform::configurationFolder();
    if (!earlierMark_.isEmpty()) {
        const QByteArray name = keptNameFor(name_, earlierMark_);
        auto ownEarlier = [&](int folder) {
            const int handle =
                ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            struct stat st {};
            if (handle >= 0 && ::fstat(handle, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
                return handle;
            if (handle >= 0) ::close(handle);
            return -1;
        };
        if (const int handle = ownEarlier(folderHandle_); handle >= 0)
            return use(::dup(folderHandle_), name, folderOf(target_) + u'/' + QFile::decodeName(name), handle,
                       true);
        if (QFileInfo::exists(configurationPath + QFile::decodeName(name))) {
            const int configuration = openConfigurationFolder();
            if (const int handle = configuration >= 0 ? ownEarlier(configuration) : -1; handle >= 0)
                return use(configuration, name, configurationPath + QFile::decodeName(name), handle, true);
            if (configuration >= 0) ::close(configuration);
        }
    }

    // Writes the copy in `folder`; false with errno set.
    QByteArray key, keptName;
    int keptHandle = -1;
    auto keepIn = [&](int folder, bool besideFile) {
        QByteArray copy;
        const int handle = createCopy(
            folder, keptStem(QFile::decodeName(name_)) + KeptMark + QString(KeyDigits, u'0'), 0600, copy);
        if (handle < 0) return false;
        int reader = -1;
        auto drop = [&] {
            const int code = errno;
            ::close(handle);
            if (reader >= 0) ::close(reader);
            ::unlinkat(folder, copy.constData(), 0);
            errno = code;
            return false;
        };
        if (besideFile) {
            // Those who may read the file may read its old bytes, and no one else: its group if the user can
            // give it, its ACL if it has one. A copy that cannot have the file's group gives its own group
            // nothing.
            const mode_t mode = old.st_mode & 0666;
            if (::fchown(handle, uid_t(-1), old.st_gid) == 0) {
                if (::fchmod(handle, mode) != 0) return drop();
                if (!copyAcl(fileHandle_, handle) && ::fchmod(handle, mode & 0600) != 0) return drop();
            } else {
                if (::fchmod(handle, mode & 0606) != 0) return drop();
                const QByteArray acl = aclWithoutGroup(fileHandle_, old);
                ::fsetxattr(handle, AclName, acl.constData(), size_t(acl.size()), 0);
            }
        }
        if (!copyBytes(fileHandle_, handle, old.st_size) || ::fsync(handle) != 0) return drop();
        // The bytes a failed save puts back are read through a handle of this very copy.
        reader = ::openat(folder, copy.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        struct stat written {
        }, read{};
        if (reader < 0 || ::fstat(handle, &written) != 0 || ::fstat(reader, &read) != 0 ||
            written.st_ino != read.st_ino || written.st_dev != read.st_dev) {
            if (reader >= 0) errno = EAGAIN;
            return drop();
        }
        if (::close(handle) != 0) {
            const int code = errno;
            ::close(reader);
            ::unlinkat(folder, copy.constData(), 0);
            errno = code;
            return false;
        }
        for (int attempt = 0;; ++attempt) {
            key = randomKey();
            keptName = keptNameFor(name_, key);
            if (renameNew(folder, copy, folder, keptName)) break;
            if (errno != EEXIST || attempt >= 20) {
                const int code = errno;
                ::close(reader);
                ::unlinkat(folder, copy.constData(), 0);
                errno = code;
                return false;
            }
        }
        syncFolder(folder);
        keptHandle = reader;
        return true;
    };
    bool kept = false;
    if (folderWritable) {
        if (keepIn(folderHandle_, true)) {
            kept = use(::dup(folderHandle_), keptName, folderOf(target_) + u'/' + QFile::decodeName(keptName),
                       keptHandle, false);
        } else {
            // Only a folder that refuses the copy sends it elsewhere; a full disk ends the save here.
            const int code = errno;
            if (code != EACCES && code != EPERM && code != EROFS) return failWith(code);
        }
    }
    if (!kept) {
        const int configuration = openConfigurationFolder();
        if (configuration < 0) return failWith(EACCES);
        if (!keepIn(configuration, false)) {
            const int code = errno;
            ::close(configuration);
            return failWith(code);
        }
        use(configuration, keptName, configurationPath + QFile::decodeName(keptName), keptHandle, false);
    }
    // The file names its copy before its first byte changes.
    if (!markFile(key)) return failWith(errno);
    return true;
}

// Writes the kept old bytes back over the file, from the copy's own handle, and cuts it to their length.
// True when the file holds them.
bool WholeFile::putBack() {
    if (!changed_) return true;
    struct stat st {};
    const bool ok = keptHandle_ >= 0 && ::fstat(keptHandle_, &st) == 0 &&
                    copyBytes(keptHandle_, inPlaceHandle_, st.st_size) &&
                    ::ftruncate(inPlaceHandle_, st.st_size) == 0 && ::fsync(inPlaceHandle_) == 0;
    if (ok) changed_ = false;
    return ok;
}

// The kept version goes once the file is whole: the new bytes are on the disk, or the old ones back.
void WholeFile::dropKeptVersion() {
    if (keptFolder_ < 0) return;
    if (::unlinkat(keptFolder_, keptName_.constData(), 0) == 0) syncFolder(keptFolder_);
    closeHandle(keptFolder_);
    closeHandle(keptHandle_);
    keptName_.clear();
}

// A file saved whole has no use for the kept version the user's earlier cut-off save of it left; another
// user's is passed over (the file no longer names it). The rest of what such saves left went at open().
void WholeFile::dropEarlierKeptVersions() {
    if (earlierMark_.isEmpty()) return;
    const QByteArray name = keptNameFor(name_, earlierMark_);
    struct stat st {};
    if (::fstatat(folderHandle_, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid() && ::unlinkat(folderHandle_, name.constData(), 0) == 0)
        syncFolder(folderHandle_);
    const QByteArray inConfiguration = encoded(platform::configurationFolder() + QFile::decodeName(name));
    if (::lstat(inConfiguration.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
        ::unlink(inConfiguration.constData());
}

bool WholeFile::flushPiece() {
    if (buffer_.isEmpty()) return true;
    if (inPlace_) {
        changed_ = true;
        if (!writeAt(inPlaceHandle_, buffer_, written_)) return failWith(errno);
        written_ += buffer_.size();
    } else {
        if (!writeAt(copyHandle_, buffer_, copied_)) return failWith(errno);
        copied_ += buffer_.size();
    }
    buffer_.clear();
    return true;
}

bool WholeFile::write(QByteArrayView bytes) {
    if (finished_ || (copyHandle_ < 0 && !inPlace_)) return false;
    buffer_.append(bytes);
    if (buffer_.size() < PieceSize) return true;
    return flushPiece();
}

bool WholeFile::finish() {
    if (finished_) return true;
    if (copyHandle_ < 0 && !inPlace_) return false;
    if (!flushPiece()) return false;
    if (inPlace_) {
        changed_ = true;
        if (::ftruncate(inPlaceHandle_, off_t(written_)) != 0 || ::fsync(inPlaceHandle_) != 0)
            return failWith(errno);
    } else {
        // The bytes are on the disk only after fsync(); before that a power cut could leave the renamed file
        // empty.
        if (::fsync(copyHandle_) != 0) return failWith(errno);
        if (::close(std::exchange(copyHandle_, -1)) != 0) return failWith(errno);
    }
    finished_ = true;
    return true;
}

bool WholeFile::commit() {
    if (!finish()) return false;
    if (inPlace_) {
        inPlace_ = false;
        // The file is whole: it names no way back any more, whatever copies stand about.
        if (::fremovexattr(inPlaceHandle_, MarkName) == 0) ::fsync(inPlaceHandle_);
        dropKeptVersion();
        // No earlier version is the way back now: the user's own kept versions go, also where the file system
        // keeps no marks to tell them apart.
        if (exclusive_) removeOwnCopies(folderHandle_, name_, QByteArray());
        dropEarlierKeptVersions();
        keptCopy_.clear();
        release();
        return true;
    }
    if (copyName_.isEmpty()) return false;
    if (::renameat(folderHandle_, copyName_.constData(), folderHandle_, name_.constData()) != 0)
        return failWith(errno);
    copyName_.clear();
    syncFolder(folderHandle_);
    if (exclusive_) removeOwnCopies(folderHandle_, name_, QByteArray());
    dropEarlierKeptVersions();
    release();
    return true;
}

void WholeFile::cancel() {
    if (inPlace_) {
        inPlace_ = false;
        const bool touched = changed_;
        oldFileKept_ = putBack();
        // A way back the file still needs stays where it is, named by the file: this save's copy when the old
        // bytes could not be put back, an earlier cut-off save's while the file is still as that save left
        // it.
        if (oldFileKept_ && !(keptEarlier_ && !touched)) {
            markFile(keptEarlier_ ? QByteArray() : earlierMark_);
            dropKeptVersion();
            keptCopy_.clear();
        }
    }
    // The copy goes before its handle, so that bytes still buffered have nowhere to go but a removed file.
    if (!copyName_.isEmpty()) ::unlinkat(folderHandle_, copyName_.constData(), 0);
    copyName_.clear();
    release();
}

void WholeFile::release() {
    closeHandle(copyHandle_);
    closeHandle(inPlaceHandle_);
    // Closing the file ends its lock.
    closeHandle(fileHandle_);
    exclusive_ = false;
    closeHandle(folderHandle_);
    closeHandle(keptFolder_);
    closeHandle(keptHandle_);
    keptName_.clear();
    keptEarlier_ = false;
    earlierMark_.clear();
    buffer_.clear();
    finished_ = false;
    changed_ = false;
    written_ = copied_ = 0;
}

void writeBytes(const QString& path, const QByteArray& bytes, WholeFile::Access access) {
    WholeFile file(path, WholeFile::Links::FollowOwn, access);
    if (!file.open() || !file.write(bytes) || !file.commit()) throw file.error();
}

void copyFile(const QString& source, const QString& target, qint64 limit) {
    ReadHandle in(source, limit, Lock::Shared);
    WholeFile out(target);
    if (!out.open()) throw out.error();
    QByteArray piece(PieceSize, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in.handle(), piece.data(), size_t(piece.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw FileError(vb::ErrPathFileAccess, errno, systemWords(errno));
        if (n == 0) break;
        if (!out.write(QByteArrayView(piece.constData(), n))) throw out.error();
    }
    if (!out.commit()) throw out.error();
}

void writeLines(const QString& path, const QStringList& lines, Charset charset) {
    QString text;
    for (const QString& l : lines)
        text += l + vb::CrLf;
    writeBytes(path, encode(text, charset));
}

void writeLines(const QString& path, const QStringList& lines) {
    writeLines(path, lines, Charset::Settings);
}

// Every save lists its folder through this, so it stays a plain comparison: a client-file folder can hold
// thousands of files.
QString savedFileOfLeftover(const QString& fileName) {
    const qsizetype markAt = fileName.size() - CopyLetters - LeftoverMark.size();
    if (markAt < 1 || QStringView(fileName).sliced(markAt, LeftoverMark.size()) != LeftoverMark ||
        !areCopyLetters(QStringView(fileName).last(CopyLetters)))
        return {};
    return fileName.left(markAt);
}

void removeLeftovers(const QString& folder, const std::function<bool(const QString&)>& isLeftover,
                     qint64 minimumAgeSecs) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QFileInfo& entry :
         QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        if (!isLeftover(entry.fileName())) continue;
        // Another user's copy is that user's to remove: it may be a save still going on in their program.
        struct stat st {};
        if (::lstat(encoded(entry.absoluteFilePath()).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        if (minimumAgeSecs > 0 && entry.lastModified().toUTC().secsTo(now) < minimumAgeSecs) continue;
        QFile::remove(entry.absoluteFilePath());
    }
}

std::optional<KeptVersion> keptVersionOf(const ReadHandle& file, const QString& path, qint64 limit) {
    Place place;
    if (!locate(path, true, place)) return std::nullopt;
    std::optional<KeptVersion> found;
    struct stat st {
    }, named{};
    // Only the file the handle holds, as it stands under its name.
    if (::fstat(file.handle(), &st) == 0 &&
        ::fstatat(place.folder, place.name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == st.st_dev && named.st_ino == st.st_ino) {
        const std::optional<QByteArray> mark = markOf(file.handle());
        removeOwnCopies(place.folder, place.name, mark);
        const QString folder = folderOf(place.path) + u'/';
        if (mark && !mark->isEmpty()) {
            const QByteArray name = keptNameFor(place.name, *mark);
            found = readKept(place.folder, name, folder + QFile::decodeName(name), file.handle(), st, limit,
                             false);
            const QString inConfiguration = platform::configurationFolder() + QFile::decodeName(name);
            if (!found && QFileInfo::exists(inConfiguration)) {
                const int configuration = openConfigurationFolder();
                if (configuration >= 0) {
                    found = readKept(configuration, name, inConfiguration, file.handle(), st, limit, true);
                    ::close(configuration);
                }
            }
        } else if (!mark) {
            // A file system that keeps no marks: the newest kept version beside the file that a user who may
            // write it made.
            const int listing = ::openat(place.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            DIR* entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
            if (!entries && listing >= 0) ::close(listing);
            while (const dirent* e = entries ? ::readdir(entries) : nullptr) {
                const QByteArray entry(e->d_name);
                if (keyOfKeptName(entry, keptPrefix(place.name)).isEmpty()) continue;
                std::optional<KeptVersion> kept = readKept(
                    place.folder, entry, folder + QFile::decodeName(entry), file.handle(), st, limit, false);
                if (kept && (!found || kept->made > found->made)) found = std::move(kept);
            }
            if (entries) ::closedir(entries);
        }
    }
    ::close(place.folder);
    return found;
}

QString keptVersionOf(const QString& path) {
    try {
        const ReadHandle file(path, 0, Lock::Shared);
        const std::optional<KeptVersion> kept = keptVersionOf(file, path, 0);
        return kept ? kept->path : QString();
    } catch (const vb::Error&) {
        return {};
    }
}

} // namespace textfile
