#include "SqlExec.h"

#include "ErrorHook.h"

#include <QSqlError>

#include <utility>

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
    m_propria = false;
    if (!m_db.commit()) {
        const QString why = driverText(m_db.lastError());
        m_db.rollback();
        throw VelardaError(QStringLiteral("Erro no banco de dados: %1").arg(why));
    }
}

}  // namespace store
