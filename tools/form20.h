#pragma once
// The college expense calculator: the cost of a child's post-secondary education, less the child's own
// contribution, divided between the parents by their shares of income, each share limited to a third of the
// cost. It writes nothing into the case.

#include "main/forms.h"

class Form20 : public AppForm {
  public:
    explicit Form20(Forms& owner);

    vb::Image* Image1 = nullptr; // wallpaper
    vb::CommandButton* Command1 = nullptr; // the college cost pages
    vb::Label *Label2 = nullptr, *Label3 = nullptr, *Label7 = nullptr, *Label8 = nullptr;
    vb::TextBox *Text1 = nullptr, *Text2 = nullptr; // cost, child's contribution
    vb::Label *Label9 = nullptr, *Label10 = nullptr;                    // remaining balance
    vb::Label *Label4 = nullptr, *Label5 = nullptr, *Label15 = nullptr; // maximum per parent
    vb::Label *Label11 = nullptr, *Label13 = nullptr, *Label16 = nullptr, *Label18 = nullptr; // noncustodial
    vb::Label *Label12 = nullptr, *Label14 = nullptr, *Label17 = nullptr, *Label19 = nullptr; // custodial
    vb::Label *Text3 = nullptr, *Text4 = nullptr; // instructions, rule (read-only texts without border)
    vb::CommandButton *Command5 = nullptr, *Command4 = nullptr; // Print, Exit
    vb::Frame *Frame1 = nullptr, *Frame2 = nullptr;

    // Computes and shows every result.
    void cc();

    void Form_Load() override;
    void Form_QueryUnload(bool& cancel) override;

  private:
    void inputKeyPress(vb::TextBox* box, int& k);
    void Command1_Click();
    void Command5_Click();
    void noteClick();
};
