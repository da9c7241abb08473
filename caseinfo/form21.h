#pragma once
// The income withholding order window.

#include "main/forms.h"

class Form21 : public AppForm {
  public:
    explicit Form21(Forms& owner) : AppForm(owner) {
        Move(0, 0, 9780, 7150);
        Image2 = make<vb::Image>(QStringLiteral("Image2"), this, 0, 0, 9780, 7150);
    }
    vb::Image* Image2 = nullptr; // wallpaper
};
