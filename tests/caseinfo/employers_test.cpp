// The employer list of each parent and what it hands to the documents.

#include "documents/form5.h"
#include "main/form1.h"
#include "tests/support/harness.h"
#include "tools/form22.h"

#include <QTest>

namespace {

// Separator between the eight fields of a record as List1 and List2 hold it; the boxes never keep
// it.
const QChar Sep(0x00A6);

// Fixture: window starts the application and returns the employer window, while fill, record and
// rows build the inputs and read results back as whole strings.
class Employers : public AppTest {
  protected:
    Form22& window() {
        start();
        return forms().Form22();
    }
    // Boxes beyond the given fields are set empty, because value returns an empty string past the
    // end.
    static void fill(Form22& f, const QStringList& fields) {
        vb::TextBox* const boxes[] = {f.Text1, f.Text2, f.Text3, f.Text4, f.Text5, f.Text6, f.Text7};
        for (int n = 0; n < 7; ++n)
            boxes[n]->setText(fields.value(n));
    }
    // A record is the seven box fields, padded with empty ones, then the kind, all joined by Sep:
    // record({"Alpha"}) holds Alpha, six empty fields and wage.
    static QString record(const QStringList& fields, const char* kind = "wage") {
        QStringList all = fields;
        while (all.size() < 7)
            all << QString();
        return (all << QString::fromLatin1(kind)).join(Sep);
    }
    static QStringList rows(const vb::ListBox* list) {
        QStringList out;
        for (int r = 0; r < list->ListCount(); ++r)
            out << list->List(r);
        return out;
    }
};

TEST_F(Employers, RecordsAreSortedWithoutRegardToCaseAndLimitedToTen) {
    Form22& f = window();
    // Added in the order zeta, Alpha, beta, they come out as Alpha, beta, zeta, so the sort
    // ignores case.
    for (const char* name : {"zeta", "Alpha", "beta"}) {
        fill(f, {QString::fromLatin1(name)});
        f.Command1->press();
    }
    EXPECT_EQ(rows(f.List1), (QStringList{record({"Alpha"}), record({"beta"}), record({"zeta"})}));
    EXPECT_EQ(f.Text1->Text(), QString()) << "the boxes empty after an addition";
    // Seven more bring the list to ten without any message. The eleventh is refused and the count
    // stays at ten.
    for (int k = 3; k < 10; ++k) {
        fill(f, {QStringLiteral("Employer %1").arg(k)});
        f.Command1->press();
    }
    EXPECT_TRUE(dialogs.messages.empty());
    fill(f, {QStringLiteral("Eleventh")});
    f.Command1->press();
    EXPECT_EQ(dialogs.texts().value(0), QStringLiteral("You have reached the limit of 10 employers"));
    EXPECT_EQ(f.List1->ListCount(), 10);
}

TEST_F(Employers, AnAdditionWithoutNameIsRefused) {
    Form22& f = window();
    // A name of blanks counts as missing even with an income filled in.
    fill(f, {QStringLiteral("   "), QStringLiteral("50,000")});
    f.Command1->press();
    EXPECT_EQ(dialogs.texts().value(0), QStringLiteral("Please enter an employer name"));
    EXPECT_EQ(f.List1->ListCount(), 0);
}

TEST_F(Employers, ASelectedRecordReadsBackIntoTheBoxes) {
    Form22& f = window();
    // The kind selfemployment reads back as the second Option1 button, and empty fields come back
    // as empty boxes.
    f.List1->AddItem(record({"Acme", "", "1 Main St", "Ames", "IA", "50010", ""}, "selfemployment"));
    f.List1->setListIndex(0);
    EXPECT_EQ(f.Text1->Text(), QStringLiteral("Acme"));
    EXPECT_EQ(f.Text2->Text(), QString());
    EXPECT_EQ(f.Text4->Text(), QStringLiteral("Ames"));
    EXPECT_EQ(f.Text7->Text(), QString());
    EXPECT_TRUE(f.Option1[1]->Value());
}

TEST_F(Employers, TheBoxesRefuseTheSeparatorTypedOrPasted) {
    Form22& f = window();
    // Both the key filter and setText drop the separator, so a typed one cannot split a record's
    // fields.
    QTest::keyClicks(f.Text3, QString(QStringLiteral("1")) + Sep + QStringLiteral("2"));
    EXPECT_EQ(f.Text3->Text(), QStringLiteral("12"));
    f.Text1->setText(QStringLiteral("Ac") + Sep + QStringLiteral("me"));
    EXPECT_EQ(f.Text1->Text(), QStringLiteral("Acme"));
}

TEST_F(Employers, ReverseExchangesTheListsEachRecordAtItsSortedPlace) {
    Form22& f = window();
    f.List1->AddItem(record({"Beta"}));
    f.List1->AddItem(record({"alpha"}));
    // Command4 moves every record of List1 into List2 at its sorted place: Beta then alpha comes
    // out as alpha, Beta.
    f.Command4->press();
    EXPECT_EQ(f.List1->ListCount(), 0);
    EXPECT_EQ(rows(f.List2), (QStringList{record({"alpha"}), record({"Beta"})}));
}

TEST_F(Employers, SwitchingOntoAFullListIsRefused) {
    Form22& f = window();
    for (int k = 0; k < 10; ++k)
        f.List2->AddItem(record({QStringLiteral("CP %1").arg(k)}));
    f.List1->AddItem(record({"Acme"}));
    // Command7 would move the chosen record to the other list, which already holds ten.
    f.List1->setListIndex(0);
    f.Command7->press();
    EXPECT_EQ(dialogs.texts().value(0), QStringLiteral("You have reached the limit of 10 employers"));
    EXPECT_EQ(f.List1->ListCount(), 1);
    EXPECT_EQ(f.List2->ListCount(), 10);
}

TEST_F(Employers, TypedEntriesSurviveTheIncomeNoticeAndReactivationButNotTheOtherParent) {
    Form22& f = window();
    // The name in the main window's first box appears in the list's caption.
    forms().Form1().Text1->setText(QStringLiteral("Pat"));
    f.Show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, HangMs));
    // This is set before activation, which must turn it back to the noncustodial list.
    f.Option2[1]->setValue(true); // the custodial list was chosen last time
    const QStringList typed = {"Acme", "52,000", "1 Elm", "Ames", "IA", "50010", "555-0100"};
    fill(f, typed);
    auto boxes = [&f] {
        QStringList out;
        for (vb::TextBox* b : {f.Text1, f.Text2, f.Text3, f.Text4, f.Text5, f.Text6, f.Text7})
            out << b->Text();
        return out;
    };
    // Leaving "Gross Yearly Income" shows the notice; the window is active again when it closes.
    f.Text2->SetFocus();
    f.Text3->SetFocus();
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(QStringLiteral("You can enter alphebetic, descriptive")));
    // Form_Activate is called directly to play the window becoming active again after the notice.
    f.Form_Activate();
    EXPECT_EQ(boxes(), typed);
    EXPECT_TRUE(f.Option2[0]->Value()) << "activation shows the noncustodial parent's list";
    EXPECT_TRUE(f.List1->isVisibleTo(&f));
    EXPECT_FALSE(f.List2->isVisibleTo(&f));
    EXPECT_EQ(f.Label3->Caption(), QStringLiteral("Noncustodial Parent - Pat"));

    // Moving to another of the program's windows and back keeps them too.
    forms().Form1().Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&forms().Form1(), HangMs));
    f.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, HangMs));
    EXPECT_EQ(boxes(), typed);

    // The user's choice of a parent starts a new entry.
    QTest::mouseClick(f.Option2[1], Qt::LeftButton);
    EXPECT_TRUE(f.Option2[1]->Value());
    EXPECT_EQ(boxes(), QStringList(7, QString()));
    EXPECT_TRUE(f.List2->isVisibleTo(&f));
    fill(f, typed);
    QTest::mouseClick(f.Option2[0], Qt::LeftButton);
    EXPECT_EQ(boxes(), QStringList(7, QString()));
}

