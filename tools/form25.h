#pragma once
// The mandatory pension calculator.

#include "main/forms.h"

class Form25 : public AppForm {
  public:
    explicit Form25(Forms& owner) : AppForm(owner) {
        Move(0, 0, 7000, 5000);
        Image1 = make<vb::Image>(QStringLiteral("Image1"), this, 0, 0, 7000, 5000);
    }
    vb::Image* Image1 = nullptr;
    int Parent = 1; // 1 the noncustodial parent, 2 the custodial parent
};
