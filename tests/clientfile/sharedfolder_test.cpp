// Client files in a folder an office shares, through the buttons: a save cut off by the system and the next
// open (also another user's, who cannot have the earlier version), a save while another program saves the
// same file, things that are no client file put in place of one, and files of earlier installations whose
// case notes were written with their line breaks.

#include "clientfile/format.h"
#include "clientfile/savefile.h"
#include "documents/form5.h"
#include "main/form1.h"
#include "platform/textfile.h"
#include "platform/wayback.h"
#include "tests/clientfile/casefiles.h"
#include "tests/clientfile/roundtrip.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/harness.h"
#include "tests/support/heldsave.h"
#include "tests/support/loopdisk.h"
#include "tests/support/officeusers.h"
#include "tests/support/systemcalls.h"
#include "tests/support/unprivileged.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

const QString Cr = QStringLiteral("\r");
const QString CrLf = QStringLiteral("\r\n");

class SharedCases : public CaseFilesTest {
  protected:
    // A case whose figures depend on values far behind the case notes (line 382): the occupational licence
    // fee (line 604) and shared physical care (line 408).
    void fillCase(const QString& name, const QString& notes) {
        Form1& f = f1();
        f.Text1->setText(name);
        f.Text2->setText(QStringLiteral("Beth"));
        f.Text3->setText(QStringLiteral("52000.00"));
        f.Text4->setText(QStringLiteral("31000.50"));
        f.Text31->setText(QStringLiteral("1500.00"));
        f.Combo13->setText(QStringLiteral("2"));
        f.Check17->setValue(1);
        f5().notes = notes;
        forms().Form5().recalculate();
    }
    QString refused(const QString& name, const QString& what) const {
        return QStringLiteral("The client file ") + path(name) + QStringLiteral(" cannot be opened.") + CrLf +
               CrLf + what + CrLf + CrLf + QStringLiteral("The case on screen has not been changed.");
    }
};

// Whether the file system of `folder` keeps the marks of users (user extended attributes).
bool marksKeptIn(const QString& folder) {
    const QByteArray probe = QFile::encodeName(folder + QStringLiteral("/probe"));
    QFile f(QFile::decodeName(probe));
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.close();
    const bool kept = ::setxattr(probe.constData(), "user.probe", "1", 1, 0) == 0;
    ::unlink(probe.constData());
    return kept;
}

// In a child: a save of `bytes` over `file` that the system ends when the file reaches `limit` bytes, the
// case's disk taking no more from the save's first write into the case's folder on. The child ends with
// followedInChild()'s exit code: statusOfFollowed() gives the save's status.
int cutOffSave(const QString& file, const QByteArray& bytes, rlim_t limit) {
    return followedInChild(
        [&] {
            ::signal(SIGXFSZ, SIG_DFL);
            QString error;
            textfile::OldFile left = textfile::OldFile::Kept;
            return clientfile::saveBytes(file, bytes, &error, &left) ? 0 : 3;
        },
        [&](pid_t saver) { return limitFromFirstWriteInto(saver, QFileInfo(file).path(), limit); });
}

TEST_F(SharedCases, AFileOfAnEarlierInstallationWithNotesOverTwoLinesOpensWithTheSameFigures) {
    start();
    fillCase(QStringLiteral("Adam"), QStringLiteral("Called on Monday\nHearing in May"));
    const QByteArray oneLine = save(QStringLiteral("one-line.vdl"));
    const double support = f5().msa;
    // Earlier installations wrote the notes with their line break: the fixed part is a line longer.
    QStringList lines = linesOf(oneLine);
    ASSERT_EQ(lines[clientfile::NotesLine - 1], QStringLiteral("Called on Monday\u00b6Hearing in May"));
    lines[clientfile::NotesLine - 1] = QStringLiteral("Called on Monday");
    lines.insert(clientfile::NotesLine, QStringLiteral("Hearing in May"));
    ASSERT_EQ(lines[784], clientfile::BeginStream);
    writeFile(path(QStringLiteral("two-lines.vdl")), clientfile::encode(lines));

    // Read one line off, the licence fee would be lost and the support amount another.
    f1().Text31->setText(QString());
    forms().Form5().recalculate();
    ASSERT_NE(f5().msa, support);

    for (const char* name : {"one-line.vdl", "two-lines.vdl"}) {
        SCOPED_TRACE(name);
        dialogs.messages.clear();
        open(QString::fromLatin1(name));
        EXPECT_EQ(f1().Label13->Caption(), QStringLiteral("Open file: ") + path(QString::fromLatin1(name)));
        EXPECT_EQ(f5().msa, support);
        EXPECT_EQ(f1().Text31->Text(), QStringLiteral("1500.00"));
        EXPECT_EQ(f1().Check17->Value(), 1);
        EXPECT_EQ(f5().notes, QStringLiteral("Called on Monday\nHearing in May"));
    }
    // Saved again, it is the one-line file.
    dialogs.answers = {vb::vbYes};
    expectSameSave(oneLine, save(QStringLiteral("one-line.vdl")));

    // Lines that cannot be line breaks of the notes: an empty line after line 10, and a line the notes would
    // take from the results. Such a file is damaged, whatever its stream part holds.
    QStringList shifted = linesOf(oneLine);
    shifted.insert(10, QString());
    QStringList early = linesOf(oneLine);
    early.insert(300, QStringLiteral("Hearing in May"));
    for (const auto& [name, fileLines] : {std::pair{"shifted.vdl", shifted}, std::pair{"early.vdl", early}}) {
        SCOPED_TRACE(name);
        writeFile(path(QString::fromLatin1(name)), clientfile::encode(fileLines));
        f1().Text1->setText(QStringLiteral("On screen"));
        dialogs.messages.clear();
        open(QString::fromLatin1(name));
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(
            dialogs.messages[0].text,
            refused(QString::fromLatin1(name),
                    QStringLiteral("The file has 784 lines before the line \"begin stream\", where a client "
                                   "file has 783, and the lines in excess are not the line breaks of its "
                                   "case notes. The file is damaged.")));
        EXPECT_EQ(f1().Text1->Text(), QStringLiteral("On screen"));
    }
}

