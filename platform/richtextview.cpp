/*
 * A scrolling widget that reads RTF into a QTextDocument and paints it as white sheets stacked
 * down a grey background at a zoom percentage. Loading reads the text without laying it out and
 * sets layoutPending_; ensureLayout is the one place that runs richtext::layOut with page_, and it
 * is reached from showing, painting, page queries, printing and scroll-bar updates. The selection
 * is kept as a start and length and turned into a QTextCursor, clamped to the current document,
 * each time it is used. Painting and printing both go through richtext::drawPage with the painter
 * scaled from layout units.
 */
#include "platform/richtextview.h"

#include "platform/runtime.h"
#include "platform/textfile.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDialog>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTextCursor>

namespace vb {

namespace {
constexpr int PageGap = 12; // screen pixels between pages
}

RichTextControl::RichTextControl(QWidget* parent) : QAbstractScrollArea(parent) {
    // Page breaks then depend on the fixed layout device, not on the screen the control appears
    // on.
    richtext::prepareLayout(doc_);
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    viewport()->setPalette(pal);
    // Default dialog; tests may assign another function, and a null one counts as a cancel in
    // showFontDialog.
    fontDialog = [this](const QFont& current) -> std::optional<QFont> {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, current, this);
        if (!ok) return std::nullopt;
        return f;
    };
    clear();
}

void RichTextControl::clear() {
    doc_.clear();
    ensureLayout(); // the emptied document keeps the page of the one it held
    source_.clear();
    page_ = {};
    selStart_ = selLength_ = 0;
    updateScrollBars();
    viewport()->update();
}

bool RichTextControl::loadBytes(const QByteArray& rtf) {
    // Resetting first also clears page_, so the reader starts from RTF's default page.
    clear();
    if (!richtext::readWithoutLayout(rtf, doc_, page_)) {
        // Clearing again leaves the control in the same empty state as before the call.
        clear();
        return false;
    }
    // Kept only after a successful read; copySelection puts these bytes on the clipboard.
    source_ = rtf;
    layoutPending_ = true;
    // A hidden control leaves layout to showEvent or to the first call that needs pages.
    if (isVisible()) ensureLayout();
    updateScrollBars();
    viewport()->update();
    return true;
}

void RichTextControl::load(const QString& path) {
    clear();
    const QByteArray bytes = textfile::readBytes(path, textfile::kDataFileLimit);
    // loadBytes has already emptied the control when it reports no RTF.
    if (!loadBytes(bytes)) throw vb::Error(vb::ErrInvalidPropertyValue);
}

QTextCursor RichTextControl::selection() const {
    QTextCursor c(const_cast<QTextDocument*>(&doc_));
    // Valid cursor positions run up to characterCount() - 1; an empty document counts 1, so last
    // is 0. With selStart_ 10, selLength_ 5 and characterCount 8, both ends clamp to 7 and nothing
    // is selected.
    const int last = qMax(0, doc_.characterCount() - 1);
    c.setPosition(qBound(0, selStart_, last));
    c.setPosition(qBound(0, selStart_ + selLength_, last), QTextCursor::KeepAnchor);
    return c;
}

QString RichTextControl::fontName() const {
    // A name set through setFontName or the dialog wins over the text's format, even with no
    // selection.
    if (!fontName_.isEmpty()) return fontName_;
    QTextCursor c = selection();
    c.clearSelection();
    // A cursor's charFormat is that of the character before it, so one step forward reads the
    // character at the insertion point.
    if (!c.atEnd()) c.movePosition(QTextCursor::NextCharacter);
    const QStringList families = c.charFormat().fontFamilies().toStringList();
    return families.isEmpty() ? QStringLiteral("Times New Roman") : families.first();
}

void RichTextControl::setFontName(const QString& name) {
    // Stored even without a selection, so fontName() reports it afterwards.
    fontName_ = name;
    QTextCursor c = selection();
    if (c.hasSelection()) {
        QTextCharFormat f;
        f.setFontFamilies({name});
        c.mergeCharFormat(f);
        viewport()->update();
    }
}

void RichTextControl::setFontSize(double points) {
    QTextCursor c = selection();
    if (c.hasSelection() && points > 0) {
        QTextCharFormat f;
        f.setFontPointSize(points);
        c.mergeCharFormat(f);
        viewport()->update();
    }
}

void RichTextControl::setSelStart(int start) {
    // Setting the start collapses the selection; set the length after it.
    selStart_ = qMax(0, start);
    selLength_ = 0;
}

void RichTextControl::setSelLength(int length) {
    selLength_ = qMax(0, length);
}

void RichTextControl::setZoom(int percent) {
    zoom_ = qBound(1, percent, 1000);
    updateScrollBars();
    viewport()->update();
}

