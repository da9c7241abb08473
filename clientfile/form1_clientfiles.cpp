// The main window's client files: opening and saving a case, Start Over, and the client-files panel with its
// drive, folder and file lists, delete, help, password option and the copier.

#include "adjustments/form11.h"
#include "caseinfo/form21.h"
#include "clientfile/caseinputs.h"
#include "clientfile/clientfile.h"
#include "clientfile/savefile.h"
#include "documents/affidavit/affidavitlists.h"
#include "documents/affidavit/form2.h"
#include "documents/form5.h"
#include "documents/form8.h"
#include "main/form1.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "platform/wayback.h"
#include "platform/wholefile.h"
#include "tools/form16.h"
#include "tools/form19.h"
#include "tools/form22.h"
#include "tools/form23.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>

namespace {

const QString Cr = QStringLiteral("\r");
using vb::CrLf;
const QString Filter = QStringLiteral("Vendrel Files (*.vdl);;All Files (*.*)");

// The guards of a read: the calculation lock and the two loading markers. Whatever way the read ends, they
// are back at 0 so that the ticks and lists recalculate again.
class ReadGuards {
  public:
    explicit ReadGuards(Form1& f) : f_(f) {}
    ~ReadGuards() {
        f_.silentload = 0;
        f_.oold = 0;
        f_.f7old = 0;
    }
    ReadGuards(const ReadGuards&) = delete;
    ReadGuards& operator=(const ReadGuards&) = delete;

  private:
    Form1& f_;
};

// The start of the open and save dialogs: the folder of the client-file list, with its selected entry.
QString dialogStart(const vb::FileListBox* files) {
    QString folder = files->Path();
    if (files->ListIndex() < 0 || files->FileName().isEmpty()) return folder;
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder + files->FileName();
}

} // namespace

void Form1::wireClientFiles() {
    // Tall enough for a caption of two lines.
    Command11 = make<vb::CommandButton>(QStringLiteral("Command11"), Frame13, 1230, 4440, 1050, 435);
    Command11->setCaption(QStringLiteral("SAVE A FILE"));
    Command12 = make<vb::CommandButton>(QStringLiteral("Command12"), Frame13, 2340, 4440, 1050, 435);
    Command12->setCaption(QStringLiteral("DELETE A FILE"));
    Command10->Move(120, 4440, 1050, 435);
    Command13->Move(3450, 4440, 1050, 435);
    Label2 = make<vb::Label>(QStringLiteral("Label2"), Frame13, 120, 840, 4400, 255);
    Label2->setCaption(QStringLiteral("Click here to copy previous year files"));
    Label2->setUnderline(true);
    Label2->setCursor(Qt::PointingHandCursor);
    Drive1 = make<vb::ComboBox>(QStringLiteral("Drive1"), Frame13, 120, 1140, 4395, 315);
    Drive1->TakesTyping = false;
    Dir1->Move(120, 1500, 4395, 2880);
    File1->Move(2400, 1500, 2115, 2880);
    fillDrives();
    // Tab goes through the panel in the order it is read: open, save and delete, the drive and folder lists,
    // then help and the password tick.
    vb::setTabOrder({Command10, Command11, Command12, Drive1, Dir1, File1, Command13, Check21});

    Command3->Click = [this] { Command3_Click(); };
    Command10->Click = [this] { Command10_Click(); };
    Command11->Click = [this] { Command11_Click(); };
    Command12->Click = [this] { Command12_Click(); };
    Command13->Click = [this] { Command13_Click(); };
    Frame13->Click = [this] { Command13->press(); };
    Drive1->Click = [this] { Drive1_Change(); };
    Label2->Click = [this] {
        // A copier missing from the program folder is no matter for a message.
        platform::startProgram(ap + QStringLiteral("vdlcopy"));
    };
    Dir1->Click = [this] {
        try {
            File1->setPath(Dir1->Path());
            File1->Refresh();
        } catch (const vb::Error&) {
        }
    };
    File1->PathChange = [this] {
        if (Dir1->Path() != File1->Path()) try {
                Dir1->setPath(File1->Path());
            } catch (const vb::Error&) {
            }
    };
    File1->DblClick = [this] { Command10->press(); };
    for (vb::Control* c : std::initializer_list<vb::Control*>{Dir1, File1})
        c->MouseMove = [this] { List4->setVisible(false); };

    // The panel opens with the pay-period chooser's check and the drive of its folder.
    Command4->Click = [this] {
        if (List3->Visible()) {
            List3->SetFocus();
            return;
        }
        for (vb::Label* label : {Label32, Label39, Label66})
            label->setVisible(false);
        for (vb::Frame* frame : {Frame1, Frame2, Frame3, Frame4, Frame5, Frame6, Frame7})
            frame->setVisible(false);
        const QString root = QStorageInfo(Dir1->Path()).rootPath();
        const int index = Drive1->findText(root);
        if (index >= 0 && index != Drive1->ListIndex()) Drive1->setListIndex(index);
        Frame13->Move(3150, -70);
        Frame13->setVisible(true);
    };
}

