// The button column of the main window, its hover effect and the result labels.

#include "caseinfo/form4.h"
#include "documents/affidavit/form2.h"
#include "documents/form5.h"
#include "main/form1.h"
#include "settings/form12.h"
#include "settings/form18.h"
#include "tests/support/webapptest.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

namespace {

// Fixture for the main window's button column; bold() reads the font of fifteen column buttons and
// returns the captions of those shown bold, sorted, so a test can compare the set without caring
// about the order the buttons are listed in.
class Buttons : public WebAppTest {
  protected:
    // The bold buttons of the column, by caption.
    QStringList bold() {
        QStringList out;
        Form1& f = form1();
        for (vb::CommandButton* b : {f.Command21, f.Command14, f.Command15, f.Command4, f.Command7,
                                     f.Command24, f.Command22, f.Command5, f.Command2, f.Command6,
                                     f.Command17, f.Command20, f.Command9, f.Command3, f.Command1}) {
            // Only bold buttons contribute; a column with every font plain gives an empty list.
            if (b->FontBold()) out << b->Caption();
        }
        // The expected lists in the tests are written in the same alphabetical order, e.g.
        // {"CLIENT FILES Open and Save Files", "EXIT", "FORMS-PRINT"}, so equality holds only
        // after this sort.
        out.sort();
        return out;
    }
};

TEST_F(Buttons, HoverLeavesOneButtonOfTheSetBoldAndMovesThePopups) {
    Form1& f = started();
    EXPECT_EQ(bold(), QStringList({"CLIENT FILES Open and Save Files", "EXIT", "FORMS-PRINT"}));

    // Hovering Command5 opens List4 and takes the bold off the CLIENT FILES caption, leaving the
    // two captions that stay bold through the rest of the test.
    f.Command5->MouseMove();
    EXPECT_TRUE(f.List4->Visible());
    EXPECT_EQ(bold(), QStringList({"EXIT", "FORMS-PRINT"}));
    // Buttons that keep the forms popup open.
    for (vb::CommandButton* b : {f.Command15, f.Command14, f.Command21, f.Command17, f.Command7}) {
        b->MouseMove();
        EXPECT_TRUE(f.List4->Visible()) << b->Caption().toStdString();
        // Each hovered button must be bold next to the two permanent ones and nothing else, so
        // every pass also proves the previously hovered button lost its bold.
        QStringList expected = {b->Caption(), "FORMS-PRINT", "EXIT"};
        expected.sort();
        EXPECT_EQ(bold(), expected) << b->Caption().toStdString();
    }
    EXPECT_EQ(f.f.num(), 7);
    // Buttons that close it.
    for (vb::CommandButton* b : {f.Command1, f.Command2, f.Command3, f.Command4, f.Command6, f.Command20,
                                 f.Command22, f.Command24}) {
        // List4 is reopened before every hover, so each button in this list is checked for closing
        // it, not only the first.
        f.List4->setVisible(true);
        b->MouseMove();
        EXPECT_FALSE(f.List4->Visible()) << b->Caption().toStdString();
        EXPECT_TRUE(b->FontBold());
        // Command5 and Command1 stay bold beside whichever button was hovered last.
        EXPECT_TRUE(f.Command5->FontBold() && f.Command1->FontBold());
    }
    // The frames with a rule make none bold.
    f.List1->setListIndex(3);
    f.List4->setVisible(true);
    f.Frame2->MouseMove();
    // Hovering Frame2 with List1 at index 3 leaves it at 2 and closes List4; hovering Frame7
    // afterwards gives index 3 again.
    EXPECT_EQ(f.List1->ListIndex(), 2);
    EXPECT_FALSE(f.List4->Visible());
    EXPECT_EQ(bold(), QStringList({"EXIT", "FORMS-PRINT"}));
    f.Frame7->MouseMove();
    EXPECT_EQ(f.List1->ListIndex(), 3);
    EXPECT_EQ(f.f.num(), 0);

    // The resources popup opens over its label and closes over the background, which also empties the
    // clipboard.
    f.Label70->MouseMove();
    EXPECT_TRUE(f.List5->Visible());
    f.List4->setVisible(true);
    f.Label39->MouseMove();
    EXPECT_FALSE(f.List4->Visible());
    EXPECT_TRUE(f.List5->Visible());
    // The clipboard holds foreign text first, so the empty clipboard at the end shows the
    // background hover emptied it rather than it being empty already.
    QGuiApplication::clipboard()->setText("from another program");
    f.Command6->MouseMove();
    // Command6 is hovered first so it turns bold; the bold list checked after the Image4 hover
    // shows the background hover took that bold away again.
    f.Image4->MouseMove();
    EXPECT_FALSE(f.List5->Visible());
    EXPECT_EQ(bold(), QStringList({"EXIT", "FORMS-PRINT"}));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

TEST_F(Buttons, TheMouseOverAButtonIsNotTheMouseOverTheBackground) {
    Form1& f = started();
    // Real pointer events go through QTest rather than calling MouseMove directly, so the window
    // must be exposed first; after two moves to distinct points over Command5, List4 is polled for
    // up to HangMs because the event is handled asynchronously.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, HangMs));
    QTest::mouseMove(f.Command5, QPoint(10, 10));
    QTest::mouseMove(f.Command5, QPoint(12, 12));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.List4->Visible(); }, HangMs));
    EXPECT_EQ(f.f.num(), 5);
}

