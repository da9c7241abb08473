#pragma once
// The court's child support guidelines worksheets Form #1 and Form #2, built into the document record's text
// and taken down the document road. The document window carries these procedures.

#include <QString>
#include <functional>

class Form5;

class Form5Worksheets {
  public:
    virtual ~Form5Worksheets() = default;

    // Worksheet Form #1: recalculates, sections I and II by the petitioner, section III and the rest,
    // written as "~form1.rtf" and shown. Also the year passes (alternate years) and the two split runs.
    void doform1_july();
    void ncpetform1_july(); // sections I and II with the noncustodial parent as petitioner
    void cpetform1_july();  // sections I and II with the custodial parent as petitioner
    void cpetform1() { cpetform1_july(); }
    void doform1page345_july(); // section III to the closing brace

    // Worksheet Form #2: recalculates, header, section I, then sections II to VII, written as "~form2.rtf".
    void doform2_july();
    void doform2page234_july();

    // Tests only: called with a place number where a failure can be simulated; a test throws vb::Error.
    // 1 sections I and II, 2 each step-down row, 3 the alternate-year pass, 4 Form #2's later sections.
    std::function<void(int place)> worksheetProbe;

  private:
    Form5& self();
    void probe(int place);
    // Sections I and II of Form #1: `nc` the noncustodial parent's builder.
    void petform1(bool nc);
    // One step-down pass over fewer children; `row` writes one row of the table from the figures.
    void stepDown(const std::function<void(int children)>& row);

    bool sectionFailed_ = false; // a section builder reported a failure: the worksheet is not shown
    bool splitOpen_ = false;     // the first split worksheet waits in fhh for the second run
    bool failed_ = false;        // the run (or its nested year-two run) reported a failure
};
