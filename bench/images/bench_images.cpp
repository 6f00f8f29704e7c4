// The time images: a whole event's strips (500 runs, 250 pairs) from the
// database to the files, against writing the same 500 pictures with the same
// PNG writer (the bare cost of the files); and the live strip, from the end of a save's commit to the file
// renamed into place, on a season's database.

#include "BenchMain.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSqlQuery>

#include "AoVivo.h"
#include "PngWriter.h"
#include "ProgramFolder.h"
#include "RunPairs.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TimeDrawing.h"

using namespace images;

namespace {

// Returns the first column of the first row as an int, or 0 when there is no row.
int umValor(QSqlDatabase &db, const QString &sql, const QVariantList &v = {})
{
    QSqlQuery q = store::exec(db, sql, v);
    return q.next() ? q.value(0).toInt() : 0;
}

// A fresh database with one championship, one event, one category, 50 cars and 500 valid runs in
// 250 pairs, plus the event's strip folder, created up front.
struct Evento {
    TestDatabase db;
    int evento = 0;
    QString pasta;
    Evento()
    {
        if (!db.isValid())
            qFatal("%s", qPrintable(db.error()));
        // Set before pastaFaixas and the strips' writing, which run with this program folder in
        // effect.
        setProgramFolder(db.folder());
        auto &d = db.db();
        store::exec(d, QStringLiteral("insert into campeonato (campeonato) values ('COPA')"));
        // These inserts return nothing, so codes are read back with max or min. In a fresh
        // database that is the row just inserted.
        const int camp = umValor(d, QStringLiteral("select max(codigo) from campeonato"));
        store::exec(d, QStringLiteral("insert into evento (evento, data, cod_campeonato) values ('FINAL', '2024-03-05', ?)"),
                    {camp});
        evento = umValor(d, QStringLiteral("select max(codigo) from evento"));
        store::exec(d, QStringLiteral("insert into categoria (sigla, categoria, cod_campeonato) values ('PRO', 'PRO STREET', ?)"),
                    {camp});
        const int categ = umValor(d, QStringLiteral("select max(codigo) from categoria"));
        // Cars and runs go into one transaction, committed once they are all in.
        store::Transacao t(d);
        for (int i = 0; i < 50; ++i)
            store::exec(d, QStringLiteral("insert into veiculo (placa, piloto, cod_campeonato) values (?, ?, ?)"),
                        {QString::number(i + 1), QStringLiteral("PILOTO NUMERO %1 DA SILVA").arg(i), camp});
        const int primeiro = umValor(d, QStringLiteral("select min(codigo) from veiculo"));
        // Pair p takes cars 2p%50 and 2p%50+1, so each car runs 10 times, always beside the same
        // partner. Both sides share the pair's minute from 9:00, so pair 249 is at 13:09. The
        // right side's total is 0.1 s slower.
        for (int par = 0; par < 250; ++par)
            for (int lado = 0; lado < 2; ++lado)
                store::exec(d,
                            QStringLiteral("insert into resultados (cod_evento, cod_veiculo, cod_categoria, lado_pista, "
                                           "status, bateria, data, hora, reacao, tpes, t100, tpista, vel_final, tfinal) "
                                           "values (?, ?, ?, ?, 'Valido', '1', '2024-03-05', ?, 0.2, 1.9, 5.1, 7.4, 180, ?)"),
                            {evento, primeiro + (par * 2 + lado) % 50, categ,
                             lado ? QStringLiteral("Direita") : QStringLiteral("Esquerda"),
                             QTime(9, 0).addSecs(par * 60), 7.6 + lado * 0.1});
        t.commit();
        pasta = pastaFaixas(evento, QStringLiteral("FINAL"));
        QDir().mkpath(pasta);
    }
};

// A season-sized database. The newest event with results supplies the lowest and highest car codes
// and the highest category code. vivo's callback reads evento through this, and vivo is declared
// last, so it is destroyed first.
struct Temporada {
    TestDatabase db{schema::SeedSize::Season};
    int evento = 0, v1 = 0, v2 = 0, categ = 0;
    std::unique_ptr<AoVivo> vivo;
    Temporada()
    {
        if (!db.isValid())
            qFatal("%s", qPrintable(db.error()));
        setProgramFolder(db.folder());
        // Switched on before AoVivo is built.
        setAoVivoLigado(true);
        auto &d = db.db();
        evento = umValor(d, QStringLiteral("select max(cod_evento) from resultados"));
        v1 = umValor(d, QStringLiteral("select min(cod_veiculo) from resultados where cod_evento=?"), {evento});
        v2 = umValor(d, QStringLiteral("select max(cod_veiculo) from resultados where cod_evento=?"), {evento});
        categ = umValor(d, QStringLiteral("select max(cod_categoria) from resultados where cod_evento=?"), {evento});
        vivo = std::make_unique<AoVivo>(db.connectionName(), [this] { return evento; });
    }
};

}  // namespace

