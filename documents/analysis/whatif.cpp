#include "documents/analysis/whatif.h"

#include "documents/form5.h"
#include "platform/forms.h"

#include <QSignalBlocker>

namespace analysis {

void setQuietly(vb::ComboBox* combo, const QString& text) {
    const QSignalBlocker block(combo);
    const int i = combo->findText(text, Qt::MatchExactly);
    combo->setCurrentIndex(i);
    if (combo->isEditable()) combo->setEditText(text);
}

void setQuietly(vb::TextBox* box, const QString& text) {
    const QSignalBlocker block(box);
    box->QLineEdit::setText(text);
}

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

void InputGuard::keep(vb::CheckBox* box) {
    const int value = box->Value();
    kept_.push_back({[box, value] { box->setValueQuietly(value); }});
}

void InputGuard::restore() {
    putBack();
    marker_.end();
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
