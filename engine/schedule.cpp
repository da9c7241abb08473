/*
 * Caches the parsed guideline schedule for one file. lookup first calls refresh, which stats the
 * path and turns a failed stat into a missing-file, missing-folder or access error. The file is
 * reparsed only when the path, size or nanosecond modification time differs from the cached
 * values. loaded_ is cleared before reading, so a read or parse that throws forces a fresh read on
 * the next lookup.
 */
#include "engine/schedule.h"

#include "platform/runtime.h"
#include "platform/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

void ScheduleFile::refresh(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            // When the stat fails this way but the parent folder exists, only the file is missing;
            // otherwise the folder itself is.
            const bool folderThere = QFileInfo(QFileInfo(path).absolutePath()).isDir();
            throw vb::Error(folderThere ? vb::ErrFileNotFound : vb::ErrPathNotFound);
        }
        throw vb::Error(vb::ErrPathFileAccess);
    }
    if (!S_ISREG(st.st_mode) || ::access(native.constData(), R_OK) != 0)
        throw vb::Error(vb::ErrPathFileAccess);

    const std::int64_t size = st.st_size;
    const std::int64_t sec = st.st_mtim.tv_sec, nsec = st.st_mtim.tv_nsec;
    if (loaded_ && path == path_ && size == size_ && sec == mtimeSec_ && nsec == mtimeNsec_) return;

    loaded_ = false;
    QByteArray bytes = textfile::readBytes(path, textfile::kDataFileLimit);
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3); // the numbers are the same in UTF-8
    schedule_ = rules::GuidelineSchedule::parse(std::string_view(bytes.constData(), size_t(bytes.size())));
    path_ = path;
    size_ = size;
    mtimeSec_ = sec;
    mtimeNsec_ = nsec;
    loaded_ = true;
}

rules::ScheduleLookup ScheduleFile::lookup(const QString& path, double income, int children) {
    refresh(path);
    return schedule_.lookup(income, children);
}
