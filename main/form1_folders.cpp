// The program and configuration folders, the installation checks of start-up and the main window's settings
// files.

#include "adjustments/form7.h"
#include "caseinfo/form10.h"
#include "caseinfo/form21.h"
#include "documents/affidavit/form2.h"
#include "documents/affidavit/form5affidavit.h"
#include "documents/form5.h"
#include "main/form1.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "platform/wholefile.h"
#include "settings/appearance.h"
#include "settings/form12.h"
#include "settings/form17.h"
#include "settings/form24.h"
#include "tools/form20.h"
#include "tools/form22.h"
#include "tools/form25.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using vb::CrLf;

// The window that holds the image member.
template <class W> W& windowOf(vb::Form& f, vb::Image* W::*) {
    return static_cast<W&>(f);
}

// A failure inside the installation checks: the folder of the file it concerns, and what the message says
// of it.
struct CheckFailure {
    QString folder;
    QString words;
};

// The advice of the access messages; a failure that is no refusal of access (a full disk) gives its own
// reason instead.
const QString ReadOnlyAdvice =
    QStringLiteral("Make sure these files are not marked 'Read Only'.") + CrLf + CrLf +
    QStringLiteral("Make sure you have read/write access to all the files in that folder.");

CheckFailure checkFailure(const vb::Error& e, const QString& folder) {
    return {folder, textfile::failureWords(e, ReadOnlyAdvice)};
}

} // namespace

QString Form1::StripTerminator(const QString& sInput) {
    const int nul = sInput.indexOf(QChar(u'\0'));
    const QString cut = nul < 0 ? sInput : sInput.left(nul);
    if (!cut.trimmed().isEmpty()) userp = cut;
    return cut;
}

void Form1::getprogrampaths() {
    ap = platform::programFolder();
    QString buffer = platform::profileFolder();
    buffer += QString(qMax(0, 255 - int(buffer.size())), QChar(u'\0'));
    userp = StripTerminator(buffer);
    if (!userp.endsWith(u'/')) userp += u'/';
    userppreviousyear = userp + QStringLiteral("2016VDLConfig/");
    userp += QStringLiteral("2016VDLConfig/");
    // The folder holds the case's documents, a child's social security number among them: the user's alone.
    platform::makePrivateFolder(userp);
}

void Form1::checkifwordprocessorselected() {
    const QString name = QStringLiteral("vdlwpcheck.txt");
    try {
        if (QFileInfo::exists(userp + name)) {
            textfile::readFirstLine(userp + name);
            return;
        }
        if (QFileInfo::exists(userppreviousyear + name)) {
            textfile::writeLines(userp + name, {textfile::readFirstLine(userppreviousyear + name)});
            return;
        }
        platform::startProgram(ap + QStringLiteral("vdlwpselect"));
    } catch (const vb::Error&) {
    }
}

