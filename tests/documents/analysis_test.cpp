// The analysis report: the document per custody branch against its golden file, the sections' exact texts
// where they are easy to get wrong, the what-if passes leaving the case exactly as it was, and the failures.

#include "tests/documents/analysis_support.h"
#include "tests/documents/snapshot.h"

#include "documents/form8.h"
#include "tests/documents/case_snapshot.h"
#include "tests/documents/golden.h"
#include "tools/form16.h"
#include "tools/form19.h"

#include <QDir>
#include <QFile>
#include <map>

namespace {

// For each name, this folder holds name.rtf, name.keys and possibly name.together, all read by
// expectGolden.
const QString Goldens = QStringLiteral(VENDREL_TESTS_DIR "/golden/analysis/");
const QString CrLf = QStringLiteral("\r\n");

// Adds the golden comparison and the switch to split custody to the started program of
// AnalysisTest.
class Analysis : public AnalysisTest {
  protected:
    // The document for one custody branch and schedule, compared with its golden file. With
    // VENDREL_UPDATE_GOLDEN set the golden file is written instead.
    void checkGolden(const QString& name) {
        // Writes ~analysis.rtf into the config folder. A dialog message means a pass failed, so
        // the file is not compared when one appears.
        f5().analysis_july();
        ASSERT_TRUE(dialogs.messages.empty()) << dialogs.texts().join("\n").toStdString();
        const QByteArray written = readFile(configFolder() + "~analysis.rtf");
        // Bytes are compared first. Then every non-blank line of name.keys must occur in the
        // document. Then any .together groups must land on one page of the laid-out preview.
        expectGolden(written, Goldens, name);
    }
    // Form19 is shown before split is set to 2. The recalculation makes Form5 hold split-custody
    // figures before the report is written.
    void split() {
        forms().Form19().Show();
        f1().split = 2;
        f5().recalculate();
    }
};

// fullCase sets its boxes quietly and ends with its own recalculate, so the golden reflects the
// full two-child case.
TEST_F(Analysis, SoleCustodyGolden) {
    fullCase();
    checkGolden("sole");
}

// sharedCare sets both check boxes quietly, so the recalculate after it is what brings the
// shared-care figures into Form5.
TEST_F(Analysis, SharedCareGolden) {
    fullCase();
    sharedCare(true);
    f5().recalculate();
    checkGolden("shared");
}

TEST_F(Analysis, SplitCustodyGolden) {
    fullCase();
    split();
    checkGolden("split");
}

// The fixture replaces vdlnoc_july.txt in the program folder before the case is filled. The three
// branches then run on one case in turn. Shared care is switched off again before split, so the
// split golden does not carry shared care as well.
TEST_F(Analysis, FixtureScheduleGoldens) {
    useSchedule(QStringLiteral(VENDREL_TESTS_DIR "/cases/round.schedule"));
    fullCase();
    checkGolden("sole_fixture");
    sharedCare(true);
    f5().recalculate();
    checkGolden("shared_fixture");
    sharedCare(false);
    split();
    checkGolden("split_fixture");
}

// With both names blank, the name row is only its two right-aligned tab stops. After the report,
// fhh is empty and Form8 shows the file as a preview.
TEST_F(Analysis, DocumentFrame) {
    fullCase();
    put(f1().Text1, "");
    put(f1().Text2, "");
    f5().analysis_july();
    const QString doc = documentText();
    EXPECT_TRUE(doc.contains("\\pard \\tqr\\tx5000\\tqr\\tx7500\\plain\\fs18\\f0 \\tab \\tab \\par\r\n"));
    EXPECT_TRUE(doc.endsWith("\\par\r\n}\r\n"));
    EXPECT_TRUE(f5().fhh.isEmpty());
    EXPECT_EQ(forms().Form8().windowTitle(), "PREVIEW - ~analysis.rtf");
    EXPECT_TRUE(forms().isVisible(8));
}

// The leading and trailing blanks of " Pat Noncustodial " are dropped. Braces in the custodial
// name and the backslash in the firm name are each written with a backslash before them.
TEST_F(Analysis, TypedNamesAreEscaped) {
    fullCase();
    f1().firmname = QStringLiteral("Smith\\Jones");
    f5().analysis_july();
    const QString doc = documentText();
    EXPECT_TRUE(doc.contains("\\tab Pat Noncustodial\\tab Chris \\{Custodial\\}\\par"));
    EXPECT_TRUE(doc.contains("Prepared by Smith\\\\Jones with 2016 Vendrel guidelines v11.18\\par\\par"));
}

// Each what-if pass puts the case back exactly; so does a pass that fails on the way.
TEST_F(Analysis, TheCaseIsUnchangedAfterTheReport) {
    // fullCase is filled before the Form16 rows are added, so the snapshot below includes both.
    fullCase();
    // A step-down row for one child that changes every input the cash medical table sets.
    Form16& f16 = forms().Form16();
    // Column c of Form16 takes ncp[c] in List1 and cp[c] in List2: seven columns, one row for each
    // parent.
    const char* ncp[] = {"1", "1", "1", "1", "2000", "600", "1"};
    const char* cp[] = {"", "0", "0", "1", "1500", "0", "0"};
    for (int c = 0; c < 7; ++c) {
        f16.List1[size_t(c)]->AddItem(ncp[c]);
        f16.List2[size_t(c)]->AddItem(cp[c]);
    }
    // Choosing "1" in Form7's Combo1 and recalculating brings the row into the case before the
    // snapshot.
    put(forms().Form7().Combo1, "1");
    f5().recalculate();
    // The snapshot holds every input of windows 1, 7 and 11, Label95 and each figure of the
    // calculation record. Any of them left changed by the what-if passes fails expectSame.
    const auto before = snapshot(forms());
    f5().analysis_july();
    ASSERT_TRUE(dialogs.messages.empty());
    expectSame(before, snapshot(forms()));
    // The step-down row makes the report show cash medical support for one child.
    EXPECT_TRUE(documentText().contains("\\tab Cash medical support for 1 child \\tab "));

    // faultProbe is called with numbered steps of the report. Throwing at a chosen step makes that
    // pass fail there. The one message carries the VB error code (13 for ErrTypeMismatch) and the
    // step. The case must still be restored.
    for (int step : {1000, 777, 53426}) {
        SCOPED_TRACE(step);
        dialogs.messages.clear();
        // The probe captures step by value, so each pass of the loop fails only at its own step.
        f5().faultProbe = [step](int at) {
            if (at == step) throw vb::Error(vb::ErrTypeMismatch);
        };
        f5().analysis_july();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text,
                  QStringLiteral("Unable to recover from an error while generating the analysis. Error code: 13, %1")
                      .arg(step));
        // The same before-snapshot serves every failing step. Each pass must return the case to
        // it, not to the state left by an earlier failed pass.
        expectSame(before, snapshot(forms()));
    }
}

