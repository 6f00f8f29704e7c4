#pragma once
// A results site for the tests: a real HTTP server on 127.0.0.1 that answers
// the station's form posts as the site does ("ok" for a new record, "existe"
// for one it holds) and records every request it received. It can hang,
// answer garbage or HTTP 500, go down and come back on the same port.

#include "Win1252.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

struct SiteRequest {
    QByteArray method;
    QByteArray path;
    QHash<QByteArray, QByteArray> headers;  // lower-case names
    QByteArray body;
    QList<QPair<QString, QString>> fields;  // decoded, in order
    QString field(const QString &name) const
    {
        for (const auto &f : fields)
            if (f.first == name)
                return f.second;
        return QString();
    }
    QStringList names() const
    {
        QStringList n;
        for (const auto &f : fields)
            n << f.first;
        return n;
    }
};

class WebTestSite : public QObject {
public:
    enum class Mode { Normal, Hang, Garbage, Http500 };

    Mode mode = Mode::Normal;
    // A fixed answer for a path (for "OK", "ok " and friends).
    QHash<QByteArray, QByteArray> answerFor;
    // Once this many record posts were accepted, the next one finds the
    // line dead: the site drops every connection and stops listening (-1: never).
    int dropAfterAccepted = -1;
    QList<SiteRequest> received;
    QSet<QString> stored;  // path + CODIGO of what the site holds
    int acceptedPosts = 0;

    WebTestSite()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
        up();
    }

    bool up()
    {
        if (m_server.isListening())
            return true;
        const bool ok = m_server.listen(QHostAddress::LocalHost, m_port);
        if (ok && m_port == 0)
            m_port = m_server.serverPort();
        return ok;
    }
    void down()
    {
        m_server.close();
        for (const QPointer<QTcpSocket> &s : m_sockets)
            if (s)
                s->abort();
        m_sockets.clear();
    }
    quint16 port() const { return m_port; }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    QList<SiteRequest> posts(const char *path) const
    {
        QList<SiteRequest> out;
        for (const SiteRequest &r : received)
            if (r.path == path)
                out << r;
        return out;
    }
    QList<SiteRequest> recordPosts() const
    {
        QList<SiteRequest> out;
        for (const SiteRequest &r : received)
            if (r.path != "/server/online.html")
                out << r;
        return out;
    }

    static QString decode(const QByteArray &part)
    {
        QByteArray p = part;
        p.replace('+', ' ');
        return win1252::decode(QByteArray::fromPercentEncoding(p));
    }

private:
    void accept()
    {
        while (QTcpSocket *s = m_server.nextPendingConnection()) {
            m_sockets << s;
            auto *buffer = new QByteArray;
            QObject::connect(s, &QObject::destroyed, [buffer] { delete buffer; });
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            QObject::connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
                buffer->append(s->readAll());
                while (handle(s, buffer)) {
                }
            });
        }
    }

    // One complete request out of the buffer, answered; false when more bytes are needed.
    bool handle(QTcpSocket *s, QByteArray *buffer)
    {
        const int end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        SiteRequest r;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        r.method = first.value(0);
        r.path = first.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                r.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const int length = r.headers.value("content-length").toInt();
        if (buffer->size() < end + 4 + length)
            return false;
        r.body = buffer->mid(end + 4, length);
        buffer->remove(0, end + 4 + length);
        for (const QByteArray &pair : r.body.split('&')) {
            if (pair.isEmpty())
                continue;
            const int eq = pair.indexOf('=');
            r.fields.append({decode(pair.left(eq)), decode(eq < 0 ? QByteArray() : pair.mid(eq + 1))});
        }
        received << r;
        answer(s, r);
        return true;
    }

    void reply(QTcpSocket *s, const QByteArray &status, const QByteArray &body)
    {
        s->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html\r\nContent-Length: "
                 + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }

    void answer(QTcpSocket *s, const SiteRequest &r)
    {
        switch (mode) {
        case Mode::Hang:
            return;
        case Mode::Garbage:
            s->write("\x01\x02 isto nao e HTTP\r\n\r\n");
            s->disconnectFromHost();
            return;
        case Mode::Http500:
            reply(s, "500 Internal Server Error", "ok\n");
            return;
        case Mode::Normal:
            break;
        }
        if (answerFor.contains(r.path)) {
            reply(s, "200 OK", answerFor.value(r.path));
            return;
        }
        if (r.path == "/server/online.html") {
            reply(s, "200 OK", "online\r\n<html>site de resultados</html>");
            return;
        }
        if (dropAfterAccepted >= 0 && acceptedPosts >= dropAfterAccepted) {
            // The line goes dead under this post: nothing stored, no answer.
            down();
            return;
        }
        const QString key = QString::fromLatin1(r.path) + QLatin1Char('#') + r.field(QStringLiteral("CODIGO"));
        if (stored.contains(key)) {
            reply(s, "200 OK", "existe\n");
            return;
        }
        stored.insert(key);
        ++acceptedPosts;
        reply(s, "200 OK", "ok\n");
    }

    QTcpServer m_server;
    quint16 m_port = 0;
    QList<QPointer<QTcpSocket>> m_sockets;
};
