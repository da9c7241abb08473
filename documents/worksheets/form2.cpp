// Worksheet Form #2, the recovery units' layout: header, title, names, income methods and section I, then
// sections II to VII, the sworn statement, the certification and the closing.

#include "documents/form5.h"
#include "documents/form8.h"
#include "documents/worksheets/namecolumns.h"
#include "documents/worksheets/pieces.h"
#include "main/form1.h"
#include "platform/dialogs.h"

#include <algorithm>
#include <functional>

using namespace worksheets;

namespace {

// The worksheet's text is written to a file under this name and then opened from it, so the write
// and the show in doform2_july must both use this constant.
const QString FileName = QStringLiteral("~form2.rtf");
const QString FailureMessage = QStringLiteral("An error occured generating Worksheet Form #2.  Error code: ");
// Used only by doform2page234_july, so a failure in sections II to VII or in the closing can be
// told apart from one on the first page.
const QString LaterFailureMessage = QStringLiteral("An error occured generating Worksheet Form #2 - Page 3.  Error code: ");

// Only a value of exactly 1 prints "X"; any other value, such as 0 or 2, prints a blank, so each
// "( )" box keeps the same width whether it is ticked or not.
QString mark(const vb::Var& check) {
    return check.num() == 1 ? QStringLiteral("X") : QStringLiteral(" ");
}

double boxValue(const vb::TextBox* box) {
    return vb::val(box->Text());
}

// A later section failed and has reported it: the worksheet is not shown without it.
struct Reported {};

// The width a name may take in its column, less a gap that keeps the two names apart: in section I the 2,400
// twips between the parents' amounts, in section II the 1,700 twips from one parent's heading to the other's,
// in the joint physical care section the 1,700 twips between the parents' amounts.
constexpr int SectionIColumn = 2400 - 240;
constexpr int SectionIIColumn = 1700 - 120;
constexpr int JointCareColumn = 1700 - 240;

// The parents' names side by side, each within its column: `line` makes one line of the document from the two
// names' texts on it in RTF (an empty text where one name takes fewer lines than the other).
QStringList sideBySide(const QString& cp, const QString& ncp, int halfPoints, int column,
                       const std::function<QString(const QString&, const QString&)>& line) {
    // The names are split while still plain text and escaped for RTF only afterwards, so escape
    // sequences never count toward a line's width.
    const QStringList cpLines = columnLines(cp, halfPoints, column), ncpLines = columnLines(ncp, halfPoints, column);
    QStringList lines;
    // The loop runs to the longer list, and value(i) gives an empty string past a list's end. For
    // example, if the custodial name takes two lines and the other one line, the second call gets
    // the custodial name's second piece and an empty text.
    for (qsizetype i = 0; i < std::max(cpLines.size(), ncpLines.size()); ++i)
        lines << line(road::rtfText(cpLines.value(i)), road::rtfText(ncpLines.value(i)));
    // The lines are returned unjoined so each caller picks its own separator: section I's lines
    // end in their own \par, while sections II and III join with \par.
    return lines;
}

} // namespace

