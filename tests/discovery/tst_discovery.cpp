/*
 * Tests UDP discovery of the main station. It covers parsing an "address:folder" answer into the
 * database line and choosing the local IPv4 address. It also covers the client's ask() against a
 * real DiscoveryServer, scripted responders and silence, the server answering only an exact PING,
 * and DiscoveryRole's startup question and retry. Each networked case takes its own port from
 * freePort. ask() blocks its thread, so whatever answers runs on a separate QThread: ServerThread
 * hosts a DiscoveryServer, Responder replays scripted datagrams, and lostRequestIsAskedAgain uses
 * a bare socket thread. The program folder is set once to an accented path to exercise the
 * single-byte answer encoding.
 */
#include <QtTest>

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QSemaphore>
#include <QThread>
#include <QUdpSocket>

#include "Dialogs.h"
#include "Discovery.h"
#include "DiscoveryClient.h"
#include "DiscoveryRole.h"
#include "DiscoveryServer.h"
#include "ErrorHook.h"
#include "ProgramFolder.h"
#include "Win1252.h"

using namespace discovery;

namespace {

// A port nobody uses right now, so tests can run side by side.
quint16 freePort()
{
    // Binding to port 0 lets the system pick an unused port. The probe closes on return, which
    // leaves that number free for the caller.
    QUdpSocket probe;
    probe.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress);
    return probe.localPort();
}

// The wait is how long ask() keeps listening for answers on localhost.
DiscoveryClient localClient(quint16 port, int waitMs)
{
    DiscoveryClient client;
    client.setTarget(QHostAddress::LocalHost, port);
    client.setWaitMs(waitMs);
    return client;
}

// The asker blocks its thread, so the answering station runs on another one,
// as it would on another computer.
class ServerThread {
public:
    // The server has no parent, so it can be moved to the thread. activate() runs there, and the
    // blocking queued call makes the constructor wait for its result in active.
    explicit ServerThread(quint16 port) : server(new DiscoveryServer(nullptr, port))
    {
        server->moveToThread(&thread);
        thread.start();
        QMetaObject::invokeMethod(server, "activate", Qt::BlockingQueuedConnection,
                                  Q_RETURN_ARG(bool, active));
    }
    ~ServerThread()
    {
        // The server is deleted on its own thread, and the blocking call ensures the deletion
        // finishes before the thread is told to quit.
        QMetaObject::invokeMethod(server, [s = server] { delete s; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
    QThread thread;
    DiscoveryServer *server;
    bool active = false;
};

// Plays one or more stations of the office: takes the request and sends the
// scripted datagrams back, alternating between two sockets (two computers).
class Responder {
public:
    Responder(quint16 port, QList<QByteArray> replies)
    {
        // ready is released right after bind, successful or not, so the constructor returns only
        // once the socket listens and the client's request cannot arrive too early. Only the first
        // request is answered. Replies alternate between sockets a and b, 30 ms apart, so they
        // come from two source ports. The thread gives up after 5 s without a request.
        thread.reset(QThread::create([this, port, replies] {
            QUdpSocket in;
            const bool bound = in.bind(QHostAddress::LocalHost, port);
            ready.release();
            if (!bound || !in.waitForReadyRead(5000))
                return;
            const QNetworkDatagram req = in.receiveDatagram();
            request = req.data();
            QUdpSocket a, b;
            for (int i = 0; i < replies.size(); ++i) {
                (i % 2 ? b : a).writeDatagram(replies[i], req.senderAddress(), req.senderPort());
                QThread::msleep(30);
            }
        }));
        thread->start();
        ready.acquire();
    }
    // Waiting here keeps the lambda from outliving the captured this.
    ~Responder() { thread->wait(); }
    QScopedPointer<QThread> thread;
    QSemaphore ready;
    // Set by the thread to the payload of the first datagram received.
    QByteArray request;
};

}  // namespace

class TestDiscovery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void answers_data();
    void answers();
    void splitKeepsEmptyParts();
    void localAddressRule_data();
    void localAddressRule();
    void localAddressIsDotted();
    void roundTrip();
    void firstAnswerWinsAndStrayDatagramsIgnored();
    void noServer();
    void lostRequestIsAskedAgain();
    void serverIgnoresAllButExactPing();
    void portInUse();
    void roleAtStartUp_data();
    void roleAtStartUp();
    void roleRedeAndPortInUse();

private:
    QTemporaryDir m_dir;
};

void TestDiscovery::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // An accented folder shows that the answer travels in the single-byte code page.
    setProgramFolder(m_dir.path() + "/Inscrições KIV/");
}

