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
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Result holds one child run's exit code and its decoded stdout and stderr. Code stays -1 when the
// program never started or ended by a crash.
struct Result {
    int code = -1;
    QString out;
    QString err;
};

// runProgram writes `input` to the child's stdin, closes it, then waits up to 120 s. If the
// program has not started within 5 s it returns a default Result with code -1 and empty output. By
// default the child gets this process's whole environment, and the tests that need a changed one
// pass their own.
Result runProgram(const QString &program, const QStringList &args, const QByteArray &input = {},
                  const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted(5000))
        return {};
    // Closing stdin after the script is what lets isql-fb reach the end of its input and exit.
    // Without it the wait would run to the full timeout.
    p.write(input);
    p.closeWriteChannel();
    // A scaled season seed takes a while on a busy 2-core machine.
    p.waitForFinished(120000);
    // A crashed child reports -1 rather than whatever exitCode() holds, so an expected code of 0,
    // 1, 2 or 64 can never match a crash.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The path is built from VELARDA_TEST_BIN. If that variable is unset it becomes "/velarda-db", and
// initTestCase's existence check then fails the run with that path as the message.
QString velardaDb()
{
    return qEnvironmentVariable("VELARDA_TEST_BIN") + QStringLiteral("/velarda-db");
}

}  // namespace

// Each slot runs velarda-db, isql-fb or other built programs as separate processes against
// database files in temporary folders. It checks their exit codes, their messages and what they
// leave on disk.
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
    void plantedEngineFolderIsRefused_data();
    void plantedEngineFolderIsRefused();

private:
    // Full path of isql-fb, set once in initTestCase and used as an independent second client of
    // the same file.
    QString m_isql;
};

// Both programs are checked before any slot runs, so a missing build or a missing isql-fb fails
// the whole run once instead of in every row.
void TestSchemaProcesses::initTestCase()
{
    QVERIFY2(QFileInfo::exists(velardaDb()), qPrintable(velardaDb()));
    m_isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    QVERIFY2(!m_isql.isEmpty(), "isql-fb (firebird3.0-utils) is needed");
}

void TestSchemaProcesses::otherProgramsShareTheOpenFile()
{
    // The demo seed leaves two CAMPEONATO rows, which the counts of 3 and 4 below are built on.
    TestDatabase t(schema::SeedSize::Demo);
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    // The station holds its connection, with a transaction open, the whole time.
    QVERIFY(t.db().transaction());
    // This insert stays uncommitted while the other programs run. Other connections must neither
    // see it nor be blocked by it.
    QSqlQuery mine(t.db());
    QVERIFY(mine.exec(QStringLiteral("INSERT INTO CAMPEONATO (CAMPEONATO) VALUES ('DA ESTAÇÃO')")));

    // velarda-db check must succeed on the file even while the station's transaction is open.
    const Result check = runProgram(velardaDb(), {QStringLiteral("check"), t.path()});
    QVERIFY2(check.code == 0, qPrintable(check.out + check.err));

    // A second writer (isql-fb, as the kiosk or a registration computer would
    // be) commits a row while the station is connected.
    const Result isql = runProgram(m_isql, {QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("SYSDBA"),
                                            QStringLiteral("-p"), QStringLiteral("tracklamp"), t.path()},
                                   "INSERT INTO CAMPEONATO (CAMPEONATO) VALUES ('DA INSCRIÇÃO'); COMMIT;\n"
                                   "SELECT COUNT(*) FROM CAMPEONATO;\n");
    // Any stderr output counts as a failure, not only a nonzero exit. The COUNT(*) result is the
    // first output line that is only whitespace and digits. It must be 3: two seeded rows plus
    // isql-fb's own committed row, without the station's uncommitted one.
    QVERIFY2(isql.code == 0 && isql.err.isEmpty(), qPrintable(isql.out + isql.err));
    // Two seeded rows and its own: the station's row is not committed yet.
    QCOMPARE(isql.out.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^\\s+\\d+\\s*$")))
                 .value(0).trimmed(),
             QStringLiteral("3"));

    // After the commit, the station's connection sees 4 rows: the two seeded ones, isql-fb's
    // committed row and its own.
    QVERIFY(t.db().commit());
    QSqlQuery fresh(t.db());
    QVERIFY(fresh.exec(QStringLiteral("SELECT COUNT(*) FROM CAMPEONATO")) && fresh.next());
    QCOMPARE(fresh.value(0).toInt(), 4);
}

