#pragma once
// Putting the files of an update in place in the program folder, all or nothing, even across a kill or a
// power cut, without a name of the program ever standing free.
//
// Each new file is fetched into a name of its own beside the file it replaces ("<name>.vdlnew-<run>"). Once
// every one has arrived, each takes its place in one step: the new file and the old one exchange names, so
// that a user or a program looking at the name finds the old file or the new one, never nothing, and the old
// one then goes aside ("<name>.vdlold-<run>"); only when every new file stands are the old ones removed. A
// failure on the way exchanges every name back. A record in the program folder, written whole and synced
// before each phase, names the files of the run, so that the next run of the updater, or the next start of
// the main program, finishes a run cut off after its last new file stood and undoes any other: the folder
// never stays half old, half new. Before the first exchange the record also holds what identifies each new
// file and each old one (inode, size, modification time and how many names it has), and the old file is found
// again by that wherever the run left it, whoever owns it; a later run acts on a name only while it still
// holds the file the recorded run put there: a record that outlived its run, or a file an administrator put
// back since, is never taken for the run's own.
//
// Where the file system cannot exchange two names (a network share), the old file first gets a second name
// aside and the new one then replaces it at its name in one rename: the name never stands free then either,
// and a run cut off between the two leaves the old file at its name, where undoing takes its second name
// away.
//
// The run's files are its own from the moment it makes them: each new file is made under a name of its own,
// private to the user, and takes its staging name only where nothing stood (a name another user took first
// stops the run before anything changes); it is known afterwards by the identity it had then, never by its
// name. Its owner, group and mode are given on its handle just before it takes its place.
//
// An update begins only where no user but the folder's owner, the superuser and those the owner lets write
// the folder (its group, the users an ACL names) may add a name: a folder every user may write, sticky or
// not, is refused, and a record found there is never acted on. A record and the files it names are the
// recorded run's only where no one else could have put them: in a folder that no other user may write, or, in
// a folder shared with its group, when they belong to a user who may write the folder (the group's members
// maintain the program with its owner, and any of them finishes or undoes a run another began). A new file
// or record with a second name is no file of a run, whatever it holds: the second name could bring it back
// after the run; an old file keeps the names it had before the run, and the only second name a new file or
// the first record may have is the one the run gave it itself where the file system renames by a link and a
// removal. Anyone may read the identities with stat(), so a record a user who may not write the folder owns
// is never acted on: a folder with one stays as it is and is reported as half updated.
//
// A run holds the folder by a lock of the system on a lock file that only those who may write the folder may
// open: the lock ends with the process however it ends, so a record without a lock held is a run that was
// cut off, and no user who may only read the folder can hold a run up. A user who may not open the lock file
// learns from the system's list of locks whether a run holds it.
//
//     FolderUpdate folder(ap);
//     if (!folder.closedToStrangers()) ...; // refused
//     if (folder.interrupted() && (!folder.lock() || !folder.recover().done)) ...; // a cut-off run first
//     if (!folder.lock() || !folder.begin(names)) ...;
//     for (name : names) {
//         textfile::WholeFile file(folder.stagingPath(name), textfile::WholeFile::Links::NewEntry);
//         file.open(); file.write(...); folder.arrived(name, file);
//     }
//     const FolderUpdate::Outcome outcome = folder.putInPlace();

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace textfile {
class WholeFile;
}

class FolderUpdate {
  public:
    // `folder`: the program folder, with a trailing separator.
    explicit FolderUpdate(const QString& folder);
    // A run begun and neither put in place nor abandoned drops what it fetched.
    ~FolderUpdate();
    FolderUpdate(const FolderUpdate&) = delete;
    FolderUpdate& operator=(const FolderUpdate&) = delete;

    // Whether `name` is a plain file name that an update may bring into the program folder: no folder part,
    // no name of the update's own working files, short enough to leave room for them.
    static bool plainFileName(const QString& name);

    // Whether no user but the folder's owner, the superuser and those the owner lets write it (its group, the
    // users an ACL names) may add a name to the folder: an update begins nowhere else, and a record found
    // elsewhere is never acted on.
    bool closedToStrangers() const;
    // Whether the folder's file `name` is one of `size` bytes that only the user, the folder's owner or the
    // superuser can have put there (a link of theirs leading to one): no other user's file counts as the
    // program's current one, whatever its size.
    bool holdsCurrent(const QString& name, qint64 size) const;

