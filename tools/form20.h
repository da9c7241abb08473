#pragma once
// The college expense calculator.

#include "main/forms.h"

class Form20 : public AppForm {
  public:
    explicit Form20(Forms& owner) : AppForm(owner) {
        Move(0, 0, 9780, 7150);
        Image1 = make<vb::Image>(QStringLiteral("Image1"), this, 0, 0, 9780, 7150);
    }
    vb::Image* Image1 = nullptr; // wallpaper
};
