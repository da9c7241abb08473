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
        // Next year's tax dependents (1, 2) and this year's dependents and filing status (5 to 8), which the
        // alternate-year worksheet puts on the main window for each of its two years.
        Combo1 = make<vb::ComboBox>(QStringLiteral("Combo1"), this, 240, 240, 2000, 300);
        Combo2 = make<vb::ComboBox>(QStringLiteral("Combo2"), this, 3000, 240, 2000, 300);
        Combo5 = make<vb::ComboBox>(QStringLiteral("Combo5"), this, 240, 1800, 2000, 300);
        Combo7 = make<vb::ComboBox>(QStringLiteral("Combo7"), this, 3000, 1800, 2000, 300);
        Combo6 = make<vb::ComboBox>(QStringLiteral("Combo6"), this, 240, 2160, 2000, 300);
        Combo8 = make<vb::ComboBox>(QStringLiteral("Combo8"), this, 3000, 2160, 2000, 300);
        for (vb::ComboBox* c : {Combo1, Combo2, Combo5, Combo7})
            for (int i = 0; i <= 15; ++i)
                c->AddItem(QString::number(i));
        for (const QString& s : statuses) {
            Combo6->AddItem(s);
            Combo8->AddItem(s);
        }
        Command3 = make<vb::CommandButton>(QStringLiteral("Command3"), this, 240, 1200, 1500, 400);
        Command3->setCaption(QStringLiteral("Calculate"));
    }

    vb::ComboBox *Combo1 = nullptr, *Combo2 = nullptr; // next year's tax dependents, NCP and CP
    vb::ComboBox *Combo3 = nullptr, *Combo4 = nullptr; // next year's filing status, NCP and CP
    vb::ComboBox *Combo5 = nullptr, *Combo7 = nullptr; // this year's tax dependents, NCP and CP
    vb::ComboBox *Combo6 = nullptr, *Combo8 = nullptr; // this year's filing status, NCP and CP
    vb::CommandButton* Command3 = nullptr;
    double year1 = 0, year2 = 0; // monthly amounts of the year-one and year-two passes
    QString pryear1, pryear2;    // who pays in each pass under shared care: "nc", "c", "offset"
};
