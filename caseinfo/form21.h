#pragma once
// The income withholding order window: the entries of the court form "Income Withholding for Support", a
// running total of the amounts to withhold, and the document "~wiorder.rtf".

#include "main/forms.h"

#include <QDate>
#include <functional>

// The window's variables that the document reads.
struct Form21Vars {
    double total = 0;                 // the seven amounts, each taken to a year, unrounded
    QString en, ea, ec, es, ez;       // the employer's name, address, city, state and ZIP code
};

class Form21 : public AppForm, public Form21Vars {
  public:
    explicit Form21(Forms& owner);

    vb::Image *Image2 = nullptr, *Image1 = nullptr; // wallpaper; the decorative picture at the top right
    vb::ComboBox *Combo1 = nullptr, *Combo2 = nullptr, *Combo3 = nullptr, *Combo4 = nullptr, *Combo5 = nullptr,
                 *Combo6 = nullptr, *Combo7 = nullptr, *Combo8 = nullptr, *Combo9 = nullptr, *Combo10 = nullptr,
                 *Combo11 = nullptr, *Combo12 = nullptr, *Combo13 = nullptr, *Combo14 = nullptr;
    // Text1 to Text31 (Text[n] is TextN; Text[0] unused).
    vb::TextBox* Text[32] = {};
    vb::TextBox *&Text1 = Text[1], *&Text2 = Text[2], *&Text3 = Text[3], *&Text4 = Text[4], *&Text5 = Text[5],
                *&Text6 = Text[6], *&Text7 = Text[7], *&Text8 = Text[8], *&Text9 = Text[9],
                *&Text10 = Text[10], *&Text11 = Text[11], *&Text12 = Text[12], *&Text13 = Text[13],
                *&Text14 = Text[14], *&Text15 = Text[15], *&Text16 = Text[16], *&Text17 = Text[17],
                *&Text18 = Text[18], *&Text19 = Text[19], *&Text20 = Text[20], *&Text21 = Text[21],
                *&Text22 = Text[22], *&Text23 = Text[23], *&Text24 = Text[24], *&Text25 = Text[25],
                *&Text26 = Text[26], *&Text27 = Text[27], *&Text28 = Text[28], *&Text29 = Text[29],
                *&Text30 = Text[30], *&Text31 = Text[31];
    vb::ListBox* List1 = nullptr; // the children, sorted by name

    // Combo box number n (1 to 14), or nullptr.
    vb::ComboBox* combo(int n) const {
        vb::ComboBox* const all[] = {Combo1, Combo2,  Combo3,  Combo4,  Combo5,  Combo6,  Combo7,
                                     Combo8, Combo9, Combo10, Combo11, Combo12, Combo13, Combo14};
        return n >= 1 && n <= 14 ? all[n - 1] : nullptr;
    }
    vb::CommandButton *Command1 = nullptr, *Command2 = nullptr, *Command4 = nullptr, *Command5 = nullptr,
                      *Command6 = nullptr, *Command7 = nullptr;

    // Recomputes `total` and the total box from the seven amounts and their periods.
    void totaldeduct();
    // The document's RTF text from the window's entries as they stand (the employer fields taken apart first).
    QString wiorderText();

    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& cancel) override;
    void Form_Unload() override;

    // The periods of the amounts and their number in a year, in list order.
    static const QStringList& periods();
    // Times in a year of the period `text` names (case ignored); 0 for a text that is no period.
    static int periodFactor(const QString& text);

  private:
    void wireEvents();
    void amountKeyPress(vb::TextBox* box, int& keyAscii);
    void prefill();
    void employerfields();
    void leave();
    void addChild();
    void removeChild();
    void viewOrder();

    // What the window itself put into the current child support and cash medical boxes, so that an amount
    // it filled follows the case while an amount the user typed stays.
    QString filledSupport_, filledMedical_;
    bool loading_ = false;
};
