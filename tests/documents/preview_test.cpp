// The document road, the preview window and printing.

#include "documents/form13.h"
#include "documents/form5.h"
#include "documents/form8.h"
#include "documents/road.h"
#include "main/form1.h"
#include "platform/textfile.h"
#include "platform/webview.h"
#include "settings/form3.h"
#include "tests/support/bounds.h"
#include "tests/support/harness.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QUrl>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace {

// The two \page breaks give a document of three pages, which the print and PDF tests count.
QString threePages() {
    return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\\fs24 First page\\page "
                          "Second page\\page Third page\\par }");
}

// Calls road::run directly and checks the preview window, the launcher's recorded starts and the
// recorded message boxes.
class Road : public AppTest {
  protected:
    // Start-up itself may start the selector: only what the road starts counts.
    void started() {
        start();
        launcher.started.clear();
        dialogs.messages.clear();
    }
    // Builds a plan that writes ~test.rtf and reports failures with the prefix the tests expect.
    // The load-failure test shows that fineSteps decides whether a document the preview cannot
    // load is reported or handed over.
    road::Plan plan(bool fine = false) {
        road::Plan p;
        p.fileName = QStringLiteral("~test.rtf");
        p.message = QStringLiteral("An error occured generating the Test.  Error code: ");
        p.fineSteps = fine;
        return p;
    }
};

TEST_F(Road, DocumentReachesThePreview) {
    started();
    // rtfText has to escape the braces and backslash of the name, or they would be read as an RTF
    // group and a control word. The preview then shows them as typed, and the non-Latin-1 letter
    // survives.
    ASSERT_TRUE(road::run(forms(), plan(), QStringLiteral("{\\rtf1 Hello ") + road::rtfText("{Mr. \\ Ł}") + "}"));
    Form8& f8 = forms().Form8();
    EXPECT_EQ(f8.Caption(), QStringLiteral("PREVIEW - ~test.rtf"));
    EXPECT_TRUE(f8.isVisible());
    EXPECT_EQ(f8.TXTextControl1->text(), QStringLiteral("Hello {Mr. \\ Ł}"));
    // A document the preview accepts is shown inside the program, and no outside program is
    // started.
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Road, UnwritableFileIsReportedAndNoOlderFileIsShown) {
    started();
    const QString path = configFolder() + "~test.rtf";
    writeFile(path, "{\\rtf1 old}\r\n");
    // The file is made owner-read-only, so the new write fails while the old content stays
    // readable for the last check.
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    EXPECT_FALSE(road::run(forms(), plan(), QStringLiteral("{\\rtf1 new}")));
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_FALSE(forms().isVisible(8));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "An error occured generating the Test.  Error code: 70, 555");
    // The failed run leaves the previous file unchanged, byte for byte.
    EXPECT_EQ(readFile(path), "{\\rtf1 old}\r\n");
}

TEST_F(Road, FailingLauncherReportsStep557) {
    // A launcher whose every start fails.
    struct Refusing : platform::Launcher {
        bool startDetached(const QString&, const QStringList&) override { return false; }
    } refusing;
    started();
    platform::setLauncher(&refusing);
    // Without fine steps, a document the preview cannot take is handed to the launcher, so here
    // the refusal is what makes the run fail.
    EXPECT_FALSE(road::run(forms(), plan(), QStringLiteral("no document the preview takes")));
    // The launcher is restored before the assertions, because an ASSERT that fails returns early
    // and would otherwise leave the global pointing at a local object that is about to be
    // destroyed.
    platform::setLauncher(&launcher);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "An error occured generating the Test.  Error code: 53, 557");
}

TEST_F(Road, LoadFailureOfTheFineStepsIsReported) {
    started();
    // With fine steps, the load failure is reported with its own code pair and nothing is
    // launched.
    EXPECT_FALSE(road::run(forms(), plan(true), QStringLiteral("not a document")));
    EXPECT_TRUE(launcher.started.empty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "An error occured generating the Test.  Error code: 380, 5566");
    // Without the fine steps the same failure is one of the hand-over, which falls back.
    dialogs.messages.clear();
    // The same text now counts as a success, because the launcher started by the hand-over is the
    // outcome.
    EXPECT_TRUE(road::run(forms(), plan(false), QStringLiteral("not a document")));
    EXPECT_EQ(launcher.started.size(), 1u);
    EXPECT_TRUE(dialogs.messages.empty());
}