TEST_F(SharedCases, ASaveCutOffByTheSystemIsToldAtTheNextOpenWhichOffersTheEarlierVersion) {
    start();
    fillCase(QStringLiteral("Earlier"), QStringLiteral("short"));
    const QByteArray earlier = save(QStringLiteral("case.vdl"));
    const double earlierSupport = f5().msa;
    // A second name of the file (a copy an office keeps in another folder) has the save written in place.
    ASSERT_EQ(::link(QFile::encodeName(path(QStringLiteral("case.vdl"))).constData(),
                     QFile::encodeName(path(QStringLiteral("second name.vdl"))).constData()),
              0);
    fillCase(QStringLiteral("Later"), QString(6000, u'x'));
    f1().Text3->setText(QStringLiteral("90000.00"));
    forms().Form5().recalculate();
    const QByteArray later = save(QStringLiteral("later.vdl"));
    ASSERT_NE(f5().msa, earlierSupport);

    // Another program saves the later case over the file and reaches the file-size limit with SIGXFSZ at its
    // default: the system ends it in the middle of the write.
    const int status = statusOfFollowed(waitChild(startChild(
        [&] { return cutOffSave(path(QStringLiteral("case.vdl")), later, rlim_t(earlier.size() + 2000)); },
        false)));
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    const QByteArray cut = readFile(path(QStringLiteral("case.vdl")));
    ASSERT_NE(cut, earlier);
    ASSERT_NE(cut, later);

    // A save now, on a disk that takes fewer bytes than the earlier case: neither the new case nor the
    // earlier one fits, and the user learns where the earlier one is. Where no marks are kept, the seal that
    // names the new bytes does not fit either, and the save stops before the file changes.
    const bool marks = marksKeptIn(home());
    const QString kept = textfile::keptVersionOf(path(QStringLiteral("case.vdl")));
    ASSERT_EQ(readFile(kept), earlier);
    dialogs.messages.clear();
    dialogs.answers = {vb::vbYes};
    const QDateTime before = QDateTime::currentDateTime();
    {
        const FileSizeLimit disk(rlim_t(earlier.size() - 100));
        save(QStringLiteral("case.vdl"));
    }
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_EQ(
        dialogs.texts().last(),
        QStringLiteral("The file has not been saved: ") + QString::fromLocal8Bit(std::strerror(EFBIG)) + Cr +
            Cr + QStringLiteral("The file ") + path(QStringLiteral("case.vdl")) +
            (marks ? QStringLiteral(" could not be put back as it was and may be damaged.  Please save the "
                                    "case again, under another name if need be.  Its earlier version is "
                                    "kept in ") +
                         kept + u'.'
                   : QStringLiteral(" has not been changed.")));
    if (!marks) {
        EXPECT_EQ(readFile(path(QStringLiteral("case.vdl"))), cut);
    }
    EXPECT_EQ(readFile(kept), earlier);

    // The question names who saved and when: the save that left the file as it is, the last one.
    auto toldAt = [&](const QDateTime& saved) {
        return QStringLiteral("The last save of the file ") + path(QStringLiteral("case.vdl")) +
               QStringLiteral(", by root on ") + QLocale::c().toString(saved, QStringLiteral("M/d/yyyy")) +
               QStringLiteral(" at ") + QLocale::c().toString(saved, QStringLiteral("h:mm AP")) +
               QStringLiteral(", did not finish: the file may hold parts of two cases.") + Cr + Cr +
               QStringLiteral("Its earlier version was kept.  Do you want to open the earlier version?") +
               Cr + Cr + QStringLiteral("Yes opens the earlier version, No opens the file as it is now.");
    };
    // The save took a moment, which may have ended in the next minute.
    auto isTold = [&](const QString& text) { return text == toldAt(before) || text == toldAt(after); };
    // Cancel: nothing is opened.
    f1().Text1->setText(QStringLiteral("On screen"));
    dialogs.messages.clear();
    dialogs.answers = {vb::vbCancel};
    open(QStringLiteral("case.vdl"));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(isTold(dialogs.messages[0].text)) << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Unfinished save"));
    EXPECT_EQ(f1().Text1->Text(), QStringLiteral("On screen"));
    // No: the file as it is, which is cut and refused as such, never opened silently.
    dialogs.messages.clear();
    dialogs.answers = {vb::vbNo};
    open(QStringLiteral("case.vdl"));
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(isTold(dialogs.messages[0].text)) << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(dialogs.messages[1].text.startsWith(QStringLiteral("The client file ")));
    EXPECT_EQ(f1().Text1->Text(), QStringLiteral("On screen"));
    // Yes: the earlier case, with its own figures.
    dialogs.messages.clear();
    dialogs.answers = {vb::vbYes};
    open(QStringLiteral("case.vdl"));
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_TRUE(isTold(dialogs.messages[0].text)) << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(f1().Text1->Text(), QStringLiteral("Earlier"));
    EXPECT_EQ(f5().msa, earlierSupport);
    EXPECT_EQ(f1().Label13->Caption(), QStringLiteral("Open file: ") + path(QStringLiteral("case.vdl")));

    // Saved whole, the file is the case again and its earlier version has gone; the next open asks nothing.
    dialogs.answers = {vb::vbYes};
    expectSameSave(earlier, save(QStringLiteral("case.vdl")));
    EXPECT_EQ(readFile(path(QStringLiteral("second name.vdl"))), readFile(path(QStringLiteral("case.vdl"))));
    EXPECT_EQ(textfile::keptVersionOf(path(QStringLiteral("case.vdl"))), QString());
    dialogs.messages.clear();
    open(QStringLiteral("case.vdl"));
    EXPECT_FALSE(dialogs.texts().join(u'|').contains(QStringLiteral("did not finish")));
}

