#pragma once
// Reading and writing the program's text files: Windows-1252, lines ended by CR LF. A file is written whole
// or not at all. Failures are raised as run-time errors with the numbers the program's messages report, so
// that callers can tell an access error (a read-only file, a folder that refuses writing) from a missing
// file.
//
// Every reader accepts a UTF-8 byte-order mark: the text after it is read as UTF-8. Writers say which rule
// they follow for characters that Windows-1252 cannot hold; none of them writes a control byte in their
// place.

#include "platform/runtime.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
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

namespace detail {
class WayBack;
}

// One file written whole or not at all, the one way every file of the program and its companions is written.
// It acts as the user who runs the program: it writes a file only where that user may write it (the
// system's own check), and a file no one may write counts as read-only for the superuser too.
//
// Usually the bytes go into a temporary copy beside the file, named as savedFileOfLeftover() recognises;
// only when every byte is written, flushed and on the disk does the copy take the file's place, in one
// rename, and the folder is synced. The copy gets the replaced file's owner, group, mode and ACL (a new file
// gets 0666 less the umask, or 0600 when it is private). Where a rename cannot keep the file as it is
// (another user's file, a group the user cannot give, an ACL that cannot be copied, a file with a second
// name) or the folder refuses writing while the file does not, the file is written in place, after its way
// back stands (platform/wayback.h): a synced copy of its old bytes that the file names, proven by what it is.
// A save cut off by a kill or a power cut leaves both, which keptVersionOf() finds. After a failure the old
// bytes are written back; after any failure, and when the writer is dropped before commit(), the old file is
// as it was (see left()) and the copy is gone.
//
// A save holds the file locked from open() to commit() or cancel(), so that no other save of it and no read
// under Lock::Shared happens meanwhile; open() waits kSaveWaitMs for another save to end, then gives up.
// Under that lock the copies the user's own earlier cut-off saves of the file left go (never another user's,
// never the way back the file still needs). Nothing of a file is held in memory: bytes are written on as they
// come, old ones copied a piece at a time.
class WholeFile {
  public:
    // What becomes of a path that is a symbolic link.
    enum class Links {
        // The link stays and the file it names is written, when every link on the way (the folders' too) was
        // made by the user, the superuser or the owner of the folder that holds it; a link another user could
        // have planted (in a shared or temporary folder) is refused, as the system refuses it there. A link
        // is followed from the folder it stands in, as the system follows it.
        FollowOwn,
        // The name itself gets the new file: a link standing there is replaced and never written through,
        // and the file is never written in place (another name of it may lie outside the folder). Links on
        // the way to its folder are followed as with FollowOwn.
        ReplaceEntry,
        // The name must be free, and stay so until the new file takes it: the file is made new under a name
        // of its own and takes the name only where nothing stands there by then (open() and commit() fail
        // with EEXIST otherwise). It is private to the user until give() says otherwise, and nothing of any
        // other file is taken over. Links on the way to its folder are followed as with FollowOwn.
        NewEntry,
    };
    // Who may read a new file.
    enum class Access {
        // What the umask leaves: client files live in folders that an office shares on purpose.
        Umask,
        // Only the user, whatever the umask and whatever a replaced file allowed: the documents of the
        // configuration folder, which hold a case's private data.
        Private,
    };

    explicit WholeFile(const QString& path, Links links = Links::FollowOwn, Access access = Access::Umask);
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // An old file larger than `bytes` is not written in place (its old bytes would have to be copied whole
    // first): open() refuses it, saying `why`.
    void limitOldFile(qint64 bytes, const QString& why);

    // Starts the write. False when the folder is missing, the user may not write the file, or another save of
    // it did not end in time.
    bool open();
    // False once any write has failed; the copy is then dropped and later writes do nothing.
    bool write(QByteArrayView bytes);
    // Writes out the bytes and waits for the disk to hold them, without putting them in place yet, so that
    // several files can all be made ready before any of them replaces its file. commit() does this itself.
    bool finish();
    // For a new entry (Links::NewEntry), once every byte is written and before commit(): writes out the bytes
    // still held, gives the new file its owner and group as far as the user may give them (the group alone
    // where the owner cannot be given; -1 keeps the user's) and its mode, on its handle, and tells in `made`
    // what the file is from then on (commit() changes none of it). False when the bytes or the mode cannot be
    // given.
    bool give(uid_t owner, gid_t group, mode_t mode, struct stat& made);
    // Puts the new bytes in place. False, with the old file kept (left()), on any failure.
    bool commit();
    // Drops the copy; the old file stays.
    void cancel();

    // Why the last step failed: 76 (folder missing), 70 (the user may not write the file or folder, or
    // another user is saving it) or 75 (anything else, a full disk included), and the system's words for it.
    int errorNumber() const { return errorNumber_; }
    QString errorString() const { return errorString_; }
    // The system's error code of the failure (errno), 0 where the words are our own.
    int errorCode() const { return errorCode_; }
    // What the failure left in place of the file; where it is damaged, its old bytes are in keptCopy().
    OldFile left() const { return left_; }
    bool oldFileKept() const { return left_ != OldFile::Damaged; }
    QString keptCopy() const { return keptCopy_; }
    // The failure as the error writeBytes() raises.
    FileError error() const;

