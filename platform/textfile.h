#pragma once
// Reading and writing the program's text files: Windows-1252, lines ended by CR LF. A file is written whole
// or not at all. Failures are raised as run-time errors with the numbers the program's messages report, so
// that callers can tell an access error (a read-only file, a folder that refuses writing) from a missing file.
//
// Every reader accepts a UTF-8 byte-order mark: the text after it is read as UTF-8. Writers say which rule
// they follow for characters that Windows-1252 cannot hold; none of them writes a control byte in their place.

#include "platform/runtime.h"

#include <QByteArray>
#include <QStringList>
#include <functional>
#include <memory>
#include <sys/stat.h>

class QFile;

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

// The whole file as bytes. Raises 53 (missing), 76 (folder missing) or 75 (cannot be read), and 7 (out of
// memory) for a file larger than `limit` bytes (0: no limit), which is then not read at all.
QByteArray readBytes(const QString& path, qint64 limit = 0);
// The file's lines; CR LF, CR and LF all end a line; a last line without an end counts. A file above `limit`
// bytes raises 7.
QStringList readLines(const QString& path, qint64 limit = kDataFileLimit);
// A text's lines: CR LF, CR and LF all end a line; a last line without an end counts.
QStringList splitLines(const QString& text);
// The lines of a settings file (at most kSettingsFileLimit bytes).
QStringList readSettingsLines(const QString& path);
// The first line of a settings file, or nothing (62) for an empty file. Reads no further than that line.
QString readFirstLine(const QString& path);

// One file written whole or not at all, the one way every file of the program and its companions is written.
// It acts as the user who runs the program: it writes a file only where that user may write it (the
// system's own check), and a file no one may write counts as read-only for the superuser too.
//
// Usually the bytes go into a temporary copy beside the file, named as savedFileOfLeftover() recognises;
// only when every byte is written, flushed and on the disk does the copy take the file's place, in one
// rename, and the folder is synced. The copy gets the replaced file's owner, group and mode (a new file gets
// 0666 less the umask). Where a rename cannot keep the file as it is (another user's file, a group the user
// cannot give, a file with a second name) or the folder refuses writing while the file does not, the file
// is written in place: its old bytes are held first, the new ones written and checked, the file cut to its
// new length and synced; after a failure the old bytes are written back. After any failure, and when the
// writer is dropped before commit(), the old file is as it was (see oldFileKept()) and the copy is gone.
// Opening also removes the copies an earlier save of the same file left behind when it was cut off.
class WholeFile {
  public:
    // What becomes of a path that is a symbolic link.
    enum class Links {
        // The link stays and the file it names is written, when every link on the way was made by the user,
        // the superuser or the owner of the folder that holds it; a link another user could have planted (in
        // a shared or temporary folder) is refused, as the system refuses it there.
        FollowOwn,
        // The name itself gets the new file: a link standing there is replaced and never written through,
        // and the file is never written in place (another name of it may lie outside the folder).
        ReplaceEntry,
    };

    explicit WholeFile(const QString& path, Links links = Links::FollowOwn);
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Starts the write. False when the folder is missing or the user may not write the file.
    bool open();
    // False once any write has failed; the copy is then dropped and later writes do nothing.
    bool write(QByteArrayView bytes);
    // Writes out the bytes and waits for the disk to hold them, without putting them in place yet, so that
    // several files can all be made ready before any of them replaces its file. commit() does this itself.
    bool finish();
    // Puts the new bytes in place. False, with the old file kept (oldFileKept()), on any failure.
    bool commit();
    // Drops the copy; the old file stays.
    void cancel();

    // Why the last step failed: 76 (folder missing), 70 (the user may not write the file or folder) or
    // 75 (anything else, a full disk included), and the system's words for it.
    int errorNumber() const { return errorNumber_; }
    QString errorString() const { return errorString_; }
    // False only when a write in place failed and even the old bytes could not be written back: the file is
    // then neither the old one nor the new one.
    bool oldFileKept() const { return oldFileKept_; }

  private:
    bool fail(int number, const QString& reason);
    bool failWriting();
    bool openCopy(const struct stat* old);
    bool openInPlace(const struct stat& old);
    bool commitInPlace();
    QString path_;
    Links links_;
    // The file that gets replaced (path_ with the links it may follow followed) and the copy that replaces
    // it.
    QString target_;
    QString copyPath_;
    int copyHandle_ = -1;
    std::unique_ptr<QFile> copy_;
    bool finished_ = false;
    // Writing in place: the file itself, its bytes before the write and the bytes that replace them.
    int fileHandle_ = -1;
    QByteArray oldBytes_;
    QByteArray newBytes_;
    int errorNumber_ = 0;
    QString errorString_;
    bool oldFileKept_ = true;
};

// Writes the bytes whole, replacing the file (WholeFile). Raises 76 (folder missing), 70 (the user may not
// write the file, or a new file in the folder) or 75 (other failures, a full disk included); the old file is
// then unchanged.
void writeBytes(const QString& path, const QByteArray& bytes);
// Copies a file whole over `target` (WholeFile), a piece at a time. Raises as readBytes() for the source and
// as writeBytes() for the target, which is then unchanged.
void copyFile(const QString& source, const QString& target);
// Each line followed by CR LF, in the given charset.
void writeLines(const QString& path, const QStringList& lines, Charset charset);
// A settings file of the configuration folder (Charset::Settings).
void writeLines(const QString& path, const QStringList& lines);

// Access errors of the file system, as opposed to a file that is not there.
inline bool isAccessError(int number) {
    return number == vb::ErrPermissionDenied || number == vb::ErrPathFileAccess;
}

// The file name a save leaves behind when it is cut off before it completes: the file's own name, then
// ".vdlsave-" and six letters or digits ("case.vdl.vdlsave-Ab12Cd"), a name no user gives a file of their
// own. Gives the file's own name, or nothing for other names. A leftover holds a whole copy of some save: the
// file itself was never touched by it.
QString savedFileOfLeftover(const QString& fileName);
// Removes the files of `folder` whose names `isLeftover` takes for leftover copies, when they are at least
// `minimumAgeSecs` old (a younger one may be a save still going on); symbolic links are left alone.
void removeLeftovers(const QString& folder, const std::function<bool(const QString&)>& isLeftover,
                     qint64 minimumAgeSecs);

} // namespace textfile
