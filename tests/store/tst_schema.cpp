/*
 * Exercises the schema module against a TestDatabase built in each slot: file creation, the CODIGO
 * numbering triggers, column defaults, WIN1252 text, the damage report of checkDatabase, the demo
 * seed, and the upgrade of older files through acrescentaColunas. No state passes between slots,
 * because each slot makes its own TestDatabase. The two helpers run one statement with values
 * bound by position. scalar aborts the whole run on failure, while run returns false. The
 * expectations compare the live Firebird catalogue and data with schema::tables() and with
 * publicacao's revision columns, so a change to either description shows up here.
 */
#include <QtTest>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include "Publicacao.h"
#include "Schema.h"
#include "TestDatabase.h"

namespace {

// Returns the first column of the first row, binding values by position in list order. A prepare
// or exec error, and also a query that yields no row, calls qFatal. That ends the whole test
// program, not just the slot, so use this only for statements that must succeed.
QVariant scalar(QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec() || !q.next())
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q.value(0);
}

// Runs a statement that returns no rows, binding values by position. On failure it logs the
// server's message with qWarning and returns false, so the caller's QVERIFY fails only that slot.
bool run(QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

// The smallest insert each table accepts: the columns declared not null,
// besides CODIGO, need a value.
QString minimalInsert(const schema::Table &t)
{
    // VEICULO also needs PLACA and PILOTO. Any other table gets only CODIGO, passed as null, so
    // the insert goes through whatever assigns CODIGO.
    if (t.name == QLatin1String("VEICULO"))
        return QStringLiteral("INSERT INTO VEICULO (CODIGO, PLACA, PILOTO) VALUES (NULL, '77', 'TESTE')");
    return QStringLiteral("INSERT INTO %1 (CODIGO) VALUES (NULL)").arg(t.name);
}

}  // namespace

// Qt Test runs each private slot as one test. A slot with a _data twin runs once per row the twin
// adds and reads that row with QFETCH.
class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void createMakesEveryTableAndColumn();
    void createRefusesExistingFileAndMissingFolder();
    void codigoAscendsOnNullInsert();
    void defaultsOfRegisteredRows_data();
    void defaultsOfRegisteredRows();
    void nullFlagMatchesNeitherSNorN();
    void accentedNameRoundTripsThroughBoundParameters();
    void checkReportsDamage_data();
    void checkReportsDamage();
    void demoSeedHasWhatTheOfficeNeeds();
    void olderFileGetsTheNewColumns();
    void olderFileGetsTheNewTables();
};

