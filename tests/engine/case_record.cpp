/*
 * Builds a table of named getters and setters over the case: Form5's calculated figures, chosen
 * Form1, Form5, Form8 and Form15 variables, and each named control of Form1, Form5, Form7 and
 * Form11. Each entry pairs a get that returns a vb::Var with an optional set that returns an error
 * text, empty on success. Only names added with the record flag (the Form5 figures, sd1, sd2,
 * shade and lineE) make up recordNames, the list tests compare between runs. Setters go round
 * Change handlers and signals, so assigning a field never starts a reaction of the window.
 */
#include "tests/engine/case_record.h"

#include "documents/form5.h"
#include "documents/form8.h"
#include "adjustments/form11.h"
#include "adjustments/form7.h"
#include "main/form1.h"
#include "tools/form15.h"

#include <QSignalBlocker>

namespace {

// Trims before parsing, so " 12 " counts as a number; the error quotes the untrimmed text, and ok
// is left for the caller to test.
QString numberError(const QString& value, bool& ok) {
    const QString t = value.trimmed();
    t.toDouble(&ok);
    return ok ? QString() : QStringLiteral("not a number: \"%1\"").arg(value);
}

// Runs `assign` with the control's Change handler set aside, so that no reaction of the window runs.
template <class C, class F> void withoutChange(C* control, F assign) {
    // The handler is moved out and restored only after the blocker's scope ends, so both the
    // handler and Qt signals are off just while assign runs.
    std::function<void()> change = std::move(control->Change);
    control->Change = nullptr;
    {
        const QSignalBlocker block(control);
        assign();
    }
    control->Change = std::move(change);
}

} // namespace

// Variables are added first, so a control whose prefixed name matched a variable's name would
// replace that entry.
CaseRecord::CaseRecord(Forms& forms) : forms_(forms) {
    addVariables();
    addControls(forms.Form1(), QStringLiteral("Form1."));
    addControls(forms.Form5(), QStringLiteral("Form5."));
    addControls(forms.Form7(), QStringLiteral("Form7."));
    addControls(forms.Form11(), QStringLiteral("Form11."));
}

