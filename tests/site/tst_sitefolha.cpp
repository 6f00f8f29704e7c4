// A run's slip, a handicap class and a car's history on the results site,
// filled by the station's own publishing from a station database: the
// splits' distance labels and units, the opponent beside the run, the margin
// and the handicap delay, the handicap class in the station's order, the
// car's two events with their chart, and JSON twins that carry what the
// pages show. Every case runs on SQLite and again on PostgreSQL.

#include "Publicacao.h"
#include "Ranking.h"
#include "SiteFixture.h"
#include "SitePages.h"
#include "WebOffice.h"
#include "WebRecords.h"
#include "WebTransfer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// A station's night: a handicap class HC raced twice by ANA (#7, left) and
// BIA (#9, right), a DT pair where DANI jumps the start, a training run, and
// a second event where ANA races alone.
//   HC pair 1, 10:00  ANA 0,250 + 10,250 = 10,500   BIA 0,250 + 10,550 = 10,800
//   HC pair 2, 10:30  ANA 0,250 + 10,300 = 10,550   BIA 0,200 + 10,250 = 10,450, delay 0,300
// In pair 2 BIA's tree waited 0,300 s (her best track time was 0,300 slower),
// so ANA crossed first by 0,200 s although BIA's total is the quicker.
struct Noite {
    WebOffice o;
    int hc = 0, dt = 0, ana = 0, bia = 0, caio = 0, dani = 0, evento2 = 0;
    int anaPar1 = 0, anaPar2 = 0, biaPar2 = 0, caioDt = 0, anaEvento2 = 0;

    int corrida(int evento, int veic, int cat, const char *lado, const QTime &hora, double reacao, double pista,
                const QVariant &dial = {}, const char *status = "Valido", const char *bateria = "1",
                const QDate &data = QDate(2024, 3, 5))
    {
        const double total = QByteArray(status) == "Queimou" ? 99.999 : reacao + pista;
        o.exec("insert into resultados (cod_evento, cod_veiculo, cod_categoria, lado_pista, vel_final, status, bateria,"
               " data, hora, reacao, tpista, tfinal, tpes, t50, t100, tvel_final, tpenalizacao, sharktank, dial)"
               " values (?, ?, ?, ?, 152.6, ?, ?, ?, ?, ?, ?, ?, 1.5, 4.1, 6.2, 7.9, 0, 'N', ?)",
               {evento, veic, cat, QString::fromLatin1(lado), QString::fromLatin1(status), QString::fromLatin1(bateria),
                data, hora, reacao, pista, total, dial.isValid() ? dial : QVariant(QMetaType(QMetaType::Double))});
        return o.scalar("select max(codigo) from resultados");
    }

    bool monta()
    {
        if (!o.t.isValid())
            return false;
        hc = o.categoria("HC", "HANDICAP", 0);
        dt = o.categoria("DT", "DIANTEIRA", 0);
        o.exec("update categoria set tree_mode=2, dial_auto='S' where codigo=?", {hc});
        o.exec("update evento set comprimento_pista=201, parcial01=60, parcial02=100 where codigo=?", {o.evento});
        o.exec("insert into evento (evento, data, local, cod_campeonato, comprimento_pista) values ('2ª ETAPA', ?, 'ITU', ?, 201)",
               {QDate(2024, 4, 9), o.camp});
        evento2 = o.scalar("select max(codigo) from evento");
        ana = o.veiculo("7", QStringLiteral("ANA"));
        bia = o.veiculo("9", QStringLiteral("BIA"));
        caio = o.veiculo("11", QStringLiteral("CAIO"));
        dani = o.veiculo("13", QStringLiteral("DANI"));
        anaPar1 = corrida(o.evento, ana, hc, "Esquerda", QTime(10, 0, 0), 0.25, 10.25);
        corrida(o.evento, bia, hc, "Direita", QTime(10, 0, 2), 0.25, 10.55);
        anaPar2 = corrida(o.evento, ana, hc, "Esquerda", QTime(10, 30, 0), 0.25, 10.30);
        biaPar2 = corrida(o.evento, bia, hc, "Direita", QTime(10, 30, 1), 0.20, 10.25, 0.3);
        corrida(o.evento, caio, hc, "Esquerda", QTime(9, 0, 0), 0.1, 7.0, {}, "Valido", "T");  // training
        caioDt = corrida(o.evento, caio, dt, "Esquerda", QTime(11, 0, 0), 0.2, 8.8);
        corrida(o.evento, dani, dt, "Direita", QTime(11, 0, 1), 0, 8.0, {}, "Queimou");
        anaEvento2 = corrida(evento2, ana, hc, "Esquerda", QTime(10, 0, 0), 0.2, 10.0, {}, "Valido", "1",
                             QDate(2024, 4, 9));
        return true;
    }

