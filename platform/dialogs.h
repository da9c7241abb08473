#pragma once
// Message boxes, input boxes and file dialogs. Everything goes through one backend, so that tests answer the
// dialogs from a queue and see every message that was shown.

#include <QString>
#include <QStringList>
#include <optional>

namespace vb {

// Buttons, icons and default button of a message box, added together into one style number, which the
// windows pass and the tests' scripted answers compare.
enum MsgBoxStyle {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};
enum MsgBoxResult { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// The program's title on message and input boxes that name none of their own.
inline const QString ProgramTitle = QStringLiteral("2016 Vendrel");

class DialogBackend {
  public:
    virtual ~DialogBackend() = default;
    virtual int messageBox(const QString& text, int style, const QString& title) = 0;
    // nullopt when the user cancels.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                            const QString& initial) = 0;
    // An input box whose answer is masked while it is typed; nullopt when the user cancels.
    virtual std::optional<QString> passwordBox(const QString& prompt, const QString& title) = 0;
    virtual QString openFileName(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& folder, const QString& filter) = 0;
};

// Installs a backend (tests); nullptr restores the real dialogs.
void setDialogBackend(DialogBackend* backend);
DialogBackend& dialogBackend();

// A message box; without a title it shows the program's title (an empty title stays empty).
int MsgBox(const QString& text, int style = vbOKOnly, std::optional<QString> title = std::nullopt);
// An input box; the empty text when the user cancels.
QString InputBox(const QString& prompt, std::optional<QString> title = std::nullopt,
                 const QString& initial = {});

// An input box for a password: what is typed is masked. The empty text when the user cancels.
QString PasswordBox(const QString& prompt, std::optional<QString> title = std::nullopt);

// The answer a message box gives when the user just presses Enter: its default button.
int defaultAnswer(int style);

} // namespace vb
