/*
 * Loads three event lists from the database and lays each out as a report. Each loader runs one
 * statement through store::exec and copies every row into a plain struct, which the matching
 * builder prints. treinoClassifica is used both by carregaTreinos, to sort, and by treinos, to
 * number places, so both agree on which runs rank. contaLargadas rewrites rank_largadas and reads
 * it back inside one transaction, and rankLargadas prints what it returns.
 */
#include "ListasEvento.h"

#include "ColunasRelatorio.h"
#include "Formats.h"
#include "RunOutcome.h"
#include "RunTimes.h"
#include "SqlExec.h"

#include <algorithm>

#include <QSqlQuery>

using rpt::Band;
using rpt::Style;

namespace listas {

QString numeroSimples(const QVariant &v)
{
    if (v.isNull())
        return QString();
    const double d = v.toDouble();
    // Non-finite values, and magnitudes at or above fmt::kMaiorValor, print as fmt::kForaDeAlcance
    // instead of a number.
    if (!std::isfinite(d) || std::fabs(d) >= fmt::kMaiorValor)
        return fmt::kForaDeAlcance;
    // Stored values carry at most thousandths; more digits are float noise.
    QString t = QString::number(fmt::roundTo(d, 3), 'f', 3);
    // The fixed format always has a decimal point, so zeros are stripped only from the fraction.
    // 7.65 gives "7.650", then "7.65", then "7,65". 180 gives "180.000", then "180.", then "180".
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

namespace {

// Headers of these lists show the organizer block unless a caller passes false.
reports::Cabecalho cabecalho(const listagens::Cabecalho &c, const QString &titulo, bool comOrganizador = true)
{
    return listagens::cabecalhoPagina(c, titulo, comOrganizador);
}

// The footer carries the print time and, by default, no page number.
rpt::PageFn rodape(const listagens::Cabecalho &c, bool comPagina = false)
{
    reports::Rodape rod;
    rod.impresso = c.impresso;
    rod.comPagina = comPagina;
    return reports::pageFooter(rod);
}

// "Caption: value" pairs side by side in one line of a block.
void pares(Band &b, double y, const QList<QPair<QString, QString>> &ps, const QList<double> &xs, double w)
{
    // xs must hold at least one start per pair. Each value ends 1 unit before the next pair's
    // start, or at w for the last pair.
    for (int i = 0; i < ps.size(); ++i) {
        const double x = xs[i];
        const double right = i + 1 < xs.size() ? xs[i + 1] : w;
        const Style cap = Style().size(8.5).bold();
        // The caption is as wide as its measured text plus a 1.2 gap, so the value starts right
        // after it whatever the caption's length.
        const double cw = rpt::textWidth(ps[i].first, cap) + 1.2;
        b.text(QRectF(x, y, cw, 4.5), ps[i].first, cap);
        b.text(QRectF(x + cw, y, right - x - cw - 1, 4.5), ps[i].second, Style().size(8.5).cut());
    }
}

}  // namespace

QList<Treino> carregaTreinos(const QSqlDatabase &db, int codEvento)
{
    QList<Treino> out;
    // Rows arrive in saving order (codigo), which the stable sort keeps for runs that do not rank.
    QSqlQuery q = store::exec(db,
                              QStringLiteral("select placa, piloto, veiculo, bateria, status, tfinal, reacao, tpes, "
                                             "vel_final, tpista from result_treinos where cod_evento=? order by codigo"),
                              {codEvento});
    q.setForwardOnly(true);
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toString(), q.value(5), q.value(6), q.value(7), q.value(8), q.value(9)});
    // Ranking runs go before the rest, and among them the smaller tfinal comes first. Two
    // non-ranking runs compare false both ways, so they keep their loaded order.
    std::stable_sort(out.begin(), out.end(), [](const Treino &x, const Treino &y) {
        const bool cx = treinoClassifica(x);
        const bool cy = treinoClassifica(y);
        if (cx != cy)
            return cx;
        return cx && x.tfinal.toDouble() < y.tfinal.toDouble();
    });
    return out;
}

bool treinoClassifica(const Treino &t)
{
    // A null tfinal never ranks, nor does a total under 1.0 or a total within 0.0005 of
    // outcome::kTotalQueimou.
    const double total = t.tfinal.toDouble();
    return t.status == QLatin1String("Valido") && !t.tfinal.isNull() && total >= 1.0 &&
           std::fabs(total - outcome::kTotalQueimou) > 0.0005;
}

