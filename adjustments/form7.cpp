/*
 * Builds and runs the "Additional Tax Credits & Surcharges" window. One lambda lays out two
 * identical sections, noncustodial on top and custodial below, each with federal and state credit
 * lines, a count of dependents aged seventeen and older, and a school district list. The district
 * lists are filled from a text file on activation. Changes to the counts and districts go through
 * recalc, which runs Form5's calc_july unless Form_Load is still setting the starting values.
 * Leaving the window, by RETURN, Escape, the close box or another window taking over, goes through
 * leave(). leave() trims the districts and adds "%", and its flag stops a nested call.
 */
#include "adjustments/form7.h"

#include "documents/form5.h"
#include "main/form1.h"
#include "platform/dialogs.h"
#include "platform/runtime.h"
#include "platform/textfile.h"
#include "settings/appearance.h"
#include "settings/form18.h"

#include <QApplication>

namespace {

// The placeholder text of both district lists. normalisedistricts trims it to "(none selected)"
// and leaves it without a "%".
const QString NoDistrict = QStringLiteral(" (none selected) ");
using vb::CrLf;

const QString DependentsPage = QStringLiteral("/supporttopics/dependentsdefined.html");
const QString DependentsTopic =
    QStringLiteral("There is a problem viewing the help for 'Tax and Dependents'");
const QString ChildTaxCreditPage = QStringLiteral("https://www.irs.gov/publications/p972/index.html");
const QString ChildTaxCreditTopic =
    QStringLiteral("There is a problem viewing the help for 'Child Tax Credits'");

} // namespace

