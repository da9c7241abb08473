#pragma once
// A small web server on 127.0.0.1 for tests: it serves the pages a test gives it and records every path that
// was asked for. It answers one request per connection.

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QTcpServer>
#include <functional>

class TestHttpServer {
  public:
    TestHttpServer();
    ~TestHttpServer();

    // "http://127.0.0.1:<port>", without a trailing "/".
    QString base() const;
    // Serves `body` at `path` (with its query, if any).
    void page(const QString& path, const QByteArray& body, const QByteArray& contentType = "text/html",
              int status = 200);
    // Answers `path` with a redirect to `target`.
    void redirect(const QString& path, const QString& target);
    // Answers `path` with a body of `piece` sent again and again, one every `intervalMs` (0: as fast as the
    // connection takes them, never piling up more than a few pieces). The head declares `declaredLength` when
    // it is 0 or more, and the body ends there; else no length at all, and the body never ends.
    void stream(const QString& path, const QByteArray& piece, int intervalMs, qint64 declaredLength = -1);
    // Answers `path` with `body` (its length declared) a byte every `intervalMs`; its last byte goes only
    // once `last()` holds, so that the download stays under way until the test's scene is set.
    void trickle(const QString& path, const QByteArray& body, int intervalMs, std::function<bool()> last,
                 const QByteArray& contentType = "application/octet-stream");
    // The body bytes sent so far for `path`.
    qint64 sent(const QString& path) const { return sent_.value(path); }

    // The paths asked for, in order.
    QStringList requested;

  private:
    struct Reply {
        int status = 200;
        QByteArray contentType{};
        QByteArray body{};
        QByteArray location{};
        bool endless = false;
        int intervalMs = 0;
        qint64 declaredLength = -1;
        std::function<bool()> last{}; // set for a trickle
    };
    void trickleTo(class QTcpSocket* socket, const QString& path, const Reply& reply);
    void keepSending(class QTcpSocket* socket, const QString& path, const Reply& reply);
    void answer(class QTcpSocket* socket);
    QTcpServer server_;
    QHash<QString, Reply> pages_;
    QHash<QString, qint64> sent_;
};
