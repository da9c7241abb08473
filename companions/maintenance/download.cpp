#include "companions/maintenance/download.h"

#include "platform/webview.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
constexpr int TimeoutMs = 60000;
}

Download::Download() {
    network_.setCache(nullptr);
}

std::optional<QByteArray> Download::get(const QUrl& address) {
    if (!platform::WebView::isAllowed(address)) return std::nullopt;
    QNetworkRequest request(address);
    // A copy kept anywhere on the way could be an older file than the list names.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(TimeoutMs);
    QNetworkReply* reply = network_.get(request);
    QEventLoop wait;
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    if (!reply->isFinished()) wait.exec(QEventLoop::ExcludeUserInputEvents);
    std::optional<QByteArray> body;
    if (reply->error() == QNetworkReply::NoError && platform::WebView::isAllowed(reply->url())) {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid() || status.toInt() == 200) body = reply->readAll();
    }
    reply->deleteLater();
    return body;
}