void TestSchema::createMakesEveryTableAndColumn()
{
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    // A new file must report no problems before its columns are counted.
    QCOMPARE(schema::checkDatabase(t.db()), QStringList());

    for (const schema::Table &table : schema::tables()) {
        // RDB$RELATION_FIELDS holds one row per column. The count must equal the declared columns
        // plus the revision columns publicacao adds to that table, so an extra column in the file
        // fails as well as a missing one.
        const int columns = scalar(t.db(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE "
                                                          "RDB$RELATION_NAME = ?"), {table.name}).toInt();
        QCOMPARE(columns, table.columns.size() + publicacao::colunasRevisao(table.name).size());
    }
    // The bracket code builds these names at run time (and WEB, for the site).
    QCOMPARE(schema::table(QStringLiteral("AREA_RODADA"))->columns.size(), 199);
    // Cells at the edges of the generated ranges must be declared. VENC_ROD1 starts at 2X3 while
    // VENC_ROD2 starts at 1X2, so shifted or swapped ranges fail here.
    for (const char *name : {"INI_1", "ROD4_20", "FIM_20", "VENC_ROD1_2X3", "VENC_ROD1_18X19", "VENC_ROD3_10X11",
                             "VENC_ROD2_1X2", "VENC_ROD4_19X20", "PERD_ROD1_2X3", "PERD_ROD3_18X19",
                             "PERD_ROD2_1X2", "PERD_ROD4_19X20"})
        QVERIFY2(schema::table(QStringLiteral("AREA_RODADA"))->column(QLatin1String(name)), name);
    // These names lie just outside those ranges. Finding any of them means the generator overran a
    // range by one.
    for (const char *name : {"VENC_ROD1_1X2", "VENC_ROD2_2X3", "PERD_ROD1_19X20", "INI_21"})
        QVERIFY2(!schema::table(QStringLiteral("AREA_RODADA"))->column(QLatin1String(name)), name);

    // The character set must be WIN1252; the accented-name test relies on this.
    QCOMPARE(scalar(t.db(), QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE")).toString(),
             QStringLiteral("WIN1252"));
    QSqlQuery mon(t.db());
    // MON$DATABASE has one row for the attached database. It must show forced writes on and SQL
    // dialect 3.
    QVERIFY(mon.exec(QStringLiteral("SELECT MON$FORCED_WRITES, MON$SQL_DIALECT FROM MON$DATABASE")) && mon.next());
    QCOMPARE(mon.value(0).toInt(), 1);   // commits of the finished file reach the disk
    QCOMPARE(mon.value(1).toInt(), 3);
}

void TestSchema::createRefusesExistingFileAndMissingFolder()
{
    QTemporaryDir dir;
    // A file with known bytes sits where the new database would go. The refusal must leave those
    // bytes untouched, which the read-back below checks.
    const QString existing = dir.filePath(QStringLiteral("VORDALE.FDB"));
    QFile f(existing);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("dados do operador");
    f.close();

    QString error;
    // The error text is matched in Portuguese, the wording createDatabase uses.
    QVERIFY(!schema::createDatabase(existing, &error));
    QVERIFY2(error.contains(QStringLiteral("já existe")), qPrintable(error));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("dados do operador"));

    // A path under folders that do not exist must fail with its own, different message.
    QVERIFY(!schema::createDatabase(dir.filePath(QStringLiteral("nao/existe/VORDALE.FDB")), &error));
    QVERIFY2(error.contains(QStringLiteral("não existe")), qPrintable(error));
}

void TestSchema::codigoAscendsOnNullInsert()
{
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    // For each table, three null inserts must give a strictly rising MAX(CODIGO), a sequence such
    // as 1, 2, 3. A fourth insert then leaves CODIGO out entirely.
    for (const schema::Table &table : schema::tables()) {
        int previous = 0;
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(run(t.db(), minimalInsert(table)), qPrintable(table.name));
            const int code = scalar(t.db(), QStringLiteral("SELECT MAX(CODIGO) FROM %1").arg(table.name)).toInt();
            QVERIFY2(code > previous, qPrintable(table.name));
            previous = code;
        }
        // Leaving CODIGO out of the column list is the same as passing null.
        QVERIFY(run(t.db(), table.name == QLatin1String("VEICULO")
                                ? QStringLiteral("INSERT INTO VEICULO (PLACA, PILOTO) VALUES ('78', 'X')")
                                : QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table.name)));
        // Three rows from the loop plus the one above make four distinct codes. The maximum must
        // also rise past the loop's last value.
        QCOMPARE(scalar(t.db(), QStringLiteral("SELECT COUNT(DISTINCT CODIGO) FROM %1").arg(table.name)).toInt(), 4);
        QVERIFY(scalar(t.db(), QStringLiteral("SELECT MAX(CODIGO) FROM %1").arg(table.name)).toInt() > previous);
    }
}

