/*
 * Checks the main window as start-up leaves it: each input's default, the rows of its three lists,
 * captions, frame places and colours, and that every caption fits its control. The later tests
 * cover the first run, which creates the configuration folder and starts the selector. They also
 * cover the modes given to that folder, its documents and a client file, the messages for a full
 * disk, which installation file wins, and the refusal of a program folder on the desktop. Each
 * test reads form1() or forms() only after start(). Tests that need files, modes or a program
 * folder in place set them up before start(), since start-up reads them.
 */
#include "caseinfo/form4.h"
#include "documents/form5.h"
#include "adjustments/form7.h"
#include "main/form1.h"
#include "main/installation.h"
#include "tests/support/harness.h"
#include "tools/form22.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An empty fixture: every test here uses AppTest's start, forms, file helpers, launcher and
// scripted dialogs as they are.
class Startup : public AppTest {};

TEST_F(Startup, EveryInputTakesItsDefault) {
    start();
    Form1& f = form1();
    EXPECT_EQ(f.Width(), 9780);
    EXPECT_EQ(f.Height(), 7150);
    // The cash medical boxes hold what the first calculation of start-up wrote into them.
    for (int n = 1; n <= 36; ++n) {
        // Text14 and Text22 are skipped here so that the loop can expect every other box from 1 to
        // 36 to be empty; the next two lines check them against 0.00.
        if (n == 14 || n == 22) continue;
        EXPECT_EQ(f.textBox(n)->Text(), QString()) << "Text" << n;
    }
    EXPECT_EQ(f.Text14->Text(), QStringLiteral("0.00"));
    EXPECT_EQ(f.Text22->Text(), QStringLiteral("0.00"));
    // Each list is paired with the text it shows after start-up; Combo16 is not in the table, so
    // its text is not checked.
    const std::pair<vb::ComboBox*, const char*> lists[] = {
        {f.Combo1, "0"},  {f.Combo2, "0"},         {f.Combo3, "0"},       {f.Combo4, "0"},
        {f.Combo5, "1"},  {f.Combo6, "0"},         {f.Combo7, "No"},      {f.Combo8, "No"},
        {f.Combo9, "No"}, {f.Combo10, "No"},       {f.Combo11, "Single"}, {f.Combo12, "Head of House"},
        {f.Combo13, "1"}, {f.Combo14, "0 to 127"}, {f.Combo15, "0"},      {f.Combo17, "0"}};
    // Each pair is copied, but the pointers in it still reach the form's own controls; the
    // streamed Name tells which list failed.
    for (auto [list, text] : lists)
        EXPECT_EQ(list->Text(), QString::fromLatin1(text)) << list->Name.toStdString();
    // Together with the next loop, this covers check boxes 1 to 18; Check21 is checked in the
    // first-run test.
    for (int n : {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15})
        EXPECT_EQ(f.checkBox(n)->Value(), 1) << n;
    for (int n : {4, 8, 12, 16, 17, 18})
        EXPECT_EQ(f.checkBox(n)->Value(), 0) << n;
    // These counts match the rows compared one by one in the next test: 14 for List1, 16 for List4
    // and 13 for List5.
    EXPECT_EQ(f.List1->ListCount(), 14);
    // Row 0 is the heading row, and the step list test shows that row 0 gives the welcome panel.
    EXPECT_EQ(f.List1->ListIndex(), 0);
    EXPECT_EQ(f.List1->List(13), QStringLiteral("AFFIDAVIT OF FINANCIAL STATUS"));
    EXPECT_EQ(f.List4->ListCount(), 16);
    EXPECT_EQ(f.List5->ListCount(), 13);
    EXPECT_EQ(f.Combo14->ListCount(), 4);
    EXPECT_EQ(f.Label32->Caption(), QStringLiteral("Welcome to Vendrel 2016"));
    // Only the opening words are compared here; the next test compares the whole caption with
    // Form1::welcomeText().
    EXPECT_TRUE(f.Label39->Caption().startsWith(QStringLiteral("This software is deisgned")));
}

