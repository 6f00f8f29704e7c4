/*
 * Sends buffered hub text to the hosted site one post at a time. envia appends to the buffer and
 * trims it. proximo posts up to kPorPost bytes, cut at a message end. The reply handler either
 * drops the sent bytes and moves on, or keeps them and leaves them for the retry timer.
 */
#include "LiveRelay.h"

#include "Win1252.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace site {

LiveRelay::LiveRelay(const QUrl &site, const QString &conta, QObject *parent)
    : QObject(parent), m_url(site.resolved(QUrl(QStringLiteral("/ao-vivo/estacao")))),
      m_conta(win1252::encode(conta).toPercentEncoding())
{
    m_vivo.setInterval(kVivoMs);
    m_vivo.setSingleShot(true);
    connect(&m_vivo, &QTimer::timeout, this, &LiveRelay::proximo);
    m_religa.setSingleShot(true);
    m_religa.setInterval(kReligaMs);
    connect(&m_religa, &QTimer::timeout, this, &LiveRelay::proximo);
    QTimer::singleShot(0, this, &LiveRelay::proximo);  // tells the site at once that the station is there
}

void LiveRelay::envia(const QByteArray &bytes)
{
    m_espera += bytes;
    if (m_espera.size() > kMaxEspera) {
        // Only whole messages: drop the oldest up to an end mark.
        const qsizetype corte = m_espera.indexOf('@', m_espera.size() - kMaxEspera);
        m_espera.remove(0, corte < 0 ? m_espera.size() : corte + 1);
    }
    // While a post is in flight or a retry is pending, the new text just waits in the buffer.
    if (!m_emCurso && !m_religa.isActive())
        proximo();
}

void LiveRelay::proximo()
{
    if (m_emCurso)
        return;
    m_vivo.stop();
    qsizetype n = std::min(m_espera.size(), kPorPost);
    if (n < m_espera.size()) {
        // When more text remains, the post ends at the last '@' within the first n bytes; without
        // one, n raw bytes are sent. An empty buffer makes the empty keep-alive post.
        const qsizetype fim = m_espera.lastIndexOf('@', n - 1);
        if (fim >= 0)
            n = fim + 1;
    }
    const QByteArray parte = m_espera.left(n);
    QNetworkRequest req(m_url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    req.setTransferTimeout(10000);
    m_emCurso = m_nam.post(req, "CONTROLEWEB=" + m_conta + "&texto=" + parte.toPercentEncoding());
    connect(m_emCurso, &QNetworkReply::finished, this, [this, n] {
        QNetworkReply *r = m_emCurso;
        m_emCurso = nullptr;
        r->deleteLater();
        // Success needs both no network error and a body that starts with "ok"; on failure the
        // buffer is kept whole for the retry.
        const bool ok = r->error() == QNetworkReply::NoError && r->readAll().startsWith("ok");
        if (ok != m_ligado) {
            m_ligado = ok;
            emit mudouLigacao(ok);
        }
        if (!ok) {
            m_religa.start();
            return;
        }
        m_espera.remove(0, n);
        if (!m_espera.isEmpty())
            proximo();
        else
            m_vivo.start();
    });
}

}  // namespace site
