// vdl-wp: opens one document in the word processor the user has chosen.

#include "companions/wp/bridge.h"
#include "platform/system.h"

#include <QApplication>

int main(int argc, char** argv) {
    platform::ignoreFileSizeSignal();
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    // The document's path is one argument, kept as the bytes it came as: a folder's name need not be text in
    // the user's encoding. Should a caller have split it at its blanks, it is joined again.
    QByteArray document;
    for (int i = 1; i < argc; ++i)
        document += (i > 1 ? " " : "") + QByteArray(argv[i]);
    wp::wordperfect(wp::getprogrampaths(), document);
    return 0;
}
