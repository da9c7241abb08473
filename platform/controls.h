#pragma once
// Controls over Qt Widgets with the properties and events the windows' code is written against: geometry in
// twips (kept exactly as set), visibility, colours, key codes and captions as the windows name them.
// A value that code gives a check box or a list runs the same Click handling as the user's click; a button
// pressed from code (press()) runs exactly its click handling.

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <initializer_list>

namespace vb {

constexpr int TwipsPerPixel = 15;
inline int toPixels(int twips) {
    return (twips + (twips >= 0 ? 7 : -7)) / TwipsPerPixel;
}
inline int toTwips(int pixels) {
    return pixels * TwipsPerPixel;
}

// Key codes and shift masks of key-down events.
enum KeyCode {
    vbKeyBack = 8,
    vbKeyReturn = 13,
    vbKeyEscape = 27,
    vbKeyF1 = 112,
    vbKeyF2,
    vbKeyF3,
    vbKeyF4,
    vbKeyF5,
    vbKeyF6,
    vbKeyF7,
    vbKeyF8,
    vbKeyF9,
    vbKeyF10,
    vbKeyF11,
    vbKeyF12,
};
enum ShiftMask { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };

// The ASCII code a key press delivers to a KeyPress handler (Backspace 8, Enter 13, Esc 27), or -1 for keys
// that deliver no character.
int keyAscii(const QKeyEvent* e);
// The key code and shift mask of a key-down event.
int keyCode(const QKeyEvent* e);
int shiftMask(const QKeyEvent* e);

// Colours as the settings files of earlier installations store them: 0x00BBGGRR, or a system colour with the
// top bit set.
QColor colorFromVb(quint32 value);
inline QColor RGB(int r, int g, int b) {
    return QColor(r, g, b);
}


// A font as the windows name it: family, size in points (at 96 dpi, so 8.25 gives 11 pixels), bold.
QFont font(const QString& family, double points, bool bold = false);

// "&&" shows as one "&"; a single "&" marks the mnemonic and is not shown. A carriage return, alone or
// followed by a line feed, starts a new line.
QString displayCaption(const QString& caption);
// A caption that shows `text` as it is (an address, a path, a firm's name): every "&" doubled.
QString literalCaption(const QString& text);

// A place and size in twips, kept exactly as set, and put on a widget in pixels.
class TwipsPlace {
  public:
    virtual ~TwipsPlace() = default;
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void setLeft(int twips) { Move(twips, top_); }
    void setTop(int twips) { Move(left_, twips); }
    void setWidth(int twips) { Move(left_, top_, twips); }
    void setHeight(int twips) { Move(left_, top_, width_, twips); }
    void Move(int left, int top, int width = -1, int height = -1);

  protected:
    TwipsPlace(int width, int height) : width_(width), height_(height) {}
    QRect pixelRect() const;
    // Where the widget is put for the place: the place itself, unless the widget keeps it on the screen.
    virtual QRect placedRect() const { return pixelRect(); }
    // Puts the place on the widget.
    virtual void placeWidget() = 0;
    // The user moved or sized the widget: the figures that no longer match its pixels follow it.
    void followWidget(const QRect& pixels);

  private:
    int left_ = 0, top_ = 0, width_, height_;
};

class Form;

// Events a control can raise; the window that owns the control assigns the handlers.
struct ControlEvents {
    std::function<void()> Click, DblClick, GotFocus, LostFocus, Change;
    std::function<void(int& keyAscii)> KeyPress;
    std::function<void(int keyCode, int shift)> KeyDown;
    std::function<void()> MouseMove, MouseDown, MouseUp;
};

// Properties shared by all controls: name, geometry in twips (kept exactly as set), visibility, colours.
class Control : public ControlEvents, public TwipsPlace {
  public:
    virtual ~Control() = default;
    QString Name;
    int Index = -1; // member of a control array

    QWidget* widget() { return w_; }
    const QWidget* widget() const { return w_; }
    Form* form() const { return form_; }

    bool Visible() const;
    void setVisible(bool visible);
    bool Enabled() const;
    void setEnabled(bool enabled);
    QColor BackColor() const;
    void setBackColor(const QColor& color);
    void setForeColor(const QColor& color);
    void SetFocus();
    void ZOrder(); // bring to the front of its container
    void setFontBold(bool bold);
    bool FontBold() const;
    void setToolTip(const QString& tip);

