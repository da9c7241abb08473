#include "platform/controls.h"

#include "platform/forms.h"
#include "platform/runtime.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QValidator>

namespace vb {

int keyAscii(const QKeyEvent* e) {
    // The clipboard, undo and other Ctrl+letter keys deliver their control character (Ctrl+V 22), so that a
    // key filter that refuses it also refuses the paste.
    const Qt::KeyboardModifiers mods = e->modifiers();
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && e->key() >= Qt::Key_A &&
        e->key() <= Qt::Key_Z)
        return e->key() - Qt::Key_A + 1;
    if (e->matches(QKeySequence::Paste)) return 22;
    if (e->matches(QKeySequence::Cut)) return 24;
    if (e->matches(QKeySequence::Copy)) return 3;
    if (e->matches(QKeySequence::Undo)) return 26;
    if (e->matches(QKeySequence::Redo)) return 25;
    switch (e->key()) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Tab:
        return -1;
    default:
        break;
    }
    const QString t = e->text();
    if (t.isEmpty()) return -1;
    const char16_t c = t.at(0).unicode();
    if (c < 32 && c != 8 && c != 13 && c != 27) return -1;
    return int(c);
}

int keyCode(const QKeyEvent* e) {
    const int k = e->key();
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return vbKeyF1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vbKeyReturn;
    case Qt::Key_Escape:
        return vbKeyEscape;
    case Qt::Key_Backspace:
        return vbKeyBack;
    default:
        break;
    }
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return '0' + (k - Qt::Key_0);
    return k & 0xffff;
}

int shiftMask(const QKeyEvent* e) {
    int mask = 0;
    if (e->modifiers() & Qt::ShiftModifier) mask |= vbShiftMask;
    if (e->modifiers() & Qt::ControlModifier) mask |= vbCtrlMask;
    if (e->modifiers() & Qt::AltModifier) mask |= vbAltMask;
    return mask;
}

