#include "documents/worksheets/namecolumns.h"

namespace worksheets {

namespace {

// Advance widths of Times New Roman (and of Liberation Serif, which word processors put in its place), in
// thousandths of the font size: the printable ASCII characters from the blank on, then the Latin-1 ones from
// the no-break space on.
constexpr short AsciiWidths[95] = {
    250, 333, 408, 500, 500, 833, 778, 180, 333, 333, 500, 564, 250, 333, 250, 278, 500, 500, 500, 500,
    500, 500, 500, 500, 500, 500, 278, 278, 564, 564, 564, 444, 921, 722, 667, 667, 722, 611, 556, 722,
    722, 333, 389, 722, 611, 889, 722, 722, 556, 722, 667, 556, 611, 722, 722, 944, 722, 722, 611, 333,
    278, 333, 469, 500, 333, 444, 500, 444, 500, 444, 333, 500, 500, 278, 278, 500, 278, 778, 500, 500,
    500, 500, 333, 389, 278, 500, 500, 722, 500, 500, 444, 480, 200, 480, 541};
constexpr short LatinWidths[96] = {
    250, 333, 500, 500, 500, 500, 200, 500, 333, 760, 276, 500, 564, 333, 760, 500, 400, 549, 300, 300,
    333, 576, 453, 333, 333, 300, 310, 500, 750, 750, 750, 444, 722, 722, 722, 722, 722, 722, 889, 667,
    611, 611, 611, 611, 333, 333, 333, 333, 722, 722, 722, 722, 722, 722, 722, 564, 722, 722, 722, 722,
    722, 722, 556, 500, 444, 444, 444, 444, 444, 444, 667, 444, 444, 444, 444, 444, 278, 278, 278, 278,
    500, 500, 500, 500, 500, 500, 500, 549, 500, 500, 500, 500, 500, 500, 500, 500};
// Any other character counts as wide as the font size, wider than any of the above: a name is never taken
// for narrower than it prints.
constexpr int OtherWidth = 1000;

int thousandths(QChar c) {
    const char16_t u = c.unicode();
    if (u >= 32 && u < 127) return AsciiWidths[u - 32];
    if (u >= 160 && u < 256) return LatinWidths[u - 160];
    return OtherWidth;
}

// The text's width in twips at the size: a half point is 10 twips.
double widthOf(const QString& text, int halfPoints) {
    long sum = 0;
    for (QChar c : text)
        sum += thousandths(c);
    return sum * halfPoints * 10 / 1000.0;
}

} // namespace

QStringList columnLines(const QString& name, int halfPoints, int widthTwips) {
    const auto fits = [&](const QString& text) { return widthOf(text, halfPoints) <= widthTwips; };
    if (fits(name)) return {name};
    QStringList lines;
    QString line;
    for (QString word : name.split(u' ', Qt::SkipEmptyParts)) {
        const QString joined = line.isEmpty() ? word : line + u' ' + word;
        if (fits(joined)) {
            line = joined;
            continue;
        }
        if (!line.isEmpty()) lines << line;
        // A word wider than the column: as much of it on each line as fits, at least one character.
        while (!fits(word)) {
            qsizetype cut = 1;
            while (cut + 1 < word.size() && fits(word.left(cut + 1)))
                ++cut;
            if (word.at(cut - 1).isHighSurrogate()) ++cut; // a character is never cut in two
            lines << word.left(cut);
            word = word.mid(cut);
        }
        line = word;
    }
    if (!line.isEmpty() || lines.isEmpty()) lines << line;
    return lines;
}

} // namespace worksheets