TEST_F(Buttons, HoveringFormsPrintReleasesTheCaseInformationWindowUnlessItIsOnScreen) {
    Form1& f = started();
    // Calling Form4() loads the case information window without showing it; a Command5 hover then
    // unloads it, while once it is shown the same hover leaves it on screen.
    forms().Form4();
    f.Command5->MouseMove();
    EXPECT_FALSE(forms().isLoaded(4));
    forms().Form4().Show();
    f.Command5->MouseMove();
    EXPECT_TRUE(forms().isVisible(4));
}

TEST_F(Buttons, GuardedButtonsGiveTheOpenChooserTheFocus) {
    Form1& f = started();
    forms().Form5().petitioner.clear();
    // With the petitioner empty, List1 at 12, m1 set and List3 open, none of the six guarded
    // buttons may open its window or change the step, and the main window stays up.
    f.List1->setListIndex(12);
    f.m1 = QStringLiteral("text4"); // an amount waits for its pay period
    f.List3->setVisible(true);
    for (vb::CommandButton* b :
         {f.Command21, f.Command14, f.Command15, f.Command24, f.Command22, f.Command23})
        b->press();
    EXPECT_EQ(f.List1->ListIndex(), 12);
    for (int n : {12, 2, 4, 6, 7})
        EXPECT_FALSE(forms().isVisible(n)) << n;
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(forms().Form5().petitioner, QStringLiteral("C")) << "Analysis fills the petitioner first";
    // College Cost has no guard.
    f.Command7->press();
    EXPECT_TRUE(forms().isVisible(20));
    EXPECT_FALSE(f.isVisible());
}

