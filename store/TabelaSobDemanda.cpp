/*
 * Creates a table the first time it is asked for: the catalogue is queried, and a missing table is
 * made in two transactions, table and sequence first, then the insert trigger and indexes. Names
 * found present are remembered in one process-wide set behind a mutex, so later calls run no
 * query.
 */
#include "TabelaSobDemanda.h"

#include "ErrorHook.h"
#include "SqlExec.h"

#include <QMutex>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace store {

namespace {
bool existe(const QSqlDatabase &db, const QString &nome)
{
    QSqlQuery q = exec(db, QStringLiteral("select count(*) from rdb$relations where rdb$relation_name=?"), {nome});
    return q.next() && q.value(0).toInt() > 0;
}

// Data definition commits on its own; the engine needs the table committed
// before its trigger and indexes can refer to it.
bool executa(const QSqlDatabase &db, const QStringList &comandos, QString *erro)
{
    // A copy of the handle shares the same connection and allows the non-const transaction calls.
    QSqlDatabase d = db;
    if (!d.transaction()) {
        *erro = driverText(d.lastError());
        return false;
    }
    for (const QString &sql : comandos) {
        QSqlQuery q(d);
        if (!q.exec(sql)) {
            *erro = driverText(q.lastError());
            d.rollback();
            return false;
        }
    }
    if (!d.commit()) {
        *erro = driverText(d.lastError());
        return false;
    }
    return true;
}
}  // namespace

void garanteTabela(const QSqlDatabase &db, const TabelaNova &t)
{
    // Asked on every use, answered from memory after the first time.
    static QMutex mutex;
    static QSet<QString> vistas;
    // One entry per connection, database and table, so the same table in another file is checked
    // again.
    const QString chave = db.connectionName() + QLatin1Char('|') + db.databaseName() + QLatin1Char('|') + t.nome;
    {
        QMutexLocker lock(&mutex);
        // The lock is dropped before the catalogue query, so two threads may both try to create;
        // the loser's failure is then absorbed by the second existe check.
        if (vistas.contains(chave))
            return;
    }
    if (!existe(db, t.nome)) {
        QString erro;
        const QString gerador = QStringLiteral("GEN_") + t.nome;
        const bool feito =
            executa(db,
                    {QStringLiteral("CREATE TABLE %1 (CODIGO INTEGER NOT NULL, %2, CONSTRAINT PK_%1 PRIMARY KEY (CODIGO))")
                         .arg(t.nome, t.colunas.join(QStringLiteral(", "))),
                     QStringLiteral("CREATE SEQUENCE %1").arg(gerador)},
                    &erro)
            && executa(db,
                       [&] {
                           QStringList out{QStringLiteral("CREATE TRIGGER TBI_%1 FOR %1 ACTIVE BEFORE INSERT POSITION 0 "
                                                          "AS BEGIN IF (NEW.CODIGO IS NULL) THEN NEW.CODIGO = NEXT "
                                                          "VALUE FOR %2; END")
                                               .arg(t.nome, gerador)};
                           for (const QString &ix : t.indices)
                               out << QStringLiteral("CREATE INDEX %1 ON %2 %3")
                                          .arg(ix.section(QLatin1Char(' '), 0, 0), t.nome,
                                               ix.section(QLatin1Char(' '), 1));
                           return out;
                       }(),
                       &erro);
        // The other computer may have been quicker.
        if (!feito && !existe(db, t.nome))
            throw VelardaError(QStringLiteral("Não foi possível criar a tabela %1: %2").arg(t.nome, erro));
    }
    // Marked as seen also when the other computer made the table.
    QMutexLocker lock(&mutex);
    vistas.insert(chave);
}

}  // namespace store
