// The client-file copier window.

#include "companions/maintenance/vdlcopy.h"

#include "clientfile/format.h"
#include "platform/dialogs.h"
#include "platform/runtime.h"
#include "platform/textfile.h"
#include "platform/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QStorageInfo>

// Builds the drive choices shared by both sides: the root first, then the volume that holds the
// home folder, then each mounted volume under /media/, /run/media/ or /mnt/. Any other mount is
// left out.
QStringList copierVolumes() {
    QStringList roots{QStringLiteral("/")};
    roots << QStorageInfo(QDir::homePath()).rootPath();
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        const QString r = v.rootPath();
        if (r.startsWith(QStringLiteral("/media/")) || r.startsWith(QStringLiteral("/run/media/")) ||
            r.startsWith(QStringLiteral("/mnt/")))
            roots << r;
    }
    // A root path that came back empty is dropped. Removing duplicates keeps each root once and in
    // its first place, since the home folder's volume is often the root itself.
    roots.removeAll(QString());
    roots.removeDuplicates();
    return roots;
}

// Lays out the window, fills both drive lists and wires the events before opening the source and
// target folders. The picture appears only when opening those folders fails.
VdlCopy::VdlCopy(const QString& programFolder, const QString& source, const QString& target) {
    setCaption(QStringLiteral("Copy Client Files - 2016 Vendrel"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // Tall enough for the instructions to their last line, inside their panel.
    Move(1080, 1320, 6660, 6750);
    setFixedSize(size());
    setFont(vb::font(QStringLiteral("Arial"), 8.25));
    setBackColor(vb::colorFromVb(0x00ADC8E0));
    KeyPreview = true;
    const QColor panel = vb::colorFromVb(0x00C0E0FF);

    // Every caption label gets centring, a border and the panel colour. The label is returned so a
    // caller can still change its font, as Label3 does.
    auto label = [this, &panel](const char* name, const QString& caption, int l, int t, int w, int h) {
        auto* x = make<vb::Label>(QString::fromLatin1(name), this, l, t, w, h);
        x->setCaption(caption);
        x->setAlignment(Qt::AlignCenter);
        x->setBorder(true);
        x->setBackColor(panel);
        return x;
    };
    Label3 = label("Label3", QStringLiteral("COPY PREVIOUS YEAR CLIENT FILES"), 600, 120, 5490, 315);
    Label3->setFont(vb::font(QStringLiteral("Arial"), 11.25, true));
    Label1 = label("Label1", QStringLiteral("Copy From"), 1200, 720, 1335, 300);
    Label2 = label("Label2", QStringLiteral("Copy To"), 4200, 720, 1215, 300);
    Drive1 = make<vb::ComboBox>(QStringLiteral("Drive1"), this, 585, 1005, 2565, 315);
    Dir1 = make<vb::DirListBox>(QStringLiteral("Dir1"), this, 585, 1380, 2565, 1605);
    File1 = make<vb::FileListBox>(QStringLiteral("File1"), this, 585, 3030, 2565, 1425);
    File1->setPattern(QStringLiteral("*.vdl"));
    Drive2 = make<vb::ComboBox>(QStringLiteral("Drive2"), this, 3360, 1005, 2715, 315);
    // The target folder's name stands between the drive list and the folder list.
    Label6 = make<vb::Label>(QStringLiteral("Label6"), this, 3360, 1335, 2715, 255);
    Label6->setWordWrap(false);
    Label6->setFontBold(true);
    Dir2 = make<vb::DirListBox>(QStringLiteral("Dir2"), this, 3360, 1605, 2715, 1380);
    // Only the source side's drive and folder lists are tinted.
    for (vb::Control* c : std::initializer_list<vb::Control*>{Drive1, Dir1})
        c->setBackColor(vb::colorFromVb(0x00C0C0FF));
    Command1 = make<vb::CommandButton>(QStringLiteral("Command1"), this, 3360, 3555, 1590, 465);
    Command1->setCaption(QStringLiteral("COPY"));
    Command1->setFont(vb::font(QStringLiteral("MS Sans Serif"), 12, true));
    Command2 = make<vb::CommandButton>(QStringLiteral("Command2"), this, 5085, 3555, 915, 465);
    Command2->setCaption(QStringLiteral("EXIT"));
    Command2->setFont(vb::font(QStringLiteral("MS Sans Serif"), 9.75, true));
    Label4 = label("Label4", QString(), 360, 4620, 5850, 2010);
    Label5 = make<vb::Label>(QStringLiteral("Label5"), this, 540, 4740, 5490, 1770);
    Label5->setForeColor(vb::colorFromVb(0x00004000));
    Label5->setWordWrap(true);
    Image1 = make<vb::Image>(QStringLiteral("Image1"), this, 6180, 0, 480, 480);

    // Both sides offer the same volumes, so files can be copied from any one volume to any other.
    for (const QString& v : copierVolumes()) {
        Drive1->AddItem(v);
        Drive2->AddItem(v);
    }
    // A volume that cannot be opened leaves the folder list where it was. The error is caught
    // here, so it does not reach the click's caller.
    Drive1->Click = [this] {
        try {
            Dir1->setPath(Drive1->Text());
        } catch (const vb::Error&) {
        }
    };
    Drive2->Click = [this] {
        try {
            Dir2->setPath(Drive2->Text());
        } catch (const vb::Error&) {
        }
    };
    // A click on a row and a change of folder both refresh the bold row and the "To:" label.
    // Either one can change what targetFolder returns.
    Dir2->Click = [this] { showTarget(); };
    Dir2->Change = [this] { showTarget(); };
    // The file list follows the source folder. The *.vdl pattern set above keeps it to client
    // files.
    Dir1->Change = [this] {
        try {
            File1->setPath(Dir1->Path());
            File1->Refresh();
        } catch (const vb::Error&) {
        }
    };
    Command1->Click = [this] { Command1_Click(); };
    Command2->Click = [this] { end(); };

    const QString crlf = QStringLiteral("\r\n");
    Label5->setCaption(
        QStringLiteral("1.  On the above left (FROM) go to the location of last year's client files.") +
        crlf +
        QStringLiteral("      Files to be copied will automatically appear in the white box if found.") +
        crlf + QStringLiteral("2.  On the above right (TO), select where you want your 2015 client files") +
        crlf + QStringLiteral("      to be located.") + QStringLiteral("\r") +
        QStringLiteral("3.  Click the COPY button") + crlf + crlf +
        QStringLiteral(
            "When you click COPY, any client files (which end with the file extension VDL) are copied "
            "from the location at left to the new location at right.   No files are deleted."));
    try {
        Dir1->setPath(source);
        Dir2->setPath(target);
    } catch (const vb::Error&) {
        // Without last year's folder the picture fills the lower part of the window.
        try {
            // When opening the source folder throws, the target is never set, so it is tried again
            // on its own.
            if (Dir2->Path().isEmpty()) Dir2->setPath(target);
        } catch (const vb::Error&) {
        }
        // The picture covers the window from 800 down. Lowering it keeps the controls drawn above
        // it.
        Image1->Move(0, 800, Width(), Height() - 800);
        Image1->setVisible(true);
        Image1->lower();
        Image1->loadPicture(programFolder + QStringLiteral("3.jpg"));
    }
    showTarget();
}

// A highlighted row in the target list takes priority over the open folder, so a single click on a
// subfolder selects it without opening it. When no row is highlighted (ListIndex is -1), or the
// row's text is empty, the open folder is used.
QString VdlCopy::targetFolder() const {
    const QString highlighted = Dir2->ListIndex() >= 0 ? Dir2->List(Dir2->ListIndex()) : QString();
    return highlighted.isEmpty() ? Dir2->Path() : highlighted;
}

// Only a row whose text equals the target is made bold. Every other row has its bold cleared, so
// an earlier choice does not stay marked.
void VdlCopy::showTarget() {
    const QString target = targetFolder();
    for (int i = 0; i < Dir2->ListCount(); ++i) {
        QFont f = Dir2->font();
        f.setBold(Dir2->List(i) == target);
        Dir2->item(i)->setFont(f);
    }
    // The end of a long path, where the folder's own name stands.
    const QString shown = QStringLiteral("To: ") + target;
    // ElideLeft cuts from the front. For example, "To: /home/a/clients/2015" that is too wide
    // shows as "…/clients/2015". The 2 leaves a small margin inside the label.
    const QString fits =
        QFontMetrics(Label6->font()).elidedText(shown, Qt::ElideLeft, Label6->contentsRect().width() - 2);
    Label6->setCaption(vb::literalCaption(fits));
    // The tooltip always holds the whole path, because the caption may be shortened.
    Label6->vb::Control::setToolTip(target);
}

// 27 is the Esc key. KeyPreview, set in the constructor, lets the form see it before the focused
// control does.
void VdlCopy::Form_KeyPress(int& keyAscii) {
    if (keyAscii == 27) end();
}

// quit is set from outside this class. When it is unset, both Esc and EXIT do nothing.
void VdlCopy::end() {
    if (quit) quit();
}

void VdlCopy::Command1_Click() {
    // An empty file list ends the click silently, without a message.
    if (File1->ListCount() == 0) return;
    auto withSlash = [](QString folder) {
        if (!folder.endsWith(u'/')) folder += u'/';
        return folder;
    };
    // Each folder gets a trailing slash, so a file name can be appended to it directly.
    const QString from = withSlash(Dir1->Path()), to = withSlash(targetFolder());
    // A folder copied onto itself would replace each file by itself.
    if (QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath()) {
        vb::MsgBox(
            QStringLiteral("The folders at left and right are the same folder: there is nothing to copy."),
            vb::vbOKOnly, QStringLiteral("Copy Client Files"));
        return;
    }
    int count = 0;
    for (int i = 0; i < File1->ListCount(); ++i) {
        const QString name = File1->List(i);
        const QString source = from + name, target = to + name;
        // A pipe or a device in the folder is no client file: it is neither waited for nor read.
        const QFileInfo file(source);
        // A file that is not a regular, readable file skips the replace question and the copy. It
        // then reaches the failure message below.
        bool ok = file.isFile() && file.isReadable();
        // The default button is No. Declining skips only this file, which is then not counted.
        if (ok && QFileInfo::exists(target)) {
            // A client file of this year is never replaced without asking.
            if (vb::MsgBox(QStringLiteral("The file ") + target + QStringLiteral(" already exists.") +
                               QStringLiteral("\r\n\r\nDo you want to replace it with last year's file?"),
                           vb::vbYesNo | vb::vbDefaultButton2, QStringLiteral("Replace file?")) != vb::vbYes)
                continue;
        }
        // The copy takes the place of this year's file only when it is complete.
        QString notPutBack;
        try {
            // No client file is larger: a larger one would only fill the disk.
            if (ok) textfile::copyFile(source, target, clientfile::FileLimit);
        } catch (const vb::Error& e) {
            ok = false;
            // An out-of-memory error from copyFile is reported as the source being larger than any
            // client file. Any other error is described by notPutBack for the target.
            notPutBack = e.number() == vb::ErrOutOfMemory
                             ? QStringLiteral("The file ") + source + QStringLiteral(" is ") +
                                   clientfile::largerThanAnyClientFile() + u'.'
                             : textfile::notPutBack(target, e);
        }
        // The first failure ends the whole copy and closes the window. Files already copied stay
        // where they were written.
        if (!ok) {
            vb::MsgBox(QStringLiteral("Unable to copy files") +
                           (notPutBack.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + notPutBack),
                       vb::vbOKOnly, QStringLiteral("Unable to copy files"));
            end();
            return;
        }
        // For example, five files with one replacement declined give "4 files successfully
        // transferred".
        ++count;
    }
    // cleanPath removes the trailing slash added above before the folder is shown.
    vb::MsgBox(QString::number(count) + QStringLiteral(" files successfully transferred to ") +
                   QDir::cleanPath(to),
               vb::vbOKOnly, QStringLiteral("Success"));
}
