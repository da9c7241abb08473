/*
 * Low-level placement of files for the text file writer: resolving a path one name at a time into
 * an open folder handle plus a final name, making uniquely named copies beside a file, renaming
 * without replacing, and reading, hashing and copying byte ranges with positioned I/O. locate
 * yields a Place whose folder handle the caller must close, and createCopy and renameNew act
 * relative to such a handle, so later steps work on the folder that was resolved even when its
 * path changes. The three byte helpers share eachPiece, which reads PieceSize chunks from offset
 * zero.
 */
#include "platform/fileplace.h"

#include "platform/system.h"
#include "platform/textfile.h"
#include "platform/wholefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace textfile::detail {

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

void closeHandle(int& handle) {
    // The handle is set to -1 before closing, so a second call does nothing.
    if (handle >= 0) ::close(std::exchange(handle, -1));
}

QString stemWithin(const QString& fileName, qsizetype room) {
    QString stem = fileName;
    // Characters are chopped off the end until the encoded name plus `room` bytes fits NAME_MAX,
    // e.g. at most 245 bytes for a room of 10 where NAME_MAX is 255; a low surrogate takes its
    // high partner along, so no half pair is left.
    while (!stem.isEmpty() && encoded(stem).size() > NAME_MAX - room)
        stem.chop(stem.size() >= 2 && stem.back().isLowSurrogate() ? 2 : 1);
    return stem;
}

QString copyStem(const QString& fileName) {
    return stemWithin(fileName, LeftoverMark.size() + CopyLetters);
}

