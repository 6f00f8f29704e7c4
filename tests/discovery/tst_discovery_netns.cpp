// Discovery on a network of its own (a network namespace made by the test,
// as root): two interfaces on 10.77.0.0/24 joined by a virtual cable, no
// default route, so that sending to 255.255.255.255 fails at once as it does
// on an office network without a router.

#include <QtTest>

#include <QNetworkDatagram>
#include <QProcess>
#include <QSemaphore>
#include <QThread>
#include <QUdpSocket>

#include "DiscoveryClient.h"

#include <sched.h>
#include <unistd.h>

using namespace discovery;

namespace {

bool ip(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("ip"), args);
    return p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A main station that hears requests only on the given local address and
// answers them all.
class Station {
public:
    Station(const QHostAddress &on, quint16 port, const QByteArray &answer)
    {
        m_thread.reset(QThread::create([this, on, port, answer] {
            QUdpSocket s;
            const bool bound = s.bind(on, port);
            m_ready.release();
            while (bound && !m_stop) {
                if (!s.waitForReadyRead(50))
                    continue;
                while (s.hasPendingDatagrams()) {
                    const QNetworkDatagram req = s.receiveDatagram();
                    if (req.data() == "PING") {
                        ++requests;
                        s.writeDatagram(answer, req.senderAddress(), req.senderPort());
                    }
                }
            }
        }));
        m_thread->start();
        m_ready.acquire();
    }
    ~Station()
    {
        m_stop = true;
        m_thread->wait();
    }
    std::atomic<int> requests{0};

private:
    QScopedPointer<QThread> m_thread;
    QSemaphore m_ready;
    std::atomic<bool> m_stop{false};
};

}  // namespace

class TestDiscoveryNetns : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void stationFoundWithoutADefaultRoute_data();
    void stationFoundWithoutADefaultRoute();
};

void TestDiscoveryNetns::initTestCase()
{
    if (geteuid() != 0)
        QSKIP("a network namespace needs root");
    if (unshare(CLONE_NEWNET) != 0)
        QSKIP("this machine does not allow a network namespace here");
    QVERIFY(ip({"link", "set", "lo", "up"}));
    if (!ip({"link", "add", "v0", "type", "veth", "peer", "name", "v1"}))
        QSKIP("no virtual cable (veth) on this machine");
    QVERIFY(ip({"addr", "add", "10.77.0.1/24", "brd", "+", "dev", "v0"}));
    QVERIFY(ip({"addr", "add", "10.77.0.2/24", "brd", "+", "dev", "v1"}));
    QVERIFY(ip({"link", "set", "v0", "up"}));
    QVERIFY(ip({"link", "set", "v1", "up"}));
    // The network as the office has it: the all-ones broadcast goes nowhere.
    QUdpSocket probe;
    QVERIFY(probe.bind(QHostAddress::AnyIPv4, 0));
    QTRY_VERIFY(DiscoveryClient().destinations().contains(QHostAddress("10.77.0.255")));
    QCOMPARE(probe.writeDatagram("PING", QHostAddress(QHostAddress::Broadcast), 9), qint64(-1));
}

void TestDiscoveryNetns::stationFoundWithoutADefaultRoute_data()
{
    QTest::addColumn<QString>("listensOn");
    QTest::newRow("interface broadcast") << "10.77.0.255";
    QTest::newRow("this computer") << "127.0.0.1";
}

void TestDiscoveryNetns::stationFoundWithoutADefaultRoute()
{
    QFETCH(QString, listensOn);
    QUdpSocket free;
    QVERIFY(free.bind(QHostAddress::AnyIPv4, 0));
    const quint16 port = free.localPort();
    free.close();
    Station station(QHostAddress(listensOn), port, "10.77.0.1:/srv/velarda/");

    DiscoveryClient client;  // as the programs ask: broadcast
    client.setTarget(QHostAddress(QHostAddress::Broadcast), port);
    client.setWaitMs(300);
    const Result r = client.ask();
    QCOMPARE(r.serverFound, QStringLiteral("S"));
    QCOMPARE(r.serverAddress, QStringLiteral("10.77.0.1"));
    QCOMPARE(discovery::databaseLine(r), QStringLiteral("10.77.0.1:/srv/velarda/VORDALE.FDB"));
    // Heard on several ways, it is still one station.
    QCOMPARE(r.log, QStringList{QStringLiteral("10.77.0.1:/srv/velarda/")});
    QVERIFY(station.requests >= 1);
}

QTEST_GUILESS_MAIN(TestDiscoveryNetns)
#include "tst_discovery_netns.moc"
