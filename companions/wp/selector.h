#pragma once
// The selector's window: the word processors found on this desktop, one button per product, and the
// command-line choice of the program that opens Word documents.

#include "companions/wp/bridge.h"
#include "platform/forms.h"

namespace vdlwpselect {

class Form1 : public vb::Form {
  public:
    explicit Form1(const wp::ScanSources& sources = wp::ScanSources::fromEnvironment());

    vb::Label *Label4, *Label2, *Label3, *Label5, *Label6, *Label1;
    vb::CommandButton *Command3, *Command4, *Command11, *Command12, *Command5, *Command13, *Command9, *Command8,
        *Command7, *Command10, *Command1;
    vb::ListBox* List1;
    vb::Image* Image1; // the background picture, stretched over the window

    wp::Paths paths;
    QString dp, ww1, wp1, oo1, lo1, wr1;

    void Form_Load() override;
    void Command1_Click(); // the scan
    // Saves `program` as the choice and confirms; false (window stays) when the file cannot be written.
    bool choose(const QString& program, const QString& confirmation);
    // Writes `program` as the one line of the choice file; false, after the message, when it cannot.
    bool saveChoice(const QString& program);

    static QString libreOfficeSite();

  private:
    wp::ScanSources sources_;
};

} // namespace vdlwpselect
