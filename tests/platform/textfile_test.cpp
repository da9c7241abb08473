// Text files: the charset rules of the writers, byte-order marks, the size limits of the readers, and files
// written whole or not at all when the disk refuses the bytes.

#include "platform/textfile.h"
#include "platform/wholefile.h"
#include "tests/support/bounds.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/unprivileged.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test gets its own temporary folder. path() names a file in it, and write() and read() work
// on files with plain QFile, apart from the code under test. read() gives an empty array for a
// file it cannot open.
class TextFile : public ::testing::Test {
  protected:
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    void write(const QString& p, const QByteArray& bytes) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file of `size` bytes written quickly: it starts with `head` and is sparse beyond.
    void writeLarge(const QString& p, const QByteArray& head, qint64 size) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(head);
        // Resizing past the head leaves a hole, so even a 100 MB file costs almost no disk space
        // or time.
        ASSERT_TRUE(f.resize(size));
    }
    QByteArray read(const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir_;
};

TEST_F(TextFile, SettingsAreWindows1252WhenItHoldsTheTextElseUtf8AfterAByteOrderMark) {
    const QString muller = QStringLiteral("M\u00fcller & Associ\u00e9s \u20ac");
    // Text that Windows-1252 can hold is written in that charset, each line ending in CR LF, the
    // empty second line too: ü is byte fc, é is e9 and € is 80.
    textfile::writeLines(path("a.txt"), {muller, QString()});
    EXPECT_EQ(read(path("a.txt")), QByteArray("M\xfcller & Associ\xe9s \x80\r\n\r\n"));

    const QString lukasz = QStringLiteral("\u0141ukasz \u017b\u00f3\u0142\u0107");
    textfile::writeLines(path("b.txt"), {QStringLiteral("Polk"), lukasz});
    // One line that Windows-1252 cannot hold sends the whole file to UTF-8 behind a byte-order
    // mark. The settings readers read it back with the mark dropped.
    EXPECT_EQ(read(path("b.txt")), QByteArray("\xEF\xBB\xBFPolk\r\n") + lukasz.toUtf8() + "\r\n");
    EXPECT_EQ(textfile::readSettingsLines(path("b.txt")), (QStringList{QStringLiteral("Polk"), lukasz}));
    EXPECT_EQ(textfile::readFirstLine(path("b.txt")), QStringLiteral("Polk"));
}

TEST_F(TextFile, TheWindows1252RuleNeverWritesAControlByteForACharacterItCannotHold) {
    const QByteArray bytes = textfile::encode(QStringLiteral("\u0141\u00f3d\u017a \U0001F600 \u00e9"),
                                              textfile::Charset::Windows1252);
    // Each character outside the charset becomes a single '?', U+1F600 too although it takes two
    // UTF-16 units. So Ł, ź and U+1F600 give three question marks, while ó and é keep their bytes.
    EXPECT_EQ(bytes, QByteArray("?\xf3"
                                "d? ? \xe9"));
    // No character is written as the control byte 0x1a.
    EXPECT_FALSE(bytes.contains('\x1a'));
    EXPECT_TRUE(textfile::holdsWindows1252(QStringLiteral("Associ\u00e9s \u20ac")));
    EXPECT_FALSE(textfile::holdsWindows1252(QStringLiteral("\u0141")));
}

TEST_F(TextFile, EveryReaderAcceptsAByteOrderMark) {
    write(path("pic.txt"), "\xEF\xBB\xBF 3 \r\n");
    EXPECT_EQ(textfile::readFirstLine(path("pic.txt")), QStringLiteral(" 3 "));
    EXPECT_EQ(textfile::readLines(path("pic.txt")), QStringList{QStringLiteral(" 3 ")});
    write(path("bom.txt"), "\xEF\xBB\xBF");
    // The three mark bytes alone count as an empty file, and readFirstLine throws on an empty
    // file.
    EXPECT_THROW(textfile::readFirstLine(path("bom.txt")), vb::Error) << "a mark alone is an empty file";
    write(path("cp.txt"), "M\xfcller\r\n");
    // Bytes with no mark are read as Windows-1252.
    EXPECT_EQ(textfile::readFirstLine(path("cp.txt")), QStringLiteral("M\u00fcller"));
}

