// The pages in a real browser at a phone's size (390 x 844): headless
// Chromium reads them from the site in this process. With VELARDA_SITE_SHOTS
// set to a folder, the screenshots are kept there (the README's pictures).

#include "ChaveFixture.h"
#include "SiteFixture.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>

class TestSiteBrowser : public QObject {
    Q_OBJECT

    QString m_chromium;
    QTemporaryDir m_perfil;
    std::unique_ptr<SiteFixture> f;

    // Runs Chromium with the event loop turning, so the site answers it.
    QByteArray chromium(QStringList args)
    {
        // The fixed flags come first and the caller's arguments follow them. The 390 x 844 window
        // is the phone viewport whose size foto checks in every screenshot.
        args = QStringList{QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                           QStringLiteral("--hide-scrollbars"), QStringLiteral("--no-first-run"),
                           QStringLiteral("--user-data-dir=") + m_perfil.path(),
                           QStringLiteral("--window-size=390,844")} +
               args;
        QProcess p;
        // A local event loop is used instead of waitForFinished. The site runs in this same thread
        // and must keep answering Chromium's requests while the browser loads the page. A blocking
        // wait would leave the page without responses.
        QEventLoop loop;
        connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        // This is the upper bound on one Chromium run: after 30 s the loop quits whether or not
        // the process has finished.
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        p.start(m_chromium, args);
        loop.exec();
        // The timer fired before Chromium exited, so the process is killed and reaped. The
        // QProcess is then not destroyed while still running.
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
        }
        // For --dump-dom runs, stdout holds the serialized page, which the tests search as text.
        return p.readAllStandardOutput();
    }

    // Saves a screenshot of base() + caminho as nome.png and checks it has the phone's 390 x 844
    // size. Any extra flags, such as a virtual time budget, go before the screenshot flag.
    void foto(const QString &caminho, const QString &nome, const QStringList &extra = {})
    {
        // Without VELARDA_SITE_SHOTS the shots land in the temporary profile folder and are
        // removed with it.
        const QString pasta = qEnvironmentVariable("VELARDA_SITE_SHOTS", m_perfil.path());
        const QString arq = QDir(pasta).filePath(nome + QStringLiteral(".png"));
        // An older file with the same name is removed first, so a leftover picture cannot pass the
        // isNull check when Chromium failed to write one.
        QFile::remove(arq);
        chromium(extra + QStringList{QStringLiteral("--screenshot=") + arq, f->base() + caminho});
        const QImage img(arq);
        QVERIFY2(!img.isNull(), qPrintable(arq));
        QCOMPARE(img.width(), 390);
        QCOMPARE(img.height(), 844);
    }

    // A fresh site that follows a station's hub played by the test.
    bool sobeComHub(QTcpServer &hub)
    {
        // Port 0 makes the system pick a free port; serverPort() then tells the site where its hub
        // is.
        if (!hub.listen(QHostAddress::LocalHost, 0))
            return false;
        // This replaces the site made and seeded by init, so the caller seeds the new one itself.
        // The hub must already be listening before the site starts.
        f = std::make_unique<SiteFixture>();
        site::Opcoes o;
        o.hubHost = QStringLiteral("127.0.0.1");
        o.hubPorta = hub.serverPort();
        return f->sobe(0, {}, o);
    }

