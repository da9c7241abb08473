/*
 * Reads an RTF byte stream into a QTextDocument and a PageSetup, lays the document out on pages
 * and draws single pages. Reader walks the bytes once, copying a State at every opening brace and
 * dropping it at the closing one, so each group's character, paragraph and destination settings
 * end with the group. Text gathers in pending_ and enters the document only when the character
 * format is about to change or a paragraph ends. Font and colour tables fill lookup tables that
 * charFormat() consults later. readInto() fills the document with no page size, read() or layOut()
 * then gives it pages and applies the keep rules, and drawPage() needs a laid-out document.
 */
#include "platform/richtext.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>
#include <QTextOption>
#include <cctype>
#include <vector>

namespace richtext {

namespace {

// Compared with the stack's size: an opening brace at this depth only counts in deepSkipped_, and
// its closing brace uncounts it, so the group's content is read under the innermost kept State.
constexpr int MaxDepth = 1000;       // deeper nesting is read as text of the innermost kept group
constexpr int MaxKeptUnits = 1 << 16; // \ucN larger than this is nonsense and clamped

// Twips to the document's layout units; every indent, tab, margin and page size from the file goes
// through it.
double units(int twips) {
    return twips / TwipsPerUnit;
}

// Destinations whose content is no text of the document.
bool skippedDestination(const QByteArray& word) {
    // Exact, case-sensitive matches: a word found here makes its group Skip even without a leading
    // \*.
    static const char* const names[] = {
        "stylesheet", "info",      "pict",      "object",       "header",      "footer",    "headerl",
        "headerr",    "headerf",   "footerl",   "footerr",      "footerf",     "fldinst",   "themedata",
        "datastore",  "listtable", "rsidtbl",   "generator",    "xmlnstbl",    "mmathPr",   "ftnsep",
        "ftnsepc",    "aftnsep",   "aftnsepc",  "footnote",     "bkmkstart",   "bkmkend",   "xe",
        "tc",         "revtbl",    "filetbl",   "latentstyles", "listoverridetable", "colorschememapping",
        "pgdsctbl",   "template",  "nonshppict", "shp",         "annotation",  "atnid",     "atnauthor",
        "objdata",    "userprops", "docvar",    "txe",          "rxe",         "private",   "pn",
        "listtext",   "operator",  "author",    "title",        "subject",     "keywords",  "comment",
        "company",    "doccomm",   "hlinkbase", "fchars",       "lchars",      "wgrffmtfilter"};
    for (const char* n : names)
        if (word == n) return true;
    return false;
}

// Where the current group's text goes; Skip drops its text and every later control word until the
// group closes.
enum class Destination { Text, FontTable, ColorTable, Skip };

// Reset whole by \plain. halfPoints 24 gives 12 pt. colour indexes colours_, and 0 leaves the
// foreground unset.
struct CharState {
    int font = -1; // -1: the default font
    int halfPoints = 24;
    bool bold = false, italic = false, underline = false;
    int colour = 0;
};

// Measures in twips, reset by \pard. pendingTab is the kind \tql, \tqr, \tqc or \tqdec set for the
// next \tx, which uses it and returns it to LeftTab.
struct ParaState {
    Qt::Alignment align = Qt::AlignLeft;
    int left = 0, right = 0, first = 0, before = 0, after = 0;
    QList<QTextOption::Tab> tabs;
    QTextOption::TabType pendingTab = QTextOption::LeftTab;
    bool keep = false, keepNext = false; // \keep, \keepn
};

// The block properties that carry \keep and \keepn to the page layout.
constexpr int KeepTogether = QTextFormat::UserProperty + 1;
// Read back by keepOnPages() once the document has a page size.
constexpr int KeepWithNext = QTextFormat::UserProperty + 2;

struct State {
    Destination dest = Destination::Text;
    CharState chr;
    ParaState para;
    int uc = 1;
};

// One pass over the bytes; run() is meant to be called once per Reader.
class Reader {
  public:
    // Plain text and \'hh bytes are decoded as Windows-1252, one byte giving one character.
    Reader(const QByteArray& in, QTextDocument& doc, PageSetup& page)
        : in_(in), doc_(doc), page_(page), cursor_(&doc), decoder_("windows-1252") {}

