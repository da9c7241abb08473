#include "documents/form8.h"

#include "documents/form5.h"
#include "engine/form11.h"
#include "platform/dialogs.h"

#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

namespace {

// A parent's override for each of federal tax, state tax and FICA: a third of 20% of the gross income.
QString twentyPercentShare(double gross) {
    return vb::plainNumber(0.2 * gross / 3);
}

} // namespace

Form8::Form8(Forms& owner) : AppForm(owner) {
    setCaption(QStringLiteral("PREVIEW"));
    Move(0, 0, 12000, 9000);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 0, 0);
    menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);
    TXTextControl1 = new QWidget(this);
    TXTextControl1->setObjectName(QStringLiteral("TXTextControl1"));
    TXTextControl1->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(TXTextControl1);

    deb = menuBar->addMenu(QStringLiteral("."));
    twentyItem = deb->addAction(QStringLiteral("20%"));
    twentyItem->setObjectName(QStringLiteral("twenty"));
    QObject::connect(twentyItem, &QAction::triggered, [this] { twenty(); });
}

void Form8::twentycalc() {
    Form11& f11 = forms.Form11();
    for (vb::TextBox* box : {f11.Text31, f11.Text40, f11.Text32, f11.Text41, f11.Text37, f11.Text42})
        box->setText(QString());
    Form5& f5 = forms.Form5();
    if (twentypercentnc.num() == 1) {
        const QString value = twentyPercentShare(f5.fyr1);
        for (vb::TextBox* box : {f11.Text31, f11.Text32, f11.Text37})
            box->setText(value);
    }
    if (twentypercentc.num() == 1) {
        const QString value = twentyPercentShare(f5.fyr2);
        for (vb::TextBox* box : {f11.Text40, f11.Text41, f11.Text42})
            box->setText(value);
    }
}

void Form8::twenty() {
    Form11& f11 = forms.Form11();
    Form5& f5 = forms.Form5();
    const QString title = QStringLiteral("20% of Gross Calculation");
    for (;;) {
        for (vb::TextBox* box : {f11.Text31, f11.Text40, f11.Text32, f11.Text41, f11.Text37, f11.Text42})
            box->setText(QString());
        if (twentypercent.num() == 1) {
            twentypercent = 0;
            twentypercentnc = 0;
            twentypercentc = 0;
            f5.calc_july();
            vb::MsgBox(QStringLiteral("20 percent removed - click again to reactivate 20%"));
            break;
        }
        if (vb::MsgBox(
                QStringLiteral("This will set the overrides to 20% of gross income evenly divided over "
                               "federal, state and FICA.\r\n\r\nContinue?"),
                vb::vbYesNo, title) == vb::vbNo)
            break;
        const double oldAmount = f5.msa;
        twentypercent = 1;
        const bool ncp = vb::MsgBox(QStringLiteral("Do you want to set NONCUSTODIAL income to 20% of gross?"),
                                    vb::vbYesNo, title) == vb::vbYes;
        if (ncp) {
            twentypercentnc = 1;
            for (vb::TextBox* box : {f11.Text31, f11.Text32, f11.Text37})
                box->setText(twentyPercentShare(f5.fyr1));
        }
        const bool cp = vb::MsgBox(QStringLiteral("Do you want to set CUSTODIAL income to 20% of gross?"),
                                   vb::vbYesNo, title) == vb::vbYes;
        if (cp) {
            twentypercentc = 1;
            for (vb::TextBox* box : {f11.Text40, f11.Text41, f11.Text42})
                box->setText(twentyPercentShare(f5.fyr2));
        }
        // Neither parent: the option goes off again.
        if (!ncp && !cp) continue;
        f5.calc_july();
        const double newAmount = f5.msa;
        vb::MsgBox(
            QStringLiteral("Form #2 now displayed. Overrides set to 20% of gross evenly divided over "
                           "federal, state and FICA.\r\n\r\nMonthly child support changed from ") +
            vb::format(oldAmount, QStringLiteral("$##,##0.00")) + QStringLiteral(" to ") +
            vb::format(newAmount, QStringLiteral("$##,##0.00")) +
            QStringLiteral("\r\n\r\nIF YOU MAKE ANY FURTHER CHANGES YOU MUST REDO THIS 20% CALCULATION "
                           "(see overrides)."));
        break;
    }
    TXTextControl1->setFocus(Qt::OtherFocusReason);
}
