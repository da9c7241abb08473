// The financial affidavit window: its frame, section menu, commands, help and tips. The panels are in
// form2_panels.cpp.

#include "documents/affidavit/form2.h"

#include "documents/affidavit/affidavitlists.h"
#include "main/form1.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "settings/appearance.h"
#include "settings/form6.h"

#include <QStandardPaths>

namespace {

// Help text lines and information paragraphs are joined with a bare carriage return.
const QString Cr = QStringLiteral("\r");

// The window that last pointed the store's log at the configuration folder; the destructor
// compares against it.
const Form2* logOwner = nullptr;

// The section menu, in order; index 1 is the empty line between the exit and the headings.
const char* const MenuEntries[] = {"Exit Affidavit",
                                   "",
                                   "AFFIDAVIT OF FINANCIAL STATUS",
                                   "- Cover Page / Dates",
                                   "Division I - Net Worth",
                                   "  - Real Estate",
                                   "  - Vehicles",
                                   "  - Life Insurance",
                                   "  - Securities",
                                   "  - Cash and Bank Accounts",
                                   "  - Household Contents",
                                   "  - Other Assets",
                                   "  - Pension's, Keogh's, IRA's",
                                   "  - Less Other Debts",
                                   "  - Retainer Fee - Attorney",
                                   "Division II - Income & Expenses",
                                   "  - Income Information",
                                   "  - Residential Arrangements",
                                   "  Personal Expenses",
                                   "    - House & Residence",
                                   "    - Personal & Incidental",
                                   "    - Transportation",
                                   "    - Medical",
                                   "    - Education",
                                   "    - Insurance",
                                   "    - Child Care",
                                   "    - Child and Spouse Support",
                                   "    - Recreation and Hobbies",
                                   "    - Donations and Gifts",
                                   "    - Monetary, Banking, Legal",
                                   "    - Miscellaneous",
                                   " - Installments and Other Debts",
                                   "-Affiant Requests"};
// There are 33 entries, 0 to 32, and the entry numbers used in menuClick, informationText and
// sectionHelp are indexes into this array.
constexpr int MenuCount = int(sizeof(MenuEntries) / sizeof(MenuEntries[0]));
// Entries 5..13 are the nine asset captions 0..8, and 19..30 are the twelve expense captions. For
// example, entry 12 "Pension's, Keogh's, IRA's" gives captions[7], and entry 23 "Education" gives
// category 4 and captions[13].
constexpr int FirstAsset = 5, LastAsset = 13, FirstExpense = 19, LastExpense = 30;

QString paragraphs(std::initializer_list<const char*> parts) {
    QStringList texts;
    for (const char* p : parts)
        texts << QString::fromUtf8(p);
    // Two carriage returns leave a blank line between paragraphs.
    return texts.join(Cr + Cr);
}

QString informationText(int entry) {
    // Only the headings 2, 4, 15 and 18 have text; every other entry gets the empty text, which
    // hides Label18.
    switch (entry) {
    case 2:
        return paragraphs(
            {"This program allows you to easily prepare an Affidavit of Financial Status to be used in "
             "dissolutions.",
             "*  For ease and speed of use (and to prevent redundancy) information entered within the Vendrel "
             "is used to prepare the affidavit.  You can go back at any time to finish entering any missing "
             "information.",
             "*  After entering information you can view or print the affidavit.",
             "*  Feel free to browse around the various selections to get accustomed to the overall layout.  "
             "On the left, each item with a dash in front of it is a place where you can enter information."});
    case 4:
        return paragraphs({"DIVISION I - NET WORTH is the positive side of the financial balance sheet.  In "
                           "this section you will add all the assets belonging to each party.  Income and "
                           "expenses are not listed in Division I.",
                           "*  Divsion II lists the expenses."});
    case 15:
        return paragraphs({"DIVISION II - INCOME and EXPENSES represents income offset by expenses.  In "
                           "Division II you will list in detail all the expenses for your client as well as "
                           "residential arrangements.  Assets are not listed in Division II.",
                           "*  Divsion I lists the assets."});
    case 18:
        return paragraphs(
            {"PERSONAL EXPENSES - This section allows you to list all the personal expenses experienced by "
             "your client.  In each category you will find suggested examples to consider but you need not "
             "include them all and may add many expenses not listed.",
             "*  There is no limit to the number of expenses in this program.  However, the dollar amount of "
             "the expense must be provided for the expense to appear on the Affidavit of Financial Status."});
    default:
        return QString();
    }
}

// Indexed by month − 1, as QDate counts months from 1.
const char* const Months[] = {"January", "February", "March",     "April",   "May",      "June",
                              "July",    "August",   "September", "October", "November", "December"};

// A flag that holds -1 (the number or its text) settles its category.
bool settled(const vb::Var& flag) {
    // The empty text that tips() writes does not settle its category, so its suggestions are
    // offered.
    return (flag.isNumber() && flag.num() == -1) || (flag.isText() && flag.text() == QLatin1String("-1"));
}

} // namespace

Form2::Form2(Forms& owner) : AppForm(owner) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    setCaption(QStringLiteral("VENDREL 2016 - AFFIDAVIT PROGRAM - BRISKO & TAMBER PUBLISHING"));
    Move(0, 0, 10890, 6705);
    // The size is fixed only after Move has set it, so the window cannot be resized from its
    // laid-out size.
    setFixedSize(size());
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    setFont(font);
    // With KeyPreview set, Form_KeyDown sees Enter, Escape, Up and F1 before the focused control
    // does.
    KeyPreview = true;
    // The store logs its failures beside the window's own, in the configuration folder.
    affidavitlists::setLogFolder([&owner] { return owner.Form1().userp; });
    // The newest window takes the log, so an older window destroyed later leaves it in place.
    logOwner = this;

    // The frame is built before the panels. The panels are built before the loops below, which
    // hide their frames and register their boxes.
    buildFrame();
    buildDatesPanel();
    buildAssetPanel();
    buildSmallPanels();
    buildExpensePanel();
    buildInstallmentsPanel();
    // Every panel starts hidden; menuClick shows the one for the chosen entry.
    for (vb::Frame* f : {Frame1, Frame2, Frame3, Frame4, Frame5, Frame6, Frame7, Frame8})
        f->setVisible(false);
    const std::pair<int, vb::TextBox*> panelBoxes[] = {{3, Text3},   {4, Text4},   {5, Text5},   {12, Text12},
                                                       {13, Text13}, {14, Text14}, {15, Text15}, {16, Text16}};
    // Each box learns its own number, and boxes[n] finds it again for clearing in Form_Load and
    // menuClick.
    for (const auto& [n, box] : panelBoxes) {
        box->Index = n;
        boxes[size_t(n)] = box;
    }
}

Form2::~Form2() {
    // A discarded window goes after its successor is built: only the last one built lets go of the log.
    if (logOwner != this) return;
    affidavitlists::setLogFolder(nullptr);
    logOwner = nullptr;
}

