// The panels of the affidavit window: dates, assets, retainer fees, income deductions, residence, expenses,
// installments and requests.

#include "documents/affidavit/affidavitlists.h"
#include "documents/affidavit/form2.h"
#include "platform/dialogs.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSignalBlocker>

namespace {

// Every list panel's add handler shows this when a trimmed amount is wider than its column in the
// row.
const QString AmountTooWide = QStringLiteral("This amount is too large to fit on the affidavit.");

// The keys an amount box takes: digits, one point, backspace.
void amountKeys(vb::TextBox* box, int& keyAscii) {
    // Key code 8 is backspace, which always passes, even in a box that already holds its point.
    if (keyAscii == 8) return;
    // Only code 46 ('.') and codes 48 to 57 ('0' to '9') get past this test. Every other key,
    // Enter (13) included, is set to 0 and so swallowed.
    if (keyAscii < 46 || keyAscii == 47 || keyAscii > 57) {
        keyAscii = 0;
        return;
    }
    // A second point is dropped: with "12.5" in the box a typed '.' becomes 0, while a '7' passes.
    if (keyAscii == '.' && box->Text().contains(u'.')) keyAscii = 0;
}

// An amount box's text in its "###0.00" form when it holds a number; anything else ("Unknown") stays.
void formatAmount(vb::TextBox* box) {
    // Matches optional blanks, digits, at most one point, digits and blanks. It also matches ""
    // and ".", which the digit test below turns away.
    static const QRegularExpression number(QStringLiteral("^\\s*[0-9]*\\.?[0-9]*\\s*$"));
    const QString text = box->Text();
    // Empty text, text with letters such as "Unknown", and a lone point are left exactly as they
    // are.
    if (text.trimmed().isEmpty() || !number.match(text).hasMatch() || !text.contains(QRegularExpression("[0-9]")))
        return;
    // For example "12.5" becomes "12.50" and "7" becomes "7.00".
    box->setText(vb::format(vb::val(text), QStringLiteral("###0.00")));
}

// The same "###0.00" form that formatAmount gives, used for amounts read back from list rows.
QString fixed(double value) {
    return vb::format(value, QStringLiteral("###0.00"));
}

// A row's description (its first 30 columns) equals the typed one, whatever the case and the blanks.
bool sameDescription(const QString& row, const QString& description) {
    // Only the first 30 columns are compared because every row starts with its description padded
    // to 30. So " car " matches a row that starts with "Car" followed by blanks.
    return row.left(30).trimmed().toLower() == description.trimmed().toLower();
}

// The row the typed description names: the selected row when it matches, else the first that matches.
int matchingRow(const vb::ListBox* list, const QString& description) {
    // The selected row is tried first, so among rows with the same description the one already
    // chosen stays the one Replace and Delete use. The result is -1 when nothing matches, an empty
    // list included.
    const int selected = list->ListIndex();
    if (selected >= 0 && sameDescription(list->List(selected), description)) return selected;
    for (int i = 0; i < list->ListCount(); ++i)
        if (sameDescription(list->List(i), description)) return i;
    return -1;
}

// Marks a row as the one Replace and Delete act on, without its click.
void selectQuietly(vb::ListBox* list, int row) {
    // The blocker holds back the list's signals only until this function returns. Callers pass -1
    // to leave no row chosen.
    const QSignalBlocker block(list);
    list->setCurrentRow(row);
}

// Columns first..last (one-based) of a row.
QString columns(const QString& row, int first, int last) {
    // Columns are one-based and inclusive: columns(row, 36, 46) is row.mid(35, 11), the eleven
    // characters of an asset's market value.
    return row.mid(first - 1, last - first + 1);
}

// The order is used by position. The ownership combo's key string "jhwc3pr" picks the i-th entry
// for its i-th letter, and the one-letter codes are what asset rows hold in column 33.
const std::pair<const char*, const char*> Owners[] = {{"Joint", "J"},          {"Husband", "H"},
                                                      {"Wife", "W"},           {"With Child", "C"},
                                                      {"With 3rd Party", "T"}, {"Petitioner", "P"},
                                                      {"Respondent", "R"}};

// Runs f and turns a vb::Error into a log entry with the site tag and the error's number. The
// handler then returns normally, with the window as it stood at the throw. Other exception types
// are not caught here.
template <class F> void logged(const char* site, F&& f) {
    try {
        f();
    } catch (const vb::Error& e) {
        affidavitlists::logFailure(site, e.number());
    }
}

// Word wrap is off so that a caption padded with blanks stays on one line and its words keep their
// measured places.
vb::Label* headingLabel(vb::Label* label, const QString& caption) {
    label->setCaption(caption);
    label->setWordWrap(false);
    return label;
}

// A column heading: its word, the span of its column (pixels in the panel, from left to right) and how the
// word sits in that span.
struct ColumnHeading {
    const char* word;
    std::pair<int, int> span;
    Qt::Alignment align = Qt::AlignLeft;
};

// A row of column headings as the one caption of its label, each word moved by blanks over its column: the
// words stand over boxes and list columns, which fixed blanks cannot reach in a proportional font.
void columnHeadings(vb::Label* label, std::initializer_list<ColumnHeading> headings) {
    // Widths are measured in the label's own font, the one its caption is drawn in.
    const QFontMetrics fm(label->font());
    // origin is where the caption's first character lands in panel coordinates, the same
    // coordinates the spans use.
    const int origin = label->x() + label->contentsRect().left();
    QString caption;
    for (const ColumnHeading& h : headings) {
        const QString word = QString::fromLatin1(h.word);
        const int width = fm.horizontalAdvance(word);
        // start is the panel x where the word must begin. Left alignment uses the span's left
        // edge, right alignment ends the word on the right edge, and centring splits the slack. A
        // 60-pixel word in span 300..400 starts at 340 right-aligned or at 320 centred.
        int start = h.span.first;
        if (h.align & Qt::AlignRight)
            start = h.span.second - width;
        else if (h.align & Qt::AlignHCenter)
            start = (h.span.first + h.span.second - width) / 2;
        // At least one blank separates two words, even when the previous word already runs past
        // this word's start.
        if (!caption.isEmpty()) caption += u' ';
        // Blanks are added until the caption's width reaches start. The word therefore begins at
        // the first blank boundary at or past start, never before it.
        while (origin + fm.horizontalAdvance(caption) < start)
            caption += u' ';
        caption += word;
    }
    headingLabel(label, caption);
}

// The span of a box's text, a few pixels in from its frame.
std::pair<int, int> boxSpan(const QWidget* box) {
    // The 3-pixel inset lines a left-aligned heading up with the text inside the box rather than
    // with its border. The right end is the box's outer edge.
    return {box->x() + 3, box->x() + box->width()};
}

// The span of columns first..last (one-based) of a list's fixed-pitch rows.
std::pair<int, int> listColumns(const vb::ListBox* list, int first, int last) {
    // In a fixed-pitch font every column is as wide as '0'.
    const int column = QFontMetrics(list->font()).horizontalAdvance(u'0');
    // text is the panel x of column 1: the list's left edge plus its frame, the style's focus
    // margin and one pixel. With 8-pixel columns and text at 210, columns 36 to 46 span 490 to
    // 578.
    const int text = list->x() + list->frameWidth() +
                     list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    return {text + (first - 1) * column, text + last * column};
}

QFont fixedPitch(const char* family) {
    QFont font(QString::fromLatin1(family));
    // The monospace style hint and fixed pitch let Qt fall back to some monospace font when the
    // named family is missing. Both listColumns and the fixed row layouts rely on equal-width
    // characters.
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSize(9);
    return font;
}

} // namespace

