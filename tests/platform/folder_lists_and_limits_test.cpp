// The folder and file lists, and the typing limit of text boxes.

#include "platform/forms.h"
#include "platform/runtime.h"
#include "tests/support/hang.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Test form whose add() places any control at the form's top left corner, 3000 by 2000 twips, so
// each test needs only the control's type and name.
class Window : public vb::Form {
  public:
    template <class C> C* add(const QString& name) { return make<C>(name, this, 0, 0, 3000, 2000); }
};

class FolderLists : public ::testing::Test {
  protected:
    // Builds Cases holding the subfolders Old and New and five empty files, so both lists have
    // something to show; the fixture owns the temporary folder and removes it afterwards.
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkpath(QStringLiteral("Cases/Old"));
        QDir(root.path()).mkpath(QStringLiteral("Cases/New"));
        // The names test matching: B.Vdl differs only in case, e.vdl.bak holds .vdl without ending
        // in it, and d.txt fits no pattern used here.
        for (const char* name : {"a.vdl", "B.Vdl", "c.dat", "d.txt", "e.vdl.bak"}) {
            QFile f(root.path() + "/Cases/" + name);
            // Opening for writing creates the empty file, and it is closed when f leaves scope.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        cases = root.path() + "/Cases";
    }
    QTemporaryDir root;
    QString cases;
    Window window;
};

TEST_F(FolderLists, FolderListMovesOnlyToFoldersThatExistAndReportsEachMove) {
    auto* dir = window.add<vb::DirListBox>(QStringLiteral("Dir1"));
    int changes = 0;
    dir->Change = [&] { ++changes; };
    // A trailing slash is dropped, so the path reads back as cases.
    dir->setPath(cases + "/");
    EXPECT_EQ(dir->Path(), cases);
    EXPECT_EQ(changes, 1);
    dir->setPath(cases); // the same folder: no change
    EXPECT_EQ(changes, 1);
    dir->setPath(QStringLiteral("Old")); // relative to the list's folder
    EXPECT_EQ(dir->Path(), cases + "/Old");
    EXPECT_EQ(changes, 2);
    // A missing folder, a file, and the empty string each throw ErrPathNotFound, and neither Path
    // nor the Change count moves.
    for (const QString& bad : {cases + "/Missing", cases + "/a.vdl", QString()}) {
        try {
            dir->setPath(bad);
            ADD_FAILURE() << bad.toStdString();
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.number(), vb::ErrPathNotFound);
        }
        EXPECT_EQ(dir->Path(), cases + "/Old");
    }
    EXPECT_EQ(changes, 2);
    dir->setPath(QStringLiteral("/"));
    EXPECT_EQ(dir->Path(), QStringLiteral("/"));
}

TEST_F(FolderLists, FolderListShowsTheWayDownAndTheSubfolders) {
    auto* dir = window.add<vb::DirListBox>(QStringLiteral("Dir1"));
    dir->setPath(cases);
    // Example: cases "/tmp/x/Cases" has three slashes, giving depth 4 (root, tmp, x, Cases); New
    // and Old follow in sorted order, six rows in all, with Cases at index 3.
    const int depth = int(QDir::cleanPath(cases).count(u'/')) + 1; // the root and each folder below it
    ASSERT_EQ(dir->ListCount(), depth + 2);
    EXPECT_EQ(dir->item(depth - 1)->text().trimmed(), QStringLiteral("Cases"));
    EXPECT_EQ(dir->item(depth)->text().trimmed(), QStringLiteral("New"));
    EXPECT_EQ(dir->item(depth + 1)->text().trimmed(), QStringLiteral("Old"));
    // Opening an entry moves the list there.
    emit dir->itemActivated(dir->item(depth + 1));
    EXPECT_EQ(dir->Path(), cases + "/Old");
}

TEST_F(FolderLists, FileListShowsTheFilesMatchingThePatternWhateverTheirCase) {
    auto* files = window.add<vb::FileListBox>(QStringLiteral("File1"));
    files->setPattern(QStringLiteral("*.dat;*.vdl"));
    int moves = 0;
    files->PathChange = [&] { ++moves; };
    files->setPath(cases);
    EXPECT_EQ(moves, 1);
    QStringList names;
    for (int i = 0; i < files->ListCount(); ++i)
        names << files->List(i);
    // B.Vdl is listed although its case differs from the pattern, while e.vdl.bak and d.txt are
    // left out.
    EXPECT_EQ(names, QStringList({"a.vdl", "B.Vdl", "c.dat"}));
    // An index past the end gives an empty string, not an error.
    EXPECT_EQ(files->List(7), QString());
    files->setListIndex(1);
    EXPECT_EQ(files->FileName(), QStringLiteral("B.Vdl"));
    QFile f(cases + "/f.VDL");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Refresh reads the folder again, so the new f.VDL makes four entries.
    files->Refresh();
    EXPECT_EQ(files->ListCount(), 4);
    EXPECT_THROW(files->setPath(cases + "/Missing"), vb::Error);
    EXPECT_EQ(files->Path(), cases);
}

TEST(TextBoxLimit, TypingStopsAtTheLimitButCodeSetsAnyText) {
    Window window;
    auto* box = window.add<vb::TextBox>(QStringLiteral("Text1"));
    box->setMaxLength(4);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, HangMs));
    box->SetFocus();
    QTest::keyClicks(box, QStringLiteral("123456"));
    EXPECT_EQ(box->Text(), QStringLiteral("1234"));
    // Text set by code ignores the limit of 4: it is sixteen characters long.
    box->setText(QStringLiteral("3333.33333333333"));
    EXPECT_EQ(box->Text(), QStringLiteral("3333.33333333333"));
    // A text longer than the limit may be shortened but not lengthened by typing.
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->Text(), QStringLiteral("3333.3333333333"));
    QTest::keyClicks(box, QStringLiteral("9"));
    EXPECT_EQ(box->Text(), QStringLiteral("3333.3333333333"));
    // A limit of 0 lifts it, so typing lengthens the text again.
    box->setMaxLength(0);
    QTest::keyClicks(box, QStringLiteral("9"));
    EXPECT_EQ(box->Text(), QStringLiteral("3333.33333333339"));
}

} // namespace
