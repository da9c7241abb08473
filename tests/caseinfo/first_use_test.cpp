// Windows built when first used give what they gave when start-up built them: the case's file and the
// documents are the same whether the windows were built before the case was entered or only when it was saved
// or printed, also with the program still running the next day.

#include "caseinfo/form21.h"
#include "documents/form5.h"
#include "main/form1.h"
#include "platform/clock.h"
#include "tests/support/harness.h"
#include "tools/form22.h"

#include <QFile>

namespace {

const QChar Sep(0x00A6);

// false: the windows are built by the save and the documents; true: right after start-up, before the case.
class FirstUse : public AppTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FirstUse, TheCaseFileAndTheDocumentsAreThoseOfWindowsBuiltAtStartUp) {
    platform::setNow(QDateTime(QDate(2016, 11, 16), QTime(23, 59, 30)));
    start();
    if (GetParam()) {
        for (int n : {2, 21, 22})
            forms().window(n);
    }
    Form1& main = form1();
    main.Text1->setText(QStringLiteral("John Q. Doe"));
    main.Text2->setText(QStringLiteral("Jane Doe"));
    // Two employers of the noncustodial parent, neither of them chosen for the order.
    for (const char* name : {"Acme Grain Co", "Bolt Works"})
        forms().Form22().List1->AddItem(QStringList{QString::fromLatin1(name), "52,000", "1 Main St", "Ames",
                                                    "IA", "50010", "515-555-0100", "wage"}
                                            .join(Sep));
    // The program is still running after midnight.
    platform::setNow(QDateTime(QDate(2016, 11, 17), QTime(0, 0, 30)));

    const QString file = home() + QStringLiteral("/case.vdl");
    dialogs.fileNames.push_back(file);
    main.Command11->press();
    const QStringList lines = QString::fromLatin1(readFile(file)).split(QStringLiteral("\r\n"));
    ASSERT_GT(lines.size(), 578);
    EXPECT_EQ(lines[546].toStdString(), "November 16, 2016") << "the order's date";
    EXPECT_EQ(lines[577].toStdString(), "") << "the order's employer";

    forms().Form5().dofinancialaffidavit_july();
    const QByteArray affidavit = readFile(configFolder() + QStringLiteral("~Financial_Affidavit.rtf"));
    EXPECT_TRUE(affidavit.contains("as of the 16th day of November, 2016.")) << "the statement's date";
    EXPECT_TRUE(affidavit.contains(" on this 16th day of November, 2016.")) << "the notary's date";

    forms().Form21().Command1->press();
    const QByteArray order = readFile(configFolder() + QStringLiteral("~wiorder.rtf"));
    EXPECT_TRUE(order.contains("November 16, 2016"));
    EXPECT_FALSE(order.contains("November 17, 2016"));
    EXPECT_FALSE(order.contains("Acme")) << "no employer that nobody chose";
}

INSTANTIATE_TEST_SUITE_P(Windows, FirstUse, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "BuiltBeforeTheCase" : "BuiltWhenFirstUsed");
                         });

} // namespace
