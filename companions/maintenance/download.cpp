#include "companions/maintenance/download.h"

#include "platform/textfile.h"
#include "platform/wholefile.h"
#include "platform/webview.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {
// A connection that brings nothing for this long has failed, whatever the overall deadline says.
constexpr int StallMs = 60000;
// The most the reply holds before the body goes on to its sink.
constexpr qint64 PieceBytes = 64 * 1024;

bool badStatus(QNetworkReply* reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() && status.toInt() != 200;
}
} // namespace

Download::Download() {
    network_.setCache(nullptr);
}

std::chrono::milliseconds Download::deadlineFor(qint64 bytes) {
    return platform::downloadDeadline(bytes);
}

void Download::cancel() {
    cancelled_ = true;
    if (current_) current_->abort();
}

std::optional<QByteArray> Download::get(const QUrl& address, qint64 limit,
                                        std::chrono::milliseconds deadline) {
    QByteArray body;
    qint64 received = 0;
    const Result result = receive(
        address, limit, deadline,
        [&body](QByteArrayView piece) {
            body.append(piece);
            return true;
        },
        &received);
    if (result != Result::Done) return std::nullopt;
    return body;
}

Download::Result Download::fetch(const QUrl& address, textfile::WholeFile& file, qint64 length,
                                 std::chrono::milliseconds deadline) {
    qint64 received = 0;
    const Result result = receive(
        address, length, deadline, [&file](QByteArrayView piece) { return file.write(piece); }, &received);
    if (result == Result::Done && received != length) return Result::Failed;
    return result;
}

Download::Result Download::receive(const QUrl& address, qint64 limit, std::chrono::milliseconds deadline,
                                   const Sink& sink, qint64* received) {
    cancelled_ = false;
    if (!platform::WebView::isAllowed(address)) return Result::Failed;
    QNetworkRequest request(address);
    // A copy kept anywhere on the way could be an older file than the list names.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(StallMs);
    QNetworkReply* reply = network_.get(request);
    // The reply stops reading from the connection while it holds this much: the body never piles up.
    reply->setReadBufferSize(PieceBytes);
    current_ = reply;

    Result result = Result::Done;
    *received = 0;
    auto stop = [&](Result why) {
        if (result == Result::Done) result = why;
        reply->abort();
    };
    auto take = [&] {
        if (result != Result::Done || cancelled_) return;
        // An error page is no file: it is read past, within the same bound, and the reply fails at its end.
        const bool errorPage = badStatus(reply);
        while (reply->bytesAvailable() > 0) {
            const QByteArray piece = reply->read(PieceBytes);
            *received += piece.size();
            if (*received > limit) return stop(Result::TooLong);
            if (!errorPage && !sink(piece)) return stop(Result::WriteFailed);
        }
    };
    QEventLoop wait;
    QTimer deadlineTimer;
    deadlineTimer.setSingleShot(true);
    QObject::connect(&deadlineTimer, &QTimer::timeout, reply, [&] { stop(Result::TimedOut); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        // A body declared longer than allowed is not waited for.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!badStatus(reply) && length.isValid() && length.toLongLong() > limit) stop(Result::TooLong);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    deadlineTimer.start(deadline);
    // Input is not held back: the user can close the window while a download runs.
    if (!reply->isFinished()) wait.exec();
    deadlineTimer.stop();
    take();
    current_ = nullptr;
    if (cancelled_) result = Result::Cancelled;
    if (result == Result::Done && (reply->error() != QNetworkReply::NoError ||
                                   !platform::WebView::isAllowed(reply->url()) || badStatus(reply)))
        result = Result::Failed;
    reply->disconnect();
    reply->deleteLater();
    return result;
}
