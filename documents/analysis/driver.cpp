// The analysis report's driver and the sections it writes itself: head, taxes, FICA, deductions, summary,
// child support computation, percentages and the effects of claiming the children.

#include "documents/analysis/columns.h"
#include "documents/analysis/text.h"
#include "documents/analysis/whatif.h"
#include "documents/form5.h"
#include "documents/road.h"
#include "adjustments/form11.h"
#include "adjustments/form7.h"
#include "main/form1.h"
#include "platform/dialogs.h"

using namespace analysis;

namespace {

// Shown with the error number and the stage in step_ when the report fails, and given to road::run
// as its failure message.
const QString FailureMessage =
    QStringLiteral("Unable to recover from an error while generating the analysis. Error code: ");
const QString FileName = QStringLiteral("~analysis.rtf");

// Only the value 1 counts as ticked; any other value reads as not ticked.
bool ticked(const vb::CheckBox* box) {
    return box->Value() == 1;
}

using vb::money;

// Two decimals with thousands separators: 12345.6 becomes "12,345.60".
QString grouped(double value) {
    return vb::format(value, QStringLiteral("#,#0.00"));
}

} // namespace

// The cast holds only when this object is a Form5; every section reaches the forms and figures
// through it.
Form5& Form5Analysis::self() {
    return static_cast<Form5&>(*this);
}

// Does nothing unless a test has set faultProbe; a test throws vb::Error from it to make that step
// fail.
void Form5Analysis::probe(int step) {
    if (faultProbe) faultProbe(step);
}

// Builds the whole report into doc, stores it in f5.fhh and hands it to road::run. step_ names the
// stage reached, so a vb::Error from any section ends in one message carrying the error number and
// that stage, and nothing is run. Shared custody writes the shared care section in place of child
// support. Split custody (f1.split of 1 or 2) writes neither that nor cash medical.
void Form5Analysis::analysis_july() {
    Form5& f5 = self();
    Form1& f1 = f5.forms.Form1();
    QString doc;
    step_ = 10;
    try {
        // Recalculates first so every section reads figures for the present inputs.
        f5.recalculate();
        appendHead(doc);
        appendFederal(doc);
        appendIowa(doc);
        step_ = 16333;
        appendFica(doc);
        appendDeductionsAndSummary(doc);
        const bool shared = ticked(f5.Check3);
        const bool split = f1.split == 1 || f1.split == 2;
        if (shared) {
            step_ = 53425;
            // Both are cleared so that the shared care section, which leaves its text in f5.tfhh,
            // adds nothing left over from an earlier report.
            f5.tfhh.clear();
            f5.fhh.clear();
            analysissharedcare_july();
            doc += f5.tfhh;
        } else if (!split) {
            appendChildSupport(doc);
            appendVisitationCredit(doc);
            // The percentages divide by the noncustodial gross, ti1 / 12, so a total income of
            // zero skips the section.
            if (f5.ti1 != 0) {
                step_ = 51121;
                try {
                    appendPercentages(doc);
                } catch (const vb::Error&) {
                    // What the overview wrote stays; the question points at the usual cause, an income that
                    // the deductions use up. The report goes on with its remaining sections.
                    doc += QStringLiteral("\\par\\cf2 How much are those occupational license fees? \\cf0\\par\\par");
                }
            }
        }
        // Cash medical follows shared care or sole custody; split custody has none.
        if (shared || !split) {
            step_ = 53426;
            appendCashMedical(doc);
        }
        step_ = 1000;
        appendEffects(doc);

        step_ = 7777;
        // appendEffects may have recalculated with other dependent claims. This run brings the
        // figures back to the inputs as entered before the warnings read them.
        f5.recalculate();
        doc += CrLf + rule() + CrLf;
        step_ = 7778;
        analysis_july_warnings();
        step_ = 7779;
        // Whatever f5.fhh holds after the warnings step is appended before the footer; f5.fhh is
        // then overwritten with the whole document.
        doc += f5.fhh;
        doc += QStringLiteral("\\plain\\f0\\fs12\\par\\qc Prepared by ") + road::rtfText(f1.firmname) +
               QStringLiteral(" with 2016 Vendrel guidelines v11.18\\par\\par") + CrLf;
        step_ = 7780;
        // The brace closes the RTF group that appendHead opens.
        doc += QStringLiteral("\\par") + CrLf + QStringLiteral("}");
        step_ = 7781;
        f5.fhh = doc;
    } catch (const vb::Error& e) {
        // The document is not run, and f5.fhh keeps whatever it held when the failure came.
        vb::MsgBox(FailureMessage + QString::number(e.number()) + QStringLiteral(", ") + QString::number(step_));
        return;
    }
    // road::run gets the file name and failure message with the text; f5.fhh is cleared once it
    // returns.
    road::Plan plan;
    plan.fileName = FileName;
    plan.message = FailureMessage;
    road::run(f5.forms, plan, f5.fhh);
    f5.fhh.clear();
}

