// Worksheet Form #1, sections I and II: the title block and each parent's net income computation, the
// petitioner's column first.

#include "documents/form5.h"
#include "documents/worksheets/pieces.h"
#include "adjustments/form11.h"
#include "adjustments/form7.h"
#include "main/form1.h"
#include "platform/dialogs.h"
#include "tools/form22.h"

using namespace worksheets;

namespace {

// Builds the RTF text for the first pages of Child Support Worksheet Form #1 and appends it to
// Form5's fhh buffer: a title block, then for each parent a heading, a care-status line, a
// dependents line and the income block (sections A to E and the monthly totals). parentOf collects
// one parent's figures from Form5's computed fields and from Form1, Form7 and Form22 controls. The
// noncustodial flag decides which parent's data goes in the first (petitioner) column. Builder
// runs every output piece through step: a vb::Error shows ProblemMessage, and the noncustodial
// builder also sets the caller's failure flag and drops the rest of the document, while the
// custodial builder reports the error and carries on.
const QString ProblemMessage = QStringLiteral("There was a problem creating Child Support Worksheet Form #1");
// field splits employer records on this character.
const QChar FieldSeparator(166);

// Stops the noncustodial builder after its first failure.
struct Stopped {};

// One parent's figures and boxes, as the parent block prints them.
struct Parent {
    // True for the noncustodial-side figures; two labels in block are worded differently when it
    // is set.
    bool ncp;
    QString name;
    // parentOf fills these by position through aggregate initialisation, so adding, removing or
    // reordering one shifts every later value unless both initialisers in parentOf change the same
    // way.
    double pe, ti, fyr, set, fpe, fs, sspo, ntif, bftl, ftl, actc, syr, iowasd, ntis, stl, iacred, sts, stsp,
        tempc, estl, ficayr, ficatax, amspo, pocsss, add, cce, tempf, temps, ncce, pnai, pnmi, cmms, anmi;
    // Raw control text; fedCredits, stateCredits, fees, dues and careExpenses are turned into
    // numbers with vb::val only when printed.
    QString status, fedCredits, stateCredits, fees, dues, dependents, careChildren, careExpenses;
    // One entry per list-box line, each expected to hold fields separated by FieldSeparator.
    QStringList employers;
};

// With ncp set, returns the figures from the Form5 fields ending in 1 and the first set of Form1
// and Form7 controls; without it, the fields ending in 2 and the second set. Which form the name,
// filing status, credits, fees, dues and care counts come from is fixed by the initialiser order
// below.
Parent parentOf(Form5& f5, bool ncp) {
    Forms& forms = f5.forms;
    Form1& f1 = forms.Form1();
    Form7& f7 = forms.Form7();
    Form22& f22 = forms.Form22();
    Parent p{};
    p.ncp = ncp;
    // The employer list comes from List1 for the noncustodial side and from List2 for the other.
    vb::ListBox* list = ncp ? f22.List1 : f22.List2;
    for (int i = 0; i < list->ListCount(); ++i)
        p.employers << list->List(i);
    if (ncp) {
        // The employer list is collected into p first and passed as the last initialiser. The
        // right-hand side is fully built before the assignment, so the list survives. For this
        // side cmms is the Form1 Text14 value divided by 12 (1200 gives 100), not a Form5 field.
        p = Parent{true, f1.Text1->Text(), f5.pe1, f5.ti1, f5.fyr1, f5.set1, f5.fpe1, f5.fs1, f5.sspo1, f5.ntif1,
                   f5.bftl1, f5.ftl1, f5.actc1, f5.syr1, f5.iowasd1, f5.ntis1, f5.stl1, f5.iacred1, f5.ncsts,
                   f5.ncstsp, f5.temp1c, f5.estl1, f5.ficayr1, f5.ficatax1, f5.amspo1, f5.pocsss1, f5.add1,
                   f5.cce1, f5.temp1f, f5.temp1s, f5.ncce1, f5.pnai1, f5.pnmi1, vb::val(f1.Text14->Text()) / 12,
                   f5.anmi1, f1.Combo11->Text(), f7.Text2->Text(), f7.Text4->Text(), f1.Text31->Text(),
                   f1.Text11->Text(), f1.Combo1->Text(), f1.Combo15->Text(), f1.Text18->Text(), p.employers};
    } else {
        // The other parent's school-surtax figures come from csts and cstsp, where the
        // noncustodial side used ncsts and ncstsp.
        p = Parent{false, f1.Text2->Text(), f5.pe2, f5.ti2, f5.fyr2, f5.set2, f5.fpe2, f5.fs2, f5.sspo2, f5.ntif2,
                   f5.bftl2, f5.ftl2, f5.actc2, f5.syr2, f5.iowasd2, f5.ntis2, f5.stl2, f5.iacred2, f5.csts,
                   f5.cstsp, f5.temp2c, f5.estl2, f5.ficayr2, f5.ficatax2, f5.amspo2, f5.pocsss2, f5.add2,
                   f5.cce2, f5.temp2f, f5.temp2s, f5.ncce2, f5.pnai2, f5.pnmi2, f5.cmms2, f5.anmi2,
                   f1.Combo12->Text(), f7.Text6->Text(), f7.Text8->Text(), f1.Text32->Text(), f1.Text19->Text(),
                   f1.Combo2->Text(), f1.Combo17->Text(), f1.Text26->Text(), p.employers};
    }
    return p;
}

// The text before the separator that follows field `index` (0 or 1) of an employer record; a record
// without that separator is a run-time failure, as taking text before a missing separator is.
QString field(const QString& record, int index) {
    // To read field index, the record needs a separator after that field, so field 1 needs at
    // least two separators. With S as the separator, "Acme S 5000 S" splits into three parts and
    // index 1 returns "5000"; "Acme S 5000" gives two parts and throws error 5.
    const QStringList parts = record.split(FieldSeparator);
    if (parts.size() <= index + 1) throw vb::Error(5);
    return parts[index];
}

class Builder {
  public:
    // failed refers to a flag owned by the caller. It must outlive the Builder, and the Builder
    // only ever sets it, never clears it.
    Builder(Form5& f5, bool ncBuilder, bool& failed) : f5_(f5), nc_(ncBuilder), failed_(failed) {}

