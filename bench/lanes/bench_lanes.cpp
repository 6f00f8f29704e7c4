// What the operator waits for at the lanes, on a whole season's database
// (2,000 cars, 30 events, 50,000 runs) and on ten times that: the car
// look-up with its previous runs, position, heat and best time, and
// "Salvar" of a normal pair from the call to the commit. Each iteration also
// runs the same SQL bare through QSqlQuery on the same file, alternating, so
// the ratio to the engine's floor stays readable whatever the machine's load.

#include "BenchMain.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>
#include <memory>
#include <vector>

#include "CommandQueue.h"
#include "Dialogs.h"
#include "ErrorHook.h"
#include "LaneEntry.h"
#include "ProgramFolder.h"
#include "RunLog.h"
#include "RunRecorder.h"
#include "SeasonPair.h"
#include "SqlExec.h"
#include "TDM.h"
#include "TestDatabase.h"

namespace {

struct Season : SeasonPair {
    TestDatabase db;
    TDM dm;
    CommandQueue queue;
    RunLog log;
    LaneEntry lanes{&dm, &queue};
    RunRecorder rec{QLatin1String(TDM::kConnection), &log};

    explicit Season(int scale = 1) : db(schema::SeedSize::Season, scale)
    {
        if (!db.isValid())
            qFatal("%s", qPrintable(db.error()));
        setProgramFolder(db.folder());
        dm.openDatabase(db.path());
        escolhe(db.db());
        poeNasPistas(dm, lanes);
    }
};

template <int Scale>
Season &season()
{
    return oneSizeAtATime<Season>(Scale);
}

QSqlQuery bare(const QSqlDatabase &db, const char *sql, const QVariantList &values)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QLatin1String(sql));
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        qFatal("bare statement failed: %s", sql);
    while (q.next())
        benchmark::DoNotOptimize(q.value(0));
    return q;
}

const char *const kPosicao =
    "select b.melhor, (select count(distinct o.cod_veiculo) from resultados o where o.cod_evento=? and "
    "o.cod_categoria=? and o.bateria <> 'T' and o.status='Valido' and o.tfinal > 0 and o.tfinal < b.melhor) + 1 "
    "from (select min(r.tfinal + 0) melhor from resultados r where r.cod_veiculo=? and r.cod_evento=? and "
    "r.cod_categoria + 0 = ? and r.bateria <> 'T' and r.status='Valido' and r.tfinal > 0) b";

// The look-up's statements, bare, in one transaction.
void bareLookup(Season &s, const QString &placa)
{
    QSqlDatabase db = s.db.db();
    db.transaction();
    bare(db, "select codigo, sigla, categoria, txt_painel, mata_mata, lista, dial_auto, tempo_minimo, tree_mode "
             "from categoria where codigo=?", {s.categ});
    QSqlQuery car(db);
    car.prepare(QStringLiteral("SELECT VEICULO.CODIGO, VEICULO.PLACA, VEICULO.NOSHARK, VEICULO.CELULAR, "
                               "VEICULO.VEICULO, VEICULO.PILOTO, INSCRICAO.COD_CATEGORIA, INSCRICAO.VALIDO, "
                               "INSCRICAO.COD_EVENTO FROM VEICULO LEFT JOIN INSCRICAO ON "
                               "(INSCRICAO.COD_VEICULO=VEICULO.CODIGO) WHERE INSCRICAO.COD_CATEGORIA=? AND "
                               "VEICULO.PLACA=? AND INSCRICAO.VALIDO='S' AND INSCRICAO.COD_EVENTO=?"));
    car.addBindValue(s.categ);
    car.addBindValue(placa);
    car.addBindValue(s.evento);
    car.exec();
    car.next();
    const int cod = car.value(0).toInt();
    bare(db, "SELECT * from resultados where cod_categoria=? and cod_veiculo=? and tfinal > 1 ORDER BY CODIGO DESC",
         {s.categ, cod});
    bare(db, kPosicao, {s.evento, s.categ, cod, s.evento, s.categ});
    bare(db, "select count(*) from resultados where cod_evento=? and cod_categoria + 0 = ? and cod_veiculo=? and "
             "sharktank is distinct from 'S'", {s.evento, s.categ, cod});
    QSqlQuery best = bare(db, "select min(tpista) from resultados where cod_evento=? and cod_veiculo=? and "
                              "tpista > 2", {s.evento, cod});
    bare(db, "update veiculo set tmp_dial_auto=? where codigo=? and tmp_dial_auto is distinct from ?",
         {7.5, cod, 7.5});
    db.commit();
}

