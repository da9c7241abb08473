#pragma once
// The lawyer list: picks the lawyer printed on the documents from the installation's names, and keeps one
// PIN per lawyer in "lawyerpin.txt".

#include "main/forms.h"

#include <optional>

// The PIN file: 20 lines, line k + 1 the PIN of the lawyer in sorted row k. Beside it "lawyerpin-names.txt"
// records whose PIN each line is, so that a PIN stays with its lawyer when the names change order.
class LawyerPins {
  public:
    static constexpr int Slots = 20;
    static QString pinFile() { return QStringLiteral("lawyerpin.txt"); }
    static QString namesFile() { return QStringLiteral("lawyerpin-names.txt"); }

    // Reads both files of `folder`; false when the PIN file is missing or shorter than 20 lines (the lines
    // read are kept). Raises vb::Error for a file that exists but cannot be read.
    bool read(const QString& folder);
    // The PIN kept for `name`, which stands in sorted row `row`; empty when none is kept.
    QString pinOf(const QString& name, int row) const;
    // Rewrites both files whole for the names in their sorted order, `pin` for `name`, every other listed
    // lawyer keeping the PIN kept for it. Raises vb::Error when they cannot be written.
    void write(const QString& folder, const QStringList& rows, const QString& name, const QString& pin) const;

  private:
    QStringList pins_, names_;
    bool named_ = false; // the names file matches the PIN file
};

class Form10 : public AppForm {
  public:
    explicit Form10(Forms& owner);

    vb::Image* Image1 = nullptr; // wallpaper
    vb::Label *Label1 = nullptr, *Label3 = nullptr;
    vb::ListBox* List1 = nullptr; // the lawyers' names, sorted
    vb::CommandButton *Command1 = nullptr, *Command3 = nullptr, *Command4 = nullptr, *Command5 = nullptr;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Deactivate() override;

  private:
    QStringList rows() const;
    // Makes the highlighted lawyer the case's, with the PIN kept for it; shows both on the lawyer page.
    void take(bool rebuild);
    void showOnLawyerPage();
    void select();
    void returnToInformation();
    void enterPin();
    void help();
    bool chosen_ = false; // the user highlighted a row himself
};