QColor colorFromVb(quint32 value) {
    if (value & 0x80000000u) {
        // System colours by index; the ones the settings name.
        switch (value & 0xffu) {
        case 5: // window background
            return QApplication::palette().color(QPalette::Base);
        case 15: // button face
            return QApplication::palette().color(QPalette::Button);
        case 8: // window text
            return QApplication::palette().color(QPalette::Text);
        default:
            return QApplication::palette().color(QPalette::Window);
        }
    }
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

QFont font(const QString& family, double points, bool bold) {
    QFont f(family);
    f.setStyleHint(family.contains(QStringLiteral("Courier")) ? QFont::Monospace
                   : family.contains(QStringLiteral("Times"))  ? QFont::Serif
                                                               : QFont::SansSerif);
    // Points at 96 dots an inch, as 15 twips to a pixel implies: 8.25 points are 11 pixels.
    f.setPixelSize(qRound(points * 96.0 / 72.0));
    f.setBold(bold);
    return f;
}

QString displayCaption(const QString& caption) {
    QString out;
    out.reserve(caption.size());
    for (int i = 0; i < caption.size(); ++i) {
        // A carriage return breaks the line, alone or with its line feed; Qt breaks only at the line feed.
        if (caption[i] == u'\r') {
            out += u'\n';
            if (i + 1 < caption.size() && caption[i + 1] == u'\n') ++i;
            continue;
        }
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

QString literalCaption(const QString& text) {
    return QString(text).replace(u'&', QStringLiteral("&&"));
}

// ---- Control ---------------------------------------------------------------------------------------------

void Control::attach(QWidget* w, Form* form) {
    w_ = w;
    form_ = form;
}

void TwipsPlace::Move(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    if (width >= 0) width_ = width;
    if (height >= 0) height_ = height;
    placeWidget();
}

QRect TwipsPlace::pixelRect() const {
    return {toPixels(left_), toPixels(top_), toPixels(width_), toPixels(height_)};
}

void TwipsPlace::followWidget(const QRect& pixels) {
    const QRect placed = placedRect();
    if (pixels.x() != placed.x()) left_ = toTwips(pixels.x());
    if (pixels.y() != placed.y()) top_ = toTwips(pixels.y());
    if (pixels.width() != placed.width()) width_ = toTwips(pixels.width());
    if (pixels.height() != placed.height()) height_ = toTwips(pixels.height());
}

void Control::placeWidget() {
    if (w_) w_->setGeometry(pixelRect());
}

bool Control::Visible() const {
    return w_ && w_->isVisibleTo(w_->window()) && visibleSet_;
}
void Control::setVisible(bool visible) {
    visibleSet_ = visible;
    if (w_) w_->QWidget::setVisible(visible);
}
bool Control::Enabled() const {
    return w_ && w_->isEnabled();
}
void Control::setEnabled(bool enabled) {
    if (w_) w_->setEnabled(enabled);
}

QColor Control::BackColor() const {
    return w_ ? w_->palette().color(w_->backgroundRole()) : QColor();
}

void Control::setBackColor(const QColor& color) {
    if (!w_) return;
    QPalette p = w_->palette();
    p.setColor(w_->backgroundRole(), color);
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::Window, color);
    p.setColor(QPalette::Button, color);
    w_->setPalette(p);
    w_->setAutoFillBackground(true);
}

void Control::setForeColor(const QColor& color) {
    if (!w_) return;
    QPalette p = w_->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::ButtonText, color);
    w_->setPalette(p);
}

void Control::SetFocus() {
    if (!w_) return;
    if (form_ && !form_->isActiveWindow()) form_->focusGivenWhileInactive_ = w_;
    w_->setFocus(Qt::OtherFocusReason);
}

void Control::ZOrder() {
    if (w_) w_->raise();
}

void Control::setFontBold(bool bold) {
    if (!w_) return;
    QFont f = w_->font();
    f.setBold(bold);
    w_->setFont(f);
}

bool Control::FontBold() const {
    return w_ && w_->font().bold();
}

void Control::setToolTip(const QString& tip) {
    if (w_) w_->setToolTip(tip);
}

bool Control::countsAsFocusChange(const QFocusEvent* e) {
    return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}

bool Control::entersControl(const QFocusEvent* e) {
    if (e->reason() != Qt::ActiveWindowFocusReason) return countsAsFocusChange(e);
    if (!form_ || !w_ || form_->focusGivenWhileInactive_ != w_) return false;
    form_->focusGivenWhileInactive_ = nullptr;
    return true;
}

bool Control::dispatchKeyPress(QKeyEvent* e) {
    if (form_ && form_->previewKey(e)) return true;
    if (KeyDown) KeyDown(keyCode(e), shiftMask(e));
    int k = keyAscii(e);
    if (k >= 0 && KeyPress) {
        KeyPress(k);
        if (k == 0) {
            e->accept();
            return true;
        }
    }
    return false;
}

// ---- Controls
// ----------------------------------------------------------------------------------------------

TextBox::TextBox(QWidget* parent) : ControlWidget<QLineEdit>(parent) {
    QObject::connect(this, &QLineEdit::textChanged, [this] {
        if (Change) Change();
    });
}

void TextBox::entered(Qt::FocusReason reason) {
    if (SelectsAllOnEntry && reason != Qt::MouseFocusReason) selectAll();
}

void TextBox::setText(const QString& text) {
    if (text == this->text()) return;
    QLineEdit::setText(text);
}

bool TextBox::insertTyped(const QString& text) {
    if (isReadOnly() || !isEnabled()) return false;
    QString typed;
    {
        // Typed in turn into the box as it is, then put back: the filter sees each character with the text
        // before it, as it would while typing.
        const QString before = this->text();
        const int cursor = cursorPosition(), selStart = selectionStart(), selLength = int(selectedText().size());
        const QSignalBlocker block(this);
        bool passes = true;
        for (const QChar c : text) {
            int k = c.unicode();
            if (k < 32) { // a line break or other control character cannot be typed into a box
                passes = false;
                break;
            }
            if (KeyPress) KeyPress(k);
            if (k <= 0) {
                passes = false;
                break;
            }
            const QString was = this->text();
            QLineEdit::insert(QString(QChar(char16_t(k))));
            if (this->text() == was) { // refused by the length limit
                passes = false;
                break;
            }
            typed += QChar(char16_t(k));
        }
        QLineEdit::setText(before);
        if (selLength > 0)
            setSelection(selStart, selLength);
        else
            setCursorPosition(cursor);
        if (!passes) return false;
    }
    QLineEdit::insert(typed);
    return true;
}

void TextBox::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        if (action->objectName() != QLatin1String("edit-paste")) continue;
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        QObject::connect(action, &QAction::triggered, this, [this] {
            if (const QClipboard* c = QGuiApplication::clipboard()) insertTyped(c->text());
        });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
    e->accept();
}

