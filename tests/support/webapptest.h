#pragma once
// A test of the windows whose maker's web server is a test server on 127.0.0.1.

#include "tests/support/harness.h"
#include "tests/support/httpserver.h"

class WebAppTest : public AppTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs start-up and shows the main window, active for good; the messages of start-up are forgotten.
    Form1& started();
    // Waits until the server has been asked for `count` pages in all.
    bool waitForRequests(int count);

    TestHttpServer server;
};
