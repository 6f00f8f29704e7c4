// The round area and the result review on the season database (2,000 cars,
// 50,000 runs): building round 1 from a full initial rank, and opening the
// review of a car with 50 runs in the event. Goal: no visible wait (under
// 50 ms each). The bare baseline runs one trivial statement on the same
// connection, to read the figures against the machine's load of the moment.

#include "BenchMain.h"

#include "ProgramFolder.h"
#include "Rodadas.h"
#include "SqlExec.h"
#include "TDM.h"
#include "TestDatabase.h"
#include "TfrmCadDesclassica.h"

#include <QSqlQuery>

namespace {
struct Temporada {
    TestDatabase t{schema::SeedSize::Season};
    std::unique_ptr<TDM> dm;
    int camp = 0, evento = 0, carro = 0;

    Temporada()
    {
        if (!t.isValid())
            throw std::runtime_error(t.error().toStdString());
        setProgramFolder(t.folder());
        dm = std::make_unique<TDM>();
        dm->openDatabase(t.path());
        camp = valor("select min(codigo) from campeonato");
        evento = valor("select max(codigo) from evento where cod_campeonato=?", {camp});
        dm->qryCampeonato->close();
        dm->qryCampeonato->setParam(QStringLiteral("codigo"), camp);
        dm->qryEvento->setParam(QStringLiteral("codigo"), evento);
        dm->qryCampeonato->open();
        // A full initial rank of the event's inscribed cars.
        const int linha = rodadas::garanteLinha(t.db(), evento);
        QSqlQuery q = store::exec(t.db(), QStringLiteral("select first 20 cod_veiculo from inscricao where cod_evento=? "
                                                         "and valido='S' order by cod_veiculo"),
                                  {evento});
        for (int n = 1; q.next(); ++n)
            store::exec(t.db(), QStringLiteral("update area_rodada set ini_%1=? where codigo=?").arg(n),
                        {q.value(0), linha});
        q.finish();
        // One car with 50 runs in the event.
        carro = valor("select first 1 cod_veiculo from inscricao where cod_evento=? and valido='S'", {evento});
        const int categ = valor("select first 1 cod_categoria from inscricao where cod_evento=? and cod_veiculo=?",
                                {evento, carro});
        store::Transacao tr(t.db());
        for (int i = valor("select count(*) from resultados where cod_evento=? and cod_veiculo=?", {evento, carro});
             i < 50; ++i)
            store::exec(t.db(), QStringLiteral("insert into resultados (cod_evento, cod_veiculo, cod_categoria, "
                                               "lado_pista, status, bateria, data, hora, reacao, tpista, tfinal) "
                                               "values (?, ?, ?, 'Esquerda', 'Valido', '1', current_date, "
                                               "current_time, 0.3, 7.1, 7.4)"),
                        {evento, carro, categ});
        tr.commit();
    }
    int valor(const char *sql, const QVariantList &v = {})
    {
        QSqlQuery q = store::exec(t.db(), QLatin1String(sql), v);
        return q.next() ? q.value(0).toInt() : 0;
    }
    void desfazRodada1()
    {
        store::exec(t.db(), QStringLiteral("delete from inscricao where cod_categoria in "
                                           "(select codigo from categoria where mata_mata='A')"));
        store::exec(t.db(), QStringLiteral("delete from categoria where mata_mata='A'"));
    }
};

void BM_BareStatement(benchmark::State &state)
{
    Temporada &s = keptForTheRun<Temporada>();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.valor("select 1 from rdb$database"));
}
BENCHMARK(BM_BareStatement)->Unit(benchmark::kMillisecond);

// Nine duel categories and eighteen inscriptions made, in one transaction.
void BM_BuildRound1(benchmark::State &state)
{
    Temporada &s = keptForTheRun<Temporada>();
    for (auto _ : state) {
        state.PauseTiming();
        s.desfazRodada1();
        state.ResumeTiming();
        const rodadas::Rodada1 r = rodadas::montaRodada1(s.dm->database(), s.camp, s.evento);
        if (r.categoriasCriadas.size() != 9)
            state.SkipWithError("round 1 not built");
    }
}
BENCHMARK(BM_BuildRound1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Built already: the same press again reads and creates nothing.
void BM_BuildRound1Again(benchmark::State &state)
{
    Temporada &s = keptForTheRun<Temporada>();
    rodadas::montaRodada1(s.dm->database(), s.camp, s.evento);
    for (auto _ : state)
        benchmark::DoNotOptimize(rodadas::montaRodada1(s.dm->database(), s.camp, s.evento));
}
BENCHMARK(BM_BuildRound1Again)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Revisao {
    TfrmCadDesclassica w{keptForTheRun<Temporada>().dm.get()};
};

void BM_OpenReviewOf50Runs(benchmark::State &state)
{
    Temporada &s = keptForTheRun<Temporada>();
    Revisao &r = keptForTheRun<Revisao>();
    for (auto _ : state) {
        r.w.abreVeiculo(s.carro);
        if (r.w.qryResultPiloto->recordCount() < 50)
            state.SkipWithError("runs missing");
    }
}
BENCHMARK(BM_OpenReviewOf50Runs)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

int main(int argc, char **argv) { return runBenchmarks(argc, argv); }