Form7::Form7(Forms& owner) : AppForm(owner) {
    // Unlike the overrides window, this one has a close box, which Form_QueryUnload turns into
    // hiding.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setCaption(QStringLiteral("ADDITIONAL TAX CREDITS & SURCHARGES"));
    Move(0, 0, 5325, 6150);
    setFixedSize(size());
    setBackColor(vb::RGB(226, 196, 160));
    setFont(vb::font(QStringLiteral("Arial"), 8.25));
    KeyPreview = true;
    // The wallpaper image is created first, so every control made later lies above it.
    Image1 = make<vb::Image>(QStringLiteral("Image1"), this, 0, 0, 5325, 6150);

    // The two section areas lie under their rows.
    auto* areaNcp = make<vb::Label>(QStringLiteral("Area1"), this, 60, 60, 5205, 2400);
    areaNcp->setBorder(true);
    areaNcp->setBackColor(vb::RGB(224, 224, 224));
    auto* areaCp = make<vb::Label>(QStringLiteral("Area2"), this, 60, 2500, 5205, 2400);
    areaCp->setBorder(true);
    areaCp->setBackColor(QApplication::palette().color(QPalette::Button));

    // Builds one parent's section at the given top. The twelve names go, in order, to the heading,
    // the column heads, the federal label, the first description and amount, the state label, the
    // second description and amount, the dependents label and list, and the district label and
    // list.
    auto section = [this](int top, const QString& heading, vb::Label*& headingLabel, vb::TextBox*& desc1,
                          vb::TextBox*& amount1, vb::TextBox*& desc2, vb::TextBox*& amount2,
                          vb::ComboBox*& older, vb::ComboBox*& district, vb::Label*& fedLabel,
                          vb::Label*& stateLabel, vb::Label*& olderLabel, vb::Label*& districtLabel,
                          const QStringList& names) {
        // Created with this window as parent, so the section areas made earlier lie underneath it.
        headingLabel = make<vb::Label>(names[0], this, 120, top, 2400, 255);
        headingLabel->setCaption(heading);
        headingLabel->setBorder(true);
        headingLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter); // clear of the border's indent
        auto* columns = make<vb::Label>(names[1], this, 1330, top + 300, 3900, 255);
        columns->setCaption(QStringLiteral("Description                                            Amount"));
        columns->setWordWrap(false);
        fedLabel = make<vb::Label>(names[2], this, 120, top + 600, 1200, 300);
        fedLabel->setCaption(QStringLiteral("Federal Credits"));
        fedLabel->setWordWrap(false);
        desc1 = make<vb::TextBox>(names[3], this, 1330, top + 560, 2470, 300);
        desc1->setMaxLength(25);
        amount1 = make<vb::TextBox>(names[4], this, 3900, top + 560, 1200, 300);
        amount1->setMaxLength(10);
        amount1->setAlignmentRight();
        stateLabel = make<vb::Label>(names[5], this, 120, top + 960, 1200, 300);
        stateLabel->setCaption(QStringLiteral("State Credits"));
        stateLabel->setWordWrap(false);
        desc2 = make<vb::TextBox>(names[6], this, 1330, top + 920, 2470, 300);
        desc2->setMaxLength(25);
        amount2 = make<vb::TextBox>(names[7], this, 3900, top + 920, 1200, 300);
        amount2->setMaxLength(10);
        amount2->setAlignmentRight();
        olderLabel = make<vb::Label>(names[8], this, 120, top + 1320, 4000, 300);
        olderLabel->setCaption(QStringLiteral("Number of Dependents Age Seventeen and Older"));
        olderLabel->setWordWrap(false);
        older = make<vb::ComboBox>(names[9], this, 4200, top + 1280, 900, 300);
        // The dependents list offers the counts 0 to 15.
        for (int i = 0; i <= 15; ++i)
            older->AddItem(QString::number(i));
        districtLabel = make<vb::Label>(names[10], this, 120, top + 1680, 2400, 255);
        districtLabel->setCaption(QStringLiteral("School District Surtax  "));
        districtLabel->setCursor(Qt::WhatsThisCursor);
        district = make<vb::ComboBox>(names[11], this, 120, top + 1960, 4980, 300);
        // The district list is sorted, so the lines added from the file appear in sorted order.
        district->Sorted = true;
    };
    // The upper section at top 120 is the noncustodial parent's, and the lower one at 2560 is the
    // custodial parent's.
    section(120, QStringLiteral("Noncustodial Parent"), Label5, Text1, Text2, Text3, Text4, Combo1, Combo3,
            Label7, Label8, Label4, Label14,
            {"Label5", "Label1", "Label7", "Text1", "Text2", "Label8", "Text3", "Text4", "Label4", "Combo1",
             "Label14", "Combo3"});
    section(2560, QStringLiteral("Custodial Parent"), Label6, Text5, Text6, Text7, Text8, Combo2, Combo4,
            Label9, Label10, Label11, Label15,
            {"Label6", "Label3", "Label9", "Text5", "Text6", "Label10", "Text7", "Text8", "Label11", "Combo2",
             "Label15", "Combo4"});

    // The caption stands in a label of its own at the box's left, so that it is never cut.
    Check1 = make<vb::CheckBox>(QStringLiteral("Check1"), this, 4150, 5000, 300, 300);
    // The box's own caption is kept and then copied to Label12, while the box shows no text
    // itself.
    Check1->setCaption(QStringLiteral("Check this box to prevent automatic updating --->"));
    Check1->setText(QString());
    auto* check1Caption = make<vb::Label>(QStringLiteral("Label12"), this, 0, 5040, 4120, 255);
    check1Caption->setCaption(Check1->Caption());
    check1Caption->setWordWrap(false);
    check1Caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Clicking the caption flips the box between 0 and 1, just as clicking the box does.
    check1Caption->Click = [this] { Check1->setValue(Check1->Value() ? 0 : 1); };
    Command3 = make<vb::CommandButton>(QStringLiteral("Command3"), this, 4500, 5000, 300, 300);
    Command3->setCaption(QStringLiteral("?"));
    // Makes the two underlined help links. The stored pointer decides each label's object name.
    for (auto [label, top, caption] :
         {std::tuple{&Label16, 5380, "Click here for help on the Child Tax Credit"},
          std::tuple{&Label2, 5660, "Click here for help about Dependent Children"}}) {
        *label = make<vb::Label>(QString::fromLatin1(label == &Label16 ? "Label16" : "Label2"), this, 120,
                                 top, 3850, 255);
        (*label)->setWordWrap(false);
        (*label)->setCaption(QString::fromLatin1(caption));
        (*label)->setUnderline(true);
        (*label)->setForeColor(vb::RGB(0, 0, 192));
        (*label)->setCursor(Qt::PointingHandCursor);
    }
    Command2 = make<vb::CommandButton>(QStringLiteral("Command2"), this, 4000, 5560, 1150, 400);
    Command2->setCaption(QStringLiteral("RETURN"));

    wireEvents();
}