void CaseRecord::addVariables() {
    Form5& f5 = forms_.Form5();
    // The getter widens any numeric variable to double; the setter parses trimmed text and
    // converts it to the variable's own type, so an integer variable given "2.7" stores 2, and bad
    // text leaves the variable unchanged and returns the error.
    auto number = [this](const QString& name, auto* variable, bool record) {
        fields_[name] = {[variable] { return vb::Var(double(*variable)); },
                         [variable](const QString& v) {
                             bool ok = false;
                             const QString error = numberError(v, ok);
                             if (ok)
                                 *variable =
                                     std::remove_pointer_t<decltype(variable)>(v.trimmed().toDouble());
                             return error;
                         }};
        if (record) record_ << name;
    };
    // Text fields store the value verbatim and never fail.
    auto text = [this](const QString& name, QString* variable, bool record) {
        fields_[name] = {[variable] { return vb::Var(*variable); },
                         [variable](const QString& v) {
                             *variable = v;
                             return QString();
                         }};
        if (record) record_ << name;
    };
    // Numeric text becomes a number Var and anything else stays text, so both "12" and "abc" are
    // accepted.
    auto var = [this](const QString& name, vb::Var* variable, bool record) {
        fields_[name] = {[variable] { return *variable; },
                         [variable](const QString& v) {
                             bool ok = false;
                             const double d = v.trimmed().toDouble(&ok);
                             *variable = ok ? vb::Var(d) : vb::Var(v);
                             return QString();
                         }};
        if (record) record_ << name;
    };

// The macro turns the member's own spelling into the key after "Form5.", and every entry it adds
// is recorded.
#define F5(member) number(QStringLiteral("Form5." #member), &f5.member, true)
    F5(fyr1), F5(fyr2), F5(pe1), F5(pe2), F5(fpe1), F5(fpe2), F5(oldblind1), F5(oldblind2), F5(fs1), F5(fs2);
    F5(eic1), F5(eic2), F5(set1), F5(set2), F5(sspo1), F5(sspo2), F5(agi1), F5(agi2), F5(ntif1), F5(ntif2);
    F5(ftl1b4credits), F5(ftl2b4credits), F5(bftl1), F5(bftl2), F5(ftl1), F5(ftl2), F5(ncatc), F5(catc);
    F5(cce1), F5(cce2), F5(fcc1), F5(fcc2), F5(scc1), F5(scc2), F5(sfcctc1), F5(sfcctc2);
    F5(temp1f), F5(temp2f), F5(temp1s), F5(temp2s), F5(temp1c), F5(temp2c), F5(ncce1), F5(ncce2);
    F5(ctc1), F5(ctc2), F5(actc1), F5(actc2), F5(ctco1), F5(ctco2);
    F5(syr1), F5(syr2), F5(stset1), F5(stset2), F5(iowasd1), F5(iowasd2), F5(ntis1), F5(ntis2);
    F5(stl1), F5(stl2), F5(iacred1), F5(iacred2), F5(tntis1), F5(tntis2), F5(liste1), F5(liste2);
    F5(steic1), F5(steic2), F5(estl1), F5(estl2), F5(ncstsp), F5(cstsp), F5(ncsts), F5(csts);
    F5(maxpensionamount1), F5(maxpensionamount2), F5(ficayr1), F5(ficayr2), F5(ssmtd1), F5(ssmtd2);
    F5(ficatax1), F5(ficatax2), F5(grossincomeyr1), F5(grossincomeyr2), F5(grossincomemo1),
        F5(grossincomemo2);
    F5(add1), F5(add2), F5(toad1), F5(toad2), F5(amspo1), F5(amspo2), F5(pocsss1), F5(pocsss2);
    F5(ti1), F5(ti2), F5(pnai1), F5(pnai2), F5(pnmi1), F5(pnmi2), F5(nai1), F5(nai2), F5(nmi1), F5(nmi2);
    F5(cmms1), F5(cmms2), F5(anmi1), F5(anmi2), F5(ncpRC), F5(cpRC);
    F5(percinc1), F5(percinc2), F5(canmi), F5(cs), F5(lineD), F5(lineFncp), F5(lineFcp), F5(lineG);
    F5(lineHncp), F5(lineHcp), F5(lineIncp), F5(lineIcp), F5(lineI), F5(lineJ), F5(lineK), F5(evperc);
    F5(lineM), F5(lineN), F5(evc), F5(lineO), F5(msa), F5(maxcs), F5(everyotheryearyear1msa);
    F5(everyotheryearyear2msa);
    F5(sharedlineD), F5(sharedlineEncp), F5(sharedlineEcp), F5(sharedlineFncp), F5(sharedlineFcp);
    F5(sharedlineGncp), F5(sharedlineGcp), F5(sharedlineHncp), F5(sharedlineHcp), F5(sharedlineIncp);
    F5(sharedlineIcp), F5(sharedlineJncp), F5(sharedlineJcp), F5(sharedlineKncp), F5(sharedlineKcp);
#undef F5
    text(QStringLiteral("Form5.sd1"), &f5.sd1, true);
    text(QStringLiteral("Form5.sd2"), &f5.sd2, true);
    text(QStringLiteral("Form5.shade"), &f5.shade, true);
    var(QStringLiteral("Form5.lineE"), &f5.lineE, true);
    // This entry and those below can be read and assigned but are not recorded, so the comparisons
    // over recordNames never include them.
    number(QStringLiteral("Form5.everyotheryear"), &f5.everyotheryear, false);

    Form1& f1 = forms_.Form1();
    number(QStringLiteral("Form1.silentload"), &f1.silentload, false);
    number(QStringLiteral("Form1.split"), &f1.split, false);
    number(QStringLiteral("Form1.splitx"), &f1.splitx, false);
    number(QStringLiteral("Form1.splity"), &f1.splity, false);
    number(QStringLiteral("Form1.sp4"), &f1.sp4, false);
    number(QStringLiteral("Form1.sp5"), &f1.sp5, false);
    number(QStringLiteral("Form1.sp6"), &f1.sp6, false);
    text(QStringLiteral("Form1.splitowe"), &f1.splitowe, false);
    text(QStringLiteral("Form1.splitowe1"), &f1.splitowe1, false);
    text(QStringLiteral("Form5.sp1"), &f5.sp1, false);
    text(QStringLiteral("Form5.sp2"), &f5.sp2, false);
    text(QStringLiteral("Form5.sp3"), &f5.sp3, false);
    number(QStringLiteral("Form5.sp4"), &f5.sp4, false);
    number(QStringLiteral("Form5.sp5"), &f5.sp5, false);
    number(QStringLiteral("Form5.sp6"), &f5.sp6, false);
    number(QStringLiteral("Form1.skipgray"), &f1.skipgray, false);
    number(QStringLiteral("Form1.m"), &f1.m, false);
    text(QStringLiteral("Form1.m1"), &f1.m1, false);
    text(QStringLiteral("Form1.m2"), &f1.m2, false);

    Form8& f8 = forms_.Form8();
    var(QStringLiteral("Form8.twentypercent"), &f8.twentypercent, false);
    var(QStringLiteral("Form8.twentypercentnc"), &f8.twentypercentnc, false);
    var(QStringLiteral("Form8.twentypercentc"), &f8.twentypercentc, false);

    Form15& f15 = forms_.Form15();
    number(QStringLiteral("Form15.year1"), &f15.year1, false);
    number(QStringLiteral("Form15.year2"), &f15.year2, false);
    text(QStringLiteral("Form15.pryear1"), &f15.pryear1, false);
    text(QStringLiteral("Form15.pryear2"), &f15.pryear2, false);
}

