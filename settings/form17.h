#pragma once
// The program configuration window.

#include "main/forms.h"

class Form17 : public AppForm {
  public:
    explicit Form17(Forms& owner) : AppForm(owner) {
        Move(0, 0, 9000, 7000);
        Image1 = make<vb::Image>(QStringLiteral("Image1"), this, 0, 0, 9000, 7000);
    }
    vb::Image* Image1 = nullptr; // wallpaper

    // Hides the wallpaper of every window that has one and records "no wallpaper" in "vdl-pic.txt".
    void hidewallpaperimages();
};
