// The revisions the database keeps for the results site: any program's
// change of a published column makes the record due again, the station's
// mark holds only for the revision it posted, and every file has an
// identity of its own, also a file made before revisions existed.

#include <QtTest>

#include "ErrorHook.h"
#include "Isql.h"
#include "Publicacao.h"
#include "WebOffice.h"
#include "WebRecords.h"

#include <QRegularExpression>

using namespace web;

namespace {
struct Row {
    int versao = 0;
    QString web;
    QDateTime alterado;
};

Row row(WebOffice &o, const QString &table, int codigo)
{
    QSqlQuery q = store::exec(o.t.db(), QStringLiteral("select versao, web, alterado from %1 where codigo=?").arg(table),
                              {codigo});
    Row r;
    if (q.next())
        r = {q.value(0).toInt(), q.value(1).toString(), q.value(2).toDateTime()};
    return r;
}
}  // namespace

class TestWebRevisions : public QObject {
    Q_OBJECT
private slots:
    void anyProgramsChangeMakesTheRecordDueAgain();
    void theMarkHoldsOnlyForThePostedRevision();
    void eachFileHasItsOwnIdentity();
    void anOlderFileGetsRevisionsAndAnIdentity();
};

void TestWebRevisions::anyProgramsChangeMakesTheRecordDueAgain()
{
    WebOffice o;
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    const int cat = o.categoria("A", "A", 0);
    const int veic = o.veiculo("12", QStringLiteral("ANA"));
    const int run = o.corrida(veic, cat, 9);
    const int quiet = o.corrida(veic, cat, 9.5);
    const int quietCat = o.categoria("B", "B", 0);
    const int quietVeic = o.veiculo("13", QStringLiteral("BIA"));
    const int dialRun = o.corrida(veic, cat, 9.7);
    const int handicap = o.categoria("H", "H", 0);
    o.exec("insert into evento (evento, cod_campeonato) values ('2ª', ?)", {o.camp});
    const int outroEvento = o.scalar("select max(codigo) from evento");
    QCOMPARE(row(o, "resultados", run).versao, 1);
    QVERIFY(row(o, "resultados", run).alterado.isValid());
    for (const char *t : {"campeonato", "categoria", "evento", "veiculo", "resultados"})
        o.exec(QStringLiteral("update %1 set web='S'").arg(QLatin1String(t)).toUtf8());

    struct Case {
        const char *table;
        int codigo;
        const char *update;  // %1: the code
        bool due;
    };
    const QList<Case> cases = {
        {"campeonato", o.camp, "update campeonato set detalhes='linha 1' || ascii_char(10) || 'linha 2' where codigo=%1", true},
        {"evento", o.evento, "update evento set local='OUTRO' where codigo=%1", true},
        {"categoria", cat, "update categoria set tempo_minimo=6.5 where codigo=%1", true},
        {"veiculo", veic, "update veiculo set piloto='ANA MARIA' where codigo=%1", true},
        {"resultados", run, "update resultados set status='Desclass' where codigo=%1", true},
        // What only our own site shows: the dial-in delay, a class's tree
        // mode, the sensor distances that label the splits.
        {"resultados", dialRun, "update resultados set dial=0.212 where codigo=%1", true},
        {"categoria", handicap, "update categoria set tree_mode=2, dial_auto='S' where codigo=%1", true},
        {"evento", outroEvento, "update evento set parcial01=60 where codigo=%1", true},
        // Columns the site never sees are no new revision.
        {"resultados", quiet, "update resultados set sms_enviado='S', whats_enviado='S' where codigo=%1", false},
        {"veiculo", quietVeic, "update veiculo set tmp_dial=7.25, noshark='S' where codigo=%1", false},
        // The same value written again changes nothing either.
        {"categoria", quietCat, "update categoria set sigla='B', tempo_minimo=0 where codigo=%1", false},
    };
    QByteArray script;
    for (const Case &c : cases)
        script += QString::fromLatin1(c.update).arg(c.codigo).toUtf8() + ";\n";
    script += "commit;\n";
    const QDateTime antes = row(o, "resultados", run).alterado;
    const IsqlResult isql = runIsql(o.t.path(), script);
    QVERIFY2(isql.ok, qPrintable(isql.out + isql.err));

    for (const Case &c : cases) {
        const Row r = row(o, QLatin1String(c.table), c.codigo);
        QVERIFY2(r.web == QLatin1String(c.due ? "N" : "S") && r.versao == (c.due ? 2 : 1), c.update);
    }
    QVERIFY(row(o, "resultados", run).alterado >= antes);
    // The station's own mark is not a change.
    QVERIFY(marca(o.t.db(), resultados(o.t.db(), o.evento, o.camp).first()));
    QCOMPARE(row(o, "resultados", run).versao, 2);
    QCOMPARE(row(o, "resultados", run).web, QStringLiteral("S"));
}

