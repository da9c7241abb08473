/*
 * Shows the guideline support under primary and under shared custody as each child from one to
 * five is added, and the change each added child makes. The table depends on which parent claims
 * each child and on both parents' filing statuses. Calculate drives the main window and Form5
 * directly: it sets the child counts, claims, filing statuses and custody inputs quietly,
 * recalculates, and reads f5.msa. Afterwards an InputGuard and a local restorer put every input it
 * touched, and the shared-care figures, back. Any choice, tick or activation presses the
 * off-screen Command1, which runs Calculate.
 */
#include "tools/form27.h"

#include "documents/analysis/whatif.h"
#include "documents/form5.h"
#include "main/form1.h"
#include "platform/runtime.h"

#include <algorithm>

namespace {
// Format of every table amount: 1234.5 shows as "1,234.50".
const QString Amount = QStringLiteral("##,##0.00");
// The amount labels of the table's rows 1 to 5 and the value labels of rows 2 to 5.
constexpr int PrimaryAmount[5] = {14, 16, 18, 20, 22};
constexpr int SharedAmount[5] = {15, 17, 19, 21, 23};
// Row 1 has no value column, so index 0 holds 0 and is never used; value labels are only made and
// filled from row 2 on.
constexpr int PrimaryValue[5] = {0, 24, 25, 26, 27};
constexpr int SharedValue[5] = {0, 28, 29, 30, 31};
} // namespace

