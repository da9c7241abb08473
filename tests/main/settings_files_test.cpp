// The main window's settings files: document defaults, custodial colour, wallpaper, client folder and the
// password option.

#include "caseinfo/form10.h"
#include "caseinfo/form21.h"
#include "documents/affidavit/form2.h"
#include "documents/form5.h"
#include "adjustments/form7.h"
#include "main/form1.h"
#include "tools/form16.h"
#include "settings/form12.h"
#include "settings/form17.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/harness.h"
#include "tools/form20.h"
#include "tools/form22.h"
#include "tools/form25.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPalette>
#include <cerrno>
#include <cstring>

namespace {

// Every settings file ends its lines with CRLF.
const QByteArray CrLf = "\r\n";

// Fixture for the main window's settings files. file() joins a name to the configuration folder,
// which ends with a separator.
class SettingsFiles : public AppTest {
  protected:
    QString file(const char* name) const { return configFolder() + QString::fromLatin1(name); }
    // Leaves only owner read permission, so every write to the file is refused.
    void makeReadOnly(const QString& path) { QFile::setPermissions(path, QFileDevice::ReadOwner); }

    // The nine wallpaper pictures that the start-up loads.
    std::vector<vb::Image*> wallpapers() {
        Forms& f = forms();
        return {form1().Image4,    f.Form2().Image1,  f.Form12().Image2, f.Form20().Image1, f.Form21().Image2,
                f.Form17().Image1, f.Form10().Image1, f.Form22().Image1, f.Form25().Image1};
    }
};

// ---- vdlmem.txt
// ---------------------------------------------------------------------------------------------

TEST_F(SettingsFiles, FirstStartWritesTheInstallationLawyerIntoFourteenLines) {
    // An installation file in the program folder names the lawyer; the first start writes it into
    // vdlmem.txt.
    writeFile(programFolder() + "vendrel.ini", "[Firm]\nLawyer=Jane Q. Counsel\n");
    start();
    // One CRLF, the name and its CRLF, then 12 more CRLFs give 14 lines, with the lawyer on the
    // second and the county on the first left empty.
    QByteArray expected = CrLf + "Jane Q. Counsel" + CrLf;
    for (int i = 0; i < 12; ++i)
        expected += CrLf;
    EXPECT_EQ(readFile(file("vdlmem.txt")), expected);
    EXPECT_EQ(forms().Form5().lawyername, QStringLiteral("Jane Q. Counsel"));
    EXPECT_EQ(forms().Form5().county, QString());
}

// Re-reading with the file gone creates it again, but as 15 lines of two spaces each, and leaves
// the variables as they were.
TEST_F(SettingsFiles, MissingDocumentDefaultsAreCreatedAsFifteenBlankPairsAndLeaveTheVariablesEmpty) {
    start();
    Form5& f5 = forms().Form5();
    f5.county = QStringLiteral("Polk");
    QFile::remove(file("vdlmem.txt"));
    form1().readDocumentDefaults(true);
    QByteArray expected;
    for (int i = 0; i < 15; ++i)
        expected += "  " + CrLf;
    EXPECT_EQ(readFile(file("vdlmem.txt")), expected);
    EXPECT_EQ(f5.county, QStringLiteral("Polk"));
}

// The 14 lines fill the 14 document variables in file order. Because the lawyer name is present,
// start-up does not rewrite the file.
TEST_F(SettingsFiles, DocumentDefaultsFillTheFourteenVariablesInOrderAndAShortFileKeepsTheRest) {
    QByteArray content;
    for (const char* line :
         {"Polk", "Ann Lawyer", "Firm LLP", "1 Main St", "Des Moines", "IA", "50309", "515-555-0100", "20",
          "Des Moines", "50309", "515-555-0199", "AT0001234", "515-555-0101"})
        content += QByteArray(line) + CrLf;
    writeFile(file("vdlmem.txt"), content);
    start();
    Form5& f5 = forms().Form5();
    // Each pair holds the variable's address and the text its line must give, in file order.
    const std::pair<QString*, const char*> expected[] = {
        {&f5.county, "Polk"},          {&f5.lawyername, "Ann Lawyer"},  {&f5.firmname, "Firm LLP"},
        {&f5.firmstreet, "1 Main St"}, {&f5.firmcity, "Des Moines"},    {&f5.firmstate, "IA"},
        {&f5.firmzip, "50309"},        {&f5.firmphone, "515-555-0100"}, {&f5.days2answer, "20"},
        {&f5.courtcity, "Des Moines"}, {&f5.courtzip, "50309"},         {&f5.adaphonenumber, "515-555-0199"},
        {&f5.lawyerpin, "AT0001234"},  {&f5.firmfax, "515-555-0101"}};
    for (auto [var, text] : expected)
        EXPECT_EQ(*var, QString::fromLatin1(text));
    // The lawyer name is there: the file is not rewritten.
    EXPECT_EQ(readFile(file("vdlmem.txt")), content);

    // An older, shorter file fills what it holds and loses nothing else.
    writeFile(file("vdlmem.txt"), "Story" + CrLf + "Ben Lawyer" + CrLf);
    // A second read with only two lines sets county and lawyer. Every later variable keeps what
    // the first read gave it.
    form1().readDocumentDefaults(true);
    EXPECT_EQ(f5.county, QStringLiteral("Story"));
    EXPECT_EQ(f5.lawyername, QStringLiteral("Ben Lawyer"));
    EXPECT_EQ(f5.firmname, QStringLiteral("Firm LLP"));
    EXPECT_EQ(f5.firmfax, QStringLiteral("515-555-0101"));
}

// remember() writes the 14 variables one per line: here county, 12 empty lines, then the fax.
TEST_F(SettingsFiles, RememberWritesTheFourteenVariablesAndReportsAReadOnlyFileOnce) {
    start();
    Form5& f5 = forms().Form5();
    f5.county = QStringLiteral("Linn");
    f5.firmfax = QStringLiteral("319-555-0000");
    form1().remember();
    QByteArray expected = "Linn" + CrLf;
    for (int i = 0; i < 12; ++i)
        expected += CrLf;
    expected += "319-555-0000" + CrLf;
    EXPECT_EQ(readFile(file("vdlmem.txt")), expected);
    EXPECT_TRUE(dialogs.messages.empty());

    // Once the file is read-only, the next remember() reports it with a single message naming the
    // file, and the file keeps its earlier text.
    makeReadOnly(file("vdlmem.txt"));
    f5.county = QStringLiteral("Scott");
    form1().remember();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(
        dialogs.messages[0].text,
        "Unable to access to the file: \r\n\r\n" + configFolder() +
            "vdlmem.txt\r\n\r\nMake sure this file is not marked 'Read Only'.\r\n\r\nMake sure you have "
            "read/write access to all the files in that folder.");
    // The title is the program's own title.
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("2016 Vendrel"));
    EXPECT_EQ(readFile(file("vdlmem.txt")), expected);
}

