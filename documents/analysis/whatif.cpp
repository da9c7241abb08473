#include "documents/analysis/whatif.h"

#include "documents/form5.h"
#include "platform/forms.h"

#include <QSignalBlocker>

namespace analysis {

InputGuard::~InputGuard() {
    if (restored_) return;
    putBack();
    try {
        form5_.recalculate();
    } catch (...) {
        // The recalculation reports its own failures; the case itself is already back.
    }
}

void InputGuard::keep(vb::ComboBox* combo) {
    const int index = combo->currentIndex();
    const QString text = combo->currentText();
    kept_.push_back({[combo, index, text] {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(index);
        if (combo->isEditable()) combo->setEditText(text);
    }});
}

void InputGuard::keep(vb::TextBox* box) {
    const QString text = box->Text();
    kept_.push_back({[box, text] { setQuietly(box, text); }});
}

void InputGuard::restore() {
    putBack();
    restored_ = true;
}

void InputGuard::putBack() noexcept {
    for (const Kept& k : kept_) {
        try {
            k.put();
        } catch (...) {
        }
    }
}

} // namespace analysis