// Opens the RTF document with one font and a color table whose second entry is red, which is what
// \cf2 refers to throughout the report. Two heading rows follow; the second carries the parents'
// names from Text1 and Text2, trimmed and escaped.
void Form5Analysis::appendHead(QString& doc) {
    Form1& f1 = self().forms.Form1();
    doc += QStringLiteral("{\\rtf1\\ansi \\deflang1033\\deff0") +
           QStringLiteral("{\\fonttbl{\\fswiss \\fcharset0 \\fprq2 Times New Roman;}}") +
           QStringLiteral("\\margl1440\\margr1440\\margt1440\\margb900\\hyphhotz936\\ftnbj\\ftnrstpg\\aftnnar"
                          "\\viewkind1\\subfontbysize \\sectd \\sbknone\\headery1440\\footery1440\\endnhere"
                          "\\endnhere") +
           QStringLiteral("{\\colortbl ;\\red0\\green0\\blue128;\\red255\\green0\\blue0;}") + RowPrefix +
           QStringLiteral("\\plain\\fs18\\f0 \\tab Noncustodial\\tab Custodial\\par") + CrLf;
    doc += RowPrefix + QStringLiteral("\\plain\\fs18\\f0 \\tab ") + road::rtfText(f1.Text1->Text().trimmed()) +
           QStringLiteral("\\tab ") + road::rtfText(f1.Text2->Text().trimmed()) + QStringLiteral("\\par") + CrLf;
}

// Writes the federal rows in NCP and CP columns, from total income to the refundable child credit,
// with an override mark after each row whose Form11 box is in force.
void Form5Analysis::appendFederal(QString& doc) {
    Form5& f5 = self();
    Form1& f1 = f5.forms.Form1();
    Form11& f11 = f5.forms.Form11();
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0\\b TOTAL INCOME\\b0 :\\tab "), f5.ti1, f5.ti2);
    doc += QStringLiteral("\\pard") + rule() + CrLf;
    doc += QStringLiteral("\\pard\\plain\\fs18\\f0\\b FEDERAL TAX ANALYSIS\\b0\\par") + CrLf;
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0 Federal Income\\tab "), f5.fyr1, f5.fyr2);
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0 Personal Exemptions\\tab "), vb::plainNumber(f5.pe1),
                    vb::plainNumber(f5.pe2));
    doc += valueRow(QStringLiteral("\\plain\\f0\\fs18 Personal Exemptions Value\\tab "), f5.fpe1, f5.fpe2);
    doc += valueRow(QStringLiteral("Credit for Over Age 65 or Blind\\tab "), f5.oldblind1, f5.oldblind2);
    doc += valueRow(QStringLiteral("Federal Standard Deduction\\tab "), f5.fs1, f5.fs2);
    // The filing status is the combo texts as typed, escaped for RTF.
    doc += QStringLiteral("Filing Status:\\tab ") + road::rtfText(f1.Combo11->Text()) + QStringLiteral("\\tab ") +
           road::rtfText(f1.Combo12->Text()) + QStringLiteral("\\par") + CrLf;
    if (inForce(f11.Text38))
        doc += QStringLiteral("\\plain\\fs18\\f0 ** Noncustodial Federal Standard Deduction Override\\par") + CrLf;
    if (inForce(f11.Text43))
        doc += QStringLiteral("\\plain\\fs18\\f0 ** Custodial Federal Standard Deduction Override\\par") + CrLf;
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0 Self Employment Tax\\tab  "), f5.set1, f5.set2);
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0 Spousal Support, Prior Order\\tab "), f5.sspo1, f5.sspo2);
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0 Net Federal Taxable Income\\tab "), f5.ntif1, f5.ntif2);
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0 Beginning Federal Tax Liability\\tab "), f5.bftl1, f5.bftl2);
    // The credits row is the sum of temp1f, which is listed again under Other Deductions as the
    // federal child care credit, and ctc1.
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0 Federal Tax Credits\\tab "), f5.temp1f + f5.ctc1,
                    f5.temp2f + f5.ctc2);
    // This prefix begins whichever line follows: a phase-out note or the final liability row.
    doc += RowPrefix;
    // A phase-out note only for a parent who claims a child: without one there is no credit to phase out.
    if (f5.ctco1 == 1 && vb::val(f1.Combo4->Text()) > 0)
        doc += QStringLiteral("   ** NCP Child Tax Credit Income Phase Out - ") + road::rtfText(f1.Text1->Text()) +
               QStringLiteral("\\par") + CrLf;
    if (f5.ctco2 == 1 && vb::val(f1.Combo5->Text()) > 0)
        doc += QStringLiteral("   ** CP Child Tax Credit Income Phase Out - ") + road::rtfText(f1.Text2->Text()) +
               QStringLiteral("\\par") + CrLf;
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0 Final Federal Tax Liability\\tab "), f5.ftl1, f5.ftl2);
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0 Additional Child Tax Credits (refundable)\\tab "), f5.actc1,
                    f5.actc2);
    if (inForce(f11.Text31)) doc += QStringLiteral(" ** Noncustodial Federal Tax Override\\par") + CrLf;
    if (inForce(f11.Text40)) doc += QStringLiteral(" ** Custodial Federal Tax Override\\par") + CrLf;
    doc += rule() + CrLf;
}

