#include "Connection.h"

#include "AcessoIni.h"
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
    // Uses a default Acesso: port 3050 and servidorLocal false, so a bare name stays a local file.
    return resolveDatabaseString(text, programFolder, Acesso());
}

DatabaseTarget resolveDatabaseString(const QString &text, const QString &programFolder, const Acesso &acesso)
{
    const QString line = text.trimmed();
    if (line.isEmpty())
        throw VelardaError(QStringLiteral("A linha 1 do bd.ini está vazia: informe o banco de dados."));
    DatabaseTarget target;
    // Firebird names a port as "host/port"; the discovery answer carries the
    // address only, so a port other than the usual comes from acesso.ini.
    const QString porta = acesso.porta == kDefaultPort ? QString() : QStringLiteral("/%1").arg(acesso.porta);
    const int colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        // A relative name is joined to the folder by plain concatenation, so the folder passed in
        // must already end with a separator.
        target.path = QFileInfo(line).isAbsolute() ? line : programFolder + line;
        target.connectString = target.path;
        if (acesso.servidorLocal) {
            // The main computer goes through its own server like every other
            // computer of the office, so no process holds the file apart from it.
            target.remote = true;
            target.host = QStringLiteral("127.0.0.1");
            target.connectString = target.host + porta + QLatin1Char(':') + target.path;
        }
        return target;
    }
    // Only the first colon splits host from path, so "srv:C:\dados\X.FDB" gives host "srv" and
    // path "C:\dados\X.FDB".
    target.host = line.left(colon).trimmed();
    target.path = line.mid(colon + 1);
    if (target.host.isEmpty())
        throw VelardaError(QStringLiteral("O endereço do servidor está vazio na linha 1 do bd.ini (\"%1\").").arg(line));
    // A one-letter host is taken as a drive letter: without this check, "C:\dados\X.FDB" alone
    // would be read as host "C".
    if (target.host.size() == 1 && target.host.at(0).isLetter())
        throw VelardaError(QStringLiteral("\"%1\" é um caminho do Windows sem o endereço do servidor; "
                                          "use endereço:caminho na linha 1 do bd.ini.").arg(line));
    target.remote = true;
    // A host that already names its port, such as "srv/3051", is used exactly as the line gives
    // it. Otherwise the port from acesso.ini is inserted after the host.
    target.connectString = target.host.contains(QLatin1Char('/'))
        ? line
        : target.host + porta + QLatin1Char(':') + target.path;
    return target;
}

static QString explain(const QSqlError &error, const DatabaseTarget &target)
{
    const QString driver = driverText(error);
    const QString lower = driver.toLower();
    QString why;
    // The tests run in order and the first match wins, so a text that mentions both a login and a
    // lock is reported as a login problem. The network test applies only to remote targets.
    if (lower.contains(QLatin1String("user name and password")) || lower.contains(QLatin1String("login")))
        why = QStringLiteral("O servidor %1 recusou o usuário ou a senha do banco de dados: confira \"usuario\" e "
                             "\"senha\" no arquivo acesso.ini da pasta do programa (a cópia do computador principal).")
                  .arg(target.host.isEmpty() ? target.path : target.host);
    else if (lower.contains(QLatin1String("already opened")) || lower.contains(QLatin1String("lock"))
        || lower.contains(QLatin1String("in use")))
        why = QStringLiteral("O banco de dados %1 está bloqueado por outro programa.").arg(target.path);
    else if (lower.contains(QLatin1String("not a valid database")) || lower.contains(QLatin1String("wrong"))
             || lower.contains(QLatin1String("unsupported on-disk")) || lower.contains(QLatin1String("ods")))
        why = QStringLiteral("O arquivo %1 não é um banco de dados Firebird.").arg(target.path);
    else if (target.remote && (lower.contains(QLatin1String("network")) || lower.contains(QLatin1String("connection"))
                               || lower.contains(QLatin1String("refused")) || lower.contains(QLatin1String("host"))))
        why = QStringLiteral("Não foi possível conectar ao servidor de banco de dados %1: verifique se o "
                             "computador principal está ligado, na rede, e com o servidor Firebird rodando.")
                  .arg(target.host);
    else
        why = QStringLiteral("Não foi possível abrir o banco de dados %1.").arg(target.connectString);
    // An empty driver text leaves only the reason, with no trailing newline.
    return driver.isEmpty() ? why : why + QLatin1Char('\n') + driver;
}

QSqlDatabase openDatabase(const QString &databaseString, const QString &connectionName)
{
    prepareSharedFirebirdEngine();
    // leAcesso can throw on a bad port before any connection is touched.
    const Acesso acesso = leAcesso(programFolder());
    const DatabaseTarget target = resolveDatabaseString(databaseString, programFolder(), acesso);
    // Only local files are checked here; a remote path is left to the server to judge.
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
        // A file under 1024 bytes is rejected as not a database. A file that cannot be opened here
        // is left for the driver to report.
        if (probe.open(QIODevice::ReadOnly) && probe.size() < 1024)
            throw VelardaError(QStringLiteral("O arquivo %1 não é um banco de dados Firebird.").arg(target.path));
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE")))
        throw VelardaError(QStringLiteral("O driver Firebird do Qt (QIBASE) não está instalado "
                                          "(pacote libqt6sql6-ibase)."));
    // Any earlier connection with the same name is closed and removed first, so the new one
    // replaces it completely.
    closeDatabase(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
    db.setDatabaseName(target.connectString);
    db.setUserName(acesso.usuario);
    // An empty senha falls back to kDatabasePassword.
    db.setPassword(acesso.senha.isEmpty() ? QLatin1String(kDatabasePassword) : acesso.senha);
    if (!db.open()) {
        // A refused engine folder changes how the engine runs: say it first.
        const QString engine = firebirdEngineProblem();
        const QString message = engine.isEmpty() ? explain(db.lastError(), target)
                                                 : engine + QLatin1Char('\n') + explain(db.lastError(), target);
        // The local handle is cleared before removeDatabase, because Qt warns while a QSqlDatabase
        // still refers to the connection being removed.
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
        // This copy lives in its own block so it is destroyed before removeDatabase. false fetches
        // the handle without opening it.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

}  // namespace store
