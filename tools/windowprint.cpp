#include "tools/windowprint.h"

#include "documents/form13.h"
#include "platform/pdfprint.h"
#include "platform/runtime.h"
#include "platform/textfile.h"

#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <QWidget>
#include <functional>

namespace {

// Path/file access error: what a page that cannot be started reports.
constexpr int ErrPrinting = 75;

// The printer named in the printer selection when it is still installed; null when none is named.
QPrinterInfo namedPrinter(const QString& configFolder) {
    try {
        const QString name = textfile::readFirstLine(configFolder + QStringLiteral("vdlpr.txt")).trimmed();
        if (!name.isEmpty()) return QPrinterInfo::printerInfo(name);
    } catch (const vb::Error&) {
        // No choice made yet.
    }
    return {};
}

// Runs `paint` on the printer named in the printer selection, else on the one the preview would use; without
// a printer the page goes to a PDF file the user names.
void print(const QString& configFolder, const QString& suggestedPdf,
           const std::function<void(QPrinter&)>& paint) {
    QPrinter printer(QPrinter::HighResolution);
    if (!Form13::useCurrentPrinter(printer)) {
        pdfprint::printWithoutPrinter(suggestedPdf, paint);
        return;
    }
    if (const QPrinterInfo named = namedPrinter(configFolder); !named.isNull())
        printer.setPrinterName(named.printerName());
    paint(printer);
    if (printer.printerState() == QPrinter::Error) throw vb::Error(ErrPrinting);
}

} // namespace

namespace windowprint {

void printPicture(const QString& configFolder, QWidget& window, const QString& suggestedPdf) {
    const QPixmap picture = window.grab();
    print(configFolder, suggestedPdf, [&picture](QPrinter& printer) {
        QPainter painter;
        if (!painter.begin(&printer)) throw vb::Error(ErrPrinting);
        const QRect page = painter.viewport();
        QSize size = picture.size();
        size.scale(page.size(), Qt::KeepAspectRatio);
        painter.setViewport(page.x(), page.y(), size.width(), size.height());
        painter.setWindow(picture.rect());
        painter.drawPixmap(0, 0, picture);
        painter.end();
    });
}

void printText(const QString& configFolder, const QString& text, const QString& suggestedPdf) {
    print(configFolder, suggestedPdf, [&text](QPrinter& printer) {
        QTextDocument document;
        document.setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        document.print(&printer);
    });
}

} // namespace windowprint
