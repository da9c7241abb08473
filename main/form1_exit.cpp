// What the main window does when it becomes active, its tips and update notice, the reactions of its
// background, and the end of the program.

#include "documents/form5.h"
#include "main/form1.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "platform/wholefile.h"

#include <QDir>
#include <QFile>

namespace {

using vb::CrLf;

// A tip: its lines, then the invitation to the next tip and two empty lines, each line ended by CR LF.
QString tip(std::initializer_list<const char*> lines) {
    QString text;
    for (const char* line : lines)
        text += QString::fromLatin1(line) + CrLf;
    // The invitation line is indented by 35 spaces; the first CrLf ends it and the next two make
    // the empty lines.
    text += QString(35, u' ') + QStringLiteral("Click to see more helpful tips!") + CrLf + CrLf + CrLf;
    return text;
}

// This is the first tip of the cycle. Label39_Click recognises it by its first six characters,
// "NEW TO", and replaces it with giveYourClient.
QString newToTheProgram() {
    return tip(
        {"NEW TO THE PROGRAM?", "",
         "If you are new to Vendrel, click Parent Names at the top left and work your way down while "
         "entering information in the middle of the window.",
         "",
         "By the time you get to Common Information you have completed child support calculations for "
         "most cases.",
         "",
         "Play with the software by entering all kinds of numbers to see how child support changes at "
         "the bottom left.",
         "", "ARE YOU EXPERIENCED?", "",
         "Remember to click the ANALYSIS button at the top right before you print.  Be sure to look for "
         "warnings at the bottom.",
         "", "SAVED YOUR WORK LATELY?", "", "It's easy to work for hours and forget to save.", ""});
}

// This is the second tip; its head "GIVE Y" makes Label39_Click move on to isYourSoftwareCurrent.
QString giveYourClient() {
    return tip(
        {"GIVE YOUR CLIENT A QUESITONAIRE!", "",
         "When you hover your mouse of the FORMS-PRINT button to the right, select CLIENT QUESTIONAIRE "
         "from the pop up list.",
         "",
         "Notice that theinformation in our questionaire is provided in the same order that it's "
         "entered into the software.",
         "",
         "We recommend you customize the questionaire for your firm.  Make it look as nice as possible "
         "for your clients.",
         ""});
}

// This is the third tip; its head "IS YOU" makes Label39_Click move on to wantANewLook.
QString isYourSoftwareCurrent() {
    return tip(
        {"IS YOUR SOFTWARE CURRENT?", "", "This softwarwe is designed to keep updated automatically.", "",
         "If you are experiencing problems updating, try using your RIGHT MOUSE BUTTON on the icon and "
         "then select RUN AS ADMINISTRATOR.",
         "", "", "To manually update your software:", "    Exit the program and click...", "        1. START",
         "        2. ALL PROGRAMS", "        3. 2016 Vendrel (yellow folder)",
         "        4. 2016 VDL Free Update", "", "",
         "If updating fails it's usually easy to reinstall.  Instructions are on our website.", ""});
}

// This is the last tip; its head "WANT A" makes Label39_Click return to welcomeText.
QString wantANewLook() {
    return tip({"WANT A NEW LOOK?", "", "Click on PROGRAM CONFIGURATION to the left in the brown box.", "",
                "Select a different background color or image", "", "", "GOT A GREAT IDEA?", "",
                "Our desire is to provide you with the quickest and easiest means to possible to calculate "
                "child support in every case.  If we've missed something or if there's some way we can make "
                "your job easier so you can go home earlier, let us know.",
                "", "Be the most popular person in your office - we reward great ideas with chocolate!", ""});
}

// The value of the update flag; raises when the file cannot be read.
double updateFlag(const QString& folder) {
    // Only the text before the first comma of the first line is converted: a first line "2,abc"
    // gives 2.
    return vb::val(textfile::readFirstLine(folder + QStringLiteral("vdlupdateflag.txt")).section(u',', 0, 0));
}

// Every exception from clearing is swallowed, so the mouse, focus and deactivation handlers that
// call this go on regardless.
void clearClipboard() {
    try {
        platform::clearClipboard();
    } catch (...) {
    }
}

} // namespace

void Form1::Form_Activate() {
    // An error in any step abandons the steps after it, with no message shown.
    try {
        ccolors();
        Form5& f5 = forms.Form5();
        // A partially checked box matches neither branch and leaves row 8 of List4 unchanged.
        if (f5.Check2->checkState() == Qt::Checked)
            List4->setList(8, QStringLiteral("  Show Weekly Support - Yes"));
        else if (f5.Check2->checkState() == Qt::Unchecked)
            List4->setList(8, QStringLiteral("  Show Weekly Support - No"));
        if (forms.isVisible(20)) forms.unload(20);
        // This inner try keeps an unreadable flag file from stopping activation; it only leaves
        // the Label43 notice showing.
        try {
            if (updateFlag(userp) > 0) Label43->setCaption(QString());
        } catch (const vb::Error&) {
        }
        List1->setEnabled(true);
        List1->SetFocus();
        // For split 1 or 2, Form5 recomputes the split first. Then splitowe "C" names Text2's
        // parent and "NC" names Text1's; an empty name box falls back to the role. Any other value
        // leaves Label8 as it was.
        if (split == 1 || split == 2) {
            f5.split();
            if (splitowe == QStringLiteral("C"))
                Label8->setCaption(QStringLiteral("Owed by ") + (Text2->Text().isEmpty()
                                                                     ? QStringLiteral("Custodial Parent")
                                                                     : Text2->Text()));
            else if (splitowe == QStringLiteral("NC"))
                Label8->setCaption(QStringLiteral("Owed by ") + (Text1->Text().isEmpty()
                                                                     ? QStringLiteral("Noncustodial Parent")
                                                                     : Text1->Text()));
        }
    } catch (const vb::Error&) {
    }
}