void TestSchema::defaultsOfRegisteredRows_data()
{
    // Each row pairs an insert that omits the column under test with a select of that column. The
    // expected value is a string, an integer or a double.
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QVariant>("expected");
    // What the registration windows leave out, and what the readers compare.
    const QString categoria = QStringLiteral("INSERT INTO CATEGORIA (SIGLA, CATEGORIA) VALUES ('ABC', 'NOVA')");
    QTest::newRow("category MATA_MATA") << categoria << "SELECT MATA_MATA FROM CATEGORIA" << QVariant("N");
    QTest::newRow("category LISTA") << categoria << "SELECT LISTA FROM CATEGORIA" << QVariant("N");
    QTest::newRow("category DIAL_AUTO") << categoria << "SELECT DIAL_AUTO FROM CATEGORIA" << QVariant("N");
    QTest::newRow("inscription WEB") << "INSERT INTO INSCRICAO (COD_EVENTO, VALIDO) VALUES (1, 'S')"
                                     << "SELECT WEB FROM INSCRICAO" << QVariant("N");
    QTest::newRow("championship rolling start") << "INSERT INTO CAMPEONATO (CAMPEONATO) VALUES ('C')"
                                                << "SELECT LARG_LANCADA FROM CAMPEONATO" << QVariant("N");
    const QString evento = QStringLiteral("INSERT INTO EVENTO (EVENTO) VALUES ('E')");
    // The test method compares this integer as text, so the default matches when its digits do.
    QTest::newRow("event track length") << evento << "SELECT COMPRIMENTO_PISTA FROM EVENTO" << QVariant(201);
    QTest::newRow("event approves") << evento << "SELECT APROVA_AUTO FROM EVENTO" << QVariant("S");
    // The two flags are concatenated so that one row checks both defaults.
    QTest::newRow("run kiosk flags") << "INSERT INTO RESULTADOS (COD_EVENTO) VALUES (1)"
                                     << "SELECT SHARKTANK || LISTA FROM RESULTADOS" << QVariant("NN");
    QTest::newRow("run DIAL stays empty") << "INSERT INTO RESULTADOS (COD_EVENTO) VALUES (1)"
                                          << "SELECT COALESCE(DIAL, -1) FROM RESULTADOS" << QVariant(-1.0);
}

void TestSchema::defaultsOfRegisteredRows()
{
    QFETCH(QString, insert);
    QFETCH(QString, select);
    QFETCH(QVariant, expected);
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QVERIFY(run(t.db(), insert));
    const QVariant got = scalar(t.db(), select);
    // Only a double expectation is compared numerically. Every other one, including the integer
    // 201, goes through toString, which sidesteps type differences between the driver's value and
    // the QVariant literal.
    if (expected.typeId() == QMetaType::Double)
        QCOMPARE(got.toDouble(), expected.toDouble());
    else
        QCOMPARE(got.toString(), expected.toString());
}

void TestSchema::nullFlagMatchesNeitherSNorN()
{
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    // Passing NULL explicitly bypasses the column default, so this row keeps a null MATA_MATA
    // while the next one takes the default.
    QVERIFY(run(t.db(), QStringLiteral("INSERT INTO CATEGORIA (SIGLA, COD_CAMPEONATO, MATA_MATA) VALUES ('NUL', 1, NULL)")));
    QVERIFY(run(t.db(), QStringLiteral("INSERT INTO CATEGORIA (SIGLA, COD_CAMPEONATO) VALUES ('DEF', 1)")));
    // The console's category look-up asks for MATA_MATA = 'N': only the row
    // that took the default appears.
    QSqlQuery q(t.db());
    QVERIFY(q.exec(QStringLiteral("SELECT SIGLA FROM CATEGORIA WHERE COD_CAMPEONATO = 1 AND MATA_MATA = 'N'")));
    QStringList found;
    while (q.next())
        found << q.value(0).toString();
    QCOMPARE(found, QStringList{QStringLiteral("DEF")});
    // Null equals neither value under SQL comparison, so the null row is also missing from a
    // search for 'S'.
    QCOMPARE(scalar(t.db(), QStringLiteral("SELECT COUNT(*) FROM CATEGORIA WHERE MATA_MATA = 'S'")).toInt(), 0);
}