// The whole event, then its floor: the same 500 pictures, drawn before the
// timing, written by the same PNG writer into files of the same names (aside
// and renamed, as the strips are), alternating in each iteration.
static void BM_FaixasDoEvento500(benchmark::State &state)
{
    Evento &e = keptForTheRun<Evento>();
    // The floor's pictures are drawn here, outside the timing, so the floor times only the PNG
    // writing.
    QList<QPair<QString, QImage>> prontas;
    {
        const QVector<Corrida> corridas = corridasDoEvento(e.db.db(), e.evento);
        const QImage fundo = fundoFaixa();
        for (const Corrida &r : corridas) {
            const Faixa f = faixaDe(corridas, r);
            prontas.append({nomeFaixa(f), desenhaFaixa(f, fundo)});
        }
    }
    // The floor writes into its own subfolder under the same names, so it never overwrites the
    // strips.
    const QString base = e.pasta + QStringLiteral("base/");
    QDir().mkpath(base);
    alternate(
        state,
        [&] {
            const QVector<Corrida> corridas = corridasDoEvento(e.db.db(), e.evento);
            const QImage fundo = fundoFaixa();
            int gravadas = 0;
            for (const Corrida &r : corridas) {
                const Faixa f = faixaDe(corridas, r);
                gravadas += gravaImagem(desenhaFaixa(f, fundo), e.pasta + nomeFaixa(f), "png", kQualidadePng, nullptr);
            }
            // One written file per run, 500 in all, or the benchmark is marked with an error.
            if (gravadas != 500)
                state.SkipWithError("not every strip was written");
        },
        [&] {
            int gravadas = 0;
            for (const auto &[nome, imagem] : prontas)
                gravadas += gravaImagem(imagem, base + nome, "png", kQualidadePng, nullptr);
            if (gravadas != 500)
                state.SkipWithError("not every strip of the floor was written");
        });
}
// Manual time: the station's side over 5 iterations.
BENCHMARK(BM_FaixasDoEvento500)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// Composing alone, no file: 500 strips.
static void BM_Desenha500(benchmark::State &state)
{
    Evento &e = keptForTheRun<Evento>();
    // The reading happens once, before the loop, so only the drawing is timed.
    const QVector<Corrida> corridas = corridasDoEvento(e.db.db(), e.evento);
    const QImage fundo = fundoFaixa();
    for (auto _ : state)
        for (const Corrida &r : corridas)
            benchmark::DoNotOptimize(desenhaFaixa(faixaDe(corridas, r), fundo));
}
BENCHMARK(BM_Desenha500)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// One strip's PNG into memory; bytes reported as png_bytes.
static void BM_PngDeUmaFaixa(benchmark::State &state)
{
    Evento &e = keptForTheRun<Evento>();
    const QVector<Corrida> corridas = corridasDoEvento(e.db.db(), e.evento);
    const QImage img = desenhaFaixa(faixaDe(corridas, corridas.first()), fundoFaixa());
    qint64 bytes = 0;
    for (auto _ : state) {
        // A new buffer each iteration, so bytes ends as the size of a single PNG.
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        escrevePng(img, &b, nullptr);
        bytes = b.size();
    }
    state.counters["png_bytes"] = double(bytes);
}
BENCHMARK(BM_PngDeUmaFaixa)->Unit(benchmark::kMillisecond);

// From the commit of a saved pair to "ao_vivo.png" in place: the queued
// slot's reading and the worker's drawing and writing.
static void BM_AoVivoAposCommit(benchmark::State &state)
{
    Temporada &t = keptForTheRun<Temporada>();
    QSignalSpy gravado(t.vivo.get(), &AoVivo::gravado);
    int segundo = 0;
    for (auto _ : state) {
        // The two inserts and their commit stay outside the timing. Each pair's hour is 10 s later
        // than the last, so the 30th iteration saves at 23:04:50.
        state.PauseTiming();
        const QTime hora = QTime(23, 0).addSecs(segundo++ * 10);
        store::Transacao tr(t.db.db());
        QList<int> salvos;
        for (int lado = 0; lado < 2; ++lado) {
            QSqlQuery q = store::exec(
                t.db.db(),
                QStringLiteral("insert into resultados (cod_evento, cod_veiculo, cod_categoria, lado_pista, "
                               "status, bateria, data, hora, reacao, tpes, t100, tpista, vel_final, tfinal) "
                               "values (?, ?, ?, ?, 'Valido', '1', '2024-03-05', ?, 0.2, 1.9, 5.1, 7.4, 180, ?) "
                               "returning codigo"),
                {t.evento, lado ? t.v2 : t.v1, t.categ, lado ? QStringLiteral("Direita") : QStringLiteral("Esquerda"),
                 hora, 7.6 + lado * 0.1});
            // 0 stands in the list when no code is returned.
            salvos << (q.next() ? q.value(0).toInt() : 0);
        }
        tr.commit();
        state.ResumeTiming();
        // Waits for one more "gravado" than before the call. Each wait runs the event loop for up
        // to 5 s; a timeout marks the error and leaves the loop.
        const int antes = int(gravado.size());
        t.vivo->runSaved(salvos);
        while (gravado.size() == antes)
            if (!gravado.wait(5000)) {
                state.SkipWithError("ao_vivo.png was not written");
                break;
            }
    }
}
// Real time, since the drawing and writing run on the worker.
BENCHMARK(BM_AoVivoAposCommit)->Unit(benchmark::kMillisecond)->Iterations(30)->UseRealTime();

// No set-up: each fixture is made by keptForTheRun on its first use and released before the
// application object at exit.
int main(int argc, char **argv) { return runBenchmarks(argc, argv); }
