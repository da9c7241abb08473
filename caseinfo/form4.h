#pragma once
// The case information window.

#include "main/forms.h"

class Form4 : public AppForm {
  public:
    explicit Form4(Forms& owner) : AppForm(owner) {
        setCaption(QStringLiteral("COMMON INFORMATION"));
        Move(0, 0, 9780, 7150);
        List1 = make<vb::ListBox>(QStringLiteral("List1"), this, 80, 210, 2780, 3000);
    }
    vb::ListBox* List1 = nullptr;
};
