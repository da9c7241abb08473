#pragma once
// Claiming the children every other year.

#include "main/forms.h"

class Form15 : public AppForm {
  public:
    explicit Form15(Forms& owner) : AppForm(owner) {
        setCaption(QStringLiteral("Claiming Children Every Other Year"));
        Move(0, 0, 6000, 4800);
        const QStringList statuses = {QStringLiteral("Single"), QStringLiteral("Head of House"),
                                      QStringLiteral("Married-Separated")};
        Combo3 = make<vb::ComboBox>(QStringLiteral("Combo3"), this, 240, 600, 2000, 300);
        Combo4 = make<vb::ComboBox>(QStringLiteral("Combo4"), this, 3000, 600, 2000, 300);
        for (const QString& s : statuses) {
            Combo3->AddItem(s);
            Combo4->AddItem(s);
        }
        Command3 = make<vb::CommandButton>(QStringLiteral("Command3"), this, 240, 1200, 1500, 400);
        Command3->setCaption(QStringLiteral("Calculate"));
    }

    vb::ComboBox *Combo3 = nullptr, *Combo4 = nullptr; // next year's filing status, NCP and CP
    vb::CommandButton* Command3 = nullptr;
    double year1 = 0, year2 = 0; // monthly amounts of the year-one and year-two passes
    QString pryear1, pryear2;    // who pays in each pass under shared care: "nc", "c", "offset"
};
