// How the site serves, over raw sockets on 127.0.0.1: what it refuses from a
// request's head before reading its body, connections left idle, kept pages
// with their tags and compressed forms and the posts that drop them, the
// posts' limit against a client hopping addresses, and the live frame
// reaching every open page.

#include "HubClient.h"
#include "HubLink.h"
#include "RateLimiter.h"
#include "SiteFixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>
#include <arpa/inet.h>
#include <future>
#include <thread>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <zlib.h>

namespace {

struct Troca {
    QByteArray bytes;
    bool fechou = false;  // the site closed the connection
};

// Whole answers in `b` (an interim "100 Continue" does not count).
int completas(const QByteArray &b)
{
    int n = 0;
    qsizetype i = 0;
    for (;;) {
        const qsizetype fim = b.indexOf("\r\n\r\n", i);
        if (fim < 0)
            return n;
        const QByteArray cabeca = b.mid(i, fim - i).toLower();
        qsizetype tam = 0;
        const qsizetype cl = cabeca.indexOf("content-length:");
        if (cl >= 0)
            tam = cabeca.mid(cl + 15, cabeca.indexOf("\r\n", cl) - cl - 15).trimmed().toLongLong();
        if (fim + 4 + tam > b.size())
            return n;
        if (!cabeca.startsWith("http/1.1 100"))
            ++n;
        i = fim + 4 + tam;
    }
}

// One raw exchange on a thread of its own. Ends at `respostas` whole answers,
// at the site's close, or after `limiteMs`; `partes` are sent `pausaMs` apart.
std::future<Troca> comeca(quint16 porta, const QList<QByteArray> &partes, int respostas, int limiteMs, int pausaMs = 0)
{
    return std::async(std::launch::async, [=] {
        Troca t;
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(porta);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
            ::close(fd);
            t.fechou = true;
            return t;
        }
        for (const QByteArray &p : partes) {
            if (!p.isEmpty())
                (void)!::send(fd, p.constData(), size_t(p.size()), MSG_NOSIGNAL);
            if (pausaMs)
                std::this_thread::sleep_for(std::chrono::milliseconds(pausaMs));
        }
        QElapsedTimer r;
        r.start();
        while (completas(t.bytes) < respostas && r.elapsed() < limiteMs) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            char buf[65536];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) {
                t.fechou = true;
                break;
            }
            t.bytes.append(buf, n);
        }
        ::close(fd);
        return t;
    });
}

// The event loop keeps turning meanwhile: the site reads its database here.
Troca termina(std::future<Troca> &fut)
{
    while (fut.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return fut.get();
}

Troca troca(quint16 porta, const QList<QByteArray> &partes, int respostas, int limiteMs, int pausaMs = 0)
{
    std::future<Troca> f = comeca(porta, partes, respostas, limiteMs, pausaMs);
    return termina(f);
}

QByteArray get(const QByteArray &alvo, const QByteArray &extras = {})
{
    return "GET " + alvo + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extras + "\r\n";
}

QByteArray cabecalho(const QByteArray &resposta, const QByteArray &nome)
{
    for (const QByteArray &l : resposta.left(resposta.indexOf("\r\n\r\n")).split('\n'))
        if (l.toLower().startsWith(nome.toLower() + ':'))
            return l.mid(nome.size() + 1).trimmed();
    return {};
}

int status(const QByteArray &resposta) { return resposta.mid(9, 3).toInt(); }
QByteArray corpo(const QByteArray &resposta) { return resposta.mid(resposta.indexOf("\r\n\r\n") + 4); }

QByteArray gunzip(const QByteArray &z)
{
    z_stream s{};
    inflateInit2(&s, 15 + 16);
    QByteArray out(4 * 1024 * 1024, Qt::Uninitialized);
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(z.constData()));
    s.avail_in = uInt(z.size());
    s.next_out = reinterpret_cast<Bytef *>(out.data());
    s.avail_out = uInt(out.size());
    const int rc = inflate(&s, Z_FINISH);
    out.truncate(qsizetype(s.total_out));
    inflateEnd(&s);
    return rc == Z_STREAM_END ? out : QByteArray();
}

}  // namespace

