#pragma once
// The lawyer list.

#include "main/forms.h"

class Form10 : public AppForm {
  public:
    explicit Form10(Forms& owner) : AppForm(owner) {
        Move(0, 0, 7000, 5000);
        Image1 = make<vb::Image>(QStringLiteral("Image1"), this, 0, 0, 7000, 5000);
    }
    vb::Image* Image1 = nullptr; // wallpaper
};
