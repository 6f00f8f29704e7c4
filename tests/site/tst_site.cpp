// The results site over real HTTP on 127.0.0.1: the station's posts and
// their verdicts, what it refuses, the public pages, and the live feed from a
// hub. Every case runs on SQLite and again on a private PostgreSQL cluster.

#include "WebOffice.h"
#include "WebRecords.h"
#include "WebTransfer.h"
#include "SiteFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include "Win1252.h"

#include <QJsonDocument>
#include <QSqlError>
#include <QJsonObject>
#include <QTcpServer>
#include <QRegularExpression>
#include <QWebSocket>

namespace {

// Undoes the five entities the pages escape. "&amp;" goes last, so an escaped entity stays
// literal: "&amp;lt;" contains no "&lt;", so it comes through the first four replacements
// unchanged and only then becomes "&lt;", never "<". The string is taken by value, so replacing in
// place leaves the caller's copy alone.
QString desescapa(QString t)
{
    return t.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&#39;", "'").replace("&amp;", "&");
}

// What a reader meets in a stretch of a page, in order: each text and each
// link's address.
QStringList pedacos(const QString &html)
{
    // Either an href's address (group 1) or a run of text between two tags (group 2). Whitespace
    // counts as text, so "<b>#100</b> %1 %2 ANA</a>" yields "#100" and then " %1 %2 ANA", leading
    // space kept.
    static const QRegularExpression re(QStringLiteral("href=\"([^\"]*)\"|>([^<]+)<"));
    QStringList out;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // The capture that is set tells which alternative matched. Each piece is unescaped so that
        // tests compare against what a reader sees, not against entities.
        out << desescapa(m.hasCaptured(1) ? m.captured(1) : m.captured(2));
    }
    return out;
}

