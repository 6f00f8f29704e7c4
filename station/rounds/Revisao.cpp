#include "Revisao.h"

#include "SqlExec.h"

#include <QSqlQuery>
#include <QVariant>
#include <cmath>

namespace revisao {

QString minutosTexto(double totalSec)
{
    const double total = std::round(totalSec * 1000.0) / 1000.0;
    const int minutos = int(std::floor(total / 60.0));
    const double segundos = total - 60.0 * minutos;
    return QStringLiteral("%1:%2").arg(minutos).arg(segundos, 6, 'f', 3, QLatin1Char('0')).replace(QLatin1Char('.'),
                                                                                                  QLatin1Char(','));
}

namespace {
QVariant motivoOuNulo(const QString &motivo)
{
    const QString m = motivo.trimmed();
    return m.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(m.left(250));
}
}  // namespace

bool mudaStatus(const QSqlDatabase &db, int codResultado, const QString &status, const QString &motivo)
{
    store::Transacao tr(db);
    QSqlQuery q = store::exec(db, QStringLiteral("update resultados set status=?, motivo=? where codigo=?"),
                              {status, motivoOuNulo(motivo), codResultado});
    const bool achou = q.numRowsAffected() > 0;
    tr.commit();
    return achou;
}

QString transfere(const QSqlDatabase &db, int codResultado, int codCategoria, const QString &motivo)
{
    store::Transacao tr(db);
    QSqlQuery c = store::exec(db, QStringLiteral("select tempo_minimo from categoria where codigo=?"), {codCategoria});
    if (!c.next())
        return QString();
    const double minimo = c.value(0).toDouble();
    c.finish();
    QSqlQuery r = store::exec(db, QStringLiteral("select tpista, status from resultados where codigo=?"),
                              {codResultado});
    if (!r.next())
        return QString();
    QString status = r.value(1).toString();
    if (minimo > r.value(0).toDouble())
        status = QStringLiteral("Desclass");
    r.finish();
    store::exec(db, QStringLiteral("update resultados set cod_categoria=?, status=?, motivo=? where codigo=?"),
                {codCategoria, status, motivoOuNulo(motivo), codResultado});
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
    if (total >= kPenalidadeJeep)
        return Penalidade::JaAplicada;
    store::exec(db, QStringLiteral("update result_jeep set total_sec=? where codigo=?"),
                {total + kPenalidadeJeep, codResultJeep});
    tr.commit();
    return Penalidade::Aplicada;
}

}  // namespace revisao
