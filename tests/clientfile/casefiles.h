#pragma once
// A test of client files through the main window's buttons, with the files in the test's home.

#include "documents/form5.h"
#include "main/form1.h"
#include "tests/support/harness.h"

class CaseFilesTest : public AppTest {
  protected:
    Form1& f1() { return form1(); }
    Form5& f5() { return forms().Form5(); }

    QString path(const QString& name) const { return home() + u'/' + name; }

    // Saves through the button; the dialog answers `name`.
    QByteArray save(const QString& name) {
        dialogs.fileNames.push_back(path(name));
        f1().Command11->press();
        return readFile(path(name));
    }
    void open(const QString& name) {
        dialogs.fileNames.push_back(path(name));
        f1().Command10->press();
    }
};