void Form2::buildFrame() {
    // The picture covers the whole window; Form_Load sizes it again after the window moves.
    Image1 = make<vb::Image>(QStringLiteral("Image1"), this, 0, 0, 10890, 6705);
    // A top of 12000 lies below the 6705-high window, so the border stays out of sight until
    // showPanel draws it around a panel.
    Label38 = make<vb::Label>(QStringLiteral("Label38"), this, 3200, 12000, 7500, 5900);
    Label38->setBorder(true);

    // Wide enough for its longest entry beside the scroll bar.
    List1 = make<vb::ListBox>(QStringLiteral("List1"), this, 105, 105, 3015, 6150);
    List1->setBackColor(vb::colorFromVb(0x00C0E0FFu));
    List1->setForeColor(Qt::black);
    // A vb::Error from the menu stops that click and is logged as "L1" followed by its number; any
    // other exception is not caught here.
    List1->Click = [this] {
        try {
            menuClick();
        } catch (const vb::Error& e) {
            affidavitlists::logFailure("L1", e.number());
        }
    };
    // The menu never searches by letter.
    List1->KeyPress = [](int& keyAscii) { keyAscii = 0; };
    // help() shows nothing, so a double-click only selects.
    List1->DblClick = [this] { help(); };

    Label18 = make<vb::Label>(QStringLiteral("Label18"), this, 4785, 315, 4410, 5220);
    Label18->setWordWrap(true);
    Label18->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont info(QStringLiteral("Arial"));
    info.setPointSizeF(9.75);
    info.setBold(true);
    Label18->setFont(info);
    Label18->setVisible(false);

    // Hidden until an expense category is shown, where it toggles the suggestions.
    Command19 = make<vb::CommandButton>(QStringLiteral("Command19"), this, 1155, 6300, 855, 225);
    Command19->setCaption(QStringLiteral("Tips"));
    Command19->setVisible(false);
    Command19->Click = [this] { tips(); };

    struct Button {
        vb::CommandButton** member;
        const char* name;
        const char* caption;
    };
    const Button buttons[] = {{&Command3, "Command3", "Find"},       {&Command4, "Command4", "Files"},
                              {&Command5, "Command5", "View-Print"}, {&Command7, "Command7", "Calculator"},
                              {&Command6, "Command6", "Help!"},      {&Command9, "Command9", "RETURN"}};
    // The six buttons sit 1260 apart from 3200, each 1200 wide. The last one spans 9500 to 10700
    // inside the window's width.
    int left = 3200;
    for (const Button& b : buttons) {
        *b.member = make<vb::CommandButton>(QString::fromLatin1(b.name), this, left, 6195, 1200, 330);
        (*b.member)->setCaption(QString::fromLatin1(b.caption));
        left += 1260;
    }
    Command3->Click = [this] { forms.Form6().Show(); };
    // The window hides, the main window shows with its first list entry selected, and its Command4
    // is pressed.
    Command4->Click = [this] {
        Form1& main = forms.Form1();
        Hide();
        main.Show();
        main.List1->setListIndex(0);
        main.Command4->press();
    };
    Command5->Click = [this] { viewPrint(); };
    Command7->Click = [this] { calculator(); };
    Command6->Click = [this] { sectionHelp(); };
    Command9->Click = [this] { returnToMain(); };
}

void Form2::Form_Load() {
    // AddItem appends, so a second load would list the menu twice; the entry numbers rely on
    // exactly one fill.
    for (int i = 0; i < MenuCount; ++i)
        List1->AddItem(QString::fromLatin1(MenuEntries[i]));
    Combo1->setText(QStringLiteral("Joint"));
    Combo2->setText(QStringLiteral("No"));
    Combo3->setText(QStringLiteral("Family Dwelling"));
    for (int n : {4, 5, 7, 8})
        comboBoxes[size_t(n)]->setText(QString());
    Combo6->setText(QStringLiteral("2016"));
    Combo9->setText(QStringLiteral("2016"));
    // Each of slots 1..24 is dereferenced, so each must hold a box by the end of the build steps.
    for (int n = 1; n <= 24; ++n)
        boxes[size_t(n)]->setText(QString());
    Form1& main = forms.Form1();
    // Only the position is set; the window keeps its fixed size over the main window.
    Move(main.Left(), main.Top());
    Image1->Move(0, 0, Width(), Height());
    // Built for start-up, the window takes start-up's date, as start-up's load did.
    const QDate today = forms.loadDate(2);
    setDate(Combo4, Combo5, Combo6, today);
    setDate(Combo7, Combo8, Combo9, today);
    // CR LF splits the legend into two lines.
    Label23->setCaption(QStringLiteral("J = Joint   H = Husband   W = Wife   C = With Child") +
                        QStringLiteral("\r\n") +
                        QStringLiteral("T = With 3rd Party   P = Petitioner   R = Respondent"));
    ccolors();
}

void Form2::ccolors() {
    // Only these five boxes take the colours read from the configuration folder.
    appearance::ccolors(forms.Form1().userp, {Text20, Text21, Text22, Text23, Text24});
}

void Form2::Form_Activate() {
    Form1& main = forms.Form1();
    // Each activation puts the window back over the main window.
    Move(main.Left(), main.Top());
}

void Form2::Form_QueryUnload(bool& cancel) {
    // The window lives as long as the program: closing it only hides it, with everything entered kept.
    cancel = true;
    forms.Form1().Show();
    Hide();
}

void Form2::Form_KeyDown(int keyCode, int) {
    // Qt::Key_Up masked to its low 16 bits, which is the form keyCode is compared in.
    constexpr int KeyUp = Qt::Key_Up & 0xffff;
    if (keyCode == vb::vbKeyReturn) {
        List1->SetFocus();
    } else if (keyCode == vb::vbKeyEscape) {
        returnToMain();
    } else if (keyCode == KeyUp && List1->ListIndex() < 0) {
        forms.Form1().Show();
        Hide();
    } else if (keyCode == vb::vbKeyF1 && List1->ListIndex() != 0) {
        sectionHelp();
    }
}

