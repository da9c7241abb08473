// Activation, keys, closing, help and the parties message of the main window.

#include "main/form1.h"

void Form1::ident() {}