void TextBox::mouseReleaseEvent(QMouseEvent* e) {
    // The middle button pastes the selection of the system where it has one.
    const QClipboard* c = QGuiApplication::clipboard();
    if (e->button() == Qt::MiddleButton && c && c->supportsSelection()) {
        if (!isReadOnly()) {
            setCursorPosition(cursorPositionAt(e->position().toPoint()));
            insertTyped(c->text(QClipboard::Selection));
        }
        e->accept();
        if (MouseUp) MouseUp();
        return;
    }
    ControlWidget<QLineEdit>::mouseReleaseEvent(e);
}

void TextBox::dropEvent(QDropEvent* e) {
    if (!e->mimeData()->hasText() || isReadOnly()) {
        e->ignore();
        return;
    }
    if (e->source() == this && !KeyPress) { // moving text within a box without a filter
        ControlWidget<QLineEdit>::dropEvent(e);
        return;
    }
    deselect();
    setCursorPosition(cursorPositionAt(e->position().toPoint()));
    if (insertTyped(e->mimeData()->text()))
        e->acceptProposedAction();
    else
        e->ignore();
    setFocus(Qt::MouseFocusReason);
}

namespace {
// The longest text the user may type. Text that code sets is not cut, and a text already longer than the
// limit may still be shortened.
class TypingLimit : public QValidator {
  public:
    TypingLimit(QLineEdit* box, int limit) : QValidator(box), limit_(limit), shown_(int(box->text().size())) {
        QObject::connect(box, &QLineEdit::textChanged, this,
                         [this](const QString& t) { shown_ = int(t.size()); });
    }
    State validate(QString& input, int&) const override {
        return input.size() > limit_ && input.size() > shown_ ? Invalid : Acceptable;
    }

  private:
    int limit_;
    int shown_; // length of the text before the edit being checked
};
} // namespace

void TextBox::setMaxLength(int length) {
    maxLength_ = length;
    delete validator();
    if (length > 0) setValidator(new TypingLimit(this, length));
}

namespace {
// Stands in for a combo box's completer until the user first reaches the box: one shared object, which makes
// the combo box skip building its own (the costliest part of a combo box, and start-up builds dozens).
QCompleter* completerNotYetMade() {
    static QPointer<QCompleter> placeholder;
    if (!placeholder) {
        placeholder = new QCompleter(qApp);
        placeholder->setCompletionMode(QCompleter::InlineCompletion); // never a popup of its own
    }
    return placeholder;
}

// A combo box's line edit that gets the combo box's completer, the one an editable QComboBox makes (its list's
// items completed inline, in any case), just before the first focus, key or input-method event that could use
// it.
class ComboLineEdit : public QLineEdit {
  public:
    explicit ComboLineEdit(QComboBox* box) : QLineEdit(box), box_(box) { setCompleter(completerNotYetMade()); }

