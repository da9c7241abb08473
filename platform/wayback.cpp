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

// Whether `entry` is the name of a kept copy whose names start with `prefix`.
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

bool sameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

QByteArray digestOf(int handle, qint64 size) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return hashBytes(handle, size, hash) ? hash.result() : QByteArray();
}

constexpr int OpenCopy = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// A copy found and proven: open for reading, with its state.
struct Copy {
    int handle = -1;
    QByteArray name;
    struct stat st {};
};

// The copy `name` in `folder` when it is the one `mark` records: a regular file with one name, its saver's,
// of the recorded inode (on the device of the file `file` when it stands beside it), size and digest, of at
// most `limit` bytes (0: no limit). Its bytes go into `bytes` when given. Nothing, with the system's refusal
// in `refusal`, when it cannot be opened.
std::optional<Copy> markedCopy(int folder, const QByteArray& name, const Mark& mark, const struct stat& file,
                               qint64 limit, QByteArray* bytes, int* refusal = nullptr) {
    Copy copy{::openat(folder, name.constData(), OpenCopy), name};
    if (copy.handle < 0) {
        if (refusal) *refusal = errno;
        return std::nullopt;
    }
    const quint64 device = mark.inSaversFolder ? mark.device : quint64(file.st_dev);
    bool ok = ::fstat(copy.handle, &copy.st) == 0 && S_ISREG(copy.st.st_mode) && copy.st.st_nlink == 1 &&
              copy.st.st_uid == mark.saver && quint64(copy.st.st_ino) == mark.inode &&
              quint64(copy.st.st_dev) == device && copy.st.st_size == mark.size &&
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

// Where no marks are kept: the copy of the file `name` in `folder` (open as `file`, with the state `st`) that
// its time proves to be the way back of the file's last save: a regular file with one name whose
// modification time is the file's to the nanosecond (the save that kept it set it so after each of its
// writes, and any later write of the file moves the file's on), made by the running user (`ownOnly`) or by a
// user who may write the file, of at most `limit` bytes, holding other bytes than the file (a save cut off
// before it changed a byte left nothing to go back to). Its bytes go into `bytes` when given.
std::optional<Copy> timedCopy(int folder, const QByteArray& name, int file, const struct stat& st,
                              qint64 limit, bool ownOnly, QByteArray* bytes) {
    DIR* entries = listFolder(folder);
    if (!entries) return std::nullopt;
    const QByteArray prefix = keptPrefix(name);
    std::optional<QByteArray> fileBytes;
    std::optional<Copy> found;
    while (!found) {
        const dirent* e = ::readdir(entries);
        if (!e) break;
        const QByteArray entry(e->d_name);
        if (!isKeptName(entry, prefix)) continue;
        Copy copy{::openat(folder, entry.constData(), OpenCopy), entry};
        if (copy.handle < 0) continue;
        QByteArray kept;
        bool ok = ::fstat(copy.handle, &copy.st) == 0 && S_ISREG(copy.st.st_mode) && copy.st.st_nlink == 1 &&
                  sameTime(copy.st.st_mtim, st.st_mtim) && (limit <= 0 || copy.st.st_size <= limit) &&
                  (ownOnly ? copy.st.st_uid == ::geteuid() : userMayWriteFile(copy.st.st_uid, file, st)) &&
                  readBytesAt(copy.handle, copy.st.st_size, kept);
        if (ok && !fileBytes) {
            fileBytes.emplace();
            if (!readBytesAt(file, st.st_size, *fileBytes)) {
                ::close(copy.handle);
                break;
            }
        }
        if (ok && kept != *fileBytes) {
            if (bytes) *bytes = kept;
            found = copy;
        } else {
            ::close(copy.handle);
        }
    }
    ::closedir(entries);
    return found;
}

// The running user's configuration folder when it is there; an open creates nothing.
int existingConfigurationFolder() {
    return QFile::exists(platform::configurationFolder()) ? openConfigurationFolder() : -1;
}

// The name of the copy beside the file that the file still needs: the one its mark names, or where no marks
// are kept the user's own one its time proves. Nothing when the file has a mark this program cannot read
// (nothing is known to be unneeded then).
std::optional<QByteArray> neededCopy(int folder, const QByteArray& name, int file, const struct stat& st) {
    const MarkState state = markOf(file);
    if (!state.kept) {
        const std::optional<Copy> own = timedCopy(folder, name, file, st, 0, true, nullptr);
        if (!own) return QByteArray();
        ::close(own->handle);
        return own->name;
    }
    if (state.text.isEmpty()) return QByteArray();
    if (!state.mark) return std::nullopt;
    return keptNameFor(name, state.mark->key);
}

// The running user's copy in the configuration folder that `mark` names, of the file `name`.
void removeConfigurationCopy(const Mark& mark, const QByteArray& name) {
    if (!mark.inSaversFolder || mark.saver != ::geteuid()) return;
    const int configuration = existingConfigurationFolder();
    if (configuration < 0) return;
    const QByteArray copy = keptNameFor(name, mark.key);
    struct stat st {};
    // The configuration folder is the user's own: what stands there under that name the user's saves made.
    if (::fstatat(configuration, copy.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid())
        ::unlinkat(configuration, copy.constData(), 0);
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

WayBack::~WayBack() {
    close();
}

void WayBack::close() {
    closeHandle(copy_);
    closeHandle(copyFolder_);
    copyName_.clear();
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
// time proves).
bool WayBack::takeUpOwnEarlier(const struct stat& old, qint64 limit) {
    auto lookIn = [&](bool beside) {
        const int where = beside ? ::dup(folder_) : existingConfigurationFolder();
        if (where < 0) return false;
        const std::optional<Copy> found =
            marksKept_ ? markedCopy(where, keptNameFor(name_, earlier_->key), *earlier_, old, limit, nullptr)
                       : timedCopy(where, name_, file_, old, limit, true, nullptr);
        if (!found) {
            ::close(where);
            return false;
        }
        origin_ = Origin::TakenUp;
        copyFolder_ = where;
        copyName_ = found->name;
        copy_ = found->handle;
        copyPath_ = (beside ? folderOf(path_) + u'/' : platform::configurationFolder()) +
                    QFile::decodeName(copyName_);
        mark_ = marksKept_ ? *earlier_ : Mark{};
        mark_.inSaversFolder = !beside;
        // The question at the next open names this save, should it be cut off too.
        mark_.savedMs = QDateTime::currentMSecsSinceEpoch();
        return true;
    };
    if (marksKept_) return earlier_ && earlier_->saver == ::geteuid() && lookIn(!earlier_->inSaversFolder);
    return lookIn(true) || lookIn(false);
}

// A copy of the file's present bytes: beside the file where the user may add it, else in the user's
// configuration folder. Its name holds a key no one can guess, and a name taken meanwhile by anything else is
// passed over.
bool WayBack::makeCopy(const struct stat& old, bool folderWritable) {
    // Writes the copy in `folder`; false with errno set.
    auto keepIn = [&](int folder, bool besideFile) {
        QByteArray copy;
        const int handle = createCopy(
            folder, keptStem(QFile::decodeName(name_)) + KeptMark + QString(KeyDigits, u'0'), 0600, copy);
        if (handle < 0) return false;
        int writing = handle, reader = -1;
        // The copy goes again, with what it was open as; false with errno `code`.
        auto drop = [&](int code) {
            closeHandle(writing);
            closeHandle(reader);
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
                if (::fchmod(handle, mode) != 0) return drop(errno);
                if (!copyAcl(file_, handle) && ::fchmod(handle, mode & 0600) != 0) return drop(errno);
            } else {
                if (::fchmod(handle, mode & 0606) != 0) return drop(errno);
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
        QByteArray key, keptName;
        for (int attempt = 0;; ++attempt) {
            key = randomKey();
            keptName = keptNameFor(name_, key);
            if (renameNew(folder, copy, folder, keptName)) break;
            if (errno != EEXIST || attempt >= 20) return drop(errno);
        }
        syncFolder(folder);
        copy_ = reader;
        copyName_ = keptName;
        mark_ = Mark{key,
                     !besideFile,
                     ::geteuid(),
                     quint64(read.st_dev),
                     quint64(read.st_ino),
                     qint64(read.st_size),
                     digest.result(),
                     millisecondsOf(read.st_mtim)};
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

// The file names its copy before its first byte changes; where no marks are kept, the copy takes the file's
// time.
bool WayBack::markFile() {
    if (marksKept_) {
        if (setMark(writer_, mark_.text())) return true;
        if (errno != ENOTSUP && errno != EOPNOTSUPP) return false;
        marksKept_ = false;
    }
    follow();
    return true;
}

void WayBack::follow() {
    if (marksKept_ || copy_ < 0) return;
    struct stat st {};
    if (::fstat(writer_, &st) != 0) return;
    const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    ::futimens(copy_, times);
}

// The copy goes, when it still stands under its name.
void WayBack::removeCopy() {
    struct stat named {
    }, mine{};
    if (copy_ >= 0 && ::fstatat(copyFolder_, copyName_.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        ::fstat(copy_, &mine) == 0 && sameInode(named, mine) &&
        ::unlinkat(copyFolder_, copyName_.constData(), 0) == 0)
        syncFolder(copyFolder_);
    close();
    copyPath_.clear();
}

// The file names again what it named before this save.
bool WayBack::restoreEarlierMark() {
    return !marksKept_ || setMark(writer_, earlierMark_);
}

bool WayBack::drop() {
    if (origin_ == Origin::None) return true;
    // A file whose mark cannot go keeps its copy: it names it still.
    if (marksKept_ && !setMark(writer_, QByteArray())) {
        close();
        return false;
    }
    removeCopy();
    // The user's own copy an earlier cut-off save kept in the configuration folder, passed over as not
    // proven: nothing names it any more.
    if (earlier_) removeConfigurationCopy(*earlier_, name_);
    return true;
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
            if (marksKept_ && !setMark(writer_, QByteArray())) {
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
    const QByteArray kept = keptPrefix(name);
    bool removed = false;
    while (const dirent* e = ::readdir(entries)) {
        const QByteArray entry(e->d_name);
        if (entry == except) continue;
        const QString saved = savedFileOfLeftover(QFile::decodeName(entry));
        if (saved != own && !isKeptName(encoded(saved), kept) && !isKeptName(entry, kept)) continue;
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
}

void removeOwnWayBackOf(int folder, const QByteArray& name, int file) {
    struct stat st {};
    if (::fstat(file, &st) != 0) return;
    const MarkState state = markOf(file);
    std::optional<Copy> copy;
    int where = -1;
    if (!state.kept) {
        where = ::dup(folder);
        if (where >= 0) copy = timedCopy(where, name, file, st, 0, true, nullptr);
    } else if (state.mark && state.mark->saver == ::geteuid()) {
        if (state.mark->inSaversFolder) {
            removeConfigurationCopy(*state.mark, name);
            return;
        }
        where = ::dup(folder);
        if (where >= 0)
            copy = markedCopy(where, keptNameFor(name, state.mark->key), *state.mark, st, 0, nullptr);
    }
    if (copy) {
        if (::unlinkat(where, copy->name.constData(), 0) == 0) syncFolder(where);
        ::close(copy->handle);
    }
    closeHandle(where);
}

} // namespace textfile::detail

namespace textfile {

using namespace detail;

namespace {

// The earlier version a mark names, as far as the opener can reach it.
std::optional<KeptVersion> markedVersion(const Place& place, const Mark& mark, int file,
                                         const struct stat& st, qint64 limit) {
    KeptVersion version;
    version.maker = userName(mark.saver);
    version.saved = QDateTime::fromMSecsSinceEpoch(mark.savedMs);
    if (mark.inSaversFolder && mark.saver != ::geteuid()) {
        version.reach = KeptVersion::Reach::WithMaker;
        return version;
    }
    const int where = mark.inSaversFolder ? existingConfigurationFolder() : ::dup(place.folder);
    const QByteArray name = keptNameFor(place.name, mark.key);
    int refusal = ENOENT;
    const std::optional<Copy> copy =
        where >= 0 ? markedCopy(where, name, mark, st, limit, &version.bytes, &refusal) : std::nullopt;
    if (where >= 0) ::close(where);
    if (!copy) {
        // A copy the opener may not read is its maker's; one that is gone or is not the copy is lost.
        version.reach = refusal == EACCES ? KeptVersion::Reach::WithMaker : KeptVersion::Reach::Lost;
        version.bytes.clear();
        return version;
    }
    ::close(copy->handle);
    // A save cut off before it changed a byte left nothing to go back to.
    if (st.st_size == mark.size && digestOf(file, st.st_size) == mark.digest) return std::nullopt;
    version.path = (mark.inSaversFolder ? platform::configurationFolder() : folderOf(place.path) + u'/') +
                   QFile::decodeName(name);
    return version;
}

// Where no marks are kept: the copy beside the file, or the user's own in the configuration folder, that the
// file's time proves to be the way back of its last save.
std::optional<KeptVersion> timedVersion(const Place& place, int file, const struct stat& st, qint64 limit) {
    KeptVersion version;
    int where = ::dup(place.folder);
    QString folder = folderOf(place.path) + u'/';
    std::optional<Copy> copy =
        where >= 0 ? timedCopy(where, place.name, file, st, limit, false, &version.bytes) : std::nullopt;
    if (!copy) {
        closeHandle(where);
        where = existingConfigurationFolder();
        folder = platform::configurationFolder();
        if (where >= 0) copy = timedCopy(where, place.name, file, st, limit, true, &version.bytes);
    }
    closeHandle(where);
    if (!copy) return std::nullopt;
    ::close(copy->handle);
    version.path = folder + QFile::decodeName(copy->name);
    version.maker = userName(copy->st.st_uid);
    version.saved = QDateTime::fromMSecsSinceEpoch(millisecondsOf(copy->st.st_mtim));
    return version;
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
            found = timedVersion(place, file.handle(), st, limit);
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
