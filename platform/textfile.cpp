/*
 * Reads the program's text files and converts their bytes to and from text: bytes that begin with
 * a UTF-8 byte-order mark are decoded as UTF-8, all others as Windows-1252, and text is encoded as
 * Windows-1252 where it fits. ReadHandle opens a path only after checking, before and after
 * opening, that it is a regular file within the limit. With a shared lock it also waits out a
 * save's write lock and reopens the file if a new one has taken its name. readBytes, readLines and
 * readFirstLine are built on ReadHandle; failures are thrown as FileError with an error number,
 * the system code and words, which the *Words helpers turn into message text.
 */
#include "platform/textfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace textfile {

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

// Falls back to Latin-1 when the Qt build offers no Windows-1252 codec.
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

// A character fits when encoding and decoding it gives it back unchanged; one that Windows-1252
// cannot map comes back as something else.
bool charFits(QStringView c) {
    return decode1252(encode1252(c)) == c;
}

} // namespace

// CR LF, a lone CR and a lone LF each end a line, and a final line without an end is kept:
// "a\r\nb\n" gives "a" and "b", "\n\n" gives two empty lines, and "" gives none.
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
    // The mark is dropped so that it does not become a character at the start of the first line.
    if (bytes.startsWith(Utf8Bom)) return QString::fromUtf8(QByteArrayView(bytes).sliced(Utf8Bom.size()));
    return decode1252(bytes);
}

QByteArray encode(const QString& text) {
    return encode(text, Charset::Windows1252);
}

QByteArray encode(const QString& text, Charset charset) {
    const QByteArray plain = encode1252(text);
    // When the round trip gives the text back, every character fits, and plain Windows-1252 is
    // written for either charset.
    if (decode1252(plain) == text) return plain;
    if (charset == Charset::Settings) return Utf8Bom + text.toUtf8();
    // Character by character, so that what Windows-1252 cannot hold becomes "?" and never a control byte.
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is taken as one character, so a character outside the Basic
        // Multilingual Plane becomes one "?" and not two.
        const qsizetype len = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView c = QStringView(text).mid(i, len);
        out += charFits(c) ? encode1252(c) : QByteArray("?");
        i += len - 1;
    }
    return out;
}

QString systemWords(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// Retries every 10 ms until kSaveWaitMs has passed since `since`, so a caller that locks more than
// once stays within one overall wait.
bool lockWithin(int handle, int operation, const QElapsedTimer& since, QString* refusal) {
    // Locks of the open file itself (not of the process, not flock()): a write lock needs a handle open for
    // writing, so only a user who may write the file can hold it as a save does.
    struct flock lock {};
    lock.l_type = operation == LOCK_EX ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    while (::fcntl(handle, F_OFD_SETLK, &lock) != 0) {
        if (errno == EINTR) continue;
        // A file system without such locks gives no lock, and the file is used unlocked rather
        // than refused.
        if (errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP) return true;
        if (errno != EAGAIN && errno != EACCES) {
            if (refusal) *refusal = systemWords(errno);
            return false;
        }
        if (since.elapsed() >= kSaveWaitMs) {
            struct flock holder = lock;
            // A holder that holds a read lock means another program is reading the file. Any other
            // answer, including a failed query, is reported as a save in progress.
            const bool reading = ::fcntl(handle, F_OFD_GETLK, &holder) == 0 && holder.l_type == F_RDLCK;
            if (refusal) *refusal = reading ? inUseWords() : beingSavedWords();
            return false;
        }
        QThread::msleep(10);
    }
    return true;
}

// Closes the handle before throwing, because a throw from the constructor means the destructor
// never runs.
void ReadHandle::refuse(int number, int code, const QString& reason) {
    if (handle_ >= 0) ::close(std::exchange(handle_, -1));
    throw FileError(number, code, reason.isEmpty() ? systemWords(code) : reason);
}

// Only a regular file within its bound is read: a pipe would wait for a writer, and a device or a file far
// larger than any the program writes would fill the memory.
void ReadHandle::check(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) refuse(vb::ErrPathFileAccess, EISDIR);
    if (!S_ISREG(st.st_mode)) refuse(vb::ErrPathFileAccess, 0, notRegularWords());
    // A limit of zero or less sets no bound.
    if (limit_ > 0 && st.st_size > limit_) refuse(vb::ErrOutOfMemory, EFBIG);
}

