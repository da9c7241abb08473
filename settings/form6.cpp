#include "settings/form6.h"

#include "adjustments/form11.h"
#include "caseinfo/form4.h"
#include "documents/affidavit/form2.h"
#include "documents/form5.h"
#include "main/form1.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "settings/form18.h"

#include <QPointer>
#include <functional>
#include <vector>

namespace {

using Action = std::function<void(Forms&)>;

struct Topic {
    const char* text;
    Action go; // empty: the topic has no target
};

// A row of the main window's step list chosen as by the user. The list shows the step's panels on every
// choice, so choosing the row it already has shows them again.
void chooseStep(Form1& main, int row) {
    if (main.List1->ListIndex() == row) {
        if (main.List1->Click) main.List1->Click();
    } else {
        main.List1->setListIndex(row);
    }
}

// A step of the main window, with the panel to make visible and the box to give the focus, where named.
Action step(int row, vb::Frame* Form1::*panel = nullptr, vb::TextBox* Form1::*box = nullptr) {
    return [=](Forms& forms) {
        Form1& main = forms.Form1();
        main.Show();
        chooseStep(main, row);
        if (panel) (main.*panel)->setVisible(true);
        if (!box) return;
        // The main window's activation gives its step list the focus: the box takes it after that.
        QPointer<vb::TextBox> target = main.*box;
        target->SetFocus();
        main.afterActivate([target] {
            if (target) target->SetFocus();
        });
    };
}

// A button of the main window, pressed as by the user.
Action button(vb::CommandButton* Form1::*which) {
    return [=](Forms& forms) {
        Form1& main = forms.Form1();
        main.Show();
        (main.*which)->press();
    };
}

// A section of the case information window; -1 shows the window alone.
Action information(int row, bool colours = false) {
    return [=](Forms& forms) {
        Form4& info = forms.Form4();
        info.Show();
        if (colours) info.ccolors();
        if (row >= 0) info.List1->setListIndex(row);
    };
}

// A section of the affidavit window.
Action affidavit(int row, bool hideMainAgain = false) {
    return [=](Forms& forms) {
        Form2& aff = forms.Form2();
        aff.Show();
        if (hideMainAgain) forms.Form1().Hide();
        aff.List1->setListIndex(row);
    };
}

Action window(int n) {
    return [=](Forms& forms) { forms.window(n).Show(); };
}

// A help page of the maker's web server, at the screen's top left corner.
Action helpPage(const char* path) {
    return [=](Forms& forms) { Form18::showPage(forms, Form18::pageAddress(QString::fromLatin1(path)), 12000, 1500); };
}

const std::vector<Topic>& table() {
    static const std::vector<Topic> topics = [] {
        std::vector<Topic> t;
        auto add = [&t](std::initializer_list<const char*> texts, const Action& go) {
            for (const char* text : texts)
                t.push_back({text, go});
        };

        // Steps of the main window.
        add({"Parent Names"}, step(1, &Form1::Frame1, &Form1::Text1));
        add({"Income", "Alimony - Income", "Interest - Income"}, step(2, &Form1::Frame2));
        add({"Wages"}, step(2, &Form1::Frame2, &Form1::Text3));
        add({"Self-Employment"}, step(2, &Form1::Frame2, &Form1::Text5));
        add({"Other Income"}, step(3, &Form1::Frame7));
        add({"Qualified Additional Dependents"}, step(4, &Form1::Frame3));
        add({"Blind Tax Credit"}, step(5));
        add({"Dependents - Tax", "Earned Income Credit", "Over Age 65 Tax Credit", "Tax Filing Status",
             "Tax Information"},
            step(5, &Form1::Frame4));
        add({"Alimony - Prior Order - Deduction", "Child Support - Deduction"}, step(6));
        add({"IPERS", "Other Deductions", "Union Dues", "Child Care"}, step(6, &Form1::Frame5));
        add({"Mandatory Pension"}, step(6, &Form1::Frame5, &Form1::Text12));
        add({"Medical Insurance"}, step(6, &Form1::Frame5, &Form1::Text13));
        add({"Medical Support Paid"}, step(6, &Form1::Frame5, &Form1::Text14));
        add({"Spousal Support - Deduction"}, step(6, &Form1::Frame5, &Form1::Text16));
        add({"Extraordinary Visitation", "Noncustodial Visitation Days", "Number Of Children For Support",
             "Shared Custody"},
            step(7, &Form1::Frame6));
        add({"Affordable Care Act"}, [](Forms& forms) {
            step(6)(forms);
            forms.Form1().Command8->press();
        });
        add({"Tax Overrides"}, [](Forms& forms) {
            Form1& main = forms.Form1();
            step(8)(forms);
            forms.Form11().Frame8->setVisible(true);
            // The main window is only made visible here, not activated: its activation, arriving after that of
            // the overrides window, would send the overrides window away.
            main.setVisible(true);
            forms.Form11().Show();
        });

        // Buttons of the main window.
        add({"Clear"}, button(&Form1::Command3));
        add({"Reversing Information"}, button(&Form1::Command17));
        add({"Split Custody"}, button(&Form1::Command20));

        // Sections of the case information window.
        add({"Petitioner / Respondent", "Who You Represent"}, information(2));
        add({"Address - Custodial", "Address - Noncustodial", "Date Of Marriage", "Dates Of Birth",
             "Driver's License Number", "Social Security Numbers", "Telephone Number - Custodial",
             "Telephone Number - Noncustodial"},
            information(3));
        add({"Mailing Address - Custodial", "Mailing Address - Noncustodial"}, information(3, true));
        add({"Employer Address", "Employer Information", "Employer Phone Number"}, information(4));
        add({"Lawyer's Name & Pin #", "PIN # of Lawyer"}, information(5));
        add({"Address - Law Firm", "Firm Information", "Law Firm Information"}, information(6));
        add({"County Where Filing"}, information(7));
        add({"Exhibit Notice"}, information(8));
        add({"Docket / Equity Number"}, information(9));
        add({"Income Imputed To Custodial", "Income Imputed To Noncustodial"}, information(14));
        add({"Estimated Income Of Custodial", "Estimated Income Of Noncustodial"}, information(15));
        add({"Deviations From Guidelines"}, information(16));
        add({"Recommended Support Amount"}, information(17));
        add({"Date"}, information(23));
        add({"Dependents - Worksheet Form #2"}, information(24));
        add({"Income Sources", "Parent Financial Statement", "Source of Income"}, information(25));
        add({"Qualified Dependents Information"}, information(26));
        add({"Worksheet Information"}, information(-1));

        // Sections of the affidavit window.
        add({"Affidavit Of Financial Status"}, affidavit(2));
        add({"Cover Page - Affidavit", "Date - Affidavit"}, affidavit(3));
        add({"Division I - Net Worth - Affidavit"}, affidavit(4));
        add({"Real Estate - Assets, Affidavit"}, affidavit(5));
        add({"Vehicles - Assets, Affidavit"}, affidavit(6, true));
        add({"Securities - Assets, Affidavit"}, affidavit(8));
        add({"Cash And Bank Accounts - Affidavit"}, affidavit(9));
        add({"Household Contents - Assets, Affidavit"}, affidavit(10));
        add({"Other Assets - Assets, Affidavit"}, affidavit(11));
        add({"Pension's, Keogh's, Ira's - Assets, Affidavit"}, affidavit(12));
        add({"Less Other Debts - Assets, Affidavit"}, affidavit(13));
        add({"Retainer Fee - Attorney, Affidavit"}, affidavit(14));
        add({"Division II - Income & Expenses - Affidavit"}, affidavit(15));
        add({"Income Information - Affidavit"}, affidavit(16));
        add({"Residential Arrangements - Affidavit"}, affidavit(17));
        add({"House & Residence - Expenses, Affidavit"}, affidavit(19));
        add({"Personal & Incidental - Expenses, Affidavit", "Personal Expenses - Expenses, Affidavit"},
            affidavit(20));
        add({"Transportation - Expenses, Affidavit"}, affidavit(21));
        add({"Medical - Expenses, Affidavit"}, affidavit(22));
        add({"Education - Expenses, Affidavit"}, affidavit(23));
        add({"Insurance - Expenses, Affidavit", "Life Insurance - Expenses, Affidavit"}, affidavit(24));
        add({"Child Care - Expense, Affidavit"}, affidavit(25));
        add({"Child And Spouse Support - Expenses, Affidavit"}, affidavit(26));
        add({"Recreation And Hobbies - Expenses, Affidavit"}, affidavit(27));
        add({"Donations And Gifts - Expenses, Affidavit"}, affidavit(28));
        add({"Monetary, Banking, Legal - Expenses, Affidavit"}, affidavit(29));
        add({"Miscellaneous - Expenses, Affidavit"}, affidavit(30));
        add({"Installments And Other Debts - Affidavit"}, affidavit(31));
        add({"Affiant Requests - Affidavit"}, affidavit(32));

        // Other windows.
        add({"Additional Tax Credits", "Child Tax Credit", "School District Surtax", "Tax Credits"}, window(7));
        add({"Calculation Overrides", "FICA Percentage (Override)", "Overrides",
             "Social Security Percentage (Override)"},
            window(11));
        add({"Alternate Claiming The Kids", "Claiming Children Every Other Year"}, window(15));
        add({"College Expense Calculator"}, window(20));
        add({"Configure Program", "Program Configuration", "FICA Percentage (Program Default)",
             "Social Security Percentage (Program Default)"},
            window(17));
        add({"Income Series", "Low Income Exemption", "Low Income Exemption - Turn Off"}, [](Forms& forms) {
            forms.window(23).Show();
            forms.Form1().Show();
        });
        add({"Wage Series"}, [](Forms& forms) {
            forms.Form1().Show();
            forms.window(23).Show();
        });
        add({"Income Withholding Order"}, [](Forms& forms) {
            forms.window(21).Show();
            forms.Form1().Hide();
        });
        add({"Mandatory Pension Calculator", "Pension Calculator"}, window(25));
        add({"Spousal Support - Predictor"}, window(26));

        // Documents, programs and pages.
        add({"Analysis"}, [](Forms& forms) { forms.Form5().analysis_july(); });
        add({"Cover Page - Child Support"}, [](Forms& forms) { forms.Form5().docoverpage(); });
        add({"Client Questionaire", "Questionaire"}, [](Forms& forms) {
            forms.Form1().Show();
            forms.Form5().doquestionaire();
        });
        add({"Word Processor"}, [](Forms& forms) {
            if (!platform::startProgram(forms.Form1().ap + QStringLiteral("vdlwpselect")))
                throw vb::Error(53); // the selector is not there
        });
        add({"Help!"}, helpPage("/supporttopics/"));
        add({"FICA Percentage Help (Online)", "Social Security Percentage Help (Online)"},
            helpPage("/supporttopics/ficapercentage.html"));

        // Topics that lead nowhere of their own.
        add({"Cover Sheet", "Interest - Finance", "Child Names & Information"}, Action());
        return t;
    }();
    return topics;
}

const Topic* findTopic(const QString& text) {
    for (const Topic& t : table())
        if (QString::fromLatin1(t.text) == text) return &t;
    return nullptr;
}

} // namespace