class TestSiteServe : public QObject {
    Q_OBJECT
    std::unique_ptr<SiteFixture> f;

    bool sobe(site::Opcoes o = {})
    {
        f = std::make_unique<SiteFixture>();
        return f->sobe(0, {}, o);
    }

private slots:
    void cleanup() { f.reset(); }

    // Each is answered from the head alone: the body is never sent, and
    // the site answers anyway, then closes.
    void refusedFromTheHead_data()
    {
        QTest::addColumn<QByteArray>("cabeca");
        QTest::addColumn<int>("esperado");
        const QByteArray post = "POST /server/cad_resultado.php HTTP/1.1\r\nHost: x\r\n"
                                "Content-Type: application/x-www-form-urlencoded\r\n";
        QTest::newRow("512 MB") << post + "Content-Length: 536870912\r\n\r\n" << 413;
        QTest::newRow("um byte além") << post + "Content-Length: 16385\r\n\r\n" << 413;
        QTest::newRow("com Expect") << post + "Expect: 100-continue\r\nContent-Length: 536870912\r\n\r\n" << 413;
        QTest::newRow("em pedaços") << post + "Transfer-Encoding: chunked\r\n\r\n" << 411;
        QTest::newRow("tamanhos diferentes") << post + "Content-Length: 10\r\nContent-Length: 20\r\n\r\n" << 400;
        QTest::newRow("tamanho negativo") << post + "Content-Length: -1\r\n\r\n" << 400;
        QTest::newRow("cabeçalho enorme") << "GET / HTTP/1.1\r\nX: " + QByteArray(20000, 'a') + "\r\n\r\n" << 431;
        QTest::newRow("linha torta") << QByteArray("GET /\r\n\r\n") << 400;
    }
    void refusedFromTheHead()
    {
        QFETCH(QByteArray, cabeca);
        QFETCH(int, esperado);
        QVERIFY(sobe());
        const Troca t = troca(f->server->porta(), {cabeca}, 1, 5000);
        QCOMPARE(status(t.bytes), esperado);
        QCOMPARE(cabecalho(t.bytes, "Connection"), QByteArray("close"));
        QCOMPARE(f->guardados(), 0);
    }

    // A body within the limit that a client announces with Expect is asked
    // for, then read and stored.
    void bodyWithinTheLimitAfterContinue()
    {
        QVERIFY(sobe());
        const QByteArray body = web::formBody(web::Fields{{"cadastra", "sim"}, {"MM_insert", "form1"}, {"CONTROLEWEB", kConta}} +
                                              reg::campeonato(1, "COPA"));
        const QByteArray cabeca = "POST /server/cad_campeonato.php HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
                                  "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\n\r\n";
        const Troca t = troca(f->server->porta(), {cabeca, body}, 1, 5000, 200);
        QVERIFY2(t.bytes.startsWith("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200"), t.bytes.constData());
        QVERIFY(t.bytes.endsWith("ok\n"));
        QCOMPARE(f->guardados(), 1);
    }

    // Silent, half a request, or done and kept open: all closed after the
    // time-out, and the site forgets them; a busy one is served meanwhile.
    void idleConnectionsAreClosed()
    {
        site::Opcoes o;
        o.ociosoMs = 300;
        QVERIFY(sobe(o));
        const quint16 p = f->server->porta();
        std::future<Troca> silenciosa = comeca(p, {}, 1, 8000);
        std::future<Troca> metade = comeca(p, {"GET / HTTP/1.1\r\nHo"}, 1, 8000);
        // Two requests in one write, both answered, then the connection idles.
        const Troca servida = troca(p, {get("/estilo.css") + get("/ao-vivo.js")}, 3, 8000);
        QCOMPARE(completas(servida.bytes), 2);
        QVERIFY(servida.fechou);
        QVERIFY(termina(silenciosa).fechou);
        const Troca m = termina(metade);
        QVERIFY(m.fechou);
        QVERIFY(m.bytes.isEmpty());
        QTRY_COMPARE(f->server->conexoes(), 0);
    }

