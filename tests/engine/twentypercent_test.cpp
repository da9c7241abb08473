// The twenty-percent-of-gross option: its figures and its switch in the preview window's "." menu.

#include "documents/analysis/whatif.h"
#include "documents/form5.h"
#include "documents/form8.h"
#include "adjustments/form11.h"
#include "main/form1.h"
#include "tests/support/harness.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace {

class TwentyPercent : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        start();
        dialogs.messages.clear();
        // Wages that give these gross incomes: switching the option produces Form #2, which recalculates.
        analysis::setQuietly(forms().Form1().Text3, QStringLiteral("60000.00"));
        analysis::setQuietly(forms().Form1().Text4, QStringLiteral("50000.00"));
        Form5& f5 = forms().Form5();
        f5.recalculate();
        // twentycalc works from these annual gross figures rather than the wages: 60000 × 20% =
        // 12000, split over three boxes, gives 4000 each; 50000 gives 10000 / 3, shown as
        // "3333.33333333333".
        f5.fyr1 = 60000;
        f5.fyr2 = 50000;
        // Typed overrides that the option replaces.
        for (vb::TextBox* box : boxes())
            box->setText(QStringLiteral("123.45"));
    }
    Form8& f8() { return forms().Form8(); }
    // Federal tax, state tax, FICA of the NCP, then of the CP.
    std::vector<vb::TextBox*> boxes() {
        Form11& f11 = forms().Form11();
        return {f11.Text31, f11.Text32, f11.Text37, f11.Text40, f11.Text41, f11.Text42};
    }
    // The box texts in the same order as boxes(), so each expected list reads as the NCP's three
    // figures followed by the CP's three.
    QStringList texts() {
        QStringList out;
        for (vb::TextBox* box : boxes())
            out << box->Text();
        return out;
    }
    // The title of the three yes/no questions only; the closing report and the removal notice
    // carry another title.
    const QString title = QStringLiteral("20% of Gross Calculation");
};

TEST_F(TwentyPercent, RefillsTheOverridesOfTheParentsItAppliesTo) {
    const struct {
        int nc, c;
        QStringList expected;
    } cases[] = {
        {1, 1, {"4000", "4000", "4000", "3333.33333333333", "3333.33333333333", "3333.33333333333"}},
        {1, 0, {"4000", "4000", "4000", "", "", ""}},
        {0, 1, {"", "", "", "3333.33333333333", "3333.33333333333", "3333.33333333333"}},
        {0, 0, {"", "", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        // Reset before each case, so an empty expected text shows that twentycalc cleared the box
        // of a parent whose flag is 0, not that it was never touched.
        for (vb::TextBox* box : boxes())
            box->setText(QStringLiteral("123.45"));
        f8().twentypercentnc = c.nc;
        f8().twentypercentc = c.c;
        f8().twentycalc();
        EXPECT_EQ(texts(), c.expected) << c.nc << c.c;
    }
    // With no gross income the box gets the figure 0, written as "0", and is not emptied.
    forms().Form5().fyr1 = 0;
    f8().twentypercentnc = 1;
    f8().twentycalc();
    EXPECT_EQ(forms().Form11().Text31->Text(), QStringLiteral("0"));
}

TEST_F(TwentyPercent, SwitchingOnForTheNoncustodialParentOnly) {
    Form5& f5 = forms().Form5();
    f5.msa = 512.5;
    // Answers are consumed in the order the questions come: Continue, then the NCP question, then
    // the CP question. Declining the CP leaves only the NCP's boxes filled.
    dialogs.answers = {vb::vbYes, vb::vbYes, vb::vbNo};
    f8().twenty();
    EXPECT_EQ(texts(), QStringList({"4000", "4000", "4000", "", "", ""}));
    EXPECT_EQ(f8().twentypercent.num(), 1);
    EXPECT_EQ(f8().twentypercentnc.num(), 1);
    EXPECT_EQ(f8().twentypercentc.num(), 0);
    // The three questions plus the closing report, which is a plain OK message.
    ASSERT_EQ(dialogs.messages.size(), 4u);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("This will set the overrides to 20% of gross income evenly "
                             "divided over federal, state and FICA.\r\n\r\nContinue?"));
    EXPECT_EQ(dialogs.messages[1].text,
              QStringLiteral("Do you want to set NONCUSTODIAL income to 20% of gross?"));
    EXPECT_EQ(dialogs.messages[2].text,
              QStringLiteral("Do you want to set CUSTODIAL income to 20% of gross?"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dialogs.messages[size_t(i)].title, title);
        EXPECT_EQ(dialogs.messages[size_t(i)].style, vb::vbYesNo);
    }
    // The report quotes the support amount before the switch (512.5, shown as $512.50) and the
    // amount after Form #2 recalculated with the new overrides.
    EXPECT_EQ(
        dialogs.messages[3].text,
        "Form #2 now displayed. Overrides set to 20% of gross evenly divided over federal, state and "
        "FICA.\r\n\r\nMonthly child support changed from $512.50 to " +
            vb::format(f5.msa, QStringLiteral("$##,##0.00")) +
            "\r\n\r\nIF YOU MAKE ANY FURTHER CHANGES YOU MUST REDO THIS 20% CALCULATION (see overrides).");
    EXPECT_EQ(dialogs.messages[3].title, QStringLiteral("2016 Vendrel"));
    EXPECT_EQ(dialogs.messages[3].style, vb::vbOKOnly);

    // The next use switches it off, whatever the parents' flags.
    f8().twentypercentc = 1;
    dialogs.messages.clear();
    // With twentypercent already 1, no questions are asked: all six boxes and all three flags are
    // cleared, even the CP flag set just above, and one notice is shown.
    f8().twenty();
    EXPECT_EQ(texts(), QStringList({"", "", "", "", "", ""}));
    EXPECT_EQ(f8().twentypercent.num(), 0);
    EXPECT_EQ(f8().twentypercentnc.num(), 0);
    EXPECT_EQ(f8().twentypercentc.num(), 0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("20 percent removed - click again to reactivate 20%"));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("2016 Vendrel"));
}

