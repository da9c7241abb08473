#pragma once
// The employer list: each parent's employers, one record a row (eight fields joined by the character 166).

#include "main/forms.h"

class Form22 : public AppForm {
  public:
    explicit Form22(Forms& owner);

    vb::Image* Image1 = nullptr;
    vb::TextBox *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr, *Text5 = nullptr,
                *Text6 = nullptr, *Text7 = nullptr;
    vb::OptionButton* Option1[2] = {}; // "Wages", "Self-employment"
    vb::OptionButton* Option2[2] = {}; // "Noncustodial parent", "Custodial Parent"
    vb::ListBox* List1 = nullptr;      // the noncustodial parent's employers
    vb::ListBox* List2 = nullptr;      // the custodial parent's employers
    vb::ListBox *List3 = nullptr, *List4 = nullptr; // scratch lists of Reverse
    vb::Label *Label3 = nullptr, *Label12 = nullptr;
    vb::CommandButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command6 = nullptr,
                      *Command7 = nullptr;
    vb::CommandButton* Command4 = nullptr; // hidden "Reverse", pressed by the main window's Reverse

    static constexpr int MaxRecords = 10;
    static QChar separator() { return QChar(0x00A6); }

    // Copies the first two records of the petitioner's and of the respondent's list into the document
    // record's employer variables.
    void employervariables();
    // Paints the custodial parent's list with the custodial colour.
    void ccolors();

    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& cancel) override;

  private:
    vb::TextBox* box(int n) const; // Text1 .. Text7
    vb::ListBox* chosenList() const;
    QString record() const;
    bool recordAllowed();
    void clearBoxes();
    void chooseParent(int parent); // the user's choice: the boxes empty
    void showParent(int parent);   // that parent's list and heading
    void showRecord(const QString& record);
    void add();
    void edit();
    void remove();
    void switchParent();
    void reverse();
    void leave();
};
