#pragma once
// The financial affidavit entry window: a section menu on the left, one panel at a time on the right, the
// commands along the bottom. The list boxes of the asset, expense and installment panels are the editing
// copies of the affidavit list store.

#include "main/forms.h"
#include "platform/runtime.h"

#include <QDate>
#include <QStringList>
#include <array>
#include <functional>

// The window's variables: the suggestion flags of the twelve expense categories (-1 or "-1": the category
// offers no suggested rows) and the asset panel's skip flag ("-1": the next change of the description is
// ignored).
struct Form2Vars {
    vb::Var old1, old2, old3, old4, old5, old6, old7, old8, old9, old10, old11, old12;
    QString old;
};

class Form2 : public AppForm, public Form2Vars {
  public:
    explicit Form2(Forms& owner);
    ~Form2() override;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& cancel) override;
    void Form_KeyDown(int keyCode, int shift) override;

    // The custodial parent's boxes take the installation's custodial colour.
    void ccolors();
    // The Enter key of the panels' description boxes calls it; it shows nothing.
    void help();
    // The help of the selected menu entry, from "affhelp.txt" in the program folder.
    void sectionHelp();
    // "Tips": the suggested expense rows on or off.
    void tips();
    // "Calculator": the first desktop calculator found on the PATH.
    void calculator();
    // "View-Print": the affidavit document.
    void viewPrint();
    // Back to the main window at its first step.
    void returnToMain();

    // The day list's entry for a day of the month: "1st", "2nd", "3rd", "4th" .. "31st".
    static QString dayName(int day);
    // The suggested rows of menu entry 19 to 30 (expense category 1 to 12).
    static QStringList suggestedRows(int category);

    // Text box number n (1 to 24); combo box number n (1 to 9).
    vb::TextBox* textBox(int n) const { return n >= 1 && n <= 24 ? boxes[size_t(n)] : nullptr; }
    vb::ComboBox* comboBox(int n) const { return n >= 1 && n <= 9 ? comboBoxes[size_t(n)] : nullptr; }

    vb::ListBox* List1 = nullptr;
    vb::Image* Image1 = nullptr;
    vb::Label *Label18 = nullptr, *Label38 = nullptr;
    vb::CommandButton *Command3 = nullptr, *Command4 = nullptr, *Command5 = nullptr, *Command6 = nullptr,
                      *Command7 = nullptr, *Command9 = nullptr, *Command19 = nullptr;
    vb::Frame *Frame1 = nullptr, *Frame2 = nullptr, *Frame3 = nullptr, *Frame4 = nullptr, *Frame5 = nullptr,
              *Frame6 = nullptr, *Frame7 = nullptr, *Frame8 = nullptr;

    vb::TextBox *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr, *Text5 = nullptr,
                *Text6 = nullptr, *Text7 = nullptr, *Text8 = nullptr, *Text9 = nullptr, *Text10 = nullptr,
                *Text11 = nullptr, *Text12 = nullptr, *Text13 = nullptr, *Text14 = nullptr, *Text15 = nullptr,
                *Text16 = nullptr, *Text17 = nullptr, *Text18 = nullptr, *Text19 = nullptr, *Text20 = nullptr,
                *Text21 = nullptr, *Text22 = nullptr, *Text23 = nullptr, *Text24 = nullptr;
    vb::ComboBox *Combo1 = nullptr, *Combo2 = nullptr, *Combo3 = nullptr, *Combo4 = nullptr,
                 *Combo5 = nullptr, *Combo6 = nullptr, *Combo7 = nullptr, *Combo8 = nullptr,
                 *Combo9 = nullptr;
    vb::ListBox *List2 = nullptr, *List3 = nullptr, *List4 = nullptr;

    // Asset panel.
    vb::Label *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr, *Label23 = nullptr, *Label33 = nullptr;
    vb::CommandButton *Command1 = nullptr, *Command2 = nullptr, *Command17 = nullptr;
    // Expense panel.
    vb::Label *Label14 = nullptr, *Label15 = nullptr;
    vb::CommandButton *Command8 = nullptr, *Command11 = nullptr, *Command16 = nullptr;
    // Installments panel.
    vb::Label *Label16 = nullptr, *Label17 = nullptr, *Label24 = nullptr;
    vb::CommandButton *Command12 = nullptr, *Command13 = nullptr, *Command14 = nullptr, *Command15 = nullptr;
    // Dates panel links and the requests panel's line.
    vb::Label *Label32 = nullptr, *Label34 = nullptr, *Label35 = nullptr, *Label36 = nullptr, *Label37 = nullptr;

  private:
    void buildFrame();
    void buildDatesPanel();
    void buildAssetPanel();
    void buildSmallPanels();
    void buildExpensePanel();
    void buildInstallmentsPanel();

    void menuClick();
    void showPanel(vb::Frame* frame, bool show, bool atTop = true);
    void setToday(vb::ComboBox* month, vb::ComboBox* day, vb::ComboBox* year);
    void setDate(vb::ComboBox* month, vb::ComboBox* day, vb::ComboBox* year, const QDate& date);
    vb::Var* categoryFlag(const QString& caption);

    // Asset panel.
    void assetDescriptionChange();
    void assetAdd();
    void assetDelete();
    void assetClear();
    void assetRowClick();
    // Expense panel.
    void expenseDescriptionChange();
    void expenseAdd();
    void expenseDelete();
    void expenseClear();
    void expenseRowClick();
    // Installments panel.
    void installmentDescriptionChange();
    void installmentAdd();
    void installmentDelete();
    void installmentRowClick();

    std::array<vb::TextBox*, 25> boxes{};
    std::array<vb::ComboBox*, 10> comboBoxes{};
};
