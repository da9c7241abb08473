#pragma once
// The preview window. It also holds the twenty-percent option, which the recalculation reads.

#include "main/forms.h"
#include "platform/runtime.h"

class Form8 : public AppForm {
  public:
    explicit Form8(Forms& owner);

    // Twenty-percent-of-gross option: on, and for which parents. They live as long as the program runs.
    vb::Var twentypercent, twentypercentnc, twentypercentc;

    // Refills the federal tax, state tax and FICA overrides of the parents the option applies to.
    void twentycalc();
};
