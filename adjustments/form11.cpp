/*
 * Builds and runs the "Calculation Overrides" window, where amounts typed in the boxes replace
 * figures the program would compute. The constructor lays out a grid of noncustodial/custodial box
 * pairs, a child care panel, boxes and switches placed off the visible panel, and a button strip,
 * then calls wireEvents to attach the handlers. Enter moves focus along a fixed order of boxes,
 * and other keys go through the amount filter. Losing focus reformats the amount and asks Form5 to
 * recalculate. Done, Escape, a close request, or another window of this program taking over all
 * lead to leave(), which the leaving_ flag keeps from running twice.
 */
#include "adjustments/form11.h"

#include "documents/form5.h"
#include "main/form1.h"
#include "platform/dialogs.h"
#include "platform/runtime.h"
#include "platform/textfile.h"
#include "settings/appearance.h"
#include "settings/form18.h"
#include "tools/form23.h"

#include <QApplication>
#include <QShortcut>

namespace {

using vb::CrLf;
// Marks the yearly amounts: the "(Yearly Amounts)" note, the cash medical caption and its two
// boxes.
const QColor Maroon = vb::RGB(128, 0, 0);

} // namespace

Form11::Form11(Forms& owner) : AppForm(owner) {
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("Vendrel 2016"));
    Move(0, 0, 5070, 6975);
    // The size is fixed to what Move just set, so the window cannot be resized and the fixed
    // positions of the children below stay in place.
    setFixedSize(size());
    const QColor back = vb::RGB(226, 196, 160);
    setBackColor(back);
    const QFont font = vb::font(QStringLiteral("Arial"), 8.25);
    setFont(font);
    // With KeyPreview on, Form_KeyPress sees each key before the focused box does, which is how
    // Escape leaves the window from any box.
    KeyPreview = true;

    Label1 = make<vb::Label>(QStringLiteral("Label1"), this, 120, 60, 4800, 330);
    Label1->setCaption(QStringLiteral("Calculation  Overrides"));
    Label1->setFont(vb::font(QStringLiteral("Arial"), 9.75, true));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    Frame8 = make<vb::Frame>(QStringLiteral("Frame8"), this, 60, 420, 4950, 5960);
    Frame8->setBackColor(back);
    Frame8->setFlat(true);

    // Makes a captioned label inside Frame8 and returns it, so each caller can style it further.
    auto label = [this](const QString& name, int x, int y, int w, int h, const QString& caption) {
        auto* l = make<vb::Label>(name, Frame8, x, y, w, h);
        l->setCaption(caption);
        return l;
    };
    Label46 = label(QStringLiteral("Label46"), 2400, 120, 2520, 255,
                    QStringLiteral("Noncustodial             Custodial"));
    Label46->setForeColor(vb::RGB(0, 0, 255));
    Label46->setWordWrap(false);
    Label46->setCursor(Qt::WhatsThisCursor);
    auto* yearly = label(QStringLiteral("Label47"), 120, 180, 2300, 255, QStringLiteral("(Yearly Amounts)"));
    yearly->setForeColor(Maroon);

    // Makes a right-aligned amount box of one fixed size inside Frame8. Limited boxes (the tax,
    // FICA and deduction rows) take a maximum length of 10; the others are given 0.
    auto box = [this](const QString& name, int x, int y, bool limited) {
        auto* b = make<vb::TextBox>(name, Frame8, x, y, 1065, 330);
        b->setAlignmentRight();
        b->setMaxLength(limited ? 10 : 0);
        return b;
    };
    const QStringList captions = {QStringLiteral("Federal Tax Override"),
                                  QStringLiteral("State Tax Override"),
                                  QStringLiteral("FICA Override"),
                                  QStringLiteral("Federal Standard Deduction"),
                                  QStringLiteral("State Standard Deduction"),
                                  QStringLiteral("Cash Medical Support")};
    // Tops of the six rows. Each caption sits 40 lower than its row so the text lines up with the
    // boxes. The left box of a row (x 2520) is the noncustodial one and the right box (x 3675) is
    // the custodial one, under the column heads of Label46. The captions are named Label50 to
    // Label55.
    const int rows[] = {525, 850, 1185, 1510, 1845, 2165};
    QList<vb::Label*> rowCaptions;
    for (int i = 0; i < 6; ++i)
        rowCaptions << label(QStringLiteral("Label%1").arg(50 + i), 120, rows[i] + 40, 2350, 300,
                             captions[i]);
    // Index 5 is the "Cash Medical Support" caption, which is maroon like its boxes Text9 and
    // Text10.
    rowCaptions[5]->setForeColor(Maroon);
    Text31 = box(QStringLiteral("Text31"), 2520, 525, true);
    Text40 = box(QStringLiteral("Text40"), 3675, 525, true);
    Text32 = box(QStringLiteral("Text32"), 2520, 850, true);
    Text41 = box(QStringLiteral("Text41"), 3675, 850, true);
    Text37 = box(QStringLiteral("Text37"), 2520, 1185, true);
    Text42 = box(QStringLiteral("Text42"), 3675, 1185, true);
    Text38 = box(QStringLiteral("Text38"), 2520, 1510, true);
    Text43 = box(QStringLiteral("Text43"), 3675, 1510, true);
    Text39 = box(QStringLiteral("Text39"), 2520, 1845, true);
    Text44 = box(QStringLiteral("Text44"), 3675, 1845, true);
    Text9 = box(QStringLiteral("Text9"), 2520, 2165, false);
    Text10 = box(QStringLiteral("Text10"), 3675, 2165, false);
    for (vb::TextBox* b : {Text9, Text10})
        b->setForeColor(Maroon);

    // The child-care panel lies under its rows.
    auto* carePanel = label(QStringLiteral("Label60"), 60, 2580, 4830, 1720, QString());
    carePanel->setBorder(true);
    carePanel->setBackColor(vb::RGB(254, 208, 177));
    auto* careHeading =
        label(QStringLiteral("Label61"), 120, 2620, 4700, 255, QStringLiteral("Child Care Overrides"));
    careHeading->setFontBold(true);
    const QStringList careCaptions = {QStringLiteral("Federal Tax  Credits"),
                                      QStringLiteral("State Tax Credits"), QStringLiteral("State Tax Refund"),
                                      QStringLiteral("Child Care - Net Expenses")};
    // Tops of the four child care rows. The captions are Label62 to Label65, and the boxes below
    // sit at x 2385 for the noncustodial parent and x 3585 for the custodial parent.
    const int careRows[] = {2925, 3240, 3555, 3870};
    QList<vb::Label*> careLabels;
    for (int i = 0; i < 4; ++i)
        careLabels << label(QStringLiteral("Label%1").arg(62 + i), 120, careRows[i] + 40, 2200, 300,
                            careCaptions[i]);
    Text1 = box(QStringLiteral("Text1"), 2385, 2925, false);
    Text5 = box(QStringLiteral("Text5"), 3585, 2925, false);
    Text2 = box(QStringLiteral("Text2"), 2385, 3240, false);
    Text6 = box(QStringLiteral("Text6"), 3585, 3240, false);
    Text3 = box(QStringLiteral("Text3"), 2385, 3555, false);
    Text7 = box(QStringLiteral("Text7"), 3585, 3555, false);
    Text4 = box(QStringLiteral("Text4"), 2385, 3870, false);
    Text8 = box(QStringLiteral("Text8"), 3585, 3870, false);

    // Kept with the case but never shown.
    Text73 = box(QStringLiteral("Text73"), 20000, 0, false);
    Text74 = box(QStringLiteral("Text74"), 20000, 400, false);
    Check2 = make<vb::CheckBox>(QStringLiteral("Check2"), Frame8, 20000, 800, 300, 300);
    Check3 = make<vb::CheckBox>(QStringLiteral("Check3"), Frame8, 20000, 1200, 300, 300);
    // This label is not kept in a member. It lies beside Check2 and Check3, off the visible panel
    // with them.
    label(QStringLiteral("Label70"), 20400, 800, 3000, 700,
          QStringLiteral("When checked, include spouse as a personal tax exemption if filing jointly.  "
                         "(Unchecked by default)"));

    // The switches' captions stand in labels of their own beside the boxes, so that they wrap.
    auto captioned = [this, &label](const QString& name, const QString& captionName, int top, int width,
                                    const QString& caption) {
        // The box sits 60 below its caption label's top. Its caption text is kept while its shown
        // text is emptied, so only the label beside it shows the words.
        auto* box = make<vb::CheckBox>(name, Frame8, 120, top + 60, 300, 300);
        box->setCaption(caption);
        box->setText(QString());
        auto* l = label(captionName, 420, top, width, 620, caption);
        // Clicking the caption flips the box between 0 and 1, just as clicking the box does.
        l->Click = [box] { box->setValue(box->Value() ? 0 : 1); };
        return std::pair{box, l};
    };
    vb::Label* check1Caption = nullptr;
    // std::tie stores the box in Check1 and keeps its label locally, so both can get the
    // what's-this cursor.
    std::tie(Check1, check1Caption) =
        captioned(QStringLiteral("Check1"), QStringLiteral("Label71"), 4340, 3400,
                  QStringLiteral("When checked, prevents the program from removing spousal support from "
                                 "taxable income."));
    Check1->setCursor(Qt::WhatsThisCursor);
    check1Caption->setCursor(Qt::WhatsThisCursor);
    Command4 = make<vb::CommandButton>(QStringLiteral("Command4"), Frame8, 3900, 4480, 960, 330);
    Command4->setCaption(QStringLiteral("Explanation"));
    Command4->setFont(vb::font(QStringLiteral("Arial"), 6.75));
    // Only the box is kept; Check5's caption label needs no later styling.
    Check5 =
        captioned(QStringLiteral("Check5"), QStringLiteral("Label72"), 4980, 3900,
                  QStringLiteral("When checked program calculates Addtitional Child Tax Credit.  Uncheck "
                                 "to prevent using this tax credit."))
            .first;
    // The additional child tax credit switch starts checked.
    Check5->setValueQuietly(1);
    Command5 = make<vb::CommandButton>(QStringLiteral("Command5"), Frame8, 4440, 5120, 330, 330);
    Command5->setCaption(QStringLiteral("?"));
    Command6 = make<vb::CommandButton>(QStringLiteral("Command6"), Frame8, 120, 5620, 4710, 330);
    Command6->setCaption(QStringLiteral("Income and Wage Series Analysis"));

    // The button strip under the panel.
    auto* strip = make<vb::Label>(QStringLiteral("Label48"), this, 0, 6390, 5070, 585);
    strip->setBackColor(vb::RGB(128, 64, 64));
    Command1 = make<vb::CommandButton>(QStringLiteral("Command1"), this, 240, 6480, 1200, 400);
    Command1->setCaption(QStringLiteral("Clear"));
    Command2 = make<vb::CommandButton>(QStringLiteral("Command2"), this, 1935, 6480, 1200, 400);
    Command2->setCaption(QStringLiteral("Help"));
    Command3 = make<vb::CommandButton>(QStringLiteral("Command3"), this, 3630, 6480, 1200, 400);
    Command3->setCaption(QStringLiteral("Done"));

    // The Help button, the title, every row caption, the child care heading, its labels and the
    // panel all share one Click handler, which wireEvents sets. The list must therefore be
    // complete before wireEvents runs.
    helpFamily << Command2 << Label1;
    for (vb::Label* l : rowCaptions)
        helpFamily << l;
    helpFamily << careHeading;
    for (vb::Label* l : careLabels)
        helpFamily << l;
    helpFamily << carePanel;
    for (vb::Label* l : rowCaptions + careLabels)
        l->setCursor(Qt::WhatsThisCursor);
    careHeading->setCursor(Qt::WhatsThisCursor);

    // Runs last because the handlers capture the member pointers, which are null until the code
    // above sets them.
    wireEvents();
}

