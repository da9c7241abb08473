// The affidavit list store.

#include "documents/affidavit/affidavitlists.h"

#include "documents/affidavit/form2.h"
#include "platform/runtime.h"

#include <QFile>
#include <exception>

namespace affidavitlists {

// Kept in ListId order, so a caption's index is its list's index. select matches the nine asset
// captions whole and the rest by their first letters, so a menu that sets these exact texts as the
// section caption always finds its list.
const std::array<const char*, ListCount> captions = {"REAL ESTATE",
                                                     "VEHICLES",
                                                     "LIFE INSURANCE",
                                                     "SECURITIES",
                                                     "CASH AND BANK ACCOUNTS",
                                                     "HOUSEHOLD CONTENTS",
                                                     "OTHER ASSETS",
                                                     "PENSION'S, KEOGH'S, IRA'S",
                                                     "LESS OTHER DEBTS",
                                                     "Household Expenses",
                                                     "Personal and Incidental Related Expenses",
                                                     "Transportation Expenses",
                                                     "Medical Expenses",
                                                     "Educational Expenses",
                                                     "Insurance Expenses",
                                                     "Child Care",
                                                     "Child and Spouse Support",
                                                     "Recreation and Hobbies",
                                                     "Donations and Gifts",
                                                     "Monetary, Legal and Banking Expenses",
                                                     "Miscellaneous (Any Other Expenses)",
                                                     "Installments and Other Debts"};

namespace {

// How store and get recognise the expense categories and the installments by their caption's first letters.
const std::array<const char*, ExpenseLists + 1> storePrefix = {
    "Hous",      "Pers", "Tran", "Medi", "Educ", "Insu", "Child Care",
    "Child and", "Recr", "Dona", "Mone", "Misc", "Inst"};
// Each entry is nine characters long, and each is the start of the matching caption in `captions`.
// For example, "Medical E" starts "Medical Expenses", so a get finds the list from the caption the
// window sets.
const std::array<const char*, ExpenseLists + 1> getPrefix = {
    "Household", "Personal ", "Transport", "Medical E", "Education", "Insurance", "Child Car",
    "Child and", "Recreatio", "Donations", "Monetary,", "Miscellan", "Installme"};

// Built on first use and shared by the whole process; lists(), initlists() and clearlists() all
// work on this one array.
std::array<List, ListCount>& store() {
    static std::array<List, ListCount> s;
    return s;
}

// Empty until setLogFolder is called, and emptied again by passing nullptr; while it is empty,
// logFailure writes nothing.
std::function<QString()>& logFolderSource() {
    static std::function<QString()> source;
    return source;
}

// The list a caption names, among lists first to last: asset sections by the whole caption, the others by
// their first letters (`prefixes` differ between store and get).
std::optional<int> select(const QString& caption, int first, int last,
                          const std::array<const char*, ExpenseLists + 1>& prefixes) {
    // Lists below AssetLists use their own caption, and later lists use prefixes[i - AssetLists].
    // For example, "Transportation Expenses" searched over 9..20 meets "Tran" at i = 11, and the
    // installments (i = 21) use the thirteenth prefix.
    for (int i = first; i <= last; ++i) {
        const bool match = i < AssetLists
                               ? caption == QLatin1String(captions[size_t(i)])
                               : caption.startsWith(QLatin1String(prefixes[size_t(i - AssetLists)]));
        // The first list in range that matches wins, so the order of the entries decides between
        // captions that share a start.
        if (match) return i;
    }
    // No match leaves the store and the list box untouched.
    return std::nullopt;
}

void storeFrom(vb::ListBox* box, const QString& caption, int first, int last) {
    const std::optional<int> id = select(caption, first, last, storePrefix);
    if (!id) return;
    List& l = store()[size_t(*id)];
    // An empty box only zeroes the count; the old rows stay in the array uncounted, as after
    // clearlists.
    if (box->ListCount() == 0) {
        l.count = 0;
        return;
    }
    // Slot 0 is refilled with one empty text and the items follow as rows 1..n. For example, a box
    // of 3 items gives 4 slots and a count of 3.
    l.rows.assign(1, QString());
    for (int i = 0; i < box->ListCount(); ++i)
        l.rows.push_back(box->List(i));
    l.count = box->ListCount();
}

// Every counted row that holds something goes to the list box. An empty or missing row is passed over and
// the rows after it still come: the list itself stays as it is until the next store.
void getInto(vb::ListBox* box, const QString& caption, int first, int last) {
    const std::optional<int> id = select(caption, first, last, getPrefix);
    if (!id) return;
    const List& l = store()[size_t(*id)];
    // A count never set reads 0, so nothing is added. The box is not cleared here, so callers
    // clear it first.
    const int count = l.counted();
    for (int i = 1; i <= count; ++i) {
        const QString row = l.row(i);
        if (!row.isEmpty()) box->AddItem(row);
    }
}

// A store or get that fails stops where it is and leaves a line in the log; its caller goes on.
template <class F> void trapped(const char* site, F&& f) {
    // The failure number comes from a vb::Error; any other std::exception is logged as 51.
    try {
        f();
    } catch (const vb::Error& e) {
        logFailure(site, e.number());
    } catch (const std::exception&) {
        logFailure(site, 51); // the runtime's "internal error"
    }
}

} // namespace

void setLogFolder(std::function<QString()> folder) {
    logFolderSource() = std::move(folder);
}

void logFailure(const char* site, int number) {
    const auto& source = logFolderSource();
    // The folder is asked for at each failure, so a folder that changes later is still followed.
    const QString folder = source ? source() : QString();
    // Without the configuration folder there is no place of ours to write to.
    if (folder.isEmpty()) return;
    // The file name is joined straight onto the folder, so the folder text has to end with its
    // separator.
    QFile log(folder + QStringLiteral("vdl-fa.txt"));
    if (!log.open(QIODevice::Append)) return;
    // One CR LF line per failure. For example, site "M1-ga" with number 51 writes "M1-ga51".
    log.write(QByteArray(site) + QByteArray::number(number) + "\r\n");
}

std::array<List, ListCount>& lists() {
    return store();
}

void initlists() {
    // Every list goes back to its default: one empty slot 0 and a count never set.
    store() = {};
}

void clearlists() {
    // A count of 0 differs from one never set only in savelists, which writes "0" for the first
    // and an empty line for the second.
    for (List& l : store())
        l.count = 0;
}

void storeassets(Form2& f2) {
    // Assets are lists 0..8, expenses 9..20, and the installments list 21 alone, so each section
    // caption is searched only among its own lists.
    trapped("M1-v", [&f2] { storeFrom(f2.List2, f2.Label3->Caption(), 0, AssetLists - 1); });
}

void storeexpenses(Form2& f2) {
    trapped("M1-exv", [&f2] { storeFrom(f2.List3, f2.Label15->Caption(), AssetLists, AssetLists + ExpenseLists - 1); });
}

void storeinstallments(Form2& f2) {
    trapped("M1-iv", [&f2] { storeFrom(f2.List4, f2.Label16->Caption(), installments, installments); });
}

void getassets(Form2& f2) {
    trapped("M1-ga", [&f2] { getInto(f2.List2, f2.Label3->Caption(), 0, AssetLists - 1); });
}

void getexpenses(Form2& f2) {
    trapped("M1-ge", [&f2] { getInto(f2.List3, f2.Label15->Caption(), AssetLists, AssetLists + ExpenseLists - 1); });
}

void getinstallments(Form2& f2) {
    trapped("M1-gi", [&f2] { getInto(f2.List4, f2.Label16->Caption(), installments, installments); });
}

bool savelists(QStringList& out) {
    // A set count is written through vb::printNumber; a count never set becomes an empty line.
    auto countLine = [](const List& l) { return l.count ? vb::printNumber(*l.count) : QString(); };
    auto rows = [&out](const List& l) {
        const int count = l.counted();
        // Rows 1..count need count + 1 slots. For example, a count of 3 over 3 slots throws before
        // any row of that list is written, leaving the lines already appended in `out`.
        if (count >= int(l.rows.size())) throw vb::Error(vb::ErrSubscriptOutOfRange);
        for (int i = 1; i <= count; ++i)
            out << l.rows[size_t(i)];
    };
    try {
        // Each group writes all of its counts before any of its rows, so a reader learns every
        // list's length first.
        for (int i = 0; i < AssetLists; ++i)
            out << countLine(store()[size_t(i)]);
        for (int i = 0; i < AssetLists; ++i)
            rows(store()[size_t(i)]);
        for (int i = AssetLists; i < AssetLists + ExpenseLists; ++i)
            out << countLine(store()[size_t(i)]);
        for (int i = AssetLists; i < AssetLists + ExpenseLists; ++i)
            rows(store()[size_t(i)]);
        out << countLine(store()[installments]);
        rows(store()[installments]);
        return true;
    } catch (const vb::Error& e) {
        // Only vb::Error is caught here; any other exception passes on to the caller.
        logFailure("M1-sv", e.number());
        return false;
    }
}

} // namespace affidavitlists
