// A run saved at the console reaches the results site by itself when the
// automatic publishing is on, and a site that is away changes nothing of
// the save.

#include <QtTest>

#include "LaneFixture.h"
#include "WebAutoPublisher.h"
#include "WebTestSite.h"

class TestWebAfterSave : public QObject {
    Q_OBJECT
private slots:
    void aSavedRunReachesTheSite();
};

void TestWebAfterSave::aSavedRunReachesTheSite()
{
    LaneFixture f;
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    WebTestSite site;
    // What the demo office holds is on the site already.
    for (const char *table : {"campeonato", "categoria", "veiculo", "resultados"})
        f.exec(QStringLiteral("update %1 set web='S'").arg(QLatin1String(table)).toUtf8().constData());
    web::saveConfig({site.base(), 2, true});
    web::WebAutoPublisher pub(QLatin1String(TDM::kConnection), [&] { return f.camp; }, [&] { return f.evento; });
    QObject::connect(f.rec.get(), &RunRecorder::saved, &pub, &web::WebAutoPublisher::runSaved, Qt::QueuedConnection);
    QSignalSpy turns(&pub, &web::WebAutoPublisher::turnFinished);
    pub.loadFromConfig();
    QVERIFY(turns.wait(10000));  // the event goes once
    site.received.clear();

    const int tra = f.categoria("TRA");
    QString pa, pb;
    f.poePar(tra, &pa, &pb);
    SaveRequest r = f.pedido(LaneFixture::corrida(0.2, 8.3), LaneFixture::corrida(0.3, 8.4));
    QVERIFY(f.rec->salvar(r).saved());
    // Nothing went out during the save itself.
    QCOMPARE(site.received.size(), 0);
    QVERIFY(turns.wait(10000));
    const QList<SiteRequest> posts = site.recordPosts();
    QCOMPARE(posts.size(), 2);
    QCOMPARE(posts[0].field(QStringLiteral("TFINAL")), QStringLiteral("8,5"));
    QCOMPARE(f.scalar("select count(*) from resultados where web is distinct from 'S' and sharktank='N'"), 0);

    // Site away: the save is stored all the same, the runs wait.
    site.down();
    f.poePar(tra, &pa, &pb);
    r = f.pedido(LaneFixture::corrida(0.2, 8.1), LaneFixture::corrida(0.3, 8.2));
    QVERIFY(f.rec->salvar(r).saved());
    QVERIFY(turns.wait(10000));
    QCOMPARE(pub.pending(), 2);
    QVERIFY(site.up());
    pub.tmrPublicaTimer();
    QVERIFY(turns.wait(10000));
    QCOMPARE(pub.pending(), 0);
    QCOMPARE(site.recordPosts().size(), 4);
}

QTEST_MAIN(TestWebAfterSave)
#include "tst_web_after_save.moc"
