#include "companions/maintenance/folderupdate.h"

#include "platform/fileplace.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "platform/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The update's own working files in the program folder. The lock is held by a running updater only; Qt
// removes a lock whose process has ended.
const QString RecordName = QStringLiteral("vdlupdate-record.txt");
const QString LockName = QStringLiteral("vdlupdate.lock");
const QString NewMark = QStringLiteral(".vdlnew-");
const QString OldMark = QStringLiteral(".vdlold-");
// The record names the identity of each file of a run since its second form.
const QString RecordHead = QStringLiteral("Vendrel-Internet-Update record 2");
// A record names each file of a list that is at most a megabyte.
constexpr qint64 RecordLimit = 4 * 1024 * 1024;
// Room in a name of at most 255 bytes for the marks of the new and old copies and for the writer's own copy.
constexpr int LongestName = 200;

QByteArray native(const QString& name) {
    return QFile::encodeName(name);
}

const char* phaseWord(int phase) {
    static const char* const Words[] = {"fetching", "placing", "placed"};
    return Words[phase];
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
    lock_.reset();
    if (record_ >= 0) ::close(record_);
    if (folderHandle_ >= 0) ::close(folderHandle_);
}

bool FolderUpdate::plainFileName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.+-]*$"));
    if (name.size() > LongestName || !plain.match(name).hasMatch() || name.contains(QStringLiteral("..")))
        return false;
    return name != RecordName && !name.startsWith(LockName) && !name.contains(NewMark) &&
           !name.contains(OldMark) && !name.contains(textfile::leftoverMark());
}

QString FolderUpdate::recordPath() const {
    return folder_ + RecordName;
}

bool FolderUpdate::lock() {
    if (folderHandle_ < 0) return false;
    if (!lock_) {
        lock_ = std::make_unique<QLockFile>(folder_ + LockName);
        // A run takes as long as its downloads: a lock is taken over once its process has ended, or, when it
        // was taken on another computer sharing the folder, after a day.
        lock_->setStaleLockTime(std::chrono::hours(24));
    }
    return lock_->isLocked() || lock_->tryLock(0);
}

void FolderUpdate::unlock() {
    lock_.reset();
}