ReadHandle::ReadHandle(const QString& path, qint64 limit, Lock lock) : limit_(limit) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // A missing file in a folder that exists gives 53; a missing folder, or a path part that is no
    // folder, gives 76. For example, "/a/b.txt" with "/a" present gives 53.
    if (::stat(name.constData(), &st) != 0) {
        const int code = errno;
        if (code == ENOENT)
            refuse(QFileInfo(path).dir().exists() ? vb::ErrFileNotFound : vb::ErrPathNotFound, code);
        refuse(code == ENOTDIR ? vb::ErrPathNotFound : vb::ErrPathFileAccess, code);
    }
    check(st);
    // Without waiting, should a pipe have taken the file's place since.
    handle_ = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle_ < 0) {
        const int code = errno;
        refuse(code == ENOENT ? vb::ErrFileNotFound : vb::ErrPathFileAccess, code);
    }
    // Checked again on the open handle, since the name may have been given to another file between
    // stat() and open().
    if (::fstat(handle_, &st) != 0) refuse(vb::ErrPathFileAccess, errno);
    check(st);
    if (lock == Lock::Shared) {
        QElapsedTimer waited;
        waited.start();
        // After locking, the locked file's device and inode are compared with what the name now
        // shows. When they match, or the name is gone, the lock is kept; otherwise the new file is
        // opened and locked in turn.
        for (;;) {
            QString refusal;
            if (!lockWithin(handle_, LOCK_SH, waited, &refusal)) refuse(vb::ErrPathFileAccess, 0, refusal);
            // The save that held the file may have grown it, or put a new file in its place.
            if (::fstat(handle_, &st) != 0) refuse(vb::ErrPathFileAccess, errno);
            struct stat named {};
            if (::stat(name.constData(), &named) != 0 ||
                (named.st_dev == st.st_dev && named.st_ino == st.st_ino))
                break;
            ::close(std::exchange(handle_, -1));
            check(named);
            handle_ = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (handle_ < 0) refuse(errno == ENOENT ? vb::ErrFileNotFound : vb::ErrPathFileAccess, errno);
            if (::fstat(handle_, &st) != 0) refuse(vb::ErrPathFileAccess, errno);
            check(st);
        }
        // Checked once more after the wait, since a save may have grown the file past the limit.
        check(st);
    }
    size_ = st.st_size;
}

QByteArray ReadHandle::readAll() {
    QByteArray bytes;
    // The size is only a hint for the reservation; reading goes on until the end of the file.
    bytes.reserve(qsizetype(size_));
    char piece[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(handle_, piece, sizeof piece);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) refuse(vb::ErrPathFileAccess, errno);
        if (n == 0) return bytes;
        // The limit is enforced while reading too, since the file can grow after fstat().
        if (limit_ > 0 && bytes.size() + n > limit_) refuse(vb::ErrOutOfMemory, EFBIG);
        bytes.append(piece, n);
    }
}

ReadHandle::~ReadHandle() {
    if (handle_ >= 0) ::close(handle_);
}

QString notRegularWords() {
    return QStringLiteral("Not a regular file");
}

QString beingSavedWords() {
    return QStringLiteral("It is being saved by another user");
}

QString inUseWords() {
    return QStringLiteral("It is in use by another program");
}

QString keptCopyWords(const QString& keptCopy) {
    if (keptCopy.isEmpty()) return {};
    return QStringLiteral("  Its earlier version is kept in ") + keptCopy + u'.';
}

QString notPutBack(const QString& path, const QString& keptCopy) {
    return QStringLiteral("The file ") + path +
           QStringLiteral(" could not be put back as it was and may be damaged.") + keptCopyWords(keptCopy);
}

QString notPutBack(const QString& path, const std::exception& error) {
    const auto* failure = dynamic_cast<const FileError*>(&error);
    // Returns empty when there is nothing to report: the error is no FileError, or the old file
    // was kept.
    if (!failure || failure->oldFileKept()) return {};
    return notPutBack(path, failure->keptCopy());
}

QString failureWords(const std::exception& error, const QString& accessAdvice) {
    const auto* failure = dynamic_cast<const FileError*>(&error);
    if (!failure || failure->reason().isEmpty()) return accessAdvice;
    const int code = failure->code();
    // Access refusals get the caller's advice in place of the system's words.
    if (code == EACCES || code == EPERM || code == EROFS) return accessAdvice;
    QString words = failure->reason() + u'.';
    if (!failure->oldFileKept())
        words += QStringLiteral("  The file could not be put back as it was and may be damaged.") +
                 keptCopyWords(failure->keptCopy());
    return words;
}

QByteArray readBytes(const QString& path, qint64 limit, Lock lock) {
    ReadHandle file(path, limit, lock);
    return file.readAll();
}

QStringList readLines(const QString& path, qint64 limit) {
    return splitLines(decode(readBytes(path, limit)));
}

QStringList readSettingsLines(const QString& path) {
    return readLines(path, kSettingsFileLimit);
}

// Reads in 4 KB pieces only until the first CR or LF, so a long file is not read whole.
QString readFirstLine(const QString& path) {
    ReadHandle file(path, kSettingsFileLimit, Lock::None);
    QByteArray bytes;
    char piece[4096];
    bool ended = false;
    while (!ended) {
        const ssize_t n = ::read(file.handle(), piece, sizeof piece);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw FileError(vb::ErrPathFileAccess, errno, systemWords(errno));
        if (n == 0) break;
        const QByteArrayView got(piece, n);
        const qsizetype end = std::min(got.indexOf('\r') < 0 ? n : got.indexOf('\r'),
                                       got.indexOf('\n') < 0 ? n : got.indexOf('\n'));
        bytes.append(got.first(end));
        ended = end < n;
    }
    // An empty file gives error 62, while an empty first line that has a line end gives "".
    if (bytes.isEmpty() && !ended && file.size() == 0) throw vb::Error(vb::ErrInputPastEndOfFile);
    // A file holding only a byte-order mark is empty too.
    if (bytes == Utf8Bom && !ended) throw vb::Error(vb::ErrInputPastEndOfFile);
    return decode(bytes);
}

} // namespace textfile
