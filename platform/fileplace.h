#pragma once
// The steps the one file writer and its way back are made of: finding where a file really stands, copies
// made beside it under fresh names, and bytes moved between open files a piece at a time.

#include <QByteArray>
#include <QString>
#include <dirent.h>
#include <functional>
#include <sys/types.h>

class QCryptographicHash;

namespace textfile::detail {

// Bytes are written on in pieces of this size, and old bytes copied so: nothing of a file is held whole.
inline constexpr qsizetype PieceSize = 64 * 1024;
// A copy's name: the file's name, this mark and six letters or digits.
inline const QString LeftoverMark = QStringLiteral(".vdlsave-");
inline constexpr int CopyLetters = 6;

QByteArray encoded(const QString& path);
void closeHandle(int& handle);

// As much of a file's name as leaves `room` bytes for what follows it within the longest name the system
// takes (a name of 241 to 255 bytes).
QString stemWithin(const QString& fileName, qsizetype room);
// The part of a file's name that its copies' names start with (the leftover mark and six letters follow).
QString copyStem(const QString& fileName);

// A file's place: the folder that really holds it (a handle, so that nothing put on the way later is
// followed), its name there, and its whole path.
struct Place {
    int folder = -1;
    QByteArray name;
    QString path;
};

// Follows `path` the way the system does, name by name, each link from the folder it really stands in, and
// refuses (EACCES) a link that neither the running user, the superuser nor the owner of that folder made:
// another user could have planted it in a folder many may write (the rule the system itself applies to
// sticky folders). A link in the last name is followed only when `followLast`. False with errno set.
bool locate(const QString& path, bool followLast, Place& place);
// The folder part of a path made by locate().
QString folderOf(const QString& path);

// The entries of `folder`, read through a handle of their own (the folder's handle stays as it is); nothing
// when the folder cannot be listed. closedir() ends it.
DIR* listFolder(int folder);

// Creates a copy under a fresh name beside `name` in `folder`: the name's copy stem, the leftover mark and
// six letters, so that a copy a cut-off save leaves is known as a leftover. The handle is open for writing;
// -1 with errno set when the folder refuses.
int createCopy(int folder, const QString& name, mode_t mode, QByteArray& copyName);
// Moves a finished copy to `to`, which must not exist yet.
bool renameNew(int folder, const QByteArray& from, int toFolder, const QByteArray& to);
// The running user's configuration folder, made private when the writer is the first to need it; -1 when
// it cannot be.
int openConfigurationFolder();

// What is done after every write that changed a file, before the next one: a write the system ends the
// program in (a size limit, a kill) comes after it.
using AfterWrite = std::function<void()>;

// Writes all of `bytes` at `offset`; false with errno set on the first write the disk refuses.
bool writeAt(int handle, QByteArrayView bytes, off_t offset, const AfterWrite& after = {});
// Copies the first `size` bytes of one file into another from its start, a piece at a time, adding them to
// `hash` when given.
bool copyBytes(int from, int to, qint64 size, QCryptographicHash* hash = nullptr,
               const AfterWrite& after = {});
// The first `size` bytes of a file, read from its start whatever its position; false when it holds fewer.
bool readBytesAt(int handle, qint64 size, QByteArray& bytes);
// Adds the first `size` bytes of a file to `hash`, a piece at a time.
bool hashBytes(int handle, qint64 size, QCryptographicHash& hash);

} // namespace textfile::detail
