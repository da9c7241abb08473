// Start-up to a shown main window, measured as the user meets it: from starting the program to its main
// window on screen, against a bare Qt window started the same way on the same display. Both run as a child of
// this program (the same binary, so the same libraries to load) that reports the moment its window is
// exposed; the main-window child starts the program as its main() does, with dialogs answered and companion
// programs recorded. The children share one home, so every start after the first finds its settings files as
// a used installation does. The benchmark program draws offscreen unless QT_QPA_PLATFORM names a platform;
// run with QT_QPA_PLATFORM=xcb on an X display, both children also pay the window system's share of a start.

#include "bench/bench.h"
#include "main/application.h"
#include "main/form1.h"
#include "platform/forms.h"
#include "tests/support/harness.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* ChildOption = "--show-window=";
constexpr const char* ShownLine = "shown";

// The child's report: the line when its window is visible and exposed, then its end.
int reportShown(QWidget& window) {
    if (!window.isVisible() || !QTest::qWaitForWindowExposed(&window)) return 2;
    std::fputs(ShownLine, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    return 0;
}

int showMainWindow(int argc, char** argv, const QString& programFolder) {
    ProgramApplication app(argc, argv);
    platform::setProgramFolder(programFolder);
    const ScriptedProgram scripted;
    try {
        Forms forms;
        Form1& main = forms.Form1();
        main.Show();
        return reportShown(main);
    } catch (const ProgramEnded&) {
        return 3;
    }
}

int showBareWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(9780 / 15, 7150 / 15); // the main window's size
    window.show();
    return reportShown(window);
}

// One start of a child; the time to its report, or nothing when it reported no shown window (`why` says why).
std::optional<double> timeChild(const QString& kind, const QString& programFolder, const QString& home,
                                QString& why) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(ChildOption) + kind, programFolder});
    QByteArray out;
    while (!out.contains('\n') && child.waitForReadyRead(30000))
        out += child.readAllStandardOutput();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    child.waitForFinished(30000);
    if (out.trimmed() != ShownLine || child.exitCode() != 0) {
        why = QStringLiteral("the %1 window was not shown (exit %2): %3")
                  .arg(kind)
                  .arg(child.exitCode())
                  .arg(QString::fromLocal8Bit(child.readAllStandardError().right(300)));
        return std::nullopt;
    }
    return seconds;
}

void timeStarts(benchmark::State& state, const QString& kind) {
    QTemporaryDir home, programFolder;
    copyDataFiles(programFolder.path());
    QString why;
    // A first start writes the configuration folder; the starts measured are those of a used installation.
    if (!timeChild(kind, programFolder.path(), home.path(), why)) {
        stop(state, why);
        return;
    }
    for (auto _ : state) {
        const std::optional<double> seconds = timeChild(kind, programFolder.path(), home.path(), why);
        if (!seconds) {
            stop(state, why);
            break;
        }
        state.SetIterationTime(*seconds);
    }
}

// Ten timed starts a repetition, three repetitions; the time is the child's, taken from outside it.
void asTimedStarts(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);
}

void BM_StartUpToShownMainWindow(benchmark::State& state) {
    timeStarts(state, QStringLiteral("main"));
}
BENCHMARK(BM_StartUpToShownMainWindow)->Apply(asTimedStarts);

void BM_StartUpToShownBareQtWindow(benchmark::State& state) {
    timeStarts(state, QStringLiteral("bare"));
}
BENCHMARK(BM_StartUpToShownBareQtWindow)->Apply(asTimedStarts);

// The program's own share of a start, inside a running application: the windows built, start-up run and the
// main window shown.
void BM_StartUpWithinRunningApplication(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        closeProgram();
        state.ResumeTiming();
        Forms* forms = startProgram(state);
        if (!forms) break;
        Form1& main = forms->Form1();
        main.Show();
        if (!main.isVisible() || !QTest::qWaitForWindowExposed(&main)) {
            stop(state, QStringLiteral("the main window was not shown"));
            break;
        }
    }
}
BENCHMARK(BM_StartUpWithinRunningApplication)->Unit(benchmark::kMillisecond);

} // namespace

std::optional<int> runWindowChild(int argc, char** argv) {
    if (argc < 3 || std::strncmp(argv[1], ChildOption, std::strlen(ChildOption)) != 0) return std::nullopt;
    const QString kind = QString::fromLatin1(argv[1] + std::strlen(ChildOption));
    const QString programFolder = QString::fromLocal8Bit(argv[2]);
    int childArgc = 1;
    if (kind == QLatin1String("main")) return showMainWindow(childArgc, argv, programFolder);
    if (kind == QLatin1String("bare")) return showBareWindow(childArgc, argv);
    return 1;
}
