// The benchmarks' main: one application in a home and program folder of its own, the program's dialogs
// answered and recorded, companion programs recorded instead of started, and a failed benchmark failing the
// run.

#include "bench/bench.h"
#include "main/form1.h"
#include "tests/support/harness.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace {

// The program the latest benchmark started. closeProgram resets it before each new start, so the
// windows of one program at most exist at a time.
std::unique_ptr<Forms> program;
// Points at the ScriptedProgram that lives in main for the whole run. startProgram clears its
// recorded messages and started programs, so each benchmark sees only its own.
ScriptedProgram* scripted = nullptr;
// Set by stop. main then returns 1, so a benchmark skipped with an error fails the whole run.
bool failed = false;

} // namespace

void closeProgram() {
    program.reset();
    platform::releaseSingleInstance();
    // Windows unloaded by the last benchmark wait for the event loop to be deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Forms* startProgram(benchmark::State& state) {
    // Closing first releases the single-instance lock and the last benchmark's windows before
    // start-up runs again.
    closeProgram();
    scripted->dialogs.messages.clear();
    scripted->launcher.started.clear();
    Form1::commandLine.clear();
    program = std::make_unique<Forms>();
    try {
        program->Form1();
    } catch (const ProgramEnded&) {
        stop(state, QStringLiteral("start-up ended the program"));
        return nullptr;
    }
    return program.get();
}

ScriptedDialogs& shownDialogs() {
    return scripted->dialogs;
}

void stop(benchmark::State& state, const QString& why) {
    failed = true;
    state.SkipWithError(why.toLocal8Bit().constData());
}

QByteArray takeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    file.close();
    // When the file cannot be removed, nothing is returned, so the caller stops the benchmark
    // instead of reading the same file again on the next run.
    if (!QFile::remove(path)) return {};
    return bytes;
}

void putMeasuredCase(Form1& f1) {
    const struct {
        vb::TextBox* box;
        const char* text;
    } amounts[] = {{f1.Text3, "52000.00"}, {f1.Text5, "18000.00"}, {f1.Text4, "31000.00"},
                   {f1.Text6, "4000.00"},  {f1.Text18, "4800.00"}, {f1.Text26, "6500.00"},
                   {f1.Text13, "1800.00"}, {f1.Text21, "600.00"}};
    for (const auto& a : amounts)
        vb::setQuietly(a.box, QString::fromLatin1(a.text));
    vb::setQuietly(f1.Combo15, QStringLiteral("1"));
    vb::setQuietly(f1.Combo17, QStringLiteral("2"));
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A child run only shows its window and returns here, before any folder is made or the
    // benchmark library reads the arguments.
    if (const std::optional<int> child = runWindowChild(argc, argv)) return *child;
    QTemporaryDir home, programFolder;
    if (!home.isValid() || !programFolder.isValid()) return 1;
    // Set before QApplication is built, so every settings file the program writes goes to the
    // temporary home.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    vb::applyProgramStyle();
    platform::setProgramFolder(programFolder.path());
    copyDataFiles(programFolder.path());
    ScriptedProgram session;
    scripted = &session;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    closeProgram();
    return failed ? 1 : 0;
}