// Builds the whole worksheet as one RTF string in Form5's fhh. This method writes the header and
// page 1, then calls doform2page234_july to append the later pages. The file is written and shown
// only when both parts finish without error, and every error is reported once, in a message box.
void Form5Worksheets::doform2_july() {
    Form5& f5 = self();
    Forms& forms = f5.forms;
    Form1& f1 = forms.Form1();
    Form8& f8 = forms.Form8();
    // A reference, so all text goes straight into f5.fhh; doform2page234_july appends to the same
    // field and relies on what is built here.
    QString& out = f5.fhh;
    try {
        // Runs before anything is read from f5, so every figure printed below is taken after this
        // call.
        f5.recalculate();
        // Assigns rather than appends, which drops any earlier worksheet text in fhh. The group
        // opened by the leading "{" is closed only by the "} " at the very end of
        // doform2page234_july.
        out = QStringLiteral("{\\rtf1\\ansi \\deflang1033\\deff0") +
              QStringLiteral("{\\fonttbl{\\f0\\fswiss \\fcharset0 \\fprq2 Times New Roman;}}") +
              QStringLiteral("\\margl1440\\margr1440\\margt1440\\margb900\\hyphhotz936\\ftnbj\\ftnrstpg\\aftnnar"
                             "\\viewkind1\\subfontbysize \\sectd \\sbknone\\headery1440\\footery1440\\endnhere"
                             "\\endnhere") +
              QStringLiteral("\\fs18");
        // The first line centres "Form 2". The second carries the worksheet title, and the exhibit
        // label may be appended to it after a further tab.
        QString title = QStringLiteral("\\fs18\\f0\\tx3900\\tx7200\\b \\tab Form 2 \\b0 \\par") + CrLf +
                        QStringLiteral("\\fs20\\f0\\tx2600\\tx7000\\b\\i \\tab Child Support Guidelines Worksheet \\b0\\i0\\fs18");
        // A label is added only when an exhibit is given and represent is exactly "Petitioner" or
        // "Respondent"; any other value prints the title alone.
        if (!f5.exhibit.isEmpty()) {
            if (f5.represent == QStringLiteral("Petitioner"))
                title += QStringLiteral("\\tab Petitioner's Exhibit ") + road::rtfText(f5.exhibit);
            else if (f5.represent == QStringLiteral("Respondent"))
                title += QStringLiteral("\\tab Respondent's Exhibit ") + road::rtfText(f5.exhibit);
        }
        // \qc centres the title lines. The \pard below ends the centring for the docket line.
        out += QStringLiteral("\\qc ") + title + QStringLiteral("\\par") + CrLf;
        out += QStringLiteral("\\qc ") + road::rtfText(f5.form2date) + QStringLiteral("\\par") + CrLf;
        out += QStringLiteral("\\pard \\tx7000\\ql") + QStringLiteral("\\plain\\fs18\\f0 Docket No: ") + road::rtfText(f5.docket) +
               QStringLiteral("\\tab Dependents:  ") + road::rtfText(f5.form2dependents) + QStringLiteral("\\par") + CrLf;

        // Text1 supplies the name printed under "Noncustodial Parent" and Text2 the one under
        // "Custodial Parent". The plain texts are kept for sideBySide, which measures them before
        // escaping.
        const QString ncpName = f1.Text1->Text(), cpName = f1.Text2->Text();
        const QString ncp = road::rtfText(ncpName), cp = road::rtfText(cpName);
        const QString names = QStringLiteral("\\pard \\tx4800\\tx9100");
        // An underlined run of tabs draws a rule out to the 9100 stop. The fs3 copies below draw
        // the same rule at almost no line height.
        out += names + QStringLiteral("\\plain\\fs18\\f0\\ul \\tab \\tab \\ulnone\\par\\par") + CrLf;
        // The custodial parent sits in the left column and the noncustodial parent in the right,
        // the order every section of the worksheet keeps.
        out += names + QStringLiteral("\\plain\\fs18\\f0 Name: ") + cp + QStringLiteral("\\tab Name: ") + ncp +
               QStringLiteral(" \\tab \\par") + CrLf;
        out += names + QStringLiteral("\\plain\\fs3\\f0\\ul \\tab \\tab \\ulnone\\par") + CrLf;
        // A spacer line at the smallest font size, which puts a very small gap under the rule.
        out += QStringLiteral("\\plain\\fs2\\f0  \\par") + CrLf;
        out += QStringLiteral("\\plain\\fs16\\f0     Custodial Parent \\tab     Noncustodial Parent \\tab\\par") + CrLf;
        out += names + QStringLiteral("\\plain\\fs3\\f0\\ul \\tab \\tab \\ulnone\\par") + CrLf;
        out += QStringLiteral("\\par\\par") + CrLf;

        out += QStringLiteral("\\pard \\tx4800") +
               QStringLiteral("\\plain\\fs18\\f0\\ul Method(s) Used to Determine Income \\ulnone\\tab\\ul Method(s) Used to Determine Income\\ulnone\\par") +
               CrLf;
        // These three arrays run in parallel: index i pairs the custodial parent's r-prefixed
        // check, the noncustodial parent's p-prefixed check and the row's label.
        const vb::Var* cpMarks[] = {&f5.rincsource1check, &f5.rincsource2check, &f5.rincsource3check};
        const vb::Var* ncpMarks[] = {&f5.pincsource1check, &f5.pincsource2check, &f5.pincsource3check};
        // Left labels end in a space and right labels in \par, so each loop pass makes one
        // complete line with one column per parent.
        const char* left[] = {")  Parent's Financial Statement/Verified Income ", ")  Other Sources (Net)", ")  CSRU Median Income"};
        const char* right[] = {")  Parent's Financial Statement/Verified Income\\par ", ")  Other Sources (Net)\\par",
                               ")  CSRU Median Income\\par"};
        for (int i = 0; i < 3; ++i)
            out += QStringLiteral("\\pard \\tx4800") + QStringLiteral("(") + mark(*cpMarks[i]) + QLatin1String(left[i]) +
                   QStringLiteral("\\tab ") + QStringLiteral("(") + mark(*ncpMarks[i]) + QLatin1String(right[i]) + CrLf;

        // Check3 at exactly 1 selects joint physical care. Here it drops the parent-role headings;
        // in doform2page234_july it replaces section II's table with section III.
        const bool shared = f5.Check3->Value() == 1;
        out += names + QStringLiteral("\\plain\\fs3\\f0\\b\\ul \\tab \\tab \\b0\\ulnone\\par\\par") + CrLf;
        out += QStringLiteral("\\plain\\fs18\\f0 \\par") + CrLf;
        out += QStringLiteral("\\plain\\f0\\fs18\\b I. Adjusted Net Monthly Income Computation \\b0\\par") + CrLf;
        out += QStringLiteral("\\pard \\tqr\\tx6400\\tqr\\tx8800");
        // With joint care, only the names stand over the two amount columns, matching the note
        // printed after line M.
        if (!shared) out += QStringLiteral("\\plain\\f0\\fs18 \\tab Custodial Parent\\tab Noncustodial Parent\\par") + CrLf;
        // Each name stands over its parent's amounts, right-aligned with them, and wraps within that column.
        out += sideBySide(cpName, ncpName, 18, SectionIColumn, [](const QString& cpLine, const QString& ncpLine) {
                   return QStringLiteral("\\plain\\f0\\fs18 \\tab ") + cpLine + QStringLiteral("\\tab ") + ncpLine +
                          QStringLiteral(" \\par") + CrLf;
               }).join(QString());

        // p1 and p2 right-align the two amounts at 6400 and 8800 twips. p2 adds an 800 stop for
        // the label after its letter, and p3 indents a sub-row that has no letter.
        const QString p1 = QStringLiteral("\\pard \\tx400\\tx600\\tqr\\tx6400\\tqr\\tx8800");
        const QString p2 = QStringLiteral("\\pard \\tx400\\tx600\\tx800\\tqr\\tx6400\\tqr\\tx8800");
        const QString p3 = QStringLiteral("\\pard \\tx800\\tqr\\tx6400\\tqr\\tx8800");
        // Appends one row: label, custodial amount, noncustodial amount, then a blank line. It
        // captures out by reference, so each call extends fhh directly.
        auto row = [&](const QString& format, const QString& label, double cpAmount, double ncpAmount) {
            out += format + label + money(cpAmount) + QStringLiteral(" \\tab ") + money(ncpAmount) + QStringLiteral("\\par\\par") + CrLf;
        };
        // Throughout section I, the "2" fields feed the custodial column and the "1" fields the
        // noncustodial column. Yearly totals are divided by 12; for example, 60,000 becomes 5,000
        // per month.
        out += p1 + QStringLiteral(" A. \\tab Gross Monthly Income \\tab ") + money(f5.ti2 / 12) + QStringLiteral(" \\tab ") +
               money(f5.ti1 / 12) + QStringLiteral("\\par") + CrLf;
        // The note line is emitted even when twenty is false. It then holds only a tab and a \par,
        // so an empty line sits between A and B either way.
        const bool twenty = f8.twentypercent.num() > 0;
        const QString note = QStringLiteral("\\b *Federal Tax, State Tax & FICA calculated to 20% of gross\\b0 ");
        // The small font stays in effect only until the next \plain, which every following row
        // begins with.
        if (twenty) out += QStringLiteral("\\plain\\f0\\fs14 ");
        // Each parent's note prints only when twentypercent is positive and that parent's own flag
        // is exactly 1. The tab and the \par are emitted in every case, so the line keeps the same
        // structure.
        out += twenty && f8.twentypercentnc.num() == 1 ? note + QStringLiteral("\\tab ") : QStringLiteral("\\tab ");
        out += twenty && f8.twentypercentc.num() == 1 ? note + QStringLiteral("\\par") : QStringLiteral("\\par");
        row(p2, QStringLiteral("\\plain\\f0\\fs18 \\tab B. \\tab Federal Income Tax\\tab "), f5.ftl2 / 12, f5.ftl1 / 12);
        // The Additional Child Tax Credit sub-row appears only when either parent's credit is
        // nonzero; with both at 0 it is left out entirely.
        if (f5.actc1 != 0 || f5.actc2 != 0)
            row(p3, QStringLiteral("\\plain\\f0\\fs18 \\tab Additional Child Tax Credit\\tab "), f5.actc2 / 12, f5.actc1 / 12);
        row(p2, QStringLiteral("\\plain\\f0\\fs18 \\tab C. \\tab State Income Tax:\\tab "), f5.estl2 / 12, f5.estl1 / 12);
        row(p2, QStringLiteral("\\plain\\f0\\fs18 \\tab D. \\tab Social Security and Medicare Tax / Mandatory Pension Deduction \\tab "),
            f5.ficatax2 / 12, f5.ficatax1 / 12);
        // Rows E to H divide yearly box values by 12, with the higher-numbered box of each pair
        // feeding the custodial column.
        row(p2, QStringLiteral("\\plain\\f0\\fs18 \\tab E. \\tab Mandatory Occupational License Fees Deduction \\tab "),
            boxValue(f1.Text32) / 12, boxValue(f1.Text31) / 12);
        row(p2, QStringLiteral("\\plain\\f0\\fs18 \\tab F. \\tab Union Dues \\tab "), boxValue(f1.Text19) / 12, boxValue(f1.Text11) / 12);
        row(p2,
            QStringLiteral("\\plain\\f0\\fs18 \\tab G. \\tab Actual Medical Support Paid Pursuant to Court Order or\\par") + CrLf +
                QStringLiteral("\\plain\\f0\\fs18 \\tab \\tab \\tab Administrative Order in Another Order for Other\\par") + CrLf +
                QStringLiteral("\\plain\\f0\\fs18 \\tab \\tab \\tab Children, Not the Pending Matter ") + QStringLiteral("\\tab "),
            boxValue(f1.Text25) / 12, boxValue(f1.Text17) / 12);
        // Each parent's amount is the sum of two boxes before dividing; for example, 1,200 + 2,400
        // = 3,600, which prints as 300.
        row(p2,
            QStringLiteral("\\plain\\f0\\fs18 \\tab H. \\tab Prior Obligation of Child Support and Spouse Support \\par") + CrLf +
                QStringLiteral("\\plain\\f0\\fs18 \\tab \\tab \\tab Actually Paid Pursuant to Court or Administrative Order ") +
                QStringLiteral(" \\tab "),
            (boxValue(f1.Text23) + boxValue(f1.Text24)) / 12, (boxValue(f1.Text15) + boxValue(f1.Text16)) / 12);
        row(p2, QStringLiteral("\\plain\\f0\\fs18 \\tab I. \\tab Qualified Additional Dependent Deductions \\tab "), f5.add2 / 12,
            f5.add1 / 12);
        row(p2,
            QStringLiteral("\\plain\\f0\\fs18 \\tab J. \\tab Actual Child Care Expense While Custodial Parent* is \\par") + CrLf +
                QStringLiteral("\\plain\\f0\\fs18 \\tab \\tab \\tab Employed, Less the Appropriate Income Tax Credit \\tab "),
            f5.ncce2 / 12, f5.ncce1 / 12);
        // K, L and M print the figures as they stand in f5, with no division by 12. K and M have
        // no leading tab, so their letter starts at the margin rather than at the 400 stop.
        row(p2, QStringLiteral("\\plain\\fs18\\f0 K. \\tab Preliminary Net Income for Each Parent \\tab "), f5.pnmi2, f5.pnmi1);
        row(p2, QStringLiteral("\\plain\\fs18\\f0 \\tab L. \\tab Cash Medical Support if Ordered in this Pending Matter \\tab "),
            f5.cmms2, f5.cmms1);
        row(p2, QStringLiteral("\\plain\\fs18\\f0 M. \\tab Adjusted Net Monthly Income \\tab "), f5.anmi2, f5.anmi1);
        if (shared)
            out += p2 + QStringLiteral("\\plain\\fs18\\f0 \\tab\\tab *In cases of joint physical care, use names only and designate both parents as custodial parents \\par\\par") +
                   CrLf;
        // Sections II and onward start on a new page.
        out += QStringLiteral("\\page") + CrLf;

        // doform2page234_july sets failed_ only on failure, so it must be cleared here. Otherwise
        // a failure left over from an earlier run would stop this worksheet from being shown.
        failed_ = false;
        doform2page234_july();
        // The later sections have reported their failure: a worksheet without them is not shown.
        if (failed_) throw Reported{};
    } catch (const Reported&) {
        // The failure has already been reported by doform2page234_july, so the method returns
        // without a second message.
        return;
    } catch (const vb::Error& e) {
        // An error on page 1 stops the method here, and nothing is written or shown.
        vb::MsgBox(FailureMessage + QString::number(e.number()) + QStringLiteral(", 0"));
        return;
    }
    // Worksheet Form #2 numbers no steps of its road: every failure reports step 0.
    try {
        // The document is shown only if the write does not throw. A failure in either step gives
        // the same message as a failure on page 1.
        road::writeDocument(forms, FileName, out);
        road::showDocument(forms, FileName);
    } catch (const vb::Error& e) {
        vb::MsgBox(FailureMessage + QString::number(e.number()) + QStringLiteral(", 0"));
    }
}