// ---- Dates -------------------------------------------------------------------------------------------------

void Form2::buildDatesPanel() {
    // Every panel frame is made at left 3300, top 200 in the window, so all panels occupy the same
    // area to the right of the section menu.
    Frame1 = make<vb::Frame>(QStringLiteral("Frame1"), this, 3300, 200, 7400, 3000);
    QStringList months, days;
    for (int m = 1; m <= 12; ++m)
        months << QLocale(QLocale::English).monthName(m);
    for (int d = 1; d <= 31; ++d)
        days << dayName(d);
    // The year lists offer only these three years.
    const QStringList years = {QStringLiteral("2014"), QStringLiteral("2015"), QStringLiteral("2016")};
    auto dateRow = [&](int first, int top, const char* heading, vb::Label*& today, vb::Label*& blank,
                       int todayNumber, int blankNumber) {
        // The heading label is named from first + 40: Label44 for the first row and Label47 for
        // the second.
        auto* label = make<vb::Label>(QStringLiteral("Label%1").arg(first + 40), Frame1, 200, top, 5000, 255);
        headingLabel(label, QString::fromLatin1(heading));
        const QStringList* lists[] = {&months, &days, &years};
        const int widths[] = {1500, 900, 900};
        int left = 200;
        for (int k = 0; k < 3; ++k) {
            // A row's three combos are numbered first, first+1 and first+2 (4 to 6, then 7 to 9)
            // and are filed under those numbers in comboBoxes.
            auto* combo = make<vb::ComboBox>(QStringLiteral("Combo%1").arg(first + k), Frame1, left, top + 300,
                                             widths[k], 315);
            combo->AddItems(*lists[k]);
            // After a choice, focus goes back to the section menu.
            combo->Click = [this] { List1->SetFocus(); };
            comboBoxes[size_t(first + k)] = combo;
            left += widths[k] + 100;
        }
        // today and blank are references, so these lines set Label34 and Label35, or Label36 and
        // Label37, directly.
        today = make<vb::Label>(QStringLiteral("Label%1").arg(todayNumber), Frame1, 4000, top + 330, 1200, 255);
        today->setCaption(QStringLiteral("Set to today"));
        blank = make<vb::Label>(QStringLiteral("Label%1").arg(blankNumber), Frame1, 5400, top + 330, 1200, 255);
        blank->setCaption(QStringLiteral("Leave blank"));
        for (vb::Label* link : {today, blank}) {
            link->setUnderline(true);
            link->setForeColor(QColor(0, 0, 128));
        }
    };
    dateRow(4, 400, "Date Of Financial Status Information", Label34, Label35, 34, 35);
    dateRow(7, 1400, "Date Sworn To Notary Public", Label36, Label37, 36, 37);
    // The named members are read from comboBoxes once both rows exist, because the click handlers
    // below use them.
    Combo4 = comboBoxes[4], Combo5 = comboBoxes[5], Combo6 = comboBoxes[6];
    Combo7 = comboBoxes[7], Combo8 = comboBoxes[8], Combo9 = comboBoxes[9];
    // Leave blank writes blanks, not empty text, into its row's three boxes. The month gets 10
    // blanks in the first row and 9 in the second.
    auto blanks = [](vb::ComboBox* month, vb::ComboBox* day, vb::ComboBox* year, int monthWidth) {
        month->setText(QString(monthWidth, u' '));
        day->setText(QString(4, u' '));
        year->setText(QString(5, u' '));
    };
    // Each Set to today link acts on its own row only: Label34 on combos 4 to 6, Label36 on combos
    // 7 to 9.
    Label34->Click = [this] { setToday(Combo4, Combo5, Combo6); };
    Label36->Click = [this] { setToday(Combo7, Combo8, Combo9); };
    Label35->Click = [this, blanks] { blanks(Combo4, Combo5, Combo6, 10); };
    Label37->Click = [this, blanks] { blanks(Combo7, Combo8, Combo9, 9); };
}

// ---- Assets ------------------------------------------------------------------------------------------------

