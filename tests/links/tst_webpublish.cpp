// Publishing to the results site over real HTTP: the bodies the site parses,
// its verdicts, the marks, and every way the line can fail.

#include <QtTest>
#include <QRegularExpression>

#include "WebAutoPublisher.h"
#include "Isql.h"
#include "Publicacao.h"
#include "WebOffice.h"
#include "WebPost.h"
#include "WebRecords.h"
#include "WebTransfer.h"

using namespace web;

namespace {
// Run gathers everything one WebTransfer emits: status texts in order, log lines, each online
// flag, the latest progress pair and the final summary. maximum and last start at -1, so a
// transfer that never reports progress can be told from one that reports 0.
struct Run {
    QStringList statuses;
    QStringList log;
    QList<bool> lights;
    int maximum = -1;
    int last = -1;
    TransferSummary summary;
};

// transfer() starts a WebTransfer on the fixture's connection against the test site and waits up
// to 30 s for finished. timeoutMs is passed to start as the per-request limit. during, when given,
// runs right after start while the transfer is live. The slots capture run and done by reference
// and are disconnected when tr is destroyed at return.
Run transfer(WebOffice &o, const QList<WebRecord> &records, TransferOptions opt = {}, int timeoutMs = 5000,
             std::function<void(WebTransfer &)> during = {})
{
    Run run;
    WebTransfer tr(o.t.connectionName());
    QObject::connect(&tr, &WebTransfer::status, [&](const QString &s) { run.statuses << s; });
    QObject::connect(&tr, &WebTransfer::logLine, [&](const QString &s) { run.log << s; });
    QObject::connect(&tr, &WebTransfer::online, [&](bool up) { run.lights << up; });
    QObject::connect(&tr, &WebTransfer::progress, [&](int v, int m) {
        run.last = v;
        run.maximum = m;
    });
    bool done = false;
    QObject::connect(&tr, &WebTransfer::finished, [&](const TransferSummary &s) {
        run.summary = s;
        done = true;
    });
    tr.start(o.site.base(), timeoutMs, records, controleWeb(o.t.db()), opt);
    if (during)
        during(tr);
    // QTRY_VERIFY_WITH_TIMEOUT expands to a bare return on failure, which cannot compile in a
    // function returning Run. The immediately called lambda keeps that return inside itself. On a
    // timeout the partial Run is still returned, so the caller's checks fail.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(done, 30000); }();
    return run;
}
}  // namespace

class TestWebPublish : public QObject {
    Q_OBJECT
private slots:
    void valueForms_data();
    void valueForms();
    void formBodyIsAnHtmlFormInWindows1252();
    void answers_data();
    void answers();
    void everyKindPostsItsFieldsInOrderAndIsMarked();
    void onlyNRunsArePublished();
    void anAnswerOtherThanOkLeavesTheMark_data();
    void anAnswerOtherThanOkLeavesTheMark();
    void theChampionshipIsMarkedOnlyByItsOwnOk();
    void ourSiteGetsRevisionsAndTheDatabasesIdentity();
    void aRefusalIsTheRecordsOwn_data();
    void aRefusalIsTheRecordsOwn();
    void a429WaitsAndSendsTheSameRecordAgain();
    void aChangeOnTheWireLeavesTheRecordDue();
    void aCorrectionReachesTheSiteInOneAutomaticTurn();
    void emptyListsMakeNoRequest();
    void aSiteThatCannotAnswerMarksNothing_data();
    void aSiteThatCannotAnswerMarksNothing();
    void aHangingSiteTimesOutWithoutFreezing();
    void cancelStopsBetweenRecords();
    void aRefusedMarkIsReportedAndTheLoopGoesOn();
    void automaticModeResumesWithExactlyTheMissingRecords();
    void addressesAndSettings();
};

void TestWebPublish::valueForms_data()
{
    QTest::addColumn<QString>("got");
    QTest::addColumn<QString>("expected");
    QTest::newRow("8.5 s") << realValue(8.5) << "8,5";
    QTest::newRow("three decimals") << realValue(12.346) << "12,346";
    QTest::newRow("whole real") << realValue(99.0) << "99";
    QTest::newRow("shortest that keeps the value") << realValue(0.1 + 0.2) << "0,30000000000000004";
    QTest::newRow("null real") << realValue(QVariant()) << "";
    QTest::newRow("speed rounds half up") << wholeValue(152.5) << "153";
    QTest::newRow("speed rounds down") << wholeValue(152.49) << "152";
    QTest::newRow("null speed") << wholeValue(QVariant()) << "0";
    QTest::newRow("date") << dateValue(QDate(2024, 3, 5)) << "05/03/2024";
    QTest::newRow("time") << timeValue(QTime(9, 7, 3)) << "09:07:03";
    QTest::newRow("null date") << dateValue(QVariant()) << "";
    QTest::newRow("code") << intValue(QVariant(42)) << "42";
    QTest::newRow("null text") << textValue(QVariant()) << "";
}

void TestWebPublish::valueForms()
{
    QFETCH(QString, got);
    QFETCH(QString, expected);
    QCOMPARE(got, expected);
}

// Pairs are joined with '&' in the order given. A space becomes '+', and an apostrophe, '&', ',',
// '=', '+', '/' and '~' are percent-escaped. Letters, digits and * - . _ stay as they are. Each
// accented letter is one Windows-1252 byte, and an empty value still sends "V=".
void TestWebPublish::formBodyIsAnHtmlFormInWindows1252()
{
    const QByteArray body = formBody({{QStringLiteral("PILOTO"), QStringLiteral("JOÃO D'ÁVILA & CIA")},
                                      {QStringLiteral("T"), QStringLiteral("8,5")},
                                      {QStringLiteral("X"), QStringLiteral("a=b+c/d*e-f.g_h~")},
                                      {QStringLiteral("V"), QString()}});
    QCOMPARE(body, QByteArray("PILOTO=JO%C3O+D%27%C1VILA+%26+CIA&T=8%2C5&X=a%3Db%2Bc%2Fd*e-f.g_h%7E&V="));
}