  private:
    // Where a save stands.
    enum class Phase {
        Closed,         // no save under way
        Replacing,      // the new bytes go into a copy that a rename puts in the file's place
        CopyWritten,    // that copy is whole on the disk
        InPlace,        // the file itself is written: its way back stands, none of its bytes has changed
        Changing,       // its bytes are being replaced
        WrittenInPlace, // its new bytes are whole on the disk; the way back stands until commit()
    };
    // How the file is locked while it is saved: for writing, or only for reading where a running program
    // file can only be opened so.
    enum class Hold { Nothing, ForReading, ForWriting };

    bool fail(int number, int code, const QString& reason);
    bool failWith(int code);
    bool openCopy(const struct stat* old);
    bool openInPlace(const struct stat& old, bool folderWritable);
    bool flushPiece();
    void release();
    QString path_;
    Links links_;
    Access access_;
    Phase phase_ = Phase::Closed;
    Hold hold_ = Hold::Nothing;
    // The folder that holds the file (as a handle, so that nothing put on the way since is followed), the
    // file's name in it, and its whole path for messages and names.
    int folderHandle_ = -1;
    QByteArray name_;
    QString target_;
    // The file itself, locked from open() on, and the handle a write in place goes through.
    int fileHandle_ = -1;
    int inPlaceHandle_ = -1;
    // The copy that replaces the file by a rename.
    QByteArray copyName_;
    int copyHandle_ = -1;
    // How many bytes are written (to the copy, or to the file in place), and those not yet written, at most a
    // piece.
    qint64 written_ = 0;
    QByteArray buffer_;
    // The way back of a write in place.
    std::unique_ptr<detail::WayBack> wayBack_;
    QString keptCopy_;
    qint64 oldLimit_ = kDataFileLimit;
    QString oldLimitWords_;
    int errorNumber_ = 0;
    int errorCode_ = 0;
    QString errorString_;
    OldFile left_ = OldFile::Kept;
};

// Writes the bytes whole, replacing the file (WholeFile). Raises FileError: 76 (folder missing), 70 (the user
// may not write the file, or a new file in the folder; another user is saving it) or 75 (other failures, a
// full disk included); the old file is then unchanged, or, where not even its old bytes could be put back,
// kept as the error says.
void writeBytes(const QString& path, const QByteArray& bytes,
                WholeFile::Access access = WholeFile::Access::Umask);
// Copies a file whole over `target` (WholeFile), a piece at a time, reading it under a shared lock. A source
// larger than `limit` bytes (0: no limit) is refused before a byte is read or written. Raises as readBytes()
// for the source and as writeBytes() for the target, which is then unchanged.
void copyFile(const QString& source, const QString& target, qint64 limit = 0);
// Each line followed by CR LF, in the given charset.
void writeLines(const QString& path, const QStringList& lines, Charset charset);
// A settings file of the configuration folder (Charset::Settings).
void writeLines(const QString& path, const QStringList& lines);

// Access errors of the file system, as opposed to a file that is not there.
inline bool isAccessError(int number) {
    return number == vb::ErrPermissionDenied || number == vb::ErrPathFileAccess;
}

// The mark that a copy's name carries between the file's own name and its six letters (".vdlsave-").
QString leftoverMark();
// Six random letters or digits, as a copy's name ends: others who make working files beside a file of the
// program (the updater) name them so too.
QString copyLetters();
// Whether `letters` are six letters or digits, as copyLetters() gives them.
bool areCopyLetters(QStringView letters);
// Syncs the folder open as `folder`, so that a rename or a removal in it survives a power cut.
void syncFolder(int folder);

// The file name a save leaves behind when it is cut off before it completes: the file's own name, then
// ".vdlsave-" and six letters or digits ("case.vdl.vdlsave-Ab12Cd"), a name no user gives a file of their
// own. Gives the file's own name, or nothing for other names. A leftover is a copy that some save was writing
// when it was cut off (of new bytes, or of the old bytes it meant to keep): the file itself was never touched
// by it.
QString savedFileOfLeftover(const QString& fileName);
// Removes the files of `folder` that belong to the running user and whose names `isLeftover` takes for
// leftover copies, when they are at least `minimumAgeSecs` old (a younger one may be a save still going on);
// symbolic links and other users' files are left alone.
void removeLeftovers(const QString& folder, const std::function<bool(const QString&)>& isLeftover,
                     qint64 minimumAgeSecs);

// The earlier version of a file that a save in place left when it was cut off (the file may then hold parts
// of two versions): the copy of the old bytes that the save made before it changed the file, and who saved
// when.
struct KeptVersion {
    // Whether the one who opens the file can have it: here (its path and bytes), only its maker (it lies in
    // the maker's own configuration folder, or only the maker may read it), or nowhere any more (what stands
    // where it stood is not that copy).
    enum class Reach { Here, WithMaker, Lost };
    Reach reach = Reach::Here;
    QString path;
    // Who saved: the user's name (or number), and when the save was.
    QString maker;
    QDateTime saved;
    QByteArray bytes;
};
// The earlier version of the file `file` holds open under Lock::Shared (after any save of it has ended), as
// the file's mark records it: only a copy made by a user who may write the file, that is the copy recorded,
// with one name, that no one else may write, of at most `limit` bytes; where the file system keeps no marks,
// only a copy whose seal proves it the way back of the file as it is now, byte for byte. Nothing after a whole save, whatever copies stand about, nor
// where the save had changed nothing. The running user's own copies that cut-off saves left of the file, and
// that it no longer needs, go meanwhile.
std::optional<KeptVersion> keptVersionOf(const ReadHandle& file, const QString& path, qint64 limit);
// The path of that kept version, when the running user can have it; otherwise nothing.
QString keptVersionOf(const QString& path);

} // namespace textfile
