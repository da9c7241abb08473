// Amount entry and the pay-period conversion: the key filter of the amount boxes, the value remembered on
// focus-in, the formatting and change test on focus-out, and the pay-period chooser List3 that turns an
// amount typed per month, half-month, two weeks or week into the yearly figure the case holds.

#include "documents/form5.h"
#include "main/form1.h"
#include "platform/dialogs.h"
#include "tools/form19.h"
#include "tools/form9.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

// Rows of the chooser: the code each row stands for and its factor to a yearly amount.
struct PayPeriod {
    const char* code;
    double factor;
};
constexpr PayPeriod PayPeriods[] = {{"y", 1}, {"m", 12}, {"bm", 24}, {"b", 26}, {"w", 52}};

double factorOf(const QString& code) {
    for (const PayPeriod& p : PayPeriods)
        if (code == QLatin1String(p.code)) return p.factor;
    return 1; // no period chosen: the amount stays as typed
}

// The boxes the chooser can convert, in the order of their numbers.
constexpr int ConvertibleBoxes[] = {3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                                    18, 19, 20, 21, 22, 23, 24, 25, 26, 28, 30, 31, 32, 34, 36};

constexpr double AmountLimit = 9999999.99;

const QString PendingText4 = QStringLiteral("text4");

QString boxName(int n) {
    return QStringLiteral("text%1").arg(n);
}

// A failed step of a handler whose failures are passed over.
template <class F> void quietly(F&& f) {
    try {
        f();
    } catch (const vb::Error&) {
    } catch (const std::exception&) {
    }
}

// Keys the list would otherwise act on before the handlers see them: the chooser's own movement keys.
class EntryKeyFilter : public QObject {
  public:
    EntryKeyFilter(QObject* parent, std::function<bool(QObject*, QKeyEvent*)> handle)
        : QObject(parent), handle_(std::move(handle)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) return handle_(watched, static_cast<QKeyEvent*>(event));
        return false;
    }

  private:
    std::function<bool(QObject*, QKeyEvent*)> handle_;
};

} // namespace

// ---- Helpers ---------------------------------------------------------------------------------------------

bool Form1::canTakeFocus(const vb::Control* control) {
    return control && control->Visible() && control->Enabled();
}

void Form1::focusLater(vb::Control* control) {
    QPointer<QWidget> w = control->widget();
    QTimer::singleShot(0, this, [control, w] {
        if (w && canTakeFocus(control)) control->SetFocus();
    });
}

vb::TextBox* Form1::pendingBox() const {
    for (int n : ConvertibleBoxes)
        if (m1 == boxName(n)) return textBox(n);
    return nullptr;
}

void Form1::setInputsEnabled(bool enabled) {
    for (int n = 1; n <= 30; ++n)
        textBox(n)->setEnabled(enabled);
    for (int n = 34; n <= 36; ++n)
        textBox(n)->setEnabled(enabled);
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 17})
        comboBox(n)->setEnabled(enabled);
    // The earned income credit lists are never entered.
    Combo3->setEnabled(false);
    Combo6->setEnabled(false);
    inputsDisabled_ = !enabled;
}

void Form1::placeChooser() {
    const vb::TextBox* box = pendingBox();
    if (!box) return;
    // Beside the box, at its top, wherever its frame puts it: on its right, else on its left, else below it,
    // so that it stays within the window and covers no button (the button column at the window's right edge,
    // the wage calculator's button under the income boxes).
    const QRect at(box->widget()->mapTo(this, QPoint(0, 0)), box->widget()->size());
    const QSize size(vb::toPixels(List3->Width()), vb::toPixels(List3->Height()));
    const int top = std::clamp(at.top(), 0, std::max(0, height() - size.height()));
    const QRect places[] = {QRect(QPoint(at.right() + 3, top), size),
                            QRect(QPoint(at.left() - 3 - size.width(), top), size),
                            QRect(QPoint(at.left(), at.bottom() + 3), size)};
    auto fits = [this](const QRect& place) {
        if (!rect().contains(place)) return false;
        for (const QPushButton* button : findChildren<QPushButton*>())
            if (button->isVisible() &&
                place.intersects(QRect(button->mapTo(this, QPoint(0, 0)), button->size())))
                return false;
        return true;
    };
    const QRect* place = std::find_if(std::begin(places), std::end(places), fits);
    if (place == std::end(places)) place = std::begin(places);
    List3->Move(vb::toTwips(place->left()), vb::toTwips(place->top()));
    List3->ZOrder();
}