// Shared care with three children takes a different route through the what-if passes. An overflow
// thrown at step 53426 must give code 6 and still leave the case unchanged.
TEST_F(Analysis, SharedCareCaseUnchangedAfterAFailedPass) {
    fullCase();
    sharedCare(true);
    put(f1().Combo13, "3");
    f5().recalculate();
    const auto before = snapshot(forms());
    // The probe throws only at 53426 and never again, so exactly one message is expected.
    f5().faultProbe = [](int at) {
        if (at == 53426) throw vb::Error(vb::ErrOverflow);
    };
    f5().analysis_july();
    ASSERT_EQ(dialogs.texts(),
              QStringList{"Unable to recover from an error while generating the analysis. Error code: 6, 53426"});
    expectSame(before, snapshot(forms()));
}

// With one claim for the noncustodial parent and two for the custodial, the table shows every way
// of sharing the total of three claims. After it, the claim boxes must hold their typed values
// again.
TEST_F(Analysis, EffectsOfClaimingTheChildren) {
    fullCase();
    put(f1().Combo4, "1");
    put(f1().Combo5, "2");
    f5().recalculate();
    f5().analysis_july();
    const QString doc = documentText();
    // For a total of three the rows are 0/3, 1/2, 2/1 and 3/0. "claims 4" must never appear.
    for (auto [k, rest] : {std::pair{0, 3}, {1, 2}, {2, 1}, {3, 0}})
        EXPECT_TRUE(doc.contains(QStringLiteral("\\plain\\fs18\\f0 Noncustodial claims %1 and custodial claims %2\\par\r\n")
                                     .arg(k)
                                     .arg(rest)));
    EXPECT_FALSE(doc.contains("claims 4"));
    EXPECT_EQ(f1().Combo4->Text(), "1");
    EXPECT_EQ(f1().Combo5->Text(), "2");
}

