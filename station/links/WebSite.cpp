/*
 * Sends one URL-encoded form post at a time and turns every ending into a single SiteReply for the
 * stored callback: an answer, an HTTP error, a network error, a time-out or an abort. post first
 * aborts any request in flight, then arms a single-shot timer whose expiry sets m_timedOut and
 * aborts the reply. finished is reached from the reply's finished signal; it stops the timer,
 * clears m_reply and classifies the outcome. The m_timedOut and m_aborted flags are reset on each
 * post and decide which error text wins.
 */
#include "WebSite.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace web {

// A linear scan, so a name received twice yields its first value.
QByteArray SiteReply::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return QByteArray();
}

WebSite::WebSite(QObject *parent) : QObject(parent)
{
    m_nam.setProxy(QNetworkProxy::NoProxy);
    m_timer.setSingleShot(true);
    // The flag is set before the abort so that finished reports a time-out rather than a cancel.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        if (m_reply)
            m_reply->abort();
    });
}

WebSite::~WebSite()
{
    // Nobody is left to hear about a request that dies with the window.
    m_done = nullptr;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void WebSite::post(const QUrl &url, const QByteArray &body, std::function<void(const SiteReply &)> done)
{
    // The old callback receives its "envio cancelado" reply here, before m_done is replaced.
    abort();
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Mozilla/5.0 (compatible; Test)"));
    request.setRawHeader("Accept", "text/html, */*");
    m_done = std::move(done);
    // Both flags are reset only after the abort above, which has just set m_aborted.
    m_timedOut = false;
    m_aborted = false;
    m_clock.start();
    m_reply = m_nam.post(request, body);
    connect(m_reply, &QNetworkReply::finished, this, &WebSite::finished);
    m_timer.start(m_timeoutMs);
}

void WebSite::abort()
{
    if (!m_reply)
        return;
    m_aborted = true;
    m_reply->abort();  // finished() runs from here
}

void WebSite::finished()
{
    m_timer.stop();
    QNetworkReply *reply = m_reply;
    // Clearing m_reply first lets the callback start a new post, and makes a repeated finished for
    // the same reply return at once.
    m_reply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    SiteReply r;
    r.ms = m_clock.elapsed();
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!m_timedOut && !m_aborted) {
        r.body = reply->readAll();
        r.headers = reply->rawHeaderPairs();
    }
    // The order decides the text. A 404 that also carries a network error reads "HTTP 404 Not
    // Found", and an error-free reply with status 0 gets the no-header text. For example, 15000 ms
    // shows as "15 segundos".
    if (m_timedOut) {
        r.erro = QStringLiteral("o site não respondeu em %1 segundos").arg(m_timeoutMs / 1000.0);
    } else if (m_aborted) {
        r.erro = QStringLiteral("envio cancelado");
    } else if (r.status >= 400) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        r.erro = QStringLiteral("HTTP %1 %2").arg(r.status).arg(reason).trimmed();
    } else if (reply->error() != QNetworkReply::NoError) {
        r.erro = reply->errorString();
    } else if (r.status == 0) {
        r.erro = QStringLiteral("resposta sem cabeçalho HTTP");
    } else {
        r.ok = true;
    }
    // Moved out before the call, so a post made inside done keeps its own callback.
    auto done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(r);
}

}  // namespace web
