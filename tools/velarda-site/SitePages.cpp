#include "SitePages.h"

#include "Formats.h"

#include <QUrlQuery>

namespace site::pagina {

namespace {

QString esc(const QString &t) { return t.toHtmlEscaped(); }

QString url(const char *caminho, const QList<QPair<QString, QString>> &params)
{
    QUrlQuery q;
    for (const auto &p : params)
        q.addQueryItem(p.first, QString::fromLatin1(QUrl::toPercentEncoding(p.second)));
    return esc(QLatin1String(caminho) + QLatin1Char('?') + q.toString(QUrl::FullyEncoded));
}

QString urlEvento(int conta, int codigo)
{
    return url("/evento", {{QStringLiteral("c"), QString::number(conta)}, {QStringLiteral("e"), QString::number(codigo)}});
}

QString urlCarro(int conta, int evento, int veiculo)
{
    return url("/carro", {{QStringLiteral("c"), QString::number(conta)},
                          {QStringLiteral("e"), QString::number(evento)},
                          {QStringLiteral("v"), QString::number(veiculo)}});
}

QByteArray documento(const QString &titulo, const QString &corpo)
{
    return (QStringLiteral("<!DOCTYPE html>\n<html lang=\"pt-BR\"><head><meta charset=\"utf-8\">"
                           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                           "<title>") +
            esc(titulo) +
            QStringLiteral("</title><link rel=\"stylesheet\" href=\"/estilo.css\"></head><body>"
                           "<header><a href=\"/\">Resultados</a> <a class=\"vivo\" href=\"/ao-vivo\">AO VIVO</a>"
                           "</header><main>") +
            corpo + QStringLiteral("</main></body></html>\n"))
        .toUtf8();
}

QString formBusca(const EventoPagina &e, const QString &numero)
{
    return QStringLiteral("<form class=\"busca\" action=\"/busca\" method=\"get\">"
                          "<input type=\"hidden\" name=\"c\" value=\"%1\"><input type=\"hidden\" name=\"e\" value=\"%2\">"
                          "<input name=\"n\" inputmode=\"numeric\" placeholder=\"Nº do carro\" value=\"%3\" "
                          "aria-label=\"Número do carro\"><button>Buscar</button></form>")
        .arg(e.conta)
        .arg(e.codigo)
        .arg(esc(numero));
}

QString cabecalhoEvento(const EventoPagina &e)
{
    return QStringLiteral("<h1>%1</h1><p class=\"sub\">%2<br>%3 · %4</p>")
        .arg(esc(e.ev.evento), esc(e.campeonato), esc(fmt::dateForm(e.ev.data)), esc(e.ev.local));
}

}  // namespace

QString tempo(const QVariant &v) { return v.isNull() ? QString() : fmt::printedMinutesForm(v.toDouble()); }

QByteArray inicio(const QList<CampeonatoResumo> &campeonatos)
{
    QString corpo = QStringLiteral("<h1>Campeonatos</h1>");
    if (campeonatos.isEmpty())
        corpo += QStringLiteral("<p>Nenhum resultado publicado ainda.</p>");
    for (const CampeonatoResumo &c : campeonatos) {
        corpo += QStringLiteral("<section><h2>%1</h2>").arg(esc(c.campeonato));
        if (!c.patrocinador.isEmpty())
            corpo += QStringLiteral("<p class=\"sub\">%1</p>").arg(esc(c.patrocinador));
        corpo += QStringLiteral("<ul class=\"lista\">");
        for (const EventoResumo &e : c.eventos)
            corpo += QStringLiteral("<li><a href=\"%1\"><b>%2</b><span>%3 · %4</span></a></li>")
                         .arg(urlEvento(e.conta, e.codigo), esc(e.evento), esc(fmt::dateForm(e.data)), esc(e.local));
        if (c.eventos.isEmpty())
            corpo += QStringLiteral("<li>Nenhum evento.</li>");
        corpo += QStringLiteral("</ul></section>");
    }
    return documento(QStringLiteral("Resultados"), corpo);
}

QByteArray evento(const EventoPagina &e, const QList<classif::Categoria> &categorias)
{
    QString corpo = cabecalhoEvento(e) + formBusca(e, QString());
    QString indice, secoes;
    for (const classif::Categoria &cat : categorias) {
        if (cat.veiculos.isEmpty())
            continue;
        indice += QStringLiteral("<a href=\"#cat%1\">%2</a>").arg(cat.codigo).arg(esc(cat.sigla));
        QList<double> valores;
        for (const classif::Veiculo &v : cat.veiculos)
            valores << v.valor;
        const QList<classif::Marca> marcas = classif::marcas(valores);
        secoes += QStringLiteral("<section id=\"cat%1\"><h2>%2</h2><table class=\"classif\"><thead><tr>"
                                 "<th>Pos</th><th>Carro</th><th>Total</th><th>Dif.</th></tr></thead><tbody>")
                      .arg(cat.codigo)
                      .arg(esc(cat.legenda()));
        for (int i = 0; i < cat.veiculos.size(); ++i) {
            const classif::Veiculo &v = cat.veiculos[i];
            secoes += QStringLiteral("<tr><td class=\"pos\">%1</td><td><a href=\"%2\"><b>#%3</b> %4</a>"
                                     "<small>%5</small></td><td class=\"t\">%6<small>R %7 + P %8</small></td>"
                                     "<td class=\"d\">%9<small>%10</small></td></tr>")
                          .arg(esc(marcas[i].posicao), urlCarro(e.conta, e.codigo, v.codVeiculo), esc(v.placa),
                               esc(v.piloto), esc(v.veiculo), esc(classif::total(v.valor, false)),
                               esc(v.melhorReacao.isNull() ? QString() : fmt::timeMask(v.melhorReacao.toDouble())),
                               esc(v.melhorPista.isNull() ? QString() : fmt::timeMask(v.melhorPista.toDouble())),
                               esc(marcas[i].lider))
                          .arg(esc(marcas[i].anterior));
        }
        secoes += QStringLiteral("</tbody></table></section>");
    }
    if (secoes.isEmpty())
        secoes = QStringLiteral("<p>Nenhuma passada válida ainda.</p>");
    else
        corpo += QStringLiteral("<nav class=\"cats\">") + indice + QStringLiteral("</nav>");
    corpo += QStringLiteral("<p class=\"nota\">Classificação por tempo total (R+P). Dif.: para o líder e, abaixo, "
                            "para o anterior. Resultados extra-oficiais, sujeitos a desclassificação.</p>");
    return documento(e.ev.evento, corpo + secoes);
}

QByteArray carro(const EventoPagina &e, int codVeiculo, const CarroPagina &c)
{
    Q_UNUSED(codVeiculo);
    QString corpo = QStringLiteral("<p class=\"sub\"><a href=\"%1\">%2</a></p><h1>#%3 %4</h1><p class=\"sub\">%5")
                        .arg(urlEvento(e.conta, e.codigo), esc(e.ev.evento), esc(c.placa), esc(c.piloto),
                             esc(c.veiculo));
    if (!c.cidade.isEmpty())
        corpo += QStringLiteral(" · ") + esc(c.cidade);
    if (!c.equipe.isEmpty())
        corpo += QStringLiteral(" · ") + esc(c.equipe);
    corpo += QStringLiteral("</p>");
    if (c.corridas.isEmpty())
        corpo += QStringLiteral("<p>Nenhuma passada neste evento.</p>");
    for (const CarroCorrida &r : c.corridas) {
        auto t = [](const QVariant &v) { return v.isNull() ? QString() : fmt::timeMask(v.toDouble()); };
        const bool valida = r.status == QLatin1String("Valido");
        corpo += QStringLiteral("<article class=\"passada%1\"><h3><span>%2</span> %3 · Bateria %4 · %5</h3>"
                                "<p class=\"total\">%6 <small>%7</small></p><dl>")
                     .arg(valida ? QString() : QStringLiteral(" invalida"), esc(r.hora), esc(r.categoria),
                          esc(r.bateria == QLatin1String("T") ? QStringLiteral("Treino") : r.bateria), esc(r.lado),
                          esc(tempo(r.tfinal)), esc(r.status));
        const QList<QPair<QString, QString>> valores{
            {QStringLiteral("Reação"), t(r.reacao)},  {QStringLiteral("60 pés"), t(r.tpes)},
            {QStringLiteral("Parcial 1"), t(r.t50)}, {QStringLiteral("Parcial 2"), t(r.t100)},
            {QStringLiteral("Pista"), t(r.tpista)},  {QStringLiteral("Vel. final"),
                                                      r.velFinal.isNull() ? QString() : fmt::speedMask(r.velFinal.toDouble())}};
        for (const auto &v : valores)
            corpo += QStringLiteral("<div><dt>%1</dt><dd>%2</dd></div>").arg(esc(v.first), esc(v.second));
        corpo += QStringLiteral("</dl></article>");
    }
    return documento(QStringLiteral("#") + c.placa + QStringLiteral(" ") + c.piloto, corpo);
}

QByteArray busca(const EventoPagina &e, const QString &numero, const QList<QPair<int, QString>> &achados)
{
    QString corpo = cabecalhoEvento(e) + formBusca(e, numero);
    if (achados.isEmpty())
        corpo += QStringLiteral("<p>Nenhum carro com o número %1.</p>").arg(esc(numero));
    corpo += QStringLiteral("<ul class=\"lista\">");
    for (const auto &a : achados)
        corpo += QStringLiteral("<li><a href=\"%1\"><b>%2</b></a></li>")
                     .arg(urlCarro(e.conta, e.codigo, a.first), esc(a.second));
    corpo += QStringLiteral("</ul>");
    return documento(QStringLiteral("Busca"), corpo);
}

QByteArray naoAchado(const QString &texto)
{
    return documento(texto, QStringLiteral("<h1>%1</h1><p><a href=\"/\">Voltar ao início</a></p>").arg(esc(texto)));
}

QByteArray aoVivo()
{
    return documento(
        QStringLiteral("Ao vivo"),
        QStringLiteral(
            "<h1 id=\"titulo\">Ao vivo</h1><p class=\"sub\" id=\"evento\"></p>"
            "<p id=\"conexao\" class=\"aviso\">Conectando…</p>"
            "<div id=\"arvore\" class=\"arvore\"><span id=\"luzA\"></span><b id=\"fase\">—</b><span id=\"luzB\"></span></div>"
            "<div class=\"pistas\">"
            "<section class=\"pista\" id=\"pistaA\"><h2>Esquerda</h2></section>"
            "<section class=\"pista\" id=\"pistaB\"><h2>Direita</h2></section>"
            "</div><script src=\"/ao-vivo.js\"></script>"));
}

}  // namespace site::pagina
