// velarda-db and other programs on the same file as a running station.

#include <QtTest>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include "Schema.h"
#include "TestDatabase.h"

#include <QTemporaryDir>
#include <unistd.h>

namespace {

struct Result {
    int code = -1;
    QString out;
    QString err;
};

Result runProgram(const QString &program, const QStringList &args, const QByteArray &input = {},
                  const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted(5000))
        return {};
    p.write(input);
    p.closeWriteChannel();
    // A scaled season seed takes a while on a busy 2-core machine.
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString velardaDb()
{
    return qEnvironmentVariable("VELARDA_TEST_BIN") + QStringLiteral("/velarda-db");
}

}  // namespace

class TestSchemaProcesses : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void otherProgramsShareTheOpenFile();
    void toolCommands_data();
    void toolCommands();
    void fileHeldByAnExclusiveEngineIsReportedLocked();
    void secondUserAfterRootHasItsOwnEngine();
    void engineRootBegunElsewhereIsFinished();

private:
    QString m_isql;
};

void TestSchemaProcesses::initTestCase()
{
    QVERIFY2(QFileInfo::exists(velardaDb()), qPrintable(velardaDb()));
    m_isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    QVERIFY2(!m_isql.isEmpty(), "isql-fb (firebird3.0-utils) is needed");
}

void TestSchemaProcesses::otherProgramsShareTheOpenFile()
{
    TestDatabase t(schema::SeedSize::Demo);
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    // The station holds its connection, with a transaction open, the whole time.
    QVERIFY(t.db().transaction());
    QSqlQuery mine(t.db());
    QVERIFY(mine.exec(QStringLiteral("INSERT INTO CAMPEONATO (CAMPEONATO) VALUES ('DA ESTAÇÃO')")));

    const Result check = runProgram(velardaDb(), {QStringLiteral("check"), t.path()});
    QVERIFY2(check.code == 0, qPrintable(check.out + check.err));

    // A second writer (isql-fb, as the kiosk or a registration computer would
    // be) commits a row while the station is connected.
    const Result isql = runProgram(m_isql, {QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("SYSDBA"),
                                            QStringLiteral("-p"), QStringLiteral("tracklamp"), t.path()},
                                   "INSERT INTO CAMPEONATO (CAMPEONATO) VALUES ('DA INSCRIÇÃO'); COMMIT;\n"
                                   "SELECT COUNT(*) FROM CAMPEONATO;\n");
    QVERIFY2(isql.code == 0 && isql.err.isEmpty(), qPrintable(isql.out + isql.err));
    // Two seeded rows and its own: the station's row is not committed yet.
    QCOMPARE(isql.out.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^\\s+\\d+\\s*$")))
                 .value(0).trimmed(),
             QStringLiteral("3"));

    QVERIFY(t.db().commit());
    QSqlQuery fresh(t.db());
    QVERIFY(fresh.exec(QStringLiteral("SELECT COUNT(*) FROM CAMPEONATO")) && fresh.next());
    QCOMPARE(fresh.value(0).toInt(), 4);
}

