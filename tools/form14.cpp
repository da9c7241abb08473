/*
 * Builds the medical-support window: a read-only statement on the left, and on the right an
 * estimator whose ZIP code, county, ages, check boxes and chosen income become a plan-search
 * address opened in the user's browser. Each activation resets the entries, reloads the parents'
 * names and incomes from the main window and Form5, and restores the last ZIP code and county from
 * the user's files. The browser button checks the entries in order, saves the ZIP code and county,
 * takes the county's code from the county file, and then has createurl build `turl` before the
 * address is opened.
 */
#include "tools/form14.h"

#include "documents/form5.h"
#include "main/form1.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "platform/wholefile.h"
#include "platform/webview.h"
#include "tools/iowazips.h"
#include "tools/windowprint.h"

#include <QUrl>

const QString Form14::MarketplaceSite = QStringLiteral("https://www.healthcare.gov");
const QString Form14::MarketplaceName = QStringLiteral("HealthCare.gov");

namespace {

using vb::CrLf;
// Shared by the right-hand frame and all seventeen check boxes, so the boxes match the frame's
// background.
const QColor Orange = vb::RGB(255, 224, 192);

// Percent-encodes a value for the address; for example "50 01" becomes "50%2001". The encoded
// bytes are plain ASCII, so reading them as Latin-1 keeps them unchanged.
QString encoded(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

Form14::Form14(Forms& owner) : AppForm(owner) {
    using namespace vb;
    setCaption(QStringLiteral("Medical Support Information"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Move(0, 0, 11550, 8100);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(8.25);
    setFont(arial);

    auto* left = make<Frame>(QStringLiteral("Frame1"), this, 120, 120, 5520, 7500);
    left->setBackColor(RGB(192, 192, 255));
    left->setStyleSheet(QStringLiteral("QGroupBox { border-radius: 12px; background: rgb(192,192,255); }"));
    auto* right = make<Frame>(QStringLiteral("Frame2"), this, 5760, 120, 5640, 7500);
    right->setBackColor(Orange);
    right->setStyleSheet(QStringLiteral("QGroupBox { border-radius: 12px; background: rgb(255,224,192); }"));

    // Makes a named label inside the given frame; the caption defaults to empty, which suits
    // labels whose text is set later.
    auto label = [this](QWidget* in, const QString& name, int l, int t, int w, int h, const QString& caption = {}) {
        auto* lb = make<Label>(name, in, l, t, w, h);
        lb->setCaption(caption);
        return lb;
    };
    Label* title = label(left, QStringLiteral("Label3"), 120, 120, 5280, 450, QStringLiteral("Cash Medical Calculation"));
    QFont big = arial;
    big.setPointSize(18);
    title->setFont(big);
    // The statement area spans most of the left frame, and its text can be selected with the mouse
    // so it can be copied.
    Label1 = label(left, QStringLiteral("Label1"), 120, 600, 5280, 6800);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);

    Label22 = label(right, QStringLiteral("Label22"), 120, 100, 5400, 330, QStringLiteral("ACA Control Panel"));
    QFont heading = arial;
    heading.setPointSize(12);
    heading.setBold(true);
    Label22->setFont(heading);
    Label2 = label(right, QStringLiteral("Label2"), 120, 430, 5400, 255,
                   QStringLiteral("Affordable Care Act Estimator at ") + MarketplaceName);

    label(right, QStringLiteral("Label28"), 120, 800, 1100, 255, QStringLiteral("ZIP CODE:"));
    Combo6 = make<ComboBox>(QStringLiteral("Combo6"), right, 1260, 760, 1200, 315);
    // The ZIP list holds every code in iowazips::codes, but the box still takes typed text, which
    // Command1_Click checks.
    for (int zip : iowazips::codes)
        Combo6->AddItem(QString::number(zip));
    Label29 = label(right, QStringLiteral("Label29"), 2640, 800, 900, 255, QStringLiteral("COUNTY:"));
    Label29->setCursor(Qt::PointingHandCursor);
    Combo7 = make<ComboBox>(QStringLiteral("Combo7"), right, 3540, 760, 1900, 315);
    try {
        // The county file lists Iowa's counties in alphabetical order, each after its code.
        for (const QString& line : textfile::readLines(platform::programFolder() + QStringLiteral("vdlcountyfips.txt")))
            if (line.size() > 5) Combo7->AddItem(line.mid(5).trimmed());
    } catch (const vb::Error&) {
        // Without the file the county is typed; its look-up then says it cannot be processed.
    }

    label(right, QStringLiteral("Label9"), 120, 1200, 2400, 255, QStringLiteral("INCOME"))->setFontBold(true);
    label(right, QStringLiteral("Label10"), 4680, 1200, 700, 255, QStringLiteral("Select"))->setFontBold(true);
    Label5 = label(right, QStringLiteral("Label5"), 120, 1500, 2900, 255);
    Label7 = label(right, QStringLiteral("Label7"), 3060, 1500, 1500, 255);
    Check1 = make<CheckBox>(QStringLiteral("Check1"), right, 4800, 1480, 300, 255);
    Label6 = label(right, QStringLiteral("Label6"), 120, 1800, 2900, 255);
    Label8 = label(right, QStringLiteral("Label8"), 3060, 1800, 1500, 255);
    Check2 = make<CheckBox>(QStringLiteral("Check2"), right, 4800, 1780, 300, 255);
    label(right, QStringLiteral("Label12"), 120, 2140, 2900, 255, QStringLiteral("Income for ACA calculation:"));
    Label11 = label(right, QStringLiteral("Label11"), 3060, 2140, 1500, 255);
    Label11->setFontBold(true);
    // The three amount labels align right, so their money figures line up in one column.
    for (Label* l : {Label7, Label8, Label11})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    label(right, QStringLiteral("Label13"), 120, 2560, 2000, 255, QStringLiteral("PEOPLE"))->setFontBold(true);
    const char* columns[] = {"Age", "Smokes", "Pregnant", "Already Insured Medicaid CHIP"};
    const int columnLeft[] = {2100, 2880, 3600, 4320};
    for (int i = 0; i < 4; ++i) {
        // Headers take the names Label14 to Label17. The last column is 1200 wide instead of 720
        // because its caption is long; bottom alignment puts single-line and wrapped captions on
        // the same baseline.
        Label* h = label(right, QStringLiteral("Label%1").arg(14 + i), columnLeft[i], 2460, i == 3 ? 1200 : 720,
                         460, QString::fromLatin1(columns[i]));
        h->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    }
    // Pointers to the member pointers, so the row loop below can assign Combo1 to Combo5 and
    // Check3 to Check17 in turn.
    ComboBox** ages[] = {&Combo1, &Combo2, &Combo3, &Combo4, &Combo5};
    CheckBox** smokes[] = {&Check3, &Check4, &Check5, &Check6, &Check7};
    CheckBox** pregnant[] = {&Check8, &Check9, &Check10, &Check11, &Check12};
    CheckBox** insured[] = {&Check13, &Check14, &Check15, &Check16, &Check17};
    int top = 2980;
    for (int row = 0; row < 5; ++row) {
        // Rows 0 and 1 are the parents, and their names come in at activation through Label18 and
        // Label19. Rows 2 to 4 read "Child 1" to "Child 3".
        Label* name = label(right, QStringLiteral("Label%1").arg(18 + row), 120, top + 30, 1900, 255,
                            row < 2 ? QString() : QStringLiteral("Child %1").arg(row - 1));
        if (row == 0) Label18 = name;
        if (row == 1) Label19 = name;
        *ages[row] = make<ComboBox>(QStringLiteral("Combo%1").arg(row + 1), right, columnLeft[0], top, 660, 315);
        *smokes[row] = make<CheckBox>(QStringLiteral("Check%1").arg(row + 3), right, columnLeft[1] + 200, top, 300, 285);
        *pregnant[row] = make<CheckBox>(QStringLiteral("Check%1").arg(row + 8), right, columnLeft[2] + 200, top, 300, 285);
        *insured[row] = make<CheckBox>(QStringLiteral("Check%1").arg(row + 13), right, columnLeft[3] + 200, top, 300, 285);
        // Rows step by 380 from 2980, so the fifth row starts at 4500 and ends at 4815, above the
        // note at 4960.
        top += 380;
    }
    for (CheckBox* c : {Check1, Check2, Check3, Check4, Check5, Check6, Check7, Check8, Check9, Check10, Check11,
                        Check12, Check13, Check14, Check15, Check16, Check17})
        c->setBackColor(Orange);

    Label* note = label(right, QStringLiteral("Label23"), 120, 4960, 5400, 480,
                        QStringLiteral("Premiums are only calculated to 3+ children. There may exist tax benefits by "
                                       "adding kids at ") +
                            MarketplaceName);
    note->setForeColor(RGB(0, 128, 0));
    auto* green = make<Frame>(QStringLiteral("Frame3"), right, 120, 5520, 3300, 600);
    green->setBackColor(RGB(0, 192, 0));
    Command1 = make<CommandButton>(QStringLiteral("Command1"), green, 90, 90, 3120, 420);
    Command1->setCaption(QStringLiteral("Open In External Browser"));
    Command2 = make<CommandButton>(QStringLiteral("Command2"), right, 3600, 5610, 1500, 420);
    Command2->setCaption(QStringLiteral("Help"));

    // ---- Events
    Check1->Click = [this] { incomeChoice(); };
    Check2->Click = [this] { incomeChoice(); };
    // Trims the ZIP text and cuts it to five characters once it reaches six; "502651" becomes
    // "50265", while a five-character entry is kept.
    Combo6->Change = [this] {
        QString zip = Combo6->Text().trimmed();
        if (zip.size() >= 6) zip = zip.left(5);
        Combo6->setText(zip);
    };
    Combo7->Change = [this] { Combo7->setText(Combo7->Text().trimmed()); };
    for (ComboBox** age : ages) {
        ComboBox* box = *age;
        // Clears an age of more than two characters when the box loses focus, so "100" is dropped
        // and "99" is kept.
        box->LostFocus = [box] {
            if (box->Text().size() > 2) box->setText(QString());
        };
    }
    // A pick from any list moves the focus to the browser button. That takes the focus off an age
    // box, so its LostFocus check runs.
    for (ComboBox* list : {Combo1, Combo2, Combo3, Combo4, Combo5, Combo6, Combo7})
        list->Click = [this] { Command1->SetFocus(); };
    Command1->Click = [this] { Command1_Click(); };
    Command2->Click = [this] { Command2_Click(); };
    Label29->Click = [this] { Label29_Click(); };
}

// The five rows in screen order. Only the first two are parents, which createurl sends as
// parent=1. The array is built anew on each call from the current member pointers.
std::array<Form14::Person, 5> Form14::people() const {
    return {{{Combo1, Check3, Check8, Check13, true},
             {Combo2, Check4, Check9, Check14, true},
             {Combo3, Check5, Check10, Check15, false},
             {Combo4, Check6, Check11, Check16, false},
             {Combo5, Check7, Check12, Check17, false}}};
}

// A remembered-value file is the main window's `userp` prefix followed by the file name.
QString Form14::configFile(const char* name) const {
    return forms.Form1().userp + QString::fromLatin1(name);
}

// Runs on each activation, so earlier entries never survive a reopening. Both income boxes are set
// without firing Click, which is why `secretincome` is summed directly here rather than through
// incomeChoice.
void Form14::Form_Activate() {
    try {
        for (vb::Label* l : {Label5, Label6, Label7, Label8, Label11})
            l->setCaption(QString());
        for (const Person& p : people())
            p.age->setText(QString());
        Combo6->setText(QString());
        Combo7->setText(QStringLiteral("Adair"));
        const Form1& f1 = forms.Form1();
        const QString ncp = f1.Text1->Text().isEmpty() ? QStringLiteral("Noncustoidal Parent") : f1.Text1->Text();
        const QString cp = f1.Text2->Text().isEmpty() ? QStringLiteral("Custodial Parent") : f1.Text2->Text();
        Label5->setCaption(ncp);
        Label18->setCaption(ncp);
        Label6->setCaption(cp);
        Label19->setCaption(cp);
        const Form5& f5 = forms.Form5();
        Label7->setCaption(vb::money(f5.grossincomeyr1));
        Label8->setCaption(vb::money(f5.grossincomeyr2));
        secretincome = f5.grossincomeyr1 + f5.grossincomeyr2;
        Label11->setCaption(vb::money(secretincome));
        Check1->setValueQuietly(1);
        Check2->setValueQuietly(1);
        const auto& list = people();
        for (size_t row = 0; row < list.size(); ++row) {
            vb::ComboBox* age = list[row].age;
            // The age lists are filled once: a later activation finds items already there and
            // skips them. Parents get ages 14 to 70, children 0 to 21.
            if (age->ListCount() > 0) continue;
            const int from = row < 2 ? 14 : 0, to = row < 2 ? 70 : 21;
            for (int n = from; n <= to; ++n)
                age->AddItem(QString::number(n));
        }
        // The remembered values are read last. If the ZIP file is missing, the thrown error also
        // skips the county read, and the county stays "Adair".
        Combo6->setText(textfile::readFirstLine(configFile("rememberzipcode.txt")));
        Combo7->setText(textfile::readFirstLine(configFile("remembercounty.txt")));
    } catch (const vb::Error&) {
        // A ZIP code or county not remembered yet leaves the defaults.
    }
}

void Form14::Form_Deactivate() {
    // Skips the hand-back while the window is hidden or unloading. Otherwise, losing activation
    // returns the user to the main window and hides this one.
    if (!isVisible() || isUnloaded()) return;
    forms.Form1().Show();
    Hide();
}

void Form14::incomeChoice() {
    const Form5& f5 = forms.Form5();
    const bool first = Check1->Value() == 1, second = Check2->Value() == 1;
    // Only checked parents' incomes count. With 30000 and 20000 and only Check1 ticked, the
    // estimate uses 30000; with neither box ticked it uses 0.
    secretincome = (first ? f5.grossincomeyr1 : 0) + (second ? f5.grossincomeyr2 : 0);
    Label11->setCaption(vb::money(secretincome));
}

void Form14::Command1_Click() {
    bool anyAge = false;
    for (const Person& p : people())
        anyAge = anyAge || !p.age->Text().trimmed().isEmpty();
    // At least one non-blank age is required; rows with blank ages are left out later by
    // createurl.
    if (!anyAge) {
        vb::MsgBox(QStringLiteral("Enter age for people to consider.  Leave any extra age boxes empty."));
        return;
    }
    const QString zip = Combo6->Text();
    if (zip.trimmed().isEmpty()) {
        vb::MsgBox(QStringLiteral("Please enter a zip code.  Health care costs change from zip code to zip code."));
        return;
    }
    const double zipValue = vb::val(zip);
    // Accepts only values from 50001 to 52809. "60601" or "5000" fails here, and nothing is saved.
    if (zipValue < 50001 || zipValue > 52809) {
        vb::MsgBox(QStringLiteral("Zip code ") + zip + QStringLiteral(" is not accurate. Please re-enter zip code."));
        return;
    }
    try {
        // The ZIP code is saved before the county is checked, so it is remembered even when the
        // county is missing or unknown. A write error shows the browser message below.
        textfile::writeLines(configFile("rememberzipcode.txt"), {zip});
        const QString county = Combo7->Text();
        if (county.trimmed().isEmpty()) {
            vb::MsgBox(
                QStringLiteral("Please enter a county.  Health care costs change from county to county."));
            return;
        }
        // The county's whole name after its code: "Clay" is not "Clayton".
        QString found;
        for (const QString& line : textfile::readLines(platform::programFolder() + QStringLiteral("vdlcountyfips.txt"))) {
            // Compares the whole trimmed name after the five-character code, so a name that only
            // begins the same way does not match.
            if (line.size() > 5 && line.mid(5).trimmed() == county.trimmed()) {
                found = line;
                break;
            }
        }
        if (found.isEmpty()) {
            vb::MsgBox(QStringLiteral("Unable to process ") + county + QStringLiteral(" county"));
            return;
        }
        // The matched line is kept for Label29_Click, and its first five characters are the county
        // code that createurl puts in the address.
        countyLine_ = found;
        fips = found.left(5);
        textfile::writeLines(configFile("remembercounty.txt"), {county});
        createurl();
        // externalHandler() returns the function that opens an address outside the program; any
        // vb::Error on this path reports a browser failure.
        platform::WebView::externalHandler()(QUrl(turl));
    } catch (const vb::Error&) {
        vb::MsgBox(QStringLiteral("Unable to launch external browser"));
    }
}

void Form14::createurl() {
    const QString zip = encoded(Combo6->Text());
    // The ZIP code goes both into the path and into the zip parameter further down, encoded the
    // same way.
    QString url = MarketplaceSite + QStringLiteral("/see-plans/") + zip + QStringLiteral("/results/?county=") +
                  encoded(fips.trimmed());
    // A checked box gives "1" and an unchecked one gives nothing, so the parameter stays present
    // but empty, as in "&smoker=".
    auto flag = [](const vb::CheckBox* c) { return c->Value() == 1 ? QStringLiteral("1") : QString(); };
    // For example, ZIP "50010" and one parent aged 40 who smokes gives
    // ".../see-plans/50010/results/?county=…&age=40&smoker=1&parent=1&pregnant=&mec=&zip=50010&income=…&step=4".
    for (const Person& p : people()) {
        if (p.age->Text().trimmed().isEmpty()) continue;
        url += QStringLiteral("&age=") + encoded(p.age->Text()) + QStringLiteral("&smoker=") + flag(p.smokes) +
               (p.parent ? QStringLiteral("&parent=1&pregnant=") : QStringLiteral("&parent=&pregnant=")) +
               flag(p.pregnant) + QStringLiteral("&mec=") + flag(p.insured);
    }
    url += QStringLiteral("&zip=") + zip + QStringLiteral("&income=") + encoded(vb::plainNumber(secretincome)) +
           QStringLiteral("&step=4");
    // The address is kept in `turl`, part of the state the window keeps while it is closed.
    turl = url;
}

void Form14::Command2_Click() {
    const QStringList text = {
        QStringLiteral("This feature very quickly estimates health care plans under the Affordable Care Act "
                       "specifically for your client."),
        QString(),
        QStringLiteral("To use this feature..."),
        QString(),
        QStringLiteral("   1. Enter a zip code where the child lives.  Type or use down arrow."),
        QString(),
        QStringLiteral("   2. Select the income to use by checking one or both boxes"),
        QString(),
        QStringLiteral("   3. Enter an age for each person desired and leave extra age boxes blank.  Check any "
                       "appropriate boxes."),
        QString(),
        QStringLiteral("       Ages are required.  Only people showing ages will be calculated."),
        QStringLiteral("       The monthly premium is calculated using up to 3 children.  Four children doesn't "
                       "change the premium."),
        QString(),
        QStringLiteral("   4. Click the button 'Open in External Browser'"),
        QString(),
        QStringLiteral("   Consider low income tax benefits by completing an application at ") + MarketplaceName +
            QStringLiteral("."),
    };
    // Empty entries become blank lines once joined with CrLf.
    vb::MsgBox(text.join(CrLf));
}

void Form14::Label29_Click() {
    try {
        const Form1& main = forms.Form1();
        // Prints the last looked-up county line, or the statement `a` if no county has been looked
        // up since the window was created. The PDF goes to the client folder.
        windowprint::printText(main.userp, countyLine_.isEmpty() ? a : countyLine_,
                               main.clientFolder() + QStringLiteral("Medical Support.pdf"));
    } catch (const vb::Error&) {
        // Printing is a convenience here; a failure says nothing.
    }
}
