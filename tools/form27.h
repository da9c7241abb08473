#pragma once
// Effects of claiming the children as tax dependents: the guideline amount for one child, two children and
// so on, with primary custody and with shared physical care, for the claims ticked in the window.

#include "main/forms.h"

#include <array>
#include <functional>

struct Form27Vars {
    // The main window's inputs as they were when a calculation started.
    QString originalnoc, originalnckids, originalckids;
    int originalshared = 0;
};

class Form27 : public AppForm, public Form27Vars {
  public:
    explicit Form27(Forms& owner);

    vb::Label *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    std::array<vb::Label*, 32> Label{}; // Label[n] is LabelN for the table's labels 7 to 31
    std::array<vb::CheckBox*, 11> Check{}; // Check[n] is CheckN, 1 to 10
    vb::ComboBox *Combo1 = nullptr, *Combo2 = nullptr; // filing statuses, NCP and CP
    vb::CommandButton *Command1 = nullptr, *Command2 = nullptr; // "Calculate!", "Return"
    vb::TextBox* Text1 = nullptr;

    // Called with the number of children of each pass before it is computed; tests make a pass fail here.
    std::function<void(int children)> faultProbe;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

  private:
    void Calculate();
    void claimClicked(int box);
};
