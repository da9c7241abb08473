#pragma once
// Small rules the case information windows share: lists kept in alphabetical order without regard to case,
// and entry boxes that refuse a character their stored rows use as a separator.

#include "platform/forms.h"

namespace caseinfo {

// Inserts `row` at its alphabetical place (upper and lower case not told apart; equal rows keep their order
// of entry) and returns its row number.
inline int insertSorted(QListWidget* list, const QString& row) {
    int i = 0;
    while (i < list->count() && QString::compare(list->item(i)->text(), row, Qt::CaseInsensitive) <= 0)
        ++i;
    list->insertItem(i, row);
    return i;
}

// The box refuses `separator`, typed or pasted: a stored row read back by its separators could otherwise
// shift every later field. Other key handling of the box runs first.
inline void refuseCharacter(vb::TextBox* box, QChar separator) {
    auto typed = box->KeyPress;
    box->KeyPress = [typed, separator](int& keyAscii) {
        if (typed) typed(keyAscii);
        if (keyAscii == separator.unicode()) keyAscii = 0;
    };
    auto changed = box->Change;
    box->Change = [box, changed, separator] {
        if (box->Text().contains(separator)) {
            box->setText(QString(box->Text()).remove(separator)); // raises Change again, without it
            return;
        }
        if (changed) changed();
    };
}

} // namespace caseinfo
