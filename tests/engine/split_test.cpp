// Split custody offset: the owed amount and owing parent, and both passes leaving the case as it was.

#include "engine/split.h"
#include "documents/analysis/whatif.h"
#include "tests/main/custody_pairs.h"
#include "tests/support/harness.h"
#include "tools/form19.h"

#include <QFile>
#include <cmath>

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
        f1.Text1->setText(QStringLiteral("Ann"));
        f1.Text2->setText(QStringLiteral("Bob"));
        f1.Text3->setText(QStringLiteral("60000.00"));
        f1.Text4->setText(QStringLiteral("30000.00"));
        forms().Form7().Check1->setValueQuietly(1); // the entered credit amounts stay
        forms().Form5().calc_july();
        forms().Form5().calc_july();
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
    Form1& f1 = form1();
    Form5& f5 = forms().Form5();
    const double settled = f5.msa;
    for (int mode : {1, 2}) {
        f1.split = mode;
        f1.splitowe.clear();
        const auto before = state();
        f5.split();

        EXPECT_EQ(differences(afterTwoExchanges(before), state()), "") << mode;
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_EQ(f5.sp1, QStringLiteral("4"));
        EXPECT_EQ(f5.sp2, QStringLiteral("2"));
        EXPECT_EQ(f5.sp3, QStringLiteral("3"));
        EXPECT_EQ(f5.msa, settled); // the final recalculation ran on the case as entered
        EXPECT_EQ(f1.split, mode);

        EXPECT_EQ(f5.sp4, f1.sp4);
        EXPECT_EQ(f5.sp5, f1.sp5);
        EXPECT_EQ(f5.sp6, f1.sp6);
        EXPECT_DOUBLE_EQ(f1.sp6, std::fabs(f1.sp4 - f1.sp5));
        ASSERT_GT(f1.sp4, f1.sp5); // the higher earner pays more for more children
        EXPECT_EQ(f1.splitowe, QStringLiteral("NC"));
        EXPECT_EQ(f1.splitowe1, vb::format(f1.sp6, QStringLiteral("$##,##0.00")));
        EXPECT_EQ(f1.Label95->Caption(), f1.splitowe1);
        EXPECT_TRUE(f1.Label8->Visible());
        EXPECT_EQ(f1.Label8->Caption(), QStringLiteral("Owed by Ann"));
    }
}

// Parents alike in everything: both passes give the same amount, and nobody owes, even after an earlier call
// named someone.
TEST_F(Split, EqualPassesOweNothing) {
    Form1& f1 = form1();
    for (const Pair& p : pairs)
        p.cp.set(p.ncp.get());
    f1.Combo11->setText(f1.Combo12->Text());
    f1.splitx = f1.splity = 2;
    f1.split = 1;
    f1.splitowe = QStringLiteral("NC");
    f1.Label8->setVisible(true);
    forms().Form5().split();
    EXPECT_GT(f1.sp4, 0);
    EXPECT_EQ(f1.sp4, f1.sp5);
    EXPECT_EQ(f1.sp6, 0);
    EXPECT_EQ(f1.splitowe, QString());
    EXPECT_EQ(f1.Label95->Caption(), QStringLiteral("$0.00"));
    EXPECT_FALSE(f1.Label8->Visible());
    EXPECT_EQ(f1.Label8->Caption(), QString());
}

// Inside a what-if pass the inputs are not the case's: the offset of the case stays as it was.
TEST_F(Split, NothingWhileAPassHoldsTheInputs) {
    Form1& f1 = form1();
    f1.split = 1;
    forms().Form5().split();
    const double first = f1.sp4, second = f1.sp5;
    const QString owe = f1.splitowe, shown = f1.Label95->Caption();
    ASSERT_EQ(owe, QStringLiteral("NC"));
    {
        analysis::PassMarker pass;
        f1.Command17->press(); // the parents reversed, as in the first split worksheet
        forms().Form5().split();
        EXPECT_EQ(f1.sp4, first);
        EXPECT_EQ(f1.sp5, second);
        EXPECT_EQ(f1.splitowe, owe);
        f1.Command17->press();
    }
    forms().Form5().split();
    EXPECT_EQ(f1.sp4, first);
    EXPECT_EQ(f1.Label95->Caption(), shown);
}