    void pagesAreKeptTaggedAndCompressed_data()
    {
        QTest::addColumn<QByteArray>("aceita");
        QTest::addColumn<bool>("gzip");
        QTest::newRow("gzip") << QByteArray("gzip") << true;
        QTest::newRow("lista") << QByteArray("deflate, gzip;q=0.5, br") << true;
        QTest::newRow("recusado") << QByteArray("gzip;q=0, deflate") << false;
        QTest::newRow("outro") << QByteArray("deflate") << false;
        QTest::newRow("nenhum") << QByteArray() << false;
    }
    void pagesAreKeptTaggedAndCompressed()
    {
        QFETCH(QByteArray, aceita);
        QFETCH(bool, gzip);
        QVERIFY(sobe());
        QVERIFY(semeia(*f));
        const quint16 p = f->server->porta();
        const QByteArray alvo = "/evento?c=1&e=5";
        const QByteArray plano = corpo(troca(p, {get(alvo)}, 1, 5000).bytes);
        QVERIFY(plano.contains("9,870"));
        const QByteArray extra = aceita.isEmpty() ? QByteArray() : "Accept-Encoding: " + aceita + "\r\n";
        const QByteArray r = troca(p, {get(alvo, extra)}, 1, 5000).bytes;
        QCOMPARE(status(r), 200);
        QCOMPARE(cabecalho(r, "Content-Encoding") == "gzip", gzip);
        QCOMPARE(gzip ? gunzip(corpo(r)) : corpo(r), plano);
        QCOMPARE(cabecalho(r, "Vary"), QByteArray("Accept-Encoding"));

        // The tag answers without a body, on the same kept-alive connection too.
        const QByteArray tag = cabecalho(r, "ETag");
        QVERIFY(!tag.isEmpty());
        const QByteArray condicional = get(alvo, extra + "If-None-Match: " + tag + "\r\n");
        const Troca duas = troca(p, {condicional + condicional}, 2, 5000);
        QCOMPARE(completas(duas.bytes), 2);
        QCOMPARE(status(duas.bytes), 304);
        QCOMPARE(cabecalho(duas.bytes, "ETag"), tag);
        QVERIFY(cabecalho(duas.bytes, "Content-Length").isEmpty());
        QVERIFY(duas.bytes.endsWith("\r\n\r\n"));

        // A post of this account drops its page: the new time shows, the old tag is stale.
        QCOMPARE(f->posta("/server/cad_resultado.php", reg::resultado(2000, 5, 100, 10, "9,5")).primeira(), "ok");
        const QByteArray depois = troca(p, {condicional}, 1, 5000).bytes;
        QCOMPARE(status(depois), 200);
        const QByteArray novo = gzip ? gunzip(corpo(depois)) : corpo(depois);
        QVERIFY(novo.contains("9,500"));
        QVERIFY(cabecalho(depois, "ETag") != tag);
    }

