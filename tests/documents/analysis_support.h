#pragma once
// A started program with a case filled in quietly, for the analysis report's tests and benchmark.

#include "documents/analysis/whatif.h"
#include "documents/form5.h"
#include "engine/form11.h"
#include "engine/form7.h"
#include "main/form1.h"
#include "tests/support/harness.h"

#include <QFile>
#include <utility>
#include <vector>

class AnalysisTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        start();
        dialogs.messages.clear();
    }
    Form1& f1() { return forms().Form1(); }
    Form5& f5() { return forms().Form5(); }

    void put(vb::TextBox* box, const char* text) { analysis::setQuietly(box, QString::fromUtf8(text)); }
    void put(vb::ComboBox* combo, const char* text) { analysis::setQuietly(combo, QString::fromUtf8(text)); }
    void sharedCare(bool on) {
        f1().Check17->setValueQuietly(on);
        f5().Check3->setValueQuietly(on);
    }
    void useSchedule(const QString& fixture) {
        const QString path = programFolder() + "vdlnoc_july.txt";
        QFile::remove(path);
        QFile::copy(fixture, path);
    }
    // Two earning parents, two children, both claiming one, child care, a premium and a license fee.
    void fullCase() {
        put(f1().Text1, " Pat Noncustodial ");
        put(f1().Text2, "Chris {Custodial}");
        put(f1().Text3, "60000.00");
        put(f1().Text4, "45000.00");
        put(f1().Text13, "1200.00");
        put(f1().Text26, "3000.00");
        put(f1().Text31, "150.00");
        put(f1().Combo13, "2");
        put(f1().Combo4, "1");
        put(f1().Combo5, "1");
        put(f1().Combo17, "1");
        f5().recalculate();
    }
    QString documentText() {
        return QString::fromLatin1(readFile(configFolder() + "~analysis.rtf"));
    }
};
