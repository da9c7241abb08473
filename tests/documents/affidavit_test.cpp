// The affidavit of financial status and the altered affidavit: the documents for each side against their
// golden files, the totals, what producing one leaves changed, and the ways a locked file is handled.

#include "documents/affidavit/affidavitlists.h"
#include "documents/affidavit/form2.h"
#include "documents/form8.h"
#include "platform/clock.h"
#include "tests/documents/analysis_support.h"
#include "tests/documents/golden.h"
#include "tools/form22.h"

#include <QAction>
#include <QFile>
#include <algorithm>

namespace {

// Ends in a slash because golden names are appended directly.
const QString Goldens = QStringLiteral(VENDREL_TESTS_DIR "/golden/affidavit/");
namespace al = affidavitlists;

// One fixed-width asset row: the description padded to 32, the owner, two spaces, then the market
// value and the encumbrance each right-aligned in 11. leftJustified does not cut, so a description
// longer than 32 shifts every later column.
QString assetRow(const QString& description, const char* owner, const QString& market, const QString& encumbrance) {
    return description.leftJustified(32) + QLatin1String(owner) + QStringLiteral("  ") + market.rightJustified(11) +
           QStringLiteral(" ") + encumbrance.rightJustified(11);
}
// A 39-character row: the description in 30, then the amount right-aligned in 9. The test at 324
// shows "Rent" padded to 30 in the document.
QString expenseRow(const QString& description, const QString& amount) {
    return description.leftJustified(30) + amount.rightJustified(9);
}
// The description in 32, the payment in 10, two spaces, then the balance in 10. An empty payment
// leaves ten blanks, as the blank-payment test relies on.
QString installmentRow(const QString& description, const QString& payment, const QString& balance) {
    return description.leftJustified(32) + payment.rightJustified(10) + QStringLiteral("  ") +
           balance.rightJustified(10);
}
// Row 0 is an empty placeholder and the real rows start at 1, which is why row(1) is the first
// entry. `count` counts only the real rows, never the placeholder.
void setList(al::ListId id, const QStringList& rows) {
    al::List& list = al::list(id);
    list.rows = {QString()};
    for (const QString& r : rows)
        list.rows.push_back(r);
    list.count = int(rows.size());
}

class Affidavit : public AnalysisTest {
  protected:
    // The clock is fixed at 14:05:09, which gives the timestamped name "..._at_2-05-09PM". The
    // store is cleared before fullCase, so rows left by an earlier test cannot leak in.
    void SetUp() override {
        AnalysisTest::SetUp();
        platform::setNow(QDateTime(QDate(2016, 3, 23), QTime(14, 5, 9)));
        launcher.started.clear();
        clearStore();
        fullCase();
        // The installation firm and the case firm differ on purpose, so a test can tell which one
        // a document kept.
        f1().firmname = QStringLiteral("Smith & Jones, P.C.");
        f5().county = QStringLiteral("Polk");
        f5().docket = QStringLiteral("CDCD012345");
        f5().firmname = QStringLiteral("Case Firm LLP");
        Form2& f2 = forms().Form2();
        const char* dates[] = {"March", "23rd", "2016", "March", "24th", "2016"};
        // comboBox(4) to comboBox(9) get two three-part dates. The altered affidavit quotes the
        // first one as "the 23rd day of March, 2016".
        for (int i = 0; i < 6; ++i)
            put(f2.comboBox(i + 4), QString::fromLatin1(dates[i]));
        put(f2.Combo2, "Yes");
        put(f2.Text11, "Mother");
        put(f2.Text7, "1500");
        put(f2.Text8, "25.00");
        put(f2.Text21, "Credit union loan");
        put(f2.Text22, "40.00");
        put(f2.Text17, "600");
        put(f2.Text19, "750");
        Form22& f22 = forms().Form22();
        // QChar(166) separates name and amount inside each item. The braces in "Acme {Corp}" check
        // that the document escapes them.
        f22.List1->AddItem(QStringLiteral("Beta LLC") + QChar(166) + QStringLiteral("40000"));
        f22.List1->AddItem(QStringLiteral("Gamma Inc") + QChar(166) + QStringLiteral("20000"));
        f22.List2->AddItem(QStringLiteral("Acme {Corp}") + QChar(166) + QStringLiteral("45000"));
        put(f1().Text33, "Rental");
        put(f1().Text34, "1200.00");

        // 60,000.00 of real estate and 1,000.00 of vehicles against 62,234.56 of other debts: net worth
        // -$1,234.56 before the retainer fee.
        setList(al::realestate, {assetRow("House", "J", "150000.00", "90000.00")});
        setList(al::vehicles, {assetRow("Car", "J", "1000.00", "")});
        setList(al::otherdebts, {assetRow("Card", "H", "", "62234.56")});
        // The household expenses total 950.00 + 85.50 = 1,035.50, the figure the totals test
        // expects.
        setList(al::householdexp, {expenseRow("Rent", "950.00"), expenseRow("Utilities", "85.50")});
        // The balances give 1,234.50 + 100.00 = 1,334.50, the "PAYMENTS AND OTHER DEBTS" line; the
        // payments are not part of that sum.
        setList(al::installments,
                {installmentRow("Car loan", "250.00", "1234.50"), installmentRow("Furniture", "50.00", "100.00")});
    }
    // Clears the shared lists and resets the fixed clock, so neither carries into the next test.
    void TearDown() override {
        clearStore();
        platform::setNow({});
        AnalysisTest::TearDown();
    }
    static void clearStore() {
        for (al::List& list : al::lists())
            list = al::List();
    }
    // fromLatin1 maps each byte to one character, so the RTF is compared exactly as written.
    QString affidavitText(const QString& name = QStringLiteral("~Financial_Affidavit.rtf")) {
        return QString::fromLatin1(readFile(configFolder() + name));
    }
    void expectGolden(const QString& name) {
        ::expectGolden(readFile(configFolder() + QStringLiteral("~Financial_Affidavit.rtf")), Goldens, name);
    }
};

TEST_F(Affidavit, EachSideAndKindMatchesItsGolden) {
    struct Case {
        const char* petitioner;
        const char* represent;
        bool altered;
        const char* golden;
    };
    // Two sides, two parties represented and two kinds give the eight goldens. Each pass
    // overwrites the same file, so it is compared before the next pass.
    const Case cases[] = {
        {"NC", "Petitioner", false, "nc_petitioner"}, {"NC", "Respondent", false, "nc_respondent"},
        {"C", "Petitioner", false, "c_petitioner"},   {"C", "Respondent", false, "c_respondent"},
        {"NC", "Petitioner", true, "nc_petitioner_altered"}, {"NC", "Respondent", true, "nc_respondent_altered"},
        {"C", "Petitioner", true, "c_petitioner_altered"},   {"C", "Respondent", true, "c_respondent_altered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        f5().petitioner = QString::fromLatin1(c.petitioner);
        f5().represent = QString::fromLatin1(c.represent);
        // deb produces the altered affidavit and dofinancialaffidavit_july the normal one, as the
        // case flag selects.
        if (c.altered)
            f5().deb();
        else
            f5().dofinancialaffidavit_july();
        EXPECT_TRUE(dialogs.messages.empty());
        expectGolden(QString::fromLatin1(c.golden));
        EXPECT_EQ(forms().Form8().Caption(), "PREVIEW - ~Financial_Affidavit.rtf");
        EXPECT_TRUE(forms().Form8().isVisible());
    }
}

// A long list of household expenses puts the page boundary inside the signature and notary block, between
// the oath sworn before the notary and the notary's own lines; the document keeps that block on one page (its
// ".together" sidecar: checked in the preview here and in LibreOffice by the conversion test).
TEST_F(Affidavit, ManyExpensesKeepTheOathWithTheNotaryOnOnePage) {
    const char* kinds[] = {"Groceries", "Electric",  "Water",   "Telephone",
                           "Gasoline",  "Insurance", "Clothing"};
    QStringList rows;
    for (int i = 0; i < 53; ++i)
        rows << expenseRow(QStringLiteral("%1 %2").arg(QLatin1String(kinds[i % 7])).arg(i / 7 + 1), "10.00");
    setList(al::householdexp, rows);
    f5().petitioner = QStringLiteral("NC");
    f5().represent = QStringLiteral("Petitioner");
    f5().dofinancialaffidavit_july();
    EXPECT_TRUE(dialogs.messages.empty());
    expectGolden(QStringLiteral("nc_petitioner_many_expenses"));
}

TEST_F(Affidavit, TotalsOfTheNormalAffidavit) {
    // With Text7 emptied, the check below expects no "alimony" text anywhere.
    put(forms().Form2().Text7, "");
    f5().petitioner = QStringLiteral("NC");
    f5().represent = QStringLiteral("Respondent");
    f5().dofinancialaffidavit_july();
    const QString text = affidavitText();
    EXPECT_TRUE(text.contains("TOTAL ASSETS:\\tab $61,000.00\\par\\par\r\n"));
    EXPECT_TRUE(text.contains("TOTAL OTHER DEBTS:\\tab $62,234.56\\par\\par\r\n"));
    EXPECT_TRUE(text.contains("NET WORTH:\\tab -$1,234.56\\par\\par\r\n"));
    // The equity column is market minus encumbrance: 150,000.00 − 90,000.00 = 60,000.00.
    EXPECT_TRUE(text.contains("\\plain\\f0 \\f20 \\plain\\f0\\fs18 House\\tab J\\tab 150,000.00\\tab 90,000.00\\tab "
                              "60,000.00\\par\r\n"));
    // Only the first amount of a list carries a dollar sign; the second prints as plain 85.50.
    EXPECT_TRUE(text.contains("\\tab Rent                          \\tab $950.00\\par\r\n"));
    EXPECT_TRUE(text.contains("\\tab Utilities                     \\tab 85.50\\par\r\n"));
    EXPECT_TRUE(text.contains("TOTAL MONTHLY EXPENSES:\\tab $1,035.50\\par\r\n"));
    EXPECT_TRUE(text.contains("\\tab Car loan                      \\tab $250.00\\tab $1,234.50\\par\r\n"));
    EXPECT_TRUE(text.contains("PAYMENTS AND OTHER DEBTS:\\tab $1,334.50\\par\r\n"));
    EXPECT_TRUE(text.contains("\\plain\\f0\\fs18\\tab\\tab $750.00\\tab per month attorney fees\\par\r\n"));
    EXPECT_FALSE(text.contains("alimony"));
    // The totals stay numbers for the missing-information report and the client file.
    EXPECT_DOUBLE_EQ(f5().totalassets.num(), 61000);
    ASSERT_TRUE(f5().totalex.isNumber());
    EXPECT_DOUBLE_EQ(f5().totalex.num(), 1035.5);
    // Typed texts cannot break the document.
    EXPECT_TRUE(text.contains("\\plain\\f0\\fs18\\tab Acme \\{Corp\\}\\plain"));
    EXPECT_TRUE(text.contains("A.\\tab Income sources for Chris \\{Custodial\\}\\par"));

    // The altered affidavit keeps both totals.
    f5().deb();
    EXPECT_DOUBLE_EQ(f5().totalassets.num(), 61000);
    EXPECT_DOUBLE_EQ(f5().totalex.num(), 1035.5);
    EXPECT_FALSE(affidavitText().contains("DIVISION I"));
}

TEST_F(Affidavit, EmptyListsPrintNone) {
    // With every list reset and the three fields emptied, each section must print its "None" form
    // and every total zero.
    clearStore();
    put(forms().Form2().Text7, "");
    put(forms().Form2().Text17, "");
    put(forms().Form2().Text19, "");
    f5().dofinancialaffidavit_july();
    const QString text = affidavitText();
    EXPECT_TRUE(text.contains("\\plain\\f0\\fs18 Real Estate \\tab - None\\par\r\n"));
    EXPECT_TRUE(text.contains("\\plain\\f0\\fs18 Lawyer Retainer Fee \\tx3440\\tab - None\\par\r\n"));
    EXPECT_TRUE(text.contains("\\par             None\\par\\par\r\n"));
    EXPECT_TRUE(text.contains("Balance Due\\par\r\nNone\r\n"));
    EXPECT_TRUE(text.contains("NET WORTH:\\tab $0.00"));
    EXPECT_FALSE(text.contains("AFFIANT REQUESTS"));
    EXPECT_EQ(f5().totalex.num(), 0);
}

TEST_F(Affidavit, ProducingChangesNoInputAndKeepsTheCaseFirm) {
    f5().petitioner = QStringLiteral("NC");
    f5().represent = QStringLiteral("Petitioner");
    // A copy taken before producing both kinds of affidavit. The three results the affidavit sets
    // are then copied over from it, so only inputs are compared.
    const Form5Record before = f5();
    const QString ncp = f1().Text1->Text(), house = al::list(al::realestate).row(1);
    const double support = f5().nmi1;
    f5().dofinancialaffidavit_july();
    f5().deb();
    Form5Record after = f5();
    // The case's firm survives, not the installation's "Smith & Jones, P.C." set in SetUp.
    EXPECT_EQ(after.firmname, "Case Firm LLP");
    // Only the affidavit's own results differ.
    after.fhh = before.fhh;
    after.totalassets = before.totalassets;
    after.totalex = before.totalex;
    EXPECT_EQ(after.county, before.county);
    EXPECT_EQ(after.petitioner, before.petitioner);
    EXPECT_EQ(after.represent, before.represent);
    EXPECT_EQ(after.pemp1name, before.pemp1name);
    EXPECT_EQ(after.removeinrethemarriageline, before.removeinrethemarriageline);
    EXPECT_EQ(f1().Text1->Text(), ncp);
    EXPECT_EQ(al::list(al::realestate).row(1), house);
    EXPECT_DOUBLE_EQ(f5().nmi1, support);
}

TEST_F(Affidavit, EveryWayInDefaultsThePetitionerAndTheMarriageLineSwitches) {
    // With the petitioner cleared, triggering the menu action must default it to "C" before it
    // produces the document.
    f5().petitioner.clear();
    f5().represent = QStringLiteral("Petitioner");
    QAction* remove = forms().Form8().findChild<QAction*>(QStringLiteral("removeinrethemarriageline"));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), "Remove 'In re the marriage' line");
    // Each trigger flips the line: first removed, then restored, then removed again before the
    // altered document is produced.
    remove->trigger();
    EXPECT_EQ(f5().petitioner, "C");
    EXPECT_FALSE(affidavitText().contains("IN RE THE MARRIAGE OF"));
    EXPECT_TRUE(affidavitText().contains("\\tab I, Chris \\{Custodial\\}, the Petitioner in the above-entitled"));
    remove->trigger();
    EXPECT_TRUE(affidavitText().contains("IN RE THE MARRIAGE OF CHRIS \\{CUSTODIAL\\} AND  PAT NONCUSTODIAL "));
    // The altered affidavit always has the line.
    remove->trigger();
    // The action is looked up by its object name "d", as it stands.
    QAction* altered = forms().Form8().findChild<QAction*>(QStringLiteral("d"));
    ASSERT_NE(altered, nullptr);
    EXPECT_EQ(altered->text(), "Altered Financial Affidavit");
    altered->trigger();
    EXPECT_TRUE(affidavitText().contains("IN RE THE MARRIAGE OF"));
    EXPECT_TRUE(affidavitText().contains("statement of my present income as of the 23rd day of March, 2016."));
}

