// Who is who in the case, reversing the parents, and the split custody switch of the main window.

#include "clientfile/caseinputs.h"
#include "documents/affidavit/form2.h"
#include "documents/form5.h"
#include "adjustments/form11.h"
#include "adjustments/form7.h"
#include "engine/split.h"
#include "main/form1.h"
#include "platform/dialogs.h"
#include "tools/form19.h"
#include "tools/form22.h"

#include <utility>

namespace {

using vb::CrLf;

// Only split values 1 and 2 count here. ident tests split >= 1 instead, so a larger value would
// count there but not here.
bool inSplitCustody(const Form1& f) {
    return f.split == 1 || f.split == 2;
}

// Both texts are read before either is written, so the second write gets the first box's old text,
// not its new one.
void exchange(vb::TextBox* a, vb::TextBox* b) {
    const QString ta = a->Text(), tb = b->Text();
    vb::setQuietly(a, tb);
    vb::setQuietly(b, ta);
}

void exchange(vb::ComboBox* a, vb::ComboBox* b) {
    const QString ta = a->Text(), tb = b->Text();
    vb::setQuietly(a, tb);
    vb::setQuietly(b, ta);
}

// The same read-both-then-write order, for the tick values.
void exchange(vb::CheckBox* a, vb::CheckBox* b) {
    const int va = a->Value(), vb_ = b->Value();
    a->setValueQuietly(vb_);
    b->setValueQuietly(va);
}

// The income-source ticks are numbers: an empty tick moves as 0.
void exchangeTicks(vb::Var& a, vb::Var& b) {
    // After the exchange both sides hold numbers, even where one side was empty before.
    const double va = a.num(), vb_ = b.num();
    a = vb::Var(vb_);
    b = vb::Var(va);
}

} // namespace

void Form1::wireCustody() {
    // Every one of these headings opens the same summary of who is who.
    for (vb::Label* heading : {Label1, Label7, Label27, Label10, Label12, Label67, Label34, Label35})
        heading->Click = [this] { ident(); };
    Command17->Click = [this] { Command17_Click(); };
    Command20->Click = [this] { Command20_Click(); };
}

void Form1::ident() {
    // While the pay-period chooser is open, the focus goes back to it and nothing else happens.
    if (List3->Visible()) {
        List3->SetFocus();
        return;
    }
    Form5& f5 = forms.Form5();
    // Only "NC" makes the noncustodial parent the Petitioner. "C", an empty value or anything else
    // shows that parent as Respondent. The defaults below are applied only after these two lines
    // are built.
    const bool ncpPetitions = f5.petitioner == QStringLiteral("NC");
    const QString petitioner = QStringLiteral("Petitioner"), respondent = QStringLiteral("Respondent");
    const QString ncpRole = ncpPetitions ? petitioner : respondent;
    const QString cpRole = ncpPetitions ? respondent : petitioner;

    QString text = QStringLiteral("Noncustodial Parent: ") + QStringLiteral("  ") + Text1->Text() +
                   QStringLiteral("  (") + ncpRole + QStringLiteral(")") + CrLf + CrLf;
    text += QStringLiteral("Custodial Parent:          ") + Text2->Text() + QStringLiteral("  (") + cpRole +
            QStringLiteral(")") + CrLf + CrLf;

    // The placeholders are used only in the "You represent" line. The first two lines show the
    // names as typed, blank or not.
    const QString ncpName = Text1->Text().isEmpty() ? QStringLiteral("(Noncustodial Parent)") : Text1->Text();
    const QString cpName = Text2->Text().isEmpty() ? QStringLiteral("(Custodial Parent)") : Text2->Text();
    // These defaults are written back into Form5, so opening the summary can change the case.
    if (f5.represent.isEmpty()) f5.represent = petitioner;
    if (f5.petitioner.isEmpty()) f5.petitioner = QStringLiteral("C");
    const bool representsPetitioner = f5.represent == petitioner;
    const bool ncpIsPetitioner = f5.petitioner == QStringLiteral("NC");
    // Representing the Petitioner with petitioner "NC", or the Respondent with petitioner "C",
    // means the noncustodial parent is represented. Every other mix names the custodial parent.
    const bool ncpRepresented = (representsPetitioner && ncpIsPetitioner) ||
                                (f5.represent == respondent && f5.petitioner == QStringLiteral("C"));
    text += QStringLiteral("You represent:") + QString(14, u' ') + (ncpRepresented ? ncpName : cpName) +
            QStringLiteral("  (") + f5.represent + QStringLiteral(")") + CrLf;

    if (split >= 1) {
        // splity counts with the noncustodial parent and splitx with the custodial one. For
        // example, with petitioner "NC", splity = 2 and splitx = 1, the text reads "Petitioner has
        // 2 children, Respondent has 1 child".
        const int petitionerChildren = ncpIsPetitioner ? splity : splitx;
        const int respondentChildren = ncpIsPetitioner ? splitx : splity;
        // Only counts above 1 are plural, so 0 reads "0 child".
        auto children = [](int n) { return n > 1 ? QStringLiteral(" children") : QStringLiteral(" child"); };
        text += CrLf + QStringLiteral("Split Custody") + CrLf + QStringLiteral("Petitioner has ") +
                QString::number(petitionerChildren) + children(petitionerChildren) +
                QStringLiteral(", Respondent has ") + QString::number(respondentChildren) +
                children(respondentChildren);
    }
    vb::MsgBox(text);
}

