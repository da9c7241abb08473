#include "tests/support/webapptest.h"

#include "main/form1.h"
#include "settings/form18.h"

#include <QTest>

void WebAppTest::SetUp() {
    AppTest::SetUp();
    writeFile(programFolder() + "vendrel.ini", "[Web]\nMainHost=" + server.base().toUtf8() + "\n");
}

void WebAppTest::TearDown() {
    Form18::failToLoad = false;
    AppTest::TearDown();
}

Form1& WebAppTest::started() {
    start();
    form1().Show();
    dialogs.messages.clear();
    return form1();
}

bool WebAppTest::waitForRequests(int count) {
    return QTest::qWaitFor([&] { return server.requested.size() >= count; }, 5000);
}
