// Client files byte for byte: each case below is saved and compared with its file in the reader's seed
// corpus, and each of those files opens and saves back to itself. VENDREL_WRITE_GOLDEN=1 rewrites the files.

#include "clientfile/format.h"
#include "documents/affidavit/affidavitlists.h"
#include "documents/affidavit/form2.h"
#include "documents/form5.h"
#include "main/form1.h"
#include "tests/clientfile/roundtrip.h"
#include "tests/support/harness.h"
#include "tools/form22.h"

#include <QDir>
#include <QFile>
#include <functional>

namespace {

// The reader's seed corpus folder; the trailing slash lets a case name plus ".vdl" be appended
// directly to form a golden file's path.
const QString Corpus = QStringLiteral(VENDREL_TESTS_DIR "/../fuzz/corpus/clientfile/");

// A case name, which is also its golden file's stem, and the function that fills the cleared forms
// before the save.
struct Golden {
    const char* name;
    std::function<void(Forms&)> fill;
};

// Each list row is stored while its caption is set, then the list is emptied; the recalculation
// comes last, after every input is in place.
void fullCase(Forms& forms) {
    Form1& f = forms.Form1();
    f.Text1->setText(QStringLiteral("Adam Smith"));
    f.Text2->setText(QStringLiteral("Beth Smith"));
    f.Text3->setText(QStringLiteral("52000.00"));
    f.Text4->setText(QStringLiteral("31000.50"));
    f.Text18->setText(QStringLiteral("4800.00"));
    f.Combo15->setText(QStringLiteral("1"));
    f.Text21->setText(QStringLiteral("1800.00"));
    f.Combo13->setText(QStringLiteral("2"));
    f.Check4->setValueQuietly(1);
    f.Check3->setValueQuietly(0);
    Form5& r = forms.Form5();
    r.docket = QStringLiteral("CDCD012345");
    r.pstreet = QStringLiteral("1 Main St");
    r.petitioner = QStringLiteral("C");
    r.represent = QStringLiteral("Respondent");
    Form2& a = forms.Form2();
    a.Text17->setText(QStringLiteral("500.00"));
    a.List2->AddItem(QStringLiteral("House                           J        100000      50000"));
    a.Label3->setCaption(QStringLiteral("REAL ESTATE"));
    affidavitlists::storeassets(a);
    a.List2->Clear();
    a.List4->AddItem(QStringLiteral("Car loan                              250.00      6000.00"));
    a.Label16->setCaption(QStringLiteral("Installments"));
    affidavitlists::storeinstallments(a);
    a.List4->Clear();
    forms.Form5().recalculate();
}

// "new_case" fills nothing, so its golden file is the save of freshly cleared forms.
const Golden goldens[] = {
    {"new_case", [](Forms&) {}},
    {"full_case", fullCase},
    {"one_dependent",
     [](Forms& forms) {
         forms.Form1().Combo1->setText(QStringLiteral("1"));
         forms.Form1().List2->AddItem(
             QStringLiteral("Carl Smith              01/02/10 Y N Y N 123-45-6789 Petitioner "));
     }},
    {"three_employers",
     [](Forms& forms) {
         // The first record joins three fields with the byte \xA6. fromLatin1 turns each byte into
         // one character, so that byte reaches the list unchanged.
         for (const char* record : {"Acme\xA6"
                                    "52000\xA6"
                                    "1 Road",
                                    "Bolt", "Crane"})
             forms.Form22().List1->AddItem(QString::fromLatin1(record));
     }},
    {"notes_with_line_breaks",
     [](Forms& forms) {
         // The notes hold an empty line and a line equal to the stream marker text, so the golden
         // bytes pin down how such notes are written.
         forms.Form5().notes = QStringLiteral("Called on Monday\nMeeting on Friday\n\nbegin stream");
     }},
};

class GoldenFiles : public AppTest {};

TEST_F(GoldenFiles, EachCaseSavesItsFileAndTheFileComesBackUnchanged) {
    // Only the value 1 rewrites the golden files; any other value, or none, just compares.
    const bool write = qEnvironmentVariableIntValue("VENDREL_WRITE_GOLDEN") == 1;
    start();
    for (const Golden& g : goldens) {
        SCOPED_TRACE(g.name);
        // Clearing before each fill keeps one case's values from reaching the next case's file.
        form1().clear();
        g.fill(forms());
        const QString file = home() + QStringLiteral("/case.vdl");
        // Removed first so this save finds no file there. Unlike the second save below, it has no
        // answer queued.
        QFile::remove(file);
        dialogs.fileNames.push_back(file);
        form1().Command11->press();
        const QByteArray saved = readFile(file);
        const QString golden = Corpus + QString::fromLatin1(g.name) + QStringLiteral(".vdl");
        // In write mode the saved bytes become the golden file, so the comparison that follows
        // passes by construction.
        if (write) {
            QDir().mkpath(Corpus);
            writeFile(golden, saved);
        }
        EXPECT_EQ(saved, readFile(golden));

        dialogs.fileNames.push_back(file);
        form1().Command10->press();
        dialogs.answers.push_back(vb::vbYes);
        dialogs.fileNames.push_back(file);
        form1().Command11->press();
        expectSameSave(saved, readFile(file));
    }
}

TEST_F(GoldenFiles, APasswordIsAskedBeforeTheCaseIsShown) {
    start();
    const QByteArray bytes = readFile(Corpus + QStringLiteral("password.vdl"));
    // The corpus file must parse on its own before the buttons are used.
    ASSERT_TRUE(clientfile::parse(bytes).has_value());
    writeFile(home() + QStringLiteral("/p.vdl"), bytes);
    // The queued input answers the password prompt.
    dialogs.inputs = {QStringLiteral("Vendrel2016")};
    dialogs.fileNames.push_back(home() + QStringLiteral("/p.vdl"));
    form1().Command10->press();
    ASSERT_FALSE(dialogs.prompts.empty());
    EXPECT_EQ(dialogs.prompts.front(),
              QStringLiteral("This file is password protected. \r\rPlease enter the password..."));
    // Every prompt shown was also a masked one.
    EXPECT_EQ(dialogs.maskedPrompts, dialogs.prompts);
    EXPECT_EQ(form1().Text1->Text(), QStringLiteral("Locked Case"));
    EXPECT_EQ(form1().password, QStringLiteral("Vendrel2016"));
}

} // namespace
