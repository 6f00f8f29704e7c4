/*
 * Tests HubLink, the station's hub, which is a TCP server that relays what any client writes to
 * every client, together with the station's own client and a separate feed port. The Station
 * fixture opens a hub on a system-chosen port and gathers the link's log lines, light changes and
 * errors from its signals. HubTestClient sockets then connect and the tests check the exact bytes
 * each one receives. The cases cover greetings, status texts, a taken port, split and reset
 * messages, non-reading and slow clients, floods, fifty clients, connection churn and the feed
 * port.
 */
#include <QtTest>

#include <sys/socket.h>

#include <memory>
#include <vector>

#include "HubClient.h"
#include "HubLink.h"
#include "HubMessages.h"
#include "HubTestClient.h"

#include <QElapsedTimer>
#include <QTimer>
#include "Win1252.h"

namespace {

// Listening on port 0 lets the system pick a port. The probe closes when it is destroyed on
// return, which leaves that port number for the caller to listen on.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A hub on a system-chosen port with the station's own client connected.
struct Station {
    HubLink link;
    QStringList log;
    QList<bool> lights;
    QStringList errors;

    // The handlers append each emission in order, so tests can compare the whole history of lights
    // and errors.
    Station()
    {
        QObject::connect(&link, &HubLink::logLine, [this](const QString &l) { log << l; });
        QObject::connect(&link, &HubLink::lightChanged, [this](bool g) { lights << g; });
        QObject::connect(&link, &HubLink::errorOccurred, [this](const QString &e) { errors << e; });
        // Port 0 gives each Station its own port, so cases never compete for a fixed number.
        link.setPort(0);
    }
    // `clients` counts every connection the hub must hold, the station's own client included. The
    // default of 1 is that client alone.
    bool open(int clients = 1)
    {
        if (!link.open())
            return false;
        return QTest::qWaitFor(
            [&] { return link.client().isConnected() && link.server().clientCount() == clients; }, 5000);
    }
    quint16 port() { return link.server().port(); }
    // Waits until the clients are in the hub's list, after the station's own.
    bool admit(std::initializer_list<HubTestClient *> clients)
    {
        for (HubTestClient *c : clients)
            if (!c->waitConnected())
                return false;
        // The expected count is the given clients plus the station's own, so two clients wait for
        // 3.
        return QTest::qWaitFor([&] { return link.server().clientCount() == int(clients.size()) + 1; }, 5000);
    }
};

}  // namespace

class TestMessageHub : public QObject {
    Q_OBJECT
private slots:
    void relayReachesEveryClientWithGreeting();
    void statusTextsDriveLightOnlyAsWholeChunk();
    void takenPortReportedAndRetried();
    void nothingSentWhileOwnClientDown();
    void splitMessageRelayedWhole();
    void clientResetMidMessageLeavesOthersClean();
    void nonReadingClientDroppedAtBound();
    void floodsAndBinaryBytes();
    void fiftyClientsSameStream();
    void flooderNeverPushesReadersOut();
    void connectionChurn();
    void feedCarriesOnlyTheStationsOwnText();
};

// Each connection's greeting goes to every client already connected. That is why the first client
// holds two copies after the second joins.
void TestMessageHub::relayReachesEveryClientWithGreeting()
{
    Station st;
    st.link.setGreeting("CAMPEONATO PAULISTA", "1ª ETAPA", "INTERLAGOS");
    QVERIFY(st.open());
    const QByteArray greeting =
        win1252::encode("campeonato:CAMPEONATO PAULISTA@evento:1ª ETAPA@local:INTERLAGOS@");

    HubTestClient one(st.port());
    QVERIFY(one.waitConnected());
    QTRY_COMPARE(one.received, greeting);
    HubTestClient two(st.port());
    QVERIFY(two.waitConnected());
    // A newcomer's greeting goes to everybody already there.
    QTRY_COMPARE(two.received, greeting);
    QTRY_COMPARE(one.received, greeting + greeting);
    QVERIFY(st.log.contains("Servidor :> Conectado => 127.0.0.1"));

    one.received.clear();
    two.received.clear();
    // A client's text reaches both, the writer included.
    one.send("RA:0.512@");
    QTRY_COMPARE(two.received, QByteArray("RA:0.512@"));
    QTRY_COMPARE(one.received, QByteArray("RA:0.512@"));

    // The station's feed travels the same way, in Windows-1252.
    hub::envia("pilA", "JOÃO D'ÁVILA");
    const QByteArray expected = QByteArray("RA:0.512@") + win1252::encode("pilA:JOÃO D'ÁVILA@");
    QTRY_COMPARE(one.received, expected);
    QTRY_COMPARE(two.received, expected);
    QVERIFY(st.errors.isEmpty());
}

