// The health-plan estimator of the medical support information window.

#include "documents/form5.h"
#include "main/form1.h"
#include "platform/textfile.h"
#include "tests/support/harness.h"
#include "tests/support/recordingbrowser.h"
#include "tools/form14.h"

#include <QFile>
#include <QTest>

namespace {

class MedicalSupport : public AppTest {
  protected:
    // Both yearly incomes are set before the window opens, so its captions read them; 20000.5
    // checks that cents survive.
    void SetUp() override {
        AppTest::SetUp();
        start();
        Form5& f5 = forms().Form5();
        f5.grossincomeyr1 = 36000;
        f5.grossincomeyr2 = 20000.5;
        form1().Label48->Click(); // the cash medical caption opens the window
        // The window must be active before Form_Activate is called by hand, which fills the
        // captions from those incomes.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f14(), HangMs));
        f14().Form_Activate();
    }
    Form14& f14() { return forms().Form14(); }
    // ZIP 50010 in Story county, one smoking parent of 35 and a child of 5.
    void entries() {
        f14().Combo6->setText(QStringLiteral("50010"));
        f14().Combo7->setText(QStringLiteral("Story"));
        f14().Combo1->setText(QStringLiteral("35"));
        f14().Check3->setValue(1);
        f14().Combo3->setText(QStringLiteral("5"));
    }
    // Collects every address the window opens, which the tests read through opened.
    RecordingBrowser browser;
};

TEST_F(MedicalSupport, OpensFromTheCashMedicalCaptionWithTheIncomesOfTheCase) {
    EXPECT_TRUE(f14().isVisible());
    EXPECT_TRUE(f14().Label1->Caption().startsWith(QStringLiteral("Guidelines Health Insurance")));
    EXPECT_EQ(f14().Label5->Caption(), QStringLiteral("Noncustoidal Parent"));
    EXPECT_EQ(f14().Label7->Caption(), QStringLiteral("$36,000.00"));
    // The combined income is the sum of the two parents' incomes while both Check1 and Check2 are
    // set.
    EXPECT_EQ(f14().Label11->Caption(), QStringLiteral("$56,000.50"));
    f14().Check1->setValue(0);
    // Clearing Check1 takes the noncustodial 36,000 out of the total.
    EXPECT_EQ(f14().Label11->Caption(), QStringLiteral("$20,000.50"));
    f14().Check2->setValue(0);
    EXPECT_EQ(f14().Label11->Caption(), QStringLiteral("$0.00"));
    // With both unchecked the total is zero, and secretincome follows it.
    EXPECT_DOUBLE_EQ(f14().secretincome, 0);
}

TEST_F(MedicalSupport, BuildsThePlanSearchAddressAndOpensItInTheBrowser) {
    entries();
    f14().Command1->press();
    EXPECT_TRUE(dialogs.messages.empty());
    ASSERT_EQ(browser.opened.size(), 1);
    // Story becomes county code 19169, read from the county file; the first person carries the
    // smoker and parent flags, the child's fields stay empty, and income is the 56000.5 sum.
    EXPECT_EQ(f14().turl, QStringLiteral("https://www.healthcare.gov/see-plans/50010/results/?county=19169"
                                         "&age=35&smoker=1&parent=1&pregnant=&mec="
                                         "&age=5&smoker=&parent=&pregnant=&mec="
                                         "&zip=50010&income=56000.5&step=4"));
    EXPECT_EQ(browser.opened[0], QUrl(f14().turl));
    // Remembered in the configuration folder and offered at the next opening.
    EXPECT_EQ(textfile::readFirstLine(configFolder() + "rememberzipcode.txt"), QStringLiteral("50010"));
    EXPECT_EQ(textfile::readFirstLine(configFolder() + "remembercounty.txt"), QStringLiteral("Story"));
    f14().Form_Activate();
    EXPECT_EQ(f14().Combo6->Text(), QStringLiteral("50010"));
    EXPECT_EQ(f14().Combo7->Text(), QStringLiteral("Story"));
    // The age box is not remembered and opens empty.
    EXPECT_EQ(f14().Combo1->Text(), QString());
}

TEST_F(MedicalSupport, TypedEntriesAreEncodedInTheAddress) {
    entries();
    // An ampersand typed in an age would split the query, so it is percent-encoded as %26.
    f14().Combo1->setText(QStringLiteral("3&"));
    f14().Check1->setValue(0);
    f14().Check2->setValue(0);
    f14().Command1->press();
    EXPECT_TRUE(f14().turl.contains(QStringLiteral("&age=3%26&smoker=1")));
    // With both incomes unchecked the income field is 0, not 0.00.
    EXPECT_TRUE(f14().turl.endsWith(QStringLiteral("&income=0&step=4")));
}

TEST_F(MedicalSupport, ZipCodeBounds) {
    const struct {
        const char* zip;
        bool accepted;
    } cases[] = {{"50000", false}, {"50001", true}, {"52809", true}, {"52810", false}};
    for (const auto& c : cases) {
        entries();
        f14().Combo6->setText(QString::fromLatin1(c.zip));
        // Cleared on each pass so each case is judged by its own message and launch.
        dialogs.messages.clear();
        browser.opened.clear();
        f14().Command1->press();
        EXPECT_EQ(browser.opened.size(), c.accepted ? 1 : 0) << c.zip;
        if (!c.accepted) {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Zip code ") + QString::fromLatin1(c.zip) +
                                                    QStringLiteral(" is not accurate. Please re-enter zip code."));
        }
    }
}

