/*
 * Runs the case information window: a menu list on the left picks a section, and each section's
 * page is built from scratch out of numbered labels, text boxes, combo boxes, check boxes, a list
 * and buttons held in slot arrays. Pages read their values from the Form5 fields and from the main
 * window. When a text box loses focus, every saver runs, only the one matching the current section
 * v writes back the box named by i, and then the main window's remember is called. Switching
 * sections discards the old page first. The Return button, Escape and closing the window each
 * store the focused field and bring back the main window.
 */
#include "caseinfo/form4.h"

#include "caseinfo/entry.h"
#include "caseinfo/form10.h"
#include "documents/form5.h"
#include "main/form1.h"
#include "platform/dialogs.h"
#include "settings/appearance.h"
#include "tools/form22.h"

#include <QApplication>

namespace {

using vb::CrLf;
// The spacing places the two words over the noncustodial boxes at left 5000 and the custodial
// boxes at left 7200.
const QString ColumnHeading = QStringLiteral("NONCUSTODIAL PARENT        CUSTODIAL PARENT");
// Order matters: clearChild looks up its defaults with indexOf, so "No" is index 0 and "Yes" is
// index 1.
const QStringList YesNo = {QStringLiteral("No"), QStringLiteral("Yes")};
// loadpetitioner and storepetitioner rely on Petitioner being index 0 and Respondent index 1 when
// they set one box to the opposite of the other.
const QStringList Roles = {QStringLiteral("Petitioner"), QStringLiteral("Respondent")};

// A row's position here is the section number used everywhere else: List1_Click, buildPage, group
// and the savers' checks on v all compare against these indexes, so inserting a row shifts them
// all. The empty strings are separator rows that build no page.
const char* const MenuRows[] = {"COMMON INFORMATION",
                                "",
                                "  Petitioner / Respondent",
                                "  Parent Information",
                                "  Employer Information",
                                "  Lawyer Name & PIN",
                                "  Law Firm Information",
                                "  County Where Filing",
                                "  Exhibit #",
                                "  Docket #",
                                "  Case Notes",
                                "",
                                "WORKSHEET FORM #1",
                                "",
                                "  Imputed Income",
                                "  Estimated Income",
                                "  Deviations",
                                "  Requested Child Support",
                                "",
                                "WORKSHEET FORM #2",
                                "",
                                "  Deviations",
                                "  Requested Child Support",
                                "  Date on Worksheet",
                                "  Dependents",
                                "  Income Sources",
                                "  Qualified Additional Dependents",
                                "",
                                "COVER PAGE",
                                "",
                                "  Copy to #1",
                                "  Copy to #2"};

// Rows that share one page.
int group(int row) {
    // Rows 7 to 10 (county, exhibit, docket, notes) are one page; for example, group(9) is 7, so
    // moving from row 7 to row 9 keeps the page. Any row outside these ranges gives -1 and has a
    // page of its own.
    if (row >= 7 && row <= 10) return 7;
    if (row >= 14 && row <= 17) return 14;
    if (row >= 21 && row <= 25) return 21;
    if (row >= 30 && row <= 31) return 30;
    return -1;
}

// The parent page: rows 2 to 16 of the table (row 1 is the names, kept in the main window).
QString* parentField(Form5& f5, int row, bool custodial) {
    // Indexed by page row, so entries 0 and 1 are null. Only rows 2 to 16 may be passed, because
    // row 1 has no field here and each array holds 17 entries.
    QString* const ncp[] = {nullptr,      nullptr,       &f5.pstreet,  &f5.pcity,    &f5.pstate,
                            &f5.pzip,     &f5.pstreetm,  &f5.pcitym,   &f5.pstatem,  &f5.pzipm,
                            &f5.phomephone, &f5.pworkphone, &f5.pssn,  &f5.pcountyrez, &f5.pdob,
                            &f5.pmdate,   &f5.pdln};
    QString* const cp[] = {nullptr,      nullptr,       &f5.rstreet,  &f5.rcity,    &f5.rstate,
                           &f5.rzip,     &f5.rstreetm,  &f5.rcitym,   &f5.rstatem,  &f5.rzipm,
                           &f5.rhomephone, &f5.rworkphone, &f5.rssn,  &f5.rcountyrez, &f5.rdob,
                           &f5.rmdate,   &f5.rdln};
    // The r-prefixed fields form the custodial column and the p-prefixed fields the noncustodial
    // column, the same split loadparentinfo uses for its right and left boxes.
    return custodial ? cp[row] : ncp[row];
}

template <class C> void discard(C*& c) {
    if (!c) return;
    static_cast<vb::ControlEvents&>(*c) = vb::ControlEvents{}; // no handler runs for an element going away
    c->hide();
    // deleteLater keeps the object alive until Qt's event loop runs again, while the slot is
    // nulled at once, so later checks on it see no element.
    c->deleteLater();
    c = nullptr;
}

} // namespace

Form4::Form4(Forms& owner) : AppForm(owner) {
    // CustomizeWindowHint is given with only the title, close and minimize hints, so the window
    // has no maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    setCaption(QStringLiteral("Vendrel 2016 -  Information For Forms and Documents"));
    Move(0, 0, 9705, 6735);
    // With KeyPreview on, Form_KeyDown sees Escape wherever the focus is.
    KeyPreview = true;
    List1 = make<vb::ListBox>(QStringLiteral("List1"), this, 75, 150, 2865, 6150);
    List1->setBackColor(vb::RGB(51, 153, 255));
    // Rows are added in MenuRows order, so each list index equals its row number in the table.
    for (const char* row : MenuRows)
        List1->AddItem(QString::fromLatin1(row));
    List1->Click = [this] { List1_Click(); };
    ccolors();
}

