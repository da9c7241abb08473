/*
 * Runs the lawyer list window and the stored PINs of its lawyers. On each activation the list is
 * rebuilt, sorted, from the installation's lawyers. Selecting or returning copies the highlighted
 * name and its PIN into Form5's lawyername and lawyerpin, shows them on Form4's lawyer page and
 * has Form1 remember them. LawyerPins keeps Slots PIN lines in the user folder, beside a names
 * file of the same length. When that names file is whole, a PIN is found by name; otherwise it is
 * found by row. chosen_ records whether the user touched the list since activation, which decides
 * whether RETURN takes the highlight.
 */
#include "caseinfo/form10.h"

#include "caseinfo/entry.h"
#include "caseinfo/form4.h"
#include "documents/form5.h"
#include "main/form1.h"
#include "main/installation.h"
#include "platform/dialogs.h"
#include "platform/textfile.h"
#include "platform/wholefile.h"

#include <QApplication>

namespace {
const QString Cr = QStringLiteral("\r");
const QString SupportPhone = QStringLiteral("(515) 555-0142");
} // namespace

// ---- The PIN file
// ---------------------------------------------------------------------------------------------

bool LawyerPins::read(const QString& folder) {
    // Cleared first, so a failed read leaves nothing of an earlier file.
    pins_.clear();
    names_.clear();
    named_ = false;
    try {
        pins_ = textfile::readLines(folder + pinFile());
    } catch (const vb::Error& e) {
        // A missing file or folder just means no PINs are stored; any other error goes to the
        // caller.
        if (e.number() == vb::ErrFileNotFound || e.number() == vb::ErrPathNotFound) return false;
        throw;
    }
    // The result is true only for a file with at least Slots lines. pins_ is then cut or padded
    // with empty strings to exactly Slots entries, so any row from 0 to Slots-1 has one.
    const bool whole = pins_.size() >= Slots;
    pins_ = pins_.mid(0, Slots);
    while (pins_.size() < Slots)
        pins_ << QString();
    try {
        names_ = textfile::readLines(folder + namesFile());
        // Names count only when the file has a line for every slot; a shorter or unreadable names
        // file leaves lookup by row.
        named_ = names_.size() >= Slots;
    } catch (const vb::Error&) {
        named_ = false; // a file of an earlier version: its lines belong to the rows as they stand
    }
    return whole;
}

QString LawyerPins::pinOf(const QString& name, int row) const {
    if (named_) {
        // Only the first Slots names are searched and the first match wins, so a repeated name
        // gets the first one's PIN. An absent name gets an empty PIN.
        const qsizetype at = names_.mid(0, Slots).indexOf(name);
        return at < 0 ? QString() : pins_.value(at);
    }
    return row >= 0 && row < Slots ? pins_.value(row) : QString();
}

void LawyerPins::write(const QString& folder, const QStringList& rows, const QString& name,
                       const QString& pin) const {
    QStringList pins, names;
    // Both files get exactly Slots lines, with row k's name beside its PIN, and rows past Slots
    // are dropped. An empty row gets no PIN, the named lawyer gets `pin`, and every other lawyer
    // keeps the PIN this object read for them. read must therefore come first.
    for (int k = 0; k < Slots; ++k) {
        const QString lawyer = rows.value(k);
        names << lawyer;
        pins << (lawyer.isEmpty() ? QString() : lawyer == name ? pin : pinOf(lawyer, k));
    }
    textfile::writeLines(folder + pinFile(), pins);
    textfile::writeLines(folder + namesFile(), names);
}

// ---- The window
// -----------------------------------------------------------------------------------------------

