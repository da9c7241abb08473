// One analysis report of a full shared-care case, from the button to the written file: the recalculations,
// every section, the cash medical table over the smaller numbers of children, and the write.

#include "bench/bench.h"
#include "documents/analysis/whatif.h"
#include "documents/form5.h"
#include "engine/form7.h"
#include "main/form1.h"

#include <benchmark/benchmark.h>

namespace {

void BM_AnalysisReportSharedCare(benchmark::State& state) {
    Form1& f1 = theForms->Form1();
    Form5& f5 = theForms->Form5();
    const auto put = [](auto* control, const char* text) {
        analysis::setQuietly(control, QString::fromLatin1(text));
    };
    put(f1.Text1, "Pat Noncustodial");
    put(f1.Text2, "Chris Custodial");
    putMeasuredCase(f1);
    put(f1.Combo13, "4");
    put(f1.Combo4, "2");
    put(f1.Combo5, "2");
    f1.Check17->setValueQuietly(1);
    f5.Check3->setValueQuietly(1);
    for (auto _ : state) {
        f1.Command15->press();
    }
    benchmark::DoNotOptimize(f5.msa);
    f1.Check17->setValueQuietly(0);
    f5.Check3->setValueQuietly(0);
}
BENCHMARK(BM_AnalysisReportSharedCare)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace
