#pragma once
// Medical support information.

#include "main/forms.h"

class Form14 : public AppForm {
  public:
    explicit Form14(Forms& owner) : AppForm(owner) {
        setCaption(QStringLiteral("Medical Support Information"));
        Move(0, 0, 11550, 8100);
        Label1 = make<vb::Label>(QStringLiteral("Label1"), this, 240, 720, 5400, 7000);
        Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    QString a;                     // the reasonable-cost statement
    vb::Label* Label1 = nullptr;   // the statement's text area
};
