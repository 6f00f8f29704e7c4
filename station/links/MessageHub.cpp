/*
 * Runs a TCP relay hub: every complete message one client writes is copied, in accept order, to
 * all connected clients, the writer included. Each client's input is buffered in its Client entry
 * until an "@" ends a message. Backpressure links onReadyRead, maiorAtraso, retoma and the stall
 * timer: other clients stop being read while any reader lags, and a reader that stops draining is
 * dropped. Drops are queued in m_toDrop and carried out by flushDrops only when no relay loop is
 * walking m_clients. A second, optional server sends only the own client's messages to listeners
 * whose input is discarded.
 */
#include "MessageHub.h"

#include "HubMessages.h"
#include "SocketText.h"
#include "Win1252.h"

#include <algorithm>

#include <QTcpServer>
#include <QTimer>
#include <QTcpSocket>

namespace {

// A flooding client is read in slices, so one client cannot hold the event
// loop or the memory while the others wait.
constexpr qint64 kReadSlice = 64 * 1024;

QString peerText(const QTcpSocket *socket)
{
    const QHostAddress peer = socket->peerAddress();
    bool isV4 = false;
    const quint32 v4 = peer.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : peer.toString();
}

}  // namespace

// The stall timer is created stopped; onReadyRead starts it only when it pauses a client.
MessageHub::MessageHub(QObject *parent) : QObject(parent), m_server(new QTcpServer(this)), m_stall(new QTimer(this))
{
    m_server->setListenBacklogSize(kBacklog);
    connect(m_server, &QTcpServer::newConnection, this, &MessageHub::onNewConnection);
    m_stall->setInterval(kStallCheckMs);
    connect(m_stall, &QTimer::timeout, this, &MessageHub::verificaTravados);
}

// Each socket is detached from this hub before abort, so the disconnected signals that abort
// raises do not reach onDisconnected while the hub is being destroyed.
MessageHub::~MessageHub()
{
    for (Client &c : m_clients) {
        c.socket->disconnect(this);
        c.socket->abort();
    }
    for (QTcpSocket *s : std::as_const(m_feedClients)) {
        s->disconnect(this);
        s->abort();
    }
}

bool MessageHub::open(const QHostAddress &address)
{
    // A second call while listening keeps the current socket and reports success; a new port set
    // since then takes effect only after close().
    if (m_server->isListening())
        return true;
    if (m_server->listen(address, m_port)) {
        m_lastError.clear();
        m_portInUse = false;
        return true;
    }
    m_lastError = m_server->errorString();
    // portInUse is true only for AddressInUseError, so callers can tell a taken port from other
    // listen failures.
    m_portInUse = m_server->serverError() == QAbstractSocket::AddressInUseError;
    return false;
}

void MessageHub::close()
{
    m_server->close();
    if (m_feedServer)
        m_feedServer->close();
    // The lists are copied first because abort emits disconnected, whose handlers remove the
    // socket from m_feedClients and m_clients while they are walked.
    const QList<QTcpSocket *> feed = m_feedClients;
    for (QTcpSocket *s : feed)
        s->abort();
    const QList<Client> clients = m_clients;
    for (const Client &c : clients)
        c.socket->abort();
}

quint16 MessageHub::port() const
{
    // With port 0 requested, the configured value is 0 until listening, then the port the system
    // chose.
    return m_server->isListening() ? m_server->serverPort() : m_port;
}

bool MessageHub::isListening() const { return m_server->isListening(); }

// The returned pointer points into m_clients and is valid only until that list changes; callers
// that relay or drop look the client up again.
MessageHub::Client *MessageHub::find(QTcpSocket *socket)
{
    for (Client &c : m_clients)
        if (c.socket == socket)
            return &c;
    return nullptr;
}

