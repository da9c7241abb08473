// An income series of 10,000 points (both parents' wages over a 100 x 100 grid), from the button to the
// written results file; the file is handed to a recording handler instead of the user's own program.

#include "bench/bench.h"
#include "documents/analysis/whatif.h"
#include "documents/form5.h"
#include "main/form1.h"
#include "platform/webview.h"
#include "tests/support/harness.h"
#include "tools/form23.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// What the series wrote, when it is the series the benchmark names: both parents' wages, each over 100
// amounts from the Begin to the End box, one line a point in that order, and the file handed over.
QString seriesFault(const QByteArray& written, const QUrl& handedOver, const QUrl& results) {
    if (handedOver != results) return QStringLiteral("the results were not handed over");
    if (!written.contains("Wage series for both parents")) return QStringLiteral("another series ran");
    static const QRegularExpression point(QStringLiteral("^([0-9,]+)\\t\\t([0-9,]+)\\t\\t-?[0-9]+$"));
    QStringList points;
    for (const QByteArray& line : written.split('\n')) {
        const auto m = point.match(QString::fromLatin1(line).trimmed());
        if (m.hasMatch()) points << m.captured(1) + u'/' + m.captured(2);
    }
    if (points.size() != 10000) return QStringLiteral("the series wrote %1 points").arg(points.size());
    if (points.first() != u"20,000/10,000" || points[99] != u"20,000/109,000" ||
        points.last() != u"119,000/109,000")
        return QStringLiteral("the series ran over other amounts");
    return {};
}

void BM_IncomeSeries10000Points(benchmark::State& state) {
    Forms* forms = startProgram(state);
    if (!forms) return;
    Form1& f1 = forms->Form1();
    analysis::setQuietly(f1.Combo13, QStringLiteral("2"));
    analysis::setQuietly(f1.Combo4, QStringLiteral("1"));
    analysis::setQuietly(f1.Combo5, QStringLiteral("1"));
    forms->Form5().recalculate();
    Form23& f23 = forms->Form23();
    // NCP wages 20,000 to 119,000 and CP wages 10,000 to 109,000, both by 1,000.
    const char* boxes[] = {"20000", "119000", "1000", "10000", "109000", "1000"};
    for (int i = 0; i < 6; ++i)
        analysis::setQuietly(f23.Text[size_t(i + 1)], QString::fromLatin1(boxes[i]));
    const QUrl results = QUrl::fromLocalFile(f23.resultsPath());
    QUrl handedOver;
    auto& handler = platform::WebView::externalHandler();
    const auto savedHandler = handler;
    handler = [&](const QUrl& url) {
        handedOver = url;
        return true;
    };
    for (auto _ : state) {
        handedOver.clear();
        f23.Command4->press(); // the question above 1,000 points takes its default answer, Yes
        const QString fault = seriesFault(takeFile(results.toLocalFile()), handedOver, results);
        if (!fault.isEmpty()) {
            stop(state, fault);
            break;
        }
    }
    handler = savedHandler;
    if (!shownDialogs().texts().contains(
            QStringLiteral("You have asked for 10,000 calculations. Do you want to continue?")))
        stop(state, QStringLiteral("the series did not ask about its 10,000 points"));
}
BENCHMARK(BM_IncomeSeries10000Points)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
