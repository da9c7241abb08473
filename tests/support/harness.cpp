#include "tests/support/harness.h"

#include "main/form1.h"
#include "platform/clock.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

int ScriptedDialogs::messageBox(const QString& text, int style, const QString& title) {
    int answer = vb::defaultAnswer(style);
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    messages.push_back({title, text, style, answer});
    return answer;
}

std::optional<QString> ScriptedDialogs::inputBox(const QString& prompt, const QString& title,
                                                 const QString& initial) {
    prompts.push_back(prompt);
    if (inputs.empty()) return std::nullopt;
    const bool answered = inputs.front().has_value();
    const QString text = answered ? *inputs.front() : QString();
    inputs.pop_front();
    if (!answered) return std::nullopt;
    return text;
}

std::optional<QString> ScriptedDialogs::passwordBox(const QString& prompt, const QString& title) {
    maskedPrompts.push_back(prompt);
    return inputBox(prompt, title, {});
}

QString ScriptedDialogs::openFileName(const QString&, const QString&, const QString&) {
    if (fileNames.empty()) return {};
    QString f = fileNames.front();
    fileNames.pop_front();
    return f;
}

QString ScriptedDialogs::saveFileName(const QString& c, const QString& f, const QString& filter) {
    return openFileName(c, f, filter);
}

QStringList ScriptedDialogs::texts() const {
    QStringList out;
    for (const ShownMessage& m : messages)
        out << m.text;
    return out;
}

void sendControlKey(QWidget* widget, Qt::Key key) {
    const QString text(QChar(char16_t(key - Qt::Key_A + 1)));
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier, text);
    QApplication::sendEvent(widget, &release);
}

void copyDataFiles(const QString& folder) {
    // The shipped files and the help pages; the update list stands for a program that is current.
    const QString source = QStringLiteral(VENDREL_DATA_DIR);
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString target = QDir(folder).filePath(QDir(source).relativeFilePath(from));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        QFile::copy(from, target);
    }
    const QString list = QDir(folder).filePath(QStringLiteral("web/2016autoupdate/filelist.htm"));
    QDir().mkpath(QFileInfo(list).absolutePath());
    QFile f(list);
    if (f.open(QIODevice::WriteOnly)) f.write("<html><body></body></html>\r\n");
}

void AppTest::SetUp() {
    savedHome_ = qgetenv("HOME");
    savedProgram_ = platform::programFolder();
    home_ = std::make_unique<QTemporaryDir>();
    program_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(home_->isValid() && program_->isValid());
    qputenv("HOME", home_->path().toLocal8Bit());
    platform::setProgramFolder(program_->path());
    copyDataFiles(program_->path());
    vb::setDialogBackend(&dialogs);
    platform::setLauncher(&launcher);
    platform::setEndHandler([] { throw ProgramEnded(); });
    Form1::commandLine.clear();
    // Documents and dated fields read the same day on every run; a test that needs another sets its own.
    platform::setNow(QDateTime(QDate(2016, 11, 16), QTime(14, 0)));
}

void AppTest::TearDown() {
    forms_.reset();
    platform::releaseSingleInstance();
    vb::setDialogBackend(nullptr);
    platform::setLauncher(nullptr);
    qputenv("HOME", savedHome_);
    platform::setProgramFolder(savedProgram_);
    platform::setNow({});
}

Forms& AppTest::start() {
    forms_ = std::make_unique<Forms>();
    forms_->Form1();
    return *forms_;
}

Form1& AppTest::form1() {
    return forms_->Form1();
}

QString AppTest::programFolder() const {
    return program_->path() + u'/';
}

QString AppTest::configFolder() const {
    return home_->path() + QStringLiteral("/2016VDLConfig/");
}

void AppTest::writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray AppTest::readFile(const QString& path) const {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void whenDialogIsUp(std::function<void(QDialog*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || QApplication::activeWindow() != dialog) return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}

void closeDialogWhenUp(QWidget* windowManagersPick) {
    QPointer<QWidget> pick = windowManagersPick;
    whenDialogIsUp([pick](QDialog* dialog) {
        dialog->reject();
        if (pick) pick->activateWindow();
    });
}