    // A post from another station database, of another account or of the
    // same one, leaves the page kept: the same bytes, no new render.
    void anotherDatabasesPostKeepsThePage_data()
    {
        QTest::addColumn<bool>("mesmaConta");
        QTest::newRow("outra conta") << false;
        QTest::newRow("outro banco da conta") << true;
    }
    void anotherDatabasesPostKeepsThePage()
    {
        QFETCH(bool, mesmaConta);
        const QString conta = mesmaConta ? QString(kConta) : QStringLiteral("OUTRA");
        const web::Fields revisao = mesmaConta ? reg::revisao(reg::kBaseB, 1) : web::Fields();
        QVERIFY(sobe());
        QVERIFY(semeia(*f));
        const quint16 p = f->server->porta();
        const QByteArray antes = troca(p, {get("/evento?c=1&e=5")}, 1, 5000).bytes;
        const std::shared_ptr<const site::Pagina> guardada = f->server->cache().pega("/evento/1/5");
        QVERIFY(guardada);
        QCOMPARE(f->posta("/server/cad_campeonato.php", reg::campeonato(1, "OUTRA COPA") + revisao, conta).primeira(), "ok");
        QCOMPARE(f->server->cache().pega("/evento/1/5"), guardada);
        QVERIFY(!f->server->cache().pega("/"));  // the start page lists every database
        QCOMPARE(cabecalho(troca(p, {get("/evento?c=1&e=5")}, 1, 5000).bytes, "ETag"), cabecalho(antes, "ETag"));
        QVERIFY(troca(p, {get("/")}, 1, 5000).bytes.contains("OUTRA COPA"));
    }

    // Our stations' posts name their database: a corrected run drops that
    // database's kept pages, the classification and the run's own page, also
    // when the account has another database (its number is not the account's).
    void aCorrectionDropsItsDatabasesPages()
    {
        QVERIFY(sobe());
        QVERIFY(semeia(*f));
        const web::Fields v1 = reg::revisao(reg::kBaseA, 1);
        for (const auto &r : QList<QPair<const char *, web::Fields>>{
                 {"/server/cad_campeonato.php", reg::campeonato(1, "COPA")},
                 {"/server/cad_categorias.php", reg::categoria(10, "DT", "DIANTEIRA", 1)},
                 {"/server/cad_evento.php", reg::evento(5, "ETAPA", "05/03/2024", 1)},
                 {"/server/cad_veiculo.php", reg::veiculo(100, "7", "ANA", 1)},
                 {"/server/cad_resultado.php", reg::resultado(1000, 5, 100, 10, "9,87")}})
            QCOMPARE(f->posta(r.first, r.second + v1).primeira(), "ok");
        const int c = f->server->banco().fonte(f->server->banco().conta(kConta), reg::kBaseA);
        QVERIFY(c != f->server->banco().conta(kConta));
        const quint16 p = f->server->porta();
        const QByteArray evento = get(QStringLiteral("/evento?c=%1&e=5").arg(c).toLatin1());
        const QByteArray corrida = get(QStringLiteral("/corrida?c=%1&r=1000").arg(c).toLatin1());
        QVERIFY(corpo(troca(p, {evento}, 1, 5000).bytes).contains("9,870"));
        QVERIFY(!corpo(troca(p, {corrida}, 1, 5000).bytes).contains("Corrigida"));
        QCOMPARE(f->posta("/server/cad_resultado.php",
                          reg::resultado(1000, 5, 100, 10, "9,5") + reg::revisao(reg::kBaseA, 2)).primeira(), "ok");
        const QByteArray depois = corpo(troca(p, {evento}, 1, 5000).bytes);
        QVERIFY(depois.contains("9,500") && !depois.contains("9,870"));
        QVERIFY(corpo(troca(p, {corrida}, 1, 5000).bytes).contains("Corrigida"));
    }

