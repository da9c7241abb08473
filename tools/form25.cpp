/*
 * Computes a mandatory pension contribution from gross wages and a percentage, and on acceptance
 * writes it into one parent's boxes of the main window. Any edit to the wages or the percentage
 * recomputes the contribution at once. The Parent field picks which parent's boxes Command1_Click
 * fills; any other value writes nothing but still recalculates the case. Cancelling, closing or
 * leaving the window clears the entries and only hides it. Accepting recalculates the case through
 * Form5 and then unloads the window.
 */
#include "tools/form25.h"

#include "documents/form5.h"
#include "main/form1.h"
#include "platform/dialogs.h"
#include "settings/appearance.h"
#include "settings/form18.h"

namespace {

using vb::CrLf;

// Joins the Latin-1 parts with CrLf, so an empty part makes a blank line in a multi-line caption.
QString lines(std::initializer_list<const char*> parts) {
    QStringList out;
    for (const char* p : parts)
        out << QString::fromLatin1(p);
    return out.join(CrLf);
}

// Digits and points only.
void amountKeyPress(int& k) {
    // Backspace passes untouched so the user can still erase.
    if (k == vb::vbKeyBack) return;
    // In ASCII the range '.' to '9' holds only '.', '/' and the digits, so once '/' is dropped
    // only digits and the point remain. A minus sign or comma becomes 0, which discards the key.
    // More than one point can still be typed.
    if (k > '9' || k < '.' || k == '/') k = 0;
}

// Leaving a box writes a number with two decimals; any other text stays as typed.
void formatOnLeaving(vb::TextBox* box) {
    bool numeric = false;
    const double value = box->Text().trimmed().toDouble(&numeric);
    if (numeric) box->setText(vb::format(value, QStringLiteral("###0.00")));
}

} // namespace

Form25::Form25(Forms& owner) : AppForm(owner) {
    using namespace vb;
    // A fixed-size dialog with a close box only; Move and setFixedSize take the same units, and
    // toPixels converts them for Qt.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Move(0, 0, 10200, 6900);
    setFixedSize(toPixels(10200), toPixels(6900));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(8.25);
    setFont(arial);
    // The wallpaper image covers the whole dialog and is made first, so the later controls sit
    // above it.
    Image1 = make<Image>(QStringLiteral("Image1"), this, 0, 0, 10200, 6900);

    // Makes a named label with an optional caption and returns it, so callers can keep it or style
    // it in place.
    auto label = [this](const QString& name, int l, int t, int w, int h, const QString& caption = {}) {
        auto* lb = make<Label>(name, this, l, t, w, h);
        lb->setCaption(caption);
        return lb;
    };
    Label2 = label(QStringLiteral("Label2"), 120, 120, 5400, 3510);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label(QStringLiteral("Label3"), 120, 3660, 5400, 255, QStringLiteral("IPERS Contribution Percentages"))
        ->setFontBold(true);
    label(QStringLiteral("Label5"), 2880, 3960, 1300, 420, QStringLiteral("July 1, 2014 to June 30, 2015"));
    label(QStringLiteral("Label6"), 4200, 3960, 1300, 420, QStringLiteral("July 1, 2015 to June 30, 2016"));
    Label4 = label(QStringLiteral("Label4"), 120, 4440, 2700, 1700);
    Label7 = label(QStringLiteral("Label7"), 2880, 4440, 1300, 1700);
    Label8 = label(QStringLiteral("Label8"), 4200, 4440, 1300, 1700);
    for (Label* l : {Label4, Label7, Label8})
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Label16 = label(QStringLiteral("Label16"), 5760, 120, 4300, 285);
    Label16->setFontBold(true);
    label(QStringLiteral("Label9"), 5760, 520, 300, 285, QStringLiteral("1"))->setFontBold(true);
    label(QStringLiteral("Label10"), 6120, 520, 2200, 285, QStringLiteral("Enter gross wages:"));
    Text1 = make<TextBox>(QStringLiteral("Text1"), this, 8400, 480, 1560, 315);
    label(QStringLiteral("Label11"), 5760, 920, 300, 285, QStringLiteral("2"))->setFontBold(true);
    label(QStringLiteral("Label12"), 6120, 920, 2200, 285, QStringLiteral("Enter IPERS Precentage:"));
    Combo1 = make<ComboBox>(QStringLiteral("Combo1"), this, 8400, 880, 1560, 315);
    label(QStringLiteral("Label13"), 5760, 1320, 300, 285, QStringLiteral("3"))->setFontBold(true);
    label(QStringLiteral("Label14"), 6120, 1320, 2200, 285, QStringLiteral("Contribution amount:"));
    Text2 = make<TextBox>(QStringLiteral("Text2"), this, 8400, 1280, 1560, 315);
    Text1->setAlignmentRight();
    Text2->setAlignmentRight();

    label(QStringLiteral("Label15"), 5760, 1800, 4300, 255, QStringLiteral("Uncheck boxes to skip action"));
    // Listed in on-screen order: Check4 is placed at the top and Check1 to Check3 below it.
    const std::pair<CheckBox**, const char*> checks[] = {
        {&Check4, "Taxable wages, no FICA, nontaxable contribution"},
        {&Check1, "Taxable wages, FICA, nontaxable contribution"},
        {&Check2, "Add pension contribution as nontaxable income"},
        {&Check3, "Deduct pension contribution (similar to FICA)"}};
    int top = 2100;
    for (auto [check, caption] : checks) {
        // The number comes from which member pointer the entry holds, so each box keeps its own
        // name; for example, the first entry is named "Check4".
        const int n = check == &Check1 ? 1 : check == &Check2 ? 2 : check == &Check3 ? 3 : 4;
        *check = make<CheckBox>(QStringLiteral("Check%1").arg(n), this, 5760, top, 4300, 285);
        (*check)->setCaption(QString::fromLatin1(caption));
        // Each box sits 330 below the previous one: tops 2100, 2430, 2760 and 3090.
        top += 330;
    }
    // The quiet setter gives the defaults without running the Click handlers attached below.
    Check4->setValueQuietly(0);
    for (CheckBox* c : {Check1, Check2, Check3})
        c->setValueQuietly(1);

    Command1 = make<CommandButton>(QStringLiteral("Command1"), this, 5760, 3600, 2000, 420);
    Command1->setCaption(QStringLiteral("ACCEPT"));
    Command2 = make<CommandButton>(QStringLiteral("Command2"), this, 7920, 3600, 2040, 420);
    Command2->setCaption(QStringLiteral("CANCEL and EXIT"));
    Command3 = make<CommandButton>(QStringLiteral("Command3"), this, 5760, 4200, 4200, 360);
    Command3->setCaption(QStringLiteral("Online Pension Help Topics"));

    Text1->KeyPress = amountKeyPress;
    Text2->KeyPress = amountKeyPress;
    // The percentage box needs both Change, for typed text, and Click, for a picked item, to
    // recompute like the wages box does.
    Text1->Change = [this] { contribution(); };
    Combo1->Change = [this] { contribution(); };
    Combo1->Click = [this] { contribution(); };
    Text1->LostFocus = [this] { formatOnLeaving(Text1); };
    Text2->LostFocus = [this] { formatOnLeaving(Text2); };
    // The two wage choices exclude each other; both may be off.
    Check1->Click = [this] {
        // Only a tick clears the other box. If setValue runs that box's Click, its handler sees 0
        // and does nothing, so the two handlers cannot call each other endlessly.
        if (Check1->Value() == 1) Check4->setValue(0);
    };
    Check4->Click = [this] {
        if (Check4->Value() == 1) Check1->setValue(0);
    };
    Command1->Click = [this] { Command1_Click(); };
    Command2->Click = [this] { cancelAndExit(); };
    Command3->Click = [this] { Command3_Click(); };
}