void TestSchemaProcesses::toolCommands_data()
{
    QTest::addColumn<QString>("setup");   // what lies at the path before the command
    QTest::addColumn<QStringList>("args");  // "@" stands for the path
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    QTest::newRow("create") << "nothing" << QStringList{"create", "@"} << 0 << "Banco de dados criado";
    QTest::newRow("create over a file") << "text" << QStringList{"create", "@"} << 1 << "já existe";
    QTest::newRow("check sound") << "database" << QStringList{"check", "@"} << 0 << "Estrutura do banco de dados correta";
    QTest::newRow("check damaged") << "damaged" << QStringList{"check", "@"} << 1
                                   << "Falta a coluna RESULTADOS.VEL_FINAL (DOUBLE PRECISION).\n"
                                      "1 problema(s) na estrutura";
    QTest::newRow("check missing") << "nothing" << QStringList{"check", "@"} << 2
                                   << "Banco de dados não encontrado";
    QTest::newRow("check not firebird") << "text" << QStringList{"check", "@"} << 2
                                        << "não é um banco de dados Firebird";
    QTest::newRow("seed missing") << "nothing" << QStringList{"seed", "@"} << 2
                                  << "Banco de dados não encontrado";
    QTest::newRow("seed demo") << "database" << QStringList{"seed", "@", "--size", "demo"} << 0
                               << "Dados de demonstração gravados";
    QTest::newRow("seed twice") << "seeded" << QStringList{"seed", "@"} << 1 << "já tem campeonatos";
    QTest::newRow("seed bad size") << "database" << QStringList{"seed", "@", "--size", "huge"} << 64 << "Uso:";
    QTest::newRow("seed scale zero") << "database" << QStringList{"seed", "@", "--size", "0"} << 64 << "Uso:";
    QTest::newRow("seed scaled") << "database" << QStringList{"seed", "@", "--size", "2"} << 0
                                 << "Dados de temporada (2 vezes) gravados";
    QTest::newRow("no command") << "nothing" << QStringList{} << 64 << "Uso:";
    QTest::newRow("help") << "nothing" << QStringList{"--help"} << 0 << "Uso: velarda-db create";
    QTest::newRow("version") << "nothing" << QStringList{"--version"} << 0 << "velarda-db 3.";
    QTest::newRow("first event") << "database" << QStringList{"evento", "@", "Paulista", "1a etapa", "05/03/2027"} << 0
                                 << "Campeonato PAULISTA, evento 1A ETAPA de 05/03/2027 gravados";
    QTest::newRow("event, impossible date") << "database" << QStringList{"evento", "@", "Paulista", "1a", "31/02/2027"}
                                            << 64 << "Uso:";
    QTest::newRow("event, no database") << "nothing" << QStringList{"evento", "@", "Paulista", "1a"} << 2
                                        << "Banco de dados não encontrado";
}

void TestSchemaProcesses::toolCommands()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VORDALE.FDB"));
    if (setup == QLatin1String("text")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(64 * 1024, 'x'));
    } else if (setup != QLatin1String("nothing")) {
        QString error;
        QVERIFY2(schema::createDatabase(path, &error), qPrintable(error));
        if (setup == QLatin1String("seeded"))
            QCOMPARE(runProgram(velardaDb(), {QStringLiteral("seed"), path}).code, 0);
        if (setup == QLatin1String("damaged")) {
            const Result r = runProgram(m_isql, {QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("SYSDBA"),
                                                 QStringLiteral("-p"), QStringLiteral("tracklamp"), path},
                                        "ALTER TABLE RESULTADOS DROP VEL_FINAL; COMMIT;\n");
            QVERIFY2(r.code == 0 && r.err.isEmpty(), qPrintable(r.err));
        }
    }
    args.replaceInStrings(QStringLiteral("@"), path);
    const Result r = runProgram(velardaDb(), args);
    QVERIFY2(r.code == code, qPrintable(QStringLiteral("%1: %2%3").arg(r.code).arg(r.out, r.err)));
    QVERIFY2((r.out + r.err).contains(message), qPrintable(r.out + r.err));
    if (args.value(0) == QLatin1String("evento") && code == 0) {
        // What the station's start-up lists (events joined to their
        // championship), and a second event joining the same championship.
        QCOMPARE(runProgram(velardaDb(), {"evento", path, "paulista", "2a etapa"}).code, 0);
        const Result list = runProgram(m_isql, {"-q", "-u", "SYSDBA", "-p", "tracklamp", path},
                                       "SELECT COUNT(DISTINCT c.CODIGO) || '/' || COUNT(*) FROM EVENTO e "
                                       "JOIN CAMPEONATO c ON e.COD_CAMPEONATO = c.CODIGO;\n");
        QVERIFY2(list.out.contains(QStringLiteral("1/2")), qPrintable(list.out + list.err));
    }
    if (setup == QLatin1String("nothing") && code == 0 && args.value(0) == QLatin1String("create")) {
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(runProgram(velardaDb(), {QStringLiteral("check"), path}).code, 0);
    }
}

