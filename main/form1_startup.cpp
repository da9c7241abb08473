// Start-up of the main window, its folders and installation checks, and the settings it reads.

#include "caseinfo/form4.h"
#include "documents/affidavit/affidavitlists.h"
#include "documents/affidavit/form2.h"
#include "documents/form5.h"
#include "documents/form8.h"
#include "adjustments/form7.h"
#include "main/form1.h"
#include "main/installation.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "settings/appearance.h"
#include "settings/form17.h"
#include "settings/form18.h"
#include "settings/form3.h"
#include "settings/form24.h"
#include "tools/form22.h"

#include "companions/maintenance/folderupdate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using vb::CrLf;

QString welcomeText() {
    const QString lines[] = {
        QStringLiteral(
            "This software is deisgned to calculate child support in Iowa for every possible scenario "
            "under the Guidelines"),
        QString(),
        QStringLiteral(
            "You will find this program is mostly easy to use but sometimes complex -- just like your "
            "clients."),
        QString(),
        QString(),
        QStringLiteral(
            "If you get lost or need help, click the HELP && FIND buttons to the right.  Those buttons "
            "are in alphabetical order."),
        QString(),
        QStringLiteral(
            "All updates during the year are free.  In 2016 we expect some very important updates to "
            "taxes."),
        QString(),
        QString(35, u' ') + QStringLiteral("Click to see more helpful tips!"),
        QString(),
        QString(),
    };
    QString text;
    for (const QString& l : lines)
        text += l + CrLf;
    return text;
}

// Runs one start-up step; a step that fails is skipped and start-up goes on.
template <class F> void step(F&& f) {
    try {
        f();
    } catch (const vb::Error&) {
    }
}

} // namespace

QString Form1::welcomeText() {
    return ::welcomeText();
}

void Form1::Form_Load() {
    // The affidavit list store starts every run with no list counted.
    affidavitlists::initlists();
    startup();
}

