// Reading and writing the client file's text.

#include "clientfile/format.h"

#include "platform/runtime.h"
#include "platform/textfile.h"

#include <cmath>
#include <utility>

namespace clientfile {

namespace {

// The characters Windows-1252 places at 0x80 to 0x9F; 0 where it has none.
constexpr char16_t High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                               0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int cp1252(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (int i = 0; i < 32; ++i)
        if (High[i] != 0 && High[i] == c) return 0x80 + i;
    return -1;
}

// The file's text: Windows-1252, or UTF-8 behind a byte-order mark.
QString decode(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = uchar(bytes[i]);
        out[i] = QChar(b >= 0x80 && b < 0xA0 && High[b - 0x80] != 0 ? High[b - 0x80] : char16_t(b));
    }
    return text;
}

QString quoted(const QString& s) {
    return QStringLiteral("\"") + (s.size() > 40 ? s.left(40) + QStringLiteral("...") : s) +
           QStringLiteral("\"");
}

// Whether a fixed part has every value that the writer writes the same for every case at its own line: the
// empty and reserved lines, the headings, the ticks in the number form. A value shifted by a line of another
// value meets one of them.
bool layoutHolds(const QStringList& fixed) {
    auto line = [&fixed](int n) -> const QString& { return fixed[n - 1]; };
    const std::pair<int, int> empty[] = {{76, 76},   {90, 90},   {92, 92},   {172, 184}, {204, 204},
                                         {220, 282}, {292, 293}, {316, 317}, {328, 329}, {364, 364},
                                         {373, 373}, {380, 381}, {603, 603}, {609, 782}};
    for (const auto& [first, last] : empty)
        for (int n = first; n <= last; ++n)
            if (!line(n).isEmpty()) return false;
    for (int n = 2; n <= FixedLines; ++n)
        if (isTickLine(n) && line(n) != QLatin1String(" 0 ") && line(n) != QLatin1String(" 1 ") &&
            line(n) != QLatin1String(" 2 "))
            return false;
    const auto zeroOrOne = [](const QString& v) {
        return v == QLatin1String("0") || v == QLatin1String("1");
    };
    return line(526) == QLatin1String("Employer Information") &&
           line(590) == QLatin1String("Child Information") && zeroOrOne(line(601)) && zeroOrOne(line(602)) &&
           line(606) == QLatin1String(" 0 ") && line(607) == QLatin1String(" 0 ");
}

} // namespace

bool isTickLine(int line) {
    return (line >= 97 && line <= 112) || line == 211 || line == 287 || line == 290 || line == 291 ||
           line == 407 || line == 408 || line == 608;
}

std::optional<int> wholeNumber(const QString& line) {
    // A 16-bit integer takes the nearest whole number, halves to the even one.
    const double v = std::nearbyint(vb::val(line));
    if (!(v >= -32768 && v <= 32767)) return std::nullopt;
    return int(v);
}

