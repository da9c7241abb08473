// "View-Print" of the affidavit window.

#include "documents/affidavit/form2.h"

void Form2::viewPrint() {
    // The affidavit document is built by Form5 from this window's controls and the list store; until that
    // generator is part of the program the button does nothing.
}
