// Damaged, foreign and oversized files at start-up: each gives a clear message or its default, never a wrong
// figure, a silent exit or a hang.

#include "documents/form5.h"
#include "adjustments/form7.h"
#include "main/form1.h"
#include "platform/textfile.h"
#include "tests/support/bounds.h"
#include "tests/support/harness.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <unistd.h>

namespace {

const qint64 HundredMB = 100LL * 1024 * 1024;
const QString CalcFailure = QStringLiteral("---Primary Calculation Module---");

class DamagedFiles : public AppTest {
  public:
    using AppTest::configFolder;
    using AppTest::programFolder;
    using AppTest::readFile;
    using AppTest::writeFile;
    // A large file made quickly: `head`, then a sparse run of zero bytes up to `size`.
    void writeLarge(const QString& path, const QByteArray& head, qint64 size) {
        // A failed resize records a fatal failure and returns from this helper only, so the
        // calling case still goes on to start-up. Resizing pads with zero bytes after `head`, so
        // start-up sees `head` followed by about 100 MB of zeros.
        writeFile(path, head);
        QFile f(path);
        ASSERT_TRUE(f.resize(size));
    }
    // The folder and the name are joined with no separator added. The expected messages use the
    // same joining, with {C} followed directly by the file name.
    QString config(const char* name) const { return configFolder() + QString::fromLatin1(name); }
    QString program(const char* name) const { return programFolder() + QString::fromLatin1(name); }
};

// ---- A table of damaged files through start-up
// -------------------------------------------------------------------------------------------------------

struct DamagedCase {
    // Also the parameter name given to the test framework at instantiation, so each name must be
    // unique and use only letters, digits and underscores.
    const char* name;
    // Runs on the fixture before start(), so it can write, cut, enlarge or replace files that
    // start-up will read.
    std::function<void(DamagedFiles&)> damage;
    // The messages start-up shows, by the start of their text ({P} the program folder, {C} the configuration
    // folder); empty: none.
    QStringList messages;
    // May be empty; the test calls it only when set. It runs after the message comparison, with
    // the forms start-up returned.
    std::function<void(DamagedFiles&, Forms&)> check;
};

// A failing case is named in the test's output, not dumped as bytes.
void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.name;
}

// Joins the file helpers with the parameter interface, so each table row runs as its own test on a
// fresh fixture.
class DamagedStartup : public DamagedFiles, public ::testing::WithParamInterface<DamagedCase> {};

// The order is fixed: damage the files, note the bytes read so far, start, compare the dialogs in
// order, then run the case's own check.
TEST_P(DamagedStartup, ShowsItsMessageAndLeavesNoWrongFigure) {
    const DamagedCase& c = GetParam();
    c.damage(*this);
    // Taken after the damage step, so the limit below counts only what start-up reads, not the
    // writing done by `damage`.
    const qint64 before = bytesRead();
    Forms& forms = start();
    // Start-up reads what a sound installation holds, and nothing of a damaged file that is far too large.
    EXPECT_LT(bytesRead() - before, textfile::kDataFileLimit);
    QStringList shown = dialogs.texts();
    // The counts must match exactly, so an extra or missing message fails here. The failure output
    // lists every shown text, separated by '|'.
    ASSERT_EQ(shown.size(), c.messages.size()) << shown.join(u'|').toStdString();
    for (int i = 0; i < shown.size(); ++i) {
        QString expected = c.messages[i];
        // For example, "Unable to use the file: \r\n\r\n{C}2016Vendrel.lock" becomes the same text
        // with the real configuration folder in place of {C}.
        expected.replace(QStringLiteral("{P}"), programFolder()).replace(QStringLiteral("{C}"), configFolder());
        // A prefix match, so any text start-up adds after the expected start does not fail the
        // case.
        EXPECT_TRUE(shown[i].startsWith(expected)) << shown[i].toStdString();
    }
    if (c.check) c.check(*this, forms);
}

const QString ZeroIncome = QStringLiteral("$30.00"); // the minimum support of one child