void Form4::ccolors() {
    // Falls back to white when the main window's user has no custodial colour. cc tints every
    // custodial-side text box built after this call.
    cc = appearance::custodialColour(forms.Form1().userp).value_or(QColor(255, 255, 255));
}

void Form4::Form_Activate() {
    // The flag limits the setup below to the first activation.
    if (activated_) return;
    activated_ = true;
    try {
        // Slot 1 of Command1 is the Return button. unloadcontrols discards only slots 2 to 6, so
        // this button survives every page switch.
        Command1[1] = button(1, 8325, 6210, 990, QStringLiteral("Return"));
        Command1[1]->setFontBold(true);
        const Form1& main = forms.Form1();
        Move(main.Left(), main.Top(), main.Width(), main.Height());
        setBackColor(vb::RGB(249, 247, 255));
        // The menu is placed on row 0 and the opening text built only when no row has been chosen
        // yet.
        if (List1->ListIndex() < 0) {
            List1->setListIndex(0);
            loadstart();
        }
        // The colour is read again here as well as in the constructor, so pages built from now on
        // use the colour current at activation.
        ccolors();
    } catch (...) {
        // The window stays usable as far as it was prepared.
    }
}

// ---- The section switch
// ---------------------------------------------------------------------------------------

void Form4::List1_Click() {
    const int r = List1->ListIndex();
    if (r < 0 || r == v) return;
    // Within a shared page, v keeps the row that built it. For example, if row 7 built the county
    // page, clicking row 10 returns here and v stays 7.
    if (group(r) >= 0 && group(r) == group(v)) return;
    try {
        unloadcontrols();
        // Separator rows reach buildPage's default case with group -1 and build nothing, which
        // leaves an empty page with v set to the separator row.
        buildPage(r);
        v = r;
    } catch (...) {
        // The page stays as far as it was built; the section stays the old one.
    }
}

void Form4::buildPage(int r) {
    switch (r) {
    // Row 0 shows the opening text, the same as headingPage(0).
    case 0: loadstart(); break;
    case 12:
    case 19:
    // The heading rows 12, 19 and 28 show explanatory text only.
    case 28: headingPage(r); break;
    case 2: loadpetitioner(); break;
    case 3: loadparentinfo(); break;
    // The employer section is a separate window: it opens where this window stands and this window
    // hides. v is left at 4, so another click on row 4 does nothing until a different row is
    // chosen.
    case 4: {
        Form22& employers = forms.Form22();
        employers.Move(Left(), Top());
        employers.Show();
        Hide();
        break;
    }
    case 5: loadlawyerinfo(); break;
    case 6: loadlawfirminfo(); break;
    // Row 26 lies outside the worksheet 2 group (21 to 25), so the dependents get a page of their
    // own.
    case 26: loadqadcinfo(); break;
    default:
        if (group(r) == 7) loadcountycaseinfo();
        else if (group(r) == 14)
            loadform1();
        else if (group(r) == 21)
            loadform2();
        else if (group(r) == 30)
            loadcopyto();
        break;
    }
}

void Form4::unloadcontrols() {
    // Every slot from 1 to Elements is cleared in each array, whether or not the page used it;
    // discard skips slots that are already empty.
    for (int k = 1; k <= Elements; ++k) {
        discard(Label1[size_t(k)]);
        discard(Combo1[size_t(k)]);
        discard(Text1[size_t(k)]);
        discard(Text2[size_t(k)]);
        discard(Check1[size_t(k)]);
        discard(List2[size_t(k)]);
    }
    for (int k = 2; k <= 6; ++k)
        discard(Command1[size_t(k)]);
}

// ---- Elements
// -------------------------------------------------------------------------------------------------

template <class C, size_t N>
C* Form4::element(std::array<C*, N>& array, int k, const QString& name, int left, int top, int width, int height) {
    // A slot that still holds an element is cleared first, so building slot k twice replaces the
    // element instead of leaving the old one on screen.
    discard(array[size_t(k)]);
    auto* c = make<C>(name, this, left, top, width, height);
    // The slot number stays on the element as its Index.
    c->Index = k;
    c->setVisible(true);
    array[size_t(k)] = c;
    return c;
}

vb::Label* Form4::label(int k, int left, int top, int width, const QString& caption, bool right) {
    auto* l = element(Label1, k, QStringLiteral("Label1"), left, top, width, 240);
    l->setCaption(caption);
    l->setWordWrap(false);
    if (right) l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // Clicking any label opens the support topics help page, but only while the menu is on row 14,
    // Imputed Income.
    l->Click = [this] {
        if (List1->ListIndex() == 14) forms.Form1().showHelpPage(QStringLiteral("/supporttopics"));
    };
    return l;
}

vb::TextBox* Form4::text(int k, int left, int top, int width, const QString& value) {
    auto* t = element(Text1, k, QStringLiteral("Text1"), left, top, width, 315);
    t->setText(value);
    // The handlers capture k so that Text1_KeyPress and Text1_LostFocus know which slot fired.
    t->KeyPress = [this, k](int& key) { Text1_KeyPress(k, key); };
    t->LostFocus = [this, k] { Text1_LostFocus(k); };
    return t;
}

