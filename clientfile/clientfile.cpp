// Where each line of the client file comes from and where it goes back to.

#include "clientfile/clientfile.h"

#include "caseinfo/form21.h"
#include "clientfile/caseinputs.h"
#include "documents/affidavit/affidavitlists.h"
#include "documents/affidavit/form2.h"
#include "documents/form5.h"
#include "adjustments/form11.h"
#include "adjustments/form7.h"
#include "engine/split.h"
#include "main/form1.h"
#include "tools/form16.h"
#include "tools/form19.h"
#include "tools/form22.h"

#include <functional>
#include <vector>

namespace clientfile {

namespace {

using vb::setQuietly;

// Numbers go to the file as vb::printNumber prints them, so every numeric line of a save has one
// form.
QString number(double v) {
    return vb::printNumber(v);
}

// An empty Var writes an empty line rather than a zero. A numeric Var is printed as a number, and
// any other Var is written as its text.
QString var(const vb::Var& v) {
    if (v.isEmpty()) return QString();
    return v.isNumber() ? vb::printNumber(v.num()) : v.text();
}

// When wholeNumber gives no value, value_or treats the line as 0, so the box ends up unticked. For
// example, "2" gives 1 and "0" gives 0.
int tick(const QString& line) {
    // The file has been checked: a tick line holds 0, 1 or 2; 2 (greyed) counts as ticked.
    return wholeNumber(line).value_or(0) != 0 ? 1 : 0;
}

// One line of the fixed part: what writes it, what reads it back (nothing for lines read and dropped).
struct Binding {
    int line;
    // The source labels where the value lives, such as "Form1.Text3". caseLines hands it out
    // beside each written line, and an empty source marks a fixed heading or filler line.
    QString source;
    std::function<QString()> write;
    // restore applies read to the line's text. It is left empty for lines that are written but not
    // restored.
    std::function<void(const QString&)> read;
};

// Bindings are collected in the order they are added. bindings() sorts them by line at the end, so
// the helpers below may be called in any order.
class Bindings {
  public:
    std::vector<Binding> all;

