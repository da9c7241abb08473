// The cover page, the confidential information form, the client questionnaire and the missing-information
// report.

#include "documents/affidavit/form2.h"
#include "documents/form5.h"
#include "documents/form8.h"
#include "documents/road.h"
#include "main/form1.h"
#include "platform/clock.h"
#include "tests/documents/golden.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/harness.h"

#include <QDir>
#include <QFile>

namespace {

// Holds the expected cover-page outputs that expectGolden compares against.
const QString GoldenDir = QStringLiteral(VENDREL_TESTS_DIR "/golden/coverpage/");

// Each test starts from a fixed clock, a started program and a filled-in case.
class SmallDocuments : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // A fixed moment keeps the dated lines and the golden files the same whatever day the
        // tests run.
        platform::setNow(QDateTime(QDate(2016, 3, 23), QTime(10, 5, 0)));
        start();
        launcher.started.clear(); // start-up's own word-processor check
        Form1& f1 = form1();
        f1.Text1->setText(QStringLiteral("John Q. Public"));
        // The braces check that names are escaped before they reach the RTF.
        f1.Text2->setText(QStringLiteral("Mary {Ann} Public"));
        // The installation's firm name differs from the case's, so the cover tests can tell which
        // one the document uses.
        f1.firmname = QStringLiteral("Smith & Jones, P.C.");
        Form5& f5 = forms().Form5();
        f5.county = QStringLiteral("Polk");
        f5.lawyername = QStringLiteral("Ann Smith");
        f5.lawyerpin = QStringLiteral("AT0001234");
        f5.firmname = QStringLiteral("Case Firm LLP");
        f5.firmstreet = QStringLiteral("100 Court Ave");
        f5.firmcity = QStringLiteral("Des Moines");
        f5.firmstate = QStringLiteral("IA");
        f5.firmzip = QStringLiteral("50309");
        f5.firmphone = QStringLiteral("515-555-0100");
    }
    void TearDown() override {
        // Clears the fixed time set in SetUp.
        platform::setNow({});
        AppTest::TearDown();
    }
    Form5& f5() { return forms().Form5(); }
    // Reads a generated document from the configuration folder as raw bytes.
    QByteArray document(const char* name) { return readFile(configFolder() + QString::fromLatin1(name)); }

};

TEST_F(SmallDocuments, CoverPageWithTheNoncustodialParentPetitioning) {
    f5().petitioner = QStringLiteral("NC");
    f5().represent = QStringLiteral("Petitioner");
    f5().docket = QStringLiteral("DM-12345");
    f5().firmfax = QStringLiteral("515-555-0101");
    f5().copyto1 = QStringLiteral("Polk County CSRU");
    f5().copyto2 = QString();
    f5().docoverpage();
    EXPECT_TRUE(dialogs.messages.empty());
    // The whole document is compared byte for byte with the golden file named petitioner_nc.
    expectGolden(document("~Cover_Page.rtf"), GoldenDir, QStringLiteral("petitioner_nc"));
    EXPECT_EQ(forms().Form8().Caption(), "PREVIEW - ~Cover_Page.rtf");
    EXPECT_TRUE(forms().Form8().isVisible());
    // After a successful run, fhh ends with the document's closing brace.
    EXPECT_TRUE(f5().fhh.endsWith(QStringLiteral("}")));
}

TEST_F(SmallDocuments, CoverPageWithTheCustodialParentPetitioningForTheRespondent) {
    f5().petitioner = QStringLiteral("C");
    f5().represent = QStringLiteral("Respondent");
    f5().docoverpage();
    expectGolden(document("~Cover_Page.rtf"), GoldenDir, QStringLiteral("petitioner_c"));
}

TEST_F(SmallDocuments, CoverPageDetails) {
    // An undecided petitioner is the custodial parent from every way in.
    f5().petitioner.clear();
    f5().represent = QStringLiteral("Petitioner");
    f5().copyto1 = QStringLiteral("A");
    f5().docoverpage();
    // Producing the cover page writes "C" back into the petitioner field.
    EXPECT_EQ(f5().petitioner, "C");
    const QString text = QString::fromLatin1(document("~Cover_Page.rtf"));
    // The name from Text2 comes first, and its braces are escaped.
    EXPECT_TRUE(text.contains("In Re:  the Marriage of Mary \\{Ann\\} Public and John Q. Public\\par\\par\r\n"));
    EXPECT_TRUE(text.contains("\\tab Petitioner,\\par\r\n")) << "no docket: no empty paragraph";
    // No fax number is set in this test, so no Fax line is written.
    EXPECT_FALSE(text.contains("Fax: "));
    EXPECT_TRUE(text.endsWith("Copy to:\\par\r\nA\\par\r\n\\par\r\n}\r\n"));
    EXPECT_TRUE(text.contains("\\tab Smith & Jones, P.C.\\par")) << "the installation's firm, not the case's";
    EXPECT_FALSE(text.contains("Case Firm"));
    // An empty installation firm name leaves the two blanks of the credit line.
    form1().firmname.clear();
    f5().docoverpage();
    EXPECT_TRUE(QString::fromLatin1(document("~Cover_Page.rtf")).contains("Prepared by  with 2016 Vendrel v11.18"));
}

