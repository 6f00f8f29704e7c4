// The classification of a whole event: 30 categories, 1,000 runs of 250 cars,
// read in two statements, laid out and written to PDF, one file per category
// as "Imprimir Todas Categorias" with PDF does. Beside its reading the bare
// SQL of the same two statements, and beside its layout and PDFs the same
// rows laid out bare, alternating, to show what each adds.

#include "BareListing.h"
#include "BenchMain.h"
#include "Classificacao.h"
#include "Render.h"
#include "TestDatabase.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// The fixture that main's set-up builds once and every benchmark reads through g_ev. It holds a
// test database with one championship, one event, 30 categories and their cars and runs, plus a
// temporary folder that receives the PDFs.
struct Evento {
    TestDatabase db;
    QTemporaryDir out;
    int codEvento = 0;
    QList<classif::Categoria> categorias;
    classif::Evento ev;

    // Binds the values by position, executes, and returns the first column of the first row, which
    // is the "returning codigo" of each statement it gets. A failed execution or a missing
    // returned row throws with the query's error text.
    int insert(QSqlQuery &q, const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        if (!q.exec() || !q.next())
            throw std::runtime_error(q.lastError().text().toStdString());
        return q.value(0).toInt();
    }

    // Every insert runs inside one transaction that is committed at the end. A throw from here
    // ends the set-up before any benchmark runs.
    Evento()
    {
        if (!db.isValid())
            throw std::runtime_error(db.error().toStdString());
        QSqlDatabase d = db.db();
        d.transaction();
        QSqlQuery q(d);
        // Each prepare replaces the statement q held before. insert with an empty list binds
        // nothing.
        q.prepare("insert into campeonato (campeonato) values ('CAMPEONATO') returning codigo");
        const int camp = insert(q, {});
        q.prepare("insert into evento (evento, data, local, cod_campeonato, comprimento_pista) "
                  "values ('ETAPA', ?, 'PISTA', ?, 201) returning codigo");
        codEvento = insert(q, {QDate(2024, 3, 5), camp});
        // One prepared statement per table, reused for every row, so the loops below only bind and
        // execute.
        QSqlQuery cat(d), car(d), run(d);
        cat.prepare("insert into categoria (sigla, categoria, cod_campeonato) values (?, ?, ?) returning codigo");
        car.prepare("insert into veiculo (placa, piloto, veiculo, cidade, equipe, cod_campeonato) "
                    "values (?, ?, 'CARRO', 'CIDADE', 'EQUIPE', ?) returning codigo");
        run.prepare("insert into resultados (cod_evento, cod_veiculo, cod_categoria, lado_pista, status, bateria, "
                    "hora, reacao, tpes, t50, t100, vel_final, tpista, tfinal) "
                    "values (?, ?, ?, 'Esquerda', ?, ?, '20:00:00', ?, 1.8, 4.1, 5.2, 180.5, ?, ?) returning codigo");
        // Counts runs across all categories and stops at 1,000. Each category takes 9 cars of 4
        // runs (36), so 27 categories give 972. Category 27 then stops after 7 cars (1,000), and
        // categories 28 and 29 get no cars at all: 250 cars in all, and two empty categories.
        int runs = 0;
        for (int c = 0; c < 30; ++c) {
            classif::Categoria k;
            // Zero-padded to two digits, so c=7 gives "C07". The sigla also names the category's
            // PDF.
            k.sigla = QStringLiteral("C%1").arg(c, 2, 10, QLatin1Char('0'));
            k.categoria = QStringLiteral("CATEGORIA %1").arg(c);
            k.codigo = insert(cat, {k.sigla, k.categoria, camp});
            categorias << k;
            for (int v = 0; v < 9 && runs < 1000; ++v) {
                // The number is c*10+v with v below 9, so no two cars share one: category 3, car 5
                // gives "35".
                const int cod = insert(car, {QString::number(c * 10 + v), QStringLiteral("PILOTO %1").arg(v), camp});
                for (int r = 0; r < 4 && runs < 1000; ++r, ++runs) {
                    // Totals step by 0.011 s over 50 values from 6.5. For v=2, r=1, c=3:
                    // (14+3+3)%50=20, so 6.72, with track time 6.52. The fourth run of each car
                    // (r==3) is "Queimou" and the others are "Valido".
                    const double total = 6.5 + 0.011 * ((v * 7 + r * 3 + c) % 50);
                    insert(run, {codEvento, cod, k.codigo, r == 3 ? "Queimou" : "Valido", QString::number(r + 1),
                                 0.2 + 0.01 * r, total - 0.2, total});
                }
            }
        }
        d.commit();
        // The header fields the documents print, set by hand to match the inserted rows.
        ev.campeonato = QStringLiteral("CAMPEONATO");
        ev.evento = QStringLiteral("ETAPA");
        ev.data = QDate(2024, 3, 5);
    }
};