// Writes the Iowa rows from state income down to ending liability; the state tax credits come
// straight from Form7's boxes rather than from f5.
void Form5Analysis::appendIowa(QString& doc) {
    Form5& f5 = self();
    Form7& f7 = f5.forms.Form7();
    Form11& f11 = f5.forms.Form11();
    doc += QStringLiteral("\\plain\\fs18\\f0\\b IOWA TAX ANALYSIS\\b0\\par") + CrLf;
    doc += QStringLiteral("\\par") + CrLf;
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0 State Income\\tab "), f5.syr1, f5.syr2);
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0  -less federal tax liability\\tab "), f5.ftl1, f5.ftl2);
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0  -less 1/2 self employment tax\\tab "), f5.stset1, f5.stset2);
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0  -less state standard deduction\\tab "), f5.iowasd1,
                    f5.iowasd2);
    if (inForce(f11.Text39))
        doc += QStringLiteral("\\plain\\fs18\\f0 ** Noncustodial Iowa Standard Deduction Override\\par") + CrLf;
    if (inForce(f11.Text44))
        doc += QStringLiteral("\\plain\\fs18\\f0 ** Custodial Iowa Standard Deduction Override\\par") + CrLf;
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0  -less alimony payments\\tab "), f5.sspo1, f5.sspo2);
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0 Net Iowa Taxable Income\\tab "), f5.ntis1, f5.ntis2);
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0 Beginning Iowa Tax Liability\\tab "), f5.stl1, f5.stl2);
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0 - less Iowa pers/dep credits\\tab "), f5.iacred1, f5.iacred2);
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0 - less state tax credits\\tab "), vb::val(f7.Text4->Text()),
                    vb::val(f7.Text8->Text()));
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0 + plus school surtax\\tab "), f5.ncsts, f5.csts);
    // The refund row and its notes appear only when either parent has a nonzero refund.
    if (f5.temp1c != 0 || f5.temp2c != 0) {
        doc += valueRow(QStringLiteral("\\plain\\fs18\\f0 + plus child care tax credit refund\\tab "), f5.temp1c,
                        f5.temp2c);
        if (f5.temp1c > 0)
            doc += QStringLiteral("\\plain\\fs18\\f0 ** Noncustodial parent has refundable child care tax credits\\par") +
                   CrLf;
        if (f5.temp2c > 0)
            doc += QStringLiteral("\\plain\\fs18\\f0 ** Custodial parent has refundable child care tax credits\\par") +
                   CrLf;
    }
    // From here a failure reports stage 16333, the same stage analysis_july sets before FICA.
    step_ = 16333;
    if (f5.liste1 == 1) doc += QStringLiteral("\\plain\\fs18\\f0 ** Noncustodial low income tax exemption\\par") + CrLf;
    if (f5.liste2 == 1) doc += QStringLiteral("\\plain\\fs18\\f0 ** Custodial low income tax exemption\\par") + CrLf;
    // A refundable credit is held as a negative liability; the row shows it as the refund it is.
    doc += valueRow(QStringLiteral("Ending Iowa Tax Liability\\tab "), f5.temp1c > 0 ? -f5.estl1 : f5.estl1,
                    f5.temp2c > 0 ? -f5.estl2 : f5.estl2);
    if (inForce(f11.Text32)) doc += QStringLiteral(" ** Noncustodial state tax override\\par") + CrLf;
    if (inForce(f11.Text41)) doc += QStringLiteral(" ** Custodial state tax override\\par") + CrLf;
    doc += CrLf;
    doc += rule() + CrLf;
}

