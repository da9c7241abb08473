// Worksheet Form #1: the driver and everything after sections I and II (section III or IV, the split custody
// and alternate-year summaries, the special findings, the step-down tables, oath, certificate and closing).

#include "documents/analysis/whatif.h"
#include "documents/form5.h"
#include "documents/form8.h"
#include "documents/worksheets/pieces.h"
#include "adjustments/form7.h"
#include "engine/split.h"
#include "main/form1.h"
#include "platform/dialogs.h"
#include "tools/form15.h"
#include "tools/form16.h"
#include "tools/form19.h"

#include <cmath>

using namespace worksheets;

namespace {

// Every run writes the same name into the configuration folder through road::run, so the first
// split pass, the second split pass and the year-two run all replace one file rather than adding
// new ones.
const QString FileName = QStringLiteral("~form1.rtf");
// This one prefix is used twice: doform1_july's own message for errors raised while building the
// text, and the road::Plan message for errors while writing or showing. The error number and step
// follow it, for example "...Error code: 5, 19111" or "...Error code: 53, 557".
const QString FailureMessage = QStringLiteral("An error occured generating Worksheet Form #1.  Error code: ");

// A failure already reported by an inner run: the outer run ends without a second message.
struct Reported {};

// Opens the document's single outer RTF group. The "} " written by the credit line at the end of
// doform1page345_july, or the one added for the first split pass, closes it. It sets font f0
// (Times New Roman), the page margins in twips, and \fs18, which is 9-point text because RTF font
// sizes are in half-points.
QString header() {
    return QStringLiteral("{\\rtf1\\ansi \\deflang1033\\deff0") + CrLf + QStringLiteral("{\\fonttbl") + CrLf +
           QStringLiteral("{\\f0\\froman \\fcharset0 \\fprq2 Times New Roman;}") + CrLf + QStringLiteral("}") + CrLf +
           QStringLiteral("\\margl1440\\margr1440\\margt720\\margb900\\hyphhotz936\\ftnbj\\ftnrstpg\\aftnnar"
                          "\\viewkind1\\subfontbysize \\sectd \\sbknone\\headery1440\\footery1440\\endnhere"
                          "\\endnhere") +
           CrLf + QStringLiteral("\\fs18 ") + CrLf;
}

// Gives 0 when window 19 is not loaded and its splitform1 value otherwise. The code below treats 1
// as the first split worksheet, 2 as the second, and any other value as a plain single worksheet.
int splitPass(Forms& forms) {
    return forms.isLoaded(19) ? forms.Form19().splitform1 : 0;
}

} // namespace

// Builds the whole worksheet text in f5.fhh and then writes and shows it through road::run. The
// failed_, splitOpen_ and sectionFailed_ members carry state between this driver, the section
// builders and its own nested call from the year-one branch.
void Form5Worksheets::doform1_july() {
    Form5& f5 = self();
    Forms& forms = f5.forms;
    Form1& f1 = forms.Form1();
    // Returns before anything is reset or built, so failed_ keeps whatever value the previous run
    // left.
    if (forms.Form8().twentypercent.num() > 0) {
        vb::MsgBox(QStringLiteral("Please use Form #2 while calculating 20% of the gross"));
        return;
    }
    // The year-one branch sets everyotheryear to 2 and then calls back into this method. That
    // inner run keeps appending to the outer run's text: it skips the reset, the recalculation,
    // the split and the new header.
    const bool nested = f5.everyotheryear == 2;
    const int pass = splitPass(forms);
    int step = 0;
    // Only the outer run clears failed_. A failure set by the inner year-two run therefore
    // survives until the outer run checks it after the call returns.
    if (!nested) failed_ = false;
    try {
        if (!nested) {
            // A 3 left over from an earlier completed year-two run goes back to 0, so this run
            // prints a single year instead of jumping straight to the summary. A 1 stays and
            // starts a new two-year sequence.
            if (f5.everyotheryear == 3) f5.everyotheryear = 0;
            f5.recalculate();
            if (f1.split == 1 || f1.split == 2) f5.split();
            // Only the second split run continues the first one's open text; every other run starts afresh,
            // so no worksheet is appended after an earlier document's closing brace.
            if (pass != 2 || !splitOpen_) f5.fhh = header();
        }
        // Cleared before any section runs, so a run that fails from here on leaves the next run
        // starting with a fresh header. Only the successful first split pass sets it again,
        // further down.
        splitOpen_ = false;
        // The step never changes after this point, so every vb::Error caught below is reported
        // with this one number, whichever section raised it.
        step = 19111;
        // An empty petitioner defaults to "C" and takes the custodial branch. A value other than
        // "C" or "NC" runs neither section builder, and only the later pages are appended.
        if (f5.petitioner.isEmpty()) f5.petitioner = QStringLiteral("C");
        // The section builders set this after they have shown their own message. It is cleared
        // here so a failure from an earlier run does not stop this one.
        sectionFailed_ = false;
        if (f5.petitioner == QStringLiteral("C"))
            cpetform1_july();
        else if (f5.petitioner == QStringLiteral("NC"))
            ncpetform1_july();
        // Sections I and II have reported their failure: a worksheet without them is not shown.
        if (sectionFailed_) throw Reported{};
        doform1page345_july();
    } catch (const Reported&) {
        failed_ = true;
        if (!nested && f5.everyotheryear != 0) f5.everyotheryear = 0;
        return;
    } catch (const vb::Error& e) {
        // Shows the prefix, the error number and step 19111, then ends without writing the file.
        // The partial text stays in f5.fhh until the next outer run replaces it with a header.
        vb::MsgBox(FailureMessage + QString::number(e.number()) + QStringLiteral(", ") + QString::number(step));
        failed_ = true;
        if (!nested && f5.everyotheryear != 0) f5.everyotheryear = 0;
        return;
    }
    // numbered, fallback and showNumbers keep their defaults. So a preview failure starts the
    // launcher, and any other failure is reported with its step. fineSteps makes preview failures
    // report 5566 or 5567 instead of 556.
    road::Plan plan;
    plan.fileName = FileName;
    plan.message = FailureMessage;
    plan.fineSteps = true;
    // The closing "} " is added only to the bytes handed to road::run. f5.fhh itself stays open,
    // so the second split run can append to it, and the splitOpen_ flag tells that run not to
    // replace the text with a new header.
    if (pass == 1) {
        // The first split worksheet: the file is complete RTF, the text stays open for the second run.
        splitOpen_ = true;
        if (!road::run(forms, plan, f5.fhh + QStringLiteral("} ") + CrLf)) failed_ = true;
        return;
    }
    // In every other case the text already ends with the "} " written by the credit line, so it is
    // passed as it is.
    if (!road::run(forms, plan, f5.fhh)) failed_ = true;
}