TEST_F(Affidavit, FormsPopupRowProducesTheAffidavit) {
    f5().petitioner.clear();
    // Row 3 of the popup produces the affidavit, with the same petitioner default as the menu.
    f1().List4->setListIndex(3);
    EXPECT_EQ(f5().petitioner, "C");
    EXPECT_TRUE(affidavitText().startsWith("{\\rtf1\\ansi"));
}

TEST_F(Affidavit, LockedFileIsWrittenUnderATimestampedName) {
    const QString usual = configFolder() + QStringLiteral("~Financial_Affidavit.rtf");
    writeFile(usual, "old");
    // Owner read-only, so the usual name cannot be written. The clock fixed at 14:05:09 gives
    // "_at_2-05-09PM".
    QFile::setPermissions(usual, QFileDevice::ReadOwner);
    f5().dofinancialaffidavit_july();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(forms().Form8().Caption(), "PREVIEW - ~Financial_Affidavit_at_2-05-09PM.rtf");
    // A complete RTF ends in "}\r\n", so the timestamped file was written out to its end.
    EXPECT_TRUE(affidavitText(QStringLiteral("~Financial_Affidavit_at_2-05-09PM.rtf")).endsWith("}\r\n"));
    EXPECT_TRUE(launcher.started.empty());

    // The altered affidavit hands the locked file to the word processor.
    f5().deb();
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].arguments, QStringList{usual});

    // Start-up clears the timestamped files.
    QFile::setPermissions(usual, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f1().removeoldforms();
    EXPECT_FALSE(QFile::exists(configFolder() + QStringLiteral("~Financial_Affidavit_at_2-05-09PM.rtf")));
}