TEST_F(TextFile, FilesAboveTheirLimitAreRefusedWithoutBeingRead) {
    // colour.txt is far over the settings limit, and list.txt is one byte over the data file
    // limit.
    writeLarge(path("colour.txt"), "255\r\n", 100LL * 1024 * 1024);
    writeLarge(path("list.txt"), "A\r\n", textfile::kDataFileLimit + 1);
    const qint64 before = bytesRead();
    try {
        textfile::readFirstLine(path("colour.txt"));
        ADD_FAILURE() << "a settings file of 100 MB was read";
    } catch (const vb::Error& e) {
        // A settings file over its limit is refused as out of memory.
        EXPECT_EQ(e.number(), vb::ErrOutOfMemory);
    }
    EXPECT_THROW(textfile::readLines(path("list.txt")), vb::Error);
    // Neither was read: fewer bytes came in than a settings file may hold.
    EXPECT_LT(bytesRead() - before, textfile::kSettingsFileLimit);

    // A file of exactly kSettingsFileLimit bytes is still read, so the limit includes its own
    // value.
    writeLarge(path("edge.txt"), "1\r\n", textfile::kSettingsFileLimit);
    EXPECT_EQ(textfile::readFirstLine(path("edge.txt")), QStringLiteral("1")) << "64 KiB itself is accepted";
}

TEST_F(TextFile, LeftoverCopiesOfASaveAreKnownByTheirName) {
    // A leftover's name is the name of the file it copies, then ".vdlsave-", then exactly six
    // letters or digits. A hyphen among the six, seven or five characters, or no name before the
    // suffix, each give an empty result.
    const struct {
        const char* name;
        const char* copyOf;
    } cases[] = {
        {"case.vdl.vdlsave-Ab12Cd", "case.vdl"},
        {"vdlmem.txt.vdlsave-XuKLTo", "vdlmem.txt"},
        // Names users give their own files, whatever they look like.
        {"vdlmem.txt.XuKLTo", ""},
        {"case.vdl.Backup", ""},
        {"case.vdl.copy01", ""},
        {"vdlmem.txt", ""},
        {"vdlmem.txt.vdlsave-Xu-LTo", ""},
        {"vdlmem.txt.vdlsave-XuKLTo7", ""},
        {"vdlmem.txt.vdlsave-XuKLT", ""},
        {".vdlsave-Ab12Cd", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textfile::savedFileOfLeftover(QString::fromLatin1(c.name)), QString::fromLatin1(c.copyOf));
    }
}

TEST_F(TextFile, TheCopyOfASaveIsBesideTheFileUnderTheNameALeftoverIsKnownBy) {
    write(path("case.vdl"), "old");
    {
        // While the WholeFile is open, its copy sits in the same folder under a name that
        // savedFileOfLeftover maps back to case.vdl. Sorted by name, case.vdl comes first.
        textfile::WholeFile file(path("case.vdl"));
        ASSERT_TRUE(file.open());
        const QStringList names = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        ASSERT_EQ(names.size(), 2);
        EXPECT_EQ(names[0], QStringLiteral("case.vdl"));
        EXPECT_EQ(textfile::savedFileOfLeftover(names[1]), QStringLiteral("case.vdl"));
        // write() succeeds but nothing is committed, so leaving the scope must throw the new bytes
        // away.
        EXPECT_TRUE(file.write("new"));
        // Dropped before commit(): the old file stays and the copy goes.
    }
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("case.vdl")});
    EXPECT_EQ(read(path("case.vdl")), QByteArray("old"));
}