// The light only changes when a received chunk is exactly a status text. Every chunk is still
// relayed as it stands.
void TestMessageHub::statusTextsDriveLightOnlyAsWholeChunk()
{
    Station st;
    QVERIFY(st.open());
    HubTestClient sender(st.port());
    HubTestClient display(st.port());
    QVERIFY(st.admit({&sender, &display}));

    // The status has no "@", yet the display receives it unchanged.
    sender.send("EnviaWhats:Conectado");
    QTRY_COMPARE(st.lights, QList<bool>{true});
    QTRY_COMPARE(display.received, QByteArray("EnviaWhats:Conectado"));
    QVERIFY(st.log.contains("EnviaWhats:Conectado"));

    // Glued to other text the status is just text: relayed, the light untouched.
    sender.send("EnviaWhats:DesconectouRA:1.0@");
    QTRY_COMPARE(display.received, QByteArray("EnviaWhats:ConectadoEnviaWhats:DesconectouRA:1.0@"));
    QCOMPARE(st.lights, QList<bool>{true});

    sender.send("EnviaWhats:Desconectou");
    QTRY_COMPARE(st.lights, (QList<bool>{true, false}));
}

void TestMessageHub::takenPortReportedAndRetried()
{
    QTcpServer squatter;
    // Listening on Any also takes the loopback port the hub wants.
    QVERIFY(squatter.listen(QHostAddress::Any, freePort()));
    Station st;
    st.link.setPort(squatter.serverPort());
    // open fails with exactly one error that names the port.
    QVERIFY(!st.link.open());
    QCOMPARE(st.errors.size(), 1);
    QVERIFY2(st.errors.first().contains(QString("a porta %1 já está em uso").arg(squatter.serverPort())),
             qPrintable(st.errors.first()));
    // The station's own client does not talk to whoever holds the port.
    QTest::qWait(50);
    QVERIFY(!squatter.hasPendingConnections());
    QVERIFY(!st.link.client().isConnected() && !st.link.client().isConnecting());

    squatter.close();
    QVERIFY(st.link.open());
    QTRY_VERIFY(st.link.client().isConnected());
    QTRY_COMPARE(st.link.server().clientCount(), 1);
    // A second activation changes nothing.
    QVERIFY(st.link.open());
    QTest::qWait(20);
    QCOMPARE(st.link.server().clientCount(), 1);
}

void TestMessageHub::nothingSentWhileOwnClientDown()
{
    Station st;
    // Only the server is opened, so the station's own client is still down.
    QVERIFY(st.link.server().open());
    HubTestClient reader(st.port());
    QVERIFY(reader.waitConnected());
    QTRY_COMPARE(st.link.server().clientCount(), 1);
    hub::envia("RA", "0.500");  // own client not connected yet: lost
    QVERIFY(st.open(2));
    hub::envia("RB", "0.600");
    // Only "RB" arrives: text sent while the own client was down is dropped, not queued.
    QTRY_COMPARE(reader.received, QByteArray("RB:0.600@"));

    st.link.client().disconnectFromHub();
    hub::envia("RA", "0.700");
    // The wait gives any late delivery of "RA:0.700@" time to show up.
    QTest::qWait(50);
    QCOMPARE(reader.received, QByteArray("RB:0.600@"));
}

void TestMessageHub::splitMessageRelayedWhole()
{
    Station st;
    QVERIFY(st.open());
    HubTestClient writer(st.port());
    HubTestClient reader(st.port());
    QVERIFY(st.admit({&writer, &reader}));

    // Half a message with no "@" is held by the hub. Meanwhile the station's complete "Nova:D@"
    // goes out ahead of it.
    writer.send(win1252::encode("pilA:JO"));
    QTest::qWait(30);
    hub::envia("Nova", "D");
    QTRY_COMPARE(reader.received, QByteArray("Nova:D@"));
    writer.send(win1252::encode("ÃO@carA:GOL@"));
    // Once the "@" arrives, the held part and the rest are relayed together, followed by the next
    // message.
    QTRY_COMPARE(reader.received, QByteArray("Nova:D@") + win1252::encode("pilA:JOÃO@carA:GOL@"));
}

