/*
 * Runs the selector's window. On load it scans the installed word processors, lists each finding
 * in a hidden list, and enables a button for each product found, keeping that product's command
 * line in a member. A click on a product button, or on the bottom button that shows the default
 * Word command, writes that command as the one line of vdlwpcheck.txt in the configuration folder,
 * confirms it and ends the program. Clear Preferences writes the default RTF command instead and
 * leaves the window open. The folders are set in Form_Load, so saving and the maker's site rely on
 * it having run first.
 */
#include "companions/wp/selector.h"

#include "main/installation.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "platform/wholefile.h"
#include "platform/webview.h"

#include <QApplication>
#include <QUrl>

namespace vdlwpselect {

namespace {
const QString Title = QStringLiteral("vdlwpselect");

// The maker's site as the installation names it, like every other link of the program.
QString makerSite(const wp::Paths& paths) {
    // Uses the program folder from paths, which holds nothing until Form_Load has filled it.
    return Installation::read(paths.ap).mainHost;
}
}

QString Form1::libreOfficeSite() {
    return QStringLiteral("https://www.libreoffice.org");
}

// Only builds and wires the controls; no scan and no file access happen here, as those wait for
// Form_Load. Positions and sizes are in the form's own units, and the form is 8565 by 4365 of
// them.
Form1::Form1(const wp::ScanSources& sources) : sources_(sources) {
    setCaption(QStringLiteral("Vendrel - Printing and Viewing - Select a word processor"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Move(6690, 3150, 8565, 4365);
    // Both helpers create a named child, set its caption and return it so the caller can style it
    // further.
    auto button = [this](const char* name, const char* caption, int l, int t, int w, int h) {
        auto* b = make<vb::CommandButton>(QString::fromLatin1(name), this, l, t, w, h);
        b->setCaption(QString::fromLatin1(caption));
        return b;
    };
    auto label = [this](const char* name, const char* caption, int l, int t, int w, int h) {
        auto* b = make<vb::Label>(QString::fromLatin1(name), this, l, t, w, h);
        b->setCaption(QString::fromLatin1(caption));
        return b;
    };
    // Covers the whole form as its background; Form_Load loads the picture into it.
    Image1 = make<vb::Image>(QStringLiteral("Image1"), this, 0, 0, 8565, 4365);
    Label2 = label("Label2", "", 1005, 495, 4290, 2640);
    Label2->setBackColor(QColor(0xE2, 0xC4, 0xA0));
    Label2->setBorder(true);
    Label4 = label("Label4", "Pick a word processor below...", 1005, 225, 4290, 285);
    Label4->setFontBold(true);
    Label4->setAlignment(Qt::AlignCenter);
    Label4->setBorder(true);
    Label4->setBackColor(QColor(0xE2, 0xC4, 0xA0));
    Command3 = button("Command3", "Click here to use Microsoft Word", 1140, 630, 4000, 315);
    Command4 = button("Command4", "Click here to use WordPerfect", 1140, 1080, 4000, 315);
    Command11 = button("Command11", "Click here to use LibreOffice", 1140, 1530, 4000, 315);
    Command12 = button("Command12", "Install LibreOffice (FREE)", 1455, 1845, 3300, 240);
    Command5 = button("Command5", "Click here to use OpenOffice", 1140, 2220, 4000, 315);
    Command13 = button("Command13", "Click here to use Wordpad   (Windows 10 only)", 1140, 2670, 4000, 315);
    Label3 = label("Label3", "", 5835, 540, 1965, 1515);
    Label3->setBackColor(QColor(0x00, 0x80, 0x80));
    Label3->setBorder(true);
    Command9 = button("Command9", "Clear Preferences", 5910, 615, 1815, 315);
    Command8 = button("Command8", "Help!", 5910, 990, 1815, 390);
    Command7 = button("Command7", "E&xit", 5910, 1440, 1815, 540);
    Label5 = label("Label5", "Using the cloud?  Can't find a printer?", 1080, 3420, 3795, 255);
    Label5->setFont(vb::font(QStringLiteral("Arial"), 9.75, true));
    Label6 = label("Label6", "Try this command line (if available).", 4920, 3440, 3135, 255);
    // The scan replaces this caption with the default Word command when it finds one; otherwise
    // "Unavailable" stays, and the click handler treats that text as nothing found.
    Command10 = button("Command10", "Unavailable", 1080, 3780, 6795, 315);
    Command10->setFont(vb::font(QStringLiteral("Arial"), 8.25, true));
    // Working controls below the visible area.
    Label1 = label("Label1", "", 0, 6210, 8790, 1590);
    List1 = make<vb::ListBox>(QStringLiteral("List1"), this, 0, 7900, 8790, 1500);
    Command1 = button("Command1", "Get Associations", 0, 9500, 1800, 315);

    Command1->Click = [this] { Command1_Click(); };
    Command3->Click = [this] {
        choose(ww1, QStringLiteral("The Vendrel will now use Microsoft Word for viewing and printing."));
    };
    Command4->Click = [this] {
        choose(wp1, QStringLiteral("The Vendrel will now use WordPerfect for viewing and printing."));
    };
    Command11->Click = [this] {
        choose(lo1, QStringLiteral("The Vendrel will now use LibreOffice for viewing and printing."));
    };
    Command5->Click = [this] {
        choose(oo1, QStringLiteral("The Vendrel will now use OpenOffice for viewing and printing."));
    };
    Command13->Click = [this] {
        choose(wr1, QStringLiteral(
                        "The Vendrel will now use WordPad (works on Windows 10 only) for viewing and printing."));
    };
    Command10->Click = [this] {
        const QString program = Command10->Caption().trimmed();
        // Trimming applies to this test only: a caption of blanks counts as nothing found, while
        // the choice saved below is the caption as it stands.
        if (program.isEmpty() || program == u"Unavailable") {
            vb::MsgBox(QStringLiteral("Sorry, nothing available.  If on the cloud, try using your cloud software "
                                      "such as Synch or Office365 Quick Repair to re-establish local file "
                                      "associations."),
                       vb::vbOKOnly, Title);
            return;
        }
        choose(Command10->Caption(), QStringLiteral("The Vendrel will now use ") + Command10->Caption() +
                                         QStringLiteral(" for viewing and printing."));
    };
    Command9->Click = [this] {
        // dp comes from the last scan. When it is blank, no RTF default was found and the choice
        // file is left as it was.
        if (dp.trimmed().isEmpty()) {
            vb::MsgBox(QStringLiteral("You have no word processor that has a file association with RTF files."),
                       vb::vbOKOnly, Title);
            return;
        }
        // Unlike choose, this keeps the window open after saving. A failed save has already shown
        // its own message, so it returns quietly.
        if (!saveChoice(dp)) return;
        vb::MsgBox(QStringLiteral("The default Windows printer handling Rich Text Files (RTF) will now be used.\r\r") +
                       dp,
                   vb::vbOKOnly, Title);
    };
    Command8->Click = [] {
        vb::MsgBox(
            QStringLiteral("If you are having viewing or printing troubles with a word processor try restarting "
                           "your computer.\r\rIf your word processor is not displayed then Windows has lost its "
                           "file association to RTF files.  Possible remedies are  manually changing your Windows "
                           "file associations (see your Windows Help) or reinstallation of your word processor.\r\r"
                           "If nothing seems to help, please contact us at 1-800-555-0142 for other solutions."),
            vb::vbOKOnly, QStringLiteral("Help Selecting a Word Processor"));
    };
    Command7->Click = [] { platform::endProgram(); };
    Command12->Click = [this] {
        // Focus moves off the clicked button before the browser is asked to open the site.
        Command1->SetFocus();
        if (!platform::WebView::externalHandler()(QUrl(libreOfficeSite())))
            vb::MsgBox(QStringLiteral("Unable to browse to the website ") + libreOfficeSite(), vb::vbOKOnly, Title);
    };
    Label5->DblClick = [this] {
        const QString site = makerSite(paths);
        // The download link is the maker's site followed by "/atlant10n_en.exe". When the handler
        // reports failure, the message still names the bare site.
        if (!platform::WebView::externalHandler()(QUrl(site + QStringLiteral("/atlant10n_en.exe"))))
            vb::MsgBox(QStringLiteral("Unable to load your internet browser.\r\rHowever, you can find us by visiting ") +
                           site,
                       vb::vbOKOnly, QStringLiteral("Vendrel 2003 - Internet Support"));
    };
}

void Form1::Form_Load() {
    // WordPad exists on Windows only: its button could only write an empty choice over a working one.
    for (vb::CommandButton* b : {Command3, Command4, Command11, Command5, Command13})
        b->setEnabled(false);
    // Must come before the picture load and before any button can save, since both build on these
    // folders.
    paths = wp::getprogrampaths();
    Image1->loadPicture(paths.ap + QStringLiteral("vdlwpselect.jpg"));
    Command1->setCaption(QStringLiteral("Get Associations"));
    // Running the scan at once enables the found products' buttons before the user can click
    // anything.
    Command1_Click();
}

// Each run clears the list first so repeated clicks don't pile up rows. Buttons enabled by an
// earlier run stay enabled, and their stored commands stay, even when a later scan no longer finds
// that product.
void Form1::Command1_Click() {
    List1->Clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Label1->setCaption(QStringLiteral("\r"));
    const wp::ScanResult found = wp::scan(sources_);
    QString log = QStringLiteral("\r");
    for (const wp::Finding& f : found.findings)
        List1->AddItem(f.extension + u'\t' + f.description + u'\t' + f.program);
    dp = found.dp;
    if (!dp.isEmpty()) log += QStringLiteral("\r\n     Default word processor: ") + dp + QStringLiteral("\r");
    // A blank result leaves whatever caption the button already had.
    if (!found.msword.trimmed().isEmpty()) Command10->setCaption(found.msword);
    // Maps each product to the member that keeps its command, its button and its log text. WordPad
    // has no row, so this scan never enables Command13.
    struct Button {
        wp::Product product;
        QString* variable;
        vb::CommandButton* button;
        const char* text;
    } buttons[] = {{wp::Product::Word, &ww1, Command3, "     Found Microsoft Word at "},
                   {wp::Product::WordPerfect, &wp1, Command4, "     Found WordPerfect at "},
                   {wp::Product::OpenOffice, &oo1, Command5, "     Found OpenOffice at "},
                   {wp::Product::LibreOffice, &lo1, Command11, "     Found LibreOffice at "}};
    for (const Button& b : buttons) {
        // program and command both come from the product's last finding, so the path logged and
        // the command stored belong to the same entry.
        const QString program = found.program(b.product);
        if (program.isEmpty()) continue;
        // The choice keeps the command's arguments: some word processors need them to open a document.
        *b.variable = found.command(b.product);
        b.button->setEnabled(true);
        log += QStringLiteral("\r") + QString::fromLatin1(b.text) + program;
    }
    Label1->setCaption(log);
    QApplication::restoreOverrideCursor();
}

// Replaces vdlwpcheck.txt with the single line. A vb::Error from the write becomes a message
// naming the file, and false tells the caller not to confirm.
bool Form1::saveChoice(const QString& program) {
    try {
        textfile::writeLines(paths.userp + QStringLiteral("vdlwpcheck.txt"), {program});
        return true;
    } catch (const vb::Error&) {
        vb::MsgBox(QStringLiteral("Unable to save settings for this word processor.  If this error continues, please "
                                  "delete the file ") +
                       paths.userp + QStringLiteral("vdlwpcheck.txt and retry."),
                   vb::vbOKOnly, Title);
        return false;
    }
}

// Confirms and ends the program only after a successful save. On failure the window stays open, so
// the user can try another button.
bool Form1::choose(const QString& program, const QString& confirmation) {
    if (!saveChoice(program)) return false;
    vb::MsgBox(confirmation, vb::vbOKOnly, Title);
    platform::endProgram();
}

} // namespace vdlwpselect