TEST_F(TextFile, ASavedFileKeepsThePermissionsOfTheFileItReplacesAndANewOneFollowsTheUmask) {
    // The permission bits of a file, with the file type masked off.
    auto mode = [&](const char* name) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path(name)).constData(), &st), 0);
        return st.st_mode & 07777;
    };
    for (const mode_t old : {mode_t(0640), mode_t(0604), mode_t(0755)}) {
        SCOPED_TRACE(old);
        write(path("case.vdl"), "old");
        ASSERT_EQ(::chmod(QFile::encodeName(path("case.vdl")).constData(), old), 0);
        // writeBytes replaces the file, yet for each of the three modes the new file ends up with
        // the mode set just before.
        textfile::writeBytes(path("case.vdl"), "new");
        EXPECT_EQ(read(path("case.vdl")), QByteArray("new"));
        EXPECT_EQ(mode("case.vdl"), old);
    }
    // umask(0) both reads the mask and changes it, and the old mask is set back after the loop.
    const mode_t saved = ::umask(0);
    for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(002)}) {
        SCOPED_TRACE(mask);
        ::umask(mask);
        QFile::remove(path("new.txt"));
        textfile::writeBytes(path("new.txt"), "new");
        // A file that did not exist gets 0666 less the mask: 022 gives 0644, 027 gives 0640 and
        // 002 gives 0664.
        EXPECT_EQ(mode("new.txt"), 0666 & ~mask);
    }
    ::umask(saved);
}

TEST_F(TextFile, ASaveThroughASymbolicLinkReplacesTheFileItNamesAndKeepsTheLink) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("real")));
    write(path("real/case.vdl"), "old");
    // Two relative links in a chain: link-to-link.vdl names case.vdl, which names real/case.vdl.
    ASSERT_TRUE(QFile::link(QStringLiteral("real/case.vdl"), path("case.vdl")));
    ASSERT_TRUE(QFile::link(QStringLiteral("case.vdl"), path("link-to-link.vdl")));
    // Saving through the outer link writes the file at the end of the chain and leaves both links
    // in place.
    textfile::writeBytes(path("link-to-link.vdl"), "new");
    EXPECT_TRUE(QFileInfo(path("link-to-link.vdl")).isSymLink());
    EXPECT_TRUE(QFileInfo(path("case.vdl")).isSymLink());
    EXPECT_EQ(read(path("real/case.vdl")), QByteArray("new"));
    // No leftover copy stays beside the real file.
    EXPECT_EQ(QDir(path("real")).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("case.vdl")});
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              (QStringList{QStringLiteral("case.vdl"), QStringLiteral("link-to-link.vdl")}));
}

