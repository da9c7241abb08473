// The forms popup and the resources popup of the main window: hover menus whose rows act when clicked.

#include "caseinfo/form21.h"
#include "documents/form5.h"
#include "main/form1.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "platform/wholefile.h"
#include "settings/form17.h"
#include "settings/form18.h"
#include "settings/form24.h"
#include "tools/form15.h"
#include "tools/form19.h"
#include "tools/form27.h"

#include <algorithm>
#include <iterator>

namespace {

// Runs one statement of a popup action; a statement that fails is skipped.
template <class F> void skipFailure(F&& statement) {
    try {
        statement();
    } catch (const vb::Error&) {
    }
}

} // namespace

bool Form1::chooserTakesFocus() {
    if (!List3->Visible()) return false;
    List3->SetFocus();
    return true;
}

void Form1::List4_Click() {
    const int row = List4->ListIndex();
    if (chooserTakesFocus()) return;
    skipFailure([this] {
        if (List1->ListIndex() >= 10) List1->setListIndex(0);
    });
    skipFailure([this] {
        Form5& f5 = forms.Form5();
        if (f5.petitioner.isEmpty()) f5.petitioner = QStringLiteral("C");
    });
    const bool splitCustody = forms.isVisible(19);
    // A row that opens a window closes the list first, so that nothing of it stays on the main window.
    static constexpr int OpensAWindow[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 13, 15};
    if (std::find(std::begin(OpensAWindow), std::end(OpensAWindow), row) != std::end(OpensAWindow) &&
        !(row == 1 && splitCustody))
        List4->setVisible(false);
    if (row == 0 && splitCustody) {
        // Split custody: the split window refreshes its figures and shows its own worksheet.
        skipFailure([this] { forms.Form19().Command1->press(); });
        skipFailure([this] { forms.Form19().Command2->press(); });
        return;
    }
    if (row == 1 && splitCustody) {
        vb::MsgBox(QStringLiteral("Form #2 is not configured for split custody.  Please use Form #1"));
        return;
    }
    switch (row) {
    case 2:
        skipFailure([this] { forms.Form5().docoverpage(); });
        break;
    case 3:
        skipFailure([this] { forms.Form5().dofinancialaffidavit_july(); });
        break;
    case 4:
        skipFailure([this] { forms.Form5().doquestionaire(); });
        break;
    case 6:
        skipFailure([this] { forms.Form5().doconfidence(); });
        break;
    case 13:
        skipFailure([this] { forms.Form5().missinginfo(); });
        break;
    case 0:
        skipFailure([this] { forms.Form5().doform1_july(); });
        break;
    case 1:
        skipFailure([this] { forms.Form5().doform2_july(); });
        break;
    case 5:
        skipFailure([this] { forms.Form5().analysis_july(); });
        break;
    case 7:
        skipFailure([this] { forms.Form21().Show(); });
        skipFailure([this] { Hide(); });
        break;
    case 8: {
        // The weekly support amount on the worksheets: the tick of the document window, this row's text and
        // the setting file change together. A file that cannot be written keeps its old value.
        Form5& f5 = forms.Form5();
        const int value = f5.Check2->Value() == 1 ? 0 : 1;
        skipFailure([&] { f5.Check2->setValue(value); });
        skipFailure([&] {
            List4->setList(8, value == 1 ? QStringLiteral("  Show Weekly Support - Yes")
                                         : QStringLiteral("  Show Weekly Support - No"));
        });
        skipFailure([&] {
            textfile::writeLines(userp + QStringLiteral("vdl-weekly.txt"), {vb::printNumber(value)});
        });
        break;
    }
    case 9:
        skipFailure([this] { forms.Form15().openFromMainWindow(); });
        break;
    case 11:
        skipFailure([this] { platform::startProgram(ap + QStringLiteral("vdlwpselect")); });
        break;
    case 15:
        skipFailure([this] { forms.Form27().Show(); });
        skipFailure([this] { Hide(); });
        break;
    default:
        // Rows 0 to 6 and 13 produce their documents through the document window's procedures; the blank
        // rows do nothing.
        break;
    }
}

void Form1::List5_Click() {
    List5->setVisible(false);
    const int row = List5->ListIndex();
    try {
        switch (row) {
        case 1: {
            // Without a server there is nothing to wait for: the user hears once that no check can be made,
            // and no update window opens.
            if (!Form24::hasServer()) {
                vb::MsgBox(Form18::updateWarning());
                break;
            }
            // A check the user started: the update window keeps the main window's place until it is done.
            forms.unload(18);
            forms.Form18().WebBrowser1->Navigate(Form18::fileListAddress());
            Form24& updates = forms.Form24();
            updates.Label1->setCaption(Form24::userCheckMark());
            updates.Show();
            updates.check4updates();
            if (updates.isVisible()) Hide();
            break;
        }
        case 3:
            forms.Form17().Show();
            break;
        case 5:
        case 7:
        case 9:
        case 11: {
            const QString path = row == 5   ? QStringLiteral("/2016freeforms/freeform.htm")
                                 : row == 7 ? QStringLiteral("/supporttopics/")
                                 : row == 9 ? QStringLiteral("/")
                                            : QStringLiteral("/supporttopics/contact.html");
            Form18::showPage(forms, Form18::pageAddress(path), row == 9 ? 15000 : 12000, 1000);
            break;
        }
        default:
            break;
        }
    } catch (const vb::Error&) {
        // The popup ends silently; the page is then not shown.
    }
}