// ---- vdl-ccolor.txt
// -----------------------------------------------------------------------------------------

TEST_F(SettingsFiles, CustodialColourPaintsTheCustodialBoxesOnly) {
    start();
    Form1& f = form1();
    const QColor before = f.Text2->BackColor();
    const QColor licenceFee = f.Text32->BackColor();
    // The colour line may be VB hex in BGR order, so &H00FFF0F8 gives RGB(248,240,255). A decimal
    // may be padded with spaces: 14745599 is 0xE0FFFF, so RGB(255,255,224). &H80000005 gives the
    // palette's Base colour. An unreadable or empty line gives an invalid colour.
    const struct {
        QByteArray line;
        QColor colour; // invalid: the boxes keep their colour
    } cases[] = {
        {"&H00FFF0F8", vb::RGB(248, 240, 255)},
        {"  14745599  ", vb::RGB(255, 255, 224)},
        {"&H80000005", QApplication::palette().color(QPalette::Base)},
        {"abc", QColor()},
        {"", QColor()},
    };
    for (const auto& c : cases) {
        // The three custodial boxes are reset before each case, so a colour set by the previous
        // case cannot pass for this one.
        for (vb::Control* box :
             std::initializer_list<vb::Control*>{f.Text2, f.Combo17, forms().Form2().Text24})
            box->setBackColor(before);
        writeFile(file("vdl-ccolor.txt"), c.line + CrLf);
        f.ccolors();
        // An invalid expected colour means the boxes keep the colour they had.
        const QColor expected = c.colour.isValid() ? c.colour : before;
        EXPECT_EQ(f.Text2->BackColor(), expected) << c.line.constData();
        EXPECT_EQ(f.Combo17->BackColor(), expected) << c.line.constData();
        EXPECT_EQ(forms().Form2().Text24->BackColor(), expected) << c.line.constData();
        // The licence-fee box and Text1 are not custodial and must never be repainted.
        EXPECT_EQ(f.Text32->BackColor(), licenceFee) << c.line.constData();
        EXPECT_EQ(f.Text1->BackColor(), before) << c.line.constData();
    }
    // A missing file leaves the boxes as they are, without a message.
    QFile::remove(file("vdl-ccolor.txt"));
    // A distinct colour shows that a missing file repaints nothing.
    f.Text2->setBackColor(vb::RGB(1, 2, 3));
    f.ccolors();
    EXPECT_EQ(f.Text2->BackColor(), vb::RGB(1, 2, 3));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SettingsFiles, TheAffidavitOpenedLaterTakesTheCustodialColour) {
    // &H00EEFFF5 read as BGR is RGB(0xF5,0xFF,0xEE), the colour checked below.
    writeFile(file("vdl-ccolor.txt"), "&H00EEFFF5" + CrLf);
    start();
    form1().ccolors(); // as the main window's activation does
    // The affidavit must not be loaded yet, so the test covers a window that takes the colour when
    // it loads later.
    ASSERT_FALSE(forms().isLoaded(2));
    Form2& affidavit = forms().Form2();
    for (vb::TextBox* box : {affidavit.Text20, affidavit.Text21, affidavit.Text22, affidavit.Text23, affidavit.Text24})
        EXPECT_EQ(box->BackColor(), vb::RGB(0xF5, 0xFF, 0xEE)) << box->objectName().toStdString();
    EXPECT_NE(affidavit.Text1->BackColor(), vb::RGB(0xF5, 0xFF, 0xEE));
}