// Writes the FICA and pension rows. The pension paid is the typed box text run through column, so
// an empty box shows 0.00.
void Form5Analysis::appendFica(QString& doc) {
    Form5& f5 = self();
    Form1& f1 = f5.forms.Form1();
    Form11& f11 = f5.forms.Form11();
    doc += QStringLiteral("\\plain\\fs18\\f0\\b FICA & PENSION LIABILITY\\b0\\par") + CrLf;
    doc += CrLf;
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0 FICA & Pension Income\\tab "), f5.ficayr1, f5.ficayr2);
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0 - less FICA/Pension on Wages\\tab "), f5.ssmtd1, f5.ssmtd2);
    // This is twice the set figure shown as Self Employment Tax in the federal section.
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0 - less FICA on Self Employment\\tab "), 2 * f5.set1,
                    2 * f5.set2);
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0 Total Allowed FICA & Pension Liability\\tab "), f5.ficatax1,
                    f5.ficatax2);
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0 Mandatory Pension Paid\\tab "), column(f1.Text12->Text()),
                    column(f1.Text20->Text()));
    // The .9235 note shows when either Text5 or Text6 holds any text, even "0".
    if (!f1.Text5->Text().isEmpty() || !f1.Text6->Text().isEmpty())
        doc += QStringLiteral("\\par * Self-employment income is reduced (multiplied by .9235) when determing self "
                              "employment tax. \\par ") +
               CrLf;
    if (inForce(f11.Text37)) doc += QStringLiteral(" ** Noncustodial FICA override\\par") + CrLf;
    if (inForce(f11.Text42)) doc += QStringLiteral(" ** Custodial FICA override\\par") + CrLf;
    doc += CrLf + CrLf;
    doc += rule() + CrLf;
}

