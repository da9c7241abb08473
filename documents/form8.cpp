/*
 * The preview window: it shows one RTF document in a rich text control and offers printing, PDF
 * output, the word processor, zoom, the viewing font and the clipboard, plus the "." menu's
 * twenty-percent override and the income-beyond-guidelines statistics. Two text files in the user
 * folder persist its state. The size file is read in Form_Load and written in Form_Unload. The
 * font file is reapplied on each activation and rewritten on each zoom or font change. Printing
 * and PDF output both go through printPages, and twenty and twentycalc write Form11's override
 * boxes from Form5's gross incomes before Form5 recalculates.
 */
#include "documents/form8.h"

#include "documents/form5.h"
#include "adjustments/form11.h"
#include "engine/rules/taxrules.h"
#include "main/form1.h"
#include "platform/dialogs.h"
#include "platform/pdfprint.h"
#include "platform/textfile.h"
#include "platform/wholefile.h"
#include "documents/form13.h"
#include "platform/system.h"
#include "platform/webview.h"
#include "settings/form18.h"

#include <QMenu>
#include <QMenuBar>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

namespace {

// A parent's override for each of federal tax, state tax and FICA: a third of 20% of the gross income.
QString twentyPercentShare(double gross) {
    // Each of the three overrides gets a third of 20%: a gross of 3000 gives 0.2 × 3000 / 3 = 200
    // per box, so the three together make 600.
    return vb::plainNumber(0.2 * gross / 3);
}

} // namespace

// Key preview lets the form's key handlers see +, - and Esc before the text control does. The
// actions are all made here, but the menu bar that shows them is only built in setVisible.
Form8::Form8(Forms& owner) : AppForm(owner) {
    setCaption(QStringLiteral("PREVIEW"));
    KeyPreview = true;
    Move(0, 0, 12000, 9000);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 0, 0);
    TXTextControl1 = new vb::RichTextControl(this);
    TXTextControl1->setObjectName(QStringLiteral("TXTextControl1"));
    TXTextControl1->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(TXTextControl1);

    // Names the action, ties its trigger to the handler and hands the action back, so each member
    // can be assigned in one statement.
    auto item = [](QAction* action, const char* name, auto handler) {
        action->setObjectName(QString::fromLatin1(name));
        QObject::connect(action, &QAction::triggered, handler);
        return action;
    };
    // Top-level commands sit directly on the menu bar rather than in a menu, so they are bare
    // actions owned by the window.
    auto command = [this](const QString& text) { return new QAction(text, this); };
    menuprint = item(command(QStringLiteral("  Print  ")), "menuprint", [this] { printDocument(); });
    menuselectprinter = item(command(QStringLiteral("  Select Printer  ")), "menuselectprinter",
                             [this] { forms.Form13().Show(); });
    print = item(command(QStringLiteral("  Edit in Word Processor  ")), "print", [this] { editInWordProcessor(); });
    Zoomin = item(command(QStringLiteral("  Zoom In +  ")), "Zoomin", [this] { zoominpluskey(); });
    Zoomout = item(command(QStringLiteral("  Zoom Out -  ")), "Zoomout", [this] { zoomoutminuskey(); });
    options = new QMenu(QStringLiteral("  Options  "), this);
    options->setObjectName(QStringLiteral("options"));
    menufontforviewing = item(options->addAction(QStringLiteral("Font For Viewing")), "menufontforviewing",
                              [this] { fontForViewing(); });
    menudefaultfont =
        item(options->addAction(QStringLiteral("Default Font")), "menudefaultfont", [this] { defaultFont(); });
    copytoclipboard = item(options->addAction(QStringLiteral("Copy to Clipboard")), "copytoclipboard",
                           [this] { copyToClipboard(); });
    clearclipboard = item(options->addAction(QStringLiteral("Empty and Clear the Clipboard")), "clearclipboard",
                          [] { platform::clearClipboard(); });
    saveaspdf = item(options->addAction(QStringLiteral("Convert file to PDF format")), "saveaspdf",
                     [this] { saveAsPdf(); });
    Exit = item(command(QStringLiteral("  RETURN  ")), "Exit", [this] { returnToMain(); });

    deb = new QMenu(QStringLiteral("."), this);
    twentyItem = deb->addAction(QStringLiteral("20%"));
    twentyItem->setObjectName(QStringLiteral("twenty"));
    QObject::connect(twentyItem, &QAction::triggered, [this] { twenty(); });
    // The affidavit's own commands: the altered affidavit, and the affidavit without its marriage line.
    d = deb->addAction(QStringLiteral("Altered Financial Affidavit"));
    d->setObjectName(QStringLiteral("d"));
    QObject::connect(d, &QAction::triggered, [this] { forms.Form5().deb(); });
    removeinrethemarriageline = deb->addAction(QStringLiteral("Remove 'In re the marriage' line"));
    removeinrethemarriageline->setObjectName(QStringLiteral("removeinrethemarriageline"));
    QObject::connect(removeinrethemarriageline, &QAction::triggered,
                     [this] { forms.Form5().toggleMarriageLine(); });
    beyondguidelines = deb->addAction(QStringLiteral("Inome Beyond Guidelines"));
    beyondguidelines->setObjectName(QStringLiteral("beyondguidelines"));
    // highincome lets vb::Error out only when the web page cannot be shown, so this handler
    // answers with the site address instead.
    QObject::connect(beyondguidelines, &QAction::triggered, [this] {
        try {
            highincome();
        } catch (const vb::Error&) {
            // The page could not be shown even on the second attempt: the preview stays as it was.
            vb::MsgBox(
                QStringLiteral("Unable to connect to the internet using this function.\r\n\r\nHowever, you "
                               "can find us by visiting ") +
                    Form18::siteAddress(),
                vb::vbOKOnly, QStringLiteral("Vendrel 2016 - Internet Support"));
        }
    });
}

