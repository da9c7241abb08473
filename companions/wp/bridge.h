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
    bool isDefault = false;
    Product product = Product::None;
};

struct ScanResult {
    std::vector<Finding> findings;
    QString dp;     // the default program for RTF documents
    QString msword; // the default program for Word documents
    QString program(Product p) const; // the last finding of that product, or empty
};

// The product a desktop entry or program names.
Product classify(const QString& desktopId, const QString& program);
ScanResult scan(const ScanSources& sources);

} // namespace wp