// Each row gives what lies at the path beforehand, the arguments, the expected exit code and a
// text that must appear in stdout and stderr together. In these rows 0 is success, 1 a refusal
// because of what the file already holds, 2 a file that is missing, not a database or locked, and
// 64 a usage error.
void TestSchemaProcesses::toolCommands_data()
{
    QTest::addColumn<QString>("setup");   // what lies at the path before the command
    QTest::addColumn<QStringList>("args");  // "@" stands for the path
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    // The setup values are: "nothing" (no file), "text" (a 64 KiB non-database file), "database"
    // (the empty schema), "seeded" (the schema plus velarda-db's default seed) and "damaged" (the
    // schema with one column removed).
    QTest::newRow("create") << "nothing" << QStringList{"create", "@"} << 0 << "Banco de dados criado";
    QTest::newRow("create over a file") << "text" << QStringList{"create", "@"} << 1 << "já existe";
    QTest::newRow("check sound") << "database" << QStringList{"check", "@"} << 0 << "Estrutura do banco de dados correta";
    // The damaged setup removes exactly the RESULTADOS.VEL_FINAL column, so check must name it and
    // count exactly one problem.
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
    // --size accepts a named size or a positive scale factor. An unknown name and a scale of 0
    // both give usage error 64.
    QTest::newRow("seed bad size") << "database" << QStringList{"seed", "@", "--size", "huge"} << 64 << "Uso:";
    QTest::newRow("seed scale zero") << "database" << QStringList{"seed", "@", "--size", "0"} << 64 << "Uso:";
    QTest::newRow("seed scaled") << "database" << QStringList{"seed", "@", "--size", "2"} << 0
                                 << "Dados de temporada (2 vezes) gravados";
    QTest::newRow("no command") << "nothing" << QStringList{} << 64 << "Uso:";
    QTest::newRow("help") << "nothing" << QStringList{"--help"} << 0 << "Uso: velarda-db create";
    QTest::newRow("version") << "nothing" << QStringList{"--version"} << 0 << "velarda-db 3.";
    // The command upper-cases the championship and event names it stores and takes the date as
    // dd/mm/yyyy.
    QTest::newRow("first event") << "database" << QStringList{"evento", "@", "Paulista", "1a etapa", "05/03/2027"} << 0
                                 << "Campeonato PAULISTA, evento 1A ETAPA de 05/03/2027 gravados";
    // An impossible calendar date is a usage error (64), not a database error.
    QTest::newRow("event, impossible date") << "database" << QStringList{"evento", "@", "Paulista", "1a", "31/02/2027"}
                                            << 64 << "Uso:";
    // The date may be left out, as the second evento call in toolCommands shows. Here the missing
    // file is reported with code 2.
    QTest::newRow("event, no database") << "nothing" << QStringList{"evento", "@", "Paulista", "1a"} << 2
                                        << "Banco de dados não encontrado";
    QTest::newRow("identity") << "database" << QStringList{"identidade", "@"} << 0 << "Identidade de";
    // --nova runs on a seeded database, so existing records are present when the identity changes.
    QTest::newRow("new identity") << "seeded" << QStringList{"identidade", "@", "--nova"} << 0
                                  << "Todos os registros serão publicados de novo";
    QTest::newRow("identity missing") << "nothing" << QStringList{"identidade", "@"} << 2
                                      << "Banco de dados não encontrado";
    QTest::newRow("identity bad option") << "database" << QStringList{"identidade", "@", "--outra"} << 64 << "Uso:";
}

