/*
 * Computes child support when the parents claim the children in alternate years. Calculate
 * recalculates Form5 twice: pass 1 with this year's values, and pass 2 with next year's claims and
 * statuses written onto the main window's Combo4, Combo5, Combo11 and Combo12. It then shows the
 * year1 and year2 figures the passes fill, and their average. An InputGuard puts the main window's
 * entries back, and NormalCalculation resets Form5's `everyotheryear` switch, however a pass ends.
 * The current-year lists mirror those four main-window lists, and a pick in one changes the case.
 * Deactivating, closing and unloading set the switch back to 0.
 */
#include "tools/form15.h"

#include "documents/analysis/whatif.h"
#include "documents/form5.h"
#include "documents/form8.h"
#include "main/form1.h"
#include "platform/dialogs.h"
#include "platform/runtime.h"
#include "settings/appearance.h"

namespace {
using vb::CrLf;
const QStringList Statuses = {QStringLiteral("Single"), QStringLiteral("Head of House"),
                              QStringLiteral("Married-Separated")};

// Puts the switch of the alternate-year passes back to the normal calculation when a pass ends, however.
struct NormalCalculation {
    // The Form5 whose switch is reset; it must outlive this object.
    Form5& f5;
    // Runs on normal exit and on a thrown error, for example one from faultProbe. Declared after
    // the InputGuard, it is destroyed first, so the switch is reset before the inputs come back.
    ~NormalCalculation() { f5.everyotheryear = 0; }
};
} // namespace

