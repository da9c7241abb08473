// The health-insurance reasonable-cost statement.

#include "documents/form5.h"
#include "adjustments/form11.h"
#include "main/form1.h"
#include "tests/support/harness.h"
#include "tools/form14.h"

namespace {

// SetUp starts the program with one child. incomes writes Form5's monthly net and yearly gross
// figures directly, and statement runs cashmedinfo and reads the text it leaves in Form14's field
// a.
class CashMedInfo : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        start();
        form1().Combo13->setText(QStringLiteral("1"));
    }
    void incomes(double net1, double gross1, double net2, double gross2) {
        Form5& f5 = forms().Form5();
        f5.pnmi1 = net1;
        f5.grossincomeyr1 = gross1;
        f5.pnmi2 = net2;
        f5.grossincomeyr2 = gross2;
    }
    QString statement() {
        form1().cashmedinfo();
        return forms().Form14().a;
    }
};

// The NCP's net of 2000 with one child gives 5% of 36000/12 = 3000, which is 150 a month and 1800
// a year. The CP's 1150.99 is below 1151, so it gets the single line. Form14 opens at the main
// window's Left and Top (600, 450) with a fixed size, and its Label1 shows the same text.
TEST_F(CashMedInfo, NoPremiumNoOverride) {
    incomes(2000, 36000, 1150.99, 20000);
    Form1& f = form1();
    f.Move(600, 450);
    const QString text = statement();
    EXPECT_EQ(text, QStringLiteral("Guidelines Health Insurance Reasonable Cost Calculator\r\n\r\n"
                                   "NONCUSTODIAL PARENT\r\n\r\n"
                                   "     Monthly Net income: $2,000.00\r\n"
                                   "     Percentage Rate: 5%\r\n"
                                   "     Monthly Gross Income: $3,000.00\r\n"
                                   "     Percent x Monthly Gross Income: $150.00\r\n"
                                   "     Monthly reasonable cost (cash medical support) is $150.00\r\n"
                                   "     Yearly reasonable cost (cash medical support) is $1,800.00\r\n"
                                   "\r\n\r\nCUSTODIAL PARENT\r\n\r\n"
                                   "     Net income below $1151 - reasonable cost is $0.\r\n\r\n"));
    Form14& f14 = forms().Form14();
    EXPECT_EQ(f14.Label1->Caption(), text);
    EXPECT_TRUE(f14.isVisible());
    EXPECT_EQ(f14.Left(), 600);
    EXPECT_EQ(f14.Top(), 450);
    EXPECT_EQ(f14.Width(), 11550);
    EXPECT_EQ(f14.Height(), 8100);
}

// The NCP's 4000 a month at 5% is 200, or 2400 a year, so a premium of 3000 is beyond reasonable
// cost. The CP's 2000 a month at 2% is 40, or 480 a year, and a premium of exactly 480 is not
// beyond it. Overrides are entered for both parents, so each section ends with a program override
// line and the override paragraph heads the statement.
TEST_F(CashMedInfo, PremiumsAndOverridesAddTheirLines) {
    // Three children: the NCP's 2,300 a month gives 5%, the CP's 1,500 gives 2%.
    form1().Combo13->setText(QStringLiteral("3"));
    incomes(2300, 48000, 1500, 24000);
    form1().Text13->setText(QStringLiteral("3000.00")); // above the NCP's 2,400 a year
    form1().Text21->setText(QStringLiteral("480"));     // exactly the CP's 480 a year
    forms().Form11().Text9->setText(QStringLiteral("125.00"));
    forms().Form11().Text10->setText(QStringLiteral("0.00"));
    EXPECT_EQ(statement(),
              QStringLiteral("Guidelines Health Insurance Reasonable Cost Calculator\r\n\r\n"
                             "*** OVERRIDE ***\r\n"
                             "You have entered Cost of Child's Health Insurance.  This removes cash medical "
                             "support obligation.\r\n\r\n"
                             "NONCUSTODIAL PARENT\r\n\r\n"
                             "     Monthly Net income: $2,300.00\r\n"
                             "     Percentage Rate: 5%\r\n"
                             "     Monthly Gross Income: $4,000.00\r\n"
                             "     Percent x Monthly Gross Income: $200.00\r\n"
                             "     Health insurance entered overrides cash medical support.\r\n"
                             "     ** Health insurance is beyond reasonable cost **\r\n"
                             "     Monthly reasonable cost (cash medical support) is $200.00\r\n"
                             "     Yearly reasonable cost (cash medical support) is $2,400.00\r\n"
                             "     Program override - Noncustodial cash medical is $0.00\r\n"
                             "\r\n\r\nCUSTODIAL PARENT\r\n\r\n"
                             "     Monthly Net Income: $1,500.00\r\n"
                             "     Percentage Rate: 2%\r\n"
                             "     Monthly Gross income: $2,000.00\r\n"
                             "     Percent x Monthly Gross Income: $40.00\r\n"
                             "     Health insurance entered overrides cash medical support.\r\n"
                             "     Monthly reasonable cost (cash medical support) is $40.00\r\n"
                             "     Yearly reasonable cost (cash medical support) is $480.00\r\n"
                             "     Program override - Custodial cash medical is $0.00\r\n"));
}

TEST_F(CashMedInfo, APremiumForOneParentGivesTheOverrideParagraphOnceAndTheLowIncomeLineStaysAlone) {
    // The NCP has gross 12000, which is 1000 a month. Only the CP enters a premium and an
    // override.
    incomes(1151, 12000, 1150.99, 30000);
    form1().Text21->setText(QStringLiteral("900"));
    forms().Form11().Text10->setText(QStringLiteral("50"));
    const QString text = statement();
    EXPECT_EQ(text.count(QStringLiteral("*** OVERRIDE ***")), 1);
    // At 1,151 exactly one child gives 2%; the CP below it gets the single line whatever is entered.
    EXPECT_TRUE(text.contains(QStringLiteral("     Percentage Rate: 2%\r\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral(
        "CUSTODIAL PARENT\r\n\r\n     Net income below $1151 - reasonable cost is $0.\r\n\r\n")));
    // Against a reasonable cost of 0 only a cost the parent entered overrides anything.
    incomes(1151, 0, 1000, 0);
    // The CP premium is cleared, and no NCP premium has been entered in this test. With a gross of
    // 0 the NCP's figure is $0.00 and no override lines follow.
    form1().Text21->setText(QString());
    EXPECT_TRUE(statement().contains(QStringLiteral(
        "     Percent x Monthly Gross Income: $0.00\r\n     Monthly reasonable cost")));
    // A premium of 10 against a reasonable cost of 0 brings both the override line and the
    // beyond-cost line.
    form1().Text13->setText(QStringLiteral("10"));
    EXPECT_TRUE(statement().contains(QStringLiteral(
        "     Percent x Monthly Gross Income: $0.00\r\n     Health insurance entered overrides cash medical "
        "support.\r\n     ** Health insurance is beyond reasonable cost **\r\n     Monthly reasonable cost")));
}

} // namespace
