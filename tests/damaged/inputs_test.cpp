// Damaged and foreign input beyond the start-up files: a cut schedule, the instance lock, an unusable home,
// pasted and dropped amounts, long lists, names outside Windows-1252 and copies left by a cut-off save.

#include "documents/form5.h"
#include "adjustments/form7.h"
#include "main/form1.h"
#include "platform/textfile.h"
#include "tests/main/form1_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Windows line ending used to build the surtax lists in the long-list test, so each built line
// ends the way the comparisons expect.
const QByteArray CrLf = "\r\n";

// Makes configFolder, home and writeFile public so the lambdas in the unusable-home table, which
// get only a Damaged&, can call them.
class Damaged : public Form1Test {
  public:
    using AppTest::configFolder;
    using AppTest::home;
    using AppTest::writeFile;

  protected:
    // Both helpers append the name straight to the folder, so the folders are expected to end in a
    // separator; the tests drop it with chopped(1) when they need the folder itself.
    QString config(const char* name) const { return configFolder() + QString::fromLatin1(name); }
    QString program(const char* name) const { return programFolder() + QString::fromLatin1(name); }

    // The shipped schedule cut to its first `rows` rows.
    void cutSchedule(int rows) {
        // Each cut reads the shipped file from the data folder, not the copy in the program
        // folder, so cutting to 100 and then to 20 rows still takes the first 20 rows of the full
        // schedule.
        QFile shipped(QStringLiteral(VENDREL_DATA_DIR) + "/vdlnoc_july.txt");
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        QByteArray cut;
        // readLine keeps each row's line ending; past the end it returns an empty array, so asking
        // for more rows than exist copies the whole file, and zero rows writes an empty file.
        for (int i = 0; i < rows; ++i)
            cut += shipped.readLine();
        writeFile(program("vdlnoc_july.txt"), cut);
    }
    // Puts the two wage amounts into Text3 and Text4 as text; the amounts are plain ASCII digits,
    // so Latin-1 conversion is enough.
    void setWages(const char* ncp, const char* cp) {
        form1().Text3->setText(QString::fromLatin1(ncp));
        form1().Text4->setText(QString::fromLatin1(cp));
    }
};

// ---- The guideline schedule cut short
// -------------------------------------------------------------------------------------------------------

TEST_F(Damaged, AScheduleCutShortFailsTheRunInsteadOfGivingTheBeyondScheduleAmount) {
    // A first run on the intact schedule gives the known amount, which shows Label95 is filled
    // when the schedule is sound, so an empty caption later comes from the cut.
    start();
    setWages("60000", "30000");
    forms().Form5().recalculate();
    const QString sound = form1().Label95->Caption();
    EXPECT_EQ(sound, QStringLiteral("$598.78"));

    // A partial schedule, a shorter one and an empty file must all fail the same way.
    for (int rows : {100, 20, 0}) {
        cutSchedule(rows);
        // Cleared each pass so the count of four belongs to this recalculation alone.
        dialogs.messages.clear();
        forms().Form5().recalculate();
        ASSERT_EQ(dialogs.texts().size(), 4) << rows << " rows"; // two runs, each reporting
        EXPECT_EQ(dialogs.texts().at(0), QStringLiteral("62---Primary Calculation Module---88"));
        EXPECT_TRUE(dialogs.texts().at(1).endsWith(QStringLiteral("( 62/88 )")));
        // The failed run leaves no amount in the caption and msa at zero, rather than falling back
        // to the beyond-schedule figure.
        EXPECT_EQ(form1().Label95->Caption(), QString()) << rows << " rows";
        EXPECT_EQ(forms().Form5().msa, 0);
    }
}

// With an intact schedule, wages far above its last row raise no message, give cs of 2598 and set
// maxcs to 1 as the beyond-schedule mark.
TEST_F(Damaged, TheBeyondScheduleAmountStillAppliesAboveTheLastRowOfASoundSchedule) {
    start();
    setWages("9000000", "0");
    forms().Form5().recalculate();
    // Joins any messages with '|' so a failure prints what was shown.
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(forms().Form5().cs, 2598);
    EXPECT_EQ(forms().Form5().maxcs, 1);
}

// The primary run happens on the sound schedule first; only then is the file cut, so
// calcshared_july runs on the damaged file after a good run.
TEST_F(Damaged, SharedCareOnACutScheduleFailsWithItsOwnMessage) {
    start();
    setWages("60000", "30000");
    forms().Form5().recalculate();
    cutSchedule(100);
    dialogs.messages.clear();
    form1().Check17->setValueQuietly(1);
    forms().Form5().calcshared_july();
    ASSERT_FALSE(dialogs.texts().isEmpty());
    // The shared-care path reports its own text, different from the primary module's pair.
    EXPECT_EQ(dialogs.texts().back(), QStringLiteral("62--0"));
    EXPECT_EQ(forms().Form5().maxcs, 0) << "no beyond-schedule mark for a damaged file";
}