    // read defaults to empty, which makes the line write-only.
    void add(int line, const QString& source, std::function<QString()> write,
             std::function<void(const QString&)> read = {}) {
        all.push_back({line, source, std::move(write), std::move(read)});
    }
    // The box's text is saved as it stands and restored through setQuietly, the same pair the
    // combo helper uses.
    void text(int line, const QString& source, vb::TextBox* box) {
        add(
            line, source, [box] { return box->Text(); }, [box](const QString& s) { setQuietly(box, s); });
    }
    void combo(int line, const QString& source, vb::ComboBox* box) {
        add(
            line, source, [box] { return box->Text(); }, [box](const QString& s) { setQuietly(box, s); });
    }
    // The tick is saved through number() and read back through tick(), which turns any non-zero
    // line into 1.
    void check(int line, const QString& source, vb::CheckBox* box) {
        add(
            line, source, [box] { return number(box->Value()); },
            [box](const QString& s) { box->setValueQuietly(tick(s)); });
    }
    // The lambdas hold the raw pointer without owning it, so the member must outlive every use of
    // the bindings.
    void string(int line, const QString& source, QString* v) {
        add(
            line, source, [v] { return *v; }, [v](const QString& s) { *v = s; });
    }
    // On restore the line is passed through vb::val before it is stored, so the variable gets
    // whatever val makes of the text rather than the text itself.
    void numberVar(int line, const QString& source, vb::Var* v) {
        add(
            line, source, [v] { return var(*v); }, [v](const QString& s) { *v = vb::Var(vb::val(s)); });
    }
    // A copy of the last calculation: written, read and dropped (the closing recalculation redoes it).
    template <class T> void result(int line, const QString& source, const T* v) {
        // No read is given, so restore passes over these lines.
        add(line, source, [v] {
            // The branch is picked at compile time. QString is written as it stands, Var goes
            // through var(), and any other type is converted to double and printed with number().
            if constexpr (std::is_same_v<T, QString>)
                return *v;
            else if constexpr (std::is_same_v<T, vb::Var>)
                return var(*v);
            else
                return number(double(*v));
        });
    }
};

// Every line of the fixed part that holds something, in line order.
std::vector<Binding> bindings(Forms& forms) {
    // The bindings refer to controls and members of these windows by pointer or reference, so the
    // list is usable only while forms and its windows are alive.
    Form1& f1 = forms.Form1();
    Form2& f2 = forms.Form2();
    Form5& f5 = forms.Form5();
    Form7& f7 = forms.Form7();
    Form11& f11 = forms.Form11();
    Form16& f16 = forms.Form16();
    Form19& f19 = forms.Form19();
    Form21& f21 = forms.Form21();
    Form22& f22 = forms.Form22();
    Bindings b;
    // name builds a binding's source label. For example, ("Form1", "Text", 3) gives "Form1.Text3".
    auto name = [](const char* form, const char* kind, int n) {
        return QStringLiteral("%1.%2%3").arg(QLatin1String(form), QLatin1String(kind)).arg(n);
    };

    // The main window's inputs come from the shared table. Most use the plain helpers, while
    // Combo14, Combo11, Combo12 and Check18 get their own restore rules below.
    for (const caseinputs::Input& in : caseinputs::table) {
        vb::Control* c = caseinputs::control(f1, in);
        switch (in.kind) {
        case caseinputs::Kind::Text:
            b.text(in.line, name("Form1", "Text", in.number), static_cast<vb::TextBox*>(c));
            break;
        case caseinputs::Kind::Combo:
            if (in.number == 14) {
                // The band's click sets what depends on it (Reverse and Split), as choosing the band does.
                auto* band = static_cast<vb::ComboBox*>(c);
                b.add(
                    in.line, name("Form1", "Combo", 14), [band] { return band->Text(); },
                    [band](const QString& s) {
                        // An empty or too-short line, such as "" or "0", stands for the default
                        // band "0 to 127".
                        setQuietly(band, s.size() < 3 ? QStringLiteral("0 to 127") : s);
                        // The Click handler runs only when one is set. It runs after the quiet
                        // set, so it sees the restored band.
                        if (band->Click) band->Click();
                    });
            } else if (in.number == 11 || in.number == 12) {
                // Client files of earlier installations name filing statuses the tax rules no longer know.
                auto* status = static_cast<vb::ComboBox*>(c);
                b.add(
                    in.line, name("Form1", "Combo", in.number), [status] { return status->Text(); },
                    [status](const QString& s) {
                        // Either old status becomes "Married-Separated". Any other text, an empty
                        // one included, is restored unchanged.
                        const bool old = s == QLatin1String("Separated") || s == QLatin1String("Joint");
                        setQuietly(status, old ? QStringLiteral("Married-Separated") : s);
                    });
            } else {
                b.combo(in.line, name("Form1", "Combo", in.number), static_cast<vb::ComboBox*>(c));
            }
            break;
        case caseinputs::Kind::Check:
            if (in.number == 18) {
                // Kept as a bare "0" or "1"; any other text leaves the tick as it is.
                auto* box = static_cast<vb::CheckBox*>(c);
                b.add(
                    in.line, name("Form1", "Check", 18),
                    [box] { return box->Value() == 1 ? QStringLiteral("1") : QStringLiteral("0"); },
                    [box](const QString& s) {
                        // A line such as "2" or an empty line leaves the box untouched, unlike the
                        // tick() rule the other checks use.
                        if (s == QLatin1String("0") || s == QLatin1String("1"))
                            box->setValueQuietly(s == QLatin1String("1"));
                    });
            } else {
                b.check(in.line, name("Form1", "Check", in.number), static_cast<vb::CheckBox*>(c));
            }
            break;
        }
    }

    // Form11's boxes fill the lines the main table leaves free: 32 and 33 here, and 38 to 45
    // below.
    b.text(32, QStringLiteral("Form11.Text31"), f11.Text31);
    b.text(33, QStringLiteral("Form11.Text32"), f11.Text32);
    {
        vb::TextBox* const boxes[] = {f11.Text37, f11.Text38, f11.Text39, f11.Text40,
                                      f11.Text41, f11.Text42, f11.Text43, f11.Text44};
        for (int i = 0; i < 8; ++i)
            b.text(38 + i, name("Form11", "Text", 37 + i), boxes[i]);
    }
    {
        const std::pair<const char*, QString*> record[] = {{"pemp1name", &f5.pemp1name},
                                                           {"pemp2name", &f5.pemp2name},
                                                           {"remp1name", &f5.remp1name},
                                                           {"remp2name", &f5.remp2name},
                                                           {"docket", &f5.docket},
                                                           {"exhibit", &f5.exhibit},
                                                           {"requestedsupportamt", &f5.requestedsupportamt},
                                                           {"county", &f5.county},
                                                           {"deviations", &f5.deviations},
                                                           {"incimpp", &f5.incimpp},
                                                           {"lawyername", &f5.lawyername},
                                                           {"incimpr", &f5.incimpr},
                                                           {"estincp", &f5.estincp},
                                                           {"estincr", &f5.estincr},
                                                           {"form2date", &f5.form2date},
                                                           {"form2dependents", &f5.form2dependents},
                                                           {"firmname", &f5.firmname},
                                                           {"firmstreet", &f5.firmstreet},
                                                           {"firmcity", &f5.firmcity},
                                                           {"firmstate", &f5.firmstate},
                                                           {"firmzip", &f5.firmzip},
                                                           {"firmphone", &f5.firmphone},
                                                           {"copyto1", &f5.copyto1},
                                                           {"copyto2", &f5.copyto2},
                                                           {"days2answer", &f5.days2answer},
                                                           {"courtcity", &f5.courtcity},
                                                           {"courtzip", &f5.courtzip},
                                                           {"adaphonenumber", &f5.adaphonenumber}};
        int line = 46;
        for (auto [n, v] : record) {
            const QString source = QStringLiteral("Form5.") + QLatin1String(n);
            if (v == &f5.lawyername)
                b.add(line, source, [v] { return *v; }); // compared, not restored
            else
                b.string(line, source, v);
            ++line;
        }
    }
    b.text(74, QStringLiteral("Form11.Text73"), f11.Text73);
    b.text(75, QStringLiteral("Form11.Text74"), f11.Text74);
    // The petitioner is written twice; "Petitioner" on the first line means the NCP, on the second the CP.
    b.add(
        94, QStringLiteral("Form5.petitioner"), [&f5] { return f5.petitioner; },
        [&f5](const QString& s) {
            if (s == QLatin1String("NC") || s == QLatin1String("Petitioner"))
                f5.petitioner = QStringLiteral("NC");
        });
    b.add(
        95, QStringLiteral("Form5.petitioner"), [&f5] { return f5.petitioner; },
        [&f5](const QString& s) {
            if (s == QLatin1String("C") || s == QLatin1String("Petitioner"))
                f5.petitioner = QStringLiteral("C");
        });
    b.string(96, QStringLiteral("Form5.represent"), &f5.represent);
    b.numberVar(113, QStringLiteral("Form5.pincsource1check"), &f5.pincsource1check);
    b.numberVar(114, QStringLiteral("Form5.pincsource2check"), &f5.pincsource2check);
    b.numberVar(115, QStringLiteral("Form5.rincsource1check"), &f5.rincsource1check);
    b.numberVar(116, QStringLiteral("Form5.rincsource2check"), &f5.rincsource2check);
    for (int n = 1; n <= 9; ++n)
        b.combo(116 + n, name("Form2", "Combo", n), f2.comboBox(n));
    for (int n = 1; n <= 24; ++n)
        b.text(125 + n, name("Form2", "Text", n), f2.textBox(n));
    b.add(150, QStringLiteral("Form5.lawyerpin"),
          [&f5] { return f5.lawyerpin; }); // the configuration's stays
    // The three split values are whole numbers. A line that wholeNumber cannot read restores them
    // as 0.
    b.add(
        151, QStringLiteral("Form1.split"), [&f1] { return number(f1.split); },
        [&f1](const QString& s) { f1.split = wholeNumber(s).value_or(0); });
    b.add(
        152, QStringLiteral("Form1.splitx"), [&f1] { return number(f1.splitx); },
        [&f1](const QString& s) { f1.splitx = wholeNumber(s).value_or(0); });
    b.add(
        153, QStringLiteral("Form1.splity"), [&f1] { return number(f1.splity); },
        [&f1](const QString& s) { f1.splity = wholeNumber(s).value_or(0); });
    {
        vb::TextBox* const boxes[] = {f7.Text1, f7.Text2, f7.Text3, f7.Text4,
                                      f7.Text5, f7.Text6, f7.Text7, f7.Text8};
        for (int i = 0; i < 8; ++i)
            b.text(154 + i, name("Form7", "Text", i + 1), boxes[i]);
    }
    // strings gives the listed members consecutive lines starting at line, in list order. line is
    // the lambda's own parameter, so each call starts afresh.
    auto strings = [&b](int line, std::initializer_list<std::pair<const char*, QString*>> list) {
        for (auto [n, v] : list)
            b.string(line++, QStringLiteral("Form5.") + QLatin1String(n), v);
    };
    strings(162, {{"pstreet", &f5.pstreet},
                  {"pcity", &f5.pcity},
                  {"pstate", &f5.pstate},
                  {"pzip", &f5.pzip},
                  {"pssn", &f5.pssn},
                  {"rstreet", &f5.rstreet},
                  {"rcity", &f5.rcity},
                  {"rstate", &f5.rstate},
                  {"rzip", &f5.rzip},
                  {"rssn", &f5.rssn}});
    strings(185, {{"pcountyrez", &f5.pcountyrez},
                  {"rcountyrez", &f5.rcountyrez},
                  {"pstreetm", &f5.pstreetm},
                  {"pcitym", &f5.pcitym},
                  {"pstatem", &f5.pstatem},
                  {"pzipm", &f5.pzipm},
                  {"phomephone", &f5.phomephone},
                  {"pworkphone", &f5.pworkphone},
                  {"pdln", &f5.pdln},
                  {"pemp1phone", &f5.pemp1phone},
                  {"rstreetm", &f5.rstreetm},
                  {"rcitym", &f5.rcitym},
                  {"rstatem", &f5.rstatem},
                  {"rzipm", &f5.rzipm},
                  {"rhomephone", &f5.rhomephone},
                  {"rworkphone", &f5.rworkphone},
                  {"rdln", &f5.rdln},
                  {"remp1phone", &f5.remp1phone},
                  {"tcsamt", &f5.tcsamt}});
    b.string(205, QStringLiteral("Form5.pcsamt"), &f5.pcsamt);
    b.numberVar(206, QStringLiteral("Form5.pincsource3check"), &f5.pincsource3check);
    b.string(207, QStringLiteral("Form5.pemp1street"), &f5.pemp1street);
    b.string(208, QStringLiteral("Form5.remp1street"), &f5.remp1street);
    b.numberVar(209, QStringLiteral("Form5.rincsource3check"), &f5.rincsource3check);
    b.string(210, QStringLiteral("Form5.firmfax"), &f5.firmfax);
    b.check(211, QStringLiteral("Form7.Check1"), f7.Check1);
    {
        vb::TextBox* const boxes[] = {f11.Text1, f11.Text2, f11.Text3, f11.Text4,
                                      f11.Text5, f11.Text6, f11.Text7, f11.Text8};
        for (int i = 0; i < 8; ++i)
            b.text(212 + i, name("Form11", "Text", i + 1), boxes[i]);
    }
    // Dependents aged seventeen and older come back as a plain number ("2"; an empty line gives "0").
    for (auto [line, box] : {std::pair{283, f7.Combo1}, std::pair{284, f7.Combo2}})
        b.add(
            line, name("Form7", "Combo", line - 282), [box] { return box->Text(); },
            [box](const QString& s) { setQuietly(box, vb::plainNumber(vb::val(s))); });
    // The line is saved for the file only; restore leaves Form5's Check2 as it is.
    b.add(286, QStringLiteral("Form5.Check2"), [&f5] { return number(f5.Check2->Value()); });
    b.check(287, QStringLiteral("Form11.Check1"), f11.Check1);
    b.combo(288, QStringLiteral("Form7.Combo3"), f7.Combo3);
    b.combo(289, QStringLiteral("Form7.Combo4"), f7.Combo4);
    b.check(290, QStringLiteral("Form11.Check2"), f11.Check2);
    b.check(291, QStringLiteral("Form11.Check3"), f11.Check3);

    // The copy of the last calculation.
    {
        const double* const a[] = {&f5.pe1,  &f5.pe2,  &f5.fpe1,  &f5.fpe2,  &f5.oldblind1, &f5.oldblind2,
                                   &f5.fs1,  &f5.fs2,  &f5.fyr1,  &f5.fyr2,  &f5.syr1,      &f5.syr2,
                                   &f5.eic1, &f5.eic2, &f5.sspo1, &f5.sspo2, &f5.ntif1,     &f5.ntif2};
        int line = 294;
        for (const double* v : a)
            b.result(line++, QStringLiteral("Form5"), v);
        b.result(312, QStringLiteral("Form5.sd1"), &f5.sd1);
        b.result(313, QStringLiteral("Form5.sd2"), &f5.sd2);
        b.result(314, QStringLiteral("Form5.ftl1"), &f5.ftl1);
        b.result(315, QStringLiteral("Form5.ftl2"), &f5.ftl2);
        const double* const c[] = {&f5.steic1, &f5.steic2, &f5.set1,  &f5.set2,  &f5.stl1,
                                   &f5.stl2,   &f5.ntis1,  &f5.ntis2, &f5.estl1, &f5.estl2};
        line = 318;
        for (const double* v : c)
            b.result(line++, QStringLiteral("Form5"), v);
        const double* const d[] = {
            &f5.sfcctc1,  &f5.sfcctc2, &f5.add1,    &f5.add2,    &f5.temp1f,  &f5.temp2f, &f5.temp1s,
            &f5.temp2s,   &f5.temp1c,  &f5.temp2c,  &f5.ncce1,   &f5.ncce2,   &f5.cce1,   &f5.cce2,
            &f5.nai1,     &f5.nai2,    &f5.toad1,   &f5.toad2,   &f5.nmi1,    &f5.nmi2,   &f5.ficatax1,
            &f5.ficatax2, &f5.ti1,     &f5.ti2,     &f5.ficayr1, &f5.ficayr2, &f5.ssmtd1, &f5.ssmtd2,
            &f5.stset1,   &f5.stset2,  &f5.iowasd1, &f5.iowasd2, &f5.iacred1, &f5.iacred2};
        line = 330;
        for (const double* v : d)
            b.result(line++, QStringLiteral("Form5"), v);
        b.result(365, QStringLiteral("Form5.msa"), &f5.msa);
        b.result(366, QStringLiteral("Form5.bftl1"), &f5.bftl1);
        b.result(367, QStringLiteral("Form5.bftl2"), &f5.bftl2);
        b.result(368, QStringLiteral("Form5.totalassets"), &f5.totalassets);
        b.result(369, QStringLiteral("Form5.tntis1"), &f5.tntis1);
        b.result(370, QStringLiteral("Form5.tntis2"), &f5.tntis2);
        b.result(371, QStringLiteral("Form5.liste1"), &f5.liste1);
        b.result(372, QStringLiteral("Form5.liste2"), &f5.liste2);
        const double* const e[] = {&f5.ncsts, &f5.csts, &f5.ncstsp, &f5.cstsp, &f5.agi1, &f5.agi2};
        line = 374;
        for (const double* v : e)
            b.result(line++, QStringLiteral("Form5"), v);
    }
    // The notes may hold line breaks: the file keeps them as marks.
    b.add(
        382, QStringLiteral("Form5.notes"), [&f5] { return f5.notes; },
        [&f5](const QString& s) { f5.notes = lineBreaksBack(s); });
    strings(383, {{"pdob", &f5.pdob},
                  {"rdob", &f5.rdob},
                  {"pmdate", &f5.pmdate},
                  {"rmdate", &f5.rmdate},
                  {"pemp1city", &f5.pemp1city},
                  {"remp1city", &f5.remp1city},
                  {"pemp1state", &f5.pemp1state},
                  {"remp1state", &f5.remp1state},
                  {"pemp1zip", &f5.pemp1zip},
                  {"remp1zip", &f5.remp1zip},
                  {"pemp1gyi", &f5.pemp1gyi},
                  {"remp1gyi", &f5.remp1gyi},
                  {"pemp2street", &f5.pemp2street},
                  {"remp2street", &f5.remp2street},
                  {"pemp2city", &f5.pemp2city},
                  {"remp2city", &f5.remp2city},
                  {"pemp2state", &f5.pemp2state},
                  {"remp2state", &f5.remp2state},
                  {"pemp2zip", &f5.pemp2zip},
                  {"remp2zip", &f5.remp2zip},
                  {"pemp2phone", &f5.pemp2phone},
                  {"remp2phone", &f5.remp2phone},
                  {"pemp2gyi", &f5.pemp2gyi},
                  {"remp2gyi", &f5.remp2gyi}});
    b.check(407, QStringLiteral("Form5.Check3"), f5.Check3);

    // The step-down table: column i, item j of the NCP's list, then the same item of the CP's.
    for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 8; ++j) {
            for (int side = 0; side < 2; ++side) {
                vb::ListBox* list = (side == 0 ? f16.List1 : f16.List2)[size_t(i)];
                // The source is the list's name with the column index appended. For example,
                // "Form16.List1" and column 2 give "Form16.List12".
                b.add(
                    409 + 16 * i + 2 * j + side, name("Form16", side == 0 ? "List1" : "List2", i),
                    [list, j] { return j < list->ListCount() ? list->List(j) : QString(); },
                    [list, j](const QString& s) {
                        // The new case left the column empty: items take their places in order.
                        while (list->ListCount() < j)
                            list->AddItem(QString());
                        // Padding comes before the item: if item 2 arrives while the list holds
                        // none, two empty items go in first. An empty line adds nothing, and the
                        // next non-empty item pads over the gap, so later items keep their places.
                        if (!s.isEmpty()) list->AddItem(s);
                    });
            }
        }
    }
    b.text(521, QStringLiteral("Form11.Text9"), f11.Text9);
    b.text(522, QStringLiteral("Form11.Text10"), f11.Text10);
    b.combo(523, QStringLiteral("Form19.Combo1"), f19.Combo1);
    b.combo(524, QStringLiteral("Form19.Combo2"), f19.Combo2);
    // form19visible is a whole number, and an unreadable line gives 0.
    b.add(
        525, QStringLiteral("Form19.form19visible"), [&f19] { return number(f19.form19visible); },
        [&f19](const QString& s) { f19.form19visible = wholeNumber(s).value_or(0); });
    // An empty source marks a fixed heading. The line always holds "Employer Information", and
    // restore ignores it.
    b.add(526, QString(), [&f22] {
        // Producing this line hides Form22, so every call of caseLines hides that window as a side
        // effect.
        f22.Hide();
        return QStringLiteral("Employer Information");
    });
    // Ten lines a list: a record a line, empty lines for the rest; an empty line adds no record.
    auto tenRows = [&b](int first, const QString& source, vb::ListBox* list) {
        for (int j = 0; j < 10; ++j)
            b.add(
                first + j, source, [list, j] { return j < list->ListCount() ? list->List(j) : QString(); },
                [list](const QString& s) {
                    if (!s.isEmpty()) list->AddItem(s);
                });
    };
    tenRows(527, QStringLiteral("Form22.List1"), f22.List1);
    tenRows(537, QStringLiteral("Form22.List2"), f22.List2);
    for (int n = 1; n <= 29; ++n)
        b.text(546 + n, name("Form21", "Text", n), f21.Text[n]);
    for (int n = 1; n <= 14; ++n)
        b.combo(575 + n, name("Form21", "Combo", n), f21.combo(n));
    b.add(590, QString(), [] { return QStringLiteral("Child Information"); });
    tenRows(591, QStringLiteral("Form21.List1"), f21.List1);
    // skipgray follows the same bare "0"/"1" rule as Check18, so any other text leaves it
    // unchanged.
    b.add(
        601, QStringLiteral("Form1.skipgray"),
        [&f1] { return f1.skipgray == 1 ? QStringLiteral("1") : QStringLiteral("0"); },
        [&f1](const QString& s) {
            if (s == QLatin1String("0") || s == QLatin1String("1")) f1.skipgray = s == QLatin1String("1");
        });
    b.add(606, QString(), [] { return number(0); });
    b.add(607, QString(), [] { return number(0); });
    b.check(608, QStringLiteral("Form11.Check5"), f11.Check5);
    // The password is written only, and restore never sets it.
    b.add(783, QStringLiteral("Form1.password"), [&f1] { return f1.password; });