vb::ComboBox* Form4::combo(int k, int left, int top, int width, const QStringList& items,
                           const QString& value) {
    auto* c = element(Combo1, k, QStringLiteral("Combo1"), left, top, width, 315);
    c->setEditable(false); // a choice of the list only
    c->TakesTyping = false;
    for (const QString& item : items)
        c->AddItem(item);
    // indexOf gives -1 for a value that is not in items, and that -1 is what the box receives.
    c->setCurrentIndex(int(items.indexOf(value)));
    // Every key is swallowed, so the choice changes only by picking from the list.
    c->KeyPress = [](int& key) { key = 0; };
    c->Click = [this, k] {
        // Choosing leaves the box at once, which stores the choice.
        Combo1_LostFocus(k);
        List1->SetFocus();
    };
    c->LostFocus = [this, k] { Combo1_LostFocus(k); };
    return c;
}

vb::CommandButton* Form4::button(int k, int left, int top, int width, const QString& caption) {
    auto* b = element(Command1, k, QStringLiteral("Command1"), left, top, width, 315);
    b->setCaption(caption);
    b->Click = [this, k] { Command1_Click(k); };
    return b;
}

// ---- Pages
// ----------------------------------------------------------------------------------------------------

void Form4::loadstart() {
    headingPage(0);
}

void Form4::headingPage(int row) {
    const QString head = QStringLiteral("INFORMATION FOR FORMS AND DOCUMENTS") + CrLf + CrLf;
    QString body;
    switch (row) {
    case 0:
        body = QStringLiteral("COMMON INFORMATION") + CrLf + CrLf +
               QStringLiteral("This information appears on many different forms and documents.") + CrLf + CrLf +
               QStringLiteral("You should enter all of this common information.");
        break;
    case 12:
        body = QStringLiteral("WORKSHEET FORM 1") + CrLf + CrLf +
               QStringLiteral("This information is specific for a Worksheet Form 1 and") + CrLf +
               QStringLiteral("should be included, if applicable, before submission.") + CrLf + CrLf +
               QStringLiteral("Form 1 is more commonly used than Form 2.");
        break;
    case 19:
        body = QStringLiteral("WORKSHEET FORM 2") + CrLf + CrLf +
               QStringLiteral("This information is specific for a Worksheet Form 2 and") + CrLf +
               QStringLiteral("should be included, if applicable, before submission.") + CrLf + CrLf +
               QStringLiteral("Form 2 is required by the Recovery Units and is less") + CrLf +
               QStringLiteral("commonly used than Form 1.");
        break;
    default:
        body = QStringLiteral("COVER PAGE") + CrLf + CrLf +
               QStringLiteral("Provide 'copy to' information if you are providing") + CrLf +
               QStringLiteral("this document to others.") + CrLf;
        break;
    }
    vb::Label* l = label(1, 3500, 800, 3000, head + body, false);
    QFont f = l->font();
    f.setPointSizeF(10);
    l->setFont(f);
    // The size is fitted after the font is set to 10 points, so the label grows to hold the larger
    // multiline text.
    l->adjustSize();
}

void Form4::loadpetitioner() {
    const Form5& f5 = forms.Form5();
    const Form1& main = forms.Form1();
    label(1, 3500, 700, 2000, QStringLiteral("You represent the "));
    // An empty stored answer shows Petitioner. The box's text is written back to represent only
    // when a box on this page loses focus.
    combo(1, 5500, 600, 2000, Roles, f5.represent.isEmpty() ? QStringLiteral("Petitioner") : f5.represent);
    const QString ncp = main.Text1->Text(), cp = main.Text2->Text();
    label(2, 3500, 1200, 2000,
          ncp.isEmpty() ? QStringLiteral("Noncustodial Parent is the ") : ncp + QStringLiteral(" is the "));
    // Any value in petitioner other than "NC", including an empty one, shows the custodial parent
    // as petitioner.
    const bool ncPetitioner = f5.petitioner == QStringLiteral("NC");
    // Boxes 2 and 3 always start as opposites: petitioner "NC" shows Petitioner in box 2 and
    // Respondent in box 3.
    combo(2, 5500, 1100, 2000, Roles, ncPetitioner ? Roles[0] : Roles[1]);
    label(3, 3500, 1700, 2000,
          cp.isEmpty() ? QStringLiteral("Custodial Parent is the ") : cp + QStringLiteral(" is the "));
    combo(3, 5500, 1600, 2000, Roles, ncPetitioner ? Roles[1] : Roles[0]);
}

