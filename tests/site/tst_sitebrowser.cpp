// The pages in a real browser at a phone's size (390 x 844): headless
// Chromium reads them from the site in this process. With VELARDA_SITE_SHOTS
// set to a folder, the screenshots are kept there (the README's pictures).

#include "SiteFixture.h"

#include <QImage>
#include <QTcpServer>

class TestSiteBrowser : public QObject {
    Q_OBJECT

    QString m_chromium;
    QTemporaryDir m_perfil;
    std::unique_ptr<SiteFixture> f;

    // Runs Chromium with the event loop turning, so the site answers it.
    QByteArray chromium(QStringList args)
    {
        args = QStringList{QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                           QStringLiteral("--hide-scrollbars"), QStringLiteral("--no-first-run"),
                           QStringLiteral("--user-data-dir=") + m_perfil.path(),
                           QStringLiteral("--window-size=390,844")} +
               args;
        QProcess p;
        QEventLoop loop;
        connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        p.start(m_chromium, args);
        loop.exec();
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
        }
        return p.readAllStandardOutput();
    }

    void foto(const QString &caminho, const QString &nome, const QStringList &extra = {})
    {
        const QString pasta = qEnvironmentVariable("VELARDA_SITE_SHOTS", m_perfil.path());
        const QString arq = QDir(pasta).filePath(nome + QStringLiteral(".png"));
        QFile::remove(arq);
        chromium(extra + QStringList{QStringLiteral("--screenshot=") + arq, f->base() + caminho});
        const QImage img(arq);
        QVERIFY2(!img.isNull(), qPrintable(arq));
        QCOMPARE(img.width(), 390);
        QCOMPARE(img.height(), 844);
    }

private slots:
    void initTestCase()
    {
        m_chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (m_chromium.isEmpty())
            QSKIP("chromium não instalado");
    }
    void init()
    {
        f = std::make_unique<SiteFixture>();
        QVERIFY(f->sobe());
        QVERIFY(semeia(*f));
    }
    void cleanup() { f.reset(); }

    void classificationAndCarPagesOnAPhone()
    {
        const QString dom = QString::fromUtf8(chromium({QStringLiteral("--dump-dom"), f->base() + "/evento?c=1&e=5"}));
        QVERIFY2(dom.contains("DT - DIANTEIRA"), qPrintable(dom.left(500)));
        QVERIFY(dom.indexOf("ANA") < dom.indexOf("CARLA"));
        QVERIFY(dom.contains("1:05,123"));
        QVERIFY(dom.contains("&lt;script&gt;alert(1)&lt;/script&gt;"));  // text, never a script
        const QString carro = QString::fromUtf8(chromium({QStringLiteral("--dump-dom"), f->base() + "/carro?c=1&e=5&v=100"}));
        QVERIFY(carro.contains("#7 ANA"));
        QCOMPARE(carro.count("<article"), 2);
        foto("/", "inicio");
        foto("/evento?c=1&e=5", "classificacao");
        foto("/carro?c=1&e=5&v=100", "carro");
        const QString busca = QString::fromUtf8(chromium({QStringLiteral("--dump-dom"), f->base() + "/busca?c=1&e=5&n=%238"}));
        QVERIFY(busca.contains("#8 &lt;script&gt;alert(1)&lt;/script&gt; | OPALA"));
        foto("/busca?c=1&e=5&n=7", "busca");
    }

    void livePageShowsARunFromTheHub()
    {
        QTcpServer hub;
        QVERIFY(hub.listen(QHostAddress::LocalHost, 0));
        f.reset();
        f = std::make_unique<SiteFixture>();
        site::Opcoes o;
        o.hubHost = QStringLiteral("127.0.0.1");
        o.hubPorta = hub.serverPort();
        QVERIFY(f->sobe(0, {}, o));
        QTRY_VERIFY(hub.hasPendingConnections());
        QTcpSocket *estacao = hub.nextPendingConnection();
        estacao->write(corridaNoHub());
        estacao->flush();
        QTRY_VERIFY(f->server->aoVivo().estado().contains("\"vencedor\":true"));
        // The page opens its socket and draws what the site pushes at once.
        const QStringList espera{QStringLiteral("--virtual-time-budget=3000")};
        const QString dom = QString::fromUtf8(chromium(espera + QStringList{QStringLiteral("--dump-dom"), f->base() + "/ao-vivo"}));
        QVERIFY2(dom.contains("9,870"), qPrintable(dom.right(1500)));
        QVERIFY(dom.contains("10,210"));
        QVERIFY(dom.contains("VENCEDOR"));
        QVERIFY(dom.contains("COPA SÃO JOÃO"));
        QVERIFY(dom.contains("<span id=\"luzA\" class=\"Largada\">"));
        foto("/ao-vivo", "ao-vivo", espera);

        // "Salvar" ends the run and "Nova Largada" opens the next: the tree rests after each.
        for (const QStringList &mensagens : {QStringList{hub::valid('A'), hub::valid('B'), hub::position('A', "1º"),
                                                         hub::position('B', "2º"), hub::saved("E")},
                                             QStringList{hub::kAlinhar, hub::kLargada, hub::nova("E")}}) {
            estacao->write(win1252::encode(mensagens.join(QString())));
            estacao->flush();
            QTRY_VERIFY(f->server->aoVivo().estado().contains(mensagens.last().startsWith("Nova") ? "\"fase\":\"\""
                                                                                                   : "\"posicao\":\"2º\""));
            const QString depois = QString::fromUtf8(
                chromium(espera + QStringList{QStringLiteral("--dump-dom"), f->base() + "/ao-vivo"}));
            QVERIFY2(depois.contains("<span id=\"luzA\" class=\"\">") && depois.contains("<span id=\"luzB\" class=\"\">"),
                     qPrintable(depois.right(1500)));
        }
    }
};

QTEST_GUILESS_MAIN(TestSiteBrowser)
#include "tst_sitebrowser.moc"