QList<vb::TextBox*> Form11::boxes() const {
    // Lists all 22 boxes, the two hidden ones included. Form_Load empties every box in this list.
    return {Text1,  Text2,  Text3,  Text4,  Text5,  Text6,  Text7,  Text8,  Text9,  Text10, Text31,
            Text32, Text37, Text38, Text39, Text40, Text41, Text42, Text43, Text44, Text73, Text74};
}

void Form11::wireEvents() {
    // Only the 20 visible boxes get the Enter order, the amount filter and the recalculation;
    // Text73 and Text74 get no handlers.
    for (vb::TextBox* b : {Text31, Text32, Text37, Text38, Text39, Text40, Text41, Text42, Text43, Text44,
                           Text9,  Text10, Text1,  Text2,  Text3,  Text4,  Text5,  Text6,  Text7,  Text8}) {
        b->KeyPress = [this, b](int& k) { overrideKeyPress(b, k); };
        b->LostFocus = [this, b] { overrideLostFocus(b); };
    }
    // Toggling the child tax credit switch reruns Form5's recalculation.
    Check5->Click = [this] { forms.Form5().recalculate(); };
    for (vb::CheckBox* c : {Check2, Check3})
        c->Click = [this] {
            // Both hidden switches rerun Form5's calc_july, except when the main form's f7old is
            // 1.
            if (forms.Form1().f7old != 1) forms.Form5().calc_july();
        };
    Label46->Click = [this] { forms.Form1().ident(); };
    Command4->Click = [] {
        vb::MsgBox(QStringLiteral("This pertains only to those who pay spousal support and not to those who "
                                  "receive spousal support income.") +
                   CrLf + CrLf + QStringLiteral("The box is unchecked by default.") + CrLf + CrLf +
                   QStringLiteral("The program, by default, automatically lowers the taxable income by the "
                                  "amount of spousal support entered into the 'Other Deductions' category.") +
                   CrLf + CrLf +
                   QStringLiteral("If you check this box, any spousal support entered into 'Other "
                                  "Deductions' will not be removed from taxable income.") +
                   CrLf + CrLf);
    };
    Command5->Click = [] {
        vb::MsgBox(QStringLiteral(
            "The Additional Child Tax Credit is a refundable credit.  It raises the net income of the tax "
            "payer.  Tax payers receive this tax benefit even though they have no federal tax liability."));
    };
    Command6->Click = [this] {
        forms.Form23().Show();
        // Showing the analysis may already have taken the activation and hidden this window.
        if (isVisible()) Text31->SetFocus();
    };
    Command1->Click = [this] {
        // Clear empties the tax, FICA and deduction rows and the hidden values through clearmod,
        // then the eight child care boxes. The cash medical boxes Text9 and Text10 keep their
        // text.
        clearmod();
        for (vb::TextBox* b : {Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8})
            b->setText(QString());
    };
    Command3->Click = [this] { leave(); };
    // Each caption, the panel and the Help button open the online overrides page. F1 shows the
    // text-file help instead.
    for (vb::Control* c : helpFamily)
        c->Click = [this] { onlineHelp(); };
    // F1 anywhere in the window, taken once before any box sees it.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WindowShortcut);
    QObject::connect(f1, &QShortcut::activated, this, [this] { help(); });
}