Form10::Form10(Forms& owner) : AppForm(owner) {
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setCaption(QStringLiteral("List of Lawyers"));
    Move(0, 0, 8280, 3915);
    setBackColor(vb::RGB(221, 238, 255));
    Image1 = make<vb::Image>(QStringLiteral("Image1"), this, 0, 0, 8280, 3915);
    Label3 = make<vb::Label>(QStringLiteral("Label3"), this, 3165, 135, 2500, 300);
    Label3->setCaption(QStringLiteral("    List of Lawyers   "));
    QFont heading = Label3->font();
    heading.setPointSize(12);
    Label3->setFont(heading);
    Label3->setWordWrap(false);
    Label1 = make<vb::Label>(QStringLiteral("Label1"), this, 150, 405, 1500, 255);
    Label1->setCaption(QStringLiteral("Lawyer Name"));
    Label1->setWordWrap(false);
    List1 = make<vb::ListBox>(QStringLiteral("List1"), this, 105, 735, 7995, 1410);
    Command5 = make<vb::CommandButton>(QStringLiteral("Command5"), this, 270, 2250, 2580, 330);
    Command5->setCaption(QStringLiteral("Select Highlighted Lawyer"));
    Command1 = make<vb::CommandButton>(QStringLiteral("Command1"), this, 270, 2655, 2595, 330);
    Command1->setCaption(QStringLiteral("Enter PIN for this lawyer"));
    Command4 = make<vb::CommandButton>(QStringLiteral("Command4"), this, 270, 3105, 1095, 285);
    Command4->setCaption(QStringLiteral("Help!"));
    Command3 = make<vb::CommandButton>(QStringLiteral("Command3"), this, 6075, 2565, 1095, 690);
    Command3->setCaption(QStringLiteral("RETURN"));

    // Clicking either label shows the help.
    Label1->Click = [this] { Command4->press(); };
    Label3->Click = [this] { Command4->press(); };
    // Only the user's mouse or keys set this. The highlight Form_Activate puts on row 0 leaves it
    // false.
    List1->MouseDown = [this] { chosen_ = true; };
    List1->KeyDown = [this](int, int) { chosen_ = true; };
    // An exception from the selection is dropped here, so a double click ends quietly.
    List1->DblClick = [this] {
        try {
            Command5->press();
        } catch (...) {
        }
    };
    Command5->Click = [this] { select(); };
    Command3->Click = [this] { returnToInformation(); };
    Command1->Click = [this] { enterPin(); };
    Command4->Click = [this] { help(); };
}

void Form10::Form_Load() {
    // The picture is start-up's or the configuration window's to set; a list built again after an unload
    // shows its own colour without one.
    Image1->Move(0, 0, Width(), Height());
}

void Form10::Form_Activate() {
    // Placed offset from the case information window when that window is loaded.
    if (forms.isLoaded(4)) {
        const Form4& info = forms.Form4();
        Move(info.Left() + 1000, info.Top() + 500);
    }
    List1->Clear();
    // The list is rebuilt on every activation, and the user's choice starts over with it.
    chosen_ = false;
    const QStringList names = Installation::read(forms.Form1().ap).lawyers;
    for (const QString& name : names)
        if (!name.isEmpty()) caseinfo::insertSorted(List1, name);
    if (List1->ListCount() > 0) List1->setListIndex(0); // a highlight, not yet the user's choice
}

void Form10::Form_Deactivate() {
    // Another window of this program taking over closes the list; a message box of its own does not.
    if (!isVisible() || !dynamic_cast<vb::Form*>(QApplication::activeWindow())) return;
    Unload();
}

QStringList Form10::rows() const {
    QStringList names;
    for (int r = 0; r < List1->ListCount(); ++r)
        names << List1->List(r);
    return names;
}

void Form10::showOnLawyerPage() {
    if (!forms.isLoaded(4)) return;
    Form4& info = forms.Form4();
    // Only when Form4 is on page 5 and both of its boxes exist.
    if (info.v != 5 || !info.Text1[1] || !info.Text1[2]) return;
    const Form5& f5 = forms.Form5();
    info.Text1[1]->setText(f5.lawyername);
    info.Text1[2]->setText(f5.lawyerpin);
}

