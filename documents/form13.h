#pragma once
// The printer choice, and the program's current printer: the system's default at start, the printer picked
// here for the rest of the run.

#include "main/forms.h"

#include <QStringList>
#include <functional>

class QPrinter;

class Form13 : public AppForm {
  public:
    explicit Form13(Forms& owner);

    vb::Label* Label2 = nullptr;
    vb::ListBox* List1 = nullptr;
    vb::Label* Label1 = nullptr;

    void Form_Load() override;
    void Form_Deactivate() override;
    void List1_Click();

    // The installed printers' device names in the platform's order (replaceable for tests).
    static std::function<QStringList()>& installedPrinters();
    // The current printer's device name; empty for the system's default.
    static QString& currentPrinter();
    // Points `printer` at the current printer. False when no printer is installed at all.
    static bool useCurrentPrinter(QPrinter& printer);
};
