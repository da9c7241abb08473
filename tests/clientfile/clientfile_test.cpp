// Client files: the layout written, the round trip, the readings that differ from writing, damaged files,
// passwords, failed saves and the new case.

#include "adjustments/form11.h"
#include "adjustments/form7.h"
#include "caseinfo/form21.h"
#include "clientfile/clientfile.h"
#include "clientfile/format.h"
#include "documents/affidavit/affidavitlists.h"
#include "documents/affidavit/form2.h"
#include "documents/form5.h"
#include "main/form1.h"
#include "tests/clientfile/casefiles.h"
#include "tests/clientfile/roundtrip.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/harness.h"
#include "tools/form16.h"
#include "tools/form19.h"
#include "tools/form22.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Fills the main window and every side window. The affidavit lists are stored through their store
// functions and the on-screen lists are then cleared, so only the stored lists carry the rows into
// the file.
class ClientFile : public CaseFilesTest {
  protected:
    // A case with every window filled.
    void fillCase() {
        Form1& f = f1();
        f.Text1->setText(QStringLiteral("Adam Smith"));
        f.Text2->setText(QStringLiteral("Beth Smith"));
        f.Text3->setText(QStringLiteral("52000.00"));
        f.Text4->setText(QStringLiteral("31000.50"));
        f.Text13->setText(QStringLiteral("1200.00"));
        f.Text27->setText(QStringLiteral("Rent"));
        f.Text28->setText(QStringLiteral("2400.00"));
        f.Text31->setText(QStringLiteral("150.00"));
        f.Combo13->setText(QStringLiteral("2"));
        f.Combo5->setText(QStringLiteral("2"));
        f.Combo11->setText(QStringLiteral("Married-Separated"));
        f.Check3->setValueQuietly(0);
        f.Check18->setValueQuietly(1);
        f.List2->AddItem(QStringLiteral("Carl Smith              01/02/10 Y N Y N 123-45-6789 Petitioner "));
        Form5& r = f5();
        r.docket = QStringLiteral("CDCD012345");
        r.county = QStringLiteral("Polk");
        r.pstreet = QStringLiteral("1 Main St");
        r.rssn = QStringLiteral("987-65-4321");
        r.notes = QStringLiteral("First line\nSecond line");
        r.petitioner = QStringLiteral("C");
        r.represent = QStringLiteral("Respondent");
        r.pincsource1check = vb::Var(1);
        Form7& c = forms().Form7();
        c.Text1->setText(QStringLiteral("Fuel credit"));
        c.Text2->setText(QStringLiteral("100.00"));
        Form11& o = forms().Form11();
        o.Text31->setText(QStringLiteral("900.00"));
        o.Text9->setText(QStringLiteral("25.00"));
        Form2& a = forms().Form2();
        a.Text17->setText(QStringLiteral("500.00"));
        a.Combo1->setText(QStringLiteral("Husband"));
        a.List2->AddItem(QStringLiteral("House                           J        100000      50000"));
        a.Label3->setCaption(QStringLiteral("REAL ESTATE"));
        affidavitlists::storeassets(a);
        a.List2->Clear();
        a.List3->AddItem(QStringLiteral("House Payment or Rent            750.00"));
        a.Label15->setCaption(QStringLiteral("Household Expenses"));
        affidavitlists::storeexpenses(a);
        a.List3->Clear();
        Form16& s = forms().Form16();
        s.List1[0]->AddItem(QStringLiteral("1"));
        s.List2[4]->AddItem(QStringLiteral("3000"));
        Form22& e = forms().Form22();
        for (const char* rec : {"Acme", "Bolt", "Crane"})
            e.List1->AddItem(QString::fromLatin1(rec));
        Form21& w = forms().Form21();
        w.Text1->setText(QStringLiteral("Iowa"));
        w.Combo14->setText(QStringLiteral("month"));
        w.List1->AddItem(QStringLiteral("Carl Smith"));
    }
};

