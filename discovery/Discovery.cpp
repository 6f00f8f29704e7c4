/*
 * Holds the discovery rules that need no socket: reading "address:folder" and event answers,
 * building the database line and the operator's text from a Result, and choosing the address this
 * computer announces. localAddress and ownAnswer collect the live lists from the host name and
 * interfaces. chooseLocalAddress makes the choice from given lists, so it can be checked without a
 * network.
 */
#include "Discovery.h"

#include "ErrorHook.h"
#include "ProgramFolder.h"

#include <QHostInfo>
#include <QNetworkInterface>

namespace discovery {

QStringList splitParts(const QString &text)
{
    return text.split(QLatin1Char(':'));
}

Answer parseAnswer(const QString &text)
{
    Answer answer;
    // Over-long text returns the default Answer, whose valid is false, before any splitting is
    // done.
    if (text.size() > kMaxDatagram)
        return answer;
    const QStringList parts = splitParts(text);
    if (parts.size() < 2)
        return answer;
    answer.valid = true;
    answer.address = parts.first();
    answer.folder = parts.mid(1).join(QLatin1Char(':'));
    return answer;
}

QString databaseLine(const Result &result)
{
    if (!result.found())
        return kDatabaseFile;
    // An answer with nothing before its first colon, such as ":/opt/x/", gives the folder alone.
    if (result.serverAddress.isEmpty())
        return result.serverFolder + kDatabaseFile;
    return result.serverAddress + QLatin1Char(':') + result.serverFolder + kDatabaseFile;
}

QString chosenServerText(const Result &result)
{
    if (!result.found())
        return QString();
    const QString servidor = result.serverAddress.isEmpty() ? result.serverFolder
                                                            : result.serverAddress + QLatin1Char(':') + result.serverFolder;
    // answers() counts the log entries once a server is found, one for each distinct answer
    // received.
    if (result.answers() <= 1)
        return QStringLiteral("Servidor: %1").arg(servidor);
    return QStringLiteral("Servidor: %1 (%2 computadores responderam como principal; usando o primeiro)")
        .arg(servidor)
        .arg(result.answers());
}

namespace {
QString dotted(const QHostAddress &address)
{
    // The address comes as one 32-bit value, and shifting takes out the octets from the most
    // significant first. Callers pass only IPv4 addresses here.
    const quint32 v = address.toIPv4Address();
    return QString::asprintf("%d.%d.%d.%d", int(v >> 24 & 0xff), int(v >> 16 & 0xff),
                             int(v >> 8 & 0xff), int(v & 0xff));
}

bool isIPv4(const QHostAddress &address)
{
    return address.protocol() == QAbstractSocket::IPv4Protocol;
}

QList<QHostAddress> machineAddresses()
{
    QList<QHostAddress> result;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        // Interfaces that are down or not running are skipped. Addresses of every protocol are
        // kept, and chooseLocalAddress filters them.
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning))
            continue;
        for (const QNetworkAddressEntry &entry : iface.addressEntries())
            result << entry.ip();
    }
    return result;
}
}  // namespace

QString chooseLocalAddress(const QList<QHostAddress> &resolved, const QList<QHostAddress> &machine)
{
    QHostAddress first;
    for (const QHostAddress &a : resolved) {
        if (isIPv4(a)) {
            first = a;
            break;
        }
    }
    if (!first.isNull() && !first.isLoopback())
        return dotted(first);
    // Peers cannot reach a loopback address, so announce one they can.
    for (const QHostAddress &a : machine) {
        if (isIPv4(a) && !a.isLoopback())
            return dotted(a);
    }
    // A loopback address is returned only when no interface offers a non-loopback IPv4 address.
    if (!first.isNull())
        return dotted(first);
    throw VelardaError(QStringLiteral("Não foi possível obter o endereço IP deste computador (%1).")
                           .arg(QHostInfo::localHostName()));
}

QString localAddress()
{
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    return chooseLocalAddress(info.addresses(), machineAddresses());
}

bool isThisComputer(const QString &host)
{
    QHostAddress address(host);
    // A name that is not an address literal is compared with this host's name and "localhost", and
    // only then resolved. Only the first resolved address is checked.
    if (address.isNull()) {
        if (host.compare(QHostInfo::localHostName(), Qt::CaseInsensitive) == 0
            || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
            return true;
        const QList<QHostAddress> found = QHostInfo::fromName(host).addresses();
        if (found.isEmpty())
            return false;
        address = found.first();
    }
    return address.isLoopback() || QNetworkInterface::allAddresses().contains(address);
}

int parseEventAnswer(const QByteArray &datagram)
{
    const QByteArray prefix = kEventAnswer.toLatin1();
    // The length limit leaves ten characters after the prefix. "EVENTO=12" gives 12, while
    // "EVENTO=" alone or "EVENTO=-3" gives 0.
    if (!datagram.startsWith(prefix) || datagram.size() > prefix.size() + 10)
        return 0;
    bool ok = false;
    const int codigo = datagram.mid(prefix.size()).toInt(&ok);
    return ok && codigo > 0 ? codigo : 0;
}

QString ownAnswer()
{
    // Throws as localAddress does when this computer has no IPv4 address.
    return localAddress() + QLatin1Char(':') + programFolder();
}

QString exampleDatabaseLine()
{
    return ownAnswer() + kDatabaseFile;
}

}  // namespace discovery