void Form2::buildAssetPanel() {
    Frame2 = make<vb::Frame>(QStringLiteral("Frame2"), this, 3300, 200, 7400, 5850);
    Label3 = make<vb::Label>(QStringLiteral("Label3"), Frame2, 200, 200, 7000, 285);
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setForeColor(Qt::blue);
    Label4 = make<vb::Label>(QStringLiteral("Label4"), Frame2, 200, 520, 7000, 255);
    Text3 = make<vb::TextBox>(QStringLiteral("Text3"), Frame2, 200, 800, 3000, 315);
    // 30 characters is the width of the description field, columns 1 to 30, of an asset row.
    Text3->setMaxLength(30);
    Combo1 = make<vb::ComboBox>(QStringLiteral("Combo1"), Frame2, 3300, 800, 1470, 315);
    // Combo1 lists the seven owners in the order of Owners.
    for (const auto& [owner, letter] : Owners)
        Combo1->AddItem(QString::fromLatin1(owner));
    Text4 = make<vb::TextBox>(QStringLiteral("Text4"), Frame2, 4800, 800, 1150, 315);
    Text5 = make<vb::TextBox>(QStringLiteral("Text5"), Frame2, 6050, 800, 1150, 315);
    Label33 = make<vb::Label>(QStringLiteral("Label33"), Frame2, 4800, 1140, 2400, 255);
    Label33->setCaption(QStringLiteral("(Press 'U' for Unknown)"));
    Command17 = make<vb::CommandButton>(QStringLiteral("Command17"), Frame2, 200, 1450, 900, 330);
    Command17->setCaption(QStringLiteral("Clear"));
    Command1 = make<vb::CommandButton>(QStringLiteral("Command1"), Frame2, 4800, 1450, 1100, 330);
    Command1->setFontBold(true);
    Command1->setCaption(QStringLiteral("Add"));
    Command2 = make<vb::CommandButton>(QStringLiteral("Command2"), Frame2, 6050, 1450, 1100, 330);
    Command2->setCaption(QStringLiteral("Delete"));
    Label5 = make<vb::Label>(QStringLiteral("Label5"), Frame2, 200, 1900, 7000, 255);
    List2 = make<vb::ListBox>(QStringLiteral("List2"), Frame2, 200, 2180, 7000, 2700);
    // The list is sorted, so an added row lands where its text sorts, which is by description
    // first.
    List2->Sorted = true;
    List2->setFont(fixedPitch("Fixedsys"));
    // Each heading is placed over the entry box it names.
    columnHeadings(Label4, {{"Description", boxSpan(Text3)},
                            {"Ownership", boxSpan(Combo1)},
                            {"Market Value", boxSpan(Text4)},
                            {"Encumbrance", boxSpan(Text5)}});
    // Over the list the amounts stand right-aligned in their columns; the ownership, one letter, ends its
    // heading so that the heading keeps clear of the market value's.
    columnHeadings(Label5, {{"Description", listColumns(List2, 1, 30)},
                            {"Ownership", listColumns(List2, 33, 33), Qt::AlignRight},
                            {"Market Value", listColumns(List2, 36, 46), Qt::AlignRight},
                            {"Encumbrance", listColumns(List2, 48, 58), Qt::AlignRight}});
    Label23 = make<vb::Label>(QStringLiteral("Label23"), Frame2, 200, 4950, 7000, 500);

    // Eleven characters fill the 11-column amount fields of a row. "Unknown", at 7 characters,
    // fits as well.
    for (vb::TextBox* box : {Text4, Text5}) {
        box->setMaxLength(11);
        box->setAlignmentRight();
        box->KeyPress = [box](int& keyAscii) {
            // 'u' or 'U' writes "Unknown" into the box. amountKeys then drops the letter itself,
            // since it is neither '.' nor a digit.
            if (keyAscii == 'u' || keyAscii == 'U') box->setText(QStringLiteral("Unknown"));
            amountKeys(box, keyAscii);
        };
        // Leaving the box formats a typed number; "Unknown" stays as it is.
        box->LostFocus = [box] { formatAmount(box); };
    }
    Text3->Change = [this] { assetDescriptionChange(); };
    Text3->KeyDown = [this](int keyCode, int) {
        // Enter in the description sends focus to the section menu.
        if (keyCode == vb::vbKeyReturn) List1->SetFocus();
    };
    Text3->KeyPress = [this](int& keyAscii) {
        if (keyAscii != 13) return;
        Text3->SetFocus();
        help();
    };
    // Combo1 takes no typing. Its KeyPress maps a letter to an owner and then drops every key.
    Combo1->TakesTyping = false;
    Combo1->KeyPress = [this](int& keyAscii) {
        const QChar key = QChar(keyAscii).toLower();
        // 'j' picks Joint, 'h' Husband, 'w' Wife, 'c' With Child, '3' With 3rd Party, 'p'
        // Petitioner and 'r' Respondent. Any other key changes nothing.
        const char* const keys = "jhwc3pr";
        for (int i = 0; i < 7; ++i)
            if (key == QLatin1Char(keys[i])) Combo1->setText(QString::fromLatin1(Owners[i].first));
        keyAscii = 0;
    };
    Combo1->Click = [this] {
        List1->SetFocus();
        // After a choice, focus ends on the market value box.
        Text4->SetFocus();
    };
    Text4->KeyDown = [this](int keyCode, int) {
        // Enter in the market value box goes to the asset list. Enter in the encumbrance box goes
        // to the section menu.
        if (keyCode == vb::vbKeyReturn) List2->SetFocus();
    };
    Text5->KeyDown = [this](int keyCode, int) {
        if (keyCode == vb::vbKeyReturn) List1->SetFocus();
    };
    Command1->Click = [this] { assetAdd(); };
    Command2->Click = [this] { assetDelete(); };
    Command17->Click = [this] { assetClear(); };
    // A vb::Error raised while filling the boxes from the clicked row is logged under "L2" and
    // goes no further.
    List2->Click = [this] { logged("L2", [this] { assetRowClick(); }); };
}

