// Context help, the help pages of the main window and its keyboard commands.

#include "caseinfo/form21.h"
#include "documents/form5.h"
#include "adjustments/form11.h"
#include "main/form1.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "settings/form17.h"
#include "settings/form18.h"
#include "tools/form23.h"

#include <optional>

namespace {

using vb::CrLf;
const QString InternetSupport = QStringLiteral("Vendrel 2016 - Internet Support");

// Bad file name or number: a read from a help file that never opened.
constexpr int ErrBadFileNumber = 52;

// Ends the handling of a context help or a key-down after its third failure.
struct Abandoned {};

} // namespace

// The failures of one context help or one key-down. The first two are reported and the handling carries on
// with the next statement; the third ends it silently.
class Form1::Failures {
  public:
    // Runs one statement; false when it failed (and the handling goes on after it).
    template <class F> bool run(F&& statement) {
        try {
            statement();
            return true;
        } catch (const vb::Error& e) {
            failed(e.number());
            return false;
        }
    }
    void failed(int number) {
        if (++count_ >= 3) throw Abandoned{};
        vb::MsgBox(QStringLiteral("Unexpected Error: ") + QString::number(number) + u'0' +
                   QStringLiteral("...Attempting to resolve..."));
    }

  private:
    int count_ = 0;
};

// ---- Context help
// -------------------------------------------------------------------------------------------

void Form1::help() {
    Failures failures;
    try {
        // An open pay-period chooser keeps the focus.
        if (List3->Visible()) {
            List3->SetFocus();
            return;
        }
        contextHelp(failures);
    } catch (const Abandoned&) {
    }
}

void Form1::contextHelp(Failures& failures) {
    const int row = List1->ListIndex();
    if (row <= 0) return;
    if (Frame13->Visible()) {
        Command13->press();
        return;
    }
    if (row == 8) failures.run([this] { forms.Form11().Show(); });

    // The help file, read line by line as a sequence of records; every line may start a topic.
    std::optional<QStringList> lines;
    int next = 0;
    failures.run([&] { lines = textfile::readLines(ap + QStringLiteral("vdlhelp.txt")); });
    auto atEnd = [&] {
        if (!lines) throw vb::Error(ErrBadFileNumber);
        return next >= lines->size();
    };
    auto lineInput = [&](QString& line) {
        if (!lines) throw vb::Error(ErrBadFileNumber);
        if (next >= lines->size()) throw vb::Error(vb::ErrInputPastEndOfFile);
        line = (*lines)[next++];
    };

    QString line;
    bool found = false;
    for (;;) {
        bool end = false;
        if (failures.run([&] { end = atEnd(); }) && end) break;
        failures.run([&] { lineInput(line); });
        if (vb::val(line) == row) {
            found = true;
            break;
        }
    }
    if (!found) {
        vb::MsgBox(QStringLiteral("No help is available for this subject"), vb::vbOKOnly,
                   QStringLiteral("Sorry"));
        return;
    }
    failures.run([&] { lineInput(line); });
    const QString title = QStringLiteral("Help - ") + line;
    QString text;
    failures.run([&] { lineInput(line); });
    if (line != u"@") {
        for (;;) {
            failures.run([&] { lineInput(line); });
            if (line.startsWith(u'@')) break;
            text += line + CrLf;
        }
    }
    int style = vb::vbOKOnly;
    if (row == 6) {
        text += CrLf + CrLf + QStringLiteral("Click YES for more information about IPERS and Child Care");
        style = vb::vbYesNo;
    }
    const int answer = vb::MsgBox(text, style, title);
    if (row == 8) failures.run([this] { forms.Form11().Show(); });
    if (row != 6 || answer != vb::vbYes) return;

    const QString pension =
        QStringLiteral("IPERS - MANDATORY PENSION Information") + CrLf + CrLf +
        QStringLiteral("General Class (Teachers, Clerk's of Court, etc.)") + CrLf +
        QStringLiteral("    Employee pays in 3.70% of their GROSS income.") + CrLf +
        QStringLiteral("Protection Class (Most police and firefighters)") + CrLf +
        QStringLiteral("    Employee pays in 5.64% of their GROSS income.") + CrLf +
        QStringLiteral("Sheriffs,  Deputy Sheriffs and Airport Firefighters.") + CrLf +
        QStringLiteral("    Employee pays in 5.91% of their GROSS income.") + CrLf + CrLf +
        QStringLiteral("For questions about a member's contributions, call the IPERS information line toll "
                       "free at 1-800-622-3849.") +
        CrLf + CrLf + QStringLiteral("Click YES for more information about Child Care Expenses");
    if (vb::MsgBox(pension, vb::vbYesNo) != vb::vbYes) return;
    vb::MsgBox(
        QStringLiteral("CHILD CARE INFORMATION") + CrLf + CrLf +
        QStringLiteral("The noncustodial parent cannot enter child care expenses under the Child Support "
                       "Guidelines.  Any amount entered would be discretionary.") +
        CrLf + CrLf +
        QStringLiteral("Be sure to enter the number of applicable children in child care as this is used "
                       "to determine tax credits."));
}

