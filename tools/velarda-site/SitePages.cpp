/*
 * Renders the site's HTML pages as UTF-8 bytes: the home list of championships, an event's
 * classification, a car search, a not-found page and the live page's shell. Every page builds its
 * body on an Html builder and hands it to documento, which wraps it in the same head, header links
 * and main element. The comum pieces (addresses, the event heading, the search form, and a run's
 * article with its correction history) are shared with pages kept in other files. tempo,
 * velocidade and diferenca give the pages and the JSON twins one text form for times, speeds and
 * differences.
 */
#include "SitePages.h"

#include "PaginaComum.h"

#include "Formats.h"
#include "PaginaChave.h"
#include "Html.h"

#include <QDateTime>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>

namespace site::pagina {

// The pieces every page is made of, shared with the pages kept in files of their own.
namespace comum {

using Params = QList<QPair<QString, QString>>;

// Attribute values are escaped by the builder: the address goes in plain.
QString url(const char *caminho, const Params &params)
{
    // Each value is percent-encoded before it goes in, so a value holding & or = stays inside its
    // own parameter instead of starting another one.
    QUrlQuery q;
    for (const auto &p : params)
        q.addQueryItem(p.first, QString::fromLatin1(QUrl::toPercentEncoding(p.second)));
    return QLatin1String(caminho) + QLatin1Char('?') + q.toString(QUrl::FullyEncoded);
}

QString n(int v) { return QString::number(v); }

// For example, urlEvento(3, 12) gives "/evento?c=3&e=12". The car and run addresses follow the
// same pattern with their extra key.
QString urlEvento(int conta, int codigo) { return url("/evento", {{"c", n(conta)}, {"e", n(codigo)}}); }
QString urlCarro(int conta, int evento, int veiculo)
{
    return url("/carro", {{"c", n(conta)}, {"e", n(evento)}, {"v", n(veiculo)}});
}
QString urlCorrida(int conta, int codigo) { return url("/corrida", {{"c", n(conta)}, {"r", n(codigo)}}); }

// The title fills both the title element and the meta description. The body goes between a fixed
// header, which links to the home and live pages, and the closing tags.
QByteArray documento(const QString &titulo, const Html &corpo)
{
    Html h;
    h.fixo("<!DOCTYPE html>\n<html lang=\"pt-BR\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">")
        .el("title", titulo)
        .abre("meta", {{"name", "description"},
                       {"content", titulo + QStringLiteral(": resultados de arrancada, tempos e classificação")}})
        .fixo("<link rel=\"icon\" href=\"/favicon.svg\" type=\"image/svg+xml\">"
              "<link rel=\"stylesheet\" href=\"/estilo.css\"></head><body>"
              "<header><a href=\"/\">Resultados</a> <a class=\"vivo\" href=\"/ao-vivo\">AO VIVO</a></header><main>")
        .junta(corpo)
        .fixo("</main></body></html>\n");
    return h.str().toUtf8();
}

// The form sends c and e back as hidden fields so /busca knows the event. numero refills the box:
// it is empty on the event page and holds the typed number on the search page.
void formBusca(Html &h, const EventoPagina &e, const QString &numero)
{
    h.abre("form", {{"class", "busca"}, {"action", "/busca"}, {"method", "get"}})
        .abre("input", {{"type", "hidden"}, {"name", "c"}, {"value", n(e.conta)}})
        .abre("input", {{"type", "hidden"}, {"name", "e"}, {"value", n(e.codigo)}})
        .abre("input", {{"name", "n"},
                        {"inputmode", "numeric"},
                        {"placeholder", QStringLiteral("Nº do carro")},
                        {"value", numero},
                        {"aria-label", QStringLiteral("Número do carro")}})
        .el("button", QStringLiteral("Buscar"))
        .fecha("form");
}

void cabecalhoEvento(Html &h, const EventoPagina &e)
{
    // Event name as the heading, then the championship, then date and place joined by a middle
    // dot.
    h.el("h1", e.ev.evento)
        .abre("p", {{"class", "sub"}})
        .texto(e.campeonato)
        .fixo("<br>")
        .texto(fmt::dateForm(e.ev.data) + QStringLiteral(" · ") + e.ev.local)
        .fecha("p");
}

QString totalDaCorrida(const CarroCorrida &r)
{
    // A jump start's time is the station's 99.999 filler, not a result.
    if (r.status == QLatin1String("Queimou"))
        return QStringLiteral("QUEIMOU");
    // Only the exact status "Queimou" is replaced. Any other status shows tfinal through tempo, so
    // a null tfinal shows empty.
    return tempo(r.tfinal);
}

// A handicap class ranks as any other; beside each car, the delay its best
// run raced with and that run's time counted with it.
QString handicapDoMelhor(const classif::Veiculo &v)
{
    // A null dial counts as zero, so the time with delay then equals the total. A 0.500 dial on a
    // 9.870 total gives 10.370.
    const double dial = v.melhorDial.isNull() ? 0.0 : v.melhorDial.toDouble();
    return QStringLiteral("Dial ") + tempo(dial) + QStringLiteral(" · com atraso ") + tempo(v.valor + dial);
}

QString quando(const QString &alterado)
{
    // Only this exact timestamp form is read. Anything else, empty included, gives an empty
    // string, and the correction line then shows no date.
    const QDateTime t = QDateTime::fromString(alterado, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return t.isValid() ? t.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString();
}

struct Mudanca {
    QString campo, antes, depois;
};

// What a reader of the earlier copy sees changed in the later one.
QList<Mudanca> mudancas(const CarroCorrida &a, const CarroCorrida &b)
{
    // "T" is shown as "Treino" on both sides, so the comparison uses the displayed text.
    const auto bateria = [](const QString &v) { return v == QLatin1String("T") ? QStringLiteral("Treino") : v; };
    // Every field is compared as the page prints it. A change that formats to the same text, such
    // as one below the printed precision, is not listed.
    const QList<Mudanca> todas{
        {QStringLiteral("Situação"), a.status, b.status},
        {QStringLiteral("Categoria"), a.categoria, b.categoria},
        {QStringLiteral("Bateria"), bateria(a.bateria), bateria(b.bateria)},
        {QStringLiteral("Lado"), a.lado, b.lado},
        {QStringLiteral("Total"), totalDaCorrida(a), totalDaCorrida(b)},
        {QStringLiteral("Reação"), tempo(a.reacao), tempo(b.reacao)},
        {QStringLiteral("60 pés"), tempo(a.tpes), tempo(b.tpes)},
        {QStringLiteral("Parcial 1"), tempo(a.t50), tempo(b.t50)},
        {QStringLiteral("Parcial 2"), tempo(a.t100), tempo(b.t100)},
        {QStringLiteral("Pista"), tempo(a.tpista), tempo(b.tpista)},
        {QStringLiteral("Vel. final"), velocidade(a.velFinal), velocidade(b.velFinal)},
        {QStringLiteral("Penalização"), tempo(a.tpenalizacao), tempo(b.tpenalizacao)},
    };
    QList<Mudanca> out;
    // Changes come out in the order of todas, which is the order the article shows its fields.
    for (const Mudanca &m : todas)
        if (m.antes != m.depois)
            out << m;
    return out;
}

void correcoes(Html &h, const CarroCorrida &r)
{
    // A run with no earlier copies was never corrected and draws no block.
    if (r.anteriores.isEmpty())
        return;
    // The current run goes last, after the earlier copies in list order. Each step compares copy
    // i-1 with copy i, so two earlier copies give two corrections, and the second one ends at the
    // current run.
    QList<CarroCorrida> versoes = r.anteriores;
    versoes << r;
    h.abre("div", {{"class", "correcao"}});
    for (qsizetype i = 1; i < versoes.size(); ++i) {
        const CarroCorrida &depois = versoes[i];
        // The date and the reason of each correction come from its later copy.
        const QString em = quando(depois.alterado);
        h.abre("p").el("b", QStringLiteral("Corrigida"));
        if (!em.isEmpty())
            h.texto(QStringLiteral(" em ") + em);
        h.fecha("p");
        const QList<Mudanca> lista = mudancas(versoes[i - 1], depois);
        // A correction that changes nothing visible still gets its heading and, if present, its
        // reason.
        if (!lista.isEmpty()) {
            h.abre("ul");
            for (const Mudanca &m : lista)
                h.el("li", m.campo + QStringLiteral(": ") + (m.antes.isEmpty() ? QStringLiteral("—") : m.antes) +
                               QStringLiteral(" → ") + (m.depois.isEmpty() ? QStringLiteral("—") : m.depois));
            h.fecha("ul");
        }
        if (!depois.motivo.isEmpty())
            h.abre("p").texto(QStringLiteral("Motivo: ")).texto(depois.motivo).fecha("p");
    }
    h.fecha("div");
}

QString rotuloDistancia(int metros, const QString &semDistancia)
{
    // For example, 201 gives "201M". Zero or a negative distance falls back to the fixed label.
    return metros > 0 ? QString::number(metros) + QLatin1Char('M') : semDistancia;
}

void artigo(Html &h, const EventoPagina &e, const CarroCorrida &r, bool ligaCorrida)
{
    const int conta = e.conta;
    // Any status other than the exact "Valido" marks the article invalid.
    const bool valida = r.status == QLatin1String("Valido");
    // The id is "r" plus the run code, for example r57, so other pages can link straight to #r57.
    h.abre("article", {{"class", valida ? QStringLiteral("passada") : QStringLiteral("passada invalida")},
                       {"id", QStringLiteral("r") + n(r.codigo)}})
        .abre("h2")
        .el("span", r.hora)
        .texto(QLatin1Char(' ') + r.categoria + QStringLiteral(" · Bateria ") +
               (r.bateria == QLatin1String("T") ? QStringLiteral("Treino") : r.bateria) + QStringLiteral(" · ") +
               r.lado)
        .fecha("h2")
        .abre("p", {{"class", "total"}})
        .texto(totalDaCorrida(r) + QLatin1Char(' '))
        .el("small", r.status)
        .fecha("p");
    if (r.vale)
        h.el("p", kVale, {{"class", "vale"}});
    h.abre("dl");
    // The three distance labels follow the event's own settings: parcial01 names t50's row,
    // parcial02 names t100's, and comprimento names the track time's.
    const QList<QPair<QString, QString>> valores{
        {QStringLiteral("Reação"), tempo(r.reacao)},
        {QStringLiteral("60 pés"), tempo(r.tpes)},
        {rotuloDistancia(e.parcial01, QStringLiteral("Parcial 1")), tempo(r.t50)},
        {rotuloDistancia(e.parcial02, QStringLiteral("Parcial 2")), tempo(r.t100)},
        {rotuloDistancia(e.ev.comprimento, QStringLiteral("Pista")), tempo(r.tpista)},
        {QStringLiteral("Vel. final"), velocidade(r.velFinal)}};
    for (const auto &v : valores)
        h.abre("div").el("dt", v.first).el("dd", v.second).fecha("div");
    h.fecha("dl");
    // A reason given before the first publication has no correction to go with.
    if (r.anteriores.isEmpty() && !r.motivo.isEmpty())
        h.abre("p", {{"class", "motivo"}}).texto(QStringLiteral("Motivo: ")).texto(r.motivo).fecha("p");
    correcoes(h, r);
    // ligaCorrida decides whether the article links to the run's own time sheet.
    if (ligaCorrida)
        h.abre("p").el("a", QStringLiteral("Folha de tempos desta passada"), {{"href", urlCorrida(conta, r.codigo)}}).fecha("p");
    h.fecha("article");
}

}  // namespace comum

using namespace comum;

QString tempo(const QVariant &v)
{
    // A null value gives an empty string, which leaves the cell blank.
    if (v.isNull())
        return QString();
    // The printed form with the comma, without the paper's leading zero: "9,870" as on the live page.
    QString t = fmt::printedMinutesForm(v.toDouble()).replace(QLatin1Char('.'), QLatin1Char(','));
    // Only a zero followed by a digit is dropped. "09,870" becomes "9,870", while "0,512" keeps
    // its zero because its second character is the comma.
    if (t.size() > 1 && t[0] == QLatin1Char('0') && t[1].isDigit())
        t.remove(0, 1);
    return t;
}

QString velocidade(const QVariant &v)
{
    if (v.isNull())
        return QString();
    const double k = v.toDouble();
    // A value that is not finite, or is at or above kMaiorValor in size, shows kForaDeAlcance
    // instead of a number.
    if (!std::isfinite(k) || std::fabs(k) >= fmt::kMaiorValor)
        return fmt::kForaDeAlcance;
    // The speed is rounded to whole km/h through fmt::roundTo, so a negative difference keeps its
    // minus from QString::number.
    return QString::number(qint64(fmt::roundTo(k, 0)));
}

QString diferenca(double valor, bool lancada)
{
    if (lancada)
        return velocidade(valor);
    // The value is rounded before the sign test, so -0.0004 becomes zero and shows no lone minus.
    // The size goes through tempo and the sign is put in front, so -0.123 shows "-" before
    // tempo(0.123).
    const double r = fmt::roundTo(valor, 3);
    return (r < 0 ? QStringLiteral("-") : QString()) + tempo(std::fabs(r));
}

QByteArray inicio(const QList<CampeonatoResumo> &campeonatos)
{
    Html h;
    h.el("h1", QStringLiteral("Campeonatos"));
    // With no championship published, the heading stays and a single sentence replaces the
    // sections.
    if (campeonatos.isEmpty())
        h.el("p", QStringLiteral("Nenhum resultado publicado ainda."));
    for (const CampeonatoResumo &c : campeonatos) {
        h.abre("section").el("h2", c.campeonato);
        if (!c.patrocinador.isEmpty())
            h.el("p", c.patrocinador, {{"class", "sub"}});
        if (!c.detalhes.isEmpty())
            h.el("p", c.detalhes, {{"class", "detalhes"}});
        h.abre("ul", {{"class", "lista"}});
        for (const EventoResumo &e : c.eventos)
            h.abre("li")
                .abre("a", {{"href", urlEvento(e.conta, e.codigo)}})
                .el("b", e.evento)
                .el("span", fmt::dateForm(e.data) + QStringLiteral(" · ") + e.local)
                .fecha("a")
                .fecha("li");
        // A championship with no events still draws its list, holding one item that says so.
        if (c.eventos.isEmpty())
            h.el("li", QStringLiteral("Nenhum evento."));
        h.fecha("ul").fecha("section");
    }
    return documento(QStringLiteral("Resultados"), h);
}

QByteArray evento(const EventoPagina &e, const QList<classif::Categoria> &categorias)
{
    const bool lancada = e.ev.lancada;
    // Three builders are used. corpo takes the heading, search form, list link, index and notes;
    // indice takes the class links; secoes takes the class tables. indice is filled in the same
    // loop as secoes, but it is joined into corpo before the tables are.
    Html corpo, indice, secoes;
    cabecalhoEvento(corpo, e);
    formBusca(corpo, e, QString());
    // Only an event that has a list gets the Chaveamento link.
    if (e.temChave)
        corpo.abre("p", {{"class", "chave"}})
            .el("a", QStringLiteral("Chaveamento"), {{"href", urlChave(e)}})
            .fecha("p");
    for (const classif::Categoria &cat : categorias) {
        // An empty class gets neither a link nor a section, so the index and the tables always
        // match.
        if (cat.veiculos.isEmpty())
            continue;
        // The anchor is "cat" plus the class code, for example cat7, and the index links to it as
        // #cat7.
        const QString ancora = QStringLiteral("cat") + n(cat.codigo);
        indice.el("a", cat.sigla, {{"href", QLatin1Char('#') + ancora}});
        secoes.abre("section", {{"id", ancora}})
            .el("h2", cat.legenda())
            .abre("table", {{"class", "classif"}})
            .abre("thead")
            .abre("tr")
            .el("th", QStringLiteral("Pos"))
            .el("th", QStringLiteral("Carro"))
            .el("th", lancada ? QStringLiteral("Vel.") : QStringLiteral("Total"))
            .el("th", QStringLiteral("Dif."))
            .fecha("tr")
            .fecha("thead")
            .abre("tbody");
        const classif::Veiculo *anterior = nullptr;
        for (int i = 0; i < cat.veiculos.size(); ++i) {
            const classif::Veiculo &v = cat.veiculos[i];
            const classif::Veiculo &lider = cat.veiculos.first();
            // The place shows with a degree sign, "1°" on the first row.
            secoes.abre("tr").el("td", n(i + 1) + QChar(0x00B0), {{"class", "pos"}}).abre("td");
            // A run can arrive before its car (the car refused or still on its
            // way): no number to show and no page to link to.
            if (v.placa.isEmpty() && v.piloto.isEmpty())
                secoes.el("i", QStringLiteral("carro ainda não publicado"));
            else
                secoes.abre("a", {{"href", urlCarro(e.conta, e.codigo, v.codVeiculo)}})
                    .el("b", QLatin1Char('#') + v.placa)
                    .texto(QLatin1Char(' ') + v.piloto)
                    .fecha("a")
                    .el("small", v.veiculo);
            secoes.fecha("td").abre("td", {{"class", "t"}});
            if (lancada) {
                secoes.texto(velocidade(v.valor) + QStringLiteral(" km/h"));
            } else {
                secoes.texto(tempo(v.valor))
                    .el("small", QStringLiteral("R ") + tempo(v.melhorReacao) + QStringLiteral(" + P ") +
                                     tempo(v.melhorPista));
                if (cat.handicap)
                    secoes.el("small", handicapDoMelhor(v), {{"class", "dial"}});
            }
            // The large figure is the gap to the leader. The small one below is the gap to the car
            // above, and it is zero on the first row because the car is then compared with itself.
            secoes.fecha("td")
                .abre("td", {{"class", "d"}})
                .texto(diferenca(v.valor - lider.valor, lancada))
                .el("small", diferenca(v.valor - (anterior ? anterior->valor : v.valor), lancada))
                .fecha("td")
                .fecha("tr");
            anterior = &v;
        }
        secoes.fecha("tbody").fecha("table").fecha("section");
    }
    // When every class is empty, no index is drawn and a message stands in for the tables.
    if (secoes.vazio())
        secoes.el("p", QStringLiteral("Nenhuma passada válida ainda."));
    else
        corpo.abre("nav", {{"class", "cats"}}).junta(indice).fecha("nav");
    corpo.el("p",
             lancada ? QStringLiteral("Largada lançada: classificação pela maior velocidade final. Dif.: para o "
                                      "líder e, abaixo, para o anterior. Resultados extra-oficiais, sujeitos a "
                                      "desclassificação.")
                     : QStringLiteral("Classificação por tempo total (R+P). Dif.: para o líder e, abaixo, para o "
                                      "anterior. Resultados extra-oficiais, sujeitos a desclassificação."),
             {{"class", "nota"}});
    // The handicap note appears only for a timed event that has a non-empty handicap class, the
    // same rows that draw the dial line.
    if (!lancada && std::any_of(categorias.cbegin(), categorias.cend(),
                                [](const classif::Categoria &c) { return c.handicap && !c.veiculos.isEmpty(); }))
        corpo.el("p", QStringLiteral("Handicap: classificação pelo tempo total, como nas demais categorias. Dial: "
                                     "o atraso da árvore na melhor passada; com atraso: o total somado a ele, "
                                     "que decide o duelo."),
                 {{"class", "nota"}});
    // secoes is joined only now, so the notes appear above the tables.
    return documento(e.ev.evento, corpo.junta(secoes));
}

QByteArray busca(const EventoPagina &e, const QString &numero, const QList<CarroAchado> &achados)
{
    Html h;
    cabecalhoEvento(h, e);
    formBusca(h, e, numero);
    // A search with no match still draws an empty list after the message.
    if (achados.isEmpty())
        h.el("p", QStringLiteral("Nenhum carro com o número ") + numero + QLatin1Char('.'));
    h.abre("ul", {{"class", "lista"}});
    for (const auto &a : achados)
        h.abre("li").abre("a", {{"href", urlCarro(e.conta, e.codigo, a.codigo)}}).el("b", a.rotulo()).fecha("a").fecha("li");
    h.fecha("ul");
    return documento(QStringLiteral("Busca"), h);
}

QByteArray naoAchado(const QString &texto)
{
    Html h;
    // The text serves as both the page title and the heading, with a link back home.
    h.el("h1", texto).fixo("<p><a href=\"/\">Voltar ao início</a></p>");
    return documento(texto, h);
}

// Only a fixed shell is sent. The elements with ids are filled by /ao-vivo.js, and without
// JavaScript the noscript note points to the published results.
QByteArray aoVivo()
{
    Html h;
    // Everything the script fills stays hidden until its first picture: it
    // then appears whole instead of pushing what a phone already shows.
    h.fixo("<h1>Ao vivo</h1>"
           "<noscript><p class=\"aviso\">Esta página precisa de JavaScript para acompanhar a pista ao vivo. "
           "Ative o JavaScript no navegador ou veja os <a href=\"/\">resultados publicados</a>.</p></noscript>"
           "<p id=\"conexao\" class=\"aviso\">Conectando…</p>"
           "<div id=\"vivo\" hidden><p class=\"sub\" id=\"evento\"></p>"
           "<p id=\"alerta\" class=\"alerta\" role=\"alert\" hidden></p>"
           "<div id=\"arvore\" class=\"arvore\"><span id=\"luzA\"></span><b id=\"fase\">—</b><span id=\"luzB\"></span></div>"
           "<div class=\"pistas\">"
           "<section class=\"pista\" id=\"pistaA\"><h2>Esquerda</h2></section>"
           "<section class=\"pista\" id=\"pistaB\"><h2>Direita</h2></section>"
           "</div>"
           // The next pairs of the call list, drawn by the script.
           "<section id=\"fila\" class=\"fila\"></section>"
           "<h2 id=\"passadas\">Passadas</h2><p id=\"semFeitas\" class=\"nota\">Nenhuma passada salva ainda.</p>"
           "<ol id=\"feitas\" class=\"feitas\"></ol>"
           "<p><a id=\"todasFeitas\" hidden>Todas as passadas do evento</a></p>"
           "<section id=\"seguindo\" hidden><h2>Seguindo</h2><ul id=\"seguidos\" class=\"seguidos\"></ul></section>"
           "</div><script src=\"/ao-vivo.js\"></script>");
    return documento(QStringLiteral("Ao vivo"), h);
}

}  // namespace site::pagina
