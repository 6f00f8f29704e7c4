#pragma once
// The main window's part in the discovery: whether this station becomes the
// office's answering server, the role label beside "Rede" and the button's
// state. The window only connects its controls:
//   lblRede text      <- captionChanged   (initial caption())
//   btnRede enabled   <- networkButtonEnabledChanged
//   btnRede clicked   -> btnRedeClick()
//   Memo2 (run log)   <- logLine
//   status bar panel 0 <- serverError

#include "Discovery.h"

#include <QObject>
#include <QString>

class QWidget;

namespace discovery {

class DiscoveryServer;

class DiscoveryRole : public QObject {
    Q_OBJECT
public:
    explicit DiscoveryRole(QObject *parent = nullptr, quint16 port = kPort);

    // At the main window's creation: a station that found a server is a
    // client; otherwise the operator is asked whether this is the main
    // computer, with "Sim" as the default only where that is likely (a
    // computer installed as a client answers "Não" to a hurried Enter).
    void startUp(QWidget *dialogParent, bool serverFound, bool yesByDefault = true);

    QString caption() const { return m_caption; }
    bool networkButtonEnabled() const { return m_buttonEnabled; }
    DiscoveryServer *server() const { return m_server; }

public slots:
    // "Rede": become the server at any time.
    void btnRedeClick();

signals:
    void captionChanged(const QString &caption);
    void networkButtonEnabledChanged(bool enabled);
    void logLine(const QString &line);
    void serverError(const QString &message);

private:
    void activateServer();
    void setCaption(const QString &caption);

    DiscoveryServer *m_server;  // child: switched off with the window
    QString m_caption = QStringLiteral("....");
    bool m_buttonEnabled = true;
};

}  // namespace discovery