// The bar is built on the first show only; a non-null menuBar skips this on every later show. The
// list's order is the bar's order.
void Form8::setVisible(bool visible) {
    if (visible && !menuBar) {
        menuBar = new QMenuBar(this);
        for (QAction* a : {menuprint, menuselectprinter, print, Zoomin, Zoomout, options->menuAction(), Exit,
                           deb->menuAction()})
            menuBar->addAction(a);
        layout()->setMenuBar(menuBar);
    }
    AppForm::setVisible(visible);
}

void Form8::clearDocument() {
    documentPath_.clear();
    TXTextControl1->clear();
}

// documentPath_ is set only after the load returns, so a load that throws leaves the path that
// clearDocument emptied.
void Form8::loadDocument(const QString& path) {
    TXTextControl1->load(path);
    documentPath_ = path;
}

QString Form8::captionFileName() const {
    // Drops the caption's first ten characters; callers trim what remains and use it as the
    // document's file name.
    return Caption().mid(10);
}

// ---- Settings files of the window ----

namespace {

const QString FontFile = QStringLiteral("vdltxfont.txt");
const QString SizeFile = QStringLiteral("vdl-viewsize.txt");

// A whole number as the runtime writes it: a blank in front of a positive one.
QString wholeNumber(double value) {
    // Rounds to the nearest whole number: 90 gives " 90" and -5 gives "-5".
    const long long n = std::llround(value);
    return (n < 0 ? QString() : QStringLiteral(" ")) + QString::number(n);
}

} // namespace

// Writes the font name on the first line and the zoom on the second, the layout that applyFontFile
// reads. Only access errors are reported; other write errors are dropped.
void Form8::writeFontFile(const QString& font, int zoom) {
    const QString path = forms.Form1().userp + FontFile;
    try {
        textfile::writeLines(path, {font, wholeNumber(zoom)});
    } catch (const vb::Error& e) {
        if (textfile::isAccessError(e.number())) vb::MsgBox(Form1::fileAccessMessage(path, e));
    }
}

