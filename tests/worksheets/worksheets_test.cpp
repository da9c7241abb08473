// The worksheets Form #1 and Form #2: each variant against its golden file, the case unchanged after every
// worksheet (failures included), the failures' messages, and the commands that produce the worksheets.

#include "tests/documents/analysis_support.h"

#include "documents/analysis/whatif.h"
#include "documents/form8.h"
#include "tests/documents/case_snapshot.h"
#include "tests/documents/golden.h"
#include "tools/form15.h"
#include "tools/form16.h"
#include "tools/form19.h"
#include "tools/form22.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <map>
#include <set>

namespace {

const QString Goldens = QStringLiteral(VENDREL_TESTS_DIR "/golden/worksheets/");
const QChar Sep(166);

std::map<QString, QString> snapshot(Forms& forms) {
    return caseSnapshot(forms);
}

// The amounts of the two claiming years are what an alternate-year pass records, as the alternate-year
// window's own calculation does; every other figure and input must be as before.
void expectSame(const std::map<QString, QString>& before, const std::map<QString, QString>& after) {
    expectSameCase(before, after, QStringLiteral("Form5.everyotheryearyear"));
}

class WorksheetTest : public AnalysisTest {
  protected:
    // The case every variant starts from: two earning parents, two children, employers, document data.
    void baseCase() {
        fullCase();
        Form5& f = f5();
        f.petitioner = "NC";
        f.represent = "Petitioner";
        f.exhibit = "7";
        f.docket = "DRCV {0042}";
        f.county = "Polk";
        f.lawyername = "Lee Lawyer";
        f.lawyerpin = "AT0001";
        f.firmname = "Case Firm & Partners";
        f.incimpp = "none";
        f.incimpr = "$1,000.00";
        f.estincp = "wages";
        f.estincr = "";
        f.deviations = "None requested";
        f.requestedsupportamt = "$500.00";
        f.form2date = "June 1, 2016";
        f.form2dependents = "2";
        f.pincsource1check = 1;
        f.rincsource3check = 1;
        f1().firmname = "Install Firm";
        launcher.started.clear(); // start-up's own launches
        put(f1().Combo14, "0 to 127");
        Form22& f22 = forms().Form22();
        f22.List1->AddItem(QStringList{"Acme Works", "60,000", "1 Main", "Ames", "IA", "50010", "555", "wage"}.join(Sep));
        f22.List2->AddItem(QStringList{"Beta Shop", "45,000", "2 Elm", "Ames", "IA", "50010", "556", "wage"}.join(Sep));
        f.recalculate();
    }
    void stepDownTable() {
        // Rows for 11 down to 4 children; 9 has none, so its row keeps the inputs of the row before.
        Form16& f16 = forms().Form16();
        for (int n : {11, 10, 8, 7, 6, 5, 4}) {
            const QString k = QString::number(n);
            const QStringList ncp = {k, "1", "0", "1", "2400", "1200", "0"};
            const QStringList cp = {k, "1", "0", "1", "3000", "0", "0"};
            for (int c = 0; c < 7; ++c) {
                f16.List1[size_t(c)]->AddItem(ncp[c]);
                f16.List2[size_t(c)]->AddItem(cp[c]);
            }
        }
    }
    void alternateYears() {
        Form15& f15 = forms().Form15();
        analysis::setQuietly(f15.Combo1, "2");
        analysis::setQuietly(f15.Combo2, "0");
        analysis::setQuietly(f15.Combo3, "Single");
        analysis::setQuietly(f15.Combo4, "Single");
        analysis::setQuietly(f15.Combo5, f1().Combo4->Text());
        analysis::setQuietly(f15.Combo7, f1().Combo5->Text());
        analysis::setQuietly(f15.Combo6, f1().Combo11->Text());
        analysis::setQuietly(f15.Combo8, f1().Combo12->Text());
        f15.pryear1 = "nc";
        f15.pryear2 = "c";
    }
    // Split custody as the user makes it: the main window's Split switch (its notes answered), the children
    // in each parent's care, Refresh, then View Worksheet.
    void splitFlow(const char* ncpCare, const char* cpCare) {
        f1().Command20->press();
        dialogs.messages.clear();
        Form19& f19 = forms().Form19();
        f19.Form_Activate();
        analysis::setQuietly(f19.Combo1, ncpCare);
        analysis::setQuietly(f19.Combo2, cpCare);
        f19.Command1->press();
        f19.Form_Activate();
        f19.Command2->press();
    }
    void splitRun(int pass) {
        Form19& f19 = forms().Form19();
        f19.splitform1 = pass;
        f5().doform1_july();
    }
    QByteArray file(const char* name) { return readFile(configFolder() + name); }
    bool exists(const char* name) { return QFile::exists(configFolder() + name); }
};

// ---- Golden documents -----------------------------------------------------------------------------

class WorksheetGolden;

struct Variant {
    const char* name;
    int form; // 1 or 2
    std::function<void(WorksheetGolden&)> setup;
    bool sameCase = true; // the case is exactly as before (the split variant sets its second pass itself)
};

// A failing case is named in the test's output, not dumped as bytes.
void PrintTo(const Variant& v, std::ostream* os) {
    *os << v.name;
}

class WorksheetGolden : public WorksheetTest, public ::testing::WithParamInterface<Variant> {
  public:
    void putText(vb::TextBox* b, const char* t) { put(b, t); }
    void putCombo(vb::ComboBox* c, const char* t) { put(c, t); }
    Form1& main() { return f1(); }
    Form5& doc() { return f5(); }
    Form8& preview() { return forms().Form8(); }
    void shared() { sharedCare(true); }
    void table() { stepDownTable(); }
    void years() { alternateYears(); }
    void runSplit() { splitFlow("1", "2"); }
};

TEST_P(WorksheetGolden, MatchesGoldenAndLeavesTheCase) {
    const Variant& v = GetParam();
    baseCase();
    v.setup(*this);
    f5().recalculate();
    const auto before = snapshot(forms());
    const char* fileName = v.form == 1 ? "~form1.rtf" : "~form2.rtf";
    if (QString(v.name) != "f1_split") {
        if (v.form == 1)
            f5().doform1_july();
        else
            f5().doform2_july();
    } else {
        runSplit();
    }
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.texts().join("\n").toStdString();
    const QByteArray written = file(fileName);
    expectGolden(written, Goldens, v.name);
    // The sworn statement's venue line begins with its blank, as a reader of the document sees it.
    QTextDocument read;
    ASSERT_TRUE(richtext::read(written, read));
    EXPECT_TRUE(read.toPlainText().contains("\n State of Iowa, County of ")) << v.name;
    // One complete RTF group: balanced braces, ending with the closing brace.
    int depth = 0;
    for (int i = 0; i < written.size(); ++i) {
        if (written[i] == '\\') {
            ++i;
            continue;
        }
        if (written[i] == '{') ++depth;
        if (written[i] == '}') --depth;
        ASSERT_TRUE(depth > 0 || i >= written.size() - 6) << v.name << " closes early at " << i;
    }
    EXPECT_EQ(depth, 0) << v.name;
    EXPECT_EQ(f5().firmname, QStringLiteral("Case Firm & Partners")) << "the case's firm stays";
    if (v.sameCase) expectSame(before, snapshot(forms()));
}

const Variant Variants[] = {
    {"f1_nc", 1, [](WorksheetGolden&) {}},
    {"f1_c", 1, [](WorksheetGolden& g) {
         g.doc().petitioner = "C";
         g.doc().represent = "Respondent";
     }},
    {"f1_shade_a", 1, [](WorksheetGolden& g) {
         g.putText(g.main().Text3, "7000.00");
     }},
    {"f1_shade_b", 1, [](WorksheetGolden& g) {
         g.putText(g.main().Text3, "16000.00");
     }},
    {"f1_band148_weekly", 1, [](WorksheetGolden& g) {
         g.putCombo(g.main().Combo14, "148 to 166");
         g.doc().Check2->setValueQuietly(true);
     }},
    {"f1_shared", 1, [](WorksheetGolden& g) { g.shared(); }},
    {"f1_shared_c", 1, [](WorksheetGolden& g) {
         g.shared();
         g.doc().petitioner = "C";
     }},
    {"f1_split", 1, [](WorksheetGolden&) {}, false},
    {"f1_alternate", 1, [](WorksheetGolden& g) {
         g.years();
         g.doc().everyotheryear = 1;
     }},
    {"f1_twelve", 1, [](WorksheetGolden& g) {
         g.putCombo(g.main().Combo13, "12");
         g.table();
     }},
    {"f2_nc", 2, [](WorksheetGolden&) {}},
    {"f2_shared", 2, [](WorksheetGolden& g) {
         g.shared();
         g.doc().petitioner = "C";
     }},
    {"f2_band148_twelve", 2, [](WorksheetGolden& g) {
         g.putCombo(g.main().Combo14, "148 to 166");
         g.doc().Check2->setValueQuietly(true);
         g.putCombo(g.main().Combo13, "12");
         g.table();
     }},
    {"f2_twenty_nc", 2, [](WorksheetGolden& g) {
         Form8& p = g.preview();
         p.twentypercent = 1;
         p.twentypercentnc = 1;
     }},
    {"f2_twenty_c", 2, [](WorksheetGolden& g) {
         Form8& p = g.preview();
         p.twentypercent = 1;
         p.twentypercentc = 1;
     }},
    // Names as long as the name boxes take, each kept to its own column wherever the two stand side by side:
    // wrapped between words, and a word wider than the column cut at its edge.
    {"f2_long_names", 2, [](WorksheetGolden& g) {
         g.putText(g.main().Text1, "Maximiliana Alexandrina Feathe");
         g.putText(g.main().Text2, "Bartholomew Christopher Montgo");
     }},
    {"f2_long_names_shared", 2, [](WorksheetGolden& g) {
         g.shared();
         g.putText(g.main().Text1, "MAXIMILIANAALEXANDRINAFEATHERS");
         g.putText(g.main().Text2, "BARTHOLOMEW CHRISTOPHER MONTGO");
     }},
    {"f2_twenty_both", 2, [](WorksheetGolden& g) {
         Form8& p = g.preview();
         p.twentypercent = 1;
         p.twentypercentnc = 1;
         p.twentypercentc = 1;
     }},
};

INSTANTIATE_TEST_SUITE_P(Variants, WorksheetGolden, ::testing::ValuesIn(Variants),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Failures ---------------------------------------------------------------------------------------

struct Failure {
    const char* what;
    int form;
    int place;               // where the probe throws
    bool alternate, twelve;  // the pass that reaches the place
    const char* message;
};

void PrintTo(const Failure& f, std::ostream* os) {
    *os << f.what;
}

class WorksheetFailure : public WorksheetTest, public ::testing::WithParamInterface<Failure> {};

// A failure anywhere gives its message, shows no worksheet, and leaves every input and figure as before.
TEST_P(WorksheetFailure, ReportsShowsNothingAndKeepsTheCase) {
    const Failure& c = GetParam();
    baseCase();
    if (c.twelve) {
        put(f1().Combo13, "12");
        stepDownTable();
    }
    if (c.alternate) alternateYears();
    f5().recalculate();
    const auto before = snapshot(forms());
    if (c.alternate) f5().everyotheryear = 1;
    f5().worksheetProbe = [&](int place) {
        if (place == c.place) throw vb::Error(5);
    };
    if (c.form == 1)
        f5().doform1_july();
    else
        f5().doform2_july();
    EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(c.message)}) << c.what;
    EXPECT_FALSE(exists("~form1.rtf")) << c.what;
    EXPECT_FALSE(exists("~form2.rtf")) << c.what;
    EXPECT_TRUE(launcher.started.empty()) << c.what;
    EXPECT_FALSE(forms().isVisible(8)) << c.what;
    EXPECT_EQ(f5().everyotheryear, 0) << c.what;
    expectSame(before, snapshot(forms()));
}