class Preview : public AppTest {
  protected:
    // Files and pages opened for the user, instead of opening them.
    QList<QUrl> opened;
    // Holds the handler that was in place before SetUp replaced it.
    std::function<bool(const QUrl&)> savedOpen;
    void SetUp() override {
        AppTest::SetUp();
        savedOpen = platform::WebView::externalHandler();
        // Records each URL instead of opening it, so tests can check what would have been shown to
        // the user.
        platform::WebView::externalHandler() = [this](const QUrl& u) {
            opened << u;
            return true;
        };
    }
    void TearDown() override {
            AppTest::TearDown();
    }
    // Starts the program and runs the road with the given RTF, three pages by default. The road's
    // result is not checked here; the tests check the window instead.
    Form8& show(const QString& rtf = threePages()) {
        start();
        road::run(forms(), road::Plan{QStringLiteral("~test.rtf"), QStringLiteral("Error: ")}, rtf);
        return forms().Form8();
    }
    // Splits the preview's settings file on CRLF. ZoomLadder reads the zoom from its second line.
    QStringList fontFile() { return QString::fromLatin1(readFile(configFolder() + "vdltxfont.txt")).split("\r\n"); }
};

TEST_F(Preview, ZoomLadder) {
    Form8& f8 = show();
    // 90 lies below the ladder's first rung of 100.
    f8.TXTextControl1->setZoom(90);
    QList<int> in;
    for (int i = 0; i < 16; ++i) {
        f8.zoominpluskey();
        in << f8.TXTextControl1->zoom();
    }
    // From 100 the first step is 30, then steps of 20 up to 390, where a further press leaves the
    // zoom unchanged.
    EXPECT_EQ(in, QList<int>({100, 130, 150, 170, 190, 210, 230, 250, 270, 290, 310, 330, 350, 370, 390, 390}));
    // Each zoom change is written to the settings file, so the file holds the last value.
    EXPECT_EQ(fontFile().value(1).trimmed(), "390");
    QList<int> out;
    for (int i = 0; i < 20; ++i) {
        f8.zoomoutminuskey();
        out << f8.TXTextControl1->zoom();
    }
    // These are the last seven of twenty outward presses: from 110 the step is 20, then steps of
    // 10 down to 40.
    EXPECT_EQ(out.mid(13), QList<int>({110, 90, 80, 70, 60, 50, 40}));
    struct Step {
        int from;
        bool in;
        int to;
    } off[] = {{95, true, 125}, {380, true, 400}, {20, false, 20}, {110, false, 90}, {100, true, 130}};
    for (const Step& s : off) {
        f8.TXTextControl1->setZoom(s.from);
        s.in ? f8.zoominpluskey() : f8.zoomoutminuskey();
        EXPECT_EQ(f8.TXTextControl1->zoom(), s.to) << s.from;
    }
}

TEST_F(Preview, TheMenuBarHoldsItsCommandsInOrderAboveTheDocument) {
    Form8& f8 = show();
    ASSERT_TRUE(f8.isVisible());
    ASSERT_NE(f8.menuBar, nullptr);
    QStringList texts;
    for (const QAction* a : f8.menuBar->actions())
        texts << a->text();
    // Eight entries in this order. The padding spaces are part of each text.
    EXPECT_EQ(texts, QStringList({"  Print  ", "  Select Printer  ", "  Edit in Word Processor  ", "  Zoom In +  ",
                                  "  Zoom Out -  ", "  Options  ", "  RETURN  ", "."}));
    // The Options and "." entries open the options and deb submenus.
    EXPECT_EQ(f8.menuBar->actions().at(5)->menu(), f8.options);
    EXPECT_EQ(f8.menuBar->actions().at(7)->menu(), f8.deb);
    EXPECT_TRUE(f8.menuBar->isVisible());
    // The text control starts at or below the bar's bottom edge, so the bar does not cover the
    // document.
    EXPECT_GE(f8.TXTextControl1->y(), f8.menuBar->geometry().bottom());
    // The bar's own command is the window's.
    f8.TXTextControl1->setZoom(100);
    // Entry 3 is Zoom In, and triggering it steps the zoom the same way the + key does.
    f8.menuBar->actions().at(3)->trigger();
    EXPECT_EQ(f8.TXTextControl1->zoom(), 130);
}

