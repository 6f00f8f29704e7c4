/*
 * Builds and runs the classification by time. entradas lists the ordering choices and sqlRanking
 * writes the ranking statement for one of them. carrega runs that statement, with sqlText turning
 * named parameters into positional ones, then runs a second statement over the runs to attach each
 * ranked vehicle's printed runs and find its best run. diferenca, total and marcas format the
 * gaps, totals and positions of the printed list. In a rolling-start event (lancada) every entry
 * ranks by the highest VEL_FINAL instead of the lowest value of its column.
 */
#include "Ranking.h"

#include "ErrorHook.h"
#include "Formats.h"
#include "SqlExec.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace classif {

QList<Entrada> entradas(int comprimento, const QString &s50m, const QString &s100m)
{
    const QString l = QString::number(comprimento);
    const QString porTotal = QStringLiteral("and tfinal>0");
    return {
        {QStringLiteral("TEMPO TOTAL (R+P): ") + l + QStringLiteral(" m"), QStringLiteral("TFINAL"), {porTotal}},
        {QStringLiteral("TEMPO DE PISTA: ") + l + QStringLiteral(" m"), QStringLiteral("TPISTA"), {porTotal}},
        // No column holds a total up to the second timing point, so this entry
        // ranks by the whole total, as the first one does.
        {QStringLiteral("TEMPO TOTAL (R+P): ") + s100m, QStringLiteral("TFINAL"), {porTotal}},
        {QStringLiteral("TEMPO DE PISTA: ") + s100m, QStringLiteral("T100"),
         {QStringLiteral("and tfinal>2"), QStringLiteral("and T100>2")}},
        {QStringLiteral("REAÇÃO"), QStringLiteral("REACAO"), {porTotal}},
        {QStringLiteral("TEMPO DE PISTA: ") + s50m, QStringLiteral("T50"), {porTotal, QStringLiteral("and T50>2")}},
    };
}

QString titulo(int entrada, const QString &texto)
{
    // Index 4 is the REAÇÃO entry of entradas, and its title does not use the entry text.
    if (entrada == 4)
        return QStringLiteral("CLASSIFICAÇÃO: MELHOR REAÇÃO");
    return QStringLiteral("CLASSIFICAÇÃO POR ") + texto;
}

QString colunaRanking(const Entrada &entrada, bool lancada)
{
    return lancada ? QStringLiteral("VEL_FINAL") : entrada.coluna;
}

QStringList sqlRanking(const Entrada &entrada, bool lancada, bool umaCategoria, const Escopo &escopo)
{
    // The aggregate and the final order by go together: max with descending order for a rolling
    // start, min with ascending order otherwise.
    const QString agregado = lancada ? QStringLiteral("max(VEL_FINAL)") : QStringLiteral("min(%1)").arg(entrada.coluna);
    QStringList sql{
        QStringLiteral("select k.cod_categoria, k.cod_veiculo, k.\"MIN\","),
        QStringLiteral("  v.placa, v.veiculo, v.piloto, v.cidade, v.equipe"),
        // MIN is a reserved word of the engine: the value column is quoted.
        QStringLiteral("from (select cod_categoria, cod_veiculo, %1 as \"MIN\"").arg(agregado),
        QStringLiteral("  from resultados"),
        QStringLiteral("  where cod_evento=:cod_evento"),
    };
    if (umaCategoria)
        sql << QStringLiteral("  and cod_categoria=:cod_categoria");
    if (!escopo.vazio())
        sql << QStringLiteral("  and %1=:escopo_r").arg(escopo.coluna);
    // Training runs (bateria 'T') never rank.
    sql << QStringLiteral("  and bateria<>'T'");
    // In a rolling start the entry's own filters are ignored, and only runs with a track time
    // count.
    if (lancada)
        sql << QStringLiteral("  and TPISTA>0");
    else
        for (const QString &f : entrada.filtros)
            sql << QStringLiteral("  ") + f;
    sql << QStringLiteral("  and status='Valido'")
        << QStringLiteral("  group by cod_categoria, cod_veiculo) k")
        << (escopo.vazio() ? QStringLiteral("left join veiculo v on v.codigo = k.cod_veiculo")
                           : QStringLiteral("left join veiculo v on v.codigo = k.cod_veiculo and v.%1=:escopo_v")
                                 .arg(escopo.coluna))
        // Equal values follow the vehicle code, so a reprint is the same page.
        << (lancada ? QStringLiteral("order by k.cod_categoria, k.\"MIN\" desc, k.cod_veiculo")
                    : QStringLiteral("order by k.cod_categoria, k.\"MIN\", k.cod_veiculo"));
    return sql;
}

