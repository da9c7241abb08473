// The case information window: its menu, its pages and what leaving a field stores.

#include "caseinfo/form21.h"
#include "caseinfo/form4.h"
#include "documents/form5.h"
#include "main/form1.h"
#include "tests/support/harness.h"
#include "tools/form22.h"

#include <QTest>

namespace {

class Information : public AppTest {
  protected:
    // Starts the program, then shows and activates the information window before choosing the menu
    // row. The test then works on the page that `row` leads to, which the window keeps in `v` (7
    // for row 7, as checked further down).
    Form4& open(int row) {
        start();
        Form4& info = forms().Form4();
        info.Show();
        info.Form_Activate();
        info.List1->setListIndex(row);
        return info;
    }
    // Types `keys` into a field as the user does, one key at a time, through the field's key handling.
    static void type(vb::TextBox* box, const QString& keys) {
        // Each character is sent as a key event to the widget, so the field's own key filter
        // decides what stays. That is why the table below can check refused keys and the
        // separators the filter adds.
        for (QChar key : keys)
            QTest::keyClick(box, key.toLatin1());
    }
    // Leaves a field as the focus moving on does.
    static void leave(vb::TextBox* box) { box->LostFocus(); }
    // The remembered defaults file ends each line with CR LF, so splitting gives one empty element
    // after the last line. 14 stored lines therefore give 15 elements.
    QStringList rememberedLines() {
        return QString::fromLatin1(readFile(configFolder() + "vdlmem.txt")).split(QStringLiteral("\r\n"));
    }
};

// Each case lists the keys typed into an empty birth-date field and the text the filter must
// leave. One-digit months and days are padded, and separators are added or refused by position.
TEST_F(Information, DateFieldsTakeOnlyWellFormedDates) {
    struct Case {
        const char* keys;
        const char* text;
    } const cases[] = {
        {"123199", "12/31/99"}, // the separators come by themselves
        {"5/", "05/"},          // a one-digit month gets its leading zero
        {"05/7/", "05/07/"},    // so does a one-digit day
        {"13", "1"},            // no month above 12
        {"12/32", "12/3"},      // no day above 31
        {"00", "0"},            // no "00" month
        {"/", ""},              // no leading separator
        {"0/", "0"},            // nor one after a lone 0
        {"12//", "12/"},        // no separator right after a separator
        {"12/31/9/", "12/31/9"}, // no third separator
        {"1a2b", "12"},         // letters are refused
        {"1231999", "12/31/99"}, // eight characters at most
    };
    Form4& info = open(3);
    vb::TextBox* birth = info.Text1[27];
    ASSERT_NE(birth, nullptr);
    // The field is emptied before each case, so rules about a first key (no leading separator, no
    // month above 12) apply fresh every time.
    for (const Case& c : cases) {
        birth->setText(QString());
        type(birth, QString::fromLatin1(c.keys));
        EXPECT_EQ(birth->Text(), QString::fromLatin1(c.text)) << c.keys;
    }
    // Backspace is checked apart from the table: from "12/3" it gives "12/", even though the digit
    // removed follows a separator.
    birth->setText(QStringLiteral("12/3"));
    QTest::keyClick(birth, Qt::Key_Backspace);
    EXPECT_EQ(birth->Text(), QStringLiteral("12/")) << "backspace always works";
}

// Page 7 holds the county in Text1[1] and the docket in Text1[3]. Leaving either one copies it
// into the calculation form and rewrites vdlmem.txt, whose first line is the county.
TEST_F(Information, LeavingAnyFieldStoresItAndRewritesTheRememberedDefaults) {
    Form4& info = open(7);
    info.Text1[1]->setText(QStringLiteral("Polk"));
    leave(info.Text1[1]);
    EXPECT_EQ(forms().Form5().county, QStringLiteral("Polk"));
    EXPECT_EQ(rememberedLines().value(0), QStringLiteral("Polk"));

    info.Text1[3]->setText(QStringLiteral("DR 1234"));
    // The notes box is never left here. Its text is still stored when the docket is left, because
    // every leave stores the notes too.
    info.Text2[1]->setText(QStringLiteral("first line\r\nsecond line"));
    leave(info.Text1[3]);
    EXPECT_EQ(forms().Form5().docket, QStringLiteral("DR 1234"));
    EXPECT_EQ(forms().Form5().notes, QStringLiteral("first line\r\nsecond line")) << "notes go with every leave";
    EXPECT_EQ(rememberedLines().size(), 15) << "14 lines, each ended by CR LF";

    // Moving within the group keeps the page and what it shows.
    info.List1->setListIndex(10);
    EXPECT_EQ(info.Text1[3]->Text(), QStringLiteral("DR 1234"));
    EXPECT_EQ(info.v, 7);
}

// The field keeps focus while Escape arrives at the window. The typed text must still reach
// `copyto2`, and the window is unloaded (form 4 no longer loaded) while the main window comes
// back.
TEST_F(Information, EscapeKeepsWhatWasTypedInTheFocusedField) {
    Form4& info = open(30);
    Form1& main = forms().Form1();
    info.Text1[2]->SetFocus();
    info.Text1[2]->setText(QStringLiteral("Clerk of Court"));
    info.Form_KeyDown(vb::vbKeyEscape, 0);
    EXPECT_EQ(forms().Form5().copyto2, QStringLiteral("Clerk of Court"));
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(forms().isLoaded(4));
}

// The two role boxes are tied: index 0 in either box makes that parent the petitioner ("NC" or
// "C") and shows "Respondent" in the other box. Changing who is represented leaves `petitioner` as
// it was.
TEST_F(Information, ChoosingOneParentsRoleGivesTheOtherParentTheOtherRole) {
    Form4& info = open(2);
    Form5& f5 = forms().Form5();
    info.Combo1[2]->setCurrentIndex(0); // the noncustodial parent is the petitioner
    info.Combo1[2]->Click();
    EXPECT_EQ(f5.petitioner, QStringLiteral("NC"));
    EXPECT_EQ(info.Combo1[3]->Text(), QStringLiteral("Respondent"));
    info.Combo1[3]->setCurrentIndex(0);
    info.Combo1[3]->Click();
    EXPECT_EQ(f5.petitioner, QStringLiteral("C"));
    EXPECT_EQ(info.Combo1[2]->Text(), QStringLiteral("Respondent"));
    info.Combo1[1]->setCurrentIndex(1);
    info.Combo1[1]->Click();
    EXPECT_EQ(f5.represent, QStringLiteral("Respondent"));
    EXPECT_EQ(f5.petitioner, QStringLiteral("C"));
}

// Each key in the name field updates the main window's name box, with the trailing space dropped.
// After "Ann " the main box shows "Ann", and two backspaces (to "Ann", then "An") show "An".
TEST_F(Information, TheParentNameFieldIsTheMainWindowsNameBox) {
    Form4& info = open(3);
    Form1& main = forms().Form1();
    type(info.Text1[1], QStringLiteral("Ann "));
    EXPECT_EQ(main.Text1->Text(), QStringLiteral("Ann"));
    QTest::keyClick(info.Text1[1], Qt::Key_Backspace);
    QTest::keyClick(info.Text1[1], Qt::Key_Backspace);
    EXPECT_EQ(main.Text1->Text(), QStringLiteral("An"));
}

// Leaving the firm name keeps a firm the case already has. An empty or all-blank firm is replaced
// by the main window's `firmname`, whichever of the two empty forms it takes.
TEST_F(Information, LeavingTheFirmNameKeepsTheCasesFirmAndFillsAnEmptyOne) {
    Form4& info = open(6);
    Form5& f5 = forms().Form5();
    forms().Form1().firmname = QStringLiteral("Install Firm");
    f5.firmname = QStringLiteral("Smith & Jones");
    leave(info.Text1[1]);
    EXPECT_EQ(f5.firmname, QStringLiteral("Smith & Jones"));
    for (const char* empty : {"", "  "}) {
        f5.firmname = QLatin1String(empty);
        leave(info.Text1[1]);
        EXPECT_EQ(f5.firmname, QStringLiteral("Install Firm"));
    }
    info.Text1[4]->setText(QStringLiteral("IA"));
    leave(info.Text1[4]);
    EXPECT_EQ(f5.firmstate, QStringLiteral("IA"));
}

// A dependent row is laid out in fixed columns: the name padded to 24 characters, the date from
// column 24, four Y/N flags, the SSN and the role. With the date at 24, its first '/' falls at 26,
// which is where the readers locate the flags.
TEST_F(Information, DependentRowsStandInTheirFixedColumns) {
    Form4& info = open(26);
    Form1& main = forms().Form1();
    info.Text1[1]->setText(QStringLiteral("Amy"));
    info.Text1[2]->setText(QStringLiteral("05/12/08"));
    info.Combo1[2]->setCurrentIndex(1); // in-court statement: Yes
    info.Text1[3]->setText(QStringLiteral("123-45-6789"));
    info.Combo1[5]->setCurrentIndex(1); // Respondent
    info.Command1[2]->press();
    ASSERT_EQ(main.List2->ListCount(), 1);
    EXPECT_EQ(main.List2->List(0), QStringLiteral("Amy                     05/12/08 N Y N Y 123-45-6789 Respondent "));
    EXPECT_EQ(main.List2->List(0).indexOf(u'/'), 26) << "the readers find the flags from the first /";
    // Cleared to the answers a new page shows; the whose-child box keeps its choice.
    EXPECT_EQ(info.Text1[1]->Text(), QString());
    EXPECT_EQ(info.Combo1[4]->Text(), QStringLiteral("Yes"));
    EXPECT_EQ(info.Combo1[5]->Text(), QStringLiteral("Respondent"));

    // A 22-character name still gets its padding to column 24, and an empty SSN leaves two spaces
    // between the last flag and the role.
    info.Text1[1]->setText(QStringLiteral("Bartholomew Alexanders"));
    info.Text1[2]->setText(QStringLiteral("01/02/03"));
    info.Command1[2]->press();
    EXPECT_EQ(main.List2->List(1), QStringLiteral("Bartholomew Alexanders  01/02/03 N N N Y  Respondent "));

    // The same child twice is refused.
    info.Text1[1]->setText(QStringLiteral("Amy"));
    info.Text1[2]->setText(QStringLiteral("05/12/08"));
    info.Combo1[2]->setCurrentIndex(1);
    info.Text1[3]->setText(QStringLiteral("123-45-6789"));
    info.Command1[2]->press();
    EXPECT_EQ(dialogs.texts().value(0), QStringLiteral("This information already exists"));
    EXPECT_EQ(main.List2->ListCount(), 2);
}

// A year of one digit ("8") is refused before any row is added, and the message gives a two-digit
// example.
TEST_F(Information, AnUnfinishedBirthYearIsRefusedWithAnExample) {
    Form4& info = open(26);
    info.Text1[1]->setText(QStringLiteral("Amy"));
    info.Text1[2]->setText(QStringLiteral("05/12/8"));
    info.Command1[2]->press();
    EXPECT_EQ(dialogs.texts().value(0),
              QStringLiteral("Please finish the year of birth\r\r(example: 05/12/98 or 05/12/08)"));
    EXPECT_EQ(forms().Form1().List2->ListCount(), 0);
}

// The dependent name refuses '/' both as a key and in text set directly, because a '/' in the name
// would move the first '/' the row readers look for.
TEST_F(Information, ADependentsNameRefusesTheSeparatorTypedOrPasted) {
    Form4& info = open(26);
    type(info.Text1[1], QStringLiteral("A/my"));
    EXPECT_EQ(info.Text1[1]->Text(), QStringLiteral("Amy"));
    info.Text1[1]->setText(QStringLiteral("Amy/Lee"));
    EXPECT_EQ(info.Text1[1]->Text(), QStringLiteral("AmyLee"));
}

// The row is added to the main window's list, and the page is then left and re-entered so that its
// list is rebuilt from the main list. Remove asks "Remove <row>?" and deletes the row only on Yes.
TEST_F(Information, RemovingAskesFirstAndKeepsTheRowOnNo) {
    Form4& info = open(26);
    forms().Form1().List2->AddItem(QStringLiteral("row one"));
    info.List1->setListIndex(0);
    info.List1->setListIndex(26);
    info.List2[1]->setListIndex(0);
    dialogs.answers.push_back(vb::vbNo);
    info.Command1[3]->press();
    EXPECT_EQ(dialogs.messages.back().text, QStringLiteral("Remove row one?"));
    EXPECT_EQ(dialogs.messages.back().title, QStringLiteral("Remove"));
    EXPECT_EQ(forms().Form1().List2->ListCount(), 1);
    dialogs.answers.push_back(vb::vbYes);
    info.Command1[3]->press();
    EXPECT_EQ(forms().Form1().List2->ListCount(), 0);
}

// Each entry point opens its window and hides the one it came from, and each return button brings
// the caller back. From the employer window, the return lands on the introduction page (`v` 0),
// not on the page that opened it.
TEST_F(Information, EveryWayInReachesItsWindow) {
    start();
    Form1& main = forms().Form1();
    main.List1->setListIndex(11);
    ASSERT_TRUE(forms().isVisible(4));
    EXPECT_EQ(forms().Form4().Caption(), QStringLiteral("Vendrel 2016 -  Information For Forms and Documents"));
    EXPECT_FALSE(main.isVisible());
    forms().Form4().Form_KeyDown(vb::vbKeyEscape, 0);
    EXPECT_TRUE(main.isVisible());

    main.List4->setListIndex(7); // "  Income Withholding Notice"
    EXPECT_TRUE(forms().isVisible(21));
    EXPECT_FALSE(main.isVisible());
    forms().Form21().Command4->press();
    EXPECT_TRUE(main.isVisible());

    main.Label50->Click();
    EXPECT_TRUE(forms().isVisible(4));
    EXPECT_EQ(forms().Form4().v, 2) << "the petitioner page";
    forms().Form4().List1->setListIndex(4);
    EXPECT_TRUE(forms().isVisible(22));
    EXPECT_FALSE(forms().isVisible(4));
    forms().Form22().Command2->press();
    EXPECT_TRUE(forms().isVisible(4));
    EXPECT_EQ(forms().Form4().v, 0) << "back on the introduction page";
}

} // namespace
