// Publishing to the results site: 1,000 runs to the local test site (beside
// the same requests posted by a plain network manager and the same marks), and
// "Salvar" on a season's database with the automatic mode off, and on while
// the site cannot be reached (the save must not notice it).

#include "BenchMain.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSqlQuery>
#include <QTimer>

#include "CommandQueue.h"
#include "LaneEntry.h"
#include "ProgramFolder.h"
#include "RunLog.h"
#include "RunRecorder.h"
#include "SqlExec.h"
#include "TDM.h"
#include "TestDatabase.h"
#include "WebAutoPublisher.h"
#include "WebTestSite.h"
#include "WebTransfer.h"

#include <functional>

namespace {

// One championship, one event and 1,000 identical valid runs in resultados, beside the local test
// site; obtained through keptForTheRun so the setup is paid once.
struct Thousand {
    TestDatabase db;
    WebTestSite site;
    int camp = 0, evento = 0;
    Thousand()
    {
        if (!db.isValid())
            qFatal("%s", qPrintable(db.error()));
        ex("insert into campeonato (campeonato, larg_lancada) values ('COPA', 'N')");
        // max(codigo) is taken as the code of the row just inserted; the same holds for the event
        // below.
        camp = one("select max(codigo) from campeonato");
        ex("insert into evento (evento, cod_campeonato) values ('ETAPA', ?)", {camp});
        evento = one("select max(codigo) from evento");
        // The 1,000 inserts share one transaction, committed after the loop.
        store::Transacao t(db.db());
        for (int i = 0; i < 1000; ++i)
            ex("insert into resultados (cod_evento, cod_veiculo, cod_categoria, lado_pista, status, bateria, reacao, "
               "tpista, tfinal, vel_final) values (?, 1, 1, 'Esquerda', 'Valido', '1', 0.2, 8.3, 8.5, 150)",
               {evento});
        t.commit();
    }
    void ex(const char *sql, const QVariantList &v = {}) { store::exec(db.db(), QLatin1String(sql), v); }
    int one(const char *sql)
    {
        QSqlQuery q = store::exec(db.db(), QLatin1String(sql));
        // Returns the first column of the first row, or 0 when the query gives no row.
        return q.next() ? q.value(0).toInt() : 0;
    }
};

// A season-seeded database with a data module, lane entry, run recorder and automatic publisher,
// wired so that a saved run reaches the publisher.
struct Season {
    TestDatabase db{schema::SeedSize::Season};
    TDM dm;
    CommandQueue queue;
    RunLog log;
    LaneEntry lanes{&dm, &queue};
    RunRecorder rec{QLatin1String(TDM::kConnection), &log};
    // The lambdas capture this and read camp and evento only when called, so the values assigned
    // in the constructor body are the ones the publisher gets.
    web::WebAutoPublisher pub{QLatin1String(TDM::kConnection), [this] { return camp; }, [this] { return evento; }};
    int camp = 0, evento = 0;
    QString placaA, placaB;
    Season()
    {
        if (!db.isValid())
            qFatal("%s", qPrintable(db.error()));
        setProgramFolder(db.folder());
        // Nothing listens on port 9 of this machine: the site is unreachable.
        web::saveConfig({QStringLiteral("http://127.0.0.1:9"), 15, false});
        dm.openDatabase(db.path());
        // Picks the first championship with jeep='N', then its highest event code and its category
        // with sigla TRA.
        QSqlQuery q = store::exec(db.db(), QStringLiteral("select first 1 codigo from campeonato where jeep='N'"));
        q.next();
        camp = q.value(0).toInt();
        q = store::exec(db.db(), QStringLiteral("select max(codigo) from evento where cod_campeonato=?"), {camp});
        q.next();
        evento = q.value(0).toInt();
        q = store::exec(db.db(), QStringLiteral("select codigo from categoria where cod_campeonato=? and sigla='TRA'"),
                        {camp});
        q.next();
        const int categ = q.value(0).toInt();
        dm.qryCampeonato->close();
        dm.qryCampeonato->setParam(QStringLiteral("codigo"), camp);
        dm.qryEvento->setParam(QStringLiteral("codigo"), evento);
        dm.qryCampeonato->open();
        // The first two valid entries of that event and category, in plate order, become the cars
        // of lanes A and B.
        q = store::exec(db.db(),
                        QStringLiteral("select first 2 v.placa from inscricao i join veiculo v on v.codigo=i.cod_veiculo "
                                       "where i.cod_evento=? and i.cod_categoria=? and i.valido='S' order by v.placa"),
                        {evento, categ});
        q.next();
        placaA = q.value(0).toString();
        q.next();
        placaB = q.value(0).toString();
        lanes.categoriaLista('A', categ);
        lanes.categoriaLista('B', categ);
        // Queued, so runSaved runs on a later event-loop turn rather than inside salvar; the
        // benchmark waits for that turn with timing paused.
        QObject::connect(&rec, &RunRecorder::saved, &pub, &web::WebAutoPublisher::runSaved, Qt::QueuedConnection);
    }
};

// Final time is reaction plus track time and TPES is 26% of the track time, e.g. 0.2 and 7.5 give
// TFINAL 7.7 and TPES 1.95; final speed is always 180.
LaneValues corrida(double reacao, double tpista)
{
    LaneValues v;
    v.REACAO = reacao;
    v.TPISTA = tpista;
    v.TFINAL = reacao + tpista;
    v.TPES = tpista * 0.26;
    v.VEL_FINAL = 180;
    return v;
}

}  // namespace