Form6::Form6(Forms& owner) : AppForm(owner) {
    // A window like the others, which the window the user goes on to covers; only kept out of the task bar.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ShowInTaskbar = false;
    setCaption(QStringLiteral("Alphabetical Content List"));
    Move(0, 0, 4020, 6780);
    setFixedSize(size());
    setBackColor(vb::colorFromVb(0x00A0C4E2));
    setFont(vb::font(QStringLiteral("Arial"), 8.25));
    KeyPreview = true;
    Image1 = make<vb::Image>(QStringLiteral("Image1"), this, 0, 0, 4020, 6780);

    List1 = make<vb::ListBox>(QStringLiteral("List1"), this, 60, 60, 3900, 5940);
    List1->Sorted = true;
    for (const Topic& t : table())
        List1->AddItem(QString::fromLatin1(t.text));
    Label1 = make<vb::Label>(QStringLiteral("Label1"), this, 45, 6120, 3885, 600);
    Label1->setBackColor(vb::colorFromVb(0x00808080));
    Label1->setBorder(true);
    Command1 = make<vb::CommandButton>(QStringLiteral("Command1"), this, 405, 6240, 1485, 330);
    Command1->setCaption(QStringLiteral("Go To Location"));
    Command2 = make<vb::CommandButton>(QStringLiteral("Command2"), this, 2475, 6240, 750, 330);
    Command2->setCaption(QStringLiteral("Help!"));

    Command1->Click = [this] { Command1_Click(); };
    Command2->Click = [] {
        vb::MsgBox(QStringLiteral("Highlight a subject above and click on Go To Location.  You will then be taken to "
                                  "the spot in the program where this information can be found."));
    };
    List1->DblClick = [this] { Command1->press(); };
    List1->KeyPress = [this](int& k) { List1_KeyPress(k); };
}

