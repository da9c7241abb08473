// The affidavit of financial status and the altered affidavit: frame, caption, Division I, Division II and
// the signature and notary blocks, written and shown through the document road.

#include "documents/affidavit/form5affidavit.h"

#include "documents/affidavit/affidavitlists.h"
#include "documents/affidavit/form2.h"
#include "documents/form5.h"
#include "documents/form8.h"
#include "documents/road.h"
#include "main/form1.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "tools/form22.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTime>

using affidavitlists::ListId;

namespace {

using vb::CrLf;
// The name every run writes first; only when that file is locked does produce switch to a
// timestamped name from timestampedAffidavitName.
const QString FileName = QStringLiteral("~Financial_Affidavit.rtf");
// produce's fail adds the error number and then the step reached, so the message ends like "Error
// code: 5, 44234".
const QString FailureMessage = QStringLiteral("An error occured generating the Financial Affidavit.  Error code: ");
// A locked target gets a timestamped name; a folder that refuses every write must still end the run.
constexpr int MaxRenamedAttempts = 3;

using vb::money;
// Thousands grouping with two decimals and no dollar sign, e.g. 1234.5 prints 1,234.50; expenses
// and deductions use it for rows after the first dollar-signed one.
QString grouped(double value) {
    return vb::format(value, QStringLiteral("##,##0.00"));
}
// A field cut from a stored row: a number is formatted, anything else ("Unknown", blanks) prints as cut.
QString cutField(const QString& field, const QString& pattern) {
    // vb::Var hands format the raw text so it can tell numbers from words, e.g. "  1500" with
    // "#,#0.00" gives 1,500.00; the result goes through road::rtfText like all other user text
    // here.
    return road::rtfText(vb::format(vb::Var(field), pattern));
}
// Characters `from` (counted from 1) to `from + length - 1` of a row; a short row gives what it has.
QString cut(const QString& row, int from, int length) {
    // Converts the 1-based start to QString::mid's 0-based index, e.g. cut(row, 36, 11) takes
    // indices 35 to 45; a start past the row's end gives an empty string.
    return row.mid(from - 1, length);
}
// Shown only when the amount does not print as 0.00 or below.
bool positive(double amount) {
    return vb::roundCents(amount) > 0;
}
// Signature and rule lines are plain underscores; the count sets the printed length, e.g. 32 for
// the affiant and 34 for the notary.
QString rule(int underscores) {
    return QString(underscores, u'_');
}

// The employer name of row `i` of an employer list: the record's text before its first field mark.
QString employerName(vb::ListBox* list, int i) {
    // Asking past the end returns empty rather than failing, so callers may ask for row 1 of a
    // one-employer list and test the result with isEmpty.
    if (i >= list->ListCount()) return QString();
    // QChar(166) separates fields inside a stored record; section 0 is the text before it, and a
    // record with no mark comes back whole.
    return list->List(i).section(QChar(166), 0, 0);
}

} // namespace

// The text being built and the stretch it is in, for the failure message.
struct Form5Affidavit::Build {
    // Its affidavitProbe hook, when set, is told each step as the build reaches it.
    Form5Affidavit& owner;
    // Sources of names, figures and boxes; f5 also receives totals written during the build
    // (totalassets and totalex).
    Form5& f5;
    Form1& f1;
    Form2& f2;
    Form22& f22;
    // True for the altered affidavit, which has no Division I, expenses or installments, and a
    // different caption font and income layout.
    bool altered;
    // The RTF built so far; produce copies it into f5.fhh only when the whole build finished
    // without a vb::Error.
    QString doc;
    QString affiant; // the parent who swears; empty when the sides are undecided
    // Last step marked by at; produce prints it beside the error number when the build throws.
    int step = 0;

    // Called before each stretch of output, so a failure inside that stretch reports this number.
    void at(int s) {
        step = s;
        if (owner.affidavitProbe) owner.affidavitProbe(s);
    }
    // Appends raw RTF; any user text must already have passed through road::rtfText.
    void add(const QString& s) { doc += s; }

    // One parent's figures and boxes; section A is always the custodial parent.
    struct Parent {
        // Selects the layout differences between sections A and B: line endings, step numbers and
        // the " of $" spacing.
        bool custodial;
        QString name;
        // Rows are employer records, the name standing before the QChar(166) mark.
        vb::ListBox* employers;
        vb::TextBox *other1Desc, *other1Amt, *other2Desc, *other2Amt;
        // Annual figures copied from Form5 when custodial() or noncustodial() runs; most lines
        // divide them by 12 for a monthly amount.
        double ti, eic, nmi, add, pe, ftl, estl, fica, ncce;
        // Boxes are kept as pointers and read through amount at the moment a line needs them.
        vb::TextBox *unionDues, *pension, *health, *cashMedical, *priorChild, *priorSpousal, *priorMedical,
            *license;
        vb::TextBox *disability, *ded1Desc, *ded1Amt, *ded2Desc, *ded2Amt;
    };
    // The braces fill Parent by position, so this list must follow the member order exactly: flag,
    // name, employers, the four other-income boxes, nine figures, eight boxes, then five.
    Parent custodial() const {
        return {true,         f1.Text2->Text(), f22.List2, f1.Text33, f1.Text34, f1.Text35,  f1.Text36,
                f5.ti2,       f5.eic2,          f5.nmi2,   f5.add2,   f5.pe2,    f5.ftl2,    f5.estl2,
                f5.ficatax2,  f5.ncce2,         f1.Text19, f1.Text20, f1.Text21, f1.Text22,  f1.Text23,
                f1.Text24,    f1.Text25,        f1.Text32, f2.Text20, f2.Text21, f2.Text22,  f2.Text23,
                f2.Text24};
    }
    // Same layout for the noncustodial parent: Text1 for the name, Form22's List1, and the ti1 to
    // ncce1 figures.
    Parent noncustodial() const {
        return {false,        f1.Text1->Text(), f22.List1, f1.Text27, f1.Text28, f1.Text29, f1.Text30,
                f5.ti1,       f5.eic1,          f5.nmi1,   f5.add1,   f5.pe1,    f5.ftl1,   f5.estl1,
                f5.ficatax1,  f5.ncce1,         f1.Text11, f1.Text12, f1.Text13, f1.Text14, f1.Text15,
                f1.Text16,    f1.Text17,        f1.Text31, f2.Text8,  f2.Text1,  f2.Text9,  f2.Text2,
                f2.Text10};
    }

