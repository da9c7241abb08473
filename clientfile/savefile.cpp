// Writing a client file whole or not at all.

#include "clientfile/savefile.h"

#include "clientfile/format.h"
#include "platform/textfile.h"
#include "platform/wholefile.h"

namespace clientfile {

QString tooLargeWords() {
    return QStringLiteral("It is ") + largerThanAnyClientFile();
}

bool saveBytes(const QString& path, const QByteArray& bytes, QString* error, textfile::OldFile* left,
               QString* keptCopy) {
    textfile::WholeFile file(path);
    // A file far larger than any case in place of a client file is not copied before a save in place.
    file.limitOldFile(FileLimit, tooLargeWords());
    if (file.open() && file.write(bytes) && file.commit()) return true;
    *error = file.errorString();
    *left = file.left();
    if (keptCopy) *keptCopy = file.keptCopy();
    return false;
}

} // namespace clientfile
