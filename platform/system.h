#pragma once
// The operating-system services the program uses: its folders, starting companion programs, ending the
// process, the clipboard, and the guard against a second running copy.

#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

// The folder of the running program, with a trailing "/". Tests point it at a folder of their own.
QString programFolder();
void setProgramFolder(const QString& folder);

// Whether this process may create and replace files in `folder`: the system grants it and a file can in fact
// be made there (a read-only file system refuses what the permissions allow). An installed program folder
// belongs to the system, so code that writes into the program folder asks first and changes nothing when not.
bool folderWritable(const QString& folder);

// The user's profile folder (home), without a trailing separator.
QString profileFolder();
// The user's configuration folder of this year's program, in the profile folder, with a trailing "/".
QString configurationFolder();
// Makes `folder` a folder private to the user: created with access for the user alone, whatever the umask;
// where it is already the user's own folder, others lose what access they had (earlier runs and companion
// programs created it with the umask), while the user's own access stays as it was. False when there is no
// folder there.
bool makePrivateFolder(const QString& folder);

// Every program calls this first: a file that reaches the size limit of the system (ulimit -f) is then a
// write that fails with the system's reason, which the writer reports, instead of the end of the program.
void ignoreFileSizeSignal();

// Starts another program without waiting for it; the argument list is never given to a shell.
class Launcher {
  public:
    virtual ~Launcher() = default;
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
    // The same with the program's name and arguments as the bytes it receives, so that a file name that is no
    // text in the user's encoding (a folder named on another system) arrives as it is. A launcher that deals
    // in text (a test's recording one) gets them decoded as file names.
    virtual bool startDetachedBytes(const QByteArray& program, const QList<QByteArray>& arguments);
    // Starts `program` and, once it has ended, calls `finished` with whether it reported success (it ended
    // normally with exit status 0); the user interface goes on meanwhile. False when it cannot be started. A
    // launcher that does not watch (a test's) starts it as startDetached() does and never calls back.
    virtual bool startWatched(const QString& program, const QStringList& arguments,
                              std::function<void(bool succeeded)> finished) {
        return startDetached(program, arguments);
    }
};
void setLauncher(Launcher* launcher); // nullptr restores the real one
bool startProgram(const QString& program, const QStringList& arguments = {});
bool startProgramBytes(const QByteArray& program, const QList<QByteArray>& arguments);
bool startWatched(const QString& program, const QStringList& arguments,
                  std::function<void(bool succeeded)> finished);

// Ends the process at once, without any closing steps of the windows. Tests replace the handler.
[[noreturn]] void endProgram();
// Work that is done however the program ends: by endProgram(), by the return from main() (the application
// object's end), or at the system's request (endOnRequest()). Each task runs once.
void atProgramEnd(std::function<void()> task);
// From now on the system's requests to end the program (SIGTERM at a logout or shutdown, SIGHUP when its
// terminal closes, SIGINT for Ctrl+C) end it as endProgram() does, once its event loop takes them; one that
// does not get there within seconds ends by the system's default. Needs the application object.
// `ending`: what is done instead of endProgram(), which it calls itself once the program may end.
void endOnRequest(std::function<void()> ending = {});
// How long a request to end waits for the event loop to take it before the system's default ends the program.
inline constexpr unsigned EndRequestSecs = 5;
// While one lives, a request to end the program does not end it by the system's default: it is held by the
// program's own bounded work on its event loop's thread (files put in place, or taken back) that a cut-off
// would leave half done. As the last one ends, a request that came meanwhile, or before and not yet taken, is
// taken at once; and once any request has come, the rest of the program's ending has its seconds anew.
class EndRequestsWait {
  public:
    EndRequestsWait();
    ~EndRequestsWait();
    EndRequestsWait(const EndRequestsWait&) = delete;
    EndRequestsWait& operator=(const EndRequestsWait&) = delete;
};
using EndHandler = void (*)();
void setEndHandler(EndHandler handler); // the handler must not return (throw, or exit)

// Empties the system clipboard.
void clearClipboard();

// The guard against a second running copy: the file "2016Vendrel.lock" in `folder`, held locked by the
// running copy for as long as it runs. Only a running copy keeps another from starting: a lock file that no
// running copy holds is taken over at once, whatever it holds and however old it is.
enum class InstanceLock {
    Taken,    // this process holds the lock (also when it held it already)
    Running,  // another running copy holds it
    Unusable, // the lock path cannot be used (a folder, no such folder, no access): no guard this run
};
InstanceLock acquireSingleInstance(const QString& folder);
QString singleInstanceLockPath(const QString& folder);
// Unlocks and removes the lock file; done at the end of the program.
void releaseSingleInstance();

} // namespace platform