void Form8::applyFontFile() {
    const QString path = forms.Form1().userp + FontFile;
    QStringList lines;
    try {
        lines = textfile::readLines(path);
        // A file with fewer than two lines is treated like a missing one.
        if (lines.size() < 2) throw vb::Error(vb::ErrInputPastEndOfFile);
    } catch (const vb::Error&) {
        // A missing or cut file gets the defaults; the control keeps what it shows.
        try {
            // "90" is written without the leading blank, which vb::val reads the same way.
            textfile::writeLines(path, {QStringLiteral("Times New Roman"), QStringLiteral("90")});
        } catch (const vb::Error&) {
        }
        keepOnScreen();
        return;
    }
    // The font name applies even when the zoom line is unusable. A zoom outside 1 to 1000, or text
    // that reads as 0, leaves the current zoom.
    TXTextControl1->setFontName(lines[0]);
    const double zoom = vb::val(lines[1]);
    if (zoom > 0 && zoom <= 1000) TXTextControl1->setZoom(int(zoom));
    keepOnScreen();
}

// A window that is off the left or top edge is pulled back to 0. One that starts beyond the
// screen's width or height also goes back to 0, not to the far edge.
void Form8::keepOnScreen() {
    int left = Left(), top = Top();
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (left > ScreenWidth()) left = 0;
    if (top > ScreenHeight()) top = 0;
    if (left != Left() || top != Top()) Move(left, top);
}

// The size file holds left, top, width and height, in the order Form_Unload writes them. A short
// file, a non-number, or a width or height under 1500 falls back to the default placement.
void Form8::Form_Load() {
    try {
        const QStringList lines = textfile::readLines(forms.Form1().userp + SizeFile);
        if (lines.size() < 4) throw vb::Error(vb::ErrInputPastEndOfFile);
        bool ok = true;
        int numbers[4];
        for (int i = 0; i < 4; ++i) {
            const QString t = lines[i].trimmed();
            double v = t.toDouble(&ok);
            if (!ok) throw vb::Error(vb::ErrTypeMismatch);
            numbers[i] = int(std::lround(v));
        }
        // A size too small to show anything is no size the user chose.
        if (numbers[2] < 1500 || numbers[3] < 1500) throw vb::Error(vb::ErrInvalidPropertyValue);
        Move(numbers[0], numbers[1], numbers[2], numbers[3]);
        forms.unload(13);
        // The font file is applied only when the saved size was usable; Form_Activate applies it
        // again in any case.
        applyFontFile();
    } catch (const vb::Error&) {
        // Default placement: full width 12000, and 1500 less than the screen's height.
        Move(0, 0, 12000, ScreenHeight() - 1500);
    }
}

void Form8::Form_Activate() {
    // Runs on every activation, so the font and zoom are re-read from the file each time the
    // window gets focus.
    forms.unload(13);
    applyFontFile();
}

void Form8::Form_Deactivate() {
    // Nothing happens during unloading. Otherwise, when neither window 21 nor the main window is
    // visible, the main window is shown.
    if (isUnloaded()) return;
    if (!forms.isVisible(21) && !forms.isVisible(1)) forms.Form1().Show();
}

// When Check17 is ticked it is switched off and on again, so anything that responds to its value
// runs once more. An unticked box is left alone.
void Form8::recheckSharedCare() {
    Form1& f1 = forms.Form1();
    if (f1.Check17->Value() == 1) {
        f1.Check17->setValue(0);
        f1.Check17->setValue(1);
    }
}

void Form8::Form_Unload() {
    try {
        // A failed recheck is ignored, so the window still closes and its size is still saved.
        recheckSharedCare();
    } catch (const vb::Error&) {
    }
    if (!forms.isVisible(1) && !forms.isVisible(21)) forms.Form1().Show();
    const QString path = forms.Form1().userp + SizeFile;
    try {
        QStringList lines;
        // Saved as left, top, width and height, one number per line, which is the order Form_Load
        // expects.
        for (int v : {Left(), Top(), Width(), Height()})
            lines << vb::printNumber(v);
        textfile::writeLines(path, lines);
    } catch (const vb::Error& e) {
        if (textfile::isAccessError(e.number())) vb::MsgBox(Form1::fileAccessMessage(path, e));
    }
}

