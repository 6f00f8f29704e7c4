#pragma once
// Portuguese wording of the socket failures the operator may see in the
// status bar; anything unusual keeps the system's own text.

#include <QAbstractSocket>
#include <QString>

inline QString socketErrorText(const QAbstractSocket &socket)
{
    switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("conexão recusada");
    case QAbstractSocket::RemoteHostClosedError:
        return QStringLiteral("a outra ponta fechou a conexão");
    case QAbstractSocket::NetworkError:
        return QStringLiteral("conexão interrompida (%1)").arg(socket.errorString());
    case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("tempo esgotado");
    default:
        return socket.errorString();
    }
}
