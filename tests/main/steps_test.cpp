// The step list of the main window: which frame, box, welcome panel or window each row shows.

#include "tests/main/form1_fixture.h"

#include "caseinfo/form4.h"
#include "documents/affidavit/form2.h"
#include "adjustments/form11.h"
#include "tools/form23.h"

namespace {

// Adds the eight frames that a step row can show, so that each case can check that all of them are
// hidden except the ones it expects.
class StepList : public Form1Test {
  protected:
    std::vector<vb::Frame*> frames() {
        Form1& f = form1();
        return {f.Frame1, f.Frame2, f.Frame3, f.Frame4, f.Frame5, f.Frame6, f.Frame7, f.Frame13};
    }
};

TEST_F(StepList, EachInputRowShowsItsFrameInABox) {
    Form1& f = open();
    struct Case {
        int row;
        std::vector<vb::Frame*> shown;
    };
    // Rows 2 and 3 both show Frame2 and Frame7 together; every other row shows one frame.
    const Case cases[] = {
        {1, {f.Frame1}}, {2, {f.Frame2, f.Frame7}}, {3, {f.Frame2, f.Frame7}}, {4, {f.Frame3}},
        {5, {f.Frame4}}, {6, {f.Frame5}},           {7, {f.Frame6}},
    };
    for (const Case& c : cases) {
        f.List1->setListIndex(c.row);
        for (vb::Frame* frame : frames()) {
            const bool expected = std::find(c.shown.begin(), c.shown.end(), frame) != c.shown.end();
            EXPECT_EQ(frame->Visible(), expected) << "row " << c.row << " " << frame->Name.toStdString();
        }
        const vb::Frame* first = c.shown.front();
        // The box is the frame's height plus 180 for one frame, or both frames' heights plus 120
        // for two.
        int height = first->Height() + 180;
        if (c.shown.size() == 2) height = first->Height() + c.shown[1]->Height() + 120;
        EXPECT_TRUE(f.Label66->Visible()) << c.row;
        // The box sits 60 above and 120 to the left of the first frame and is 200 wider than it,
        // so it frames the frame on every side.
        EXPECT_EQ(f.Label66->Top(), first->Top() - 60) << c.row;
        EXPECT_EQ(f.Label66->Left(), first->Left() - 120) << c.row;
        EXPECT_EQ(f.Label66->Width(), first->Width() + 200) << c.row;
        EXPECT_EQ(f.Label66->Height(), height) << c.row;
        // While a frame's box is up, the welcome panel is hidden.
        EXPECT_FALSE(f.Label32->Visible());
        EXPECT_FALSE(f.Label39->Visible());
    }
    // Rows 2 and 3 give one box of the combined height: 55 - 60, 3120 - 120, 4980 + 200, 2640 + 3495 + 120.
    f.List1->setListIndex(3);
    EXPECT_EQ(f.Label66->Top(), -5);
    EXPECT_EQ(f.Label66->Left(), 3000);
    EXPECT_EQ(f.Label66->Width(), 5180);
    EXPECT_EQ(f.Label66->Height(), 6255);
}

TEST_F(StepList, OtherRowsShowTheWelcomePanelOrAWindow) {
    struct Case {
        int row;
        bool welcome;
        int window; // the window the row shows, 0 for none
        bool mainShown;
    };
    // Row 8 keeps the welcome panel and also shows window 11; rows 11 and 13 hide the main window,
    // and the other rows keep it shown.
    const Case cases[] = {
        {0, true, 0, true},   {10, true, 0, true},   {12, true, 0, true},   {8, true, 11, true},
        {9, false, 23, true}, {11, false, 4, false}, {13, false, 2, false},
    };
    Form1& f = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The main window is shown again, since the previous case may have hidden it.
        f.Show();
        // Row 1 is selected first, so that selecting the row under test is always a change of
        // index.
        f.List1->setListIndex(1);
        f.List1->setListIndex(c.row);
        for (vb::Frame* frame : frames())
            EXPECT_FALSE(frame->Visible()) << frame->Name.toStdString();
        EXPECT_FALSE(f.Label66->Visible());
        EXPECT_EQ(f.Label32->Visible(), c.welcome);
        EXPECT_EQ(f.Label39->Visible(), c.welcome);
        if (c.window) {
            EXPECT_TRUE(forms().isVisible(c.window));
        }
        EXPECT_EQ(f.isVisible(), c.mainShown);
        // The list keeps the row selected even when that row opens another window.
        EXPECT_EQ(f.List1->ListIndex(), c.row);
    }
}

TEST_F(StepList, AnyRowHidesTheClientFilesPanel) {
    Form1& f = open();
    f.List1->setListIndex(6);
    // Frame13 is shown by hand; a change to row 1 must hide it and show Frame1.
    f.Frame13->setVisible(true);
    f.List1->setListIndex(1);
    EXPECT_FALSE(f.Frame13->Visible());
    EXPECT_TRUE(f.Frame1->Visible());
}

TEST_F(StepList, PendingUpdateClearsTheUpdateNotice) {
    struct Case {
        const char* flag; // nullptr: no flag file
        bool cleared;
    };
    // Only the exact " 1 \r\n" clears the notice; no file, " 0 ", other text and an empty file all
    // leave it.
    const Case cases[] = {
        {nullptr, false}, {" 0 \r\n", false}, {"x\r\n", false}, {"", false}, {" 1 \r\n", true}};
    Form1& f = open();
    for (const Case& c : cases) {
        // Only cases with a flag write the file; the no-file case comes first, before any file
        // exists.
        if (c.flag) writeFile(configFolder() + "vdlupdateflag.txt", QByteArray(c.flag));
        f.Label43->setCaption(QStringLiteral("Update available"));
        // Moving from row 1 to row 2 makes row 2 a fresh selection on every case, and row 2 shows
        // Frame2 whatever the flag.
        f.List1->setListIndex(1);
        f.List1->setListIndex(2);
        EXPECT_EQ(f.Label43->Caption(), c.cleared ? QString() : QStringLiteral("Update available"))
            << (c.flag ? c.flag : "no file");
        EXPECT_TRUE(f.Frame2->Visible());
    }
}

} // namespace
