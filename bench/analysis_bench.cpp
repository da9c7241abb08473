// One analysis report of a full shared-care case, from the button to the written file: the recalculations,
// every section, the cash medical table over the smaller numbers of children, and the write.

#include "bench/bench.h"
#include "documents/analysis/whatif.h"
#include "documents/form5.h"
#include "documents/road.h"
#include "main/form1.h"

#include <QFile>

namespace {

void BM_AnalysisReportSharedCare(benchmark::State& state) {
    Forms* forms = startProgram(state);
    if (!forms) return;
    Form1& f1 = forms->Form1();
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
    forms->Form5().Check3->setValueQuietly(1);
    const QString report = road::documentPath(*forms, QStringLiteral("~analysis.rtf"));
    QFile::remove(report);
    for (auto _ : state) {
        f1.Command15->press();
        if (!takeFile(report).contains("Pat Noncustodial")) {
            stop(state, QStringLiteral("no analysis report was written"));
            break;
        }
    }
}
BENCHMARK(BM_AnalysisReportSharedCare)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace
