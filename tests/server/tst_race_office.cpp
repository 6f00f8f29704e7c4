// Three program folders on one machine working as one race office through a
// Firebird server: the main station's folder holds the database and the
// server; a registration copy and the kiosk find it by discovery (answered
// here on 127.0.0.1) and work on it over the network.

#include <QtTest>

#include <QDialog>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QThread>
#include <QUdpSocket>

#include "AcessoIni.h"
#include "BdIni.h"
#include "CommandQueue.h"
#include "Connection.h"
#include "Dialogs.h"
#include "DiscoveryClient.h"
#include "ErrorHook.h"
#include "FirebirdServer.h"
#include "KioskTDM.h"
#include "LaneEntry.h"
#include "ProgramFolder.h"
#include "RunLog.h"
#include "RunRecorder.h"
#include "Schema.h"
#include "SqlExec.h"
#include "StationStartup.h"
#include "TDM.h"

namespace {

// The main station's discovery answer from its own thread: the asker blocks
// the test's thread while it listens.
class Answerer : public QThread {
public:
    // Every PING is answered with each entry of answers, one datagram apiece and in list order;
    // port is the UDP port bound on 127.0.0.1.
    Answerer(const QList<QByteArray> &answers, quint16 port) : m_answers(answers), m_port(port) {}
    // run notices m_stop within about 50 ms because each waitForReadyRead times out, so wait()
    // here returns soon after the flag is set.
    ~Answerer() override
    {
        m_stop = true;
        wait();
    }
    std::atomic<bool> m_stop{false};
    std::atomic<bool> ready{false};  // bound: a request is answered from now on

protected:
    void run() override
    {
        QUdpSocket s;
        // ready is stored only after bind returns, and a failed bind leaves it false, so the
        // caller's QTRY_VERIFY on ready times out instead of passing.
        ready = s.bind(QHostAddress::LocalHost, m_port);
        while (!m_stop) {
            if (!s.waitForReadyRead(50))
                continue;
            while (s.hasPendingDatagrams()) {
                QHostAddress from;
                quint16 port = 0;
                // The buffer is sized to the waiting datagram, so readDatagram takes it whole and
                // the comparison below sees the exact payload.
                QByteArray d(s.pendingDatagramSize(), 0);
                s.readDatagram(d.data(), d.size(), &from, &port);
                // Only a payload of exactly "PING" is answered; any other datagram is read and
                // dropped. Answers go back to the sender's own address and port.
                if (d == "PING")
                    for (const QByteArray &a : m_answers)
                        s.writeDatagram(a, from, port);
            }
        }
    }

private:
    QList<QByteArray> m_answers;  // one per main station answering
    quint16 m_port;
};

// The server goes down the moment the commit is made: the rows are stored
// but the station never hears so.
class ServidorCaiNoCommit : public RunRecorder {
public:
    // Records on the TDM::kConnection connection with the given log, as Principal's own recorder
    // does, so it can replace that recorder.
    ServidorCaiNoCommit(FirebirdServer *server, RunLog *log)
        : RunRecorder(QLatin1String(TDM::kConnection), log), m_server(server)
    {
    }
    // True until the first confirma; after it, confirma behaves as a plain commit.
    bool armado = true;

protected:
    // The commit runs before the server is stopped, so the rows are stored. Returning false then
    // makes the save look failed. stop() blocks until the script ends, so the server is down by
    // the time salvar goes on.
    bool confirma(QSqlDatabase &db) override
    {
        const bool ok = db.commit();
        if (!armado)
            return ok;
        armado = false;
        m_server->stop();
        return false;
    }

private:
    FirebirdServer *m_server;
};

// Asks Firebird's monitoring table for the protocol of this very attachment. The tests expect
// "TCPv4", which shows the connection went through the server over the network. "?" means no row
// came back.
QString remoteProtocol(const QSqlDatabase &db)
{
    QSqlQuery q = store::exec(db, QStringLiteral("select mon$remote_protocol from mon$attachments "
                                                 "where mon$attachment_id = current_connection"));
    return q.next() ? q.value(0).toString().trimmed() : QStringLiteral("?");
}

// Gives the first column of the first row as an int, or -1 when the query returns no row.
int scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q = store::exec(db, sql, values);
    return q.next() ? q.value(0).toInt() : -1;
}

// A QVERIFY failure here returns only from this helper and the calling test goes on, though the
// failure is still recorded. WriteOnly truncates an existing file.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

}  // namespace

