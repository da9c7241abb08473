#include "platform/forms.h"

#include "platform/activation.h"
#include "platform/windowmanager.h"
#include "platform/xdisplay.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <fontconfig/fontconfig.h>

namespace vb {

FontConfigurationReader::FontConfigurationReader() : thread_([] { FcInit(); }) {}

FontConfigurationReader::~FontConfigurationReader() {
    thread_.join();
}

namespace {

const QString SubstitutedFamily = QStringLiteral("MS Sans Serif");
const QString ItsFace = QStringLiteral("Liberation Sans");

// The style object the look put in place: the look stands for as long as the application keeps that style.
// Setting a style re-polishes every widget there is, so it is done once per program, not per window.
QPointer<QStyle> lookStyle;

void applyLook() {
    QApplication::setStyle(QStringLiteral("Fusion"));
    lookStyle = QApplication::style();
    // The windows' fonts drawn with their metric-compatible Liberation and Carlito faces, so captions fit the
    // twips layout made for them. fontconfig alone leaves MS Sans Serif on another face.
    QFont::insertSubstitution(QStringLiteral("Arial"), ItsFace);
    QFont::insertSubstitution(SubstitutedFamily, ItsFace);
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("Calibri"), QStringLiteral("Carlito"));
    QApplication::setFont(font(SubstitutedFamily, 8.25));
}

// Every program's windows are laid out for the look, the companion programs' included: the first window a
// program builds without it brings it.
void ensureLook() {
    if (!lookStyle || lookStyle != QApplication::style()) applyLook();
}

} // namespace

void applyProgramStyle() {
    applyLook();
    // Closing a window never ends the program: it ends only through its own exit path.
    QApplication::setQuitOnLastWindowClosed(false);
}

// ---- Form
// --------------------------------------------------------------------------------------------------

Form::Form(QWidget* parent) : QWidget(parent, Qt::Window), TwipsPlace(4800, 3600) {
    ensureLook();
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMouseTracking(true);
    placeWidget();
}

Form::~Form() = default;

QRect Form::placedRect() const {
    QRect r = pixelRect();
    const QScreen* screen = QGuiApplication::screenAt(r.topLeft());
    if (!screen) screen = this->screen();
    if (!screen) return r;
    const QRect available = screen->availableGeometry();
    // The window's own size, not its frame's: the borders the window manager adds come and go with its
    // decoration, and a place that moved with them would read as the user's move.
    r.moveLeft(std::clamp(r.left(), available.left(), std::max(available.left(), available.right() + 1 - r.width())));
    r.moveTop(std::clamp(r.top(), available.top(), std::max(available.top(), available.bottom() + 1 - r.height())));
    return r;
}

void Form::placeWidget() {
    const QRect r = placedRect();
    resize(r.size());
    move(r.topLeft()); // of the frame: the window manager puts the title bar there
}

// Each event follows only what it reports, so that the two halves of one placement, reported apart, never
// take each other's old half for the user's.
void Form::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    followWidget(QRect(pos(), placedRect().size()));
}

void Form::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    followWidget(QRect(placedRect().topLeft(), size()));
}

QColor Form::BackColor() const {
    return palette().color(QPalette::Window);
}

void Form::setBackColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    setAutoFillBackground(true);
}

void Form::Show() {
    // The window enters the record before it maps: its Activate places it where the window manager then
    // shows it, rather than moving it while the window manager places it.
    const bool takesKeyboard = Activation::rules().requested(this);
    // Where the user works in another program, the window maps without claiming the keyboard (a user time of
    // 0 tells the window manager so) and is neither raised nor asked for. The platform reads that from the
    // window system window at each show, which takes the widget's attribute only when it is made.
    setAttribute(Qt::WA_ShowWithoutActivating, !takesKeyboard);
    if (QWindow* handle = windowHandle()) handle->setProperty("_q_showWithoutActivating", !takesKeyboard);
    xdisplay::mapWithoutKeyboard(this, !takesKeyboard);
    show();
    if (!takesKeyboard) return;
    raise();
    xdisplay::askFor(this);
}

void Form::Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    Form_Unload();
    hide();
    if (unloadHook) unloadHook(this);
}

int Form::ScreenWidth() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? toTwips(s->geometry().width()) : 1024 * TwipsPerPixel;
}

int Form::ScreenHeight() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? toTwips(s->geometry().height()) : 768 * TwipsPerPixel;
}

