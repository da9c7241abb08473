#pragma once
// The program configuration window: the custodial parent's colour, the wallpaper of the program's windows,
// the weekly amount and medical percentage on the worksheets, the update warnings and the word-processor
// selector. Each change takes effect at once and is kept in its settings file of the configuration folder.

#include "main/forms.h"

#include <exception>
#include <vector>

struct Form17Vars {
    QString chosencolor; // the colour chosen last, as it is stored: a "&H" text or a printed number
};

class Form17 : public AppForm, public Form17Vars {
  public:
    explicit Form17(Forms& owner);

    vb::Image* Image1 = nullptr; // wallpaper
    vb::Frame* colourPanel = nullptr;
    vb::Frame* wallpaperPanel = nullptr;
    vb::Frame* programPanel = nullptr;
    vb::Label *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
    vb::TextBox* Text1 = nullptr; // colour example
    vb::OptionButton *Option1 = nullptr, *Option2 = nullptr, *Option3 = nullptr, *Option4 = nullptr,
                     *Option5 = nullptr; // colours
    vb::OptionButton *Option6 = nullptr, *Option7 = nullptr, *Option8 = nullptr, *Option9 = nullptr,
                     *Option10 = nullptr, *Option11 = nullptr, *Option12 = nullptr, *Option13 = nullptr,
                     *Option14 = nullptr; // wallpapers 1 to 8, and none
    vb::CheckBox* Check1 = nullptr; // weekly child support
    vb::CheckBox* Check2 = nullptr; // medical percentage, never visible
    vb::CheckBox* Check3 = nullptr; // update warnings
    vb::CommandButton* Command1 = nullptr; // "Close Window"
    vb::CommandButton* Command3 = nullptr; // word-processor selector

    void Form_Load() override;
    void Form_Deactivate() override;

    // Paints the colour example with `chosencolor` and stores it in "vdl-ccolor.txt".
    void cselect();
    // Shows the wallpaper pictures of every window that has one.
    void showwallpaperimages();
    // Hides the wallpaper of every window that has one and records "no wallpaper" in "vdl-pic.txt".
    void hidewallpaperimages();
    // Shows picture n (1 to 8) in every window that has a wallpaper and records n in "vdl-pic.txt".
    void choosewallpaper(int n);

    // The stretched background pictures of the ten windows that carry the wallpaper, each window built (hidden)
    // when it does not exist yet.
    static std::vector<class vb::Image*> wallpaperImages(Forms& forms);
    // The message for a settings file of the configuration folder that cannot be written; the main window is
    // shown afterwards.
    static void settingsFileMessage(Forms& forms, const QString& fileName, const std::exception& error);
    // What start-up needs of the window without building it: the document window's weekly and medical
    // percentage boxes take the stored choices, as every load of the window gives them. With the update
    // warnings turned off the window is built after all: its load asks whether to turn them back on.
    static void startup(Forms& forms);

  private:
    // The stored weekly and medical-percentage choices (a 0 or 1; a missing file or another text changes
    // nothing) put on the document window's boxes and on the window's own `weekly` and `medical` when given.
    static void takeStoredChoices(Forms& forms, vb::CheckBox* weekly, vb::CheckBox* medical);
    // The update warnings' file holds a value of 0 (a missing file leaves them on).
    static bool updateWarningsOff(const QString& userp);
    void Check1_Click();
    void Check2_Click();
    void Check3_Click();
    void closeWindow();
    void startSelector();
    bool writeSetting(const QString& fileName, const QString& value);
    bool asking_ = false; // a question of this window is open: the switch to it is no switch away
};
