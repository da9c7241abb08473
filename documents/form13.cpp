/*
 * Implements a printer selection dialog together with the program-wide printer choice it feeds.
 * The installed printer list comes from a replaceable static function, and the chosen name lives
 * in a static string shared by every caller. On load, the dialog lists the printers and shows the
 * name last saved in the user's vdlpr.txt. A click stores the pick in the static string for this
 * run, writes it to that file, and closes the window. useCurrentPrinter resolves the stored name
 * against what is installed.
 */
#include "documents/form13.h"

#include "main/form1.h"
#include "platform/textfile.h"
#include "platform/wholefile.h"

#include <QPrinter>
#include <QPrinterInfo>

Form13::Form13(Forms& owner) : AppForm(owner) {
    setCaption(QStringLiteral("Printer Selection"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setBackColor(QColor(0xFF, 0xFF, 0xF0));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    setFont(f);
    Move(0, 0, 4200, 3300);
    Label2 = make<vb::Label>(QStringLiteral("Label2"), this, 120, 60, 3840, 420);
    Label2->setCaption(QStringLiteral(" Select a printer below"));
    List1 = make<vb::ListBox>(QStringLiteral("List1"), this, 120, 540, 3840, 1800);
    Label1 = make<vb::Label>(QStringLiteral("Label1"), this, 120, 2400, 3840, 420);
    Label1->setFontBold(true);
    List1->Click = [this] { List1_Click(); };
}

std::function<QStringList()>& Form13::installedPrinters() {
    // The function object is static, so a test that replaces it affects every later call.
    static std::function<QStringList()> list = [] { return QPrinterInfo::availablePrinterNames(); };
    return list;
}

QString& Form13::currentPrinter() {
    static QString name;
    return name;
}

bool Form13::useCurrentPrinter(QPrinter& printer) {
    const QStringList printers = installedPrinters()();
    if (printers.isEmpty()) return false;
    QString name = currentPrinter();
    // The fallback order is the current printer if it is still installed, then the system default,
    // then the first one listed. For example, an uninstalled choice with no default resolves to
    // printers.first().
    if (name.isEmpty() || !printers.contains(name)) name = QPrinterInfo::defaultPrinterName();
    if (name.isEmpty()) name = printers.first();
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(name);
    return true;
}

void Form13::Form_Load() {
    List1->Clear();
    for (const QString& name : installedPrinters()())
        List1->AddItem(name);
    // If vdlpr.txt is missing or unreadable, the labels keep the captions set in the constructor.
    try {
        const QString stored = textfile::readFirstLine(forms.Form1().userp + QStringLiteral("vdlpr.txt"));
        Label1->setCaption(QStringLiteral("Default Printer:  ") + stored);
        Label2->setCaption(QStringLiteral("\r\nSelect A Printer  "));
    } catch (const vb::Error&) {
    }
}

void Form13::Form_Deactivate() {
    // The window never stays open behind another one.
    if (!isUnloaded()) Unload();
}

void Form13::List1_Click() {
    try {
        const QString name = List1->Text();
        // The choice becomes current only if the clicked name is an installed printer. The name is
        // saved to vdlpr.txt either way, and the window closes either way.
        for (const QString& printer : installedPrinters()()) {
            if (printer == name) {
                currentPrinter() = printer;
                break;
            }
        }
        textfile::writeLines(forms.Form1().userp + QStringLiteral("vdlpr.txt"), {name});
    } catch (const vb::Error&) {
    }
    Unload();
}
