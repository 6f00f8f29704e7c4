// The kiosk on a season's database (2,000 cars, 50,000 runs) and on ten times
// that: one keystroke in the number box (search, runs of the first car, grid
// repainted), beside the same statements run bare and a plain grid of the
// same rows painted, and opening a driver's
// results window; its first window, in the program and as a program.
// Goals: a keystroke within twice the bare statements at both sizes.

#include "BenchMain.h"

#include "Dialogs.h"
#include "ErrorHook.h"
#include "FirebirdEnv.h"
#include "FirstPaint.h"
#include "KioskLook.h"
#include "KioskTDM.h"
#include "ProgramFolder.h"
#include "SaidaTicket.h"
#include "TestDatabase.h"
#include "TfrmPrincipal.h"
#include "TfrmResultados.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QHeaderView>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QUdpSocket>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct NoPrinter : kiosk::SaidaTicket {
    bool imprimir(const rpt::Document &, QString *) override { return true; }
    void visualizar(const rpt::Document &, QWidget *) override {}
};

// One season database (or ten times one) and one kiosk on it.
struct Season {
    TestDatabase db;
    kiosk::TDM dm;
    NoPrinter printer;
    QUdpSocket silent;
    std::unique_ptr<kiosk::TfrmPrincipal> w;
    QString numeroComCorridas;
    QStandardItemModel linhas;
    QTableView grade;

    explicit Season(int scale) : db(schema::SeedSize::Season, scale)
    {
        if (!db.isValid())
            qFatal("%s", qPrintable(db.error()));
        setProgramFolder(db.folder() + QLatin1Char('/'));
        silent.bind(QHostAddress::LocalHost, 0);
        kiosk::OpcoesInicio o;
        o.alvoDescoberta = QHostAddress(QHostAddress::LocalHost);
        o.portaDescoberta = silent.localPort();
        o.esperaMs = 50;
        o.aoFundo = false;
        o.sozinho = true;
        kiosk::setPausa([](int) {});
        w = std::make_unique<kiosk::TfrmPrincipal>(&dm, &printer, o);
        w->resize(1366, 768);
        w->show();
        QSqlQuery q(db.db());
        q.prepare(QStringLiteral("SELECT FIRST 1 V.PLACA FROM RESULTADOS R JOIN VEICULO V ON V.CODIGO = R.COD_VEICULO "
                                 "WHERE R.COD_EVENTO = ? AND R.SHARKTANK = 'N' AND R.LISTA = 'N' ORDER BY V.PLACA"));
        q.addBindValue(dm.codEvento());
        if (!q.exec() || !q.next())
            qFatal("no run in the latest event");
        numeroComCorridas = q.value(0).toString();
        preparaGrade();
    }

    // The floor's grid: a plain view of a plain model with the kiosk grid's
    // size, columns, row height, fonts and colours, in a window of its own.
    void preparaGrade()
    {
        QFont letra;
        letra.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
        letra.setPixelSize(31);
        linhas.setColumnCount(4);
        linhas.setHorizontalHeaderLabels(
            {QStringLiteral("NUM"), QStringLiteral("PILOTO"), QStringLiteral("VEICULO"), QStringLiteral("CIDADE")});
        grade.setModel(&linhas);
        grade.setFont(letra);
        letra.setPixelSize(24);
        letra.setBold(true);
        grade.horizontalHeader()->setFont(letra);
        grade.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grade.verticalHeader()->setDefaultSectionSize(50);
        grade.verticalHeader()->hide();
        grade.horizontalHeader()->setStretchLastSection(true);
        grade.setColumnWidth(0, 150);
        grade.setColumnWidth(1, 470);
        grade.setColumnWidth(2, 330);
        grade.setAlternatingRowColors(true);
        grade.setWordWrap(false);
        grade.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grade.setSelectionBehavior(QAbstractItemView::SelectRows);
        grade.setSelectionMode(QAbstractItemView::SingleSelection);
        grade.setFocusPolicy(Qt::NoFocus);
        grade.setStyleSheet(QStringLiteral(
            "QTableView { background: #ffffff; alternate-background-color: #e6e9ee; color: #000000;"
            "  gridline-color: #9aa0a8; border: 4px solid #000000;"
            "  selection-background-color: #ffd000; selection-color: #000000; }"
            "QHeaderView::section { background: #000000; color: #ffd000; border: 0; padding: 4px 8px; }"
            "QScrollBar:vertical { width: 28px; }"));
        grade.resize(w->gridPiloto->size());
        grade.show();
    }
};

template <int Scale = 1>
Season &season()
{
    return oneSizeAtATime<Season>(Scale);
}

