/*
 * Builds and runs the program configuration window. The constructor lays out three rounded panels,
 * creates the colour and wallpaper options from two tables, and wires each option, box, button and
 * label to a handler. Form_Load then centres the window, clears the colour options, and puts the
 * stored choices on the boxes and the background. Each handler applies its change at once and
 * stores it as a one-line file in the main window's userp folder, mostly through writeSetting. The
 * asking_ flag is raised while a question of this window is open, which stops Form_Deactivate from
 * closing the window.
 */
#include "settings/form17.h"


#include "caseinfo/form10.h"
#include "caseinfo/form21.h"
#include "documents/affidavit/form2.h"
#include "documents/form5.h"
#include "adjustments/form7.h"
#include "main/form1.h"
#include "platform/activation.h"
#include "platform/dialogs.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "platform/wholefile.h"
#include "settings/appearance.h"
#include "settings/form12.h"
#include "tools/form20.h"
#include "tools/form22.h"
#include "tools/form25.h"

#include <QApplication>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>

namespace {

using vb::CrLf;

// One colour option. `option` points at the Form17 field that the loop fills. `stored` is the text
// written to vdl-ccolor.txt, and null means LemonChiffon printed as a number. `top` is in form
// twips and becomes a panel position by subtracting the panel's top of 390.
struct ColourChoice {
    vb::OptionButton* Form17::*option;
    const char* name;
    const char* caption;
    const char* stored;
    int top;
};
const ColourChoice Colours[] = {
    {&Form17::Option1, "Option1", "Alabaster", "&H80000005", 450},
    {&Form17::Option2, "Option2", "Lilac", "&H00FFF0F8", 765},
    {&Form17::Option3, "Option3", "Petal", "&H00F0F0FF", 1080},
    {&Form17::Option4, "Option4", "Mint", "&H00EEFFF5", 1395},
    {&Form17::Option5, "Option5", "Lemon Chiffon", nullptr, 1680}, // stored as a number
};
// The value Option5 stores, written with vb::printNumber rather than as an "&H" text like the
// other colours.
constexpr double LemonChiffon = 14745599;

// One wallpaper option: `n` is the picture number 1 to 8 handed to choosewallpaper, and 0 marks
// the entry that hides the pictures instead.
struct WallpaperChoice {
    vb::OptionButton* Form17::*option;
    const char* name;
    const char* caption;
    int n;
};
const WallpaperChoice Wallpapers[] = {
    {&Form17::Option6, "Option6", "Wooden You Know", 1},
    {&Form17::Option7, "Option7", "Gray Horizontal", 2},
    {&Form17::Option8, "Option8", "Cloudy With Some Blue", 3},
    {&Form17::Option9, "Option9", "Blue Vertical", 4},
    {&Form17::Option10, "Option10", "Ye Old Parchment", 5},
    {&Form17::Option11, "Option11", "Gray Vertical", 6},
    {&Form17::Option12, "Option12", "Tangled Up In Knots", 7},
    {&Form17::Option13, "Option13", "A Stitch In Time", 8},
    {&Form17::Option14, "Option14", "Remove Wallpaper", 0},
};

// The panels are drawn as rounded areas; the options inside them are placed relative to the panel.
vb::Frame* panel(vb::Frame* f, const QColor& colour) {
    // The group box loses its border and gets rounded corners; colour.name() gives the "#rrggbb"
    // form that the style sheet reads.
    f->setStyleSheet(QStringLiteral("QGroupBox { border: none; border-radius: 8px; background: %1; }")
                         .arg(colour.name()));
    return f;
}

} // namespace

