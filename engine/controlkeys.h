#pragma once
// The amount boxes of the credits and overrides windows discard control characters like every other
// character that is no digit or point, so the keyboard's clipboard and editing shortcuts do nothing there.

#include "platform/forms.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QObject>

namespace controlkeys {

class Discard : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* e = static_cast<QKeyEvent*>(event);
        if (!isControlCharacter(e)) return false;
        // The window's own key handling still sees the key; the box does not.
        if (auto* box = dynamic_cast<vb::TextBox*>(watched); box && box->form()) box->form()->previewKey(e);
        return true;
    }

  private:
    static bool isControlCharacter(const QKeyEvent* e) {
        if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) ||
            e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Undo) ||
            e->matches(QKeySequence::Redo))
            return true;
        const Qt::KeyboardModifiers mods = e->modifiers();
        return (mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && e->key() >= Qt::Key_A &&
               e->key() <= Qt::Key_Z;
    }
};

// Makes `boxes` discard the control-character keys; the filter lives as long as `owner`.
inline void discardIn(QObject* owner, std::initializer_list<vb::TextBox*> boxes) {
    auto* filter = new Discard(owner);
    for (vb::TextBox* box : boxes)
        box->installEventFilter(filter);
}

} // namespace controlkeys
