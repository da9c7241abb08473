#pragma once
// A small web server on 127.0.0.1 for tests: it serves the pages a test gives it and records every path that
// was asked for. It answers one request per connection.

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QTcpServer>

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

    // The paths asked for, in order.
    QStringList requested;

  private:
    struct Reply {
        int status = 200;
        QByteArray contentType;
        QByteArray body;
        QByteArray location;
    };
    void answer(class QTcpSocket* socket);
    QTcpServer server_;
    QHash<QString, Reply> pages_;
};