Form15::Form15(Forms& owner) : AppForm(owner) {
    using namespace vb;
    setCaption(QStringLiteral("VENDREL 2016"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ShowInTaskbar = false;
    Move(0, 0, 8745, 5640);
    // The fixed size keeps Command3, placed at 6000, below the 5640-high visible area.
    setFixedSize(toPixels(8745), toPixels(5640));
    setBackColor(RGB(205, 226, 233));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(8.25);
    setFont(arial);

    Label1 = make<vb::Label>(QStringLiteral("Label1"), this, 240, 120, 8200, 300);
    Label1->setFontBold(true);
    // The lists in screen order, each under its caption: the noncustodial parent's four, then the custodial's.
    ComboBox** order[] = {&Combo5, &Combo6, &Combo1, &Combo3, &Combo7, &Combo8, &Combo2, &Combo4};
    // The Combo and Caption names follow `numbers`, so captions[n - 1] is the caption of Combo n.
    // writeCaptions depends on that index.
    const int numbers[] = {5, 6, 1, 3, 7, 8, 2, 4};
    for (int i = 0; i < 8; ++i) {
        const int top = 540 + i * 480;
        vb::Label* caption = make<vb::Label>(QStringLiteral("Caption%1").arg(numbers[i]), this, 240, top, 4600, 255);
        // The first four rows, the noncustodial parent's, are blue and the rest brown.
        caption->setForeColor(i < 4 ? RGB(0, 0, 192) : RGB(128, 64, 0));
        captions[size_t(numbers[i] - 1)] = caption;
        *order[i] = make<ComboBox>(QStringLiteral("Combo%1").arg(numbers[i]), this, 4900, top - 30, 1800, 315);
    }
    // Claim counts run from 0 to 12; the status lists hold the three entries of Statuses.
    for (ComboBox* c : {Combo1, Combo2, Combo5, Combo7})
        for (int i = 0; i <= 12; ++i)
            c->AddItem(QString::number(i));
    for (ComboBox* c : {Combo3, Combo4, Combo6, Combo8})
        for (const QString& s : Statuses)
            c->AddItem(s);
    Label2 = make<vb::Label>(QStringLiteral("Label2"), this, 240, 4420, 3600, 780);
    Label2->setBorder(true);
    Label2->setBackColor(RGB(255, 224, 192));
    Label3 = make<vb::Label>(QStringLiteral("Label3"), this, 6900, 540, 1700, 255);
    Label3->setCaption(QStringLiteral("NOTE:"));
    Label3->setForeColor(RGB(255, 0, 0));
    Label8 = make<vb::Label>(QStringLiteral("Label8"), this, 6900, 800, 1700, 2400);
    Command4 = make<CommandButton>(QStringLiteral("Command4"), this, 4000, 4420, 450, 345);
    Command4->setCaption(QStringLiteral("?"));
    Command1 = make<CommandButton>(QStringLiteral("Command1"), this, 4600, 4420, 1900, 345);
    Command1->setCaption(QStringLiteral("Create Worksheet"));
    Command2 = make<CommandButton>(QStringLiteral("Command2"), this, 6650, 4420, 1800, 345);
    Command2->setCaption(QStringLiteral("Close Window"));
    // Below the visible area: the window presses it itself.
    Command3 = make<CommandButton>(QStringLiteral("Command3"), this, 240, 6000, 1500, 345);
    Command3->setCaption(QStringLiteral("Calculate"));

    Form1& f1 = forms.Form1();
    // Each current-year list is paired with its main-window list: claims with Combo4 and Combo5,
    // filing status with Combo11 and Combo12.
    Combo5->Click = [this, &f1] { currentYearChosen(Combo5, f1.Combo4); };
    Combo7->Click = [this, &f1] { currentYearChosen(Combo7, f1.Combo5); };
    Combo6->Click = [this, &f1] { currentYearChosen(Combo6, f1.Combo11); };
    Combo8->Click = [this, &f1] { currentYearChosen(Combo8, f1.Combo12); };
    // A next-year pick changes only this window's pass, so it just recalculates.
    for (ComboBox* c : {Combo1, Combo2, Combo3, Combo4})
        c->Click = [this] { Command3->press(); };
    Command3->Click = [this] { Calculate(); };
    Command1->Click = [this] { CreateWorksheet(); };
    Command2->Click = [this] { CloseWindow(); };
    Command4->Click = [] {
        vb::MsgBox(QStringLiteral("Sometimes you have the choice for each parent to claim the children as "
                                  "dependents on their tax returns every other year.") +
                   CrLf + CrLf +
                   QStringLiteral("To calculate this child support you create a worksheet for the first year as "
                                  "if one parent claimed the kids.  Then you create another worksheet for the "
                                  "second year as if the other parent claimed the kids.") +
                   CrLf + CrLf +
                   QStringLiteral("There will be two child support amounts calculated.  Find the difference "
                                  "between the higher amount and the lower amount and add that difference to the "
                                  "lower amount.  This is called 'splitting the difference'.") +
                   CrLf + CrLf);
    };
}

void Form15::ccolors() {
    // Colours the custodial parent's four lists.
    appearance::ccolors(forms.Form1().userp, {Combo7, Combo8, Combo2, Combo4});
}

void Form15::writeCaptions() {
    Form1& f1 = forms.Form1();
    const QString nc = f1.Text1->Text().isEmpty() ? QStringLiteral("Noncustodial Parent") : f1.Text1->Text();
    const QString c = f1.Text2->Text().isEmpty() ? QStringLiteral("Custodial Parent") : f1.Text2->Text();
    auto set = [this](int combo, const QString& text) { captions[size_t(combo - 1)]->setCaption(text); };
    set(5, QStringLiteral("Current year, number of children ") + nc + QStringLiteral(" claims"));
    set(6, QStringLiteral("Current year, ") + nc + QStringLiteral("'s filing status"));
    set(1, QStringLiteral("Next year, how many children will ") + nc + QStringLiteral(" claim?"));
    set(3, QStringLiteral("Next year, what will be ") + nc + QStringLiteral("'s filing status?"));
    set(7, QStringLiteral("Current year, number of children ") + c + QStringLiteral(" claims"));
    set(8, QStringLiteral("Current year, ") + c + QStringLiteral("'s filing status"));
    set(2, QStringLiteral("Next year, how many children will ") + c + QStringLiteral(" claim?"));
    set(4, QStringLiteral("Next year, what will be ") + c + QStringLiteral("'s filing status?"));
}

// This year is the case as the main window holds it now: an edit made there since the window opened counts.
void Form15::takeCurrentYear() {
    Form1& f1 = forms.Form1();
    // Also runs at the start of Calculate and CreateWorksheet, so both use the case as it stands
    // then.
    analysis::setQuietly(Combo5, f1.Combo4->Text());
    analysis::setQuietly(Combo7, f1.Combo5->Text());
    analysis::setQuietly(Combo6, f1.Combo11->Text());
    analysis::setQuietly(Combo8, f1.Combo12->Text());
}

void Form15::loadSteps() {
    // Set first, so the Calculate call at the end of this method, and any later activation, does
    // not load again.
    loaded_ = true;
    Form1& f1 = forms.Form1();
    Label1->setCaption(QStringLiteral("CLAIMING THE CHILDREN EVERY OTHER YEAR"));
    // Next year the parents swap claims: if the noncustodial parent claims 2 now and the custodial
    // parent 0, next year's lists show 0 and 2. val turns blank or odd text into a number first.
    analysis::setQuietly(Combo1, vb::plainNumber(vb::val(f1.Combo5->Text())));
    analysis::setQuietly(Combo2, vb::plainNumber(vb::val(f1.Combo4->Text())));
    analysis::setQuietly(Combo3, QStringLiteral("Single"));
    analysis::setQuietly(Combo4, QStringLiteral("Head of House"));
    writeCaptions();
    Label8->setCaption(QStringLiteral("When you exit this window, the Claiming the Children Every Other Year "
                                      "function is turned off.") +
                       QStringLiteral("\r\r") +
                       QStringLiteral("If you want to use this calculation, you have to create a worksheet now."));
    takeCurrentYear();
    Label2->setCaption(QString());
    Calculate();
}

void Form15::openFromMainWindow() {
    Form1& f1 = forms.Form1();
    if (!loaded_) loadSteps();
    // A parent who claims any child this year gets "Head of House" as next year's status, and
    // "Single" otherwise; this replaces the defaults set by loadSteps.
    analysis::setQuietly(Combo3, vb::val(f1.Combo4->Text()) > 0 ? QStringLiteral("Head of House")
                                                                 : QStringLiteral("Single"));
    analysis::setQuietly(Combo4, vb::val(f1.Combo5->Text()) > 0 ? QStringLiteral("Head of House")
                                                                 : QStringLiteral("Single"));
    Command3->press();
    Show();
}

void Form15::Form_Activate() {
    if (!loaded_) loadSteps();
    ccolors();
    Form1& f1 = forms.Form1();
    // Centres on the main window using integer halves: with the main window at 1000 and 10000
    // wide, this 8745-wide window is placed at 1000 + 1255 / 2 = 1627.
    setLeft(f1.Left() + (f1.Width() - Width()) / 2);
    setTop(f1.Top() + (f1.Height() - Height()) / 2);
    Command1->SetFocus();
    writeCaptions();
    Calculate();
}

void Form15::Form_Deactivate() {
    // While a worksheet is being produced, its preview may take the focus, and the switch must
    // stay on.
    if (creating_) return;
    forms.Form5().everyotheryear = 0;
}

// A choice in a current-year list changes the case itself.
void Form15::currentYearChosen(vb::ComboBox* mine, vb::ComboBox* mainWindow) {
    // Writes the pick into the main window, has Form5 recalculate the case, then reruns both
    // passes.
    analysis::setQuietly(mainWindow, mine->Text());
    forms.Form5().recalculate();
    Command3->press();
}

void Form15::Calculate() {
    Form1& f1 = forms.Form1();
    Form5& f5 = forms.Form5();
    takeCurrentYear();
    Label2->setCaption(QString());
    {
        // Next year's values stand on the main window only for its pass; the case's own come back however the
        // passes end, and the figures with them.
        analysis::InputGuard guard(f5);
        for (vb::ComboBox* c : {f1.Combo4, f1.Combo5, f1.Combo11, f1.Combo12})
            guard.keep(c);
        NormalCalculation normal{f5};
        f5.everyotheryear = 1;
        // Zeroed before the passes, so a failed pass leaves 0 rather than an old figure.
        year1 = 0;
        year2 = 0;
        if (faultProbe) faultProbe(1);
        f5.recalculate();
        f5.everyotheryear = 2;
        // Pass 2 sees next year's claims and statuses on the main window; the guard undoes this at
        // the block's end.
        analysis::setQuietly(f1.Combo4, Combo1->Text());
        analysis::setQuietly(f1.Combo5, Combo2->Text());
        analysis::setQuietly(f1.Combo11, Combo3->Text());
        analysis::setQuietly(f1.Combo12, Combo4->Text());
        if (faultProbe) faultProbe(2);
        f5.recalculate();
    }
    // The simple mean of the two passes: 300 and 200 give 250.
    const double average = (year1 + year2) / 2;
    Label2->setCaption(QStringLiteral(" This year: ") + vb::money(year1) + CrLf +
                       QStringLiteral("  Next year: ") + vb::money(year2) + CrLf +
                       QStringLiteral("  Average:   ") + vb::money(average));
    Command3->SetFocus();
}

void Form15::CreateWorksheet() {
    Form1& f1 = forms.Form1();
    Form5& f5 = forms.Form5();
    takeCurrentYear();
    {
        analysis::InputGuard guard(f5);
        for (vb::ComboBox* c : {f1.Combo4, f1.Combo5, f1.Combo11, f1.Combo12})
            guard.keep(c);
        NormalCalculation normal{f5};
        f5.everyotheryear = 1;
        // Set only after NormalCalculation, so it resets first on exit, while the switch is still
        // on.
        creating_ = true;
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{creating_};
        // Produces the worksheet with the switch at 1, the year-one pass.
        f5.doform1_july();
    }
    Form8& f8 = forms.Form8();
    f8.Show();
    Unload();
    // Form_Unload shows the main window, so Form8 is shown a second time after it.
    f8.Show();
}

void Form15::CloseWindow() {
    // Clears the switch and both figures before unloading, so a later normal calculation does not
    // use them.
    forms.Form5().everyotheryear = 0;
    year1 = 0;
    year2 = 0;
    forms.Form1().Show();
    Unload();
}

void Form15::Form_Unload() {
    // Repeats CloseWindow's reset so that the switch and figures are also cleared when the window
    // unloads by another route.
    forms.Form5().everyotheryear = 0;
    year1 = 0;
    year2 = 0;
    forms.Form1().Show();
}
