#pragma once
// Writing a client file whole or not at all, through the program's one file writer.

#include <QByteArray>
#include <QString>

namespace clientfile {

// Why a file larger than FileLimit is not taken for a client file.
QString tooLargeWords();

// False, with the system's reason in `error`, when the file cannot be written whole; the old file is then
// unchanged, except where a write in place could not even put the old bytes back (`oldFileKept` false; they
// are then in `keptCopy`).
bool saveBytes(const QString& path, const QByteArray& bytes, QString* error, bool* oldFileKept,
               QString* keptCopy = nullptr);

} // namespace clientfile
