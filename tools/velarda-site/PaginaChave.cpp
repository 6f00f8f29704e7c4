/*
 * Builds the bracket ("Chaveamento") page and its JSON from one chave::Chave, reading the same
 * rank(), posicoes(r), duelos(r) and final() for both. A round whose positions hold no car is
 * shown as not yet built. Places that hold a car but have no opponent in that round are listed
 * after its duels. The file also holds the bracket's address, the duel anchor, and the car page's
 * "next duel" line and JSON. The anchor is shared by the duel blocks and the links that point at
 * them.
 */
#include "PaginaChave.h"

#include "Formats.h"
#include "Html.h"
#include "PaginaComum.h"

#include <QJsonArray>

namespace site {

namespace {

using pagina::comum::documento;
using pagina::comum::n;

// Place label: the number followed by a degree sign (U+00B0), so position 3 prints as 3°.
QString lugar(int posicao) { return n(posicao) + QChar(0x00B0); }

// Word for the JSON "decisao" field; a value outside the four cases gives an empty string.
QString decisao(rodadas::Modo m)
{
    switch (m) {
    case rodadas::Modo::Pendente: return QStringLiteral("pendente");
    case rodadas::Modo::Tempo: return QStringLiteral("tempo");
    case rodadas::Modo::WO: return QStringLiteral("wo");
    case rodadas::Modo::Manual: return QStringLiteral("manual");
    }
    return QString();
}

// Reader-facing caption shown beside each duel's name; the same fallback gives an empty caption.
QString rotuloDecisao(rodadas::Modo m)
{
    switch (m) {
    case rodadas::Modo::Pendente: return QStringLiteral("a correr");
    case rodadas::Modo::Tempo: return QStringLiteral("no tempo");
    case rodadas::Modo::WO: return QStringLiteral("W.O.");
    case rodadas::Modo::Manual: return QStringLiteral("decidido pela direção");
    }
    return QString();
}

// A round counts as not built when no slot holds a car code above zero; an empty Posicoes is empty
// too.
bool vazia(const rodadas::Posicoes &p)
{
    return std::none_of(p.cbegin(), p.cend(), [](int c) { return c > 0; });
}

// Links the car only when le found it among the cars the area row names; otherwise prints an
// italic placeholder, so a code alone is never shown.
void nomeCarro(Html &h, const chave::Chave &c, int codigo)
{
    const auto it = c.carros.constFind(codigo);
    if (it == c.carros.constEnd()) {
        h.el("i", QStringLiteral("carro ainda não publicado"));
        return;
    }
    h.abre("a", {{"href", pagina::comum::urlCarro(c.evento.conta, c.evento.codigo, codigo)}})
        .el("b", QLatin1Char('#') + it->placa)
        .texto(QLatin1Char(' ') + it->piloto)
        .fecha("a");
}

// Slot 0 is skipped and slots start at 1. Empty slots are skipped without renumbering: for p = {_,
// 12, 0, 7} the list shows 1° and 3°.
void rank(Html &h, const chave::Chave &c, const rodadas::Posicoes &p)
{
    h.abre("ol", {{"class", "rank"}});
    for (int i = 1; i < p.size(); ++i) {
        if (p[i] <= 0)
            continue;
        h.abre("li").el("span", lugar(i), {{"class", "pos"}});
        nomeCarro(h, c, p[i]);
        h.fecha("li");
    }
    h.fecha("ol");
}

void ladoDoDuelo(Html &h, const chave::Chave &c, const chave::Duelo &d, int posicao, int carro)
{
    // The winning side gets the "c venc" class and a VENCEU seal; the loser and both sides of a
    // pending duel stay plain "c".
    const bool venceu = rodadas::marcaVencedor(carro, d.vencedor);
    h.abre("p", {{"class", venceu ? QStringLiteral("c venc") : QStringLiteral("c")}})
        .el("span", lugar(posicao), {{"class", "pos"}});
    nomeCarro(h, c, carro);
    if (venceu)
        h.el("span", QStringLiteral("VENCEU"), {{"class", "selo"}});
    h.fecha("p");
}

QJsonValue carroJson(const chave::Chave &c, int codigo)
{
    // No car gives null. A code missing from carros gives an object with empty number and pilot,
    // because value() returns a default Carro.
    if (codigo <= 0)
        return QJsonValue::Null;
    const chave::Carro car = c.carros.value(codigo);
    return QJsonObject{{QStringLiteral("codigo"), codigo},
                       {QStringLiteral("numero"), car.placa},
                       {QStringLiteral("piloto"), car.piloto}};
}

QJsonArray rankJson(const chave::Chave &c, const rodadas::Posicoes &p)
{
    QJsonArray out;
    // Same numbering and skipping as rank(), so the page and the JSON list the same places.
    for (int i = 1; i < p.size(); ++i)
        if (p[i] > 0)
            out.append(QJsonObject{{QStringLiteral("posicao"), i}, {QStringLiteral("carro"), carroJson(c, p[i])}});
    return out;
}

// The places of a built round whose car races no duel in it.
QVector<int> semDuelo(const chave::Chave &c, int rodada)
{
    const rodadas::Posicoes p = c.posicoes(rodada);
    QVector<int> out;
    for (int i = 1; i <= rodadas::kPosicoes; ++i) {
        // parDaPosicao gives 0 when place i has no pair in this round, and the pair's first place
        // otherwise. When i is that first place, its partner is i+1. For example, with the pair
        // (3,4), p[3]=12 and p[4]=0, place 3 is listed.
        const int par = rodadas::parDaPosicao(rodada, i);
        const int outro = par == 0 ? 0 : p.value(par == i ? i + 1 : par);
        if (p.value(i) > 0 && outro <= 0)
            out << i;
    }
    return out;
}

}  // namespace

// Page order: event link, title and date, a nav of anchors, then the initial rank, each round and
// the final rank.
QByteArray pagina::chave(const chave::Chave &c)
{
    const EventoPagina &e = c.evento;
    Html h;
    h.abre("p", {{"class", "sub"}}).el("a", e.ev.evento, {{"href", pagina::comum::urlEvento(e.conta, e.codigo)}}).fecha("p");
    h.el("h1", QStringLiteral("Chaveamento"))
        .abre("p", {{"class", "sub"}})
        .texto(e.campeonato)
        .fixo("<br>")
        .texto(fmt::dateForm(e.ev.data) + QStringLiteral(" · ") + e.ev.local)
        .fecha("p");
    h.abre("nav", {{"class", "cats"}}).el("a", QStringLiteral("Rank"), {{"href", QStringLiteral("#ini")}});
    // One nav link per round, to "#r1" and onward, matching the section ids set in the loop below.
    for (int r = 1; r <= rodadas::kRodadas; ++r)
        h.el("a", QStringLiteral("R") + n(r), {{"href", QStringLiteral("#r") + n(r)}});
    h.el("a", QStringLiteral("Final"), {{"href", QStringLiteral("#fim")}}).fecha("nav");

    h.abre("section", {{"id", "ini"}}).el("h2", QStringLiteral("Rank inicial"));
    rank(h, c, c.rank());
    h.fecha("section");
    for (int r = 1; r <= rodadas::kRodadas; ++r) {
        h.abre("section", {{"id", QStringLiteral("r") + n(r)}}).el("h2", QStringLiteral("Rodada ") + n(r));
        // An unbuilt round gets only its note, with no duels and no "sem duelo" line.
        if (vazia(c.posicoes(r))) {
            h.el("p", QStringLiteral("Ainda não montada."), {{"class", "nota"}});
            h.fecha("section");
            continue;
        }
        // duelos() only returns pairs with a car on both sides; a duel with no winner yet gets the
        // "duelo pendente" class.
        for (const chave::Duelo &d : c.duelos(r)) {
            // The id must come from ancoraDuelo so the links built by proximoDuelo land on this
            // block.
            h.abre("div", {{"class", d.vencedor ? QStringLiteral("duelo") : QStringLiteral("duelo pendente")},
                           {"id", pagina::ancoraDuelo(d.nome)}})
                .abre("h3")
                .texto(d.nome)
                .el("small", rotuloDecisao(d.modo))
                .fecha("h3");
            ladoDoDuelo(h, c, d, d.primeira, d.carro1);
            // The pair's second car sits one place below the first.
            ladoDoDuelo(h, c, d, d.primeira + 1, d.carro2);
            h.fecha("div");
        }
        const QVector<int> livres = semDuelo(c, r);
        if (!livres.isEmpty()) {
            h.abre("p", {{"class", "nota"}}).texto(QStringLiteral("Sem duelo nesta rodada: "));
            const rodadas::Posicoes p = c.posicoes(r);
            for (int i = 0; i < livres.size(); ++i) {
                if (i > 0)
                    h.texto(QStringLiteral(", "));
                // Each free place prints as its label and then the car, joined by commas.
                h.texto(lugar(livres[i]) + QLatin1Char(' '));
                nomeCarro(h, c, p.value(livres[i]));
            }
            h.fecha("p");
        }
        h.fecha("section");
    }
    h.abre("section", {{"id", "fim"}}).el("h2", QStringLiteral("Rank final"));
    // The final rank stays a note until some slot of it holds a car.
    if (vazia(c.final()))
        h.el("p", QStringLiteral("Ainda não definido: sai da rodada 4."), {{"class", "nota"}});
    else
        rank(h, c, c.final());
    h.fecha("section");
    return documento(QStringLiteral("Chaveamento · ") + e.ev.evento, h);
}

QString pagina::urlChave(const EventoPagina &e)
{
    return QStringLiteral("/chave?c=%1&e=%2").arg(e.conta).arg(e.codigo);
}

// Lowercases and turns spaces into hyphens. The page ids and the next-duel links both pass through
// here, so they always agree.
QString pagina::ancoraDuelo(const QString &duelo) { return duelo.toLower().replace(QLatin1Char(' '), QLatin1Char('-')); }

void pagina::proximoDuelo(Html &h, const EventoPagina &e, const ProximoDuelo &p)
{
    // proximo leaves texto empty when the car has no pending duel, so nothing is written.
    if (p.texto.isEmpty())
        return;
    h.abre("p", {{"class", "proximo"}})
        .texto(QStringLiteral("Próximo duelo: "))
        .el("a", p.texto, {{"href", pagina::urlChave(e) + QLatin1Char('#') + ancoraDuelo(p.duelo)}})
        .fecha("p");
}

// Every round appears in the JSON, even unbuilt ones. Those have montada false and empty duel and
// free lists, because duelos() drops pairs lacking a car.
QJsonObject dados::chave(const chave::Chave &c)
{
    const EventoPagina &e = c.evento;
    QJsonArray rodadasJson;
    for (int r = 1; r <= rodadas::kRodadas; ++r) {
        QJsonArray duelos;
        for (const chave::Duelo &d : c.duelos(r))
            duelos.append(QJsonObject{{QStringLiteral("duelo"), d.nome},
                                      {QStringLiteral("posicoes"), QJsonArray{d.primeira, d.primeira + 1}},
                                      {QStringLiteral("a"), carroJson(c, d.carro1)},
                                      {QStringLiteral("b"), carroJson(c, d.carro2)},
                                      {QStringLiteral("vencedor"), d.vencedor ? QJsonValue(d.vencedor) : QJsonValue()},
                                      {QStringLiteral("decisao"), decisao(d.modo)}});
        QJsonArray livres;
        const rodadas::Posicoes p = c.posicoes(r);
        for (int i : semDuelo(c, r))
            livres.append(QJsonObject{{QStringLiteral("posicao"), i}, {QStringLiteral("carro"), carroJson(c, p.value(i))}});
        rodadasJson.append(QJsonObject{{QStringLiteral("rodada"), r},
                                       {QStringLiteral("montada"), !vazia(p)},
                                       {QStringLiteral("duelos"), duelos},
                                       {QStringLiteral("semDuelo"), livres}});
    }
    return QJsonObject{{QStringLiteral("evento"),
                        QJsonObject{{QStringLiteral("c"), e.conta},
                                    {QStringLiteral("e"), e.codigo},
                                    {QStringLiteral("evento"), e.ev.evento},
                                    {QStringLiteral("campeonato"), e.campeonato},
                                    {QStringLiteral("data"), e.ev.data.toString(Qt::ISODate)},
                                    {QStringLiteral("local"), e.ev.local}}},
                       {QStringLiteral("rankInicial"), rankJson(c, c.rank())},
                       {QStringLiteral("rodadas"), rodadasJson},
                       {QStringLiteral("rankFinal"), rankJson(c, c.final())}};
}

QJsonValue dados::proximoDuelo(const ProximoDuelo &p)
{
    // Null when there is no pending duel, the same test as the HTML version.
    if (p.texto.isEmpty())
        return QJsonValue::Null;
    return QJsonObject{{QStringLiteral("duelo"), p.duelo},
                       {QStringLiteral("rodada"), p.rodada},
                       {QStringLiteral("adversario"),
                        QJsonObject{{QStringLiteral("codigo"), p.adversario},
                                    {QStringLiteral("numero"), p.numero},
                                    {QStringLiteral("piloto"), p.piloto}}},
                       {QStringLiteral("texto"), p.texto}};
}

}  // namespace site
