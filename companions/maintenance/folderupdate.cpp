#include "companions/maintenance/folderupdate.h"

#include "platform/fileaccess.h"
#include "platform/fileplace.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "platform/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace {

// The update's own working files in the program folder. The lock file stands while a run holds it, or where a
// run was cut off; an earlier version's lock file had another name.
const QString RecordName = QStringLiteral("vdlupdate-record.txt");
const QString OldLockName = QStringLiteral("vdlupdate.lock");
const QString LockName = QStringLiteral("vdlupdate.lock.run");
const QString NewMark = QStringLiteral(".vdlnew-");
const QString OldMark = QStringLiteral(".vdlold-");
// The record names the identity of each file of a run, with how many names it has, since its third form.
const QString RecordHead = QStringLiteral("Vendrel-Internet-Update record 3");
// A record names each file of a list that is at most a megabyte.
constexpr qint64 RecordLimit = 4 * 1024 * 1024;
// Room in a name of at most 255 bytes for the marks of the new and old copies and for the writer's own copy.
constexpr int LongestName = 200;
constexpr int Opening = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

QByteArray native(const QString& name) {
    return QFile::encodeName(name);
}

const char* phaseWord(int phase) {
    static const char* const Words[] = {"fetching", "placing", "placed"};
    return Words[phase];
}

bool exists(int folder, const QString& name, struct stat* st = nullptr) {
    struct stat mine {};
    return ::fstatat(folder, native(name).constData(), st ? st : &mine, AT_SYMLINK_NOFOLLOW) == 0;
}

// Removes a file (or link) that the run made; a folder of that name is no file of the run's and stays.
bool removeFile(int folder, const QString& name) {
    return ::unlinkat(folder, native(name).constData(), 0) == 0 || errno == ENOENT;
}

// Two names of the folder exchange what they hold, in one step.
bool exchange(int folder, const QString& one, const QString& other) {
    return ::renameat2(folder, native(one).constData(), folder, native(other).constData(), RENAME_EXCHANGE) ==
           0;
}

// Whether a failed exchange failed only because the file system cannot exchange names.
bool cannotExchange(int code) {
    return code == EINVAL || code == ENOSYS;
}

// Moves `from` to `to`, where nothing may stand.
bool moveToFree(int folder, const QString& from, const QString& to) {
    return textfile::detail::renameNew(folder, native(from), folder, native(to));
}

} // namespace

FolderUpdate::FolderUpdate(const QString& folder) : folder_(folder) {
    if (!folder_.endsWith(u'/')) folder_ += u'/';
    // Every rename and removal of a run happens in this one folder, whatever becomes of its path meanwhile.
    folderHandle_ = ::open(native(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderHandle_ >= 0 && ::fstat(folderHandle_, &folderStat_) != 0) {
        ::close(folderHandle_);
        folderHandle_ = -1;
    }
}

FolderUpdate::~FolderUpdate() {
    if (begun_) abandon();
    unlock();
    if (record_ >= 0) ::close(record_);
    if (folderHandle_ >= 0) ::close(folderHandle_);
}

bool FolderUpdate::plainFileName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.+-]*$"));
    if (name.size() > LongestName || !plain.match(name).hasMatch() || name.contains(QStringLiteral("..")))
        return false;
    return name != RecordName && !name.startsWith(OldLockName) && !name.contains(NewMark) &&
           !name.contains(OldMark) && !name.contains(textfile::leftoverMark());
}

QString FolderUpdate::recordPath() const {
    return folder_ + RecordName;
}

bool FolderUpdate::closedToStrangers() const {
    // With an ACL the group bits are its mask; the users it names are those the owner let write.
    return folderHandle_ >= 0 && (folderStat_.st_mode & S_IWOTH) == 0;
}

bool FolderUpdate::holdsCurrent(const QString& name, qint64 size) const {
    struct stat st {};
    if (!exists(folderHandle_, name, &st) || !placedByTrusted(st)) return false;
    // A link of theirs counts by the file it leads to, as the program opens it.
    if (S_ISLNK(st.st_mode) && ::fstatat(folderHandle_, native(name).constData(), &st, 0) != 0) return false;
    return S_ISREG(st.st_mode) && st.st_size == size;
}