    QList<web::WebRecord> registros()
    {
        const QSqlDatabase db = o.t.db();
        return web::campeonato(db, o.camp) + web::categorias(db, o.camp) + web::evento(db, o.evento) +
               web::evento(db, evento2) + web::veiculos(db, o.camp) + web::resultados(db, o.evento, o.camp) +
               web::resultados(db, evento2, o.camp);
    }
};

QString secao(const QString &html, int categoria)
{
    const int de = html.indexOf(QStringLiteral("id=\"cat%1\"").arg(categoria));
    return de < 0 ? QString() : html.mid(de, html.indexOf(QStringLiteral("</section>"), de) - de);
}

}  // namespace

class TestSiteFolha : public QObject {
    Q_OBJECT
public:
    explicit TestSiteFolha(bool postgres) : m_pg(postgres) {}

private:
    bool m_pg;
    std::unique_ptr<PgCluster> m_cluster;
    std::unique_ptr<SiteFixture> f;
    std::unique_ptr<Noite> n;
    int c = 0;  // the site's number for the station's database

    QString pagina(const QString &caminho)
    {
        const Resposta r = f->get(caminho);
        return r.status == 200 ? QString::fromUtf8(r.corpo) : QString();
    }
    QJsonObject json(const QString &caminho)
    {
        return QJsonDocument::fromJson(f->get(caminho + QStringLiteral("&formato=json")).corpo).object();
    }
    QString corrida(int r) { return QStringLiteral("/corrida?c=%1&r=%2").arg(c).arg(r); }

private slots:
    void initTestCase()
    {
        if (m_pg) {
            m_cluster = std::make_unique<PgCluster>();
            QString erro;
            if (!m_cluster->inicia(&erro))
                QSKIP(qPrintable(QStringLiteral("sem PostgreSQL: ") + erro));
        }
        // One station night published once through the station's own transfer.
        n = std::make_unique<Noite>();
        QVERIFY2(n->monta(), qPrintable(n->o.t.error()));
        f = std::make_unique<SiteFixture>();
        site::Opcoes op;
        op.contas = {QStringLiteral("conta&chave=1")};
        QVERIFY(m_pg ? f->sobe(m_cluster->porta(), m_cluster->novoBanco(), op) : f->sobe(0, {}, op));
        const QSqlDatabase db = n->o.t.db();
        web::WebTransfer tr(n->o.t.connectionName());
        bool fim = false;
        web::TransferSummary s;
        connect(&tr, &web::WebTransfer::finished, this, [&](const web::TransferSummary &r) {
            s = r;
            fim = true;
        });
        QList<web::WebRecord> lista = n->registros();
        tr.start(f->base(), 5000, lista, web::controleWeb(db), n->o.camp, {});
        QTRY_VERIFY_WITH_TIMEOUT(fim, 20000);
        QCOMPARE(s.falhas + s.recusados, 0);
        c = f->server->banco().fonte(1, publicacao::identidade(db));
        QVERIFY(c > 0);
    }
    void cleanupTestCase()
    {
        f.reset();
        n.reset();
        m_cluster.reset();
    }

