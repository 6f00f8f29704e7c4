#pragma once
// The station's own connection to its hub (S_Cliente) and the one sending
// function the whole station uses. Every message of the station travels
// station client -> hub -> all clients, so the station's texts reach the
// clients in the same order as everybody else's.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QTcpSocket;

class HubClient : public QObject {
    Q_OBJECT
public:
    // Beyond this much unsent output a send would block: it is dropped instead.
    static constexpr qint64 kMaxPending = 1024 * 1024;

    explicit HubClient(QObject *parent = nullptr);

    // Connects to the hub of this very computer; the result arrives later
    // (connected state, or failed()).
    void connectToHub(quint16 port, const QString &host = QStringLiteral("127.0.0.1"));
    bool isConnected() const;
    bool isConnecting() const;
    void disconnectFromHub();

    // Writes the bytes when the connection is up; otherwise they are lost,
    // as the station's feed has always been.
    bool send(const QByteArray &bytes);

signals:
    void failed(const QString &message);
    // Connected from this local port: the hub knows the station's own feed by it.
    void connectedFrom(quint16 localPort);

private:
    QTcpSocket *m_socket;
};

namespace hub {

// The client the station's messages go through (nullptr: none, all dropped).
void setFeed(HubClient *client);
HubClient *feed();

// key + ":" + value + "@" in Windows-1252.
void envia(const QString &key, const QString &value);
// Whole messages, as the builders of HubMessages.h make them.
void enviaMensagem(const QString &message);
void enviaMensagens(const QStringList &messages);

}  // namespace hub