// Slots run in declaration order and share the server, the answerer and the ids found in
// initTestCase. The later slots rely on car 98765, which officeOfThreeFolders registers, and on
// the server running on the same port throughout.
class TestRaceOffice : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void officeOfThreeFolders();
    void serverStoppedMidEvent();
    void serverDownAtTheCommitThenF4StoresOnce();
    void wrongPasswordAndTwoMainStations();
    void serverScriptRefusesBadPorts_data();
    void serverScriptRefusesBadPorts();

private:
    QString folder(const char *name) const { return m_root.path() + QLatin1Char('/') + QLatin1String(name) + QLatin1Char('/'); }
    discovery::Result discover(int waitMs = 300) const;
    // The main station on its folder: its data module through the server, on
    // the championship and event the registration copy chose.
    struct Principal;

    // Holds the three program folders. m_server is declared after it and so destroyed first, which
    // lets its stop() run while the folder still exists.
    QTemporaryDir m_root;
    FirebirdServer m_server;
    // UDP port the Answerer listens on. It is picked with a TCP probe that is released at once,
    // the same way as the Firebird port.
    quint16 m_udp = 0;
    std::unique_ptr<Answerer> m_answerer;
    // Championship, event and plain category found in the seeded demo data in initTestCase.
    int m_camp = 0;
    int m_evento = 0;
    int m_categ = 0;
};

struct TestRaceOffice::Principal {
    TDM dm;
    CommandQueue queue;
    RunLog log;
    std::unique_ptr<LaneEntry> lanes;
    std::unique_ptr<RunRecorder> rec;

    // The program folder is set before bd.ini is read at bdini::defaultPath(), and its first line
    // is the database opened. qryCampeonato is closed, given both the championship and event
    // parameters, and then reopened. qryVeiculo only gets its parameter here.
    Principal(const QString &folder, int camp, int evento)
    {
        setProgramFolder(folder);
        dm.openDatabase(bdini::load(bdini::defaultPath()).at(0));
        dm.qryCampeonato->close();
        dm.qryCampeonato->setParam(QStringLiteral("codigo"), camp);
        dm.qryEvento->setParam(QStringLiteral("codigo"), evento);
        dm.qryCampeonato->open();
        dm.qryVeiculo->setParam(QStringLiteral("cod_camp"), camp);
        lanes = std::make_unique<LaneEntry>(&dm, &queue);
        rec = std::make_unique<RunRecorder>(QLatin1String(TDM::kConnection), &log);
    }

    // The registered car on lane A, in the given heat.
    void poe(const QString &placa, int categ, const QString &bateria)
    {
        lanes->categoriaLista('A', categ);
        // A failure here returns from poe only; the test then fails at its next check.
        QVERIFY(lanes->buscaCarro('A', placa, 1, QStringLiteral("1")));
        lanes->labels('A').bateria = bateria;
    }
    // The car's runs of that heat, shark-tank copies apart.
    int corridas(const QString &placa, const QString &bateria)
    {
        // "is distinct from 'S'" counts rows whose sharktank is null, which a plain "<> 'S'" would
        // drop.
        return scalar(dm.database(),
                      QStringLiteral("select count(*) from resultados r join veiculo v on v.codigo=r.cod_veiculo "
                                     "where v.placa=? and r.bateria=? and r.sharktank is distinct from 'S'"),
                      {placa, bateria});
    }

    // Fills the lanes' part with preenche, then sets fixed times on lane A. TFINAL 7.335 is later
    // checked both as the kiosk's "7,335" and as proof that a failed save left the request intact.
    SaveRequest pedido(int camp, int evento) const
    {
        SaveRequest r;
        lanes->preenche(r);
        LaneValues v;
        v.REACAO = 0.212;
        v.TPES = 1.8;
        v.T50 = 3.9;
        v.T100 = 5.6;
        v.TVEL_FINAL = 6.6;
        v.TPISTA = 7.123;
        v.TFINAL = 7.335;
        v.VEL_FINAL = 171.2;
        v.queimou = QStringLiteral("N");
        r.a.values = v;
        r.codEvento = evento;
        r.codCampeonato = camp;
        r.ladoPista = QStringLiteral("E");
        return r;
    }
};

// ask() blocks this thread for up to waitMs, which is why the answers come from a separate
// Answerer thread.
discovery::Result TestRaceOffice::discover(int waitMs) const
{
    discovery::DiscoveryClient client;
    client.setTarget(QHostAddress::LocalHost, m_udp);
    client.setWaitMs(waitMs);
    return client.ask();
}

void TestRaceOffice::initTestCase()
{
    QVERIFY2(QFile::exists(QStringLiteral("/usr/sbin/firebird")),
             "firebird3.0-server is not installed (scripts/install-deps.sh installs it)");
    for (const char *name : {"principal", "inscricoes", "quiosque"})
        QVERIFY(QDir().mkpath(folder(name)));
    // The main computer's database, made as velarda-db makes it.
    QString error;
    // The database is built as a file directly, and the server is started on it only after the
    // seed connection is closed.
    QVERIFY2(schema::createDatabase(folder("principal") + QStringLiteral("VORDALE.FDB"), &error), qPrintable(error));
    {
        // The inner block ends the QSqlDatabase copy before closeDatabase removes the "seed"
        // connection.
        setProgramFolder(folder("principal"));
        QSqlDatabase db = store::openDatabase(folder("principal") + QStringLiteral("VORDALE.FDB"), QStringLiteral("seed"));
        schema::seedDemo(db, schema::SeedSize::Demo);
        // The event the kiosk shows: the latest.
        m_evento = scalar(db, QStringLiteral("select first 1 codigo from evento order by data desc, codigo desc"));
        m_camp = scalar(db, QStringLiteral("select cod_campeonato from evento where codigo=?"), {m_evento});
        // Lowest code among the championship's categories that are neither elimination, shark-tank
        // nor list ones.
        m_categ = scalar(db, QStringLiteral("select min(codigo) from categoria where cod_campeonato=? and mata_mata='N' "
                                            "and sharktank='N' and lista='N'"),
                         {m_camp});
    }
    store::closeDatabase(QStringLiteral("seed"));

    // No port is given, so freePort picks one. The script's acesso.ini must then hold that same
    // port, the local-server flag and a password of at least 8 characters.
    QVERIFY2(m_server.start(folder("principal")), qPrintable(m_server.output));
    const store::Acesso acesso = store::leAcesso(folder("principal"));
    QCOMPARE(acesso.porta, int(m_server.port));
    QVERIFY(acesso.servidorLocal);
    QVERIFY(acesso.senha.size() >= 8);
    // The office's other computers get a copy of the access file.
    for (const char *name : {"inscricoes", "quiosque"})
        QVERIFY(QFile::copy(folder("principal") + QLatin1String(store::kAcessoFile),
                            folder(name) + QLatin1String(store::kAcessoFile)));
    // QFile::copy makes a byte-identical copy, so servidorLocal being false here depends on the
    // folder it is read in, not on the file's text.
    QVERIFY(!store::leAcesso(folder("inscricoes")).servidorLocal);
    // Only these two folders get a bd.ini holding the local file name; the kiosk takes its
    // database line from discovery instead.
    for (const char *name : {"principal", "inscricoes"})
        writeFile(folder(name) + QStringLiteral("bd.ini"), "VORDALE.FDB\n3.6.1\n\n");

    m_udp = FirebirdServer::freePort();
    m_answerer = std::make_unique<Answerer>(QList<QByteArray>{"127.0.0.1:" + folder("principal").toUtf8()}, m_udp);
    m_answerer->start();
    QTRY_VERIFY(m_answerer->ready);
}

void TestRaceOffice::cleanupTestCase()
{
    // Stops and joins the answer thread. The Firebird server is left to m_server's destructor.
    m_answerer.reset();
    setProgramFolder(QString());
}

void TestRaceOffice::officeOfThreeFolders()
{
    const QString placa = QStringLiteral("98765");
    // Exactly one main station answers.
    QCOMPARE(discover().log, QStringList{"127.0.0.1:" + folder("principal")});
    dlg::ScriptedDialogs dialogs;
    // The registration computer starts: discovery, bd.ini, championship and event.
    {
        setProgramFolder(folder("inscricoes"));
        // Each handler picks the first row of DBGrid1 and clicks Confirmar. Two are queued, one
        // for each modal dialog startup shows (championship, then event).
        auto choose = [] {
            return [](QDialog *d) {
                d->show();
                auto *grid = d->findChild<QTableView *>(QStringLiteral("DBGrid1"));
                grid->selectRow(0);
                QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("btnConfirmar")), Qt::LeftButton);
                return d->result();
            };
        };
        dialogs.modals << choose() << choose();
        TDM dm;
        StationStartup startup;
        StartupHooks hooks;
        // Discovery goes to the test's answerer, and a bare QWidget stands in for the main window
        // so nothing else is built.
        hooks.discover = [this] { return discover(); };
        hooks.createMainWindow = [](TDM *, const QString &) { return new QWidget; };
        std::unique_ptr<QWidget> main(startup.run(&dm, hooks));
        // A null window means startup failed, and startup.error() says why.
        QVERIFY2(main, qPrintable(startup.error()));
        QCOMPARE(dm.servidorEncontrado, QStringLiteral("S"));
        QCOMPARE(bdini::load(bdini::defaultPath()).at(0), QStringLiteral("127.0.0.1:") + folder("principal") + "VORDALE.FDB");
        QCOMPARE(remoteProtocol(dm.database()), QStringLiteral("TCPv4"));
        // Whatever the dialogs chose, the run goes into the event the main station works on.
        dm.qryCampeonato->close();
        dm.qryCampeonato->setParam(QStringLiteral("codigo"), m_camp);
        dm.qryEvento->setParam(QStringLiteral("codigo"), m_evento);
        dm.qryCampeonato->open();
        dm.qryVeiculo->close();
        dm.qryVeiculo->setParam(QStringLiteral("cod_camp"), m_camp);
        dm.qryVeiculo->open();

        // A new car and its inscription, approved afterwards.
        dm.qryVeiculo->insert();
        dm.qryVeiculo->setField(QStringLiteral("PLACA"), placa);
        dm.qryVeiculo->setField(QStringLiteral("PILOTO"), QStringLiteral("JOÃO D'ÁVILA"));
        dm.qryVeiculo->setField(QStringLiteral("VEICULO"), QStringLiteral("OPALA"));
        dm.qryVeiculo->setField(QStringLiteral("COD_CAMPEONATO"), m_camp);
        dm.qryVeiculo->post();
        // CODIGO is read after post, when the new row's code is known.
        const int car = dm.qryVeiculo->integer(QStringLiteral("CODIGO"));
        QVERIFY(car > 0);
        dm.qryInscricao->close();
        dm.qryInscricao->setParam(QStringLiteral("cod_veiculo"), car);
        dm.qryInscricao->setParam(QStringLiteral("cod_evento"), m_evento);
        dm.qryInscricao->open();
        dm.qryInscricao->insert();
        dm.qryInscricao->setField(QStringLiteral("COD_VEICULO"), car);
        dm.qryInscricao->setField(QStringLiteral("COD_EVENTO"), m_evento);
        dm.qryInscricao->setField(QStringLiteral("COD_CATEGORIA"), m_categ);
        dm.qryInscricao->setField(QStringLiteral("VALIDO"), QStringLiteral("N"));
        dm.qryInscricao->post();
        // Approval is a second update of the same row, VALIDO from N to S, not part of the insert.
        dm.qryInscricao->edit();
        dm.qryInscricao->setField(QStringLiteral("VALIDO"), QStringLiteral("S"));
        dm.qryInscricao->post();
    }

    // The main station puts the car on lane A and saves the run.
    {
        // Principal lives only in this block, so its data module is gone before the kiosk part.
        Principal p(folder("principal"), m_camp, m_evento);
        QCOMPARE(remoteProtocol(p.dm.database()), QStringLiteral("TCPv4"));
        // Registered and approved at the other computer, seen here.
        QCOMPARE(scalar(p.dm.database(),
                        QStringLiteral("select count(*) from veiculo v join inscricao i on i.cod_veiculo=v.codigo "
                                       "where v.placa=? and v.cod_campeonato=? and i.cod_evento=? and "
                                       "i.cod_categoria=? and i.valido='S'"),
                        {placa, m_camp, m_evento, m_categ}),
                 1);
        p.lanes->categoriaLista('A', m_categ);
        // lastText holds the dialog shown if the car is not found.
        QVERIFY2(p.lanes->buscaCarro('A', placa, 1, QStringLiteral("1")), qPrintable(dialogs.lastText()));
        p.lanes->labels('A').bateria = QStringLiteral("1");
        SaveRequest r = p.pedido(m_camp, m_evento);
        const SaveOutcome o = p.rec->salvar(r);
        QVERIFY2(o.saved(), qPrintable(o.message));
    }

    // The kiosk sees it.
    setProgramFolder(folder("quiosque"));
    const discovery::Result found = discover();
    kiosk::TDM k;
    k.conectar(discovery::databaseLine(found));
    QCOMPARE(remoteProtocol(QSqlDatabase::database(QLatin1String(kiosk::TDM::kConnection))), QStringLiteral("TCPv4"));
    QCOMPARE(k.codEvento(), m_evento);
    k.buscaPilotos(placa);
    QCOMPARE(k.qryPiloto->text(QStringLiteral("PILOTO")), QStringLiteral("JOÃO D'ÁVILA"));
    QCOMPARE(k.qryResultados->recordCount(), 1);
    // The kiosk displays the time with a decimal comma.
    QCOMPARE(k.qryResultados->displayText(QStringLiteral("TFINAL")), QStringLiteral("7,335"));
}

void TestRaceOffice::serverStoppedMidEvent()
{
    dlg::ScriptedDialogs dialogs;
    // The kiosk connects while the server is still up, so what follows tests an existing
    // connection losing its server.
    Principal p(folder("principal"), m_camp, m_evento);
    setProgramFolder(folder("quiosque"));
    kiosk::TDM k;
    k.conectar(discovery::databaseLine(discover()));
    // The kiosk's setup moved the program folder, so it is set back before the main station works.
    setProgramFolder(folder("principal"));
    const QString placa = QStringLiteral("98765");
    // Heat 2 keeps this count apart from the heat-1 run saved by officeOfThreeFolders.
    p.poe(placa, m_categ, QStringLiteral("2"));
    QCOMPARE(p.corridas(placa, QStringLiteral("2")), 0);

    QVERIFY2(m_server.stop(), qPrintable(m_server.output));

    // "Salvar" refuses, says why, and the run is still there to save again.
    SaveRequest r = p.pedido(m_camp, m_evento);
    const SaveOutcome failed = p.rec->salvar(r);
    QCOMPARE(int(failed.kind), int(SaveOutcome::Kind::Failed));
    QVERIFY2(failed.message.contains(QStringLiteral("o banco de dados não responde")), qPrintable(failed.message));
    QVERIFY(dialogs.wasShown(failed.message));
    // The failed save left the request's values as they were, so the same r can be saved once the
    // server is back.
    QCOMPARE(r.a.values.TFINAL, 7.335);
    // The station's other windows and the kiosk say so in Portuguese.
    try {
        p.dm.qryVeiculo->open();
        QFAIL("a query opened with the server stopped");
    } catch (const VelardaError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Sem conexão com o banco de dados")), qPrintable(e.message()));
    }
    setProgramFolder(folder("quiosque"));
    try {
        // comReconexao still throws while the server is down, and the kiosk's message names the
        // server.
        k.comReconexao([&] { k.buscaPilotos(placa); });
        QFAIL("the kiosk read with the server stopped");
    } catch (const VelardaError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("servidor")), qPrintable(e.message()));
    }

    // The server is back: the same programs carry on, nothing restarted.
    QVERIFY2(m_server.start(folder("principal")), qPrintable(m_server.output));
    setProgramFolder(folder("principal"));
    const SaveOutcome saved = p.rec->salvar(r);
    QVERIFY2(saved.saved(), qPrintable(saved.message));
    QCOMPARE(p.corridas(placa, QStringLiteral("2")), 1);
    p.dm.qryVeiculo->open();
    QVERIFY(p.dm.qryVeiculo->recordCount() > 0);
    setProgramFolder(folder("quiosque"));
    k.comReconexao([&] { k.buscaPilotos(placa); });
    // Two runs of this car in the event: heat 1 from officeOfThreeFolders and heat 2 saved above.
    QCOMPARE(k.qryResultados->recordCount(), 2);
}

