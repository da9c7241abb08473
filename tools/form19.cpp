#include "tools/form19.h"

#include "documents/analysis/whatif.h"
#include "documents/form5.h"
#include "engine/split.h"
#include "main/form1.h"
#include "platform/dialogs.h"
#include "settings/form18.h"

#include <algorithm>
#include <cmath>

namespace {
}

Form19::Form19(Forms& owner) : AppForm(owner) {
    using namespace vb;
    setCaption(QStringLiteral("Split Custody"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ShowInTaskbar = false;
    Move(0, 0, 6375, 2790);
    setFixedSize(toPixels(6375), toPixels(2790));
    setBackColor(RGB(189, 219, 187));
    setFont(vb::font(QStringLiteral("Arial"), 8.25));

    auto label = [this](const QString& name, int l, int t, int w, int h, const QString& caption = {}) {
        auto* lb = make<Label>(name, this, l, t, w, h);
        lb->setCaption(caption);
        return lb;
    };
    const int columns[] = {120, 2400, 3300, 4800};
    const QString headings[] = {QStringLiteral("Parent Names"), QStringLiteral("Children"),
                                QStringLiteral("Child Support"), QStringLiteral("Cash Medical")};
    for (int i = 0; i < 4; ++i) {
        Label* h = label(QStringLiteral("Heading%1").arg(i + 1), columns[i], 120, 1400, 255, headings[i]);
        h->setForeColor(RGB(0, 0, 128));
    }
    auto amount = [&](const QString& name, int column, int top) {
        Label* lb = label(name, columns[column], top, 1350, 285);
        lb->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return lb;
    };
    auto children = [&](const QString& name, int top) {
        auto* c = make<ComboBox>(name, this, columns[1], top, 700, 315);
        c->setMaxVisibleItems(5);
        return c;
    };
    Label1 = label(QStringLiteral("Label1"), columns[0], 440, 2200, 285);
    Combo1 = children(QStringLiteral("Combo1"), 420);
    Label4 = amount(QStringLiteral("Label4"), 2, 440);
    Label10 = amount(QStringLiteral("Label10"), 3, 440);
    Label2 = label(QStringLiteral("Label2"), columns[0], 800, 2200, 285);
    Combo2 = children(QStringLiteral("Combo2"), 780);
    Label5 = amount(QStringLiteral("Label5"), 2, 800);
    Label11 = amount(QStringLiteral("Label11"), 3, 800);
    Label* rule = label(QStringLiteral("Line1"), columns[0], 1150, 6030, 15);
    rule->setBackColor(RGB(0, 0, 0));
    Label7 = label(QStringLiteral("Label7"), columns[0], 1220, 3100, 285);
    Label6 = amount(QStringLiteral("Label6"), 2, 1220);
    Label12 = amount(QStringLiteral("Label12"), 3, 1220);
    for (Label* l : {Label6, Label7, Label12})
        l->setFontBold(true);

    const std::pair<CommandButton**, const char*> buttons[] = {
        {&Command3, "Help"}, {&Command1, "Refresh"}, {&Command2, "View Worksheet"}, {&Command4, "Exit"}};
    int left = 120;
    for (auto [button, caption] : buttons) {
        const QString name = QStringLiteral("Command%1")
                                 .arg(button == &Command1   ? 1
                                      : button == &Command2 ? 2
                                      : button == &Command3 ? 3
                                                            : 4);
        *button = make<CommandButton>(name, this, left, 1560, 1450, 345);
        (*button)->setCaption(QString::fromLatin1(caption));
        left += 1530;
    }
    label(QStringLiteral("Label8"), columns[0], 1960, 6100, 420,
          QStringLiteral("The program will calculate, print worksheets and save files as split custody only "
                         "when this window is visible."));
    Label* exitNote = label(QStringLiteral("Label9"), columns[0], 2420, 6100, 255,
                            QStringLiteral("** TO EXIT SPLIT CUSTODY, CLOSE THIS WINDOW **"));
    exitNote->setAlignment(Qt::AlignCenter);
    exitNote->setFontBold(true);

    Combo1->Click = [this] { Command1->press(); };
    Combo2->Click = [this] { Command1->press(); };
    Command1->Click = [this] { Command1_Click(); };
    Command2->Click = [this] { Command2_Click(); };
    Command3->Click = [this] { Command3_Click(); };
    Command4->Click = [this] { Unload(); };
}

void Form19::Command3_Click() {
    if (forms.Form1().showHelpPage(QStringLiteral("/supporttopics/splitcustody.html"))) return;
    vb::MsgBox(
        QStringLiteral("There is a problem viewing the help for 'Split Custody'\r\rHowever, you can find us "
                       "by visiting ") +
            Form18::siteAddress(),
        vb::vbOKOnly, QStringLiteral("Vendrel 2016 - Internet Support"));
}

void Form19::Form_Load() {
    for (vb::Label* l : {Label4, Label5, Label6, Label10, Label11, Label12})
        l->setCaption(QString());
    Form1& f1 = forms.Form1();
    Label1->setCaption(f1.Text1->Text());
    Label2->setCaption(f1.Text2->Text());
    Label7->setCaption(QStringLiteral("Offset Amount"));
    for (vb::ComboBox* c : {Combo1, Combo2}) {
        c->Clear();
        for (int i = 1; i <= 5; ++i)
            c->AddItem(QString::number(i));
        vb::setQuietly(c, QStringLiteral("1"));
    }
    setTop(std::max(0, f1.Top() - Height()));
}

void Form19::showNames() {
    Form1& f1 = forms.Form1();
    Label1->setCaption(f1.Text1->Text().isEmpty() ? QStringLiteral("Noncustodial Parent") : f1.Text1->Text());
    Label2->setCaption(f1.Text2->Text().isEmpty() ? QStringLiteral("Custodial Parent") : f1.Text2->Text());
    Label7->setCaption(QStringLiteral("Offset Amount"));
}

void Form19::Form_Activate() {
    showNames();
    if (Top() < 0) setTop(0);
    if (Left() < 0) setLeft(0);
    forms.Form1().split = 1;
    form19visible = 1;
}

bool Form19::refused(const QString& message) {
    if (forms.Form1().Combo14->Text().startsWith(u'0')) return false;
    vb::MsgBox(message);
    return true;
}

void Form19::showPasses() {
    Label4->setCaption(vb::money(nccs));
    Label10->setCaption(vb::money(nccmo));
    Label5->setCaption(vb::money(ccs));
    Label11->setCaption(vb::money(ccmo));
}

// The offset of this window's own two passes and who owes it; View Worksheet says "Cancels Out" for equal
// amounts. It never reads the main window's copies of the pass amounts, which the main window's own split
// offset writes as well.
void Form19::showOffset(bool worksheet) {
    Form1& f1 = forms.Form1();
    const splitcustody::Offset o = splitcustody::offset(nccs, ccs, f1.Text1->Text(), f1.Text2->Text());
    f1.sp6 = csowed = o.amount;
    f1.splitowe = o.owe;
    f1.splitowe1 = o.amountText;
    if (o.owe == QStringLiteral("NC"))
        Label7->setCaption(Label1->Caption() + QStringLiteral(" owes:"));
    else if (o.owe == QStringLiteral("C"))
        Label7->setCaption(Label2->Caption() + QStringLiteral(" owes:"));
    Label6->setCaption(o.owe.isEmpty() && worksheet ? QStringLiteral("Cancels Out") : o.amountText);
    cmo = std::fabs(nccmo - ccmo);
    Label12->setCaption(vb::money(cmo));
}

// The end of each computation: the main window shows the ordinary amount for the case's own children.
void Form19::endComputation() {
    Form1& f1 = forms.Form1();
    f1.List1->SetFocus();
    f1.split = 0;
    f1.Label8->setVisible(false);
    forms.Form5().recalculate();
    f1.List1->SetFocus();
}

namespace {
// A failure of a split computation is told, with its error number, instead of leaving stale figures unexplained.
void reportFailure(const vb::Error& e) {
    vb::MsgBox(QStringLiteral("Unable to calculate split custody. Error code: %1").arg(e.number()));
}
} // namespace

// Runs a split computation: its failure is told, and its end always comes.
void Form19::compute(const std::function<void()>& computation) {
    try {
        computation();
    } catch (const vb::Error& e) {
        reportFailure(e);
    } catch (const std::exception&) {
        vb::MsgBox(QStringLiteral("Unable to calculate split custody."));
    }
    try {
        endComputation();
    } catch (...) {
        forms.Form1().split = 0;
    }
}

void Form19::Command1_Click() {
    Form1& f1 = forms.Form1();
    if (refused(QStringLiteral("Sorry.  The split custoday calculation is unavailable when a parent has "
                               "extraordinary visitation days.")))
        return;
    compute([&] {
        f1.split = 2;
        f1.splitx = int(vb::val(Combo2->Text()));
        f1.splity = int(vb::val(Combo1->Text()));
        // The passes put the case back (unreversed, its own numbers) whatever happens in them.
        const splitcustody::Passes p = splitcustody::run(forms, 3, f1.sp1, f1.sp2, f1.sp3);
        f1.sp4 = nccs = p.first;
        nccmo = p.firstMedical;
        f1.sp5 = ccs = p.second;
        ccmo = p.secondMedical;
        showPasses();
        showOffset(false);
    });
}

void Form19::Command2_Click() {
    Form1& f1 = forms.Form1();
    Form5& f5 = forms.Form5();
    if (refused(QStringLiteral("Sorry.  We are currently unable to perform the split custoday calculation when "
                               "a parent has extraordinary visitation days.")))
        return;
    compute([&] {
        {
            // Every path leaves the case as entered: unreversed first, then its own numbers of children and
            // dependents, and the figures recalculated. The pass marker never outlives the worksheets.
            analysis::InputGuard guard(f5);
            for (vb::ComboBox* c : {f1.Combo13, f1.Combo4, f1.Combo5})
                guard.keep(c);
            struct Reversal {
                Form1& f1;
                int& marker;
                bool reversed = false;
                void press() {
                    reversed = !reversed;
                    f1.Command17->press();
                }
                ~Reversal() {
                    marker = 0;
                    if (!reversed) return;
                    try {
                        f1.Command17->press();
                    } catch (...) {
                    }
                }
            } reversal{f1, splitform1};
            auto probe = [this](int step) {
                if (faultProbe) faultProbe(step);
            };

            f1.split = 2;
            splitform1 = 1;
            f1.sp1 = f1.Combo13->Text();
            f1.sp2 = f1.Combo4->Text();
            f1.sp3 = f1.Combo5->Text();
            f1.splitx = int(vb::val(Combo2->Text()));
            f1.splity = int(vb::val(Combo1->Text()));
            analysis::setQuietly(f1.Combo13, QString::number(f1.splitx));
            probe(1);
            f5.recalculate();
            f1.sp4 = nccs = f5.msa;
            nccmo = f5.cmms1;
            reversal.press();
            analysis::setQuietly(f1.Combo13, QString::number(f1.splity));
            probe(2);
            f5.recalculate();
            f1.sp5 = ccs = f5.msa;
            ccmo = f5.cmms1;
            showPasses();

            // The custodial parent's obligation, inputs still reversed; it starts the document.
            probe(3);
            f5.doform1_july();

            splitform1 = 2;
            reversal.press();
            analysis::setQuietly(f1.Combo13, QString::number(int(vb::val(Combo2->Text()))));
            analysis::setQuietly(f1.Combo4, f1.sp2);
            analysis::setQuietly(f1.Combo5, f1.sp3);
            f5.recalculate();
            showOffset(true);
            // The noncustodial parent's obligation and the split summary, appended to the same document.
            probe(4);
            f5.doform1_july();
        }
    });
}

void Form19::Form_Unload() {
    Form1& f1 = forms.Form1();
    f1.split = 0;
    splitform1 = 0;
    f1.Command20->setCaption(QStringLiteral("Split"));
    form19visible = 0;

    // The costs were halved when split custody began. A box that still holds that half gets the cost back; a
    // box changed meanwhile (or never halved here, as in a split case opened from a file) is doubled, as the
    // half-cost message told the user.
    const std::pair<vb::TextBox*, double*> costs[] = {{f1.Text13, &f1.splitoriginalhealthinsurance1},
                                                      {f1.Text21, &f1.splitoriginalhealthinsurance2}};
    bool restored = false;
    for (auto [box, original] : costs) {
        const double now = vb::val(box->Text());
        if (now > 0) {
            const bool untouched = *original > 0 && std::fabs(now - *original / 2) < 1e-9;
            box->setText(vb::plainNumber(untouched ? *original : now * 2));
            restored = true;
        }
        *original = 0;
    }
    // The split custody offset and its "Owed by" line leave the main window with split custody.
    f1.Label8->setCaption(QString());
    f1.Label8->setVisible(false);
    forms.Form5().recalculate();
    f1.Show();
    // The notice comes after split custody has ended, so the split window is gone before it shows, however
    // the window was closed.
    Hide();
    if (restored)
        vb::MsgBox(
            QStringLiteral("Health insurance was reduced to half the cost and has been changed back to "
                           "the original cost you entered"));
}