    // Takes the folder for this process: false while another process holds it, or when the lock cannot be
    // taken at all (no run begins unlocked). The lock is the system's, on a file that only those who may
    // write the folder may open: it ends with its process, however that ends, and no one who may only read
    // the folder can hold a run up.
    bool lock();
    // Lets the folder go before this object does (which lets it go too).
    void unlock();
    // Whether a run of the updater, in any process, holds the folder now; read without taking anything, so
    // that a user who cannot write the folder can tell it too (false where that cannot be told).
    bool runUnderWay() const;
    // Whether a run that was cut off may have left anything: its record, its lock file or a copy of either,
    // found by their names (what is acted on is proven otherwise).
    bool leftBehind() const;
    // Whether an earlier run left its record: it was cut off before its end.
    bool interrupted() const;

    struct Outcome {
        bool done = true; // the run (or the earlier run) reached its end, or was undone wholly
        QString failure;  // what went wrong, naming the file concerned and the system's reason
        // Files that could not be put back as they were (an old file not back at its name, a new one under a
        // name that was free not removed): the record stays for the next run.
        QStringList notPutBack;
        // Old files the run kept aside whose names other files have taken since, so that they can no longer
        // be put back (named where they stand): they and the record stay until dropStranded().
        QStringList stranded;
        // The new files that could not keep the group of the files they replaced, since the user may not give
        // it: "<name> (group <group>)". They have the user's group instead.
        QStringList groupsNotKept;
    };
    // Finishes or undoes the run an earlier process left (after lock()). Not done when its record cannot be
    // read or could have been put there by another user, or a file cannot be put back. A name that no longer
    // holds the file the run put there is left as it stands; an old file aside whose name another file has
    // taken since is left too, and named in `stranded`.
    Outcome recover();
    // Removes the old files that recover() found stranded, each while it is still the one the run put aside,
    // and then the record. False, with errorString() naming the files that stay, when one cannot be removed.
    bool dropStranded();
    // Whether the run an earlier process left stopped while its files were going into place, with some of
    // them new and some old: read from its record, without changing anything (for a user who cannot write
    // the folder).
    bool halfUpdated();
    // Removes what a run cut off while it wrote its first record left (after lock()): the copies of the
    // record that belong to this user.
    void dropRecordLeftovers();

    // Records a run that brings `names` (a name given twice is taken once), before any of them is fetched
    // (after lock()). False, with errorString(), when the record cannot be written.
    bool begin(const QStringList& names);
    // Where the new bytes of `name` go before they take its place.
    QString stagingPath(const QString& name) const;
    // Once the new bytes of `name` are written into `file` (opened on stagingPath(name) as a new entry, not
    // yet committed): they take the staging name, which must still be free, private to the user, and are
    // known from then on by what they are. False, with errorString() (the system's words), when any of it
    // fails.
    bool arrived(const QString& name, textfile::WholeFile& file);
    // Puts every fetched file in place, or none: on a failure every old file is back at its name. Each new
    // file gets, on its handle, the old file's owner, group and mode as far as the user may give them (the
    // group alone where the owner cannot be given), or, where the old file is another user's or there is
    // none, the user's, with the mode of a program file (one without a suffix can run).
    Outcome putInPlace();
    // Drops the fetched files of a run that does not put them in place, and its record.
    void abandon();
    QString errorString() const { return error_; }

