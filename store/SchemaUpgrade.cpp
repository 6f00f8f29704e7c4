#include "Schema.h"

#include "ErrorHook.h"
#include "SqlExec.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace schema {

namespace {

// Tables an office's file may predate; any other missing table is a damaged
// file, for the check to report.
const QStringList &tabelasPosteriores()
{
    static const QStringList nomes{QStringLiteral("DUELO_DECISAO"), QStringLiteral("FILA_PISTA")};
    return nomes;
}

QHash<QString, QSet<QString>> colunasDoArquivo(QSqlDatabase &db)
{
    QHash<QString, QSet<QString>> found;
    QSqlQuery q = store::exec(db, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME), TRIM(RDB$FIELD_NAME) "
                                                 "FROM RDB$RELATION_FIELDS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    while (q.next())
        found[q.value(0).toString().toUpper()].insert(q.value(1).toString().toUpper());
    return found;
}

// Data definition commits on its own; the table and its sequence must be
// committed before its trigger and indexes can name them.
bool executa(QSqlDatabase &db, const QStringList &comandos)
{
    if (!db.transaction())
        return false;
    for (const QString &sql : comandos) {
        QSqlQuery q(db);
        if (!q.exec(sql)) {
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

}  // namespace

QStringList acrescentaColunas(QSqlDatabase &db)
{
    QStringList added;
    QHash<QString, QSet<QString>> found = colunasDoArquivo(db);
    bool fez = false;
    for (const QString &nome : tabelasPosteriores()) {
        const Table *t = table(nome);
        if (!t || found.contains(nome))
            continue;
        // A table dropped by hand leaves its sequence behind: the new table counts on from it.
        QStringList ddl = tabelaDdl(*t);
        QSqlQuery g = store::exec(db, QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ?"),
                                  {t->generatorName()});
        if (g.next())
            ddl.removeLast();
        g.finish();
        // A refusal (another program made it first) is left to the check.
        if (executa(db, ddl) && executa(db, dependentesDdl(*t)))
            added << nome;
        fez = true;
    }
    if (fez)
        found = colunasDoArquivo(db);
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
