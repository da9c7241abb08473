/*
 * Keeps each parent's employers as rows of eight fields: the seven boxes and the income kind,
 * joined by the separator. The option pair picks whose list shows and which list Add, Edit, Delete
 * and Switch work on. Clicking a row splits it back into the boxes. Reverse swaps the two lists
 * whole, and employervariables copies the first two rows of the petitioner's and the respondent's
 * list into the document record. The close box is refused, so the lists outlive the window and
 * every exit goes back through leave.
 */
#include "tools/form22.h"

#include "caseinfo/entry.h"
#include "caseinfo/form4.h"
#include "documents/form5.h"
#include "main/form1.h"
#include "platform/dialogs.h"
#include "settings/appearance.h"

#include <QButtonGroup>

namespace {

using vb::CrLf;
// Shown both by add and by switchParent when the receiving list already holds MaxRecords rows.
const QString LimitMessage = QStringLiteral("You have reached the limit of 10 employers");

// Copies every row in list order; an empty list gives an empty result.
QStringList allRows(const vb::ListBox* list) {
    QStringList rows;
    for (int i = 0; i < list->ListCount(); ++i)
        rows << list->List(i);
    return rows;
}

} // namespace

// Each option pair gets its own button group, so choosing a parent never clears the wage or
// self-employment choice, and the reverse holds too.
Form22::Form22(Forms& owner) : AppForm(owner) {
    Move(0, 0, 9780, 7150);
    Image1 = make<vb::Image>(QStringLiteral("Image1"), this, 0, 0, 9780, 7150);

    Option2[0] = make<vb::OptionButton>(QStringLiteral("Option2_0"), this, 240, 150, 2200, 300);
    Option2[0]->setCaption(QStringLiteral("Noncustodial parent"));
    Option2[1] = make<vb::OptionButton>(QStringLiteral("Option2_1"), this, 2500, 150, 2200, 300);
    Option2[1]->setCaption(QStringLiteral("Custodial Parent"));
    auto* parents = new QButtonGroup(this);
    parents->addButton(Option2[0]);
    parents->addButton(Option2[1]);

    const char* captions[] = {"Employer Name", "Gross Yearly Income", "Address", "City", "State", "Zip",
                              "Phone"};
    vb::TextBox** boxes[] = {&Text1, &Text2, &Text3, &Text4, &Text5, &Text6, &Text7};
    for (int i = 0; i < 7; ++i) {
        // Rows 0 and 1 sit 420 apart (tops 600 and 1020); from row 2 on, 240 more is added (row 2
        // at 1680, row 6 at 3360), leaving a gap below the income box for the hint label.
        const int top = 600 + i * 420 + (i > 1 ? 240 : 0);
        auto* l = make<vb::Label>(QStringLiteral("LabelField%1").arg(i + 1), this, 240, top + 30, 1700, 255);
        l->setCaption(QString::fromLatin1(captions[i]));
        l->setWordWrap(false);
        *boxes[i] = make<vb::TextBox>(QStringLiteral("Text%1").arg(i + 1), this, 2000, top, 2600, 300);
        // A field holding the separator would shift every later field of its record.
        caseinfo::refuseCharacter(*boxes[i], separator());
    }
    auto* hint = make<vb::Label>(QStringLiteral("LabelHint"), this, 240, 1300, 1700, 255);
    hint->setCaption(QStringLiteral("(Descriptive label only)"));
    hint->setWordWrap(false);

    Option1[0] = make<vb::OptionButton>(QStringLiteral("Option1_0"), this, 2000, 3900, 1200, 300);
    Option1[0]->setCaption(QStringLiteral("Wages"));
    Option1[1] = make<vb::OptionButton>(QStringLiteral("Option1_1"), this, 3200, 3900, 1600, 300);
    Option1[1]->setCaption(QStringLiteral("Self-employment"));
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(Option1[0]);
    kinds->addButton(Option1[1]);

    Command1 = make<vb::CommandButton>(QStringLiteral("Command1"), this, 240, 4350, 1500, 345);
    Command1->setCaption(QStringLiteral("Add To List Below"));
    Command6 = make<vb::CommandButton>(QStringLiteral("Command6"), this, 1800, 4350, 1400, 345);
    Command6->setCaption(QStringLiteral("Edit Employer"));
    Command3 = make<vb::CommandButton>(QStringLiteral("Command3"), this, 3260, 4350, 1400, 345);
    Command3->setCaption(QStringLiteral("Delete Employer"));

    Label3 = make<vb::Label>(QStringLiteral("Label3"), this, 240, 4800, 9000, 255);
    Label3->setWordWrap(false);
    // Both lists lie in the same place; only the chosen parent's list shows.
    List1 = make<vb::ListBox>(QStringLiteral("List1"), this, 240, 5100, 9300, 1300);
    List2 = make<vb::ListBox>(QStringLiteral("List2"), this, 240, 5100, 9300, 1300);
    List2->setVisible(false);
    for (vb::ListBox* list : {List1, List2})
        list->setFont(QFont(QStringLiteral("Courier New"), 8));
    // Hidden scratch lists that only reverse fills.
    List3 = make<vb::ListBox>(QStringLiteral("List3"), this, 0, 0, 100, 100);
    List4 = make<vb::ListBox>(QStringLiteral("List4"), this, 0, 0, 100, 100);
    List3->setVisible(false);
    List4->setVisible(false);
    Command7 = make<vb::CommandButton>(QStringLiteral("Command7"), this, 240, 6500, 4200, 345);
    Command7->setCaption(QStringLiteral("Switch Selected Employer Info To Other Parent"));
    Label12 = make<vb::Label>(QStringLiteral("Label12"), this, 4900, 600, 4600, 2400);
    Command2 = make<vb::CommandButton>(QStringLiteral("Command2"), this, 8300, 6500, 1200, 345);
    Command2->setCaption(QStringLiteral("Return"));
    Command4 = make<vb::CommandButton>(QStringLiteral("Command4"), this, 240, 5400, 1200, 345);
    Command4->setCaption(QStringLiteral("Reverse"));
    Command4->setVisible(false);

    Command1->Click = [this] { add(); };
    Command6->Click = [this] { edit(); };
    Command3->Click = [this] { remove(); };
    Command7->Click = [this] { switchParent(); };
    Command2->Click = [this] { leave(); };
    Command4->Click = [this] { reverse(); };
    Option2[0]->Click = [this] { chooseParent(0); };
    Option2[1]->Click = [this] { chooseParent(1); };
    // The clicked row's text is split back into the boxes and the kind option.
    List1->Click = [this] { showRecord(List1->Text()); };
    List2->Click = [this] { showRecord(List2->Text()); };
    for (int n = 1; n <= 7; ++n) {
        vb::TextBox* b = box(n);
        // Every box is trimmed when it loses focus, and the income box (n == 2) shows its notice
        // on each loss of focus, even with nothing typed.
        b->LostFocus = [this, b, n] {
            b->setText(b->Text().trimmed());
            if (n == 2)
                vb::MsgBox(QStringLiteral("You can enter alphebetic, descriptive, and numerical entries.") +
                           CrLf + CrLf +
                           QStringLiteral("This is not used in calculations and not automatically updated.  "
                                          "This is for informational use only on the worksheets to show "
                                          "income from a specific source. ") +
                           CrLf + CrLf +
                           QStringLiteral("Before you print a worksheet be sure to check that this figure "
                                          "refelcts any changes you have made."));
        };
    }
}

