#pragma once
// The way back of a save in place: what an open learns of a save of the file that did not finish, and the
// copy of the old bytes the writer (platform/wholefile.h) keeps while it changes a file itself.
//
// Before the first byte of the file changes, a synced copy of its old bytes stands on the disk under a name
// no one else can take, and what the save may leave in the file is named where no other user can write:
// - Where the file system keeps marks (user extended attributes), the file's mark records its copy (where it
//   stands, its inode, device, owner, size and digest, who saved when) and the digest of the finished file.
//   The copy stands beside the file where the saver may add it, else in the saver's configuration folder.
//   Anyone who may write the file may set its mark, and so only a copy made by such a user, that is the very
//   copy recorded, with one name, that no one else may write, and that was made for this very file, is taken
//   up, written back, offered or removed: the copy itself names the file it was made for (its inode and birth
//   time), in the saver's configuration folder its key (the file's identity) too; a file carried to another
//   file system is another file there. One of an earlier installation's, which does not tell, is the way
//   back only where the file's own name puts it, in a folder no one but its saver may write (where others
//   may, it may be the saver's copy of another case, renamed or moved there), and stays. A file holding the
//   old bytes or the finished ones is no unfinished save, whatever mark could not be removed.
//   The copy stays where it was made, under a name the file's name then gave, when the file moves to another
//   folder of its file system or takes another name: it is found beside the file under the name the file's
//   own name gives, in the saver's configuration folder by its key, and where the file names its place (its
//   whole path, which marks of earlier installations do not name), followed as the system follows it, never
//   through a link another user could have planted.
// - Where it keeps none (ramfs, an NFSv3 share), the way back is the saver's alone: the copy and its seal
//   stand in the saver's private configuration folder, under names the file's identity gives, and nothing
//   beside the file is read as a way back, whoever owns it: in a folder where others may rename files, a
//   file of the saver's can hold another user's bytes. An open finds them by the file's inode, which a
//   rename, a move within its file system and a new mount of a share keep (a new mount gives it another
//   device number), and only the file's bytes prove them; a way back stays until the file holds its save's
//   old or finished bytes, or a save of the user's finishes over one of its states. The seal names the file
//   and its folder by identity, the copy, and holds the new bytes (and the bytes the save found, where they
//   were an unfinished state of the user's own earlier save). It is written and synced once, before the
//   file changes; the save's states are every file whose bytes are, each at its place, those of the copy,
//   the new bytes or the bytes found, of a size between theirs: a write cut off at any byte by a kill or a
//   size limit, pages a power cut kept, the old bytes written back over any of these by a failed save. The
//   saver's open offers the copy exactly while the file holds such a state other than the old and the new
//   bytes; co-workers are told nothing, and a file holding anything else (another user's later save) is no
//   unfinished save.
//
// A copy or seal that cannot be written stops the save before the file changes. The way back goes once the
// new bytes are on the disk; a failed save writes the old bytes back first. An open looks only where the
// file's mark and identity say, never through the names of the file's folder (only the user's own
// configuration folder is searched, for the copy of a mark's key and for seals of the file's inode).
//
//     WayBack back;
//     if (!back.keep(folder, name, path, file, writer, old, folderWritable, limit)) ...; // at open()
//     if (!back.seal(newBytes)) ...;                   // before the first byte changes
//     back.drop();                                     // the file is whole; or, after a failure:
//     const OldFile left = back.putBack(changed);

#include "platform/textfile.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <sys/stat.h>

namespace textfile {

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
// The earlier version of the unfinished save the file `file` holds open under Lock::Shared (after any save of
// it has ended), of at most `limit` bytes (0: no limit): as the file's mark records it, where marks are kept;
// else the running user's own, as its seal proves it. Nothing when the file holds the old bytes or the
// finished ones, or anything else than a state of that save. The running user's own way back that the file
// no longer needs, where the mark or the file's identity names it, goes meanwhile.
std::optional<KeptVersion> keptVersionOf(const ReadHandle& file, const QString& path, qint64 limit);
// The path of that kept version, when the running user can have it; otherwise nothing.
QString keptVersionOf(const QString& path);

namespace detail {

// The digest of a copy's bytes that a mark records.
inline constexpr int DigestBytes = 32;

// What a file's mark says of the copy of its old bytes that a save in place kept.
struct Mark {
    QByteArray key;              // the copy's name is the file's, ".vdlkept-" and this key
    bool inSaversFolder = false; // in the saver's configuration folder, else beside the file
    uid_t saver = 0;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    QByteArray digest;  // SHA-256 of its bytes
    qint64 savedMs = 0; // when the save was (its copy written, or taken up), in milliseconds since 1970 UTC
    // The file once the save has ended: its size and digest; -1 where an earlier installation's mark does
    // not say.
    qint64 finishedSize = -1;
    QByteArray finishedDigest;

