// The alphabetical content list: its topics, its keys and where each topic leads.

#include "adjustments/form11.h"
#include "adjustments/form7.h"
#include "caseinfo/form4.h"
#include "documents/affidavit/form2.h"
#include "documents/form8.h"
#include "main/form1.h"
#include "platform/activation.h"
#include "settings/form18.h"
#include "settings/form6.h"
#include "tests/support/userinput.h"
#include "tests/support/webapptest.h"

#include <QProcess>
#include <QSet>
#include <QTest>
#include <algorithm>

namespace {

const QString HelpText = QStringLiteral("Highlight a subject above and click on Go To Location.  You will then be "
                                        "taken to the spot in the program where this information can be found.");

class ContentList : public WebAppTest {
  protected:
    // The main window on screen and the list opened by its "Find".
    Form6& opened() {
        Form1& f1 = started();
        f1.Command22->press();
        Form6& f6 = forms().Form6();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f6, HangMs));
        return f6;
    }

    void highlight(Form6& f6, const QString& topic) {
        const QList<QListWidgetItem*> items = f6.List1->findItems(topic, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << topic.toStdString();
        f6.List1->setListIndex(f6.List1->row(items[0]));
        ASSERT_EQ(f6.List1->ListIndex(), f6.List1->row(items[0]));
    }

    // The windows other than the main window and the list that are on screen.
    QList<int> otherWindowsShown() {
        QList<int> shown;
        for (int n = 2; n < Forms::Count; ++n)
            if (n != 6 && forms().isVisible(n)) shown << n;
        return shown;
    }
};

TEST_F(ContentList, ListsItsTopicsSortedWithNoneHighlighted) {
    Form6& f6 = opened();
    EXPECT_EQ(f6.Caption(), QStringLiteral("Alphabetical Content List"));
    EXPECT_EQ(f6.Width(), 4020);
    EXPECT_EQ(f6.Height(), 6780);
    EXPECT_EQ(f6.windowType(), Qt::Window) << "a window like the others, never kept above them";
    EXPECT_FALSE(f6.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(f6.Command1->Caption(), QStringLiteral("Go To Location"));
    EXPECT_EQ(f6.Command2->Caption(), QStringLiteral("Help!"));

    QStringList expected = Form6::topics();
    ASSERT_EQ(expected.size(), 135);
    EXPECT_EQ(QSet<QString>(expected.begin(), expected.end()).size(), 135) << "every topic once";
    std::stable_sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    QStringList rows;
    for (int r = 0; r < f6.List1->ListCount(); ++r)
        rows << f6.List1->List(r);
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(rows.first(), QStringLiteral("Additional Tax Credits"));
    EXPECT_EQ(rows.last(), QStringLiteral("Worksheet Information"));
    EXPECT_EQ(f6.List1->ListIndex(), -1);
}

TEST_F(ContentList, FirstLetterKeysHighlightTheFirstTopicAtOrBeforeTheLetter) {
    Form6& f6 = opened();
    const struct {
        char key;
        const char* topic;
    } cases[] = {
        {'A', "Additional Tax Credits"}, {'a', "Additional Tax Credits"}, {'G', "FICA Percentage (Override)"},
        {'g', "FICA Percentage (Override)"}, {'X', "Wage Series"}, {'Y', "Wage Series"}, {'Z', "Wage Series"},
        {'m', "Mailing Address - Custodial"}, {'5', "Worksheet Information"}, {' ', "Worksheet Information"},
        {'{', "Wage Series"},
    };
    for (const auto& c : cases) {
        f6.List1->setListIndex(3);
        QTest::keyClick(f6.List1, c.key);
        ASSERT_GE(f6.List1->ListIndex(), 0) << c.key;
        EXPECT_EQ(f6.List1->List(f6.List1->ListIndex()), QString::fromLatin1(c.topic)) << c.key;
    }
    // The same letter again stays on its first topic: the list's own type-ahead does not move on.
    QTest::keyClick(f6.List1, 'A');
    QTest::keyClick(f6.List1, 'A');
    EXPECT_EQ(f6.List1->List(f6.List1->ListIndex()), QStringLiteral("Additional Tax Credits"));
    QTest::keyClick(f6.List1, Qt::Key_Backspace);
    EXPECT_EQ(f6.List1->List(f6.List1->ListIndex()), QStringLiteral("Worksheet Information"));
    EXPECT_TRUE(f6.isVisible());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ContentList, WithNothingHighlightedGoingExplainsAndChangesNothing) {
    Form6& f6 = opened();
    Form1& f1 = form1();
    f1.List1->setListIndex(2);
    for (auto go : {std::function<void()>([&] { f6.Command1->press(); }),
                    std::function<void()>([&] { f6.List1->DblClick(); }),
                    std::function<void()>([&] { f6.Command2->press(); })}) {
        dialogs.messages.clear();
        go();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, HelpText);
        EXPECT_EQ(dialogs.messages[0].title, vb::ProgramTitle);
        EXPECT_EQ(dialogs.messages[0].style, vb::vbOKOnly);
    }
    EXPECT_TRUE(f1.isVisible());
    EXPECT_EQ(f1.List1->ListIndex(), 2);
    EXPECT_TRUE(f1.Frame2->isVisible());
    EXPECT_TRUE(f6.isVisible());
}

