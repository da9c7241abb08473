#include "platform/system.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryFile>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace {
QString programFolderOverride;

class RealLauncher : public Launcher {
  public:
    bool startDetached(const QString& program, const QStringList& arguments) override {
        return QProcess::startDetached(program, arguments);
    }
    bool startWatched(const QString& program, const QStringList& arguments,
                      std::function<void(bool succeeded)> finished) override {
        // No parent: a program still running when this one ends is left running, not killed.
        auto* process = new QProcess;
        process->setProgram(program);
        process->setArguments(arguments);
        process->setStandardInputFile(QProcess::nullDevice());
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(process, &QProcess::finished, process,
                         [process, finished = std::move(finished)](int code, QProcess::ExitStatus status) {
                             process->deleteLater();
                             if (finished) finished(status == QProcess::NormalExit && code == 0);
                         });
        process->start();
        if (!process->waitForStarted()) {
            delete process;
            return false;
        }
        return true;
    }
    // The program's own process group and session, as QProcess::startDetached() gives it, and the signals
    // this program ignores (a file-size limit, a closed pipe) at their defaults again; a child of its own
    // that nobody waits for, so none is left behind as a zombie while this program runs on.
    bool startDetachedBytes(const QByteArray& program, const QList<QByteArray>& arguments) override {
        QByteArray path = program;
        if (!program.contains('/')) {
            path = QFile::encodeName(QStandardPaths::findExecutable(QFile::decodeName(program)));
            if (path.isEmpty()) return false;
        }
        std::vector<char*> argv{const_cast<char*>(program.constData())};
        for (const QByteArray& a : arguments)
            argv.push_back(const_cast<char*>(a.constData()));
        argv.push_back(nullptr);
        posix_spawnattr_t attributes;
        if (::posix_spawnattr_init(&attributes) != 0) return false;
        sigset_t defaults, none;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGXFSZ);
        sigaddset(&defaults, SIGPIPE);
        sigemptyset(&none);
        ::posix_spawnattr_setsigdefault(&attributes, &defaults);
        ::posix_spawnattr_setsigmask(&attributes, &none);
        ::posix_spawnattr_setflags(&attributes,
                                   POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        pid_t pid = 0;
        const int failed = ::posix_spawn(&pid, path.constData(), nullptr, &attributes, argv.data(), environ);
        ::posix_spawnattr_destroy(&attributes);
        if (failed) return false;
        std::thread([pid] {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
        return true;
    }
};
RealLauncher realLauncher;
Launcher* launcher = &realLauncher;
EndHandler endHandler = nullptr;

int instanceLockFd = -1;
QString instanceLockPath;

// The same file is still at the path (not removed and replaced by another copy meanwhile).
bool stillAtPath(int fd, const QByteArray& path) {
    struct stat held {}, there {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &there) == 0 && held.st_dev == there.st_dev &&
           held.st_ino == there.st_ino;
}
} // namespace

QString programFolder() {
    QString folder =
        programFolderOverride.isEmpty() ? QCoreApplication::applicationDirPath() : programFolderOverride;
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder;
}

void setProgramFolder(const QString& folder) {
    programFolderOverride = folder;
}

bool folderWritable(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isWritable()) return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".vendrel-write-test-XXXXXX")));
    return probe.open();
}

QString profileFolder() {
    return QDir::homePath();
}

QString configurationFolder() {
    return profileFolder() + QStringLiteral("/2016VDLConfig/");
}

bool makePrivateFolder(const QString& folder) {
    const QString path = QDir::cleanPath(folder);
    const QByteArray name = QFile::encodeName(path);
    bool made = ::mkdir(name.constData(), 0700) == 0;
    if (!made && errno == ENOENT)
        made = QDir().mkpath(QFileInfo(path).path()) && ::mkdir(name.constData(), 0700) == 0;
    if (made) {
        // A umask that takes the user's own rights away does not apply to the user's own folder.
        ::chmod(name.constData(), 0700);
        return true;
    }
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) return false;
    // A link the user made there leads wherever the user chose: it is followed, and left as it is.
    if (S_ISLNK(st.st_mode)) return QFileInfo(path).isDir();
    if (!S_ISDIR(st.st_mode)) return false;
    if (st.st_uid == ::geteuid() && (st.st_mode & 077) != 0) ::chmod(name.constData(), st.st_mode & 07700);
    return true;
}

void ignoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

void setLauncher(Launcher* l) {
    launcher = l ? l : &realLauncher;
}

bool startProgram(const QString& program, const QStringList& arguments) {
    return launcher->startDetached(program, arguments);
}

bool Launcher::startDetachedBytes(const QByteArray& program, const QList<QByteArray>& arguments) {
    QStringList text;
    for (const QByteArray& a : arguments)
        text << QFile::decodeName(a);
    return startDetached(QFile::decodeName(program), text);
}

bool startProgramBytes(const QByteArray& program, const QList<QByteArray>& arguments) {
    return launcher->startDetachedBytes(program, arguments);
}

bool startWatched(const QString& program, const QStringList& arguments, std::function<void(bool)> finished) {
    return launcher->startWatched(program, arguments, std::move(finished));
}