    // The bindings were added window by window, not in line order. Sorting is what lets caseLines
    // walk them with one iterator, and stable_sort keeps the add order for any equal lines.
    std::stable_sort(b.all.begin(), b.all.end(),
                     [](const Binding& x, const Binding& y) { return x.line < y.line; });
    // Moving out hands back the vector without copying the stored functions.
    return std::move(b.all);
}

} // namespace

bool caseLines(Forms& forms, QStringList& lines, QStringList* sources) {
    const std::vector<Binding> all = bindings(forms);
    lines.clear();
    // The reserve is a size hint only, since the tail after the fixed part grows with the lists.
    lines.reserve(FixedLines + 40);
    if (sources) sources->clear();
    auto put = [&](const QString& text, const QString& source) {
        lines << text;
        if (sources) *sources << source;
    };
    put(QStringLiteral("QUSK16"), QString());
    auto it = all.begin();
    for (int line = 2; line <= FixedLines; ++line) {
        if (it != all.end() && it->line == line) {
            put(oneLine(it->write()), it->source);
            ++it;
        } else {
            put(QString(), QString());
        }
    }
    put(BeginStream, QString());
    QStringList lists;
    // savelists may fail partway. The rows it did produce are still appended before the false
    // return, so on failure lines ends without the dependents and without EndStream.
    const bool listsOk = affidavitlists::savelists(lists);
    for (const QString& row : lists)
        put(oneLine(row), QStringLiteral("affidavit"));
    if (!listsOk) return false;
    vb::ListBox* dependents = forms.Form1().List2;
    // The dependent count comes first, so a reader knows how many rows follow. For example, two
    // dependents give "2", then two rows, then one empty line.
    put(number(dependents->ListCount()), QString());
    for (int i = 0; i < dependents->ListCount(); ++i)
        put(oneLine(dependents->List(i)), QStringLiteral("Form1.List2"));
    // The trailing empty line appears only when there is at least one row. With none, "0" is
    // followed directly by EndStream.
    if (dependents->ListCount() > 0) put(QString(), QString());
    put(EndStream, QString());
    return true;
}

