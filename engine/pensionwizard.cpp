// The mandatory pension wizard: the IPERS contribution of one parent from the wages covered and the
// contribution percentage, asked for in message and input boxes.

#include "documents/form5.h"
#include "main/form1.h"
#include "platform/dialogs.h"

namespace {

using vb::CrLf;

// The pension system's page of contribution rates.
const QString ContributionRatesPage = QStringLiteral("https://www.ipers.org/contributionrates.html");

// A percentage answer as a number; raises when the text is no number.
double percentageOf(const QString& answer) {
    bool ok = false;
    const double value = answer.trimmed().toDouble(&ok);
    if (!ok) throw vb::Error(vb::ErrTypeMismatch);
    return value;
}

} // namespace

// ip picks the parent: 1 noncustodial, 2 custodial, any other value does nothing. Cancelling or
// answering No sets ip to 0; finishing, or entering wages of 0 or less, leaves ip as it was.
void Form1::ipers() {
    if (ip != 1 && ip != 2) return;
    // Every vb::Error, including a non-numeric percentage, ends the wizard with no message; boxes
    // already written keep their new text.
    try {
        const bool ncp = ip == 1;
        vb::TextBox* pensionBox = ncp ? Text12 : Text20;
        vb::TextBox* wageBox = ncp ? Text3 : Text4;
        const QString who = ncp ? QStringLiteral("Noncustodial") : QStringLiteral("Custodial");

        // 1. The pension box is the box whose amount is pending.
        pensionBox->SetFocus();
        // m1 records the lower-case name of the box whose amount is pending.
        m1 = ncp ? QStringLiteral("text12") : QStringLiteral("text20");

        // 2. What the wizard does.
        const QString intro =
            QStringLiteral(
                "This function allows the program to calculate the Mandatory Pension amount for "
                "IPERS employees.  The percentages for IPERS change each July 1st and are obtained "
                "from ") +
            ContributionRatesPage + QStringLiteral(".") + CrLf + CrLf +
            QStringLiteral("IPERS employees fall into three classes:") + CrLf + CrLf +
            QStringLiteral("     Class 1 - Common IPERS") + CrLf +
            QStringLiteral(
                "                   (Teachers, etc. - most common) - 5.38%  /  5.78% after July 1, 2016") +
            CrLf + CrLf + QStringLiteral("     Class 2 - Protection Occupation") + CrLf +
            QStringLiteral("                   (Fire/Police/Airport firefighters) - 6.65%  /  6.84% after "
                           "July 1, 2016") +
            CrLf + CrLf +
            QStringLiteral("     Class 3 - Sheriff / Deputy Sheriff - 9.83%  /  9.90% after July 1, 2016") +
            CrLf + CrLf + who + QStringLiteral(" wages will be used to determine the mandatory pension.") +
            CrLf + CrLf + QStringLiteral("Proceed?");
        // vbDefaultButton2 makes No the default, so pressing Enter cancels.
        if (vb::MsgBox(intro, vb::vbYesNo | vb::vbDefaultButton2,
                       who.toUpper() + QStringLiteral(" IPERS - MANDATORY PENSION")) == vb::vbNo) {
            ip = 0;
            return;
        }

        // 3. The wages.
        QString wages;
        // Repeats until the answer contains neither a dollar sign nor a comma; an empty answer
        // cancels.
        for (;;) {
            wages = vb::InputBox(
                QStringLiteral("Enter the amount of ") + who + QStringLiteral(" wages covered under IPERS.") +
                    CrLf + CrLf + QStringLiteral("Do NOT enter comma's, dollar signs or negative numbers!"),
                std::nullopt, wageBox->Text());
            if (wages.isEmpty()) {
                ip = 0;
                return;
            }
            if (!wages.contains(u'$') && !wages.contains(u',')) break;
            vb::MsgBox(QStringLiteral("Do not enter dollar signs or comma's"));
        }
        // vb::val takes the leading number, so text such as "abc" gives 0 and the check below
        // leaves with nothing written.
        const double wage = vb::val(wages);

        // 4, 5. Nothing to compute without wages; wages above the wage box replace it.
        if (wage <= 0) return;
        // The wage box only ever grows: with 40,000 in the box, an entry of 45,000 writes
        // "45000.00", while an entry of 35,000 leaves the box alone.
        if (vb::val(wageBox->Text()) < wage) {
            wageBox->setText(vb::format(wage, QStringLiteral("###0.00")));
            vb::MsgBox(ncp ? QStringLiteral("Income for the Noncustodial parent has been updated")
                           : QStringLiteral("Income for the Custodial parent has been updated."));
        }

        // 6. The percentage; the rates change on July 1.
        const QDate date = today.isValid() ? today : QDate::currentDate();
        const QString offered = date.month() <= 6 ? QStringLiteral("5.38") : QStringLiteral("5.78");
        const QString prompt =
            QStringLiteral("Enter the percentage of wages to be considered.") + CrLf + CrLf +
            QStringLiteral("Common percentages for each group:") + CrLf + CrLf +
            QStringLiteral("     Class 1 - Common IPERS  (Teachers)") + CrLf +
            QStringLiteral("      5.38%  /  5.78% after July 1, 2016") + CrLf + CrLf +
            QStringLiteral("     Class 2 - Protection Occupation  (Fire/Police)") + CrLf +
            QStringLiteral("      6.65%  /  6.84% after July 1, 2016") + CrLf + CrLf +
            QStringLiteral("     Class 3 - Sheriff / Deputy Sheriff") + CrLf +
            QStringLiteral("       9.83%  /  9.90% after July 1, 2016") + CrLf + CrLf +
            QStringLiteral("The current percentage is entered below and you may change this as needed.") +
            CrLf + CrLf + QStringLiteral("Enter percentages (such as 5.38) without the percent sign.");
        double percentage = 0;
        for (;;) {
            const QString answer = vb::InputBox(prompt, std::nullopt, offered);
            if (answer.isEmpty()) {
                ip = 0;
                return;
            }
            percentage = percentageOf(answer);
            // Accepted range is above 0 up to 15.3 inclusive; any other number repeats the prompt.
            if (percentage > 15.3)
                vb::MsgBox(QStringLiteral("Percentage is too large - 15.3% maximum"));
            else if (percentage <= 0)
                vb::MsgBox(QStringLiteral("Percentage must be greater than zero"));
            else
                break;
        }

        // 7, 8. The contribution, and the case recalculated with it.
        pensionBox->setText(vb::format(wage * percentage / 100, QStringLiteral("###0.00")));
        Form5& f5 = forms.Form5();
        // The full recalculation runs before calcshared_july, so the shared step sees figures that
        // already include the new pension.
        f5.recalculate();
        f5.calcshared_july();
    } catch (const vb::Error&) {
    }
}
