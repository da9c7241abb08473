#include "platform/textfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace textfile {

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

QString decode1252(QByteArrayView bytes) {
    QStringDecoder decoder("windows-1252");
    if (!decoder.isValid()) return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

QByteArray encode1252(QStringView text) {
    QStringEncoder encoder("windows-1252");
    if (!encoder.isValid()) return text.toLatin1();
    return encoder.encode(text);
}

bool charFits(QStringView c) {
    return decode1252(encode1252(c)) == c;
}

// Opens the file for reading; a failure raises the error number the messages report for it.
void openForReading(QFile& f, const QString& path, qint64 limit) {
    const QFileInfo info(path);
    if (!info.dir().exists()) throw vb::Error(vb::ErrPathNotFound);
    if (!info.exists()) throw vb::Error(vb::ErrFileNotFound);
    if (info.isDir()) throw vb::Error(vb::ErrPathFileAccess);
    if (!f.open(QIODevice::ReadOnly)) throw vb::Error(vb::ErrPathFileAccess);
    if (limit > 0 && f.size() > limit) throw vb::Error(vb::ErrOutOfMemory);
}


} // namespace

QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines << text.mid(start, i - start);
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
            start = i + 1;
        }
    }
    if (start < n) lines << text.mid(start);
    return lines;
}

bool holdsWindows1252(const QString& text) {
    return decode1252(encode1252(text)) == text;
}

QString decode(const QByteArray& bytes) {
    if (bytes.startsWith(Utf8Bom)) return QString::fromUtf8(QByteArrayView(bytes).sliced(Utf8Bom.size()));
    return decode1252(bytes);
}

QByteArray encode(const QString& text) {
    return encode(text, Charset::Windows1252);
}

QByteArray encode(const QString& text, Charset charset) {
    const QByteArray plain = encode1252(text);
    if (decode1252(plain) == text) return plain;
    if (charset == Charset::Settings) return Utf8Bom + text.toUtf8();
    // Character by character, so that what Windows-1252 cannot hold becomes "?" and never a control byte.
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype len = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView c = QStringView(text).mid(i, len);
        out += charFits(c) ? encode1252(c) : QByteArray("?");
        i += len - 1;
    }
    return out;
}

QByteArray readBytes(const QString& path, qint64 limit) {
    QFile f(path);
    openForReading(f, path, limit);
    return f.readAll();
}

QStringList readLines(const QString& path, qint64 limit) {
    return splitLines(decode(readBytes(path, limit)));
}

QStringList readSettingsLines(const QString& path) {
    return readLines(path, kSettingsFileLimit);
}

QString readFirstLine(const QString& path) {
    QFile f(path);
    openForReading(f, path, kSettingsFileLimit);
    QByteArray bytes;
    char c = 0;
    while (f.getChar(&c) && c != '\r' && c != '\n')
        bytes += c;
    if (bytes.isEmpty() && f.atEnd() && f.size() == 0) throw vb::Error(vb::ErrInputPastEndOfFile);
    // A file holding only a byte-order mark is empty too.
    if (bytes == Utf8Bom && f.atEnd()) throw vb::Error(vb::ErrInputPastEndOfFile);
    return decode(bytes);
}