// The save's checks, rows and places, bare, in one transaction.
void bareSave(Season &s, int codA, int codB)
{
    QSqlDatabase db = s.db.db();
    db.transaction();
    bare(db, "select codigo from categoria where cod_campeonato=? and sharktank='S'", {s.camp});
    const QVariant agora = QDateTime::currentDateTime();
    for (int cod : {codA, codB}) {
        bare(db, "select codigo from categoria where codigo=?", {s.categ});
        bare(db, "select first 1 1 from inscricao where cod_evento=? and cod_categoria=? and cod_veiculo=? and "
                 "valido='S'", {s.evento, s.categ, cod});
    }
    for (int cod : {codA, codB}) {
        QSqlQuery ins(db);
        ins.prepare(QStringLiteral("insert into resultados (data, hora, cod_evento, cod_veiculo, cod_categoria, "
                                   "lado_pista, status, reacao, tpes, tpista, tfinal, vel_parc1, vel_parc2, t100, "
                                   "t50, vel_final, vel_inicial, tvel_final, lista, tpenalizacao, bateria) values "
                                   "(current_date, current_time, ?, ?, ?, 'Esquerda', 'Valido', 0.2, 1.9, 7.5, 7.7, "
                                   "0, 0, 6, 4, 180, 0, 7.1, 'N', 0, '1')"));
        ins.addBindValue(s.evento);
        ins.addBindValue(cod);
        ins.addBindValue(s.categ);
        ins.exec();
        QSqlQuery copy(db);
        copy.prepare(QStringLiteral("insert into resultados (data, hora, status, cod_evento, cod_veiculo, "
                                    "cod_categoria, lado_pista, reacao, tpes, tpista, tfinal, vel_parc1, vel_parc2, "
                                    "t100, t50, vel_final, vel_inicial, tvel_final, sharktank, bateria) values "
                                    "(current_date, current_time, 'Valido', ?, ?, ?, 'Esquerda', 0.2, 1.9, 7.5, 7.7, "
                                    "0, 0, 6, 4, 180, 0, 7.1, 'S', '1')"));
        copy.addBindValue(s.evento);
        copy.addBindValue(cod);
        copy.addBindValue(s.categ);
        copy.exec();
    }
    for (int cod : {codA, codB})
        bare(db, kPosicao, {s.evento, s.categ, cod, s.evento, s.categ});
    db.commit();
    benchmark::DoNotOptimize(agora);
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
// the ranking, its heat, its best track time (and the dial-in store), the hub
// sequence; then the same statements bare.
template <int Scale>
static void BM_CarLookup(benchmark::State &state)
{
    Season &s = season<Scale>();
    std::vector<double> ours, floor;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const bool ok = s.lanes.buscaCarro('A', s.placaA, 1, QStringLiteral("1"));
        const double mine = msSince(t);
        if (!ok)
            state.SkipWithError("car not found");
        t.restart();
        bareLookup(s, s.placaA);
        floor.push_back(msSince(t));
        ours.push_back(mine);
        state.SetIterationTime(mine / 1000.0);
    }
    reportSideBySide(state, ours, floor);
}

// "Salvar" of a normal pair with the shark-tank copies, positions and the
// run log file; then the same checks, rows and places bare.
template <int Scale>
static void BM_SalvarNormalPair(benchmark::State &state)
{
    Season &s = season<Scale>();
    if (!s.lanes.buscaCarro('A', s.placaA, 1, QStringLiteral("1")) ||
        !s.lanes.buscaCarro('B', s.placaB, 1, QStringLiteral("1")))
        state.SkipWithError("cars not found");
    s.lanes.labels('A').bateria = s.lanes.labels('B').bateria = QStringLiteral("1");
    std::vector<double> ours, floor;
    for (auto _ : state) {
        SaveRequest r;
        s.lanes.preenche(r);
        r.a.values = corrida(0.2, 7.5);
        r.b.values = corrida(0.3, 7.9);
        r.codEvento = s.evento;
        r.codCampeonato = s.camp;
        r.ladoPista = QStringLiteral("E");
        s.log.add(QStringLiteral("fim"));
        QElapsedTimer t;
        t.start();
        const SaveOutcome o = s.rec.salvar(r);
        const double mine = msSince(t);
        if (!o.saved())
            state.SkipWithError(qPrintable(o.message));
        t.restart();
        bareSave(s, r.a.codVeiculo, r.b.codVeiculo);
        floor.push_back(msSince(t));
        ours.push_back(mine);
        state.SetIterationTime(mine / 1000.0);
    }
    reportSideBySide(state, ours, floor);
}
#define VELARDA_LANE_BENCH(fn, scale, name) \
    BENCHMARK_TEMPLATE(fn, scale)->Name(name)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200)
VELARDA_LANE_BENCH(BM_CarLookup, 1, "BM_CarLookup/temporada");
VELARDA_LANE_BENCH(BM_SalvarNormalPair, 1, "BM_SalvarNormalPair/temporada");
VELARDA_LANE_BENCH(BM_CarLookup, 10, "BM_CarLookup/10x");
VELARDA_LANE_BENCH(BM_SalvarNormalPair, 10, "BM_SalvarNormalPair/10x");

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] { static dlg::ScriptedDialogs dialogs; });
}
