#pragma once
// The rich-text reader: the RTF our documents and shipped templates use, read into a QTextDocument that is
// laid out on the document's own paper size and margins. Anything else in a file (unknown control words,
// pictures, fields' instructions, stray braces) is skipped, never trusted: the reader only ever adds text and
// formatting, and no input can make it fail other than not being RTF at all.

#include <QByteArray>
#include <QSizeF>
#include <QString>

class QPainter;
class QTextDocument;

namespace richtext {

// Layout units: pixels at 96 dots per inch, so that 15 twips make one unit.
constexpr double TwipsPerUnit = 15.0;
constexpr double UnitsPerInch = 96.0;

// The page as the document declares it, in twips (RTF's defaults: US Letter, 1.25" and 1" margins).
struct PageSetup {
    int paperWidth = 12240, paperHeight = 15840;
    int marginLeft = 1800, marginRight = 1800, marginTop = 1440, marginBottom = 1440;
};

// Reads `rtf` into `doc` (emptied first) and lays it out in pages. False, with the reason in `error`, when the
// bytes are not an RTF document; the document is then left empty.
bool read(const QByteArray& rtf, QTextDocument& doc, PageSetup* page = nullptr, QString* error = nullptr);

// As read(), but the document is not laid out: it has no page until layOut() gives it the one it declares.
// Laying out takes longer than reading; a document that is not shown yet need not wait for it.
bool readWithoutLayout(const QByteArray& rtf, QTextDocument& doc, PageSetup& page);
void layOut(QTextDocument& doc, const PageSetup& page);

// A fixed paint device for layout, so that pages break the same way on every screen and in every test.
void prepareLayout(QTextDocument& doc);

// Draws page `index` (0-based) of a laid-out document, its top-left corner at the painter's origin, in layout
// units (scale the painter for the target device).
void drawPage(QTextDocument& doc, QPainter& painter, int index);

} // namespace richtext