// Appends sections II to VII, the sworn statement, the certification and the closing brace to
// f5.fhh. It expects doform2_july to have opened the RTF group. On a vb::Error it reports the
// error and sets failed_ instead of rethrowing; any text already appended stays in fhh.
void Form5Worksheets::doform2page234_july() {
    Form5& f5 = self();
    Forms& forms = f5.forms;
    Form1& f1 = forms.Form1();
    QString& out = f5.fhh;
    try {
        const bool shared = f5.Check3->Value() == 1;
        // Only "C" counts as the custodial parent being petitioner. Any other value, empty
        // included, puts Respondent first in the joint-care headings and the VI b table.
        const bool cpPetitioner = f5.petitioner == QStringLiteral("C");
        const QString ncpPlain = f1.Text1->Text(), cpPlain = f1.Text2->Text();
        const QString ncpName = road::rtfText(ncpPlain), cpName = road::rtfText(cpPlain);
        out += QStringLiteral("\\plain\\fs18\\f0 Child Support Guidelines Worksheet (\\i cont'd.\\i0)\\par\\par") + CrLf +
               QStringLiteral("\\pard \\tx360") + QStringLiteral("\\plain\\f0\\fs18\\b II.\\tab Calculation of the Guideline Amount of Support ");
        // With joint care, section II shows only its heading and points to section III.
        if (shared) {
            out += QStringLiteral(" (see below) \\b0\\par\\par");
        } else {
            // Only the values 1 and 2 add a year suffix to the heading; any other value adds none.
            if (f5.everyotheryear == 1) out += QStringLiteral(" - YEAR ONE");
            if (f5.everyotheryear == 2) out += QStringLiteral(" - YEAR TWO");
            out += QStringLiteral("\\b0\\par") + CrLf + QStringLiteral("\\pard \\par") + CrLf;
            // Centred stops place the three column headings. Left stops at 4500 and 6200 then
            // start each name under its parent's heading, at 12 half-points.
            out += QStringLiteral("\\pard \\tqc \\tx4900 \\tqc \\tx6700 \\tqc \\tx8300") +
                   QStringLiteral("\\b \\tab Custodial \\tab Noncustodial \\tab Combined\\par") +
                   QStringLiteral("\\b \\tab   Parent  \\tab    Parent \\b0 \\par") + QStringLiteral("\\pard \\tql \\tx4500 \\tql \\tx6200") +
                   QStringLiteral(" \\fs12 ");
            // Each name starts under its parent's heading and wraps before the other parent's column.
            out += sideBySide(cpPlain, ncpPlain, 12, SectionIIColumn,
                              [](const QString& cpLine, const QString& ncpLine) {
                                  return QStringLiteral("\\tab ") + cpLine + QStringLiteral(" \\tab ") + ncpLine;
                              }).join(QStringLiteral("\\par ")) +
                   QStringLiteral("\\fs18\\par\\par") +
                   QStringLiteral("\\pard \\tqr \\tx5400 \\tqr \\tx5900 \\tqr \\tx7100 \\tqr \\tx7600 \\tqr \\tx8800");
            // The combined figure is the plain sum; for example, 3,000 + 2,000 prints 5,000.
            out += QStringLiteral(" A. Adjusted Net Monthly Income \\tab ") + money(f5.anmi2) + QStringLiteral("\\tab + \\tab ") +
                   money(f5.anmi1) + QStringLiteral(" \\tab = \\tab ") + money(f5.anmi1 + f5.anmi2) + QStringLiteral("\\par\\par");
            // Here a literal % follows percent(..., false). Section III passes true and appends no
            // sign.
            out += QStringLiteral(" B. Proportional Share of Income\\tab ") + percent(f5.percinc2, false) +
                   QStringLiteral("%\\tab + \\tab ") + percent(f5.percinc1, false) + QStringLiteral("%\\tab = \\tab 100%\\par\\par");
            // The number of children is printed exactly as the combo text reads.
            out += QStringLiteral(" C. Number of Children for Whom Support is Sought \\tab\\tab\\tab\\tab\\tab ") +
                   road::rtfText(f1.Combo13->Text()) + QStringLiteral("\\par\\par");
            // The shade decides lines D, E and F. "A" prints D's amount with E and F as N/A. "B"
            // prints all three amounts. "C" prints D as N/A with E and F as amounts. Any other
            // shade leaves D out and prints E and F.
            const QString shade = f5.shade;
            const QString dHead = QStringLiteral(" D. Basic Support Obligation Using Only NCP's \\par         Adjusted Net Monthly Income \\tab\\tab\\tab ");
            if (shade == QStringLiteral("A") || shade == QStringLiteral("B"))
                out += dHead + money(f5.lineD) + QStringLiteral("\\par\\par");
            else if (shade == QStringLiteral("C"))
                out += dHead + QStringLiteral("N/A \\par\\par");
            const QString eHead = QStringLiteral(" E. Basic Support Obligation Using Combined \\par        Adjusted Net Monthly Income ");
            if (shade != QStringLiteral("A"))
                out += eHead + QStringLiteral("\\tab \\tab \\tab \\tab \\tab ") + money(f5.lineE) + QStringLiteral("\\par\\par");
            else
                out += eHead + QStringLiteral("\\tab \\tab \\tab N/A \\par\\par");
            const QString fHead = QStringLiteral(" F. Each Parent's Share of the Basic Support Obligation \\par         When Using Combined Incomes \\tab ");
            if (shade != QStringLiteral("A"))
                out += fHead + money(f5.lineFcp) + QStringLiteral("\\tab\\tab ") + money(f5.lineFncp) + QStringLiteral("\\par\\par");
            else
                out += fHead + QStringLiteral("N/A \\tab\\tab N/A \\par\\par");
            out += QStringLiteral(" G. NCP's Basic Support Obligation Before Health Insurance \\tab \\tab\\tab ") + money(f5.lineG) +
                   QStringLiteral("\\par\\par");
            out += QStringLiteral(" H.  Cost of Child(ren)'s Health Insurance Premium \\tab ") + money(f5.lineHcp) +
                   QStringLiteral("\\tab\\tab ") + money(f5.lineHncp) + QStringLiteral("\\par");
            // Each override note appears when the premium shown on H exceeds that parent's
            // reasonable cost, and it prints that cost.
            if (f5.lineHncp > f5.ncpRC)
                out += QStringLiteral("        *Calculation override. Reasonable NCP cost is ") + money(f5.ncpRC) + QStringLiteral("  \\par");
            if (f5.lineHcp > f5.cpRC)
                out += QStringLiteral("        *Calculation override. Reasonable CP cost is ") + money(f5.cpRC) + QStringLiteral(" \\par");
            // This note covers a reasonable cost of 0 while the parent's premium box, Text13 for
            // the noncustodial parent and Text21 for the custodial one, holds a positive amount.
            if (f5.ncpRC == 0 && boxValue(f1.Text13) > 0)
                out += QStringLiteral("       *Reasonable NCP cost in guidelines limited to $0 \\par");
            if (f5.cpRC == 0 && boxValue(f1.Text21) > 0)
                out += QStringLiteral("       *Reasonable CP cost in guidelines limited to $0 \\par");
            out += QStringLiteral("\\par");
            out += QStringLiteral(" I.  Health Insurance Add-On or Deduction from NCP's Obligation \\tab\\tab \\tab ") + money(f5.lineI) +
                   QStringLiteral("\\par\\par");
            out += QStringLiteral(" J.  Guideline Amount of Child Support for NCP \\tab\\tab\\tab ") + money(f5.lineJ) +
                   QStringLiteral("\\par\\par");

            // Section II.a appears unless the band text starts with "0". An empty band does not
            // start with "0", so it prints the section too.
            const QString band = f1.Combo14->Text();
            if (!band.startsWith(u'0')) {
                out += QStringLiteral(" \\par\\par") + QStringLiteral(" \\b II.a. Extraordinary Visitation Credit: \\b0\\par\\par") +
                       QStringLiteral("\\pard \\tqr \\tx7100");
                out += QStringLiteral(" K. NCP's Basic Support Obligation Before Health Insurance \\tab ") + money(f5.lineK) +
                       QStringLiteral("\\par\\par");
                // This sets evperc in f5 itself, so the value stays after the worksheet is built.
                // A band with none of these prefixes prints whatever evperc already held; for
                // example, "148" sets 0.2 and line M shows 20%.
                if (band.startsWith(QStringLiteral("128"))) f5.evperc = 0.15;
                else if (band.startsWith(QStringLiteral("148"))) f5.evperc = 0.2;
                else if (band.startsWith(QStringLiteral("167"))) f5.evperc = 0.25;
                out += QStringLiteral(" L. Number of court-ordered visitation overnights with the noncustodial parent \\tab ") + road::rtfText(band) +
                       QStringLiteral("\\par\\par");
                out += QStringLiteral(" M. Extraordinary Visitation Credit Percentage \\tab ") + vb::plainNumber(100 * f5.evperc) +
                       QStringLiteral("%\\par\\par");
                out += QStringLiteral(" N. Extraordinary Visitation Credit \\tab ") + money(f5.lineN) + QStringLiteral("\\par\\par");
                // Kept as text because the weekly line below is computed from this printed form.
                const QString lineO = money(f5.lineO);
                out += QStringLiteral(" O. Guideline Amount of Child Support \\tab ") + lineO + QStringLiteral("\\par");
                if (f5.Check2->Value() == 1) {
                    // The weekly amount comes from line O as printed.
                    const double printed = vb::val(QString(lineO).remove(u'$').remove(u','));
                    // The $ and commas are removed before vb::val reads the figure. For example,
                    // "$1,040.00" becomes 1040.00, and 1040 × 12 / 52 = 240.
                    out += QStringLiteral("      Weekly Guideline Amount of Child Support For NCP \\tab ") + money(printed * 12 / 52) +
                           QStringLiteral("\\par\\par");
                }
                out += QStringLiteral("\\par\\par") + CrLf;
            }
        }
        // Section III appears only for joint physical care, in place of the section II table.
        if (shared) {
            out += QStringLiteral("\\pard \\tqr \\tx5400 \\tqr \\tx5900 \\tqr \\tx7100 \\tqr \\tx7600 \\tqr \\tx8800") +
                   QStringLiteral("\\b III. Calculation of the Joint (Equally Shared) Physical Care Guideline Amount of Child Support\\par\\par");
            // The left column always holds the custodial parent's name and amounts, so it is
            // headed Petitioner only when petitioner is "C".
            out += cpPetitioner ? QStringLiteral(" \\tab Petitioner \\tab\\tab Respondent \\tab\\tab Combined \\b0\\par")
                                : QStringLiteral(" \\tab Respondent \\tab\\tab Petitioner \\tab\\tab Combined \\b0\\par");
            // Each name stands over its parent's amounts, right-aligned with them, and wraps within that column.
            out += sideBySide(cpPlain, ncpPlain, 18, JointCareColumn,
                              [](const QString& cpLine, const QString& ncpLine) {
                                  return QStringLiteral(" \\tab ") + cpLine + QStringLiteral("\\tab\\tab ") + ncpLine;
                              }).join(QStringLiteral("\\par")) +
                   QStringLiteral("\\par\\par");
            // Appends one row: label, custodial amount, the given separator, noncustodial amount,
            // then a blank line.
            auto pair = [&](const QString& label, double cp, double ncp, const QString& between) {
                out += label + money(cp) + between + money(ncp) + QStringLiteral("\\par\\par");
            };
            out += QStringLiteral(" A.   Adjusted Net Monthly Income   \\tab ") + money(f5.anmi2) + QStringLiteral("\\tab + \\tab ") +
                   money(f5.anmi1) + QStringLiteral("\\tab = \\tab ") + money(f5.anmi1 + f5.anmi2) + QStringLiteral("\\par\\par");
            out += QStringLiteral(" B.   Proportional Share of Income  \\tab ") + percent(f5.percinc2, true) + QStringLiteral(" \\tab \\tab ") +
                   percent(f5.percinc1, true) + QStringLiteral(" \\tab = \\tab 100%\\par\\par");
            out += QStringLiteral(" C.   Number of Children for Whom Support is Sought \\tab\\tab\\tab\\tab\\tab ") + road::rtfText(f1.Combo13->Text()) +
                   QStringLiteral("\\par\\par");
            out += QStringLiteral(" D.   Basic Support Obligation Before Health Insurance \\tab \\tab \\tab \\tab \\tab ") + money(f5.sharedlineD) +
                   QStringLiteral("\\par\\par");
            pair(QStringLiteral(" E.   Each Parent's Basic Primary Care Amount\\par        Before Health Insurance \\tab "), f5.sharedlineEcp,
                 f5.sharedlineEncp, QStringLiteral("\\tab\\tab "));
            pair(QStringLiteral(" F.   Each Parent's Share of Joint Physical Support \\tab "), f5.sharedlineFcp, f5.sharedlineFncp,
                 QStringLiteral("\\tab \\tab "));
            pair(QStringLiteral(" G.   Each Parent's Joint Physical Care Support Obligation\\par") + QStringLiteral("        Before Health Insurance \\tab "),
                 f5.sharedlineGcp, f5.sharedlineGncp, QStringLiteral("\\tab\\tab "));
            out += QStringLiteral(" H.   Cost of Child(ren)'s Health Insurance Premium \\tab ") + money(f5.sharedlineHcp) + QStringLiteral("\\tab \\tab ") +
                   money(f5.sharedlineHncp) + QStringLiteral("\\par");
            // Unlike section II, these notes name the parent, using the RTF-escaped names.
            if (f5.sharedlineHncp > f5.ncpRC)
                out += QStringLiteral("         *Calculation override. Reasonable cost for ") + ncpName + QStringLiteral(" is ") + money(f5.ncpRC) +
                       QStringLiteral("  \\par");
            if (f5.sharedlineHcp > f5.cpRC)
                out += QStringLiteral("         *Calculation override. Reasonable cost for ") + cpName + QStringLiteral(" is ") + money(f5.cpRC) +
                       QStringLiteral(" \\par");
            if (f5.ncpRC == 0 && boxValue(f1.Text13) > 0)
                out += QStringLiteral("         *Reasonable cost for ") + ncpName + QStringLiteral(" in guidelines limited to $0 \\par");
            if (f5.cpRC == 0 && boxValue(f1.Text21) > 0)
                out += QStringLiteral("         *Reasonable cost for ") + cpName + QStringLiteral(" in guidelines limited to $0 \\par");
            out += QStringLiteral("\\par");
            pair(QStringLiteral(" I.   Health Insurance Add-On to each Parent's Obligation \\tab "), f5.sharedlineIcp, f5.sharedlineIncp,
                 QStringLiteral("\\tab\\tab "));
            pair(QStringLiteral(" J.   Guideline Amount of Child Support \\tab "), f5.sharedlineJcp, f5.sharedlineJncp, QStringLiteral("\\tab\\tab "));
            pair(QStringLiteral(" K.   Net Amount of Child Support for Joint Physical Care \\par         After Offset \\tab "), f5.sharedlineKcp,
                 f5.sharedlineKncp, QStringLiteral("\\tab\\tab "));
            out += QStringLiteral("\\par");
        }

        // The deviations text is printed as entered, with no amount formatting.
        out += QStringLiteral("\\pard \\tx360") + QStringLiteral("\\plain\\fs18\\f0\\b IV.  Deviations: \\b0   ") + road::rtfText(f5.deviations) +
               QStringLiteral(" \\par\\par") + CrLf;
        out += QStringLiteral("\\pard \\tx360") + QStringLiteral("\\plain\\fs18\\f0\\b V. a.  Recommended Amount of Support:\\b0    ") +
               road::rtfText(f5.requestedsupportamt) + QStringLiteral(" per month  \\par\\par") + CrLf;
        // V.b prints its heading with no amount.
        out += QStringLiteral("\\pard \\tx360") + QStringLiteral("\\plain\\fs18\\f0\\b V. b.  Recommended Amount of Accrued Support:\\b0  \\par\\par") +
               CrLf;
        out += QStringLiteral("\\par") + CrLf;

        out += QStringLiteral(" \\b VI.  Changes in Child Support Obligation as Number of Children Entitled to Support Changes \\b0\\par") +
               QStringLiteral("           (For cases with multiple children based on present income and applicable guidelines calculation method):\\par") +
               QStringLiteral(" \\par \\b VI a. Basic Obligation \\b0\\par");
        // The child count is read from the same combo as line C. A count of 1 replaces the tables
        // with "Not Applicable"; any other count builds the table.
        const double children = vb::val(f1.Combo13->Text());
        // With joint care, VI a only points below and the VI b table follows instead.
        if (shared) {
            out += QStringLiteral(" (See Below)\\par") + CrLf;
        } else if (children == 1) {
            out += QStringLiteral("          Not Applicable \\par") + CrLf;
        } else {
            out += QStringLiteral("\\par") + CrLf +
                   QStringLiteral("\\pard \\tqc \\tx200 \\tqc \\tx1700 \\tqc \\tx3000 \\tqc \\tx4500 \\tqc \\tx6300 \\tqc \\tx7800") +
                   QStringLiteral(" \\tab\\tab\\tab\\tab NCP'S Cost of \\tab Extraordinary \\tab Guideline\\par") +
                   QStringLiteral(" \\tab\\tab Number of \\tab NCP's Share of \\tab Children's Health \\tab Visitation Credit \\tab Amount of\\par") +
                   QStringLiteral(" \\tab\\tab Children \\tab Total Obligation \\tab Insurance \\tab\\tab Child Support\\par\\par") +
                   QStringLiteral("\\pard \\tqr \\tx200 \\tqr \\tx2000 \\tqr \\tx3500 \\tqr \\tx5000 \\tqr \\tx6700 \\tqr \\tx8200");
            // stepDown calls this callback with a child count n. Each call prints one row from
            // lineG, lineI, lineN and lineJ as they stand in f5 at that moment.
            stepDown([&](int n) {
                // Each row starts a fresh paragraph with a 1620 stop, which replaces the 2000 stop
                // set just before the loop.
                out += QStringLiteral("\\pard \\tqr \\tx200 \\tqr \\tx1620 \\tqr \\tx3500 \\tqr \\tx5000 \\tqr \\tx6700 \\tqr \\tx8200") +
                       QStringLiteral(" \\tab\\tab ") + QString::number(n) + QStringLiteral("\\tab ") + money(f5.lineG) +
                       QStringLiteral("\\tab ") + money(f5.lineI) + QStringLiteral("\\tab ") + money(f5.lineN) + QStringLiteral("\\tab ") +
                       money(f5.lineJ) + QStringLiteral("\\par") + CrLf;
            });
        }
        if (shared) {
            out += QStringLiteral(" \\par\\b VI b. Joint (Equally Shared) Physical Care Obligation \\b0\\par");
            if (children == 1) {
                out += QStringLiteral("          Not applicable\\par");
            } else {
                out += QStringLiteral("\\pard \\tqc \\tx200 \\tqc \\tx2300 \\tqc \\tx4600 \\tqc \\tx7300") +
                       QStringLiteral(" \\par \\tab \\tab Guideline Amount of \\tab Guideline Amount of \\tab Net Amount of Child\\par") +
                       QStringLiteral(" \\tab Number of \\tab Child Support \\tab Child Support \\tab Support For Joint Physical\\par") +
                       QStringLiteral(" \\tab Children \\tab Petitioner \\tab Respondent \\tab Care After Offset\\par\\par") +
                       QStringLiteral("\\pard \\tqr \\tx200 \\tqr \\tx2700 \\tqr \\tx5000 \\tqr \\tx7600");
                stepDown([&](int n) {
                    // first and second follow the headings' order, so the petitioner's amount
                    // comes first.
                    const double first = cpPetitioner ? f5.sharedlineJcp : f5.sharedlineJncp;
                    const double second = cpPetitioner ? f5.sharedlineJncp : f5.sharedlineJcp;
                    // The net column defaults to the custodial parent's K but uses the
                    // noncustodial parent's K when that is positive. If neither K is positive, the
                    // two amounts fall back to custodial-then-noncustodial order, whoever is
                    // petitioner. For example, with both K at 0, net prints 0 and a and b are Jcp
                    // and Jncp.
                    double net = f5.sharedlineKcp;
                    double a = first, b = second;
                    if (f5.sharedlineKncp > 0) net = f5.sharedlineKncp;
                    else if (f5.sharedlineKcp <= 0) {
                        a = f5.sharedlineJcp;
                        b = f5.sharedlineJncp;
                    }
                    out += QStringLiteral(" \\tab ") + QString::number(n) + QStringLiteral("\\tab ") + money(a) + QStringLiteral("\\tab ") +
                           money(b) + QStringLiteral("\\tab ") + money(net) + QStringLiteral("\\par") + CrLf;
                });
            }
        }
        out += QStringLiteral("\\par") + CrLf;

        out += QStringLiteral("\\pard \\tx360") + QStringLiteral("\\plain\\f0\\fs18\\b VII. \\tab Qualified Additional Dependent Deduction: \\b0\\par") + CrLf;
        // With no entries, a single placeholder line stands in for the table.
        if (f1.List2->ListCount() == 0) {
            out += QStringLiteral("\\pard \\tx720") + QStringLiteral("\\par \\tab (No information about Qualified Dependent children given)\\par") + CrLf;
        } else {
            out += QStringLiteral("\\pard\\tx220\\tx5200\\tx8900") + QStringLiteral("\\plain\\f0\\fs18 \\tab\\tab Paternity Establishment Method \\par\\par") +
                   CrLf;
            const QString para = QStringLiteral("\\pard\\tx220\\tqc\\tx3000\\tqc\\tx4000\\tqc\\tx5000\\tqc\\tx6000\\tqc\\tx7000\\tqc\\tx8000\\tqc\\tx9000");
            out += para + QStringLiteral("\\plain\\f0\\fs16\\tab \\tab Whose \\tab Date of \\tab Court/Admin. \\tab In Court Stmt. \\tab Paternity \\tab Child Born \\par") +
                   CrLf + QStringLiteral("\\plain\\f0\\fs16 \\tab\\ul Child's Name \\tab Child \\tab Birth \\tab Order \\tab & Consent \\tab Affidavit \\tab During Marriage \\ulnone\\par") +
                   CrLf + para;
            // Each row is split by position around its first '/'. For example, a '/' at index 12
            // gives p = 13, a date of r.mid(10, 8), a name of r.left(10) trimmed, and
            // single-character flags at indexes 19, 21, 23 and 25.
            for (int i = 0; i < f1.List2->ListCount(); ++i) {
                const QString r = f1.List2->List(i);
                const int p = int(r.indexOf(u'/')) + 1; // counted from 1, as the row layout is described
                // A row without a date cannot be split into name and date.
                if (p < 3) throw vb::Error(5);
                const QString date = r.mid(p - 3, 8);
                const QString name = r.left(p - 3).trimmed();
                // "Respondent" is checked first, so a row containing both words counts as the
                // respondent's. A row containing neither leaves the column empty.
                const QString whose = r.contains(QStringLiteral("Respondent"))   ? QStringLiteral("Respondent")
                                      : r.contains(QStringLiteral("Petitioner")) ? QStringLiteral("Petitioner")
                                                                                 : QString();
                // Returns the single character at a 1-based position, or an empty string past the
                // row's end, so a short row prints blank flags instead of failing.
                auto at = [&](int position) { return position - 1 < r.size() ? QString(r.at(position - 1)) : QString(); };
                out += QStringLiteral("\\plain\\f0\\fs16 \\tab ") + road::rtfText(name) + QStringLiteral("\\tab ") + whose + QStringLiteral("\\tab ") +
                       road::rtfText(date) + QStringLiteral("\\tab  ") + road::rtfText(at(p + 7)) + QStringLiteral(" \\tab ") + road::rtfText(at(p + 9)) +
                       QStringLiteral(" \\tab ") + road::rtfText(at(p + 11)) + QStringLiteral(" \\tab ") + road::rtfText(at(p + 13)) + QStringLiteral(" \\tab ") +
                       QStringLiteral(" \\par") + CrLf;
            }
        }
        probe(4);

        // The affiant is the parent on the represented side: Text1's name when that side is the
        // noncustodial parent, Text2's when it is the custodial one. Any other combination, such
        // as an empty represent, leaves the affiant empty.
        QString affiant;
        if ((f5.represent == QStringLiteral("Petitioner") && f5.petitioner == QStringLiteral("NC")) ||
            (f5.represent == QStringLiteral("Respondent") && f5.petitioner == QStringLiteral("C")))
            affiant = f1.Text1->Text();
        else if ((f5.represent == QStringLiteral("Petitioner") && f5.petitioner == QStringLiteral("C")) ||
                 (f5.represent == QStringLiteral("Respondent") && f5.petitioner == QStringLiteral("NC")))
            affiant = f1.Text2->Text();
        // The oath, from its venue line to the affiant's signature lines, stays on one page: each of its
        // paragraphs keeps its lines together and keeps with the next, the last one with the signature lines
        // ending that chain.
        out += QStringLiteral(" \\par\\par\\par") + CrLf;
        // The control words' delimiter, then the line's own leading blank.
        out += QStringLiteral("\\pard\\keep\\keepn  \\b State of Iowa, County of ") +
               road::rtfText(f5.county.toUpper()) + QStringLiteral(":\\b0    ss:") +
               QStringLiteral("\\b0 \\par\\par") + CrLf;
        // keepn ties this paragraph to the next one, continuing the chain started at the venue
        // line.
        out += QStringLiteral("\\pard \\keep\\keepn\\tx1080");
        out += QStringLiteral("\\plain\\f0\\fs18\\tab I, ") + road::rtfText(affiant.toUpper()) + QStringLiteral(", do hereby swear or affirm that the foregoing") +
               QStringLiteral(" statement is true, complete and correct as I verily believe from all") +
               QStringLiteral(" information available to me at this time.\\par\\par\\par") + CrLf;
        out += QStringLiteral("\\pard \\keep\\keepn\\tx4000\\tx5200") +
               QStringLiteral(" Date: __________________ \\tab __________________________________________") +
               QStringLiteral("\\par") + QStringLiteral("\\pard \\keep\\tx4000\\tx5200");
        // The default is applied after the affiant was chosen, so an empty represent still prints
        // no affiant. The default is stored in f5, so a later run sees "Petitioner" and prints the
        // exhibit label for it.
        if (f5.represent.isEmpty()) f5.represent = QStringLiteral("Petitioner");
        const QString represent = road::rtfText(f5.represent);
        out += QStringLiteral("\\plain\\f0\\fs18\\tab\\tab (") + represent + QStringLiteral(")\\par") + CrLf + QStringLiteral("\\par") + CrLf +
               QStringLiteral("\\par") + CrLf;
        out += QStringLiteral("\\pard \\tx720\\tx4000") + QStringLiteral("\\plain\\f0\\fs18\\tab The undersigned attorney for the ") + represent +
               QStringLiteral(" hereby certifies that") + QStringLiteral(" the foregoing Child Support Guidelines Worksheets were prepared by me") +
               QStringLiteral(" or at my direction in good faith reliance upon information available") +
               QStringLiteral(" to me at this time.\\par\\par\\par") + CrLf +
               QStringLiteral(" Date: __________________ \\tab __________________________________________") + QStringLiteral("\\par");
        // The PIN is appended only when one is entered.
        QString lawyer = road::rtfText(f5.lawyername);
        if (!f5.lawyerpin.isEmpty()) lawyer += QStringLiteral(", PIN# ") + road::rtfText(f5.lawyerpin);
        out += QStringLiteral("\\pard \\tx5200") + QStringLiteral("\\plain\\fs18\\f0 \\tab ") + lawyer + QStringLiteral("\\par") + CrLf;
        out += QStringLiteral("\\pard \\tx5200") + QStringLiteral("\\plain\\fs18\\f0 \\tab ") + QStringLiteral("(Attorney for ") + represent +
               QStringLiteral(")") + QStringLiteral("\\par") + CrLf;
        // The firm line is left out when no firm name is given.
        if (!f5.firmname.isEmpty())
            out += QStringLiteral("\\pard \\tx5200") + QStringLiteral("\\plain\\f0\\fs18 \\tab ") + road::rtfText(f5.firmname) + QStringLiteral("\\par") + CrLf;
        out += QStringLiteral("\\par\\par") + CrLf;
        // After this line, the credit line closes the group opened by doform2_july's header with
        // its final brace. An error earlier in this method leaves that brace unwritten, and the
        // caller then does not show the document.
        out += QStringLiteral("\\pard \\tx720\\tx4900") +
               QStringLiteral(" Prepared by: __________________________________ \\tab Date: ___________________________ \\par") + CrLf +
               QStringLiteral("\\pard ");
        // The case's own law firm stays as entered; only the credit line names the installation's firm.
        out += QStringLiteral("\\plain\\f0\\fs12\\par\\qc Prepared by ") + road::rtfText(f1.firmname) + QStringLiteral(" with 2016 Vendrel v11.18") +
               QStringLiteral(" \\par\\par") + CrLf + QStringLiteral("} ") + CrLf;
    } catch (const vb::Error& e) {
        // The message is shown here, and failed_ tells doform2_july to stop without a second one.
        vb::MsgBox(LaterFailureMessage + QString::number(e.number()) + QStringLiteral(", 0"));
        failed_ = true;
    }
}