void TestDiscovery::answers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("line");
    // The text before the first colon is the address and the rest is the folder. The line is
    // address, colon, folder and the database file name. An answer that is invalid, has no
    // separator or runs past 300 characters leaves only the file name. A leading colon gives an
    // empty address and a line that starts with the folder.
    QTest::newRow("windows station") << "192.168.0.10:C:\\KIV Zezavazazevod\\" << true
                                     << "192.168.0.10" << "C:\\KIV Zezavazazevod\\"
                                     << "192.168.0.10:C:\\KIV Zezavazazevod\\VORDALE.FDB";
    QTest::newRow("linux station") << "192.168.0.10:/opt/velarda/" << true << "192.168.0.10"
                                   << "/opt/velarda/" << "192.168.0.10:/opt/velarda/VORDALE.FDB";
    QTest::newRow("share without drive") << "10.0.0.3:\\\\SRV\\KIV\\" << true << "10.0.0.3"
                                         << "\\\\SRV\\KIV\\" << "10.0.0.3:\\\\SRV\\KIV\\VORDALE.FDB";
    QTest::newRow("no address") << ":C:\\KIV\\" << true << "" << "C:\\KIV\\"
                                << "C:\\KIV\\VORDALE.FDB";
    QTest::newRow("no separator") << "192.168.0.10" << false << "" << "" << "VORDALE.FDB";
    QTest::newRow("empty") << "" << false << "" << "" << "VORDALE.FDB";
    QTest::newRow("too long") << "1.2.3.4:/" + QString(300, 'x') << false << "" << ""
                              << "VORDALE.FDB";
}

// The answer of either kind of station turns into the same database line that
// a Windows office would write.
void TestDiscovery::answers()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, address);
    QFETCH(QString, folder);
    QFETCH(QString, line);
    const Answer a = parseAnswer(text);
    QCOMPARE(a.valid, valid);
    QCOMPARE(a.address, address);
    QCOMPARE(a.folder, folder);

    // The Result is filled only for a valid answer, as a successful ask() would fill it.
    Result r;
    if (a.valid) {
        r.serverFound = "S";
        r.serverAddress = a.address;
        r.serverFolder = a.folder;
    }
    QCOMPARE(databaseLine(r), line);
}

void TestDiscovery::splitKeepsEmptyParts()
{
    // Every colon splits, and empty parts are kept: "" gives one empty part, ":" gives two, and a
    // drive letter becomes a part of its own.
    QCOMPARE(splitParts(""), QStringList{""});
    QCOMPARE(splitParts("a:C:\\x\\"), (QStringList{"a", "C", "\\x\\"}));
    QCOMPARE(splitParts(":"), (QStringList{"", ""}));
}

void TestDiscovery::localAddressRule_data()
{
    using L = QList<QHostAddress>;
    const QHostAddress lan("192.168.0.10"), lan2("10.0.0.7"), debianLoop("127.0.1.1"),
        loop("127.0.0.1"), v6("fe80::1"), v6loop("::1");
    QTest::addColumn<L>("resolved");
    QTest::addColumn<L>("machine");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first resolved") << L{lan2, lan} << L{loop, lan} << "10.0.0.7";
    QTest::newRow("debian loopback") << L{debianLoop} << L{loop, v6, lan} << "192.168.0.10";
    QTest::newRow("ipv6 first") << L{v6loop, v6, lan2} << L{lan} << "10.0.0.7";
    QTest::newRow("unresolved") << L{} << L{loop, lan} << "192.168.0.10";
    QTest::newRow("only loopback") << L{debianLoop} << L{loop} << "127.0.1.1";
}