void Form1::Command17_Click() {
    if (List3->Visible()) {
        List3->SetFocus();
        return;
    }
    Form5& f5 = forms.Form5();
    // In split custody, or with shared custody above 0, the reversal asks nothing. It then stops
    // right after the recalculation, without resetting the step or showing a message.
    const bool silent = inSplitCustody(*this) || f5.sharedcustody > 0;
    if (!silent) {
        // The shared custody refusal applies only when the reversal is not silent.
        if (f5.Check3->Value() == 1) {
            vb::MsgBox(
                QStringLiteral("There is no need to reverse this information for shared custody.  Each "
                               "parent is considered a 'custodial parent' in the calculation."));
            return;
        }
        const QString cr2 = QStringLiteral("\r\r");
        const QString question =
            QStringLiteral("This option will reverse the Noncustodial and Custodial information.") + cr2 +
            QStringLiteral("This is useful to create Child Support Worksheets for either scenario when it is "
                           "unknown who will be the Noncustodial or Custodial parent.") +
            cr2 + QStringLiteral("The Petitioner and Respondent will remain as Petitioner and Respondent") +
            cr2 + QStringLiteral("Do you want to reverse this information?");
        // No is the default button, and any answer but Yes leaves everything unchanged.
        if (vb::MsgBox(question, vb::vbYesNo | vb::vbDefaultButton2,
                       QStringLiteral("Reversing Information")) != vb::vbYes)
            return;
    }

    // The step is saved so it can be restored after the summary is shown.
    const int step = List1->ListIndex();
    // The petitioner code flips between "NC" and "C". Any other value, including an empty one,
    // stays as it is.
    if (f5.petitioner == QStringLiteral("NC"))
        f5.petitioner = QStringLiteral("C");
    else if (f5.petitioner == QStringLiteral("C"))
        f5.petitioner = QStringLiteral("NC");
    exchangeParents();
    // Form22's button is pressed after the exchange and before the recalculation, so the
    // recalculation sees what it did.
    forms.Form22().Command4->press();
    f5.recalculate();
    if (silent) return;

    // The step goes to 0 before calc_july; the saved step comes back only after the messages.
    List1->setListIndex(0);
    f5.calc_july();
    QString done = QStringLiteral("The information has been reversed!\r");
    // Text18 is read after the exchange, so it now holds the amount that came from the other
    // parent's column.
    if (!Text18->Text().isEmpty())
        done += QStringLiteral("Warning!  The noncustodial parent is now claiming child care expenses!");
    vb::MsgBox(done);
    // The summary shows the new roles before the step is restored.
    ident();
    List1->setListIndex(step);
}