// Looks up the typed description in List2 on each change. It switches the panel between adding a
// new row and replacing or deleting a listed one.
void Form2::assetDescriptionChange() {
    // The skip flag swallows exactly one change and is cleared by that change.
    if (old == QLatin1String("-1")) {
        old.clear();
        return;
    }
    const QString description = Text3->Text().trimmed();
    // Clear shows only while there is a description.
    Command17->setVisible(!description.isEmpty());
    if (description.isEmpty()) {
        Command1->setCaption(QStringLiteral("Add"));
        Command2->setVisible(false);
        return;
    }
    // Delete stays hidden until a listed row matches.
    Command2->setVisible(false);
    // On an empty list the Add or Replace caption is left as it is.
    if (List2->ListCount() == 0) return;
    const int row = matchingRow(List2, description);
    if (row < 0) {
        Command1->setCaption(QStringLiteral("Add"));
        return;
    }
    const QString found = List2->List(row);
    // Only the amounts come from the matched row; the ownership box keeps what it holds. The
    // amounts are trimmed but not reformatted, so "    Unknown" comes back as "Unknown".
    Text4->setText(columns(found, 36, 46).trimmed());
    Text5->setText(columns(found, 48, 58).trimmed());
    Command1->setCaption(QStringLiteral("Replace"));
    Command2->setVisible(true);
    // Replace and Delete act on the row the description names, and the list shows which one.
    selectQuietly(List2, row);
    // The next change of the description skips the lookup, so for that edit the panel stays on
    // Replace with this row chosen.
    old = QStringLiteral("-1");
}

// Builds a fixed-width row from the entry boxes. It either adds the row or writes it over the
// selected one, then empties the entry.
void Form2::assetAdd() {
    if (Text3->Text().trimmed().isEmpty()) {
        vb::MsgBox(QStringLiteral("Please enter an asset description in the above boxes."));
        return;
    }
    logged("C1-", [this] {
        const QString value = Text4->Text().trimmed(), debt = Text5->Text().trimmed();
        // The check runs after trimming: each amount column is 11 characters wide.
        if (value.size() > 11 || debt.size() > 11) {
            vb::MsgBox(AmountTooWide);
            return;
        }
        const bool replace = Command1->Caption() == QLatin1String("Replace");
        const int selected = List2->ListIndex();
        // Replace with no selected row throws. logged records it under "C1-", and the list and the
        // boxes stay untouched.
        if (replace && selected < 0) throw vb::Error(vb::ErrInvalidPropertyValue);
        // The flag is set before the description is rewritten with its trimmed text, so that
        // rewrite makes no lookup.
        old = QStringLiteral("-1");
        Text3->setText(Text3->Text().trimmed());
        Combo1->setText(Combo1->Text().trimmed());
        Text4->setText(value);
        Text5->setText(debt);
        QString letter;
        for (const auto& [owner, code] : Owners)
            if (Combo1->Text() == QLatin1String(owner)) letter = QString::fromLatin1(code);
        // An ownership that is none of the seven keeps the row's columns: its column stays blank.
        if (letter.isEmpty()) letter = QStringLiteral(" ");
        // The description is padded to 30, then come two blanks, the owner letter in column 33 and
        // two blanks. The market value is right-aligned in columns 36 to 46, then one blank, then
        // the encumbrance in 48 to 58. "Car", Wife, "5000.00", "Unknown" gives "Car", 27 blanks, "
        // W  ", "    5000.00", " ", "    Unknown".
        const QString row = Text3->Text().leftJustified(30, u' ') + QStringLiteral("  ") + letter +
                            QStringLiteral("  ") + value.rightJustified(11, u' ') + QStringLiteral(" ") +
                            debt.rightJustified(11, u' ');
        // Replacing overwrites the selected row in place; adding inserts the row by sort order.
        if (replace)
            List2->setList(selected, row);
        else
            List2->AddItem(row);
        // The entry is empty again, so nothing is chosen: Clear and Delete go, and a Delete pressed now
        // cannot take the row just added or replaced.
        selectQuietly(List2, -1);
        Text3->setText(QString());
        Text4->setText(QString());
        Text5->setText(QString());
        // The ownership goes back to Joint for the next entry.
        Combo1->setText(QStringLiteral("Joint"));
        old.clear();
        Command17->setVisible(false);
        Command2->setVisible(false);
        Command1->setCaption(QStringLiteral("Add"));
        // The asset store call follows every change to List2, here and in assetDelete.
        affidavitlists::storeassets(*this);
        List2->SetFocus();
    });
}

void Form2::assetDelete() {
    logged("C2-", [this] {
        // With no row selected, nothing happens. Otherwise the row is removed, the entry is
        // emptied and the button returns to Add.
        const int selected = List2->ListIndex();
        if (selected < 0) return;
        List2->RemoveItem(selected);
        selectQuietly(List2, -1);
        Text3->setText(QString());
        Text4->setText(QString());
        Text5->setText(QString());
        Combo1->setText(QStringLiteral("Joint"));
        Command2->setVisible(false);
        Command1->setCaption(QStringLiteral("Add"));
        affidavitlists::storeassets(*this);
    });
}

void Form2::assetClear() {
    // Empties the entry and returns the panel to Add, without touching List2 or the store.
    Text3->setText(QString());
    Combo1->setText(QStringLiteral("Joint"));
    Command2->setVisible(false);
    Text4->setText(QString());
    Text5->setText(QString());
    old.clear();
    Command1->setCaption(QStringLiteral("Add"));
}

