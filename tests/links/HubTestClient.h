#pragma once
// A hub client for tests: keeps every byte the hub relays to it.

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

class HubTestClient : public QObject {
public:
    explicit HubTestClient(quint16 port, bool reads = true)
    {
        if (reads)
            connect(&socket, &QTcpSocket::readyRead, this, [this] { received += socket.readAll(); });
        else
            socket.setReadBufferSize(4096);
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    }
    bool waitConnected() { return socket.waitForConnected(5000); }
    void send(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.flush();
    }

    QTcpSocket socket;
    QByteArray received;
};
