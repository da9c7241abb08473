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
#include <cerrno>
#include <climits>
#include <cstdio>
#include <deque>
#include <fcntl.h>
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

// The name of a file's kept version: the file's name, the mark and a key, so that two files whose long names
// begin alike keep theirs apart; with room left for the copy it is first written under.
QString keptName(const QString& fileName, const QString& key) {
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    return stemWithin(fileName, LeftoverMark.size() + CopyLetters + KeptMark.size() + KeyDigits) + KeptMark +
           QString::fromLatin1(digest.left(KeyDigits));
}

// The name of the kept version beside the file `name` (as the folder holds it).
QByteArray besideKeptName(const QByteArray& name) {
    const QString fileName = QFile::decodeName(name);
    return encoded(keptName(fileName, fileName));
}

// Where the configuration folder keeps the old bytes of a file whose own folder has no room for them: keyed
// by the file's whole path.
QString configurationKeptPath(const QString& target) {
    return platform::configurationFolder() + keptName(QFileInfo(target).fileName(), target);
}

// The kept version of `target` in the configuration folder, when the running user's save left one there.
QString ownKeptInConfiguration(const QString& target) {
    const QString path = configurationKeptPath(target);
    struct stat st {};
    if (::lstat(encoded(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
        return path;
    return {};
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

// A kept version standing at `name` in `folder`: a file, not a link or anything else put there.
bool keptAt(int folder, const QByteArray& name, bool ownOnly) {
    struct stat st {};
    return ::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           (!ownOnly || st.st_uid == ::geteuid());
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
    const QFileInfo file(target);
    const QString own = copyStem(file.fileName());
    const QString kept = keptName(file.fileName(), file.fileName());
    removeLeftovers(
        file.path(),
        [&](const QString& name) {
            const QString saved = savedFileOfLeftover(name);
            return saved == own || saved == kept;
        },
        LeftoverAgeSecs);
}

} // namespace

WholeFile::WholeFile(const QString& path, Links links, Access access)
    : path_(path), links_(links), access_(access) {}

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
        // Read-only: a program file that is running cannot be opened for writing.
        constexpr int How = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        fileHandle_ = ::openat(folderHandle_, name_.constData(), O_RDONLY | How);
        if (fileHandle_ < 0 && errno == EACCES)
            fileHandle_ = ::openat(folderHandle_, name_.constData(), O_WRONLY | How);
        if (fileHandle_ < 0) {
            const int code = errno;
            if ((code == ENOENT || code == ELOOP) && waited.elapsed() < kSaveWaitMs) continue;
            return failWith(code);
        }
        if (!lockWithin(fileHandle_, LOCK_EX, waited))
            return fail(vb::ErrPermissionDenied, 0, beingSavedWords());
        struct stat named {};
        if (::fstat(fileHandle_, &old) == 0 &&
            ::fstatat(folderHandle_, name_.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == old.st_dev && named.st_ino == old.st_ino && S_ISREG(old.st_mode))
            break;
        closeHandle(fileHandle_);
        if (waited.elapsed() >= kSaveWaitMs) return fail(vb::ErrPermissionDenied, 0, beingSavedWords());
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
    removeLeftoversOf(target_);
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

// Puts a synced copy of the file's old bytes on the disk under the name keptVersionOf() looks for: beside the
// file where the user may add it, else in the user's configuration folder. A kept version that stands there
// already is the way back of an earlier save that was cut off (the file may be a mix since): it stays as it
// is.
bool WholeFile::keepOldBytes(const struct stat& old, bool folderWritable) {
    const QByteArray beside = besideKeptName(name_);
    const QString inConfiguration = configurationKeptPath(target_);
    auto use = [this](int folder, const QByteArray& name, const QString& path, bool earlier) {
        keptFolder_ = folder;
        keptName_ = name;
        keptCopy_ = path;
        keptEarlier_ = earlier;
        return true;
    };
    if (keptAt(folderHandle_, beside, false))
        return use(::dup(folderHandle_), beside, folderOf(target_) + u'/' + QFile::decodeName(beside), true);
    if (QFileInfo(inConfiguration).isFile()) {
        const int configuration = openConfigurationFolder();
        const QByteArray name = encoded(QFileInfo(inConfiguration).fileName());
        if (configuration >= 0 && keptAt(configuration, name, true))
            return use(configuration, name, inConfiguration, true);
        if (configuration >= 0) ::close(configuration);
    }

    // Writes the copy in `folder` under `name`; false with errno set.
    auto keepIn = [&](int folder, const QByteArray& name, bool besideFile) {
        QByteArray copy;
        const int handle = createCopy(folder, QFile::decodeName(name), 0600, copy);
        if (handle < 0) return false;
        auto drop = [&] {
            const int code = errno;
            ::close(handle);
            ::unlinkat(folder, copy.constData(), 0);
            errno = code;
            return false;
        };
        if (besideFile) {
            // Those who may read the file may read its old bytes, and no one else: its group if the user can
            // give it, its ACL if it has one.
            mode_t mode = old.st_mode & 0666;
            if (::fchown(handle, uid_t(-1), old.st_gid) != 0) mode &= ~mode_t(070);
            if (::fchmod(handle, mode) != 0) return drop();
            if (!copyAcl(fileHandle_, handle) && ::fchmod(handle, mode & 0600) != 0) return drop();
        }
        if (!copyBytes(fileHandle_, handle, old.st_size) || ::fsync(handle) != 0) return drop();
        if (::close(handle) != 0 || !renameNew(folder, copy, folder, name)) {
            const int code = errno;
            ::unlinkat(folder, copy.constData(), 0);
            errno = code;
            return false;
        }
        syncFolder(folder);
        return true;
    };
    if (folderWritable) {
        if (keepIn(folderHandle_, beside, true))
            return use(::dup(folderHandle_), beside, folderOf(target_) + u'/' + QFile::decodeName(beside),
                       false);
        // Only a folder that refuses the copy sends it elsewhere; a full disk ends the save here.
        const int code = errno;
        if (code != EACCES && code != EPERM && code != EROFS) return failWith(code);
    }
    const int configuration = openConfigurationFolder();
    if (configuration < 0) return failWith(EACCES);
    const QByteArray name = encoded(QFileInfo(inConfiguration).fileName());
    if (!keepIn(configuration, name, false)) {
        const int code = errno;
        ::close(configuration);
        return failWith(code);
    }
    return use(configuration, name, inConfiguration, false);
}

// Writes the kept old bytes back over the file and cuts it to their length. True when the file holds them.
bool WholeFile::putBack() {
    if (!changed_) return true;
    const int kept = ::openat(keptFolder_, keptName_.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (kept < 0) return false;
    struct stat st {};
    const bool ok = ::fstat(kept, &st) == 0 && copyBytes(kept, inPlaceHandle_, st.st_size) &&
                    ::ftruncate(inPlaceHandle_, st.st_size) == 0 && ::fsync(inPlaceHandle_) == 0;
    ::close(kept);
    if (ok) changed_ = false;
    return ok;
}

// The kept version goes once the file is whole: the new bytes are on the disk, or the old ones back.
void WholeFile::dropKeptVersion() {
    if (keptFolder_ < 0) return;
    if (::unlinkat(keptFolder_, keptName_.constData(), 0) == 0) syncFolder(keptFolder_);
    closeHandle(keptFolder_);
    keptName_.clear();
}

// A file replaced whole has no use for the kept version of an earlier save that was cut off.
void WholeFile::dropEarlierKeptVersions() {
    const QByteArray beside = besideKeptName(name_);
    if (keptAt(folderHandle_, beside, false) && ::unlinkat(folderHandle_, beside.constData(), 0) == 0)
        syncFolder(folderHandle_);
    if (const QString inConfiguration = ownKeptInConfiguration(target_); !inConfiguration.isEmpty())
        ::unlink(encoded(inConfiguration).constData());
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
        dropKeptVersion();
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
    dropEarlierKeptVersions();
    release();
    return true;
}

void WholeFile::cancel() {
    if (inPlace_) {
        inPlace_ = false;
        oldFileKept_ = putBack();
        // A way back the file still needs stays where it is; one that an earlier cut-off save left stays too.
        if (oldFileKept_ && !keptEarlier_) {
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
    closeHandle(folderHandle_);
    closeHandle(keptFolder_);
    keptName_.clear();
    keptEarlier_ = false;
    buffer_.clear();
    finished_ = false;
    changed_ = false;
    written_ = copied_ = 0;
}

void writeBytes(const QString& path, const QByteArray& bytes, WholeFile::Access access) {
    WholeFile file(path, WholeFile::Links::FollowOwn, access);
    if (!file.open() || !file.write(bytes) || !file.commit()) throw file.error();
}

void copyFile(const QString& source, const QString& target) {
    ReadHandle in(source, 0, Lock::Shared);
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

QString keptVersionOf(const QString& path) {
    Place place;
    if (!locate(path, true, place)) return {};
    const QByteArray beside = besideKeptName(place.name);
    const bool found = keptAt(place.folder, beside, false);
    ::close(place.folder);
    if (found) return folderOf(place.path) + u'/' + QFile::decodeName(beside);
    return ownKeptInConfiguration(place.path);
}

} // namespace textfile
