/*
 * Builds the income withholding order window and turns its entries into an RTF order document. The
 * constructor lays the controls out in twips, and wireEvents connects the amount boxes and period
 * lists to totaldeduct, which keeps the yearly sum in `total` and the shown total in Text19.
 * Form_Load fills the lists and clears the entries, while each activation refreshes the employer
 * list from the employer window and prefill brings in the case's support figures. viewOrder asks
 * wiorderText for the markup, which first splits the chosen employer record through
 * employerfields, and hands the result to road::run.
 */
#include "caseinfo/form21.h"

#include "caseinfo/entry.h"
#include "documents/form5.h"
#include "documents/road.h"
#include "main/form1.h"
#include "platform/dialogs.h"
#include "platform/runtime.h"
#include "settings/appearance.h"
#include "tools/form22.h"

#include <QApplication>
#include <QLocale>

namespace {

const QChar Separator(0x00A6); // the separator of the employer records
// Joins a child's name and birth date in List1; wiorderText splits each row again at the first
// occurrence of this gap.
const QString FiveBlanks = QStringLiteral("     ");

// The items of Combo1; Form_Load selects the first one.
const QStringList OrderTypes = {
    QStringLiteral("ORIGINAL INCOME WITHHOLDING ORDER/NOTICE FOR SUPPORT"), QStringLiteral("AMENDED IWO"),
    QStringLiteral("ONE-TIME ORDER/NOTICE-LUMP SUM PAYMENT"), QStringLiteral("TERMINATION of IWO")};
// The items of Combo2; Form_Load selects "Court".
const QStringList Senders = {QStringLiteral("Child Support Enforcement Agency"), QStringLiteral("Court"),
                             QStringLiteral("Attorney"), QStringLiteral("Private Individual/Entity")};
// The items of the hidden Combo12; Form_Load selects the monthly entry at index 3.
const QStringList PayPeriods = {
    QStringLiteral("per weekly pay period"), QStringLiteral("per bi-weekly pay period (every two weeks)"),
    QStringLiteral("per semimonthly pay period (twice a month)"), QStringLiteral("per monthly pay period"),
    QStringLiteral("ONE-TME LUMP SUM PAYMENT  Do not stop any existing IWO unless you receive a termination "
                   "order.")};
// How many of each period fall in a year, index for index with periods(): week 52, bi-week 26,
// bi-month 24, month 12, year 1.
constexpr int Factors[] = {52, 26, 24, 12, 1};

// Builds the blank rule lines and fill-in lines of the printed order.
QString underscores(int n) {
    return QString(n, u'_');
}

using vb::money;

} // namespace

// Built once, on the first call; its order must stay matched to Factors, since periodFactor reads
// both by the same index.
const QStringList& Form21::periods() {
    static const QStringList list = {QStringLiteral("week"), QStringLiteral("bi-week"),
                                     QStringLiteral("bi-month"), QStringLiteral("month"),
                                     QStringLiteral("year")};
    return list;
}

// Returns how often the period comes in a year, so "Month" or "MONTH" gives 12 and "year" gives 1.
// Text that matches none of the items gives 0, and callers use that 0 to mean "no known period".
int Form21::periodFactor(const QString& text) {
    // A period typed rather than chosen counts as the item it spells.
    for (int i = 0; i < periods().size(); ++i)
        if (QString::compare(text, periods()[i], Qt::CaseInsensitive) == 0) return Factors[i];
    // Text matching no period, empty text included.
    return 0;
}

