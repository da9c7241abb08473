#pragma once
// Claiming the children every other year: this year's and next year's claims and filing statuses, the
// monthly amount of each year and their average, and the two-year worksheet.

#include "main/forms.h"

#include <array>
#include <functional>

struct Form15Vars {
    double year1 = 0, year2 = 0; // monthly amounts of the year-one and year-two passes
    QString pryear1, pryear2;    // who pays in each pass under shared care: "nc", "c", "offset"
};

class Form15 : public AppForm, public Form15Vars {
  public:
    explicit Form15(Forms& owner);

    vb::ComboBox *Combo1 = nullptr, *Combo2 = nullptr; // next year's tax dependents, NCP and CP
    vb::ComboBox *Combo3 = nullptr, *Combo4 = nullptr; // next year's filing status, NCP and CP
    vb::ComboBox *Combo5 = nullptr, *Combo7 = nullptr; // this year's tax dependents, NCP and CP
    vb::ComboBox *Combo6 = nullptr, *Combo8 = nullptr; // this year's filing status, NCP and CP
    vb::Label *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label8 = nullptr;
    std::array<vb::Label*, 8> captions{}; // the captions of Combo1 to Combo8
    // "Create Worksheet", "Close Window", "Calculate" (pressed by the window itself), "?"
    vb::CommandButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr;

    // Opening from the main window's forms list: next year's filing statuses follow this year's claims.
    void openFromMainWindow();
    void ccolors();

    // Called before each year's pass (1, 2); tests make a pass fail here.
    std::function<void(int year)> faultProbe;

    void Form_Activate() override;
    void Form_Deactivate() override;
    void Form_Unload() override;

  private:
    void loadSteps();
    void Calculate();
    void CreateWorksheet();
    void CloseWindow();
    void currentYearChosen(vb::ComboBox* mine, vb::ComboBox* mainWindow);
    void writeCaptions();
    void takeCurrentYear();
    bool creating_ = false; // a worksheet is being produced: its preview taking the focus ends nothing
    bool loaded_ = false; // the loading steps wait for the window's first opening
};
