// "View-Print" of the affidavit window.

#include "documents/affidavit/form2.h"
#include "documents/form5.h"

void Form2::viewPrint() {
    forms.Form5().dofinancialaffidavit_july();
}
