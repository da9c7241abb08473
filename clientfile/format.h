#pragma once
// The client file as text: reading a whole file into its parts, checked from the first line through
// "end stream" before anything of a case is touched, and turning the lines of a case into the file's bytes.
// Nothing here knows the windows, so the reader can be driven by any bytes.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace clientfile {

constexpr int FixedLines = 783;
// A client file is about 10 KB; one far larger than any case makes is refused unread, and no case is written
// larger.
constexpr qint64 FileLimit = 4 * 1024 * 1024;
// What a file larger than FileLimit is, in the messages that refuse it.
inline QString largerThanAnyClientFile() {
    return QStringLiteral("larger than a client file can be (4 MB)");
}
constexpr int NotesLine = 382; // the case notes
constexpr int ListCount = 22;  // the affidavit lists: 9 asset sections, 12 expense categories, installments
inline const QString BeginStream = QStringLiteral("begin stream");
inline const QString EndStream = QStringLiteral("end stream");
// The replacement of a line break inside a value: the file has one value a line.
inline constexpr QChar LineBreakMark = QChar(0xB6);

// Lines that hold a tick: read as a number rounded to a whole number, which must be 0, 1 or 2.
bool isTickLine(int line);

// A file read whole and found sound.
struct Content {
    QStringList fixed; // lines 1 to 783: fixed[n - 1] is line n
    std::array<int, ListCount> counts{};
    std::array<QStringList, ListCount> rows;
    int dependentsCount = 0;
    QStringList dependents;

    const QString& line(int n) const { return fixed[n - 1]; }
};

// What is wrong with a file that cannot be opened.
struct Problem {
    QString what; // one sentence for the user
    int line = 0; // the line concerned, 0 for the whole file
};

// Reads and checks a client file. Fails on an empty file, a first line that does not begin with "QUSK", a
// file that ends before "end stream", a tick line that holds no tick, a count that is no whole 16-bit number,
// and a missing "begin stream" or "end stream". A fixed part longer than 783 lines is read with the lines in
// excess joined back into the case notes (where they came from: their line breaks) when every other value is
// then at its own line, and fails otherwise; no value is ever read from another value's line.
std::optional<Content> parse(const QByteArray& bytes, Problem* problem = nullptr);

// The number read at the start of a line, rounded to a whole number as a 16-bit integer holds it (client
// files of earlier installations were read that way); nullopt when it does not fit.
std::optional<int> wholeNumber(const QString& line);

// A value made fit for one line: each line break becomes the mark, and a value that reads exactly
// "begin stream" gets one trailing blank so that it is never taken for the marker.
QString oneLine(const QString& value);
// A value read back: the marks become line breaks again.
QString lineBreaksBack(const QString& value);

// The bytes of the file: each line in Windows-1252 followed by CR LF. A character that Windows-1252 cannot
// hold is written as "?"; `unencodable` receives the indexes of the lines that held one.
QByteArray encode(const QStringList& lines, QList<int>* unencodable = nullptr);

} // namespace clientfile