// toolCommands builds the row's setup in a new temporary folder and puts the path in place of "@".
// It runs velarda-db and checks the exit code and message, then runs extra checks for a successful
// evento or a create made from nothing.
void TestSchemaProcesses::toolCommands()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);

    // Each row gets its own QTemporaryDir, removed at the end of the row, so no row sees another
    // row's file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VORDALE.FDB"));
    if (setup == QLatin1String("text")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 64 KiB of 'x' is a file that exists but is not a Firebird database. It is used both for
        // create's "already exists" case and for check's "not Firebird" case.
        f.write(QByteArray(64 * 1024, 'x'));
    } else if (setup != QLatin1String("nothing")) {
        QString error;
        // The schema is made in-process by schema::createDatabase, so only the create rows depend
        // on velarda-db's own create.
        QVERIFY2(schema::createDatabase(path, &error), qPrintable(error));
        // The seeded setup uses velarda-db seed with no --size, so the tool's default size
        // applies.
        if (setup == QLatin1String("seeded"))
            QCOMPARE(runProgram(velardaDb(), {QStringLiteral("seed"), path}).code, 0);
        if (setup == QLatin1String("damaged")) {
            // The trigger and the column are removed in separate committed statements through
            // isql-fb, as the station's own file would be changed by hand.
            const Result r = runProgram(m_isql, {QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("SYSDBA"),
                                                 QStringLiteral("-p"), QStringLiteral("tracklamp"), path},
                                        "DROP TRIGGER TPV_RESULTADOS; COMMIT; "
                                        "ALTER TABLE RESULTADOS DROP VEL_FINAL; COMMIT;\n");
            QVERIFY2(r.code == 0 && r.err.isEmpty(), qPrintable(r.err));
        }
    }
    // replaceInStrings replaces "@" anywhere inside each argument, not only in arguments that are
    // exactly "@".
    args.replaceInStrings(QStringLiteral("@"), path);
    const Result r = runProgram(velardaDb(), args);
    // On failure this shows the actual code, then stdout and stderr, to make a wrong exit code
    // easy to diagnose.
    QVERIFY2(r.code == code, qPrintable(QStringLiteral("%1: %2%3").arg(r.code).arg(r.out, r.err)));
    QVERIFY2((r.out + r.err).contains(message), qPrintable(r.out + r.err));
    // After a successful evento row, a second event is added under the lower-case name "paulista".
    // The join must report "1/2": one distinct championship and two events. So the name matched
    // the first call's "Paulista", stored as PAULISTA.
    if (args.value(0) == QLatin1String("evento") && code == 0) {
        // What the station's start-up lists (events joined to their
        // championship), and a second event joining the same championship.
        QCOMPARE(runProgram(velardaDb(), {"evento", path, "paulista", "2a etapa"}).code, 0);
        const Result list = runProgram(m_isql, {"-q", "-u", "SYSDBA", "-p", "tracklamp", path},
                                       "SELECT COUNT(DISTINCT c.CODIGO) || '/' || COUNT(*) FROM EVENTO e "
                                       "JOIN CAMPEONATO c ON e.COD_CAMPEONATO = c.CODIGO;\n");
        QVERIFY2(list.out.contains(QStringLiteral("1/2")), qPrintable(list.out + list.err));
    }
    // Only the create row that starts from nothing gets this check. The new file must exist and
    // pass velarda-db's own structure check.
    if (setup == QLatin1String("nothing") && code == 0 && args.value(0) == QLatin1String("create")) {
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(runProgram(velardaDb(), {QStringLiteral("check"), path}).code, 0);
    }
}