// Every position and size below is in twips, measured from the window's top left corner.
Form21::Form21(Forms& owner) : AppForm(owner) {
    setCaption(QStringLiteral("Income Withholding Order - 2016 Vendrel"));
    Move(0, 0, 12585, 11160);
    // The wallpaper covers the whole window; Form_Load stretches it again after moving the window.
    Image2 = make<vb::Image>(QStringLiteral("Image2"), this, 0, 0, 12585, 11160);
    // A small image in the top right corner, above the buttons.
    Image1 = make<vb::Image>(QStringLiteral("Image1"), this, 10800, 120, 1500, 900);

    // One caption and its box per row; `left` and `width` in twips.
    auto caption = [this](const QString& name, const QString& text, int left, int top, int width) {
        // Placed 30 twips lower than its box, so the caption text sits level with the
        // 300-twip-high text box or combo beside it.
        auto* l = make<vb::Label>(name, this, left, top + 30, width, 255);
        l->setCaption(text);
        l->setWordWrap(false);
        return l;
    };
    auto text = [this](int n, int left, int top, int width) {
        // Names the box "Text<n>" and stores it in the numbered Text array, which Form_Load clears
        // by number and the rest of the code reads through names such as Text8.
        Text[n] = make<vb::TextBox>(QStringLiteral("Text%1").arg(n), this, left, top, width, 300);
    };
    auto combo = [this](vb::ComboBox*& c, int n, int left, int top, int width) {
        // Stores the new combo through the reference, so each call fills the member named by the
        // caller.
        c = make<vb::ComboBox>(QStringLiteral("Combo%1").arg(n), this, left, top, width, 300);
    };

    caption(QStringLiteral("Label1"), QStringLiteral("TYPE OF ORDER"), 240, 240, 1500);
    combo(Combo1, 1, 1800, 240, 5800);
    caption(QStringLiteral("Label2"), QStringLiteral("Date"), 7700, 240, 500);
    text(1, 8250, 240, 2200);
    caption(QStringLiteral("Label3"), QStringLiteral("This is from a "), 240, 620, 1500);
    combo(Combo2, 2, 1800, 620, 3000);
    caption(QStringLiteral("Label4"), QStringLiteral("City/County/Dist./Tribe/Private Individual/Entity"),
            240, 1000, 4000);
    text(29, 4300, 1000, 4000);
    caption(QStringLiteral("Label5"), QStringLiteral("Case Identifier"), 240, 1380, 1500);
    text(2, 1800, 1380, 2400);
    caption(QStringLiteral("Label6"), QStringLiteral("Order Identifier"), 4400, 1380, 1400);
    text(3, 5900, 1380, 2400);
    caption(QStringLiteral("Label7"), QStringLiteral("Employer"), 240, 1760, 1500);
    combo(Combo3, 3, 1800, 1760, 6500);
    caption(QStringLiteral("Label8"), QStringLiteral("Employer EIN"), 240, 2140, 1500);
    text(5, 1800, 2140, 2400);
    caption(QStringLiteral("Label9"), QStringLiteral("Obligor's SSN"), 4400, 2140, 1400);
    text(6, 5900, 2140, 2400);
    caption(QStringLiteral("Label10"), QStringLiteral("Withholding Order Is From"), 240, 2520, 2000);
    text(7, 2300, 2520, 6000);

    // The amount area: one row per amount with its period.
    caption(QStringLiteral("Label11"), QStringLiteral("ORDER INFORMATION"), 240, 2950, 3000);
    // The description of the other amount follows its caption and stops short of the children's column.
    const std::tuple<int, vb::ComboBox**, int, const char*, int> rows[] = {
        {8, &Combo4, 4, "current child support", 2600},
        {9, &Combo5, 5, "past-due child support", 2600},
        {10, &Combo7, 7, "current cash medical support", 2600},
        {11, &Combo8, 8, "past-due cash medical support", 2600},
        {12, &Combo9, 9, "current spousal support", 2600},
        {13, &Combo10, 10, "past-due spousal support", 2600},
        {14, &Combo11, 11, "other (must specify)", 1500}};
    // The rows are packed so that the contacts below still fit the window's height.
    const int firstRow = 3300, pitch = 360;
    int top = firstRow;
    // Each row is "Deduct $ [amount] per [period] description", and every row moves down one
    // pitch. The last row's description is narrower because its free text box goes to its right.
    for (const auto& [n, period, comboNumber, what, whatWidth] : rows) {
        caption(QStringLiteral("LabelDeduct%1").arg(n), QStringLiteral("Deduct $"), 240, top, 800);
        text(n, 1100, top, 1300);
        caption(QStringLiteral("LabelPer%1").arg(n), QStringLiteral("per"), 2500, top, 400);
        combo(*period, comboNumber, 2950, top, 1300);
        caption(QStringLiteral("LabelWhat%1").arg(n), QString::fromLatin1(what), 4350, top, whatWidth);
        top += pitch;
    }
    // Arrears question beside the second row, the past-due child support one, since the printed
    // order puts its answer on that line.
    caption(QStringLiteral("Label12"), QStringLiteral("Arrears 12 weeks or greater?"), 7000, firstRow + pitch,
            2300);
    combo(Combo6, 6, 9350, firstRow + pitch, 800);
    // After the loop `top` is one pitch below the last row, so `top - pitch` puts the description
    // box of "other (must specify)" on that row, right of its shorter caption.
    text(15, 5900, top - pitch, 2400);
    caption(QStringLiteral("Label13"), QStringLiteral("For a total of $"), 240, top, 1300);
    text(19, 1600, top, 1300);
    // The total is only computed by totaldeduct, never typed; the locked box and green back color
    // mark it as derived.
    Text19->setLocked(true);
    Text19->setBackColor(vb::RGB(192, 255, 192));
    caption(QStringLiteral("Label14"), QStringLiteral("per"), 3000, top, 400);
    combo(Combo14, 14, 3450, top, 1300);
    caption(QStringLiteral("Label15"), QStringLiteral("to be forwarded to Payee."), 4850, top, 2600);
    top += pitch;
    caption(QStringLiteral("Label16"), QStringLiteral("Lump Sum Amount To Withhold"), 240, top, 2300);
    text(4, 2600, top, 1300);
    // Kept with the case only and never shown; wide enough for the longest item should that change.
    combo(Combo12, 12, 4000, top, 8200);
    Combo12->setVisible(false);
    // The rows below use a wider spacing of 380 twips.
    top += 380;

    caption(QStringLiteral("Label17"), QStringLiteral("FIPS code"), 240, top, 1500);
    text(16, 1800, top, 1500);
    caption(QStringLiteral("Label18"), QStringLiteral("Provide a copy to obligor?"), 4400, top, 2100);
    combo(Combo13, 13, 6600, top, 800);
    top += 380;
    caption(QStringLiteral("Label19"), QStringLiteral("Name of issuing officer"), 240, top, 2000);
    text(17, 2300, top, 3000);
    top += 380;
    caption(QStringLiteral("Label20"), QStringLiteral("Title of issuing official"), 240, top, 2000);
    text(18, 2300, top, 3000);
    top += 380;

    caption(QStringLiteral("Label21"), QStringLiteral("CONTACT INFORMATION"), 240, top, 3000);
    top += 300;
    // Text box numbers and captions, in the order they appear on the window.
    const std::pair<int, const char*> contacts[] = {{20, "Contact name"},
                                                    {21, "Phone"},
                                                    {22, "Fax"},
                                                    {23, "Email / Website"},
                                                    {24, "Send Termination Notice / Correspondence To"},
                                                    {25, "If employee has questions contact"},
                                                    {26, "Phone"},
                                                    {27, "Fax"},
                                                    {28, "Email / Website"}};
    // The contacts sit 340 twips apart, starting under their heading.
    for (const auto& [n, what] : contacts) {
        caption(QStringLiteral("LabelContact%1").arg(n), QString::fromLatin1(what), 240, top, 3500);
        text(n, 3800, top, 4000);
        top += 340;
    }

    // The children.
    caption(QStringLiteral("Label22"), QStringLiteral("CHILDREN FOR SUPPORT"), 8400, 4900, 3000);
    // The child column starts at 8400 twips, right of the amount descriptions, so it doesn't
    // collide with the rows to its left.
    caption(QStringLiteral("Label23"), QStringLiteral("Child's Name"), 8400, 5250, 1300);
    text(30, 9800, 5250, 2400);
    caption(QStringLiteral("Label24"), QStringLiteral("Child's DOB"), 8400, 5630, 1300);
    text(31, 9800, 5630, 2400);
    // Add, Remove and Help sit in one row below the child entry boxes, with the sorted child list
    // beneath them.
    Command5 = make<vb::CommandButton>(QStringLiteral("Command5"), this, 8400, 6000, 1000, 345);
    Command5->setCaption(QStringLiteral("Add"));
    Command7 = make<vb::CommandButton>(QStringLiteral("Command7"), this, 9500, 6000, 1000, 345);
    Command7->setCaption(QStringLiteral("Remove"));
    Command6 = make<vb::CommandButton>(QStringLiteral("Command6"), this, 10600, 6000, 1000, 345);
    Command6->setCaption(QStringLiteral("Help"));
    List1 = make<vb::ListBox>(QStringLiteral("List1"), this, 8400, 6450, 3800, 2400);

    // The order's own buttons sit in the top right, below Image1.
    Command1 = make<vb::CommandButton>(QStringLiteral("Command1"), this, 10400, 1200, 1900, 500);
    Command1->setCaption(QStringLiteral("View Withholding Order"));
    Command2 = make<vb::CommandButton>(QStringLiteral("Command2"), this, 10400, 1800, 1900, 345);
    Command2->setCaption(QStringLiteral("Help"));
    Command4 = make<vb::CommandButton>(QStringLiteral("Command4"), this, 10400, 2250, 1900, 345);
    Command4->setCaption(QStringLiteral("Return"));

    wireEvents();
}

