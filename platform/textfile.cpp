#include "platform/textfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

void removeLeftoversOf(const QString& target) {
    const QFileInfo file(target);
    const QString own = file.fileName();
    removeLeftovers(
        file.path(), [&own](const QString& name) { return savedFileOfLeftover(name) == own; }, LeftoverAgeSecs);
}

// The file a write through `path` replaces: a symbolic link (or a chain of them) is followed, so that the
// link stays a link. A loop of links is replaced itself, as a file.
QString targetOf(const QString& path) {
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

// Creates the temporary copy beside `target` under a fresh name; -1 with errno set when the folder refuses.
int createCopy(const QString& target, mode_t mode, QString& copyPath) {
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QByteArray base = QFile::encodeName(target + LeftoverMark);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = base;
        for (int i = 0; i < 6; ++i)
            name += Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))];
        const int handle = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (handle >= 0) {
            copyPath = QFile::decodeName(name);
            return handle;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

QString systemReason(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

WholeFile::WholeFile(const QString& path) : path_(path) {}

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
    target_ = targetOf(path_);
    const QFileInfo info(target_);
    if (!info.dir().exists()) return fail(vb::ErrPathNotFound, systemReason(ENOENT));
    // A file or folder marked read-only refuses writing, whoever runs the program.
    if ((info.exists() && !(info.permissions() & QFileDevice::WriteOwner)) ||
        !(QFileInfo(info.absolutePath()).permissions() & QFileDevice::WriteOwner))
        return fail(vb::ErrPermissionDenied, systemReason(EACCES));
    if (info.isDir()) return fail(vb::ErrPathFileAccess, systemReason(EISDIR));
    removeLeftoversOf(target_);

    // The copy of a file that is replaced stays private until it has the old file's permissions; a new file
    // gets the permissions the user's umask gives any new file.
    struct stat old {};
    const bool replacing = ::stat(QFile::encodeName(target_).constData(), &old) == 0;
    copyHandle_ = createCopy(target_, replacing ? 0600 : 0666, copyPath_);
    if (copyHandle_ < 0) return fail(vb::ErrPathFileAccess, systemReason(errno));
    if (replacing && ::fchmod(copyHandle_, old.st_mode & 0777) != 0) return failWriting();
    copy_ = std::make_unique<QFile>();
    if (!copy_->open(copyHandle_, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return fail(vb::ErrPathFileAccess, copy_->errorString());
    return true;
}

bool WholeFile::write(QByteArrayView bytes) {
    if (!copy_) return false;
    errno = 0;
    if (copy_->write(bytes.data(), bytes.size()) != bytes.size()) return failWriting();
    return true;
}

bool WholeFile::commit() {
    if (!copy_) return false;
    errno = 0;
    // write() only filled Qt's buffer: the disk's answer for the last bytes comes with the flush, and the
    // bytes are on the disk only after fsync(); before that a power cut could leave the renamed file empty.
    if (!copy_->flush() || copy_->error() != QFileDevice::NoError) return failWriting();
    if (::fsync(copyHandle_) != 0) return failWriting();
    copy_.reset();
    const int handle = std::exchange(copyHandle_, -1);
    if (::close(handle) != 0) return failWriting();
    if (::rename(QFile::encodeName(copyPath_).constData(), QFile::encodeName(target_).constData()) != 0)
        return failWriting();
    copyPath_.clear();
    return true;
}

bool WholeFile::failWriting() {
    // Qt reports a write the disk took only in part without the system's reason ("Unknown error"); the
    // system's own words ("No space left on device", "File too large") tell the user what to do.
    const int code = errno;
    return fail(vb::ErrPathFileAccess, code || !copy_ ? systemReason(code) : copy_->errorString());
}

void WholeFile::cancel() {
    // The copy goes first, so that bytes still in Qt's buffer have nowhere to go but a removed file.
    if (!copyPath_.isEmpty()) ::unlink(QFile::encodeName(copyPath_).constData());
    copyPath_.clear();
    copy_.reset();
    if (copyHandle_ >= 0) ::close(std::exchange(copyHandle_, -1));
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

namespace {
// The file's own name in "<file><mark>XXXXXX" (six letters or digits), or nothing. Every save lists its
// folder through this, so it stays a plain comparison: a client-file folder can hold thousands of files.
QString fileBeforeMark(const QString& fileName, QStringView mark) {
    constexpr qsizetype Letters = 6;
    const qsizetype markAt = fileName.size() - Letters - mark.size();
    if (markAt < 1 || QStringView(fileName).sliced(markAt, mark.size()) != mark) return {};
    for (const QChar c : QStringView(fileName).last(Letters))
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))) return {};
    return fileName.left(markAt);
}
} // namespace

QString savedFileOfLeftover(const QString& fileName) {
    return fileBeforeMark(fileName, LeftoverMark);
}

QString savedFileOfEarlierLeftover(const QString& fileName) {
    return fileBeforeMark(fileName, u".");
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