TEST_F(ClientFile, NewCaseLayout) {
    start();
    const QStringList lines = linesOf(save(QStringLiteral("new.vdl")));
    ASSERT_GE(lines.size(), 784 + 23);
    EXPECT_EQ(lines[0], QStringLiteral("QUSK16"));
    EXPECT_EQ(lines[81 - 1], QStringLiteral("1"));    // Combo5: the CP claims one child
    EXPECT_EQ(lines[97 - 1], QStringLiteral(" 1 "));  // Check1 ticked
    EXPECT_EQ(lines[100 - 1], QStringLiteral(" 0 ")); // Check4 (pension) cleared
    EXPECT_EQ(lines[526 - 1], QStringLiteral("Employer Information"));
    EXPECT_EQ(lines[590 - 1], QStringLiteral("Child Information"));
    EXPECT_EQ(lines[601 - 1], QStringLiteral("0"));
    EXPECT_EQ(lines[606 - 1], QStringLiteral(" 0 "));
    EXPECT_TRUE(lines[783 - 1].isEmpty());
    EXPECT_EQ(lines[784 - 1], QStringLiteral("begin stream"));
    // 22 list counts never set since start-up, the dependents count 0, "end stream".
    for (int i = 0; i < 22; ++i)
        EXPECT_TRUE(lines[784 + i].isEmpty()) << i;
    EXPECT_EQ(lines[784 + 22], QStringLiteral(" 0 "));
    EXPECT_EQ(lines.last(), QStringLiteral("end stream"));
    EXPECT_EQ(lines.size(), 784 + 24);
    EXPECT_EQ(f1().Label13->Caption(), QStringLiteral("Open file: ") + path(QStringLiteral("new.vdl")));
}

// Saves a filled case, clears it, opens the file again and saves again. The reloaded case must
// give the same support and reset the load flags to 0.
TEST_F(ClientFile, FullCaseRoundTripGivesTheSameBytesAndFigures) {
    start();
    fillCase();
    forms().Form5().recalculate();
    const double msa = f5().msa;
    const QByteArray first = save(QStringLiteral("full.vdl"));
    const QStringList lines = linesOf(first);
    // A line break in the notes is written as '¶', so the notes fill one line; on opening, it
    // becomes a line break again.
    EXPECT_EQ(lines[382 - 1], QStringLiteral("First line\u00B6Second line"));
    EXPECT_EQ(lines[527 - 1], QStringLiteral("Acme"));
    EXPECT_TRUE(lines[530 - 1].isEmpty()); // three records, seven empty lines
    EXPECT_EQ(lines[94 - 1], QStringLiteral("C"));
    EXPECT_EQ(lines[113 - 1], QStringLiteral(" 1 "));
    EXPECT_EQ(lines[602 - 1], QStringLiteral("1"));

    f1().clear();
    EXPECT_TRUE(f1().Text1->Text().isEmpty());
    open(QStringLiteral("full.vdl"));
    EXPECT_EQ(f1().Text1->Text(), QStringLiteral("Adam Smith"));
    EXPECT_EQ(f5().notes, QStringLiteral("First line\nSecond line"));
    EXPECT_EQ(f5().docket, QStringLiteral("CDCD012345"));
    EXPECT_EQ(forms().Form22().List1->ListCount(), 3);
    EXPECT_EQ(forms().Form2().Text17->Text(), QStringLiteral("500.00"));
    EXPECT_EQ(affidavitlists::list(affidavitlists::realestate).counted(), 1);
    EXPECT_DOUBLE_EQ(f5().msa, msa);
    EXPECT_EQ(f1().silentload, 0);
    EXPECT_EQ(f1().oold, 0);
    EXPECT_EQ(f1().f7old, 0);

    // The first save back over the file asks before overwriting, hence the Yes. After that open,
    // each save must repeat the file byte for byte.
    dialogs.answers.push_back(vb::vbYes); // overwrite
    const QByteArray second = save(QStringLiteral("full.vdl"));
    expectSameSave(first, second);
    // From then on the file stays the same, byte for byte.
    open(QStringLiteral("full.vdl"));
    dialogs.answers.push_back(vb::vbYes);
    EXPECT_EQ(save(QStringLiteral("full.vdl")), second);
}

