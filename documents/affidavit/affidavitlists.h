#pragma once
// The affidavit list store: the twenty-two lists of the financial affidavit (nine asset sections, twelve
// expense categories, the installments), each an array of fixed-column rows numbered from 1 and a count. The
// affidavit window's list boxes are the editing copies; the store is the lasting copy that the documents read
// and the client file saves and restores.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class Form2;

namespace affidavitlists {

// The lists in the order the client file keeps them.
enum ListId {
    realestate,
    vehicles,
    lifeinsurance,
    securities,
    cashaccounts,
    householdcontents,
    otherassets,
    pensionaccounts,
    otherdebts,
    householdexp,
    personalexp,
    transportationexp,
    medicalexp,
    educationalexp,
    insuranceexp,
    childcareexp,
    supportexp,
    recreationexp,
    donationsexp,
    monetaryexp,
    miscexp,
    installments,
    ListCount
};
constexpr int AssetLists = 9;
constexpr int ExpenseLists = 12;

// One list: rows 1..count live in rows[1..]; rows[0] is unused. A count never set since start-up is empty
// and reads as 0.
struct List {
    std::vector<QString> rows{QString()};
    std::optional<int> count;
    int counted() const { return count.value_or(0); }
    // Row i (1-based); a slot never filled reads as the empty text.
    QString row(int i) const { return i >= 1 && i < int(rows.size()) ? rows[size_t(i)] : QString(); }
};

// The captions the affidavit window's section menu gives each list.
extern const std::array<const char*, ListCount> captions;

// Where the affidavit's error log "vdl-fa.txt" lies: the configuration folder, asked for at each failure.
void setLogFolder(std::function<QString()> folder);
// One line in the error log: the site's code followed by the failure number.
void logFailure(const char* site, int number);

// The store for the whole process.
std::array<List, ListCount>& lists();
inline List& list(ListId id) {
    return lists()[size_t(id)];
}

// Every count back to never set (the main window's load, once per start of the program).
void initlists();
// Every count to 0; the rows stay in the arrays, uncounted.
void clearlists();
// Copy the items of the window's list box into the list its section caption names.
void storeassets(Form2& f2);
void storeexpenses(Form2& f2);
void storeinstallments(Form2& f2);
// Append the rows of the list the section caption names to the window's list box; empty rows are passed over.
void getassets(Form2& f2);
void getexpenses(Form2& f2);
void getinstallments(Form2& f2);
// The lines of the client file's list part: the nine asset counts, their rows, the twelve expense counts,
// their rows, the installment count and its rows. False when a list cannot be written (a count beyond its
// rows); the failure is logged and `out` holds what was written before it.
bool savelists(QStringList& out);

} // namespace affidavitlists
