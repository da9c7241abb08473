// A new case: every input back to its start-up value.

#include "documents/form5.h"
#include "engine/form11.h"
#include "engine/form7.h"
#include "main/form1.h"
#include "caseinfo/form21.h"
#include "tools/form22.h"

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

    readDocumentDefaults(false);

    Form7& f7 = forms.Form7();
    for (vb::TextBox* box : {f7.Text1, f7.Text2, f7.Text3, f7.Text4, f7.Text5, f7.Text6, f7.Text7, f7.Text8})
        box->setText(QString());
    forms.unload(7);
    for (vb::TextBox* box : forms.Form11().boxes()) box->setText(QString());
    forms.unload(11);
    // The employers, the withholding order and the information window start afresh with the new case.
    forms.Form22().List1->Clear();
    forms.Form22().List2->Clear();
    if (forms.isLoaded(21)) forms.Form21().List1->Clear();
    forms.unload(21);
    forms.unload(4);

    forms.Form5().Check3->setValueQuietly(0);
    split = 0;
    splitowe.clear();
    splitowe1 = QStringLiteral("0");
    Command20->setCaption(QStringLiteral("Split"));

    // A run takes a few figures from the run before it; the second run settles them.
    forms.Form5().calc_july();
    forms.Form5().calc_july();
}
