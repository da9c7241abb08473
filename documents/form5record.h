#pragma once
// The document record: court, firm, lawyer and party data that the documents print, kept by the document
// window and filled from the case information window, the lawyer list and the settings.

#include "platform/runtime.h"

#include <QString>

class Form5Record {
  public:
    // Document-data defaults kept in "vdlmem.txt", in the order of its lines.
    QString county, lawyername, firmname, firmstreet, firmcity, firmstate, firmzip, firmphone, days2answer,
        courtcity, courtzip, adaphonenumber, lawyerpin, firmfax;

    QString petitioner; // "NC" or "C"; empty counts as "C"
    QString represent;  // "Petitioner" or "Respondent"; empty counts as "Petitioner"
    int sharedcustody = 0;

    // Party data: p* the noncustodial parent, r* the custodial parent.
    QString pstreet, rstreet, pcity, rcity, pstate, rstate, pzip, rzip, pstreetm, rstreetm, pcitym, rcitym,
        pstatem, rstatem, pzipm, rzipm, phomephone, rhomephone, pworkphone, rworkphone, pssn, rssn,
        pcountyrez, rcountyrez, pdob, rdob, pmdate, rmdate, pdln, rdln;
    QString pemp1name, remp1name, pemp1street, remp1street, pemp1city, remp1city, pemp1state, remp1state,
        pemp1zip, remp1zip, pemp1phone, remp1phone, pemp1gyi, remp1gyi;
    QString pemp2name, remp2name, pemp2street, remp2street, pemp2city, remp2city, pemp2state, remp2state,
        pemp2zip, remp2zip, pemp2phone, remp2phone, pemp2gyi, remp2gyi;
    QString incimpp, incimpr, estincp, estincr;
    vb::Var pincsource1check, rincsource1check, pincsource2check, rincsource2check, pincsource3check,
        rincsource3check;

    // Court and worksheet data, the "copy to" parties and the case notes (which may hold line breaks).
    QString docket, exhibit, requestedsupportamt, deviations, form2date, form2dependents, copyto1, copyto2;
    QString notes;
    // Carried by the client file only: emptied for a new case, restored on opening.
    QString tcsamt, pcsamt;
    // Affidavit totals: set while a financial affidavit is generated, empty until then.
    vb::Var totalassets, totalex;
    // 1: the affidavit leaves out its "In re the marriage" line; switched from the preview, kept until exit.
    vb::Var removeinrethemarriageline;

    QString overridemsg;

    // Documents: the RTF text of the document produced last, and the analysis report's section buffers.
    QString fhh, tfhh, cashmedaskidschange, notch;
    // What-if passes of the analysis report: the inputs they change, as their texts before the pass.
    QString old1, old2; // tax dependents claimed
    QString originalnoc, svf1t18, svf1t26, svf1c15, svf1c17, svf1t13, svf1t21, svf1c4, svf1c5, svf7c1, svf7c2,
        svf1c1, svf1c2;
    int endkids = 0; // the smallest number of children tried
};
