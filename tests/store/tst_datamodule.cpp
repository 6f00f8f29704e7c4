// The query layer and the station's data module on real database files.

#include <QtTest>

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>

#include "AcessoIni.h"
#include "BdIni.h"
#include "Connection.h"
#include "Dialogs.h"
#include "ErrorHook.h"
#include "NamedQuery.h"
#include "ProgramFolder.h"
#include "QueryTableModel.h"
#include "Schema.h"
#include "SqlExec.h"
#include "TDM.h"
#include "TestDatabase.h"

// Each test gets a fresh demo database and a TDM already opened on it. Tests that need a different
// file state delete m_dm and build a new one.
class TestDataModule : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void parametersAreBound();
    void navigationAndScrollSignal();
    void insertTakesDefaultsAndNextCodigo();
    void editWritesOnlyWhatChanged();
    void editOfRowDeletedElsewhereFails();
    void deleteAsksAndNoKeepsTheRow();
    void gridFollowsReopensAndInserts();

    void opensInStartupOrderAndCascades();
    void vehicleMovesLoadPhotoOnlyWhileWindowOpen();
    void vehicleDeleteTakesRunsKeepsInscriptions();
    void vehicleDeleteIsAllOrNothing();
    void openFailures_data();
    void openFailures();
    void olderFileGainsNewColumnsOnOpening();

    void databaseStrings_data();
    void databaseStrings();
    void bdIniRules();

private:
    TestDatabase *m_db = nullptr;
    TDM *m_dm = nullptr;
    // Runs the SQL with positional values on the test's own connection and returns the first
    // column of the first row as an int. It returns -1 when there is no row, and a NULL value
    // reads as 0.
    int scalar(const QString &sql, const QVariantList &values = {});
};

void TestDataModule::init()
{
    m_db = new TestDatabase(schema::SeedSize::Demo);
    QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
    setProgramFolder(m_db->folder());
    m_dm = new TDM;
    m_dm->openDatabase(m_db->path());
}

// The data module and its connection go before the database they use. The pointers are nulled so a
// test that already replaced m_dm leaves nothing stale behind.
void TestDataModule::cleanup()
{
    delete m_dm;
    m_dm = nullptr;
    delete m_db;
    m_db = nullptr;
    setProgramFolder(QString());
}

int TestDataModule::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = store::exec(m_db->db(), sql, values);
    return q.next() ? q.value(0).toInt() : -1;
}

// The same parameter appears twice with different case (:Busca and :BUSCA) and shows up once, as
// "BUSCA". Setting "busca" in lower case reaches it, and field names are looked up regardless of
// case.
void TestDataModule::parametersAreBound()
{
    // The quote and the accents go in through a bound value, so the like-search below is expected
    // to match only this row.
    store::exec(m_db->db(), QStringLiteral("update veiculo set piloto=? where codigo=(select min(codigo) from veiculo)"),
                {QStringLiteral("JOÃO D'ÁVILA")});
    NamedQuery q(QLatin1String(TDM::kConnection),
                 {"select piloto, cast('12:30' as varchar(5)) as hora from veiculo", "where upper(piloto) like :Busca or placa = :BUSCA"});
    q.setParam(QStringLiteral("busca"), QStringLiteral("%D'ÁVILA%"));
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.text(QStringLiteral("piloto")), QStringLiteral("JOÃO D'ÁVILA"));
    QCOMPARE(q.text(QStringLiteral("HORA")), QStringLiteral("12:30"));
    QCOMPARE(q.paramNames(), QStringList{QStringLiteral("BUSCA")});

    // Typed text that looks like SQL stays text.
    q.setParam(QStringLiteral("busca"), QStringLiteral("' or 1=1 --"));
    q.open();
    // No pilot contains that text and no plate equals it, so nothing matches.
    QCOMPARE(q.recordCount(), 0);
}