// Writes Other Deductions and the first part of Summary, through Preliminary Net Monthly Income
// and the monthly cash medical. The rest of the summary comes from the sections analysis_july
// chooses next.
void Form5Analysis::appendDeductionsAndSummary(QString& doc) {
    Form5& f5 = self();
    Form1& f1 = f5.forms.Form1();
    Form11& f11 = f5.forms.Form11();
    doc += QStringLiteral("\\plain\\fs18\\f0\\b OTHER DEDUCTIONS\\b0 \\par") + CrLf;
    doc += CrLf;
    // Each pair of boxes is shown as typed, through column: "450" shows 450.00 and an empty box
    // 0.00.
    const struct {
        const char* label;
        vb::TextBox *ncp, *cp;
    } boxes[] = {
        {"Union Dues", f1.Text11, f1.Text19},
        {"Occupational License Fees", f1.Text31, f1.Text32},
        {"Prior Order Child Support", f1.Text15, f1.Text23},
        {"Prior Order Spousal Support", f1.Text16, f1.Text24},
        {"Prior Order Medical Support", f1.Text17, f1.Text25},
        {"Child Care Expenses", f1.Text18, f1.Text26},
    };
    // Qualified Additional Dependents come from f5 (add1, add2), not from a box.
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0 Qualified Additional Dependents\\tab "), f5.add1, f5.add2);
    for (const auto& row : boxes)
        doc += valueRow(QStringLiteral("\\plain\\fs18\\f0 ") + QLatin1String(row.label) + QStringLiteral("\\tab "),
                        column(row.ncp->Text()), column(row.cp->Text()));
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0 Children In Child Care:\\tab "), road::rtfText(f1.Combo15->Text()),
                    road::rtfText(f1.Combo17->Text()));
    // The child care figures, each followed by the marks of its overrides in force.
    const struct {
        const char* label;
        double ncp, cp;
        // prefix is passed to valueRow as true for the federal credits row alone.
        bool prefix;
        vb::TextBox *ncpOverride, *cpOverride;
        const char *ncpMark, *cpMark;
    } care[] = {
        {"\\plain\\fs18\\f0 - less federal tax credits\\tab ", f5.temp1f, f5.temp2f, true, f11.Text1, f11.Text5,
         "** Noncustodial child care fed tax override\\par", "** Custodial child care fed tax override\\par"},
        {"\\plain\\fs18\\f0 - less state tax credits\\tab ", f5.temp1s, f5.temp2s, false, f11.Text2, f11.Text6,
         "** Noncustodial child care state tax override\\par", "** Custodial child care state tax override\\par"},
        {"\\plain\\fs18\\f0 - less state tax credit refund\\tab ", f5.temp1c, f5.temp2c, false, f11.Text3, f11.Text7,
         "** Noncustodial child care state tax refund override\\par",
         "** Custodial child care state tax refund override\\par"},
        {"Net Child Care Expenses\\tab ", f5.ncce1, f5.ncce2, false, f11.Text4, f11.Text8,
         "** Noncustodial net child care expense override\\par", "** Custodial net child care expense override\\par"},
        {"Total Other Annual Liabilities\\tab ", f5.toad1, f5.toad2, false, nullptr, nullptr, nullptr, nullptr},
    };
    // The last row has no override boxes, so its null pointers skip both marks.
    for (const auto& row : care) {
        doc += valueRow(QLatin1String(row.label), row.ncp, row.cp, row.prefix);
        if (row.ncpOverride && inForce(row.ncpOverride)) doc += QLatin1String(row.ncpMark) + CrLf;
        if (row.cpOverride && inForce(row.cpOverride)) doc += QLatin1String(row.cpMark) + CrLf;
    }

    doc += CrLf + CrLf;
    doc += rule() + CrLf;
    doc += QStringLiteral("\\plain\\fs18\\f0\\b SUMMARY\\b0\\par") + CrLf;
    doc += CrLf;
    doc += RowPrefix + QStringLiteral("\\par\\par");
    doc += QStringLiteral("\\plain\\fs18\\f0\\b Net Monthly Income Computation \\b0\\par") + CrLf;
    const struct {
        const char* label;
        double ncp, cp;
    } summary[] = {
        {"Total Income", f5.ti1, f5.ti2},
        {"- less federal Tax Liability", f5.ftl1, f5.ftl2},
        {"- less state Tax Liability", f5.estl1, f5.estl2},
        {"- less FICA Liability", f5.ficatax1, f5.ficatax2},
        {"- less Other Annual Liabilities", f5.toad1, f5.toad2},
        {"Net Annual Income", f5.nai1, f5.nai2},
        {"Preliminary Net Monthly Income", f5.pnmi1, f5.pnmi2},
    };
    for (const auto& row : summary)
        doc += valueRow(QStringLiteral("\\plain\\fs18\\f0 ") + QLatin1String(row.label) + QStringLiteral("\\tab "),
                        row.ncp, row.cp);
    // The cash medical support per month, from the yearly box as its column shows it.
    const auto monthly = [](const vb::TextBox* box) {
        // A yearly "1200" becomes 1200.00 and then 100.00 a month; an empty box gives 0.00.
        return vb::format(vb::val(column(box->Text())) / 12, QStringLiteral("#0.00"));
    };
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0 - less Cash Medical Support (not insurance paid)\\tab "),
                    monthly(f1.Text14), monthly(f1.Text22));
}

