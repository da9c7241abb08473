// Split custody offset: the owed amount and owing parent, and both passes leaving the case as it was.

#include "engine/split.h"
#include "tests/main/custody_pairs.h"
#include "tests/support/harness.h"
#include "tools/form19.h"

using namespace custodytest;

namespace {

TEST(SplitOffset, OwedAmountAndOwingParent) {
    struct Case {
        double first, second;
        const char *ncp, *cp;
        double amount;
        const char *owe, *text, *owedBy;
    } cases[] = {
        {600, 250, "Ann Smith", "Bob Jones", 350, "NC", "$350.00", "Owed by Ann Smith"},
        {600, 250, "", "Bob Jones", 350, "NC", "$350.00", "Owed by Noncustodial"},
        {250, 600, "Ann Smith", "Bob Jones", 350, "C", "$350.00", "Owed by Bob Jones"},
        {250, 600.5, "Ann Smith", "", 350.5, "C", "$350.50", "Owed by Custodial"},
        {1234.56, 0, "A", "B", 1234.56, "NC", "$1,234.56", "Owed by A"},
        {412.37, 412.37, "Ann Smith", "Bob Jones", 0, "", "$0.00", ""},
        {0, 0, "", "", 0, "", "$0.00", ""},
    };
    for (const Case& c : cases) {
        const splitcustody::Offset o =
            splitcustody::offset(c.first, c.second, QString::fromLatin1(c.ncp), QString::fromLatin1(c.cp));
        EXPECT_NEAR(o.amount, c.amount, 1e-9) << c.first << " " << c.second;
        EXPECT_EQ(o.owe, QString::fromLatin1(c.owe)) << c.first << " " << c.second;
        EXPECT_EQ(o.amountText, QString::fromLatin1(c.text)) << c.first << " " << c.second;
        EXPECT_EQ(o.owedBy, QString::fromLatin1(c.owedBy)) << c.first << " " << c.second;
    }
}

class Split : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        start();
        dialogs.messages.clear();
        pairs = exchangedPairs(forms());
        fillDistinct(pairs);
        Form1& f1 = form1();
        f1.Combo13->setText(QStringLiteral("4"));
        f1.Combo4->setText(QStringLiteral("2"));
        f1.Combo5->setText(QStringLiteral("3"));
        f1.Combo11->setText(QStringLiteral("Married-Separated"));
        f1.splitx = 3;
        f1.splity = 1;
        forms().Form5().petitioner = QStringLiteral("NC");
        forms().Form22().List1->AddItem(QStringLiteral("Acme"));
        forms().Form22().List2->AddItem(QStringLiteral("Beta"));
    }

    // Every input the passes touch, with the employer lists and the petitioner.
    std::map<QString, QString> state() {
        auto s = snapshot(pairs);
        Form1& f1 = form1();
        for (vb::ComboBox* c : {f1.Combo4, f1.Combo5, f1.Combo11, f1.Combo12, f1.Combo13})
            s[c->Name] = c->Text();
        s[QStringLiteral("petitioner")] = forms().Form5().petitioner;
        for (vb::ListBox* l : {forms().Form22().List1, forms().Form22().List2})
            for (int i = 0; i < l->ListCount(); ++i)
                s[l->Name + QString::number(i)] = l->List(i);
        return s;
    }

    std::vector<Pair> pairs;
};

TEST_F(Split, OutsideSplitCustodyOnlyTheResultLineGoes) {
    Form1& f1 = form1();
    f1.Label8->setCaption(QStringLiteral("Owed by Ann"));
    f1.Label8->setVisible(true);
    f1.Label95->setCaption(QStringLiteral("$100.00"));
    f1.split = 0;
    const auto before = state();
    forms().Form5().split();
    EXPECT_EQ(f1.Label8->Caption(), QString());
    EXPECT_FALSE(f1.Label8->Visible());
    EXPECT_EQ(f1.Label95->Caption(), QStringLiteral("$100.00"));
    EXPECT_TRUE(forms().Form5().sp1.isEmpty());
    EXPECT_EQ(differences(before, state()), "");
}

TEST_F(Split, BothPassesLeaveEveryInputAsItWas) {
    for (int mode : {1, 2}) {
        Form1& f1 = form1();
        Form5& f5 = forms().Form5();
        f1.split = mode;
        f1.splitowe = QStringLiteral("NC"); // from an earlier call
        f1.Label8->setVisible(true);
        const auto before = state();
        f5.split();

        EXPECT_EQ(differences(afterTwoExchanges(before), state()), "") << mode;
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_EQ(f5.sp1, QStringLiteral("4"));
        EXPECT_EQ(f5.sp2, QStringLiteral("2"));
        EXPECT_EQ(f5.sp3, QStringLiteral("3"));
        // The recalculation is not part of this branch: both passes give 0, so nobody owes anything.
        EXPECT_EQ(f5.sp6, 0);
        EXPECT_EQ(f1.sp6, 0);
        EXPECT_EQ(f1.splitowe, QString());
        EXPECT_EQ(f1.splitowe1, QStringLiteral("$0.00"));
        EXPECT_EQ(f1.Label95->Caption(), QStringLiteral("$0.00"));
        EXPECT_FALSE(f1.Label8->Visible());
        EXPECT_EQ(f1.split, mode);
    }
}

// A failure inside a pass (here in the employer list's exchange, after the inputs have been exchanged) must
// not leave the case reversed or with a pass's number of children.
TEST_F(Split, AFailingPassStillPutsTheCaseBack) {
    for (int failingPress : {1, 2, 3}) {
        Form22& f22 = forms().Form22();
        Form1& f1 = form1();
        const auto swap = f22.Command4->Click;
        int presses = 0;
        f22.Command4->Click = [&, swap] {
            swap();
            if (++presses == failingPress) throw vb::Error(53);
        };
        const auto before = state();

        f1.split = 1;
        EXPECT_NO_THROW(forms().Form5().split()) << failingPress;
        EXPECT_EQ(differences(afterTwoExchanges(before), state()), "")
            << "split, failing press " << failingPress;

        presses = 0;
        forms().Form19().Combo1->setText(QStringLiteral("2"));
        EXPECT_NO_THROW(forms().Form19().Command1->press()) << failingPress;
        EXPECT_EQ(differences(afterTwoExchanges(before), state()), "")
            << "refresh, failing press " << failingPress;
        f22.Command4->Click = swap;
    }
}

} // namespace