TEST_F(SharedCases, AnOpenTellsAnUnfinishedSaveWhoseEarlierVersionItCannotHaveBeforeTheCaseIsShown) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as the office's users";
    ASSERT_TRUE(OfficeUsers::ready()) << "the office's users could not be made";
    start();
    const bool marks = marksKeptIn(home());
    ASSERT_EQ(::chmod(QFile::encodeName(home()).constData(), 0755), 0);
    // A folder where only the superuser adds files: a co-worker's save keeps its copy in the co-worker's own
    // configuration folder.
    ASSERT_TRUE(QDir(home()).mkdir(QStringLiteral("locked")));
    fillCase(QStringLiteral("Earlier"), QStringLiteral("short"));
    const QByteArray earlier = save(QStringLiteral("locked/case.vdl"));
    fillCase(QStringLiteral("Later"), QString(6000, u'x'));
    const QByteArray later = save(QStringLiteral("later.vdl"));
    const QString file = path(QStringLiteral("locked/case.vdl"));
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 0, OfficeUsers::ownGroup(OfficeUsers::Coworker)),
              0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0664), 0);
    const QString theirHome = path(QStringLiteral("coworker"));
    ASSERT_TRUE(QDir(home()).mkdir(QStringLiteral("coworker")));
    ASSERT_EQ(::chown(QFile::encodeName(theirHome).constData(), OfficeUsers::uid(OfficeUsers::Coworker),
                      OfficeUsers::ownGroup(OfficeUsers::Coworker)),
              0);
    const int status = statusOfFollowed(waitChild(startChildAs(
        OfficeUsers::Coworker, [&] { return cutOffSave(file, later, rlim_t(earlier.size() + 2000)); },
        theirHome)));
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    const QFileInfoList kept =
        QDir(theirHome + QStringLiteral("/2016VDLConfig"))
            .entryInfoList({QStringLiteral("case.vdl.vdlkept-*")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(kept.size(), 1);

    const QString coworker = OfficeUsers::name(OfficeUsers::Coworker);
    auto didNotFinish = [&](const QString& saver, const QDateTime& saved, const QString& path) {
        return QStringLiteral("The last save of the file ") + path + QStringLiteral(", by ") + saver +
               QStringLiteral(" on ") + QLocale::c().toString(saved, QStringLiteral("M/d/yyyy")) +
               QStringLiteral(" at ") + QLocale::c().toString(saved, QStringLiteral("h:mm AP")) +
               QStringLiteral(", did not finish: the file may hold parts of two cases.") + Cr + Cr;
    };
    const QString toldKept = didNotFinish(coworker, kept[0].lastModified(), file) +
                             QStringLiteral("Its earlier version is kept by ") + coworker +
                             QStringLiteral(", who is offered it when opening the file.") + Cr + Cr +
                             QStringLiteral("OK opens the file as it is now.");
    f1().Text1->setText(QStringLiteral("On screen"));
    dialogs.messages.clear();
    dialogs.answers = {vb::vbCancel};
    open(QStringLiteral("locked/case.vdl"));
    if (marks) {
        ASSERT_EQ(dialogs.texts(), QStringList{toldKept});
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Unfinished save"));
        EXPECT_EQ(dialogs.messages[0].style, vb::vbOKCancel | vb::vbExclamation);
        EXPECT_EQ(f1().Text1->Text(), QStringLiteral("On screen"));
        // OK: the file as it is now, which is cut and refused as such.
        dialogs.messages.clear();
        dialogs.answers = {vb::vbOK};
        open(QStringLiteral("locked/case.vdl"));
        ASSERT_EQ(dialogs.messages.size(), 2u);
        EXPECT_EQ(dialogs.messages[0].text, toldKept);
        EXPECT_TRUE(dialogs.messages[1].text.startsWith(QStringLiteral("The client file ")));
    } else {
        // Where no marks are kept, nothing tells of a copy in another user's folder.
        EXPECT_FALSE(dialogs.texts().join(u'|').contains(QStringLiteral("did not finish")));
    }
    EXPECT_EQ(f1().Text1->Text(), QStringLiteral("On screen"));

    // A copy beside the file that someone removed: the earlier version cannot be found.
    fillCase(QStringLiteral("Earlier"), QStringLiteral("short"));
    save(QStringLiteral("beside.vdl"));
    ASSERT_EQ(::link(QFile::encodeName(path(QStringLiteral("beside.vdl"))).constData(),
                     QFile::encodeName(path(QStringLiteral("beside copy.vdl"))).constData()),
              0);
    const QString beside = path(QStringLiteral("beside.vdl"));
    const int cut = statusOfFollowed(waitChild(
        startChild([&] { return cutOffSave(beside, later, rlim_t(earlier.size() + 2000)); }, false)));
    ASSERT_TRUE(WIFSIGNALED(cut) && WTERMSIG(cut) == SIGXFSZ) << cut;
    // Where no marks are kept, it is in the saver's configuration folder.
    const QFileInfoList copies =
        QDir(marks ? home() : f1().userp)
            .entryInfoList({QStringLiteral("beside.vdl.vdlkept-*")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(copies.size(), 1);
    const QDateTime saved = copies[0].lastModified();
    ASSERT_TRUE(QFile::remove(copies[0].absoluteFilePath()));
    f1().Text1->setText(QStringLiteral("On screen"));
    dialogs.messages.clear();
    dialogs.answers = {vb::vbCancel};
    open(QStringLiteral("beside.vdl"));
    // Where no marks are kept, the copy's seal tells the saver of the save as the mark does.
    EXPECT_EQ(dialogs.texts(), QStringList{didNotFinish(QStringLiteral("root"), saved, beside) +
                                           QStringLiteral("Its earlier version cannot be found.") + Cr + Cr +
                                           QStringLiteral("OK opens the file as it is now.")});
    EXPECT_EQ(f1().Text1->Text(), QStringLiteral("On screen"));
}

TEST_F(SharedCases, ASaveThatFailsAfterAnUnfinishedOneOfTheUsersPutsTheEarlierVersionBackAndSaysSo) {
    start();
    fillCase(QStringLiteral("Earlier"), QStringLiteral("short"));
    const QByteArray earlier = save(QStringLiteral("case.vdl"));
    // A second name: the save writes the file in place.
    ASSERT_EQ(::link(QFile::encodeName(path(QStringLiteral("case.vdl"))).constData(),
                     QFile::encodeName(path(QStringLiteral("second name.vdl"))).constData()),
              0);
    fillCase(QStringLiteral("Later"), QString(6000, u'x'));
    const QByteArray later = save(QStringLiteral("later.vdl"));
    const QString file = path(QStringLiteral("case.vdl"));
    const int cut = statusOfFollowed(
        waitChild(startChild([&] { return cutOffSave(file, later, rlim_t(earlier.size() + 2000)); }, false)));
    ASSERT_TRUE(WIFSIGNALED(cut) && WTERMSIG(cut) == SIGXFSZ) << cut;
    const QByteArray mix = readFile(file);
    ASSERT_NE(mix, earlier);

    // The user opens the earlier version and saves it with longer notes, on a disk that takes fewer bytes
    // than they need: the file is the earlier case again, whole, and no longer a mix. Where no marks are
    // kept, the seal that names the new bytes does not fit either: the save stops before the file changes,
    // and the earlier version stays on offer.
    dialogs.answers = {vb::vbYes};
    open(QStringLiteral("case.vdl"));
    ASSERT_EQ(f1().Text1->Text(), QStringLiteral("Earlier"));
    f5().notes = QString(3000, u'y');
    dialogs.messages.clear();
    dialogs.answers = {vb::vbYes};
    {
        const FileSizeLimit disk(rlim_t(earlier.size() + 1000));
        save(QStringLiteral("case.vdl"));
    }
    if (!marksKeptIn(home())) {
        EXPECT_EQ(dialogs.texts().last(), QStringLiteral("The file has not been saved: ") +
                                              QString::fromLocal8Bit(std::strerror(EFBIG)) + Cr + Cr +
                                              QStringLiteral("The file ") + file +
                                              QStringLiteral(" has not been changed."));
        EXPECT_EQ(readFile(file), mix);
        EXPECT_EQ(readFile(textfile::keptVersionOf(file)), earlier);
        return;
    }
    EXPECT_EQ(
        dialogs.texts().last(),
        QStringLiteral("The file has not been saved: ") + QString::fromLocal8Bit(std::strerror(EFBIG)) + Cr +
            Cr + QStringLiteral("The file ") + file +
            QStringLiteral(" holds its earlier version again, from before the save that did not finish."));
    EXPECT_EQ(readFile(file), earlier);
    EXPECT_EQ(textfile::keptVersionOf(file), QString());
    dialogs.messages.clear();
    open(QStringLiteral("case.vdl"));
    EXPECT_FALSE(dialogs.texts().join(u'|').contains(QStringLiteral("did not finish")));
    EXPECT_EQ(f1().Text1->Text(), QStringLiteral("Earlier"));
}

TEST_F(SharedCases, ASaveInPlaceThatTheUsersConfigurationFolderCannotServeNamesTheFolderAndItsFault) {
    start();
    fillCase(QStringLiteral("Earlier"), QStringLiteral("short"));
    const QByteArray earlier = save(QStringLiteral("case.vdl"));
    // A second name: the save writes the file in place.
    const QString file = path(QStringLiteral("case.vdl"));
    ASSERT_EQ(::link(QFile::encodeName(file).constData(),
                     QFile::encodeName(path(QStringLiteral("second name.vdl"))).constData()),
              0);
    // A file where the user's configuration folder should be.
    const QString configuration = home() + QStringLiteral("/2016VDLConfig");
    ASSERT_TRUE(QDir(configuration).removeRecursively());
    {
        QFile in(configuration);
        ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    }
    fillCase(QStringLiteral("Later"), QStringLiteral("longer notes"));
    dialogs.messages.clear();
    dialogs.answers = {vb::vbYes};
    const QByteArray now = save(QStringLiteral("case.vdl"));
    QFile::remove(configuration);
    // Where marks are kept, the copy stands beside the case.
    if (marksKeptIn(home())) {
        EXPECT_NE(now, earlier);
        EXPECT_FALSE(dialogs.texts().join(u'|').contains(QStringLiteral("has not been saved")));
        return;
    }
    EXPECT_EQ(
        dialogs.texts().last(),
        QStringLiteral("The file has not been saved: Your configuration folder ") + configuration +
            QStringLiteral("/ is not a folder, where a save in place keeps the file's earlier version until "
                           "it is done") +
            Cr + Cr + QStringLiteral("The file ") + file + QStringLiteral(" has not been changed."));
    EXPECT_EQ(now, earlier);
}

TEST_F(SharedCases, ASaveOnADiskThatFailsCallsTheFileDamagedOnlyOnceAByteOfItHasChanged) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser mounts a disk of its own";
    start();
    fillCase(QStringLiteral("Earlier"), QString(3000, u'x'));
    const QByteArray earlier = save(QStringLiteral("earlier.vdl"));
    fillCase(QStringLiteral("Later"), QStringLiteral("short"));
    ASSERT_TRUE(QDir(home()).mkdir(QStringLiteral("disk")));
    const QString file = path(QStringLiteral("disk/case.vdl"));
    const QString told = QStringLiteral("The file has not been saved: ") +
                         QString::fromLocal8Bit(std::strerror(EIO)) + Cr + Cr + QStringLiteral("The file ") +
                         file;
    const struct {
        int failsAt; // the disk fails before the save's writing call into the case of this number
        LoopDisk::Pages pages;
        bool changed; // a byte of the case has changed by then
    } moments[] = {{1, LoopDisk::Pages::Lost, false}, {2, LoopDisk::Pages::Written, true}};
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.failsAt);
        // On a disk of its own (ext4, which keeps marks), in a mount namespace of its own, a copy of this
        // program saves the case over the file, which has a second name: the save writes it in place. It
        // tells, split by NULs: what the save said, where an open then finds the earlier version, and the
        // bytes of the file and of that earlier version as the disk kept them.
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(out[0]);
            if (!enterOwnMountNamespace()) ::_exit(77);
            const QByteArray report = [&]() -> QByteArray {
                LoopDisk disk(path(QStringLiteral("disk.img")), path(QStringLiteral("disk")));
                if (!disk.mounted()) return disk.refusal().toUtf8();
                if (QFile old(file); !old.open(QIODevice::WriteOnly) || old.write(earlier) != earlier.size())
                    return "the case cannot be put on the disk";
                // A second name: the save writes the file in place.
                const QByteArray secondName = QFile::encodeName(path(QStringLiteral("disk/second name.vdl")));
                if (::link(QFile::encodeName(file).constData(), secondName.constData()) != 0 || !disk.sync())
                    return "the case cannot be put on the disk: " + disk.refusal().toUtf8();
                bool failed = false;
                const int saved = followedInChild(
                    [&] {
                        dialogs.messages.clear();
                        dialogs.answers = {vb::vbYes};
                        dialogs.fileNames.push_back(file);
                        f1().Command11->press();
                        const QStringList texts = dialogs.texts();
                        const QByteArray said = texts.isEmpty() ? QByteArray() : texts.last().toUtf8();
                        return send(out[1], said + '\0') ? 0 : 1;
                    },
                    [&](pid_t saver) {
                        return beforeWriteInto(saver, file, moment.failsAt,
                                               [&] { failed = disk.fail(moment.pages); });
                    });
                if (!failed) return "the disk did not fail: " + disk.refusal().toUtf8();
                if (saved != 0) return "the save ended with " + QByteArray::number(saved);
                if (!disk.remount()) return disk.refusal().toUtf8();
                const QString kept = textfile::keptVersionOf(file);
                return QFile::encodeName(kept) + '\0' + readFile(file) + '\0' + readFile(kept);
            }();
            ::_exit(send(out[1], report) ? 0 : 1);
        }
        ::close(out[1]);
        const QList<QByteArray> parts = receive(out[0]).split('\0');
        const int status = waitChild(child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        ASSERT_EQ(parts.size(), 4) << parts.join('|').toStdString();
        const QString message = QString::fromUtf8(parts[0]), kept = QFile::decodeName(parts[1]);
        if (!moment.changed) {
            EXPECT_EQ(message, told + QStringLiteral(" has not been changed."));
            EXPECT_EQ(parts[2], earlier);
            EXPECT_EQ(kept, QString());
            continue;
        }
        // The earlier version beside the file, where the save named it.
        EXPECT_EQ(QFileInfo(kept).path(), path(QStringLiteral("disk")));
        EXPECT_EQ(message,
                  told +
                      QStringLiteral(" could not be put back as it was and may be damaged.  Please save "
                                     "the case again, under another name if need be.  Its earlier "
                                     "version is kept in ") +
                      kept + u'.');
        EXPECT_NE(parts[2], earlier);
        EXPECT_EQ(parts[3], earlier);
    }
}