// open lands on the first row and emits afterScroll once. Each successful next() emits once more,
// so with 12 rows the walk counts 12 rows and 12 signals.
void TestDataModule::navigationAndScrollSignal()
{
    NamedQuery q(QLatin1String(TDM::kConnection), {"select codigo, placa from veiculo order by codigo"});
    QSignalSpy scrolled(&q, &NamedQuery::afterScroll);
    q.open();
    QCOMPARE(scrolled.count(), 1);
    const int rows = q.recordCount();
    QVERIFY(rows > 10);
    QVERIFY(q.bof());
    int seen = 1;
    while (q.next())
        ++seen;
    QCOMPARE(seen, rows);
    // The failed next() sets eof but stays on the last row: prior() from there lands on rows - 2,
    // which is 10 for 12 rows.
    QVERIFY(q.eof());
    QCOMPARE(scrolled.count(), rows);
    QVERIFY(q.prior());
    QCOMPARE(q.currentIndex(), rows - 2);
    // value(row, name) reads a row without moving. locate then moves to that row, index 2.
    const QVariant third = q.value(2, QStringLiteral("CODIGO"));
    QVERIFY(q.locate(QStringLiteral("codigo"), third));
    QCOMPARE(q.currentIndex(), 2);
    QVERIFY(!q.locate(QStringLiteral("codigo"), -1));
    q.close();
    // Once closed, the query returns a null variant for any field.
    QVERIFY(q.field(QStringLiteral("CODIGO")).isNull());
}

// A grid over a query that is reopened with new values (the kiosk's search
// on every key): the view learns only of the rows that came and went, and
// the rows it drops never move the query's current row, nor cancel an
// insert in progress.
void TestDataModule::gridFollowsReopensAndInserts()
{
    // The :n parameter limits the row count, so each reopen below changes how many rows the grid
    // has.
    NamedQuery q(QLatin1String(TDM::kConnection),
                 {"select first :n codigo, placa from veiculo order by codigo desc"});
    QueryTableModel model(&q, {{QStringLiteral("PLACA"), QStringLiteral("NUM")}});
    QTableView view;
    model.bindView(&view);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy closes(&q, &NamedQuery::afterClose);

    struct Step { int rows; int current; };
    // The counts grow and shrink (8, 3, 10, 1, 5), so the model has to insert and remove rows.
    // After each reopen the grid's current row and text must match the query's.
    for (const Step step : {Step{8, 0}, Step{3, 2}, Step{10, 9}, Step{1, 0}, Step{5, 4}}) {
        q.setParam(QStringLiteral("n"), step.rows);
        q.open();
        QVERIFY(q.setCurrentIndex(step.current));
        QCOMPARE(model.rowCount(), step.rows);
        QCOMPARE(view.model()->rowCount(), step.rows);
        QCOMPARE(view.currentIndex().row(), step.current);
        QCOMPARE(q.currentIndex(), step.current);
        QCOMPARE(view.model()->index(step.current, 0).data().toString(), q.text(QStringLiteral("PLACA")));
    }
    QCOMPARE(resets.count(), 0);
    QCOMPARE(closes.count(), 0);  // a reopen is not announced as a close

    // Fewer rows while the last one is current: the query moves to the
    // first row of its new list, the view with it.
    q.setParam(QStringLiteral("n"), 2);
    q.open();
    QCOMPARE(q.currentIndex(), 0);
    QCOMPARE(view.currentIndex().row(), 0);

    // An insert shows as one more row, current in both, and stays an insert.
    q.setUpdateTable(QStringLiteral("VEICULO"));
    q.insert();
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(view.currentIndex().row(), 2);
    QCOMPARE(q.state(), NamedQuery::State::Insert);
    q.cancel();
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(q.state(), NamedQuery::State::Browse);

    // A reopen that fails is told as a close, and the grid empties.
    q.setSql({QStringLiteral("select codigo, placa from tabela_que_nao_existe")});
    QVERIFY_THROWS_EXCEPTION(VelardaError, q.open());
    QCOMPARE(closes.count(), 1);
    QCOMPARE(model.rowCount(), 0);

    // The columns are read again for a new statement, not kept from the last.
    q.setSql({QStringLiteral("select piloto, placa, codigo from veiculo")});
    q.open();
    QCOMPARE(q.fieldNames(), (QStringList{QStringLiteral("PILOTO"), QStringLiteral("PLACA"), QStringLiteral("CODIGO")}));
    // The grid's single column is bound to PLACA by name, so it still shows the plate now that
    // PLACA is the second field.
    QCOMPARE(view.model()->index(0, 0).data().toString(), q.value(0, QStringLiteral("PLACA")).toString());
}