    void theSlipLabelsSplitsAndSetsTheOpponentBeside()
    {
        const QString bia = pagina(corrida(n->biaPar2));
        QVERIFY(!bia.isEmpty());
        // The event's sensor distances label the splits, as on the station's tickets.
        for (const char *rotulo : {">Reação<", ">60 pés<", ">60M<", ">100M<", ">201M<", ">Vel. final<", ">Total (R+P)<"})
            QVERIFY2(bia.contains(QString::fromUtf8(rotulo)), rotulo);
        QVERIFY(bia.contains(">0,200 s<"));   // her reaction
        QVERIFY(bia.contains(">0,250 s<"));   // ANA's, beside it
        QVERIFY(bia.contains(">153 km/h<"));
        QVERIFY(bia.contains(">10,450 s<") && bia.contains(">10,550 s<"));
        QVERIFY(bia.contains(QStringLiteral("corrida?c=%1&amp;r=%2").arg(c).arg(n->anaPar2)));  // ANA's slip
        QVERIFY(bia.contains("#7 ANA"));
        // The handicap: her tree waited 0,300 s, so ANA crossed first.
        QVERIFY(bia.contains("Perdeu por 0,200 s"));
        QVERIFY(bia.contains(">Atraso na árvore<"));
        QVERIFY(bia.contains(">0,300 s<"));
        QVERIFY(bia.contains(">Dial-in<"));  // her best track time before: 10,550
        QVERIFY(bia.contains("Quebrou o dial-in"));  // 10,250 under it
        QVERIFY(bia.contains(">10,750 s<"));  // her total counted with the delay
        QVERIFY(bia.contains("Vale para a classificação"));  // her best total

        const QString ana = pagina(corrida(n->anaPar2));
        QVERIFY(ana.contains("Venceu por 0,200 s"));
        QVERIFY(!ana.contains("Quebrou o dial-in"));   // 10,300 is not under her 10,250
        QVERIFY(ana.contains("O adversário quebrou"));
        QVERIFY(!ana.contains("Vale para a classificação"));  // her 10,500 of pair 1 counts
        QVERIFY(pagina(corrida(n->anaPar1)).contains("Vale para a classificação"));

        // Not a handicap: no dial-in; a jump start loses without a margin.
        const QString caio = pagina(corrida(n->caioDt));
        QVERIFY(caio.contains(">Venceu<"));
        QVERIFY(caio.contains(">QUEIMOU<"));
        QVERIFY(!caio.contains("Dial-in"));
        QVERIFY(!caio.contains("99,999"));
        // Alone on the track.
        QVERIFY(pagina(corrida(n->anaEvento2)).contains("Correu sozinho"));
    }

    // The twin holds the values the page prints, no more and no fewer.
    void theSlipsJsonCarriesWhatThePageShows_data()
    {
        QTest::addColumn<int>("r");
        QTest::newRow("handicap, lost") << n->biaPar2;
        QTest::newRow("handicap, won") << n->anaPar2;
        QTest::newRow("jump start beside") << n->caioDt;
        QTest::newRow("alone") << n->anaEvento2;
    }
    void theSlipsJsonCarriesWhatThePageShows()
    {
        QFETCH(int, r);
        const QString html = pagina(corrida(r));
        const QJsonObject o = json(corrida(r));
        QCOMPARE(o.value("r").toInt(), r);
        const bool adv = o.value("adversario").isObject();
        QCOMPARE(html.count("<tr>") - 1, o.value("linhas").toArray().size());
        for (const QJsonValue &v : o.value("linhas").toArray()) {
            const QJsonObject l = v.toObject();
            const QString linha = QStringLiteral("<th scope=\"row\">%1</th><td>%2</td>")
                                      .arg(l.value("rotulo").toString(), l.value("texto").toString()) +
                                  (adv ? QStringLiteral("<td>%1</td>").arg(l.value("textoAdversario").toString()) : QString());
            QVERIFY2(html.contains(linha), qPrintable(linha));
            if (!l.value("valor").isNull())
                QVERIFY(l.value("texto").toString().endsWith(l.value("unidade").toString()));
        }
        QVERIFY(html.contains(QStringLiteral("<p class=\"resultado\">%1</p>").arg(o.value("resultado").toString())));
        QCOMPARE(html.contains("Vale para a classificação"), o.value("vale").toBool());
        QCOMPARE(html.contains(">Quebrou o dial-in"), o.value("quebrouDial").toBool());
        if (!o.value("margem").isNull())
            QVERIFY(html.contains(o.value("margemTexto").toString() + QStringLiteral(" s")));
        if (adv)
            QVERIFY(html.contains(QLatin1Char('#') + o.value("adversario").toObject().value("placa").toString() +
                                  QLatin1Char(' ') + o.value("adversario").toObject().value("piloto").toString()));
    }

    void aHandicapClassRanksAsTheStationRanksIt()
    {
        classif::Evento ev;
        QList<classif::Categoria> estacao(1);
        estacao[0].codigo = n->hc;
        classif::carrega(n->o.t.db(), n->o.evento, 0, ev, estacao);
        QCOMPARE(estacao[0].veiculos.size(), 2);
        const QString hc = secao(pagina(QStringLiteral("/evento?c=%1&e=%2").arg(c).arg(n->o.evento)), n->hc);
        QVERIFY(!hc.isEmpty());
        int antes = -1;
        for (const classif::Veiculo &v : estacao[0].veiculos) {
            const int onde = hc.indexOf(QLatin1Char('#') + v.placa + QStringLiteral("</b>"));
            QVERIFY2(onde > antes, qPrintable(v.piloto));
            antes = onde;
            const double dial = v.melhorDial.toDouble();
            QVERIFY2(hc.contains(QStringLiteral("Dial ") + site::pagina::tempo(dial) + QStringLiteral(" · com atraso ") +
                                 site::pagina::tempo(v.valor + dial)),
                     qPrintable(v.piloto));
        }
        // BIA's 10,450 leads on total (with its 0,300 delay); the training run never ranks.
        QVERIFY(hc.indexOf("#9</b>") < hc.indexOf("#7</b>"));
        QVERIFY(hc.contains("Dial 0,300 · com atraso 10,750"));
        QVERIFY(!hc.contains("#11</b>"));
    }

