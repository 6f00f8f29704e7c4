// What the operator waits for at the lanes, on a whole season's database
// (2,000 cars, 30 events, 50,000 runs) and on ten times that: the car
// look-up with its previous runs, position, heat and best time, and
// "Salvar" of a normal pair from the call to the commit. Each iteration also
// does the same work bare through QSqlQuery on the same file, alternating, so
// the ratio to the engine's floor stays readable whatever the machine's load:
// the same statements bound with the same values, every row and column they
// return read, the save's connection check and new keys, its log file.

#include "BenchMain.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>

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
    int colunasResultados = 0;

    explicit Season(int scale = 1) : db(schema::SeedSize::Season, scale)
    {
        if (!db.isValid())
            qFatal("%s", qPrintable(db.error()));
        setProgramFolder(db.folder());
        dm.openDatabase(db.path());
        escolhe(db.db());
        poeNasPistas(dm, lanes);
        colunasResultados = db.db().record(QStringLiteral("RESULTADOS")).count();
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
    return q;
}

// Every column of every row read, as the station's queries hold them; the
// first row's last column is returned. The count is given: asking the driver
// for the record would cost it a statement per numeric column.
QVariant readAll(QSqlQuery &q, int columns)
{
    QVariant first;
    while (q.next()) {
        if (!first.isValid())
            first = q.value(columns - 1);
        for (int i = 0; i < columns; ++i)
            benchmark::DoNotOptimize(q.value(i));
    }
    return first;
}

QVariant bareRead(const QSqlDatabase &db, const char *sql, const QVariantList &values, int columns)
{
    QSqlQuery q = bare(db, sql, values);
    return readAll(q, columns);
}

const char *const kCategoria = "select codigo, sigla, categoria, txt_painel, mata_mata, lista, dial_auto, "
                               "tempo_minimo, tree_mode from categoria where codigo=?";
const char *const kPosicao =
    "select b.melhor, (select count(distinct o.cod_veiculo) from resultados o where o.cod_evento=? and "
    "o.cod_categoria=? and o.bateria <> 'T' and o.status='Valido' and o.tfinal > 0 and o.tfinal < b.melhor) + 1 "
    "from (select min(r.tfinal + 0) melhor from resultados r where r.cod_veiculo=? and r.cod_evento=? and "
    "r.cod_categoria + 0 = ? and r.bateria <> 'T' and r.status='Valido' and r.tfinal > 0) b";

// The look-up's statements, bare, in one transaction: the category, the car,
// all its runs in the category (every column), its place, its count of runs,
// its best track time, and the dial-in store bound with that time.
void bareLookup(Season &s, const QString &placa)
{
    QSqlDatabase db = s.db.db();
    db.transaction();
    bareRead(db, kCategoria, {s.categ}, 9);
    QSqlQuery car = bare(db,
                         "SELECT VEICULO.CODIGO, VEICULO.PLACA, VEICULO.NOSHARK, VEICULO.CELULAR, VEICULO.VEICULO, "
                         "VEICULO.PILOTO, INSCRICAO.COD_CATEGORIA, INSCRICAO.VALIDO, INSCRICAO.COD_EVENTO FROM VEICULO "
                         "LEFT JOIN INSCRICAO ON (INSCRICAO.COD_VEICULO=VEICULO.CODIGO) WHERE 1=1 AND "
                         "(INSCRICAO.COD_CATEGORIA=?) AND (VEICULO.PLACA=?) AND (INSCRICAO.VALIDO='S') AND "
                         "(INSCRICAO.COD_EVENTO=?)",
                         {s.categ, placa, s.evento});
    int cod = 0;
    while (car.next()) {
        cod = car.value(0).toInt();
        for (int i = 0; i < 9; ++i)
            benchmark::DoNotOptimize(car.value(i));
    }
    bareRead(db, "SELECT * from resultados where cod_categoria=? and cod_veiculo=? and tfinal > 1 ORDER BY CODIGO DESC",
             {s.categ, cod}, s.colunasResultados);
    bareRead(db, kPosicao, {s.evento, s.categ, cod, s.evento, s.categ}, 2);
    bareRead(db, "select count(*) from resultados where cod_evento=? and cod_categoria + 0 = ? and cod_veiculo=? and "
                 "sharktank is distinct from 'S'", {s.evento, s.categ, cod}, 1);
    const QVariant melhor = bareRead(db, "select resultados.cod_evento, resultados.cod_veiculo, min(resultados.tpista) "
                                         "as melhor from resultados where resultados.cod_evento=? and "
                                         "resultados.cod_veiculo=? and resultados.tpista > 2 group by "
                                         "resultados.cod_evento, resultados.cod_veiculo",
                                     {s.evento, cod}, 3);
    if (melhor.isValid())
        bare(db, "update veiculo set tmp_dial_auto=? where codigo=? and tmp_dial_auto is distinct from ?",
             {melhor.toDouble(), cod, melhor.toDouble()});
    db.commit();
}

// An insert's new key, read as the station reads it: once (the driver hands
// a "returning" row again on every further fetch).
int novaChave(const QSqlDatabase &db, const char *sql, const QVariantList &values)
{
    QSqlQuery q = bare(db, sql, values);
    return q.next() ? q.value(0).toInt() : 0;
}

const char *const kInsereCorrida =
    "insert into resultados (data, hora, cod_evento, cod_veiculo, cod_categoria, lado_pista, status, reacao, tpes, "
    "tpista, tfinal, vel_parc1, vel_parc2, t100, t50, vel_final, vel_inicial, tvel_final, lista, tpenalizacao, "
    "bateria) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) returning codigo";
