/*
 * Bundles the message hub, the station's own client and the sender watch, and forwards their
 * signals as HubLink's own. The constructor makes m_client the global feed that the hub:: senders
 * write through, and the destructor withdraws it. open() makes the hub listen first and only then
 * connects m_client to the hub's port.
 */
#include "HubLink.h"

#include "HubMessages.h"

#include <QAbstractSocket>

HubLink::HubLink(QObject *parent) : QObject(parent)
{
    connect(&m_hub, &MessageHub::logLine, this, &HubLink::logLine);
    connect(&m_hub, &MessageHub::senderStatus, this, &HubLink::lightChanged);
    connect(&m_hub, &MessageHub::clientError, this, &HubLink::errorOccurred);
    connect(&m_client, &HubClient::failed, this, &HubLink::errorOccurred);
    // When the client connects, its local port goes to the hub, which can then tell the station's
    // own connection apart from the others.
    connect(&m_client, &HubClient::connectedFrom, &m_hub, &MessageHub::setOwnFeedPort);
    connect(&m_watch, &SenderWatch::senderRunning, this, &HubLink::lightChanged);
    hub::setFeed(&m_client);
}

HubLink::~HubLink()
{
    // The feed is cleared only if it still points here, so a feed set by another owner is left
    // alone.
    if (hub::feed() == &m_client)
        hub::setFeed(nullptr);
}

void HubLink::setGreeting(const QString &campeonato, const QString &evento, const QString &local)
{
    m_hub.setGreeting(hub::greeting(campeonato, evento, local));
}

bool HubLink::open()
{
    if (!m_hub.isListening() && !m_hub.open()) {
        // Another program (often a second copy of the station) holds the port.
        // The station goes on without its feed; the next activation retries.
        const QString why = m_hub.portInUse()
                                ? QStringLiteral("a porta %1 já está em uso (outra estação aberta neste computador?)")
                                      .arg(m_hub.port())
                                : QStringLiteral("porta %1: %2").arg(m_hub.port()).arg(m_hub.lastError());
        emit errorOccurred(QStringLiteral("Hub de mensagens desligado nesta estação: %1. O envio para WhatsApp "
                                          "fica parado; a estação tenta de novo a cada ativação da janela.")
                               .arg(why));
        // A failure of the feed port below only logs a line, and open() still returns true.
        return false;
    }
    // The results site follows the race here; the hub works without it.
    if (!m_hub.isFeedListening() && !m_hub.openFeed())
        emit logLine(QStringLiteral("Servidor :> porta %1 do placar indisponível: %2")
                         .arg(m_hub.feedPort())
                         .arg(m_hub.lastError()));
    // m_wasListening is never cleared in this file, so opened() fires only once, on the first
    // successful open.
    if (!m_wasListening) {
        m_wasListening = true;
        emit opened();
    }
    if (!m_client.isConnected() && !m_client.isConnecting())
        m_client.connectToHub(m_hub.port());
    return true;
}
