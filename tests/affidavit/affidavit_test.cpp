// The affidavit window: its rows, its store, its ways out, its help and the calculator.

#include "documents/affidavit/affidavitlists.h"
#include "documents/affidavit/form2.h"
#include "main/form1.h"
#include "platform/clock.h"
#include "tests/clientfile/roundtrip.h"
#include "tests/support/harness.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Fixture for the affidavit window: open brings the window up on one entry of its section list,
// and rows reads a list box back so tests compare whole rows as strings.
class Affidavit : public AppTest {
  protected:
    // start must run before forms() hands out the window. Setting List1's index afterwards is what
    // loads a section: entry 5 shows the real estate rows and entry 31 the installments.
    Form2& open(int entry) {
        start();
        Form2& f = forms().Form2();
        f.Show();
        f.List1->setListIndex(entry);
        return f;
    }
    // Copies the items in display order, index 0 first, so an expected list compares in one
    // EXPECT_EQ.
    QStringList rows(vb::ListBox* list) {
        QStringList out;
        for (int i = 0; i < list->ListCount(); ++i)
            out << list->List(i);
        return out;
    }
};

TEST_F(Affidavit, AssetRowFromTheExample) {
    Form2& f = open(5);
    EXPECT_EQ(f.Label3->Caption(), QStringLiteral("REAL ESTATE"));
    f.Text3->setText(QStringLiteral("Home"));
    // The owner Wife becomes the letter W in the row, as the legend checked in
    // LoadSetsTheDatesAndTheLegend spells out.
    f.Combo1->setText(QStringLiteral("Wife"));
    f.Text4->setText(QStringLiteral("850"));
    // LostFocus is called directly because setText moves no focus; it formats the amount to two
    // decimals, so 850 becomes 850.00.
    f.Text4->LostFocus();
    f.Text5->setText(QStringLiteral("620.5"));
    f.Text5->LostFocus();
    EXPECT_EQ(f.Text5->Text(), QStringLiteral("620.50"));
    f.Command1->press();
    // The row has fixed widths: the description padded to 30, the owner's letter centred in 5,
    // then each amount right-aligned in 11 with one blank between them, so 30 + 5 + 11 + 1 + 11 =
    // 58.
    const QString row = QStringLiteral("Home") + QString(26, u' ') + QStringLiteral("  W  ") + QString(5, u' ') +
                        QStringLiteral("850.00 ") + QString(5, u' ') + QStringLiteral("620.50");
    ASSERT_EQ(row.size(), 58);
    EXPECT_EQ(rows(f.List2), QStringList{row});
    // The store counts its rows from 1, so row(1) is the first, and counted() reports how many it
    // holds.
    const affidavitlists::List& stored = affidavitlists::list(affidavitlists::realestate);
    EXPECT_EQ(stored.counted(), 1);
    EXPECT_EQ(stored.row(1), row);
}

TEST_F(Affidavit, UnknownValueAndRowClick) {
    Form2& f = open(6);
    f.Text3->setText(QStringLiteral("Car"));
    // Pressing U in the value box puts the word Unknown there instead of the letter.
    QTest::keyClick(f.Text4, Qt::Key_U);
    EXPECT_EQ(f.Text4->Text(), QStringLiteral("Unknown"));
    f.Command1->press();
    const QString row = f.List2->List(0);
    // The value column starts at 35 and is 11 wide, right-aligned, so Unknown sits after four
    // blanks.
    EXPECT_EQ(row.mid(35, 11), QStringLiteral("    Unknown"));
    // Choosing the row reads it back into the boxes: the blank second amount comes back as 0.00
    // and the button turns to Replace.
    f.List2->setListIndex(0);
    EXPECT_EQ(f.Text4->Text(), QStringLiteral("Unknown"));
    EXPECT_EQ(f.Text5->Text(), QStringLiteral("0.00"));
    EXPECT_EQ(f.Command1->Caption(), QStringLiteral("Replace"));
}