    // Each writer appends its part of the page to doc; caption must run first because it sets
    // affiant, which signature prints.
    void caption();
    void divisionOne();
    void assetGroup(const QString& heading, ListId id, double& total, bool debts);
    void retainerFees();
    void sourcesNormal(const Parent& p);
    void sourcesAltered(const Parent& p);
    void grossLine(const Parent& p);
    double net(const Parent& p) const;
    void deductions(const Parent& p);
    void residence();
    void expenses();
    void installments();
    void signature();
};

namespace {
// Parses the box's current text through vb::val each time, so two reads of one box within a line
// see the same text.
double amount(vb::TextBox* box) {
    return vb::val(box->Text());
}
} // namespace

void Form5Affidavit::Build::caption() {
    // Text1 and Text2 are the same name boxes noncustodial() and custodial() read.
    const QString ncp = f1.Text1->Text(), cp = f1.Text2->Text();
    // Any petitioner value other than "NC" or "C" leaves both flags false, which drops party names
    // from the caption and leaves affiant empty.
    const bool nc = f5.petitioner == QLatin1String("NC"), c = f5.petitioner == QLatin1String("C");
    // Example: petitioner "NC" makes the noncustodial parent the petitioner and the custodial
    // parent the respondent; "C" swaps them.
    const QString petitionerName = nc ? ncp : cp, respondentName = nc ? cp : ncp;
    // Cleared first so a name from an earlier caption cannot survive; it is set only when
    // represent names a side and the petitioner is decided.
    affiant.clear();
    if (f5.represent == QLatin1String("Petitioner") && (nc || c)) affiant = petitionerName;
    if (f5.represent == QLatin1String("Respondent") && (nc || c)) affiant = respondentName;

    // RTF header with a one-font table, Times New Roman as font 0; the closing brace is added at
    // the end of signature.
    add(QStringLiteral("{\\rtf1\\ansi \\deflang1033\\deff0") + CrLf);
    add(QStringLiteral("{\\fonttbl") + CrLf);
    add(QStringLiteral("{\\f0\\fswiss \\fcharset0 \\fprq2 Times New Roman;}") + CrLf);
    add(QStringLiteral("}") + CrLf);
    // Page setup in twips, 1440 to the inch: one-inch left, right and top margins and a 900-twip
    // bottom margin.
    add(QStringLiteral("\\margl1440\\margr1440\\margt1440\\margb900\\hyphhotz936\\ftnbj\\ftnrstpg\\aftnnar"
                       "\\viewkind1\\subfontbysize \\sectd \\sbknone\\headery1440\\footery1440\\endnhere"
                       "\\endnhere") +
        CrLf);
    // \fs counts half-points, so fs18 is 9-point text throughout most of the document.
    add(QStringLiteral(" \\fs18\\pard ") + CrLf);

    add(QStringLiteral("\\qc \\plain\\f0\\fs18\\qc IN THE IOWA DISTRICT COURT FOR ") + road::rtfText(f5.county.toUpper()) +
        QStringLiteral(" COUNTY \\par") + CrLf + QStringLiteral("\\par") + CrLf);
    // The altered affidavit always prints the marriage line; the normal one omits it only when
    // removeinrethemarriageline is 1, the value toggleMarriageLine switches.
    if (altered || f5.removeinrethemarriageline.num() != 1) {
        add(QStringLiteral("\\ql\\qc IN RE THE MARRIAGE OF "));
        if (nc || c)
            add(road::rtfText(petitionerName.toUpper()) + QStringLiteral(" AND ") + road::rtfText(respondentName.toUpper()));
    }
    add(QStringLiteral("\\par\\par\\pard") + CrLf);
    // The petitioner's name stands above "Petitioner," only when the sides are decided.
    if (nc || c) add(road::rtfText(petitionerName.toUpper()) + QStringLiteral(","));
    add(QStringLiteral("\\par\\par") + CrLf);
    add(QStringLiteral("\\pard \\tx2000\\tx5000\\plain\\f0\\fs18\\tab Petitioner,"));
    // The docket goes on the same line as "Petitioner," at tab 5000, only when it has text.
    if (!f5.docket.isEmpty()) add(QStringLiteral("\\tab ") + road::rtfText(f5.docket));
    add(QStringLiteral("\\par\\par") + CrLf);
    // Only this line differs in size: the altered version prints it at 10 points (fs20) instead of
    // 9.
    add(altered ? QStringLiteral("\\plain\\f0\\fs20 and Concerning,\\par\\par")
                : QStringLiteral("\\plain\\f0\\fs18 and Concerning,\\par\\par"));
    add(CrLf);
    add(QStringLiteral(" ") + road::rtfText((nc ? cp : ncp).toUpper()) + QStringLiteral(",\\par") + CrLf);
    add(QStringLiteral("\\pard \\tx5000\\plain\\f0\\fs18\\tab AFFIDAVIT OF FINANCIAL STATUS\\par") + CrLf);
    add(QStringLiteral("\\pard \\tx2000\\plain\\f0\\fs18\\tab Respondent.\\par\\par\\par") + CrLf);

    // With affiant empty this reads "I, , the", since the name is inserted as it stands.
    add(QStringLiteral("\\pard \\tx720\\plain\\f0\\fs18\\tab I, ") + road::rtfText(affiant) + QStringLiteral(", the ") +
        road::rtfText(f5.represent) +
        QStringLiteral(" in the above-entitled matter, being first duly sworn, state that the following"));
    // The altered statement speaks only of present income, matching its lack of Division I.
    if (altered)
        add(QStringLiteral(" is a true and complete statement of my present income as of the "));
    else
        add(QStringLiteral(" is a true and complete statement of my assets and liabilities, under Division I (and "
                           "my present income and expenses under Division II, if applicable) as of the "));
    // Date inserted as Combo5 " day of " Combo4 ", " Combo6, exactly as the combos show it, with
    // no checking.
    add(road::rtfText(f2.Combo5->Text()) + QStringLiteral(" day of ") + road::rtfText(f2.Combo4->Text()) + QStringLiteral(", ") +
        road::rtfText(f2.Combo6->Text()) + QStringLiteral(".\\par\\par") + CrLf);
}

// ---- Division I, net worth statement

namespace {
// A 101-underscore rule closing each asset group; the same length is used for the final rule in
// signature.
const QString RuleLine = QStringLiteral("\\plain\\f0\\fs18") + QString(101, u'_') + QStringLiteral("\\par");
// Group paragraph: a stop at 3440 for the heading's "- None", then right-aligned columns at 5800,
// 7500 and 9200 for market value, encumbrance and net value.
const QString GroupPara = QStringLiteral("\\pard \\tx3440\\tx4000\\tqr\\tx5800\\tqr\\tx7500\\tqr\\tx9200");
// Row paragraph: the ownership letter's stop moves to 3800; the value columns are the same as
// GroupPara's.
const QString RowPara = QStringLiteral("\\pard \\tx3800\\tqr\\tx5800\\tqr\\tx7500\\tqr\\tx9200");
} // namespace

// Adds each row's net value to total, which the caller passes by reference; with debts set, each
// value is subtracted from total instead.
void Form5Affidavit::Build::assetGroup(const QString& heading, ListId id, double& total, bool debts) {
    const affidavitlists::List& list = affidavitlists::list(id);
    const int count = list.counted();
    // An empty asset group prints its heading with "- None"; an empty debts group prints nothing
    // at all.
    if (!debts && count == 0) {
        // Real estate comes first after GroupPara and uses its stop; the other groups add a 3440
        // stop before tabbing.
        add(heading + (id == affidavitlists::realestate ? QStringLiteral("\\tab - None")
                                                         : QStringLiteral("\\tx3440\\tab - None")) +
            QStringLiteral("\\par") + CrLf);
        return;
    }
    if (!debts) add(heading + QStringLiteral("\\par") + CrLf);
    // List rows are numbered from 1 up to counted().
    for (int i = 1; i <= count; ++i) {
        const QString row = list.row(i);
        // Fixed-width record: description 1-32, ownership letter 33, market value 36-46,
        // encumbrance 47-58.
        const QString market = cut(row, 36, 11), encumbrance = cut(row, 47, 12);
        // Example: market "150000.00" and encumbrance "90000.00" give a net value of 60000, added
        // to total.
        const double value = vb::val(market) - vb::val(encumbrance);
        total += debts ? -value : value;
        // "#,#0.00" groups thousands, so 60000 prints 60,000.00 in the net column.
        const QString pattern = QStringLiteral("#,#0.00");
        const QString line = QStringLiteral("\\plain\\f0\\fs18 ") + road::rtfText(cut(row, 1, 32).trimmed()) +
                             QStringLiteral("\\tab ") + road::rtfText(cut(row, 33, 1)) + QStringLiteral("\\tab ") +
                             cutField(market, pattern) + QStringLiteral("\\tab ") + cutField(encumbrance, pattern) +
                             QStringLiteral("\\tab ") + vb::format(value, pattern) + QStringLiteral("\\par");
        // Real estate rows put the row paragraph on its own source line and switch to font 20
        // before the common row text.
        if (id == affidavitlists::realestate)
            add(RowPara + CrLf + QStringLiteral("\\plain\\f0 \\f20 ") + line + CrLf);
        else
            add(RowPara + line + CrLf);
    }
}

void Form5Affidavit::Build::retainerFees() {
    const QString heading = QStringLiteral("\\plain\\f0\\fs18 Lawyer Retainer Fee ");
    const QString ncpFee = f2.Text6->Text(), cpFee = f2.Text7->Text();
    // Both boxes empty prints "- None" and leaves totalassets untouched.
    if (ncpFee.isEmpty() && cpFee.isEmpty()) {
        add(heading + QStringLiteral("\\tx3440\\tab - None\\par") + CrLf);
        return;
    }
    add(heading + QStringLiteral("\\par") + CrLf);
    // Formatting rounds each fee to cents, e.g. "1500.456" shows 1500.46, and that shown value is
    // what the total gets.
    const QString a = vb::format(vb::val(ncpFee), QStringLiteral("###0.00"));
    const QString b = vb::format(vb::val(cpFee), QStringLiteral("###0.00"));
    // The fees enter the total as the amounts they show.
    f5.totalassets = f5.totalassets.num() + vb::val(a) + vb::val(b);
    // Fee rows: parent name at 1500, then fee, 0.00 encumbrance and the fee again as net value.
    add(QStringLiteral("\\pard \\tx1500\\tqr\\tx5800\\tqr\\tx7500\\tqr\\tx9200"));
    // A row is printed only for a parent whose fee box has text.
    if (!ncpFee.isEmpty())
        add(QStringLiteral("\\plain\\f0\\fs18\\tab ") + road::rtfText(f1.Text1->Text()) + QStringLiteral("\\tab ") + a +
            QStringLiteral("\\tab 0.00\\tab ") + a + QStringLiteral("\\par") + CrLf);
    if (!cpFee.isEmpty())
        add(QStringLiteral("\\plain\\f0\\fs18\\tab ") + road::rtfText(f1.Text2->Text()) + QStringLiteral("\\tab ") + b +
            QStringLiteral("\\tab 0.00\\tab ") + b + QStringLiteral("\\par") + CrLf);
}

