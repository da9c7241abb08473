#pragma once
// The client-file copier: copies last year's client files (*.vdl) from a folder chosen on the left into a
// folder chosen on the right. Nothing is deleted; a file already in the target is replaced only when the user
// agrees. The target is the folder highlighted in the right list, a single click away: it is drawn in bold
// there and named above the list, and the message after a copy names it too.

#include "platform/forms.h"

#include <QStringList>

class VdlCopy : public vb::Form {
  public:
    // `source` is the folder of last year's files, `target` this year's client-file folder.
    VdlCopy(const QString& programFolder, const QString& source, const QString& target);

    vb::Label *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
    vb::Label* Label6 = nullptr; // the target folder's name
    vb::ComboBox *Drive1 = nullptr, *Drive2 = nullptr;
    vb::DirListBox *Dir1 = nullptr, *Dir2 = nullptr;
    vb::FileListBox* File1 = nullptr;
    vb::CommandButton *Command1 = nullptr, *Command2 = nullptr;
    vb::Image* Image1 = nullptr;

    // Called when the program should end (EXIT, Esc, a failed copy).
    std::function<void()> quit;

    void Form_KeyPress(int& keyAscii) override;
    // Where COPY puts the files: the folder highlighted in the right list, or its open folder.
    QString targetFolder() const;

  private:
    void Command1_Click();
    void showTarget();
    void end();
};

// The volumes offered by the drive lists: the root, the home folder's volume, removable media.
QStringList copierVolumes();
