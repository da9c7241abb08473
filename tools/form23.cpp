/*
 * Runs child support across a grid of incomes. For each parent, the twelve boxes hold a Begin, End
 * and Step of wages or of self-employment. run picks a series kind from the filled End boxes and
 * puts the held-constant amounts and each grid point into the main window's income boxes. After
 * each point it recalculates the document record and collects its support figure, then writes
 * everything to results.txt and opens that file in an outside viewer. The hidden exemption buttons
 * set the main window's skipgray flag, and unloading always sets it back to 0.
 */
#include "tools/form23.h"

#include "documents/analysis/whatif.h"
#include "documents/form5.h"
#include "main/form1.h"
#include "platform/dialogs.h"
#include "platform/runtime.h"
#include "platform/textfile.h"
#include "platform/wholefile.h"
#include "platform/webview.h"
#include "settings/appearance.h"

#include <QUrl>
#include <cmath>

namespace {

using vb::CrLf;

// One income kind of one parent: its three boxes and the main-window input it varies.
struct Range {
    vb::TextBox *begin, *end, *step;
};

// What each series kind varies and holds constant.
struct Kind {
    // Heading written at the top of the results.
    QString title;
    int ncpRange, cpRange;             // the first box of the varying ranges (1 wages, 7 self-employment; 4, 10)
    // For each kind these are the Begin boxes of each parent's other income kind: kind 0 varies
    // boxes 1 and 4 and holds 7 and 10.
    int ncpHeld, cpHeld;               // the Begin boxes whose amounts are held constant
    QString ncpLead, ncpTail, cpLead, cpTail; // texts of the held-constant lines
    // True only for the wage-for-both kind; it picks larger Steps for a zero Step, the blank-line
    // rule and the caption left after the run.
    bool bothWages;
};

// Order matters: run takes the first kind whose noncustodial End (ncpRange + 1) and custodial End
// (cpRange + 1) are both filled.
const Kind Kinds[] = {
    {QStringLiteral("Wage series for both parents"), 1, 4, 7, 10, QStringLiteral("NCP Self Employment of "),
     QStringLiteral(" held constant and added to the ncp wages shown below"), QStringLiteral("CP Self Employment of "),
     QStringLiteral(" held constant and added to the cp wages shown below"), true},
    {QStringLiteral("Noncustodial parent wages, custodial parent self-employment"), 1, 10, 7, 4,
     QStringLiteral("NCP Self Employment of "), QStringLiteral(" held constant and added to the NCP wages shown below"),
     QStringLiteral("CP Wages of "),
     QStringLiteral(" held constant and added to the CP self employment income shown below"), false},
    {QStringLiteral("Noncustodial parent self-employment, custodial parent wages"), 7, 4, 1, 10,
     QStringLiteral("NCP Wages of "),
     QStringLiteral(" held constant and added to the NCP self employment income shown below"),
     QStringLiteral("CP Self Employment Income of "), QStringLiteral(" held constant and added to the cp wages shown below"),
     false},
    {QStringLiteral("Noncustodial parent self-employment, custodial parent self-employment"), 7, 10, 1, 4,
     QStringLiteral("NCP Wages of "),
     QStringLiteral(" held constant and added to the NCP self employment income shown below"),
     QStringLiteral("CP Wages of "),
     QStringLiteral(" held constant and added to the CP self employment income shown below"), false},
};

// A run that stops on the way; the file keeps what was written so far.
struct Stopped {};

} // namespace

