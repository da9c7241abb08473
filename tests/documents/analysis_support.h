#pragma once
// A started program with a case filled in quietly, for the analysis report's tests.

#include "tests/engine/calc_support.h"

#include <QFile>

class AnalysisTest : public CalcTest {
  protected:
    void useSchedule(const QString& fixture) {
        QFile in(fixture);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        writeSchedule(in.readAll());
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
    QString documentText() { return QString::fromLatin1(readFile(configFolder() + "~analysis.rtf")); }
};