// n runs from 1 to 7; any other n falls outside the array.
vb::TextBox* Form22::box(int n) const {
    vb::TextBox* const boxes[] = {Text1, Text2, Text3, Text4, Text5, Text6, Text7};
    return boxes[n - 1];
}

vb::ListBox* Form22::chosenList() const {
    // With neither parent option checked, the noncustodial list is the one used.
    return Option2[1]->Value() ? List2 : List1;
}

void Form22::Form_Load() {
    appearance::applyWallpaper(forms.Form1().userp, forms.Form1().ap, Image1);
    clearBoxes();
    Label12->setCaption(QStringLiteral("This fills in the of worksheets under Section A (sources).") + CrLf +
                        CrLf + QStringLiteral("Enter up to 10 sources of income for each parent") + CrLf + CrLf +
                        QStringLiteral("The income information provided is NOT used in calculation but does "
                                       "appear on the worksheets for 'informational' purposes only."));
    // showParent is called directly instead of chooseParent, so the boxes are not emptied here.
    vb::setQuietly(Option2[0], true);
    showParent(0);
    Option1[0]->setValue(true);
    // Built for start-up, the list takes the colour start-up found (start-up hands it over), not one the
    // configuration window stored since.
    if (!forms.startupBuild(22).isValid()) ccolors();
    // The wallpaper is stretched to the window's final size.
    Image1->Move(0, 0, Width(), Height());
}