  protected:
    void focusInEvent(QFocusEvent* e) override {
        makeCompleter();
        QLineEdit::focusInEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        makeCompleter();
        QLineEdit::keyPressEvent(e);
    }
    void inputMethodEvent(QInputMethodEvent* e) override {
        makeCompleter();
        QLineEdit::inputMethodEvent(e);
    }

  private:
    void makeCompleter() {
        if (completer() != completerNotYetMade()) return;
        auto* c = new QCompleter(box_->model(), this);
        c->setCaseSensitivity(Qt::CaseInsensitive);
        c->setCompletionMode(QCompleter::InlineCompletion);
        c->setCompletionColumn(box_->modelColumn());
        box_->setCompleter(c);
    }

    QComboBox* box_;
};
} // namespace

ComboBox::ComboBox(QWidget* parent) : ControlWidget<QComboBox>(parent) {
    // Editable through its own line edit, as setEditable(true) makes it, without that call's drop-down list
    // built and size fitted at once: the list is built when first needed, and every control is placed and sized
    // right after it is made. Every window that start-up builds has its share of these.
    auto* edit = new ComboLineEdit(this);
    edit->setPalette(palette());
    setLineEdit(edit);
    setInsertPolicy(QComboBox::NoInsert);
    QObject::connect(this, &QComboBox::activated, [this](int) {
        if (Click) Click();
    });
    QObject::connect(this, &QComboBox::editTextChanged, [this](const QString&) {
        if (Change) Change();
    });
}

QString ComboBox::Text() const {
    return currentText();
}

void ComboBox::setText(const QString& text) {
    if (text == currentText()) return;
    {
        const QSignalBlocker block(this); // the item and text change is reported below, once
        const int i = findText(text, Qt::MatchExactly);
        if (i >= 0) setCurrentIndex(i);
        setEditText(text);
    }
    if (Change) Change();
}

void ComboBox::keyPressEvent(QKeyEvent* e) {
    const bool was = changingByKey_;
    changingByKey_ = true;
    ControlWidget<QComboBox>::keyPressEvent(e);
    changingByKey_ = was;
}

int ComboBox::ListIndex() const {
    const int i = currentIndex();
    return (i >= 0 && itemText(i) == currentText()) ? i : findText(currentText(), Qt::MatchExactly);
}

void ComboBox::setListIndex(int index) {
    const bool changed = index != ListIndex();
    {
        const QSignalBlocker block(this);
        setCurrentIndex(index);
        if (index >= 0) setEditText(itemText(index));
    }
    if (changed) {
        if (Change) Change();
        if (Click) Click();
    }
}

