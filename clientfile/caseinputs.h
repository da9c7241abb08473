#pragma once
// The case's inputs on the main window, once: each control with its value in a new case, its partner in the
// other parent's column and its line in the client file. Saving, opening, a new case and Reverse read this
// one table.

#include <array>

class Form1;
namespace vb {
class Control;
}

namespace caseinputs {

enum class Kind { Text, Combo, Check };

struct Input {
    Kind kind;
    int number;        // Text3 is {Text, 3}
    const char* start; // value in a new case: the text, or "0"/"1" for a tick
    int partner;       // the same input of the other parent; 0 when it has none
    int line;          // its line in the client file
};

extern const std::array<Input, 70> table;

// The control the entry names on the main window.
vb::Control* control(const Form1& f, const Input& input);

} // namespace caseinputs