void Form5Affidavit::Build::divisionOne() {
    add(QStringLiteral("\\qc DIVISION I - NET WORTH STATEMENT\\par\\par") + CrLf);
    add(QStringLiteral("ASSETS\\par\\par") + CrLf);
    add(QStringLiteral("\\pard \\tx3300\\tqr\\tx5800\\tqr\\tx7500\\tqr\\tx9200") + CrLf);
    add(QStringLiteral("\\plain\\f0\\fs18\\tab Ownership*\\par") + CrLf);
    add(QStringLiteral("Description\\tab (H,W,J,C,T,P,R)\\tab Market Value\\tab Encumbrance\\tab Net Value\\par") +
        CrLf);
    add(RuleLine + CrLf + GroupPara + CrLf);
    // ListCount is not a real list here; it marks the slot where retainerFees runs instead of
    // assetGroup.
    struct Group {
        const char* heading;
        ListId id;
    };
    // Pensions before Other Assets, with the retainer fees between them.
    const Group groups[] = {{"Real Estate ", affidavitlists::realestate},
                            {"Vehicles ", affidavitlists::vehicles},
                            {"Life Insurance ", affidavitlists::lifeinsurance},
                            {"Securities ", affidavitlists::securities},
                            {"Cash and Bank Accounts ", affidavitlists::cashaccounts},
                            {"Household Contents ", affidavitlists::householdcontents},
                            {"Pensions ", affidavitlists::pensionaccounts},
                            {"Lawyer Retainer Fee ", affidavitlists::ListCount},
                            {"Other Assets ", affidavitlists::otherassets}};
    // Steps after each group run upward from 220; nine groups use 220 to 228, and the debts rule
    // takes 229.
    int closing = 220;
    for (const Group& g : groups) {
        if (g.id == affidavitlists::ListCount) {
            retainerFees();
        } else {
            // The running total goes through a local because assetGroup takes a double reference;
            // it is stored back so retainerFees and later groups add to it.
            double total = f5.totalassets.num();
            assetGroup(QStringLiteral("\\plain\\f0\\fs18 ") + QLatin1String(g.heading), g.id, total, false);
            f5.totalassets = total;
        }
        at(closing++);
        add(RuleLine + CrLf);
        // After Other Assets no new group paragraph opens, because the totals follow.
        if (g.id != affidavitlists::otherassets) add(GroupPara + CrLf);
    }
    // Asset total fixed here for both TOTAL ASSETS and the net worth line.
    const double assets = f5.totalassets.num();
    add(QStringLiteral("\\pard ") + CrLf);
    add(QStringLiteral("\\pard \\tqr\\tx4000\\plain\\f0\\fs18 TOTAL ASSETS:\\tab ") + money(assets) +
        QStringLiteral("\\par\\par") + CrLf);
    add(QStringLiteral("\\plain\\f0\\fs18 Less Other Debts\\par\\par") + CrLf);
    // Debts are summed from zero, apart from the asset total.
    double debts = 0;
    assetGroup(QString(), affidavitlists::otherdebts, debts, true);
    at(229);
    add(RuleLine + CrLf);
    at(55229);
    add(QStringLiteral("\\pard \\tqr\\tx4000\\plain\\f0\\fs18 TOTAL OTHER DEBTS:\\tab ") + money(debts) +
        QStringLiteral("\\par\\par") + CrLf);
    at(55230);
    at(44231);
    // Net worth is the asset total minus the debts variable, as assetGroup left it.
    add(QStringLiteral("\\pard \\tqr\\tx4000\\plain\\f0\\fs18 NET WORTH:\\tab ") + money(assets - debts) +
        QStringLiteral("\\par\\par") + CrLf);
    at(44232);
    add(QStringLiteral("\\plain\\f0\\fs18 \\qc *Ownership: H=Husband  W=Wife  J=Joint  C=With Child  T=With Third "
                       "Party  P=Petitioner  R=Respondent\\par") +
        CrLf);
    at(44233);
    add(QStringLiteral("\\par") + CrLf + QStringLiteral("\\par") + CrLf);
    at(44234);
    add(QStringLiteral("\\plain\\f0\\fs18 \\qc DIVISION II - CURRENT INCOME AND EXPENSES\\par\\par") + CrLf);
}

// ---- Division II, sections A and B

void Form5Affidavit::Build::sourcesNormal(const Parent& p) {
    // At most ten records; all names stand on one line. Section B's names and other incomes are one step of
    // the failure message.
    at(p.custodial ? 44238 : 55238);
    // Looks at the first ten rows only; empty or missing rows are skipped, and names follow one
    // another on tabs without paragraph breaks.
    for (int i = 0; i < 10; ++i) {
        // For section A the step is reset to 44239 on every pass through the loop.
        if (p.custodial) at(44239);
        if (i >= p.employers->ListCount() || p.employers->List(i).isEmpty()) continue;
        add(QStringLiteral("\\plain\\f0\\fs18\\tab ") + road::rtfText(employerName(p.employers, i)));
    }
    if (p.custodial) at(44240);
    at(p.custodial ? 55231 : 55238);
    // Section B's text has two blanks before the dollar sign.
    const QString of = p.custodial ? QStringLiteral(" of $") : QStringLiteral(" of  $");
    // Each other-income line is keyed on its amount box; the description may be empty.
    if (!p.other1Amt->Text().isEmpty())
        add(QStringLiteral("\\plain\\f0\\fs18\\tab\\tab including ") + road::rtfText(p.other1Desc->Text()) + of +
            road::rtfText(p.other1Amt->Text()) + QStringLiteral("\\par") + CrLf);
    // With no second amount only a \par ends the line; otherwise its line ends with an extra blank
    // paragraph.
    if (p.other2Amt->Text().isEmpty())
        add(QStringLiteral("\\par"));
    else
        add(QStringLiteral("\\plain\\f0\\fs18\\tab\\tab including ") + road::rtfText(p.other2Desc->Text()) + of +
            road::rtfText(p.other2Amt->Text()) + QStringLiteral("\\par\\par") + CrLf);
}