void Form11::Form_Load() {
    for (vb::TextBox* b : boxes())
        b->setText(QString());
}

void Form11::ccolors() {
    // Only the custodial boxes are recoloured: Text40 to Text44, Text74 and the child care boxes
    // Text5 to Text8.
    appearance::ccolors(forms.Form1().userp,
                        {Text40, Text41, Text42, Text43, Text44, Text74, Text5, Text6, Text7, Text8});
}

void Form11::clearmod() {
    for (vb::TextBox* b :
         {Text31, Text32, Text37, Text38, Text39, Text40, Text41, Text42, Text43, Text44, Text73, Text74})
        b->setText(QString());
}

void Form11::Form_Activate() {
    ccolors();
    Form1& main = forms.Form1();
    // On each activation the window is placed 3600 to the right of the main window's left edge,
    // level with its top.
    Move(main.Left() + 3600, main.Top());
}

void Form11::leave() {
    // Showing the main window can deactivate this one, and Form_Deactivate then calls leave again.
    // The flag makes that nested call return at once, so Show and Hide each run only once.
    if (leaving_) return;
    leaving_ = true;
    forms.Form1().Show();
    Hide();
    leaving_ = false;
}

void Form11::Form_Deactivate() {
    // Only another window of this program taking over counts: a message box of this window or a switch to
    // another program leaves it where it is.
    if (!isVisible() || !dynamic_cast<vb::Form*>(QApplication::activeWindow())) return;
    leave();
}

