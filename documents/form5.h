#pragma once
// The document window "VIEWING AND PRINTING", which also carries the recalculation and its record and the
// document record.

#include "documents/affidavit/form5affidavit.h"
#include "documents/analysis/form5analysis.h"
#include "documents/form5record.h"
#include "documents/worksheets/form5worksheets.h"
#include "engine/form5calc.h"
#include "main/forms.h"

class Form5 : public vb::Form, public Form5Calc, public Form5Record, public Form5Analysis,
              public Form5Worksheets, public Form5Affidavit {
  public:
    explicit Form5(Forms& owner);

    vb::CheckBox* Check1 = nullptr; // show the uncovered medical percentage on worksheet Form #1
    vb::CheckBox* Check2 = nullptr; // show the weekly child support amount
    vb::CheckBox* Check3 = nullptr; // shared-custody mark, kept equal to the main window's shared care tick
    vb::ListBox* List4 = nullptr;   // the documents: a click on the affidavit or the analysis produces it

    void Form_Load() override;

    // The cover page of the child support worksheet, "~Cover_Page.rtf".
    void docoverpage();
    // The confidential information form: the shipped template filled with the case's data, "~conf.rtf".
    void doconfidence();
    // Opens the shipped client questionnaire in the word processor.
    void doquestionaire();
    // Lists in one message what the worksheets, the cover page and the affidavit still lack.
    void missinginfo();
};
