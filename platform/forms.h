#pragma once
// A thin layer over Qt Widgets with the behaviour the windows rely on: windows created on first touch and
// discarded by unload, geometry in twips, and the look the windows were laid out for. The controls they hold
// are in platform/controls.h.

#include "platform/controls.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <thread>
#include <vector>

namespace vb {

// Reads the system's font configuration on a thread of its own while the application object starts. The first
// text of the first window needs all of it, and reading it takes about as long as the application object's own
// start, which it would otherwise follow. Made before the QApplication; its end waits for the reading.
class FontConfigurationReader {
  public:
    FontConfigurationReader();
    ~FontConfigurationReader();
    FontConfigurationReader(const FontConfigurationReader&) = delete;
    FontConfigurationReader& operator=(const FontConfigurationReader&) = delete;

  private:
    std::thread thread_;
};

// The look the windows were laid out for: one widget style everywhere, the windows' fonts mapped to their
// metric-compatible faces, MS Sans Serif 8.25 where a window names no font. Also keeps the program running
// when its last window closes. A program that does not call it (a companion program, which ends with its
// window) gets the look with its first window.
void applyProgramStyle();

} // namespace vb

namespace vb {

// A window. It is built hidden; its owner runs Form_Load once after building it. Unload() hands it back to the
// owner, which drops its controls, so that the next touch builds them afresh with their load values.
class Form : public QWidget, public TwipsPlace {
  public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString& caption) { setWindowTitle(caption); }

    QColor BackColor() const;
    void setBackColor(const QColor& color);

    bool Visible() const { return isVisible(); }
    void Show();
    void Hide() { hide(); }
    // A window hidden right after it was shown goes once the window manager has taken it in.
    void setVisible(bool visible) override;
    void Unload();
    bool isUnloaded() const { return unloaded_; }

    bool KeyPreview = false;
    // Whether the window has an entry of its own in the task bar. A window without one is still a window like
    // the others in the stacking order (a tool window would stay above every other window of the program):
    // the window the user goes on to comes in front of it.
    bool ShowInTaskbar = true;
    std::function<void(Form*)> unloadHook; // set by the owner of the windows
    std::function<void(Form*)> hiddenHook; // set by the owner: the window was hidden (not minimised)

    // Screen size in twips.
    static int ScreenWidth();
    static int ScreenHeight();

    // Events of the window; a derived window overrides those it handles. Activate and Deactivate belong to
    // moves between the program's windows: a message, input or file box of the program shown over the window
    // and closed again runs neither.
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Deactivate() {}
    virtual void Form_QueryUnload(bool& cancel) {}
    virtual void Form_Unload() {}
    virtual void Form_KeyDown(int keyCode, int shift) {}
    virtual void Form_KeyPress(int& keyAscii) {}
    virtual void Form_MouseMove() {}
    virtual void Form_MouseDown() {}
    virtual void Form_MouseUp() {}

    // Key preview: true when the window consumed the key.
    bool previewKey(QKeyEvent* e);

    // Runs `action` at once when the window is active, else right after its coming activation has run
    // Form_Activate: what a caller does after Show() must win over the window's own activation (which may move
    // the focus), and on this desktop a window shown becomes active only later. Hiding the window drops it.
    void afterActivate(std::function<void()> action);

  protected:
    // Builds a control of type C named `name` inside `parent` (the window or a frame) at a place in twips.
    template <class C>
    C* make(const QString& name, QWidget* parent, int left, int top, int width, int height) {
        auto* c = new C(parent ? parent : this);
        attachControl(c, c, name);
        c->Move(left, top, width, height);
        return c;
    }

    bool event(QEvent* e) override;
    // Tab and Shift+Tab go only to controls the user can see: one placed outside the window's area (a store
    // the window keeps out of sight) is passed over.
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // A window's place is that of its outer frame, title bar included, as the twips figures of the windows
    // mean it; it is kept on the available part of the screen, so that no title bar opens out of reach.
    QRect placedRect() const override;
    void placeWidget() override;

  private:
    friend class Control;
    friend class Activation;
    void attachControl(Control* c, QWidget* w, const QString& name);
    // The window's Activate has run and its Deactivate not since: what the program takes for its active
    // window, which a box of the program over it does not change.
    bool activeForProgram_ = false;
    void runActivate();
    void runDeactivate();
    void runAfterActivate();
    bool unloaded_ = false;
    QPointer<QWidget> focusGivenWhileInactive_; // entered when the window is active again
    // When the program last hid the window; shown again within the bound, it waits for the window manager to
    // have let go of it (a slow window manager's own business beyond that is not waited for).
    QElapsedTimer hiddenAt_;
    static constexpr int WithdrawalWithinMs = 1000;
    QElapsedTimer shownAt_; // when the program last showed the window, waited on likewise by a hide
    std::vector<std::function<void()>> afterActivate_;
};

} // namespace vb