void Form8::returnToMain() {
    recheckSharedCare();
    if (!forms.isVisible(21)) forms.Form1().Show();
    Unload();
}

// ---- Keys ----

void Form8::Form_KeyPress(int& keyAscii) {
    // Only Esc, + and - are handled here; every other key reaches the control unchanged. Setting
    // keyAscii to 0 keeps the handled key from the control.
    if (keyAscii != 27 && keyAscii != '+' && keyAscii != '-') return;
    // While window 21 is visible these keys are left to the control.
    if (forms.isVisible(21)) return;
    const int key = keyAscii;
    keyAscii = 0;
    if (key == 27) {
        forms.Form1().Show();
        Unload();
    } else if (key == '+') {
        zoominpluskey();
    } else {
        zoomoutminuskey();
    }
}

void Form8::Form_KeyDown(int keyCode, int shift) {
    // Ctrl+Alt+F9 (without Shift) opens the document in the word processor at once.
    if (keyCode != vb::vbKeyF9 || shift != (vb::vbCtrlMask | vb::vbAltMask)) return;
    const QString caption = Caption();
    // Everything from the tilde on, trimmed, is taken as a file name in the user folder. A caption
    // without a tilde does nothing, and a failed launch is ignored.
    const int tilde = caption.indexOf(u'~');
    if (tilde < 0) return;
    try {
        launchFromCaption(caption.mid(tilde).trimmed());
    } catch (const vb::Error&) {
    }
}

// ---- Zoom and font ----

void Form8::zoominpluskey() {
    // From 90 the zoom goes to 100. From 100 both steps apply: 100 → 110 → 130. Above 100 the step
    // is 20, up to 390. A zoom of 390 or more stays where it is.
    int z = TXTextControl1->zoom();
    if (z >= 390) return;
    if (z <= 100) z += 10;
    if (z > 100) z += 20;
    TXTextControl1->setZoom(z);
    writeFontFile(TXTextControl1->fontName(), z);
}

// Stepping out from 130 gives 110, then 90, then down by tens to 20; a zoom of 20 or less stays.
// Like the step in, the new factor is saved with the current font name.
void Form8::zoomoutminuskey() {
    int z = TXTextControl1->zoom();
    if (z <= 20) return;
    if (z <= 100) z -= 10;
    if (z > 100) z -= 20;
    TXTextControl1->setZoom(z);
    writeFontFile(TXTextControl1->fontName(), z);
}

// Selecting all the text makes the font dialog's choice apply to the whole document. Only the font
// name and zoom are saved; the size is reset to 10 afterwards and is not kept in the file.
void Form8::fontForViewing() {
    TXTextControl1->setSelStart(0);
    TXTextControl1->setSelLength(TXTextControl1->text().size());
    TXTextControl1->showFontDialog();
    TXTextControl1->setSelLength(0);
    writeFontFile(TXTextControl1->fontName(), TXTextControl1->zoom());
    TXTextControl1->setFontSize(10);
}

void Form8::defaultFont() {
    // The file is written before the control changes, so the next activation keeps Times New Roman
    // even if setting the font fails.
    writeFontFile(QStringLiteral("Times New Roman"), TXTextControl1->zoom());
    TXTextControl1->setFontName(QStringLiteral("Times New Roman"));
    TXTextControl1->setFontSize(10);
}

void Form8::copyToClipboard() {
    // The whole text is selected so that the copy takes the entire document; the selection is
    // cleared afterwards.
    TXTextControl1->setSelStart(0);
    TXTextControl1->setSelLength(TXTextControl1->text().size());
    TXTextControl1->copySelection();
    TXTextControl1->setSelLength(0);
    vb::MsgBox(QStringLiteral("This document has been copied to the 'clipboard'.  You can paste this document into "
                              "another application.\r\n\r\nIf the clipboard holds sensitive financial "
                              "information, you should clear the clipboard when no longer needed."));
}