    void run();

  private:
    void controlWord(const QByteArray& word, bool hasParam, int param);
    void controlSymbol(char c);
    void text(const QString& s);
    void byte(uchar b);
    void flushPending();
    void endParagraph();
    QTextCharFormat charFormat() const;
    QTextBlockFormat blockFormat() const;
    void fontTableText(const QString& s);
    void finishFontEntry();

    // stack_ is never empty: it starts with one State, and a closing brace never pops the last.
    State& st() { return stack_.back(); }

    const QByteArray& in_;
    QTextDocument& doc_;
    PageSetup& page_;
    QTextCursor cursor_;
    QStringDecoder decoder_;
    std::vector<State> stack_{State{}};
    int deepSkipped_ = 0;           // groups past MaxDepth, read into the innermost kept one
    QString pending_;               // text not yet inserted, all in the current character format
    int skipFallback_ = 0;          // characters of a \u fallback still to drop
    bool pageBreakBefore_ = false;  // the paragraph being built starts a new page
    // Set by \deff; used where a group names no font (-1) or a font the table lacks.
    int defaultFont_ = 0;
    // The first entry for a number wins: finishFontEntry() never replaces one.
    QHash<int, QString> fonts_;
    int fontEntry_ = -1;            // the font table entry being read
    QString fontName_;
    std::vector<QColor> colours_;
    // Gathered from \red, \green and \blue until a ';' in the colour table closes the entry.
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colourSet_ = false;
    bool destinationNext_ = false;  // the group began with \*
};

// The family goes font, then default font, then Times New Roman. Size is bounded to 1..3276 half
// points: \fs24 gives 12 pt. A colour index of 0, past the table, or naming an empty entry leaves
// the text's own colour.
QTextCharFormat Reader::charFormat() const {
    const CharState& c = stack_.back().chr;
    QTextCharFormat f;
    QString family = fonts_.value(c.font < 0 ? defaultFont_ : c.font);
    if (family.isEmpty()) family = fonts_.value(defaultFont_);
    if (family.isEmpty()) family = QStringLiteral("Times New Roman");
    f.setFontFamilies({family});
    f.setFontPointSize(qBound(1, c.halfPoints, 3276) / 2.0);
    f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(c.italic);
    f.setFontUnderline(c.underline);
    if (c.colour > 0 && size_t(c.colour) < colours_.size() && colours_[size_t(c.colour)].isValid())
        f.setForeground(colours_[size_t(c.colour)]);
    return f;
}

// Tab stops shift by the left indent: with \li720 a \tx1440 lands units(720) from the indent, and
// a \tx360 at or before the indent is dropped.
QTextBlockFormat Reader::blockFormat() const {
    const ParaState& p = stack_.back().para;
    QTextBlockFormat f;
    f.setAlignment(p.align);
    f.setLeftMargin(units(p.left));
    f.setRightMargin(units(p.right));
    f.setTextIndent(units(p.first));
    f.setTopMargin(units(p.before));
    f.setBottomMargin(units(p.after));
    // Tab stops count from the page margin; the layout counts them from the paragraph's indent.
    QList<QTextOption::Tab> tabs;
    for (QTextOption::Tab t : p.tabs) {
        t.position -= units(p.left);
        if (t.position > 0) tabs << t;
    }
    f.setTabPositions(tabs);
    // Set by \page for the paragraph after it.
    if (pageBreakBefore_) f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    if (p.keep) f.setProperty(KeepTogether, true);
    if (p.keepNext) f.setProperty(KeepWithNext, true);
    return f;
}

// All pending text takes the format at flush time, which is why every character change flushes
// first.
void Reader::flushPending() {
    if (pending_.isEmpty()) return;
    cursor_.insertText(pending_, charFormat());
    pending_.clear();
}

// Formats the block being ended, then opens the next with the same formats; the next paragraph's
// own formats replace these when it ends.
void Reader::endParagraph() {
    flushPending();
    cursor_.setBlockFormat(blockFormat());
    // The paragraph mark carries the character format, so an empty line keeps its height.
    cursor_.setBlockCharFormat(charFormat());
    // Cleared before the new block so only the paragraph that \page ended gets the break... the
    // break then moves to the next paragraph when \page sets the flag again after this call.
    pageBreakBefore_ = false;
    cursor_.insertBlock(blockFormat(), charFormat());
}

// ColorTable text never arrives here: run() reads it directly.
void Reader::text(const QString& s) {
    if (s.isEmpty()) return;
    switch (st().dest) {
    case Destination::Text:
        pending_ += s;
        break;
    case Destination::FontTable:
        fontTableText(s);
        break;
    default:
        break;
    }
}

void Reader::byte(uchar b) {
    if (skipFallback_ > 0) {
        --skipFallback_;
        return;
    }
    const char c = char(b);
    text(decoder_.decode(QByteArrayView(&c, 1)));
}

// "{\f0 Arial;}" gives fonts_[0] = "Arial"; characters before any \f gather but are dropped at the
// ';' since no entry is open.
void Reader::fontTableText(const QString& s) {
    for (QChar c : s) {
        if (c == u';') {
            finishFontEntry();
        } else {
            fontName_ += c;
        }
    }
}

// Stores the trimmed name only for an open, unseen entry number, and always closes the entry.
void Reader::finishFontEntry() {
    if (fontEntry_ >= 0 && !fonts_.contains(fontEntry_)) fonts_.insert(fontEntry_, fontName_.trimmed());
    fontEntry_ = -1;
    fontName_.clear();
}

// Escaped \\, \{ and \} are text and count as fallback characters. \~ is a no-break space, \_ a
// non-breaking hyphen, \- a soft hyphen, and a backslash before a line end ends a paragraph.
void Reader::controlSymbol(char c) {
    switch (c) {
    case '\\':
    case '{':
    case '}':
        if (skipFallback_ > 0) {
            --skipFallback_;
            return;
        }
        text(QString(QLatin1Char(c)));
        break;
    case '~':
        text(QString(QChar(0x00A0)));
        break;
    case '_':
        text(QString(QChar(0x2011)));
        break;
    case '-':
        text(QString(QChar(0x00AD)));
        break;
    case '*':
        destinationNext_ = true;
        break;
    case '\n':
    case '\r':
        if (st().dest == Destination::Text) endParagraph();
        break;
    default:
        break;
    }
}

// Destination words are checked before starred, so "\*\fonttbl" is still read as a font table. Any
// word clears the \* mark.
void Reader::controlWord(const QByteArray& w, bool hasParam, int n) {
    State& s = st();
    const bool starred = destinationNext_;
    destinationNext_ = false;
    // A group that starts with \* or a known non-text destination is skipped whole.
    if (w == "fonttbl") {
        s.dest = Destination::FontTable;
        return;
    }
    if (w == "colortbl") {
        s.dest = Destination::ColorTable;
        return;
    }
    if (skippedDestination(w)) {
        s.dest = Destination::Skip;
        return;
    }
    if (starred) {
        s.dest = Destination::Skip;
        return;
    }
    // Once a group is Skip, nothing inside it changes state, though a nested group may still
    // switch its own destination.
    if (s.dest == Destination::Skip) return;
    if (s.dest == Destination::FontTable) {
        // \fN opens an entry; one left open without its ';' is stored first.
        if (w == "f" && hasParam) {
            if (fontEntry_ >= 0) finishFontEntry();
            fontEntry_ = n;
            fontName_.clear();
        }
        return;
    }
    if (s.dest == Destination::ColorTable) {
        // Each component is clamped to 0..255. colourSet_ tells "\red0\green0\blue0;" (black) from
        // a bare ';' (an empty entry).
        if (w == "red") red_ = qBound(0, n, 255), colourSet_ = true;
        else if (w == "green") green_ = qBound(0, n, 255), colourSet_ = true;
        else if (w == "blue") blue_ = qBound(0, n, 255), colourSet_ = true;
        return;
    }

    // A control word is one character of a \u fallback.
    if (skipFallback_ > 0 && w != "u") {
        --skipFallback_;
        return;
    }
    // \b and \b1 switch on, \b0 switches off.
    const bool on = !hasParam || n != 0;
    CharState& c = s.chr;
    ParaState& p = s.para;
    auto characterChange = [this] { flushPending(); };

    if (w == "par") {
        endParagraph();
    } else if (w == "line") {
        text(QString(QChar(QChar::LineSeparator)));
    } else if (w == "page") {
        endParagraph();
        // The flag set after endParagraph() belongs to the paragraph that follows.
        pageBreakBefore_ = true;
    } else if (w == "tab") {
        text(QStringLiteral("\t"));
    } else if (w == "plain") {
        characterChange();
        c = CharState{};
    } else if (w == "pard") {
        p = ParaState{};
    } else if (w == "b") {
        characterChange();
        c.bold = on;
    } else if (w == "i") {
        characterChange();
        c.italic = on;
    } else if (w == "ul") {
        characterChange();
        c.underline = on;
    } else if (w == "ulnone") {
        characterChange();
        c.underline = false;
    } else if (w == "f") {
        characterChange();
        // \f with no number returns to the default font.
        c.font = hasParam ? n : -1;
    } else if (w == "fs") {
        characterChange();
        // \fs0, a negative size or a bare \fs gives 24 half points.
        c.halfPoints = hasParam && n > 0 ? n : 24;
    } else if (w == "cf") {
        characterChange();
        c.colour = n;
    } else if (w == "keep") {
        p.keep = on;
    } else if (w == "keepn") {
        p.keepNext = on;
    } else if (w == "qc") {
        p.align = Qt::AlignHCenter;
    } else if (w == "ql") {
        p.align = Qt::AlignLeft;
    } else if (w == "qr") {
        p.align = Qt::AlignRight;
    } else if (w == "qj") {
        p.align = Qt::AlignJustify;
    } else if (w == "tql") {
        p.pendingTab = QTextOption::LeftTab;
    } else if (w == "tqr") {
        p.pendingTab = QTextOption::RightTab;
    } else if (w == "tqc") {
        p.pendingTab = QTextOption::CenterTab;
    } else if (w == "tqdec") {
        p.pendingTab = QTextOption::DelimiterTab;
    } else if (w == "tx") {
        // Only positive positions, at most 256 per paragraph; a decimal tab aligns on '.'.
        if (n > 0 && p.tabs.size() < 256) {
            QTextOption::Tab tab(units(n), p.pendingTab, p.pendingTab == QTextOption::DelimiterTab ? u'.' : QChar());
            p.tabs << tab;
        }
        p.pendingTab = QTextOption::LeftTab;
    } else if (w == "li") {
        p.left = n;
    } else if (w == "ri") {
        p.right = n;
    } else if (w == "fi") {
        p.first = n;
    } else if (w == "sb") {
        p.before = qMax(0, n);
    } else if (w == "sa") {
        p.after = qMax(0, n);
    } else if (w == "paperw") {
        // Paper sizes over one inch (1440 twips) are taken, up to 50 inches; margins are clamped
        // to 0..10 inches.
        if (n > 1440) page_.paperWidth = qMin(n, 1440 * 50);
    } else if (w == "paperh") {
        if (n > 1440) page_.paperHeight = qMin(n, 1440 * 50);
    } else if (w == "margl") {
        page_.marginLeft = qBound(0, n, 1440 * 10);
    } else if (w == "margr") {
        page_.marginRight = qBound(0, n, 1440 * 10);
    } else if (w == "margt") {
        page_.marginTop = qBound(0, n, 1440 * 10);
    } else if (w == "margb") {
        page_.marginBottom = qBound(0, n, 1440 * 10);
    } else if (w == "deff") {
        defaultFont_ = n;
    } else if (w == "uc") {
        s.uc = qBound(0, n, MaxKeptUnits);
    } else if (w == "u") {
        int code = n;
        if (code < 0) code += 65536;
        if (code > 0 && code < 65536) text(QString(QChar(char16_t(code))));
        skipFallback_ = s.uc;
    } else if (w == "emdash") {
        text(QString(QChar(0x2014)));
    } else if (w == "endash") {
        text(QString(QChar(0x2013)));
    } else if (w == "bullet") {
        text(QString(QChar(0x2022)));
    } else if (w == "lquote") {
        text(QString(QChar(0x2018)));
    } else if (w == "rquote") {
        text(QString(QChar(0x2019)));
    } else if (w == "ldblquote") {
        text(QString(QChar(0x201C)));
    } else if (w == "rdblquote") {
        text(QString(QChar(0x201D)));
    } else if (w == "emspace" || w == "enspace" || w == "qmspace") {
        text(QStringLiteral(" "));
    }
    // Every other word changes nothing we show.
}

// Ends with the last paragraph formatted in place, not followed by a new block.
void Reader::run() {
    const qsizetype size = in_.size();
    qsizetype i = 0;
    while (i < size) {
        const char ch = in_[i];
        if (ch == '{') {
            ++i;
            // Past MaxDepth the brace is only counted; no State is copied.
            if (stack_.size() >= MaxDepth) {
                ++deepSkipped_;
                continue;
            }
            // Flushed before the copy so the text before the brace keeps the outer format.
            flushPending();
            stack_.push_back(stack_.back());
            destinationNext_ = false;
            // A \* mark or a fallback count never carries across a brace.
            skipFallback_ = 0;
        } else if (ch == '}') {
            ++i;
            if (deepSkipped_ > 0) {
                --deepSkipped_;
                continue;
            }
            if (stack_.size() <= 1) continue; // a stray closing brace
            flushPending();
            const Destination leaving = stack_.back().dest;
            stack_.pop_back();
            // Leaving the table closes its last entry; leaving a nested entry group such as "{\f1
            // Arial}" inside it closes that entry if a name was read without its ';'.
            if (leaving == Destination::FontTable && st().dest != Destination::FontTable) finishFontEntry();
            if (leaving == Destination::FontTable && st().dest == Destination::FontTable && fontEntry_ >= 0 &&
                !fontName_.isEmpty())
                finishFontEntry();
            destinationNext_ = false;
            skipFallback_ = 0;
        } else if (ch == '\\') {
            ++i;
            if (i >= size) break; // a backslash at the very end
            const char next = in_[i];
            // "\fs24 Hello": the word "fs" has parameter 24, the space goes with it, and "Hello"
            // is plain text. A '-' counts only before a digit.
            if (std::isalpha(uchar(next))) {
                const qsizetype start = i;
                while (i < size && std::isalpha(uchar(in_[i])) && i - start < 32)
                    ++i;
                const QByteArray word = in_.mid(start, i - start);
                bool hasParam = false;
                bool negative = false;
                long long value = 0;
                if (i < size && in_[i] == '-' && i + 1 < size && std::isdigit(uchar(in_[i + 1]))) {
                    negative = true;
                    ++i;
                }
                int digits = 0;
                while (i < size && std::isdigit(uchar(in_[i]))) {
                    // Digits after the tenth are passed over, so the value fits before it is
                    // clamped to the int range.
                    if (digits < 10) value = value * 10 + (in_[i] - '0');
                    ++digits;
                    ++i;
                    hasParam = true;
                }
                if (i < size && in_[i] == ' ') ++i; // the delimiter belongs to the word
                value = qBound<long long>(-2147483647LL, negative ? -value : value, 2147483647LL);
                controlWord(word, hasParam, int(value));
            } else if (next == '\'') {
                ++i;
                int v = 0, got = 0;
                // Up to two hex digits; "\'e9" gives one byte of value 233, dropped in a Skip
                // group.
                while (got < 2 && i < size && std::isxdigit(uchar(in_[i]))) {
                    v = v * 16 + QByteArray(1, in_[i]).toInt(nullptr, 16);
                    ++i;
                    ++got;
                }
                if (got > 0 && st().dest != Destination::Skip) byte(uchar(v));
            } else {
                ++i;
                // In a Skip group only \* is heard, so a starred word can still mark a nested
                // group Skip.
                if (st().dest != Destination::Skip || next == '*') controlSymbol(next);
                // Any symbol but '*' cancels a pending \*.
                destinationNext_ = destinationNext_ && next == '*';
            }
        } else if (ch == '\r' || ch == '\n') {
            ++i; // line ends of the file mean nothing
        } else {
            // A run of plain text.
            const qsizetype start = i;
            // A run stops at braces, backslashes and line ends, which are never text of the
            // document.
            while (i < size && in_[i] != '{' && in_[i] != '}' && in_[i] != '\\' && in_[i] != '\r' && in_[i] != '\n')
                ++i;
            const Destination d = st().dest;
            if (d == Destination::Skip) continue;
            // Each ';' closes a colour entry; other characters there are ignored.
            if (d == Destination::ColorTable) {
                for (qsizetype k = start; k < i; ++k) {
                    if (in_[k] != ';') continue;
                    colours_.push_back(colourSet_ ? QColor(red_, green_, blue_) : QColor());
                    red_ = green_ = blue_ = 0;
                    colourSet_ = false;
                }
                continue;
            }
            qsizetype k = start;
            // Fallback characters are dropped byte by byte from the run's start.
            while (skipFallback_ > 0 && k < i) {
                --skipFallback_;
                ++k;
            }
            if (k < i) text(decoder_.decode(QByteArrayView(in_.constData() + k, i - k)));
        }
    }
    flushPending();
    cursor_.setBlockFormat(blockFormat());
    cursor_.setBlockCharFormat(charFormat());
}

// A 1x1 image whose resolution is UnitsPerInch dots per inch (0.0254 m per inch), shared by every
// document so fonts and twips measure in the same units.
QImage& layoutDevice() {
    static QImage image = [] {
        QImage im(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(UnitsPerInch / 0.0254);
        im.setDotsPerMeterX(dotsPerMeter);
        im.setDotsPerMeterY(dotsPerMeter);
        return im;
    }();
    return image;
}

} // namespace

void prepareLayout(QTextDocument& doc) {
    doc.documentLayout()->setPaintDevice(&layoutDevice());
}

namespace {
// Reads the text and the page; the document keeps no page, so nothing is laid out yet.
bool readInto(const QByteArray& rtf, QTextDocument& doc, PageSetup& page, QString* error) {
    // The page is reset before the check, so a refused file still yields a default PageSetup.
    doc.clear();
    page = PageSetup();
    qsizetype start = 0;
    // A byte-order mark or blank lines before the document are forgiven.
    if (rtf.startsWith("\xEF\xBB\xBF")) start = 3;
    while (start < rtf.size() && std::isspace(uchar(rtf[start])))
        ++start;
    if (rtf.mid(start, 5) != "{\\rtf") {
        if (error) *error = QStringLiteral("The file is no RTF document.");
        return false;
    }
    prepareLayout(doc);
    // No page while the text goes in: the layout waits for layOut() and lays the document out once, not again
    // after every piece of text.
    doc.setPageSize(QSizeF(0, 0));
    doc.setUndoRedoEnabled(false);
    {
        QTextOption option = doc.defaultTextOption();
        // Default tab stops every 720 twips, half an inch, where a paragraph sets none.
        option.setTabStopDistance(units(720));
        doc.setDefaultTextOption(option);
    }
    const QByteArray body = start ? rtf.mid(start) : rtf;
    Reader reader(body, doc, page);
    reader.run();

    // The margins are known only once the whole file is read, so the root frame gets them last.
    doc.setDocumentMargin(0);
    QTextFrameFormat frame = doc.rootFrame()->frameFormat();
    frame.setLeftMargin(units(page.marginLeft));
    frame.setRightMargin(units(page.marginRight));
    frame.setTopMargin(units(page.marginTop));
    frame.setBottomMargin(units(page.marginBottom));
    doc.rootFrame()->setFrameFormat(frame);
    return true;
}
} // namespace

// Lays out only what was read; pageOut is filled even on failure, then with a default PageSetup.
bool read(const QByteArray& rtf, QTextDocument& doc, PageSetup* pageOut, QString* error) {
    PageSetup page;
    const bool ok = readInto(rtf, doc, page, error);
    if (ok) layOut(doc, page);
    if (pageOut) *pageOut = page;
    return ok;
}

// The caller must call layOut() before the document has pages to draw.
bool readWithoutLayout(const QByteArray& rtf, QTextDocument& doc, PageSetup& page) {
    return readInto(rtf, doc, page, nullptr);
}

namespace {
// \keep and \keepn: a paragraph kept together, or a run of paragraphs each kept with the next (an oath and
// its signature lines), that would cross into the next page starts on that page instead, when it fits on one.
void keepOnPages(QTextDocument& doc, const PageSetup& page) {
    const auto kept = [](const QTextBlock& b) {
        const QTextBlockFormat f = b.blockFormat();
        return f.boolProperty(KeepTogether) || f.boolProperty(KeepWithNext);
    };
    QTextBlock block = doc.begin();
    while (block.isValid() && !kept(block))
        block = block.next();
    // Returns before the page height is used when no block carries either property.
    if (!block.isValid()) return; // most documents: nothing to lay out now
    const double pageHeight = doc.pageSize().height();
    const double room = pageHeight - units(page.marginTop + page.marginBottom);
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    for (; block.isValid(); block = block.next()) {
        if (!kept(block)) continue;
        QTextBlock last = block;
        // A run of KeepWithNext blocks extends to the first block without it, or to the document's
        // end.
        while (last.blockFormat().boolProperty(KeepWithNext) && last.next().isValid())
            last = last.next();
        const double top = layout->blockBoundingRect(block).top();
        const double bottom = layout->blockBoundingRect(last).bottom();
        // With pageHeight 1000, top 950 and bottom 1100 the page numbers 0 and 1 differ; the 0.5
        // keeps a block ending exactly at 1000 on page 0.
        const bool crosses = int(top / pageHeight) != int((bottom - 0.5) / pageHeight);
        // Only a run no taller than the room between margins is moved; a longer one would cross
        // any page anyway.
        if (crosses && bottom - top <= room) {
            QTextBlockFormat f = block.blockFormat();
            f.setPageBreakPolicy(f.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).setBlockFormat(f);
        }
        // Continues after the run, so its inner blocks are not taken as runs of their own.
        block = last;
    }
}
} // namespace

void layOut(QTextDocument& doc, const PageSetup& page) {
    // A page too small for its margins still gets room for a line.
    const double width = qMax(units(page.paperWidth), units(page.marginLeft + page.marginRight) + 48);
    const double height = qMax(units(page.paperHeight), units(page.marginTop + page.marginBottom) + 48);
    doc.setPageSize(QSizeF(width, height));
    keepOnPages(doc, page);
}

// Shifts the document up by index page heights and clips to one page, so page 2 draws the band
// from 2 to 3 page heights; text is drawn black.
void drawPage(QTextDocument& doc, QPainter& painter, int index) {
    const QSizeF size = doc.pageSize();
    painter.save();
    painter.setClipRect(QRectF(QPointF(0, 0), size));
    painter.translate(0, -index * size.height());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, index * size.height(), size.width(), size.height());
    context.palette.setColor(QPalette::Text, Qt::black);
    doc.documentLayout()->draw(&painter, context);
    painter.restore();
}

} // namespace richtext