void Form21::wireEvents() {
    // Each of the seven amount boxes recomputes the total whenever its text changes, and its
    // keystrokes go through the digit filter.
    for (vb::TextBox* box : {Text8, Text9, Text10, Text11, Text12, Text13, Text14}) {
        box->Change = [this] { totaldeduct(); };
        box->KeyPress = [this, box](int& k) { amountKeyPress(box, k); };
    }
    // Text19 is locked, but it still gets the same key filter.
    Text19->KeyPress = [this](int& k) { amountKeyPress(Text19, k); };
    // Changing any row's period, or the period of the total, also recomputes it.
    for (vb::ComboBox* period : {Combo4, Combo5, Combo7, Combo8, Combo9, Combo10, Combo11, Combo14})
        period->Click = [this] { totaldeduct(); };
    Command1->Click = [this] { viewOrder(); };
    Command2->Click = [this] {
        // showHelpPage returning false is the only case that shows the message.
        if (!forms.Form1().showHelpPage(QStringLiteral("/supporttopics/")))
            vb::MsgBox(QStringLiteral("Unable to view help online"));
    };
    Command4->Click = [this] { leave(); };
    Command5->Click = [this] { addChild(); };
    Command7->Click = [this] { removeChild(); };
    Command6->Click = [this] {
        vb::MsgBox(QStringLiteral("Only list children for whom child support is calculated in this income "
                                  "withholding order.  Do not list qualified additonal dependents."),
                   vb::vbOKOnly, QStringLiteral("Children For Support"));
        // Gives focus back to Add, so the next child can be entered right away.
        Command5->SetFocus();
    };
}

void Form21::Form_Load() {
    // The wallpaper follows the user's appearance settings held by the main window.
    appearance::applyWallpaper(forms.Form1().userp, forms.Form1().ap, Image2);
    // Set for the whole fill below and cleared at its end.
    loading_ = true;
    // Refills a list and selects `chosen`. indexOf gives -1 for an item that isn't present, which
    // leaves nothing selected.
    auto fill = [](vb::ComboBox* box, const QStringList& items, const QString& chosen) {
        box->Clear();
        for (const QString& item : items)
            box->AddItem(item);
        box->setListIndex(int(items.indexOf(chosen)));
    };
    // Both lists start at their defaults on every load.
    fill(Combo1, OrderTypes, OrderTypes[0]);
    fill(Combo2, Senders, QStringLiteral("Court"));
    // Built for start-up, the window gives what start-up's load gave: start-up's date, and the employer list
    // as start-up found it, empty (the box stays empty; the activation brings the list up to date). A first
    // employer chosen here would go into the client file and the order without anybody choosing it.
    Text1->setText(QLocale(QLocale::English).toString(forms.loadDate(21), QStringLiteral("MMMM d, yyyy")));
    Text2->setText(QString());
    Combo3->Clear();
    Combo3->setText(QString());
    // Only a load outside start-up copies the employer list in. Index 0 is selected only when
    // there are at least two employers, so a single employer is never picked on its own.
    if (!forms.startupBuild(21).isValid()) {
        const vb::ListBox* employers = forms.Form22().List1;
        for (int i = 0; i < employers->ListCount(); ++i)
            Combo3->AddItem(employers->List(i));
        if (Combo3->ListCount() > 1) Combo3->setListIndex(0);
    }
    // Every amount row, and the total's period, starts at month.
    for (vb::ComboBox* period : {Combo4, Combo5, Combo7, Combo8, Combo9, Combo10, Combo11, Combo14})
        fill(period, periods(), QStringLiteral("month"));
    fill(Combo6, {QStringLiteral("yes"), QStringLiteral("no")}, QStringLiteral("no"));
    fill(Combo12, PayPeriods, PayPeriods[3]);
    fill(Combo13, {QStringLiteral("yes"), QStringLiteral("no")}, QStringLiteral("yes"));
    // Text1 and Text2 were set above; every box from Text3 to Text31 starts empty.
    for (int n = 3; n <= 31; ++n)
        Text[n]->setText(QString());
    // Centers the window across the screen and keeps it at the top. With a screen 19200 twips
    // wide, for example, the left edge lands at (19200 - 12585) / 2 = 3307.
    Move((ScreenWidth() - Width()) / 2, 0);
    // Stretches the wallpaper to the window's current size.
    Image2->Move(0, 0, Width(), Height());
    loading_ = false;
}

