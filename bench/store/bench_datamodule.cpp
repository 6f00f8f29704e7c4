// What the operator waits for at start-up (the connection and the shared
// queries) and while typing in the championship choice.

#include "BenchMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "ErrorHook.h"
#include "NamedQuery.h"
#include "ProgramFolder.h"
#include "SqlExec.h"
#include "TDM.h"
#include "TestDatabase.h"
#include "TfrmBuscaCampeonato.h"

// Built once per process on the first call; every later call returns the same seeded database.
static TestDatabase &demo()
{
    static TestDatabase db(schema::SeedSize::Demo);
    return db;
}

// Open the connection and every shared query, then choose a championship and
// an event so that the cascades run too.
static void BM_OpenDatabaseAndSharedQueries(benchmark::State &state)
{
    TestDatabase &db = demo();
    // Points the program folder at the database's folder before any TDM is made in the loop.
    setProgramFolder(db.folder());
    for (auto _ : state) {
        // A fresh data module per iteration, so each measurement includes opening the connection
        // and the queries the module opens itself.
        TDM dm;
        dm.openDatabase(db.path());
        // qryEvento's parameter is set while qryCampeonato is closed; only qryCampeonato and
        // qryVeiculo are reopened explicitly here.
        dm.qryCampeonato->close();
        dm.qryCampeonato->setParam(QStringLiteral("codigo"), 1);
        dm.qryEvento->setParam(QStringLiteral("codigo"), 1);
        dm.qryCampeonato->open();
        dm.qryVeiculo->setParam(QStringLiteral("cod_camp"), 1);
        dm.qryVeiculo->open();
        // Reading the record count keeps the vehicle query's fetch inside the measured work.
        benchmark::DoNotOptimize(dm.qryVeiculo->recordCount());
    }
}
BENCHMARK(BM_OpenDatabaseAndSharedQueries)->Unit(benchmark::kMillisecond)->Iterations(20);

// 200 championships with ten events each; every key typed reopens the list.
static void BM_ChampionshipSearchPerKey(benchmark::State &state)
{
    // An unseeded database kept across calls; the filled flag means the 200 championships are
    // inserted only on the first run.
    static TestDatabase db;
    static bool filled = false;
    if (!filled) {
        QSqlDatabase c = db.db();
        // All 2,200 inserts share one transaction.
        c.transaction();
        for (int i = 0; i < 200; ++i) {
            // Odd i gets CROSS and even i PAULISTA, e.g. i = 3 gives "CAMPEONATO 3 DE ARRANCADA
            // CROSS".
            store::exec(c, QStringLiteral("insert into campeonato (campeonato, larg_lancada) values (?, 'N')"),
                        {QStringLiteral("CAMPEONATO %1 DE ARRANCADA %2").arg(i).arg(i % 2 ? "CROSS" : "PAULISTA")});
            // Each event takes max(codigo) as its championship, the row just inserted; its date is
            // i + 30·e days after a fixed base, e.g. i = 2, e = 1 gives 32 days.
            for (int e = 0; e < 10; ++e)
                store::exec(c, QStringLiteral("insert into evento (evento, data, cod_campeonato) "
                                              "values (?, ?, (select max(codigo) from campeonato))"),
                            {QStringLiteral("%1ª ETAPA").arg(e + 1), QDate(2026, 1, 1).addDays(i + e * 30)});
        }
        c.commit();
        filled = true;
    }
    setProgramFolder(db.folder());
    TDM dm;
    dm.openDatabase(db.path());
    TfrmBuscaCampeonato w(&dm);
    w.show();
    auto *search = w.findChild<QLineEdit *>(QStringLiteral("edtPesquisa"));
    const QString typed = QStringLiteral("cross 1");
    int k = 0;
    for (auto _ : state) {
        // typed has seven characters, so after the seventh key the box is cleared and typing
        // restarts: 70 iterations type the whole text ten times, one key per iteration.
        if (k == typed.size()) {
            search->clear();
            k = 0;
        }
        QTest::keyClick(search, typed.at(k++).toLatin1());
        // Reading qryLista's count after each key keeps the list's refresh inside the measured
        // time.
        benchmark::DoNotOptimize(w.qryLista->recordCount());
    }
}
BENCHMARK(BM_ChampionshipSearchPerKey)->Unit(benchmark::kMillisecond)->Iterations(70);

int main(int argc, char **argv) { return runBenchmarks(argc, argv); }