// ---- Printing ----

void Form8::printPages(QPrinter& printer) {
    const int n = TXTextControl1->pageCount();
    // An empty document opens no print job at all.
    if (n == 0) return;
    const richtext::PageSetup& page = TXTextControl1->pageSetup();
    printer.setFullPage(true);
    // Page sizes divided by 20 are taken as points, so the page setup is in twentieths of a point:
    // a width of 12240 becomes 612 points, which is 8.5 inches. Full-page mode with zero margins
    // leaves placement to the control's own page layout.
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(page.paperWidth / 20.0, page.paperHeight / 20.0),
                                                QPageSize::Point),
                                      QPageLayout::Portrait, QMarginsF()));
    printer.setDocName(captionFileName().trimmed());
    QPainter painter;
    // Every failure in this method becomes vb::Error with ErrPathFileAccess, which printDocument
    // reports with its number.
    if (!painter.begin(&printer)) throw vb::Error(vb::ErrPathFileAccess);
    for (int i = 1; i <= n; ++i) {
        // A new page is started before every page after the first; if that fails, the whole job is
        // aborted rather than left half printed.
        if (i > 1 && !printer.newPage()) {
            printer.abort();
            throw vb::Error(vb::ErrPathFileAccess);
        }
        TXTextControl1->printPage(painter, printer, i);
    }
    if (!painter.end()) throw vb::Error(vb::ErrPathFileAccess);
}

namespace {
bool openForUser(const QString& path) {
    // Hands the file to whatever the system opens local files with.
    return platform::WebView::externalHandler()(QUrl::fromLocalFile(path));
}
} // namespace

void Form8::printDocument() {
    QPrinter printer(QPrinter::HighResolution);
    // When Form13 supplies a printer, the document prints there and any error is reported in one
    // message; this branch never falls through to the PDF route.
    if (Form13::useCurrentPrinter(printer)) {
        try {
            printPages(printer);
        } catch (const vb::Error& e) {
            vb::MsgBox(QStringLiteral("Unable to print the document ") + captionFileName().trimmed() +
                       QStringLiteral(" on the printer ") + printer.printerName() + QStringLiteral(".\r\r") +
                       QStringLiteral("Error ") + QString::number(e.number()) + QStringLiteral(" 100"));
        }
        return;
    }
    // Without any printer the pages go to a PDF file that the user names.
    if (TXTextControl1->pageCount() == 0) return;
    pdfprint::printWithoutPrinter(suggestedPdf(), [this](QPrinter& printer) { printPages(printer); });
}

// An empty path means the user cancelled the dialog. The file is opened for the user only when
// writing it succeeds.
void Form8::saveAsPdf() {
    const QString path = pdfprint::choose(QStringLiteral("Save the document as PDF"), suggestedPdf());
    if (!path.isEmpty() && pdfprint::write(path, [this](QPrinter& printer) { printPages(printer); }))
        openForUser(path);
}

QString Form8::suggestedPdf() const {
    // Only a ".rtf" ending, in any case, is replaced: "smith.rtf" gives "smith.pdf" in the client
    // folder, while "smith.doc" gives "smith.doc.pdf".
    QString base = captionFileName().trimmed();
    if (base.endsWith(QStringLiteral(".rtf"), Qt::CaseInsensitive)) base.chop(4);
    return forms.Form1().clientFolder() + base + QStringLiteral(".pdf");
}

// ---- The word processor ----

void Form8::launchFromCaption(const QString& fileName) {
    // The launcher lives in the program folder (ap) and the document in the user folder (userp). A
    // launcher that does not start raises ErrFileNotFound.
    if (!platform::startProgram(forms.Form1().ap + QStringLiteral("vdl-wp"), {forms.Form1().userp + fileName}))
        throw vb::Error(vb::ErrFileNotFound);
}

