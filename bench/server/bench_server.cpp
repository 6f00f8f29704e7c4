// The operator's two waits at the lanes, the car look-up and "Salvar" of a
// pair, on a season's database (2,000 cars, 50,000 runs) opened two ways,
// alternating in each iteration: by the embedded engine, as a station alone
// works, and through the office's Firebird server on 127.0.0.1, as every
// computer of a networked office works (the main one included). Both
// connections stay open for the whole run, as each computer's does.

#include "BenchMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <memory>
#include <vector>

#include "CommandQueue.h"
#include "Connection.h"
#include "Dialogs.h"
#include "ErrorHook.h"
#include "FirebirdServer.h"
#include "LaneEntry.h"
#include "ProgramFolder.h"
#include "RunLog.h"
#include "RunRecorder.h"
#include "SeasonPair.h"
#include "SqlExec.h"
#include "TDM.h"
#include "TestDatabase.h"

namespace {

// The one named connection the data module, the lanes and the recorder use,
// handed to one of two connections kept open for the whole run: each timed
// action runs on a connection that is already warm, as a station's is all
// day, instead of one just reopened (a fresh attachment reads its pages and
// the engine's metadata again).
class Alterna : public QSqlDriver {
public:
    QSqlDriver *alvo = nullptr;

    bool hasFeature(DriverFeature f) const override { return alvo->hasFeature(f); }
    bool open(const QString &, const QString &, const QString &, const QString &, int, const QString &) override
    {
        return alvo->isOpen();
    }
    // The two connections outlive every switch; only the run's end closes them.
    void close() override {}
    bool isOpen() const override { return alvo && alvo->isOpen(); }
    QSqlResult *createResult() const override { return alvo->createResult(); }
    bool beginTransaction() override { return alvo->beginTransaction(); }
    bool commitTransaction() override { return alvo->commitTransaction(); }
    bool rollbackTransaction() override { return alvo->rollbackTransaction(); }
    QStringList tables(QSql::TableType t) const override { return alvo->tables(t); }
    QSqlIndex primaryIndex(const QString &table) const override { return alvo->primaryIndex(table); }
    QSqlRecord record(const QString &table) const override { return alvo->record(table); }
    QString formatValue(const QSqlField &f, bool trim) const override { return alvo->formatValue(f, trim); }
    QString escapeIdentifier(const QString &id, IdentifierType t) const override
    {
        return alvo->escapeIdentifier(id, t);
    }
    QVariant handle() const override { return alvo->handle(); }
};

const QString kPeloServidor = QStringLiteral("bench-servidor");
const QString kEmbutida = QStringLiteral("bench-embutida");

struct Office : SeasonPair {
    TestDatabase db{schema::SeedSize::Season};
    FirebirdServer server;
    TDM dm;
    CommandQueue queue;
    RunLog log;
    std::unique_ptr<LaneEntry> lanes;
    RunRecorder rec{QLatin1String(TDM::kConnection), &log};
    Alterna *alterna = nullptr;
    QSqlDriver *servidor = nullptr, *embutido = nullptr;

    Office()
    {
        if (!db.isValid())
            qFatal("%s", qPrintable(db.error()));
        const QString folder = db.folder() + QLatin1Char('/');
        if (!server.start(folder))
            qFatal("%s", qPrintable(server.output));
        // By address, as a registration computer reaches it (acesso.ini
        // carries the port and the password).
        setProgramFolder(folder + QStringLiteral("fora/"));
        QDir().mkpath(folder + QStringLiteral("fora"));
        QFile::copy(folder + QStringLiteral("acesso.ini"), folder + QStringLiteral("fora/acesso.ini"));
        dm.openDatabase(db.path());
        escolhe(db.db());
        lanes = std::make_unique<LaneEntry>(&dm, &queue);
        servidor = store::openDatabase(QStringLiteral("127.0.0.1:") + db.path(), kPeloServidor).driver();
        embutido = store::openDatabase(db.path(), kEmbutida).driver();
        store::closeDatabase(QLatin1String(TDM::kConnection));
        alterna = new Alterna;
        alterna->alvo = embutido;
        // The registration owns the driver from here on.
        QSqlDatabase::addDatabase(alterna, QLatin1String(TDM::kConnection));
        poeNasPistas(dm, *lanes);
    }

    ~Office()
    {
        store::closeDatabase(QLatin1String(TDM::kConnection));
        store::closeDatabase(kPeloServidor);
        store::closeDatabase(kEmbutida);
    }

    void usa(QSqlDriver *conexao) { alterna->alvo = conexao; }
};

LaneValues corrida(double reacao, double tpista)
{
    LaneValues v;
    v.REACAO = reacao;
    v.TPISTA = tpista;
    v.TFINAL = reacao + tpista;
    v.VEL_FINAL = 180;
    return v;
}

// One measurement on each connection: `work` returns its own time in ms
// (negative when it failed), so set-up steps stay outside. The server's time
// is the reported one; the counters give both medians and their ratio.
template <class Work>
void sideBySide(benchmark::State &state, Office &o, Work work)
{
    std::vector<double> server, embedded;
    for (auto _ : state) {
        o.usa(o.servidor);
        const double s = work();
        o.usa(o.embutido);
        const double e = work();
        if (s < 0 || e < 0)
            state.SkipWithError("the work failed");
        embedded.push_back(e);
        server.push_back(s);
        state.SetIterationTime(s / 1000.0);
    }
    reportSideBySide(state, server, embedded, "servidor_ms", "embutido_ms");
}

}  // namespace

static void BM_CarLookup_ServidorVsEmbutido(benchmark::State &state)
{
    Office &o = keptForTheRun<Office>();
    sideBySide(state, o, [&] {
        QElapsedTimer t;
        t.start();
        return o.lanes->buscaCarro('A', o.placaA, 1, QStringLiteral("1")) ? msSince(t) : -1.0;
    });
}

static void BM_Salvar_ServidorVsEmbutido(benchmark::State &state)
{
    Office &o = keptForTheRun<Office>();
    sideBySide(state, o, [&] {
        if (!o.lanes->buscaCarro('A', o.placaA, 1, QStringLiteral("1"))
            || !o.lanes->buscaCarro('B', o.placaB, 1, QStringLiteral("1")))
            return -1.0;
        o.lanes->labels('A').bateria = o.lanes->labels('B').bateria = QStringLiteral("1");
        SaveRequest r;
        o.lanes->preenche(r);
        r.a.values = corrida(0.2, 7.5);
        r.b.values = corrida(0.3, 7.9);
        r.codEvento = o.evento;
        r.codCampeonato = o.camp;
        r.ladoPista = QStringLiteral("E");
        o.log.add(QStringLiteral("fim"));
        QElapsedTimer t;
        t.start();
        return o.rec.salvar(r).saved() ? msSince(t) : -1.0;
    });
}

BENCHMARK(BM_CarLookup_ServidorVsEmbutido)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_Salvar_ServidorVsEmbutido)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] { static dlg::ScriptedDialogs dialogs; });
}