void Form5Affidavit::Build::grossLine(const Parent& p) {
    // Gross monthly is (ti + eic) / 12, e.g. ti 36000 and eic 1200 give 3,100.00.
    add(QStringLiteral("\\plain\\f0\\fs18\\tab Gross:\\tab ") + money(p.ti / 12 + p.eic / 12) +
        QStringLiteral("\\tab per month"));
    // Section A keeps the credit note in the same paragraph; section B emits a source line break
    // first, then the note with its \par and a further blank paragraph.
    if (p.custodial) {
        if (p.eic > 0) add(QStringLiteral(" (includes Earned Income Credit)"));
        add(QStringLiteral("\\par") + CrLf);
    } else {
        add(CrLf);
        if (p.eic > 0) add(QStringLiteral(" (includes Earned Income Credit)\\par") + CrLf);
        add(QStringLiteral("\\par") + CrLf);
    }
}

double Form5Affidavit::Build::net(const Parent& p) const {
    // Net is nmi minus disability and the two extra deduction boxes, taken as monthly amounts
    // without dividing by 12, e.g. 3000 - 50 - 100 - 0 = 2850.
    double value = p.nmi - amount(p.disability) - amount(p.ded1Amt) - amount(p.ded2Amt);
    // The altered version adds a twelfth of a positive add, e.g. add 2400 raises net by 200.
    if (altered && p.add > 0) value += p.add / 12;
    return value;
}

void Form5Affidavit::Build::deductions(const Parent& p) {
    // Every row opens a paragraph with a right stop at 2300 and a stop at 2450, even when the row
    // is hidden.
    const QString slot = QStringLiteral("\\pard \\tqr\\tx2300\\tx2450");
    // Section B ends every row's line except those of the state tax and FICA; section A only the federal tax
    // row and the last three.
    auto row = [&](int number, double value, const QString& label, bool shown) {
        add(slot);
        // A hidden row leaves only that opening, which the next row's opening follows.
        if (!shown) return;
        add(QStringLiteral("\\plain\\f0\\fs18\\tab ") + grouped(value) + label);
        // Example: custodial row 2 (state tax) gets no CrLf after its \par, while noncustodial row
        // 5 does; CrLf only breaks the RTF source line.
        const bool lineEnd = p.custodial ? (number == 1 || number >= 13) : (number != 2 && number != 3);
        if (lineEnd) add(CrLf);
    };
    // pe counts the parent as well, so pe 3 reads "2 dependent exemptions".
    const int dependents = int(p.pe) - 1;
    QString exemptions = QStringLiteral(" dependent exemptions");
    // With one dependent, chop removes the final "s" to read "1 dependent exemption".
    if (dependents == 1) exemptions.chop(1);
    const bool normal = !altered;
    // Steps are marked only in the normal version; the altered one keeps the step set before its
    // income sections.
    if (!p.custodial && normal) at(55241);
    row(1, p.ftl / 12,
        QStringLiteral("\\tab Federal Tax with self plus ") + QString::number(dependents) + exemptions +
            QStringLiteral("\\par"),
        true);
    if (p.custodial && normal) at(55234);
    row(2, p.estl / 12, QStringLiteral("\\tab State Tax\\par"), true);
    row(3, p.fica / 12, QStringLiteral("\\tab FICA (Social Security)\\par"), true);
    if (!p.custodial && normal) at(55242);
    // Mandatory pension is shown only in the altered version.
    if (altered) row(4, amount(p.pension) / 12, QStringLiteral("\\tab Mandatory Pension Deduction\\par"), true);
    row(5, amount(p.unionDues) / 12, QStringLiteral("\\tab Union Dues\\par"), true);
    // The altered version lists health insurance and cash medical support; the normal version
    // lists occupational license fees in their place.
    if (altered) {
        row(6, amount(p.health) / 12, QStringLiteral("\\tab Dependent Health Insurance\\par"), true);
        row(7, amount(p.cashMedical) / 12, QStringLiteral("\\tab Actual Medical Support Paid\\par"), true);
    } else {
        row(8, amount(p.license) / 12, QStringLiteral("\\tab Occupational License Fees\\par"), true);
    }
    if (p.custodial && normal) at(55235);
    // Prior child and prior spousal support are summed into a single row.
    row(9, (amount(p.priorChild) + amount(p.priorSpousal)) / 12,
        QStringLiteral("\\tab Prior obligation of child/spouse support paid\\par"), true);
    if (!p.custodial && normal) at(55243);
    row(10, amount(p.priorMedical) / 12, QStringLiteral("\\tab Prior obligation of medical support\\par"), true);
    if (p.custodial && normal) at(55236);
    row(11, p.ncce / 12, QStringLiteral("\\tab Child care expenses less tax credits\\par"), true);
    // Disability and the two extra deductions are printed as entered, not divided by 12, matching
    // how net subtracts them.
    row(12, amount(p.disability), QStringLiteral("\\tab Disability and Unemployment Insurance\\par"), true);
    // The extra deductions appear only when positive, labelled with the user's own description.
    row(13, amount(p.ded1Amt), QStringLiteral("\\tab ") + road::rtfText(p.ded1Desc->Text()) + QStringLiteral("\\par"),
        positive(amount(p.ded1Amt)));
    row(14, amount(p.ded2Amt), QStringLiteral("\\tab ") + road::rtfText(p.ded2Desc->Text()) + QStringLiteral("\\par"),
        positive(amount(p.ded2Amt)));
    // Only the normal version lists additional dependents, and only when the monthly amount is
    // positive; the altered version adds it into net instead.
    if (normal) {
        at(p.custodial ? 55237 : 55244);
        row(15, p.add / 12, QStringLiteral("\\tab Qualified Additional Dependents\\par"), positive(p.add / 12));
    }
}

void Form5Affidavit::Build::sourcesAltered(const Parent& p) {
    // Only the first two employer records are used; a missing row prints as an empty line.
    const QString second = employerName(p.employers, 1);
    add(QStringLiteral("\\plain\\f0\\fs18\\tab Source:\\tab ") + road::rtfText(employerName(p.employers, 0)) +
        QStringLiteral("\\par") + CrLf);
    add(QStringLiteral("\\plain\\f0\\fs18\\tab\\tab ") + road::rtfText(second) + QStringLiteral("\\par"));
    // Section A adds a source line break; a second employer adds a blank paragraph after the
    // names.
    if (p.custodial) add(CrLf);
    if (!second.isEmpty()) add(QStringLiteral("\\par") + CrLf);
}

