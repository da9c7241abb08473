#pragma once
// The main window: it starts and ends the program, holds every input of the case in its frames, converts the
// amounts entered per pay period into yearly figures and leads the user through the case.

#include "main/forms.h"
#include "platform/runtime.h"

#include <QDate>
#include <QPointer>
#include <exception>

class Form1 : public AppForm {
  public:
    explicit Form1(Forms& owner);
    ~Form1() override;

    // ---- Case input record
    // --------------------------------------------------------------------------------- Parent names.
    vb::Frame* Frame1 = nullptr;
    vb::TextBox *Text1 = nullptr, *Text2 = nullptr;
    // Income: wage, self-employment, alimony, other taxable income without FICA (NCP odd, CP even).
    vb::Frame* Frame2 = nullptr;
    vb::TextBox *Text3 = nullptr, *Text4 = nullptr, *Text5 = nullptr, *Text6 = nullptr, *Text7 = nullptr,
                *Text8 = nullptr, *Text9 = nullptr, *Text10 = nullptr;
    // Other income: description, amount per row; ticks Federal Tax, State Tax, FICA, Pension.
    vb::Frame* Frame7 = nullptr;
    vb::TextBox *Text27 = nullptr, *Text28 = nullptr, *Text29 = nullptr, *Text30 = nullptr, *Text33 = nullptr,
                *Text34 = nullptr, *Text35 = nullptr, *Text36 = nullptr;
    vb::CheckBox *Check1 = nullptr, *Check2 = nullptr, *Check3 = nullptr, *Check4 = nullptr,
                 *Check5 = nullptr, *Check6 = nullptr, *Check7 = nullptr, *Check8 = nullptr,
                 *Check9 = nullptr, *Check10 = nullptr, *Check11 = nullptr, *Check12 = nullptr,
                 *Check13 = nullptr, *Check14 = nullptr, *Check15 = nullptr, *Check16 = nullptr;
    // Qualified additional dependents.
    vb::Frame* Frame3 = nullptr;
    vb::ComboBox *Combo1 = nullptr, *Combo2 = nullptr;
    vb::ListBox* List2 = nullptr;
    // Tax information.
    vb::Frame* Frame4 = nullptr;
    vb::ComboBox *Combo3 = nullptr, *Combo4 = nullptr, *Combo5 = nullptr, *Combo6 = nullptr,
                 *Combo7 = nullptr, *Combo8 = nullptr, *Combo9 = nullptr, *Combo10 = nullptr,
                 *Combo11 = nullptr, *Combo12 = nullptr;
    // Other deductions.
    vb::Frame* Frame5 = nullptr;
    vb::TextBox *Text11 = nullptr, *Text12 = nullptr, *Text13 = nullptr, *Text14 = nullptr, *Text15 = nullptr,
                *Text16 = nullptr, *Text17 = nullptr, *Text18 = nullptr, *Text19 = nullptr, *Text20 = nullptr,
                *Text21 = nullptr, *Text22 = nullptr, *Text23 = nullptr, *Text24 = nullptr, *Text25 = nullptr,
                *Text26 = nullptr, *Text31 = nullptr, *Text32 = nullptr;
    vb::ComboBox *Combo15 = nullptr, *Combo17 = nullptr;
    vb::CheckBox* Check18 = nullptr;
    // Children.
    vb::Frame* Frame6 = nullptr;
    vb::ComboBox *Combo13 = nullptr, *Combo14 = nullptr;
    vb::CheckBox* Check17 = nullptr;
    // Client files panel.
    vb::Frame* Frame13 = nullptr;
    vb::CheckBox* Check21 = nullptr;
    vb::CommandButton *Command10 = nullptr, *Command13 = nullptr;
    vb::CommandButton *Command11 = nullptr, *Command12 = nullptr; // "SAVE A FILE", "DELETE A FILE"
    vb::Label* Label2 = nullptr;                                  // "Click here to copy previous year files"
    vb::ComboBox* Drive1 = nullptr; // the mounted volumes of this computer

    // Step list, pay-period chooser, popups.
    vb::ListBox *List1 = nullptr, *List3 = nullptr, *List4 = nullptr, *List5 = nullptr;

    // Right-hand buttons and the buttons inside the frames.
    vb::CommandButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr,
                      *Command5 = nullptr, *Command6 = nullptr, *Command7 = nullptr, *Command8 = nullptr,
                      *Command9 = nullptr, *Command14 = nullptr, *Command15 = nullptr, *Command17 = nullptr,
                      *Command20 = nullptr, *Command21 = nullptr, *Command22 = nullptr, *Command23 = nullptr,
                      *Command24 = nullptr, *Command27 = nullptr;