// The keystroke's work bare, as the kiosk does it: the newest-event check on
// a number's first digit, the search and the first car's runs, in one
// transaction, on a connection of its own; then a plain grid of the same rows
// painted once.
void bareKeystroke(Season &s, const QString &texto)
{
    QSqlDatabase db = s.db.db();
    db.transaction();
    if (texto.size() <= 1) {
        QSqlQuery e(db);
        e.setForwardOnly(true);
        e.exec(QStringLiteral("select first 1 codigo from evento order by data desc, codigo desc"));
        while (e.next())
            benchmark::DoNotOptimize(e.value(0));
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select first 50 CODIGO, PLACA, PILOTO, VEICULO, CIDADE, APELIDO, EQUIPE, COD_CAMPEONATO "
                             "from VEICULO where placa like "
                             "cast(? as varchar(40)) escape '\\' and cod_campeonato = ? ORDER BY placa"));
    q.addBindValue(QLatin1Char('%') + texto + QLatin1Char('%'));
    q.addBindValue(s.dm.codCampeonato());
    q.exec();
    int first = 0;
    QList<QList<QStandardItem *>> rows;
    while (q.next()) {
        if (first == 0)
            first = q.value(0).toInt();
        for (int i = 0; i < 8; ++i)
            benchmark::DoNotOptimize(q.value(i));
        rows.append({new QStandardItem(q.value(1).toString()), new QStandardItem(q.value(2).toString()),
                     new QStandardItem(q.value(3).toString()), new QStandardItem(q.value(4).toString())});
    }
    QSqlQuery r(db);
    r.setForwardOnly(true);
    r.prepare(QStringLiteral(
        "select resultados.codigo, resultados.cod_evento, resultados.cod_veiculo, resultados.cod_categoria, "
        "resultados.status, resultados.bateria, resultados.data, resultados.hora, resultados.reacao, "
        "resultados.tpes, resultados.t50, resultados.t100, resultados.tpista, resultados.tfinal, "
        "resultados.vel_final, left(resultados.lado_pista,1) as lado_pista, categoria.sigla, categoria.categoria "
        "from categoria inner join resultados on resultados.cod_categoria = categoria.codigo "
        "where resultados.cod_evento=? and resultados.cod_veiculo=? and resultados.SHARKTANK='N' "
        "and resultados.LISTA='N' order by resultados.codigo desc"));
    r.addBindValue(s.dm.codEvento());
    r.addBindValue(first);
    r.exec();
    while (r.next())
        for (int i = 0; i < 18; ++i)
            benchmark::DoNotOptimize(r.value(i));
    db.commit();
    // The same rows painted once, the first one current.
    s.linhas.removeRows(0, s.linhas.rowCount());
    for (const QList<QStandardItem *> &row : rows)
        s.linhas.appendRow(row);
    if (!rows.isEmpty()) {
        QFont atual = s.grade.font();
        atual.setBold(true);
        for (QStandardItem *cell : rows.first())
            cell->setFont(atual);
        s.grade.selectRow(0);
    }
    s.grade.viewport()->repaint();
}

struct PaintCounter : QObject {
    int vezes = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++vezes;
        return false;
    }
};

template <int Scale>
void BM_Keystroke(benchmark::State &state)
{
    Season &s = season<Scale>();
    QLineEdit *box = s.w->edtNumero;
    box->clear();
    QTest::keyClick(box, Qt::Key_1);
    bool typed = false;
    PaintCounter pinturas;
    int pintadasPeloQt = 0;
    s.w->gridPiloto->viewport()->installEventFilter(&pinturas);
    PaintCounter pinturasBase;
    s.grade.viewport()->installEventFilter(&pinturasBase);
    std::vector<double> ours, floor, oursCpu, floorCpu;
    auto nosso = [&] {
        QElapsedTimer t;
        t.start();
        const double cpu = cpuMs();
        pinturas.vezes = 0;
        QTest::keyClick(box, typed ? Qt::Key_Backspace : Qt::Key_2);
        QApplication::processEvents();
        // The key is done when the driver sees the new list: one paint of
        // the grid, the one Qt's own update delivers (forced only when the
        // platform held it back).
        if (pinturas.vezes == 0)
            s.w->gridPiloto->viewport()->repaint();
        else
            ++pintadasPeloQt;
        ours.push_back(msSince(t));
        oursCpu.push_back(cpuMs() - cpu);
    };
    auto base = [&](const QString &texto) {
        QElapsedTimer t;
        t.start();
        const double cpu = cpuMs();
        bareKeystroke(s, texto);
        floor.push_back(msSince(t));
        floorCpu.push_back(cpuMs() - cpu);
    };
    bool nossoPrimeiro = true;
    for (auto _ : state) {
        // "1" -> "12" -> "1" -> ...: each key a search of the championship,
        // and the same work bare. Which goes first changes every time: on
        // this file the transaction right after the other's commit waits
        // less for the disk, and that must not favour either side.
        const QString depois = typed ? box->text().chopped(1) : box->text() + QLatin1Char('2');
        if (nossoPrimeiro) {
            nosso();
            base(depois);
        } else {
            base(depois);
            nosso();
        }
        nossoPrimeiro = !nossoPrimeiro;
        typed = !typed;
        state.SetIterationTime(ours.back() / 1000.0);
    }
    s.w->gridPiloto->viewport()->removeEventFilter(&pinturas);
    s.grade.viewport()->removeEventFilter(&pinturasBase);
    if (s.dm.qryPiloto->recordCount() == 0)
        state.SkipWithError("the search found nothing");
    if (s.linhas.rowCount() != s.dm.qryPiloto->recordCount() || pinturasBase.vezes < int(ours.size()))
        state.SkipWithError("the floor's grid did not paint the same rows");
    reportSideBySide(state, ours, floor);
    reportCpuSideBySide(state, oursCpu, floorCpu);
    state.counters["pintadas_pelo_qt"] = ours.empty() ? 0 : double(pintadasPeloQt) / double(ours.size());
}
BENCHMARK_TEMPLATE(BM_Keystroke, 1)->Name("BM_Keystroke/temporada")->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);



