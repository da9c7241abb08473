// Writing a client file whole or not at all.

#include "clientfile/savefile.h"

#include "platform/textfile.h"

namespace clientfile {

bool saveBytes(const QString& path, const QByteArray& bytes, QString* error, bool* oldFileKept,
               QString* keptCopy) {
    textfile::WholeFile file(path);
    if (file.open() && file.write(bytes) && file.commit()) return true;
    *error = file.errorString();
    *oldFileKept = file.oldFileKept();
    if (keptCopy) *keptCopy = file.keptCopy();
    return false;
}

} // namespace clientfile