void MessageHub::onNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // Capping the read buffer at kReadSlice makes Qt stop taking bytes from a paused or
        // flooding client once 64 KiB are queued, so TCP flow control pushes back on the sender.
        socket->setReadBufferSize(kReadSlice);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSocketSendBuffer);
        Client client;
        client.socket = socket;
        client.address = peerText(socket);
        // The own flag is decided now from the current m_ownPort; setOwnFeedPort recomputes it for
        // clients already connected.
        client.own = ehPropria(socket);
        m_clients.append(client);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // Any socket writing data out may bring the readers back under kLowWater, so each
        // bytesWritten gives retoma a chance to resume paused clients.
        connect(socket, &QTcpSocket::bytesWritten, this, &MessageHub::retoma);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { onDisconnected(socket); });
        connect(socket, &QTcpSocket::errorOccurred, this,
                [this, socket](QAbstractSocket::SocketError e) {
                    if (e == QAbstractSocket::RemoteHostClosedError)
                        return;  // an orderly goodbye is not an error
                    // The client may already be gone from the list, in which case the message
                    // carries an empty address.
                    const Client *c = find(socket);
                    emit clientError(QStringLiteral("Hub de mensagens: cliente %1: %2")
                                         .arg(c ? c->address : QString(), socketErrorText(*socket)));
                });
        emit logLine(QStringLiteral("Servidor :> Conectado => ") + client.address);
        // Everybody, the newcomer included, learns where the race is.
        if (!m_greeting.isEmpty())
            relay(win1252::encode(m_greeting.join(QString())));
    }
}

bool MessageHub::ehPropria(const QTcpSocket *socket) const
{
    // The own client is recognised by its source port on this machine: both a nonzero m_ownPort
    // and a loopback peer are required, so a remote client using the same port number is not
    // treated as own.
    return m_ownPort != 0 && socket->peerPort() == m_ownPort && socket->peerAddress().isLoopback();
}

void MessageHub::setOwnFeedPort(quint16 port)
{
    m_ownPort = port;
    for (Client &c : m_clients)
        c.own = ehPropria(c.socket);
}

// Gives the largest unsent backlog among connected clients not already marked for dropping, or 0
// when there are none; clients on their way out do not hold the others back.
qint64 MessageHub::maiorAtraso() const
{
    qint64 most = 0;
    for (const Client &c : m_clients)
        if (!m_toDrop.contains(c.socket) && c.socket->state() == QAbstractSocket::ConnectedState)
            most = std::max(most, c.socket->bytesToWrite());
    return most;
}

// With nobody paused the timer is stopped and nothing else happens. Otherwise resuming waits until
// the worst backlog is at most kLowWater (32 KiB), so a backlog between 32 and 128 KiB keeps the
// pause. Each resumed client is read through a queued call, after the current signal returns,
// rather than re-entering onReadyRead from inside a bytesWritten handler.
void MessageHub::retoma()
{
    bool any = false;
    for (const Client &c : m_clients)
        any = any || c.paused;
    if (!any) {
        m_stall->stop();
        return;
    }
    if (maiorAtraso() > kLowWater)
        return;
    m_stall->stop();
    for (Client &c : m_clients) {
        if (!c.paused)
            continue;
        c.paused = false;
        QTcpSocket *socket = c.socket;
        QMetaObject::invokeMethod(this, [this, socket] { onReadyRead(socket); }, Qt::QueuedConnection);
    }
}

// Only readers above kHighWater are tracked. Example: 200000 bytes pending at one check sets
// stalled to 200000; two seconds later 200000 or more means no progress and the client is dropped,
// 150000 becomes the new mark, and anything at or below 131072 resets it to -1.
void MessageHub::verificaTravados()
{
    for (Client &c : m_clients) {
        const qint64 pending = c.socket->bytesToWrite();
        if (pending <= kHighWater) {
            c.stalled = -1;
            continue;
        }
        if (c.stalled >= 0 && pending >= c.stalled)
            drop(c.socket, QStringLiteral("não lê o que recebe"));
        else
            c.stalled = pending;
    }
    flushDrops();
    // Dropping a lagging reader can lower the worst backlog, so paused clients may be resumed
    // right away.
    retoma();
}