// classify looks at the first line only. "ok" is Ok even with a page after the line break, and
// "existe" is Existe. Any difference in case, a blank before or after, an empty body or a leading
// newline gives Other.
void TestWebPublish::answers_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("verdict");
    QTest::newRow("ok") << "ok" << int(Answer::Ok);
    QTest::newRow("ok and a page") << "ok\r\n<html>gravado</html>" << int(Answer::Ok);
    QTest::newRow("existe") << "existe\n" << int(Answer::Existe);
    QTest::newRow("upper case") << "OK" << int(Answer::Other);
    QTest::newRow("trailing blank") << "ok \n" << int(Answer::Other);
    QTest::newRow("leading blank") << " ok" << int(Answer::Other);
    QTest::newRow("second line") << "\nok" << int(Answer::Other);
    QTest::newRow("empty") << "" << int(Answer::Other);
    QTest::newRow("Existe") << "Existe" << int(Answer::Other);
}

void TestWebPublish::answers()
{
    QFETCH(QString, body);
    QFETCH(int, verdict);
    QCOMPARE(int(classify(body)), verdict);
}

void TestWebPublish::everyKindPostsItsFieldsInOrderAndIsMarked()
{
    WebOffice o;
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    const int cB = o.categoria("B", "PRÓ", 8.5);
    const int cA = o.categoria("A", "ÁGUA", 0);
    const int vZ = o.veiculo("77", QStringLiteral("ZÉ"));
    const int vA = o.veiculo("12", QStringLiteral("ANA"));
    const int run = o.corrida(vA, cA, 8.5);

    const QSqlDatabase db = o.t.db();
    // The order of concatenation is the order of the posts, which the indexes below depend on.
    QList<WebRecord> all = campeonato(db, o.camp) + categorias(db, o.camp) + evento(db, o.evento)
                           + veiculos(db, o.camp) + resultados(db, o.evento, o.camp);
    const Run r = transfer(o, all);
    QCOMPARE(r.summary.aceitos, 7);
    QCOMPARE(r.maximum, 7);
    QCOMPARE(r.last, 7);

    // One connectivity check for the whole transfer.
    QCOMPARE(o.site.posts("/server/online.html").size(), 1);
    const SiteRequest check = o.site.posts("/server/online.html").first();
    QCOMPARE(check.body, QByteArray("campo1=1&campo2=2114&MM_insert=form1"));
    QCOMPARE(check.method, QByteArray("POST"));
    QCOMPARE(check.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(check.headers.value("user-agent"), QByteArray("Mozilla/5.0 (compatible; Test)"));
    QCOMPARE(check.headers.value("accept"), QByteArray("text/html, */*"));

    const QList<SiteRequest> posts = o.site.recordPosts();
    QCOMPARE(posts.size(), 7);
    // Every record post begins with the same three fields in this order: cadastra=sim, MM_insert
    // and CONTROLEWEB carrying the fixture's key unchanged.
    const QStringList common = {"cadastra", "MM_insert", "CONTROLEWEB"};
    for (const SiteRequest &p : posts) {
        QCOMPARE(p.names().mid(0, 3), common);
        QCOMPARE(p.field("cadastra"), QStringLiteral("sim"));
        QCOMPARE(p.field("CONTROLEWEB"), QStringLiteral("conta&chave=1"));
    }
    const QString c = QString::number(o.camp);
    QCOMPARE(posts[0].path, QByteArray("/server/cad_campeonato.php"));
    // Each kind has a fixed list and order of field names after the three common fields.
    QCOMPARE(posts[0].names().mid(3), (QStringList{"CODIGO", "CAMPEONATO", "DETALHES", "BONUS", "TEMPO_MINIMO",
                                                   "JEEP", "PATROCINADOR"}));
    QCOMPARE(posts[0].field("CAMPEONATO"), QStringLiteral("COPA SÃO JOÃO"));
    QCOMPARE(posts[0].field("TEMPO_MINIMO"), QStringLiteral("S"));
    QCOMPARE(posts[0].field("PATROCINADOR"), QStringLiteral("AUTO PEÇAS"));

    // Categories in SIGLA order.
    QCOMPARE(posts[1].path, QByteArray("/server/cad_categorias.php"));
    QCOMPARE(posts[1].names().mid(3), (QStringList{"CODIGO", "CATEGORIA", "SIGLA", "DESCRICAO", "CODIGO_CAMP",
                                                   "TEMPO_MINIMO", "COD_CAMPEONATO"}));
    // Category "A" (cA) goes first even though "B" was created before it.
    QCOMPARE(posts[1].field("CODIGO"), QString::number(cA));
    QCOMPARE(posts[2].field("CODIGO"), QString::number(cB));
    // The third argument of categoria travels as TEMPO_MINIMO, so 8.5 is sent as "8,5".
    QCOMPARE(posts[2].field("TEMPO_MINIMO"), QStringLiteral("8,5"));
    QCOMPARE(posts[2].field("CODIGO_CAMP"), c);
    QCOMPARE(posts[2].field("COD_CAMPEONATO"), c);

    QCOMPARE(posts[3].path, QByteArray("/server/cad_evento.php"));
    QCOMPARE(posts[3].names().mid(3), (QStringList{"CODIGO", "EVENTO", "DATA", "LOCAL", "COD_CAMPEONATO"}));
    QCOMPARE(posts[3].field("DATA"), QStringLiteral("05/03/2024"));
    QCOMPARE(posts[3].field("EVENTO"), QStringLiteral("1ª ETAPA"));

    // Vehicles in driver order, with their mark as it was when read.
    QCOMPARE(posts[4].path, QByteArray("/server/cad_veiculo.php"));
    QCOMPARE(posts[4].names().mid(3),
             (QStringList{"CODIGO", "PLACA", "VEICULO", "PILOTO", "CIDADE", "DETALHES_VEICULO", "EQUIPE", "EMAIL",
                          "CELULAR", "WEB", "CPF", "CNH", "COD_CAMPEONATO"}));
    // ANA's vehicle is posted before ZÉ's even though ZÉ's was created first.
    QCOMPARE(posts[4].field("CODIGO"), QString::number(vA));
    QCOMPARE(posts[5].field("CODIGO"), QString::number(vZ));
    QCOMPARE(posts[5].field("PILOTO"), QStringLiteral("ZÉ"));
    QCOMPARE(posts[4].field("WEB"), QStringLiteral("N"));
    QCOMPARE(posts[4].field("CELULAR"), QStringLiteral("(11) 99999-0000"));

    QCOMPARE(posts[6].path, QByteArray("/server/cad_resultado.php"));
    QCOMPARE(posts[6].names().mid(3),
             (QStringList{"CODIGO", "COD_EVENTO", "COD_VEICULO", "COD_CATEGORIA", "LADO_PISTA", "VEL_FINAL",
                          "STATUS", "BATERIA", "DATA", "HORA", "REACAO", "TPISTA", "TFINAL", "TPES", "T50", "TBONUS",
                          "TPENALIZACAO", "TVEL_FINAL", "T100", "COD_CAMPEONATO"}));
    const SiteRequest &p = posts[6];
    QCOMPARE(p.field("CODIGO"), QString::number(run));
    // Speeds go out as whole numbers, a null bonus as an empty field and a zero penalty as "0".
    QCOMPARE(p.field("VEL_FINAL"), QStringLiteral("153"));
    QCOMPARE(p.field("TFINAL"), QStringLiteral("8,5"));
    QCOMPARE(p.field("TPISTA"), QStringLiteral("8,25"));
    QCOMPARE(p.field("T100"), QStringLiteral("6,25"));
    QCOMPARE(p.field("TBONUS"), QString());
    QCOMPARE(p.field("TPENALIZACAO"), QStringLiteral("0"));
    QCOMPARE(p.field("DATA"), QStringLiteral("05/03/2024"));
    QCOMPARE(p.field("HORA"), QStringLiteral("14:07:09"));
    QCOMPARE(p.field("COD_CAMPEONATO"), c);
    // Windows-1252 on the wire: one byte per accented letter.
    QVERIFY(posts[0].body.contains("CAMPEONATO=COPA+S%C3O+JO%C3O"));

    // Each record the site answered "ok" is now marked S: the championship, the event, both
    // categories, both vehicles and the run.
    QCOMPARE(o.web("campeonato", o.camp), QStringLiteral("S"));
    QCOMPARE(o.web("evento", o.evento), QStringLiteral("S"));
    QCOMPARE(o.marked("categoria"), 2);
    QCOMPARE(o.marked("veiculo"), 2);
    QCOMPARE(o.web("resultados", run), QStringLiteral("S"));
    QVERIFY(r.statuses.contains(QStringLiteral("Resultado cadastrado com sucesso.")));
    QVERIFY(r.statuses.contains(QStringLiteral("Iniciando cadastro de Veiculo: ZÉ")));
    QVERIFY(r.statuses.contains(QStringLiteral("Iniciando cadastro de Resultado: ") + QString::number(run)));

    // Marked records are skipped with their message and cost no request.
    o.site.received.clear();
    // The resend holds 2 categories, 2 vehicles and 1 run, all marked. Progress reaches 5 with
    // zero requests, and each skipped record leaves its "ja cadastrado" status.
    const Run again = transfer(o, categorias(db, o.camp) + veiculos(db, o.camp) + resultados(db, o.evento, o.camp));
    QCOMPARE(o.site.received.size(), 0);
    QCOMPARE(again.last, 5);
    QCOMPARE(again.statuses.count(QStringLiteral("Veiculo ja cadastrado sistema web.")), 2);
    QCOMPARE(again.statuses.last(), QStringLiteral("Resultado ja cadastrado sistema web."));
}

void TestWebPublish::onlyNRunsArePublished()
{
    WebOffice o;
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    const int cat = o.categoria("A", "A", 0);
    const int v = o.veiculo("1", QStringLiteral("ANA"));
    // Runs are created with marks 'N' (the default), lower-case 'n', 'S' and null. Only the 'N'
    // and 'n' runs are due, in creation order.
    const int n = o.corrida(v, cat, 9);
    const int lower = o.corrida(v, cat, 9.1, QStringLiteral("n"));
    o.corrida(v, cat, 9.2, QStringLiteral("S"));
    o.corrida(v, cat, 9.3, QVariant(QMetaType(QMetaType::QString)));
    const QList<WebRecord> runs = resultados(o.t.db(), o.evento, o.camp);
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs[0].codigo, n);
    QCOMPARE(runs[1].codigo, lower);
    // Championship, event, category, vehicle and the two runs.
    QCOMPARE(pendentes(o.t.db(), o.camp, o.evento), 1 + 1 + 1 + 1 + 2);
}