// The floor of a transfer: the requests the station sent, body for body,
// posted one after another by a plain network manager to the same site, each
// run marked by a bare statement when its answer comes.
struct BarePublisher {
    QNetworkAccessManager nam;
    // No proxy, so the posts go straight to the local site.
    BarePublisher() { nam.setProxy(QNetworkProxy::NoProxy); }

    // Posts the requests one at a time, each only after the previous answer, and returns how many
    // runs were marked; codigos[i - 1] belongs to request i.
    int publish(Thousand &t, const QList<SiteRequest> &requests, const QList<int> &codigos)
    {
        QEventLoop loop;
        int i = 0, marcados = 0;
        // next recurses through each reply's finished handler; the reference captures stay valid
        // because loop.exec() keeps this frame alive until the last answer quits the loop.
        std::function<void()> next = [&] {
            if (i == requests.size()) {
                loop.quit();
                return;
            }
            // Only the path, body and user-agent are replayed; the content type is always
            // form-encoded.
            QNetworkRequest r(QUrl(t.site.base() + QString::fromLatin1(requests[i].path)));
            r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
            r.setHeader(QNetworkRequest::UserAgentHeader, requests[i].headers.value("user-agent"));
            QNetworkReply *reply = nam.post(r, requests[i].body);
            QObject::connect(reply, &QNetworkReply::finished, [&, reply] {
                // A reply counts as accepted when its body starts with "ok".
                const bool ok = reply->readAll().startsWith("ok");
                reply->deleteLater();
                // The first request is the check; the runs follow in order.
                if (i > 0 && ok) {
                    QSqlQuery q(t.db.db());
                    q.prepare(QStringLiteral("update resultados set web='S' where codigo=?"));
                    q.addBindValue(codigos.at(i - 1));
                    // exec's result adds 1 for each successful update and 0 for a failed one.
                    marcados += q.exec();
                }
                ++i;
                next();
            });
        };
        next();
        loop.exec();
        return marcados;
    }
};

