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
    List4 = make<vb::ListBox>(QStringLiteral("List4"), this, 240, 1200, 4800, 1800);
    for (const char* row : {"Worksheet Form #1", "Worksheet Form #2", "Cover Page", "Financial Affidavit",
                            "Client Questionnaire", "Analysis"})
        List4->AddItem(QString::fromLatin1(row));
    List4->Click = [this] {
        // A failure inside the document's own run is its to report; the list itself goes on.
        try {
            if (List4->ListIndex() == 3) dofinancialaffidavit_july();
            if (List4->ListIndex() == 5) analysis_july();
        } catch (const vb::Error&) {
        }
    };
}

void Form5::Form_Load() {
    represent = QStringLiteral("Petitioner");
    petitioner = QStringLiteral("NC");
    const QString userp = forms.Form1().userp;
    // The weekly amount and the medical percentage are settings of the user's, kept between runs; a missing or
    // unreadable setting leaves its flag off.
    try {
        if (vb::val(textfile::readFirstLine(userp + QStringLiteral("vdl-weekly.txt"))) == 1) {
            Check2->setValueQuietly(1);
            vb::ListBox* popup = forms.Form1().List4;
            if (popup && popup->ListCount() > 8) popup->setList(8, QStringLiteral("  Show Weekly Support - Yes"));
        }
    } catch (const vb::Error&) {
    }
    try {
        if (vb::val(textfile::readFirstLine(userp + QStringLiteral("vdl-medpercent.txt"))) == 1)
            Check1->setValueQuietly(1);
    } catch (const vb::Error&) {
    }
}