void TestSchemaProcesses::fileHeldByAnExclusiveEngineIsReportedLocked()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VORDALE.FDB"));
    QString error;
    QVERIFY2(schema::createDatabase(path, &error), qPrintable(error));

    // isql-fb with the system's own settings runs the engine in Super mode,
    // which keeps the file to itself, as a misconfigured server would.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("FIREBIRD"));
    QProcess holder;
    holder.setProcessEnvironment(env);
    holder.start(m_isql, {QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("SYSDBA"), QStringLiteral("-p"),
                          QStringLiteral("tracklamp"), path});
    QVERIFY(holder.waitForStarted(5000));
    holder.write("SELECT 'ABERTO' FROM RDB$DATABASE;\n");
    QByteArray seen;
    QTRY_VERIFY_WITH_TIMEOUT((seen += holder.readAllStandardOutput()).contains("ABERTO"), 10000);

    const Result r = runProgram(velardaDb(), {QStringLiteral("check"), path});
    holder.closeWriteChannel();
    holder.waitForFinished(10000);
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(QStringLiteral("está bloqueado por outro programa")), qPrintable(r.err));
}

// Root used Firebird first and owns the engine's default lock folder; a
// second user (a kiosk account) must still create and read databases.
void TestSchemaProcesses::secondUserAfterRootHasItsOwnEngine()
{
    const QString runuser = QStandardPaths::findExecutable(QStringLiteral("runuser"));
    if (getuid() != 0 || runuser.isEmpty())
        QSKIP("needs root and runuser");
    const QString bin = qEnvironmentVariable("VELARDA_TEST_BIN");
    auto comoNobody = [&](const QStringList &command) {
        QStringList args{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), QStringLiteral("env"),
                         QStringLiteral("-u"), QStringLiteral("FIREBIRD"), QStringLiteral("-u"),
                         QStringLiteral("FIREBIRD_LOCK"), QStringLiteral("-u"), QStringLiteral("FIREBIRD_TMP"),
                         QStringLiteral("QT_QPA_PLATFORM=offscreen")};
        return runProgram(runuser, args + command);
    };
    if (comoNobody({QStringLiteral("test"), QStringLiteral("-x"), velardaDb()}).code != 0)
        QSKIP("the build folder is not reachable by another user");

    // The state root leaves behind when it ran the engine with its defaults.
    QDir().mkpath(QStringLiteral("/tmp/firebird"));
    QFile::setPermissions(QStringLiteral("/tmp/firebird"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther |
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const Result created = comoNobody({velardaDb(), QStringLiteral("create"), dir.filePath(QStringLiteral("n.fdb"))});
    QVERIFY2(created.code == 0, qPrintable(created.out + created.err));
    const Result checked = comoNobody({velardaDb(), QStringLiteral("check"), dir.filePath(QStringLiteral("n.fdb"))});
    QVERIFY2(checked.code == 0, qPrintable(checked.out + checked.err));
    // The kiosk's windows on a database of their own, as that user.
    const Result kiosk = comoNobody({bin + QStringLiteral("/kiosk-screenshots"), dir.filePath(QStringLiteral("shots"))});
    QVERIFY2(kiosk.code == 0, qPrintable(kiosk.out + kiosk.err));
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("shots/kiosk-principal.png"))));
}

// A hand-run isql-fb pointed at the per-user root makes its lock folder
// before any of our programs has filled it: the root is finished in place,
// not left without its character sets.
void TestSchemaProcesses::engineRootBegunElsewhereIsFinished()
{
    QTemporaryDir tmp;
    QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("velarda-firebird-%1/lock").arg(getuid()))));
    const Result created = runProgram(
        QStringLiteral("/usr/bin/env"),
        {QStringLiteral("-u"), QStringLiteral("FIREBIRD"), QStringLiteral("-u"), QStringLiteral("FIREBIRD_LOCK"),
         QStringLiteral("-u"), QStringLiteral("FIREBIRD_TMP"), QStringLiteral("TMPDIR=") + tmp.path(), velardaDb(),
         QStringLiteral("create"), tmp.filePath(QStringLiteral("n.fdb"))});
    QVERIFY2(created.code == 0, qPrintable(created.out + created.err));
    QVERIFY(QFileInfo::exists(tmp.filePath(QStringLiteral("velarda-firebird-%1/intl/libfbintl.so").arg(getuid()))));
}

QTEST_GUILESS_MAIN(TestSchemaProcesses)
#include "tst_schema_processes.moc"