void Form7::wireEvents() {
    // Only the four amount boxes get the key filter and the formatting; the description boxes take
    // any text up to 25 characters.
    for (vb::TextBox* box : {Text2, Text4, Text6, Text8}) {
        box->KeyPress = [this, box](int& k) { amountKeyPress(box, k); };
        box->LostFocus = [this, box] { amountLostFocus(box); };
    }
    Combo1->Click = [this] { recalc(); };
    Combo2->Click = [this] { recalc(); };
    // Any key in the noncustodial district list reruns the calculation.
    Combo3->KeyPress = [this](int&) { recalc(); };
    Combo3->Change = [this] {
        // Typing in a district list reruns the calculation, except when the main form's f7old is
        // 1.
        if (forms.Form1().f7old != 1) recalc();
    };
    // Picking a noncustodial district always recalculates and moves focus to its first
    // description.
    Combo3->Click = [this] {
        recalc();
        Text1->SetFocus();
    };
    Combo4->Change = [this] {
        if (forms.Form1().f7old != 1) recalc();
    };
    Combo4->Click = [this] {
        // The custodial district list does nothing on click when f7old is 1. Otherwise it
        // recalculates and moves focus to Text5.
        if (forms.Form1().f7old == 1) return;
        recalc();
        Text5->SetFocus();
    };

    Command2->Click = [this] { leave(); };
    Command3->Click = [] {
        vb::MsgBox(
            QStringLiteral("The Child Tax Credit is automatically calculated by the program.") + CrLf + CrLf +
            QStringLiteral(
                "Checking the box prevents the program from overwriting what is entered. This will "
                "also turn off the part of the 'what if' analysis about the effect of claiming the "
                "children as tax dependents.") +
            CrLf + CrLf +
            QStringLiteral("If there are tax dependent children over age 17 or you entered other tax credits "
                           "besides the Child Tax Credit, you will need to check this box to prevent the "
                           "program from erasing the amount of tax credit you have entered.") +
            CrLf + CrLf +
            QStringLiteral("Click the Help! button to see more information about the Child Tax Credit."));
    };
    // Clicking either section heading runs the main window's ident.
    Label5->Click = [this] { forms.Form1().ident(); };
    Label6->Click = [this] { forms.Form1().ident(); };
    // The section labels and the dependents link open the dependents page; the child tax credit
    // link opens its own page.
    for (vb::Label* l : {Label7, Label9, Label8, Label10, Label4, Label11, Label14, Label15, Label2})
        l->Click = [this] { helpPage(DependentsPage, DependentsTopic); };
    Label16->Click = [this] { helpPage(ChildTaxCreditPage, ChildTaxCreditTopic); };
}

void Form7::Form_Load() {
    // Setting the starting texts of the lists can fire their Change handlers. The flag makes
    // recalc ignore those calls until loading ends.
    loading_ = true;
    for (vb::TextBox* box : {Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8})
        box->setText(QString());
    Combo1->setText(QStringLiteral("0"));
    Combo2->setText(QStringLiteral("0"));
    Combo3->setText(NoDistrict);
    Combo4->setText(NoDistrict);
    // The image is stretched to the window's full size before the user wallpaper is applied to it.
    Image1->Move(0, 0, Width(), Height());
    const Form1& main = forms.Form1();
    appearance::applyWallpaper(main.userp, main.ap, Image1);
    loading_ = false;
}

