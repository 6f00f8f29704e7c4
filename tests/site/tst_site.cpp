// The results site over real HTTP on 127.0.0.1: the station's posts and
// their verdicts, what it refuses, the public pages, and the live feed from a
// hub. Every case runs on SQLite and again on a private PostgreSQL cluster.

#include "WebOffice.h"
#include "WebRecords.h"
#include "WebTransfer.h"
#include "SiteFixture.h"
#include "Win1252.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QWebSocket>

class TestSite : public QObject {
    Q_OBJECT
public:
    explicit TestSite(bool postgres) : m_pg(postgres) {}

private:
    bool m_pg;
    std::unique_ptr<PgCluster> m_cluster;
    std::unique_ptr<SiteFixture> f;

    bool sobe(site::Opcoes o = {})
    {
        f = std::make_unique<SiteFixture>();
        return m_pg ? f->sobe(m_cluster->porta(), m_cluster->novoBanco(), o) : f->sobe(0, {}, o);
    }

private slots:
    void initTestCase()
    {
        if (!m_pg)
            return;
        m_cluster = std::make_unique<PgCluster>();
        QString erro;
        if (!m_cluster->inicia(&erro))
            QSKIP(qPrintable(QStringLiteral("sem PostgreSQL para os casos do site: ") + erro));
    }
    void cleanupTestCase() { m_cluster.reset(); }
    void cleanup() { f.reset(); }

