#include "SqlExec.h"

#include "ErrorHook.h"

#include <QSqlError>

namespace store {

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
    if (!ok) {
        const QSqlError e = q.lastError();
        throw VelardaError(QStringLiteral("Erro no banco de dados: %1")
                               .arg(e.databaseText().trimmed().isEmpty() ? e.text() : e.databaseText().trimmed()));
    }
    return q;
}

}  // namespace store