int FolderUpdate::openLockFile() {
    const QByteArray name = native(LockName);
    // Only those who may write the folder may open the lock file: the group with its owner, where the group
    // may write the folder.
    const bool shared = (folderStat_.st_mode & S_IWGRP) != 0;
    const mode_t mode = shared ? 0660 : 0600;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int handle = ::openat(folderHandle_, name.constData(), O_RDWR | Opening, 0);
        if (handle >= 0) {
            struct stat st {};
            // One that others may open (a lock file of an earlier version was readable by all) could be held
            // by anyone: it is no lock of a run.
            if (::fstat(handle, &st) == 0 && S_ISREG(st.st_mode) && placedByMaintainer(st) &&
                (st.st_mode & (shared ? S_IRWXO : S_IRWXG | S_IRWXO)) == 0)
                return handle;
            ::close(handle);
            errno = EACCES;
            return -1;
        }
        if (errno != ENOENT) return -1;
        // Made whole under a name of its own, and only then given the lock file's name: no one ever finds it
        // at that name with another group or mode.
        QByteArray made;
        const int fresh = textfile::detail::createCopy(folderHandle_, LockName, mode, made);
        if (fresh < 0) return -1;
        if (shared) textfile::detail::giveOwnerAndGroup(fresh, uid_t(-1), folderStat_.st_gid);
        const bool named = ::fchmod(fresh, mode) == 0 &&
                           textfile::detail::renameNew(folderHandle_, made, folderHandle_, name);
        const int code = errno;
        ::close(fresh);
        removeFile(folderHandle_, QFile::decodeName(made));
        if (!named && code != EEXIST) {
            errno = code;
            return -1;
        }
        // Opened again at its name, for writing: another process may have given the name its own file first.
    }
    errno = EAGAIN;
    return -1;
}

