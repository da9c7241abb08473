// The program configuration window: its settings files, the colour rule of the input windows and the
// wallpaper rule of the ten windows with a wallpaper.

#include "documents/form5.h"
#include "adjustments/form11.h"
#include "adjustments/form7.h"
#include "main/form1.h"
#include "settings/appearance.h"
#include "settings/form17.h"
#include "tests/support/harness.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QTest>

namespace {

// Each settings file holds one value followed by a CR LF pair, so every expected file content
// below ends with this.
const QByteArray CrLf = "\r\n";

class Configuration : public AppTest {
  protected:
    QString file(const char* name) const { return configFolder() + QString::fromLatin1(name); }
    // A fresh configuration window, as every opening makes one.
    Form17& opened() {
        // Unloading first makes forms() build a new window, so the work an opening does (reading
        // the files, asking about updates, clearing the colour choice) runs again on every call.
        forms().unload(17);
        return forms().Form17();
    }
};

// The stored text keeps the bytes in blue, green, red order, e.g. &H00FFF0F8 splits into FF, F0,
// F8 and paints RGB(248, 240, 255), while the decimal 14745599 is 0xE0FFFF and paints RGB(255,
// 255, 224).
TEST_F(Configuration, ColoursAreStoredAsWrittenAndPaintInBlueGreenRedOrder) {
    start();
    Form17& f = opened();
    EXPECT_EQ(f.Caption(), QStringLiteral("Vendrel 2016 - Program Configuration"));
    const struct {
        vb::OptionButton* option;
        QByteArray stored;
        QColor colour;
    } cases[] = {
        {f.Option2, "&H00FFF0F8", vb::RGB(248, 240, 255)},
        {f.Option3, "&H00F0F0FF", vb::RGB(255, 240, 240)},
        {f.Option4, "&H00EEFFF5", vb::RGB(245, 255, 238)},
        {f.Option5, " 14745599 ", vb::RGB(255, 255, 224)},
        {f.Option1, "&H80000005", QApplication::palette().color(QPalette::Base)},
    };
    // Form7 is fetched once, so each pass checks that the same loaded window repaints when
    // ccolors() is called again.
    Form7& credits = forms().Form7();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // Setting the option alone writes the file and recolours Text1; no save button is pressed.
        c.option->setValue(true);
        EXPECT_EQ(readFile(file("vdl-ccolor.txt")), c.stored + CrLf);
        EXPECT_EQ(f.Text1->BackColor(), c.colour);
        // The other windows pick the colour up when they apply the rule.
        credits.ccolors();
        EXPECT_EQ(credits.Text5->BackColor(), c.colour);
        EXPECT_EQ(credits.Combo4->BackColor(), c.colour);
        forms().Form11().ccolors();
        EXPECT_EQ(forms().Form11().Text74->BackColor(), c.colour);
        form1().ccolors();
        EXPECT_EQ(form1().Combo17->BackColor(), c.colour);
    }
    // Every opening starts with no colour chosen.
    Form17& again = opened();
    for (vb::OptionButton* o : {again.Option1, again.Option2, again.Option3, again.Option4, again.Option5})
        EXPECT_FALSE(o->Value());
    // None of the five writes raises a message box.
    EXPECT_TRUE(dialogs.messages.empty());
}