QString diferenca(double value)
{
    const double r = fmt::roundTo(value, 3);
    QString digits = QString::number(std::fabs(r), 'f', 3);
    // Pads the integer part to two digits: 1.234 becomes 01.234, while 12.345 stays as it is.
    if (digits.indexOf(QLatin1Char('.')) < 2)
        digits.prepend(QLatin1Char('0'));
    return (r < 0 ? QStringLiteral("-") : QString()) + digits;
}

QString total(double value, bool lancada)
{
    if (!lancada)
        return fmt::printedMinutesForm(value);
    QString t = QString::number(fmt::roundTo(value, 1), 'f', 1);
    // Pads the integer part to three digits: a speed of 95.36 rounds to 95.4 and prints as 095.4.
    while (t.indexOf(QLatin1Char('.')) < 3)
        t.prepend(QLatin1Char('0'));
    return t;
}

QList<Marca> marcas(const QList<double> &valores)
{
    QList<Marca> out;
    double lider = 0, anterior = 0;
    for (int i = 0; i < valores.size(); ++i) {
        const double valor = valores[i];
        // The first value is both leader and previous, so the first mark shows 00.000 for both
        // gaps.
        if (i == 0)
            lider = anterior = valor;
        // Positions count from 1 with a degree sign: for values 10.5 and 10.7 the second mark is
        // 2° with 00.200 to both the leader and the vehicle before.
        out.append({QString::number(i + 1) + QChar(0x00B0), diferenca(valor - lider), diferenca(valor - anterior)});
        anterior = valor;
    }
    return out;
}

namespace {

// Records where each name first occurs and turns every occurrence into ?. The values are then
// sorted by those positions so they line up with the markers. A name absent from the text adds no
// value, and only a name's first occurrence gets one, so each name may appear at most once.
QString sqlText(QStringList lines, const QList<QPair<QString, QVariant>> &params, QVariantList *values)
{
    // NamedQuery-style names become positional markers in their order of use.
    QString text = lines.join(QLatin1Char('\n'));
    QList<QPair<int, QVariant>> at;
    for (const auto &p : params) {
        const QString marker = QLatin1Char(':') + p.first;
        int i = text.indexOf(marker);
        if (i >= 0)
            at.append({i, p.second});
        text.replace(marker, QStringLiteral("?"));
    }
    std::sort(at.begin(), at.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &a : at)
        values->append(a.second);
    return text;
}

}  // namespace

