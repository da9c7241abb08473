#pragma once
// The operating-system services the program uses: its folders, starting companion programs, ending the
// process, the clipboard, and the guard against a second running copy.

#include <QString>
#include <QStringList>

namespace platform {

// The folder of the running program, with a trailing "/". Tests point it at a folder of their own.
QString programFolder();
void setProgramFolder(const QString& folder);

// The user's profile folder (home), without a trailing separator.
QString profileFolder();

// Starts another program without waiting for it; the argument list is never given to a shell.
class Launcher {
  public:
    virtual ~Launcher() = default;
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
};
void setLauncher(Launcher* launcher); // nullptr restores the real one
bool startProgram(const QString& program, const QStringList& arguments = {});

// Ends the process at once, without any closing steps of the windows. Tests replace the handler.
[[noreturn]] void endProgram();
using EndHandler = void (*)();
void setEndHandler(EndHandler handler); // the handler must not return (throw, or exit)

// Empties the system clipboard.
void clearClipboard();

// True when this process holds the single-instance lock in `folder`, taking it on the first call; false when
// another running copy holds it.
bool acquireSingleInstance(const QString& folder);
void releaseSingleInstance();

} // namespace platform