// passwordOf reads the password from the file's line numbered FixedLines.
QString passwordOf(const Content& content) {
    const QString& line = content.line(FixedLines);
    // This is a string comparison: an empty line, or one that sorts at or below a single space,
    // counts as no password. For example, " " gives an empty result, while "abc" is returned as it
    // stands.
    return line <= QStringLiteral(" ") ? QString() : line;
}

// restore applies an opened file to the windows. Every binding that has a read gets its line, in
// line order; then come the lawyer check, the affidavit lists and the dependent rows. The
// step-down, employer, child and dependent list boxes are appended to, not cleared.
void restore(Forms& forms, const Content& content, QString* otherLawyer) {
    Form1& f1 = forms.Form1();
    for (const Binding& binding : bindings(forms)) {
        // Bindings without a read, such as the calculation results and the headings, are passed
        // over, so those lines of the file have no effect.
        if (binding.read) binding.read(content.line(binding.line));
        if (binding.line == 96) f1.oold = -3;
        if (binding.line == 287) f1.f7old = 1;
    }
    if (otherLawyer) {
        const QString inFile = content.line(56).trimmed();
        const QString current = forms.Form5().lawyername.trimmed();
        *otherLawyer = inFile.compare(current, Qt::CaseInsensitive) == 0 ? QString() : inFile;
    }

    // The affidavit lists come back through the affidavit window's list boxes, as the window stores them.
    Form2& f2 = forms.Form2();
    // The i-th saved count goes to the i-th of these variables, so their order must follow the
    // order of the affidavit asset lists.
    int* const assetCounts[] = {&f1.rr, &f1.vv, &f1.ll, &f1.ss, &f1.cc, &f1.hh, &f1.oo, &f1.pp, &f1.lodlod};
    for (int i = 0; i < affidavitlists::AssetLists; ++i)
        *assetCounts[i] = content.counts[size_t(i)];
    // List3 is emptied and old1 to old11 are set to -1 before any list is stored.
    f2.List3->Clear();
    vb::Var* const flags[] = {&f2.old1, &f2.old2, &f2.old3, &f2.old4,  &f2.old5, &f2.old6,
                              &f2.old7, &f2.old8, &f2.old9, &f2.old10, &f2.old11};
    for (vb::Var* flag : flags)
        *flag = vb::Var(-1);
    // One list: its rows go into the window's list box under the list's caption, the store takes them.
    auto rebuild = [&content](int i, vb::ListBox* box, vb::Label* caption, const QString& text,
                              void (*store)(Form2&), Form2& f) {
        // A list whose saved count is zero or less is skipped entirely: no rows are added, the
        // caption is not changed and store is not called.
        if (content.counts[size_t(i)] <= 0) return;
        for (const QString& row : content.rows[size_t(i)])
            box->AddItem(row);
        // The caption is set before store runs, so store sees both the rows and the list's
        // caption. The box is emptied afterwards, ready for the next list.
        caption->setCaption(text);
        store(f);
        box->Clear();
    };
    for (int i = 0; i < affidavitlists::AssetLists; ++i)
        rebuild(i, f2.List2, f2.Label3, QLatin1String(affidavitlists::captions[size_t(i)]),
                affidavitlists::storeassets, f2);
    // Once the asset lists are done, the working boxes and Label3's caption are cleared, so
    // nothing of the last asset list remains.
    f2.List2->Clear();
    f2.Label3->setCaption(QString());
    f2.List3->Clear();
    // Every expense list gets its count in the shared table before any of them is rebuilt. The
    // asset counts went to Form1's variables instead.
    for (int i = affidavitlists::AssetLists; i < affidavitlists::installments; ++i)
        affidavitlists::lists()[size_t(i)].count = content.counts[size_t(i)];
    for (int i = affidavitlists::AssetLists; i < affidavitlists::installments; ++i)
        rebuild(i, f2.List3, f2.Label15, QLatin1String(affidavitlists::captions[size_t(i)]),
                affidavitlists::storeexpenses, f2);
    f2.List3->Clear();
    // The installments list is handled on its own, with its own box, caption text and store.
    affidavitlists::list(affidavitlists::installments).count = content.counts[affidavitlists::installments];
    rebuild(affidavitlists::installments, f2.List4, f2.Label16, QStringLiteral("Installments"),
            affidavitlists::storeinstallments, f2);
    f2.List4->Clear();

    // Dependent rows are appended to whatever List2 already holds.
    for (const QString& row : content.dependents)
        f1.List2->AddItem(row);
}

} // namespace clientfile
