#pragma once
// Opening the shared database from the text of line 1 of "bd.ini": a bare
// file name lives in the program folder, "host:/path" (or a peer's
// "host:C:\...\VORDALE.FDB", kept verbatim) goes through that host's
// Firebird server, and an absolute path opens the file with the embedded
// engine.

#include <QSqlDatabase>
#include <QString>

namespace store {

inline constexpr const char *kDatabaseUser = "SYSDBA";
inline constexpr const char *kDatabasePassword = "tracklamp";
inline constexpr const char *kDatabaseFile = "VORDALE.FDB";

struct DatabaseTarget {
    bool remote = false;
    QString host;        // remote only
    QString path;        // the file as the engine or the server sees it
    QString connectString;  // what the Firebird client is given
};

struct Acesso;
inline constexpr int kDefaultPort = 3050;

// Throws VelardaError when the text cannot name a database. With the
// settings of acesso.ini: a port other than 3050 is added to a host that
// names none, and on the main computer a local file goes through its server.
DatabaseTarget resolveDatabaseString(const QString &text, const QString &programFolder);
DatabaseTarget resolveDatabaseString(const QString &text, const QString &programFolder, const Acesso &acesso);

// Opens (or reopens) the named connection, logging in as acesso.ini of the
// program folder says; throws VelardaError with a
// Portuguese explanation followed by the driver's own text.
QSqlDatabase openDatabase(const QString &databaseString, const QString &connectionName);

void closeDatabase(const QString &connectionName);

}  // namespace store