void TestWebRevisions::theMarkHoldsOnlyForThePostedRevision()
{
    WebOffice o;
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    const int run = o.corrida(o.veiculo("12", QStringLiteral("ANA")), o.categoria("A", "A", 0), 9);
    const WebRecord posted = resultados(o.t.db(), o.evento, o.camp).first();
    QCOMPARE(posted.versao, 1);
    QCOMPARE(posted.alterado, row(o, "resultados", run).alterado.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    // A second computer corrects the run while the post is on the wire.
    QSqlDatabase other = o.t.openAnother();
    store::exec(other, QStringLiteral("update resultados set status='Desclass' where codigo=?"), {run});
    QVERIFY(!marca(o.t.db(), posted));
    QCOMPARE(row(o, "resultados", run).web, QStringLiteral("N"));
    QVERIFY(marca(o.t.db(), resultados(o.t.db(), o.evento, o.camp).first()));
    QCOMPARE(row(o, "resultados", run).web, QStringLiteral("S"));
}

void TestWebRevisions::eachFileHasItsOwnIdentity()
{
    WebOffice a, b;
    QVERIFY2(a.t.isValid() && b.t.isValid(), qPrintable(a.t.error() + b.t.error()));
    const QString id = publicacao::identidade(a.t.db());
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(id).hasMatch(), qPrintable(id));
    QVERIFY(id != publicacao::identidade(b.t.db()));
    // Kept in the file: another connection (another computer) reads the same.
    QCOMPARE(publicacao::identidade(a.t.openAnother()), id);

    // A copy carried on as a new database: a new identity, and under it the
    // site holds nothing, so every published record is due again.
    const int run = a.corrida(a.veiculo("12", QStringLiteral("ANA")), a.categoria("A", "A", 0), 9);
    for (const char *t : {"campeonato", "categoria", "evento", "veiculo", "resultados"})
        a.exec(QStringLiteral("update %1 set web='S'").arg(QLatin1String(t)).toUtf8());
    const QString nova = publicacao::renovaIdentidade(a.t.db());
    QVERIFY(nova != id);
    QCOMPARE(publicacao::identidade(a.t.db()), nova);
    QCOMPARE(pendentes(a.t.db(), a.camp, a.evento), 5);
    QCOMPARE(row(a, "resultados", run).versao, 1);
}

void TestWebRevisions::anOlderFileGetsRevisionsAndAnIdentity()
{
    WebOffice o;
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    const int run = o.corrida(o.veiculo("12", QStringLiteral("ANA")), o.categoria("A", "A", 0), 9);
    o.exec("update resultados set web='S'");
    // Back to what an older station made: no triggers, columns or identity.
    QByteArray older;
    for (const publicacao::Tabela &t : publicacao::tabelas())
        older += QStringLiteral("drop trigger TPV_%1;\n").arg(t.nome).toUtf8();
    older += "commit;\n";
    for (const publicacao::Tabela &t : publicacao::tabelas())
        older += QStringLiteral("alter table %1 drop versao, drop alterado;\n").arg(t.nome).toUtf8();
    older += "alter table resultados drop motivo; drop table identidade_banco; commit;\n";
    o.t.db().close();
    const IsqlResult isql = runIsql(o.t.path(), older);
    QVERIFY2(isql.ok, qPrintable(isql.out + isql.err));
    QVERIFY(o.t.db().open());
    QCOMPARE(schema::checkDatabase(o.t.db()), QStringList());
    QVERIFY_THROWS_EXCEPTION(VelardaError, publicacao::identidade(o.t.db()));

    publicacao::garante(o.t.db());
    const Row r = row(o, "resultados", run);
    QCOMPARE(r.versao, 1);
    QCOMPARE(r.web, QStringLiteral("S"));  // what was published stays published
    QVERIFY(r.alterado.isValid());
    QCOMPARE(publicacao::identidade(o.t.db()).size(), 32);
    const QString id = publicacao::identidade(o.t.db());
    publicacao::garante(o.t.db());  // a second time changes nothing
    QCOMPARE(publicacao::identidade(o.t.db()), id);

    o.exec("update resultados set tfinal=9.1");
    QCOMPARE(row(o, "resultados", run).versao, 2);
    QCOMPARE(row(o, "resultados", run).web, QStringLiteral("N"));

    // A file whose triggers an older build made watches fewer columns: the
    // next start brings them up to date, so a new published column counts.
    o.exec("update resultados set web='S'");
    const QByteArray velho = "set term ^ ;\n"
                             "create or alter trigger TPV_RESULTADOS for RESULTADOS active before insert or update "
                             "position 10 as begin if (updating and new.tfinal is distinct from old.tfinal) then "
                             "begin new.versao = old.versao + 1; new.web = 'N'; end end^\n"
                             "set term ; ^\ncommit;\n";
    o.t.db().close();
    const IsqlResult antigo = runIsql(o.t.path(), velho);
    QVERIFY2(antigo.ok, qPrintable(antigo.out + antigo.err));
    QVERIFY(o.t.db().open());
    o.exec("update resultados set dial=0.3");
    QCOMPARE(row(o, "resultados", run).web, QStringLiteral("S"));  // the old trigger misses it
    publicacao::garante(o.t.db());
    o.exec("update resultados set dial=0.4");
    QCOMPARE(row(o, "resultados", run).versao, 3);
    QCOMPARE(row(o, "resultados", run).web, QStringLiteral("N"));
}

QTEST_MAIN(TestWebRevisions)
#include "tst_webrevisions.moc"
