#include "companions/maintenance/updater.h"

#include "companions/maintenance/folderupdate.h"
#include "main/installation.h"
#include "platform/dialogs.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "platform/wholefile.h"
#include "platform/webview.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>
#include <limits>
#include <sys/statvfs.h>

namespace {

using vb::CrLf;
// Messages without a title of their own carry the program's.
const QString Title = QStringLiteral("2016 Vendrel Internet Update").left(39);
const QString StartCaption = QStringLiteral("CLICK HERE TO START THE VENDREL");
const QString MainProgram = QStringLiteral("2016Vendrel");
// The lock the main program holds in the configuration folder while it runs.
const QString InstanceLock = QStringLiteral("2016Vendrel.lock");

int message(const QString& text, int style = vb::vbOKOnly, const QString& title = Title) {
    return vb::MsgBox(text, style, title);
}

// A run's failure that ends the updater with the undetermined-cause message.
struct RunFailure {
    int number;
};

// The user closed the window during a run.
struct RunClosed {};

// The list of current files is a line per program file: far below this.
constexpr qint64 ListLimit = 1024 * 1024;

// The folder's files put in place or taken back, however long the disk takes: a logout or a shutdown
// meanwhile is taken once they are done, never by cutting them off half done.
template <typename Work> auto unbroken(Work work) {
    const platform::EndRequestsWait wait;
    return work();
}

} // namespace

Updater::Updater() {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    Move(0, 0, 7470, 3615);
    setFont(vb::font(QStringLiteral("Arial"), 8.25));
    setBackColor(vb::RGB(249, 247, 255));

    Image1 = make<vb::Image>(QStringLiteral("Image1"), this, 0, 800, 7470, 3615 - 800);
    Label1 = make<vb::Label>(QStringLiteral("Label1"), this, 420, 120, 5580, 1800);
    Label1->setFontBold(true);
    Label1->setForeColor(vb::colorFromVb(0x00404040));
    List1 = make<vb::ListBox>(QStringLiteral("List1"), this, 420, 525, 5580, 1815);
    // Every row is one line of the list's font: its height is measured once, not for every row again each
    // time a file's row comes, so that a file costs the same however long the list of files.
    List1->setUniformItemSizes(true);
    Command4 = make<vb::CommandButton>(QStringLiteral("Command4"), this, 2475, 1980, 2535, 375);
    Command4->setCaption(QStringLiteral("Try Internet Update Again"));
    Command4->setFontBold(true);
    Command1 = make<vb::CommandButton>(QStringLiteral("Command1"), this, 210, 2520, 6840, 375);
    Command1->setCaption(QStringLiteral("CANCEL"));
    Label6 = make<vb::Label>(QStringLiteral("Label6"), this, 405, 3240, 600, 255);
    Label6->setCaption(QStringLiteral("Help"));
    Label2 = make<vb::Label>(QStringLiteral("Label2"), this, 3870, 3285, 3400, 255);
    Label2->setCaption(QStringLiteral("Click here to reinstall the Vendrel"));
    for (vb::Label* link : {Label6, Label2})
        link->setCursor(Qt::PointingHandCursor);

    // The summary and "Check Again" come into view when a run ends: the summary in a column of its own
    // beside the result list and the status text, "Check Again" on the bottom line between "Help" and the
    // reinstallation link, so that neither covers anything.
    Label5 = make<vb::Label>(QStringLiteral("Label5"), this, 6090, 525, 1290, 1815);
    QFont summary(QStringLiteral("Comic Sans MS"));
    summary.setPointSizeF(9.75);
    summary.setBold(true);
    Label5->setFont(summary);
    Label5->setForeColor(vb::RGB(255, 0, 0));
    Label7 = make<vb::Label>(QStringLiteral("Label7"), this, 1800, 3285, 1100, 255);
    Label7->setCaption(QStringLiteral("Check Again"));
    Label7->setCursor(Qt::PointingHandCursor);
    Command2 = make<vb::CommandButton>(QStringLiteral("Command2"), this, 8000, 4000, 1000, 375);
    Command2->setCaption(QStringLiteral("Try Again"));
    Command2->setVisible(false);
    Dir1 = make<vb::DirListBox>(QStringLiteral("Dir1"), this, 8000, 4500, 1000, 375);

    Command2->Click = [this] { run(); };
    Command4->Click = [this] {
        updatedone = 0;
        run();
    };
    Label7->Click = [this] { run(); };
    Command1->Click = [this] { startMainProgram(); };
    Label2->Click = [this] { reinstall(); };
    Label6->Click = [this] { help(); };
    Dir1->KeyPress = [](int& keyAscii) {
        if (keyAscii == vb::vbKeyEscape) platform::endProgram();
    };
    QObject::connect(&Timer1, &QTimer::timeout, this, [this] {
        if (updatedone > 0) return;
        Command2->press();
        updatedone = 1;
    });
    QObject::connect(&Timer2, &QTimer::timeout, this, [this] { countdown(); });
}

