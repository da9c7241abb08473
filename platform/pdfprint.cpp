#include "platform/pdfprint.h"

#include "platform/dialogs.h"
#include "platform/runtime.h"
#include "platform/textfile.h"
#include "platform/wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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

namespace {
// The disk's reason for refusing the rest of a file that came out short: it is asked again for one more byte.
// Nothing when it takes it.
QString refusalOf(const QString& path) {
    const int handle = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (handle < 0) return textfile::systemWords(errno);
    const bool refused = ::write(handle, "\n", 1) != 1;
    const int code = errno;
    ::close(handle);
    return refused ? textfile::systemWords(code) : QString();
}
} // namespace

bool write(const QString& path, const std::function<void(QPrinter&)>& paint) {
    QByteArray pdf;
    QString reason;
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
        pdf = textfile::readBytes(draft);
        // The PDF writer does not report a write that failed on the way: a whole PDF ends with its marker.
        if (!pdf.trimmed().endsWith("%%EOF")) reason = refusalOf(draft);
    } catch (const vb::Error&) {
        pdf.clear();
    }
    QString text = QStringLiteral("Unable to save this document as PDF in ") + path + QStringLiteral("\r\r");
    if (!pdf.trimmed().endsWith("%%EOF")) {
        vb::MsgBox(text + (reason.isEmpty() ? QStringLiteral("The pages could not be laid out as a PDF file.")
                                            : reason + u'.'));
        return false;
    }
    textfile::WholeFile file(path);
    if (file.open() && file.write(pdf) && file.commit()) return true;
    // The user learns why in the system's words; only a refusal is mended by another folder.
    text += file.errorString() + u'.';
    if (!file.oldFileKept()) text += QStringLiteral("\r\r") + textfile::notPutBack(path, file.keptCopy());
    const int code = file.errorCode();
    if (code == EACCES || code == EPERM || code == EROFS || file.errorNumber() == vb::ErrPathNotFound)
        text += QStringLiteral("\r\rPlease choose a folder where you can save files.");
    vb::MsgBox(text);
    return false;
}

void printWithoutPrinter(const QString& suggested, const std::function<void(QPrinter&)>& paint) {
    const QString path = choose(QStringLiteral("No printer: print to a PDF file"), suggested);
    if (path.isEmpty() || !write(path, paint)) return;
    vb::MsgBox(QStringLiteral("No printer is installed.  The document has been printed to the file ") + path);
}

} // namespace pdfprint