void Form8::editInWordProcessor() {
    try {
        const int answer = vb::MsgBox(
            QStringLiteral("You may open this document in a word processor however it is important to save your "
                           "data in the Vendrel as a data file.\r\n\r\nWould you like to save your information "
                           "to a data file before continuing?\r\n\r\n"),
            vb::vbYesNo);
        // The case is saved first when the user asks; the document opens either way.
        if (answer == vb::vbYes) forms.Form1().Command11->press();
        launchFromCaption(captionFileName());
    } catch (const vb::Error&) {
        // Any error, including a failed launch, brings back the main window unless window 21 is
        // showing.
        if (!forms.isVisible(21)) forms.Form1().Show();
    }
}

// All six overrides are emptied first, so a parent whose flag is off is left with no override.
// Text31, Text32 and Text37 take the noncustodial gross (fyr1), and Text40, Text41 and Text42 the
// custodial gross (fyr2). This method does not recalculate.
void Form8::twentycalc() {
    Form11& f11 = forms.Form11();
    for (vb::TextBox* box : {f11.Text31, f11.Text40, f11.Text32, f11.Text41, f11.Text37, f11.Text42})
        box->setText(QString());
    Form5& f5 = forms.Form5();
    if (twentypercentnc.num() == 1) {
        const QString value = twentyPercentShare(f5.fyr1);
        for (vb::TextBox* box : {f11.Text31, f11.Text32, f11.Text37})
            box->setText(value);
    }
    if (twentypercentc.num() == 1) {
        const QString value = twentyPercentShare(f5.fyr2);
        for (vb::TextBox* box : {f11.Text40, f11.Text41, f11.Text42})
            box->setText(value);
    }
}

void Form8::twenty() {
    Form11& f11 = forms.Form11();
    Form5& f5 = forms.Form5();
    const QString title = QStringLiteral("20% of Gross Calculation");
    // The loop runs at most twice. It exists only so that the continue below can come back to the
    // switch-off branch.
    for (;;) {
        for (vb::TextBox* box : {f11.Text31, f11.Text40, f11.Text32, f11.Text41, f11.Text37, f11.Text42})
            box->setText(QString());
        // When the option is on, any use of the command switches it off: the flags are cleared and
        // the support is recalculated without the emptied overrides.
        if (twentypercent.num() == 1) {
            twentypercent = 0;
            twentypercentnc = 0;
            twentypercentc = 0;
            f5.calc_july();
            f5.doform2_july();
            vb::MsgBox(QStringLiteral("20 percent removed - click again to reactivate 20%"));
            break;
        }
        if (vb::MsgBox(
                QStringLiteral("This will set the overrides to 20% of gross income evenly divided over "
                               "federal, state and FICA.\r\n\r\nContinue?"),
                vb::vbYesNo, title) == vb::vbNo)
            break;
        // The support before any override changes, for the message that compares it with the new
        // figure.
        const double oldAmount = f5.msa;
        // Set before the parents are asked, so that choosing neither leaves the option marked on.
        // The next pass then switches it off and recalculates.
        twentypercent = 1;
        const bool ncp = vb::MsgBox(QStringLiteral("Do you want to set NONCUSTODIAL income to 20% of gross?"),
                                    vb::vbYesNo, title) == vb::vbYes;
        if (ncp) {
            twentypercentnc = 1;
            for (vb::TextBox* box : {f11.Text31, f11.Text32, f11.Text37})
                box->setText(twentyPercentShare(f5.fyr1));
        }
        const bool cp = vb::MsgBox(QStringLiteral("Do you want to set CUSTODIAL income to 20% of gross?"),
                                   vb::vbYesNo, title) == vb::vbYes;
        if (cp) {
            twentypercentc = 1;
            for (vb::TextBox* box : {f11.Text40, f11.Text41, f11.Text42})
                box->setText(twentyPercentShare(f5.fyr2));
        }
        // Neither parent: the option goes off again.
        if (!ncp && !cp) continue;
        // The calculation runs before the worksheet is drawn, so msa already holds the new support
        // when it is read.
        f5.calc_july();
        const double newAmount = f5.msa;
        f5.doform2_july();
        vb::MsgBox(
            QStringLiteral("Form #2 now displayed. Overrides set to 20% of gross evenly divided over "
                           "federal, state and FICA.\r\n\r\nMonthly child support changed from ") +
            vb::money(oldAmount) + QStringLiteral(" to ") +
            vb::money(newAmount) +
            QStringLiteral("\r\n\r\nIF YOU MAKE ANY FURTHER CHANGES YOU MUST REDO THIS 20% CALCULATION "
                           "(see overrides)."));
        break;
    }
    TXTextControl1->setFocus(Qt::OtherFocusReason);
}

