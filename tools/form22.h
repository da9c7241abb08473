#pragma once
// The employer list.

#include "main/forms.h"

class Form22 : public AppForm {
  public:
    explicit Form22(Forms& owner) : AppForm(owner) {
        Move(0, 0, 9000, 6000);
        Image1 = make<vb::Image>(QStringLiteral("Image1"), this, 0, 0, 9000, 6000);
    }
    vb::Image* Image1 = nullptr;
};