TEST_F(Affidavit, TooWideAmountIsRefusedAndBlankDescriptionAddsNothing) {
    Form2& f = open(5);
    f.Text3->setText(QStringLiteral("Farm"));
    // An 11-digit amount is refused with a message when Add is pressed, and no row is made.
    f.Text4->setText(QStringLiteral("12345678901"));
    f.Text4->LostFocus();
    f.Command1->press();
    EXPECT_EQ(f.List2->ListCount(), 0);
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back().text, QStringLiteral("This amount is too large to fit on the affidavit."));
    // A description of blanks only counts as empty and is refused with its own message.
    f.Text3->setText(QStringLiteral("   "));
    f.Command1->press();
    EXPECT_EQ(f.List2->ListCount(), 0);
    EXPECT_EQ(dialogs.messages.back().text, QStringLiteral("Please enter an asset description in the above boxes."));
}

TEST_F(Affidavit, ReplaceActsOnTheMatchingRow) {
    Form2& f = open(5);
    for (const char* d : {"Alpha", "Beta"}) {
        f.Text3->setText(QString::fromLatin1(d));
        f.Text4->setText(QStringLiteral("1.00"));
        f.Command1->press();
    }
    f.List2->setListIndex(0); // Alpha chosen, then another description typed
    f.Text3->setText(QStringLiteral("x"));
    // The typed description matches Beta regardless of case and surrounding blanks, so Replace
    // acts on Beta and not on the row clicked.
    f.Text3->setText(QStringLiteral("  bETA "));
    EXPECT_EQ(f.Command1->Caption(), QStringLiteral("Replace"));
    f.Text4->setText(QStringLiteral("2.00"));
    f.Command1->press();
    const QStringList list = rows(f.List2);
    ASSERT_EQ(list.size(), 2);
    EXPECT_TRUE(list[0].startsWith(QStringLiteral("Alpha")));
    // Alpha keeps its first amount, which shows the clicked row was left alone.
    EXPECT_EQ(list[0].mid(35, 11).trimmed(), QStringLiteral("1.00"));
    EXPECT_EQ(list[1].mid(35, 11).trimmed(), QStringLiteral("2.00"));
}

TEST_F(Affidavit, AddAndReplaceLeaveAnEmptyEntryWithoutClearOrDelete) {
    // Descriptions of every length the add operation rewrites differently: short, blanks around it, and the
    // full thirty characters.
    Form2& f = open(5);
    for (const QString& description :
         {QStringLiteral("Cabin"), QStringLiteral("  Lake lot "), QStringLiteral("Farm ground north of Ames, 40a")}) {
        SCOPED_TRACE(description.toStdString());
        f.Text3->setText(description);
        f.Text4->setText(QStringLiteral("1000.00"));
        // Clear shows while the entry holds text.
        EXPECT_TRUE(f.Command17->isVisibleTo(f.Frame2));
        f.Command1->press();
        ASSERT_EQ(f.List2->ListCount(), 1);
        EXPECT_EQ(f.Text3->Text(), QString());
        EXPECT_EQ(f.Command1->Caption(), QStringLiteral("Add"));
        EXPECT_FALSE(f.Command17->isVisibleTo(f.Frame2)) << "Clear after Add";
        EXPECT_FALSE(f.Command2->isVisibleTo(f.Frame2)) << "Delete after Add";

        // Chosen by a click, replaced: the entry is empty and nothing is left to delete.
        f.List2->setListIndex(0);
        EXPECT_EQ(f.Command1->Caption(), QStringLiteral("Replace"));
        EXPECT_TRUE(f.Command2->isVisibleTo(f.Frame2));
        f.Text4->setText(QStringLiteral("2000.00"));
        f.Command1->press();
        EXPECT_EQ(f.Text3->Text(), QString());
        EXPECT_EQ(f.Command1->Caption(), QStringLiteral("Add"));
        EXPECT_FALSE(f.Command17->isVisibleTo(f.Frame2)) << "Clear after Replace";
        EXPECT_FALSE(f.Command2->isVisibleTo(f.Frame2)) << "Delete after Replace";
        // Delete is pressed while hidden to show it no longer acts on the row just replaced.
        f.Command2->press();
        ASSERT_EQ(rows(f.List2).size(), 1) << "the replaced row stays";
        EXPECT_EQ(f.List2->List(0).mid(35, 11).trimmed(), QStringLiteral("2000.00"));
        EXPECT_EQ(affidavitlists::list(affidavitlists::realestate).counted(), 1);
        // Emptying List2 and storing it resets the real estate store, so each description starts
        // from no rows and the count of 1 holds.
        f.List2->Clear();
        affidavitlists::storeassets(f);
    }
}