TEST_F(SmallDocuments, CoverPageThatCannotBeWrittenGivesTheMessageAndNoOlderFile) {
    // A folder sitting at the file's path makes the write fail.
    QDir().mkpath(configFolder() + QStringLiteral("~Cover_Page.rtf")); // a folder in the file's place
    f5().docoverpage();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith("An error occured generating the Cover Page.  Error code: "));
    // The code ends with ", 555", as it does for the road's unwritable file.
    EXPECT_TRUE(dialogs.messages[0].text.endsWith(", 555"));
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_FALSE(forms().isVisible(8));
}

TEST_F(SmallDocuments, ACoverPageTheDiskRefusesKeepsTheLastDocumentAndGivesTheMessage) {
    f5().docoverpage();
    // The first, complete document and what the preview shows are kept to compare with after the
    // refused write.
    const QByteArray first = document("~Cover_Page.rtf");
    const QString shown = forms().Form8().TXTextControl1->text();
    dialogs.messages.clear();
    form1().Text1->setText(QStringLiteral("Someone Else Entirely"));
    {
        // A 64-byte limit is far below the cover page's size, so the write is cut short.
        const FileSizeLimit disk(64);
        f5().docoverpage();
    }
    EXPECT_EQ(dialogs.texts(),
              QStringList{"An error occured generating the Cover Page.  Error code: 75, 555"});
    EXPECT_EQ(document("~Cover_Page.rtf"), first);
    EXPECT_EQ(forms().Form8().TXTextControl1->text(), shown) << "the preview was given no cut document";
    EXPECT_TRUE(launcher.started.empty());
    // The listing includes hidden files, so any leftover file whose name starts with the
    // document's name would show up.
    EXPECT_EQ(
        QDir(configFolder()).entryList({QStringLiteral("~Cover_Page.rtf*")}, QDir::Files | QDir::Hidden),
        QStringList{QStringLiteral("~Cover_Page.rtf")});
}

TEST_F(SmallDocuments, ControlCharactersTypedIntoNamesNeverReachTheDocument) {
    // The escape sequence and the bell and SOH control characters are mixed into the name.
    form1().Text1->setText(QStringLiteral("John\x01 Q.\x07 Public\x1b[1m"));
    form1().Text2->setText(QStringLiteral("Mary\x7f Ann\u0085 Public"));
    f5().docoverpage();
    const QByteArray bytes = document("~Cover_Page.rtf");
    for (const char c : bytes)
        EXPECT_TRUE((uchar(c) >= 0x20 && uchar(c) != 0x7f) || c == '\r' || c == '\n' || c == '\t')
            << int(uchar(c));
    const QString text = forms().Form8().TXTextControl1->text();
    // ESC itself is removed, while the "[1m" after it is ordinary text that stays and is
    // uppercased like the rest of the name.
    EXPECT_TRUE(text.contains(QStringLiteral("JOHN Q. PUBLIC[1M"))) << text.toStdString();
    // DEL and U+0085 are removed as well.
    EXPECT_TRUE(text.contains(QStringLiteral("MARY ANN PUBLIC"))) << text.toStdString();
    // Tab, CR and LF are RTF's own white space and stay.
    EXPECT_EQ(road::rtfText(QStringLiteral("a\tb\r\nc\x02\x1f")), QStringLiteral("a\tb\r\nc"));
}