TEST_F(Preview, KeysZoomAndEscReturns) {
    Form8& f8 = show();
    f8.TXTextControl1->setZoom(100);
    int key = '+';
    f8.Form_KeyPress(key);
    // The handled key is set to 0, so it goes no further as typed input.
    EXPECT_EQ(key, 0);
    EXPECT_EQ(f8.TXTextControl1->zoom(), 130);
    // 27 is Esc.
    key = 27;
    f8.Form_KeyPress(key);
    EXPECT_TRUE(form1().isVisible());
    EXPECT_FALSE(forms().isVisible(8));
    // Returning to the main form writes the view-size file.
    EXPECT_TRUE(QFile::exists(configFolder() + "vdl-viewsize.txt"));
}

TEST_F(Preview, CopyShowsTheMessage) {
    Form8& f8 = show();
    f8.copyToClipboard();
    EXPECT_EQ(dialogs.messages.back().text,
              "This document has been copied to the 'clipboard'.  You can paste this document into another "
              "application.\r\n\r\nIf the clipboard holds sensitive financial information, you should clear the "
              "clipboard when no longer needed.");
}

// Counts page objects in the PDF text: "/Type /Page" followed by any character but 's', so the
// "/Pages" tree node is not counted. Latin-1 decoding turns every byte into one character.
int pdfPages(const QByteArray& pdf) {
    return int(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// Files written by this process may not grow beyond `bytes` while it lives; a write past it fails.
class FileSizeLimit {
  public:
    // Lowers only the soft limit and keeps the hard one. SIGXFSZ is ignored first, so a write past
    // the limit fails with EFBIG instead of ending the test process.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Puts back both the old limit and the old signal handler when the scope ends.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedSignal_);
    }

  private:
    // The limits and SIGXFSZ handler in force before construction.
    rlimit saved_{};
    void (*savedSignal_)(int) = nullptr;
};

// Makes the installed-printer list empty, so printing has to write a PDF. TearDown restores the
// previous lookup because it is a static hook shared with later tests.
class NoPrinter : public Preview {
  protected:
    std::function<QStringList()> savedPrinters;
    void SetUp() override {
        Preview::SetUp();
        savedPrinters = Form13::installedPrinters();
        Form13::installedPrinters() = [] { return QStringList(); };
    }
    void TearDown() override {
        Form13::installedPrinters() = savedPrinters;
        Preview::TearDown();
    }
};

TEST_F(NoPrinter, PrintAsksForAPdfFileWritesAllPagesThereAndSaysSo) {
    Form8& f8 = show();
    ASSERT_EQ(f8.TXTextControl1->pageCount(), 3);
    // The queued file name is the answer to the save dialog.
    dialogs.fileNames.push_back(home() + "/printed"); // the extension is added
    f8.printDocument();
    const QString target = home() + "/printed.pdf";
    EXPECT_EQ(pdfPages(readFile(target)), 3);
    EXPECT_EQ(dialogs.texts(),
              QStringList{"No printer is installed.  The document has been printed to the file " + target});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(QDir(configFolder()).entryList({"*.pdf"}).isEmpty()) << "nothing hidden in the configuration folder";

    // Cancelling the dialog prints nothing and says nothing.
    dialogs.messages.clear();
    // The file-name queue is now empty, so the dialog yields no file.
    f8.printDocument();
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(NoPrinter, AFailedWriteNamesTheFileAndKeepsAnOlderOne) {
    Form8& f8 = show();
    const QString older = home() + "/older.pdf";
    writeFile(older, "older");
    // Each case names a target that cannot be written. reason is the system's text for the
    // expected errno: ENOENT for the missing folder, or EFBIG when the 600-byte limit cuts the
    // write short.
    struct Case {
        const char* what;
        QString target;
        rlim_t limit;
        QString reason; // as the message gives it
    } cases[] = {{"a folder that does not exist", home() + "/no/such/folder/x.pdf", RLIM_INFINITY,
                  QString::fromLocal8Bit(std::strerror(ENOENT)) +
                      ".\r\rPlease choose a folder where you can save files."},
                 {"a full disk", older, 600, QString::fromLocal8Bit(std::strerror(EFBIG)) + "."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.messages.clear();
        dialogs.fileNames.push_back(c.target);
        // An existing target first brings the replace question, which is answered Yes here.
        if (QFile::exists(c.target)) dialogs.answers.push_back(vb::vbYes); // replace it
        {
            // The limit is in force only while printing, and it ends before the assertions read
            // files back.
            const FileSizeLimit limit(c.limit);
            f8.printDocument();
        }
        EXPECT_EQ(dialogs.texts().last(),
                  "Unable to save this document as PDF in " + c.target + "\r\r" + c.reason);
    }
    // The refused replacement leaves the older file intact, and no part of the missing folder path
    // is created.
    EXPECT_EQ(readFile(older), "older");
    EXPECT_FALSE(QFile::exists(home() + "/no"));
}

TEST_F(Preview, PdfCommandSavesWhereTheUserChooses) {
    Form8& f8 = show();
    const QString target = home() + "/chosen.pdf";
    dialogs.fileNames.push_back(target);
    f8.saveAsPdf();
    EXPECT_EQ(pdfPages(readFile(target)), 3);
    // After saving, the file is opened through the recorded handler.
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(target)});
}

TEST_F(Preview, AnExistingPdfIsReplacedOnlyWhenTheUserSaysSo) {
    Form8& f8 = show();
    const QString target = home() + "/chosen.pdf";
    writeFile(target, "older");
    const QString question =
        "The file " + target + " already exists.\r\rDo you want to replace it?";
    dialogs.fileNames.push_back(target);
    f8.saveAsPdf(); // the question's default keeps the file
    EXPECT_EQ(dialogs.texts(), QStringList{question});
    // The question's title, alongside its text, identifies it.
    EXPECT_EQ(dialogs.messages.back().title, "Replace file?");
    EXPECT_EQ(readFile(target), "older");
    EXPECT_TRUE(opened.isEmpty());

    dialogs.messages.clear();
    dialogs.fileNames.push_back(target);
    // Yes replaces the file, and the new PDF is then opened.
    dialogs.answers.push_back(vb::vbYes);
    f8.saveAsPdf();
    EXPECT_EQ(dialogs.texts(), QStringList{question});
    EXPECT_EQ(pdfPages(readFile(target)), 3);
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(target)});
}

