#pragma once
// Printing to a PDF file that the user names: the way every print goes when the computer has no printer, and
// the preview's "save as PDF". The pages are laid out in a work file first and then written whole through the
// one file writer, so a failed write leaves no cut file and keeps an older file of that name as it was.

#include <QString>
#include <functional>

class QPrinter;

namespace pdfprint {

// The PDF file the user names in the save dialog, which opens at `suggested` (folder and name); ".pdf" is
// added when missing, and an existing file is taken only when the user agrees to replace it. Empty when the
// user cancels.
QString choose(const QString& caption, const QString& suggested);

// Lays out the pages through `paint`, on a PDF printer, and writes the whole PDF to `path`. `paint` throws
// vb::Error when a page cannot be made. On a failure the user is told where the file could not be saved, and
// the result is false.
bool write(const QString& path, const std::function<void(QPrinter&)>& paint);

// Printing with no printer: the user names the PDF file, the pages go there, and the user is told where (or
// why not).
void printWithoutPrinter(const QString& suggested, const std::function<void(QPrinter&)>& paint);

} // namespace pdfprint
