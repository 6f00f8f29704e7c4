#pragma once
// The asking side: "PING" and then listening until the office has been quiet
// for the wait time. Blocks the calling thread; the station's splash runs it
// before anything else is on screen, the kiosk on a thread of its own.

#include "Discovery.h"

#include <QHostAddress>
#include <QList>

namespace discovery {

class DiscoveryClient {
public:
    // Broadcast on the office network by default; tests aim at 127.0.0.1.
    void setTarget(const QHostAddress &address, quint16 port);
    // How long to wait for each answer (5000 ms in the programs).
    void setWaitMs(int ms) { m_waitMs = ms; }

    // Where the request goes. Aimed at the broadcast address: 255.255.255.255,
    // the broadcast address of every interface that is up (a network
    // without a default route refuses 255.255.255.255 at once), and
    // 127.0.0.1 for a main station on this computer. Otherwise the target.
    QList<QHostAddress> destinations() const;

    // Sends the request and collects answers; the first answer received
    // wins. A request no answer followed is sent again (a lost datagram);
    // a destination the system refuses is skipped.
    Result ask() const;

private:
    QHostAddress m_target = QHostAddress(QHostAddress::Broadcast);
    quint16 m_port = kPort;
    int m_waitMs = kWaitMs;
};

}  // namespace discovery
