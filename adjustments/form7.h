#pragma once
// "ADDITIONAL TAX CREDITS & SURCHARGES": each parent's federal and state credits, dependents aged seventeen
// and older and school district, which the tax steps read.

#include "main/forms.h"

class Form7 : public AppForm {
  public:
    explicit Form7(Forms& owner);

    vb::TextBox *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr; // NCP
    vb::TextBox *Text5 = nullptr, *Text6 = nullptr, *Text7 = nullptr, *Text8 = nullptr; // CP
    vb::ComboBox *Combo1 = nullptr, *Combo2 = nullptr; // dependents aged seventeen and older
    vb::ComboBox *Combo3 = nullptr, *Combo4 = nullptr; // school district surtax
    vb::CheckBox* Check1 = nullptr;                    // prevent automatic updating of the credits
    vb::CommandButton *Command2 = nullptr, *Command3 = nullptr;
    vb::Label *Label2 = nullptr, *Label4 = nullptr, *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr,
              *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr, *Label11 = nullptr,
              *Label14 = nullptr, *Label15 = nullptr, *Label16 = nullptr;
    vb::Image* Image1 = nullptr;

    // Paints the custodial parent's boxes and lists with the colour of "vdl-ccolor.txt".
    void ccolors();

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Deactivate() override;
    void Form_QueryUnload(bool& cancel) override;
    void Form_KeyPress(int& keyAscii) override;

  private:
    void wireEvents();
    // Adds the school districts of "vdlsrtx.txt" to each district list that is still empty.
    void filldistricts();
    // Trims both district texts and makes them end in "%".
    void normalisedistricts();
    // Leaving the window: the districts are normalised, the main window comes forward, this one hides.
    void leave();
    void recalc();
    void amountKeyPress(vb::TextBox* box, int& keyAscii);
    void amountLostFocus(vb::TextBox* box);
    void helpPage(const QString& page, const QString& topic);

    bool loading_ = false;
    bool leaving_ = false;
};
