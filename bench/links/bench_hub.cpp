// Time from the station's send to the last hub client's read, all on 127.0.0.1
// in one process (the station's event loop also drives the clients, so the
// figures include the clients' reads).

#include "BenchMain.h"

#include <QCoreApplication>
#include <QTcpSocket>

#include <memory>
#include <vector>

#include "HubClient.h"
#include "HubLink.h"
#include "HubMessages.h"

namespace {

struct Reader {
    QTcpSocket socket;
    qint64 bytes = 0;
};

struct Setup {
    HubLink link;
    std::vector<std::unique_ptr<Reader>> readers;

    explicit Setup(int clients)
    {
        link.watch().tmrChecaAPP()->stop();
        link.setPort(0);
        link.open();
        for (int i = 0; i < clients; ++i) {
            auto r = std::make_unique<Reader>();
            Reader *raw = r.get();
            QObject::connect(&r->socket, &QTcpSocket::readyRead, [raw] { raw->bytes += raw->socket.readAll().size(); });
            r->socket.connectToHost(QStringLiteral("127.0.0.1"), link.server().port());
            readers.push_back(std::move(r));
        }
        while (link.server().clientCount() < clients + 1 || !link.client().isConnected())
            QCoreApplication::processEvents();
    }

    void waitAll(qint64 bytes)
    {
        for (;;) {
            QCoreApplication::processEvents();
            bool done = true;
            for (auto &r : readers)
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
        for (auto &r : readers)
            r->bytes = 0;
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

void BM_RelayOneMessage(benchmark::State &state)
{
    Setup setup(int(state.range(0)));
    const QString message = hub::value("FA", 'A', "12,345");
    for (auto _ : state) {
        setup.reset();
        hub::enviaMensagem(message);
        setup.waitAll(message.size());
    }
}
BENCHMARK(BM_RelayOneMessage)->Arg(1)->Arg(10)->Arg(50)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_WholeRunSequence(benchmark::State &state)
{
    Setup setup(int(state.range(0)));
    const QStringList messages = runMessages();
    const qint64 total = messages.join(QString()).size();
    for (auto _ : state) {
        setup.reset();
        // One write per message, as the station sends them one event at a time.
        for (const QString &m : messages)
            hub::enviaMensagem(m);
        setup.waitAll(total);
    }
    state.counters["messages"] = double(messages.size());
}
BENCHMARK(BM_WholeRunSequence)->Arg(1)->Arg(10)->Arg(50)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) { return runBenchmarks<QCoreApplication>(argc, argv); }
