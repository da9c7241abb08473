#include "companions/wp/bridge.h"

#include "platform/dialogs.h"
#include "platform/system.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <optional>

namespace wp {

Paths getprogrampaths() {
    Paths p;
    p.ap = platform::programFolder();
    if (!p.ap.endsWith(u'/')) p.ap += u'/';
    p.userp = StripTerminator(platform::profileFolder());
    if (!p.userp.endsWith(u'/')) p.userp += u'/';
    p.userp += QStringLiteral("2016VDLConfig/");
    platform::makePrivateFolder(p.userp);
    return p;
}

QString StripTerminator(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

namespace {

QString noWordProcessorMessage() {
    return QStringLiteral("The Vendrel was unable to find a suitable word processor.") + vb::CrLf + vb::CrLf +
           QStringLiteral(
               "In the next window you will next be asked to select which word processor to use.") +
           vb::CrLf + vb::CrLf;
}

} // namespace

void wordperfect(const Paths& paths, const QByteArray& document) {
    QString problem;
    try {
        const QString choice = textfile::readFirstLine(paths.userp + QStringLiteral("vdlwpcheck.txt"));
        // The program is started by itself with its argument list: no shell ever sees the choice or the
        // document.
        const Start start = startFor(choice, document);
        problem = start.problem;
        if (problem.isEmpty() && !start.program.isEmpty() &&
            platform::startProgramBytes(QFile::encodeName(start.program), start.arguments))
            return;
    } catch (const vb::Error&) {
    }
    if (problem.isEmpty()) problem = noWordProcessorMessage();
    vb::MsgBox(problem, vb::vbOKOnly, QStringLiteral("Select a word processor to continue"));
    platform::startProgram(paths.ap + QStringLiteral("vdlwpselect"));
}

// ---- The choice

namespace {

// A word of a command line and, for each of its characters, whether it stood inside quotes.
struct Word {
    QString text;
    QList<bool> quoted;
    QStringList programs; // the names it would start a program under (programNames), where that is asked
};

std::vector<Word> commandWords(const QString& command) {
    std::vector<Word> words;
    Word word;
    bool inWord = false, quoted = false, single = false;
    const auto add = [&](QChar c) {
        word.text += c;
        word.quoted << (quoted || single);
    };
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command[i];
        if (single) {
            if (c == u'\'')
                single = false;
            else
                add(c);
        } else if (quoted) {
            if (c == u'\\' && i + 1 < command.size()) {
                add(command[++i]);
            } else if (c == u'"') {
                quoted = false;
            } else {
                add(c);
            }
        } else if (c == u'"') {
            quoted = inWord = true;
        } else if (c == u'\'') {
            single = inWord = true;
        } else if (c == u' ' || c == u'\t') {
            if (inWord) words.push_back(word);
            word = {};
            inWord = false;
        } else {
            add(c);
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

bool isFileCode(QChar code) {
    return code == u'f' || code == u'F' || code == u'u' || code == u'U';
}

// The codes the desktop entry rules name besides the file codes: an icon, a name, a location, and the
// deprecated ones. They give nothing here.
bool isDroppedCode(QChar code) {
    return QStringView(u"icknNdDvm").contains(code);
}

// A character that no program reads as anything but itself: not a quote, blank, backslash, or anything a
// shell or a splitting program (env -S) gives a meaning.
bool isPlain(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           QStringView(u"-_.,:=/+@").contains(c);
}

enum class CodeUse {
    None,      // the word holds no file code
    Plain,     // codes among plain characters only ("%f", "--file=%f"): each becomes the document there
    Entangled, // a code in quotes or beside characters some program may read otherwise
};

CodeUse codeUse(const Word& word) {
    const QString& w = word.text;
    bool code = false, plain = true;
    for (qsizetype i = 0; i < w.size(); ++i) {
        if (w[i] == u'%' && i + 1 < w.size()) {
            const QChar c = w[i + 1];
            if (isFileCode(c)) {
                code = true;
                plain = plain && !word.quoted[i] && !word.quoted[i + 1];
                ++i;
                continue;
            }
            if (isDroppedCode(c) && !word.quoted[i]) { // it gives nothing
                ++i;
                continue;
            }
            if (c == u'%') { // one "%"
                plain = false;
                ++i;
                continue;
            }
        }
        plain = plain && !word.quoted[i] && isPlain(w[i]);
    }
    return !code ? CodeUse::None : plain ? CodeUse::Plain : CodeUse::Entangled;
}

// One word of a command line as the program receives it: its field codes outside quotes expanded, the
// document's bytes where a file code stands.
QByteArray expandWord(const Word& word, const QByteArray& document) {
    const QString& w = word.text;
    QByteArray out;
    QString text;
    for (qsizetype i = 0; i < w.size(); ++i) {
        if (w[i] != u'%' || i + 1 == w.size()) {
            text += w[i];
            continue;
        }
        const QChar code = w[i + 1];
        if (code == u'%') {
            text += u'%';
            ++i;
        } else if (word.quoted[i]) {
            text += u'%'; // a code in quotes is left as it stands
        } else if (isFileCode(code)) {
            out += QFile::encodeName(text) + document;
            text.clear();
            ++i;
        } else if (isDroppedCode(code)) {
            ++i;
        } else {
            text += u'%';
        }
    }
    return out + QFile::encodeName(text);
}

// How a shell reads the words that follow its name, up to its command text.
enum class Grammar {
    None,   // not a shell
    Bourne, // sh, bash, dash, ash: "-o"/"-O"/"+o"/"+O" take the next word; long options first
    Korn,   // the ksh family: options of their own that take values, so only the common ones are read
    Z,      // zsh: "-o" takes the rest of its word or the next word; "--emulate" takes the next word
    Other,  // a shell of another family: its options are not read, so the document never follows its name
            // where it may be its command text
};

Grammar grammarByName(const QString& name) {
    static const QStringList bourne = QStringLiteral("sh bash rbash dash ash").split(u' ');
    static const QStringList korn = QStringLiteral("ksh ksh93 mksh lksh pdksh oksh yash posh").split(u' ');
    static const QStringList other = QStringLiteral("csh tcsh fish rc es nu elvish xonsh pwsh").split(u' ');
    if (bourne.contains(name)) return Grammar::Bourne;
    if (korn.contains(name)) return Grammar::Korn;
    if (name == u"zsh") return Grammar::Z;
    if (other.contains(name)) return Grammar::Other;
    // A build of a shell under a name of its own reads its words as the shell does.
    static const QRegularExpression build(QStringLiteral("^(.+?)(?:[-_.]?[0-9][0-9.]*|[-_.]static)$"));
    const QRegularExpressionMatch m = build.match(name);
    return m.hasMatch() ? grammarByName(m.captured(1)) : Grammar::None;
}

// The names a word starts a program under: its own file name and, where it is found as a link, the name of
// the program the link leads to ("bash5" leading to bash).
QStringList programNames(const QString& word) {
    QStringList names{QFileInfo(word).fileName()};
    if (word.isEmpty() || word.startsWith(u'-') || word.contains(u'%')) return names;
    const QString found = word.contains(u'/') ? word : QStandardPaths::findExecutable(word);
    const QString target = found.isEmpty() ? QString() : QFileInfo(found).canonicalFilePath();
    if (!target.isEmpty() && QFileInfo(target).fileName() != names.first())
        names << QFileInfo(target).fileName();
    return names;
}

Grammar grammarOf(const QStringList& programs) {
    for (const QString& name : programs)
        if (const Grammar g = grammarByName(name); g != Grammar::None) return g;
    return Grammar::None;
}

bool startsOneOf(const Word& word, std::initializer_list<const char16_t*> programs) {
    for (const QString& name : word.programs)
        for (const char16_t* p : programs)
            if (name == QStringView(p)) return true;
    return false;
}

// Where a shell among the words of a choice finds its command text.
struct ShellCall {
    Grammar grammar = Grammar::None;
    qsizetype shell = -1; // the shell's name
    qsizetype text = -1;  // the word the shell runs as commands
    bool unknown = false; // a shell that runs command text, but which word that is cannot be told
};

// The options of the shell named by `words[shell]`: the index of its command text, -1 when it runs no command
// text (a script, or commands read from its input), or -2 when the options cannot be read with certainty.
// Anything the shell itself would refuse counts as uncertain too: it is never worth guessing.
qsizetype commandTextAfter(const std::vector<Word>& words, size_t shell, Grammar grammar) {
    // Letters that take no value, beyond "c" and the value-taking ones below.
    const QString plain = grammar == Grammar::Bourne ? QStringLiteral("abefhkmnptuvxBCEHPTilrsDIVq")
                          : grammar == Grammar::Korn ? QStringLiteral("abefhkmnpuvxCilrs")
                                                     : QString(); // zsh: every letter names an option
    static const QStringList bashLong =
        QStringLiteral("--debug --debugger --dump-po-strings --dump-strings --help --login --noediting "
                       "--noprofile --norc --posix --pretty-print --restricted --verbose --version --wordexp")
            .split(u' ');
    bool command = false, shortSeen = false;
    size_t j = shell + 1;
    for (; j < words.size(); ++j) {
        const QString& w = words[j].text;
        if (w == u"-" || w == u"--") {
            ++j;
            break;
        }
        if (w.size() < 2 || (w[0] != u'-' && w[0] != u'+')) break;
        if (w.startsWith(u"--")) {
            if (grammar == Grammar::Bourne && !shortSeen) {
                if (w == u"--rcfile" || w == u"--init-file") {
                    if (++j == words.size()) return -2;
                } else if (!bashLong.contains(w)) {
                    return -2;
                }
            } else if (grammar == Grammar::Z) {
                if (w == u"--emulate" && ++j == words.size()) return -2;
            } else {
                return -2;
            }
            continue;
        }
        shortSeen = true;
        bool ends = false;
        for (qsizetype k = 1; k < w.size(); ++k) {
            const QChar letter = w[k];
            if (letter == u'c') {
                command = true;
            } else if (letter == u'o' || (letter == u'O' && grammar == Grammar::Bourne)) {
                // zsh takes the rest of the word as the option's name when there is one.
                if (grammar == Grammar::Z && k + 1 < w.size()) break;
                if (++j == words.size()) return -2;
            } else if (grammar == Grammar::Z) {
                ends = ends || letter == u'b';
            } else if (!plain.contains(letter)) {
                return -2;
            }
        }
        if (ends) {
            ++j;
            break;
        }
    }
    if (!command) return -1;
    return j < words.size() ? qsizetype(j) : -2;
}

// The shell a choice starts, directly or through another program ("env bash -c ...", "xterm -e sh -c ...").
ShellCall shellCall(const std::vector<Word>& words) {
    for (size_t i = 0; i < words.size(); ++i) {
        const QString& w = words[i].text;
        // A shell named in another program's option ("flatpak run --command=sh APP -c ...") reads words
        // that only that program knows.
        if (w.startsWith(u"--") && w.contains(u'=') &&
            QList{Grammar::Bourne, Grammar::Korn, Grammar::Z}.contains(
                grammarOf(programNames(w.mid(w.indexOf(u'=') + 1)))))
            return {Grammar::None, qsizetype(i), -1, true};
        const Grammar grammar = grammarOf(words[i].programs);
        if (grammar == Grammar::None) continue;
        if (grammar == Grammar::Other) return {grammar, qsizetype(i), -1, false};
        const qsizetype text = commandTextAfter(words, i, grammar);
        if (text == -2) return {grammar, qsizetype(i), -1, true};
        if (text >= 0) return {grammar, qsizetype(i), text, false};
    }
    return {};
}

// A shell's command text in which each file code becomes a reference to the positional parameter `position`,
// written for the quoting that holds where the code stands: "${1}" outside quotes, ${1} inside double quotes,
// '"${1}"' inside single quotes. "$%f" is read as such a reference too, so the "$" joins no other expansion.
// The braces keep a following digit apart (zsh reads "$10" as the tenth parameter). The document's path
// itself never enters the text. A code where the text's quoting cannot be followed (after a here document, an
// arithmetic expansion, "$'...'" and the like) is left as it stands and reported through `lost`.
QString referToDocument(const QString& text, int position, bool& named, bool& lost) {
    enum class Ctx { Plain, Single, Double, Backquote, Command, Comment };
    struct Frame {
        Ctx ctx;
        int parens = 0;
    };
    std::vector<Frame> stack{{Ctx::Plain}};
    bool followed = true;
    const QString ref = QStringLiteral("${%1}").arg(position);
    const auto at = [&](qsizetype i) { return i < text.size() ? text[i] : QChar(); };
    const auto isName = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i], n = at(i + 1);
        const Ctx ctx = stack.back().ctx;
        if (ctx != Ctx::Comment) {
            if (c == u'%' && n == u'%') {
                out += u'%';
                ++i;
                continue;
            }
            const bool code = c == u'%' && isFileCode(n);
            const bool dollarCode = c == u'$' && n == u'%' && isFileCode(at(i + 2)) && ctx != Ctx::Single;
            if (code || dollarCode) {
                const qsizetype length = dollarCode ? 3 : 2;
                if (!followed) {
                    lost = true;
                    out += text.mid(i, length);
                } else {
                    out += ctx == Ctx::Single   ? QStringLiteral("'\"") + ref + QStringLiteral("\"'")
                           : ctx == Ctx::Double ? ref
                                                : u'"' + ref + u'"';
                    named = true;
                }
                i += length - 1;
                continue;
            }
        }
        out += c;
        if (ctx == Ctx::Single) {
            if (c == u'\'') stack.pop_back();
            continue;
        }
        if (ctx == Ctx::Comment) {
            if (c == u'\n') stack.pop_back();
            continue;
        }
        if (c == u'\\') {
            if (i + 1 < text.size()) out += text[++i];
            continue;
        }
        if (c == u'$') {
            if (n == u'(' && at(i + 2) == u'(') {
                followed = false;
            } else if (n == u'(') {
                out += text[++i];
                stack.push_back({Ctx::Command});
            } else if (n == u'{') {
                // A plain "${name}" is copied whole; anything with operators is the shell's own business.
                qsizetype end = i + 2;
                while (end < text.size() && isName(text[end]))
                    ++end;
                if (end < text.size() && text[end] == u'}' && end > i + 2) {
                    out += text.mid(i + 1, end - i);
                    i = end;
                } else {
                    followed = false;
                }
            } else if (n == u'$') {
                out += text[++i];
            } else if ((n == u'\'' || n == u'"') && ctx != Ctx::Double) {
                followed = false; // bash's $'...' and $"..."
            }
            continue;
        }
        if (c == u'`') {
            if (ctx == Ctx::Backquote)
                stack.pop_back();
            else
                stack.push_back({Ctx::Backquote});
            continue;
        }
        if (ctx == Ctx::Double) {
            if (c == u'"') stack.pop_back();
            continue;
        }
        // Outside quotes: the top level, a command substitution or backquotes.
        Frame& top = stack.back();
        if (c == u'\'') {
            stack.push_back({Ctx::Single});
        } else if (c == u'"') {
            stack.push_back({Ctx::Double});
        } else if (c == u'#' && (i == 0 || QStringView(u" \t\n;&|()").contains(text[i - 1]))) {
            stack.push_back({Ctx::Comment});
        } else if ((c == u'<' || c == u'>') && n == u'(') {
            out += text[++i];
            stack.push_back({Ctx::Command}); // process substitution
        } else if ((c == u'<' && n == u'<') || (c == u'=' && n == u'(')) {
            followed = false; // a here document; zsh's =(...) or an array
        } else if (top.ctx == Ctx::Command && c == u'(') {
            ++top.parens;
        } else if (top.ctx == Ctx::Command && c == u')') {
            if (top.parens-- == 0) stack.pop_back();
        }
    }
    return out;
}

// A word left alone: only "%%" is read, as one "%".
QString literalWord(const QString& word) {
    QString out = word;
    return out.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

} // namespace

QStringList splitCommand(const QString& command) {
    QStringList words;
    for (const Word& w : commandWords(command))
        words << w.text;
    return words;
}

QString quoteWord(const QString& word) {
    static const QString special = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`=%");
    bool plain = !word.isEmpty();
    for (const QChar c : word)
        plain = plain && !special.contains(c);
    if (plain) return word;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : word) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

namespace {

QString unreadableShellMessage(const QString& choice) {
    return QStringLiteral("The word processor command \"") + choice +
           QStringLiteral(
               "\" starts a shell, and the Vendrel cannot tell which of its words the shell runs as "
               "commands, or where in them the document belongs, so it did not start it.") +
           vb::CrLf + vb::CrLf +
           QStringLiteral("Put the commands right after -c, with %f where the document belongs, for example: "
                          "sh -c 'lowriter %f'") +
           vb::CrLf + vb::CrLf +
           QStringLiteral("In the next window you can choose the word processor again.");
}

// What env reads as its own: the words after its name up to the program it starts (`end`, one past the last
// word when its last option waits for a value that a document added at the end would be), and whether one of
// them is a string it splits into words itself (-S, --split-string).
struct EnvOptions {
    size_t end;
    bool splits = false;
};

EnvOptions envOptions(const std::vector<Word>& words, size_t env) {
    static const QStringList valued = QStringLiteral("unset chdir split-string").split(u' ');
    EnvOptions options{env + 1};
    while (options.end < words.size()) {
        const QString& w = words[options.end].text;
        if (w == u"-" || w == u"--") {
            ++options.end;
            break;
        }
        if (w.size() < 2 || w[0] != u'-') break;
        ++options.end;
        bool value = false;
        if (w.startsWith(u"--")) {
            // A long option may be shortened to any beginning of its name.
            const QString name = w.mid(2).section(u'=', 0, 0);
            for (const QString& v : valued) {
                if (!v.startsWith(name)) continue;
                options.splits = options.splits || v == u"split-string";
                value = !w.contains(u'=');
            }
        } else {
            for (qsizetype k = 1; k < w.size(); ++k) {
                if (!QStringView(u"uCS").contains(w[k])) continue;
                options.splits = options.splits || w[k] == u'S';
                value = k + 1 == w.size();
                break;
            }
        }
        if (value) ++options.end;
    }
    return options;
}

enum class Refusal {
    None,
    Shell,  // the document could become a shell's command text
    Choice, // it could become text that a program splits or reads in a way of its own
};

// Whether the document may stand at `place` among the words of a choice (words.size(): after the last word),
// as the programs before it read their words.
Refusal refusalAt(const std::vector<Word>& words, const ShellCall& shell, size_t place) {
    const size_t n = words.size();
    // Any word after the name of a shell whose options are not read may be its command text; a document added
    // at the end is its script or one of its arguments, unless an option comes right before it.
    if (shell.grammar == Grammar::Other && qsizetype(place) > shell.shell &&
        (place < n || words[n - 1].text.startsWith(u'-')))
        return Refusal::Shell;
    for (size_t i = 0; i < std::min(place, n); ++i) {
        if (startsOneOf(words[i], {u"env"})) {
            const EnvOptions env = envOptions(words, i);
            if (env.splits || place < env.end) return Refusal::Choice;
        }
        // xterm gives a lone word after -e to the user's shell as command text when no program has its name.
        if (startsOneOf(words[i], {u"xterm", u"uxterm", u"lxterm", u"koi8rxterm"})) {
            const size_t last = place < n ? n - 1 : n;
            for (size_t e = i + 1; e < n; ++e) {
                if (words[e].text != u"-e") continue;
                if (place == e + 1 && place == last) return Refusal::Shell;
                break;
            }
        }
    }
    return Refusal::None;
}

} // namespace

Start startFor(const QString& choice, const QByteArray& document) {
    // A choice of earlier installations is a bare program path, blanks and all.
    if (QFileInfo(choice).isFile()) return {choice, {document}, {}};
    std::vector<Word> words = commandWords(choice);
    if (words.empty()) return {};
    for (Word& w : words)
        w.programs = programNames(w.text);
    const ShellCall shell = shellCall(words);
    if (shell.unknown) return {{}, {}, unreadableShellMessage(choice)};
    const auto refused = [&](Refusal why) -> Start {
        return {{},
                {},
                why == Refusal::Shell || shell.grammar != Grammar::None ? unreadableShellMessage(choice)
                                                                        : noWordProcessorMessage()};
    };
    const bool reads = shell.text >= 0;
    // Where the document goes: into each word with a file code, and after the last word when no word names
    // it, or as the argument that a shell's command text refers to.
    std::vector<size_t> places;
    bool coded = false;
    for (size_t i = 1; i < words.size(); ++i) {
        const CodeUse use = codeUse(words[i]);
        if (use == CodeUse::None) continue;
        coded = true;
        if (qsizetype(i) == shell.text) continue;
        if (use == CodeUse::Entangled) return refused(Refusal::Choice);
        places.push_back(i);
    }
    if (!coded || (reads && codeUse(words[shell.text]) != CodeUse::None)) places.push_back(words.size());
    for (const size_t place : places)
        if (const Refusal why = refusalAt(words, shell, place); why != Refusal::None) return refused(why);

    Start start{words.front().text, {}, {}};
    bool named = false;
    qsizetype text = -1; // the command text's place among the arguments
    for (size_t i = 1; i < words.size(); ++i) {
        const Word& w = words[i];
        if (qsizetype(i) == shell.text) {
            text = start.arguments.size();
            start.arguments << QByteArray();
            continue;
        }
        // Any of these words may be such a shell's command text; none holds a file code.
        if (shell.grammar == Grammar::Other && qsizetype(i) > shell.shell) {
            start.arguments << QFile::encodeName(literalWord(w.text));
            continue;
        }
        named = named || codeUse(w) != CodeUse::None;
        const QByteArray expanded = expandWord(w, document);
        // A word that was nothing but a dropped code ("%i") leaves no empty argument behind.
        if (!expanded.isEmpty() || !w.text.contains(u'%')) start.arguments << expanded;
    }
    if (reads) {
        // The arguments after the command text are the shell's $0, $1 ...; the document follows them, and
        // when there are none a name for $0 goes first.
        const qsizetype after = start.arguments.size() - 1 - text;
        bool textNamed = false, lost = false;
        start.arguments[text] = QFile::encodeName(
            referToDocument(words[shell.text].text, int(std::max<qsizetype>(after, 1)), textNamed, lost));
        if (lost) return {{}, {}, unreadableShellMessage(choice)};
        if (after == 0) start.arguments << QByteArrayLiteral("vdl-wp");
        if (textNamed || !named) start.arguments << document;
        return start;
    }
    // A command line without a file code takes the document at its end.
    if (!named) start.arguments << document;
    return start;
}

// ---- Scan

ScanSources ScanSources::fromEnvironment() {
    ScanSources s;
    QStringList desktops;
    for (const QString& d : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        desktops << d.toLower();
    const auto mimeapps = [&](const QString& dir) {
        for (const QString& d : desktops)
            s.mimeappsFiles << dir + u'/' + d + QStringLiteral("-mimeapps.list");
        s.mimeappsFiles << dir + QStringLiteral("/mimeapps.list");
    };
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        mimeapps(dir);
    s.applicationDirs = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString& dir : s.applicationDirs)
        mimeapps(dir);
    // The menu's own prefix ("gnome-") first, then the plain names, folder by folder.
    QStringList prefixes{QString()};
    if (const QString menu = qEnvironmentVariable("XDG_MENU_PREFIX"); !menu.isEmpty()) prefixes.prepend(menu);
    for (const QString& dir : s.applicationDirs)
        for (const QString& prefix : prefixes)
            s.defaultsAndCaches << dir + u'/' + prefix + QStringLiteral("defaults.list")
                                << dir + u'/' + prefix + QStringLiteral("mimeinfo.cache");
    s.path = QString::fromLocal8Bit(qgetenv("PATH")).split(u':', Qt::SkipEmptyParts);
    return s;
}

const Finding* ScanResult::last(Product p) const {
    const Finding* found = nullptr;
    for (const Finding& f : findings)
        if (f.product == p) found = &f;
    return found;
}

QString ScanResult::program(Product p) const {
    const Finding* f = last(p);
    return f ? f->program : QString();
}

QString ScanResult::command(Product p) const {
    const Finding* f = last(p);
    return f ? f->command : QString();
}

Product classify(const QString& desktopId, const QString& program) {
    const QString id = desktopId.toLower();
    const QString exe = QFileInfo(program).fileName().toLower();
    auto names = [&](std::initializer_list<const char*> keys) {
        for (const char* k : keys)
            if (id.contains(QLatin1String(k)) || exe.contains(QLatin1String(k))) return true;
        return false;
    };
    if (names({"libreoffice", "swriter", "lowriter"})) return Product::LibreOffice;
    if (names({"openoffice", "ooffice", "oowriter"})) return Product::OpenOffice;
    if (names({"wordperfect", "wpwin"})) return Product::WordPerfect;
    if (names({"wordpad", "write.exe"})) return Product::WordPad;
    if (names({"winword", "msword", "microsoft-word"})) return Product::Word;
    return Product::None;
}

namespace {

struct DocumentType {
    const char* extension;
    QStringList mimeTypes; // the type's name and its aliases
};

const std::vector<DocumentType>& documentTypes() {
    static const std::vector<DocumentType> types = {
        {".doc",
         {QStringLiteral("application/msword"), QStringLiteral("application/vnd.ms-word"),
          QStringLiteral("application/x-msword")}},
        {".rtf", {QStringLiteral("application/rtf"), QStringLiteral("text/rtf")}},
        {".wpd", {QStringLiteral("application/vnd.wordperfect"), QStringLiteral("application/wordperfect")}},
        {".odt", {QStringLiteral("application/vnd.oasis.opendocument.text")}},
    };
    return types;
}

// A key file of the desktop (a desktop entry, mimeapps.list, mimeinfo.cache): group, key, value. A file that
// cannot be read, or is far larger than such files are, counts as empty.
using KeyFile = QHash<QString, QHash<QString, QString>>;

KeyFile readKeyFile(const QString& path) {
    constexpr qint64 limit = 4 * 1024 * 1024;
    KeyFile groups;
    QByteArray bytes;
    try {
        bytes = textfile::readBytes(path, limit);
    } catch (const vb::Error&) {
        return groups;
    }
    QHash<QString, QString>* group = nullptr;
    for (const QString& raw : QString::fromUtf8(bytes).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            group = &groups[line.mid(1, line.size() - 2)];
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!group || eq < 0) continue;
        const QString key = line.left(eq).trimmed();
        if (!group->contains(key)) group->insert(key, line.mid(eq + 1).trimmed());
    }
    return groups;
}

// A string value with the escapes of the desktop entry rules (\s, \n, \t, \r, \\) read.
QString unescaped(const QString& value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar c = value[++i];
        out += c == u's'   ? QChar(u' ')
               : c == u'n' ? QChar(u'\n')
               : c == u't' ? QChar(u'\t')
               : c == u'r' ? QChar(u'\r')
                           : c;
    }
    return out;
}

// The desktop ids a key file's group lists for any of `mimeTypes`, in order.
QStringList listedFor(const KeyFile& file, const QString& group, const QStringList& mimeTypes) {
    QStringList ids;
    const auto g = file.constFind(group);
    if (g == file.constEnd()) return ids;
    for (const QString& mime : mimeTypes)
        for (const QString& id : g->value(mime).split(u';', Qt::SkipEmptyParts))
            ids << id.trimmed();
    return ids;
}

struct DesktopEntry {
    QString id, exec, program;
    QStringList mimeTypes;
    int preference = 0; // InitialPreference: among entries that name a type, the highest is its default
};

// The program a command's first word or a TryExec key names, as found on the search path; empty when it is
// not an executable file.
QString installed(const QString& program, const QStringList& searchPath) {
    if (program.isEmpty()) return {};
    if (QFileInfo(program).isAbsolute()) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? program : QString();
    }
    return QStandardPaths::findExecutable(program, searchPath);
}

// The [Desktop Entry] group of a .desktop file: its Exec and MimeType keys and the program Exec starts,
// found on the search path. A hidden entry, one that is no application, and one whose program, or the program
// its TryExec key names, is not installed count as absent.
std::optional<DesktopEntry> readEntry(const QString& path, const QString& id, const QStringList& searchPath) {
    const QHash<QString, QString> group = readKeyFile(path).value(QStringLiteral("Desktop Entry"));
    if (group.value(QStringLiteral("Hidden")) == u"true") return std::nullopt;
    if (group.value(QStringLiteral("Type"), QStringLiteral("Application")) != u"Application")
        return std::nullopt;
    const auto tryExec = group.constFind(QStringLiteral("TryExec"));
    if (tryExec != group.constEnd() && installed(unescaped(*tryExec), searchPath).isEmpty())
        return std::nullopt;
    DesktopEntry e{id, unescaped(group.value(QStringLiteral("Exec"))), {}, {}};
    e.mimeTypes = group.value(QStringLiteral("MimeType")).split(u';', Qt::SkipEmptyParts);
    e.preference = group.value(QStringLiteral("InitialPreference")).toInt();
    const QStringList words = splitCommand(e.exec);
    e.program = installed(words.isEmpty() ? QString() : words.first(), searchPath);
    if (e.program.isEmpty()) return std::nullopt;
    return e;
}

// The .desktop files below `dir`, as paths relative to `base`: a folder's own files in name order before
// those of its subfolders, in the order xdg-mime searches them.
void desktopFiles(const QDir& base, const QString& dir, QStringList& files) {
    const QDir d(dir);
    for (const QString& f : d.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name))
        files << base.relativeFilePath(d.filePath(f));
    for (const QString& sub : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name))
        desktopFiles(base, d.filePath(sub), files);
}

// The desktop entries of the application folders by their desktop id (a path below the folder with "/" as
// "-"); an entry of a more important folder hides those of the same id in the others, a hidden one too.
std::vector<DesktopEntry> desktopEntries(const ScanSources& sources) {
    std::vector<DesktopEntry> entries;
    QSet<QString> seen;
    for (const QString& dir : sources.applicationDirs) {
        const QDir base(dir);
        QStringList files;
        desktopFiles(base, dir, files);
        for (const QString& file : files) {
            const QString id = QString(file).replace(u'/', u'-');
            if (seen.contains(id)) continue;
            seen.insert(id);
            if (auto e = readEntry(base.filePath(file), id, sources.path)) entries.push_back(*e);
        }
    }
    return entries;
}

// The Exec line with its program as found: the arguments stay as the entry wrote them.
QString commandOf(const QString& exec, const QString& program) {
    QString rest = exec.trimmed();
    if (rest.startsWith(u'"')) {
        qsizetype end = 1;
        while (end < rest.size() && rest[end] != u'"')
            end += rest[end] == u'\\' ? 2 : 1;
        rest = rest.mid(end + 1);
    } else {
        const qsizetype blank = rest.indexOf(u' ');
        rest = blank < 0 ? QString() : rest.mid(blank);
    }
    return quoteWord(program) + rest;
}

} // namespace

ScanResult scan(const ScanSources& sources) {
    const std::vector<DesktopEntry> entries = desktopEntries(sources);
    std::vector<KeyFile> mimeapps;
    for (const QString& file : sources.mimeappsFiles)
        mimeapps.push_back(readKeyFile(file));
    // defaults.list keeps its associations as mimeapps.list does; mimeinfo.cache in a group of its own.
    std::vector<std::pair<KeyFile, QString>> lists;
    for (const QString& file : sources.defaultsAndCaches)
        lists.emplace_back(readKeyFile(file), file.endsWith(u".cache")
                                                  ? QStringLiteral("MIME Cache")
                                                  : QStringLiteral("Default Applications"));
    const auto entry = [&](const QString& id) -> const DesktopEntry* {
        for (const DesktopEntry& e : entries)
            if (e.id == id) return &e;
        return nullptr;
    };
    const QMimeDatabase mimes;
    ScanResult result;
    for (const DocumentType& type : documentTypes()) {
        // The entries that open the type, by the user's and the system's associations or by their own word.
        QSet<QString> associated;
        QString defaultId;
        const auto consider = [&](const QStringList& ids) {
            for (const QString& id : ids) {
                associated.insert(id);
                if (defaultId.isEmpty() && entry(id)) defaultId = id;
            }
        };
        for (const KeyFile& file : mimeapps)
            consider(listedFor(file, QStringLiteral("Default Applications"), type.mimeTypes));
        for (const auto& [file, group] : lists)
            consider(listedFor(file, group, type.mimeTypes));
        // Last, the entries that name the type themselves: the highest InitialPreference, the first of
        // equals.
        const DesktopEntry* preferred = nullptr;
        for (const DesktopEntry& e : entries) {
            if (!std::any_of(type.mimeTypes.begin(), type.mimeTypes.end(),
                             [&](const QString& m) { return e.mimeTypes.contains(m); }))
                continue;
            associated.insert(e.id);
            if (!preferred || e.preference > preferred->preference) preferred = &e;
        }
        if (preferred) consider({preferred->id});
        for (const KeyFile& file : mimeapps)
            for (const QString& id : listedFor(file, QStringLiteral("Added Associations"), type.mimeTypes))
                associated.insert(id);

        const QString description = mimes.mimeTypeForName(type.mimeTypes.first()).comment();
        for (const DesktopEntry& e : entries) {
            if (!associated.contains(e.id)) continue;
            Finding f{QString::fromLatin1(type.extension),
                      description,
                      e.id,
                      e.program,
                      commandOf(e.exec, e.program),
                      e.id == defaultId,
                      classify(e.id, e.program)};
            if (f.isDefault && f.extension == u".rtf") result.dp = f.command;
            if (f.isDefault && f.extension == u".doc") result.msword = f.command;
            result.findings.push_back(f);
        }
    }
    // Without a desktop menu LibreOffice leaves no entry, but its programs are on the search path; it is
    // offered then, whatever program the desktop opens RTF documents with.
    if (!result.last(Product::LibreOffice)) {
        for (const char* name : {"lowriter", "libreoffice", "soffice"}) {
            const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name), sources.path);
            if (program.isEmpty()) continue;
            result.findings.push_back({QStringLiteral(".rtf"),
                                       mimes.mimeTypeForName(QStringLiteral("application/rtf")).comment(),
                                       QString(), program, quoteWord(program), false, Product::LibreOffice});
            break;
        }
    }
    return result;
}

} // namespace wp
