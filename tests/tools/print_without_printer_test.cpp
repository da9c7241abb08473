// Printing from the tool windows on a computer without a printer goes the preview's way: the user names the
// PDF file, it is written there, and the program says where it went.

#include "documents/form13.h"
#include "documents/form5.h"
#include "main/form1.h"
#include "tests/support/harness.h"
#include "tests/support/recordingbrowser.h"
#include "tools/form14.h"
#include "tools/form20.h"

#include <QDir>
#include <QTest>
#include <functional>

namespace {

class PrintWithoutPrinter : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        savedPrinters_ = Form13::installedPrinters();
        Form13::installedPrinters() = [] { return QStringList(); };
        start();
    }
    void TearDown() override {
        Form13::installedPrinters() = savedPrinters_;
        AppTest::TearDown();
    }
    RecordingBrowser viewer;

  private:
    std::function<QStringList()> savedPrinters_;
};

TEST_F(PrintWithoutPrinter, EachToolWritesTheFileTheUserNamesAndSaysWhere) {
    const struct {
        const char* window;
        std::function<void(Forms&)> print;
    } windows[] = {
        {"college expense calculator",
         [](Forms& f) {
             f.Form1().Command7->press();
             f.Form20().Text1->setText(QStringLiteral("12000"));
             f.Form20().Command5->press(); // "Print"
         }},
        {"medical support information",
         [](Forms& f) {
             f.Form1().Label48->Click();  // the cash medical caption opens the window
             f.Form14().Label29->Click(); // "COUNTY:" prints the explanation
         }},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        dialogs.messages.clear();
        const QString target = home() + QStringLiteral("/printed ") + QString::fromLatin1(w.window);
        dialogs.fileNames.push_back(target); // the extension is added
        w.print(forms());
        const QString pdf = target + QStringLiteral(".pdf");
        EXPECT_TRUE(readFile(pdf).startsWith("%PDF")) << pdf.toStdString();
        EXPECT_EQ(dialogs.texts(),
                  QStringList{"No printer is installed.  The document has been printed to the file " + pdf});
        EXPECT_TRUE(viewer.opened.isEmpty()) << "nothing is handed to a viewer";
        EXPECT_TRUE(
            QDir(configFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files | QDir::Hidden).isEmpty())
            << "nothing is left in the configuration folder";

        // Cancelling the file dialog prints nothing and says nothing.
        dialogs.messages.clear();
        w.print(forms());
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join(u'|').toStdString();
    }
}

} // namespace