void TestWebPublish::anAnswerOtherThanOkLeavesTheMark_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("markOnExiste");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("lastStatus");
    // The columns are the site's body, whether "existe" marks the record, the expected mark and
    // the expected start of the last status. Only "existe" with markOnExiste set ends in S. In
    // window mode "existe" is reported but leaves N.
    QTest::newRow("OK") << QByteArray("OK\n") << false << "N" << "Recusado pelo site: Resultado ";
    QTest::newRow("ok blank") << QByteArray("ok \n") << false << "N" << "Recusado pelo site: Resultado ";
    QTest::newRow("garbage") << QByteArray("<b>Warning</b>: mysql") << false << "N"
                             << "Recusado pelo site: Resultado ";
    QTest::newRow("existe, window") << QByteArray("existe") << false << "N" << "Resultado ja existe no sistema web.";
    QTest::newRow("existe, automatic") << QByteArray("existe") << true << "S"
                                       << "Resultado ja existe no sistema web.";
}

void TestWebPublish::anAnswerOtherThanOkLeavesTheMark()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, markOnExiste);
    QFETCH(QString, mark);
    QFETCH(QString, lastStatus);
    WebOffice o;
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    const int run = o.corrida(o.veiculo("1", QStringLiteral("ANA")), o.categoria("A", "A", 0), 9);
    // answerFor replaces the body for every post to that path.
    o.site.answerFor.insert("/server/cad_resultado.php", answer);
    TransferOptions opt;
    opt.markOnExiste = markOnExiste;
    const Run r = transfer(o, resultados(o.t.db(), o.evento, o.camp), opt);
    QCOMPARE(o.web("resultados", run), mark);
    QVERIFY2(r.statuses.last().startsWith(lastStatus), qPrintable(r.statuses.last()));
}