TEST_F(Affidavit, ABlankPaymentStaysBlankWhenItsRowIsReplacedByDescription) {
    Form2& f = open(31);
    f.Text14->setText(QStringLiteral("Storage unit"));
    f.Text16->setText(QStringLiteral("300.00"));
    f.Command13->press();
    // The description typed again names the row: its payment was never entered and stays so.
    f.Text14->setText(QStringLiteral("storage UNIT"));
    EXPECT_EQ(f.Command13->Caption(), QStringLiteral("Replace"));
    EXPECT_EQ(f.Text15->Text(), QString());
    EXPECT_EQ(f.Text16->Text(), QStringLiteral("300.00"));
    f.Text16->setText(QStringLiteral("250.00"));
    f.Command13->press();
    // The row takes the description as typed the second time.
    const QString row = QStringLiteral("storage UNIT") + QString(18, u' ') + QStringLiteral("  ") + QString(10, u' ') +
                        QStringLiteral("  ") + QString(4, u' ') + QStringLiteral("250.00");
    EXPECT_EQ(rows(f.List4), QStringList{row});
    EXPECT_EQ(affidavitlists::list(affidavitlists::installments).row(1), row);
}

TEST_F(Affidavit, HelpWithNoEntryChosenHasNoSubject) {
    Form2& f = open(5);
    // Index -1 leaves no entry chosen, so help has no subject to name.
    f.List1->setListIndex(-1);
    f.Command6->press();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("No help is available for this subject"));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Sorry"));
}

TEST_F(Affidavit, ExpenseRowSuggestionsAndFlag) {
    Form2& f = open(19);
    // Entry 19 opens on household expenses with ten suggested rows already listed and the Tips
    // button showing.
    EXPECT_EQ(f.Label15->Caption(), QStringLiteral("Household Expenses"));
    EXPECT_EQ(f.List3->ListCount(), 10);
    EXPECT_TRUE(f.Command19->Visible());
    f.Text12->setText(QStringLiteral("Rent"));
    f.Text13->setText(QStringLiteral("650"));
    f.Command11->press();
    // An expense row is the description padded to 30, then the amount right-aligned in 9.
    const QString rent = QStringLiteral("Rent") + QString(26, u' ') + QStringLiteral("   650.00");
    EXPECT_TRUE(rows(f.List3).contains(rent));
    EXPECT_EQ(f.old1.text(), QStringLiteral("-1"));
    // The store now holds eleven: the ten suggestions plus Rent.
    EXPECT_EQ(affidavitlists::list(affidavitlists::householdexp).counted(), 11);
    // Going to entry 20 and back reloads the section from the store.
    f.List1->setListIndex(20);
    f.List1->setListIndex(19);
    EXPECT_EQ(f.List3->ListCount(), 11); // each row once
    // Tips on: the suggestions are offered again, but never beside their stored copies.
    f.Command19->press();
    EXPECT_EQ(f.Command19->Caption(), QStringLiteral("No Tips"));
    EXPECT_EQ(f.List3->ListCount(), 11);
    f.Command19->press();
    EXPECT_EQ(f.Command19->Caption(), QStringLiteral("Tips"));
}