// Forwards to analysis::stepDown with probe(2) as its hook. The row callback receives each child
// count. The rows in doform1page345_july read f5's line fields at each call, so they print
// whatever values are current for that count.
void Form5Worksheets::stepDown(const std::function<void(int children)>& row) {
    analysis::stepDown(self(), [this] { probe(2); }, row);
}

void Form5Worksheets::doform1page345_july() {
    Form5& f5 = self();
    Forms& forms = f5.forms;
    Form1& f1 = forms.Form1();
    // Every line below appends in place to the text that doform1_july later writes out.
    QString& out = f5.fhh;
    // When the custodial parent does not petition, pet picks the noncustodial side. That includes
    // an "NC" petitioner and any other value.
    const bool cpPetitioner = f5.petitioner == QStringLiteral("C");
    // Any nonzero Check3 value selects the joint physical care section IV. Weekly amounts are
    // printed only when Check2 is exactly 1.
    const bool shared = f5.Check3->Value() != 0;
    const bool weekly = f5.Check2->Value() == 1;
    // Both names are raw text typed by the user. Each use below passes them through road::rtfText
    // so that a "{" or "\" in a name cannot break the document.
    const QString ncpName = f1.Text1->Text(), cpName = f1.Text2->Text();
    // Each helper takes a (noncustodial, custodial) pair and returns the petitioner's or the
    // respondent's side. For example, with the custodial parent petitioning, nmi1 = 2000 and nmi2
    // = 3000, pet gives 3000 and resp gives 2000.
    auto pet = [&](double ncp, double cp) { return cpPetitioner ? cp : ncp; };
    auto resp = [&](double ncp, double cp) { return cpPetitioner ? ncp : cp; };

    out += QStringLiteral("\\plain\\fs18\\f0 Child Support Guidelines Worksheet (\\i cont'd.\\i0)\\par\\par") + CrLf +
           QStringLiteral("\\pard \\tx360") + QStringLiteral("\\plain\\f0\\fs18\\b III.\\tab Calculation of the Guideline Amount of Support");
    // override() reports through overridemsg. Only a small 6-point period is printed after the
    // heading to mark that it ran; the message itself is cleared, so it never reaches the
    // document.
    f5.overridemsg.clear();
    f5.override();
    if (!f5.overridemsg.isEmpty()) {
        out += QStringLiteral("\\f0\\fs12 . \\fs18 ");
        f5.overridemsg.clear();
    }

    if (shared) {
        out += QStringLiteral(" (see below) \\b0\\par\\par");
        out += QStringLiteral("\\pard \\tx400 \\tqr \\tx5400 \\tqr \\tx5900 \\tqr \\tx7100 \\tqr \\tx7600 \\tqr \\tx8800 \\tqr \\tx9100 ") +
               QStringLiteral("\\b IV. Calculation of the Joint (Equally Shared) Physical Care Guideline Amount of Child Support \\par\\par") +
               QStringLiteral(" \\tab\\tab Petitioner \\tab\\tab Respondent \\tab\\tab Combined \\b0\\par\\par");
        out += QStringLiteral(" A.\\tab Adjusted Net Monthly Income   \\tab ") + money(pet(f5.nmi1, f5.nmi2)) +
               QStringLiteral("\\tab + \\tab ") + money(resp(f5.nmi1, f5.nmi2)) + QStringLiteral("\\tab = \\tab ") +
               money(f5.nmi1 + f5.nmi2) + QStringLiteral("\\par\\par");
        // In this branch percent gets false and a literal "%" follows it. The custodial-column
        // branch below passes true and appends no sign.
        out += QStringLiteral(" B.\\tab Proportional Share of Income  \\tab ") + percent(pet(f5.percinc1, f5.percinc2), false) +
               QStringLiteral("% \\tab \\tab ") + percent(resp(f5.percinc1, f5.percinc2), false) +
               QStringLiteral("% \\tab = \\tab 100%\\par\\par");
        out += QStringLiteral(" C.\\tab Number of Children for Whom Support is Sought \\tab\\tab\\tab\\tab\\tab ") +
               road::rtfText(f1.Combo13->Text()) + QStringLiteral("\\par\\par");
        out += QStringLiteral(" D.\\tab Basic Support Obligation Before Health Insurance \\tab\\tab\\tab\\tab\\tab ") +
               money(f5.sharedlineD) + QStringLiteral("\\par\\par");
        // Each joint line prints the petitioner's amount, the separator, then the respondent's
        // amount, using the same pet and resp choice as lines A and B.
        auto pair = [&](const QString& label, double ncp, double cp, const QString& between) {
            return label + money(pet(ncp, cp)) + between + money(resp(ncp, cp));
        };
        out += pair(QStringLiteral(" E.\\tab Each Parent's Basic Primary Care Amount\\par\\tab   Before Health Insurance \\tab "),
                    f5.sharedlineEncp, f5.sharedlineEcp, QStringLiteral("\\tab\\tab ")) + QStringLiteral("\\par\\par");
        out += pair(QStringLiteral(" F.\\tab Each Parent's Share of Joint Physical Care Support \\tab "), f5.sharedlineFncp,
                    f5.sharedlineFcp, QStringLiteral("\\tab \\tab ")) + QStringLiteral("\\par\\par");
        out += pair(QStringLiteral(" G.\\tab Each Parent's Joint Physical Care Support Obligation\\par") +
                        QStringLiteral("\\tab   Before Health Insurance \\tab "),
                    f5.sharedlineGncp, f5.sharedlineGcp, QStringLiteral("\\tab\\tab ")) + QStringLiteral("\\par\\par");
        out += pair(QStringLiteral(" H.\\tab Cost of Child(ren)'s Health Insurance Premium \\tab "), f5.sharedlineHncp,
                    f5.sharedlineHcp, QStringLiteral("\\tab\\tab ")) + QStringLiteral("\\par");
        // A note appears for each parent whose health insurance cost is above that parent's
        // reasonable cost. Both notes can appear, and each is followed by its $0 note when the
        // reasonable cost is 0 while Text13 or Text21 is positive.
        if (f5.sharedlineHncp > f5.ncpRC)
            out += QStringLiteral("\\tab   *Calculation override. Reasonable cost for ") + road::rtfText(ncpName) + QStringLiteral(" is ") +
                   money(f5.ncpRC) + QStringLiteral("  \\par");
        if (f5.sharedlineHcp > f5.cpRC)
            out += QStringLiteral("\\tab   *Calculation override. Reasonable cost for ") + road::rtfText(cpName) + QStringLiteral(" is ") +
                   money(f5.cpRC) + QStringLiteral(" \\par");
        if (f5.ncpRC == 0 && vb::val(f1.Text13->Text()) > 0)
            out += QStringLiteral("\\tab   *Reasonable cost for ") + road::rtfText(ncpName) + QStringLiteral(" in guidelines limited to $0 \\par");
        if (f5.cpRC == 0 && vb::val(f1.Text21->Text()) > 0)
            out += QStringLiteral("\\tab   *Reasonable cost for ") + road::rtfText(cpName) + QStringLiteral(" in guidelines limited to $0 \\par");
        out += QStringLiteral("\\par");
        out += pair(QStringLiteral(" I.\\tab Health Insurance Add-On to each Parent's Obligation \\tab "), f5.sharedlineIncp,
                    f5.sharedlineIcp, QStringLiteral("\\tab \\tab ")) + QStringLiteral("\\par\\par");
        out += pair(QStringLiteral(" J.\\tab Guideline Amount of Child Support \\tab "), f5.sharedlineJncp, f5.sharedlineJcp,
                    QStringLiteral("\\tab \\tab ")) + QStringLiteral("\\par\\par");
        out += pair(QStringLiteral(" K.\\tab Net Amount of Child Support for Joint Physical Care\\par\\tab   After Offset \\tab "),
                    f5.sharedlineKncp, f5.sharedlineKcp, QStringLiteral("\\tab\\tab ")) + QStringLiteral("\\par\\par");
        // Rounding to cents first makes the weekly figure follow the printed monthly figure. For
        // example, 500.00 monthly gives 500 * 12 / 52, about 115.38 weekly.
        if (weekly) {
            // Each weekly amount comes from the monthly amount as line K prints it.
            const double p = vb::roundCents(pet(f5.sharedlineKncp, f5.sharedlineKcp));
            const double r = vb::roundCents(resp(f5.sharedlineKncp, f5.sharedlineKcp));
            out += QStringLiteral(" K.\\tab Net Weekly Amount of Child Support for Joint Physical Care\\par\\tab   After Offset \\tab ") +
                   money(p * 12 / 52) + QStringLiteral("\\tab\\tab ") + money(r * 12 / 52) + QStringLiteral("\\par\\par");
        }
    } else {
        // The year tag is appended to the bold heading before \b0 ends it. Only values 1 and 2 add
        // a tag; 3 and 0 add none.
        if (f5.everyotheryear == 1) out += QStringLiteral(" - YEAR ONE");
        if (f5.everyotheryear == 2) out += QStringLiteral(" - YEAR TWO");
        out += QStringLiteral("\\b0\\par") + CrLf + QStringLiteral("\\pard \\par") + CrLf +
               QStringLiteral("\\pard \\tqc \\tx4900 \\tqc \\tx6700 \\tqc \\tx8300") +
               QStringLiteral("\\b \\tab Custodial \\tab Noncustodial \\tab Combined\\par") +
               QStringLiteral("\\b \\tab   Parent  \\tab    Parent \\b0 \\par") + QStringLiteral("\\pard \\tql \\tx4500 \\tql \\tx6200");
        // The two columns are fixed as custodial then noncustodial. The [X] marks show which of
        // them petitions.
        if (cpPetitioner)
            out += QStringLiteral(" \\tab [X] Petitioner \\tab [ ] Petitioner \\par") +
                   QStringLiteral(" \\tab [ ] Respondent \\tab [X] Respondent \\par\\par");
        else
            out += QStringLiteral(" \\tab [ ] Petitioner \\tab [X] Petitioner \\par") +
                   QStringLiteral(" \\tab [X] Respondent \\tab [ ] Respondent \\par\\par");
        out += QStringLiteral("\\pard \\tx400 \\tqr \\tx5400 \\tqr \\tx5900 \\tqr \\tx7100 \\tqr \\tx7600 \\tqr \\tx8800");

        // Unlike section IV, these columns follow the custodial-first layout and not the
        // petitioner: nmi2 and percinc2 come first, nmi1 and percinc1 second.
        out += QStringLiteral(" A.\\tab Adjusted Net Monthly Income \\tab ") + money(f5.nmi2) + QStringLiteral("\\tab + \\tab ") +
               money(f5.nmi1) + QStringLiteral(" \\tab = \\tab ") + money(f5.nmi1 + f5.nmi2) + QStringLiteral("\\par\\par");
        out += QStringLiteral(" B.\\tab Proportional Share of Income\\tab ") + percent(f5.percinc2, true) +
               QStringLiteral("\\tab + \\tab ") + percent(f5.percinc1, true) + QStringLiteral("\\tab = \\tab 100%\\par\\par");
        out += QStringLiteral(" C.\\tab Number of Children for Whom Support is Sought \\tab\\tab\\tab\\tab\\tab ") +
               road::rtfText(f1.Combo13->Text()) + QStringLiteral("\\par\\par");
        // Line D shows an amount for shade A, or for B when lineD is positive, and "N/A" for C.
        // Any other case, such as B with lineD of 0, leaves line D out entirely. Lines E and F
        // show N/A only for shade A.
        const QString shade = f5.shade;
        const QString dHead = QStringLiteral(" D.\\tab Basic Support Obligation Using Only NCP's \\par\\tab   Adjusted Net Monthly Income \\tab\\tab\\tab ");
        if (shade == QStringLiteral("A") || (shade == QStringLiteral("B") && f5.lineD > 0))
            out += dHead + money(f5.lineD) + QStringLiteral("\\par\\par");
        else if (shade == QStringLiteral("C"))
            out += dHead + QStringLiteral("N/A \\par\\par");
        const QString eHead = QStringLiteral(" E.\\tab Basic Support Obligation Using Combined \\par\\tab   Adjusted Net Monthly Income ");
        if (shade != QStringLiteral("A"))
            out += eHead + QStringLiteral("\\tab\\tab\\tab\\tab\\tab ") + money(f5.lineE) + QStringLiteral(" \\par\\par");
        else
            out += eHead + QStringLiteral("\\tab\\tab\\tab N/A \\par\\par");
        const QString fHead = QStringLiteral(" F.\\tab Each Parent's Share of the Basic Support Obligation \\par\\tab   Using Combined Incomes \\tab ");
        if (shade == QStringLiteral("A"))
            out += fHead + QStringLiteral("\\tab \\tab N/A \\par\\par");
        else
            out += fHead + money(f5.lineFcp) + QStringLiteral("\\tab\\tab ") + money(f5.lineFncp) + QStringLiteral("\\par\\par");
        out += QStringLiteral(" G.\\tab NCP's Basic Support Obligation Before Health Insurance \\tab\\tab\\tab ") + money(f5.lineG) +
               QStringLiteral("\\par\\par");
        out += QStringLiteral(" H.\\tab Cost of Child(ren)'s Health Insurance Premium\\tab ") + money(f5.lineHcp) +
               QStringLiteral("\\tab \\tab ") + money(f5.lineHncp) + QStringLiteral("\\par");
        if (f5.lineHncp > f5.ncpRC)
            out += QStringLiteral("\\tab   *Calculation override. Reasonable NCP cost is ") + money(f5.ncpRC) + QStringLiteral("  \\par");
        if (f5.lineHcp > f5.cpRC)
            out += QStringLiteral("\\tab   *Calculation override. Reasonable CP cost is ") + money(f5.cpRC) + QStringLiteral(" \\par");
        if (f5.ncpRC == 0 && vb::val(f1.Text13->Text()) > 0)
            out += QStringLiteral("\\tab   *Reasonable NCP cost in guidelines limited to $0 \\par");
        if (f5.cpRC == 0 && vb::val(f1.Text21->Text()) > 0)
            out += QStringLiteral("\\tab   *Reasonable CP cost in guidelines limited to $0 \\par");
        out += QStringLiteral("\\par");
        out += QStringLiteral(" I.\\tab Health Insurance Add-On or Deduction From \\par\\tab   NCP's Obligation \\tab \\tab \\tab ") +
               money(f5.lineI) + QStringLiteral("\\par\\par");
        out += QStringLiteral(" J.\\tab Guideline Amount of Child Support for NCP \\tab\\tab\\tab ") + money(f5.lineJ) +
               QStringLiteral("\\par\\par");
        if (weekly)
            out += QStringLiteral("\\tab   Weekly Guideline Amount of Child Support For NCP \\tab\\tab\\tab ") +
                   money(f5.lineJ * 12 / 52) + QStringLiteral("\\par\\par");

        // A Combo14 text starting with "0" skips section III.a. For the other texts, evperc is set
        // by the leading digits. Any other leading digits leave evperc at its earlier value, which
        // line M then prints.
        const QString band = f1.Combo14->Text();
        if (!band.startsWith(u'0')) {
            out += QStringLiteral(" \\par\\par") + QStringLiteral(" \\b III.a. Extraordinary Visitation Credit: \\b0\\par\\par") +
                   QStringLiteral("\\pard \\tqr \\tx7100");
            out += QStringLiteral(" K.\\tab NCP's Basic Support Obligation Before Health Insurance \\tab ") + money(f5.lineK) +
                   QStringLiteral("\\par\\par");
            if (band.startsWith(QStringLiteral("128"))) f5.evperc = 0.15;
            else if (band.startsWith(QStringLiteral("148"))) f5.evperc = 0.2;
            else if (band.startsWith(QStringLiteral("167"))) f5.evperc = 0.25;
            out += QStringLiteral(" L.\\tab Number of court-ordered visitation overnights with the noncustodial parent \\tab ") +
                   road::rtfText(vb::format(vb::Var(band), QStringLiteral("#0"))) + QStringLiteral("\\par\\par");
            out += QStringLiteral(" M.\\tab Extraordinary Visitation Credit Percentage \\tab ") + vb::plainNumber(100 * f5.evperc) +
                   QStringLiteral("%\\par\\par");
            out += QStringLiteral(" N.\\tab Extraordinary Visitation Credit  \\tab ") + money(f5.lineN) + QStringLiteral("\\par\\par");
            out += QStringLiteral(" O.\\tab Guideline Amount of Child Support \\tab ") + money(f5.lineO) + QStringLiteral("\\par");
            // The "(Line J minus Line N)" note is added only when either parent has a health
            // insurance cost. The trailing spaces and paragraph marks are written either way.
            if (f5.lineHncp > 0 || f5.lineHcp > 0) out += QStringLiteral("         (Line J minus Line N)");
            out += QStringLiteral("              \\par\\par");
            if (weekly)
                out += QStringLiteral("      Weekly Guideline Amount of Child Support For NCP \\tab ") + money(f5.lineO * 12 / 52) +
                       QStringLiteral("\\par\\par");
            out += QStringLiteral("\\par\\par") + CrLf;
        }
    }

    // The pass is read again here because doform1_july's copy is local. A null f19 gives pass 0,
    // so f19 is dereferenced only for passes 1 and 2.
    Form19* f19 = forms.isLoaded(19) ? &forms.Form19() : nullptr;
    const int pass = f19 ? f19->splitform1 : 0;
    // The first split worksheet ends after section III or IV with a page break. The summary,
    // findings, tables and oath are written once, by the second pass.
    if (pass == 1) {
        out += QStringLiteral("\\page") + CrLf;
        return;
    }
    if (pass == 2) {
        // A blank or all-space name is shown by its role. Otherwise the name is escaped for RTF.
        const QString ncLabel = ncpName.trimmed().isEmpty() ? QStringLiteral("Noncustodial Parent") : road::rtfText(ncpName);
        const QString cLabel = cpName.trimmed().isEmpty() ? QStringLiteral("Custodial Parent") : road::rtfText(cpName);
        out += QStringLiteral("\\par\\par ") + CrLf +
               QStringLiteral("\\pard \\tql \\tx100 \\tqr \\tx5400 \\tqr \\tx5900 \\tqr \\tx7100 \\tqr \\tx7600 \\tqr \\tx8800 \\tqr \\tx9100 ") +
               QStringLiteral("\\tab\\b\\ul SPLIT CUSTODY SUMMARY AND OFFSET \\ul0\\b0\\par\\par") + CrLf;
        out += QStringLiteral("\\tab Guideline amount of Child Support for:\\par") + CrLf;
        out += QStringLiteral("\\tab ") + ncLabel + QStringLiteral("\\tab\\tab\\tab ") + money(f19->nccs) + QStringLiteral("\\par") + CrLf;
        out += QStringLiteral("\\tab ") + cLabel + QStringLiteral("\\tab ") + money(f19->ccs) + QStringLiteral("\\par") + CrLf;
        // Each offset line names the parent whose own amount is the larger, taken from the split custody
        // window's passes alone, so the court reads the same payer here as in that window.
        const auto owes = [&](double ncp, double cp, double offset, const QString& end) {
            const QString owe = splitcustody::offset(ncp, cp, ncpName, cpName).owe;
            if (owe == QStringLiteral("NC"))
                out += QStringLiteral("\\tab ") + ncLabel + QStringLiteral(" owes (offset): \\tab\\tab\\tab ") + money(offset) + end;
            else if (owe == QStringLiteral("C"))
                out += QStringLiteral("\\tab ") + cLabel + QStringLiteral(" owes (offset): \\tab ") + money(offset) + end;
        };
        owes(f19->nccs, f19->ccs, f19->csowed, QStringLiteral("\\par\\par"));
        if (f19->nccs == f19->ccs) out += QStringLiteral("\\tab Child Support offsets. \\par\\par") + CrLf;
        out += QStringLiteral("\\tab Guideline amount of Cash Medical Support for: \\par") + CrLf;
        out += QStringLiteral("\\tab ") + ncLabel + QStringLiteral("\\tab\\tab\\tab ") + money(f19->nccmo) + QStringLiteral("\\par") + CrLf;
        out += QStringLiteral("\\tab ") + cLabel + QStringLiteral("\\tab ") + money(f19->ccmo) + QStringLiteral("\\par") + CrLf;
        owes(f19->nccmo, f19->ccmo, f19->cmo, QStringLiteral("\\par\\par "));
        if (f19->nccmo == f19->ccmo) out += QStringLiteral("\\tab Cash Medical Support offsets. \\par\\par") + CrLf;
    }

    // A value of 2 marks the inner year-two run. It becomes 3, loads the year-two selections from
    // Form15 into Form1's combos by position, recalculates, and falls through to the summary. A
    // value of 1 marks the year-one run, which hands all remaining text to a nested run.
    if (f5.everyotheryear != 0) {
        Form15& f15 = forms.Form15();
        // Copies the four texts, in argument order, into Form1's Combo4, Combo5, Combo11 and
        // Combo12 through analysis::setQuietly.
        auto setYear = [&](vb::ComboBox* c4, vb::ComboBox* c5, vb::ComboBox* c11, vb::ComboBox* c12) {
            analysis::setQuietly(f1.Combo4, c4->Text());
            analysis::setQuietly(f1.Combo5, c5->Text());
            analysis::setQuietly(f1.Combo11, c11->Text());
            analysis::setQuietly(f1.Combo12, c12->Text());
        };
        if (f5.everyotheryear == 2) {
            f5.everyotheryear = 3;
            setYear(f15.Combo5, f15.Combo7, f15.Combo6, f15.Combo8);
            f5.recalculate();
        } else if (f5.everyotheryear == 1) {
            // The nested doform1_july appends the year-two worksheet, the summary and everything
            // through the closing brace to the same text. This run therefore returns right after
            // restoring, and appends nothing more.
            out += QStringLiteral("\\page") + CrLf;
            // Next year's inputs stand only for the year-two worksheet; they go back however it ends.
            analysis::InputGuard guard(f5);
            for (vb::ComboBox* c : {f1.Combo4, f1.Combo5, f1.Combo11, f1.Combo12})
                guard.keep(c);
            f5.everyotheryear = 2;
            setYear(f15.Combo1, f15.Combo2, f15.Combo3, f15.Combo4);
            // probe(3) comes after the year-two inputs are set and before the recalculation that
            // the nested run's pages use.
            probe(3);
            f5.recalculate();
            doform1_july();
            // A failed year-two run leaves the worksheet incomplete. Throwing Reported ends the
            // outer run silently, because the inner run has already shown its message.
            if (failed_) throw Reported{};
            guard.restore();
            f5.recalculate();
            return;
        }
        // Only the year-two run, now at 3, prints the summary. The paragraph setting is written
        // for any nonzero value that reaches here.
        out += QStringLiteral("\\pard \\tx360");
        if (f5.everyotheryear == 3) {
            const double y1 = f5.everyotheryearyear1msa, y2 = f5.everyotheryearyear2msa;
            out += QStringLiteral("\\b SUMMARY AND OFFSET OF CLAIMING CHILDREN AS TAX DEPENDENTS EVERY OTHER YEAR \\b0 - \\par") + CrLf;
            const QString nc = road::rtfText(ncpName), c = road::rtfText(cpName);
            // Without shared care, the noncustodial parent owes both years and the offset is the
            // average. For example, y1 = 400 and y2 = 300 give 350 monthly.
            if (!shared) {
                out += QStringLiteral(" ") + nc + QStringLiteral(" owes ") + money(y1) + QStringLiteral(" monthly for the first year. \\par") + CrLf;
                out += QStringLiteral(" ") + nc + QStringLiteral(" owes ") + money(y2) + QStringLiteral(" monthly for the next year. \\par") + CrLf;
                out += QStringLiteral(" Therefore, ") + nc + QStringLiteral(" owes the offset of ") + money((y1 + y2) / 2) +
                       QStringLiteral(" monthly. \\par\\par") + CrLf;
            } else {
                // Form15's pryear codes "nc", "c" and "offset" name the payer. Any other code
                // gives an empty prefix, so the amount is printed without a subject.
                auto payer = [&](const QString& who) {
                    if (who == QStringLiteral("nc")) return QStringLiteral(" ") + nc + QStringLiteral(" owes ");
                    if (who == QStringLiteral("c")) return QStringLiteral(" ") + c + QStringLiteral(" owes ");
                    if (who == QStringLiteral("offset")) return QStringLiteral(" Both parents owe ");
                    return QString();
                };
                const QString p1 = f15.pryear1, p2 = f15.pryear2;
                out += payer(p1) + money(y1) + QStringLiteral(" monthly for the first year. \\par") + CrLf;
                out += payer(p2) + money(y2) + QStringLiteral(" monthly for the next year. \\par") + CrLf;
                const QString NC = QStringLiteral("nc"), C = QStringLiteral("c"), Off = QStringLiteral("offset");
                QString net;
                double amount = 0;
                // When the same parent pays in both years, or in one year with an offset in the
                // other, that parent owes the average. With opposite payers, the one with the
                // larger amount owes the difference: p1 = "nc" at 500 and p2 = "c" at 200 give the
                // noncustodial parent 300. Equal amounts with opposite payers match no branch, so
                // net stays empty and amount stays 0.
                if ((p1 == NC && p2 == NC) || (p1 == Off && p2 == NC) || (p1 == NC && p2 == Off)) {
                    net = nc;
                    amount = (y1 + y2) / 2;
                } else if ((p1 == C && p2 == C) || (p1 == Off && p2 == C) || (p1 == C && p2 == Off)) {
                    net = c;
                    amount = (y1 + y2) / 2;
                } else if ((p1 == NC && p2 == C && y1 > y2) || (p1 == C && p2 == NC && y1 < y2)) {
                    net = nc;
                    amount = p1 == NC ? y1 - y2 : y2 - y1;
                } else if ((p1 == C && p2 == NC && y1 > y2) || (p1 == NC && p2 == C && y1 < y2)) {
                    net = c;
                    amount = p1 == C ? y1 - y2 : y2 - y1;
                }
                out += QStringLiteral("Therefore, ") + (net.isEmpty() ? QString() : QStringLiteral(" ") + net);
                // When both years are offsets, a 0.00 line is printed without a payer. Otherwise
                // the absolute amount is printed after whatever name net holds.
                if (p1 == Off && p2 == Off)
                    out += QStringLiteral(" the offset amount is ") + money(0.0) + QStringLiteral(" monthly. \\par\\par ") + CrLf + CrLf;
                else
                    out += QStringLiteral(" owes the offset amount of ") + money(std::abs(amount)) +
                           QStringLiteral(" monthly. \\par\\par ") + CrLf + CrLf;
            }
        }
    }

    // In the second split pass, the split summary gets its own page before the special findings.
    if (pass == 2) out += QStringLiteral("\\page") + CrLf;

    // V. Special findings: the texts as the information window holds them.
    const QString impResp = cpPetitioner ? f5.incimpp : f5.incimpr, impPet = cpPetitioner ? f5.incimpr : f5.incimpp;
    const QString estResp = cpPetitioner ? f5.estincp : f5.estincr, estPet = cpPetitioner ? f5.estincr : f5.estincp;
    out += QStringLiteral("\\plain\\f0\\fs18\\b V. SPECIAL FINDINGS\\b0") + QStringLiteral("\\par") + CrLf + QStringLiteral("\\par") + CrLf;
    out += QStringLiteral("\\pard \\tx360") + QStringLiteral("\\plain\\fs18\\f0 A.\\tab Income imputed to Respondent:  ") +
           road::rtfText(impResp) + QStringLiteral("\\par") + CrLf;
    out += QStringLiteral("\\pard \\tx360") + QStringLiteral("\\plain\\fs18\\f0 \\tab Income imputed to Petitioner:  ") + road::rtfText(impPet) +
           QStringLiteral("\\par\\par") + CrLf;
    out += QStringLiteral("\\pard \\tx360") + QStringLiteral("\\plain\\fs18\\f0 B.\\tab Estimated income of Respondent:  ") +
           road::rtfText(estResp) + QStringLiteral("\\par") + CrLf;
    out += QStringLiteral("\\pard \\tx360") + QStringLiteral("\\plain\\fs18\\f0 \\tab Estimated income of Petitioner:  ") + road::rtfText(estPet) +
           QStringLiteral("\\par") + CrLf + QStringLiteral("\\par") + CrLf;
    out += QStringLiteral("\\pard \\tx360") + QStringLiteral("\\plain\\fs18\\f0 C.\\tab Deviations made from Child Support Guidelines:") +
           QStringLiteral("\\par");
    // The heading for line C is always written. The deviation text follows it only when some text
    // was entered.
    if (!f5.deviations.isEmpty())
        out += QStringLiteral("\\pard \\tx720") + QStringLiteral("\\plain\\fs18\\f0 \\tab ") + road::rtfText(f5.deviations) +
               QStringLiteral("\\par") + CrLf;
    out += QStringLiteral("\\par") + CrLf;
    out += QStringLiteral("\\pard \\tx360\\tqr\\tx8800") + QStringLiteral("\\plain\\fs18\\f0 D.\\tab Requested amount of child support \\tab ") +
           road::rtfText(f5.requestedsupportamt) + QStringLiteral(" per month\\par") + QStringLiteral("\\par") + CrLf;

    // VI. The guideline amount for fewer children.
    out += QStringLiteral(" \\b VI.  Changes in Child Support Obligation as Number of Children Entitled to Support Changes \\b0\\par");
    // vb::val reads the leading number of Combo13's text. One child, or a non-shared year-two
    // summary run, prints "Not applicable". Shared care skips table VI a and goes straight to VI
    // b.
    const double children = vb::val(f1.Combo13->Text());
    if (children == 1) {
        out += QStringLiteral("         Not applicable \\par ");
    } else if (!shared && f5.everyotheryear == 3) {
        out += QStringLiteral("          Not applicable \\par ");
    } else {
        if (!shared) {
            out += QStringLiteral("       \\b0 (For cases with multiple children based on present income and applicable guidelines\\par") +
                   QStringLiteral("       calculation method):\\par") + QStringLiteral(" \\par \\b VI. a. Basic Obligation\\b0\\par\\par") +
                   QStringLiteral("\\pard \\tqc \\tx200 \\tqc \\tx1500 \\tqc \\tx3000 \\tqc \\tx4600 \\tqc \\tx6100 \\tqc \\tx7600 \\tqc \\tx8900") +
                   QStringLiteral(" \\tab\\tab Number \\tab NCP's Basic \\tab Health Insurance \\tab Extraordinary \\tab Guideline \\par") +
                   QStringLiteral(" \\tab\\tab of \\tab Support \\tab Add-on or \\tab Visitation \\tab Amount of \\par") +
                   QStringLiteral(" \\tab\\tab Children \\tab Obligation \\tab Deduction \\tab Credit \\tab Child Support \\par\\par") +
                   QStringLiteral("\\pard \\tqr \\tx300 \\tqr \\tx1800 \\tqr \\tx3300 \\tqr \\tx4800 \\tqr \\tx6500 \\tqr \\tx8000 \\tqr \\tx9200");
            // Each row prints the count and the line values current when stepDown calls it. The
            // last column is lineO when a visitation credit (lineN) applies, and lineJ otherwise.
            stepDown([&](int n) {
                out += QStringLiteral("\\pard \\tqc \\tx200 \\tqc \\tx1450 \\tqc \\tx3000 \\tqc \\tx4600 \\tqc \\tx6100 \\tqc \\tx7600 \\tqc \\tx8900") +
                       QStringLiteral(" \\tab\\tab ") + QString::number(n) + QStringLiteral("\\tab ") + money(f5.lineG) +
                       QStringLiteral("\\tab ") + money(f5.lineI) + QStringLiteral("\\tab ") + money(f5.lineN) +
                       QStringLiteral("\\tab ") + money(f5.lineN > 0 ? f5.lineO : f5.lineJ) + QStringLiteral("\\par") + CrLf;
            });
        }
        out += QStringLiteral(" \\par\\par\\b VI b. Joint (Equally Shared) Physical Care Obligation \\b0\\par");
        // The joint table appears only with shared care outside the year-two summary run. A
        // shared-care year-two run prints "Not applicable" under the heading instead.
        if (shared && f5.everyotheryear != 3) {
            out += QStringLiteral("\\pard \\tqc \\tx200 \\tqc \\tx2300 \\tqc \\tx4600 \\tqc \\tx7300 \\tqc \\tx8900") +
                   QStringLiteral(" \\par \\tab \\tab Guideline Amount of \\tab Guideline Amount of \\tab Net Amount of Child \\par") +
                   QStringLiteral(" \\tab Number of \\tab Child Support \\tab Child Support \\tab Support For Joint Physical \\par") +
                   QStringLiteral(" \\tab Children \\tab Petitioner \\tab Respondent \\tab Care After Offset \\par\\par") +
                   QStringLiteral("\\pard \\tqr \\tx300 \\tqr \\tx2700 \\tqr \\tx5000 \\tqr \\tx7600 \\tqr \\tx9100 \\tqr \\tx9200");
            stepDown([&](int n) {
                const QString head = QStringLiteral(" \\tab ") + QString::number(n) + QStringLiteral("\\tab ") +
                                     money(pet(f5.sharedlineJncp, f5.sharedlineJcp)) + QStringLiteral("\\tab ") +
                                     money(resp(f5.sharedlineJncp, f5.sharedlineJcp)) + QStringLiteral("\\tab ");
                // Each positive net amount gets its own row, so two positive amounts print the
                // same count twice. When both are zero, one row shows 0.00.
                if (f5.sharedlineKncp > 0) out += head + money(f5.sharedlineKncp) + QStringLiteral("\\par") + CrLf;
                if (f5.sharedlineKcp > 0) out += head + money(f5.sharedlineKcp) + QStringLiteral("\\par") + CrLf;
                if (f5.sharedlineKncp == 0 && f5.sharedlineKcp == 0) out += head + money(0.0) + QStringLiteral("\\par") + CrLf;
            });
        } else {
            out += QStringLiteral("          Not applicable\\par");
        }
    }

    // Oath, certificate and signatures. The oath, from its venue line to the affiant's signature lines, stays
    // on one page: each of its paragraphs keeps its lines together and keeps with the next, the last one with
    // the signature lines ending that chain.
    out += QStringLiteral(" \\par\\par\\par \\pard\\keep\\keepn ") +
           QStringLiteral(" \\b State of Iowa, County of ") + road::rtfText(f5.county) +
           QStringLiteral(": \\b0   ss:") + QStringLiteral("\\par\\par") + CrLf +
           QStringLiteral("\\pard \\keep\\keepn\\tx1080");
    // The affiant's name comes from represent. It stays blank when represent is neither
    // "Petitioner" nor "Respondent", or when the petitioner is neither "C" nor "NC". The name is
    // uppercased before it is escaped.
    QString affiant;
    const QString petitionerName = cpPetitioner ? cpName : f5.petitioner == QStringLiteral("NC") ? ncpName : QString();
    const QString respondentName = cpPetitioner ? ncpName : f5.petitioner == QStringLiteral("NC") ? cpName : QString();
    if (f5.represent == QStringLiteral("Petitioner")) affiant = petitionerName;
    else if (f5.represent == QStringLiteral("Respondent")) affiant = respondentName;
    out += QStringLiteral("\\plain\\f0\\fs18\\tab I, ") + road::rtfText(affiant.toUpper()) +
           QStringLiteral(", do hereby swear or affirm that the foregoing");
    out += QStringLiteral(" statement is true, complete and correct as I verily believe from all") +
           QStringLiteral(" information available to me at this time.\\par\\par\\par") + CrLf +
           QStringLiteral(" Date: __________________         __________________________________________") +
           QStringLiteral("\\par") + QStringLiteral("\\pard \\keep\\tx5000");
    // The default is applied after the affiant is chosen, so an empty represent gives a blank oath
    // name but a "(Petitioner)" label. The default is also stored in f5, so later runs find
    // "Petitioner" already set.
    if (f5.represent.isEmpty()) f5.represent = QStringLiteral("Petitioner");
    const QString represent = road::rtfText(f5.represent);
    out += QStringLiteral("\\plain\\f0\\fs18\\tab (") + represent + QStringLiteral(")\\par") + CrLf + QStringLiteral("\\par") + CrLf +
           QStringLiteral("\\par") + CrLf;
    out += QStringLiteral("\\pard \\tx720") + QStringLiteral("\\plain\\f0\\fs18\\tab The undersigned attorney for the ") + represent +
           QStringLiteral(" hereby certifies that") + QStringLiteral(" the foregoing Child Support Guidelines Worksheets were prepared by me") +
           QStringLiteral(" or at my direction in good faith reliance upon information available") +
           QStringLiteral(" to me at this time.\\par\\par\\par") + CrLf +
           QStringLiteral(" Date: __________________         __________________________________________\\par") + CrLf;
    // The PIN is added only when one was entered. Both parts are escaped separately.
    QString lawyer = road::rtfText(f5.lawyername);
    if (!f5.lawyerpin.isEmpty()) lawyer += QStringLiteral(", PIN# ") + road::rtfText(f5.lawyerpin);
    out += QStringLiteral("\\pard \\tx4000") + QStringLiteral("\\plain\\fs18\\f0 \\tab ") + lawyer + QStringLiteral("\\par") + CrLf;
    out += QStringLiteral("\\pard \\tx4000") + QStringLiteral("\\plain\\fs18\\f0 \\tab ") + QStringLiteral("(Attorney for ") + represent +
           QStringLiteral(")") + QStringLiteral("\\par") + CrLf;
    // The firm line is left out entirely when the case has no firm name, instead of printing an
    // empty paragraph.
    if (!f5.firmname.isEmpty())
        out += QStringLiteral("\\pard \\tx4000") + QStringLiteral("\\plain\\f0\\fs18 \\tab ") + road::rtfText(f5.firmname) +
               QStringLiteral("\\par") + CrLf;
    // The credit line and its "} " close the group that header() opened. For this reason
    // doform1_july passes the text to road::run unchanged, except in the first split pass.
    out += QStringLiteral("\\pard ");
    // The case's own law firm stays as entered; only the credit line names the installation's firm.
    out += QStringLiteral("\\plain\\f0\\fs12\\par\\qc Prepared by ") + road::rtfText(f1.firmname) +
           QStringLiteral(" with 2016 Vendrel guidelines v11.18") + CrLf + QStringLiteral("} ") + CrLf;
}