TEST_F(SettingsFiles, TheStepDownTablesCustodialColumnsTakeTheCustodialColour) {
    writeFile(file("vdl-ccolor.txt"), "&H00EEFFF5" + CrLf);
    start();
    Form16& table = forms().Form16();
    // Of the table's seven column pairs, only the List2 columns take the custodial colour; the
    // List1 columns keep their own.
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(table.List2[size_t(c)]->BackColor(), vb::RGB(0xF5, 0xFF, 0xEE)) << c;
        EXPECT_NE(table.List1[size_t(c)]->BackColor(), vb::RGB(0xF5, 0xFF, 0xEE)) << c;
    }
}

// ---- vdl-pic.txt
// --------------------------------------------------------------------------------------------

TEST_F(SettingsFiles, WallpaperNumberLoadsThatPictureIntoTheNineWindows) {
    // Picture number 5 fills all nine wallpaper images, and the file keeps its number unchanged.
    writeFile(file("vdl-pic.txt"), "5" + CrLf);
    start();
    for (vb::Image* image : wallpapers())
        EXPECT_TRUE(image->hasPicture()) << image->form()->metaObject()->className();
    EXPECT_EQ(readFile(file("vdl-pic.txt")), "5" + CrLf);
}

TEST_F(SettingsFiles, WallpaperZeroHidesEveryWallpaperAndKeepsZero) {
    writeFile(file("vdl-pic.txt"), "0" + CrLf);
    start();
    auto images = wallpapers();
    // Form7's image is added to the nine, since zero must hide it as well.
    images.push_back(forms().Form7().Image1);
    for (vb::Image* image : images) {
        // Each form is shown first, so the check covers the image on a shown window.
        image->form()->show();
        EXPECT_FALSE(image->Visible()) << image->form()->metaObject()->className();
        // The configuration window keeps a picture of its own.
        EXPECT_EQ(image->hasPicture(), image == forms().Form17().Image1);
    }
    EXPECT_EQ(readFile(file("vdl-pic.txt")), "0" + CrLf);
    EXPECT_TRUE(dialogs.messages.empty());
}

// Without the file, picture 0 is tried; since none exists, no file is written.
TEST_F(SettingsFiles, MissingWallpaperFileTriesPictureZero) {
    // Without a picture 0 every window keeps the picture it was built with: none, but the configuration
    // window's own.
    start();
    for (vb::Image* image : wallpapers())
        EXPECT_EQ(image->hasPicture(), image == forms().Form17().Image1);
    EXPECT_FALSE(QFile::exists(file("vdl-pic.txt")));
}