TEST_F(Affidavit, ExpenseEmptyAmountAndEnterAdds) {
    Form2& f = open(30);
    EXPECT_EQ(f.List3->ListCount(), 0);
    f.Text12->setText(QStringLiteral("Storage"));
    // Return in the amount box adds like the button. With no amount the row is the description
    // padded to 39, here 7 + 32.
    QTest::keyClick(f.Text13, Qt::Key_Return);
    EXPECT_EQ(rows(f.List3), QStringList{QStringLiteral("Storage") + QString(32, u' ')});
}

TEST_F(Affidavit, InstallmentRowFromTheExample) {
    Form2& f = open(31);
    EXPECT_EQ(f.Label16->Caption(), QStringLiteral("Installments and Other Debts"));
    f.Text14->setText(QStringLiteral("Car loan"));
    f.Text15->setText(QStringLiteral("325.5"));
    f.Text15->LostFocus();
    f.Text16->setText(QStringLiteral("840"));
    f.Text16->LostFocus();
    f.Command13->press();
    // Payment and balance each take 10 columns after a two-blank gap: 30 + 2 + 10 + 2 + 10 = 54.
    const QString row = QStringLiteral("Car loan") + QString(22, u' ') + QStringLiteral("  ") + QString(4, u' ') +
                        QStringLiteral("325.50  ") + QString(4, u' ') + QStringLiteral("840.00");
    ASSERT_EQ(row.size(), 54);
    EXPECT_EQ(rows(f.List4), QStringList{row});
    EXPECT_EQ(affidavitlists::list(affidavitlists::installments).row(1), row);
    f.List4->setListIndex(0);
    EXPECT_EQ(f.Text15->Text(), QStringLiteral("325.50"));
    // Command14 deletes the chosen row from both the list box and the store.
    f.Command14->press();
    EXPECT_EQ(f.List4->ListCount(), 0);
    EXPECT_EQ(affidavitlists::list(affidavitlists::installments).counted(), 0);
}

TEST_F(Affidavit, AmountKeyFilters) {
    Form2& f = open(16);
    struct Case {
        vb::TextBox* box;
        const char* typed;
        const char* expected;
    } cases[] = {{f.Text8, "1a2.3.4", "12.34"}, {f.Text6, "150-", "150"}, {f.Text17, "9,9", "99"}};
    for (const Case& c : cases) {
        QTest::keyClicks(c.box, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.box->Text(), QString::fromLatin1(c.expected)) << c.typed;
    }
}

