/*
 * A college expense calculator: the user enters a cost and the child's contribution, and cc()
 * derives the remaining balance, the one-third cap on either parent, and each parent's share from
 * the income percentages held by Form5, writing each figure and its formula into labels. Both
 * input boxes filter keystrokes through inputKeyPress and recompute on every change, on Return and
 * on focus loss. Form_Load sets the fixed texts and clears the figures before the first cc(). The
 * Exit button, a note click and a close by any other route all show the main window again.
 */
#include "tools/form20.h"

#include "documents/form5.h"
#include "main/form1.h"
#include "platform/dialogs.h"
#include "settings/appearance.h"
#include "settings/form18.h"
#include "tools/windowprint.h"

namespace {

using vb::CrLf;
using vb::money;

// A share of income (0 to 100) as the percentage the formula shows: up to four decimals.
QString percentage(double percent) {
    // The percent is rounded to four decimals before formatting, so a share of 33.333333 shows as
    // 33.3333%.
    return vb::plainNumber(vb::roundTo(percent, 4)) + u'%';
}

} // namespace

Form20::Form20(Forms& owner) : AppForm(owner) {
    using namespace vb;
    setCaption(QStringLiteral("2016 College Expense Calculator"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Move(0, 0, 9900, 7920);
    setFixedSize(toPixels(9900), toPixels(7920));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(8.25);
    setFont(arial);
    // The image spans the whole window as a backdrop; Form_Load applies the wallpaper and then
    // resizes it to the window's size.
    Image1 = make<Image>(QStringLiteral("Image1"), this, 0, 0, 9900, 7920);

    Frame1 = make<Frame>(QStringLiteral("Frame1"), this, 120, 120, 3000, 1700);
    Frame1->setBackColor(RGB(255, 224, 192));
    // The button fills its frame; its multi-line caption is set in Form_Load.
    Command1 = make<CommandButton>(QStringLiteral("Command1"), Frame1, 120, 200, 2760, 1380);

    auto label = [this](const QString& name, int l, int t, int w, int h, const QString& caption = {}) {
        auto* lb = make<Label>(name, this, l, t, w, h);
        lb->setCaption(caption);
        return lb;
    };
    QFont big = arial;
    big.setPointSize(18);
    Label2 = label(QStringLiteral("Label2"), 3360, 120, 6300, 285, QStringLiteral("Enter College Expenses Below"));
    Label2->setFontBold(true);
    Label7 = label(QStringLiteral("Label7"), 3360, 480, 400, 450, QStringLiteral("1"));
    Label7->setFont(big);
    Text1 = make<TextBox>(QStringLiteral("Text1"), this, 3840, 560, 1800, 315);
    Label8 = label(QStringLiteral("Label8"), 3360, 1000, 400, 450, QStringLiteral("2"));
    Label8->setFont(big);
    Label3 = label(QStringLiteral("Label3"), 5760, 1080, 2400, 285, QStringLiteral("Child's Contribution"));
    Text2 = make<TextBox>(QStringLiteral("Text2"), this, 3840, 1080, 1800, 315);
    Text1->setAlignmentRight();
    Text2->setAlignmentRight();

    // Shared column positions keep every row's caption, result and formula aligned.
    const int captionWidth = 4600, resultLeft = 4800, resultWidth = 1500, formulaLeft = 6400;
    Label9 = label(QStringLiteral("Label9"), 120, 2000, captionWidth, 285, QStringLiteral("Remaining Balance:"));
    Label10 = label(QStringLiteral("Label10"), resultLeft, 2000, resultWidth, 285);
    Label4 = label(QStringLiteral("Label4"), 120, 2400, captionWidth, 285,
                   QStringLiteral("Maximum amount to be paid by either parent: "));
    Label5 = label(QStringLiteral("Label5"), resultLeft, 2400, resultWidth, 285);
    Label15 = label(QStringLiteral("Label15"), formulaLeft, 2400, 3400, 285);
    Label11 = label(QStringLiteral("Label11"), 120, 2800, captionWidth, 480,
                    QStringLiteral("Non-custodial Parent's share based on Line IIIB - Proportional Share of Income: "));
    Label13 = label(QStringLiteral("Label13"), resultLeft, 2800, resultWidth, 285);
    Label16 = label(QStringLiteral("Label16"), formulaLeft, 2800, 3400, 285);
    Label18 = label(QStringLiteral("Label18"), formulaLeft, 3100, 3400, 500);
    Label12 = label(QStringLiteral("Label12"), 120, 3700, captionWidth, 480,
                    QStringLiteral("Custodial Parent's share based on Line IIIB - Proportional Share of Income: "));
    Label14 = label(QStringLiteral("Label14"), resultLeft, 3700, resultWidth, 285);
    Label17 = label(QStringLiteral("Label17"), formulaLeft, 3700, 3400, 285);
    Label19 = label(QStringLiteral("Label19"), formulaLeft, 4000, 3400, 500);
    // The four computed amounts are styled alike so that they stand out from their captions.
    for (Label* result : {Label10, Label5, Label13, Label14}) {
        result->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        result->setForeColor(RGB(0, 0, 255));
        result->setFontBold(true);
    }
    // The two red notes carry reduction and missing-income messages; clicking either goes to
    // noteClick.
    for (Label* note : {Label18, Label19}) {
        note->setForeColor(RGB(255, 0, 0));
        note->setCursor(Qt::WhatsThisCursor);
        note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    Frame2 = make<Frame>(QStringLiteral("Frame2"), this, 120, 4560, 9600, 2730);
    Frame2->setBackColor(RGB(255, 255, 255));
    // These are labels rather than edit boxes: their text can be selected but not edited.
    Text3 = make<Label>(QStringLiteral("Text3"), Frame2, 120, 120, 4600, 2580);
    Text4 = make<Label>(QStringLiteral("Text4"), Frame2, 4860, 120, 4600, 2580);
    for (Label* t : {Text3, Text4}) {
        t->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        t->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    Text4->setForeColor(RGB(0, 100, 0));

    Command5 = make<CommandButton>(QStringLiteral("Command5"), this, 120, 7320, 1400, 400);
    Command5->setCaption(QStringLiteral("Print"));
    Command4 = make<CommandButton>(QStringLiteral("Command4"), this, 8320, 7320, 1400, 400);
    Command4->setCaption(QStringLiteral("Exit"));

    for (TextBox* box : {Text1, Text2}) {
        // k is passed by reference, so inputKeyPress drops a key by setting it to 0.
        box->KeyPress = [this, box](int& k) { inputKeyPress(box, k); };
        // The results follow every keystroke.
        box->Change = [this] { cc(); };
        box->LostFocus = [this] { cc(); };
    }
    Command1->Click = [this] { Command1_Click(); };
    Command5->Click = [this] { Command5_Click(); };
    // The main window is shown before this one unloads, so the program keeps a visible window.
    Command4->Click = [this] {
        forms.Form1().Show();
        Unload();
    };
    Label18->Click = [this] { noteClick(); };
    Label19->Click = [this] { noteClick(); };
}

void Form20::Form_Load() {
    appearance::applyWallpaper(forms.Form1().userp, forms.Form1().ap, Image1);
    // Centres the window on the screen.
    Move((ScreenWidth() - Width()) / 2, (ScreenHeight() - Height()) / 2);
    Command1->setCaption(QStringList{QStringLiteral("Click here to view"), QStringLiteral("college expeneses for"),
                                     QString(), QStringLiteral("Univeristy of Northern Iowa"),
                                     QStringLiteral("Iowa State University"), QStringLiteral("University of Iowa")}
                             .join(CrLf));
    Text1->setText(QString());
    Text2->setText(QString());
    const QString gap = CrLf + CrLf;
    Text3->setCaption(
        QStringLiteral("College Education Expense Calculator") + gap +
        QStringLiteral("1. Determine the cost of a post-secondary education based on the cost of attending an "
                       "in-state public institution. Only the reasonable costs for necessary post-secondary "
                       "education expenses are allowed. These figures are found on the web page links at left. "
                       "(Necessary costs mean tuition, room, board, books and mandatory fee assessments for such "
                       "things as laboratory, student health and computer use.)") +
        gap +
        QStringLiteral("2. Enter in the amount, if any, that the child should be able to contribute. This figure "
                       "is within the discretion of the parent using this feature. Vendrel does not determine "
                       "this amount."));
    Text4->setCaption(
        QStringLiteral("The number entered in item 2 is deducted from the total cost of the education under item "
                       "1.  This results in a 'Remaining Balance' ") +
        gap +
        QStringLiteral("The maximum amount paid by each parent shall not exceed 33 1/3% of the total cost of the "
                       "education.") +
        gap +
        QStringLiteral("Each parent's share of post-secondary education cost is based upon their Proportional "
                       "Share of Income") +
        gap +
        QStringLiteral("The parent then makes payment directly to the child OR to the institution OR to the child "
                       "and institution."));
    // Every figure starts blank; the cc() that follows finds both boxes empty, so it takes the
    // zero-cost path and leaves them blank.
    for (vb::Label* l : {Label5, Label10, Label13, Label14, Label15, Label16, Label17, Label18, Label19})
        l->setCaption(QString());
    Frame1->setCaption(QString());
    Frame2->setCaption(QString());
    Image1->Move(0, 0, Width(), Height());
    cc();
}

void Form20::cc() {
    const double cost = vb::val(Text1->Text());
    const double contribution = vb::val(Text2->Text());
    // val gives 0 for empty or non-numeric text, so an empty cost box also lands here.
    if (cost == 0) {
        // No cost: no figures at all, rather than the last ones.
        for (vb::Label* l : {Label5, Label10, Label13, Label14, Label15, Label16, Label17, Label18, Label19})
            l->setCaption(QString());
        return;
    }
    // A contribution that covers the whole cost zeroes both the cap and the balance, and therefore
    // every share. Example: a cost of 12000 with a contribution of 3000 gives a cap of 4000 and a
    // balance of 9000.
    const bool covered = cost <= contribution;
    const double maximum = covered ? 0 : cost / 3;
    const double remaining = covered ? 0 : cost - contribution;
    Label5->setCaption(money(maximum));
    Label10->setCaption(money(remaining));
    // The cap's formula is built from the cost, not from the remaining balance.
    Label15->setCaption(QStringLiteral("(") + money(cost) + QStringLiteral(" / 3)"));

    const Form1& f1 = forms.Form1();
    const Form5& f5 = forms.Form5();
    struct Parent {
        double percent;
        vb::TextBox *wages, *selfEmployment;
        vb::Label *result, *formula, *note;
        const char* noIncome;
    };
    // Each entry pairs a parent's income percentage from Form5 with that parent's wage and
    // self-employment boxes in the main window and this window's result, formula and note labels;
    // the noncustodial parent comes first.
    const Parent parents[] = {
        {f5.percinc1, f1.Text3, f1.Text5, Label13, Label16, Label18,
         "You have not entered income for the noncustodial parent"},
        {f5.percinc2, f1.Text4, f1.Text6, Label14, Label17, Label19,
         "You have not entered income for the custodial parent"},
    };
    for (const Parent& p : parents) {
        QString note;
        // The uncapped share is kept for the formula, so the reduction stays visible. Continuing
        // the example: at 60% the full share is 5400, which is capped to 4000 with a note; at 40%
        // it is 3600 and stays.
        const double full = remaining * p.percent / 100;
        double share = full;
        if (share > maximum) {
            share = maximum;
            note = QStringLiteral("(Reduced to ") + money(maximum) +
                   QStringLiteral(" because of statutory limitation)") + CrLf;
        }
        // The missing-income text is added after any reduction note, and only when both income
        // boxes read zero.
        if (vb::val(p.wages->Text()) == 0 && vb::val(p.selfEmployment->Text()) == 0)
            note += QString::fromLatin1(p.noIncome);
        p.note->setCaption(note);
        p.result->setCaption(money(share));
        // The formula uses the balance as Label10 displays it, so it matches the figure shown
        // above.
        p.formula->setCaption(QStringLiteral("(") + Label10->Caption() + QStringLiteral("  X  ") +
                              percentage(p.percent) + QStringLiteral(" = ") + money(full) + QStringLiteral(")"));
    }
}

// Return recalculates and is then swallowed by the filter below, as is every other key except
// Backspace, the digits and the first decimal point.
void Form20::inputKeyPress(vb::TextBox* box, int& k) {
    if (k == vb::vbKeyReturn) cc();
    if (k == vb::vbKeyBack) return;
    if ((k < '0' || k > '9') && k != '.') k = 0;
    else if (k == '.' && box->Text().contains(u'.')) k = 0;
}

void Form20::Command1_Click() {
    if (!forms.Form1().showHelpPage(QStringLiteral("/supporttopics/collegeexpenses.html")))
        vb::MsgBox(QStringLiteral("Unable to navigate to ") + Form18::topicsAddress() + QStringLiteral("."));
    // Focus goes back to the cost box whether or not the help page opened.
    Text1->SetFocus();
}

void Form20::Command5_Click() {
    try {
        const Form1& main = forms.Form1();
        // The whole window is printed as a picture to a PDF in the client's folder. Only vb::Error
        // is caught here, and it is reported with its number.
        windowprint::printPicture(main.userp, *this,
                                  main.clientFolder() + QStringLiteral("College Expenses.pdf"));
    } catch (const vb::Error& e) {
        vb::MsgBox(QStringLiteral("Unable to print the college expense calculator (error %1).").arg(e.number()));
    }
    Text1->SetFocus();
}

void Form20::noteClick() {
    // Brings the main window forward and selects the third entry of its list.
    Form1& f1 = forms.Form1();
    f1.Show();
    f1.List1->setListIndex(2);
    // The main window's activation closes this window too; it is closed here at once.
    Unload();
}

// The close is never cancelled; it only makes sure the main window is shown, whichever way this
// window was closed.
void Form20::Form_QueryUnload(bool&) {
    forms.Form1().Show();
}
