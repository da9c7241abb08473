// The button column of the main window with its hover effect, the result labels under the monthly amount, the
// help links, and the wiring of these and of the popups, the context help and the help pages.

#include "caseinfo/form4.h"
#include "documents/affidavit/form2.h"
#include "documents/form5.h"
#include "documents/form8.h"
#include "adjustments/form7.h"
#include "main/form1.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "settings/form12.h"
#include "settings/form18.h"
#include "settings/form6.h"
#include "tools/form20.h"
#include "tools/form26.h"
#include "tools/form9.h"

#include <QListWidget>
#include <QTimer>

namespace {

using vb::CrLf;
// Caption of the message boxes shown when a browser page cannot be opened, or when the connection
// fails in the high-income link.
const QString InternetSupport = QStringLiteral("Vendrel 2016 - Internet Support");
// The federal health-insurance marketplace.
const QString Marketplace = QStringLiteral("https://www.healthcare.gov/");

// Hover ids of the buttons.
enum ButtonId {
    // Each id equals the number of its button: Exit is Command1, ClientInfo is Command24, and so
    // on. No id is 0, so hover(0, nullptr) matches no button.
    Exit = 1,
    Guidelines = 2,
    StartOver = 3,
    ClientFiles = 4,
    FormsPrint = 5,
    Help = 6,
    CollegeCost = 7,
    Affidavit = 14,
    Analysis = 15,
    Reverse = 17,
    Split = 20,
    About = 21,
    Find = 22,
    ClientInfo = 24,
};

} // namespace

// ---- Hover effect
// -------------------------------------------------------------------------------------------

void Form1::nofontbold() {
    // Exit (Command1) and FormsPrint (Command5) are not in this set, so this loop never takes
    // their bold away.
    const std::pair<int, vb::CommandButton*> boldSet[] = {
        {About, Command21},      {Affidavit, Command14},  {Analysis, Command15}, {CollegeCost, Command7},
        {ClientInfo, Command24}, {ClientFiles, Command4}, {Find, Command22},     {Guidelines, Command2},
        {Help, Command6},        {Reverse, Command17},    {Split, Command20},    {StartOver, Command3}};
    for (auto [id, button] : boldSet) {
        // Every button of the set whose id is not the number held in f loses its bold. A
        // non-number f clears them all. For example, with f = 15 every button but Command15 is
        // made plain, and Command15 keeps whatever state it had.
        if (!(f.isNumber() && f.num() == id)) button->setFontBold(false);
    }
}

// The button under the mouse becomes the only bold one of the set; id 0 (a frame, the background) leaves
// none.
void Form1::hover(int id, vb::CommandButton* button) {
    // f must hold the new id before nofontbold runs, so the loop spares the button about to be
    // made bold.
    f = id;
    nofontbold();
    if (button) button->setFontBold(true);
}

// The background resets the hover, closes both popups (forms and List5) and clears the clipboard.
void Form1::Form_MouseMove() {
    hover(0, nullptr);
    List4->setVisible(false);
    List5->setVisible(false);
    // A failure to clear the clipboard is swallowed, so a mouse move never ends in an error.
    try {
        platform::clearClipboard();
    } catch (...) {
    }
}

// ---- Wiring
// -------------------------------------------------------------------------------------------------

