#pragma once
// The mandatory pension calculator: from a parent's gross wages and the pension's contribution percentage,
// the contribution, and on "ACCEPT" the pension deduction, taxable wages and nontaxable contribution written
// into that parent's boxes of the main window.

#include "main/forms.h"

// What the calculator keeps while it is closed.
struct Form25Vars {
    int Parent = 0; // 1 the noncustodial parent, 2 the custodial parent; anything else writes nothing
};

class Form25 : public AppForm, public Form25Vars {
  public:
    explicit Form25(Forms& owner);

    vb::Image* Image1 = nullptr;  // wallpaper
    vb::Label* Label2 = nullptr;  // overview
    vb::Label* Label4 = nullptr;  // rate table: classes
    vb::Label* Label7 = nullptr;  // rate table: first period
    vb::Label* Label8 = nullptr;  // rate table: second period
    vb::Label* Label16 = nullptr; // heading of the entry panel
    vb::TextBox* Text1 = nullptr; // gross wages
    vb::ComboBox* Combo1 = nullptr; // contribution percentage
    vb::TextBox* Text2 = nullptr;   // contribution amount
    vb::CheckBox *Check4 = nullptr, *Check1 = nullptr, *Check2 = nullptr, *Check3 = nullptr;
    vb::CommandButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Deactivate() override;
    void Form_QueryUnload(bool& cancel) override;

  private:
    void contribution();
    void Command1_Click();
    void Command3_Click();
    void cancelAndExit();
};