// ---- Drive, folder and file lists ------------------------------------------------------------------------

void Form1::fillDrives() {
    // The volumes worth keeping client files on: the root, the home folder's volume and removable media.
    QStringList roots{QStringLiteral("/")};
    const QString homeRoot = QStorageInfo(QDir::homePath()).rootPath();
    if (!homeRoot.isEmpty()) roots << homeRoot;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        const QString r = v.rootPath();
        if (r.startsWith(QStringLiteral("/media/")) || r.startsWith(QStringLiteral("/run/media/")) ||
            r.startsWith(QStringLiteral("/mnt/")))
            roots << r;
    }
    roots.removeDuplicates();
    const QSignalBlocker block(Drive1);
    Drive1->Clear();
    for (const QString& r : roots)
        Drive1->AddItem(r);
    const int index = Drive1->findText(QStorageInfo(Dir1->Path()).rootPath());
    Drive1->setCurrentIndex(index);
}

void Form1::Drive1_Change() {
    const QString chosen = Drive1->Text();
    auto folderOf = [](const QString& root) {
        // The folder a volume starts at: the home folder on its own volume, else the volume's root.
        const QString home = QDir::homePath();
        return QStorageInfo(home).rootPath() == root ? home : root;
    };
    try {
        if (!QFileInfo(chosen).isReadable() || !QFileInfo(chosen).isDir())
            throw vb::Error(vb::ErrPathNotFound);
        Dir1->setPath(folderOf(chosen)); // a folder change, which remembers the folder
        textfile::writeLines(userp + QStringLiteral("vdl2016f.ini"), {Dir1->Path()});
    } catch (const vb::Error&) {
        // The list goes back to the volume of the folder shown.
        const int back = Drive1->findText(QStorageInfo(Dir1->Path()).rootPath());
        const QSignalBlocker block(Drive1);
        Drive1->setCurrentIndex(back);
        if (back < 0)
            vb::MsgBox(QStringLiteral("Sorry but that drive cannot be used to store data files") + Cr + Cr +
                       QStringLiteral("      OR") + Cr + Cr +
                       QStringLiteral("The drive you selected is not ready"));
    }
}

void Form1::Command12_Click() {
    File1->setVisible(true);
    if (File1->ListIndex() < 0 || File1->FileName().isEmpty()) {
        vb::MsgBox(QStringLiteral(
            "Highlight the file you wish to delete and then click delete again to delete that file."));
        return;
    }
    const QString name = File1->FileName();
    if (vb::MsgBox(QStringLiteral("Do you wish to delete the file... ") + Cr + name + u'?',
                   vb::vbYesNo | vb::vbDefaultButton2, QStringLiteral("DELETING FILE!")) != vb::vbYes)
        return;
    QString folder = File1->Path();
    if (!folder.endsWith(u'/')) folder += u'/';
    if (!QFile::remove(folder + name)) return;
    File1->Refresh();
}