TEST_F(MedicalSupport, ZipBoxKeepsFiveCharactersAndListsIowasCodes) {
    // The leading space and the sixth digit are both dropped, leaving five characters.
    f14().Combo6->setText(QStringLiteral(" 500101"));
    EXPECT_EQ(f14().Combo6->Text(), QStringLiteral("50010"));
    // The list holds 1055 codes, from 50001 to 52809.
    EXPECT_EQ(f14().Combo6->ListCount(), 1055);
    EXPECT_EQ(f14().Combo6->List(0), QStringLiteral("50001"));
    EXPECT_EQ(f14().Combo6->List(1054), QStringLiteral("52809"));
}

TEST_F(MedicalSupport, MissingEntriesAreAskedFor) {
    const QString noAge = QStringLiteral("Enter age for people to consider.  Leave any extra age boxes empty.");
    const QString noZip =
        QStringLiteral("Please enter a zip code.  Health care costs change from zip code to zip code.");
    const QString noCounty =
        QStringLiteral("Please enter a county.  Health care costs change from county to county.");
    // Only a ZIP code, so the age check fails first.
    f14().Combo6->setText(QStringLiteral("50010"));
    f14().Command1->press();
    entries();
    f14().Combo6->setText(QString());
    f14().Command1->press();
    entries();
    f14().Combo7->setText(QString());
    f14().Command1->press();
    // Each press stops at the first missing entry, checked in the order age, ZIP code, county.
    EXPECT_EQ(dialogs.texts(), (QStringList{noAge, noZip, noCounty}));
    EXPECT_TRUE(browser.opened.isEmpty());
    // The ZIP code passed its checks before the county failed.
    EXPECT_EQ(textfile::readFirstLine(configFolder() + "rememberzipcode.txt"), QStringLiteral("50010"));
}

TEST_F(MedicalSupport, CountyTableHoldsIowasCountiesAndMatchesWholeNames) {
    const QStringList lines = textfile::readLines(programFolder() + "vdlcountyfips.txt");
    // One line for each of the 99 counties, a five-digit code starting with 19, then the name.
    ASSERT_EQ(lines.size(), 99);
    EXPECT_EQ(lines.first(), QStringLiteral("19001 Adair"));
    EXPECT_EQ(lines.last(), QStringLiteral("19197 Wright"));
    EXPECT_EQ(f14().Combo7->ListCount(), 99);
    QStringList codes;
    for (const QString& line : lines) {
        codes << line.left(5);
        EXPECT_TRUE(line.startsWith(QStringLiteral("19"))) << line.toStdString();
    }
    // After removing duplicates 99 codes remain, so no two counties share a code.
    codes.removeDuplicates();
    EXPECT_EQ(codes.size(), 99);

    const struct {
        const char* county;
        const char* fips;
    } cases[] = {{"Clay", "19041"}, {"Clayton", "19043"}, {"O'Brien", "19141"}, {"Wright", "19197"}};
    for (const auto& c : cases) {
        entries();
        f14().Combo7->setText(QString::fromLatin1(c.county));
        f14().Command1->press();
        EXPECT_EQ(f14().fips, QString::fromLatin1(c.fips)) << c.county;
    }
    dialogs.messages.clear();
    entries();
    // A name that is not a whole county name in the file is refused with a message.
    f14().Combo7->setText(QStringLiteral("Clay County"));
    f14().Command1->press();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Unable to process Clay County county")});
    // The statement is kept: no line of the county file took its place.
    EXPECT_TRUE(f14().a.startsWith(QStringLiteral("Guidelines Health Insurance")));
}

TEST_F(MedicalSupport, MissingCountyFileCannotLaunch) {
    // Without the county file no code can be found, and the launch fails with its own message
    // before any browser opens.
    QFile::remove(programFolder() + "vdlcountyfips.txt");
    entries();
    f14().Command1->press();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Unable to launch external browser")});
    EXPECT_TRUE(browser.opened.isEmpty());
}

TEST_F(MedicalSupport, HelpNamesTheMarketplace) {
    f14().Command2->press();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The help text is checked only at its start and end, with its CR-LF line breaks.
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(
        QStringLiteral("This feature very quickly estimates health care plans under the Affordable Care Act "
                       "specifically for your client.\r\n\r\nTo use this feature...\r\n\r\n")));
    EXPECT_TRUE(dialogs.messages[0].text.endsWith(
        QStringLiteral("\r\n\r\n   Consider low income tax benefits by completing an application at HealthCare.gov.")));
}

} // namespace
