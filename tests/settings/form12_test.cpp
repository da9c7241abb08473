// The about box.

#include "main/form1.h"
#include "settings/form12.h"
#include "tests/support/harness.h"

#include <QTest>

namespace {

class AboutBox : public AppTest {};

TEST_F(AboutBox, ShowsTheFirmTheFoldersAndTheHistory) {
    start();
    Form1& f1 = form1();
    f1.firmname = QStringLiteral("Smith & Jones & Co");
    f1.Command21->press();
    Form12& about = forms().Form12();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
    EXPECT_EQ(about.Caption(), "About the Vendrel 2016");
    EXPECT_EQ(about.firmname, "Smith & Jones & Co");
    // Only the first "&" is doubled, so that the label shows it.
    EXPECT_TRUE(about.Label1->Caption().contains("Smith && Jones & Co\r\r"));
    const QString folders = about.Text2->Text();
    EXPECT_TRUE(folders.contains("  Installation Directory:   " + f1.ap + "\r\n"));
    EXPECT_TRUE(folders.endsWith("  User Configuration Files: " + f1.userp));
    const QString history = about.Text1->Text();
    EXPECT_TRUE(history.startsWith(" UPDATE HISTORY  - \r\n This software provides free online updates"));
    EXPECT_TRUE(history.endsWith("\r\n\r\n Nov 16   2:00pm  2016 Vendrel released.\r\n"));
    EXPECT_EQ(about.Width(), f1.Width());
    about.Command1->press();
    EXPECT_FALSE(forms().isVisible(12));
}

} // namespace
