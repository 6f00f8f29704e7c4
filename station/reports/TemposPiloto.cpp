/*
 * Loads one vehicle's runs of an event and lays them out as the "RESULTADOS DO PILOTO" report.
 * carrega fills a Piloto from two queries. documento turns it into three parts: a page header with
 * the vehicle line, a table of the runs that have a track time, and a summary band whose painter
 * calls desenhaGrafico with every loaded run. alturaGrafico sizes that band and desenhaGrafico
 * draws into it, so both rely on the same legend arithmetic of kPorLinha, kAlturaBarras and
 * kLinhaLegenda.
 */
#include "TemposPiloto.h"

#include "ColunasRelatorio.h"
#include "Formats.h"
#include "SqlExec.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPainter>
#include <QSqlQuery>
#include <QValueAxis>
#include <cmath>

using rpt::Band;
using rpt::Style;

namespace tempospiloto {

Piloto carrega(const QSqlDatabase &db, int codEvento, int codVeiculo)
{
    Piloto p;
    // A non-positive code, or a code with no vehicle row, returns a Piloto with codVeiculo 0 and
    // no runs; documento then leaves out the subtitle and the vehicle line.
    if (codVeiculo <= 0)
        return p;
    {
        QSqlQuery v = store::exec(db, QStringLiteral("select codigo, placa, piloto, veiculo, equipe from veiculo "
                                                     "where codigo=?"),
                                  {codVeiculo});
        if (!v.next())
            return p;
        p.codVeiculo = v.value(0).toInt();
        p.placa = v.value(1).toString();
        p.piloto = v.value(2).toString();
        p.veiculo = v.value(3).toString();
        p.equipe = v.value(4).toString();
    }
    // The chart takes every run but training ones, each once (the shark-tank
    // copy is the same run); the lines leave out runs without a track time.
    QSqlQuery q = store::exec(
        db,
        QStringLiteral("select r.bateria, r.lado_pista, c.categoria, r.status, r.data, r.hora, ") + tempos::colunas(QStringLiteral("r"))
            + QStringLiteral(" from resultados r left join categoria c on c.codigo = r.cod_categoria"
                             " where r.cod_evento=? and r.cod_veiculo=? and r.bateria<>'T' and ")
            + tempos::semCopiaShark(QStringLiteral("r"))
            + QStringLiteral(" order by r.data desc, r.hora desc, r.codigo desc"),
        {codEvento, codVeiculo});
    q.setForwardOnly(true);
    while (q.next()) {
        Corrida c;
        c.bateria = q.value(0).toString();
        c.lado = q.value(1).toString();
        c.categoria = q.value(2).toString();
        c.status = q.value(3).toString();
        c.data = q.value(4).toDate();
        c.hora = q.value(5).toTime();
        // tempos::le reads the time columns that tempos::colunas placed after the six fixed ones,
        // hence index 6; the cast assigns only the Tempos part of the run.
        static_cast<tempos::Tempos &>(c) = tempos::le(q, 6);
        // A run is listed in the table only with a track time above 1; runs with a null or smaller
        // TPISTA stay in corridas and are still drawn in the chart.
        c.listada = !c.tpista.isNull() && c.tpista.toDouble() > 1;
        p.corridas.append(c);
    }
    return p;
}

QString diferenca(const QVariant &maior, const QVariant &menor)
{
    // A zero subtracted value gives 0 instead of the whole larger time: TPES 0 and T100 6,5 show
    // 0, while TPES 4,0 and T100 6,5 show 2,5.
    const double m = menor.toDouble();
    return fmt::commaForm(m == 0 ? 0.0 : maior.toDouble() - m);
}

namespace {

// Bar colours are picked by run index modulo the ten entries, so the eleventh run reuses the first
// colour; the legend swatches use the same index.
const QColor kCores[] = {QColor(0x1f, 0x5f, 0xbf), QColor(0xd9, 0x3a, 0x2b), QColor(0x2e, 0x9e, 0x44),
                         QColor(0xf0, 0xa2, 0x02), QColor(0x7b, 0x3f, 0xa8), QColor(0x14, 0x9c, 0xa8),
                         QColor(0x8c, 0x5a, 0x2b), QColor(0xe0, 0x5f, 0xa8), QColor(0x55, 0x55, 0x55),
                         QColor(0x9a, 0xb8, 0x1c)};
constexpr int kPorLinha = 6;          // legend entries per row
constexpr double kAlturaBarras = 85;  // mm
constexpr double kLinhaLegenda = 4.5; // mm

QString rotulo(const Corrida &c) { return c.hora.isValid() ? c.hora.toString(QStringLiteral("hh:mm:ss")) : QString(); }

}  // namespace

double alturaGrafico(int runs)
{
    // Rows are a ceiling division with at least one row: 13 runs give (13+5)/6 = 3 rows and
    // 85+2+13,5 = 100,5 mm; zero runs still reserve one row, 91,5 mm.
    const int linhas = (std::max(runs, 1) + kPorLinha - 1) / kPorLinha;
    return kAlturaBarras + 2 + linhas * kLinhaLegenda;
}

void desenhaGrafico(QPainter &p, const QRectF &rect, const QList<Corrida> &corridas)
{
    if (corridas.isEmpty() || rect.isEmpty())
        return;
    // The rectangle is taken as alturaGrafico mm tall, and this one scale converts mm to device
    // units for the bars, the legend and the width.
    const double k = rect.height() / alturaGrafico(int(corridas.size()));  // device units per mm
    // The chart is laid out in a logical size at 96 dpi, the width in mm and kAlturaBarras each
    // times 96/25,4; scene.render scales it back onto the page.
    const QSizeF logico(rect.width() / k * 96 / 25.4, kAlturaBarras * 96 / 25.4);  // chart laid out at 96 dpi

    QGraphicsScene scene;
    auto *chart = new QChart;
    scene.addItem(chart);
    chart->resize(logico);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));  // 7,5 as on the rest of the page
    chart->setLocalizeNumbers(true);
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundRoundness(0);
    chart->setDropShadowEnabled(false);
    chart->legend()->hide();  // drawn below, in rows: fifty runs do not fit one line
    chart->setMargins(QMargins(8, 4, 4, 2));
    auto *series = new QBarSeries;
    series->setLabelsVisible(false);
    double maior = 0;
    for (int i = 0; i < corridas.size(); ++i) {
        const Corrida &c = corridas[i];
        auto *set = new QBarSet(rotulo(c));
        // Six bars per run, in the order of the axis categories below; a null value becomes a
        // zero-height bar, and maior keeps the tallest bar for the axis range.
        for (const QVariant &v : {c.reacao, c.tpes, c.t50, c.t100, c.tpista, c.tfinal}) {
            const double d = v.toDouble();
            *set << d;
            maior = std::max(maior, d);
        }
        set->setColor(kCores[i % std::size(kCores)]);
        set->setBorderColor(kCores[i % std::size(kCores)]);
        series->append(set);
    }
    chart->addSeries(series);
    auto *x = new QBarCategoryAxis;
    x->append({QStringLiteral("REACAO"), QStringLiteral("60P"), QStringLiteral("50M"), QStringLiteral("100M"),
               QStringLiteral("PISTA"), QStringLiteral("TOTAL(R+P)")});
    auto *y = new QValueAxis;
    // Steps of half a second; a false start's 99.999 would make that a
    // wall of lines, so the step grows until about forty remain.
    double passo = 0.5;
    // A false start of 99,999 gives 200 steps at 0,5, then 100 at 1, 50 at 2 and 25 at 4, where
    // the loop stops.
    while (maior / passo > 40)
        passo *= 2;
    // Fixed ticks over a range of whole steps: the dynamic kind leaves no
    // room for its labels in this Qt.
    const int passos = std::max(1, int(std::ceil(maior / passo - 1e-9)));
    y->setRange(0, passos * passo);
    y->setTickCount(passos + 1);
    y->setLabelFormat(QStringLiteral("%.1f"));
    y->setTruncateLabels(false);
    QFont f = x->labelsFont();
    f.setPixelSize(10);
    x->setLabelsFont(f);
    y->setLabelsFont(f);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);

    // The chart lays itself out on a posted event; painted at once it would
    // still have the axis widths of its first, empty layout.
    QCoreApplication::sendPostedEvents(chart, QEvent::LayoutRequest);
    if (chart->layout())
        chart->layout()->activate();
    // The bars take the top kAlturaBarras mm of the rectangle; the legend starts 2 mm lower, the
    // same 2 mm that alturaGrafico adds.
    const QRectF alvo(rect.topLeft(), QSizeF(rect.width(), kAlturaBarras * k));
    scene.render(&p, alvo, QRectF(QPointF(0, 0), logico));

    // The legend: a swatch and the run's time of day, row after row.
    QFont lf(QString::fromLatin1(rpt::kDefaultFamily));
    lf.setPixelSize(std::max(1, int(2.6 * k)));
    p.setFont(lf);
    const double colW = rect.width() / kPorLinha;
    for (int i = 0; i < corridas.size(); ++i) {
        // Entry i goes to column i % 6 and row i / 6, matching alturaGrafico's row count: run
        // index 7 sits in the second row, second column.
        const double cx = rect.left() + (i % kPorLinha) * colW + 4 * k;
        const double cy = rect.top() + (kAlturaBarras + 2 + (i / kPorLinha) * kLinhaLegenda) * k;
        p.fillRect(QRectF(cx, cy + 0.8 * k, 3 * k, 3 * k), kCores[i % std::size(kCores)]);
        p.setPen(Qt::black);
        p.drawText(QRectF(cx + 4.5 * k, cy, colW - 9 * k, kLinhaLegenda * k), Qt::AlignLeft | Qt::AlignVCenter,
                   rotulo(corridas[i]));
    }
}

