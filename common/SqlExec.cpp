/*
 * Runs SQL statements on a Qt database connection and turns every driver failure into a
 * VelardaError carrying text for the operator. After a failed statement it probes the connection,
 * reopens it when it was lost, and tells the two cases apart in the message. Transacao wraps one
 * action's statements in a single transaction and rolls it back in its destructor unless commit()
 * ran first. When a transaction is already open on the connection, Transacao leaves committing to
 * that transaction's owner.
 */
#include "SqlExec.h"

#include "ErrorHook.h"

#include <QSqlError>

#include <utility>

namespace store {

QString driverText(const QSqlError &error)
{
    // The engine's own text is preferred; when the driver left it blank, the general error text is
    // used instead.
    const QString engine = error.databaseText().trimmed();
    return engine.isEmpty() ? error.text().trimmed() : engine;
}

QString textoSemConexao(const QString &driverWords)
{
    return QStringLiteral("Sem conexão com o banco de dados: o servidor não responde. Nada foi gravado nesta "
                          "operação; repita-a quando o servidor voltar (o programa reconecta sozinho).\n%1")
        .arg(driverWords);
}

bool conexaoPronta(QSqlDatabase db, bool *reaberta, QString *why)
{
    *reaberta = false;
    // Only an open connection is probed; a closed one goes straight to the reopen below.
    if (db.isOpen()) {
        QSqlQuery probe(db);
        if (probe.exec(QStringLiteral("select 1 from rdb$database")) && probe.next())
            return true;
    }
    // Closing first drops the stale session of a connection whose probe failed, so open() starts a
    // fresh one.
    db.close();
    if (db.open()) {
        *reaberta = true;
        return true;
    }
    *why = driverText(db.lastError());
    return false;
}

bool retomaConexao(QSqlDatabase db)
{
    bool reaberta = false;
    QString why;
    // A failed reopen throws here, so callers only ever see true (reopened) or false (the
    // connection still answered).
    if (!conexaoPronta(db, &reaberta, &why))
        throw VelardaError(textoSemConexao(why));
    return reaberta;
}

QSqlQuery exec(const QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // A prepare failure skips binding and running and falls into the same error path as a failed
    // exec.
    bool ok = q.prepare(statement);
    if (ok) {
        for (const QVariant &v : values)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok) {
        const QString why = driverText(q.lastError());
        // After a successful reopen the statement is not run again; the operator is told to repeat
        // the whole action instead.
        if (retomaConexao(db))
            throw VelardaError(QStringLiteral("A conexão com o banco de dados caiu e foi refeita; nada foi gravado "
                                              "nesta operação. Repita-a.\n%1").arg(why));
        // The connection still answers, so the failure was the statement's own and only the
        // driver's text is shown.
        throw VelardaError(QStringLiteral("Erro no banco de dados: %1").arg(why));
    }
    return q;
}

Transacao::Transacao(QSqlDatabase db) : m_db(std::move(db))
{
    // The driver refuses a second transaction on the connection: then one is
    // open already, and its owner commits.
    m_propria = m_db.isOpen() && m_db.transaction();
}

Transacao::~Transacao()
{
    if (m_propria)
        m_db.rollback();
}

void Transacao::commit()
{
    if (!m_propria)
        return;
    // Cleared before the commit is tried, so the destructor never rolls back again after the
    // explicit rollback below.
    m_propria = false;
    if (!m_db.commit()) {
        const QString why = driverText(m_db.lastError());
        m_db.rollback();
        throw VelardaError(QStringLiteral("Erro no banco de dados: %1").arg(why));
    }
}

}  // namespace store
