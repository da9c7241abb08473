#pragma once
// The read-only rich-text control of the preview: shows an RTF document page by page at a zoom factor, and
// offers what the preview and printing need of it (text, font, selection, copy, page count, printing).

#include "platform/richtext.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QTextDocument>
#include <functional>
#include <optional>

class QPrinter;

namespace vb {

class RichTextControl : public QAbstractScrollArea {
  public:
    explicit RichTextControl(QWidget* parent = nullptr);

    // Empties the text.
    void clear();
    // Loads an RTF file. Raises vb::Error (53, 76, 75 when it cannot be read, 7 when it is larger than any
    // document or template of ours, textfile::kDataFileLimit, 380 when it is no RTF); the control is then
    // empty.
    void load(const QString& path);
    // Loads RTF bytes; false when they are no RTF (the control is then empty).
    bool loadBytes(const QByteArray& rtf);

    QTextDocument& document() {
        ensureLayout();
        return doc_;
    }
    const richtext::PageSetup& pageSetup() const { return page_; }
    QString text() const { return doc_.toPlainText(); }

    // Font name and size at the insertion point (applied to the selection when there is one).
    QString fontName() const;
    void setFontName(const QString& name);
    void setFontSize(double points);

    int selStart() const { return selStart_; }
    int selLength() const { return selLength_; }
    void setSelStart(int start);
    void setSelLength(int length);

    int zoom() const { return zoom_; }
    void setZoom(int percent);

    // The font dialog: applies the chosen font to the selection. Replaceable for tests; returns nothing when
    // the user cancels.
    std::function<std::optional<QFont>(const QFont& current)> fontDialog;
    void showFontDialog();

    // Copies the selection to the clipboard, as RTF (the whole document as loaded) and as plain text.
    void copySelection();

    int pageCount();
    // Draws one page (1-based) onto the printer's current page, scaled to its resolution.
    void printPage(QPainter& painter, QPrinter& printer, int page);

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:
    void updateScrollBars();
    // A document loaded while the control was hidden is laid out when it is shown or first asked about its
    // pages (start-up loads one into the hidden preview).
    void ensureLayout();
    bool layoutPending_ = false;
    QTextCursor selection() const;
    QTextDocument doc_;
    richtext::PageSetup page_;
    QByteArray source_;
    QString fontName_;
    int zoom_ = 100;
    int selStart_ = 0, selLength_ = 0;
};

} // namespace vb