// Only the custodial list is repainted; the noncustodial list keeps its own colours.
void Form22::ccolors() {
    appearance::ccolors(forms.Form1().userp, {List2});
}

void Form22::Form_Activate() {
    // The window becomes active again after every message it shows (the income notice among them): the
    // noncustodial list comes forward, but what the user is typing stays.
    vb::setQuietly(Option2[0], true);
    showParent(0);
    Command1->SetFocus();
}

void Form22::clearBoxes() {
    for (int n = 1; n <= 7; ++n)
        box(n)->setText(QString());
}

void Form22::chooseParent(int parent) {
    clearBoxes();
    showParent(parent);
}

void Form22::showParent(int parent) {
    const bool custodial = parent == 1;
    List2->setVisible(custodial);
    List1->setVisible(!custodial);
    // The heading takes the parent's name from the main window, for example "Custodial Parent - "
    // followed by that name, or the bare title when the name box is empty.
    const QString name = custodial ? forms.Form1().Text2->Text() : forms.Form1().Text1->Text();
    QString heading = custodial ? QStringLiteral("Custodial Parent") : QStringLiteral("Noncustodial Parent");
    if (!name.isEmpty()) heading += QStringLiteral(" - ") + name;
    Label3->setCaption(heading);
}

// Writing the separator as |, an employer "Mill" with income 50000, the five other boxes empty and
// Wages chosen gives "Mill|50000||||||wage": eight fields and seven separators.
QString Form22::record() const {
    QStringList fields;
    for (int n = 1; n <= 7; ++n)
        fields << box(n)->Text();
    // Any state other than Wages checked writes "selfemployment"; recordAllowed runs before each
    // use, so one option is always checked here.
    fields << (Option1[0]->Value() ? QStringLiteral("wage") : QStringLiteral("selfemployment"));
    return fields.join(separator());
}

// Both checks show their own message and stop at the first failure; the name only has to be
// non-blank after trimming.
bool Form22::recordAllowed() {
    if (!Option1[0]->Value() && !Option1[1]->Value()) {
        vb::MsgBox(QStringLiteral("Please identify as wage or self-employment income"));
        return false;
    }
    if (Text1->Text().trimmed().isEmpty()) {
        vb::MsgBox(QStringLiteral("Please enter an employer name"));
        return false;
    }
    return true;
}

// A row made by record has seven separators, so every box gets a value and the eighth field is
// left for the kind.
void Form22::showRecord(const QString& row) {
    if (row.isEmpty()) return;
    // Taken apart from the left: a box whose field has no separator after it keeps what it held.
    QString rest = row;
    for (int n = 1; n <= 7; ++n) {
        const qsizetype at = rest.indexOf(separator());
        if (at < 0) break;
        box(n)->setText(rest.left(at));
        rest = rest.mid(at + 1);
    }
    rest = rest.trimmed();
    // A kind other than the two known words leaves both options as they were.
    if (rest == QStringLiteral("wage")) Option1[0]->setValue(true);
    else if (rest == QStringLiteral("selfemployment"))
        Option1[1]->setValue(true);
}

// Add is refused when the list already holds MaxRecords rows, so a list never goes past ten
// through this path.
void Form22::add() {
    if (!recordAllowed()) return;
    vb::ListBox* list = chosenList();
    if (list->ListCount() >= MaxRecords) {
        vb::MsgBox(LimitMessage);
        return;
    }
    // The list's signals are blocked during the insert, so the change does not reach handlers
    // connected to it.
    const QSignalBlocker block(list);
    caseinfo::insertSorted(list, record());
    clearBoxes();
}

// The chosen row is overwritten where it stands and is not sorted again; the row count stays the
// same, so there is no limit check.
void Form22::edit() {
    if (!recordAllowed()) return;
    vb::ListBox* list = chosenList();
    const int row = list->ListIndex();
    if (row < 0) return; // nothing chosen to replace: the lists stay as they are
    list->setList(row, record());
    list->SetFocus();
    clearBoxes();
}

// Needs a highlighted row; otherwise only a message is shown.
void Form22::remove() {
    vb::ListBox* list = chosenList();
    if (list->ListIndex() < 0) {
        vb::MsgBox(QStringLiteral("Please highlight an item in the list to remove"));
        return;
    }
    const QSignalBlocker block(list);
    list->RemoveItem(list->ListIndex());
    list->SetFocus();
}