void Form1::binary2text() {
    auto accessMessage = [this](const CheckFailure& failure) {
        vb::MsgBox(QStringLiteral("Unable to access to a file in the folder location: ") + CrLf + CrLf +
                   failure.folder + CrLf + CrLf + failure.words);
        Show();
        forms.Form24().Hide();
    };
    try {
        // 1. Write test.
        const QString testFile = userp + QStringLiteral("vdltest.txt");
        try {
            textfile::writeLines(testFile, {QStringLiteral("test")});
        } catch (const vb::Error& e) {
            if (textfile::isAccessError(e.number())) throw checkFailure(e, userp);
            helpaccesserror();
        }
        if (QFileInfo::exists(testFile) && !QFile::remove(testFile)) {
            if (!(QFileInfo(userp).permissions() & QFileDevice::WriteOwner))
                throw CheckFailure{userp, ReadOnlyAdvice};
            helpaccesserror();
        }
        // 2. Line-end repair of the shipped text files. Every repair is known before any is written: an
        // installed program folder is not the user's to change, and a folder or file that refuses one file
        // leaves them all as they were instead of half of them repaired.
        QList<std::pair<QString, QByteArray>> repairs;
        for (const char* name :
             {"vdlhelp.txt", "vdlsrtx.txt", "vdlnoc_july.txt", "affhelp.txt", "index.htm"}) {
            const QString path = ap + QString::fromLatin1(name);
            QByteArray bytes;
            try {
                bytes = textfile::readBytes(path, textfile::kDataFileLimit);
            } catch (const vb::Error& e) {
                if (textfile::isAccessError(e.number())) throw checkFailure(e, ap);
                continue; // a missing file is not created; one far too large is not read
            }
            // Lines end at a carriage return (a CR LF pair ends one line); a line feed alone does not end a
            // line. A line holding a line feed marks a file written with line feeds only.
            QByteArray collected;
            bool rewrite = true;
            int pos = 0;
            while (pos < bytes.size()) {
                int cr = bytes.indexOf('\r', pos);
                const int end = cr < 0 ? int(bytes.size()) : cr;
                QByteArray line = bytes.mid(pos, end - pos);
                pos = end;
                if (cr >= 0) {
                    ++pos;
                    if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
                }
                if (!line.contains('\n')) {
                    rewrite = false;
                    break;
                }
                collected += line.replace("\n", "\r\n");
            }
            if (rewrite) repairs.append({path, collected + "\r\n"});
        }
        if (!repairs.isEmpty()) {
            bool writable = platform::folderWritable(ap);
            for (const auto& [path, repaired] : repairs)
                writable = writable && (QFileInfo(path).permissions() & QFileDevice::WriteOwner);
            if (!writable) throw CheckFailure{ap, ReadOnlyAdvice};
        }
        for (const auto& [path, repaired] : repairs) {
            try {
                textfile::writeBytes(path, repaired);
            } catch (const vb::Error& e) {
                if (textfile::isAccessError(e.number())) throw checkFailure(e, ap);
            }
        }
        // 3. School-district surtax lists.
        silentload = 1;
        try {
            const QStringList districts = textfile::readLines(ap + QStringLiteral("vdlsrtx.txt"));
            Form7& f7 = forms.Form7();
            f7.Combo3->AddItems(districts);
            f7.Combo4->AddItems(districts);
        } catch (const vb::Error& e) {
            silentload = 0;
            if (textfile::isAccessError(e.number())) throw checkFailure(e, ap);
            if (e.number() == vb::ErrOutOfMemory) tooLarge(ap + QStringLiteral("vdlsrtx.txt"));
        }
        silentload = 0;
        // 4. Client-file password option.
        double option = 0;
        try {
            option = vb::val(textfile::readFirstLine(userp + QStringLiteral("vdl-passcheck.txt")));
        } catch (const vb::Error& e) {
            if (textfile::isAccessError(e.number())) throw checkFailure(e, userp);
            try {
                textfile::writeLines(userp + QStringLiteral("vdl-passcheck.txt"), {vb::printNumber(0)});
            } catch (const vb::Error& w) {
                if (textfile::isAccessError(w.number())) throw checkFailure(w, userp);
            }
            return;
        }
        if (option == 1) Check21->setValue(1);
    } catch (const CheckFailure& failure) {
        silentload = 0;
        accessMessage(failure);
    }
}

void Form1::helpaccesserror() {
    // The files that cannot be managed are those of the configuration folder: name it, and what is wrong.
    QString path = userp;
    if (path.endsWith(u'/')) path.chop(1);
    const QFileInfo folder(path);
    QString problem;
    if (folder.isSymLink() && !folder.exists())
        problem = QStringLiteral("That path is not a folder.");
    else if (!folder.exists())
        problem = QStringLiteral("That folder is missing.");
    else if (!folder.isDir())
        problem = QStringLiteral("That path is not a folder.");
    else
        problem = QStringLiteral("That folder cannot be written.");
    const QString text =
        QStringLiteral("An error occured managing important internal files.  The program cannot continue.") +
        CrLf + CrLf +
        QStringLiteral("The program requires the ability to create, read, and delete critical internal files "
                       "within the application folder located at ") +
        path + CrLf + CrLf + problem + CrLf + CrLf +
        QStringLiteral("Your computer login may not have enough permission to access ") +
        path +
        QStringLiteral(
            ".  Please inform your administrator that you (and the program) need full access to that "
            "folder.") +
        CrLf + CrLf +
        QStringLiteral(
            "You may be able to avoid this message by restarting the Vendrel by right clicking the icon "
            "and selecting to run as an administrator.") +
        CrLf + CrLf + CrLf +
        QStringLiteral(
            "Would you like to visit our web page online to help explain and fix this problem now?") +
        CrLf + CrLf;
    const int answer = vb::MsgBox(text, vb::vbYesNo | vb::vbCritical,
                                  QStringLiteral("Unable to manage critical internal files"));
    if (answer == vb::vbNo) {
        vb::MsgBox(QStringLiteral("The Vendrel will now shut down"));
        platform::endProgram();
    }
    if (showHelpPage(QStringLiteral("/help/permissions.htm"))) {
        vb::MsgBox(QStringLiteral("The Vendrel will now shut down"));
        platform::endProgram();
    }
    vb::MsgBox(
        QStringLiteral("Unable to load your internet browser.") + CrLf + CrLf +
            QStringLiteral("You can visit our web site and open its HELP page to learn how to give the "
                           "program the access it needs."),
        vb::vbOKOnly, QStringLiteral("Vendrel 2016 - Internet Support"));
}