const Failure Failures[] = {
    {"sections", 1, 1, false, false, "There was a problem creating Child Support Worksheet Form #1"},
    {"stepdown", 1, 2, false, true, "An error occured generating Worksheet Form #1.  Error code: 5, 19111"},
    {"alternate", 1, 3, true, false, "An error occured generating Worksheet Form #1.  Error code: 5, 19111"},
    {"form2_stepdown", 2, 2, false, true, "An error occured generating Worksheet Form #2 - Page 3.  Error code: 5, 0"},
    {"form2_closing", 2, 4, false, false, "An error occured generating Worksheet Form #2 - Page 3.  Error code: 5, 0"},
};

INSTANTIATE_TEST_SUITE_P(Places, WorksheetFailure, ::testing::ValuesIn(Failures),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(WorksheetTest, Form1RefusesWhileTwentyPercentIsOn) {
    baseCase();
    forms().Form8().twentypercent = 1;
    f5().doform1_july();
    EXPECT_EQ(dialogs.texts(), QStringList{"Please use Form #2 while calculating 20% of the gross"});
    EXPECT_FALSE(exists("~form1.rtf"));
}

TEST_F(WorksheetTest, EmployerRecordWithoutSeparators) {
    baseCase();
    forms().Form22().List1->AddItem("Broken record");
    // The noncustodial builder stops at its first failure: no worksheet with missing sections is shown.
    f5().doform1_july();
    EXPECT_EQ(dialogs.texts(), QStringList{"There was a problem creating Child Support Worksheet Form #1"});
    EXPECT_FALSE(exists("~form1.rtf"));
    // The custodial builder reports and goes on: the record is listed as typed.
    dialogs.messages.clear();
    f5().petitioner = "C";
    f5().doform1_july();
    EXPECT_EQ(dialogs.texts(), QStringList{"There was a problem creating Child Support Worksheet Form #1"});
    EXPECT_TRUE(file("~form1.rtf").contains("\\plain\\fs18\\f0 \\tab Broken record \\tab \\par"));
}

TEST_F(WorksheetTest, EmptyPartiesDefault) {
    baseCase();
    f5().petitioner.clear();
    f5().represent.clear();
    f5().doform1_july();
    EXPECT_EQ(f5().petitioner, QStringLiteral("C"));
    EXPECT_EQ(f5().represent, QStringLiteral("Petitioner"));
    const QByteArray text = file("~form1.rtf");
    EXPECT_TRUE(text.contains("\\tab I, , do hereby swear"));
    EXPECT_TRUE(text.contains("(Attorney for Petitioner)"));
    EXPECT_TRUE(text.contains("\\b I.\\tab Net Monthly Income of Petitioner\\b0, Chris \\{Custodial\\}"));
}

TEST_F(WorksheetTest, AlternateYearsThenAnOrdinaryWorksheet) {
    baseCase();
    alternateYears();
    f5().everyotheryear = 1;
    f5().doform1_july();
    const QByteArray text = file("~form1.rtf");
    EXPECT_EQ(text.count("- YEAR ONE"), 1);
    EXPECT_EQ(text.count("- YEAR TWO"), 1);
    EXPECT_EQ(text.count("SUMMARY AND OFFSET OF CLAIMING CHILDREN"), 1);
    EXPECT_EQ(text.count("V. SPECIAL FINDINGS"), 1);
    EXPECT_EQ(f5().everyotheryear, 3);
    f5().doform1_july();
    EXPECT_EQ(f5().everyotheryear, 0);
    EXPECT_EQ(file("~form1.rtf").count("YEAR"), 0);
}

// The first split run hands over complete RTF and keeps its text open; a later F9 starts a new document.
TEST_F(WorksheetTest, SplitRunsEachHandOverCompleteDocuments) {
    baseCase();
    forms().Form19().Show();
    f1().split = 2;
    splitRun(1);
    const QByteArray first = file("~form1.rtf");
    EXPECT_TRUE(first.endsWith("\\page\r\n} \r\n\r\n"));
    EXPECT_FALSE(f5().fhh.endsWith("} \r\n"));
    splitRun(2);
    const QByteArray both = file("~form1.rtf");
    EXPECT_EQ(both.count("{\\rtf1"), 1);
    EXPECT_EQ(both.count("CHILD SUPPORT GUIDELINES WORKSHEET"), 2);
    EXPECT_EQ(both.count("SPLIT CUSTODY SUMMARY AND OFFSET"), 1);
    // splitform1 stays 2 until the split window resets it: F9 now writes one worksheet of its own.
    f1().Form_KeyDown(vb::vbKeyF9, 0);
    const QByteArray again = file("~form1.rtf");
    EXPECT_EQ(again.count("{\\rtf1"), 1);
    EXPECT_EQ(again.count("CHILD SUPPORT GUIDELINES WORKSHEET"), 1);
    EXPECT_EQ(again.count("} \r\n"), 1);
}

// ---- Split custody summary ---------------------------------------------------------------------------

// The amounts after each occurrence of `label` in the document, up to the next "\par", in cents.
std::vector<qint64> amountsAfter(const QString& text, const QString& label) {
    std::vector<qint64> cents;
    for (qsizetype at = text.indexOf(label); at >= 0; at = text.indexOf(label, at + 1)) {
        const qsizetype from = at + label.size();
        QString amount = text.mid(from, text.indexOf(QStringLiteral("\\par"), from) - from).trimmed();
        EXPECT_TRUE(amount.startsWith(u'$')) << amount.toStdString();
        amount.remove(u'$').remove(u',');
        cents.push_back(qRound64(amount.toDouble() * 100));
    }
    return cents;
}

QString dollars(qint64 cents) {
    return vb::money(double(cents) / 100);
}

struct SplitCase {
    const char *ncpCare, *cpCare; // children in each parent's care
    const char *ncpWage, *cpWage;
};

// The summary a court reads against the two worksheets printed with it: each pass amount is the guideline
// amount of its worksheet (the first worksheet is the custodial parent's obligation), each offset is the
// difference of the amounts printed above it and is owed by the parent whose amount is the larger; the split
// custody window names the same parent and the same figures. Both pass amounts are checked against the case
// recalculated by hand: the first as entered with the custodial parent's children, the second with the
// parents' incomes, dependents and filing statuses in each other's place.
TEST_F(WorksheetTest, SplitSummaryOffsetsTheAmountsOfItsWorksheets) {
    const SplitCase cases[] = {
        {"1", "2", "60000.00", "45000.00"},
        {"1", "2", "30000.00", "90000.00"},
        {"2", "1", "60000.00", "45000.00"}, // the custodial parent owes support, the other cash medical
        {"2", "1", "45000.00", "60000.00"},
    };
    const QString ncp = QStringLiteral("Pat Payne"), cp = QStringLiteral("Chris Cole");
    const QString guideline = QStringLiteral(" J.\\tab Guideline Amount of Child Support for NCP \\tab\\tab\\tab ");
    const QString medical =
        QStringLiteral("7. Monthly Cash Medical Support ordered in this pending action\\b0\\tab ");
    std::set<QString> supportPayers;
    int medicalPayerDiffers = 0;
    baseCase();
    put(f1().Text1, ncp);
    put(f1().Text2, cp);
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(std::string(c.ncpCare) + "/" + c.cpCare + " " + c.ncpWage + "/" + c.cpWage);
        if (forms().isVisible(19)) f1().Command20->press(); // the previous case leaves split custody
        put(f1().Text3, c.ncpWage);
        put(f1().Text4, c.cpWage);
        put(f1().Text13, "");
        put(f1().Text26, "");
        put(f1().Text31, "");
        put(f1().Combo11, "Single");
        put(f1().Combo12, "Head of House");
        put(f1().Combo4, "1");
        put(f1().Combo5, "2");
        f5().recalculate();

        splitFlow(c.ncpCare, c.cpCare);
        ASSERT_TRUE(dialogs.messages.empty()) << dialogs.texts().join("\n").toStdString();
        const QString text = QString::fromLatin1(file("~form1.rtf"));
        ASSERT_EQ(text.count("SPLIT CUSTODY SUMMARY AND OFFSET"), 1);
        const std::vector<qint64> passes = amountsAfter(text, guideline);
        ASSERT_EQ(passes.size(), 2u);
        const qint64 ncpAmount = passes[1], cpAmount = passes[0];
        ASSERT_NE(ncpAmount, cpAmount);

        const QString summary = text.mid(text.indexOf("\\tab Guideline amount of Child Support for:"));
        const QString supportPayer = ncpAmount > cpAmount ? ncp : cp;
        const QString supportOwes = ncpAmount > cpAmount ? QStringLiteral(" owes (offset): \\tab\\tab\\tab ")
                                                         : QStringLiteral(" owes (offset): \\tab ");
        const QString supportOffset = dollars(std::abs(ncpAmount - cpAmount));
        EXPECT_TRUE(summary.startsWith("\\tab Guideline amount of Child Support for:\\par\r\n"
                                       "\\tab " + ncp + "\\tab\\tab\\tab " + dollars(ncpAmount) + "\\par\r\n"
                                       "\\tab " + cp + "\\tab " + dollars(cpAmount) + "\\par\r\n"
                                       "\\tab " + supportPayer + supportOwes + supportOffset + "\\par\\par"
                                       "\\tab Guideline amount of Cash Medical Support for: \\par\r\n"))
            << summary.left(700).toStdString();

        // Cash medical support: the amounts of the summary are those of each pass's paying parent in its
        // worksheet, and the offset goes with the larger of the two.
        // Each parent's row: child support first, then cash medical support.
        const std::vector<qint64> ncpRows = amountsAfter(summary, "\\tab " + ncp + "\\tab\\tab\\tab ");
        const std::vector<qint64> cpRows = amountsAfter(summary, "\\tab " + cp + "\\tab ");
        ASSERT_EQ(ncpRows.size(), 2u);
        ASSERT_EQ(cpRows.size(), 2u);
        const qint64 ncpMedical = ncpRows[1], cpMedical = cpRows[1];
        const qsizetype secondSheet = text.indexOf("CHILD SUPPORT GUIDELINES WORKSHEET", text.indexOf("\\page"));
        const std::vector<qint64> firstMedical = amountsAfter(text.left(secondSheet), medical);
        const std::vector<qint64> secondMedical = amountsAfter(text.mid(secondSheet), medical);
        EXPECT_NE(std::find(firstMedical.begin(), firstMedical.end(), cpMedical), firstMedical.end());
        EXPECT_NE(std::find(secondMedical.begin(), secondMedical.end(), ncpMedical), secondMedical.end());
        const QString medicalLines = summary.mid(summary.indexOf("\\tab Guideline amount of Cash Medical Support"));
        const QString medicalExpected =
            "\\tab Guideline amount of Cash Medical Support for: \\par\r\n"
            "\\tab " + ncp + "\\tab\\tab\\tab " + dollars(ncpMedical) + "\\par\r\n"
            "\\tab " + cp + "\\tab " + dollars(cpMedical) + "\\par\r\n" +
            (ncpMedical == cpMedical ? QString()
             : "\\tab " + (ncpMedical > cpMedical ? ncp + " owes (offset): \\tab\\tab\\tab "
                                                  : cp + " owes (offset): \\tab ") +
                   dollars(std::abs(ncpMedical - cpMedical)) + "\\par\\par ");
        EXPECT_TRUE(medicalLines.startsWith(medicalExpected)) << medicalLines.left(400).toStdString();

        // The window: the same amounts, the same payer, the same offsets.
        Form19& f19 = forms().Form19();
        EXPECT_EQ(f19.Label4->Caption(), dollars(ncpAmount));
        EXPECT_EQ(f19.Label5->Caption(), dollars(cpAmount));
        EXPECT_EQ(f19.Label7->Caption(), supportPayer + " owes:");
        EXPECT_EQ(f19.Label6->Caption(), supportOffset);
        EXPECT_EQ(f19.Label12->Caption(), dollars(std::abs(ncpMedical - cpMedical)));
        EXPECT_EQ(f1().splitowe, ncpAmount > cpAmount ? "NC" : "C");
        // The main window's own offset, as its activation in split custody shows it, agrees.
        f19.Form_Activate();
        f1().Form_Activate();
        EXPECT_EQ(f1().Label95->Caption(), supportOffset);
        EXPECT_EQ(f1().Label8->Caption(), "Owed by " + supportPayer);
        f1().split = 0;
        supportPayers.insert(supportPayer);
        if ((ncpMedical > cpMedical) != (ncpAmount > cpAmount)) ++medicalPayerDiffers;

        // The pass amounts are the guideline amounts of each side's case.
        const int ncpChildren = QString(c.ncpCare).toInt(), cpChildren = QString(c.cpCare).toInt();
        auto amount = [&](const char* ncpWage, const char* cpWage, const char* ncpClaims, const char* cpClaims,
                          const char* ncpStatus, const char* cpStatus, int children) {
            put(f1().Text3, ncpWage);
            put(f1().Text4, cpWage);
            put(f1().Combo4, ncpClaims);
            put(f1().Combo5, cpClaims);
            put(f1().Combo11, ncpStatus);
            put(f1().Combo12, cpStatus);
            put(f1().Combo13, QString::number(children));
            f5().recalculate();
            return qRound64(f5().msa * 100);
        };
        EXPECT_EQ(amount(c.ncpWage, c.cpWage, "1", "2", "Single", "Head of House", cpChildren), ncpAmount);
        EXPECT_EQ(amount(c.cpWage, c.ncpWage, "2", "1", "Head of House", "Single", ncpChildren), cpAmount);
    }
    // The cases name either parent, and a cash medical payer who is not the child support payer.
    EXPECT_EQ(supportPayers.size(), 2u);
    EXPECT_GT(medicalPayerDiffers, 0);
}

