#pragma once
// The HTTP side of publishing: one form post at a time, asynchronous, with a
// time-out over the whole request, so a site that hangs can never hold the
// station. The answer comes back through the callback, also when the
// request failed, timed out or was aborted.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>

class QNetworkReply;

namespace web {

struct SiteReply {
    bool ok = false;      // an answer with an HTTP status below 400
    int status = 0;       // HTTP status, 0 when none came
    QByteArray body;
    QString erro;         // why it failed, in Portuguese
    qint64 ms = 0;        // how long it took
    QList<QPair<QByteArray, QByteArray>> headers;  // as received

    // The first header of that name, whatever its case; empty when none.
    QByteArray header(const QByteArray &name) const;
};

class WebSite : public QObject {
    Q_OBJECT
public:
    explicit WebSite(QObject *parent = nullptr);
    ~WebSite() override;

    void setTimeoutMs(int ms) { m_timeoutMs = ms > 0 ? ms : 15000; }
    int timeoutMs() const { return m_timeoutMs; }

    // A request already in flight is aborted first (its callback runs).
    void post(const QUrl &url, const QByteArray &body, std::function<void(const SiteReply &)> done);
    void abort();
    bool busy() const { return !m_reply.isNull(); }

private:
    void finished();

    QNetworkAccessManager m_nam;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    QElapsedTimer m_clock;
    int m_timeoutMs = 15000;
    bool m_timedOut = false;
    bool m_aborted = false;
    std::function<void(const SiteReply &)> m_done;
};

}  // namespace web