void Form2::returnToMain() {
    // From any other entry, Escape selects the exit entry, and a second Escape goes back to the
    // main window.
    if (List1->ListIndex() != 0) {
        List1->setListIndex(0); // the menu's exit entry leaves the window
        // The window is hidden here only if selecting the exit entry has not hidden it already.
        if (!isHidden()) Hide();
        return;
    }
    Form1& main = forms.Form1();
    main.List1->setListIndex(0);
    main.Show();
    Hide();
}

void Form2::showPanel(vb::Frame* frame, bool show, bool atTop) {
    if (!show) {
        frame->setVisible(false);
        return;
    }
    // Panels shown at the top are pinned at 200; the others keep their own top.
    if (atTop) frame->setTop(200);
    frame->setVisible(true);
    // The border is drawn just outside the frame. For example, a frame at 3300,200 of 7000×5000
    // gets the border at 3200,170 sized 7180×5120.
    Label38->Move(frame->Left() - 100, frame->Top() - 30, frame->Width() + 180, frame->Height() + 120);
}

void Form2::menuClick() {
    const int entry = List1->ListIndex();
    // The panels' shared boxes and buttons go back to their defaults on each click, so one
    // section's input never shows under another.
    Text3->setText(QString());
    Text4->setText(QString());
    Text5->setText(QString());
    Combo1->setText(QStringLiteral("Joint"));
    for (int n = 12; n <= 16; ++n)
        boxes[size_t(n)]->setText(QString());
    // The border moves out of sight; showPanel brings it back only if a panel is shown.
    Label38->setTop(12000);

    if (entry != 32) Frame8->setVisible(false);
    // List4 is emptied on leaving the installments. Reselecting them clears and refills it below.
    if (entry != 31) {
        Frame7->setVisible(false);
        List4->Clear();
    }
    Command16->setVisible(false);
    Command8->setVisible(false);
    Command11->setCaption(QStringLiteral("Add Item"));
    Command17->setVisible(false);
    Command2->setVisible(false);
    Command1->setCaption(QStringLiteral("Add"));

    // The click still runs through the rest after returning to the main window. Entry 0 matches no
    // panel, so every panel is hidden.
    if (entry == 0) {
        Form1& main = forms.Form1();
        main.List1->setListIndex(0);
        main.Show();
        Hide();
    }
    const QString info = informationText(entry);
    Label18->setVisible(!info.isEmpty());
    if (!info.isEmpty()) Label18->setCaption(info);

    showPanel(Frame1, entry == 3);
    const bool asset = entry >= FirstAsset && entry <= LastAsset;
    showPanel(Frame2, asset);
    if (asset) {
        // For example, entry 6 sets "VEHICLES" (captions[1]), the exact text getassets matches.
        // List2 is cleared first because the get appends.
        Label3->setCaption(QLatin1String(affidavitlists::captions[size_t(entry - FirstAsset)]));
        List2->Clear();
        affidavitlists::getassets(*this);
    }
    // The retainer fee (14), income (16) and residential (17) panels each belong to one entry.
    showPanel(Frame3, entry == 14);
    showPanel(Frame4, entry == 16);
    showPanel(Frame5, entry == 17);

    const bool expense = entry >= FirstExpense && entry <= LastExpense;
    showPanel(Frame6, expense);
    Command19->setVisible(expense);
    if (expense) {
        // The category runs from 0 to 11. For example, entry 21 gives category 2, the caption
        // "Transportation Expenses" and suggestedRows(3).
        const int category = entry - FirstExpense;
        List3->Clear();
        Label15->setCaption(
            QLatin1String(affidavitlists::captions[size_t(affidavitlists::AssetLists + category)]));
        affidavitlists::getexpenses(*this);
        vb::Var* flag = categoryFlag(Label15->Caption());
        // A category with no flag, or a flag that is not -1, is offered its suggestions.
        if (!flag || !settled(*flag)) {
            // A suggestion the category holds already (stored with its amount or not) is not offered again.
            for (const QString& row : suggestedRows(category + 1)) {
                // Only the 30-character description column is compared, trimmed and case-blind.
                // For example, a stored "Car Payments" row with any amount blocks the suggested
                // "Car Payments".
                const QString description = row.left(30).trimmed().toLower();
                bool listed = false;
                for (int i = 0; i < List3->ListCount() && !listed; ++i)
                    listed = List3->List(i).left(30).trimmed().toLower() == description;
                if (!listed) List3->AddItem(row);
            }
        }
    }

    if (entry == 31) {
        // The installments panel keeps its own top.
        showPanel(Frame7, true, false);
        Label16->setCaption(QStringLiteral("Installments and Other Debts"));
        List4->Clear();
        affidavitlists::getinstallments(*this);
    }
    if (entry == 32) {
        showPanel(Frame8, true);
        // The support figure is read from the main window at each click, so it follows changes
        // made there.
        Label32->setCaption(QStringLiteral("Current Child Support Calculation is ") +
                            forms.Form1().Label95->Caption());
    }
}