// An isql-fb session keeps the file open in the system engine's mode. velarda-db check, run
// meanwhile, must exit 2 with the "locked by another program" message instead of hanging or
// reporting damage.
void TestSchemaProcesses::fileHeldByAnExclusiveEngineIsReportedLocked()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VORDALE.FDB"));
    QString error;
    QVERIFY2(schema::createDatabase(path, &error), qPrintable(error));

    // isql-fb with the system's own settings runs the engine in Super mode,
    // which keeps the file to itself, as a misconfigured server would.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing FIREBIRD makes isql-fb use the system's engine settings instead of any per-user
    // root set in this environment.
    env.remove(QStringLiteral("FIREBIRD"));
    QProcess holder;
    holder.setProcessEnvironment(env);
    holder.start(m_isql, {QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("SYSDBA"), QStringLiteral("-p"),
                          QStringLiteral("tracklamp"), path});
    QVERIFY(holder.waitForStarted(5000));
    // The query's output proves the connection is open before velarda-db runs. QTRY keeps polling
    // for up to 10 s and gathers stdout, since the text may arrive in more than one piece.
    holder.write("SELECT 'ABERTO' FROM RDB$DATABASE;\n");
    QByteArray seen;
    QTRY_VERIFY_WITH_TIMEOUT((seen += holder.readAllStandardOutput()).contains("ABERTO"), 10000);

    // The check runs while the holder still has the file. The holder is only told to end
    // afterwards, and the asserts come last so the holder is always closed first.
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
    // Switching to another account with runuser needs root, so the test is skipped elsewhere
    // rather than failed.
    if (getuid() != 0 || runuser.isEmpty())
        QSKIP("needs root and runuser");
    const QString bin = qEnvironmentVariable("VELARDA_TEST_BIN");
    // The account's own cache folder (nobody has no home of its own here).
    QTemporaryDir home;
    // The other account's XDG_CACHE_HOME points here, so it has a writable cache without a home of
    // its own.
    const QString cache = home.filePath(QStringLiteral("cache"));
    QVERIFY(QDir().mkpath(cache));
    QVERIFY(::chown(QFile::encodeName(cache).constData(), 65534, 65534) == 0);
    // Giving others only execute permission on the temporary home lets the other account reach the
    // cache folder inside without listing the home.
    QFile::setPermissions(home.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                           QFileDevice::ExeOther);
    // comoNobody runs a command as the nobody account with FIREBIRD, FIREBIRD_LOCK, FIREBIRD_TMP
    // and XDG_RUNTIME_DIR removed and an offscreen Qt platform. The programs then have to pick an
    // engine root on their own.
    auto comoNobody = [&](const QStringList &command) {
        QStringList args{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), QStringLiteral("env"),
                         QStringLiteral("-u"), QStringLiteral("FIREBIRD"), QStringLiteral("-u"),
                         QStringLiteral("FIREBIRD_LOCK"), QStringLiteral("-u"), QStringLiteral("FIREBIRD_TMP"),
                         QStringLiteral("-u"), QStringLiteral("XDG_RUNTIME_DIR"),
                         QStringLiteral("XDG_CACHE_HOME=") + cache, QStringLiteral("QT_QPA_PLATFORM=offscreen")};
        return runProgram(runuser, args + command);
    };
    // Running `test -x` as that account probes whether it can reach the binary. A build folder it
    // cannot traverse skips the test instead of failing it.
    if (comoNobody({QStringLiteral("test"), QStringLiteral("-x"), velardaDb()}).code != 0)
        QSKIP("the build folder is not reachable by another user");

    // The state root leaves behind when it ran the engine with its defaults.
    QDir().mkpath(QStringLiteral("/tmp/firebird"));
    // /tmp/firebird is left root-owned and owner-only, so the other account cannot use the
    // engine's default lock folder.
    QFile::setPermissions(QStringLiteral("/tmp/firebird"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QTemporaryDir dir;
    // The database folder is opened to every user so the other account can create n.fdb in it.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther |
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Both create and check must succeed as that account despite the unusable default folder.
    const Result created = comoNobody({velardaDb(), QStringLiteral("create"), dir.filePath(QStringLiteral("n.fdb"))});
    QVERIFY2(created.code == 0, qPrintable(created.out + created.err));
    const Result checked = comoNobody({velardaDb(), QStringLiteral("check"), dir.filePath(QStringLiteral("n.fdb"))});
    QVERIFY2(checked.code == 0, qPrintable(checked.out + checked.err));
    // The kiosk's windows on a database of their own, as that user.
    const Result kiosk = comoNobody({bin + QStringLiteral("/kiosk-screenshots"), dir.filePath(QStringLiteral("shots"))});
    // kiosk-screenshots runs as the same account and must exit 0 and write kiosk-principal.png
    // under the shots folder it was given.
    QVERIFY2(kiosk.code == 0, qPrintable(kiosk.out + kiosk.err));
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("shots/kiosk-principal.png"))));
}