QStringList Form6::topics() {
    QStringList texts;
    for (const Topic& t : table())
        texts << QString::fromLatin1(t.text);
    return texts;
}

void Form6::Form_Activate() {
    try {
        Form1& main = forms.Form1();
        main.List1->setListIndex(0);
        setTop(main.Top());
        // Windows not built yet have nothing to hide; building them here would only cost time.
        if (forms.isLoaded(2)) {
            Form2& aff = forms.Form2();
            aff.Move(main.Left(), main.Top());
            aff.Hide();
        }
        if (forms.isLoaded(4)) forms.Form4().Hide();
        // Beside the main window: to its left where there is room, else to its right, else over it.
        if (main.Left() > Width())
            setLeft(main.Left() - Width());
        else if (main.Left() + main.Width() + Width() < ScreenWidth())
            setLeft(main.Left() + main.Width());
        else
            setLeft(main.Left());
    } catch (const vb::Error&) {
    }
}

void Form6::Form_QueryUnload(bool& cancel) {
    const bool mainShown = forms.isVisible(1);
    if (!mainShown && !forms.isVisible(2)) forms.Form1().Show();
    if (List1->ListIndex() < 0 && !forms.Form1().isVisible()) forms.Form1().Show();
    // Closed, the list only hides: its highlighted topic and place stay for the next use.
    cancel = true;
    Hide();
}

