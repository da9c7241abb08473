#pragma once
// The word-processor bridge: the launcher vdl-wp that opens a document in the chosen word processor, and the
// selector vdlwpselect that finds the installed word processors (desktop entries and MIME defaults) and records
// the user's choice in "vdlwpcheck.txt".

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

// The launcher: starts the chosen word processor on `document` (one argument, never split), or explains and
// starts the selector when no usable choice exists.
void wordperfect(const Paths& paths, const QString& document);

// ---- The choice: a program path, or a command line as a desktop entry's Exec key writes it

// The words of a command line under the desktop entry rules: blanks separate words, a word in double quotes
// keeps its blanks and takes a backslash before '"', '`', '$' and a backslash.
QStringList splitCommand(const QString& command);
// A program path as the first word of such a command line, quoted when it needs to be.
QString quoteWord(const QString& word);
struct Start {
    QString program;
    QStringList arguments;
};
// How the choice `choice` opens `document`: a choice that names an existing file is that program alone;
// otherwise its command line, with the file and URL field codes (%f, %F, %u, %U) replaced by the document
// wherever they stand in a word, the other field codes dropped, and the document added at the end when no
// code names it.
Start startFor(const QString& choice, const QString& document);

// ---- The selector's scan

// Where desktop entries and MIME defaults are looked for, and the program search path.
struct ScanSources {
    QStringList applicationDirs; // folders holding *.desktop files, most important first
    QStringList mimeappsFiles;   // mimeapps.list files, most important first
    QStringList path;            // folders searched for a bare program name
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
    QString dp;     // the default command for RTF documents
    QString msword; // the default command for Word documents
    const Finding* last(Product p) const; // the last finding of that product, or null
    QString program(Product p) const;     // its program, or empty
    QString command(Product p) const;     // its command, or empty
};

// The product a desktop entry or program names.
Product classify(const QString& desktopId, const QString& program);
// The word processors for the document types; when no desktop entry opens RTF documents, LibreOffice Writer
// found on the search path under one of its program names.
ScanResult scan(const ScanSources& sources);

} // namespace wp