// The main window's forms popup row "Worksheet Form #1" while the split custody window is open takes the
// window's own road: the same document as Refresh and View Worksheet.
TEST_F(WorksheetTest, SplitWorksheetFromTheFormsPopup) {
    baseCase();
    splitFlow("1", "2");
    const QByteArray byButtons = file("~form1.rtf");
    const std::vector<qint64> passes = amountsAfter(
        QString::fromLatin1(byButtons), QStringLiteral(" J.\\tab Guideline Amount of Child Support for NCP \\tab\\tab\\tab "));
    ASSERT_EQ(passes.size(), 2u);
    ASSERT_GT(passes[1], passes[0]); // the noncustodial parent's amount (second worksheet) is the larger
    ASSERT_TRUE(byButtons.contains(" Pat Noncustodial  owes (offset): \\tab\\tab\\tab " +
                                   dollars(passes[1] - passes[0]).toLatin1() + "\\par\\par"));
    const QString window = forms().Form19().Label7->Caption() + forms().Form19().Label6->Caption();
    QFile::remove(configFolder() + "~form1.rtf");
    f1().List4->setListIndex(0);
    EXPECT_EQ(file("~form1.rtf"), byButtons);
    EXPECT_EQ(forms().Form19().Label7->Caption() + forms().Form19().Label6->Caption(), window);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join("\n").toStdString();
}

