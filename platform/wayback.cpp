#include "platform/wayback.h"

#include "platform/fileaccess.h"
#include "platform/fileplace.h"
#include "platform/system.h"
#include "platform/wholefile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <initializer_list>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace textfile::detail {

namespace {

// Where a file names the copy of the save in place that is changing it.
const char MarkName[] = "user.vdlkept";
// Where the copy beside a file that its mark records stands, as a whole path: the copy stays in its folder
// under its name when the file moves to another folder or takes another name. Only a help to find it: the
// mark's record of the copy proves it, and marks of earlier installations have none.
const char CopyPlaceName[] = "user.vdlkeptat";
// The same place within the copy's file system, from its root: it still leads to the copy where that file
// system is mounted at another path (a share after a reboot, a disk on another machine).
const char CopyWithinName[] = "user.vdlkeptin";
// What a copy beside a file was made for, on the copy itself: that file's inode and birth time, which no
// other file of the file system has had with that inode and which no one can set. A copy is the only earlier
// version of its case wherever the case went since: only this proves that the file at the case's old name is
// the case itself, which a clean-up may judge.
const char CopyOfName[] = "user.vdlkeptof";
// The first word of a mark in the forms this program reads: with the finished file, and without it, as
// earlier installations wrote it.
const QByteArray MarkForm("vdlkept2");
const QByteArray EarlierMarkForm("vdlkept1");
// A kept copy's name: the file's name, this mark and a key: twelve random hex digits beside the file, the
// file's identity (device and inode, 32 hex digits) in the saver's configuration folder.
const QString KeptMark = QStringLiteral(".vdlkept-");
// A seal's name: the file's name, this mark and its copy's key. As long as the kept mark, so that both fit
// behind the same part of the file's name.
const QString SealMark = QStringLiteral(".vdlseal-");
// The first word of a seal in the form this program reads.
const QByteArray SealForm("vdlseal2");
// A seal's first line is a few hundred bytes; the bytes it names follow.
constexpr qint64 SealLineLimit = 1024;
constexpr int KeyDigits = 12;
constexpr int IdentityDigits = 32;

// The name a copy (`mark` KeptMark) or its seal (SealMark) of the file `name` has under the key `key`:
// as much of the file's name as leaves room for the mark, the key and the copy it is first written under.
QByteArray nameFor(const QByteArray& name, const QString& mark, const QByteArray& key) {
    const QString stem =
        stemWithin(QFile::decodeName(name), LeftoverMark.size() + CopyLetters + mark.size() + key.size());
    return encoded(stem + mark) + key;
}

QByteArray keptNameFor(const QByteArray& name, const QByteArray& key) {
    return nameFor(name, KeptMark, key);
}

QByteArray sealNameFor(const QByteArray& name, const QByteArray& key) {
    return nameFor(name, SealMark, key);
}

// A key no other user can guess, so that no one can put a file beforehand where a save puts its copy.
QByteArray randomKey() {
    const quint64 n = QRandomGenerator::system()->generate64() & ((quint64(1) << (4 * KeyDigits)) - 1);
    return QByteArray::number(n, 16).rightJustified(KeyDigits, '0');
}

// The key of the way back in the saver's own configuration folder, where no one else adds names: the file's
// identity, so that an open finds it at a glance.
QByteArray identityKey(const struct stat& st) {
    return QByteArray::number(quint64(st.st_dev), 16).rightJustified(16, '0') +
           QByteArray::number(quint64(st.st_ino), 16).rightJustified(16, '0');
}

// A key of the same form for a second way back of one file in the configuration folder, where the first
// stays: the inode is what finds it.
QByteArray otherIdentityKey(const struct stat& st) {
    return randomKey().rightJustified(16, '0') + identityKey(st).last(16);
}

bool isHex(QByteArrayView text, qsizetype digits) {
    if (text.size() != digits) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool isKey(QByteArrayView text) {
    return isHex(text, KeyDigits) || isHex(text, IdentityDigits);
}

// What the file open as `handle` says of its way back.
struct MarkState {
    bool kept = true;         // its file system keeps marks
    QByteArray text;          // the mark as it stands; empty when it has none
    std::optional<Mark> mark; // the mark, when it is in a form this program reads
    CopyPlace place;          // where the copy beside the file stands; empty when it does not say
};

MarkState markOf(int handle) {
    MarkState state;
    if (const std::optional<QByteArray> text = attributeOf(handle, MarkName)) {
        state.text = *text;
        if (!text->isEmpty()) state.mark = Mark::read(*text);
        state.place.path = attributeOf(handle, CopyPlaceName).value_or(QByteArray());
        state.place.within = attributeOf(handle, CopyWithinName).value_or(QByteArray());
    } else {
        state.kept = errno != ENOTSUP && errno != EOPNOTSUPP;
    }
    return state;
}

// Gives the file open as `handle` the mark `text` (empty: none), with the place `place` of the copy it
// records (empty: none), and waits for the disk to hold them. The place goes before its mark and comes
// first, so that no place stands alone for a mark. A place the file system cannot hold (too long a path)
// is left out: the copy is then found beside the file only.
bool setMark(int handle, const QByteArray& text, const CopyPlace& place = {}) {
    const std::pair<const char*, const QByteArray&> places[] = {{CopyPlaceName, place.path},
                                                                {CopyWithinName, place.within}};
    for (const auto& [attribute, value] : places)
        if (!text.isEmpty() && (value.isEmpty() || ::fsetxattr(handle, attribute, value.constData(),
                                                               size_t(value.size()), 0) != 0))
            ::fremovexattr(handle, attribute);
    const int done = text.isEmpty() ? ::fremovexattr(handle, MarkName)
                                    : ::fsetxattr(handle, MarkName, text.constData(), size_t(text.size()), 0);
    if (done != 0 && !(text.isEmpty() && errno == ENODATA)) return false;
    if (text.isEmpty())
        for (const auto& [attribute, value] : places)
            ::fremovexattr(handle, attribute);
    return ::fsync(handle) == 0;
}

// The file open as `handle` as a copy beside it records it (CopyOfName); empty where its file system does
// not tell a file's birth.
QByteArray copiedFileOf(int handle) {
    struct statx st {};
    if (::statx(handle, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &st) != 0 || !(st.stx_mask & STATX_BTIME))
        return {};
    return QByteArray::number(quint64(st.stx_ino)) + ' ' + QByteArray::number(qint64(st.stx_btime.tv_sec)) +
           ' ' + QByteArray::number(st.stx_btime.tv_nsec);
}

// A mount of a file system that the running process sees: the folder of that file system it shows (from its
// root), and where.
struct Mount {
    dev_t device = 0;
    QByteArray root;
    QByteArray point;
};

// A path as /proc/self/mountinfo writes it, its blanks and the like as octal escapes ("\040").
QByteArray unescaped(const QByteArray& field) {
    QByteArray path;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int c = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                path += char(c);
                i += 3;
                continue;
            }
        }
        path += field[i];
    }
    return path;
}