void Form1::Command13_Click() {
    vb::MsgBox(
        QStringLiteral("SAVING FILES") + Cr +
            QStringLiteral("To save your client's information, click the save button and enter the name "
                           "for the file.  Beginning in 2002, Vendrel files end with the extension .VDL.") +
            Cr + Cr + QStringLiteral("OPENING FILES") + Cr +
            QStringLiteral("To open a file, double click a file in the file list or click on open and "
                           "enter or click on the file name.") +
            Cr + Cr + QStringLiteral("DELETING FILES") + Cr +
            QStringLiteral("To delete a file, click on the file name and press the DELETE button.  "
                           "Warning!  Once you delete a file it cannot be recovered."),
        vb::vbOKOnly, QStringLiteral("File Help"));
}

// ---- New case
// ----------------------------------------------------------------------------------------------

void Form1::clear() {
    split = 0;
    for (const caseinputs::Input& in : caseinputs::table) {
        vb::Control* c = caseinputs::control(*this, in);
        const QString start = QString::fromLatin1(in.start);
        switch (in.kind) {
        case caseinputs::Kind::Text:
            static_cast<vb::TextBox*>(c)->setText(start);
            break;
        case caseinputs::Kind::Combo:
            static_cast<vb::ComboBox*>(c)->setText(start);
            // The visitation band's click sets Reverse and Split for the band, as choosing it does.
            if (c == Combo14 && Combo14->Click) Combo14->Click();
            break;
        case caseinputs::Kind::Check:
            // Without their reactions: a pension tick would copy an amount that no longer exists.
            static_cast<vb::CheckBox*>(c)->setValueQuietly(start.toInt());
            break;
        }
    }
    Label95->setCaption(QString());
    Label13->setCaption(QString());
    List2->Clear();
    affidavitlists::clearlists();
    // Row 0's handling hides every panel, the client-files panel included, and shows the welcome text, also
    // when the row was selected already.
    if (List1->ListIndex() == 0)
        List1_Click();
    else
        List1->setListIndex(0);
    splitowe.clear();
    splitowe1 = QStringLiteral("0");
    Command20->setCaption(QStringLiteral("Split"));
    Form16& f16 = forms.Form16();
    for (int i = 0; i < 7; ++i) {
        f16.List1[size_t(i)]->Clear();
        f16.List2[size_t(i)]->Clear();
    }
    forms.Form22().List1->Clear();
    forms.Form22().List2->Clear();
    // A withholding order window not built holds no list to clear; building it only for that costs more than
    // the rest of a new case.
    if (forms.isLoaded(21)) forms.Form21().List1->Clear();
    // The password and the twenty-percent choices belong to the case that is left.
    password.clear();
    Form8& f8 = forms.Form8();
    f8.twentypercent = f8.twentypercentnc = f8.twentypercentc = vb::Var();
    // The windows that hold the case go with their variables, in this order; the withholding order and the
    // affidavit windows close themselves first. The next use builds each afresh.
    forms.discard(21, true);
    forms.discard(11);
    forms.discard(7);
    forms.discard(5);
    forms.discard(4);
    forms.discard(2, true);
    forms.discard(19);
    readDocumentDefaults(false);
    forms.Form5().recalculate();
    Show();
}

void Form1::Command3_Click() {
    if (List3->Visible()) {
        List3->SetFocus();
        return;
    }
    if (vb::MsgBox(QStringLiteral("All information will be erased!") + Cr + Cr +
                       QStringLiteral("Do you want to continue ?"),
                   vb::vbYesNo | vb::vbDefaultButton2 | vb::vbCritical,
                   QStringLiteral("CLEARING ALL INFORMATION!")) != vb::vbYes)
        return;
    clear();
    // The figures the new case's recalculation left in these windows go with them.
    forms.discard(7);
    forms.discard(5);
    Label8->setCaption(QString());
    readDocumentDefaults(false);
    Label95->setCaption(QStringLiteral("$10.00"));
    Command17->setEnabled(true);
    Command20->setEnabled(true);
}