void Form4::loadparentinfo() {
    Form5& f5 = forms.Form5();
    Form1& main = forms.Form1();
    // Label slot 1 holds the heading, so the captions take slots 2 to 17 and the hint takes slot
    // 18.
    vb::Label* heading = label(1, 5000, 200, 3000, ColumnHeading, false);
    heading->setForeColor(vb::RGB(0, 0, 255));
    heading->adjustSize();
    const char* captions[] = {nullptr,
                              "Name",
                              "Street",
                              "City",
                              "State",
                              "Zip Code",
                              "(Mailing) Street",
                              "(Mailing) City",
                              "(Mailing) State",
                              "(Mailing) Zip Code",
                              "Home Phone",
                              "Work Phone",
                              "Social Security Number",
                              "County of Residence",
                              "Birth Date (mm/dd/yy)",
                              "Marriage Date (mm/dd/yy)",
                              "Driver's License Number"};
    // The mailing rows and those below leave the hint above them room for its descenders.
    const int tops[] = {0,    400,  750,  1100, 1450, 1800, 2280, 2630, 2980,
                        3330, 3780, 4130, 4480, 4830, 5180, 5530, 5880};
    // Each row r has label r+1 and two boxes: k = 2r-1 on the noncustodial left and 2r on the
    // custodial right. Row 3 (City) gives label 4 and boxes 5 and 6, and storetext1v3parentinfo
    // reverses this numbering.
    for (int row = 1; row <= 16; ++row) {
        const bool marriage = row == 15;
        // The Marriage Date label starts 100 further left and is 100 wider, to fit its longer
        // caption.
        label(row + 1, marriage ? 3000 : 3100, tops[row] + 50, marriage ? 1900 : 1800,
              QString::fromLatin1(captions[row]));
        // The State rows 4 and 8 get narrow 2-character boxes and the ZIP rows 5 and 9 get 5
        // characters. The date rows 14 and 15 get 8 characters, which fits mm/dd/yy. A limit of 0
        // skips setMaxLength.
        const int width = (row == 4 || row == 8) ? 450 : (row == 5 || row == 9) ? 1000 : 2000;
        const int limit = (row == 4 || row == 8) ? 2 : (row == 5 || row == 9) ? 5 : (row == 14 || row == 15) ? 8 : 0;
        for (int side = 0; side < 2; ++side) {
            const int k = 2 * row - 1 + side;
            // Row 1 shows the names straight from the main window's boxes; the other rows read
            // Form5 through parentField.
            const QString value = row == 1 ? (side ? main.Text2->Text() : main.Text1->Text())
                                           : *parentField(f5, row, side == 1);
            vb::TextBox* t = text(k, side ? 7200 : 5000, tops[row], width, value);
            if (limit) t->setMaxLength(limit);
            if (side) t->setBackColor(cc);
            if (row == 1) {
                // The main window's name box follows every key, backspace included.
                vb::TextBox* name = side ? main.Text2 : main.Text1;
                t->Change = [t, name] { name->setText(t->Text().trimmed()); };
            }
        }
    }
    // Placed between row 5 at top 1800 and row 6 at top 2280, where the mailing rows begin.
    vb::Label* hint = label(18, 4800, 2090, 4000, QStringLiteral("Enter a mailing address only if different from above"));
    hint->setForeColor(vb::RGB(0, 128, 128));
}

void Form4::loadlawyerinfo() {
    const Form5& f5 = forms.Form5();
    label(1, 3100, 450, 1800, QStringLiteral("Lawyer Name"));
    text(1, 5000, 400, 2000, f5.lawyername);
    label(2, 3100, 800, 1800, QStringLiteral("Lawyer PIN"));
    text(2, 5000, 750, 2000, f5.lawyerpin);
    // Slot 4 calls the main window's remember. Slot 6 opens the lawyer list window, which typing
    // in either box also opens.
    button(4, 5000, 1200, 3000, QStringLiteral("Remember This Information"));
    button(6, 5000, 1600, 3000, QStringLiteral("List of Lawyers"));
}

void Form4::loadlawfirminfo() {
    const Form5& f5 = forms.Form5();
    vb::Label* name = label(1, 3100, 450, 1800, QStringLiteral("Firm Name"));
    name->setFontBold(true);
    // The box is locked. Its loss of focus reaches the field-1 case of storetext1v6firminfo, which
    // stores no typed text.
    text(1, 5000, 400, 2000, forms.Form1().firmname)->setLocked(true);
    const std::tuple<const char*, int, const QString*> rows[] = {{"Street", 2000, &f5.firmstreet},
                                                                 {"City", 2000, &f5.firmcity},
                                                                 {"State", 450, &f5.firmstate},
                                                                 {"Zip Code", 1000, &f5.firmzip},
                                                                 {"Phone", 2000, &f5.firmphone},
                                                                 {"Fax", 2000, &f5.firmfax}};
    int k = 2;
    // k runs from 2 to 7 with top 400 + (k-1)*350, so Street sits at 750 and Fax at 2500.
    // storetext1v6firminfo maps slot k back to these rows through k-2.
    for (const auto& [caption, width, value] : rows) {
        label(k, 3100, 450 + (k - 1) * 350, 1800, QString::fromLatin1(caption));
        text(k, 5000, 400 + (k - 1) * 350, width, *value);
        ++k;
    }
    button(4, 5000, 3000, 3500, QStringLiteral("Remember This"));
}

void Form4::loadcountycaseinfo() {
    const Form5& f5 = forms.Form5();
    label(1, 3100, 450, 1800, QStringLiteral("County Where Filing"));
    text(1, 5000, 400, 2000, f5.county);
    label(2, 3100, 800, 1800, QStringLiteral("Exhibit #"));
    text(2, 5000, 750, 2000, f5.exhibit);
    label(3, 3100, 1150, 1800, QStringLiteral("Docket #"));
    text(3, 5000, 1100, 2000, f5.docket);
    label(4, 3100, 1500, 1800, QStringLiteral("Case Notes"));
    // The notes use a separate array, Text2, at slot 1. Their loss of focus calls the county saver
    // directly, not Text1_LostFocus, so the main window's remember is not called for them.
    auto* notes = element(Text2, 1, QStringLiteral("Text2"), 5000, 1450, 4000, 3000);
    notes->setText(f5.notes);
    notes->LostFocus = [this] { storetext1v7countynote(); };
    vb::Label* note = label(5, 5000, 4500, 3000,
                            QStringLiteral("Case Notes do not appear anywhere.  They do not appear on any forms or "
                                           "documents.  This is an area for you to enter 'in-house' notes for "
                                           "future reference about the case as needed."),
                            false);
    note->setWordWrap(true);
    note->setHeight(1200);
}