void MessageHub::onReadyRead(QTcpSocket *socket)
{
    Client *client = find(socket);
    // A paused client is left unread; retoma queues its next read once the readers have caught up.
    if (!client || client->paused)
        return;
    // Someone is far behind: this client waits (its bytes stay in the
    // socket and TCP slows it down) instead of pushing the reader out.
    if (!client->own && maiorAtraso() > kHighWater) {
        client->paused = true;
        if (!m_stall->isActive())
            m_stall->start();
        return;
    }
    // At most one slice is taken per call; the rest is left for a queued call at the end.
    const QByteArray chunk = socket->read(kReadSlice);
    if (chunk.isEmpty())
        return;

    static const QByteArray connected = hub::kSenderConnected.toLatin1();
    static const QByteArray disconnected = hub::kSenderDisconnected.toLatin1();
    // Status texts are recognised only when the chunk is exactly one of them; one that arrives
    // together with other bytes is handled as ordinary text.
    if (chunk == connected || chunk == disconnected) {
        const bool on = chunk == connected;
        emit logLine(QString::fromLatin1(chunk));
        emit senderStatus(on);
        // The status texts carry no end mark; they are complete as they are.
        relay(chunk);
    } else {
        // Only whole messages go out: a client that dies half-way through one
        // must not leave its head glued to the next message of the station.
        client->partial += chunk;
        // Everything up to the last "@" goes out at once. Example: partial "A@B@C" relays "A@B@"
        // and keeps "C" for the next chunk.
        const qsizetype end = client->partial.lastIndexOf('@');
        if (end >= 0) {
            const QByteArray whole = client->partial.left(end + 1);
            client->partial.remove(0, end + 1);
            // Only the own client's complete messages reach the feed listeners; status texts and
            // other clients' text never go there.
            if (client->own)
                toFeed(whole);
            relay(whole);
            // relay ends with flushDrops, which can remove entries from m_clients, including this
            // one, so the earlier pointer may no longer be valid.
            client = find(socket);  // the relay may have dropped clients
        }
        // A client still holding more than 64 KiB with no "@" after the cut is dropped, so one
        // unterminated stream cannot grow without limit.
        if (client && client->partial.size() > kMaxUnterminated)
            drop(socket, QStringLiteral("texto sem fim de mensagem"));
    }
    flushDrops();
    // Data left in the socket (a flood) is read on the next turn of the loop,
    // after the other clients had theirs.
    if (find(socket) && socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, [this, socket] { onReadyRead(socket); }, Qt::QueuedConnection);
}

// Public and re-entrant: m_relayDepth counts nested calls, and the closing flushDrops acts only
// when the outermost call returns.
void MessageHub::relay(const QByteArray &bytes)
{
    ++m_relayDepth;
    for (Client &c : m_clients) {
        if (m_toDrop.contains(c.socket))
            continue;
        if (c.socket->state() != QAbstractSocket::ConnectedState)
            continue;
        // A client is dropped before the write would take its backlog past kMaxPending. Example:
        // 1000000 bytes queued plus a 100000-byte message is 1100000, more than 1048576, so it
        // goes and receives nothing.
        if (c.socket->bytesToWrite() + bytes.size() > kMaxPending) {
            drop(c.socket, QStringLiteral("não lê o que recebe"));
            continue;
        }
        c.socket->write(bytes);
        // The flush pushes the bytes to the system at once, so bytesToWrite reflects only what the
        // kernel would not accept.
        c.socket->flush();
    }
    --m_relayDepth;
    flushDrops();
}

