#pragma once
// The income series analysis: the guideline support over a grid of both parents' incomes, written into
// "results.txt" and opened for the user. The window also carries the switch of the low income exemption.

#include "main/forms.h"

#include <array>
#include <functional>

class Form23 : public AppForm {
  public:
    explicit Form23(Forms& owner);

    vb::Label *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr, *Label11 = nullptr, *Label13 = nullptr,
              *Label15 = nullptr, *Label16 = nullptr, *Label21 = nullptr, *Label22 = nullptr, *Label23 = nullptr,
              *Label24 = nullptr;
    std::array<vb::TextBox*, 13> Text{}; // Text[n] is TextN, 1 to 12
    vb::CommandButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr;

    void liecolor();
    void ccolors();
    QString resultsPath() const;

    // Called before each grid point is computed; tests make a run fail here.
    std::function<void(int point)> faultProbe;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    void Form_MouseMove() override;

  private:
    void run();
    bool openResults(); // false when no program could be started to show them
    void keyFilter(int box, int& keyAscii);
    void exemption(bool off);
};
