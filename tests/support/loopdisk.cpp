#include "tests/support/loopdisk.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/loop.h>
#include <sched.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

// The shutdown of an ext4 file system (no header of the C library's declares it), and how it treats what is
// not on the disk yet: written first (the file system is frozen, which syncs it), or lost with the journal
// not flushed.
constexpr unsigned long ShutDown = _IOR('X', 125, __u32);
constexpr __u32 AfterWriting = 0x0, WithoutWriting = 0x2;

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// Runs the program `argv[0]` (the first of `programs` that can run) to its end; its exit code, or -1.
int runProgram(const QList<QByteArray>& programs, QList<QByteArray> arguments) {
    for (const QByteArray& program : programs) {
        arguments.prepend(program);
        QList<char*> argv;
        for (QByteArray& a : arguments)
            argv << a.data();
        argv << nullptr;
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t child = -1;
        const int spawned =
            ::posix_spawnp(&child, program.constData(), &quiet, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&quiet);
        arguments.removeFirst();
        if (spawned != 0) continue;
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return -1;
}

void pause10ms() {
    const timespec wait{0, 10 * 1000 * 1000};
    ::nanosleep(&wait, nullptr);
}

} // namespace

bool enterOwnMountNamespace() {
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

LoopDisk::LoopDisk(const QString& image, const QString& folder, qint64 bytes)
    : image_(image), folder_(folder) {
    const int handle = ::open(encoded(image_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (handle < 0) {
        refuse(QStringLiteral("the image cannot be made"), errno);
        return;
    }
    const bool sized = ::ftruncate(handle, off_t(bytes)) == 0;
    const int code = errno;
    ::close(handle);
    if (!sized) {
        refuse(QStringLiteral("the image cannot be sized"), code);
        return;
    }
    // sbin may be missing from a user's PATH.
    const int made = runProgram({"/usr/sbin/mke2fs", "/sbin/mke2fs", "mke2fs"},
                                {"-q", "-F", "-t", "ext4", "-E", "nodiscard", encoded(image_)});
    if (made != 0) {
        refuse(QStringLiteral("mke2fs (e2fsprogs) made no ext4 file system (exit code %1)").arg(made), 0);
        return;
    }
    mount();
}

LoopDisk::~LoopDisk() {
    if (mounted_ && ::umount2(encoded(folder_).constData(), 0) != 0)
        ::umount2(encoded(folder_).constData(), MNT_DETACH);
    ::unlink(encoded(image_).constData());
}

bool LoopDisk::refuse(const QString& what, int code) {
    refusal_ = code ? what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(code)) : what;
    return false;
}

// On a free loop device: another program may take the one the system names free before this one has it.
bool LoopDisk::mount() {
    mounted_ = false;
    const int backing = ::open(encoded(image_).constData(), O_RDWR | O_CLOEXEC);
    if (backing < 0) return refuse(QStringLiteral("the image cannot be opened"), errno);
    const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    if (control < 0) {
        const int code = errno;
        ::close(backing);
        return refuse(QStringLiteral("the system makes no loop device (/dev/loop-control)"), code);
    }
    int code = EBUSY;
    for (int attempt = 0; attempt < 200 && !mounted_; ++attempt) {
        const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
        if (number < 0) {
            code = errno;
            break;
        }
        const QByteArray device = "/dev/loop" + QByteArray::number(number);
        const int loop = ::open(device.constData(), O_RDWR | O_CLOEXEC);
        if (loop < 0) {
            // A device the system has just added may not have its node yet.
            code = errno;
            if (code != ENOENT) break;
            pause10ms();
            continue;
        }
        loop_config config{};
        config.fd = __u32(backing);
        // The device goes with the mount, also when the test's namespace goes with the mount in it.
        config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
        if (::ioctl(loop, LOOP_CONFIGURE, &config) != 0) {
            code = errno;
            ::close(loop);
            if (code != EBUSY) break;
            continue;
        }
        // Mounted before its handle closes, which would end it.
        mounted_ = ::mount(device.constData(), encoded(folder_).constData(), "ext4", 0, nullptr) == 0;
        code = errno;
        if (mounted_) device_ = device;
        ::close(loop);
        if (!mounted_) break;
    }
    ::close(control);
    ::close(backing);
    return mounted_ || refuse(QStringLiteral("the ext4 image cannot be mounted on a loop device"), code);
}

bool LoopDisk::sync() {
    const int folder = ::open(encoded(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return refuse(QStringLiteral("the disk cannot be opened"), errno);
    const bool synced = ::syncfs(folder) == 0;
    const int code = errno;
    ::close(folder);
    return synced || refuse(QStringLiteral("the disk cannot be synced"), code);
}

bool LoopDisk::fail(Pages pages) {
    const int folder = ::open(encoded(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return refuse(QStringLiteral("the disk cannot be opened"), errno);
    __u32 how = pages == Pages::Written ? AfterWriting : WithoutWriting;
    const bool failed = ::ioctl(folder, ShutDown, &how) == 0;
    const int code = errno;
    ::close(folder);
    return failed || refuse(QStringLiteral("the system does not shut the disk down"), code);
}

bool LoopDisk::remount() {
    if (mounted_ && ::umount2(encoded(folder_).constData(), 0) != 0)
        return refuse(QStringLiteral("the disk cannot be unmounted"), errno);
    return mount();
}

bool LoopDisk::mountAnewAt(const QString& folder) {
    // The loop device stays bound to the image while a handle of it is open, so that the disk comes up on
    // another; it goes once that handle closes.
    const int held = ::open(device_.constData(), O_RDONLY | O_CLOEXEC);
    if (held < 0) return refuse(QStringLiteral("the loop device cannot be held"), errno);
    if (mounted_ && ::umount2(encoded(folder_).constData(), 0) != 0) {
        const int code = errno;
        ::close(held);
        return refuse(QStringLiteral("the disk cannot be unmounted"), code);
    }
    mounted_ = false;
    folder_ = folder;
    const bool again = mount();
    ::close(held);
    return again;
}
