// The client-file folder of the main window, remembered from one run to the next; and the wiring of the
// window's settings link, tips, update notice and pension links.

#include "main/form1.h"
#include "platform/textfile.h"
#include "platform/wholefile.h"
#include "settings/form17.h"
#include "tools/form25.h"

void Form1::wireWindow() {
    // The folder list and the hidden list of client files of the client-files panel.
    Dir1 = make<vb::DirListBox>(QStringLiteral("Dir1"), Frame13, 120, 1140, 4395, 3240);
    File1 = make<vb::FileListBox>(QStringLiteral("File1"), Frame13, 2400, 1140, 2115, 3240);
    File1->setPattern(QStringLiteral("*.dat;*.vdl"));
    File1->setVisible(false);
    Dir1->Change = [this] { Dir1_Change(); };

    // Colours and wallpaper are chosen in the configuration window.
    Label44->Click = [this] { forms.Form17().Show(); };
    Label44->setCursor(Qt::PointingHandCursor);

    Label39->Click = [this] { Label39_Click(); };
    Label43->Click = [this] { Label43_Click(); };

    // The pension links; the "Calculate" links under the pension boxes open the calculator afresh.
    Label60->Click = [this] { pensionLink(1, false); };
    Label61->Click = [this] { pensionLink(2, false); };
    Label54->Click = [this] { pensionLink(1, true); };
    Label58->Click = [this] { pensionLink(2, true); };
    for (vb::Label* link : {Label60, Label61, Label54, Label58})
        link->setCursor(Qt::PointingHandCursor);
}

QString Form1::clientFolder() const {
    QString folder = File1 ? File1->Path() : QString();
    if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
    return folder;
}

void Form1::readClientFolder() {
    f = userp + QStringLiteral("vdl2016f.ini");
    try {
        // A folder that no longer exists leaves the list at its folder.
        Dir1->setPath(textfile::readFirstLine(f.text()));
    } catch (const vb::Error&) {
    }
}

void Form1::Dir1_Change() {
    try {
        File1->setPath(Dir1->Path());
        File1->Refresh();
        textfile::writeLines(userp + QStringLiteral("vdl2016f.ini"), {Dir1->Path()});
    } catch (const vb::Error&) {
    }
}

void Form1::pensionLink(int parent, bool reopen) {
    if (reopen) forms.unload(25);
    Form25& calculator = forms.Form25();
    calculator.Parent = parent;
    calculator.setLeft(Left());
    calculator.setTop(Top());
    calculator.Show();
}
