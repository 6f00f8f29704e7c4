#include "DiscoveryClient.h"

#include "Win1252.h"

#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace discovery {

void DiscoveryClient::setTarget(const QHostAddress &address, quint16 port)
{
    m_target = address;
    m_port = port;
}

Result DiscoveryClient::ask() const
{
    Result result;
    QUdpSocket socket;  // Qt enables broadcasting on every IPv4 UDP socket
    const bool sent = socket.bind(QHostAddress::AnyIPv4, 0)
        && socket.writeDatagram(win1252::encode(kRequest), m_target, m_port) >= 0;
    // With no network to send on nobody can answer: do not hold the start-up
    // for the whole wait.
    QDeadlineTimer deadline(sent ? m_waitMs : 0);
    while (!deadline.hasExpired()) {
        if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(int(deadline.remainingTime())))
            break;
        while (socket.hasPendingDatagrams()) {
            const QByteArray data = socket.receiveDatagram(kMaxDatagram + 1).data();
            if (data.size() > kMaxDatagram)
                continue;
            const QString text = win1252::decode(data);
            const Answer answer = parseAnswer(text);
            // Stray datagrams neither count as a server nor keep us waiting.
            if (!answer.valid)
                continue;
            // Two computers both set up as the main one: the first to answer
            // wins, so a slow or far station cannot take the office over
            // after a near one answered; the others stay in the log.
            if (!result.found()) {
                result.serverAddress = answer.address;
                result.serverFolder = answer.folder;
                result.serverFound = QStringLiteral("S");
            }
            result.log << text;
            deadline.setRemainingTime(m_waitMs);
        }
    }
    if (!result.found())
        result.log << kNoServer;
    return result;
}

}  // namespace discovery
