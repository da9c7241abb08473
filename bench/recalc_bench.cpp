// What one amount entry costs: the two recalculations the pay-period conversion runs, with the real windows,
// on a case with both parents' wages, self-employment, child care and health insurance.

#include "bench/bench.h"
#include "documents/form5.h"
#include "main/form1.h"

namespace {

void BM_AmountEntryRecalculation(benchmark::State& state) {
    Forms* forms = startProgram(state);
    if (!forms) return;
    Form1& f1 = forms->Form1();
    Form5& f5 = forms->Form5();
    putMeasuredCase(f1);
    vb::setQuietly(f1.Combo13, QStringLiteral("2"));
    bool odd = false;
    for (auto _ : state) {
        // The entry changes the NCP's wage, as the pay-period conversion would.
        vb::setQuietly(f1.Text3, odd ? QStringLiteral("52000.00") : QStringLiteral("52400.00"));
        odd = !odd;
        f1.Label95->setCaption(QString());
        f5.recalculate();
        if (f1.Label95->Caption().isEmpty()) {
            stop(state, QStringLiteral("the recalculation gave no guideline amount"));
            break;
        }
    }
    benchmark::DoNotOptimize(f5.msa);
}
BENCHMARK(BM_AmountEntryRecalculation)->Unit(benchmark::kMicrosecond);

} // namespace