TEST_F(Affidavit, EmptyRowDoesNotDropTheRowsAfterIt) {
    Form2& f = open(2);
    affidavitlists::List& l = affidavitlists::list(affidavitlists::vehicles);
    // Slot 0 is unused because rows count from 1. The empty row 2 lies within the count of 4.
    l.rows = {QString(), QStringLiteral("A"), QString(), QStringLiteral("C"), QStringLiteral("D")};
    l.count = 4;
    // Switching to entry 6 loads the vehicles rows into List2, skipping the empty one and keeping
    // those after it.
    f.List1->setListIndex(6);
    EXPECT_EQ(rows(f.List2), (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")}));
}

TEST_F(Affidavit, EveryWayOutShowsTheMainWindow) {
    start();
    Form1& main = form1();
    // Four ways out: the Command9 button, entry 0 of the section list, Escape in that list, and
    // closing the window.
    const std::function<void(Form2&)> ways[] = {
        [](Form2& f) { f.Command9->press(); },
        [](Form2& f) { f.List1->setListIndex(0); },
        [](Form2& f) { QTest::keyClick(f.List1, Qt::Key_Escape); },
        [](Form2& f) { f.close(); },
    };
    for (const auto& way : ways) {
        // Command14 of the main window opens the affidavit on entry 2 and hides the main window.
        main.Command14->press();
        Form2& f = forms().Form2();
        ASSERT_TRUE(f.isVisible());
        EXPECT_FALSE(main.isVisible());
        EXPECT_EQ(f.List1->ListIndex(), 2);
        way(f);
        EXPECT_TRUE(main.isVisible());
        EXPECT_FALSE(f.isVisible());
    }
    // Step 13 of the step list opens it too.
    main.List1->setListIndex(13);
    EXPECT_TRUE(forms().Form2().isVisible());
}

TEST_F(Affidavit, SectionHelp) {
    Form2& f = open(5);
    f.Command6->press();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Help - Real Estate"));
    // Help text for a section ends with a carriage return.
    EXPECT_TRUE(dialogs.messages[0].text.endsWith(u'\r'));
    // Entry 2 has no help and gets the Sorry message.
    f.List1->setListIndex(2);
    f.Command6->press();
    EXPECT_EQ(dialogs.messages.back().text, QStringLiteral("No help is available for this subject"));
    EXPECT_EQ(dialogs.messages.back().title, QStringLiteral("Sorry"));
    // Entry 0 is one of the ways out of the window, so pressing help after it adds no message.
    f.List1->setListIndex(0);
    const size_t shown = dialogs.messages.size();
    f.Command6->press();
    EXPECT_EQ(dialogs.messages.size(), shown);
}

TEST_F(Affidavit, EveryOpeningEntryHasHelp) {
    Form2& f = open(2);
    // Each listed entry must give a help message whose title begins with Help -; the window opens
    // at entry 2, which has none.
    for (int entry : {3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                      30, 31, 32}) {
        f.List1->setListIndex(entry);
        f.Command6->press();
        ASSERT_FALSE(dialogs.messages.empty());
        EXPECT_TRUE(dialogs.messages.back().title.startsWith(QStringLiteral("Help - "))) << entry;
    }
}

TEST_F(Affidavit, Calculator) {
    QTemporaryDir bin;
    Form2& f = open(2);
    // Counting from here leaves out the programs that start-up launched.
    const size_t before = launcher.started.size(); // the start-up's own programs
    const QByteArray savedPath = qgetenv("PATH");
    // A PATH holding only the empty temporary folder makes the search find nothing, so no program
    // starts and the user is told.
    qputenv("PATH", bin.path().toLocal8Bit());
    f.Command7->press();
    EXPECT_EQ(launcher.started.size(), before);
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back().text, QStringLiteral("No calculator found"));
    const QString calc = bin.path() + QStringLiteral("/galculator");
    writeFile(calc, "#!/bin/sh\n");
    // Owner read and execute rights are enough for the search to take the script as a calculator;
    // it is then started by its full path with no arguments.
    QFile::setPermissions(calc, QFile::ReadOwner | QFile::ExeOwner);
    f.Command7->press();
    // PATH is put back before the checks on what was launched.
    qputenv("PATH", savedPath);
    ASSERT_EQ(launcher.started.size(), before + 1);
    EXPECT_EQ(launcher.started.back().program, calc);
    EXPECT_TRUE(launcher.started.back().arguments.isEmpty());
}

TEST_F(Affidavit, LoadSetsTheDatesAndTheLegend) {
    // The clock is set before opening, because loading fills both date groups from it.
    platform::setNow(QDateTime(QDate(2016, 3, 12), QTime(9, 0)));
    Form2& f = open(3);
    EXPECT_EQ(f.Combo4->Text(), QStringLiteral("March"));
    EXPECT_EQ(f.Combo5->Text(), QStringLiteral("12th"));
    EXPECT_EQ(f.Combo6->Text(), QStringLiteral("2016"));
    EXPECT_EQ(f.Combo7->Text(), QStringLiteral("March"));
    EXPECT_EQ(f.Combo8->Text(), QStringLiteral("12th"));
    EXPECT_EQ(f.Combo9->Text(), QStringLiteral("2016"));
    EXPECT_EQ(f.Label23->Caption(), QStringLiteral("J = Joint   H = Husband   W = Wife   C = With Child\r\n"
                                                   "T = With 3rd Party   P = Petitioner   R = Respondent"));
    // 21 and 23 take the ending of their last digit, while 13 takes th.
    EXPECT_EQ(Form2::dayName(21), QStringLiteral("21st"));
    EXPECT_EQ(Form2::dayName(13), QStringLiteral("13th"));
    EXPECT_EQ(Form2::dayName(23), QStringLiteral("23rd"));
    // Clicking Label37 blanks Combo7 to nine spaces rather than to an empty string.
    f.Label37->Click();
    EXPECT_EQ(f.Combo7->Text(), QString(9, u' '));
}

// A list counting more rows than it holds cannot be written: the save of the client file logs the store's
// failure (site "M1-sv", subscript out of range 9) in the configuration folder, not in the current folder.
TEST_F(Affidavit, StoreFailureLogGoesToTheConfigurationFolder) {
    start();
    const QString current = QDir::currentPath();
    // Working from the home folder makes the last check meaningful, since a log written to the
    // current folder would appear there.
    QDir::setCurrent(home());
    affidavitlists::List& vehicles = affidavitlists::list(affidavitlists::vehicles);
    // Only one row follows slot 0 while the count claims two, so storing the list fails.
    vehicles.rows = {QString(), QStringLiteral("Car")};
    vehicles.count = 2;
    // The queued name answers the save dialog, and Command11 of the main window saves the client
    // file.
    dialogs.fileNames.push_back(home() + QStringLiteral("/case.vdl"));
    form1().Command11->press();
    QDir::setCurrent(current);
    EXPECT_EQ(readFile(configFolder() + QStringLiteral("vdl-fa.txt")), QByteArray("M1-sv9\r\n"));
    EXPECT_FALSE(QFile::exists(home() + QStringLiteral("/vdl-fa.txt")));
}

} // namespace