// ---- The instance lock and an unusable home
// -------------------------------------------------------------------------------------------------------

TEST_F(Damaged, OnlyARunningCopyEndsASecondOneSilently) {
    // The folder must exist before the test can create and hold the lock file in it.
    QDir().mkpath(configFolder());
    // Holding an exclusive flock on the lock file stands for a running copy; LOCK_NB keeps the
    // test from waiting, and 0 means it got the lock.
    const int running = ::open(QFile::encodeName(config("2016Vendrel.lock")).constData(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(running, 0);
    ASSERT_EQ(::flock(running, LOCK_EX | LOCK_NB), 0);
    // The second start must end with no dialog at all; the unusable-home test shows that a lock
    // that cannot be used does produce a message.
    EXPECT_THROW(start(), ProgramEnded);
    EXPECT_TRUE(dialogs.texts().isEmpty());
    ::close(running);
}

// Three ways the configuration folder cannot be used; each is checked on a fresh fixture.
TEST_F(Damaged, AnUnusableConfigurationFolderIsNamedInTheCriticalMessage) {
    struct Home {
        const char* name;
        std::function<void(Damaged&)> make;
        const char* problem;
    };
    const Home homes[] = {
        {"a file in place of the folder",
         [](Damaged& t) { t.writeFile(t.configFolder().chopped(1), "x"); }, "That path is not a folder."},
        {"a dangling link in place of the folder",
         [](Damaged& t) { QFile::link(t.home() + "/gone", t.configFolder().chopped(1)); },
         "That path is not a folder."},
        {"a home that cannot hold the folder",
         [](Damaged& t) {
             // A regular file in home, then HOME pointed below it, so no folder can ever be made
             // under the new home.
             t.writeFile(t.home() + "/file", "x");
             // HOME is changed for the whole process, so the expected folder below is derived
             // after make runs.
             qputenv("HOME", (t.home() + "/file/deeper").toLocal8Bit());
         },
         "That folder is missing."},
    };
    for (const Home& h : homes) {
        SCOPED_TRACE(h.name);
        // TearDown and SetUp rebuild the fixture so damage left by one case does not carry into
        // the next.
        TearDown();
        SetUp();
        h.make(*this);
        dialogs.messages.clear();
        const QString folder = platform::profileFolder() + "/2016VDLConfig";
        // The lock's message, the critical message (answered No), then the end.
        dialogs.answers = std::deque<int>(8, vb::vbNo); // OK boxes take any answer
        EXPECT_THROW(start(), ProgramEnded);
        const QStringList shown = dialogs.texts();
        // At least the lock's message, the critical one and the closing notice.
        ASSERT_GE(shown.size(), 3) << shown.join(u'|').toStdString();
        EXPECT_TRUE(shown[0].startsWith("Unable to use the file: \r\n\r\n" + folder + "/2016Vendrel.lock"));
        // The critical box is found by its title, since its place in the list can vary; the loop
        // keeps the last match.
        int critical = -1;
        for (int i = 0; i < int(dialogs.messages.size()); ++i)
            if (dialogs.messages[size_t(i)].title == QStringLiteral("Unable to manage critical internal files"))
                critical = i;
        ASSERT_GE(critical, 0);
        // The case's problem sentence must sit between the folder sentence and the next blank
        // line.
        EXPECT_TRUE(shown[critical].contains("within the application folder located at " + folder + "\r\n\r\n" +
                                             QString::fromLatin1(h.problem) + "\r\n\r\n"))
            << shown[critical].toStdString();
        EXPECT_TRUE(shown[critical].contains("enough permission to access " + folder + ".  Please"));
        // The message must not point the user at the program folder.
        EXPECT_FALSE(shown[critical].contains(programFolder().chopped(1)));
        EXPECT_EQ(shown.back(), QStringLiteral("The Vendrel will now shut down"));
    }
}

// ---- Pasted and dropped amounts
// -------------------------------------------------------------------------------------------------------

TEST_F(Damaged, APastedTextIsTakenOnlyWhenEachCharacterWouldPassTheKeyFilter) {
    // Each row gives the box, its text before, the pasted text and the text expected after; an
    // unchanged "after" means the whole paste was refused.
    Form1& f = open();
    const QByteArray nines(400, '9');
    struct Paste {
        vb::TextBox* box;
        const char* before;
        const char* pasted;
        const char* after;
    };
    // E.g. in Text5 "1234.56" is taken but "1,234.56" is not, "12.5" refuses "3.4", and ten digits
    // are taken but eleven are not; Text3 refuses "123456789" yet takes "12345678.2".
    const Paste pastes[] = {
        {f.Text5, "", "-999999999", ""},        {f.Text5, "", "1,234.56", ""},
        {f.Text5, "", "1234.56", "1234.56"},    {f.Text5, "12.5", "3.4", "12.5"},
        {f.Text5, "", "12345678901", ""},        {f.Text5, "", "1234567890", "1234567890"},
        {f.Text3, "", "123456789", ""},          {f.Text3, "", "12345678.2", "12345678.2"},
        {f.Text5, "", "12\n", ""},               {f.Text22, "5.00", "1", "5.00"},
        {f.Text31, "", nines.constData(), nines.constData()},
    };
    for (const Paste& p : pastes) {
        p.box->setText(QString::fromLatin1(p.before));
        // Cursor at the end so the pasted text would append to the existing text.
        p.box->setCursorPosition(int(p.box->text().size()));
        const bool taken = p.box->insertTyped(QString::fromLatin1(p.pasted));
        EXPECT_EQ(p.box->Text(), QString::fromLatin1(p.after)) << p.box->Name.toStdString() << " " << p.pasted;
        // insertTyped must report true exactly when the text changed, so each refused row also
        // expects false.
        EXPECT_EQ(taken, QByteArray(p.after) != QByteArray(p.before));
    }
}

TEST_F(Damaged, ADroppedTextPassesTheKeyFilterToo) {
    Form1& f = open();
    // Builds a real QDropEvent carrying text and hands it to the box's event handler.
    auto drop = [&](vb::TextBox* box, const QString& text) {
        QMimeData data;
        data.setText(text);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject*>(box)->event(&event); // as the drag and drop machinery delivers it
    };
    f.Text5->setText(QString());
    // "-12abc" is refused whole and the box stays empty, while "125.5" is taken.
    drop(f.Text5, QStringLiteral("-12abc"));
    EXPECT_EQ(f.Text5->Text(), QString());
    drop(f.Text5, QStringLiteral("125.5"));
    EXPECT_EQ(f.Text5->Text(), QStringLiteral("125.5"));
    f.Text1->setText(QString());
    drop(f.Text1, QStringLiteral("Jane"));
    EXPECT_EQ(f.Text1->Text(), QStringLiteral("Jane")) << "names take letters";
}

TEST_F(Damaged, AnAmountTooLargeToBeANumberCountsAsAboveTheLimit) {
    Form1& f = open();
    // 400 nines exceed the largest double, so parsing them as a number yields infinity; the box
    // must never show "inf".
    typeInto(f.Text31, QString(400, u'9'));
    // Leaving Text31 by focusing List1 is expected to show List3.
    focus(f.List1);
    EXPECT_TRUE(f.List3->Visible());
    EXPECT_FALSE(f.Text31->Text().contains(QStringLiteral("inf")));
    // With m2 set to "y", period() must report the limit and reset Text31 to 0.00.
    f.m2 = QStringLiteral("y");
    f.period();
    EXPECT_TRUE(dialogs.texts().contains(QStringLiteral("Income exceeds program limits")));
    EXPECT_EQ(f.Text31->Text(), QStringLiteral("0.00"));
}

// ---- Long lists
// -------------------------------------------------------------------------------------------------------

TEST_F(Damaged, ASurtaxListOfTenThousandLinesIsFilledInWellUnderASecond) {
    // Builds lines such as "District 0  1%" followed by CRLF; 10000 lines give 10000 entries.
    const auto list = [](int lines) {
        QByteArray bytes;
        for (int i = 0; i < lines; ++i)
            bytes += "District " + QByteArray::number(i) + "  1%" + CrLf;
        return bytes;
    };
    writeFile(program("vdlsrtx.txt"), list(10000));
    start();
    Form7& f7 = forms().Form7();
    // Both combos are filled from the same file, so each gets every line.
    EXPECT_EQ(f7.Combo3->ListCount(), 10000);
    EXPECT_EQ(f7.Combo4->ListCount(), 10000);
    // The same check of the folders with a list of ten lines, and with the long one: the fill of the long
    // list adds well under a second. The quickest of a few of each, as a busy machine slows some of them.
    const auto quickest = [&](int lines) {
        writeFile(program("vdlsrtx.txt"), list(lines));
        // -1 marks that no timing has been taken yet; afterwards the minimum of three runs is
        // kept.
        qint64 best = -1;
        for (int i = 0; i < 3; ++i) {
            // Cleared before each fill so ListCount counts only this fill.
            f7.Combo3->Clear();
            f7.Combo4->Clear();
            QElapsedTimer clock;
            clock.start();
            form1().binary2text();
            best = best < 0 ? clock.elapsed() : std::min(best, clock.elapsed());
            EXPECT_EQ(f7.Combo4->ListCount(), lines);
        }
        return best;
    };
    const qint64 plainly = quickest(10);
    const qint64 filled = quickest(10000);
    // E.g. if ten lines take 40 ms, ten thousand must take under 1040 ms.
    EXPECT_LT(filled, plainly + 1000) << "plainly " << plainly << " ms";
    // The last entry keeps its text exactly, with the CRLF removed.
    EXPECT_EQ(f7.Combo4->List(9999), QStringLiteral("District 9999  1%"));
}

// ---- Pipes and devices in place of files
// -------------------------------------------------------------------------------------------------------

TEST_F(Damaged, APipeOrADeviceInPlaceOfASettingsOrDataFileNeitherHoldsUpNorFillsStartUp) {
    // A device of the test's own where the superuser can make one: a save that followed the link into it
    // would harm nothing of the system.
    QString device = QStringLiteral("/dev/zero");
    // Only root may call mknod; the device it makes lives in the test's home rather than under
    // /dev.
    if (::geteuid() == 0) {
        device = home() + QStringLiteral("/zero");
        ASSERT_EQ(::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 5)), 0);
    }
    QDir().mkpath(configFolder());
    writeFile(config("vdlwpcheck.txt"), "none" + CrLf);
    // Opening a FIFO for reading blocks until a writer appears, so start-up must neither wait on
    // these nor read from them.
    for (const char* name : {"vdl-pic.txt", "vdl-passcheck.txt"})
        ASSERT_EQ(::mkfifo(QFile::encodeName(config(name)).constData(), 0600), 0) << name;
    // vdlmem.txt becomes a symbolic link to the device.
    ASSERT_TRUE(QFile::link(device, config("vdlmem.txt")));
    // The surtax list becomes a FIFO too; Combo3 must stay empty afterwards.
    QFile::remove(program("vdlsrtx.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(program("vdlsrtx.txt")).constData(), 0600), 0);
    QElapsedTimer clock;
    clock.start();
    start();
    const qint64 piped = clock.elapsed();
    EXPECT_EQ(forms().Form7().Combo3->ListCount(), 0);
    // The settings that could not be written say why, in words that send nobody to look for a read-only mark.
    EXPECT_TRUE(dialogs.texts().join(u'|').contains(QStringLiteral("Not a regular file.")))
        << dialogs.texts().join(u'|').toStdString();
    // The failure message must not suggest the file is marked read-only.
    EXPECT_FALSE(dialogs.texts().join(u'|').contains(QStringLiteral("'Read Only'")));
    struct stat st {};
    // The device is still a character device and the link still a link, so start-up neither wrote
    // through nor replaced them.
    ASSERT_EQ(::stat(QFile::encodeName(device).constData(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_TRUE(QFileInfo(config("vdlmem.txt")).isSymLink());

    // The same start-up with files in their places: the pipes and the device held nothing up, however much
    // a busy machine slows both.
    for (const char* name : {"vdl-pic.txt", "vdl-passcheck.txt", "vdlmem.txt"})
        ASSERT_TRUE(QFile::remove(config(name))) << name;
    // Put the shipped surtax list back for the baseline start.
    ASSERT_TRUE(QFile::remove(program("vdlsrtx.txt")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VENDREL_DATA_DIR) + "/vdlsrtx.txt", program("vdlsrtx.txt")));
    clock.restart();
    start();
    const qint64 plainly = clock.elapsed();
    EXPECT_GT(forms().Form7().Combo3->ListCount(), 0);
    // E.g. a plain start of 300 ms lets the piped one take under 1600 ms.
    EXPECT_LT(piped, 2 * plainly + 1000) << "plainly " << plainly << " ms";
}

// ---- Names outside Windows-1252
// -------------------------------------------------------------------------------------------------------

TEST_F(Damaged, ANameOutsideWindows1252SurvivesTheSettingsRoundTrip) {
    start();
    // A name with letters outside Windows-1252.
    const QString lawyer = QStringLiteral("\u0141ukasz \u017b\u00f3\u0142\u0107");
    forms().Form5().lawyername = lawyer;
    // remember writes vdlmem.txt, which must start with the UTF-8 byte order mark and hold no 0x1A
    // byte.
    form1().remember();
    const QByteArray bytes = readFile(config("vdlmem.txt"));
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(bytes.contains('\x1a'));
    // Cleared first so the name can only come back from the file.
    forms().Form5().lawyername.clear();
    form1().readDocumentDefaults(false);
    EXPECT_EQ(forms().Form5().lawyername, lawyer);

    // A client folder whose name also lies outside Windows-1252; setPath must store it as the
    // first line of vdl2016f.ini.
    const QString clients = home() + QStringLiteral("/Klienci \u0141\u00f3d\u017a");
    ASSERT_TRUE(QDir().mkpath(clients));
    form1().Dir1->setPath(clients);
    EXPECT_EQ(textfile::readFirstLine(config("vdl2016f.ini")), clients);
    // The saved bytes are written back after Dir1 moves to home, so readClientFolder reads the
    // folder as the earlier save left it.
    const QByteArray saved = readFile(config("vdl2016f.ini"));
    form1().Dir1->setPath(home());
    writeFile(config("vdl2016f.ini"), saved);
    form1().readClientFolder();
    EXPECT_EQ(form1().Dir1->Path(), clients) << "the next start shows the same folder";
}

// ---- Copies left by a save that was cut off
// -------------------------------------------------------------------------------------------------------

TEST_F(Damaged, StartUpRemovesLeftoverCopiesOfItsOwnFilesAndNothingElse) {
    // Eleven minutes old; the other copies carry the current time.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-11 * 60);
    auto make = [&](const QString& path, const QDateTime& modified) {
        writeFile(path, "copy\r\n");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // setFileTime works only on an open file, hence the ReadWrite open.
        f.setFileTime(modified, QFileDevice::FileModificationTime);
    };
    const QDateTime now = QDateTime::currentDateTime();
    make(config("vdl2016f.ini.vdlsave-Ab12Cd"), now);
    make(config("~medicalsupport.pdf"), old); // a document the program printed
    make(program("vdlnoc_july.txt.vdlsave-YJeXqH"), old);
    make(program("vdlhelp.txt.vdlsave-Q1w2E3"), now); // another program may still be writing it
    make(program("picture.jpg.vdlsave-abcdef"), old);
    make(program("vdlsrtx.txt.Backup"), old);
    // The user's own files, however much their names look like the program's.
    const char* users[] = {"notes.txt.Backup",  "mylist.txt.copy01",
                           "report.rtf.Draft1", "vdlmem.txt.backup",
                           "smith.rtf.Draft1",  "vdlmem.txt.XuKLTo",
                           "~form1.rtf.a1B2c3", "notes.backup",
                           "~notes.pdf",        "~Financial_Affidavit_at_home.rtf"};
    for (const char* name : users)
        make(config(name), old);
    // Another user's copy is that user's to remove.
    make(config("vdl-pic.txt.vdlsave-Ot4Er5"), old);
    // Only root can chown; it gives the copy to another user, who then owns it, and start-up must
    // leave it alone.
    const bool otherUser = ::geteuid() == 0;
    if (otherUser) {
        ASSERT_EQ(::chown(QFile::encodeName(config("vdl-pic.txt.vdlsave-Ot4Er5")).constData(), 65534, 65534),
                  0);
    }
    // Expected outcome: the fresh settings copy, the old printed document and the old schedule
    // copy go; the fresh help copy, the picture copy and the .Backup file stay.
    start();
    EXPECT_EQ(QFileInfo::exists(config("vdl-pic.txt.vdlsave-Ot4Er5")), otherUser);
    EXPECT_FALSE(QFileInfo::exists(config("vdl2016f.ini.vdlsave-Ab12Cd")));
    EXPECT_FALSE(QFileInfo::exists(config("~medicalsupport.pdf")));
    // Every user file must remain byte for byte.
    for (const char* name : users)
        EXPECT_EQ(readFile(config(name)), QByteArray("copy\r\n")) << name;
    EXPECT_FALSE(QFileInfo::exists(program("vdlnoc_july.txt.vdlsave-YJeXqH")));
    EXPECT_TRUE(QFileInfo::exists(program("vdlhelp.txt.vdlsave-Q1w2E3")));
    EXPECT_TRUE(QFileInfo::exists(program("picture.jpg.vdlsave-abcdef")));
    EXPECT_TRUE(QFileInfo::exists(program("vdlsrtx.txt.Backup")));
}

} // namespace
