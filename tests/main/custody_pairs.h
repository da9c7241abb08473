/*
 * exchangedPairs wraps every exchanged control or Form5 field in a Side of text accessors and
 * groups them into Pairs tagged by kind; fillDistinct writes values, snapshot reads them into a
 * map keyed by form-qualified name, and differences lists the names whose values changed between
 * two maps. The Sides capture raw control pointers and references to Form5 fields, so the forms
 * must stay loaded for as long as the returned vector is used. afterTwoExchanges adjusts a saved
 * snapshot for the empty income-source ticks, which come back as "0" after two exchanges. Tests
 * call them in that order: build, fill, snapshot, act, snapshot again, compare.
 */
#pragma once
// Every noncustodial/custodial pair that "Reverse" exchanges, as text, so that tests can fill both sides
// with distinct values, take a snapshot and compare.

#include "documents/affidavit/form2.h"
#include "documents/form5.h"
#include "adjustments/form11.h"
#include "adjustments/form7.h"
#include "main/form1.h"
#include "tools/form22.h"

#include <QSignalBlocker>
#include <functional>
#include <map>
#include <ostream>
#include <vector>

// Readable values in the failure messages of these tests.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace custodytest {

// One side of a pair, read and written as text whatever the control holds; watch and items are
// left empty for Form5 variables, so callers test them before calling.
struct Side {
    // Form-qualified, e.g. "Form1.Text1"; it is the key in a snapshot, so two Sides with the same
    // name would collapse into one entry.
    QString name;
    std::function<QString()> get;
    std::function<void(const QString&)> set;
    std::function<void(std::function<void()>)> watch; // counts the reactions the control runs
    std::function<QStringList()> items = {};          // the items of a list
};

// The watch hook replaces the box's Change handler with the counter, so any handler the box had is
// gone for the rest of that test.
inline Side text(vb::TextBox* b, const QString& form) {
    return {form + u'.' + b->Name, [b] { return b->Text(); }, [b](const QString& v) { b->setText(v); },
            [b](std::function<void()> f) { b->Change = f; }};
}
// The watch hook installs the same counter as both Click and Change handler, and items lists every
// entry of the combo, which fillDistinct uses to pick real values.
inline Side combo(vb::ComboBox* c, const QString& form) {
    return {form + u'.' + c->Name, [c] { return c->Text(); },
            [c](const QString& v) {
                // Qt signals from the combo are held until the setter returns, so choosing the
                // item does not fire its own signal handlers.
                const QSignalBlocker block(c);
                const int i = c->findText(v);
                // A value found in the list selects that item; the edit text is then set in either
                // case, so a value missing from the list still shows, with the selection left
                // unchanged.
                if (i >= 0) c->setCurrentIndex(i);
                c->setEditText(v);
            },
            [c](std::function<void()> f) {
                c->Click = f;
                c->Change = f;
            },
            [c] {
                QStringList l;
                for (int i = 0; i < c->ListCount(); ++i)
                    l << c->List(i);
                return l;
            }};
}
// The value travels as "0" or "1"; a text that is not a number turns into 0 through
// QString::toInt, and setValueQuietly is used for writing.
inline Side check(vb::CheckBox* c, const QString& form) {
    return {form + u'.' + c->Name, [c] { return QString::number(c->Value()); },
            [c](const QString& v) { c->setValueQuietly(v.toInt()); },
            [c](std::function<void()> f) { c->Click = f; }};
}
// Binds to a Form5 string field by reference; there is no control, so the name is always prefixed
// "Form5." and watch stays empty.
inline Side var(QString& s, const QString& name) {
    return {QStringLiteral("Form5.") + name, [&s] { return s; }, [&s](const QString& v) { s = v; }, {}};
}
// An income-source tick: "" is the empty value, anything else a number.
inline Side tick(vb::Var& t, const QString& name) {
    return {QStringLiteral("Form5.") + name,
            [&t] { return t.isEmpty() ? QString() : vb::plainNumber(t.num()); },
            [&t](const QString& v) { t = v.isEmpty() ? vb::Var() : vb::Var(v.toDouble()); },
            {}};
}

// kind decides how fillDistinct chooses values and, in the tests, whether an empty value is
// expected back as "0"; ncp is always the first Side given.
struct Pair {
    Side ncp, cp;
    enum Kind { Text, Combo, Check, Variable, Tick } kind;
};