// Made by main's set-up before the benchmarks start.
Evento *g_ev = nullptr;

void BM_ClassificacaoEventoToPdf(benchmark::State &state)
{
    // Reset at each iteration, so the counter reports one event's page total, not a sum over
    // iterations.
    int pages = 0;
    for (auto _ : state) {
        // A fresh copy of the empty categories each iteration, so carrega fills new lists and the
        // reading stays inside the timing.
        QList<classif::Categoria> cats = g_ev->categorias;
        classif::carrega(g_ev->db.db(), g_ev->codEvento, 0, g_ev->ev, cats);
        pages = 0;
        for (const classif::Categoria &c : cats) {
            // This skips categories 28 and 29 here.
            if (c.veiculos.isEmpty())
                continue;  // no file for a category without valid runs
            const rpt::Document doc = classif::documento(g_ev->ev, QStringLiteral("CLASSIFICAÇÃO"), c);
            pages += int(doc.pages.size());
            // A failed write marks the benchmark with an error, but the remaining categories are
            // still written.
            if (!rpt::writePdf(doc, g_ev->out.filePath(c.sigla + QStringLiteral(".pdf"))))
                state.SkipWithError("PDF not written");
        }
    }
    state.counters["pages"] = pages;
}
// Runs enough iterations to fill at least 2 seconds.
BENCHMARK(BM_ClassificacaoEventoToPdf)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A category's rows laid out bare: each car's two band lines (place, number
// and car, driver, total; town, team and both gaps) and its runs beneath.
BareListing bareCategoria(const classif::Categoria &c)
{
    BareListing l;
    l.title = QStringLiteral("CLASSIFICAÇÃO - ") + c.legenda();
    l.heads = {QStringLiteral("B"), QStringLiteral("Lado"), QStringLiteral("Hora"), QStringLiteral("Status"),
               QStringLiteral("Reação"), QStringLiteral("60 pés"), QStringLiteral("50M"), QStringLiteral("100M"),
               QStringLiteral("Vel."), QStringLiteral("T. Pista"), QStringLiteral("Total")};
    // Eleven columns of 18 mm make the 198 mm content width that writeBarePdf lays out.
    l.widthsMm = QList<double>(11, 18);
    // A null value prints as an empty cell; any other value prints with three decimals.
    const auto n = [](const QVariant &v) { return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 3); };
    // The gaps to the leader and to the previous car. For totals 6.500, 6.600 and 6.750, the third
    // car shows 0.250 and 0.150, because anterior is only updated after the car's rows are added.
    double lider = 0, anterior = 0;
    for (int i = 0; i < c.veiculos.size(); ++i) {
        const classif::Veiculo &v = c.veiculos[i];
        if (i == 0)
            lider = anterior = v.valor;
        // The first band line is 12 mm tall, 11 pt and bold, and fills four of the eleven columns.
        // The place carries a degree sign: "1°".
        l.rows.append({{QString::number(i + 1) + QChar(0x00B0), v.placa + QStringLiteral(" - ") + v.veiculo, v.piloto,
                        QString::number(v.valor, 'f', 3)},
                       12, 11, true});
        l.rows.append({{QStringLiteral("Cidade:"), v.cidade, QStringLiteral("Equipe:"), v.equipe,
                        QStringLiteral("Lider"), QString::number(v.valor - lider, 'f', 3), QStringLiteral("Anterior"),
                        QString::number(v.valor - anterior, 'f', 3)},
                       13, 8.5});
        anterior = v.valor;
        // Run rows take BareRow's defaults: 4.4 mm, 8 pt, not bold.
        for (const classif::Corrida &k : v.corridas)
            l.rows.append({{k.bateria, k.lado, k.hora.toString(QStringLiteral("hh:mm:ss")), k.status, n(k.reacao),
                            n(k.tpes), n(k.t50), n(k.t100), n(k.velFinal), n(k.tpista), n(k.tfinal)}});
        // The rule falls under the car's last row: its last run, or its second band line when it
        // has no runs.
        l.rows.last().lineBelow = true;
    }
    return l;
}