// Each note replaces the effects table. Text40 is a custodial override box, and even "0.00" counts
// as an override. Visitation "128 to 147" gives the second note. With visitation still set, shared
// custody gives its own note, so that note wins.
TEST_F(Analysis, EffectsNotes) {
    fullCase();
    const QString heading = "\\plain\\fs18\\f0\\b EFFECTS OF CLAIMING THE CHILDREN AS TAX DEPENDENTS\\b0\\par\r\n"
                            "\\par\r\n\\pard \\tqr\\tx5000\\tqr\\tx7500\\plain\\fs18\\f0   ";
    put(forms().Form11().Text40, "0.00");
    f5().analysis_july();
    EXPECT_TRUE(documentText().contains(heading + "This analysis is not provided when tax overrides are used.\\par\r\n"));
    // Clearing Text40 removes the override, so the next note depends on visitation alone.
    put(forms().Form11().Text40, "");
    put(f1().Combo14, "128 to 147");
    f5().recalculate();
    f5().analysis_july();
    EXPECT_TRUE(documentText().contains(heading + "This analysis is not provided with extraordinary visitation.\\par\r\n"));
    sharedCare(true);
    f5().recalculate();
    f5().analysis_july();
    EXPECT_TRUE(documentText().contains(heading + "This part of the analysis is not provided for shared custody.\\par\r\n"));
}

// 15 plus 2 is 17 claims, which is more than the lists allow. One message naming 17 appears. The
// document gets the refusal note instead of the effects rows, and the case is unchanged.
TEST_F(Analysis, AClaimedTotalBeyondTheListsIsRefused) {
    fullCase();
    put(f1().Combo4, "15");
    put(f1().Combo5, "2");
    f5().recalculate();
    const auto before = snapshot(forms());
    f5().analysis_july();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.contains("17"));
    EXPECT_TRUE(documentText().contains("This analysis is not provided for the number of tax dependents claimed."));
    EXPECT_FALSE(documentText().contains("Noncustodial claims"));
    expectSame(before, snapshot(forms()));
}

// A failing percentages overview keeps its red question, and the cash medical and effects sections follow.
TEST_F(Analysis, PercentagesOverviewFailure) {
    // A division by zero at step 51121 inside the percentages overview raises no message. The
    // overview ends with its red question (colour 2), and the later sections all follow it in the
    // document.
    fullCase();
    f5().faultProbe = [](int at) {
        if (at == 51121) throw vb::Error(vb::ErrDivisionByZero);
    };
    f5().analysis_july();
    EXPECT_TRUE(dialogs.messages.empty());
    const QString doc = documentText();
    const qsizetype note = doc.indexOf("\\par\\cf2 How much are those occupational license fees? \\cf0\\par\\par");
    ASSERT_GE(note, 0);
    EXPECT_GT(doc.indexOf("OVERVIEW OF CASH MEDICAL SUPPORT CALCULATION"), note);
    EXPECT_GT(doc.indexOf("EFFECTS OF CLAIMING THE CHILDREN AS TAX DEPENDENTS"), note);
    EXPECT_GT(doc.indexOf("WARNINGS AND PRECAUTIONS"), note);
}

// A license fee equal to the noncustodial income of 60000 leaves ti1 non-zero but anmi1 zero. The
// overview then holds only the red question before the next section's paragraph format.
TEST_F(Analysis, AnIncomeUsedUpByLicenseFeesAsksAboutThem) {
    fullCase();
    put(f1().Text31, "60000.00");
    f5().recalculate();
    ASSERT_NE(f5().ti1, 0);
    ASSERT_EQ(f5().anmi1, 0);
    f5().analysis_july();
    EXPECT_TRUE(documentText().contains(
        "OVERVIEW OF THE PERCENTAGES INVOLVED IN THIS CALCULATION \\b0\\par\\par\r\n"
        "\\par\\cf2 How much are those occupational license fees? \\cf0\\par\\par\\pard \\tx500 \\tx4200\\par"));
}