void Form11::Form_QueryUnload(bool& cancel) {
    // The window has no close box; a close request that still comes (from the window manager) is "Done":
    // the overrides are the case's and stay.
    cancel = true;
    leave();
}

void Form11::Form_KeyPress(int& keyAscii) {
    // 27 is the Escape code. Setting it to 0 swallows the key, so no box receives it.
    if (keyAscii != 27) return;
    keyAscii = 0;
    leave();
}

void Form11::overrideKeyPress(vb::TextBox* box, int& keyAscii) {
    // 13 is Enter. It is zeroed so that the box never receives it, and it moves focus instead.
    if (keyAscii == 13) {
        keyAscii = 0;
        // Enter moves down the noncustodial column (31, 32, 37, 38, 39), then the cash medical
        // boxes 9 and 10, then child care 1 to 8, and from Text8 back to Text31. The custodial
        // column 40 to 44 runs into Text1 and joins that cycle, so Enter never returns focus to
        // Text40.
        static const std::pair<vb::TextBox * Form11::*, vb::TextBox * Form11::*> order[] = {
            {&Form11::Text31, &Form11::Text32}, {&Form11::Text32, &Form11::Text37},
            {&Form11::Text37, &Form11::Text38}, {&Form11::Text38, &Form11::Text39},
            {&Form11::Text39, &Form11::Text9},  {&Form11::Text9, &Form11::Text10},
            {&Form11::Text10, &Form11::Text1},  {&Form11::Text1, &Form11::Text2},
            {&Form11::Text2, &Form11::Text3},   {&Form11::Text3, &Form11::Text4},
            {&Form11::Text4, &Form11::Text5},   {&Form11::Text5, &Form11::Text6},
            {&Form11::Text6, &Form11::Text7},   {&Form11::Text7, &Form11::Text8},
            {&Form11::Text8, &Form11::Text31},  {&Form11::Text40, &Form11::Text41},
            {&Form11::Text41, &Form11::Text42}, {&Form11::Text42, &Form11::Text43},
            {&Form11::Text43, &Form11::Text44}, {&Form11::Text44, &Form11::Text1}};
        // The member pointers are resolved against this form. The first pair whose source is the
        // focused box sets the next focus.
        for (auto [from, to] : order)
            if (this->*from == box) {
                (this->*to)->SetFocus();
                break;
            }
        return;
    }
    // Every key except Enter goes through the shared amount filter.
    vb::amountKeyFilter(box, keyAscii);
}

