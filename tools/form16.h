#pragma once
// The step-down table.

#include "main/forms.h"

#include <array>

class Form16 : public AppForm {
  public:
    explicit Form16(Forms& owner) : AppForm(owner) {
        setCaption(QStringLiteral("Step-Down Table"));
        Move(0, 0, 9000, 6000);
        // One list per column, one item per row: the noncustodial parent's columns above, the custodial
        // parent's below.
        for (int i = 0; i < 7; ++i) {
            List1[size_t(i)] = make<vb::ListBox>(QStringLiteral("List1(%1)").arg(i), this, 120 + i * 1200, 600,
                                                 1150, 2200);
            List2[size_t(i)] = make<vb::ListBox>(QStringLiteral("List2(%1)").arg(i), this, 120 + i * 1200,
                                                 3000, 1150, 2200);
        }
        Command1 = make<vb::CommandButton>(QStringLiteral("Command1"), this, 120, 120, 1500, 400);
        Command1->setCaption(QStringLiteral("Initial"));
    }
    // Columns: 0 support children, 1 tax dependents, 2 dependents 17 and older, 3 children in child care,
    // 4 child care expenses, 5 children's medical insurance premium, 6 qualified additional dependents.
    std::array<vb::ListBox*, 7> List1{}, List2{};
    vb::CommandButton* Command1 = nullptr;
    int freeze = 0; // 1 once the table has been filled for the case
};
