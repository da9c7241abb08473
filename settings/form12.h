#pragma once
// The about box.

#include "main/forms.h"

class Form12 : public AppForm {
  public:
    explicit Form12(Forms& owner) : AppForm(owner) {
        Move(0, 0, 6000, 4500);
        Image2 = make<vb::Image>(QStringLiteral("Image2"), this, 0, 0, 6000, 4500);
    }
    vb::Image* Image2 = nullptr; // wallpaper
};
