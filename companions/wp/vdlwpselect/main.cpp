// vdlwpselect: lets the user choose the word processor that vdl-wp opens documents in.

#include "companions/wp/selector.h"
#include "platform/system.h"

#include <QApplication>

int main(int argc, char** argv) {
    platform::ignoreFileSizeSignal();
    QApplication app(argc, argv);
    vdlwpselect::Form1 window;
    window.Form_Load();
    window.Show();
    return app.exec();
}