void MessageHub::drop(QTcpSocket *socket, const QString &why)
{
    // Marking is idempotent: a socket is reported and queued once, however many times it
    // misbehaves before the queue is flushed.
    if (m_toDrop.contains(socket))
        return;
    const Client *c = find(socket);
    emit clientError(QStringLiteral("Hub de mensagens: cliente %1 desligado (%2)")
                         .arg(c ? c->address : QString(), why));
    m_toDrop.append(socket);
}

void MessageHub::flushDrops()
{
    // Sockets are removed only outside the relay loop, which walks the list.
    if (m_relayDepth > 0)
        return;
    // abort normally emits disconnected, which runs onDisconnected and removes the client. The
    // direct call then removes it in case abort emitted nothing, and finds no entry when it
    // already did.
    while (!m_toDrop.isEmpty()) {
        QTcpSocket *socket = m_toDrop.takeFirst();
        if (find(socket))
            socket->abort();  // emits disconnected, which removes it
        onDisconnected(socket);
    }
}

void MessageHub::onDisconnected(QTcpSocket *socket)
{
    // A write inside the relay loop can find the peer gone; the list is
    // walked there, so the removal waits until the loop is done.
    if (m_relayDepth > 0) {
        if (!m_toDrop.contains(socket))
            m_toDrop.append(socket);
        return;
    }
    for (qsizetype i = 0; i < m_clients.size(); ++i) {
        if (m_clients[i].socket == socket) {
            emit logLine(QStringLiteral("Servidor :> Desconectado => ") + m_clients[i].address);
            m_clients.removeAt(i);
            // The socket stops sending to the hub before deleteLater, so a late readyRead or error
            // cannot reach handlers for a client that no longer exists.
            socket->disconnect(this);
            socket->deleteLater();
            return;
        }
    }
}

bool MessageHub::openFeed(const QHostAddress &address)
{
    // The feed server is created on first use and kept afterwards; later calls only listen again.
    if (!m_feedServer) {
        m_feedServer = new QTcpServer(this);
        m_feedServer->setListenBacklogSize(kBacklog);
        connect(m_feedServer, &QTcpServer::newConnection, this, &MessageHub::onNewFeedConnection);
    }
    if (m_feedServer->isListening())
        return true;
    // When the hub itself asks for port 0, the feed port is left to the system as well, whatever
    // m_feedPort holds.
    if (m_feedServer->listen(address, m_port == 0 ? 0 : m_feedPort))
        return true;
    m_lastError = m_feedServer->errorString();
    return false;
}

bool MessageHub::isFeedListening() const { return m_feedServer && m_feedServer->isListening(); }

quint16 MessageHub::feedPort() const { return isFeedListening() ? m_feedServer->serverPort() : m_feedPort; }

void MessageHub::onNewFeedConnection()
{
    while (QTcpSocket *socket = m_feedServer->nextPendingConnection()) {
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSocketSendBuffer);
        m_feedClients.append(socket);
        // Input from feed listeners is read and discarded, so their data never reaches the hub and
        // does not pile up in the socket.
        connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_feedClients.removeOne(socket);
            socket->deleteLater();
        });
        emit logLine(QStringLiteral("Servidor :> Conectado ao placar => ") + peerText(socket));
        // The greeting goes to the newcomer only, unlike the hub, where every client receives it
        // again.
        if (!m_greeting.isEmpty())
            socket->write(win1252::encode(m_greeting.join(QString())));
    }
}

void MessageHub::toFeed(const QByteArray &bytes)
{
    // The list is copied because abort emits disconnected, whose handler removes the socket from
    // m_feedClients during the loop.
    const QList<QTcpSocket *> feed = m_feedClients;
    for (QTcpSocket *s : feed) {
        if (s->state() != QAbstractSocket::ConnectedState)
            continue;
        // A listener that stops reading is let go, as on the hub itself.
        if (s->bytesToWrite() + bytes.size() > kMaxPending) {
            s->abort();
            continue;
        }
        s->write(bytes);
        s->flush();
    }
}