// The pairs of the case. The filing statuses are listed apart: they move only in split custody.
inline std::vector<Pair> exchangedPairs(Forms& forms) {
    std::vector<Pair> out;
    Form1& f1 = forms.Form1();
    const QString m = QStringLiteral("Form1");
    // Text boxes of Form1 are fetched by number; in each {a, b} the first is the noncustodial
    // side, e.g. {12, 20} pairs Text12 with Text20.
    for (auto [a, b] : std::initializer_list<std::pair<int, int>>{{1, 2},
                                                                  {3, 4},
                                                                  {5, 6},
                                                                  {7, 8},
                                                                  {9, 10},
                                                                  {27, 33},
                                                                  {28, 34},
                                                                  {29, 35},
                                                                  {30, 36},
                                                                  {11, 19},
                                                                  {12, 20},
                                                                  {13, 21},
                                                                  {14, 22},
                                                                  {15, 23},
                                                                  {16, 24},
                                                                  {17, 25},
                                                                  {18, 26},
                                                                  {31, 32}})
        out.push_back({text(f1.textBox(a), m), text(f1.textBox(b), m), Pair::Text});
    // Check box n pairs with n + 8, e.g. n = 3 gives boxes 3 and 11.
    for (int n = 1; n <= 8; ++n)
        out.push_back({check(f1.checkBox(n), m), check(f1.checkBox(n + 8), m), Pair::Check});
    for (auto [a, b] :
         std::initializer_list<std::pair<int, int>>{{1, 2}, {3, 6}, {4, 5}, {7, 8}, {9, 10}, {15, 17}})
        out.push_back({combo(f1.comboBox(a), m), combo(f1.comboBox(b), m), Pair::Combo});

    Form7& f7 = forms.Form7();
    const QString s7 = QStringLiteral("Form7");
    for (auto [a, b] :
         {std::pair{f7.Text1, f7.Text5}, {f7.Text2, f7.Text6}, {f7.Text3, f7.Text7}, {f7.Text4, f7.Text8}})
        out.push_back({text(a, s7), text(b, s7), Pair::Text});
    out.push_back({combo(f7.Combo1, s7), combo(f7.Combo2, s7), Pair::Combo});
    out.push_back({combo(f7.Combo3, s7), combo(f7.Combo4, s7), Pair::Combo});

    Form11& f11 = forms.Form11();
    const QString s11 = QStringLiteral("Form11");
    for (auto [a, b] : {std::pair{f11.Text31, f11.Text40},
                        {f11.Text32, f11.Text41},
                        {f11.Text37, f11.Text42},
                        {f11.Text38, f11.Text43},
                        {f11.Text39, f11.Text44},
                        {f11.Text73, f11.Text74},
                        {f11.Text1, f11.Text5},
                        {f11.Text2, f11.Text6},
                        {f11.Text3, f11.Text7},
                        {f11.Text4, f11.Text8}})
        out.push_back({text(a, s11), text(b, s11), Pair::Text});
    out.push_back({check(f11.Check2, s11), check(f11.Check3, s11), Pair::Check});

    Form2& f2 = forms.Form2();
    const QString s2 = QStringLiteral("Form2");
    for (auto [a, b] : {std::pair{f2.Text6, f2.Text7},
                        {f2.Text8, f2.Text20},
                        {f2.Text1, f2.Text21},
                        {f2.Text9, f2.Text22},
                        {f2.Text2, f2.Text23},
                        {f2.Text10, f2.Text24}})
        out.push_back({text(a, s2), text(b, s2), Pair::Text});

    Form5& f5 = forms.Form5();
// Token pasting builds both field names and the name strings: PARTY(city) pushes var(f5.pcity,
// "pcity") as the noncustodial side and var(f5.rcity, "rcity") as the custodial one, the literals
// joining through adjacent string concatenation.
#define PARTY(field)                                                                                         \
    out.push_back({var(f5.p##field, "p" #field), var(f5.r##field, "r" #field), Pair::Variable})
    PARTY(street);
    PARTY(city);
    PARTY(state);
    PARTY(zip);
    PARTY(streetm);
    PARTY(citym);
    PARTY(statem);
    PARTY(zipm);
    PARTY(homephone);
    PARTY(workphone);
    PARTY(ssn);
    PARTY(countyrez);
    PARTY(dob);
    PARTY(mdate);
    PARTY(dln);
    PARTY(emp1name);
    PARTY(emp1street);
    PARTY(emp1city);
    PARTY(emp1state);
    PARTY(emp1zip);
    PARTY(emp1phone);
    PARTY(emp1gyi);
    PARTY(emp2name);
    PARTY(emp2street);
    PARTY(emp2city);
    PARTY(emp2state);
    PARTY(emp2zip);
    PARTY(emp2phone);
    PARTY(emp2gyi);
#undef PARTY
    out.push_back({var(f5.incimpp, "incimpp"), var(f5.incimpr, "incimpr"), Pair::Variable});
    out.push_back({var(f5.estincp, "estincp"), var(f5.estincr, "estincr"), Pair::Variable});
    // The two tick pairs come last and sit at consecutive positions, so fillDistinct gives one of
    // them an even index and the other an odd one.
    out.push_back({tick(f5.pincsource1check, "pincsource1check"),
                   tick(f5.rincsource1check, "rincsource1check"), Pair::Tick});
    out.push_back({tick(f5.pincsource2check, "pincsource2check"),
                   tick(f5.rincsource2check, "rincsource2check"), Pair::Tick});
    return out;
}

// Gives both sides of every pair distinct values. Ticks: the first pair has an empty NCP tick.
inline void fillDistinct(std::vector<Pair>& pairs) {
    // The position counts pairs of every kind, so the values depend on order: pair 0, a text pair,
    // gets "1000" and "5000", and pair 17 gets "1017" and "5017".
    int i = 0;
    for (Pair& p : pairs) {
        switch (p.kind) {
        case Pair::Text:
        case Pair::Variable:
            p.ncp.set(QString::number(1000 + i));
            p.cp.set(QString::number(5000 + i));
            break;
        case Pair::Check:
            // Odd positions write 1 on the noncustodial side and 0 on the custodial, even ones the
            // reverse, so the two sides always differ.
            p.ncp.set(i % 2 ? QStringLiteral("1") : QStringLiteral("0"));
            p.cp.set(i % 2 ? QStringLiteral("0") : QStringLiteral("1"));
            break;
        case Pair::Combo: {
            // Two different items of the list: the second and the third, or the second and the first.
            const QStringList l = p.ncp.items();
            p.ncp.set(l.value(1));
            p.cp.set(l.size() > 2 ? l.value(2) : l.value(0));
            break;
        }
        case Pair::Tick:
            // An even position leaves the noncustodial tick empty and the custodial at 1; an odd
            // one gives 1 and 0.
            p.ncp.set(i % 2 ? QStringLiteral("1") : QString());
            p.cp.set(i % 2 ? QStringLiteral("0") : QStringLiteral("1"));
            break;
        }
        ++i;
    }
}

// Every value of every pair, by name.
inline std::map<QString, QString> snapshot(const std::vector<Pair>& pairs) {
    // std::map keeps the names sorted, so two snapshots line up name by name.
    std::map<QString, QString> out;
    for (const Pair& p : pairs) {
        out[p.ncp.name] = p.ncp.get();
        out[p.cp.name] = p.cp.get();
    }
    return out;
}

// A snapshot as two exchanges leave it: an empty income-source tick comes back as 0.
inline std::map<QString, QString> afterTwoExchanges(std::map<QString, QString> s) {
    for (auto& [name, value] : s)
        if (name.contains(QStringLiteral("incsource")) && value.isEmpty()) value = QStringLiteral("0");
    return s;
}

// The names whose values differ between two snapshots, with both values; empty when they agree.
inline std::string differences(const std::map<QString, QString>& before,
                               const std::map<QString, QString>& after) {
    std::string out;
    // insert does not overwrite existing keys, so the copy of before gains only the names found
    // just in after, giving the union of both.
    std::map<QString, QString> all = before;
    all.insert(after.begin(), after.end());
    for (const auto& [name, value] : all) {
        const auto b = before.find(name), a = after.find(name);
        const QString vb_ = b == before.end() ? QStringLiteral("<none>") : b->second;
        const QString va = a == after.end() ? QStringLiteral("<none>") : a->second;
        if (vb_ != va)
            out += (name + QStringLiteral(": ") + vb_ + QStringLiteral(" -> ") + va + u'\n').toStdString();
    }
    return out;
}

} // namespace custodytest
