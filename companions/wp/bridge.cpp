#include "companions/wp/bridge.h"

#include "platform/dialogs.h"
#include "platform/system.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>
#include <algorithm>

namespace wp {

Paths getprogrampaths() {
    Paths p;
    p.ap = platform::programFolder();
    if (!p.ap.endsWith(u'/')) p.ap += u'/';
    p.userp = StripTerminator(platform::profileFolder());
    if (!p.userp.endsWith(u'/')) p.userp += u'/';
    p.userp += QStringLiteral("2016VDLConfig/");
    QDir().mkpath(p.userp);
    return p;
}

QString StripTerminator(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

void wordperfect(const Paths& paths, const QString& document) {
    try {
        const QString choice = textfile::readFirstLine(paths.userp + QStringLiteral("vdlwpcheck.txt"));
        // The program is started by itself with its argument list: no shell ever sees the choice or the
        // document.
        const Start start = startFor(choice, document);
        if (!start.program.isEmpty() && platform::startProgram(start.program, start.arguments)) return;
    } catch (const vb::Error&) {
    }
    const QString crlf = QStringLiteral("\r\n");
    vb::MsgBox(QStringLiteral("The Vendrel was unable to find a suitable word processor.") + crlf + crlf +
                   QStringLiteral("In the next window you will next be asked to select which word processor to use.") +
                   crlf + crlf,
               vb::vbOKOnly, QStringLiteral("Select a word processor to continue"));
    platform::startProgram(paths.ap + QStringLiteral("vdlwpselect"));
}

// ---- The choice

QStringList splitCommand(const QString& command) {
    QStringList words;
    QString word;
    bool inWord = false, quoted = false;
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command[i];
        if (quoted) {
            if (c == u'\\' && i + 1 < command.size()) {
                word += command[++i];
            } else if (c == u'"') {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == u'"') {
            quoted = inWord = true;
        } else if (c == u' ' || c == u'\t') {
            if (inWord) words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words << word;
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

// One word of a desktop entry's command line with its field codes expanded: a file or URL code (%f %F %u
// %U) becomes the document wherever it stands in the word ("--file=%f"), "%%" a single "%", and any other
// code (an icon, a name, a location, the deprecated ones) is dropped. `named` tells whether the document
// went in.
QString expandWord(const QString& word, const QString& document, bool& named) {
    QString out;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (word[i] != u'%' || i + 1 == word.size()) {
            out += word[i];
            continue;
        }
        const QChar code = word[++i];
        if (code == u'%') {
            out += u'%';
        } else if (code == u'f' || code == u'F' || code == u'u' || code == u'U') {
            out += document;
            named = true;
        }
    }
    return out;
}

} // namespace

Start startFor(const QString& choice, const QString& document) {
    // A choice of earlier installations is a bare program path, blanks and all.
    if (QFileInfo(choice).isFile()) return {choice, {document}};
    QStringList words = splitCommand(choice);
    if (words.isEmpty()) return {};
    Start start{words.takeFirst(), {}};
    bool named = false;
    for (const QString& w : words) {
        const QString expanded = expandWord(w, document, named);
        // A word that was nothing but a dropped code ("%i") leaves no empty argument behind.
        if (!expanded.isEmpty() || !w.contains(u'%')) start.arguments << expanded;
    }
    // A command line without a file code takes the document at its end.
    if (!named) start.arguments << document;
    return start;
}

// ---- Scan

ScanSources ScanSources::fromEnvironment() {
    ScanSources s;
    s.applicationDirs = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        s.mimeappsFiles << dir + QStringLiteral("/mimeapps.list");
    for (const QString& dir : s.applicationDirs)
        s.mimeappsFiles << dir + QStringLiteral("/mimeapps.list");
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
    QStringList mimeTypes;
};

const std::vector<DocumentType>& documentTypes() {
    static const std::vector<DocumentType> types = {
        {".doc", {QStringLiteral("application/msword")}},
        {".rtf", {QStringLiteral("text/rtf"), QStringLiteral("application/rtf")}},
        {".wpd", {QStringLiteral("application/vnd.wordperfect"), QStringLiteral("application/wordperfect")}},
        {".odt", {QStringLiteral("application/vnd.oasis.opendocument.text")}},
    };
    return types;
}

struct DesktopEntry {
    QString id, exec;
    QStringList mimeTypes;
};

// The [Desktop Entry] group of a .desktop file: its Exec and MimeType keys. Hidden entries count as absent.
std::optional<DesktopEntry> readEntry(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
    DesktopEntry e;
    e.id = QFileInfo(path).fileName();
    bool inGroup = false, hidden = false;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(u'[')) {
            inGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inGroup) continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        const QString key = line.left(eq).trimmed(), value = line.mid(eq + 1).trimmed();
        if (key == QStringLiteral("Exec")) e.exec = value;
        else if (key == QStringLiteral("MimeType")) e.mimeTypes = value.split(u';', Qt::SkipEmptyParts);
        else if ((key == QStringLiteral("Hidden") || key == QStringLiteral("NoDisplay")) && value == u"true") hidden = key == u"Hidden";
    }
    if (hidden || e.exec.isEmpty()) return std::nullopt;
    return e;
}

// The first word of an Exec line, resolved through the search path.
QString programOf(const QString& exec, const QStringList& path) {
    const QStringList words = splitCommand(exec);
    const QString first = words.isEmpty() ? QString() : words.first();
    if (first.isEmpty()) return {};
    if (QFileInfo(first).isAbsolute()) return QFileInfo(first).isExecutable() ? first : QString();
    return QStandardPaths::findExecutable(first, path);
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

// The default desktop id of a MIME type from the first mimeapps.list that names one.
QString defaultFor(const QStringList& mimeTypes, const QStringList& files) {
    for (const QString& file : files) {
        if (!QFileInfo::exists(file)) continue;
        QSettings s(file, QSettings::IniFormat);
        s.beginGroup(QStringLiteral("Default Applications"));
        for (const QString& mime : mimeTypes) {
            const QVariant v = s.value(mime);
            const QStringList ids = v.typeId() == QMetaType::QStringList ? v.toStringList()
                                                                         : v.toString().split(u';', Qt::SkipEmptyParts);
            if (!ids.isEmpty()) return ids.first().trimmed();
        }
    }
    return {};
}

} // namespace

ScanResult scan(const ScanSources& sources) {
    std::vector<DesktopEntry> entries;
    QStringList seen;
    for (const QString& dir : sources.applicationDirs) {
        const QDir d(dir);
        for (const QString& name : d.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name)) {
            if (seen.contains(name)) continue; // an entry of a more important folder hides the others
            seen << name;
            if (auto e = readEntry(d.filePath(name))) entries.push_back(*e);
        }
    }
    const QMimeDatabase mimes;
    ScanResult result;
    for (const DocumentType& type : documentTypes()) {
        const QString description = mimes.mimeTypeForName(type.mimeTypes.first()).comment();
        const QString defaultId = defaultFor(type.mimeTypes, sources.mimeappsFiles);
        for (const DesktopEntry& e : entries) {
            bool handles = false;
            for (const QString& m : type.mimeTypes)
                handles = handles || e.mimeTypes.contains(m);
            if (!handles) continue;
            // An entry whose program is not installed finds nothing, rather than something of the type before.
            const QString program = programOf(e.exec, sources.path);
            if (program.isEmpty()) continue;
            Finding f{QString::fromLatin1(type.extension), description, e.id, program, commandOf(e.exec, program),
                      e.id == defaultId, classify(e.id, program)};
            if (f.isDefault && f.extension == u".rtf") result.dp = f.command;
            if (f.isDefault && f.extension == u".doc") result.msword = f.command;
            result.findings.push_back(f);
        }
    }
    // Without a desktop menu LibreOffice leaves no entry, but its programs are on the search path.
    const bool rtfFound = std::any_of(result.findings.begin(), result.findings.end(),
                                      [](const Finding& f) { return f.extension == u".rtf"; });
    if (!rtfFound) {
        for (const char* name : {"lowriter", "libreoffice", "soffice"}) {
            const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name), sources.path);
            if (program.isEmpty()) continue;
            result.findings.push_back({QStringLiteral(".rtf"),
                                       mimes.mimeTypeForName(QStringLiteral("text/rtf")).comment(), QString(),
                                       program, quoteWord(program), false, Product::LibreOffice});
            break;
        }
    }
    return result;
}

} // namespace wp
