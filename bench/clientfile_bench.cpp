// Opening and saving a full case: reading and restoring a client file with its closing recalculation, and
// the lines and bytes of a save.

#include "bench/bench.h"
#include "clientfile/clientfile.h"
#include "clientfile/format.h"
#include "documents/affidavit/affidavitlists.h"
#include "documents/affidavit/form2.h"
#include "documents/form5.h"
#include "main/form1.h"
#include "tools/form22.h"

#include <QCoreApplication>

namespace {

// Every main-window amount, notes with a line break, ten employers and twenty expense rows.
void fillFullCase(Forms& forms) {
    Form1& f = forms.Form1();
    for (int n = 3; n <= 26; ++n)
        f.textBox(n)->setText(QString::number(1000 * n));
    f.Text1->setText(QStringLiteral("Adam Smith"));
    f.Text2->setText(QStringLiteral("Beth Smith"));
    f.Combo13->setText(QStringLiteral("3"));
    forms.Form5().notes = QStringLiteral("Line one\nLine two");
    for (int i = 0; i < 10; ++i)
        forms.Form22().List1->AddItem(QStringLiteral("Employer %1").arg(i));
    Form2& a = forms.Form2();
    for (int i = 0; i < 20; ++i)
        a.List3->AddItem(QStringLiteral("Expense %1                      100.00").arg(i, 2));
    a.Label15->setCaption(QStringLiteral("Household Expenses"));
    affidavitlists::storeexpenses(a);
    a.List3->Clear();
    forms.Form5().recalculate();
}

void BM_SaveFullCase(benchmark::State& state) {
    Forms* program = startProgram(state);
    if (!program) return;
    Forms& forms = *program;
    fillFullCase(forms);
    for (auto _ : state) {
        QStringList lines;
        const bool whole = clientfile::caseLines(forms, lines);
        const QByteArray bytes = clientfile::encode(lines);
        if (!whole || !bytes.contains("Adam Smith")) {
            stop(state, QStringLiteral("the case gave no whole client file"));
            break;
        }
    }
}
BENCHMARK(BM_SaveFullCase)->Unit(benchmark::kMillisecond);

void BM_OpenFullCase(benchmark::State& state) {
    Forms* program = startProgram(state);
    if (!program) return;
    Forms& forms = *program;
    fillFullCase(forms);
    QStringList lines;
    if (!clientfile::caseLines(forms, lines)) {
        stop(state, QStringLiteral("the case gave no whole client file"));
        return;
    }
    const QByteArray bytes = clientfile::encode(lines);
    for (auto _ : state) {
        const std::optional<clientfile::Content> content = clientfile::parse(bytes);
        if (!content) {
            stop(state, QStringLiteral("the client file was refused"));
            break;
        }
        Form1& f1 = forms.Form1();
        f1.clear();
        f1.silentload = 1;
        clientfile::restore(forms, *content);
        f1.silentload = 0;
        forms.Form5().recalculate();
        // The windows the new case replaced go when the program's event loop next runs, as it does after
        // every open; without it they would pile up from one open to the next.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (f1.Text1->Text() != QStringLiteral("Adam Smith") || f1.Label95->Caption().isEmpty()) {
            stop(state, QStringLiteral("the case did not come back"));
            break;
        }
    }
}
BENCHMARK(BM_OpenFullCase)->Unit(benchmark::kMillisecond);

} // namespace
