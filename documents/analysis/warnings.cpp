// The warnings and precautions of the analysis report, and the list of calculation overrides in force that
// the worksheets read as well.

#include "documents/analysis/text.h"
#include "documents/form5.h"
#include "adjustments/form11.h"
#include "adjustments/form7.h"
#include "main/form1.h"
#include "platform/textfile.h"

#include <array>

using namespace analysis;

namespace {

// The bands around the low-income threshold of 1, 2, 3, 4 and 5 or more children, widest first.
struct Threshold {
    // The wording of the threshold in the notice, printed as it stands.
    const char* text;
    // Each band is an inclusive low-to-high income range.
    std::array<std::array<double, 2>, 3> bands; // 3%, 2%, 1%
};
// Indexed by the number of children minus one; the fifth entry serves five or more children.
constexpr std::array<Threshold, 5> Thresholds{{
    {"1,801 net monthly income", {{{1694, 1855}, {1747, 1837}, {1782, 1819}}}},
    {"2,151 net monthly income", {{{2024, 2216}, {2086, 2194}, {2129, 2172}}}},
    {"2,351 net monthly income", {{{2212, 2422}, {2280, 2398}, {2327, 2374}}}},
    {"2,401 net monthly income", {{{2259, 2473}, {2329, 2449}, {2376, 2425}}}},
    {"2,651 net monthly income", {{{2494, 2731}, {2572, 2704}, {2624, 2677}}}},
}};

// The notice for an income near the threshold, or nothing.
QString nearThreshold(double income, double children) {
    // A count below one gives no notice and keeps the index below in range.
    if (children < 1) return {};
    // Fractional counts truncate and counts above five are capped: 2.5 children uses entry 1, and
    // 7 children uses entry 4.
    const Threshold& t = Thresholds[size_t(std::min(children, 5.0)) - 1];
    int percent = 0;
    for (int b = 0; b < 3; ++b)
        if (income >= t.bands[size_t(b)][0] && income <= t.bands[size_t(b)][1]) percent = 3 - b;
    if (percent == 0) return {};
    return QStringLiteral("A %1% change in noncustodial income could significantly change child support\\par").arg(percent) +
           CrLf + QStringLiteral("Noncustodial income near low income threshold of $") + QLatin1String(t.text) +
           QStringLiteral("\\par") + CrLf;
}

} // namespace