    // One step of the builder: a failure is reported; the noncustodial builder then stops.
    template <typename F> void step(F&& f) {
        // Only vb::Error is caught here; anything else a step throws leaves the builder. Text a
        // failing step had already appended to out() stays in the buffer.
        try {
            f();
        } catch (const vb::Error&) {
            vb::MsgBox(ProblemMessage);
            if (nc_) {
                failed_ = true;
                // build catches this, so the remaining sections are skipped and whatever was
                // appended so far remains.
                throw Stopped{};
            }
        }
    }

    void build() {
        // The petitioner value must be exactly "C". In that case the first column is ticked
        // Custodial and the second Noncustodial; otherwise the boxes are the other way round.
        // careAndDependents lets Check3 override both choices.
        const bool cpPetitioner = f5_.petitioner == QStringLiteral("C");
        try {
            step([&] { title(); });
            // Each parent is read once here, outside any step, and the same copy is used by every
            // later step.
            const Parent first = parentOf(f5_, nc_);
            const Parent second = parentOf(f5_, !nc_);
            step([&] {
                out() += QStringLiteral("\\pard \\tx360") +
                         QStringLiteral("\\plain\\fs18\\f0\\b I.\\tab Net Monthly Income of Petitioner\\b0, ") +
                         road::rtfText(first.name) + QStringLiteral("\\par") + CrLf;
            });
            // The second-page heading goes between the two blocks, and block ends with a page
            // break, so the respondent starts on a new page.
            step([&] { careAndDependents(first, cpPetitioner, QStringLiteral("Petitioner")); });
            block(first, 1);
            step([&] { secondPageHead(second); });
            step([&] { careAndDependents(second, !cpPetitioner, QStringLiteral("Respondent")); });
            block(second, 2);
        } catch (const Stopped&) {
        }
    }

  private:
    // Everything is appended to Form5's fhh and nothing here clears it, so this output follows
    // whatever the buffer already holds.
    QString& out() { return f5_.fhh; }

