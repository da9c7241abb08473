// Vendrel-Internet-Update: the updater's window, started from the start menu's "2016 VDL Free Update".

#include "companions/maintenance/updater.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vendrel-Internet-Update"));
    vb::applyProgramStyle();
    Updater window;
    window.Form_Load();
    window.Show();
    return QApplication::exec();
}
