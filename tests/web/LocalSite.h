#pragma once
// A web site on the loopback address for the browser's tests: each request
// is answered by the page `answer` gives for its path and query, or not at
// all (the connection is held open, as a server that never answers). The
// engine also asks for things of its own (a favicon): every request is
// recorded, and `onRequest` hears of each.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <functional>
#include <optional>

#include "platform/web/WebEnginePage.h"

namespace pv::test {

// The engine of the pages these tests make. Chromium refuses to run as
// root with its sandbox, and the tests run as root in the build container;
// they only visit the loopback site below.
inline void useWebEngine()
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    web::installWebEngine();
}

class LocalSite : public QObject {
public:
    LocalSite()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                m_sockets << s;
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { read(s); });
            }
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

    // The body of the answer to a request (target: path and query as sent);
    // nothing: no answer.
    std::function<std::optional<QByteArray>(const QUrl& target)> answer;
    std::function<void(const QUrl& target)> onRequest;
    QList<QUrl> requests;

private:
    void read(QTcpSocket* s)
    {
        QByteArray& buffer = m_buffers[s];
        buffer += s->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        const QUrl target(QString::fromLatin1(buffer.split(' ').value(1)));
        buffer.clear();
        requests << target;
        const std::optional<QByteArray> body = answer ? answer(target) : std::nullopt;
        if (onRequest)
            onRequest(target);
        if (!body)
            return;
        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                 + QByteArray::number(body->size()) + "\r\nConnection: close\r\n\r\n" + *body);
        s->disconnectFromHost();
    }

    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_sockets;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

} // namespace pv::test