private slots:
    void initTestCase()
    {
        // Skipping in initTestCase skips every test of the class when no chromium is on the PATH.
        m_chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (m_chromium.isEmpty())
            QSKIP("chromium não instalado");
    }
    void init()
    {
        // Each test starts from a new site seeded by semeia, and cleanup drops it.
        f = std::make_unique<SiteFixture>();
        QVERIFY(f->sobe());
        QVERIFY(semeia(*f));
    }
    void cleanup() { f.reset(); }

    void classificationAndCarPagesOnAPhone()
    {
        // The classification page for championship 1, event 5: the heading shows the class, ANA is
        // ranked above CARLA, and times are shown with a comma and three decimals.
        const QString dom = QString::fromUtf8(chromium({QStringLiteral("--dump-dom"), f->base() + "/evento?c=1&e=5"}));
        QVERIFY2(dom.contains("DT - DIANTEIRA"), qPrintable(dom.left(500)));
        QVERIFY(dom.indexOf("ANA") < dom.indexOf("CARLA"));
        QVERIFY(dom.contains("1:05,123"));
        // A seeded name holding a script tag must come out as escaped text in the DOM.
        QVERIFY(dom.contains("&lt;script&gt;alert(1)&lt;/script&gt;"));  // text, never a script
        const QString carro = QString::fromUtf8(chromium({QStringLiteral("--dump-dom"), f->base() + "/carro?c=1&e=5&v=100"}));
        QVERIFY(carro.contains("#7 ANA"));
        QCOMPARE(carro.count("<article"), 2);
        foto("/", "inicio");
        foto("/evento?c=1&e=5", "classificacao");
        // %23 is an encoded '#', so the search asks for car number 8. Its row shows the number,
        // the escaped name and the car after a bar.
        const QString busca = QString::fromUtf8(chromium({QStringLiteral("--dump-dom"), f->base() + "/busca?c=1&e=5&n=%238"}));
        QVERIFY(busca.contains("#8 &lt;script&gt;alert(1)&lt;/script&gt; | OPALA"));
        foto("/busca?c=1&e=5&n=7", "busca");
    }

    // A second event with a handicap class: ANA (#7) then has two events.
    void slipAndHistoryOnAPhone()
    {
        bool ok = true;
        // The lambda only posts while ok is still true (the && short-circuits). After the first
        // failure the remaining posts are skipped, and the single QVERIFY(ok) below reports the
        // failure.
        const auto posta = [&](const char *caminho, const web::Fields &campos) {
            ok = ok && f->posta(caminho, campos).primeira() == QLatin1String("ok");
        };
        posta("/server/cad_evento.php", reg::evento(6, "2ª ETAPA", "09/04/2024", 1) +
                                            web::Fields{{"COMPRIMENTO_PISTA", "201"}, {"PARCIAL01", "60"}, {"PARCIAL02", "100"}});
        posta("/server/cad_categorias.php",
              reg::categoria(12, "HC", "HANDICAP", 1) + web::Fields{{"TREE_MODE", "2"}, {"DIAL_AUTO", "S"}});
        // Builds one result for event 6, class 12. reg::com overrides the lane, time, reaction,
        // track time and date fields, and DIAL is appended last.
        const auto corrida = [&](int cod, int veic, const char *lado, const char *hora, const char *reacao,
                                 const char *pista, const char *total, const char *dial) {
            web::Fields r = reg::resultado(cod, 6, veic, 12, total);
            for (const auto &[nome, valor] : {std::pair{"LADO_PISTA", lado}, {"HORA", hora}, {"REACAO", reacao},
                                              {"TPISTA", pista}, {"DATA", "09/04/2024"}})
                r = reg::com(r, nome, QString::fromLatin1(valor));
            posta("/server/cad_resultado.php", r + web::Fields{{"DIAL", QString::fromLatin1(dial)}});
        };
        // Two pairs are formed by time, one second apart on opposite lanes: 2001/2002 at 10:00 and
        // 2003/2004 at 10:30. Only run 2004 carries a dial.
        corrida(2001, 103, "Esquerda", "10:00:00", "0,25", "10,25", "10,5", "");
        corrida(2002, 102, "Direita", "10:00:01", "0,2", "10,55", "10,75", "");
        corrida(2003, 100, "Esquerda", "10:30:00", "0,25", "10,3", "10,55", "");
        corrida(2004, 102, "Direita", "10:30:01", "0,2", "10,25", "10,45", "0,3");
        QVERIFY(ok);
        const QString folha = QString::fromUtf8(chromium({QStringLiteral("--dump-dom"), f->base() + "/corrida?c=1&r=2004"}));
        // The slip of run 2004 must report a 0,200 s loss. It must also name its opponent #7 ANA,
        // which is car 100 from run 2003 on the other lane, and show the 60M partial.
        QVERIFY2(folha.contains("Perdeu por 0,200 s"), qPrintable(folha.left(800)));
        QVERIFY(folha.contains("60M") && folha.contains("#7 ANA"));
        foto("/corrida?c=1&r=2004", "corrida");
        const QString carro = QString::fromUtf8(chromium({QStringLiteral("--dump-dom"), f->base() + "/carro?c=1&e=6&v=100"}));
        // ANA now has results in the seeded event 5 and in this event 6, so the car page draws a
        // history line with both stages named.
        QVERIFY(carro.contains("<polyline"));
        QVERIFY(carro.contains("1ª ETAPA") && carro.contains("2ª ETAPA"));
        foto("/carro?c=1&e=6&v=100", "carro");
    }

    // The list on a phone, and the call list under the pair on the lanes,
    // drawn again when a post of it arrives.
    void listAndCallListOnAPhone()
    {
        ChaveSemeada s;
        // semeiaChave seeds a bracket and returns its championship code in s.c, which is used in
        // the URLs below.
        QVERIFY(semeiaChave(*f, &s));
        const QString chave = QStringLiteral("/chave?c=%1&e=6").arg(s.c);
        const QString dom = QString::fromUtf8(chromium({QStringLiteral("--dump-dom"), f->base() + chave}));
        // The round header carries the W.O. mark, and three duels are still pending.
        QVERIFY2(dom.contains("<h3>ROD1 4X5<small>W.O.</small></h3>"), qPrintable(dom.left(800)));
        QCOMPARE(dom.count("class=\"duelo pendente\""), 3);
        foto(chave, QStringLiteral("chave"));
        const QString carro = QString::fromUtf8(
            chromium({QStringLiteral("--dump-dom"), f->base() + QStringLiteral("/carro?c=%1&e=6&v=201").arg(s.c)}));
        // The car page of vehicle 201 names its next duel and opponent.
        QVERIFY(carro.contains("ROD2 3X4 contra #24 DITO"));

        // This follows the same steps as sobeComHub, except that the new site is seeded with the
        // bracket rather than by semeia.
        QTcpServer hub;
        QVERIFY(hub.listen(QHostAddress::LocalHost, 0));
        f.reset();
        f = std::make_unique<SiteFixture>();
        site::Opcoes o;
        o.hubHost = QStringLiteral("127.0.0.1");
        o.hubPorta = hub.serverPort();
        QVERIFY(f->sobe(0, {}, o));
        QVERIFY(semeiaChave(*f, &s));
        // The site connects out to the hub, so the test waits for the pending connection and then
        // acts as the station on it.
        QTRY_VERIFY(hub.hasPendingConnections());
        QTcpSocket *estacao = hub.nextPendingConnection();
        estacao->write(corridaNoHub());
        estacao->flush();
        // The live state is polled until the hub's run has a winner, so the page loaded next has
        // that board to show.
        QTRY_VERIFY(f->server->aoVivo().estado().contains("\"vencedor\":true"));
        // The virtual time budget lets the page's scripts open the live socket and draw before the
        // DOM is dumped.
        const QStringList espera{QStringLiteral("--virtual-time-budget=3000")};
        QString vivo = QString::fromUtf8(chromium(espera + QStringList{QStringLiteral("--dump-dom"), f->base() + "/ao-vivo"}));
        QVERIFY2(vivo.contains("<h2>Na fila</h2>"), qPrintable(vivo.right(1500)));
        // In the call list the pair with #22 comes before the one with #25.
        QVERIFY(vivo.indexOf("#22") < vivo.indexOf("#25"));
        foto(QStringLiteral("/ao-vivo#fila"), QStringLiteral("ao-vivo-fila"), espera);
        // 3X4 raced: the page draws the one pair left.
        QCOMPARE(f->posta("/server/cad_fila_pista.php", reg::fila(2, 6, "22", "24", "ROD2 3X4", "S", 2)).primeira(),
                 QStringLiteral("ok"));
        // The page is loaded again after the post; the raced pair's #22 is gone and #25 remains.
        vivo = QString::fromUtf8(chromium(espera + QStringList{QStringLiteral("--dump-dom"), f->base() + "/ao-vivo"}));
        QVERIFY(!vivo.contains("#22"));
        QVERIFY(vivo.contains("#25"));
    }

    void livePageShowsARunFromTheHub()
    {
        QTcpServer hub;
        // The site follows the test's hub and holds no seeded data. The championship name checked
        // below comes from the hub's run.
        QVERIFY(sobeComHub(hub));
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
        // After the run the A light carries the Largada class.
        QVERIFY(dom.contains("<span id=\"luzA\" class=\"Largada\">"));
        foto("/ao-vivo", "ao-vivo-pista", espera);

        // "Salvar" ends the run and "Nova Largada" opens the next: the tree rests after each.
        for (const QStringList &mensagens : {QStringList{hub::valid('A'), hub::valid('B'), hub::position('A', "1º"),
                                                         hub::position('B', "2º"), hub::saved("E")},
                                             QStringList{hub::kAlinhar, hub::kLargada, hub::nova("E")}}) {
            estacao->write(win1252::encode(mensagens.join(QString())));
            estacao->flush();
            // The wait condition is chosen by the batch's last message: only the second batch ends
            // with a "Nova" message.
            QTRY_VERIFY(f->server->aoVivo().estado().contains(mensagens.last().startsWith("Nova") ? "\"fase\":\"\""
                                                                                                   : "\"posicao\":\"2º\""));
            const QString depois = QString::fromUtf8(
                chromium(espera + QStringList{QStringLiteral("--dump-dom"), f->base() + "/ao-vivo"}));
            QVERIFY2(depois.contains("<span id=\"luzA\" class=\"\">") && depois.contains("<span id=\"luzB\" class=\"\">"),
                     qPrintable(depois.right(1500)));
        }
    }

    // The night so far from the store and the hub's newest pair, on a phone
    // that follows car #8: told when it is put on the lanes and when its run
    // is saved, while the page is open.
    void livePageListsTheNightAndAlertsAFollowedCar()
    {
        QTcpServer hub;
        // The hub site starts empty, so the championship, class, event and four cars are posted
        // here, with cars 100 to 103 numbered 7 to 10.
        QVERIFY(sobeComHub(hub));
        auto posta = [&](const char *caminho, const web::Fields &campos) {
            QCOMPARE(f->posta(caminho, campos).primeira(), QString("ok"));
        };
        posta("/server/cad_campeonato.php", reg::campeonato(1, "COPA SÃO JOÃO"));
        posta("/server/cad_categorias.php", reg::categoria(10, "DT", "DIANTEIRA", 1));
        posta("/server/cad_evento.php", reg::evento(5, "1ª ETAPA", "05/03/2024", 1));
        const QStringList pilotos{"ANA", "BETO", "CARLA", "DIEGO"};
        for (int i = 0; i < 4; ++i)
            posta("/server/cad_veiculo.php", reg::veiculo(100 + i, QString::number(7 + i), pilotos[i], 1));
        struct Corrida { int veic; const char *lado, *tfinal, *hora, *status; };
        // These are eight stored runs making four pairs four minutes apart. Car 102 fouls in the
        // second pair, with the 99,999 time and the Queimou status.
        const Corrida noite[] = {{100, "Esquerda", "10,512", "14:00:00", "Valido"},
                                 {101, "Direita", "10,204", "14:00:01", "Valido"},
                                 {102, "Esquerda", "99,999", "14:04:00", "Queimou"},
                                 {103, "Direita", "11,020", "14:04:01", "Valido"},
                                 {101, "Esquerda", "10,110", "14:08:00", "Valido"},
                                 {100, "Direita", "9,987", "14:08:01", "Valido"},
                                 {103, "Esquerda", "10,870", "14:12:00", "Valido"},
                                 {102, "Direita", "10,640", "14:12:01", "Valido"}};
        // The pre-increment gives the runs codes 1001 to 1008.
        int cod = 1000;
        for (const Corrida &c : noite)
            posta("/server/cad_resultado.php",
                  reg::com(reg::com(reg::resultado(++cod, 5, c.veic, 10, c.tfinal, c.status), "LADO_PISTA", c.lado),
                           "HORA", c.hora));
        QTRY_VERIFY(hub.hasPendingConnections());
        QTcpSocket *estacao = hub.nextPendingConnection();
        // ANA beats CARLA again, and this time the hub tells it.
        estacao->write(corridaNoHub() + win1252::encode(QStringList{hub::valid('A'), hub::valid('B'),
                                                                    hub::position('A', "1º"), hub::position('B', "3º"),
                                                                    hub::saved("E")}
                                                            .join(QString())));
        estacao->flush();
        // Five finished pairs are expected: the four stored pairs plus the one the hub just saved.
        QTRY_COMPARE(QJsonDocument::fromJson(f->server->aoVivo().estado())
                         .object()
                         .value("finalizadas")
                         .toObject()
                         .value("pares")
                         .toArray()
                         .size(),
                     5);
        // Then the followed car is called to the lanes.
        hub::CarInfo beto{"DIANTEIRA", "8", "BETO", "CHEVETTE", "2º", "", "2"};
        hub::CarInfo diego{"DIANTEIRA", "10", "DIEGO", "FUSCA", "4º", "", "2"};
        QStringList proxima{hub::nova("E")};
        proxima << hub::carSequence(hub::LookupMode::Normal, 'A', beto)
                << hub::carSequence(hub::LookupMode::Normal, 'B', diego) << hub::kAlinhar;
        estacao->write(win1252::encode(proxima.join(QString())));
        estacao->flush();
        // The wait ends once car 8 is on the lanes, before the page opens.
        QTRY_VERIFY(f->server->aoVivo().estado().contains("\"numero\":\"8\""));

        // Its run is saved while the page is open.
        QStringList salva{hub::kLargada, hub::value("F", 'A', "9,950"), hub::value("F", 'B', "10,700"),
                          hub::winner(9.95, 10.7), hub::valid('A'), hub::valid('B'), hub::position('A', "2º"),
                          hub::position('B', "4º"), hub::saved("E")};
        // The timer polls every 5 ms while chromium() runs its event loop. It sends the saved run
        // only once the site counts an open browser socket. The alert then arrives on a page that
        // is already open, not in the first board it loads.
        QTimer vigia;
        connect(&vigia, &QTimer::timeout, this, [&] {
            if (f->server->navegadores() == 0)
                return;  // the page has not opened its socket yet
            vigia.stop();
            estacao->write(win1252::encode(salva.join(QString())));
            estacao->flush();
        });
        vigia.start(5);
        const QString dom = QString::fromUtf8(chromium({QStringLiteral("--virtual-time-budget=5000"), QStringLiteral("--dump-dom"),
                                                        f->base() + "/ao-vivo?seguir=8&nome=BETO"}));
        QVERIFY2(dom.contains("<p id=\"alerta\" class=\"alerta\" role=\"alert\">#8 BETO: 9,950 · 2º · PB · VENCEU</p>"),
                 qPrintable(dom.mid(dom.indexOf("alerta") - 100, 600)));
        const QString lista = dom.mid(dom.indexOf("id=\"feitas\""));
        // There are six pairs in the finished list: the five above plus BETO against DIEGO.
        QCOMPARE(lista.count("<li class=\"par\">"), 6);
        QVERIFY(lista.indexOf("#8 BETO") < lista.indexOf("#7 ANA"));  // newest first
        // The margin is 10,700 − 9,950 = 0,750.
        QVERIFY(lista.contains("Margem 0,750"));
        // BETO is car 101, whose best stored time is 10,110. His new 9,950 gives a personal best
        // of 9,950 − 10,110 = −0,160.
        QVERIFY(lista.contains("PB −0,160"));
        QVERIFY(lista.contains("QUEIMOU"));
        QVERIFY(lista.contains("title=\"subiu 1\""));
        QVERIFY(dom.contains("<li>#8 BETO <button type=\"button\""));  // in the list of followed cars
        // The whole page at a phone's width: the lanes, then the finished pairs.
        const QString pasta = qEnvironmentVariable("VELARDA_SITE_SHOTS", m_perfil.path());
        const QString arq = QDir(pasta).filePath(QStringLiteral("ao-vivo.png"));
        QFile::remove(arq);
        chromium({QStringLiteral("--virtual-time-budget=3000"), QStringLiteral("--window-size=390,1900"),
                  QStringLiteral("--screenshot=") + arq, f->base() + "/ao-vivo"});
        const QImage img(arq);
        QVERIFY2(!img.isNull(), qPrintable(arq));
        QCOMPARE(img.width(), 390);
    }
};

QTEST_GUILESS_MAIN(TestSiteBrowser)
#include "tst_sitebrowser.moc"