void RichTextControl::showFontDialog() {
    QTextCursor c = selection();
    QFont current(fontName());
    const std::optional<QFont> chosen = fontDialog ? fontDialog(current) : std::nullopt;
    if (!chosen) return;
    fontName_ = chosen->family();
    if (c.hasSelection()) {
        QTextCharFormat f;
        f.setFontFamilies({chosen->family()});
        // A font sized in pixels reports a negative point size, which would leave the size
        // unchanged.
        if (chosen->pointSizeF() > 0) f.setFontPointSize(chosen->pointSizeF());
        f.setFontWeight(chosen->weight());
        f.setFontItalic(chosen->italic());
        c.mergeCharFormat(f);
    }
    viewport()->update();
}

void RichTextControl::copySelection() {
    const QTextCursor c = selection();
    auto* data = new QMimeData;
    QString plain = c.selectedText();
    // selectedText separates paragraphs with U+2029, which plain-text receivers would not treat as
    // a line break.
    plain.replace(QChar::ParagraphSeparator, QStringLiteral("\n"));
    plain.replace(QChar::LineSeparator, QStringLiteral("\n"));
    data->setText(plain);
    // The whole document goes out as it was written, so a word processor receives every format.
    if (c.selectionStart() == 0 && c.selectionEnd() >= doc_.characterCount() - 1 && !source_.isEmpty()) {
        data->setData(QStringLiteral("text/rtf"), source_);
        data->setData(QStringLiteral("application/rtf"), source_);
    }
    QApplication::clipboard()->setMimeData(data);
}

int RichTextControl::pageCount() {
    ensureLayout();
    // An empty QTextDocument still reports one page; this control reports none.
    if (doc_.isEmpty()) return 0;
    return doc_.pageCount();
}

void RichTextControl::printPage(QPainter& painter, QPrinter& printer, int page) {
    ensureLayout();
    // Layout units are 96 per inch, so a 600 dpi printer gives a scale of 6.25.
    const double scale = printer.resolution() / richtext::UnitsPerInch;
    painter.save();
    painter.scale(scale, scale);
    // Callers number pages from 1, drawPage from 0.
    richtext::drawPage(doc_, painter, page - 1);
    painter.restore();
}

void RichTextControl::ensureLayout() {
    if (!layoutPending_) return;
    layoutPending_ = false;
    richtext::layOut(doc_, page_);
}

void RichTextControl::showEvent(QShowEvent* e) {
    QAbstractScrollArea::showEvent(e);
    if (!layoutPending_) return;
    ensureLayout();
    updateScrollBars();
}

void RichTextControl::updateScrollBars() {
    // The scroll bars of a hidden control wait for its layout; showing it sets them.
    if (layoutPending_ && !isVisible()) return;
    ensureLayout();
    const double z = zoom_ / 100.0;
    // 816 by 1056 units is US Letter at 96 units per inch (12240 / 15 and 15840 / 15).
    const QSizeF pageSize = doc_.pageSize().isValid() ? doc_.pageSize() : QSizeF(816, 1056);
    const int pages = doc_.isEmpty() ? 1 : qMax(1, doc_.pageCount());
    const int width = int(pageSize.width() * z) + 2 * PageGap;
    // One Letter page at 100%: width 816 + 24 = 840, height 1056 + 12 + 12 = 1080.
    const int height = int(pages * (pageSize.height() * z + PageGap)) + PageGap;
    // Content no larger than the viewport gives an empty range, so the bar has nothing to scroll.
    horizontalScrollBar()->setRange(0, qMax(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, qMax(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
}

void RichTextControl::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
}

void RichTextControl::paintEvent(QPaintEvent*) {
    ensureLayout();
    QPainter painter(viewport());
    const double z = zoom_ / 100.0;
    const QSizeF pageSize = doc_.pageSize().isValid() ? doc_.pageSize() : QSizeF(816, 1056);
    const int pages = doc_.isEmpty() ? 1 : qMax(1, doc_.pageCount());
    const double pageHeight = pageSize.height() * z;
    // The sheet is centred when the viewport is wider than page plus gaps; otherwise it sits one
    // gap in, shifted by the horizontal scroll.
    const double x = PageGap - horizontalScrollBar()->value() +
                     qMax(0.0, (viewport()->width() - pageSize.width() * z - 2 * PageGap) / 2);
    const int scrolled = verticalScrollBar()->value();
    for (int i = 0; i < pages; ++i) {
        const double y = PageGap + i * (pageHeight + PageGap) - scrolled;
        // Sheets lying wholly above or below the viewport are not drawn.
        if (y > viewport()->height() || y + pageHeight < 0) continue;
        const QRectF sheet(x, y, pageSize.width() * z, pageHeight);
        painter.fillRect(sheet, Qt::white);
        // An empty document still shows one blank sheet.
        if (doc_.isEmpty()) continue;
        painter.save();
        painter.translate(x, y);
        // Translating before scaling puts the page corner at the sheet's screen position while
        // drawPage works in layout units.
        painter.scale(z, z);
        richtext::drawPage(doc_, painter, i);
        painter.restore();
    }
}

} // namespace vb
