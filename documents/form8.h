#pragma once
// The preview window. It also holds the twenty-percent option, which the recalculation reads.

#include "main/forms.h"
#include "platform/runtime.h"

class QAction;
class QMenu;
class QMenuBar;

// The twenty-percent-of-gross option: on, and for which parents. Closing the preview keeps it; a new case
// leaves it alone too, as the preview is not among the windows a new case discards.
struct Form8Vars {
    vb::Var twentypercent, twentypercentnc, twentypercentc;
};

class Form8 : public AppForm, public Form8Vars {
  public:
    explicit Form8(Forms& owner);

    // The control that shows the document.
    QWidget* TXTextControl1 = nullptr;

    // The document road's hand-over: empties the shown document, then loads an RTF file into it. A file that
    // cannot be read or is no RTF raises vb::Error and leaves the preview empty.
    void clearDocument();
    void loadDocument(const QString& path);
    QString documentPath() const { return documentPath_; }

    // Menu bar; the "." menu carries special commands of the calculation.
    QMenuBar* menuBar = nullptr;
    QMenu* deb = nullptr;
    QAction* twentyItem = nullptr;       // "20%": switches the twenty-percent option
    QAction* beyondguidelines = nullptr; // "Inome Beyond Guidelines": the statistics of highincome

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
};