void Form10::take(bool rebuild) {
    Form5& f5 = forms.Form5();
    const int row = List1->ListIndex();
    const QString name = List1->List(row);
    const QString previous = f5.lawyername;
    f5.lawyername = name;
    LawyerPins pins;
    bool known = false;
    // A PIN file that cannot be read counts as no file.
    try {
        known = pins.read(forms.Form1().userp);
    } catch (const vb::Error&) {
        known = false;
    }
    // With the file, the PIN comes by name, or by row. Without it, the same lawyer keeps the
    // current PIN.
    if (known)
        f5.lawyerpin = pins.pinOf(name, row);
    else if (name != previous)
        f5.lawyerpin.clear(); // without the file no PIN is known for another lawyer
    if (rebuild && forms.isLoaded(4)) {
        // Passing through row 0 makes row 5 a fresh selection even when it was already selected.
        Form4& info = forms.Form4();
        info.List1->setListIndex(0);
        info.List1->setListIndex(5);
    }
    showOnLawyerPage();
    forms.Form1().remember();
}

void Form10::select() {
    if (List1->ListIndex() < 0) {
        vb::MsgBox(QStringLiteral("You need to highlight a lawyer name to select that person"));
        return;
    }
    try {
        // Unload runs only after take succeeded.
        take(false);
        Unload();
    } catch (...) {
        // The window stays open.
    }
}

void Form10::returnToInformation() {
    // Only a lawyer the user highlighted counts as a choice.
    if (chosen_ && List1->ListIndex() >= 0) {
        try {
            take(true);
        } catch (...) {
        }
    }
    Unload();
}

void Form10::enterPin() {
    // `area` records the last step reached. The error message shows it before the error number;
    // for example, a failing PIN write reports 4 followed by that number.
    int area = 1;
    const QString folder = forms.Form1().userp;
    try {
        LawyerPins pins;
        // A missing or short file is first written out with the list's rows and no new PIN, so
        // both files exist in full before a PIN is asked for.
        if (!pins.read(folder)) pins.write(folder, rows(), QString(), QString());
        area = 2;
        const int row = List1->ListIndex();
        if (row < 0) {
            vb::MsgBox(QStringLiteral("Please highlight a lawyer's name to enter the PIN"));
            return;
        }
        // Only rows 0 to Slots-1 have a line in the files.
        if (row >= LawyerPins::Slots) {
            vb::MsgBox(QStringLiteral("PINs can be kept for the first 20 lawyers of the list only.  No PIN can be "
                                      "kept for ") +
                       List1->List(row) + u'.');
            return;
        }
        area = 3;
        const std::optional<QString> answer = vb::dialogBackend().inputBox(
            QStringLiteral("Enter the PIN or identification number"), vb::ProgramTitle, QString());
        if (!answer) return; // Cancel keeps the PIN
        const QString name = List1->List(row);
        const QString pin = answer->trimmed();
        area = 4;
        // The file is written before Form5 changes, so a failed write leaves the case's lawyer as
        // it was.
        pins.write(folder, rows(), name, pin);
        area = 5;
        Form5& f5 = forms.Form5();
        f5.lawyername = name;
        f5.lawyerpin = pin;
        showOnLawyerPage();
        area = 6;
        forms.Form1().remember();
    } catch (const vb::Error& e) {
        vb::MsgBox(QStringLiteral("An error occurred in area: ") + QString::number(area) + u'-' +
                   QString::number(e.number()) + Cr + Cr + QStringLiteral("If this error continues, please let us know at ") +
                   SupportPhone + u'.');
    }
}

void Form10::help() {
    vb::MsgBox(QStringLiteral("This feature allows you to select a lawyer's name for legal documents and enter in "
                              "the PIN of different lawyers who might be using the program.  ") +
               QStringLiteral("This is helpful in large firms where many different people are using this program.") +
               Cr + Cr +
               QStringLiteral("To select a lawyer, highlight the lawyer's name and click the 'Select Highlighted "
                              "Lawyer' button. The PIN, if previously entered, will automatically be recognized by "
                              "the program. This lawyer will then appear on any forms produced by the program.") +
               Cr + Cr +
               QStringLiteral("Note: This program will 'remember' the name of the last lawyer to use it so that "
                              "when the program is restarted, the lawyer's name may need to be changed.") +
               Cr + Cr);
}
