#pragma once
// The step-down table.

#include "main/forms.h"

class Form16 : public AppForm {
  public:
    explicit Form16(Forms& owner) : AppForm(owner) {
        setCaption(QStringLiteral("Step-Down Table"));
        Move(0, 0, 9000, 6000);
        List1 = make<vb::ListBox>(QStringLiteral("List1"), this, 120, 600, 4200, 4800);
        List2 = make<vb::ListBox>(QStringLiteral("List2"), this, 4500, 600, 4200, 4800);
        Command1 = make<vb::CommandButton>(QStringLiteral("Command1"), this, 120, 120, 1500, 400);
        Command1->setCaption(QStringLiteral("Initial"));
    }
    vb::ListBox *List1 = nullptr, *List2 = nullptr;
    vb::CommandButton* Command1 = nullptr;
    int freeze = 0; // 1 once the table has been filled for the case
};
