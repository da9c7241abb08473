// The cover page that goes in front of the child support worksheet.

#include "documents/form5.h"
#include "documents/road.h"
#include "main/form1.h"

namespace {

using vb::CrLf;

} // namespace

void Form5::docoverpage() {
    // Every way in treats an undecided petitioner as the custodial parent, as the forms popup does.
    if (petitioner.isEmpty()) petitioner = QStringLiteral("C");
    Form1& f1 = forms.Form1();
    // Any represent value other than "Petitioner" produces the respondent's wording in the title,
    // the opening sentence and the signature.
    const bool custodialPetitions = petitioner == QLatin1String("C");
    const bool forPetitioner = represent == QLatin1String("Petitioner");
    const QString ncp = f1.Text1->Text(), cp = f1.Text2->Text();
    const QString petitionerName = custodialPetitions ? cp : ncp;
    const QString respondentName = custodialPetitions ? ncp : cp;
    auto rtf = [](const QString& typed) { return road::rtfText(typed); };

    QString doc;
    // This opens the RTF group that the final "}" closes, and declares font f0, which every later
    // \f0 uses.
    doc += QStringLiteral("{\\rtf1\\ansi \\deflang1033\\deff0") + CrLf;
    doc += QStringLiteral("{\\fonttbl") + CrLf;
    doc += QStringLiteral("{\\f0\\fswiss \\fcharset0 \\fprq2 Times New Roman;}") + CrLf;
    doc += QStringLiteral("}") + CrLf;
    // Margins are in twips, where 1440 equals one inch. The bottom margin is narrower than the
    // others.
    doc += QStringLiteral("\\margl1440\\margr1440\\margt1440\\margb900\\hyphhotz936\\ftnbj\\ftnrstpg\\aftnnar"
                          "\\viewkind1\\subfontbysize \\sectd \\sbknone\\headery1440\\footery1440\\endnhere"
                          "\\endnhere") +
           CrLf;
    // \fs18 counts half-points, giving 9-point text.
    doc += QStringLiteral(" \\fs18 ") + CrLf;

    doc += QStringLiteral("\\pard \\qc IN THE IOWA DISTRICT COURT FOR ") + rtf(county.toUpper()) +
           QStringLiteral(" COUNTY\\par\\par") + CrLf;
    doc += QStringLiteral("\\pard In Re:  the Marriage of ");
    // The petitioner is always named first. The noncustodial branch ends with one more \par than
    // the custodial one.
    if (custodialPetitions)
        doc += rtf(cp) + QStringLiteral(" and ") + rtf(ncp) + QStringLiteral("\\par\\par") + CrLf;
    else
        doc += rtf(ncp) + QStringLiteral(" and ") + rtf(cp) + QStringLiteral("\\par\\par\\par") + CrLf;
    doc += QStringLiteral("Upon the Petition of\\par\\par") + CrLf;
    doc += rtf(petitionerName.toUpper()) + QStringLiteral(",\\par\\par") + CrLf;
    // The tab stop at 2000 twips indents "Petitioner,". A docket, when present, follows on the
    // same line after three more tabs.
    doc += QStringLiteral("\\pard \\tx2000\\plain\\fs18\\f0\\tab Petitioner,");
    if (!docket.isEmpty())
        doc += QStringLiteral("\\tab\\tab\\tab ") + rtf(docket) + QStringLiteral("\\par\\par") + CrLf;
    else
        doc += QStringLiteral("\\par") + CrLf;
    doc += QStringLiteral("\\pard \\plain\\fs18\\f0 and Concerning,\\par\\par\\pard ") +
           rtf(respondentName.toUpper()) + QStringLiteral(",\\par\\par") + CrLf;
    doc += QStringLiteral("\\pard \\tx2000\\plain\\fs18\\f0\\tab Respondent.\\par\\par\\par") + CrLf;
    // The same side word appears in the worksheet title and on the attorney line, so the two
    // always agree.
    const QString side = forPetitioner ? QStringLiteral("PETITIONER") : QStringLiteral("RESPONDENT");
    doc += QStringLiteral("\\qc ") + side + QStringLiteral("'S CHILD SUPPORT WORKSHEET\\par\\par\\par") + CrLf;
    doc += QStringLiteral("\\pard \\fs18\\f0 \\tx720\\plain\\fs18\\f0 \\tab COMES NOW the ") +
           (forPetitioner ? QStringLiteral("Petitioner") : QStringLiteral("Respondent")) +
           QStringLiteral(" and does submit to the court the attached Child Support Worksheet as required by "
                          "the Child Support Guidelines.\\par\\par\\par\\par") +
           CrLf;

    // Each signature line is its own paragraph with a tab stop at 6000 twips, which pushes the
    // block toward the right margin.
    const QString sig = QStringLiteral("\\pard \\tx6000");
    doc += sig + QStringLiteral("\\plain\\fs18\\f0 \\tab ___________________________\\par") + CrLf;
    doc += sig + QStringLiteral("\\plain\\fs18\\f0 \\tab ") + rtf(lawyername) + QStringLiteral(", ") +
           rtf(lawyerpin) + QStringLiteral("\\par") + CrLf;
    doc += sig + QStringLiteral("\\plain\\fs18\\f0 \\tab ") + rtf(f1.firmname) + QStringLiteral("\\par") + CrLf;
    doc += sig + QStringLiteral("\\plain\\fs18\\f0\\tab ") + rtf(firmstreet) + QStringLiteral("\\par") + CrLf;
    doc += sig + QStringLiteral("\\plain\\fs18\\f0\\tab ") + rtf(firmcity) + QStringLiteral(", ") + rtf(firmstate) +
           QStringLiteral("   ") + rtf(firmzip) + QStringLiteral("\\par") + CrLf;
    doc += sig + QStringLiteral("\\plain\\fs18\\f0\\tab ") + rtf(firmphone) + QStringLiteral("\\par") + CrLf;
    // The fax line is left out entirely when there is no fax number.
    if (!firmfax.isEmpty())
        doc += sig + QStringLiteral("\\plain\\fs18\\f0\\tab Fax: ") + rtf(firmfax) + QStringLiteral("\\par") + CrLf;
    doc += sig + QStringLiteral("\\plain\\fs18\\f0\\tab ATTORNEY FOR ") + side + QStringLiteral("\\par") + CrLf;

    // \fs12 sets 6-point type for the preparer line.
    doc += QStringLiteral("\\plain\\f0\\fs12\\par\\qc Prepared by ") + rtf(f1.firmname) +
           QStringLiteral(" with 2016 Vendrel v11.18 \\par\\par") + CrLf;
    // If either copy name is set, both lines are written, even when one of them is empty.
    if (!copyto1.isEmpty() || !copyto2.isEmpty())
        // Each party on a line of its own, so that a name never runs into the control word before it.
        doc += QStringLiteral("Copy to:\\par") + CrLf + rtf(copyto1) + QStringLiteral("\\par") + CrLf + rtf(copyto2) +
               QStringLiteral("\\par") + CrLf;
    doc += QStringLiteral("}");
    // fhh holds the finished document that road::run writes out under the given file name, with
    // the error text to show on failure.
    fhh = doc;

    road::run(forms, {QStringLiteral("~Cover_Page.rtf"),
                      QStringLiteral("An error occured generating the Cover Page.  Error code: ")},
              fhh);
}
