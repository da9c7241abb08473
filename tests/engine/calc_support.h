#pragma once
// A started program with the case filled in quietly, as a client file fills it, and the recalculation run
// the way the input paths run it: twice.

#include "documents/form5.h"
#include "adjustments/form11.h"
#include "adjustments/form7.h"
#include "main/form1.h"
#include "tests/support/harness.h"

#include <QFile>
#include <QSignalBlocker>

// Sets a box's or list's text without any reaction of the window.
template <class C> void setQuietly(C* control, const QString& text) {
    std::function<void()> change = std::move(control->Change);
    control->Change = nullptr;
    {
        const QSignalBlocker block(control);
        control->setText(text);
    }
    control->Change = std::move(change);
}

class CalcTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        start();
        dialogs.messages.clear();
    }
    Form1& f1() { return forms().Form1(); }
    Form5& f5() { return forms().Form5(); }
    Form7& f7() { return forms().Form7(); }
    Form11& f11() { return forms().Form11(); }

    template <class C> static void put(C* control, const QString& text) { setQuietly(control, text); }
    void twice() {
        f5().calc_july();
        f5().calc_july();
    }
    void sharedCare(bool on) {
        f1().Check17->setValueQuietly(on);
        f5().Check3->setValueQuietly(on);
    }
    QString schedulePath() { return programFolder() + "vdlnoc_july.txt"; }
    void writeSchedule(const QByteArray& text) {
        QFile::remove(schedulePath());
        writeFile(schedulePath(), text);
    }
};
