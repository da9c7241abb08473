#pragma once
// Writing a client file whole or not at all: the bytes go to a temporary file beside it, which replaces the
// old file only once everything is written.

#include <QByteArray>
#include <QString>

namespace clientfile {

// False, with the reason in `error`, when the file cannot be written; the old file is then unchanged.
bool saveBytes(const QString& path, const QByteArray& bytes, QString* error);

// Tests: the device takes at most this many bytes, as a full disk would (negative: no limit).
void setWriteLimitForTests(qint64 limit);

} // namespace clientfile
