#pragma once
// What the database itself keeps for the results site: a revision per
// published record, raised by triggers on every change of a column the site
// shows (whoever makes it: the station, a registration computer, isql-fb),
// and the identity of the database file, which tells the site two offices'
// files apart. A change makes the record due again (WEB = 'N'); the station
// marks it 'S' only for the revision the site took.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

namespace publicacao {

struct Tabela {
    QString nome;
    QStringList colunas;  // a change of any of these is a new revision
};

// The published tables, with the columns the site receives.
const QVector<Tabela> &tabelas();
// The columns revisions add to a table (none for a table not published).
QStringList colunasRevisao(const QString &tabela);

inline constexpr const char *kTabelaIdentidade = "IDENTIDADE_BANCO";

// For a new file, after the schema's tables: the revision columns and the
// identity table, then (another transaction) the triggers and the identity.
QStringList colunasDdl();
QStringList gatilhosDdl(const QString &identidade);

// 32 lower-case hexadecimal characters, random.
QString geraIdentidade();

// A file made before revisions existed gets them, and an identity, the
// first time a publishing program opens it. Fast when all is there.
// Throws VelardaError with the engine's text.
void garante(QSqlDatabase &db);

// The file's identity; throws VelardaError when it has none (run garante).
QString identidade(const QSqlDatabase &db);

// Gives the file a new identity (a database started from a copy of another
// must not pass for it) and makes every published record due again: under
// the new identity the site holds none of them. Returns the new identity.
QString renovaIdentidade(QSqlDatabase &db);

}  // namespace publicacao
