// The parties message, reversing the parents and the split custody switch of the main window.

#include "settings/form18.h"
#include "tests/main/custody_pairs.h"
#include "tests/support/harness.h"
#include "tools/form19.h"

#include <QTest>
#include <cmath>

using namespace custodytest;

namespace {

// Joins the lines of the expected parties messages below.
const QString CrLf = QStringLiteral("\r\n");

// Its paragraphs are separated by lone carriage returns, unlike the CrLf messages, and the
// question is compared exactly.
const QString ReverseQuestion = QStringLiteral(
    "This option will reverse the Noncustodial and Custodial information.\r\rThis is useful to create Child "
    "Support Worksheets for either scenario when it is unknown who will be the Noncustodial or Custodial "
    "parent.\r\rThe Petitioner and Respondent will remain as Petitioner and Respondent\r\rDo you want to "
    "reverse this information?");
const QString HealthBack = QStringLiteral("Health insurance was reduced to half the cost and has been "
                                          "changed back to the original cost you entered");
const QString HalfCost = QStringLiteral("When calculating split custody only half of the cost of health "
                                        "insurance is allowed under the guidelines "
                                        "rule 9.14(5)d.\r\n\r\nOn a split worksheet you should expect to see "
                                        "only half the cost displayed.\r\n\r\n"
                                        "If you make changes to the cost of health insurance, the cost of "
                                        "health insurance will be doubled if you "
                                        "leave split custody.");
const QString ResetNotice = QStringLiteral(
    "The number of children considered for support will need to be reset if you decide not to use split "
    "custody.");

// Fixture for the parties message, the Reverse button and the split switch; each test starts the
// program and begins with no recorded messages, so counts cover only what the test itself
// triggers.
class Custody : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        start();
        dialogs.messages.clear();
    }
    Form1& f1() { return form1(); }
    Form5& f5() { return forms().Form5(); }
    Form22& f22() { return forms().Form22(); }
    // Reads every item of a list box, in order, into a QStringList.
    QStringList list(vb::ListBox* l) {
        QStringList out;
        for (int i = 0; i < l->ListCount(); ++i)
            out << l->List(i);
        return out;
    }
    // Queues exactly one answer for the Reverse question, then presses Command17.
    void pressReverseAnswering(int answer) {
        dialogs.answers = {answer};
        f1().Command17->press();
    }
};

// ---- Parties message --------------------------------------------------------------------------------------

TEST_F(Custody, PartiesMessageWithNothingEnteredDefaultsToTheCustodialPetitioner) {
    f5().petitioner.clear(); // as a client file may leave them
    f5().represent.clear();
    // Clicking the heading with nothing entered shows one OK-only box and writes the defaults "C"
    // and "Petitioner" back into Form5.
    f1().Label1->Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, vb::ProgramTitle); // no title of its own
    EXPECT_EQ(dialogs.messages[0].style, vb::vbOKOnly);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Noncustodial Parent:     (Respondent)") + CrLf + CrLf +
                  QStringLiteral("Custodial Parent:            (Petitioner)") + CrLf + CrLf +
                  QStringLiteral("You represent:") + QString(14, u' ') +
                  QStringLiteral("(Custodial Parent)  (Petitioner)") + CrLf);
    EXPECT_EQ(f5().petitioner, QStringLiteral("C"));
    EXPECT_EQ(f5().represent, QStringLiteral("Petitioner"));
}

