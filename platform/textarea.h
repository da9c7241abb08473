#pragma once
// A text box of several lines with a vertical scroll bar (case notes, the about box's folder and history
// texts). Its lines are kept ended by CR LF, as everywhere in the program's texts.

#include "platform/forms.h"

#include <QPlainTextEdit>

namespace vb {

class TextArea : public ControlWidget<QPlainTextEdit> {
  public:
    explicit TextArea(QWidget* parent) : ControlWidget<QPlainTextEdit>(parent) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    QString Text() const { return toPlainText().replace(u'\n', QStringLiteral("\r\n")); }
    void setText(const QString& text) {
        setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    bool Locked() const { return isReadOnly(); }
    void setLocked(bool locked) { setReadOnly(locked); }
};

} // namespace vb
