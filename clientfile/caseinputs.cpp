// The main window's case inputs.

#include "clientfile/caseinputs.h"

#include "main/form1.h"

namespace caseinputs {

namespace {
constexpr Kind T = Kind::Text, C = Kind::Combo, K = Kind::Check;
} // namespace

// clang-format off
const std::array<Input, 70> table = {{
    // Names, incomes and deductions: lines 2 to 31 hold Text1 to Text30.
    {T, 1, "", 2, 2},    {T, 2, "", 1, 3},    {T, 3, "", 4, 4},    {T, 4, "", 3, 5},    {T, 5, "", 6, 6},
    {T, 6, "", 5, 7},    {T, 7, "", 8, 8},    {T, 8, "", 7, 9},    {T, 9, "", 10, 10},  {T, 10, "", 9, 11},
    {T, 11, "", 19, 12}, {T, 12, "", 20, 13}, {T, 13, "", 21, 14}, {T, 14, "", 22, 15}, {T, 15, "", 23, 16},
    {T, 16, "", 24, 17}, {T, 17, "", 25, 18}, {T, 18, "", 26, 19}, {T, 19, "", 11, 20}, {T, 20, "", 12, 21},
    {T, 21, "", 13, 22}, {T, 22, "", 14, 23}, {T, 23, "", 15, 24}, {T, 24, "", 16, 25}, {T, 25, "", 17, 26},
    {T, 26, "", 18, 27}, {T, 27, "", 33, 28}, {T, 28, "", 34, 29}, {T, 29, "", 35, 30}, {T, 30, "", 36, 31},
    // The custodial parent's other-income rows, then the licence fees.
    {T, 33, "", 27, 34}, {T, 34, "", 28, 35}, {T, 35, "", 29, 36}, {T, 36, "", 30, 37},
    {T, 31, "", 32, 604}, {T, 32, "", 31, 605},
    // Dependents, tax information and children (Combo4 stands before Combo3 in the file).
    {C, 1, "0", 2, 77},  {C, 2, "0", 1, 78},  {C, 4, "0", 5, 79},  {C, 3, "0", 6, 80},  {C, 5, "1", 4, 81},
    {C, 6, "0", 3, 82},  {C, 7, "No", 8, 83}, {C, 8, "No", 7, 84}, {C, 9, "No", 10, 85}, {C, 10, "No", 9, 86},
    {C, 11, "Single", 12, 87}, {C, 12, "Head of House", 11, 88}, {C, 13, "1", 0, 89},
    {C, 15, "0", 17, 91}, {C, 17, "0", 15, 93}, {C, 14, "0 to 127", 0, 285},
    // Federal tax, state tax, FICA and pension of the other-income rows: line 96 + n holds Check n.
    {K, 1, "1", 9, 97},   {K, 2, "1", 10, 98},  {K, 3, "1", 11, 99},  {K, 4, "0", 12, 100},
    {K, 5, "1", 13, 101}, {K, 6, "1", 14, 102}, {K, 7, "1", 15, 103}, {K, 8, "0", 16, 104},
    {K, 9, "1", 1, 105},  {K, 10, "1", 2, 106}, {K, 11, "1", 3, 107}, {K, 12, "0", 4, 108},
    {K, 13, "1", 5, 109}, {K, 14, "1", 6, 110}, {K, 15, "1", 7, 111}, {K, 16, "0", 8, 112},
    // Shared physical care; health insurance at no cost (kept as the bare text "0" or "1").
    {K, 17, "0", 0, 408}, {K, 18, "0", 0, 602},
}};
// clang-format on

vb::Control* control(const Form1& f, const Input& input) {
    switch (input.kind) {
    case Kind::Text:
        return f.textBox(input.number);
    case Kind::Combo:
        return f.comboBox(input.number);
    case Kind::Check:
        return f.checkBox(input.number);
    }
    return nullptr;
}

} // namespace caseinputs
