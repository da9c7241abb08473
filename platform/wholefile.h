#pragma once
// The one file writer: every file of the program and its companions is written whole or not at all, as the
// user who runs the program.

#include "platform/textfile.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace textfile {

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
// back stands (platform/wayback.h): a synced copy of its old bytes, and the states the save can leave the
// file in, named where no other user can write. A save cut off by a kill or a power cut leaves both, which
// keptVersionOf() finds. After a failure the old bytes are written back; after any failure, and when the
// writer is dropped before commit(), the old file is as it was (see left()) and the copy is gone.
//
// A save holds the file locked from open() to commit() or cancel(), so that no other save of it and no read
// under Lock::Shared happens meanwhile; open() waits kSaveWaitMs for another save to end, then gives up.
// Under that lock the copies the user's own earlier cut-off saves of the file left go (never another user's,
// never the way back the file still needs). Bytes are written on as they come and old ones copied a piece at
// a time, but for a file written in place: its new bytes are held until finish(), so that its way back names
// them before the first byte of the file changes.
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
        InPlace,        // the file itself is to be written: its copy stands, its new bytes are held
        Changing,       // its way back names the new bytes, and its bytes are being replaced
        WrittenInPlace, // its new bytes are whole on the disk; the way back stands until commit()
    };
    // How the file is locked while it is saved: for writing, or only for reading where a running program
    // file can only be opened so.
    enum class Hold { Nothing, ForReading, ForWriting };

    bool fail(int number, int code, const QString& reason);
    bool failWith(int code);
    bool failWayBack(int code);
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
    // How many bytes are written to the copy, and those not yet written: at most a piece, or every new byte
    // of a file written in place.
    qint64 written_ = 0;
    QByteArray buffer_;
    // Whether a write in place has changed the file (any of its writes went through).
    bool touched_ = false;
    // The copy beside the file that its mark still named when the save began, the user's own: the file is
    // whole without it once the save is.
    QByteArray sparedKey_;
    quint64 sparedInode_ = 0;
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

} // namespace textfile