// Without the guideline schedule every recalculation of the passes fails and reports it; the case still
// ends up as it was.
TEST_F(Split, AMissingScheduleStillPutsTheCaseBack) {
    Form1& f1 = form1();
    const auto before = state();
    ASSERT_TRUE(QFile::remove(programFolder() + "vdlnoc_july.txt"));
    f1.split = 1;
    forms().Form5().split();
    EXPECT_EQ(differences(afterTwoExchanges(before), state()), "");
    EXPECT_FALSE(dialogs.messages.empty()); // the recalculation's own report
    forms().Form19().Command1->press();
    EXPECT_EQ(differences(afterTwoExchanges(before), state()), "");
}

// Each pass is the guideline amount of the case with that pass's children: the first as entered, the second
// with the parents' inputs (filing statuses included) in each other's place.
class SplitReference : public AppTest {};

TEST_F(SplitReference, PassesAreTheGuidelineAmountsOfEachSide) {
    start();
    Form1& f1 = form1();
    Form5& f5 = forms().Form5();
    auto amount = [&](const char* ncpWage, const char* cpWage, const char* ncpDependents,
                      const char* cpDependents, const char* ncpStatus, const char* cpStatus,
                      const char* children) {
        f1.Text3->setText(QString::fromLatin1(ncpWage));
        f1.Text4->setText(QString::fromLatin1(cpWage));
        f1.Combo4->setText(QString::fromLatin1(ncpDependents));
        f1.Combo5->setText(QString::fromLatin1(cpDependents));
        f1.Combo11->setText(QString::fromLatin1(ncpStatus));
        f1.Combo12->setText(QString::fromLatin1(cpStatus));
        f1.Combo13->setText(QString::fromLatin1(children));
        f5.calc_july();
        f5.calc_july();
        return f5.msa;
    };
    const double second = amount("30000.00", "72000.00", "1", "2", "Head of House", "Single", "1");
    const double first = amount("72000.00", "30000.00", "2", "1", "Single", "Head of House", "2");
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    ASSERT_NE(vb::roundCents(first), vb::roundCents(second));

    f1.Combo13->setText(QStringLiteral("3"));
    f1.splitx = 2;
    f1.splity = 1;
    f1.split = 1;
    f5.split();
    EXPECT_EQ(vb::roundCents(f1.sp4), vb::roundCents(first));
    EXPECT_EQ(vb::roundCents(f1.sp5), vb::roundCents(second));

    // The split custody window makes the same passes, three recalculations each.
    Form19& f19 = forms().Form19();
    f19.Combo2->setText(QStringLiteral("2"));
    f19.Combo1->setText(QStringLiteral("1"));
    f19.Command1->press();
    EXPECT_EQ(vb::roundCents(f19.nccs), vb::roundCents(first));
    EXPECT_EQ(vb::roundCents(f19.ccs), vb::roundCents(second));
    EXPECT_EQ(f1.Combo13->Text(), QStringLiteral("3"));
    EXPECT_EQ(f1.Text3->Text(), QStringLiteral("72000.00"));
}

// A failure inside a pass (here in the employer list's exchange, after the inputs have been exchanged) must
// not leave the case reversed or with a pass's number of children.
TEST_F(Split, AFailingPassStillPutsTheCaseBack) {
    const double settled = forms().Form5().msa;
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
        // The calculation record is that of the case put back, not of a pass.
        EXPECT_EQ(forms().Form5().msa, settled) << failingPress;

        presses = 0;
        forms().Form19().Combo1->setText(QStringLiteral("2"));
        EXPECT_NO_THROW(forms().Form19().Command1->press()) << failingPress;
        EXPECT_EQ(differences(afterTwoExchanges(before), state()), "")
            << "refresh, failing press " << failingPress;
        f22.Command4->Click = swap;
    }
}

} // namespace