// Rebuilds fhh from empty: a header, then one RTF line for each condition met on the main window,
// on the adjustments window, or in the figures the calculation left in the record. Conditions go
// through finding, which sets found; other lines are appended directly and leave found untouched.
void Form5Analysis::analysis_july_warnings() {
    Form5& f5 = self();
    QString& w = f5.fhh;
    w.clear();
    try {
        Form1& f1 = f5.forms.Form1();
        Form7& f7 = f5.forms.Form7();
        bool found = false;
        // found tracks only text added through this lambda; it decides the closing
        // no-unusual-information line.
        const auto finding = [&w, &found](const QString& text) {
            w += text;
            found = true;
        };
        const auto number = [](const auto* control) { return vb::val(control->Text()); };
        // children is the numeric value of the count box; it drives the threshold notice and the
        // more-than-one-child cautions.
        const double children = vb::val(f1.Combo13->Text());
        // A care-expense box counts as claimed when it holds any text, including 0.
        const bool ncpCare = !f1.Text18->Text().isEmpty();
        const bool cpCare = !f1.Text26->Text().isEmpty();

        w += QStringLiteral("\\plain\\fs18\\f0\\b WARNINGS AND PRECAUTIONS\\b0 \\par") + CrLf + CrLf;
        // Compared as text, so only an exact "0" in both Combo4 and Combo5 triggers this line; a
        // blank does not.
        if (f1.Combo4->Text() == u"0" && f1.Combo5->Text() == u"0")
            finding(QStringLiteral("Neither parent has claimed a child as a tax dependent\\par") + CrLf);
        if (ncpCare) finding(QStringLiteral(" - Noncustodial parent has claimed Child Care Expenses\\par") + CrLf);
        if (ncpCare && f1.Combo15->Text() == u"0")
            finding(QStringLiteral("\\plain\\fs18\\f0 - Noncustodial claimed Child Care Expense for no children\\par") + CrLf);
        if (cpCare && f1.Combo17->Text() == u"0")
            finding(QStringLiteral("\\plain\\fs18\\f0 - Custodial parent shows Child Care Expense for no children.\\par") +
                    CrLf);
        if (cpCare && number(f1.Text4) + number(f1.Text6) == 0)
            finding(QStringLiteral("\\plain\\fs18\\f0 - Note that only earned income is used to calculate child care tax "
                                   "credits\\par") +
                    CrLf);
        // A parent counts as having dependents for the credit lines when Combo4 or Combo5 is above
        // zero and the matching adjustments box evaluates to zero.
        const bool ncpDependents = number(f1.Combo4) > 0 && number(f7.Text2) == 0;
        const bool cpDependents = number(f1.Combo5) > 0 && number(f7.Text6) == 0;
        // "No additional child tax credit" only where the report's federal section shows none for that parent.
        if (f5.ctco1 == 0 && ncpDependents && vb::roundCents(f5.actc1) == 0)
            finding(QStringLiteral("\\plain\\fs18\\f0 - Noncustodial tax dependent but no additional child tax credit\\par") +
                    CrLf);
        if (f5.ctco2 == 0 && cpDependents && vb::roundCents(f5.actc2) == 0)
            finding(QStringLiteral("\\plain\\fs18\\f0 - Custodial tax dependent but no additional child tax credit\\par") +
                    CrLf);
        // A positive ctco with dependents reports a phaseout; a zero ctco goes to the no-credit
        // lines above instead, so at most one of the two lines appears for each parent.
        if (f5.ctco1 > 0 && ncpDependents)
            finding(QStringLiteral("\\plain\\fs18\\f0 - Noncustodial phaseout of child tax credit\\par") + CrLf);
        if (f5.ctco2 > 0 && cpDependents)
            finding(QStringLiteral("\\plain\\fs18\\f0 - Custodial phaseout of child tax credit\\par") + CrLf);
        // Any text not beginning with the digit 0 adds this note; it is not a finding, so it does
        // not suppress the closing line.
        if (!f1.Combo14->Text().startsWith(u'0'))
            w += QStringLiteral("Some functions, such as determining split custody and reversing all information, are "
                                "not available with extended visitation.\\par") +
                 CrLf;
        // override() rebuilds overridemsg from the adjustments window before the list is tested,
        // so the list reflects the boxes as they are now.
        override();
        if (!f5.overridemsg.isEmpty()) finding(f5.overridemsg + CrLf + CrLf);
        QString notice;
        // The threshold notice uses the noncustodial income nmi1 and is skipped when split is 1 or
        // 2.
        if (f1.split != 1 && f1.split != 2) notice = nearThreshold(f5.nmi1, children);
        w += notice;
        // The beyond-scope warning is appended directly and does not count as a finding.
        if (f5.maxcs == 1) {
            w += QStringLiteral(" \\plain\\cf2\\fs18\\f0 ** Warning - the income levels in this calculation are beyond the "
                                "scope of the guidelines. \\cf0 \\par");
            w += QStringLiteral("\\plain\\cf2\\fs18\\f0 ** Minimum Child Support under guidelines displayed above\\cf0 \\par") +
                 CrLf;
        }
        try {
            // Only the configuration window writes this file: its first value, 0 or 1.
            const QString first =
                textfile::readFirstLine(f5.forms.Form1().userp + QStringLiteral("vdl-autoupdateconfig.txt")).trimmed();
            bool ok = false;
            const double value = first.toDouble(&ok);
            // f5.a is set only from a first line that parses as a number; a read failure or a
            // non-numeric line leaves both f5.a and the report unchanged.
            if (ok) {
                f5.a = value;
                if (value == 0)
                    w += QStringLiteral("Note: The automatic update feature in this program has been turned off.\\par") +
                         CrLf;
            }
        } catch (const vb::Error&) {
        }
        w += QStringLiteral("\\par") + CrLf;
        // These cautions need more than one child; with exactly one child none of them appears.
        if (ncpCare && children > 1)
            finding(QStringLiteral(" \\plain\\cf2\\fs18\\f0 ** Warning - future NCP child care expenses will change - "
                                   "prepare mutliple worksheets. Caution using Section VI. \\cf0 \\par"));
        if (cpCare && children > 1)
            finding(QStringLiteral(" \\plain\\cf2\\fs18\\f0 ** Warning - future CP child care expenses will change - "
                                   "prepare mutliple worksheets. Caution using Section VI. \\cf0 \\par"));
        if (children > 1)
            w += QStringLiteral(" \\plain\\fs18\\f0 - Use caution if using Section VI on worksheet. Consider calculating "
                                "separate worksheets as children change. \\cf0 \\par");
        // Shown only while forms.isVisible(19) reports true and either Text13 or Text21 is
        // positive.
        if ((number(f1.Text13) > 0 || number(f1.Text21) > 0) && f5.forms.isVisible(19))
            finding(QStringLiteral(" \\plain\\fs18\\f0 - When split custody health insurance is reduced to half the cost. "
                                   "\\cf2 See rule 9.14(5)d. \\cf0 \\par"));
        if (number(f7.Combo1) > 0 || number(f7.Combo2) > 0)
            finding(QStringLiteral(" \\plain\\fs18\\f0 - Children age 17+ do not qualify for a child tax credit. \\par"));
        const QString addOn = QStringLiteral(
            " - Health insurance is an add-on cost in this area. If neither parent has health insurance available at "
            "reasonable cost, if appropriate according to Iowa Code section 252E.1A, the court shall order cash "
            "medical support under Rule 9.12(3). \\par");
        // A premium above a positive reasonable cost reports the override and appends the add-on
        // note; a reasonable cost of exactly 0 takes the next branch instead. When both parents
        // exceed their limits, the add-on note appears twice.
        if (f5.ncpRC > 0 && f5.lineHncp > f5.ncpRC) {
            finding(QStringLiteral("\\cf2 - NCP health premium calculation override. Reasonable NCP cost is ") +
                    vb::money(f5.ncpRC) + QStringLiteral(" \\cf0\\par"));
            w += addOn + CrLf;
        }
        if (f5.ncpRC == 0 && number(f1.Text13) > 0)
            finding(QStringLiteral("\\cf2 - NCP reasonable health premium cost in guidelines limited to $0 \\cf0\\par"));
        if (f5.cpRC > 0 && f5.lineHcp > f5.cpRC) {
            finding(QStringLiteral("\\cf2 - CP health premium calculation override. CP reasonable cost is ") + vb::money(f5.cpRC) +
                    QStringLiteral(" \\cf0\\par"));
            w += addOn + CrLf;
        }
        if (f5.cpRC == 0 && number(f1.Text21) > 0)
            finding(QStringLiteral("\\cf2 - CP reasonable health premium cost in guidelines limited to $0 \\cf0\\par"));
        w += QStringLiteral("\\par");
        // The closing line needs no finding and no threshold notice; directly appended notes, such
        // as the beyond-scope warning or the update note, do not prevent it.
        if (!found && notice.isEmpty())
            w += QStringLiteral("\\plain\\fs18\\f0 No unusual information was found.\\par\\par\\par") + CrLf;
    } catch (const vb::Error&) {
        // The section ends here without a message; what it wrote so far stands.
    }
}

