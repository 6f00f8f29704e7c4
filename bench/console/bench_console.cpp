// A run's controller stream through the protocol into the real console
// window (offscreen): from the bytes' arrival to the field showing them.

#include "Connection.h"
#include "ErrorHook.h"
#include "FirebirdEnv.h"
#include "LiveStrip.h"
#include "ProgramFolder.h"
#include "MonitorDigits.h"
#include "Schema.h"
#include "Scoreboards.h"
#include "TDM.h"
#include "TfrmMonitor2.h"
#include "TfrmPrincipal.h"

#include <QLabel>
#include <QPixmap>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "BenchMain.h"

namespace {

const QByteArray kRun =
    "DesligouLampadas\r\nLargada\r\nRA0.412\r\nRB0.538\r\ne_AC-HIGH\r\ne_AC-LOW\r\nPA1.987\r\n"
    "PB2.104\r\nLA3.911\r\nVBA101.35\r\nLB4.117\r\nVBB98.20\r\nCA6.084\r\nVCA137.80\r\nCB6.402\r\n"
    "VCB133.10\r\nTA0.210\r\nTB0.221\r\nAJ9.873\r\ne_AJ-HIGH\r\nVAA171.42\r\nFA10.285\r\nBJ10.339\r\n"
    "VAB166.90\r\nFB10.877\r\nfim\r\n";

struct Station {
    QTemporaryDir dir;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TfrmPrincipal> w;
    Station()
    {
        setProgramFolder(dir.path() + QLatin1Char('/'));
        const QString path = dir.path() + QStringLiteral("/VORDALE.FDB");
        schema::createDatabase(path, nullptr);
        {
            QSqlDatabase db = store::openDatabase(path, QStringLiteral("bench-seed"));
            schema::seedDemo(db, schema::SeedSize::Demo);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench-seed"));
        dm = std::make_unique<TDM>();
        dm->openDatabase(path);
        QSqlQuery q(dm->database());
        q.exec(QStringLiteral("select first 1 codigo, cod_campeonato from evento order by codigo"));
        q.next();
        dm->qryCampeonato->setParam(QStringLiteral("codigo"), q.value(1));
        dm->qryCampeonato->open();
        dm->qryEvento->setParam(QStringLiteral("cod_campeonato"), q.value(1));
        dm->qryEvento->setParam(QStringLiteral("codigo"), q.value(0));
        dm->qryEvento->open();
        w = std::make_unique<TfrmPrincipal>(dm.get(), QStringLiteral("S"), nullptr, 0, 0);
        w->resize(1366, 768);
        w->show();
        w->FormActivate();  // the hub is open: every value also goes out on it
        QApplication::processEvents();
    }
};

Station &station()
{
    return keptForTheRun<Station>();
}

// The whole stream of one run, then the window paints what changed.
void BM_RunStreamIntoWindow(benchmark::State &state)
{
    Station &s = station();
    ControllerProtocol &p = s.w->controller().protocol();
    for (auto _ : state) {
        p.feed(kRun);
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * kRun.count('\n'));
}
BENCHMARK(BM_RunStreamIntoWindow)->Unit(benchmark::kMicrosecond);

// One value line: its bytes in, the field's text set and the field painted.
void BM_ValueLineToPaintedField(benchmark::State &state)
{
    Station &s = station();
    ControllerProtocol &p = s.w->controller().protocol();
    QLabel *field = s.w->strip()->field(QStringLiteral("lblFA"));
    QPixmap target(field->size());
    int i = 0;
    for (auto _ : state) {
        const QByteArray line = "FA1" + QByteArray::number(i++ % 10) + ".285\r\n";
        p.feed(line);
        field->render(&target);
    }
}
BENCHMARK(BM_ValueLineToPaintedField)->Unit(benchmark::kMicrosecond);

// The same line with the second monitor open on the public screen: the
// console's field and the monitor's big digits both set and painted.
void BM_ValueLineToFieldAndMonitor(benchmark::State &state)
{
    Station &s = station();
    ControllerProtocol &p = s.w->controller().protocol();
    Scoreboards *placares = s.w->placares();
    if (!placares->monitor2()) {
        QSqlQuery(s.dm->database()).exec(QStringLiteral("update organizador set op_monitor = 2"));
        s.dm->qryOrganizador->refresh();
        placares->btnMiniPlacarClick();
        placares->monitor2()->resize(1920, 1080);
        QApplication::processEvents();
    }
    QLabel *field = s.w->strip()->field(QStringLiteral("lblRA"));
    MonitorDigits *big = placares->monitor2()->lblTempoA;
    QPixmap fieldTarget(field->size());
    QPixmap bigTarget(big->size());
    int i = 0;
    for (auto _ : state) {
        const QByteArray line = "RA0.4" + QByteArray::number(10 + i++ % 90) + "\r\n";
        p.feed(line);
        field->render(&fieldTarget);
        big->render(&bigTarget);
    }
    if (big->text() != field->text())
        state.SkipWithError("the monitor did not follow the field");
}
BENCHMARK(BM_ValueLineToFieldAndMonitor)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<VelardaApplication>(argc, argv, [] { prepareSharedFirebirdEngine(); });
}