TEST_F(Custody, PartiesMessageNamesTheRepresentedParent) {
    struct Case {
        // The petitioner code decides the roles: "NC" makes the noncustodial parent the
        // petitioner; represented is whoever holds the role in represent, e.g. {"NC",
        // "Respondent"} names Bob Jones, the custodial parent from Text2; an empty code acts like
        // "C".
        const char *petitioner, *represent, *ncpRole, *cpRole, *represented;
    } cases[] = {
        {"NC", "Petitioner", "Petitioner", "Respondent", "Ann Smith"},
        {"NC", "Respondent", "Petitioner", "Respondent", "Bob Jones"},
        {"C", "Petitioner", "Respondent", "Petitioner", "Bob Jones"},
        {"C", "Respondent", "Respondent", "Petitioner", "Ann Smith"},
        {"", "Respondent", "Respondent", "Petitioner", "Ann Smith"},
    };
    f1().Text1->setText(QStringLiteral("Ann Smith"));
    f1().Text2->setText(QStringLiteral("Bob Jones"));
    for (const Case& c : cases) {
        dialogs.messages.clear();
        f5().petitioner = QString::fromLatin1(c.petitioner);
        f5().represent = QString::fromLatin1(c.represent);
        // ident() is called directly and shows the same message as a heading click.
        f1().ident();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(
            dialogs.messages[0].text,
            QStringLiteral("Noncustodial Parent:   Ann Smith  (%1)\r\n\r\nCustodial Parent:          Bob "
                           "Jones  (%2)\r\n\r\nYou represent:              %3  (%4)\r\n")
                .arg(QString::fromLatin1(c.ncpRole), QString::fromLatin1(c.cpRole),
                     QString::fromLatin1(c.represented), QString::fromLatin1(c.represent)))
            << c.petitioner << " " << c.represent;
    }
}

TEST_F(Custody, PartiesMessageInSplitCustodyCountsEachSidesChildren) {
    struct Case {
        const char* petitioner;
        int splitx, splity;
        const char* tail;
    } cases[] = {
        {"C", 2, 1, "Petitioner has 2 children, Respondent has 1 child"},
        {"NC", 2, 1, "Petitioner has 1 child, Respondent has 2 children"},
        {"C", 1, 3, "Petitioner has 1 child, Respondent has 3 children"},
    };
    for (const Case& c : cases) {
        dialogs.messages.clear();
        f1().split = 1;
        f5().petitioner = QString::fromLatin1(c.petitioner);
        f5().represent = QStringLiteral("Petitioner");
        f1().splitx = c.splitx;
        f1().splity = c.splity;
        f1().Label35->Click();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_TRUE(dialogs.messages[0].text.endsWith(
            QStringLiteral("(Petitioner)\r\n\r\nSplit Custody\r\n") + QString::fromLatin1(c.tail)))
            << dialogs.messages[0].text.toStdString();
    }
    // Off again: the message ends after the third line.
    dialogs.messages.clear();
    f1().split = 0;
    f1().ident();
    EXPECT_TRUE(dialogs.messages.at(0).text.endsWith(QStringLiteral("(Petitioner)\r\n")));
}

TEST_F(Custody, EveryColumnHeadingShowsThePartiesMessage) {
    for (vb::Label* l : {f1().Label1, f1().Label7, f1().Label27, f1().Label10, f1().Label12, f1().Label67,
                         f1().Label34, f1().Label35}) {
        dialogs.messages.clear();
        // ASSERT stops before calling a label that has no Click handler; each of the eight
        // headings must produce exactly one message.
        ASSERT_TRUE(l->Click) << l->Name.toStdString();
        l->Click();
        EXPECT_EQ(dialogs.messages.size(), 1u) << l->Name.toStdString();
    }
}

TEST_F(Custody, PayPeriodChooserOpenBlocksTheMessageAndTheReverse) {
    f5().represent.clear();
    // While List3 is open, neither ident nor Command17 shows anything, moves a name or even writes
    // the defaults.
    f1().List3->setVisible(true);
    f1().Text1->setText(QStringLiteral("Ann"));
    f1().ident();
    f1().Command17->press();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(f1().Text1->Text(), QStringLiteral("Ann"));
    EXPECT_TRUE(f5().represent.isEmpty()); // not even the defaults
}

// ---- Reverse ---------------------------------------------------------------------------------------------

