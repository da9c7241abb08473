/*
 * Turns weekly hours and hourly rates into a yearly wage for each parent and hands that figure to
 * the main window on request. The column helpers bundle each parent's boxes and labels so that one
 * set of routines serves both sides. Every keystroke first passes a numeric filter. Each change
 * then redraws that column's results, and "Use This" writes the yearly figure into the main
 * window's wage box before Form5 recalculates.
 */
#include "tools/form9.h"

#include "documents/form5.h"
#include "main/form1.h"
#include "settings/appearance.h"

namespace {


// Digits and one point; without a point the whole number stops at eight digits.
void wageKeyPress(const vb::TextBox* box, int& k) {
    // Backspace always passes, so a full box can still be shortened.
    if (k == vb::vbKeyBack) return;
    const QString text = box->Text();
    // Once '/' is excluded, only '.' and the digits remain in the range '.' to '9'. Any other key
    // is dropped by setting k to 0.
    if (k > '9' || k < '.' || k == '/') {
        k = 0;
        return;
    }
    const bool point = text.contains(u'.');
    // A second point is dropped. The eight-digit cap applies only while there is no point, so
    // "12345678" rejects '9' but still accepts '.' and digits after it.
    if (k == '.' && point) k = 0;
    else if (k != '.' && !point && text.size() >= 8) k = 0;
}

} // namespace

