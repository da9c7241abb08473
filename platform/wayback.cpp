#include "platform/wayback.h"

#include "platform/fileaccess.h"
#include "platform/fileplace.h"
#include "platform/system.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace textfile::detail {

namespace {

// Where a file names the copy of the save in place that is changing it.
const char MarkName[] = "user.vdlkept";
// The first word of a mark in the form this program reads.
const QByteArray MarkForm("vdlkept1");
// A kept copy's name: the file's name, this mark and a key of twelve hex digits.
const QString KeptMark = QStringLiteral(".vdlkept-");
// A seal's name: the file's name, this mark and its copy's key. As long as the kept mark, so that both fit
// behind the same part of the file's name.
const QString SealMark = QStringLiteral(".vdlseal-");
// The first word of a seal in the form this program reads.
const QByteArray SealForm("vdlseal1");
// A seal is a line of a few hundred bytes; anything larger at its name is none.
constexpr qint64 SealLimit = 1024;
constexpr int KeyDigits = 12;

// The part of a file's name that its kept copy's name starts with, with room left for the mark, the key and
// the copy the kept copy is first written under.
QString keptStem(const QString& fileName) {
    return stemWithin(fileName, LeftoverMark.size() + CopyLetters + KeptMark.size() + KeyDigits);
}

// The start of the names of the kept copies of the file `name`.
QByteArray keptPrefix(const QByteArray& name) {
    return encoded(keptStem(QFile::decodeName(name)) + KeptMark);
}

QByteArray keptNameFor(const QByteArray& name, const QByteArray& key) {
    return keptPrefix(name) + key;
}

// The start of the names of the seals of the file `name`'s kept copies.
QByteArray sealPrefix(const QByteArray& name) {
    return encoded(keptStem(QFile::decodeName(name)) + SealMark);
}

QByteArray sealNameFor(const QByteArray& name, const QByteArray& key) {
    return sealPrefix(name) + key;
}

// A key no other user can guess, so that no one can put a file beforehand where a save puts its copy.
QByteArray randomKey() {
    const quint64 n = QRandomGenerator::system()->generate64() & ((quint64(1) << (4 * KeyDigits)) - 1);
    return QByteArray::number(n, 16).rightJustified(KeyDigits, '0');
}

bool isHex(QByteArrayView text, qsizetype digits) {
    if (text.size() != digits) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Whether `entry` is the name of a kept copy (or of a seal) whose names start with `prefix`.
bool isKeptName(QByteArrayView entry, const QByteArray& prefix) {
    return entry.startsWith(prefix) && isHex(entry.sliced(prefix.size()), KeyDigits);
}

// What the file open as `handle` says of its way back.
struct MarkState {
    bool kept = true;         // its file system keeps marks
    QByteArray text;          // the mark as it stands; empty when it has none
    std::optional<Mark> mark; // the mark, when it is in the form this program reads
};

MarkState markOf(int handle) {
    MarkState state;
    if (const std::optional<QByteArray> text = attributeOf(handle, MarkName)) {
        state.text = *text;
        if (!text->isEmpty()) state.mark = Mark::read(*text);
    } else {
        state.kept = errno != ENOTSUP && errno != EOPNOTSUPP;
    }
    return state;
}

// Gives the file open as `handle` the mark `text` (empty: none) and waits for the disk to hold it.
bool setMark(int handle, const QByteArray& text) {
    const int done = text.isEmpty() ? ::fremovexattr(handle, MarkName)
                                    : ::fsetxattr(handle, MarkName, text.constData(), size_t(text.size()), 0);
    if (done != 0 && !(text.isEmpty() && errno == ENODATA)) return false;
    return ::fsync(handle) == 0;
}

bool sameInode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A file time in milliseconds since 1970 UTC, as a mark records when a save was.
qint64 millisecondsOf(const struct timespec& t) {
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

QByteArray digestOf(int handle, qint64 size) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return hashBytes(handle, size, hash) ? hash.result() : QByteArray();
}

// Whether no one but its owner may write a file: neither its group class (with an ACL, its mask, which
// bounds every entry it names) nor others.
bool writableByOwnerOnly(const struct stat& st) {
    return (st.st_mode & 022) == 0;
}

constexpr int OpenCopy = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// A copy found and proven: open for reading, with its state.
struct Copy {
    int handle = -1;
    QByteArray name;
    struct stat st {};
};

// Whether `st` is that of the copy `mark` records, which stands beside the file `file` unless it is in the
// saver's configuration folder: a regular file with one name, its saver's, that no one else may write, of
// the recorded inode, device and size.
bool isMarkedCopy(const struct stat& st, const Mark& mark, const struct stat& file) {
    const quint64 device = mark.inSaversFolder ? mark.device : quint64(file.st_dev);
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == mark.saver && writableByOwnerOnly(st) &&
           quint64(st.st_ino) == mark.inode && quint64(st.st_dev) == device && st.st_size == mark.size;
}

// The copy `name` in `folder` when it is the one `mark` records (isMarkedCopy()), of the recorded digest and
// of at most `limit` bytes (0: no limit). Its bytes go into `bytes` when given. Nothing, with the system's
// refusal in `refusal`, when it cannot be opened.
std::optional<Copy> markedCopy(int folder, const QByteArray& name, const Mark& mark, const struct stat& file,
                               qint64 limit, QByteArray* bytes, int* refusal = nullptr) {
    Copy copy{::openat(folder, name.constData(), OpenCopy), name};
    if (copy.handle < 0) {
        if (refusal) *refusal = errno;
        return std::nullopt;
    }
    bool ok = ::fstat(copy.handle, &copy.st) == 0 && isMarkedCopy(copy.st, mark, file) &&
              (limit <= 0 || copy.st.st_size <= limit);
    if (ok && bytes) {
        ok = readBytesAt(copy.handle, copy.st.st_size, *bytes) &&
             QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256) == mark.digest;
    } else if (ok) {
        ok = digestOf(copy.handle, copy.st.st_size) == mark.digest;
    }
    if (!ok) {
        ::close(copy.handle);
        return std::nullopt;
    }
    return copy;
}

// A seal as it stands in a folder, read and in the form this program reads: a regular file with one name
// that no one but its owner may write and that names its owner as the saver and its own key.
struct FoundSeal {
    Seal seal;
    QByteArray name;
    quint64 inode = 0;
};

std::optional<FoundSeal> sealAt(int folder, const QByteArray& name, const QByteArray& prefix) {
    const int handle = ::openat(folder, name.constData(), OpenCopy);
    if (handle < 0) return std::nullopt;
    struct stat st {};
    QByteArray text;
    const bool read = ::fstat(handle, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
                      writableByOwnerOnly(st) && st.st_size <= SealLimit && readBytesAt(handle, st.st_size, text);
    ::close(handle);
    if (!read) return std::nullopt;
    std::optional<Seal> seal = Seal::read(text);
    if (!seal || seal->copy.saver != st.st_uid || name != prefix + seal->copy.key) return std::nullopt;
    return FoundSeal{*seal, name, quint64(st.st_ino)};
}

// The running user's own seal `name` in `folder`, of the inode `inode` (0: any), open for writing; -1 when
// there is none.
int openOwnSeal(int folder, const QByteArray& name, quint64 inode) {
    const int handle = ::openat(folder, name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle < 0) return -1;
    struct stat st {};
    if (::fstat(handle, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != ::geteuid() ||
        (inode != 0 && quint64(st.st_ino) != inode)) {
        ::close(handle);
        return -1;
    }
    return handle;
}

// Where no marks are kept: the seal in `where` that proves its copy the way back of the file `name` in
// `folder` (open as `file`, with the state `st`) as it is now. `where` is the file's folder, or the running
// user's configuration folder (`saversFolder`). The seal was made by the running user (`ownOnly`) or by
// another user, who may write the file either way; it names this file in this folder and the very bytes the
// file holds (the save that made it named them after each of its writes, and no one else may write it).
std::optional<FoundSeal> provenSeal(int where, bool saversFolder, int folder, const QByteArray& name, int file,
                                    const struct stat& st, bool ownOnly) {
    struct stat folderState {};
    if (::fstat(folder, &folderState) != 0) return std::nullopt;
    DIR* entries = listFolder(where);
    if (!entries) return std::nullopt;
    const QByteArray prefix = sealPrefix(name);
    std::optional<QByteArray> fileDigest;
    std::optional<FoundSeal> proven;
    while (!proven) {
        const dirent* e = ::readdir(entries);
        if (!e) break;
        const QByteArray entry(e->d_name);
        if (!isKeptName(entry, prefix)) continue;
        const std::optional<FoundSeal> found = sealAt(where, entry, prefix);
        if (!found) continue;
        const Seal& seal = found->seal;
        if ((ownOnly && seal.copy.saver != ::geteuid()) || seal.copy.inSaversFolder != saversFolder ||
            seal.folderDevice != quint64(folderState.st_dev) || seal.folderInode != quint64(folderState.st_ino) ||
            seal.fileDevice != quint64(st.st_dev) || seal.fileInode != quint64(st.st_ino) ||
            seal.fileDigest.isEmpty() || seal.fileSize != st.st_size ||
            !userMayWriteFile(seal.copy.saver, file, st))
            continue;
        if (!fileDigest) fileDigest = digestOf(file, st.st_size);
        if (!fileDigest->isEmpty() && *fileDigest == seal.fileDigest) proven = found;
    }
    ::closedir(entries);
    return proven;
}

// The running user's configuration folder when it is there; an open creates nothing.
int existingConfigurationFolder() {
    return QFile::exists(platform::configurationFolder()) ? openConfigurationFolder() : -1;
}

// Removes the running user's kept copy of the key `key` of the file `name` in `folder` (of the inode
// `inode`; 0: the user's file at its name, in a folder private to the user) and its seal.
void removeKept(int folder, const QByteArray& name, const QByteArray& key, quint64 inode) {
    bool removed = false;
    for (const QByteArray& entry : {keptNameFor(name, key), sealNameFor(name, key)}) {
        struct stat st {};
        if (::fstatat(folder, entry.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid() && st.st_nlink == 1 &&
            (inode == 0 || entry != keptNameFor(name, key) || quint64(st.st_ino) == inode) &&
            ::unlinkat(folder, entry.constData(), 0) == 0)
            removed = true;
    }
    if (removed) syncFolder(folder);
}

// The key of the copy beside the file that the file still needs: the one its mark names, or where no marks
// are kept the user's own one its seal proves; empty when it needs none. Nothing when the file has a mark
// this program cannot read (nothing is known to be unneeded then).
std::optional<QByteArray> neededCopy(int folder, const QByteArray& name, int file, const struct stat& st) {
    const MarkState state = markOf(file);
    if (!state.kept) {
        const int where = ::dup(folder);
        if (where < 0) return std::nullopt;
        const std::optional<FoundSeal> own = provenSeal(where, false, folder, name, file, st, true);
        ::close(where);
        return own ? own->seal.copy.key : QByteArray();
    }
    if (state.text.isEmpty()) return QByteArray();
    if (!state.mark) return std::nullopt;
    return state.mark->key;
}

// The running user's copy in the configuration folder that `mark` names, of the file `name`, and its seal.
void removeConfigurationCopy(const Mark& mark, const QByteArray& name) {
    if (!mark.inSaversFolder || mark.saver != ::geteuid()) return;
    const int configuration = existingConfigurationFolder();
    if (configuration < 0) return;
    // The configuration folder is the user's own: what stands there under that name the user's saves made.
    removeKept(configuration, name, mark.key, 0);
    ::close(configuration);
}

// The running user's copies in the configuration folder whose seals show them to be of the file `name` in
// `folder` (open as `file`, with the state `st`) and no longer its way back: another file has taken its
// place, or it names another copy or none, or (where no marks are kept) it holds other bytes than the save
// that made the copy left.
void removeStaleConfigurationCopies(int folder, const QByteArray& name, int file, const struct stat& st) {
    struct stat folderState {};
    if (::fstat(folder, &folderState) != 0) return;
    const int configuration = existingConfigurationFolder();
    if (configuration < 0) return;
    DIR* entries = listFolder(configuration);
    if (!entries) {
        ::close(configuration);
        return;
    }
    const MarkState state = markOf(file);
    const QByteArray prefix = sealPrefix(name);
    std::optional<QByteArray> fileDigest;
    QList<QByteArray> stale;
    while (const dirent* e = ::readdir(entries)) {
        const QByteArray entry(e->d_name);
        if (!isKeptName(entry, prefix)) continue;
        const std::optional<FoundSeal> found = sealAt(configuration, entry, prefix);
        if (!found) continue;
        const Seal& seal = found->seal;
        // A file of that name in another folder.
        if (seal.copy.saver != ::geteuid() || seal.folderDevice != quint64(folderState.st_dev) ||
            seal.folderInode != quint64(folderState.st_ino))
            continue;
        bool needed = seal.fileDevice == quint64(st.st_dev) && seal.fileInode == quint64(st.st_ino);
        if (needed && state.kept) {
            needed = !state.text.isEmpty() &&
                     (!state.mark || (state.mark->key == seal.copy.key && state.mark->inSaversFolder &&
                                      state.mark->saver == ::geteuid()));
        } else if (needed) {
            if (!fileDigest) fileDigest = digestOf(file, st.st_size);
            needed = seal.fileSize == st.st_size && !fileDigest->isEmpty() && *fileDigest == seal.fileDigest;
        }
        if (!needed) stale << seal.copy.key;
    }
    ::closedir(entries);
    for (const QByteArray& key : stale)
        removeKept(configuration, name, key, 0);
    ::close(configuration);
}

} // namespace

QByteArray Mark::text() const {
    return MarkForm + ' ' + key + ' ' + (inSaversFolder ? "saver" : "beside") + ' ' +
           QByteArray::number(saver) + ' ' + QByteArray::number(device) + ' ' + QByteArray::number(inode) +
           ' ' + QByteArray::number(size) + ' ' + digest.toHex() + ' ' + QByteArray::number(savedMs);
}

std::optional<Mark> Mark::read(QByteArrayView text) {
    const QList<QByteArray> words = text.toByteArray().split(' ');
    if (words.size() != 9 || words[0] != MarkForm || !isHex(words[1], KeyDigits) ||
        (words[2] != "saver" && words[2] != "beside") || !isHex(words[7], 2 * DigestBytes))
        return std::nullopt;
    Mark mark;
    mark.key = words[1];
    mark.inSaversFolder = words[2] == "saver";
    bool ok[5] = {};
    mark.saver = uid_t(words[3].toUInt(&ok[0]));
    mark.device = words[4].toULongLong(&ok[1]);
    mark.inode = words[5].toULongLong(&ok[2]);
    mark.size = words[6].toLongLong(&ok[3]);
    mark.digest = QByteArray::fromHex(words[7]);
    mark.savedMs = words[8].toLongLong(&ok[4]);
    for (const bool b : ok)
        if (!b) return std::nullopt;
    return mark;
}

QByteArray Seal::text() const {
    return SealForm + ' ' + QByteArray::number(folderDevice) + ' ' + QByteArray::number(folderInode) + ' ' +
           QByteArray::number(fileDevice) + ' ' + QByteArray::number(fileInode) + ' ' +
           QByteArray::number(fileSize) + ' ' + (fileDigest.isEmpty() ? QByteArray("-") : fileDigest.toHex()) +
           ' ' + copy.text();
}

std::optional<Seal> Seal::read(QByteArrayView text) {
    const QList<QByteArray> words = text.toByteArray().split(' ');
    if (words.size() < 7 || words[0] != SealForm || (words[6] != "-" && !isHex(words[6], 2 * DigestBytes)))
        return std::nullopt;
    const std::optional<Mark> copy = Mark::read(words.mid(7).join(' '));
    if (!copy) return std::nullopt;
    Seal seal;
    seal.copy = *copy;
    bool ok[5] = {};
    seal.folderDevice = words[1].toULongLong(&ok[0]);
    seal.folderInode = words[2].toULongLong(&ok[1]);
    seal.fileDevice = words[3].toULongLong(&ok[2]);
    seal.fileInode = words[4].toULongLong(&ok[3]);
    seal.fileSize = words[5].toLongLong(&ok[4]);
    if (words[6] != "-") seal.fileDigest = QByteArray::fromHex(words[6]);
    for (const bool b : ok)
        if (!b) return std::nullopt;
    return seal;
}

WayBack::~WayBack() {
    close();
}

void WayBack::close() {
    closeHandle(copy_);
    closeHandle(seal_);
    closeHandle(copyFolder_);
    copyName_.clear();
    sealName_.clear();
    origin_ = Origin::None;
}

bool WayBack::keep(int folder, const QByteArray& name, const QString& path, int file, int writer,
                   const struct stat& old, bool folderWritable, qint64 limit) {
    close();
    copyPath_.clear();
    folder_ = folder;
    name_ = name;
    path_ = path;
    file_ = file;
    writer_ = writer;
    fileState_ = old;
    if (::fstat(folder, &folderState_) != 0) return false;
    const MarkState state = markOf(file);
    marksKept_ = state.kept;
    earlierMark_ = state.text;
    earlier_ = state.mark;
    if (!takeUpOwnEarlier(old, limit) && !makeCopy(old, folderWritable)) return false;
    if (!markFile()) {
        const int code = errno;
        if (origin_ == Origin::Made) removeCopy();
        close();
        errno = code;
        return false;
    }
    return true;
}

// The user's own copy that an earlier cut-off save of the file kept, when it is proven to be that copy:
// beside the file or in the user's configuration folder, as the mark says (where no marks are kept, as its
// seal proves).
bool WayBack::takeUpOwnEarlier(const struct stat& old, qint64 limit) {
    auto lookIn = [&](bool beside) {
        const int where = beside ? ::dup(folder_) : existingConfigurationFolder();
        if (where < 0) return false;
        Mark mark;
        std::optional<Copy> found;
        int seal = -1;
        QByteArray sealName;
        if (marksKept_) {
            mark = *earlier_;
            found = markedCopy(where, keptNameFor(name_, mark.key), mark, old, limit, nullptr);
            // A copy in the configuration folder has its seal there.
            sealName = sealNameFor(name_, mark.key);
            if (found && !beside) seal = openOwnSeal(where, sealName, 0);
        } else if (const std::optional<FoundSeal> proven =
                       provenSeal(where, !beside, folder_, name_, file_, old, true)) {
            mark = proven->seal.copy;
            sealName = proven->name;
            found = markedCopy(where, keptNameFor(name_, mark.key), mark, old, limit, nullptr);
            if (found) seal = openOwnSeal(where, sealName, proven->inode);
            if (found && seal < 0) {
                ::close(found->handle);
                found.reset();
            }
        }
        if (!found) {
            ::close(where);
            return false;
        }
        origin_ = Origin::TakenUp;
        copyFolder_ = where;
        copyName_ = found->name;
        copy_ = found->handle;
        seal_ = seal;
        if (seal_ >= 0) sealName_ = sealName;
        copyPath_ = (beside ? folderOf(path_) + u'/' : platform::configurationFolder()) +
                    QFile::decodeName(copyName_);
        mark_ = mark;
        mark_.inSaversFolder = !beside;
        // The question at the next open names this save, should it be cut off too.
        mark_.savedMs = QDateTime::currentMSecsSinceEpoch();
        return true;
    };
    if (marksKept_) return earlier_ && earlier_->saver == ::geteuid() && lookIn(!earlier_->inSaversFolder);
    return lookIn(true) || lookIn(false);
}

// A copy of the file's present bytes: beside the file where the user may add it, else in the user's
// configuration folder; with its seal where no marks are kept or it stands in that folder. Its name holds a
// key no one can guess, and a name taken meanwhile by anything else is passed over.
bool WayBack::makeCopy(const struct stat& old, bool folderWritable) {
    // Writes the copy in `folder`; false with errno set.
    auto keepIn = [&](int folder, bool besideFile) {
        QByteArray copy, sealed;
        const int handle = createCopy(
            folder, keptStem(QFile::decodeName(name_)) + KeptMark + QString(KeyDigits, u'0'), 0600, copy);
        if (handle < 0) return false;
        int writing = handle, reader = -1, seal = -1;
        // The copy and its seal go again, with what they were open as; false with errno `code`.
        auto drop = [&](int code) {
            closeHandle(writing);
            closeHandle(reader);
            closeHandle(seal);
            ::unlinkat(folder, copy.constData(), 0);
            if (!sealed.isEmpty()) ::unlinkat(folder, sealed.constData(), 0);
            errno = code;
            return false;
        };
        // Those who may read the file may read its old bytes, and no one else: its group if the user can
        // give it, its ACL if it has one. A copy that cannot have the file's group gives its own group
        // nothing. No one but the saver may write it: the mode given after the ACL is its mask, which bounds
        // every entry the ACL names.
        const mode_t mode = old.st_mode & 0644;
        if (besideFile) {
            if (::fchown(handle, uid_t(-1), old.st_gid) == 0) {
                if (::fchmod(handle, copyAcl(file_, handle) ? mode : mode & 0600) != 0) return drop(errno);
            } else {
                if (::fchmod(handle, mode & 0604) != 0) return drop(errno);
                giveReadersWithoutGroup(file_, old, handle);
            }
        }
        QCryptographicHash digest(QCryptographicHash::Sha256);
        if (!copyBytes(file_, handle, old.st_size, &digest) || ::fsync(handle) != 0) return drop(errno);
        // The bytes a failed save puts back are read through a handle of this very copy.
        reader = ::openat(folder, copy.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (reader < 0) return drop(errno);
        struct stat written {
        }, read{};
        if (::fstat(handle, &written) != 0 || ::fstat(reader, &read) != 0) return drop(errno);
        if (!sameInode(written, read)) return drop(EAGAIN);
        writing = -1;
        if (::close(handle) != 0) return drop(errno);
        mark_ = Mark{QByteArray(),
                     !besideFile,
                     ::geteuid(),
                     quint64(read.st_dev),
                     quint64(read.st_ino),
                     qint64(read.st_size),
                     digest.result(),
                     millisecondsOf(read.st_mtim)};
        if (!marksKept_ || !besideFile) {
            // The seal may be read by those who may read the copy, and written by no one else.
            seal = createCopy(folder, keptStem(QFile::decodeName(name_)) + SealMark + QString(KeyDigits, u'0'),
                              0600, sealed);
            if (seal < 0) return drop(errno);
            if (besideFile) {
                if (::fchown(seal, uid_t(-1), read.st_gid) != 0 ||
                    ::fchmod(seal, copyAcl(reader, seal) ? read.st_mode & 0644 : read.st_mode & 0600) != 0)
                    return drop(errno);
            }
        }
        // The copy, and then its seal, each under a name of the key; a name another user took meanwhile
        // sends both on to another key.
        QByteArray key;
        for (int attempt = 0;; ++attempt) {
            if (attempt > 20) return drop(EEXIST);
            key = randomKey();
            if (!renameNew(folder, copy, folder, keptNameFor(name_, key))) {
                if (errno != EEXIST) return drop(errno);
                continue;
            }
            copy = keptNameFor(name_, key);
            if (seal < 0) break;
            mark_.key = key;
            if (!writeSeal(seal)) return drop(errno);
            if (renameNew(folder, sealed, folder, sealNameFor(name_, key))) {
                sealed = sealNameFor(name_, key);
                break;
            }
            if (errno != EEXIST) return drop(errno);
        }
        syncFolder(folder);
        mark_.key = key;
        copy_ = reader;
        copyName_ = copy;
        seal_ = seal;
        if (seal_ >= 0) sealName_ = sealed;
        return true;
    };
    if (folderWritable) {
        const int folder = ::dup(folder_);
        if (folder >= 0 && keepIn(folder, true)) {
            origin_ = Origin::Made;
            copyFolder_ = folder;
            copyPath_ = folderOf(path_) + u'/' + QFile::decodeName(copyName_);
            return true;
        }
        const int code = errno;
        if (folder >= 0) ::close(folder);
        // Only a folder that refuses the copy sends it elsewhere; a full disk ends the save here.
        if (code != EACCES && code != EPERM && code != EROFS) {
            errno = code;
            return false;
        }
    }
    const int configuration = openConfigurationFolder();
    if (configuration < 0) {
        errno = EACCES;
        return false;
    }
    if (!keepIn(configuration, false)) {
        const int code = errno;
        ::close(configuration);
        errno = code;
        return false;
    }
    origin_ = Origin::Made;
    copyFolder_ = configuration;
    copyPath_ = platform::configurationFolder() + QFile::decodeName(copyName_);
    return true;
}

// The file names its copy before its first byte changes. Where no marks are kept, the seal a new copy got
// names the file's bytes already; that of a copy taken up names them again after the first write, so that a
// save that changes nothing leaves it as it was.
bool WayBack::markFile() {
    if (!marksKept_) return true;
    if (setMark(writer_, mark_.text())) return true;
    if (errno != ENOTSUP && errno != EOPNOTSUPP) return false;
    // A file system that reads marks but keeps none: the copy has no seal, and a cut-off save leaves none
    // offered.
    marksKept_ = false;
    return true;
}

// Writes what the seal open as `handle` says: the copy, the file and, where no marks are kept, the file's
// bytes as they are now. A kill in the middle leaves a seal that proves nothing.
bool WayBack::writeSeal(int handle) {
    Seal seal;
    seal.copy = mark_;
    seal.folderDevice = quint64(folderState_.st_dev);
    seal.folderInode = quint64(folderState_.st_ino);
    seal.fileDevice = quint64(fileState_.st_dev);
    seal.fileInode = quint64(fileState_.st_ino);
    if (!marksKept_) {
        struct stat st {};
        if (::fstat(writer_, &st) != 0) return false;
        seal.fileSize = st.st_size;
        seal.fileDigest = digestOf(writer_, st.st_size);
        if (seal.fileDigest.isEmpty()) return false;
    }
    const QByteArray text = seal.text();
    return writeAt(handle, text, 0) && ::ftruncate(handle, text.size()) == 0 && ::fsync(handle) == 0;
}

void WayBack::follow() {
    if (marksKept_ || seal_ < 0) return;
    writeSeal(seal_);
}

// The seal says nothing any more.
bool WayBack::voidSeal() {
    return seal_ < 0 || (::ftruncate(seal_, 0) == 0 && ::fsync(seal_) == 0);
}

// The copy's bytes go, through the copy's own handle: it no longer matches what its mark records.
void WayBack::spoilCopy() {
    const int handle =
        ::open(("/proc/self/fd/" + QByteArray::number(copy_)).constData(), O_WRONLY | O_CLOEXEC);
    if (handle < 0) return;
    struct stat opened {
    }, mine{};
    if (::fstat(handle, &opened) == 0 && ::fstat(copy_, &mine) == 0 && sameInode(opened, mine) &&
        ::ftruncate(handle, 0) == 0)
        ::fsync(handle);
    ::close(handle);
}

// The copy goes, and its seal, each when it still stands under its name.
void WayBack::removeCopy() {
    bool removed = false;
    for (const auto& [handle, name] : {std::pair{copy_, copyName_}, std::pair{seal_, sealName_}}) {
        struct stat named {
        }, mine{};
        if (handle >= 0 && ::fstatat(copyFolder_, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            ::fstat(handle, &mine) == 0 && sameInode(named, mine) &&
            ::unlinkat(copyFolder_, name.constData(), 0) == 0)
            removed = true;
    }
    if (removed) syncFolder(copyFolder_);
    close();
    copyPath_.clear();
}

// The file names again what it named before this save.
bool WayBack::restoreEarlierMark() {
    return !marksKept_ || setMark(writer_, earlierMark_);
}

bool WayBack::drop() {
    if (origin_ == Origin::None) return true;
    const bool unmarked = marksKept_ ? setMark(writer_, QByteArray()) : voidSeal();
    // A file whose mark cannot go names its copy still: the copy is spoilt, so that the file as just saved is
    // all an open finds.
    if (!unmarked) spoilCopy();
    removeCopy();
    // The user's own copy an earlier cut-off save kept in the configuration folder, passed over as not
    // proven: nothing names it any more.
    if (earlier_) removeConfigurationCopy(*earlier_, name_);
    return unmarked;
}

OldFile WayBack::putBack(bool changed) {
    if (origin_ == Origin::None) return OldFile::Kept;
    if (changed) {
        struct stat st {};
        const bool back = ::fstat(copy_, &st) == 0 &&
                          copyBytes(copy_, writer_, st.st_size, nullptr, [this] { follow(); }) &&
                          ::ftruncate(writer_, st.st_size) == 0 && ::fsync(writer_) == 0;
        follow();
        if (!back) {
            close();
            return OldFile::Damaged;
        }
        if (origin_ == Origin::TakenUp) {
            // The file is whole again, as it was before the save that did not finish.
            if (!(marksKept_ ? setMark(writer_, QByteArray()) : voidSeal())) {
                close();
                return OldFile::EarlierVersion;
            }
            removeCopy();
            return OldFile::EarlierVersion;
        }
    }
    if (!restoreEarlierMark()) {
        // The file names this copy still, so it stays.
        close();
        return OldFile::Kept;
    }
    if (origin_ == Origin::Made)
        removeCopy();
    else
        close();
    return OldFile::Kept;
}

void removeOwnCopies(int folder, const QByteArray& name, const QByteArray& except) {
    DIR* entries = listFolder(folder);
    if (!entries) return;
    const QString own = copyStem(QFile::decodeName(name));
    const QByteArray kept = keptPrefix(name), sealed = sealPrefix(name);
    auto isKeptOrSeal = [&](QByteArrayView entry) {
        return isKeptName(entry, kept) || isKeptName(entry, sealed);
    };
    bool removed = false;
    while (const dirent* e = ::readdir(entries)) {
        const QByteArray entry(e->d_name);
        if (!except.isEmpty() && (entry == kept + except || entry == sealed + except)) continue;
        const QString saved = savedFileOfLeftover(QFile::decodeName(entry));
        if (saved != own && !isKeptOrSeal(encoded(saved)) && !isKeptOrSeal(entry)) continue;
        struct stat st {};
        if (::fstatat(dirfd(entries), entry.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1)
            continue;
        if (::unlinkat(dirfd(entries), entry.constData(), 0) == 0) removed = true;
    }
    ::closedir(entries);
    if (removed) syncFolder(folder);
}

void removeStaleCopies(int folder, const QByteArray& name, int file, const struct stat& st) {
    if (const std::optional<QByteArray> needed = neededCopy(folder, name, file, st))
        removeOwnCopies(folder, name, *needed);
    removeStaleConfigurationCopies(folder, name, file, st);
}

void removeOwnWayBackOf(int folder, const QByteArray& name, int file) {
    struct stat st {};
    if (::fstat(file, &st) != 0) return;
    const MarkState state = markOf(file);
    if (!state.kept) {
        for (const bool beside : {true, false}) {
            const int where = beside ? ::dup(folder) : existingConfigurationFolder();
            if (where < 0) continue;
            if (const std::optional<FoundSeal> own = provenSeal(where, !beside, folder, name, file, st, true))
                removeKept(where, name, own->seal.copy.key, own->seal.copy.inode);
            ::close(where);
        }
    } else if (state.mark && state.mark->saver == ::geteuid()) {
        if (state.mark->inSaversFolder) {
            removeConfigurationCopy(*state.mark, name);
            return;
        }
        const int where = ::dup(folder);
        if (where < 0) return;
        if (const std::optional<Copy> copy =
                markedCopy(where, keptNameFor(name, state.mark->key), *state.mark, st, 0, nullptr)) {
            ::close(copy->handle);
            removeKept(where, name, state.mark->key, state.mark->inode);
        }
        ::close(where);
    }
}

} // namespace textfile::detail

namespace textfile {

using namespace detail;

namespace {

// The earlier version in `where` (whose path, with its separator, is `folderPath`) that `mark` records, as
// far as the opener can reach it. Nothing where the save had changed nothing.
std::optional<KeptVersion> versionIn(int where, const QString& folderPath, const QByteArray& name,
                                     const Mark& mark, int file, const struct stat& st, qint64 limit) {
    KeptVersion version;
    version.maker = userName(mark.saver);
    version.saved = QDateTime::fromMSecsSinceEpoch(mark.savedMs);
    const QByteArray copyName = keptNameFor(name, mark.key);
    int refusal = ENOENT;
    const std::optional<Copy> copy = markedCopy(where, copyName, mark, st, limit, &version.bytes, &refusal);
    if (!copy) {
        // Only the maker's very copy, which the opener may not read, is with its maker; anything else at its
        // name is not the copy, and the copy is lost.
        struct stat named {};
        const bool withMaker = refusal == EACCES && mark.saver != ::geteuid() &&
                               ::fstatat(where, copyName.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                               isMarkedCopy(named, mark, st);
        version.reach = withMaker ? KeptVersion::Reach::WithMaker : KeptVersion::Reach::Lost;
        version.bytes.clear();
        return version;
    }
    ::close(copy->handle);
    // A save cut off before it changed a byte left nothing to go back to.
    if (st.st_size == mark.size && digestOf(file, st.st_size) == mark.digest) return std::nullopt;
    version.path = folderPath + QFile::decodeName(copyName);
    return version;
}

// The earlier version a mark names, as far as the opener can reach it.
std::optional<KeptVersion> markedVersion(const Place& place, const Mark& mark, int file,
                                         const struct stat& st, qint64 limit) {
    if (mark.inSaversFolder && mark.saver != ::geteuid()) {
        KeptVersion version;
        version.maker = userName(mark.saver);
        version.saved = QDateTime::fromMSecsSinceEpoch(mark.savedMs);
        version.reach = KeptVersion::Reach::WithMaker;
        return version;
    }
    const int where = mark.inSaversFolder ? existingConfigurationFolder() : ::dup(place.folder);
    if (where < 0) {
        KeptVersion version;
        version.maker = userName(mark.saver);
        version.saved = QDateTime::fromMSecsSinceEpoch(mark.savedMs);
        version.reach = KeptVersion::Reach::Lost;
        return version;
    }
    const std::optional<KeptVersion> version =
        versionIn(where, mark.inSaversFolder ? platform::configurationFolder() : folderOf(place.path) + u'/',
                  place.name, mark, file, st, limit);
    ::close(where);
    return version;
}

// Where no marks are kept: the earlier version whose seal, beside the file or the user's own in the
// configuration folder, proves it the way back of the file as it is now.
std::optional<KeptVersion> sealedVersion(const Place& place, int file, const struct stat& st, qint64 limit) {
    for (const bool beside : {true, false}) {
        const int where = beside ? ::dup(place.folder) : existingConfigurationFolder();
        if (where < 0) continue;
        const std::optional<FoundSeal> proven =
            provenSeal(where, !beside, place.folder, place.name, file, st, !beside);
        std::optional<KeptVersion> version;
        if (proven)
            version = versionIn(where, beside ? folderOf(place.path) + u'/' : platform::configurationFolder(),
                                place.name, proven->seal.copy, file, st, limit);
        ::close(where);
        if (proven) return version;
    }
    return std::nullopt;
}

} // namespace

std::optional<KeptVersion> keptVersionOf(const ReadHandle& file, const QString& path, qint64 limit) {
    Place place;
    if (!locate(path, true, place)) return std::nullopt;
    std::optional<KeptVersion> found;
    struct stat st {
    }, named{};
    // Only the file the handle holds, as it stands under its name.
    if (::fstat(file.handle(), &st) == 0 &&
        ::fstatat(place.folder, place.name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        sameInode(named, st)) {
        // Under the open's lock no save of the file is writing copies: what the user's own cut-off saves of
        // it left and no one needs goes.
        removeStaleCopies(place.folder, place.name, file.handle(), st);
        const MarkState state = markOf(file.handle());
        if (!state.kept)
            found = sealedVersion(place, file.handle(), st, limit);
        else if (state.mark && userMayWriteFile(state.mark->saver, file.handle(), st))
            found = markedVersion(place, *state.mark, file.handle(), st, limit);
    }
    ::close(place.folder);
    return found;
}

QString keptVersionOf(const QString& path) {
    try {
        const ReadHandle file(path, 0, Lock::Shared);
        const std::optional<KeptVersion> kept = keptVersionOf(file, path, 0);
        return kept && kept->reach == KeptVersion::Reach::Here ? kept->path : QString();
    } catch (const vb::Error&) {
        return {};
    }
}

} // namespace textfile