vb::Var* Form2::categoryFlag(const QString& caption) {
    // The same first letters as the store's expense prefixes, so the flag follows the caption set
    // in menuClick. Any other caption gets no flag.
    const std::pair<const char*, vb::Var*> flags[] = {
        {"Hous", &old1}, {"Pers", &old2},       {"Tran", &old3},      {"Medi", &old4},
        {"Educ", &old5}, {"Insu", &old6},       {"Child Care", &old7}, {"Child and", &old8},
        {"Recr", &old9}, {"Dona", &old10},      {"Mone", &old11},     {"Misc", &old12}};
    for (const auto& [prefix, flag] : flags)
        if (caption.startsWith(QLatin1String(prefix))) return flag;
    return nullptr;
}

QStringList Form2::suggestedRows(int category) {
    static const std::array<QStringList, 12> descriptions = {
        QStringList{"House Payment or Rent", "Household Insurance", "Real Estate Taxes", "Repairs and Maintenance",
                    "Lawn Care", "Snow Removal", "Association Fees", "Electricity, Oil, Gas",
                    "Water, Garbage, Sewer", "Telephone"},
        QStringList{"Meals and Food", "Clothing (include children)", "Laundry and Dry Cleaning",
                    "Cosmetics/Personal Grooming", "Incidentals", "Vacation", "Club and Membership Dues",
                    "Pet Care and Maintenance"},
        QStringList{"Car Payments", "Gas and Oil for Cars", "Car Insurance", "Car Registration",
                    "Car Maintenance/Repairs", "Parking Fees"},
        QStringList{"Medical and Chiropractic", "Dental and Orthodontia", "Optical and Optometrist",
                    "Health Insurance", "Drugs, Prescription, Medicine", "Unreimbursed medical"},
        QStringList{"School Activities/Supplies", "Classes, Lessons, Tutors", "YMCA, Campfire, Preschool",
                    "Allowances, Books, Games", "School lunches", "Special Events/Circumstances"},
        QStringList{"Life Insurance", "Disability Insurance"},
        QStringList{"Day Care", "Babysitting"},
        QStringList{"Child Support", "Spouse Support"},
        QStringList{"Recreation and Entertainment", "Cable-Satellite TV", "Newspapers", "Magazines",
                    "Books and Novels", "Hobbies (Sports and Crafts)"},
        QStringList{"Donations", "Gifts"},
        QStringList{"Attorney and Broker Fees", "Bank and Investment Fees", "Savings Plans", "IRA's",
                    "Tax Preparation / Accounting"},
        QStringList{}};
    QStringList rows;
    // Categories run from 1 to 12; the twelfth (Miscellaneous) has no suggestions, and any number
    // outside that range gets none.
    if (category < 1 || category > 12) return rows;
    for (const QString& d : descriptions[size_t(category - 1)])
        rows << d.leftJustified(30, u' ') + QStringLiteral("0.00").rightJustified(9, u' ');
    return rows;
}

QString Form2::dayName(int day) {
    // Days ending in 11, 12 or 13 always take "th". Otherwise the last digit decides: 1 gives 1st,
    // 22 gives 22nd, 23 gives 23rd, 12 gives 12th.
    const int lastTwo = day % 100;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        switch (day % 10) {
        case 1:
            suffix = "st";
            break;
        case 2:
            suffix = "nd";
            break;
        case 3:
            suffix = "rd";
            break;
        default:
            break;
        }
    }
    return QString::number(day) + QLatin1String(suffix);
}