// The rule takes &H hex in any case with an optional trailing &, and decimal with outer spaces. A
// negative decimal is read as 32 bits: -2147483643 plus 2^32 gives 0x80000005. It turns down nine
// hex digits, a bare &H, letters, empty text and inner spaces.
TEST_F(Configuration, ColourTextsTheRuleAccepts) {
    const struct {
        const char* text;
        std::optional<quint32> value;
    } cases[] = {
        {"&H00FFF0F8", 0x00FFF0F8u}, {"&hfff0f8&", 0x00FFF0F8u}, {"  14745599  ", 14745599u},
        {"-2147483643", 0x80000005u}, {"&H80000005", 0x80000005u}, {"&H123456789", std::nullopt},
        {"&H", std::nullopt},         {"abc", std::nullopt},      {"", std::nullopt},
        {"12 34", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(appearance::colourValue(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST_F(Configuration, AWallpaperChoiceReachesAllTenWindowsAndRemovingItHidesThem) {
    start();
    Form17& f = opened();
    f.Option14->setValue(true);
    EXPECT_EQ(readFile(file("vdl-pic.txt")), "0" + CrLf);
    // isVisibleTo(form) checks each picture against its own window, so no window has to be shown
    // for the test.
    for (vb::Image* image : Form17::wallpaperImages(forms()))
        EXPECT_FALSE(image->isVisibleTo(image->form())) << image->form()->metaObject()->className();
    f.Option8->setValue(true);
    EXPECT_EQ(readFile(file("vdl-pic.txt")), "3" + CrLf);
    // The list is gathered again after the new choice, and exactly ten windows must report a
    // picture.
    const std::vector<vb::Image*> images = Form17::wallpaperImages(forms());
    ASSERT_EQ(images.size(), 10u);
    for (vb::Image* image : images) {
        EXPECT_TRUE(image->isVisibleTo(image->form())) << image->form()->metaObject()->className();
        EXPECT_TRUE(image->hasPicture()) << image->form()->metaObject()->className();
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

// The picture Option10 needs is deleted first; the choice is quietly dropped and the earlier
// number 2 from Option7 stays in the file.
TEST_F(Configuration, AMissingPictureKeepsTheStoredNumber) {
    start();
    Form17& f = opened();
    f.Option7->setValue(true);
    QFile::remove(programFolder() + "5.jpg");
    f.Option10->setValue(true);
    EXPECT_EQ(readFile(file("vdl-pic.txt")), "2" + CrLf);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Configuration, AWindowBuiltAgainTakesTheStoredWallpaper) {
    start();
    opened().Option9->setValue(true);
    // Unloading Form7 makes the next Form7() call build it afresh from the stored wallpaper
    // number.
    forms().unload(7);
    EXPECT_TRUE(forms().Form7().Image1->hasPicture());
    // None stored: the rebuilt window hides its picture.
    opened().Option14->setValue(true);
    forms().unload(7);
    Form7& credits = forms().Form7();
    EXPECT_FALSE(credits.Image1->isVisibleTo(&credits));
    EXPECT_FALSE(credits.Image1->hasPicture());
}

TEST_F(Configuration, AnUnwritableWallpaperFileGivesTheSettingsMessage) {
    start();
    Form1& main = form1();
    writeFile(file("vdl-pic.txt"), "2" + CrLf);
    // The file is made read-only for its owner, so the write that Option6 attempts fails.
    QFile::setPermissions(file("vdl-pic.txt"), QFileDevice::ReadOwner);
    // Hidden first, so the test can see that the failure path shows the main window again.
    main.Hide();
    opened().Option6->setValue(true);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Unable to access the file \r\n\r\n" + file("vdl-pic.txt") +
                  "\r\n\r\nMake sure this file is not marked 'Read Only'.  if this error continues, please delete "
                  "the file manually and restart.\r\n\r\nMake sure you have read/write access to all the files in "
                  "that folder.");
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(readFile(file("vdl-pic.txt")), "2" + CrLf);
}

TEST_F(Configuration, TheWeeklyAndMedicalSettingsFollowTheirFiles) {
    start();
    Form5& f5 = forms().Form5();
    const struct {
        QByteArray weekly;
        int expected; // -1: unchanged
    } cases[] = {{" 1 ", 1}, {" 0 ", 0}, {" 2 ", -1}, {"yes", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weekly.toStdString());
        // Both Form5 boxes are preset to 1 on each pass, so an unaccepted file leaves 1 behind.
        f5.Check2->setValueQuietly(1);
        f5.Check1->setValueQuietly(1);
        writeFile(file("vdl-weekly.txt"), c.weekly + CrLf);
        writeFile(file("vdl-medpercent.txt"), c.weekly + CrLf);
        Form17& f = opened();
        // The -1 cases map to the preset 1, e.g. " 2 " expects 1.
        const int expected = c.expected < 0 ? 1 : c.expected;
        EXPECT_EQ(f5.Check2->Value(), expected);
        EXPECT_EQ(f5.Check1->Value(), expected);
        // Form17's own boxes are checked only for accepted values, since the rejected cases fix no
        // expectation for them.
        if (c.expected >= 0) {
            EXPECT_EQ(f.Check1->Value(), expected);
            EXPECT_EQ(f.Check2->Value(), expected);
        }
        EXPECT_EQ(readFile(file("vdl-weekly.txt")), c.weekly + CrLf) << "reading writes nothing";
    }
    Form17& f = opened();
    // Ticking Form17's Check1 both rewrites vdl-weekly.txt and sets Form5's Check2 at once.
    f.Check1->setValue(1);
    EXPECT_EQ(readFile(file("vdl-weekly.txt")), " 1 " + CrLf);
    EXPECT_EQ(f5.Check2->Value(), 1);
    f.Check1->setValue(0);
    EXPECT_EQ(readFile(file("vdl-weekly.txt")), " 0 " + CrLf);
    EXPECT_EQ(f5.Check2->Value(), 0);
    EXPECT_FALSE(f.Check2->isVisibleTo(&f));
}

// With update warnings on (1), start-up reads the weekly and medical files into Form5 and List4's
// entry 8 without writing any file back.
TEST_F(Configuration, StartUpHandsTheStoredChoicesToTheDocumentsAndAsksNothingWhileWarningsAreOn) {
    writeFile(file("vdl-autoupdateconfig.txt"), " 1 " + CrLf);
    writeFile(file("vdl-weekly.txt"), " 1 " + CrLf);
    writeFile(file("vdl-medpercent.txt"), " 1 " + CrLf);
    start();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(forms().Form5().Check2->Value(), 1);
    EXPECT_EQ(forms().Form5().Check1->Value(), 1);
    EXPECT_EQ(form1().List4->List(8), QStringLiteral("  Show Weekly Support - Yes"));
    EXPECT_EQ(readFile(file("vdl-autoupdateconfig.txt")), " 1 " + CrLf) << "nothing is written back";
}

TEST_F(Configuration, UpdateWarningsOffAskAtEveryOpening) {
    writeFile(file("vdl-autoupdateconfig.txt"), " 0 " + CrLf);
    const QString question =
        "The update warning feature in this program has been turned off.  Not updating this program could result "
        "in missing tax information, inaccurate child support calculations, or loss of features.\r\n\r\nWould you "
        "like to turn it back on?";
    // Start-up creates the window and asks; No keeps 0.
    dialogs.answers = {vb::vbNo};
    start();
    ASSERT_EQ(dialogs.texts(), QStringList({question}));
    EXPECT_EQ(dialogs.messages[0].style, vb::vbYesNo);
    EXPECT_EQ(readFile(file("vdl-autoupdateconfig.txt")), " 0 " + CrLf);
    // The next opening asks again; Yes leaves 1.
    dialogs.messages.clear();
    dialogs.answers = {vb::vbYes};
    // A fresh opening reads the 0 again and asks again; the Yes ticks Check3 and stores 1.
    Form17& f = opened();
    EXPECT_EQ(dialogs.texts(), QStringList({question}));
    EXPECT_EQ(f.Check3->Value(), 1);
    EXPECT_EQ(readFile(file("vdl-autoupdateconfig.txt")), " 1 " + CrLf);
    // Turned on, an opening asks nothing.
    dialogs.messages.clear();
    opened();
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Configuration, TheWordProcessorLinkStartsTheSelector) {
    start();
    Form17& f = opened();
    // Cleared so that anything launched during start-up is not counted.
    launcher.started.clear();
    f.Label4->Click();
    f.Command3->press();
    // The link click and Command3 each start the selector once, from the program folder and with
    // no arguments.
    ASSERT_EQ(launcher.started.size(), 2u);
    for (const auto& s : launcher.started) {
        EXPECT_EQ(s.program, programFolder() + "vdlwpselect");
        EXPECT_TRUE(s.arguments.isEmpty());
    }
}

TEST_F(Configuration, ClosingOrSwitchingAwayShowsTheMainWindowAndUnloads) {
    start();
    Form1& main = form1();
    main.Hide();
    Form17& f = opened();
    f.Show();
    // Command1 shows the hidden main window again and unloads Form17.
    f.Command1->press();
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(forms().isLoaded(17));

    Form17& g = opened();
    g.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g, HangMs));
    main.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main, HangMs));
    // Activating the main window unloads Form17 only once the activation arrives, so the test
    // polls instead of checking right away.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !forms().isLoaded(17); }, HangMs));
}

} // namespace
