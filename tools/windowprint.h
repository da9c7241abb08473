#pragma once
// Printing for the small tool windows: a picture of a window, or a plain text, on the printer the user picked
// in the printer selection ("vdlpr.txt" of the configuration folder), else on the system's default printer.
// Without any printer the page goes the preview's way: to a PDF file that the user names, and the user is
// told where it went.

#include <QString>

class QWidget;

namespace windowprint {

// Prints what `window` shows on the screen, scaled to the page. Without a printer the PDF dialog opens at
// `suggestedPdf` (folder and name). Throws vb::Error when the page cannot be printed on a printer.
void printPicture(const QString& configFolder, QWidget& window, const QString& suggestedPdf);

// Prints `text` as one job, line for line.
void printText(const QString& configFolder, const QString& text, const QString& suggestedPdf);

} // namespace windowprint