void TestWebPublish::theChampionshipIsMarkedOnlyByItsOwnOk()
{
    WebOffice o;
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    // A championship the site refused must not pass for sent because its event got through.
    o.site.answerFor.insert("/server/cad_campeonato.php", "erro: DETALHES com caractere de controle\n");
    // The championship is refused while the event in the same transfer is accepted. Each record is
    // marked only by its own answer.
    transfer(o, campeonato(o.t.db(), o.camp) + evento(o.t.db(), o.evento));
    QCOMPARE(o.web("evento", o.evento), QStringLiteral("S"));
    QCOMPARE(o.web("campeonato", o.camp), QStringLiteral("N"));
    o.site.answerFor.clear();
    // With normal answers restored, only the championship is sent again, and it is accepted once.
    const Run r = transfer(o, campeonato(o.t.db(), o.camp));
    QCOMPARE(r.summary.aceitos, 1);
    QCOMPARE(o.web("campeonato", o.camp), QStringLiteral("S"));
    // The event itself goes every time it is asked for, marked or not.
    transfer(o, evento(o.t.db(), o.evento));
    // Two event posts in total means the event went in the first transfer and again here. The
    // championship-only transfer in between sent no event.
    QCOMPARE(o.site.posts("/server/cad_evento.php").size(), 2);
}

void TestWebPublish::emptyListsMakeNoRequest()
{
    WebOffice o;
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    const QSqlDatabase db = o.t.db();
    // Each empty list reports a maximum of 0. The site receives nothing at all, not even the
    // online check.
    for (const QList<WebRecord> &list : {categorias(db, o.camp), veiculos(db, o.camp), resultados(db, o.evento, o.camp)}) {
        QVERIFY(list.isEmpty());
        const Run r = transfer(o, list);
        QCOMPARE(r.maximum, 0);
    }
    QCOMPARE(o.site.received.size(), 0);
}

void TestWebPublish::aSiteThatCannotAnswerMarksNothing_data()
{
    QTest::addColumn<int>("mode");
    // -1 stands for taking the site down. Any other row value is cast to a WebTestSite::Mode.
    QTest::newRow("down") << -1;
    QTest::newRow("garbage") << int(WebTestSite::Mode::Garbage);
    QTest::newRow("HTTP 500") << int(WebTestSite::Mode::Http500);
}

void TestWebPublish::aSiteThatCannotAnswerMarksNothing()
{
    QFETCH(int, mode);
    WebOffice o;
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    // corridas(3) creates three due runs.
    o.corridas(3);
    if (mode < 0)
        o.site.down();
    else
        o.site.mode = WebTestSite::Mode(mode);
    const Run r = transfer(o, resultados(o.t.db(), o.evento, o.camp));
    // The loop goes on to the end, one failed check per record, nothing posted.
    QCOMPARE(r.last, 3);
    QCOMPARE(r.summary.falhas, 3);
    QCOMPARE(o.site.recordPosts().size(), 0);
    QCOMPARE(o.marked("resultados"), 0);
    // The last status ends in " : OFFLINE", and each of the three records turned the light off
    // once.
    QVERIFY2(r.statuses.last().endsWith(QStringLiteral(" : OFFLINE")), qPrintable(r.statuses.last()));
    QCOMPARE(r.lights, (QList<bool>{false, false, false}));
    // The log's last line carries the exception text of the failed check.
    QVERIFY2(!r.log.isEmpty() && r.log.last().contains(QStringLiteral("| Exception:")), qPrintable(r.log.join('\n')));
}

