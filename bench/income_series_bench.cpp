// An income series of 10,000 points (both parents' wages over a 100 x 100 grid), from the button to the
// written results file; the file is handed to a recording handler instead of the user's text editor.

#include "bench/bench.h"
#include "documents/analysis/whatif.h"
#include "documents/form5.h"
#include "main/form1.h"
#include "tools/form23.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

namespace {

class OpenedFiles : public QObject {
    Q_OBJECT
  public slots:
    void open(const QUrl& url) { last = url; }

  public:
    QUrl last;
};

void BM_IncomeSeries10000Points(benchmark::State& state) {
    Forms* forms = startProgram(state);
    if (!forms) return;
    Form1& f1 = forms->Form1();
    OpenedFiles opened;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    analysis::setQuietly(f1.Combo13, QStringLiteral("2"));
    analysis::setQuietly(f1.Combo4, QStringLiteral("1"));
    analysis::setQuietly(f1.Combo5, QStringLiteral("1"));
    forms->Form5().recalculate();
    Form23& f23 = forms->Form23();
    const char* boxes[] = {"20000", "119000", "1000", "10000", "109000", "1000"};
    for (int i = 0; i < 6; ++i)
        analysis::setQuietly(f23.Text[size_t(i + 1)], QString::fromLatin1(boxes[i]));
    const QString results = f23.resultsPath();
    for (auto _ : state) {
        opened.last.clear();
        f23.Command4->press(); // the question above 1,000 points takes its default answer, Yes
        // A line for each point, and the file handed over.
        if (takeFile(results).count('\n') < 10000 || opened.last != QUrl::fromLocalFile(results)) {
            stop(state, QStringLiteral("the income series wrote no results"));
            break;
        }
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}
BENCHMARK(BM_IncomeSeries10000Points)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

#include "income_series_bench.moc"