// Fills the entry from the clicked row's columns, reversing the layout that assetAdd writes.
void Form2::assetRowClick() {
    const int selected = List2->ListIndex();
    if (selected < 0) return;
    const QString row = List2->List(selected);
    Text3->setText(columns(row, 1, 30).trimmed());
    // A letter that matches no code, such as the blank written for an unlisted owner, leaves the
    // combo as it was.
    const QString letter = columns(row, 33, 33);
    for (const auto& [owner, code] : Owners)
        if (letter == QLatin1String(code)) Combo1->setText(QString::fromLatin1(owner));
    auto value = [&row](int first, int last) {
        // A field whose last column holds 'n' is read as "Unknown" right-aligned, because that
        // word ends in n. Any other field is read as a number and shown as "###0.00", so "
        // 12.5" gives "12.50".
        return columns(row, last, last) == QLatin1String("n") ? QStringLiteral("Unknown")
                                                                : fixed(vb::val(columns(row, first, last)));
    };
    Text4->setText(value(36, 46));
    Text5->setText(value(48, 58));
}

// ---- Retainer fees, income deductions, residence, requests --------------------------------------------------

void Form2::buildSmallPanels() {
    Frame3 = make<vb::Frame>(QStringLiteral("Frame3"), this, 3300, 200, 7400, 1500);
    Frame4 = make<vb::Frame>(QStringLiteral("Frame4"), this, 3300, 200, 7400, 3900);
    Frame5 = make<vb::Frame>(QStringLiteral("Frame5"), this, 3300, 200, 7400, 3000);
    Frame8 = make<vb::Frame>(QStringLiteral("Frame8"), this, 3300, 200, 7400, 2600);
    // Boxes made by this lambda are filed in boxes under their number and carry it in Index. That
    // lets textBox(n) find boxes 1, 2, 6 to 11 and 17 to 24.
    auto box = [this](int n, vb::Frame* frame, int left, int top, int width) {
        auto* b = make<vb::TextBox>(QStringLiteral("Text%1").arg(n), frame, left, top, width, 315);
        b->Index = n;
        boxes[size_t(n)] = b;
        return b;
    };
    auto label = [this](vb::Frame* frame, int left, int top, int width, const QString& caption) {
        // Every caption label here has the same name, "Caption", and none is kept in a member.
        auto* l = make<vb::Label>(QStringLiteral("Caption"), frame, left, top, width, 285);
        l->setCaption(caption);
        return l;
    };

    label(Frame3, 200, 300, 4500, QStringLiteral("Noncustodial's Attorney Retainer Fee"));
    Text6 = box(6, Frame3, 5000, 300, 1500);
    label(Frame3, 200, 800, 4500, QStringLiteral("Custodial's Attorney Retainer Fee"));
    Text7 = box(7, Frame3, 5000, 800, 1500);

    label(Frame4, 200, 250, 7000, QStringLiteral("Monthly Income Deductions For Noncustodial Parent"))
        ->setForeColor(Qt::blue);
    label(Frame4, 200, 2050, 7000, QStringLiteral("Monthly Income Deductions For Custodial Parent"))
        ->setForeColor(Qt::blue);
    // The two parents' deduction blocks share one layout, 1800 apart.
    const int blockTop[] = {600, 2400};
    // Each block holds the disability amount, the other deduction 1 description and amount, and
    // the other deduction 2 description and amount. The noncustodial amounts are boxes 8, 9 and 10
    // with descriptions 1 and 2. The custodial amounts are 20, 22 and 24 with descriptions 21 and
    // 23.
    const int numbers[2][5] = {{8, 1, 9, 2, 10}, {20, 21, 22, 23, 24}};
    for (int p = 0; p < 2; ++p) {
        const int top = blockTop[p];
        const int* n = numbers[p];
        label(Frame4, 200, top, 3000, QStringLiteral("Disability and Unemployment Insurance"));
        box(n[0], Frame4, 5400, top, 1500);
        label(Frame4, 200, top + 400, 1700, QStringLiteral("Other Deduction #1"));
        box(n[1], Frame4, 2000, top + 400, 3200);
        box(n[2], Frame4, 5400, top + 400, 1500);
        label(Frame4, 200, top + 800, 1700, QStringLiteral("Other Deduction #2"));
        box(n[3], Frame4, 2000, top + 800, 3200);
        box(n[4], Frame4, 5400, top + 800, 1500);
    }
    // The named members are set from boxes once both blocks exist.
    Text8 = boxes[8], Text1 = boxes[1], Text9 = boxes[9], Text2 = boxes[2], Text10 = boxes[10];
    Text20 = boxes[20], Text21 = boxes[21], Text22 = boxes[22], Text23 = boxes[23], Text24 = boxes[24];

    label(Frame5, 200, 300, 4800, QStringLiteral("1  Are both spouses living in the same dwelling?"));
    Combo2 = make<vb::ComboBox>(QStringLiteral("Combo2"), Frame5, 5200, 300, 1800, 315);
    Combo2->AddItems({QStringLiteral("No"), QStringLiteral("Yes")});
    auto* question2 = label(Frame5, 200, 900, 4800,
                            QStringLiteral("2  If there are children, which spouse or other          person "
                                           "has physical care of the children?"));
    // Questions 2 and 3 wrap over two lines in a label of height 500.
    question2->setWordWrap(true);
    question2->setHeight(500);
    Text11 = box(11, Frame5, 5200, 900, 1800);
    auto* question3 = label(Frame5, 200, 1700, 4800,
                            QStringLiteral("3  Do the children reside in the family dwelling         or "
                                           "elsewhere?"));
    question3->setWordWrap(true);
    question3->setHeight(500);
    Combo3 = make<vb::ComboBox>(QStringLiteral("Combo3"), Frame5, 5200, 1700, 1800, 315);
    Combo3->AddItems({QStringLiteral("Family Dwelling"), QStringLiteral("Elsewhere")});
    // Slot 1 copies Combo1, so buildAssetPanel must run before this function, or comboBox(1)
    // returns null.
    comboBoxes[1] = Combo1, comboBoxes[2] = Combo2, comboBoxes[3] = Combo3;
    for (vb::ComboBox* c : {Combo2, Combo3}) {
        c->TakesTyping = false;
        // Every key is dropped, so these answers change only by choosing from the list.
        c->KeyPress = [](int& keyAscii) { keyAscii = 0; };
        c->Click = [this] { List1->SetFocus(); };
    }

    label(Frame8, 200, 250, 7000, QStringLiteral("Affiant Requests..."));
    Label32 = make<vb::Label>(QStringLiteral("Label32"), Frame8, 200, 600, 7000, 285);
    Label32->setAlignment(Qt::AlignCenter);
    label(Frame8, 200, 1050, 3000, QStringLiteral("Monthly Child Support"));
    Text17 = box(17, Frame8, 3400, 1050, 1500);
    label(Frame8, 200, 1450, 3000, QStringLiteral("Monthly Spousal Support"));
    Text18 = box(18, Frame8, 3400, 1450, 1500);
    label(Frame8, 200, 1850, 3000, QStringLiteral("Attorney Fees"));
    Text19 = box(19, Frame8, 3400, 1850, 1500);

    // These are the eleven amount boxes: the two retainer fees, the six deduction amounts and the
    // three requests. Each takes at most 10 characters, digits and one point only.
    for (int n : {6, 7, 8, 9, 10, 17, 18, 19, 20, 22, 24}) {
        vb::TextBox* b = boxes[size_t(n)];
        b->setMaxLength(10);
        b->setAlignmentRight();
        b->KeyPress = [b](int& keyAscii) { amountKeys(b, keyAscii); };
        // The retainer fees are printed as typed.
        if (n != 6 && n != 7) b->LostFocus = [b] { formatAmount(b); };
    }
    // Enter in the four deduction descriptions and the question 2 answer calls help(). Every other
    // key passes unchanged.
    for (int n : {1, 2, 21, 23, 11}) {
        vb::TextBox* b = boxes[size_t(n)];
        b->KeyPress = [this, b](int& keyAscii) {
            if (keyAscii != 13) return;
            b->SetFocus();
            help();
        };
    }
}

