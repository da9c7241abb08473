// 2016Vendrel: the main program. Its one entry point is the creation of the main window.

#include "main/application.h"
#include "main/form1.h"
#include "main/forms.h"
#include "platform/system.h"
#include "platform/xdisplay.h"

int main(int argc, char* argv[]) {
    // The user may go on in another program while the program starts: its first window then leaves the
    // keyboard there.
    vb::xdisplay::hearPressesFromStart();
    platform::ignoreFileSizeSignal();
    ProgramApplication app(argc, argv);
    // A logout, a shutdown or a closed terminal ends the program the way it ends itself, so that what it
    // tidies at its end (the private download folder) is tidied then too.
    platform::endOnRequest();
    // The command line is one client-file path, used whole.
    QStringList args = QApplication::arguments().mid(1);
    Form1::commandLine = args.join(u' ');
    Forms forms;
    Form1& main = forms.Form1();
    main.Show();
    const int code = QApplication::exec();
    platform::releaseSingleInstance();
    return code;
}