TEST_F(TwentyPercent, SwitchingOnForBothParents) {
    dialogs.answers = {vb::vbYes, vb::vbYes, vb::vbYes};
    f8().twenty();
    EXPECT_EQ(texts(), QStringList({"4000", "4000", "4000", "3333.33333333333", "3333.33333333333",
                                    "3333.33333333333"}));
    EXPECT_EQ(f8().twentypercentc.num(), 1);
}

TEST_F(TwentyPercent, NoToBothParentsEndsWithTheOptionOff) {
    // Agreeing to continue but declining both parents still clears the boxes and ends with the
    // removal notice, which is the fourth message after the three questions.
    dialogs.answers = {vb::vbYes, vb::vbNo, vb::vbNo};
    f8().twenty();
    EXPECT_EQ(texts(), QStringList({"", "", "", "", "", ""}));
    EXPECT_EQ(f8().twentypercent.num(), 0);
    EXPECT_EQ(dialogs.texts().size(), 4);
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("20 percent removed - click again to reactivate 20%"));
}

TEST_F(TwentyPercent, NoToContinueEmptiesTheBoxesAndLeavesTheFlags) {
    f8().twentypercentc = 1; // left from a switched-off option: only twentypercent decides
    // Declining the first question stops at once: the boxes are emptied, twentypercent is left
    // empty rather than set to 0, and the leftover CP flag is not reset.
    dialogs.answers = {vb::vbNo};
    f8().twenty();
    EXPECT_EQ(texts(), QStringList({"", "", "", "", "", ""}));
    EXPECT_TRUE(f8().twentypercent.isEmpty());
    EXPECT_EQ(f8().twentypercentc.num(), 1);
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(TwentyPercent, TheMenuItemRunsTheSwitchAndHandsTheFocusToTheDocument) {
    Form8& preview = f8();
    EXPECT_EQ(preview.deb->title(), QStringLiteral("."));
    EXPECT_EQ(preview.twentyItem->text(), QStringLiteral("20%"));
    // The window has to be shown and active before the trigger; otherwise the focus check at the
    // end could not pass. HangMs bounds the wait.
    preview.show();
    preview.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview, HangMs));
    dialogs.answers = {vb::vbNo};
    preview.twentyItem->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, title);
    // After the switch has run, even one stopped at its first question, the focus is handed to the
    // document's text control.
    EXPECT_TRUE(preview.TXTextControl1->hasFocus());
}

} // namespace