TEST_F(TextFile, AWriteTheDiskRefusesKeepsTheOldFileAndRemovesItsCopy) {
    const QByteArray old = "old content\r\n";
    // Small enough to stay in Qt's buffer until the flush, and large enough to fail at the write itself.
    const QByteArray small(2666, 'a'), large(200 * 1024, 'b');
    write(path("source.bin"), large);
    const struct {
        const char* what;
        std::function<void(const QString&)> writer;
    } writers[] = {
        {"bytes, buffered", [&](const QString& p) { textfile::writeBytes(p, small); }},
        {"bytes, beyond the buffer", [&](const QString& p) { textfile::writeBytes(p, large); }},
        {"settings lines",
         [&](const QString& p) {
             textfile::writeLines(p, {QString(40, u'x'), QString(40, u'y')});
         }},
        {"a copy", [&](const QString& p) { textfile::copyFile(path("source.bin"), p); }},
    };
    // Each writer runs twice against target.txt. Under the disk limit it must fail with
    // ErrPathFileAccess, keep the old bytes and leave no copy behind. Without the limit, the same
    // call must go through.
    for (const auto& w : writers) {
        SCOPED_TRACE(w.what);
        write(path("target.txt"), old);
        int number = 0;
        {
            // The limit holds only within this scope. Every writer puts out more than 64 bytes:
            // the settings lines alone come to 40 + 2 + 40 + 2 = 84.
            const FileSizeLimit disk(64);
            try {
                w.writer(path("target.txt"));
            } catch (const vb::Error& e) {
                number = e.number();
            }
        }
        EXPECT_EQ(number, vb::ErrPathFileAccess);
        EXPECT_EQ(read(path("target.txt")), old);
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("source.bin"), QStringLiteral("target.txt")}));
        // Once the disk takes the bytes again the same write goes through.
        w.writer(path("target.txt"));
        EXPECT_NE(read(path("target.txt")), old);
    }

    // The writer itself tells why, in the system's words.
    write(path("target.txt"), old);
    textfile::WholeFile file(path("target.txt"));
    {
        const FileSizeLimit disk(64);
        ASSERT_TRUE(file.open());
        EXPECT_TRUE(file.write(small)) << "the bytes only reached Qt's buffer";
        // The buffered bytes only meet the limit when commit() flushes them, so the failure shows
        // up there.
        EXPECT_FALSE(file.commit());
    }
    EXPECT_EQ(file.errorNumber(), vb::ErrPathFileAccess);
    // The message is the system's own text for EFBIG, the error a file past the size limit gives.
    EXPECT_EQ(file.errorString(), QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_EQ(read(path("target.txt")), old);
}

TEST_F(TextFile, ASaveRemovesTheCopiesAnEarlierCutOffSaveOfTheSameFileLeft) {
    // Writes a copy and sets its modification time `ageSecs` seconds back.
    auto leftover = [&](const char* name, qint64 ageSecs) {
        write(path(name), "a whole copy");
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSecs),
                                  QFileDevice::FileModificationTime));
    };
    leftover("case.vdl.vdlsave-Ab12Cd", 3600);
    // Young, but no save of the file can be going on while this one holds it locked.
    leftover("case.vdl.vdlsave-Zz9yWw", 5);
    leftover("other.vdl.vdlsave-Ab12Cd", 3600); // another file's
    leftover("case.vdl.Backup", 3600);          // the user's own files
    leftover("case.vdl.copy01", 3600);
    leftover("case.vdl.old", 3600);
    // A symbolic link named like a leftover of case.vdl. It must outlive the save even though the
    // copy it points at is removed.
    ASSERT_TRUE(QFile::link(path("case.vdl.vdlsave-Ab12Cd"), path("case.vdl.vdlsave-LnK123")));
    write(path("case.vdl"), "old");
    // Saving case.vdl removes both of its leftovers, old and young, and nothing else. Another
    // file's copy, the user's own files and the link all stay.
    textfile::writeBytes(path("case.vdl"), "new");
    EXPECT_EQ(
        QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
        (QStringList{QStringLiteral("case.vdl"), QStringLiteral("case.vdl.Backup"),
                     QStringLiteral("case.vdl.copy01"), QStringLiteral("case.vdl.old"),
                     QStringLiteral("case.vdl.vdlsave-LnK123"), QStringLiteral("other.vdl.vdlsave-Ab12Cd")}));
    EXPECT_EQ(read(path("case.vdl")), QByteArray("new"));
    EXPECT_EQ(read(path("case.vdl.Backup")), QByteArray("a whole copy"));

    // A new file has no lock to keep another program's save of it away: a young copy may be that save's.
    leftover("new.vdl.vdlsave-Ab12Cd", 3600);
    leftover("new.vdl.vdlsave-Zz9yWw", 5);
    textfile::writeBytes(path("new.vdl"), "new");
    // For a new file only the hour-old copy goes; the five-second-old one stays.
    EXPECT_FALSE(QFile::exists(path("new.vdl.vdlsave-Ab12Cd")));
    EXPECT_TRUE(QFile::exists(path("new.vdl.vdlsave-Zz9yWw")));
}