void Form4::loadform1() {
    const Form5& f5 = forms.Form5();
    // Label 5 carries the heading, so labels 1 to 4 can sit beside their rows.
    vb::Label* heading = label(5, 5000, 150, 4000, ColumnHeading, false);
    heading->setForeColor(vb::RGB(0, 0, 255));
    label(1, 3100, 450, 1800, QStringLiteral("Imputed Income"));
    // Boxes 1 to 6 follow the order of storetext1v14form1's field list; in the first two rows the
    // odd slots are noncustodial and the even slots custodial.
    text(1, 5000, 400, 2000, f5.incimpp);
    text(2, 7200, 400, 2000, f5.incimpr)->setBackColor(cc);
    label(2, 3100, 800, 1800, QStringLiteral("Estimated Income"));
    text(3, 5000, 750, 2000, f5.estincp);
    text(4, 7200, 750, 2000, f5.estincr)->setBackColor(cc);
    label(3, 3100, 1150, 1800, QStringLiteral("Deviations"));
    // Deviations and requested support are the same Form5 fields that the worksheet 2 page shows
    // and edits.
    text(5, 5000, 1100, 2000, f5.deviations);
    label(4, 2900, 1500, 2000, QStringLiteral("Requested Child Support"));
    text(6, 5000, 1450, 2000, f5.requestedsupportamt);
}

void Form4::loadform2() {
    const Form5& f5 = forms.Form5();
    label(1, 3100, 450, 1800, QStringLiteral("Deviations"));
    text(1, 5000, 400, 2000, f5.deviations);
    label(2, 2900, 800, 2000, QStringLiteral("Requested Child Support"));
    text(2, 5000, 750, 2000, f5.requestedsupportamt);
    label(3, 3100, 1150, 1800, QStringLiteral("Date On Worksheet"));
    text(3, 5000, 1100, 2000, f5.form2date);
    label(4, 3100, 1500, 1800, QStringLiteral("Dependents"));
    text(4, 5000, 1450, 2000, f5.form2dependents);
    label(5, 3100, 2000, 2800, QStringLiteral("INCOME SOURCES"));
    label(6, 3100, 2250, 2800, QStringLiteral("(Method Used To Determine Income)"));
    label(9, 5300, 2250, 2800, QStringLiteral("Noncustodial    Custodial"))->setForeColor(vb::RGB(0, 0, 255));
    const std::tuple<int, int, int, const char*, const vb::Var*, const vb::Var*> rows[] = {
        {7, 2600, 2560, "Parent Financial Statement", &f5.pincsource1check, &f5.rincsource1check},
        {8, 2950, 2900, "Other Sources", &f5.pincsource2check, &f5.rincsource2check},
        {10, 3320, 3300, "CSRU Median Income", &f5.pincsource3check, &f5.rincsource3check}};
    // Check boxes are numbered 1 to 6 in row order, noncustodial then custodial. For example,
    // Other Sources gives box 3 at 6700 and box 4 at 7700, and storetext1v21form2 reads them in
    // this order.
    int k = 1;
    for (const auto& [labelIndex, labelTop, boxTop, caption, ncp, cp] : rows) {
        label(labelIndex, 3100, labelTop, 2800, QString::fromLatin1(caption));
        for (const vb::Var* value : {ncp, cp}) {
            auto* c = element(Check1, k, QStringLiteral("Check1"), value == ncp ? 6700 : 7700, boxTop, 200, 240);
            // Any stored number other than 1 shows the box unchecked.
            c->setValueQuietly(value->num() == 1 ? 1 : 0);
            c->Click = [this, k] {
                // i is shared with the text boxes, so clicking check box 1 to 4 also makes
                // storetext1v21form2 store text box slot i from its current text.
                i = k;
                storetext1v21form2();
            };
            ++k;
        }
    }
}

void Form4::loadqadcinfo() {
    vb::Label* heading = label(1, 3100, 450, 6800,
                               QStringLiteral("QUALIFIED ADDITONAL DEPENDENT CHILDREN INFORMATION") + u'\r' +
                                   QStringLiteral("This information appears only on Form 2."),
                               false);
    heading->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    heading->setHeight(500);
    label(2, 3100, 1200, 3000, QStringLiteral("Full Name"));
    vb::TextBox* name = text(1, 6250, 1100, 3000, QString());
    // 23 matches the width dependentRow pads names to, so every row's birth date starts in the
    // same column.
    name->setMaxLength(23);
    // The rows are read back by the "/" of the birth date: a name must not hold one.
    caseinfo::refuseCharacter(name, u'/');
    label(3, 3100, 1550, 3000, QStringLiteral("Date of Birth (mm/dd/yy)"));
    // 8 characters hold mm/dd/yy. Text1_KeyPress shapes this box's typing through dateKey.
    text(2, 6250, 1450, 1000, QString())->setMaxLength(8);
    label(4, 3100, 1900, 3000, QStringLiteral("Court or Administrative Order?"));
    combo(1, 6250, 1850, 800, YesNo, QStringLiteral("No"));
    label(5, 3100, 2250, 3000, QStringLiteral("In Court Statement and Consent?"));
    combo(2, 6250, 2200, 800, YesNo, QStringLiteral("No"));
    label(6, 3100, 2600, 3000, QStringLiteral("Paternity Affidavit?"));
    combo(3, 6250, 2550, 800, YesNo, QStringLiteral("No"));
    label(7, 3100, 2950, 3000, QStringLiteral("Was this child born during the marriage?"));
    combo(4, 6250, 2900, 800, YesNo, QStringLiteral("Yes"));
    label(9, 6400, 2950, 1800, QStringLiteral("Whose Child?"));
    combo(5, 8300, 2900, 1300, Roles, QStringLiteral("Petitioner"));
    label(8, 3100, 3300, 3000, QStringLiteral("SSN"));
    text(3, 6250, 3250, 2000, QString())->setMaxLength(11);
    button(2, 6250, 3650, 1200, QStringLiteral("Add Child"));
    button(5, 6250, 4000, 1200, QStringLiteral("Clear"));
    auto* rows = element(List2, 1, QStringLiteral("List2"), 3500, 5000, 6000, 1000);
    // A fixed-width font keeps the padded columns of the rows lined up.
    rows->setFont(QFont(QStringLiteral("Courier New"), 8));
    // The main window's List2 keeps the rows between visits. This page shows a copy, and
    // copyDependents writes the copy back.
    const vb::ListBox* store = forms.Form1().List2;
    for (int r = 0; r < store->ListCount(); ++r)
        rows->AddItem(store->List(r));
    button(3, 3500, 6000, 1000, QStringLiteral("Remove"));
}

