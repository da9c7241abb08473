/*
 * Builds the additional tax credits and surcharges window from one section layout used twice:
 * noncustodial at top 120 and custodial at top 2560. Each section has federal and state
 * description/amount rows, a 0–15 count of older dependents and a sorted school district list.
 * Below the sections come an update checkbox with a "?" button, two help links and a RETURN
 * button. Form_Load resets the amounts and choices. iowaStep subtracts Text4 and Text8 from the
 * Iowa liability and takes the surtax rate from Combo3 and Combo4.
 */
#include "engine/form7.h"

namespace {
// This placeholder does not end in "%", so surtaxRate returns 0 for it and no surtax is added.
const QString NoDistrict = QStringLiteral(" (none selected) ");
}

Form7::Form7(Forms& owner) : AppForm(owner) {
    setCaption(QStringLiteral("ADDITIONAL TAX CREDITS & SURCHARGES"));
    Move(0, 0, 5325, 6150);
    setBackColor(vb::RGB(226, 196, 160));
    Image1 = make<vb::Image>(QStringLiteral("Image1"), this, 0, 0, 5325, 6150);

    // The lambda takes the member pointers by reference so that it fills the form's own fields.
    // Positions are offsets from top: federal row +560, state row +920, count +1280, district list
    // +1960. For example, the custodial district list lands at 2560+1960=4520.
    auto section = [this](int top, const QString& heading, vb::Label*& headingLabel, vb::TextBox*& desc1,
                          vb::TextBox*& amount1, vb::TextBox*& desc2, vb::TextBox*& amount2,
                          vb::ComboBox*& older, vb::ComboBox*& district, vb::Label*& fedLabel,
                          vb::Label*& stateLabel, vb::Label*& olderLabel, vb::Label*& districtLabel,
                          const QString& suffix) {
        headingLabel = make<vb::Label>(QStringLiteral("Heading") + suffix, this, 120, top, 2400, 255);
        headingLabel->setCaption(heading);
        headingLabel->setBorder(true);
        auto* columns = make<vb::Label>(QStringLiteral("Columns") + suffix, this, 1300, top + 300, 3800, 255);
        columns->setCaption(QStringLiteral("Description                                            Amount"));
        fedLabel = make<vb::Label>(QStringLiteral("Fed") + suffix, this, 120, top + 600, 1150, 300);
        fedLabel->setCaption(QStringLiteral("Federal Credits"));
        desc1 = make<vb::TextBox>(QStringLiteral("Desc1") + suffix, this, 1300, top + 560, 2500, 300);
        desc1->setMaxLength(25);
        amount1 = make<vb::TextBox>(QStringLiteral("Amount1") + suffix, this, 3900, top + 560, 1200, 300);
        amount1->setMaxLength(10);
        amount1->setAlignmentRight();
        stateLabel = make<vb::Label>(QStringLiteral("State") + suffix, this, 120, top + 960, 1150, 300);
        stateLabel->setCaption(QStringLiteral("State Credits"));
        desc2 = make<vb::TextBox>(QStringLiteral("Desc2") + suffix, this, 1300, top + 920, 2500, 300);
        desc2->setMaxLength(25);
        amount2 = make<vb::TextBox>(QStringLiteral("Amount2") + suffix, this, 3900, top + 920, 1200, 300);
        amount2->setMaxLength(10);
        amount2->setAlignmentRight();
        olderLabel = make<vb::Label>(QStringLiteral("Older") + suffix, this, 120, top + 1320, 3700, 300);
        olderLabel->setCaption(QStringLiteral("Number of Dependents Age Seventeen and Older"));
        // Items run from "0" through "15", which is 16 entries.
        older = make<vb::ComboBox>(QStringLiteral("Older") + suffix, this, 3900, top + 1280, 1200, 300);
        for (int i = 0; i <= 15; ++i)
            older->AddItem(QString::number(i));
        districtLabel =
            make<vb::Label>(QStringLiteral("District") + suffix, this, 120, top + 1680, 2400, 255);
        districtLabel->setCaption(QStringLiteral("School District Surtax  "));
        district = make<vb::ComboBox>(QStringLiteral("District") + suffix, this, 120, top + 1960, 4980, 300);
        // Sorted keeps the district list alphabetical whatever order the items are added in.
        district->Sorted = true;
    };
    // Argument order maps desc1, amount1, desc2, amount2 to Text1–Text4, so Text2 and Text4 are
    // the federal and state amounts. The custodial call maps the same way to Text5–Text8.
    section(120, QStringLiteral("Noncustodial Parent"), Label5, Text1, Text2, Text3, Text4, Combo1, Combo3,
            Label7, Label8, Label4, Label14, QStringLiteral("NCP"));
    section(2560, QStringLiteral("Custodial Parent"), Label6, Text5, Text6, Text7, Text8, Combo2, Combo4,
            Label9, Label10, Label11, Label15, QStringLiteral("CP"));
    // The lambda named the boxes with a suffix, for example "Desc1CP" for Text5. This loop gives
    // them numbered names instead.
    for (auto [box, name] : {std::pair{Text1, "Text1"},
                             {Text2, "Text2"},
                             {Text3, "Text3"},
                             {Text4, "Text4"},
                             {Text5, "Text5"},
                             {Text6, "Text6"},
                             {Text7, "Text7"},
                             {Text8, "Text8"}})
        box->Name = QString::fromLatin1(name);
    // The lambda gave each combo the same name as its label, such as "OlderNCP"; these lines give
    // the combos distinct names.
    Combo1->Name = QStringLiteral("Combo1");
    Combo2->Name = QStringLiteral("Combo2");
    Combo3->Name = QStringLiteral("Combo3");
    Combo4->Name = QStringLiteral("Combo4");

    Check1 = make<vb::CheckBox>(QStringLiteral("Check1"), this, 120, 5000, 4300, 300);
    Check1->setCaption(QStringLiteral("Check this box to prevent automatic updating --->"));
    // Right-to-left places the box after the caption, so the caption's arrow points toward the "?"
    // button at x=4500.
    Check1->setLayoutDirection(Qt::RightToLeft);
    Command3 = make<vb::CommandButton>(QStringLiteral("Command3"), this, 4500, 5000, 300, 300);
    Command3->setCaption(QStringLiteral("?"));
    Label16 = make<vb::Label>(QStringLiteral("Label16"), this, 120, 5380, 3600, 255);
    Label16->setCaption(QStringLiteral("Click here for help on the Child Tax Credit"));
    Label16->setUnderline(true);
    Label16->setForeColor(vb::RGB(0, 0, 192));
    Label2 = make<vb::Label>(QStringLiteral("Label2"), this, 120, 5660, 3600, 255);
    Label2->setCaption(QStringLiteral("Click here for help about Dependent Children"));
    Label2->setUnderline(true);
    Label2->setForeColor(vb::RGB(0, 0, 192));
    Command2 = make<vb::CommandButton>(QStringLiteral("Command2"), this, 3900, 5560, 1200, 400);
    Command2->setCaption(QStringLiteral("RETURN"));
}

// Blank amounts make iowaStep skip the credit subtraction, leaving ncatc and catc at 0.
void Form7::Form_Load() {
    for (vb::TextBox* box : {Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8})
        box->setText(QString());
    Combo1->setText(QStringLiteral("0"));
    Combo2->setText(QStringLiteral("0"));
    Combo3->setText(NoDistrict);
    Combo4->setText(NoDistrict);
}