  protected:
    Control() : TwipsPlace(0, 0) {}
    void attach(QWidget* w, Form* form);
    void placeWidget() override;
    // Focus changes that run GotFocus and LostFocus: a box that loses the focus to another window's activation
    // or to its own popup has not been left, so its LostFocus (formatting an amount, the pay-period question)
    // does not run for it.
    static bool countsAsFocusChange(const QFocusEvent* e);
    // Whether a focus-in enters the control: a change of focus as above, or the window coming back with the
    // focus on the control that the program gave it while the window was not active (behind a message box).
    bool entersControl(const QFocusEvent* e);
    // The control has been entered (before GotFocus runs).
    virtual void entered(Qt::FocusReason) {}
    bool dispatchKeyPress(QKeyEvent* e); // true when the key is consumed
    friend class Form;

  private:
    QWidget* w_ = nullptr;
    Form* form_ = nullptr;
    bool visibleSet_ = true;
};

// Routes the widget's events to the control's handlers.
template <class W> class ControlWidget : public W, public Control {
  public:
    explicit ControlWidget(QWidget* parent) : W(parent) { this->setMouseTracking(true); }
    void setVisible(bool visible) override { Control::setVisible(visible); }
    using Control::setEnabled;

  protected:
    // A key belongs to the control with the focus and, by key preview, to its window; it never travels on to
    // the frame or window around the control, which would see it a second time.
    void keyPressEvent(QKeyEvent* e) override {
        if (dispatchKeyPress(e)) return;
        W::keyPressEvent(e);
        e->accept();
    }
    void focusInEvent(QFocusEvent* e) override {
        W::focusInEvent(e);
        if (!entersControl(e)) return;
        entered(e->reason());
        if (GotFocus) GotFocus();
    }
    void focusOutEvent(QFocusEvent* e) override {
        W::focusOutEvent(e);
        if (LostFocus && countsAsFocusChange(e)) LostFocus();
    }
    // A mouse event belongs to the control under the mouse: it never reaches the frame or window around it.
    void mouseMoveEvent(QMouseEvent* e) override {
        W::mouseMoveEvent(e);
        e->accept();
        if (MouseMove) MouseMove();
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (MouseDown) MouseDown();
        W::mousePressEvent(e);
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        W::mouseReleaseEvent(e);
        e->accept();
        if (MouseUp) MouseUp();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        W::mouseDoubleClickEvent(e);
        e->accept();
        if (DblClick) DblClick();
    }
};

class TextBox : public ControlWidget<QLineEdit> {
  public:
    explicit TextBox(QWidget* parent);
    // Inserts text as pasted or dropped at the cursor: taken only when each of its characters, typed in turn,
    // would pass the box's KeyPress handler and length limit; otherwise the box is left unchanged. Returns
    // whether it was taken.
    bool insertTyped(const QString& text);
    QString Text() const { return text(); }
    void setText(const QString& text); // raises Change when the text changes
    int MaxLength() const { return maxLength_; }
    void setMaxLength(int length); // 0: no limit
    bool Locked() const { return isReadOnly(); }
    void setLocked(bool locked) { setReadOnly(locked); }
    void setAlignmentRight() { setAlignment(Qt::AlignRight | Qt::AlignVCenter); }
    // The whole text is selected whenever the box is entered other than by the mouse, so that what is typed
    // next replaces it rather than being added to it.
    bool SelectsAllOnEntry = false;

  protected:
    void entered(Qt::FocusReason reason) override;
    // Paste and drop pass the key filter as typing does.
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void dropEvent(QDropEvent* e) override;

  private:
    int maxLength_ = 0;
};

// A drop-down list with a text portion. Lists whose typing is refused (TakesTyping false) still hold a text
// that code may set to anything (a client file may hold any text for such a list).
class ComboBox : public ControlWidget<QComboBox> {
  public:
    explicit ComboBox(QWidget* parent);
    QString Text() const;
    void setText(const QString& text); // raises Change; no Click
    int ListIndex() const;             // the item the text equals, or -1
    void setListIndex(int index);      // selects an item: raises Click when the selection changes
    int ListCount() const { return count(); }
    QString List(int index) const { return itemText(index); }
    void AddItem(const QString& item);
    void AddItems(const QStringList& items); // many at once, in time linear in their number
    void Clear();
    bool Sorted = false;
    bool TakesTyping = true;
    // Whether the choice being reported was moved with a key in the list itself (an arrow key), rather than
    // picked from its drop-down or set by code.
    bool ChangingByKey() const { return changingByKey_; }

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    bool settingText_ = false;
    bool changingByKey_ = false;
};

class ListBox : public ControlWidget<QListWidget> {
  public:
    explicit ListBox(QWidget* parent);
    int ListIndex() const { return currentRow(); }
    void setListIndex(int index); // raises Click when the selection changes
    int ListCount() const { return count(); }
    QString List(int index) const;
    void setList(int index, const QString& text);
    QString Text() const;
    void AddItem(const QString& item); // at its place in the order when Sorted
    void RemoveItem(int index);
    void Clear();
    bool Sorted = false;