void Form21::Form_Activate() {
    // The employer list follows the employer window; the text chosen or typed stays.
    const QString kept = Combo3->Text();
    // Rebuilding the list clears the combo's text, so the text saved above is put back afterwards.
    Combo3->Clear();
    const vb::ListBox* employers = forms.Form22().List1;
    for (int i = 0; i < employers->ListCount(); ++i)
        Combo3->AddItem(employers->List(i));
    Combo3->setText(kept);
    // Runs on every activation, so amounts the window filled itself follow the case's latest
    // figures.
    prefill();
}

void Form21::prefill() {
    // Skipped while form 19 is visible, which leaves both amounts as they are.
    if (forms.isVisible(19)) return;
    // An amount the window filled itself follows the case's current figures; one the user typed stays.
    const QString support = vb::format(forms.Form5().msa, QStringLiteral("#0.00"));
    // Replaced only when the box is empty or still holds exactly what was filled last time. If
    // "250.00" was filled and the case later gives 275, the box becomes "275.00"; once the user
    // has typed "300", it stays.
    if (Text8->Text().isEmpty() || Text8->Text() == filledSupport_) {
        filledSupport_ = support;
        Text8->setText(support);
    }
    // The caption is "$##,##0.00": without its dollar sign and thousands separators it reads at full value.
    const QString medical = forms.Form1().Label49->Caption().mid(1).remove(u',');
    // The same rule as for child support: a medical amount the user typed is kept.
    if (Text10->Text().isEmpty() || Text10->Text() == filledMedical_) {
        filledMedical_ = medical;
        Text10->setText(medical);
    }
}

// Turns every row into a yearly figure and adds them up, then divides by the total's period. For
// example, 100 per month and 50 per week give 1200 + 2600 = 3800 a year, and with the total per
// month Text19 shows 316.67.
void Form21::totaldeduct() {
    const std::pair<vb::TextBox*, vb::ComboBox*> pairs[] = {
        {Text8, Combo4},  {Text9, Combo5},   {Text10, Combo7}, {Text11, Combo8},
        {Text12, Combo9}, {Text13, Combo10}, {Text14, Combo11}};
    double sum = 0;
    for (const auto& [amount, period] : pairs) {
        if (!amount || !period) return; // still being built
        // A row whose period is unknown counts with factor 0, and an empty or non-numeric amount
        // reads as 0 through vb::val, so neither adds anything.
        sum += vb::val(amount->Text()) * periodFactor(period->Text());
    }
    // The yearly sum is kept in `total`; wiorderText divides it again for the pay-cycle amounts.
    total = sum;
    if (!Text19 || !Combo14) return;
    // A total period that matches no item leaves Text19's earlier text in place.
    if (const int factor = periodFactor(Combo14->Text()))
        Text19->setText(vb::format(total / factor, QStringLiteral("#0.00")));
    // Always rewrites the box with two decimals: 316.666… becomes "316.67", and an empty box
    // becomes "0.00".
    Text19->setText(vb::format(vb::val(Text19->Text()), QStringLiteral("#0.00")));
}

void Form21::amountKeyPress(vb::TextBox* box, int& keyAscii) {
    // Backspace always passes, so entries can still be corrected.
    if (keyAscii == 8) return;
    // Setting the key to 0 drops it. Only digits and a single decimal point get through, so a
    // second "." is refused.
    const bool digit = keyAscii >= '0' && keyAscii <= '9';
    if (!digit && keyAscii != '.')
        keyAscii = 0;
    else if (keyAscii == '.' && box->Text().contains(u'.'))
        keyAscii = 0;
}

void Form21::addChild() {
    // At most 10 children are kept in the list; an eleventh is refused with a message and the
    // entry boxes keep their text.
    if (List1->ListCount() >= 10) {
        vb::MsgBox(QStringLiteral("Wow!  More than 10 children?  That's more than this can handle.  Please "
                                  "enter the remaining children manually on the Income Withholding Order."));
        return;
    }
    // The row is name, five blanks, birth date, each trimmed; insertSorted places it in order. The
    // entry boxes are cleared only after the insert.
    caseinfo::insertSorted(List1, Text30->Text().trimmed() + FiveBlanks + Text31->Text().trimmed());
    Text30->setText(QString());
    Text31->setText(QString());
}

void Form21::removeChild() {
    // With an empty list nothing happens apart from the focus moving back to Add.
    if (List1->ListCount() > 0) {
        if (List1->ListIndex() < 0)
            vb::MsgBox(QStringLiteral("First highlight a child to remove"));
        else
            List1->RemoveItem(List1->ListIndex());
    }
    Command5->SetFocus();
}

void Form21::leave() {
    Form1& main = forms.Form1();
    // Selects the first item of the main window's list before showing the main window again.
    main.List1->setListIndex(0);
    main.Show();
    Hide();
}

void Form21::Form_QueryUnload(bool& cancel) {
    // The entries stay for the whole run: closing only hides the window.
    cancel = true;
    leave();
}

void Form21::Form_Unload() {
    // Discarded with a new case: the closing steps still bring the main window back.
    Form1& main = forms.Form1();
    main.List1->setListIndex(0);
    main.Show();
}

void Form21::employerfields() {
    const QString text = Combo3->Text();
    // Without a separator the whole text counts as the employer's name, and all four address
    // fields are cleared.
    if (!text.contains(Separator)) {
        // A name typed by hand: an earlier employer's address must not print beside it.
        en = text;
        ea.clear();
        ec.clear();
        es.clear();
        ez.clear();
        return;
    }
    // A record reads name, yearly income, street, city, state, zip, each followed by a separator.
    const QStringList fields = text.split(Separator);
    en = fields[0];
    // The second field, the gross yearly income, is not printed; a field counts only while a separator
    // follows it.
    QString* const targets[] = {&ea, &ec, &es, &ez};
    // Field k + 2 is taken only when the list has more than k + 3 parts. For
    // "name|income|street|city|" (five parts) the street and city are taken, but not the state or
    // zip.
    for (int k = 0; k < 4; ++k)
        if (fields.size() > k + 3) *targets[k] = fields[k + 2];
}