    // The two builders produce slightly different RTF for the title and the docket line.
    void title() {
        QString t = QStringLiteral("\\pard\\qc\\f1\\b0\\i\\fs18\\b ") +
                    (nc_ ? QStringLiteral("CHILD SUPPORT GUIDELINES WORKSHEET \\b0\\i0")
                         : QStringLiteral(" CHILD SUPPORT GUIDELINES WORKSHEET \\b0\\i0"));
        // An exhibit label is added only when exhibit is non-empty and represent is exactly
        // "Petitioner" or "Respondent"; any other represent value gives no label.
        if (!f5_.exhibit.isEmpty()) {
            if (f5_.represent == QStringLiteral("Petitioner"))
                t += QStringLiteral("        Petitioner's Exhibit ") + road::rtfText(f5_.exhibit);
            else if (f5_.represent == QStringLiteral("Respondent"))
                t += QStringLiteral("        Respondent's Exhibit ") + road::rtfText(f5_.exhibit);
        }
        t += QStringLiteral("\\par") + CrLf;
        if (nc_)
            t += QStringLiteral("\\plain\\pard \\fs16 Docket No: ") + road::rtfText(f5_.docket) + QStringLiteral("\\par") + CrLf;
        else
            t += QStringLiteral("\\pard\\plain\\fs16\\f0 Docket No: ") + road::rtfText(f5_.docket) + QStringLiteral("\\par ") +
                 CrLf;
        out() += t;
    }

    // Check3 set to 1 ticks Joint Physical Care for both parents whatever custodial says. The
    // dependent count is pe minus 1, because pe counts the parent too (block prints it as "self
    // plus n dependents"). pe 3 prints "2 children", pe 2 prints "1 child", and pe 1 prints "0
    // children".
    void careAndDependents(const Parent& p, bool custodial, const QString& role) {
        QString t;
        if (f5_.Check3->Value() == 1)
            t = QStringLiteral("\\plain\\fs18\\f0\\f0 \\tab\\tab [ ] Custodial Parent   [ ] Noncustodial Parent   [X] Joint Physical Care");
        else if (custodial)
            t = QStringLiteral("\\plain\\fs18\\f0\\f0 \\tab\\tab [X] Custodial Parent   [ ] Noncustodial Parent   [ ] Joint Physical Care");
        else
            t = QStringLiteral("\\plain\\fs18\\f0\\f0 \\tab\\tab [ ] Custodial Parent   [X] Noncustodial Parent   [ ] Joint Physical Care");
        t += QStringLiteral("\\par") + CrLf;
        const double n = p.pe - 1;
        t += QStringLiteral("\\plain\\fs18\\f0\\f0\\tab\\tab ") + role + QStringLiteral(" claims ") + vb::plainNumber(n) +
             (n == 1 ? QStringLiteral(" child") : QStringLiteral(" children")) +
             QStringLiteral(" as tax dependents.") + QStringLiteral("\\fs18\\par") + CrLf;
        out() += t;
    }

    // Prints the continuation heading and section II with the second parent's name. The
    // noncustodial version uses capitals and a \ql paragraph; the custodial one uses title case.
    void secondPageHead(const Parent& p) {
        if (nc_)
            out() += QStringLiteral("\\pard ") +
                     QStringLiteral("\\plain\\fs18\\f0 Child Support Guidelines Worksheet (\\i cont'd.\\i0)\\par\\par") +
                     CrLf + QStringLiteral("\\pard \\ql\\tx360") +
                     QStringLiteral("\\plain\\fs18\\f0\\b II.\\tab NET MONTHLY INCOME OF RESPONDENT\\b0, ") +
                     road::rtfText(p.name) + QStringLiteral("\\par") + CrLf;
        else
            out() += QStringLiteral("\\par\\plain\\fs18\\f0 ") + QStringLiteral("\\plain\\fs18\\f0 ") +
                     QStringLiteral("Child Support Guidelines Worksheet (\\i cont'd.\\i0)\\par") + QStringLiteral("\\par") +
                     CrLf + QStringLiteral("\\pard \\ql \\tqr \\tx7500") + QStringLiteral("\\pard \\tx360") +
                     QStringLiteral("\\plain\\fs18\\f0\\b II.\\tab Net Monthly Income of Respondent\\b0, ") +
                     road::rtfText(p.name) + QStringLiteral("\\par") + CrLf;
    }

    // Every line written through here ends with CrLf; direct appends to out(), as in build and for
    // the tab setting in section A, do not.
    void line(const QString& text) { out() += text + CrLf; }