// ---- Opening a case
// ----------------------------------------------------------------------------------------

void Form1::oldfile() {
    vb::MsgBox(
        QStringLiteral("This file was produced by the Vendrel DOS program and is no longer supported.") + Cr +
            Cr +
            QStringLiteral("You can, however, open this file and save it in 2001 or previous year "
                           "versions of the Vendrel."),
        vb::vbOKOnly, QString());
}

void Form1::clientFileRefused(const QString& path, const QString& what) {
    vb::MsgBox(QStringLiteral("The client file ") + path + QStringLiteral(" cannot be opened.") + CrLf +
               CrLf + what + CrLf + CrLf + QStringLiteral("The case on screen has not been changed."));
}

void Form1::Command10_Click() {
    bool fromCommandLine = false;
    if (!commandLine.isEmpty() && commandline != 1) {
        f2open = commandLine;
        commandline = 1;
        fromCommandLine = true;
    } else {
        const QString chosen =
            vb::dialogBackend().openFileName(QStringLiteral("Open Client File"), dialogStart(File1), Filter);
        if (chosen.isEmpty()) return;
        f2open = chosen.trimmed();
        if (f2open.isEmpty()) return;
    }
    // A command line may arrive quoted.
    if (f2open.startsWith(u'"')) f2open.remove(0, 1);
    if (f2open.endsWith(u'"')) f2open.chop(1);

    QByteArray bytes;
    std::optional<textfile::KeptVersion> kept;
    try {
        // Read under a shared lock, so that no save of the file is half done while it is read; only then is
        // it known whether the last save of it did not finish.
        textfile::ReadHandle file(f2open, clientfile::FileLimit, textfile::Lock::Shared);
        kept = textfile::keptVersionOf(file, f2open, clientfile::FileLimit);
        bytes = file.readAll();
    } catch (const vb::Error& e) {
        const auto* failure = dynamic_cast<const textfile::FileError*>(&e);
        clientFileRefused(f2open,
                          e.number() == vb::ErrFileNotFound || e.number() == vb::ErrPathNotFound
                              ? QStringLiteral("The file was not found.")
                          : failure ? QStringLiteral("The file cannot be read: ") + failure->reason() + u'.'
                                    : QStringLiteral("The file cannot be read (error %1).").arg(e.number()));
        return;
    }
    // A save in place that was cut off left the file, which may hold parts of two cases, and its earlier
    // version: the user is told whose save it was, and chooses where that version is at hand.
    if (kept) {
        const QString told =
            QStringLiteral("The last save of the file ") + f2open + QStringLiteral(", by ") + kept->maker +
            QStringLiteral(" on ") + QLocale::c().toString(kept->saved, QStringLiteral("M/d/yyyy")) +
            QStringLiteral(" at ") + QLocale::c().toString(kept->saved, QStringLiteral("h:mm AP")) +
            QStringLiteral(", did not finish: the file may hold parts of two cases.") + Cr + Cr;
        const QString asItIs = Cr + Cr + QStringLiteral("OK opens the file as it is now.");
        int answer = vb::vbOK;
        switch (kept->reach) {
        case textfile::KeptVersion::Reach::Here:
            answer = vb::MsgBox(
                told +
                    QStringLiteral(
                        "Its earlier version was kept.  Do you want to open the earlier version?") +
                    Cr + Cr +
                    QStringLiteral("Yes opens the earlier version, No opens the file as it is now."),
                vb::vbYesNoCancel | vb::vbExclamation, QStringLiteral("Unfinished save"));
            break;
        case textfile::KeptVersion::Reach::WithMaker:
            answer = vb::MsgBox(told + QStringLiteral("Its earlier version is kept by ") + kept->maker +
                                    QStringLiteral(", who is offered it when opening the file.") + asItIs,
                                vb::vbOKCancel | vb::vbExclamation, QStringLiteral("Unfinished save"));
            break;
        case textfile::KeptVersion::Reach::Lost:
            answer = vb::MsgBox(told + QStringLiteral("Its earlier version cannot be found.") + asItIs,
                                vb::vbOKCancel | vb::vbExclamation, QStringLiteral("Unfinished save"));
            break;
        }
        if (answer == vb::vbCancel) return;
        if (answer == vb::vbYes) bytes = kept->bytes;
    }
    if (!fromCommandLine) {
        // A file of the old DOS program has exactly 235 lines.
        qsizetype lines = bytes.count('\n');
        if (!bytes.isEmpty() && !bytes.endsWith('\n')) ++lines;
        if (lines == 235) {
            oldfile();
            return;
        }
    }
    clientfile::Problem problem;
    const std::optional<clientfile::Content> content = clientfile::parse(bytes, &problem);
    if (!content) {
        clientFileRefused(f2open, problem.what);
        return;
    }

    // The password is asked before anything of the case is shown.
    const QString filePassword = clientfile::passwordOf(*content);
    ReadGuards guards(*this);
    if (!filePassword.isEmpty()) {
        const QString answer = vb::PasswordBox(QStringLiteral("This file is password protected. ") + Cr + Cr +
                                               QStringLiteral("Please enter the password..."));
        if (answer != filePassword) {
            clear();
            vb::MsgBox(QStringLiteral("The password you entered was not correct!"));
            return;
        }
    }

    clear();
    silentload = 1;
    QString otherLawyer;
    clientfile::restore(forms, *content, &otherLawyer);
    password = filePassword;
    closingSteps(otherLawyer);
}

