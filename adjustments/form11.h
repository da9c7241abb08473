#pragma once
// "Calculation  Overrides": figures the user puts in place of the computed ones. An empty box means no
// override; any other text replaces the figure by its amount, "0.00" included.

#include "main/forms.h"

class Form11 : public AppForm {
  public:
    explicit Form11(Forms& owner);

    // The panel that holds the boxes, the switches and their buttons.
    vb::Frame* Frame8 = nullptr;
    // Child care: federal credits, state credits, state refund, net expenses (NCP 1-4, CP 5-8);
    // cash medical support (NCP 9, CP 10).
    vb::TextBox *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr, *Text5 = nullptr,
                *Text6 = nullptr, *Text7 = nullptr, *Text8 = nullptr, *Text9 = nullptr, *Text10 = nullptr;
    // Federal tax, state tax, FICA, federal and state standard deduction: NCP 31, 32, 37, 38, 39;
    // CP 40 to 44; the kept earned income credit values 73 and 74.
    vb::TextBox *Text31 = nullptr, *Text32 = nullptr, *Text37 = nullptr, *Text38 = nullptr, *Text39 = nullptr,
                *Text40 = nullptr, *Text41 = nullptr, *Text42 = nullptr, *Text43 = nullptr, *Text44 = nullptr,
                *Text73 = nullptr, *Text74 = nullptr;
    vb::CheckBox *Check1 = nullptr, *Check2 = nullptr, *Check3 = nullptr, *Check5 = nullptr;
    // Title and column heads.
    vb::Label *Label1 = nullptr, *Label46 = nullptr;
    // "Clear", "Help", "Done", "Explanation" (spousal support), "?" (additional child tax credit),
    // "Income and Wage Series Analysis".
    vb::CommandButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr,
                      *Command5 = nullptr, *Command6 = nullptr;
    // The captions and the panel that open the online help page on the overrides.
    QList<vb::Control*> helpFamily;

    // Every box of the window, in the order the client file keeps them.
    QList<vb::TextBox*> boxes() const;

    // Paints the custodial parent's boxes with the colour of "vdl-ccolor.txt".
    void ccolors();
    // Empties the tax, FICA and standard deduction boxes of both parents and the kept earned income values.
    void clearmod();
    // The context help of the main window's current step; also the F1 key.
    void help();

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Deactivate() override;
    void Form_KeyPress(int& keyAscii) override;
    void Form_QueryUnload(bool& cancel) override;

  private:
    void wireEvents();
    void leave();
    void overrideKeyPress(vb::TextBox* box, int& keyAscii);
    void overrideLostFocus(vb::TextBox* box);
    void onlineHelp();

    bool leaving_ = false;
};
