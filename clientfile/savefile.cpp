// Writing a client file whole or not at all.

#include "clientfile/savefile.h"

#include <QSaveFile>

namespace clientfile {

namespace {
qint64 writeLimit = -1;
} // namespace

void setWriteLimitForTests(qint64 limit) {
    writeLimit = limit;
}

bool saveBytes(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray part = writeLimit >= 0 ? bytes.left(writeLimit) : bytes;
    if (file.write(part) != part.size() || part.size() != bytes.size()) {
        *error = part.size() != bytes.size() ? QStringLiteral("No space left on device") : file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace clientfile
