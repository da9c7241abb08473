// 2016Vendrel: the main program. Its one entry point is the creation of the main window.

#include "main/application.h"
#include "main/form1.h"
#include "main/forms.h"
#include "platform/system.h"

int main(int argc, char* argv[]) {
    platform::ignoreFileSizeSignal();
    ProgramApplication app(argc, argv);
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