bool FolderUpdate::leftBehind() const {
    if (interrupted() || QFileInfo::exists(folder_ + LockName)) return true;
    const QStringList copies = QDir(folder_).entryList({RecordName + textfile::leftoverMark() + u'*'},
                                                       QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : copies)
        if (textfile::savedFileOfLeftover(name) == RecordName) return true;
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
               QByteArray::number(id.modifiedNs);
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
    if (record.open() && record.write(text) && record.commit()) {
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
    if (record_ >= 0 && (::fstat(record_, &st) != 0 || !S_ISREG(st.st_mode) || !placedByTrusted(st))) {
        ::close(record_);
        record_ = -1;
    }
}

void FolderUpdate::emptyHeldRecord() {
    if (record_ < 0) return;
    struct stat held {}, named {};
    const bool stands =
        ::fstatat(folderHandle_, native(RecordName).constData(), &named, AT_SYMLINK_NOFOLLOW) == 0;
    // A record written in place (to keep a second name) is still the one at the name, and stays whole.
    if (::fstat(record_, &held) == 0 && !(stands && held.st_dev == named.st_dev && held.st_ino == named.st_ino) &&
        ::ftruncate(record_, 0) == 0)
        ::fsync(record_);
    ::close(record_);
    record_ = -1;
}

bool FolderUpdate::ownFilesKnown() const {
    return folderHandle_ < 0 || (folderStat_.st_mode & S_IWOTH) == 0 || (folderStat_.st_mode & S_ISVTX) != 0;
}

bool FolderUpdate::placedByTrusted(const struct stat& st) const {
    // Only the folder's owner (and the superuser) can add, rename or remove anything in a folder that no one
    // else may write.
    if ((folderStat_.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
    // Without the sticky bit anyone who may write the folder can have put anything there, also under a name
    // that held a file of the user's.
    if (!ownFilesKnown()) return false;
    // With it, only a file's owner, the folder's or the superuser renames or removes it; where only the
    // folder's group (or an ACL's entries, which its mask counts) may write too, its members maintain the
    // program with the owner, and what the user, the owner or the superuser made there is theirs.
    return st.st_uid == ::geteuid() || st.st_uid == folderStat_.st_uid || st.st_uid == 0;
}

QStringList FolderUpdate::withSecondNames() const {
    QStringList linked;
    auto check = [&](const QString& name, const Identity& id) {
        struct stat st {};
        if (::fstatat(folderHandle_, native(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            id.sameFile(&st) && qint64(st.st_nlink) != id.names)
            linked << name;
    };
    for (const File& file : files_) {
        if (file.fresh.size < 0) continue; // nothing of the run stands anywhere yet
        check(file.name, file.fresh);
        check(staging(file.name), file.fresh);
        if (file.hadOld) check(aside(file), file.old);
    }
    return linked;
}

bool FolderUpdate::runsOwn(const Identity& id, const struct stat* st) const {
    return id.matches(st) && placedByTrusted(*st);
}

// Read through the handle that was checked: the record itself, never a link or another kind of file.
std::optional<QByteArray> FolderUpdate::readRecordBytes() {
    error_ = RecordName + QStringLiteral(" cannot be read");
    const int handle = ::openat(folderHandle_, native(RecordName).constData(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle < 0) return std::nullopt;
    struct stat st {};
    std::optional<QByteArray> bytes;
    if (::fstat(handle, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= RecordLimit) {
        if (!placedByTrusted(st)) {
            error_ = !ownFilesKnown() ? QStringLiteral("other users may replace the files of the folder")
                                      : RecordName + QStringLiteral(" was made by another user");
        } else if (st.st_nlink != 1) {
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
        bool inode = false, size = false, modified = false;
        id.inode = f[at].toLongLong(&inode);
        id.size = f[at + 1].toLongLong(&size);
        id.modifiedNs = f[at + 2].toLongLong(&modified);
        return inode && size && modified && id.size >= 0;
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
            const bool hadOld = f.size() == 10 && f[6] == u"old" && identity(f, 7, file.old);
            const bool none = f.size() == 7 && f[6] == u"none";
            if (f[2] != u"new" || !identity(f, 3, file.fresh) || !(hadOld || none)) return false;
            file.hadOld = hadOld;
        }
        files.push_back(file);
    }
    run_ = run[1];
    recorded_ = true;
    phase = Phase(found);
    files_ = std::move(files);
    error_.clear();
    return true;
}

// ---- Folder steps ----------------------------------------------------------------------------------------

namespace {

bool exists(int folder, const QString& name, struct stat* st = nullptr) {
    struct stat mine {};
    return ::fstatat(folder, native(name).constData(), st ? st : &mine, AT_SYMLINK_NOFOLLOW) == 0;
}

// Removes a file (or link) that the run made; a folder of that name is no file of the run's and stays.
bool removeFile(int folder, const QString& name) {
    return ::unlinkat(folder, native(name).constData(), 0) == 0 || errno == ENOENT;
}

} // namespace

// The fetched files and the copies their writer left when it was cut off. A run removes what it knows it
// made; what an earlier run made is known by its owner, as the record is.
void FolderUpdate::dropFetched() {
    QSet<QString> fetched;
    for (const File& file : files_) {
        struct stat st {};
        if (exists(folderHandle_, staging(file.name), &st) &&
            (file.arrived ? file.fresh.matches(&st) : recorded_ && placedByTrusted(st)))
            removeFile(folderHandle_, staging(file.name));
        fetched.insert(staging(file.name));
    }
    textfile::removeLeftovers(
        folder_, [&](const QString& name) { return fetched.contains(textfile::savedFileOfLeftover(name)); },
        0);
}

void FolderUpdate::dropRecordLeftovers() {
    // Only the lock holder writes the record.
    textfile::removeLeftovers(
        folder_, [](const QString& name) { return textfile::savedFileOfLeftover(name) == RecordName; }, 0);
}

void FolderUpdate::dropRecord() {
    textfile::syncFolder(folderHandle_);
    holdRecord();
    removeFile(folderHandle_, RecordName);
    emptyHeldRecord();
    dropRecordLeftovers();
    textfile::syncFolder(folderHandle_);
    begun_ = false;
    files_.clear();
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

// A name is put back only while it holds the run's new file, or nothing; an old file only while it stands
// aside as it went there.
FolderUpdate::Undo FolderUpdate::undoFor(const File& file) const {
    struct stat now {};
    const bool taken = exists(folderHandle_, file.name, &now);
    const bool newStands = runsOwn(file.fresh, taken ? &now : nullptr);
    if (file.hadOld) {
        struct stat kept {};
        const bool aside = exists(folderHandle_, this->aside(file), &kept);
        if (!runsOwn(file.old, aside ? &kept : nullptr)) return Undo::Nothing;
        if (!taken || newStands) return Undo::PutOldBack;
        return placedByTrusted(now) ? Undo::Stranded : Undo::Blocked;
    }
    return newStands ? Undo::RemoveNew : Undo::Nothing;
}

// Every old file back at its name, and the new ones gone: the names of the files that could not be put back
// as they were, and of the old files aside whose names other files have taken since.
FolderUpdate::Undone FolderUpdate::undo() {
    Undone undone;
    for (auto file = files_.rbegin(); file != files_.rend(); ++file) {
        switch (undoFor(*file)) {
        case Undo::PutOldBack:
            if (::renameat(folderHandle_, native(aside(*file)).constData(), folderHandle_,
                           native(file->name).constData()) != 0)
                undone.notPutBack.prepend(file->name);
            break;
        case Undo::RemoveNew:
            // The new file had taken the name that was free before the run.
            if (!removeFile(folderHandle_, file->name)) undone.notPutBack.prepend(file->name);
            break;
        case Undo::Blocked:
            undone.notPutBack.prepend(file->name);
            break;
        case Undo::Stranded:
            undone.stranded.prepend(aside(*file));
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
        const Undo undo = undoFor(file);
        if (undo != Undo::Nothing && undo != Undo::Stranded) return true;
    }
    return false;
}

bool FolderUpdate::dropStranded() {
    QStringList stay;
    int code = 0;
    for (const File& file : files_)
        if (undoFor(file) == Undo::Stranded && !removeFile(folderHandle_, aside(file))) {
            code = errno;
            stay << aside(file);
        }
    textfile::syncFolder(folderHandle_);
    if (!stay.isEmpty()) {
        error_ = QStringLiteral("%1: %2").arg(stay.join(QStringLiteral(", ")), textfile::systemWords(code));
        return false;
    }
    dropRecord();
    return true;
}

// Every new file stands: the old ones go, each only as it went aside.
void FolderUpdate::finish() {
    for (const File& file : files_) {
        struct stat kept {};
        if (file.hadOld && exists(folderHandle_, aside(file), &kept) && runsOwn(file.old, &kept))
            removeFile(folderHandle_, aside(file));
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
    // A name given twice would be put aside twice, and its old file lost under its new one.
    QSet<QString> taken;
    for (const QString& name : names)
        if (!taken.contains(name)) {
            taken.insert(name);
            files_.push_back({name, {}, false, {}, false});
        }
    begun_ = true;
    if (writeRecord(Phase::Fetching)) return true;
    abandon();
    return false;
}

bool FolderUpdate::arrived(const QString& name, textfile::WholeFile& file) {
    auto own = std::find_if(files_.begin(), files_.end(), [&](const File& f) { return f.name == name; });
    if (own == files_.end()) {
        error_ = textfile::systemWords(ENOENT);
        return false;
    }
    // A replaced file keeps its mode, and its owner and group where the user may give them (the superuser);
    // otherwise, and where the old file could be another user's, the new one is the user's, as any file the
    // user adds to the folder, with the mode of a program file.
    struct stat old {
    }, made{};
    bool given = false;
    if (exists(folderHandle_, name, &old) && S_ISREG(old.st_mode) && placedByTrusted(old))
        given = file.give(old.st_uid, old.st_gid, old.st_mode & 07777, made);
    else
        given = file.give(uid_t(-1), gid_t(-1), QFileInfo(name).suffix().isEmpty() ? 0755 : 0644, made);
    if (!given || !file.commit()) {
        error_ = file.errorString();
        return false;
    }
    own->fresh = Identity::of(made);
    own->arrived = true;
    return true;
}

FolderUpdate::Outcome FolderUpdate::putInPlace() {
    Outcome outcome;
    // An old file, or a link in its place, is kept aside; anything else at the name (a folder) is no file to
    // replace, and the rename into it fails. The record holds what each of them is before anything moves.
    for (File& file : files_) {
        // Only what the run made goes into place, as it made it.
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
        if (file.hadOld) {
            if (::renameat(folderHandle_, native(file.name).constData(), folderHandle_,
                           native(aside(file)).constData()) != 0) {
                outcome.failure = QStringLiteral("%1: %2").arg(file.name, textfile::systemWords(errno));
                break;
            }
            // The old file is on the disk aside before its name can hold the new one.
            textfile::syncFolder(folderHandle_);
        }
        if (::renameat(folderHandle_, native(staging(file.name)).constData(), folderHandle_,
                       native(file.name).constData()) != 0) {
            outcome.failure = QStringLiteral("%1: %2").arg(file.name, textfile::systemWords(errno));
            break;
        }
    }
    textfile::syncFolder(folderHandle_);
    if (outcome.failure.isEmpty() && !writeRecord(Phase::Placed)) outcome.failure = error_;
    if (outcome.failure.isEmpty()) {
        finish();
        return outcome;
    }
    outcome.done = false;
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

bool finishInterruptedUpdate(const QString& programFolder) {
    QString folder = programFolder;
    if (!folder.endsWith(u'/')) folder += u'/';
    FolderUpdate update(folder);
    if (!update.leftBehind()) return false;
    // A folder the user cannot change is left as it is, for an administrator to mend.
    if (!platform::folderWritable(folder)) return update.interrupted() && update.halfUpdated();
    if (!update.lock()) return false;
    if (!update.interrupted()) {
        update.dropRecordLeftovers();
        return false;
    }
    return !update.recover().done;
}