TEST_F(Preview, PrinterChoiceIsStoredAndShown) {
    // installedPrinters and currentPrinter are static, so both are reset at the end to keep them
    // from reaching later tests.
    auto savedPrinters = Form13::installedPrinters();
    Form13::installedPrinters() = [] { return QStringList{"Office", "Front desk"}; };
    start();
    Form13& f13 = forms().Form13();
    EXPECT_EQ(f13.List1->ListCount(), 2);
    EXPECT_EQ(f13.Label2->Caption(), " Select a printer below");
    EXPECT_EQ(f13.Label1->Caption(), "");
    // Choosing a row stores the printer in vdlpr.txt at once and updates the label.
    f13.List1->setListIndex(1);
    EXPECT_EQ(Form13::currentPrinter(), "Front desk");
    EXPECT_EQ(readFile(configFolder() + "vdlpr.txt"), "Front desk\r\n");
    EXPECT_EQ(forms().Form13().Label1->Caption(), "Default Printer:  Front desk");
    Form13::installedPrinters() = savedPrinters;
    Form13::currentPrinter().clear();
}

class InstallationTest : public AppTest {};

TEST_F(InstallationTest, DamagedTemplateShowsTheNoticeOnce) {
    writeFile(programFolder() + "confidentialform.rtf", "damaged");
    start();
    // Counts the messages that carry the installation notice's title, where each match adds 1
    // through the bool.
    const auto notices = [&] {
        int n = 0;
        for (const ShownMessage& m : dialogs.messages)
            n += m.title == "2016 Vendrel - Incomplete Installation - Tx4ole.ocx not found";
        return n;
    };
    EXPECT_EQ(notices(), 1);
    // Another action that uses the preview does not repeat the notice.
    forms().Form3().helpviewing();
    EXPECT_EQ(notices(), 1);
}

