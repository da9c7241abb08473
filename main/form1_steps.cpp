// The step list and the input frame on show.

#include "main/form1.h"

void Form1::List1_Click() {}
void Form1::showFrames(int row) {}