void Form4::loadcopyto() {
    const Form5& f5 = forms.Form5();
    vb::Label* note = label(1, 3900, 450, 4800,
                            QStringLiteral("If you 'carbon copy' or 'cc' other parties, you can enter two of these "
                                           "people or offices here."),
                            false);
    note->setWordWrap(true);
    note->setHeight(600);
    label(2, 3100, 1250, 1800, QStringLiteral("Copy to #1"));
    text(1, 5100, 1200, 2000, f5.copyto1);
    label(3, 3100, 1600, 1800, QStringLiteral("Copy to #2"));
    text(2, 5100, 1550, 2000, f5.copyto2);
}

// ---- Savers
// ---------------------------------------------------------------------------------------------------

namespace {
QString fieldText(const std::array<vb::TextBox*, Form4::Elements + 1>& boxes, int k) {
    // A missing box or a slot outside 1 to Elements raises a vb::Error, which Text1_LostFocus
    // catches separately for each saver.
    if (k < 1 || k > Form4::Elements || !boxes[size_t(k)]) throw vb::Error(vb::ErrInvalidPropertyValue);
    return boxes[size_t(k)]->Text();
}
} // namespace

void Form4::storepetitioner() {
    // Needs all three boxes of the petitioner page; a call from any other page returns here.
    if (v != 2 || !Combo1[1] || !Combo1[2] || !Combo1[3]) return;
    Form5& f5 = forms.Form5();
    f5.represent = Combo1[1]->Text();
    // i names the box the user changed, and the other box is set to its opposite. For example,
    // choosing Respondent in box 2 sets box 3 to Petitioner and petitioner to "C".
    const bool second = Combo1[2]->Text() == Roles[0];
    const bool third = Combo1[3]->Text() == Roles[0];
    // When i is 1, only represent is stored.
    if (i == 2) {
        Combo1[3]->setCurrentIndex(second ? 1 : 0);
        f5.petitioner = second ? QStringLiteral("NC") : QStringLiteral("C");
    } else if (i == 3) {
        Combo1[2]->setCurrentIndex(third ? 1 : 0);
        f5.petitioner = third ? QStringLiteral("C") : QStringLiteral("NC");
    }
}

void Form4::storetext1v3parentinfo() {
    // Slots 1 and 2 are the names, which their Change handlers already mirror. Slot 3 maps to row
    // 2 noncustodial, slot 4 to row 2 custodial, and slot 32 to row 16 custodial.
    if (v != 3 || i < 3 || i > 32) return;
    *parentField(forms.Form5(), (i + 1) / 2, i % 2 == 0) = fieldText(Text1, i);
}

void Form4::storetext1v4employerinfo() {
    // Row 4 builds no page: there is nothing to store.
}

void Form4::storetext1v5lawyerinfo() {
    if (v != 5) return;
    Form5& f5 = forms.Form5();
    if (i == 1) f5.lawyername = fieldText(Text1, 1);
    if (i == 2) f5.lawyerpin = fieldText(Text1, 2);
}

void Form4::storetext1v6firminfo() {
    if (v != 6 || i < 1 || i > 7) return;
    // Field 1 shows the installation's firm name read-only: leaving it gives it to a case without a firm name
    // and keeps the firm name a case holds.
    if (i == 1) {
        forms.Form1().takeInstallationFirmName();
        return;
    }
    Form5& f5 = forms.Form5();
    // Listed in the order of loadlawfirminfo's rows, so slot 2 is the street and slot 7 the fax.
    QString* const vars[] = {&f5.firmstreet, &f5.firmcity, &f5.firmstate, &f5.firmzip, &f5.firmphone,
                             &f5.firmfax};
    *vars[i - 2] = fieldText(Text1, i);
}

void Form4::storetext1v7countynote() {
    // Accepts any row of the county group, because v holds whichever of rows 7 to 10 built the
    // page or was set by the last key press.
    if (v < 7 || v > 10) return;
    Form5& f5 = forms.Form5();
    if (i == 1) f5.county = fieldText(Text1, 1);
    if (i == 2) f5.exhibit = fieldText(Text1, 2);
    if (i == 3) f5.docket = fieldText(Text1, 3);
    // The notes box is stored on every call, whatever i holds.
    if (Text2[1]) f5.notes = Text2[1]->Text();
}

void Form4::storetext1v14form1() {
    // Accepts any row of the worksheet 1 group.
    if (v < 14 || v > 17 || i < 1 || i > 6) return;
    Form5& f5 = forms.Form5();
    QString* const vars[] = {&f5.incimpp,   &f5.incimpr,    &f5.estincp,
                             &f5.estincr,   &f5.deviations, &f5.requestedsupportamt};
    *vars[i - 1] = fieldText(Text1, i);
}

