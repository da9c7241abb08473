// vdlwpselect: lets the user choose the word processor that vdl-wp opens documents in.

#include "companions/wp/selector.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    vdlwpselect::Form1 window;
    window.Form_Load();
    window.Show();
    return app.exec();
}