  private:
    enum class Phase { Fetching, Placing, Placed };
    // What identifies a file the run made or moved: a file put at the name since has another inode, or
    // another time of its last change; and how many names it has (one, for what the run made): a file with
    // more names than it had when the run took it is not that file any more, for another name could bring it
    // back after the run.
    struct Identity {
        qint64 inode = 0;
        qint64 size = -1;
        qint64 modifiedNs = 0;
        qint64 names = 1;
        static Identity of(const struct stat& st);
        // The same file, whatever names it has; st: nullptr when nothing stands at the name.
        bool sameFile(const struct stat* st) const;
        // The same file with as many names as it had.
        bool matches(const struct stat* st) const;
    };
    struct File {
        QString name;
        Identity fresh;       // the fetched file, as it went into place (size -1 while unknown)
        bool hadOld = false;  // an old file (or link) stood at the name and goes aside
        Identity old;         // that old file, as it stood
        bool arrived = false; // this process made the fetched file, and knows it by `fresh`
    };
    // What undoing the run does to one of its files: put its old file back (from where it stands), remove its
    // new file from a name that was free, take away the second name the run gave an old file still at its
    // name, leave an old file whose name another file has taken since (Stranded), or, where that file is
    // another user's or the old file is lost (Blocked), leave the folder for an administrator to judge.
    enum class Undo { Nothing, PutOldBack, RemoveNew, DropSecondName, Stranded, Blocked };
    struct UndoStep {
        Undo undo = Undo::Nothing;
        QString from;           // where the old file (or its second name) stands
        bool newStands = false; // the run's new file stands at the name
    };
    UndoStep undoFor(const File& file) const;
    bool putOldBack(const File& file, const UndoStep& step);
    // The names of the folder that hold the old file of `file` (its own name, the staging name, the name
    // aside); `asBefore`: it has as many names in all as it had before the run and those the run gave it.
    QStringList oldPlaces(const File& file, bool& asBefore) const;
    // Those names, where it has as many names as that; nothing otherwise.
    QStringList oldPlaces(const File& file) const;
    // Gives the fetched file open as `handle` its owner, group and mode (see putInPlace()); false with errno
    // when the mode cannot be given.
    bool give(int handle, const File& file, const struct stat* old, QStringList& groupsNotKept) const;
    enum class Swap { Done, Changed, Failed };
    // The fetched file takes the place of the old one, which goes aside, the name never free meanwhile.
    Swap swapIn(const File& file);
    // Puts one fetched file in place: the failure, naming the file, or nothing.
    QString place(const File& file, QStringList& groupsNotKept);
    // Whether the file `st` of the folder can only have been put there by the user, the folder's owner or the
    // superuser (or a member of the folder's group, in a folder its group may write).
    bool placedByTrusted(const struct stat& st) const;
    // Whether the file `st` of the folder can only have been put there by a user who may write the folder:
    // one of those who maintain the program, whose cut-off run any of the others finishes or undoes.
    bool placedByMaintainer(const struct stat& st) const;
    // Whether the fetched file of `file` stands at its name and at its staging name, the second of which the
    // run gave it itself on a file system that cannot rename without replacing.
    bool ownSecondName(const File& file) const;
    void dropOwnSecondNames();
    // Whether a leftover copy of the record is the record's second name (its first one, cut off between its
    // two steps); the copy is kept in recordCopy_ to go with the record.
    bool findRecordCopy(const struct stat& record);
    void dropLeftovers(const std::function<bool(const QString&)>& ofRun);
    // The files named in the record that stand as the run left them but have more names than that: nothing
    // of such a run is moved.
    QStringList withSecondNames() const;
    // Whether what stands (st; nullptr: nothing) is the file `id` names, put there by one of them.
    bool runsOwn(const Identity& id, const struct stat* st) const;
    std::optional<QByteArray> readRecordBytes();
    bool writeRecord(Phase phase);
    bool readRecord(Phase& phase);
    QString staging(const QString& name) const; // the name stagingPath() gives, in the folder
    QString aside(const File& file) const;
    struct Undone {
        QStringList notPutBack, stranded;
    };
    Undone undo();
    void finish();
    void dropFetched();
    void dropRecord();
    void holdRecord();
    void emptyHeldRecord();
    QString recordPath() const;

    QString folder_;
    int folderHandle_ = -1;
    struct stat folderStat_ {};
    int record_ = -1; // the record as this process last wrote or read it, open for writing
    int lock_ = -1;   // the lock file, held locked for writing while this process has the folder
    // Opens the lock file for writing, making it where none stands; -1 where it cannot be.
    int openLockFile();
    bool holdsLockFile(int handle) const; // whether the lock file's name still leads to `handle`
    QString run_;
    std::vector<File> files_;
    QHash<QString, qsizetype> index_; // where each name stands in files_
    bool recorded_ = false;           // files_ come from the record of an earlier process
    QString recordCopy_;              // the record's own second name, a copy cut off before it went
    bool begun_ = false;
    QString error_;
};

// What the main program's start-up found of an update.
enum class UpdateLeft {
    Nothing,     // no update was cut off, or the one that was is finished or undone now
    HalfUpdated, // the folder stays half updated: the user cannot write it, or a file could not be put back
    UnderWay,    // a run of the updater holds the folder: its files may be changing
};
// For the main program's start-up: finishes or undoes an update that was cut off, unless a run of the
// updater is going on; the caller says what is left. A request to end the program meanwhile waits until the
// folder is put right and let go (platform::EndRequestsWait), and is then taken.
UpdateLeft finishInterruptedUpdate(const QString& programFolder);