    // A client hopping addresses within its networks gets a few bursts at
    // most; a small table flooded by other networks never hands back a
    // bucket that a forgotten entry would have filled.
    void postLimitHoldsAcrossAddresses()
    {
        const int rajada = 50;
        {
            site::RateLimiter l(1, rajada);
            int v4 = 0, v6 = 0;
            for (int i = 0; i < 10000; ++i) {
                v4 += l.permite(site::Endereco::deTexto(QStringLiteral("10.1.%1.%2").arg(i / 250).arg(i % 250 + 1)), 0);
                v6 += l.permite(site::Endereco::deTexto(QStringLiteral("2001:db8:7:%1::%2").arg(i, 0, 16).arg(i % 7 + 1)), 0);
            }
            QVERIFY2(v4 <= 4 * rajada, qPrintable(QString::number(v4)));
            QVERIFY2(v6 <= 4 * rajada, qPrintable(QString::number(v6)));
            QVERIFY(v4 >= rajada && v6 >= rajada);
            QVERIFY(l.permite(site::Endereco::deTexto(QStringLiteral("192.168.0.9")), 0));  // others still post
            QVERIFY(!l.permite(site::Endereco::deTexto(QStringLiteral("10.1.0.1")), 0));
            int espera = 0;
            QVERIFY(!l.permite(site::Endereco::deTexto(QStringLiteral("10.1.0.1")), 500, &espera));
            QCOMPARE(espera, 1);
            QVERIFY(l.permite(site::Endereco::deTexto(QStringLiteral("10.1.0.1")), 2000));  // refilled with time
        }
        {
            site::RateLimiter l(1, rajada, 4, 64);
            const site::Endereco a = site::Endereco::deTexto(QStringLiteral("10.9.9.9"));
            while (l.permite(a, 0)) {
            }
            for (int i = 0; i < 10000; ++i)
                l.permite(site::Endereco::deTexto(QStringLiteral("%1.%2.0.1").arg(i / 200 + 20).arg(i % 200)), 0);
            QVERIFY(!l.permite(a, 0));
        }
    }

    // One change of the board reaches every open page, the same bytes to
    // each; a page that talks is closed; pages that leave are forgotten.
    void liveFrameReachesEveryPage()
    {
        QTcpServer hub;
        QVERIFY(hub.listen(QHostAddress::LocalHost, 0));
        site::Opcoes o;
        o.hubHost = QStringLiteral("127.0.0.1");
        o.hubPorta = hub.serverPort();
        o.maxNavegadores = 300;
        QVERIFY(sobe(o));
        QTRY_VERIFY(hub.hasPendingConnections());
        QTcpSocket *estacao = hub.nextPendingConnection();

        const int n = 300;
        std::vector<std::unique_ptr<QWebSocket>> paginas;
        std::vector<QString> ultima(n + 1);
        for (int i = 0; i <= n; ++i) {
            paginas.push_back(std::make_unique<QWebSocket>());
            connect(paginas.back().get(), &QWebSocket::textMessageReceived, this, [&ultima, i](const QString &m) { ultima[size_t(i)] = m; });
            paginas.back()->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ao-vivo/ws").arg(f->server->porta())));
        }
        QTRY_COMPARE_WITH_TIMEOUT(f->server->navegadores(), n, 10000);
        // One over the limit is turned away.
        QTRY_COMPARE(std::count_if(paginas.begin(), paginas.end(), [](const auto &w) { return w->state() == QAbstractSocket::ConnectedState; }), long(n));

        estacao->write(corridaNoHub());
        estacao->flush();
        const auto venceu = [&] {
            return std::count_if(ultima.begin(), ultima.end(), [](const QString &m) { return m.contains("\"vencedor\":true"); });
        };
        QTRY_COMPARE_WITH_TIMEOUT(venceu(), long(n), 10000);
        QString primeira;
        for (const QString &m : ultima)
            if (!m.isEmpty() && primeira.isEmpty())
                primeira = m;
        QCOMPARE(std::count(ultima.begin(), ultima.end(), primeira), long(n));

        QWebSocket *falante = nullptr;
        for (auto &w : paginas)
            if (w->state() == QAbstractSocket::ConnectedState)
                falante = w.get();
        falante->sendTextMessage(QStringLiteral("olá"));
        QTRY_COMPARE(f->server->navegadores(), n - 1);
        paginas.clear();
        QTRY_COMPARE(f->server->navegadores(), 0);
        QTRY_COMPARE(f->server->conexoes(), 0);
    }

