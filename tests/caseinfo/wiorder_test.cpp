// The income withholding order window: its running total, the amounts it fills from the case, and the
// document it writes.

#include "caseinfo/form21.h"
#include "documents/form5.h"
#include "main/form1.h"
#include "tests/support/harness.h"
#include "tools/form22.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

const QChar Sep(0x00A6);

// Chooses a list item as the user does.
void choose(vb::ComboBox* box, const QString& item) {
    box->setListIndex(box->findText(item));
}

class Withholding : public AppTest {
  protected:
    // Starts the program and returns the withholding window without showing it. The tests drive
    // its boxes directly.
    Form21& window() {
        start();
        return forms().Form21();
    }
};

// Each amount is turned into a yearly figure and the sum is shown per the chosen period. For
// example, 500 a month is 6000 and 100 bi-weekly is 2600, giving 8600 a year: 716.67 a month
// (8600/12) or 165.38 a week (8600/52). Likewise 12.5 a week is 650, and "12abc" counts as 12.
TEST_F(Withholding, TheTotalTakesEachAmountWithItsPeriod) {
    struct Case {
        const char *support, *supportPeriod, *pastDue, *pastDuePeriod, *totalPeriod, *shown;
        double total;
    } const cases[] = {
        {"500", "month", "100", "bi-week", "month", "716.67", 8600},
        {"500", "month", "100", "bi-week", "week", "165.38", 8600},
        {"500", "month", "100", "bi-week", "year", "8600.00", 8600},
        {"12.5", "week", "", "month", "year", "650.00", 650},
        {"12abc", "year", "", "month", "year", "12.00", 12}, // a pasted text counts its leading number
        {"", "month", "", "month", "month", "0.00", 0},
    };
    Form21& f = window();
    for (const Case& c : cases) {
        f.Text8->setText(QString::fromLatin1(c.support));
        choose(f.Combo4, QString::fromLatin1(c.supportPeriod));
        f.Text9->setText(QString::fromLatin1(c.pastDue));
        choose(f.Combo5, QString::fromLatin1(c.pastDuePeriod));
        choose(f.Combo14, QString::fromLatin1(c.totalPeriod));
        EXPECT_DOUBLE_EQ(f.total, c.total) << c.support << " " << c.totalPeriod;
        EXPECT_EQ(f.Text19->Text(), QString::fromLatin1(c.shown)) << c.support << " " << c.totalPeriod;
    }
}

// A period typed as text is matched against the list items without regard to case: "Bi-Week"
// counts 26 times a year, so 100 gives 2600. A text that names no period adds 0.
TEST_F(Withholding, APeriodTypedRatherThanChosenCountsAsTheItemItSpells) {
    Form21& f = window();
    f.Combo4->setText(QStringLiteral("Bi-Week"));
    f.Text8->setText(QStringLiteral("100"));
    EXPECT_DOUBLE_EQ(f.total, 2600);
    f.Combo4->setText(QStringLiteral("fortnight"));
    f.Text8->setText(QStringLiteral("200"));
    EXPECT_DOUBLE_EQ(f.total, 0) << "a text that is no period adds nothing";
}

// The past-due box keeps digits and the first point only: "1,2-3.4.5a" loses the comma, the minus,
// the second point and the letter, leaving "123.45". The lump-sum box has no such filter.
TEST_F(Withholding, AmountBoxesTakeDigitsAndOnePoint) {
    Form21& f = window();
    QTest::keyClicks(f.Text9, QStringLiteral("1,2-3.4.5a"));
    EXPECT_EQ(f.Text9->Text(), QStringLiteral("123.45"));
    QTest::keyClicks(f.Text4, QStringLiteral("1,2-3"));
    EXPECT_EQ(f.Text4->Text(), QStringLiteral("1,2-3")) << "the lump sum takes any key";
}

