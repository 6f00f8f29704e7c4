#pragma once
// The live page's source: a client of the main station's message hub that
// keeps the race board and pushes the whole board to every open browser
// after each batch of messages. The site only listens; it never writes to
// the hub.

#include "HubStream.h"
#include "RaceBoard.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

class QTcpSocket;
class QWebSocket;

namespace site {

class LiveFeed : public QObject {
    Q_OBJECT
public:
    explicit LiveFeed(QObject *parent = nullptr);
    ~LiveFeed() override;

    // Connects and keeps reconnecting every two seconds while the hub is away.
    void conecta(const QString &host, quint16 porta);
    bool hubConectado() const;

    // Takes a browser's connection: it gets the board now and on every change.
    void adiciona(std::unique_ptr<QWebSocket> ws);
    int navegadores() const { return int(m_clientes.size()); }

    // The board as the page reads it (JSON).
    QByteArray estado() const;

signals:
    void mudou();

private:
    void leHub();
    void difunde();

    QTcpSocket *m_hub = nullptr;
    QTimer m_religa;
    QString m_host;
    quint16 m_porta = 0;
    HubStream m_stream;
    RaceBoard m_quadro;
    QList<QWebSocket *> m_clientes;
    qint64 m_versao = 0;  // raised at every change: a page keeps the newest picture
};

}  // namespace site