// Each line is changed to a value older files hold. The reader maps it rather than taking it as
// written: "Joint" becomes Married-Separated, "Petitioner" becomes "C", "0" becomes the "0 to 127"
// band, and a lawyer name unlike the installation's gives a message with the name trimmed and
// upper-cased.
TEST_F(ClientFile, ReadingsThatDifferFromWriting) {
    start();
    save(QStringLiteral("base.vdl"));
    QStringList lines = linesOf(readFile(path(QStringLiteral("base.vdl"))));
    lines[56 - 1] = QStringLiteral("  other LAWYER ");
    lines[87 - 1] = QStringLiteral("Joint");
    lines[94 - 1] = QStringLiteral("Petitioner");
    lines[95 - 1] = QStringLiteral("Petitioner");
    lines[285 - 1] = QStringLiteral("0");
    lines[283 - 1] = QString();
    lines[601 - 1] = QStringLiteral(" 1 ");
    writeFile(path(QStringLiteral("edited.vdl")), clientfile::encode(lines));
    dialogs.messages.clear();
    open(QStringLiteral("edited.vdl"));
    EXPECT_EQ(f1().Combo11->Text(), QStringLiteral("Married-Separated")); // an earlier installation's status
    EXPECT_EQ(f5().petitioner, QStringLiteral("C"));
    EXPECT_EQ(f1().Combo14->Text(), QStringLiteral("0 to 127"));
    EXPECT_EQ(forms().Form7().Combo1->Text(), QStringLiteral("0"));
    EXPECT_EQ(f1().skipgray, 0);
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.front().text,
              QStringLiteral("This file was created by a different lawyer:\r\n\r\n"
                             "OTHER LAWYER\r\n\r\n\r\n"));
}

// Every prefix that ends just after a CR LF, except the whole file, must fail to parse with a
// reason. So must the same prefix less one byte, which ends on a lone CR. Over 800 lines give over
// 800 cuts.
TEST_F(ClientFile, EveryTruncationIsRefusedAndKeepsTheCase) {
    start();
    fillCase();
    const QByteArray whole = save(QStringLiteral("full.vdl"));
    ASSERT_TRUE(clientfile::parse(whole).has_value());
    // Every cut at a line end, and a few inside lines, is refused by the reader.
    qsizetype pos = 0;
    int cuts = 0;
    while ((pos = whole.indexOf("\r\n", pos)) >= 0 && pos + 2 < whole.size()) {
        pos += 2;
        clientfile::Problem problem;
        EXPECT_FALSE(clientfile::parse(whole.left(pos), &problem).has_value()) << pos;
        EXPECT_FALSE(problem.what.isEmpty());
        EXPECT_FALSE(clientfile::parse(whole.left(pos - 1)).has_value()) << pos;
        ++cuts;
    }
    EXPECT_GT(cuts, 800);

    // Through the button: one message naming the file, the case on screen kept.
    dialogs.messages.clear();
    // Opening half a file through the button gives one message naming the path. The case already
    // on screen stays, and `silentload` is back to 0.
    writeFile(path(QStringLiteral("cut.vdl")), whole.left(whole.size() / 2));
    open(QStringLiteral("cut.vdl"));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.contains(path(QStringLiteral("cut.vdl"))));
    EXPECT_EQ(f1().Text1->Text(), QStringLiteral("Adam Smith"));
    EXPECT_EQ(f1().silentload, 0);
}

