// What the operator waits for at the lanes, on a whole season's database
// (2,000 cars, 30 events, 50,000 runs): the car look-up with its previous
// runs, position and best time, and "Salvar" of a normal pair from the call
// to the commit.

#include "BenchMain.h"

#include <QApplication>
#include <QSqlQuery>

#include "CommandQueue.h"
#include "Dialogs.h"
#include "ErrorHook.h"
#include "LaneEntry.h"
#include "ProgramFolder.h"
#include "RunLog.h"
#include "RunRecorder.h"
#include "SqlExec.h"
#include "TDM.h"
#include "TestDatabase.h"

namespace {

struct Season {
    TestDatabase db{schema::SeedSize::Season};
    TDM dm;
    CommandQueue queue;
    RunLog log;
    LaneEntry lanes{&dm, &queue};
    RunRecorder rec{QLatin1String(TDM::kConnection), &log};
    int camp = 0;
    int evento = 0;
    int categ = 0;
    QString placaA, placaB;

    Season()
    {
        if (!db.isValid())
            qFatal("%s", qPrintable(db.error()));
        setProgramFolder(db.folder());
        dm.openDatabase(db.path());
        camp = value("select first 1 codigo from campeonato where jeep='N'").toInt();
        evento = value("select max(codigo) from evento where cod_campeonato=?", {camp}).toInt();
        categ = value("select codigo from categoria where cod_campeonato=? and sigla='TRA'", {camp}).toInt();
        dm.qryCampeonato->close();
        dm.qryCampeonato->setParam(QStringLiteral("codigo"), camp);
        dm.qryEvento->setParam(QStringLiteral("codigo"), evento);
        dm.qryCampeonato->open();
        QSqlQuery q = store::exec(db.db(),
                                  QStringLiteral("select first 2 v.placa from inscricao i join veiculo v on "
                                                 "v.codigo=i.cod_veiculo where i.cod_evento=? and i.cod_categoria=? "
                                                 "and i.valido='S' order by v.placa"),
                                  {evento, categ});
        q.next();
        placaA = q.value(0).toString();
        q.next();
        placaB = q.value(0).toString();
        lanes.categoriaLista('A', categ);
        lanes.categoriaLista('B', categ);
    }

    QVariant value(const char *sql, const QVariantList &values = {})
    {
        QSqlQuery q = store::exec(db.db(), QLatin1String(sql), values);
        return q.next() ? q.value(0) : QVariant();
    }
};

Season &season()
{
    return keptForTheRun<Season>();
}

LaneValues corrida(double reacao, double tpista)
{
    LaneValues v;
    v.REACAO = reacao;
    v.TPES = tpista * 0.26;
    v.T50 = tpista * 0.55;
    v.T100 = tpista * 0.8;
    v.TVEL_FINAL = tpista * 0.95;
    v.TPISTA = tpista;
    v.TFINAL = reacao + tpista;
    v.VEL_FINAL = 180;
    return v;
}

}  // namespace

// Enter in the car box: the car, its runs in the category, its place in
// the ranking, its best track time (and the dial-in store), the hub sequence.
static void BM_CarLookup(benchmark::State &state)
{
    Season &s = season();
    for (auto _ : state) {
        const bool ok = s.lanes.buscaCarro('A', s.placaA, 1, QStringLiteral("1"));
        if (!ok)
            state.SkipWithError("car not found");
        benchmark::DoNotOptimize(s.lanes.labels('A').pos);
    }
}
BENCHMARK(BM_CarLookup)->Unit(benchmark::kMillisecond)->Iterations(200);

// "Salvar" of a normal pair with the shark-tank copies, positions and the
// run log file.
static void BM_SalvarNormalPair(benchmark::State &state)
{
    Season &s = season();
    if (!s.lanes.buscaCarro('A', s.placaA, 1, QStringLiteral("1")) ||
        !s.lanes.buscaCarro('B', s.placaB, 1, QStringLiteral("1")))
        state.SkipWithError("cars not found");
    s.lanes.labels('A').bateria = s.lanes.labels('B').bateria = QStringLiteral("1");
    for (auto _ : state) {
        SaveRequest r;
        s.lanes.preenche(r);
        r.a.values = corrida(0.2, 7.5);
        r.b.values = corrida(0.3, 7.9);
        r.codEvento = s.evento;
        r.codCampeonato = s.camp;
        r.ladoPista = QStringLiteral("E");
        s.log.add(QStringLiteral("fim"));
        const SaveOutcome o = s.rec.salvar(r);
        if (!o.saved())
            state.SkipWithError(qPrintable(o.message));
    }
}
BENCHMARK(BM_SalvarNormalPair)->Unit(benchmark::kMillisecond)->Iterations(200);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] { static dlg::ScriptedDialogs dialogs; });
}