TEST_F(SharedCases, ASaveWhileAnotherProgramSavesTheFileIsRefusedAndSaysWhy) {
    start();
    fillCase(QStringLiteral("Theirs"), QString());
    const QByteArray theirs = save(QStringLiteral("busy.vdl"));
    HeldSave other(path(QStringLiteral("busy.vdl")), theirs, false);
    ASSERT_TRUE(other.holding());

    f1().Text1->setText(QStringLiteral("Mine"));
    dialogs.messages.clear();
    dialogs.answers = {vb::vbYes};
    save(QStringLiteral("busy.vdl"));
    EXPECT_EQ(dialogs.texts().last(),
              QStringLiteral("The file has not been saved: It is being saved by another "
                             "user") +
                  Cr + Cr + QStringLiteral("The file ") + path(QStringLiteral("busy.vdl")) +
                  QStringLiteral(" has not been changed."));
    EXPECT_FALSE(dialogs.texts().join(u'|').contains(QStringLiteral("has been saved")));
    // An open waits as long, then says so.
    dialogs.messages.clear();
    open(QStringLiteral("busy.vdl"));
    EXPECT_EQ(dialogs.texts(),
              QStringList{refused(QStringLiteral("busy.vdl"),
                                  QStringLiteral("The file cannot be read: It is being saved by "
                                                 "another user."))});
    EXPECT_EQ(other.finish(), 0);
    EXPECT_EQ(readFile(path(QStringLiteral("busy.vdl"))), theirs);
}