// An empty source list returns without a message. The row is inserted sorted into the other list
// before it is removed from its own, while the source's selection still points at it.
void Form22::switchParent() {
    const bool custodial = Option2[1]->Value();
    vb::ListBox* from = custodial ? List2 : List1;
    vb::ListBox* to = custodial ? List1 : List2;
    if (from->ListCount() == 0) return;
    if (from->ListIndex() < 0) {
        vb::MsgBox(custodial ? QStringLiteral("Highlight an employer to switch")
                             : QStringLiteral("Highlight an employer to swtich"));
        return;
    }
    if (to->ListCount() >= MaxRecords) {
        vb::MsgBox(LimitMessage);
        return;
    }
    const QString row = from->Text();
    if (!row.isEmpty()) {
        const QSignalBlocker b1(from), b2(to);
        caseinfo::insertSorted(to, row);
        from->RemoveItem(from->ListIndex());
    }
    Command1->SetFocus();
}

// Both lists are read into copies first, because List1 is cleared before List2 is filled from the
// old List1. The hidden lists keep the rows as they were before the swap, in their old order.
void Form22::reverse() {
    clearBoxes();
    const QStringList ncp = allRows(List1), cp = allRows(List2);
    const QSignalBlocker b1(List1), b2(List2), b3(List3), b4(List4);
    List3->Clear();
    List4->Clear();
    for (const QString& r : ncp)
        List3->AddItem(r);
    for (const QString& r : cp)
        List4->AddItem(r);
    List1->Clear();
    for (const QString& r : cp)
        caseinfo::insertSorted(List1, r);
    List2->Clear();
    for (const QString& r : ncp)
        caseinfo::insertSorted(List2, r);
}

// A petitioner of "C" makes List2 the petitioner's list, and "NC" makes it List1. Any other value
// returns before any variable is touched.
void Form22::employervariables() {
    Form5& f5 = forms.Form5();
    // An empty petitioner counts as the custodial parent, as on every document.
    const QString petitioner = f5.petitioner.isEmpty() ? QStringLiteral("C") : f5.petitioner;
    if (petitioner != QStringLiteral("C") && petitioner != QStringLiteral("NC")) return;
    const vb::ListBox* pList = petitioner == QStringLiteral("C") ? List2 : List1;
    const vb::ListBox* rList = petitioner == QStringLiteral("C") ? List1 : List2;
    struct Slot {
        QString *name, *gyi, *street, *city, *state, *zip, *phone;
    };
    const Slot places[4] = {
        {&f5.pemp1name, &f5.pemp1gyi, &f5.pemp1street, &f5.pemp1city, &f5.pemp1state, &f5.pemp1zip,
         &f5.pemp1phone},
        {&f5.pemp2name, &f5.pemp2gyi, &f5.pemp2street, &f5.pemp2city, &f5.pemp2state, &f5.pemp2zip,
         &f5.pemp2phone},
        {&f5.remp1name, &f5.remp1gyi, &f5.remp1street, &f5.remp1city, &f5.remp1state, &f5.remp1zip,
         &f5.remp1phone},
        {&f5.remp2name, &f5.remp2gyi, &f5.remp2street, &f5.remp2city, &f5.remp2state, &f5.remp2zip,
         &f5.remp2phone}};
    // Only the first two rows of each list are used, and since rows go in through insertSorted
    // these are normally the first two in sorted order.
    const QString records[4] = {pList->List(0), pList->List(1), rList->List(0), rList->List(1)};
    for (int s = 0; s < 4; ++s) {
        // Emptied first, so that an address never stays beside another employer's name.
        QString* const fields[] = {places[s].name, places[s].gyi,   places[s].street, places[s].city,
                                   places[s].state, places[s].zip, places[s].phone};
        for (QString* f : fields)
            f->clear();
        QString rest = records[s];
        // Only the first seven fields are copied; the kind field after the last separator is never
        // stored.
        for (QString* f : fields) {
            const qsizetype at = rest.indexOf(separator());
            if (at < 0) break;
            *f = rest.left(at);
            rest = rest.mid(at + 1);
        }
    }
}

// Goes back to the case information window with its first list row chosen, then hides this window
// without unloading it.
void Form22::leave() {
    Form4& info = forms.Form4();
    info.List1->setListIndex(0);
    info.Show();
    Hide();
}

void Form22::Form_QueryUnload(bool& cancel) {
    // The lists live as long as the program: the close box only hides the window.
    cancel = true;
    leave();
}
