#pragma once
// The names the what-if tests use for the case snapshot: what a pass must leave exactly as it found.

#include "tests/documents/case_snapshot.h"

inline std::map<QString, QString> snapshot(Forms& forms) {
    return caseSnapshot(forms);
}

inline void expectSame(const std::map<QString, QString>& before, const std::map<QString, QString>& after) {
    expectSameCase(before, after);
}
