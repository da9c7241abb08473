#pragma once
// The financial affidavit entry window.

#include "main/forms.h"

class Form2 : public AppForm {
  public:
    explicit Form2(Forms& owner) : AppForm(owner) {
        setCaption(QStringLiteral("AFFIDAVIT OF FINANCIAL STATUS"));
        Move(0, 0, 9780, 7150);
        Image1 = make<vb::Image>(QStringLiteral("Image1"), this, 0, 0, 9780, 7150);
        List1 = make<vb::ListBox>(QStringLiteral("List1"), this, 80, 210, 2780, 3000);
        // Per-parent boxes: retainer fee, disability and unemployment insurance, two income deductions.
        const int numbers[] = {6, 7, 8, 20, 1, 21, 9, 22, 2, 23, 10, 24};
        int i = 0;
        for (int n : numbers) {
            auto* box = make<vb::TextBox>(QStringLiteral("Text%1").arg(n), this, 3100 + (i % 2) * 2400,
                                          300 + (i / 2) * 420, 2200, 330);
            box->Index = n;
            boxes[size_t(n)] = box;
            ++i;
        }
        Text1 = boxes[1], Text2 = boxes[2], Text6 = boxes[6], Text7 = boxes[7], Text8 = boxes[8];
        Text9 = boxes[9], Text10 = boxes[10], Text20 = boxes[20], Text21 = boxes[21], Text22 = boxes[22];
        Text23 = boxes[23], Text24 = boxes[24];
        // Month and day of the financial information and of the oath.
        Combo4 = make<vb::ComboBox>(QStringLiteral("Combo4"), this, 3100, 3000, 1200, 315);
        Combo5 = make<vb::ComboBox>(QStringLiteral("Combo5"), this, 4400, 3000, 700, 315);
        Combo7 = make<vb::ComboBox>(QStringLiteral("Combo7"), this, 3100, 3400, 1200, 315);
        Combo8 = make<vb::ComboBox>(QStringLiteral("Combo8"), this, 4400, 3400, 700, 315);
    }
    vb::ComboBox *Combo4 = nullptr, *Combo5 = nullptr, *Combo7 = nullptr, *Combo8 = nullptr;

    vb::ListBox* List1 = nullptr;
    vb::Image* Image1 = nullptr;
    vb::TextBox *Text1 = nullptr, *Text2 = nullptr, *Text6 = nullptr, *Text7 = nullptr, *Text8 = nullptr,
                *Text9 = nullptr, *Text10 = nullptr, *Text20 = nullptr, *Text21 = nullptr, *Text22 = nullptr,
                *Text23 = nullptr, *Text24 = nullptr;

  private:
    std::array<vb::TextBox*, 25> boxes{};
};