void BM_SearchOnly(benchmark::State &state)
{
    Season &s = season();
    for (auto _ : state)
        s.dm.comReconexao([&] { s.dm.buscaPilotos(QStringLiteral("1")); });
}
BENCHMARK(BM_SearchOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OpenResults(benchmark::State &state)
{
    Season &s = season();
    s.w->edtNumero->clear();
    QTest::keyClicks(s.w->edtNumero, s.numeroComCorridas);
    s.dm.qryPiloto->locate(QStringLiteral("PLACA"), s.numeroComCorridas);
    dlg::ScriptedDialogs dialogs;
    int rows = 0;
    for (auto _ : state) {
        dialogs.modals << [&](QDialog *d) {
            auto *r = static_cast<kiosk::TfrmResultados *>(d);
            r->resize(1366, 768);
            r->show();
            r->repaint();
            rows = r->gridResultados->model()->rowCount();
            r->hide();
            return int(QDialog::Rejected);
        };
        s.w->abrirResultados();
    }
    if (rows == 0)
        state.SkipWithError("no runs opened");
}
BENCHMARK(BM_OpenResults)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The kiosk's first window, the discovery running behind it, beside a bare
// Qt window of the same size: what a driver waits for at start. Last: its
// own data module shares the connection name and closes it when it goes.
void BM_FirstWindow(benchmark::State &state)
{
    Season &s = season();
    kiosk::OpcoesInicio o;
    o.alvoDescoberta = QHostAddress(QHostAddress::LocalHost);
    o.portaDescoberta = s.silent.localPort();
    o.esperaMs = 1;
    std::vector<double> ours, floor;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        {
            kiosk::TDM dm;
            kiosk::TfrmPrincipal w(&dm, &s.printer, o);
            w.resize(1366, 768);
            w.show();
            w.repaint();
            const double mine = msSince(t);
            ours.push_back(mine);
            state.SetIterationTime(mine / 1000.0);
        }
        t.restart();
        {
            QMainWindow bare;
            bare.setCentralWidget(new QLabel(QStringLiteral("KIV"), &bare));
            bare.resize(1366, 768);
            bare.show();
            bare.repaint();
            floor.push_back(msSince(t));
        }
    }
    reportSideBySide(state, ours, floor);
}
BENCHMARK(BM_FirstWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// From the command to the first painted window, as a driver waits for it:
// the kiosk program (from a folder of its own, bd.ini pointing at the season
// database) beside a program that only shows a window, alternating.
double firstPaintMs(const QString &program, const QString &folder)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    QElapsedTimer t;
    t.start();
    p.start(program, {QString::fromLatin1(first_paint::kOption)});
    while (!p.canReadLine() && p.state() != QProcess::NotRunning)
        p.waitForReadyRead(10000);
    const double ms = msSince(t);
    const bool painted = p.readLine().startsWith("janela");
    p.terminate();
    if (!p.waitForFinished(10000))
        p.kill();
    return painted ? ms : -1;
}

void BM_FirstWindowProcess(benchmark::State &state)
{
    Season &s = season();
    QTemporaryDir folder;
    const QString kiosk = folder.filePath(QStringLiteral("kiv_zodiRadoradavaz"));
    QFile::copy(QStringLiteral(VELARDA_KIOSK_BIN), kiosk);
    QFile ini(folder.filePath(QStringLiteral("bd.ini")));
    if (!ini.open(QIODevice::WriteOnly) || ini.write((s.db.path() + QStringLiteral("\n3.6.1\n\n")).toUtf8()) < 0)
        state.SkipWithError("bd.ini not written");
    ini.close();
    std::vector<double> ours, floor;
    for (auto _ : state) {
        const double mine = firstPaintMs(kiosk, folder.path());
        const double bare = firstPaintMs(QStringLiteral(VELARDA_BARE_WINDOW_BIN), folder.path());
        if (mine < 0 || bare < 0) {
            state.SkipWithError("a program ended without painting its window");
            break;
        }
        ours.push_back(mine);
        floor.push_back(bare);
        state.SetIterationTime(mine / 1000.0);
    }
    reportSideBySide(state, ours, floor);
}
BENCHMARK(BM_FirstWindowProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

// The keystroke again on ten times the season (20,000 cars, 500,000 runs),
// after everything else: its database replaces the season's.
BENCHMARK_TEMPLATE(BM_Keystroke, 10)->Name("BM_Keystroke/10x")->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

}  // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<VelardaApplication>(argc, argv, [] { prepareSharedFirebirdEngine(); });
}
