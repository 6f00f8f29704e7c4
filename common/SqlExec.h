#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class QSqlError;

namespace store {
// The driver's own words for a failure (the engine's text when there is one).
QString driverText(const QSqlError &error);

// A connection the server dropped (restart, network) still looks open; one
// cheap statement tells, and a reopen brings it back. True when it answers
// (*reaberta: only after the reopen); false with the driver's words in *why.
bool conexaoPronta(QSqlDatabase db, bool *reaberta, QString *why);
// After a statement failed: was the connection itself lost (the server
// stopped, the network fell)? Returns false when the connection still
// answers (the failure was the statement's own). A lost connection is opened
// again at once; true when that worked. Throws VelardaError with a message
// for the operator when the server is still out of reach.
bool retomaConexao(QSqlDatabase db);
// The operator's text for a database out of reach, with the driver's words.
QString textoSemConexao(const QString &driverWords);

// Prepares, binds positionally ("?") and runs one statement; throws
// VelardaError with the driver's text on failure (a lost connection is
// reopened but the statement not repeated: it may have belonged to a
// transaction that died with the connection). For statements that no
// window shows (the deletes of a cascade, the rows of a saved run).
QSqlQuery exec(const QSqlDatabase &db, const QString &statement, const QVariantList &values = {});

// One transaction around the statements of one user action (a look-up, a
// choice): with forced writes every commit costs synchronous page writes, so
// the action pays once instead of once per statement. Inside a transaction
// already open it simply joins it. Rolled back unless commit() was reached
// (an exception on the way).
class Transacao {
public:
    explicit Transacao(QSqlDatabase db);
    ~Transacao();
    Transacao(const Transacao &) = delete;
    Transacao &operator=(const Transacao &) = delete;
    // Throws VelardaError when the engine refuses the commit.
    void commit();

private:
    QSqlDatabase m_db;
    bool m_propria = false;
};
}  // namespace store
