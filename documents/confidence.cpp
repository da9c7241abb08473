// The confidential information form: the shipped template, its placeholders filled with the case's data.

#include "documents/form5.h"
#include "documents/road.h"
#include "main/form1.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/textfile.h"
#include "tools/form22.h"

#include <QLocale>

namespace {

// The run-time error of a call with an argument out of its range, which a malformed line raises.
constexpr int InvalidArgument = 5;

// A template or case datum whose shape the form cannot take: the error, the step and a line naming what it
// concerns.
struct ShapeError {
    // This is the step value shown in the error message, which tells where in the template the
    // failure happened.
    int step;
    QString detail;
};

// The template's lines: a line ends at a carriage return, which a line feed may follow.
QStringList templateLines(const QString& text) {
    // For example, "a\r\nb\r" splits into "a", "\nb" and "". The trailing empty piece is dropped
    // and the leading line feed removed, giving "a" and "b".
    QStringList lines = text.split(u'\r');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (int i = 1; i < lines.size(); ++i)
        if (lines[i].startsWith(u'\n')) lines[i].remove(0, 1);
    return lines;
}

// Replaces the first occurrence of a placeholder, dropping `drop` characters after it; a line laid out for
// fewer characters than that is damaged.
void fill(QString& line, const QString& placeholder, const QString& value, int drop, int step) {
    // Only the first occurrence is replaced, and a missing placeholder leaves the line as it was.
    // For example, with "<docket>X rest" and drop 1, end is 9, so the line becomes the value
    // followed by " rest".
    const qsizetype at = line.indexOf(placeholder);
    if (at < 0) return;
    const qsizetype end = at + placeholder.size() + drop;
    if (end > line.size())
        throw ShapeError{step, QStringLiteral("The placeholder %1 lacks the %2 character(s) the form drops after it.")
                                   .arg(placeholder)
                                   .arg(drop)};
    line = line.left(at) + value + line.mid(end);
}

QString ordinalSuffix(int day) {
    // Days 11, 12 and 13 take "th" despite ending in 1, 2 or 3, while 21 gives "st" and 22 gives
    // "nd".
    if (day % 100 >= 11 && day % 100 <= 13) return QStringLiteral("th");
    switch (day % 10) {
    case 1:
        return QStringLiteral("st");
    case 2:
        return QStringLiteral("nd");
    case 3:
        return QStringLiteral("rd");
    default:
        return QStringLiteral("th");
    }
}

} // namespace