// ---- Division II, sections C, D and E

void Form5Affidavit::Build::residence() {
    add(QStringLiteral("\\plain\\f0\\fs18 C.\\tab Residential Arrangements\\par\\par") + CrLf);
    // Answers come straight from Form2: Combo2 for the shared dwelling, Text11 for physical care,
    // Combo3 for where the children live.
    add(QStringLiteral("\\plain\\f0\\fs18\\tab Are both parents living in the same dwelling? ") +
        road::rtfText(f2.Combo2->Text()) + QStringLiteral("\\par\\par") + CrLf);
    add(QStringLiteral("\\plain\\f0\\fs18\\tab If there are children, which parent or other person has physical care "
                       "of the children?\\par") +
        CrLf);
    add(QStringLiteral("\\plain\\f0\\fs18\\tab   ") + road::rtfText(f2.Text11->Text()) + QStringLiteral("\\par\\par") + CrLf);
    add(QStringLiteral("\\plain\\f0\\fs18\\tab Do the children reside in the family dwelling or elsewhere? ") +
        road::rtfText(f2.Combo3->Text()) + QStringLiteral("\\par\\par") + CrLf);
    // An extra paragraph separates section C from what follows.
    add(QStringLiteral("\\par"));
}

void Form5Affidavit::Build::expenses() {
    add(QStringLiteral("\\plain\\f0\\fs18 D.\\tab Personal Monthly Expenses\\par\\par"));
    // f5.totalex is kept equal to the running sum after every row, so it holds a partial total if
    // a row's read throws.
    double total = 0;
    f5.totalex = total;
    // One step per expense category, 12 entries, so ExpenseLists must not exceed 12.
    const int steps[] = {55246, 230, 240, 250, 260, 270, 280, 290, 291, 292, 293, 294};
    for (int c = 0; c < affidavitlists::ExpenseLists; ++c) {
        at(steps[c]);
        // Categories are consecutive ListIds starting at householdexp.
        const affidavitlists::List& list = affidavitlists::list(ListId(affidavitlists::householdexp + c));
        for (int i = 1; i <= list.counted(); ++i) {
            const QString row = list.row(i);
            // Amount from a row's last 10 characters, description from its first 30.
            const double value = vb::val(row.right(10));
            total += value;
            f5.totalex = total;
            // Only the household category's first row carries the dollar sign.
            const QString shown = c == 0 && i == 1 ? money(value) : grouped(value);
            // The paragraph is opened for every row, including hidden ones.
            add(QStringLiteral("\\pard \\tx360\\tqr\\tx6000"));
            // Rows that round to zero or below are still summed but not printed, so a negative
            // amount lowers the total unseen.
            if (positive(value))
                add(QStringLiteral("\\plain\\f0\\fs18\\tab ") + road::rtfText(row.left(30)) + QStringLiteral("\\tab ") +
                    shown + QStringLiteral("\\par") + CrLf);
        }
    }
    at(295);
    // "None" depends on the sum, not the row count, so rows that cancel to exactly zero also print
    // it.
    if (total == 0) add(QStringLiteral("             None\\par\\par") + CrLf);
    add(QStringLiteral("\\par") + CrLf);
    add(QStringLiteral("\\pard \\tx360\\tqr\\tx6000") + CrLf);
    add(QStringLiteral("\\plain\\f0\\fs18\\tab TOTAL MONTHLY EXPENSES:\\tab ") + money(total) + QStringLiteral("\\par") +
        CrLf);
    add(QStringLiteral("\\par") + CrLf);
}

void Form5Affidavit::Build::installments() {
    add(QStringLiteral("\\pard \\tx360\\tqr\\tx4000\\tqr\\tx6000"));
    add(QStringLiteral("\\plain\\f0\\fs18 E.\\tab Installment Payments and Other Debts\\par") + CrLf);
    add(QStringLiteral("\\par") + CrLf);
    add(QStringLiteral("\\plain\\f0\\fs18\\tab\\tab Monthly Payment\\tab Balance Due\\par") + CrLf);
    // Fixed-width record: creditor 1-30, monthly payment 33-42, balance due 45-54.
    const affidavitlists::List& list = affidavitlists::list(affidavitlists::installments);
    // Only balances are totalled; monthly payments are printed but not summed.
    double balance = 0;
    for (int i = 1; i <= list.counted(); ++i) {
        const QString row = list.row(i);
        const QString payment = cut(row, 33, 10), due = cut(row, 45, 10);
        balance += vb::val(due);
        // The first row's amounts carry a dollar sign, later rows only grouping.
        const QString pattern = i == 1 ? QStringLiteral("$##,##0.00") : QStringLiteral("##,##0.00");
        add(QStringLiteral("\\plain\\f0\\fs18\\tab ") + road::rtfText(cut(row, 1, 30)) + QStringLiteral("\\tab ") +
            cutField(payment, pattern) + QStringLiteral("\\tab ") + cutField(due, pattern) + QStringLiteral("\\par") +
            CrLf);
    }
    at(297);
    // Keyed on the summed balance, so rows whose balances total zero are still followed by "None".
    if (balance == 0) add(QStringLiteral("None") + CrLf);
    add(QStringLiteral("\\par\\par") + CrLf);
    add(QStringLiteral("\\pard \\tx360\\tqr\\tx6000"));
    add(QStringLiteral("\\plain\\f0\\fs18\\tab TOTAL BALANCE DUE FOR INSTALLMENT\\par") + CrLf);
    add(QStringLiteral("\\plain\\f0\\fs18\\tab PAYMENTS AND OTHER DEBTS:\\tab ") + money(balance) +
        QStringLiteral("\\par") + CrLf);
    add(QStringLiteral("\\par") + CrLf);
    // The requests section is skipped entirely when all three Form2 amounts are zero.
    const double child = amount(f2.Text17), spousal = amount(f2.Text18), fees = amount(f2.Text19);
    if (child == 0 && spousal == 0 && fees == 0) return;
    add(QStringLiteral("\\pard \\tx360\\tqr\\tx2000\\tx2150\\plain\\f0\\fs18 AFFIANT REQUESTS:\\par") + CrLf +
        QStringLiteral("\\par") + CrLf);
    // Each request prints only when positive, with the amount dollar-signed.
    auto request = [&](double value, const char* words) {
        if (value > 0)
            add(QStringLiteral("\\plain\\f0\\fs18\\tab\\tab ") + money(value) + QLatin1String(words) + CrLf);
    };
    request(child, "\\tab per month child support\\par");
    request(spousal, "\\tab per month alimony\\par");
    request(fees, "\\tab per month attorney fees\\par");
    add(QStringLiteral("\\par") + CrLf + QStringLiteral("\\par") + CrLf);
}

