#include "settings/form18.h"

#include "main/form1.h"
#include "main/installation.h"
#include "platform/dialogs.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "settings/form24.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <QUrl>

bool Form18::failToLoad = false;

namespace {

using vb::CrLf;

// ActiveX component can't create object: the number the missing browser control gave.
constexpr int ErrCannotCreateControl = 429;

// The same address as the browser writes it.
QString normalised(const QString& address) {
    return QUrl(address).toString();
}

} // namespace

Form18::Form18(Forms& owner) : AppForm(owner) {
    if (failToLoad) throw vb::Error(ErrCannotCreateControl);
    setCaption(QStringLiteral("Vendrel - Brisko & Tamber Publishing"));
    Move(0, 0, 9690, 6675);
    setBackColor(vb::colorFromVb(0x00BBDBBD));
    setFont(vb::font(QStringLiteral("Arial"), 8.25));

    Frame1 = make<vb::Frame>(QStringLiteral("Frame1"), this, 0, -150, 9690, 600);
    Frame1->setBackColor(vb::colorFromVb(0x00BBDBBD));
    Frame1->setStyleSheet(QStringLiteral("QGroupBox { border: none; }"));
    struct Link {
        vb::Label** label;
        const char* name;
        const char* caption;
        int left;
    };
    const Link links[] = {{&Label5, "Label5", " Start ", 360},
                          {&Label1, "Label1", "  Back  ", 1320},
                          {&Label2, "Label2", "  Forward  ", 2280},
                          {&Label3, "Label3", "  Refresh  ", 3360},
                          {&Label6, "Label6", "  Help", 4455}};
    const QFontMetrics metrics(font());
    for (const Link& l : links) {
        const QString caption = QString::fromLatin1(l.caption);
        // Sized to the text.
        const int width = vb::toTwips(metrics.horizontalAdvance(caption) + 2);
        const int height = vb::toTwips(metrics.height() + 2);
        vb::Label* label = make<vb::Label>(QString::fromLatin1(l.name), Frame1, l.left, 240, width, height);
        label->setWordWrap(false);
        label->setCaption(caption);
        label->setForeColor(vb::colorFromVb(0x00404080));
        label->setCursor(Qt::WhatsThisCursor);
        *l.label = label;
    }
    WebBrowser1 = make<WebBrowser>(QStringLiteral("WebBrowser1"), this, 150, 330, 9290, 5675);

    // Link failures (nothing back or forward) are passed over.
    Label5->Click = [this] { WebBrowser1->Navigate(pageAddress(QStringLiteral("/supporttopics/"))); };
    Label1->Click = [this] { WebBrowser1->GoBack(); };
    Label2->Click = [this] { WebBrowser1->GoForward(); };
    Label3->Click = [this] { WebBrowser1->Refresh(); };
    Label6->Click = [this] { Label6_Click(); };
    WebBrowser1->NavigateComplete2 = [this](const QString& a) { WebBrowser1_NavigateComplete2(a); };
    WebBrowser1->DocumentComplete = [this](const QString& a) { WebBrowser1_DocumentComplete(a); };
    WebBrowser1->NavigateError = [this](const QString& a) { WebBrowser1_NavigateError(a); };
    // The update list is a few lines; anything far larger is no list and counts as a failed download.
    WebBrowser1->PageSizeLimit = [](const QUrl& url) -> qint64 {
        return url.path().endsWith(QStringLiteral("filelist.htm")) ? 1024 * 1024 : 0;
    };
}

void Form18::Form_Load() {
    // A new window opens at the main window's top left corner.
    const Form1& main = forms.Form1();
    setTop(main.Top());
    setLeft(main.Left());
    layout();
}

void Form18::Form_Unload() {
    WebBrowser1->Stop();
    // The main window comes back when it was hidden behind the pages.
    if (!forms.isLoaded(1)) return;
    Form1& main = forms.Form1();
    if (!main.isVisible()) main.Show();
}

void Form18::resizeEvent(QResizeEvent* e) {
    AppForm::resizeEvent(e);
    layout();
}