TEST_F(Buttons, ButtonsOpenTheirWindows) {
    Form1& f = started();
    f.List1->setListIndex(12);
    // Command22 opens window 6 and also puts List1 back to index 0.
    f.Command22->press();
    EXPECT_TRUE(forms().isVisible(6));
    EXPECT_EQ(f.List1->ListIndex(), 0) << "step reset";

    f.Command21->press();
    EXPECT_TRUE(forms().isVisible(12));
    // Placed right of the main window's edge, then over the main window by its own activation, which runs as
    // it is shown.
    EXPECT_EQ(forms().Form12().Top(), f.Top());
    EXPECT_EQ(forms().Form12().Left(), f.Left());

    // Each window opened becomes the active one; the spousal support window closes once it is left.
    f.Command9->press();
    EXPECT_TRUE(forms().isVisible(26));
    f.Command27->press();
    EXPECT_TRUE(forms().isVisible(9));
    f.Command23->press();
    EXPECT_TRUE(forms().isVisible(7));
    f.Command5->press();
    EXPECT_TRUE(f.isVisible());

    // Command14 and Command24 hide the main window as they open theirs; f.Show() in between makes
    // the second hidden check meaningful.
    f.Command14->press();
    EXPECT_TRUE(forms().isVisible(2));
    EXPECT_FALSE(f.isVisible());
    f.Show();
    f.Command24->press();
    EXPECT_TRUE(forms().isVisible(4));
    EXPECT_FALSE(f.isVisible());
    // No message box may appear during any of these presses.
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Buttons, ResultLabelsExplainThemselves) {
    Form1& f = started();
    // Each label click shows one message; messages are recorded in click order, so index 0 belongs
    // to Label95 and index 1 to Label94.
    f.Label95->Click();
    f.Label94->Click();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(
        dialogs.messages[0].text,
        "The Monthly Child Support Amount and Cash Medical Support is displayed here.  Each time you change "
        "information that could effect the level of support, the program automatically recalculates and "
        "quickly displays the new Monthly Support Amount.\r\n\r\nYou can instantly see how any change "
        "effects "
        "the total monthly obligation.");
    EXPECT_EQ(
        dialogs.messages[1].text,
        "The Monthly Child Support Amount is displayed here.  Each time you change information that could "
        "effect the level of support, the program automatically recalculates and quickly displays the new "
        "Monthly Support Amount.  In this way you can see how changes effect the amount of Child Support");

    dialogs.messages.clear();
    Form5& f5 = forms().Form5();
    // With evc at zero, Label59 shows nothing; at 1234.5 the amount appears with digit grouping
    // and two decimals, as $1,234.50.
    f5.evc = 0;
    f.Label59->Click();
    EXPECT_TRUE(dialogs.messages.empty());
    f5.evc = 1234.5;
    f.Label59->Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "In this case extraordinary visitation reduced child support by $1,234.50.\r\n\r\nReference "
              "Worksheet Form 1, Section III.a to see how this lowers child support.");

    // Label50 opens window 4 like Command24 does, but the main window stays visible.
    f.Label50->Click();
    EXPECT_TRUE(forms().isVisible(4));
    EXPECT_TRUE(f.isVisible());
}

TEST_F(Buttons, TheBeyondGuidelinesBarReportsAPageThatCannotBeShown) {
    Form1& f = started();
    // Form18 is made to fail loading and two Yes answers are queued, so clicking Label40 raises
    // three messages: the same statistics text twice and then the connection failure, which ends
    // with the test server's base address.
    Form18::failToLoad = true;
    forms().Form5().canmi = 30000;
    dialogs.answers = {vb::vbYes, vb::vbYes};
    f.Label40->Click();
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(dialogs.messages[1].text, dialogs.messages[0].text) << "the statistics are offered again";
    EXPECT_EQ(dialogs.messages[2].text,
              "Unable to connect to the internet using this function.\r\n\r\nHowever, you "
              "can find us by visiting " +
                  server.base());
    EXPECT_EQ(dialogs.messages[2].title, QStringLiteral("Vendrel 2016 - Internet Support"));
}

} // namespace

namespace {

class ClientFilesButton : public AppTest {};

TEST_F(ClientFilesButton, ShowsThePanelInPlaceOfTheFramesUntilAStepIsChosen) {
    // AppTest does not start the program for the test, so start() runs first and form1() fetches
    // the main window afterwards.
    start();
    Form1& f = form1();
    f.List1->setListIndex(2);
    // With List1 at step 2, Command4 shows Frame13 at top -70 and left 3150 and hides the seven
    // step frames and Label66 and Label39; choosing step 5 hides Frame13 again and shows Frame4.
    f.Command4->press();
    EXPECT_TRUE(f.Frame13->Visible());
    EXPECT_EQ(f.Frame13->Top(), -70);
    EXPECT_EQ(f.Frame13->Left(), 3150);
    for (vb::Frame* frame : {f.Frame1, f.Frame2, f.Frame3, f.Frame4, f.Frame5, f.Frame6, f.Frame7})
        EXPECT_FALSE(frame->Visible()) << frame->Name.toStdString();
    EXPECT_FALSE(f.Label66->Visible());
    EXPECT_FALSE(f.Label39->Visible());
    f.List1->setListIndex(5);
    EXPECT_FALSE(f.Frame13->Visible());
    EXPECT_TRUE(f.Frame4->Visible());
}

} // namespace
