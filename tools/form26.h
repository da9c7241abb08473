#pragma once
// The spousal support predictor: the figures of the last calculation and three choices of the user go as the
// query of an address on the maker's product server; its answer shows in the help browser.

#include "main/forms.h"

class QShowEvent;

// What the window keeps while it is closed.
struct Form26Vars {
    QString a; // the query being sent
};

class Form26 : public AppForm, public Form26Vars {
  public:
    explicit Form26(Forms& owner);

    vb::Label* Label9 = nullptr; // heading
    vb::Label* Label2 = nullptr; // consent text
    vb::ComboBox *Combo1 = nullptr, *Combo2 = nullptr, *Combo3 = nullptr; // years, children, payor
    vb::CommandButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr;
    vb::TextBox* Text1 = nullptr; // the query built last (hidden)

    // The query from the current choices.
    void geta();
    // The predictor's address on the product server for `query`; empty when no server is set up for it.
    static QString address(const QString& query);

    void Form_Deactivate() override;
    void Form_KeyPress(int& keyAscii) override;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    QString query(const QString& version, const QString& years, const QString& kids, const QString& payor);
    void opening();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
};