bool locate(const QString& path, bool followLast, Place& place) {
    QByteArray whole = encoded(path);
    // A relative path is made absolute from the current folder, because the walk always starts at
    // "/".
    if (!whole.startsWith('/')) whole = encoded(QDir::currentPath()) + '/' + whole;
    std::deque<QByteArray> names;
    for (const QByteArray& n : whole.split('/'))
        if (!n.isEmpty() && n != ".") names.push_back(n);
    QList<QByteArray> real;
    // O_PATH handles only mark a place; each step opens the next folder relative to the one before
    // it.
    int folder = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    auto failWith = [&folder](int code) {
        closeHandle(folder);
        errno = code;
        return false;
    };
    int links = 0;
    while (!names.empty()) {
        const QByteArray name = names.front();
        names.pop_front();
        // ".." is taken from the folder actually reached, after any links, not by trimming the
        // text; `real` drops its last name to match and stays empty at the root.
        if (name == "..") {
            if (!real.isEmpty()) real.removeLast();
            const int up = ::openat(folder, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (up < 0) return failWith(errno);
            closeHandle(folder);
            folder = up;
            continue;
        }
        const bool last = names.empty();
        struct stat st {};
        const bool exists = ::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        // A missing name is allowed only as the last one, which may be a file still to be created.
        if (!exists && !(last && errno == ENOENT)) return failWith(errno);
        // A link is followed when it is not last, or when followLast asks for it; otherwise the
        // last link itself is the place.
        if (exists && S_ISLNK(st.st_mode) && (!last || followLast)) {
            struct stat holder {};
            if (::fstat(folder, &holder) != 0) return failWith(errno);
            // A link is followed only when it belongs to the running user, to root or to the owner
            // of the folder holding it; any other owner fails with EACCES.
            if (st.st_uid != ::geteuid() && st.st_uid != 0 && st.st_uid != holder.st_uid)
                return failWith(EACCES);
            // More than 40 links in one walk counts as a loop.
            if (++links > 40) return failWith(ELOOP);
            QByteArray target(PATH_MAX, Qt::Uninitialized);
            const ssize_t n = ::readlinkat(folder, name.constData(), target.data(), size_t(target.size()));
            if (n < 0) return failWith(errno);
            target.truncate(n);
            // An absolute target restarts from the root with an empty real path.
            if (target.startsWith('/')) {
                const int root = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (root < 0) return failWith(errno);
                closeHandle(folder);
                folder = root;
                real.clear();
            }
            const QList<QByteArray> parts = target.split('/');
            // The target's parts are pushed in reverse, so they come off in order ahead of the
            // rest; e.g. target "a/b" with ["c"] still left gives ["a","b","c"].
            for (auto it = parts.rbegin(); it != parts.rend(); ++it)
                if (!it->isEmpty() && *it != ".") names.push_front(*it);
            continue;
        }
        if (last) {
            // The folder handle passes to the caller, who must close it.
            place.folder = folder;
            place.name = name;
            QByteArray full;
            for (const QByteArray& r : real)
                full += '/' + r;
            place.path = QFile::decodeName(full + '/' + name);
            return true;
        }
        // A name that is not a folder before the end fails with ENOTDIR.
        if (!S_ISDIR(st.st_mode)) return failWith(ENOTDIR);
        // O_NOFOLLOW holds because the name was just seen not to be a link.
        const int next = ::openat(folder, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) return failWith(errno);
        closeHandle(folder);
        folder = next;
        real.append(name);
    }
    // The path names a folder.
    return failWith(EISDIR);
}

QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    // A path with no slash, or with only the leading one, gives "/"; "/a/b" gives "/a".
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

int createCopy(int folder, const QString& name, mode_t mode, QByteArray& copyName) {
    // The stem is shortened to leave room for the mark and the letters from copyLetters.
    const QByteArray base = encoded(copyStem(name) + LeftoverMark);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = base + encoded(copyLetters());
        // O_EXCL makes creation fail on a name that exists, so an existing file is never opened;
        // only EEXIST leads to another name, up to 100 tries.
        const int handle = ::openat(folder, candidate.constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (handle >= 0) {
            copyName = candidate;
            return handle;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

DIR* listFolder(int folder) {
    // A fresh readable handle is opened because the O_PATH folder handle cannot be listed;
    // fdopendir takes it over, and on failure it is closed here.
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return nullptr;
    DIR* entries = ::fdopendir(listing);
    if (!entries) ::close(listing);
    return entries;
}

bool renameNew(int folder, const QByteArray& from, int toFolder, const QByteArray& to) {
    // RENAME_NOREPLACE fails with EEXIST instead of replacing an existing target.
    if (::renameat2(folder, from.constData(), toFolder, to.constData(), RENAME_NOREPLACE) == 0) return true;
    // EINVAL or ENOSYS means the flag or the call is unsupported; any other failure, EEXIST among
    // them, is final.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without that rename: a second name, then the first goes.
    if (::linkat(folder, from.constData(), toFolder, to.constData(), 0) != 0) return false;
    ::unlinkat(folder, from.constData(), 0);
    return true;
}

int openConfigurationFolder() {
    const QString folder = platform::configurationFolder();
    // The folder is created before it is resolved, so locate can find it.
    if (!platform::makePrivateFolder(folder)) return -1;
    Place place;
    if (!locate(folder, true, place)) return -1;
    const int handle = ::openat(place.folder, place.name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // errno is saved across close, so the caller sees the failure of openat.
    const int code = errno;
    ::close(place.folder);
    errno = code;
    return handle;
}

bool writeAt(int handle, QByteArrayView bytes, off_t offset, const AfterWrite& after) {
    qint64 done = 0;
    while (done < bytes.size()) {
        // pwrite at explicit offsets leaves the file position alone; a short write continues where
        // it stopped, and EINTR retries.
        const ssize_t n = ::pwrite(handle, bytes.data() + done, size_t(bytes.size() - done), offset + done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 would loop forever, so it fails as EIO.
            if (n == 0) errno = EIO;
            return false;
        }
        done += n;
        // `after` runs once for each successful pwrite.
        if (after) after();
    }
    return true;
}

namespace {

// Reads the first `size` bytes of a file from its start a piece at a time, handing each piece on; false when
// the file holds fewer (EIO: it got shorter under a lock that should have kept it) or `take` refuses one.
template <typename Take> bool eachPiece(int from, qint64 size, Take take) {
    QByteArray piece(PieceSize, Qt::Uninitialized);
    for (qint64 at = 0; at < size;) {
        // Each read asks for at most PieceSize bytes and never goes past `size`; a short read
        // moves on by what it got.
        const ssize_t n = ::pread(from, piece.data(), size_t(qMin<qint64>(PieceSize, size - at)), at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        if (!take(QByteArrayView(piece.constData(), n), at)) return false;
        at += n;
    }
    return true;
}

} // namespace

bool copyBytes(int from, int to, qint64 size, QCryptographicHash* hash, const AfterWrite& after) {
    return eachPiece(from, size, [&](QByteArrayView piece, qint64 at) {
        // The hash takes each piece as read from `from`, and the piece is written at the same
        // offset it was read from.
        if (hash) hash->addData(piece);
        return writeAt(to, piece, at, after);
    });
}

bool readBytesAt(int handle, qint64 size, QByteArray& bytes) {
    bytes.clear();
    // Reserving the whole size up front saves reallocations while pieces are appended.
    bytes.reserve(qsizetype(size));
    return eachPiece(handle, size, [&](QByteArrayView piece, qint64) {
        bytes.append(piece);
        return true;
    });
}

bool hashBytes(int handle, qint64 size, QCryptographicHash& hash) {
    return eachPiece(handle, size, [&](QByteArrayView piece, qint64) {
        hash.addData(piece);
        return true;
    });
}

} // namespace textfile::detail