// ---- Expenses ----------------------------------------------------------------------------------------------

void Form2::buildExpensePanel() {
    Frame6 = make<vb::Frame>(QStringLiteral("Frame6"), this, 3300, 200, 7400, 5850);
    Label15 = make<vb::Label>(QStringLiteral("Label15"), Frame6, 200, 200, 7000, 285);
    Label15->setAlignment(Qt::AlignCenter);
    Label15->setForeColor(Qt::blue);
    Label14 = make<vb::Label>(QStringLiteral("Label14"), Frame6, 200, 520, 7000, 255);
    Text12 = make<vb::TextBox>(QStringLiteral("Text12"), Frame6, 200, 800, 3600, 315);
    // Descriptions have at most 29 characters, inside the 30-column field of a row, so every
    // description is followed by at least one blank.
    Text12->setMaxLength(29);
    Text13 = make<vb::TextBox>(QStringLiteral("Text13"), Frame6, 3900, 800, 1300, 315);
    // The box takes 10 characters but a row's amount column holds 9; expenseAdd checks the width
    // after formatting.
    Text13->setMaxLength(10);
    Text13->setAlignmentRight();
    columnHeadings(Label14, {{"Description", boxSpan(Text12)}, {"Monthly Amount", boxSpan(Text13)}});
    Command11 = make<vb::CommandButton>(QStringLiteral("Command11"), Frame6, 200, 1250, 1300, 330);
    Command11->setCaption(QStringLiteral("Add Item"));
    Command16 = make<vb::CommandButton>(QStringLiteral("Command16"), Frame6, 1600, 1250, 1300, 330);
    Command16->setCaption(QStringLiteral("Delete Item"));
    Command8 = make<vb::CommandButton>(QStringLiteral("Command8"), Frame6, 3000, 1250, 1300, 330);
    Command8->setCaption(QStringLiteral("Clear Entry"));
    // Rows are 39 characters long: the description in columns 1 to 30 and the amount right-aligned
    // in 31 to 39.
    List3 = make<vb::ListBox>(QStringLiteral("List3"), Frame6, 200, 1750, 5200, 3900);
    List3->Sorted = true;
    List3->setFont(fixedPitch("Fixedsys"));

    Text12->Change = [this] { expenseDescriptionChange(); };
    Text12->KeyPress = [this](int& keyAscii) {
        if (keyAscii != 13) return;
        Text12->SetFocus();
        help();
    };
    // Leading and trailing blanks are dropped when focus leaves the description.
    Text12->LostFocus = [this] { Text12->setText(Text12->Text().trimmed()); };
    Text13->KeyPress = [this](int& keyAscii) {
        // Enter presses Add Item, and amountKeys then drops the Enter key itself, since 13 is
        // below 46.
        if (keyAscii == 13) {
            Command11->SetFocus();
            Command11->press();
        }
        amountKeys(Text13, keyAscii);
    };
    Text13->LostFocus = [this] { formatAmount(Text13); };
    Command11->Click = [this] { expenseAdd(); };
    Command16->Click = [this] { expenseDelete(); };
    Command8->Click = [this] { expenseClear(); };
    // Unlike the asset and installment lists, this click is not wrapped in logged.
    List3->Click = [this] { expenseRowClick(); };
}

