// The word-processor bridge: the launcher with and without a choice, and the selector's scan of desktop
// entries.

#include "companions/wp/bridge.h"
#include "companions/wp/selector.h"
#include "platform/webview.h"
#include "tests/support/hang.h"
#include "tests/support/harness.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Arguments as text, for comparing with what a test expects.
QStringList text(const QList<QByteArray>& arguments) {
    QStringList words;
    for (const QByteArray& a : arguments)
        words << QFile::decodeName(a);
    return words;
}

const QString noWordProcessorMessage =
    "The Vendrel was unable to find a suitable word processor.\r\n\r\nIn the next "
    "window you will next be asked to select which word processor to use.\r\n\r\n";

QString shellMessage(const QString& choice) {
    return "The word processor command \"" + choice +
           "\" starts a shell, and the Vendrel cannot tell which of its words the shell runs as commands, or "
           "where "
           "in them the document belongs, so it did not start it.\r\n\r\nPut the commands right after -c, "
           "with %f "
           "where the document belongs, for example: sh -c 'lowriter %f'\r\n\r\nIn the next window you can "
           "choose "
           "the word processor again.";
}

class Launcher : public AppTest {
  protected:
    wp::Paths paths() { return wp::getprogrampaths(); }
    void choice(const QByteArray& bytes) { writeFile(configFolder() + "vdlwpcheck.txt", bytes); }
};

TEST_F(Launcher, StartsTheChosenProgramWithTheWholePath) {
    choice("/usr/bin/lowriter\r\n");
    const QString document = configFolder() + "~Cover Page with blanks.rtf";
    wp::wordperfect(paths(), QFile::encodeName(document));
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].program, "/usr/bin/lowriter");
    EXPECT_EQ(launcher.started[0].arguments, QStringList{document});
    EXPECT_TRUE(dialogs.messages.empty());
}