void Form6::Form_KeyPress(int& keyAscii) {
    if (keyAscii != vb::vbKeyEscape) return;
    forms.Form1().Show();
    Hide();
}

void Form6::List1_KeyPress(int& keyAscii) {
    if (keyAscii == vb::vbKeyReturn) {
        keyAscii = 0;
        Command1->press();
        return;
    }
    if (keyAscii == vb::vbKeyEscape) {
        keyAscii = 0;
        Hide();
        return;
    }
    // The first topic that begins with the key's letter, or else with the nearest letter before it; a key
    // before every topic leaves the last one highlighted. The list's own type-ahead would move the highlight
    // on past the topic just found, so the key goes no further.
    int code = keyAscii;
    keyAscii = 0;
    if (code >= 96) code -= 32;
    const int count = List1->ListCount();
    if (count == 0) return;
    int found = count - 1;
    for (; code >= 0; --code) {
        const QChar key{char16_t(code)};
        bool hit = false;
        for (int r = 0; r < count; ++r) {
            const QString topic = List1->List(r);
            if (!topic.isEmpty() && topic.at(0) == key) {
                found = r;
                hit = true;
                break;
            }
        }
        if (hit) break;
    }
    List1->setListIndex(found);
}

void Form6::Command1_Click() {
    const int row = List1->ListIndex();
    if (row < 0) {
        Command2->press();
        return;
    }
    const QString topic = List1->List(row);
    Form1& main = forms.Form1();
    if (topic != QLatin1String("Child Tax Credit") && topic != QLatin1String("Additional Tax Credits") &&
        topic != QLatin1String("Low Income Exemption"))
        main.Hide();
    for (int n : {2, 4, 5, 7})
        if (forms.isLoaded(n)) forms.window(n).Hide();
    for (vb::Frame* panel : {main.Frame1, main.Frame2, main.Frame3, main.Frame4, main.Frame5, main.Frame6,
                             main.Frame7, main.Frame13})
        panel->setVisible(false);
    // A topic that leads nowhere, or whose target fails, brings the main window back rather than leaving the
    // user with the list alone.
    if (!goTo(topic) && !main.isVisible()) main.Show();
}

bool Form6::goTo(const QString& topic) {
    const Topic* t = findTopic(topic);
    if (!t || !t->go) return false;
    try {
        t->go(forms);
        return true;
    } catch (const std::exception&) { // vb::Error and any other failure alike
        return false;
    }
}
