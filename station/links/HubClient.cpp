#include "HubClient.h"

#include "HubMessages.h"
#include "SocketText.h"
#include "Win1252.h"

#include <QPointer>
#include <QTcpSocket>

HubClient::HubClient(QObject *parent) : QObject(parent), m_socket(new QTcpSocket(this))
{
    // The station writes to its hub and never reads the relay back; what comes
    // back is discarded at once, or the hub would see a client that never reads
    // and cut the station's own feed.
    connect(m_socket, &QTcpSocket::readyRead, this, [this] { m_socket->readAll(); });
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        emit connectedFrom(m_socket->localPort());
    });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        emit failed(QStringLiteral("Envio ao hub de mensagens falhou: ") + socketErrorText(*m_socket));
    });
}

void HubClient::connectToHub(quint16 port, const QString &host)
{
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        return;
    m_socket->connectToHost(host, port);
}

bool HubClient::isConnected() const { return m_socket->state() == QAbstractSocket::ConnectedState; }

bool HubClient::isConnecting() const
{
    return m_socket->state() == QAbstractSocket::HostLookupState ||
           m_socket->state() == QAbstractSocket::ConnectingState;
}

void HubClient::disconnectFromHub() { m_socket->abort(); }

bool HubClient::send(const QByteArray &bytes)
{
    if (!isConnected() || m_socket->bytesToWrite() + bytes.size() > kMaxPending)
        return false;
    m_socket->write(bytes);
    m_socket->flush();
    return true;
}

namespace hub {

namespace {
QPointer<HubClient> &feedSlot()
{
    static QPointer<HubClient> client;
    return client;
}
}  // namespace

void setFeed(HubClient *client) { feedSlot() = client; }

HubClient *feed() { return feedSlot().data(); }

void enviaMensagem(const QString &text)
{
    if (HubClient *client = feed())
        client->send(win1252::encode(text));
}

void envia(const QString &key, const QString &value) { enviaMensagem(message(key, value)); }

void enviaMensagens(const QStringList &messages)
{
    // One write: the messages leave together, as one event of the station.
    enviaMensagem(messages.join(QString()));
}

}  // namespace hub
