#pragma once
// The hourly and overtime wage calculator: a yearly wage from regular and overtime hours per week, for each
// parent, put into that parent's wage box of the main window on request.

#include "main/forms.h"

class Form9 : public AppForm {
  public:
    explicit Form9(Forms& owner);

    // Noncustodial column: regular hours, wage, overtime hours, overtime wage; time and a half; yearly.
    vb::TextBox *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr;
    vb::Label *Label10 = nullptr, *Label7 = nullptr;
    // Custodial column, in the same order.
    vb::TextBox *Text5 = nullptr, *Text9 = nullptr, *Text7 = nullptr, *Text8 = nullptr;
    vb::Label *Label11 = nullptr, *Label8 = nullptr;
    vb::Label* Label9 = nullptr; // column heading: shows who is who
    vb::CommandButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr;

    // Paints the custodial column's boxes with the custodial parent's colour.
    void ccolors();

    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyPress(int& keyAscii) override;
    void Form_QueryUnload(bool& cancel) override;

  private:
    struct Column {
        vb::TextBox *regular, *wage, *overtime, *overtimeWage;
        vb::Label *half, *yearly;
    };
    Column ncp() const { return {Text1, Text2, Text3, Text4, Label10, Label7}; }
    Column cp() const { return {Text5, Text9, Text7, Text8, Label11, Label8}; }
    static double yearlyIncome(const Column& c);
    static void showYearly(const Column& c);
    static void showHalf(const Column& c);
    void useThis(const Column& c, vb::TextBox* wageBox);
};