rpt::Document documento(const listagens::Cabecalho &c, const Legendas &l, const Piloto &pil)
{
    rpt::Report r;
    r.title = QStringLiteral("RESULTADOS DO PILOTO");
    r.page = reports::paginaA4();
    const double w = r.page.contentWidth();
    reports::Cabecalho h = listagens::cabecalhoPagina(c, r.title, false);
    if (pil.codVeiculo > 0)
        h.subtitulo = QStringLiteral("#") + pil.placa + QStringLiteral(" - ") + pil.piloto;
    const rpt::PageFn base = reports::pageHeader(h);
    const QString carro = pil.codVeiculo > 0
                              ? QStringLiteral("Veiculo: ") + pil.veiculo + QStringLiteral(" | Equipe: ") + pil.equipe
                              : QString();
    // The header draws the shared header first, then appends the vehicle and team line under the
    // height it left, adding 5,5 mm so the column header starts below it.
    r.pageHeader = [base, carro, w](Band &b, const rpt::PageInfo &p) {
        base(b, p);
        if (!carro.isEmpty()) {
            b.text(QRectF(0, b.height, w, 4.5), carro, Style().size(9).center());
            b.height += 5.5;
        }
    };
    const reports::Colunas cols(
        {{QStringLiteral("B"), 6},         {QStringLiteral("P"), 14},          {QStringLiteral("Hora"), 14},
         {QStringLiteral("Categoria"), 30}, {QStringLiteral("Status"), 15},     {QStringLiteral("Reação"), 12},
         {QStringLiteral("Tempo"), 13, QStringLiteral("60 pés")},
         {QStringLiteral("Difer."), 15, QStringLiteral("60ft - 100m")},
         {QStringLiteral("Tempo"), 13, l.s100m},
         {QStringLiteral("Difere."), 13, QStringLiteral("100-201")},
         {QStringLiteral("V. Final"), 13, QStringLiteral("km/h")},
         {QStringLiteral("Tempo"), 13, QString::number(l.comprimento) + QStringLiteral("M")},
         {QStringLiteral("Total"), 14, QStringLiteral("R + P")}},
        w);
    r.columnHeader = [cols](Band &b) {
        b.height = 8.5;
        cols.faixa(b, 0, 7.5, 6.5);
    };
    // Only listed runs become rows, in carrega's newest-first order; the chart takes every loaded
    // run, listed or not.
    QList<Corrida> linhas;
    for (const Corrida &k : pil.corridas)
        if (k.listada)
            linhas << k;
    r.rows(linhas, [cols, w](Band &b, const Corrida &k) {
        b.height = 4.4;
        const QString hora = k.hora.isValid() ? k.hora.toString(QStringLiteral("hh:mm:ss")) : QString();
        // Difer. is T100 - TPES and Difere. is TPISTA - T100, both through diferenca.
        cols.linha(b, 0, 4.4,
                   {k.bateria, k.lado, hora, k.categoria, k.status, reports::tempoOuVazio(k.reacao),
                    reports::tempoOuVazio(k.tpes), diferenca(k.t100, k.tpes), reports::tempoOuVazio(k.t100),
                    diferenca(k.tpista, k.t100), reports::velocidadeOuVazio(k.velFinal),
                    reports::tempoOuVazio(k.tpista), reports::tempoOuVazio(k.tfinal)},
                   {12}, 7.5);
        b.hline(4.4, 0, w, 0.1, Qt::DotLine);
    });
    const QList<Corrida> grafico = pil.corridas;
    // With no runs the summary stays unset, so no empty chart band is printed.
    if (!grafico.isEmpty())
        r.summary = [grafico, w](Band &b) {
            const double h = alturaGrafico(int(grafico.size()));
            // The band is the chart height plus 4 mm, with the chart drawn 3 mm below the band's
            // top.
            b.height = h + 4;
            b.custom(QRectF(0, 3, w, h),
                     [grafico](QPainter &p, const QRectF &rect) { desenhaGrafico(p, rect, grafico); });
        };
    reports::Rodape rod;
    rod.impresso = c.impresso;
    rod.resultados = true;
    r.pageFooter = reports::pageFooter(rod);
    return r.layout();
}

}  // namespace tempospiloto
