// Cost of a fresh database file (every database test pays it) and of the
// season filling (what demos and speed measurements start from).

#include "BenchMain.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include "ErrorHook.h"
#include "Schema.h"
#include "TestDatabase.h"

static void BM_CreateDatabase(benchmark::State &state)
{
    // Every file goes in one temporary directory removed when the benchmark returns; the counter
    // gives each iteration its own name, db0.fdb, db1.fdb, and so on.
    QTemporaryDir dir;
    int n = 0;
    for (auto _ : state) {
        QString error;
        const QString path = dir.filePath(QStringLiteral("db%1.fdb").arg(n++));
        // A failure marks the benchmark skipped with the schema's error text, but the loop still
        // runs on.
        if (!schema::createDatabase(path, &error))
            state.SkipWithError(qPrintable(error));
        // The file is deleted with timing paused, so only the creation is measured.
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateDatabase)->Unit(benchmark::kMillisecond)->Iterations(20);

static void BM_CreateAndOpen(benchmark::State &state)
{
    for (auto _ : state) {
        // The database is made and destroyed inside the iteration, so both costs are timed.
        TestDatabase t;
        if (!t.isValid())
            state.SkipWithError(qPrintable(t.error()));
    }
}
BENCHMARK(BM_CreateAndOpen)->Unit(benchmark::kMillisecond)->Iterations(20);

static void BM_SeedSeason(benchmark::State &state)
{
    for (auto _ : state) {
        // Making the empty database is left out; only the Season fill is timed, and a VelardaError
        // skips the benchmark with its message.
        state.PauseTiming();
        TestDatabase t;
        state.ResumeTiming();
        try {
            schema::seedDemo(t.db(), schema::SeedSize::Season);
        } catch (const VelardaError &e) {
            state.SkipWithError(qPrintable(e.message()));
        }
    }
}
BENCHMARK(BM_SeedSeason)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv) { return runBenchmarks<QCoreApplication>(argc, argv); }