Form23::Form23(Forms& owner) : AppForm(owner) {
    using namespace vb;
    setCaption(QStringLiteral("Income Series Analysis - Vendrel"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ShowInTaskbar = false;
    Move(0, 0, 8280, 4215);
    setFixedSize(toPixels(8280), toPixels(4215));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(8.25);
    setFont(arial);

    auto label = [this](const QString& name, int l, int t, int w, int h, const QString& caption = {}) {
        auto* lb = make<vb::Label>(name, this, l, t, w, h);
        lb->setCaption(caption);
        return lb;
    };
    Label22 = label(QStringLiteral("Label22"), 0, 60, 8280, 330, QStringLiteral("INCOME SERIES ANALYSIS"));
    QFont big = Label22->font();
    big.setPointSize(12);
    Label22->setFont(big);
    Label23 = label(QStringLiteral("Label23"), 0, 400, 8280, 255,
                    QStringLiteral("Calculates child support across a range of incomes"));
    Label24 = label(QStringLiteral("Label24"), 0, 680, 8280, 255);
    Label24->setForeColor(RGB(128, 0, 0));
    for (vb::Label* l : {Label22, Label23, Label24})
        l->setAlignment(Qt::AlignCenter);
    Label11 = label(QStringLiteral("Label11"), 120, 960, 3900, 2160);
    Label11->setBackColor(RGB(189, 219, 187));
    Label15 = label(QStringLiteral("Label15"), 4200, 960, 3900, 2160);
    Label15->setBackColor(RGB(255, 224, 192));
    Label13 = label(QStringLiteral("Label13"), 240, 1020, 3600, 255);
    Label16 = label(QStringLiteral("Label16"), 4320, 1020, 3600, 255);
    for (int panel = 0; panel < 2; ++panel) {
        const int left = panel == 0 ? 240 : 4320;
        label(QStringLiteral("Wages%1").arg(panel), left + 900, 1320, 1300, 255, QStringLiteral("Wages"));
        label(QStringLiteral("SelfEmployment%1").arg(panel), left + 2300, 1320, 1400, 255,
              QStringLiteral("Self Employment"));
        const char* rows[] = {"Begin", "End", "Step"};
        for (int r = 0; r < 3; ++r) {
            label(QStringLiteral("Row%1%2").arg(panel).arg(r), left, 1620 + r * 440, 800, 285,
                  QString::fromLatin1(rows[r]));
            // Box numbers: noncustodial wages 1 to 3 and self-employment 7 to 9, custodial wages 4
            // to 6 and self-employment 10 to 12, in the order Begin, End, Step. run relies on this
            // when it reads begin + 1 as End and begin + 2 as Step.
            const int wage = (panel == 0 ? 1 : 4) + r, self = (panel == 0 ? 7 : 10) + r;
            Text[size_t(wage)] = make<TextBox>(QStringLiteral("Text%1").arg(wage), this, left + 900, 1600 + r * 440, 1300, 315);
            Text[size_t(self)] = make<TextBox>(QStringLiteral("Text%1").arg(self), this, left + 2300, 1600 + r * 440, 1300, 315);
        }
    }
    Command4 = make<CommandButton>(QStringLiteral("Command4"), this, 1900, 3240, 4500, 375);
    Command4->setCaption(QStringLiteral("Show Child Support for the Income Series Above"));
    Label21 = label(QStringLiteral("Label21"), 1900, 3680, 4500, 255,
                    QStringLiteral("Help Understand the Income Series Analysis"));
    Label21->setForeColor(RGB(0, 0, 255));
    Label21->setUnderline(true);
    Label21->setAlignment(Qt::AlignCenter);
    Label21->setCursor(Qt::WhatsThisCursor);
    Label10 = label(QStringLiteral("Label10"), 7400, 3800, 700, 255, QStringLiteral("EXIT"));
    Label10->setForeColor(RGB(0, 0, 255));

    // Below the visible area: the exemption switch and the button that opens the results again.
    Label9 = label(QStringLiteral("Label9"), 120, 4500, 3600, 255);
    Command1 = make<CommandButton>(QStringLiteral("Command1"), this, 120, 4860, 2800, 345);
    Command1->setCaption(QStringLiteral("Turn Off Low Income Exemption"));
    label(QStringLiteral("Label3"), 3000, 4900, 2000, 255, QStringLiteral("Discretionary"))->setForeColor(RGB(255, 0, 0));
    Command2 = make<CommandButton>(QStringLiteral("Command2"), this, 120, 5280, 2800, 345);
    Command2->setCaption(QStringLiteral("Turn On Low Income Exemption"));
    label(QStringLiteral("Label4"), 3000, 5320, 2600, 255, QStringLiteral("Approved Guideline Method"))
        ->setForeColor(RGB(0, 128, 0));
    Label8 = label(QStringLiteral("Label8"), 120, 5700, 5000, 255,
                   QStringLiteral("Closing this window turns ON the low income exemption!"));
    Command3 = make<CommandButton>(QStringLiteral("Command3"), this, 8400, 4500, 900, 345);
    Command3->setCaption(QStringLiteral("OPEN"));

    // Every box passes its keys through keyFilter with its own number.
    for (int n = 1; n <= 12; ++n)
        Text[size_t(n)]->KeyPress = [this, n](int& keyAscii) { keyFilter(n, keyAscii); };
    // Moving over either panel clears the warning that keyFilter shows.
    for (vb::Label* l : {Label11, Label15})
        l->MouseMove = [this] { Label24->setCaption(QString()); };
    Command4->Click = [this] { run(); };
    Command1->Click = [this] { exemption(true); };
    Command2->Click = [this] { exemption(false); };
    // Any exception from opening the viewer is swallowed, and a false result gets no message.
    Command3->Click = [this] {
        try {
            openResults();
        } catch (...) {
        }
    };
    Label21->Click = [this] {
        if (!forms.Form1().showHelpPage(QStringLiteral("/supporttopics/notcheffectwageseries.html")))
            vb::MsgBox(QStringLiteral("Unable to view help online"));
    };
    Label10->Click = [this] {
        forms.Form1().Show();
        Unload();
    };
}

void Form23::Form_MouseMove() {
    Label24->setCaption(QString());
}

// userp is joined with no separator added, so the file lands inside that folder only when userp
// ends with one.
QString Form23::resultsPath() const {
    return forms.Form1().userp + QStringLiteral("results.txt");
}

// A skipgray of 1 means the exemption is off (red); any other value shows it on (green).
void Form23::liecolor() {
    const bool off = forms.Form1().skipgray == 1;
    Label9->setCaption(off ? QStringLiteral("  Low Income Exemption is turned OFF")
                           : QStringLiteral("  Low Income Exemption is turned ON"));
    Label9->setBackColor(off ? vb::RGB(255, 0, 0) : vb::RGB(0, 255, 0));
}

void Form23::ccolors() {
    // The custodial parent's six boxes: wages 4 to 6 and self-employment 10 to 12.
    appearance::ccolors(forms.Form1().userp, {Text[4], Text[5], Text[6], Text[10], Text[11], Text[12]});
}

void Form23::Form_Load() {
    setLeft(0);
    setTop(0);
    // All twelve boxes start empty each time the window loads.
    for (int n = 1; n <= 12; ++n)
        analysis::setQuietly(Text[size_t(n)], QString());
    liecolor();
    ccolors();
}

void Form23::Form_Activate() {
    try {
        Form1& f1 = forms.Form1();
        // Panel headings use the parents' names from the main window, or the generic titles when
        // those are empty.
        Label13->setCaption(f1.Text1->Text().isEmpty() ? QStringLiteral("Noncustodial Parent") : f1.Text1->Text());
        Label16->setCaption(f1.Text2->Text().isEmpty() ? QStringLiteral("Custodial Parent") : f1.Text2->Text());
        setTop(1);
        // Centred across the screen and pinned near the top.
        setLeft((ScreenWidth() - Width()) / 2);
        // The last results stay in "results.txt" until a new series is run: a user whose viewer could not be
        // started opens the file by hand later.
    } catch (...) {
    }
    liecolor();
    ccolors();
}

// Whatever state it was left in, the exemption ends up on (skipgray 0). A message appears only
// when it had been off, and the record is recalculated so the main window's figures match. The
// main window is shown even when this step throws.
void Form23::Form_Unload() {
    Form1& f1 = forms.Form1();
    try {
        if (f1.skipgray == 1) {
            f1.skipgray = 0;
            vb::MsgBox(QStringLiteral(
                "The Vendrel is now using the approved guideline method using the low income exemption."));
        }
        f1.skipgray = 0;
        forms.Form5().recalculate();
    } catch (...) {
    }
    f1.Show();
}

// Turning the exemption off is refused while Check3 on the document record is 1. Otherwise the
// flag is set, the record is recalculated, and focus goes to the button just pressed.
void Form23::exemption(bool off) {
    Form1& f1 = forms.Form1();
    Form5& f5 = forms.Form5();
    if (off && f5.Check3->Value() == 1) {
        vb::MsgBox(QStringLiteral("Shared custody does not use the low income exemption"));
        return;
    }
    f1.skipgray = off ? 1 : 0;
    f5.recalculate();
    liecolor();
    (off ? Command1 : Command2)->SetFocus();
}

// Only digits, one point and Backspace; a box of one income kind empties the other kind of the same parent.
void Form23::keyFilter(int box, int& keyAscii) {
    // Integer division picks the group's first box: box 5 gives (4 / 3) * 3 + 1 = 4.
    const int first = (box - 1) / 3 * 3 + 1; // 1, 4, 7 or 10
    // It maps 1 to 7, 4 to 10, 7 to 1 and 10 to 4; box 5 therefore empties boxes 10 to 12.
    const int other = first <= 3 ? first + 6 : first <= 6 ? first + 6 : first - 6;
    bool any = false;
    // The other kind is emptied before the key is judged, so even Backspace or a refused key
    // clears it.
    for (int n = other; n < other + 3; ++n)
        any = any || !Text[size_t(n)]->Text().isEmpty();
    if (any) {
        for (int n = other; n < other + 3; ++n)
            analysis::setQuietly(Text[size_t(n)], QString());
        Label24->setCaption(QStringLiteral("You can do an income series for a parent's wages or a parent's self "
                                           "employment income, but not both."));
    }
    // Code 8 (Backspace) always passes.
    if (keyAscii == 8) return;
    // Only 46 ('.') and 48 to 57 (the digits) get through; 47 ('/') lies inside that span and is
    // refused on its own.
    if (keyAscii < 46 || keyAscii > 57 || keyAscii == 47) {
        keyAscii = 0;
        return;
    }
    // A second decimal point in the same box is dropped.
    if (keyAscii == 46 && Text[size_t(box)]->Text().contains(u'.')) keyAscii = 0;
}

bool Form23::openResults() {
    return platform::WebView::externalHandler()(QUrl::fromLocalFile(resultsPath()));
}

void Form23::run() {
    Form1& f1 = forms.Form1();
    Form5& f5 = forms.Form5();
    auto T = [this](int n) { return Text[size_t(n)]; };
    auto empty = [&](int n) { return T(n)->Text().isEmpty(); };
    auto value = [&](int n) { return vb::val(T(n)->Text()); };
    const QString path = resultsPath();
    // write replaces the whole file with the lines collected so far, in Windows-1252.
    QStringList lines = {QStringLiteral("Results for income series"), QString()};
    auto write = [&] { textfile::writeLines(path, lines, textfile::Charset::Windows1252); };
    try {
        try {
            // The first write replaces the previous run's results before any check can stop the
            // run.
            write();
            // Each parent needs a Begin in at least one income kind.
            if (empty(1) && empty(7)) {
                vb::MsgBox(Label13->Caption() + QStringLiteral(" has no income"));
                throw Stopped{};
            }
            if (empty(4) && empty(10)) {
                vb::MsgBox(Label16->Caption() + QStringLiteral(" has no income"));
                throw Stopped{};
            }
            // A Begin without an End stands for one amount, when the parent's other kind is empty.
            const int ranges[][2] = {{1, 7}, {7, 1}, {4, 10}, {10, 4}};
            // For example, a noncustodial wage Begin of 30000 with End empty and the
            // self-employment Begin empty gets End 30000: a single amount. Only the other kind's
            // Begin is checked here, not its End.
            for (auto [begin, other] : ranges)
                if (!empty(begin) && empty(begin + 1) && empty(other)) analysis::setQuietly(T(begin + 1), T(begin)->Text());
            // A range with an End but no Step steps by 1000.
            for (int begin : {1, 4, 7, 10})
                if (empty(begin + 2) && !empty(begin + 1)) analysis::setQuietly(T(begin + 2), QStringLiteral("1000"));
            lines << QStringLiteral("Number of children receiving child support: ") + f1.Combo13->Text();

            const Kind* kind = nullptr;
            // The first kind in Kinds order whose two End boxes are filled is used.
            for (const Kind& k : Kinds)
                if (!empty(k.ncpRange + 1) && !empty(k.cpRange + 1)) {
                    kind = &k;
                    break;
                }
            if (!kind) {
                write();
                vb::MsgBox(QStringLiteral("Unable to determine which series to run"));
                throw Stopped{};
            }
            lines << kind->title << QString();
            int held = 0;
            // A held amount gets its line only when it is above 0.
            if (value(kind->ncpHeld) > 0) {
                lines << kind->ncpLead + vb::money(value(kind->ncpHeld)) + kind->ncpTail;
                ++held;
            }
            if (value(kind->cpHeld) > 0) {
                lines << kind->cpLead + vb::money(value(kind->cpHeld)) + kind->cpTail;
                ++held;
            }
            // The wage kind adds the blank line only after a held line; the other kinds always add
            // it.
            if (!kind->bothWages || held > 0) lines << QString();
            lines << QStringLiteral("NCP\t\tCP\t\tChild Support");

            const double begin1 = value(kind->ncpRange), end1 = value(kind->ncpRange + 1);
            const double begin2 = value(kind->cpRange), end2 = value(kind->cpRange + 1);
            double step1 = value(kind->ncpRange + 2), step2 = value(kind->cpRange + 2);
            // One point for a parent whose Step is 0 (a negative Step, which cannot be typed, counts as 0).
            if (step1 <= 0) step1 = kind->bothWages ? 1000000 : 10000000;
            if (step2 <= 0) step2 = kind->bothWages ? 1000000 : 100000000;
            // For example, noncustodial 20000 to 40000 by 1000 gives 21 points, and custodial
            // 10000 to 30000 by 5000 gives 5, so n = 105. Above 10000 the run stops, and above
            // 1000 the user must confirm.
            const double n = ((end1 - begin1) / step1 + 1) * ((end2 - begin2) / step2 + 1);
            if (n > 10000) {
                write();
                vb::MsgBox(QStringLiteral("We are unable to support that many calculations"));
                throw Stopped{};
            }
            if (n > 1000 &&
                vb::MsgBox(QStringLiteral("You have asked for ") + vb::format(n, QStringLiteral("##,##0")) +
                               QStringLiteral(" calculations. Do you want to continue?"),
                           vb::vbYesNo) == vb::vbNo) {
                write();
                throw Stopped{};
            }

            // The main window's four incomes: the two that vary and the two held constant (the Begin text of
            // that parent's other kind, as typed). They come back however the run ends, and the figures too.
            const int ncpInput = kind->ncpRange == 1 ? 3 : 5, cpInput = kind->cpRange == 4 ? 4 : 6;
            const int ncpHeldInput = ncpInput == 3 ? 5 : 3, cpHeldInput = cpInput == 4 ? 6 : 4;
            analysis::InputGuard guard(f5);
            for (vb::TextBox* box : {f1.Text3, f1.Text4, f1.Text5, f1.Text6})
                guard.keep(box);
            vb::TextBox* ncpBox = f1.textBox(ncpInput);
            vb::TextBox* cpBox = f1.textBox(cpInput);
            analysis::setQuietly(f1.textBox(ncpHeldInput), T(kind->ncpHeld)->Text());
            analysis::setQuietly(f1.textBox(cpHeldInput), T(kind->cpHeld)->Text());
            const QString Whole = QStringLiteral("##,##0");
            int point = 0;
            // The amounts grow by adding the step each time; an End below its Begin runs no
            // points, so only the headings get written.
            for (double a = begin1; a <= end1; a += step1) {
                for (double b = begin2; b <= end2; b += step2) {
                    // When set, the probe gets the running point number, starting at 1, before
                    // each calculation.
                    if (faultProbe) faultProbe(++point);
                    analysis::setQuietly(ncpBox, vb::plainNumber(a));
                    analysis::setQuietly(cpBox, vb::plainNumber(b));
                    f5.recalculate();
                    // For example, incomes 25000 and 18000 with msa 412.7 give
                    // "25,000\t\t18,000\t\t412": the support figure is floored to a whole number.
                    lines << vb::format(a, Whole) + QStringLiteral("\t\t") + vb::format(b, Whole) +
                                 QStringLiteral("\t\t") + QString::number(std::floor(f5.msa), 'f', 0);
                    // The window caption shows the current point and its support figure as the run
                    // goes.
                    setCaption(vb::plainNumber(a) + QStringLiteral("  ") + vb::plainNumber(b) + QStringLiteral("  ") +
                               vb::money(f5.msa));
                }
            }
            // The wage kind leaves this caption after the run; the other kinds keep the caption of
            // the last point.
            if (kind->bothWages) setCaption(QStringLiteral("Low Income Exemption Override"));
            // The full results go to the file only after every point has been calculated.
            write();
        } catch (const Stopped&) {
            // A stopped run never opens the viewer; the file keeps whatever was written before the
            // stop.
            return;
        }
        // When no viewer starts, the user is given the file's path so it can be opened by hand.
        if (!openResults())
            vb::MsgBox(QStringLiteral("No program could be started to show the results.") + CrLf + CrLf +
                       QStringLiteral("They are saved in the file ") + path);
    } catch (const vb::Error& e) {
        // Only errors that the textfile helper classes as access errors get a message; any other
        // such error ends the run without one.
        if (textfile::isAccessError(e.number())) vb::MsgBox(Form1::fileAccessMessage(path, e));
    } catch (const std::exception&) {
        // Any other failure ends the run without a message; the case is back as it was.
    }
}