std::vector<Mount> mounts() {
    std::vector<Mount> found;
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        const QList<QByteArray> numbers = words.value(2).split(':');
        if (words.size() < 5 || numbers.size() != 2) continue;
        found.push_back(
            {makedev(numbers[0].toUInt(), numbers[1].toUInt()), unescaped(words[3]), unescaped(words[4])});
    }
    return found;
}

// What of `path` lies beneath the folder `folder` (both whole paths): "/b" of "/a/b" beneath "/a", "" of
// "/a" itself; nothing where `path` is not in it.
std::optional<QByteArray> beneath(const QByteArray& path, const QByteArray& folder) {
    if (folder == "/") return path.startsWith('/') ? std::optional(path) : std::nullopt;
    if (!path.startsWith(folder) || (path.size() > folder.size() && path[folder.size()] != '/'))
        return std::nullopt;
    return path.mid(folder.size());
}

QByteArray joined(const QByteArray& folder, const QByteArray& rest) {
    return folder == "/" ? rest : folder + rest;
}

// The path of `name` in `folder` within its file system, from the file system's root; empty where the
// system does not tell where the folder is.
QByteArray withinFileSystem(int folder, const QByteArray& name) {
    struct stat st {};
    char link[PATH_MAX];
    const ssize_t size =
        ::readlink(("/proc/self/fd/" + QByteArray::number(folder)).constData(), link, sizeof link);
    if (::fstat(folder, &st) != 0 || size <= 0 || size >= ssize_t(sizeof link) || link[0] != '/') return {};
    const QByteArray path(link, size);
    // The mount that shows the folder: the one nearest to it of its file system.
    const Mount* showing = nullptr;
    std::optional<QByteArray> rest;
    const std::vector<Mount> all = mounts();
    for (const Mount& m : all) {
        const std::optional<QByteArray> under = m.device == st.st_dev ? beneath(path, m.point) : std::nullopt;
        if (under && (!showing || m.point.size() > showing->point.size())) {
            showing = &m;
            rest = under;
        }
    }
    if (!showing) return {};
    return joined(showing->root, *rest) + '/' + name;
}

