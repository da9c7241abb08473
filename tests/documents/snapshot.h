#pragma once
// Every input of the main window and the windows the passes touch, and every figure of the calculation
// record: what a what-if pass must leave exactly as it found.

#include "main/form1.h"
#include "tests/engine/case_record.h"

#include <gtest/gtest.h>
#include <map>

inline std::map<QString, QString> snapshot(Forms& forms) {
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

inline void expectSame(const std::map<QString, QString>& before, const std::map<QString, QString>& after) {
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [name, value] : before) EXPECT_EQ(after.at(name).toStdString(), value.toStdString()) << name.toStdString();
}
