#pragma once
// The live feed carried from the track to a hosted site over a connection the
// track opens: the hub's text goes out in form posts to the hosted site's
// "/ao-vivo/estacao" under the account's key, one post in flight at a time,
// so no port is opened at the track and any HTTPS proxy in front of the
// hosted site carries it. When the site is away the text waits (the newest
// part of it) and the relay tries again by itself; a quiet feed is kept
// alive with empty posts, so the hosted page knows the station is there.

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QTimer>
#include <QUrl>

class QNetworkReply;

namespace site {

class LiveRelay : public QObject {
    Q_OBJECT
public:
    static constexpr int kVivoMs = 5000;     // an empty post after this much quiet
    static constexpr int kReligaMs = 2000;   // next try after a failure
    static constexpr qsizetype kMaxEspera = 64 * 1024;
    static constexpr qsizetype kPorPost = 4096;

    LiveRelay(const QUrl &site, const QString &conta, QObject *parent = nullptr);
    void envia(const QByteArray &bytes);
    bool ligado() const { return m_ligado; }

signals:
    void mudouLigacao(bool ligado);

private:
    void proximo();

    QNetworkAccessManager m_nam;
    QUrl m_url;
    QByteArray m_conta;  // Windows-1252, %-escaped
    QByteArray m_espera;
    QNetworkReply *m_emCurso = nullptr;
    QTimer m_vivo, m_religa;
    bool m_ligado = false;
};

}  // namespace site
