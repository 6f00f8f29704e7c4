/*
 * Carries out the race direction's review of stored runs: changing a run's status, moving it to
 * another category, and adding the jeep-sum penalty. Each public operation opens a
 * store::Transacao, changes its resultados or result_jeep row, and for runs calls acompanha.
 * acompanha updates the shark-tank copy, redoes the records of the category before and after the
 * change, and re-decides or reopens the duel of each. Commit comes last, so every early return
 * leaves its transaction uncommitted.
 */
#include "Revisao.h"

#include "CopiaShark.h"
#include "Duelos.h"
#include "Records.h"
#include "Rodadas.h"
#include "SqlExec.h"

#include <QSqlQuery>
#include <QTime>
#include <QVariant>
#include <cmath>

namespace revisao {

QString minutosTexto(double totalSec)
{
    // Rounding to milliseconds first matters at the boundary: 59.9996 becomes 60.000 and shows as
    // "1:00,000", not "0:60,000".
    const double total = std::round(totalSec * 1000.0) / 1000.0;
    const int minutos = int(std::floor(total / 60.0));
    const double segundos = total - 60.0 * minutos;
    // Width 6 with '0' fill pads the seconds. For 65.123: minutos 1, segundos 5.123, "05.123", and
    // the dot becomes a comma, giving "1:05,123".
    return QStringLiteral("%1:%2").arg(minutos).arg(segundos, 6, 'f', 3, QLatin1Char('0')).replace(QLatin1Char('.'),
                                                                                                  QLatin1Char(','));
}

namespace {

// The round area's result of a duel category follows the review of one of
// its runs, decided as every duel is (rodadas::redecideDuelo). A run moved
// out of the duel takes its car's part with it: when that car is the
// recorded winner or loser, the duel is open again for the race direction.
void acompanhaDuelo(const QSqlDatabase &db, int codResultado, int categoria)
{
    // The category in the where clause is the one passed in, which need not be the run's current
    // category (r.cod_categoria).
    QSqlQuery q = store::exec(db,
                              QStringLiteral("select r.cod_evento, r.cod_veiculo, r.cod_categoria, c.mata_mata, "
                                             "c.categoria from resultados r, categoria c "
                                             "where r.codigo=? and c.codigo=?"),
                              {codResultado, categoria});
    // Only categories whose mata_mata is "A" are duels; a missing run or category also ends here.
    if (!q.next() || q.value(3).toString() != QLatin1String("A"))
        return;
    const int evento = q.value(0).toInt(), carro = q.value(1).toInt();
    // saiu is true when the run now stands in a category other than the one checked, that is, it
    // was moved out of this duel.
    const bool saiu = q.value(2).toInt() != categoria;
    const QString colVenc = rodadas::colunaVencedor(q.value(4).toString());
    const QString colPerd = rodadas::colunaPerdedor(q.value(4).toString());
    // Frees the result set before further statements run on the same connection.
    q.finish();
    if (!saiu) {
        // The run is still in this duel, so the duel is decided again from its runs.
        rodadas::redecideDuelo(db, evento, categoria);
        return;
    }
    const QSet<QString> colunas = rodadas::colunasDaTabela(db);
    // If the duel's winner or loser column is not in area_rodada, there is no result to reopen.
    if (!colunas.contains(colVenc) || !colunas.contains(colPerd))
        return;
    // Makes sure the event's row exists before it is read.
    rodadas::garanteLinha(db, evento);
    // The column names come from the table's own list, never from typed text.
    QSqlQuery a = store::exec(db, QStringLiteral("select %1, %2 from area_rodada where cod_evento=?").arg(colVenc, colPerd),
                              {evento});
    // Only a moved car recorded as winner or loser reopens the duel; a result naming other cars
    // stays.
    if (!a.next() || (a.value(0).toInt() != carro && a.value(1).toInt() != carro))
        return;
    a.finish();
    // Both sides are cleared together so no half result remains.
    store::exec(db, QStringLiteral("update area_rodada set %1=null, %2=null where cod_evento=?").arg(colVenc, colPerd),
                {evento});
}

int categoriaDe(const QSqlDatabase &db, int codResultado)
{
    QSqlQuery q = store::exec(db, QStringLiteral("select cod_categoria from resultados where codigo=?"), {codResultado});
    // 0 when no run has that code.
    return q.next() ? q.value(0).toInt() : 0;
}

// Everything a review's change to a run reaches: its shark-tank copy, the
// record of the category it left or stands in, its duel's winner.
void acompanha(const QSqlDatabase &db, int codResultado, int categoriaAntes)
{
    shark::acompanha(db, codResultado);
    const int categoria = categoriaDe(db, codResultado);
    // The category the run stood in is always redone; a different current category is redone too.
    records::refazSeFor(db, categoriaAntes, codResultado);
    if (categoria != categoriaAntes)
        records::refazSeFor(db, categoria, codResultado);
    // A run moved from one duel category to another updates both duels: the old one is reopened,
    // the new one re-decided.
    acompanhaDuelo(db, codResultado, categoriaAntes);
    if (categoria != categoriaAntes)
        acompanhaDuelo(db, codResultado, categoria);
}

QVariant motivoOuNulo(const QString &motivo)
{
    const QString m = motivo.trimmed();
    // A blank or whitespace-only reason is stored as a typed null string; longer reasons are cut
    // to 250 characters.
    return m.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(m.left(250));
}

}  // namespace

bool mudaStatus(const QSqlDatabase &db, int codResultado, const QString &status, const QString &motivo)
{
    store::Transacao tr(db);
    // A status change leaves the category alone, so acompanha gets the same category before and
    // after and touches one record and one duel.
    const int categoria = categoriaDe(db, codResultado);
    QSqlQuery q = store::exec(db, QStringLiteral("update resultados set status=?, motivo=? where codigo=?"),
                              {status, motivoOuNulo(motivo), codResultado});
    // No affected row means no run with that code: nothing is followed and false is returned.
    const bool achou = q.numRowsAffected() > 0;
    q.finish();
    if (achou)
        acompanha(db, codResultado, categoria);
    tr.commit();
    return achou;
}

QString transfere(const QSqlDatabase &db, int codResultado, int codCategoria, const QString &motivo)
{
    store::Transacao tr(db);
    QSqlQuery c = store::exec(db, QStringLiteral("select tempo_minimo from categoria where codigo=?"), {codCategoria});
    // A missing category returns empty before any update.
    if (!c.next())
        return QString();
    const double minimo = c.value(0).toDouble();
    c.finish();
    QSqlQuery r = store::exec(db, QStringLiteral("select tpista, status, cod_categoria from resultados where codigo=?"),
                              {codResultado});
    if (!r.next())
        return QString();
    QString status = r.value(1).toString();
    const int antes = r.value(2).toInt();
    // Example: minimum 20.0, track time 18.5, so status becomes "Desclass". At or above the
    // minimum the old status is kept, so a move never clears a disqualification.
    if (minimo > r.value(0).toDouble())
        status = QStringLiteral("Desclass");
    r.finish();
    store::exec(db, QStringLiteral("update resultados set cod_categoria=?, status=?, motivo=? where codigo=?"),
                {codCategoria, status, motivoOuNulo(motivo), codResultado});
    // antes is the category before the move, so both the old and the new category are followed.
    acompanha(db, codResultado, antes);
    tr.commit();
    return status;
}

Penalidade desclassificaSoma(const QSqlDatabase &db, int codResultJeep)
{
    store::Transacao tr(db);
    QSqlQuery q = store::exec(db, QStringLiteral("select total_sec from result_jeep where codigo=?"), {codResultJeep});
    if (!q.next())
        return Penalidade::NaoExiste;
    const double total = q.value(0).toDouble();
    q.finish();
    // A sum already at or above 1800 counts as penalized. Example: 95.4 becomes 1895.4; a second
    // call sees 1895.4 and returns JaAplicada without adding again.
    if (total >= kPenalidadeJeep)
        return Penalidade::JaAplicada;
    store::exec(db, QStringLiteral("update result_jeep set total_sec=? where codigo=?"),
                {total + kPenalidadeJeep, codResultJeep});
    tr.commit();
    return Penalidade::Aplicada;
}

}  // namespace revisao
