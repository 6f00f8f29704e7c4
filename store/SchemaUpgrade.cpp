#include "Schema.h"

#include "ErrorHook.h"
#include "SqlExec.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace schema {

QStringList acrescentaColunas(QSqlDatabase &db)
{
    QHash<QString, QSet<QString>> found;
    {
        QSqlQuery q = store::exec(db, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME), TRIM(RDB$FIELD_NAME) "
                                                     "FROM RDB$RELATION_FIELDS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        while (q.next())
            found[q.value(0).toString().toUpper()].insert(q.value(1).toString().toUpper());
    }
    QStringList added;
    for (const Table &t : tables()) {
        const auto it = found.constFind(t.name);
        if (it == found.constEnd())
            continue;
        for (const Column &c : t.columns) {
            if (c.notNull || it->contains(c.name))
                continue;
            QString sql = QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(t.name, c.name, c.typeSql());
            if (!c.defaultSql.isEmpty())
                sql += QStringLiteral(" DEFAULT ") + c.defaultSql;
            // DDL commits on its own, outside any transaction of the caller;
            // a refusal (another program added it first) is left to the check.
            QSqlQuery alter(db);
            if (alter.exec(sql))
                added << t.name + QLatin1Char('.') + c.name;
        }
    }
    return added;
}

}  // namespace schema