// Works from the fixture template with distinct p and r fields, so each test can see which side
// fills which placeholder.
class ConfidentialForm : public SmallDocuments {
  protected:
    void SetUp() override {
        SmallDocuments::SetUp();
        // QFile::copy does not overwrite an existing file, so the template is removed first.
        QFile::remove(programFolder() + QStringLiteral("confidentialform.rtf"));
        QFile::copy(QStringLiteral(VENDREL_TESTS_DIR "/fixtures/confidentialform.rtf"),
                    programFolder() + QStringLiteral("confidentialform.rtf"));
        Form5& r = f5();
        r.docket = QStringLiteral("dm-1");
        r.pstreet = QStringLiteral("1 N St"), r.pcity = QStringLiteral("Ames"), r.pstate = QStringLiteral("IA");
        r.pzip = QStringLiteral("50010"), r.pssn = QStringLiteral("111-11-1111"), r.pdln = QStringLiteral("NDL");
        r.pdob = QStringLiteral("01/02/70"), r.phomephone = QStringLiteral("515-1");
        r.rstreet = QStringLiteral("2 C St"), r.rcity = QStringLiteral("Ankeny"), r.rstate = QStringLiteral("IA");
        r.rzip = QStringLiteral("50021"), r.rssn = QStringLiteral("222-22-2222"), r.rdln = QStringLiteral("CDL");
        r.rdob = QStringLiteral("03/04/72"), r.rhomephone = QStringLiteral("515-2");
    }
    QStringList lines() {
        return QString::fromLatin1(document("~conf.rtf")).split(QStringLiteral("\\par"));
    }
};

TEST_F(ConfidentialForm, PlaceholdersAreFilledByThePetitionersSide) {
    // Each row is fixed-width and holds the name, birth date, flags, SSN and role.
    form1().List2->AddItem(QStringLiteral("Amy Public              04/05/08 Y N N Y 333-33-3333 Petitioner "));
    form1().List2->AddItem(QStringLiteral("Bo Public               11/12/10 N N N Y 444-44-4444 Respondent "));
    // With "C" petitioning, the r fields fill the Petitioner line and the p fields fill the
    // Respondent line, as the expectations below show.
    f5().petitioner = QStringLiteral("C");
    f5().doconfidence();
    ASSERT_TRUE(dialogs.messages.empty()) << qPrintable(dialogs.texts().join("|"));
    const QString text = QString::fromLatin1(document("~conf.rtf"));
    EXPECT_FALSE(text.contains(u'#')) << "every dropped character is gone";
    EXPECT_FALSE(text.contains(u'<'));
    EXPECT_TRUE(text.contains("IN THE IOWA DISTRICT COURT FOR POLK COUNTY\\par"));
    // Names and docket are uppercased, and the braces are escaped.
    EXPECT_TRUE(text.contains("MARY \\{ANN\\} PUBLIC v. JOHN Q. PUBLIC, No. DM-1\\par"));
    EXPECT_TRUE(text.contains("Petitioner: 2 C St, Ankeny, IA, 50021\\par"));
    EXPECT_TRUE(text.contains("SSN 222-22-2222 DL CDL DOB 03/04/72 Phone 515-2\\par"));
    EXPECT_TRUE(text.contains("Respondent: 1 N St Ames, IA 50010\\par"));
    // Children are numbered in the list's order, each with SSN and birth date on an indented line.
    EXPECT_TRUE(text.contains("Child/Children\\par\\par(1) Amy Public\\par      SSN: 333-33-3333   DOB: 04/05/08"
                              "\\par\\par(2) Bo Public\\par      SSN: 444-44-4444   DOB: 11/12/10\\par\\par"));
    // The date comes from the fixed clock.
    EXPECT_TRUE(text.contains("Dated this  23rd day of March, 2016. at Ames.\\par"));
    // At most a \r within the last two characters is allowed.
    EXPECT_FALSE(text.contains(u'\r') && text.indexOf(u'\r') < text.size() - 2)
        << "the template's line breaks are not kept";
    EXPECT_EQ(forms().Form8().Caption(), "PREVIEW - ~conf.rtf");
}