// The affiant's signature, the oath sworn before the notary and the notary's signature stay on one page:
// each paragraph keeps its lines together and keeps with the next, the notary's title ending that chain.
void Form5Affidavit::Build::signature() {
    add(QStringLiteral("\\par") + CrLf);
    add(QStringLiteral("\\pard \\keep\\keepn\\tx5000\\plain\\f0\\fs18\\tab ") + rule(32) +
        QStringLiteral("\\par") + CrLf);
    // The affiant set by caption; when empty, the line under the signature rule is blank.
    add(QStringLiteral("\\pard \\keep\\keepn\\tx5000\\plain\\f0\\fs18\\tab ") + road::rtfText(affiant) +
        QStringLiteral("\\par\\par\\par") + CrLf);
    // The oath date comes from Combo8, Combo7 and Combo9 in the same "day of" layout as the
    // caption date.
    add(QStringLiteral("\\pard \\keep\\keepn\\tx360\\plain\\f0\\fs18\\tab Subscribed and sworn to before me "
                       "by the said ") +
        road::rtfText(affiant) + QStringLiteral(" on this ") + road::rtfText(f2.Combo8->Text()) +
        QStringLiteral(" day of ") + road::rtfText(f2.Combo7->Text()) + QStringLiteral(", ") +
        road::rtfText(f2.Combo9->Text()) + QStringLiteral(".\\par\\par\\par") + CrLf);
    add(QStringLiteral("\\pard \\keep\\keepn\\tx5000") + CrLf);
    add(QStringLiteral("\\plain\\f0\\fs18\\tab ") + rule(34) + QStringLiteral("\\par") + CrLf);
    add(QStringLiteral(
            "\\pard \\keep\\tx5000\\plain\\f0\\fs18\\tab Notary Public in the State of Iowa\\par") +
        CrLf);
    add(QStringLiteral("\\par\\par\\par") + CrLf);
    add(QStringLiteral("\\pard") + CrLf);
    // Full-width rule closing the page before the preparer line.
    add(QStringLiteral("\\plain\\f0\\fs18\\qc ") + rule(101) + QStringLiteral("\\par") + CrLf);
    // The installation's firm prepared the document; the case's own firm name is left as the case has it.
    if (!altered)
        add(QStringLiteral("\\plain\\f0\\fs12\\par\\qc Prepared by ") + road::rtfText(f1.firmname) +
            QStringLiteral(" with 2016 Vendrel guidelines v11.18\\par\\par") + CrLf);
    // Closes the group opened by "{\rtf1" in caption; the document is well-formed only once
    // signature has run.
    add(QStringLiteral("}"));
}

// ---- The run

Form5& Form5Affidavit::self() {
    // The cast is valid only because a Form5Affidavit exists as part of a Form5.
    return static_cast<Form5&>(*this);
}

namespace {
// Must agree with the pattern in isTimestampedAffidavitName.
const QString TimestampedPrefix = QStringLiteral("~Financial_Affidavit_at_");
} // namespace

QString timestampedAffidavitName(const QTime& time) {
    // The C locale fixes the AM/PM text whatever the system locale; e.g. 13:05:09 gives
    // "~Financial_Affidavit_at_1-05-09PM.rtf".
    return TimestampedPrefix + QLocale::c().toString(time, QStringLiteral("h-mm-ssAP")) +
           QStringLiteral(".rtf");
}

bool isTimestampedAffidavitName(const QString& fileName) {
    // Matches exactly what timestampedAffidavitName produces: hour 1-12 without leading zero,
    // minutes and seconds 00-59, AM or PM; compiled once thanks to static.
    static const QRegularExpression name(
        QStringLiteral("^~Financial_Affidavit_at_(1[0-2]|[1-9])-[0-5][0-9]-[0-5][0-9](AM|PM)\\.rtf$"));
    return name.match(fileName).hasMatch();
}

void Form5Affidavit::dofinancialaffidavit_july() {
    produce(false);
}

void Form5Affidavit::deb() {
    produce(true);
}

void Form5Affidavit::toggleMarriageLine() {
    Form5& f5 = self();
    // 1 becomes 0 and any other value becomes 1; the normal affidavit is then rebuilt so the
    // change shows at once.
    f5.removeinrethemarriageline = f5.removeinrethemarriageline.num() == 1 ? 0 : 1;
    dofinancialaffidavit_july();
}