void Form1::exchangeParents() {
    // Main window: each input with its partner in the other parent's column. The filing statuses belong to
    // the tax situation of the household the children live in, so they follow the parents only in split
    // custody.
    for (const caseinputs::Input& in : caseinputs::table) {
        // Each pair is handled only from its lower-numbered side. A pair listed in both directions
        // is therefore swapped once, and an entry whose partner number is not above its own is
        // never swapped from that entry.
        if (in.partner <= in.number) continue;
        switch (in.kind) {
        case caseinputs::Kind::Text:
            exchange(textBox(in.number), textBox(in.partner));
            break;
        case caseinputs::Kind::Combo:
            // Combo 11 is left out here and exchanged with Combo12 below, only under that
            // condition.
            if (in.number != 11) exchange(comboBox(in.number), comboBox(in.partner));
            break;
        case caseinputs::Kind::Check:
            exchange(checkBox(in.number), checkBox(in.partner));
            break;
        }
    }
    // Form19 on screen, or split set to 1 or 2, lets the filing statuses follow the parents.
    if (forms.isVisible(19) || inSplitCustody(*this)) exchange(Combo11, Combo12);

    Form7& f7 = forms.Form7();
    exchange(f7.Text1, f7.Text5);
    exchange(f7.Text2, f7.Text6);
    exchange(f7.Text3, f7.Text7);
    exchange(f7.Text4, f7.Text8);
    exchange(f7.Combo1, f7.Combo2);
    exchange(f7.Combo3, f7.Combo4);

    Form11& f11 = forms.Form11();
    // Each pair puts a box of one parent's column with the matching box of the other parent's
    // column.
    const std::pair<vb::TextBox*, vb::TextBox*> overrides[] = {
        {f11.Text31, f11.Text40}, {f11.Text32, f11.Text41}, {f11.Text37, f11.Text42},
        {f11.Text38, f11.Text43}, {f11.Text39, f11.Text44}, {f11.Text73, f11.Text74},
        {f11.Text1, f11.Text5},   {f11.Text2, f11.Text6},   {f11.Text3, f11.Text7},
        {f11.Text4, f11.Text8}};
    for (auto [a, b] : overrides)
        exchange(a, b);
    exchange(f11.Check2, f11.Check3);

    Form2& f2 = forms.Form2();
    exchange(f2.Text6, f2.Text7);
    exchange(f2.Text8, f2.Text20);
    exchange(f2.Text1, f2.Text21);
    exchange(f2.Text9, f2.Text22);
    exchange(f2.Text2, f2.Text23);
    exchange(f2.Text10, f2.Text24);

    Form5& f5 = forms.Form5();
    // Each row pairs a p-prefixed Form5 field with its r-prefixed counterpart. std::swap exchanges
    // the two strings in place.
    QString* const party[][2] = {{&f5.pstreet, &f5.rstreet},
                                 {&f5.pcity, &f5.rcity},
                                 {&f5.pstate, &f5.rstate},
                                 {&f5.pzip, &f5.rzip},
                                 {&f5.pstreetm, &f5.rstreetm},
                                 {&f5.pcitym, &f5.rcitym},
                                 {&f5.pstatem, &f5.rstatem},
                                 {&f5.pzipm, &f5.rzipm},
                                 {&f5.phomephone, &f5.rhomephone},
                                 {&f5.pworkphone, &f5.rworkphone},
                                 {&f5.pssn, &f5.rssn},
                                 {&f5.pcountyrez, &f5.rcountyrez},
                                 {&f5.pdob, &f5.rdob},
                                 {&f5.pmdate, &f5.rmdate},
                                 {&f5.pdln, &f5.rdln},
                                 {&f5.pemp1name, &f5.remp1name},
                                 {&f5.pemp1street, &f5.remp1street},
                                 {&f5.pemp1city, &f5.remp1city},
                                 {&f5.pemp1state, &f5.remp1state},
                                 {&f5.pemp1zip, &f5.remp1zip},
                                 {&f5.pemp1phone, &f5.remp1phone},
                                 {&f5.pemp1gyi, &f5.remp1gyi},
                                 {&f5.pemp2name, &f5.remp2name},
                                 {&f5.pemp2street, &f5.remp2street},
                                 {&f5.pemp2city, &f5.remp2city},
                                 {&f5.pemp2state, &f5.remp2state},
                                 {&f5.pemp2zip, &f5.remp2zip},
                                 {&f5.pemp2phone, &f5.remp2phone},
                                 {&f5.pemp2gyi, &f5.remp2gyi},
                                 {&f5.incimpp, &f5.incimpr},
                                 {&f5.estincp, &f5.estincr}};
    for (auto& pair : party)
        std::swap(*pair[0], *pair[1]);
    // The tick values go through exchangeTicks so they stay numbers.
    exchangeTicks(f5.pincsource1check, f5.rincsource1check);
    exchangeTicks(f5.pincsource2check, f5.rincsource2check);
}