namespace {

// Where a sorted list takes a new item: after the last item that does not sort after it.
int sortedPlace(int count, const std::function<QString(int)>& itemAt, const QString& item) {
    int lo = 0, hi = count;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (QString::compare(itemAt(mid), item, Qt::CaseInsensitive) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

} // namespace

void ComboBox::AddItem(const QString& item) {
    AddItems(QStringList{item});
}

void ComboBox::AddItems(const QStringList& items) {
    const QString keep = currentText();
    const QSignalBlocker block(this);
    if (Sorted) {
        // After the last item that does not sort after it, as one by one.
        for (const QString& item : items)
            insertItem(sortedPlace(count(), [this](int i) { return itemText(i); }, item), item);
    } else {
        addItems(items);
    }
    setEditText(keep);
}

void ComboBox::Clear() {
    const QSignalBlocker block(this);
    clear();
}

ListBox::ListBox(QWidget* parent) : ControlWidget<QListWidget>(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QObject::connect(this, &QListWidget::currentRowChanged, [this](int) {
        if (Click) Click();
    });
}

void ListBox::setListIndex(int index) {
    if (index == currentRow()) return;
    setCurrentRow(index);
}

void ListBox::focusInEvent(QFocusEvent* e) {
    const bool noChoice = currentRow() < 0;
    {
        const QSignalBlocker block(noChoice ? this : nullptr);
        QListWidget::focusInEvent(e);
        if (noChoice && currentRow() >= 0) setCurrentRow(-1);
    }
    if (GotFocus && countsAsFocusChange(e)) GotFocus();
}

QString ListBox::List(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

void ListBox::setList(int index, const QString& text) {
    if (QListWidgetItem* it = item(index)) it->setText(text);
}

QString ListBox::Text() const {
    return List(currentRow());
}

void ListBox::AddItem(const QString& item) {
    if (!Sorted) {
        addItem(item);
        return;
    }
    const int lo = sortedPlace(count(), [this](int i) { return List(i); }, item);
    const QSignalBlocker block(this);
    const int selected = currentRow();
    insertItem(lo, item);
    // Inserting before the selected row moves it down: it stays the same row.
    if (selected >= lo) setCurrentRow(selected + 1);
}

void ListBox::RemoveItem(int index) {
    delete takeItem(index);
}

void ListBox::Clear() {
    const QSignalBlocker block(this);
    clear();
}

namespace {

// The caption of a check box or option button, shown by a label beside the box: it wraps over the lines the
// control's height holds and stands centred beside the box, as the windows' layout expects of a caption that
// is longer than one line; Qt's buttons draw theirs on one line. The style draws the box alone, and a click
// on the caption is a click on the box.
class WrappedCaption : public QObject {
  public:
    WrappedCaption(QAbstractButton* button, bool checkBox)
        : QObject(button), button_(button), label_(new QLabel(button)), checkBox_(checkBox) {
        label_->setObjectName(QStringLiteral("caption"));
        label_->setTextFormat(Qt::PlainText);
        label_->setWordWrap(true);
        label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label_->setMouseTracking(true);
        button->installEventFilter(this);
        label_->installEventFilter(this);
        place();
    }

    // Takes the button's text and puts the label where the style puts a caption.
    void place() {
        if (label_->text() != button_->text()) label_->setText(button_->text());
        const QStyleOptionButton o = option();
        const QRect contents = button_->style()->subElementRect(
            checkBox_ ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &o, button_);
        label_->setGeometry(contents.left(), 0, contents.width(), button_->height());
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == button_) {
            switch (e->type()) {
            case QEvent::Paint:
                paint();
                return true;
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Polish:
            case QEvent::LayoutDirectionChange:
            case QEvent::StyleChange:
                place();
                break;
            default:
                break;
            }
            return false;
        }
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            // Sent on to the box, as if at its middle, so that the box takes the press, the click and its
            // handlers exactly as its own.
            const auto* m = static_cast<const QMouseEvent*>(e);
            const QStyleOptionButton o = option();
            const QPointF at = button_->style()
                                   ->subElementRect(checkBox_ ? QStyle::SE_CheckBoxIndicator
                                                              : QStyle::SE_RadioButtonIndicator,
                                                    &o, button_)
                                   .center();
            QMouseEvent forwarded(e->type(), at, button_->mapToGlobal(at), m->button(), m->buttons(),
                                  m->modifiers());
            QCoreApplication::sendEvent(button_, &forwarded);
            return true;
        }
        default:
            return false;
        }
    }

  private:
    QStyleOptionButton option() const {
        QStyleOptionButton o;
        o.initFrom(button_);
        o.state |= button_->isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
        o.state |= button_->isChecked() ? QStyle::State_On : QStyle::State_Off;
        return o;
    }
    void paint() {
        if (label_->text() != button_->text()) label_->setText(button_->text());
        QStylePainter painter(button_);
        painter.drawControl(checkBox_ ? QStyle::CE_CheckBox : QStyle::CE_RadioButton, option());
    }

    QAbstractButton* button_;
    QLabel* label_;
    bool checkBox_;
};

} // namespace

CheckBox::CheckBox(QWidget* parent) : ControlWidget<QCheckBox>(parent) {
    new WrappedCaption(this, true);
    QObject::connect(this, &QCheckBox::toggled, [this](bool) {
        if (Click) Click();
    });
}

void CheckBox::setValue(int value) {
    setChecked(value != 0);
}

