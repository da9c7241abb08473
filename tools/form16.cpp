#include "tools/form16.h"

#include "documents/analysis/whatif.h"
#include "adjustments/form7.h"
#include "main/form1.h"
#include "platform/runtime.h"
#include "settings/appearance.h"

#include <algorithm>

Form16::Form16(Forms& owner) : AppForm(owner) {
    setCaption(QStringLiteral("Step-Down Table"));
    Move(0, 0, 9000, 6000);
    // Column 0 holds the numbers of children; columns 1 to 6 each parent's values for that number.
    for (int i = 0; i < 7; ++i) {
        List1[size_t(i)] = make<vb::ListBox>(QStringLiteral("List1"), this, 120 + i * 600, 600, 580, 2200);
        List1[size_t(i)]->Index = i;
        List2[size_t(i)] = make<vb::ListBox>(QStringLiteral("List2"), this, 120 + i * 600, 3000, 580, 2200);
        List2[size_t(i)]->Index = i;
    }
    Command1 = make<vb::CommandButton>(QStringLiteral("Command1"), this, 120, 120, 1500, 400);
    Command1->setCaption(QStringLiteral("Initial"));
    Command2 = make<vb::CommandButton>(QStringLiteral("Command2"), this, 1740, 120, 1500, 400);
    Command2->setCaption(QStringLiteral("Reset All"));
    Command1->Click = [this] { Initial(); };
    Command2->Click = [this] { ResetAll(); };
}

void Form16::Form_Load() {
    appearance::ccolors(forms.Form1().userp, {List2[0], List2[1], List2[2], List2[3], List2[4], List2[5], List2[6]});
    try {
        ResetAll();
    } catch (...) {
        // Left empty and unfrozen: the next calculation fills it.
    }
}

// Every input a row is filled from, as it stands.
QString Form16::caseInputs() {
    Form1& f1 = forms.Form1();
    QStringList v;
    for (vb::ComboBox* c : {f1.Combo13, f1.Combo4, f1.Combo5, f1.Combo15, f1.Combo17, f1.Combo1, f1.Combo2})
        v << c->Text();
    v << olderChildren(1) << olderChildren(2);
    for (vb::TextBox* t : {f1.Text18, f1.Text26, f1.Text13, f1.Text21})
        v << t->Text();
    return v.join(QChar(0x1f));
}

QString Form16::items() const {
    QStringList all;
    for (int c = 0; c < 7; ++c)
        for (vb::ListBox* column : {List1[size_t(c)], List2[size_t(c)]}) {
            for (int r = 0; r < column->ListCount(); ++r)
                all << column->List(r);
            all << QStringLiteral("\x1e");
        }
    return all.join(QChar(0x1f));
}

// The dependents aged seventeen and older: a credits window not opened yet holds its load value.
QString Form16::olderChildren(int parent) {
    if (!forms.isLoaded(7)) return QStringLiteral("0");
    Form7& f7 = forms.Form7();
    return (parent == 1 ? f7.Combo1 : f7.Combo2)->Text();
}

void Form16::Initial() {
    try {
        // A what-if pass holds inputs that are not the case's own: the table keeps the case's rows.
        if (analysis::PassMarker::passRunning() || forms.Form1().split == 2) return;
        const QString now = caseInputs();
        if (freeze == 1 && List1[0]->ListCount() > 0) {
            const QString table = items();
            if (table != filledTable) {
                // Put there from outside (a client file's saved table): kept until the case's inputs change.
                filledTable = table;
                filledFrom = now;
                return;
            }
            // The table follows the case: an edit of an input (or an opened case) refills it.
            if (now == filledFrom) return;
        }
        // A case without a smaller number of children has no rows: an emptied table (a new case) stays as
        // it is, so that its client file keeps the lines it always had.
        if (int(vb::val(forms.Form1().Combo13->Text())) <= 1 && List1[0]->ListCount() == 0) {
            filledFrom = now;
            filledTable = items();
            freeze = 1;
            return;
        }
        for (int i = 0; i < 7; ++i) {
            List1[size_t(i)]->Clear();
            List2[size_t(i)]->Clear();
        }
        fill();
        filledFrom = now;
        filledTable = items();
        freeze = 1;
    } catch (...) {
        // Ends silently; the flag is set only by a fill that completes.
    }
}

void Form16::ResetAll() {
    freeze = 0;
    for (int i = 0; i < 7; ++i) {
        List1[size_t(i)]->Clear();
        List2[size_t(i)]->Clear();
    }
    Initial();
}

void Form16::fill() {
    Form1& f1 = forms.Form1();
    const int n = int(vb::val(f1.Combo13->Text()));
    const int last = n - 1 > 8 ? n - 8 : 1;
    const double claims1 = vb::val(f1.Combo4->Text()), claims2 = vb::val(f1.Combo5->Text());
    auto number = [](vb::TextBox* box) { return vb::plainNumber(vb::val(box->Text())); };
    // Each row's values are worked out before any is appended, so that the columns keep equal lengths.
    std::array<QStringList, 7> ncp, cp;
    for (int k = n - 1; k >= last; --k) {
        const int d = n - k;
        const QString children = QString::number(k);
        ncp[0] << children;
        cp[0] << children;
        ncp[1] << vb::plainNumber(std::max(0.0, claims1 - d));
        cp[1] << vb::plainNumber(std::max(0.0, claims2 - d));
        ncp[2] << olderChildren(1);
        cp[2] << olderChildren(2);
        ncp[3] << f1.Combo15->Text();
        cp[3] << f1.Combo17->Text();
        ncp[4] << number(f1.Text18);
        cp[4] << number(f1.Text26);
        ncp[5] << number(f1.Text13);
        cp[5] << number(f1.Text21);
        ncp[6] << f1.Combo1->Text();
        cp[6] << f1.Combo2->Text();
    }
    while (ncp[0].size() < 8)
        for (int c = 0; c < 7; ++c) {
            ncp[size_t(c)] << QStringLiteral(" ");
            cp[size_t(c)] << QStringLiteral(" ");
        }
    for (int c = 0; c < 7; ++c)
        for (int r = 0; r < 8; ++r) {
            List1[size_t(c)]->AddItem(ncp[size_t(c)][r]);
            List2[size_t(c)]->AddItem(cp[size_t(c)][r]);
        }
}
