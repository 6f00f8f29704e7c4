// Two velarda-site processes on one private PostgreSQL cluster: a post to
// either shows on both (the other's kept page goes), and the live board of
// the one that follows the station's hub reaches pages open on the other.

#include "SiteFixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>

namespace {

// One velarda-site child process with its own data folder pointed at the shared database. The
// destructor stops the process.
struct Processo {
    QProcess p;
    QTemporaryDir pasta;
    quint16 porta = 0;

    bool sobe(int pgPorta, const QString &banco, const QStringList &extras)
    {
        apontaPostgres(pasta.path(), pgPorta, banco);
        // Listening on port 0 and closing again picks a free port to pass to the child.
        QTcpServer livre;
        livre.listen(QHostAddress::LocalHost, 0);
        porta = livre.serverPort();
        livre.close();
        // The child's stderr goes to the test's stderr, while stdout stays readable for the
        // readiness line.
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(qEnvironmentVariable("VELARDA_TEST_BIN") + QStringLiteral("/velarda-site"),
                QStringList{QStringLiteral("--port"), QString::number(porta), QStringLiteral("--data"), pasta.path(),
                            QStringLiteral("--listen"), QStringLiteral("127.0.0.1"), QStringLiteral("--account"), kConta} +
                    extras);
        return p.waitForStarted(5000) && QTest::qWaitFor([this] { return p.readAllStandardOutput().contains("http://") || p.state() != QProcess::Running; }, 10000) &&
               p.state() == QProcess::Running;
    }
    ~Processo()
    {
        // The child first gets terminate and 5 s to exit; after that it is killed.
        p.terminate();
        if (!p.waitForFinished(5000))
            p.kill();
    }
};

Resposta pede(QNetworkAccessManager &nam, quint16 porta, const QByteArray &metodo, const QString &caminho,
              const QByteArray &corpo = {})
{
    // The form content type is set only when there is a body, so GETs go out without one.
    return pedeEm(nam, QStringLiteral("http://127.0.0.1:%1%2").arg(porta).arg(caminho), metodo, corpo,
                  corpo.isEmpty() ? QByteArray() : QByteArray("application/x-www-form-urlencoded"));
}

QByteArray post(const web::Fields &campos)
{
    // Every post carries the fixed form fields and the account ahead of the record's own fields.
    return web::formBody(web::Fields{{"cadastra", "sim"}, {"MM_insert", "form1"}, {"CONTROLEWEB", kConta}} + campos);
}

}  // namespace

