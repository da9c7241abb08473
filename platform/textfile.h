#pragma once
// Reading and writing the program's text files: Windows-1252, lines ended by CR LF. A file is written whole
// or not at all. Failures are raised as run-time errors with the original's numbers, so that callers can tell
// an access error (a read-only file, a folder that refuses writing) from a missing file.
//
// Every reader accepts a UTF-8 byte-order mark: the text after it is read as UTF-8. Writers say which rule
// they follow for characters that Windows-1252 cannot hold; none of them writes a control byte in their place.

#include "platform/runtime.h"

#include <QByteArray>
#include <QStringList>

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

// Writes the bytes whole, replacing the file. Raises 76 (folder missing), 70 (read-only file or a folder that
// refuses writing) or 75 (other failures).
void writeBytes(const QString& path, const QByteArray& bytes);
// Each line followed by CR LF, in the given charset.
void writeLines(const QString& path, const QStringList& lines, Charset charset);
// A settings file of the configuration folder (Charset::Settings).
void writeLines(const QString& path, const QStringList& lines);

// Access errors of the file system, as opposed to a file that is not there.
inline bool isAccessError(int number) {
    return number == vb::ErrPermissionDenied || number == vb::ErrPathFileAccess;
}

// The file name a save leaves behind when it is cut off before it completes: the file's own name, a dot
// and six letters or digits ("vdlmem.txt.XuKLTo"). Gives the file's own name, or nothing for other names.
QString savedFileOfLeftover(const QString& fileName);

} // namespace textfile
