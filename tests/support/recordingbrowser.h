#pragma once
// The user's own browser and viewer replaced for a test: the addresses handed over are recorded instead.

#include "platform/webview.h"

#include <QList>
#include <QUrl>
#include <functional>

class RecordingBrowser {
  public:
    RecordingBrowser() : previous_(platform::WebView::externalHandler()) {
        platform::WebView::externalHandler() = [this](const QUrl& url) {
            opened << url;
            return true;
        };
    }
    ~RecordingBrowser() { platform::WebView::externalHandler() = previous_; }
    RecordingBrowser(const RecordingBrowser&) = delete;
    RecordingBrowser& operator=(const RecordingBrowser&) = delete;

    QList<QUrl> opened;

  private:
    std::function<bool(const QUrl&)> previous_;
};
