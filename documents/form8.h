#pragma once
// The preview window. It also holds the twenty-percent option, which the recalculation reads.

#include "main/forms.h"
#include "platform/richtextview.h"
#include "platform/runtime.h"

class QAction;
class QMenu;
class QMenuBar;
class QPrinter;

// The twenty-percent-of-gross option: on, and for which parents. Closing the preview keeps it. A new case (and
// so opening a client file) switches it off, though the preview is not among the windows a new case discards:
// left on, it would replace the next case's own overrides with twenty percent of this case's gross.
struct Form8Vars {
    vb::Var twentypercent, twentypercentnc, twentypercentc;
};

class Form8 : public AppForm, public Form8Vars {
  public:
    explicit Form8(Forms& owner);

    // The control that shows the document.
    vb::RichTextControl* TXTextControl1 = nullptr;

    // The document road's hand-over: empties the shown document, then loads an RTF file into it. A file that
    // cannot be read or is no RTF raises vb::Error and leaves the preview empty.
    void clearDocument();
    void loadDocument(const QString& path);
    QString documentPath() const { return documentPath_; }

    // Menu bar, in its order; the "." menu carries special commands of the calculation and the affidavit. The
    // commands exist from the start; the bar that shows them is made when the window is first shown, since
    // start-up loads the preview without showing it and the bar is slow to make.
    QMenuBar* menuBar = nullptr;
    QAction* menuprint = nullptr;
    QAction* menuselectprinter = nullptr;
    QAction* print = nullptr; // "Edit in Word Processor"
    QAction* Zoomin = nullptr;
    QAction* Zoomout = nullptr;
    QMenu* options = nullptr;
    QAction* menufontforviewing = nullptr;
    QAction* menudefaultfont = nullptr;
    QAction* copytoclipboard = nullptr;
    QAction* clearclipboard = nullptr;
    QAction* saveaspdf = nullptr;
    QAction* Exit = nullptr;
    QMenu* deb = nullptr;
    QAction* twentyItem = nullptr;       // "20%": switches the twenty-percent option
    QAction* d = nullptr;                // "Altered Financial Affidavit"
    QAction* removeinrethemarriageline = nullptr;
    QAction* beyondguidelines = nullptr; // "Inome Beyond Guidelines": the statistics of highincome

    // One zoom step in or out along the ladder 20, 30 ... 100, 130, 150 ... 390; the factor is remembered.
    void zoominpluskey();
    void zoomoutminuskey();

    // Commands of the menu.
    void fontForViewing();
    void defaultFont();
    void copyToClipboard();
    void printDocument();
    void saveAsPdf();
    void editInWordProcessor();
    void returnToMain();

    // Prints every page of the shown document as one job on `printer`. Raises vb::Error.
    void printPages(QPrinter& printer);
    // Where the PDF dialogs start: the shown document's name as a PDF, in the client-file list's folder.
    QString suggestedPdf() const;

    // The shown document's file name, taken back from the caption.
    QString captionFileName() const;

    void setVisible(bool visible) override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Deactivate() override;
    void Form_Unload() override;
    void Form_KeyDown(int keyCode, int shift) override;
    void Form_KeyPress(int& keyAscii) override;

    // Refills the federal tax, state tax and FICA overrides of the parents the option applies to.
    void twentycalc();
    // Switches the twenty-percent option on (asking for which parents) or off.
    void twenty();

    // What the support would be if the basic support percentage at the schedule's ceiling applied to the
    // whole combined income: one message from the last recalculation's figures, and on Yes the web page about
    // discretionary support. Throws vb::Error when that page cannot be shown even on the second attempt.
    void highincome();

  private:
    QString documentPath_;
    void writeFontFile(const QString& font, int zoom);
    void applyFontFile();
    void keepOnScreen();
    void recheckSharedCare();
    void launchFromCaption(const QString& fileName);
};
