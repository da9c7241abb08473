#pragma once
// The case information window: a fixed section menu on the left and a page built for the chosen section on
// the right, whose fields read and write the document record and the main window's names.

#include "main/forms.h"
#include "platform/textarea.h"

#include <array>

// The case notes: a text box of several lines.
using NotesBox = vb::TextArea;

// The window's variables.
struct Form4Vars {
    int v = 0;                   // the menu row whose page is shown
    int i = 0;                   // the element last left, typed into or clicked
    QColor cc = QColor(255, 255, 255); // the custodial parent's colour
};

class Form4 : public AppForm, public Form4Vars {
  public:
    explicit Form4(Forms& owner);

    static constexpr int Elements = 50; // elements 1 to 50 of each array; element 0 is never shown

    vb::ListBox* List1 = nullptr; // the section menu
    std::array<vb::Label*, Elements + 1> Label1{};
    std::array<vb::TextBox*, Elements + 1> Text1{};
    std::array<NotesBox*, Elements + 1> Text2{};     // the case notes (element 1)
    std::array<vb::ComboBox*, Elements + 1> Combo1{};
    std::array<vb::CheckBox*, Elements + 1> Check1{};
    std::array<vb::ListBox*, Elements + 1> List2{}; // the dependent rows (element 1)
    std::array<vb::CommandButton*, 7> Command1{};   // 1 "Return" ... 6 "List of Lawyers"

    void ccolors();
    void loadstart();
    void unloadcontrols();
    void loadpetitioner();
    void loadparentinfo();
    void loadlawyerinfo();
    void loadlawfirminfo();
    void loadcountycaseinfo();
    void loadform1();
    void loadform2();
    void loadqadcinfo();
    void loadcopyto();
    void storepetitioner();
    void storetext1v3parentinfo();
    void storetext1v4employerinfo();
    void storetext1v5lawyerinfo();
    void storetext1v6firminfo();
    void storetext1v7countynote();
    void storetext1v14form1();
    void storetext1v21form2();
    void storetext1v30copyto();

    // The date key filter of the date fields (mm/dd/yy): `text` is the field's text, the key is typed at its
    // end. Returns the key to let through (0: dropped) and may replace the text first.
    static int dateKey(QString& text, int keyAscii);
    // A qualified additional dependent's row in its fixed columns.
    static QString dependentRow(const QString& name, const QString& birth, const QString flags[4],
                                const QString& ssn, const QString& whose);

    void Form_Activate() override;
    void Form_KeyDown(int keyCode, int shift) override;
    void Form_QueryUnload(bool& cancel) override;
    void Form_Unload() override;

  private:
    void List1_Click();
    void buildPage(int row);
    void headingPage(int row);
    // Element k of an array, created afresh (an element already there goes first), visible.
    template <class C, size_t N>
    C* element(std::array<C*, N>& array, int k, const QString& name, int left, int top, int width, int height);
    vb::Label* label(int k, int left, int top, int width, const QString& caption, bool right = true);
    vb::TextBox* text(int k, int left, int top, int width, const QString& value);
    vb::ComboBox* combo(int k, int left, int top, int width, const QStringList& items, const QString& value);
    vb::CommandButton* button(int k, int left, int top, int width, const QString& caption);
    void Text1_KeyPress(int k, int& keyAscii);
    void Text1_LostFocus(int k);
    void Combo1_LostFocus(int k);
    void Command1_Click(int k);
    void addChild();
    void removeChild();
    void clearChild();
    void copyDependents();
    void keepFocusedField();
    bool activated_ = false;
    bool closing_ = false;
};
