#pragma once
// The update window and the update check: the maker's list of current program files, as the help browser
// shows it, is compared with the files of the program folder; when one differs the window offers three ways
// on. The check runs at start-up (silent unless something differs) and on the user's request (always
// reporting).

#include "main/forms.h"

#include <QStringList>
#include <array>

class Form24 : public AppForm {
  public:
    explicit Form24(Forms& owner);

    vb::Label* Label1 = nullptr; // status line, and the mark of a check the user started
    vb::Label* Label4 = nullptr; // a listed file is missing
    vb::Label* Label2 = nullptr;
    vb::Label* Label3 = nullptr;
    vb::Label* Label7 = nullptr;
    vb::Label* Label8 = nullptr;
    vb::Label* Label6 = nullptr; // help page link
    std::array<vb::CheckBox*, 3> Check1{}; // 0 alternate method, 1 preferred method, 2 leave without update
    vb::CommandButton* Command1 = nullptr; // "Help!"
    vb::CommandButton* Command2 = nullptr; // "Return"

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

    // Compares the file list that the help browser holds with the program folder and reports.
    void check4updates();

    // Whether the installation names the maker's web address; without it there is no list of current files.
    static bool hasServer();
    // The status line of a check the user started.
    static QString userCheckMark() { return QStringLiteral("Choose your option of updating below..."); }
    // The lines of "files.txt" for the first line of the list page's text: the text cut after each blank.
    static QStringList fileLines(const QString& firstLine);

    // The choice of box `index` (a change of the box's value).
    void Check1_Click(int index);

  protected:
    void hideEvent(QHideEvent* e) override;

  private:
    bool placed_ = false; // placed since it was last shown
    void helpPage();
    void report(bool differs);
    void endProgram();
};