void Form18::layout() {
    // Each setting on its own; a window shrunk below the browser's margins leaves the browser as it was.
    const int width = vb::toTwips(QWidget::width());
    const int height = vb::toTwips(QWidget::height());
    if (!WebBrowser1 || !Frame1) return;
    WebBrowser1->setLeft(150);
    if (width - 400 > 0) WebBrowser1->setWidth(width - 400);
    WebBrowser1->setTop(330);
    if (height - 1000 > 0) WebBrowser1->setHeight(height - 1000);
    if (width > 0) Frame1->setWidth(width);
}

// ---- Addresses
// ----------------------------------------------------------------------------------------------

QString Form18::server() {
    return Installation::read(platform::programFolder()).mainHost;
}

QString Form18::pageAddress(const QString& path) {
    if (path.startsWith(QStringLiteral("http"), Qt::CaseInsensitive)) return path;
    return server() + path;
}

QString Form18::siteAddress() {
    return server();
}

QString Form18::topicsAddress() {
    return server() + QStringLiteral("/supporttopics/");
}

QString Form18::fileListAddress() {
    return server() + QStringLiteral("/2016autoupdate/filelist.htm");
}

QString Form18::supportContact() {
    return QStringLiteral("Support and contact information: ") + server() +
           QStringLiteral("/supporttopics/contact.html");
}

// ---- Showing a page
// -----------------------------------------------------------------------------------------

void Form18::showPage(Forms& forms, const QString& address, int width, int heightLess, bool place) {
    forms.unload(18);
    Form18& browser = forms.Form18();
    browser.WebBrowser1->Navigate(address);
    if (place) browser.Move(0, 0, width, ScreenHeight() - heightLess);
    browser.Show();
}

// ---- Browser events
// -----------------------------------------------------------------------------------------

void Form18::WebBrowser1_NavigateComplete2(const QString& address) {
    if (isUnloaded()) return;
    // A mail link hands the address to the mail program and would leave an empty window behind.
    if (address.contains(QStringLiteral("mailto:"))) Unload();
}

void Form18::WebBrowser1_DocumentComplete(const QString& address) {
    if (isUnloaded()) return;
    if (address == normalised(fileListAddress())) {
        fileListLoaded();
    } else if (address == normalised(server() + QStringLiteral("/slots/index.htm"))) {
        WebBrowser1->setVisible(true);
        Show();
    }
}

// The update list has arrived: the update window compares it with the program folder, and this window goes
// back into hiding.
void Form18::fileListLoaded() {
    forms.Form24().check4updates();
    if (!isUnloaded()) Hide();
}

void Form18::WebBrowser1_NavigateError(const QString& address) {
    if (isUnloaded()) return;
    if (address.contains(QStringLiteral("filelist.htm"))) vb::MsgBox(updateWarning());
    if (address.contains(QStringLiteral("support/messages"))) Unload();
}

QString Form18::updateWarning() {
    // Without the maker's web address the help pages of the program folder stand in for the server; they hold
    // no program to download, so the warning says why no update can come instead of pointing there.
    if (!Installation::read(platform::programFolder()).hasWebAddress)
        return Installation::cannotCheckUpdates() + CrLf + CrLf + Installation::noServer();
    return Installation::cannotCheckUpdates() + CrLf + CrLf +
           QStringLiteral("If you are not online for long periods of time, blocked by a firewall, or using "
                          "Windows XP this can be a problem.") +
           CrLf + CrLf +
           QStringLiteral("Updates occur throughout the year and can be critical for accurate calculation.") +
           CrLf + CrLf + QStringLiteral("Updates are always free. ") + CrLf + CrLf +
           QStringLiteral("To manually update do the following:") + CrLf + CrLf +
           QStringLiteral("      * Exit program") + CrLf +
           QStringLiteral("      * Click START, All Programs or Apps, 2016 Vendrel, 2016 VDL Free Update") +
           CrLf + CrLf +
           QStringLiteral("If you continue to get this error, you may download and reinstall for free at ") +
           siteAddress() + CrLf + CrLf + supportContact();
}

void Form18::Label6_Click() {
    vb::MsgBox(
        QStringLiteral("Welcome to the help pages for the Vendrel 2016") + CrLf + CrLf +
            QStringLiteral("You must be online to view all of these pages.  This information is expanded "
                           "and updated regularly during the year.") +
            CrLf + CrLf +
            QStringLiteral("If your employer does not ordinarily allow you to access the internet, in this "
                           "case they may want to reconsider."),
        vb::vbOKOnly, QStringLiteral("Vendrel 2016 - Help on viewing the help features..."));
}
