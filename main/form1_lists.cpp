// Choice lists and check boxes of the case.

#include "main/form1.h"

void Form1::comboLostFocus(vb::ComboBox* combo) {}
void Form1::comboClick(vb::ComboBox* combo) {}
void Form1::Combo14_Click() {}
void Form1::otherIncomeClick(int n) {}
void Form1::Check17_Click() {}
void Form1::Label95_Change() {}