// On activation, the support box takes the case's monthly support to two decimals, and the arrears
// box takes Label49 without its "$" and comma. Both count monthly, so the yearly total is (412.5 +
// 1234.5) × 12 = 19764.
TEST_F(Withholding, FilledAmountsFollowTheCaseWhileTypedOnesStay) {
    Form21& f = window();
    Form5& f5 = forms().Form5();
    Form1& main = forms().Form1();
    f5.msa = 412.5;
    main.Label49->setCaption(QStringLiteral("$1,234.50"));
    f.Form_Activate();
    EXPECT_EQ(f.Text8->Text(), QStringLiteral("412.50"));
    EXPECT_EQ(f.Text10->Text(), QStringLiteral("1234.50")) << "counted at its full value";
    EXPECT_DOUBLE_EQ(f.total, (412.5 + 1234.5) * 12);

    // On the next activation, the filled support box follows the new figure. The arrears box now
    // holds a typed "15", so it is left alone.
    f5.msa = 430;
    main.Label49->setCaption(QStringLiteral("$20.00"));
    f.Text10->setText(QStringLiteral("15"));
    f.Form_Activate();
    EXPECT_EQ(f.Text8->Text(), QStringLiteral("430.00"));
    EXPECT_EQ(f.Text10->Text(), QStringLiteral("15"));
}

// The children are entered in reverse order (9 down to 0), yet Child 0 comes first, so the list is
// sorted. The name is trimmed and padded to 12 columns before the date. An eleventh child is
// refused with a message and stays in the name box.
TEST_F(Withholding, ChildrenAreSortedAndLimitedToTen) {
    Form21& f = window();
    for (int k = 9; k >= 0; --k) {
        f.Text30->setText(QStringLiteral(" Child %1 ").arg(k));
        f.Text31->setText(QStringLiteral("01/0%1/10").arg(k));
        f.Command5->press();
    }
    EXPECT_EQ(f.List1->List(0), QStringLiteral("Child 0     01/00/10"));
    f.Text30->setText(QStringLiteral("Eleven"));
    f.Command5->press();
    EXPECT_EQ(f.List1->ListCount(), 10);
    EXPECT_EQ(f.Text30->Text(), QStringLiteral("Eleven"));
    EXPECT_TRUE(dialogs.texts().value(0).startsWith(QStringLiteral("Wow!  More than 10 children?")));
    f.Command7->press();
    EXPECT_EQ(dialogs.texts().value(1), QStringLiteral("First highlight a child to remove"));
}

// Closing hides the window only. It stays loaded with its entries, and the main window returns
// with its menu set to row 0.
TEST_F(Withholding, ClosingOnlyHidesTheWindowAndReturnsToTheMainWindow) {
    Form21& f = window();
    f.Show();
    f.Text2->setText(QStringLiteral("CASE-1"));
    f.close();
    EXPECT_TRUE(forms().isLoaded(21));
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(forms().Form1().isVisible());
    EXPECT_EQ(forms().Form1().List1->ListIndex(), 0);
    EXPECT_EQ(f.Text2->Text(), QStringLiteral("CASE-1"));
}

// Fills every entry of the order so that the document shows each of them.
void fillOrder(Forms& forms, Form21& f) {
    // Every box gets a value so the golden document covers each part of the order. The employer is
    // one record of eight fields joined by the separator, and its name has braces so that RTF
    // escaping is exercised.
    Form1& main = forms.Form1();
    main.Text1->setText(QStringLiteral("John Q. Doe"));
    main.Text2->setText(QStringLiteral("Jane Doe"));
    f.Text1->setText(QStringLiteral("May 4, 2016"));
    choose(f.Combo2, QStringLiteral("Attorney"));
    f.Text29->setText(QStringLiteral("Polk County"));
    f.Text2->setText(QStringLiteral("CS-12345"));
    f.Text3->setText(QStringLiteral("OI-678"));
    f.Combo3->setText(QStringList{"Acme {Iowa} Mfg", "52,000", "100 Main St", "Ames", "IA", "50010", "515-555-0100",
                                  "wage"}
                          .join(Sep));
    f.Text5->setText(QStringLiteral("42-1234567"));
    f.Text6->setText(QStringLiteral("123-45-6789"));
    f.Text7->setText(QStringLiteral("Iowa District Court for Polk County"));
    f.Text8->setText(QStringLiteral("500"));
    f.Text9->setText(QStringLiteral("100"));
    choose(f.Combo5, QStringLiteral("bi-week"));
    choose(f.Combo6, QStringLiteral("yes"));
    f.Text12->setText(QStringLiteral("250"));
    // The genetic-testing text is given no amount, so its line must stay out of the document. The
    // Text12 amount is set and then cleared after the period is chosen.
    f.Text15->setText(QStringLiteral("genetic testing")); // without an amount its line stays out
    choose(f.Combo12, QStringLiteral("per monthly pay period"));
    f.Text12->setText(QString());
    f.Text4->setText(QStringLiteral("1000"));
    f.Text16->setText(QStringLiteral("19153"));
    f.Text17->setText(QStringLiteral("Pat Smith"));
    f.Text18->setText(QStringLiteral("Clerk"));
    f.Text20->setText(QStringLiteral("Collection Services"));
    f.Text21->setText(QStringLiteral("515-555-0111"));
    f.Text22->setText(QStringLiteral("515-555-0112"));
    f.Text23->setText(QStringLiteral("csru@example.org"));
    f.Text24->setText(QStringLiteral("PO Box 1, Des Moines"));
    f.Text25->setText(QStringLiteral("Chris Lee"));
    f.Text26->setText(QStringLiteral("515-555-0113"));
    f.Text27->setText(QStringLiteral("515-555-0114"));
    f.Text28->setText(QStringLiteral("help@example.org"));
    for (const auto& [name, birth] : {std::pair{"Zoe Doe", "02/03/10"}, std::pair{"Adam Doe", "11/12/08"}}) {
        f.Text30->setText(QString::fromLatin1(name));
        f.Text31->setText(QString::fromLatin1(birth));
        f.Command5->press();
    }
}

