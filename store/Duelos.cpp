/*
 * Records duel outcomes in two places: the duel's VENC_/PERD_ columns of the event's round-area
 * row, and DUELO_DECISAO notes for W.O. and hand decisions. decideDuelo first checks both column
 * names against the table's real columns, then writes them and any note in one transaction.
 * redecideDuelo rebuilds the winner from each car's latest run in the duel category, leaving
 * shark-tank copies out, and rewrites the columns. notas reads the notes back. duelosPorWO keeps
 * only those notes that modoDoDuelo still rates as W.O. against the row's current columns.
 */
#include "Duelos.h"

#include "ErrorHook.h"
#include "Rodadas.h"
#include "SqlExec.h"

#include <QSqlQuery>
#include <QVariant>

namespace rodadas {

namespace {
// Only decideDuelo calls this, and only when the decision is not Tempo, so Manual is the only
// value that maps to "M".
QString modo(Decisao como) { return como == Decisao::WO ? QStringLiteral("WO") : QStringLiteral("M"); }

// Both names must exist in colunasDaTabela before either is used. gravaColunas splices them into
// the SQL text, so an unknown duel name throws here before any statement is built.
void colunasDoDuelo(const QSqlDatabase &db, const QString &duelo, QString *venc, QString *perd)
{
    const QSet<QString> colunas = colunasDaTabela(db);
    *venc = colunaVencedor(duelo);
    *perd = colunaPerdedor(duelo);
    if (!colunas.contains(*venc) || !colunas.contains(*perd))
        throw VelardaError(QStringLiteral("A área de rodada não tem as colunas %1 e %2 do duelo %3.")
                               .arg(*venc, *perd, duelo.trimmed()));
}

// The row's codigo comes from garanteLinha, called inside whatever transaction is open, so the row
// and its two columns are written together.
void gravaColunas(const QSqlDatabase &db, int codEvento, const QString &venc, const QString &perd,
                  const QVariant &vencedor, const QVariant &perdedor)
{
    // The column names come from the table's own list, never from typed text.
    const int linha = garanteLinha(db, codEvento);
    store::exec(db, QStringLiteral("update area_rodada set %1=?, %2=? where codigo=?").arg(venc, perd),
                {vencedor, perdedor, linha});
}
}  // namespace

void decideDuelo(const QSqlDatabase &db, int codEvento, const QString &duelo, int vencedor, int perdedor,
                 Decisao como)
{
    QString venc, perd;
    // The column check runs before the transaction opens, so a bad duel name throws with nothing
    // started.
    colunasDoDuelo(db, duelo, &venc, &perd);
    store::Transacao tr(db);
    gravaColunas(db, codEvento, venc, perd, vencedor, perdedor);
    // A timed decision leaves no note. The duel name is trimmed and upper-cased so notes match
    // however the caller spelled it.
    if (como != Decisao::Tempo)
        store::exec(db, QStringLiteral("insert into duelo_decisao (cod_evento, duelo, modo, cod_vencedor, "
                                       "cod_perdedor) values (?, ?, ?, ?, ?)"),
                    {codEvento, duelo.trimmed().toUpper(), modo(como), vencedor, perdedor});
    tr.commit();
}

int redecideDuelo(const QSqlDatabase &db, int codEvento, int codCategoria)
{
    store::Transacao tr(db);
    QSqlQuery c = store::exec(db, QStringLiteral("select categoria, mata_mata from categoria where codigo=?"),
                              {codCategoria});
    // Only a category with MATA_MATA 'A' is a duel. An unknown codigo or any other category
    // returns 0 without writing.
    if (!c.next() || c.value(1).toString() != QLatin1String("A"))
        return 0;
    const QString duelo = c.value(0).toString().trimmed();
    // The cursor is released before the next statements run on the same connection.
    c.finish();
    QString venc, perd;
    colunasDoDuelo(db, duelo, &venc, &perd);

    // Each car's latest run of the duel (a shark-tank copy is not the duel's).
    QSqlQuery r = store::exec(db, QStringLiteral("select r.cod_veiculo, r.status, r.tfinal from resultados r "
                                                 "where r.cod_evento=? and r.cod_categoria=? "
                                                 "and coalesce(r.sharktank, 'N')<>'S' and r.codigo=(select "
                                                 "max(x.codigo) from resultados x where x.cod_evento=r.cod_evento "
                                                 "and x.cod_categoria=r.cod_categoria and x.cod_veiculo=r.cod_veiculo "
                                                 "and coalesce(x.sharktank, 'N')<>'S') order by r.codigo"),
                              {codEvento, codCategoria});
    struct Corrida {
        int carro;
        bool valida;
        double total;
    };
    QVector<Corrida> corridas;
    while (r.next())
        corridas.append({r.value(0).toInt(), r.value(1).toString() == QLatin1String("Valido"), r.value(2).toDouble()});
    r.finish();
    // Any count other than two cars means the duel was not raced by both, as with a W.O. or a hand
    // decision. The stored winner column is returned untouched.
    if (corridas.size() != 2)
        return leLinha(db, codEvento).value(venc);
    const Corrida &a = corridas.at(0), &b = corridas.at(1);
    int vencedor = 0;
    // For example, valid totals 10.52 for a and 10.48 for b give b. Equal totals leave 0
    // (undecided). With one valid run, that car wins whatever its total. With none valid, vencedor
    // stays 0.
    if (a.valida && b.valida)
        vencedor = a.total < b.total ? a.carro : b.total < a.total ? b.carro : 0;
    else if (a.valida || b.valida)
        vencedor = a.valida ? a.carro : b.carro;
    // The loser is the other car only when there is a winner. An undecided duel writes typed Int
    // nulls, which clear both columns instead of storing 0.
    const int perdedor = vencedor == 0 ? 0 : vencedor == a.carro ? b.carro : a.carro;
    const QVariant nulo(QMetaType(QMetaType::Int));
    gravaColunas(db, codEvento, venc, perd, vencedor ? QVariant(vencedor) : nulo,
                 perdedor ? QVariant(perdedor) : nulo);
    tr.commit();
    return vencedor;
}

QVector<Nota> notas(const QSqlDatabase &db, int codEvento)
{
    QVector<Nota> out;
    QSqlQuery q = store::exec(db, QStringLiteral("select duelo, modo, cod_vencedor, cod_perdedor from duelo_decisao "
                                                 "where cod_evento=? order by codigo"),
                              {codEvento});
    while (q.next())
        out.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toInt(),
                    q.value(3).toInt()});
    return out;
}

QHash<QString, int> duelosPorWO(const QSqlDatabase &db, int codEvento)
{
    QHash<QString, int> out;
    const QHash<QString, int> linha = leLinha(db, codEvento);
    const QVector<Nota> todas = notas(db, codEvento);
    for (const Nota &n : todas)
        if (modoDoDuelo(linha, n.duelo, todas) == Modo::WO)
            out.insert(n.duelo, linha.value(colunaPerdedor(n.duelo)));
    return out;
}

}  // namespace rodadas