void TestWebPublish::aHangingSiteTimesOutWithoutFreezing()
{
    WebOffice o;
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    o.corrida(o.veiculo("1", QStringLiteral("ANA")), o.categoria("A", "A", 0), 9);
    o.site.mode = WebTestSite::Mode::Hang;
    // The ticker counts event-loop turns every 50 ms while transfer() waits. At least 8 ticks,
    // about 400 ms of them, shows the wait kept processing events.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);
    QElapsedTimer clock;
    clock.start();
    // A 700 ms limit must end the hung request after at least 650 ms and well before 5 s. The log
    // states the limit in seconds, so 700 ms reads "0.7 segundos".
    const Run r = transfer(o, resultados(o.t.db(), o.evento, o.camp), {}, 700);
    QVERIFY2(clock.elapsed() >= 650 && clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(ticks >= 8, "the event loop must keep running while the site hangs");
    QCOMPARE(o.marked("resultados"), 0);
    QVERIFY2(r.log.last().contains(QStringLiteral("não respondeu em 0.7 segundos")), qPrintable(r.log.last()));
}

void TestWebPublish::cancelStopsBetweenRecords()
{
    WebOffice o;
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    o.corridas(5);
    o.site.mode = WebTestSite::Mode::Hang;
    QElapsedTimer clock;
    clock.start();
    // The limit is 20 s, so only cancel() can end the hung request within the 5 s checked below.
    // during waits until the site holds one request, then cancels.
    const Run r = transfer(o, resultados(o.t.db(), o.evento, o.camp), {}, 20000, [&](WebTransfer &tr) {
        QTRY_COMPARE(o.site.received.size(), 1);
        tr.cancel();
    });
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY(r.summary.cancelado);
    // Progress stopped at 1 of 5, and no second request was made.
    QCOMPARE(r.last, 1);
    QCOMPARE(o.site.received.size(), 1);
    QCOMPARE(o.marked("resultados"), 0);
}

void TestWebPublish::aRefusedMarkIsReportedAndTheLoopGoesOn()
{
    WebOffice o;
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    const QList<int> runs = o.corridas(3);
    const int first = runs[0], refused = runs[1], last = runs[2];
    // An exception and a before-update trigger make the database refuse to set the mark on the
    // middle run only. The exception is committed before the trigger that names it is created.
    o.exec("create exception e_marca 'marca recusada pelo banco'");
    o.t.db().commit();
    o.exec(QStringLiteral("create trigger recusa_marca for resultados before update as begin "
                          "if (new.codigo = %1 and new.web = 'S') then exception e_marca; end")
               .arg(refused)
               .toUtf8());
    // The site accepts all three runs. Only the mark fails: it is counted in falhasMarca with the
    // database's message, and the loop still marks the last run.
    const Run r = transfer(o, resultados(o.t.db(), o.evento, o.camp));
    QCOMPARE(o.web("resultados", first), QStringLiteral("S"));
    QCOMPARE(o.web("resultados", refused), QStringLiteral("N"));
    QCOMPARE(o.web("resultados", last), QStringLiteral("S"));
    QCOMPARE(r.summary.falhasMarca, 1);
    QVERIFY2(r.summary.erroMarca.contains(QStringLiteral("marca recusada pelo banco")), qPrintable(r.summary.erroMarca));
    QVERIFY(r.statuses.contains(QStringLiteral("O site aceitou, mas não foi possível marcar o registro %1 como "
                                               "enviado: %2")
                                    .arg(refused)
                                    .arg(r.summary.erroMarca)));
}

void TestWebPublish::automaticModeResumesWithExactlyTheMissingRecords()
{
    WebOffice o;
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    // Six runs plus the championship, category, event and vehicle make 10 due records. That is why
    // the first pendingChanged value is 10.
    o.corridas(6);
    saveConfig({o.site.base(), 2, true});
    // Championship, category, event, vehicle and two runs get through; then the line dies.
    o.site.dropAfterAccepted = 6;
    WebAutoPublisher pub(o.t.connectionName(), [&] { return o.camp; }, [&] { return o.evento; });
    QList<int> counts;
    QObject::connect(&pub, &WebAutoPublisher::pendingChanged, [&](int n) { counts << n; });
    QSignalSpy turns(&pub, &WebAutoPublisher::turnFinished);
    // loadFromConfig reads automatico = true, enables the publisher and starts its first turn.
    pub.loadFromConfig();
    QVERIFY(pub.isEnabled());
    QVERIFY(turns.wait(10000));
    QCOMPARE(counts.first(), 10);
    // Of the 6 records the site accepted, 5 carry marks: 2 runs plus the vehicle, category and
    // championship. The 4 runs left are what pending reports.
    QCOMPARE(o.marked("resultados"), 2);
    QCOMPARE(o.marked("veiculo") + o.marked("categoria") + o.marked("campeonato"), 3);
    QCOMPARE(pub.pending(), 4);
    QVERIFY2(pub.lastStatus().contains(QStringLiteral("4 registro(s) aguardando")), qPrintable(pub.lastStatus()));

    // A save while the site is down: the turn finds no site and ends at once.
    pub.runSaved();
    QVERIFY(turns.wait(10000));
    QCOMPARE(o.marked("resultados"), 2);

    // With the line restored, tmrPublicaTimer runs a turn by hand, without waiting for the timer.
    o.site.dropAfterAccepted = -1;
    QVERIFY(o.site.up());
    const int before = o.site.received.size();
    pub.tmrPublicaTimer();
    QVERIFY(turns.wait(10000));
    QCOMPARE(o.marked("resultados"), 6);
    QCOMPARE(pub.pending(), 0);
    // One check for the batch, then exactly the four runs that were missing.
    const QList<SiteRequest> resumed = o.site.received.mid(before);
    QCOMPARE(resumed.size(), 5);
    QCOMPARE(resumed.first().path, QByteArray("/server/online.html"));
    for (const SiteRequest &r : resumed.mid(1))
        QCOMPARE(r.path, QByteArray("/server/cad_resultado.php"));
    // Nothing went as new twice: the site said "ok" once per record, and only
    // the run that was on the wire when the line died was posted again.
    QHash<QString, int> posted;
    for (const SiteRequest &r : o.site.recordPosts())
        ++posted[QString::fromLatin1(r.path) + r.field(QStringLiteral("CODIGO"))];
    QStringList twice;
    for (auto it = posted.cbegin(); it != posted.cend(); ++it)
        if (it.value() > 1)
            twice << it.key();
    QCOMPARE(twice.size(), 1);
    QCOMPARE(o.site.acceptedPosts, 10);
    QCOMPARE(o.site.stored.size(), 10);

    // With nothing left the next turn makes no request.
    const int quiet = o.site.received.size();
    pub.tmrPublicaTimer();
    QTRY_VERIFY(pub.lastStatus().contains(QStringLiteral("nada a enviar")));
    QCOMPARE(o.site.received.size(), quiet);
}

void TestWebPublish::ourSiteGetsRevisionsAndTheDatabasesIdentity()
{
    WebOffice o;
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    const int run = o.corrida(o.veiculo("12", QStringLiteral("ANA")), o.categoria("A", "A", 0), 9);
    // These updates set values for fields the design lists lack: LARG_LANCADA, MOTIVO, DIAL,
    // TREE_MODE, DIAL_AUTO, the track length and the partials.
    o.exec("update campeonato set larg_lancada='S'");
    o.exec("update resultados set status='Desclass', motivo=?, dial=0.212 where codigo=?",
           {QStringLiteral("Queimou a largada; punição da direção"), run});
    o.exec("update categoria set tree_mode=2, dial_auto='s'");
    o.exec("update evento set comprimento_pista=402, parcial01=60, parcial02=201, parcial03=null");
    const QSqlDatabase db = o.t.db();
    const auto all = [&] {
        return campeonato(db, o.camp) + categorias(db, o.camp) + evento(db, o.evento) + veiculos(db, o.camp)
               + resultados(db, o.evento, o.camp);
    };
    // A site that does not say it is ours gets the design's fields only.
    transfer(o, all());
    // Against a site that is not ours, the championship goes with 3 + 7 fields and the run with 3
    // + 20, exactly the design's lists.
    const QList<SiteRequest> design = o.site.recordPosts();
    QCOMPARE(design.size(), 5);
    QCOMPARE(design[0].names().size(), 3 + 7);
    QCOMPARE(design[4].names().size(), 3 + 20);

    // Every mark is reset to N, so the next transfer sends all five records again.
    for (const char *t : {"campeonato", "categoria", "evento", "veiculo", "resultados"})
        o.exec(QStringLiteral("update %1 set web='N'").arg(QLatin1String(t)).toUtf8());
    o.site.received.clear();
    o.site.nosso = true;
    const Run r = transfer(o, all());
    QCOMPARE(r.summary.aceitos, 5);
    const QList<SiteRequest> ours = o.site.recordPosts();
    QCOMPARE(ours.size(), 5);
    const QList<QStringList> extras = {{"LARG_LANCADA"},
                                       {"TREE_MODE", "DIAL_AUTO"},
                                       {"COMPRIMENTO_PISTA", "PARCIAL01", "PARCIAL02", "PARCIAL03"},
                                       {},
                                       {"MOTIVO", "DIAL"}};
    const QRegularExpression quando(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"));
    for (int i = 0; i < 5; ++i) {
        // Against our site, each post appends BASE, VERSAO and ALTERADO after the design's fields,
        // then that kind's extras. BASE is the database's identity, and ALTERADO is a dd/MM/yyyy
        // HH:mm:ss stamp.
        QCOMPARE(ours[i].names(), (design[i].names() + QStringList{"BASE", "VERSAO", "ALTERADO"} + extras[i]));
        QCOMPARE(ours[i].field("BASE"), publicacao::identidade(db));
        QVERIFY2(quando.match(ours[i].field("ALTERADO")).hasMatch(), qPrintable(ours[i].field("ALTERADO")));
    }
    // VERSAO is 2 for the championship, category and run updated above, and 1 for the untouched
    // vehicle.
    QCOMPARE(ours[0].field("VERSAO"), QStringLiteral("2"));
    QCOMPARE(ours[0].field("LARG_LANCADA"), QStringLiteral("S"));
    QCOMPARE(ours[1].field("VERSAO"), QStringLiteral("2"));  // its tree mode changed
    QCOMPARE(ours[3].field("VERSAO"), QStringLiteral("1"));
    QCOMPARE(ours[4].field("VERSAO"), QStringLiteral("2"));
    QCOMPARE(ours[4].field("MOTIVO"), QStringLiteral("Queimou a largada; punição da direção"));
    // DIAL follows realValue, so 0.212 becomes "0,212". A null PARCIAL03 goes as an empty field.
    QCOMPARE(ours[4].field("DIAL"), QStringLiteral("0,212"));
    QCOMPARE(ours[1].field("TREE_MODE"), QStringLiteral("2"));
    QCOMPARE(ours[1].field("DIAL_AUTO"), QStringLiteral("S"));  // the site reads S or N only
    QCOMPARE(ours[2].field("COMPRIMENTO_PISTA"), QStringLiteral("402"));
    QCOMPARE(ours[2].field("PARCIAL01"), QStringLiteral("60"));
    QCOMPARE(ours[2].field("PARCIAL02"), QStringLiteral("201"));
    QCOMPARE(ours[2].field("PARCIAL03"), QString());
    QCOMPARE(o.marked("resultados"), 1);

    // A site of the first level (updated after its station) reads the
    // revisions, MOTIVO and LARG_LANCADA, and never gets a field it would refuse.
    for (const char *t : {"campeonato", "categoria", "evento", "veiculo", "resultados"})
        o.exec(QStringLiteral("update %1 set web='N'").arg(QLatin1String(t)).toUtf8());
    o.site.received.clear();
    o.site.nivel = 1;
    transfer(o, all());
    const QList<SiteRequest> nivel1 = o.site.recordPosts();
    QCOMPARE(nivel1.size(), 5);
    // A level-1 site gets the three revision fields plus only LARG_LANCADA and MOTIVO. The
    // category's, the event's and the run's DIAL extras are left out.
    const QList<QStringList> extras1 = {{"LARG_LANCADA"}, {}, {}, {}, {"MOTIVO"}};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(nivel1[i].names(), (design[i].names() + QStringList{"BASE", "VERSAO", "ALTERADO"} + extras1[i]));
}

void TestWebPublish::aRefusalIsTheRecordsOwn_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<QString>("reason");
    // The reason recorded is the body's first line without its newline. An empty body falls back
    // to "HTTP " plus the status line. A 200 whose body is not "ok" uses that body as the reason.
    QTest::newRow("400, window") << QByteArray("400 Bad Request") << QByteArray("erro: STATUS inválido\nmais")
                                 << false << "erro: STATUS inválido";
    QTest::newRow("422, automatic") << QByteArray("422 Unprocessable Entity") << QByteArray("erro: DETALHES\n")
                                    << true << "erro: DETALHES";
    QTest::newRow("400 without a body") << QByteArray("400 Bad Request") << QByteArray() << true
                                        << "HTTP 400 Bad Request";
    QTest::newRow("200 with another answer") << QByteArray("200 OK") << QByteArray("<b>Warning</b>: mysql") << true
                                             << "<b>Warning</b>: mysql";
}

void TestWebPublish::aRefusalIsTheRecordsOwn()
{
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, automatic);
    QFETCH(QString, reason);
    WebOffice o;
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    const QList<int> runs = o.corridas(3);
    const int first = runs[0], refused = runs[1], last = runs[2];
    // Only the middle run is refused, with the row's status and a Windows-1252 body. The runs
    // before and after it get the normal "ok".
    o.site.custom = [&](const SiteRequest &r) -> std::optional<SiteAnswer> {
        if (r.field(QStringLiteral("CODIGO")) == QString::number(refused))
            return SiteAnswer{status, win1252::encode(QString::fromUtf8(body)), {}};
        return std::nullopt;
    };
    TransferOptions opt;
    // Automatic mode turns on both stopOnFailure and markOnExiste. A refusal still does not stop
    // the loop: the last run is marked, interrompido stays false and falhas stays 0.
    opt.stopOnFailure = automatic;
    opt.markOnExiste = automatic;
    const Run r = transfer(o, resultados(o.t.db(), o.evento, o.camp), opt);
    QCOMPARE(o.web("resultados", first), QStringLiteral("S"));
    QCOMPARE(o.web("resultados", refused), QStringLiteral("N"));
    QCOMPARE(o.web("resultados", last), QStringLiteral("S"));
    QCOMPARE(r.summary.recusados, 1);
    QCOMPARE(r.summary.falhas, 0);
    QVERIFY(!r.summary.interrompido);
    // resumo uses the singular heading for one refusal, "1 registro recusado:". The window test
    // shows the plural form for two.
    QCOMPARE(r.summary.recusas, QStringList{QStringLiteral("Resultado %1: %2").arg(refused).arg(reason)});
    QCOMPARE(resumo(r.summary), QStringLiteral("1 registro recusado:\nResultado %1: %2").arg(refused).arg(reason));
    // The site is there: the light stays green.
    QCOMPARE(r.lights, QList<bool>{true});
}