void TestRaceOffice::serverDownAtTheCommitThenF4StoresOnce()
{
    dlg::ScriptedDialogs dialogs;
    Principal p(folder("principal"), m_camp, m_evento);
    // The test recorder shares p.log, and its first commit is stored while the station is told it
    // failed.
    p.rec = std::make_unique<ServidorCaiNoCommit>(&m_server, &p.log);
    const QString placa = QStringLiteral("98765");
    // Heat 3 keeps this count apart from the runs of the earlier tests.
    p.poe(placa, m_categ, QStringLiteral("3"));

    SaveRequest r = p.pedido(m_camp, m_evento);
    // Copied before the first save, so each later try sends the same run as the one whose answer
    // was lost.
    SaveRequest again = r;
    const SaveOutcome lost = p.rec->salvar(r);
    QCOMPARE(int(lost.kind), int(SaveOutcome::Kind::Failed));
    QVERIFY2(lost.message.contains(QStringLiteral("pode ter sido gravada ou não")), qPrintable(lost.message));

    // F4 while the server is still down: nothing is decided yet.
    SaveRequest early = again;
    // The recorder is disarmed now, but the server is still down, so this fails too. Its message
    // must not claim that nothing was stored.
    const SaveOutcome down = p.rec->salvar(early);
    QCOMPARE(int(down.kind), int(SaveOutcome::Kind::Failed));
    QVERIFY2(!down.message.contains(QStringLiteral("Nada foi gravado")), qPrintable(down.message));

    QVERIFY2(m_server.start(folder("principal")), qPrintable(m_server.output));
    setProgramFolder(folder("principal"));
    // The run already stored is recognised: the dialog says so, and the count stays at 1.
    const SaveOutcome saved = p.rec->salvar(again);
    QVERIFY2(saved.saved(), qPrintable(saved.message));
    QVERIFY2(dialogs.wasShown(QStringLiteral("A largada já estava gravada: o banco de dados gravou, mas a resposta se "
                                             "perdeu na conexão. Nada foi gravado de novo.")),
             qPrintable(dialogs.lastText()));
    QCOMPARE(p.corridas(placa, QStringLiteral("3")), 1);
}

void TestRaceOffice::wrongPasswordAndTwoMainStations()
{
    dlg::ScriptedDialogs dialogs;
    // A second computer that also calls itself the main one answers later:
    // the first answer is the one taken, and the station can say so.
    const quint16 other = FirebirdServer::freePort();
    // This answerer runs on another port with two answers, the real one first. It is stopped when
    // it goes out of scope at the end of the test.
    Answerer two({"127.0.0.1:" + folder("principal").toUtf8(), "10.9.9.9:/outra/"}, other);
    two.start();
    QTRY_VERIFY(two.ready);
    discovery::DiscoveryClient client;
    client.setTarget(QHostAddress::LocalHost, other);
    client.setWaitMs(300);
    const discovery::Result r = client.ask();
    // Both answers are logged, but serverAddress comes from the first.
    QCOMPARE(r.log.size(), 2);
    QCOMPARE(r.serverAddress, QStringLiteral("127.0.0.1"));
    QVERIFY(discovery::chosenServerText(r).startsWith(QStringLiteral("Servidor: 127.0.0.1:") + folder("principal")));
    QVERIFY(discovery::chosenServerText(r).contains(QStringLiteral("2 computadores")));

    // A wrong password in acesso.ini is named as such.
    const QString pasta = folder("inscricoes");
    setProgramFolder(pasta);
    QFile f(pasta + QLatin1String(store::kAcessoFile));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray original = f.readAll();
    f.close();
    QByteArray errado = original;
    // Puts an "x" before the password, e.g. "senha=abc" becomes "senha=xabc".
    errado.replace("senha=", "senha=x");
    writeFile(f.fileName(), errado);
    try {
        // Opens straight from the registration folder under the connection name "senha", reading
        // the altered acesso.ini.
        store::openDatabase(QStringLiteral("127.0.0.1:") + folder("principal") + "VORDALE.FDB", QStringLiteral("senha"));
        QFAIL("opened with a wrong password");
    } catch (const VelardaError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("recusou o usuário ou a senha")), qPrintable(e.message()));
        QVERIFY(e.message().contains(QStringLiteral("acesso.ini")));
    }
    writeFile(f.fileName(), original);
}

void TestRaceOffice::serverScriptRefusesBadPorts_data()
{
    QTest::addColumn<QString>("port");
    QTest::newRow("above 65535") << "70000";
    QTest::newRow("zero") << "0";
    QTest::newRow("not a number") << "30x0";
    QTest::newRow("negative") << "-1";
}

// Refused before anything is set up, with a message and a failing status.
void TestRaceOffice::serverScriptRefusesBadPorts()
{
    // Each row runs the script directly on a fresh empty folder.
    QFETCH(QString, port);
    QTemporaryDir folder;
    // server.folder stays empty, so its destructor never calls stop.
    FirebirdServer server;
    QVERIFY(!server.run({QStringLiteral("start"), folder.path(), port}));
    QVERIFY2(server.output.contains(QStringLiteral("Porta inválida")), qPrintable(server.output));
    // Neither the server folder nor acesso.ini may exist, which shows the port was refused before
    // any setup.
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("servidor-firebird"))));
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("acesso.ini"))));
}

QTEST_MAIN(TestRaceOffice)
#include "tst_race_office.moc"
