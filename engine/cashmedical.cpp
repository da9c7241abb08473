// The cash medical support step of the main window.

#include "main/form1.h"

void Form1::cashmedicalcalc_july() {}
