// Worksheet Form #1 of a twelve-child case with its step-down rows (11 down to 4 children), from the F9 key
// to the written file: the recalculations, both income sections, section III, the eight step-down rows and
// the write.

#include "bench/bench.h"
#include "documents/analysis/whatif.h"
#include "documents/form5.h"
#include "documents/road.h"
#include "main/form1.h"

#include "platform/dialogs.h"
#include "tools/form16.h"
#include <QFile>

namespace {

void BM_WorksheetForm1TwelveChildren(benchmark::State& state) {
    Forms* forms = startProgram(state);
    if (!forms) return;
    Form1& f1 = forms->Form1();
    Form16& f16 = forms->Form16();
    // Sets a control without raising its reactions, as bench.h's measured case does.
    const auto put = [](auto* control, const char* text) {
        analysis::setQuietly(control, QString::fromLatin1(text));
    };
    put(f1.Text1, "Pat Noncustodial");
    put(f1.Text2, "Chris Custodial");
    put(f1.Text3, "95000.00");
    put(f1.Text4, "41000.00");
    put(f1.Text18, "4800.00");
    put(f1.Combo15, "1");
    put(f1.Text13, "1800.00");
    put(f1.Combo13, "12");
    put(f1.Combo4, "6");
    put(f1.Combo5, "6");
    put(f1.Combo14, "128 to 147");
    // Eight step-down rows, for 11 down to 4 children. Each row's seven values go into Form16's
    // seven lists at the same index, NCP in List1 and CP in List2. For example, the first NCP row
    // reads 11, 5, 0, 1, 4800, 1800, 0.
    for (int n = 11; n >= 4; --n) {
        const QString k = QString::number(n);
        const QStringList ncp = {k, "5", "0", "1", "4800", "1800", "0"};
        const QStringList cp = {k, "5", "0", "0", "0", "0", "0"};
        for (int c = 0; c < 7; ++c) {
            f16.List1[size_t(c)]->AddItem(ncp[c]);
            f16.List2[size_t(c)]->AddItem(cp[c]);
        }
    }
    forms->Form5().petitioner = QStringLiteral("NC");
    const QString worksheet = road::documentPath(*forms, QStringLiteral("~form1.rtf"));
    // A worksheet left by an earlier run would otherwise let the first iteration pass without
    // writing.
    QFile::remove(worksheet);
    for (auto _ : state) {
        f1.Form_KeyDown(vb::vbKeyF9, 0);
        // takeFile removes the file, so each iteration passes only if its own F9 wrote it again.
        if (!takeFile(worksheet).contains("Pat Noncustodial")) {
            stop(state, QStringLiteral("no worksheet was written"));
            break;
        }
    }
}
BENCHMARK(BM_WorksheetForm1TwelveChildren)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace
