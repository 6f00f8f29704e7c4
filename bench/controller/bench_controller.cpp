// How fast the station reads the controller, against how fast the line
// delivers: at 14400 baud a byte takes ~0.7 ms and a 15-byte message ~10 ms.

#include "ControllerProtocol.h"
#include "Formats.h"
#include "ProgramFolder.h"
#include "Win1252.h"

#include <QCoreApplication>
#include <QDir>
#include "BenchMain.h"

namespace {
// One run as the controller sends it, from the arming to "fim" (no "stop":
// that writes a file and is not on the hot path).
const QByteArray kRun =
    "Alinhar\r\nDesligouLampadas\r\nLargada\r\n"
    "e_AC-HIGH\r\ne_BC-HIGH\r\nRB0.498\r\nRA0.601\r\nPB1.979\r\nPA2.139\r\nLB3.997\r\nVBB97.36\r\n"
    "LA4.146\r\nVBA96.92\r\nCB6.224\r\nVCB132.68\r\nCA6.345\r\nVCA140.28\r\nTB0.195\r\nTA0.211\r\n"
    "BJ9.680\r\nVAB185.02\r\nFB10.178\r\nAJ9.773\r\nVAA170.81\r\nFA10.374\r\nfim\r\n";

void BM_WholeRun(benchmark::State &state)
{
    for (auto _ : state) {
        ControllerProtocol p;
        int hub = 0;
        QObject::connect(&p, &ControllerProtocol::hubMessage, [&hub](const QString &, const QString &) { ++hub; });
        p.feed(kRun);
        benchmark::DoNotOptimize(hub);
    }
    state.SetBytesProcessed(state.iterations() * kRun.size());
    // The same bytes on a 14400 baud line (10 bits a byte).
    state.counters["wire_ms"] = kRun.size() * 10.0 * 1000.0 / 14400.0;
}
BENCHMARK(BM_WholeRun);

// Framing alone, one byte per read (the worst chunking), many runs in a row.
void BM_FramingByteByByte(benchmark::State &state)
{
    ControllerProtocol p;
    qint64 bytes = 0;
    for (auto _ : state) {
        for (char c : kRun)
            p.feed(&c, 1);
        bytes += kRun.size();
        if (p.runLog().lines().size() > 10000)
            p.runLog().clear();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_FramingByteByByte);

void BM_ValueMessage(benchmark::State &state)
{
    ControllerProtocol p;
    const QByteArray line = "VAB185.02\r\n";
    for (auto _ : state) {
        p.feed(line);
        if (p.runLog().lines().size() > 10000)
            p.runLog().clear();
    }
    state.SetBytesProcessed(state.iterations() * line.size());
}
BENCHMARK(BM_ValueMessage);

void BM_NoticeLookup(benchmark::State &state)
{
    ControllerProtocol p;
    const QByteArray notices = "e_AJ-HIGH\r\nPistaFechadaOFF\r\nSysOK\r\nMODO-Handicap\r\n";
    for (auto _ : state) {
        p.feed(notices);
        if (p.runLog().lines().size() > 10000)
            p.runLog().clear();
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_NoticeLookup);

void BM_NumberForms(benchmark::State &state)
{
    double v = 10.3745;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fmt::pointForm(v));
        benchmark::DoNotOptimize(fmt::speedForm(v * 15));
        benchmark::DoNotOptimize(fmt::liveMinutesForm(v * 6));
        v += 0.001;
    }
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_NumberForms);

void BM_HubMessage(benchmark::State &state)
{
    const QString key = QStringLiteral("FA");
    const QString value = QStringLiteral("1:2,345");
    for (auto _ : state)
        benchmark::DoNotOptimize(win1252::encode(key + QLatin1Char(':') + value + QLatin1Char('@')));
}
BENCHMARK(BM_HubMessage);
}  // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv, [] { setProgramFolder(QDir::tempPath()); });
}
