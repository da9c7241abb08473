#pragma once
// The help browser window: the program's only web view. It shows the help pages and the other pages of the
// maker's web server, and a few outside pages. Every window opens its page by the same few steps (showPage):
// unload this window, navigate its browser, place it, show it. At start-up its browser, still hidden, also
// fetches the update file list.

#include "main/forms.h"
#include "platform/webview.h"

class QResizeEvent;

// The browser control as a control of a window: placed in twips, shown and hidden like the others.
class WebBrowser : public vb::ControlWidget<platform::WebView> {
  public:
    explicit WebBrowser(QWidget* parent) : ControlWidget<platform::WebView>(parent) {}
};

class Form18 : public AppForm {
  public:
    explicit Form18(Forms& owner);

    vb::Frame* Frame1 = nullptr; // the bar that holds the five links
    vb::Label* Label5 = nullptr; // " Start "
    vb::Label* Label1 = nullptr; // "  Back  "
    vb::Label* Label2 = nullptr; // "  Forward  "
    vb::Label* Label3 = nullptr; // "  Refresh  "
    vb::Label* Label6 = nullptr; // "  Help"
    WebBrowser* WebBrowser1 = nullptr;

    void Form_Load() override;
    void Form_Unload() override;

    // ---- Addresses on the maker's web server
    // The base address of the maker's web server (installation data; without a server, the pages installed
    // in the program folder), without a trailing "/".
    static QString server();
    // The full address of a page: the server followed by `path`; a path that begins with "http" is already
    // the full address of an outside page.
    static QString pageAddress(const QString& path);
    // The maker's web site and its help index, as the messages name them.
    static QString siteAddress();
    static QString topicsAddress();
    // The update file list.
    static QString fileListAddress();
    // The maker's support contact, as the update warning names it.
    static QString supportContact();
    // The warning that the update check cannot be made.
    static QString updateWarning();

    // ---- Showing a page
    // Shows `address` in a fresh help browser window: the window is unloaded (its page and history go), its
    // browser navigates, the window is placed at the screen's top left corner `width` twips wide and the
    // screen's height less `heightLess` twips high (unless `place` is false: then it keeps the place its load
    // gives it) and shown, not modal. Throws vb::Error when the window cannot be made.
    static void showPage(Forms& forms, const QString& address, int width = 12000, int heightLess = 1500,
                         bool place = true);

    // Tests: building the window fails, as it does on a computer where no browser control can be created.
    static bool failToLoad;

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    void layout();
    void WebBrowser1_NavigateComplete2(const QString& address);
    void WebBrowser1_DocumentComplete(const QString& address);
    void WebBrowser1_NavigateError(const QString& address);
    void fileListLoaded();
    void Label6_Click();
};