void TestWebPublish::a429WaitsAndSendsTheSameRecordAgain()
{
    WebOffice o;
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    const int asked = o.corridas(3)[1];
    int told = 0;
    o.site.custom = [&](const SiteRequest &r) -> std::optional<SiteAnswer> {
        // told++ == 0 makes only the first post of the middle run get a 429 with "Retry-After: 1".
        if (r.field(QStringLiteral("CODIGO")) == QString::number(asked) && told++ == 0)
            return SiteAnswer{"429 Too Many Requests", "erro: muitas requisições\n", "Retry-After: 1\r\n"};
        return std::nullopt;
    };
    QElapsedTimer clock;
    clock.start();
    const Run r = transfer(o, resultados(o.t.db(), o.evento, o.camp));
    // The transfer waits about 1 second before resending. The 950 ms bound allows for timer slack.
    QVERIFY2(clock.elapsed() >= 950, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(r.summary.pausas, 1);
    QCOMPARE(r.summary.recusados, 0);
    QCOMPARE(r.summary.aceitos, 3);
    QCOMPARE(o.marked("resultados"), 3);
    const QList<SiteRequest> posts = o.site.recordPosts();
    // There are 4 record posts for 3 runs because the second and third posts carry the same
    // CODIGO. The retry counts as a pause, not a refusal, and all three runs are accepted.
    QCOMPARE(posts.size(), 4);
    QCOMPARE(posts[1].field("CODIGO"), posts[2].field("CODIGO"));
    QVERIFY(r.statuses.contains(QStringLiteral("O site pediu uma pausa de 1 s; o envio continua em seguida.")));
    // No second check: a pause is no sign of a site away.
    QCOMPARE(o.site.posts("/server/online.html").size(), 1);
}

void TestWebPublish::aChangeOnTheWireLeavesTheRecordDue()
{
    WebOffice o;
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    const int run = o.corrida(o.veiculo("1", QStringLiteral("ANA")), o.categoria("A", "A", 0), 9);
    // review is a second connection. The handler uses it to change the run once, while the first
    // results post is being answered.
    QSqlDatabase review = o.t.openAnother();
    bool changed = false;
    o.site.custom = [&](const SiteRequest &r) -> std::optional<SiteAnswer> {
        if (r.path == "/server/cad_resultado.php" && !changed) {
            changed = true;
            store::exec(review, QStringLiteral("update resultados set status='Desclass' where codigo=?"), {run});
        }
        return std::nullopt;
    };
    const Run r = transfer(o, resultados(o.t.db(), o.evento, o.camp));
    // The site accepted the post, but the row changed while the post was on the wire. The change
    // is counted in mudados, and the mark stays N so the record remains due.
    QCOMPARE(r.summary.aceitos, 1);
    QCOMPARE(r.summary.mudados, 1);
    QCOMPARE(o.web("resultados", run), QStringLiteral("N"));
    o.site.nosso = true;
    // The next transfer posts the changed status, Desclass, and this time the record is marked.
    transfer(o, resultados(o.t.db(), o.evento, o.camp));
    QCOMPARE(o.web("resultados", run), QStringLiteral("S"));
    QCOMPARE(o.site.posts("/server/cad_resultado.php").last().field("STATUS"), QStringLiteral("Desclass"));
}

void TestWebPublish::aCorrectionReachesTheSiteInOneAutomaticTurn()
{
    WebOffice o;
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    const int cat = o.categoria("A", "A", 0);
    const int refused = o.categoria("B", "B", 0);
    const int v = o.veiculo("1", QStringLiteral("ANA"));
    const int leader = o.corrida(v, cat, 8);
    const int other = o.corrida(v, cat, 9);
    o.site.nosso = true;
    // A category the site refuses does not hold back the vehicles and runs after it.
    o.site.custom = [&](const SiteRequest &r) -> std::optional<SiteAnswer> {
        // The site refuses only the "B" category, with a 400.
        if (r.path == "/server/cad_categorias.php" && r.field(QStringLiteral("CODIGO")) == QString::number(refused))
            return SiteAnswer{"400 Bad Request", "erro: SIGLA repetida\n", {}};
        return std::nullopt;
    };
    saveConfig({o.site.base(), 5, true});
    WebAutoPublisher pub(o.t.connectionName(), [&] { return o.camp; }, [&] { return o.evento; });
    QSignalSpy turns(&pub, &WebAutoPublisher::turnFinished);
    pub.loadFromConfig();
    // The first turn marks both runs despite the refused category. Only that category stays
    // pending, and its reason appears in lastStatus as "Categoria <code> (<sigla>): <reason>".
    QVERIFY(turns.wait(10000));
    QCOMPARE(o.marked("resultados"), 2);
    QCOMPARE(o.web("categoria", refused), QStringLiteral("N"));
    QCOMPARE(pub.pending(), 1);
    QVERIFY2(pub.lastStatus().contains(QStringLiteral("1 recusado(s) pelo site: Categoria %1 (B): erro: SIGLA repetida")
                                           .arg(refused)),
             qPrintable(pub.lastStatus()));
    QCOMPARE(pub.recusas().size(), 1);

    // The race direction's corrections, made outside the station.
    const IsqlResult isql = runIsql(o.t.path(), QStringLiteral("update resultados set status='Desclass' where "
                                                               "codigo=%1; update veiculo set piloto='ANA MARIA'; "
                                                               "commit;\n")
                                                    .arg(leader)
                                                    .toUtf8());
    QVERIFY2(isql.ok, qPrintable(isql.out + isql.err));
    const int before = o.site.received.size();
    pub.tmrPublicaTimer();
    QVERIFY(turns.wait(10000));
    QStringList sent;
    for (const SiteRequest &r : o.site.received.mid(before))
        sent << QString::fromLatin1(r.path.mid(8)) + QLatin1Char(' ') + r.field(QStringLiteral("CODIGO"))
                    + QLatin1Char(' ') + r.field(QStringLiteral("VERSAO"));
    // The turn sends the check, then the still-refused category at VERSAO 1, then the renamed
    // vehicle and the disqualified leader, both at VERSAO 2. The other run is not resent.
    QCOMPARE(sent, (QStringList{QStringLiteral("online.html  "),
                                QStringLiteral("cad_categorias.php %1 1").arg(refused),
                                QStringLiteral("cad_veiculo.php %1 2").arg(v),
                                QStringLiteral("cad_resultado.php %1 2").arg(leader)}));
    QCOMPARE(o.site.received.last().field("STATUS"), QStringLiteral("Desclass"));
    QCOMPARE(o.web("resultados", leader), QStringLiteral("S"));
    QCOMPARE(o.web("resultados", other), QStringLiteral("S"));
    // The category is refused again, so one record stays pending.
    QCOMPARE(pub.pending(), 1);
    pub.setEnabled(false);
}

void TestWebPublish::addressesAndSettings()
{
    // The temporary folder becomes the program folder, so loadConfig starts from no web.ini. It
    // returns an empty address, 15 seconds and automatic off, and creates the file.
    QTemporaryDir dir;
    setProgramFolder(dir.path() + QLatin1Char('/'));
    WebConfig c = loadConfig();
    QCOMPARE(c.endereco, QString());
    QCOMPARE(c.tempoLimiteSeg, 15);
    QVERIFY(!c.automatico);
    QVERIFY(QFile::exists(dir.path() + QStringLiteral("/web.ini")));
    QString erro;
    // normalizaEndereco trims blanks and strips any trailing slashes, doubled ones included.
    QCOMPARE(normalizaEndereco(QStringLiteral(" http://resultados.exemplo.com.br/ "), &erro),
             QStringLiteral("http://resultados.exemplo.com.br"));
    QCOMPARE(normalizaEndereco(QStringLiteral("https://exemplo.com/arrancada//"), &erro),
             QStringLiteral("https://exemplo.com/arrancada"));
    // An empty text, a missing scheme, a scheme other than http or https, a missing host, a space
    // in the host or a query all give an empty result with the error text filled in.
    for (const char *bad : {"", "exemplo.com", "ftp://exemplo.com", "http://", "http://a b.com", "http://x.com/?a=1"}) {
        QCOMPARE(normalizaEndereco(QLatin1String(bad), &erro), QString());
        QVERIFY(!erro.isEmpty());
    }
    saveConfig({QStringLiteral("http://127.0.0.1:8080"), 30, true});
    c = loadConfig();
    QCOMPARE(c.endereco, QStringLiteral("http://127.0.0.1:8080"));
    QCOMPARE(c.tempoLimiteSeg, 30);
    QVERIFY(c.automatico);
    // The program folder is cleared before dir is destroyed, so nothing later points at the
    // removed folder.
    setProgramFolder(QString());
}

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestWebPublish)
#include "tst_webpublish.moc"
