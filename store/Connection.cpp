#include "Connection.h"

#include "ErrorHook.h"
#include "FirebirdEnv.h"
#include "ProgramFolder.h"
#include "SqlExec.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>

namespace store {

DatabaseTarget resolveDatabaseString(const QString &text, const QString &programFolder)
{
    const QString line = text.trimmed();
    if (line.isEmpty())
        throw VelardaError(QStringLiteral("A linha 1 do bd.ini está vazia: informe o banco de dados."));
    DatabaseTarget target;
    const int colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        target.path = QFileInfo(line).isAbsolute() ? line : programFolder + line;
        target.connectString = target.path;
        return target;
    }
    target.host = line.left(colon).trimmed();
    target.path = line.mid(colon + 1);
    if (target.host.isEmpty())
        throw VelardaError(QStringLiteral("O endereço do servidor está vazio na linha 1 do bd.ini (\"%1\").").arg(line));
    if (target.host.size() == 1 && target.host.at(0).isLetter())
        throw VelardaError(QStringLiteral("\"%1\" é um caminho do Windows sem o endereço do servidor; "
                                          "use endereço:caminho na linha 1 do bd.ini.").arg(line));
    target.remote = true;
    target.connectString = line;
    return target;
}

static QString explain(const QSqlError &error, const DatabaseTarget &target)
{
    const QString driver = driverText(error);
    const QString lower = driver.toLower();
    QString why;
    if (lower.contains(QLatin1String("already opened")) || lower.contains(QLatin1String("lock"))
        || lower.contains(QLatin1String("in use")))
        why = QStringLiteral("O banco de dados %1 está bloqueado por outro programa.").arg(target.path);
    else if (lower.contains(QLatin1String("not a valid database")) || lower.contains(QLatin1String("wrong"))
             || lower.contains(QLatin1String("unsupported on-disk")) || lower.contains(QLatin1String("ods")))
        why = QStringLiteral("O arquivo %1 não é um banco de dados Firebird.").arg(target.path);
    else if (target.remote && (lower.contains(QLatin1String("network")) || lower.contains(QLatin1String("connection"))
                               || lower.contains(QLatin1String("refused")) || lower.contains(QLatin1String("host"))))
        why = QStringLiteral("Não foi possível conectar ao servidor %1.").arg(target.host);
    else
        why = QStringLiteral("Não foi possível abrir o banco de dados %1.").arg(target.connectString);
    return driver.isEmpty() ? why : why + QLatin1Char('\n') + driver;
}

QSqlDatabase openDatabase(const QString &databaseString, const QString &connectionName)
{
    prepareSharedFirebirdEngine();
    const DatabaseTarget target = resolveDatabaseString(databaseString, programFolder());
    if (!target.remote) {
        const QFileInfo info(target.path);
        if (!info.exists())
            throw VelardaError(QStringLiteral("Banco de dados não encontrado: %1").arg(target.path));
        // Say what the path is: "no permission" would send the office after
        // the wrong cause.
        if (info.isDir())
            throw VelardaError(QStringLiteral("%1 é uma pasta, não um banco de dados Firebird.").arg(target.path));
        if (!info.isFile())
            throw VelardaError(QStringLiteral("%1 não é um arquivo comum (é um dispositivo ou outro arquivo "
                                              "especial do sistema), não um banco de dados Firebird.")
                                   .arg(target.path));
        if (!info.isReadable())
            throw VelardaError(QStringLiteral("Sem permissão para ler o banco de dados %1.").arg(target.path));
        QFile probe(target.path);
        if (probe.open(QIODevice::ReadOnly) && probe.size() < 1024)
            throw VelardaError(QStringLiteral("O arquivo %1 não é um banco de dados Firebird.").arg(target.path));
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE")))
        throw VelardaError(QStringLiteral("O driver Firebird do Qt (QIBASE) não está instalado "
                                          "(pacote libqt6sql6-ibase)."));
    closeDatabase(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
    db.setDatabaseName(target.connectString);
    db.setUserName(QLatin1String(kDatabaseUser));
    db.setPassword(QLatin1String(kDatabasePassword));
    if (!db.open()) {
        const QString message = explain(db.lastError(), target);
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw VelardaError(message);
    }
    return db;
}

void closeDatabase(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

}  // namespace store