void TestMessageHub::clientResetMidMessageLeavesOthersClean()
{
    Station st;
    QVERIFY(st.open());
    auto dying = std::make_unique<HubTestClient>(st.port());
    HubTestClient reader(st.port());
    QVERIFY(st.admit({dying.get(), &reader}));

    // A message left without its "@" before the connection is reset.
    dying->send("FA:12,3");
    QTest::qWait(30);
    // Linger 0 turns the close into a reset.
    struct linger hard = {1, 0};
    ::setsockopt(int(dying->socket.socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    dying->socket.abort();
    dying.reset();
    // Two means the station's own client and the reader remain.
    QTRY_COMPARE(st.link.server().clientCount(), 2);

    hub::envia("FB", "12,400");
    QTRY_COMPARE(reader.received, QByteArray("FB:12,400@"));
    QTest::qWait(20);
    // After the extra wait the reader still has only "FB", so nothing of the dead client's partial
    // "FA:12,3" was relayed.
    QCOMPARE(reader.received, QByteArray("FB:12,400@"));
}

void TestMessageHub::nonReadingClientDroppedAtBound()
{
    Station st;
    QVERIFY(st.open());
    HubTestClient stuck(st.port(), /*reads=*/false);
    HubTestClient reader(st.port());
    QVERIFY(st.admit({&stuck, &reader}));

    // A whole 64 KiB message: 65535 bytes of "x" followed by "@".
    const QByteArray block = QByteArray(64 * 1024 - 1, 'x') + '@';
    qint64 sent = 0;
    // Relaying goes on until the hub drops a client, so the count falls from 3, or until a 256 MiB
    // cap is reached. processEvents lets the sockets write between blocks.
    while (st.link.server().clientCount() == 3 && sent < 256LL * 1024 * 1024) {
        st.link.server().relay(block);
        sent += block.size();
        QCoreApplication::processEvents();
    }
    QCOMPARE(st.link.server().clientCount(), 2);
    QVERIFY(!st.errors.isEmpty());
    // The hub reports dropping the stuck client with an error containing "desligado".
    QVERIFY(st.errors.last().contains("desligado"));
    // The reader got every byte and keeps receiving.
    QTRY_COMPARE(qint64(reader.received.size()), sent);
    hub::envia("salvou", "D");
    QTRY_VERIFY(reader.received.endsWith("salvou:D@"));
    QVERIFY(st.link.client().isConnected());
}

void TestMessageHub::floodsAndBinaryBytes()
{
    Station st;
    QVERIFY(st.open());
    HubTestClient reader(st.port());
    QVERIFY(reader.waitConnected());

    // Binary flood in whole messages: relayed byte for byte, nothing crashes.
    {
        HubTestClient flooder(st.port());
        QVERIFY(st.admit({&reader, &flooder}));
        QByteArray flood;
        for (int i = 0; i < 2 * 1024 * 1024; ++i)
            flood += (i % 97 == 96) ? '@' : char(i * 31 % 256 == '@' ? 0 : i * 31 % 256);
        flood += '@';
        flooder.send(flood);
        QTRY_COMPARE_WITH_TIMEOUT(reader.received.size(), flood.size(), 10000);
        // Beyond matching in size, the bytes must match exactly.
        QVERIFY(reader.received == flood);
        // The flooder receives its own echo of the whole flood.
        QTRY_COMPARE_WITH_TIMEOUT(flooder.received.size(), flood.size(), 10000);
    }
    reader.received.clear();

    // A flood with no end mark is not a message: the flooder goes, nothing of it reaches the others.
    HubTestClient babbler(st.port());
    QVERIFY(st.admit({&reader, &babbler}));
    // A megabyte of 0xff with no "@" never forms a message. The hub drops the sender, bringing the
    // count back to 2, and the reader gets none of it.
    babbler.send(QByteArray(1024 * 1024, '\xff'));
    QTRY_COMPARE(st.link.server().clientCount(), 2);
    hub::envia("Largada", "s");
    QTRY_COMPARE(reader.received, QByteArray("Largada:s@"));
}

void TestMessageHub::fiftyClientsSameStream()
{
    Station st;
    QVERIFY(st.open());
    std::vector<std::unique_ptr<HubTestClient>> clients;
    for (int i = 0; i < 50; ++i)
        clients.push_back(std::make_unique<HubTestClient>(st.port()));
    // 51 is the fifty clients plus the station's own.
    QTRY_COMPARE(st.link.server().clientCount(), 51);
    // The short wait lets anything sent on connect land before the buffers are cleared.
    QTest::qWait(20);
    for (auto &c : clients)
        c->received.clear();

    QByteArray expected;
    for (int i = 0; i < 300; ++i) {
        const QString key = QString("RA%1").arg(i);
        hub::envia(key, QString::number(i * 0.001, 'f', 3));
        expected += win1252::encode(hub::message(key, QString::number(i * 0.001, 'f', 3)));
        // Processing events every 25 sends lets the hub relay while the sending goes on.
        if (i % 25 == 0)
            QCoreApplication::processEvents();
    }
    for (auto &c : clients)
        QTRY_COMPARE(c->received, expected);
    QVERIFY(st.errors.isEmpty());
}

namespace {
// A reader of ordinary speed: 16 KB every 5 ms, as a phone on the track's Wi-Fi.
struct SlowReader : HubTestClient {
    // reads=false keeps the base class from reading. A 16 KiB read buffer stops Qt from pulling
    // more than that from the kernel, so the client only drains as fast as the timer.
    SlowReader(quint16 port, const QElapsedTimer *clock) : HubTestClient(port, false)
    {
        socket.setReadBufferSize(16 * 1024);
        connect(&tick, &QTimer::timeout, this, [this, clock] {
            const QByteArray bytes = socket.read(16 * 1024);
            received += bytes;
            if (!bytes.isEmpty())
                arrived.append({received.size(), clock->elapsed()});
        });
        tick.start(5);
    }
    QTimer tick;
    // Each entry is the cumulative byte count after a non-empty read and the clock time of that
    // read.
    QList<QPair<qsizetype, qint64>> arrived;  // bytes received so far, and when
};
}  // namespace

// A client floods well-formed messages while 50 readers of ordinary speed
// follow the race: the readers stay, and every message of the station's
// feed reaches each of them, in order.
void TestMessageHub::flooderNeverPushesReadersOut()
{
    Station st;
    QVERIFY(st.open());
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<SlowReader>> readers;
    for (int i = 0; i < 50; ++i)
        readers.push_back(std::make_unique<SlowReader>(st.port(), &clock));
    HubTestClient flooder(st.port(), /*reads=*/false);
    // 52 is the fifty readers, the flooder and the station's own client.
    QTRY_COMPARE(st.link.server().clientCount(), 52);

    QByteArray flood;
    // Each flood message is 257 bytes ("FLOOD:", 250 x, "@"), repeated until the flood is at least
    // 20 MiB.
    while (flood.size() < 20 * 1024 * 1024)
        flood += QByteArray("FLOOD:") + QByteArray(250, 'x') + '@';
    flooder.send(flood);

    QByteArray expected;
    QList<qint64> sentAt;
    for (int i = 0; i < 100; ++i) {
        const QString key = QStringLiteral("RA%1").arg(i);
        // The value is zero-padded to three digits, so i = 7 sends "0.007".
        hub::envia(key, QStringLiteral("0.%1").arg(i, 3, 10, QLatin1Char('0')));
        expected += win1252::encode(hub::message(key, QStringLiteral("0.%1").arg(i, 3, 10, QLatin1Char('0'))));
        sentAt << clock.elapsed();
        // The 20 ms pauses spread the hundred feed messages across the flood.
        QTest::qWait(20);
    }
    // feedOf keeps only the "RA" messages in their received order and drops the FLOOD ones. The
    // empty piece after the last "@" is skipped because it does not start with "RA".
    auto feedOf = [](const QByteArray &received) {
        QByteArray feed;
        for (const QByteArray &m : received.split('@'))
            if (m.startsWith("RA"))
                feed += m + '@';
        return feed;
    };
    for (auto &r : readers)
        QTRY_COMPARE_WITH_TIMEOUT(feedOf(r->received), expected, 30000);
    // Every reader is still there (with the station's own client); only
    // the flooder, which never reads its own echo, may have gone.
    QVERIFY(st.link.server().clientCount() >= 51);
    for (auto &r : readers)
        QCOMPARE(r->socket.state(), QAbstractSocket::ConnectedState);
    // The station's feed is not held behind the flood (a figure, not a limit).
    const SlowReader &first = *readers.front();
    // For each feed message, its end is found in the first reader's bytes, searching after the
    // previous message. The delay is then the time of the first read whose cumulative count
    // reaches that end, minus the send time. The worst delay is only logged.
    qint64 worst = 0;
    qsizetype from = 0;
    for (int i = 0; i < 100; ++i) {
        const QByteArray m = win1252::encode(
            hub::message(QStringLiteral("RA%1").arg(i), QStringLiteral("0.%1").arg(i, 3, 10, QLatin1Char('0'))));
        const qsizetype at = first.received.indexOf(m, from);
        QVERIFY(at >= 0);
        from = at + m.size();
        for (const auto &[bytes, when] : first.arrived)
            if (bytes >= from) {
                worst = std::max(worst, when - sentAt[i]);
                break;
            }
    }
    qInfo("pior atraso do feed da estação durante a inundação: %lld ms", static_cast<long long>(worst));
}

// Thousands of quick connect/close: none waits on the listen queue, and the
// hub keeps nothing of the clients that went.
void TestMessageHub::connectionChurn()
{
    Station st;
    QVERIFY(st.open());
    QTRY_COMPARE(st.link.server().clientCount(), 1);
    QElapsedTimer clock;
    clock.start();
    qint64 slowest = 0;
    for (int i = 0; i < 1000; ++i) {
        QTcpSocket s;
        QElapsedTimer one;
        one.start();
        s.connectToHost(QStringLiteral("127.0.0.1"), st.port());
        QVERIFY(s.waitForConnected(5000));
        slowest = std::max(slowest, one.elapsed());
        // abort closes at once, with no graceful shutdown.
        s.abort();
        if (i % 50 == 0)
            QCoreApplication::processEvents();
    }
    // The count returns to 1 only when the hub has removed every closed connection.
    QTRY_COMPARE(st.link.server().clientCount(), 1);
    qInfo("1000 conexões em %lld ms, a mais lenta %lld ms", static_cast<long long>(clock.elapsed()),
          static_cast<long long>(slowest));
}

// QTEST_MAIN creates the application object whose event loop the sockets and timers need.
QTEST_MAIN(TestMessageHub)
#include "tst_messagehub.moc"

// The results site's port: the greeting and the station's own text, never
// another client's, and nothing its listeners write goes anywhere.
void TestMessageHub::feedCarriesOnlyTheStationsOwnText()
{
    Station st;
    st.link.setGreeting("COPA", "ETAPA", "PISTA");
    QVERIFY(st.open());
    // The feed port is a separate listener from the relay port.
    QVERIFY(st.link.server().isFeedListening());
    QVERIFY(st.link.server().feedPort() != st.port());
    HubTestClient placar(st.link.server().feedPort());
    QVERIFY(placar.waitConnected());
    QTRY_COMPARE(placar.received, win1252::encode("campeonato:COPA@evento:ETAPA@local:PISTA@"));
    HubTestClient intruso(st.port());
    QVERIFY(st.admit({&intruso}));
    // The hub client also receives the greeting, which ends with "local:PISTA@".
    QTRY_VERIFY(intruso.received.endsWith("local:PISTA@"));
    placar.received.clear();
    intruso.received.clear();

    intruso.send("pilA:INTRUSO@");
    placar.send("pilB:PLACAR@");
    // The intruder's text comes back to itself through the relay, while the feed client's text
    // goes nowhere.
    QTRY_COMPARE(intruso.received, QByteArray("pilA:INTRUSO@"));
    hub::envia("pilA", "ANA");
    QTRY_COMPARE(placar.received, QByteArray("pilA:ANA@"));
    QTRY_COMPARE(intruso.received, QByteArray("pilA:INTRUSO@pilA:ANA@"));
    // The wait gives stray bytes from the intruder or the feed client time to show on the feed.
    QTest::qWait(100);
    QCOMPARE(placar.received, QByteArray("pilA:ANA@"));
    // Exactly one feed connection is held.
    QCOMPARE(st.link.server().feedClientCount(), 1);
}