void Form1::closingSteps(const QString& otherLawyer) {
    oold = 0;
    f7old = 0;
    Label13->setCaption(QStringLiteral("Open file: ") + f2open);
    silentload = 0;
    if (!otherLawyer.isEmpty())
        vb::MsgBox(QStringLiteral("This file was created by a different lawyer:") + CrLf + CrLf +
                   otherLawyer.toUpper() + CrLf + CrLf + CrLf);
    List1->setListIndex(1);
    Form5& f5 = forms.Form5();
    f5.calc_july();
    f5.calcsharedaskidschange_july();
    f5.calc_july();
    f5.calcshared_july();
    f5.calcsharedaskidschange_july();
    Frame13->setVisible(false);
    Frame1->setVisible(true);
    Form19& f19 = forms.Form19();
    if (f19.form19visible == 1) {
        Command20->setCaption(QStringLiteral("UNSPLIT"));
        f19.Command1->press();
        f19.Show();
        f19.repaint();
    }
    ident();
    if (skipgray == 1) forms.Form23().Show();
    if (forms.Form11().Text9->Text() == QLatin1String("0.00")) Check18->setValue(1);
    Text14->setEnabled(true);
    Text22->setEnabled(true);
    forms.Form5().recalculate();
    if (Check17->Value() == 1) {
        Check17->setValue(0);
        forms.Form5().recalculate();
        Check17->setValue(1);
        forms.Form5().recalculate();
    }
}

// ---- Saving a case
// -----------------------------------------------------------------------------------------

