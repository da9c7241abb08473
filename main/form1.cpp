/*
 * Builds the main window. The constructor sets the window's caption, size and font, then calls
 * buildControls and after it wireEvents. buildControls creates the controls with make<> at twip
 * rectangles, stores them in the form's members and groups them into eight frames that all start
 * hidden. Many controls come from helper lambdas and table loops under generated names; their
 * members are then filled through pointer tables or fetched back with findChild, so each name
 * string must match its member. The textBox, checkBox and comboBox accessors turn a control number
 * into its member and return null outside the numbered range.
 */
#include "main/form1.h"

// The controls of the main window and where they stand (twips). Start-up gives the frames their places.

QString Form1::commandLine;

// wireEvents is called last, once buildControls has assigned the control members it may refer to.
Form1::Form1(Forms& owner) : AppForm(owner) {
    KeyPreview = true;
    setCaption(QStringLiteral("Vendrel 2016"));
    // The window is 9780 by 7150 twips; the background image below takes the full 7150 height and
    // the left 8230 twips.
    Move(0, 0, 9780, 7150);
    setFont(vb::font(QStringLiteral("Arial"), 8.25));
    buildControls();
    wireEvents();
}

Form1::~Form1() = default;

void Form1::buildControls() {
    using namespace vb;
    // Image4 is made first and covers the area left of the button strip, which starts at 8235.
    Image4 = make<Image>(QStringLiteral("Image4"), this, 0, 0, 8230, 7150);

    // label creates a Label at the given twip rectangle under parent and sets its caption. An
    // empty caption leaves the text to be filled later.
    auto label = [this](const QString& name, QWidget* parent, int l, int t, int w, int h,
                        const QString& caption) {
        auto* lb = make<Label>(name, parent, l, t, w, h);
        lb->setCaption(caption);
        return lb;
    };
    // amount makes a right-aligned box 315 twips high that takes at most 10 characters. The width
    // defaults to 1150, which the deduction rows use; the income rows widen it to 1300.
    auto amount = [this](const QString& name, QWidget* parent, int l, int t, int w = 1150) {
        auto* b = make<TextBox>(name, parent, l, t, w, 315);
        b->setAlignmentRight();
        b->setMaxLength(10);
        return b;
    };
    // combo makes a list that takes no typing and fills it with items; every list made through it
    // is 315 twips high.
    auto combo = [this](const QString& name, QWidget* parent, int l, int t, int w, const QStringList& items) {
        auto* c = make<ComboBox>(name, parent, l, t, w, 315);
        c->TakesTyping = false;
        c->AddItems(items);
        return c;
    };
    // zeroTo15 holds "0" to "15", 16 entries. oneTo15 drops the first entry, so a list built from
    // it cannot offer zero.
    QStringList zeroTo15, oneTo15;
    for (int i = 0; i <= 15; ++i)
        zeroTo15 << QString::number(i);
    oneTo15 = zeroTo15.mid(1);
    const QStringList noYes = {QStringLiteral("No"), QStringLiteral("Yes")};
    const QStringList statuses = {QStringLiteral("Single"), QStringLiteral("Head of House"),
                                  QStringLiteral("Married-Separated")};

    // Left column: step list in its box, results, resources.
    Label51 = label(QStringLiteral("Label51"), this, 20, 150, 2920, 3150, QString());
    Label51->setBorder(true);
    // The step list sits 60 twips inside the bordered Label51 at the left (20 to 80) and at the
    // top (150 to 210).
    List1 = make<ListBox>(QStringLiteral("List1"), this, 80, 210, 2780, 3000);
    // The longest steps ("AFFIDAVIT OF FINANCIAL STATUS") fit the list's width at this size.
    QFont stepFont = List1->font();
    stepFont.setPixelSize(10);
    List1->setFont(stepFont);
    List1->setBackColor(RGB(255, 255, 255));
    Label94 =
        label(QStringLiteral("Label94"), this, 120, 3360, 1480, 440, QStringLiteral("Child Support Amount"));
    // Label95 starts empty. The shared care and split custody calculations write the formatted
    // monthly amount into it.
    Label95 = label(QStringLiteral("Label95"), this, 1620, 3390, 1320, 330, QString());
    Label95->setFontBold(true);
    Label95->setBorder(true);
    Label95->setBackColor(RGB(255, 255, 255));
    Label95->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label48 =
        label(QStringLiteral("Label48"), this, 120, 3750, 1480, 440, QStringLiteral("Cash Medical Support"));
    // Label49 holds the cash medical figure. When Form5's Check3 is ticked, the shared care
    // calculation replaces it with the absolute difference of cmms1 and cmms2.
    Label49 = label(QStringLiteral("Label49"), this, 1620, 3780, 1320, 330, QString());
    Label49->setFontBold(true);
    Label49->setBorder(true);
    Label49->setBackColor(RGB(243, 203, 192));
    Label49->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label59 = label(QStringLiteral("Label59"), this, 120, 4170, 2800, 255,
                    QStringLiteral("Extraordinary Visitation"));
    Label59->setForeColor(RGB(255, 0, 0));
    Label59->setVisible(false);
    // Label8 stays hidden until a split custody run finds a parent who owes; it then shows "Owed
    // by" and that parent's name.
    Label8 = label(QStringLiteral("Label8"), this, 120, 4440, 2800, 255, QString());
    Label8->setForeColor(RGB(255, 0, 0));
    Label8->setVisible(false);
    Label70 = label(QStringLiteral("Label70"), this, 120, 4800, 2800, 480, QString());
    Label70->setFontBold(true);
    Label44 = label(QStringLiteral("Label44"), this, 120, 5340, 2800, 255,
                    QStringLiteral("Change Background Image"));
    Label44->setUnderline(true);
    Label41 = label(QStringLiteral("Label41"), this, 120, 5640, 2800, 440,
                    QStringLiteral("Click here for Vendrel on the internet"));
    Label41->setUnderline(true);
    Label13 = label(QStringLiteral("Label13"), this, 120, 6240, 8000, 255, QString());
    Label13->setForeColor(RGB(0, 0, 255));
    Label40 = label(QStringLiteral("Label40"), this, 0, 6570, 8230, 300, QString());
    Label40->setFontBold(true);
    Label40->setAlignment(Qt::AlignCenter);
    Label40->setVisible(false);
    Label43 = label(QStringLiteral("Label43"), this, 5715, 7785, 2850, 240, QStringLiteral("test"));
    Label43->setForeColor(RGB(255, 0, 0));
    Label43->setAlignment(Qt::AlignCenter);

    // The grey box drawn behind the frame on show.
    Label66 = label(QStringLiteral("Label66"), this, 0, 0, 100, 100, QString());
    Label66->setBackColor(RGB(224, 224, 224));
    Label66->setBorder(true);
    Label66->setVisible(false);

    // Welcome panel.
    Label32 = label(QStringLiteral("Label32"), this, 3500, 600, 4400, 300, QString());
    Label32->setFontBold(true);
    Label39 = label(QStringLiteral("Label39"), this, 3500, 900, 4400, 5000, QString());

    // Parent names.
    Frame1 = make<Frame>(QStringLiteral("Frame1"), this, 3060, 300, 4875, 1695);
    Label1 = label(QStringLiteral("Label1"), Frame1, 120, 240, 4740, 255,
                   QStringLiteral("Non Custodial Parent Name           Custodial Parent Name"));
    Text1 = make<TextBox>(QStringLiteral("Text1"), Frame1, 120, 600, 2250, 315);
    Text1->setMaxLength(30);
    Text2 = make<TextBox>(QStringLiteral("Text2"), Frame1, 2500, 600, 2250, 315);
    Text2->setMaxLength(30);
    Label50 = label(QStringLiteral("Label50"), Frame1, 120, 1150, 4600, 255,
                    QStringLiteral("Configure Petitioner / Respondent settings"));
    Label50->setUnderline(true);
    Label50->setForeColor(RGB(0, 0, 255));

    // Income.
    Frame2 = make<Frame>(QStringLiteral("Frame2"), this, 3120, 55, 4980, 2640);
    Label7 = label(QStringLiteral("Label7"), Frame2, 2100, 200, 2800, 255,
                   QStringLiteral("Non Custodial                Custodial"));
    // These are the tops of the four income rows. They are 400 twips apart except the last, which
    // is 500 below the alimony row. Captions sit 30 twips lower to line up with the box text.
    const int incomeRows[] = {480, 880, 1280, 1780};
    Label3 = label(QStringLiteral("Label3"), Frame2, 120, incomeRows[0] + 30, 1850, 255,
                   QStringLiteral("Wage Income"));
    Label4 = label(QStringLiteral("Label4"), Frame2, 120, incomeRows[1] + 30, 1850, 255,
                   QStringLiteral("Self Employment"));
    Label5 = label(QStringLiteral("Label5"), Frame2, 120, incomeRows[2] + 30, 1850, 255,
                   QStringLiteral("Alimony"));
    Label6 = label(QStringLiteral("Label6"), Frame2, 120, incomeRows[3] + 30, 1850, 255,
                   QStringLiteral("Taxable Income"));
    // Label2's pointer is not kept. Its note sits 285 twips below the taxable-income row, at 2065,
    // under that row's caption.
    label(QStringLiteral("Label2"), Frame2, 120, incomeRows[3] + 285, 1850, 255, QStringLiteral("* No FICA"));
    // Non-custodial amounts take the left column at 2100 and custodial amounts the right one at
    // 3550, under the two halves of Label7.
    Text3 = amount(QStringLiteral("Text3"), Frame2, 2100, incomeRows[0], 1300);
    Text4 = amount(QStringLiteral("Text4"), Frame2, 3550, incomeRows[0], 1300);
    Text5 = amount(QStringLiteral("Text5"), Frame2, 2100, incomeRows[1], 1300);
    Text6 = amount(QStringLiteral("Text6"), Frame2, 3550, incomeRows[1], 1300);
    Text7 = amount(QStringLiteral("Text7"), Frame2, 2100, incomeRows[2], 1300);
    Text8 = amount(QStringLiteral("Text8"), Frame2, 3550, incomeRows[2], 1300);
    Text9 = amount(QStringLiteral("Text9"), Frame2, 2100, incomeRows[3], 1300);
    Text10 = amount(QStringLiteral("Text10"), Frame2, 3550, incomeRows[3], 1300);
    Command27 = make<CommandButton>(QStringLiteral("Command27"), Frame2, 120, 2260, 3300, 330);
    Command27->setCaption(QStringLiteral("Hourly and Overtime Wage Calculator"));

    // Both headings space their two column titles with runs of blanks, so wrapping is turned off
    // to keep each on one line.
    for (Label* heading : {Label1, Label7})
        heading->setWordWrap(false);
    // Other income.
    Frame7 = make<Frame>(QStringLiteral("Frame7"), this, 3120, 2680, 4980, 3495);
    Label33 = label(QStringLiteral("Label33"), Frame7, 120, 200, 1500, 255, QStringLiteral("OTHER INCOME"));
    Label33->setFontBold(true);
    Label57 = label(QStringLiteral("Label57"), Frame7, 3250, 160, 460, 400, QStringLiteral("Federal Tax"));
    Label56 = label(QStringLiteral("Label56"), Frame7, 3690, 160, 420, 400, QStringLiteral("State Tax"));
    Label55 = label(QStringLiteral("Label55"), Frame7, 4110, 160, 330, 255, QStringLiteral("FICA"));
    Label63 = label(QStringLiteral("Label63"), Frame7, 4440, 160, 540, 200, QStringLiteral("Pension"));
    Label64 = label(QStringLiteral("Label64"), Frame7, 4440, 360, 540, 200, QStringLiteral("(Help)"));
    // The column headings are narrower than their words at the window's size.
    QFont captionFont = Label57->font();
    captionFont.setPixelSize(9);
    for (Label* l : {Label57, Label56, Label55, Label63, Label64}) {
        l->setFont(captionFont);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    // otherRows builds one parent's block: a bold heading, a column-title line, then two rows.
    // Each row holds a description box, an amount box and four check boxes, and the second row is
    // 360 twips below the first.
    auto otherRows = [&](int top, Label*& heading, const QString& headingText, Label*& columns,
                         const QString& columnText, const QString& prefix, int firstText, int firstCheck) {
        heading = label(prefix + QStringLiteral("Heading"), Frame7, 120, top, 3000, 255, headingText);
        heading->setFontBold(true);
        columns = label(prefix + QStringLiteral("Columns"), Frame7, 120, top + 255, 3200, 255, columnText);
        columns->setWordWrap(false);
        for (int row = 0; row < 2; ++row) {
            const int y = top + 500 + row * 360;
            auto* desc =
                make<TextBox>(QStringLiteral("Text%1").arg(firstText + 2 * row), Frame7, 120, y, 1900, 315);
            // The names are generated: firstText 27 gives Text27/Text28 and Text29/Text30. The
            // pointers are fetched later with findChild, so desc and amt are dropped here.
            auto* amt = amount(QStringLiteral("Text%1").arg(firstText + 2 * row + 1), Frame7, 2060, y, 1150);
            (void)desc;
            (void)amt;
            // Check numbers run four per row: firstCheck 1 gives Check1–Check4, then
            // Check5–Check8, in columns 400 twips apart starting at 3360.
            for (int col = 0; col < 4; ++col)
                make<CheckBox>(QStringLiteral("Check%1").arg(firstCheck + 4 * row + col), Frame7,
                               3360 + col * 400, y, 300, 315);
        }
    };
    // The custodial block starts at 1980 with texts from 33 and checks from 9. Together the two
    // blocks fill Text27–Text30, Text33–Text36 and Check1–Check16.
    otherRows(440, Label34, QStringLiteral("NON-CUSTODIAL PARENT"), Label36,
              QStringLiteral("Describe Income                   Amount"), QStringLiteral("Ncp"), 27, 1);
    otherRows(1980, Label35, QStringLiteral("CUSTODIAL PARENT"), Label37,
              QStringLiteral("Describe Income                     Amount"), QStringLiteral("Cp"), 33, 9);
    // The lambda named these labels from the prefix, such as "NcpHeading" and "NcpColumns". They
    // are renamed so each control's name matches its member.
    Label34->Name = QStringLiteral("Label34");
    Label35->Name = QStringLiteral("Label35");
    Label36->Name = QStringLiteral("Label36");
    Label37->Name = QStringLiteral("Label37");
    Label60 = label(QStringLiteral("Label60"), Frame7, 120, 1680, 4000, 255,
                    QStringLiteral("Calculate NCP Mandatory Pension Wizard"));
    Label61 = label(QStringLiteral("Label61"), Frame7, 120, 3220, 4000, 255,
                    QStringLiteral("Calculate CP Mandatory Pension Wizard"));
    for (Label* l : {Label60, Label61}) {
        l->setUnderline(true);
        l->setForeColor(RGB(0, 0, 255));
    }
    // findChild looks up the boxes made above by their generated names; if a name does not match,
    // the member is left null.
    auto* f7 = static_cast<QWidget*>(Frame7);
    Text27 = f7->findChild<TextBox*>(QStringLiteral("Text27"));
    Text28 = f7->findChild<TextBox*>(QStringLiteral("Text28"));
    Text29 = f7->findChild<TextBox*>(QStringLiteral("Text29"));
    Text30 = f7->findChild<TextBox*>(QStringLiteral("Text30"));
    Text33 = f7->findChild<TextBox*>(QStringLiteral("Text33"));
    Text34 = f7->findChild<TextBox*>(QStringLiteral("Text34"));
    Text35 = f7->findChild<TextBox*>(QStringLiteral("Text35"));
    Text36 = f7->findChild<TextBox*>(QStringLiteral("Text36"));
    // checks[i] points at the member for Check(i+1), so the loop fills Check1–Check16 in order.
    // Check17, Check18 and Check21 are made directly further down.
    CheckBox** checks[] = {&Check1, &Check2,  &Check3,  &Check4,  &Check5,  &Check6,  &Check7,  &Check8,
                           &Check9, &Check10, &Check11, &Check12, &Check13, &Check14, &Check15, &Check16};
    for (int i = 0; i < 16; ++i)
        *checks[i] = f7->findChild<CheckBox*>(QStringLiteral("Check%1").arg(i + 1));
    for (TextBox* d : {Text27, Text29, Text33, Text35})
        d->setMaxLength(0);

    // Qualified additional dependents.
    Frame3 = make<Frame>(QStringLiteral("Frame3"), this, 3420, 1000, 4215, 1890);
    Label9 = label(QStringLiteral("Label9"), Frame3, 120, 200, 3900, 255,
                   QStringLiteral("Qualified Additional Dependents"));
    Label9->setFontBold(true);
    Label10 = label(QStringLiteral("Label10"), Frame3, 600, 520, 3400, 255,
                    QStringLiteral("Non Custodial        Custodial"));
    Combo1 = combo(QStringLiteral("Combo1"), Frame3, 600, 800, 1100, zeroTo15);
    Combo2 = combo(QStringLiteral("Combo2"), Frame3, 2300, 800, 1100, zeroTo15);
    label(QStringLiteral("Label68"), Frame3, 120, 1150, 3900, 420,
          QStringLiteral("Mutual children of the parties are not qualified additional dependents."));
    Label69 = label(QStringLiteral("Label69"), Frame3, 120, 1580, 3900, 255,
                    QStringLiteral("Click here for more help"));
    Label69->setUnderline(true);
    Label69->setForeColor(RGB(0, 0, 255));
    // List2 is placed at left 20000, beyond the 9780-twip window width, so it exists outside the
    // visible area.
    List2 = make<ListBox>(QStringLiteral("List2"), this, 20000, 0, 3000, 1000);

    // Tax information.
    Frame4 = make<Frame>(QStringLiteral("Frame4"), this, 3040, 120, 5055, 3270);
    Label12 = label(QStringLiteral("Label12"), Frame4, 120, 220, 1300, 255, QStringLiteral("Non Custodial"));
    Label67 = label(QStringLiteral("Label67"), Frame4, 3800, 220, 1100, 255, QStringLiteral("Custodial"));
    // Each row names a pair of list members, their caption, the items and the list width.
    // captionAbove puts the caption on its own line across the frame and moves the lists 255 twips
    // down.
    struct TaxRow {
        ComboBox** ncp;
        ComboBox** cp;
        Label** caption;
        QString ncpName, cpName, labelName, text;
        QStringList items;
        int width;
        int top;
        bool captionAbove; // the caption's arrows need the frame's whole width to stay on one line
    };
    const TaxRow taxRows[] = {
        {&Combo4, &Combo5, &Label14, "Combo4", "Combo5", "Label14",
         "<-------- Number of Dependent Children -------->", zeroTo15, 1000, 560, false},
        {&Combo3, &Combo6, &Label15, "Combo3", "Combo6", "Label15",
         "<---------  Number of Children for EIC  ----------->", zeroTo15, 1000, 980, true},
        {&Combo7, &Combo8, &Label16, "Combo7", "Combo8", "Label16",
         "<------------------  Over age 65?  --------------------->", noYes, 1000, 980, true},
        {&Combo9, &Combo10, &Label17, "Combo9", "Combo10", "Label17",
         "<-------------------------  Blind?  -------------------------->", noYes, 1000, 1600, true},
        {&Combo11, &Combo12, &Label18, "Combo11", "Combo12", "Label18", "<---- Tax Filing Status ---->",
         statuses, 1800, 2240, false}, // "Married-Separated" whole
    };
    for (const TaxRow& r : taxRows) {
        // A caption above the lists spans 120 to 4935. Otherwise it sits between the two lists:
        // width 1000 gives left 1150 and width 4785 - 2000 - 60 = 2725, ending at 3875, 60 twips
        // short of the custodial list at 4935 - 1000 = 3935.
        const int listTop = r.captionAbove ? r.top + 255 : r.top;
        *r.ncp = combo(r.ncpName, Frame4, 120, listTop, r.width, r.items);
        *r.cp = combo(r.cpName, Frame4, 4935 - r.width, listTop, r.width, r.items);
        *r.caption = r.captionAbove ? label(r.labelName, Frame4, 120, r.top, 4815, 255, r.text)
                                    : label(r.labelName, Frame4, 150 + r.width, r.top - 45,
                                            4785 - 2 * r.width - 60, 405, r.text);
        (*r.caption)->setAlignment(Qt::AlignCenter);
    }
    // The earned income credit lists are kept with the case only.
    for (Control* c : std::initializer_list<Control*>{Combo3, Combo6, Label15}) {
        // The EIC row has the same top, 980, as the age row, so hiding it leaves that space to the
        // age lists and caption.
        c->setVisible(false);
        c->setEnabled(false);
    }
    Command23 = make<CommandButton>(QStringLiteral("Command23"), Frame4, 120, 2720, 4815, 400);
    Command23->setCaption(QStringLiteral("Additional Tax Credits - School Tax - Age of Dependents"));

    // Other deductions.
    Frame5 = make<Frame>(QStringLiteral("Frame5"), this, 3100, 80, 4995, 6375);
    Label27 = label(QStringLiteral("Label27"), Frame5, 2380, 180, 2580, 255,
                    QStringLiteral("Non Custodial                Custodial"));
    struct DeductionRow {
        Label** caption;
        QString labelName, text;
        TextBox** ncp;
        TextBox** cp;
        QString ncpName, cpName;
        int height;
    };
    // The rows stack down from 460, each by its own height. Heights above 380 leave room under the
    // boxes: the pension row for its Calculate links, the health insurance row for Label47, and
    // the license fee row for its two-line caption.
    const DeductionRow rows[] = {
        {&Label19, "Label19", "Union Dues", &Text11, &Text19, "Text11", "Text19", 380},
        {&Label62, "Label62", "Mandatory Occupational License Fees   ", &Text31, &Text32, "Text31", "Text32",
         400}, // its caption takes two lines
        {&Label20, "Label20", "Mandatory Pension", &Text12, &Text20, "Text12", "Text20", 580},
        {&Label21, "Label21", "Cost of Child's Health Insurance   ", &Text13, &Text21, "Text13", "Text21",
         600},
        {&Label22, "Label22", "Cash Medical Support", &Text14, &Text22, "Text14", "Text22", 480},
        {&Label23, "Label23", "Child Support, Prior Order", &Text15, &Text23, "Text15", "Text23", 380},
        {&Label24, "Label24", "Spousal Support, Prior Order", &Text16, &Text24, "Text16", "Text24", 380},
        {&Label25, "Label25", "Medical Support, Prior Order", &Text17, &Text25, "Text17", "Text25", 380},
        {&Label26, "Label26", "Child Care Expenses", &Text18, &Text26, "Text18", "Text26", 380},
    };
    int y = 460;
    for (const DeductionRow& r : rows) {
        *r.caption = label(r.labelName, Frame5, 120, y + 30, 2350, 450, r.text);
        *r.ncp = amount(r.ncpName, Frame5, 2500, y);
        *r.cp = amount(r.cpName, Frame5, 3750, y);
        y += r.height;
    }
    Label27->setWordWrap(false);
    Text31->setMaxLength(0);
    Text32->setMaxLength(0);
    for (TextBox* b : {Text14, Text22}) {
        b->setLocked(true);
        b->setEnabled(false); // until start-up has run
    }
    // The Calculate links are placed from the pension boxes' tops, so they follow the pension row
    // wherever the table puts it.
    Label54 = label(QStringLiteral("Label54"), Frame5, 2500, Text12->Top() + 320, 1150, 220,
                    QStringLiteral("Calculate"));
    Label58 = label(QStringLiteral("Label58"), Frame5, 3750, Text20->Top() + 320, 1150, 220,
                    QStringLiteral("Calculate"));
    for (Label* l : {Label54, Label58}) {
        l->setUnderline(true);
        l->setForeColor(RGB(0, 0, 192));
        l->setAlignment(Qt::AlignCenter);
    }
    // Label47 is placed from the health insurance box's top in the same way, 330 twips below it
    // and right-aligned.
    Label47 = label(QStringLiteral("Label47"), Frame5, 1200, Text13->Top() + 330, 3700, 240, QString());
    Label47->setForeColor(RGB(192, 0, 0));
    Label47->setFont(vb::font(QStringLiteral("Arial"), 6.75));
    Label47->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // After the loop y is 4420: 460 plus the nine row heights (380 + 400 + 580 + 600 + 480 + 4 ×
    // 380). The childcare row therefore follows the last deduction row.
    Label31 = label(QStringLiteral("Label31"), Frame5, 120, y - 20, 2350, 420,
                    QStringLiteral("Number of Children in Childcare"));
    Combo15 = combo(QStringLiteral("Combo15"), Frame5, 2500, y, 1150, zeroTo15);
    Combo17 = combo(QStringLiteral("Combo17"), Frame5, 3750, y, 1150, zeroTo15);
    // Check18 and then Command8 continue down from the childcare lists, at steps of 440 and 380
    // twips.
    y += 440;
    Check18 = make<CheckBox>(QStringLiteral("Check18"), Frame5, 120, y, 4750, 300);
    Check18->setCaption(QStringLiteral("When checked, health insurance provided at no cost"));
    y += 380;
    Command8 = make<CommandButton>(QStringLiteral("Command8"), Frame5, 120, y, 2300, 345);
    Command8->setCaption(QStringLiteral("Affordable Care Act Info"));
    Label45 = label(QStringLiteral("Label45"), Frame5, 2500, y + 40, 2400, 600,
                    QStringLiteral("Questions? Click for Insurance && Cash Medical help"));
    Label45->setUnderline(true);
    Label45->setForeColor(RGB(0, 0, 255));

    // Children.
    Frame6 = make<Frame>(QStringLiteral("Frame6"), this, 3920, 800, 3090, 2445);
    Label29 = label(QStringLiteral("Label29"), Frame6, 120, 150, 1900, 420,
                    QStringLiteral("Number of Support Children"));
    // Combo13 holds the number of support children, from 1 to 15. The shared care calculation
    // reads it, and a split custody run sets it to each pass's number and then restores it.
    Combo13 = combo(QStringLiteral("Combo13"), Frame6, 2100, 200, 850, oneTo15);
    Label42 = label(QStringLiteral("Label42"), Frame6, 120, 640, 2850, 480,
                    QStringLiteral("Non-custodial court ordered visitation days per year will be:"));
    // Combo14 is created with no items.
    Combo14 = combo(QStringLiteral("Combo14"), Frame6, 120, 1140, 2000, {});
    // Check17 is the shared physical care box; calcshared_july returns at once unless it is
    // ticked.
    Check17 = make<CheckBox>(QStringLiteral("Check17"), Frame6, 120, 1600, 300, 300);
    Label52 = label(QStringLiteral("Label52"), Frame6, 450, 1630, 2000, 255,
                    QStringLiteral("Shared Physical Care"));
    Label46 = label(QStringLiteral("Label46"), Frame6, 120, 2000, 2850, 255,
                    QStringLiteral("Shared Physical Care Questionaire"));
    Label46->setUnderline(true);
    Label46->setForeColor(RGB(0, 0, 255));

    // Client files panel.
    Frame13 = make<Frame>(QStringLiteral("Frame13"), this, 3120, 105, 4635, 5790);
    Label11 = label(QStringLiteral("Label11"), Frame13, 120, 240, 4400, 600, QString());
    Command10 = make<CommandButton>(QStringLiteral("Command10"), Frame13, 120, 4500, 2000, 400);
    Command10->setCaption(QStringLiteral("OPEN A FILE"));
    Command13 = make<CommandButton>(QStringLiteral("Command13"), Frame13, 2500, 4500, 2000, 400);
    Command13->setCaption(QStringLiteral("HELP!"));
    Check21 = make<CheckBox>(QStringLiteral("Check21"), Frame13, 120, 5000, 300, 600);
    Check21->setCaption(
        QStringLiteral("When checked, password protect all files when files are saved.  The program "
                       "will remember this status."));
    // A check box does not wrap its caption: it stands in a label beside the box, and a click on it ticks.
    Check21->setText(QString());
    auto* passwordCaption =
        label(QStringLiteral("Check21Caption"), Frame13, 420, 5000, 4100, 600, Check21->Caption());
    passwordCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A click on the caption label toggles Check21 between 0 and 1, so the label acts as part of
    // the box.
    passwordCaption->Click = [this] { Check21->setValue(Check21->Value() ? 0 : 1); };

    // The frames overlap, for example Frame2 spans 3120–8100 and Frame4 spans 3040–8095, and all
    // eight start hidden.
    for (Frame* fr : {Frame1, Frame2, Frame3, Frame4, Frame5, Frame6, Frame7, Frame13})
        fr->setVisible(false);

    // Right-hand button column on its coloured strip.
    Label53 = label(QStringLiteral("Label53"), this, 8235, 0, 1590, 6855, QString());
    // Each entry gives a button member, its name, caption and twip rectangle. The buttons run down
    // the strip from about 8325, mostly 360 twips apart, with taller entries for the longer
    // captions.
    struct ButtonPlace {
        CommandButton** button;
        QString name, caption;
        int left, top, width, height;
    };
    const ButtonPlace buttons[] = {
        {&Command21, "Command21", "About", 8325, 135, 1300, 290},
        {&Command14, "Command14", "Affidavit", 8325, 495, 1300, 290},
        {&Command15, "Command15", "Analysis", 8325, 855, 1300, 290},
        {&Command4, "Command4", "CLIENT FILES Open and Save Files", 8325, 1200, 1305, 960},
        {&Command7, "Command7", "College Cost", 8325, 2220, 1300, 290},
        {&Command24, "Command24", "Client Info", 8325, 2580, 1300, 290},
        {&Command22, "Command22", "Find", 8325, 2940, 1300, 290},
        {&Command5, "Command5", "FORMS-PRINT", 8325, 3300, 1305, 690},
        {&Command2, "Command2", "Guidelines", 8325, 4080, 1300, 290},
        {&Command6, "Command6", "HELP", 8325, 4440, 1300, 290},
        {&Command17, "Command17", "Reverse", 8340, 4800, 1300, 290},
        {&Command20, "Command20", "Split", 8325, 5160, 1300, 290},
        {&Command9, "Command9", "Spousal Support", 8340, 5520, 1275, 255},
        {&Command3, "Command3", "Start Over", 8325, 5820, 1300, 290},
        {&Command1, "Command1", "EXIT", 8295, 6180, 1350, 390},
    };
    for (const ButtonPlace& b : buttons) {
        *b.button = make<CommandButton>(b.name, this, b.left, b.top, b.width, b.height);
        (*b.button)->setCaption(b.caption);
    }
    // The open/save, print and exit buttons are bold. Command1 then gets its own larger bold font
    // below.
    for (CommandButton* b : {Command4, Command5, Command1})
        b->setFontBold(true);
    QFont small = Command9->font();
    small.setPixelSize(9); // the spousal support button's caption is set smaller than the others
    Command9->setFont(small);
    QFont large = Command1->font();
    large.setPixelSize(13); // "EXIT" stands out in a larger bold type
    large.setBold(true);
    Command1->setFont(large);

    // Pay-period chooser and the two popups lie above everything else.
    List3 = make<ListBox>(QStringLiteral("List3"), this, 6405, 525, 855, 1080);
    // List3, List4 and List5 share a tan background and start hidden. List3 offers the five pay
    // periods in order from Yearly to Weekly.
    List3->setBackColor(RGB(226, 196, 160));
    for (const char* p : {"Yearly", "Monthly", "Bimonthly", "Biweekly", "Weekly"})
        List3->AddItem(QString::fromLatin1(p));
    List3->setVisible(false);
    List4 = make<ListBox>(QStringLiteral("List4"), this, 6240, 1560, 2670, 3390);
    List4->setBackColor(RGB(226, 196, 160));
    List4->setVisible(false);
    List5 = make<ListBox>(QStringLiteral("List5"), this, 1440, 3360, 2235, 2760);
    List5->setBackColor(RGB(226, 196, 160));
    List5->setVisible(false);
}

// The table's index 0 is null so that n indexes it directly. 1–36 give Text1–Text36, and any other
// n gives null.
vb::TextBox* Form1::textBox(int n) const {
    vb::TextBox* const boxes[] = {nullptr, Text1,  Text2,  Text3,  Text4,  Text5,  Text6,  Text7,
                                  Text8,   Text9,  Text10, Text11, Text12, Text13, Text14, Text15,
                                  Text16,  Text17, Text18, Text19, Text20, Text21, Text22, Text23,
                                  Text24,  Text25, Text26, Text27, Text28, Text29, Text30, Text31,
                                  Text32,  Text33, Text34, Text35, Text36};
    return n >= 1 && n <= 36 ? boxes[n] : nullptr;
}

vb::CheckBox* Form1::checkBox(int n) const {
    vb::CheckBox* const boxes[] = {nullptr, Check1,  Check2,  Check3,  Check4,  Check5,  Check6,
                                   Check7,  Check8,  Check9,  Check10, Check11, Check12, Check13,
                                   Check14, Check15, Check16, Check17, Check18};
    if (n == 21) return Check21;
    // Check1–Check18 come from the table and 21 is handled separately above. 19, 20 and every
    // other number give null.
    return n >= 1 && n <= 18 ? boxes[n] : nullptr;
}

vb::ComboBox* Form1::comboBox(int n) const {
    // Index 16 is null because there is no Combo16, so comboBox(16) returns null just like a
    // number out of range.
    vb::ComboBox* const lists[] = {nullptr, Combo1,  Combo2,  Combo3,  Combo4,  Combo5,
                                   Combo6,  Combo7,  Combo8,  Combo9,  Combo10, Combo11,
                                   Combo12, Combo13, Combo14, Combo15, nullptr, Combo17};
    return n >= 1 && n <= 17 ? lists[n] : nullptr;
}