// A hand-run isql-fb pointed at the per-user root makes its lock folder
// before any of our programs has filled it: the root is finished in place,
// not left without its character sets.
void TestSchemaProcesses::engineRootBegunElsewhereIsFinished()
{
    // This folder stands in as XDG_RUNTIME_DIR. Its velarda-firebird/lock subfolder is made
    // owner-only ahead of time, so the root already exists but holds no engine files.
    QTemporaryDir run;
    QVERIFY(QDir().mkpath(run.filePath(QStringLiteral("velarda-firebird/lock"))));
    QFile::setPermissions(run.filePath(QStringLiteral("velarda-firebird")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With the FIREBIRD variables removed, velarda-db has to choose the per-user root under
    // XDG_RUNTIME_DIR.
    for (const char *v : {"FIREBIRD", "FIREBIRD_LOCK", "FIREBIRD_TMP"})
        env.remove(QLatin1String(v));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run.path());
    const Result created =
        runProgram(velardaDb(), {QStringLiteral("create"), run.filePath(QStringLiteral("n.fdb"))}, {}, env);
    QVERIFY2(created.code == 0, qPrintable(created.out + created.err));
    // The intl library appearing inside the pre-made root shows that velarda-db filled the
    // existing folder instead of skipping it because it already existed.
    QVERIFY(QFileInfo::exists(run.filePath(QStringLiteral("velarda-firebird/intl/libfbintl.so"))));
}

// The engine loads libraries from its root folder, so a folder that another
// account made (at the old shared name in /tmp, or at ours) or that others
// may write gives the programs nothing: they still work, on the engine as
// installed, and say why the folder was refused.
void TestSchemaProcesses::plantedEngineFolderIsRefused_data()
{
    // In these rows, owner is either -1 (leave the current user as owner) or a uid given to chown
    // together with a matching gid. An empty message means the programs must use their own root
    // without any refusal to report.
    QTest::addColumn<QString>("where");     // "old" or "ours"
    QTest::addColumn<int>("owner");         // -1: this user
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("message");   // empty: no refusal said
    // For the old shared name, nothing is said. The programs must instead build their own root
    // under XDG_RUNTIME_DIR.
    QTest::newRow("old shared name in /tmp") << "old" << 65534 << 0755 << QString();
    QTest::newRow("ours, writable by others") << "ours" << -1 << 0777 << "pode ser alterada por outros usuários";
    QTest::newRow("ours, owned by another user") << "ours" << 65534 << 0700 << "pertence a outro usuário";
}

void TestSchemaProcesses::plantedEngineFolderIsRefused()
{
    QFETCH(QString, where);
    QFETCH(int, owner);
    QFETCH(int, mode);
    QFETCH(QString, message);
    // Every row that changes the owner needs root for chown, including the old-name row.
    if (owner >= 0 && getuid() != 0)
        QSKIP("planting another user's folder needs root");
    QTemporaryDir tmp;
    const QString run = tmp.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(run));
    // The runtime folder is owner-only, so only the planted folder's own owner and mode are being
    // tested.
    QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The old name lives directly in TMPDIR with this process's uid appended. "ours" is
    // velarda-firebird under the runtime folder.
    const QString planted = where == QLatin1String("old")
        ? tmp.filePath(QStringLiteral("velarda-firebird-%1").arg(getuid()))
        : run + QStringLiteral("/velarda-firebird");
    // What the intruder leaves: a configuration that breaks every engine
    // that reads it.
    QVERIFY(QDir().mkpath(planted));
    {
        QFile conf(planted + QStringLiteral("/firebird.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        // This configuration names an engine provider that the programs do not find. create and
        // check succeeding shows that it was not loaded.
        conf.write("Providers = Intruso\nServerMode = Classic\n");
    }
    // The mode and the owner are set after the file is written, so a folder that ends up owned by
    // another user still holds the file.
    QVERIFY(::chmod(QFile::encodeName(planted).constData(), mode_t(mode)) == 0);
    if (owner >= 0)
        QVERIFY(::chown(QFile::encodeName(planted).constData(), uid_t(owner), gid_t(owner)) == 0);
    // The folder's listing is taken now so the end of the test can show that the programs added
    // and removed nothing there.
    const QStringList before = QDir(planted).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"FIREBIRD", "FIREBIRD_LOCK", "FIREBIRD_TMP"})
        env.remove(QLatin1String(v));
    // TMPDIR is pointed at the temporary folder so that the old-name folder sits where the
    // programs would look for it.
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    const QString db = tmp.filePath(QStringLiteral("n.fdb"));
    const Result created = runProgram(velardaDb(), {QStringLiteral("create"), db}, {}, env);
    QVERIFY2(created.code == 0, qPrintable(created.out + created.err));
    const Result checked = runProgram(velardaDb(), {QStringLiteral("check"), db}, {}, env);
    QVERIFY2(checked.code == 0, qPrintable(checked.out + checked.err));
    // With no refusal expected, the programs' own root must be complete. Otherwise create's stderr
    // must give both the reason and the planted folder's path.
    if (message.isEmpty()) {
        QVERIFY(QFileInfo::exists(run + QStringLiteral("/velarda-firebird/intl/libfbintl.so")));
    } else {
        QVERIFY2(created.err.contains(message), qPrintable(created.err));
        QVERIFY2(created.err.contains(planted), qPrintable(created.err));
    }
    // The planted folder must be left exactly as planted, with the same entries as before.
    QCOMPARE(QDir(planted).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

// A QCoreApplication without a GUI is enough here, since every program under test runs as a child
// process.
QTEST_GUILESS_MAIN(TestSchemaProcesses)
#include "tst_schema_processes.moc"