TEST_F(ContentList, OpensBesideTheMainWindowAndPutsTheAffidavitAndInformationAway) {
    Form6& f6 = opened();
    Form1& f1 = form1();
    const int screen = vb::Form::ScreenWidth();
    const int roomRight = screen - 3000 - 4020; // the main window's width that leaves no room to its right
    const struct {
        int mainLeft, mainWidth, listLeft;
    } cases[] = {
        {5000, 3000, 5000 - 4020},                 // room to the left
        {3000, roomRight - 15, 3000 + roomRight - 15}, // room to the right only
        {3000, roomRight, 3000},                   // no room on either side: over the main window
    };
    for (const auto& c : cases) {
        f1.Move(c.mainLeft, 1200, c.mainWidth);
        forms().Form2().Show();
        forms().Form4().Show();
        f1.List1->setListIndex(5);
        f6.Form_Activate();
        EXPECT_EQ(f6.Left(), c.listLeft) << c.mainLeft;
        EXPECT_EQ(f6.Top(), 1200);
        EXPECT_EQ(f1.List1->ListIndex(), 0);
        EXPECT_FALSE(forms().isVisible(2));
        EXPECT_FALSE(forms().isVisible(4));
        EXPECT_EQ(forms().Form2().Left(), c.mainLeft);
        EXPECT_EQ(forms().Form2().Top(), 1200);
    }
}

TEST_F(ContentList, TheAffidavitWindowsFindOpensTheListWhichPutsItAway) {
    started();
    Form2& aff = forms().Form2();
    aff.Show();
    aff.Command3->press();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !aff.isVisible(); }, HangMs));
    EXPECT_TRUE(forms().Form6().isVisible());
}

TEST_F(ContentList, EnterGoesEscapeAndTheCloseBoxBringBackTheMainWindow) {
    Form6& f6 = opened();
    Form1& f1 = form1();
    highlight(f6, QStringLiteral("Wages"));
    QTest::keyClick(f6.List1, Qt::Key_Return);
    EXPECT_TRUE(f1.isVisible());
    EXPECT_EQ(f1.List1->ListIndex(), 2);
    EXPECT_EQ(f1.focusWidget(), f1.Text3);

    // With the main window hidden, Esc brings it back and puts the list away.
    highlight(f6, QStringLiteral("Tax Credits"));
    f6.Command1->press();
    ASSERT_FALSE(f1.isVisible());
    QTest::keyClick(f6.List1, Qt::Key_Escape);
    EXPECT_TRUE(f1.isVisible());
    EXPECT_FALSE(f6.isVisible());

    // Closing the list while the main and the affidavit windows are hidden shows the main window; the list
    // keeps its highlighted topic for the next opening.
    f6.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f6, HangMs));
    highlight(f6, QStringLiteral("Vehicles - Assets, Affidavit"));
    f6.Command1->press();
    forms().Form2().Hide();
    ASSERT_FALSE(f1.isVisible());
    f6.close();
    EXPECT_TRUE(f1.isVisible());
    EXPECT_FALSE(f6.isVisible());
    EXPECT_TRUE(forms().isLoaded(6));
    EXPECT_EQ(f6.List1->List(f6.List1->ListIndex()), QStringLiteral("Vehicles - Assets, Affidavit"));
}

