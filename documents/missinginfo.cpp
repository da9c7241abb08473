// The client questionnaire and the report of missing case information.

#include "documents/affidavit/affidavitlists.h"
#include "documents/affidavit/form2.h"
#include "documents/form5.h"
#include "main/form1.h"
#include "main/installation.h"
#include "platform/dialogs.h"
#include "platform/system.h"

#include <QFileInfo>

// Opens questionaire.rtf from the program folder with the vdl-wp launcher. If the file is not
// there, the user is told its full path and nothing starts.
void Form5::doquestionaire() {
    Form1& f1 = forms.Form1();
    const QString path = f1.ap + QStringLiteral("questionaire.rtf");
    if (!QFileInfo(path).isFile()) {
        vb::MsgBox(QStringLiteral("The client questionnaire cannot be found:") + QStringLiteral("\r\n") + path);
        return;
    }
    // A launcher that cannot be started leaves nothing to show.
    platform::startProgram(f1.ap + QStringLiteral("vdl-wp"), {path});
}

void Form5::missinginfo() {
    Form1& f1 = forms.Form1();
    // Lines are separated by a bare carriage return, except the docket line and the closing text,
    // which use CR LF.
    const QString cr = QStringLiteral("\r");
    QString text = QStringLiteral("MISSING INFORMATION REPORT") + cr;
    // Every heading is always printed; under it, each line appears only when its condition holds,
    // so a complete case shows the headings alone.
    auto heading = [&](const char* title) { text += cr + QString::fromLatin1(title) + cr; };
    auto line = [&](bool missing, const char* what) {
        if (missing) text += QString::fromLatin1(what) + cr;
    };
    // A mark counts only when its numeric value is exactly 1.
    auto ticked = [](const vb::Var& mark) { return mark.num() == 1; };

    heading("WORKSHEET FORM 1");
    line(f1.Text1->Text().isEmpty() || f1.Text2->Text().isEmpty(), "A name of a parent is missing.");
    heading("WORKSHEET FORM 2");
    line(form2date.isEmpty(), "Date of worksheet missing");
    line(!ticked(pincsource1check) && !ticked(pincsource2check),
         "Income source for the Noncustodial parent missing. ");
    line(!ticked(rincsource1check) && !ticked(rincsource2check), "Income source for the Custodial parent missing.");
    heading("COVER PAGE");
    line(firmname.isEmpty(), "The law firm name is missing");
    line(lawyername.trimmed().isEmpty(), "The lawyer's name is missing");
    {
        // A fresh installation names neither the firm nor its lawyers: say where the office fills them in.
        const Installation office = Installation::read(f1.ap);
        // The firm is missing only when both this record and the main window leave its name empty.
        // The lawyer is missing only when the record, the installation file's lawyer name and its
        // lawyer list are all empty.
        const bool noFirm = firmname.isEmpty() && f1.firmname.trimmed().isEmpty();
        const bool noLawyer = lawyername.trimmed().isEmpty() && office.lawyerName.trimmed().isEmpty() &&
                              office.lawyers.isEmpty();
        if (noFirm || noLawyer) {
            const QString file = Installation::path(f1.ap);
            const QString copy = Installation::configurationCopy();
            // If the installation file is already the configuration copy, the user is told to edit
            // it in place; otherwise the user is told to copy it there first.
            if (file == copy)
                text += QStringLiteral("Fill in the firm name and the lawyers in the file ") + copy +
                        QStringLiteral(", then start the Vendrel again.") + cr;
            else
                text +=
                    QStringLiteral("Copy the file ") + file + QStringLiteral(" to ") + copy +
                    QStringLiteral(", fill in the firm name and the lawyers there, then start the Vendrel "
                                   "again.") +
                    cr;
        }
    }
    line(firmstreet.isEmpty(), "The law firm's street address is missing");
    line(firmcity.isEmpty(), "The law firm's city is missing");
    line(firmstate.isEmpty(), "The law firm's state is missing");
    line(firmzip.isEmpty(), "The law firm's zip code is missing");
    line(firmphone.isEmpty(), "The law firm's phone number is missing");
    line(copyto1.isEmpty() && copyto2.isEmpty(),
         "The Cover Page is not being 'copied' to another party (not required)");
    if (docket.isEmpty()) text += QStringLiteral("Docket number is missing\r\n");
    heading("FINANCIAL AFFIDAVIT");
    // What was entered counts, whether or not an affidavit was produced yet.
    auto entered = [](int first, int last) {
        for (int i = first; i <= last; ++i)
            if (affidavitlists::lists()[size_t(i)].counted() > 0) return true;
        return false;
    };
    // Reported only when the affidavit total is zero and no asset list holds an entry, so either
    // one alone is enough to stay silent.
    line(totalassets.num() == 0 && !entered(0, affidavitlists::AssetLists - 1), "You have not entered any assets");
    line(totalex.num() == 0 && !entered(affidavitlists::AssetLists, affidavitlists::installments - 1),
         "* You have not entered any expenses");
    Form2& f2 = forms.Form2();
    line(f2.Combo4->Text().isEmpty() || f2.Combo5->Text().isEmpty(),
         "* The date of the financial information is missing");
    line(f2.Combo7->Text().isEmpty() || f2.Combo8->Text().isEmpty(),
         "* The date sworn to the notary public is missing");
    // Reported when add1 is above zero. The custodial line below works the same way with add2.
    line(add1 > 0, "* Noncustodial Qualified Additional Dependent deduction excluded");
    line(add2 > 0, "* Custodial Qualified Additional Dependent deduction excluded");
    text += QStringLiteral("\r\n\r\nUse the FIND button to help enter missing information.");
    vb::MsgBox(text);
}
