// vdlcopy: copies last year's client files into this year's client-file folder.

#include "companions/maintenance/vdlcopy.h"
#include "platform/system.h"
#include "platform/textfile.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[]) {
    platform::ignoreFileSizeSignal();
    QApplication app(argc, argv);
    // Last year's installation kept its files under the home folder; this year's folder is the one the main
    // program's client-file panel remembers.
    const QString source = QDir::homePath() + QStringLiteral("/2015 Vendrel");
    QString target = QDir::homePath();
    try {
        target = textfile::readFirstLine(QDir::homePath() + QStringLiteral("/2016VDLConfig/vdl2016f.ini"));
    } catch (const vb::Error&) {
    }
    VdlCopy window(platform::programFolder(), source, target);
    window.quit = [&app] { app.quit(); };
    window.Show();
    return app.exec();
}