Form9::Form9(Forms& owner) : AppForm(owner) {
    using namespace vb;
    setCaption(QStringLiteral("Vendrel 2016"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ShowInTaskbar = false;
    Move(0, 0, 5160, 3900);
    setFixedSize(toPixels(5160), toPixels(3900));
    // KeyPreview lets Form_KeyPress see Escape before the focused box does.
    KeyPreview = true;
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(8.25);
    setFont(arial);

    // Every label is 285 high. The caption defaults to empty for the result labels that are filled
    // in later.
    auto label = [this](const QString& name, int l, int t, int w, const QString& caption = {}) {
        auto* lb = make<Label>(name, this, l, t, w, 285);
        lb->setCaption(caption);
        return lb;
    };
    Label* title = label(QStringLiteral("Label1"), 120, 60, 4900, QStringLiteral("  Determining Wage Income  "));
    title->setAlignment(Qt::AlignCenter);
    title->setFontBold(true);
    Label9 = label(QStringLiteral("Label9"), 2520, 400, 2520, QStringLiteral("Noncustodial              Custodial"));
    Label9->setWordWrap(false);
    Label9->setForeColor(RGB(0, 0, 255));
    Label9->setCursor(Qt::WhatsThisCursor);

    // The x positions of the noncustodial and custodial columns.
    const int left[] = {2520, 3840};
    struct Row {
        const char* caption;
        const char* ncp;
        const char* cp;
        TextBox **ncpBox, **cpBox;
    };
    const Row rows[] = {{"Regular time hours per week", "Text1", "Text5", &Text1, &Text5},
                        {"Wage per hour", "Text2", "Text9", &Text2, &Text9},
                        {"Overtime hours per week", "Text3", "Text7", &Text3, &Text7},
                        {"Overtime wage per hour", "Text4", "Text8", &Text4, &Text8}};
    // Each wage row sits 360 below the last, starting at 720. Their captions are named Label2 to
    // Label5 in row order.
    int top = 720;
    int n = 2;
    for (const Row& r : rows) {
        label(QStringLiteral("Label%1").arg(n++), 120, top + 30, 2350, QString::fromLatin1(r.caption));
        *r.ncpBox = make<TextBox>(QString::fromLatin1(r.ncp), this, left[0], top, 1200, 315);
        *r.cpBox = make<TextBox>(QString::fromLatin1(r.cp), this, left[1], top, 1200, 315);
        for (TextBox* b : {*r.ncpBox, *r.cpBox}) {
            b->setAlignmentRight();
            // Both columns share one filter, each bound to the box it guards.
            b->KeyPress = [b](int& k) { wageKeyPress(b, k); };
        }
        top += 360;
    }
    label(QStringLiteral("Label12"), 120, top + 30, 2350, QStringLiteral("Time and a half is:"));
    Label10 = label(QStringLiteral("Label10"), left[0], top + 30, 1200);
    Label11 = label(QStringLiteral("Label11"), left[1], top + 30, 1200);
    top += 360;
    label(QStringLiteral("Label6"), 120, top + 30, 2350, QStringLiteral("Yearly income"));
    Label7 = label(QStringLiteral("Label7"), left[0], top + 30, 1200);
    Label8 = label(QStringLiteral("Label8"), left[1], top + 30, 1200);
    for (Label* l : {Label10, Label11, Label7, Label8})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label7->setFontBold(true);
    Label8->setFontBold(true);
    top += 380;
    Command1 = make<CommandButton>(QStringLiteral("Command1"), this, left[0], top, 1200, 330);
    Command2 = make<CommandButton>(QStringLiteral("Command2"), this, left[1], top, 1200, 330);
    Command1->setCaption(QStringLiteral("Use This"));
    Command2->setCaption(QStringLiteral("Use This"));
    Command3 = make<CommandButton>(QStringLiteral("Command3"), this, 120, top, 1200, 330);
    Command3->setCaption(QStringLiteral("Return"));
    // A pay stub is typed down one parent's column, and that column's "Use This" follows it; the boxes are
    // made row by row, which would send Tab across to the other parent after each figure.
    vb::setTabOrder({Text1, Text2, Text3, Text4, Command1, Text5, Text9, Text7, Text8, Command2, Command3});

    // Every input change redraws that column's yearly figure. Only the wage boxes also redraw time
    // and a half, which depends on the wage alone.
    for (TextBox* b : {Text1, Text3, Text4})
        b->Change = [this] { showYearly(ncp()); };
    Text2->Change = [this] {
        showYearly(ncp());
        showHalf(ncp());
    };
    for (TextBox* b : {Text5, Text7, Text8})
        b->Change = [this] { showYearly(cp()); };
    Text9->Change = [this] {
        showYearly(cp());
        showHalf(cp());
    };
    Label9->Click = [this] { forms.Form1().ident(); };
    // Each "Use This" sends its own column to the matching parent's wage box on the main window.
    Command1->Click = [this] { useThis(ncp(), forms.Form1().Text3); };
    Command2->Click = [this] { useThis(cp(), forms.Form1().Text4); };
    Command3->Click = [this] { Hide(); };
}

void Form9::Form_Load() {
    // Every input and result is emptied, so a freshly loaded window starts blank.
    for (vb::TextBox* b : {Text1, Text2, Text3, Text4, Text5, Text9, Text7, Text8})
        b->setText(QString());
    for (vb::Label* l : {Label7, Label8, Label10, Label11})
        l->setCaption(QString());
}

void Form9::Form_Activate() {
    const Form1& main = forms.Form1();
    // On each activation the window is placed relative to the main window and the custodial boxes
    // are recoloured.
    Move(main.Left() + 2900, main.Top() + 500);
    ccolors();
}

void Form9::Form_KeyPress(int& keyAscii) {
    if (keyAscii != vb::vbKeyEscape) return;
    // Zeroing the key keeps Escape from reaching the focused control.
    keyAscii = 0;
    Hide();
}

void Form9::Form_QueryUnload(bool& cancel) {
    // The window has no close box; a close request that still comes (from the window manager) is "Return",
    // which keeps the entries.
    cancel = true;
    Command3->press();
}

void Form9::ccolors() {
    appearance::ccolors(forms.Form1().userp, {Text5, Text9, Text7, Text8});
}

double Form9::yearlyIncome(const Column& c) {
    // Weekly pay times 52. For example, 40 hours at 10 plus 5 overtime hours at 15 gives (400 +
    // 75) × 52 = 24,700.
    return (vb::val(c.regular->Text()) * vb::val(c.wage->Text()) +
            vb::val(c.overtime->Text()) * vb::val(c.overtimeWage->Text())) *
           52;
}

void Form9::showYearly(const Column& c) {
    c.yearly->setCaption(vb::money(yearlyIncome(c)));
}

void Form9::showHalf(const Column& c) {
    // For example, a wage of 12 shows 18.
    c.half->setCaption(vb::money(vb::val(c.wage->Text()) * 1.5));
}

void Form9::useThis(const Column& c, vb::TextBox* wageBox) {
    // The figure is recomputed from the boxes rather than read from the label, so what is sent
    // matches the current entries.
    const double yearly = yearlyIncome(c);
    c.yearly->setCaption(vb::money(yearly));
    // The wage box gets a plain number rather than money format. It is written before Form5
    // recalculates, so the recalculation uses the new wage.
    wageBox->setText(vb::plainNumber(yearly));
    forms.Form5().recalculate();
}