void TestSchema::accentedNameRoundTripsThroughBoundParameters()
{
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    // The name has fifteen characters, four of them outside ASCII. In WIN1252 that is 15 bytes,
    // where UTF-8 would need 19, so the final OCTET_LENGTH check tells the two apart. The
    // apostrophes also test quoting through bound values.
    const QString name = QStringLiteral("JOÃO D'ÁVILA çé");
    QVERIFY(run(t.db(), QStringLiteral("INSERT INTO VEICULO (PLACA, PILOTO, CIDADE) VALUES (?, ?, ?)"),
                {QStringLiteral("123"), name, QStringLiteral("SANTA BÁRBARA D'OESTE")}));
    // Reading back by a bound key must return the identical QString, so conversion is lossless
    // both ways for these letters.
    QCOMPARE(scalar(t.db(), QStringLiteral("SELECT PILOTO FROM VEICULO WHERE PLACA = ?"), {QStringLiteral("123")})
                 .toString(),
             name);
    // Each LIKE pattern, bound with an accent and an apostrophe, must match the single inserted
    // row.
    QCOMPARE(scalar(t.db(), QStringLiteral("SELECT COUNT(*) FROM VEICULO WHERE PILOTO LIKE ?"),
                    {QStringLiteral("%D'ÁV%")}).toInt(), 1);
    QCOMPARE(scalar(t.db(), QStringLiteral("SELECT COUNT(*) FROM VEICULO WHERE CIDADE LIKE ?"),
                    {QStringLiteral("%BÁRBARA D'O%")}).toInt(), 1);
    // One byte per letter: stored as Windows-1252, as the original stores it.
    QCOMPARE(scalar(t.db(), QStringLiteral("SELECT OCTET_LENGTH(PILOTO) FROM VEICULO")).toInt(), name.size());
}

void TestSchema::checkReportsDamage_data()
{
    // Each row names one statement that damages a correct file, and the start of the single
    // message checkDatabase must then report. Only the prefix is compared, so more text may follow
    // it.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("expected");
    QTest::newRow("dropped column") << "ALTER TABLE VEICULO DROP CELULAR" << "Falta a coluna VEICULO.CELULAR";
    QTest::newRow("dropped table") << "DROP TABLE RANK_LARGADAS" << "Falta a tabela RANK_LARGADAS";
    // Dropping and re-adding the column in one ALTER changes its type. The message must give both
    // the found type and the declared type.
    QTest::newRow("wrong type") << "ALTER TABLE RESULTADOS DROP TPISTA, ADD TPISTA VARCHAR(10)"
                                << "A coluna RESULTADOS.TPISTA é VARCHAR(10); deveria ser DOUBLE PRECISION";
    QTest::newRow("too short") << "ALTER TABLE VEICULO DROP CIDADE, ADD CIDADE VARCHAR(20)"
                               << "A coluna VEICULO.CIDADE é VARCHAR(20); deveria ser VARCHAR(70)";
    QTest::newRow("bracket cell") << "ALTER TABLE AREA_RODADA DROP VENC_ROD2_19X20"
                                  << "Falta a coluna AREA_RODADA.VENC_ROD2_19X20";
    // A disabled numbering trigger counts as damage even though the table and its columns are
    // intact.
    QTest::newRow("numbering off") << "ALTER TRIGGER TBI_EVENTO INACTIVE"
                                   << "A tabela EVENTO não tem o gatilho que numera CODIGO";
}

void TestSchema::checkReportsDamage()
{
    QFETCH(QString, damage);
    QFETCH(QString, expected);
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    // The revision triggers read the published columns and would keep them.
    for (const publicacao::Tabela &p : publicacao::tabelas())
        QVERIFY(run(t.db(), QStringLiteral("DROP TRIGGER TPV_") + p.nome));
    QVERIFY(run(t.db(), damage));
    const QStringList problems = schema::checkDatabase(t.db());
    // Exactly one problem is allowed, so one damage must not cascade into other reports.
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.first().startsWith(expected), qPrintable(problems.first()));
}