class TestSiteCluster : public QObject {
    Q_OBJECT
private slots:
    void twoProcessesOnOneDatabase()
    {
        PgCluster pg;
        QString erro;
        if (!pg.inicia(&erro))
            QSKIP(qPrintable(QStringLiteral("sem PostgreSQL: ") + erro));
        const QString banco = pg.novoBanco();
        QTcpServer hub;
        QVERIFY(hub.listen(QHostAddress::LocalHost, 0));

        Processo a, b;
        // Only a follows the hub; b learns about live boards through the database.
        QVERIFY(a.sobe(pg.porta(), banco, {QStringLiteral("--hub"), QStringLiteral("127.0.0.1:%1").arg(hub.serverPort())}));
        QVERIFY(b.sobe(pg.porta(), banco, {}));
        QNetworkAccessManager nam;
        const QList<QPair<const char *, web::Fields>> registros{
            {"/server/cad_campeonato.php", reg::campeonato(1, "COPA")},
            {"/server/cad_categorias.php", reg::categoria(10, "DT", "DIANTEIRA", 1)},
            {"/server/cad_evento.php", reg::evento(5, "ETAPA", "05/03/2024", 1)},
            {"/server/cad_veiculo.php", reg::veiculo(100, "7", "ANA", 1)},
            {"/server/cad_resultado.php", reg::resultado(1000, 5, 100, 10, "9,87")},
        };
        // Every record is posted to a.
        for (const auto &r : registros)
            QCOMPARE(pede(nam, a.porta, "POST", QLatin1String(r.first), post(r.second)).primeira(), "ok");
        // Both keep the page; a post to b drops a's, and one to a drops b's.
        QVERIFY(pede(nam, a.porta, "GET", "/evento?c=1&e=5").corpo.contains("9,870"));
        QVERIFY(pede(nam, b.porta, "GET", "/evento?c=1&e=5").corpo.contains("9,870"));
        QCOMPARE(pede(nam, b.porta, "POST", "/server/cad_resultado.php", post(reg::resultado(1001, 5, 100, 10, "9,5"))).primeira(), "ok");
        // QTRY is used because a's kept page is dropped only once the notice from b's post crosses
        // the database. The posted 9,5 is shown as 9,500.
        QTRY_VERIFY(pede(nam, a.porta, "GET", "/evento?c=1&e=5").corpo.contains("9,500"));
        // Only b's copy is checked right away, since b took the post itself.
        QVERIFY(pede(nam, b.porta, "GET", "/evento?c=1&e=5").corpo.contains("9,500"));
        QCOMPARE(pede(nam, a.porta, "POST", "/server/cad_resultado.php", post(reg::resultado(1002, 5, 100, 10, "9,25"))).primeira(), "ok");
        QTRY_VERIFY(pede(nam, b.porta, "GET", "/evento?c=1&e=5").corpo.contains("9,250"));

        // The station's run on a's hub, seen on a page open on b.
        QTRY_VERIFY(hub.hasPendingConnections());
        QTcpSocket *estacao = hub.nextPendingConnection();
        QWebSocket ws;
        // The lambda keeps only the latest JSON message from b's live socket.
        QJsonObject ultimo;
        connect(&ws, &QWebSocket::textMessageReceived, this,
                [&](const QString &t) { ultimo = QJsonDocument::fromJson(t.toUtf8()).object(); });
        ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ao-vivo/ws").arg(b.porta)));
        QTRY_VERIFY(ws.state() == QAbstractSocket::ConnectedState);
        estacao->write(corridaNoHub());
        estacao->flush();
        // The board comes from a's hub and reaches b's page within 5 s. It has lane 0 won by ANA
        // and "hub" set.
        QTRY_VERIFY_WITH_TIMEOUT(ultimo.value("lanes").toArray().at(0).toObject().value("vencedor").toBool(), 5000);
        QCOMPARE(ultimo.value("lanes").toArray().at(0).toObject().value("piloto").toString(), QString("ANA"));
        QVERIFY(ultimo.value("hub").toBool());
    }

    // A notice holds under 8,000 bytes: a bigger board (a long night's
    // finished pairs and the call list) still reaches the other processes.
    void aBigBoardReachesTheOtherProcess()
    {
        PgCluster pg;
        QString erro;
        if (!pg.inicia(&erro))
            QSKIP(qPrintable(QStringLiteral("sem PostgreSQL: ") + erro));
        const QString banco = pg.novoBanco();
        const auto abre = [&](const QString &nome) {
            // Distinct connection names let both connections exist at once in QSqlDatabase's
            // registry.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
            db.setHostName(QStringLiteral("127.0.0.1"));
            db.setPort(pg.porta());
            db.setDatabaseName(banco);
            db.setUserName(QStringLiteral("velarda"));
            // On failure the lambda returns an invalid database, so the isOpen check fails.
            return db.open() ? db : QSqlDatabase();
        };
        const QSqlDatabase da = abre(QStringLiteral("quadro-a")), db = abre(QStringLiteral("quadro-b"));
        QVERIFY(da.isOpen() && db.isOpen());
        site::SiteCluster a, b;
        QVERIFY(a.liga(da));
        QVERIFY(b.liga(db));
        QByteArray recebido;
        connect(&b, &site::SiteCluster::quadro, this, [&](const QByteArray &j) { recebido = j; });
        // The boards have 20011, 11 and 9011 bytes: each long string plus 11 bytes of JSON around
        // it. The small board between the two big ones changes recebido, so the third comparison
        // cannot pass on the first board's value.
        for (const QByteArray &quadro : {"{\"fila\":\"" + QByteArray(20000, 'x') + "\"}", QByteArray("{\"fila\":[]}"),
                                         "{\"fila\":\"" + QByteArray(9000, 'y') + "\"}"}) {
            a.aoVivo(quadro);
            QTRY_COMPARE(recebido, quadro);
        }
    }
};

QTEST_GUILESS_MAIN(TestSiteCluster)
#include "tst_sitecluster.moc"
