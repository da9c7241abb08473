#pragma once
// The case and its results by name, as a case file writes them: "Form1.Text3" is the text of that box,
// "Form5.msa" a figure of the calculation record, "Form1.Label59.Visible" whether that label shows.
// Inputs are assigned as a client file restores them: the controls' own reactions do not run.

#include "main/forms.h"
#include "platform/runtime.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>

class CaseRecord {
  public:
    explicit CaseRecord(Forms& forms);

    // Assigns `value` to `name`; the empty text when it worked, otherwise why not.
    QString assign(const QString& name, const QString& value);
    // The value of `name`; nothing for an unknown name.
    std::optional<vb::Var> value(const QString& name);
    // The names of every variable of the calculation record.
    QStringList recordNames() const;

  private:
    struct Field {
        std::function<vb::Var()> get;
        std::function<QString(const QString&)> set; // empty: read only
    };
    void addVariables();
    void addControls(vb::Form& form, const QString& prefix);

    Forms& forms_;
    std::map<QString, Field> fields_;
    QStringList record_;
};