void Form1::tooLarge(const QString& path) {
    vb::MsgBox(QStringLiteral("The file ") + CrLf + CrLf + path + CrLf + CrLf +
               QStringLiteral("is larger than 16 MB, far larger than the Vendrel's own file, and was not read.  "
                              "Reinstalling the program restores it."));
}

QString Form1::fileAccessMessage(const QString& path, const std::exception& error) {
    return QStringLiteral("Unable to access the file ") + CrLf + CrLf + path + CrLf + CrLf +
           textfile::failureWords(
               error,
               QStringLiteral("Make sure this file is not marked 'Read Only'.  if this error continues, "
                              "please delete the file manually and restart.") +
                   CrLf + CrLf +
                   QStringLiteral("Make sure you have read/write access to all the files in that folder."));
}

void Form1::removeLeftoverCopies() {
    // A save cut off (the computer or the program stopped) leaves a complete copy under a temporary name that
    // only this program gives. Only the running user's own copies go: in the configuration folder this copy
    // of the program holds the lock; the program folder may be shared, so a copy there is left alone while
    // another program could still be writing it. Files named by any other rule are the user's, whatever they
    // look like, and so are the kept versions of saves in place that were cut off: they are a file's way
    // back.
    textfile::removeLeftovers(
        userp, [](const QString& name) { return !textfile::savedFileOfLeftover(name).isEmpty(); }, 0);
    const QStringList shipped{QStringLiteral("vdlhelp.txt"),     QStringLiteral("vdlsrtx.txt"),
                              QStringLiteral("vdlnoc_july.txt"), QStringLiteral("affhelp.txt"),
                              QStringLiteral("index.htm"),       QStringLiteral("filelist.htm")};
    textfile::removeLeftovers(
        ap, [&](const QString& name) { return shipped.contains(textfile::savedFileOfLeftover(name)); },
        10 * 60);
}

namespace {
// The documents the program writes into the configuration folder, under the names it gives them.
const char* const TemporaryDocuments[] = {
    "~form1.rtf",    "~form2.rtf", "~Cover_Page.rtf", "~Financial_Affidavit.rtf",
    "~analysis.rtf", "~conf.rtf",  "~wiorder.rtf"};
// Earlier installations printed the tool windows without a printer to these names in the same folder.
const char* const EarlierToolPdfs[] = {"~medicalsupport.pdf", "~collegeexpenses.pdf"};
} // namespace

QStringList Form1::generatedFiles() const {
    QStringList names;
    for (const char* name : TemporaryDocuments)
        names << QString::fromLatin1(name);
    for (const char* name : EarlierToolPdfs)
        names << QString::fromLatin1(name);
    // Affidavits written under a timestamped name while the usual file was locked.
    const QDir folder(userp);
    for (const QString& name :
         folder.entryList({QStringLiteral("~Financial_Affidavit_at_*.rtf")}, QDir::Files))
        if (isTimestampedAffidavitName(name)) names << name;
    return names;
}

void Form1::removeoldforms() {
    // Only the names the program gives: other files of the folder are the user's, however they are named.
    for (const char* name : EarlierToolPdfs)
        QFile::remove(userp + QString::fromLatin1(name));
    for (const char* name : TemporaryDocuments) {
        const QString path = userp + QString::fromLatin1(name);
        if (!QFileInfo::exists(path)) continue;
        const bool readOnly = !(QFileInfo(path).permissions() & QFileDevice::WriteOwner);
        if (readOnly || !QFile::remove(path)) {
            vb::MsgBox(
                QStringLiteral("Some temporary files cannot be removed from within the program and may "
                               "interfere with current calculations.") +
                    CrLf + CrLf + QStringLiteral("Please delete any files in the folder ") + CrLf +
                    userp + CrLf +
                    QStringLiteral("that begin with a tilde mark ~ and restart the Vendrel"),
                vb::vbOKOnly, QString());
            platform::endProgram();
        }
    }
    // A timestamped affidavit still locked now stays until a later start.
    for (const QString& name : generatedFiles())
        if (isTimestampedAffidavitName(name)) QFile::remove(userp + name);
}

namespace {
QString* documentDefault(Form5& f5, int line) {
    QString* const vars[] = {&f5.county,    &f5.lawyername,     &f5.firmname,  &f5.firmstreet,  &f5.firmcity,
                             &f5.firmstate, &f5.firmzip,        &f5.firmphone, &f5.days2answer, &f5.courtcity,
                             &f5.courtzip,  &f5.adaphonenumber, &f5.lawyerpin, &f5.firmfax};
    return vars[line];
}
} // namespace

