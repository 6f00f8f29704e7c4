// Writes the round area window and its printed bracket, after the demo
// database's raced round 1 and two duels of round 2 (one by W.O.), as PNG
// and PDF for the documents.

#include "LaneFixture.h"

#include "Chaveamento.h"
#include "Clock.h"
#include "Duelos.h"
#include "Render.h"
#include "Rodadas.h"
#include "TfrmAreaRodada.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString pasta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(VELARDA_DOCS_RODADAS);
    QDir().mkpath(pasta);
    clock_source::set([] { return QDateTime(QDate(2026, 5, 9), QTime(21, 40)); });
    LaneFixture f;
    if (!f.t.isValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(f.t.error()));
        return 1;
    }
    rodadas::montaEtapa(f.t.db(), f.camp, f.evento, 2);
    const rodadas::Posicoes p = rodadas::posicoes(rodadas::leLinha(f.t.db(), f.evento), rodadas::prefixoRodada(2));
    const int rod = f.scalar("select codigo from categoria where cod_campeonato=? and categoria='ROD2 1X2'", {f.camp});
    auto placa = [&f](int codigo) { return f.value("select placa from veiculo where codigo=?", {codigo}).toString(); };
    // Lane A, the lower position, wins 1X2; the car of position 4 is absent from 3X4.
    f.lanes->novaLargada();
    f.poe('A', rod, placa(p[2]));
    f.poe('B', rod, placa(p[1]));
    SaveRequest r = f.pedido(LaneFixture::corrida(0.2, 8.0), LaneFixture::corrida(0.3, 9.0));
    f.rec->salvar(r);
    rodadas::decideDuelo(f.t.db(), f.evento, QStringLiteral("ROD2 3X4"), p[3], p[4], rodadas::Decisao::WO);
    reports::Saida saida;
    rpt::Document doc;
    saida.visualiza = [&doc](const rpt::Document &d, QWidget *) { doc = d; };
    TfrmAreaRodada w(f.dm.get(), nullptr, saida);
    w.resize(1180, 760);
    w.show();
    w.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(2);
    QApplication::processEvents();
    w.grab().save(pasta + QStringLiteral("/area-rodada.png"));
    w.btnImprimirClick();
    rpt::writePdf(doc, pasta + QStringLiteral("/chaveamento.pdf"));
    chaveamento::salvaPng(doc, pasta + QStringLiteral("/chaveamento.png"));
    std::printf("%s\n", qPrintable(pasta));
    return 0;
}
