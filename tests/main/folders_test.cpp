/*
 * Checks what start-up does with the program and configuration folders. Each test prepares files
 * through the harness, calls start(), then checks the files on disk, Form1's fields and widgets,
 * Form7's list, and the dialogs the harness recorded. The Folders fixture adds one helper that
 * removes write permission, so that a repair start-up tries on that file fails. In one test
 * start() is expected to throw ProgramEnded, and the checks after it look at what was done before
 * the throw.
 */
#include "adjustments/form7.h"
#include "main/form1.h"
#include "tests/support/harness.h"

#include <QFile>

namespace {

class Folders : public AppTest {
  protected:
    // Sets only the owner and group read bits, so the file is left with no write permission at
    // all.
    void makeReadOnly(const QString& path) {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    }
};

// StripTerminator returns the text before the first NUL and stores a non-blank result in userp.
// Text with no NUL comes back unchanged.
TEST_F(Folders, StripTerminatorCutsAtTheFirstNul) {
    start();
    Form1& f = form1();
    // The first check overwrites userp, so the start-up value is saved here and put back before
    // the blank case is checked.
    const QString before = f.userp;
    EXPECT_EQ(f.StripTerminator(QString("/home/ann") + QChar(0) + "junk"), "/home/ann");
    EXPECT_EQ(f.userp, "/home/ann");
    f.userp = before;
    // Three NULs are cut at position 0, which gives an empty string, so userp must keep its
    // restored value.
    EXPECT_EQ(f.StripTerminator(QString(3, QChar(0))), QString());
    EXPECT_EQ(f.userp, before) << "a blank result leaves the folder alone";
    EXPECT_EQ(f.StripTerminator("no terminator"), "no terminator");
}

// The folder is the home path plus "/2016VDLConfig/", with exactly one slash between them. The
// previous-year folder is the same path.
TEST_F(Folders, ConfigurationFolderLiesInTheHomeWithOneSeparator) {
    start();
    EXPECT_EQ(form1().userp, home() + "/2016VDLConfig/");
    EXPECT_EQ(form1().userppreviousyear, form1().userp);
    EXPECT_FALSE(form1().userp.contains("//"));
    EXPECT_TRUE(QDir(configFolder()).exists());
}

// With a saved choice in vdlwpcheck.txt, start-up launches nothing, and the harness launcher
// records no start.
TEST_F(Folders, ChosenWordProcessorStartsNoSelector) {
    writeFile(configFolder() + "vdlwpcheck.txt", "writer\r\n");
    start();
    EXPECT_TRUE(launcher.started.empty());
}

// The table shows the repair rule. "first\nsecond\n" gets every LF turned into CR LF plus one more
// CR LF at the end. An empty file becomes a single CR LF. A file whose first line already ends in
// CR LF is left alone, even when a lone LF appears later.
TEST_F(Folders, LineEndRepair) {
    struct Case {
        const char* name;
        QByteArray before, after;
    };
    const Case cases[] = {
        {"line feeds only", "first\nsecond\n", "first\r\nsecond\r\n\r\n"},
        {"already CR LF", "first\r\nsecond\r\n", "first\r\nsecond\r\n"},
        {"CR LF first, a lone LF later", "first\r\nsecond\nthird\r\n", "first\r\nsecond\nthird\r\n"},
        {"empty file", "", "\r\n"},
    };
    for (const Case& c : cases) {
        writeFile(programFolder() + "affhelp.txt", c.before);
        start();
        EXPECT_EQ(readFile(programFolder() + "affhelp.txt"), c.after) << c.name;
        // At the next start a repaired file is left as it is.
        start();
        EXPECT_EQ(readFile(programFolder() + "affhelp.txt"), c.after) << c.name << ", second start";
    }
    // index.htm is never written by the harness, so this proves that the repair does not create
    // files.
    EXPECT_FALSE(QFile::exists(programFolder() + "index.htm")) << "a missing shipped file is not created";
}

// The shipped schedule and help files, as the harness installs them, must come out of start-up
// byte for byte the same.
TEST_F(Folders, ShippedTextFilesAreNeverRewritten) {
    const QByteArray schedule = readFile(programFolder() + "vdlnoc_july.txt");
    const QByteArray help = readFile(programFolder() + "vdlhelp.txt");
    start();
    EXPECT_EQ(readFile(programFolder() + "vdlnoc_july.txt"), schedule);
    EXPECT_EQ(readFile(programFolder() + "vdlhelp.txt"), help);
}

// The schedule has LF endings, so it needs a repair, but it cannot be written. The message must
// name the program folder. Form7's Combo3 is left empty, and the saved password option stays at 0.
TEST_F(Folders, ReadOnlyFileNeedingRepairReportsItsFolder) {
    writeFile(configFolder() + "vdl-passcheck.txt", " 1 \r\n");
    writeFile(programFolder() + "vdlnoc_july.txt", "0,1,2,3,4,5\n50,1,2,3,4,5\n");
    makeReadOnly(programFolder() + "vdlnoc_july.txt");
    start();
    const QString expected = "Unable to access to a file in the folder location: \r\n\r\n" + programFolder() +
                             "\r\n\r\nMake sure these files are not marked 'Read Only'.\r\n\r\n"
                             "Make sure you have read/write access to all the files in that folder.";
    EXPECT_TRUE(dialogs.texts().contains(expected)) << dialogs.texts().join("\n---\n").toStdString();
    EXPECT_EQ(forms().Form7().Combo3->ListCount(), 0);
    EXPECT_EQ(form1().Check21->Value(), 0) << "the password option is not read after the failure";
}

TEST_F(Folders, RepairsWaitUntilEveryFileCanBeWritten) {
    // A file of the program folder that refuses the repair leaves the others unrepaired too.
    writeFile(programFolder() + "vdlhelp.txt", "first\nsecond\n");
    // vdlhelp.txt also has LF endings and could be written, yet the check below expects its bytes
    // unchanged.
    writeFile(programFolder() + "vdlnoc_july.txt", "0,1,2,3,4,5\n50,1,2,3,4,5\n");
    makeReadOnly(programFolder() + "vdlnoc_july.txt");
    start();
    EXPECT_TRUE(dialogs.texts().contains("Unable to access to a file in the folder location: \r\n\r\n" +
                                         programFolder() +
                                         "\r\n\r\nMake sure these files are not marked 'Read Only'.\r\n\r\n"
                                         "Make sure you have read/write access to all the files in that folder."))
        << dialogs.texts().join("\n---\n").toStdString();
    EXPECT_EQ(readFile(programFolder() + "vdlhelp.txt"), QByteArray("first\nsecond\n"));
}

// The spaces around the 1 still turn the option on, and the file is read without being rewritten.
TEST_F(Folders, PasswordOptionIsRestored) {
    writeFile(configFolder() + "vdl-passcheck.txt", " 1 \r\n");
    start();
    EXPECT_EQ(form1().Check21->Value(), 1);
    EXPECT_EQ(readFile(configFolder() + "vdl-passcheck.txt"), QByteArray(" 1 \r\n"));
}

// Five tilde files are written. Only the four named in the second loop must go.
TEST_F(Folders, OldDocumentsAreDeleted) {
    // Every document that holds a client's data goes, the confidential form and the order included.
    for (const char* name : {"~form1.rtf", "~analysis.rtf", "~conf.rtf", "~wiorder.rtf", "~mine.rtf"})
        writeFile(configFolder() + name, "{\\rtf1}");
    start();
    for (const char* name : {"~form1.rtf", "~analysis.rtf", "~conf.rtf", "~wiorder.rtf"})
        EXPECT_FALSE(QFile::exists(configFolder() + name)) << name;
    EXPECT_TRUE(QFile::exists(configFolder() + "~mine.rtf")) << "a file that is not one of ours stays";
}

// ~form1.rtf can still be removed, so its absence after the throw shows that removal ran before
// the program ended. The last message has an empty title and names the configuration folder.
TEST_F(Folders, UndeletableOldDocumentEndsTheProgram) {
    writeFile(configFolder() + "~form1.rtf", "{\\rtf1}");
    writeFile(configFolder() + "~form2.rtf", "{\\rtf1}");
    makeReadOnly(configFolder() + "~form2.rtf");
    EXPECT_THROW(start(), ProgramEnded);
    EXPECT_FALSE(QFile::exists(configFolder() + "~form1.rtf"));
    ASSERT_FALSE(dialogs.messages.empty());
    const ShownMessage& m = dialogs.messages.back();
    EXPECT_EQ(m.title, QString());
    EXPECT_EQ(m.text, "Some temporary files cannot be removed from within the program and may interfere with "
                      "current calculations.\r\n\r\nPlease delete any files in the folder \r\n" +
                          configFolder() +
                          "\r\nthat begin with a tilde mark ~ and restart the Vendrel");
}

// commandLine is a static of Form1. With it set, the path lands in f2open, old documents are kept,
// and Text14 and Text22 end up disabled.
TEST_F(Folders, CommandLineOpensTheFileAndSkipsTheLastSteps) {
    writeFile(configFolder() + "~form1.rtf", "{\\rtf1}");
    Form1::commandLine = home() + "/case.vdl";
    start();
    EXPECT_EQ(form1().f2open, home() + "/case.vdl");
    EXPECT_TRUE(QFile::exists(configFolder() + "~form1.rtf")) << "old documents stay";
    EXPECT_FALSE(form1().Text14->Enabled());
    EXPECT_FALSE(form1().Text22->Enabled());
}

} // namespace