void TestDataModule::insertTakesDefaultsAndNextCodigo()
{
    // The highest code before the insert; a posted category must get a larger one.
    const int before = scalar(QStringLiteral("select max(codigo) from categoria"));
    NamedQuery *cat = m_dm->qryCategoria;
    cat->close();
    cat->setParam(QStringLiteral("cod_campeonato"), 1);
    // Reopened on championship 1 so the insert happens in a known list.
    cat->open();
    cat->insert();
    cat->setField(QStringLiteral("SIGLA"), QStringLiteral("NOVA"));
    cat->setField(QStringLiteral("CATEGORIA"), QStringLiteral("CATEGORIA NOVA"));
    cat->setField(QStringLiteral("COD_CAMPEONATO"), 1);
    cat->post();
    QVERIFY(cat->integer(QStringLiteral("CODIGO")) > before);
    // Registered without the flags, the category must still reach the lane look-ups.
    QCOMPARE(cat->text(QStringLiteral("MATA_MATA")), QStringLiteral("N"));
    QCOMPARE(cat->text(QStringLiteral("LISTA")), QStringLiteral("N"));
    QCOMPARE(scalar(QStringLiteral("select count(*) from categoria where sigla='NOVA' and mata_mata='N'")), 1);
}

// Two connections touch one vehicle: the other one changes CIDADE, this one changes EQUIPE.
// Because post writes only the changed column, both changes survive.
void TestDataModule::editWritesOnlyWhatChanged()
{
    NamedQuery mine(QLatin1String(TDM::kConnection), {"select * from veiculo where codigo=:codigo"});
    mine.setUpdateTable(QStringLiteral("VEICULO"));
    const int cod = scalar(QStringLiteral("select min(codigo) from veiculo"));
    mine.setParam(QStringLiteral("codigo"), cod);
    mine.open();
    // Another computer changes the city meanwhile.
    QSqlDatabase other = m_db->openAnother();
    store::exec(other, QStringLiteral("update veiculo set cidade='OUTRA' where codigo=?"), {cod});
    // Setting a field on the open row is enough to start an edit here.
    mine.setField(QStringLiteral("EQUIPE"), QStringLiteral("EQUIPE NOVA"));
    mine.post();
    QSqlQuery check = store::exec(m_db->db(), QStringLiteral("select cidade, equipe from veiculo where codigo=?"), {cod});
    QVERIFY(check.next());
    QCOMPARE(check.value(0).toString(), QStringLiteral("OUTRA"));
    QCOMPARE(check.value(1).toString(), QStringLiteral("EQUIPE NOVA"));
}

// The organizer row is deleted through another connection while this query still shows it. The
// post must fail with a message saying so and leave the query in Edit.
void TestDataModule::editOfRowDeletedElsewhereFails()
{
    NamedQuery mine(QLatin1String(TDM::kConnection), {"select * from organizador"});
    mine.setUpdateTable(QStringLiteral("ORGANIZADOR"));
    mine.open();
    store::exec(m_db->openAnother(), QStringLiteral("delete from organizador"));
    mine.setField(QStringLiteral("CIDADE"), QStringLiteral("X"));
    try {
        mine.post();
        QFAIL("post should have failed");
    } catch (const VelardaError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("excluído por outro computador")), qPrintable(e.message()));
    }
    QCOMPARE(mine.state(), NamedQuery::State::Edit);  // still on screen, can be cancelled or retried
}

void TestDataModule::deleteAsksAndNoKeepsTheRow()
{
    // The scripted dialogs answer each question with the next value in answers and record every
    // question they show.
    dlg::ScriptedDialogs dialogs;
    NamedQuery *cat = m_dm->qryCategoria;
    cat->close();
    cat->setParam(QStringLiteral("cod_campeonato"), 1);
    cat->open();
    const int rows = cat->recordCount();
    const QVariant cod = cat->field(QStringLiteral("CODIGO"));

    dialogs.answers = {false};
    QVERIFY(!cat->remove());
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.first().kind, QStringLiteral("question"));
    QCOMPARE(dialogs.shown.first().title, QStringLiteral("Confirmação"));
    QCOMPARE(dialogs.shown.first().text, QStringLiteral("Deseja EXCLUIR esse registro ??"));
    QCOMPARE(scalar(QStringLiteral("select count(*) from categoria where codigo=?"), {cod}), 1);

    dialogs.answers = {true};
    QVERIFY(cat->remove());
    QCOMPARE(cat->recordCount(), rows - 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from categoria where codigo=?"), {cod}), 0);

    // The bracket deletes without asking.
    dialogs.clear();
    // Gives event 1 a bracket row so that there is something to delete.
    store::exec(m_db->db(), QStringLiteral("insert into area_rodada (cod_evento) values (1)"));
    m_dm->qryAREA_RODADA->setParam(QStringLiteral("cod_evento"), 1);
    m_dm->qryAREA_RODADA->open();
    QVERIFY(m_dm->qryAREA_RODADA->remove());
    QVERIFY(dialogs.shown.isEmpty());
}

