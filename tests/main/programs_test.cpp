// The five programs of the program folder, started as a user starts them: a file-size limit (ulimit -f) makes
// a write fail with the system's reason instead of ending the program, so that nothing is left half written.

#include "tests/support/hang.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

QString programFolder() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")) + u'/';
}

// Whether the process ignores SIGXFSZ, read from the system's own account of it.
bool ignoresFileSizeSignal(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigIgn:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGXFSZ - 1)) & 1;
    return false;
}

// A program started offscreen with a home of its own, its file-size limit at `limit` bytes and SIGXFSZ at the
// default a shell gives it.
class Started {
  public:
    Started(const QString& program, const QString& home, rlim_t limit) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process_.setProcessEnvironment(env);
        process_.setProgram(programFolder() + program);
        process_.setChildProcessModifier([limit] {
            ::signal(SIGXFSZ, SIG_DFL);
            rlimit l{};
            ::getrlimit(RLIMIT_FSIZE, &l);
            l.rlim_cur = limit;
            ::setrlimit(RLIMIT_FSIZE, &l);
        });
        process_.start();
    }
    ~Started() {
        process_.kill();
        process_.waitForFinished(HangMs);
    }
    QProcess& process() { return process_; }

  private:
    QProcess process_;
};

TEST(Programs, EveryProgramIgnoresTheFileSizeSignal) {
    for (const char* program :
         {"2016Vendrel", "vdl-wp", "vdlwpselect", "Vendrel-Internet-Update", "vdlcopy"}) {
        SCOPED_TRACE(program);
        QTemporaryDir home;
        QDir().mkpath(home.filePath(QStringLiteral("2016VDLConfig")));
        QFile choice(home.filePath(QStringLiteral("2016VDLConfig/vdlwpcheck.txt")));
        ASSERT_TRUE(choice.open(QIODevice::WriteOnly));
        choice.write("none\r\n");
        choice.close();
        Started started(QString::fromLatin1(program), home.path(), RLIM_INFINITY);
        ASSERT_TRUE(started.process().waitForStarted(HangMs));
        QElapsedTimer clock;
        clock.start();
        bool ignores = false;
        while (!ignores && clock.elapsed() < HangMs && started.process().state() == QProcess::Running) {
            ignores = ignoresFileSizeSignal(started.process().processId());
            if (!ignores) QThread::msleep(20);
        }
        EXPECT_TRUE(ignores);
    }
}

TEST(Programs, TheMainProgramStartsUnderAFileSizeLimitAndLeavesNoCopyBehind) {
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("2016VDLConfig"));
    QDir().mkpath(config);
    QFile choice(config + QStringLiteral("/vdlwpcheck.txt"));
    ASSERT_TRUE(choice.open(QIODevice::WriteOnly));
    choice.write("none\r\n");
    choice.close();
    // Too small for the settings the first start writes: a write fails, and the program says so.
    Started started(QStringLiteral("2016Vendrel"), home.path(), 20);
    ASSERT_TRUE(started.process().waitForStarted(HangMs));
    EXPECT_FALSE(started.process().waitForFinished(4000))
        << "ended with status " << started.process().exitStatus() << ", code "
        << started.process().exitCode();
    EXPECT_EQ(QDir(config).entryList({QStringLiteral("*.vdlsave-*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

} // namespace