void Form4::storetext1v21form2() {
    if (v < 21 || v > 25) return;
    Form5& f5 = forms.Form5();
    // The boxes are read directly instead of through fieldText, so a missing element is skipped
    // instead of raising an error.
    if (i >= 1 && i <= 4 && Text1[size_t(i)]) {
        QString* const vars[] = {&f5.deviations, &f5.requestedsupportamt, &f5.form2date, &f5.form2dependents};
        *vars[i - 1] = Text1[size_t(i)]->Text();
    }
    if (i >= 1 && i <= 6 && Check1[size_t(i)]) {
        vb::Var* const vars[] = {&f5.pincsource1check, &f5.rincsource1check, &f5.pincsource2check,
                                 &f5.rincsource2check, &f5.pincsource3check, &f5.rincsource3check};
        *vars[i - 1] = Check1[size_t(i)]->Value();
    }
}

void Form4::storetext1v30copyto() {
    if (v != 30 && v != 31) return;
    Form5& f5 = forms.Form5();
    if (i == 1) f5.copyto1 = fieldText(Text1, 1);
    if (i == 2) f5.copyto2 = fieldText(Text1, 2);
}

// ---- Events of the page
// ---------------------------------------------------------------------------------------

void Form4::Text1_LostFocus(int k) {
    i = k;
    // Every saver is tried, and each returns unless v is its own section, so only the current
    // section's saver writes anything.
    for (void (Form4::*saver)() :
         {&Form4::storetext1v3parentinfo, &Form4::storetext1v4employerinfo, &Form4::storetext1v5lawyerinfo,
          &Form4::storetext1v6firminfo, &Form4::storetext1v7countynote, &Form4::storetext1v14form1,
          &Form4::storetext1v21form2, &Form4::storetext1v30copyto, &Form4::storepetitioner}) {
        try {
            (this->*saver)();
        } catch (const vb::Error&) {
            // A field that went away with its page has nothing to store.
        }
    }
    // Called after each loss of focus, whether or not a saver wrote anything.
    forms.Form1().remember();
}

void Form4::Combo1_LostFocus(int k) {
    i = k;
    // Only the petitioner page stores combo choices when a box loses focus; on the dependents page
    // the combos are read only when a child is added.
    if (v == 2) storepetitioner();
}

// Shapes typing into mm/dd/yy. Returns the key to let it through or 0 to drop it, and may rewrite
// t before returning.
int Form4::dateKey(QString& t, int key) {
    const qsizetype n = t.size();
    const bool digit = key >= '0' && key <= '9';
    const bool slash = key == '/';
    // Backspace (8) always passes.
    if (key == 8) return key;
    if (!digit && !slash) return 0;
    // A slash can't start the text, follow another slash or make a third slash.
    if (slash && (t.endsWith(u'/') || t.isEmpty() || t.count(u'/') >= 2)) return 0;
    // Stops a month or day of 00; from length 5 on, the year may hold two zeros.
    if (key == '0' && t.endsWith(u'0') && n < 5) return 0;
    if (slash && t == QStringLiteral("0")) return 0;
    // "5" followed by "/" becomes "05/", and the typed slash is dropped because the rewritten text
    // already ends with one.
    if (slash && n == 1) {
        t = QStringLiteral("0") + t + u'/';
        return 0;
    }
    // "05/7" followed by "/" becomes "05/07/".
    if (slash && n == 4) {
        t = t.left(3) + u'0' + t.right(1) + u'/';
        return 0;
    }
    // A digit after a two-digit month adds the slash first: "12" followed by "3" gives "12/", and
    // the key then makes "12/3".
    if (digit && n == 2 && !t.contains(u'/')) {
        t += u'/';
        return key;
    }
    // "05/07" followed by "8" becomes "05/07/", and the key then makes "05/07/8".
    if (digit && n == 5 && t.count(u'/') == 1) {
        t += u'/';
        return key;
    }
    // Refuses a month over 12: "1" followed by "3" would make 13, so the key is dropped.
    if (digit && n == 1 && (t + QChar(key)).toInt() > 12) return 0;
    // Refuses a day over 31: "05/3" followed by "2" would make 32, so the key is dropped.
    if (digit && n == 4 && (t.right(1) + QChar(key)).toInt() > 31) return 0;
    return key;
}

void Form4::Text1_KeyPress(int k, int& keyAscii) {
    try {
        // v is taken from the menu here, so typing on a shared page moves v to the row selected
        // within that group.
        v = List1->ListIndex();
        i = k;
        // Only the dependent's birth date (slot 2 on row 26) and the parents' birth and marriage
        // dates (slots 27 to 30 on row 3) go through dateKey.
        if ((v == 26 && k == 2) || (v == 3 && k >= 27 && k <= 30)) {
            vb::TextBox* box = Text1[size_t(k)];
            QString t = box->Text();
            keyAscii = dateKey(t, keyAscii);
            if (t != box->Text()) box->setText(t); // the caret goes to the end
            return;
        }
        if (v == 5) {
            // The lawyer's name and PIN come from the lawyer list, never typed.
            keyAscii = 0;
            forms.Form10().Show();
        }
    } catch (...) {
        // The key goes through.
    }
}

void Form4::Command1_Click(int k) {
    try {
        switch (k) {
        case 1:
            // The focused field is stored before unloading so its typing isn't lost; closing_ then
            // stops Form_QueryUnload from storing it a second time.
            keepFocusedField();
            forms.Form1().Show();
            closing_ = true;
            Unload();
            break;
        // addChild ends by calling slot 5, which clears the entry boxes.
        case 2: addChild(); break;
        case 3: removeChild(); break;
        case 4: forms.Form1().remember(); break;
        case 5: clearChild(); break;
        case 6: forms.Form10().Show(); break;
        default: break;
        }
    } catch (...) {
        // The window stays usable.
    }
}

// ---- Qualified additional dependents
// --------------------------------------------------------------------------

