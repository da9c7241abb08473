// The step list and the input frame on show: each row of List1 shows its frame (or frame pair) in a grey box,
// the welcome panel, or opens another window.

#include "caseinfo/form4.h"
#include "documents/affidavit/form2.h"
#include "adjustments/form11.h"
#include "main/form1.h"
#include "platform/textfile.h"
#include "tools/form23.h"

void Form1::List1_Click() {
    // While the pay-period chooser waits for a choice, a new row only moves the highlight.
    if (List3->Visible()) {
        List3->SetFocus();
        return;
    }
    try {
        showFrames(List1->ListIndex());
    } catch (const vb::Error&) {
    } catch (const std::exception&) {
    }
}

void Form1::showFrames(int row) {
    for (vb::Frame* frame : {Frame1, Frame2, Frame3, Frame4, Frame5, Frame6, Frame7, Frame13})
        frame->setVisible(false);
    Label66->setVisible(false);
    Label32->setVisible(false);
    Label39->setVisible(false);

    // A pending update clears the update notice; no flag file, or no number in it, leaves the notice alone.
    try {
        if (vb::val(textfile::readFirstLine(userp + QStringLiteral("vdlupdateflag.txt"))) > 0)
            Label43->setCaption(QString());
    } catch (const vb::Error&) {
    }

    auto welcome = [this] {
        Label32->setVisible(true);
        Label39->setVisible(true);
    };
    // The grey box outlines the frame on show with a margin.
    auto boxAround = [this](int top, int left, int height, int width) {
        Label66->Move(left - 120, top - 60, width + 200, height);
        Label66->setVisible(true);
    };

    switch (row) {
    case 0:
    case 10:
    case 12:
        welcome();
        break;
    case 1:
    case 4:
    case 5:
    case 6:
    case 7: {
        vb::Frame* frame = row == 1   ? Frame1
                           : row == 4 ? Frame3
                           : row == 5 ? Frame4
                           : row == 6 ? Frame5
                                      : Frame6;
        frame->setVisible(true);
        boxAround(frame->Top(), frame->Left(), frame->Height() + 180, frame->Width());
        break;
    }
    case 2:
    case 3:
        Frame2->setVisible(true);
        Frame7->setVisible(true);
        boxAround(Frame2->Top(), Frame2->Left(), Frame2->Height() + Frame7->Height() + 120, Frame2->Width());
        break;
    case 8:
        forms.Form11().Show();
        welcome();
        break;
    case 9:
        forms.Form23().Show();
        break;
    case 11:
        forms.Form4().Show();
        Hide();
        break;
    case 13: {
        Form2& f2 = forms.Form2();
        f2.Show();
        if (f2.List1->ListCount() > 2) f2.List1->setListIndex(2);
        Hide();
        break;
    }
    default:
        break;
    }
}