bool Form::previewKey(QKeyEvent* e) {
    if (!KeyPreview) return false;
    Form_KeyDown(keyCode(e), shiftMask(e));
    int k = keyAscii(e);
    if (k >= 0) {
        Form_KeyPress(k);
        if (k == 0) return true;
    }
    return false;
}

bool Form::event(QEvent* e) {
    if (e->type() == QEvent::Show && !e->spontaneous() && hiddenAt_.isValid()) {
        // Shown again right after it was hidden: the window maps once the window manager has let go of it.
        platform::awaitWithdrawal(this, int(WithdrawalWithinMs - hiddenAt_.elapsed()));
    }
    // Each time before it maps: the window manager reads the state then and drops it when the window hides.
    if (e->type() == QEvent::Show && !e->spontaneous() && !ShowInTaskbar) platform::keepOutOfTaskBar(this);
    if (e->type() == QEvent::WindowActivate) {
        Activation::rules().activated(this);
    } else if (e->type() == QEvent::WindowDeactivate) {
        focusGivenWhileInactive_ = nullptr;
        Activation::rules().deactivated(this);
    }
    const bool result = QWidget::event(e);
    if (e->type() == QEvent::Show && !e->spontaneous()) shownAt_.start();
    if (e->type() == QEvent::WindowActivate && activeForProgram_) runAfterActivate();
    if (e->type() == QEvent::Hide && !e->spontaneous()) {
        hiddenAt_.start();
        Activation::rules().hidden(this);
        afterActivate_.clear();
        if (hiddenHook) hiddenHook(this);
    }
    return result;
}

void Form::setVisible(bool visible) {
    if (!visible && isVisible() && shownAt_.isValid())
        platform::awaitTakenIn(this, int(WithdrawalWithinMs - shownAt_.elapsed()));
    QWidget::setVisible(visible);
}

void Form::runActivate() {
    activeForProgram_ = true;
    Form_Activate();
}

void Form::runDeactivate() {
    if (!activeForProgram_) return;
    activeForProgram_ = false;
    if (!unloaded_) Form_Deactivate();
}

void Form::runAfterActivate() {
    const std::vector<std::function<void()>> actions = std::move(afterActivate_);
    afterActivate_.clear();
    for (const auto& action : actions)
        action();
}

void Form::afterActivate(std::function<void()> action) {
    if (activeForProgram_) {
        action();
        return;
    }
    afterActivate_.push_back(std::move(action));
}

namespace {
// Whether any part of the widget lies within its window's area, every frame around it clipping it.
bool onScreenInWindow(const QWidget* w) {
    QRect r = w->rect();
    for (const QWidget* p = w; !p->isWindow(); p = p->parentWidget()) {
        r.translate(p->pos());
        r &= p->parentWidget()->rect();
        if (r.isEmpty()) return false;
    }
    return true;
}
} // namespace

bool Form::focusNextPrevChild(bool next) {
    std::vector<std::pair<QWidget*, Qt::FocusPolicy>> outOfSight;
    for (QWidget* w : findChildren<QWidget*>()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && !onScreenInWindow(w)) {
            outOfSight.emplace_back(w, w->focusPolicy());
            w->setFocusPolicy(Qt::FocusPolicy(w->focusPolicy() & ~Qt::TabFocus));
        }
    }
    const bool moved = QWidget::focusNextPrevChild(next);
    for (const auto& [w, policy] : outOfSight)
        w->setFocusPolicy(policy);
    return moved;
}

void Form::closeEvent(QCloseEvent* e) {
    bool cancel = false;
    Form_QueryUnload(cancel);
    if (cancel) {
        e->ignore();
        return;
    }
    e->accept();
    Unload();
}

void Form::keyPressEvent(QKeyEvent* e) {
    Form_KeyDown(keyCode(e), shiftMask(e));
    int k = keyAscii(e);
    if (k >= 0) Form_KeyPress(k);
    QWidget::keyPressEvent(e);
}

void Form::mouseMoveEvent(QMouseEvent* e) {
    QWidget::mouseMoveEvent(e);
    Form_MouseMove();
}

void Form::mousePressEvent(QMouseEvent* e) {
    QWidget::mousePressEvent(e);
    Form_MouseDown();
}

void Form::mouseReleaseEvent(QMouseEvent* e) {
    QWidget::mouseReleaseEvent(e);
    Form_MouseUp();
}

void Form::attachControl(Control* c, QWidget* w, const QString& name) {
    c->attach(w, this);
    c->Name = name;
    w->setObjectName(name);
}

} // namespace vb
