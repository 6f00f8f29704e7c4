// What the run journal costs the controller path, and how big a race night's
// journal grows.
//
// BM_ControllerPath: one value message from the controller's end of a
// pseudo-terminal to the station's protocol (read, signal, framing, values),
// with the journal off (0) and on (1); the difference is the journal's share.
// BM_Record / BM_Feed: the journal's stamp-and-queue alone against the
// protocol's reading of one message alone.
// BM_NightSize: the bytes of 5,000 runs as the station journals them.

#include "ControllerProtocol.h"
#include "JournalFormat.h"
#include "RunJournal.h"
#include "SerialLink.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "BenchMain.h"

namespace {

// One run as the station reads it from a 14400 baud line: the controller's
// messages come about 10 ms apart, so each is a read (a chunk) of its own.
const char *const kIn[] = {
    "versao:4.5\r\n", "MODO-PRO\r\n", "APS-HIGH\r\n", "BPS-HIGH\r\n", "e_AA-HIGH\r\n", "e_BA-HIGH\r\n",
    "e_AJ-LOW\r\n", "e_BJ-LOW\r\n", "SysOK\r\n", "Alinhar\r\n", "DesligouLampadas\r\n", "Largada\r\n",
    "e_AC-HIGH\r\n", "e_BC-HIGH\r\n", "RB0.498\r\n", "RA0.601\r\n", "PB1.979\r\n", "PA2.139\r\n", "LB3.997\r\n",
    "VBB97.36\r\n", "LA4.146\r\n", "VBA96.92\r\n", "CB6.224\r\n", "VCB132.68\r\n", "CA6.345\r\n", "VCA140.28\r\n",
    "TB0.195\r\n", "TA0.211\r\n", "BJ9.680\r\n", "VAB185.02\r\n", "FB10.178\r\n", "AJ9.773\r\n", "VAA170.81\r\n",
    "FA10.374\r\n", "fim\r\n", "stop\r\n"};
// What the station writes for a pair: lane entry, check, align, start, boards.
const char *const kOut[] = {"treepro@", "KADIA@", "ZA 1234@", "tmpDialA0@", "KBDIA@", "ZB 5678@", "tmpDialB0@",
                            "check@", "ZA 1234@", "KADIA@", "ZA 1234@", "ZB 5678@", "KBDIA@", "ZB 5678@",
                            "alinhar@", "Largada", "start@", "XA10.374@", "YA170,8@", "XB10.178@", "YB185,0@"};

struct Line {
    int master = -1;
    SerialLink link;
    ControllerProtocol protocol;
    QTemporaryDir dir;
    std::unique_ptr<RunJournal> journal;
    int read = 0;
    Line()
    {
        int slave = -1;
        char name[256] = {};
        ::openpty(&master, &slave, name, nullptr, nullptr);
        termios t;
        ::tcgetattr(slave, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(slave, TCSANOW, &t);
        ::close(slave);
        protocol.runLog().setDiskAllowed(false);
        QObject::connect(&link, &SerialLink::received, &protocol, [this](const QByteArray &b) { protocol.feed(b); });
        QObject::connect(&protocol, &ControllerProtocol::messageRead, &protocol, [this] { ++read; });
        link.ativaCOM(QString::fromLocal8Bit(name));
    }
    ~Line()
    {
        link.setJournal(nullptr);
        journal.reset();
        ::close(master);
    }
    void journalOn(bool on)
    {
        link.setJournal(nullptr);
        journal.reset(on ? new RunJournal(dir.path() + QStringLiteral("/journal/1/")) : nullptr);
        link.setJournal(journal.get());
    }
};

void BM_ControllerPath(benchmark::State &state)
{
    Line &line = keptForTheRun<Line>();
    line.journalOn(state.range(0) != 0);
    const QByteArray message = "RA0.601\r\n";
    for (auto _ : state) {
        const int before = line.read;
        if (::write(line.master, message.constData(), size_t(message.size())) != message.size())
            state.SkipWithError("write");
        while (line.read == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (line.protocol.runLog().lines().size() > 10000)
            line.protocol.runLog().clear();
    }
    state.SetLabel(state.range(0) ? "journal on" : "journal off");
    if (line.journal) {
        line.journal->sync();
        state.counters["dropped"] = double(line.journal->dropped());
    }
}
BENCHMARK(BM_ControllerPath)->Arg(0)->Arg(1)->Arg(0)->Arg(1)->MinTime(2.0);

void BM_Record(benchmark::State &state)
{
    QTemporaryDir dir;
    RunJournal journal(dir.path() + QStringLiteral("/journal/1/"));
    const QByteArray message = "RA0.601\r\n";
    qint64 n = 0;
    for (auto _ : state) {
        journal.record(journal::Direction::In, message);
        // Keep under the queue's bound: the writer drains every 100 ms.
        if (++n % 20000 == 0) {
            state.PauseTiming();
            journal.sync();
            state.ResumeTiming();
        }
    }
    journal.sync();
    state.counters["dropped"] = double(journal.dropped());
}
BENCHMARK(BM_Record);

void BM_Feed(benchmark::State &state)
{
    ControllerProtocol p;
    p.runLog().setDiskAllowed(false);
    const QByteArray message = "RA0.601\r\n";
    for (auto _ : state) {
        p.feed(message);
        if (p.runLog().lines().size() > 10000)
            p.runLog().clear();
    }
}
BENCHMARK(BM_Feed);

void BM_NightSize(benchmark::State &state)
{
    const int runs = 5000;
    qint64 bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        journal::Entry e{QDateTime::currentMSecsSinceEpoch(), 8123456789012, journal::Direction::In, {}};
        for (int r = 0; r < runs; ++r) {
            e.direction = journal::Direction::Marker;
            e.bytes = "nova-largada";
            bytes += journal::formatLine(e).size();
            e.direction = journal::Direction::Out;
            for (const char *c : kOut) {
                e.bytes = c;
                bytes += journal::formatLine(e).size();
            }
            e.direction = journal::Direction::In;
            for (const char *c : kIn) {
                e.bytes = c;
                bytes += journal::formatLine(e).size();
            }
            e.direction = journal::Direction::Marker;
            e.bytes = journal::salvarMarker({{QLatin1Char('A'), QStringLiteral("1234"), QStringLiteral("1"),
                                              {{QStringLiteral("RESULTADOS"), 812345}}},
                                             {QLatin1Char('B'), QStringLiteral("5678"), QStringLiteral("1"),
                                              {{QStringLiteral("RESULTADOS"), 812346}}}})
                          .toUtf8();
            bytes += journal::formatLine(e).size();
        }
    }
    state.counters["night_MB"] = double(bytes) / 1e6;
    state.counters["run_bytes"] = double(bytes) / runs;
}
BENCHMARK(BM_NightSize)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return runBenchmarks<QCoreApplication>(argc, argv); }