TEST_F(Startup, ListsCaptionsPlacesAndColours) {
    start();
    Form1& f = form1();
    // Collects every row of a list in order, so that a whole list compares in one expectation and
    // a failure shows both lists.
    auto rows = [](const vb::ListBox* list) {
        QStringList r;
        for (int i = 0; i < list->ListCount(); ++i)
            r << list->List(i);
        return r;
    };
    EXPECT_EQ(rows(f.List1),
              QStringList({"CHILD SUPPORT INFORMATION", "- Parent Names", "- Income", "- Other Income",
                           "- Qualified Additional Dependents", "- Tax Information", "- Other Deductions",
                           "- Number of Children for Support", "- Calculation Overrides",
                           "- Income Series Analysis", "", "COMMON INFORMATION", "",
                           "AFFIDAVIT OF FINANCIAL STATUS"}));
    EXPECT_EQ(rows(f.List4), QStringList({"  Worksheet Form #1", "  Worksheet Form #2", "  Cover Page",
                                          "  Financial Affidavit", "  Client Questionnaire", "  Analysis",
                                          "  Confidentiality Form", "  Income Withholding Notice",
                                          "  Show Weekly Support - No", "  Claim Kids Every Other Year", "",
                                          "  Select A Word Processor", "", "  Missing information?", "",
                                          "  Effects of Claiming Kids"}));
    EXPECT_EQ(rows(f.List5),
              QStringList({"", "   Program Updates", "", "   Program Style & Settings", "", "   Legal Forms",
                           "", "   Help & Support", "", "   Website", "", "   Email Notifications", ""}));

    // Caption() keeps the carriage return as it is stored, while text(), which the widget shows,
    // has it as a line feed.
    EXPECT_EQ(f.Label22->Caption(), "Cash Medical Support\r(In this pending matter)");
    EXPECT_EQ(f.Label22->text(), "Cash Medical Support\n(In this pending matter)")
        << "the caption takes two lines";
    EXPECT_EQ(f.Label11->Caption(), "Below is the default location where files will be saved.\r\n"
                                    "The program remembers where you last saved a file.");
    EXPECT_EQ(f.Label70->Caption(), "Free\r\nProgram Resources");
    EXPECT_EQ(f.Label39->Caption(), Form1::welcomeText());
    EXPECT_EQ(forms().Form22().Caption(), "Employer Information - Vendrel 2016");

    // Each frame's Top and Left; Frame2's 55 and 3120 are also the numbers behind the box that the
    // step list test works out for rows 2 and 3.
    const std::tuple<vb::Frame*, int, int> places[] = {
        {f.Frame1, 300, 3060}, {f.Frame2, 55, 3120},  {f.Frame3, 1000, 3420}, {f.Frame4, 120, 3040},
        {f.Frame5, 80, 3100},  {f.Frame6, 800, 3920}, {f.Frame7, 2680, 3120}, {f.Frame13, 105, 3120}};
    for (auto [frame, top, left] : places) {
        EXPECT_EQ(frame->Top(), top) << frame->Name.toStdString();
        EXPECT_EQ(frame->Left(), left) << frame->Name.toStdString();
    }
    EXPECT_EQ(f.Label39->Top(), 900);
    EXPECT_EQ(f.Label39->Left(), 3500);
    // Label39 takes Label32's width, whatever that is, rather than a fixed number.
    EXPECT_EQ(f.Label39->Width(), f.Label32->Width());
    EXPECT_EQ(f.Label39->Height(), 5000);
    // With the form 9780 wide and 7150 high, Image4 is 8230 wide and as high as the form.
    EXPECT_EQ(f.Image4->Width(), 9780 - 1550);
    EXPECT_EQ(f.Image4->Height(), 7150);
    EXPECT_TRUE(f.Text14->Enabled());
    EXPECT_TRUE(f.Text22->Enabled());

    const QColor blue = vb::RGB(51, 153, 255), back = vb::RGB(249, 247, 255);
    EXPECT_EQ(f.Label53->BackColor(), blue);
    EXPECT_EQ(f.Label51->BackColor(), blue);
    EXPECT_EQ(forms().Form4().List1->BackColor(), blue);
    // For windows 1 to 26, the back colour must be the program's for every window except 3 and 11,
    // and must differ from it for those two.
    for (int n = 1; n <= 26; ++n)
        EXPECT_EQ(forms().window(n).BackColor() == back, n != 3 && n != 11) << "Form" << n;
}

