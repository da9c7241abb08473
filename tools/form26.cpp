/*
 * Sends the figures of the last calculation in Form5, plus three choices of the user, as the query
 * of an address on the product server, and the help browser shows the answer. The query is rebuilt
 * into the hidden Text1 each time the window opens and each time a choice is clicked. Command1
 * sends whatever Text1 holds. Building a query also copies the main window's child support and
 * cash medical support captions into Form5 as plain numbers. Return, deactivation and a sent query
 * all unload the window.
 */
#include "tools/form26.h"

#include "documents/form5.h"
#include "main/form1.h"
#include "main/installation.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "platform/webview.h"
#include "settings/form18.h"

#include <QShowEvent>
#include <QUrl>

namespace {

using vb::CrLf;
// Title of the window's messages; the window caption itself is set in the constructor.
const QString Title = QStringLiteral("Vendrel - Spousal Support Predictor (Optional Feature)");

// A result caption as a plain number: no dollar sign, no thousands comma.
QString cleaned(const QString& caption) {
    // Example: "$1,234.50" becomes "1234.50"; a caption with no sign or comma comes back trimmed.
    QString text = caption.trimmed();
    if (text.startsWith(u'$')) text.remove(0, 1);
    const qsizetype comma = text.indexOf(u',');
    if (comma >= 0) text.remove(comma, 1);
    return text;
}

} // namespace

