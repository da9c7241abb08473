#pragma once
// The about box: the product and the office, the folders in use, the update history and the maker's links.

#include "main/forms.h"
#include "platform/textarea.h"

struct Form12Vars {
    QString firmname; // the installation's firm name, taken when the window loads
};

class Form12 : public AppForm, public Form12Vars {
  public:
    explicit Form12(Forms& owner);

    vb::Label *Label1 = nullptr, *Label4 = nullptr, *Label5 = nullptr, *Label8 = nullptr, *Label9 = nullptr,
              *Label10 = nullptr, *Label11 = nullptr, *Label12 = nullptr;
    vb::Label* Shape1 = nullptr; // the rounded field behind the web links
    vb::Image *Image1 = nullptr, *Image3 = nullptr;
    vb::TextArea *Text1 = nullptr, *Text2 = nullptr;
    vb::CommandButton* Command1 = nullptr;
    vb::Image* Image2 = nullptr; // wallpaper

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Deactivate() override;

    // The fixed update history shown in Text1.
    static QString updateHistory();

  private:
    void openLink(const QString& address, int width, int heightLess, const QString& failure);
    // Places the two web links on the line at `top` (twips), under each other when they do not fit side by
    // side.
    void placeWebLinks(int top);
};