// Every caption of the main window can be read whole: no label, check box or step row is cut off.
TEST_F(Startup, EveryCaptionFitsItsControl) {
    start();
    Form1& f = form1();
    for (QLabel* widget : f.findChildren<QLabel*>()) {
        // Only the program's own labels with text are measured; any other QLabel, or a label with
        // an empty caption, is skipped.
        auto* l = dynamic_cast<vb::Label*>(widget);
        if (!l || l->text().isEmpty()) continue;
        const QFontMetrics fm(l->font());
        const QStringList lines = l->text().split(u'\n');
        // A wrapping label must have room for its wrapped height, and no single word may be wider
        // than the label, because wrapping never splits a word.
        if (l->wordWrap()) {
            EXPECT_LE(l->heightForWidth(l->width()), l->height()) << l->Name.toStdString();
            // A glyph's side bearing may touch the edge.
            for (const QString& word : l->text().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
                EXPECT_LE(fm.horizontalAdvance(word), l->width() + 2) << l->Name.toStdString();
        } else {
            // A label without wrapping starts a new line at each line feed, so all its lines
            // stacked must fit its height; for example, Label22's two lines need twice the font
            // height.
            EXPECT_LE(fm.height() * lines.size(), l->height()) << l->Name.toStdString();
            for (const QString& line : lines)
                EXPECT_LE(fm.horizontalAdvance(line), l->width()) << l->Name.toStdString();
        }
    }
    // A check box's size hint takes in its indicator as well as its text, so the whole hint must
    // fit the box's width.
    for (QCheckBox* widget : f.findChildren<QCheckBox*>()) {
        if (widget->text().isEmpty()) continue;
        EXPECT_LE(widget->sizeHint().width(), widget->width()) << widget->objectName().toStdString();
    }
    // Each row of List1 is measured in the list's own font and must fit within the list's width
    // less 8.
    const QFontMetrics rows(f.List1->font());
    for (int i = 0; i < f.List1->ListCount(); ++i)
        EXPECT_LE(rows.horizontalAdvance(f.List1->List(i)), f.List1->width() - 8)
            << f.List1->List(i).toStdString();

    // The password option's caption is a label beside its box; a click on it ticks the box.
    auto* caption = dynamic_cast<vb::Label*>(f.findChild<QLabel*>(QStringLiteral("Check21Caption")));
    // A fatal assertion, so that a missing caption ends the test before the pointer is used.
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->Caption(), f.Check21->Caption());
    // The click must tick the box and also write the new value to the file at once, in the same
    // form as the " 0 \r\n" of a first run.
    caption->Click();
    EXPECT_EQ(f.Check21->Value(), 1);
    EXPECT_EQ(readFile(configFolder() + "vdl-passcheck.txt"), QByteArray(" 1 \r\n"));
}

TEST_F(Startup, FirstRunCreatesTheConfigurationFolderAndStartsTheSelector) {
    start();
    // userp and ap must name the fixture's configuration folder and program folder exactly,
    // trailing separator included, since file names are added to them directly.
    EXPECT_EQ(form1().userp, configFolder());
    EXPECT_EQ(form1().ap, programFolder());
    EXPECT_EQ(readFile(configFolder() + "vdl-passcheck.txt"), QByteArray(" 0 \r\n"));
    // Exactly one program is started on a first run: the selector in the program folder.
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].program, programFolder() + "vdlwpselect");
    EXPECT_EQ(form1().Check21->Value(), 0);
    // Each district of the shipped list is in both lists of the credits window.
    const int districts = QString::fromLatin1(readFile(programFolder() + "vdlsrtx.txt")).count(u'\n');
    EXPECT_EQ(forms().Form7().Combo3->ListCount(), districts);
    EXPECT_EQ(forms().Form7().Combo4->ListCount(), districts);
}

// Returns a path's permission bits, set-id and sticky bits included, with the file type masked
// off; if stat fails, that is recorded as a test failure and 0 comes back from the zeroed struct.
mode_t modeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

TEST_F(Startup, TheConfigurationFolderAndItsDocumentsAreTheUsersAloneWhileClientFilesFollowTheUmask) {
    // With umask 022, a client file created with mode 0666 comes out as 0644, and a folder created
    // with mode 0777 as 0755; the configuration folder and its documents must be narrower than
    // both.
    const mode_t saved = ::umask(022);
    start();
    EXPECT_EQ(modeOf(configFolder()), 0700u);
    // A document holds the case's private data, a child's social security number among them.
    writeFile(configFolder() + "~form2.rtf", "an earlier run's document");
    ::chmod(QFile::encodeName(configFolder() + "~form2.rtf").constData(), 0644);
    // The two calls are expected to write ~form1.rtf and ~conf.rtf, the documents whose modes are
    // checked next.
    forms().Form5().doform1_july();
    forms().Form5().doconfidence();
    for (const char* name : {"~form1.rtf", "~conf.rtf"})
        EXPECT_EQ(modeOf(configFolder() + name), 0600u) << name;
    // A client file lives in a folder the office shares on purpose.
    dialogs.answers = {};
    // Command11's press takes its file name from this scripted answer, and the client file it
    // writes must follow the umask.
    dialogs.fileNames.push_back(home() + "/case.vdl");
    form1().Command11->press();
    EXPECT_EQ(modeOf(home() + "/case.vdl"), 0644u);
    ::umask(saved);
}