TEST_F(Affidavit, AFolderThatRefusesEveryNameEndsWithTheMessage) {
    // Read and search only: no file can be created under any name in the folder.
    QFile::setPermissions(configFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    f5().dofinancialaffidavit_july();
    // Restored before the assertions, because a failing ASSERT returns at once and would leave the
    // folder unwritable for cleanup.
    QFile::setPermissions(configFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_EQ(dialogs.texts()[0], "An error occured generating the Financial Affidavit.  Error code: 70, 555");
    EXPECT_TRUE(launcher.started.empty());
}

TEST_F(Affidavit, AFailureInSectionBReportsItsOwnStep) {
    f5().petitioner = QStringLiteral("NC");
    std::vector<int> steps;
    f5().affidavitProbe = [&steps](int step) { steps.push_back(step); };
    f5().dofinancialaffidavit_july();
    ASSERT_TRUE(dialogs.messages.empty());
    // Section A's employer names, then section B's under the one number of its names and other incomes.
    const auto at = [&steps](int step) { return std::find(steps.begin(), steps.end(), step) - steps.begin(); };
    EXPECT_LT(at(44238), at(44239));
    EXPECT_LT(at(44239), at(44240));
    EXPECT_LT(at(44240), at(55231));
    EXPECT_LT(at(55237), at(55238));
    EXPECT_LT(at(55238), at(55239));
    // Exactly ten, so section B must not reuse section A's row steps.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 44239), 10) << "section A's ten rows only";
    // From the first 55237 onward, none of section A's three steps may appear.
    for (size_t i = size_t(at(55237)); i < steps.size(); ++i)
        EXPECT_TRUE(steps[i] != 44238 && steps[i] != 44239 && steps[i] != 44240) << steps[i];

    f5().affidavitProbe = [](int step) {
        // The message carries the error's number and the step that threw, here "13, 55238".
        if (step == 55238) throw vb::Error(vb::ErrTypeMismatch);
    };
    f5().dofinancialaffidavit_july();
    // Cleared before the assertions, so a failure here cannot leave the throwing probe in place.
    f5().affidavitProbe = nullptr;
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_EQ(dialogs.texts()[0], "An error occured generating the Financial Affidavit.  Error code: 13, 55238");
}

TEST_F(Affidavit, ABlankInstallmentPaymentPrintsBlank) {
    setList(al::installments, {installmentRow("Appliance", "", "300.00"), installmentRow("Car loan", "250.00", "1234.50")});
    // Chosen again by its description in the panel and replaced with a new balance.
    Form2& f2 = forms().Form2();
    f2.Show();
    // Selects the installments list in the panel. Typing an existing description turns the button
    // into "Replace", and the row is updated in place.
    f2.List1->setListIndex(31);
    f2.Text14->setText(QStringLiteral("Appliance"));
    ASSERT_EQ(f2.Command13->Caption(), QStringLiteral("Replace"));
    f2.Text16->setText(QStringLiteral("275.00"));
    f2.Command13->press();
    f2.Hide();
    f5().dofinancialaffidavit_july();
    const QString text = affidavitText();
    // Ten blanks fill the empty payment column, and the balance shows the replaced 275.00.
    EXPECT_TRUE(text.contains("\\tab Appliance                     \\tab " + QString(10, u' ') + "\\tab $275.00\\par\r\n"))
        << qPrintable(text.mid(text.indexOf("Appliance") - 20, 120));
    EXPECT_FALSE(text.contains("$0.00\\tab $275.00"));
}

TEST_F(Affidavit, AFailureWhileWritingExpensesShowsNoDocument) {
    f5().affidavitProbe = [](int step) {
        if (step == 295) throw vb::Error(9);
    };
    // A marker value. It must survive the failure, which shows the results are stored only when
    // the document completes.
    f5().fhh = QStringLiteral("previous");
    f5().dofinancialaffidavit_july();
    f5().affidavitProbe = nullptr;
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_EQ(dialogs.texts()[0], "An error occured generating the Financial Affidavit.  Error code: 9, 295");
    EXPECT_EQ(f5().fhh, "previous");
    // No file at the usual name and no program started, so a half-written document is neither kept
    // nor shown.
    EXPECT_FALSE(QFile::exists(configFolder() + QStringLiteral("~Financial_Affidavit.rtf")));
    EXPECT_TRUE(launcher.started.empty());
}

} // namespace