// Each row damages one file, or none in the first row, which sets the baseline. Most rows expect
// no message and check that start-up fell back to the value the code keeps without the file.
DamagedCase cases[] = {
    {"sound_installation", [](DamagedFiles&) {}, {},
     [](DamagedFiles&, Forms& f) { EXPECT_EQ(f.Form1().Label95->Caption(), ZeroIncome); }},
    {"empty_schedule",
     [](DamagedFiles& t) { t.writeFile(t.programFolder() + "vdlnoc_july.txt", ""); },
     {QStringLiteral("62---Primary Calculation Module---88"), QStringLiteral("Major error")},
     [](DamagedFiles&, Forms& f) {
         // An empty caption shows that the failed schedule left no figure at all. A value taken
         // from past the end of the table would fail here.
         EXPECT_EQ(f.Form1().Label95->Caption(), QString()) << "not the beyond-schedule amount";
         EXPECT_EQ(f.Form5().msa, 0);
     }},
    {"schedule_cut_to_20_lines",
     [](DamagedFiles& t) {
         // Copies the first 20 lines of the shipped schedule from the build's data folder.
         // readLine keeps each line's own ending, so the cut file keeps the original line breaks.
         QFile shipped(QStringLiteral(VENDREL_DATA_DIR) + "/vdlnoc_july.txt");
         ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
         QByteArray cut;
         for (int i = 0; i < 20; ++i)
             cut += shipped.readLine();
         t.writeFile(t.programFolder() + "vdlnoc_july.txt", cut);
     },
     {}, // the zero-income case is looked up in the first rows
     [](DamagedFiles&, Forms& f) { EXPECT_EQ(f.Form1().Label95->Caption(), ZeroIncome); }},
    {"schedule_of_100_MB",
     [](DamagedFiles& t) { t.writeLarge(t.programFolder() + "vdlnoc_july.txt", "0,0,0,0,0,0\r\n", HundredMB); },
     {QStringLiteral("7---Primary Calculation Module---86"), QStringLiteral("Major error")},
     [](DamagedFiles&, Forms& f) { EXPECT_EQ(f.Form1().Label95->Caption(), QString()); }},
    {"surtax_list_of_100_MB",
     [](DamagedFiles& t) { t.writeLarge(t.programFolder() + "vdlsrtx.txt", "Ames  3%\n", HundredMB); },
     {QStringLiteral("The file \r\n\r\n") + QStringLiteral("{P}vdlsrtx.txt")},
     [](DamagedFiles&, Forms& f) {
         // A refused surtax list leaves both lists empty. The income figure is still computed, as
         // the check at the end of this row shows.
         EXPECT_EQ(f.Form7().Combo3->ListCount(), 0);
         EXPECT_EQ(f.Form7().Combo4->ListCount(), 0);
         EXPECT_EQ(f.Form1().Label95->Caption(), ZeroIncome);
     }},
    {"colour_of_100_MB",
     [](DamagedFiles& t) { t.writeLarge(t.config("vdl-ccolor.txt"), "255\r\n", HundredMB); }, {},
     [](DamagedFiles& t, Forms& f) {
         const QColor before = f.Form1().Text2->BackColor();
         // Measured again around this single call, so only the bytes that ccolors reads count
         // against the settings limit.
         const qint64 read = bytesRead();
         f.Form1().ccolors(); // as on every activation of the main window
         EXPECT_LT(bytesRead() - read, textfile::kSettingsFileLimit) << "refused unread";
         EXPECT_EQ(f.Form1().Text2->BackColor(), before) << "a damaged colour file leaves the colours";
         // The file still has its full size, so neither start-up nor ccolors truncated or rewrote
         // it.
         EXPECT_EQ(QFileInfo(t.config("vdl-ccolor.txt")).size(), HundredMB);
     }},
    {"document_defaults_of_100_MB",
     [](DamagedFiles& t) { t.writeLarge(t.config("vdlmem.txt"), "Polk\r\n", HundredMB); }, {},
     [](DamagedFiles&, Forms& f) { EXPECT_EQ(f.Form5().county, QString()); }},
    {"wallpaper_choice_with_a_byte_order_mark",
     [](DamagedFiles& t) { t.writeFile(t.config("vdl-pic.txt"), "\xEF\xBB\xBF 3 \r\n"); }, {},
     [](DamagedFiles& t, Forms&) {
         // Byte for byte the same as written, so start-up accepted the value after the byte order
         // mark and left the file alone.
         EXPECT_EQ(t.readFile(t.config("vdl-pic.txt")), QByteArray("\xEF\xBB\xBF 3 \r\n")) << "not set to 0";
     }},
    {"password_option_with_a_byte_order_mark",
     [](DamagedFiles& t) { t.writeFile(t.config("vdl-passcheck.txt"), "\xEF\xBB\xBF 1 \r\n"); }, {},
     [](DamagedFiles&, Forms& f) { EXPECT_EQ(f.Form1().Check21->Value(), 1); }},
    {"password_option_of_garbage",
     [](DamagedFiles& t) { t.writeFile(t.config("vdl-passcheck.txt"), QByteArray("\x00\xff\x1a", 3)); }, {},
     [](DamagedFiles&, Forms& f) { EXPECT_EQ(f.Form1().Check21->Value(), 0); }},
    {"installation_data_in_windows_1252",
     [](DamagedFiles& t) {
         // The name is written as single bytes, \xfc and \xe9. The check below expects them read
         // as ü and é.
         t.writeFile(t.programFolder() + "vendrel.ini", "[Firm]\r\nName=M\xfcller & Associ\xe9s\r\n");
     },
     {},
     [](DamagedFiles&, Forms& f) { EXPECT_EQ(f.Form1().firmname, QStringLiteral("M\u00fcller & Associ\u00e9s")); }},
    {"installation_data_in_utf8",
     [](DamagedFiles& t) {
         // The same key written as UTF-8. The check expects the multi-byte characters back
         // unchanged, not read one byte per character.
         t.writeFile(t.programFolder() + "vendrel.ini",
                     QStringLiteral("[Firm]\r\nName=\u0141ukasz \u017b\u00f3\u0142\u0107\r\n").toUtf8());
     },
     {},
     [](DamagedFiles&, Forms& f) {
         EXPECT_EQ(f.Form1().firmname, QStringLiteral("\u0141ukasz \u017b\u00f3\u0142\u0107"));
     }},
    {"empty_lock_of_a_crash",
     [](DamagedFiles& t) { t.writeFile(t.config("2016Vendrel.lock"), ""); }, {},
     [](DamagedFiles& t, Forms&) { EXPECT_FALSE(t.readFile(t.config("2016Vendrel.lock")).isEmpty()); }},
    {"dangling_link_in_place_of_the_lock",
     [](DamagedFiles& t) {
         // Makes sure the configuration folder exists before start-up, because the link is created
         // inside it.
         QDir().mkpath(t.configFolder());
         // The link's target "nowhere" is never created. After start-up, the lock must no longer
         // be a symbolic link.
         QFile::link(t.config("nowhere"), t.config("2016Vendrel.lock"));
     },
     {},
     [](DamagedFiles& t, Forms&) { EXPECT_FALSE(QFileInfo(t.config("2016Vendrel.lock")).isSymLink()); }},
    {"folder_in_place_of_the_lock",
     [](DamagedFiles& t) { QDir().mkpath(t.config("2016Vendrel.lock")); },
     {QStringLiteral("Unable to use the file: \r\n\r\n{C}2016Vendrel.lock")},
     [](DamagedFiles&, Forms& f) { EXPECT_EQ(f.Form1().Label95->Caption(), ZeroIncome) << "start-up goes on"; }},
};

// Names each instance by its case name, so a failure reads as
// Table/DamagedStartup.ShowsItsMessageAndLeavesNoWrongFigure/<name>.
INSTANTIATE_TEST_SUITE_P(Table, DamagedStartup, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

} // namespace
