#pragma once
// The program update window.

#include "main/forms.h"

class Form24 : public AppForm {
  public:
    explicit Form24(Forms& owner) : AppForm(owner) {
        setCaption(QStringLiteral("Program Updates"));
        Move(0, 0, 7200, 5400);
        Label1 = make<vb::Label>(QStringLiteral("Label1"), this, 240, 240, 6600, 300);
    }
    vb::Label* Label1 = nullptr;
};