// From the read categories: each one laid out and written to its PDF, then
// the same rows laid out bare into one PDF each, alternating.
void BM_ClassificacaoEventoPdfVsBare(benchmark::State &state)
{
    // The reading happens once, outside the timing, so both sides time only the layout and the
    // writing.
    QList<classif::Categoria> cats = g_ev->categorias;
    classif::carrega(g_ev->db.db(), g_ev->codEvento, 0, g_ev->ev, cats);
    // Each iteration times the station first and the floor second. Only the station's time is
    // reported as the iteration's; the counters give both medians and their ratio.
    alternate(
        state,
        [&] {
            for (const classif::Categoria &c : cats) {
                if (c.veiculos.isEmpty())
                    continue;
                const rpt::Document doc = classif::documento(g_ev->ev, QStringLiteral("CLASSIFICAÇÃO"), c);
                if (!rpt::writePdf(doc, g_ev->out.filePath(c.sigla + QStringLiteral(".pdf"))))
                    state.SkipWithError("PDF not written");
            }
        },
        [&] {
            for (const classif::Categoria &c : cats) {
                if (c.veiculos.isEmpty())
                    continue;
                // The "-base.pdf" suffix keeps the floor from overwriting the station's file of
                // the same category.
                if (!writeBarePdf(bareCategoria(c), g_ev->out.filePath(c.sigla + QStringLiteral("-base.pdf"))))
                    state.SkipWithError("the floor's PDF not written");
            }
        });
}
// Manual time: the reported time is only the station's side, over a fixed 8 iterations.
BENCHMARK(BM_ClassificacaoEventoPdfVsBare)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

void BM_ClassificacaoEventoLayout(benchmark::State &state)
{
    for (auto _ : state) {
        QList<classif::Categoria> cats = g_ev->categorias;
        classif::carrega(g_ev->db.db(), g_ev->codEvento, 0, g_ev->ev, cats);
        // Empty categories are laid out here too, unlike in the PDF benchmarks.
        for (const classif::Categoria &c : cats)
            benchmark::DoNotOptimize(classif::documento(g_ev->ev, QStringLiteral("CLASSIFICAÇÃO"), c));
    }
}
BENCHMARK(BM_ClassificacaoEventoLayout)->Unit(benchmark::kMillisecond);

// The same two statements bare: prepared, bound, every column of every row
// read and thrown away.
void bareSql(const QString &rank)
{
    // The ranking is read as 8 columns and the runs statement as its 16 listed columns. Each
    // statement gets a single bound value, the event's code, so rank must carry exactly one
    // positional placeholder.
    for (const auto &[sql, columns] :
         {std::pair<QString, int>{rank, 8},
          {QStringLiteral("select cod_categoria, cod_veiculo, codigo, bateria, lado_pista, hora, status, dial, reacao, "
                          "tpes, t50, t100, vel_final, tpista, tfinal, vel_inicial from resultados where cod_evento=? "
                          "and bateria<>'T' order by cod_categoria, cod_veiculo, status desc, codigo asc"),
           16}}) {
        QSqlQuery q(g_ev->db.db());
        q.setForwardOnly(true);
        q.prepare(sql);
        q.addBindValue(g_ev->codEvento);
        // The result is not checked; a statement that fails yields no rows to read.
        q.exec();
        while (q.next())
            for (int i = 0; i < columns; ++i)
                benchmark::DoNotOptimize(q.value(i));
    }
}

// The event's reading (its two statements, the categories filled), then the
// same statements bare, alternating in each iteration.
void BM_ClassificacaoEventoCarregaVsBare(benchmark::State &state)
{
    const classif::Evento &ev = g_ev->ev;
    // Only the first entry's ranking is built. Its named parameter becomes a positional one so
    // bareSql can bind it with addBindValue.
    const classif::Entrada e = classif::entradas(ev.comprimento, ev.s50m, ev.s100m).first();
    QString rank = classif::sqlRanking(e, ev.lancada, false).join('\n');
    rank.replace(":cod_evento", "?");
    alternate(
        state,
        [&] {
            QList<classif::Categoria> cats = g_ev->categorias;
            classif::carrega(g_ev->db.db(), g_ev->codEvento, 0, ev, cats);
            benchmark::DoNotOptimize(cats);
        },
        [&] { bareSql(rank); });
}
// Manual time: the reported time is the station's reading alone, over 60 iterations.
BENCHMARK(BM_ClassificacaoEventoCarregaVsBare)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);

}  // namespace

int main(int argc, char **argv)
{
    // The fixture is built after the application object exists and before the benchmarks are
    // initialized.
    return runBenchmarks(argc, argv, [] { g_ev = new Evento; });
}