const char *const kInsereCopia =
    "insert into resultados (data, hora, status, cod_evento, cod_veiculo, cod_categoria, lado_pista, reacao, tpes, "
    "tpista, tfinal, vel_parc1, vel_parc2, t100, t50, vel_final, vel_inicial, tvel_final, sharktank, bateria) values "
    "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'S', ?) returning codigo";

// The save bare: the connection check, then in one transaction the checks
// (category and inscription of each car), the shark-tank category, each
// lane's row and its copy bound with the request's values and their new keys
// fetched, both places; after the commit the run log's lines written to a
// file of their own, aside and renamed, as the station keeps them.
// Returns the rows it wrote.
int bareSave(Season &s, const SaveRequest &r, const QStringList &logLines)
{
    QSqlDatabase db = s.db.db();
    {
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("select 1 from rdb$database")) || !probe.next())
            qFatal("the connection check failed");
    }
    db.transaction();
    for (QChar l : {QLatin1Char('A'), QLatin1Char('B')}) {
        const SaveLane &c = r.lane(l);
        bareRead(db, kCategoria, {c.codCateg}, 9);
        bareRead(db, "select first 1 1 from inscricao where cod_evento=? and cod_categoria=? and cod_veiculo=? and "
                     "valido='S'", {r.codEvento, c.codCateg, c.codVeiculo}, 1);
    }
    int shark = 0, sharks = 0;
    {
        QSqlQuery q = bare(db, "select codigo from categoria where cod_campeonato=? and sharktank='S'",
                           {r.codCampeonato});
        while (q.next()) {
            shark = q.value(0).toInt();
            ++sharks;
        }
    }
    if (sharks != 1)
        shark = 0;
    const QDateTime now = QDateTime::currentDateTime();
    const QDate data = now.date();
    const QTime hora(now.time().hour(), now.time().minute(), now.time().second());
    int linhas = 0;
    for (QChar l : {QLatin1Char('A'), QLatin1Char('B')}) {
        const SaveLane &c = r.lane(l);
        const LaneValues &v = c.values;
        const QString lado = l == QLatin1Char('A') ? QStringLiteral("Esquerda") : QStringLiteral("Direita");
        novaChave(db, kInsereCorrida,
                  {data, hora, r.codEvento, c.codVeiculo, c.codCateg, lado, c.status, v.REACAO, v.TPES, v.TPISTA,
                   v.TFINAL, v.VEL_PARC1, v.VEL_PARC2, v.T100, v.T50, v.VEL_FINAL, v.VEL_INICIAL, v.TVEL_FINAL,
                   c.lista, c.penalizacao.toInt(), c.bateria});
        ++linhas;
        if (shark == 0 || c.noShark == QLatin1String("S"))
            continue;
        novaChave(db, kInsereCopia,
                  {data, hora, QStringLiteral("Valido"), r.codEvento, c.codVeiculo, shark, lado, v.REACAO, v.TPES,
                   v.TPISTA, v.TFINAL, v.VEL_PARC1, v.VEL_PARC2, v.T100, v.T50, v.VEL_FINAL, v.VEL_INICIAL,
                   v.TVEL_FINAL, c.bateria});
        ++linhas;
    }
    for (QChar l : {QLatin1Char('A'), QLatin1Char('B')})
        bareRead(db, kPosicao, {r.codEvento, r.lane(l).codCateg, r.lane(l).codVeiculo, r.codEvento, r.lane(l).codCateg},
                 2);
    db.commit();

    const QString dia = now.toString(QStringLiteral("yyyyMMdd"));
    const QString pasta = programFolder() + QStringLiteral("log/") + dia;
    QDir().mkpath(pasta);
    QByteArray bytes;
    for (const QString &line : logLines)
        bytes += line.toUtf8() + '\n';
    QSaveFile file(pasta + QLatin1Char('/') + dia + now.toString(QStringLiteral("-hhmmss")) +
                   QStringLiteral("-base.txt"));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        qFatal("the floor's log file was not written");
    return linhas;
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
    std::vector<double> ours, floor, oursCpu, floorCpu;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        double cpu = cpuMs();
        const bool ok = s.lanes.buscaCarro('A', s.placaA, 1, QStringLiteral("1"));
        const double mine = msSince(t);
        oursCpu.push_back(cpuMs() - cpu);
        if (!ok)
            state.SkipWithError("car not found");
        t.restart();
        cpu = cpuMs();
        bareLookup(s, s.placaA);
        floor.push_back(msSince(t));
        floorCpu.push_back(cpuMs() - cpu);
        ours.push_back(mine);
        state.SetIterationTime(mine / 1000.0);
    }
    reportSideBySide(state, ours, floor);
    reportCpuSideBySide(state, oursCpu, floorCpu);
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
    QStringList linhas;
    const QMetaObject::Connection ouve =
        QObject::connect(&s.log, &RunLog::lineAdded, &s.log, [&](const QString &l) { linhas << l; });
    std::vector<double> ours, floor, oursCpu, floorCpu;
    for (auto _ : state) {
        linhas.clear();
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
        double cpu = cpuMs();
        const SaveOutcome o = s.rec.salvar(r);
        const double mine = msSince(t);
        oursCpu.push_back(cpuMs() - cpu);
        if (!o.saved())
            state.SkipWithError(qPrintable(o.message));
        t.restart();
        cpu = cpuMs();
        const int gravadas = bareSave(s, r, linhas);
        floor.push_back(msSince(t));
        floorCpu.push_back(cpuMs() - cpu);
        if (gravadas != int(o.rows.size()))
            state.SkipWithError("the floor stored other rows than the save");
        ours.push_back(mine);
        state.SetIterationTime(mine / 1000.0);
    }
    QObject::disconnect(ouve);
    reportSideBySide(state, ours, floor);
    reportCpuSideBySide(state, oursCpu, floorCpu);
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