// ---- Amount boxes ----------------------------------------------------------------------------------------

void Form1::installEntryKeyFilters() {
    auto* chooser = new EntryKeyFilter(this, [this](QObject*, QKeyEvent* e) {
        switch (e->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            List3_KeyDown(e->key());
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        default:
            return false;
        }
    });
    List3->installEventFilter(chooser);
}

void Form1::amountKeyPress(vb::TextBox* box, int& keyAscii) {
    if (box == Text14) return;
    if (box == Text22) {
        if (keyAscii != vb::vbKeyBack) keyAscii = 0;
        return;
    }
    quietly([&] { vb::amountKeyFilter(box, keyAscii, box == Text3 ? 8 : 0); });
}

void Form1::amountGotFocus(vb::TextBox* box) {
    // The wage calculator fills the wage boxes itself; the chooser stays out of its way.
    if ((box == Text3 || box == Text4 || box == Text28) && forms.isVisible(9)) {
        List3->setVisible(false);
        return;
    }
    if (List3->Visible()) {
        focusLater(List3);
        return;
    }
    m = vb::val(box->Text());
}

void Form1::amountLostFocus(vb::TextBox* box) {
    if ((box == Text3 || box == Text4) && forms.isVisible(9)) {
        List3->setVisible(false);
        return;
    }
    if (List3->Visible()) {
        focusLater(List3);
        return;
    }
    userChange([&] {
        quietly([&] {
            // The children in child care follow whether child care is paid at all.
            const std::pair<vb::TextBox*, vb::ComboBox*> care[] = {{Text18, Combo15}, {Text26, Combo17}};
            for (auto [careBox, count] : care) {
                if (box != careBox) continue;
                if (box->Text().isEmpty() && count->Text() != QLatin1String("0"))
                    count->setText(QStringLiteral("0"));
                else if (!box->Text().isEmpty() && count->Text() == QLatin1String("0"))
                    count->setText(QStringLiteral("1"));
            }
            if (box->Text().isEmpty()) {
                recalc();
                return;
            }
            // A value too large to be a number keeps its digits until the conversion refuses it. The NCP's
            // premium keeps its text as typed, and its change test reads that text; the conversion formats
            // it.
            if (box != Text13 && std::isfinite(vb::val(box->Text())))
                box->setText(vb::format(vb::val(box->Text()), QStringLiteral("###0.00")));
            if (vb::val(box->Text()) != m) {
                List3->setVisible(true);
                m1 = box->Name.toLower();
                // The chooser asks at once, wherever the focus was going; it goes there once answered.
                chooserLeftFor_ = QApplication::focusWidget();
                focusLater(List3);
            }
        });
    });
}

// ---- The pay-period chooser ------------------------------------------------------------------------------

void Form1::List3_GotFocus() {
    if (m1.isEmpty()) {
        List3->setVisible(false);
        return;
    }
    if (forms.isVisible(9)) return;
    m2.clear();
    if (List3->ListIndex() < 0) List3->setListIndex(0);
    placeChooser();
    setInputsEnabled(false);
}

void Form1::List3_KeyDown(int keyCode) {
    const int row = List3->ListIndex();
    if (keyCode == Qt::Key_Up)
        List3->setListIndex(qMax(0, row - 1));
    else if (keyCode == Qt::Key_Down)
        List3->setListIndex(qMin(List3->ListCount() - 1, row + 1));
}

void Form1::List3_KeyPress(int& keyAscii) {
    const bool enter = keyAscii == vb::vbKeyReturn;
    keyAscii = 0;
    if (enter) choosePeriod(List3->ListIndex());
}

