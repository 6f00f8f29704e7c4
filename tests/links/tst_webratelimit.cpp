// A whole season's event (2,000 runs) published in one go against a site
// that keeps a rate limit (a burst, then a steady rate, 429 with
// "Retry-After" beyond it): by the transfer window, the automatic mode and
// velarda-site-publica, with no refusal and nothing left behind.

#include <QtTest>

#include "WebAutoPublisher.h"
#include "WindowOffice.h"

#include <QLabel>
#include <QProcess>

using namespace web;

class TestWebRateLimit : public QObject {
    Q_OBJECT
private slots:
    void aWholeEventGoesThroughInOnePress_data();
    void aWholeEventGoesThroughInOnePress();
};

void TestWebRateLimit::aWholeEventGoesThroughInOnePress_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("window") << "window";
    QTest::newRow("automatic mode") << "automatic";
    QTest::newRow("velarda-site-publica") << "publica";
}

void TestWebRateLimit::aWholeEventGoesThroughInOnePress()
{
    QFETCH(QString, how);
    WindowOffice o;  // one run already saved
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    const int cat = o.categoria("B", "B", 0);
    const int v = o.veiculo("13", QStringLiteral("BIA"));
    constexpr int kRuns = 2000;
    QVERIFY(o.t.db().transaction());
    for (int i = 1; i < kRuns; ++i)
        o.corrida(v, cat, 8 + i / 1000.0);
    QVERIFY(o.t.db().commit());
    // Our site keeps 1,000 then 100 a second; a station on a fast machine
    // outruns that, one on a loaded test machine may not. A tighter limit
    // bites on any machine.
    o.site.burst = 300;
    o.site.perSecond = 60;
    constexpr int kWait = 400000;

    if (how == QLatin1String("window")) {
        o.c<QPushButton>("Button4")->click();
        QTRY_VERIFY_WITH_TIMEOUT(o.c<QPushButton>("Button4")->isEnabled(), kWait);
        QCOMPARE(o.panel(), QStringLiteral("Resultado cadastrado com sucesso."));
    } else if (how == QLatin1String("automatic")) {
        o.frm.reset();  // the automatic mode leaves the site to an open window
        saveConfig({o.site.base(), 5, true});
        WebAutoPublisher pub(o.t.connectionName(), [&] { return o.camp; }, [&] { return o.evento; });
        QSignalSpy turns(&pub, &WebAutoPublisher::turnFinished);
        pub.loadFromConfig();
        QVERIFY(turns.wait(kWait));
        const TransferSummary s = turns.first().first().value<TransferSummary>();
        QCOMPARE(s.recusados, 0);
        QCOMPARE(s.falhas, 0);
        QVERIFY(s.pausas > 0);
        QCOMPARE(pub.pending(), 0);
        pub.setEnabled(false);
    } else {
        QProcess p;
        p.start(qEnvironmentVariable("VELARDA_TEST_BIN") + QStringLiteral("/velarda-site-publica"),
                {o.t.path(), o.site.base()});
        QVERIFY2(p.waitForStarted(5000), qPrintable(p.errorString()));
        // The site answers from this event loop: wait without blocking it.
        QTRY_VERIFY_WITH_TIMEOUT(p.state() == QProcess::NotRunning, kWait);
        const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        QVERIFY2(p.exitCode() == 0, qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("%1 registros no site").arg(kRuns + 6)), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("0 recusados, 0 falhas")), qPrintable(out));
    }
    QVERIFY2(o.site.limited > 0, "the site's limit must have been reached");
    QCOMPARE(o.marked("resultados"), kRuns);
    // Each run accepted once; only the posts the limit turned away went again.
    QCOMPARE(o.site.posts("/server/cad_resultado.php").size() - o.site.limited, kRuns);
}

QTEST_MAIN(TestWebRateLimit)
#include "tst_webratelimit.moc"
