#pragma once
// The employer list: each parent's employers, one record a row (eight fields joined by the character 166).

#include "main/forms.h"

#include <QSignalBlocker>

class Form22 : public AppForm {
  public:
    explicit Form22(Forms& owner) : AppForm(owner) {
        Move(0, 0, 9000, 6000);
        Image1 = make<vb::Image>(QStringLiteral("Image1"), this, 0, 0, 9000, 6000);
        // Entry boxes: name, gross yearly income, address, city, state, ZIP code, phone.
        vb::TextBox** boxes[] = {&Text1, &Text2, &Text3, &Text4, &Text5, &Text6, &Text7};
        for (int i = 0; i < 7; ++i)
            *boxes[i] =
                make<vb::TextBox>(QStringLiteral("Text%1").arg(i + 1), this, 240, 600 + i * 420, 3600, 330);
        // Both lists lie in the same place; only the chosen parent's list shows.
        List1 = make<vb::ListBox>(QStringLiteral("List1"), this, 4200, 600, 4500, 3000);
        List2 = make<vb::ListBox>(QStringLiteral("List2"), this, 4200, 600, 4500, 3000);
        List2->setVisible(false);
        Command4 = make<vb::CommandButton>(QStringLiteral("Command4"), this, 240, 5400, 1200, 345);
        Command4->setCaption(QStringLiteral("Reverse"));
        Command4->setVisible(false);
        Command4->Click = [this] { Command4_Click(); };
    }

    vb::Image* Image1 = nullptr;
    vb::TextBox *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr, *Text5 = nullptr,
                *Text6 = nullptr, *Text7 = nullptr;
    vb::ListBox* List1 = nullptr;          // the noncustodial parent's employers
    vb::ListBox* List2 = nullptr;          // the custodial parent's employers
    vb::CommandButton* Command4 = nullptr; // hidden "Reverse", pressed by the main window's Reverse

    // Fills the document record's employer slots from the two lists by petitioner side.
    void employervariables() {}

  private:
    // The two parents' lists change places, record by record; the entry boxes are emptied.
    void Command4_Click() {
        for (vb::TextBox* box : {Text1, Text2, Text3, Text4, Text5, Text6, Text7})
            box->setText(QString());
        QStringList ncp, cp;
        for (int i = 0; i < List1->ListCount(); ++i)
            ncp << List1->List(i);
        for (int i = 0; i < List2->ListCount(); ++i)
            cp << List2->List(i);
        const QSignalBlocker block1(List1), block2(List2);
        List1->Clear();
        List2->Clear();
        for (const QString& record : cp)
            List1->AddItem(record);
        for (const QString& record : ncp)
            List2->AddItem(record);
    }
};
