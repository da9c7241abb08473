#pragma once
// "Calculation  Overrides": figures the user puts in place of the computed ones. An empty box means no
// override; any other text replaces the figure by its amount, "0.00" included.

#include "main/forms.h"

class Form11 : public AppForm {
  public:
    explicit Form11(Forms& owner);

    // Child care: federal credits, state credits, state refund, net expenses (NCP 1-4, CP 5-8);
    // cash medical support (NCP 9, CP 10).
    vb::TextBox *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr, *Text5 = nullptr,
                *Text6 = nullptr, *Text7 = nullptr, *Text8 = nullptr, *Text9 = nullptr, *Text10 = nullptr;
    // Federal tax, state tax, FICA, federal and state standard deduction: NCP 31, 32, 37, 38, 39;
    // CP 40 to 44; the kept earned income credit values 73 and 74.
    vb::TextBox *Text31 = nullptr, *Text32 = nullptr, *Text37 = nullptr, *Text38 = nullptr, *Text39 = nullptr,
                *Text40 = nullptr, *Text41 = nullptr, *Text42 = nullptr, *Text43 = nullptr, *Text44 = nullptr,
                *Text73 = nullptr, *Text74 = nullptr;
    vb::CheckBox *Check1 = nullptr, *Check2 = nullptr, *Check3 = nullptr, *Check5 = nullptr;
    vb::Label* Label46 = nullptr;

    // Every box of the window, in the order the client file keeps them.
    QList<vb::TextBox*> boxes() const;

    void Form_Load() override;
};
