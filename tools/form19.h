#pragma once
// The split custody window: the support each parent owes for the children in the other parent's care, each
// parent's cash medical support, and the offset. While it is open the whole program works in split custody;
// closing it ends split custody.

#include "main/forms.h"

#include <functional>

struct Form19Vars {
    int splitform1 = 0;                   // worksheet pass marker: 1 first worksheet, 2 second, 0 otherwise
    int form19visible = 0;                // 1 while split custody is in use
    double nccs = 0, ccs = 0, csowed = 0; // support of the first and second pass, their offset (monthly)
    double nccmo = 0, ccmo = 0, cmo = 0;  // cash medical support of each pass, their offset (monthly)
};

class Form19 : public AppForm, public Form19Vars {
  public:
    explicit Form19(Forms& owner);

    // Column headings, the three rows (NCP, CP, offset) and the fixed notes.
    vb::Label *Label1 = nullptr, *Label2 = nullptr, *Label7 = nullptr; // row names
    vb::ComboBox *Combo1 = nullptr, *Combo2 = nullptr;                 // children in the NCP's, the CP's care
    vb::Label *Label4 = nullptr, *Label5 = nullptr, *Label6 = nullptr; // child support, offset
    vb::Label *Label10 = nullptr, *Label11 = nullptr, *Label12 = nullptr; // cash medical, its offset
    vb::CommandButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr;

    // Called at each step of View Worksheet (1 first pass, 2 second pass, 3 first worksheet, 4 second);
    // tests make a step fail here.
    std::function<void(int step)> faultProbe;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

  private:
    void Command1_Click();
    void Command2_Click();
    void showPasses();
    void showOffset(bool worksheet);
    bool refused(const QString& message);
    void endComputation();
    void compute(const std::function<void()>& computation);
    void Command3_Click();
    void showNames();
};