    // section 1 is the petitioner column and any other value is the respondent. Several tab stops
    // and label spellings depend on both section and nc_, which keeps the two builders' layouts
    // slightly different.
    void block(const Parent& p, int section) {
        const bool s1 = section == 1;
        const QString n = vb::plainNumber(p.pe - 1);
        // Only the first character of the filing-status text counts. An empty status gives a null
        // QChar that matches none of H, S or M, so no filing-status label appears in B or C.
        const QChar status = p.status.isEmpty() ? QChar() : p.status.at(0);
        // Spousal support is printed in both B and C only when sspo is non-zero and Form11's
        // Check1 is not 1.
        const bool spousal = p.sspo != 0 && f5_.forms.Form11().Check1->Value() != 1;
        const QString spacer = QStringLiteral("\\fs6  \\par");

        // Calls the worksheetProbe hook with place 1 when one is set; an unset hook does nothing.
        step([&] { f5_.worksheetProbe ? f5_.worksheetProbe(1) : void(); });
        step([&] { line(QStringLiteral("\\pard \\tx360\\plain\\fs18\\f0\\b A.\\tab Sources and Amounts of Annual Income:\\b0\\par")); });
        step([&] { out() += QStringLiteral("\\pard \\tx720\\tqr\\tx5700"); });
        // With no employers, a bare paragraph end still closes the tab-setting paragraph opened
        // just above.
        if (p.employers.isEmpty()) step([&] { line(QStringLiteral("\\par")); });
        for (const QString& record : p.employers) {
            step([&] {
                QString first = record, second;
                // A record that cannot be split is printed whole, and then the error is rethrown
                // so step reports it; in the noncustodial builder that also stops all further
                // output.
                try {
                    first = field(record, 0);
                    second = field(record, 1);
                } catch (const vb::Error&) {
                    // The record is still listed, as typed, after the report.
                    line(QStringLiteral("\\plain\\fs18\\f0 \\tab ") + road::rtfText(record) + QStringLiteral(" \\tab \\par"));
                    throw;
                }
                line(QStringLiteral("\\plain\\fs18\\f0 \\tab ") + road::rtfText(first) + QStringLiteral(" \\tab ") + road::rtfText(second) +
                     QStringLiteral("\\par"));
            });
        }
        // The total is p.ti as computed in Form5, not a sum of the amounts listed above, so it can
        // differ from them.
        step([&] { line(QStringLiteral("\\pard \\tx6300\\tqr\\tx8800\\plain\\fs18\\f0 \\tab TOTAL:\\tab ") + money(p.ti) + QStringLiteral("\\par")); });
        step([&] { line(spacer); });
        step([&] { line(QStringLiteral("\\pard \\tx360\\plain\\fs18\\f0\\f0\\b B.\\tab Federal Tax Deduction:\\b0\\par\\pard ")); });
        step([&] {
            QString t = nc_ ? QStringLiteral("\\pard \\tx360 \\tqr \\tx6900") : QStringLiteral("\\pard \\tx360 \\tqr \\tx6880");
            t += QStringLiteral("\\plain\\fs18\\f0\\f0 \\tab Gross Annual Taxable Income");
            // An extra space is added to the label in every case except the noncustodial builder's
            // first section.
            if (!nc_ || !s1) t += QStringLiteral(" ");
            // The untaxed note shows only when ti is greater than fyr. With ti 50000 and fyr
            // 45000, it shows 5000 as untaxed.
            if (p.ti - p.fyr > 0) t += QStringLiteral("   (") + money(p.ti - p.fyr) + QStringLiteral(" untaxed)");
            line(t + QStringLiteral("\\tab ") + money(p.fyr) + QStringLiteral("\\par"));
        });
        step([&] {
            line(QStringLiteral("\\pard \\tx720 \\tqr \\tx7000") +
                 (p.ncp ? QStringLiteral("\\plain\\fs18\\f0\\f0 \\tab less 1/2 self-employment (FICA) tax:\\tab ")
                        : QStringLiteral("\\plain\\fs18\\f0\\f0 \\tab less 1/2 self-employment (FICA) tax \\tab ")) +
                 bracketed(p.set) + QStringLiteral("\\par"));
        });
        step([&] { line(QStringLiteral("\\pard \\tx720 \\tqr \\tx7000\\plain\\fs18\\f0\\f0 \\tab less federal adjustments to income\\par")); });
        step([&] {
            line(QStringLiteral("\\pard \\tx720 \\tqr \\tx7000\\plain\\fs18\\f0 \\tab less personal exemptions,  self plus ") + n +
                 QStringLiteral(" dependents\\tab ") + bracketed(p.fpe) + QStringLiteral("\\par"));
        });
        step([&] { line(QStringLiteral("\\pard \\tx720\\plain\\fs18\\f0 \\tab less standard deduction\\par")); });
        // A label and the fs amount are written only for H, S or M. Any other status writes just
        // the paragraph settings, with no deduction amount. Only the custodial builder's first
        // section says "married filing separate".
        step([&] {
            QString t = QStringLiteral("\\pard \\tx1080\\tqr\\tx7000");
            QString label;
            if (status == u'H') label = QStringLiteral("\\plain\\fs18\\f0 \\tab filing as head of household \\tab ");
            else if (status == u'S') label = QStringLiteral("\\plain\\fs18\\f0 \\tab filing as single \\tab ");
            else if (status == u'M')
                label = !nc_ && s1 ? QStringLiteral("\\plain\\fs18\\f0 \\tab filing as married filing separate \\tab ")
                                   : QStringLiteral("\\plain\\fs18\\f0 \\tab filing as married filing separately \\tab ");
            if (!label.isEmpty()) t += label + bracketed(p.fs) + QStringLiteral("\\par");
            line(t);
        });
        if (spousal)
            step([&] {
                line(QStringLiteral("\\pard \\tx720 \\tqr \\tx7000\\plain\\fs18\\f0 \\tab less spousal support:\\tab ") +
                     bracketed(p.sspo) + QStringLiteral("\\par"));
            });
        step([&] {
            line((nc_ ? QStringLiteral("\\pard \\tx360\\tqr\\tx6900") : QStringLiteral("\\pard \\tx360\\tqr\\tx6880")) +
                 QStringLiteral("\\plain\\fs18\\f0 \\tab Net taxable income - federal:\\tab ") + money(p.ntif) +
                 QStringLiteral("\\par"));
        });
        // Both the pre-credit federal liability (bftl) and the credits line appear only when the
        // credit text parses to more than zero. The credits are shown between angle brackets
        // instead of through bracketed.
        const double credits = vb::val(p.fedCredits);
        if (credits > 0) {
            step([&] {
                line((nc_ && !s1 ? QStringLiteral("\\pard \\tx360\\tqr\\tx6900") : QStringLiteral("\\pard \\tx360\\tqr\\tx6880")) +
                     QStringLiteral("\\plain\\fs18\\f0 \\tab Federal Tax Liability:\\tab ") + money(p.bftl) +
                     QStringLiteral("\\par"));
            });
            step([&] {
                line(QStringLiteral("\\pard \\tx360 \\tx720\\tqr\\tx7000") +
                     (p.ncp ? QStringLiteral("\\plain\\fs18\\f0 \\tab Federal Tax Credits        \\tab ")
                            : QStringLiteral("\\plain\\fs18\\f0 \\tab Federal Tax Credits for Dependent Children\\tab ")) +
                     QStringLiteral("<") + vb::format(credits, QStringLiteral("#,##0.00")) + QStringLiteral(">\\par"));
            });
        }
        step([&] {
            line(QStringLiteral("\\pard \\tx360\\tqr\\tx8920\\plain\\fs18\\f0 \\tab Final federal tax liability:\\tab ") +
                 bracketed(p.ftl) + QStringLiteral("\\par"));
        });
        // The refundable credit is printed only when positive, as a plain amount rather than a
        // bracketed deduction.
        if (p.actc > 0)
            step([&] {
                line(QStringLiteral("\\pard \\tx360\\tqr\\tx8800\\plain\\fs18\\f0 \\tab Additional Child Tax Credit (refundable):\\tab ") +
                     plainAmount(p.actc) + QStringLiteral("\\par"));
            });
        step([&] { line(spacer); });

        step([&] { line(QStringLiteral("\\pard \\tx360\\plain\\fs18\\f0\\b C.\\tab State Tax Deduction:\\b0\\par")); });
        step([&] {
            // The tab stop is 6880 for the custodial builder, 6910 for the noncustodial first
            // section and 6900 for its second.
            const QString para = !nc_ ? QStringLiteral("\\pard \\tx360\\tqr\\tx6880")
                                 : s1 ? QStringLiteral("\\pard \\tx360\\tqr\\tx6910")
                                      : QStringLiteral("\\pard \\tx360\\tqr\\tx6900");
            line(para + QStringLiteral("\\plain\\fs18\\f0 \\tab Gross Annual Taxable Income:\\tab ") + money(p.syr) +
                 QStringLiteral("\\par"));
        });
        step([&] {
            line(QStringLiteral("\\pard \\tx720\\tqr\\tx7000\\plain\\fs18\\f0 \\tab less 1/2 self employment (FICA) tax:\\tab ") +
                 bracketed(p.set) + QStringLiteral("\\par"));
        });
        step([&] {
            line(QStringLiteral("\\pard \\tx720\\tqr\\tx7000\\plain\\fs18\\f0 \\tab less federal tax liability (adjusted for dependent tax credit)\\tab ") +
                 bracketed(p.ftl) + QStringLiteral("\\par"));
        });
        step([&] { line(QStringLiteral("\\pard \\tx720\\plain\\fs18\\f0 \\tab less standard deduction\\par")); });
        step([&] {
            // Filing-status labels are capitalised only in the noncustodial builder's second
            // section. Unlike section B, a missing status still prints the amount line, with no
            // label.
            const bool capitals = nc_ && !s1;
            QString t = QStringLiteral("\\pard \\tx1080\\tqr\\tx7000");
            if (status == u'S')
                t += capitals ? QStringLiteral("\\plain\\fs18\\f0 \\tab filing as Single ") : QStringLiteral("\\plain\\fs18\\f0 \\tab filing as single ");
            else if (status == u'H')
                t += capitals ? QStringLiteral("\\plain\\fs18\\f0 \\tab filing as Head of Household ")
                              : QStringLiteral("\\plain\\fs18\\f0 \\tab filing as head of household ");
            else if (status == u'M')
                t += capitals ? QStringLiteral("\\plain\\fs18\\f0 \\tab filing as Married Filing Separately ")
                              : QStringLiteral("\\plain\\fs18\\f0 \\tab filing as married filing separately ");
            line(t + QStringLiteral(" \\tab ") + bracketed(p.iowasd) + QStringLiteral("\\par"));
        });
        if (spousal)
            step([&] {
                line(QStringLiteral("\\pard \\tx720 \\tqr \\tx7000\\plain\\fs18\\f0 \\tab less spousal support: \\tab ") +
                     bracketed(p.sspo) + QStringLiteral("\\par"));
            });
        step([&] {
            line((nc_ ? QStringLiteral("\\pard \\tx360\\tqr\\tx6900") : QStringLiteral("\\pard \\tx360\\tqr\\tx6880")) +
                 QStringLiteral("\\plain\\fs18\\f0 \\tab Net taxable income - state:\\tab ") + money(p.ntis) +
                 QStringLiteral("\\par"));
        });
        step([&] {
            line(QStringLiteral("\\pard \\tx360\\tqr\\tx4800\\plain\\fs18\\f0 \\tab State tax liability (tables):\\tab ") +
                 money(p.stl) + QStringLiteral("\\par"));
        });
        step([&] {
            line(QStringLiteral("\\pard \\tx720\\tqr\\tx4920\\plain\\fs18\\f0 \\tab less pers/dep. credits:\\tab ") +
                 bracketed(p.iacred) + QStringLiteral("\\par"));
        });
        // stsp is a fraction, so it is multiplied by 100 for display: 0.05 prints as 5%.
        step([&] {
            line(QStringLiteral("\\pard \\tx720\\tqr\\tx4800\\plain\\fs18\\f0 \\tab plus school district surtax (") +
                 vb::plainNumber(p.stsp * 100) + QStringLiteral("%)\\tab ") + plainAmount(p.sts) + QStringLiteral("\\par"));
        });
        step([&] {
            line(QStringLiteral("\\pard \\tx720\\tqr\\tx4920\\plain\\fs18\\f0 \\tab less tax credits\\tab ") +
                 bracketed(vb::val(p.stateCredits)) + QStringLiteral("\\par"));
        });
        // A non-zero child care refund adds this line and changes the final line below.
        if (p.tempc != 0)
            step([&] {
                line(QStringLiteral("\\pard \\tx720\\tqr\\tx4800\\plain\\fs18\\f0 \\tab plus child care tax credit refund\\tab ") +
                     plainAmount(p.tempc) + QStringLiteral("\\par"));
            });
        // With tempc zero, estl prints bracketed at stop 8920. Otherwise it prints negated as a
        // plain amount at stop 8800, so an estl of -200 shows as 200 without brackets.
        step([&] {
            line((p.tempc == 0 ? QStringLiteral("\\pard \\tx360\\tqr\\tx8920") : QStringLiteral("\\pard \\tx360\\tqr\\tx8800")) +
                 QStringLiteral("\\plain\\fs18\\f0 \\tab Final state tax liability:\\tab ") +
                 (p.tempc == 0 ? bracketed(p.estl) : plainAmount(p.estl * -1)) + QStringLiteral("\\par"));
        });
        step([&] { line(spacer); });

        step([&] {
            line(QStringLiteral("\\pard \\tx360") +
                 (nc_ && s1 ? QStringLiteral("\\plain\\fs18\\f0\\b D.\\tab Social Security and Medicare Tax  / Mandatory Pension Deduction:\\b0\\par")
                            : QStringLiteral("\\plain\\fs18\\f0\\b D.\\tab Social Security and Medicare Tax / Mandatory Pension Deduction:\\b0\\par")));
        });
        step([&] {
            line(QStringLiteral("\\pard \\tx360\\tqr\\tx6880\\plain\\fs18\\f0 \\tab Annual earned income:\\tab ") + money(p.ficayr) +
                 QStringLiteral("\\par"));
        });
        step([&] {
            // Income not subject to FICA is ti minus ficayr: 60000 total with 50000 earned gives
            // 10000.
            line(QStringLiteral("\\pard \\tx360\\plain\\fs18\\f0 \\tab Income not subject to FICA:  ") + money(p.ti - p.ficayr) +
                 QStringLiteral("\\par"));
        });
        // Only the wording of the rate note depends on ncp; no rate is calculated here.
        step([&] {
            line(QStringLiteral("\\pard \\tx360") +
                 (p.ncp ? QStringLiteral("\\plain\\fs18\\f0 \\tab Applicable rate (7.65% or 15.3% as adjusted)\\par")
                        : QStringLiteral("\\plain\\fs18\\f0 \\tab Applicable rate (7.65% wages or 15.3% self-employment as adjusted)\\par")));
        });
        step([&] {
            line(QStringLiteral("\\pard \\tx360\\tqr\\tx8920\\plain\\fs18\\f0 \\tab Annual Social Security and Medicare tax liability\\tab ") +
                 bracketed(p.ficatax) + QStringLiteral("\\par"));
        });
        step([&] { line(spacer); });

        // Shared paragraph and tab settings for the numbered section E lines and the net child
        // care line.
        const QString e = QStringLiteral("\\pard \\tx360\\tqr\\tx8920");
        step([&] { line(QStringLiteral("\\pard \\tx360\\plain\\fs18\\f0\\b E.\\tab Other Deductions (Annual):\\b0\\par")); });
        step([&] {
            line(e + QStringLiteral("\\plain\\fs18\\f0 \\tab 1. Mandatory occupational license fees:\\tab ") +
                 bracketed(vb::val(p.fees)) + QStringLiteral("\\par"));
        });
        step([&] { line(e + QStringLiteral("\\plain\\fs18\\f0 \\tab 2. Union dues:\\tab ") + bracketed(vb::val(p.dues)) + QStringLiteral("\\par")); });
        // Each of the two-line deductions is a single step, so a failure in the second line skips
        // only that item.
        step([&] {
            line(e + QStringLiteral("\\plain\\fs18\\f0 \\tab 3. Actual medical support paid pursuant to court order or administrative\\par"));
            line(QStringLiteral("\\plain\\fs18\\f0 \\tab    order in another order for other children, not the pending matter:\\tab ") +
                 bracketed(p.amspo) + QStringLiteral("\\par"));
        });
        step([&] {
            line(e + QStringLiteral("\\plain\\fs18\\f0 \\tab 4. Prior obligation of child support and spouse support actually\\par"));
            line(QStringLiteral("\\plain\\fs18\\f0 \\tab    paid pursuant to court or administrative order:\\tab ") +
                 bracketed(p.pocsss) + QStringLiteral("\\par"));
        });
        step([&] {
            line(e + QStringLiteral("\\plain\\fs18\\f0 \\tab 5. Deductions for ") + road::rtfText(p.dependents) +
                 QStringLiteral(" additional qualified dependents:\\tab ") + bracketed(p.add) + QStringLiteral("\\par"));
        });
        step([&] {
            line((nc_ ? QStringLiteral("\\pard \\tx360\\tqr\\tx6900") : QStringLiteral("\\pard \\tx360\\tqr\\tx6880")) +
                 QStringLiteral("\\plain\\fs18\\f0 \\tab 6. Child care expenses: (present action)\\tab ") + money(p.cce) +
                 QStringLiteral("\\par"));
        });
        step([&] {
            line(QStringLiteral("\\pard \\tx720\\tqr\\tx7000\\plain\\fs18\\f0 \\tab less federal tax credits:\\tab ") +
                 bracketed(p.tempf) + QStringLiteral("\\par"));
        });
        step([&] {
            line(QStringLiteral("\\pard \\tx720\\tqr\\tx7000\\plain\\fs18\\f0 \\tab less state tax credits:\\tab ") +
                 bracketed(p.temps) + QStringLiteral("\\par"));
        });
        step([&] {
            line(QStringLiteral("\\pard \\tx720\\tqr\\tx7000\\plain\\fs18\\f0 \\tab less state tax refund:\\tab ") +
                 bracketed(p.tempc) + QStringLiteral("\\par"));
        });
        // The child count is shown only when the care-expense text parses to a non-zero value. The
        // count text must be exactly "1" to print "child"; any other text prints "children".
        step([&] {
            QString phrase;
            if (vb::val(p.careExpenses) != 0)
                phrase = QStringLiteral("(") + road::rtfText(p.careChildren) +
                         (p.careChildren == QStringLiteral("1") ? QStringLiteral(" child") : QStringLiteral(" children")) +
                         QStringLiteral(")");
            line(e + QStringLiteral("\\plain\\fs18\\f0 \\tab Net child care expenses: ") + phrase + QStringLiteral("\\tab ") +
                 bracketed(p.ncce) + QStringLiteral("\\par"));
        });
        step([&] { line(spacer); });

        // The right tab stop for the closing totals is 8820 in the noncustodial builder and 8800
        // in the custodial one.
        const QString f = nc_ ? QStringLiteral("\\pard \\tqr\\tx8820") : QStringLiteral("\\pard \\tqr\\tx8800");
        const QString who = s1 ? QStringLiteral("Petitioner") : QStringLiteral("Respondent");
        step([&] {
            line(f + QStringLiteral("\\plain\\fs18\\f0\\b Preliminary Net Annual Income:\\b0\\tab ") + money(p.pnai) +
                 QStringLiteral("\\par"));
        });
        step([&] {
            line(f + QStringLiteral("\\plain\\fs18\\f0\\b Preliminary Average Monthly Income of ") + who +
                 QStringLiteral("\\b0\\tab ") + money(p.pnmi) + QStringLiteral("\\par"));
        });
        step([&] {
            line(f + QStringLiteral("\\plain\\fs18\\f0 7. Monthly Cash Medical Support ordered in this pending action\\b0\\tab ") +
                 money(p.cmms) + QStringLiteral("\\par"));
        });
        step([&] {
            line(f + QStringLiteral("\\plain\\fs18\\f0\\b Adjusted Net Monthly Income of ") + who + QStringLiteral(" \\b0 \\tab ") +
                 money(p.anmi) + QStringLiteral("\\par"));
        });
        // everyotheryear 1 marks the page as the first year and 2 as the second; any other value
        // adds no note.
        if (f5_.everyotheryear == 1)
            step([&] {
                line(QStringLiteral("*Claiming kids every other year - this page represents the 1st year for ") + road::rtfText(p.name) +
                     QStringLiteral(" \\par"));
            });
        if (f5_.everyotheryear == 2)
            step([&] {
                line(QStringLiteral("*Claiming kids every other year - this page represents the 2nd year for ") + road::rtfText(p.name) +
                     QStringLiteral(" \\par"));
            });
        // Ends this parent's page.
        step([&] { line(QStringLiteral("\\page")); });
    }

    // The Builder holds a reference to the Form5 and must not outlive it.
    Form5& f5_;
    bool nc_;
    bool& failed_;
};

} // namespace

// The static_cast is valid only when this Form5Worksheets object is in fact the base part of a
// Form5.
Form5& Form5Worksheets::self() {
    return static_cast<Form5&>(*this);
}

// Calls the worksheet hook with the given place only when one is set.
void Form5Worksheets::probe(int place) {
    if (worksheetProbe) worksheetProbe(place);
}

// A temporary Builder is made and run once per call. sectionFailed_ is passed by reference, so a
// failure in the noncustodial builder can be seen after this returns. The flag is not reset here,
// so a true from an earlier run stays true.
void Form5Worksheets::petform1(bool nc) {
    Builder(self(), nc, sectionFailed_).build();
}

// Builds Form #1 with the noncustodial parent in the petitioner column.
void Form5Worksheets::ncpetform1_july() {
    petform1(true);
}

// Builds Form #1 with the custodial parent's figures first; errors are reported and output
// continues.
void Form5Worksheets::cpetform1_july() {
    petform1(false);
}