QString Form4::dependentRow(const QString& name, const QString& birth, const QString flags[4], const QString& ssn,
                            const QString& whose) {
    // Example: "Ann" born 05/07/08 gives "Ann" padded to 23 characters, then " 05/07/08 N N N Y ",
    // then the SSN and the whose-child choice, each followed by a space.
    QString row = name.leftJustified(23) + u' ' + birth + u' ';
    for (int f = 0; f < 4; ++f)
        row += flags[f] + u' ';
    return row + ssn + u' ' + whose + u' ';
}

void Form4::addChild() {
    vb::TextBox *name = Text1[1], *birth = Text1[2], *ssn = Text1[3];
    if (!name || !birth || !ssn || !List2[1]) return;
    if (name->Text().isEmpty()) {
        vb::MsgBox(QStringLiteral("Please enter a name"));
        return;
    }
    const QString date = birth->Text();
    if (date.isEmpty()) {
        vb::MsgBox(QStringLiteral("Please enter a birth date in the format mm/dd/yy"));
        return;
    }
    // A 7-character date is missing one year digit. "05/07/8" gives start "05/07/" and last "8",
    // so the message suggests 05/07/98 or 05/07/08.
    if (date.size() == 7) {
        const QString start = date.left(6), last = date.right(1);
        vb::MsgBox(QStringLiteral("Please finish the year of birth") + u'\r' + u'\r' + QStringLiteral("(example: ") +
                   start + u'9' + last + QStringLiteral(" or ") + start + u'0' + last + u')');
        return;
    }
    if (date.size() < 7) {
        vb::MsgBox(QStringLiteral("Please enter a birth date in the format mm/dd/yy"));
        return;
    }
    // The name box itself is padded, so the box and the row show the same 23 characters.
    name->setText(name->Text().leftJustified(23));
    QString flags[4];
    for (int f = 0; f < 4; ++f)
        flags[f] = Combo1[size_t(f + 1)]->Text() == QStringLiteral("Yes") ? QStringLiteral("Y") : QStringLiteral("N");
    const QString row = dependentRow(name->Text(), date, flags, ssn->Text(), Combo1[5]->Text());
    for (int r = 0; r < List2[1]->ListCount(); ++r) {
        // Rows are compared trimmed, so rows that differ only in trailing spaces count as the
        // same.
        if (List2[1]->List(r).trimmed() == row.trimmed()) {
            vb::MsgBox(QStringLiteral("This information already exists"));
            return;
        }
    }
    List2[1]->AddItem(row);
    copyDependents();
    Command1_Click(5);
}

void Form4::removeChild() {
    vb::ListBox* rows = List2[1];
    if (!rows) return;
    if (rows->ListCount() == 0) {
        vb::MsgBox(QStringLiteral("There is nothing to delete"));
        return;
    }
    if (rows->ListIndex() < 0) {
        vb::MsgBox(QStringLiteral("Highlight a line to delete"));
        return;
    }
    // vbDefaultButton2 makes No the default answer.
    if (vb::MsgBox(QStringLiteral("Remove ") + rows->Text() + u'?', vb::vbYesNo | vb::vbDefaultButton2,
                   QStringLiteral("Remove")) != vb::vbYes)
        return;
    rows->RemoveItem(rows->ListIndex());
    // The main window's list is rewritten after the removal so it matches the page.
    copyDependents();
}

void Form4::clearChild() {
    for (int k = 1; k <= 3; ++k)
        if (Text1[size_t(k)]) Text1[size_t(k)]->setText(QString());
    // The same answers a new page starts with; the whose-child box keeps its choice.
    const char* defaults[] = {"No", "No", "No", "Yes"};
    for (int f = 0; f < 4; ++f)
        if (Combo1[size_t(f + 1)]) Combo1[size_t(f + 1)]->setCurrentIndex(int(YesNo.indexOf(QString::fromLatin1(defaults[f]))));
}

void Form4::copyDependents() {
    vb::ListBox* store = forms.Form1().List2;
    // The store is cleared and refilled, so it becomes an exact copy of the page's list in the
    // same order.
    store->Clear();
    for (int r = 0; r < List2[1]->ListCount(); ++r)
        store->AddItem(List2[1]->List(r));
}

// ---- Closing
// --------------------------------------------------------------------------------------------------

void Form4::keepFocusedField() {
    // What was typed into the field with the focus is stored as when the field is left.
    QWidget* focused = focusWidget();
    if (!focused) return;
    for (int k = 1; k <= Elements; ++k) {
        // Only the Text1 slots and the notes box are checked; a focused combo or check box stores
        // nothing here.
        if (Text1[size_t(k)] && focused == Text1[size_t(k)]) {
            Text1_LostFocus(k);
            return;
        }
    }
    if (Text2[1] && focused == Text2[1]) storetext1v7countynote();
}

void Form4::Form_KeyDown(int keyCode, int shift) {
    // Escape does the same as the Return button.
    if (keyCode != vb::vbKeyEscape) return;
    keepFocusedField();
    forms.Form1().Show();
    closing_ = true;
    Unload();
}

void Form4::Form_QueryUnload(bool& cancel) {
    // Closing from the title bar leaves closing_ false, so the focused field is stored here. This
    // handler does not set cancel, so the close goes ahead.
    if (!closing_) keepFocusedField();
}

void Form4::Form_Unload() {
    // The page's elements go with the window; the main window comes back whatever closed this one.
    for (auto& t : Text1)
        if (t) static_cast<vb::ControlEvents&>(*t) = vb::ControlEvents{};
    if (Text2[1]) static_cast<vb::ControlEvents&>(*Text2[1]) = vb::ControlEvents{};
    forms.Form1().Show();
}
