/*
 * Sets the station's discovery role at start-up and on "Rede", switching on the DiscoveryServer it
 * owns. All results reach the window as signals: the caption, the button state, log lines and
 * server errors.
 */
#include "DiscoveryRole.h"

#include "DiscoveryServer.h"
#include "Dialogs.h"

namespace discovery {

DiscoveryRole::DiscoveryRole(QObject *parent, quint16 port)
    : QObject(parent), m_server(new DiscoveryServer(this, port))
{
    // Server errors go straight on to the window's status bar, so a failed bind is shown without
    // this class handling it.
    connect(m_server, &DiscoveryServer::error, this, &DiscoveryRole::serverError);
}

void DiscoveryRole::startUp(QWidget *dialogParent, bool serverFound, bool yesByDefault)
{
    // A station that found a server asks nothing, and "Rede" stays enabled so it can still become
    // the server later.
    if (serverFound) {
        setCaption(QStringLiteral("Cliente"));
        return;
    }
    if (dlg::ask(dialogParent, QStringLiteral("Computador Principal ??"),
                 QStringLiteral("Ativar Servidor"), dlg::Icon::Exclamation, yesByDefault))
        activateServer();
}

void DiscoveryRole::btnRedeClick() { activateServer(); }

void DiscoveryRole::activateServer()
{
    // A failed activation (port taken) has already been reported through
    // serverError; "Rede" stays available to try again.
    if (!m_server->activate())
        return;
    emit logLine(QStringLiteral("SERVIDOR UDP ativado"));
    setCaption(QStringLiteral("Server"));
    // The flag makes the disable signal go out only on the first successful activation.
    if (m_buttonEnabled) {
        m_buttonEnabled = false;
        emit networkButtonEnabledChanged(false);
    }
}

void DiscoveryRole::setCaption(const QString &caption)
{
    // An equal caption emits nothing, so a repeated activation does not re-send the label text.
    if (caption == m_caption)
        return;
    m_caption = caption;
    emit captionChanged(caption);
}

}  // namespace discovery
