/*
 * Names the application and applies the program style at construction.
 */
#include "main/application.h"

ProgramApplication::ProgramApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("2016Vendrel"));
    vb::applyProgramStyle();
}
