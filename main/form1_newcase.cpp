// A new case: every input back to its start-up value.

#include "documents/form5.h"
#include "main/form1.h"

void Form1::clear() {
    for (int n = 1; n <= 36; ++n) textBox(n)->setText(QString());
    for (vb::ComboBox* c : {Combo1, Combo2, Combo3, Combo4, Combo6, Combo15, Combo17}) c->setText(QStringLiteral("0"));
    Combo5->setText(QStringLiteral("1"));
    for (vb::ComboBox* c : {Combo7, Combo8, Combo9, Combo10}) c->setText(QStringLiteral("No"));
    Combo11->setText(QStringLiteral("Single"));
    Combo12->setText(QStringLiteral("Head of House"));
    Combo13->setText(QStringLiteral("1"));
    Combo14->setText(QStringLiteral("0 to 127"));
    // The ticks go back without their reactions: a pension tick would copy an amount that no longer exists.
    for (int n : {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15}) checkBox(n)->setValueQuietly(1);
    for (int n : {4, 8, 12, 16, 17, 18}) checkBox(n)->setValueQuietly(0);
    List2->Clear();

    // The windows that hold the case go with their variables, in this order; the withholding order and the
    // affidavit windows close themselves first. The next use builds each afresh.
    forms.discard(21, true);
    forms.discard(11);
    forms.discard(7);
    forms.discard(5);
    forms.discard(4);
    forms.discard(2, true);
    forms.discard(19);

    readDocumentDefaults(false);

    split = 0;
    splitowe.clear();
    splitowe1 = QStringLiteral("0");
    Command20->setCaption(QStringLiteral("Split"));

    forms.Form5().recalculate();
}
