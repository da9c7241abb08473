/*
 * Builds the calculation overrides window: a grid of right-aligned text boxes, with the
 * noncustodial figure on the left and the custodial figure on the right as the blue column heading
 * shows, then child care override rows, two hidden boxes, two hidden checkboxes and two visible
 * checkboxes. The recalculation reads these controls; for example, iowaStep takes Text39/Text44,
 * Text32/Text41 and Check1. boxes() lists every text box, and Form_Load uses it to blank them all.
 */
#include "engine/form11.h"

Form11::Form11(Forms& owner) : AppForm(owner) {
    setCaption(QStringLiteral("Vendrel 2016"));
    Move(0, 0, 5070, 6975);
    setBackColor(vb::RGB(226, 196, 160));
    auto* title = make<vb::Label>(QStringLiteral("Label1"), this, 120, 60, 4800, 300);
    title->setCaption(QStringLiteral("Calculation  Overrides"));
    title->setFontBold(true);
    Label46 = make<vb::Label>(QStringLiteral("Label46"), this, 2520, 300, 2400, 255);
    Label46->setCaption(QStringLiteral("Noncustodial             Custodial"));
    Label46->setForeColor(vb::RGB(0, 0, 255));

    // The limited boxes get a 10-character cap; the others get 0 instead.
    auto box = [this](const QString& name, int x, int y, bool limited) {
        auto* b = make<vb::TextBox>(name, this, x, y, 1065, 330);
        b->setAlignmentRight();
        b->setMaxLength(limited ? 10 : 0);
        return b;
    };
    const QStringList captions = {QStringLiteral("Federal Tax Override"),
                                  QStringLiteral("State Tax Override"),
                                  QStringLiteral("FICA Override"),
                                  QStringLiteral("Federal Standard Deduction"),
                                  QStringLiteral("State Standard Deduction"),
                                  QStringLiteral("Cash Medical Support")};
    // Caption labels sit 40 twips below their row's boxes so the text lines up; for example, the
    // first caption is at 565, beside boxes at 525.
    const int rows[] = {525, 850, 1185, 1510, 1845, 2165};
    // The count 6 must match both captions and rows; a larger count would index past the rows
    // array.
    for (int i = 0; i < 6; ++i) {
        auto* l = make<vb::Label>(QStringLiteral("RowCaption%1").arg(i), this, 120, rows[i] + 40, 2350, 300);
        l->setCaption(captions[i]);
    }
    // Each call pairs with the next: x=2520 is the noncustodial column and x=3675 the custodial
    // one, on the same row y.
    Text31 = box(QStringLiteral("Text31"), 2520, 525, true);
    Text40 = box(QStringLiteral("Text40"), 3675, 525, true);
    Text32 = box(QStringLiteral("Text32"), 2520, 850, true);
    Text41 = box(QStringLiteral("Text41"), 3675, 850, true);
    Text37 = box(QStringLiteral("Text37"), 2520, 1185, true);
    Text42 = box(QStringLiteral("Text42"), 3675, 1185, true);
    Text38 = box(QStringLiteral("Text38"), 2520, 1510, true);
    Text43 = box(QStringLiteral("Text43"), 3675, 1510, true);
    Text39 = box(QStringLiteral("Text39"), 2520, 1845, true);
    Text44 = box(QStringLiteral("Text44"), 3675, 1845, true);
    Text9 = box(QStringLiteral("Text9"), 2520, 2165, false);
    Text10 = box(QStringLiteral("Text10"), 3675, 2165, false);
    // Only the cash medical support pair is drawn in dark red, and it has no 10-character cap.
    for (vb::TextBox* b : {Text9, Text10})
        b->setForeColor(vb::RGB(128, 0, 0));

    const QStringList careCaptions = {QStringLiteral("Federal Tax  Credits"),
                                      QStringLiteral("State Tax Credits"), QStringLiteral("State Tax Refund"),
                                      QStringLiteral("Child Care - Net Expenses")};
    const int careRows[] = {2925, 3240, 3555, 3870};
    auto* careHeading = make<vb::Label>(QStringLiteral("CareHeading"), this, 120, 2620, 4800, 255);
    careHeading->setCaption(QStringLiteral("Child Care Overrides"));
    for (int i = 0; i < 4; ++i) {
        auto* l =
            make<vb::Label>(QStringLiteral("CareCaption%1").arg(i), this, 120, careRows[i] + 40, 2200, 300);
        l->setCaption(careCaptions[i]);
    }
    // The child care columns sit at 2385 and 3585, left of the upper grid's 2520 and 3675.
    Text1 = box(QStringLiteral("Text1"), 2385, 2925, false);
    Text5 = box(QStringLiteral("Text5"), 3585, 2925, false);
    Text2 = box(QStringLiteral("Text2"), 2385, 3240, false);
    Text6 = box(QStringLiteral("Text6"), 3585, 3240, false);
    Text3 = box(QStringLiteral("Text3"), 2385, 3555, false);
    Text7 = box(QStringLiteral("Text7"), 3585, 3555, false);
    Text4 = box(QStringLiteral("Text4"), 2385, 3870, false);
    Text8 = box(QStringLiteral("Text8"), 3585, 3870, false);

    // Kept with the case but never shown.
    Text73 = box(QStringLiteral("Text73"), 20000, 0, false);
    Text74 = box(QStringLiteral("Text74"), 20000, 400, false);
    Check2 = make<vb::CheckBox>(QStringLiteral("Check2"), this, 20000, 800, 300, 300);
    Check3 = make<vb::CheckBox>(QStringLiteral("Check3"), this, 20000, 1200, 300, 300);

    // When ticked, iowaStep sets sspo1 and sspo2 to 0, so spousal support is not subtracted from
    // Iowa taxable income.
    Check1 = make<vb::CheckBox>(QStringLiteral("Check1"), this, 120, 4350, 4200, 500);
    Check1->setCaption(QStringLiteral(
        "When checked, prevents the program from removing spousal support from taxable income."));
    Check5 = make<vb::CheckBox>(QStringLiteral("Check5"), this, 120, 4950, 4200, 500);
    Check5->setCaption(
        QStringLiteral("When checked program calculates Addtitional Child Tax Credit.  Uncheck to "
                       "prevent using this tax credit."));
    // The window opens with the Additional Child Tax Credit box ticked.
    Check5->setValueQuietly(1);
}

// Callers walk this list in this order. Text73 and Text74 are included, so they are cleared along
// with the visible boxes.
QList<vb::TextBox*> Form11::boxes() const {
    return {Text1,  Text2,  Text3,  Text4,  Text5,  Text6,  Text7,  Text8,  Text9,  Text10, Text31,
            Text32, Text37, Text38, Text39, Text40, Text41, Text42, Text43, Text44, Text73, Text74};
}

// Only text is reset, to empty, which means no override; the checkboxes keep their values.
void Form11::Form_Load() {
    for (vb::TextBox* b : boxes())
        b->setText(QString());
}