// ---- The writer acts as the user who runs the program
// ---------------------------------------------------------------------------------------------

// Files of several users, set up by the superuser; the writes of another user run in a child process that
// has become that user.
class UsersFiles : public TextFile {
  protected:
    // Skipped unless the test runs as root. The folder gets mode 0755 so the other user can reach
    // the files under it.
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give files to other users";
        ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
    }
    void folder(const char* name, mode_t mode) {
        ASSERT_TRUE(QDir(dir_.path()).mkdir(QString::fromLatin1(name)));
        ASSERT_EQ(::chmod(QFile::encodeName(path(name)).constData(), mode), 0);
    }
    // Writes a file as root, then hands it to `owner` and `group` with `mode`.
    void file(const char* name, const QByteArray& bytes, uid_t owner, gid_t group, mode_t mode) {
        write(path(name), bytes);
        ASSERT_EQ(::chown(QFile::encodeName(path(name)).constData(), owner, group), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path(name)).constData(), mode), 0);
    }
    // Uses lstat, so a link is described itself rather than the file it names.
    struct stat info(const char* name) const {
        struct stat st {};
        EXPECT_EQ(::lstat(QFile::encodeName(path(name)).constData(), &st), 0) << name;
        return st;
    }
    QStringList entries(const char* folder) const {
        return QDir(path(folder))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
};

// What a write by the user in the child gave: its error number, or 0.
int writeNumber(const QString& p, const QByteArray& bytes) {
    try {
        textfile::writeBytes(p, bytes);
        return 0;
    } catch (const vb::Error& e) {
        return e.number();
    }
}