void Updater::Form_Load() {
    Move(ScreenWidth() / 2 - Width() / 2, ScreenHeight() / 2 - Height() / 2);
    Label5->setVisible(false);
    Text1.clear();
    Label1->setCaption(QString());
    Timer1.start(500);
    Image1->Move(0, 800, Width(), Height() - 800);
    Image1->lower();
    List1->setVisible(false);
    Command4->setVisible(false);
    Label7->setVisible(false);
}

// ---- The list
// -----------------------------------------------------------------------------------------------

QList<Updater::Entry> Updater::entries(const QByteArray& list) {
    QList<Entry> result;
    QString text = textfile::decode(list);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) continue;
        const qsizetype dashes = line.indexOf(QStringLiteral("--"));
        if (dashes < 0)
            result.append({line, QString(), false, line});
        else
            result.append({line.left(dashes), line.mid(dashes + 2), true, line});
    }
    return result;
}

std::optional<QByteArray> Updater::repairedLineEnds(const QByteArray& list) {
    bool loneLf = false;
    for (qsizetype i = 0; i < list.size() && !loneLf; ++i)
        loneLf = list[i] == '\n' && (i == 0 || list[i - 1] != '\r');
    if (!loneLf) return std::nullopt;
    QByteArray repaired = list;
    repaired.replace("\r\n", "\n");
    repaired.replace("\n", "\r\n");
    if (!repaired.endsWith("\r\n")) repaired += "\r\n";
    return repaired;
}

bool Updater::understood(const Entry& entry) {
    return entry.wellFormed && FolderUpdate::plainFileName(entry.name) && listedSize(entry.size).has_value();
}

std::optional<qint64> Updater::listedSize(const QString& size) {
    const QString digits = size.trimmed();
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,15}$"));
    if (!number.match(digits).hasMatch()) return std::nullopt;
    return digits.toLongLong();
}

QString Updater::listCopy() {
    return platform::configurationFolder() + QStringLiteral("filelist.htm");
}

QString Updater::server() {
    return Installation::read(platform::programFolder()).mainHost;
}

// ---- The run
// ------------------------------------------------------------------------------------------------

bool Updater::mainProgramRunning() const {
    QLockFile lock(platform::configurationFolder() + InstanceLock);
    if (lock.tryLock(0)) {
        lock.unlock();
        return false;
    }
    return lock.error() == QLockFile::LockFailedError;
}

void Updater::setStatus(const QString& text) {
    Label1->setCaption(text);
    repaint();
}