TEST_F(Startup, AConfigurationFolderAnEarlierRunLeftOpenToOthersBecomesTheUsersAlone) {
    QDir().mkpath(configFolder());
    // The folder exists with mode 0755 before start, so start-up must narrow an existing folder,
    // not only give a new one mode 0700.
    ASSERT_EQ(::chmod(QFile::encodeName(configFolder()).constData(), 0755), 0);
    start();
    EXPECT_EQ(modeOf(configFolder()), 0700u);
}

TEST_F(Startup, AFullDiskIsReportedInTheSystemsWordsNotAsAReadOnlyFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs the superuser";
    // The small file system is mounted in a mount namespace of this test alone.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace of its own";
    // The path is encoded once, so that the same bytes serve both the mount and the unmount.
    const QByteArray folder = QFile::encodeName(configFolder());
    QDir().mkpath(configFolder());
    // A 64 KiB tmpfs, mode 0700, is mounted over the configuration folder, so that start-up finds
    // the folder full.
    ASSERT_EQ(::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k,mode=0700"), 0);
    // This file is written before the filler, while the file system still has room for it.
    writeFile(configFolder() + "vdlwpcheck.txt", "none\r\n");
    {
        QFile filler(configFolder() + ".filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        // Writes 4096-byte blocks until a write or a flush comes up short, which leaves the file
        // system full; the file is closed at the end of the block.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    start();
    ::umount2(folder.constData(), MNT_DETACH);
    // The expected end of each message is the system's own text for ENOSPC plus a full stop, so
    // the match holds whatever the locale's wording.
    const QString full = QString::fromLocal8Bit(std::strerror(ENOSPC)) + u'.';
    // Exactly two messages, in this order: one for vdlmem.txt, then one for the folder itself.
    EXPECT_EQ(dialogs.texts(), QStringList({"Unable to access to the file: \r\n\r\n" + configFolder() +
                                                "vdlmem.txt\r\n\r\n" + full,
                                            "Unable to access to a file in the folder location: \r\n\r\n" +
                                                configFolder() + "\r\n\r\n" + full}))
        << dialogs.texts().join(u'|').toStdString();
}

TEST_F(Startup, TheConfigurationFoldersInstallationFileWinsOverTheProgramFolders) {
    writeFile(programFolder() + "vendrel.ini", "[Firm]\nName=Program Firm\nLawyer=Pat Program\n");
    writeFile(configFolder() + "vendrel.ini",
              "[Firm]\nName=Config Firm\nLawyer=Cal Config\nLawyers=Cal Config, Dee Config\n");
    start();
    EXPECT_EQ(form1().firmname, QStringLiteral("Config Firm"));
    EXPECT_EQ(forms().Form5().lawyername, QStringLiteral("Cal Config"));
    // While the configuration folder has its own file, Installation::read, given the program
    // folder, returns that file's lawyers.
    EXPECT_EQ(Installation::read(programFolder()).lawyers, (QStringList{"Cal Config", "Dee Config"}));
    QFile::remove(configFolder() + "vendrel.ini");
    // Once that file is removed, read falls back to the program folder's file, and path names that
    // file.
    EXPECT_EQ(Installation::read(programFolder()).firmName, QStringLiteral("Program Firm"));
    EXPECT_EQ(Installation::path(programFolder()), programFolder() + "vendrel.ini");
}

TEST_F(Startup, ProgramFolderOnTheDesktopIsRefused) {
    // The folder name has "DeskTop" in mixed case and inside a longer name, and the refusal must
    // still catch it.
    const QString desktop = home() + "/My DeskTop Programs/";
    QDir().mkpath(desktop);
    // The data files are copied, so that the only thing wrong with the folder is where it is.
    copyDataFiles(desktop);
    platform::setProgramFolder(desktop);
    // start() ends with ProgramEnded after showing exactly one message.
    EXPECT_THROW(start(), ProgramEnded);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral(
                  "This program cannot be installed to the desktop or run from the desktop.  This message "
                  "may appear if you created a desktop icon incorrectly."));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("2016 Vendrel"));
}

} // namespace