void Form1::wireHelpAndButtons() {
    // Hover rules of the buttons: those that close the forms popup, and those that leave it as it is.
    const std::pair<int, vb::CommandButton*> closing[] = {
        {Exit, Command1}, {Guidelines, Command2}, {StartOver, Command3}, {ClientFiles, Command4},
        {Help, Command6}, {Split, Command20},     {Find, Command22},     {ClientInfo, Command24}};
    // The init-captures copy the structured bindings into each lambda, because C++17 does not let
    // a lambda capture them by name. Each button thus keeps its own id and pointer after the
    // loop's array is gone.
    for (auto [id, button] : closing) {
        button->MouseMove = [this, id = id, button = button] {
            hover(id, button);
            List4->setVisible(false);
        };
    }
    // These buttons only move the bold, so the forms popup stays open while the mouse passes over
    // them.
    const std::pair<int, vb::CommandButton*> keeping[] = {{CollegeCost, Command7},
                                                          {Affidavit, Command14},
                                                          {Analysis, Command15},
                                                          {Reverse, Command17},
                                                          {About, Command21}};
    for (auto [id, button] : keeping)
        button->MouseMove = [this, id = id, button = button] { hover(id, button); };
    // Hovering is what opens the forms popup; the button's Click does nothing.
    Command5->MouseMove = [this] {
        // The case information window is built afresh at its next use, unless it is on screen.
        if (forms.isLoaded(4) && !forms.isVisible(4)) forms.unload(4);
        hover(FormsPrint, Command5);
        List4->setVisible(true);
    };
    // Frame2 and Frame7 also select a step in List1 (2 and 3 respectively) just by hovering.
    Frame2->MouseMove = [this] {
        hover(0, nullptr);
        List4->setVisible(false);
        List1->setListIndex(2);
    };
    Frame7->MouseMove = [this] {
        hover(0, nullptr);
        List4->setVisible(false);
        List1->setListIndex(3);
    };
    // Frame5 also has a Click handler below that opens the context help.
    for (vb::Frame* frame : {Frame4, Frame5}) {
        frame->MouseMove = [this] {
            hover(0, nullptr);
            List4->setVisible(false);
        };
    }
    // The image counts as background, with the full reset of Form_MouseMove.
    Image4->MouseMove = [this] { Form_MouseMove(); };
    // These labels close the forms popup but leave the bold as it is.
    for (vb::Label* label : {Label32, Label39})
        label->MouseMove = [this] { List4->setVisible(false); };
    // Only hovering Label70 opens List5. The background and Form_MouseMove close it again.
    Label70->MouseMove = [this] { List5->setVisible(true); };

    // Popups: a click on a row acts, also on the row already selected. The forms popup's row acts once the
    // user's click is over, never from within it: a window it opens then takes its first click whatever the
    // window manager does with a press still under way on the main window.
    List4->Click = [this] {
        // Between MouseDown and MouseUp the Click is dropped. A mouse choice then runs List4_Click
        // only through the itemClicked handler below. A selection change made without the mouse
        // still runs List4_Click at once.
        if (!formsRowPressed_) List4_Click();
    };
    List5->Click = [this] { List5_Click(); };
    // The flag marks a mouse press in progress on List4; MouseUp clears it.
    List4->MouseDown = [this] { formsRowPressed_ = true; };
    List4->MouseUp = [this] { formsRowPressed_ = false; };
    // itemClicked also fires for the row already selected. The zero-delay timer runs List4_Click
    // from the event loop, after the click has been fully handled.
    QObject::connect(List4, &QListWidget::itemClicked, List4,
                     [this] { QTimer::singleShot(0, List4, [this] { List4_Click(); }); });
    // The row is recorded at the press, before the press changes the selection.
    List5->MouseDown = [this] { popupRowAtPress_ = List5->currentRow(); };
    // Say row 2 is selected. A click on row 2 changes nothing, so Click never fired, and the
    // handler runs List5_Click here. A click on row 4 already ran it through Click, so it is
    // skipped here.
    QObject::connect(List5, &QListWidget::itemClicked, List5, [this](QListWidgetItem* item) {
        if (List5->row(item) == popupRowAtPress_) List5_Click(); // else the row change has run the action
    });

    // Context help for the selected step.
    for (vb::Frame* frame : {Frame1, Frame3, Frame5, Frame6, Frame7})
        frame->Click = [this] { help(); };
    Frame2->DblClick = [this] { help(); };
    Combo15->DblClick = [this] { help(); };
    Combo17->DblClick = [this] { help(); };
    Text10->DblClick = [this] { help(); };
    List2->Click = [this] { help(); };
    List2->DblClick = [this] { help(); };

    // Help pages of the captions and links.
    struct Topic {
        // The help page path, passed to helpPage.
        const char* path;
        // The text helpPage is given for when the page cannot be shown.
        const char* message;
        // Passed unchanged as helpPage's third argument. It is true only for the cash medical
        // page.
        bool topicsReferral;
        std::initializer_list<vb::Label*> labels;
    };
    // The three cash medical entries share one page but give each label its own message.
    const Topic topics[] = {
        {"/supporttopics/incomedefined.html",
         "There is a problem viewing the help for 'Income and Other Income'",
         false,
         {Label3, Label4, Label5, Label6, Label33, Label36, Label37, Label55, Label56, Label57}},
        {"/supporttopics/pension.html",
         "There is a problem viewing the help for 'Pension Income and Other Income'",
         false,
         {Label63, Label64}},
        {"/supporttopics/dependentsdefined.html",
         "There is a problem viewing the help for 'Tax and Dependents'",
         false,
         {Label14, Label15, Label16, Label17, Label18}},
        {"/supporttopics/otherdeductionsdefined.html",
         "There is a problem viewing the help for 'Other Deductions'",
         false,
         {Label19, Label20, Label23, Label24, Label25, Label26, Label31, Label62}},
        {"/supporttopics/healthcashmed.html",
         "There is a problem viewing the help for 'Other Deductions'",
         true,
         {Label21}},
        {"/supporttopics/healthcashmed.html",
         "There is a problem viewing the help for 'Cash Medical Support'",
         true,
         {Label22}},
        {"/supporttopics/healthcashmed.html",
         "There is a problem viewing the help for 'Cash Medical Payments'",
         true,
         {Label45}},
        {"/supporttopics/numberofsupportchildren.html",
         "There is a problem viewing the help for 'Support Children and type of support'",
         false,
         {Label29, Label42, Label52}},
        {"/supporttopics/qad.html",
         "There is a problem viewing the help for 'Qualified Additional Dependents'",
         false,
         {Label9, Label69}},
    };
    for (const Topic& t : topics) {
        // The strings are converted once per topic and copied into each label's lambda, so they
        // outlive the topics array, which ends with this function.
        const QString path = QString::fromLatin1(t.path), message = QString::fromLatin1(t.message);
        const bool referral = t.topicsReferral;
        for (vb::Label* label : t.labels)
            label->Click = [this, path, message, referral] { helpPage(path, message, referral); };
    }
    // The Help button opens the index of the help pages, not a topic.
    Command6->Click = [this] {
        helpPage(QStringLiteral("/supporttopics/"),
                 QStringLiteral("There is a problem viewing the help index online."), false);
    };
    Label41->Click = [this] {
        // When the page opens, nothing more happens. Otherwise the site address is shown so the
        // user can visit it by hand.
        if (openPage(Form18::pageAddress(QStringLiteral("/")), 0, 0, false)) return;
        vb::MsgBox(QStringLiteral("Unable to load your internet browser.") + CrLf + CrLf +
                       QStringLiteral("However, you can find us by visiting ") + Form18::siteAddress(),
                   vb::vbOKOnly, InternetSupport);
    };
    // The lambda captures this, and each Click below holds its own copy of it.
    auto navigateOrSay = [this](const QString& path) {
        const QString address = Form18::pageAddress(path);
        if (!openPage(address, 12000, 1500, true))
            vb::MsgBox(QStringLiteral("Unable to navigate to '") + address + QStringLiteral("' ."));
    };
    Command2->Click = [navigateOrSay] { navigateOrSay(QStringLiteral("/guidelines/")); };
    Label46->Click = [navigateOrSay] { navigateOrSay(QStringLiteral("/documents/sharedexpense.doc")); };
    // The marketplace address is opened as it stands, not through Form18::pageAddress.
    Command8->Click = [this] {
        if (openPage(Marketplace, 12000, 1500, true)) return;
        vb::MsgBox(QStringLiteral("There is a problem viewing ") + Marketplace + CrLf + CrLf +
                       QStringLiteral("If you are online, try visiting ") + Marketplace +
                       QStringLiteral(" using your own browser."),
                   vb::vbOKOnly, InternetSupport);
    };

    // The button column. "Reverse", "Split", "Start Over" and "CLIENT FILES" are wired with their subjects.
    auto stepReset = [this] {
        // A step at index 10 or above goes back to step 0; for example, 12 becomes 0 while 9
        // stays.
        if (List1->ListIndex() >= 10) List1->setListIndex(0);
    };
    Command21->Click = [this] {
        // Every handler that asks chooserTakesFocus stops when it answers true. Command7, Command9
        // and Command27 do not ask it.
        if (chooserTakesFocus()) return;
        // Each opening builds the box afresh, with the firm name and folders of this moment.
        forms.unload(12);
        // The box is placed at the window's top, 3360 units to the right of its left edge.
        Form12& about = forms.Form12();
        about.setTop(Top());
        about.setLeft(Left() + 3360);
        about.Show();
    };
    Command14->Click = [this, stepReset] {
        if (chooserTakesFocus()) return;
        stepReset();
        Form2& affidavit = forms.Form2();
        affidavit.Show();
        // The affidavit's step is chosen after Show, and then the main window hides, leaving the
        // affidavit in front.
        affidavit.List1->setListIndex(2);
        Hide();
    };
    Command15->Click = [this, stepReset] {
        Form5& f5 = forms.Form5();
        // The default petitioner is stored before the chooser check, so even a dropped click
        // leaves "C" in an empty petitioner.
        if (f5.petitioner.isEmpty()) f5.petitioner = QStringLiteral("C");
        if (chooserTakesFocus()) return;
        stepReset();
        f5.analysis_july();
    };
    Command7->Click = [this] {
        forms.Form20().Show();
        Hide();
    };
    Command24->Click = [this, stepReset] {
        if (chooserTakesFocus()) return;
        stepReset();
        // The step list takes the focus before the case information window opens and the main
        // window hides.
        List1->SetFocus();
        forms.Form4().Show();
        Hide();
    };
    Command22->Click = [this, stepReset] {
        if (chooserTakesFocus()) return;
        stepReset();
        forms.Form6().Show();
    };
    Command5->Click = [] {}; // the forms popup opens by hovering
    Command9->Click = [this] { forms.Form26().Show(); };
    Command27->Click = [this] { forms.Form9().Show(); };
    Command23->Click = [this] {
        if (chooserTakesFocus()) return;
        forms.Form7().Show();
    };

    // Result labels under the monthly amount. The cash medical caption opens how that amount came about.
    Label48->Click = [this] { cashmedinfo(); };
    // Only Label48 of the result labels shows a pointing hand and a tooltip.
    Label48->setCursor(Qt::PointingHandCursor);
    Label48->vb::Control::setToolTip(QStringLiteral("Medical Support Information"));
    Label95->Click = [] {
        vb::MsgBox(
            QStringLiteral("The Monthly Child Support Amount and Cash Medical Support is displayed here.  "
                           "Each time you change information that could effect the level of support, the "
                           "program automatically recalculates and quickly displays the new Monthly Support "
                           "Amount.") +
            CrLf + CrLf +
            QStringLiteral("You can instantly see how any change effects the total monthly obligation."));
    };
    Label94->Click = [] {
        vb::MsgBox(
            QStringLiteral("The Monthly Child Support Amount is displayed here.  Each time you change "
                           "information that could effect the level of support, the program automatically "
                           "recalculates and quickly displays the new Monthly Support Amount.  In this way "
                           "you can see how changes effect the amount of Child Support"));
    };
    // A vb::Error from highincome is caught and shown as a message with the site address. Other
    // exceptions pass through.
    Label40->Click = [this] {
        try {
            forms.Form8().highincome();
        } catch (const vb::Error&) {
            vb::MsgBox(QStringLiteral("Unable to connect to the internet using this function.") + CrLf +
                           CrLf + QStringLiteral("However, you can find us by visiting ") +
                           Form18::siteAddress(),
                       vb::vbOKOnly, InternetSupport);
        }
    };
    Label59->Click = [this] {
        const double evc = forms.Form5().evc;
        // With no visitation reduction (zero or less), the click does nothing.
        if (evc <= 0) return;
        vb::MsgBox(QStringLiteral("In this case extraordinary visitation reduced child support by ") +
                   vb::money(evc) + u'.' + CrLf + CrLf +
                   QStringLiteral(
                       "Reference Worksheet Form 1, Section III.a to see how this lowers child support."));
    };
    // Unlike Command24, this opens the case information window on its step 2 and leaves the main
    // window on screen.
    Label50->Click = [this] {
        Form4& info = forms.Form4();
        info.Show();
        info.List1->setListIndex(2);
    };
}