    void aCarsHistoryListsItsEventsWithAChart()
    {
        const QString base = QStringLiteral("/carro?c=%1&e=%2&v=%3").arg(c).arg(n->o.evento).arg(n->ana);
        const QString html = pagina(base);
        // Every run links to its slip; the one that counts says so.
        for (int r : {n->anaPar1, n->anaPar2})
            QVERIFY(html.contains(QStringLiteral("corrida?c=%1&amp;r=%2").arg(c).arg(r)));
        QCOMPARE(html.count("Vale para a classificação"), 1);
        const int hist = html.indexOf("id=\"historico\"");
        QVERIFY(hist > 0);
        const QString h = html.mid(hist);
        // Both events, oldest first, each with its best and a link to that event's page.
        QVERIFY(h.indexOf("1ª ETAPA") < h.indexOf("2ª ETAPA"));
        QVERIFY(h.contains("Melhor: 10,500 s") && h.contains("Melhor: 10,200 s"));
        QVERIFY(h.contains(QStringLiteral("carro?c=%1&amp;e=%2&amp;v=%3").arg(c).arg(n->evento2).arg(n->ana)));
        // The chart is the page's own SVG, with a text alternative saying the same.
        QVERIFY(h.contains("<svg") && h.contains("role=\"img\"") && h.contains("<polyline"));
        QVERIFY(h.contains("<title id=\"grafico-t\">Melhor tempo total por evento</title>"));
        QVERIFY(h.contains("1ª ETAPA (05/03/2024): 10,500 s; 2ª ETAPA (09/04/2024): 10,200 s"));
        // The chart needs no script: the page's only one is the follow control's, above it.
        QVERIFY(!h.contains("<script"));
        QCOMPARE(html.count("<script src=\"/seguir.js\"></script>"), html.count("<script"));
        // The quicker event is drawn higher.
        const QRegularExpression ponto(QStringLiteral("<circle cx=\"[0-9.]+\" cy=\"([0-9.]+)\""));
        QList<double> ys;
        for (auto it = ponto.globalMatch(h); it.hasNext();)
            ys << it.next().captured(1).toDouble();
        QCOMPARE(ys.size(), 2);
        QVERIFY(ys[1] < ys[0]);

        // Its twin: the same runs, marks and history.
        const QJsonObject o = json(base);
        const QJsonArray corridas = o.value("corridas").toArray();
        QCOMPARE(corridas.size(), html.count("<article"));
        for (const QJsonValue &v : corridas) {
            const QJsonObject r = v.toObject();
            QVERIFY(html.contains(QStringLiteral("id=\"r%1\"").arg(r.value("r").toInt())));
            QVERIFY(html.contains(r.value("total").toString()));
            QCOMPARE(r.value("vale").toBool(), r.value("r").toInt() == n->anaPar1);
        }
        const QJsonArray historico = o.value("historico").toArray();
        QCOMPARE(historico.size(), 2);
        for (const QJsonValue &v : historico) {
            const QJsonObject e = v.toObject();
            QVERIFY(h.contains(QStringLiteral("Melhor: ") + e.value("texto").toString()));
            QVERIFY(h.contains(QStringLiteral("corrida?c=%1&amp;r=%2").arg(c).arg(e.value("r").toInt())));
        }
        // A car without a second event has one point and no line.
        const QString caio = pagina(QStringLiteral("/carro?c=%1&e=%2&v=%3").arg(c).arg(n->o.evento).arg(n->caio));
        QVERIFY(caio.contains("<circle") && !caio.contains("<polyline"));
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rc = 0;
    {
        TestSiteFolha sqlite(false);
        rc |= QTest::qExec(&sqlite, argc, argv);
    }
    {
        TestSiteFolha postgres(true);
        rc |= QTest::qExec(&postgres, argc, argv);
    }
    return rc;
}

#include "tst_sitefolha.moc"