void Form1::Command20_Click() {
    Form5& f5 = forms.Form5();
    // With Form19 on screen, the click leaves split custody: the flags and caption are reset
    // before Form19 unloads.
    if (forms.isVisible(19)) {
        Form19& f19 = forms.Form19();
        f19.splitform1 = 0;
        Command20->setCaption(QStringLiteral("Split"));
        f19.form19visible = 0;
        f19.Unload(); // its closing ends split custody
        return;
    }
    // Split custody is refused while Form5's Check3 is ticked.
    if (f5.Check3->Value() == 1) {
        vb::MsgBox(splitSharedExclusionMessage());
        return;
    }

    // A child count above 1 is set to 1; for example, "3" becomes "1", with a warning that it must
    // be reset by hand.
    if (vb::val(Combo13->Text()) > 1) {
        Combo13->setText(QStringLiteral("1"));
        vb::MsgBox(
            QStringLiteral("The number of children considered for support will need to be reset if you "
                           "decide not to use split custody."));
    }
    const std::pair<vb::TextBox*, double*> costs[] = {{Text13, &splitoriginalhealthinsurance1},
                                                      {Text21, &splitoriginalhealthinsurance2}};
    bool halved = false;
    // A positive cost is saved and then halved in its box; for example, 300 is kept as 300 and the
    // box then shows 150. An empty or zero box is left alone.
    for (auto [box, original] : costs) {
        const double cost = vb::val(box->Text());
        if (cost > 0) {
            *original = cost;
            box->setText(vb::plainNumber(cost / 2));
        }
        halved = halved || vb::val(box->Text()) > 0;
    }
    // One message is shown when either box still holds a positive cost, even when both were
    // halved.
    if (halved)
        vb::MsgBox(
            QStringLiteral("When calculating split custody only half of the cost of health insurance is "
                           "allowed under the guidelines rule 9.14(5)d.") +
            CrLf + CrLf +
            QStringLiteral("On a split worksheet you should expect to see only half the cost displayed.") +
            CrLf + CrLf +
            QStringLiteral("If you make changes to the cost of health insurance, the cost of health "
                           "insurance will be doubled if you leave split custody."));

    Form19& f19 = forms.Form19();
    // The flag and the "UNSPLIT" caption are set first, so the next click takes the leaving branch
    // above. Command1 is pressed before Show.
    f19.form19visible = 1;
    Command20->setCaption(QStringLiteral("UNSPLIT"));
    f19.Command1->press();
    f19.Show();
}
