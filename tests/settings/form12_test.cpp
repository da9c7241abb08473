// The about box.

#include "main/form1.h"
#include "settings/form12.h"
#include "tests/support/harness.h"

#include <QFontMetrics>
#include <QApplication>
#include <QPointer>
#include <QTest>

namespace {

class AboutBox : public AppTest {};

TEST_F(AboutBox, ShowsTheFirmTheFoldersAndTheHistory) {
    start();
    Form1& f1 = form1();
    f1.firmname = QStringLiteral("Smith & Jones & Co");
    f1.Command21->press();
    Form12& about = forms().Form12();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&about, HangMs));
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

// Opened right after start-up, while the main window's own activation is still on its way: that late
// activation is no move of the user's, and the about box stays up and active.
TEST_F(AboutBox, OpensRightAfterStartUpAndStays) {
    start();
    Form1& f1 = form1();
    f1.show();
    f1.activateWindow(); // reported after the about box is shown
    f1.Command21->press();
    QPointer<Form12> about = &forms().Form12();
    // Once the record has decided on the late activation and waits for nothing more, the box still stands.
    EXPECT_TRUE(waitUntilActiveForGood(about.data()));
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), about.data());
}

// The two web links show their whole address whatever its length: side by side when both fit before the
// pictures on the right, else the second below the first, each inside the information panel and clear of
// the pictures, the folder lines and each other.
TEST_F(AboutBox, BothWebLinksShowTheirWholeAddress) {
    const char* addresses[] = {
        "https://www.vendrel.example",
        "file:///opt/vendrel-2016/web",
        "file:///srv/office/Shared Programs/Family Law/Vendrel 2016 for the front desk/web",
        "file:///home/office/a/very/long/installation/folder/that/an/office/chose/for/its/copy/of/the/"
        "program/"
        "Vendrel 2016 (second copy for the branch office in the county seat)/web",
    };
    for (const char* address : addresses) {
        SCOPED_TRACE(address);
        writeFile(configFolder() + "vendrel.ini", QByteArray("[Web]\r\nMainHost=") + address + "\r\n");
        start();
        form1().Command21->press();
        // The about box unloads itself when it loses the activation: held so that its end shows.
        QPointer<Form12> held = &forms().Form12();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(held.data(), HangMs));
        ASSERT_TRUE(held) << "the about box stays up when it opens right after start-up";
        Form12& about = *held;
        const QRect panel = about.Label1->geometry().adjusted(1, 1, -1, -1);
        for (const vb::Label* link : {about.Label4, about.Label5}) {
            SCOPED_TRACE(link->Name.toStdString());
            EXPECT_EQ(QString(link->text()).remove(QChar(0x200B)), QString::fromLatin1(address));
            const QRect text =
                QFontMetrics(link->font())
                    .boundingRect(link->contentsRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                  link->text());
            EXPECT_TRUE(link->contentsRect().contains(text))
                << text.width() << "x" << text.height() << " in " << link->width() << "x" << link->height();
            EXPECT_TRUE(panel.contains(link->geometry()));
            for (const QWidget* other :
                 std::initializer_list<const QWidget*>{about.Image3, about.Label12, about.Text2})
                EXPECT_FALSE(link->geometry().intersects(other->geometry()))
                    << other->objectName().toStdString();
            EXPECT_TRUE(about.Shape1->geometry().contains(link->geometry()));
        }
        EXPECT_FALSE(about.Label4->geometry().intersects(about.Label5->geometry()));
        if (about.Label5->Top() != about.Label4->Top()) {
            EXPECT_GE(about.Label5->geometry().top(), about.Label4->geometry().bottom());
            EXPECT_EQ(about.Label5->Left(), about.Label4->Left());
        }
        ASSERT_TRUE(held);
        about.Command1->press();
    }
}

} // namespace
