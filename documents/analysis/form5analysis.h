#pragma once
// The analysis report: how the guideline amount of the case on the main window came about, section by
// section, written as "~analysis.rtf" and shown in the preview. The document window carries these procedures;
// their text buffers live in the document record.

#include <QString>
#include <functional>

class Form5;

class Form5Analysis {
  public:
    virtual ~Form5Analysis() = default;

    // The whole report: recalculates, builds every section, writes and shows the document; a failure ends
    // in the report's own message (or, while writing or showing, in the word-processor launcher).
    void analysis_july();

    // Sections that are procedures of their own; each leaves its text in its buffer of the record.
    void analysissharedcare_july();                  // joint physical care: tfhh (and fhh)
    void analysiscashmedical_july();                 // overview of cash medical support: tfhh
    void cashmedaskidschangeanalysisnotshared_july(); // cash medical as the children change: cashmedaskidschange
    void cashmedaskidschangeanalysisshared_july();    // the same under shared physical care
    void notcheffect_july();                          // the low-income notes alone: notch
    void analysis_july_warnings();                    // warnings and precautions: fhh

    // The calculation overrides in force, one RTF line each, into overridemsg; the worksheets use it too.
    void override();

    // Tests only: called with the step number at the points where a failure can be simulated (each what-if
    // pass, the percentages overview); a test throws vb::Error from it.
    std::function<void(int step)> faultProbe;

  private:
    int step_ = 0; // the stretch of the report being built, for the failure message
    Form5& self();
    void probe(int step);

    void appendHead(QString& doc);
    void appendFederal(QString& doc);
    void appendIowa(QString& doc);
    void appendFica(QString& doc);
    void appendDeductionsAndSummary(QString& doc);
    void appendChildSupport(QString& doc);
    void appendVisitationCredit(QString& doc);
    void appendPercentages(QString& doc);
    void appendCashMedical(QString& doc);
    void appendEffects(QString& doc);
    void cashMedicalAsChildrenChange(bool shared);
    QString cashMedicalBlock(bool shared, bool current, double lowIncomeTest);
};
