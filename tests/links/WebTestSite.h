#pragma once
// A results site for the tests: a real HTTP server on 127.0.0.1 that answers
// the station's form posts as the site does ("ok" for a new record, "existe"
// for one it holds) and records every request it received. It can hang,
// answer garbage or HTTP 500, go down and come back on the same port, speak
// as our own site (revisions replace what it holds), keep a rate limit, or
// answer a request as a test says.

#include "Win1252.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <functional>
#include <optional>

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

struct SiteAnswer {
    QByteArray status = "200 OK";
    QByteArray body;
    QByteArray headers;  // extra header lines, each ending in "\r\n"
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
    // Our own site: the check's answer says so, and a post with a revision
    // replaces an older one it holds (key: path, BASE and CODIGO).
    bool nosso = false;
    int nivel = 2;  // what it says it reads, when it says it is ours
    QHash<QString, int> versoes;
    // Answers a request before the site does, when it returns one.
    std::function<std::optional<SiteAnswer>(const SiteRequest &)> custom;
    // A token bucket over every request: burst, then perSecond; an empty
    // bucket answers 429 with "Retry-After: 1".
    int burst = 0;
    double perSecond = 0;
    int limited = 0;  // 429s answered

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

    void reply(QTcpSocket *s, const QByteArray &status, const QByteArray &body, const QByteArray &headers = {})
    {
        s->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html\r\n" + headers + "Content-Length: "
                 + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }

    bool withinLimit()
    {
        if (burst <= 0)
            return true;
        if (!m_clock.isValid()) {
            m_clock.start();
            m_tokens = burst;
        }
        const qint64 now = m_clock.elapsed();
        m_tokens = qMin(double(burst), m_tokens + (now - m_last) * perSecond / 1000.0);
        m_last = now;
        if (m_tokens < 1) {
            ++limited;
            return false;
        }
        m_tokens -= 1;
        return true;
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
        if (!withinLimit()) {
            reply(s, "429 Too Many Requests", "erro: muitas requisições\n", "Retry-After: 1\r\n");
            return;
        }
        if (custom) {
            if (const std::optional<SiteAnswer> a = custom(r)) {
                reply(s, a->status, a->body, a->headers);
                return;
            }
        }
        if (answerFor.contains(r.path)) {
            reply(s, "200 OK", answerFor.value(r.path));
            return;
        }
        if (r.path == "/server/online.html") {
            reply(s, "200 OK", "online\r\n<html>site de resultados</html>",
                  nosso ? "X-Velarda-Site: " + QByteArray::number(nivel) + "\r\n" : QByteArray());
            return;
        }
        if (dropAfterAccepted >= 0 && acceptedPosts >= dropAfterAccepted) {
            // The line goes dead under this post: nothing stored, no answer.
            down();
            return;
        }
        const QString key = QString::fromLatin1(r.path) + QLatin1Char('#') + r.field(QStringLiteral("CODIGO"));
        if (nosso && !r.field(QStringLiteral("VERSAO")).isEmpty()) {
            const QString mine = key + QLatin1Char('#') + r.field(QStringLiteral("BASE"));
            const int versao = r.field(QStringLiteral("VERSAO")).toInt();
            if (versoes.value(mine, 0) >= versao) {
                reply(s, "200 OK", "existe\n");
                return;
            }
            versoes.insert(mine, versao);
            stored.insert(key);
            ++acceptedPosts;
            reply(s, "200 OK", "ok\n");
            return;
        }
        if (stored.contains(key)) {
            reply(s, "200 OK", "existe\n");
            return;
        }
        stored.insert(key);
        ++acceptedPosts;
        reply(s, "200 OK", "ok\n");
    }

    QTcpServer m_server;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    double m_tokens = 0;
    quint16 m_port = 0;
    QList<QPointer<QTcpSocket>> m_sockets;
};