// With VENDREL_WRITE_GOLDEN set, the written document replaces the golden file before the
// comparison, so the comparison then passes by construction. The checks after it still apply.
TEST_F(Withholding, TheOrderIsWrittenAsTheGoldenDocument) {
    Form21& f = window();
    fillOrder(forms(), f);
    f.Command1->press();
    const QByteArray written = readFile(configFolder() + "~wiorder.rtf");
    const QString goldenPath = QStringLiteral(VENDREL_TESTS_DIR "/golden/wiorder/wiorder.rtf");
    if (qEnvironmentVariableIsSet("VENDREL_WRITE_GOLDEN")) {
        QFile out(goldenPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(written);
    }
    QFile golden(goldenPath);
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(written, golden.readAll());
    EXPECT_TRUE(written.contains("Acme \\{Iowa\\} Mfg")) << "typed braces are escaped";
    // The 8600 a year of the filled order appears once per pay period: 165.38 weekly, 358.33
    // semimonthly (8600/24), 330.77 biweekly (8600/26) and 716.67 monthly.
    EXPECT_TRUE(written.contains("\\tab $165.38 per weekly pay period \\tab $358.33 per semimonthly"));
    EXPECT_TRUE(written.contains("\\tab $330.77 per biweekly pay period (every two weeks) \\tab $716.67 per "
                                 "monthly pay period"));
    EXPECT_TRUE(written.contains("  \\u9744\\'9d     This person has never worked"));
    // The window keeps the employer's fields split from the record: the name from the first field
    // and the ZIP code from the sixth.
    EXPECT_EQ(f.en, QStringLiteral("Acme {Iowa} Mfg"));
    EXPECT_EQ(f.ez, QStringLiteral("50010"));
}

// A second print with a typed employer name must clear the street and city kept from the earlier
// record, so the employer address is printed as blanks.
TEST_F(Withholding, AHandTypedEmployerPrintsNoEarlierAddress) {
    Form21& f = window();
    fillOrder(forms(), f);
    f.Command1->press();
    f.Combo3->setText(QStringLiteral("Corner Store"));
    f.Command1->press();
    EXPECT_EQ(f.en, QStringLiteral("Corner Store"));
    EXPECT_EQ(f.ea, QString());
    EXPECT_EQ(f.ec, QString());
    const QByteArray written = readFile(configFolder() + "~wiorder.rtf");
    EXPECT_FALSE(written.contains("100 Main St"));
    EXPECT_TRUE(written.contains("\\pard \\tx1 \\tx5000\\tab    \\tab Employee's/Obligor's Social Security"));
}

// A folder in place of the file makes the write fail. Exactly one error message must result, and
// no document may be opened other than, at most, the word-processor selector.
TEST_F(Withholding, AFileThatCannotBeWrittenGivesOnlyTheMessage) {
    Form21& f = window();
    QDir().mkpath(configFolder() + "~wiorder.rtf"); // a folder where the file should be
    f.Command1->press();
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("An error was encountered trying to produce the Income Withholding Order")});
    EXPECT_TRUE(launcher.started.empty() || launcher.started.back().program.endsWith(QStringLiteral("vdlwpselect")));
}

} // namespace
