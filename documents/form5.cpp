#include "documents/form5.h"

#include "main/form1.h"
#include "platform/textfile.h"

Form5::Form5(Forms& owner) : Form5Calc(owner) {
    setCaption(QStringLiteral("VIEWING AND PRINTING"));
    Move(0, 0, 9600, 7200);
    Check1 = make<vb::CheckBox>(QStringLiteral("Check1"), this, 240, 540, 4800, 300);
    Check1->setCaption(QStringLiteral("Show Medical Percentage on Form #1"));
    Check2 = make<vb::CheckBox>(QStringLiteral("Check2"), this, 240, 240, 4800, 300);
    Check2->setCaption(QStringLiteral("check2 Form 1 - Show weekly child support amount"));
    // The mark lies outside the visible area of the window.
    Check3 = make<vb::CheckBox>(QStringLiteral("Check3"), this, 20000, 20000, 2400, 300);
    Check3->setCaption(QStringLiteral("Check3 Form1 Shared Custody"));
}

void Form5::Form_Load() {
    petitioner = QStringLiteral("NC");
    // The weekly amount on the worksheets is a setting of the user's, kept between runs.
    try {
        Check2->setValueQuietly(
            vb::val(textfile::readFirstLine(forms.Form1().userp + QStringLiteral("vdl-weekly.txt"))) == 1);
    } catch (const vb::Error&) {
    }
}