void TestSchema::demoSeedHasWhatTheOfficeNeeds()
{
    // SeedSize::Demo fills the file with sample data. Everything after the schema check tests the
    // seed's consistency.
    TestDatabase t(schema::SeedSize::Demo);
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    QSqlDatabase &db = t.db();
    QCOMPARE(schema::checkDatabase(db), QStringList());

    // Exactly one ORGANIZADOR row must have OP_MONITOR = 1 and a non-empty CONTROLEWEB.
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM ORGANIZADOR WHERE OP_MONITOR = 1 AND CONTROLEWEB <> ''"))
                 .toInt(), 1);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM CONFIGURACAO")).toInt(), 1);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM CAMPEONATO")).toInt(), 2);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM CAMPEONATO WHERE JEEP = 'S'")).toInt(), 1);
    // Events before this season and in it.
    QVERIFY(scalar(db, QStringLiteral("SELECT COUNT(*) FROM EVENTO WHERE EXTRACT(YEAR FROM DATA) < "
                                      "EXTRACT(YEAR FROM CURRENT_DATE)")).toInt() > 0);
    // CURRENT_DATE - 100 is the date 100 days back, so at least one event is recent on whatever
    // day the test runs.
    QVERIFY(scalar(db, QStringLiteral("SELECT COUNT(*) FROM EVENTO WHERE DATA > CURRENT_DATE - 100")).toInt() > 0);

    // Each championship has every bracket mode and tree mode and one shark tank.
    QSqlQuery q(db);
    // Gives one row per championship. Columns 1 and 2 count distinct MATA_MATA and TREE_MODE
    // values; columns 3 and 4 count categories flagged SHARKTANK and LISTA. TXT_PAINEL > '' is
    // false for null and for empty, so column 5 equal to column 6 means every category has panel
    // text.
    QVERIFY(q.exec(QStringLiteral(
        "SELECT COD_CAMPEONATO, COUNT(DISTINCT MATA_MATA), COUNT(DISTINCT TREE_MODE), "
        "SUM(IIF(SHARKTANK = 'S', 1, 0)), SUM(IIF(LISTA = 'S', 1, 0)), SUM(IIF(TXT_PAINEL > '', 1, 0)), COUNT(*) "
        "FROM CATEGORIA GROUP BY COD_CAMPEONATO")));
    int championships = 0;
    while (q.next()) {
        ++championships;
        QCOMPARE(q.value(1).toInt(), 3);
        QCOMPARE(q.value(2).toInt(), 4);
        QCOMPARE(q.value(3).toInt(), 1);
        QCOMPARE(q.value(4).toInt(), 1);
        QCOMPARE(q.value(5).toInt(), q.value(6).toInt());
    }
    // A championship without categories would form no group, so this count also proves both have
    // categories.
    QCOMPARE(championships, 2);

    QVERIFY(scalar(db, QStringLiteral("SELECT COUNT(*) FROM VEICULO")).toInt() >= 40);
    QVERIFY(q.exec(QStringLiteral("SELECT CELULAR FROM VEICULO")));
    // Each CELULAR must be two digits in parentheses, a space, five digits, a hyphen and four
    // digits.
    const QRegularExpression mask(QStringLiteral("^\\(\\d\\d\\) \\d{5}-\\d{4}$"));
    while (q.next())
        QVERIFY2(mask.match(q.value(0).toString()).hasMatch(), qPrintable(q.value(0).toString()));
    // At least one city holds an accented letter and an apostrophe, so the demo data exercises the
    // encoding too.
    QVERIFY(scalar(db, QStringLiteral("SELECT COUNT(*) FROM VEICULO WHERE CIDADE LIKE ?"), {QStringLiteral("%D'Á%")})
                .toInt() > 0);
    // No two cars of a championship share a number.
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(DISTINCT COD_CAMPEONATO || '/' || PLACA) FROM VEICULO")),
             scalar(db, QStringLiteral("SELECT COUNT(*) FROM VEICULO")));

    QVERIFY(scalar(db, QStringLiteral("SELECT COUNT(*) FROM INSCRICAO WHERE VALIDO = 'S'")).toInt() > 0);
    QVERIFY(scalar(db, QStringLiteral("SELECT COUNT(*) FROM RESULTADOS")).toInt() > 0);
    // Every run belongs to an approved inscription of its car in its category
    // (a shark-tank copy is no run of its own).
    QCOMPARE(scalar(db, QStringLiteral(
                            "SELECT COUNT(*) FROM RESULTADOS R WHERE R.SHARKTANK = 'N' AND NOT EXISTS (SELECT 1 FROM INSCRICAO I "
                            "WHERE I.COD_EVENTO = R.COD_EVENTO AND I.COD_VEICULO = R.COD_VEICULO "
                            "AND I.COD_CATEGORIA = R.COD_CATEGORIA AND I.VALIDO = 'S')")).toInt(),
             0);
    // Every row with status 'Queimou' must hold TFINAL 99.999.
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM RESULTADOS WHERE STATUS = 'Queimou' AND TFINAL <> 99.999"))
                 .toInt(), 0);

    // The demo keeps its own rules: no valid run under its category's
    // minimum; the runs under it stand disqualified with their reason.
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM RESULTADOS R JOIN CATEGORIA C ON C.CODIGO = R.COD_CATEGORIA "
                                       "WHERE R.STATUS = 'Valido' AND R.TPISTA < C.TEMPO_MINIMO")).toInt(),
             0);
    // Counts the non-copy runs marked 'Desclass'. The DESCLASSICADOS rows that point at
    // disqualified runs through COD_RESULTADO must match this count.
    const int desclass = scalar(db, QStringLiteral("SELECT COUNT(*) FROM RESULTADOS WHERE STATUS = 'Desclass' "
                                                   "AND SHARKTANK = 'N'")).toInt();
    QVERIFY(desclass > 0);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM DESCLASSICADOS D JOIN RESULTADOS R ON R.CODIGO = "
                                       "D.COD_RESULTADO AND R.STATUS = 'Desclass'")).toInt(),
             desclass);
    // The shark tank: one copy of every run but false starts, in the run's
    // status, and a pair raced in the shark tank itself, stored there once.
    QCOMPARE(scalar(db, QStringLiteral(
                            "SELECT COUNT(*) FROM RESULTADOS R JOIN CATEGORIA C ON C.CODIGO = R.COD_CATEGORIA "
                            "WHERE R.SHARKTANK = 'N' AND R.STATUS <> 'Queimou' AND C.SHARKTANK = 'N' AND "
                            "(SELECT COUNT(*) FROM RESULTADOS K WHERE K.COD_RESULTADO = R.CODIGO AND K.SHARKTANK = 'S' "
                            "AND K.STATUS = R.STATUS AND K.TFINAL = R.TFINAL) <> 1")).toInt(),
             0);
    // Copies may sit only in categories flagged as shark tank.
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM RESULTADOS K JOIN CATEGORIA C ON C.CODIGO = "
                                       "K.COD_CATEGORIA WHERE K.SHARKTANK = 'S' AND C.SHARKTANK <> 'S'")).toInt(),
             0);
    // Runs raced in the shark-tank category are stored as plain rows, and the seed must hold
    // exactly four of them.
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM RESULTADOS R JOIN CATEGORIA C ON C.CODIGO = "
                                       "R.COD_CATEGORIA WHERE R.SHARKTANK = 'N' AND C.SHARKTANK = 'S'")).toInt(),
             4);
    // No row may point back at those runs through COD_RESULTADO, so they have no copies of their
    // own.
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM RESULTADOS K JOIN RESULTADOS R ON R.CODIGO = "
                                       "K.COD_RESULTADO JOIN CATEGORIA C ON C.CODIGO = R.COD_CATEGORIA "
                                       "WHERE C.SHARKTANK = 'S'")).toInt(),
             0);
}

