#pragma once
// The live page's source: a client of the main station's message hub that
// keeps the race board and tells after each batch of messages that changed
// it. The site only listens; it never writes to the hub.

#include "Finalizadas.h"
#include "HubStream.h"
#include "RaceBoard.h"

#include <QByteArray>
#include <QJsonArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QTcpSocket;

namespace site {

class LiveFeed : public QObject {
    Q_OBJECT
public:
    explicit LiveFeed(QObject *parent = nullptr);

    // Connects and keeps reconnecting every two seconds while the hub is away.
    void conecta(const QString &host, quint16 porta);
    bool hubConectado() const;

    // The board as the page reads it (JSON).
    QByteArray estado() const;

    // Text of the station's feed relayed from the track (a hosted site): the
    // station counts as there while relayed posts keep coming.
    void alimenta(const QByteArray &bytes);
    static constexpr int kSilencioMs = 15000;
    // The next pairs of the published call list ("fila" of the picture).
    void defineFila(const QJsonArray &fila);

    // The finished pairs of the event on the lanes; the store's runs of that
    // event come in through doBanco.
    const Finalizadas &finalizadas() const { return m_finalizadas; }
    void doBanco(const QList<CorridaFeita> &corridas, int conta, int evento);
    // Championship, event and place the hub named last.
    QStringList eventoAtual() const;

signals:
    // Bytes as read from the hub, for a relay to a hosted site.
    void leu(const QByteArray &bytes);
    // The board changed: estado() is the new picture.
    void mudou();
    // The hub named another event: its finished pairs start over.
    void eventoMudou();

private:
    void leHub();
    void aplica(HubStream &stream, const QByteArray &bytes);
    void difunde();

    QTcpSocket *m_hub = nullptr;
    QTimer m_religa;
    QString m_host;
    quint16 m_porta = 0;
    HubStream m_stream;
    HubStream m_streamRelayado;
    QTimer m_silencio;  // runs while relayed posts keep coming
    RaceBoard m_quadro;
    QJsonArray m_fila;
    Finalizadas m_finalizadas;
    QStringList m_evento;  // the event the finished pairs belong to
    qint64 m_versao = 0;  // raised at every change: a page keeps the newest picture
};

}  // namespace site
