#pragma once
// Writing a client file whole or not at all, through the program's one file writer.

#include "platform/textfile.h"

#include <QByteArray>
#include <QString>

namespace clientfile {

// Why a file larger than FileLimit is not taken for a client file.
QString tooLargeWords();

// False, with the system's reason in `error`, when the file cannot be written whole; `left` then says what
// is in its place: the old file, its earlier version (an earlier save of it did not finish), or, where a
// write in place could not even put the old bytes back, a damaged file whose old bytes are in `keptCopy`.
bool saveBytes(const QString& path, const QByteArray& bytes, QString* error, textfile::OldFile* left,
               QString* keptCopy = nullptr);

} // namespace clientfile
