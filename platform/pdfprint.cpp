#include "platform/pdfprint.h"

#include "platform/dialogs.h"
#include "platform/runtime.h"
#include "platform/textfile.h"

#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

namespace pdfprint {

QString choose(const QString& caption, const QString& suggested) {
    QString path = vb::dialogBackend().saveFileName(caption, suggested, QStringLiteral("PDF files (*.pdf)"));
    if (path.isEmpty()) return {};
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    // The file dialog leaves the question of replacing a file to the program.
    if (QFileInfo::exists(path) &&
        vb::MsgBox(QStringLiteral("The file ") + path + QStringLiteral(" already exists.\r\r") +
                       QStringLiteral("Do you want to replace it?"),
                   vb::vbYesNo | vb::vbDefaultButton2, QStringLiteral("Replace file?")) != vb::vbYes)
        return {};
    return path;
}

bool write(const QString& path, const std::function<void(QPrinter&)>& paint) {
    try {
        QTemporaryDir work;
        if (!work.isValid()) throw vb::Error(vb::ErrPathFileAccess);
        const QString draft = work.filePath(QStringLiteral("document.pdf"));
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(draft);
            paint(printer);
            if (printer.printerState() == QPrinter::Error) throw vb::Error(vb::ErrPathFileAccess);
        }
        // The PDF writer does not report a write that failed on the way: a whole PDF ends with its marker.
        const QByteArray pdf = textfile::readBytes(draft);
        if (!pdf.trimmed().endsWith("%%EOF")) throw vb::Error(vb::ErrPathFileAccess);
        textfile::writeBytes(path, pdf);
        return true;
    } catch (const vb::Error&) {
        vb::MsgBox(QStringLiteral("Unable to save this document as PDF in ") + path +
                   QStringLiteral("\r\rPlease choose a folder where you can save files."));
        return false;
    }
}

QString printWithoutPrinter(const QString& suggested, const std::function<void(QPrinter&)>& paint) {
    const QString path = choose(QStringLiteral("No printer: print to a PDF file"), suggested);
    if (path.isEmpty() || !write(path, paint)) return {};
    vb::MsgBox(QStringLiteral("No printer is installed.  The document has been printed to the file ") + path);
    return path;
}

} // namespace pdfprint
