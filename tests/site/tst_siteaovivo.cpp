// The live page's finished pairs: paired from the store's runs with the
// places the station would have given, joined by the pairs the hub tells as
// they are saved, each shown once and the list kept small; the live state as
// JSON; a run's address by its database's identity; the car page's follow
// link. The site cases run on SQLite and again on a private PostgreSQL cluster.

#include "Finalizadas.h"
#include "SiteFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>

namespace {

site::CorridaFeita run(int codigo, int veiculo, const QString &numero, const QString &lado, double total,
                       const QString &hora, const QString &status = "Valido", const QString &bateria = "1",
                       int categoria = 10)
{
    site::CorridaFeita c;
    c.codigo = codigo;
    c.codVeiculo = veiculo;
    c.codCategoria = categoria;
    c.numero = numero;
    c.piloto = QStringLiteral("P") + numero;
    c.categoria = QStringLiteral("DT");
    c.lado = lado;
    c.total = total;
    c.hora = hora;
    c.data = QStringLiteral("2024-03-05");
    c.status = status;
    c.bateria = bateria;
    return c;
}

// The night so far in the store: BETO beats ANA; then ANA beats CARLA's
// jump start with a new best that takes her past BETO.
QList<site::CorridaFeita> noite()
{
    return {run(1001, 100, "7", "Esquerda", 10.5, "14:00:00"), run(1002, 101, "8", "Direita", 10.2, "14:00:01"),
            run(1003, 102, "9", "Esquerda", 99.999, "14:05:00", "Queimou"),
            run(1004, 100, "7", "Direita", 9.9, "14:05:02")};
}

RaceSnapshot salvo(const QString &a, const QString &totalA, const QString &posAntA, const QString &posA,
                   const QString &b, const QString &totalB, const QString &posAntB, const QString &posB)
{
    RaceSnapshot r;
    r.campeonato = QStringLiteral("COPA");
    r.evento = QStringLiteral("1ª ETAPA");
    const QString dados[2][5] = {{a, totalA, posAntA, posA, ""}, {b, totalB, posAntB, posB, ""}};
    for (int i = 0; i < 2; ++i) {
        LaneRun &l = r.lanes[i];
        if (dados[i][0].isEmpty())
            continue;
        l.numero = dados[i][0];
        l.piloto = QStringLiteral("P") + dados[i][0];
        l.categoria = QStringLiteral("DIANTEIRA");
        l.total = dados[i][1];
        l.posAnterior = dados[i][2];
        l.posicao = dados[i][3];
        l.status = QStringLiteral("Valido");
        l.bateria = QStringLiteral("2");
    }
    r.lanes[0].vencedor = !a.isEmpty() && (b.isEmpty() || totalA < totalB);
    r.lanes[1].vencedor = !r.lanes[0].vencedor && !b.isEmpty();
    return r;
}

QJsonObject lado(const QJsonObject &finalizadas, int par, int pista)
{
    return finalizadas.value("pares").toArray().at(par).toObject().value("pistas").toArray().at(pista).toObject();
}

}  // namespace

class TestSiteAoVivo : public QObject {
    Q_OBJECT
public:
    explicit TestSiteAoVivo(bool postgres) : m_pg(postgres) {}

private:
    bool m_pg;
    std::unique_ptr<PgCluster> m_cluster;
    std::unique_ptr<SiteFixture> f;

