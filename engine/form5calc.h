#pragma once
// The recalculation and its calculation record. Every figure of the last run lives here, in noncustodial (1)
// and custodial (2) pairs, for the documents, client files and tools to read.

#include "platform/runtime.h"

#include <QString>
#include <memory>

class Forms;
class ScheduleFile;

// The calculation record: the figures of the last recalculation. It outlives the document window's controls
// (an unload keeps it) and goes with a new case.
struct Form5CalcVars {
    // ---- Switches read
    // ---------------------------------------------------------------------------------------
    int everyotheryear = 0; // 1, 2: the year passes of the alternate-year tools

    // ---- Federal income tax
    // --------------------------------------------------------------------------------
    double fyr1 = 0, fyr2 = 0, pe1 = 0, pe2 = 0, fpe1 = 0, fpe2 = 0, oldblind1 = 0, oldblind2 = 0, fs1 = 0,
           fs2 = 0;
    double eic1 = 0, eic2 = 0, set1 = 0, set2 = 0, sspo1 = 0, sspo2 = 0, agi1 = 0, agi2 = 0, ntif1 = 0,
           ntif2 = 0;
    QString sd1, sd2;
    double ftl1b4credits = 0, ftl2b4credits = 0, bftl1 = 0, bftl2 = 0, ftl1 = 0, ftl2 = 0, ncatc = 0,
           catc = 0;

    // ---- Credits
    // -------------------------------------------------------------------------------------------
    double cce1 = 0, cce2 = 0, fcc1 = 0, fcc2 = 0, scc1 = 0, scc2 = 0, sfcctc1 = 0, sfcctc2 = 0;
    double temp1f = 0, temp2f = 0, temp1s = 0, temp2s = 0, temp1c = 0, temp2c = 0, ncce1 = 0, ncce2 = 0;
    double ctc1 = 0, ctc2 = 0, actc1 = 0, actc2 = 0;
    int ctco1 = 0, ctco2 = 0;

    // ---- Iowa income tax
    // -----------------------------------------------------------------------------------
    double syr1 = 0, syr2 = 0, stset1 = 0, stset2 = 0, iowasd1 = 0, iowasd2 = 0, ntis1 = 0, ntis2 = 0;
    double stl1 = 0, stl2 = 0, iacred1 = 0, iacred2 = 0, tntis1 = 0, tntis2 = 0;
    int liste1 = 0, liste2 = 0;
    double steic1 = 0, steic2 = 0, estl1 = 0, estl2 = 0, ncstsp = 0, cstsp = 0, ncsts = 0, csts = 0;

    // ---- FICA, pension, deductions and net income
    // ----------------------------------------------------------
    double maxpensionamount1 = 0, maxpensionamount2 = 0, ficayr1 = 0, ficayr2 = 0, ssmtd1 = 0, ssmtd2 = 0;
    double ficatax1 = 0, ficatax2 = 0, grossincomeyr1 = 0, grossincomeyr2 = 0, grossincomemo1 = 0,
           grossincomemo2 = 0;
    double add1 = 0, add2 = 0, toad1 = 0, toad2 = 0, amspo1 = 0, amspo2 = 0, pocsss1 = 0, pocsss2 = 0;
    double ti1 = 0, ti2 = 0, pnai1 = 0, pnai2 = 0, pnmi1 = 0, pnmi2 = 0, nai1 = 0, nai2 = 0, nmi1 = 0,
           nmi2 = 0;
    double cmms1 = 0, cmms2 = 0, anmi1 = 0, anmi2 = 0;

    // ---- Cash medical support
    // ------------------------------------------------------------------------------
    double ncpRC = 0, cpRC = 0;

    // ---- Guideline amount (monthly)
    // ------------------------------------------------------------------------
    double percinc1 = 0, percinc2 = 0;
    QString shade;
    double canmi = 0, cs = 0, lineD = 0;
    vb::Var lineE; // "N/A" in column A
    double lineFncp = 0, lineFcp = 0, lineG = 0, lineHncp = 0, lineHcp = 0, lineIncp = 0, lineIcp = 0,
           lineI = 0;
    double lineJ = 0, lineK = 0, evperc = 0, lineM = 0, lineN = 0, evc = 0, lineO = 0, msa = 0;
    int maxcs = 0;
    double everyotheryearyear1msa = 0, everyotheryearyear2msa = 0;

    // ---- Joint physical care (monthly)
    // ---------------------------------------------------------------------
    double sharedlineD = 0, sharedlineEncp = 0, sharedlineEcp = 0, sharedlineFncp = 0, sharedlineFcp = 0;
    double sharedlineGncp = 0, sharedlineGcp = 0, sharedlineHncp = 0, sharedlineHcp = 0, sharedlineIncp = 0,
           sharedlineIcp = 0;
    double sharedlineJncp = 0, sharedlineJcp = 0, sharedlineKncp = 0, sharedlineKcp = 0;
    double epsojps1 = 0, epsojps2 = 0, epbpcabhi1 = 0, epbpcabhi2 = 0, epjpcsobhi1 = 0, epjpcsobhi2 = 0;
    double epsohic1 = 0, epsohic2 = 0, aofpsohi1 = 0, aofpsohi2 = 0, sharedgaocs1 = 0, sharedgaocs2 = 0;
    double naocsfjpsao1 = 0, naocsfjpsao2 = 0, f1t13 = 0, f1t21 = 0;

    // ---- Split custody
    // -------------------------------------------------------------------------------------
    QString sp1, sp2, sp3;
    double sp4 = 0, sp5 = 0, sp6 = 0;

    // ---- Sent to the spousal support predictor: the main window's results as plain numbers
    // -----------------------------------------------------
    QString childsupport, cashmedicalsupport;

    // ---- Working values
    // ------------------------------------------------------------------------------------
    vb::Var a, c;
};

class Form5Calc : public Form5CalcVars {
  public:
    explicit Form5Calc(Forms& owner) : forms(owner) {}
    virtual ~Form5Calc() = default;
    Forms& forms;

    // ---- Entry points
    // --------------------------------------------------------------------------------------
    void calc_july();
    // Recalculates and lets the figures settle: a run takes a few figures from the run before (the credits'
    // tax caps, the child tax credit's earned income), so every change of inputs runs it twice.
    void recalculate() {
        calc_july();
        calc_july();
    }
    void calc() { calc_july(); }
    void calcshared() { calcshared_july(); }
    void calcshared_july();
    void calcsharedaskidschange_july() {}
    void split();

    // ---- Steps
    // ---------------------------------------------------------------------------------------------
    void secalc1();
    void secalc2();
    void exemptincome();
    void fedtaxsingle1();
    void fedtaxsingle2();
    void fedtaxheadofhouse1();
    void fedtaxheadofhouse2();
    void fedtaxmarriedseparate1();
    void fedtaxmarriedseparate2();
    void childcare1();
    void childcare2();
    void childcarecalculation();
    void childtaxcreditphaseout();
    void statetax1();
    void statetax2();
    void pensioncalc_july();

  private:
    // The parts of one recalculation, in the order it runs them.
    void federalStep();
    void iowaStep();
    void netIncomeStep();
    void guidelinePercentages();
    void guidelineAmount();
    // Looks `income` up in the schedule for `children`: the amount goes to `cs`; false when the income lies
    // past the schedule's last line (then `cs` is the amount beyond the schedule).
    bool lookupSchedule(double income, int children);
    void reportFailure(int number);

    int section_ = 0; // the numbered section the recalculation has reached, for its failure message
    std::shared_ptr<ScheduleFile> schedule_;
};
