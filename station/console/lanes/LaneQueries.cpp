/*
 * Holds the database reads that lane entry shares. Each function runs one parameterised statement
 * through store::exec and turns the first row into a plain value, returning an empty, false or
 * zero result when no row comes back. sqlCarro only builds the car query's SQL lines, whose
 * parameters LaneEntry binds by name.
 */
#include "LaneQueries.h"

#include "SqlExec.h"

#include <QSqlQuery>
#include <QVariant>

namespace lanes {

Categoria leCategoria(const QSqlDatabase &db, int codigo)
{
    Categoria c;
    // Code 0 returns existe false without a query.
    if (codigo == 0)
        return c;
    QSqlQuery q = store::exec(db,
                              QStringLiteral("select codigo, sigla, categoria, txt_painel, mata_mata, lista, "
                                             "dial_auto, tempo_minimo, tree_mode from categoria where codigo=?"),
                              {codigo});
    // With no row every field keeps its default and existe stays false.
    if (!q.next())
        return c;
    c.existe = true;
    c.codigo = q.value(0).toInt();
    c.sigla = q.value(1).toString();
    c.categoria = q.value(2).toString();
    c.txtPainel = q.value(3).toString();
    c.mataMata = q.value(4).toString();
    c.lista = q.value(5).toString();
    c.dialAuto = q.value(6).toString();
    c.tempoMinimo = q.value(7).toDouble();
    c.treeMode = q.value(8).toInt();
    return c;
}

// For example, the car's best is 10.2 and two other cars have valid totals of 9.8 and 10.0, so the
// count is 2 plus one, giving "3º". A car also at 10.2 is not counted, because the comparison is
// strict.
QString posicao(const QSqlDatabase &db, int codEvento, int codCateg, int codVeiculo)
{
    // The cars whose best valid total beats this car's best, plus one: no
    // ranking of the whole category, and tied cars share their place. The
    // car's own best comes from its runs ("+ 0" keeps the engine on the
    // car's index instead of walking the category's totals).
    QSqlQuery q = store::exec(db,
                              QStringLiteral("select b.melhor, (select count(distinct o.cod_veiculo) from resultados o "
                                             "where o.cod_evento=? and o.cod_categoria=? and o.bateria <> 'T' "
                                             "and o.status='Valido' and o.tfinal > 0 and o.tfinal < b.melhor) + 1 "
                                             "from (select min(r.tfinal + 0) melhor from resultados r "
                                             "where r.cod_veiculo=? and r.cod_evento=? and r.cod_categoria + 0 = ? "
                                             "and r.bateria <> 'T' and r.status='Valido' and r.tfinal > 0) b"),
                              {codEvento, codCateg, codVeiculo, codEvento, codCateg});
    // A null best means the car has no valid non-training run, so the place is empty.
    if (!q.next() || q.value(0).isNull())
        return QString();
    return QString::number(q.value(1).toInt()) + QStringLiteral("º");
}

// Counts training and invalid runs too; only rows with sharktank 'S' are left out, and "is
// distinct from" keeps rows with a null sharktank. Two runs plus one shark-tank copy give 2.
int corridasNoEvento(const QSqlDatabase &db, int codEvento, int codCateg, int codVeiculo)
{
    QSqlQuery q = store::exec(db,
                              // "+ 0": read through the car's own runs, not the whole category's.
                              QStringLiteral("select count(*) from resultados where cod_evento=? and cod_categoria + 0 = ? "
                                             "and cod_veiculo=? and sharktank is distinct from 'S'"),
                              {codEvento, codCateg, codVeiculo});
    return q.next() ? q.value(0).toInt() : 0;
}

// True as soon as one approved row exists.
bool inscrito(const QSqlDatabase &db, int codEvento, int codCateg, int codVeiculo)
{
    QSqlQuery q = store::exec(db,
                              QStringLiteral("select first 1 1 from inscricao where cod_evento=? and cod_categoria=? "
                                             "and cod_veiculo=? and valido='S'"),
                              {codEvento, codCateg, codVeiculo});
    return q.next();
}

// "WHERE 1=1" lets every mode append its conditions as "AND" lines alike. Training and PorCodigo
// filter by championship, not by event.
QStringList sqlCarro(Busca modo)
{
    // A left join: a training heat needs no inscription, and the other
    // modes' conditions on INSCRICAO make it an inner join anyway.
    QStringList sql{QStringLiteral("SELECT VEICULO.CODIGO, VEICULO.PLACA, VEICULO.NOSHARK, VEICULO.CELULAR,"),
                    QStringLiteral(" VEICULO.VEICULO, VEICULO.PILOTO, INSCRICAO.COD_CATEGORIA, INSCRICAO.VALIDO,"),
                    QStringLiteral(" INSCRICAO.COD_EVENTO"),
                    QStringLiteral("FROM VEICULO LEFT JOIN INSCRICAO ON (INSCRICAO.COD_VEICULO=VEICULO.CODIGO)"),
                    QStringLiteral("WHERE 1=1")};
    switch (modo) {
    case Busca::Normal:
        sql << QStringLiteral("AND ( INSCRICAO.COD_CATEGORIA= :cod_categ)")
            << QStringLiteral("AND ( VEICULO.PLACA= :cod_placa)") << QStringLiteral("AND ( INSCRICAO.VALIDO= 'S')")
            << QStringLiteral("AND ( INSCRICAO.COD_EVENTO= :cod_evento)");
        break;
    case Busca::Treino:
        sql << QStringLiteral("AND ( VEICULO.PLACA= :cod_placa)")
            << QStringLiteral("AND ( VEICULO.cod_campeonato= :cod_camp)");
        break;
    case Busca::Aleatorio:
        sql << QStringLiteral("AND ( VEICULO.PLACA= :cod_placa)") << QStringLiteral("AND ( INSCRICAO.VALIDO= 'S')")
            << QStringLiteral("AND ( INSCRICAO.COD_EVENTO= :cod_evento)");
        break;
    case Busca::PorCodigo:
        sql << QStringLiteral("AND ( VEICULO.CODIGO= :cod_veic)")
            << QStringLiteral("AND ( VEICULO.cod_campeonato= :cod_camp)");
        break;
    }
    return sql;
}

}  // namespace lanes