rpt::Document treinos(const listagens::Cabecalho &c, const QList<Treino> &linhas)
{
    rpt::Report r;
    r.title = QStringLiteral("TEMPOS DOS TREINOS");
    r.page = reports::paginaA4();
    const double w = r.page.contentWidth();
    r.pageHeader = reports::pageHeader(cabecalho(c, r.title));
    // Only a run with a place gets an ordinal; the others would read as
    // places they never took.
    QList<QPair<int, Treino>> numeradas;
    // Places count only ranking runs, in list order. With carregaTreinos' order they run 1..n
    // without gaps, and the unranked runs follow with no ordinal.
    int lugar = 0;
    for (const Treino &t : linhas)
        numeradas.append({treinoClassifica(t) ? ++lugar : 0, t});
    r.rows(numeradas, [w](Band &b, const QPair<int, Treino> &n) {
        const Treino &t = n.second;
        // Each run takes a 12-unit band: the main line at 0.5, the detail pairs at 6.3 and a
        // dotted rule at 11.5.
        b.height = 12;
        if (n.first > 0)
            b.text(QRectF(0, 0.5, 14, 6), reports::posicao(n.first), Style().size(13).bold().vcenter());
        b.text(QRectF(15, 0.5, 16, 5), t.placa, Style().size(10).bold().cut());
        b.text(QRectF(31, 0.5, 62, 5), t.piloto, Style().size(10).bold().cut());
        b.text(QRectF(93, 0.5, 55, 5), t.veiculo, Style().size(9).cut());
        b.text(QRectF(148, 0.5, 24, 5), QStringLiteral("Tempo Total:"), Style().size(9).bold().right());
        b.text(QRectF(173, 0.5, w - 173, 5), numeroSimples(t.tfinal), Style().size(10).bold().right());
        // Six pairs need six start positions.
        pares(b, 6.3,
              {{QStringLiteral("Bateria:"), t.bateria},
               {QStringLiteral("Reação:"), numeroSimples(t.reacao)},
               {QStringLiteral("60 Pés:"), numeroSimples(t.tpes)},
               {QStringLiteral("Velocidade:"), numeroSimples(t.velFinal)},
               {QStringLiteral("Pista:"), numeroSimples(t.tpista)},
               {QStringLiteral("Status:"), t.status}},
              {15, 42, 75, 108, 143, 170}, w);
        b.hline(11.5, 0, w, 0.1, Qt::DotLine);
    });
    r.pageFooter = rodape(c);
    return r.layout();
}

QList<Desclassificado> carregaDesclassificados(const QSqlDatabase &db, int codEvento)
{
    // The runs that stand disqualified now, whoever decided it: the save
    // (under the category's minimum, with its reason row) or the race
    // direction's review (no reason row). A run validated later is not
    // listed, whatever reason row it kept. A reason row names its run; one
    // written before it did is matched by car, category, heat and total.
    QList<Desclassificado> out;
    // The subquery takes the reason row with the lowest codigo for the run. It matches one linked
    // by cod_resultado or, when that link is null or 0, one with the same category, vehicle, first
    // character of the heat and a total within 0.0005. A run with no matching row gets a null
    // reason, read as an empty string.
    QSqlQuery q = store::exec(
        db,
        QStringLiteral("select v.placa, v.piloto, c.sigla, r.bateria,"
                       " (select first 1 d.motivo from desclassicados d where d.cod_evento = r.cod_evento"
                       "   and (d.cod_resultado = r.codigo or (coalesce(d.cod_resultado, 0) = 0"
                       "   and d.cod_categoria = r.cod_categoria and d.cod_piloto = r.cod_veiculo"
                       "   and d.bateria = substring(r.bateria from 1 for 1) and abs(d.tfinal - r.tfinal) < 0.0005))"
                       "   order by d.codigo),"
                       " r.tfinal from resultados r"
                       " left join categoria c on c.codigo = r.cod_categoria"
                       " left join veiculo v on v.codigo = r.cod_veiculo"
                       " where r.cod_evento=? and r.status starting with 'Desclass' and r.bateria <> 'T' and ")
            + tempos::semCopiaShark(QStringLiteral("r")) + QStringLiteral(" order by r.codigo"),
        {codEvento});
    q.setForwardOnly(true);
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toString(), q.value(5)});
    return out;
}