// After init's openDatabase, organizer and configuration hold one row each, and the championship
// query is open but empty until a code is chosen.
void TestDataModule::opensInStartupOrderAndCascades()
{
    QVERIFY(m_dm->qryOrganizador->isOpen() && m_dm->qryOrganizador->recordCount() == 1);
    QVERIFY(m_dm->qryConfiguracao->isOpen() && m_dm->qryConfiguracao->recordCount() == 1);
    QVERIFY(m_dm->qryCampeonato->isOpen() && m_dm->qryCampeonato->isEmpty());

    const int camp = scalar(QStringLiteral("select max(codigo) from campeonato"));
    m_dm->qryCampeonato->close();
    m_dm->qryCampeonato->setParam(QStringLiteral("codigo"), camp);
    // The event's code is set before the championship opens, so the cascade opens that event and
    // fills in only its championship.
    m_dm->qryEvento->setParam(QStringLiteral("codigo"), scalar(QStringLiteral(
                                  "select max(codigo) from evento where cod_campeonato=?"), {camp}));
    m_dm->qryCampeonato->open();
    QCOMPARE(m_dm->codCampeonato(), camp);
    QCOMPARE(m_dm->qryEvento->param(QStringLiteral("cod_campeonato")).toInt(), camp);
    QCOMPARE(m_dm->qryEvento->recordCount(), 1);
    QCOMPARE(m_dm->qryCategoria->recordCount(),
             scalar(QStringLiteral("select count(*) from categoria where cod_campeonato=?"), {camp}));
    QCOMPARE(m_dm->qryVerShark->recordCount(), 1);
    // The event's own cascade followed.
    const int evento = m_dm->codEvento();
    for (NamedQuery *q : {m_dm->qryDesclassificados, m_dm->qryRESULT_JEEP, m_dm->qryAREA_RODADA}) {
        QVERIFY2(q->isOpen(), qPrintable(q->objectName()));
        QCOMPARE(q->param(QStringLiteral("cod_evento")).toInt(), evento);
    }
    // Display formats on the shared queries.
    QCOMPARE(m_dm->qryCategoria->fieldFormat(QStringLiteral("TEMPO_MINIMO")), FieldFormat::Time);
}

