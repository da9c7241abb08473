#pragma once
// The alphabetical content list: the program's index. Each topic leads to the place where that information is
// entered or produced: a step of the main window, a section of the case information or affidavit window,
// another window, a document, a program or a help page. The window is only ever hidden, so the highlighted
// topic stays between uses.

#include "main/forms.h"

#include <QStringList>

class Form6 : public AppForm {
  public:
    explicit Form6(Forms& owner);

    vb::Image* Image1 = nullptr;
    vb::ListBox* List1 = nullptr;
    vb::Label* Label1 = nullptr;
    vb::CommandButton* Command1 = nullptr; // "Go To Location"
    vb::CommandButton* Command2 = nullptr; // "Help!"

    void Form_Activate() override;
    void Form_QueryUnload(bool& cancel) override;
    void Form_KeyPress(int& keyAscii) override;

    // Every topic of the list, in the order the table gives them (the list sorts them).
    static QStringList topics();

  private:
    void Command1_Click();
    void List1_KeyPress(int& keyAscii);
    // Carries out the topic's target; false when the topic has none or its target failed.
    bool goTo(const QString& topic);
};
