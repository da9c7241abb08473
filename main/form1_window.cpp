// Activation, keys, closing, help and the parties message of the main window.

#include "main/form1.h"

void Form1::Form_KeyDown(int keyCode, int shift) {}
void Form1::help() {}
void Form1::ident() {}
bool Form1::showHelpPage(const QString& path) {
    return false;
}
