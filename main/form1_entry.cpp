// Amount entry and the pay-period conversion.

#include "main/form1.h"

void Form1::amountGotFocus(vb::TextBox* box) {}
void Form1::amountKeyPress(vb::TextBox* box, int& keyAscii) {}
void Form1::amountLostFocus(vb::TextBox* box) {}
void Form1::List3_Click() {}
void Form1::List3_KeyPress(int& keyAscii) {}
void Form1::List3_GotFocus() {}
void Form1::List3_LostFocus() {}
void Form1::List1_MouseDown() {}
void Form1::List1_GotFocus() {}
void Form1::period() {}
void Form1::overlimit() {}