// A point of `widget` that `cover` does not hide, for a click that must reach the widget's window.
QPoint uncovered(QWidget* widget, QWidget* cover) {
    const QRect hidden = screenAreaOf(cover);
    const QRect area = widget->rect().adjusted(4, 4, -4, -4);
    for (const QPoint p :
         {area.center(), area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()})
        if (!hidden.contains(widget->mapToGlobal(p))) return p;
    ADD_FAILURE() << "the whole widget lies under the other window";
    return area.center();
}

TEST_F(ContentList, TheWindowTheUserGoesOnToComesInFrontOfTheListWhichStaysOutOfTheTaskBar) {
    if (!onXDisplay()) GTEST_SKIP() << "offscreen windows have no stacking order and no task bar";
    Form1& f1 = started();
    f1.Move(4500, 600);      // room for the list to its left
    userClick(f1.Command22); // "Find"
    Form6& f6 = forms().Form6();
    ASSERT_TRUE(waitUntilActiveForGood(&f6));
    // The window the user goes on to comes in front of the list and takes the keyboard (the program asks for
    // a window it shows until the window manager grants it: the user's next click comes after that), and the
    // list is not raised over it again a moment later.
    auto comesInFront = [&](QWidget* target, const char* after) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return inFrontOf(target, &f6); }, HangMs)) << after;
        EXPECT_TRUE(QTest::qWaitFor([&] { return keyboardWindow() == target; }, HangMs)) << after;
        // Once the program asks the window manager for nothing more, nothing raises the list again.
        EXPECT_TRUE(waitUntilActiveForGood(target)) << after;
        EXPECT_TRUE(inFrontOf(target, &f6)) << after << ": the list came back over it";
        EXPECT_TRUE(f6.isVisible()) << after;
    };

    expectANormalWindowOutOfTheTaskBar(&f6);

    // Go To Location: a window of its own, then a step of the main window.
    highlight(f6, QStringLiteral("Tax Credits"));
    userClick(f6.Command1);
    comesInFront(&forms().Form7(), "Tax Credits");
    highlight(f6, QStringLiteral("Wages"));
    userClick(f6.Command1);
    comesInFront(&f1, "Wages");

    // Back to the list, a click into the main window, and F9: the preview of Form #1.
    userClick(f6.Label1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inFrontOf(&f6, &f1); }, HangMs));
    userClick(f1.Text3, uncovered(f1.Text3, &f6));
    comesInFront(&f1, "a click into the main window");
    userKey(QStringLiteral("F9"));
    Form8& preview = forms().Form8();
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.isVisible(); }, HangMs));
    comesInFront(&preview, "F9");

    // The preview moved aside, so that part of the list shows: back to the list, and a click into the
    // preview.
    const int asideLeft = f6.frameGeometry().center().x();
    preview.move(asideLeft, preview.frameGeometry().top());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return preview.frameGeometry().left() == asideLeft && standsWhereItIsPut(&preview); }, HangMs));
    userClick(f6.Label1, uncovered(f6.Label1, &preview));
    ASSERT_TRUE(QTest::qWaitFor([&] { return inFrontOf(&f6, &preview); }, HangMs));
    QWidget* page = preview.TXTextControl1->viewport();
    userClick(page, uncovered(page, &f6));
    comesInFront(&preview, "a click into the preview");
    EXPECT_TRUE(xProperties(&f6, {"_NET_WM_STATE"}).contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")))
        << "out of the task bar each time it is shown";
}