TEST_F(Custody, ReversingTwiceGivesBackEveryInputAndRunsNoReaction) {
    std::vector<Pair> pairs = exchangedPairs(forms());
    fillDistinct(pairs);
    forms().Form7().Check1->setValueQuietly(1); // the entered credit amounts stay as they are
    f5().petitioner = QStringLiteral("NC");
    // One reverse moves the Form22 list items across, as the single-reverse test shows, so after
    // two they must be back in place.
    f22().List1->AddItem(QStringLiteral("Acme"));
    f22().List2->AddItem(QStringLiteral("Beta"));
    f22().List2->AddItem(QStringLiteral("Zeta"));
    const QString status1 = f1().Combo11->Text(), status2 = f1().Combo12->Text();

    // First with the recalculation standing still (as while a file is read), so that whatever changes or
    // reacts is the exchange's doing; then with it running, which recomputes the cash medical boxes from
    // the same inputs.
    int reactions = 0;
    // Only controls carry a watch hook; variable and tick sides are skipped.
    for (Pair& p : pairs)
        for (Side* s : {&p.ncp, &p.cp})
            if (s->watch) s->watch([&reactions] { ++reactions; });
    for (int silent : {1, 0}) {
        SCOPED_TRACE(silent ? "recalculation standing still" : "recalculation running");
        f1().silentload = silent;
        f5().calc_july();
        f5().calc_july();
        // Text that is typed into Form22's Text1 is expected empty after the double reverse.
        f22().Text1->setText(QStringLiteral("typed"));
        const auto before = snapshot(pairs);

        // Zeroed just before the presses, so only reactions caused by the two exchanges are
        // counted.
        reactions = 0;
        pressReverseAnswering(vb::vbYes);
        pressReverseAnswering(vb::vbYes);

        // The saved snapshot goes through afterTwoExchanges first, since an empty income-source
        // tick comes back as "0".
        EXPECT_EQ(differences(afterTwoExchanges(before), snapshot(pairs)), "");
        if (silent) {
            EXPECT_EQ(reactions, 0); // running, the recalculation itself fills boxes
        }
        EXPECT_EQ(f5().petitioner, QStringLiteral("NC"));
        EXPECT_EQ(list(f22().List1), QStringList{QStringLiteral("Acme")});
        EXPECT_EQ(list(f22().List2), (QStringList{QStringLiteral("Beta"), QStringLiteral("Zeta")}));
        EXPECT_EQ(f22().Text1->Text(), QString());
        EXPECT_EQ(f1().Combo11->Text(), status1);
        EXPECT_EQ(f1().Combo12->Text(), status2);
    }
}

TEST_F(Custody, OneReverseMovesEachValueToItsPartner) {
    std::vector<Pair> pairs = exchangedPairs(forms());
    fillDistinct(pairs);
    f1().silentload = 1; // the recalculation stands still: the computed cash medical boxes move like the rest
    f5().petitioner = QStringLiteral("C");
    f5().represent = QStringLiteral("Respondent");
    // pincsource3check lies outside the pairs and the custodial tick for source 3 stays empty,
    // which shows that the third source is left where it is.
    f5().pincsource3check = vb::Var(1.0);
    f1().splitoriginalhealthinsurance1 = 800;
    Form11& f11 = forms().Form11();
    f11.Text9->setText(QStringLiteral("12.00"));
    f1().Combo13->setText(QStringLiteral("3"));
    f1().Check18->setValueQuietly(1);
    f1().Combo11->setText(QStringLiteral("Married-Separated"));
    f1().List1->setListIndex(4);
    f22().List1->AddItem(QStringLiteral("Acme"));
    const auto before = snapshot(pairs);

    pressReverseAnswering(vb::vbYes);

    const auto after = snapshot(pairs);
    for (const Pair& p : pairs) {
        // After one move an empty tick arrives as "0", e.g. a noncustodial tick "" becomes a
        // custodial "0"; every other value must arrive unchanged.
        auto asMoved = [&p](const QString& v) {
            return p.kind == Pair::Tick && v.isEmpty() ? QStringLiteral("0") : v;
        };
        EXPECT_EQ(after.at(p.ncp.name), asMoved(before.at(p.cp.name))) << p.ncp.name.toStdString();
        EXPECT_EQ(after.at(p.cp.name), asMoved(before.at(p.ncp.name))) << p.cp.name.toStdString();
    }
    EXPECT_EQ(f5().petitioner, QStringLiteral("NC"));
    // Not per-parent, or kept in place.
    EXPECT_EQ(f5().represent, QStringLiteral("Respondent"));
    EXPECT_EQ(f5().pincsource3check.num(), 1.0);
    EXPECT_TRUE(f5().rincsource3check.isEmpty());
    EXPECT_EQ(f1().splitoriginalhealthinsurance1, 800);
    EXPECT_EQ(f11.Text9->Text(), QStringLiteral("12.00"));
    EXPECT_EQ(f1().Combo13->Text(), QStringLiteral("3"));
    EXPECT_EQ(f1().Check18->Value(), 1);
    EXPECT_EQ(f1().Combo11->Text(), QStringLiteral("Married-Separated"));
    EXPECT_EQ(f1().Combo12->Text(), QStringLiteral("Head of House"));
    EXPECT_TRUE(list(f22().List1).isEmpty());
    EXPECT_EQ(list(f22().List2), QStringList{QStringLiteral("Acme")});

    // The question, the done message and the parties message, in that order; the step list comes back.
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Reversing Information"));
    EXPECT_EQ(dialogs.messages[0].text, ReverseQuestion);
    // Yes/No with the second button as default, which is why a press without a queued answer
    // records No.
    EXPECT_EQ(dialogs.messages[0].style, vb::vbYesNo | vb::vbDefaultButton2);
    // The custodial parent's child care moved across.
    EXPECT_EQ(dialogs.messages[1].text,
              QStringLiteral("The information has been reversed!\rWarning!  The noncustodial parent is now "
                             "claiming child care expenses!"));
    EXPECT_EQ(dialogs.messages[1].title, vb::ProgramTitle);
    // "5000" is the custodial value fillDistinct wrote into Text2 for pair 0, now in Text1;
    // petitioner "NC" makes that parent the Petitioner.
    EXPECT_TRUE(
        dialogs.messages[2].text.startsWith(QStringLiteral("Noncustodial Parent:   5000  (Petitioner)")));
    EXPECT_EQ(f1().List1->ListIndex(), 4);
}