// A file made before a column was added keeps opening: the column is added.
void TestSchema::olderFileGetsTheNewColumns()
{
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    // Dropping one column makes the file look older. checkDatabase must report that single gap.
    QVERIFY(run(t.db(), QStringLiteral("ALTER TABLE RESULTADOS DROP COD_RESULTADO")));
    QCOMPARE(schema::checkDatabase(t.db()).size(), 1);
    // acrescentaColunas returns what it added as TABLE.COLUMN. After the check passes, a second
    // call must find nothing and return an empty list.
    QCOMPARE(schema::acrescentaColunas(t.db()), QStringList{QStringLiteral("RESULTADOS.COD_RESULTADO")});
    QCOMPARE(schema::checkDatabase(t.db()), QStringList());
    QCOMPARE(schema::acrescentaColunas(t.db()), QStringList());
}

// A file from before the call list and the duel notes (or with the call
// list an earlier build made on first use, without its state): the opening
// makes what lacks, the check passes, and the revisions follow.
void TestSchema::olderFileGetsTheNewTables()
{
    TestDatabase t;
    QVERIFY2(t.isValid(), qPrintable(t.error()));
    // The revision triggers go first, since they read the columns dropped after them. Then
    // DUELO_DECISAO is dropped, along with the newer FILA_PISTA and AREA_RODADA columns.
    for (const char *sql : {"DROP TRIGGER TPV_FILA_PISTA", "DROP TRIGGER TPV_DUELO_DECISAO",
                            "DROP TRIGGER TPV_AREA_RODADA", "DROP TABLE DUELO_DECISAO",
                            "ALTER TABLE FILA_PISTA DROP SITUACAO, DROP WEB, DROP VERSAO, DROP ALTERADO",
                            "ALTER TABLE AREA_RODADA DROP WEB, DROP VERSAO, DROP ALTERADO"})
        QVERIFY2(run(t.db(), QLatin1String(sql)), sql);
    // A row typed before the upgrade; it must survive and later count as waiting.
    QVERIFY(run(t.db(), QStringLiteral("INSERT INTO FILA_PISTA (COD_EVENTO, PLACA_A) VALUES (1, '12')")));
    QCOMPARE(schema::checkDatabase(t.db()).size(), 4);

    // The expected list names a whole table alone and each added column as TABLE.COLUMN. VERSAO
    // and ALTERADO do not appear in it.
    QCOMPARE(schema::acrescentaColunas(t.db()),
             (QStringList{"DUELO_DECISAO", "AREA_RODADA.WEB", "FILA_PISTA.SITUACAO", "FILA_PISTA.WEB"}));
    QCOMPARE(schema::checkDatabase(t.db()), QStringList());
    QCOMPARE(schema::acrescentaColunas(t.db()), QStringList());
    // The reads below use VERSAO and the revision behaviour, so this call must follow
    // acrescentaColunas.
    publicacao::garante(t.db());
    // The pair typed before the upgrade still waits, and is due for the site.
    QCOMPARE(scalar(t.db(), QStringLiteral("SELECT COUNT(*) FROM FILA_PISTA WHERE COALESCE(SITUACAO, 'F') = 'F' "
                                           "AND WEB IS DISTINCT FROM 'S'")).toInt(),
             1);
    // The recreated table must accept a row with the columns this insert writes.
    QVERIFY(run(t.db(), QStringLiteral("INSERT INTO DUELO_DECISAO (COD_EVENTO, DUELO, MODO) VALUES (1, 'ROD1 2X3', "
                                       "'WO')")));
    // WEB is set to 'S', then another column changes. The test expects WEB back at 'N' and VERSAO
    // at 2, so a later edit marks the row as due for the site again.
    QVERIFY(run(t.db(), QStringLiteral("UPDATE FILA_PISTA SET WEB = 'S'")));
    QVERIFY(run(t.db(), QStringLiteral("UPDATE FILA_PISTA SET SITUACAO = 'S'")));
    QCOMPARE(scalar(t.db(), QStringLiteral("SELECT WEB || VERSAO FROM FILA_PISTA")).toString(), QStringLiteral("N2"));
    // A new DUELO_DECISAO row must read back as CODIGO 1, WEB 'N' and VERSAO 1.
    QCOMPARE(scalar(t.db(), QStringLiteral("SELECT CODIGO || WEB || VERSAO FROM DUELO_DECISAO")).toString(),
             QStringLiteral("1N1"));
}

// Builds main with a QCoreApplication, since no widgets are needed, and runs every slot of
// TestSchema.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
