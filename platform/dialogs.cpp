#include "platform/dialogs.h"

#include "platform/activation.h"
#include "platform/forms.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace vb {

namespace {

struct Buttons {
    QList<int> answers; // in the order shown
};

Buttons buttonsOf(int style) {
    switch (style & 7) {
    case vbOKCancel:
        return {{vbOK, vbCancel}};
    case vbAbortRetryIgnore:
        return {{vbAbort, vbRetry, vbIgnore}};
    case vbYesNoCancel:
        return {{vbYes, vbNo, vbCancel}};
    case vbYesNo:
        return {{vbYes, vbNo}};
    case vbRetryCancel:
        return {{vbRetry, vbCancel}};
    default:
        return {{vbOK}};
    }
}

QMessageBox::StandardButton standardButton(int answer) {
    switch (answer) {
    case vbCancel:
        return QMessageBox::Cancel;
    case vbAbort:
        return QMessageBox::Abort;
    case vbRetry:
        return QMessageBox::Retry;
    case vbIgnore:
        return QMessageBox::Ignore;
    case vbYes:
        return QMessageBox::Yes;
    case vbNo:
        return QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

// The window a box goes over: the program's active window by its own record, which the platform does not
// report while the user works in another program.
QWidget* boxOwner() {
    QWidget* active = vb::Activation::rules().active();
    return active && active->isVisible() ? active : nullptr;
}

// Runs the box to its answer; the record decides which window is activated while it is up and after.
int run(QDialog& box) {
    return vb::Activation::rules().runBox(&box);
}

// Keys typed before a message box was there to be seen were meant for the window below it: a typist going on
// with the next entry would press the box's buttons with them (Space the focused one, Enter the default one,
// a letter the button it underlines) and never read the message. While it lives, the box takes no key until
// it has been up and active for a moment, as long as a person needs to notice a box come up; until then a key
// typed into it goes nowhere.
class TypeAheadDropped : public QObject {
  public:
    explicit TypeAheadDropped(QWidget* box) : box_(box) { qApp->installEventFilter(this); }
    ~TypeAheadDropped() override { qApp->removeEventFilter(this); }
    TypeAheadDropped(const TypeAheadDropped&) = delete;
    TypeAheadDropped& operator=(const TypeAheadDropped&) = delete;

    static constexpr int NoticedAfterMs = 500;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::WindowActivate && watched == box_ && !activeSince_.isValid())
            activeSince_.start();
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut: {
            const auto* w = qobject_cast<const QWidget*>(watched);
            const bool toBox = w && (w == box_ || box_->isAncestorOf(w));
            return toBox && !(activeSince_.isValid() && activeSince_.elapsed() >= NoticedAfterMs);
        }
        default:
            return false;
        }
    }

  private:
    QWidget* box_;
    QElapsedTimer activeSince_;
};

// A carriage return, alone or followed by a line feed, starts a new line, as the windows' texts have it; Qt
// breaks only at the line feed.
QString lineBreaks(const QString& text) {
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

std::optional<QString> askText(const QString& prompt, const QString& title, const QString& initial,
                               QLineEdit::EchoMode echo) {
    QInputDialog box(boxOwner());
    box.setWindowTitle(title);
    box.setLabelText(lineBreaks(prompt));
    box.setTextEchoMode(echo);
    box.setTextValue(initial);
    if (run(box) != QDialog::Accepted) return std::nullopt;
    return box.textValue();
}

class RealDialogs : public DialogBackend {
  public:
    int messageBox(const QString& text, int style, const QString& title) override {
        QMessageBox box(boxOwner());
        box.setWindowTitle(title);
        box.setText(lineBreaks(text));
        switch (style & 0x70) {
        case vbCritical:
            box.setIcon(QMessageBox::Critical);
            break;
        case vbQuestion:
            box.setIcon(QMessageBox::Question);
            break;
        case vbExclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case vbInformation:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
        }
        const Buttons b = buttonsOf(style);
        QMessageBox::StandardButtons set;
        for (int a : b.answers)
            set |= standardButton(a);
        box.setStandardButtons(set);
        box.setDefaultButton(standardButton(defaultAnswer(style)));
        const TypeAheadDropped typeAhead(&box);
        const int pressed = run(box);
        for (int a : b.answers)
            if (pressed == standardButton(a)) return a;
        return b.answers.contains(vbCancel) ? vbCancel : b.answers.last();
    }

    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& initial) override {
        return askText(prompt, title, initial, QLineEdit::Normal);
    }

    std::optional<QString> passwordBox(const QString& prompt, const QString& title) override {
        return askText(prompt, title, {}, QLineEdit::Password);
    }

    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override {
        QFileDialog box(boxOwner(), caption, folder, filter);
        box.setFileMode(QFileDialog::ExistingFile);
        return run(box) == QDialog::Accepted ? box.selectedFiles().value(0) : QString();
    }

    QString saveFileName(const QString& caption, const QString& folder, const QString& filter) override {
        // The program asks its own "Overwrite file?" where a file would be replaced; the dialog asking too
        // would put the question twice.
        QFileDialog box(boxOwner(), caption, folder, filter);
        box.setAcceptMode(QFileDialog::AcceptSave);
        box.setOption(QFileDialog::DontConfirmOverwrite);
        return run(box) == QDialog::Accepted ? box.selectedFiles().value(0) : QString();
    }
};

RealDialogs realDialogs;
DialogBackend* current = nullptr;

} // namespace

void setDialogBackend(DialogBackend* backend) {
    current = backend;
}

DialogBackend& dialogBackend() {
    return current ? *current : realDialogs;
}

int defaultAnswer(int style) {
    const Buttons b = buttonsOf(style);
    int index = 0;
    if (style & vbDefaultButton3)
        index = 2;
    else if (style & vbDefaultButton2)
        index = 1;
    return b.answers.value(index, b.answers.first());
}

int MsgBox(const QString& text, int style, std::optional<QString> title) {
    return dialogBackend().messageBox(text, style, title.value_or(ProgramTitle));
}

QString InputBox(const QString& prompt, std::optional<QString> title, const QString& initial) {
    return dialogBackend().inputBox(prompt, title.value_or(ProgramTitle), initial).value_or(QString());
}

QString PasswordBox(const QString& prompt, std::optional<QString> title) {
    return dialogBackend().passwordBox(prompt, title.value_or(ProgramTitle)).value_or(QString());
}

} // namespace vb
