/*
 * Turns figures and box texts into the report's fixed-width number texts. Each column text passes
 * through column(const QString&), which completes a missing or single decimal, reformats a numeric
 * text to two decimals and fits everything to twelve characters. percent and share wrap the
 * runtime's format patterns, and rule gives the section line.
 */
#include "documents/analysis/columns.h"

#include "documents/road.h"
#include "platform/runtime.h"

namespace analysis {

namespace {

bool readsAsNumber(const QString& text, double& value) {
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok;
}

// Longer texts keep their first twelve characters; shorter ones are padded on the left.
QString fitColumn(const QString& text) {
    return text.size() > 12 ? text.left(12) : text.rightJustified(12, u' ');
}

} // namespace

QString column(double figure) {
    return column(vb::plainNumber(figure));
}

QString column(const QString& text) {
    // A whole number gains ".00" and a single decimal its second, so that an empty box counts as nothing.
    QString t = text;
    const int point = int(t.indexOf(u'.'));
    if (point < 0)
        t += QStringLiteral(".00");
    else if (point == t.size() - 2)
        t += u'0';
    double value = 0;
    if (readsAsNumber(t, value)) return fitColumn(vb::format(value, QStringLiteral("###0.00")));
    return road::rtfText(fitColumn(t));
}

QString percent(double ratio, int decimals) {
    const QString pattern = decimals > 0 ? QStringLiteral("#0.") + QString(decimals, u'0') : QStringLiteral("#0");
    return vb::format(ratio * 100, pattern) + u'%';
}

QString share(double value) {
    QString s = vb::format(value, QStringLiteral("#0.0000"));
    if (s.startsWith(QStringLiteral("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QStringLiteral("-0.")))
        s.remove(1, 1);
    return s;
}

QString rule() {
    return QString(83, u'_') + QStringLiteral("\\par");
}

} // namespace analysis
