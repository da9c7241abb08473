#pragma once
// The main program's application object: the font configuration read beside its start, then the program's
// name and look. The start-up benchmark starts the program through it as main() does.

#include "platform/forms.h"

#include <QApplication>

// The reader is the first base, so that it starts before the QApplication does and ends after it.
class ProgramApplication : private vb::FontConfigurationReader, public QApplication {
  public:
    ProgramApplication(int& argc, char** argv);
};