TEST_F(Custody, AnsweringNoOrRefusingUnderSharedCareChangesNothing) {
    f1().Text1->setText(QStringLiteral("Ann"));
    f5().petitioner = QStringLiteral("NC");
    // Enter on the default button is No.
    for (std::optional<int> answer : {std::optional<int>(vb::vbNo), std::optional<int>()}) {
        dialogs.messages.clear();
        dialogs.answers.clear();
        if (answer) dialogs.answers.push_back(*answer);
        // Both an explicit No and an empty answer queue record vbNo, and neither moves a name or
        // the petitioner.
        f1().Command17->press();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].answer, vb::vbNo);
        EXPECT_EQ(f1().Text1->Text(), QStringLiteral("Ann"));
        EXPECT_EQ(f5().petitioner, QStringLiteral("NC"));
    }

    dialogs.messages.clear();
    // With shared care ticked, the press shows only an OK-only notice and exchanges nothing.
    f5().Check3->setValueQuietly(1);
    f1().Command17->press();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(
        dialogs.messages[0].text,
        QStringLiteral("There is no need to reverse this information for shared custody.  Each parent is "
                       "considered a 'custodial parent' in the calculation."));
    EXPECT_EQ(dialogs.messages[0].style, vb::vbOKOnly);
    EXPECT_EQ(f1().Text1->Text(), QStringLiteral("Ann"));
    EXPECT_EQ(f5().petitioner, QStringLiteral("NC"));
}

TEST_F(Custody, SplitCustodyOrASharedWorksheetMakesThePressSilent) {
    struct Case {
        int split, sharedcustody, sharedCare;
        bool statusesMove;
    } cases[] = {{1, 0, 0, true}, {2, 0, 0, true}, {0, 1, 1, false}, {2, 3, 1, true}};
    for (const Case& c : cases) {
        dialogs.messages.clear();
        f1().split = c.split;
        f5().sharedcustody = c.sharedcustody;
        f5().Check3->setValueQuietly(c.sharedCare);
        f1().Text1->setText(QStringLiteral("Ann"));
        f1().Text2->setText(QStringLiteral("Bob"));
        f1().Combo11->setText(QStringLiteral("Single"));
        f1().Combo12->setText(QStringLiteral("Married-Separated"));
        f1().List1->setListIndex(6);
        f1().Command17->press();
        EXPECT_TRUE(dialogs.messages.empty()) << c.split << c.sharedcustody;
        EXPECT_EQ(f1().Text1->Text(), QStringLiteral("Bob"));
        EXPECT_EQ(f1().List1->ListIndex(), 6);
        EXPECT_EQ(f1().Combo11->Text(),
                  c.statusesMove ? QStringLiteral("Married-Separated") : QStringLiteral("Single"));
    }
}

