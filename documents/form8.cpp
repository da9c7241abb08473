#include "documents/form8.h"

#include "documents/form5.h"
#include "engine/form11.h"
#include "engine/rules/taxrules.h"
#include "main/form1.h"
#include "platform/dialogs.h"
#include "platform/textfile.h"
#include "settings/form18.h"

#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <cmath>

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
    beyondguidelines = deb->addAction(QStringLiteral("Inome Beyond Guidelines"));
    beyondguidelines->setObjectName(QStringLiteral("beyondguidelines"));
    QObject::connect(beyondguidelines, &QAction::triggered, [this] {
        try {
            highincome();
        } catch (const vb::Error&) {
            // The page could not be shown even on the second attempt: the preview stays as it was.
            vb::MsgBox(
                QStringLiteral("Unable to connect to the internet using this function.\r\n\r\nHowever, you "
                               "can find us by visiting ") +
                    Form18::siteAddress(),
                vb::vbOKOnly, QStringLiteral("Vendrel 2016 - Internet Support"));
        }
    });
}

void Form8::clearDocument() {
    documentPath_.clear();
}

void Form8::loadDocument(const QString& path) {
    const QByteArray bytes = textfile::readBytes(path);
    if (!bytes.startsWith("{\\rtf")) throw vb::Error(vb::ErrInvalidPropertyValue);
    documentPath_ = path;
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
            f5.doform2_july();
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
        f5.doform2_july();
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

void Form8::highincome() {
    Form5& f5 = forms.Form5();
    if (f5.Check3->Value() == 1) {
        vb::MsgBox(QStringLiteral(
            "These statistics for income beyond the guidelines are not supplied for shared custody."));
        return;
    }
    const QString CrLf = QStringLiteral("\r\n");
    const QString page = Form18::pageAddress(QStringLiteral("/discretionary/discretionary.htm"));
    const int style = vb::vbYesNo | vb::vbDefaultButton2;
    QString msg;
    try {
        bool isNumber = false;
        const double children = forms.Form1().Combo13->Text().trimmed().toDouble(&isNumber);
        if (!isNumber) throw vb::Error(vb::ErrTypeMismatch);
        const double p = rules::ceilingPercentage(children);
        // The alternative basic support is in whole dollars; the figure is first taken to the digits it
        // is read with, so that 14.496% of 25,000 stays 3,624.
        const double alternative = std::trunc(vb::roundTo(p * f5.canmi, 6));
        const double share = alternative * f5.percinc1 / 100;
        const double difference = share - f5.msa;
        const QString percent = vb::plainNumber(100 * p);
        auto paragraph = [&](const QString& text) { msg += text + CrLf + CrLf; };
        paragraph(QStringLiteral(
            "WARNING - THIS INFORMATION HAS BEEN PROVIDED AT THE REQUEST OF SUBSCRIBERS AND IS "
            "NOT PART OF THE GUIDELINES."));
        paragraph(QStringLiteral(
                      "Combined basic support amount for $25,000 net monthly income (maximum allowed) is ") +
                  vb::format(f5.lineE, QStringLiteral("$##,##0")) + u'.');
        paragraph(QStringLiteral("The percentage required to arrive at this guideline basic support is ") +
                  percent + QStringLiteral("% "));
        paragraph(QStringLiteral("The combined adjusted net income in this calculation is ") +
                  vb::format(f5.canmi, QStringLiteral("$##,##0.00")) + u'.');
        paragraph(
            QStringLiteral("Applying ") + percent + QStringLiteral("% to the entire combined income of ") +
            vb::format(f5.canmi, QStringLiteral("$##,##0.00")) +
            QStringLiteral(" (instead of only $25,000) creates an alternative basic support obligation of ") +
            vb::format(alternative, QStringLiteral("$##,##0.00")) + u'.');
        paragraph(
            QStringLiteral("Applying this higher level of basic support to the NCP's proportional share of "
                           "combined income (") +
            vb::format(f5.percinc1, QStringLiteral("#0.0000")) +
            QStringLiteral("%) the NCP's child support would have been ") +
            vb::format(share, QStringLiteral("$##,##0.00")) + QStringLiteral(".     "));
        paragraph(QStringLiteral("That is ") + vb::format(difference, QStringLiteral("$##,##0.00")) +
                  QStringLiteral(" more than the current guideline monthly child support of ") +
                  vb::format(f5.msa, QStringLiteral("$##,##0.00")) + u'.');
        msg += QStringLiteral("Would you like more information from our website?");
        if (vb::MsgBox(msg, style) != vb::vbYes) return;
        Form18::showPage(forms, page);
    } catch (const vb::Error&) {
        // The message as far as it was built; a page that fails again goes to the caller.
        if (vb::MsgBox(msg, style) == vb::vbYes) Form18::showPage(forms, page);
    }
}
