#pragma once
// How the recalculation reads the case from the windows: the amount of a box or list is the number at the
// start of its text, an override box counts when its text is not empty, a tick is a value of 1.

#include "engine/rules/taxrules.h"
#include "platform/forms.h"
#include "platform/runtime.h"

#include <cmath>
#include <optional>
#include <string>

class Form1;

namespace calcio {

inline double amount(const vb::TextBox* box) {
    return vb::val(box->Text());
}
inline double amount(const vb::ComboBox* list) {
    return vb::val(list->Text());
}
inline bool ticked(const vb::CheckBox* box) {
    return box->Value() == 1;
}
// The amount of an override box, or nothing when the box is empty ("0.00" overrides to zero).
inline std::optional<double> overrideOf(const vb::TextBox* box) {
    if (box->Text().isEmpty()) return std::nullopt;
    return vb::val(box->Text());
}
// A count read from a list. Only whole numbers can be chosen; a damaged value that is no number a count can
// hold counts as 0.
inline int count(double value) {
    if (!(value > -1e6 && value < 1e6)) return 0;
    return int(value);
}
inline int count(const vb::ComboBox* list) {
    return count(amount(list));
}
inline std::string text(const vb::ComboBox* list) {
    return list->Text().toStdString();
}

// The columns of the other-income rows' ticks.
enum class Column { FederalTax = 0, StateTax = 1, Fica = 2, Pension = 3 };

// A parent's four incomes (wage, self-employment, alimony, other taxable income) and each other-income row
// above 0 whose tick in `column` is set: the gross income of a tax.
double grossWithTickedRows(const Form1& f1, bool ncp, Column column);

} // namespace calcio