// Writes lines A to J from f5's computed figures. The schedule area in f5.shade ("A", "B" or "C")
// decides whether D, E and F each show a figure, show N/A or are left out.
void Form5Analysis::appendChildSupport(QString& doc) {
    Form5& f5 = self();
    Form1& f1 = f5.forms.Form1();
    const QString& area = f5.shade;
    doc += RowPrefix + QStringLiteral("\\par\\par");
    doc += QStringLiteral("\\plain\\fs18\\f0\\b Child Support Computation \\b0\\par") + CrLf;
    // The parents' incomes pass through column and back through vb::val before grouping, while the
    // combined canmi is grouped directly.
    doc += RowPrefix + QStringLiteral("\\plain\\fs18\\f0 A. Adjusted Net Monthly Income\\b\\tab ") +
           grouped(vb::val(column(f5.anmi1))) + QStringLiteral("\\tab ") + grouped(vb::val(column(f5.anmi2))) +
           QStringLiteral(" \\tab =  ") + grouped(f5.canmi) + QStringLiteral(" \\b0\\par") + CrLf;
    // Shares print without a leading zero, so 0.6 shows as .6000%.
    doc += RowPrefix + QStringLiteral("\\plain\\fs18\\f0 B. Proportional share of income:\\tab ") + share(f5.percinc1) +
           QStringLiteral("%\\tab ") + share(f5.percinc2) + QStringLiteral("%\\par") + CrLf;
    doc += QStringLiteral("\\plain\\fs18\\f0 C. Number of children for whom support is sought:\\tab ") +
           road::rtfText(f1.Combo13->Text()) + QStringLiteral("\\par") + CrLf;
    doc += RowPrefix;
    const QString lineD = QStringLiteral("\\plain\\fs18\\f0 D. Basic support obligation using only NCP income:\\tab ");
    // Line D shows in area A, and in area B only when above zero. Area C prints N/A, and area B at
    // zero writes no line D.
    if (area == u"A" || (area == u"B" && f5.lineD > 0))
        doc += lineD + grouped(f5.lineD) + QStringLiteral("\\par") + CrLf;
    if (area == u"C") doc += lineD + QStringLiteral("N/A \\par") + CrLf;
    if (area == u"A")
        doc += QStringLiteral("\\plain\\fs18\\f0   ** NCP is very low income. Using Area A of Schedule of Basic "
                              "Support Obligations. \\par") +
               CrLf;
    if (area == u"B")
        doc += QStringLiteral("\\plain\\fs18\\f0   ** NCP is low income.  Using Area B of Schedule of Basic Support "
                              "Obligations. \\par") +
               CrLf;
    doc += RowPrefix;
    const QString lineE = QStringLiteral("\\plain\\fs18\\f0 E. Basic support obligation - combined income:\\tab ");
    // Line E needs lineE to hold a value whose text is not empty; outside area A, a missing value
    // writes no line at all.
    if (area != u"A" && !f5.lineE.isEmpty() && !f5.lineE.text().isEmpty())
        doc += lineE + vb::format(f5.lineE, QStringLiteral("#,#0.00")) + QStringLiteral("\\par") + CrLf;
    if (area == u"A") doc += lineE + QStringLiteral("N/A \\par") + CrLf;
    doc += RowPrefix;
    const QString lineF =
        QStringLiteral("\\plain\\fs18\\f0 F. Share of Basic support obligation - combined income:\\tab ");
    if (area == u"A")
        doc += lineF + QStringLiteral("N/A \\par") + CrLf;
    else
        doc += lineF + column(f5.lineFncp) + QStringLiteral("\\tab ") + column(f5.lineFcp) + QStringLiteral("\\par") +
               CrLf;
    doc += RowPrefix + QStringLiteral("\\plain\\fs18\\f0 G. NCP's basic support obligation before health insurance:\\tab ") +
           grouped(f5.lineG) + QStringLiteral("\\par") + CrLf;
    // In area B the note depends on which of D and the NCP's F is larger; equal values write
    // neither note.
    if (area == u"B" && f5.lineD > f5.lineFncp) doc += QStringLiteral("    ** used combined net monthly income \\par\\par");
    if (area == u"B" && f5.lineD < f5.lineFncp) doc += QStringLiteral("    ** used only NCP net monthly income \\par\\par");
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0 H. Cost of Children's Health Insurance Premium:\\tab "),
                    f5.lineHncp, f5.lineHcp);
    doc += valueRow(QStringLiteral("\\plain\\fs18\\f0 I. Health Insurance Add-On/Deduction:\\tab "), f5.lineIncp,
                    f5.lineIcp);
    doc += RowPrefix + QStringLiteral("\\plain\\fs18\\f0 J. \\b Guideline Amount of Child Support for NCP:\\cf2\\tab ") +
           grouped(f5.lineJ) + QStringLiteral("\\b0\\cf0 \\par") + CrLf;
    if (vb::val(f1.Text13->Text()) > 0 && vb::val(f1.Text21->Text()) > 0)
        doc += QStringLiteral("    ** Both parents pay health insurance therefore health insurance addons/deductions "
                              "are offset \\par") +
               CrLf;
    // The weekly amount is the monthly one times 12 over 52: 520 a month gives 120 a week.
    if (ticked(f5.Check2))
        doc += QStringLiteral("     Weekly Guideline Amount of Child Support For NCP \\tab ") + money(f5.lineJ * 12 / 52) +
               QStringLiteral("\\par\\par");
    if (f5.cmms1 > 0)
        doc += QStringLiteral(" \\f1\\b     Cash Monthly Medical Support for NCP \\tab \\cf2 ") +
               vb::format(f5.cmms1, QStringLiteral("##,##0.00")) + QStringLiteral("\\b0\\cf0\\f0\\par\\par");
    // A maxcs of 1 points the reader to the warnings appended at the end of the report.
    if (f5.maxcs == 1) doc += QStringLiteral(" \\plain\\cf2\\fs18\\f0 ** See warnings below ** \\cf0 \\par");
}