void Form1::readDocumentDefaults(bool createWhenMissing) {
    Form5& f5 = forms.Form5();
    QStringList lines;
    try {
        lines = textfile::readSettingsLines(userp + QStringLiteral("vdlmem.txt"));
    } catch (const vb::Error& e) {
        takeInstallationFirmName();
        if (createWhenMissing && e.number() == vb::ErrFileNotFound) {
            textfile::writeLines(userp + QStringLiteral("vdlmem.txt"), QStringList(15, QStringLiteral("  ")));
        }
        return;
    }
    // A short file (an older version's) fills the variables it has; the others keep their values.
    for (int i = 0; i < 14 && i < lines.size(); ++i)
        *documentDefault(f5, i) = lines[i];
    takeInstallationFirmName();
}

void Form1::takeInstallationFirmName() {
    // The defaults file of a first start holds blanks where nothing was entered yet.
    QString& firm = forms.Form5().firmname;
    if (firm.trimmed().isEmpty() && !firmname.trimmed().isEmpty()) firm = firmname;
}

void Form1::remember() {
    Form5& f5 = forms.Form5();
    QStringList lines;
    for (int i = 0; i < 14; ++i)
        lines << *documentDefault(f5, i);
    try {
        textfile::writeLines(userp + QStringLiteral("vdlmem.txt"), lines);
    } catch (const vb::Error& e) {
        if (!textfile::isAccessError(e.number()) && e.number() != vb::ErrPathNotFound) return;
        vb::MsgBox(QStringLiteral("Unable to access to the file: ") + CrLf + CrLf + userp +
                   QStringLiteral("vdlmem.txt") + CrLf + CrLf +
                   textfile::failureWords(
                       e, QStringLiteral("Make sure this file is not marked 'Read Only'.") + CrLf + CrLf +
                              QStringLiteral("Make sure you have read/write access to all the files in that "
                                             "folder.")));
        Show();
        forms.Form24().Hide();
    }
}

void Form1::readWallpaper() {
    QString value;
    try {
        // The file holds one value; like any value list, a comma would end it.
        value = textfile::readFirstLine(userp + QStringLiteral("vdl-pic.txt")).section(u',', 0, 0).trimmed();
        if (vb::val(value) == 0) {
            hidewallpaper();
            return;
        }
    } catch (const vb::Error&) {
        value = QStringLiteral("0"); // a missing or empty file tries the picture 0
    }
    const QString file = ap + QString(value).remove(u' ') + QStringLiteral(".jpg");
    // A picture that cannot be loaded leaves that window's wallpaper as it was. A window built when first used
    // takes the picture then.
    const auto wallpaper = [&](int n, auto image) {
        forms.whenBuilt(n, [image, file](vb::Form& f) { (windowOf(f, image).*image)->loadPicture(file); });
    };
    Image4->loadPicture(file);
    wallpaper(2, &Form2::Image1);
    wallpaper(12, &Form12::Image2);
    wallpaper(20, &Form20::Image1);
    wallpaper(21, &Form21::Image2);
    wallpaper(17, &Form17::Image1);
    wallpaper(10, &Form10::Image1);
    wallpaper(22, &Form22::Image1);
    wallpaper(25, &Form25::Image1);
}

void Form1::hidewallpaper() {
    forms.Form17().hidewallpaperimages();
}

void Form1::ccolors() {
    appearance::ccolors(userp, {Text2,  Text4,  Text6,  Text8,   Text10,  Text19,  Text20, Text21, Text22,
                                Text23, Text24, Text25, Text26,  Text33,  Text34,  Text35, Text36, Combo2,
                                Combo5, Combo6, Combo8, Combo10, Combo12, Combo17});
    // The affidavit takes the colour itself when it is built.
    if (forms.isLoaded(2)) forms.Form2().ccolors();
}

void Form1::Check21_Click() {
    try {
        textfile::writeLines(userp + QStringLiteral("vdl-passcheck.txt"),
                             {vb::printNumber(Check21->Value())});
    } catch (const vb::Error& e) {
        if (!textfile::isAccessError(e.number()) && e.number() != vb::ErrPathNotFound) return;
        vb::MsgBox(QStringLiteral("Unable to access to a file in the folder location: ") + CrLf + CrLf +
                   userp + CrLf + CrLf + textfile::failureWords(e, ReadOnlyAdvice));
        Show();
        forms.Form24().Hide();
    }
}