void TestDiscovery::localAddressRule()
{
    QFETCH(QList<QHostAddress>, resolved);
    QFETCH(QList<QHostAddress>, machine);
    QFETCH(QString, expected);
    QCOMPARE(chooseLocalAddress(resolved, machine), expected);
}

void TestDiscovery::localAddressIsDotted()
{
    // An IPv6-only machine with nothing resolved has no dotted address, so chooseLocalAddress
    // throws VelardaError.
    QVERIFY_THROWS_EXCEPTION(VelardaError, chooseLocalAddress({}, {QHostAddress("::1")}));
    QVERIFY(QRegularExpression("^\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$")
                .match(localAddress())
                .hasMatch());
    QCOMPARE(exampleDatabaseLine(),
             localAddress() + ":" + programFolder() + "VORDALE.FDB");
}

void TestDiscovery::roundTrip()
{
    const quint16 port = freePort();
    ServerThread station(port);
    QVERIFY(station.active);

    QElapsedTimer clock;
    clock.start();
    const Result r = localClient(port, 400).ask();
    // The asker keeps listening for the whole wait after the last answer.
    QVERIFY(clock.elapsed() >= 400);
    // The real server answers with this machine's address and program folder, so the log holds
    // exactly that one text.
    QCOMPARE(r.serverFound, QString("S"));
    QCOMPARE(r.serverAddress, localAddress());
    QCOMPARE(r.serverFolder, m_dir.path() + "/Inscrições KIV/");
    QCOMPARE(r.log, QStringList{localAddress() + ":" + programFolder()});
    QCOMPARE(databaseLine(r), exampleDatabaseLine());

    // Repeated requests are answered alike.
    QCOMPARE(localClient(port, 200).ask().serverAddress, localAddress());
}

void TestDiscovery::firstAnswerWinsAndStrayDatagramsIgnored()
{
    const quint16 port = freePort();
    // Only well-formed replies count. The log keeps the two valid ones in arrival order, and the
    // first valid one is taken.
    Responder office(port, {"10.0.0.1:C:\\KIV Zezavazazevod\\", "no separator", QByteArray(300, 'x'),
                            "", "10.0.0.2:/opt/velarda/"});
    const Result r = localClient(port, 500).ask();
    QCOMPARE(office.request, QByteArray("PING"));
    QCOMPARE(r.serverFound, QString("S"));
    QCOMPARE(r.serverAddress, QString("10.0.0.1"));
    QCOMPARE(r.serverFolder, QString("C:\\KIV Zezavazazevod\\"));
    QCOMPARE(r.log, (QStringList{"10.0.0.1:C:\\KIV Zezavazazevod\\", "10.0.0.2:/opt/velarda/"}));
    // The operator is told which one was taken out of how many.
    QCOMPARE(chosenServerText(r), QString("Servidor: 10.0.0.1:C:\\KIV Zezavazazevod\\ (2 computadores "
                                          "responderam como principal; usando o primeiro)"));
    // When nothing answered, the chosen-server text is empty.
    QCOMPARE(chosenServerText(localClient(freePort(), 100).ask()), QString());
}

void TestDiscovery::noServer()
{
    QElapsedTimer clock;
    clock.start();
    const Result r = localClient(freePort(), 250).ask();
    // Even with no answer, ask() waits the full 250 ms but returns well within 3 s.
    QVERIFY(clock.elapsed() >= 250);
    QVERIFY(clock.elapsed() < 3000);
    QCOMPARE(r.serverFound, QString("N"));
    QVERIFY(r.serverAddress.isEmpty());
    QCOMPARE(r.log, QStringList{"SEM SERVIDOR"});
    QCOMPARE(databaseLine(r), QString("VORDALE.FDB"));

    // A peer that only ever sends garbage is no server either.
    const quint16 port = freePort();
    // Replies without a separator, or binary ones, are discarded, so the result stays "N".
    Responder noise(port, {"garbage", QByteArray("\x00\xff", 2)});
    const Result g = localClient(port, 250).ask();
    QCOMPARE(g.serverFound, QString("N"));
    QCOMPARE(g.log, QStringList{"SEM SERVIDOR"});
}