void Form5Affidavit::produce(bool altered) {
    Form5& f5 = self();
    Forms& forms = f5.forms;
    // Shared by build, write and launch failures; only the step argument tells them apart.
    auto fail = [](int number, int step) {
        vb::MsgBox(FailureMessage + QString::number(number) + QStringLiteral(", ") + QString::number(step));
    };
    // Every way in treats an undecided petitioner as the custodial parent, as the forms popup does.
    if (f5.petitioner.isEmpty()) f5.petitioner = QStringLiteral("C");
    // The build starts with an empty document, no affiant and step 0.
    Build b{*this, f5, forms.Form1(), forms.Form2(), forms.Form22(), altered, {}, {}, 0};
    try {
        b.at(0);
        // Recalculated first so the figures copied by custodial() and noncustodial() below are
        // current.
        f5.recalculate();
        // The normal version sums assets from zero; the altered one never touches totalassets.
        if (!altered) f5.totalassets = 0.0;
        b.caption();
        if (!altered) b.divisionOne();
        b.at(altered ? 44224 : 44234);
        b.add(QStringLiteral("\\pard \\ql") + CrLf + QStringLiteral("\\pard \\tx360"));

        // Parent snapshots taken once and shared by every section A and B writer.
        const Build::Parent cp = b.custodial(), ncp = b.noncustodial();
        const QString opening = QStringLiteral("\\pard \\tx360\\tqr\\tx2300\\tx2450");
        // Net line shared by both versions and both parents, so they all use the same net
        // computation.
        auto netLine = [&](const Build::Parent& p) {
            return QStringLiteral("\\plain\\f0\\fs18\\tab Net:\\tab ") + money(b.net(p)) +
                   QStringLiteral("\\tab per month\\par");
        };
        const QString deductionsHeading = QStringLiteral("\\plain\\f0\\fs18\\tab Deductions:\\par") + CrLf;
        if (!altered) b.at(44235);
        b.add(QStringLiteral("\\plain\\f0\\fs18 A.\\tab Income sources for ") + road::rtfText(cp.name) +
              QStringLiteral("\\par") + CrLf + QStringLiteral("\\par") + CrLf);
        if (!altered) b.at(44236);
        b.add(QStringLiteral("\\pard \\tx360\\tx1440"));
        if (altered) {
            b.sourcesAltered(cp);
            b.add(opening);
            b.grossLine(cp);
            b.add(opening + netLine(cp) + QStringLiteral("\\par") + CrLf + deductionsHeading);
            b.deductions(cp);
            b.add(QStringLiteral("\\par") + CrLf + QStringLiteral("\\pard \\tx360"));

            b.add(QStringLiteral("\\plain\\f0\\fs18 B.\\tab Income Sources for ") + road::rtfText(ncp.name) +
                  QStringLiteral("\\par\\par") + CrLf + QStringLiteral("\\pard \\tx360\\tx1440"));
            b.sourcesAltered(ncp);
            b.add(opening);
            b.grossLine(ncp);
            b.add(opening + netLine(ncp) + CrLf + QStringLiteral("\\par") + CrLf + QStringLiteral("\\pard \\tx360") +
                  deductionsHeading);
            b.deductions(ncp);
            b.add(QStringLiteral("\\par\\par") + CrLf + QStringLiteral("\\pard \\tx360"));
        } else {
            b.at(44237);
            b.add(QStringLiteral("\\plain\\f0\\fs18\\tab Source: \\par") + CrLf);
            b.sourcesNormal(cp);
            b.at(55232);
            // A second custodial employer adds a blank paragraph before the gross line.
            if (!employerName(cp.employers, 1).isEmpty()) b.add(QStringLiteral("\\par") + CrLf);
            b.add(opening);
            b.grossLine(cp);
            b.at(55233);
            b.add(opening + netLine(cp) + QStringLiteral("\\par") + CrLf + deductionsHeading);
            b.deductions(cp);
            b.add(QStringLiteral("\\par") + CrLf + QStringLiteral("\\par") + CrLf + QStringLiteral("\\pard \\tx360"));

            b.add(QStringLiteral("\\plain\\f0\\fs18 B.\\tab Income Sources for ") + road::rtfText(ncp.name) +
                  QStringLiteral("\\par\\par") + CrLf + QStringLiteral("\\plain\\f0\\fs18\\tab Source: \\par") + CrLf);
            b.sourcesNormal(ncp);
            b.at(55239);
            b.add(opening);
            b.grossLine(ncp);
            b.at(55241);
            b.add(opening + netLine(ncp) + CrLf + QStringLiteral("\\par") + CrLf + QStringLiteral("\\pard \\tx360") +
                  deductionsHeading);
            b.deductions(ncp);
            b.add(QStringLiteral("\\par") + CrLf);
            b.at(55245);
            b.add(QStringLiteral("\\par\\par") + CrLf + QStringLiteral("\\pard \\tx360"));
        }
        b.residence();
        if (!altered) {
            b.expenses();
            b.at(295);
            b.installments();
        }
        b.at(altered ? 44225 : 441);
        b.signature();
    } catch (const vb::Error& e) {
        // Nothing half-built is shown: the previous document stays where it was.
        fail(e.number(), b.step);
        return;
    }
    // Only a fully built document reaches fhh.
    f5.fhh = b.doc;

    QString name = FileName;
    // Fallback hand-over used after a failed write or show; its own failure is reported with step
    // 557.
    auto launch = [&] {
        try {
            road::launchDocument(forms, name);
        } catch (const vb::Error& e) {
            fail(e.number(), 557);
        }
    };
    // At most 1 + MaxRenamedAttempts writes: the fixed name, then up to three timestamped ones,
    // each failure checked before renaming.
    for (int renamed = 0;; ++renamed) {
        try {
            road::writeDocument(forms, name, f5.fhh);
            break;
        } catch (const vb::Error& e) {
            // Only permission-denied and path/file-access errors count as a locked target; any
            // other error goes straight to launch.
            const bool locked = e.number() == vb::ErrPermissionDenied || e.number() == vb::ErrPathFileAccess;
            // The altered version never renames; it hands over under the current name as soon as
            // the write fails.
            if (altered || !locked) {
                launch();
                return;
            }
            if (renamed == MaxRenamedAttempts) {
                // Every name refused: nothing was written, so there is nothing to hand over.
                fail(e.number(), 555);
                return;
            }
            // Names have one-second resolution, so retries within the same second reuse the same
            // name.
            name = timestampedAffidavitName(platform::now().time());
        }
    }
    try {
        // Shown only after a write succeeded; if showing throws, launch hands the file over
        // instead.
        road::showDocument(forms, name);
    } catch (const vb::Error&) {
        launch();
    }
}
