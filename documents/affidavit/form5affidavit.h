#pragma once
// The affidavit of financial status: the sworn statement of the represented parent's net worth, income,
// expenses and debts ("~Financial_Affidavit.rtf"), and the altered affidavit that swears to present income
// only. The document window carries both procedures; the text ends in the document record's `fhh`.

#include <QString>
#include <functional>

class Form5;
class QTime;

// The name the affidavit is written under while the usual file is locked: "~Financial_Affidavit_at_" and the
// time ("2-05-09PM"), and whether a file name is one of those (start-up removes them, and nothing else).
QString timestampedAffidavitName(const QTime& time);
bool isTimestampedAffidavitName(const QString& fileName);

class Form5Affidavit {
  public:
    virtual ~Form5Affidavit() = default;

    // The whole affidavit, shown in the preview (or handed to the word processor).
    void dofinancialaffidavit_july();
    // The altered affidavit: caption, present income, residential arrangements, signature.
    void deb();
    // The preview's "Remove 'In re the marriage' line": switches the line and produces the affidavit again.
    void toggleMarriageLine();

    // Tests only: called with the step number as each stretch begins; a test throws vb::Error from it.
    std::function<void(int step)> affidavitProbe;

  private:
    struct Build;
    void produce(bool altered);
    Form5& self();
};