void Updater::run() {
    // A run shows message boxes and waits for downloads: a second click meanwhile starts nothing.
    if (running_) return;
    running_ = true;
    closeRequested_ = false;
    struct Running {
        bool& flag;
        ~Running() { flag = false; }
    } running{running_};
    try {
        step_ = 4;
        ap_ = platform::programFolder();
        while (mainProgramRunning() && !closeRequested_)
            message(QStringLiteral("You must close the Vendrel and internet browser before continuing to "
                                   "update..."));
        if (closeRequested_) throw RunClosed{};
        // A run that was cut off is finished or undone before anything else: the folder is either as it was
        // before that run or as that run would have left it, and holds nothing of it.
        FolderUpdate folder(ap_);
        const bool writable = platform::folderWritable(ap_);
        // Where every user may add files, a record there may be anyone's: it is said, and nothing of it is
        // done.
        if (writable && !folder.closedToStrangers() && folder.interrupted()) {
            refuseOpenFolder(true);
            return;
        }
        if (writable && folder.closedToStrangers() && folder.leftBehind() && !finishEarlierRun(folder))
            return;
        if (closeRequested_) throw RunClosed{};
        // Without the maker's web address there is no server to ask: the program folder's own files say
        // nothing about updates.
        if (!Installation::read(ap_).hasWebAddress) {
            cannotCheck();
            return;
        }

        step_ = 5;
        Label5->setCaption(QString());
        List1->Clear();
        List1->AddItem(QString());
        Command1->setVisible(false);
        Command4->setVisible(false);
        Label7->setVisible(false);
        attempted_ = 0;
        failed_ = 0;
        unfinished_ = false;
        notUnderstood_.clear();
        listFailed_ = false;
        setStatus(QStringLiteral("Connecting to the Brisko && Tamber server..."));

        const std::optional<QByteArray> list =
            download_.get(QUrl(server() + QStringLiteral("/2016autoupdate/filelist.htm")), ListLimit,
                          Download::deadlineFor(ListLimit));
        if (closeRequested_) throw RunClosed{};
        if (list) {
            platform::makePrivateFolder(platform::configurationFolder());
            try {
                textfile::writeBytes(listCopy(), *list);
            } catch (const vb::Error& e) {
                throw RunFailure{e.number()};
            }
            Text1 = textfile::decode(*list);
            setStatus(QStringLiteral("Successfully connected to the Brisko && Tamber server."));
        } else {
            listFailed_ = true;
            Command4->setVisible(true);
            setStatus(QStringLiteral("Failed to connect to the Brisko && Tamber server!") + CrLf + CrLf +
                      QStringLiteral("If you are online the Vendrel will check for free important updates.") +
                      CrLf + CrLf + QStringLiteral("All updates during the year are free and confidential.") +
                      QStringLiteral("\r") + QStringLiteral("No information is sent to Brisko && Tamber."));
        }

        // The updater's own copy of the list: the one downloaded now, or the one of an earlier run.
        QByteArray local;
        const bool haveList = QFileInfo::exists(listCopy());
        if (haveList) {
            step_ = 11000;
            try {
                local = textfile::readBytes(listCopy(), ListLimit);
                if (const std::optional<QByteArray> repaired = repairedLineEnds(local)) {
                    textfile::writeBytes(listCopy(), *repaired);
                    local = *repaired;
                }
            } catch (const vb::Error& e) {
                throw RunFailure{e.number()};
            }
        }

        step_ = 555;
        QList<Entry> outdated;
        // A file is taken as its first line lists it; a later line that gives it another size is passed over.
        QHash<QString, qint64> listed;
        for (const Entry& entry : entries(local)) {
            step_ = 555;
            // A line that names no file as the list does is passed over; the others are updated all the same.
            if (!understood(entry)) {
                notUnderstood_ << entry.line;
            } else if (const auto first = listed.constFind(entry.name); first != listed.constEnd()) {
                if (*first != *listedSize(entry.size)) notUnderstood_ << entry.line;
            } else {
                listed.insert(entry.name, *listedSize(entry.size));
                if (!current(entry, folder)) outdated.append(entry);
            }
            step_ = 666;
        }
        // A program folder installed for all users is not theirs to write, and a disk without room for the
        // files cannot take them: either is said before any file is fetched.
        if (!outdated.isEmpty() && !writable) {
            refuseReadOnlyFolder();
            return;
        }
        if (!outdated.isEmpty() && !folder.closedToStrangers()) {
            refuseOpenFolder(false);
            return;
        }
        if (!outdated.isEmpty() && !roomFor(outdated)) return;
        if (!updateAll(outdated, folder)) return;
        if (closeRequested_) throw RunClosed{};

        step_ = 777;
        Label5->setVisible(true);
        if (attempted_ == 0 && !listFailed_ && notUnderstood_.isEmpty()) {
            // Every listed file is as the list says.
            List1->setVisible(false);
            setStatus(Label1->Caption() + CrLf + CrLf + QStringLiteral(" All your files are current. ") +
                      CrLf + CrLf + QStringLiteral("The program will automatically launch in 6 seconds."));
            looping = 0;
            Timer2.start(1000);
        } else if (attempted_ > 0 || !notUnderstood_.isEmpty()) {
            Label5->setCaption(summary());
        } else {
            Label5->setCaption(QStringLiteral(" No files were updated: the list of current files could not "
                                              "be downloaded."));
        }
        offerStart();
        if (failed_ > 0)
            message(QStringLiteral("Warning - one or more files failed to update"), vb::vbOKOnly,
                    QStringLiteral("Vendrel Update"));
    } catch (const RunFailure& f) {
        undetermined(f.number);
    } catch (const vb::Error& e) {
        undetermined(e.number());
    } catch (const RunClosed&) {
        platform::endProgram();
    }
}

