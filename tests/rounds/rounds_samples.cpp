// Writes the round area window and its printed bracket, after a duel of the
// demo database's round 1, as PNG and PDF for the documents.

#include "LaneFixture.h"

#include "Chaveamento.h"
#include "Clock.h"
#include "Render.h"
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
    // Two duels of round 1 decided: 2X3 and 4X5.
    for (int p : {2, 4}) {
        const int rod = f.scalar("select codigo from categoria where cod_campeonato=? and categoria=?",
                                 {f.camp, QStringLiteral("ROD1 %1X%2").arg(p).arg(p + 1)});
        auto placa = [&f](int n) {
            const QByteArray sql = "select v.placa from area_rodada r join veiculo v on v.codigo=r.rod1_" +
                                   QByteArray::number(n) + " where r.cod_evento=?";
            return f.value(sql.constData(), {f.evento}).toString();
        };
        // Lane A, the lower position, wins.
        const QString a = placa(p + 1);
        const QString b = placa(p);
        f.lanes->novaLargada();
        f.poe('A', rod, a);
        f.poe('B', rod, b);
        SaveRequest r = f.pedido(LaneFixture::corrida(0.2, 8.0), LaneFixture::corrida(0.3, 9.0 - p * 0.5));
        f.rec->salvar(r);
    }
    reports::Saida saida;
    rpt::Document doc;
    saida.visualiza = [&doc](const rpt::Document &d, QWidget *) { doc = d; };
    TfrmAreaRodada w(f.dm.get(), nullptr, saida);
    w.resize(1180, 760);
    w.show();
    w.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
    QApplication::processEvents();
    w.grab().save(pasta + QStringLiteral("/area-rodada.png"));
    w.btnImprimirClick();
    rpt::writePdf(doc, pasta + QStringLiteral("/chaveamento.pdf"));
    chaveamento::salvaPng(doc, pasta + QStringLiteral("/chaveamento.png"));
    std::printf("%s\n", qPrintable(pasta));
    return 0;
}