void Form25::Form_Load() {
    // The wallpaper follows the main window's settings. The dialog then opens at the main window's
    // corner, and the image is stretched to the dialog's size.
    appearance::applyWallpaper(forms.Form1().userp, forms.Form1().ap, Image1);
    const Form1& main = forms.Form1();
    Move(main.Left(), main.Top());
    Image1->Move(0, 0, Width(), Height());
    Label2->setCaption(lines(
        {"OVERVIEW:  The amount contributed toward a mandatory pension, such as IPERS, is paid from pre-tax "
         "earnings. Therefore only the taxable portion of earnings is entered in the 'Wages' field. The amount of "
         "the pension contribution is entered in the non-taxed income field.",
         "", "When entering pension contributions, three things ordinarily should happen:", "",
         "          1.  The amount paid into the mandatory pension is entered in 'Other Deductions'.",
         "          2.  Wage income is reduced by the amount paid to the mandatory pension.",
         "          3.  Nontaxable income should reflect the pre-tax payment toward the mandatory pension.", "",
         "Additionally, the percentage of IPERS changes in the middle of the tax year on July 1st so you can "
         "decide the percentage to apply to earned income for the mandatory pension."}));
    Label4->setCaption(lines({"Class 1 - Common IPERS", "   Teachers  (most common)", "",
                              "Class 2 - Protection Occupation", "    Fire/Police/Airport firefighters", "",
                              "Class 3 - Sheriff / Deputy Sheriff"}));
    // The percentages line up row by row with the class names in Label4, blank lines included.
    Label7->setCaption(lines({"5.95%", "", "", "9.88%", "", "", "6.56%"}));
    Label8->setCaption(lines({"5.95%", "", "", "9.63%", "", "", "6.56%"}));
    // The rate table's two columns, the earlier period first.
    Combo1->Clear();
    // The empty item only separates the rates of the two periods.
    for (const char* rate : {"5.95", "9.88", "6.56", "", "5.95", "9.63", "6.56"})
        Combo1->AddItem(QString::fromLatin1(rate));
    Combo1->setText(QStringLiteral("5.95"));
    Text1->setText(QString());
    Text2->setText(QString());
}