// Each damaged file must give exactly one message and leave "Kept" on screen. The damage covers an
// empty file, foreign text, a lower-case first line, a tick of 7 and a list count of 40000.
TEST_F(ClientFile, ForeignEmptyAndDamagedFiles) {
    start();
    f1().Text1->setText(QStringLiteral("Kept"));
    const QByteArray good = save(QStringLiteral("good.vdl"));
    QStringList lines = linesOf(good);
    QStringList badTick = lines;
    badTick[100 - 1] = QStringLiteral(" 7 ");
    QStringList hugeCount = lines;
    hugeCount[785 - 1] = QStringLiteral(" 40000 ");
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty.vdl", QByteArray()},
        {"foreign.vdl", "Hello\r\nworld\r\n"},
        {"lower.vdl", "qusk16" + good.mid(6)},
        {"tick.vdl", clientfile::encode(badTick)},
        {"count.vdl", clientfile::encode(hugeCount)},
    };
    for (const auto& [name, bytes] : cases) {
        dialogs.messages.clear();
        writeFile(path(QString::fromLatin1(name)), bytes);
        open(QString::fromLatin1(name));
        EXPECT_EQ(dialogs.messages.size(), 1u) << name;
        EXPECT_EQ(f1().Text1->Text(), QStringLiteral("Kept")) << name;
    }
}

// A line inserted after the notes shifts everything below it by one, so the stream starts one line
// late. The reader must still find it, along with the real-estate count and the "Farm" row placed
// after it.
TEST_F(ClientFile, OlderFileWithLineBreaksInItsNotesFindsItsStream) {
    start();
    save(QStringLiteral("base.vdl"));
    QStringList lines = linesOf(readFile(path(QStringLiteral("base.vdl"))));
    lines.insert(382, QStringLiteral("more notes")); // the notes spilled onto a second line
    lines[785 - 1 + 1] = QStringLiteral(" 1 ");      // one real-estate row
    lines.insert(784 + 9 + 1, QStringLiteral("Farm"));
    writeFile(path(QStringLiteral("old.vdl")), clientfile::encode(lines));
    dialogs.messages.clear();
    open(QStringLiteral("old.vdl"));
    EXPECT_EQ(f1().Label13->Caption(), QStringLiteral("Open file: ") + path(QStringLiteral("old.vdl")))
        << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(affidavitlists::list(affidavitlists::realestate).counted(), 1);
    EXPECT_EQ(affidavitlists::list(affidavitlists::realestate).row(1), QStringLiteral("Farm"));
}

TEST_F(ClientFile, WrongPasswordClearsTheCaseAndTicksStillRecalculate) {
    start();
    f1().Check21->setValue(1);
    dialogs.inputs = {QStringLiteral("Secret"), QStringLiteral("Secret")};
    f1().Text1->setText(QStringLiteral("Ann"));
    const QStringList lines = linesOf(save(QStringLiteral("locked.vdl")));
    EXPECT_EQ(lines[783 - 1], QStringLiteral("Secret"));
    // Both questions mask what is typed, as the opening one does.
    EXPECT_EQ(dialogs.maskedPrompts,
              (std::vector<QString>{
                  QStringLiteral("Enter a password for this file or press CANCEL to skip the password"),
                  QStringLiteral("Enter the password again...")}));

    dialogs.inputs = {QStringLiteral("secret")};
    dialogs.messages.clear();
    open(QStringLiteral("locked.vdl"));
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("The password you entered was not correct!"));
    EXPECT_TRUE(f1().Text1->Text().isEmpty());
    EXPECT_EQ(f1().silentload, 0);
    // After the failed open, the case must still work: a tick change recalculates support.
    f1().Text3->setText(QStringLiteral("60000"));
    const double before = f5().msa;
    f1().Check17->setValue(1); // a tick change recalculates
    EXPECT_NE(f5().msa, before);

    dialogs.inputs = {QStringLiteral("Secret")};
    open(QStringLiteral("locked.vdl"));
    EXPECT_EQ(f1().Text1->Text(), QStringLiteral("Ann"));
    // With the option off, saving asks whether to keep the password.
    f1().Check21->setValue(0);
    dialogs.answers = {vb::vbYes, vb::vbYes};
    const QStringList again = linesOf(save(QStringLiteral("locked.vdl")));
    EXPECT_EQ(again[783 - 1], QStringLiteral("Secret"));
}