// Runs the same lookup as assetDescriptionChange, but without the skip flag.
void Form2::expenseDescriptionChange() {
    const QString description = Text12->Text().trimmed();
    Command8->setVisible(!description.isEmpty());
    if (description.isEmpty()) {
        Command11->setCaption(QStringLiteral("Add Item"));
        Command16->setVisible(false);
        return;
    }
    Command16->setVisible(false);
    if (List3->ListCount() == 0) return;
    const int row = matchingRow(List3, description);
    if (row < 0) {
        Command11->setCaption(QStringLiteral("Add Item"));
        return;
    }
    Command11->setCaption(QStringLiteral("Replace Item"));
    Command16->setVisible(true);
    // Here the matched row is selected with setListIndex rather than selectQuietly.
    List3->setListIndex(row);
    // The amount is the row's last 9 characters, trimmed, so an empty amount gives an empty box.
    Text13->setText(List3->List(row).right(9).trimmed());
}

void Form2::expenseAdd() {
    // A description of blanks only is no expense.
    if (Text12->Text().trimmed().isEmpty()) {
        vb::MsgBox(QStringLiteral("Please enter a description to add"));
        return;
    }
    logged("C11-", [this] {
        // Padding to 30 makes the amount always start at column 31.
        const QString description = Text12->Text().trimmed().leftJustified(30, u' ');
        const QString amountText = Text13->Text().trimmed();
        // An empty amount stays empty. Anything else is reformatted through vb::val, so "12.5" is
        // stored as "12.50".
        const QString amount = amountText.isEmpty() ? QString() : fixed(vb::val(amountText));
        // 9 is the amount column's width. "999999.99" fits, but "1234567.5" formats to
        // "1234567.50", 10 characters, and is refused.
        if (amount.size() > 9) {
            vb::MsgBox(AmountTooWide);
            return;
        }
        const QString row = description + amount.rightJustified(9, u' ');
        const bool replace = Command11->Caption() == QLatin1String("Replace Item");
        const int selected = List3->ListIndex();
        // The same rule as in assetAdd, logged here under "C11-".
        if (replace && selected < 0) throw vb::Error(vb::ErrInvalidPropertyValue);
        if (replace)
            List3->setList(selected, row);
        else
            List3->AddItem(row);
        selectQuietly(List3, -1);
        Text12->setText(QString());
        Text13->setText(QString());
        Command11->setCaption(QStringLiteral("Add Item"));
        // Once a row is added or replaced, the shown category's flag becomes "-1", so the category
        // offers no more suggested rows. A caption with no flag is skipped.
        if (vb::Var* flag = categoryFlag(Label15->Caption())) *flag = vb::Var(QStringLiteral("-1"));
        affidavitlists::storeexpenses(*this);
    });
}

void Form2::expenseDelete() {
    const int selected = List3->ListIndex();
    // The selection is checked before logged, so the user gets a message rather than nothing.
    if (selected < 0) {
        vb::MsgBox(QStringLiteral("Please select an item to delete by clicking on that item"));
        return;
    }
    logged("C16-", [this, selected] {
        List3->RemoveItem(selected);
        selectQuietly(List3, -1);
        Text12->setText(QString());
        Text13->setText(QString());
        Command11->setCaption(QStringLiteral("Add Item"));
        affidavitlists::storeexpenses(*this);
    });
}

void Form2::expenseClear() {
    // Unlike assetClear, this also drops the list's selection and hides the Clear button.
    Text12->setText(QString());
    Text13->setText(QString());
    Command16->setVisible(false);
    Command8->setVisible(false);
    selectQuietly(List3, -1);
    Command11->setCaption(QStringLiteral("Add Item"));
}

void Form2::expenseRowClick() {
    // Reverses expenseAdd's layout; the amount is shown as stored.
    const int selected = List3->ListIndex();
    if (selected < 0) return;
    const QString row = List3->List(selected);
    Text12->setText(row.left(30).trimmed());
    Text13->setText(row.right(9).trimmed());
}

// ---- Installments ------------------------------------------------------------------------------------------

void Form2::buildInstallmentsPanel() {
    Frame7 = make<vb::Frame>(QStringLiteral("Frame7"), this, 3300, 200, 7400, 5850);
    Label16 = make<vb::Label>(QStringLiteral("Label16"), Frame7, 200, 200, 7000, 285);
    Label16->setAlignment(Qt::AlignCenter);
    Label17 = make<vb::Label>(QStringLiteral("Label17"), Frame7, 200, 520, 7000, 255);
    Text14 = make<vb::TextBox>(QStringLiteral("Text14"), Frame7, 200, 800, 3600, 315);
    Text14->setMaxLength(30);
    Text15 = make<vb::TextBox>(QStringLiteral("Text15"), Frame7, 3900, 800, 1400, 315);
    Text16 = make<vb::TextBox>(QStringLiteral("Text16"), Frame7, 5400, 800, 1400, 315);
    Command13 = make<vb::CommandButton>(QStringLiteral("Command13"), Frame7, 200, 1250, 1200, 330);
    Command13->setCaption(QStringLiteral("Add"));
    Command12 = make<vb::CommandButton>(QStringLiteral("Command12"), Frame7, 1500, 1250, 1200, 330);
    Command12->setCaption(QStringLiteral("Clear"));
    Command14 = make<vb::CommandButton>(QStringLiteral("Command14"), Frame7, 2800, 1250, 1200, 330);
    Command14->setCaption(QStringLiteral("Delete"));
    Command15 = make<vb::CommandButton>(QStringLiteral("Command15"), Frame7, 5400, 1250, 1600, 330);
    Command15->setCaption(QStringLiteral("Return To Menu"));
    Label24 = make<vb::Label>(QStringLiteral("Label24"), Frame7, 200, 1700, 7000, 255);
    // Rows are 54 characters long: the description in 1 to 30, two blanks, the payment
    // right-aligned in 33 to 42, two blanks, the balance in 45 to 54.
    List4 = make<vb::ListBox>(QStringLiteral("List4"), Frame7, 200, 1980, 7000, 3700);
    List4->Sorted = true;
    List4->setFont(fixedPitch("Courier New"));
    columnHeadings(Label17, {{"Description", boxSpan(Text14)},
                             {"Monthly Payment", boxSpan(Text15)},
                             {"Balance Due", boxSpan(Text16)}});
    columnHeadings(Label24, {{"Description", listColumns(List4, 1, 30)},
                             {"Monthly Payment", listColumns(List4, 33, 42), Qt::AlignRight},
                             {"Balance Due", listColumns(List4, 45, 54), Qt::AlignRight}});
    // Clear and Delete start hidden; the description's change handler shows them.
    Command12->setVisible(false);
    Command14->setVisible(false);

    Text14->Change = [this] { installmentDescriptionChange(); };
    Text14->KeyPress = [this](int& keyAscii) {
        if (keyAscii != 13) return;
        Text14->SetFocus();
        help();
    };
    for (vb::TextBox* box : {Text15, Text16}) {
        box->setMaxLength(10);
        box->setAlignmentRight();
        // Enter in either amount box moves focus to the installment list.
        box->KeyDown = [this](int keyCode, int) {
            if (keyCode == vb::vbKeyReturn) List4->SetFocus();
        };
        box->KeyPress = [box](int& keyAscii) { amountKeys(box, keyAscii); };
        box->LostFocus = [box] { formatAmount(box); };
    }
    Command13->Click = [this] { installmentAdd(); };
    Command14->Click = [this] { installmentDelete(); };
    // Clear only empties the three boxes; the list and its selection are left alone.
    Command12->Click = [this] {
        Text14->setText(QString());
        Text15->setText(QString());
        Text16->setText(QString());
    };
    // Hides the installments panel and gives focus back to the section menu.
    Command15->Click = [this] {
        Frame7->setVisible(false);
        List1->SetFocus();
    };
    List4->Click = [this] { logged("L4", [this] { installmentRowClick(); }); };
}