TEST_F(ContentList, ATargetThatFailsOrIsMissingBringsBackTheMainWindowSilently) {
    Form6& f6 = opened();
    Form1& f1 = form1();
    Form18::failToLoad = true;
    struct Restore {
        ~Restore() { Form18::failToLoad = false; }
    } restore;
    for (const char* topic : {"Help!", "Cover Sheet", "Interest - Finance", "Child Names & Information"}) {
        highlight(f6, QString::fromLatin1(topic));
        f6.Command1->press();
        EXPECT_TRUE(f1.isVisible()) << topic;
        EXPECT_TRUE(f6.isVisible()) << topic;
        EXPECT_EQ(otherWindowsShown(), QList<int>()) << topic;
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

// Where each topic leads.
enum class Kind {
    Step,        // the main window's step row n; panel and focused box where named
    Information, // the case information window at menu row n (-1: the window alone)
    Affidavit,   // the affidavit window at section row n
    Window,      // window n
    Press,       // the main window's button `name`
    Preview,     // the document `name` in the preview
    Questionnaire,
    Program,     // the word-processor selector
    Page,        // the help page `name`
    Overrides,   // step 8 with the overrides window and its panel
    Marketplace, // step 6 and the "Affordable Care Act Info" button
    Nothing,
};

struct Target {
    const char* topic;
    Kind kind;
    int n = -1;
    const char* name = nullptr;
    const char* box = nullptr;
};

const Target Targets[] = {
    {"Parent Names", Kind::Step, 1, "Frame1", "Text1"},
    {"Income", Kind::Step, 2, "Frame2"},
    {"Alimony - Income", Kind::Step, 2, "Frame2"},
    {"Interest - Income", Kind::Step, 2, "Frame2"},
    {"Wages", Kind::Step, 2, "Frame2", "Text3"},
    {"Self-Employment", Kind::Step, 2, "Frame2", "Text5"},
    {"Other Income", Kind::Step, 3, "Frame7"},
    {"Qualified Additional Dependents", Kind::Step, 4, "Frame3"},
    {"Blind Tax Credit", Kind::Step, 5, "Frame4"},
    {"Dependents - Tax", Kind::Step, 5, "Frame4"},
    {"Earned Income Credit", Kind::Step, 5, "Frame4"},
    {"Over Age 65 Tax Credit", Kind::Step, 5, "Frame4"},
    {"Tax Filing Status", Kind::Step, 5, "Frame4"},
    {"Tax Information", Kind::Step, 5, "Frame4"},
    {"Alimony - Prior Order - Deduction", Kind::Step, 6, "Frame5"},
    {"Child Support - Deduction", Kind::Step, 6, "Frame5"},
    {"IPERS", Kind::Step, 6, "Frame5"},
    {"Other Deductions", Kind::Step, 6, "Frame5"},
    {"Union Dues", Kind::Step, 6, "Frame5"},
    {"Child Care", Kind::Step, 6, "Frame5"},
    {"Mandatory Pension", Kind::Step, 6, "Frame5", "Text12"},
    {"Medical Insurance", Kind::Step, 6, "Frame5", "Text13"},
    {"Medical Support Paid", Kind::Step, 6, "Frame5", "Text14"},
    {"Spousal Support - Deduction", Kind::Step, 6, "Frame5", "Text16"},
    {"Extraordinary Visitation", Kind::Step, 7, "Frame6"},
    {"Noncustodial Visitation Days", Kind::Step, 7, "Frame6"},
    {"Number Of Children For Support", Kind::Step, 7, "Frame6"},
    {"Shared Custody", Kind::Step, 7, "Frame6"},
    {"Affordable Care Act", Kind::Marketplace},
    {"Tax Overrides", Kind::Overrides},
    {"Clear", Kind::Press, -1, "Command3"},
    {"Reversing Information", Kind::Press, -1, "Command17"},
    {"Split Custody", Kind::Press, -1, "Command20"},
    {"Petitioner / Respondent", Kind::Information, 2},
    {"Who You Represent", Kind::Information, 2},
    {"Address - Custodial", Kind::Information, 3},
    {"Address - Noncustodial", Kind::Information, 3},
    {"Date Of Marriage", Kind::Information, 3},
    {"Dates Of Birth", Kind::Information, 3},
    {"Driver's License Number", Kind::Information, 3},
    {"Social Security Numbers", Kind::Information, 3},
    {"Telephone Number - Custodial", Kind::Information, 3},
    {"Telephone Number - Noncustodial", Kind::Information, 3},
    {"Mailing Address - Custodial", Kind::Information, 3},
    {"Mailing Address - Noncustodial", Kind::Information, 3},
    {"Employer Address", Kind::Information, 4},
    {"Employer Information", Kind::Information, 4},
    {"Employer Phone Number", Kind::Information, 4},
    {"Lawyer's Name & Pin #", Kind::Information, 5},
    {"PIN # of Lawyer", Kind::Information, 5},
    {"Address - Law Firm", Kind::Information, 6},
    {"Firm Information", Kind::Information, 6},
    {"Law Firm Information", Kind::Information, 6},
    {"County Where Filing", Kind::Information, 7},
    {"Exhibit Notice", Kind::Information, 8},
    {"Docket / Equity Number", Kind::Information, 9},
    {"Income Imputed To Custodial", Kind::Information, 14},
    {"Income Imputed To Noncustodial", Kind::Information, 14},
    {"Estimated Income Of Custodial", Kind::Information, 15},
    {"Estimated Income Of Noncustodial", Kind::Information, 15},
    {"Deviations From Guidelines", Kind::Information, 16},
    {"Recommended Support Amount", Kind::Information, 17},
    {"Date", Kind::Information, 23},
    {"Dependents - Worksheet Form #2", Kind::Information, 24},
    {"Income Sources", Kind::Information, 25},
    {"Parent Financial Statement", Kind::Information, 25},
    {"Source of Income", Kind::Information, 25},
    {"Qualified Dependents Information", Kind::Information, 26},
    {"Worksheet Information", Kind::Information, -1},
    {"Affidavit Of Financial Status", Kind::Affidavit, 2},
    {"Cover Page - Affidavit", Kind::Affidavit, 3},
    {"Date - Affidavit", Kind::Affidavit, 3},
    {"Division I - Net Worth - Affidavit", Kind::Affidavit, 4},
    {"Real Estate - Assets, Affidavit", Kind::Affidavit, 5},
    {"Vehicles - Assets, Affidavit", Kind::Affidavit, 6},
    {"Securities - Assets, Affidavit", Kind::Affidavit, 8},
    {"Cash And Bank Accounts - Affidavit", Kind::Affidavit, 9},
    {"Household Contents - Assets, Affidavit", Kind::Affidavit, 10},
    {"Other Assets - Assets, Affidavit", Kind::Affidavit, 11},
    {"Pension's, Keogh's, Ira's - Assets, Affidavit", Kind::Affidavit, 12},
    {"Less Other Debts - Assets, Affidavit", Kind::Affidavit, 13},
    {"Retainer Fee - Attorney, Affidavit", Kind::Affidavit, 14},
    {"Division II - Income & Expenses - Affidavit", Kind::Affidavit, 15},
    {"Income Information - Affidavit", Kind::Affidavit, 16},
    {"Residential Arrangements - Affidavit", Kind::Affidavit, 17},
    {"House & Residence - Expenses, Affidavit", Kind::Affidavit, 19},
    {"Personal & Incidental - Expenses, Affidavit", Kind::Affidavit, 20},
    {"Personal Expenses - Expenses, Affidavit", Kind::Affidavit, 20},
    {"Transportation - Expenses, Affidavit", Kind::Affidavit, 21},
    {"Medical - Expenses, Affidavit", Kind::Affidavit, 22},
    {"Education - Expenses, Affidavit", Kind::Affidavit, 23},
    {"Insurance - Expenses, Affidavit", Kind::Affidavit, 24},
    {"Life Insurance - Expenses, Affidavit", Kind::Affidavit, 24},
    {"Child Care - Expense, Affidavit", Kind::Affidavit, 25},
    {"Child And Spouse Support - Expenses, Affidavit", Kind::Affidavit, 26},
    {"Recreation And Hobbies - Expenses, Affidavit", Kind::Affidavit, 27},
    {"Donations And Gifts - Expenses, Affidavit", Kind::Affidavit, 28},
    {"Monetary, Banking, Legal - Expenses, Affidavit", Kind::Affidavit, 29},
    {"Miscellaneous - Expenses, Affidavit", Kind::Affidavit, 30},
    {"Installments And Other Debts - Affidavit", Kind::Affidavit, 31},
    {"Affiant Requests - Affidavit", Kind::Affidavit, 32},
    {"Additional Tax Credits", Kind::Window, 7},
    {"Child Tax Credit", Kind::Window, 7},
    {"School District Surtax", Kind::Window, 7},
    {"Tax Credits", Kind::Window, 7},
    {"Calculation Overrides", Kind::Window, 11},
    {"FICA Percentage (Override)", Kind::Window, 11},
    {"Overrides", Kind::Window, 11},
    {"Social Security Percentage (Override)", Kind::Window, 11},
    {"Alternate Claiming The Kids", Kind::Window, 15},
    {"Claiming Children Every Other Year", Kind::Window, 15},
    {"College Expense Calculator", Kind::Window, 20},
    {"Configure Program", Kind::Window, 17},
    {"Program Configuration", Kind::Window, 17},
    {"FICA Percentage (Program Default)", Kind::Window, 17},
    {"Social Security Percentage (Program Default)", Kind::Window, 17},
    {"Income Series", Kind::Window, 23},
    {"Low Income Exemption", Kind::Window, 23},
    {"Low Income Exemption - Turn Off", Kind::Window, 23},
    {"Wage Series", Kind::Window, 23},
    {"Income Withholding Order", Kind::Window, 21},
    {"Mandatory Pension Calculator", Kind::Window, 25},
    {"Pension Calculator", Kind::Window, 25},
    {"Spousal Support - Predictor", Kind::Window, 26},
    {"Analysis", Kind::Preview, -1, "~analysis.rtf"},
    {"Cover Page - Child Support", Kind::Preview, -1, "~Cover_Page.rtf"},
    {"Client Questionaire", Kind::Questionnaire},
    {"Questionaire", Kind::Questionnaire},
    {"Word Processor", Kind::Program},
    {"Help!", Kind::Page, -1, "/supporttopics/"},
    {"FICA Percentage Help (Online)", Kind::Page, -1, "/supporttopics/ficapercentage.html"},
    {"Social Security Percentage Help (Online)", Kind::Page, -1, "/supporttopics/ficapercentage.html"},
    {"Cover Sheet", Kind::Nothing},
    {"Interest - Finance", Kind::Nothing},
    {"Child Names & Information", Kind::Nothing},
};

// Topics after which the main window is on screen.
bool mainShownAfter(const Target& t) {
    static const QStringList shownToo = {"Child Tax Credit", "Additional Tax Credits", "Income Series",
                                         "Low Income Exemption", "Low Income Exemption - Turn Off", "Wage Series"};
    switch (t.kind) {
    case Kind::Step:
    case Kind::Press:
    case Kind::Questionnaire:
    case Kind::Overrides:
    case Kind::Marketplace:
    case Kind::Nothing:
        return true;
    default:
        return shownToo.contains(QString::fromLatin1(t.topic));
    }
}

TEST_F(ContentList, EveryTopicReachesItsTarget) {
    Form6& f6 = opened();
    Form1& f1 = form1();
    ASSERT_EQ(std::size(Targets), size_t(135));
    QStringList listed = Form6::topics();
    for (const Target& t : Targets)
        listed.removeOne(QString::fromLatin1(t.topic));
    EXPECT_EQ(listed, QStringList()) << "topics without an expected target";

    // The main window's buttons are recorded rather than run: their own tests cover what they do.
    QStringList pressed;
    for (vb::CommandButton* b : {f1.Command3, f1.Command17, f1.Command20, f1.Command8})
        b->Click = [&pressed, b] { pressed << b->Name; };

    for (const Target& t : Targets) {
        const QString topic = QString::fromLatin1(t.topic);
        SCOPED_TRACE(t.topic);
        // A neutral start: only the main window and the list on screen, each window at its first row.
        for (int n = 2; n < Forms::Count; ++n)
            if (n != 6 && forms().isVisible(n)) forms().window(n).Hide();
        if (forms().isLoaded(4)) forms().Form4().List1->setListIndex(0);
        // Asked again where a window manager still busy with the windows just hidden passes a request over.
        auto activate = [](vb::Form& w, const std::function<void()>& ask) {
            return QTest::qWaitFor(
                [&] {
                    if (QApplication::activeWindow() != &w) ask();
                    return QTest::qWaitFor([&] { return QApplication::activeWindow() == &w; }, 500);
                },
                HangMs);
        };
        // Shown by the program; where a window manager handed the keyboard to another program as the windows
        // went, the program leaves it there. The user turns to the list next all the same.
        f1.Show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return f1.windowHandle()->isExposed(); }, HangMs));
        ASSERT_TRUE(waitUntilTheRecordSettles());
        // The user turns to the list and double-clicks the topic.
        ASSERT_TRUE(activate(f6, [&] { userClick(f6.Label1); }));
        ASSERT_EQ(f1.List1->ListIndex(), 0);
        pressed.clear();
        launcher.started.clear();
        dialogs.messages.clear();

        // The help road brings the main window back when it replaces a browser window that exists.
        const bool mainShown = t.kind == Kind::Page ? forms().isLoaded(18) : mainShownAfter(t);
        highlight(f6, topic);
        f6.List1->DblClick();
        EXPECT_TRUE(waitUntilTheRecordSettles()) << "the windows' activations settle";

        EXPECT_TRUE(f6.isVisible()) << "the list stays open";
        EXPECT_EQ(f1.isVisible(), mainShown);
        EXPECT_FALSE(f1.Frame13->isVisible());
        QList<int> expectedWindows;
        switch (t.kind) {
        case Kind::Step: {
            EXPECT_EQ(f1.List1->ListIndex(), t.n);
            EXPECT_TRUE(f1.findChild<QWidget*>(QString::fromLatin1(t.name))->isVisible());
            if (t.box) {
                EXPECT_EQ(f1.focusWidget(), f1.findChild<QWidget*>(QString::fromLatin1(t.box)));
            }
            break;
        }
        case Kind::Information:
            if (t.n == 4) {
                expectedWindows << 22; // the employers live in the income sources window
            } else {
                expectedWindows << 4;
            }
            EXPECT_EQ(forms().Form4().List1->ListIndex(), t.n < 0 ? 0 : t.n);
            break;
        case Kind::Affidavit:
            expectedWindows << 2;
            EXPECT_EQ(forms().Form2().List1->ListIndex(), t.n);
            break;
        case Kind::Window:
            expectedWindows << t.n;
            break;
        case Kind::Press:
            EXPECT_EQ(pressed, QStringList{QString::fromLatin1(t.name)});
            break;
        case Kind::Preview:
            expectedWindows << 8;
            EXPECT_EQ(forms().Form8().Caption(), QStringLiteral("PREVIEW - ") + QString::fromLatin1(t.name));
            break;
        case Kind::Questionnaire:
            ASSERT_EQ(launcher.started.size(), 1u);
            EXPECT_EQ(launcher.started[0].program, programFolder() + "vdl-wp");
            EXPECT_EQ(launcher.started[0].arguments, QStringList{programFolder() + "questionaire.rtf"});
            break;
        case Kind::Program:
            ASSERT_EQ(launcher.started.size(), 1u);
            EXPECT_EQ(launcher.started[0].program, programFolder() + "vdlwpselect");
            EXPECT_TRUE(launcher.started[0].arguments.isEmpty());
            break;
        case Kind::Page: {
            expectedWindows << 18;
            Form18& browser = forms().Form18();
            EXPECT_EQ(browser.WebBrowser1->LocationURL(), Form18::pageAddress(QString::fromLatin1(t.name)));
            EXPECT_EQ(browser.Left(), 0);
            EXPECT_EQ(browser.Top(), 0);
            EXPECT_EQ(browser.Width(), 12000);
            break;
        }
        case Kind::Overrides:
            expectedWindows << 11;
            EXPECT_EQ(f1.List1->ListIndex(), 8);
            EXPECT_TRUE(forms().Form11().Frame8->isVisible());
            break;
        case Kind::Marketplace:
            EXPECT_EQ(f1.List1->ListIndex(), 6);
            EXPECT_EQ(pressed, QStringList{QStringLiteral("Command8")});
            break;
        case Kind::Nothing:
            break;
        }
        EXPECT_EQ(otherWindowsShown(), expectedWindows);
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join(" | ").toStdString();
    }
}

} // namespace
