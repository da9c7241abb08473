#include "platform/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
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

// While it lives, a dialog is up over the window that was active: when the dialog has gone and no other
// window took over, the activation goes back to that window, as a window manager gives it back to the
// window a dialog belonged to. Without a window manager nothing else would.
class OverWindow {
  public:
    OverWindow() {
        QWidget* active = QApplication::activeWindow();
        if (active && active->isVisible()) window_ = active;
    }
    ~OverWindow() {
        const QWidget* active = QApplication::activeWindow();
        if (window_ && window_->isVisible() && (!active || !active->isVisible())) window_->activateWindow();
    }
    OverWindow(const OverWindow&) = delete;
    OverWindow& operator=(const OverWindow&) = delete;
    QWidget* window() const { return window_; }

  private:
    QPointer<QWidget> window_;
};

class RealDialogs : public DialogBackend {
  public:
    int messageBox(const QString& text, int style, const QString& title) override {
        const OverWindow over;
        QMessageBox box(over.window());
        box.setWindowTitle(title);
        box.setText(
            QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n'));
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
        const int pressed = box.exec();
        for (int a : b.answers)
            if (pressed == standardButton(a)) return a;
        return b.answers.contains(vbCancel) ? vbCancel : b.answers.last();
    }

    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& initial) override {
        const OverWindow over;
        bool ok = false;
        const QString text = QInputDialog::getText(over.window(), title, prompt,
                                                   QLineEdit::Normal, initial, &ok);
        if (!ok) return std::nullopt;
        return text;
    }

    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override {
        const OverWindow over;
        return QFileDialog::getOpenFileName(over.window(), caption, folder, filter);
    }

    QString saveFileName(const QString& caption, const QString& folder, const QString& filter) override {
        // The program asks its own "Overwrite file?" where a file would be replaced; the dialog asking too
        // would put the question twice.
        const OverWindow over;
        return QFileDialog::getSaveFileName(over.window(), caption, folder, filter, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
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

} // namespace vb
