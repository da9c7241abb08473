// The forms popup and the resources popup of the main window.

#include "documents/form5.h"
#include "documents/form8.h"
#include "main/form1.h"
#include "platform/richtextview.h"
#include "settings/form18.h"
#include "settings/form24.h"
#include "tests/support/webapptest.h"
#include "tools/form15.h"
#include "tools/form19.h"
#include "tools/form27.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QTest>

namespace {

// Fixture for the main window's popups: the forms list List4 and the resources list List5, built
// on the web-app test base that records messages, program starts and page requests.
class Popups : public WebAppTest {
  protected:
    // A mouse click on a row of a popup, as the user makes it.
    void clickRow(vb::ListBox* popup, int row) {
        // The popup is shown first, so that the row has a place on the screen and the click
        // reaches its viewport.
        popup->setVisible(true);
        const QRect r = popup->visualItemRect(popup->item(row));
        // Clicks at the centre of the row's rectangle with no modifier keys, so the row is chosen
        // through the same mouse path a user takes.
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, r.center());
        QCoreApplication::processEvents(); // the row acts once the click is over
    }
};

// Row 8 toggles the weekly-support option: the tick on Form5, the row's own wording and the
// settings file all follow each click.
TEST_F(Popups, TwoClicksOnTheWeeklyRowReturnEverythingToItsFirstState) {
    Form1& f = started();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, HangMs));
    Form5& f5 = forms().Form5();
    ASSERT_EQ(f5.Check2->Value(), 0);
    // The weekly setting lives in the configuration folder; the path is joined directly because
    // configFolder() ends with a separator.
    const QString file = configFolder() + "vdl-weekly.txt";

    clickRow(f.List4, 8);
    EXPECT_EQ(f5.Check2->Value(), 1);
    EXPECT_EQ(f.List4->List(8), QStringLiteral("  Show Weekly Support - Yes"));
    // The file holds the digit with one space on each side and a CRLF line end.
    EXPECT_EQ(readFile(file), QByteArray(" 1 \r\n"));
    EXPECT_TRUE(f.List4->Visible()) << "the popup stays after a click";

    clickRow(f.List4, 8); // the row already selected
    // Clicking the row that is already selected still acts, so a second click undoes the first.
    EXPECT_EQ(f5.Check2->Value(), 0);
    EXPECT_EQ(f.List4->List(8), QStringLiteral("  Show Weekly Support - No"));
    EXPECT_EQ(readFile(file), QByteArray(" 0 \r\n"));
    // Neither toggle may raise a message box.
    EXPECT_TRUE(dialogs.messages.empty());
}

// A folder stands at the file's path, so the write cannot succeed. The option, the row text and
// the absence of any message show that the failure is passed over silently.
TEST_F(Popups, AWeeklySettingThatCannotBeWrittenStillTogglesTheOption) {
    Form1& f = started();
    QDir().mkpath(configFolder() + "vdl-weekly.txt"); // a folder where the file should be
    // Choosing the row by index takes the same path as a click.
    f.List4->setListIndex(8);
    EXPECT_EQ(forms().Form5().Check2->Value(), 1);
    EXPECT_EQ(f.List4->List(8), QStringLiteral("  Show Weekly Support - Yes"));
    EXPECT_TRUE(dialogs.messages.empty());
}

// Row 9 takes each parent's filing status from the dependents they claim: none gives Single and
// any gives Head of House, as the three cases show.
TEST_F(Popups, ClaimingEveryOtherYearStartsFromTheDependentsClaimed) {
    Form1& f = started();
    Form15& f15 = forms().Form15();
    int calculated = 0;
    // The calculate button's handler is replaced by a counter, so each pass can be checked for
    // exactly one calculation.
    f15.Command3->Click = [&] { ++calculated; };
    const struct {
        const char* ncpDependents;
        const char* cpDependents;
        const char* ncpStatus;
        const char* cpStatus;
    } cases[] = {
        {"0", "0", "Single", "Single"},
        {"2", "0", "Head of House", "Single"},
        {"0", "1", "Single", "Head of House"},
    };
    int n = 0;
    for (const auto& c : cases) {
        f.Combo4->setText(c.ncpDependents);
        f.Combo5->setText(c.cpDependents);
        // Clearing the selection first makes row 9 a fresh choice on every pass.
        f.List4->setListIndex(-1);
        f.List4->setListIndex(9);
        EXPECT_EQ(f15.Combo3->Text(), QString::fromLatin1(c.ncpStatus)) << n;
        EXPECT_EQ(f15.Combo4->Text(), QString::fromLatin1(c.cpStatus)) << n;
        // Each pass adds exactly one calculation: after the third case the count is 3.
        EXPECT_EQ(calculated, ++n);
    }
    EXPECT_TRUE(f15.isVisible());
}