void Form1::Command11_Click() {
    const QString chosen =
        vb::dialogBackend().saveFileName(QStringLiteral("Save File"), dialogStart(File1), Filter);
    if (chosen.isEmpty()) return;
    f2save = chosen.trimmed();
    if (f2save.isEmpty()) return;

    const QString extension = f2save.right(4);
    if (extension != QLatin1String(".vdl")) {
        if (extension == QLatin1String(".dat"))
            f2save = f2save.left(f2save.size() - 4) + QStringLiteral(".vdl");
        else
            f2save += QStringLiteral(".vdl");
        vb::MsgBox(QStringLiteral("The file name will be saved with the extension VDL.") + Cr + Cr +
                   QStringLiteral("Your data file has been renamed to ") + f2save);
    }
    if (QFileInfo::exists(f2save) &&
        vb::MsgBox(QStringLiteral("The file ") + f2save + QStringLiteral(" aready exists.") + Cr + Cr +
                       QStringLiteral("Are you absolutely sure you want to overwrite it?"),
                   vb::vbYesNo | vb::vbDefaultButton2, QStringLiteral("Overwrite file?")) != vb::vbYes)
        return;

    // A case opened with a password stays protected unless the user lets the password go.
    const QString previous = password;
    password.clear();
    if (Check21->Value() == 1) {
        for (;;) {
            const QString first = vb::PasswordBox(
                QStringLiteral("Enter a password for this file or press CANCEL to skip the password"));
            if (first.isEmpty()) {
                vb::MsgBox(QStringLiteral("The file has not been saved"));
                return;
            }
            const QString second = vb::PasswordBox(QStringLiteral("Enter the password again..."));
            if (second.isEmpty()) {
                vb::MsgBox(QStringLiteral("The file has not been saved"));
                return;
            }
            if (first == second) {
                password = first;
                break;
            }
            vb::MsgBox(QStringLiteral("You typed two different passwords. Please try again."));
        }
    } else if (!previous.isEmpty()) {
        if (vb::MsgBox(QStringLiteral("This case was opened from a file protected by a password.") + Cr + Cr +
                           QStringLiteral("Do you want to keep the password for this file?"),
                       vb::vbYesNo, QStringLiteral("Password")) == vb::vbYes)
            password = previous;
    }

    QStringList lines, sources;
    const bool listsOk = clientfile::caseLines(forms, lines, &sources);
    if (!listsOk) {
        vb::MsgBox(QStringLiteral("The file has not been saved: the affidavit lists could not be written.") +
                   Cr + Cr + QStringLiteral("The file ") + f2save + QStringLiteral(" has not been changed."));
        return;
    }
    QList<int> lost;
    const QByteArray bytes = clientfile::encode(lines, &lost);
    // A file the program would refuse to open is not written.
    if (bytes.size() > clientfile::FileLimit) {
        vb::MsgBox(QStringLiteral("The file has not been saved: the case is too large for a client file.") +
                   Cr + Cr + QStringLiteral("The file ") + f2save + QStringLiteral(" has not been changed."));
        return;
    }
    QString error, keptCopy;
    textfile::OldFile left = textfile::OldFile::Kept;
    if (!clientfile::saveBytes(f2save, bytes, &error, &left, &keptCopy)) {
        QString what;
        switch (left) {
        case textfile::OldFile::Kept:
            what = QStringLiteral(" has not been changed.");
            break;
        case textfile::OldFile::EarlierVersion:
            what =
                QStringLiteral(" holds its earlier version again, from before the save that did not finish.");
            break;
        case textfile::OldFile::Damaged:
            what =
                QStringLiteral(" could not be put back as it was and may be damaged.  Please save the case "
                               "again, under another name if need be.") +
                textfile::keptCopyWords(keptCopy);
            break;
        }
        vb::MsgBox(QStringLiteral("The file has not been saved: ") + error + Cr + Cr +
                   QStringLiteral("The file ") + f2save + what);
        return;
    }
    f7old = 0;
    if (!lost.isEmpty()) {
        QStringList where;
        for (int i : lost)
            where << (sources[i].isEmpty() ? QStringLiteral("line %1").arg(i + 1) : sources[i]);
        where.removeDuplicates();
        vb::MsgBox(
            QStringLiteral("Some characters cannot be kept in a client file and were saved as \"?\":") + Cr +
            Cr + where.join(QStringLiteral(", ")));
    }
    Label13->setCaption(QStringLiteral("Open file: ") + f2save);
    File1->Refresh();
    vb::MsgBox(QStringLiteral("The file  ") + f2save + QStringLiteral("  has been saved"), vb::vbOKOnly,
               QStringLiteral("File Saved Successfully"));
    File1->Refresh();
}
