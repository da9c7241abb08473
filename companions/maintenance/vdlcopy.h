#pragma once
// The client-file copier: copies last year's client files (*.vdl) from a folder chosen on the left into a
// folder chosen on the right. Nothing is deleted; a file already in the target is replaced only when the user
// agrees.

#include "platform/forms.h"

#include <QStringList>

class VdlCopy : public vb::Form {
  public:
    // `source` is the folder of last year's files, `target` this year's client-file folder.
    VdlCopy(const QString& programFolder, const QString& source, const QString& target);

    vb::Label *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
    vb::ComboBox *Drive1 = nullptr, *Drive2 = nullptr;
    vb::DirListBox *Dir1 = nullptr, *Dir2 = nullptr;
    vb::FileListBox* File1 = nullptr;
    vb::CommandButton *Command1 = nullptr, *Command2 = nullptr;
    vb::Image* Image1 = nullptr;

    // Called when the program should end (EXIT, Esc, a failed copy).
    std::function<void()> quit;

    void Form_KeyPress(int& keyAscii) override;

  private:
    void Command1_Click();
    void end();
};

// The volumes offered by the drive lists: the root, the home folder's volume, removable media.
QStringList copierVolumes();