// The launcher may be the first of the programs a user runs: the configuration folder it makes holds that
// user's documents, so it is private whatever the umask.
TEST_F(Launcher, MakesThePrivateConfigurationFolderWhenItRunsFirst) {
    ASSERT_TRUE(QDir(configFolder()).removeRecursively());
    const mode_t umaskBefore = ::umask(022);
    const wp::Paths made = paths();
    ::umask(umaskBefore);
    EXPECT_EQ(made.userp, configFolder());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(configFolder()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST_F(Launcher, WithoutAUsableChoiceExplainsAndStartsTheSelector) {
    for (const char* content :
         std::initializer_list<const char*>{nullptr, "", "\r\n", "\r\n/usr/bin/lowriter\r\n"}) {
        dialogs.messages.clear();
        launcher.started.clear();
        QFile::remove(configFolder() + "vdlwpcheck.txt");
        if (content) choice(content);
        wp::wordperfect(paths(), "/tmp/doc.rtf");
        ASSERT_EQ(dialogs.messages.size(), 1u) << (content ? content : "missing");
        EXPECT_EQ(dialogs.messages[0].text, noWordProcessorMessage);
        EXPECT_EQ(dialogs.messages[0].title, "Select a word processor to continue");
        ASSERT_EQ(launcher.started.size(), 1u);
        EXPECT_EQ(launcher.started[0].program, programFolder() + "vdlwpselect");
        EXPECT_TRUE(launcher.started[0].arguments.isEmpty());
    }
}

TEST_F(Launcher, AProgramThatCannotStartLeadsToTheSelector) {
    struct Refusing : platform::Launcher {
        std::vector<QString> tried;
        bool startDetached(const QString& program, const QStringList&) override {
            tried.push_back(program);
            return program.endsWith("vdlwpselect");
        }
    } refusing;
    platform::setLauncher(&refusing);
    choice("/gone/winword\r\n");
    wp::wordperfect(paths(), "/tmp/doc.rtf");
    platform::setLauncher(&launcher);
    ASSERT_EQ(refusing.tried.size(), 2u);
    EXPECT_EQ(refusing.tried[1], programFolder() + "vdlwpselect");
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

// A desktop with LibreOffice as the RTF default, AbiWord for Word documents, and an entry whose program is
// gone.
class Selector : public AppTest {
  protected:
    QTemporaryDir desktop;
    wp::ScanSources sources;
    void SetUp() override {
        AppTest::SetUp();
        QDir d(desktop.path());
        d.mkpath("apps");
        d.mkpath("bin");
        for (const char* program : {"libreoffice", "abiword", "wordperfect"}) {
            const QString path = d.filePath(QString("bin/") + program);
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.setPermissions(QFileDevice::ExeOwner | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        auto entry = [&](const char* id, const char* exec, const char* mime) {
            QFile f(d.filePath(QString("apps/") + id));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("[Desktop Entry]\nType=Application\nName=X\nExec=") + exec +
                    "\nMimeType=" + mime + "\n");
        };
        entry("libreoffice-writer.desktop", "libreoffice --writer %U",
              "application/vnd.oasis.opendocument.text;text/rtf;application/msword;");
        entry("abiword.desktop", "abiword %U", "application/msword;text/rtf;");
        entry("gone.desktop", "notinstalled %f", "text/rtf;");
        entry("viewer.desktop", "libreoffice --view", "image/png;");
        QFile mimeapps(d.filePath("mimeapps.list"));
        ASSERT_TRUE(mimeapps.open(QIODevice::WriteOnly));
        mimeapps.write(
            "[Default Applications]\ntext/rtf=libreoffice-writer.desktop\napplication/msword=abiword.desktop;"
            "libreoffice-writer.desktop;\n");
        mimeapps.close();
        sources.applicationDirs = {d.filePath("apps")};
        sources.mimeappsFiles = {d.filePath("mimeapps.list")};
        sources.path = {d.filePath("bin")};
    }
    QString bin(const char* program) { return desktop.path() + "/bin/" + program; }
};

TEST_F(Selector, ClassifiesEntriesByTheProductTheyName) {
    EXPECT_EQ(wp::classify("libreoffice-writer.desktop", "/usr/bin/libreoffice"), wp::Product::LibreOffice);
    EXPECT_EQ(wp::classify("openoffice4-writer.desktop", "/opt/openoffice4/program/soffice"),
              wp::Product::OpenOffice);
    EXPECT_EQ(wp::classify("wine-wpwin.desktop", "/usr/bin/wine"), wp::Product::WordPerfect);
    EXPECT_EQ(wp::classify("wine-winword.desktop", "/usr/bin/wine"), wp::Product::Word);
    EXPECT_EQ(wp::classify("abiword.desktop", "/usr/bin/abiword"), wp::Product::None);
    // "open" alone, as in xdg-open, names no product here.
    EXPECT_EQ(wp::classify("xdg-open.desktop", "/usr/bin/xdg-open"), wp::Product::None);
}

TEST_F(Selector, ScanFindsDefaultsAndInstalledPrograms) {
    const wp::ScanResult r = wp::scan(sources);
    // The commands keep the entries' arguments.
    EXPECT_EQ(r.dp, bin("libreoffice") + " --writer %U");
    EXPECT_EQ(r.msword, bin("abiword") + " %U");
    EXPECT_EQ(r.program(wp::Product::LibreOffice), bin("libreoffice"));
    EXPECT_EQ(r.command(wp::Product::LibreOffice), bin("libreoffice") + " --writer %U");
    for (const wp::Finding& f : r.findings) {
        EXPECT_NE(f.desktopId, "gone.desktop");
        EXPECT_NE(f.desktopId, "viewer.desktop");
        EXPECT_FALSE(f.desktopId.isEmpty()) << "entries open RTF: nothing is taken from the search path";
    }
}

TEST_F(Selector, WithoutAnRtfEntryWriterIsFoundOnTheSearchPath) {
    QTemporaryDir bare;
    auto program = [&](const char* name) {
        QFile f(bare.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.setPermissions(QFileDevice::ExeOwner | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    wp::ScanSources onlyPath;
    onlyPath.path = {bare.path()};
    // Each program name in turn, the first of them winning when several are there.
    for (const char* name : {"soffice", "libreoffice", "lowriter"}) {
        SCOPED_TRACE(name);
        program(name);
        const wp::ScanResult r = wp::scan(onlyPath);
        EXPECT_EQ(r.program(wp::Product::LibreOffice), bare.path() + "/" + name);
        EXPECT_TRUE(r.dp.isEmpty()) << "found, not associated";
    }
    start();
    vdlwpselect::Form1 window(onlyPath);
    window.Form_Load();
    EXPECT_TRUE(window.Command11->isEnabled());
    EXPECT_THROW(window.Command11->press(), ProgramEnded);
    EXPECT_EQ(readFile(configFolder() + "vdlwpcheck.txt"), (bare.path() + "/lowriter\r\n").toUtf8());
    // Without any of them nothing is offered.
    QFile::remove(bare.path() + "/lowriter");
    QFile::remove(bare.path() + "/libreoffice");
    QFile::remove(bare.path() + "/soffice");
    EXPECT_TRUE(wp::scan(onlyPath).program(wp::Product::LibreOffice).isEmpty());
}

// LibreOffice without a desktop entry of its own is still offered where another program opens RTF documents.
TEST_F(Selector, WriterOnTheSearchPathIsOfferedBesideAnotherDefault) {
    ASSERT_TRUE(QFile::remove(desktop.path() + "/apps/libreoffice-writer.desktop"));
    start();
    vdlwpselect::Form1 window(sources);
    window.Form_Load();
    EXPECT_EQ(window.dp, bin("abiword") + " %U");
    EXPECT_TRUE(window.Label1->Caption().endsWith("     Found LibreOffice at " + bin("libreoffice")));
    ASSERT_TRUE(window.Command11->isEnabled());
    EXPECT_THROW(window.Command11->press(), ProgramEnded);
    EXPECT_EQ(dialogs.messages.back().text, "The Vendrel will now use LibreOffice for viewing and printing.");
    EXPECT_EQ(readFile(configFolder() + "vdlwpcheck.txt"), (bin("libreoffice") + "\r\n").toUtf8());
}

TEST_F(Selector, WindowEnablesFoundProductsAndSavesTheChoice) {
    start();
    vdlwpselect::Form1 window(sources);
    window.Form_Load();
    EXPECT_TRUE(window.Command11->isEnabled());
    EXPECT_FALSE(window.Command3->isEnabled());
    EXPECT_FALSE(window.Command4->isEnabled());
    EXPECT_FALSE(window.Command13->isEnabled()) << "WordPad exists on Windows only";
    EXPECT_EQ(window.Command10->Caption(), bin("abiword") + " %U");
    EXPECT_GE(window.List1->ListCount(), 3);

    const QString writer = bin("libreoffice") + " --writer %U";
    window.Command9->press(); // Clear Preferences: the RTF default, the window stays
    EXPECT_EQ(readFile(configFolder() + "vdlwpcheck.txt"), writer.toUtf8() + "\r\n");
    EXPECT_EQ(dialogs.messages.back().text,
              "The default Windows printer handling Rich Text Files (RTF) will now be used.\r\r" + writer);

    EXPECT_THROW(window.Command11->press(), ProgramEnded);
    EXPECT_EQ(dialogs.messages.back().text, "The Vendrel will now use LibreOffice for viewing and printing.");
    EXPECT_EQ(readFile(configFolder() + "vdlwpcheck.txt"), writer.toUtf8() + "\r\n");

    // The launcher starts the choice with the entry's arguments and the document in place of its field code.
    launcher.started.clear();
    wp::wordperfect(wp::getprogrampaths(), "/tmp/a b.rtf");
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].program, bin("libreoffice"));
    EXPECT_EQ(launcher.started[0].arguments, (QStringList{"--writer", "/tmp/a b.rtf"}));
}

TEST_F(Selector, TheDownloadLinkTakesTheInstallationsWebAddress) {
    writeFile(configFolder() + "vendrel.ini", "[Web]\nMainHost=https://maker.example/\n");
    start();
    QList<QUrl> opened;
    const auto saved = platform::WebView::externalHandler();
    platform::WebView::externalHandler() = [&](const QUrl& u) {
        opened << u;
        return true;
    };
    vdlwpselect::Form1 window(sources);
    window.Form_Load();
    window.Label5->DblClick();
    platform::WebView::externalHandler() = saved;
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://maker.example/atlant10n_en.exe")});
}

TEST(Choice, CommandLinesAndProgramPathsStartAsTheyShould) {
    const QString doc = QStringLiteral("/home/u/2016VDLConfig/~Cover Page.rtf");
    struct Case {
        QString choice;
        QString program;
        QStringList arguments;
    } cases[] = {
        {"/usr/bin/lowriter", "/usr/bin/lowriter", {doc}},
        {"/usr/bin/libreoffice --writer %U", "/usr/bin/libreoffice", {"--writer", doc}},
        {"flatpak run --branch=stable org.libreoffice.LibreOffice --writer %f",
         "flatpak",
         {"run", "--branch=stable", "org.libreoffice.LibreOffice", "--writer", doc}},
        {"\"/opt/My Office/bin/writer\" --name %c -icon %i %F",
         "/opt/My Office/bin/writer",
         {"--name", "-icon", doc}},
        {"\"/opt/a \\\"b\\\"/w\" 100%%", "/opt/a \"b\"/w", {"100%", doc}},
        {"abiword", "abiword", {doc}},
        // A file code inside an argument is expanded there, and the document is not added again.
        {"/usr/bin/wp --file=%f --title=%c", "/usr/bin/wp", {"--file=" + doc, "--title="}},
        {"/usr/bin/wp -o%u", "/usr/bin/wp", {"-o" + doc}},
        {"/usr/bin/wp \"\" 5%", "/usr/bin/wp", {"", "5%", doc}},
        {"   ", "", {}},
        // In quotes only codes of no file stay as written.
        {"/usr/bin/wp \"%i\" \"100%%\"", "/usr/bin/wp", {"%i", "100%", doc}},
        // A shell's command text refers to the document, which follows it as a positional parameter.
        {"sh -c \"cat %f\"", "sh", {"-c", "cat \"${1}\"", "vdl-wp", doc}},
        {"/usr/bin/env bash --norc -ec \"wp --file=%f\"",
         "/usr/bin/env",
         {"bash", "--norc", "-ec", "wp --file=\"${1}\"", "vdl-wp", doc}},
        {"sh -c 'cat \"%f\" x%u $%f'", "sh", {"-c", "cat \"${1}\" x\"${1}\" \"${1}\"", "vdl-wp", doc}},
        {"sh -c \"cat '%F'\"", "sh", {"-c", "cat ''\"${1}\"''", "vdl-wp", doc}},
        {"sh -c cat %u", "sh", {"-c", "cat", doc}},
        // The words after the command text are its $0, $1 ...: the document comes after them.
        {"sh -c 'wp %f \"$1\"' name first", "sh", {"-c", "wp \"${2}\" \"$1\"", "name", "first", doc}},
        {"sh -c \"cat \\$(echo %f)\"", "sh", {"-c", "cat $(echo \"${1}\")", "vdl-wp", doc}},
        {"xterm -e sh -c 'lowriter %f'", "xterm", {"-e", "sh", "-c", "lowriter \"${1}\"", "vdl-wp", doc}},
        // Builds and links of a shell under names of their own are that shell.
        {"bash-static -c 'cat '%f", "bash-static", {"-c", "cat \"${1}\"", "vdl-wp", doc}},
        {"/opt/zsh-5.9 -c 'cat %f'", "/opt/zsh-5.9", {"-c", "cat \"${1}\"", "vdl-wp", doc}},
        // After the name of a shell of another family the document goes only where it cannot be the text.
        {"fish -c 'wp $argv[1]'", "fish", {"-c", "wp $argv[1]", doc}},
        {"csh", "csh", {doc}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice.toStdString());
        const wp::Start s = wp::startFor(c.choice, QFile::encodeName(doc));
        EXPECT_EQ(s.program, c.program);
        EXPECT_EQ(text(s.arguments), c.arguments);
        EXPECT_EQ(s.problem, QString());
    }
    // A program path with blanks is quoted as the first word and comes back whole.
    const QString spaced = QStringLiteral("/opt/My Office/w$1");
    EXPECT_EQ(wp::splitCommand(wp::quoteWord(spaced) + " %U"), (QStringList{spaced, "%U"}));
    EXPECT_EQ(wp::quoteWord("/usr/bin/lowriter"), "/usr/bin/lowriter");
}

TEST_F(Selector, NothingFoundRefusesTheCommandLineChoice) {
    start();
    vdlwpselect::Form1 window(wp::ScanSources{});
    window.Form_Load();
    window.Command10->press();
    EXPECT_TRUE(dialogs.messages.back().text.startsWith("Sorry, nothing available."));
    window.Command9->press();
    EXPECT_EQ(dialogs.messages.back().text,
              "You have no word processor that has a file association with RTF files.");
    EXPECT_FALSE(QFile::exists(configFolder() + "vdlwpcheck.txt"));
}

// The environment variables of a test, put back as they were when it ends.
class Environment {
  public:
    void set(const char* name, const QString& value) {
        if (!saved_.count(name))
            saved_[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        qputenv(name, value.toLocal8Bit());
    }
    ~Environment() {
        for (const auto& [name, value] : saved_)
            value ? qputenv(name.c_str(), *value) : qunsetenv(name.c_str());
    }

  private:
    std::map<std::string, std::optional<QByteArray>> saved_;
};

// Runs `program` (found on the search path when it names no folder) in `folder`, with the arguments' bytes as
// they are, and waits up to 30 s for it to end: its exit status (128 and the signal when one ended it), or
// nothing when it could not start or did not end in time (it is then killed).
std::optional<int> runToEnd(const QByteArray& program, const QList<QByteArray>& arguments,
                            const QString& folder, char** environment = environ) {
    const QByteArray path =
        program.contains('/') ? program
                              : QFile::encodeName(QStandardPaths::findExecutable(QFile::decodeName(program)));
    if (path.isEmpty()) return std::nullopt;
    QList<QByteArray> words = QList<QByteArray>{program} + arguments;
    std::vector<char*> argv;
    for (QByteArray& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    const QByteArray where = QFile::encodeName(folder);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, where.constData());
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, path.constData(), &actions, nullptr, argv.data(), environment);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return std::nullopt;
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (clock.elapsed() > HangMs) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return std::nullopt;
        }
        QThread::msleep(1);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs each program the launcher starts on a document in a folder of the test's and waits for it to end, so
// that what it did can be looked at and nothing of it outlives the test; programs started by name alone (the
// selector) are recorded, not run.
class WaitingLauncher : public platform::Launcher {
  public:
    explicit WaitingLauncher(QString folder) : folder_(std::move(folder)) {}
    QStringList recorded;
    bool startDetached(const QString& program, const QStringList&) override {
        recorded << program;
        return true;
    }
    bool startDetachedBytes(const QByteArray& program, const QList<QByteArray>& arguments) override {
        return runToEnd(program, arguments, folder_).has_value();
    }

  private:
    QString folder_;
};

// Documents in folders whose names a shell would read as quotes, commands, expansions and separators, each
// opened through shell choices of every form a user may write: every shell must run only its own command
// text and receive the path as it is.
class ShellChoice : public Launcher {
  protected:
    QTemporaryDir
        work; // the shells' working folder: any command the path smuggled in would leave a file here
    WaitingLauncher waiting{work.path()};
    void SetUp() override {
        Launcher::SetUp();
        platform::setLauncher(&waiting);
    }
    void TearDown() override {
        platform::setLauncher(&launcher);
        Launcher::TearDown();
    }
    QStringList made() {
        return QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // Documents in hostile folders below the test's home, each made on disk.
    QStringList documents() {
        QStringList docs;
        for (const QString& folder :
             {QStringLiteral("case $(touch pwned1) `touch pwned2`; touch pwned3;"),
              QStringLiteral("x\\'; touch pwned; '"),
              QStringLiteral(
                  "Ann O'Neil \"; touch pwned; \" $HOME ${1} $'\\x41' %f %% & | < > ( ) { } [ ] * ? ~ ! # "
                  "= ^ , -c \t\n$(touch pwned)"),
              QStringLiteral("-c touch pwned")}) {
            const QString dir = home() + u'/' + folder;
            EXPECT_TRUE(QDir().mkpath(dir));
            docs << dir + QStringLiteral("/Cover Page's \\ copy %u.rtf");
            writeFile(docs.back(), "{\\rtf1}");
        }
        return docs;
    }
};

TEST_F(ShellChoice, EveryFormReachesTheShellAsAnArgumentAndNothingElseRuns) {
    const QString rc = home() + "/rc";
    writeFile(rc, "touch pwned-rc\n");
    // A word processor that writes the document it is given to `out`.
    const QString lowriter = home() + "/bin/lowriter";
    QDir().mkpath(home() + "/bin");
    writeFile(lowriter, "#!/bin/sh\nprintf %s \"$1\" > out\n");
    QFile::setPermissions(lowriter, QFileDevice::ExeOwner | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // "SH" stands for each shell in turn; `out` is what the shell must write, "@" standing for the path.
    struct Case {
        QStringList shells;
        QString choice;
        QString out = QStringLiteral("@");
    };
    const QStringList all = {"sh", "bash", "dash", "zsh", "ksh", "mksh", "busybox sh"};
    const Case cases[] = {
        {all, "SH -c \"printf %s %f > out\""},
        {all, "SH -c -- \"printf %s \"%f\" > out\""},
        {all, "SH -c 'printf %s %f > out'"},
        {all, "SH -c 'printf %s \"%f\" > out'"},
        {all, "SH -c \"printf %s '%f' > out\""},
        {all, "SH -c \"printf %s $%f > out\""},
        {all, "SH -c 'printf %s \"$%f\" > out'"},
        {all, "SH -c \"printf %s \\\"%f\\\" > out\""},
        {all, "SH -ec 'printf %s %f > out'"},
        {all, "SH -xc 'printf %s %f > out'"},
        {all, "SH -e -c 'printf %s %f > out'"},
        {all, "SH -o errexit -c 'printf %s %f > out'"},
        {all, "SH +o errexit -c 'printf %s %f > out'"},
        {all, "SH -c -o errexit 'printf %s %f > out'"},
        {all, "env SH -c 'printf %s %f > out'"},
        {all, "/usr/bin/env -i SH -c 'printf %s %f > out'"},
        {all, "SH -c 'printf %s \"$(printf %s %f)\" > out'"},
        {all, "SH -c 'cd \"$(dirname %f)\" && printf %s \"$PWD/$(basename %f)\" > \"$OLDPWD/out\"'"},
        {all, "SH -c 'printf %s \"`printf %s %f`\" > out'"},
        {all, "SH -c 'printf %s%s \"$1\" %f > out' name first", "first@"},
        {all, "SH -c 'printf %s x%f\"y\"${PWD}z > out # it'\"'\"'s %f'", "x@y" + work.path() + "z"},
        {all, "SH -c 'printf %s 100%%%f > out'", "100%@"},
        {all, "SH -c '" + lowriter + " %f'"},
        {all, "SH -c \"exec " + lowriter + " %U\""},
        {all, "env -u HOME SH -c '" + lowriter + " \"%f\"'"},
        {{"bash"}, "bash -O extglob -c \"printf %s \"%f\" > out\""},
        {{"bash"}, "bash +O extglob -c \"printf %s \"%f\" > out\""},
        {{"bash"}, "bash -cO extglob 'printf %s %f > out'"},
        {{"bash"}, "bash --rcfile " + rc + " -c \"printf %s \"%f\" > out\""},
        {{"bash"}, "bash --init-file " + rc + " -c \"printf %s \"%f\" > out\""},
        {{"bash"}, "bash --norc --noprofile -ic 'printf %s %f > out'"},
        {{"bash"}, "bash -c 'printf %s <(printf %s %f) > /dev/null; cat <(printf %s %f) > out'"},
        {{"zsh"}, "zsh -oerrexit -c 'printf %s %f > out'"},
        {{"zsh"}, "zsh --emulate sh -c 'printf %s %f > out'"},
        {{"zsh"}, "zsh -c 'printf %s %f$%f > out'", "@@"},
    };
    for (const QString& document : documents()) {
        for (const Case& c : cases) {
            for (const QString& shell : c.shells) {
                const QString choiceLine = QString(c.choice).replace("SH", shell);
                SCOPED_TRACE((choiceLine + " | " + document).toStdString());
                QDir(work.path()).removeRecursively();
                QDir().mkpath(work.path());
                dialogs.messages.clear();
                choice(choiceLine.toUtf8() + "\r\n");
                wp::wordperfect(paths(), QFile::encodeName(document));
                EXPECT_TRUE(dialogs.messages.empty());
                const QString expected = QString(c.out).replace("@", document);
                EXPECT_EQ(QString::fromUtf8(readFile(work.path() + "/out")), expected);
                // Nothing else ran: no file but the output anywhere the shell could have made one.
                EXPECT_EQ(made(), QStringList{"out"});
                EXPECT_EQ(QDir(QFileInfo(document).path()).entryList(QDir::Files | QDir::Hidden),
                          QStringList{QFileInfo(document).fileName()});
            }
        }
    }
    EXPECT_FALSE(QFile::exists(home() + "/pwned-rc")) << "--rcfile is read by interactive shells only";
}

TEST_F(ShellChoice, AShellWhoseCommandTextCannotBeToldIsNotStarted) {
    const QString choices[] = {
        // Options the shells read in ways of their own, or refuse.
        "bash --frobnicate -c \"printf %s %f > out\"",
        "bash -c --norc \"printf %s %f > out\"",
        "sh -Z -c 'printf %s %f > out'",
        "mksh -T /dev/tty2 -c 'printf %s %f > out'",
        "bash -c -O",
        "env sh -c",
        "flatpak run --command=sh org.libreoffice.LibreOffice -c 'lowriter %f'",
        // Codes where the command text's own quoting takes over.
        "bash -c 'cat <<< %f > out'",
        "bash -c 'printf %s $((1 %f)) > out'",
        "bash -c \"printf %s $'%f' > out\"",
        "sh -c 'printf %s \"${HOME:+%f}\" > out'",
    };
    for (const QString& c : choices) {
        SCOPED_TRACE(c.toStdString());
        dialogs.messages.clear();
        platform::setLauncher(&launcher);
        launcher.started.clear();
        choice(c.toUtf8() + "\r\n");
        wp::wordperfect(paths(), QFile::encodeName(documents().first()));
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, shellMessage(c));
        EXPECT_EQ(dialogs.messages[0].title, "Select a word processor to continue");
        ASSERT_EQ(launcher.started.size(), 1u);
        EXPECT_EQ(launcher.started[0].program, programFolder() + "vdlwpselect");
        EXPECT_EQ(made(), QStringList{});
    }
}

// Choices of every form a user or a hostile hand may write, each where the launcher can follow the document
// and where it cannot, run by each shell they name against documents in hostile folders (one of them no text
// in any encoding): the word processor gets the document's exact bytes, or the choice is refused with a
// message and the selector comes; nothing else ever runs.
class HostileChoice : public ShellChoice {
  protected:
    Environment env;
    QString wp; // a word processor that writes the document it is given to `out`
    void SetUp() override {
        ShellChoice::SetUp();
        // Shells under names of their own: a build of bash and a link to it.
        const QString bin = home() + "/bin";
        QDir().mkpath(bin);
        const QString bash = QStandardPaths::findExecutable("bash");
        ASSERT_TRUE(QFile::copy(bash, bin + "/bash-static"));
        ASSERT_TRUE(QFile::link(bash, bin + "/bash5"));
        wp = bin + "/wp";
        writeFile(wp, "#!/bin/sh\nprintf %s \"$1\" > out.part && mv out.part out\n");
        QFile::setPermissions(wp, QFileDevice::ExeOwner | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        env.set("PATH", bin + ":" + qEnvironmentVariable("PATH"));
    }
    void TearDown() override {
        // Folders whose names are no text are beyond the temporary folder's own clean-up.
        for (const QByteArray& doc : made_) {
            ::unlink(doc.constData());
            ::rmdir(doc.left(doc.lastIndexOf('/')).constData());
        }
        ShellChoice::TearDown();
    }
    // The documents as the system names them, each made on disk.
    QList<QByteArray> byteDocuments() {
        QList<QByteArray> docs;
        for (const QString& doc : documents())
            docs << QFile::encodeName(doc);
        for (const QByteArray& folder :
             {QByteArray("Caf\xe9 \xff; touch pwned; `touch pwned2` $(touch pwned3)"),
              QByteArray("\xff\xfe\x80 \"'")}) {
            const QByteArray dir = QFile::encodeName(home()) + '/' + folder;
            EXPECT_EQ(::mkdir(dir.constData(), 0700), 0);
            docs << dir + "/Cover Page \xa7 1.rtf";
            const int fd = ::open(docs.back().constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            EXPECT_GE(fd, 0);
            ::close(fd);
            made_ << docs.back();
        }
        return docs;
    }
    enum Outcome { Opens, Refused, RefusedShell };
    struct Form {
        QStringList shells; // "SH" stands for each in turn
        QString choice;     // "WP" stands for the word processor
        Outcome outcome = Opens;
        QByteArray out = "@"; // what the word processor gets, "@" standing for the document
    };
    std::vector<Form> forms() const {
        const QStringList none = {""};
        const QStringList all = {"sh",   "bash",       "dash",        "zsh",  "ksh",
                                 "mksh", "busybox sh", "bash-static", "bash5"};
        return {
            {none, "WP"},
            {none, "WP %f"},
            {none, "WP --file=%f", Opens, "--file=@"},
            {none, "WP -o%u", Opens, "-o@"},
            {none, "env WP %f"},
            {none, "env -i WP"},
            {none, "env -u HOME FOO=bar WP %f"},
            {all, "SH -c 'WP %f'"},
            {all, "SH -c \"WP %f\""},
            {all, "SH -c 'WP '%f"},
            {all, "SH -c 'WP \"$1\"' name %f"},
            {all, "SH -c 'WP \"$1\"' name"},
            {{"sh", "bash", "dash", "zsh"},
             "env -i SH -c 'WP %f'"}, // found where env -i leaves no search path
            // A code in quotes, or beside characters some program reads in a way of its own.
            {none, "WP \"%f\"", Refused},
            {none, "WP '%f'", Refused},
            {none, "WP \"--file=%f\"", Refused},
            {none, "WP --file='x '%f", Refused},
            {none, "WP x\\%f", Refused},
            {none, "WP 100%%%f", Refused},
            {none, "WP $%f", Refused},
            {all, "SH -c 'WP \"$1\"' name \"%f\"", RefusedShell},
            {all, "SH - -c 'WP %f'", Refused}, // "-" ends the options: the quoted word is no command text
            // Strings env splits into words itself, and its own options.
            {none, "env -S'sh -c \"WP '%f'\"'", Refused},
            {none, "env -S\"sh -c 'WP %f'\"", Refused},
            {none, "env --split-string='sh -c \"WP %f\"'", Refused},
            {none, "env --split-string=sh\\_-c\\_WP\\_%f", Refused},
            {none, "env -S'sh -c' %f", Refused},
            {none, "env -S'sh -c'", Refused},
            {none, "env -iS'sh -c' %f", Refused},
            {none, "env --sp 'sh -c' %f", Refused},
            {none, "env -S %f", Refused},
            {none, "env -u %f WP", Refused},
            // A lone command after xterm's -e goes to the user's shell.
            {none, "xterm -e 'WP '%f", Refused},
            {none, "xterm -e %f", RefusedShell},
            {none, "xterm -T title -e", RefusedShell},
            // Shells whose options are not read.
            {none, "fish -c \"WP %f\"", RefusedShell},
            {none, "csh -fc %f", RefusedShell},
            {none, "tcsh -c 'WP $1' %f", RefusedShell},
            {none, "fish -c", RefusedShell},
        };
    }
    QString choiceFor(const Form& form, const QString& shell) const {
        return QString(form.choice).replace("SH", shell).replace("WP", wp);
    }

  private:
    QList<QByteArray> made_;
};

TEST_F(HostileChoice, EveryFormGivesTheWordProcessorTheExactPathOrIsRefused) {
    for (const QByteArray& document : byteDocuments()) {
        for (const Form& form : forms()) {
            for (const QString& shell : form.shells) {
                const QString line = choiceFor(form, shell);
                SCOPED_TRACE((line + " | " + QString::fromLatin1(document)).toStdString());
                QDir(work.path()).removeRecursively();
                QDir().mkpath(work.path());
                dialogs.messages.clear();
                waiting.recorded.clear();
                choice(line.toUtf8() + "\r\n");
                wp::wordperfect(paths(), document);
                if (form.outcome == Opens) {
                    EXPECT_TRUE(dialogs.messages.empty());
                    EXPECT_EQ(readFile(work.path() + "/out"), QByteArray(form.out).replace("@", document));
                    EXPECT_EQ(made(), QStringList{"out"});
                    continue;
                }
                EXPECT_EQ(
                    dialogs.texts(),
                    QStringList{form.outcome == RefusedShell ? shellMessage(line) : noWordProcessorMessage});
                for (const ShownMessage& m : dialogs.messages)
                    EXPECT_EQ(m.title, "Select a word processor to continue");
                EXPECT_EQ(waiting.recorded, QStringList{programFolder() + "vdlwpselect"});
                EXPECT_EQ(made(), QStringList{});
            }
        }
    }
}

// The environment the launcher program runs in: the test's own, with the test's home and no display.
class LauncherEnvironment {
  public:
    explicit LauncherEnvironment(const QString& home) {
        for (char** e = environ; *e; ++e)
            if (!QByteArray(*e).startsWith("HOME=") && !QByteArray(*e).startsWith("QT_QPA_PLATFORM="))
                words_ << QByteArray(*e);
        words_ << "HOME=" + QFile::encodeName(home) << "QT_QPA_PLATFORM=offscreen";
        for (QByteArray& e : words_)
            pointers_.push_back(e.data());
        pointers_.push_back(nullptr);
    }
    char** get() { return pointers_.data(); }

  private:
    QList<QByteArray> words_;
    std::vector<char*> pointers_;
};

// The launcher program itself, started as the main program starts it: whatever the document's folder is
// called, the word processor gets its path byte for byte.
TEST_F(HostileChoice, TheLauncherProgramHandsOnTheExactPath) {
    LauncherEnvironment environment(home());
    // A folder named with bytes that are no text, beside a shell's quotes, expansions and separators.
    const QList<QByteArray> documents = byteDocuments();
    for (const QByteArray& document : {documents.at(documents.size() - 2)}) {
        for (const Form& form : forms()) {
            if (form.outcome != Opens) continue;
            for (const QString& shell : form.shells) {
                const QString line = choiceFor(form, shell);
                SCOPED_TRACE((line + " | " + QString::fromLatin1(document)).toStdString());
                QDir(work.path()).removeRecursively();
                QDir().mkpath(work.path());
                choice(line.toUtf8() + "\r\n");
                ASSERT_EQ(runToEnd(VDL_WP_PROGRAM, {document}, work.path(), environment.get()), 0);
                // The word processor runs on its own: its work is done once its file stands.
                QElapsedTimer clock;
                clock.start();
                while (!QFile::exists(work.path() + "/out") && clock.elapsed() < HangMs)
                    QThread::msleep(5);
                EXPECT_EQ(readFile(work.path() + "/out"), QByteArray(form.out).replace("@", document));
                EXPECT_EQ(made(), QStringList{"out"});
            }
        }
    }
}

// The word processor the launcher program starts is a program of the user's own: the signals our programs
// ignore (a file-size limit, a closed pipe) are at their defaults there, whatever the launcher inherited, and
// it runs in a session of its own, so that nothing sent to the launcher's session (its terminal closing) ends
// it.
TEST_F(Launcher, TheWordProcessorRunsInASessionOfItsOwnWithTheSignalsAtTheirDefaults) {
    LauncherEnvironment environment(home());
    // The word processor says who it is and goes on running, as a word processor does.
    const QString program = home() + "/wordprocessor";
    const QString said = home() + "/pid";
    writeFile(program, "#!/bin/sh\necho $$ > \"$HOME/pid.new\" && mv \"$HOME/pid.new\" \"$HOME/pid\"\n"
                       "exec sleep 120\n");
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    choice(QFile::encodeName(program) + "\r\n");
    const QString document = home() + "/case.rtf";
    writeFile(document, "{\\rtf1}");

    // The launcher starts with both signals ignored, as every program of ours runs.
    struct sigaction ignore {
    }, savedPipe{}, savedSize{};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &savedPipe), 0);
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &savedSize), 0);
    const std::optional<int> status =
        runToEnd(VDL_WP_PROGRAM, {QFile::encodeName(document)}, home(), environment.get());
    ::sigaction(SIGPIPE, &savedPipe, nullptr);
    ::sigaction(SIGXFSZ, &savedSize, nullptr);
    ASSERT_EQ(status, 0);

    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    QByteArray name;
    while (clock.elapsed() < HangMs) {
        if (QFile::exists(said)) pid = readFile(said).trimmed().toInt();
        if (pid > 0) {
            QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
            if (comm.open(QIODevice::ReadOnly)) name = comm.readAll().trimmed();
            if (name == "sleep") break;
        }
        QThread::msleep(5);
    }
    ASSERT_EQ(name, QByteArray("sleep")) << "the word processor never ran";
    QFile status_(QStringLiteral("/proc/%1/status").arg(pid));
    ASSERT_TRUE(status_.open(QIODevice::ReadOnly));
    const QByteArray text = status_.readAll();
    const pid_t session = ::getsid(pid);
    ::kill(pid, SIGKILL);
    const qsizetype at = text.indexOf("\nSigIgn:");
    ASSERT_GE(at, 0);
    bool read = false;
    const qulonglong ignored =
        text.mid(at + 8, text.indexOf('\n', at + 1) - at - 8).trimmed().toULongLong(&read, 16);
    ASSERT_TRUE(read);
    EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << "SIGPIPE at its default";
    EXPECT_EQ(ignored & (1ull << (SIGXFSZ - 1)), 0u) << "SIGXFSZ at its default";
    EXPECT_EQ(session, pid) << "a session of its own";
    EXPECT_NE(session, ::getsid(0));
}

// A desktop laid out in the XDG folders of the test's environment.
class Desktop : public AppTest {
  protected:
    QTemporaryDir root;
    Environment env;
    QString dir(const QString& path) {
        const QString p = root.path() + u'/' + path;
        QDir().mkpath(p);
        return p;
    }
    void file(const QString& path, const QByteArray& bytes) {
        QFileInfo info(root.path() + u'/' + path);
        QDir().mkpath(info.absolutePath());
        QFile f(info.filePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // An installed program and a desktop entry that starts it.
    void application(const QString& entryPath, const QString& program, const QByteArray& mimeTypes = {},
                     const QByteArray& keys = {}) {
        const QString bin = dir("bin") + u'/' + program;
        QFile p(bin);
        ASSERT_TRUE(p.open(QIODevice::WriteOnly));
        p.setPermissions(QFileDevice::ExeOwner | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file(entryPath, "[Desktop Entry]\nType=Application\nName=" + program.toUtf8() +
                            "\nExec=" + program.toUtf8() + " %f\n" +
                            (mimeTypes.isEmpty() ? "" : "MimeType=" + mimeTypes + "\n") + keys);
    }
    QString command(const QString& program) { return root.path() + "/bin/" + program + " %f"; }
    void SetUp() override {
        AppTest::SetUp();
        env.set("XDG_CONFIG_HOME", dir("config"));
        env.set("XDG_CONFIG_DIRS", dir("etc/xdg"));
        env.set("XDG_DATA_HOME", dir("local/share"));
        env.set("XDG_DATA_DIRS", dir("usr/local/share") + u':' + dir("usr/share"));
        env.set("XDG_CURRENT_DESKTOP", "KDE:GNOME");
        env.set("PATH", dir("bin"));
    }
};

TEST_F(Desktop, AProgramOnlyTheMimeCacheNamesIsOfferedAndRecorded) {
    // Its entry names no type of its own: only the system's cache associates it.
    application("usr/share/applications/quillpad.desktop", "quillpad");
    file("usr/share/applications/mimeinfo.cache",
         "[MIME Cache]\napplication/msword=quillpad.desktop;\napplication/rtf=quillpad.desktop;\n");
    start();
    vdlwpselect::Form1 window(wp::ScanSources::fromEnvironment());
    window.Form_Load();
    EXPECT_EQ(window.dp, command("quillpad"));
    EXPECT_EQ(window.Command10->Caption(), command("quillpad"));
    window.Command9->press(); // Clear Preferences
    EXPECT_EQ(dialogs.messages.back().text,
              "The default Windows printer handling Rich Text Files (RTF) will now be used.\r\r" +
                  command("quillpad"));
    EXPECT_EQ(readFile(configFolder() + "vdlwpcheck.txt"), command("quillpad").toUtf8() + "\r\n");
    // The launcher then opens documents with it.
    launcher.started.clear();
    wp::wordperfect(wp::getprogrampaths(), "/tmp/a b.rtf");
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].program, root.path() + "/bin/quillpad");
    EXPECT_EQ(launcher.started[0].arguments, QStringList{"/tmp/a b.rtf"});
}

TEST_F(Desktop, TheDefaultIsTakenInTheDesktopsOrder) {
    // From the most important place down; each is removed in turn and the next one decides.
    const struct {
        const char* file; // the place that names the program, or the program's own entry
        const char* program;
    } places[] = {
        {"config/kde-mimeapps.list", "a"},
        {"config/mimeapps.list", "b"},
        {"etc/xdg/gnome-mimeapps.list", "c"},
        {"etc/xdg/mimeapps.list", "d"},
        {"local/share/applications/mimeapps.list", "e"},
        {"usr/local/share/applications/kde-mimeapps.list", "f"},
        {"usr/share/applications/mimeapps.list", "g"},
        {"local/share/applications/mimeinfo.cache", "h"},
        {"usr/local/share/applications/defaults.list", "h2"},
        {"usr/share/applications/mimeinfo.cache", "vendor-i"},
        {"usr/share/applications/j.desktop", "j"},
    };
    for (const auto& p : places) {
        const QString program = QString::fromLatin1(p.program);
        const QString entry = program.startsWith("vendor-") ? "vendor/" + program.mid(7) : program;
        if (QString(p.file).endsWith(".desktop")) {
            application(p.file, program, "text/rtf;");
            continue;
        }
        application("usr/share/applications/" + entry + ".desktop", program);
        const bool cache = QString(p.file).endsWith("mimeinfo.cache");
        // A program named first that is not installed, or whose entry is gone, is passed over.
        file(p.file, QByteArray(cache ? "[MIME Cache]\n" : "[Default Applications]\n") +
                         "application/rtf=gone.desktop;" + p.program + ".desktop;\n");
    }
    file("usr/share/applications/gone.desktop", "[Desktop Entry]\nType=Application\nExec=notinstalled %f\n");
    for (const auto& p : places) {
        SCOPED_TRACE(p.file);
        const wp::ScanResult r = wp::scan(wp::ScanSources::fromEnvironment());
        EXPECT_EQ(r.dp, command(p.program));
        QFile::remove(root.path() + u'/' + p.file);
    }
    EXPECT_EQ(wp::scan(wp::ScanSources::fromEnvironment()).dp, QString());
}

// The default RTF program beside xdg-mime's answer for the same files, each case on a desktop of its own. In
// every case all entries are installed: xdg-mime checks that only for mimeapps.list, and reads only the first
// entry a line names, where the desktop's rule takes the first one installed.
TEST_F(Desktop, TheRtfDefaultIsTheOneXdgMimeFinds) {
    const QString xdgMime =
        QStandardPaths::findExecutable("xdg-mime", {"/usr/local/bin", "/usr/bin", "/bin"});
    ASSERT_FALSE(xdgMime.isEmpty()) << "scripts/setup.sh installs xdg-utils";
    const auto names = [](const char* group, const char* id) {
        return QByteArray("[") + group + "]\napplication/rtf=" + id + ";\n";
    };
    const QByteArray rtf = "application/rtf;";
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QByteArray>> lists; // association files and their text
        std::vector<std::pair<QString, QByteArray>> own;   // entries naming RTF themselves, and their keys
        const char* menuPrefix;
        const char* id;
    };
    const Case cases[] = {
        {"defaults.list before mimeinfo.cache",
         {{"usr/share/applications/mimeinfo.cache", names("MIME Cache", "bravo.desktop")},
          {"usr/share/applications/defaults.list", names("Default Applications", "alpha.desktop")}},
         {},
         "",
         "alpha.desktop"},
        {"the data home's cache before the data folders' defaults.list",
         {{"local/share/applications/mimeinfo.cache", names("MIME Cache", "bravo.desktop")},
          {"usr/share/applications/defaults.list", names("Default Applications", "alpha.desktop")}},
         {},
         "",
         "bravo.desktop"},
        {"the first data folder before the second",
         {{"usr/local/share/applications/mimeinfo.cache", names("MIME Cache", "bravo.desktop")},
          {"usr/share/applications/defaults.list", names("Default Applications", "alpha.desktop")}},
         {},
         "",
         "bravo.desktop"},
        {"any mimeapps.list before defaults.list",
         {{"usr/share/applications/mimeapps.list", names("Default Applications", "charlie.desktop")},
          {"local/share/applications/defaults.list", names("Default Applications", "alpha.desktop")}},
         {},
         "",
         "charlie.desktop"},
        {"the user's mimeapps.list before the system's",
         {{"config/mimeapps.list", names("Default Applications", "delta.desktop")},
          {"etc/xdg/mimeapps.list", names("Default Applications", "echo.desktop")},
          {"usr/share/applications/mimeapps.list", names("Default Applications", "charlie.desktop")}},
         {},
         "",
         "delta.desktop"},
        {"the desktop's own mimeapps.list before the plain one",
         {{"config/x-generic-mimeapps.list", names("Default Applications", "echo.desktop")},
          {"config/mimeapps.list", names("Default Applications", "delta.desktop")}},
         {},
         "",
         "echo.desktop"},
        {"the menu's defaults.list before the plain one",
         {{"usr/share/applications/gnome-defaults.list", names("Default Applications", "foxtrot.desktop")},
          {"usr/share/applications/defaults.list", names("Default Applications", "alpha.desktop")}},
         {},
         "gnome-",
         "foxtrot.desktop"},
        {"else the entry of highest InitialPreference",
         {},
         {{"usr/share/applications/xray.desktop", "InitialPreference=1\n"},
          {"usr/share/applications/yankee.desktop", "InitialPreference=5\n"},
          {"usr/share/applications/zulu.desktop", "InitialPreference=2\n"}},
         "",
         "yankee.desktop"},
        {"of equals the first: a folder's own entries before its subfolders'",
         {},
         {{"usr/share/applications/acme/xray.desktop", ""}, {"usr/share/applications/zulu.desktop", ""}},
         "",
         "zulu.desktop"},
        {"of equals the first: the data home's before the data folders'",
         {},
         {{"usr/share/applications/xray.desktop", ""}, {"local/share/applications/zulu.desktop", ""}},
         "",
         "zulu.desktop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(root.path()).removeRecursively());
        for (const char* program : {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot"})
            application(QString("usr/share/applications/") + program + ".desktop", program);
        for (const auto& [path, text] : c.lists)
            file(path, text);
        for (const auto& [path, keys] : c.own)
            application(path, QFileInfo(path).baseName(), rtf, keys);
        env.set("XDG_CURRENT_DESKTOP", "X-Generic");
        env.set("XDG_MENU_PREFIX", c.menuPrefix);

        QProcess query;
        QProcessEnvironment e;
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                                 "XDG_CURRENT_DESKTOP", "XDG_MENU_PREFIX"})
            e.insert(name, qEnvironmentVariable(name));
        e.insert("HOME", home());
        e.insert("LC_ALL", "C");
        e.insert("PATH", root.path() + "/bin:/usr/bin:/bin");
        query.setProcessEnvironment(e);
        query.start(xdgMime, {"query", "default", "application/rtf"});
        ASSERT_TRUE(query.waitForFinished(HangMs));
        EXPECT_EQ(QString::fromUtf8(query.readAllStandardOutput()).trimmed(), c.id);

        const wp::ScanResult r = wp::scan(wp::ScanSources::fromEnvironment());
        QString ours;
        for (const wp::Finding& f : r.findings)
            if (f.extension == ".rtf" && f.isDefault) ours = f.desktopId;
        EXPECT_EQ(ours, c.id);
        EXPECT_EQ(r.dp, command(QFileInfo(c.id).baseName()));
    }
}

// An entry whose TryExec program is missing is not installed, however its Exec line reads and whatever names
// it.
TEST_F(Desktop, AnEntryWhoseTryExecProgramIsMissingIsNotOffered) {
    application("usr/share/applications/broken.desktop", "broken", "application/rtf;",
                "TryExec=" + (root.path() + "/bin/notthere").toUtf8() + "\n");
    application("usr/share/applications/unfinished.desktop", "unfinished", "application/rtf;",
                "TryExec=notthere\n");
    application("usr/share/applications/working.desktop", "working", "application/rtf;", "TryExec=working\n");
    file("config/mimeapps.list", "[Default Applications]\napplication/rtf=broken.desktop;working.desktop;\n");
    file("usr/share/applications/defaults.list",
         "[Default Applications]\napplication/rtf=unfinished.desktop\n");
    const wp::ScanResult r = wp::scan(wp::ScanSources::fromEnvironment());
    EXPECT_EQ(r.dp, command("working"));
    for (const wp::Finding& f : r.findings)
        EXPECT_EQ(f.desktopId, "working.desktop");
    // With its program in place, the first the user's list names is the default again.
    QFile program(root.path() + "/bin/notthere");
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.setPermissions(QFileDevice::ExeOwner | QFileDevice::ReadOwner);
    program.close();
    EXPECT_EQ(wp::scan(wp::ScanSources::fromEnvironment()).dp, command("broken"));
}

} // namespace