TEST_F(UsersFiles, AUserWritesOnlyWhatTheSystemLetsThatUserWriteAndKeepsTheFileAsItIs) {
    folder("shared", 0777); // everyone may add and remove names here
    file("shared/theirs.vdl", "their case", 0, 0, 0644);
    file("shared/group.vdl", "a case of the office", NobodyId, 0, 0664); // a group the user is not in
    folder("locked", 0755);                                              // only the superuser adds names here
    file("locked/mine.vdl", "my own case", NobodyId, NobodyId, 0640);
    // Inode numbers taken before the child writes, to show later that both files were written in
    // place rather than replaced.
    const ino_t mine = info("locked/mine.vdl").st_ino, group = info("shared/group.vdl").st_ino;
    // The user's home, where the configuration folder keeps the old bytes of a file whose folder has no room.
    folder("home", 0700);
    ASSERT_EQ(::chown(QFile::encodeName(path("home")).constData(), NobodyId, NobodyId), 0);

    // The lambda runs in a child that has become the other user, and its AssertionResult comes
    // back to this process. The test needs both a result and a pass.
    const auto child = asUnprivilegedUser([&]() -> testing::AssertionResult {
        // Points HOME at the prepared home, where the configuration folder is made.
        qputenv("HOME", QFile::encodeName(path("home")));
        textfile::WholeFile theirs(path("shared/theirs.vdl"));
        if (theirs.open()) return testing::AssertionFailure() << "another user's read-only file was opened";
        // Opening another user's read-only file fails at once, with ErrPermissionDenied and the
        // system's EACCES text.
        if (theirs.errorNumber() != vb::ErrPermissionDenied ||
            theirs.errorString() != QString::fromLocal8Bit(std::strerror(EACCES)))
            return testing::AssertionFailure()
                   << theirs.errorNumber() << " " << theirs.errorString().toStdString();
        if (const int n = writeNumber(path("locked/new.vdl"), "x"); n != vb::ErrPermissionDenied)
            return testing::AssertionFailure() << "a new file in a folder the user cannot write: " << n;
        // The user's own file in that folder, and a file of a group the user cannot give: written in place,
        // longer and then shorter than before.
        for (const char* name : {"locked/mine.vdl", "shared/group.vdl"})
            for (const QByteArray& bytes :
                 {QByteArray("the case as saved now, longer than before"), QByteArray("short")})
                if (const int n = writeNumber(path(name), bytes); n != 0)
                    return testing::AssertionFailure() << name << " refused: " << n;
        return testing::AssertionSuccess();
    });
    ASSERT_TRUE(child.has_value());
    EXPECT_TRUE(*child);

    // After the child, the other user's file is untouched. Both files the user could write hold
    // "short" and keep their inode, owner, group and mode, and neither folder has a copy left in
    // it.
    EXPECT_EQ(read(path("shared/theirs.vdl")), QByteArray("their case"));
    EXPECT_EQ(info("shared/theirs.vdl").st_uid, 0u);
    EXPECT_EQ(info("shared/theirs.vdl").st_mode & 07777, 0644u);
    EXPECT_EQ(read(path("locked/mine.vdl")), QByteArray("short"));
    EXPECT_EQ(info("locked/mine.vdl").st_ino, mine);
    EXPECT_EQ(info("locked/mine.vdl").st_uid, NobodyId);
    EXPECT_EQ(info("locked/mine.vdl").st_mode & 07777, 0640u);
    EXPECT_EQ(read(path("shared/group.vdl")), QByteArray("short"));
    EXPECT_EQ(info("shared/group.vdl").st_ino, group);
    EXPECT_EQ(info("shared/group.vdl").st_gid, 0u) << "the office's group stays";
    EXPECT_EQ(entries("locked"), QStringList{QStringLiteral("mine.vdl")});
    EXPECT_EQ(entries("shared"), (QStringList{QStringLiteral("group.vdl"), QStringLiteral("theirs.vdl")}));
    // The configuration folder for the old bytes is made with mode 0700 and is empty again once
    // the saves are complete.
    EXPECT_EQ(entries("home/2016VDLConfig"), QStringList()) << "the old bytes went once the saves were whole";
    EXPECT_EQ(info("home/2016VDLConfig").st_mode & 07777, 0700u);

    // Without a place for the old bytes on the disk the file is not written at all.
    ASSERT_EQ(::chmod(QFile::encodeName(path("home")).constData(), 0500), 0);
    ASSERT_TRUE(QDir(path("home/2016VDLConfig")).removeRecursively());
    const auto noRoom = asUnprivilegedUser([&]() -> testing::AssertionResult {
        qputenv("HOME", QFile::encodeName(path("home")));
        textfile::WholeFile file(path("locked/mine.vdl"));
        // open() must refuse rather than write without a copy of the old bytes.
        if (file.open()) return testing::AssertionFailure() << "written without a way back";
        return testing::AssertionSuccess();
    });
    ASSERT_TRUE(noRoom.has_value());
    EXPECT_TRUE(*noRoom);
    EXPECT_EQ(read(path("locked/mine.vdl")), QByteArray("short"));
}

