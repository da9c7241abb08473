// The main of every test program: the offscreen platform unless a display is asked for, one application, and
// a home and program folder of the process's own, so that no test reaches the user's files. Every process a
// test starts, a detached one too, stays a child of the test program, and a test that leaves one running
// fails.

#include "platform/forms.h"
#include "platform/system.h"
#include "tests/support/harness.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// The running (not yet ended) children of this process, with their command lines.
QStringList runningChildren(QList<pid_t>* pids = nullptr) {
    QStringList found;
    const QByteArray self = QByteArray::number(qint64(::getpid()));
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number) continue;
        const QList<QByteArray> fields = processStatus(pid);
        if (fields.size() < 2 || fields[1] != self || fields[0] == "Z" || fields[0] == "X") continue;
        QFile cmdline(QStringLiteral("/proc/") + entry + QStringLiteral("/cmdline"));
        const QByteArray command =
            cmdline.open(QIODevice::ReadOnly) ? cmdline.readAll().replace('\0', ' ') : QByteArray();
        found << QString::number(pid) + QStringLiteral(": ") + QString::fromLocal8Bit(command.trimmed());
        if (pids) pids->append(pid);
    }
    return found;
}

// After each test: what it started has ended, or ends within a moment; what is still running then is ended
// and the test fails, naming it.
class EveryStartedProcessEnds : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        QElapsedTimer waited;
        waited.start();
        while (!runningChildren().isEmpty() && waited.elapsed() < HangMs)
            QThread::msleep(20);
        QList<pid_t> pids;
        const QStringList left = runningChildren(&pids);
        if (left.isEmpty()) return;
        for (const pid_t pid : pids)
            ::kill(pid, SIGKILL);
        ADD_FAILURE() << "the test left processes running: " << left.join(QStringLiteral("; ")).toStdString();
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    QTemporaryDir home, program;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    vb::applyProgramStyle();
    platform::setProgramFolder(program.path());
    copyDataFiles(program.path());
    platform::setEndHandler([] { throw ProgramEnded(); });
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EveryStartedProcessEnds);
    return RUN_ALL_TESTS();
}
