#pragma once
// The answering side, run by the main station: every exact "PING" on the
// discovery port gets this computer's address and program folder back.
// It keeps nothing per asker and answers repeated requests alike.

#include "Discovery.h"

#include <QObject>

#include <functional>

class QUdpSocket;

namespace discovery {

class DiscoveryServer : public QObject {
    Q_OBJECT
public:
    explicit DiscoveryServer(QObject *parent = nullptr, quint16 port = kPort);
    ~DiscoveryServer() override;

    // Starts listening on all IPv4 addresses. False, with errorString() and
    // error() set, when the port cannot be taken (another station on this
    // computer already answers); the program carries on without serving.
    Q_INVOKABLE bool activate();
    bool isActive() const;
    quint16 port() const { return m_port; }
    QString errorString() const { return m_error; }
    // The event the station runs, told to a kiosk that asks (0: none chosen yet).
    void setEventSource(std::function<int()> source) { m_evento = std::move(source); }

signals:
    void error(const QString &message);

private slots:
    void readPending();

private:
    quint16 m_port;
    QUdpSocket *m_socket = nullptr;
    QString m_error;
    std::function<int()> m_evento;
};

}  // namespace discovery
