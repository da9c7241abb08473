// What one amount entry costs: the two recalculations the pay-period conversion runs, with the real windows,
// on a case with both parents' wages, self-employment, child care and health insurance.

#include "bench/bench.h"
#include "documents/form5.h"
#include "main/form1.h"
#include "tests/support/harness.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

Forms* theForms = nullptr;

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

namespace {

const auto put = [](auto* control, const QString& text) { vb::setQuietly(control, text); };

void BM_AmountEntryRecalculation(benchmark::State& state) {
    Form1& f1 = theForms->Form1();
    Form5& f5 = theForms->Form5();
    putMeasuredCase(f1);
    put(f1.Combo13, QStringLiteral("2"));
    bool odd = false;
    for (auto _ : state) {
        // The entry changes the NCP's wage, as the pay-period conversion would.
        put(f1.Text3, odd ? QStringLiteral("52000.00") : QStringLiteral("52400.00"));
        odd = !odd;
        f5.recalculate();
    }
    benchmark::DoNotOptimize(f5.msa);
    if (f1.Label95->Caption().isEmpty()) state.SkipWithError("the recalculation failed");
}
BENCHMARK(BM_AmountEntryRecalculation)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home, program;
    if (!home.isValid() || !program.isValid()) return 1;
    qputenv("HOME", home.path().toLocal8Bit());
    platform::setProgramFolder(program.path());
    copyDataFiles(program.path());
    ScriptedDialogs dialogs;
    RecordingLauncher launcher;
    vb::setDialogBackend(&dialogs);
    platform::setLauncher(&launcher);
    Form1::commandLine.clear();
    {
        Forms forms;
        theForms = &forms;
        forms.Form1();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        theForms = nullptr;
    }
    platform::releaseSingleInstance();
    vb::setDialogBackend(nullptr);
    platform::setLauncher(nullptr);
    return 0;
}
