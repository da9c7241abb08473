// The recalculation driver: guards, the order of the steps, and the report of a failed run.

#include "documents/form5.h"
#include "documents/form8.h"
#include "engine/calcinputs.h"
#include "engine/schedule.h"
#include "main/form1.h"
#include "platform/dialogs.h"
#include "settings/form24.h"
#include "tools/form16.h"

#include <cmath>

namespace {
using vb::CrLf;
} // namespace

// Runs the whole recalculation unless a silent load is under way. The steps move section_ on, so a
// failure's report names the last section reached. A vb::Error is reported with its own number,
// and a schedule line error is reported as subscript out of range.
void Form5Calc::calc_july() {
    Form1& f1 = forms.Form1();
    if (f1.silentload == 1) return;
    section_ = 1;
    try {
        f1.Label95->setCaption(QString());
        msa = 0;
        canmi = 0;
        f1.Label59->setVisible(false);
        forms.Form16().Command1->press();
        Form8& f8 = forms.Form8();
        // The twenty-percent calculation runs only when either of its two values reads 1.
        if (f8.twentypercentnc.num() == 1 || f8.twentypercentc.num() == 1) f8.twentycalc();
        f1.List3->setVisible(false);
        f1.m2.clear();

        federalStep();
        iowaStep();
        netIncomeStep();
        guidelinePercentages();
        // With Check17 ticked, the shared-care calculation takes over and this run never reaches
        // the guideline amount.
        if (calcio::ticked(f1.Check17)) {
            calcshared_july();
            return;
        }
        guidelineAmount();
    } catch (const vb::Error& e) {
        reportFailure(e.number());
    } catch (const rules::ScheduleLineError&) {
        reportFailure(vb::ErrSubscriptOutOfRange);
    }
}

// Returns true with cs taken from the schedule row. With no row, the floored income must lie above
// the guideline ceiling; then cs is the beyond-schedule amount and false comes back. Otherwise it
// throws past end of file, and a NaN income throws too because the comparison fails. Example: the
// ceiling plus 0.5 floors to the ceiling itself and so throws. The schedule object is made on
// first use and kept for later lookups.
bool Form5Calc::lookupSchedule(double income, int children) {
    if (!schedule_) schedule_ = std::make_shared<ScheduleFile>();
    section_ = 86;
    const rules::ScheduleLookup row =
        schedule_->lookup(forms.Form1().ap + ScheduleFile::fileName(), income, children);
    if (!row.found) {
        section_ = 88;
        // The schedule runs to the income where the beyond-guidelines bar begins; a file that ends before
        // the income looked up has lost its last rows and would give the beyond-schedule amount by mistake.
        if (!(std::floor(income) > rules::kGuidelineCeilingIncome)) throw vb::Error(vb::ErrInputPastEndOfFile);
        cs = rules::beyondScheduleAmount(children);
        return false;
    }
    section_ = 100;
    cs = row.amount;
    return true;
}

// Shows the bare error and section, then the advice with both, then Form24. Error 52 at section 86
// gives "52---Primary Calculation Module---86" and ends the advice with "( 52/86 )".
void Form5Calc::reportFailure(int number) {
    const QString section = QString::number(section_);
    const QString error = QString::number(number);
    vb::MsgBox(error + QStringLiteral("---Primary Calculation Module---") + section);
    vb::MsgBox(
        QStringLiteral("Major error - the Vendrel is unable to find critical program files.") + CrLf + CrLf +
        QStringLiteral("Try these solutions in order to solve this problem:") + CrLf + CrLf +
        QStringLiteral("1. Exit the program and restart.  If that doesn't work, restart your computer.  "
                       "That fixes most problems.") +
        CrLf + CrLf +
        QStringLiteral("2. If this is a network installation, check that the drive paths have been mapped "
                       "correctly and that you can access the network from your work station.  This error "
                       "could be the result of a temporary problem on your network.") +
        CrLf + CrLf +
        QStringLiteral("3. If none of the above methods work, reinstallation may be your only option.") +
        CrLf + CrLf + CrLf +
        QStringLiteral("When you click OK the program will (hopefully) help you reinstall or look for "
                       "updates.   ( ") +
        error + u'/' + section + QStringLiteral(" )"));
    forms.Form24().Show();
}