Form27::Form27(Forms& owner) : AppForm(owner) {
    using namespace vb;
    setCaption(QStringLiteral("Vendrel - Tax Effects on Guideline Child Support"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ShowInTaskbar = false;
    Move(0, 0, 12540, 7170);
    setFixedSize(toPixels(12540), toPixels(7170));
    QFont calibri(QStringLiteral("Calibri"));
    calibri.setPointSize(12);
    setFont(calibri);

    auto label = [this](const QString& name, int l, int t, int w, int h, const QString& caption = {}) {
        auto* lb = make<vb::Label>(name, this, l, t, w, h);
        lb->setCaption(caption);
        return lb;
    };
    Label1 = label(QStringLiteral("Label1"), 240, 120, 6000, 360, QStringLiteral("Tax Effects on Child Support "));
    Label1->setFontBold(true);
    Label2 = label(QStringLiteral("Label2"), 240, 500, 12000, 660);
    Label3 = label(QStringLiteral("Label3"), 240, 1170, 6000, 330);
    // Left edges of the seven columns: the row number, the two claim columns, then primary amount
    // and value, then shared amount and value.
    const int columns[] = {240, 1300, 3600, 6000, 7700, 9200, 10900};
    const QString headings[] = {QString(),
                                QStringLiteral("Noncustodial Parent Claims As Dependent"),
                                QStringLiteral("Custodial Parent Claims As Dependent"),
                                QStringLiteral("Primary Custody"),
                                QStringLiteral("Value"),
                                QStringLiteral("Shared Custody"),
                                QStringLiteral("Value")};
    // Column 0 has no heading; the two claim headings get a width of 2200 for their longer text,
    // the others 1500.
    for (int c = 1; c < 7; ++c)
        label(QStringLiteral("Heading%1").arg(c), columns[c], 1500, c < 3 ? 2200 : 1500, 690, headings[c])
            ->setFontBold(true);
    label(QStringLiteral("Oldest"), columns[0], 2200, 1500, 345, QStringLiteral("Oldest Child"));
    for (int k = 0; k < 5; ++k) {
        // Rows are 520 apart: row 1 at 2550 and row 5 at 4630, above the "Youngest Child" label.
        const int top = 2550 + k * 520;
        Label[size_t(7 + k)] = label(QStringLiteral("Label%1").arg(7 + k), columns[0], top, 400, 360,
                                     QString::number(k + 1));
        // Check 1 to 5 are the noncustodial parent's claims for rows 1 to 5, and Check 6 to 10 the
        // custodial parent's claims for the same rows.
        Check[size_t(1 + k)] = make<CheckBox>(QStringLiteral("Check%1").arg(1 + k), this, columns[1] + 800, top, 360, 360);
        Check[size_t(6 + k)] = make<CheckBox>(QStringLiteral("Check%1").arg(6 + k), this, columns[2] + 800, top, 360, 360);
        // Makes a green, right-aligned amount label at this row's top and files it in Label under
        // its number.
        auto value = [&](int n, int column) {
            vb::Label* lb = label(QStringLiteral("Label%1").arg(n), columns[column], top, 1400, 360);
            lb->setForeColor(RGB(0, 128, 0));
            lb->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Label[size_t(n)] = lb;
        };
        value(PrimaryAmount[k], 3);
        value(SharedAmount[k], 5);
        if (k > 0) {
            value(PrimaryValue[k], 4);
            value(SharedValue[k], 6);
        }
    }
    label(QStringLiteral("Youngest"), columns[0], 5150, 1500, 345, QStringLiteral("Youngest Child"));
    label(QStringLiteral("FilingStatus"), columns[1], 5550, 4000, 300, QStringLiteral("Filing Status"))
        ->setFontBold(true);
    // Wide enough for "Married-Separated".
    Combo1 = make<ComboBox>(QStringLiteral("Combo1"), this, columns[1], 5900, 2300, 360);
    Combo2 = make<ComboBox>(QStringLiteral("Combo2"), this, columns[2], 5900, 2300, 360);
    Command2 = make<CommandButton>(QStringLiteral("Command2"), this, 10500, 6200, 1500, 450);
    Command2->setCaption(QStringLiteral("Return"));
    // Below the visible area: pressed by the window's own events; the box only takes the focus.
    Command1 = make<CommandButton>(QStringLiteral("Command1"), this, 240, 7600, 1500, 450);
    Command1->setCaption(QStringLiteral("Calculate!"));
    // Text1 also sits below the visible area.
    Text1 = make<TextBox>(QStringLiteral("Text1"), this, 2000, 7600, 600, 300);

    Command1->Click = [this] { Calculate(); };
    Command2->Click = [this] {
        forms.Form1().Show();
        Hide();
    };
    for (vb::ComboBox* c : {Combo1, Combo2}) {
        // Picking a filing status recalculates, and leaving either combo moves the focus to the
        // off-screen Text1.
        c->Click = [this] { Command1->press(); };
        c->LostFocus = [this] { Text1->SetFocus(); };
    }
    for (int n = 1; n <= 10; ++n)
        Check[size_t(n)]->Click = [this, n] { claimClicked(n); };
}

void Form27::Form_Load() {
    Label2->setCaption(QStringLiteral("All else being equal, this function demonstrates the guideline value of "
                                      "each child in the calculation depending on filing status and who claims "
                                      "the kids."));
    // Clears the ten amount labels, 14 to 23; the value labels keep their captions until the next
    // calculation.
    for (int n = 14; n <= 23; ++n)
        Label[size_t(n)]->setCaption(QString());
    for (vb::ComboBox* c : {Combo1, Combo2}) {
        c->Clear();
        for (const char* s : {"Single", "Head of House", "Married-Separated"})
            c->AddItem(QString::fromLatin1(s));
    }
    // Set quietly, so no calculation runs during load.
    analysis::setQuietly(Combo1, QStringLiteral("Single"));
    analysis::setQuietly(Combo2, QStringLiteral("Head of House"));
}

// A click makes that parent the one who claims the child, also on a box already ticked (which the toolkit
// would untick): this box ends ticked and the other box of the pair clear.
void Form27::claimClicked(int box) {
    // The two boxes of a pair are five apart: box 3 clears box 8, and box 8 clears box 3.
    const int other = box <= 5 ? box + 5 : box - 5;
    Check[size_t(other)]->setValueQuietly(0);
    Check[size_t(box)]->setValueQuietly(1);
    Command1->press();
}

void Form27::Form_Activate() {
    Form1& f1 = forms.Form1();
    Label3->setCaption(QStringLiteral("Number of Support Children: ") + f1.Combo13->Text());
    const double children = vb::val(f1.Combo13->Text());
    for (int k = 1; k <= 5; ++k) {
        // Row k shows when the case has at least k children. Row 1 always shows, so a count of 0
        // still leaves one row.
        const bool shown = children >= k;
        QList<vb::Control*> row = {Label[size_t(6 + k)], Check[size_t(k)], Check[size_t(k + 5)],
                                   Label[size_t(PrimaryAmount[k - 1])], Label[size_t(SharedAmount[k - 1])]};
        if (k > 1) row << Label[size_t(PrimaryValue[k - 1])] << Label[size_t(SharedValue[k - 1])];
        for (vb::Control* c : row)
            c->setVisible(k == 1 || shown);
    }
    // The filing statuses are copied from the main window at each activation, replacing this
    // window's last picks. The table is then recalculated, and the window moves to the main
    // window's corner.
    analysis::setQuietly(Combo1, f1.Combo11->Text());
    analysis::setQuietly(Combo2, f1.Combo12->Text());
    Command1->press();
    setTop(f1.Top());
    setLeft(f1.Left());
}

void Form27::Calculate() {
    Form1& f1 = forms.Form1();
    Form5& f5 = forms.Form5();
    // These original values are taken from the case before any pass changes it.
    originalnoc = f1.Combo13->Text();
    originalnckids = f1.Combo4->Text();
    originalckids = f1.Combo5->Text();
    originalshared = f1.Check17->Value();
    // n bounds the passes; with n of 0 no pass runs and the table keeps its old captions.
    const int n = int(vb::val(originalnoc));
    bool ncp[6] = {}, cp[6] = {};
    // Only the boxes of the first min(n, 5) rows are read; the rest stay false.
    for (int k = 1; k <= std::min(n, 5); ++k) {
        ncp[k] = Check[size_t(k)]->Value() == 1;
        cp[k] = Check[size_t(k + 5)]->Value() == 1;
    }
    // The shared-care figures of the record belong to the case's own last calculation: a primary-custody
    // case does not recompute them, so they are put back as they were.
    double* const sharedFigures[] = {&f5.sharedlineD,    &f5.sharedlineEncp, &f5.sharedlineEcp, &f5.sharedlineFncp,
                                     &f5.sharedlineFcp,  &f5.sharedlineGncp, &f5.sharedlineGcp, &f5.sharedlineHncp,
                                     &f5.sharedlineHcp,  &f5.sharedlineIncp, &f5.sharedlineIcp, &f5.sharedlineJncp,
                                     &f5.sharedlineJcp,  &f5.sharedlineKncp, &f5.sharedlineKcp};
    // Copies of the fifteen shared figures, in the same order as the pointers.
    double keptFigures[std::size(sharedFigures)];
    for (size_t i = 0; i < std::size(sharedFigures); ++i)
        keptFigures[i] = *sharedFigures[i];
    // The restorer works in its destructor, at the end of the function or on an exception. It is
    // declared before the guard's block, so it runs after the guard's recalculation, and the saved
    // figures are what remain.
    struct PutBack {
        double* const* figures;
        const double* kept;
        size_t count;
        ~PutBack() {
            for (size_t i = 0; i < count; ++i)
                *figures[i] = kept[i];
        }
    } putBack{sharedFigures, keptFigures, std::size(sharedFigures)};
    {
        // Every input a pass changes goes back however the passes end, and the case is recalculated. The
        // visitation band is kept too: shared care cannot run with extraordinary visitation.
        analysis::InputGuard guard(f5);
        for (vb::ComboBox* c : {f1.Combo13, f1.Combo4, f1.Combo5, f1.Combo11, f1.Combo12, f1.Combo14})
            guard.keep(c);
        guard.keep(f1.Check17);
        guard.keep(f5.Check3);
        const QString band = f1.Combo14->Text();
        // Running counts of claimed children. For example, with rows 1 and 3 ticked for the
        // noncustodial parent, passes 1, 2 and 3 set Combo4 to 1, 1 and 2. Children past the fifth
        // add no claims.
        int claimed1 = 0, claimed2 = 0;
        double primaryBefore = 0, sharedBefore = 0;
        for (int i = 1; i <= n; ++i) {
            if (i <= 5) {
                claimed1 += ncp[i];
                claimed2 += cp[i];
            }
            // Called before any input of the pass is changed.
            if (faultProbe) faultProbe(i);
            analysis::setQuietly(f1.Combo4, QString::number(claimed1));
            analysis::setQuietly(f1.Combo5, QString::number(claimed2));
            analysis::setQuietly(f1.Combo11, Combo1->Text());
            analysis::setQuietly(f1.Combo12, Combo2->Text());
            analysis::setQuietly(f1.Combo13, QString::number(i));

            // Primary pass: the stored visitation band, with shared care off in both windows.
            analysis::setQuietly(f1.Combo14, band);
            f1.Check17->setValueQuietly(0);
            f5.Check3->setValueQuietly(0);
            f5.recalculate();
            const double primary = f5.msa;
            // Shared pass: the band becomes the first entry of its list, and both shared boxes are
            // ticked.
            analysis::setQuietly(f1.Combo14, f1.Combo14->List(0));
            f1.Check17->setValueQuietly(1);
            f5.Check3->setValueQuietly(1);
            f5.recalculate();
            const double shared = f5.msa;
            if (i <= 5) {
                Label[size_t(PrimaryAmount[i - 1])]->setCaption(vb::format(primary, Amount));
                Label[size_t(SharedAmount[i - 1])]->setCaption(vb::format(shared, Amount));
                if (i > 1) {
                    // A child's value is the change from one child fewer: 500.00 for one child and
                    // 720.00 for two show 220.00 in row 2.
                    Label[size_t(PrimaryValue[i - 1])]->setCaption(vb::format(primary - primaryBefore, Amount));
                    Label[size_t(SharedValue[i - 1])]->setCaption(vb::format(shared - sharedBefore, Amount));
                }
            }
            // Updated on every pass, including passes past the fifth child that no row shows.
            primaryBefore = primary;
            sharedBefore = shared;
        }
    }
    // Focus ends on the off-screen Text1, as it does after leaving a combo.
    Text1->SetFocus();
}

void Form27::Form_Unload() {
    // Unloading shows the main window, as Return does, though Return only hides this one.
    forms.Form1().Show();
}
