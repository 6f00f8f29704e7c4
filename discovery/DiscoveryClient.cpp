#include "DiscoveryClient.h"

#include "Win1252.h"

#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QThread>
#include <QUdpSocket>

namespace discovery {

namespace {
// The request again while nobody has answered, this often: one lost
// datagram must not leave a computer without its main station.
constexpr int kResendMs = 1000;
constexpr int kResends = 2;
}  // namespace

void DiscoveryClient::setTarget(const QHostAddress &address, quint16 port)
{
    m_target = address;
    m_port = port;
}

QList<QHostAddress> DiscoveryClient::destinations() const
{
    if (m_target != QHostAddress(QHostAddress::Broadcast))
        return {m_target};
    QList<QHostAddress> out{m_target};
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::CanBroadcast))
            continue;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            const QHostAddress b = entry.broadcast();
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !b.isNull() && !out.contains(b))
                out << b;
        }
    }
    out << QHostAddress(QHostAddress::LocalHost);
    return out;
}

Result DiscoveryClient::ask() const
{
    Result result;
    QUdpSocket socket;  // Qt enables broadcasting on every IPv4 UDP socket
    const QList<QHostAddress> targets = destinations();
    const QByteArray request = win1252::encode(kRequest);
    auto send = [&] {
        // ENETUNREACH and the like on one destination: the others may still
        // reach the main station.
        bool any = false;
        for (const QHostAddress &to : targets)
            any = socket.writeDatagram(request, to, m_port) >= 0 || any;
        return any;
    };
    const bool sent = socket.bind(QHostAddress::AnyIPv4, 0) && send();
    // With no network to send on nobody can answer: do not hold the start-up
    // for the whole wait.
    QDeadlineTimer deadline(sent ? m_waitMs : 0);
    QDeadlineTimer resend(kResendMs);
    int resends = 0;
    QHostAddress chosen;
    QStringList seen;
    while (!deadline.hasExpired()) {
        if (!result.found() && resends < kResends && resend.hasExpired()) {
            send();
            ++resends;
            resend.setRemainingTime(kResendMs);
        }
        qint64 wait = deadline.remainingTime();
        if (!result.found() && resends < kResends)
            wait = qMin(wait, resend.remainingTime());
        if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(int(qMax<qint64>(wait, 0)))) {
            // A refusal reported for a destination is no answer either,
            // and must not turn the wait into a busy loop.
            if (socket.error() != QAbstractSocket::SocketTimeoutError)
                QThread::msleep(quint64(qBound(qint64(0), wait, qint64(20))));
            continue;
        }
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket.receiveDatagram(kMaxDatagram + 1);
            const QByteArray data = datagram.data();
            if (data.size() > kMaxDatagram)
                continue;
            if (result.found() && datagram.senderAddress().isEqual(chosen, QHostAddress::TolerantConversion)) {
                if (const int evento = parseEventAnswer(data)) {
                    result.evento = evento;
                    continue;
                }
            }
            const QString text = win1252::decode(data);
            const Answer answer = parseAnswer(text);
            // Stray datagrams neither count as a server nor keep us waiting.
            if (!answer.valid)
                continue;
            // The same station reached through two destinations (or asked
            // twice) is one station.
            if (seen.contains(text))
                continue;
            seen << text;
            // Two computers both set up as the main one: the first to answer
            // wins, so a slow or far station cannot take the office over
            // after a near one answered; the others stay in the log.
            if (!result.found()) {
                result.serverAddress = answer.address;
                result.serverFolder = answer.folder;
                result.serverFound = QStringLiteral("S");
                chosen = datagram.senderAddress();
                socket.writeDatagram(win1252::encode(kEventRequest), chosen, quint16(datagram.senderPort()));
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
