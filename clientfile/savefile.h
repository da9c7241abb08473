#pragma once
// Writing a client file whole or not at all: the bytes go to a temporary file beside it, which replaces the
// old file only once everything is written.

#include <QByteArray>
#include <QString>

namespace clientfile {

// False, with the system's reason in `error`, when the file cannot be written whole; the old file is then
// unchanged.
bool saveBytes(const QString& path, const QByteArray& bytes, QString* error);

} // namespace clientfile