namespace {

// The 22 lists through a client file: saved, opened, saved again byte for byte.
TEST_F(Affidavit, ListsSurviveAClientFile) {
    start();
    forms().Form2();
    for (int i = 0; i < affidavitlists::ListCount; ++i) {
        affidavitlists::List& l = affidavitlists::lists()[size_t(i)];
        // Slot 0 stays blank because rows count from 1.
        l.rows = {QString()};
        // An empty list between full ones.
        const int count = i % 3 == 1 ? 0 : 1 + i % 3;
        for (int r = 1; r <= count; ++r)
            l.rows.push_back(QStringLiteral("Row %1 of list %2").arg(r).arg(i, 2, 10, QLatin1Char('0')));
        l.count = count;
    }
    const QString path = home() + QStringLiteral("/case.vdl");
    dialogs.fileNames.push_back(path);
    form1().Command11->press();
    const QByteArray first = readFile(path);
    ASSERT_FALSE(first.isEmpty());
    // Emptying the store leaves the open through Command10 as the only source of the rows checked
    // afterwards.
    affidavitlists::clearlists();
    dialogs.fileNames.push_back(path);
    form1().Command10->press();
    for (int i = 0; i < affidavitlists::ListCount; ++i) {
        const affidavitlists::List& l = affidavitlists::lists()[size_t(i)];
        const int count = i % 3 == 1 ? 0 : 1 + i % 3;
        EXPECT_EQ(l.counted(), count) << i;
        for (int r = 1; r <= count; ++r)
            EXPECT_EQ(l.row(r), QStringLiteral("Row %1 of list %2").arg(r).arg(i, 2, 10, QLatin1Char('0')));
    }
    // A second save under another name gives a file to compare with the first.
    const QString again = home() + QStringLiteral("/again.vdl");
    dialogs.fileNames.push_back(again);
    form1().Command11->press();
    // Unset lines of the case come back as 0; the list part comes back byte for byte.
    expectSameSave(first, readFile(again));
}

} // namespace