Form26::Form26(Forms& owner) : AppForm(owner) {
    using namespace vb;
    setCaption(QStringLiteral("Vendrel 2016 - Spousal Support Predictor (Optional Feature)"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Move(0, 0, 9600, 5160);
    setFixedSize(toPixels(9600), toPixels(5160));
    setBackColor(RGB(192, 255, 192));
    // KeyPreview lets Form_KeyPress see keys before the focused control does.
    KeyPreview = true;
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(8.25);
    setFont(arial);

    auto label = [this](const QString& name, int l, int t, int w, int h, const QString& caption = {}) {
        auto* lb = make<Label>(name, this, l, t, w, h);
        lb->setCaption(caption);
        return lb;
    };
    Label9 = label(QStringLiteral("Label9"), 120, 120, 9300, 360,
                   QStringLiteral("This feature uses income already entered into the program"));
    QFont heading = arial;
    heading.setPointSize(12);
    Label9->setFont(heading);
    Label9->setAlignment(Qt::AlignCenter);
    // Consent text in small navy type, filled in by opening.
    Label2 = label(QStringLiteral("Label2"), 240, 560, 9100, 720);
    QFont small = arial;
    small.setPointSizeF(6.75);
    Label2->setFont(small);
    Label2->setForeColor(RGB(0, 0, 128));
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    label(QStringLiteral("Label1"), 240, 1500, 5000, 285, QStringLiteral("Years Married:"));
    Combo1 = make<ComboBox>(QStringLiteral("Combo1"), this, 5400, 1460, 1200, 315);
    label(QStringLiteral("Label3"), 240, 1920, 5000, 285, QStringLiteral("How many children to consider for support:"));
    Combo2 = make<ComboBox>(QStringLiteral("Combo2"), this, 5400, 1880, 1200, 315);
    label(QStringLiteral("Label4"), 240, 2340, 5000, 285,
          QStringLiteral("Which person is expected to pay spousal support?"));
    Combo3 = make<ComboBox>(QStringLiteral("Combo3"), this, 5400, 2300, 1800, 315);
    // Years married run from 1 to 75 and children from 0 to 5. Whatever text each combo holds goes
    // into the query as it is.
    for (int n = 1; n <= 75; ++n)
        Combo1->AddItem(QString::number(n));
    for (int n = 0; n <= 5; ++n)
        Combo2->AddItem(QString::number(n));
    Combo3->AddItem(QStringLiteral("Noncustodial"));
    Combo3->AddItem(QStringLiteral("Custodial"));

    // Each coloured frame holds its button 90 in from its edges, so the frame shows as a border
    // around the button.
    auto* green = make<Frame>(QStringLiteral("Frame1"), this, 240, 3000, 2700, 720);
    green->setBackColor(RGB(0, 192, 0));
    Command1 = make<CommandButton>(QStringLiteral("Command1"), green, 90, 90, 2520, 540);
    Command1->setCaption(QStringLiteral("Calculate"));
    Command1->setFont(heading);
    auto* red = make<Frame>(QStringLiteral("Frame2"), this, 3240, 3000, 1900, 720);
    red->setBackColor(RGB(255, 0, 0));
    Command2 = make<CommandButton>(QStringLiteral("Command2"), red, 90, 90, 1720, 540);
    Command2->setCaption(QStringLiteral("Return"));
    Command3 = make<CommandButton>(QStringLiteral("Command3"), this, 5400, 3180, 2400, 360);
    Command3->setCaption(QStringLiteral("Help - What is this?"));
    label(QStringLiteral("Label5"), 240, 4200, 5000, 255, QStringLiteral("New feature added November 16, 2012"))
        ->setForeColor(RGB(128, 128, 128));
    // The hidden box carries the query from geta or opening to Command1_Click.
    Text1 = make<TextBox>(QStringLiteral("Text1"), this, 240, 4560, 9100, 315);
    Text1->setVisible(false);

    for (ComboBox* c : {Combo1, Combo2, Combo3})
        c->Click = [this] { geta(); };
    Command1->Click = [this] { Command1_Click(); };
    Command2->Click = [this] { Command2_Click(); };
    Command3->Click = [this] { Command3_Click(); };
}

void Form26::showEvent(QShowEvent* e) {
    // Each opening starts from the calculation as it stands then.
    if (!e->spontaneous()) opening();
    AppForm::showEvent(e);
}

void Form26::opening() {
    const Form1& f1 = forms.Form1();
    Move(f1.Left(), f1.Top());
    // The query is first built from the defaults: 5 years, the case's child count and the
    // noncustodial payor. The combos are then set to the same values, so they match Text1.
    Text1->setText(query(QStringLiteral("qusk12"), QStringLiteral("5"), f1.Combo13->Text(),
                         QStringLiteral("Noncustodial")));
    // The label shows the doubled "&&" as one "&".
    Label2->setCaption(
        QStringLiteral("By clicking Calculate, you are consenting to use this optional feature to transmit "
                       "financial data to our secure server to produce a spousal support result.  No personal or "
                       "identifying information is transmitted.  This data is sent using high grade encryption "
                       "and is not retained by Brisko && Tamber Publishing."));
    Combo1->setText(QStringLiteral("5"));
    Combo2->setText(f1.Combo13->Text());
    Combo3->setText(QStringLiteral("Noncustodial"));
}

void Form26::geta() {
    Text1->setText(query(QStringLiteral("qusk13"), Combo1->Text(), Combo2->Text(), Combo3->Text()));
}

QString Form26::query(const QString& version, const QString& years, const QString& kids, const QString& payor) {
    Form5& f5 = forms.Form5();
    const Form1& f1 = forms.Form1();
    // These two captions are stored in Form5 before the query reads them, so they are sent as
    // plain numbers.
    f5.childsupport = cleaned(f1.Label95->Caption());
    f5.cashmedicalsupport = cleaned(f1.Label49->Caption());
    // The obligation sent is the sum of the two: 600.00 and 50.00 give 650.
    const double total = vb::val(f5.childsupport) + vb::val(f5.cashmedicalsupport);
    const std::pair<const char*, QString> items[] = {
        {"progver", version},
        {"agi1", vb::plainNumber(f5.agi1)},
        {"agi2", vb::plainNumber(f5.agi2)},
        {"grossincomeyr1", vb::plainNumber(f5.grossincomeyr1)},
        {"grossincomeyr2", vb::plainNumber(f5.grossincomeyr2)},
        {"ti1", vb::plainNumber(f5.ti1)},
        {"ti2", vb::plainNumber(f5.ti2)},
        {"nai1", vb::plainNumber(f5.nai1)},
        {"nai2", vb::plainNumber(f5.nai2)},
        {"sfcctc1", vb::plainNumber(f5.sfcctc1)},
        {"sfcctc2", vb::plainNumber(f5.sfcctc2)},
        {"ftl1", vb::plainNumber(f5.ftl1)},
        {"ftl2", vb::plainNumber(f5.ftl2)},
        {"estl1", vb::plainNumber(f5.estl1)},
        {"estl2", vb::plainNumber(f5.estl2)},
        {"ficatax1", vb::plainNumber(f5.ficatax1)},
        {"ficatax2", vb::plainNumber(f5.ficatax2)},
        {"childsupport", f5.childsupport},
        {"cashmeedicalsupport", f5.cashmedicalsupport},
        {"totalobligation", vb::plainNumber(total)},
        {"yearsmarried", years},
        {"supportkids", kids},
        {"payor", payor},
    };
    // Every value is encoded, so a typed choice cannot add keys of its own.
    QStringList pairs;
    // Keys are fixed text and go out exactly as written; only the values are encoded. For example,
    // a payor of "Non custodial" would go out as "Non%20custodial".
    for (const auto& [key, value] : items)
        pairs << QString::fromLatin1(key) + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
    // Stored in a as well as returned; a stays while the window is closed.
    a = pairs.join(u'&');
    return a;
}

QString Form26::address(const QString& query) {
    // The host comes from the installation record in the program folder, and the path and query
    // are appended to it as text.
    const QString host = Installation::read(platform::programFolder()).productHost;
    const QUrl base(host);
    // Financial figures leave the office only over HTTPS (plain HTTP only to this computer itself).
    if (!platform::WebView::isAllowed(base) || base.scheme().compare(QStringLiteral("file"), Qt::CaseInsensitive) == 0)
        return {};
    // Built only when the web view allows the host's URL and the URL is not a file URL. Otherwise
    // the result is empty, which Command1_Click reports.
    return host + QStringLiteral("/cgi-bin/cs/qusk2016cgi.exe?") + query;
}

void Form26::Form_Deactivate() {
    // Leaving the window while it is shown returns to the main window and unloads this one.
    if (!isVisible() || isUnloaded()) return;
    Command2_Click();
}

void Form26::Form_KeyPress(int& keyAscii) {
    if (keyAscii != vb::vbKeyEscape) return;
    // Escape is set to 0 so the focused control never gets it; it then runs Command3's click, the
    // help message.
    keyAscii = 0;
    Command3->press();
}

void Form26::Command1_Click() {
    // Sends the query last built into Text1, not one built from the combos' current text.
    a = Text1->Text();
    const QString target = address(a);
    if (target.isEmpty()) {
        vb::MsgBox(QStringLiteral("The spousal support predictor is unavailable: no server is set up for it in "
                                  "this installation."),
                   vb::vbOKOnly, Title);
        // With no address the window stays open.
        return;
    }
    try {
        // A vb::Error from showPage is caught and dropped; either way the window unloads
        // afterwards.
        Form18::showPage(forms, target, 15000, 1500, true);
    } catch (const vb::Error&) {
        // Without the help browser there is nothing to show the answer in; the help message names the causes.
    }
    Unload();
}

void Form26::Command2_Click() {
    forms.Form1().Show();
    Unload();
}

void Form26::Command3_Click() {
    // The message's paragraphs are separated by blank lines.
    const QString gap = CrLf + CrLf;
    vb::MsgBox(QStringLiteral("Spousal support calculation is a new, optional feature designed to estimate or "
                              "predict spousal support, based upon the information you have already entered into "
                              "the program for this case.") +
                   gap +
                   QStringLiteral("There are no spousal support guidelines in Iowa.  These results may or may not "
                                  "be helpful to you in your case.") +
                   gap +
                   QStringLiteral("This feature uses frequently updated data from the Iowa Court of Appeals and "
                                  "guidelines from other states.") +
                   gap +
                   QStringLiteral("If a result does not appear, check your computer firewall and internet "
                                  "connection."),
               vb::vbOKOnly, Title);
}
