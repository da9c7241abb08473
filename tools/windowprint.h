#pragma once
// Printing for the small tool windows: a picture of a window, or a plain text, on the printer the user picked
// in the printer selection ("vdlpr.txt" of the configuration folder), else on the system's default printer.
// Without any printer the page goes to a PDF file in the configuration folder, which is handed to the user's
// viewer.

#include <QString>

class QWidget;

namespace windowprint {

// The PDF files the tool windows print to without a printer, in the configuration folder.
inline const QString MedicalSupportPdf = QStringLiteral("~medicalsupport.pdf");
inline const QString CollegeExpensesPdf = QStringLiteral("~collegeexpenses.pdf");

// Prints what `window` shows on the screen, scaled to the page. Returns the PDF file written when no printer
// exists, else an empty text. Throws vb::Error when the page cannot be printed.
QString printPicture(const QString& configFolder, QWidget& window, const QString& pdfName);

// Prints `text` as one job, line for line.
QString printText(const QString& configFolder, const QString& text, const QString& pdfName);

} // namespace windowprint