bool FolderUpdate::holdsLockFile(int handle) const {
    struct stat held {
    }, named{};
    return ::fstat(handle, &held) == 0 &&
           ::fstatat(folderHandle_, native(LockName).constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

bool FolderUpdate::lock() {
    if (lock_ >= 0) return true;
    if (folderHandle_ < 0) return false;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int handle = openLockFile();
        if (handle < 0) return false;
        // A lock of the open file itself: the system lets it go when the process ends, however it ends; a
        // write lock needs a handle open for writing.
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        int taken = -1;
        do
            taken = ::fcntl(handle, F_OFD_SETLK, &whole);
        while (taken != 0 && errno == EINTR);
        if (taken != 0) {
            ::close(handle);
            return false;
        }
        // The run that held it last removed its name before it let go: a lock on a file without the name
        // holds nothing, and the name is taken anew.
        if (!holdsLockFile(handle)) {
            ::close(handle);
            continue;
        }
        lock_ = handle;
        // The lock file of an earlier version, which anyone who may read the folder could hold, is no lock
        // any more.
        struct stat earlier {};
        if (exists(folderHandle_, OldLockName, &earlier) && S_ISREG(earlier.st_mode) &&
            placedByMaintainer(earlier))
            removeFile(folderHandle_, OldLockName);
        return true;
    }
    return false;
}

void FolderUpdate::unlock() {
    if (lock_ < 0) return;
    // The name goes while the lock is held, so that no one takes the name's file once it is let go; a process
    // that opened it meanwhile finds it without its name and makes it anew.
    if (holdsLockFile(lock_)) removeFile(folderHandle_, LockName);
    ::close(lock_);
    lock_ = -1;
}

namespace {

// Whether /proc/locks lists a write lock of any process on the file `st`: what a user who may not open the
// lock file can learn of it.
bool writeLockListed(const struct stat& st) {
    QFile listing(QStringLiteral("/proc/locks"));
    if (!listing.open(QIODevice::ReadOnly)) return false;
    const QByteArray lines = listing.readAll();
    for (const QByteArray& line : lines.split('\n')) {
        // "1: OFDLCK  ADVISORY  WRITE -1 08:01:1234 0 EOF"; a process waiting for a lock ("1: -> ...") holds
        // nothing.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields[1] == "->" || fields[3] != "WRITE") continue;
        const QList<QByteArray> place = fields[5].split(':');
        if (place.size() != 3) continue;
        bool majorRead = false, minorRead = false, inodeRead = false;
        const uint major = place[0].toUInt(&majorRead, 16);
        const uint minor = place[1].toUInt(&minorRead, 16);
        const qulonglong inode = place[2].toULongLong(&inodeRead);
        if (majorRead && minorRead && inodeRead && major == ::major(st.st_dev) &&
            minor == ::minor(st.st_dev) && inode == qulonglong(st.st_ino))
            return true;
    }
    return false;
}

} // namespace

bool FolderUpdate::runUnderWay() const {
    if (lock_ >= 0) return true;
    struct stat st {};
    if (!exists(folderHandle_, LockName, &st) || !S_ISREG(st.st_mode)) return false;
    // The running updater holds its lock file locked for writing for as long as it runs.
    const int handle = ::openat(folderHandle_, native(LockName).constData(), Opening);
    if (handle < 0) return writeLockListed(st);
    struct flock holder {};
    holder.l_type = F_WRLCK;
    holder.l_whence = SEEK_SET;
    const bool held =
        ::fcntl(handle, F_OFD_GETLK, &holder) == 0 ? holder.l_type == F_WRLCK : writeLockListed(st);
    ::close(handle);
    return held;
}

bool FolderUpdate::leftBehind() const {
    if (interrupted() || exists(folderHandle_, LockName) || exists(folderHandle_, OldLockName)) return true;
    const QStringList copies =
        QDir(folder_).entryList({QStringLiteral("vdlupdate*") + textfile::leftoverMark() + u'*'},
                                QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : copies)
        if (const QString of = textfile::savedFileOfLeftover(name); of == RecordName || of == LockName)
            return true;
    return false;
}

bool FolderUpdate::interrupted() const {
    struct stat st {};
    return ::lstat(native(recordPath()).constData(), &st) == 0;
}

QString FolderUpdate::staging(const QString& name) const {
    return name + NewMark + run_;
}

QString FolderUpdate::aside(const File& file) const {
    return file.name + OldMark + run_;
}

QString FolderUpdate::stagingPath(const QString& name) const {
    return folder_ + staging(name);
}

// ---- The record ------------------------------------------------------------------------------------------

bool FolderUpdate::writeRecord(Phase phase) {
    QByteArray text = RecordHead.toLatin1() + "\r\n";
    text += "run " + run_.toLatin1() + "\r\n";
    text += QByteArray("phase ") + phaseWord(int(phase)) + "\r\n";
    auto identity = [](const Identity& id) {
        return QByteArray::number(id.inode) + ' ' + QByteArray::number(id.size) + ' ' +
               QByteArray::number(id.modifiedNs) + ' ' + QByteArray::number(id.names);
    };
    // While fetching, nothing of the run stands at a file's name yet: its new file is known by its own name.
    for (const File& file : files_) {
        text += "file " + native(file.name);
        if (phase != Phase::Fetching)
            text += " new " + identity(file.fresh) + (file.hadOld ? " old " + identity(file.old) : " none");
        text += "\r\n";
    }
    // The run's first record takes a name where nothing stood; the later ones replace the run's own.
    textfile::WholeFile record(recordPath(), phase == Phase::Fetching
                                                 ? textfile::WholeFile::Links::NewEntry
                                                 : textfile::WholeFile::Links::ReplaceEntry);
    // Everyone who may read the folder reads the record, to learn whether it is half updated, and whoever
    // may write the folder may empty it once it has put the run right; the later records keep the first
    // one's mode.
    const mode_t mode = (folderStat_.st_mode & S_IWGRP) != 0 ? 0664 : 0644;
    struct stat made {};
    if (record.open() && record.write(text) &&
        (phase != Phase::Fetching || record.give(uid_t(-1), gid_t(-1), mode, made)) && record.commit()) {
        emptyHeldRecord();
        holdRecord();
        return true;
    }
    error_ = QStringLiteral("%1: %2").arg(RecordName, record.errorString());
    return false;
}

// A record that stops being the run's, replaced by the next phase's or removed at the end, is emptied through
// a handle of its own: a name another user kept to it (where the system lets a user link another's files)
// then brings back nothing that a later start could take for a cut-off run and undo, once the run has ended.
void FolderUpdate::holdRecord() {
    if (record_ >= 0) return;
    record_ = ::openat(folderHandle_, native(RecordName).constData(),
                       O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st {};
    if (record_ >= 0 && (::fstat(record_, &st) != 0 || !S_ISREG(st.st_mode) || !placedByMaintainer(st))) {
        ::close(record_);
        record_ = -1;
    }
}

void FolderUpdate::emptyHeldRecord() {
    if (record_ < 0) return;
    struct stat held {
    }, named{};
    const bool stands =
        ::fstatat(folderHandle_, native(RecordName).constData(), &named, AT_SYMLINK_NOFOLLOW) == 0;
    // A record written in place (to keep a second name) is still the one at the name, and stays whole.
    if (::fstat(record_, &held) == 0 &&
        !(stands && held.st_dev == named.st_dev && held.st_ino == named.st_ino) &&
        ::ftruncate(record_, 0) == 0)
        ::fsync(record_);
    ::close(record_);
    record_ = -1;
}

bool FolderUpdate::placedByTrusted(const struct stat& st) const {
    // Only the folder's owner (and the superuser) can add, rename or remove anything in a folder that no one
    // else may write.
    if ((folderStat_.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
    // Where every user may write, anyone can have put anything there, also under a name that held a file of
    // the user's, sticky bit or not.
    if (!closedToStrangers()) return false;
    // Where the folder's group (or an ACL's entries, which its mask counts) may write too, its members
    // maintain the program with the owner, and what the user, the owner or the superuser made there is
    // theirs.
    return st.st_uid == ::geteuid() || st.st_uid == folderStat_.st_uid || st.st_uid == 0;
}

bool FolderUpdate::placedByMaintainer(const struct stat& st) const {
    if (placedByTrusted(st)) return true;
    // Those the owner lets write the folder (its group's members, the users an ACL names) maintain the
    // program with the owner: a run one of them began, the others finish or undo. A file of a user who may
    // not write the folder was put there by someone else.
    return closedToStrangers() && textfile::detail::userMayWriteFile(st.st_uid, folderHandle_, folderStat_);
}

QStringList FolderUpdate::withSecondNames() const {
    QStringList linked;
    for (const File& file : files_) {
        if (file.fresh.size < 0) continue; // nothing of the run stands anywhere yet
        for (const QString& name : {file.name, staging(file.name), aside(file)}) {
            struct stat st {};
            if (exists(folderHandle_, name, &st) && file.fresh.sameFile(&st) && !file.fresh.matches(&st) &&
                !ownSecondName(file))
                linked << name;
        }
        if (!file.hadOld) continue;
        bool asBefore = false;
        if (const QStringList at = oldPlaces(file, asBefore); !asBefore) linked << at;
    }
    return linked;
}

bool FolderUpdate::runsOwn(const Identity& id, const struct stat* st) const {
    return id.matches(st) && placedByMaintainer(*st);
}

// Where the file system has no rename that keeps an existing name, a file gets its new name as a second one
// and then loses the first: a run cut off in between leaves its new file at its name and at its staging name,
// both its own, and nowhere else.
bool FolderUpdate::ownSecondName(const File& file) const {
    if (file.fresh.size < 0) return false;
    struct stat at {
    }, staged{};
    return exists(folderHandle_, file.name, &at) && exists(folderHandle_, staging(file.name), &staged) &&
           file.fresh.sameFile(&at) && at.st_ino == staged.st_ino && at.st_dev == staged.st_dev &&
           qint64(at.st_nlink) == file.fresh.names + 1 && placedByMaintainer(at);
}

void FolderUpdate::dropOwnSecondNames() {
    for (const File& file : files_)
        if (ownSecondName(file)) removeFile(folderHandle_, staging(file.name));
}

// The same of the first record, which takes its name where none stood: its copy is the run's own.
bool FolderUpdate::findRecordCopy(const struct stat& record) {
    recordCopy_.clear();
    const QStringList copies = QDir(folder_).entryList({RecordName + textfile::leftoverMark() + u'*'},
                                                       QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : copies) {
        struct stat st {};
        if (textfile::savedFileOfLeftover(name) == RecordName && exists(folderHandle_, name, &st) &&
            st.st_dev == record.st_dev && st.st_ino == record.st_ino)
            recordCopy_ = name;
    }
    return !recordCopy_.isEmpty();
}

// Read through the handle that was checked: the record itself, never a link or another kind of file.
std::optional<QByteArray> FolderUpdate::readRecordBytes() {
    error_ = RecordName + QStringLiteral(" cannot be read");
    const int handle = ::openat(folderHandle_, native(RecordName).constData(), Opening);
    if (handle < 0) return std::nullopt;
    struct stat st {};
    std::optional<QByteArray> bytes;
    if (::fstat(handle, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= RecordLimit) {
        if (!placedByMaintainer(st)) {
            error_ = !closedToStrangers() ? QStringLiteral("every user may add files to the folder")
                                          : RecordName + QStringLiteral(" was made by another user");
        } else if (st.st_nlink != 1 && (st.st_nlink != 2 || !findRecordCopy(st))) {
            error_ = RecordName + QStringLiteral(" has a second name");
        } else if (QByteArray read; textfile::detail::readBytesAt(handle, st.st_size, read)) {
            bytes = std::move(read);
        }
    }
    ::close(handle);
    return bytes;
}

bool FolderUpdate::readRecord(Phase& phase) {
    const std::optional<QByteArray> bytes = readRecordBytes();
    if (!bytes) return false;
    const QStringList lines = textfile::splitLines(QString::fromLatin1(*bytes));
    error_ = RecordName + QStringLiteral(" is damaged");
    if (lines.size() < 3 || lines[0] != RecordHead) return false;
    const QStringList run = lines[1].split(u' ');
    const QStringList phaseLine = lines[2].split(u' ');
    if (run.size() != 2 || run[0] != u"run" || !textfile::areCopyLetters(run[1])) return false;
    if (phaseLine.size() != 2 || phaseLine[0] != u"phase") return false;
    int found = -1;
    for (int p = 0; p < 3; ++p)
        if (phaseLine[1] == QLatin1String(phaseWord(p))) found = p;
    if (found < 0) return false;
    auto identity = [](const QStringList& f, qsizetype at, Identity& id) {
        bool inode = false, size = false, modified = false, names = false;
        id.inode = f[at].toLongLong(&inode);
        id.size = f[at + 1].toLongLong(&size);
        id.modifiedNs = f[at + 2].toLongLong(&modified);
        id.names = f[at + 3].toLongLong(&names);
        return inode && size && modified && names && id.size >= 0 && id.names >= 1;
    };
    std::vector<File> files;
    QSet<QString> named;
    for (qsizetype i = 3; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(u' ');
        if (f.size() < 2 || f[0] != u"file" || !plainFileName(f[1]) || named.contains(f[1])) return false;
        named.insert(f[1]);
        File file{f[1], {}, false, {}, false};
        if (found == int(Phase::Fetching)) {
            if (f.size() != 2) return false;
        } else {
            const bool hadOld = f.size() == 12 && f[7] == u"old" && identity(f, 8, file.old);
            const bool none = f.size() == 8 && f[7] == u"none";
            // What the run made has one name.
            if (f[2] != u"new" || !identity(f, 3, file.fresh) || file.fresh.names != 1 || !(hadOld || none))
                return false;
            file.hadOld = hadOld;
        }
        files.push_back(file);
    }
    run_ = run[1];
    recorded_ = true;
    phase = Phase(found);
    files_ = std::move(files);
    index_.clear();
    for (qsizetype i = 0; i < qsizetype(files_.size()); ++i)
        index_.insert(files_[size_t(i)].name, i);
    error_.clear();
    return true;
}

// ---- Folder steps ----------------------------------------------------------------------------------------

// The fetched files and the copies their writer left when it was cut off. A run removes what it knows it
// made; what an earlier run made before it recorded their identities is known by its owner, as the record
// is.
void FolderUpdate::dropFetched() {
    QSet<QString> fetched;
    for (const File& file : files_) {
        struct stat st {};
        if (exists(folderHandle_, staging(file.name), &st) &&
            (file.fresh.size >= 0 ? file.fresh.matches(&st) : recorded_ && placedByMaintainer(st)))
            removeFile(folderHandle_, staging(file.name));
        fetched.insert(staging(file.name));
    }
    dropLeftovers([&](const QString& of) { return fetched.contains(of); });
}

// The copies that the run's writes left, cut off, under names of the run's own: whoever of those who may
// write the folder made them (a copy of a user who may not is no copy of a run's, whoever put it there).
void FolderUpdate::dropLeftovers(const std::function<bool(const QString&)>& ofRun) {
    const QStringList copies = QDir(folder_).entryList({u'*' + textfile::leftoverMark() + u'*'},
                                                       QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : copies) {
        struct stat st {};
        if (ofRun(textfile::savedFileOfLeftover(name)) && exists(folderHandle_, name, &st) &&
            S_ISREG(st.st_mode) && closedToStrangers() &&
            textfile::detail::userMayWriteFile(st.st_uid, folderHandle_, folderStat_))
            removeFile(folderHandle_, name);
    }
}

void FolderUpdate::dropRecordLeftovers() {
    // Only the lock holder writes the record, or makes a lock file.
    dropLeftovers([](const QString& of) { return of == RecordName || of == LockName; });
}

void FolderUpdate::dropRecord() {
    textfile::syncFolder(folderHandle_);
    holdRecord();
    removeFile(folderHandle_, RecordName);
    if (!recordCopy_.isEmpty()) removeFile(folderHandle_, std::exchange(recordCopy_, QString()));
    emptyHeldRecord();
    dropRecordLeftovers();
    textfile::syncFolder(folderHandle_);
    begun_ = false;
    files_.clear();
    index_.clear();
}

FolderUpdate::Identity FolderUpdate::Identity::of(const struct stat& st) {
    return {qint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec), qint64(st.st_nlink)};
}

bool FolderUpdate::Identity::sameFile(const struct stat* st) const {
    if (!st || S_ISDIR(st->st_mode)) return false;
    const Identity found = of(*st);
    return found.inode == inode && found.size == size && found.modifiedNs == modifiedNs;
}

bool FolderUpdate::Identity::matches(const struct stat* st) const {
    return sameFile(st) && qint64(st->st_nlink) == names;
}

QStringList FolderUpdate::oldPlaces(const File& file, bool& asBefore) const {
    QStringList at;
    qint64 names = 0;
    for (const QString& name : {file.name, staging(file.name), aside(file)}) {
        struct stat st {};
        if (exists(folderHandle_, name, &st) && file.old.sameFile(&st)) {
            at << name;
            names = qint64(st.st_nlink);
        }
    }
    // The names it had before the run, and those the run gave it in the folder.
    asBefore = at.isEmpty() || names == file.old.names + at.size() - 1;
    return at;
}

QStringList FolderUpdate::oldPlaces(const File& file) const {
    bool asBefore = false;
    QStringList at = oldPlaces(file, asBefore);
    return asBefore ? at : QStringList();
}

// The old file goes back to its name wherever the run left it, whoever owns it; a name is put back only while
// it holds the run's new file, or nothing.
FolderUpdate::UndoStep FolderUpdate::undoFor(const File& file) const {
    struct stat now {};
    const bool taken = exists(folderHandle_, file.name, &now);
    UndoStep step;
    step.newStands = runsOwn(file.fresh, taken ? &now : nullptr) || ownSecondName(file);
    if (!file.hadOld) {
        step.undo = step.newStands ? Undo::RemoveNew : Undo::Nothing;
        return step;
    }
    const QStringList at = oldPlaces(file);
    if (at.contains(file.name)) {
        // Still at its name: the run had not moved it yet, or had only given it its name aside.
        if (at.size() > 1) step = {Undo::DropSecondName, at.value(1), false};
        return step;
    }
    if (at.isEmpty()) {
        // Lost (or given more names by someone): the new file is not taken away for nothing in its place.
        step.undo = step.newStands ? Undo::Blocked : Undo::Nothing;
        return step;
    }
    step.from = at.first();
    if (!taken || step.newStands)
        step.undo = Undo::PutOldBack;
    else
        step.undo = placedByMaintainer(now) ? Undo::Stranded : Undo::Blocked;
    return step;
}

bool FolderUpdate::putOldBack(const File& file, const UndoStep& step) {
    if (!step.newStands) return moveToFree(folderHandle_, step.from, file.name);
    if (exchange(folderHandle_, step.from, file.name)) {
        struct stat out {};
        if (exists(folderHandle_, step.from, &out) && file.fresh.matches(&out))
            removeFile(folderHandle_, step.from);
        return true;
    }
    // Where names cannot be exchanged, the old file replaces the new one in one rename.
    return cannotExchange(errno) && ::renameat(folderHandle_, native(step.from).constData(), folderHandle_,
                                               native(file.name).constData()) == 0;
}

// Every old file back at its name, and the new ones gone: the names of the files that could not be put back
// as they were, and of the old files aside whose names other files have taken since.
FolderUpdate::Undone FolderUpdate::undo() {
    Undone undone;
    for (auto file = files_.rbegin(); file != files_.rend(); ++file) {
        const UndoStep step = undoFor(*file);
        switch (step.undo) {
        case Undo::PutOldBack:
            if (!putOldBack(*file, step)) undone.notPutBack.prepend(file->name);
            break;
        case Undo::RemoveNew:
            // The new file had taken the name that was free before the run.
            if (!removeFile(folderHandle_, file->name)) undone.notPutBack.prepend(file->name);
            break;
        case Undo::DropSecondName:
            if (!removeFile(folderHandle_, step.from)) undone.notPutBack.prepend(file->name);
            break;
        case Undo::Blocked:
            undone.notPutBack.prepend(file->name);
            break;
        case Undo::Stranded:
            undone.stranded.prepend(step.from);
            break;
        case Undo::Nothing:
            break;
        }
    }
    textfile::syncFolder(folderHandle_);
    dropFetched();
    return undone;
}

bool FolderUpdate::halfUpdated() {
    Phase phase = Phase::Fetching;
    // A record that cannot be read, or that another user wrote, tells nothing of what stands: the folder may
    // be half updated; so may one whose files have second names.
    if (!readRecord(phase) || !withSecondNames().isEmpty()) return true;
    if (phase != Phase::Placing) return false;
    for (const File& file : files_) {
        const Undo undo = undoFor(file).undo;
        if (undo == Undo::PutOldBack || undo == Undo::RemoveNew || undo == Undo::Blocked) return true;
    }
    return false;
}

bool FolderUpdate::dropStranded() {
    QStringList stay;
    int code = 0;
    for (const File& file : files_) {
        const UndoStep step = undoFor(file);
        if (step.undo == Undo::Stranded && !removeFile(folderHandle_, step.from)) {
            code = errno;
            stay << step.from;
        }
    }
    textfile::syncFolder(folderHandle_);
    if (!stay.isEmpty()) {
        error_ = QStringLiteral("%1: %2").arg(stay.join(QStringLiteral(", ")), textfile::systemWords(code));
        return false;
    }
    dropRecord();
    return true;
}

// Every new file stands: the old ones go, each only as the run left it.
void FolderUpdate::finish() {
    for (const File& file : files_) {
        if (!file.hadOld) continue;
        const QStringList at = oldPlaces(file);
        if (at.contains(file.name)) continue;
        for (const QString& name : at)
            removeFile(folderHandle_, name);
    }
    dropFetched();
    dropRecord();
}

// ---- A run -----------------------------------------------------------------------------------------------

FolderUpdate::Outcome FolderUpdate::recover() {
    Outcome outcome;
    Phase phase = Phase::Fetching;
    if (!readRecord(phase)) {
        outcome.done = false;
        outcome.failure = error_;
        return outcome;
    }
    // A second name the run gave its own file on its way to its place goes before anything else is judged.
    if (withSecondNames().isEmpty()) dropOwnSecondNames();
    if (const QStringList linked = withSecondNames(); !linked.isEmpty()) {
        outcome.done = false;
        outcome.failure =
            linked.join(QStringLiteral(", ")) +
            (linked.size() > 1 ? QStringLiteral(" have second names") : QStringLiteral(" has a second name"));
        return outcome;
    }
    switch (phase) {
    case Phase::Placed:
        finish();
        return outcome;
    case Phase::Placing: {
        Undone undone = undo();
        outcome.notPutBack = std::move(undone.notPutBack);
        outcome.stranded = std::move(undone.stranded);
        break;
    }
    case Phase::Fetching:
        dropFetched();
        break;
    }
    if (!outcome.notPutBack.isEmpty()) {
        outcome.done = false;
        return outcome;
    }
    // The record alone proves which of the files aside are the run's: it stays until they have been named
    // and removed.
    if (outcome.stranded.isEmpty()) dropRecord();
    return outcome;
}

bool FolderUpdate::begin(const QStringList& names) {
    run_ = textfile::copyLetters();
    recorded_ = false;
    files_.clear();
    index_.clear();
    // A name given twice would be put aside twice, and its old file lost under its new one.
    for (const QString& name : names)
        if (!index_.contains(name)) {
            index_.insert(name, qsizetype(files_.size()));
            files_.push_back({name, {}, false, {}, false});
        }
    begun_ = true;
    if (writeRecord(Phase::Fetching)) return true;
    abandon();
    return false;
}

bool FolderUpdate::arrived(const QString& name, textfile::WholeFile& file) {
    const auto own = index_.constFind(name);
    if (own == index_.constEnd()) {
        error_ = textfile::systemWords(ENOENT);
        return false;
    }
    // No one else may open it until it takes its place: its owner, group and mode come then.
    struct stat made {};
    if (!file.give(uid_t(-1), gid_t(-1), 0600, made) || !file.commit()) {
        error_ = file.errorString();
        return false;
    }
    File& fetched = files_[size_t(*own)];
    fetched.fresh = Identity::of(made);
    fetched.arrived = true;
    return true;
}

bool FolderUpdate::give(int handle, const File& file, const struct stat* old,
                        QStringList& groupsNotKept) const {
    // A replaced file of the user's, the owner's or the superuser's keeps its owner, group and mode as far as
    // the user may give them; another user's file is no measure of what the program's file should be, and the
    // new one is the user's, as any file the user adds to the folder, with the mode of a program file.
    const bool keep = old && S_ISREG(old->st_mode) && placedByTrusted(*old);
    const uid_t owner = keep ? old->st_uid : uid_t(-1);
    const gid_t group = keep ? old->st_gid : gid_t(-1);
    const mode_t mode = keep ? old->st_mode & 07777 : QFileInfo(file.name).suffix().isEmpty() ? 0755 : 0644;
    textfile::detail::giveOwnerAndGroup(handle, owner, group);
    struct stat made {};
    if (::fchmod(handle, mode) != 0 || ::fstat(handle, &made) != 0) return false;
    if (group != gid_t(-1) && made.st_gid != group)
        groupsNotKept << QStringLiteral("%1 (group %2)").arg(file.name, textfile::detail::groupName(group));
    return true;
}

FolderUpdate::Swap FolderUpdate::swapIn(const File& file) {
    const QString work = staging(file.name);
    if (exchange(folderHandle_, work, file.name)) {
        // What came out of the name must be the old file the record names (another maintainer of the folder
        // may have put something else there since): otherwise it goes back at once.
        struct stat out {};
        if (!exists(folderHandle_, work, &out) || !file.old.matches(&out)) {
            exchange(folderHandle_, work, file.name);
            return Swap::Changed;
        }
        return moveToFree(folderHandle_, work, aside(file)) ? Swap::Done : Swap::Failed;
    }
    if (!cannotExchange(errno)) return Swap::Failed;
    // A file system that cannot exchange two names (a network share): the old file gets a second name aside,
    // and the new file then replaces it at its name in one rename, which leaves the name free at no moment
    // either. Cut off between the two, the run leaves the old file at its name, and undoing it takes the
    // second name away again.
    if (::linkat(folderHandle_, native(file.name).constData(), folderHandle_, native(aside(file)).constData(),
                 0) != 0)
        return Swap::Failed;
    struct stat kept {};
    if (!exists(folderHandle_, aside(file), &kept) || !file.old.sameFile(&kept) ||
        qint64(kept.st_nlink) != file.old.names + 1) {
        if (exists(folderHandle_, aside(file), &kept) && file.old.sameFile(&kept))
            removeFile(folderHandle_, aside(file));
        return Swap::Changed;
    }
    return ::renameat(folderHandle_, native(work).constData(), folderHandle_,
                      native(file.name).constData()) == 0
               ? Swap::Done
               : Swap::Failed;
}

QString FolderUpdate::place(const File& file, QStringList& groupsNotKept) {
    auto failed = [&](int code) {
        return QStringLiteral("%1: %2").arg(file.name, textfile::systemWords(code));
    };
    const QString changed = QStringLiteral("%1 changed while the update ran").arg(file.name);
    // What stands at the name is still what the record names: a folder there is no file to replace.
    struct stat now {};
    const bool taken = exists(folderHandle_, file.name, &now);
    if (taken && S_ISDIR(now.st_mode)) return failed(EISDIR);
    if (file.hadOld ? !file.old.matches(taken ? &now : nullptr) : taken) return changed;
    // Only what the run made goes into place, as it made it.
    const int handle = ::openat(folderHandle_, native(staging(file.name)).constData(), Opening);
    if (handle < 0) return failed(errno);
    struct stat fetched {};
    if (::fstat(handle, &fetched) != 0 || !file.fresh.matches(&fetched)) {
        ::close(handle);
        return failed(ENOENT);
    }
    if (!give(handle, file, taken ? &now : nullptr, groupsNotKept)) {
        const int code = errno;
        ::close(handle);
        return failed(code);
    }
    ::close(handle);
    if (!file.hadOld)
        return moveToFree(folderHandle_, staging(file.name), file.name) ? QString() : failed(errno);
    switch (swapIn(file)) {
    case Swap::Done:
        return {};
    case Swap::Changed:
        return changed;
    case Swap::Failed:
        break;
    }
    return failed(errno);
}

FolderUpdate::Outcome FolderUpdate::putInPlace() {
    Outcome outcome;
    // An old file, or a link in its place, goes aside; anything else at the name (a folder) is no file to
    // replace, and the run fails at it. The record holds what each of them is before anything moves.
    for (File& file : files_) {
        struct stat fetched {};
        if (!file.arrived || !exists(folderHandle_, staging(file.name), &fetched) ||
            !S_ISREG(fetched.st_mode) || !file.fresh.matches(&fetched)) {
            abandon();
            outcome.done = false;
            outcome.failure = QStringLiteral("%1: %2").arg(file.name, textfile::systemWords(ENOENT));
            return outcome;
        }
        struct stat st {};
        file.hadOld = exists(folderHandle_, file.name, &st) && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode));
        file.old = file.hadOld ? Identity::of(st) : Identity{};
    }
    if (!writeRecord(Phase::Placing)) {
        abandon();
        outcome.done = false;
        outcome.failure = error_;
        return outcome;
    }
    for (const File& file : files_) {
        outcome.failure = place(file, outcome.groupsNotKept);
        if (!outcome.failure.isEmpty()) break;
    }
    textfile::syncFolder(folderHandle_);
    if (outcome.failure.isEmpty() && !writeRecord(Phase::Placed)) outcome.failure = error_;
    if (outcome.failure.isEmpty()) {
        finish();
        return outcome;
    }
    outcome.done = false;
    outcome.groupsNotKept.clear(); // every old file is back
    Undone undone = undo();
    outcome.notPutBack = std::move(undone.notPutBack);
    outcome.stranded = std::move(undone.stranded);
    // With an old file still aside the record stays, for the next run to put it back or name it.
    if (outcome.notPutBack.isEmpty() && outcome.stranded.isEmpty()) dropRecord();
    begun_ = false;
    return outcome;
}

void FolderUpdate::abandon() {
    if (!begun_) return;
    dropFetched();
    dropRecord();
}

UpdateLeft finishInterruptedUpdate(const QString& programFolder) {
    QString folder = programFolder;
    if (!folder.endsWith(u'/')) folder += u'/';
    // Once the folder is ours, its files put in place or taken back, however long the disk takes: a logout or
    // a shutdown meanwhile is taken once they are done and the folder is let go, never by cutting them off
    // half done. Made before the update, it ends after it: the update lets the folder go as it ends.
    std::optional<platform::EndRequestsWait> unbroken;
    FolderUpdate update(folder);
    if (!update.leftBehind()) return UpdateLeft::Nothing;
    // What a user who may not put the folder right learns of it, without changing anything. A run still under
    // way is no half update.
    auto told = [&] {
        if (!update.interrupted()) return UpdateLeft::Nothing;
        if (update.runUnderWay()) return UpdateLeft::UnderWay;
        const bool half = update.halfUpdated();
        // The run may have begun while the record was read.
        if (update.runUnderWay()) return UpdateLeft::UnderWay;
        return half ? UpdateLeft::HalfUpdated : UpdateLeft::Nothing;
    };
    // A folder the user cannot change is left as it is, for an administrator to mend, and so is one where
    // every user may add files: what stands there may be anyone's.
    if (!platform::folderWritable(folder) || !update.closedToStrangers()) return told();
    // Whoever may write the folder finishes or undoes a run that was cut off, once no process holds it.
    if (!update.lock()) return told();
    unbroken.emplace();
    if (!update.interrupted()) {
        update.dropRecordLeftovers();
        return UpdateLeft::Nothing;
    }
    return update.recover().done ? UpdateLeft::Nothing : UpdateLeft::HalfUpdated;
}
