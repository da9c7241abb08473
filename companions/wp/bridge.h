#pragma once
// The word-processor bridge: the launcher vdl-wp that opens a document in the chosen word processor, and the
// selector vdlwpselect that finds the installed word processors (desktop entries and MIME defaults) and
// records the user's choice in "vdlwpcheck.txt".

#include <QString>
#include <QStringList>
#include <vector>

namespace wp {

// The folders of a companion program: its own folder and the configuration folder, both ending in "/".
struct Paths {
    QString ap, userp;
};
// Sets both folders and creates the configuration folder when it is missing.
Paths getprogrampaths();
// The text up to its first NUL character.
QString StripTerminator(const QString& text);

// The launcher: starts the chosen word processor on `document` (one argument, never split, its bytes as the
// system gave them), or explains and starts the selector when no usable choice exists.
void wordperfect(const Paths& paths, const QByteArray& document);

// ---- The choice: a program path, or a command line as a desktop entry's Exec key writes it

// The words of a command line under the desktop entry rules: blanks separate words, a word in double quotes
// keeps its blanks and takes a backslash before '"', '`', '$' and a backslash; as a command line typed for a
// shell would, a word in single quotes keeps everything up to the next single quote as it stands.
QStringList splitCommand(const QString& command);
// A program path as the first word of such a command line, quoted when it needs to be.
QString quoteWord(const QString& word);
struct Start {
    QString program;
    QList<QByteArray> arguments; // as the program receives them: the document's bytes exactly as given
    QString problem;             // when set, why the choice is not started: shown to the user instead
};
// How the choice `choice` opens `document`: a choice that names an existing file is that program alone;
// otherwise its command line (double or single quotes group a word) with its field codes expanded, the
// document added at the end when no code names it. The document's path never becomes text a shell reads, nor
// text that a program splits into words:
// - a file or URL code (%f, %F, %u, %U) becomes the document where it stands when it is a word of its own or
//   stands among plain characters outside quotes ("--file=%f");
// - in the command text of a shell of the sh, bash, dash, ksh or zsh families ("sh -c ...", also behind
//   env, xterm -e ..., and a build or link of such a shell under another name, "bash-static", "bash5"), it
//   becomes a reference to a positional parameter, and the document is passed after the command text as
//   that parameter (with a $0 name when the choice gives none);
// - anywhere else (in quotes, beside blanks, backslashes or other characters some program reads, among env's
//   own options or after a string env splits, as the lone command after xterm's -e, after the name of a shell
//   of another family whose options are not read), and where a shell's command text cannot be told or its
//   quoting followed, nothing is started and `problem` says why;
// - "%%" is one "%"; the other codes of the rules (an icon, a name, a location, the deprecated ones) are
//   dropped outside quotes; anything else after a "%" stays as written.
// Command text that hands the path on to a second shell ("sh -c 'sh -c ...'", su -c, eval) is the user's own.
Start startFor(const QString& choice, const QByteArray& document);

// ---- The selector's scan

// Where desktop entries and MIME defaults are looked for, and the program search path.
struct ScanSources {
    QStringList applicationDirs;   // folders holding *.desktop files, most important first
    QStringList mimeappsFiles;     // mimeapps.list files, most important first
    QStringList defaultsAndCaches; // defaults.list and mimeinfo.cache files, most important first
    QStringList path;              // folders searched for a bare program name
    // As the desktop finds them: XDG_CONFIG_HOME, XDG_CONFIG_DIRS, XDG_DATA_HOME/applications and
    // XDG_DATA_DIRS/applications, each with the mimeapps.list of the current desktops
    // ("$desktop-mimeapps.list", XDG_CURRENT_DESKTOP) before its own; then, application folder by folder, its
    // defaults.list and mimeinfo.cache (those named with XDG_MENU_PREFIX first).
    static ScanSources fromEnvironment();
};

enum class Product { None, Word, WordPerfect, OpenOffice, LibreOffice, WordPad };

struct Finding {
    QString extension;   // ".rtf"
    QString description; // the document type's description
    QString desktopId;   // "libreoffice-writer.desktop"
    QString program;     // absolute path of the entry's program
    QString command;     // the entry's command line, with that path as its first word
    bool isDefault = false;
    Product product = Product::None;
};

struct ScanResult {
    std::vector<Finding> findings;
    QString dp;                           // the default command for RTF documents
    QString msword;                       // the default command for Word documents
    const Finding* last(Product p) const; // the last finding of that product, or null
    QString program(Product p) const;     // its program, or empty
    QString command(Product p) const;     // its command, or empty
};

// The product a desktop entry or program names.
Product classify(const QString& desktopId, const QString& program);
// The word processors for the document types. A type's default is the desktop's, found in the order
// xdg-mime follows: the first installed entry that a mimeapps.list names among its default applications,
// else the first that a defaults.list or mimeinfo.cache names for the type, else, among the entries whose
// own MIME types name it, the one of highest InitialPreference. An entry whose program or TryExec program is
// not installed is never taken. When no desktop entry is LibreOffice's, LibreOffice Writer found on the
// search path under one of its program names, whatever program is the default.
ScanResult scan(const ScanSources& sources);

} // namespace wp
