// The one file writer: a file written whole or not at all, as the user who runs the program, one save at a
// time, with a way back whenever the file itself has to be written.

#include "platform/wholefile.h"

#include "platform/fileaccess.h"
#include "platform/fileplace.h"
#include "platform/wayback.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace textfile {

using namespace detail;

namespace {

// A leftover this young may be the copy of a save still going on in another program (a client-file folder can
// be shared); an older one is a save that was cut off.
constexpr qint64 LeftoverAgeSecs = 10 * 60;

// The number the program's messages give a refusal of the system.
int numberFor(int code) {
    return code == EACCES || code == EPERM || code == EROFS ? vb::ErrPermissionDenied : vb::ErrPathFileAccess;
}

void removeLeftoversOf(const QString& target) {
    const QString own = copyStem(QFileInfo(target).fileName());
    removeLeftovers(
        QFileInfo(target).path(), [&](const QString& name) { return savedFileOfLeftover(name) == own; },
        LeftoverAgeSecs);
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

WholeFile::WholeFile(const QString& path, Links links, Access access)
    : path_(path), links_(links), access_(access), wayBack_(std::make_unique<WayBack>()) {}

void WholeFile::limitOldFile(qint64 bytes, const QString& why) {
    oldLimit_ = bytes;
    oldLimitWords_ = why;
}

WholeFile::~WholeFile() {
    cancel();
}

FileError WholeFile::error() const {
    return FileError(errorNumber_, errorCode_, errorString_, left_,
                     left_ == OldFile::Damaged ? keptCopy_ : QString());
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

// The way back refused with `code`: where the user's own configuration folder is at fault, the words name
// it, and no advice about the file's access replaces them.
bool WholeFile::failWayBack(int code) {
    const QString words = wayBack_->refusal();
    return words.isEmpty() ? failWith(code) : fail(numberFor(code), 0, words);
}

bool WholeFile::open() {
    cancel();
    errorNumber_ = errorCode_ = 0;
    errorString_.clear();
    left_ = OldFile::Kept;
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
        runningUserMayWrite(AT_FDCWD, encoded(folderOf(target_)).constData(), folder, W_OK | X_OK);
    const int folderRefusal = errno;

    if (links_ == Links::NewEntry) {
        // Whatever stands at the name, and whoever put it there, stays as it is.
        struct stat taken {};
        if (::fstatat(folderHandle_, name_.constData(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
            return fail(vb::ErrPathFileAccess, EEXIST, systemWords(EEXIST));
        if (!folderWritable) return failWith(folderRefusal);
        return openCopy(nullptr);
    }

    QElapsedTimer waited;
    waited.start();
    struct stat old {};
    bool replacing = false;
    for (;;) {
        const bool exists = ::fstatat(folderHandle_, name_.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
        if (exists && S_ISDIR(old.st_mode)) {
            if (!runningUserMayWrite(folderHandle_, name_.constData(), old, W_OK)) return failWith(errno);
            return fail(vb::ErrPathFileAccess, EISDIR, systemWords(EISDIR));
        }
        // A pipe or a device is no file to save over, least of all one a link leads to (the link may lead
        // into /dev); a link standing in the name is replaced by the new file.
        if (exists && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode))
            return fail(vb::ErrPathFileAccess, 0, notRegularWords());
        replacing = exists && S_ISREG(old.st_mode);
        if (!replacing) break;
        if (!runningUserMayWrite(folderHandle_, name_.constData(), old, W_OK)) return failWith(errno);
        // The file is locked as it is found under its name; a save that renamed another file into its place
        // meanwhile leaves a file no longer named so, and the one that now is gets locked instead.
        // Open for writing, which the save's lock needs; a program file that is running can only be read, and
        // is then replaced under a lock for reading.
        constexpr int How = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        Hold hold = Hold::ForWriting;
        fileHandle_ = ::openat(folderHandle_, name_.constData(), O_RDWR | How);
        if (fileHandle_ < 0 && errno == EACCES)
            fileHandle_ = ::openat(folderHandle_, name_.constData(), O_WRONLY | How);
        else if (fileHandle_ < 0 && errno == ETXTBSY) {
            fileHandle_ = ::openat(folderHandle_, name_.constData(), O_RDONLY | How);
            hold = Hold::ForReading;
        }
        if (fileHandle_ < 0) {
            const int code = errno;
            if ((code == ENOENT || code == ELOOP) && waited.elapsed() < kSaveWaitMs) continue;
            return failWith(code);
        }
        QString refusal;
        if (!lockWithin(fileHandle_, hold == Hold::ForWriting ? LOCK_EX : LOCK_SH, waited, &refusal))
            return fail(vb::ErrPermissionDenied, 0, refusal);
        hold_ = hold;
        struct stat named {};
        if (::fstat(fileHandle_, &old) == 0 &&
            ::fstatat(folderHandle_, name_.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == old.st_dev && named.st_ino == old.st_ino && S_ISREG(old.st_mode))
            break;
        closeHandle(fileHandle_);
        hold_ = Hold::Nothing;
        if (waited.elapsed() >= kSaveWaitMs) return fail(vb::ErrPermissionDenied, 0, beingSavedWords());
    }
    // Under the lock for writing no other save of the file is going on: what the user's earlier saves of it
    // left beside it goes now, but the way back the file still needs. Under a lock for reading another save
    // of the user's may be writing its copies.
    sparedKey_.clear();
    if (replacing && hold_ == Hold::ForWriting)
        removeOwnLeftovers(folderHandle_, name_, fileHandle_, &sparedKey_, &sparedInode_);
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
    const bool closed = old || privateFile || links_ == Links::NewEntry;
    copyHandle_ = createCopy(folderHandle_, QFile::decodeName(name_), closed ? 0600 : 0666, copyName_);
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
        ::fremovexattr(copyHandle_, "system.posix_acl_access");
    }
    written_ = 0;
    phase_ = Phase::Replacing;
    return true;
}

// Writing the file itself, which keeps its owner, group, mode, ACL and every name. Its way back stands first,
// so that a cut-off save leaves one.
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
    if (!wayBack_->keep(folderHandle_, name_, target_, fileHandle_, inPlaceHandle_, old, folderWritable,
                        oldLimit_))
        return failWayBack(errno);
    keptCopy_ = wayBack_->path();
    written_ = 0;
    touched_ = false;
    phase_ = Phase::InPlace;
    return true;
}

bool WholeFile::flushPiece() {
    if (buffer_.isEmpty()) return true;
    if (!writeAt(copyHandle_, buffer_, written_)) return failWith(errno);
    written_ += buffer_.size();
    buffer_.clear();
    return true;
}

bool WholeFile::write(QByteArrayView bytes) {
    if (phase_ != Phase::Replacing && phase_ != Phase::InPlace) return false;
    buffer_.append(bytes);
    if (phase_ == Phase::InPlace || buffer_.size() < PieceSize) return true;
    return flushPiece();
}

bool WholeFile::finish() {
    if (phase_ == Phase::CopyWritten || phase_ == Phase::WrittenInPlace) return true;
    if (phase_ != Phase::Replacing && phase_ != Phase::InPlace) return false;
    if (phase_ == Phase::Replacing) {
        if (!flushPiece()) return false;
        // The bytes are on the disk only after fsync(); before that a power cut could leave the renamed file
        // empty.
        if (::fsync(copyHandle_) != 0) return failWith(errno);
        if (::close(std::exchange(copyHandle_, -1)) != 0) return failWith(errno);
        phase_ = Phase::CopyWritten;
        return true;
    }
    // Every state the file can be left in is named before its first byte changes; a copy or seal that
    // cannot be written leaves the file as it is.
    if (!wayBack_->seal(buffer_)) return failWayBack(errno);
    phase_ = Phase::Changing;
    if (!writeAt(inPlaceHandle_, buffer_, 0, [this] { touched_ = true; })) return failWith(errno);
    written_ = buffer_.size();
    buffer_.clear();
    if (::ftruncate(inPlaceHandle_, off_t(written_)) != 0) return failWith(errno);
    touched_ = true;
    if (::fsync(inPlaceHandle_) != 0) return failWith(errno);
    phase_ = Phase::WrittenInPlace;
    return true;
}

bool WholeFile::commit() {
    if (!finish()) return false;
    if (phase_ == Phase::WrittenInPlace) {
        // The file is whole: it names no way back any more, and no earlier version of the user's is the way
        // back now.
        wayBack_->drop();
        if (!sparedKey_.isEmpty()) removeOwnCopy(folderHandle_, name_, sparedKey_, sparedInode_);
        keptCopy_.clear();
        release();
        return true;
    }
    if (copyName_.isEmpty()) return false;
    const bool placed = links_ == Links::NewEntry ? renameNew(folderHandle_, copyName_, folderHandle_, name_)
                                                  : ::renameat(folderHandle_, copyName_.constData(),
                                                               folderHandle_, name_.constData()) == 0;
    if (!placed) return failWith(errno);
    copyName_.clear();
    syncFolder(folderHandle_);
    // The file replaced needs its way back no more, if the user's earlier cut-off save left one (the rest of
    // what such saves left went at open()).
    if (hold_ == Hold::ForWriting) removeOwnWayBackOf(folderHandle_, name_, fileHandle_);
    release();
    return true;
}

bool WholeFile::give(uid_t owner, gid_t group, mode_t mode, struct stat& made) {
    if (links_ != Links::NewEntry || phase_ != Phase::Replacing || !flushPiece()) return false;
    giveOwnerAndGroup(copyHandle_, owner, group);
    if (::fchmod(copyHandle_, mode) != 0 || ::fstat(copyHandle_, &made) != 0) return failWith(errno);
    return true;
}

void WholeFile::cancel() {
    if (phase_ == Phase::InPlace || phase_ == Phase::Changing || phase_ == Phase::WrittenInPlace) {
        left_ = wayBack_->putBack(touched_);
        keptCopy_ = left_ == OldFile::Damaged ? wayBack_->path() : QString();
    }
    // The copy goes before its handle, so that bytes still buffered have nowhere to go but a removed file.
    if (!copyName_.isEmpty()) ::unlinkat(folderHandle_, copyName_.constData(), 0);
    copyName_.clear();
    release();
}

void WholeFile::release() {
    phase_ = Phase::Closed;
    closeHandle(copyHandle_);
    closeHandle(inPlaceHandle_);
    // Closing the file ends its lock.
    closeHandle(fileHandle_);
    hold_ = Hold::Nothing;
    closeHandle(folderHandle_);
    buffer_.clear();
    written_ = 0;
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

} // namespace textfile