TEST_F(ConfidentialForm, DayOfMonthSuffixes) {
    const struct {
        int day;
        const char* text;
    } cases[] = {{1, "1st"},  {2, "2nd"},  {3, "3rd"},  {4, "4th"},  {11, "11th"}, {12, "12th"},
                 {13, "13th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {31, "31st"}};
    for (const auto& c : cases) {
        platform::setNow(QDateTime(QDate(2016, 1, c.day), QTime(9, 0)));
        f5().doconfidence();
        EXPECT_TRUE(QString::fromLatin1(document("~conf.rtf"))
                        .contains(QStringLiteral("%1 day of January, 2016.").arg(QString::fromLatin1(c.text))))
            << c.day;
    }
}

TEST_F(ConfidentialForm, MalformedTemplateOrRowsGiveTheMessageAndNoDocument) {
    const QString message = QStringLiteral("An error occured generating the Confidentiality Form.  ");
    // A placeholder without the characters the form drops after it.
    writeFile(programFolder() + QStringLiteral("confidentialform.rtf"), "{\\rtf1 SSN <petitionerssn>#\r\n}\r\n");
    f5().petitioner = QStringLiteral("NC");
    f5().doconfidence();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              message + "5, 4444\r\nThe placeholder <petitionerssn> lacks the 2 character(s) the form drops after it.");
    EXPECT_FALSE(forms().isVisible(8));
    // fhh stays empty after a failure.
    EXPECT_TRUE(f5().fhh.isEmpty());
    // A dating line of exactly "Dated this ".
    writeFile(programFolder() + QStringLiteral("confidentialform.rtf"), "{\\rtf1\r\nDated this \r\n}\r\n");
    f5().doconfidence();
    EXPECT_TRUE(dialogs.messages.back().text.startsWith(message + "5, 100\r\n"));
    // A dependent row without a birth date.
    writeFile(programFolder() + QStringLiteral("confidentialform.rtf"), "{\\rtf1\r\nChild/Children\r\n}\r\n");
    // The row holds a name and nothing more.
    form1().List2->AddItem(QStringLiteral("No Date"));
    f5().doconfidence();
    EXPECT_EQ(dialogs.messages.back().text, message + "5, 5555\r\nThe dependent row \"No Date\" has no birth date.");
    // A missing template.
    QFile::remove(programFolder() + QStringLiteral("confidentialform.rtf"));
    f5().doconfidence();
    // A missing template gives "53, 0" with no explanation line.
    EXPECT_EQ(dialogs.messages.back().text, message + "53, 0");
    EXPECT_TRUE(f5().fhh.isEmpty());
    // None of these failures launches any program.
    EXPECT_TRUE(launcher.started.empty());
}

TEST_F(SmallDocuments, TheDocumentListProducesTheAffidavitAndTheAnalysis) {
    vb::ListBox* list = f5().List4;
    // The list has six rows, of which rows 3 and 5 are checked by text.
    ASSERT_EQ(list->ListCount(), 6);
    EXPECT_EQ(list->List(3), "Financial Affidavit");
    EXPECT_EQ(list->List(5), "Analysis");
    list->setListIndex(5);
    EXPECT_TRUE(QFile::exists(configFolder() + "~analysis.rtf"));
    list->setListIndex(3);
    EXPECT_TRUE(QFile::exists(configFolder() + "~Financial_Affidavit.rtf"));
    list->setListIndex(2); // the other rows produce nothing from this list
    EXPECT_FALSE(QFile::exists(configFolder() + "~Cover_Page.rtf"));
}

TEST_F(SmallDocuments, QuestionnaireOpensTheShippedFileInTheWordProcessor) {
    writeFile(programFolder() + QStringLiteral("questionaire.rtf"), "{\\rtf1 Q}\r\n");
    f5().doquestionaire();
    ASSERT_EQ(launcher.started.size(), 1u);
    // The word processor is vdl-wp in the program folder, given the shipped file as its only
    // argument.
    EXPECT_EQ(launcher.started[0].program, programFolder() + "vdl-wp");
    EXPECT_EQ(launcher.started[0].arguments, QStringList{programFolder() + "questionaire.rtf"});
    QFile::remove(programFolder() + QStringLiteral("questionaire.rtf"));
    f5().doquestionaire();
    EXPECT_EQ(launcher.started.size(), 1u) << "no word processor started on nothing";
    EXPECT_EQ(dialogs.texts().join("|"),
              "The client questionnaire cannot be found:\r\n" + programFolder() + "questionaire.rtf");
}

TEST_F(SmallDocuments, MissingInformationOfAFreshInstallationSaysWhichFileToFillIn) {
    form1().firmname.clear();
    f5().firmname.clear();
    f5().lawyername.clear();
    // The shipped settings file and the copy of it in the configuration folder that the report
    // points to.
    const QString shipped = programFolder() + "vendrel.ini";
    const QString copy = configFolder() + "vendrel.ini";
    // The cover section lines expected in every report of this test.
    const QString cover = "\rCOVER PAGE\rThe law firm name is missing\rThe lawyer's name is missing\r";
    f5().missinginfo();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // With no copy in the configuration folder, the report says to copy the shipped file there.
    EXPECT_TRUE(dialogs.messages[0].text.contains(cover + "Copy the file " + shipped + " to " + copy +
                                                  ", fill in the firm name and the lawyers there, then start the "
                                                  "Vendrel again.\r"))
        << dialogs.messages[0].text.toStdString();
    // A copy with an empty firm name gets the instruction to fill it in rather than to copy it.
    writeFile(copy, "[Firm]\nName=\n");
    f5().missinginfo();
    EXPECT_TRUE(dialogs.messages[1].text.contains(
        cover + "Fill in the firm name and the lawyers in the file " + copy + ", then start the Vendrel again.\r"))
        << dialogs.messages[1].text.toStdString();
    // An installation that names them leaves only the case's own gaps.
    writeFile(copy, "[Firm]\nName=Smith & Jones\nLawyers=Ann Smith, Bob Jones\n");
    form1().firmname = QStringLiteral("Smith & Jones");
    f5().missinginfo();
    // The cover section now ends with the case's own gaps and no advice.
    EXPECT_TRUE(dialogs.messages[2].text.contains(cover + "The Cover Page is not"));
    EXPECT_FALSE(dialogs.messages[2].text.contains("fill in")) << dialogs.messages[2].text.toStdString();
    EXPECT_FALSE(dialogs.messages[2].text.contains("Fill in"));
}

TEST_F(SmallDocuments, MissingInformationOfAnEmptyAndOfACompleteCase) {
    Form5& r = f5();
    // An empty case: no parent name, no firm details and no affidavit dates.
    form1().Text1->setText(QString());
    r.firmname.clear(), r.firmstreet.clear(), r.firmcity.clear(), r.firmstate.clear(), r.firmzip.clear();
    r.firmphone.clear();
    Form2& f2 = forms().Form2();
    for (vb::ComboBox* c : {f2.Combo4, f2.Combo5, f2.Combo7, f2.Combo8})
        c->setText(QString());
    r.missinginfo();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, vb::ProgramTitle);
    // Sections are separated by \r. The cover section's last line and the report's end use \r\n.
    EXPECT_EQ(dialogs.messages[0].text,
              "MISSING INFORMATION REPORT\r"
              "\rWORKSHEET FORM 1\rA name of a parent is missing.\r"
              "\rWORKSHEET FORM 2\rDate of worksheet missing\rIncome source for the Noncustodial parent missing. \r"
              "Income source for the Custodial parent missing.\r"
              "\rCOVER PAGE\rThe law firm name is missing\rThe law firm's street address is missing\r"
              "The law firm's city is missing\rThe law firm's state is missing\rThe law firm's zip code is missing\r"
              "The law firm's phone number is missing\r"
              "The Cover Page is not being 'copied' to another party (not required)\rDocket number is missing\r\n"
              "\rFINANCIAL AFFIDAVIT\rYou have not entered any assets\r* You have not entered any expenses\r"
              "* The date of the financial information is missing\r* The date sworn to the notary public is missing\r"
              "\r\n\r\nUse the FIND button to help enter missing information.");

    form1().Text1->setText(QStringLiteral("John"));
    // Now every field the report checks is filled.
    r.firmname = QStringLiteral("F"), r.firmstreet = QStringLiteral("S"), r.firmcity = QStringLiteral("C");
    r.firmstate = QStringLiteral("IA"), r.firmzip = QStringLiteral("5"), r.firmphone = QStringLiteral("P");
    r.form2date = QStringLiteral("3/1/16"), r.docket = QStringLiteral("D"), r.copyto2 = QStringLiteral("X");
    r.pincsource2check = 1, r.rincsource1check = 1;
    r.totalassets = 1035.5, r.totalex = 1334.5;
    for (vb::ComboBox* c : {f2.Combo4, f2.Combo5, f2.Combo7, f2.Combo8})
        c->setText(QStringLiteral("1"));
    r.missinginfo();
    // Every section heading appears with nothing listed under it.
    EXPECT_EQ(dialogs.messages[1].text, "MISSING INFORMATION REPORT\r\rWORKSHEET FORM 1\r\rWORKSHEET FORM 2\r"
                                        "\rCOVER PAGE\r\rFINANCIAL AFFIDAVIT\r\r\n\r\n"
                                        "Use the FIND button to help enter missing information.");
    // Only the median income ticked still counts as missing; a qualified additional dependent is named.
    r.pincsource2check = 0, r.pincsource3check = 1;
    r.add1 = 500;
    r.missinginfo();
    EXPECT_TRUE(dialogs.messages[2].text.contains("\rIncome source for the Noncustodial parent missing. \r"));
    EXPECT_TRUE(dialogs.messages[2].text.contains("\r* Noncustodial Qualified Additional Dependent deduction excluded\r"));
}

} // namespace