    QByteArray text() const;
    static std::optional<Mark> read(QByteArrayView text);
};

// What the seal of a save in place says where no marks are kept: the file it is the way back of, by the
// identity of its folder and its own; the copy, as a mark records it; the new bytes; and the bytes the save
// found in the file, where they were not the copy's.
struct Seal {
    Mark copy;
    quint64 folderDevice = 0;
    quint64 folderInode = 0;
    quint64 fileDevice = 0;
    quint64 fileInode = 0;
    QByteArray newBytes;
    QByteArray found; // empty: the copy's bytes
    bool foundElsewhere = false;

    QByteArray text() const;
    static std::optional<Seal> read(QByteArrayView text);
};

struct Copy;

// Where the copy beside a file stands, as the file records it: its whole path, and its path within its file
// system (from that file system's root), which still leads to it where the file system is mounted at
// another path. Empty where the file does not say.
struct CopyPlace {
    QByteArray path;
    QByteArray within;
};

class WayBack {
  public:
    WayBack() = default;
    ~WayBack();
    WayBack(const WayBack&) = delete;
    WayBack& operator=(const WayBack&) = delete;

    // Keeps the old bytes of the file about to be written in place: the file is `name` in `folder` (`path`
    // its whole path), open as `file` (locked for writing, readable) and as `writer` (the handle its new
    // bytes go through), and `old` is its state. The user's own copy that an earlier cut-off save of the file
    // left, proven, stays the way back (the file may be a mix of two cases since); otherwise a copy of the
    // file's present bytes is made and synced. Copies larger than `limit` are not taken up. False with errno
    // set; nothing of it then stays.
    bool keep(int folder, const QByteArray& name, const QString& path, int file, int writer,
              const struct stat& old, bool folderWritable, qint64 limit);
    // Names the states the save can leave the file in, the new bytes being `newBytes`, and waits for the disk
    // to hold it: the file's mark, or the copy's seal. The file has not changed yet. False with errno set.
    bool seal(const QByteArray& newBytes);
    // The file is whole with its new bytes: it names no copy any more, and the copy goes. A mark that cannot
    // go names the finished file, which no open takes for an unfinished save.
    void drop();
    // The save failed: where the file `changed`, the copy's bytes go back into it. With this save's copy the
    // file is then as it was and names what it named before; with the copy an earlier cut-off save of the
    // user's kept, it is that earlier version again, whole, and names none. Returns what the file holds;
    // where the bytes could not go back and the file holds neither them nor what the save found, the copy
    // stays its way back.
    OldFile putBack(bool changed);
    // Where the copy is, for a message.
    QString path() const { return copyPath_; }
    // Why keep() or seal() failed where the fault is the user's own configuration folder, for a message;
    // empty otherwise.
    QString refusal() const { return refusal_; }

  private:
    enum class Origin { None, Made, TakenUp };
    bool takeUpMarked(qint64 limit);
    void takeUp(int where, const Copy& found, const QString& folderPath, const Mark& mark);
    bool takeUpSealed(qint64 limit);
    bool makeCopy(bool folderWritable);
    bool writeSeal(const QByteArray& newBytes);
    bool holdsFound();
    void forgetSeal();
    void removeCopy();
    void close();

    int folder_ = -1; // not owned
    QByteArray name_;
    QString path_;
    int file_ = -1;
    int writer_ = -1;
    bool marksKept_ = true;
    QByteArray earlierMark_; // the mark the file had, as it stood
    CopyPlace earlierPlace_; // and the place of the copy it recorded
    std::optional<Mark> earlier_;
    Origin origin_ = Origin::None;
    Mark mark_;
    bool copyProven_ = true; // the copy was made for this file, and may go
    bool sealed_ = false;    // the mark or seal names this save's states
    int copyFolder_ = -1;
    QByteArray copyName_;
    QString copyPath_;
    QString refusal_;
    int copy_ = -1; // the copy, read through this handle only
    struct stat folderState_ {};
    struct stat fileState_ {};
    // The bytes the save found in the file: their digest, and where they are an unfinished state of the
    // user's own earlier save, the bytes themselves, which its seal names again.
    QByteArray foundDigest_;
    QByteArray foundBytes_;
};

// Before a save writes the file `name` in `folder` (open as `file`), under its lock for writing: what the
// running user's cut-off saves left beside it under its name that no file can need any more goes: copies of
// new bytes, copies still being written, seals, every copy where the file system keeps no marks, and where
// it keeps them a copy made for this very file that its mark no longer names (the one it names, where it was
// made for this very file: its key and inode go into `sparedKey` and `sparedInode`; the mark is anyone's who
// may write the file). A copy made for a case that stood here and went elsewhere,
// or that does not say what it was made for (an earlier installation's), is that case's only earlier version
// and stays. Other users' files, and files with a second name, stay unread.
void removeOwnLeftovers(int folder, const QByteArray& name, int file, QByteArray* sparedKey,
                        quint64* sparedInode);
// The running user's copy of the key `key` beside the file `name` in `folder`, when it is still the file of
// the inode `inode`.
void removeOwnCopy(int folder, const QByteArray& name, const QByteArray& key, quint64 inode);
// The running user's way back of the file open as `file` (`name` in `folder`), proven as keep() proves it:
// it goes once a new file has taken the file's place.
void removeOwnWayBackOf(int folder, const QByteArray& name, int file);

} // namespace detail

} // namespace textfile