// A missing folder in userp makes writing fail with code 76 at step 555. The launcher must not be
// started, so no older ~analysis.rtf is opened, and Form8 stays hidden.
TEST_F(Analysis, AFolderThatCannotBeWrittenGivesTheMessageAndNoOlderFile) {
    fullCase();
    f1().userp = home() + "/missing/folder/";
    launcher.started.clear();
    f5().analysis_july();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Unable to recover from an error while generating the analysis. Error code: 76, 555");
    EXPECT_TRUE(launcher.started.empty()) << "no older file is handed on as this case's document";
    EXPECT_FALSE(forms().isVisible(8));
}

// Pressing Command15 sets petitioner to "C" and writes the document. Choosing index 5 in List4
// writes it again after the file was removed.
TEST_F(Analysis, TheCallersOfTheMainWindow) {
    fullCase();
    f5().petitioner.clear();
    f1().Command15->press();
    EXPECT_EQ(f5().petitioner, "C");
    EXPECT_TRUE(QFile::exists(configFolder() + "~analysis.rtf"));
    QFile::remove(configFolder() + "~analysis.rtf");
    f1().List4->setListIndex(5);
    EXPECT_TRUE(QFile::exists(configFolder() + "~analysis.rtf"));
}

// With no override and skipgray unset, overridemsg is empty.
TEST_F(Analysis, OverridesInUse) {
    Form11& f11 = forms().Form11();
    f5().override();
    EXPECT_EQ(f5().overridemsg, "");
    QStringList expected;
    const std::pair<vb::TextBox*, const char*> boxes[] = {
        {f11.Text31, "Noncustodial Federal Tax Override"},
        {f11.Text32, "Noncustodial State Tax Override"},
        {f11.Text37, "Noncustodial FICA Override"},
        {f11.Text38, "Noncustodial Federal Standard Deduction Override"},
        {f11.Text39, "Noncustodial State Standard Deduction Override"},
        {f11.Text9, "Noncustodial Cash Medical Support Override"},
        {f11.Text1, "Noncustodial Federal Child Care Credits Override"},
        {f11.Text2, "Noncustodial State Child Care Credits Override"},
        {f11.Text3, "Noncustodial State Child Care Refund Override"},
        {f11.Text4, "Noncustodial Child Care Net Expenses"},
        {f11.Text40, "Custodial Federal Tax Override"},
        {f11.Text41, "Custodial State Tax Override"},
        {f11.Text42, "Custodial FICA Override"},
        {f11.Text43, "Custodial Federal Standard Deduction Override"},
        {f11.Text44, "Custodial State Standard Deduction Override"},
        {f11.Text10, "Custodial Cash Medical Support Override"},
        {f11.Text5, "Custodial Federal Child Care Credits Override"},
        {f11.Text6, "Custodial State Child Care Credits Override"},
        {f11.Text7, "Custodial State Child Care Refund Override"},
        {f11.Text8, "Custodial Child Care Net Expenses"},
    };
    // skipgray 1 alone gives the single low-income-exemption line.
    f1().skipgray = 1;
    f5().override();
    EXPECT_EQ(f5().overridemsg, "Warning - Low income exemption turned off. Discretionary\\par\r\n");
    // Every box filled with "0.00" adds its own line, in the order of boxes. Check1 adds the
    // spousal support line, and the low-income line comes after it.
    for (auto [box, line] : boxes) {
        put(box, "0.00");
        expected << QString::fromLatin1(line) + "\\par\r\n";
    }
    f11.Check1->setValueQuietly(1);
    expected << "Warning - Spousal Support does not lower taxable income - Override\\par\r\n"
             << "Warning - Low income exemption turned off. Discretionary\\par\r\n";
    f5().override();
    // A second call gives the same text, so overridemsg is built again each call and not appended
    // to.
    f5().override();
    EXPECT_EQ(f5().overridemsg, expected.join(""));
}

// With one child the threshold shown is $1,801. At 1800, 1782 and 1819 the notice says 1%, at
// 1781.99 it says 2%, at 1694 it says 3%, and at 1855.01 there is no notice. With six children the
// threshold is $2,651.
TEST_F(Analysis, NearTheLowIncomeThreshold) {
    const struct {
        const char* children;
        double income;
        const char* notice; // empty: none
    } cases[] = {
        {"1", 1800.00, "A 1% change in noncustodial income could significantly change child support\\par\r\n"
                       "Noncustodial income near low income threshold of $1,801 net monthly income\\par\r\n"},
        {"1", 1782.00, "A 1% "},
        {"1", 1819.00, "A 1% "},
        {"1", 1781.99, "A 2% "},
        {"1", 1694.00, "A 3% "},
        {"1", 1855.01, ""},
        {"6", 2650.00, "A 1% change in noncustodial income could significantly change child support\\par\r\n"
                       "Noncustodial income near low income threshold of $2,651 net monthly income\\par\r\n"},
    };
    for (const auto& c : cases) {
        put(f1().Combo13, c.children);
        // nmi1 is set directly and only the warnings are built, with no recalculate, so the typed
        // income is what they see.
        f5().nmi1 = c.income;
        f5().analysis_july_warnings();
        SCOPED_TRACE(c.income);
        // Any notice also removes the "No unusual information" line.
        if (*c.notice) {
            EXPECT_TRUE(f5().fhh.contains(QString::fromLatin1(c.notice)));
            EXPECT_FALSE(f5().fhh.contains("No unusual information was found."));
        } else {
            EXPECT_FALSE(f5().fhh.contains("change in noncustodial income"));
        }
    }
    // With split custody, the same income near the six-child threshold gives no notice.
    f1().split = 2;
    f5().nmi1 = 2650.00;
    f5().analysis_july_warnings();
    EXPECT_FALSE(f5().fhh.contains("change in noncustodial income"));
}

// The one visitation note is followed by the line that nothing unusual was found. maxcs and the
// four R/C figures are zeroed so that no other warning appears.
TEST_F(Analysis, WarningsOfAnOrdinaryCase) {
    put(f1().Combo13, "1");
    put(f1().Combo4, "1");
    put(f1().Combo5, "0");
    put(forms().Form7().Text2, "1000.00");
    put(f1().Combo14, "128 to 147");
    f5().nmi1 = 3000;
    f5().maxcs = 0;
    f5().ncpRC = f5().cpRC = f5().lineHncp = f5().lineHcp = 0;
    f5().analysis_july_warnings();
    EXPECT_EQ(f5().fhh.toStdString(),
              "\\plain\\fs18\\f0\\b WARNINGS AND PRECAUTIONS\\b0 \\par\r\n\r\n"
              "Some functions, such as determining split custody and reversing all information, are not available "
              "with extended visitation.\\par\r\n"
              "\\par\r\n\\par"
              "\\plain\\fs18\\f0 No unusual information was found.\\par\\par\\par\r\n");
    // " 0 " with blanks and CRLF still reads as the update feature turned off, and adds its note.
    writeFile(configFolder() + "vdl-autoupdateconfig.txt", " 0 \r\n");
    f5().analysis_july_warnings();
    EXPECT_TRUE(f5().fhh.contains(
        "Note: The automatic update feature in this program has been turned off.\\par\r\n\\par\r\n"));
}

// With three children, net income 1151 gives 0%. Yearly gross 24000 shows as $2,000.00 a month.
// The custodial net of 850 is below $1,151, so that block is the single low-income line.
TEST_F(Analysis, CashMedicalOverview) {
    put(f1().Combo13, "3");
    f5().pnmi1 = 1151.00;
    f5().grossincomeyr1 = 24000;
    f5().pnmi2 = 850.00;
    f5().analysiscashmedical_july();
    EXPECT_EQ(f5().tfhh,
              "\\pard \\tx500 \\tx4200\\par" + QString(83, u'_') + "\\par\r\n"
              "\\plain\\fs18\\f0\\b OVERVIEW OF CASH MEDICAL SUPPORT CALCULATION \\b0\\par\\par\r\n\r\n"
              "\\plain\\fs18\\f0    NONCUSTODIAL PARENT \\par\\par\r\n\r\n"
              "\\plain\\fs18\\f0\\tab Net income:\\tab $1,151.00\\par\r\n"
              "\\plain\\fs18\\f0\\tab Percentage Rate:\\tab 0%\\par\r\n"
              "\\plain\\fs18\\f0\\tab Gross Income:\\tab $2,000.00\\par\r\n"
              "\\plain\\fs18\\f0\\tab Percent x Monthly Gross Income:\\tab $0.00\\par\r\n"
              "\\plain\\fs18\\f0\\tab Monthly reasonable cost (cash medical support):\\tab $0.00\\par\r\n"
              "\\plain\\fs18\\f0\\tab Yearly reasonable cost (cash medical support):\\tab $0.00\\par\r\n"
              "\r\n\r\n\\par \\plain\\fs18\\f0    CUSTODIAL PARENT \\par\\par\r\n\r\n"
              "\\plain\\fs18\\f0\\tab Net income below $1,151 - reasonable cost is $0. \\par\r\n\r\n");
    // The rate depends on children and net income: one child at 1151 gives 2%, three at 1151.01
    // give 1%, three at 1201 give 2%, seven at 2551 give 5%, and none at 5000 gives 1%.
    const struct {
        const char* children;
        double income;
        const char* rate;
    } rates[] = {{"1", 1151.00, "2%"}, {"3", 1151.01, "1%"}, {"3", 1201.00, "2%"}, {"7", 2551, "5%"}, {"0", 5000, "1%"}};
    for (const auto& r : rates) {
        put(f1().Combo13, r.children);
        f5().pnmi1 = r.income;
        f5().analysiscashmedical_july();
        EXPECT_TRUE(f5().tfhh.contains(QStringLiteral("Percentage Rate:\\tab %1\\par").arg(r.rate)))
            << r.children << " " << r.income;
    }
}

// "Health insurance entered overrides cash medical support." only for a parent who entered a cost, and only
// when that cost covers the reasonable cost; the note of a cost beyond it follows its own rule.
TEST_F(Analysis, InsuranceOverridesCashMedicalOnlyWithACost) {
    const QString overrides = QStringLiteral("\\tab Health insurance entered overrides cash medical support. \\par");
    const QString beyond = QStringLiteral("\\tab ** Health insurance is beyond reasonable cost **");
    put(f1().Combo13, "1");
    f5().grossincomeyr1 = f5().grossincomeyr2 = 24000; // 5% of $2,000.00 a month: $1,200.00 a year
    f5().pnmi2 = 800;                                    // the custodial block is the low-income line
    const struct {
        double income;
        const char* cost;
        bool overridden, beyondCost;
    } cases[] = {
        {1000, "", false, false},       // 0%, no cost entered
        {1000, "0.00", false, false},   // 0%, a cost of nothing
        {1000, "600.00", true, true},   // 0%, any cost is beyond it
        {2000, "", false, false},       // 5%, no cost
        {2000, "1199.99", false, false},
        {2000, "1200.00", true, false}, // exactly the reasonable cost
        {2000, "1500.00", true, true},
    };
    // Text13 is the noncustodial cost. Each case rebuilds only the cash medical section, so tfhh
    // reflects just that cost and pnmi1.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.income) + " " + c.cost);
        put(f1().Text13, c.cost);
        f5().pnmi1 = c.income;
        f5().analysiscashmedical_july();
        EXPECT_EQ(f5().tfhh.count(overrides), c.overridden ? 1 : 0);
        EXPECT_EQ(f5().tfhh.count(beyond), c.beyondCost ? 1 : 0);
    }
    // The custodial parent's block by the custodial parent's own cost.
    put(f1().Text13, "");
    // Swapping incomes makes the noncustodial block the low-income line. Text21 then decides the
    // custodial block.
    f5().pnmi1 = 800;
    f5().pnmi2 = 1000;
    put(f1().Text21, "");
    f5().analysiscashmedical_july();
    EXPECT_EQ(f5().tfhh.count(overrides), 0);
    put(f1().Text21, "300.00");
    f5().analysiscashmedical_july();
    // A custodial cost of 300 on a net of 1000 overrides the reasonable cost and is also beyond
    // it.
    EXPECT_EQ(f5().tfhh.count(overrides), 1);
    EXPECT_TRUE(f5().tfhh.contains("\\tab ** Health insurance is beyond reasonable cost ** \\par"));
}

// "... tax dependent but no additional child tax credit" only where the report's federal section shows no
// refundable credit for that parent: a custodial parent without income has none, one with a modest wage and
// two children has one.
TEST_F(Analysis, NoAdditionalChildTaxCreditOnlyWhenThereIsNone) {
    const QString custodial =
        QStringLiteral("\\plain\\fs18\\f0 - Custodial tax dependent but no additional child tax credit\\par");
    const QString noncustodial =
        QStringLiteral("\\plain\\fs18\\f0 - Noncustodial tax dependent but no additional child tax credit\\par");
    // Text26 and Combo17 are cleared, filing is head of household, and two claims go to the
    // custodial parent. This keeps the custodial credit out of the tax.
    fullCase();
    put(f1().Text26, "");
    put(f1().Combo17, "0");
    put(f1().Combo12, "Head of House");
    put(f1().Combo5, "2");
    const struct {
        const char* cpWage;
        bool line;
    } cases[] = {{"", true}, {"18000.00", false}};
    // A custodial parent with no wage has no refundable credit and gets the line. A wage of 18000
    // gives actc2 above zero and no line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cpWage);
        put(f1().Text4, c.cpWage);
        f5().recalculate();
        f5().analysis_july();
        ASSERT_TRUE(dialogs.messages.empty()) << dialogs.texts().join("\n").toStdString();
        ASSERT_EQ(f7().Text6->Text(), "0.00"); // no credit used against the custodial parent's tax
        ASSERT_EQ(f5().ctco2, 0);
        EXPECT_EQ(f5().actc2 > 0, !c.line);
        const QString text = documentText();
        const QString refundable = QStringLiteral("Additional Child Tax Credits (refundable)\\tab ");
        ASSERT_TRUE(text.contains(refundable));
        EXPECT_EQ(text.contains(custodial), c.line);
        // The noncustodial parent's credit is used against the tax: no line either way.
        EXPECT_FALSE(text.contains(noncustodial));
    }
    // The noncustodial twin: no income and a child claimed.
    put(f1().Text3, "");
    f5().recalculate();
    f5().analysis_july();
    ASSERT_EQ(f5().actc1, 0);
    EXPECT_TRUE(documentText().contains(noncustodial));
}

// The phase-out note only for a parent who claims a child: above the threshold a parent who claims none has
// no credit to phase out.
TEST_F(Analysis, PhaseOutNoteOnlyForAParentWhoClaimsAChild) {
    // Both parents are single with incomes of 120000 and 110000, which sets ctco1 and ctco2 in
    // every case. The phase-out note then follows only the claims.
    fullCase();
    put(f1().Text1, "Pat");
    put(f1().Text2, "Chris");
    put(f1().Text3, "120000.00");
    put(f1().Text4, "110000.00");
    put(f1().Combo11, "Single");
    put(f1().Combo12, "Single");
    const struct {
        const char *ncpClaims, *cpClaims;
        bool ncpNote, cpNote;
    } cases[] = {{"0", "1", false, true}, {"1", "0", true, false}, {"2", "2", true, true}, {"0", "0", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ncpClaims) + " " + c.cpClaims);
        put(f1().Combo4, c.ncpClaims);
        put(f1().Combo5, c.cpClaims);
        f5().recalculate();
        ASSERT_EQ(f5().ctco1, 1);
        ASSERT_EQ(f5().ctco2, 1);
        f5().analysis_july();
        const QString text = documentText();
        EXPECT_EQ(text.contains("   ** NCP Child Tax Credit Income Phase Out - Pat\\par\r\n"), c.ncpNote);
        EXPECT_EQ(text.contains("   ** CP Child Tax Credit Income Phase Out - Chris\\par\r\n"), c.cpNote);
        // With no note the final liability row follows the row prefix at once.
        EXPECT_EQ(text.contains("\\pard \\tqr\\tx5000\\tqr\\tx7500\\pard \\tqr\\tx5000\\tqr\\tx7500\\plain\\fs18\\f0 "
                                "Final Federal Tax Liability"),
                  !c.ncpNote && !c.cpNote);
    }
}

// Without shared care the section leaves tfhh empty and does not touch fhh.
TEST_F(Analysis, JointPhysicalCareSection) {
    sharedCare(false);
    f5().fhh = "kept";
    f5().analysissharedcare_july();
    EXPECT_EQ(f5().tfhh, "");
    EXPECT_EQ(f5().fhh, "kept");
    sharedCare(true);
    // The percentages are set directly and shown with four decimals.
    f5().percinc1 = 62.5;
    f5().percinc2 = 37.5;
    f5().fhh.clear();
    f5().analysissharedcare_july();
    const QString first = f5().tfhh;
    EXPECT_TRUE(first.contains(" B.\\tab Proportional Share of Income  \\tab 62.5000%\\tab 37.5000%\\par"));
    EXPECT_TRUE(first.endsWith("\\b0\\cf0\\f0\\par\\par\\b0\\cf0\\f0\\par\\par"));
    f5().fhh.clear();
    // A second call gives the same tfhh, so the section is built again and not appended to.
    f5().analysissharedcare_july();
    EXPECT_EQ(f5().tfhh, first);
}

// With twelve children the table steps down one child a row, from 12 to 4, nine rows in all.
// Combo13 is restored afterwards.
TEST_F(Analysis, CashMedicalAsChildrenChange) {
    fullCase();
    put(f1().Combo13, "12");
    f5().recalculate();
    f5().cashmedaskidschangeanalysisnotshared_july();
    const QString table = f5().cashmedaskidschange;
    QStringList numbers;
    // 25 is the length of "Cash medical support for ", so mid takes the one- or two-digit count
    // after it.
    for (qsizetype at = table.indexOf("Cash medical support for "); at >= 0;
         at = table.indexOf("Cash medical support for ", at + 1))
        numbers << table.mid(at + 25, 2).trimmed();
    EXPECT_EQ(numbers, (QStringList{"12", "11", "10", "9", "8", "7", "6", "5", "4"}));
    EXPECT_EQ(f1().Combo13->Text(), "12");
    // The shared version writes an empty table.
    f5().cashmedaskidschangeanalysisshared_july();
    EXPECT_EQ(f5().cashmedaskidschange, "");
}

} // namespace

namespace {

// With six children and a net of 2600, the first row carries both five-or-more notes in red
// (colour 2, font 1) before the five-children row. Combo13 keeps "6".
TEST_F(Analysis, LowIncomeNotesOfTheCashMedicalTable) {
    fullCase();
    put(f1().Combo13, "6");
    f5().nmi1 = 2600;
    f5().cmms1 = 45.1;
    f5().cashmedaskidschangeanalysisnotshared_july();
    EXPECT_TRUE(f5().cashmedaskidschange.contains(
        "\\pard \\tx200 \\tql \\tx1200 \\tql \\tx3300 \\tab Cash medical support for 6 children \\tab $45.10 \\par \r\n"
        " \\tab\\tab\\cf2\\f1 - NCP near low income for five or more children \\cf0\\f0\\par\r\n"
        " \\tab\\tab\\cf2\\f1 - NCP low income (shaded area of Medical Support Table) for five or more children "
        "\\cf0\\f0\\par\r\n"
        "\\tab Cash medical support for 5 children \\tab "));
    EXPECT_EQ(f1().Combo13->Text(), "6");

    // notcheffect_july reads Combo13 and nmi1 as they stand: one child at 1700 gives both
    // one-child notes.
    f5().nmi1 = 1700;
    put(f1().Combo13, "1");
    f5().notcheffect_july();
    EXPECT_EQ(f5().notch, "\\par Checking for low income as number of children change: \\par\\par\r\n"
                          "     NCP near low income for one child \\par\r\n"
                          "     NCP low income for one child \\par\r\n");
}

} // namespace