TEST_F(SharedCases, AnOpenDuringAnotherProgramsSaveWaitsForItToEndAndAsksNothing) {
    start();
    fillCase(QStringLiteral("Earlier"), QString());
    save(QStringLiteral("held.vdl"));
    // A second name: the other program's save writes the file in place, its way back beside it.
    ASSERT_EQ(::link(QFile::encodeName(path(QStringLiteral("held.vdl"))).constData(),
                     QFile::encodeName(path(QStringLiteral("held copy.vdl"))).constData()),
              0);
    fillCase(QStringLiteral("Later"), QString());
    const QByteArray later = save(QStringLiteral("later.vdl"));
    HeldSave other(path(QStringLiteral("held.vdl")), later, false);
    ASSERT_TRUE(other.holding());
    // Its copy stands beside the file, or where no marks are kept, in the saver's configuration folder.
    const QString copies = marksKeptIn(home()) ? home() : f1().userp;
    ASSERT_EQ(
        QDir(copies).entryList({QStringLiteral("held.vdl.vdlkept-*")}, QDir::Files | QDir::Hidden).size(), 1);

    f1().Text1->setText(QStringLiteral("On screen"));
    std::thread ends([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.finish();
    });
    dialogs.messages.clear();
    open(QStringLiteral("held.vdl"));
    ends.join();
    const QString told = dialogs.texts().join(u'|');
    EXPECT_FALSE(told.contains(QStringLiteral("did not finish"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("cannot be opened"))) << told.toStdString();
    EXPECT_EQ(f1().Text1->Text(), QStringLiteral("Later"));
    EXPECT_EQ(QDir(copies).entryList({QStringLiteral("held.vdl.*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

TEST_F(SharedCases, ASaveHeldUpByAProgramReadingTheFileSaysSoAndAnOpenIsNotHeldUp) {
    start();
    fillCase(QStringLiteral("Theirs"), QString());
    const QByteArray theirs = save(QStringLiteral("read.vdl"));
    // Another program reads the file and holds it with a lock for reading.
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t reader = startChild(
        [&] {
            const int handle =
                ::open(QFile::encodeName(path(QStringLiteral("read.vdl"))).constData(), O_RDONLY);
            struct flock lock {};
            lock.l_type = F_RDLCK;
            lock.l_whence = SEEK_SET;
            char b = 1;
            if (handle < 0 || ::fcntl(handle, F_SETLK, &lock) != 0 || ::write(ready[1], &b, 1) != 1 ||
                ::read(go[0], &b, 1) != 1)
                return 1;
            return 0;
        },
        false);
    ::close(ready[1]);
    ::close(go[0]);
    char b = 0;
    ASSERT_EQ(::read(ready[0], &b, 1), 1);
    ::close(ready[0]);

    f1().Text1->setText(QStringLiteral("Mine"));
    dialogs.messages.clear();
    dialogs.answers = {vb::vbYes};
    save(QStringLiteral("read.vdl"));
    EXPECT_EQ(dialogs.texts().last(),
              QStringLiteral("The file has not been saved: It is in use by another program") + Cr + Cr +
                  QStringLiteral("The file ") + path(QStringLiteral("read.vdl")) +
                  QStringLiteral(" has not been changed."));
    EXPECT_EQ(readFile(path(QStringLiteral("read.vdl"))), theirs);
    // The open reads the file while the other program still holds it: an open that waited for it would be
    // refused once kSaveWaitMs had passed. (That the read asks for its lock once and never waits is shown
    // where the files are read.)
    dialogs.messages.clear();
    open(QStringLiteral("read.vdl"));
    EXPECT_FALSE(dialogs.texts().join(u'|').contains(QStringLiteral("cannot be opened")));
    EXPECT_EQ(f1().Text1->Text(), QStringLiteral("Theirs"));
    [[maybe_unused]] const ssize_t told = ::write(go[1], &b, 1);
    ::close(go[1]);
    EXPECT_EQ(waitChild(reader), 0);
}

TEST_F(SharedCases, AFileFarLargerThanAnyCaseIsNotCopiedBeforeASaveInPlace) {
    start();
    // The same save done plainly first: in place too (the file has a second name), of a case-sized file.
    save(QStringLiteral("plain.vdl"));
    ASSERT_EQ(::link(QFile::encodeName(path(QStringLiteral("plain.vdl"))).constData(),
                     QFile::encodeName(path(QStringLiteral("plain copy.vdl"))).constData()),
              0);
    f1().Text1->setText(QStringLiteral("Plain"));
    dialogs.answers = {vb::vbYes};
    QElapsedTimer clock;
    clock.start();
    save(QStringLiteral("plain.vdl"));
    const qint64 plainly = clock.elapsed();
    ASSERT_TRUE(readFile(path(QStringLiteral("plain copy.vdl"))).contains("Plain")) << "saved in place";
    const QString huge = path(QStringLiteral("huge.vdl"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("QUSK16\r\n");
        ASSERT_TRUE(f.resize(2LL << 30)); // sparse: quick to make
    }
    // A second name: the save would write the file in place, after a copy of its old bytes.
    ASSERT_EQ(::link(QFile::encodeName(huge).constData(),
                     QFile::encodeName(path(QStringLiteral("huge copy.vdl"))).constData()),
              0);
    const QStringList before = QDir(home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QStringList configuration =
        QDir(f1().userp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    f1().Text1->setText(QStringLiteral("Mine"));
    dialogs.messages.clear();
    dialogs.answers = {vb::vbYes};
    clock.restart();
    dialogs.fileNames.push_back(huge);
    f1().Command11->press();
    // Copying the old gigabytes first would take seconds more than the plain save.
    EXPECT_LT(clock.elapsed(), plainly + 1000) << "plainly " << plainly << " ms";
    EXPECT_EQ(dialogs.texts().last(),
              QStringLiteral("The file has not been saved: It is larger than a client file can be (4 MB)") +
                  Cr + Cr + QStringLiteral("The file ") + huge + QStringLiteral(" has not been changed."));
    EXPECT_EQ(QFileInfo(huge).size(), 2LL << 30);
    EXPECT_EQ(QDir(home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(QDir(f1().userp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              configuration);
}

TEST_F(SharedCases, APipeADeviceOrAHugeFileInPlaceOfAClientFileIsRefusedAtOnce) {
    start();
    // The same open done plainly first, of a case file.
    save(QStringLiteral("plain.vdl"));
    QElapsedTimer clock;
    clock.start();
    open(QStringLiteral("plain.vdl"));
    const qint64 plainly = clock.elapsed();
    f1().Text1->setText(QStringLiteral("On screen"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("trap.vdl"))).constData(), 0666), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path(QStringLiteral("zero.vdl"))));
    {
        QFile f(path(QStringLiteral("huge.vdl")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("QUSK16\r\n");
        ASSERT_TRUE(f.resize(1LL << 30));
    }
    const struct {
        const char* name;
        QString reason;
    } cases[] = {
        {"trap.vdl", QStringLiteral("Not a regular file")},
        {"zero.vdl", QStringLiteral("Not a regular file")},
        {"huge.vdl", QString::fromLocal8Bit(std::strerror(EFBIG))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.messages.clear();
        clock.restart();
        open(QString::fromLatin1(c.name));
        // Reading a gigabyte or a device's endless bytes first would take seconds more than the plain open.
        EXPECT_LT(clock.elapsed(), plainly + 1000) << "plainly " << plainly << " ms";
        EXPECT_EQ(dialogs.texts(),
                  QStringList{refused(QString::fromLatin1(c.name),
                                      QStringLiteral("The file cannot be read: ") + c.reason + u'.')});
        EXPECT_EQ(f1().Text1->Text(), QStringLiteral("On screen"));
    }
}

TEST_F(SharedCases, ACaseTooLargeToBeOpenedAgainIsNotSaved) {
    start();
    fillCase(QStringLiteral("Kept"), QString());
    const QByteArray kept = save(QStringLiteral("case.vdl"));
    f5().notes = QString(int(clientfile::FileLimit), u'x');
    dialogs.messages.clear();
    dialogs.answers = {vb::vbYes};
    save(QStringLiteral("case.vdl"));
    EXPECT_EQ(dialogs.texts().last(),
              QStringLiteral("The file has not been saved: the case is too large for a client file.") + Cr +
                  Cr + QStringLiteral("The file ") + path(QStringLiteral("case.vdl")) +
                  QStringLiteral(" has not been changed."));
    EXPECT_EQ(readFile(path(QStringLiteral("case.vdl"))), kept);
}

} // namespace