bool Updater::current(const Entry& entry, const FolderUpdate& folder) const {
    return understood(entry) && folder.holdsCurrent(entry.name, *listedSize(entry.size));
}

// What the run did: the files put in place, or that none was; the files that failed; the lines passed over.
QString Updater::summary() const {
    // A run puts every file it attempted in place, or none.
    const int updated = attempted_ - failed_;
    QString text;
    if (updated > 0)
        text = QStringLiteral(" ") + QString::number(updated) +
               (updated > 1 ? QStringLiteral(" files updated ") : QStringLiteral(" file updated "));
    else if (unfinished_)
        text = QStringLiteral(" The update was left unfinished: some files are new, some old. ");
    else
        text = QStringLiteral(" No files were updated ");
    if (failed_ > 0) text += CrLf + QString::number(failed_) + QStringLiteral(" file(s) failed to update");
    if (!notUnderstood_.isEmpty()) {
        text += CrLf + QStringLiteral("Not understood:");
        for (const QString& line : notUnderstood_)
            text += CrLf + (line.size() > 40 ? line.left(37) + QStringLiteral("...") : line);
    }
    return text;
}

bool Updater::finishEarlierRun(FolderUpdate& folder) {
    if (!folder.interrupted()) {
        // A run cut off while it wrote its first record left no record, only its lock and the copy it was
        // writing. While another run holds the folder, that copy may be its own.
        if (folder.lock()) {
            folder.dropRecordLeftovers();
            folder.unlock();
        }
        return true;
    }
    if (!folder.lock()) {
        refuseBusy();
        return false;
    }
    const FolderUpdate::Outcome outcome = unbroken([&] { return folder.recover(); });
    const QString earlier = QStringLiteral("An earlier update of the Vendrel was cut off, and ");
    if (outcome.done && !outcome.stranded.isEmpty()) {
        const QString files =
            CrLf + CrLf + folderName() + CrLf + CrLf + outcome.stranded.join(CrLf) + CrLf + CrLf;
        if (!unbroken([&] { return folder.dropStranded(); })) {
            refuse(earlier +
                       QStringLiteral("these of its old files, whose names other files have taken since, "
                                      "could not be removed from the folder") +
                       files + QStringLiteral("(") + folder.errorString() +
                       QStringLiteral(
                           "), so no file was updated.  Please ask your administrator to remove them."),
                   QStringLiteral(" No files were updated: an earlier update could not be undone."));
            return false;
        }
        message(
            earlier + QStringLiteral("these of its old files could not be put back in the folder") + files +
                QStringLiteral("since other files have taken their names.  They were no longer needed and "
                               "have been removed."),
            vb::vbOKOnly, QStringLiteral("Vendrel Update"));
    }
    if (outcome.done) return true;
    if (!outcome.notPutBack.isEmpty())
        refuse(earlier + QStringLiteral("these of its old files could not be put back in the folder") + CrLf +
                   CrLf + folderName() + CrLf + CrLf + outcome.notPutBack.join(CrLf) + CrLf + CrLf +
                   QStringLiteral("so no file was updated.  Please ask your administrator to put them back."),
               QStringLiteral(" No files were updated: an earlier update could not be undone."));
    else
        refuse(earlier + QStringLiteral("its record in the folder") + CrLf + CrLf + folderName() + CrLf +
                   CrLf + QStringLiteral("cannot be used (") + outcome.failure +
                   QStringLiteral("), so no file was updated.  Please ask your administrator to look at the "
                                  "folder."),
               QStringLiteral(" No files were updated: an earlier update could not be undone."));
    return false;
}

QString Updater::folderName() const {
    QString folder = ap_;
    if (folder.endsWith(u'/')) folder.chop(1);
    return folder;
}