// Moving through the vehicles sends no photo until fotoFlag is "s". After that, each move sends
// the photo path when the file exists and an empty string when it does not.
void TestDataModule::vehicleMovesLoadPhotoOnlyWhileWindowOpen()
{
    const int camp = scalar(QStringLiteral("select min(codigo) from campeonato"));
    m_dm->qryCampeonato->setParam(QStringLiteral("codigo"), camp);
    m_dm->qryCampeonato->open();
    QSignalSpy photo(m_dm, &TDM::fotoVeiculo);
    m_dm->qryVeiculo->setParam(QStringLiteral("cod_camp"), camp);
    m_dm->qryVeiculo->open();
    // Moves from row 0 to row 1 while the flag is off.
    m_dm->qryVeiculo->next();
    QCOMPARE(photo.count(), 0);
    // The inscriptions followed the vehicle.
    QCOMPARE(m_dm->qryInscricao->param(QStringLiteral("cod_veiculo")).toInt(),
             m_dm->qryVeiculo->integer(QStringLiteral("CODIGO")));
    QVERIFY(m_dm->qryInscricao->hasField(QStringLiteral("Sigla_categ")));

    // As at start-up: the vehicles are open before the event is chosen; the
    // inscriptions then follow the chosen event.
    const int evento = scalar(QStringLiteral("select max(codigo) from evento where cod_campeonato=?"), {camp});
    m_dm->qryEvento->close();
    m_dm->qryEvento->setParam(QStringLiteral("codigo"), evento);
    m_dm->qryEvento->open();
    QCOMPARE(m_dm->qryInscricao->param(QStringLiteral("cod_evento")).toInt(), evento);
    QCOMPARE(m_dm->qryInscricao->param(QStringLiteral("cod_veiculo")).toInt(),
             m_dm->qryVeiculo->integer(QStringLiteral("CODIGO")));

    m_dm->fotoFlag = QStringLiteral("s");
    // From row 1, the next move lands on row 2, which is why the photo file is made for the
    // vehicle in that row.
    const int second = m_dm->qryVeiculo->value(2, QStringLiteral("CODIGO")).toInt();
    const QString path = m_dm->photoPath(second);
    QCOMPARE(path, m_db->folder() + QStringLiteral("/fotos/%1/%2.jpg").arg(camp).arg(second));
    QDir().mkpath(QFileInfo(path).path());
    QFile(path).open(QIODevice::WriteOnly);
    m_dm->qryVeiculo->next();
    QCOMPARE(photo.count(), 1);
    QCOMPARE(photo.last().first().toString(), path);
    // Row 3 has no photo file, so the signal carries an empty path.
    m_dm->qryVeiculo->next();
    QCOMPARE(photo.last().first().toString(), QString());
}

