#pragma once
// Medical support information: on the left how each parent's reasonable cost of health insurance came about;
// on the right the health-plan estimator, which builds the federal marketplace's plan-search address from the
// ZIP code, county, people and income and opens it in the user's browser.

#include "main/forms.h"

// What the window keeps while it is closed.
struct Form14Vars {
    QString a;               // the reasonable-cost statement
    double secretincome = 0; // the yearly income the estimate uses
    QString turl;            // the plan-search address built last
    QString fips;            // the federal code of the county looked up last
};

class Form14 : public AppForm, public Form14Vars {
  public:
    explicit Form14(Forms& owner);

    // The marketplace's site, as addresses use it and as captions name it.
    static const QString MarketplaceSite;
    static const QString MarketplaceName;

    vb::Label* Label1 = nullptr;  // the statement's text area
    vb::Label* Label22 = nullptr; // "ACA Control Panel"
    vb::Label* Label2 = nullptr;  // subtitle
    vb::ComboBox* Combo6 = nullptr; // ZIP code
    vb::Label* Label29 = nullptr;   // "COUNTY:" (prints)
    vb::ComboBox* Combo7 = nullptr; // county
    vb::Label *Label5 = nullptr, *Label7 = nullptr, *Label6 = nullptr, *Label8 = nullptr; // names, incomes
    vb::CheckBox *Check1 = nullptr, *Check2 = nullptr; // use each parent's income
    vb::Label* Label11 = nullptr;                       // the income used
    vb::Label *Label18 = nullptr, *Label19 = nullptr;   // the parents' rows
    vb::ComboBox *Combo1 = nullptr, *Combo2 = nullptr, *Combo3 = nullptr, *Combo4 = nullptr, *Combo5 = nullptr;
    vb::CheckBox *Check3 = nullptr, *Check4 = nullptr, *Check5 = nullptr, *Check6 = nullptr, *Check7 = nullptr;
    vb::CheckBox *Check8 = nullptr, *Check9 = nullptr, *Check10 = nullptr, *Check11 = nullptr, *Check12 = nullptr;
    vb::CheckBox *Check13 = nullptr, *Check14 = nullptr, *Check15 = nullptr, *Check16 = nullptr,
                 *Check17 = nullptr;
    vb::CommandButton *Command1 = nullptr, *Command2 = nullptr;

    // The plan-search address of the current entries, into `turl`.
    void createurl();

    void Form_Activate() override;
    void Form_Deactivate() override;

  private:
    struct Person {
        vb::ComboBox* age;
        vb::CheckBox *smokes, *pregnant, *insured;
        bool parent;
    };
    std::array<Person, 5> people() const;
    void incomeChoice();
    void Command1_Click();
    void Command2_Click();
    void Label29_Click();
    QString configFile(const char* name) const;
    QString countyLine_; // the county file's line of the county looked up last
};
