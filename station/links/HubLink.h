#pragma once
// Everything of the messaging-sender link the main window holds: the hub
// (S_Server), the station's own client (S_Cliente) and the sender watch.
// The main window calls open() on each activation and wires the signals to
// spEnviaWhats, Memo1 and the error hook (status bar and run log).

#include "HubClient.h"
#include "MessageHub.h"
#include "SenderWatch.h"

#include <QObject>

class HubLink : public QObject {
    Q_OBJECT
public:
    explicit HubLink(QObject *parent = nullptr);
    ~HubLink() override;

    void setPort(quint16 port) { m_hub.setPort(port); }
    void setGreeting(const QString &campeonato, const QString &evento, const QString &local);

    // Opens the hub if it is down, then connects the station's own client if
    // it is down. A taken port is reported through errorOccurred() and leaves
    // both down until the next call.
    bool open();

    MessageHub &server() { return m_hub; }
    HubClient &client() { return m_client; }
    SenderWatch &watch() { return m_watch; }

signals:
    // Green (true) or red light of spEnviaWhats; the last report wins.
    void lightChanged(bool green);
    // A line of the hidden log Memo1.
    void logLine(const QString &line);
    // A Portuguese message for the status bar and the run log.
    void errorOccurred(const QString &message);
    // The hub listens (again) after open().
    void opened();

private:
    MessageHub m_hub;
    HubClient m_client;
    SenderWatch m_watch;
    bool m_wasListening = false;
};