    // Labels: captions, links, results and status lines.
    vb::Label *Label1 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr, *Label6 = nullptr,
              *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr, *Label11 = nullptr,
              *Label12 = nullptr, *Label13 = nullptr, *Label14 = nullptr, *Label15 = nullptr,
              *Label16 = nullptr, *Label17 = nullptr, *Label18 = nullptr, *Label19 = nullptr,
              *Label20 = nullptr, *Label21 = nullptr, *Label22 = nullptr, *Label23 = nullptr,
              *Label24 = nullptr, *Label25 = nullptr, *Label26 = nullptr, *Label27 = nullptr,
              *Label29 = nullptr, *Label31 = nullptr, *Label32 = nullptr, *Label33 = nullptr,
              *Label34 = nullptr, *Label35 = nullptr, *Label36 = nullptr, *Label37 = nullptr,
              *Label39 = nullptr, *Label40 = nullptr, *Label41 = nullptr, *Label42 = nullptr,
              *Label43 = nullptr, *Label44 = nullptr, *Label45 = nullptr, *Label46 = nullptr,
              *Label47 = nullptr, *Label48 = nullptr, *Label49 = nullptr, *Label50 = nullptr,
              *Label51 = nullptr, *Label52 = nullptr, *Label53 = nullptr, *Label54 = nullptr,
              *Label55 = nullptr, *Label56 = nullptr, *Label57 = nullptr, *Label58 = nullptr,
              *Label59 = nullptr, *Label60 = nullptr, *Label61 = nullptr, *Label62 = nullptr,
              *Label63 = nullptr, *Label64 = nullptr, *Label65 = nullptr, *Label66 = nullptr,
              *Label67 = nullptr, *Label68 = nullptr, *Label69 = nullptr, *Label70 = nullptr,
              *Label94 = nullptr, *Label95 = nullptr;
    vb::Image* Image4 = nullptr;

    // ---- Public variables
    // ----------------------------------------------------------------------------------
    QString ap;                // program folder, with a trailing separator
    QString userp;             // configuration folder, with a trailing separator
    QString userppreviousyear; // fallback folder of the word-processor check
    QString firmname;          // installation data: printed after "Prepared by "
    int silentload = 0;        // 1 while a client file is read or the surtax lists are filled
    double m = 0;              // value of the amount box that last received the focus
    QString m1;                // lower-case name of the amount box waiting for a pay period
    QString m2;                // code of the chosen pay period
    int oold = 0;              // -3 while a client file restores the other-income ticks
    int f7old = 0;             // 1 while a client file restores the credits and overrides windows
    int skipgray = 0;          // income series: low-income exemption switched off
    int split = 0;             // split custody: 0 off, 1 window active, 2 computed
    int splitx = 0, splity = 0;
    QString sp1, sp2, sp3;
    double sp4 = 0, sp5 = 0, sp6 = 0;
    QString splitowe, splitowe1;
    double splitoriginalhealthinsurance1 = 0, splitoriginalhealthinsurance2 = 0;
    vb::Var f;           // hover id of the button under the mouse; scratch path of start-up
    QString f2open;      // client file to open
    int commandline = 0; // 1 once the command-line file has been opened
    QString f2save, temp, password, tempload;
    int rr = 0, vv = 0, ll = 0, ss = 0, cc = 0, hh = 0, oo = 0, pp = 0, lodlod = 0;
    int ip = 0; // pension wizard: 1 NCP, 2 CP

    // The program's command line: one optional client-file path, used whole. Set before the window is built.
    static QString commandLine;

    // ---- Public procedures
    // ---------------------------------------------------------------------------------
    void getprogrampaths();
    QString StripTerminator(const QString& sInput);
    void checkifwordprocessorselected();
    void binary2text();
    void helpaccesserror();
    // Removes the complete copies that saves cut off left under temporary names.
    void removeLeftoverCopies();
    // Tells that a data file is too large to be read.
    void tooLarge(const QString& path);
    // The message for a settings or results file that cannot be written: its path, then the advice about
    // read-only files and access rights, or, for a failure that is no refusal of access (a full disk), the
    // system's reason.
    static QString fileAccessMessage(const QString& path, const std::exception& error);
    void removeoldforms();
    // The documents the program wrote into the configuration folder, in this run or earlier ones.
    QStringList generatedFiles() const;
    void remember();
    void ccolors();
    void period();
    void overlimit();
    void cashmedicalcalc_july();
    void help();
    void ident();
    void clear();
    // The message for a client file of the old DOS program.
    void oldfile();
    // Settings read at start-up: the document defaults of "vdlmem.txt" and the wallpaper of "vdl-pic.txt".
    void readDocumentDefaults(bool createWhenMissing);
    // A case without a firm name of its own takes the installation's; one it holds is never replaced.
    void takeInstallationFirmName();
    void readWallpaper();
    void hidewallpaper();
    // Shows a page of the maker's web site in the help browser window; false when that cannot be done.
    bool showHelpPage(const QString& path);

    // ---- Help pages, keyboard commands, popups and the button column
    void nofontbold(); // the bold set back to normal weight, except the button of the hover id `f`
    void Form_MouseMove() override;

