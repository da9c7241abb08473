#pragma once
// Every input of the windows a document touches, and every figure of the calculation record, to prove that
// producing a document leaves the case exactly as it was.

#include "main/form1.h"
#include "platform/forms.h"
#include "tests/engine/case_record.h"

#include <gtest/gtest.h>
#include <map>

inline std::map<QString, QString> caseSnapshot(Forms& forms) {
    std::map<QString, QString> s;
    for (int n : {1, 7, 11}) {
        vb::Form& w = forms.window(n);
        const QString prefix = QStringLiteral("Form%1.").arg(n);
        for (auto* box : w.findChildren<vb::TextBox*>()) s[prefix + box->objectName()] = box->Text();
        for (auto* combo : w.findChildren<vb::ComboBox*>())
            s[prefix + combo->objectName()] = combo->currentText() + "#" + QString::number(combo->currentIndex());
        for (auto* check : w.findChildren<vb::CheckBox*>()) s[prefix + check->objectName()] = QString::number(check->Value());
    }
    s["Form1.Label95"] = forms.Form1().Label95->Caption();
    CaseRecord record(forms);
    for (const QString& name : record.recordNames()) {
        const vb::Var v = *record.value(name);
        s[name] = v.isNumber() ? QString::number(v.num(), 'g', 17) : v.text();
    }
    return s;
}

// `except`: names beginning with it are left out of the comparison.
inline void expectSameCase(const std::map<QString, QString>& before, const std::map<QString, QString>& after,
                           const QString& except = {}) {
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [name, value] : before) {
        if (!except.isEmpty() && name.startsWith(except)) continue;
        EXPECT_EQ(after.at(name), value) << name.toStdString();
    }
}
