#pragma once
// What the computers of one race office say to each other to find the main
// station: a "PING" broadcast, answered with "address:folder". The texts and
// rules here are shared by the asking side (station splash, kiosk) and the
// answering side (station main window).

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

namespace discovery {

constexpr quint16 kPort = 3334;
constexpr int kWaitMs = 5000;
// Longer datagrams are not ours: requests are four bytes and answers an
// address plus a folder.
constexpr int kMaxDatagram = 255;

inline const QString kRequest = QStringLiteral("PING");
// Which event the main station runs: asked of the station that answered
// "PING", answered "EVENTO=" and the event's code (empty before the operator
// chose one). A station that does not know the question stays silent, and
// "PING" and its answer are unchanged, so older peers never see these texts.
inline const QString kEventRequest = QStringLiteral("EVENTO");
inline const QString kEventAnswer = QStringLiteral("EVENTO=");
inline const QString kNoServer = QStringLiteral("SEM SERVIDOR");
inline const QString kDatabaseFile = QStringLiteral("VORDALE.FDB");

// Cuts a text at every ":"; the text after the last separator is the final
// part, so an empty text gives one empty part.
QStringList splitParts(const QString &text);

struct Answer {
    bool valid = false;   // false: the datagram is no discovery answer
    QString address;
    QString folder;
};

// The address is what comes before the first ":", the folder everything after
// it. A Windows station's "192.168.0.10:C:\KIV ...\" and a Linux station's
// "192.168.0.10:/opt/velarda/" both come out whole; a text without any ":"
// is not an answer.
Answer parseAnswer(const QString &text);

struct Result {
    QString serverFound = QStringLiteral("N");  // "S" or "N"
    QString serverAddress;
    QString serverFolder;
    QStringList log;  // each answer as received, or "SEM SERVIDOR"
    int evento = 0;   // the event the chosen station runs; 0 when it did not say
    int answers() const { return found() ? int(log.size()) : 0; }

    bool found() const { return serverFound == QLatin1String("S"); }
};

// Line 1 of "bd.ini" (and the kiosk's connection string) from a discovery:
// address ":" folder "VORDALE.FDB" when a station answered with an address,
// folder "VORDALE.FDB" when its answer had none, "VORDALE.FDB" when nobody
// answered.
QString databaseLine(const Result &result);

// What a station tells the operator about the server it chose: empty when
// none answered; with several answers, which one it took and how many came.
QString chosenServerText(const Result &result);

// The address this computer announces, as "%d.%d.%d.%d": the first IPv4
// address its host name resolves to; when that is a loopback address (the
// usual "127.0.1.1" of a Debian /etc/hosts) the first IPv4 address of an
// interface that is up and not loopback. Throws VelardaError when the
// computer has no IPv4 address at all.
QString localAddress();
// The rule itself, on given address lists (resolved host name, machine's
// interface addresses).
QString chooseLocalAddress(const QList<QHostAddress> &resolved,
                           const QList<QHostAddress> &machine);

// Whether the host (an address or a name) is this computer.
bool isThisComputer(const QString &host);

// "EVENTO=12" -> 12; 0 for anything else.
int parseEventAnswer(const QByteArray &datagram);

// This computer's answer: address ":" program folder.
QString ownAnswer();
// The line a client computer needs to reach this computer's database (the
// settings window's example line).
QString exampleDatabaseLine();

}  // namespace discovery
