// The lawyer list and the PINs kept for the lawyers.

#include "caseinfo/form10.h"
#include "caseinfo/form4.h"
#include "documents/form5.h"
#include "main/form1.h"
#include "tests/support/harness.h"

namespace {

// Writes the firm's lawyer list into vendrel.ini in the program folder. The list is read when the
// lawyer window activates, so a change needs another activation (as the first test does) to show.
class Lawyers : public AppTest {
  protected:
    void installLawyers(const QByteArray& list) {
        writeFile(programFolder() + "vendrel.ini", "[Firm]\nLawyers=" + list + "\n");
    }
    // Page 5 of the information window opens the lawyer list. The list is then activated by hand
    // so that it reads the lawyers and highlights the first row.
    Form10& openList() {
        Form4& info = forms().Form4();
        info.Show();
        info.Form_Activate();
        info.List1->setListIndex(5);
        Form10& list = forms().Form10();
        list.Form_Activate();
        return list;
    }
    // The user highlights a row and presses a button.
    static void pick(Form10& list, int row) {
        list.List1->setListIndex(row);
        list.List1->MouseDown();
    }
    QByteArray pinFile() { return readFile(configFolder() + "lawyerpin.txt"); }
    // Builds the PIN file as the window writes it: always 20 lines, each ended by CR LF, with
    // values past the end of `values` left empty.
    static QByteArray lines(const QStringList& values) {
        QByteArray out;
        for (int k = 0; k < 20; ++k)
            out += values.value(k).toLatin1() + "\r\n";
        return out;
    }
};

// The lawyers are listed sorted, so row 1 is Mary Zimmer. The entered PIN is trimmed and stored on
// the second line, and a names file records which lawyer each PIN line belongs to.
TEST_F(Lawyers, APinStaysWithItsLawyerWhenTheNamesChangeOrder) {
    installLawyers("Mary Zimmer, Carl Brown");
    start();
    Form10& list = openList();
    ASSERT_EQ(list.List1->List(0), QStringLiteral("Carl Brown")) << "sorted";
    pick(list, 1);
    dialogs.inputs.push_back(QStringLiteral("  IA-77  "));
    list.Command1->press();
    EXPECT_EQ(pinFile(), lines({"", "IA-77"}));
    EXPECT_EQ(readFile(configFolder() + "lawyerpin-names.txt"), lines({"Carl Brown", "Mary Zimmer"}));
    EXPECT_EQ(forms().Form5().lawyername, QStringLiteral("Mary Zimmer"));
    EXPECT_EQ(forms().Form5().lawyerpin, QStringLiteral("IA-77"));
    EXPECT_EQ(forms().Form4().Text1[2]->Text(), QStringLiteral("IA-77"));

    // A new lawyer sorts before both: Mary's PIN is still hers, nobody else's.
    installLawyers("Mary Zimmer, Carl Brown, Abe Adams");
    list.Form_Activate();
    ASSERT_EQ(list.List1->List(2), QStringLiteral("Mary Zimmer"));
    pick(list, 1);
    list.Command5->press();
    EXPECT_EQ(forms().Form5().lawyername, QStringLiteral("Carl Brown"));
    EXPECT_EQ(forms().Form5().lawyerpin, QString());
    Form10& again = openList();
    pick(again, 2);
    again.Command5->press();
    EXPECT_EQ(forms().Form5().lawyerpin, QStringLiteral("IA-77"));
}

// Selecting Bob with no PIN file must not keep Ann's "A-1" as Bob's PIN. Later, a Cancel on the
// PIN prompt leaves both the file and the case's PIN as they were.
TEST_F(Lawyers, CancelKeepsThePinAndAMissingFileCarriesNoPinToAnotherLawyer) {
    installLawyers("Ann Able, Bob Baker");
    start();
    Form5& f5 = forms().Form5();
    f5.lawyername = QStringLiteral("Ann Able");
    f5.lawyerpin = QStringLiteral("A-1");
    Form10& list = openList();
    pick(list, 1);
    list.Command5->press(); // no PIN file yet
    EXPECT_EQ(f5.lawyername, QStringLiteral("Bob Baker"));
    EXPECT_EQ(f5.lawyerpin, QString());

    Form10& again = openList();
    pick(again, 0);
    dialogs.inputs.push_back(QStringLiteral("A-1"));
    again.Command1->press();
    dialogs.inputs.push_back(std::nullopt); // Cancel
    again.Command1->press();
    EXPECT_EQ(pinFile(), lines({"A-1"}));
    EXPECT_EQ(f5.lawyerpin, QStringLiteral("A-1"));
}

TEST_F(Lawyers, ReturnWithoutAChoiceKeepsTheLawyer) {
    installLawyers("Ann Able, Bob Baker");
    start();
    Form5& f5 = forms().Form5();
    f5.lawyername = QStringLiteral("Bob Baker");
    Form10& list = openList();
    EXPECT_EQ(list.List1->ListIndex(), 0) << "the first row is highlighted";
    list.Command3->press();
    EXPECT_EQ(f5.lawyername, QStringLiteral("Bob Baker"));

    Form10& again = openList();
    pick(again, 0);
    again.Command3->press();
    EXPECT_EQ(f5.lawyername, QStringLiteral("Ann Able"));
    EXPECT_EQ(forms().Form4().Text1[1]->Text(), QStringLiteral("Ann Able")) << "the lawyer page rebuilt";
}

// 22 lawyers, "Lawyer A" to "Lawyer V". Row 21 is V, past the 20 PIN lines, so a message explains
// this and no PIN prompt is shown.
TEST_F(Lawyers, LawyersPastTheTwentiethAreListedButKeepNoPin) {
    QByteArray names;
    for (int k = 0; k < 22; ++k)
        names += (k ? ", " : "") + QByteArray("Lawyer ") + char('A' + k);
    installLawyers(names);
    start();
    Form10& list = openList();
    ASSERT_EQ(list.List1->ListCount(), 22);
    pick(list, 21);
    list.Command1->press();
    EXPECT_EQ(dialogs.texts().value(0),
              QStringLiteral("PINs can be kept for the first 20 lawyers of the list only.  No PIN can be kept "
                             "for Lawyer V."));
    EXPECT_TRUE(dialogs.prompts.empty());
}

TEST_F(Lawyers, SelectingWithoutAnyLawyerAsksForOne) {
    start();
    Form10& list = openList();
    list.Command5->press();
    EXPECT_EQ(dialogs.texts().value(0),
              QStringLiteral("You need to highlight a lawyer name to select that person"));
}

// Start-up gives the list the program's colour and the chosen wallpaper; the list is unloaded whenever it
// loses the activation, and every later build shows its own colour and no wallpaper.
TEST_F(Lawyers, BuiltAgainTheListHasItsOwnColourAndPicture) {
    // A wallpaper choice is stored before start-up, so the first build of the list gets it.
    writeFile(configFolder() + "vdl-pic.txt", "3\r\n");
    start();
    Form10& first = openList();
    // After an unload, each new build must show the window's own colour and no picture, twice
    // running, so the look does not depend on how many times the list was built.
    EXPECT_EQ(first.BackColor(), vb::RGB(249, 247, 255));
    EXPECT_TRUE(first.Image1->hasPicture());
    forms().unload(10);
    for (int opening = 0; opening < 2; ++opening) {
        Form10& again = openList();
        EXPECT_EQ(again.BackColor(), vb::RGB(221, 238, 255)) << opening;
        EXPECT_FALSE(again.Image1->hasPicture()) << opening;
        forms().unload(10);
    }
}

} // namespace