TEST_F(SettingsFiles, MissingWallpaperFileLoadsAPictureZeroWhenThereIsOne) {
    // Copying picture 3 to 0.jpg provides a picture 0 for the missing file to fall back to.
    QFile::copy(programFolder() + "3.jpg", programFolder() + "0.jpg");
    start();
    for (vb::Image* image : wallpapers())
        EXPECT_TRUE(image->hasPicture()) << image->form()->metaObject()->className();
}

// A read-only file holding 0 gives exactly one access message, worded differently from the
// vdlmem.txt message. The wallpaper is still hidden and the file keeps its 0.
TEST_F(SettingsFiles, ReadOnlyWallpaperFileHoldingZeroGivesTheAccessMessage) {
    writeFile(file("vdl-pic.txt"), "0" + CrLf);
    makeReadOnly(file("vdl-pic.txt"));
    start();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(
        dialogs.messages[0].text,
        "Unable to access the file \r\n\r\n" + configFolder() +
            "vdl-pic.txt\r\n\r\nMake sure this file is not marked 'Read Only'.  if this error continues, "
            "please delete the file manually and restart.\r\n\r\nMake sure you have read/write access to "
            "all the files in that folder.");
    EXPECT_FALSE(form1().Image4->Visible());
    EXPECT_EQ(readFile(file("vdl-pic.txt")), "0" + CrLf);
}

// ---- vdl2016f.ini
// -------------------------------------------------------------------------------------------

class ClientFolder : public SettingsFiles {
  protected:
    // The client folder holds an empty subfolder and four files. Three of them match *.dat or
    // *.vdl in any letter case; notes.txt matches neither.
    void SetUp() override {
        SettingsFiles::SetUp();
        clients = home() + "/Clients";
        QDir().mkpath(clients + "/Older");
        for (const char* name : {"smith.vdl", "JONES.DAT", "notes.txt", "brown.VDL"})
            writeFile(clients + "/" + name, "QUSK16\r\n");
    }
    QString clients;
};

TEST_F(ClientFolder, RememberedFolderBecomesTheFolderListAndShowsItsClientFiles) {
    // The ini file's single line is the folder the main window remembers.
    writeFile(file("vdl2016f.ini"), clients.toLocal8Bit() + CrLf);
    start();
    Form1& f = form1();
    EXPECT_EQ(f.Dir1->Path(), clients);
    EXPECT_EQ(f.File1->Path(), clients);
    EXPECT_EQ(f.File1->Pattern(), QStringLiteral("*.dat;*.vdl"));
    QStringList files;
    for (int i = 0; i < f.File1->ListCount(); ++i)
        files << f.File1->List(i);
    // The listing is sorted without regard to case and leaves out notes.txt.
    EXPECT_EQ(files, QStringList({"brown.VDL", "JONES.DAT", "smith.vdl"}));
    EXPECT_FALSE(f.File1->isVisibleTo(&f));
    EXPECT_EQ(f.f.text(), file("vdl2016f.ini"));
    EXPECT_EQ(readFile(file("vdl2016f.ini")), clients.toLocal8Bit() + CrLf);

    // Moving the folder list remembers the new folder, without a trailing separator.
    f.Dir1->setPath(clients + "/Older/");
    EXPECT_EQ(f.File1->Path(), clients + "/Older");
    EXPECT_EQ(f.File1->ListCount(), 0);
    EXPECT_EQ(readFile(file("vdl2016f.ini")), (clients + "/Older").toLocal8Bit() + CrLf);
}

TEST_F(ClientFolder, AFolderThatIsGoneLeavesTheListAndTheFileAsTheyWere) {
    // A remembered folder that no longer exists leaves the folder list at the current directory
    // and the ini file untouched.
    const QByteArray gone = (home() + "/Gone/Clients").toLocal8Bit() + CrLf;
    writeFile(file("vdl2016f.ini"), gone);
    start();
    Form1& f = form1();
    EXPECT_EQ(f.Dir1->Path(), QDir::cleanPath(QDir::currentPath()));
    EXPECT_EQ(readFile(file("vdl2016f.ini")), gone);
    EXPECT_TRUE(dialogs.messages.empty());

    // Setting a folder that does not exist raises "path not found" and keeps the folder.
    f.Dir1->setPath(clients);
    // Error 76 must be raised; reaching the next line without it fails the test.
    try {
        f.Dir1->setPath(home() + "/Gone");
        ADD_FAILURE() << "no error";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), 76);
    }
    // After the error the folder list still holds the last good folder.
    EXPECT_EQ(f.Dir1->Path(), clients);
}

