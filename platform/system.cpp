#include "platform/system.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLockFile>
#include <QProcess>
#include <cstdlib>
#include <memory>

namespace platform {

namespace {
QString programFolderOverride;

class RealLauncher : public Launcher {
  public:
    bool startDetached(const QString& program, const QStringList& arguments) override {
        return QProcess::startDetached(program, arguments);
    }
};
RealLauncher realLauncher;
Launcher* launcher = nullptr;
EndHandler endHandler = nullptr;

std::unique_ptr<QLockFile> instanceLock;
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

QString profileFolder() {
    return QDir::homePath();
}

void setLauncher(Launcher* l) {
    launcher = l;
}

bool startProgram(const QString& program, const QStringList& arguments) {
    return (launcher ? *launcher : static_cast<Launcher&>(realLauncher)).startDetached(program, arguments);
}

void endProgram() {
    if (endHandler) endHandler();
    std::_Exit(0);
}

void setEndHandler(EndHandler handler) {
    endHandler = handler;
}

void clearClipboard() {
    if (QClipboard* c = QGuiApplication::clipboard()) c->clear();
}

bool acquireSingleInstance(const QString& folder) {
    if (instanceLock) return true;
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral("2016Vendrel.lock")));
    // A lock left by a copy that ended badly names a process that no longer runs: QLockFile takes it over.
    if (!lock->tryLock(0))
        return lock->error() != QLockFile::LockFailedError; // an unwritable folder does not stop the program
    instanceLock = std::move(lock);
    return true;
}

void releaseSingleInstance() {
    instanceLock.reset();
}

} // namespace platform