TEST_F(UsersFiles, AReplacedFileKeepsItsOwnerGroupModeAndEveryName) {
    file("colleague.vdl", "old", NobodyId, NobodyId, 0640);
    // Root replaces a file that belongs to another owner, and the owner, group and mode all stay.
    textfile::writeBytes(path("colleague.vdl"), "new");
    EXPECT_EQ(read(path("colleague.vdl")), QByteArray("new"));
    EXPECT_EQ(info("colleague.vdl").st_uid, NobodyId);
    EXPECT_EQ(info("colleague.vdl").st_gid, NobodyId);
    EXPECT_EQ(info("colleague.vdl").st_mode & 07777, 0640u);

    // A file with a second name: both names keep showing one file, saved or not.
    write(path("case.vdl"), "old");
    // A hard link gives case.vdl a second name.
    ASSERT_EQ(::link(QFile::encodeName(path("case.vdl")).constData(),
                     QFile::encodeName(path("copy of case.vdl")).constData()),
              0);
    // The save is made in place, so both names still share one inode and show the new bytes.
    textfile::writeBytes(path("case.vdl"), "new and longer");
    EXPECT_EQ(read(path("copy of case.vdl")), QByteArray("new and longer"));
    EXPECT_EQ(info("case.vdl").st_ino, info("copy of case.vdl").st_ino);
    textfile::WholeFile file(path("copy of case.vdl"));
    {
        const FileSizeLimit disk(64);
        ASSERT_TRUE(file.open());
        EXPECT_TRUE(file.write(QByteArray(200, 'x')));
        // 200 bytes exceed the limit, so commit() fails. The old bytes are written back and
        // oldFileKept() says so, with the link count still 2 and no leftover in the folder.
        EXPECT_FALSE(file.commit());
    }
    EXPECT_EQ(file.errorNumber(), vb::ErrPathFileAccess);
    EXPECT_EQ(file.errorString(), QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_TRUE(file.oldFileKept());
    EXPECT_EQ(read(path("case.vdl")), QByteArray("new and longer")) << "the old bytes were written back";
    EXPECT_EQ(info("case.vdl").st_nlink, 2u);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("case.vdl"), QStringLiteral("colleague.vdl"),
                           QStringLiteral("copy of case.vdl")}));
}

TEST_F(UsersFiles, ALinkAnotherUserCouldHavePlantedIsNeverWrittenThrough) {
    // Mode 01777 makes the folder shared and sticky, like a system temporary folder.
    folder("tmp", 01777); // a shared temporary folder
    folder("home", 0700);
    write(path("home/own.rtf"), "mine");
    // Makes a symbolic link in tmp to the user's own file and gives the link itself, through
    // lchown, to `owner`.
    const auto plant = [&](const char* name, uid_t owner) {
        ASSERT_TRUE(QFile::link(path("home/own.rtf"), path(name)));
        ASSERT_EQ(::lchown(QFile::encodeName(path(name)).constData(), owner, owner), 0);
    };
    plant("tmp/report.rtf", NobodyId);
    textfile::WholeFile planted(path("tmp/report.rtf"));
    // A link in the sticky folder that belongs to someone else is refused with
    // ErrPermissionDenied. Neither the link nor the file it names changes.
    EXPECT_FALSE(planted.open());
    EXPECT_EQ(planted.errorNumber(), vb::ErrPermissionDenied);
    EXPECT_EQ(read(path("home/own.rtf")), QByteArray("mine"));
    EXPECT_TRUE(QFileInfo(path("tmp/report.rtf")).isSymLink());

    // The user's own link there is the user's to follow.
    plant("tmp/mine.rtf", 0);
    // A link that belongs to the user, who is root here, is followed, and the file it names is
    // written.
    textfile::writeBytes(path("tmp/mine.rtf"), "through my own link");
    EXPECT_EQ(read(path("home/own.rtf")), QByteArray("through my own link"));

    // Replacing the name itself: the link goes, the file it named stays as it was.
    textfile::WholeFile entry(path("tmp/report.rtf"), textfile::WholeFile::Links::ReplaceEntry);
    ASSERT_TRUE(entry.open());
    ASSERT_TRUE(entry.write("its own file"));
    ASSERT_TRUE(entry.commit());
    EXPECT_FALSE(QFileInfo(path("tmp/report.rtf")).isSymLink());
    EXPECT_EQ(read(path("tmp/report.rtf")), QByteArray("its own file"));
    EXPECT_EQ(read(path("home/own.rtf")), QByteArray("through my own link"));

    // A new entry takes a name only while it is free: what stands there before the write, or comes there
    // while it goes on, is never written, taken over or replaced.
    using Links = textfile::WholeFile::Links;
    plant("tmp/taken.rtf", NobodyId);
    // NewEntry refuses a name that is already taken, even by a link, with EEXIST.
    textfile::WholeFile taken(path("tmp/taken.rtf"), Links::NewEntry);
    EXPECT_FALSE(taken.open());
    EXPECT_EQ(taken.errorCode(), EEXIST);
    textfile::WholeFile late(path("tmp/late.rtf"), Links::NewEntry);
    ASSERT_TRUE(late.open());
    ASSERT_TRUE(late.write("the user's"));
    // Another user's file appears at the name between open() and commit(). commit() must then fail
    // with EEXIST and leave that file, its owner and its mode as they are.
    file("tmp/late.rtf", "another user's", NobodyId, NobodyId, 0666);
    EXPECT_FALSE(late.commit());
    EXPECT_EQ(late.errorCode(), EEXIST);
    EXPECT_EQ(read(path("tmp/late.rtf")), QByteArray("another user's"));
    EXPECT_EQ(info("tmp/late.rtf").st_uid, NobodyId);
    EXPECT_EQ(info("tmp/late.rtf").st_mode & 07777, 0666u);
    EXPECT_EQ(read(path("home/own.rtf")), QByteArray("through my own link"));
    // A free name gets the file as it was made, with the mode given on its handle.
    textfile::WholeFile made(path("tmp/new.rtf"), Links::NewEntry);
    ASSERT_TRUE(made.open());
    ASSERT_TRUE(made.write("new"));
    struct stat given {};
    // Passes -1 for owner and group, which chown takes as no change, and mode 0640 for the open
    // handle. `given` receives the handle's stat. The committed file has the same inode and
    // nanosecond modification time, so it is the very file made here.
    ASSERT_TRUE(made.give(uid_t(-1), gid_t(-1), 0640, given));
    ASSERT_TRUE(made.commit());
    EXPECT_EQ(info("tmp/new.rtf").st_ino, given.st_ino);
    EXPECT_EQ(info("tmp/new.rtf").st_mtim.tv_nsec, given.st_mtim.tv_nsec);
    EXPECT_EQ(info("tmp/new.rtf").st_mode & 07777, 0640u);
    // Only the names made above stand in tmp; no leftover copies remain.
    EXPECT_EQ(entries("tmp"), (QStringList{"late.rtf", "mine.rtf", "new.rtf", "report.rtf", "taken.rtf"}));
}