std::optional<Content> parse(const QByteArray& bytes, Problem* problem) {
    auto fail = [problem](const QString& what, int line = 0) -> std::optional<Content> {
        if (problem) *problem = {what, line};
        return std::nullopt;
    };
    if (bytes.isEmpty()) return fail(QStringLiteral("The file is empty."));
    const QStringList lines = textfile::splitLines(decode(bytes));
    if (lines.isEmpty() || !lines[0].startsWith(QStringLiteral("QUSK")))
        return fail(QStringLiteral("The file is not a Vendrel client file: its first line does not begin "
                                   "with \"QUSK\"."),
                    1);
    const int total = int(lines.size());
    auto endsEarly = [&](int missingLine) {
        return fail(QStringLiteral("The file ends after line %1; a client file goes on to its line \"end "
                                   "stream\". The file is incomplete or damaged.")
                        .arg(total),
                    missingLine);
    };
    if (total < FixedLines) return endsEarly(total + 1);

    // The stream part begins behind the marker. The fixed part never holds the marker (a value that reads so
    // is written with a trailing blank); a file whose case notes were written with their line breaks, by
    // installations that wrote them so, has it further on, and its notes run over several lines.
    Content c;
    int pos = -1;
    for (int i = FixedLines; i < total && pos < 0; ++i) {
        if (lines[i] != BeginStream) continue;
        if (i == FixedLines) {
            c.fixed = lines.mid(0, FixedLines);
        } else {
            const int extra = i - FixedLines;
            QStringList joined = lines.mid(0, NotesLine - 1);
            joined << lines.mid(NotesLine - 1, extra + 1).join(LineBreakMark);
            joined << lines.mid(NotesLine + extra, i - NotesLine - extra);
            // Read so only when every other value is then at its own line; a later marker line may still be
            // the real one, should a line of the notes have read "begin stream".
            if (!layoutHolds(joined)) continue;
            c.fixed = joined;
        }
        pos = i + 1;
    }
    if (pos < 0) {
        if (total == FixedLines) return endsEarly(FixedLines + 1);
        const qsizetype marker = lines.indexOf(BeginStream, FixedLines);
        if (marker > FixedLines)
            return fail(
                QStringLiteral("The file has %1 lines before the line \"begin stream\", where a client file "
                               "has %2, and the lines in excess are not the line breaks of its case notes. "
                               "The file is damaged.")
                    .arg(marker)
                    .arg(FixedLines));
        return fail(QStringLiteral("The line \"begin stream\" is missing. The file is damaged."));
    }
    for (int n = 2; n <= FixedLines; ++n) {
        const QString& value = c.line(n);
        if (isTickLine(n)) {
            const std::optional<int> tick = wholeNumber(value);
            if (!tick || *tick < 0 || *tick > 2)
                return fail(QStringLiteral("Line %1 holds %2 where a tick (0 or 1) belongs. The file is "
                                           "damaged.")
                                .arg(n)
                                .arg(quoted(value)),
                            n);
        } else if ((n == 151 || n == 525) && !wholeNumber(value)) {
            return fail(QStringLiteral("Line %1 holds %2, a number too large for it. The file is damaged.")
                            .arg(n)
                            .arg(quoted(value)),
                        n);
        }
    }

    auto count = [&](int& out) -> std::optional<Problem> {
        if (pos >= total) return Problem{QString(), pos + 1};
        const std::optional<int> n = wholeNumber(lines[pos]);
        if (!n)
            return Problem{QStringLiteral("Line %1 holds %2 where a count belongs. The file is damaged.")
                               .arg(pos + 1)
                               .arg(quoted(lines[pos])),
                           pos + 1};
        out = *n;
        ++pos;
        return std::nullopt;
    };
    auto take = [&](int n, QStringList& out) -> std::optional<Problem> {
        if (n <= 0) return std::nullopt;
        if (pos + n > total) return Problem{QString(), total + 1};
        out = lines.mid(pos, n);
        pos += n;
        return std::nullopt;
    };
    auto report = [&](const Problem& p) {
        return p.what.isEmpty() ? endsEarly(p.line) : fail(p.what, p.line);
    };

    constexpr int Assets = 9, Expenses = 12;
    for (int i = 0; i < Assets; ++i)
        if (auto p = count(c.counts[size_t(i)])) return report(*p);
    for (int i = 0; i < Assets; ++i)
        if (auto p = take(c.counts[size_t(i)], c.rows[size_t(i)])) return report(*p);
    for (int i = Assets; i < Assets + Expenses; ++i)
        if (auto p = count(c.counts[size_t(i)])) return report(*p);
    for (int i = Assets; i < Assets + Expenses; ++i)
        if (auto p = take(c.counts[size_t(i)], c.rows[size_t(i)])) return report(*p);
    if (auto p = count(c.counts[ListCount - 1])) return report(*p);
    if (auto p = take(c.counts[ListCount - 1], c.rows[ListCount - 1])) return report(*p);
    if (auto p = count(c.dependentsCount)) return report(*p);
    if (c.dependentsCount > 0) {
        if (auto p = take(c.dependentsCount, c.dependents)) return report(*p);
        QStringList dropped; // the writer puts one empty line behind the dependents
        if (auto p = take(1, dropped)) return report(*p);
    }
    if (pos >= total) return endsEarly(pos + 1);
    if (lines[pos] != EndStream)
        return fail(QStringLiteral("Line %1 holds %2 where the line \"end stream\" belongs. The file is "
                                   "damaged.")
                        .arg(pos + 1)
                        .arg(quoted(lines[pos])),
                    pos + 1);
    return c;
}

QString oneLine(const QString& value) {
    if (value == BeginStream) return value + u' ';
    if (!value.contains(u'\r') && !value.contains(u'\n')) return value;
    QString s = value;
    s.replace(QStringLiteral("\r\n"), QString(LineBreakMark));
    s.replace(u'\r', LineBreakMark);
    s.replace(u'\n', LineBreakMark);
    return s;
}

QString lineBreaksBack(const QString& value) {
    QString s = value;
    s.replace(LineBreakMark, u'\n');
    return s;
}

QByteArray encode(const QStringList& lines, QList<int>* unencodable) {
    QByteArray out;
    out.reserve(lines.size() * 8);
    for (int i = 0; i < lines.size(); ++i) {
        bool lost = false;
        const QString& line = lines[i];
        for (qsizetype k = 0; k < line.size(); ++k) {
            const QChar ch = line[k];
            int b = cp1252(ch.unicode());
            if (ch.isHighSurrogate() && k + 1 < line.size() && line[k + 1].isLowSurrogate()) ++k;
            if (b < 0 || ch == u'\r' || ch == u'\n') {
                b = '?';
                lost = true;
            }
            out += char(b);
        }
        out += "\r\n";
        if (lost && unencodable) unencodable->append(i);
    }
    return out;
}

} // namespace clientfile
