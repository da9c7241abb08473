// What showing a document costs: reading the longest shipped document and laying out all its pages, as the
// preview does for every document the road hands it.

#include "bench/bench.h"
#include "platform/richtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

namespace {

QByteArray longestShippedDocument() {
    QByteArray longest;
    const QDir data(QStringLiteral(VENDREL_DATA_DIR));
    for (const QFileInfo& f : data.entryInfoList({QStringLiteral("*.rtf")}, QDir::Files)) {
        QFile file(f.filePath());
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            if (bytes.size() > longest.size()) longest = bytes;
        }
    }
    return longest;
}

void BM_LoadAndLayOutLongestDocument(benchmark::State& state) {
    const QByteArray rtf = longestShippedDocument();
    int pages = 0;
    for (auto _ : state) {
        QTextDocument doc;
        pages = richtext::read(rtf, doc) ? doc.pageCount() : 0;
        if (pages < 1) {
            stop(state, QStringLiteral("the longest shipped document was not read"));
            break;
        }
    }
    state.counters["pages"] = pages;
    state.counters["bytes"] = double(rtf.size());
}
BENCHMARK(BM_LoadAndLayOutLongestDocument)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace
