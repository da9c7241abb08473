// How the entries of the credits and overrides windows reach the figures: each override box by the override
// rule, the switches, the school district surtax and the kept credits, driven through the windows as a user
// drives them (typing, leaving a box, choosing, ticking).

#include "documents/form5.h"
#include "adjustments/form11.h"
#include "adjustments/form7.h"
#include "main/form1.h"
#include "tests/engine/case_record.h"
#include "tests/support/harness.h"

#include <QTest>
#include <functional>
#include <map>

namespace {

// Each test starts its own case and works the credits (Form7) and overrides (Form11) windows
// through focus and keys. The figures are then read back from Form5.
class WindowResults : public AppTest {
  protected:
    // Both parents earn wages; the custodial parent pays for child care of one child.
    void startCase(const QString& ncpWage, const QString& cpWage, const QString& cpChildCare = QString()) {
        // Child care is entered only when given, and always for one child (Combo17). The two runs
        // let figures that depend on the run before settle, such as the federal child care credit
        // capped by the previous run's federal tax.
        start();
        Form1& f1 = form1();
        f1.Text3->setText(ncpWage);
        f1.Text4->setText(cpWage);
        if (!cpChildCare.isEmpty()) {
            f1.Text26->setText(cpChildCare);
            f1.Combo17->setText(QStringLiteral("1"));
        }
        f5().calc_july();
        f5().calc_july();
    }
    Form5& f5() { return forms().Form5(); }
    // The window is shown once and must be active before focus and key clicks reach it. EXPECT is
    // used because gtest's ASSERT macros only work in functions that return void.
    Form11& overrides() {
        Form11& f = forms().Form11();
        if (!f.isVisible()) {
            f.Show();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&f, HangMs));
        }
        return f;
    }
    Form7& credits() {
        Form7& f = forms().Form7();
        if (!f.isVisible()) {
            f.Show();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&f, HangMs));
        }
        return f;
    }
    // Types into an override box as a user does and leaves it.
    void enter(vb::TextBox* box, const QString& text) {
        // The box is emptied before typing. Focus then moves to Check1 so that the box's leave
        // handling runs, which formats the text and recalculates.
        box->SetFocus();
        box->setText(QString());
        QTest::keyClicks(box, text);
        overrides().Check1->SetFocus();
    }
    // The whole calculation record as text, to compare two states of it.
    std::map<QString, QString> record() {
        // recordNames and value come from a CaseRecord built on the current forms. Each entry
        // holds the text and the plain number, so a change in either form shows up in the
        // comparison. value is dereferenced without a check because every name comes from
        // recordNames.
        CaseRecord names(forms());
        std::map<QString, QString> out;
        for (const QString& name : names.recordNames())
            out[name] = names.value(name)->text() + u'|' + vb::plainNumber(names.value(name)->num());
        return out;
    }
};

// Ties a Form11 box to the Form5Calc figures it replaces. The pointers to members are applied to
// Form5, so Form5 must derive from Form5Calc.
struct OverrideBox {
    const char* name;
    vb::TextBox* Form11::*box;
    std::vector<double Form5Calc::*> figures;
};

// Each child care credit box replaces two figures; every other box replaces one.
const OverrideBox overrideBoxes[] = {
    {"federal tax NCP", &Form11::Text31, {&Form5Calc::ftl1}},
    {"federal tax CP", &Form11::Text40, {&Form5Calc::ftl2}},
    {"Iowa tax NCP", &Form11::Text32, {&Form5Calc::estl1}},
    {"Iowa tax CP", &Form11::Text41, {&Form5Calc::estl2}},
    {"FICA NCP", &Form11::Text37, {&Form5Calc::ficatax1}},
    {"FICA CP", &Form11::Text42, {&Form5Calc::ficatax2}},
    {"federal standard deduction NCP", &Form11::Text38, {&Form5Calc::fs1}},
    {"federal standard deduction CP", &Form11::Text43, {&Form5Calc::fs2}},
    {"Iowa standard deduction NCP", &Form11::Text39, {&Form5Calc::iowasd1}},
    {"Iowa standard deduction CP", &Form11::Text44, {&Form5Calc::iowasd2}},
    {"federal child care credits NCP", &Form11::Text1, {&Form5Calc::temp1f, &Form5Calc::fcc1}},
    {"federal child care credits CP", &Form11::Text5, {&Form5Calc::temp2f, &Form5Calc::fcc2}},
    {"Iowa child care credits NCP", &Form11::Text2, {&Form5Calc::temp1s, &Form5Calc::scc1}},
    {"Iowa child care credits CP", &Form11::Text6, {&Form5Calc::temp2s, &Form5Calc::scc2}},
    {"Iowa child care refund NCP", &Form11::Text3, {&Form5Calc::temp1c}},
    {"Iowa child care refund CP", &Form11::Text7, {&Form5Calc::temp2c}},
    {"net child care expenses NCP", &Form11::Text4, {&Form5Calc::ncce1}},
    {"net child care expenses CP", &Form11::Text8, {&Form5Calc::ncce2}},
};

// Emptying the box first gives the computed figures. Each entry then gives the typed text, what
// the box shows after leaving, and the resulting figure. "." shows 0.00 and gives 0, and empty
// text restores the computed figures.
TEST_F(WindowResults, EachOverrideBoxReplacesItsFigureOnlyWhenItHoldsText) {
    startCase(QStringLiteral("60000"), QStringLiteral("18000"), QStringLiteral("6000"));
    for (const OverrideBox& o : overrideBoxes) {
        vb::TextBox* box = overrides().*o.box;
        enter(box, QString());
        std::vector<double> computed;
        for (auto figure : o.figures)
            computed.push_back(f5().*figure);
        // Typed text, what the box shows after leaving it, and the figure it gives (nothing: the computed
        // one).
        const std::tuple<const char*, const char*, std::optional<double>> entries[] = {
            {"1234.56", "1234.56", 1234.56}, {"0", "0.00", 0.0},     {".", "0.00", 0.0},
            {"20000", "20000.00", 20000.0},  {"", "", std::nullopt},
        };
        for (const auto& [typed, shown, figure] : entries) {
            enter(box, QString::fromLatin1(typed));
            EXPECT_EQ(box->Text(), QString::fromLatin1(shown)) << o.name;
            for (size_t i = 0; i < o.figures.size(); ++i)
                EXPECT_DOUBLE_EQ(f5().*o.figures[i], figure ? *figure : computed[i])
                    << o.name << " figure " << i << " after \"" << typed << '"';
        }
    }
}

// The figures are saved from the settled case. Each override is entered and then cleared, so each
// check compares against the same baseline. At the end msa must be back where it was, with no
// message shown.
TEST_F(WindowResults, OverriddenFiguresCarryIntoTheIncomeThatFollowsThem) {
    startCase(QStringLiteral("60000"), QStringLiteral("30000"));
    Form11& f = overrides();
    Form5& r = f5();
    const double ftl1 = r.ftl1, ntis1 = r.ntis1, estl1 = r.estl1, nai1 = r.nai1, ficatax1 = r.ficatax1,
                 fs1 = r.fs1, ntif1 = r.ntif1, iowasd1 = r.iowasd1, msa = r.msa;

    // The federal tax override is the federal tax the Iowa taxable income deducts.
    enter(f.Text31, QStringLiteral("5000"));
    // If the computed ftl1 were 6000, ntis1 would rise by 6000 − 5000 = 1000.
    EXPECT_NEAR(r.ntis1, ntis1 + ftl1 - 5000, 0.005);
    EXPECT_NE(r.msa, msa);
    enter(f.Text31, QString());
    // The Iowa tax and FICA overrides are what the net income deducts.
    enter(f.Text32, QStringLiteral("1000"));
    EXPECT_NEAR(r.nai1, nai1 + estl1 - 1000, 0.005);
    enter(f.Text32, QString());
    enter(f.Text37, QStringLiteral("2500.5"));
    EXPECT_NEAR(r.nai1, nai1 + ficatax1 - 2500.5, 0.005);
    enter(f.Text37, QString());
    // The standard deduction overrides lower the taxable incomes.
    enter(f.Text38, QStringLiteral("10000"));
    EXPECT_NEAR(r.ntif1, ntif1 + fs1 - 10000, 0.005);
    enter(f.Text38, QString());
    enter(f.Text39, QStringLiteral("0"));
    // An Iowa standard deduction of 0 adds the whole computed iowasd1 back into ntis1.
    EXPECT_NEAR(r.ntis1, ntis1 + iowasd1, 0.005);
    enter(f.Text39, QString());
    EXPECT_DOUBLE_EQ(r.msa, msa);
    EXPECT_TRUE(dialogs.messages.empty());
}

// The record right after leaving is compared with the record after one more calc_july. If they are
// equal, the leave already ran enough recalculations. The same check is then made after unticking
// Check5.
TEST_F(WindowResults, LeavingABoxLeavesTheFiguresSettled) {
    // The federal child care credit is capped by the federal tax of the run before: one run after a changed
    // standard deduction is not enough.
    startCase(QStringLiteral("60000"), QStringLiteral("18000"), QStringLiteral("6000"));
    Form11& f = overrides();
    for (const char* typed : {"0", "20000", ""}) {
        enter(f.Text43, QString::fromLatin1(typed));
        const auto left = record();
        f5().calc_july();
        EXPECT_EQ(record(), left) << "after \"" << typed << '"';
    }
    f.Check5->SetFocus();
    f.Check5->setValue(0);
    const auto unticked = record();
    f5().calc_july();
    EXPECT_EQ(record(), unticked);
}

// The override shows in Text14 at once, formatted to two places, and leaves the CP's Text22 alone.
// Clearing both overrides restores the computed texts.
TEST_F(WindowResults, CashMedicalOverrideShowsOnTheMainWindowAtOnce) {
    startCase(QStringLiteral("60000"), QStringLiteral("30000"));
    Form11& f = overrides();
    Form1& f1 = form1();
    const QString ncp = f1.Text14->Text(), cp = f1.Text22->Text();
    ASSERT_FALSE(ncp.isEmpty());
    enter(f.Text9, QStringLiteral("1234.5"));
    EXPECT_EQ(f1.Text14->Text(), QStringLiteral("1234.50"));
    EXPECT_EQ(f1.Text22->Text(), cp);
    enter(f.Text10, QStringLiteral("0"));
    EXPECT_EQ(f1.Text22->Text(), QStringLiteral("0.00"));
    enter(f.Text9, QString());
    enter(f.Text10, QString());
    EXPECT_EQ(f1.Text14->Text(), ncp);
    EXPECT_EQ(f1.Text22->Text(), cp);
}

TEST_F(WindowResults, SpousalSupportSwitchTakesEffectAtTheNextRecalculation) {
    start();
    form1().Text3->setText(QStringLiteral("60000"));
    form1().Text16->setText(QStringLiteral("10000"));
    f5().calc_july();
    f5().calc_july();
    Form11& f = overrides();
    const double ntif1 = f5().ntif1, ntis1 = f5().ntis1;
    EXPECT_DOUBLE_EQ(f5().sspo1, 10000);
    // The tick alone leaves sspo1 unchanged. Leaving an empty Text31 triggers the recalculation
    // that drops the 10000 of spousal support, so ntif1 grows by exactly that.
    f.Check1->setValue(1);
    EXPECT_DOUBLE_EQ(f5().sspo1, 10000); // no recalculation of its own
    enter(f.Text31, QString());
    EXPECT_DOUBLE_EQ(f5().sspo1, 0);
    EXPECT_DOUBLE_EQ(f5().ntif1, ntif1 + 10000);
    EXPECT_GT(f5().ntis1, ntis1);
    f.Check1->setValue(0);
    enter(f.Text31, QString());
    EXPECT_DOUBLE_EQ(f5().ntif1, ntif1);
}

// Unticking Check5 recalculates at once: both credits become 0 and nai2 falls by the former actc2.
TEST_F(WindowResults, AdditionalChildTaxCreditSwitchRecalculatesAtOnce) {
    startCase(QStringLiteral("60000"), QStringLiteral("15000"));
    const double actc2 = f5().actc2, nai2 = f5().nai2;
    ASSERT_GT(actc2, 0);
    Form11& f = overrides();
    f.Check5->setValue(0);
    EXPECT_DOUBLE_EQ(f5().actc1, 0);
    EXPECT_DOUBLE_EQ(f5().actc2, 0);
    EXPECT_NEAR(f5().nai2, nai2 - actc2, 0.005);
    f.Check5->setValue(1);
    EXPECT_DOUBLE_EQ(f5().actc2, actc2);
}

// Text3 is changed without a recalculation, so any recalculation would raise ftl1. With f7old set
// to 1, Check2 and Check3 do not recalculate. With f7old back at 0, Check2 does, and picks up the
// 70000.
TEST_F(WindowResults, KeptSwitchesRecalculateExceptWhileACaseIsRestored) {
    startCase(QStringLiteral("60000"), QStringLiteral("30000"));
    Form11& f = overrides();
    const double ftl1 = f5().ftl1;
    form1().Text3->setText(QStringLiteral("70000")); // not yet calculated
    form1().f7old = 1;
    f.Check2->setValue(1);
    f.Check3->setValue(1);
    EXPECT_DOUBLE_EQ(f5().ftl1, ftl1);
    form1().f7old = 0;
    f.Check2->setValue(0);
    EXPECT_GT(f5().ftl1, ftl1);
}

// Combo3 is the NCP's district and Combo4 the CP's. Creston at 8% gives ncsts = estl1 × 0.08 and
// raises estl1 to estl1 × 1.08, leaving estl2 unchanged.
TEST_F(WindowResults, ChosenDistrictAddsItsSurtaxToTheIowaTaxAfterCredits) {
    startCase(QStringLiteral("60000"), QStringLiteral("30000"));
    const double estl1 = f5().estl1, estl2 = f5().estl2;
    ASSERT_GT(estl1, 0);
    Form7& f = credits();
    const int creston = f.Combo3->findText(QStringLiteral("Creston  8%"));
    const int winterset = f.Combo4->findText(QStringLiteral("Winterset 12%"));
    ASSERT_GE(creston, 0);
    ASSERT_GE(winterset, 0);
    f.Combo3->setListIndex(creston);
    EXPECT_DOUBLE_EQ(f5().ncstsp, 0.08);
    EXPECT_NEAR(f5().ncsts, estl1 * 0.08, 1e-9);
    EXPECT_NEAR(f5().estl1, estl1 * 1.08, 1e-9);
    EXPECT_DOUBLE_EQ(f5().estl2, estl2);
    f.Combo4->setListIndex(winterset);
    EXPECT_DOUBLE_EQ(f5().cstsp, 0.12);
    EXPECT_NEAR(f5().estl2, estl2 * 1.12, 1e-9);

    // An Iowa tax override is the tax: no surtax is added to it.
    f.Command2->press();
    Form11& o = overrides();
    enter(o.Text32, QStringLiteral("1000"));
    EXPECT_DOUBLE_EQ(f5().estl1, 1000);
    enter(o.Text32, QString());
    EXPECT_NEAR(f5().estl1, estl1 * 1.08, 1e-9);
}

// A typed "5" sets no rate while the window is open. Pressing Command2 turns it into "5%" and a
// rate of 0.05. " (none selected) " is trimmed and gives a rate of 0.
TEST_F(WindowResults, TypedDistrictRateCountsOnceTheWindowIsLeft) {
    startCase(QStringLiteral("60000"), QStringLiteral("30000"));
    const double estl1 = f5().estl1;
    Form7& f = credits();
    f.Combo3->SetFocus();
    f.Combo3->setText(QString());
    QTest::keyClicks(f.Combo3, QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(f5().ncstsp, 0); // "5" names no rate yet
    f.Command2->press();
    EXPECT_EQ(f.Combo3->Text(), QStringLiteral("5%"));
    EXPECT_DOUBLE_EQ(f5().ncstsp, 0.05);
    EXPECT_NEAR(f5().estl1, estl1 * 1.05, 1e-9);

    // Back to no district: no surtax and no "%".
    f.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, HangMs));
    f.Combo3->setText(QStringLiteral(" (none selected) "));
    f.Command2->press();
    EXPECT_EQ(f.Combo3->Text(), QStringLiteral("(none selected)"));
    EXPECT_DOUBLE_EQ(f5().ncstsp, 0);
    EXPECT_DOUBLE_EQ(f5().estl1, estl1);
}

// With f7old set to 1, neither setText nor setListIndex recalculates. With f7old at 0, setting
// Combo4's text recalculates with both districts. Combo3's Creston, set while restoring, then
// counts too, and Winterset replaces the Ames chosen meanwhile.
TEST_F(WindowResults, DistrictsRestoredFromAClientFileDoNotRecalculate) {
    startCase(QStringLiteral("60000"), QStringLiteral("30000"));
    const double estl1 = f5().estl1, estl2 = f5().estl2;
    Form7& f = forms().Form7();
    form1().f7old = 1;
    f.Combo3->setText(QStringLiteral("Creston  8%"));
    f.Combo4->setText(QStringLiteral("Winterset 12%"));
    f.Combo4->setListIndex(f.Combo4->findText(QStringLiteral("Ames  3%")));
    EXPECT_DOUBLE_EQ(f5().estl1, estl1);
    EXPECT_DOUBLE_EQ(f5().estl2, estl2);
    form1().f7old = 0;
    f.Combo4->setText(QStringLiteral("Winterset 12%"));
    EXPECT_NEAR(f5().estl1, estl1 * 1.08, 1e-9);
    EXPECT_NEAR(f5().estl2, estl2 * 1.12, 1e-9);
}

// Before Check1 is ticked, a typed credit is formatted on leaving, and the next calc_july writes
// the computed amount back.
TEST_F(WindowResults, TypedCreditsStayOnlyWhileTheSwitchIsTicked) {
    startCase(QStringLiteral("60000"), QStringLiteral("30000"));
    Form7& f = credits();
    const QString computed = f.Text2->Text();
    const double bftl1 = f5().bftl1;
    // Unticked: the typed amount is formatted on leaving and replaced at the next recalculation.
    f.Text2->SetFocus();
    f.Text2->setText(QString());
    QTest::keyClicks(f.Text2, QStringLiteral("500"));
    f.Text3->SetFocus();
    EXPECT_EQ(f.Text2->Text(), QStringLiteral("500.00"));
    f5().calc_july();
    EXPECT_EQ(f.Text2->Text(), computed);

    // Ticked: the typed amounts are the credits taken off.
    f.Check1->setValue(1);
    f.Text2->setText(QStringLiteral("500.00"));
    f.Text4->setText(QStringLiteral("100.00"));
    f5().calc_july();
    f5().calc_july();
    EXPECT_EQ(f.Text2->Text(), QStringLiteral("500.00"));
    EXPECT_EQ(f.Text4->Text(), QStringLiteral("100.00"));
    EXPECT_NEAR(f5().ftl1, bftl1 - 500, 0.005);
    EXPECT_DOUBLE_EQ(f5().bftl1, bftl1);
    const double estl1 = f5().estl1;
    // Emptying Text4 removes the 100 taken off the Iowa tax, so estl1 rises by 100 and the box
    // stays empty.
    f.Text4->setText(QString());
    f5().calc_july();
    f5().calc_july();
    EXPECT_EQ(f.Text4->Text(), QString());
    EXPECT_NEAR(f5().estl1, estl1 + 100, 0.005);
}

// Choosing list index 1 in Combo2 drops the CP's child tax credit to 0 at once, and index 0
// restores it.
TEST_F(WindowResults, DependentsSeventeenAndOlderRecalculateWhenChosen) {
    startCase(QStringLiteral("60000"), QStringLiteral("30000"));
    const double ctc2 = f5().ctc2;
    ASSERT_GT(ctc2, 0); // the custodial parent claims the one child
    Form7& f = credits();
    f.Combo2->setListIndex(1);
    EXPECT_DOUBLE_EQ(f5().ctc2, 0);
    f.Combo2->setListIndex(0);
    EXPECT_DOUBLE_EQ(f5().ctc2, ctc2);
}

} // namespace
