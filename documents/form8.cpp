#include "documents/form8.h"

#include "documents/form5.h"
#include "engine/form11.h"

Form8::Form8(Forms& owner) : AppForm(owner) {
    setCaption(QStringLiteral("PREVIEW"));
    Move(0, 0, 12000, 9000);
}

void Form8::twentycalc() {
    Form11& f11 = forms.Form11();
    for (vb::TextBox* box : {f11.Text31, f11.Text40, f11.Text32, f11.Text41, f11.Text37, f11.Text42})
        box->setText(QString());
    Form5& f5 = forms.Form5();
    if (twentypercentnc.num() == 1) {
        const QString value = vb::plainNumber(0.2 * f5.fyr1 / 3);
        for (vb::TextBox* box : {f11.Text31, f11.Text32, f11.Text37})
            box->setText(value);
    }
    if (twentypercentc.num() == 1) {
        const QString value = vb::plainNumber(0.2 * f5.fyr2 / 3);
        for (vb::TextBox* box : {f11.Text40, f11.Text41, f11.Text42})
            box->setText(value);
    }
}