TEST_F(TextFile, TheLongestNamesTheSystemTakesCanBeSavedAndTheirCopiesFit) {
    // Names at or near 255 bytes, the usual limit for one name: 241 a's, then 250 b's plus ".vdl"
    // for 254 bytes, then 127 two-byte é's plus a c for 255 bytes.
    const QString names[] = {QString(241, u'a'), QString(250, u'b') + QStringLiteral(".vdl"),
                             QString(127, QChar(0xE9)) + u'c'}; // 255 bytes in UTF-8
    for (const QString& name : names) {
        SCOPED_TRACE(name.size());
        const QString p = dir_.filePath(name);
        textfile::writeBytes(p, "first");
        {
            textfile::WholeFile file(p);
            ASSERT_TRUE(file.open());
            const QStringList inFolder = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden);
            ASSERT_EQ(inFolder.size(), 2);
            // The copy's name must fit too. For the first name, 241 + 9 for ".vdlsave-" + 6 would
            // be 256 bytes, so the test checks that the copy stays within 255 and names a leading
            // part of the saved file's name.
            const QString copy = inFolder[0] == name ? inFolder[1] : inFolder[0];
            EXPECT_LE(QFile::encodeName(copy).size(), 255);
            EXPECT_TRUE(name.startsWith(textfile::savedFileOfLeftover(copy)));
            EXPECT_TRUE(file.write("second"));
            EXPECT_TRUE(file.commit());
        }
        EXPECT_EQ(read(p), QByteArray("second"));
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        // Removed so the next name starts in an empty folder, as the count of two assumes.
        QFile::remove(p);
    }
}

} // namespace