void CaseRecord::addControls(vb::Form& form, const QString& prefix) {
    // findChildren walks every descendant widget; widgets that are not vb::Control, or have no
    // Name, are skipped.
    for (QWidget* w : form.findChildren<QWidget*>()) {
        auto* control = dynamic_cast<vb::Control*>(w);
        if (!control || control->Name.isEmpty()) continue;
        const QString name = prefix + control->Name;
        // Each named control gets a read-only Visible entry of 1 or 0; the empty setter makes
        // assign report that it cannot be assigned.
        fields_[name + QStringLiteral(".Visible")] = {
            [control] { return vb::Var(control->Visible() ? 1 : 0); }, {}};
        if (auto* box = dynamic_cast<vb::TextBox*>(control)) {
            fields_[name] = {[box] { return vb::Var(box->Text()); },
                             [box](const QString& v) {
                                 withoutChange(box, [&] { box->setText(v); });
                                 return QString();
                             }};
        } else if (auto* list = dynamic_cast<vb::ComboBox*>(control)) {
            fields_[name] = {[list] { return vb::Var(list->Text()); },
                             [list, name](const QString& v) {
                                 // A list that takes no typing accepts only an item's exact text;
                                 // anything else returns an error and leaves the list as it was.
                                 if (!list->TakesTyping && list->findText(v, Qt::MatchExactly) < 0)
                                     return QStringLiteral("\"%1\" is not an item of %2").arg(v, name);
                                 withoutChange(list, [&] { list->setText(v); });
                                 return QString();
                             }};
        } else if (auto* tick = dynamic_cast<vb::CheckBox*>(control)) {
            fields_[name] = {[tick] { return vb::Var(tick->Value()); },
                             [tick, name](const QString& v) {
                                 const QString t = v.trimmed();
                                 // Only "0" or "1" after trimming is accepted; setValueQuietly
                                 // sets the tick without going through withoutChange.
                                 if (t != QLatin1String("0") && t != QLatin1String("1"))
                                     return QStringLiteral("%1 takes 0 or 1, not \"%2\"").arg(name, v);
                                 tick->setValueQuietly(t.toInt());
                                 return QString();
                             }};
        } else if (auto* label = dynamic_cast<vb::Label*>(control)) {
            fields_[name] = {[label] { return vb::Var(label->Caption()); },
                             [label](const QString& v) {
                                 withoutChange(label, [&] { label->setCaption(v); });
                                 return QString();
                             }};
        }
    }
}

// Returns an empty text when assigned; an unknown name, a read-only entry or a setter's complaint
// each come back as text.
QString CaseRecord::assign(const QString& name, const QString& value) {
    const auto it = fields_.find(name);
    if (it == fields_.end()) return QStringLiteral("unknown name %1").arg(name);
    if (!it->second.set) return QStringLiteral("%1 cannot be assigned").arg(name);
    return it->second.set(value);
}

// Empty only for an unknown name; read-only entries such as Visible still give a value.
std::optional<vb::Var> CaseRecord::value(const QString& name) {
    const auto it = fields_.find(name);
    if (it == fields_.end()) return std::nullopt;
    return it->second.get();
}

// Names are in the order they were added, which is the same on every call, so a caller can pair
// two passes over the list by position.
QStringList CaseRecord::recordNames() const {
    return record_;
}