void Form8::highincome() {
    Form5& f5 = forms.Form5();
    // The statistics are not given at all when Form5's Check3 is ticked.
    if (f5.Check3->Value() == 1) {
        vb::MsgBox(QStringLiteral(
            "These statistics for income beyond the guidelines are not supplied for shared custody."));
        return;
    }
    using vb::CrLf;
    const QString page = Form18::pageAddress(QStringLiteral("/discretionary/discretionary.htm"));
    const int style = vb::vbYesNo | vb::vbDefaultButton2;
    QString msg;
    try {
        bool isNumber = false;
        // The number of children comes from the main window's Combo13; text that is not a number
        // stops the statistics here.
        const double children = forms.Form1().Combo13->Text().trimmed().toDouble(&isNumber);
        if (!isNumber) throw vb::Error(vb::ErrTypeMismatch);
        const double p = rules::ceilingPercentage(children);
        // The alternative basic support is in whole dollars; the figure is first taken to the digits it
        // is read with, so that 14.496% of 25,000 stays 3,624.
        const double alternative = std::trunc(vb::roundTo(p * f5.canmi, 6));
        // The noncustodial parent's share: for example, an alternative of 3624 at percinc1 = 60
        // gives 2174.4. The difference is measured against the guideline support msa.
        const double share = alternative * f5.percinc1 / 100;
        const double difference = share - f5.msa;
        const QString percent = vb::plainNumber(100 * p);
        auto paragraph = [&](const QString& text) { msg += text + CrLf + CrLf; };
        paragraph(QStringLiteral(
            "WARNING - THIS INFORMATION HAS BEEN PROVIDED AT THE REQUEST OF SUBSCRIBERS AND IS "
            "NOT PART OF THE GUIDELINES."));
        paragraph(QStringLiteral(
                      "Combined basic support amount for $25,000 net monthly income (maximum allowed) is ") +
                  vb::format(f5.lineE, QStringLiteral("$##,##0")) + u'.');
        paragraph(QStringLiteral("The percentage required to arrive at this guideline basic support is ") +
                  percent + QStringLiteral("% "));
        paragraph(QStringLiteral("The combined adjusted net income in this calculation is ") +
                  vb::money(f5.canmi) + u'.');
        paragraph(
            QStringLiteral("Applying ") + percent + QStringLiteral("% to the entire combined income of ") +
            vb::money(f5.canmi) +
            QStringLiteral(" (instead of only $25,000) creates an alternative basic support obligation of ") +
            vb::money(alternative) + u'.');
        paragraph(
            QStringLiteral("Applying this higher level of basic support to the NCP's proportional share of "
                           "combined income (") +
            vb::format(f5.percinc1, QStringLiteral("#0.0000")) +
            QStringLiteral("%) the NCP's child support would have been ") +
            vb::money(share) + QStringLiteral(".     "));
        paragraph(QStringLiteral("That is ") + vb::money(difference) +
                  QStringLiteral(" more than the current guideline monthly child support of ") +
                  vb::money(f5.msa) + u'.');
        msg += QStringLiteral("Would you like more information from our website?");
        // Any answer other than Yes ends the command here without opening the page.
        if (vb::MsgBox(msg, style) != vb::vbYes) return;
        Form18::showPage(forms, page);
    } catch (const vb::Error&) {
        // The message as far as it was built; a page that fails again goes to the caller.
        if (vb::MsgBox(msg, style) == vb::vbYes) Form18::showPage(forms, page);
    }
}
