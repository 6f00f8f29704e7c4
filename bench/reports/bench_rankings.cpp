// The rankings and lists of one event on a whole season's database (2,000
// cars, 50,000 runs): read, laid out and written to PDF, as the operator
// waits for them after choosing the menu entry. Beside the speed
// classification, alternating, the bare SQL of the same statements and the
// same rows laid out bare into a PDF; the driver chart alone.

#include "BareListing.h"
#include "BenchMain.h"
#include "ListasEvento.h"
#include "Rankings.h"
#include "Records.h"
#include "Render.h"
#include "SampleData.h"
#include "TemposPiloto.h"
#include "TestDatabase.h"

#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

struct Season {
    TestDatabase db{schema::SeedSize::Season};
    QTemporaryDir out;
    int codCampeonato = 0, codEvento = 0, codVeiculo = 0;
    listagens::Cabecalho cab;

    Season()
    {
        if (!db.isValid())
            qFatal("%s", qPrintable(db.error()));
        QSqlQuery q(db.db());
        // the latest event of the first championship, and one of its cars
        q.exec("select first 1 e.codigo, e.cod_campeonato from evento e join resultados r on r.cod_evento = e.codigo "
               "order by e.data desc, e.codigo");
        q.next();
        codEvento = q.value(0).toInt();
        codCampeonato = q.value(1).toInt();
        q.exec(QStringLiteral("select first 1 cod_veiculo from resultados where cod_evento=%1").arg(codEvento));
        q.next();
        codVeiculo = q.value(0).toInt();
        cab.logo = samples::logo();
        cab.organizador = samples::organizador();
        cab.evento = samples::evento();
    }
};

Season &season() { return keptForTheRun<Season>(); }

void pdf(benchmark::State &state, const rpt::Document &doc, const QString &name)
{
    state.counters["pages"] = double(doc.pages.size());
    if (!rpt::writePdf(doc, season().out.filePath(name)))
        state.SkipWithError("PDF not written");
}

void BM_VelocidadeToPdf(benchmark::State &state)
{
    Season &s = season();
    for (auto _ : state) {
        const QList<rankings::Veiculo> v = rankings::carregaVelocidade(s.db.db(), s.codEvento);
        pdf(state, rankings::velocidade(s.cab, v), "veloc.pdf");
        state.counters["cars"] = double(v.size());
    }
}
BENCHMARK(BM_VelocidadeToPdf)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same two statements bare: prepared, bound, every column of every row
// read and thrown away.
void velocidadeBare(Season &s)
{
    struct Sql {
        const char *text;
        int columns;
    };
    for (const Sql sql :
         {Sql{"select k.cod_veiculo, k.valor, v.placa, v.piloto, v.veiculo, v.cidade, v.equipe from (select "
              "cod_veiculo, max(vel_final) as valor from resultados where cod_evento=? and bateria<>'T' and tfinal>0 "
              "and status='Valido' group by cod_veiculo) k left join veiculo v on v.codigo = k.cod_veiculo order by "
              "k.valor desc nulls last, k.cod_veiculo",
              7},
          Sql{"select cod_veiculo, bateria, lado_pista, hora, status, reacao, tpes, tpenalizacao, tbonus, t50, t100, "
              "vel_final, tpista, tfinal from resultados where cod_evento=? and bateria<>'T' and tfinal>2 order by "
              "cod_veiculo, status desc, vel_final desc, codigo",
              14}}) {
        QSqlQuery q(s.db.db());
        q.setForwardOnly(true);
        q.prepare(QString::fromLatin1(sql.text));
        q.addBindValue(s.codEvento);
        q.exec();
        while (q.next())
            for (int i = 0; i < sql.columns; ++i)
                benchmark::DoNotOptimize(q.value(i));
    }
}

// The speed classification's reading, then the same statements bare,
// alternating in each iteration.
void BM_VelocidadeSqlVsBare(benchmark::State &state)
{
    Season &s = season();
    alternate(
        state, [&] { benchmark::DoNotOptimize(rankings::carregaVelocidade(s.db.db(), s.codEvento)); },
        [&] { velocidadeBare(s); });
}
BENCHMARK(BM_VelocidadeSqlVsBare)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);