TEST_F(Custody, FilingStatusesMoveWhileTheSplitWindowIsOpen) {
    // An open split window alone is enough for the statuses to swap, even with split at 0.
    forms().Form19().show();
    f1().split = 0; // as after a Refresh, before the window is activated again
    f1().Combo11->setText(QStringLiteral("Single"));
    f1().Combo12->setText(QStringLiteral("Head of House"));
    pressReverseAnswering(vb::vbYes);
    EXPECT_EQ(f1().Combo11->Text(), QStringLiteral("Head of House"));
    EXPECT_EQ(f1().Combo12->Text(), QStringLiteral("Single"));
}

TEST_F(Custody, ChildCareMovingToTheNoncustodialParentIsWarned) {
    // Text26 is the custodial side of pair {18, 26}, so its 2400.00 ends in Text18 and the warning
    // is among the messages.
    f1().Text26->setText(QStringLiteral("2400.00"));
    pressReverseAnswering(vb::vbYes);
    EXPECT_TRUE(
        dialogs.texts().contains(QStringLiteral("The information has been reversed!\rWarning!  The "
                                                "noncustodial parent is now claiming child care expenses!")))
        << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(f1().Text18->Text(), QStringLiteral("2400.00"));
}

TEST_F(Custody, PensionRowMovesWholeToTheCustodialColumn) {
    f1().Text27->setText(QStringLiteral("IPERS"));
    f1().Text28->setText(QStringLiteral("3000.00"));
    f1().Text12->setText(QStringLiteral("3000.00"));
    const int ticks[] = {1, 1, 0, 1};
    // The two columns get opposite ticks, so every swapped box shows its change.
    for (int i = 0; i < 4; ++i) {
        f1().checkBox(1 + i)->setValueQuietly(ticks[i]);
        f1().checkBox(9 + i)->setValueQuietly(1 - ticks[i]);
    }
    pressReverseAnswering(vb::vbYes);
    EXPECT_EQ(f1().Text33->Text(), QStringLiteral("IPERS"));
    EXPECT_EQ(f1().Text34->Text(), QStringLiteral("3000.00"));
    EXPECT_EQ(f1().Text20->Text(), QStringLiteral("3000.00"));
    EXPECT_EQ(f1().Text12->Text(), QString());
    EXPECT_EQ(f1().Text28->Text(), QString());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(f1().checkBox(9 + i)->Value(), ticks[i]) << i;
        EXPECT_EQ(f1().checkBox(1 + i)->Value(), 1 - ticks[i]) << i;
    }
}

// ---- Split switch ----------------------------------------------------------------------------------------