    void everyKindIsOkOnceThenExiste()
    {
        QVERIFY(sobe());
        QCOMPARE(f->pede("POST", "/server/online.html", "campo1=1&campo2=2114&MM_insert=form1").primeira(), "ok");
        const QList<QPair<const char *, web::Fields>> posts{
            {"/server/cad_campeonato.php", reg::campeonato(1, "COPA")},
            {"/server/cad_categorias.php", reg::categoria(10, "DT", "DIANTEIRA", 1)},
            {"/server/cad_evento.php", reg::evento(5, "ETAPA", "05/03/2024", 1)},
            {"/server/cad_veiculo.php", reg::veiculo(100, "7", "ANA", 1)},
            {"/server/cad_resultado.php", reg::resultado(1000, 5, 100, 10, "8,5")},
        };
        for (const auto &p : posts)
            QCOMPARE(f->posta(p.first, p.second).primeira(), "ok");
        for (const auto &p : posts) {
            const Resposta r = f->posta(p.first, p.second);
            QCOMPARE(r.primeira(), "existe");
            QCOMPARE(r.status, 200);
        }
        // Same code from another account is another record.
        QCOMPARE(f->posta("/server/cad_campeonato.php", reg::campeonato(1, "COPA"), "OUTRA").primeira(), "ok");
        QCOMPARE(f->guardados(), 6);

        QSqlQuery q(f->server->banco().db());
        QVERIFY(q.exec("select tfinal, data, hora, vel_final, tbonus from resultados"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), 8.5);
        QCOMPARE(q.value(1).toString(), "2024-03-05");
        QCOMPARE(q.value(2).toString(), "14:07:09");
        QCOMPARE(q.value(3).toDouble(), 153.0);
        QVERIFY(q.value(4).isNull());
        QVERIFY(q.exec("select detalhes, patrocinador from campeonato where codigo = 1 order by conta"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("ETAPA ÚNICA"));  // Windows-1252 on the wire
        QCOMPARE(q.value(1).toString(), QString("AUTO PEÇAS"));
    }

    // The site comes back on its data: accounts keep their numbers (the
    // pages' addresses), a new account gets the next one, records stay held.
    void restartKeepsAccountsAndRecords()
    {
        QVERIFY(sobe());
        QCOMPARE(f->posta("/server/cad_campeonato.php", reg::campeonato(1, "COPA")).primeira(), "ok");
        site::Opcoes o;
        o.contas = {QStringLiteral("NOVA"), QStringLiteral("OUTRA"), kConta};
        o.endereco = QHostAddress::LocalHost;
        o.porta = 0;
        o.pasta = f->pasta.path();
        f->server = std::make_unique<site::SiteServer>();
        QString erro;
        QVERIFY2(f->server->inicia(o, &erro), qPrintable(erro));
        QCOMPARE(f->server->banco().conta(kConta), 1);
        QCOMPARE(f->server->banco().conta(QStringLiteral("OUTRA")), 2);
        QCOMPARE(f->server->banco().conta(QStringLiteral("NOVA")), 3);
        QCOMPARE(f->posta("/server/cad_campeonato.php", reg::campeonato(1, "COPA")).primeira(), "existe");
    }

    void refusedPostsStoreNothing_data()
    {
        QTest::addColumn<QByteArray>("caminho");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QByteArray>("tipo");
        QTest::addColumn<int>("status");
        const auto corpo = [](web::Fields campos, const QString &conta = kConta) {
            return web::formBody(web::Fields{{"cadastra", "sim"}, {"MM_insert", "form1"}, {"CONTROLEWEB", conta}} + campos);
        };
        const QByteArray form = "application/x-www-form-urlencoded";
        const QByteArray res = "/server/cad_resultado.php";
        auto sem = [](web::Fields c, const char *nome) {
            c.removeIf([&](const auto &p) { return p.first == QLatin1String(nome); });
            return c;
        };
        auto com = [](web::Fields c, const char *nome, const QString &valor) {
            for (auto &p : c)
                if (p.first == QLatin1String(nome))
                    p.second = valor;
            return c;
        };
        const web::Fields r = reg::resultado(1, 5, 100, 10, "8,5");
        QTest::newRow("conta desconhecida") << res << corpo(r, "INTRUSO") << form << 403;
        QTest::newRow("conta vazia") << res << corpo(r, "") << form << 403;
        QTest::newRow("campo ausente") << res << corpo(sem(r, "TFINAL")) << form << 400;
        QTest::newRow("codigo vazio") << res << corpo(com(r, "CODIGO", "")) << form << 400;
        QTest::newRow("ponto decimal") << res << corpo(com(r, "TFINAL", "8.5")) << form << 400;
        QTest::newRow("numero torto") << res << corpo(com(r, "TFINAL", "8,5,1")) << form << 400;
        QTest::newRow("texto no numero") << res << corpo(com(r, "COD_VEICULO", "1 or 1=1")) << form << 400;
        QTest::newRow("codigo enorme") << res << corpo(com(r, "CODIGO", "99999999999")) << form << 400;
        QTest::newRow("data inexistente") << res << corpo(com(r, "DATA", "31/02/2024")) << form << 400;
        QTest::newRow("data iso") << res << corpo(com(r, "DATA", "2024-03-05")) << form << 400;
        QTest::newRow("hora torta") << res << corpo(com(r, "HORA", "25:00:00")) << form << 400;
        QTest::newRow("campo desconhecido") << res << corpo(r + web::Fields{{"EXTRA", "1"}}) << form << 400;
        QTest::newRow("campo repetido") << res << corpo(r + web::Fields{{"TFINAL", "9"}}) << form << 400;
        QTest::newRow("texto longo") << QByteArray("/server/cad_veiculo.php")
                                     << corpo(com(reg::veiculo(1, "7", "A", 1), "PILOTO", QString(300, 'A'))) << form
                                     << 400;
        QTest::newRow("escape torto") << res << corpo(r) + "&TFINAL=%zz" << form << 400;
        QTest::newRow("escape cortado") << res << corpo(r).replace("TFINAL=8%2C5", "TFINAL=8%2") << form << 400;
        QTest::newRow("byte indefinido") << QByteArray("/server/cad_veiculo.php")
                                         << corpo(reg::veiculo(1, "7", "A", 1)).replace("PILOTO=A", "PILOTO=%8D")
                                         << form << 400;
        QTest::newRow("controle") << QByteArray("/server/cad_veiculo.php")
                                  << corpo(reg::veiculo(1, "7", "A", 1)).replace("PILOTO=A", "PILOTO=A%0AB") << form
                                  << 400;
        QTest::newRow("1 MB") << res << corpo(r) + "&X=" + QByteArray(1024 * 1024, 'a') << form << 413;
        QTest::newRow("sem formulario") << res << corpo(r) << QByteArray("application/json") << 415;
        QTest::newRow("sem cadastra") << res << corpo(r).replace("cadastra=sim", "cadastra=nao") << form << 400;
    }
    void refusedPostsStoreNothing()
    {
        QFETCH(QByteArray, caminho);
        QFETCH(QByteArray, corpo);
        QFETCH(QByteArray, tipo);
        QFETCH(int, status);
        QVERIFY(sobe());
        const Resposta r = f->pede("POST", QString::fromLatin1(caminho), corpo, tipo);
        QCOMPARE(r.status, status);
        QVERIFY(r.primeira().startsWith("erro"));
        QCOMPARE(f->guardados(), 0);
    }

    void postsAreLimitedPerClient()
    {
        site::Opcoes o;
        o.rajada = 5;
        o.postsPorSegundo = 0.5;
        QVERIFY(sobe(o));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(f->posta("/server/cad_campeonato.php", reg::campeonato(i + 1, "C")).primeira(), "ok");
        const Resposta r = f->posta("/server/cad_campeonato.php", reg::campeonato(9, "C"));
        QCOMPARE(r.status, 429);
        QCOMPARE(f->guardados(), 5);
        QCOMPARE(f->get("/").status, 200);  // the pages stay open
    }

    void classificationRanksAsTheStation()
    {
        QVERIFY(sobe());
        QVERIFY(semeia(*f));
        const Resposta r = f->get("/evento?c=1&e=5");
        QCOMPARE(r.status, 200);
        const QString html = QString::fromUtf8(r.corpo);
        // DIANTEIRA: ANA 9.870, CARLA 11.000, the driver named <script> 1:05.123;
        // the jump start and the training run never rank.
        const int ana = html.indexOf("ANA"), carla = html.indexOf("CARLA"), script = html.indexOf("&lt;script&gt;");
        QVERIFY(ana > 0 && carla > ana && script > carla);
        QVERIFY(!html.contains("<script>alert"));
        QVERIFY(html.contains("09.870"));
        QVERIFY(html.contains("1:05.123"));
        QVERIFY(html.contains("01.130"));   // CARLA to the leader
        QVERIFY(html.contains("54.123"));   // the third to the second
        QVERIFY(!html.contains("09.500"));  // the jump start
        QVERIFY(!html.contains("08.100"));  // the training run
        QVERIFY(html.contains("TR - TRASEIRA"));
        QVERIFY(html.contains("12.500"));
        // Same code, another account: not on this event's page.
        QCOMPARE(f->get("/evento?c=2&e=5").status, 404);
    }

    void carPageSearchAndStrangeAddresses()
    {
        QVERIFY(sobe());
        QVERIFY(semeia(*f));
        QString html = QString::fromUtf8(f->get("/carro?c=1&e=5&v=102").corpo);
        QVERIFY(html.contains("#9 CARLA"));
        QVERIFY(html.contains("Queimou"));
        QVERIFY(html.contains("11.000"));
        QCOMPARE(html.count("<article"), 2);
        html = QString::fromUtf8(f->get("/busca?c=1&e=5&n=%238").corpo);
        QVERIFY(html.contains("carro?c=1&amp;e=5&amp;v=101"));
        html = QString::fromUtf8(f->get("/busca?c=1&e=5&n=%27%20or%201%3D1--").corpo);
        QVERIFY(html.contains("Nenhum carro"));
        QVERIFY(html.contains("&#39; or 1=1--") || html.contains("' or 1=1--"));
        QCOMPARE(f->get("/carro?c=1&e=5&v=999").status, 404);
        QCOMPARE(f->get("/evento?c=1&e=1%20or%201=1").status, 404);
        QCOMPARE(f->get("/evento").status, 404);
        QVERIFY(f->get("/estilo.css").corpo.contains("font-size"));
        QVERIFY(f->get("/ao-vivo.js").corpo.contains("WebSocket"));
        const QString inicio = QString::fromUtf8(f->get("/").corpo);
        QVERIFY(inicio.contains("COPA SÃO JOÃO"));
        QVERIFY(!inicio.contains(kConta));  // the account is a key: never on a page
        QVERIFY(!QString::fromUtf8(f->get("/carro?c=1&e=5&v=100").corpo).contains("99999"));  // no phone
    }

    // The station's own transfer, as its "Web" window runs it, fills the
    // site; every record ends marked, and a second pass only meets "existe".
    void theStationsTransferFillsTheSite()
    {
        WebOffice o;
        QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
        const int dt = o.categoria("DT", "DIANTEIRA", 8.5);
        const int ana = o.veiculo("7", QStringLiteral("ANA"));
        const int bia = o.veiculo("9", QStringLiteral("BIA <b>"));
        o.corrida(ana, dt, 9.87);
        o.corrida(bia, dt, 65.123);
        o.corrida(bia, dt, 8.0, QVariant());  // never published: SHARKTANK null
        site::Opcoes op;
        op.contas = {QStringLiteral("conta&chave=1")};
        QVERIFY(sobe(op));
        const QSqlDatabase db = o.t.db();
        const QList<web::WebRecord> registros = web::campeonato(db, o.camp) + web::categorias(db, o.camp) +
                                                web::evento(db, o.evento) + web::veiculos(db, o.camp) +
                                                web::resultados(db, o.evento, o.camp);
        for (int passada = 0; passada < 2; ++passada) {
            web::WebTransfer tr(o.t.connectionName());
            bool fim = false;
            web::TransferSummary s;
            connect(&tr, &web::WebTransfer::finished, this, [&](const web::TransferSummary &r) {
                s = r;
                fim = true;
            });
            QList<web::WebRecord> lista = registros;
            tr.start(f->base(), 5000, lista, web::controleWeb(db), o.camp, {});
            QTRY_VERIFY_WITH_TIMEOUT(fim, 20000);
            QCOMPARE(s.falhas + s.recusados, 0);
            QCOMPARE(passada ? s.existentes : s.aceitos, int(registros.size()));
        }
        QCOMPARE(o.marked("resultados"), 2);
        QCOMPARE(f->guardados(), 7);
        const QString html = QString::fromUtf8(f->get(QStringLiteral("/evento?c=1&e=%1").arg(o.evento)).corpo);
        QVERIFY(html.contains("09.870"));
        QVERIFY(html.contains("1:05.123"));
        QVERIFY(html.contains("BIA &lt;b&gt;"));
        QVERIFY(html.contains("COPA SÃO JOÃO"));
    }

    void liveFeedFollowsAWholeRun()
    {
        QTcpServer hub;
        QVERIFY(hub.listen(QHostAddress::LocalHost, 0));
        site::Opcoes o;
        o.hubHost = QStringLiteral("127.0.0.1");
        o.hubPorta = hub.serverPort();
        QVERIFY(sobe(o));
        QTRY_VERIFY(hub.hasPendingConnections());
        QTcpSocket *estacao = hub.nextPendingConnection();

        QWebSocket ws;
        QList<QJsonObject> recebidos;
        connect(&ws, &QWebSocket::textMessageReceived, this,
                [&](const QString &t) { recebidos << QJsonDocument::fromJson(t.toUtf8()).object(); });
        ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ao-vivo/ws").arg(f->server->porta())));
        QTRY_COMPARE(recebidos.size(), 1);
        QTRY_VERIFY(recebidos.last().value("hub").toBool() || (recebidos.size() > 1));

        const QByteArray bytes = corridaNoHub();
        // Split at an odd place: the stream is cut into messages at "@" only.
        estacao->write(bytes.left(37));
        estacao->flush();
        QTest::qWait(50);
        estacao->write(bytes.mid(37));
        QTRY_VERIFY_WITH_TIMEOUT(recebidos.last().value("lanes").toArray().at(0).toObject().value("vencedor").toBool(),
                                 1000);
        const QJsonObject ult = recebidos.last();
        const QJsonObject la = ult.value("lanes").toArray().at(0).toObject();
        const QJsonObject lb = ult.value("lanes").toArray().at(1).toObject();
        QCOMPARE(ult.value("evento").toString(), QString("1ª ETAPA"));
        QCOMPARE(ult.value("campeonato").toString(), QString("COPA SÃO JOÃO"));
        QCOMPARE(ult.value("fase").toString(), QString("Largada"));
        QCOMPARE(la.value("piloto").toString(), QString("ANA"));
        QCOMPARE(la.value("total").toString(), QString("9,870"));
        QCOMPARE(la.value("velocidade").toString(), QString("152,5"));
        QCOMPARE(lb.value("total").toString(), QString("10,210"));
        QVERIFY(!lb.value("vencedor").toBool());
        QCOMPARE(QJsonDocument::fromJson(f->get("/ao-vivo/estado").corpo).object().value("evento").toString(),
                 QString("1ª ETAPA"));

        // The station going away shows on the page; it comes back by itself.
        delete estacao;
        QTRY_VERIFY(!recebidos.last().value("hub").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(hub.hasPendingConnections(), 5000);
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rc = 0;
    {
        TestSite sqlite(false);
        rc |= QTest::qExec(&sqlite, argc, argv);
    }
    {
        TestSite postgres(true);
        rc |= QTest::qExec(&postgres, argc, argv);
    }
    return rc;
}

#include "tst_site.moc"