namespace {

std::vector<std::function<void()>>& endTasks() {
    static std::vector<std::function<void()>> tasks;
    return tasks;
}

void runEndTasks() {
    for (const std::function<void()>& task : std::exchange(endTasks(), {}))
        task();
}

// The write end receives a byte for each request to end; the event loop reads the other.
int endRequests[2] = {-1, -1};
// Set by the first request to end, for good. The handler may run on any of the program's threads.
std::atomic<bool> endRequestCame{false};
// How many EndRequestsWait live.
std::atomic<int> endRequestsHeld{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

std::function<void()>& endingOnRequest() {
    static std::function<void()> ending;
    return ending;
}

extern "C" void onEndRequest(int) {
    const int saved = errno;
    const char byte = 1;
    endRequestCame = true;
    [[maybe_unused]] const ssize_t written = ::write(endRequests[1], &byte, 1);
    if (!endRequestsHeld) ::alarm(EndRequestSecs);
    errno = saved;
}

// Requests waiting are taken by the ending the program gave, or by endProgram().
void takeEndRequests() {
    char byte = 0;
    bool came = false;
    while (::read(endRequests[0], &byte, 1) == 1)
        came = true;
    if (!came) return;
    if (!endingOnRequest()) endProgram();
    endingOnRequest()();
}

} // namespace

void atProgramEnd(std::function<void()> task) {
    // The application object's end runs them when main() returns; std::_Exit runs nothing by itself.
    static bool registered = false;
    if (!registered) qAddPostRoutine(runEndTasks);
    registered = true;
    endTasks().push_back(std::move(task));
}

void endOnRequest(std::function<void()> ending) {
    if (endRequests[0] >= 0 || ::pipe2(endRequests, O_CLOEXEC | O_NONBLOCK) != 0) return;
    endingOnRequest() = std::move(ending);
    auto* notifier = new QSocketNotifier(endRequests[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { takeEndRequests(); });
    struct sigaction action {};
    action.sa_handler = onEndRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int request : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(request, &action, nullptr);
}

EndRequestsWait::EndRequestsWait() {
    ++endRequestsHeld;
    // A request that came before has its seconds running: they are given anew once the work is done.
    if (endRequestCame) ::alarm(0);
}

EndRequestsWait::~EndRequestsWait() {
    if (--endRequestsHeld > 0 || !endRequestCame) return;
    // An ending that then waits on something no one answers (a box after a logout) still ends.
    ::alarm(EndRequestSecs);
    if (endRequests[0] >= 0) takeEndRequests();
}

void endProgram() {
    runEndTasks();
    if (endHandler) endHandler();
    releaseSingleInstance();
    std::_Exit(0);
}

void setEndHandler(EndHandler handler) {
    endHandler = handler;
}

void clearClipboard() {
    if (QClipboard* c = QGuiApplication::clipboard()) c->clear();
}

QString singleInstanceLockPath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("2016Vendrel.lock"));
}

InstanceLock acquireSingleInstance(const QString& folder) {
    if (instanceLockFd >= 0) return InstanceLock::Taken;
    const QString path = singleInstanceLockPath(folder);
    const QByteArray native = QFile::encodeName(path);
    for (int attempt = 0; attempt < 3; ++attempt) {
        struct stat st {};
        if (::lstat(native.constData(), &st) == 0) {
            if (S_ISLNK(st.st_mode)) {
                ::unlink(native.constData()); // a link in its place is no running copy's lock
            } else if (!S_ISREG(st.st_mode)) {
                return InstanceLock::Unusable;
            } else if (::access(native.constData(), W_OK) != 0) {
                // A lock this user cannot write: removed unless a running copy holds it.
                const int old = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
                if (old >= 0 && ::flock(old, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
                    ::close(old);
                    return InstanceLock::Running;
                }
                ::unlink(native.constData());
                if (old >= 0) ::close(old);
            }
        }
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            if (errno == EEXIST || errno == ELOOP) continue; // replaced meanwhile: look again
            return InstanceLock::Unusable;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool running = errno == EWOULDBLOCK;
            ::close(fd);
            return running ? InstanceLock::Running : InstanceLock::Unusable;
        }
        if (!stillAtPath(fd, native)) { // the copy before us removed it at its end: take the new one
            ::close(fd);
            continue;
        }
        // What the lock holds is for people reading it: the process, the program and the machine.
        const QByteArray content = QByteArray::number(qint64(::getpid())) + '\n' +
                                   QFile::encodeName(QCoreApplication::applicationFilePath()) + '\n' +
                                   QSysInfo::machineHostName().toUtf8() + '\n';
        if (::ftruncate(fd, 0) == 0) {
            [[maybe_unused]] const auto written = ::write(fd, content.constData(), size_t(content.size()));
        }
        instanceLockFd = fd;
        instanceLockPath = path;
        return InstanceLock::Taken;
    }
    return InstanceLock::Unusable;
}

void releaseSingleInstance() {
    if (instanceLockFd < 0) return;
    // Removed while still held, so that no other copy can take a file that is about to go.
    ::unlink(QFile::encodeName(instanceLockPath).constData());
    ::close(instanceLockFd);
    instanceLockFd = -1;
    instanceLockPath.clear();
}

} // namespace platform
