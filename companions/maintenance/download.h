#pragma once
// Fetching one address for the updater: always from the server itself (no cache on either side), over HTTPS
// (plain HTTP only to this machine's loopback address) or from a local file address, waiting for the answer
// while the window stays painted.

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QUrl>
#include <optional>

class Download {
  public:
    Download();
    // The body of `address`, or nothing when the address is refused, the server answers with an error (a
    // missing page included) or no answer comes in time.
    std::optional<QByteArray> get(const QUrl& address);

  private:
    QNetworkAccessManager network_;
};
