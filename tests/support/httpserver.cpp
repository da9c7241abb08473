/*
 * Serves a test's registered replies from localhost over Qt sockets. Each accepted socket gathers
 * its request until the blank line after the head; answer then looks up the path and either writes
 * the whole reply at once, trickles it a byte per timer tick, or keeps sending pieces. Progress
 * through a reply lives in the socket's own properties, and the body bytes per path in sent_, so a
 * test can read sent() while a reply is under way. A socket deletes itself once disconnected, and
 * its timers, being its children, go with it.
 */
#include "tests/support/httpserver.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

TestHttpServer::TestHttpServer() {
    // Port 0 lets the system pick a free port, which base() reads back.
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

TestHttpServer::~TestHttpServer() {
    server_.close();
}

QString TestHttpServer::base() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
}

void TestHttpServer::page(const QString& path, const QByteArray& body, const QByteArray& contentType,
                          int status) {
    // Registering a path again replaces its earlier reply.
    pages_.insert(path, Reply{.status = status, .contentType = contentType, .body = body});
}

void TestHttpServer::redirect(const QString& path, const QString& target) {
    pages_.insert(path, Reply{.status = 302, .contentType = "text/html", .location = target.toUtf8()});
}

void TestHttpServer::stream(const QString& path, const QByteArray& piece, int intervalMs,
                            qint64 declaredLength) {
    Reply reply{.contentType = "application/octet-stream", .body = piece};
    reply.endless = true;
    reply.intervalMs = intervalMs;
    reply.declaredLength = declaredLength;
    pages_.insert(path, reply);
}

void TestHttpServer::trickle(const QString& path, const QByteArray& body, int intervalMs,
                             std::function<bool()> last, const QByteArray& contentType) {
    Reply reply{.contentType = contentType, .body = body};
    reply.intervalMs = intervalMs;
    reply.last = std::move(last);
    pages_.insert(path, reply);
}

void TestHttpServer::trickleTo(QTcpSocket* socket, const QString& path, const Reply& reply) {
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + reply.contentType + "\r\nContent-Length: " +
                  QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n");
    auto* timer = new QTimer(socket);
    QObject::connect(timer, &QTimer::timeout, socket, [this, socket, timer, path, reply] {
        const qint64 at = socket->property("trickled").toLongLong();
        // The timer stops once the peer has gone or the whole body is out.
        if (socket->state() != QAbstractSocket::ConnectedState || at >= reply.body.size())
            return timer->stop();
        // The last byte is held back tick after tick, with the timer still running, until last()
        // holds.
        if (at == reply.body.size() - 1 && !reply.last()) return;
        socket->write(reply.body.mid(at, 1));
        socket->setProperty("trickled", at + 1);
        sent_[path] += 1;
        if (at + 1 == reply.body.size()) {
            timer->stop();
            socket->disconnectFromHost();
        }
    });
    timer->start(reply.intervalMs);
}

void TestHttpServer::keepSending(QTcpSocket* socket, const QString& path, const Reply& reply) {
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: " + reply.contentType + "\r\n";
    if (reply.declaredLength >= 0)
        head += "Content-Length: " + QByteArray::number(reply.declaredLength) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    const QByteArray piece = reply.body;
    const qint64 length = reply.declaredLength;
    // With a declared length the last piece is cut short: a 1000-byte piece and a length of 2500
    // send 1000, 1000, then 500, and disconnect at 2500.
    auto send = [this, socket, path, piece, length] {
        if (socket->state() != QAbstractSocket::ConnectedState) return;
        // A declared length is sent whole, and the body ends there.
        const qint64 at = socket->property("streamed").toLongLong();
        if (length >= 0 && at >= length) return;
        const QByteArray part = length >= 0 ? piece.left(length - at) : piece;
        socket->write(part);
        socket->setProperty("streamed", at + part.size());
        sent_[path] += part.size();
        if (length >= 0 && at + part.size() >= length) socket->disconnectFromHost();
    };
    if (reply.intervalMs > 0) {
        auto* timer = new QTimer(socket);
        QObject::connect(timer, &QTimer::timeout, socket, send);
        timer->start(reply.intervalMs);
        return;
    }
    // At full speed a new piece is written only while fewer than four pieces wait in the socket's
    // buffer, so the buffer stays bounded.
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket, piece, send] {
        if (socket->bytesToWrite() < 4 * piece.size()) send();
    });
    // The first piece starts the chain, since bytesWritten fires only after something has been
    // written.
    send();
}

void TestHttpServer::answer(QTcpSocket* socket) {
    // A request may arrive over several readyRead signals, so its bytes pile up in a property.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    // The "answered" property gives each connection one reply; any later data is ignored.
    if (!request.contains("\r\n\r\n") || socket->property("answered").toBool()) return;
    socket->setProperty("answered", true);
    const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
    // The path is the request line's second word, query included; a line without a space gives an
    // empty path.
    const QString path = first.size() > 1 ? QString::fromUtf8(first[1]) : QString();
    requested << path;
    Reply reply{.status = 404, .contentType = "text/html", .body = "<html><body>Not found</body></html>"};
    if (auto it = pages_.constFind(path); it != pages_.constEnd()) reply = *it;
    if (reply.endless) return keepSending(socket, path, reply);
    if (reply.last) return trickleTo(socket, path, reply);
    // Any status other than 200 or 302 carries the text "Not Found".
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) +
                      (reply.status == 200   ? " OK"
                       : reply.status == 302 ? " Found"
                                             : " Not Found") +
                      "\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    if (!reply.location.isEmpty()) head += "Location: " + reply.location + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head + reply.body);
    socket->disconnectFromHost();
}