// The first request never reaches the station (a lost datagram): the asker
// sends it again while nobody has answered.
void TestDiscovery::lostRequestIsAskedAgain()
{
    const quint16 port = freePort();
    QSemaphore ready;
    int heard = 0;
    // The station ignores the first datagram and answers the second. It stops after two requests
    // or after 3 s of silence.
    std::unique_ptr<QThread> station(QThread::create([&] {
        QUdpSocket s;
        s.bind(QHostAddress::LocalHost, port);
        ready.release();
        while (heard < 2 && s.waitForReadyRead(3000)) {
            const QNetworkDatagram req = s.receiveDatagram();
            if (++heard == 2)
                s.writeDatagram("10.0.0.1:/opt/velarda/", req.senderAddress(), req.senderPort());
        }
    }));
    station->start();
    ready.acquire();
    const Result r = localClient(port, 1500).ask();
    station->wait();
    // Two requests heard within the 1500 ms wait prove that the client resent while unanswered.
    QCOMPARE(heard, 2);
    QCOMPARE(r.serverAddress, QString("10.0.0.1"));
}

void TestDiscovery::serverIgnoresAllButExactPing()
{
    const quint16 port = freePort();
    DiscoveryServer server(nullptr, port);
    QVERIFY(server.activate());
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress::LocalHost, 0));

    // Wrong case, a trailing space, empty, oversized, a trailing NUL, leading bytes and a doubled
    // word are all dropped. Each gets 60 ms to draw a reply that must not come.
    const QList<QByteArray> ignored = {"ping", "PING ", "", QByteArray(300, 'P'),
                                       QByteArray("PING\0", 5), QByteArray("\x00\xff\x10PING", 7),
                                       "PINGPING"};
    for (const QByteArray &payload : ignored) {
        peer.writeDatagram(payload, QHostAddress::LocalHost, port);
        QTest::qWait(60);
        QVERIFY2(!peer.hasPendingDatagrams(), payload.toHex().constData());
    }
    QVERIFY(server.isActive());
    peer.writeDatagram("PING", QHostAddress::LocalHost, port);
    QTRY_VERIFY(peer.hasPendingDatagrams());
    const QByteArray answer = peer.receiveDatagram().data();
    // The folder's accented letters arrive as single Windows-1252 bytes, and win1252::decode
    // restores exactly localAddress():programFolder().
    QVERIFY(answer.contains("Inscri\xe7\xf5" "es"));
    QCOMPARE(win1252::decode(answer), localAddress() + ":" + programFolder());
    // One PING draws exactly one answer.
    QTest::qWait(60);
    QVERIFY(!peer.hasPendingDatagrams());
}

void TestDiscovery::portInUse()
{
    const quint16 port = freePort();
    QUdpSocket other;
    QVERIFY(other.bind(QHostAddress::AnyIPv4, port));  // Qt's default: shared address
    DiscoveryServer server(nullptr, port);
    QSignalSpy errors(&server, &DiscoveryServer::error);
    // The port is held by another socket, so activation fails. error fires once with the same text
    // as errorString, and that text names the port and contains "em uso".
    QVERIFY(!server.activate());
    QVERIFY(!server.isActive());
    QCOMPARE(errors.count(), 1);
    QCOMPARE(server.errorString(), errors.first().first().toString());
    QVERIFY(server.errorString().contains(QString::number(port)));
    QVERIFY(server.errorString().contains("em uso"));

    // Once the port is free the same server can be activated.
    other.close();
    // Once the port is freed the same server activates, and errorString is cleared.
    QVERIFY(server.activate());
    QVERIFY(server.errorString().isEmpty());
}

