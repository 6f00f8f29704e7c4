/*
 * Turns an event's classification and a car search into JSON with the same rows the event and
 * search pages show. evento walks each non-empty class in its given order and makes one object per
 * car. Each object holds the car's place, its identity when published, and either its speed
 * (flying start) or its total, reaction and track times, plus its differences to the leader and to
 * the car above. poe writes each of those values twice: as a rounded number and as the page's
 * text. busca lists the cars found, and both results start from the header block that cabecalho
 * builds.
 */
#include "SiteJsonEvento.h"

#include "Formats.h"
#include "SitePages.h"

#include <QJsonArray>

namespace site::dados {

namespace {

// A null value stays null beside its empty text, as the page leaves its cell blank.
QJsonValue numero(const QVariant &v, int casas = 3)
{
    // The value passes through fmt::roundTo with casas places, three unless given. A null value
    // becomes JSON null rather than zero, so an empty cell is not read as a time of 0.
    return v.isNull() ? QJsonValue() : QJsonValue(fmt::roundTo(v.toDouble(), casas));
}

// Each value becomes two keys, for example "total" with the number and "totalTexto" with the
// page's text. poe always uses numero's default of three places.
void poe(QJsonObject &o, const QString &nome, const QVariant &valor, const QString &texto)
{
    o.insert(nome, numero(valor));
    o.insert(nome + QStringLiteral("Texto"), texto);
}

QJsonObject cabecalho(const EventoPagina &e)
{
    return QJsonObject{{QStringLiteral("c"), e.conta},
                       {QStringLiteral("e"), e.codigo},
                       {QStringLiteral("campeonato"), e.campeonato},
                       {QStringLiteral("evento"), e.ev.evento},
                       {QStringLiteral("local"), e.ev.local},
                       {QStringLiteral("data"), e.ev.data.toString(Qt::ISODate)},
                       {QStringLiteral("dataTexto"), fmt::dateForm(e.ev.data)}};
}

}  // namespace

QJsonObject evento(const EventoPagina &e, const QList<classif::Categoria> &categorias)
{
    const bool lancada = e.ev.lancada;
    QJsonArray cats;
    for (const classif::Categoria &cat : categorias) {
        if (cat.veiculos.isEmpty())
            continue;
        QJsonArray linhas;
        const classif::Veiculo *anterior = nullptr;
        for (int i = 0; i < cat.veiculos.size(); ++i) {
            const classif::Veiculo &v = cat.veiculos[i];
            // The leader is the first car of the class, so its difLider is 0 and every other car's
            // is its value minus the leader's.
            const double lider = cat.veiculos.first().valor;
            // The first row has no car above, so acima is its own value and its difAnterior comes
            // out 0.
            const double acima = anterior ? anterior->valor : v.valor;
            // A run can come before its car: the page then shows no car and links nowhere.
            const bool publicado = !(v.placa.isEmpty() && v.piloto.isEmpty());
            // posicaoTexto adds a degree sign, for example "3°" on the third row, as in the page's
            // Pos column. c and e go on every row, published or not.
            QJsonObject o{{QStringLiteral("posicao"), i + 1},
                          {QStringLiteral("posicaoTexto"), QString::number(i + 1) + QChar(0x00B0)},
                          {QStringLiteral("publicado"), publicado},
                          {QStringLiteral("c"), e.conta},
                          {QStringLiteral("e"), e.codigo}};
            // Unpublished rows carry no v, so no car address can be built from them.
            if (publicado) {
                o.insert(QStringLiteral("v"), v.codVeiculo);
                o.insert(QStringLiteral("placa"), v.placa);
                o.insert(QStringLiteral("piloto"), v.piloto);
                o.insert(QStringLiteral("veiculo"), v.veiculo);
            }
            // A flying start ranks by speed and carries only that value. Total, reaction, track,
            // dial and comAtraso are left out.
            if (lancada) {
                o.insert(QStringLiteral("velocidade"), fmt::roundTo(v.valor, 3));
                o.insert(QStringLiteral("velocidadeTexto"), pagina::velocidade(v.valor));
            } else {
                poe(o, QStringLiteral("total"), v.valor, pagina::tempo(v.valor));
                poe(o, QStringLiteral("reacao"), v.melhorReacao, pagina::tempo(v.melhorReacao));
                poe(o, QStringLiteral("pista"), v.melhorPista, pagina::tempo(v.melhorPista));
                if (cat.handicap) {
                    // A best run raced without a delay shows a dial of zero.
                    const double dial = v.melhorDial.isNull() ? 0.0 : v.melhorDial.toDouble();
                    poe(o, QStringLiteral("dial"), dial, pagina::tempo(dial));
                    // comAtraso is the total plus the dial, for example 9.870 + 0.500 = 10.370. A
                    // null dial adds nothing.
                    poe(o, QStringLiteral("comAtraso"), v.valor + dial, pagina::tempo(v.valor + dial));
                }
            }
            // Differences keep their sign. For times the text gets a leading minus, and for speeds
            // it is the whole-km/h text from pagina::velocidade.
            poe(o, QStringLiteral("difLider"), v.valor - lider, pagina::diferenca(v.valor - lider, lancada));
            poe(o, QStringLiteral("difAnterior"), v.valor - acima, pagina::diferenca(v.valor - acima, lancada));
            linhas.append(o);
            // anterior points into cat.veiculos, which this loop only reads, so the pointer is
            // still valid on the next row.
            anterior = &v;
        }
        cats.append(QJsonObject{{QStringLiteral("codigo"), cat.codigo},
                                {QStringLiteral("sigla"), cat.sigla},
                                {QStringLiteral("categoria"), cat.categoria},
                                {QStringLiteral("legenda"), cat.legenda()},
                                {QStringLiteral("handicap"), cat.handicap},
                                {QStringLiteral("classificacao"), linhas}});
    }
    QJsonObject o = cabecalho(e);
    // criterio tells a reader which of the two value sets the rows carry.
    o.insert(QStringLiteral("criterio"), lancada ? QStringLiteral("velocidade") : QStringLiteral("tempo"));
    o.insert(QStringLiteral("categorias"), cats);
    return o;
}

QJsonObject busca(const EventoPagina &e, const QString &numero, const QList<CarroAchado> &achados)
{
    QJsonArray carros;
    // Each found car carries c, e and v, enough to build its car page address. texto is the same
    // label the search page links with.
    for (const CarroAchado &a : achados)
        carros.append(QJsonObject{{QStringLiteral("c"), e.conta},
                                  {QStringLiteral("e"), e.codigo},
                                  {QStringLiteral("v"), a.codigo},
                                  {QStringLiteral("placa"), a.placa},
                                  {QStringLiteral("piloto"), a.piloto},
                                  {QStringLiteral("veiculo"), a.veiculo},
                                  {QStringLiteral("texto"), a.rotulo()}});
    QJsonObject o = cabecalho(e);
    o.insert(QStringLiteral("n"), numero);
    o.insert(QStringLiteral("carros"), carros);
    return o;
}

}  // namespace site::dados
