/*
 * Renders one car's page within an event, and the same facts as JSON. pagina::carro builds the
 * HTML with Html in three parts: the header with the live-follow link, the runs, and the history
 * section, whose SVG chart is drawn on the server. dados::carro emits the runs and history as JSON
 * objects. The car's lancada flag decides throughout whether values show as speed in km/h or as
 * time in seconds, and which way the chart points.
 */
#include "PaginaCarro.h"

#include "Formats.h"
#include "PaginaChave.h"
#include "PaginaComum.h"
#include "SitePages.h"

#include <QJsonArray>
#include <QUrl>
#include <algorithm>

namespace site {

namespace {

using namespace pagina::comum;
using pagina::tempo;
using pagina::velocidade;

// The car's title is "#", then the plate, then the driver; it serves as both the h1 and the
// document title.
QString nomeCarro(const CarroPagina &c) { return QLatin1Char('#') + c.placa + QLatin1Char(' ') + c.piloto; }

// A history entry's value as the page prints it: the best total, or the top
// speed in a rolling-start championship.
QString valorHistorico(const CarroPagina &c, double valor)
{
    return c.lancada ? velocidade(valor) + QStringLiteral(" km/h") : tempo(valor) + QStringLiteral(" s");
}

QString rotuloHistorico(const EventoHistorico &h)
{
    // The event name with its date in parentheses, used to label each point in the chart's
    // description.
    return h.evento + QStringLiteral(" (") + fmt::dateForm(h.data) + QLatin1Char(')');
}

void cabecalho(Html &h, const EventoPagina &e, const CarroPagina &c)
{
    h.abre("p", {{"class", "sub"}}).el("a", e.ev.evento, {{"href", urlEvento(e.conta, e.codigo)}}).fecha("p");
    h.el("h1", nomeCarro(c));
    QString sub = c.veiculo;
    // The vehicle comes first, then the city and the team, each only when non-empty, joined by " ·
    // ".
    for (const QString &s : {c.cidade, c.equipe})
        if (!s.isEmpty())
            sub += QStringLiteral(" · ") + s;
    h.el("p", sub, {{"class", "sub"}});
    pagina::proximoDuelo(h, e, c.proximo);
    if (!c.detalhes.isEmpty())
        h.el("p", c.detalhes, {{"class", "detalhes"}});
    // Without its script the link opens the live page, which follows the car.
    h.abre("p").el("a", QStringLiteral("Seguir ao vivo"),
                   {{"id", "seguir"}, {"class", "seguir"}, {"data-n", c.placa}, {"data-p", c.piloto},
                    {"href", QStringLiteral("/ao-vivo?seguir=") + QString::fromLatin1(QUrl::toPercentEncoding(c.placa)) +
                                 QStringLiteral("&nome=") + QString::fromLatin1(QUrl::toPercentEncoding(c.piloto))}})
        .fecha("p")
        .fixo("<script src=\"/seguir.js\"></script>");
}

void corridas(Html &h, const EventoPagina &e, const CarroPagina &c)
{
    // With no runs, a single sentence stands in for the list; otherwise each run is rendered by
    // artigo.
    if (c.corridas.isEmpty())
        h.el("p", QStringLiteral("Nenhuma passada neste evento."));
    for (const CarroCorrida &r : c.corridas)
        artigo(h, e, r, true);
}

// The best value of each event as a line over the events, oldest on the
// left: drawn here as SVG, so it shows without JavaScript; its title and
// description say the same as the list beside it.
void grafico(Html &h, const CarroPagina &c)
{
    const int largura = 320, altura = 140, margemX = 36, topo = 26, base = 112;
    const QList<EventoHistorico> &lista = c.historico;
    // The list must not be empty, because first() is read without a check; historico returns
    // before calling here when the history is empty.
    double menor = lista.first().valor, maior = menor;
    for (const EventoHistorico &e : lista) {
        menor = std::min(menor, e.valor);
        maior = std::max(maior, e.valor);
    }
    const double faixa = maior - menor;
    QStringList pontos, descricao;
    QList<std::pair<double, double>> xy;
    for (int i = 0; i < lista.size(); ++i) {
        // Points spread evenly between the margins: with three events x is 36, 160 and 284, and a
        // single event sits at the centre, 160.
        const double x = lista.size() == 1 ? largura / 2.0
                                           : margemX + i * double(largura - 2 * margemX) / double(lista.size() - 1);
        // Quicker (or faster, by speed) is higher on the chart.
        double t = faixa > 0 ? (lista[i].valor - menor) / faixa : 0.5;
        // t runs from 0 at the smallest value to 1 at the largest; when all values are equal, t is
        // 0.5 and every point sits at y = 69, half way between topo and base.
        if (c.lancada)
            t = 1 - t;
        // y maps t onto the range from topo to base: t = 0 gives 26 and t = 1 gives 112, since SVG
        // y grows downwards.
        const double y = topo + t * (base - topo);
        xy.append({x, y});
        pontos << QString::number(x, 'f', 1) + QLatin1Char(',') + QString::number(y, 'f', 1);
        descricao << rotuloHistorico(lista[i]) + QStringLiteral(": ") + valorHistorico(c, lista[i].valor);
    }
    // Events of one season need no year; a history across seasons does, or
    // "13/12" before "15/11" reads as out of order.
    const bool variosAnos = lista.first().data.year() != lista.last().data.year();
    // Only the first and last dates are compared, so the list is expected in date order.
    const QString formaData = variosAnos ? QStringLiteral("dd/MM/yy") : QStringLiteral("dd/MM");
    const QString titulo = c.lancada ? QStringLiteral("Maior velocidade por evento")
                                     : QStringLiteral("Melhor tempo total por evento");
    // The svg is labelled by its title and desc ids, so a screen reader reads the same values as
    // the list; the axis line sits 6 below base, at y = 118.
    h.abre("figure", {{"class", "grafico"}})
        .abre("svg", {{"xmlns", QStringLiteral("http://www.w3.org/2000/svg")},
                      {"viewBox", QStringLiteral("0 0 %1 %2").arg(largura).arg(altura)},
                      {"role", QStringLiteral("img")},
                      {"aria-labelledby", QStringLiteral("grafico-t grafico-d")}})
        .el("title", titulo, {{"id", "grafico-t"}})
        .el("desc", descricao.join(QStringLiteral("; ")), {{"id", "grafico-d"}})
        .abre("line", {{"x1", "0"}, {"y1", QString::number(base + 6)}, {"x2", QString::number(largura)},
                       {"y2", QString::number(base + 6)}, {"class", "eixo"}})
        .fecha("line");
    // A line needs at least two points; a single event shows as a lone dot.
    if (lista.size() > 1)
        h.abre("polyline", {{"points", pontos.join(QLatin1Char(' '))}, {"class", "linha"}}).fecha("polyline");
    for (int i = 0; i < lista.size(); ++i) {
        const QString x = QString::number(xy[i].first, 'f', 1);
        // Each point gets a dot, its value 8 units above it, and its date along the bottom at y =
        // 136.
        h.abre("circle", {{"cx", x}, {"cy", QString::number(xy[i].second, 'f', 1)}, {"r", "4"}})
            .fecha("circle")
            .el("text", c.lancada ? velocidade(lista[i].valor) : tempo(lista[i].valor),
                {{"x", x}, {"y", QString::number(xy[i].second - 8, 'f', 1)}, {"text-anchor", "middle"}})
            .el("text", lista[i].data.toString(formaData),
                {{"x", x}, {"y", QString::number(altura - 4)}, {"text-anchor", "middle"}, {"class", "data"}});
    }
    h.fecha("svg").el("figcaption", titulo + (c.lancada ? QStringLiteral(" (km/h)") : QStringLiteral(" (s)"))).fecha("figure");
}

void historico(Html &h, const EventoPagina &e, int codVeiculo, const CarroPagina &c)
{
    // No history means no section at all, and the chart is drawn only from here.
    if (c.historico.isEmpty())
        return;
    h.abre("section", {{"class", "historico"}, {"id", "historico"}}).el("h2", QStringLiteral("No campeonato"));
    grafico(h, c);
    h.abre("ol", {{"class", "lista"}});
    for (const EventoHistorico &ev : c.historico) {
        // Each entry links to this car's page in that event, and separately to the time sheet of
        // its best run.
        h.abre("li")
            .abre("a", {{"href", urlCarro(e.conta, ev.codEvento, codVeiculo)}})
            .el("b", ev.evento)
            .el("span", fmt::dateForm(ev.data) + QStringLiteral(" · ") + ev.melhor.categoria +
                            QStringLiteral(" · Melhor: ") + valorHistorico(c, ev.valor))
            .fecha("a")
            .el("a", QStringLiteral("Folha de tempos da melhor"),
                {{"href", urlCorrida(e.conta, ev.melhor.codigo)}, {"class", "folha"}})
            .fecha("li");
    }
    h.fecha("ol").fecha("section");
}

// A missing time becomes JSON null rather than 0, so a reader can tell an absent value from zero.
QJsonValue numero(const QVariant &v) { return v.isNull() ? QJsonValue() : QJsonValue(v.toDouble()); }

}  // namespace

QByteArray pagina::carro(const EventoPagina &e, int codVeiculo, const CarroPagina &c)
{
    // The page's sections, top to bottom, each its own piece.
    Html h;
    cabecalho(h, e, c);
    corridas(h, e, c);
    historico(h, e, codVeiculo, c);
    return documento(nomeCarro(c), h);
}

QJsonObject dados::carro(const EventoPagina &e, int codVeiculo, const CarroPagina &c)
{
    QJsonArray corridas;
    // Each run carries its raw times as numbers or null, its final speed already formatted as
    // text, and corrigida set when anteriores is not empty; a bateria of "T" is spelled out as
    // "Treino".
    for (const CarroCorrida &r : c.corridas)
        corridas.append(QJsonObject{{QStringLiteral("r"), r.codigo},
                                    {QStringLiteral("hora"), r.hora},
                                    {QStringLiteral("categoria"), r.categoria},
                                    {QStringLiteral("bateria"), r.bateria == QLatin1String("T") ? QStringLiteral("Treino") : r.bateria},
                                    {QStringLiteral("lado"), r.lado},
                                    {QStringLiteral("status"), r.status},
                                    {QStringLiteral("total"), totalDaCorrida(r)},
                                    {QStringLiteral("reacao"), numero(r.reacao)},
                                    {QStringLiteral("tpes"), numero(r.tpes)},
                                    {QStringLiteral("t50"), numero(r.t50)},
                                    {QStringLiteral("t100"), numero(r.t100)},
                                    {QStringLiteral("tpista"), numero(r.tpista)},
                                    {QStringLiteral("tfinal"), numero(r.tfinal)},
                                    {QStringLiteral("velFinal"), velocidade(r.velFinal)},
                                    {QStringLiteral("vale"), r.vale},
                                    {QStringLiteral("motivo"), r.motivo},
                                    {QStringLiteral("corrigida"), !r.anteriores.isEmpty()}});
    QJsonArray historico;
    // Each history entry carries both the raw value and its text as the page prints it, with the
    // date in ISO form.
    for (const EventoHistorico &h : c.historico)
        historico.append(QJsonObject{{QStringLiteral("e"), h.codEvento},
                                     {QStringLiteral("evento"), h.evento},
                                     {QStringLiteral("data"), h.data.toString(Qt::ISODate)},
                                     {QStringLiteral("categoria"), h.melhor.categoria},
                                     {QStringLiteral("valor"), h.valor},
                                     {QStringLiteral("texto"), valorHistorico(c, h.valor)},
                                     {QStringLiteral("r"), h.melhor.codigo}});
    return QJsonObject{{QStringLiteral("c"), e.conta},
                       {QStringLiteral("e"), e.codigo},
                       {QStringLiteral("evento"), e.ev.evento},
                       {QStringLiteral("v"), codVeiculo},
                       {QStringLiteral("placa"), c.placa},
                       {QStringLiteral("piloto"), c.piloto},
                       {QStringLiteral("veiculo"), c.veiculo},
                       {QStringLiteral("cidade"), c.cidade},
                       {QStringLiteral("equipe"), c.equipe},
                       {QStringLiteral("detalhes"), c.detalhes},
                       {QStringLiteral("lancada"), c.lancada},
                       {QStringLiteral("corridas"), corridas},
                       {QStringLiteral("historico"), historico},
                       {QStringLiteral("proximoDuelo"), dados::proximoDuelo(c.proximo)}};
}

}  // namespace site
