// The joint (equally shared) physical care computation of the analysis report, lines A to K for both parents.

#include "documents/analysis/columns.h"
#include "documents/analysis/text.h"
#include "documents/form5.h"
#include "documents/road.h"
#include "main/form1.h"

using namespace analysis;

// Builds the joint physical care table only when Check3 is set to 1, otherwise tfhh stays empty;
// the figures are read as they are, so anmi, percinc and the sharedline fields must already hold
// the current calculation.
void Form5Analysis::analysissharedcare_july() {
    Form5& f5 = self();
    f5.tfhh.clear();
    if (f5.Check3->Value() != 1) return;
    // Amounts use the grouped two-decimal pattern, so 1234.5 prints as 1,234.50 and 0 as 0.00.
    const auto amount = [](double v) { return vb::format(v, QStringLiteral("#,#0.00")); };
    const auto pair = [&amount](double ncp, double cp) {
        return amount(ncp) + QStringLiteral("\\tab ") + amount(cp) + QStringLiteral("\\par");
    };
    // A left tab at 300 twips holds the row letter, and right tabs at 5000 and 7500 hold the
    // noncustodial and custodial columns.
    const QString tabs = QStringLiteral("\\pard\\tql\\tx300 \\tqr \\tx5000 \\tqr \\tx7500");
    // t is a reference to fhh, so the rows are appended to whatever fhh already holds, and tfhh
    // receives a copy of that whole buffer.
    QString& t = f5.fhh;
    t += tabs;
    t += QString(83, u'_') + QStringLiteral("\\par") + CrLf;
    t += QStringLiteral(" \\b\\fs18 Joint (Equally Shared) Physical Care Child Support Computation \\b0\\par\\par") + CrLf;
    t += tabs;
    t += QStringLiteral(" A. \\tab Adjusted Net Monthly Income   \\tab ") + amount(f5.anmi1) + QStringLiteral("\\tab ") +
         amount(f5.anmi2) + QStringLiteral("\\tab =  ") + amount(f5.anmi2 + f5.anmi1) + QStringLiteral("\\par");
    // percinc values are held as percentages and divided by 100 first, so 40 is passed as 0.4.
    t += QStringLiteral(" B.\\tab Proportional Share of Income  \\tab ") + percent(f5.percinc1 / 100, 4) +
         QStringLiteral("\\tab ") + percent(f5.percinc2 / 100, 4) + QStringLiteral("\\par");
    t += tabs;
    t += QStringLiteral(" C. \\tab Number of Children for Whom Support is Sought \\tab ") +
         road::rtfText(f5.forms.Form1().Combo13->Text()) + QStringLiteral("\\par");
    t += QStringLiteral(" D. \\tab Basic Support Obligation Before Health Insurance \\tab \\tab \\tab ") +
         amount(f5.sharedlineD) + QStringLiteral("\\par");
    // The label wraps onto a second line with \par\tab, so the pair lands on the continuation
    // line.
    t += QStringLiteral(" E. \\tab Each Parent's Basic Primary Care Amount\\par\\tab Before Health Insurance \\tab ") +
         pair(f5.sharedlineEncp, f5.sharedlineEcp);
    t += QStringLiteral(" F. \\tab Each Parent's Share of Joint Physical Support \\tab ") +
         pair(f5.sharedlineFncp, f5.sharedlineFcp);
    t += QStringLiteral(" G. \\tab Each Parent's Joint Physical Care Support Obligation\\par");
    t += QStringLiteral(" \\tab Before Health Insurance \\tab ") + pair(f5.sharedlineGncp, f5.sharedlineGcp);
    t += QStringLiteral(" H. \\tab Cost of Child(ren)'s Health Insurance Premium \\tab ") +
         pair(f5.sharedlineHncp, f5.sharedlineHcp);
    t += QStringLiteral(" I. \\tab Health Insurance Add-On to Each Parent's Obligation\\tab ") +
         pair(f5.sharedlineIncp, f5.sharedlineIcp);
    t += QStringLiteral(" J. \\tab Guideline Amount of Child Support \\tab ") + pair(f5.sharedlineJncp, f5.sharedlineJcp);
    t += QStringLiteral(" K. \\tab Net Amount of Child Support After Offset \\tab ") +
         pair(f5.sharedlineKncp, f5.sharedlineKcp);
    t += QStringLiteral("\\b0\\cf0\\f0\\par\\par");
    f5.tfhh = t;
    t += QStringLiteral("\\b0\\cf0\\f0\\par\\par");
    f5.tfhh = t;
}