TEST_F(Popups, RowsThatStartProgramsOrOpenWindows) {
    Form1& f = started();
    // Starts recorded during start-up are dropped, so the count below covers only row 11.
    launcher.started.clear();
    f.List4->setListIndex(11);
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].program, programFolder() + "vdlwpselect");
    EXPECT_TRUE(launcher.started[0].arguments.isEmpty());

    // Row 7 opens window 21 and hides the main window; it is shown again before row 15 opens
    // window 27 the same way.
    f.List4->setListIndex(7);
    EXPECT_TRUE(forms().isVisible(21));
    EXPECT_FALSE(f.isVisible());
    f.Show();
    f.List4->setListIndex(15);
    EXPECT_TRUE(forms().isVisible(27));
    EXPECT_FALSE(f.isVisible());
    // The tax effects window comes to the front and stays there; the main window stays hidden.
    EXPECT_TRUE(waitUntilActiveForGood(&forms().Form27()));
    EXPECT_EQ(QApplication::activeWindow(), static_cast<QWidget*>(&forms().Form27()));
    EXPECT_FALSE(f.isVisible());
}

// Every row, even the blank row 10, first puts the step list back to 0 and the petitioner to "C".
TEST_F(Popups, EveryRowFirstResetsTheStepAndThePetitioner) {
    Form1& f = started();
    forms().Form5().petitioner.clear();
    f.List1->setListIndex(12);
    f.List4->setListIndex(10); // a blank row
    EXPECT_EQ(f.List1->ListIndex(), 0);
    EXPECT_EQ(forms().Form5().petitioner, QStringLiteral("C"));
    EXPECT_TRUE(dialogs.messages.empty());

    // An open pay-period chooser takes the focus instead.
    forms().Form5().petitioner.clear();
    // With step 11 and the pay-period list open, row 8 does nothing: the step, the petitioner and
    // the weekly tick all stay as they were.
    f.List1->setListIndex(11);
    f.List3->setVisible(true);
    f.List4->setListIndex(8);
    EXPECT_EQ(f.List1->ListIndex(), 11);
    EXPECT_TRUE(forms().Form5().petitioner.isEmpty());
    EXPECT_EQ(forms().Form5().Check2->Value(), 0);
}

// Showing the split window puts the case in split custody, where row 1 is refused with a single
// message under the program title.
TEST_F(Popups, FormTwoIsRefusedInSplitCustody) {
    Form1& f = started();
    forms().Form19().Show();
    f.List4->setListIndex(1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Form #2 is not configured for split custody.  Please use Form #1"));
    EXPECT_EQ(dialogs.messages[0].title, vb::ProgramTitle);
}

TEST_F(Popups, FormOneInSplitCustodyRefreshesTheSplitWindow) {
    Form1& f = started();
    f.Text3->setText("40000");
    forms().Form19().Show();
    // Events are processed so that the split window has settled before its value sp4 is read.
    QCoreApplication::processEvents();
    const double before = f.sp4;
    f.Text4->setText("24000"); // changed behind the split window's back
    f.List4->setListIndex(0);
    // sp4 moves only if row 0 recomputed from the changed Text4.
    EXPECT_NE(f.sp4, before);
    EXPECT_EQ(forms().Form19().Label4->Caption(), vb::format(f.sp4, "$##,##0.00"));
    EXPECT_TRUE(dialogs.messages.empty()) << "the reversal of the worksheet runs silently in split custody";
    EXPECT_EQ(f.Text3->Text(), "40000") << "the inputs are back with their parents";
}

TEST_F(Popups, AWorksheetRowClosesTheListAndItsPreviewTakesTheFirstClick) {
    Form1& f = started();
    // The window goes to the screen's corner, so that the button and the list come up at known
    // places on the screen.
    f.Move(0, 0);
    ASSERT_TRUE(waitUntilActiveForGood(&f));
    // The mouse comes over "FORMS-PRINT": the list comes up.
    const QPoint button = f.Command5->mapToGlobal(f.Command5->rect().center());
    // On an X display the real pointer is moved, so the hover reaches the program as the user's
    // would; elsewhere the test's own mouse move is used.
    if (onXDisplay())
        QProcess::execute(
            QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(button.x()), QString::number(button.y())});
    else
        QTest::mouseMove(f.Command5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.List4->Visible(); }, HangMs));
    // The list's place on the screen is kept before it closes, for the pixel check at the end.
    const QRect listOnScreen(f.List4->mapToGlobal(QPoint(0, 0)), f.List4->size());

    // "  Worksheet Form #1": the list goes, the preview comes and takes the user's first click.
    userClick(f.List4->viewport(), f.List4->visualItemRect(f.List4->item(0)).center());
    Form8& preview = forms().Form8();
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.isVisible(); }, HangMs));
    EXPECT_FALSE(f.List4->Visible());
    ASSERT_TRUE(waitUntilActiveForGood(&preview));
    // The zoom and the count of replayed clicks are read before the click, so a zoom without a
    // replay proves that the preview took the first click itself.
    const int zoom = preview.TXTextControl1->zoom(), madeAgain = clicksMadeAgain();
    userClick(preview.menuBar, preview.menuBar->actionGeometry(preview.Zoomin).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview.TXTextControl1->zoom() > zoom; }, HangMs))
        << "the first click zoomed in";
    EXPECT_EQ(clicksMadeAgain(), madeAgain) << "the first click was taken, not one made again";

    // Back in the main window nothing of the list shows where it was.
    userClick(preview.menuBar, preview.menuBar->actionGeometry(preview.Exit).center());
    ASSERT_TRUE(waitUntilActiveForGood(&f));
    EXPECT_FALSE(f.List4->Visible());
    // The screen grab runs only on X. It waits until no pixel in the list's old place has the
    // list's background colour; only the RGB values are compared, not alpha.
    if (onXDisplay()) {
        const QColor listColour = f.List4->BackColor();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QImage shown = QGuiApplication::primaryScreen()
                                         ->grabWindow(0, listOnScreen.x(), listOnScreen.y(),
                                                      listOnScreen.width(), listOnScreen.height())
                                         .toImage();
                for (int y = 0; y < shown.height(); ++y)
                    for (int x = 0; x < shown.width(); ++x)
                        if (shown.pixelColor(x, y).rgb() == listColour.rgb()) return false;
                return true;
            },
            HangMs))
            << "the list's picture stays on the screen";
    }
}

