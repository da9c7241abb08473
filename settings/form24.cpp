#include "settings/form24.h"

#include "main/form1.h"
#include "main/installation.h"
#include "platform/dialogs.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "platform/wholefile.h"
#include "platform/webview.h"
#include "settings/form17.h"
#include "settings/form18.h"

#include <QFileInfo>
#include <QHideEvent>
#include <QUrl>

namespace {

using vb::CrLf;

QColor windowColour() {
    return vb::RGB(249, 247, 255);
}

} // namespace

Form24::Form24(Forms& owner) : AppForm(owner) {
    setCaption(QStringLiteral("Vendrel Update"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    Move(0, 0, 9465, 6600);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    setFont(font);

    Label1 = make<vb::Label>(QStringLiteral("Label1"), this, 540, 180, 8400, 225);
    Label1->setWordWrap(false);
    Label4 = make<vb::Label>(QStringLiteral("Label4"), this, 540, 405, 4965, 225);
    Label4->setForeColor(vb::colorFromVb(0x00000080));
    Label4->setCaption(QStringLiteral("A program file is missing from the program folder."));
    Label4->setVisible(false);
    Label2 = make<vb::Label>(QStringLiteral("Label2"), this, 540, 630, 8400, 450);

    struct Heading {
        vb::Label** label;
        const char* name;
        const char* caption;
        int left, top;
        quint32 colour;
    };
    const Heading headings[] = {
        {&Label3, "Label3", "** Preferred Method **", 780, 1380, 0x00008000},
        {&Label7, "Label7", "** Alternate Method **", 780, 2700, 0x00008000},
        {&Label8, "Label8", "** Get Me Out Of Here!  **", 780, 4440, 0x000000C0},
    };
    for (const Heading& h : headings) {
        auto* l = make<vb::Label>(QString::fromLatin1(h.name), this, h.left, h.top, 4000, 195);
        l->setCaption(QString::fromLatin1(h.caption));
        l->setFontBold(true);
        l->setForeColor(vb::colorFromVb(h.colour));
        *h.label = l;
    }
    struct Choice {
        int index, left, top, height;
    };
    for (const Choice& c : {Choice{1, 480, 1560, 795}, Choice{0, 420, 2940, 1215}, Choice{2, 420, 4620, 1035}}) {
        auto* box = make<vb::CheckBox>(QStringLiteral("Check1"), this, c.left, c.top, 8355, c.height);
        box->Index = c.index;
        const int index = c.index;
        box->Click = [this, index] { Check1_Click(index); };
        Check1[size_t(c.index)] = box;
    }

    Label6 = make<vb::Label>(QStringLiteral("Label6"), this, 360, 6120, 4200, 255);
    Label6->setCaption(QStringLiteral("Click Here to learn how to update the software"));
    QFont linkFont(QStringLiteral("Arial"));
    linkFont.setPointSizeF(9.75);
    linkFont.setUnderline(true);
    Label6->setFont(linkFont);
    Label6->setForeColor(vb::colorFromVb(0x00C00000));
    Label6->setCursor(Qt::PointingHandCursor);
    Command1 = make<vb::CommandButton>(QStringLiteral("Command1"), this, 7080, 6000, 825, 375);
    Command1->setCaption(QStringLiteral("Help!"));
    Command2 = make<vb::CommandButton>(QStringLiteral("Command2"), this, 8160, 6000, 825, 375);
    Command2->setCaption(QStringLiteral("Return"));

    Label6->Click = [this] { helpPage(); };
    Command1->Click = [this] { helpPage(); };
    Command2->Click = [this] { Unload(); };
}

void Form24::Form_Load() {
    Label2->setCaption(QStringLiteral("You must have permission to modify this software on your computer.  All "
                                      "updates during the program year are free. "));
    Check1[0]->setCaption(
        QStringLiteral("Exit the program then click START > ALL PROGRAMS > 2016 Vendrel > 2016 VDL Free Update") +
        CrLf + CrLf +
        QStringLiteral("Click here to perform this update now.  Your need permission to make changes on your "
                       "computer.  Firewalls must allow you to update."));
    Check1[1]->setCaption(
        QStringLiteral("Click here to download the program which will add and replace necessary files.") +
        CrLf + QStringLiteral("You do not need to uninstall."));
    Check1[2]->setCaption(QStringLiteral("   * I don't have permission to update this program.") + CrLf +
                          QStringLiteral("   * I don't have time to update.") + CrLf +
                          QStringLiteral("   * I have no idea what I'm doing") + CrLf);
    for (vb::CheckBox* box : Check1) {
        box->setValueQuietly(0);
        box->setBackColor(windowColour());
    }
}

void Form24::Form_Activate() {
    // Centred when it comes up, then left where it is: a window that jumps after its first message puts the
    // user's next click on another choice.
    if (!placed_) Move(ScreenWidth() / 2 - Width() / 2, ScreenHeight() / 2 - Height() / 2);
    placed_ = true;
    setBackColor(windowColour());
}

void Form24::hideEvent(QHideEvent* e) {
    AppForm::hideEvent(e);
    if (!e->spontaneous()) placed_ = false;
}

void Form24::Form_Unload() {
    // Closing the window, by any way, brings back the main window it stood in for.
    if (isVisible() && forms.isLoaded(1)) forms.Form1().Show();
}

void Form24::helpPage() {
    try {
        Form18::showPage(forms, Form18::pageAddress(QStringLiteral("/supporttopics/howtoupdate.html")));
    } catch (const vb::Error&) {
        vb::MsgBox(QStringLiteral("There is a problem viewing the help for updating") + QStringLiteral("\r\r") +
                       QStringLiteral("However, you can find us by visiting ") + Form18::siteAddress(),
                   vb::vbOKOnly, QStringLiteral("Vendrel 2016 - Internet Support"));
    }
}

// ---- The check
// ----------------------------------------------------------------------------------------------

bool Form24::hasServer() {
    return Installation::read(platform::programFolder()).hasWebAddress;
}

QStringList Form24::fileLines(const QString& firstLine) {
    QStringList lines;
    QString rest = firstLine;
    for (qsizetype blank = rest.indexOf(u' '); blank >= 0; blank = rest.indexOf(u' ')) {
        lines << rest.left(blank + 1);
        rest = rest.mid(blank + 1);
    }
    lines << rest;
    return lines;
}

void Form24::check4updates() {
    // Without the maker's web address there is no list to compare with, only the program's own: the check
    // stays silent (a check the user asks for says it cannot be made before it starts).
    if (!hasServer()) return;
    // The page has not arrived (or the browser is gone): a later arrival runs the check.
    if (!forms.isLoaded(18)) return;
    const QString text = forms.Form18().WebBrowser1->DocumentText();
    Form1& main = forms.Form1();
    const QString path = main.userp + QStringLiteral("files.txt");
    QStringList lines;
    try {
        // The page's text goes through the work file; only its first line counts.
        textfile::writeLines(path, {text});
        lines = fileLines(textfile::readFirstLine(path));
        textfile::writeLines(path, lines);
    } catch (const vb::Error& e) {
        if (textfile::isAccessError(e.number()) || e.number() == vb::ErrPathNotFound) {
            Form17::settingsFileMessage(forms, QStringLiteral("files.txt"), e);
            Hide();
        }
        return;
    }

    QStringList differences;
    for (const QString& line : lines) {
        const qsizetype dashes = line.indexOf(QStringLiteral("--"));
        // An entry without "--" (an empty page, two blanks in a row) ends the check without a word.
        if (dashes < 0) return;
        const QString name = line.left(dashes);
        const QFileInfo file(main.ap + name);
        if (!file.isFile()) {
            differences << name;
            Label4->setVisible(true);
            QString folder = main.ap;
            if (folder.endsWith(u'/')) folder.chop(1);
            vb::MsgBox(QStringLiteral("An important program file is missing: ") + folder + u'/' + name);
            break;
        }
        if (vb::val(line.mid(dashes + 2)) != double(file.size())) differences << name;
    }
    report(!differences.isEmpty());
}

void Form24::report(bool differs) {
    Form1& main = forms.Form1();
    if (differs && main.firmname.toLower().contains(QStringLiteral("korv"))) {
        vb::MsgBox(QStringLiteral("An update for the Vendrel is available. Please contact KORV to update this "
                                  "program."));
        main.Show();
        Hide();
        return;
    }
    if (differs) {
        Label1->setCaption(QStringLiteral("A free update to the Vendrel is available."));
        Label1->adjustSize();
        Show();
    }
    if (Label1->Caption() != userCheckMark()) {
        if (!differs) Unload();
    } else {
        Show();
        vb::MsgBox(QStringLiteral("No updates were found."));
    }
}

// ---- The three choices
// --------------------------------------------------------------------------------------

void Form24::Check1_Click(int index) {
    const QString twoLines = CrLf + CrLf;
    // Without the maker's web address neither way can bring a new version: there is no installer to
    // download, and the updater has no server to ask. The session goes on.
    if ((index == 0 || index == 1) && !hasServer()) {
        vb::MsgBox(Installation::noServer());
        return;
    }
    switch (index) {
    case 1: {
        // The user's own browser fetches the installer; the program never runs it. The download is announced
        // only once the browser has it: without a browser there is none, and the user is told so instead.
        const QUrl setup(Form18::pageAddress(QStringLiteral("/2016setup.exe")));
        const bool fetchable = platform::WebView::isAllowed(setup) &&
                               (!setup.isLocalFile() || QFileInfo(setup.toLocalFile()).isFile());
        if (!fetchable || !platform::WebView::externalHandler()(setup)) {
            vb::MsgBox(QStringLiteral("The installation/update file cannot be downloaded here:") + twoLines +
                       setup.toString() + twoLines +
                       QStringLiteral("This session of the Vendrel goes on.  To update, use the Alternate "
                                      "Method."));
            return;
        }
        vb::MsgBox(QStringLiteral("This session of the Vendrel will now end.") + twoLines +
                   QStringLiteral("The installation/update file will download. ") + twoLines +
                   QStringLiteral("Please save the file to your computer first and afterwards run it to update "
                                  "your software."));
        endProgram();
        break;
    }
    case 0:
        vb::MsgBox(QStringLiteral("When the program ends, click START > ALL PROGRAMS > 2016 Vendrel > 2016 VDL "
                                  "Free Update"));
        endProgram();
        break;
    case 2:
        vb::MsgBox(QStringLiteral("If you continue to get update notices or if you get program errors, please "
                                  "update.") +
                   twoLines + QStringLiteral("Updating allows this program to remain accurate and current.") +
                   twoLines + QStringLiteral("All updates during the year are free."));
        Unload();
        break;
    default:
        break;
    }
}

// The program ends the way the main window ends it: with its question and the removal of the temporary
// documents; an answer of No keeps it open. An open document window does not keep it from ending, as closing
// the main window would: the user has just been told that the program ends.
void Form24::endProgram() {
    bool cancel = false;
    forms.Form1().exitProgram(cancel);
}