void Updater::offerStart() {
    Command1->setCaption(StartCaption);
    Command1->setVisible(true);
    Label7->setVisible(true);
}

// A run that updates nothing: the user is told why, and the summary says so.
void Updater::refuse(const QString& text, const QString& summary) {
    message(text, vb::vbOKOnly, QStringLiteral("Vendrel Update"));
    Label5->setCaption(summary);
    Label5->setVisible(true);
    offerStart();
}

void Updater::refuseBusy() {
    refuse(QStringLiteral("Another update of the Vendrel is under way in the folder") + CrLf + CrLf +
               folderName() + CrLf + CrLf +
               QStringLiteral(
                   "so no file was updated.  Please wait until it has ended, then click Check Again."),
           QStringLiteral(" No files were updated: another update is under way."));
}

void Updater::refuseReadOnlyFolder() {
    refuse(QStringLiteral("The Vendrel's files are in the folder") + CrLf + CrLf + folderName() + CrLf +
               CrLf +
               QStringLiteral("which your login cannot change, so no file was updated.  Please ask your "
                              "administrator to update the Vendrel."),
           QStringLiteral(" No files were updated: the program folder cannot be changed."));
}

void Updater::refuseOpenFolder(bool recordLeft) {
    const QString advice =
        QStringLiteral("let no one but the folder's owner and its group write it (chmod o-w)");
    if (recordLeft)
        refuse(
            QStringLiteral("An earlier update of the Vendrel was cut off in the folder") + CrLf + CrLf +
                folderName() + CrLf + CrLf +
                QStringLiteral("where every user may add files, so its record there may be another user's: "
                               "nothing of it was undone, and no file was updated.  Please ask your "
                               "administrator to look at the folder and to ") +
                advice + QStringLiteral("."),
            QStringLiteral(" No files were updated: every user may change the program folder."));
    else
        refuse(
            QStringLiteral("The Vendrel's files are in the folder") + CrLf + CrLf + folderName() + CrLf +
                CrLf +
                QStringLiteral("where every user may add files, so another user could put a program of his "
                               "own under one of the Vendrel's names while it is updated, and no file was "
                               "updated.  Please ask your administrator to ") +
                advice + QStringLiteral(", then to update the Vendrel."),
            QStringLiteral(" No files were updated: every user may change the program folder."));
}

void Updater::Form_QueryUnload(bool& cancel) {
    if (!running_) return;
    // Closing during a run ends the download in progress; the run itself then ends the updater.
    closeRequested_ = true;
    download_.cancel();
    cancel = true;
}

void Updater::endRequested() {
    if (!running_) platform::endProgram();
    leaving_ = true;
    closeRequested_ = true;
    download_.cancel();
}

void Updater::cannotCheck() {
    List1->setVisible(false);
    setStatus(Installation::cannotCheckUpdates() + CrLf + CrLf +
              vb::literalCaption(Installation::noServer()));
    offerStart();
}

bool Updater::roomFor(const QList<Entry>& files) {
    qint64 needed = 0;
    for (const Entry& entry : files)
        if (const std::optional<qint64> size = listedSize(entry.size); size && entry.wellFormed)
            needed = *size > std::numeric_limits<qint64>::max() - needed ? std::numeric_limits<qint64>::max()
                                                                         : needed + *size;
    struct statvfs disk {};
    // A disk that cannot say, or that counts no blocks (a file system in memory), leaves it to the writes
    // themselves.
    if (::statvfs(QFile::encodeName(ap_).constData(), &disk) != 0 || disk.f_blocks == 0) return true;
    const long double free = static_cast<long double>(disk.f_bavail) * disk.f_frsize;
    if (static_cast<long double>(needed) <= free) return true;
    refuse(
        QStringLiteral("The update needs %1 bytes, but the disk of the folder").arg(needed) + CrLf + CrLf +
            folderName() + CrLf + CrLf +
            QStringLiteral("has only %1 bytes free, so no file was updated.").arg(static_cast<qint64>(free)),
        QStringLiteral(" No files were updated: the disk has too little room."));
    return false;
}

