#pragma once
// Vendrel-Internet-Update: brings the program folder up to date from the maker's web server. It downloads
// the list of current program files, fetches each listed file that is missing or differs in size, shows the
// results and starts the main program again.

#include "companions/maintenance/download.h"
#include "platform/forms.h"

#include <QList>
#include <QTimer>
#include <memory>
#include <optional>

class FolderUpdate;

class Updater : public vb::Form {
  public:
    Updater();

    vb::Image* Image1 = nullptr;
    vb::Label* Label1 = nullptr;           // status text
    vb::ListBox* List1 = nullptr;          // one row per file attempted
    vb::CommandButton* Command4 = nullptr; // "Try Internet Update Again"
    vb::CommandButton* Command1 = nullptr; // "CANCEL", later "CLICK HERE TO START THE VENDREL"
    vb::Label* Label6 = nullptr;           // "Help"
    vb::Label* Label2 = nullptr;           // reinstallation
    vb::Label* Label5 = nullptr;           // summary of a run
    vb::Label* Label7 = nullptr;           // "Check Again"
    vb::CommandButton* Command2 = nullptr; // carries the run
    vb::DirListBox* Dir1 = nullptr; // outside the visible area: Esc while it has the focus ends the updater
    QTimer Timer1;                  // starts the first run
    QTimer Timer2;                  // restart countdown

    int updatedone = 0;
    int looping = 0;
    QString Text1; // the downloaded list's text

    void Form_Load() override;
    void Form_QueryUnload(bool& cancel) override;
    // The system asks the updater to end (a logout, a shutdown): as closing its window does, a run first
    // finishes or undoes itself, and no box waits for the user who is leaving.
    void endRequested();

    // ---- Rules of the list, kept apart from the window
    struct Entry {
        QString name;
        QString size;
        bool wellFormed = true; // false: no "--" in the line
        QString line;           // the line as listed, trimmed
    };
    // The entries of a list: one per non-empty line, trimmed; lines end in CR LF, LF or CR.
    static QList<Entry> entries(const QByteArray& list);
    // The list with every lone LF made a CR LF and a CR LF at its end; nothing when it needs no repair.
    static std::optional<QByteArray> repairedLineEnds(const QByteArray& list);
    // Whether the entry is a plain file name, "--" and a size: else the run passes it over.
    static bool understood(const Entry& entry);
    // The listed size as a number of bytes; nothing when the text is no whole number.
    static std::optional<qint64> listedSize(const QString& size);

    // The folders and addresses of a run.
    static QString listCopy(); // the updater's own copy of the list
    static QString server();

    // One tick of the restart countdown.
    void countdown();

  private:
    void run();
    // The program folder's file is as the list names it, and one that no user but the running one, the
    // folder's owner or the superuser can have put there.
    bool current(const Entry& entry, const FolderUpdate& folder) const;
    bool finishEarlierRun(FolderUpdate& folder);
    QString summary() const;
    QString folderName() const; // the program folder without its trailing separator
    void offerStart();
    void refuse(const QString& text, const QString& summary);
    void refuseBusy();
    void refuseReadOnlyFolder();
    // A folder every user may add files to; `recordLeft`: a cut-off run's record stands there.
    void refuseOpenFolder(bool recordLeft);
    void cannotCheck();
    bool roomFor(const QList<Entry>& files);
    bool updateAll(const QList<Entry>& files, FolderUpdate& folder);
    bool fetch(const Entry& entry, FolderUpdate& folder, QString& refusal);
    void startMainProgram();
    void reinstall();
    void help();
    void undetermined(int number);
    void setStatus(const QString& text);
    bool mainProgramRunning() const;

    Download download_;
    QString ap_;
    int attempted_ = 0;
    int failed_ = 0;
    bool unfinished_ = false;   // the run changed files it could not put back
    QStringList notUnderstood_; // the list lines passed over
    int step_ = 0;
    bool listFailed_ = false;
    bool running_ = false;
    bool closeRequested_ = false;
    bool leaving_ = false; // the system asked the updater to end
};