void Form1::Label39_Click() {
    // Each click advances the caption to the next tip by matching its first six characters. A
    // caption matching none of the five heads stays unchanged.
    const QString head = Label39->Caption().left(6);
    if (head == QStringLiteral("This s"))
        Label39->setCaption(newToTheProgram());
    else if (head == QStringLiteral("NEW TO"))
        Label39->setCaption(giveYourClient());
    else if (head == QStringLiteral("GIVE Y"))
        Label39->setCaption(isYourSoftwareCurrent());
    else if (head == QStringLiteral("IS YOU"))
        Label39->setCaption(wantANewLook());
    else if (head == QStringLiteral("WANT A"))
        Label39->setCaption(welcomeText());
}

void Form1::Label43_Click() {
    // An empty caption means the update notice was already cleared on activation or by an earlier
    // click, so nothing is shown.
    if (Label43->Caption().isEmpty()) return;
    // Paragraphs in the message box are separated by two carriage returns.
    const QString cr = QStringLiteral("\r\r");
    const QString lookingFor =
        QStringLiteral("The Vendrel looks for free program updates each time the program is run.  No "
                       "information is sent to Brisko & Tamber Publishing.");
    const QString usually = QStringLiteral(
        "There are usually 3 to 4 updates per year that can change the support calculation or improve "
        "program performance.  In 2009 the guidelines also change so it is important to stay current.");
    const QString start =
        QStringLiteral("   START > PROGRAMS > 2016 Vendrel > 2016 Vendrel with Free Update Check");
    // The flag starts at 0, so a missing or unreadable flag file falls through to the explanation
    // without the success line.
    double flag = 0;
    try {
        flag = updateFlag(userp);
    } catch (const vb::Error&) {
    }
    // A positive flag both clears the notice and confirms success. Any other value leaves the
    // notice showing, so this message can be asked for again.
    if (flag > 0) {
        Label43->setCaption(QString());
        vb::MsgBox(
            QStringLiteral("Update check successful.") + cr + lookingFor + cr + usually + cr +
            QStringLiteral("If you continue to see a message 'looking for updates...' the next time you "
                           "start the program, click") +
            cr + start);
    } else {
        vb::MsgBox(
            lookingFor + cr + usually + cr +
            QStringLiteral("If you continue to see this message, next time you start the program, click") +
            cr + start);
    }
}

void Form1::Form_QueryUnload(bool& cancel) {
    // The clipboard is cleared on every close request, even one that is later cancelled.
    clearClipboard();
    // With the document window open the program goes on with it.
    if (forms.isVisible(5)) return;
    exitProgram(cancel);
}

void Form1::exitProgram(bool& cancel) {
    // The second button, No, is the default. Any answer but Yes refuses the close through cancel.
    const int answer = vb::MsgBox(
        QStringLiteral(
            "You are about to exit the program\r\rAny new information that has not been saved will "
            "be lost!\r\rAre you sure you want to exit?"),
        vb::vbYesNo | vb::vbCritical | vb::vbDefaultButton2, QStringLiteral("VENDREL 2016"));
    if (answer != vb::vbYes) {
        cancel = true;
        return;
    }
    // The flag is reset to 0 so that it does not stay positive after this run. A failed write is
    // ignored, and the exit continues.
    try {
        textfile::writeLines(userp + QStringLiteral("vdlupdateflag.txt"), {QStringLiteral("0")});
    } catch (const vb::Error&) {
    }
    // Every generated document of this run and of earlier ones, by the names the program gives them: a file
    // of the user's own in this folder stays, whatever its name.
    for (const QString& name : generatedFiles())
        QFile::remove(userp + name);
    platform::endProgram();
}

void Form1::Form_MouseDown() {
    // Background mouse presses and releases both clear the clipboard.
    clearClipboard();
}

void Form1::Form_MouseUp() {
    clearClipboard();
}

void Form1::focusOutEvent(QFocusEvent* e) {
    // The base handler runs first, so the window's usual focus handling is kept before the
    // clipboard is cleared.
    AppForm::focusOutEvent(e);
    clearClipboard();
}

void Form1::Form_Deactivate() {
    clearClipboard();
    // Losing activation also hides Frame13, besides clearing the clipboard.
    Frame13->setVisible(false);
}