void TestDiscovery::roleAtStartUp_data()
{
    QTest::addColumn<bool>("found");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("serving");
    QTest::addColumn<bool>("yesByDefault");
    QTest::newRow("another station answered") << true << QList<bool>{} << false << "Cliente" << false << true;
    QTest::newRow("main computer") << false << QList<bool>{true} << true << "Server" << true << true;
    QTest::newRow("not the main computer") << false << QList<bool>{false} << true << "...." << false << true;
    QTest::newRow("installed as a client") << false << QList<bool>{false} << true << "...." << false << false;
}

void TestDiscovery::roleAtStartUp()
{
    QFETCH(bool, found);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, asked);
    QFETCH(QString, caption);
    QFETCH(bool, serving);
    QFETCH(bool, yesByDefault);

    dlg::ScriptedDialogs dialogs;
    dialogs.answers = answers;
    const quint16 port = freePort();
    {
        // The role lives in its own block, so its destruction must free the port; the exclusive
        // bind after the block proves that.
        DiscoveryRole role(nullptr, port);
        QCOMPARE(role.caption(), QString("...."));
        QSignalSpy log(&role, &DiscoveryRole::logLine);
        QSignalSpy button(&role, &DiscoveryRole::networkButtonEnabledChanged);
        role.startUp(nullptr, found, yesByDefault);

        QCOMPARE(dialogs.shown.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(dialogs.shown.first().defaultYes, yesByDefault);
            QCOMPARE(dialogs.shown.first().kind, QString("question"));
            QCOMPARE(dialogs.shown.first().title, QString("Ativar Servidor"));
            QCOMPARE(dialogs.shown.first().text, QString("Computador Principal ??"));
        }
        QCOMPARE(role.caption(), caption);
        QCOMPARE(role.server()->isActive(), serving);
        // The network button is disabled only while serving, and its change signal and the log
        // line fire once on activation.
        QCOMPARE(role.networkButtonEnabled(), !serving);
        QCOMPARE(button.count(), serving ? 1 : 0);
        QCOMPARE(log.count(), serving ? 1 : 0);
        if (serving)
            QCOMPARE(log.first().first().toString(), QString("SERVIDOR UDP ativado"));
    }
    // The server goes with the window: the port is free again.
    QUdpSocket probe;
    QVERIFY(probe.bind(QHostAddress::AnyIPv4, port, QAbstractSocket::DontShareAddress));
}

void TestDiscovery::roleRedeAndPortInUse()
{
    dlg::ScriptedDialogs dialogs;
    dialogs.answers = {true};
    const quint16 port = freePort();
    QUdpSocket other;
    QVERIFY(other.bind(QHostAddress::AnyIPv4, port));

    DiscoveryRole role(nullptr, port);
    QSignalSpy errors(&role, &DiscoveryRole::serverError);
    QSignalSpy log(&role, &DiscoveryRole::logLine);
    QSignalSpy caption(&role, &DiscoveryRole::captionChanged);
    // The answer is yes but the port is taken: the error is reported, nothing is logged, the
    // caption stays "...." and the network button stays enabled for a retry.
    role.startUp(nullptr, false);
    // Yes, but another program holds the port: reported, not serving, "Rede" left to retry.
    QCOMPARE(errors.count(), 1);
    QVERIFY(errors.first().first().toString().contains("em uso"));
    QCOMPARE(log.count(), 0);
    QCOMPARE(role.caption(), QString("...."));
    QVERIFY(role.networkButtonEnabled());

    other.close();
    // The retry activates the server and changes the caption once, to "Server". It also disables
    // the button and adds one log line.
    role.btnRedeClick();
    QVERIFY(role.server()->isActive());
    QCOMPARE(role.caption(), QString("Server"));
    QCOMPARE(caption.count(), 1);
    QVERIFY(!role.networkButtonEnabled());
    QCOMPARE(log.count(), 1);
}

QTEST_MAIN(TestDiscovery)
#include "tst_discovery.moc"
