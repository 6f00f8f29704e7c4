// Time from the station's send to the last hub client's read, all on 127.0.0.1
// in one process (the station's event loop also drives the clients, so the
// figures include the clients' reads). Each iteration also sends the same
// bytes through a plain fan-out relay to as many readers, alternating: what a
// relay with no checks costs on this machine.

#include "BenchMain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <vector>

#include "HubClient.h"
#include "HubLink.h"
#include "HubMessages.h"
#include "Win1252.h"

namespace {

struct Reader {
    QTcpSocket socket;
    qint64 bytes = 0;
};

// The clients of a relay, each counting what it read.
struct Readers {
    std::vector<std::unique_ptr<Reader>> list;

    void connect(quint16 port, int clients)
    {
        for (int i = 0; i < clients; ++i) {
            auto r = std::make_unique<Reader>();
            Reader *raw = r.get();
            QObject::connect(&r->socket, &QTcpSocket::readyRead,
                             [raw] { raw->bytes += raw->socket.readAll().size(); });
            r->socket.connectToHost(QStringLiteral("127.0.0.1"), port);
            list.push_back(std::move(r));
        }
    }

    void waitAll(qint64 bytes)
    {
        for (;;) {
            QCoreApplication::processEvents();
            bool done = true;
            for (auto &r : list)
                if (r->bytes < bytes) {
                    done = false;
                    break;
                }
            if (done)
                return;
        }
    }

    void reset()
    {
        for (auto &r : list)
            r->bytes = 0;
    }
};

struct Setup {
    HubLink link;
    Readers readers;

    explicit Setup(int clients)
    {
        link.watch().tmrChecaAPP()->stop();
        link.setPort(0);
        link.open();
        readers.connect(link.server().port(), clients);
        while (link.server().clientCount() < clients + 1 || !link.client().isConnected())
            QCoreApplication::processEvents();
    }
};

// The floor: whatever a connection writes goes, as it was read, to every
// connection (the writer's own too, as the hub does), with no checks; the
// station's side writes each message and drops what comes back.
struct BareRelay {
    QTcpServer server;
    QList<QTcpSocket *> connections;
    QTcpSocket station;
    Readers readers;

    explicit BareRelay(int clients)
    {
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                connections.append(s);
                QObject::connect(s, &QTcpSocket::readyRead, [this, s] {
                    const QByteArray bytes = s->readAll();
                    for (QTcpSocket *c : connections) {
                        c->write(bytes);
                        c->flush();
                    }
                });
            }
        });
        if (!server.listen(QHostAddress::LocalHost, 0))
            qFatal("the floor's relay does not listen");
        QObject::connect(&station, &QTcpSocket::readyRead, [this] { station.readAll(); });
        station.connectToHost(QStringLiteral("127.0.0.1"), server.serverPort());
        readers.connect(server.serverPort(), clients);
        while (connections.size() < clients + 1 || station.state() != QAbstractSocket::ConnectedState)
            QCoreApplication::processEvents();
        station.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }

    void send(const QByteArray &bytes)
    {
        station.write(bytes);
        station.flush();
    }
};

QStringList runMessages()
{
    QStringList m{hub::nova("D")};
    for (QChar lane : {QChar('A'), QChar('B')}) {
        m << hub::carSequence(hub::LookupMode::RandomCategory, lane,
                              {"TURBO", "123", "JOÃO D'ÁVILA", "GOL", "3º", "(11) 98765-4321", "2"});
    }
    m << hub::kAlinhar << hub::kLargadaS << hub::kLargada;
    for (const char *field : {"R", "P", "L", "C", "TP", "VB", "VC", "V", "F"})
        for (QChar lane : {QChar('A'), QChar('B')})
            m << hub::value(QString::fromLatin1(field), lane, QStringLiteral("12.345"));
    m << hub::winner(12.0, 12.1) << hub::valid('A') << hub::valid('B') << hub::position('A', "1º")
      << hub::position('B', "2º") << hub::saved("D");
    return m;
}

double usSince(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e3; }

// One write per message, as the station sends them one event at a time;
// the hub's side, then the floor's, timed to the last reader's last byte.
void sideBySide(benchmark::State &state, const QStringList &messages)
{
    const int clients = int(state.range(0));
    Setup ours(clients);
    BareRelay floor(clients);
    QList<QByteArray> bytes;
    qint64 total = 0;
    for (const QString &m : messages) {
        bytes << win1252::encode(m);
        total += bytes.last().size();
    }
    std::vector<double> hub, bare;
    for (auto _ : state) {
        ours.readers.reset();
        QElapsedTimer t;
        t.start();
        for (const QString &m : messages)
            hub::enviaMensagem(m);
        ours.readers.waitAll(total);
        const double mine = usSince(t);
        floor.readers.reset();
        t.restart();
        for (const QByteArray &b : bytes)
            floor.send(b);
        floor.readers.waitAll(total);
        bare.push_back(usSince(t));
        hub.push_back(mine);
        state.SetIterationTime(mine / 1e6);
    }
    reportSideBySide(state, hub, bare, "nosso_us", "base_us");
    state.counters["messages"] = double(messages.size());
}

void BM_RelayOneMessage(benchmark::State &state)
{
    sideBySide(state, {hub::value("FA", 'A', "12,345")});
}
BENCHMARK(BM_RelayOneMessage)->Arg(1)->Arg(10)->Arg(50)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_WholeRunSequence(benchmark::State &state)
{
    sideBySide(state, runMessages());
}
BENCHMARK(BM_WholeRunSequence)->Arg(1)->Arg(10)->Arg(50)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) { return runBenchmarks<QCoreApplication>(argc, argv); }
