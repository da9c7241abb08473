// The college expense calculator.

#include "documents/form5.h"
#include "main/form1.h"
#include "tests/support/harness.h"
#include "tools/form20.h"

#include <QTest>

namespace {

// Each test starts the program with income shares of 62.5% and 37.5%, and with incomes of 50000 in
// Text3, which holds the noncustodial parent's income, and 30000 in Text6.
class CollegeExpenses : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        start();
        Form5& f5 = forms().Form5();
        f5.percinc1 = 62.5;
        f5.percinc2 = 37.5;
        form1().Text3->setText(QStringLiteral("50000"));
        form1().Text6->setText(QStringLiteral("30000"));
    }
    Form20& f20() { return forms().Form20(); }
    // Setting the two boxes is enough: the tests read the results with no button pressed.
    void costs(const char* cost, const char* contribution) {
        f20().Text1->setText(QString::fromLatin1(cost));
        f20().Text2->setText(QString::fromLatin1(contribution));
    }
};

TEST_F(CollegeExpenses, WorkedExample) {
    // 12000 less 3000 leaves 9000 to share. The limit is 12000 / 3 = 4000, so the 62.5% share of
    // 5625 is cut to 4000, while the 37.5% share of 3375 stands.
    costs("12000", "3000");
    Form20& f = f20();
    EXPECT_EQ(f.Label10->Caption(), QStringLiteral("$9,000.00"));
    EXPECT_EQ(f.Label5->Caption(), QStringLiteral("$4,000.00"));
    EXPECT_EQ(f.Label15->Caption(), QStringLiteral("($12,000.00 / 3)"));
    EXPECT_EQ(f.Label13->Caption(), QStringLiteral("$4,000.00"));
    EXPECT_EQ(f.Label16->Caption(), QStringLiteral("($9,000.00  X  62.5% = $5,625.00)"));
    EXPECT_EQ(f.Label18->Caption(),
              QStringLiteral("(Reduced to $4,000.00 because of statutory limitation)\r\n"));
    EXPECT_EQ(f.Label14->Caption(), QStringLiteral("$3,375.00"));
    EXPECT_EQ(f.Label17->Caption(), QStringLiteral("($9,000.00  X  37.5% = $3,375.00)"));
    EXPECT_EQ(f.Label19->Caption(), QString());
}

TEST_F(CollegeExpenses, ContributionCoveringTheCostLeavesNothingToShare) {
    // 12000 less 12000 leaves nothing, so every amount is $0.00 and no limitation note is shown.
    costs("12000", "12000");
    EXPECT_EQ(f20().Label5->Caption(), QStringLiteral("$0.00"));
    EXPECT_EQ(f20().Label10->Caption(), QStringLiteral("$0.00"));
    EXPECT_EQ(f20().Label13->Caption(), QStringLiteral("$0.00"));
    EXPECT_EQ(f20().Label14->Caption(), QStringLiteral("$0.00"));
    EXPECT_EQ(f20().Label18->Caption(), QString());
    EXPECT_EQ(f20().Label19->Caption(), QString());
}

TEST_F(CollegeExpenses, NoCostClearsEveryResult) {
    costs("12000", "3000");
    // Clearing the cost after a full computation must blank each of these result labels.
    f20().Text1->setText(QString());
    for (vb::Label* l : {f20().Label5, f20().Label10, f20().Label13, f20().Label14, f20().Label15, f20().Label16,
                         f20().Label17, f20().Label18})
        EXPECT_EQ(l->Caption(), QString()) << l->Name.toStdString();
}

TEST_F(CollegeExpenses, MissingIncomeIsNotedAndTheNoteLeadsToTheIncomeStep) {
    // With no noncustodial income the note gains a second line. A click on it brings back the main
    // window at list entry 2 and unloads Form20.
    form1().Text3->setText(QString());
    costs("12000", "3000");
    EXPECT_EQ(f20().Label18->Caption(),
              QStringLiteral("(Reduced to $4,000.00 because of statutory limitation)\r\n"
                             "You have not entered income for the noncustodial parent"));
    form1().Command7->press(); // "College Cost" hides the main window
    EXPECT_FALSE(form1().isVisible());
    f20().Label18->Click();
    EXPECT_TRUE(form1().isVisible());
    EXPECT_EQ(form1().List1->ListIndex(), 2);
    EXPECT_FALSE(forms().isLoaded(20));
}

TEST_F(CollegeExpenses, KeysAllowDigitsAndOnePoint) {
    // Comma and minus are dropped, and so is the second point: "1,2-0.0.5" keeps 1, 2, 0, ., 0 and
    // 5.
    QTest::keyClicks(f20().Text1, QStringLiteral("1,2-0.0.5"));
    EXPECT_EQ(f20().Text1->Text(), QStringLiteral("120.05"));
}

TEST_F(CollegeExpenses, ExitAndCloseBoxShowTheMainWindowAndReopenEmpty) {
    form1().Command7->press();
    costs("12000", "3000");
    // The exit button and the close box must each bring back the main window and unload Form20, so
    // that the next opening starts empty.
    f20().Command4->press();
    EXPECT_TRUE(form1().isVisible());
    EXPECT_FALSE(forms().isLoaded(20));
    form1().Command7->press();
    EXPECT_EQ(f20().Text1->Text(), QString());
    EXPECT_EQ(f20().Label10->Caption(), QString());
    f20().close();
    EXPECT_TRUE(form1().isVisible());
    EXPECT_FALSE(forms().isLoaded(20));
}

} // namespace