Form17::Form17(Forms& owner) : AppForm(owner) {
    setCaption(QStringLiteral("Vendrel 2016 - Program Configuration"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    Move(0, 0, 8295, 5235);
    setBackColor(vb::colorFromVb(0x00E0E0E0));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    setFont(font);

    // Spans the whole window as its background; it is lowered below every other control at the end
    // of the constructor.
    Image1 = make<vb::Image>(QStringLiteral("Image1"), this, 0, 0, 8295, 5235);

    // Colour area.
    panel(make<vb::Frame>(QStringLiteral("Shape1"), this, 90, 45, 5640, 2610),
                             vb::colorFromVb(0x00C0C0C0));
    Label1 = make<vb::Label>(QStringLiteral("Label1"), this, 315, 90, 2970, 255);
    Label1->setCaption(QStringLiteral("Change color of Custodial Parent areas:"));
    colourPanel = panel(make<vb::Frame>(QStringLiteral("Shape2"), this, 780, 390, 1750, 1620),
                        vb::colorFromVb(0x00A0C4E2));
    for (const ColourChoice& c : Colours) {
        // Table positions are in form twips, so the panel's origin is subtracted: Option1 lands
        // 855 - 780 = 75 across and 450 - 390 = 60 down inside the panel.
        auto* o = make<vb::OptionButton>(QString::fromLatin1(c.name), colourPanel, 855 - 780, c.top - 390,
                                         1600, 240);
        o->setCaption(QString::fromLatin1(c.caption));
        o->setLayoutDirection(Qt::RightToLeft); // the button on the right of its caption
        this->*c.option = o;
        const QString stored = c.stored ? QString::fromLatin1(c.stored) : vb::printNumber(LemonChiffon);
        // Each button captures its own stored text. A click makes that text the chosen colour, and
        // cselect paints the example and saves it.
        o->Click = [this, stored] {
            chosencolor = stored;
            cselect();
        };
    }
    Label2 = make<vb::Label>(QStringLiteral("Label2"), this, 3285, 195, 1500, 210);
    Label2->setCaption(QStringLiteral("Color Example"));
    Text1 = make<vb::TextBox>(QStringLiteral("Text1"), this, 3240, 405, 1725, 1185);
    Text1->setLocked(true);
    Text1->setFocusPolicy(Qt::NoFocus);

    // Wallpaper area.
    wallpaperPanel = panel(make<vb::Frame>(QStringLiteral("Shape3"), this, 5895, 45, 2265, 3705),
                           vb::colorFromVb(0x00C0E0FF));
    Label3 = make<vb::Label>(QStringLiteral("Label3"), wallpaperPanel, 0, 270, 2265, 255);
    Label3->setCaption(QStringLiteral("PROGRAM WALLPAPER"));
    Label3->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    for (const WallpaperChoice& w : Wallpapers) {
        const bool none = w.n == 0;
        const int left = none ? 6120 : 6075;
        // Pictures stack 270 twips apart from 630, so n = 3 sits at 630 + 540 = 1170 (1125 in the
        // panel). The none option sits lower, at 3240, and slightly further right.
        const int top = none ? 3240 : 630 + 270 * (w.n - 1);
        // As wide as the panel allows, for "Cloudy With Some Blue".
        auto* o = make<vb::OptionButton>(QString::fromLatin1(w.name), wallpaperPanel, left - 5895, top - 45,
                                         2265 - 30 - (left - 5895), 240);
        o->setCaption(QString::fromLatin1(w.caption));
        this->*w.option = o;
        const int n = w.n;
        o->Click = [this, n] {
            if (n == 0)
                hidewallpaperimages();
            else
                choosewallpaper(n);
        };
    }

    // Document and program area.
    programPanel = panel(make<vb::Frame>(QStringLiteral("Shape4"), this, 30, 2730, 5640, 2025),
                         vb::colorFromVb(0x00A0C4E2));
    Check1 = make<vb::CheckBox>(QStringLiteral("Check1"), programPanel, 180, 135, 5200, 255);
    Check1->setCaption(QStringLiteral("Show Weekly Child Support -- when checked"));
    Check3 = make<vb::CheckBox>(QStringLiteral("Check3"), programPanel, 180, 540, 4845, 825);
    Check3->setCaption(QStringLiteral(
        "When not checked, program ignores warnings that the program was unable to check for free - "
        "sometimes critical - updates when the program starts.    WE STRONGLY RECOMMEND THIS BE CHECKED."));
    // Starts checked; Form_Load turns it off only when the update-warnings file holds 0.
    Check3->setValueQuietly(1);
    Command3 = make<vb::CommandButton>(QStringLiteral("Command3"), programPanel, 210, 1530, 195, 195);
    Label4 = make<vb::Label>(QStringLiteral("Label4"), programPanel, 495, 1530, 5000, 255);
    Label4->setCaption(QStringLiteral("Select a different word processor (such as Word or WordPerfect)"));
    Label4->setCursor(Qt::PointingHandCursor);
    // Placed far outside the 8295-twip window and hidden, yet it still takes the stored medical
    // choice and keeps its Click handler.
    Check2 = make<vb::CheckBox>(QStringLiteral("Check2"), this, 20000, 20000, 4000, 255);
    Check2->setCaption(QStringLiteral("Show Medical Percentage on Form #1 -- when checked"));
    Check2->setVisible(false);

    Command1 = make<vb::CommandButton>(QStringLiteral("Command1"), this, 6165, 4455, 1500, 510);
    Command1->setCaption(QStringLiteral("Close Window"));

    Check1->Click = [this] { Check1_Click(); };
    Check2->Click = [this] { Check2_Click(); };
    Check3->Click = [this] { Check3_Click(); };
    Command1->Click = [this] { closeWindow(); };
    Command3->Click = [this] { startSelector(); };
    Label4->Click = [this] { startSelector(); };
    Image1->lower();
}

// ---- Load and closing
// ---------------------------------------------------------------------------------------

void Form17::Form_Load() {
    Form1& main = forms.Form1();
    // Each step on its own: one that fails leaves its controls as they were.
    Move(ScreenWidth() / 2 - Width() / 2, ScreenHeight() / 2 - Height() / 2);
    // Ensures no colour option shows as chosen on load. An auto-exclusive button cannot be
    // unchecked directly, so exclusivity is switched off around setChecked(false), with the
    // button's signals blocked meanwhile.
    for (const ColourChoice& c : Colours) {
        vb::OptionButton* o = this->*c.option;
        const QSignalBlocker quiet(o);
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
    // Turning the warnings off here asks, at every creation, whether to turn them back on.
    if (updateWarningsOff(main.userp)) Check3->setValue(0);
    // The window's own boxes and the document window's boxes take the stored weekly and medical
    // choices together.
    takeStoredChoices(forms, Check1, Check2);
    // Without a stored picture (or with none) the window keeps its own.
    Image1->loadPicture(main.ap + QStringLiteral("vdlconfig.jpg"));
    const std::optional<QString> n = appearance::wallpaperNumber(main.userp);
    // A stored number other than 0 replaces vdlconfig.jpg with that wallpaper; a missing file or
    // "0" keeps vdlconfig.jpg.
    if (n && vb::val(*n) != 0) Image1->loadPicture(appearance::wallpaperFile(main.ap, *n));
}

void Form17::takeStoredChoices(Forms& forms, vb::CheckBox* weekly, vb::CheckBox* medical) {
    // The boxes take the stored values; the files already hold them, so nothing is written back.
    const QString userp = forms.Form1().userp;
    Form5& f5 = forms.Form5();
    const auto take = [&userp](const char* file, std::initializer_list<vb::CheckBox*> boxes) {
        try {
            // A number as the file holds it; a text that is none changes nothing.
            bool number = false;
            const double value =
                textfile::readFirstLine(userp + QString::fromLatin1(file)).trimmed().toDouble(&number);
            // Only 0 and 1 count: "1" sets every given box, while "2", a word or an empty line
            // leaves them as they were. A null box, as startup passes, is skipped.
            if (!number || (value != 0 && value != 1)) return;
            for (vb::CheckBox* box : boxes)
                if (box) box->setValueQuietly(int(value));
        } catch (const vb::Error&) {
        }
    };
    take("vdl-weekly.txt", {weekly, f5.Check2});
    take("vdl-medpercent.txt", {medical, f5.Check1});
}

bool Form17::updateWarningsOff(const QString& userp) {
    try {
        return vb::val(textfile::readFirstLine(userp + QStringLiteral("vdl-autoupdateconfig.txt"))) == 0;
    } catch (const vb::Error&) {
        return false;
    }
}

void Form17::startup(Forms& forms) {
    // Either way the document window's boxes get the stored choices, because building this window
    // runs Form_Load, which calls takeStoredChoices itself.
    if (updateWarningsOff(forms.Form1().userp))
        forms.Form17();
    else
        takeStoredChoices(forms, nullptr, nullptr);
}

void Form17::Form_Deactivate() {
    // Losing activation closes nothing while a question of this window is open or once the window
    // is unloaded.
    if (asking_ || isUnloaded()) return;
    // Switching to any other window closes this one, once the switch has settled (a window it opens itself
    // may hand the activation straight back).
    QPointer<Form17> self(this);
    // Deferred to the event loop so the checks run on the settled state. The QPointer turns null
    // if the window is destroyed before the timer fires.
    QTimer::singleShot(0, this, [self] {
        // The window stays open when it has the activation back, when a modal dialog is up, or
        // when it is no longer shown.
        if (!self || self->isUnloaded() || self->asking_ || vb::Activation::rules().active() == self) return;
        if (QApplication::activeModalWidget()) return;
        if (!self->isVisible()) return;
        self->closeWindow();
    });
}

void Form17::closeWindow() {
    forms.Form1().Show();
    Unload();
}

void Form17::startSelector() {
    // Starts the word-processor selector program from the main window's ap folder; the button and
    // the label both lead here.
    platform::startProgram(forms.Form1().ap + QStringLiteral("vdlwpselect"));
}

// ---- Settings
// -----------------------------------------------------------------------------------------------

void Form17::settingsFileMessage(Forms& forms, const QString& fileName, const std::exception& error) {
    Form1& main = forms.Form1();
    // The message names the full path in the userp folder and the error met; the main window is
    // shown after it.
    vb::MsgBox(Form1::fileAccessMessage(main.userp + fileName, error));
    main.Show();
}

// Writes one settings line; a folder or file that refuses it gives the settings-file message.
bool Form17::writeSetting(const QString& fileName, const QString& value) {
    try {
        textfile::writeLines(forms.Form1().userp + fileName, {value});
        return true;
    } catch (const vb::Error& e) {
        // Only access and path-not-found errors bring up the message; any other write error just
        // returns false. asking_ stays raised while the message holds the activation, so
        // Form_Deactivate does not close the window under it.
        if (textfile::isAccessError(e.number()) || e.number() == vb::ErrPathNotFound) {
            asking_ = true;
            settingsFileMessage(forms, fileName, e);
            asking_ = false;
        }
        return false;
    }
}

void Form17::cselect() {
    const std::optional<quint32> value = appearance::colourValue(chosencolor);
    // A chosen text that appearance::colourValue cannot read changes neither the example nor the
    // file.
    if (!value) return;
    Text1->setBackColor(vb::colorFromVb(*value));
    try {
        // A failed write here is passed over silently, unlike the message that writeSetting gives.
        textfile::writeLines(forms.Form1().userp + QStringLiteral("vdl-ccolor.txt"), {chosencolor});
    } catch (const vb::Error&) {
    }
}

void Form17::Check1_Click() {
    // The document window's matching box follows first, then the choice is stored as a printed 0
    // or 1.
    forms.Form5().Check2->setValueQuietly(Check1->Value());
    writeSetting(QStringLiteral("vdl-weekly.txt"), vb::printNumber(Check1->Value()));
}

void Form17::Check2_Click() {
    forms.Form5().Check1->setValueQuietly(Check2->Value());
    writeSetting(QStringLiteral("vdl-medpercent.txt"), vb::printNumber(Check2->Value()));
}

void Form17::Check3_Click() {
    const QString file = QStringLiteral("vdl-autoupdateconfig.txt");
    writeSetting(file, vb::printNumber(Check3->Value()));
    // Turning the warnings on only stores the 1; turning them off stores 0 and then asks, with
    // asking_ raised around the question.
    if (Check3->Value() == 1) return;
    asking_ = true;
    const int answer = vb::MsgBox(
        QStringLiteral("The update warning feature in this program has been turned off.  Not updating this "
                       "program could result in missing tax information, inaccurate child support "
                       "calculations, or loss of features.") +
            CrLf + CrLf + QStringLiteral("Would you like to turn it back on?"),
        vb::vbYesNo);
    asking_ = false;
    if (answer != vb::vbYes) return;
    // A Yes checks the box again and rewrites the file, which then holds 1 again.
    Check3->setValue(1);
    writeSetting(file, vb::printNumber(Check3->Value()));
}

// ---- Wallpaper
// ----------------------------------------------------------------------------------------------

std::vector<vb::Image*> Form17::wallpaperImages(Forms& forms) {
    // Ten pictures in a fixed order, this window's own Image1 among them; every hide, show and
    // load goes through this list.
    return {forms.Form1().Image4,  forms.Form2().Image1,  forms.Form7().Image1,  forms.Form12().Image2,
            forms.Form20().Image1, forms.Form21().Image2, forms.Form17().Image1, forms.Form10().Image1,
            forms.Form22().Image1, forms.Form25().Image1};
}

void Form17::showwallpaperimages() {
    for (vb::Image* image : wallpaperImages(forms))
        image->setVisible(true);
}

void Form17::choosewallpaper(int n) {
    // The pictures are made visible first, in case "Remove Wallpaper" hid them earlier.
    showwallpaperimages();
    const QString number = QString::number(n);
    const QString file = appearance::wallpaperFile(forms.Form1().ap, number);
    // A picture that cannot be loaded ends the choice: the file keeps the old number.
    for (vb::Image* image : wallpaperImages(forms))
        if (!image->loadPicture(file)) return;
    writeSetting(QStringLiteral("vdl-pic.txt"), number);
}

void Form17::hidewallpaperimages() {
    for (vb::Image* image : wallpaperImages(forms))
        image->setVisible(false);
    // A stored "0" is what Form_Load reads as no wallpaper.
    writeSetting(QStringLiteral("vdl-pic.txt"), QStringLiteral("0"));
}
