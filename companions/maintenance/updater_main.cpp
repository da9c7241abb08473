// Vendrel-Internet-Update: the updater's window, started from the start menu's "2016 VDL Free Update".

#include "companions/maintenance/updater.h"
#include "platform/system.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    platform::ignoreFileSizeSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vendrel-Internet-Update"));
    vb::applyProgramStyle();
    // The updater has no exit path of its own once a run has ended: closing its window ends it, instead of
    // leaving an invisible process behind. A close during a run is refused by the window itself.
    QApplication::setQuitOnLastWindowClosed(true);
    Updater window;
    // A logout or a shutdown ends a run as closing the window does, never in the middle of it.
    platform::endOnRequest([&window] { window.endRequested(); });
    window.Form_Load();
    window.Show();
    return QApplication::exec();
}