void Form25::Form_Activate() {
    const Form1& main = forms.Form1();
    QString prefix;
    // The prefix names the parent whose boxes will be filled. It takes the name from the main
    // window's box, or a role name when that box is blank; any other Parent value leaves it empty.
    if (Parent == 1)
        prefix = main.Text1->Text().isEmpty() ? QStringLiteral("Noncustodial Parent's ")
                                              : main.Text1->Text() + QStringLiteral("'s ");
    else if (Parent == 2)
        prefix = main.Text2->Text().isEmpty() ? QStringLiteral("Custodial Parent's ")
                                              : main.Text2->Text() + QStringLiteral("'s ");
    setCaption(prefix + QStringLiteral("  Mandatory Pension Calculator / IPERS  -  Vendrel"));
    Label16->setCaption(prefix + QStringLiteral("Pension Info"));
    Text1->SetFocus();
}

void Form25::Form_Deactivate() {
    // Losing activation while shown cancels the calculator and clears its entries; a hidden or
    // unloaded window is left alone.
    if (!isVisible() || isUnloaded()) return;
    cancelAndExit();
}

void Form25::Form_QueryUnload(bool& cancel) {
    // The close box leaves the calculator loaded, as "CANCEL and EXIT" does.
    cancel = true;
    cancelAndExit();
}

void Form25::contribution() {
    // The percentage is divided by 100 and then multiplied by the wages: 40000 at 5.95 gives
    // 2380.00.
    const double amount = vb::val(Text1->Text()) * (vb::val(Combo1->Text()) / 100);
    Text2->setText(vb::format(amount, QStringLiteral("#0.00")));
}

void Form25::cancelAndExit() {
    Text1->setText(QString());
    Text2->setText(QString());
    Combo1->setText(QStringLiteral("5.78"));
    // The window is hidden, not unloaded, so Parent and the controls stay for the next opening.
    forms.Form1().Show();
    Hide();
}

void Form25::Command1_Click() {
    Form1& f1 = forms.Form1();
    if (Parent == 1 || Parent == 2) {
        // Parent 1 uses the noncustodial parent's boxes of the main window and 2 the custodial
        // parent's; every box pair below follows this choice.
        const bool ncp = Parent == 1;
        vb::TextBox* description = ncp ? f1.Text27 : f1.Text33;
        vb::TextBox* amount = ncp ? f1.Text28 : f1.Text34;
        bool write = true;
        // Asks only when the Other Income description holds text or its amount is positive.
        // Answering No writes nothing, but the case is still recalculated and the window unloaded.
        if (!description->Text().isEmpty() || vb::val(amount->Text()) > 0)
            write = vb::MsgBox(QStringLiteral("Existing data in 'Other Income' will be overwritten by pension data"),
                               vb::vbYesNo, QStringLiteral("Overwrite")) == vb::vbYes;
        if (write) {
            const double contribution = vb::val(Text2->Text());
            // Taxable wages are gross wages less the contribution: 40000 minus 2380 gives 37620.
            // Both values are read from the boxes' current text, so a contribution typed over the
            // computed one is used.
            const double taxable = vb::val(Text1->Text()) - contribution;
            // Each ticked box writes one figure: Check3 writes the contribution as a deduction,
            // and Check1 and Check4 write the taxable wages into two different wage boxes. An
            // unticked box leaves its field as it was.
            if (Check3->Value() == 1) (ncp ? f1.Text12 : f1.Text20)->setText(vb::plainNumber(contribution));
            if (Check1->Value() == 1) (ncp ? f1.Text3 : f1.Text4)->setText(vb::plainNumber(taxable));
            if (Check4->Value() == 1) (ncp ? f1.Text9 : f1.Text10)->setText(vb::plainNumber(taxable));
            if (Check2->Value() == 1) {
                amount->setText(vb::plainNumber(contribution));
                description->setText(QStringLiteral("Pre-tax Pension Contribution"));
                // Federal tax, state tax and FICA off, pension on: the main window reacts to each.
                vb::CheckBox* row[] = {ncp ? f1.Check1 : f1.Check9, ncp ? f1.Check2 : f1.Check10,
                                       ncp ? f1.Check3 : f1.Check11};
                for (vb::CheckBox* c : row)
                    c->setValue(0);
                (ncp ? f1.Check4 : f1.Check12)->setValue(1);
            }
        }
    }
    // Runs for every Parent value, after any writes, so the main window shows figures from the
    // boxes just filled.
    Form5& f5 = forms.Form5();
    f5.recalculate();
    f5.calcshared_july();
    f1.Show();
    Unload();
}

void Form25::Command3_Click() {
    // showHelpPage reports whether the page opened; if it did not, the message gives the site
    // address from Form18 instead.
    if (forms.Form1().showHelpPage(QStringLiteral("/supporttopics/2013otherdeductionsdefined.html"))) return;
    vb::MsgBox(QStringLiteral("There is a problem viewing the help for 'Pension Help'") + CrLf + CrLf +
                   QStringLiteral("However, you can find us by visiting ") + Form18::siteAddress(),
               vb::vbOKOnly, QStringLiteral("Vendrel 2016 - Internet Support"));
}
