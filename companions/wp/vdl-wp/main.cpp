// vdl-wp: opens one document in the word processor the user has chosen.

#include "companions/wp/bridge.h"
#include "platform/system.h"

#include <QApplication>

int main(int argc, char** argv) {
    platform::ignoreFileSizeSignal();
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    // The document's path is one argument; should a caller have split it at its blanks, it is joined again.
    QStringList parts = app.arguments();
    parts.removeFirst();
    wp::wordperfect(wp::getprogrampaths(), parts.join(u' '));
    return 0;
}