TEST_F(Custody, SplittingHalvesTheHealthInsuranceAndResetsTheChildren) {
    struct Case {
        const char *ncp, *cp, *ncpHalf, *cpHalf;
    } cases[] = {{"1200", "", "600", ""}, {"1001.00", "300", "500.5", "150"}, {"", "0", "", "0"}};
    for (const Case& c : cases) {
        dialogs.messages.clear();
        f1().Combo13->setText(QStringLiteral("3"));
        f1().Text13->setText(QString::fromLatin1(c.ncp));
        f1().Text21->setText(QString::fromLatin1(c.cp));
        f1().Command20->press();

        EXPECT_EQ(f1().Text13->Text(), QString::fromLatin1(c.ncpHalf));
        EXPECT_EQ(f1().Text21->Text(), QString::fromLatin1(c.cpHalf));
        EXPECT_EQ(f1().Combo13->Text(), QStringLiteral("1"));
        QStringList expected = {ResetNotice};
        // vb::val of "" and of "0" is zero, so the third row expects only the reset notice, and
        // later no HealthBack either.
        if (vb::val(QString::fromLatin1(c.ncp)) > 0 || vb::val(QString::fromLatin1(c.cp)) > 0)
            expected << HalfCost;
        EXPECT_EQ(dialogs.texts(), expected) << c.ncp;
        EXPECT_EQ(f1().Command20->Caption(), QStringLiteral("UNSPLIT"));
        EXPECT_TRUE(forms().isVisible(19));
        EXPECT_EQ(forms().Form19().form19visible, 1);

        // Off again: the costs come back, the number of children stays at 1.
        dialogs.messages.clear();
        f1().Command20->press();
        EXPECT_FALSE(forms().isVisible(19));
        EXPECT_EQ(f1().Command20->Caption(), QStringLiteral("Split"));
        EXPECT_EQ(f1().split, 0);
        // The restored costs are compared through vb::val, so a value written in another format,
        // such as "1001" for "1001.00", still matches.
        EXPECT_EQ(vb::val(f1().Text13->Text()), vb::val(QString::fromLatin1(c.ncp))) << c.ncp;
        EXPECT_EQ(vb::val(f1().Text21->Text()), vb::val(QString::fromLatin1(c.cp))) << c.cp;
        EXPECT_EQ(dialogs.texts(), expected.size() > 1 ? QStringList{HealthBack} : QStringList{});
        EXPECT_EQ(f1().Combo13->Text(), QStringLiteral("1"));
        QCoreApplication::processEvents(); // the closed window goes
    }
}

TEST_F(Custody, LeavingSplitCustodyDoublesACostChangedMeanwhile) {
    // 1200.00 is halved to 600; the cost changed to 700.00 during split custody comes back doubled
    // as 1400, and the 300.00 entered meanwhile as 600.
    f1().Text13->setText(QStringLiteral("1200.00"));
    f1().Command20->press();
    ASSERT_EQ(f1().Text13->Text(), QStringLiteral("600"));
    f1().Text13->setText(QStringLiteral("700.00")); // changed during split custody
    f1().Text21->setText(QStringLiteral("300.00")); // entered during split custody: no cost stored
    dialogs.messages.clear();
    forms().Form19().Command4->press(); // "Exit"
    EXPECT_EQ(f1().Text13->Text(), QStringLiteral("1400"));
    EXPECT_EQ(f1().Text21->Text(), QStringLiteral("600"));
    EXPECT_EQ(dialogs.texts(), QStringList{HealthBack});
    EXPECT_EQ(f1().Command20->Caption(), QStringLiteral("Split"));
    EXPECT_EQ(f1().split, 0);
}

TEST_F(Custody, ClosingASplitCaseOpenedFromAFileDoublesTheCostOnce) {
    // A client file in split custody: the window is open with halved costs, no cost stored this run.
    Form19& f19 = forms().Form19();
    f19.form19visible = 1;
    f1().Command20->setCaption(QStringLiteral("UNSPLIT"));
    f19.Show();
    f1().split = 1;
    f1().Text13->setText(QStringLiteral("450"));
    // The notice is shown once the split window is gone.
    struct Watching : ScriptedDialogs {
        Forms* forms = nullptr;
        std::vector<bool> splitShown;
        int messageBox(const QString& text, int style, const QString& title) override {
            splitShown.push_back(forms->isVisible(19));
            return ScriptedDialogs::messageBox(text, style, title);
        }
    } watching;
    watching.forms = &forms();
    // The watching backend is in place only around the close, and dialogs is restored at once for
    // the rest of the test.
    vb::setDialogBackend(&watching);
    f19.close(); // the close box
    vb::setDialogBackend(&dialogs);
    EXPECT_EQ(f1().Text13->Text(), QStringLiteral("900"));
    EXPECT_EQ(watching.texts(), QStringList{HealthBack});
    EXPECT_EQ(watching.splitShown, std::vector<bool>{false});
    EXPECT_EQ(f1().split, 0);
    EXPECT_FALSE(forms().isLoaded(19));
}

