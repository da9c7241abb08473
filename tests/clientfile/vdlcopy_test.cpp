// The client-file copier: last year's files copied, a file of this year never replaced without asking, and a
// folder never copied onto itself.

#include "clientfile/format.h"
#include "companions/maintenance/vdlcopy.h"
#include "tests/support/bounds.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/harness.h"

#include <QDir>
#include <QFile>
#include <QListWidgetItem>
#include <QTest>

namespace {

// Each test of this fixture builds its folders under the harness's home, so nothing outside it is
// touched.
class Copier : public AppTest {
  protected:
    // Returns home()/name after making it and any missing parents; mkpath also succeeds when the
    // folder already exists, so the same name can be asked for twice.
    QString folder(const QString& name) {
        const QString p = home() + u'/' + name;
        QDir().mkpath(p);
        return p;
    }
};

TEST_F(Copier, CopiesTheClientFilesAndAsksBeforeReplacingOne) {
    // The source holds two client files and one other file, and the target already has a b.vdl, so
    // a copy must ask exactly once.
    const QString from = folder(QStringLiteral("2015 Vendrel")), to = folder(QStringLiteral("cases"));
    writeFile(from + QStringLiteral("/a.vdl"), "last year a");
    writeFile(from + QStringLiteral("/b.vdl"), "last year b");
    writeFile(from + QStringLiteral("/notes.txt"), "not a client file");
    writeFile(to + QStringLiteral("/b.vdl"), "this year b");
    VdlCopy window(programFolder(), from, to);
    // Only the two .vdl files are listed, and notes.txt is left out.
    EXPECT_EQ(window.File1->ListCount(), 2);

    dialogs.answers = {vb::vbNo}; // keep this year's b.vdl
    window.Command1->press();
    // The messages come in this order: the replace question for b.vdl, answered No, then the
    // summary, whose count is 1 because only a.vdl was copied.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("The file ") + to +
                  QStringLiteral("/b.vdl already exists.\r\n\r\n"
                                 "Do you want to replace it with last year's file?"));
    EXPECT_EQ(dialogs.messages[1].text, QStringLiteral("1 files successfully transferred to ") + to);
    EXPECT_EQ(dialogs.messages[1].title, QStringLiteral("Success"));
    EXPECT_EQ(readFile(to + QStringLiteral("/a.vdl")), QByteArray("last year a"));
    EXPECT_EQ(readFile(to + QStringLiteral("/b.vdl")), QByteArray("this year b"));
    EXPECT_FALSE(QFile::exists(to + QStringLiteral("/notes.txt")));

    // On the second press a.vdl exists in the target too, so two questions are asked, both
    // answered Yes, and the count becomes 2.
    dialogs.answers = {vb::vbYes, vb::vbYes};
    window.Command1->press();
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("2 files successfully transferred to ") + to);
    EXPECT_EQ(readFile(to + QStringLiteral("/b.vdl")), QByteArray("last year b"));
}

TEST_F(Copier, AReplaceTheDiskRefusesKeepsThisYearsFileAndSaysSo) {
    const QString from = folder(QStringLiteral("2015 Vendrel")), to = folder(QStringLiteral("cases"));
    const QByteArray thisYear = "this year b";
    // The 4000-byte source is far above the 64-byte size limit set below, so writing the
    // replacement must fail.
    writeFile(from + QStringLiteral("/b.vdl"), QByteArray(4000, 'L'));
    writeFile(to + QStringLiteral("/b.vdl"), thisYear);
    VdlCopy window(programFolder(), from, to);
    bool ended = false;
    window.quit = [&] { ended = true; };
    dialogs.answers = {vb::vbYes};
    {
        // The limit object lives only inside this block, so only the press runs under it.
        const FileSizeLimit disk(64);
        window.Command1->press();
    }
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, QStringLiteral("Unable to copy files"));
    EXPECT_EQ(dialogs.messages[1].title, QStringLiteral("Unable to copy files"));
    // The failure ends the program through quit after its message.
    EXPECT_TRUE(ended);
    EXPECT_EQ(readFile(to + QStringLiteral("/b.vdl")), thisYear);
    // Only b.vdl remains: no partial or temporary file of the failed replacement is left, hidden
    // ones included.
    EXPECT_EQ(QDir(to).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("b.vdl")});
}