  protected:
    // A list without a chosen row keeps none when it takes the focus: Qt would make the first row current
    // (and so raise Click) without the user choosing it.
    void focusInEvent(QFocusEvent* e) override;
};

class CheckBox : public ControlWidget<QCheckBox> {
  public:
    explicit CheckBox(QWidget* parent);
    int Value() const { return isChecked() ? 1 : 0; }
    void setValue(int value);        // raises Click when the state changes
    void setValueQuietly(int value); // sets the state without any reaction
    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);

  private:
    QString caption_;
};

class OptionButton : public ControlWidget<QRadioButton> {
  public:
    explicit OptionButton(QWidget* parent);
    bool Value() const { return isChecked(); }
    void setValue(bool value);
    void setCaption(const QString& caption) { setText(displayCaption(caption)); }
};

class Label : public ControlWidget<QLabel> {
  public:
    explicit Label(QWidget* parent);
    QString Caption() const { return caption_; }
    void setCaption(const QString& caption); // raises Change when it changes
    void setBorder(bool single);
    void setUnderline(bool underline);

  protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    QString caption_;
};

class Frame : public ControlWidget<QGroupBox> {
  public:
    explicit Frame(QWidget* parent);
    void setCaption(const QString& caption) { setTitle(displayCaption(caption)); }
    QString Caption() const { return title(); }

  protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

class CommandButton : public ControlWidget<QPushButton> {
  public:
    explicit CommandButton(QWidget* parent);
    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    void press() {
        if (Click) Click();
    }

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    QString caption_;
    QLabel* text_ = nullptr; // the caption, wrapped over several lines where the button is tall
};

class Image : public ControlWidget<QLabel> {
  public:
    explicit Image(QWidget* parent);
    bool loadPicture(const QString& path); // false when the picture cannot be loaded
    bool Stretch = true;
    bool hasPicture() const { return !pixmap().isNull(); }

  protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// A folder list: the ancestors of its folder and the folder's own subfolders. Its path is the folder without
// a trailing separator (the root keeps its "/"). Setting a folder that does not exist raises error 76 and
// keeps the old one; a new folder raises Change. A double-click on an entry moves to that folder.
class DirListBox : public ControlWidget<QListWidget> {
  public:
    explicit DirListBox(QWidget* parent);
    QString Path() const { return path_; }
    void setPath(const QString& path);
    void Refresh();
    int ListCount() const { return count(); }
    // The full path of an entry's folder; the highlighted entry's index (-1 for none).
    QString List(int index) const {
        const QListWidgetItem* it = item(index);
        return it ? it->data(Qt::UserRole).toString() : QString();
    }
    int ListIndex() const { return currentRow(); }

  private:
    QString path_;
};

// A file list: the files of one folder whose names match the pattern ("*.dat;*.vdl"; letter case ignored),
// sorted by name. Setting a folder that does not exist raises error 76; a new folder raises PathChange.
class FileListBox : public ControlWidget<QListWidget> {
  public:
    explicit FileListBox(QWidget* parent);
    QString Path() const { return path_; }
    void setPath(const QString& path);
    QString Pattern() const { return pattern_; }
    void setPattern(const QString& pattern);
    void Refresh();
    int ListCount() const { return count(); }
    QString List(int index) const;
    int ListIndex() const { return currentRow(); }
    void setListIndex(int index) { setCurrentRow(index); }
    QString FileName() const { return List(currentRow()); }
    std::function<void()> PathChange;

  private:
    QString path_;
    QString pattern_ = QStringLiteral("*.*");
};

// The amount boxes' key filter: Backspace, Ctrl+A (select all), digits and one decimal point pass, every
// other key becomes 0. With a limit, a digit is refused once the text holds that many characters and no
// point.
void amountKeyFilter(const TextBox* box, int& keyAscii, int wholeDigits = 0);

// Sets a control's value without any of its reactions (no Change, Click or other event), as restoring a case
// or exchanging the parents' values needs.
void setQuietly(TextBox* box, const QString& text);
void setQuietly(ComboBox* list, const QString& text);
void setQuietly(ListBox* list, int index);
void setQuietly(CheckBox* box, int value);
void setQuietly(OptionButton* option, bool value);
void setQuietly(Label* label, const QString& caption);

// Tab and Shift+Tab go through the controls in the order given, where it differs from the order of making.
void setTabOrder(std::initializer_list<Control*> order);

} // namespace vb