QString Form21::wiorderText() {
    using road::rtfText;
    // Splits the chosen employer first, so en, ea, ec, es and ez match the combo's current text.
    employerfields();
    const Form1& main = forms.Form1();
    // The horizontal rule of 102 underscores that separates the order's sections.
    const QString rule = underscores(102);
    QString t;
    // The RTF header with its font table and margins, one line each, ended with CRLF.
    for (const char* line :
         {"{\\rtf1\\ansi \\deflang1033\\deff0", "{\\fonttbl",
          "{\\f0\\froman \\fcharset0 \\fprq2 Times New Roman;}", "}",
          "\\margl1440\\margr1440\\margt720\\margb900\\hyphhotz936\\ftnbj\\ftnrstpg\\aftnnar\\viewkind1"
          "\\subfontbysize \\sectd \\sbknone\\headery1440\\footery1440\\endnhere\\endnhere",
          "\\fs18 "})
        t += QString::fromLatin1(line) + QStringLiteral("\r\n");

    // First page: the order.
    t += QStringLiteral(" \\qc\\b INCOME WITHHOLDING FOR SUPPORT\\b0\\par\\par");
    // Every typed value goes through rtfText before it is added to the markup.
    t += QStringLiteral(" \\qc\\b ") + rtfText(Combo1->Text()) + QStringLiteral("\\b0\\par\\par");
    t += QStringLiteral(" \\qr ") + rtfText(Text1->Text()) + QStringLiteral("\\par");
    t += QStringLiteral(" \\ql ") + rule + QStringLiteral("\\par");
    t += QStringLiteral(" \\ql Prepared by:   ") + rtfText(Combo2->Text()) + QStringLiteral("\\par\\par");
    t += QStringLiteral(
        " \\ql NOTE:  If you receive this document from someone other than a State or Tribal Child Support "
        "Enforcement agency or a court, a copy of the underlying order that contains a provision authorizing "
        "income withholding must be attached.  Or if under State law an attorney in that State, or if under "
        "Tribal law a Tribal legal representative, may issue an income withholding order, the attorney or "
        "Tribal legal representative must include a copy of the State or Tribal law authorizing the attorney "
        "or Tribal legal representative to issue an income withholding order.\\par");
    t += QStringLiteral(" \\ql ") + rule + QStringLiteral("\\par\\par");
    // Tab stops for the two columns of label and value.
    t += QStringLiteral("\\pard \\tx1 \\tx2200 \\tx5000") + QStringLiteral("\\plain\\fs18\\f0");
    // The state is printed as fixed text; the case identifier comes from Text2.
    t += QStringLiteral("\\tab State/Tribe/Territory \\tab Iowa \\tab Case Identifier \\tab ") +
         rtfText(Text2->Text()) + QStringLiteral("  \\par");
    t += QStringLiteral("\\tab City/County/Dist./Tribe \\tab ") + rtfText(Text29->Text()) +
         QStringLiteral("\\tab Order Identifier \\tab ") + rtfText(Text3->Text()) + QStringLiteral(" \\par");
    t += QStringLiteral("\\tab Private Individual/Entity \\par\\par");
    // The employer column on the left and the obligor column on the right; the obligor's name
    // comes from the main window's Text1.
    t += QStringLiteral("\\pard \\tx1 \\tx4600 \\tx5000") +
         QStringLiteral("\\tab Employer Name and Address \\tab RE: \\tab ") + rtfText(main.Text1->Text()) +
         QStringLiteral("\\par");
    t += QStringLiteral("\\pard \\tx1 \\tx5000") + QStringLiteral("\\tab ") + rtfText(en) +
         QStringLiteral(" \\tab Employee's/Obligor's Name \\par");
    t += QStringLiteral("\\pard \\tx1 \\tx5000") + QStringLiteral("\\tab ") + rtfText(ea) +
         QStringLiteral("\\tab ") + rtfText(Text6->Text()) + QStringLiteral("\\par");
    t += QStringLiteral("\\pard \\tx1 \\tx5000");
    // With a city the line reads "city, state zip"; without one it reads only the state and zip
    // after a few spaces, with no leading comma.
    if (!ec.isEmpty())
        t += QStringLiteral("\\tab ") + rtfText(ec) + QStringLiteral(", ") + rtfText(es) + u' ' + rtfText(ez);
    else
        t += QStringLiteral("\\tab   ") + rtfText(es) + u' ' + rtfText(ez);
    t += QStringLiteral("\\tab Employee's/Obligor's Social Security Number (if known)\\par");
    // Main window Text2 holds the custodial party's name, printed above its caption.
    t += QStringLiteral("\\pard \\tx5000") + QStringLiteral("\\tab ") + rtfText(main.Text2->Text()) +
         QStringLiteral("\\par");
    t += QStringLiteral("\\pard \\tx5000") + QStringLiteral("\\tab Custodial Party/Obligee's Name \\par");
    t += QStringLiteral("\\pard \\tx1") + QStringLiteral("\\tab ") + rtfText(Text5->Text()) +
         QStringLiteral("\\par") + QStringLiteral("\\tab Employer's/Income Withholder's Federal EIN \\par") +
         QStringLiteral("\\tab \\par");
    t += QStringLiteral("\\pard \\tx1 \\tx4000") +
         QStringLiteral("\\tab Child's Name  \\tab Child's Birth Date  \\par");
    // Each child row is split at the first five-blank gap back into name and birth date. A row
    // without the gap prints whole as the name, with an empty date.
    for (int r = 0; r < List1->ListCount(); ++r) {
        const QString row = List1->List(r);
        const qsizetype gap = row.indexOf(FiveBlanks);
        const QString name = gap < 0 ? row : row.left(gap);
        const QString birth = gap < 0 ? QString() : row.mid(gap + FiveBlanks.size()).trimmed();
        t += QStringLiteral("\\tab ") + rtfText(name) + QStringLiteral(" \\tab ") + rtfText(birth) +
             QStringLiteral(" \\par");
    }
    t += QStringLiteral("\\par\\par");
    t += QStringLiteral("\\i\\b ORDER INFORMATION\\b0\\i0 :  This document is based on the support or "
                        "withholding order from ") +
         rtfText(Text7->Text()) +
         QStringLiteral(".  You are required by law to deduct these amounts from the employee/obligor's "
                        "income until further notice.\\par");

    t += QStringLiteral("\\pard \\tx1 \\tx5000");
    // Empty amounts print no line at all; the tail completes the line, including its \par.
    auto amountLine = [&](vb::TextBox* amount, vb::ComboBox* period, const QString& tail) {
        if (amount->Text().isEmpty()) return;
        t += QStringLiteral("\\tab $") + rtfText(amount->Text()) + QStringLiteral(" per ") +
             rtfText(period->Text()) + tail;
    };
    amountLine(Text8, Combo4, QStringLiteral(" current child support\\par"));
    // An empty past-due row still puts out a \par, so the line break stays; otherwise its line
    // also carries the arrears answer.
    if (Text9->Text().isEmpty())
        t += QStringLiteral("\\par");
    else
        amountLine(Text9, Combo5,
                   QStringLiteral(" past-due child support \\tab Arrears 12 weeks or greater? ") +
                       rtfText(Combo6->Text()) + QStringLiteral(" \\par"));
    amountLine(Text10, Combo7, QStringLiteral(" current cash medical support \\par"));
    amountLine(Text11, Combo8, QStringLiteral(" past-due cash medical support \\par"));
    amountLine(Text12, Combo9, QStringLiteral(" current spousal support \\par"));
    amountLine(Text13, Combo10, QStringLiteral(" past-due spousal support \\par"));
    // The "other" line uses the user's own description from Text15.
    amountLine(Text14, Combo11, u' ' + rtfText(Text15->Text()) + QStringLiteral(" \\par"));
    // The total printed is the text of Text19 as currency, not `total`, so it follows the chosen
    // total period.
    t += QStringLiteral("\\tab for a total of ") + money(vb::val(Text19->Text())) + QStringLiteral(" per ") +
         rtfText(Combo14->Text()) + QStringLiteral(" to be forwarded to payee \\par") +
         QStringLiteral("\\par");

    t +=
        QStringLiteral("\\b\\i AMOUNTS TO WITHHOLD\\i0\\b0:  You do not have to vary your pay cycle to be in "
                       "compliance with the Order Information.  If your pay cycle does not match the "
                       "ordered payment cycle, withhold the following amount: \\par");
    t += QStringLiteral("\\pard \\tx1 \\tx4200");
    // Divides the yearly `total` from the last totaldeduct run. For 3800 a year this prints 73.08
    // weekly, 158.33 semimonthly, 146.15 biweekly and 316.67 monthly.
    t += QStringLiteral("\\tab ") + money(total / 52) + QStringLiteral(" per weekly pay period \\tab ") +
         money(total / 24) + QStringLiteral(" per semimonthly pay period (twice a month) \\par");
    t += QStringLiteral("\\tab ") + money(total / 26) +
         QStringLiteral(" per biweekly pay period (every two weeks) \\tab ") + money(total / 12) +
         QStringLiteral(" per monthly pay period \\par");
    // The lump sum paragraph appears only when Text4 holds text; otherwise a single \par stands in
    // its place.
    if (!Text4->Text().isEmpty())
        t += QStringLiteral("\\par\\tab $") + rtfText(Text4->Text()) +
             QStringLiteral(" ONE-TIME LUMP SUM PAYMENT.  Do not stop any existing IWO unless you receive a "
                            "termination order. \\par\\par");
    else
        t += QStringLiteral("\\par");

    t += QStringLiteral("\\pard \\tx2700");
    t += QStringLiteral(
        "\\b\\i REMITTANCE INFORMATION\\i0\\b0 : If the employee/obligor's principal place of employment is "
        "Iowa, you must begin withholding no later than the first pay period that occurs 10 days after the "
        "date of receipt of this Order/Notice.  Send payment within 7 state working days of the pay date.  "
        "If "
        "you cannot withhold the full amount of support for any or all orders for this employee/obligor, "
        "withhold up to 50% of disposable income for all orders.  If the employee/obligor's principal place "
        "of "
        "employment is not Iowa, see the ADDITIONAL INFORMATION FOR EMPLOYERS AND OTHER INCOME WITHHOLDERS "
        "for "
        "limitations on withholding, applicable time requirements and any allowable employer's fees.  "
        "\\par\\par");
    t += QStringLiteral(
        " For EFT/EDI instructions, call EPICS at 877-274-2580 and ask for the EFT Coordinator "
        "before first submission. \\b If paying by check, make check payable to\\b0 :\\tab "
        "Collection Services Center \\par");
    t += QStringLiteral(" \\tab Case Identifier:  ") + rtfText(Text2->Text()) + QStringLiteral("\\par\\par");
    t += QStringLiteral("\\b Send check to\\b0 : \\tab Collection Services Center \\par") +
         QStringLiteral("\\tab PO Box 9125 \\par") +
         QStringLiteral("\\tab Des Moines, IA  50306-9125 \\par\\par");
    t += QStringLiteral("\\b FIPS code (if necessary): \\b0 ") + rtfText(Text16->Text()) +
         QStringLiteral("\\par\\par");
    t += QStringLiteral(" Signature (if required by State or Tribal law): ") + underscores(55) +
         QStringLiteral(" \\par");
    t += QStringLiteral("\\pard \\tx3500") + QStringLiteral(" Print name: \\tab ") + rtfText(Text17->Text()) +
         QStringLiteral("\\par") + QStringLiteral(" Title of Issuing Official: \\tab ") +
         rtfText(Text18->Text()) + QStringLiteral("\\par\\par");
    // Only the exact item "yes" adds the sentence about giving a copy to the obligor.
    if (Combo13->Text() == QStringLiteral("yes"))
        t += QStringLiteral(" You are required to provide a copy of this form to the employee/obligor.\\par");
    t += QStringLiteral(" \\ql ") + rule + QStringLiteral("\\par\\par");
    t += QStringLiteral("\\qc ADDITIONAL INFORMATION FOR EMPLOYERS AND OTHER INCOME WITHHOLDERS \\par\\par");
    t += QStringLiteral("\\qc State-specific information may be viewed on the OCSE Employer Services website "
                        "located at:\\par");
    t += QStringLiteral("\\qc https://www.acf.hhs.gov/programs/cse/newhire/employer/contacts/contacts.htm "
                        "\\par\\par");
    t += QStringLiteral(
        "\\ql\\b Priority\\b0 :  Withholding for support has priority over any other legal process under "
        "State "
        "law (or Tribal law, if applicable) against the same income.  If a Federal tax levy is in effect, "
        "please notify the contact person listed below.\\par\\par");
    t += QStringLiteral(
        "\\b Combining Payments\\b0 :You may combine withheld amounts from more than one employee/obligor's "
        "income in a single payment to each agency/party requesting withholding.  You must, however, "
        "separately identify the portion of the single payment that is attributable to each "
        "employee/obligor.\\par\\par");
    t += QStringLiteral(
        "\\b Reporting the Pay Date\\b0 :  You must report the pay date when sending the payment.  The pay "
        "date is the date on which the amount was withheld from the employee/obligor's wages.  You must "
        "comply "
        "with the law of the State (or Tribal law if applicable) of employee/obligor's principal place of "
        "employment with respect to the time periods within which you must implement the withholding and "
        "forward the support payments.\\par\\par");
    t += QStringLiteral(
        "\\b Employee/Obligor with Multiple Support Withholdings\\b0 :  If there is more than one "
        "Order/Notice "
        "against this employee/obligor and you are unable to fully honor all support Orders/Notices due to "
        "federal, State, or Tribal withholding limits, you must follow the State or Tribal law/procedure of "
        "the "
        "employee/obligor's principal place of employment.  You must honor all Orders/Notices to the "
        "greatest "
        "extent possible, giving priority to current support before payment of any past-due "
        "support.\\par\\par");
    t += QStringLiteral(
        "\\b Lump Sum Payments\\b0 :  You may be required to report and withhold from lump sum payments such "
        "as bonuses, commissions, or severance pay.  Contact the agency or person listed below to determine "
        "if "
        "you are required to withhold or if you have any questions about lump sum payments.\\par\\par");
    t += QStringLiteral(
        "\\b Liability\\b0 : If you have any doubts about the validity of the Order/Notice, contact the "
        "agency "
        "or person listed below.  If you fail to withhold income as the Order/Notice directs, you are liable "
        "for both the accumulated amount you should have withheld from the employee/obligor's income and any "
        "other penalties set by State or Tribal law/procedure. A withholding order/notice has the same force "
        "and effect as any other district court order, including, but not limited to, contempt of court "
        "proceedings for noncompliance.  Additionally, a payor of income who, with actual knowledge and "
        "intent "
        "to avoid legal obligation, fails to withhold income or pay the amount withheld, commits a simple "
        "misdemeanor for a first offense and a serious misdemeanor for each subsequent offense, and is "
        "liable "
        "for the costs, interest and reasonable attorney fees related to the collection of the amount due "
        "from "
        "the payor of income.\\par\\par");
    t += QStringLiteral(
        "\\b Anti-discrimination\\b0 :  You are subject to a fine determined under State or Tribal law for "
        "discharging an employee/obligor from employment, refusing to employ, or taking disciplinary action "
        "against an employee/obligor because of a child support withholding.  Taking any of these actions "
        "means you have committed a simple misdemeanor.\\par\\par");
    t += QStringLiteral(
        "\\b Withholding Limits\\b0 :  For state orders, you may not withhold more than the lesser of: 1) "
        "the "
        "amounts allowed by the Federal Consumer Credit Protection Act (CCPA) (15 U.S.C. 1673(b)); or 2) the "
        "amounts allowed by the State or Tribe of the employee/obligor's principal place of employment.  "
        "Disposable income is the net income left after making mandatory deductions such as: State, Federal, "
        "local taxes, Social Security taxes, statutory pension contributions and Medicare taxes.  The "
        "Federal "
        "limit is 50% of the disposable income if the obligor is supporting another family and 60% of the "
        "disposable income if the obligor is not supporting another family.  However, that 50% limit is "
        "increased to 55% and that 60% limit is increased to 65% if the arrears are greater than 12 weeks.  "
        "If "
        "permitted by the State, you may deduct a fee for administrative costs.  The support amount and the "
        "fee may not exceed the limit indicated in this section.\\par\\par");
    // Ends the first page; the second page starts with the obligor, case, order and employer
    // again.
    t += QStringLiteral("\\page");

    // Second page: the employer's instructions and the Iowa information.
    t += QStringLiteral(" Employee/Obligors Name: ") + rtfText(main.Text1->Text()) +
         QStringLiteral("\\tab\\tab\\tab Case Identifier: ") + rtfText(Text2->Text()) +
         QStringLiteral("\\par");
    t += QStringLiteral(" Order Identifier: ") + rtfText(Text3->Text()) +
         QStringLiteral(" \\tab\\tab\\tab Employer Name: ") + rtfText(en) + QStringLiteral(" \\par\\par");
    t += QStringLiteral(
        "\\b Arrears greater than 12 weeks?\\b0  If the Order Information does not indicate whether the "
        "arrears are greater than 12 weeks, then the employer should calculate the CCPA limit using the "
        "lower "
        "percentage.\\par\\par");
    t += QStringLiteral(
        " For Tribal orders, you may not withhold more than the amounts allowed under the law of the issuing "
        "Tribe.  For Tribal employers who receive a State order, you may not withhold more than the lesser "
        "of "
        "the limit set by the law of the jurisdiction in which the employer is located or the maximum amount "
        "permitted under section 303(d) of the CCPA (15 U.S.C. 1673 (b)).\\par\\par");
    t += QStringLiteral(
        " Depending upon applicable State law, you many need to take into consideration the amounts paid for "
        "health care premiums in determining disposable income and applying appropriate withholding "
        "limits.\\par\\par");
    t += QStringLiteral(
        "\\b Additional Information:\\b0  For lump sum income, withhold the amount listed, or 50% of the "
        "payment the employee/obligor will receive, whichever is less.  For Iowa withholding limitations, "
        "see "
        "REMITTANCE INFORMATION.\\par\\par");
    t += QStringLiteral(" IMPORTANT IOWA INFORMATION:\\par") +
         QStringLiteral(" You are entitled to deduct a fee of up to $2.00 to defray the cost of "
                        "withholding.\\par\\par") +
         QStringLiteral(
             " Contesting the Income Withholding (252D.31): The employee/obligor may move to quash an "
             "income withholding order or a notice of income withholding by filing a motion to quash "
             "with the clerk of court.\\par\\par");
    // Indent stops for the lettered grounds below.
    t += QStringLiteral("\\pard \\tx200 \\t400") + QStringLiteral("\\plain\\fs18\\f0") +
         QStringLiteral("\\tab Grounds for contesting a withholding order include the following:\\par");
    t += QStringLiteral(
        "\\tab\\tab a.  A mistake of fact, which for purposes of a motion to quash means an error "
        "in the amount\\par \\tab\\tab     withheld for payment, or the amount ordered to be "
        "withheld, or the identity of the obligor.\\par");
    t += QStringLiteral("\\tab\\tab b.  For immediate income withholding only, good cause or a written "
                        "agreement\\par \\tab\\tab     existed at the time of implementation of the "
                        "withholding.\\par\\par");
    t += QStringLiteral(
        " The payor of income shall comply with Iowa Chapter 252K when receiving a notice of income "
        "withholding "
        "from another state.  When you receive an income withholding order/notice from another state, see "
        "article five of Chapter 252K for specific instructions.\\par\\par");
    t += QStringLiteral(
        " NOTIFICATION OF TERMINATION OF EMPLOYMENT:  You  must promptly notify the Child Support "
        "Enforcement "
        "agency and/or the person listed below by returning this form to the correspondence address "
        "if:\\par\\par");
    t += QStringLiteral(" Check one:\\par\\par");
    // The tick box: a ballot box for readers that know Unicode, and the one byte that readers without Unicode
    // show in its place.
    const QString box = QStringLiteral("  \\u9744\\'9d");
    t += box + QStringLiteral("     This person has never worked for this employer.\\par\\par");
    t += box + QStringLiteral("     This person no longer works for this employer.\\par\\par");
    t += QStringLiteral(" Please provide the following information for the terminated employee:\\par\\par");
    // Blank underscore fields that the employer fills in by hand.
    t += QStringLiteral(" Termination date: ") + underscores(20) +
         QStringLiteral("       Last known phone number: ") + underscores(29) + QStringLiteral("\\par\\par");
    t += QStringLiteral(" Last known home address: ") + underscores(68) + QStringLiteral(" \\par");
    t += u' ' + underscores(90) + QStringLiteral("\\par");
    t += u' ' + underscores(90) + QStringLiteral("\\par\\par");
    t += QStringLiteral(" Date final payment made to the State Disbursement Unit or Tribal CSE agency: ") +
         underscores(17) + QStringLiteral(" \\par\\par");
    t += QStringLiteral(" Final payment amount: ") + underscores(12) + QString(12, u' ') +
         QStringLiteral("New employer's name: ") + underscores(34) + QStringLiteral("\\par\\par");
    t += QStringLiteral(" New employer's address: \\par");
    t += u' ' + underscores(90) + QStringLiteral(" \\par\\par");
    t += QStringLiteral("\\b CONTACT INFORMATION \\b0 \\par");
    t += QStringLiteral(
             "\\b To employer:\\b0  If the employer/income withholder has any questions, contact ") +
         rtfText(Text20->Text()) + QStringLiteral(" \\par");
    t += QStringLiteral(" by phone at ") + rtfText(Text21->Text()) + QStringLiteral(", by fax at ") +
         rtfText(Text22->Text()) + QStringLiteral(", by email or website at ") + rtfText(Text23->Text()) +
         QStringLiteral(". \\par\\par");
    t += QStringLiteral(" Send termination notice and other correspondence to: ") + rtfText(Text24->Text()) +
         QStringLiteral(" \\par\\par");
    t += QStringLiteral("\\b To employee/obligor:\\b0  If the employee/obligor has questions, contact ") +
         rtfText(Text25->Text()) + QStringLiteral("\\par");
    t += QStringLiteral(" by phone at ") + rtfText(Text26->Text()) + QStringLiteral(", by fax at ") +
         rtfText(Text27->Text()) + QStringLiteral(", by email or website at ") + rtfText(Text28->Text()) +
         u'.';
    // Closes the RTF group opened by the header.
    t += QStringLiteral("} \r\n");
    return t;
}

void Form21::viewOrder() {
    // One unnumbered file, produced with no fallback and no shown numbers.
    road::Plan plan;
    plan.fileName = QStringLiteral("~wiorder.rtf");
    plan.message = QStringLiteral("An error was encountered trying to produce the Income Withholding Order");
    plan.numbered = false;
    plan.fallback = false;
    plan.showNumbers = false;
    QString rtf;
    // A vb::Error raised while building the text shows the plan's message, and nothing is
    // produced.
    try {
        rtf = wiorderText();
    } catch (const vb::Error&) {
        vb::MsgBox(plan.message);
        return;
    }
    // Only a successfully built text reaches road::run.
    road::run(forms, plan, rtf);
}
