/*
 * Builds and runs the program's about box. The constructor lays out its controls in twips and
 * wires their clicks: every web and mail link goes through openLink, which shows a page through
 * Form18 and falls back to a message box. Form_Load loads the pictures and the information text,
 * and sets the e-mail links on the lines of their headings, measured with the label's font. It
 * then hands the web links to placeWebLinks, which may lengthen the panel and push the text areas
 * below it down. Form_Activate refreshes the folder lines and the update history and follows the
 * main window's place and size. Form_Deactivate unloads the box when another of the program's
 * windows becomes active.
 */
#include "settings/form12.h"

#include "main/form1.h"
#include "platform/dialogs.h"
#include "settings/appearance.h"
#include "settings/form18.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QTextDocument>
#include <algorithm>

namespace {

const QString Cr = QStringLiteral("\r");
using vb::CrLf;
// In the 0x00BBGGRR layout this is blue 0xC0 with no red or green.
const QColor LinkBlue = vb::colorFromVb(0x00C00000);

// The authors' addresses: the maker's own mailboxes at its web host.
const QString GuidelinesAuthor = QStringLiteral("guidelines@vendrel.example");
const QString TechnicalAuthor = QStringLiteral("support@vendrel.example");

} // namespace

Form12::Form12(Forms& owner) : AppForm(owner) {
    setCaption(QStringLiteral("About the Vendrel 2016"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Twips; Form_Load and Form_Activate replace this with the main window's place and size.
    Move(0, 0, 9720, 6735);
    setBackColor(vb::colorFromVb(0x00E0E0E0));
    // The wallpaper picture spans the whole box and is made first, so the controls made after it
    // lie over it.
    Image2 = make<vb::Image>(QStringLiteral("Image2"), this, 0, 0, 9720, 6735);

    Label1 = make<vb::Label>(QStringLiteral("Label1"), this, 45, 45, 6360, 3540);
    Label1->setBorder(true);
    Label1->setBackColor(vb::colorFromVb(0x00B1D0FE));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setWordWrap(false); // its lines are its own, so that the links find their headings' lines
    // A label styled as a rounded panel behind the web links; placeWebLinks sets its top, width
    // and height.
    Shape1 = make<vb::Label>(QStringLiteral("Shape1"), this, 1530, 3105, 4740, 375);
    Shape1->setStyleSheet(QStringLiteral("background-color: #F3CBC0; border-radius: 8px;"));
    // Every link starts 2200 twips wide and one row high on a single line; placeWebLinks later
    // resizes the two web links to their address.
    auto link = [this](const char* name, int left, int top, const QString& text) {
        auto* l = make<vb::Label>(QString::fromLatin1(name), this, left, top, 2200, 240);
        l->setCaption(text);
        l->setForeColor(LinkBlue);
        l->setUnderline(true);
        l->setCursor(Qt::PointingHandCursor);
        l->setWordWrap(false);
        return l;
    };
    Label9 = link("Label9", 1800, 2532, GuidelinesAuthor);
    Label10 = link("Label10", 1800, 2760, TechnicalAuthor);
    // Label4 and Label5 both show the site address and open the same page, differing only in the
    // failure text their clicks show.
    Label4 = link("Label4", 1800, 3165, Form18::siteAddress());
    Label5 = link("Label5", 4005, 3165, Form18::siteAddress());
    Label8 = link("Label8", 4230, 540, QStringLiteral("View License and Warranty"));
    Image1 = make<vb::Image>(QStringLiteral("Image1"), this, 4725, 1485, 1005, 840);
    Image1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Image3 = make<vb::Image>(QStringLiteral("Image3"), this, 6720, 60, 2550, 3435);
    Image3->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label11 = make<vb::Label>(QStringLiteral("Label11"), this, 6720, 60, 2535, 315);
    Label11->setCaption(QStringLiteral("VENDREL"));
    Label11->setBorder(true);
    Label11->setAlignment(Qt::AlignCenter);
    Label12 = make<vb::Label>(QStringLiteral("Label12"), this, 6720, 3240, 2535, 255);
    Label12->setCaption(QStringLiteral("Child support, figured to the cent"));
    Label12->setBorder(true);
    Label12->setAlignment(Qt::AlignCenter);
    Text2 = make<vb::TextArea>(QStringLiteral("Text2"), this, 45, 3600, 9510, 735);
    Text2->setLocked(true);
    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Text2->document()->setDocumentMargin(2); // its three folder lines whole in its height
    Text1 = make<vb::TextArea>(QStringLiteral("Text1"), this, 45, 4365, 9525, 1905);
    Text1->setLocked(true);
    QFont mono(QStringLiteral("Courier New"));
    mono.setPixelSize(11);
    Text1->setFont(mono);
    Text1->setStyleSheet(QStringLiteral("background-color: #BDDBBB;"));
    Command1 = make<vb::CommandButton>(QStringLiteral("Command1"), this, 8820, 6390, 690, 240);
    Command1->setCaption(QStringLiteral("OK"));

    Command1->Click = [this] { Unload(); };
    // Passed as openLink's heightLess for the web pages; the mail links pass 1500 and 12000 wide.
    const int fullHeight = 1500;
    Label4->Click = [=, this] {
        openLink(Form18::pageAddress(QStringLiteral("/")), 15000, fullHeight,
                 QStringLiteral("Unable to load your internet browser."));
    };
    Label5->Click = [=, this] {
        openLink(Form18::pageAddress(QStringLiteral("/")), 15000, fullHeight,
                 QStringLiteral("Unable to connect to the internet using this function."));
    };
    Label8->Click = [=, this] {
        openLink(Form18::pageAddress(QStringLiteral("/license.html")), 15000, fullHeight,
                 QStringLiteral("Unable to connect to the internet using this function."));
    };
    auto mail = [this](const QString& address) {
        // The address becomes a mailto link with a fixed subject, opened the same way as a web
        // page.
        openLink(QStringLiteral("mailto:") + address + QStringLiteral("?subject=Vendrel Support"), 12000, 1500,
                 QStringLiteral("Unable to load your email client"));
    };
    Label9->Click = [=] { mail(GuidelinesAuthor); };
    Label10->Click = [=] { mail(TechnicalAuthor); };
    // A double click on the tall picture opens a page sized from the screen height; unlike the
    // links, a failure here shows nothing.
    Image3->DblClick = [this] {
        try {
            Form18::showPage(forms, Form18::pageAddress(QStringLiteral("/slots/index.htm")), 11000,
                             Form::ScreenHeight() - 11000);
        } catch (const vb::Error&) {
        }
    };
}

// Any vb::Error from showing the page becomes a message box: the given failure text, a blank line,
// and the site address to visit instead.
void Form12::openLink(const QString& address, int width, int heightLess, const QString& failure) {
    try {
        Form18::showPage(forms, address, width, heightLess);
    } catch (const vb::Error&) {
        vb::MsgBox(failure + Cr + Cr + QStringLiteral("However, you can find us by visiting ") +
                       Form18::siteAddress(),
                   vb::vbOKOnly, QStringLiteral("Vendrel - Internet Support"));
    }
}

void Form12::Form_Load() {
    const Form1& main = forms.Form1();
    // The wallpaper is stretched to the box's size as it stands now, before the box takes the main
    // window's size below.
    Image2->Move(0, 0, Width(), Height());
    appearance::applyWallpaper(main.userp, main.ap, Image2);
    Image1->loadPicture(main.ap + QStringLiteral("vdlemblem.png"));
    Image3->loadPicture(main.ap + QStringLiteral("vdlabout.jpg"));
    // The box takes the main window's place and size; Form_Activate does the same each time it
    // comes up.
    Move(main.Left(), main.Top(), main.Width(), main.Height());
    firmname = main.firmname;
    // The label would take a single "&" for a mnemonic: the first one is doubled so that it shows.
    QString shownFirm = firmname;
    const qsizetype amp = shownFirm.indexOf(u'&');
    // E.g. "Smith & Jones" becomes "Smith && Jones"; only the first "&" is doubled.
    if (amp >= 0) shownFirm.insert(amp, u'&');
    Label1->setCaption(
        Cr + QStringLiteral("   Vendrel 2016 - Iowa child support guidelines and tax calculations") + Cr +
        Cr + QStringLiteral("   Licensed to: ") + shownFirm + Cr + Cr +
        QStringLiteral("   Written by the Vendrel developers") + Cr + Cr + QStringLiteral("   Vendrel") + Cr +
        QStringLiteral("   P.O. Box 2016") + Cr + QStringLiteral("   Des Moines, Iowa") + Cr + Cr +
        QStringLiteral("   Telephone (515) 555-0142   Toll free 1-800-555-0142") + CrLf + CrLf +
        QStringLiteral("   Email the authors:                                                    "
                       "     Guidelines and Sales") +
        CrLf +
        QStringLiteral("                                                                        "
                       "                Technical and Math") +
        CrLf + CrLf + QStringLiteral("   Web sites: ") + Cr + Cr + Cr + Cr);
    // The e-mail and web links lie on the lines of their headings in the information text, wherever the
    // label's font puts those lines.
    const QStringList lines = Label1->text().split(u'\n');
    const QFontMetrics metrics(Label1->font());
    // The label keeps its text half an "x" in from its border.
    const int textTop = Label1->y() + Label1->contentsRect().top() + metrics.horizontalAdvance(u'x') / 2;
    // Lines stand at the pitch drawing gives them, which the font's rounded line spacing only approximates.
    const auto lineTop = [&](int i) {
        const QString above = lines.mid(0, std::max(i, 0)).join(u'\n');
        return vb::toTwips(
            textTop +
            (i > 0 ? metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, above)
                         .height()
                   : 0));
    };
    // The heading text goes into the pattern as it is, so it must hold no regular-expression
    // characters; the two headings used hold only letters, blanks and ":".
    const auto headingLine = [&](const QString& heading) {
        return int(
            lines.indexOf(QRegularExpression(QStringLiteral("^\\s*") + heading + QStringLiteral(".*"))));
    };
    const int mailLine = headingLine(QStringLiteral("Email the authors:"));
    Label9->setTop(lineTop(mailLine));
    // The second mail link goes on the line after the heading, where the text writes its own
    // caption.
    Label10->setTop(lineTop(mailLine + 1));
    const int web = lineTop(headingLine(QStringLiteral("Web sites:")));
    placeWebLinks(web);
}

void Form12::placeWebLinks(int top) {
    // The links follow their heading on its line, side by side when both addresses fit before the panel's
    // right border, else the second under the first; an address longer than that room breaks after its
    // "/"s onto further lines. Links that reach below the panel lengthen it, and the folder lines and the
    // update history (which scrolls) move down to make room.
    const QString address = Form18::siteAddress();
    // The room for the links ends 150 twips inside the panel's right border; row is the
    // single-line height the links were built with.
    const int left = Label4->Left(), right = Label1->Left() + Label1->Width() - 150, row = Label4->Height();
    const auto place = [&](vb::Label* link, int x, int y) {
        const QFontMetrics metrics(link->font());
        const int room = right - x;
        // The address's width on one line, in pixels plus 2, converted to twips.
        const int width = vb::toTwips(metrics.horizontalAdvance(address) + 2);
        QString caption = vb::literalCaption(address);
        if (width <= room) {
            link->setWordWrap(false);
            link->setCaption(caption);
            // On one line the link is at least its built 2200 twips wide and never wider than the
            // room.
            link->Move(x, y, std::min(std::max(2200, width), room), row);
            return;
        }
        // A zero-width space after each "/" gives word wrap a place to break inside the address.
        caption.replace(u'/', QStringLiteral("/\u200B")); // a line may break after each "/"
        link->setWordWrap(true);
        link->setCaption(caption);
        // The wrapped height is measured at the room's width in pixels less 2, the same text the
        // label now shows.
        const QRect lines =
            metrics.boundingRect(QRect(0, 0, vb::toPixels(room) - 2, 100000),
                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, link->text());
        // A wrapped link takes the whole room and is never less than one row high.
        link->Move(x, y, room, std::max(row, vb::toTwips(lines.height() + 2)));
    };
    place(Label4, left, top);
    // The second link starts at its built left of 4005, or 105 twips past the first link's right,
    // whichever is further. E.g. a first link at 1800 and 2200 wide ends at 4000, so the second
    // starts at 4105.
    const int second = std::max(4005, Label4->Left() + Label4->Width() + 105);
    const int secondWidth = vb::toTwips(QFontMetrics(Label5->font()).horizontalAdvance(address) + 2);
    // Side by side only if the first link stayed one row high and the second, at least 2200 wide,
    // still ends within the room; otherwise it goes directly under the first.
    if (Label4->Height() == row && second + std::max(2200, secondWidth) <= right)
        place(Label5, second, top);
    else
        place(Label5, left, Label4->Top() + Label4->Height());
    // The lowest and rightmost edges of the two links, wherever the links ended up.
    const int bottom = std::max(Label4->Top() + Label4->Height(), Label5->Top() + Label5->Height());
    const int reach = std::max(Label4->Left() + Label4->Width(), Label5->Left() + Label5->Width());
    const int panelRight = Label1->Left() + Label1->Width() - 60;
    // The panel starts 60 twips above the links and ends 75 below them. It is at least 4740 wide
    // or 270 past the links' reach, whichever is more, capped 60 twips inside the information
    // panel's right edge.
    Shape1->Move(Shape1->Left(), top - 60,
                 std::min(std::max(4740, reach + 270 - Shape1->Left()), panelRight - Shape1->Left()),
                 bottom + 75 - (top - 60));
    // How far the panel's bottom, plus a 45-twip gap, passes the information label's bottom; zero
    // or less needs no change.
    const int grow = Shape1->Top() + Shape1->Height() + 45 - (Label1->Top() + Label1->Height());
    if (grow <= 0) return;
    Label1->setHeight(Label1->Height() + grow);
    Text2->setTop(Text2->Top() + grow);
    // The history area moves down by the same amount and loses that much height, so its bottom
    // stays where it was while the folder lines keep theirs.
    Text1->Move(Text1->Left(), Text1->Top() + grow, Text1->Width(), Text1->Height() - grow);
}

void Form12::Form_Activate() {
    const Form1& main = forms.Form1();
    Move(main.Left(), main.Top(), main.Width(), main.Height());
    QString clientFolder;
    // Without the main window's file list the current-folder line stays empty.
    if (main.File1) clientFolder = main.File1->Path();
    Text2->setText(QStringLiteral("  Current file directory:   ") + clientFolder + CrLf +
                   QStringLiteral("  Installation Directory:   ") + main.ap + CrLf +
                   QStringLiteral("  User Configuration Files: ") + main.userp);
    // The history is rebuilt on every activation.
    Text1->setText(updateHistory());
}

void Form12::Form_Deactivate() {
    // A message box of our own over the window is no loss of focus to another window.
    if (!isVisible() || !dynamic_cast<vb::Form*>(QApplication::activeWindow())) return;
    Unload();
}

QString Form12::updateHistory() {
    const char* const lines[] = {
        " UPDATE HISTORY  - ",
        " This software provides free online updates throughout the calendar year",
        " for relevent tax code changes, program improvements, and guideline changes. ",
        "",
        " Nov 22  12:33pm  Fixed shared custody filing every other year",
        "",
        " Nov 16   6:32am  New features. Performance improvements.",
        "",
        " Jun  2   2:06pm  Fixed summary language on shared custody when claiming the kids",
        "                  every other year.",
        "",
        " May 24  10:10am  Fixed Cash Medical reporting on main screen for shared custody",
        "                  in rare cases where neither parent pays medical insurance for the",
        "                  children and both parents have sufficient income for cash medical",
        "                  calculation under the guidelines.  Credit and a box of chocolates to",
        "                  an attentive subscriber.",
        "",
        " Mar  5   8:00am  Fixed allowing program to start by clicking on a data file",
        "                  for all versions of Windows.",
        "",
        " Nov 16   2:00pm  2016 Vendrel released.",
    };
    // Each line is read as Latin-1 and ended with CrLf, so the text ends with a CrLf too and the
    // blank entries become empty lines.
    QString text;
    for (const char* line : lines)
        text += QString::fromLatin1(line) + CrLf;
    return text;
}
