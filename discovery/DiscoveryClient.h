#pragma once
// The asking side: one "PING" and then listening until the office has been
// quiet for the wait time. Blocks the calling thread; the station's splash
// and the kiosk run it once at start, before anything else is on screen.

#include "Discovery.h"

#include <QHostAddress>

namespace discovery {

class DiscoveryClient {
public:
    // Broadcast on the office network by default; tests aim at 127.0.0.1.
    void setTarget(const QHostAddress &address, quint16 port);
    // How long to wait for each answer (5000 ms in the programs).
    void setWaitMs(int ms) { m_waitMs = ms; }

    // Sends the request and collects answers; the first answer received wins.
    Result ask() const;

private:
    QHostAddress m_target = QHostAddress(QHostAddress::Broadcast);
    quint16 m_port = kPort;
    int m_waitMs = kWaitMs;
};

}  // namespace discovery
