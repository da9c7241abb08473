#pragma once
// The step-down table: for each smaller number of support children, each parent's values that the documents
// put on the case when they show support as the number of children goes down. The window is never shown.

#include "main/forms.h"

#include <array>

struct Form16Vars {
    int freeze = 0;     // 1 once the table has been filled for the case
    QString filledFrom;  // the case inputs the table was last filled from (or taken over with)
    QString filledTable; // the table's items as last filled (or taken over)
};

class Form16 : public AppForm, public Form16Vars {
  public:
    explicit Form16(Forms& owner);
    std::array<vb::ListBox*, 7> List1{}; // the noncustodial parent's columns
    std::array<vb::ListBox*, 7> List2{}; // the custodial parent's columns
    vb::CommandButton *Command1 = nullptr, *Command2 = nullptr; // Initial, Reset All

    void Form_Load() override;

  private:
    void Initial();
    void ResetAll();
    void fill();
    QString caseInputs();
    QString items() const;
    QString olderChildren(int parent);
};
