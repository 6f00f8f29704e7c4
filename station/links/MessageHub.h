#pragma once
// The station's message hub (S_Server): whatever any client writes is relayed
// to every connection, the writer's and the station's own included, in the
// order the connections were accepted. Every client is untrusted: one that
// stops reading, floods or dies half-way through a message must not disturb
// the others.
//
// Fairness: the station's own feed always goes out. Any other client is read
// only while every reader keeps up (nobody more than kHighWater behind); past
// that it is simply not read, and TCP slows it down, until the readers are
// back under kLowWater. A reader that makes no progress while over the high
// mark for a whole stall check is the one dropped, so it cannot hold the
// others still.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QStringList>

class QTcpServer;
class QTimer;
class QTcpSocket;

class MessageHub : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = 3333;
    // Output waiting for a client that does not read; past it the client is dropped.
    static constexpr qint64 kMaxPending = 1024 * 1024;
    // Text of one client without an end mark; past it the client is dropped.
    static constexpr qint64 kMaxUnterminated = 64 * 1024;
    // Readers' backlog that pauses the other clients' input, and lets it go on.
    static constexpr qint64 kHighWater = 128 * 1024;
    static constexpr qint64 kLowWater = 32 * 1024;
    // The system's own send buffer of a connection: kept small, so a backlog
    // shows in bytesToWrite() where the hub sees it, not hidden in the kernel.
    static constexpr int kSocketSendBuffer = 64 * 1024;
    static constexpr int kStallCheckMs = 2000;
    // Connections waiting to be accepted: a burst of connects is not refused.
    static constexpr int kBacklog = 1024;
    // The station's own feed alone, for listeners that must not take another
    // client's word for the race (the results site): what they write is
    // thrown away, and what other clients write never reaches them. With the
    // hub on port 0 (tests) the system chooses this one too.
    static constexpr quint16 kDefaultFeedPort = 3335;

    explicit MessageHub(QObject *parent = nullptr);
    ~MessageHub() override;

    // Port 0 lets the system choose (tests); port() then tells the one in use.
    void setPort(quint16 port) { m_port = port; }
    quint16 port() const;
    // Listens on every interface. False with lastError() when the port is taken.
    bool open(const QHostAddress &address = QHostAddress::Any);
    void close();
    bool isListening() const;
    QString lastError() const { return m_lastError; }
    bool portInUse() const { return m_portInUse; }

    // Championship, event and place, sent to everybody when a client connects.
    void setGreeting(const QStringList &messages) { m_greeting = messages; }

    int clientCount() const { return int(m_clients.size()); }

    void setFeedPort(quint16 port) { m_feedPort = port; }
    bool openFeed(const QHostAddress &address = QHostAddress::Any);
    bool isFeedListening() const;
    quint16 feedPort() const;
    int feedClientCount() const { return int(m_feedClients.size()); }
    // Writes bytes to every connection as the relay does.
    void relay(const QByteArray &bytes);

public slots:
    // The station's own client connects from this port of this computer.
    void setOwnFeedPort(quint16 port);
    // The stall check: readers over the high mark that made no progress go.
    void verificaTravados();

signals:
    // Lines for the hidden log Memo1.
    void logLine(const QString &line);
    // A status text of the messaging sender arrived as a whole chunk.
    void senderStatus(bool connected);
    // A client's socket failed (reset, refused write); the others carry on.
    void clientError(const QString &message);

private:
    struct Client {
        QTcpSocket *socket = nullptr;
        QString address;
        QByteArray partial;  // bytes after this client's last "@", not yet relayed
        bool own = false;      // the station's own feed: never held back
        bool paused = false;   // not read until the readers catch up
        qint64 stalled = -1;   // its backlog at the last stall check, when over the high mark
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void onDisconnected(QTcpSocket *socket);
    Client *find(QTcpSocket *socket);
    void drop(QTcpSocket *socket, const QString &why);
    void flushDrops();
    qint64 maiorAtraso() const;
    void retoma();
    bool ehPropria(const QTcpSocket *socket) const;
    void onNewFeedConnection();
    void toFeed(const QByteArray &bytes);

    QTcpServer *m_server;
    quint16 m_port = kDefaultPort;
    QString m_lastError;
    bool m_portInUse = false;
    QStringList m_greeting;
    QList<Client> m_clients;
    QList<QTcpSocket *> m_toDrop;
    int m_relayDepth = 0;
    quint16 m_ownPort = 0;
    QTimer *m_stall;
    QTcpServer *m_feedServer = nullptr;
    quint16 m_feedPort = kDefaultFeedPort;
    QList<QTcpSocket *> m_feedClients;
};