// Each resource row requests its page from the local server and opens the help browser at the
// corner. Its width is 12000, or 15000 for row 9, and its height is 1000 below the screen's.
TEST_F(Popups, ResourcePagesOpenInTheHelpBrowser) {
    Form1& f = started();
    const struct {
        int row;
        const char* path;
        int width;
    } cases[] = {{5, "/2016freeforms/freeform.htm", 12000},
                 {7, "/supporttopics/", 12000},
                 {9, "/", 15000},
                 {11, "/supporttopics/contact.html", 12000}};
    int n = 0;
    for (const auto& c : cases) {
        // The list is shown before each choice because choosing a row hides it.
        f.List5->setVisible(true);
        f.List5->setListIndex(c.row);
        EXPECT_FALSE(f.List5->Visible());
        // Requests accumulate across cases, so the nth case waits for n requests in all.
        ASSERT_TRUE(waitForRequests(++n)) << c.row;
        EXPECT_EQ(server.requested.last(), QString::fromLatin1(c.path));
        Form18& browser = forms().Form18();
        EXPECT_TRUE(browser.isVisible());
        EXPECT_EQ(browser.Left(), 0);
        EXPECT_EQ(browser.Top(), 0);
        EXPECT_EQ(browser.Width(), c.width);
        EXPECT_EQ(browser.Height(), vb::Form::ScreenHeight() - 1000);
    }
    // Row 3 opens window 17 instead of a page.
    f.List5->setListIndex(3);
    EXPECT_TRUE(forms().isVisible(17));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Popups, AResourcePageThatCannotBeShownEndsSilently) {
    Form1& f = started();
    // The browser's static failure flag makes the page fail to load: the list still closes, no
    // message comes and the browser is not left loaded.
    Form18::failToLoad = true;
    f.List5->setVisible(true);
    f.List5->setListIndex(7);
    EXPECT_FALSE(f.List5->Visible());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(forms().isLoaded(18));
}

TEST_F(Popups, ProgramUpdatesFetchesTheFileListBehindTheUpdateWindow) {
    Form1& f = started();
    // The server answers the file list with one line, fetched by a hidden browser behind the
    // update window.
    server.page("/2016autoupdate/filelist.htm", "2016Vendrel--100\r\n");
    f.List5->setListIndex(1);
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(server.requested[0], QStringLiteral("/2016autoupdate/filelist.htm"));
    EXPECT_FALSE(forms().isVisible(18)) << "the browser works hidden";
    EXPECT_EQ(forms().Form24().Label1->Caption(), QStringLiteral("Choose your option of updating below..."));
    EXPECT_TRUE(forms().isVisible(24));
    EXPECT_FALSE(f.isVisible());
}

} // namespace