// One check, then 1,000 posts answered "ok" and 1,000 marks; then the same
// requests and marks bare, alternating.
static void BM_Publish1000Runs(benchmark::State &state)
{
    Thousand &t = keptForTheRun<Thousand>();
    BarePublisher bare;
    QList<SiteRequest> requests;
    QList<int> codigos;
    std::vector<double> ours, floor;
    for (auto _ : state) {
        // Marks and the site's stores are reset at each iteration so both passes start from the
        // same state.
        t.ex("update resultados set web='N'");
        t.site.stored.clear();
        t.site.received.clear();
        const QList<web::WebRecord> runs = web::resultados(t.db.db(), t.evento, t.camp);
        web::WebTransfer tr(t.db.connectionName());
        QEventLoop loop;
        int marcados = 0;
        // Keeps the summary's mark count and ends the wait; tr.start runs asynchronously and
        // loop.exec() blocks until this fires.
        QObject::connect(&tr, &web::WebTransfer::finished, [&](const web::TransferSummary &s) {
            marcados = s.marcados;
            loop.quit();
        });
        web::TransferOptions o;
        o.markOnExiste = true;
        o.stopOnFailure = true;
        QElapsedTimer clock;
        clock.start();
        tr.start(t.site.base(), 15000, runs, QStringLiteral("conta"), o);
        loop.exec();
        const double mine = msSince(clock);
        if (marcados != 1000)
            state.SkipWithError("not every run was marked");
        // The requests the site received, including the first check, are replayed by the plain
        // pass, which is why publish offsets codigos by one.
        requests = t.site.received;
        codigos.clear();
        // Run codes in the order resultados returned them, matched to the replayed requests by
        // position.
        for (const web::WebRecord &r : runs)
            codigos << r.codigo;
        // Marks are reset again before the plain pass so it marks the same 1,000 runs.
        t.ex("update resultados set web='N'");
        t.site.stored.clear();
        clock.restart();
        const int base = bare.publish(t, requests, codigos);
        floor.push_back(msSince(clock));
        ours.push_back(mine);
        // With manual time only our transfer counts as the iteration time; the plain pass is kept
        // apart and both series go to reportSideBySide.
        state.SetIterationTime(mine / 1000.0);
        if (base != 1000)
            state.SkipWithError("the floor did not mark every run");
    }
    reportSideBySide(state, ours, floor);
}
BENCHMARK(BM_Publish1000Runs)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// "Salvar" of a normal pair; arg 1: automatic mode on, site unreachable. The
// turn each save schedules runs after the save, outside the timing, and its
// own cost on the event loop is reported as turn_ms.
static void BM_SalvarWithAutomaticMode(benchmark::State &state)
{
    Season &s = keptForTheRun<Season>();
    // Arg 0 runs with the publisher off, arg 1 with it on; it is switched off again at the end
    // because the fixture outlives the benchmark.
    s.pub.setEnabled(state.range(0) == 1);
    // Both lanes load their car once, before the loop.
    if (!s.lanes.buscaCarro('A', s.placaA, 1, QStringLiteral("1")) ||
        !s.lanes.buscaCarro('B', s.placaB, 1, QStringLiteral("1")))
        state.SkipWithError("cars not found");
    s.lanes.labels('A').bateria = s.lanes.labels('B').bateria = QStringLiteral("1");
    double turnMs = 0;
    for (auto _ : state) {
        SaveRequest r;
        // The request is filled from the lane state first; the run values, event, championship and
        // lane side are then set on top of it.
        s.lanes.preenche(r);
        r.a.values = corrida(0.2, 7.5);
        r.b.values = corrida(0.3, 7.9);
        r.codEvento = s.evento;
        r.codCampeonato = s.camp;
        r.ladoPista = QStringLiteral("E");
        if (!s.rec.salvar(r).saved())
            state.SkipWithError("save refused");
        state.PauseTiming();
        QElapsedTimer clock;
        clock.start();
        // With the publisher on, waits for turnFinished or at most 20 seconds, the single-shot
        // timer ending a turn that never reports.
        if (s.pub.isEnabled()) {
            QEventLoop loop;
            QObject::connect(&s.pub, &web::WebAutoPublisher::turnFinished, &loop, &QEventLoop::quit);
            QTimer::singleShot(20000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        // With the publisher off nothing is awaited, so turn_ms stays near zero for arg 0.
        turnMs += clock.nsecsElapsed() / 1e6;
        state.ResumeTiming();
    }
    s.pub.setEnabled(false);
    // turn_ms is the mean wait per iteration, in milliseconds.
    state.counters["turn_ms"] = benchmark::Counter(turnMs / double(state.iterations()));
}
BENCHMARK(BM_SalvarWithAutomaticMode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);

int main(int argc, char **argv) { return runBenchmarks(argc, argv); }
