#pragma once
// The step-down table.

#include "main/forms.h"

#include <array>

class Form16 : public AppForm {
  public:
    explicit Form16(Forms& owner) : AppForm(owner) {
        setCaption(QStringLiteral("Step-Down Table"));
        Move(0, 0, 9000, 6000);
        // Column 0 holds the numbers of children; columns 1 to 6 each parent's values for that number.
        for (int i = 0; i < 7; ++i) {
            List1[size_t(i)] =
                make<vb::ListBox>(QStringLiteral("List1"), this, 120 + i * 600, 600, 580, 2200);
            List1[size_t(i)]->Index = i;
            List2[size_t(i)] =
                make<vb::ListBox>(QStringLiteral("List2"), this, 120 + i * 600, 3000, 580, 2200);
            List2[size_t(i)]->Index = i;
        }
        Command1 = make<vb::CommandButton>(QStringLiteral("Command1"), this, 120, 120, 1500, 400);
        Command1->setCaption(QStringLiteral("Initial"));
    }
    std::array<vb::ListBox*, 7> List1{}; // the noncustodial parent's columns
    std::array<vb::ListBox*, 7> List2{}; // the custodial parent's columns
    vb::CommandButton* Command1 = nullptr;
    int freeze = 0; // 1 once the table has been filled for the case
};