rpt::Document desclassificados(const listagens::Cabecalho &c, const QList<Desclassificado> &linhas)
{
    rpt::Report r;
    r.title = QStringLiteral("Resultados Desclassificados");
    r.page = reports::paginaA4();
    const double w = r.page.contentWidth();
    r.pageHeader = reports::pageHeader(cabecalho(c, r.title));
    r.rows(linhas, [w](Band &b, const Desclassificado &d) {
        // This starting height is replaced at the end of the lambda, once the wrapped reason's
        // height is known.
        b.height = 6;
        pares(b, 0.5,
              {{QStringLiteral("Num:"), d.placa},
               {QStringLiteral("Piloto:"), d.piloto},
               {QStringLiteral("Categ.:"), d.sigla},
               {QStringLiteral("Bateria:"), d.bateria},
               {QStringLiteral("Tempo:"), reports::tempoOuVazio(d.tfinal)}},
              {0, 25, 112, 145, 170}, w);
        // The reason runs across the page and wraps: it is why the run fell.
        const Style cap = Style().size(8.5).bold();
        b.text(QRectF(0, 5.5, 14, 4.5), QStringLiteral("Motivo:"), cap);
        b.text(QRectF(14, 5.5, w - 14, 4.5), d.motivo, Style().size(8.5));
        // The height is 5.5 plus the wrapped reason's line count times the line height, at least
        // 4.5. For example, three lines of height 3.5 make 5.5 + 10.5 = 16, with the rule at 16.8
        // and a band 17.5 tall.
        const double h = 5.5 + std::max(4.5, rpt::wrapText(d.motivo, Style().size(8.5), w - 14).size()
                                                 * rpt::lineHeight(Style().size(8.5)));
        b.hline(h + 0.8, 0, w, 0.1, Qt::DotLine);
        b.height = h + 1.5;
    });
    r.pageFooter = rodape(c);
    return r.layout();
}

QList<Largadas> contaLargadas(QSqlDatabase db, int codCampeonato, int codEvento)
{
    // The delete, the insert and the read all run in this transaction. An exception from
    // store::exec leaves it without reaching commit.
    store::Transacao t(db);
    // Every row is removed, not only this event's rows. The insert then binds the event code twice
    // (the stored cod_evento and the count's filter) and the championship code last. Its count
    // subquery gives each vehicle a row even when the count is 0.
    store::exec(db, QStringLiteral("delete from rank_largadas"));
    // One statement for the whole championship: the count of each vehicle
    // goes over the index of its runs per event.
    store::exec(db,
                QStringLiteral("insert into rank_largadas (cod_veiculo, piloto, cod_evento, quant)"
                               " select v.codigo, v.piloto, cast(? as integer),"
                               " (select count(*) from resultados r where r.cod_veiculo = v.codigo"
                               "  and r.cod_evento = ? and r.tfinal > 0 and ")
                    + tempos::semCopiaShark(QStringLiteral("r")) + QStringLiteral(")"
                               " from veiculo v where v.cod_campeonato = ? order by v.piloto, v.codigo"),
                {codEvento, codEvento, codCampeonato});
    QList<Largadas> out;
    {
        // The query lives in its own scope, so it is destroyed before the commit.
        QSqlQuery q = store::exec(db, QStringLiteral("select cod_veiculo, piloto, quant from rank_largadas"
                                                     " order by quant desc, codigo"));
        q.setForwardOnly(true);
        while (q.next())
            out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt()});
    }
    t.commit();
    return out;
}

rpt::Document rankLargadas(const listagens::Cabecalho &c, const QList<Largadas> &linhas)
{
    rpt::Report r;
    r.title = QStringLiteral("RANK DE LARGADAS");
    r.page = reports::paginaA4();
    const double w = r.page.contentWidth();
    r.pageHeader = reports::pageHeader(cabecalho(c, r.title, false));
    // Relative widths 25, 130 and 43 are spread over the content width. The Largadas column (index
    // 2) is bold in every row.
    const reports::Colunas cols({{QStringLiteral("Posição"), 25}, {QStringLiteral("Piloto"), 130},
                                 {QStringLiteral("Largadas"), 43}},
                                w);
    r.columnHeader = [cols](Band &b) {
        b.height = 6;
        cols.faixa(b, 0, 5, 8.5);
    };
    QList<QStringList> rows;
    // Positions come from list order, so equal counts still get distinct consecutive numbers.
    for (int i = 0; i < linhas.size(); ++i)
        rows << QStringList{QString::number(i + 1), linhas[i].piloto, QString::number(linhas[i].quant)};
    r.rows(rows, [cols, w](Band &b, const QStringList &cells) {
        b.height = 4.8;
        cols.linha(b, 0, 4.8, cells, {2}, 9);
        b.hline(4.8, 0, w, 0.1, Qt::DotLine);
    });
    // This footer shows the page number.
    r.pageFooter = rodape(c, true);
    return r.layout();
}

}  // namespace listas