TEST_F(Custody, SharedCareExcludesSplitCustody) {
    f5().Check3->setValueQuietly(1);
    f1().Text13->setText(QStringLiteral("1200"));
    f1().Combo13->setText(QStringLiteral("2"));
    f1().Command20->press();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral(
        "We love complex custody cases but but we are are unable to calculate split custody and "
        "shared custody at the same time.\r\n\r\nThe math can be done but we are uncertain how to "
        "craft an acceptable worksheet in this scenario.  A worksheet in this scenario would "
        "easily reach 11+ pages.\r\n\r\n")));
    // The expected prefix already holds both paragraph breaks, so no further one may follow; the
    // caption, the window, the cost and the children count stay unchanged.
    EXPECT_EQ(dialogs.messages[0].text.count(QStringLiteral("\r\n\r\n")), 2);
    EXPECT_EQ(f1().Command20->Caption(), QStringLiteral("Split"));
    EXPECT_FALSE(forms().isVisible(19));
    EXPECT_EQ(f1().Text13->Text(), QStringLiteral("1200"));
    EXPECT_EQ(f1().Combo13->Text(), QStringLiteral("2"));
}

// ---- Split custody window --------------------------------------------------------------------------------

TEST_F(Custody, SplitWindowLoadsAndActivates) {
    // Unloading first makes Form19() build the window again, so the load-time captions are
    // checked.
    forms().unload(19); // start-up built it
    f1().Text1->setText(QStringLiteral("Ann"));
    Form19& f19 = forms().Form19();
    EXPECT_EQ(f19.Caption(), QStringLiteral("Split Custody"));
    EXPECT_EQ(f19.Label1->Caption(), QStringLiteral("Ann"));
    // Label2 stays empty until Form_Activate fills it; activation also sets split and
    // form19visible to 1.
    EXPECT_EQ(f19.Label2->Caption(), QString());
    EXPECT_EQ(f19.Label7->Caption(), QStringLiteral("Offset Amount"));
    EXPECT_EQ(f19.Combo1->Text(), QStringLiteral("1"));
    EXPECT_EQ(f19.Combo2->ListCount(), 5);
    EXPECT_EQ(f19.Combo2->List(4), QStringLiteral("5"));
    EXPECT_GE(f19.Top(), 0);

    f19.Form_Activate();
    EXPECT_EQ(f19.Label2->Caption(), QStringLiteral("Custodial Parent"));
    EXPECT_EQ(f1().split, 1);
    EXPECT_EQ(f19.form19visible, 1);
}

TEST_F(Custody, RefreshRefusesExtraordinaryVisitation) {
    Form19& f19 = forms().Form19();
    // This visitation range makes Refresh show only the refusal; split stays 1 and no amount is
    // written to Label6.
    f1().Combo14->setText(QStringLiteral("128 to 145"));
    f1().split = 1;
    f19.Command1->press();
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("Sorry.  The split custoday calculation is unavailable "
                                         "when a parent has extraordinary visitation days.")});
    EXPECT_EQ(f1().split, 1);
    EXPECT_EQ(f19.Label6->Caption(), QString());
}