// The classification rows of each category section of an event page, by the category's code.
QMap<int, QList<QStringList>> linhasDaPagina(const QString &html)
{
    // Lazy from a section's opening tag to its first tbody, capturing the category code and the
    // body. DotMatchesEverything lets the section span lines, and laziness keeps each section from
    // swallowing the next one's tbody.
    static const QRegularExpression secao(QStringLiteral("<section id=\"cat(\\d+)\">.*?<tbody>(.*?)</tbody>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    // Without DotMatchesEverything a row must sit on one line of the HTML to be matched at all.
    static const QRegularExpression linha(QStringLiteral("<tr>(.*?)</tr>"));
    QMap<int, QList<QStringList>> out;
    for (auto s = secao.globalMatch(html); s.hasNext();) {
        const auto m = s.next();
        for (auto l = linha.globalMatch(m.captured(2)); l.hasNext();)
            out[m.captured(1).toInt()] << pedacos(l.next().captured(1));
    }
    return out;
}

// The same rows told by the event's JSON twin, in the page's words.
QMap<int, QList<QStringList>> linhasDoJson(const QJsonObject &evento)
{
    QMap<int, QList<QStringList>> out;
    // A rolling start ("velocidade") swaps the time columns for a single speed cell. Any other
    // criterion gets total plus reaction and track times.
    const bool lancada = evento.value("criterio").toString() == "velocidade";
    for (const QJsonValue &cv : evento.value("categorias").toArray()) {
        const QJsonObject cat = cv.toObject();
        for (const QJsonValue &lv : cat.value("classificacao").toArray()) {
            const QJsonObject o = lv.toObject();
            // Reads one field as text. A field that is absent comes back as an empty string, so
            // the comparison with the page still runs and shows the gap.
            const auto t = [&](const char *k) { return o.value(k).toString(); };
            // The first cell is always the position text, published or not.
            QStringList l{t("posicaoTexto")};
            // A published row gives four pieces: the car page address, "#plate", the driver with
            // the leading space that follows the bold plate on the page, and the vehicle. An
            // unpublished one gives the single placeholder text instead.
            if (o.value("publicado").toBool())
                l << QStringLiteral("/carro?c=%1&e=%2&v=%3").arg(o.value("c").toInt()).arg(o.value("e").toInt()).arg(o.value("v").toInt())
                  << "#" + t("placa") << " " + t("piloto") << t("veiculo");
            else
                l << QStringLiteral("carro ainda não publicado");
            // Speed carries its unit in the same text run as on the page, e.g. "201 km/h".
            if (lancada)
                l << t("velocidadeTexto") + " km/h";
            else
                l << t("totalTexto") << "R " + t("reacaoTexto") + " + P " + t("pistaTexto");
            // Only handicap categories carry the dial cell, e.g. "Dial 0,300 · com atraso 10,800".
            if (cat.value("handicap").toBool())
                l << "Dial " + t("dialTexto") + " · com atraso " + t("comAtrasoTexto");
            // The last two cells are the gap to the leader, then the gap to the row above.
            l << t("difLiderTexto") << t("difAnteriorTexto");
            // Rows are keyed by category code in JSON order, mirroring linhasDaPagina, so the two
            // maps compare equal only when the page and the JSON agree row for row.
            out[cat.value("codigo").toInt()] << l;
        }
    }
    return out;
}

}  // namespace

// The whole suite runs once per backend; main builds one instance for SQLite and one for
// PostgreSQL.
class TestSite : public QObject {
    Q_OBJECT
public:
    // true selects the PostgreSQL cluster, false a SQLite file in the fixture's folder.
    explicit TestSite(bool postgres) : m_pg(postgres) {}

private:
    // Fixed for the instance's lifetime; it decides in sobe and initTestCase which backend each
    // case gets.
    bool m_pg;
    // Started once in initTestCase and shared by every case of the PostgreSQL run. Each case still
    // gets its own database from novoBanco.
    std::unique_ptr<PgCluster> m_cluster;
    // A fresh fixture per case, built in sobe and dropped in cleanup, so no server or data
    // outlives a case.
    std::unique_ptr<SiteFixture> f;

    // Replaces the fixture and starts the site. On PostgreSQL it passes the shared cluster's port
    // and a brand-new database; on SQLite it passes port 0 and an empty name. It needs
    // initTestCase to have started the cluster when m_pg is set, and it returns whether the start
    // worked, which each case checks.
    bool sobe(site::Opcoes o = {})
    {
        f = std::make_unique<SiteFixture>();
        return m_pg ? f->sobe(m_cluster->porta(), m_cluster->novoBanco(), o) : f->sobe(0, {}, o);
    }

private slots:
    // Only the PostgreSQL run needs a cluster; the SQLite run returns at once.
    void initTestCase()
    {
        if (!m_pg)
            return;
        m_cluster = std::make_unique<PgCluster>();
        QString erro;
        // A cluster that will not start skips this instance's whole run with the reason. The
        // SQLite run is unaffected.
        if (!m_cluster->inicia(&erro))
            QSKIP(qPrintable(QStringLiteral("sem PostgreSQL para os casos do site: ") + erro));
    }
    // Stops the cluster after the last case of this instance, before main builds the next one.
    void cleanupTestCase() { m_cluster.reset(); }
    // Destroying the fixture after each case stops its server and releases its data before the
    // next case starts.
    void cleanup() { f.reset(); }

    // Every record kind is accepted once and answered "existe" on repeat. Records are keyed per
    // account, and wire values are converted on the way in.
    void everyKindIsOkOnceThenExiste()
    {
        QVERIFY(sobe());
        // online.html is the station's connectivity check; its body and header are all it needs to
        // answer.
        const Resposta check = f->pede("POST", "/server/online.html", "campo1=1&campo2=2114&MM_insert=form1");
        QCOMPARE(check.primeira(), "ok");
        QCOMPARE(check.cabecalhos.value("x-velarda-site"), QByteArray::number(site::kNivel));  // our stations then send BASE and VERSAO
        // One record of each kind the station posts, all from the default account.
        const QList<QPair<const char *, web::Fields>> posts{
            {"/server/cad_campeonato.php", reg::campeonato(1, "COPA")},
            {"/server/cad_categorias.php", reg::categoria(10, "DT", "DIANTEIRA", 1)},
            {"/server/cad_evento.php", reg::evento(5, "ETAPA", "05/03/2024", 1)},
            {"/server/cad_veiculo.php", reg::veiculo(100, "7", "ANA", 1)},
            {"/server/cad_resultado.php", reg::resultado(1000, 5, 100, 10, "8,5")},
        };
        // First pass: each kind is new, so each answer is "ok".
        for (const auto &p : posts)
            QCOMPARE(f->posta(p.first, p.second).primeira(), "ok");
        // Second pass: identical posts answer "existe" with status 200, so a repeat is not an
        // error to the station.
        for (const auto &p : posts) {
            const Resposta r = f->posta(p.first, p.second);
            QCOMPARE(r.primeira(), "existe");
            QCOMPARE(r.status, 200);
        }
        // Same code from another account is another record.
        QCOMPARE(f->posta("/server/cad_campeonato.php", reg::campeonato(1, "COPA"), "OUTRA").primeira(), "ok");
        // Five kinds from the default account plus the campeonato from OUTRA gives 6.
        QCOMPARE(f->guardados(), 6);

        // Reads the stored row back to check how wire values were converted.
        QSqlQuery q(f->server->banco().db());
        QVERIFY(q.exec("select tfinal, data, hora, vel_final, tbonus from resultados"));
        QVERIFY(q.next());
        // The comma decimal "8,5" is stored as the number 8.5.
        QCOMPARE(q.value(0).toDouble(), 8.5);
        // The day-first date "05/03/2024" is stored as ISO "2024-03-05".
        QCOMPARE(q.value(1).toString(), "2024-03-05");
        QCOMPARE(q.value(2).toString(), "14:07:09");
        QCOMPARE(q.value(3).toDouble(), 153.0);
        // A time the post leaves unset is null, not zero.
        QVERIFY(q.value(4).isNull());
        // Two campeonato rows now share code 1. Ordering by fonte makes the one read first the
        // same on both backends.
        QVERIFY(q.exec("select detalhes, patrocinador from campeonato where codigo = 1 order by fonte"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("ETAPA ÚNICA"));  // Windows-1252 on the wire
        QCOMPARE(q.value(1).toString(), QString("AUTO PEÇAS"));
    }

    // The site comes back on its data: accounts keep their numbers (the
    // pages' addresses), a new account gets the next one, records stay held.
    void restartKeepsAccountsAndRecords()
    {
        // Starts a first server and stores one record, so the restart below has data to reopen.
        QVERIFY(sobe());
        QCOMPARE(f->posta("/server/cad_campeonato.php", reg::campeonato(1, "COPA")).primeira(), "ok");
        // The accounts are listed in a different order, with a new one first. The numbers below
        // prove that accounts keep the numbers they were first given, not their place in this
        // list.
        site::Opcoes o;
        o.contas = {QStringLiteral("NOVA"), QStringLiteral("OUTRA"), kConta};
        o.endereco = QHostAddress::LocalHost;
        o.porta = 0;
        // The new server reopens the first one's folder, so it meets the same accounts and
        // records.
        o.pasta = f->pasta.path();
        // Assigning the new server destroys the old one, which stops serving before the new one
        // starts listening.
        f->server = std::make_unique<site::SiteServer>();
        QString erro;
        QVERIFY2(f->server->inicia(o, &erro), qPrintable(erro));
        QCOMPARE(f->server->banco().conta(kConta), 1);
        QCOMPARE(f->server->banco().conta(QStringLiteral("OUTRA")), 2);
        QCOMPARE(f->server->banco().conta(QStringLiteral("NOVA")), 3);
        // "existe" proves the record held before the restart is still known afterwards.
        QCOMPARE(f->posta("/server/cad_campeonato.php", reg::campeonato(1, "COPA")).primeira(), "existe");
    }

    // Each row is a malformed or unauthorised post with the status the site must answer.
    void refusedPostsStoreNothing_data()
    {
        QTest::addColumn<QByteArray>("caminho");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QByteArray>("tipo");
        QTest::addColumn<int>("status");
        // Builds a form body with the control fields the station always sends, cadastra, MM_insert
        // and the account in CONTROLEWEB, ahead of the record's own fields.
        const auto corpo = [](web::Fields campos, const QString &conta = kConta) {
            return web::formBody(web::Fields{{"cadastra", "sim"}, {"MM_insert", "form1"}, {"CONTROLEWEB", conta}} + campos);
        };
        const QByteArray form = "application/x-www-form-urlencoded";
        const QByteArray res = "/server/cad_resultado.php";
        // Returns the fields without the one named, to test a missing field.
        auto sem = [](web::Fields c, const char *nome) {
            c.removeIf([&](const auto &p) { return p.first == QLatin1String(nome); });
            return c;
        };
        using reg::com;
        // A valid result; each row below breaks exactly one thing in it.
        const web::Fields r = reg::resultado(1, 5, 100, 10, "8,5");
        // An account not in the site's list, or an empty one, is 403 rather than 400.
        QTest::newRow("conta desconhecida") << res << corpo(r, "INTRUSO") << form << 403;
        QTest::newRow("conta vazia") << res << corpo(r, "") << form << 403;
        QTest::newRow("campo ausente") << res << corpo(sem(r, "TFINAL")) << form << 400;
        QTest::newRow("codigo vazio") << res << corpo(com(r, "CODIGO", "")) << form << 400;
        // Only the comma is a decimal separator; "8.5" is refused, not read as 8.5.
        QTest::newRow("ponto decimal") << res << corpo(com(r, "TFINAL", "8.5")) << form << 400;
        QTest::newRow("numero torto") << res << corpo(com(r, "TFINAL", "8,5,1")) << form << 400;
        QTest::newRow("texto no numero") << res << corpo(com(r, "COD_VEICULO", "1 or 1=1")) << form << 400;
        // Eleven digits is beyond the range codes may take.
        QTest::newRow("codigo enorme") << res << corpo(com(r, "CODIGO", "99999999999")) << form << 400;
        // Dates are checked against the calendar, not just their shape.
        QTest::newRow("data inexistente") << res << corpo(com(r, "DATA", "31/02/2024")) << form << 400;
        // The wire date must be day/month/year, even though storage uses ISO.
        QTest::newRow("data iso") << res << corpo(com(r, "DATA", "2024-03-05")) << form << 400;
        QTest::newRow("hora torta") << res << corpo(com(r, "HORA", "25:00:00")) << form << 400;
        QTest::newRow("campo desconhecido") << res << corpo(r + web::Fields{{"EXTRA", "1"}}) << form << 400;
        // A field sent twice is refused rather than settled by taking either value.
        QTest::newRow("campo repetido") << res << corpo(r + web::Fields{{"TFINAL", "9"}}) << form << 400;
        QTest::newRow("texto longo") << QByteArray("/server/cad_veiculo.php")
                                     << corpo(com(reg::veiculo(1, "7", "A", 1), "PILOTO", QString(300, 'A'))) << form
                                     << 400;
        // A percent escape with non-hex digits.
        QTest::newRow("escape torto") << res << corpo(r) + "&TFINAL=%zz" << form << 400;
        // Cuts the comma's escape to "%2". This relies on formBody sending the comma as %2C;
        // otherwise the replace matches nothing and the body stays valid.
        QTest::newRow("escape cortado") << res << corpo(r).replace("TFINAL=8%2C5", "TFINAL=8%2") << form << 400;
        // A byte the site's wire encoding leaves undefined, in a text field.
        QTest::newRow("byte indefinido") << QByteArray("/server/cad_veiculo.php")
                                         << corpo(reg::veiculo(1, "7", "A", 1)).replace("PILOTO=A", "PILOTO=%8D")
                                         << form << 400;
        // Line breaks are text; every other control character is refused.
        for (const char *c : {"%07", "%09", "%00", "%1B", "%7F"})
            QTest::addRow("controle %s", c) << QByteArray("/server/cad_veiculo.php")
                                            << corpo(reg::veiculo(1, "7", "A", 1))
                                                   .replace("PILOTO=A", QByteArray("PILOTO=A") + c + "B")
                                            << form << 400;
        // A line break inside a field name is refused, although line breaks inside values are kept
        // as text.
        QTest::newRow("quebra no nome") << res << corpo(r) + "&TF%0AINAL=1" << form << 400;
        // A valid revision block. The rows below break one part of it, and BASE and VERSAO must
        // always come together.
        const web::Fields rev = reg::revisao(reg::kBaseA, 2);
        QTest::newRow("BASE sem VERSAO") << res << corpo(r + web::Fields{{"BASE", reg::kBaseA}}) << form << 400;
        QTest::newRow("VERSAO sem BASE") << res << corpo(r + web::Fields{{"VERSAO", "2"}}) << form << 400;
        // BASE must be lower case and of full length.
        QTest::newRow("BASE maiuscula") << res << corpo(r + com(rev, "BASE", reg::kBaseA.toUpper())) << form << 400;
        QTest::newRow("BASE curta") << res << corpo(r + com(rev, "BASE", "0123")) << form << 400;
        // Versions start at 1.
        QTest::newRow("VERSAO zero") << res << corpo(r + com(rev, "VERSAO", "0")) << form << 400;
        QTest::newRow("ALTERADO torto") << res << corpo(r + com(rev, "ALTERADO", "2024-03-05 15:20")) << form << 400;
        // LARG_LANCADA takes only set values; "S" is the one the rolling-start case uses.
        QTest::newRow("LARG_LANCADA torta")
            << QByteArray("/server/cad_campeonato.php")
            << corpo(reg::campeonato(1, "C") + rev + web::Fields{{"LARG_LANCADA", "X"}}) << form << 400;
        // MOTIVO is accepted only on result posts.
        QTest::newRow("MOTIVO fora do resultado")
            << QByteArray("/server/cad_veiculo.php") << corpo(reg::veiculo(1, "7", "A", 1) + web::Fields{{"MOTIVO", "x"}})
            << form << 400;
        // A body over the size limit is refused with 413 before its fields matter.
        QTest::newRow("1 MB") << res << corpo(r) + "&X=" + QByteArray(1024 * 1024, 'a') << form << 413;
        QTest::newRow("sem formulario") << res << corpo(r) << QByteArray("application/json") << 415;
        // Unknown station paths are 404 even with a valid body.
        QTest::newRow("caminho desconhecido") << QByteArray("/server/cad_piloto.php") << corpo(r) << form << 404;
        // Without cadastra=sim the post is refused as malformed.
        QTest::newRow("sem cadastra") << res << corpo(r).replace("cadastra=sim", "cadastra=nao") << form << 400;
    }
    // For each row: the status, a body starting "erro: ", and nothing stored.
    void refusedPostsStoreNothing()
    {
        QFETCH(QByteArray, caminho);
        QFETCH(QByteArray, corpo);
        QFETCH(QByteArray, tipo);
        QFETCH(int, status);
        QVERIFY(sobe());
        // Paths here are ASCII, so Latin-1 decoding keeps them byte for byte.
        const Resposta r = f->pede("POST", QString::fromLatin1(caminho), corpo, tipo);
        QCOMPARE(r.status, status);
        QVERIFY2(r.primeira().startsWith("erro: "), r.corpo.constData());
        // Control-character rows must also name the problem and the field, PILOTO, in the message.
        if (QByteArray(QTest::currentDataTag()).startsWith("controle"))
            QVERIFY2(r.primeira().contains(QString("caractere de controle")) && r.primeira().contains("PILOTO"),
                     r.corpo.constData());
        QCOMPARE(f->guardados(), 0);
    }

    // With a burst of 5 and 0.5 posts per second, the sixth quick post is refused and the pages
    // stay reachable.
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
        // The wait is the reciprocal of the rate: 1 / 0.5 = 2 seconds.
        QCOMPARE(r.cabecalhos.value("retry-after"), "2");  // one post per two seconds
        QVERIFY(r.primeira().startsWith("erro: "));
        // The refused sixth post stored nothing.
        QCOMPARE(f->guardados(), 5);
        QCOMPARE(f->get("/").status, 200);  // the pages stay open
    }

    // The seeded event's classification: order, formatting, escaping, gaps and which runs are left
    // out.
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
        // Times show three decimals with a comma, and times of a minute or more show as m:ss,mmm.
        QVERIFY(html.contains(">9,870<"));
        QVERIFY(html.contains("1:05,123"));
        QVERIFY(html.contains("1,130"));   // CARLA to the leader
        QVERIFY(html.contains("54,123"));  // the third to the second
        QVERIFY(!html.contains("9,500"));  // the jump start
        QVERIFY(!html.contains("8,100"));  // the training run
        QVERIFY(html.contains("TR - TRASEIRA"));
        QVERIFY(html.contains("12,500"));
        // Same code, another account: not on this event's page.
        QCOMPARE(f->get("/evento?c=2&e=5").status, 404);
    }

    // The car page, the search's many spellings of a plate, and requests that match nothing.
    void carPageSearchAndStrangeAddresses()
    {
        QVERIFY(sobe());
        QVERIFY(semeia(*f));
        QString html = QString::fromUtf8(f->get("/carro?c=1&e=5&v=102").corpo);
        QVERIFY(html.contains("#9 CARLA"));
        QVERIFY(html.contains("QUEIMOU"));  // a jump start has no time
        QVERIFY(!html.contains("9,500"));
        QVERIFY(html.contains("11,000"));
        QVERIFY(html.contains("<dd>153</dd>"));  // whole km/h, as the live page
        // Car 102 has two runs, each its own article, the jump start included.
        QCOMPARE(html.count("<article"), 2);
        // "#8" percent-encoded, with '+' or %20 spaces around it, or bare: all four spellings find
        // car 101.
        for (const char *n : {"%238", "+%23+8+", "%20%238%20", "8"}) {
            html = QString::fromUtf8(f->get(QStringLiteral("/busca?c=1&e=5&n=") + n).corpo);
            QVERIFY2(html.contains("carro?c=1&amp;e=5&amp;v=101"), n);
        }
        // SQL-looking text is just a search that matches nothing, echoed back escaped or as typed.
        html = QString::fromUtf8(f->get("/busca?c=1&e=5&n=%27%20or%201%3D1--").corpo);
        QVERIFY(html.contains("Nenhum carro"));
        QVERIFY(html.contains("&#39; or 1=1--") || html.contains("' or 1=1--"));
        QCOMPARE(f->get("/carro?c=1&e=5&v=999").status, 404);
        // A non-numeric code is answered 404, the same as a code that is missing.
        QCOMPARE(f->get("/evento?c=1&e=1%20or%201=1").status, 404);
        QCOMPARE(f->get("/evento").status, 404);
        const Resposta nada = f->get("/nada/aqui.php");
        QCOMPARE(nada.status, 404);
        QVERIFY(nada.corpo.contains("<h1>Página não encontrada</h1>"));
        // The fixed assets are served: icon, live page with its noscript fallback, stylesheet and
        // script.
        QVERIFY(f->get("/favicon.svg").corpo.startsWith("<svg"));
        QVERIFY(f->get("/ao-vivo").corpo.contains("<noscript>"));
        QVERIFY(f->get("/estilo.css").corpo.contains("font-size"));
        QVERIFY(f->get("/ao-vivo.js").corpo.contains("WebSocket"));
        const QString inicio = QString::fromUtf8(f->get("/").corpo);
        QVERIFY(inicio.contains("COPA SÃO JOÃO"));
        QVERIFY(!inicio.contains(kConta));  // the account is a key: never on a page
        QVERIFY(!QString::fromUtf8(f->get("/carro?c=1&e=5&v=100").corpo).contains("99999"));  // no phone
    }

    // A page's JSON twin holds what the page shows, kept apart from the page.
    void jsonTwinsCarryThePagesData()
    {
        QVERIFY(sobe());
        QVERIFY(semeia(*f));
        const QString inicio = QString::fromUtf8(f->get("/").corpo);
        const Resposta r = f->get("/?formato=json");
        QCOMPARE(r.status, 200);
        QVERIFY(r.cabecalhos.value("content-type").startsWith("application/json"));
        // The home page's JSON twin: every championship name and event link it lists must also be
        // on the HTML page.
        const QJsonObject o = QJsonDocument::fromJson(r.corpo).object();
        const QJsonArray cs = o.value("campeonatos").toArray();
        QVERIFY(!cs.isEmpty());
        for (const QJsonValue &c : cs) {
            QVERIFY(inicio.contains(c.toObject().value("campeonato").toString()));
            for (const QJsonValue &e : c.toObject().value("eventos").toArray())
                QVERIFY(inicio.contains(QStringLiteral("/evento?c=%1&amp;e=%2")
                                            .arg(e.toObject().value("c").toInt())
                                            .arg(e.toObject().value("e").toInt())));
        }
        QVERIFY(f->get("/").corpo.startsWith("<!DOCTYPE html>"));  // the page is still the page

        // The event: every row of every category, value for value, beside its numbers.
        QCOMPARE(f->posta("/server/cad_resultado.php", reg::resultado(9, 5, 999, 10, "12,0")).primeira(), "ok");
        // A handicap class: ANA's best run held a delay, DIEGO's none.
        QCOMPARE(f->posta("/server/cad_categorias.php", reg::categoria(12, "HC", "HANDICAP", 1) + web::Fields{{"TREE_MODE", "2"}})
                     .primeira(),
                 "ok");
        // With a dial of 0,3 the delayed total is 10,5 + 0,3 = 10,800. DIEGO's run, with no DIAL,
        // shows a dial of "0,000".
        QCOMPARE(f->posta("/server/cad_resultado.php", reg::resultado(20, 5, 100, 12, "10,5") + web::Fields{{"DIAL", "0,3"}})
                     .primeira(),
                 "ok");
        QCOMPARE(f->posta("/server/cad_resultado.php", reg::resultado(21, 5, 103, 12, "10,9")).primeira(), "ok");
        // Fetches the event's JSON afresh on each call, so later reads see changes made after the
        // first.
        const auto evento = [&] { return QJsonDocument::fromJson(f->get("/evento?c=1&e=5&formato=json").corpo).object(); };
        QJsonObject ev = evento();
        QCOMPARE(ev.value("evento").toString(), QString("1ª ETAPA"));
        QCOMPARE(ev.value("criterio").toString(), QString("tempo"));
        const QMap<int, QList<QStringList>> linhas = linhasDaPagina(QString::fromUtf8(f->get("/evento?c=1&e=5").corpo));
        // DT, TR and the new handicap category, in code order.
        QCOMPARE(linhas.keys(), QList<int>({10, 11, 12}));
        // The page and its twin must hold the same rows, piece for piece.
        QCOMPARE(linhasDoJson(ev), linhas);
        // DT holds ANA, CARLA, the unpublished 12,000 and the script driver's 1:05,123.
        QCOMPARE(linhas.value(10).size(), 4);
        QVERIFY(linhas.value(10).at(2).contains("carro ainda não publicado"));  // 12,000, before 1:05,123
        // Category index 0 is DT, the lowest code, matching the page's order.
        const QJsonArray dt = ev.value("categorias").toArray().at(0).toObject().value("classificacao").toArray();
        const QJsonObject ana = dt.at(0).toObject(), carla = dt.at(1).toObject(), sem = dt.at(2).toObject();
        QCOMPARE(ana.value("piloto").toString(), QString("ANA"));
        QCOMPARE(ana.value("total").toDouble(), 9.87);
        QCOMPARE(ana.value("reacao").toDouble(), 0.25);
        QCOMPARE(carla.value("difLider").toDouble(), 1.13);
        QCOMPARE(carla.value("difAnteriorTexto").toString(), QString("1,130"));
        QCOMPARE(dt.at(3).toObject().value("piloto").toString(), QString("<script>alert(1)</script>"));
        // An unpublished row has no car number at all, so no link to a car can be built from it.
        QVERIFY(!sem.contains("v") && !sem.value("publicado").toBool());
        const QJsonObject hc = ev.value("categorias").toArray().at(1).toObject();
        QCOMPARE(hc.value("sigla").toString(), QString("HC"));
        QVERIFY(hc.value("handicap").toBool() && !ev.value("categorias").toArray().at(0).toObject().value("handicap").toBool());
        const QJsonArray hcs = hc.value("classificacao").toArray();
        QCOMPARE(hcs.at(0).toObject().value("dial").toDouble(), 0.3);
        QCOMPARE(hcs.at(0).toObject().value("comAtrasoTexto").toString(), QString("10,800"));
        QCOMPARE(hcs.at(1).toObject().value("dialTexto").toString(), QString("0,000"));
        // The dial field exists only in handicap categories.
        QVERIFY(!dt.at(0).toObject().contains("dial"));

        // The search, as its list shows it.
        const QJsonObject achou = QJsonDocument::fromJson(f->get("/busca?c=1&e=5&n=%238&formato=json").corpo).object();
        const QJsonArray carros = achou.value("carros").toArray();
        QCOMPARE(carros.size(), 1);
        const QJsonObject bia = carros.at(0).toObject();
        QCOMPARE(bia.value("v").toInt(), 101);
        QCOMPARE(bia.value("placa").toString(), QString("8"));
        // In the HTML list, the text right after car 101's link must equal the JSON's "texto".
        const QStringList lista = pedacos(QString::fromUtf8(f->get("/busca?c=1&e=5&n=%238").corpo));
        const int i = lista.indexOf("/carro?c=1&e=5&v=101");
        QVERIFY(i > 0);
        QCOMPARE(lista.value(i + 1), bia.value("texto").toString());
        QCOMPARE(bia.value("texto").toString(), QString("#8 <script>alert(1)</script> | OPALA"));
        // No match gives an empty list, and the query is echoed back in "n".
        const QJsonObject nada = QJsonDocument::fromJson(f->get("/busca?c=1&e=5&n=77&formato=json").corpo).object();
        QVERIFY(nada.value("carros").toArray().isEmpty());
        QCOMPARE(nada.value("n").toString(), QString("77"));

        // Kept apart from its page, and dropped with it when a post changes the event.
        QVERIFY(f->get("/evento?c=1&e=5").corpo.startsWith("<!DOCTYPE html>"));
        // CARLA's 9,500 beats ANA's 9,870, so she must now lead in the twin as on the page.
        QCOMPARE(f->posta("/server/cad_resultado.php", reg::resultado(10, 5, 102, 10, "9,5")).primeira(), "ok");
        ev = evento();
        const QJsonObject primeiro = ev.value("categorias").toArray().at(0).toObject().value("classificacao").toArray().at(0).toObject();
        QCOMPARE(primeiro.value("piloto").toString(), QString("CARLA"));
        QCOMPARE(primeiro.value("totalTexto").toString(), QString("9,500"));
        // After the change the twin and the page still agree, so neither is served from before the
        // post.
        QCOMPARE(linhasDoJson(ev), linhasDaPagina(QString::fromUtf8(f->get("/evento?c=1&e=5").corpo)));
        // A missing car in JSON form is a 404 with an "erro" message, not an HTML page.
        const Resposta falta = f->get("/carro?c=1&e=5&v=999&formato=json");
        QCOMPARE(falta.status, 404);
        QCOMPARE(QJsonDocument::fromJson(falta.corpo).object().value("erro").toString(),
                 QStringLiteral("Carro não encontrado"));
    }

    // One key posted again and again: a newer revision, or the same one with
    // other content, replaces the held copy; the same copy or an older
    // revision changes nothing; the design's form keeps its first copy.
    void revisionsReplaceTheHeldCopy()
    {
        QVERIFY(sobe());
        const char *res = "/server/cad_resultado.php";
        // One post of the same result key: its revision, its time, the expected answer and the
        // tfinal stored afterwards.
        struct Passo {
            int versao;
            const char *tfinal, *resposta, *guardado;
        };
        // v1 new → ok. Same v1 → existe. v1 with 9,9 → ok, replaces. v3 → ok, replaces. Older v2 →
        // existe, 10.5 kept. Same v3 → existe.
        const QList<Passo> passos{
            {1, "9,87", "ok", "9.87"},     {1, "9,87", "existe", "9.87"},  {1, "9,9", "ok", "9.9"},
            {3, "10,5", "ok", "10.5"},     {2, "8,0", "existe", "10.5"},   {3, "10,5", "existe", "10.5"},
        };
        for (const Passo &p : passos) {
            const Resposta r = f->posta(res, reg::resultado(1001, 5, 100, 10, p.tfinal) + reg::revisao(reg::kBaseA, p.versao));
            QCOMPARE(r.primeira(), QString(p.resposta));
            QSqlQuery q(f->server->banco().db());
            QVERIFY(q.exec("select tfinal, versao from resultados"));
            QVERIFY(q.next());
            // tfinal is read as text, so "9.87" checks the stored number's exact form.
            QCOMPARE(q.value(0).toString(), QString(p.guardado));
            // Each step leaves exactly one row: replacement never adds a second.
            QVERIFY(!q.next());
        }
        // Without revision fields the key is the design form's, a separate record: its first post
        // is "ok", and different content later only meets "existe".
        QCOMPARE(f->posta(res, reg::resultado(1001, 5, 100, 10, "9,87")).primeira(), "ok");
        QCOMPARE(f->posta(res, reg::resultado(1001, 5, 100, 10, "7,0")).primeira(), "existe");
        QSqlQuery q(f->server->banco().db());
        QVERIFY(q.exec("select count(*) from resultados_anterior"));
        QVERIFY(q.next());
        // Step 3 replaced the 9.87 copy and step 4 the 9.9 copy; the other steps replaced nothing.
        QCOMPARE(q.value(0).toInt(), 2);  // the two copies the revisions replaced
    }

    // Two station databases of one account start their codes at 1 alike:
    // both are held and shown apart, beside the account's design-form posts.
    void twoDatabasesOfOneAccountAreBothShown()
    {
        QVERIFY(sobe());
        // Two station databases of one account, each with its own season name.
        const QList<QPair<QString, QString>> bases{{reg::kBaseA, "TEMPORADA 2024"}, {reg::kBaseB, "TEMPORADA 2025"}};
        for (const auto &b : bases) {
            const web::Fields rev = reg::revisao(b.first, 1);
            // The driver name tells the two databases apart on the event pages.
            const QString piloto = b.second.right(4) == "2024" ? "ANA" : "BRUNO";
            QCOMPARE(f->posta("/server/cad_campeonato.php", reg::campeonato(1, b.second) + rev).primeira(), "ok");
            QCOMPARE(f->posta("/server/cad_categorias.php", reg::categoria(10, "DT", "DIANTEIRA", 1) + rev).primeira(), "ok");
            QCOMPARE(f->posta("/server/cad_evento.php", reg::evento(5, "ETAPA " + b.second, "05/03/2024", 1) + rev).primeira(),
                     "ok");
            QCOMPARE(f->posta("/server/cad_veiculo.php", reg::veiculo(100, "7", piloto, 1) + rev).primeira(), "ok");
            QCOMPARE(f->posta("/server/cad_resultado.php", reg::resultado(1, 5, 100, 10, "9,87") + rev).primeira(), "ok");
        }
        // A post without revision fields, from the same account.
        QCOMPARE(f->posta("/server/cad_campeonato.php", reg::campeonato(1, "PELO FORMULARIO")).primeira(), "ok");
        // Five records from each database plus the form's campeonato gives 11.
        QCOMPARE(f->guardados(), 11);
        const QString inicio = QString::fromUtf8(f->get("/").corpo);
        for (const char *t : {"TEMPORADA 2024", "TEMPORADA 2025", "PELO FORMULARIO", "ETAPA TEMPORADA 2024",
                              "ETAPA TEMPORADA 2025"})
            QVERIFY2(inicio.contains(t), t);
        // Each database has its own number in the addresses.
        const int a = f->server->banco().fonte(f->server->banco().conta(kConta), reg::kBaseA);
        const int b = f->server->banco().fonte(f->server->banco().conta(kConta), reg::kBaseB);
        QVERIFY(a != b);
        const QString ea = QString::fromUtf8(f->get(QStringLiteral("/evento?c=%1&e=5").arg(a)).corpo);
        const QString eb = QString::fromUtf8(f->get(QStringLiteral("/evento?c=%1&e=5").arg(b)).corpo);
        // Each database's event page shows only its own driver, though both use codes 5 and 100.
        QVERIFY(ea.contains("ANA") && !ea.contains("BRUNO"));
        QVERIFY(eb.contains("BRUNO") && !eb.contains("ANA"));
        QVERIFY(QString::fromUtf8(f->get(QStringLiteral("/carro?c=%1&e=5&v=100").arg(b)).corpo).contains("#7 BRUNO"));
        QVERIFY(QString::fromUtf8(f->get(QStringLiteral("/busca?c=%1&e=5&n=7").arg(a)).corpo).contains("ANA"));
    }

    // The DIA leader's best run disqualified after publishing, then moved to
    // another category: the classification follows the last word, and the
    // run's pages say what changed, when and why.
    void aCorrectedRunMovesAndSaysSo()
    {
        QVERIFY(sobe());
        // Revision 1 with its change time. Every record below is posted with it.
        const web::Fields v1 = reg::revisao(reg::kBaseA, 1, "05/03/2024 14:07:09");
        const char *res = "/server/cad_resultado.php";
        for (const auto &p : QList<QPair<const char *, web::Fields>>{
                 {"/server/cad_campeonato.php", reg::campeonato(1, "COPA")},
                 {"/server/cad_categorias.php", reg::categoria(10, "DT", "DIANTEIRA", 1)},
                 {"/server/cad_categorias.php", reg::categoria(11, "TR", "TRASEIRA", 1)},
                 {"/server/cad_evento.php", reg::evento(5, "ETAPA", "05/03/2024", 1)},
                 {"/server/cad_veiculo.php", reg::veiculo(100, "7", "ANA", 1)},
                 {"/server/cad_veiculo.php", reg::veiculo(101, "9", "CARLA", 1)},
                 {res, reg::resultado(1, 5, 100, 10, "9,87")},
                 {res, reg::resultado(2, 5, 101, 10, "11,0")}})
            QCOMPARE(f->posta(p.first, p.second + v1).primeira(), "ok");
        // Account 1 is the default account; its number for kBaseA is the c in these addresses.
        const int c = f->server->banco().fonte(1, reg::kBaseA);
        const QString evento = QStringLiteral("/evento?c=%1&e=5").arg(c);
        QString html = QString::fromUtf8(f->get(evento).corpo);
        // Before the correction ANA's 9,870 leads CARLA's 11,000.
        QVERIFY(html.indexOf("ANA") < html.indexOf("CARLA"));

        // Revision 2 disqualifies the same run (code 1). The reason's CRLF must come out as a line
        // break.
        web::Fields v2 = reg::resultado(1, 5, 100, 10, "9,87", "Desclassificado") +
                         reg::revisao(reg::kBaseA, 2, "05/03/2024 15:20:00") +
                         web::Fields{{"MOTIVO", "Motor fora do regulamento\r\nconferido na vistoria"}};
        QCOMPARE(f->posta(res, v2).primeira(), "ok");
        html = QString::fromUtf8(f->get(evento).corpo);
        QVERIFY(!html.contains("ANA"));  // no valid run left: off the classification
        QVERIFY(html.contains("CARLA"));

        const QString carro = QString::fromUtf8(f->get(QStringLiteral("/carro?c=%1&e=5&v=100").arg(c)).corpo);
        // The car page gives the correction's time, the status change and the reason, with line
        // breaks as <br>.
        QVERIFY(carro.contains("Corrigida</b> em 05/03/2024 15:20"));
        QVERIFY(carro.contains("Situação: Valido → Desclassificado"));
        QVERIFY(carro.contains("Motivo: Motor fora do regulamento<br>conferido na vistoria"));
        // Unchanged values are left out of the change list.
        QVERIFY(!carro.contains("Total:"));  // the time itself did not change

        // Validated again in the other category, with a corrected time.
        web::Fields v3 = reg::resultado(1, 5, 100, 11, "9,95") + reg::revisao(reg::kBaseA, 3, "05/03/2024 16:00:00");
        // Revision 3 makes the run valid again, in category 11, with 9,95.
        QCOMPARE(f->posta(res, v3).primeira(), "ok");
        html = QString::fromUtf8(f->get(evento).corpo);
        // ANA now appears under TR, not DT.
        QVERIFY(html.indexOf("TR - TRASEIRA") < html.indexOf("ANA"));
        QVERIFY(html.contains("9,950"));
        // The run's own page lists each correction in time order, with every changed value old →
        // new.
        const Resposta pagina = f->get(QStringLiteral("/corrida?c=%1&r=1").arg(c));
        QCOMPARE(pagina.status, 200);
        const QString corrida = QString::fromUtf8(pagina.corpo);
        QCOMPARE(corrida.count("Corrigida"), 2);
        QVERIFY(corrida.indexOf("15:20") < corrida.indexOf("16:00"));
        QVERIFY(corrida.contains("Situação: Desclassificado → Valido"));
        QVERIFY(corrida.contains("Categoria: DT → TR"));
        QVERIFY(corrida.contains("Total: 9,870 → 9,950"));
        // An unknown run number is 404.
        QCOMPARE(f->get(QStringLiteral("/corrida?c=%1&r=99").arg(c)).status, 404);

        // Disqualified before it was ever published: the reason shows, no correction.
        QCOMPARE(f->posta(res, reg::resultado(3, 5, 101, 10, "8,0", "Desclassificado") + v1 +
                                   web::Fields{{"MOTIVO", "Pneu fora da medida"}})
                     .primeira(),
                 "ok");
        // Run 3 was disqualified in its first revision, so there is no correction to show, only
        // the reason.
        const QString carla = QString::fromUtf8(f->get(QStringLiteral("/carro?c=%1&e=5&v=101").arg(c)).corpo);
        QVERIFY(carla.contains("Motivo: Pneu fora da medida"));
        QVERIFY(!carla.contains("Corrigida"));
    }

    // Texts reach the pages as typed: line breaks as line breaks, and a
    // "%1" or markup in a name stays text without disturbing its row.
    void textsAreShownAsTyped()
    {
        QVERIFY(sobe());
        // Both CRLF and bare LF must come out as line breaks.
        const QString detalhes = QStringLiteral("ETAPA 1: 10/03\r\nETAPA 2: 14/04\nFINAL: A DEFINIR");
        QCOMPARE(f->posta("/server/cad_campeonato.php", reg::com(reg::campeonato(1, "COPA %1"), "DETALHES", detalhes))
                     .primeira(),
                 "ok");
        QCOMPARE(f->posta("/server/cad_categorias.php", reg::categoria(10, "DT", "DIANTEIRA", 1)).primeira(), "ok");
        QCOMPARE(f->posta("/server/cad_evento.php", reg::evento(5, "ETAPA", "05/03/2024", 1)).primeira(), "ok");
        // "%1" and "%9" test that text is never fed to placeholder substitution. The markup tests
        // escaping.
        const QList<QPair<int, QString>> pilotos{{100, "%1 %2 ANA"}, {101, "BIA <b>%9</b>"}, {102, "CAIO"}};
        for (const auto &p : pilotos)
            QCOMPARE(f->posta("/server/cad_veiculo.php",
                              reg::com(reg::veiculo(p.first, QString::number(p.first), p.second, 1), "DETALHES_VEICULO",
                                       "TURBO\r\nINJEÇÃO"))
                         .primeira(),
                     "ok");
        // Runs 1–3 are cars 100–102, in order, with 9,5, 10,0 and 11,25.
        int cod = 0;
        for (const char *t : {"9,5", "10,0", "11,25"}) {
            ++cod;
            QCOMPARE(f->posta("/server/cad_resultado.php", reg::resultado(cod, 5, 99 + cod, 10, t)).primeira(), "ok");
        }

        QSqlQuery q(f->server->banco().db());
        QVERIFY(q.exec("select detalhes from campeonato"));
        QVERIFY(q.next());
        // The text is stored exactly as sent, line breaks included.
        QCOMPARE(q.value(0).toString(), detalhes);
        const QString inicio = QString::fromUtf8(f->get("/").corpo);
        // "%1" stays literal in the heading.
        QVERIFY(inicio.contains("<h2>COPA %1</h2>"));
        QVERIFY(inicio.contains("ETAPA 1: 10/03<br>ETAPA 2: 14/04<br>FINAL: A DEFINIR"));
        const QString html = QString::fromUtf8(f->get("/evento?c=1&e=5").corpo);
        QVERIFY(html.contains("<b>#100</b> %1 %2 ANA</a>"));
        // The markup in BIA's name comes through escaped, and "%9" stays as typed.
        QVERIFY(html.contains("<b>#101</b> BIA &lt;b&gt;%9&lt;/b&gt;</a>"));
        // Each row keeps its own gaps: to the leader, then to the one before.
        QVERIFY(html.contains("<td class=\"d\">0,500<small>0,500</small>"));
        // Third row: 11,25 − 9,5 = 1,750 to the leader, 11,25 − 10,0 = 1,250 to the one before.
        QVERIFY(html.contains("<td class=\"d\">1,750<small>1,250</small>"));
        QVERIFY(QString::fromUtf8(f->get("/carro?c=1&e=5&v=101").corpo).contains("TURBO<br>INJEÇÃO"));
        // A run whose car never arrived ranks without a number or a dead link.
        QCOMPARE(f->posta("/server/cad_resultado.php", reg::resultado(9, 5, 999, 10, "12,0")).primeira(), "ok");
        // After car 999's 12,0 run, the fourth row has a placeholder and no link.
        const QString sem = QString::fromUtf8(f->get("/evento?c=1&e=5").corpo);
        QVERIFY(sem.contains("4°</td><td><i>carro ainda não publicado</i>"));
        QVERIFY(!sem.contains("v=999"));
    }

    // A rolling start ranks by the highest final speed, as the station does.
    void rollingStartRanksBySpeed()
    {
        QVERIFY(sobe());
        const web::Fields rev = reg::revisao(reg::kBaseA, 1);
        // LARG_LANCADA=S makes the championship a rolling start, so ranking goes by VEL_FINAL.
        QCOMPARE(f->posta("/server/cad_campeonato.php",
                          reg::campeonato(1, "LANCADA") + rev + web::Fields{{"LARG_LANCADA", "S"}})
                     .primeira(),
                 "ok");
        QCOMPARE(f->posta("/server/cad_categorias.php", reg::categoria(10, "DT", "DIANTEIRA", 1) + rev).primeira(), "ok");
        QCOMPARE(f->posta("/server/cad_evento.php", reg::evento(5, "ETAPA", "05/03/2024", 1) + rev).primeira(), "ok");
        QCOMPARE(f->posta("/server/cad_veiculo.php", reg::veiculo(100, "7", "LENTO", 1) + rev).primeira(), "ok");
        QCOMPARE(f->posta("/server/cad_veiculo.php", reg::veiculo(101, "9", "VELOZ", 1) + rev).primeira(), "ok");
        // The faster car has the worse total: by total it would be second.
        QCOMPARE(f->posta("/server/cad_resultado.php",
                          reg::com(reg::resultado(1, 5, 100, 10, "9,0"), "VEL_FINAL", "180") + rev).primeira(), "ok");
        QCOMPARE(f->posta("/server/cad_resultado.php",
                          reg::com(reg::resultado(2, 5, 101, 10, "9,5"), "VEL_FINAL", "201") + rev).primeira(), "ok");
        // The number for account 1's kBaseA database, used as c in the addresses.
        const int c = f->server->banco().fonte(1, reg::kBaseA);
        const QString html = QString::fromUtf8(f->get(QStringLiteral("/evento?c=%1&e=5").arg(c)).corpo);
        QVERIFY(html.indexOf("VELOZ") < html.indexOf("LENTO"));
        QVERIFY(html.contains("201 km/h"));
        // LENTO's 180 against VELOZ's 201 gives −21 km/h. As second, its leader and the one before
        // are the same car, so both gaps read −21.
        QVERIFY(html.contains("<td class=\"d\">-21<small>-21</small>"));
        QVERIFY(html.contains("velocidade final"));
        const QJsonObject twin =
            QJsonDocument::fromJson(f->get(QStringLiteral("/evento?c=%1&e=5&formato=json").arg(c)).corpo).object();
        QCOMPARE(twin.value("criterio").toString(), QString("velocidade"));
        QCOMPARE(linhasDoJson(twin), linhasDaPagina(html));
    }

    // A site.db written before the site told databases apart keeps its
    // records and its addresses, and takes revisions from then on.
    void anOlderSiteKeepsItsAddresses()
    {
        // The old file is a SQLite file, so the PostgreSQL run has no case here.
        if (m_pg)
            QSKIP("o arquivo antigo é SQLite");
        // The fixture is built without starting the site, so site.db can be written in its folder
        // first.
        f = std::make_unique<SiteFixture>();
        {
            // A separate connection name keeps this one apart from the site's own connection.
            QSqlDatabase old = QSqlDatabase::addDatabase("QSQLITE", "antigo");
            old.setDatabaseName(f->pasta.filePath("site.db"));
            QVERIFY(old.open());
            QSqlQuery q(old);
            // The old tables hold no database number or revision columns. The account row with id
            // 2 is the one the old addresses use.
            for (const char *sql :
                 {"create table conta (id integer primary key, nome varchar(80) not null unique)",
                  "create table campeonato (conta integer not null, codigo integer not null, campeonato varchar(255),"
                  " detalhes varchar(255), bonus varchar(255), tempo_minimo varchar(255), jeep varchar(255),"
                  " patrocinador varchar(255), primary key (conta, codigo))",
                  "create table evento (conta integer not null, codigo integer not null, evento varchar(255),"
                  " data varchar(10), local varchar(255), cod_campeonato integer, primary key (conta, codigo))",
                  "create table resultados (conta integer not null, codigo integer not null, cod_evento integer,"
                  " cod_veiculo integer, cod_categoria integer, lado_pista varchar(255), vel_final double precision,"
                  " status varchar(255), bateria varchar(255), data varchar(10), hora varchar(8),"
                  " reacao double precision, tpista double precision, tfinal double precision, tpes double precision,"
                  " t50 double precision, tbonus double precision, tpenalizacao double precision,"
                  " tvel_final double precision, t100 double precision, cod_campeonato integer,"
                  " vel_inicial double precision, primary key (conta, codigo))",
                  "create index resultados_evento on resultados (conta, cod_evento, cod_categoria, cod_veiculo)",
                  "insert into conta values (1, 'OUTRA'), (2, 'KIV&chave=1')",
                  "insert into campeonato (conta, codigo, campeonato) values (2, 1, 'COPA ANTIGA')",
                  "insert into evento values (2, 5, 'ETAPA ANTIGA', '2024-03-05', 'PISTA', 1)",
                  "insert into resultados (conta, codigo, cod_evento, tfinal) values (2, 1000, 5, 9.5)"})
                QVERIFY2(q.exec(QLatin1String(sql)), qPrintable(q.lastError().text()));
        }
        // The QSqlDatabase and QSqlQuery went out of scope with the block, so the connection can
        // be removed without still being in use.
        QSqlDatabase::removeDatabase("antigo");
        QVERIFY(f->sobe());
        // The old account's number, 2, stays its address.
        QVERIFY(QString::fromUtf8(f->get("/").corpo).contains("/evento?c=2&amp;e=5"));
        QVERIFY(QString::fromUtf8(f->get("/evento?c=2&e=5").corpo).contains("COPA ANTIGA"));
        // Without revision fields the same record is still held, so "existe".
        QCOMPARE(f->posta("/server/cad_evento.php", reg::evento(5, "ETAPA ANTIGA", "05/03/2024", 1)).primeira(), "existe");
        // The same event with a revision is "ok": the old file now takes revisions.
        QCOMPARE(f->posta("/server/cad_evento.php", reg::evento(5, "ETAPA NOVA", "05/03/2024", 1) +
                                                        reg::revisao(reg::kBaseA, 1)).primeira(),
                 "ok");
        // The new database gets number 3, past the numbers 1 and 2 the existing addresses already
        // use.
        QCOMPARE(f->server->banco().fonte(2, reg::kBaseA), 3);
        QSqlQuery q(f->server->banco().db());
        QVERIFY(q.exec("pragma synchronous"));  // an "ok" is on the disk
        QVERIFY(q.next());
        // synchronous 2 is SQLite's FULL setting, which syncs to disk on each commit.
        QCOMPARE(q.value(0).toInt(), 2);
    }

    // The station's own transfer, as its "Web" window runs it, fills the
    // site; every record ends marked, and a second pass only meets "existe".
    void theStationsTransferFillsTheSite()
    {
        // Builds a station database with a championship and an event.
        WebOffice o;
        QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
        const int dt = o.categoria("DT", "DIANTEIRA", 8.5);
        const int ana = o.veiculo("7", QStringLiteral("ANA"));
        const int bia = o.veiculo("9", QStringLiteral("BIA <b>"));
        o.corrida(ana, dt, 9.87);
        o.corrida(bia, dt, 65.123);
        o.corrida(bia, dt, 8.0, QVariant());  // never published: SHARKTANK null
        site::Opcoes op;
        // The account the site accepts is the one the station sends in CONTROLEWEB.
        op.contas = {QStringLiteral("conta&chave=1")};
        QVERIFY(sobe(op));
        const QSqlDatabase db = o.t.db();
        // The record list the transfer sends, built from the station database.
        const QList<web::WebRecord> registros = web::campeonato(db, o.camp) + web::categorias(db, o.camp) +
                                                web::evento(db, o.evento) + web::veiculos(db, o.camp) +
                                                web::resultados(db, o.evento, o.camp);
        // First pass: every record is accepted. Second pass: every record meets "existe". There
        // are no failures or refusals in either.
        for (int passada = 0; passada < 2; ++passada) {
            // A fresh transfer for each pass, on the station's connection.
            web::WebTransfer tr(o.t.connectionName());
            bool fim = false;
            web::TransferSummary s;
            // finished carries the summary. Setting fim afterwards ends the wait below.
            connect(&tr, &web::WebTransfer::finished, this, [&](const web::TransferSummary &r) {
                s = r;
                fim = true;
            });
            // Each pass starts from the same full list.
            QList<web::WebRecord> lista = registros;
            tr.start(f->base(), 5000, lista, web::controleWeb(db), o.camp, {});
            // Waits up to 20 s while the event loop runs the transfer.
            QTRY_VERIFY_WITH_TIMEOUT(fim, 20000);
            QCOMPARE(s.falhas + s.recusados, 0);
            QCOMPARE(passada ? s.existentes : s.aceitos, int(registros.size()));
        }
        // Two of the three runs end marked, as published.
        QCOMPARE(o.marked("resultados"), 2);
        // One campeonato, one category, one event, two cars and two results: 7.
        QCOMPARE(f->guardados(), 7);
        const QString html = QString::fromUtf8(f->get(QStringLiteral("/evento?c=1&e=%1").arg(o.evento)).corpo);
        QVERIFY(html.contains("9,870"));
        QVERIFY(html.contains("1:05,123"));
        QVERIFY(html.contains("BIA &lt;b&gt;"));
        QVERIFY(html.contains("COPA SÃO JOÃO"));
    }

    void liveFeedFollowsAWholeRun()
    {
        // A local listener stands in for the hub; the site connects to it as a client.
        QTcpServer hub;
        QVERIFY(hub.listen(QHostAddress::LocalHost, 0));
        site::Opcoes o;
        o.hubHost = QStringLiteral("127.0.0.1");
        o.hubPorta = hub.serverPort();
        QVERIFY(sobe(o));
        // The site dials the hub as soon as it starts.
        QTRY_VERIFY(hub.hasPendingConnections());
        // The site's connection; writing to it sends hub bytes to the site.
        QTcpSocket *estacao = hub.nextPendingConnection();

        QWebSocket ws;
        QList<QJsonObject> recebidos;
        connect(&ws, &QWebSocket::textMessageReceived, this,
                [&](const QString &t) { recebidos << QJsonDocument::fromJson(t.toUtf8()).object(); });
        ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ao-vivo/ws").arg(f->server->porta())));
        // A message arrives as soon as the socket opens.
        QTRY_COMPARE(recebidos.size(), 1);
        // Waits until the hub connection shows as up, in that message or a later one.
        QTRY_VERIFY(recebidos.last().value("hub").toBool() || (recebidos.size() > 1));

        const QByteArray bytes = corridaNoHub();
        // Split at an odd place: the stream is cut into messages at "@" only.
        estacao->write(bytes.left(37));
        // Pushes the first part out on its own.
        estacao->flush();
        // Pauses so the two parts reach the site separately.
        QTest::qWait(50);
        // The rest of the run completes the messages the site assembles.
        estacao->write(bytes.mid(37));
        // Lane 0's winner flag marks the run's end, so the last message holds the final state.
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
        // Speed is shown with one decimal and a comma.
        QCOMPARE(la.value("velocidade").toString(), QString("152,5"));
        QCOMPARE(lb.value("total").toString(), QString("10,210"));
        QVERIFY(!lb.value("vencedor").toBool());
        // The state endpoint holds the same event as the feed.
        QCOMPARE(QJsonDocument::fromJson(f->get("/ao-vivo/estado").corpo).object().value("evento").toString(),
                 QString("1ª ETAPA"));

        // The station going away shows on the page; it comes back by itself.
        delete estacao;
        // With the connection closed, the feed reports the hub as down.
        QTRY_VERIFY(!recebidos.last().value("hub").toBool());
        // The site dials again on its own within 5 s.
        QTRY_VERIFY_WITH_TIMEOUT(hub.hasPendingConnections(), 5000);
    }
};

// Runs the SQLite suite, then the PostgreSQL one.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rc = 0;
    {
        TestSite sqlite(false);
        // ORing the return codes makes a failure in either run give a non-zero exit.
        rc |= QTest::qExec(&sqlite, argc, argv);
    }
    {
        // Each instance lives in its own block, so the SQLite run is torn down before the
        // PostgreSQL run begins.
        TestSite postgres(true);
        rc |= QTest::qExec(&postgres, argc, argv);
    }
    return rc;
}

#include "tst_site.moc"
