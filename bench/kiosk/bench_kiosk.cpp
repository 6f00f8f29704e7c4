// The kiosk on a season's database (2,000 cars, 50,000 runs): one keystroke in
// the number box (search, runs of the first car, grid repainted) and opening
// a driver's results window. Goal: under 20 ms per keystroke.

#include "BenchMain.h"

#include "Dialogs.h"
#include "ErrorHook.h"
#include "FirebirdEnv.h"
#include "KioskLook.h"
#include "KioskTDM.h"
#include "ProgramFolder.h"
#include "SaidaTicket.h"
#include "TestDatabase.h"
#include "TfrmPrincipal.h"
#include "TfrmResultados.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QUdpSocket>
#include <memory>

namespace {

struct NoPrinter : kiosk::SaidaTicket {
    bool imprimir(const rpt::Document &, QString *) override { return true; }
    void visualizar(const rpt::Document &, QWidget *) override {}
};

// One season database and one kiosk on it for every benchmark.
struct Season {
    TestDatabase db{schema::SeedSize::Season};
    kiosk::TDM dm;
    NoPrinter printer;
    QUdpSocket silent;
    std::unique_ptr<kiosk::TfrmPrincipal> w;
    QString numeroComCorridas;

    Season()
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
    }
};

Season &season()
{
    return keptForTheRun<Season>();
}

void BM_Keystroke(benchmark::State &state)
{
    Season &s = season();
    QLineEdit *box = s.w->edtNumero;
    box->clear();
    QTest::keyClick(box, Qt::Key_1);
    bool typed = false;
    for (auto _ : state) {
        // "1" -> "12" -> "1" -> ...: each key a search of the championship
        QTest::keyClick(box, typed ? Qt::Key_Backspace : Qt::Key_2);
        QApplication::processEvents();
        s.w->gridPiloto->viewport()->repaint();
        typed = !typed;
    }
    if (s.dm.qryPiloto->recordCount() == 0)
        state.SkipWithError("the search found nothing");
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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

}  // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<VelardaApplication>(argc, argv, [] { prepareSharedFirebirdEngine(); });
}