void Form11::overrideLostFocus(vb::TextBox* box) {
    // An empty box stays empty, so it still means "no override" and never turns into 0.00. Other
    // text is reformatted to two decimals; for example, "1200" becomes "1200.00".
    if (!box->Text().isEmpty()) box->setText(vb::format(vb::val(box->Text()), QStringLiteral("###0.00")));
    // Recalculation runs on every focus loss, even when the text did not change.
    forms.Form5().recalculate();
    // The cash medical boxes also rerun the main form's cash medical calculation.
    if (box == Text9 || box == Text10) forms.Form1().cashmedicalcalc_july();
}

void Form11::help() {
    Form1& main = forms.Form1();
    // The main list's current index picks the help topic.
    const int row = main.List1->ListIndex();
    QStringList lines;
    try {
        // If the help file cannot be read, nothing is shown.
        lines = textfile::readLines(main.ap + QStringLiteral("vdlhelp.txt"));
    } catch (const vb::Error&) {
        return;
    }
    qsizetype i = 0;
    // There is no topic 0: a line without a number must not be taken for one.
    while (row > 0 && i < lines.size() && vb::val(lines[i]) != row)
        ++i;
    // Shows a message when there is no current topic or no line carries its number.
    if (row <= 0 || i >= lines.size()) {
        vb::MsgBox(QStringLiteral("No help is available for this subject"), vb::vbOKOnly,
                   QStringLiteral("Sorry"));
        return;
    }
    // A file that ends inside the record shows nothing.
    if (i + 2 >= lines.size()) return;
    // A record has a number line, a title line and then a marker line. If the marker is "@", the
    // body is empty. Otherwise the body runs from the line after the marker up to the next line
    // starting with "@". For example, with row 3 and the lines "3", "Title", "x", "a", "b", "@",
    // the title is "Title" and the body is "a" and "b", one per line.
    const QString title = lines[i + 1];
    QString text;
    if (lines[i + 2] != QStringLiteral("@")) {
        qsizetype j = i + 3;
        for (; j < lines.size() && !lines[j].startsWith(u'@'); ++j)
            text += lines[j] + CrLf;
        // A body with no closing "@" line shows nothing.
        if (j >= lines.size()) return;
    }
    vb::MsgBox(text, vb::vbOKOnly, QStringLiteral("Help - ") + title);
    // When the topic index is 8, this window is shown again after the message.
    if (row == 8) Show();
}

void Form11::onlineHelp() {
    // If the main window cannot open the overrides page, the site address is shown instead.
    if (forms.Form1().showHelpPage(QStringLiteral("/supporttopics/programoverrides.html"))) return;
    vb::MsgBox(QStringLiteral("There is a problem viewing the help for 'Program Overrides'") + CrLf + CrLf +
                   QStringLiteral("However, you can find us by visiting ") + Form18::siteAddress(),
               vb::vbOKOnly, QStringLiteral("Vendrel 2016 - Internet Support"));
}
