// Choice lists and check boxes of the case: recalculation on leaving a list or ticking a box, the FICA and
// pension columns of the other-income rows, shared physical care against the visitation band, the result
// label's format, and the two locks that keep split custody apart from shared care.

#include "documents/form5.h"
#include "main/form1.h"
#include "platform/dialogs.h"

#include <QPointer>
#include <QTimer>

namespace {

// The amount of a result caption: a plain number or one already shown as currency ("$1,234.50").
bool captionAmount(const QString& caption, double* value) {
    QString t = caption.trimmed();
    t.remove(u'$');
    t.remove(u',');
    bool ok = false;
    *value = t.toDouble(&ok);
    return ok;
}

} // namespace

QString Form1::splitSharedExclusionMessage() {
    const QString paragraphBreak = QStringLiteral("\r\n\r\n");
    return QStringLiteral(
               "We love complex custody cases but but we are are unable to calculate split custody "
               "and shared custody at the same time.") +
           paragraphBreak +
           QStringLiteral("The math can be done but we are uncertain how to craft an acceptable worksheet in "
                          "this scenario.  A worksheet in this scenario would easily reach 11+ pages.") +
           paragraphBreak +
           QStringLiteral("If you know how a worksheet for this scenario should look, please tell us: call "
                          "Vendrel at (515) 555-0142.");
}

// ---- Recalculation of a user's change ------------------------------------------------------------------

void Form1::recalc() {
    ++changeRecalcs_;
    forms.Form5().calc_july();
}

// Runs one handler of a user's change. Handlers that other handlers set off run inside it; when the whole
// change ran the recalculation only once, it runs once more, because a second run settles the figures that
// the first took from the previous run.
void Form1::userChange(const std::function<void()>& change) {
    if (changeDepth_++ == 0) changeRecalcs_ = 0;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    };
    {
        Leave leave{changeDepth_};
        change();
    }
    if (changeDepth_ == 0 && changeRecalcs_ == 1) recalc();
}

// ---- Choice lists ----------------------------------------------------------------------------------------

void Form1::comboClick(vb::ComboBox* combo) {
    // A choice moved with the arrow keys keeps the focus in its list, so that Tab goes on to the next
    // control, and the case follows at once, as on leaving the list; a pick from the drop-down goes on to the
    // step list.
    if (combo->ChangingByKey()) {
        comboLostFocus(combo);
        return;
    }
    userChange([this] { List1->SetFocus(); });
}

void Form1::comboLostFocus(vb::ComboBox* combo) {
    // Passed through on the way to the pay-period chooser that an amount just opened: the list was not used,
    // and a recalculation now would close the chooser unanswered.
    if (List3->Visible()) return;
    userChange([&] {
        recalc();
        const bool taxList = combo == Combo4 || combo == Combo5 || combo == Combo11 || combo == Combo12;
        if (taxList && Check17->Value() == 1) {
            // The shared-care result depends on the figures of a run without shared care.
            Check17->setValue(0);
            recalc();
            Check17->setValue(1);
            recalc();
        }
    });
}

void Form1::Combo14_Click() {
    userChange([this] {
        try {
            Form5& f5 = forms.Form5();
            if (f5.Check3->Value() == 1) {
                Check17->setValue(0);
                f5.Check3->setValue(0);
            }
            const bool lowBand = Combo14->Text().startsWith(u'0');
            Command20->setEnabled(lowBand);
            Command17->setEnabled(lowBand);
            if (Combo14->ChangingByKey()) // as any list's arrow keys
                recalc();
            else
                List1->SetFocus();
        } catch (const vb::Error&) {
        } catch (const std::exception&) {
        }
    });
}

// ---- Check boxes -----------------------------------------------------------------------------------------

void Form1::otherIncomeClick(int n) {
    const int column = (n - 1) % 4; // Federal Tax, State Tax, FICA, Pension
    const int row = (n - 1) / 4;    // NCP 1, NCP 2, CP 1, CP 2
    vb::TextBox* const amounts[] = {Text28, Text30, Text34, Text36};
    vb::CheckBox* fica = checkBox(row * 4 + 3);
    vb::CheckBox* pension = checkBox(row * 4 + 4);
    vb::TextBox* mandatoryPension = row < 2 ? Text12 : Text20;
    userChange([&] {
        switch (column) {
        case 0:
        case 1:
            if (oold != -3) recalc();
            break;
        case 2:
            if (oold == -3) return;
            if (fica->Value() == 1) pension->setValue(0);
            recalc();
            break;
        default:
            if (pension->Value() == 1) fica->setValue(0);
            mandatoryPension->setText(amounts[row]->Text());
            recalc();
            break;
        }
    });
}

void Form1::Check17_Click() {
    userChange([this] {
        if (!Combo14->Text().startsWith(u'0')) Combo14->setListIndex(0);
        forms.Form5().Check3->setValue(Check17->Value());
        if (silentload != 1) recalc();
    });
}

// ---- Result label ----------------------------------------------------------------------------------------

void Form1::Label95_Change() {
    if (formattingResult_) return;
    const QString caption = Label95->Caption();
    if (caption.isEmpty()) return;
    double amount = 0;
    if (!captionAmount(caption, &amount)) return;
    formattingResult_ = true;
    Label95->setCaption(vb::money(amount));
    formattingResult_ = false;
}

// ---- Split custody locks ---------------------------------------------------------------------------------

// A click that set off a lock does nothing more: the control ignores the rest of that mouse press.
void Form1::refuseClick(vb::Control* control) {
    control->setEnabled(false);
    QPointer<QWidget> w = control->widget();
    QTimer::singleShot(0, this, [this, control, w] {
        // The list of support children stays locked while the pay-period chooser is open.
        if (w && !(control == Combo13 && inputsDisabled_)) control->setEnabled(true);
    });
}

void Form1::Combo13_GotFocus() {
    if (split != 1 && split != 2) return;
    vb::MsgBox(
        QStringLiteral("Unable to change when calculating split custody.\r\rClick on the UNSPLIT button "
                       "to your right to end split custody calculations."));
    List1->SetFocus();
    Frame6->setVisible(false);
    refuseClick(Combo13);
}

void Form1::Check17_GotFocus() {
    if (!forms.isVisible(19) && split <= 0) return;
    vb::MsgBox(splitSharedExclusionMessage());
    List1->SetFocus();
    refuseClick(Check17);
}