TEST_F(Employers, ThePetitionersEmployerGoesToThePetitionersSlotsAddressIncluded) {
    Form22& f = window();
    Form5& f5 = forms().Form5();
    f.List1->AddItem(record({"NCP Works", "40000", "1 Elm", "Ames", "IA", "50010", "555"}));
    f.List2->AddItem(record({"CP Shop", "", "2 Oak", "Waterloo", "IA", "50701", ""}));
    // Stale values in slots the lists cannot fill must be cleared by employervariables.
    f5.pemp2street = QStringLiteral("stale");
    f5.remp2name = QStringLiteral("stale");
    f5.petitioner.clear(); // counts as the custodial parent
    f.employervariables();
    // With the petitioner as the custodial parent, the custodial list's first record fills the
    // petitioner's slots and the noncustodial list's fills the respondent's.
    EXPECT_EQ(f5.pemp1name, QStringLiteral("CP Shop"));
    EXPECT_EQ(f5.pemp1city, QStringLiteral("Waterloo"));
    EXPECT_EQ(f5.remp1name, QStringLiteral("NCP Works"));
    EXPECT_EQ(f5.remp1gyi, QStringLiteral("40000"));
    EXPECT_EQ(f5.remp1phone, QStringLiteral("555"));
    EXPECT_EQ(f5.pemp2street, QString()) << "an empty slot holds nothing of an earlier employer";
    EXPECT_EQ(f5.remp2name, QString());

    // NC makes the petitioner the noncustodial parent, so the lists change sides, address fields
    // with them.
    f5.petitioner = QStringLiteral("NC");
    f.employervariables();
    EXPECT_EQ(f5.pemp1name, QStringLiteral("NCP Works"));
    EXPECT_EQ(f5.remp1street, QStringLiteral("2 Oak"));
}

} // namespace