// Where the path `within` of a file system is on each mount the running process sees that shows it.
QList<QByteArray> pathsOnMounts(const QByteArray& within) {
    QList<QByteArray> paths;
    for (const Mount& m : mounts()) {
        const std::optional<QByteArray> rest = beneath(within, m.root);
        if (!rest || rest->isEmpty()) continue;
        const QByteArray path = joined(m.point, *rest);
        if (!paths.contains(path)) paths << path;
    }
    return paths;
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

QByteArray digestOf(QByteArrayView bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Whether no one but its owner may write a file: neither its group class (with an ACL, its mask, which
// bounds every entry it names) nor others.
bool writableByOwnerOnly(const struct stat& st) {
    return (st.st_mode & 022) == 0;
}

// Whether no one but `maker` (and the superuser) may put a file under a name in the folder open as `folder`:
// the folder is the maker's or the superuser's, and its group class and others may not write it. A sticky
// folder is no such place: whoever may write it may move into it, under any free name, a file of the maker's
// from a folder where she may rename it. A name in any other folder proves nothing of who put a file under it.
bool namedThereOnlyBy(int folder, uid_t maker) {
    struct stat st {};
    return ::fstat(folder, &st) == 0 && S_ISDIR(st.st_mode) && (st.st_uid == maker || st.st_uid == 0) &&
           writableByOwnerOnly(st);
}

constexpr int OpenCopy = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

} // namespace

// A copy found and proven: open for reading, with its state.
struct Copy {
    int handle = -1;
    QByteArray name;
    struct stat st {};
};

namespace {

// What proves that a copy a mark records was made for the file the mark is on. Anyone who may write the file
// may set its mark, naming the saver's copy of another case: only the copy itself, which no one but its saver
// writes, tells what it was made for.
enum class Claim {
    Refused, // made for another file, or it cannot tell where only a name of the file's could tell
    Named,   // it cannot tell (an earlier installation's), and stands where the file's own name puts it, in
             // a folder where no one else could have put it there: the way back it was, but never removed
             // on the file's say-so
    Proven,  // made for this very file
};

// The claim of the copy open as `copy` on the file of the state `file` that its mark (`mark`) records, which
// copies record as `self` (copiedFileOf()). A copy beside the file that does not tell stands where the
// file's own name puts it when `underOwnName`, which holds only where no one but its saver could have put it
// under that name: anyone who may write the file may set its mark, and a co-worker who may write the folder
// may rename or move the saver's copy of another case there; one in the saver's configuration folder is
// known there by its key, the file's identity when it was made.
Claim claimOf(int copy, const Mark& mark, const struct stat& file, const QByteArray& self,
              bool underOwnName) {
    const std::optional<QByteArray> of = attributeOf(copy, CopyOfName);
    if (!of && errno != ENOTSUP && errno != EOPNOTSUPP) return Claim::Refused;
    if (of && !of->isEmpty()) return !self.isEmpty() && *of == self ? Claim::Proven : Claim::Refused;
    if (!mark.inSaversFolder) return underOwnName ? Claim::Named : Claim::Refused;
    // A new mount gives the file another device number, and a second way back of it a key of its own: the
    // inode stays.
    const QByteArray identity = identityKey(file);
    if (!isHex(mark.key, IdentityDigits) || mark.key.last(16) != identity.last(16)) return Claim::Refused;
    return mark.key == identity ? Claim::Proven : Claim::Named;
}

// Whether `st` is that of the copy `mark` records, which stands beside the file `file` unless it is in the
// saver's configuration folder: a regular file with one name, its saver's, that no one else may write, of
// the recorded inode, device and size. A copy made beside the file may be on the file's disk under another
// device number (mounted anew); on the recorded device where the file went to another disk it is found, and
// claimOf() refuses it, as nothing there proves the file the copy's own. With
// `anyDevice`, the device is not compared: a copy in the running user's own folder, found through its own
// seal there, or at its place within its file system, on a disk that may have been mounted anew since.
bool isMarkedCopy(const struct stat& st, const Mark& mark, const struct stat& file, bool anyDevice = false) {
    const bool onItsDisk =
        anyDevice || quint64(st.st_dev) == mark.device || (!mark.inSaversFolder && st.st_dev == file.st_dev);
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == mark.saver && writableByOwnerOnly(st) &&
           quint64(st.st_ino) == mark.inode && onItsDisk && st.st_size == mark.size;
}

// The copy `name` in `folder` when it is the one `mark` records (isMarkedCopy()), of the recorded digest and
// of at most `limit` bytes (0: no limit). Its bytes go into `bytes` when given. Nothing, with the system's
// refusal in `refusal`, when it cannot be opened.
std::optional<Copy> markedCopy(int folder, const QByteArray& name, const Mark& mark, const struct stat& file,
                               qint64 limit, QByteArray* bytes, int* refusal = nullptr,
                               bool anyDevice = false) {
    Copy copy{::openat(folder, name.constData(), OpenCopy), name};
    if (copy.handle < 0) {
        if (refusal) *refusal = errno;
        return std::nullopt;
    }
    bool ok = ::fstat(copy.handle, &copy.st) == 0 && isMarkedCopy(copy.st, mark, file, anyDevice) &&
              (limit <= 0 || copy.st.st_size <= limit);
    if (ok && bytes) {
        ok = readBytesAt(copy.handle, copy.st.st_size, *bytes) && digestOf(*bytes) == mark.digest;
    } else if (ok) {
        ok = digestOf(copy.handle, copy.st.st_size) == mark.digest;
    }
    if (!ok) {
        ::close(copy.handle);
        return std::nullopt;
    }
    return copy;
}

// The running user's configuration folder when it is there; an open creates nothing.
int existingConfigurationFolder() {
    return QFile::exists(platform::configurationFolder()) ? openConfigurationFolder() : -1;
}

// Whether `entry` is the name of a kept copy of the key `key`, of a file of any name.
bool isCopyOfKey(QByteArrayView entry, const QByteArray& key) {
    const QByteArray end = encoded(KeptMark) + key;
    return entry.size() > end.size() && entry.endsWith(end);
}

// The copy that `mark` records, of the file of the state `file`, as markedCopy() finds it, wherever it stands
// now: in the folder where it was made, under the name the file had then.
struct FoundCopy {
    std::optional<Copy> copy;
    int folder = -1;              // the folder that holds it, when found, to be closed by the finder's caller
    QString folderPath;           // that folder's path, with its separator
    Claim claim = Claim::Refused; // what it proves, when found
    // The very copy stands where it was found, but the one who looks may not read it.
    bool withMaker = false;
};

// Looks for that copy in `folder` (whose path, with its separator, is `folderPath`) under `name` (empty:
// every name of a copy of the mark's key there, for the user's own folder alone), on any device with
// `anyDevice`, passing over a copy made for another file (claimOf(), `self` and `underOwnName`). Takes
// `folder` over.
bool lookIn(int folder, const QString& folderPath, const QByteArray& name, const Mark& mark,
            const struct stat& file, const QByteArray& self, bool underOwnName, qint64 limit,
            QByteArray* bytes, FoundCopy& found, bool anyDevice = false) {
    if (folder < 0) return false;
    QList<QByteArray> names;
    if (!name.isEmpty()) {
        names << name;
    } else if (DIR* entries = listFolder(folder)) {
        while (const dirent* e = ::readdir(entries))
            if (isCopyOfKey(e->d_name, mark.key)) names << QByteArray(e->d_name);
        ::closedir(entries);
    }
    for (const QByteArray& entry : std::as_const(names)) {
        int refusal = ENOENT;
        if ((found.copy = markedCopy(folder, entry, mark, file, limit, bytes, &refusal, anyDevice))) {
            found.claim = claimOf(found.copy->handle, mark, file, self, underOwnName);
            if (found.claim != Claim::Refused) {
                found.folder = folder;
                found.folderPath = folderPath;
                return true;
            }
            ::close(found.copy->handle);
            found.copy.reset();
            if (bytes) bytes->clear();
            continue;
        }
        struct stat named {};
        found.withMaker =
            found.withMaker || (refusal == EACCES && mark.saver != ::geteuid() &&
                                ::fstatat(folder, entry.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                                isMarkedCopy(named, mark, file, anyDevice));
    }
    ::close(folder);
    return false;
}

// The copy `mark` records of the file of the state `file`, `name` in `folder` (whose path is `folderPath`),
// where the file says the copy stands (`place`): in the user's configuration folder, by its key, whatever the
// file's name was; beside the file, under the name its own name gives; else where the place says (its whole
// path, then its path within its file system on each mount of it), followed as the system follows it,
// refusing links another user could have planted. No name of a folder others may add to is read. Whatever
// the name or place, only the very copy the mark records, with one name, that no one but its maker may
// write, of the recorded digest, made for this file (claimOf(), the file recorded by copies as `self`), is
// found.
FoundCopy findMarkedCopy(const Mark& mark, const CopyPlace& place, int folder, const QByteArray& name,
                         const QString& folderPath, const struct stat& file, const QByteArray& self,
                         qint64 limit, QByteArray* bytes) {
    FoundCopy found;
    if (mark.inSaversFolder) {
        lookIn(existingConfigurationFolder(), platform::configurationFolder(), QByteArray(), mark, file, self,
               false, limit, bytes, found);
        return found;
    }
    if (lookIn(::dup(folder), folderPath, keptNameFor(name, mark.key), mark, file, self,
               namedThereOnlyBy(folder, mark.saver), limit, bytes, found))
        return found;
    // The whole path leads to the copy on the recorded disk; a path within its file system, to the disk
    // mounted anew under another device number.
    QList<std::pair<QByteArray, bool>> paths;
    if (!place.path.isEmpty()) paths << std::pair{place.path, false};
    if (!place.within.isEmpty())
        for (const QByteArray& path : pathsOnMounts(place.within))
            paths << std::pair{path, true};
    for (const auto& [path, anyDevice] : std::as_const(paths)) {
        Place at;
        if (!locate(QFile::decodeName(path), false, at)) continue;
        if (!isCopyOfKey(at.name, mark.key)) {
            ::close(at.folder);
            continue;
        }
        if (lookIn(at.folder, folderOf(at.path) + u'/', at.name, mark, file, self, false, limit, bytes, found,
                   anyDevice))
            break;
    }
    return found;
}

// Removes the running user's kept copy `copy` in `folder` (of the inode `inode`; 0: the user's file at its
// name, in a folder private to the user) and its seal `seal`. Whether anything went; the folder is not
// synced.
bool removeKeptEntries(int folder, const QByteArray& copy, const QByteArray& seal, quint64 inode) {
    bool removed = false;
    for (const QByteArray& entry : {copy, seal}) {
        struct stat st {};
        if (::fstatat(folder, entry.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid() && st.st_nlink == 1 &&
            (inode == 0 || entry != copy || quint64(st.st_ino) == inode) &&
            ::unlinkat(folder, entry.constData(), 0) == 0)
            removed = true;
    }
    return removed;
}

// Removes the running user's kept copy of the key `key` of the file `name` in `folder` (of the inode
// `inode`; 0: the user's file at its name, in a folder private to the user) and its seal.
void removeKept(int folder, const QByteArray& name, const QByteArray& key, quint64 inode) {
    if (removeKeptEntries(folder, keptNameFor(name, key), sealNameFor(name, key), inode)) syncFolder(folder);
}

// The running user's way back in the configuration folder under the key `key`, of the file `name`.
void removeConfigurationCopy(const QByteArray& name, const QByteArray& key) {
    const int configuration = existingConfigurationFolder();
    if (configuration < 0) return;
    // The configuration folder is the user's own: what stands there under that name the user's saves made.
    removeKept(configuration, name, key, 0);
    ::close(configuration);
}

// The running user's copy in the configuration folder that `mark` names, of the file `name` (of the state
// `file`, which copies record as `self`), and its seal, where the copy proves it was made for that file.
void removeConfigurationCopy(const Mark& mark, const QByteArray& name, const struct stat& file,
                             const QByteArray& self) {
    if (!mark.inSaversFolder || mark.saver != ::geteuid()) return;
    const int configuration = existingConfigurationFolder();
    if (configuration < 0) return;
    const QByteArray copy = keptNameFor(name, mark.key);
    const int handle = ::openat(configuration, copy.constData(), OpenCopy);
    struct stat st {};
    if (handle >= 0 && ::fstat(handle, &st) == 0 &&
        claimOf(handle, mark, file, self, false) == Claim::Proven &&
        removeKeptEntries(configuration, copy, sealNameFor(name, mark.key), quint64(st.st_ino)))
        syncFolder(configuration);
    if (handle >= 0) ::close(handle);
    ::close(configuration);
}

// The running user's seal `name` in `folder` (the configuration folder), read: a regular file of the user's
// with one name that no one else may write, of at most `limit` bytes beside its first line.
std::optional<Seal> sealAt(int folder, const QByteArray& name, qint64 limit) {
    const int handle = ::openat(folder, name.constData(), OpenCopy);
    if (handle < 0) return std::nullopt;
    struct stat st {};
    QByteArray text;
    const bool read = ::fstat(handle, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
                      st.st_uid == ::geteuid() && writableByOwnerOnly(st) &&
                      st.st_size <= SealLineLimit + 2 * limit && readBytesAt(handle, st.st_size, text);
    ::close(handle);
    if (!read) return std::nullopt;
    std::optional<Seal> seal = Seal::read(text);
    if (!seal || seal->copy.saver != ::geteuid() || !seal->copy.inSaversFolder) return std::nullopt;
    return seal;
}

// Whether the bytes `file` are a state a save can leave between the bytes `images` (the old ones, the new
// ones, what the save found): each byte at its place one of theirs, the size between their sizes.
bool isStateOf(QByteArrayView file, std::initializer_list<QByteArrayView> images) {
    qsizetype least = -1, most = 0;
    for (const QByteArrayView image : images) {
        least = least < 0 ? image.size() : std::min(least, image.size());
        most = std::max(most, image.size());
    }
    if (file.size() < least || file.size() > most) return false;
    for (qsizetype i = 0; i < file.size(); ++i) {
        bool one = false;
        for (const QByteArrayView image : images)
            one = one || (i < image.size() && image[i] == file[i]);
        if (!one) return false;
    }
    return true;
}

// Where no marks are kept: whether the bytes `file` are an unfinished state of the save `seal` names, whose
// copy holds `old`.
bool isUnfinished(QByteArrayView file, const Seal& seal, QByteArrayView old) {
    if (file == old || file == QByteArrayView(seal.newBytes)) return false;
    if (seal.foundElsewhere) return isStateOf(file, {old, seal.newBytes, seal.found});
    return isStateOf(file, {old, seal.newBytes});
}

// The seal beside a copy in the configuration folder, and the copy beside a seal: the name with the other
// mark before its key (both marks are as long).
QByteArray swappedMark(const QByteArray& name, const QString& from, const QString& to) {
    const QByteArray was = encoded(from), becomes = encoded(to);
    const qsizetype at = name.size() - IdentityDigits - was.size();
    if (at < 0 || name.sliced(at, was.size()) != was) return {};
    return name.first(at) + becomes + name.last(IdentityDigits);
}

QByteArray sealNameOfCopy(const QByteArray& copyName) {
    return swappedMark(copyName, KeptMark, SealMark);
}

// Removes the running user's copy that `mark` records of the file of the state `file`, `name` in `folder`,
// which copies record as `self`, wherever findMarkedCopy() finds it, and its seal: only a copy that proves it
// was made for that file.
void removeMarkedCopy(const Mark& mark, const CopyPlace& place, int folder, const QByteArray& name,
                      const struct stat& file, const QByteArray& self) {
    if (mark.saver != ::geteuid()) return;
    const FoundCopy found = findMarkedCopy(mark, place, folder, name, QString(), file, self, 0, nullptr);
    if (!found.copy) return;
    ::close(found.copy->handle);
    if (found.claim == Claim::Proven &&
        removeKeptEntries(found.folder, found.copy->name, sealNameOfCopy(found.copy->name), mark.inode))
        syncFolder(found.folder);
    ::close(found.folder);
}

// A way back of the running user's in the configuration folder, where no marks are kept: its seal, read, and
// the names of the seal and its copy.
struct SealedWay {
    QByteArray sealName;
    QByteArray copyName;
    Seal seal;
};

// The running user's seals in the configuration folder `configuration` that name the file of the inode
// `inode`, whatever its name, folder or device was then: a file keeps its inode through a rename, a move
// within its file system and a new mount of a share, which gives it a new device number. An inode alone
// proves nothing (another file system has the same numbers): what a seal is the way back of, its bytes prove.
std::vector<SealedWay> sealsOfInode(int configuration, quint64 inode, qint64 limit) {
    std::vector<SealedWay> found;
    DIR* entries = listFolder(configuration);
    if (!entries) return found;
    const QByteArray mark = encoded(SealMark);
    // A key is the file's identity when the way back was made: the inode in its last sixteen digits.
    const QByteArray ofInode = QByteArray::number(inode, 16).rightJustified(16, '0');
    while (const dirent* e = ::readdir(entries)) {
        const QByteArray entry(e->d_name);
        const qsizetype at = entry.size() - IdentityDigits - mark.size();
        if (at < 1 || entry.sliced(at, mark.size()) != mark ||
            !isHex(entry.last(IdentityDigits), IdentityDigits) || !entry.endsWith(ofInode))
            continue;
        const std::optional<Seal> seal = sealAt(configuration, entry, limit);
        if (seal && seal->fileInode == inode)
            found.push_back({entry, swappedMark(entry, SealMark, KeptMark), *seal});
    }
    ::closedir(entries);
    return found;
}

// What the running user's configuration folder keeps of the file open as `file` (of the state `st`): the way
// back whose unfinished state the file holds, its copy open and read; else the seal of this file on this
// mount whose copy is gone.
struct SealedState {
    bool known = true; // the file's bytes could be read
    QByteArray now;    // the file's bytes, where any seal names its inode
    std::optional<SealedWay> unfinished;
    Copy copy;
    QByteArray old;
    std::optional<SealedWay> lost;
};

// The running user's ways back in the configuration folder `configuration` of the file open as `file` (of the
// state `st`), found by its inode and proven by its bytes: what SealedState says. A way back goes once the
// file holds its save's old or finished bytes, and, where a save of the user's that finished has taken the
// file's place (`ended`), once the file held any state of its save; any other stays, whatever became of the
// file's name, folder or mount, until the file holds one of them. Seals of at most `limit` bytes beside their
// new bytes are read, copies of at most `limit` bytes (0: no limit).
SealedState sealedStateOf(int configuration, int file, const struct stat& st, qint64 limit, bool ended) {
    SealedState state;
    const std::vector<SealedWay> ways =
        sealsOfInode(configuration, quint64(st.st_ino), limit > 0 ? limit : kDataFileLimit);
    if (ways.empty()) return state;
    // Nothing is known of the file otherwise: every way back stays.
    state.known = readBytesAt(file, st.st_size, state.now);
    if (!state.known) return state;
    const QByteArrayView now(state.now);
    bool removed = false;
    for (const SealedWay& way : ways) {
        const Mark& copied = way.seal.copy;
        const bool finished = now == QByteArrayView(way.seal.newBytes);
        QByteArray old;
        const std::optional<Copy> copy =
            markedCopy(configuration, way.copyName, copied, st, limit, &old, nullptr, true);
        if (!copy) {
            // The copy is gone: the seal still tells the old bytes by their digest.
            const bool asFound = now.size() == copied.size && digestOf(now) == copied.digest;
            if (finished || asFound)
                removed =
                    removeKeptEntries(configuration, way.copyName, way.sealName, copied.inode) || removed;
            else if (!state.lost && way.seal.fileDevice == quint64(st.st_dev))
                state.lost = way;
            continue;
        }
        const bool unfinished = isUnfinished(now, way.seal, old);
        if (unfinished && !ended && !state.unfinished) {
            state.unfinished = way;
            state.copy = *copy;
            state.old = old;
            continue;
        }
        ::close(copy->handle);
        if (finished || now == QByteArrayView(old) || (ended && unfinished))
            removed = removeKeptEntries(configuration, way.copyName, way.sealName, copied.inode) || removed;
    }
    if (removed) syncFolder(configuration);
    if (state.unfinished) state.lost.reset();
    return state;
}

// What is wrong with the running user's configuration folder, where a save in place that refused with `code`
// keeps the file's earlier version: the folder's name and its fault, so that no one looks for it in the file
// or its disk. Nothing for a file-size limit, which is the save's wherever it writes.
QString configurationFolderWords(int code) {
    if (code == EFBIG) return {};
    const QString folder = platform::configurationFolder();
    const QByteArray name = encoded(QDir::cleanPath(folder));
    struct stat st {};
    QString fault;
    if (::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(name.constData(), &st) != 0)
        fault = QStringLiteral("is a link to a folder that does not exist");
    else if (::stat(name.constData(), &st) == 0 && !S_ISDIR(st.st_mode))
        fault = QStringLiteral("is not a folder");
    else
        fault = QStringLiteral("cannot be written (") + systemWords(code) + u')';
    return QStringLiteral("Your configuration folder ") + folder + u' ' + fault +
           QStringLiteral(", where a save in place keeps the file's earlier version until it is done");
}

} // namespace

QByteArray Mark::text() const {
    QByteArray text = MarkForm + ' ' + key + ' ' + (inSaversFolder ? "saver" : "beside") + ' ' +
                      QByteArray::number(saver) + ' ' + QByteArray::number(device) + ' ' +
                      QByteArray::number(inode) + ' ' + QByteArray::number(size) + ' ' + digest.toHex() +
                      ' ' + QByteArray::number(savedMs);
    return text + ' ' + QByteArray::number(finishedSize) + ' ' +
           (finishedDigest.isEmpty() ? QByteArray("-") : finishedDigest.toHex());
}

std::optional<Mark> Mark::read(QByteArrayView text) {
    const QList<QByteArray> words = text.toByteArray().split(' ');
    const bool finished = words.value(0) == MarkForm;
    if (words.size() != (finished ? 11 : 9) || (!finished && words[0] != EarlierMarkForm) ||
        !isKey(words[1]) || (words[2] != "saver" && words[2] != "beside") ||
        !isHex(words[7], 2 * DigestBytes))
        return std::nullopt;
    Mark mark;
    mark.key = words[1];
    mark.inSaversFolder = words[2] == "saver";
    bool ok[6] = {true, true, true, true, true, true};
    mark.saver = uid_t(words[3].toUInt(&ok[0]));
    mark.device = words[4].toULongLong(&ok[1]);
    mark.inode = words[5].toULongLong(&ok[2]);
    mark.size = words[6].toLongLong(&ok[3]);
    mark.digest = QByteArray::fromHex(words[7]);
    mark.savedMs = words[8].toLongLong(&ok[4]);
    if (finished && words[10] != "-") {
        if (!isHex(words[10], 2 * DigestBytes)) return std::nullopt;
        mark.finishedSize = words[9].toLongLong(&ok[5]);
        mark.finishedDigest = QByteArray::fromHex(words[10]);
    }
    for (const bool b : ok)
        if (!b) return std::nullopt;
    return mark;
}

QByteArray Seal::text() const {
    return SealForm + ' ' + QByteArray::number(folderDevice) + ' ' + QByteArray::number(folderInode) + ' ' +
           QByteArray::number(fileDevice) + ' ' + QByteArray::number(fileInode) + ' ' +
           QByteArray::number(newBytes.size()) + ' ' +
           (foundElsewhere ? QByteArray::number(found.size()) : QByteArray("-")) + ' ' + copy.text() + '\n' +
           newBytes + found;
}

std::optional<Seal> Seal::read(QByteArrayView text) {
    const qsizetype end = text.indexOf('\n');
    if (end < 0 || end > SealLineLimit) return std::nullopt;
    const QList<QByteArray> words = text.first(end).toByteArray().split(' ');
    if (words.size() < 8 || words[0] != SealForm) return std::nullopt;
    const std::optional<Mark> copy = Mark::read(words.mid(7).join(' '));
    if (!copy || copy->finishedDigest.isEmpty()) return std::nullopt;
    Seal seal;
    seal.copy = *copy;
    bool ok[6] = {true, true, true, true, true, true};
    seal.folderDevice = words[1].toULongLong(&ok[0]);
    seal.folderInode = words[2].toULongLong(&ok[1]);
    seal.fileDevice = words[3].toULongLong(&ok[2]);
    seal.fileInode = words[4].toULongLong(&ok[3]);
    const qint64 newSize = words[5].toLongLong(&ok[4]);
    seal.foundElsewhere = words[6] != "-";
    const qint64 foundSize = seal.foundElsewhere ? words[6].toLongLong(&ok[5]) : 0;
    for (const bool b : ok)
        if (!b) return std::nullopt;
    const QByteArrayView bytes = text.sliced(end + 1);
    if (newSize < 0 || foundSize < 0 || bytes.size() != newSize + foundSize || newSize != copy->finishedSize)
        return std::nullopt;
    seal.newBytes = bytes.first(newSize).toByteArray();
    seal.found = bytes.sliced(newSize).toByteArray();
    if (digestOf(seal.newBytes) != copy->finishedDigest) return std::nullopt;
    return seal;
}

WayBack::~WayBack() {
    close();
}

void WayBack::close() {
    closeHandle(copy_);
    closeHandle(copyFolder_);
    copyName_.clear();
    origin_ = Origin::None;
    copyProven_ = true;
    sealed_ = false;
    foundBytes_.clear();
}

bool WayBack::keep(int folder, const QByteArray& name, const QString& path, int file, int writer,
                   const struct stat& old, bool folderWritable, qint64 limit) {
    close();
    copyPath_.clear();
    refusal_.clear();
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
    earlierPlace_ = state.place;
    earlier_ = state.mark;
    foundDigest_ = digestOf(file, old.st_size);
    if (foundDigest_.isEmpty()) return false;
    if (marksKept_ ? takeUpMarked(limit) : takeUpSealed(limit)) return true;
    return makeCopy(marksKept_ && folderWritable);
}

// The user's own copy that an earlier cut-off save of the file kept, where the file's mark names it, beside
// the file or in the user's configuration folder.
bool WayBack::takeUpMarked(qint64 limit) {
    if (!earlier_ || earlier_->saver != ::geteuid()) return false;
    // A file that holds the bytes that save found, or its finished ones, is no unfinished save: what it holds
    // is what a failure of this save puts back.
    const qint64 size = fileState_.st_size;
    if ((size == earlier_->size && foundDigest_ == earlier_->digest) ||
        (size == earlier_->finishedSize && foundDigest_ == earlier_->finishedDigest))
        return false;
    const FoundCopy found = findMarkedCopy(*earlier_, earlierPlace_, folder_, name_, folderOf(path_) + u'/',
                                           fileState_, copiedFileOf(file_), limit, nullptr);
    if (!found.copy) return false;
    takeUp(found.folder, *found.copy, found.folderPath, *earlier_);
    copyProven_ = found.claim == Claim::Proven;
    return true;
}

// The copy `found` in `where` (whose path, with its separator, is `folderPath`), which `mark` records, is the
// way back of this save too.
void WayBack::takeUp(int where, const Copy& found, const QString& folderPath, const Mark& mark) {
    origin_ = Origin::TakenUp;
    copyProven_ = true;
    copyFolder_ = where;
    copyName_ = found.name;
    copy_ = found.handle;
    copyPath_ = folderPath + QFile::decodeName(copyName_);
    mark_ = mark;
    // The disk it is on now, which a new mount may have given another number.
    mark_.device = quint64(found.st.st_dev);
    // The question at the next open names this save, should it be cut off too.
    mark_.savedMs = QDateTime::currentMSecsSinceEpoch();
}

// Where no marks are kept: the user's own copy that an earlier cut-off save of the file kept in the
// configuration folder, where its seal shows the file to hold one of that save's unfinished states, whatever
// the file's name, folder or mount was then. A way back of the file that it no longer needs goes.
bool WayBack::takeUpSealed(qint64 limit) {
    const int configuration = existingConfigurationFolder();
    if (configuration < 0) return false;
    SealedState state = sealedStateOf(configuration, file_, fileState_, limit, false);
    if (!state.unfinished) {
        ::close(configuration);
        return false;
    }
    takeUp(configuration, state.copy, platform::configurationFolder(), state.unfinished->seal.copy);
    foundBytes_ = state.now;
    return true;
}

// A copy of the file's present bytes: beside the file (`beside`), else in the user's configuration folder.
// Beside the file its name holds a key no one can guess, and a name taken meanwhile by anything else is
// passed over; in the configuration folder, which is the user's alone, it holds the file's identity.
bool WayBack::makeCopy(bool beside) {
    const struct stat& old = fileState_;
    // Writes the copy in `folder`; false with errno set.
    auto keepIn = [&](int folder, bool besideFile) {
        QByteArray copy;
        const int handle =
            createCopy(folder, QFile::decodeName(keptNameFor(name_, QByteArray(KeyDigits, '0'))), 0600, copy);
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
        // What the copy is the way back of, for the clean-up of a later save under the file's name and for
        // whatever a mark, which others may set, says of it: a copy that cannot tell stays.
        const QByteArray of = copiedFileOf(file_);
        if (!of.isEmpty()) ::fsetxattr(handle, CopyOfName, of.constData(), size_t(of.size()), 0);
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
                     millisecondsOf(read.st_mtim),
                     -1,
                     QByteArray()};
        if (besideFile) {
            // A name another user took meanwhile sends the copy on to another key.
            for (int attempt = 0;; ++attempt) {
                if (attempt > 20) return drop(EEXIST);
                const QByteArray key = randomKey();
                if (renameNew(folder, copy, folder, keptNameFor(name_, key))) {
                    mark_.key = key;
                    break;
                }
                if (errno != EEXIST) return drop(errno);
            }
        } else {
            // A way back of the file that stands at the name in the user's own folder stays until the file
            // holds its old or finished bytes: this one takes another key, with the same inode.
            for (int attempt = 0;; ++attempt) {
                if (attempt > 20) return drop(EEXIST);
                mark_.key = attempt == 0 ? identityKey(old) : otherIdentityKey(old);
                struct stat taken {};
                if (::fstatat(folder, sealNameFor(name_, mark_.key).constData(), &taken,
                              AT_SYMLINK_NOFOLLOW) == 0)
                    continue;
                if (renameNew(folder, copy, folder, keptNameFor(name_, mark_.key))) break;
                if (errno != EEXIST) return drop(errno);
            }
        }
        syncFolder(folder);
        copy_ = reader;
        copyName_ = keptNameFor(name_, mark_.key);
        return true;
    };
    if (beside) {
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
        refusal_ = configurationFolderWords(errno);
        errno = EACCES;
        return false;
    }
    if (!keepIn(configuration, false)) {
        const int code = errno;
        ::close(configuration);
        refusal_ = configurationFolderWords(code);
        errno = code;
        return false;
    }
    origin_ = Origin::Made;
    copyFolder_ = configuration;
    copyPath_ = platform::configurationFolder() + QFile::decodeName(copyName_);
    return true;
}

bool WayBack::seal(const QByteArray& newBytes) {
    if (origin_ == Origin::None) {
        errno = EINVAL;
        return false;
    }
    mark_.finishedSize = newBytes.size();
    mark_.finishedDigest = digestOf(newBytes);
    if (marksKept_) {
        const CopyPlace place = mark_.inSaversFolder
                                    ? CopyPlace()
                                    : CopyPlace{encoded(copyPath_), withinFileSystem(copyFolder_, copyName_)};
        if (setMark(writer_, mark_.text(), place)) {
            sealed_ = true;
            return true;
        }
        if (errno != ENOTSUP && errno != EOPNOTSUPP) return false;
        // A file system that reads marks but keeps none: the way back is the saver's alone, as where none
        // are read.
        marksKept_ = false;
        if (origin_ == Origin::TakenUp) {
            errno = ENOTSUP;
            return false;
        }
        removeCopy();
        if (!makeCopy(false)) return false;
        origin_ = Origin::Made;
        mark_.finishedSize = newBytes.size();
        mark_.finishedDigest = digestOf(newBytes);
    }
    if (!writeSeal(newBytes)) return false;
    sealed_ = true;
    return true;
}

// Writes the seal whole under a name of its own, waits for the disk to hold it, and only then gives it its
// name, over the seal of the user's earlier save it takes up.
bool WayBack::writeSeal(const QByteArray& newBytes) {
    Seal seal;
    seal.copy = mark_;
    seal.folderDevice = quint64(folderState_.st_dev);
    seal.folderInode = quint64(folderState_.st_ino);
    seal.fileDevice = quint64(fileState_.st_dev);
    seal.fileInode = quint64(fileState_.st_ino);
    seal.newBytes = newBytes;
    seal.foundElsewhere = origin_ == Origin::TakenUp;
    if (seal.foundElsewhere) seal.found = foundBytes_;
    const QByteArray name = sealNameOfCopy(copyName_);
    QByteArray written;
    const int handle = name.isEmpty() ? -1 : createCopy(copyFolder_, QFile::decodeName(name), 0600, written);
    if (handle < 0) {
        refusal_ = configurationFolderWords(name.isEmpty() ? EINVAL : errno);
        return false;
    }
    const bool done = writeAt(handle, seal.text(), 0) && ::fsync(handle) == 0;
    const int code = errno;
    if (::close(handle) != 0 || !done ||
        ::renameat(copyFolder_, written.constData(), copyFolder_, name.constData()) != 0) {
        const int refusal = done ? errno : code;
        ::unlinkat(copyFolder_, written.constData(), 0);
        refusal_ = configurationFolderWords(refusal);
        errno = refusal;
        return false;
    }
    syncFolder(copyFolder_);
    return true;
}

// The seal of this save says nothing any more.
void WayBack::forgetSeal() {
    if (marksKept_ || copyFolder_ < 0) return;
    const QByteArray name = sealNameOfCopy(copyName_);
    struct stat st {};
    if (!name.isEmpty() && ::fstatat(copyFolder_, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && ::unlinkat(copyFolder_, name.constData(), 0) == 0)
        syncFolder(copyFolder_);
}

// The copy goes, when it still stands under its name and is this file's own.
void WayBack::removeCopy() {
    struct stat named {
    }, mine{};
    if (copyProven_ && copy_ >= 0 &&
        ::fstatat(copyFolder_, copyName_.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        ::fstat(copy_, &mine) == 0 && sameInode(named, mine) &&
        ::unlinkat(copyFolder_, copyName_.constData(), 0) == 0)
        syncFolder(copyFolder_);
    close();
    copyPath_.clear();
}

void WayBack::drop() {
    if (origin_ == Origin::None) return;
    // A mark that cannot go names the file as it now is, finished.
    if (marksKept_)
        setMark(writer_, QByteArray());
    else
        forgetSeal();
    removeCopy();
    // The user's own copy an earlier cut-off save kept, passed over as not needed or not proven, wherever
    // it stands: nothing names it any more.
    if (earlier_) {
        const QByteArray self = copiedFileOf(file_);
        removeConfigurationCopy(*earlier_, name_, fileState_, self);
        removeMarkedCopy(*earlier_, earlierPlace_, folder_, name_, fileState_, self);
    }
}

// Whether the file holds what the save found in it, on the disk.
bool WayBack::holdsFound() {
    struct stat st {};
    return ::fstat(writer_, &st) == 0 && st.st_size == fileState_.st_size &&
           digestOf(writer_, st.st_size) == foundDigest_ && ::fsync(writer_) == 0;
}

OldFile WayBack::putBack(bool changed) {
    if (origin_ == Origin::None) return OldFile::Kept;
    if (changed) {
        struct stat st {};
        const bool back = ::fstat(copy_, &st) == 0 && copyBytes(copy_, writer_, st.st_size) &&
                          ::ftruncate(writer_, st.st_size) == 0 && ::fsync(writer_) == 0;
        // Not a byte of it changed after all, or the bytes that did are back.
        const bool asFound = !back && holdsFound();
        if (!back && !asFound) {
            close();
            return OldFile::Damaged;
        }
        if (back && origin_ == Origin::TakenUp) {
            // The file is whole again, as it was before the save that did not finish, and names nothing.
            if (marksKept_)
                setMark(writer_, QByteArray());
            else
                forgetSeal();
            removeCopy();
            return OldFile::EarlierVersion;
        }
    }
    // The file holds what the save found.
    if (origin_ == Origin::Made) {
        // A mark that cannot be put back as it was names this copy, whose bytes the file holds: no open
        // takes that for an unfinished save.
        if (sealed_ && marksKept_) setMark(writer_, earlierMark_, earlierPlace_);
        if (sealed_) forgetSeal();
        removeCopy();
    } else {
        // The earlier save's way back stands, as what the file names.
        if (sealed_ && marksKept_) setMark(writer_, earlierMark_, earlierPlace_);
        close();
    }
    return OldFile::Kept;
}

void removeOwnLeftovers(int folder, const QByteArray& name, int file, QByteArray* sparedKey,
                        quint64* sparedInode) {
    sparedKey->clear();
    *sparedInode = 0;
    const MarkState state = markOf(file);
    // Where marks are kept, a copy under the file's name may be the only earlier version of a case that stood
    // here and went to another folder, which names it still: it goes only where it names this very file.
    QByteArray self, spared;
    quint64 sparedCopy = 0;
    if (state.kept) {
        // A mark this program cannot read may name any of them.
        if (!state.text.isEmpty() && !state.mark) return;
        if (state.mark && !state.mark->inSaversFolder && isHex(state.mark->key, KeyDigits)) {
            spared = state.mark->key;
            sparedCopy = state.mark->inode;
        }
        self = copiedFileOf(file);
    }
    DIR* entries = listFolder(folder);
    if (!entries) return;
    const QString own = copyStem(QFile::decodeName(name));
    const QByteArray random(KeyDigits, '0');
    const QByteArray kept = keptNameFor(name, random).chopped(KeyDigits),
                     sealed = sealNameFor(name, random).chopped(KeyDigits);
    auto isNamed = [](QByteArrayView entry, const QByteArray& prefix) {
        return entry.startsWith(prefix) && isHex(entry.sliced(prefix.size()), KeyDigits);
    };
    auto isKeptOrSeal = [&](QByteArrayView entry) { return isNamed(entry, kept) || isNamed(entry, sealed); };
    // Whether the copy `entry` (of the state `st`) was made for this very file.
    auto madeForThisFile = [&](const QByteArray& entry, const struct stat& st) {
        if (self.isEmpty()) return false;
        const int copy = ::openat(dirfd(entries), entry.constData(), OpenCopy);
        if (copy < 0) return false;
        struct stat opened {};
        const bool same = ::fstat(copy, &opened) == 0 && sameInode(opened, st) &&
                          attributeOf(copy, CopyOfName).value_or(QByteArray()) == self;
        ::close(copy);
        return same;
    };
    // The copy the mark names goes once the save is done only where it was made for this very file: a mark
    // anyone who may write the file can set.
    struct stat named {};
    if (!spared.isEmpty() &&
        ::fstatat(dirfd(entries), (kept + spared).constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        quint64(named.st_ino) == sparedCopy && madeForThisFile(kept + spared, named)) {
        *sparedKey = spared;
        *sparedInode = sparedCopy;
    }
    bool removed = false;
    while (const dirent* e = ::readdir(entries)) {
        const QByteArray entry(e->d_name);
        if (!spared.isEmpty() && (entry == kept + spared || entry == sealed + spared)) continue;
        const QString saved = savedFileOfLeftover(QFile::decodeName(entry));
        if (saved != own && !isKeptOrSeal(encoded(saved)) && !isKeptOrSeal(entry)) continue;
        struct stat found {};
        if (::fstatat(dirfd(entries), entry.constData(), &found, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(found.st_mode) || found.st_uid != ::geteuid() || found.st_nlink != 1)
            continue;
        // A copy under its name is kept; one still being written under another, and a seal beside the file
        // (which nothing reads), no mark ever named.
        if (state.kept && isNamed(entry, kept) && !madeForThisFile(entry, found)) continue;
        if (::unlinkat(dirfd(entries), entry.constData(), 0) == 0) removed = true;
    }
    ::closedir(entries);
    if (removed) syncFolder(folder);
}

void removeOwnCopy(int folder, const QByteArray& name, const QByteArray& key, quint64 inode) {
    removeKept(folder, name, key, inode);
}

void removeOwnWayBackOf(int folder, const QByteArray& name, int file) {
    struct stat st {};
    if (::fstat(file, &st) != 0) return;
    const MarkState state = markOf(file);
    if (!state.kept) {
        // The way back of a save of the user's whose state the file held: the user's save that finished has
        // taken its place.
        const int configuration = existingConfigurationFolder();
        if (configuration < 0) return;
        sealedStateOf(configuration, file, st, 0, true);
        ::close(configuration);
        return;
    }
    // Whatever the user's configuration folder keeps of the file under its identity.
    removeConfigurationCopy(name, identityKey(st));
    if (!state.mark) return;
    const QByteArray self = copiedFileOf(file);
    removeConfigurationCopy(*state.mark, name, st, self);
    removeMarkedCopy(*state.mark, state.place, folder, name, st, self);
}

} // namespace textfile::detail

namespace textfile {

using namespace detail;

namespace {

KeptVersion madeBy(const Mark& mark, KeptVersion::Reach reach) {
    KeptVersion version;
    version.maker = userName(mark.saver);
    version.saved = QDateTime::fromMSecsSinceEpoch(mark.savedMs);
    version.reach = reach;
    return version;
}

// Where marks are kept: the earlier version `mark` records, as far as the opener can reach it. Nothing where
// the file holds the bytes the save found or its finished ones.
std::optional<KeptVersion> markedVersion(const Place& place, const Mark& mark, const CopyPlace& copyPlace,
                                         int file, const struct stat& st, qint64 limit) {
    const QByteArray digest = digestOf(file, st.st_size);
    if (digest.isEmpty()) return std::nullopt;
    // A save cut off before it changed a byte, or whose old bytes went back, left nothing to go back to.
    if (st.st_size == mark.size && digest == mark.digest) return std::nullopt;
    // A save whose new bytes are whole is finished, whatever mark could not go.
    if (st.st_size == mark.finishedSize && digest == mark.finishedDigest) return std::nullopt;
    if (mark.inSaversFolder && mark.saver != ::geteuid()) return madeBy(mark, KeptVersion::Reach::WithMaker);
    KeptVersion version = madeBy(mark, KeptVersion::Reach::Here);
    const FoundCopy found =
        findMarkedCopy(mark, copyPlace, place.folder, place.name, folderOf(place.path) + u'/', st,
                       copiedFileOf(file), limit, &version.bytes);
    if (found.copy) {
        ::close(found.copy->handle);
        ::close(found.folder);
        version.path = found.folderPath + QFile::decodeName(found.copy->name);
    } else {
        // Only the maker's very copy, which the opener may not read, is with its maker; anything else at its
        // name is not the copy, and the copy is lost.
        version.reach = found.withMaker ? KeptVersion::Reach::WithMaker : KeptVersion::Reach::Lost;
        version.bytes.clear();
    }
    return version;
}

// Where no marks are kept: the earlier version of the running user's own save of the file, whose seal in the
// configuration folder shows the file to hold one of its unfinished states, wherever the file stands now. A
// way back the file no longer needs goes.
std::optional<KeptVersion> sealedVersion(int file, const struct stat& st, qint64 limit) {
    // Only a user who may write the file is offered what a save of its own left.
    if (!userMayWriteFile(::geteuid(), file, st)) return std::nullopt;
    const int configuration = existingConfigurationFolder();
    if (configuration < 0) return std::nullopt;
    const SealedState state = sealedStateOf(configuration, file, st, limit, false);
    ::close(configuration);
    std::optional<KeptVersion> version;
    if (state.unfinished) {
        ::close(state.copy.handle);
        version = madeBy(state.unfinished->seal.copy, KeptVersion::Reach::Here);
        version->path = platform::configurationFolder() + QFile::decodeName(state.unfinished->copyName);
        version->bytes = state.old;
    } else if (state.lost) {
        // The user's own save did not finish, and its copy is gone.
        version = madeBy(state.lost->seal.copy, KeptVersion::Reach::Lost);
    }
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
        const MarkState state = markOf(file.handle());
        if (!state.kept) {
            found = sealedVersion(file.handle(), st, limit);
        } else {
            // The user's way back of the file in the configuration folder that its mark does not name is
            // no longer needed.
            const QByteArray key = identityKey(st);
            if (!state.mark || !state.mark->inSaversFolder || state.mark->saver != ::geteuid() ||
                state.mark->key != key)
                removeConfigurationCopy(place.name, key);
            if (state.mark && userMayWriteFile(state.mark->saver, file.handle(), st))
                found = markedVersion(place, *state.mark, state.place, file.handle(), st, limit);
        }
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
