/*
 * Runs one statement at a time with positional binding, turning any prepare or execute failure
 * into a VelardaError that carries the engine's own text, or the driver's when the engine gives
 * none.
 */
#include "SqlExec.h"

#include "ErrorHook.h"

#include <QSqlError>

namespace store {

QString driverText(const QSqlError &error)
{
    const QString engine = error.databaseText().trimmed();
    return engine.isEmpty() ? error.text().trimmed() : engine;
}

QSqlQuery exec(const QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok = q.prepare(statement);
    if (ok) {
        for (const QVariant &v : values)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok)
        throw VelardaError(QStringLiteral("Erro no banco de dados: %1").arg(driverText(q.lastError())));
    return q;
}

}  // namespace store