void Form2::setToday(vb::ComboBox* month, vb::ComboBox* day, vb::ComboBox* year) {
    setDate(month, day, year, platform::today());
}

void Form2::setDate(vb::ComboBox* month, vb::ComboBox* day, vb::ComboBox* year, const QDate& date) {
    // The month name, the ordinal day and the year number fill the three combo boxes' texts.
    month->setText(QLatin1String(Months[date.month() - 1]));
    day->setText(dayName(date.day()));
    year->setText(QString::number(date.year()));
}

void Form2::help() {
    // Its callers (the menu's double-click, Enter in the description boxes) expect no message: F1 and
    // "Help!" show the section's help.
}

void Form2::sectionHelp() {
    const int entry = List1->ListIndex();
    // The exit entry has no help.
    if (entry == 0) return;
    QStringList lines;
    try {
        // The help file lies in the main window's `ap` folder. A read error shows an empty message
        // and nothing more.
        lines = textfile::readLines(forms.Form1().ap + QStringLiteral("affhelp.txt"));
    } catch (const vb::Error&) {
        vb::MsgBox(QString());
        return;
    }
    int i = 0;
    // The key is the leading digits of the trimmed line. For example, "  6" gives 6, and "Help 6"
    // gives -1 because it starts with no digit.
    auto keyOf = [](const QString& line) {
        const QString t = line.trimmed();
        int n = 0;
        while (n < t.size() && t[n].isDigit())
            ++n;
        return n == 0 ? -1 : t.left(n).toInt();
    };
    // Only a line with a number is a key line: with no entry chosen nothing matches.
    while (i < lines.size() && (keyOf(lines[i]) < 0 || keyOf(lines[i]) != entry))
        ++i;
    if (i >= lines.size()) {
        vb::MsgBox(QStringLiteral("No help is available for this subject"), vb::vbOKOnly, QStringLiteral("Sorry"));
        return;
    }
    // A record cut short by the end of the file shows the last line read.
    if (i + 2 >= lines.size()) {
        vb::MsgBox(lines.last());
        return;
    }
    // A record is its number line, a title line, then a third line. A third line of "@" gives an
    // empty text; otherwise the lines after the third, up to the next line starting with '@', form
    // the text.
    const QString title = QStringLiteral("Help - ") + lines[i + 1];
    QString text;
    if (lines[i + 2] != QLatin1String("@")) {
        int j = i + 3;
        for (; j < lines.size() && !lines[j].startsWith(u'@'); ++j)
            text += lines[j] + Cr;
        // A record with no closing '@' line shows the file's last line instead.
        if (j >= lines.size()) {
            vb::MsgBox(lines.last());
            return;
        }
    }
    vb::MsgBox(text, vb::vbOKOnly, title);
}

void Form2::tips() {
    // Pressing "Tips" empties every flag so suggestions are offered; pressing "No Tips" sets them
    // all to -1, which settled() treats as suppressing them.
    const bool on = Command19->Caption() == QLatin1String("Tips");
    Command19->setCaption(on ? QStringLiteral("No Tips") : QStringLiteral("Tips"));
    for (vb::Var* flag : {&old1, &old2, &old3, &old4, &old5, &old6, &old7, &old8, &old9, &old10, &old11, &old12})
        *flag = on ? vb::Var(QString()) : vb::Var(-1);
    const int entry = List1->ListIndex();
    // The selection steps to the entry above and back, so the entry is selected anew rather than
    // set to the index it already holds.
    if (entry >= 1) {
        List1->setListIndex(entry - 1);
        List1->setListIndex(entry);
    }
    List1->SetFocus();
}

void Form2::calculator() {
    // Desktop calculators bring their own running window forward when started again; only programs found on
    // the PATH are started, never one from the program's or the current folder.
    for (const char* name : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
        // findExecutable with no folders given searches only the PATH.
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (program.isEmpty()) continue;
        // The first calculator that starts ends the search; one that fails to start moves on to
        // the next name.
        if (platform::startProgram(program, {})) return;
    }
    vb::MsgBox(QStringLiteral("No calculator found"));
}
