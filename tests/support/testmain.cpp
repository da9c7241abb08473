// The main of every test program: the offscreen platform unless a display is asked for, one application, and
// a home and program folder of the process's own, so that no test reaches the user's files.

#include "platform/forms.h"
#include "platform/system.h"
#include "tests/support/harness.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home, program;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    vb::applyProgramStyle();
    platform::setProgramFolder(program.path());
    copyDataFiles(program.path());
    platform::setEndHandler([] { throw ProgramEnded(); });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