  private:
    class Failures; // the failures met by one context help or one key-down
    void wireHelpAndButtons();
    void contextHelp(Failures& failures);
    bool openPage(const QString& address, int width, int heightLess, bool place);
    void helpPage(const QString& path, const QString& topic, bool topicsReferral);
    void hover(int id, vb::CommandButton* button);
    bool chooserTakesFocus();
    void List4_Click();
    void List5_Click();
    int popupRowAtPress_ = -1;
    bool formsRowPressed_ = false; // the user's press on a row of the forms popup is under way

  public:
    // Amount boxes in the order of their numbers: textBox(3) is Text3; nullptr for numbers without a box.
    vb::TextBox* textBox(int n) const;
    vb::CheckBox* checkBox(int n) const;
    vb::ComboBox* comboBox(int n) const;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& cancel) override;
    // The exit question, then the exit steps and the end of the program; No sets `cancel`.
    void exitProgram(bool& cancel);
    void Form_KeyDown(int keyCode, int shift) override;

  private:
    void buildControls();
    void wireEvents();
    void startup();
    void showFrames(int row);

    // Amount entry (pay-period conversion).
    void amountGotFocus(vb::TextBox* box);
    void amountKeyPress(vb::TextBox* box, int& keyAscii);
    void amountLostFocus(vb::TextBox* box);
    void List3_Click();
    void List3_KeyPress(int& keyAscii);
    void List3_GotFocus();
    void List3_LostFocus();
    void List1_Click();
    void List1_MouseDown();
    void List1_GotFocus();

    // Choice lists and ticks.
    void comboLostFocus(vb::ComboBox* combo);
    void comboClick(vb::ComboBox* combo);
    void Combo14_Click();
    void otherIncomeClick(int n);
    void Check17_Click();
    void Label95_Change();
    void Check21_Click();

    // Health insurance and cash medical support (engine/cashmedical.cpp).
    void wireCashMedical();
    void Check18_MouseUp();
    void Label47_Click();
    void Label47_MouseMove();
    void Label49_Click();

    // Client files: open, save, Start Over and the client-files panel (clientfile/form1_clientfiles.cpp).
    void wireClientFiles();
    void Command3_Click();
    void Command10_Click();
    void Command11_Click();
    void Command12_Click();
    void Command13_Click();
    void Drive1_Change();
    void fillDrives();
    void closingSteps(const QString& otherLawyer);
    void clientFileRefused(const QString& path, const QString& what);

    // Reverse parents and split custody (form1_custody.cpp).
    void wireCustody();
    void Command17_Click();
    void Command20_Click();
    void exchangeParents();

    bool choosingPeriod_ = false; // set while the chooser hands the focus around itself
    bool inputsDisabled_ = false;

    // ---- Client folder, activation, tips, update notice and exit; reasonable-cost statement; pension wizard
  public:
    vb::DirListBox* Dir1 = nullptr;   // folder of the client files, remembered in "vdl2016f.ini"
    vb::FileListBox* File1 = nullptr; // client files of that folder; hidden
    QDate today;                      // the pension wizard's date; when empty, the computer's date
    void readClientFolder();
    // The folder of the client-file list, with a trailing "/" (empty when there is none): where the PDF
    // dialogs open.
    QString clientFolder() const;
    void cashmedinfo();
    void ipers();
    static QString welcomeText();
    void Form_Deactivate() override;
    void Form_MouseDown() override;
    void Form_MouseUp() override;

  protected:
    void focusOutEvent(QFocusEvent* e) override;

  private:
    void wireWindow();
    void Dir1_Change();
    void Label39_Click();
    void Label43_Click();
    void pensionLink(int parent, bool reopen);

    // Amount entry: the chooser's keys and mouse, its place, the inputs it locks, the focus it hands around.
    void installEntryKeyFilters();
    void List3_KeyDown(int keyCode);
    void choosePeriod(int row);
    void placeChooser();
    void setInputsEnabled(bool enabled);
    void handFocusOn(vb::TextBox* refused);
    vb::TextBox* pendingBox() const;
    // Where the focus was going when a changed amount opened the chooser: the focus goes on there once a
    // period is chosen.
    QPointer<QWidget> chooserLeftFor_;
    // Focus moves asked for inside a focus event wait until that event has been handled, so every box sees
    // its own focus-in and focus-out in order.
    void focusLater(vb::Control* control);
    static bool canTakeFocus(const vb::Control* control);
    bool chooserPressed_ = false;

    // Choice lists and ticks: one user change ends with the case recalculated at least twice in a row.
    void recalc();
    void userChange(const std::function<void()>& change);
    void Combo13_GotFocus();
    void Check17_GotFocus();
    void refuseClick(vb::Control* control);
    // Shown when split custody and shared physical care would be on together.
    static QString splitSharedExclusionMessage();
    int changeDepth_ = 0;
    int changeRecalcs_ = 0;
    bool formattingResult_ = false;
};