// ---- Help pages
// ---------------------------------------------------------------------------------------------

bool Form1::openPage(const QString& address, int width, int heightLess, bool place) {
    try {
        Form18::showPage(forms, address, width, heightLess, place);
        return true;
    } catch (const vb::Error&) {
        return false;
    }
}

bool Form1::showHelpPage(const QString& path) {
    return openPage(Form18::pageAddress(path), 12000, 1500, true);
}

// A help page of the maker's web server; when it cannot be shown, the topic's message names where the help
// can be found instead.
void Form1::helpPage(const QString& path, const QString& topic, bool topicsReferral) {
    if (showHelpPage(path)) return;
    vb::MsgBox(topic + CrLf + CrLf + QStringLiteral("However, you can find us by visiting ") +
                   (topicsReferral ? Form18::topicsAddress() : Form18::siteAddress()),
               vb::vbOKOnly, InternetSupport);
}

// ---- Keyboard commands
// --------------------------------------------------------------------------------------

void Form1::Form_KeyDown(int keyCode, int shift) {
    using namespace vb;
    const bool alt = shift & vbAltMask;
    const bool ctrl = shift & vbCtrlMask;
    Failures failures;
    try {
        if (keyCode == vbKeyF7 && ctrl && alt) failures.run([this] { forms.Form23().Show(); });
        if (keyCode == vbKeyF5 && alt) {
            failures.run([this] { forms.Form5().calc_july(); });
            return;
        }
        if (keyCode == vbKeyF9 && alt) platform::endProgram();
        if (keyCode == vbKeyF2 && alt) failures.run([this] { forms.Form17().Show(); });
        if (keyCode == vbKeyF9) failures.run([this] { forms.Form5().doform1_july(); });
        if (keyCode == vbKeyF10) {
            // Form #2 has no split custody worksheet: the key refuses as the forms popup does.
            if (forms.isVisible(19))
                vb::MsgBox(QStringLiteral("Form #2 is not configured for split custody.  Please use Form #1"));
            else
                failures.run([this] { forms.Form5().doform2_july(); });
        }
        if (keyCode == vbKeyF8) failures.run([this] { forms.Form21().Show(); });
        if (keyCode == vbKeyReturn && !List3->Visible()) {
            failures.run([this] { List1->SetFocus(); });
            return;
        }
        if (keyCode == vbKeyEscape) close();
        if (keyCode == vbKeyF1 && Frame13->Visible()) {
            failures.run([this] { Command13->press(); });
            return;
        }
        // F1 shows the help even while the pay-period chooser is open.
        if (keyCode == vbKeyF1) contextHelp(failures);
    } catch (const Abandoned&) {
    }
}