// Every outdated file is fetched beside its old one first; only when all have arrived do they take their
// places, all of them or none (FolderUpdate). A failure, or the window closed, before then drops every new
// file, so the program folder never mixes two versions.
bool Updater::updateAll(const QList<Entry>& files, FolderUpdate& folder) {
    if (files.isEmpty()) return true;
    if (!folder.lock()) {
        refuseBusy();
        return false;
    }
    QStringList names;
    for (const Entry& entry : files)
        names << entry.name;
    if (!folder.begin(names)) {
        refuse(QStringLiteral("The update cannot keep its record in the folder") + CrLf + CrLf +
                   folderName() + CrLf + CrLf + QStringLiteral("(") + folder.errorString() +
                   QStringLiteral("), so no file was updated."),
               QStringLiteral(" No files were updated: the program folder cannot be changed."));
        return false;
    }
    auto markAll = [&](const QString& outcome) {
        for (int row = 1; row <= attempted_; ++row)
            List1->setList(row, files[row - 1].name + outcome);
        List1->repaint();
    };
    const QString unable = QStringLiteral("...unable to update file");
    const QString noneUpdated =
        QStringLiteral("No file was updated: every file of the Vendrel is as it was.");
    for (const Entry& entry : files) {
        step_ = 10000;
        List1->setVisible(true);
        List1->AddItem(QString());
        ++attempted_;
        const int row = attempted_;
        List1->setList(row, entry.name + QStringLiteral(" ...updating..."));
        List1->repaint();
        QString refusal;
        const bool arrived = fetch(entry, folder, refusal);
        if (closeRequested_) {
            // The files fetched so far go with the one being fetched: every file is as it was.
            unbroken([&] { folder.abandon(); });
            if (!leaving_)
                message(QStringLiteral("The update was stopped before every file had arrived, so no file was "
                                       "updated:") +
                            CrLf + CrLf + names.join(CrLf),
                        vb::vbOKOnly, QStringLiteral("Vendrel Update"));
            return true;
        }
        if (!arrived) {
            // None of the files is updated: each row says so.
            unbroken([&] { folder.abandon(); });
            markAll(unable);
            failed_ = attempted_;
            // A disk that refused the bytes is no failure to connect: the system's reason is said.
            if (refusal.isEmpty())
                setStatus(QStringLiteral("Failure to connect ") + CrLf + CrLf + noneUpdated);
            else
                setStatus(QStringLiteral("The new ") + entry.name +
                          QStringLiteral(" could not be written in the program folder (") + refusal +
                          QStringLiteral(").") + CrLf + CrLf + noneUpdated);
            return true;
        }
    }
    const FolderUpdate::Outcome placed = unbroken([&] { return folder.putInPlace(); });
    if (placed.done) {
        markAll(QStringLiteral(" ...successfully updated"));
        if (!placed.groupsNotKept.isEmpty() && !leaving_)
            message(
                QStringLiteral("These files of the Vendrel could not keep their group, which your login may "
                               "not give:") +
                    CrLf + CrLf + placed.groupsNotKept.join(CrLf) + CrLf + CrLf +
                    QStringLiteral("They have your login's group instead, so the members of their own group "
                                   "may no longer be able to use them.  Please ask your administrator to "
                                   "give them their group again."),
                vb::vbOKOnly, QStringLiteral("Vendrel Update"));
        return true;
    }
    markAll(unable);
    failed_ = attempted_;
    const QString why = QStringLiteral("The new files could not be put in place (") + placed.failure +
                        QStringLiteral(").") + CrLf + CrLf;
    if (placed.notPutBack.isEmpty()) {
        setStatus(why + noneUpdated);
        return true;
    }
    unfinished_ = true;
    setStatus(why +
              QStringLiteral("Some files of the Vendrel are new and some old until the old ones are put "
                             "back."));
    if (!leaving_)
        message(QStringLiteral(
                    "The update could not be completed, and these files of the Vendrel could not be put "
                    "back as they were:") +
                    CrLf + CrLf + placed.notPutBack.join(CrLf) + CrLf + CrLf +
                    QStringLiteral(
                        "The next start of this update or of the Vendrel tries again to put them back; until "
                        "then some files of the Vendrel are new and some old."),
                vb::vbOKOnly, QStringLiteral("Vendrel Update"));
    return true;
}