TEST_F(Custody, RefreshComputesBothPassesAndPutsTheCaseBack) {
    std::vector<Pair> pairs = exchangedPairs(forms());
    fillDistinct(pairs);
    forms().Form7().Check1->setValueQuietly(1);
    f22().List1->AddItem(QStringLiteral("Acme"));
    f1().Combo13->setText(QStringLiteral("4"));
    f1().Combo4->setText(QStringLiteral("2"));
    f1().Combo5->setText(QStringLiteral("3"));
    f1().Text1->setText(QStringLiteral("Ann"));
    f1().Text2->setText(QStringLiteral("Bob"));
    f1().Text3->setText(QStringLiteral("60000.00"));
    f1().Text4->setText(QStringLiteral("30000.00"));
    f1().splitowe = QStringLiteral("NC");
    f5().calc_july();
    f5().calc_july();
    const auto before = snapshot(pairs);
    Form19& f19 = forms().Form19();
    f19.Form_Activate();
    // Combo2 feeds splitx and Combo1 splity, so 2 and 3 give splitx 3 and splity 2; sp1 to sp3
    // keep the texts of Combo13, Combo4 and Combo5.
    f19.Combo1->setText(QStringLiteral("2"));
    f19.Combo2->setText(QStringLiteral("3"));
    dialogs.messages.clear();
    f19.Command1->press();

    EXPECT_EQ(f1().splitx, 3);
    EXPECT_EQ(f1().splity, 2);
    EXPECT_EQ(f1().sp1, QStringLiteral("4"));
    EXPECT_EQ(f1().sp2, QStringLiteral("2"));
    EXPECT_EQ(f1().sp3, QStringLiteral("3"));
    EXPECT_EQ(f1().split, 0);
    EXPECT_GT(f19.nccs, 0);
    EXPECT_GT(f19.ccs, 0);
    EXPECT_EQ(f1().sp4, f19.nccs);
    EXPECT_EQ(f1().sp5, f19.ccs);
    EXPECT_EQ(f19.Label4->Caption(), vb::format(f19.nccs, QStringLiteral("$##,##0.00")));
    EXPECT_EQ(f19.Label5->Caption(), vb::format(f19.ccs, QStringLiteral("$##,##0.00")));
    EXPECT_EQ(f19.Label10->Caption(), vb::format(f19.nccmo, QStringLiteral("$##,##0.00")));
    EXPECT_EQ(f19.Label11->Caption(), vb::format(f19.ccmo, QStringLiteral("$##,##0.00")));
    // The difference is taken without sign, e.g. nccs 500 and ccs 200 give 300, shown as
    // "$300.00".
    EXPECT_DOUBLE_EQ(f19.csowed, std::fabs(f19.nccs - f19.ccs));
    EXPECT_DOUBLE_EQ(f19.cmo, std::fabs(f19.nccmo - f19.ccmo));
    EXPECT_EQ(f19.Label6->Caption(), vb::format(f19.csowed, QStringLiteral("$##,##0.00")));
    EXPECT_EQ(f19.Label12->Caption(), vb::format(f19.cmo, QStringLiteral("$##,##0.00")));
    EXPECT_EQ(f1().splitowe1, f19.Label6->Caption());
    // Equal amounts would leave no side owing, and the two following checks depend on which one is
    // greater.
    ASSERT_NE(f19.nccs, f19.ccs);
    EXPECT_EQ(f1().splitowe, f19.nccs > f19.ccs ? QStringLiteral("NC") : QStringLiteral("C"));
    EXPECT_EQ(f19.Label7->Caption(),
              f19.nccs > f19.ccs ? QStringLiteral("Ann owes:") : QStringLiteral("Bob owes:"));
    EXPECT_FALSE(f1().Label8->Visible());

    // After both passes every exchanged input is back as before, with empty ticks as "0", and
    // split is left at 0.
    EXPECT_EQ(differences(afterTwoExchanges(before), snapshot(pairs)), "");
    EXPECT_EQ(f1().Combo13->Text(), QStringLiteral("4"));
    EXPECT_EQ(list(f22().List1), QStringList{QStringLiteral("Acme")});
}

TEST_F(Custody, SplitWindowHelpShowsItsPageOrTheCommonMessage) {
    Form19& f19 = forms().Form19();
    f19.Command3->press();
    ASSERT_TRUE(forms().isVisible(18));
    EXPECT_EQ(forms().Form18().WebBrowser1->LocationURL(),
              Form18::pageAddress(QStringLiteral("/supporttopics/splitcustody.html")));
    EXPECT_TRUE(dialogs.messages.empty());

    forms().unload(18);
    Form18::failToLoad = true;
    // The destructor resets failToLoad at scope exit, even when an ASSERT returns from the test
    // early.
    struct Restore {
        ~Restore() { Form18::failToLoad = false; }
    } restore;
    f19.Command3->press();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("There is a problem viewing the help for 'Split Custody'\r\rHowever, you can "
                             "find us by visiting ") +
                  Form18::siteAddress());
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Vendrel 2016 - Internet Support"));
    EXPECT_EQ(dialogs.messages[0].style, vb::vbOKOnly);
}

TEST_F(Custody, ChoosingAChildrenCountRefreshes) {
    Form19& f19 = forms().Form19();
    // Index 3 is the item "4", and choosing it alone refreshes: splitx becomes 4 without pressing
    // Command1, and sp1 records Combo13's text.
    f19.Combo2->setListIndex(3);
    EXPECT_EQ(f1().splitx, 4);
    EXPECT_EQ(f1().sp1, QStringLiteral("1"));
}

} // namespace