// Picks a vehicle with runs in more than one event. Deleting it must remove all its runs and the
// vehicle itself, while the inscriptions stay as counted before.
void TestDataModule::vehicleDeleteTakesRunsKeepsInscriptions()
{
    dlg::ScriptedDialogs dialogs;
    dialogs.answers = {true};
    const int cod = scalar(QStringLiteral("select first 1 cod_veiculo from resultados group by cod_veiculo "
                                          "having count(distinct cod_evento) > 1"));
    QVERIFY(cod > 0);
    const int inscriptions = scalar(QStringLiteral("select count(*) from inscricao where cod_veiculo=?"), {cod});
    m_dm->qryVeicEdt->setParam(QStringLiteral("codigo"), cod);
    m_dm->qryVeicEdt->open();
    QVERIFY(m_dm->qryVeicEdt->remove());
    QCOMPARE(scalar(QStringLiteral("select count(*) from resultados where cod_veiculo=?"), {cod}), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from veiculo where codigo=?"), {cod}), 0);
    QCOMPARE(scalar(QStringLiteral("select count(*) from inscricao where cod_veiculo=?"), {cod}), inscriptions);
}

// A trigger makes the vehicle delete fail after its runs are gone. The throw must undo the run
// deletions too, and the query must still show the vehicle.
void TestDataModule::vehicleDeleteIsAllOrNothing()
{
    dlg::ScriptedDialogs dialogs;
    dialogs.answers = {true};
    const int cod = scalar(QStringLiteral("select first 1 cod_veiculo from resultados"));
    const int runs = scalar(QStringLiteral("select count(*) from resultados where cod_veiculo=?"), {cod});
    QVERIFY(runs > 0);
    // The vehicle row refuses to go after its runs were already deleted.
    store::exec(m_db->db(), QStringLiteral("create exception nao_apaga 'vehicle kept'"));
    store::exec(m_db->db(), QStringLiteral("create trigger tbd_veiculo for veiculo before delete as "
                                           "begin exception nao_apaga; end"));
    m_dm->qryVeicEdt->setParam(QStringLiteral("codigo"), cod);
    m_dm->qryVeicEdt->open();
    QVERIFY_THROWS_EXCEPTION(VelardaError, m_dm->qryVeicEdt->remove());
    QCOMPARE(scalar(QStringLiteral("select count(*) from resultados where cod_veiculo=?"), {cod}), runs);
    QCOMPARE(m_dm->qryVeicEdt->recordCount(), 1);
}

void TestDataModule::openFailures_data()
{
    // kind tells openFailures how to build the file it opens; expected is a substring the error
    // message must contain.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("missing file") << "missing" << "Banco de dados não encontrado";
    QTest::newRow("not firebird") << "text" << "não é um banco de dados Firebird";
    QTest::newRow("a folder") << "folder" << "é uma pasta, não um banco de dados Firebird";
    QTest::newRow("a device") << "device" << "/dev/zero não é um arquivo comum";
    QTest::newRow("missing table") << "droptable" << "RANK_LARGADAS";
    QTest::newRow("empty host") << "emptyhost" << "endereço do servidor está vazio";
}

// A file made before the save key existed, held open by another program
// (a kiosk), opens in the station and has the column from then on.
void TestDataModule::olderFileGainsNewColumnsOnOpening()
{
    // The station's module is closed before the columns are dropped; a new one then opens the
    // changed file while the test's own connection stays open.
    delete m_dm;
    m_dm = nullptr;
    for (const char *table : {"RESULTADOS", "RESULT_TREINOS"})
        store::exec(m_db->db(), QStringLiteral("alter table %1 drop chave_gravacao").arg(QLatin1String(table)));
    // The check reports the dropped columns before the station opens the file.
    QVERIFY(!schema::checkDatabase(m_db->db()).isEmpty());
    const int runs = scalar(QStringLiteral("select count(*) from resultados"));
    m_dm = new TDM;
    m_dm->openDatabase(m_db->path());
    QSqlDatabase station = m_dm->database();
    QCOMPARE(schema::checkDatabase(station), QStringList());
    // Rows that already existed keep a NULL key; only the column is added.
    QCOMPARE(scalar(QStringLiteral("select count(*) from resultados where chave_gravacao is null")), runs);
    // Opening again changes nothing.
    m_dm->openDatabase(m_db->path());
}

void TestDataModule::openFailures()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    // By default the real database is the target; each kind below replaces it, or changes the file
    // itself.
    QString target = m_db->path();
    if (kind == QLatin1String("missing")) {
        target = m_db->folder() + QStringLiteral("/NADA.FDB");
    } else if (kind == QLatin1String("text")) {
        target = m_db->folder() + QStringLiteral("/texto.FDB");
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A plain file filled with text, so it exists but is not a Firebird database.
        f.write(QByteArray(64 * 1024, 'x'));
    } else if (kind == QLatin1String("folder")) {
        target = m_db->folder();
    } else if (kind == QLatin1String("device")) {
        target = QStringLiteral("/dev/zero");
    } else if (kind == QLatin1String("droptable")) {
        // The drop is done with no data module open. The new m_dm is left for cleanup, while the
        // separate dm below opens the changed file.
        delete m_dm;
        m_dm = nullptr;
        store::exec(m_db->db(), QStringLiteral("drop table rank_largadas"));
        m_dm = new TDM;
    } else if (kind == QLatin1String("emptyhost")) {
        // A colon with nothing before it names a server with an empty host.
        target = QStringLiteral(":VORDALE.FDB");
    }
    TDM dm;
    try {
        dm.openDatabase(target);
        QFAIL("open should have failed");
    } catch (const VelardaError &e) {
        QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
    }
}

// text is what bd.ini would hold, remote, host and connect are the expected resolution, and acesso
// is what acesso.ini holds (a null array means no such file).
void TestDataModule::databaseStrings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("remote");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("connect");
    QTest::addColumn<QByteArray>("acesso");  // acesso.ini; "+root": the folder holds the server's root
    // A bare name is joined to the program folder passed as "/prog/"; an absolute path is kept as
    // it is.
    QTest::newRow("bare name") << "VORDALE.FDB" << false << "" << "/prog/VORDALE.FDB" << QByteArray();
    QTest::newRow("absolute") << "/srv/VORDALE.FDB" << false << "" << "/srv/VORDALE.FDB" << QByteArray();
    QTest::newRow("linux peer") << "192.168.0.10:/opt/velarda/VORDALE.FDB" << true << "192.168.0.10"
                                << "192.168.0.10:/opt/velarda/VORDALE.FDB" << QByteArray();
    QTest::newRow("windows peer") << "192.168.0.10:C:\\KIV Zezavazazevod\\VORDALE.FDB" << true << "192.168.0.10"
                                  << "192.168.0.10:C:\\KIV Zezavazazevod\\VORDALE.FDB" << QByteArray();
    // The office's port from acesso.ini reaches a peer named without one.
    QTest::newRow("peer, office port") << "10.0.0.2:/opt/v/VORDALE.FDB" << true << "10.0.0.2"
                                       << "10.0.0.2/3055:/opt/v/VORDALE.FDB" << QByteArray("porta=3055\n");
    QTest::newRow("peer, usual port") << "10.0.0.2:/opt/v/VORDALE.FDB" << true << "10.0.0.2"
                                      << "10.0.0.2:/opt/v/VORDALE.FDB" << QByteArray("senha=x\r\nporta=3050\r\n");
    // A port named in bd.ini wins over the one in acesso.ini.
    QTest::newRow("peer names its port") << "10.0.0.2/3070:/v/VORDALE.FDB" << true << "10.0.0.2/3070"
                                         << "10.0.0.2/3070:/v/VORDALE.FDB" << QByteArray("porta=3055\n");
    // Without its server's root a folder with acesso.ini is no main computer.
    QTest::newRow("client's own file") << "VORDALE.FDB" << false << "" << "/prog/VORDALE.FDB"
                                       << QByteArray("porta=3055\n");
    QTest::newRow("main computer") << "VORDALE.FDB" << true << "127.0.0.1" << "127.0.0.1/3055:/prog/VORDALE.FDB"
                                   << QByteArray("porta=3055\n+root");
}