void Form5::doconfidence() {
    if (petitioner.isEmpty()) petitioner = QStringLiteral("C");
    const QString message = QStringLiteral("An error occured generating the Confidentiality Form.  ");
    Form1& f1 = forms.Form1();
    // fhh stays empty until the whole document has been built. Every error path returns before the
    // assignment at the end.
    fhh.clear();
    int step = 0;
    QString doc;
    try {
        forms.Form22().employervariables();
        const QString templatePath = f1.ap + QStringLiteral("confidentialform.rtf");
        QByteArray templateBytes;
        try {
            // Only an out-of-memory error is treated as a file too large to load. Any other read
            // error goes to the outer handler.
            templateBytes = textfile::readBytes(templatePath, textfile::kDataFileLimit);
        } catch (const vb::Error& e) {
            if (e.number() != vb::ErrOutOfMemory) throw;
            f1.tooLarge(templatePath);
            return;
        }
        const QStringList lines = templateLines(textfile::decode(templateBytes));
        // Any petitioner value other than "C" puts the noncustodial parent in the petitioner's
        // place.
        const bool custodialPetitions = petitioner == QLatin1String("C");
        const QString ncp = f1.Text1->Text(), cp = f1.Text2->Text();
        auto rtf = [](const QString& typed) { return road::rtfText(typed); };
        const QString petitionerName = rtf((custodialPetitions ? cp : ncp).toUpper());
        const QString respondentName = rtf((custodialPetitions ? ncp : cp).toUpper());

        // The petitioner's own data and the respondent's: the record keeps them per parent.
        struct Party {
            const QString *street, *city, *state, *zip, *ssn, *dl, *dob, *phone;
        };
        const Party ncParty{&pstreet, &pcity, &pstate, &pzip, &pssn, &pdln, &pdob, &phomephone};
        const Party cParty{&rstreet, &rcity, &rstate, &rzip, &rssn, &rdln, &rdob, &rhomephone};
        // The "p" fields belong to the noncustodial parent and the "r" fields to the custodial
        // one. pet and res pick between them by who petitions.
        const Party& pet = custodialPetitions ? cParty : ncParty;
        const Party& res = custodialPetitions ? ncParty : cParty;
        // This gives the party placeholders a step value that depends on which parent petitions,
        // so an error message also shows the side.
        const int partyStep = custodialPetitions ? 3333 : 4444;

        // The line is a copy, so the fills change only what is appended to doc.
        for (QString line : lines) {
            step = 0;
            fill(line, QStringLiteral("<county>"), rtf(county.toUpper()), 1, step);
            fill(line, QStringLiteral("<petitionername>"), petitionerName, 0, step);
            fill(line, QStringLiteral("<respondentname>"), respondentName, 0, step);
            // The docket is written with a leading space, and one template character after the
            // placeholder is dropped.
            fill(line, QStringLiteral("<docket>"), QStringLiteral(" ") + rtf(docket.toUpper()), 1, step);
            step = partyStep;
            const struct {
                const char* placeholder;
                const QString* value;
                int drop;
            } party[] = {
                {"<petitioneraddress>", pet.street, 1},
                {"<petitionercity>", pet.city, 1},
                {"<petitionerstate>", pet.state, 1},
                {"<petitionerzip>", pet.zip, 0},
                {"<petitionerssn>", pet.ssn, 2},
                {"<petitionerdl>", pet.dl, 0},
                {"<petitionerdob>", pet.dob, 1},
                {"<petitionerphone>", pet.phone, 0},
                {"<petitioneremployer1>", &pemp1name, 0},
                {"<petitioneremployer1address>", &pemp1street, 0},
                {"<petitioneremployer1city>", &pemp1city, 1},
                {"<petitioneremployer1state>", &pemp1state, 1},
                {"<petitioneremployer1zip>", &pemp1zip, 0},
                {"<petitioneremployer1phone>", &pemp1phone, 0},
                {"<respondentaddress>", res.street, 0},
                {"<respondentcity>", res.city, 1},
                {"<respondentstate>", res.state, 0},
                {"<respondentzip>", res.zip, 0},
                {"<respondentssn>", res.ssn, 2},
                {"<respondentdl>", res.dl, 0},
                {"<respondentdob>", res.dob, 1},
                {"<respondentphone>", res.phone, 0},
                {"<respondentemployer1>", &remp1name, 0},
                {"<respondentemployer1address>", &remp1street, 0},
                {"<respondentemployer1city>", &remp1city, 1},
                {"<respondentemployer1state>", &remp1state, 1},
                {"<respondentemployer1zip>", &remp1zip, 1},
                {"<respondentemployer1phone>", &remp1phone, 1},
            };
            // The placeholders are filled in table order. Each ends with '>', so a short name such
            // as "<petitioneremployer1>" cannot match inside "<petitioneremployer1address>".
            for (const auto& p : party)
                fill(line, QString::fromLatin1(p.placeholder), rtf(*p.value), p.drop, step);

            if (line.contains(QLatin1String("Child/Children"))) {
                step = 5555;
                line += QStringLiteral("\\par\\par");
                for (int i = 0; i < f1.List2->ListCount(); ++i) {
                    const QString row = f1.List2->List(i);
                    const qsizetype slash = row.indexOf(u'/');
                    // The birth date is read as starting two characters before the first slash. A
                    // row with no slash, or a slash in position 0 or 1, cannot be laid out.
                    if (slash < 2)
                        throw ShapeError{step, QStringLiteral("The dependent row \"%1\" has no birth date.")
                                                   .arg(row.trimmed())};
                    const qsizetype dob = slash - 2;
                    // The social security number follows the birth date and the four marks.
                    const QString ssn = row.mid(dob + 17).section(u' ', 0, 0);
                    line += QStringLiteral("(%1) ").arg(i + 1) + rtf(row.left(dob).trimmed()) +
                            QStringLiteral("\\par      SSN: ") + rtf(ssn) + QStringLiteral("   DOB: ") +
                            rtf(row.mid(dob, 8)) + QStringLiteral("\\par\\par");
                }
            }
            if (line.contains(QLatin1String("Dated this "))) {
                step = 100;
                // The date is inserted after the line's first 12 characters, so a shorter line is
                // rejected.
                if (line.size() < 12)
                    throw ShapeError{step, QStringLiteral("The dating line \"%1\" is too short.").arg(line)};
                const QDate today = platform::today();
                // For example, day 22 gives "22nd day of ", then the C locale's full month name, a
                // comma, the year and a full stop.
                const QString date = QString::number(today.day()) + ordinalSuffix(today.day()) +
                                     QStringLiteral(" day of ") +
                                     QLocale::c().standaloneMonthName(today.month(), QLocale::LongFormat) +
                                     QStringLiteral(", ") + QString::number(today.year()) + QStringLiteral(".");
                line = line.left(12) + date + line.mid(12);
            }
            step = 110;
            // Lines are joined with no separator, because the carriage returns were removed when
            // splitting.
            doc += line;
        }
    } catch (const vb::Error& e) {
        // Platform errors report their own error number together with the step.
        vb::MsgBox(message + QString::number(e.number()) + QStringLiteral(", ") + QString::number(step));
        return;
    } catch (const ShapeError& e) {
        // Shape errors report the out-of-range error number and the step, then the detail on a
        // line of its own.
        vb::MsgBox(message + QString::number(InvalidArgument) + QStringLiteral(", ") +
                   QString::number(e.step) + QStringLiteral("\r\n") + e.detail);
        return;
    }
    fhh = doc;
    road::run(forms, {QStringLiteral("~conf.rtf"), message}, fhh);
}
