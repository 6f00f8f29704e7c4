/*
 * Builds a run's time slip, as an HTML page and as JSON. monta reads the run and its opponent once
 * into a Folha. Both outputs render that Folha, so they show the same texts, winner and margin.
 * The rows are appended in the order of the row enum, so kTotal indexes the total row. Handicap
 * rows come after it. The winner is computed on lanes A and B and then turned back into this car's
 * point of view.
 */
#include "PaginaCorrida.h"

#include "PaginaComum.h"
#include "RunPair.h"
#include "SitePages.h"

#include <QJsonArray>
#include <cmath>
#include <functional>
#include <optional>

namespace site {

namespace {

using namespace pagina::comum;
using pagina::tempo;
using pagina::velocidade;

// The slip's rows in order; the total is also the slip's headline.
enum { kReacao, kPes, kParcial1, kParcial2, kPista, kVelocidade, kTotal };

// One slip row: the raw values for JSON, and the printed texts with their units for the page.
struct Linha {
    QString rotulo, unidade;
    QVariant valor, adversario;  // null: no value
    QString texto, textoAdversario;  // as printed, with the unit
};

// What the slip shows, in the words and forms the page prints them.
struct Folha {
    QList<Linha> linhas;
    QString resultado;            // this car's outcome, as a sentence
    std::optional<double> margem; // by how much the winner crossed ahead
    QString vencedor;             // "A", "B" or empty
    // Only set on handicap runs, from the track time against the run's dial-in.
    bool quebrouDial = false;
    bool adversarioQuebrou = false;
};

// A value that formats to empty stays empty, so a missing time prints blank rather than a lone
// unit.
QString comUnidade(const QString &valor, const QString &unidade)
{
    return valor.isEmpty() ? QString() : valor + QLatin1Char(' ') + unidade;
}

bool queimou(const CarroCorrida &r) { return r.status == QLatin1String("Queimou"); }

// A stored run as an outcome lane. The dial delay goes from seconds to whole milliseconds,
// rounded, so 1.2 becomes 1200.
outcome::Lane pista(const CarroCorrida &r)
{
    outcome::Lane l;
    l.carro = true;
    l.status = r.status;
    l.total = r.tfinal.toDouble();
    l.dialMs = int(std::lround(r.dial.toDouble() * 1000));
    return l;
}

// The crossing time counted from the first green: what a handicap pair is decided by.
QVariant comDial(const CarroCorrida &r)
{
    // Null unless the lane passes limpa(), so a run that fails it shows no delayed total.
    const outcome::Lane l = pista(r);
    return l.limpa() ? QVariant(l.chegada()) : QVariant();
}

Folha monta(const CorridaPagina &c)
{
    const CarroCorrida &r = c.corrida;
    const bool temAdv = c.adversario.achado;
    const CarroCorrida &a = c.adversario.corrida;
    const EventoPagina &e = c.evento;
    Folha f;
    // Adds one row. Without an opponent, the opponent value is null and its text empty, whatever
    // the run row holds.
    const auto linha = [&](const QString &rotulo, const QString &unidade, const QVariant &v, const QVariant &va,
                           const std::function<QString(const QVariant &)> &forma) {
        Linha l{rotulo, unidade, v, temAdv ? va : QVariant(), comUnidade(forma(v), unidade),
                temAdv ? comUnidade(forma(va), unidade) : QString()};
        f.linhas << l;
    };
    const auto s = QStringLiteral("s");
    linha(QStringLiteral("Reação"), s, r.reacao, a.reacao, tempo);
    linha(QStringLiteral("60 pés"), s, r.tpes, a.tpes, tempo);
    // The split captions follow the event's sensor distances and fall back to the generic names
    // when the station sent none.
    linha(rotuloDistancia(e.parcial01, QStringLiteral("Parcial 1")), s, r.t50, a.t50, tempo);
    linha(rotuloDistancia(e.parcial02, QStringLiteral("Parcial 2")), s, r.t100, a.t100, tempo);
    linha(rotuloDistancia(e.ev.comprimento, QStringLiteral("Pista")), s, r.tpista, a.tpista, tempo);
    linha(QStringLiteral("Vel. final"), QStringLiteral("km/h"), r.velFinal, a.velFinal, velocidade);
    {
        // A jump start's total is the station's filler: its word instead, no unit.
        Linha l{QStringLiteral("Total (R+P)"), s, queimou(r) ? QVariant() : r.tfinal,
                temAdv && !queimou(a) ? a.tfinal : QVariant(),
                queimou(r) ? totalDaCorrida(r) : comUnidade(tempo(r.tfinal), s),
                !temAdv ? QString() : queimou(a) ? totalDaCorrida(a) : comUnidade(tempo(a.tfinal), s)};
        // The total is the seventh row, index kTotal, which the headline and the JSON "total"
        // read.
        f.linhas << l;
    }
    // The handicap rows follow the total, so kTotal still points at the right row.
    if (c.handicap) {
        // A missing tree delay counts as zero, so a car not held back shows zero rather than
        // blank.
        const auto atraso = [](const QVariant &d) { return d.isNull() ? QVariant(0.0) : d; };
        linha(QStringLiteral("Dial-in"), s, c.dialIn, c.adversario.dialIn, tempo);
        linha(QStringLiteral("Atraso na árvore"), s, atraso(r.dial), atraso(a.dial), tempo);
        linha(QStringLiteral("Total com atraso"), s, comDial(r), comDial(a), tempo);
        f.quebrouDial = par::quebrouDial(r.tpista, c.dialIn);
        f.adversarioQuebrou = temAdv && par::quebrouDial(a.tpista, c.adversario.dialIn);
    }
    // A run alone has no winner and no margin, only this sentence.
    if (!temAdv) {
        f.resultado = QStringLiteral("Correu sozinho");
        return f;
    }
    // A side starting with 'D' is lane B. Anything else, including an empty side, is lane A. For a
    // run on "D…", the opponent becomes lane A.
    const bool naEsquerda = !r.lado.startsWith(QLatin1Char('D'));
    const outcome::Lane la = pista(naEsquerda ? r : a), lb = pista(naEsquerda ? a : r);
    const QChar v = outcome::vencedor(la, lb);
    f.vencedor = v.isNull() ? QString() : QString(v);
    f.margem = par::margem(la, lb);
    // This car won when the winning lane is A and it ran on the left, or the lane is B and it ran
    // on the right.
    const bool venceu = !v.isNull() && (v == QLatin1Char('A')) == naEsquerda;
    // With no winner, the result is "Empate" when lane A is limpa and "Sem vencedor" otherwise. A
    // win or loss adds " por <margin> s" only when par::margem gave a value.
    if (v.isNull())
        f.resultado = la.limpa() ? QStringLiteral("Empate") : QStringLiteral("Sem vencedor");
    else
        f.resultado = (venceu ? QStringLiteral("Venceu") : QStringLiteral("Perdeu")) +
                      (f.margem ? QStringLiteral(" por ") + tempo(*f.margem) + QStringLiteral(" s") : QString());
    return f;
}

QString nomeCarro(const QString &placa, const QString &piloto) { return QLatin1Char('#') + placa + QLatin1Char(' ') + piloto; }

// Heat "T" reads as "Treino"; any other heat prints as stored.
QString bateria(const QString &b) { return b == QLatin1String("T") ? QStringLiteral("Treino") : b; }

// Null stays JSON null; anything else goes out as a number.
QJsonValue numero(const QVariant &v) { return v.isNull() ? QJsonValue() : QJsonValue(v.toDouble()); }

}  // namespace

QByteArray pagina::corrida(const CorridaPagina &c)
{
    const EventoPagina &e = c.evento;
    const CarroCorrida &r = c.corrida;
    const Folha f = monta(c);
    const QString titulo = QStringLiteral("Passada de ") + nomeCarro(c.placa, c.piloto);
    Html h;
    h.abre("p", {{"class", "sub"}})
        .el("a", e.ev.evento, {{"href", urlEvento(e.conta, e.codigo)}})
        .texto(QStringLiteral(" · "))
        .el("a", nomeCarro(c.placa, c.piloto), {{"href", urlCarro(e.conta, e.codigo, r.codVeiculo)}})
        .fecha("p");
    h.el("h1", titulo);
    h.el("p", c.veiculo, {{"class", "sub"}});
    // Any status other than "Valido" adds the "invalida" class.
    h.abre("article", {{"class", r.status == QLatin1String("Valido") ? QStringLiteral("passada folha")
                                                                      : QStringLiteral("passada folha invalida")},
                       {"id", QStringLiteral("r") + n(r.codigo)}})
        .abre("h2")
        .el("span", r.hora)
        .texto(QLatin1Char(' ') + r.categoria + QStringLiteral(" · Bateria ") + bateria(r.bateria) +
               QStringLiteral(" · ") + r.lado)
        .fecha("h2")
        .abre("p", {{"class", "total"}})
        .texto(f.linhas.at(kTotal).texto + QLatin1Char(' '))
        .el("small", r.status)
        .fecha("p");
    h.el("p", f.resultado, {{"class", "resultado"}});
    if (r.vale)
        h.el("p", kVale, {{"class", "vale"}});
    if (f.quebrouDial)
        h.el("p", QStringLiteral("Quebrou o dial-in (breakout)"), {{"class", "aviso"}});
    const bool adv = c.adversario.achado;
    h.abre("table", {{"class", "folha"}}).abre("thead").abre("tr").el("th", QStringLiteral("Tempos"));
    h.el("th", nomeCarro(c.placa, c.piloto) + QStringLiteral(" · ") + r.lado, {{"scope", "col"}});
    // The opponent's column header links to the opponent's own slip.
    if (adv)
        h.abre("th", {{"scope", "col"}})
            .el("a", nomeCarro(c.adversario.placa, c.adversario.piloto),
                {{"href", urlCorrida(e.conta, c.adversario.corrida.codigo)}})
            .texto(QStringLiteral(" · ") + c.adversario.corrida.lado)
            .fecha("th");
    h.fecha("tr").fecha("thead").abre("tbody");
    for (const Linha &l : f.linhas) {
        h.abre("tr").el("th", l.rotulo, {{"scope", "row"}}).el("td", l.texto);
        if (adv)
            h.el("td", l.textoAdversario);
        h.fecha("tr");
    }
    h.fecha("tbody").fecha("table");
    if (f.adversarioQuebrou)
        h.el("p", QStringLiteral("O adversário quebrou o dial-in (breakout)"), {{"class", "nota"}});
    if (c.handicap)
        h.el("p", QStringLiteral("Handicap: o dial-in é o melhor tempo de pista do carro no evento antes desta "
                                 "passada; a árvore segura o carro mais lento pela diferença, e vence quem cruza "
                                 "primeiro contando esse atraso."),
             {{"class", "nota"}});
    // The reason is shown only when the run has no earlier versions; otherwise correcoes lists
    // what changed.
    if (r.anteriores.isEmpty() && !r.motivo.isEmpty())
        h.abre("p", {{"class", "motivo"}}).texto(QStringLiteral("Motivo: ")).texto(r.motivo).fecha("p");
    correcoes(h, r);
    h.fecha("article");
    return documento(titulo, h);
}

QJsonObject dados::corrida(const CorridaPagina &c)
{
    const EventoPagina &e = c.evento;
    const CarroCorrida &r = c.corrida;
    // The same reading as the page, so JSON and HTML agree.
    const Folha f = monta(c);
    const bool adv = c.adversario.achado;
    QJsonArray linhas;
    for (const Linha &l : f.linhas) {
        QJsonObject o{{QStringLiteral("rotulo"), l.rotulo},
                      {QStringLiteral("unidade"), l.unidade},
                      {QStringLiteral("valor"), numero(l.valor)},
                      {QStringLiteral("texto"), l.texto}};
        // Opponent keys appear on the rows only when an opponent was found.
        if (adv) {
            o.insert(QStringLiteral("adversario"), numero(l.adversario));
            o.insert(QStringLiteral("textoAdversario"), l.textoAdversario);
        }
        linhas.append(o);
    }
    QJsonArray correcoes;
    QList<CarroCorrida> versoes = r.anteriores;
    // Each earlier version gives its change time, status, category and total, in the order
    // r.anteriores holds them.
    for (const CarroCorrida &v : versoes)
        correcoes.append(QJsonObject{{QStringLiteral("alterado"), v.alterado},
                                     {QStringLiteral("status"), v.status},
                                     {QStringLiteral("categoria"), v.categoria},
                                     {QStringLiteral("total"), totalDaCorrida(v)}});
    QJsonObject o{
        {QStringLiteral("c"), e.conta},
        {QStringLiteral("r"), r.codigo},
        {QStringLiteral("evento"), QJsonObject{{QStringLiteral("e"), e.codigo}, {QStringLiteral("evento"), e.ev.evento}}},
        {QStringLiteral("carro"), QJsonObject{{QStringLiteral("v"), r.codVeiculo},
                                              {QStringLiteral("placa"), c.placa},
                                              {QStringLiteral("piloto"), c.piloto},
                                              {QStringLiteral("veiculo"), c.veiculo}}},
        {QStringLiteral("hora"), r.hora},
        {QStringLiteral("categoria"), r.categoria},
        {QStringLiteral("bateria"), bateria(r.bateria)},
        {QStringLiteral("lado"), r.lado},
        {QStringLiteral("status"), r.status},
        {QStringLiteral("total"), f.linhas.at(kTotal).texto},
        {QStringLiteral("vale"), r.vale},
        {QStringLiteral("handicap"), c.handicap},
        {QStringLiteral("quebrouDial"), f.quebrouDial},
        {QStringLiteral("resultado"), f.resultado},
        {QStringLiteral("vencedor"), f.vencedor},
        {QStringLiteral("margem"), f.margem ? QJsonValue(*f.margem) : QJsonValue()},
        {QStringLiteral("margemTexto"), f.margem ? tempo(*f.margem) : QString()},
        {QStringLiteral("motivo"), r.motivo},
        {QStringLiteral("linhas"), linhas},
        {QStringLiteral("anteriores"), correcoes},
    };
    // adversario is always present: an object when found, null otherwise.
    if (adv)
        o.insert(QStringLiteral("adversario"), QJsonObject{{QStringLiteral("r"), c.adversario.corrida.codigo},
                                                         {QStringLiteral("v"), c.adversario.corrida.codVeiculo},
                                                         {QStringLiteral("placa"), c.adversario.placa},
                                                         {QStringLiteral("piloto"), c.adversario.piloto},
                                                         {QStringLiteral("veiculo"), c.adversario.veiculo},
                                                         {QStringLiteral("lado"), c.adversario.corrida.lado},
                                                         {QStringLiteral("status"), c.adversario.corrida.status},
                                                         {QStringLiteral("quebrouDial"), f.adversarioQuebrou}});
    else
        o.insert(QStringLiteral("adversario"), QJsonValue());
    return o;
}

}  // namespace site
