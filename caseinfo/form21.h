#pragma once
// The income withholding order window.

#include "main/forms.h"

#include <array>

class Form21 : public AppForm {
  public:
    explicit Form21(Forms& owner) : AppForm(owner) {
        Move(0, 0, 9780, 7150);
        Image2 = make<vb::Image>(QStringLiteral("Image2"), this, 0, 0, 9780, 7150);
        for (int n = 1; n <= 29; ++n)
            texts[size_t(n)] =
                make<vb::TextBox>(QStringLiteral("Text%1").arg(n), this, 120 + (n - 1) / 15 * 4800,
                                  120 + (n - 1) % 15 * 420, 2400, 330);
        for (int n = 1; n <= 14; ++n)
            combos[size_t(n)] =
                make<vb::ComboBox>(QStringLiteral("Combo%1").arg(n), this, 2640 + (n - 1) / 7 * 4800,
                                   120 + (n - 1) % 7 * 420, 2000, 330);
        Text1 = texts[1];
        Text2 = texts[2];
        Text3 = texts[3];
        Text4 = texts[4];
        Text5 = texts[5];
        Text6 = texts[6];
        Text7 = texts[7];
        Text8 = texts[8];
        Text9 = texts[9];
        Text10 = texts[10];
        Text11 = texts[11];
        Text12 = texts[12];
        Text13 = texts[13];
        Text14 = texts[14];
        Text15 = texts[15];
        Text16 = texts[16];
        Text17 = texts[17];
        Text18 = texts[18];
        Text19 = texts[19];
        Text20 = texts[20];
        Text21 = texts[21];
        Text22 = texts[22];
        Text23 = texts[23];
        Text24 = texts[24];
        Text25 = texts[25];
        Text26 = texts[26];
        Text27 = texts[27];
        Text28 = texts[28];
        Text29 = texts[29];
        Combo1 = combos[1];
        Combo2 = combos[2];
        Combo3 = combos[3];
        Combo4 = combos[4];
        Combo5 = combos[5];
        Combo6 = combos[6];
        Combo7 = combos[7];
        Combo8 = combos[8];
        Combo9 = combos[9];
        Combo10 = combos[10];
        Combo11 = combos[11];
        Combo12 = combos[12];
        Combo13 = combos[13];
        Combo14 = combos[14];
        List1 = make<vb::ListBox>(QStringLiteral("List1"), this, 2640, 3200, 4500, 1500);
    }
    vb::Image* Image2 = nullptr;  // wallpaper
    vb::ListBox* List1 = nullptr; // the children of the order, at most ten rows
    vb::TextBox *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr, *Text5 = nullptr,
                *Text6 = nullptr, *Text7 = nullptr, *Text8 = nullptr, *Text9 = nullptr, *Text10 = nullptr,
                *Text11 = nullptr, *Text12 = nullptr, *Text13 = nullptr, *Text14 = nullptr, *Text15 = nullptr,
                *Text16 = nullptr, *Text17 = nullptr, *Text18 = nullptr, *Text19 = nullptr, *Text20 = nullptr,
                *Text21 = nullptr, *Text22 = nullptr, *Text23 = nullptr, *Text24 = nullptr, *Text25 = nullptr,
                *Text26 = nullptr, *Text27 = nullptr, *Text28 = nullptr, *Text29 = nullptr;
    vb::ComboBox *Combo1 = nullptr, *Combo2 = nullptr, *Combo3 = nullptr, *Combo4 = nullptr,
                 *Combo5 = nullptr, *Combo6 = nullptr, *Combo7 = nullptr, *Combo8 = nullptr,
                 *Combo9 = nullptr, *Combo10 = nullptr, *Combo11 = nullptr, *Combo12 = nullptr,
                 *Combo13 = nullptr, *Combo14 = nullptr;

    // Text box number n (1 to 29); combo box number n (1 to 14).
    vb::TextBox* Text(int n) const { return n >= 1 && n <= 29 ? texts[size_t(n)] : nullptr; }
    vb::ComboBox* Combo(int n) const { return n >= 1 && n <= 14 ? combos[size_t(n)] : nullptr; }

  private:
    std::array<vb::TextBox*, 30> texts{};
    std::array<vb::ComboBox*, 15> combos{};
};