void TestDataModule::databaseStrings()
{
    QFETCH(QString, text);
    QFETCH(bool, remote);
    QFETCH(QString, host);
    QFETCH(QString, connect);
    QFETCH(QByteArray, acesso);
    // Each row gets its own empty folder, so files from one row never reach the next.
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    if (!acesso.isNull()) {
        QFile f(folder + QLatin1String(store::kAcessoFile));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // "+root" is only a marker for the test: it is stripped before writing, and instead the
        // server's root folder is made with an empty firebird.conf.
        f.write(QByteArray(acesso).replace("+root", ""));
    }
    if (acesso.contains("+root")) {
        QVERIFY(QDir().mkpath(folder + QLatin1String(store::kServerRoot)));
        QFile conf(folder + QLatin1String(store::kServerRoot) + QStringLiteral("/firebird.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
    }
    const store::DatabaseTarget t = store::resolveDatabaseString(text, QStringLiteral("/prog/"), store::leAcesso(folder));
    QCOMPARE(t.remote, remote);
    QCOMPARE(t.host, host);
    QCOMPARE(t.connectString, connect);
    // A drive path with no host in front is refused whatever the row.
    QVERIFY_THROWS_EXCEPTION(VelardaError, store::resolveDatabaseString(QStringLiteral("C:\\KIV\\VORDALE.FDB"), {}));
    // A port that is no number is named with its line.
    QFile bad(folder + QLatin1String(store::kAcessoFile));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("usuario=SYSDBA\nporta=30a0\n");
    bad.close();
    try {
        store::leAcesso(folder);
        QFAIL("a bad port must be refused");
    } catch (const VelardaError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("linha 2")), qPrintable(e.message()));
    }
}

void TestDataModule::bdIniRules()
{
    const QString path = m_db->folder() + QStringLiteral("/bd.ini");
    try {
        bdini::load(path);
        QFAIL("a missing file must be refused");
    } catch (const VelardaError &e) {
        // The error names the full path it looked for.
        QVERIFY(e.message().contains(path));
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("VORDALE.FDB\r\n3.0\r\n");
    f.close();
    QStringList lines = bdini::load(path);
    try {
        bdini::requireThreeLines(lines, path);
        QFAIL("two lines must be refused");
    } catch (const VelardaError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("falta a linha 3")), qPrintable(e.message()));
    }
    lines << QStringLiteral("terceira") << QStringLiteral("quarta à mão");
    // withStartupLines puts the given string in the first line and "3.6.1" in the second, and
    // keeps the third and fourth lines.
    bdini::save(path, bdini::withStartupLines(lines, QStringLiteral("10.0.0.5:/opt/v/VORDALE.FDB")));
    QCOMPARE(bdini::load(path), (QStringList{"10.0.0.5:/opt/v/VORDALE.FDB", "3.6.1", "terceira", "quarta à mão"}));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("3.6.1\r\nterceira"));  // a Windows file stays one
}

QTEST_MAIN(TestDataModule)
#include "tst_datamodule.moc"