TEST_F(Copier, ASourceLargerThanAnyClientFileIsRefusedAtOnceAndNothingIsWritten) {
    const QString from = folder(QStringLiteral("2015 Vendrel")), to = folder(QStringLiteral("cases"));
    {
        QFile f(from + QStringLiteral("/huge.vdl"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("QUSK16\r\n");
        // 2LL << 30 is 2 GiB, far above clientfile::FileLimit, which the expected message gives as
        // 4 MB.
        ASSERT_TRUE(f.resize(2LL << 30)); // sparse: quick to make
    }
    VdlCopy window(programFolder(), from, to);
    bool ended = false;
    window.quit = [&] { ended = true; };
    // Sampling bytesRead before and after the press counts only what the copier reads.
    const qint64 before = bytesRead();
    window.Command1->press();
    // Refused before its copy began: less than the largest client file was read.
    EXPECT_LT(bytesRead() - before, clientfile::FileLimit);
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("Unable to copy files\r\n\r\nThe file ") + from +
                          QStringLiteral("/huge.vdl is larger than a client file can be (4 MB).")});
    EXPECT_TRUE(ended);
    // Neither a file nor a folder, hidden ones included, was made in the target.
    EXPECT_EQ(QDir(to).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(Copier, TheSameFolderOnBothSidesCopiesNothing) {
    const QString from = folder(QStringLiteral("cases"));
    writeFile(from + QStringLiteral("/a.vdl"), "a");
    VdlCopy window(programFolder(), from, from);
    window.Command1->press();
    // A single message that is not the success summary, and the one file is left as it was.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_FALSE(dialogs.messages[0].text.contains(QStringLiteral("transferred")));
    EXPECT_EQ(readFile(from + QStringLiteral("/a.vdl")), QByteArray("a"));
}

TEST_F(Copier, WithoutLastYearsFolderThePictureFillsTheWindowAndEscEnds) {
    // The source folder is never made, and that case puts Image1 at a Top of 800.
    VdlCopy window(programFolder(), home() + QStringLiteral("/missing"), folder(QStringLiteral("cases")));
    EXPECT_EQ(window.Image1->Top(), 800);
    bool ended = false;
    window.quit = [&] { ended = true; };
    // 27 is the Esc key code.
    int esc = 27;
    window.Form_KeyPress(esc);
    EXPECT_TRUE(ended);
}

// A single click on a folder of the right list makes it the target: it is drawn in bold and named above the
// list, COPY puts the files there, and the message says where they went.
TEST_F(Copier, ASingleClickOnAFolderMakesItTheTarget) {
    const QString from = folder(QStringLiteral("2015 Vendrel")), cases = folder(QStringLiteral("cases2016"));
    writeFile(from + QStringLiteral("/a.vdl"), "last year a");
    writeFile(from + QStringLiteral("/b.vdl"), "last year b");
    // The target starts as home(), which contains cases2016, so Dir2 lists that folder as an entry
    // to click.
    VdlCopy window(programFolder(), from, home());
    window.show();
    // The window must be exposed so that the clicks below land on real item rectangles.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, HangMs));
    EXPECT_EQ(window.targetFolder(), home());
    // The row is found by its full path, as the test does not fix the list's order.
    int row = -1;
    for (int i = 0; i < window.Dir2->ListCount(); ++i)
        if (window.Dir2->List(i) == cases) row = i;
    ASSERT_GE(row, 0);
    QListWidgetItem* item = window.Dir2->item(row);
    // Scrolling first puts the item's rectangle inside the viewport before its centre is clicked.
    window.Dir2->scrollToItem(item);
    QTest::mouseClick(window.Dir2->viewport(), Qt::LeftButton, {},
                      window.Dir2->visualItemRect(item).center());

    EXPECT_EQ(window.targetFolder(), cases);
    EXPECT_TRUE(item->font().bold());
    for (int i = 0; i < window.Dir2->ListCount(); ++i)
        EXPECT_EQ(window.Dir2->item(i)->font().bold(), i == row) << window.Dir2->List(i).toStdString();
    EXPECT_TRUE(window.Label6->text().endsWith(QStringLiteral("cases2016")));
    window.Command1->press();
    ASSERT_FALSE(dialogs.messages.empty());
    const QString message = dialogs.messages.back().text;
    const QString prefix = QStringLiteral("2 files successfully transferred to ");
    ASSERT_TRUE(message.startsWith(prefix)) << message.toStdString();
    // The folder is read back from the message, so the check covers what the user is told as well
    // as where the files went.
    const QString where = message.mid(prefix.size());
    EXPECT_EQ(where, cases);
    EXPECT_EQ(readFile(where + QStringLiteral("/a.vdl")), QByteArray("last year a"));
    EXPECT_EQ(readFile(where + QStringLiteral("/b.vdl")), QByteArray("last year b"));
    // Nothing was copied to the earlier target.
    EXPECT_FALSE(QFile::exists(home() + QStringLiteral("/a.vdl")));

    // A double click opens the folder: it stays the target.
    QTest::mouseDClick(window.Dir2->viewport(), Qt::LeftButton, {},
                       window.Dir2->visualItemRect(window.Dir2->item(row)).center());
    // After the double click Dir2 shows cases2016, yet targetFolder() is unchanged.
    EXPECT_EQ(window.Dir2->Path(), cases);
    EXPECT_EQ(window.targetFolder(), cases);
}

} // namespace