void Form1::startup() {
    // 1. Size and place.
    auto place = [this] {
        setWidth(9780);
        setHeight(7150);
        setLeft(ScreenWidth() / 2 - Width() / 2);
        setTop(ScreenHeight() / 2 - Height() / 2);
    };
    place();
    // 2. Wallpaper picture.
    Image4->Move(0, 0, Width() - 1550, Height());
    // 3, 4. Folders and word processor.
    getprogrampaths();
    checkifwordprocessorselected();
    // 5. A copy started from the desktop refuses to run.
    if (ap.toLower().contains(QStringLiteral("desktop"))) {
        vb::MsgBox(
            QStringLiteral("This program cannot be installed to the desktop or run from the desktop.  This "
                           "message may appear if you created a desktop icon incorrectly."));
        platform::endProgram();
    }
    // 6. One copy at a time. Without a usable lock the program runs unguarded rather than not at all.
    switch (platform::acquireSingleInstance(userp)) {
    case platform::InstanceLock::Running:
        platform::endProgram();
    case platform::InstanceLock::Unusable:
        vb::MsgBox(QStringLiteral("Unable to use the file: ") + CrLf + CrLf +
                   platform::singleInstanceLockPath(userp) + CrLf + CrLf +
                   QStringLiteral("The program uses it to keep a second copy of the Vendrel from running at "
                                  "the same time.  Make sure it is not a folder and that you have read/write "
                                  "access to the folder that holds it."));
        break;
    case platform::InstanceLock::Taken:
        removeLeftoverCopies();
        break;
    }
    // An update of the program folder that was cut off is finished or undone before any program file is read;
    // one that this user cannot mend is said, since the program may not run as it should, and so is one still
    // going on.
    switch (finishInterruptedUpdate(ap)) {
    case UpdateLeft::HalfUpdated:
        vb::MsgBox(QStringLiteral(
            "The Vendrel's program files are half updated; ask your administrator to run the update again."));
        break;
    case UpdateLeft::UnderWay:
        vb::MsgBox(
            QStringLiteral("Another update of the Vendrel is under way in the folder") + CrLf + CrLf +
            QDir::cleanPath(ap) + CrLf + CrLf +
            QStringLiteral("so some of its program files may be new and some old until it has ended."));
        break;
    case UpdateLeft::Nothing:
        break;
    }
    // 7. The preview must be able to read our documents: its own template is the test.
    try {
        Form8& preview = forms.Form8();
        preview.clearDocument();
        preview.loadDocument(ap + QStringLiteral("confidentialform.rtf"));
        preview.setCaption(QStringLiteral("PREVIEW - ") + ap + QStringLiteral("confidentialform.rtf"));
    } catch (const vb::Error& e) {
        // One far too large is refused at once, as the other shipped files are, and start-up goes on.
        if (e.number() == vb::ErrOutOfMemory)
            tooLarge(ap + QStringLiteral("confidentialform.rtf"));
        else
            forms.Form3().helpviewing();
    }
    // 8. Firm name.
    const Installation installation = Installation::read(ap);
    firmname = installation.firmName;
    // 9, 10. Step list.
    Label39->setCaption(QString());
    for (const char* row :
         {"CHILD SUPPORT INFORMATION", "- Parent Names", "- Income", "- Other Income",
          "- Qualified Additional Dependents", "- Tax Information", "- Other Deductions",
          "- Number of Children for Support", "- Calculation Overrides", "- Income Series Analysis", "",
          "COMMON INFORMATION", "", "AFFIDAVIT OF FINANCIAL STATUS"})
        List1->AddItem(QString::fromLatin1(row));
    List1->setListIndex(0);
    // 11. Resources popup.
    for (const char* row : {"", "   Program Updates", "", "   Program Style & Settings", "", "   Legal Forms",
                            "", "   Help & Support", "", "   Website", "", "   Email Notifications", ""})
        List5->AddItem(QString::fromLatin1(row));
    // 12. Captions.
    Label22->setCaption(QStringLiteral("Cash Medical Support\r(In this pending matter)"));
    Label11->setCaption(QStringLiteral("Below is the default location where files will be saved.") + CrLf +
                        QStringLiteral("The program remembers where you last saved a file."));
    // 13. Case record defaults.
    for (int n = 1; n <= 36; ++n)
        textBox(n)->setText(QString());
    for (vb::ComboBox* c : {Combo1, Combo2, Combo4, Combo3})
        c->setText(QStringLiteral("0"));
    Combo5->setText(QStringLiteral("1"));
    Combo6->setText(QStringLiteral("0"));
    for (vb::ComboBox* c : {Combo7, Combo8, Combo9, Combo10})
        c->setText(QStringLiteral("No"));
    Combo11->setText(QStringLiteral("Single"));
    Combo12->setText(QStringLiteral("Head of House"));
    Combo13->setText(QStringLiteral("1"));
    Combo14->setText(QStringLiteral("0 to 127"));
    for (const char* band : {"0 to 127", "128 to 147", "148 to 166", "167 and more"})
        Combo14->AddItem(QString::fromLatin1(band));
    Combo15->setText(QStringLiteral("0"));
    Combo17->setText(QStringLiteral("0"));
    for (int n : {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15})
        checkBox(n)->setValueQuietly(1);
    for (int n : {4, 8, 12, 16})
        checkBox(n)->setValueQuietly(0);
    Label95->setCaption(QString());
    Label49->setCaption(QString());
    Label47->setCaption(QString());
    // 14, 15. Resources heading and forms popup.
    Label70->setCaption(QStringLiteral("Free") + CrLf + QStringLiteral("Program Resources"));
    List4->Clear();
    for (const char* row :
         {"  Worksheet Form #1", "  Worksheet Form #2", "  Cover Page", "  Financial Affidavit",
          "  Client Questionnaire", "  Analysis", "  Confidentiality Form", "  Income Withholding Notice",
          "  Show Weekly Support - No", "  Claim Kids Every Other Year", "", "  Select A Word Processor", "",
          "  Missing information?", "", "  Effects of Claiming Kids"})
        List4->AddItem(QString::fromLatin1(row));
    // 16. Frame places.
    Frame1->Move(3060, 300);
    Frame2->Move(3120, 55);
    Frame3->Move(3420, 1000);
    Frame4->Move(3040, 120);
    Frame5->Move(3100, 80);
    Frame6->Move(3920, 800);
    Frame7->Move(3120, 2680);
    Frame13->Move(3120, 105);
    // 17, 18. Welcome panel.
    Label32->Move(3500, 600);
    Label39->Move(3500, 900, Label32->Width(), 5000);
    Label39->setCaption(welcomeText());
    Label32->setCaption(QStringLiteral("Welcome to Vendrel 2016"));
    // 19. Document defaults.
    step([this] { readDocumentDefaults(true); });
    // 20. Wallpaper, and the stored choices the configuration window hands to the documents.
    step([this] { readWallpaper(); });
    Form17::startup(forms);
    // 21. Lawyer name of a first start.
    step([&] {
        Form5& f5 = forms.Form5();
        if (f5.lawyername.trimmed().isEmpty()) {
            f5.lawyername = installation.lawyerName;
            remember();
        }
    });
    // 22. Employer list caption; and the custodial colour that the window's load took when start-up built it.
    forms.whenBuilt(22, [colour = appearance::custodialColour(userp)](vb::Form& f) {
        f.setCaption(QStringLiteral("Employer Information - Vendrel 2016"));
        if (colour) static_cast<Form22&>(f).List2->setBackColor(*colour);
    });
    // 23. Last client folder.
    readClientFolder();
    // 24. Size and place again.
    place();
    // 25. Installation checks.
    binary2text();
    // 26. A client file named on the command line is opened, and start-up ends there.
    if (!commandLine.isEmpty()) {
        f2open = commandLine;
        Command10->press();
        return;
    }
    // 27. An old calculator left in the program folder is removed.
    QFile::remove(ap + QStringLiteral("calc.exe"));
    // 28. Old documents.
    removeoldforms();
    // 29. The cash medical boxes stay read-only but no longer disabled.
    Text14->setEnabled(true);
    Text22->setEnabled(true);
    // 30. The update check: the help browser, hidden, loads the maker's file list; the rest runs when it is in.
    step([this] { forms.Form18().WebBrowser1->Navigate(Form18::fileListAddress()); });
    // 31. The popups cover the frames.
    List4->ZOrder();
    List3->ZOrder();
    // 32. Colours.
    Label53->setBackColor(vb::RGB(51, 153, 255));
    Label51->setBackColor(vb::RGB(51, 153, 255));
    forms.Form4().List1->setBackColor(vb::RGB(51, 153, 255));
    const QColor back = vb::RGB(249, 247, 255);
    setBackColor(back);
    for (int n = 2; n <= 26; ++n) {
        if (n == 3 || n == 11) continue;
        forms.paint(n, back);
    }
    // 33. First calculation, on both wages 0.
    Text3->setText(QStringLiteral("0"));
    Text4->setText(QStringLiteral("0"));
    forms.Form5().calc_july();
    Text3->setText(QString());
    Text4->setText(QString());
}