// The speed classification's rows laid out bare: each car's band (place,
// number, driver, car, top speed, town) and its runs beneath.
BareListing bareVelocidade(const Season &s, const QList<rankings::Veiculo> &veiculos)
{
    BareListing l;
    l.title = QStringLiteral("CLASSIFICAÇÃO POR VELOCIDADE - 804m");
    l.picture = s.cab.logo;
    l.heads = {QStringLiteral("B"), QStringLiteral("P"), QStringLiteral("Hora"), QStringLiteral("Status"),
               QStringLiteral("Reação"), QStringLiteral("60 pés"), QStringLiteral("Penal."), QStringLiteral("201M"),
               QStringLiteral("402M"), QStringLiteral("Vel. Final"), QStringLiteral("T. Pista"),
               QStringLiteral("Total (R+P)")};
    l.widthsMm = QList<double>(12, 16.5);
    const auto n = [](const QVariant &v) { return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 3); };
    for (int i = 0; i < veiculos.size(); ++i) {
        const rankings::Veiculo &v = veiculos[i];
        l.rows.append({{QString::number(i + 1) + QStringLiteral("º"), v.placa, v.piloto, v.veiculo,
                        QString::number(v.valor.toDouble(), 'f', 1), v.cidade},
                       15, 10, true});
        for (const rankings::Corrida &k : v.corridas)
            l.rows.append({{k.bateria, k.lado, k.hora.toString(QStringLiteral("hh:mm:ss")), k.status, n(k.reacao),
                            n(k.tpes), n(k.tpenalizacao), n(k.t50), n(k.t100), n(k.velFinal), n(k.tpista),
                            n(k.tfinal)}});
        l.rows.last().lineBelow = true;
    }
    return l;
}

// From the read cars: the speed classification laid out and written to PDF,
// then the same rows laid out bare into a PDF, alternating.
void BM_VelocidadePdfVsBare(benchmark::State &state)
{
    Season &s = season();
    const QList<rankings::Veiculo> v = rankings::carregaVelocidade(s.db.db(), s.codEvento);
    alternate(
        state, [&] { pdf(state, rankings::velocidade(s.cab, v), "veloc.pdf"); },
        [&] {
            if (!writeBarePdf(bareVelocidade(s, v), s.out.filePath(QStringLiteral("veloc-base.pdf"))))
                state.SkipWithError("the floor's PDF not written");
        });
}
BENCHMARK(BM_VelocidadePdfVsBare)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_MelhoresToPdf(benchmark::State &state)
{
    Season &s = season();
    for (auto _ : state)
        pdf(state, rankings::melhores(s.cab, rankings::carregaMelhores(s.db.db(), s.codEvento)), "melhores.pdf");
}
BENCHMARK(BM_MelhoresToPdf)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RecordsUpdateToPdf(benchmark::State &state)
{
    Season &s = season();
    for (auto _ : state)
        pdf(state, records::documento(s.cab, records::atualiza(s.db.db(), s.codCampeonato)), "records.pdf");
}
BENCHMARK(BM_RecordsUpdateToPdf)->Unit(benchmark::kMillisecond);

void BM_RankLargadasToPdf(benchmark::State &state)
{
    Season &s = season();
    for (auto _ : state)
        pdf(state, listas::rankLargadas(s.cab, listas::contaLargadas(s.db.db(), s.codCampeonato, s.codEvento)),
            "rank.pdf");
}
BENCHMARK(BM_RankLargadasToPdf)->Unit(benchmark::kMillisecond);

void BM_TemposPilotoToPdf(benchmark::State &state)
{
    Season &s = season();
    for (auto _ : state)
        pdf(state,
            tempospiloto::documento(s.cab, {}, tempospiloto::carrega(s.db.db(), s.codEvento, s.codVeiculo)),
            "piloto.pdf");
}
BENCHMARK(BM_TemposPilotoToPdf)->Unit(benchmark::kMillisecond);

// The chart of a driver with 50 runs, drawn at print resolution (300 dpi).
void BM_Grafico50Corridas(benchmark::State &state)
{
    const tempospiloto::Piloto p = samples::piloto(50);
    const double mmW = 198, mmH = tempospiloto::alturaGrafico(50);
    QImage img(int(mmW / 25.4 * 300), int(mmH / 25.4 * 300), QImage::Format_ARGB32);
    for (auto _ : state) {
        img.fill(Qt::white);
        QPainter painter(&img);
        tempospiloto::desenhaGrafico(painter, QRectF(QPointF(0, 0), img.size()), p.corridas);
    }
}
BENCHMARK(BM_Grafico50Corridas)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return runBenchmarks(argc, argv); }
