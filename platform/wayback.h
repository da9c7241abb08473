#pragma once
// The way back of a save in place. Before the first byte of a file changes, a synced copy of its old bytes
// stands on the disk, beside the file where the saver may add it, else in the saver's configuration folder,
// under a name no one can guess; and the file names it: its mark records where the copy stands, what it is
// (its inode, device, owner, size and the digest of its bytes) and who saved when. The mark goes, and then
// the copy, only once the new bytes are on the disk; a save cut off by a kill or a power cut leaves both, and
// the next open offers the copy.
//
// A copy is known by what it is, never by its name: only the file the mark records, with one name, that no
// one but its saver may write, is taken up again by the saver's next save, written back into the file or
// offered. Whatever else stands at its name (another user's file swapped in, a link) is passed over.
//
// Where the file system keeps no marks (no user extended attributes: ramfs, an NFSv3 share), the copy's seal
// stands for the mark: a file beside the copy, the saver's, that no one else may write, naming the copy, the
// file (its folder and itself, by identity) and the digest of the file's bytes, written again after every
// write of the save. An open offers a copy only while the file holds the very bytes its seal names, which
// proves that nothing has written the file since (no whole save, above all); a file time proves nothing, for
// anyone who may write a file may set it, and two writes in one tick of the clock leave one time. Otherwise
// it offers nothing: an earlier case offered by default is worse than silence. A save killed between a write
// and its seal leaves the same silence. A copy in the saver's configuration folder has a seal on every file
// system, so that the saver's program knows it for stale once the file has gone on without it.
//
//     WayBack back;
//     if (!back.keep(folder, name, path, file, writer, old, folderWritable, limit)) ...; // before any change
//     writeAt(writer, bytes, at, [&] { back.follow(); });
//     back.drop();                                     // the file is whole; or, after a failure:
//     const OldFile left = back.putBack(changed);

#include "platform/textfile.h"

#include <QByteArray>
#include <QString>
#include <sys/stat.h>

namespace textfile::detail {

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

    QByteArray text() const;
    static std::optional<Mark> read(QByteArrayView text);
};

// What a copy's seal says: the copy, as a mark records it; the file it is the way back of, by the identity of
// its folder and its own; and where the file keeps no mark, the size and digest of the file's bytes after the
// save's last write.
struct Seal {
    Mark copy;
    quint64 folderDevice = 0;
    quint64 folderInode = 0;
    quint64 fileDevice = 0;
    quint64 fileInode = 0;
    qint64 fileSize = 0;
    QByteArray fileDigest; // empty where the file keeps a mark

    QByteArray text() const;
    static std::optional<Seal> read(QByteArrayView text);
};

class WayBack {
  public:
    WayBack() = default;
    ~WayBack();
    WayBack(const WayBack&) = delete;
    WayBack& operator=(const WayBack&) = delete;

    // Keeps the old bytes of the file about to be written in place, before the first of them changes: the
    // file is `name` in `folder` (`path` its whole path), open as `file` (locked for writing, readable) and
    // as `writer` (the handle its new bytes go through), and `old` is its state. The user's own copy that an
    // earlier cut-off save of the file left, proven, stays the way back (the file may be a mix of two cases
    // since); otherwise a copy of the file's present bytes is made. Copies larger than `limit` are not taken
    // up. False with errno set; nothing of it then stays.
    bool keep(int folder, const QByteArray& name, const QString& path, int file, int writer,
              const struct stat& old, bool folderWritable, qint64 limit);
    // After every write to the file: where no marks are kept, the seal names the bytes the file holds now.
    void follow();
    // The file is whole with its new bytes: it names no copy any more, and the copy goes. False where the
    // mark (or the seal) could not be taken off: the copy is spoilt then, so that no later open offers the
    // older case over the one just saved.
    bool drop();
    // The save failed: where the file `changed`, the copy's bytes go back into it. With this save's copy the
    // file is then as it was and names what it named before; with the copy an earlier cut-off save of the
    // user's kept, it is that earlier version again, whole, and names none. Returns what the file holds;
    // where the bytes could not go back, the copy stays its way back.
    OldFile putBack(bool changed);
    // Where the copy is, for a message.
    QString path() const { return copyPath_; }

  private:
    enum class Origin { None, Made, TakenUp };
    bool takeUpOwnEarlier(const struct stat& old, qint64 limit);
    bool makeCopy(const struct stat& old, bool folderWritable);
    bool markFile();
    bool restoreEarlierMark();
    bool writeSeal(int handle);
    bool voidSeal();
    void spoilCopy();
    void removeCopy();
    void close();

    int folder_ = -1; // not owned
    QByteArray name_;
    QString path_;
    int file_ = -1;
    int writer_ = -1;
    bool marksKept_ = true;
    QByteArray earlierMark_; // the mark the file had, as it stood
    std::optional<Mark> earlier_;
    Origin origin_ = Origin::None;
    Mark mark_;
    int copyFolder_ = -1;
    QByteArray copyName_;
    QString copyPath_;
    int copy_ = -1; // the copy, read through this handle only
    struct stat folderState_ {};
    struct stat fileState_ {};
    int seal_ = -1; // the copy's seal, open for writing; -1 where the copy has none
    QByteArray sealName_;
};

// The running user's copies of the file `name` in `folder` that cut-off saves left: copies of new bytes, kept
// copies, their seals and the copies they were written under. They go, all but the kept copy and the seal of
// the key `except` and files with a second name; other users' copies stay (they are theirs to remove). Called only under the file's lock, for
// writing by a save or for reading by an open: a save locks it for writing before its first copy and keeps
// it locked until its last has gone, so none is under way. (A save of a program file that is running can lock
// it for reading only; an open of such a file meanwhile could take that save's copy, which the save then
// reports as a failure, the file as it was.)
void removeOwnCopies(int folder, const QByteArray& name, const QByteArray& except);
// As removeOwnCopies(), sparing the copy the file open as `file` still needs as its way back; and the running
// user's copies in the configuration folder whose seals show them to be of this file and no longer its way
// back.
void removeStaleCopies(int folder, const QByteArray& name, int file, const struct stat& st);
// The running user's copy that is the way back of the file open as `file` (`name` in `folder`), proven as
// keep() proves it: it goes once a new file has taken the file's place.
void removeOwnWayBackOf(int folder, const QByteArray& name, int file);

} // namespace textfile::detail