void CheckBox::setValueQuietly(int value) {
    setQuietly(this, value);
}

void CheckBox::setCaption(const QString& caption) {
    caption_ = caption;
    setText(displayCaption(caption));
    if (auto* shown = findChild<WrappedCaption*>(QString(), Qt::FindDirectChildrenOnly)) shown->place();
}

OptionButton::OptionButton(QWidget* parent) : ControlWidget<QRadioButton>(parent) {
    new WrappedCaption(this, false);
    QObject::connect(this, &QRadioButton::toggled, [this](bool on) {
        if (on && Click) Click();
    });
}

void OptionButton::setValue(bool value) {
    setChecked(value);
}

Label::Label(QWidget* parent) : ControlWidget<QLabel>(parent) {
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Label::setCaption(const QString& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    setText(displayCaption(caption));
    if (Change) Change();
}

void Label::setBorder(bool single) {
    setFrameStyle(single ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
}

void Label::setUnderline(bool underline) {
    QFont f = font();
    f.setUnderline(underline);
    setFont(f);
}

void Label::mouseReleaseEvent(QMouseEvent* e) {
    ControlWidget<QLabel>::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && Click) Click();
}

Frame::Frame(QWidget* parent) : ControlWidget<QGroupBox>(parent) {}

void Frame::mouseReleaseEvent(QMouseEvent* e) {
    ControlWidget<QGroupBox>::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && Click) Click();
}

CommandButton::CommandButton(QWidget* parent) : ControlWidget<QPushButton>(parent) {
    setAutoDefault(false);
    text_ = new QLabel(this);
    text_->setAlignment(Qt::AlignCenter);
    text_->setWordWrap(true);
    text_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QObject::connect(this, &QPushButton::clicked, [this] {
        if (Click) Click();
    });
}

void CommandButton::setCaption(const QString& caption) {
    caption_ = caption;
    text_->setText(displayCaption(caption));
    setAccessibleName(text_->text());
}

void CommandButton::resizeEvent(QResizeEvent* e) {
    ControlWidget<QPushButton>::resizeEvent(e);
    text_->setGeometry(rect().adjusted(2, 1, -2, -1));
}

Image::Image(QWidget* parent) : ControlWidget<QLabel>(parent) {
    setScaledContents(true);
}

bool Image::loadPicture(const QString& path) {
    QPixmap p;
    if (!p.load(path)) return false;
    setPixmap(p);
    return true;
}

void Image::mouseReleaseEvent(QMouseEvent* e) {
    ControlWidget<QLabel>::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && Click) Click();
}

// ---- Amount boxes
// ------------------------------------------------------------------------------------------------

void amountKeyFilter(const TextBox* box, int& keyAscii, int wholeDigits) {
    if (keyAscii == vbKeyBack || keyAscii == 1) return;
    const bool digit = keyAscii >= '0' && keyAscii <= '9';
    const bool point = keyAscii == '.';
    const QString text = box->Text();
    if (!digit && !point)
        keyAscii = 0;
    else if (point && text.contains(u'.'))
        keyAscii = 0;
    else if (digit && wholeDigits > 0 && !text.contains(u'.') && text.size() >= wholeDigits)
        keyAscii = 0;
}

// ---- Values set without reactions
// ----------------------------------------------------------------------------------

namespace {
// While it lives, a control raises none of its events, whether they come from its widget's signals or from
// its own setters.
class Silence {
  public:
    explicit Silence(Control* c) : control_(c), saved_(*c), block_(c->widget()) {
        static_cast<ControlEvents&>(*c) = ControlEvents();
    }
    ~Silence() { static_cast<ControlEvents&>(*control_) = std::move(saved_); }
    Silence(const Silence&) = delete;
    Silence& operator=(const Silence&) = delete;

  private:
    Control* control_;
    ControlEvents saved_;
    QSignalBlocker block_;
};
} // namespace