// A file that cannot be written: each worksheet reports it, and no older file is handed on as this case's.
TEST_F(WorksheetTest, WriteFailures) {
    baseCase();
    QDir().mkpath(configFolder() + "~form1.rtf/x");
    QDir().mkpath(configFolder() + "~form2.rtf/x");
    launcher.started.clear();
    f5().doform1_july();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.texts()[0].startsWith("An error occured generating Worksheet Form #1.  Error code: "));
    EXPECT_TRUE(dialogs.texts()[0].endsWith(", 555"));
    f5().doform2_july();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(dialogs.texts()[1].startsWith("An error occured generating Worksheet Form #2.  Error code: "));
    EXPECT_TRUE(dialogs.texts()[1].endsWith(", 0"));
    EXPECT_TRUE(launcher.started.empty());
}

// ---- Commands -----------------------------------------------------------------------------------------

TEST_F(WorksheetTest, CommandsProduceTheWorksheets) {
    baseCase();
    f1().List4->setListIndex(0);
    EXPECT_TRUE(exists("~form1.rtf"));
    f1().List4->setListIndex(-1);
    f1().List4->setListIndex(1);
    EXPECT_TRUE(exists("~form2.rtf"));
    QFile::remove(configFolder() + "~form1.rtf");
    QFile::remove(configFolder() + "~form2.rtf");
    f1().Form_KeyDown(vb::vbKeyF9, 0);
    EXPECT_TRUE(exists("~form1.rtf"));
    f1().Form_KeyDown(vb::vbKeyF10, 0);
    EXPECT_TRUE(exists("~form2.rtf"));
    EXPECT_EQ(forms().Form8().windowTitle(), QStringLiteral("PREVIEW - ~form2.rtf"));
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join("\n").toStdString();
}

TEST_F(WorksheetTest, F10RefusesUnderSplitCustody) {
    baseCase();
    forms().Form19().Show();
    f1().Form_KeyDown(vb::vbKeyF10, 0);
    EXPECT_EQ(dialogs.texts(), QStringList{"Form #2 is not configured for split custody.  Please use Form #1"});
    EXPECT_FALSE(exists("~form2.rtf"));
}

TEST_F(WorksheetTest, PreviewTwentyPercentShowsForm2) {
    baseCase();
    Form8& preview = forms().Form8();
    dialogs.answers = {vb::vbYes, vb::vbYes, vb::vbNo};
    preview.twentyItem->trigger();
    const QByteArray text = file("~form2.rtf");
    EXPECT_TRUE(text.contains("\\plain\\f0\\fs14 \\b *Federal Tax, State Tax & FICA calculated to 20% of gross\\b0 \\tab \\par"));
    preview.twenty(); // off again: Form #2 without the notes
    EXPECT_TRUE(file("~form2.rtf").contains("\\par\r\n\\tab \\par"));
}

} // namespace