    // Anyone on the track's network can write to the hub: the page follows
    // the station's own feed only.
    void livePageFollowsOnlyTheStation()
    {
        HubLink estacao;
        estacao.setPort(0);
        QVERIFY(estacao.open());
        QTRY_VERIFY(estacao.client().isConnected());
        site::Opcoes o;
        o.hubHost = QStringLiteral("127.0.0.1");
        o.hubPorta = estacao.server().feedPort();
        QVERIFY(sobe(o));
        QTRY_COMPARE(estacao.server().feedClientCount(), 1);

        QTcpSocket intruso;
        intruso.connectToHost(QHostAddress::LocalHost, estacao.server().port());
        QVERIFY(intruso.waitForConnected(5000));
        intruso.write("Nova:E@pilA:INTRUSO@FA:1,000@GanhaA:s@");
        intruso.flush();
        QTest::qWait(100);
        estacao.client().send(corridaNoHub());
        QTRY_VERIFY(f->server->aoVivo().estado().contains("\"vencedor\":true"));
        const QByteArray estado = f->server->aoVivo().estado();
        QVERIFY(estado.contains("ANA"));
        QVERIFY(estado.contains("9,870"));
        QVERIFY(!estado.contains("INTRUSO"));
    }

    // The track's site carries the station's feed to a hosted one in posts it
    // makes itself: it waits for a hosted site that is not up yet, gets
    // through once it is, and the next change follows within a second. A
    // post under another key shows nothing.
    void liveFeedRelayedToAHostedSite()
    {
        QTcpServer hub;
        QVERIFY(hub.listen(QHostAddress::LocalHost, 0));
        QTcpServer reserva;
        QVERIFY(reserva.listen(QHostAddress::LocalHost, 0));
        const quint16 portaHospedada = reserva.serverPort();
        reserva.close();
        site::Opcoes pista;
        pista.hubHost = QStringLiteral("127.0.0.1");
        pista.hubPorta = hub.serverPort();
        pista.relay = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(portaHospedada));
        QVERIFY(sobe(pista));
        QTRY_VERIFY(hub.hasPendingConnections());
        QTcpSocket *estacao = hub.nextPendingConnection();
        estacao->write(corridaNoHub());
        estacao->flush();
        QTRY_VERIFY(f->server->aoVivo().estado().contains("\"vencedor\":true"));
        QTest::qWait(300);

        QTemporaryDir pasta;
        site::Opcoes o;
        o.endereco = QHostAddress::LocalHost;
        o.porta = portaHospedada;
        o.pasta = pasta.path();
        o.contas = {kConta};
        site::SiteServer hospedado;
        QString erro;
        QVERIFY2(hospedado.inicia(o, &erro), qPrintable(erro));
        QTRY_VERIFY_WITH_TIMEOUT(hospedado.aoVivo().estado().contains("\"vencedor\":true"), 5000);
        QVERIFY(hospedado.aoVivo().estado().contains("ANA"));
        QVERIFY(hospedado.aoVivo().hubConectado());

        estacao->write(win1252::encode(hub::nova("E") + QStringLiteral("pilA:JOÃO@")));
        estacao->flush();
        QTRY_VERIFY_WITH_TIMEOUT(QString::fromUtf8(hospedado.aoVivo().estado()).contains(QStringLiteral("JOÃO")), 1000);

        const QByteArray intruso = "CONTROLEWEB=INTRUSO&texto=" + QByteArray("pilB:FALSO@").toPercentEncoding();
        QNetworkRequest req(QUrl(QStringLiteral("http://127.0.0.1:%1/ao-vivo/estacao").arg(portaHospedada)));
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        QNetworkReply *r = f->nam.post(req, intruso);
        QTRY_VERIFY(r->isFinished());
        QCOMPARE(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 403);
        r->deleteLater();
        QVERIFY(!hospedado.aoVivo().estado().contains("FALSO"));
    }
};

QTEST_GUILESS_MAIN(TestSiteServe)
#include "tst_siteserve.moc"