TEST_F(ClientFolder, MissingFileLeavesTheInitialFolderAndWritesNothing) {
    start();
    EXPECT_EQ(form1().Dir1->Path(), QDir::cleanPath(QDir::currentPath()));
    EXPECT_FALSE(QFile::exists(file("vdl2016f.ini")));
}

TEST_F(ClientFolder, ReadOnlyFileStillMovesTheListAndIsLeftAloneSilently) {
    // The line ends with a separator, which the folder list drops when it moves there.
    const QByteArray content = clients.toLocal8Bit() + "/" + CrLf;
    writeFile(file("vdl2016f.ini"), content);
    makeReadOnly(file("vdl2016f.ini"));
    start();
    EXPECT_EQ(form1().Dir1->Path(), clients);
    EXPECT_EQ(form1().File1->ListCount(), 3);
    EXPECT_EQ(readFile(file("vdl2016f.ini")), content);
    // Unlike the wallpaper file, a read-only client-folder file raises no message.
    EXPECT_TRUE(dialogs.messages.empty());
}

// ---- vdl-passcheck.txt
// --------------------------------------------------------------------------------------

TEST_F(SettingsFiles, PasswordOptionIsWrittenAndAReadOnlyFileIsReported) {
    start();
    Form1& f = form1();
    // Ticking the password option writes " 1 " at once.
    f.Check21->setValue(1);
    EXPECT_EQ(readFile(file("vdl-passcheck.txt")), " 1 " + CrLf);
    makeReadOnly(file("vdl-passcheck.txt"));
    f.Check21->setValue(0);
    // The refused write is reported with a message naming the folder rather than the file, and the
    // tick keeps its new value.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Unable to access to a file in the folder location: \r\n\r\n" + configFolder() +
                  "\r\n\r\nMake sure these files are not marked 'Read Only'.\r\n\r\nMake sure you have "
                  "read/write access to all the files in that folder.");
    EXPECT_EQ(f.Check21->Value(), 0);
    EXPECT_EQ(readFile(file("vdl-passcheck.txt")), " 1 " + CrLf);
}

TEST_F(SettingsFiles, ASettingsFileTheDiskRefusesKeepsItsTextAndIsReported) {
    start();
    Form1& f = form1();
    Form5& f5 = forms().Form5();
    f.Check21->setValue(1);
    f5.county = QStringLiteral("Linn");
    f.remember();
    // The files' contents are kept after good writes, to prove that refused writes change nothing.
    const QByteArray passcheck = readFile(file("vdl-passcheck.txt")), mem = readFile(file("vdlmem.txt"));
    // Earlier messages are cleared, so only the refused writes are counted.
    dialogs.messages.clear();
    {
        // The file-size limit of 2 bytes lasts only for this block; any write longer than that is
        // refused.
        const FileSizeLimit disk(2);
        f.Check21->setValue(0);
        f5.county = QStringLiteral("Scott");
        f.remember();
    }
    EXPECT_EQ(readFile(file("vdl-passcheck.txt")), passcheck);
    EXPECT_EQ(readFile(file("vdlmem.txt")), mem);
    // The system's reason, not the advice about read-only files, which would send the user the wrong way.
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG)) + u'.';
    EXPECT_EQ(dialogs.texts(), QStringList({"Unable to access to a file in the folder location: \r\n\r\n" +
                                                configFolder() + "\r\n\r\n" + tooLarge,
                                            "Unable to access to the file: \r\n\r\n" + configFolder() +
                                                "vdlmem.txt\r\n\r\n" + tooLarge}));
    // No leftover copy of a settings file remains, hidden or not.
    EXPECT_EQ(QDir(configFolder()).entryList({QStringLiteral("vdl*.txt.*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

TEST_F(SettingsFiles, PasswordOptionTickedAtStartWhenTheFileSaysOne) {
    // A file holding " 1 " at start ticks the password option.
    writeFile(file("vdl-passcheck.txt"), " 1 " + CrLf);
    start();
    EXPECT_EQ(form1().Check21->Value(), 1);
}

} // namespace
