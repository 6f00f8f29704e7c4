/*
 * Binds a UDP socket on demand and answers each incoming datagram. An exact event request gets the
 * event number, an exact discovery request gets ownAnswer(), and any other datagram is dropped. A
 * failure to bind or to build an answer is stored in m_error and emitted through error(); a
 * successful bind clears it.
 */
#include "DiscoveryServer.h"

#include "ErrorHook.h"
#include "Win1252.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

namespace discovery {

DiscoveryServer::DiscoveryServer(QObject *parent, quint16 port) : QObject(parent), m_port(port) {}

DiscoveryServer::~DiscoveryServer()
{
    // The socket is a child of this object, so it is deleted with it; closing here releases the
    // port first.
    if (m_socket)
        m_socket->close();
}

bool DiscoveryServer::isActive() const
{
    // A socket that exists but is no longer bound counts as inactive, so activate() builds a new
    // one.
    return m_socket && m_socket->state() == QAbstractSocket::BoundState;
}

bool DiscoveryServer::activate()
{
    if (isActive())
        return true;
    // Drops any unbound socket left from before; deleting null does nothing.
    delete m_socket;
    m_socket = new QUdpSocket(this);
    // Without exclusive binding Linux would let a second station on this
    // computer share the port, and requests would go to either at random.
    if (!m_socket->bind(QHostAddress::AnyIPv4, m_port, QAbstractSocket::DontShareAddress)) {
        // A taken port gets its own message naming the port; any other bind failure passes the
        // system's text on.
        m_error = m_socket->error() == QAbstractSocket::AddressInUseError
            ? QStringLiteral("Descoberta desligada nesta estação (SERVIDOR UDP não ativado): a porta %1 já está "
                             "em uso por outro programa (outra estação aberta neste computador?).")
                  .arg(m_port)
            : QStringLiteral("Descoberta desligada nesta estação (SERVIDOR UDP não ativado): %1")
                  .arg(m_socket->errorString());
        delete m_socket;
        m_socket = nullptr;
        emit error(m_error);
        return false;
    }
    m_error.clear();
    // Connected only after a successful bind, so readPending never runs for a socket that failed.
    connect(m_socket, &QUdpSocket::readyRead, this, &DiscoveryServer::readPending);
    return true;
}

void DiscoveryServer::readPending()
{
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram(kMaxDatagram + 1);
        // Compared as whole byte arrays, so only the exact encoded request matches; extra bytes
        // make it fall through.
        if (datagram.data() == win1252::encode(kEventRequest)) {
            // With no event source, or with 0 or less, the answer is kEventAnswer alone; event 12
            // gives kEventAnswer followed by "12".
            const int evento = m_evento ? m_evento() : 0;
            m_socket->writeDatagram(win1252::encode(kEventAnswer + (evento > 0 ? QString::number(evento) : QString())),
                                    datagram.senderAddress(), datagram.senderPort());
            continue;
        }
        if (datagram.data() != win1252::encode(kRequest))
            continue;
        QString answer;
        try {
            answer = ownAnswer();
        } catch (const VelardaError &e) {
            m_error = e.message();
            emit error(m_error);
            continue;
        }
        m_socket->writeDatagram(win1252::encode(answer), datagram.senderAddress(),
                                datagram.senderPort());
    }
}

}  // namespace discovery
