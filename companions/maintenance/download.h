#pragma once
// Fetching one address for the updater: always from the server itself (no cache on either side), over HTTPS
// (plain HTTP only to this machine's loopback address) or from a local file address. The body is taken a
// piece at a time, never more than a bound, within an overall deadline, while the window keeps answering.

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

class QNetworkReply;
namespace textfile {
class WholeFile;
}

class Download {
  public:
    enum class Result {
        Done,
        Failed,      // refused address, no answer, an error or a missing page
        TooLong,     // the body (or the length the server declares) exceeds the bound
        TimedOut,    // not complete by the deadline, however steadily bytes came
        WriteFailed, // the piece could not be written
        Cancelled,   // cancel() was called
    };

    Download();

    // The body of `address` when it is at most `limit` bytes and complete within `deadline`.
    std::optional<QByteArray> get(const QUrl& address, qint64 limit, std::chrono::milliseconds deadline);
    // Writes the body of `address` into `file` (opened, not committed) when it is exactly `length` bytes
    // (a shorter one fails at its end, a longer one as soon as it passes `length`) and complete within
    // `deadline`.
    Result fetch(const QUrl& address, textfile::WholeFile& file, qint64 length,
                 std::chrono::milliseconds deadline);
    // Ends the download in progress (if any) as Cancelled.
    void cancel();

    // The time a file of `bytes` may take: a minute, and a second for every 32 KiB, so that a slow line can
    // bring a large program file but a server that trickles cannot hold the update for ever.
    static std::chrono::milliseconds deadlineFor(qint64 bytes);

  private:
    using Sink = std::function<bool(QByteArrayView)>;
    Result receive(const QUrl& address, qint64 limit, std::chrono::milliseconds deadline, const Sink& sink,
                   qint64* received);

    QNetworkAccessManager network_;
    QPointer<QNetworkReply> current_;
    bool cancelled_ = false;
};
