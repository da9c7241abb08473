#pragma once
// Reading and writing the program's text files: Windows-1252, lines ended by CR LF. A file is written whole
// or not at all. Failures are raised as run-time errors with the original's numbers, so that callers can tell
// an access error (a read-only file, a folder that refuses writing) from a missing file.

#include "platform/runtime.h"

#include <QByteArray>
#include <QStringList>

namespace textfile {

QString decode(const QByteArray& bytes);
QByteArray encode(const QString& text);

// The whole file as bytes. Raises 53 (missing), 76 (folder missing) or 75 (cannot be read).
QByteArray readBytes(const QString& path);
// The file's lines; CR LF, CR and LF all end a line; a last line without an end counts.
QStringList readLines(const QString& path);
// The first line, or nothing (62) for an empty file.
QString readFirstLine(const QString& path);

// Writes the bytes whole, replacing the file. Raises 76 (folder missing), 70 (read-only file or a folder that
// refuses writing) or 75 (other failures).
void writeBytes(const QString& path, const QByteArray& bytes);
// Each line followed by CR LF.
void writeLines(const QString& path, const QStringList& lines);

// Access errors of the file system, as opposed to a file that is not there.
inline bool isAccessError(int number) {
    return number == vb::ErrPermissionDenied || number == vb::ErrPathFileAccess;
}

} // namespace textfile