    bool sobe(site::Opcoes o = {})
    {
        f = std::make_unique<SiteFixture>();
        return m_pg ? f->sobe(m_cluster->porta(), m_cluster->novoBanco(), o) : f->sobe(0, {}, o);
    }
    void posta(const char *caminho, const web::Fields &campos)
    {
        const Resposta r = f->posta(caminho, campos + reg::revisao(reg::kBaseA, 1));
        QVERIFY2(r.primeira() == QLatin1String("ok"), r.corpo.constData());
    }
    void postaCorrida(int cod, int veic, const char *lado, const char *tfinal, const char *hora,
                      const char *status = "Valido")
    {
        posta("/server/cad_resultado.php",
              reg::com(reg::com(reg::resultado(cod, 5, veic, 10, tfinal, status), "LADO_PISTA", lado), "HORA", hora));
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

    void storedRunsArePairedAndPlacedAsTheStationDoes()
    {
        if (m_pg)
            QSKIP("sem banco: uma vez basta");
        QHash<QString, double> melhores;
        const QList<site::ParFeito> pares = site::Finalizadas::pareia(noite(), &melhores);
        QCOMPARE(pares.size(), 2);
        const site::PistaFeita &ana1 = pares[0].pistas[0], &beto = pares[0].pistas[1];
        QCOMPARE(ana1.numero, QString("7"));
        QCOMPARE(beto.numero, QString("8"));
        QVERIFY(beto.vencedor && !ana1.vencedor);
        QCOMPARE(site::margem(pares[0]), QString("0,300"));
        // Both cars are placed after both runs are saved; first runs have no place before.
        QCOMPARE(beto.posicao, QString("1º"));
        QCOMPARE(ana1.posicao, QString("2º"));
        QVERIFY(ana1.posAnterior.isEmpty());
        QCOMPARE(ana1.melhora, 0.0);  // a first run has no best to beat

        const site::PistaFeita &carla = pares[1].pistas[0], &ana2 = pares[1].pistas[1];
        QVERIFY(ana2.vencedor);
        QVERIFY(carla.queimou() && carla.posicao.isEmpty());
        QVERIFY(site::margem(pares[1]).isEmpty());  // nothing to measure against a jump start
        QCOMPARE(ana2.posAnterior, QString("2º"));
        QCOMPARE(ana2.posicao, QString("1º"));
        QVERIFY(qAbs(ana2.melhora - 0.6) < 1e-9);
        QCOMPARE(melhores.value("7"), 9.9);

        // Runs of one lane, or apart in time, stand alone; training runs never place.
        QList<site::CorridaFeita> soltas{run(1, 100, "7", "Esquerda", 10, "15:00:00"),
                                         run(2, 101, "8", "Esquerda", 11, "15:00:01"),
                                         run(3, 102, "9", "Direita", 9, "15:00:07", "Valido", "T")};
        const QList<site::ParFeito> s = site::Finalizadas::pareia(soltas, &melhores);
        QCOMPARE(s.size(), 3);
        QVERIFY(s[2].pistas[1].posicao.isEmpty());
        QVERIFY(s[2].pistas[1].melhora == 0.0);

        // A handicap run quicker on the track than its dial-in (the car's best
        // track time before the pair) breaks out; an ordinary class never does.
        for (const bool handicap : {true, false}) {
            QList<site::CorridaFeita> h{run(1, 100, "7", "Esquerda", 9.0, "16:00:00"),
                                        run(2, 100, "7", "Esquerda", 8.9, "16:05:00"),
                                        run(3, 101, "8", "Direita", 9.5, "16:05:01")};
            h[0].tpista = 6.0;
            h[1].tpista = 5.9;
            h[2].tpista = 6.5;
            for (site::CorridaFeita &c : h)
                c.handicap = handicap;
            QHash<QString, double> m;
            const QList<site::ParFeito> hp = site::Finalizadas::pareia(h, &m);
            QCOMPARE(hp.size(), 2);
            QCOMPARE(hp[1].pistas[0].breakout, handicap);
            QVERIFY(!hp[1].pistas[1].breakout);  // a first run has no dial-in
        }

        // A handicap pair is decided and measured at the line, with the delay
        // its tree held, as the run's slip shows it: 8,900 held 0,700 crosses
        // after 9,500.
        QList<site::CorridaFeita> d{run(1, 100, "7", "Esquerda", 8.9, "17:00:00"),
                                    run(2, 101, "8", "Direita", 9.5, "17:00:01")};
        d[0].dial = 0.7;
        QHash<QString, double> md;
        const QList<site::ParFeito> dp = site::Finalizadas::pareia(d, &md);
        QCOMPARE(dp.size(), 1);
        QVERIFY(dp[0].pistas[1].vencedor && !dp[0].pistas[0].vencedor);
        QCOMPARE(site::margem(dp[0]), QString("0,100"));
    }

    void hubPairsJoinTheStoresOnceAndStayBounded()
    {
        if (m_pg)
            QSKIP("sem banco: uma vez basta");
        site::Finalizadas fin;
        fin.doBanco(noite(), 3, 5);
        // BETO improves on his 10,200 of the store, not enough to pass ANA.
        fin.salvou(salvo("8", "10,000", "2º", "2º", "9", "10,800", "", "3º"));
        QJsonObject j = fin.json();
        QCOMPARE(j.value("c").toInt(), 3);
        QCOMPARE(j.value("pares").toArray().size(), 3);
        const QJsonObject beto = lado(j, 0, 0), carla = lado(j, 0, 1);
        QCOMPARE(beto.value("total").toString(), QString("10,000"));
        QCOMPARE(beto.value("sobe"), QJsonValue(0));
        QCOMPARE(beto.value("pb").toString(), QString("0,200"));
        QCOMPARE(beto.value("bateria").toString(), QString("2"));
        QVERIFY(beto.value("vencedor").toBool());
        QVERIFY(!beto.contains("r"));  // not in the store yet: no slip to open
        QVERIFY(!carla.contains("sobe"));
        QVERIFY(!carla.contains("pb"));  // her only earlier run was a jump start
        QCOMPARE(j.value("pares").toArray().at(0).toObject().value("margem").toString(), QString("0,800"));
        QCOMPARE(lado(j, 1, 1).value("pb").toString(), QString("0,600"));  // the store's ANA, second newest
        QCOMPARE(lado(j, 1, 0).value("queimou").toBool(), true);
        QCOMPARE(lado(j, 1, 0).value("total").toString(), QString());  // 99,999 is no time

        // The same pair saved again, then published: shown once, as the store holds it.
        fin.salvou(salvo("8", "10,000", "2º", "2º", "9", "10,800", "", "3º"));
        QCOMPARE(fin.json().value("pares").toArray().size(), 3);
        QList<site::CorridaFeita> publicada = noite();
        publicada << run(1005, 101, "8", "Esquerda", 10.0, "14:10:00") << run(1006, 102, "9", "Direita", 10.8, "14:10:01");
        fin.doBanco(publicada, 3, 5);
        j = fin.json();
        QCOMPARE(j.value("pares").toArray().size(), 3);
        QCOMPARE(lado(j, 0, 0).value("r").toInt(), 1005);
        QCOMPARE(lado(j, 0, 0).value("pb").toString(), QString("0,200"));
        QCOMPARE(lado(j, 0, 0).value("sobe"), QJsonValue(0));
        QCOMPARE(lado(j, 0, 1).value("posicao").toString(), QString("3º"));

        // A long night: the newest pairs, within the frame's share.
        for (int i = 0; i < 60; ++i)
            fin.salvou(salvo(QString::number(100 + i), QStringLiteral("9,%1").arg(100 + i), "", "1º",
                             QString::number(200 + i), QStringLiteral("11,%1").arg(100 + i), "", "2º"));
        const QJsonArray pares = fin.json().value("pares").toArray();
        QVERIFY(pares.size() <= site::Finalizadas::kMaxPares && pares.size() > 5);
        QVERIFY(QJsonDocument(pares).toJson(QJsonDocument::Compact).size() <= site::Finalizadas::kMaxBytes + 2);
        QCOMPARE(lado(fin.json(), 0, 0).value("numero").toString(), QString("159"));  // newest first

        // Another event starts over.
        fin.limpa();
        QVERIFY(fin.json().value("pares").toArray().isEmpty());
        QVERIFY(!fin.json().contains("c"));
    }

    void aPageOpenedMidEventSeesTheNightAndTheHubsNewPairs()
    {
        QTcpServer hub;
        QVERIFY(hub.listen(QHostAddress::LocalHost, 0));
        site::Opcoes o;
        o.hubHost = QStringLiteral("127.0.0.1");
        o.hubPorta = hub.serverPort();
        QVERIFY(sobe(o));
        posta("/server/cad_campeonato.php", reg::campeonato(1, "COPA SÃO JOÃO"));
        posta("/server/cad_categorias.php", reg::categoria(10, "DT", "DIANTEIRA", 1));
        posta("/server/cad_evento.php", reg::evento(5, "1ª ETAPA", "05/03/2024", 1));
        const QStringList pilotos{"ANA", "BETO", "CARLA"};
        for (int i = 0; i < 3; ++i)
            posta("/server/cad_veiculo.php", reg::veiculo(100 + i, QString::number(7 + i), pilotos[i], 1));
        postaCorrida(1001, 100, "Esquerda", "10,5", "14:00:00");
        postaCorrida(1002, 101, "Direita", "10,2", "14:00:01");
        QTRY_VERIFY(hub.hasPendingConnections());
        QTcpSocket *estacao = hub.nextPendingConnection();

        QWebSocket ws;
        QList<QJsonObject> recebidos;
        connect(&ws, &QWebSocket::textMessageReceived, this,
                [&](const QString &t) { recebidos << QJsonDocument::fromJson(t.toUtf8()).object(); });
        ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ao-vivo/ws").arg(f->server->porta())));
        QTRY_VERIFY(!recebidos.isEmpty());

        // The station's greeting names the event: the night so far comes from the store.
        for (const QString &m : hub::greeting("COPA SÃO JOÃO", "1ª ETAPA", "AUTÓDROMO"))
            estacao->write(win1252::encode(m));
        estacao->flush();
        auto finalizadas = [&] { return recebidos.last().value("finalizadas").toObject(); };
        QTRY_COMPARE(finalizadas().value("pares").toArray().size(), 1);
        QCOMPARE(finalizadas().value("c").toInt(), 1);
        QCOMPARE(finalizadas().value("e").toInt(), 5);
        QCOMPARE(lado(finalizadas(), 0, 1).value("posicao").toString(), QString("1º"));
        QCOMPARE(lado(finalizadas(), 0, 1).value("r").toInt(), 1002);

        // The next pair as the station saves it.
        hub::CarInfo a{"DIANTEIRA", "7", "ANA", "OPALA", "2º", "", "1"};
        hub::CarInfo b{"DIANTEIRA", "9", "CARLA", "CHEVETTE", "", "", "1"};
        QStringList run{hub::nova("E")};
        run << hub::carSequence(hub::LookupMode::Normal, 'A', a) << hub::carSequence(hub::LookupMode::Normal, 'B', b)
            << hub::kLargada << hub::value("F", 'A', "9,900") << hub::value("F", 'B', "10,800")
            << hub::winner(9.9, 10.8) << hub::valid('A') << hub::valid('B') << hub::position('A', "1º")
            << hub::position('B', "3º") << hub::saved("E");
        estacao->write(win1252::encode(run.join(QString())));
        estacao->flush();
        QTRY_COMPARE(finalizadas().value("pares").toArray().size(), 2);
        QJsonObject ana = lado(finalizadas(), 0, 0);
        QCOMPARE(ana.value("total").toString(), QString("9,900"));
        QCOMPARE(ana.value("sobe").toInt(), 1);
        QCOMPARE(ana.value("pb").toString(), QString("0,600"));
        QVERIFY(ana.value("vencedor").toBool());
        QCOMPARE(finalizadas().value("pares").toArray().at(0).toObject().value("margem").toString(), QString("0,900"));

        // The JSON twin is the frame the pages got.
        QTRY_COMPARE(QJsonDocument::fromJson(f->get("/ao-vivo?formato=json").corpo).object(), recebidos.last());
        QVERIFY(f->get("/ao-vivo?formato=json").cabecalhos.value("content-type").startsWith("application/json"));

        // Published afterwards, the pair is still shown once, now with its slip.
        postaCorrida(1003, 100, "Esquerda", "9,9", "14:05:00");
        postaCorrida(1004, 102, "Direita", "10,8", "14:05:01");
        QTRY_VERIFY(lado(finalizadas(), 0, 0).value("r").toInt() == 1003);
        QCOMPARE(finalizadas().value("pares").toArray().size(), 2);
        ana = lado(finalizadas(), 0, 0);
        QCOMPARE(ana.value("pb").toString(), QString("0,600"));
        QCOMPARE(ana.value("sobe").toInt(), 1);
    }

    void aRunIsFoundByItsDatabasesIdentity()
    {
        QVERIFY(sobe());
        posta("/server/cad_campeonato.php", reg::campeonato(1, "COPA"));
        posta("/server/cad_evento.php", reg::evento(5, "1ª ETAPA", "05/03/2024", 1));
        posta("/server/cad_veiculo.php", reg::veiculo(100, "7", "ANA", 1));
        postaCorrida(1001, 100, "Esquerda", "10,5", "14:00:00");
        // Another database of the account holds no run 1001.
        QCOMPARE(f->posta("/server/cad_evento.php", reg::evento(5, "X", "05/03/2024", 1) + reg::revisao(reg::kBaseB, 1))
                     .primeira(),
                 QString("ok"));

        // Upper-case hexadecimal is the same identity.
        QTcpSocket http;
        http.connectToHost(QHostAddress::LocalHost, f->server->porta());
        QVERIFY(http.waitForConnected(5000));
        http.write("GET /corrida?b=" + reg::kBaseA.toUpper().toLatin1() + "&r=1001 HTTP/1.1\r\nHost: x\r\n\r\n");
        QByteArray resposta;
        QTRY_VERIFY((resposta += http.readAll()).contains("\r\n\r\n"));
        QVERIFY2(resposta.startsWith("HTTP/1.1 302 Found\r\n"), resposta.constData());
        const int i = resposta.indexOf("Location: ");
        QVERIFY(i > 0);
        const QByteArray para = resposta.mid(i + 10, resposta.indexOf("\r\n", i) - i - 10);
        QVERIFY2(para.startsWith("/corrida?c=") && para.endsWith("&r=1001"), resposta.constData());
        QVERIFY(f->get(QString::fromLatin1(para)).corpo.contains("Passada de #7 ANA"));

        for (const QString &q : {"/corrida?b=" + reg::kBaseB + "&r=1001", "/corrida?b=" + reg::kBaseA + "&r=9",
                                 QStringLiteral("/corrida?b=nada&r=1001"), "/corrida?b=" + reg::kBaseA + "&r=x"})
            QCOMPARE(f->get(q).status, 404);
        QCOMPARE(f->get("/corrida?b=" + reg::kBaseA + "&r=9&formato=json").corpo.contains("\"erro\""), true);
    }

    void anEmptyAnswerLeavesTheServerFree()
    {
        if (m_pg)
            QSKIP("sem banco: uma vez basta");
        site::HttpServer http;
        site::HttpServer::Config c;
        c.endereco = QHostAddress::LocalHost;
        c.threads = 1;
        QString erro;
        QVERIFY(http.inicia(c, [](const site::Pedido &) {
            site::Pagina p;
            p.status = 302;
            p.tipo = "text/plain";
            p.cabecalhos = "Location: /\r\n";
            return site::Resposta{std::make_shared<const site::Pagina>(p), {}};
        }, &erro));
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, http.porta());
        QVERIFY(s.waitForConnected(5000));
        QByteArray lido;
        // Two answers on one connection, then the server stops (it did not while it spun on nothing).
        s.write("GET /a HTTP/1.1\r\nHost: x\r\n\r\nGET /b HTTP/1.1\r\nHost: x\r\n\r\n");
        QTRY_COMPARE((lido += s.readAll()).count("HTTP/1.1 302"), 2);
        QVERIFY(lido.contains("Content-Length: 0\r\n"));
        http.para();
    }

    void theCarPageOffersToFollowWithoutNeedingItsScript()
    {
        QVERIFY(sobe());
        QVERIFY(semeia(*f));
        const QString pagina = QString::fromUtf8(f->get("/carro?c=1&e=5&v=100").corpo);
        QVERIFY(pagina.contains("href=\"/ao-vivo?seguir=7&amp;nome=ANA\""));
        QVERIFY(pagina.contains("<script src=\"/seguir.js\"></script>"));
        const Resposta js = f->get("/seguir.js");
        QCOMPARE(js.status, 200);
        QVERIFY(js.corpo.contains("velarda.seguidos"));
        // The live page's script reads the same key.
        QVERIFY(f->get("/ao-vivo.js").corpo.contains("velarda.seguidos"));
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rc = 0;
    {
        TestSiteAoVivo sqlite(false);
        rc |= QTest::qExec(&sqlite, argc, argv);
    }
    {
        TestSiteAoVivo postgres(true);
        rc |= QTest::qExec(&postgres, argc, argv);
    }
    return rc;
}

#include "tst_siteaovivo.moc"