// Writes lines K to O only when the visitation text in Combo14 does not start with "0"; any other
// text, even an empty one, writes the section.
void Form5Analysis::appendVisitationCredit(QString& doc) {
    Form5& f5 = self();
    Form1& f1 = f5.forms.Form1();
    const QString visitation = f1.Combo14->Text();
    if (visitation.startsWith(u'0')) return;
    doc += QStringLiteral(" \\par\\par");
    doc += QStringLiteral(" \\b Extraordinary Visitation Credit \\b0\\par\\par");
    doc += QStringLiteral("\\pard \\tqr \\tx7100");
    doc += QStringLiteral(" K. NCP's Basic Support Obligation Before Health Insurance \\tab ") + money(f5.lineK) +
           QStringLiteral("\\par");
    doc += QStringLiteral(" L. Number of court-ordered visitation overnights with the noncustodial parent \\tab ") +
           road::rtfText(visitation) + QStringLiteral("\\par");
    // The percentage follows the visitation band; the recalculation's own figure stands for any other text.
    double percentage = f5.evperc;
    // The band is the first three characters, so a text beginning "148" gives 0.2, printed as 20%.
    // The three bands are tested separately and at most one matches.
    const QString band = visitation.left(3);
    if (band == u"128") percentage = 0.15;
    if (band == u"148") percentage = 0.2;
    if (band == u"167") percentage = 0.25;
    doc += QStringLiteral(" M. Extraordinary Visitation Credit Percentage \\tab ") + vb::plainNumber(100 * percentage) +
           QStringLiteral("%\\par");
    doc += QStringLiteral(" N. Extraordinary Visitation Credit  \\tab ") + money(f5.lineN) + QStringLiteral("\\par");
    doc += QStringLiteral(" O. Guideline Amount of Child Support \\tab \\cf2\\b") + money(f5.lineO) +
           QStringLiteral("\\b0\\cf0\\par");
    // The note shows when either parent has a premium on line H.
    if (f5.lineHncp > 0 || f5.lineHcp > 0)
        doc += QStringLiteral("         (Line J minus Line N - medical offset excluded from percentage calculation)");
    doc += QStringLiteral("              \\par\\par");
    if (ticked(f5.Check2))
        doc += QStringLiteral("      Weekly Guideline Amount of Child Support For NCP \\tab ") + money(f5.lineO * 12 / 52) +
               QStringLiteral("\\par");
}

// Each line is a ratio printed as a percent with two decimals: a lineJ of 500 over a combined
// income of 5,000 shows 10.00%. gross is the noncustodial total income per month, and total adds
// cash medical to msa.
void Form5Analysis::appendPercentages(QString& doc) {
    Form5& f5 = self();
    // The probe runs first, so a test can make the whole section fail and fall into the caller's
    // catch.
    probe(51121);
    const double gross = f5.ti1 / 12;
    const double total = f5.cmms1 + f5.msa;
    doc += QStringLiteral("\\plain\\fs18\\f0 \\par\\par");
    doc += rule() + CrLf;
    doc += QStringLiteral("\\plain\\fs18\\f0\\b OVERVIEW OF THE PERCENTAGES INVOLVED IN THIS CALCULATION \\b0\\par\\par") +
           CrLf;
    const auto line = [&doc](const char* label, double ratio, const char* end) {
        doc += QLatin1String(label) + percent(ratio, 2) + QLatin1String(end) + CrLf;
    };
    line("Child support as a percentage of combined net income: \\tab ", divide(f5.lineJ, f5.canmi), "\\par\\par");
    line("Child support as a percentage of NCP gross income: \\tab ", divide(f5.msa, gross), "\\par");
    line("Child support as a percentage of NCP adjusted net income: \\tab ", divide(f5.msa, f5.anmi1), "\\par\\par");
    line("Cash medical as a percentage of NCP gross income: \\tab ", divide(f5.cmms1, gross), "\\par");
    line("Cash medical as a percentage of NCP adjusted net income: \\tab ", divide(f5.cmms1, f5.anmi1), "\\par\\par");
    line("Total support as a percentage of NCP gross income: \\tab ", divide(total, gross), "\\par");
    line("Total support as a percentage of NCP net income: \\tab ", divide(total, f5.anmi1), "\\par");
    doc += QStringLiteral("\\par\\par");
}

// Appends the cash medical overview and the as-children-change table for the mode Check3 selects.
// Each step-down function checks Check3 itself, and the buffer is cleared before each call so no
// earlier text is appended.
void Form5Analysis::appendCashMedical(QString& doc) {
    Form5& f5 = self();
    // This overwrites f5.tfhh, which in shared custody still held the shared care text already
    // appended.
    analysiscashmedical_july();
    doc += f5.tfhh;
    f5.cashmedaskidschange.clear();
    cashmedaskidschangeanalysisnotshared_july();
    doc += f5.cashmedaskidschange + QStringLiteral("\\par") + CrLf;
    f5.cashmedaskidschange.clear();
    if (ticked(f5.Check3)) {
        cashmedaskidschangeanalysisshared_july();
        doc += f5.cashmedaskidschange;
    }
    doc += QStringLiteral("\\par") + CrLf;
}