void carrega(const QSqlDatabase &db, int codEvento, int entrada, const Evento &ev, QList<Categoria> &categorias,
             const Escopo &escopo)
{
    const QList<Entrada> lista = entradas(ev.comprimento, ev.s50m, ev.s100m);
    // An out-of-range entry index is clamped to the first or last entry instead of failing.
    const Entrada &e = lista.at(std::clamp(entrada, 0, int(lista.size()) - 1));
    // With one category both statements filter by it; with several, every category of the event is
    // read and rows of categories not in the list are skipped.
    const bool uma = categorias.size() == 1;
    QHash<int, int> catIndex;
    for (int i = 0; i < categorias.size(); ++i) {
        // Vehicles are cleared before anything else, so an empty category list or an empty ranking
        // returns the categories with no vehicles.
        categorias[i].veiculos.clear();
        catIndex.insert(categorias[i].codigo, i);
    }
    if (categorias.isEmpty())
        return;
    const QVariant codCategoria = categorias.first().codigo;

    QVariantList values;
    // escopo_r and escopo_v both bind the scope value; names the statement does not contain, such
    // as cod_categoria with several categories, bind nothing.
    const QString rankSql = sqlText(sqlRanking(e, ev.lancada, uma, escopo),
                                    {{QStringLiteral("cod_evento"), codEvento},
                                     {QStringLiteral("cod_categoria"), codCategoria},
                                     {QStringLiteral("escopo_r"), escopo.valor},
                                     {QStringLiteral("escopo_v"), escopo.valor}},
                                    &values);
    // (category, vehicle) -> position in its category's list
    QHash<QPair<int, int>, int> where;
    {
        QSqlQuery q = store::exec(db, rankSql, values);
        while (q.next()) {
            const auto it = catIndex.constFind(q.value(0).toInt());
            if (it == catIndex.constEnd())
                continue;
            Veiculo v;
            v.codVeiculo = q.value(1).toInt();
            v.valor = q.value(2).toDouble();
            v.placa = q.value(3).toString();
            v.veiculo = q.value(4).toString();
            v.piloto = q.value(5).toString();
            v.cidade = q.value(6).toString();
            v.equipe = q.value(7).toString();
            QList<Veiculo> &list = categorias[*it].veiculos;
            where.insert({categorias[*it].codigo, v.codVeiculo}, int(list.size()));
            list.append(v);
        }
    }
    // With no ranked vehicle, the runs statement would attach nothing.
    if (where.isEmpty())
        return;

    // Every run of the event but training ones: the printed lines need TFINAL
    // above 2, the best run is any run whose own column holds the value.
    QString runsSql = QStringLiteral(
        "select cod_categoria, cod_veiculo, codigo, bateria, lado_pista, hora, status, dial, ")
        + tempos::colunas() + QStringLiteral(" from resultados where cod_evento=?");
    // The runs statement repeats the ranking's event, category and scope filters; its positional
    // values are bound in the order they are appended.
    values = {codEvento};
    if (uma) {
        runsSql += QStringLiteral(" and cod_categoria=?");
        values << codCategoria;
    }
    if (!escopo.vazio()) {
        runsSql += QStringLiteral(" and %1=?").arg(escopo.coluna);
        values << escopo.valor;
    }
    // Within a vehicle, runs come by status descending and then by code, so the earliest matching
    // run in this order takes the best-run mark and the printed runs keep the same order.
    runsSql += QStringLiteral(" and bateria<>'T' order by cod_categoria, cod_veiculo, status desc, codigo asc");
    const QString coluna = colunaRanking(e, ev.lancada);
    QSqlQuery q = store::exec(db, runsSql, values);
    q.setForwardOnly(true);
    while (q.next()) {
        const auto w = where.constFind({q.value(0).toInt(), q.value(1).toInt()});
        if (w == where.constEnd())
            continue;
        Veiculo &v = categorias[catIndex.value(q.value(0).toInt())].veiculos[*w];
        Corrida c;
        c.codigo = q.value(2).toInt();
        c.bateria = q.value(3).toString();
        c.lado = q.value(4).toString();
        c.hora = q.value(5).toTime();
        c.status = q.value(6).toString();
        c.dial = q.value(7);
        // The time columns start at index 8, after the eight fixed columns of the select.
        static_cast<tempos::Tempos &>(c) = tempos::le(q, 8);
        if (!v.temMelhor) {
            // The best run is the first whose ranking column equals the ranked value exactly; both
            // values come from the same column.
            const QVariant own = c.valor(coluna);
            if (!own.isNull() && own.toDouble() == v.valor) {
                v.temMelhor = true;
                v.melhorReacao = c.reacao;
                v.melhorPista = c.tpista;
                v.codMelhor = c.codigo;
                v.melhorDial = c.dial;
            }
        }
        // Only runs with a total above 2 s are printed, but the best run is searched among all of
        // them, including runs not printed.
        if (!c.tfinal.isNull() && c.tfinal.toDouble() > 2)
            v.corridas.append(c);
    }
}

}  // namespace classif