// The save is made under a 64-byte file-size limit, so it fails part-way. The old file must stay
// unchanged, the message must carry the system's text for EFBIG, and the caption must not change.
// No other file beginning "case.vdl", hidden or not, may be left in the folder.
TEST_F(ClientFile, FailedSaveLeavesTheOldFileIntact) {
    start();
    f1().Text1->setText(QStringLiteral("First"));
    const QByteArray old = save(QStringLiteral("case.vdl"));
    f1().Text1->setText(QStringLiteral("Second"));

    const QString before = f1().Label13->Caption();
    dialogs.answers = {vb::vbYes};
    dialogs.messages.clear();
    {
        const FileSizeLimit disk(64); // the disk fills up part-way
        save(QStringLiteral("case.vdl"));
    }
    EXPECT_EQ(readFile(path(QStringLiteral("case.vdl"))), old);
    EXPECT_EQ(dialogs.texts().last(),
              QStringLiteral("The file has not been saved: ") + QString::fromLocal8Bit(std::strerror(EFBIG)) +
                  QStringLiteral("\r\rThe file ") + path(QStringLiteral("case.vdl")) +
                  QStringLiteral(" has not been changed."));
    EXPECT_FALSE(dialogs.texts().join(u'|').contains(QStringLiteral("has been saved")));
    EXPECT_EQ(f1().Label13->Caption(), before);
    EXPECT_EQ(QDir(home()).entryList({QStringLiteral("case.vdl*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("case.vdl")});

    // A folder that refuses writing (the superuser writes anywhere).
    if (::geteuid() == 0) return;
    QDir().mkpath(path(QStringLiteral("ro")));
    writeFile(path(QStringLiteral("ro/case.vdl")), old);
    // The folder's write permission is removed only for this save and given back at once, so the
    // folder can still be written afterwards.
    QFile::setPermissions(path(QStringLiteral("ro")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    dialogs.answers = {vb::vbYes};
    save(QStringLiteral("ro/case.vdl"));
    QFile::setPermissions(path(QStringLiteral("ro")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(readFile(path(QStringLiteral("ro/case.vdl"))), old);
}

// An upper-case "VDL" does not count as the extension, so ".vdl" is appended and a message gives
// the new name.
TEST_F(ClientFile, ExtensionRulesAndCharactersOutsideTheCodePage) {
    start();
    f1().Text1->setText(QStringLiteral("Zoë \u03A9"));
    dialogs.fileNames.push_back(path(QStringLiteral("case.VDL")));
    f1().Command11->press();
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("The file name will be saved with the extension VDL.\r\rYour data file has been "
                             "renamed to ") +
                  path(QStringLiteral("case.VDL.vdl")));
    // 'ë' is written as its one code-page byte, and 'Ω', outside the code page, becomes '?'. A
    // message names the field that lost characters.
    const QByteArray bytes = readFile(path(QStringLiteral("case.VDL.vdl")));
    EXPECT_TRUE(bytes.contains("\r\nZo\xEB ?\r\n"));
    EXPECT_TRUE(dialogs.texts().join(u'|').contains(QStringLiteral("Form1.Text1")));
}

TEST_F(ClientFile, NewCaseRestoresTheDefaultsAndStartOverAsks) {
    start();
    f1().Text3->setText(QStringLiteral("40000"));
    f1().Combo11->setText(QStringLiteral("Married-Separated"));
    f1().Check1->setValueQuietly(0);
    forms().Form22().List1->AddItem(QStringLiteral("Acme"));
    dialogs.answers = {vb::vbNo};
    f1().Command3->press();
    EXPECT_EQ(f1().Text3->Text(), QStringLiteral("40000"));
    EXPECT_EQ(dialogs.messages.back().title, QStringLiteral("CLEARING ALL INFORMATION!"));

    dialogs.answers = {vb::vbYes};
    f1().Command3->press();
    EXPECT_TRUE(f1().Text3->Text().isEmpty());
    EXPECT_EQ(f1().Combo11->Text(), QStringLiteral("Single"));
    EXPECT_EQ(f1().Combo12->Text(), QStringLiteral("Head of House"));
    EXPECT_EQ(f1().Check1->Value(), 1);
    EXPECT_EQ(forms().Form22().List1->ListCount(), 0);
    EXPECT_EQ(f1().Label95->Caption(), QStringLiteral("$10.00"));
    EXPECT_TRUE(f1().Label13->Caption().isEmpty());
}

// Both statuses are Married-Separated and both parents have income, so the saved support depends
// on the status read back.
TEST_F(ClientFile, OldFilingStatusesOpenAsMarriedSeparatedWithTodaysSupport) {
    start();
    // Both parents' taxes count: no override stands in for them.
    f1().Text3->setText(QStringLiteral("52000.00"));
    f1().Text4->setText(QStringLiteral("31000.50"));
    f1().Combo13->setText(QStringLiteral("2"));
    for (vb::ComboBox* status : {f1().Combo11, f1().Combo12})
        status->setText(QStringLiteral("Married-Separated"));
    save(QStringLiteral("today.vdl"));
    open(QStringLiteral("today.vdl"));
    const double today = f5().msa;
    const QString shown = f1().Label95->Caption();
    // The engine knows neither old word: left as it stands, the NCP's tax and so the support would change.
    // (On a fresh calculation record, as opening a file gives: a run keeps figures a step it skips would set.)
    vb::setQuietly(f1().Combo11, QStringLiteral("Joint"));
    forms().discard(5);
    forms().Form5().recalculate();
    ASSERT_NE(f5().msa, today);

    const QStringList lines = linesOf(readFile(path(QStringLiteral("today.vdl"))));
    // Each old word on either status line must open as Married-Separated in both boxes and give
    // exactly the saved support and its caption.
    for (int line : {87, 88}) {
        for (const char* word : {"Joint", "Separated"}) {
            SCOPED_TRACE(QStringLiteral("line %1 %2").arg(line).arg(QLatin1String(word)).toStdString());
            QStringList old = lines;
            old[line - 1] = QLatin1String(word);
            writeFile(path(QStringLiteral("old.vdl")), clientfile::encode(old));
            open(QStringLiteral("old.vdl"));
            EXPECT_EQ(f1().Combo11->Text(), QStringLiteral("Married-Separated"));
            EXPECT_EQ(f1().Combo12->Text(), QStringLiteral("Married-Separated"));
            EXPECT_DOUBLE_EQ(f5().msa, today);
            EXPECT_EQ(f1().Label95->Caption(), shown);
        }
    }
}

TEST_F(ClientFile, OpeningAFileOrANewCaseSetsReverseAndSplitForTheVisitationBand) {
    start();
    save(QStringLiteral("low.vdl"));
    QStringList lines = linesOf(readFile(path(QStringLiteral("low.vdl"))));
    lines[285 - 1] = QStringLiteral("148 to 166");
    writeFile(path(QStringLiteral("high.vdl")), clientfile::encode(lines));
    auto expectButtons = [&](bool enabled, const char* when) {
        EXPECT_EQ(f1().Command17->isEnabled(), enabled) << when;
        EXPECT_EQ(f1().Command20->isEnabled(), enabled) << when;
    };
    // Each order from a fresh start, then each file after the other, then a new case.
    for (bool highFirst : {false, true}) {
        SCOPED_TRACE(highFirst ? "high band first" : "low band first");
        dialogs.answers = {vb::vbYes};
        f1().Command3->press();
        expectButtons(true, "after Start Over");
        open(QString::fromLatin1(highFirst ? "high.vdl" : "low.vdl"));
        EXPECT_EQ(f1().Combo14->Text(), QString::fromLatin1(highFirst ? "148 to 166" : "0 to 127"));
        expectButtons(!highFirst, "first file");
        open(QString::fromLatin1(highFirst ? "low.vdl" : "high.vdl"));
        expectButtons(highFirst, "second file");
        f1().clear();
        EXPECT_EQ(f1().Combo14->Text(), QStringLiteral("0 to 127"));
        expectButtons(true, "new case");
    }
}

// `clear()` recalculates and so fills the calculation record, for example `pe1` above 0. Start
// Over must drop that record and the figures kept for forms 5 and 7, leaving `pe1` at 0 and the
// $10.00 support.
TEST_F(ClientFile, StartOverDropsTheFiguresOfTheNewCasesRecalculation) {
    start();
    f1().clear();
    // A new case's recalculation fills the calculation record (the personal exemption).
    ASSERT_GT(forms().calculationRecord().pe1, 0);
    dialogs.answers = {vb::vbYes};
    f1().Command3->press();
    EXPECT_EQ(forms().calculationRecord().pe1, 0);
    EXPECT_FALSE(forms().keepsVariables(5));
    EXPECT_FALSE(forms().keepsVariables(7));
    EXPECT_EQ(f1().Label95->Caption(), QStringLiteral("$10.00"));
}

// The installation's firm name is read from vendrel.ini in the config folder at start-up. The
// worksheet's signature line shows whichever firm the case holds.
TEST_F(ClientFile, ANewCaseTakesTheInstallationsFirmNameAndAnOpenedFileKeepsItsOwn) {
    writeFile(configFolder() + QStringLiteral("vendrel.ini"), "[Firm]\nName=Install Firm & Co\n");
    start();
    EXPECT_EQ(f5().firmname, QStringLiteral("Install Firm & Co"));
    const QString worksheet = configFolder() + QStringLiteral("~form1.rtf");
    auto signatureFirm = [&](const char* firm) {
        forms().Form5().doform1_july();
        return QString::fromLatin1(readFile(worksheet))
            .contains(QStringLiteral("\\plain\\f0\\fs18 \\tab ") + QLatin1String(firm) + QStringLiteral("\\par"));
    };
    EXPECT_TRUE(signatureFirm("Install Firm & Co"));

    // A file saved with its own firm must bring that firm back after Start Over has set the
    // installation's firm.
    f5().firmname = QStringLiteral("Own Firm LLP");
    save(QStringLiteral("own.vdl"));
    dialogs.answers = {vb::vbYes};
    f1().Command3->press();
    EXPECT_EQ(f5().firmname, QStringLiteral("Install Firm & Co")) << "Start Over is a new case";
    open(QStringLiteral("own.vdl"));
    EXPECT_EQ(f5().firmname, QStringLiteral("Own Firm LLP"));
    EXPECT_TRUE(signatureFirm("Own Firm LLP"));
    EXPECT_FALSE(signatureFirm("Install Firm & Co"));
}

TEST_F(ClientFile, CommandLineFileOpensAtStartUp) {
    AppTest::start();
    f1().Text1->setText(QStringLiteral("From the command line"));
    save(QStringLiteral("cmd.vdl"));
    f1().clear();
    // The static command line holds the quoted path, so the open button reads that file without a
    // file dialog and sets `commandline` to 1. The command line is emptied at once, because as a
    // static it would otherwise reach later tests.
    Form1::commandLine = QStringLiteral("\"") + path(QStringLiteral("cmd.vdl")) + QStringLiteral("\"");
    f1().Command10->press();
    Form1::commandLine.clear();
    EXPECT_EQ(f1().Text1->Text(), QStringLiteral("From the command line"));
    EXPECT_EQ(f1().commandline, 1);
}

// The first press with no file highlighted gives only an instruction. The second, with the file
// highlighted and Yes answered, deletes it from the listed folder.
TEST_F(ClientFile, DeleteAsksAndDeletesFromTheListedFolder) {
    start();
    writeFile(path(QStringLiteral("a.VDL")), "x");
    f1().Dir1->setPath(home());
    f1().File1->setPath(home());
    f1().File1->Refresh();
    f1().Command12->press();
    EXPECT_EQ(dialogs.texts().last(),
              QStringLiteral(
                  "Highlight the file you wish to delete and then click delete again to delete that file."));
    f1().File1->setListIndex(0);
    dialogs.answers = {vb::vbYes};
    f1().Command12->press();
    EXPECT_EQ(dialogs.messages.back().title, QStringLiteral("DELETING FILE!"));
    EXPECT_EQ(dialogs.messages.back().text, QStringLiteral("Do you wish to delete the file... \ra.VDL?"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("a.VDL"))));
}

TEST_F(ClientFile, ASplitCaseComesBackWithTheSplitWindowOpen) {
    start();
    save(QStringLiteral("base.vdl"));
    QStringList lines = linesOf(readFile(path(QStringLiteral("base.vdl"))));
    lines[89 - 1] = QStringLiteral("2"); // two support children
    lines[151 - 1] = QStringLiteral(" 1 ");
    lines[152 - 1] = QStringLiteral(" 1 ");
    lines[153 - 1] = QStringLiteral(" 1 ");
    lines[525 - 1] = QStringLiteral(" 1 ");
    writeFile(path(QStringLiteral("split.vdl")), clientfile::encode(lines));
    open(QStringLiteral("split.vdl"));
    EXPECT_EQ(f1().Command20->Caption(), QStringLiteral("UNSPLIT"));
    EXPECT_TRUE(forms().isVisible(19));
    EXPECT_EQ(f1().silentload, 0);
}

// The split window is refreshed with one child in the noncustodial parent's care and two in the
// custodial parent's, so the file stores both counts.
TEST_F(ClientFile, ASavedSplitCaseOpensWithThePartiesMessageCountingEachSidesChildren) {
    start();
    f1().Text1->setText(QStringLiteral("Adam Smith"));
    f1().Text2->setText(QStringLiteral("Beth Smith"));
    f1().Text3->setText(QStringLiteral("52000.00"));
    f1().Text4->setText(QStringLiteral("31000.00"));
    f5().petitioner = QStringLiteral("C");
    f5().represent = QStringLiteral("Petitioner");
    f1().Command20->press(); // "Split"
    Form19& f19 = forms().Form19();
    f19.Combo1->setText(QStringLiteral("1")); // in the noncustodial parent's care
    f19.Combo2->setText(QStringLiteral("2")); // in the custodial parent's care
    f19.Command1->press();                    // "Refresh"
    save(QStringLiteral("split.vdl"));
    f1().clear();
    ASSERT_FALSE(forms().isVisible(19));

    dialogs.messages.clear();
    open(QStringLiteral("split.vdl"));
    // The split window's activation, as it opens, puts the case in split custody before the message is built:
    // the custodial parent petitions and has two of the children.
    const QString crLf = QStringLiteral("\r\n");
    const QString expected = QStringLiteral("Noncustodial Parent:   Adam Smith  (Respondent)") + crLf + crLf +
                             QStringLiteral("Custodial Parent:          Beth Smith  (Petitioner)") + crLf +
                             crLf + QStringLiteral("You represent:              Beth Smith  (Petitioner)") +
                             crLf + crLf + QStringLiteral("Split Custody") + crLf +
                             QStringLiteral("Petitioner has 2 children, Respondent has 1 child");
    EXPECT_EQ(dialogs.texts(), QStringList{expected});
    EXPECT_TRUE(forms().isVisible(19));
    EXPECT_EQ(f1().Command20->Caption(), QStringLiteral("UNSPLIT"));
}

// Choosing a volume that cannot be used must put the drive list back on its earlier entry and
// leave the folder unchanged, without a message.
TEST_F(ClientFile, AVolumeThatCannotBeUsedSendsTheDriveListBack) {
    start();
    const QString folder = f1().Dir1->Path();
    const int before = f1().Drive1->ListIndex();
    f1().Drive1->AddItem(QStringLiteral("/no-such-volume"));
    dialogs.messages.clear();
    f1().Drive1->setListIndex(f1().Drive1->ListCount() - 1);
    EXPECT_EQ(f1().Dir1->Path(), folder);
    EXPECT_EQ(f1().Drive1->ListIndex(), before);
    EXPECT_TRUE(dialogs.messages.empty());
}

} // namespace