void Form7::recalc() {
    // Calls made while Form_Load runs are dropped; all others run Form5's calc_july.
    if (loading_) return;
    forms.Form5().calc_july();
}

void Form7::ccolors() {
    // Only the custodial controls are recoloured: Text5 to Text8 and the lists Combo2 and Combo4.
    appearance::ccolors(forms.Form1().userp, {Text5, Text6, Text7, Text8, Combo2, Combo4});
}

void Form7::filldistricts() {
    // Once both lists hold items, the file is not read again.
    if (Combo3->ListCount() > 0 && Combo4->ListCount() > 0) return;
    QStringList districts;
    try {
        districts = textfile::readLines(forms.Form1().ap + QStringLiteral("vdlsrtx.txt"));
    } catch (const vb::Error&) {
        // If the file cannot be read, the lists stay empty and the read is tried again on the next
        // activation.
        return;
    }
    // A list that already holds the districts (filled at start-up) is not given them a second time.
    for (vb::ComboBox* list : {Combo3, Combo4}) {
        if (list->ListCount() > 0) continue;
        list->AddItems(districts);
    }
}

void Form7::Form_Activate() {
    Form1& main = forms.Form1();
    // On each activation the window is placed 2900 to the right of the main window's left edge,
    // then recoloured, and the districts are filled if still needed.
    Move(main.Left() + 2900, main.Top());
    ccolors();
    filldistricts();
}

void Form7::normalisedistricts() {
    for (vb::ComboBox* list : {Combo3, Combo4}) {
        QString text = list->Text().trimmed();
        // For example, " 1.5 " becomes "1.5%", "2%" stays as it is, and " (none selected) "
        // becomes "(none selected)". An empty text becomes "%".
        if (text != QStringLiteral("(none selected)") && !text.endsWith(u'%')) text += u'%';
        list->setText(text);
    }
}

void Form7::leave() {
    // Showing the main window can deactivate this one, and Form_Deactivate then calls leave again.
    // The flag makes that nested call return at once.
    if (leaving_) return;
    leaving_ = true;
    normalisedistricts();
    forms.Form1().Show();
    Hide();
    leaving_ = false;
}

void Form7::Form_Deactivate() {
    // Only another window of this program taking over counts: a message box of this window or a switch to
    // another program leaves it where it is.
    if (!isVisible() || !dynamic_cast<vb::Form*>(QApplication::activeWindow())) return;
    leave();
}

void Form7::Form_QueryUnload(bool& cancel) {
    // The close box keeps what was entered for the case: the window only hides, as with "RETURN".
    cancel = true;
    leave();
}

void Form7::Form_KeyPress(int& keyAscii) {
    // 27 is the Escape code. Setting it to 0 swallows the key before any control sees it, since
    // KeyPreview is on.
    if (keyAscii != 27) return;
    keyAscii = 0;
    leave();
}

void Form7::amountKeyPress(vb::TextBox* box, int& keyAscii) {
    vb::amountKeyFilter(box, keyAscii, 8);
}

void Form7::amountLostFocus(vb::TextBox* box) {
    // An empty box stays empty. Other text is reformatted to two decimals, for example "950"
    // becomes "950.00", and no recalculation is started here.
    if (box->Text().isEmpty()) return;
    box->setText(vb::format(vb::val(box->Text()), QStringLiteral("###0.00")));
}

void Form7::helpPage(const QString& page, const QString& topic) {
    // If the main window cannot open the page, the topic's message and the site address are shown
    // instead.
    if (forms.Form1().showHelpPage(page)) return;
    vb::MsgBox(topic + CrLf + CrLf + QStringLiteral("However, you can find us by visiting ") +
                   Form18::siteAddress(),
               vb::vbOKOnly, QStringLiteral("Vendrel 2016 - Internet Support"));
}
