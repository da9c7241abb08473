#pragma once
// The financial affidavit entry window.

#include "main/forms.h"
#include "platform/runtime.h"

// The window's variables: the suggestion flags of the twelve expense categories (-1 or "-1": the category
// offers no suggested rows).
struct Form2Vars {
    vb::Var old1, old2, old3, old4, old5, old6, old7, old8, old9, old10, old11, old12;
};

class Form2 : public AppForm, public Form2Vars {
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
        // The entry fields of the asset, expense and installment panels and the affiant's requests.
        for (int n : {3, 4, 5, 11, 12, 13, 14, 15, 16, 17, 18, 19}) {
            auto* box =
                make<vb::TextBox>(QStringLiteral("Text%1").arg(n), this, 3100, 3000 + n * 20, 2200, 330);
            box->Index = n;
            boxes[size_t(n)] = box;
        }
        Text3 = boxes[3], Text4 = boxes[4], Text5 = boxes[5], Text11 = boxes[11], Text12 = boxes[12];
        Text13 = boxes[13], Text14 = boxes[14], Text15 = boxes[15], Text16 = boxes[16], Text17 = boxes[17];
        Text18 = boxes[18], Text19 = boxes[19];
        // Ownership, one dwelling, where the children live, the two dates (month, day, year).
        const char* const combos[] = {"Joint", "No",  "Family Dwelling", "January", "1st", "2016", "January",
                                      "1st",   "2016"};
        for (int i = 0; i < 9; ++i) {
            auto* combo = make<vb::ComboBox>(QStringLiteral("Combo%1").arg(i + 1), this, 6000, 300 + i * 420,
                                             2000, 330);
            combo->setText(QString::fromLatin1(combos[i]));
            comboBoxes[size_t(i + 1)] = combo;
        }
        Combo1 = comboBoxes[1], Combo2 = comboBoxes[2], Combo3 = comboBoxes[3], Combo4 = comboBoxes[4];
        Combo5 = comboBoxes[5], Combo6 = comboBoxes[6], Combo7 = comboBoxes[7], Combo8 = comboBoxes[8];
        Combo9 = comboBoxes[9];
        // The editing copies of the list store: assets, expenses, installments, with their section captions.
        List2 = make<vb::ListBox>(QStringLiteral("List2"), this, 3100, 4200, 5000, 1500);
        List3 = make<vb::ListBox>(QStringLiteral("List3"), this, 3100, 4200, 5000, 1500);
        List4 = make<vb::ListBox>(QStringLiteral("List4"), this, 3100, 4200, 5000, 1500);
        Label3 = make<vb::Label>(QStringLiteral("Label3"), this, 3100, 3900, 5000, 300);
        Label15 = make<vb::Label>(QStringLiteral("Label15"), this, 3100, 3900, 5000, 300);
        Label16 = make<vb::Label>(QStringLiteral("Label16"), this, 3100, 3900, 5000, 300);
    }

    // Text box number n (1 to 24); combo box number n (1 to 9).
    vb::TextBox* textBox(int n) const { return n >= 1 && n <= 24 ? boxes[size_t(n)] : nullptr; }
    vb::ComboBox* comboBox(int n) const { return n >= 1 && n <= 9 ? comboBoxes[size_t(n)] : nullptr; }

    vb::ListBox* List1 = nullptr;
    vb::Image* Image1 = nullptr;
    vb::TextBox *Text1 = nullptr, *Text2 = nullptr, *Text6 = nullptr, *Text7 = nullptr, *Text8 = nullptr,
                *Text9 = nullptr, *Text10 = nullptr, *Text20 = nullptr, *Text21 = nullptr, *Text22 = nullptr,
                *Text23 = nullptr, *Text24 = nullptr;
    vb::TextBox *Text3 = nullptr, *Text4 = nullptr, *Text5 = nullptr, *Text11 = nullptr, *Text12 = nullptr,
                *Text13 = nullptr, *Text14 = nullptr, *Text15 = nullptr, *Text16 = nullptr, *Text17 = nullptr,
                *Text18 = nullptr, *Text19 = nullptr;
    vb::ComboBox *Combo1 = nullptr, *Combo2 = nullptr, *Combo3 = nullptr, *Combo4 = nullptr,
                 *Combo5 = nullptr, *Combo6 = nullptr, *Combo7 = nullptr, *Combo8 = nullptr,
                 *Combo9 = nullptr;
    vb::ListBox *List2 = nullptr, *List3 = nullptr, *List4 = nullptr;
    vb::Label *Label3 = nullptr, *Label15 = nullptr, *Label16 = nullptr;

  private:
    std::array<vb::TextBox*, 25> boxes{};
    std::array<vb::ComboBox*, 10> comboBoxes{};
};
