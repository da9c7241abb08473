/*
 * Provides the guard that records case inputs and puts them back, and the step-down pass that uses
 * it. Each keep call stores a closure that will rewrite one control's current state without firing
 * its handlers. restore replays those closures in the order they were kept and ends the guard's
 * pass marker. If restore was never reached, for example because a row threw, the destructor
 * replays them and also recalculates. stepDown keeps the child count and twelve inputs, loads one
 * step-down table row per lower child count, and restores at the end.
 */
#include "documents/analysis/whatif.h"

#include "documents/form5.h"
#include "adjustments/form7.h"
#include "main/form1.h"
#include "tools/form16.h"
#include "platform/forms.h"

#include <QSignalBlocker>

namespace analysis {

// Does work only when restore was skipped. The marker ends before the recalculation so that this
// guard no longer counts as an open pass. Recalculation errors are swallowed because a destructor
// that throws during unwinding terminates the program.
InputGuard::~InputGuard() {
    if (restored_) return;
    putBack();
    marker_.end();
    try {
        form5_.recalculate();
    } catch (...) {
        // The recalculation reports its own failures; the case itself is already back.
    }
}

void InputGuard::keep(vb::ComboBox* combo) {
    const int index = combo->currentIndex();
    const QString text = combo->currentText();
    // Both the row index and the text are captured, because an editable combo's typed text may
    // match no item.
    kept_.push_back({[combo, index, text] {
        // The blocker stops setCurrentIndex from firing the combo's change reactions while it is
        // being put back.
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(index);
        if (combo->isEditable()) combo->setEditText(text);
    }});
}

void InputGuard::keep(vb::TextBox* box) {
    const QString text = box->Text();
    kept_.push_back({[box, text] { setQuietly(box, text); }});
}

void InputGuard::keep(vb::CheckBox* box) {
    const int value = box->Value();
    kept_.push_back({[box, value] { box->setValueQuietly(value); }});
}

// Setting restored_ turns the destructor into a no-op. Recalculating is left to the caller.
void InputGuard::restore() {
    putBack();
    marker_.end();
    restored_ = true;
}

// Each closure gets its own try, so one failing control never stops the others from being put
// back.
void InputGuard::putBack() noexcept {
    for (const Kept& k : kept_) {
        try {
            k.put();
        } catch (...) {
        }
    }
}

void stepDown(Form5& f5, const std::function<void()>& beforeRecalculation, const std::function<void(int)>& row) {
    Forms& forms = f5.forms;
    Form1& f1 = forms.Form1();
    Form7& f7 = forms.Form7();
    Form16& f16 = forms.Form16();
    const int children = int(vb::val(f1.Combo13->Text()));
    f5.originalnoc = f1.Combo13->Text();
    // For example, 5 children gives endkids 1 and rows 4 down to 1. With 12 children, 11 > 8, so
    // endkids is 4 and rows run 11 down to 4, which is eight rows. With 1 child, no row runs.
    f5.endkids = children - 1 > 8 ? children - 8 : 1;
    // Each input a row changes, where its text is saved, and the step-down column it takes.
    struct Input {
        vb::TextBox* box;
        vb::ComboBox* combo;
        QString* saved;
        vb::ListBox* column;
    };
    const Input inputs[] = {
        {f1.Text18, nullptr, &f5.svf1t18, f16.List1[4]}, {f1.Text26, nullptr, &f5.svf1t26, f16.List2[4]},
        {nullptr, f1.Combo15, &f5.svf1c15, f16.List1[3]}, {nullptr, f1.Combo17, &f5.svf1c17, f16.List2[3]},
        {f1.Text13, nullptr, &f5.svf1t13, f16.List1[5]}, {f1.Text21, nullptr, &f5.svf1t21, f16.List2[5]},
        {nullptr, f1.Combo4, &f5.svf1c4, f16.List1[1]},   {nullptr, f1.Combo5, &f5.svf1c5, f16.List2[1]},
        {nullptr, f7.Combo1, &f5.svf7c1, f16.List1[2]},   {nullptr, f7.Combo2, &f5.svf7c2, f16.List2[2]},
        {nullptr, f1.Combo1, &f5.svf1c1, f16.List1[6]},   {nullptr, f1.Combo2, &f5.svf1c2, f16.List2[6]},
    };
    // The guard is built before any input changes, and the child count is kept first, so every
    // later change can be undone.
    InputGuard guard(f5);
    guard.keep(f1.Combo13);
    for (const Input& in : inputs) {
        if (in.box) {
            *in.saved = in.box->Text();
            guard.keep(in.box);
        } else {
            *in.saved = in.combo->Text();
            guard.keep(in.combo);
        }
    }
    for (int k = children - 1; k >= f5.endkids; --k) {
        const QString number = QString::number(k);
        setQuietly(f1.Combo13, number);
        // This finds the table row whose first column equals the child count. If none matches,
        // only the count changes and the inputs keep the previous row's values.
        for (int item = 0; item < f16.List1[0]->ListCount(); ++item) {
            if (f16.List1[0]->List(item) != number) continue;
            for (const Input& in : inputs) {
                const QString value = vb::plainNumber(vb::val(in.column->List(item)));
                if (in.box)
                    setQuietly(in.box, value);
                else
                    setQuietly(in.combo, value);
            }
            break;
        }
        // The order is fixed: the caller's hook, then the recalculation, then the row callback,
        // which reads the recalculated figures.
        beforeRecalculation();
        f5.recalculate();
        row(k);
    }
    guard.restore();
    f5.recalculate();
}

} // namespace analysis
