// Runs every case file: tests/cases/*.case, and the *.case files of the folders named by VENDREL_CASES
// (separated by ":"). A case file assigns inputs, runs the recalculation twice, and checks figures:
//
//   # a comment
//   schedule = round.schedule          guideline schedule, relative to the case file (default: the shipped
//   one) Form1.Text3 = 50000                an input: a box's text, a list's text, a tick 0/1, or a variable
//   Form1.Text27 = "  with blanks  "   double quotes keep blanks
//   expect Form5.msa = 512.34          numbers are equal when both round to the same cent
//   expect Form1.Label95 = "$512.34"   texts are compared exactly
//   expect Form1.Label59.Visible = 1   whether a control shows
//   run = split                        after the two recalculations, the split custody offset (Form5.split)
//                                      on the case's Form1.split, Form1.splitx and Form1.splity
//
// Inputs are assigned in file order without the windows' reactions (as a client file restores a case), except
// that the shared physical care tick also sets the shared-custody mark of the document window.

#include "documents/form5.h"
#include "main/form1.h"
#include "tests/engine/case_record.h"
#include "tests/support/harness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace {

struct CaseLine {
    int number = 0;
    bool expect = false;
    QString name;
    QString value;
    bool quoted = false;
};

struct CaseFile {
    QString path;
    QString schedule; // empty: the shipped schedule
    QStringList runs; // what runs after the two recalculations ("split")
    std::vector<CaseLine> lines;
    QString error; // a line the reader could not understand
};

// The value after "=": a quoted text keeps its blanks; a "#" outside quotes starts a comment.
bool splitValue(const QString& rest, QString& value, bool& quoted) {
    const QString t = rest.trimmed();
    if (t.startsWith(u'"')) {
        const int end = t.indexOf(u'"', 1);
        if (end < 0) return false;
        const QString after = t.mid(end + 1).trimmed();
        if (!after.isEmpty() && !after.startsWith(u'#')) return false;
        value = t.mid(1, end - 1);
        quoted = true;
        return true;
    }
    const int hash = t.indexOf(u'#');
    value = (hash < 0 ? t : t.left(hash)).trimmed();
    quoted = false;
    return true;
}

CaseFile readCase(const QString& path) {
    CaseFile file;
    file.path = path;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        file.error = QStringLiteral("cannot read the file");
        return file;
    }
    const QStringList lines =
        QString::fromUtf8(f.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const int eq = line.indexOf(u'=');
        const QString where = QStringLiteral("line %1: ").arg(i + 1);
        if (eq < 0) {
            file.error = where + QStringLiteral("no \"=\" in \"%1\"").arg(line);
            return file;
        }
        CaseLine c;
        c.number = i + 1;
        QString left = line.left(eq).trimmed();
        if (left.startsWith(QLatin1String("expect "))) {
            c.expect = true;
            left = left.mid(7).trimmed();
        }
        c.name = left;
        if (!splitValue(line.mid(eq + 1), c.value, c.quoted)) {
            file.error = where + QStringLiteral("unclosed quote in \"%1\"").arg(line);
            return file;
        }
        if (!c.expect && c.name == QLatin1String("schedule")) {
            file.schedule = QFileInfo(path).dir().filePath(c.value);
            continue;
        }
        if (!c.expect && c.name == QLatin1String("run")) {
            if (c.value != QLatin1String("split")) {
                file.error = where + QStringLiteral("nothing called \"%1\" to run").arg(c.value);
                return file;
            }
            file.runs << c.value;
            continue;
        }
        file.lines.push_back(c);
    }
    return file;
}

std::vector<std::string> caseFiles() {
    QStringList folders = {QStringLiteral(VENDREL_TESTS_DIR "/cases")};
    const QString extra = qEnvironmentVariable("VENDREL_CASES");
    for (const QString& folder : extra.split(u':', Qt::SkipEmptyParts))
        folders << folder;
    std::vector<std::string> files;
    for (const QString& folder : folders) {
        QStringList found;
        for (const QFileInfo& fi :
             QDir(folder).entryInfoList({QStringLiteral("*.case")}, QDir::Files, QDir::Name))
            found << fi.absoluteFilePath();
        for (const QString& f : found)
            files.push_back(f.toStdString());
    }
    return files;
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = QFileInfo(QString::fromStdString(info.param)).completeBaseName().toStdString();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name + "_" + std::to_string(info.index);
}

bool isNumber(const QString& text, double& value) {
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok;
}

class CaseFiles : public AppTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(CaseFiles, FiguresMatch) {
    const CaseFile file = readCase(QString::fromStdString(GetParam()));
    const std::string where = file.path.toStdString();
    ASSERT_TRUE(file.error.isEmpty()) << where << ": " << file.error.toStdString();
    if (!file.schedule.isEmpty()) {
        ASSERT_TRUE(QFileInfo::exists(file.schedule))
            << where << ": no schedule " << file.schedule.toStdString();
        QFile::remove(programFolder() + "vdlnoc_july.txt");
        ASSERT_TRUE(QFile::copy(file.schedule, programFolder() + "vdlnoc_july.txt"));
    }
    Forms& forms = start();
    CaseRecord record(forms);
    Form5& f5 = forms.Form5();
    Form1& f1 = forms.Form1();

    for (const CaseLine& line : file.lines) {
        if (line.expect) continue;
        const QString error = record.assign(line.name, line.value);
        ASSERT_TRUE(error.isEmpty()) << where << ":" << line.number << ": " << error.toStdString();
        if (line.name == QLatin1String("Form1.Check17")) f5.Check3->setValueQuietly(f1.Check17->Value());
    }
    f5.calc_july();
    f5.calc_july();
    for (const QString& run : file.runs)
        if (run == QLatin1String("split")) f5.split();

    for (const CaseLine& line : file.lines) {
        if (!line.expect) continue;
        const std::optional<vb::Var> actual = record.value(line.name);
        if (!actual) {
            ADD_FAILURE() << where << ":" << line.number << ": unknown name " << line.name.toStdString();
            continue;
        }
        double expected = 0;
        if (!line.quoted && isNumber(line.value, expected)) {
            const double value = actual->num();
            EXPECT_EQ(vb::roundCents(value), vb::roundCents(expected))
                << where << ":" << line.number << ": " << line.name.toStdString() << " expected "
                << line.value.toStdString() << " but is " << vb::plainNumber(value).toStdString();
        } else {
            EXPECT_EQ(actual->text(), line.value)
                << where << ":" << line.number << ": " << line.name.toStdString() << " expected \""
                << line.value.toStdString() << "\" but is \"" << actual->text().toStdString() << "\"";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CaseFiles, ::testing::ValuesIn(caseFiles()), testName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CaseFiles);

} // namespace