// Downloads one listed file beside its old one, written out, on the disk and given the old file's owner and
// mode, but not yet in place; false when the download or the writing fails, with `refusal` set to the
// system's reason where the disk refused. The length must be the listed size.
bool Updater::fetch(const Entry& entry, FolderUpdate& folder, QString& refusal) {
    const qint64 size = *listedSize(entry.size);
    // The new bytes go into a file of the run's own, at a name nothing else took first.
    textfile::WholeFile file(folder.stagingPath(entry.name), textfile::WholeFile::Links::NewEntry);
    if (!file.open()) {
        refusal = file.errorString();
        return false;
    }
    // The window keeps answering (it can be closed) but starts nothing else while a file comes in.
    auto enableControls = [this](bool on) {
        for (QWidget* control :
             {static_cast<QWidget*>(Command4), static_cast<QWidget*>(Label6), static_cast<QWidget*>(Label2),
              static_cast<QWidget*>(Label7), static_cast<QWidget*>(Dir1)})
            control->setEnabled(on);
    };
    enableControls(false);
    const Download::Result result =
        download_.fetch(QUrl(server() + QStringLiteral("/2016autoupdate/") + entry.name), file, size,
                        Download::deadlineFor(size));
    enableControls(true);
    if (result == Download::Result::WriteFailed) refusal = file.errorString();
    if (result != Download::Result::Done) return false;
    if (folder.arrived(entry.name, file)) return true;
    refusal = folder.errorString();
    return false;
}

void Updater::countdown() {
    repaint();
    ++looping;
    if (looping > 5) {
        Timer2.stop();
        Command1->press();
        return;
    }
    const QString text = Label1->Caption();
    setStatus(text.left(text.size() - 10) + QStringLiteral(" ") + QString::number(6 - looping) +
              QStringLiteral(" seconds"));
}

void Updater::startMainProgram() {
    Timer2.stop();
    if (!platform::startProgram(platform::programFolder() + MainProgram))
        message(QStringLiteral("An error occured trying to restart the Vendrel.") + QStringLiteral("\r") +
                    QStringLiteral("Please restart the program using your Start Menu."),
                vb::vbOKOnly, QStringLiteral("Vendrel - Update"));
    platform::endProgram();
}

void Updater::reinstall() {
    // Without the maker's web address there is no setup program to fetch, and nothing to reinstall from.
    if (!Installation::read(platform::programFolder()).hasWebAddress) {
        message(Installation::noServer(), vb::vbOKOnly, QStringLiteral("Reinstallation of entire program"));
        return;
    }
    const int answer =
        message(QStringLiteral("Do you want to reinstall the Vendrel?") + QStringLiteral("\r\r") +
                    QStringLiteral("This is only recommended if you are experiencing severe "
                                   "problems."),
                vb::vbYesNo | vb::vbDefaultButton2, QStringLiteral("Reinstallation of entire program"));
    if (answer != vb::vbYes) return;
    // The setup program is the user's to save and run: it opens in the user's own browser.
    const QUrl setup(server() + QStringLiteral("/2016program/2016setup.exe"));
    if (platform::WebView::isAllowed(setup)) platform::WebView::externalHandler()(setup);
    platform::endProgram();
}

void Updater::help() {
    message(
        QStringLiteral("The Vendrel has an automatic update feature to look for free updates on our server "
                       "each time you run the program.") +
            CrLf + CrLf + QStringLiteral("This can ensure that your information is always current.") + CrLf +
            CrLf +
            QStringLiteral("Completely confidential.  No information is sent to Brisko & Tamber "
                           "Publishing. "),
        vb::vbOKOnly, QStringLiteral("Automatic Update Feature"));
}

void Updater::undetermined(int number) {
    QSettings ini(Installation::path(platform::programFolder()), QSettings::IniFormat);
    const QString contact = ini.value(QStringLiteral("Web/SupportContact"),
                                      server() + QStringLiteral("/supporttopics/contact.html"))
                                .toString();
    message(QStringLiteral(
                "Sorry but we are unable to check for updates (undetermined cause). If you continue to "
                "have problems, please reinstall or contact us at ") +
            contact + QStringLiteral(".") + QStringLiteral("  Error: ") + QString::number(number) +
            QStringLiteral("-") + QString::number(step_) + QStringLiteral("."));
    platform::endProgram();
}
