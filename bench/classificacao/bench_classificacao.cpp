// The classification of a whole event: 30 categories, 1,000 runs of 250 cars,
// read in two statements, laid out and written to PDF, one file per category
// as "Imprimir Todas Categorias" with PDF does. Beside it the bare SQL of the
// same two statements, to show what the report itself adds.

#include "BenchMain.h"
#include "Classificacao.h"
#include "Render.h"
#include "TestDatabase.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

struct Evento {
    TestDatabase db;
    QTemporaryDir out;
    int codEvento = 0;
    QList<classif::Categoria> categorias;
    classif::Evento ev;

    int insert(QSqlQuery &q, const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        if (!q.exec() || !q.next())
            throw std::runtime_error(q.lastError().text().toStdString());
        return q.value(0).toInt();
    }

    Evento()
    {
        if (!db.isValid())
            throw std::runtime_error(db.error().toStdString());
        QSqlDatabase d = db.db();
        d.transaction();
        QSqlQuery q(d);
        q.prepare("insert into campeonato (campeonato) values ('CAMPEONATO') returning codigo");
        const int camp = insert(q, {});
        q.prepare("insert into evento (evento, data, local, cod_campeonato, comprimento_pista) "
                  "values ('ETAPA', ?, 'PISTA', ?, 201) returning codigo");
        codEvento = insert(q, {QDate(2024, 3, 5), camp});
        QSqlQuery cat(d), car(d), run(d);
        cat.prepare("insert into categoria (sigla, categoria, cod_campeonato) values (?, ?, ?) returning codigo");
        car.prepare("insert into veiculo (placa, piloto, veiculo, cidade, equipe, cod_campeonato) "
                    "values (?, ?, 'CARRO', 'CIDADE', 'EQUIPE', ?) returning codigo");
        run.prepare("insert into resultados (cod_evento, cod_veiculo, cod_categoria, lado_pista, status, bateria, "
                    "hora, reacao, tpes, t50, t100, vel_final, tpista, tfinal) "
                    "values (?, ?, ?, 'Esquerda', ?, ?, '20:00:00', ?, 1.8, 4.1, 5.2, 180.5, ?, ?) returning codigo");
        int runs = 0;
        for (int c = 0; c < 30; ++c) {
            classif::Categoria k;
            k.sigla = QStringLiteral("C%1").arg(c, 2, 10, QLatin1Char('0'));
            k.categoria = QStringLiteral("CATEGORIA %1").arg(c);
            k.codigo = insert(cat, {k.sigla, k.categoria, camp});
            categorias << k;
            for (int v = 0; v < 9 && runs < 1000; ++v) {
                const int cod = insert(car, {QString::number(c * 10 + v), QStringLiteral("PILOTO %1").arg(v), camp});
                for (int r = 0; r < 4 && runs < 1000; ++r, ++runs) {
                    const double total = 6.5 + 0.011 * ((v * 7 + r * 3 + c) % 50);
                    insert(run, {codEvento, cod, k.codigo, r == 3 ? "Queimou" : "Valido", QString::number(r + 1),
                                 0.2 + 0.01 * r, total - 0.2, total});
                }
            }
        }
        d.commit();
        ev.campeonato = QStringLiteral("CAMPEONATO");
        ev.evento = QStringLiteral("ETAPA");
        ev.data = QDate(2024, 3, 5);
    }
};

Evento *g_ev = nullptr;

void BM_ClassificacaoEventoToPdf(benchmark::State &state)
{
    int pages = 0;
    for (auto _ : state) {
        QList<classif::Categoria> cats = g_ev->categorias;
        classif::carrega(g_ev->db.db(), g_ev->codEvento, 0, g_ev->ev, cats);
        pages = 0;
        for (const classif::Categoria &c : cats) {
            if (c.veiculos.isEmpty())
                continue;  // no file for a category without valid runs
            const rpt::Document doc = classif::documento(g_ev->ev, QStringLiteral("CLASSIFICAÇÃO"), c);
            pages += int(doc.pages.size());
            if (!rpt::writePdf(doc, g_ev->out.filePath(c.sigla + QStringLiteral(".pdf"))))
                state.SkipWithError("PDF not written");
        }
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ClassificacaoEventoToPdf)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ClassificacaoEventoLayout(benchmark::State &state)
{
    for (auto _ : state) {
        QList<classif::Categoria> cats = g_ev->categorias;
        classif::carrega(g_ev->db.db(), g_ev->codEvento, 0, g_ev->ev, cats);
        for (const classif::Categoria &c : cats)
            benchmark::DoNotOptimize(classif::documento(g_ev->ev, QStringLiteral("CLASSIFICAÇÃO"), c));
    }
}
BENCHMARK(BM_ClassificacaoEventoLayout)->Unit(benchmark::kMillisecond);

void BM_ClassificacaoEventoCarrega(benchmark::State &state)
{
    for (auto _ : state) {
        QList<classif::Categoria> cats = g_ev->categorias;
        classif::carrega(g_ev->db.db(), g_ev->codEvento, 0, g_ev->ev, cats);
        benchmark::DoNotOptimize(cats);
    }
}
BENCHMARK(BM_ClassificacaoEventoCarrega)->Unit(benchmark::kMillisecond);

// The same two statements read row by row and thrown away: the floor.
void BM_BareSqlSameQueries(benchmark::State &state)
{
    QList<classif::Categoria> one = g_ev->categorias;
    const classif::Entrada e = classif::entradas(201, "50M", "100M").first();
    QString rank = classif::sqlRanking(e, false, false).join('\n');
    rank.replace(":cod_evento", "?");
    for (auto _ : state) {
        int rows = 0;
        QSqlQuery q(g_ev->db.db());
        q.setForwardOnly(true);
        q.prepare(rank);
        q.addBindValue(g_ev->codEvento);
        q.exec();
        while (q.next())
            rows += q.value(2).toDouble() > 0;
        QSqlQuery r(g_ev->db.db());
        r.setForwardOnly(true);
        r.prepare("select cod_categoria, cod_veiculo, codigo, bateria, lado_pista, hora, status, reacao, tpes, t50, "
                  "t100, vel_final, tpista, tfinal, vel_inicial from resultados where cod_evento=? and bateria<>'T' "
                  "order by cod_categoria, cod_veiculo, status desc, codigo asc");
        r.addBindValue(g_ev->codEvento);
        r.exec();
        while (r.next())
            rows += r.value(13).toDouble() > 0;
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_BareSqlSameQueries)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] { g_ev = new Evento; });
}
