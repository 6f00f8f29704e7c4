/*
 * Builds the rankings by speed, best track time and jeep total. Each loader composes a ranking
 * statement with rankingSql, plus a runs statement starting with runsSelect for speed and jeep.
 * carrega merges the results into a Veiculo list in ranking order. velocidade and jeep pass that
 * list to agrupado, which flattens vehicles and runs into rows under one group band per vehicle,
 * while melhores prints one line per vehicle; in every case the position is the list index plus
 * one.
 */
#include "Rankings.h"

#include "ColunasRelatorio.h"
#include "Formats.h"
#include "RunTimes.h"
#include "SqlExec.h"

#include <QHash>
#include <QSqlQuery>

using rpt::Band;
using rpt::Style;

namespace rankings {

namespace {

// The ranking statement gives the vehicle code, the value and the vehicle's
// columns in ranking order; the runs statement gives the vehicle code first
// and the run's columns after it, in print order. Runs of vehicles that did
// not rank are skipped.
QList<Veiculo> carrega(const QSqlDatabase &db, const QString &rankSql, const QVariantList &rankValues,
                       const QString &runsSql = QString(), const QVariantList &runValues = {})
{
    QList<Veiculo> out;
    // Maps a vehicle code to its index in out. A code repeated in the ranking keeps only its last
    // index, and that entry receives the runs.
    QHash<int, int> where;
    {
        QSqlQuery q = store::exec(db, rankSql, rankValues);
        q.setForwardOnly(true);
        while (q.next()) {
            Veiculo v;
            v.codVeiculo = q.value(0).toInt();
            v.valor = q.value(1);
            v.placa = q.value(2).toString();
            v.piloto = q.value(3).toString();
            v.veiculo = q.value(4).toString();
            v.cidade = q.value(5).toString();
            v.equipe = q.value(6).toString();
            where.insert(v.codVeiculo, int(out.size()));
            out.append(v);
        }
    }
    // With no ranked vehicle or no runs statement, the runs query is not executed, so corridas
    // stay empty (as for carregaMelhores).
    if (out.isEmpty() || runsSql.isEmpty())
        return out;
    QSqlQuery q = store::exec(db, runsSql, runValues);
    q.setForwardOnly(true);
    while (q.next()) {
        // Runs are appended in the runs statement's order, so its ORDER BY decides the print order
        // within each vehicle.
        const auto w = where.constFind(q.value(0).toInt());
        if (w == where.constEnd())
            continue;
        Corrida c;
        c.bateria = q.value(1).toString();
        c.lado = q.value(2).toString();
        c.hora = q.value(3).toTime();
        c.status = q.value(4).toString();
        c.tpenalizacao = q.value(5);
        c.tbonus = q.value(6);
        // Columns from index 7 on are read by tempos::le into the Tempos base of the run. The cast
        // assigns only that base part, keeping the fields set above.
        static_cast<tempos::Tempos &>(c) = tempos::le(q, 7);
        out[*w].corridas.append(c);
    }
    return out;
}

// from must select cod_veiculo and valor. The left join leaves a vehicle's columns null, read as
// empty strings, when no veiculo row has its code. Each caller appends the ORDER BY after the
// join.
QString rankingSql(const QString &from)
{
    // Equal values follow the vehicle code, so a reprint is the same page.
    return QStringLiteral("select k.cod_veiculo, k.valor, v.placa, v.piloto, v.veiculo, v.cidade, v.equipe from (")
           + from + QStringLiteral(") k left join veiculo v on v.codigo = k.cod_veiculo");
}

// The runs statement's columns, in the order carrega reads them.
QString runsSelect()
{
    // These seven columns are indexes 0 to 6 in carrega, so the columns from tempos::colunas()
    // begin at index 7, where tempos::le starts reading.
    return QStringLiteral("select cod_veiculo, bateria, lado_pista, hora, status, tpenalizacao, tbonus, ")
           + tempos::colunas();
}

reports::Cabecalho cabecalho(const listagens::Cabecalho &c, const QString &titulo, bool comOrganizador = true)
{
    return listagens::cabecalhoPagina(c, titulo, comOrganizador);
}

reports::Rodape rodape(const listagens::Cabecalho &c, bool resultados)
{
    reports::Rodape r;
    r.impresso = c.impresso;
    r.resultados = resultados;
    return r;
}

// An invalid time prints as an empty cell.
QString hora(const QTime &t) { return t.isValid() ? t.toString(QStringLiteral("hh:mm:ss")) : QString(); }

// A vehicle band and the lines of its runs, walked as one list of rows: a
// vehicle without printed runs still gets its band.
struct Linha {
    // This is an index into the Veiculo list, not a vehicle code.
    int veiculo;
    int corrida;  // -1: no run line
};
QList<Linha> linhas(const QList<Veiculo> &veiculos)
{
    QList<Linha> out;
    // For example, vehicles with 2, 0 and 1 runs give (0,0), (0,1), (1,-1), (2,0), so the vehicle
    // without runs still has a row for its band.
    for (int i = 0; i < veiculos.size(); ++i) {
        const int n = int(veiculos[i].corridas.size());
        if (n == 0)
            out.append({i, -1});
        for (int j = 0; j < n; ++j)
            out.append({i, j});
    }
    return out;
}

// The grouped layout both run listings share: `cabeca` draws a vehicle's
// band (its strip included), `celulas` gives a run's cells.
rpt::Document agrupado(rpt::Report &r, const QList<Veiculo> &veiculos, const reports::Colunas &cols,
                       const std::function<void(Band &, int pos, const Veiculo &)> &cabeca,
                       const std::function<QStringList(const Corrida &)> &celulas, int colunaNegrito)
{
    // r.page must be set before the call, since the width of the closing rule is read from it
    // here.
    const double w = r.page.contentWidth();
    const QList<Linha> ls = linhas(veiculos);
    // The group key is the vehicle index as text, so a new group with its band from cabeca starts
    // at each vehicle's first row, with the index plus one as the position. Each group closes with
    // a 3-tall band holding a dashed rule.
    r.groups.append(rpt::Group{[ls](int row) { return QString::number(ls[row].veiculo); },
                               [ls, veiculos, cabeca](Band &b, int row) {
                                   cabeca(b, ls[row].veiculo + 1, veiculos[ls[row].veiculo]);
                               },
                               [w](Band &b, int) {
                                   b.height = 3;
                                   b.hline(1.5, 0, w, 0.15, Qt::DashLine);
                               }});
    // The detail callback is driven by row index, so rowCount must match ls. The lambdas hold
    // their own copies of ls and veiculos.
    r.rowCount = int(ls.size());
    r.detail = [ls, veiculos, cols, celulas, colunaNegrito](Band &b, int row) {
        const Linha &l = ls[row];
        // A vehicle without runs gets a 0.5-tall empty row, enough for its group and band to
        // appear.
        if (l.corrida < 0) {
            b.height = 0.5;
            return;
        }
        b.height = 4.4;
        cols.linha(b, 0, 4.4, celulas(veiculos[l.veiculo].corridas[l.corrida]), {colunaNegrito});
    };
    return r.layout();
}

}  // namespace

QString minutosSempre(double seconds)
{
    // A form containing ':' or the out-of-range text is returned as is. Any other form gets "0:"
    // in front, so totals under a minute still read in minutes.
    const QString t = fmt::printedMinutesForm(seconds);
    return t.contains(QLatin1Char(':')) || t == fmt::kForaDeAlcance ? t : QStringLiteral("0:") + t;
}

QList<Veiculo> carregaVelocidade(const QSqlDatabase &db, int codEvento)
{
    // All categories together: each run once, its shark-tank copy left out.
    const QString umaVez = QStringLiteral(" and ") + tempos::semCopiaShark();
    // The speed ranking spans all categories: it takes each vehicle's highest vel_final among
    // valid runs with tfinal > 0, and a vehicle whose speeds are all null sorts last.
    const QString rank = rankingSql(QStringLiteral(
        "select cod_veiculo, max(vel_final) as valor from resultados where cod_evento=? and bateria<>'T'"
        " and tfinal>0 and status='Valido'") + umaVez + QStringLiteral(" group by cod_veiculo")) +
        QStringLiteral(" order by k.valor desc nulls last, k.cod_veiculo");
    // The printed runs are wider than the ranked ones: any status with tfinal > 2, ordered by
    // status descending, then speed descending within each vehicle.
    const QString runs = runsSelect() + QStringLiteral(
        " from resultados where cod_evento=? and bateria<>'T' and tfinal>2") + umaVez + QStringLiteral(
        " order by cod_veiculo, status desc, vel_final desc, codigo");
    return carrega(db, rank, {codEvento}, runs, {codEvento});
}

rpt::Document velocidade(const listagens::Cabecalho &c, const QList<Veiculo> &veiculos)
{
    rpt::Report r;
    r.title = QStringLiteral("CLASSIFICAÇÃO POR VELOCIDADE - 804m");
    r.page = reports::paginaA4();
    const double w = r.page.contentWidth();
    r.pageHeader = reports::pageHeader(cabecalho(c, r.title));
    // Pos. | Nº | Piloto | Veiculo | Maior Velocidade | Cidade
    const reports::Colunas cabecas({{QStringLiteral("Pos."), 14}, {QStringLiteral("Nº"), 16},
                                    {QStringLiteral("Piloto"), 58}, {QStringLiteral("Veiculo"), 42},
                                    {QStringLiteral("Maior Velocidade"), 30}, {QStringLiteral("Cidade"), 38}},
                                   w);
    r.columnHeader = [cabecas](Band &b) {
        b.height = 6;
        cabecas.faixa(b, 0, 5, 8.5);
    };
    // Twelve run columns, in the order celulas returns its cells, so index 9 passed to agrupado
    // makes Vel. Final bold.
    const reports::Colunas cols({{QStringLiteral("B"), 8}, {QStringLiteral("P"), 19}, {QStringLiteral("Hora"), 16},
                                 {QStringLiteral("Status"), 17}, {QStringLiteral("Reação"), 15},
                                 {QStringLiteral("60 pés"), 15}, {QStringLiteral("Penal."), 14},
                                 {QStringLiteral("201M"), 15}, {QStringLiteral("402M"), 15},
                                 {QStringLiteral("Vel. Final"), 17}, {QStringLiteral("T. Pista"), 16},
                                 {QStringLiteral("Total (R+P)"), 21}},
                                w);
    // The 15-tall band sets the vehicle line in the header's columns at y 1, 8 tall. It then draws
    // the run strip at y 10, 4.4 tall, leaving 0.6 below the strip.
    auto cabeca = [cabecas, cols](Band &b, int pos, const Veiculo &v) {
        b.height = 15;
        const Style s = Style().size(10).bold().vcenter().cut();
        b.text(cabecas.celula(0, 1, 8), reports::posicao(pos), Style().size(16).bold().vcenter());
        b.text(cabecas.celula(1, 1, 8), v.placa, s);
        b.text(cabecas.celula(2, 1, 8), v.piloto, s);
        b.text(cabecas.celula(3, 1, 8), v.veiculo, Style(s).bold(false));
        b.text(cabecas.celula(4, 1, 8), reports::velocidadeOuVazio(v.valor), Style(s).size(12).center());
        b.text(cabecas.celula(5, 1, 8), v.cidade, Style(s).size(9).bold(false));
        cols.faixa(b, 10, 4.4, 7);
    };
    // Null run values give empty cells through the OuVazio helpers, and a null total also prints
    // empty.
    auto celulas = [](const Corrida &k) {
        return QStringList{k.bateria, k.lado, hora(k.hora), k.status, reports::tempoOuVazio(k.reacao),
                           reports::tempoOuVazio(k.tpes), reports::tempoOuVazio(k.tpenalizacao),
                           reports::tempoOuVazio(k.t50), reports::tempoOuVazio(k.t100),
                           reports::velocidadeOuVazio(k.velFinal), reports::tempoOuVazio(k.tpista),
                           k.tfinal.isNull() ? QString() : fmt::printedMinutesForm(k.tfinal.toDouble())};
    };
    r.pageFooter = reports::pageFooter(rodape(c, true));
    return agrupado(r, veiculos, cols, cabeca, celulas, 9);
}

QList<Veiculo> carregaMelhores(const QSqlDatabase &db, int codEvento)
{
    // Valid runs only, each once: a run the review disqualified, a false
    // start or a run without its total holds no best time.
    const QString rank = rankingSql(QStringLiteral(
        "select cod_veiculo, min(tfinal) as valor from resultados where cod_evento=? and bateria<>'T'"
        " and tfinal>0 and status='Valido' and ") + tempos::semCopiaShark() + QStringLiteral(" group by cod_veiculo")) +
        QStringLiteral(" order by k.valor, k.cod_veiculo");
    // There is no runs statement: each vehicle carries only its best valid total in valor, sorted
    // ascending with ties broken by code.
    return carrega(db, rank, {codEvento});
}

rpt::Document melhores(const listagens::Cabecalho &c, const QList<Veiculo> &veiculos)
{
    rpt::Report r;
    r.title = QStringLiteral("MELHORES TEMPOS DE PISTA");
    r.page = reports::paginaA4();
    const double w = r.page.contentWidth();
    r.pageHeader = reports::pageHeader(cabecalho(c, r.title));
    const reports::Colunas cols({{QStringLiteral("POS"), 14}, {QStringLiteral("Tempo"), 22},
                                 {QStringLiteral("Piloto"), 62}, {QStringLiteral("Veiculo"), 46},
                                 {QStringLiteral("Equipe / Mecanica"), 54}},
                                w);
    r.columnHeader = [cols](Band &b) {
        b.height = 6;
        cols.faixa(b, 0, 5, 8.5);
    };
    QList<QStringList> rows;
    // Positions come from the index, so equal times still get distinct places.
    for (int i = 0; i < veiculos.size(); ++i) {
        const Veiculo &v = veiculos[i];
        rows << QStringList{reports::posicao(i + 1), reports::tempoOuVazio(v.valor), v.piloto, v.veiculo, v.equipe};
    }
    r.rows(rows, [cols, w](Band &b, const QStringList &cells) {
        b.height = 5;
        cols.linha(b, 0, 5, cells, {0, 1}, 9);
        b.hline(5, 0, w, 0.1, Qt::DotLine);
    });
    r.pageFooter = reports::pageFooter(rodape(c, true));
    return r.layout();
}

QList<Veiculo> carregaJeep(const QSqlDatabase &db, int codEvento, int codCategoria)
{
    // The ranking takes the smallest positive total_sec of result_jeep for the category. The
    // printed runs come from resultados with the ErroFA and ErroFB statuses left out, and both
    // statements bind the event, then the category.
    const QString rank = rankingSql(QStringLiteral(
        "select cod_veiculo, min(total_sec) as valor from result_jeep where cod_evento=? and cod_categoria=?"
        " and total_sec>0 group by cod_veiculo")) +
        QStringLiteral(" order by k.valor, k.cod_veiculo");
    const QString runs = runsSelect() + QStringLiteral(
        " from resultados where cod_evento=? and cod_categoria=? and bateria<>'T'"
        " and status<>'ErroFA' and status<>'ErroFB' order by cod_veiculo, status desc, tfinal asc, codigo");
    return carrega(db, rank, {codEvento, codCategoria}, runs, {codEvento, codCategoria});
}

rpt::Document jeep(const listagens::Cabecalho &c, const CategoriaJeep &cat, const QList<Veiculo> &veiculos)
{
    rpt::Report r;
    r.title = QStringLiteral("CLASSIFICAÇÃO");
    r.page = reports::paginaA4();
    const double w = r.page.contentWidth();
    reports::Cabecalho h = cabecalho(c, r.title);
    h.subtitulo = QStringLiteral("Categoria: ") + cat.sigla + QStringLiteral(" - ") + cat.categoria;
    const rpt::PageFn base = reports::pageHeader(h);
    const QString patrocinio = QStringLiteral("Patrocinio: ") + cat.patrocinador;
    // Wraps the shared header: the sponsor line is placed under whatever height base left, and the
    // band grows by 5.5 to hold it.
    r.pageHeader = [base, patrocinio, w](Band &b, const rpt::PageInfo &p) {
        base(b, p);
        b.text(QRectF(0, b.height, w, 4.5), patrocinio, Style().size(9).center());
        b.height += 5.5;
    };
    // Equal weights of 1 give each of the six columns a sixth of the content width; index 4, Total
    // (R+P), is the bold column.
    const reports::Colunas cols({{QStringLiteral("Bateria"), 1}, {QStringLiteral("Lado"), 1},
                                 {QStringLiteral("Bonus"), 1}, {QStringLiteral("Penaliz"), 1},
                                 {QStringLiteral("Total (R+P)"), 1}, {QStringLiteral("Status"), 1}},
                                w);
    auto cabeca = [cols, w](Band &b, int pos, const Veiculo &v) {
        b.height = 16;
        b.text(QRectF(0, 1, 20, 9), reports::posicao(pos), Style().size(18).bold().vcenter());
        b.text(QRectF(21, 1, 95, 5), QStringLiteral("#") + v.placa + QStringLiteral(" - ") + v.piloto,
               Style().size(11).bold().cut());
        b.text(QRectF(21, 6, 95, 4.5), v.veiculo, Style().size(9).cut());
        b.text(QRectF(w - 75, 2, 30, 6), QStringLiteral("Tempo Total:"), Style().size(10).bold().right().vcenter());
        // A null valor converts to 0 here and is printed through minutosSempre like any other
        // total.
        b.text(QRectF(w - 44, 2, 44, 6), minutosSempre(v.valor.toDouble()), Style().size(13).bold().center().vcenter());
        cols.faixa(b, 11, 4.4, 7.5);
    };
    auto celulas = [](const Corrida &k) {
        return QStringList{k.bateria,
                           k.lado,
                           reports::tempoOuVazio(k.tbonus),
                           reports::tempoOuVazio(k.tpenalizacao),
                           k.tfinal.isNull() ? QString() : minutosSempre(k.tfinal.toDouble()),
                           k.status};
    };
    r.pageFooter = reports::pageFooter(rodape(c, true));
    return agrupado(r, veiculos, cols, cabeca, celulas, 4);
}

}  // namespace rankings