TEST_F(InstallationTest, ATemplateFarTooLargeIsRefusedAtOnceAtStartUpAndForItsDocument) {
    const QString path = programFolder() + "confidentialform.rtf";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1 CONFIDENTIAL INFORMATION FORM\\par ");
        // resize() grows the file to 100 MB without writing the bytes, so only a read that reaches
        // past the start would be slow.
        ASSERT_TRUE(f.resize(100LL * 1024 * 1024)); // sparse: quick to make, slow to read
    }
    const QString message =
        "The file \r\n\r\n" + path +
        "\r\n\r\nis larger than 16 MB, far larger than the Vendrel's own file, and was not read.  "
        "Reinstalling the program restores it.";
    // The read counter is sampled before start-up so that only start-up and the document's reads
    // are measured.
    const qint64 before = bytesRead();
    start();
    EXPECT_EQ(dialogs.texts().filter(QStringLiteral("larger than 16 MB")), QStringList{message});
    EXPECT_TRUE(dialogs.texts().filter(QStringLiteral("Tx4ole")).isEmpty()) << "the preview itself is fine";
    EXPECT_EQ(form1().List1->List(0), "CHILD SUPPORT INFORMATION") << "start-up went on";
    dialogs.messages.clear();
    // Producing the document that uses the template gives the same message without reading the
    // file, and no output document is written.
    forms().Form5().doconfidence();
    EXPECT_EQ(dialogs.texts(), QStringList{message});
    EXPECT_FALSE(QFile::exists(configFolder() + "~conf.rtf"));
    // Not read, not even up to its bound: start-up and the document read less than that of anything.
    EXPECT_LT(bytesRead() - before, textfile::kDataFileLimit);
}

TEST_F(InstallationTest, TemplateLoadsAtStartUp) {
    start();
    EXPECT_EQ(forms().Form8().Caption(), "PREVIEW - " + programFolder() + "confidentialform.rtf");
    EXPECT_TRUE(forms().Form8().TXTextControl1->text().contains("CONFIDENTIAL INFORMATION FORM"));
}

} // namespace

namespace {

class DocumentWindow : public AppTest {};

TEST_F(DocumentWindow, LoadReadsItsSettings) {
    struct Case {
        const char* weekly;
        const char* medical;
        int check2, check1;
    } cases[] = {{nullptr, nullptr, 0, 0}, {"1", nullptr, 1, 0}, {nullptr, "1", 0, 1}, {"2", "0", 0, 0},
                 {"x", "1", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.weekly ? c.weekly : "-") + "/" + (c.medical ? c.medical : "-"));
        // TearDown then SetUp gives each case a fresh environment, so no settings carry over from
        // the previous case.
        TearDown();
        SetUp();
        // The configuration folder is made before the settings files are written into it.
        QDir().mkpath(configFolder());
        if (c.weekly) writeFile(configFolder() + "vdl-weekly.txt", QByteArray(c.weekly) + "\r\n");
        if (c.medical) writeFile(configFolder() + "vdl-medpercent.txt", QByteArray(c.medical) + "\r\n");
        start();
        Form5& f5 = forms().Form5();
        EXPECT_EQ(f5.Check2->Value(), c.check2);
        EXPECT_EQ(f5.Check1->Value(), c.check1);
        // These defaults hold whatever the settings files contain.
        EXPECT_EQ(f5.represent, "Petitioner");
        EXPECT_EQ(f5.petitioner, "NC");
        // Item 8 of the main form's list mirrors the weekly box.
        EXPECT_EQ(form1().List4->List(8), c.check2 ? "  Show Weekly Support - Yes" : "  Show Weekly Support - No");
    }
}

} // namespace