// A mouse press on the chooser: the row it selected is the choice.
void Form1::List3_Click() {
    choosePeriod(List3->ListIndex());
}

void Form1::choosePeriod(int row) {
    m2 = row >= 0 && row < int(std::size(PayPeriods)) ? QString::fromLatin1(PayPeriods[row].code) : QString();
    period();
}

// Runs once the chooser has lost the focus to another control and that control has had its focus-in.
void Form1::List3_LostFocus() {
    // A conversion or a recalculation has closed the chooser meanwhile: only the inputs must not stay locked.
    if (!List3->Visible()) {
        if (inputsDisabled_) setInputsEnabled(true);
        return;
    }
    bool moved = true;
    if (m2.isEmpty()) {
        moved = canTakeFocus(List3);
        if (moved) focusLater(List3);
    }
    if (moved && m1 == PendingText4) {
        moved = canTakeFocus(Text4);
        if (moved) focusLater(Text4);
    }
    if (!moved) {
        List3->setVisible(false);
        setInputsEnabled(true);
    }
}

void Form1::List1_MouseDown() {
    if (!List3->Visible()) return;
    m2 = QStringLiteral("y");
    period();
}

void Form1::List1_GotFocus() {
    if (List3->Visible()) focusLater(List3);
    List4->setVisible(false);
}

void Form1::period() {
    if (!List3->Visible()) return;
    setInputsEnabled(true);
    Text31->setEnabled(true);
    Text32->setEnabled(true);

    bool refused = false;
    if (vb::TextBox* box = pendingBox()) {
        double amount = vb::val(box->Text()) * factorOf(m2);
        if (!(amount <= AmountLimit)) { // a value too large to be a number counts as above the limit
            vb::MsgBox(QStringLiteral("Income exceeds program limits"));
            amount = 0;
            refused = true;
        }
        box->setText(vb::format(amount, QStringLiteral("###0.00")));
        if (box == Text16 || box == Text24) {
            vb::MsgBox(
                QStringLiteral("The program, by default, automatically lowers the taxable income by the "
                               "amount of spousal support entered into the 'Other Deductions' "
                               "category.\r\rSee calculation overrides to prevent this from "
                               "occuring.\r\r"));
        }
    }

    // The chooser closes; its own focus-out is answered here, before the recalculation clears the choice. A
    // message box may have taken the activation meanwhile: the window's own focus is what counts.
    const bool hadFocus = focusWidget() == List3->widget();
    choosingPeriod_ = true;
    if (hadFocus) List3->clearFocus();
    List3->setVisible(false);
    choosingPeriod_ = false;
    List3->setListIndex(0);
    if (hadFocus) handFocusOn(refused ? pendingBox() : nullptr);
    m1.clear();
    chooserLeftFor_ = nullptr;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    Form5& f5 = forms.Form5();
    f5.recalculate();
    f5.calcshared_july();
    cashmedicalcalc_july();
    if (forms.isVisible(19)) forms.Form19().Command1->press();
}

// Where the focus goes when the chooser closes with the focus in it: on to where the user was going when the
// amount opened it, so that what is typed next lands there and never in the amount just converted; back into
// the box whose amount was refused, for the amount to be typed again. Failing those, the first box of the
// panel on show, or the step list.
void Form1::handFocusOn(vb::TextBox* refused) {
    vb::Control* next = refused;
    if (!next) {
        for (QWidget* w = chooserLeftFor_; w && w != this && !next; w = w->parentWidget())
            next = dynamic_cast<vb::Control*>(w);
        if (next == List3 || (next && next->form() != this)) next = nullptr;
    }
    for (vb::Control* c : {next, static_cast<vb::Control*>(Text3), static_cast<vb::Control*>(Text11),
                           static_cast<vb::Control*>(List1)}) {
        if (canTakeFocus(c)) {
            c->SetFocus();
            return;
        }
    }
}

void Form1::overlimit() {
    vb::MsgBox(QStringLiteral("Exceeds annual gross income limit for this program!"));
}
