#include "tests/support/webapptest.h"

#include "main/form1.h"
#include "settings/form18.h"

#include <QCoreApplication>
#include <QTest>

void WebAppTest::SetUp() {
    AppTest::SetUp();
    // Start-up's update check asks for the file list; an empty list means the program is current.
    server.page("/2016autoupdate/filelist.htm", "<html><body></body></html>");
    writeFile(programFolder() + "vendrel.ini", "[Web]\nMainHost=" + server.base().toUtf8() + "\n");
}

void WebAppTest::TearDown() {
    Form18::failToLoad = false;
    AppTest::TearDown();
}

Form1& WebAppTest::started() {
    start();
    form1().Show();
    // The update check of start-up is done before the test looks at the pages asked for.
    EXPECT_TRUE(waitForRequests(1));
    EXPECT_TRUE(waitUntilTheHelpBrowserRests());
    // The main window the test begins in is in front of the user, with nothing more asked of the window
    // manager.
    EXPECT_TRUE(userTurnsTo(&form1()));
    forms().unload(18); // each test meets a fresh help browser
    QCoreApplication::processEvents();
    server.requested.clear();
    dialogs.messages.clear();
    return form1();
}

bool WebAppTest::waitForRequests(int count) {
    return QTest::qWaitFor([&] { return server.requested.size() >= count; }, HangMs);
}