void setQuietly(TextBox* box, const QString& text) {
    const Silence quiet(box);
    box->setText(text);
}
void setQuietly(ComboBox* list, const QString& text) {
    const Silence quiet(list);
    list->setText(text);
}
void setQuietly(ListBox* list, int index) {
    const Silence quiet(list);
    list->setListIndex(index);
}
void setQuietly(CheckBox* box, int value) {
    const Silence quiet(box);
    box->setChecked(value != 0);
}
void setQuietly(OptionButton* option, bool value) {
    const Silence quiet(option);
    option->setValue(value);
}
void setQuietly(Label* label, const QString& caption) {
    const Silence quiet(label);
    label->setCaption(caption);
}

void setTabOrder(std::initializer_list<Control*> order) {
    for (auto it = order.begin(); it != order.end() && it + 1 != order.end(); ++it)
        QWidget::setTabOrder((*it)->widget(), (*(it + 1))->widget());
}

// ---- Folder and file lists
// ---------------------------------------------------------------------------------

namespace {
// An absolute, clean folder path as the lists give it: no trailing separator except for the root.
// Points a folder or file list at `path` (relative to the folder it shows): raises 76 when there is no such
// folder, and gives false when the list already shows it.
bool changeFolder(QString& current, const QString& path) {
    if (path.trimmed().isEmpty()) throw Error(ErrPathNotFound);
    const QString folder = QDir::cleanPath(QDir(current).absoluteFilePath(path));
    if (!QFileInfo(folder).isDir()) throw Error(ErrPathNotFound);
    if (folder == current) return false;
    current = folder;
    return true;
}
} // namespace

DirListBox::DirListBox(QWidget* parent) : ControlWidget<QListWidget>(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    path_ = QDir::cleanPath(QDir::currentPath());
    QObject::connect(this, &QListWidget::currentRowChanged, [this](int) {
        if (Click) Click();
    });
    QObject::connect(this, &QListWidget::itemActivated, [this](QListWidgetItem* item) {
        try {
            setPath(item->data(Qt::UserRole).toString());
        } catch (const Error&) {
            Refresh();
        }
    });
    Refresh();
}

void DirListBox::setPath(const QString& path) {
    if (!changeFolder(path_, path)) return;
    Refresh();
    if (Change) Change();
}

void DirListBox::Refresh() {
    const QSignalBlocker block(this);
    clear();
    QStringList chain;
    for (QDir d(path_);;) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp()) break;
    }
    int depth = 0;
    for (const QString& folder : chain) {
        const QString name = depth == 0 ? folder : QFileInfo(folder).fileName();
        auto* it = new QListWidgetItem(QString(depth * 2, u' ') + name, this);
        it->setData(Qt::UserRole, folder);
        ++depth;
    }
    setCurrentRow(count() - 1);
    const QDir here(path_);
    for (const QString& sub :
         here.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* it = new QListWidgetItem(QString(depth * 2, u' ') + sub, this);
        it->setData(Qt::UserRole, here.filePath(sub));
    }
}

FileListBox::FileListBox(QWidget* parent) : ControlWidget<QListWidget>(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    path_ = QDir::cleanPath(QDir::currentPath());
    QObject::connect(this, &QListWidget::currentRowChanged, [this](int) {
        if (Click) Click();
    });
}

void FileListBox::setPath(const QString& path) {
    if (!changeFolder(path_, path)) return;
    Refresh();
    if (PathChange) PathChange();
}

void FileListBox::setPattern(const QString& pattern) {
    pattern_ = pattern;
    Refresh();
}

void FileListBox::Refresh() {
    const QSignalBlocker block(this);
    clear();
    QDir dir(path_);
    dir.setNameFilters(pattern_.split(u';', Qt::SkipEmptyParts));
    dir.setFilter(QDir::Files); // name filters ignore letter case unless told otherwise
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    for (const QString& name : dir.entryList())
        addItem(name);
}

QString FileListBox::List(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

} // namespace vb
