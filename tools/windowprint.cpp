#include "tools/windowprint.h"

#include "platform/runtime.h"
#include "platform/textfile.h"
#include "platform/webview.h"

#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

namespace {

// Path/file access error: what a page that cannot be started reports.
constexpr int ErrPrinting = 75;

// The printer named in the printer selection when it is still installed, else the default printer; null
// when the computer has none.
QPrinterInfo chosenPrinter(const QString& configFolder) {
    try {
        const QString name = textfile::readFirstLine(configFolder + QStringLiteral("vdlpr.txt")).trimmed();
        if (!name.isEmpty()) {
            const QPrinterInfo named = QPrinterInfo::printerInfo(name);
            if (!named.isNull()) return named;
        }
    } catch (const vb::Error&) {
        // No choice made yet: the default printer.
    }
    return QPrinterInfo::defaultPrinter();
}

// Sets up the printer and runs `paint` on it; returns the PDF written, if any.
QString print(const QString& configFolder, const QString& pdfName,
              const std::function<void(QPrinter&)>& paint) {
    const QPrinterInfo info = chosenPrinter(configFolder);
    auto printer = info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                                 : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    QString pdf;
    if (info.isNull()) {
        pdf = configFolder + pdfName;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
    }
    paint(*printer);
    if (printer->printerState() == QPrinter::Error) throw vb::Error(ErrPrinting);
    if (!pdf.isEmpty()) platform::WebView::externalHandler()(QUrl::fromLocalFile(pdf));
    return pdf;
}

} // namespace

namespace windowprint {

QString printPicture(const QString& configFolder, QWidget& window, const QString& pdfName) {
    const QPixmap picture = window.grab();
    return print(configFolder, pdfName, [&picture](QPrinter& printer) {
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

QString printText(const QString& configFolder, const QString& text, const QString& pdfName) {
    return print(configFolder, pdfName, [&text](QPrinter& printer) {
        QTextDocument document;
        document.setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        document.print(&printer);
    });
}

} // namespace windowprint