// Replaces overridemsg on every call, leaving it empty when nothing applies.
void Form5Analysis::override() {
    Form5& f5 = self();
    Form11& f11 = f5.forms.Form11();
    // Twenty boxes, noncustodial then custodial, in the order their lines are printed.
    const struct {
        const vb::TextBox* box;
        const char* line;
    } boxes[] = {
        {f11.Text31, "Noncustodial Federal Tax Override"},
        {f11.Text32, "Noncustodial State Tax Override"},
        {f11.Text37, "Noncustodial FICA Override"},
        {f11.Text38, "Noncustodial Federal Standard Deduction Override"},
        {f11.Text39, "Noncustodial State Standard Deduction Override"},
        {f11.Text9, "Noncustodial Cash Medical Support Override"},
        {f11.Text1, "Noncustodial Federal Child Care Credits Override"},
        {f11.Text2, "Noncustodial State Child Care Credits Override"},
        {f11.Text3, "Noncustodial State Child Care Refund Override"},
        {f11.Text4, "Noncustodial Child Care Net Expenses"},
        {f11.Text40, "Custodial Federal Tax Override"},
        {f11.Text41, "Custodial State Tax Override"},
        {f11.Text42, "Custodial FICA Override"},
        {f11.Text43, "Custodial Federal Standard Deduction Override"},
        {f11.Text44, "Custodial State Standard Deduction Override"},
        {f11.Text10, "Custodial Cash Medical Support Override"},
        {f11.Text5, "Custodial Federal Child Care Credits Override"},
        {f11.Text6, "Custodial State Child Care Credits Override"},
        {f11.Text7, "Custodial State Child Care Refund Override"},
        {f11.Text8, "Custodial Child Care Net Expenses"},
    };
    QString list;
    // inForce counts any text, so a box holding 0.00 is still listed.
    for (const auto& b : boxes)
        if (inForce(b.box)) list += QLatin1String(b.line) + QStringLiteral("\\par") + CrLf;
    // These two warnings follow the box lines and require a Check1 value of exactly 1 and a
    // skipgray of exactly 1.
    if (f11.Check1->Value() == 1)
        list += QStringLiteral("Warning - Spousal Support does not lower taxable income - Override\\par") + CrLf;
    if (f5.forms.Form1().skipgray == 1)
        list += QStringLiteral("Warning - Low income exemption turned off. Discretionary\\par") + CrLf;
    f5.overridemsg = list;
}