// Shows the resulting incomes and support for each way the parents can divide their combined
// dependent claims. Several cases instead write one note and return: split custody (form 19
// visible), shared custody, visitation not starting with "0", Form7's Check1 ticked, or any of six
// Form11 tax overrides in force.
void Form5Analysis::appendEffects(QString& doc) {
    Form5& f5 = self();
    Form1& f1 = f5.forms.Form1();
    Form11& f11 = f5.forms.Form11();
    doc += QStringLiteral("\\par") + CrLf + rule() + CrLf;
    doc += QStringLiteral("\\plain\\fs18\\f0\\b EFFECTS OF CLAIMING THE CHILDREN AS TAX DEPENDENTS\\b0\\par") + CrLf;
    doc += QStringLiteral("\\par") + CrLf + RowPrefix;

    const auto note = [&doc](const char* text) {
        doc += QStringLiteral("\\plain\\fs18\\f0   ") + QLatin1String(text) + QStringLiteral("\\par") + CrLf;
    };
    if (f5.forms.isVisible(19)) return note("This part of the analysis is not provided for split custody.");
    if (ticked(f5.Check3)) return note("This part of the analysis is not provided for shared custody.");
    if (!f1.Combo14->Text().startsWith(u'0'))
        return note("This analysis is not provided with extraordinary visitation.");
    if (ticked(f5.forms.Form7().Check1))
        return note("This analysis is not provided when the tax credits cannot be updated.");
    for (const vb::TextBox* box : {f11.Text31, f11.Text32, f11.Text37, f11.Text40, f11.Text41, f11.Text42})
        if (inForce(box)) return note("This analysis is not provided when tax overrides are used.");

    f5.old1 = f1.Combo4->Text();
    f5.old2 = f1.Combo5->Text();
    // The total claimed stays fixed; only its division changes from pass to pass.
    const int total = int(vb::val(f5.old1) + vb::val(f5.old2));
    // A Combo4 with six entries gives 5. A larger total shows the message and writes the note
    // instead of the table.
    const int most = f1.Combo4->ListCount() - 1;
    if (total > most) {
        // The lists cannot show such a division; the case is left as it is.
        vb::MsgBox(QStringLiteral("The parents claim %1 children as tax dependents together; the effects of claiming "
                                  "them can be shown for at most %2.")
                       .arg(total)
                       .arg(most));
        return note("This analysis is not provided for the number of tax dependents claimed.");
    }
    // The guard keeps both combo texts so that restore() can set them back after the passes change
    // them.
    InputGuard guard(f5);
    guard.keep(f1.Combo4);
    guard.keep(f1.Combo5);
    // k runs from 0 to total: for 2 claimed in all, the passes are 0/2, 1/1 and 2/0, each followed
    // by a full recalculation.
    for (int k = 0; k <= total; ++k) {
        setQuietly(f1.Combo4, QString::number(k));
        setQuietly(f1.Combo5, QString::number(total - k));
        probe(1000);
        f5.recalculate();
        doc += QStringLiteral("\\plain\\fs18\\f0 Noncustodial claims %1 and custodial claims %2\\par").arg(k).arg(total - k) +
               CrLf;
        doc += QStringLiteral("\\plain\\fs18\\f0 Net Monthly Income\\tab ") + column(f5.nmi1) + QStringLiteral("\\tab ") +
               column(f5.nmi2) + QStringLiteral("\\par") + CrLf;
        doc += QStringLiteral("\\plain\\fs18\\f0 Monthly Child Support Amount\\tab ") + column(f5.msa) +
               QStringLiteral("\\par") + CrLf;
        const auto cents = [](double v) { return column(vb::format(v, QStringLiteral("###0.00"))); };
        // Actual income moves the support from payer to payee: an nmi1 of 3,000 and an msa of 600
        // give 2,400 for the noncustodial parent.
        doc += RowPrefix + QStringLiteral("\\plain\\fs18\\f0 Actual Monthly Income\\tab ") + cents(f5.nmi1 - f5.msa) +
               QStringLiteral("\\tab ") + cents(f5.nmi2 + f5.msa) + QStringLiteral("\\par\\par") + CrLf + CrLf;
    }
    // step_ 777 marks the stage after the passes and before the combos are restored.
    step_ = 777;
    probe(777);
    guard.restore();
}
