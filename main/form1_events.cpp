// Which handler answers which event of the main window's controls.

#include "main/form1.h"

#include <QTimer>

void Form1::wireEvents() {
    // Amount boxes of the income and deduction frames and the other-income rows.
    for (int n : {3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                  18, 19, 20, 21, 22, 23, 24, 25, 26, 28, 30, 31, 32, 34, 36}) {
        vb::TextBox* box = textBox(n);
        box->GotFocus = [this, box] { amountGotFocus(box); };
        box->KeyPress = [this, box](int& k) { amountKeyPress(box, k); };
        box->LostFocus = [this, box] { amountLostFocus(box); };
        box->SelectsAllOnEntry = true;
    }
    installEntryKeyFilters();
    // Enter in one parent's name box goes to the other's.
    Text1->KeyPress = [this](int& k) {
        if (k != 13) return;
        k = 0;
        Text2->SetFocus();
    };
    Text2->KeyPress = [this](int& k) {
        if (k != 13) return;
        k = 0;
        Text1->SetFocus();
    };
    // Enter in a description box of the other-income rows keeps the focus there.
    for (vb::TextBox* box : {Text27, Text29, Text33, Text35}) {
        box->KeyPress = [box](int& k) {
            if (k == 13) {
                k = 0;
                box->SetFocus();
            }
        };
    }

    // The pay-period chooser: a mouse press chooses the row it selects, once the press is over.
    List3->MouseDown = [this] { chooserPressed_ = true; };
    List3->MouseUp = [this] {
        if (!chooserPressed_) return;
        chooserPressed_ = false;
        List3_Click();
    };
    List3->KeyPress = [this](int& k) { List3_KeyPress(k); };
    List3->GotFocus = [this] { List3_GotFocus(); };
    // The chooser answers losing the focus once the control that took it has had its focus-in, so that a
    // press on the step list converts before the chooser's own rules close it.
    List3->LostFocus = [this] {
        if (!choosingPeriod_) QTimer::singleShot(0, this, [this] { List3_LostFocus(); });
    };
    List1->Click = [this] { List1_Click(); };
    List1->MouseDown = [this] { List1_MouseDown(); };
    List1->GotFocus = [this] { List1_GotFocus(); };
    List1->KeyPress = [](int& k) {
        if (k >= 32 || k == 8) k = 0;
    };

    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17})
        comboBox(n)->KeyPress = [](int& k) { k = 0; };
    for (int n : {1, 2, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17}) {
        vb::ComboBox* c = comboBox(n);
        c->LostFocus = [this, c] { comboLostFocus(c); };
        if (n == 14)
            c->Click = [this] { Combo14_Click(); };
        else
            c->Click = [this, c] { comboClick(c); };
    }
    Combo13->GotFocus = [this] { Combo13_GotFocus(); };
    for (int n = 1; n <= 16; ++n)
        checkBox(n)->Click = [this, n] { otherIncomeClick(n); };
    Check17->Click = [this] { Check17_Click(); };
    Check17->GotFocus = [this] { Check17_GotFocus(); };
    Label95->Change = [this] { Label95_Change(); };
    Check21->Click = [this] { Check21_Click(); };
    Command1->Click = [this] {
        if (List3->Visible()) {
            List3->SetFocus();
            return;
        }
        close();
    };
    wireWindow();
    wireCashMedical();
    wireHelpAndButtons();
    wireCustody();
    wireClientFiles();
}