namespace {

// A leftover this young may be the copy of a save still going on in another program (a client-file folder
// can be shared); an older one is a save that was cut off.
constexpr qint64 LeftoverAgeSecs = 10 * 60;
const QString LeftoverMark = QStringLiteral(".vdlsave-");
constexpr int CopyLetters = 6;

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// The part of a file's name that its copy's name starts with: the whole name, or as much of it as leaves room
// for the mark and the letters within the longest name the system takes (a name of 241 to 255 bytes).
QString copyStem(const QString& fileName) {
    const qsizetype room = NAME_MAX - LeftoverMark.size() - CopyLetters;
    QString stem = fileName;
    while (!stem.isEmpty() && encoded(stem).size() > room)
        stem.chop(stem.size() >= 2 && stem.back().isLowSurrogate() ? 2 : 1);
    return stem;
}

void removeLeftoversOf(const QString& target) {
    const QFileInfo file(target);
    const QString own = copyStem(file.fileName());
    removeLeftovers(
        file.path(), [&own](const QString& name) { return savedFileOfLeftover(name) == own; }, LeftoverAgeSecs);
}

QString systemReason(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// The number the program's messages give a refusal of the system.
int numberFor(int code) {
    return code == EACCES || code == EPERM || code == EROFS ? vb::ErrPermissionDenied : vb::ErrPathFileAccess;
}

// Whether the running user may write `path`, by the system's own check; a file or folder that no one may
// write is marked read-only and refuses the superuser too. Sets errno when not.
bool userMayWrite(const QString& path, const struct stat& st, int how) {
    if (::faccessat(AT_FDCWD, encoded(path).constData(), how, AT_EACCESS) != 0) return false;
    if ((st.st_mode & 0222) == 0) {
        errno = EACCES;
        return false;
    }
    return true;
}

// A link that the running user, the superuser or the owner of its folder made; any other user could have
// planted it in a folder many may write (the rule the system itself applies to sticky folders).
bool trustedLink(const QString& link, const struct stat& st) {
    if (st.st_uid == ::geteuid() || st.st_uid == 0) return true;
    struct stat folder {};
    return ::stat(encoded(QFileInfo(link).absolutePath()).constData(), &folder) == 0 &&
           folder.st_uid == st.st_uid;
}

// The file a write through `path` replaces: a chain of trusted links is followed, so that the links stay
// links; a loop of links is replaced itself, as a file. Nothing, with errno set, for an untrusted link.
std::optional<QString> targetOf(const QString& path) {
    QString current = QFileInfo(path).absoluteFilePath();
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(encoded(current).constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        if (!trustedLink(current, st)) {
            errno = EACCES;
            return std::nullopt;
        }
        const QString next = QFileInfo(current).symLinkTarget();
        if (next.isEmpty()) return current;
        current = next;
    }
    return path;
}

// Creates the temporary copy beside `target` under a fresh name; -1 with errno set when the folder refuses.
int createCopy(const QString& target, mode_t mode, QString& copyPath) {
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QFileInfo file(target);
    const QByteArray base = encoded(file.absolutePath() + u'/' + copyStem(file.fileName()) + LeftoverMark);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = base;
        for (int i = 0; i < CopyLetters; ++i)
            name += Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))];
        const int handle =
            ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (handle >= 0) {
            copyPath = QFile::decodeName(name);
            return handle;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// Writes all of `bytes` at `offset`; false with errno set on the first write the disk refuses. `reached`
// tells how far the file was changed.
bool writeAt(int handle, QByteArrayView bytes, off_t offset, qint64* reached) {
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(handle, bytes.data() + done, size_t(bytes.size() - done), offset + done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += n;
        if (reached) *reached = qMax(*reached, offset + done);
    }
    return true;
}

// Syncs the folder that holds `path`, so that a rename in it survives a power cut. A file system that cannot
// sync a folder has nothing more to give; the file already holds the new bytes.
void syncFolder(const QString& path) {
    const int handle =
        ::open(encoded(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return;
    ::fsync(handle);
    ::close(handle);
}

} // namespace

WholeFile::WholeFile(const QString& path, Links links) : path_(path), links_(links) {}

WholeFile::~WholeFile() {
    cancel();
}

bool WholeFile::fail(int number, const QString& reason) {
    errorNumber_ = number;
    errorString_ = reason;
    cancel();
    return false;
}

bool WholeFile::open() {
    cancel();
    errorNumber_ = 0;
    errorString_.clear();
    oldFileKept_ = true;
    finished_ = false;
    if (links_ == Links::ReplaceEntry) {
        target_ = QFileInfo(path_).absoluteFilePath();
    } else if (const std::optional<QString> target = targetOf(path_)) {
        target_ = *target;
    } else {
        return fail(vb::ErrPermissionDenied, systemReason(errno));
    }
    const QFileInfo info(target_);
    struct stat folder {};
    if (::stat(encoded(info.absolutePath()).constData(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        return fail(vb::ErrPathNotFound, systemReason(ENOENT));
    const bool folderWritable = userMayWrite(info.absolutePath(), folder, W_OK | X_OK);
    const int folderRefusal = errno;

    struct stat old {};
    const bool exists = ::lstat(encoded(target_).constData(), &old) == 0;
    // A file, not a link standing in the name (which the new file replaces) nor anything else.
    const bool replacing = exists && S_ISREG(old.st_mode);
    if (exists && S_ISDIR(old.st_mode)) {
        if (!userMayWrite(target_, old, W_OK)) return fail(numberFor(errno), systemReason(errno));
        return fail(vb::ErrPathFileAccess, systemReason(EISDIR));
    }
    if (replacing && !userMayWrite(target_, old, W_OK)) return fail(numberFor(errno), systemReason(errno));
    // A new file, or a name replaced itself, can only come by a new entry in the folder.
    if (!replacing || links_ == Links::ReplaceEntry) {
        if (!folderWritable) return fail(numberFor(folderRefusal), systemReason(folderRefusal));
        return openCopy(replacing ? &old : nullptr);
    }
    // A rename gives the file the copy's owner and drops its other names; only the superuser can give a
    // file to another user.
    const bool renameKeepsFile =
        folderWritable && old.st_nlink == 1 && (old.st_uid == ::geteuid() || ::geteuid() == 0);
    if (renameKeepsFile && openCopy(&old)) return true;
    if (renameKeepsFile && errorNumber_ != 0) return false;
    return openInPlace(old);
}

// The copy that replaces the file by a rename. For a file that is replaced the copy stays private until it
// has the old file's owner, group and mode; a group the user cannot give leaves the file to be written in
// place (false with no error).
bool WholeFile::openCopy(const struct stat* old) {
    removeLeftoversOf(target_);
    copyHandle_ = createCopy(target_, old ? 0600 : 0666, copyPath_);
    if (copyHandle_ < 0) return fail(numberFor(errno), systemReason(errno));
    if (old) {
        struct stat mine {};
        if (::fstat(copyHandle_, &mine) != 0) return failWriting();
        if ((mine.st_uid != old->st_uid || mine.st_gid != old->st_gid) &&
            ::fchown(copyHandle_, old->st_uid, old->st_gid) != 0) {
            if (links_ == Links::FollowOwn) {
                cancel();
                return false;
            }
            // The name itself is replaced: the new file is the user's, as any file the user adds there.
        }
        if (::fchmod(copyHandle_, old->st_mode & 07777) != 0) return failWriting();
    }
    copy_ = std::make_unique<QFile>();
    if (!copy_->open(copyHandle_, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return fail(vb::ErrPathFileAccess, copy_->errorString());
    return true;
}

// Writing the file itself, which keeps its owner, group, mode and every name. Its bytes are read first, so
// that a failed write can put them back.
bool WholeFile::openInPlace(const struct stat& old) {
    fileHandle_ = ::open(encoded(target_).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fileHandle_ < 0) return fail(numberFor(errno), systemReason(errno));
    struct stat now {};
    // The name must still be the file that was checked, not something put there since.
    if (::fstat(fileHandle_, &now) != 0 || now.st_dev != old.st_dev || now.st_ino != old.st_ino ||
        !S_ISREG(now.st_mode))
        return fail(vb::ErrPathFileAccess, systemReason(EAGAIN));
    oldBytes_.clear();
    char piece[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fileHandle_, piece, sizeof piece);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(vb::ErrPathFileAccess, systemReason(errno));
        if (n == 0) break;
        oldBytes_.append(piece, n);
    }
    newBytes_.clear();
    return true;
}

bool WholeFile::write(QByteArrayView bytes) {
    if (fileHandle_ >= 0 && !finished_) {
        newBytes_.append(bytes);
        return true;
    }
    if (!copy_ || finished_) return false;
    errno = 0;
    if (copy_->write(bytes.data(), bytes.size()) != bytes.size()) return failWriting();
    return true;
}

bool WholeFile::finish() {
    if (finished_) return true;
    if (fileHandle_ >= 0) {
        finished_ = true;
        return true;
    }
    if (!copy_) return false;
    errno = 0;
    // write() only filled Qt's buffer: the disk's answer for the last bytes comes with the flush, and the
    // bytes are on the disk only after fsync(); before that a power cut could leave the renamed file empty.
    if (!copy_->flush() || copy_->error() != QFileDevice::NoError) return failWriting();
    if (::fsync(copyHandle_) != 0) return failWriting();
    copy_.reset();
    const int handle = std::exchange(copyHandle_, -1);
    if (::close(handle) != 0) return failWriting();
    finished_ = true;
    return true;
}

bool WholeFile::commit() {
    if (!finish()) return false;
    if (fileHandle_ >= 0) return commitInPlace();
    if (copyPath_.isEmpty()) return false;
    if (::rename(encoded(copyPath_).constData(), encoded(target_).constData()) != 0) return failWriting();
    copyPath_.clear();
    finished_ = false;
    syncFolder(target_);
    return true;
}

bool WholeFile::commitInPlace() {
    qint64 reached = 0;
    bool cut = false;
    bool written = writeAt(fileHandle_, newBytes_, 0, &reached);
    if (written) {
        cut = true;
        written = ::ftruncate(fileHandle_, off_t(newBytes_.size())) == 0 && ::fsync(fileHandle_) == 0;
    }
    if (written) {
        cancel();
        return true;
    }
    const int code = errno;
    // Only what the write reached changed, unless the file was cut to its new length too: that part of the
    // old bytes goes back, and the old length.
    const qint64 changed = cut ? oldBytes_.size() : qMin<qint64>(reached, oldBytes_.size());
    struct stat now {};
    oldFileKept_ =
        writeAt(fileHandle_, QByteArrayView(oldBytes_).first(changed), 0, nullptr) &&
        ::fstat(fileHandle_, &now) == 0 &&
        (now.st_size == oldBytes_.size() || ::ftruncate(fileHandle_, off_t(oldBytes_.size())) == 0) &&
        ::fsync(fileHandle_) == 0;
    return fail(numberFor(code), systemReason(code));
}

bool WholeFile::failWriting() {
    // Qt reports a write the disk took only in part without the system's reason ("Unknown error"); the
    // system's own words ("No space left on device", "File too large") tell the user what to do.
    const int code = errno;
    return fail(vb::ErrPathFileAccess, code || !copy_ ? systemReason(code) : copy_->errorString());
}

void WholeFile::cancel() {
    // The copy goes first, so that bytes still in Qt's buffer have nowhere to go but a removed file.
    if (!copyPath_.isEmpty()) ::unlink(encoded(copyPath_).constData());
    copyPath_.clear();
    copy_.reset();
    if (copyHandle_ >= 0) ::close(std::exchange(copyHandle_, -1));
    if (fileHandle_ >= 0) ::close(std::exchange(fileHandle_, -1));
    oldBytes_.clear();
    newBytes_.clear();
    finished_ = false;
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    WholeFile file(path);
    if (!file.open() || !file.write(bytes) || !file.commit()) throw vb::Error(file.errorNumber());
}

void copyFile(const QString& source, const QString& target) {
    QFile in(source);
    openForReading(in, source, 0);
    WholeFile out(target);
    if (!out.open()) throw vb::Error(out.errorNumber());
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(piece.data(), piece.size());
        if (n < 0) throw vb::Error(vb::ErrPathFileAccess);
        if (n == 0) break;
        if (!out.write(QByteArrayView(piece.constData(), n))) throw vb::Error(out.errorNumber());
    }
    if (!out.commit()) throw vb::Error(out.errorNumber());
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
    if (markAt < 1 || QStringView(fileName).sliced(markAt, LeftoverMark.size()) != LeftoverMark) return {};
    for (const QChar c : QStringView(fileName).last(CopyLetters))
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))) return {};
    return fileName.left(markAt);
}

void removeLeftovers(const QString& folder, const std::function<bool(const QString&)>& isLeftover,
                     qint64 minimumAgeSecs) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QFileInfo& entry :
         QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        if (!isLeftover(entry.fileName())) continue;
        if (minimumAgeSecs > 0 && entry.lastModified().toUTC().secsTo(now) < minimumAgeSecs) continue;
        QFile::remove(entry.absoluteFilePath());
    }
}

} // namespace textfile