// Runs the same lookup as the other panels, but a matched row's amounts are reformatted on the way
// back.
void Form2::installmentDescriptionChange() {
    const QString description = Text14->Text().trimmed();
    Command12->setVisible(!description.isEmpty());
    if (description.isEmpty()) {
        Command13->setCaption(QStringLiteral("Add"));
        Command14->setVisible(false);
        return;
    }
    Command14->setVisible(false);
    if (List4->ListCount() == 0) return;
    const int row = matchingRow(List4, description);
    if (row < 0) {
        Command13->setCaption(QStringLiteral("Add"));
        return;
    }
    const QString found = List4->List(row);
    // A blank amount of the row stays blank: it was never entered, and the affidavit leaves it blank.
    auto amount = [&found](int first, int last) {
        // "     125.5" in columns 33 to 42 gives "125.50".
        const QString field = columns(found, first, last).trimmed();
        return field.isEmpty() ? QString() : fixed(vb::val(field));
    };
    Text15->setText(amount(33, 42));
    Text16->setText(amount(45, 54));
    Command13->setCaption(QStringLiteral("Replace"));
    Command14->setVisible(true);
    // The quiet selection marks the matched row for Replace and Delete.
    selectQuietly(List4, row);
}

void Form2::installmentAdd() {
    if (Text14->Text().trimmed().isEmpty()) {
        vb::MsgBox(QStringLiteral("Please enter an installment description and amounts in the above boxes."));
        return;
    }
    logged("C13-", [this] {
        const QString payment = Text15->Text().trimmed(), balance = Text16->Text().trimmed();
        // Each amount column is 10 characters wide.
        if (payment.size() > 10 || balance.size() > 10) {
            vb::MsgBox(AmountTooWide);
            return;
        }
        // Trimming first, then padding to 30, makes the box text exactly the row's description
        // field. Text14 takes at most 30 characters, so the padding never cuts it.
        Text14->setText(Text14->Text().trimmed());
        Text14->setText(Text14->Text().leftJustified(30, u' '));
        // Rewriting the description may have filled the amounts from a listed row: the typed ones count.
        Text16->setText(balance);
        Text15->setText(payment);
        const QString row = Text14->Text() + QStringLiteral("  ") + payment.rightJustified(10, u' ') +
                            QStringLiteral("  ") + balance.rightJustified(10, u' ');
        const bool replace = Command13->Caption() == QLatin1String("Replace");
        const int selected = List4->ListIndex();
        // The same rule as in assetAdd, logged here under "C13-".
        if (replace && selected < 0) throw vb::Error(vb::ErrInvalidPropertyValue);
        if (replace)
            List4->setList(selected, row);
        else
            List4->AddItem(row);
        selectQuietly(List4, -1);
        Text14->setText(QString());
        Text15->setText(QString());
        Text16->setText(QString());
        Command13->setCaption(QStringLiteral("Add"));
        // The installment store call follows every change to List4, here and in installmentDelete.
        affidavitlists::storeinstallments(*this);
        List4->SetFocus();
    });
}

void Form2::installmentDelete() {
    logged("C14-", [this] {
        // With no row selected, nothing happens. Otherwise the row is removed, the entry is
        // emptied and Clear is hidden.
        const int selected = List4->ListIndex();
        if (selected < 0) return;
        List4->RemoveItem(selected);
        selectQuietly(List4, -1);
        Text14->setText(QString());
        Text15->setText(QString());
        Text16->setText(QString());
        Command12->setVisible(false);
        Command13->setCaption(QStringLiteral("Add"));
        affidavitlists::storeinstallments(*this);
    });
}

void Form2::installmentRowClick() {
    // Both amounts are read back from their columns and shown in "###0.00" form.
    const int selected = List4->ListIndex();
    if (selected < 0) return;
    const QString row = List4->List(selected);
    Text14->setText(columns(row, 1, 30).trimmed());
    Text15->setText(fixed(vb::val(columns(row, 33, 42))));
    Text16->setText(fixed(vb::val(columns(row, 45, 54))));
}
