#pragma once
// Reading the program's text files: Windows-1252, lines ended by CR LF, and the text and errors their
// writer (platform/wholefile.h) shares. Failures are raised as run-time errors with the numbers the program's
// messages report, so that callers can tell an access error (a read-only file, a folder that refuses
// writing) from a missing file.
//
// Every reader accepts a UTF-8 byte-order mark: the text after it is read as UTF-8. Writers say which rule
// they follow for characters that Windows-1252 cannot hold; none of them writes a control byte in their
// place.

#include "platform/runtime.h"

#include <QByteArray>
#include <QStringList>
#include <sys/stat.h>

class QElapsedTimer;

namespace textfile {

// How text becomes bytes.
enum class Charset {
    // Windows-1252 only; a character it cannot hold is written as "?" (for files that other programs read
    // as Windows-1252 and that say nothing about their encoding).
    Windows1252,
    // The settings files of the configuration folder, which only this system's own programs read:
    // Windows-1252 when it holds the whole text, else UTF-8 after a byte-order mark.
    Settings,
};

// Settings files are a line or a few lines: one larger than this is damaged and its default applies.
inline constexpr qint64 kSettingsFileLimit = 64 * 1024;
// Data files shipped with the program (schedule, surtax list, help texts) are far below this.
inline constexpr qint64 kDataFileLimit = 16 * 1024 * 1024;

// True when Windows-1252 holds every character of the text.
bool holdsWindows1252(const QString& text);

// Text of a file's bytes: UTF-8 after a byte-order mark, else Windows-1252.
QString decode(const QByteArray& bytes);
// Windows-1252 bytes (the Windows1252 rule).
QByteArray encode(const QString& text);
QByteArray encode(const QString& text, Charset charset);

// How long a save or an open waits for another program's save of the same file to end before it gives up:
// saving a client file takes a fraction of this.
inline constexpr int kSaveWaitMs = 2000;

// What a reader does about a save of the same file going on in another program (a client-file folder can be
// shared by an office).
enum class Lock {
    None,
    // Waits for it to end (kSaveWaitMs at most), and keeps any save from starting while the file is read.
    Shared,
};
// What a save or an open that gave up on another program's save of the file says.
QString beingSavedWords();
// What a save that gave up on another program reading the file (and holding it so) says.
QString inUseWords();
// What a read or a save of a pipe, a device or a socket in place of a file says.
QString notRegularWords();
// The system's own words for an error code (errno).
QString systemWords(int code);
// Locks an open file (`operation`: LOCK_SH, or LOCK_EX on a handle open for writing), waiting while another
// program holds it, until kSaveWaitMs after `since`. True when it is locked or its file system has no locks
// (it is then used as it is); false when the wait is over, with what holds it up in `refusal`
// (beingSavedWords() or inUseWords()).
bool lockWithin(int handle, int operation, const QElapsedTimer& since, QString* refusal);

// What a failed save left in place of a file.
enum class OldFile {
    // The file as it was.
    Kept,
    // The file as it was before an earlier save of the user's, which did not finish and left it a mix of two
    // versions: that save's copy of the old bytes went back into it, whole.
    EarlierVersion,
    // Neither the old file nor the new one: not even its old bytes could be written back; they are in the
    // kept copy.
    Damaged,
};

// A file that cannot be read or written: the error number the messages report, and the system's own words for
// the cause (its errno, or 0 where the words are ours: a pipe in place of a file, another user's save).
class FileError : public vb::Error {
  public:
    FileError(int number, int code, const QString& reason, OldFile left = OldFile::Kept,
              const QString& keptCopy = {})
        : vb::Error(number, 0, reason), code_(code), left_(left), keptCopy_(keptCopy) {}
    int code() const { return code_; }
    const QString& reason() const { return description(); }
    OldFile left() const { return left_; }
    // False when a write in place failed and even the old bytes could not be written back; they are then in
    // keptCopy().
    bool oldFileKept() const { return left_ != OldFile::Damaged; }
    const QString& keptCopy() const { return keptCopy_; }

  private:
    int code_;
    OldFile left_;
    QString keptCopy_;
};

// The words a message gives for a failed read or write in place of its advice about read-only files and
// access rights: `accessAdvice` for a refusal of access (or an error that is no FileError), else the
// system's reason ("No space left on device") and, where the old bytes could not be put back, where they are.
QString failureWords(const std::exception& error, const QString& accessAdvice);
// The sentence telling that a write could not put a file's old bytes back, or nothing when it did.
QString notPutBack(const QString& path, const std::exception& error);
QString notPutBack(const QString& path, const QString& keptCopy);
// The sentence that names where a file's earlier version is kept, with the two blanks that lead it; nothing
// when there is no kept copy.
QString keptCopyWords(const QString& keptCopy);

// The whole file as bytes. Raises FileError: 53 (missing), 76 (folder missing), 75 (cannot be read: no
// access, not a regular file, a save of another user going on), 7 (larger than `limit` bytes, 0: no limit).
// Only a regular file is read: a pipe, a device or a folder is refused before a byte is read, and so is a
// file above the limit, without waiting for anything.
QByteArray readBytes(const QString& path, qint64 limit = 0, Lock lock = Lock::None);
// A file open for reading as readBytes() opens it, to be read a piece at a time; closed when it goes. Raises
// as readBytes() does.
class ReadHandle {
  public:
    ReadHandle(const QString& path, qint64 limit, Lock lock);
    ~ReadHandle();
    ReadHandle(const ReadHandle&) = delete;
    ReadHandle& operator=(const ReadHandle&) = delete;
    int handle() const { return handle_; }
    qint64 size() const { return size_; }
    // Everything from the current position on; 7 when that is more than the limit.
    QByteArray readAll();

  private:
    [[noreturn]] void refuse(int number, int code, const QString& reason = {});
    void check(const struct stat& st);
    qint64 limit_;
    int handle_ = -1;
    qint64 size_ = 0;
};

// The file's lines; CR LF, CR and LF all end a line; a last line without an end counts. A file above `limit`
// bytes raises 7.
QStringList readLines(const QString& path, qint64 limit = kDataFileLimit);
// A text's lines: CR LF, CR and LF all end a line; a last line without an end counts.
QStringList splitLines(const QString& text);
// The lines of a settings file (at most kSettingsFileLimit bytes).
QStringList readSettingsLines(const QString& path);
// The first line of a settings file, or nothing (62) for an empty file. Reads no further than that line.
QString readFirstLine(const QString& path);

// Access errors of the file system, as opposed to a file that is not there.
inline bool isAccessError(int number) {
    return number == vb::ErrPermissionDenied || number == vb::ErrPathFileAccess;
}

} // namespace textfile
