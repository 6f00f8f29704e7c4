// velarda-console-shot: renders the race console offscreen with a run on
// screen and writes PNGs of it, one per side of the track.
//
//   velarda-console-shot OUTPUT_FOLDER [WIDTHxHEIGHT]
//
// Writes console-run.png (booth on the left) and console-mirrored.png
// (booth on the right, mirrored layout) into OUTPUT_FOLDER, and the two
// public monitors during that run: monitor1.png and monitor2.png (1920x1080).

#include "ConsoleToolbar.h"
#include "Dialogs.h"
#include "ErrorHook.h"
#include "FirebirdEnv.h"
#include "LanePanel.h"
#include "Lamp.h"
#include "ProgramFolder.h"
#include "Schema.h"
#include "StartSequence.h"
#include "Connection.h"
#include "TDM.h"
#include "Scoreboards.h"
#include "TfrmMonitor1.h"
#include "TfrmMonitor2.h"
#include "TfrmPrincipal.h"
#include "TreeAnimation.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

void feed(TfrmPrincipal &w, const QStringList &lines)
{
    for (const QString &l : lines)
        w.controller().protocol().feed(l.toLatin1() + "\r\n");
}

void showRun(TfrmPrincipal &w)
{
    w.startSequence()->btnNovaClick();
    for (LanePanel *p : {w.laneA(), w.laneB()}) {
        const bool a = p->lane() == QLatin1Char('A');
        p->edtPlaca->setText(a ? QStringLiteral("127") : QStringLiteral("44"));
        p->lblCateg->setText(a ? QStringLiteral("TURBO DIANTEIRA") : QStringLiteral("TURBO DIANTEIRA"));
        p->DBLBoxCat->addItem(QStringLiteral("TD"));
        p->lblPiloto->setText(a ? QStringLiteral("127 - JOÃO D'ÁVILA") : QStringLiteral("44 - MARCOS PEREIRA"));
        p->DBTextVeiculo->setText(a ? QStringLiteral("GOL GTI 2.0 TURBO") : QStringLiteral("CHEVETTE 1.6 TURBO"));
        p->lblPos->setText(a ? QStringLiteral("2º") : QStringLiteral("5º"));
        p->lblMelhorTempo->setText(a ? QStringLiteral("10.412") : QStringLiteral("10.877"));
    }
    feed(w, {QStringLiteral("versao:4.5"), QStringLiteral("MODO-PRO"), QStringLiteral("APS-HIGH"),
             QStringLiteral("BPS-HIGH"), QStringLiteral("e_AA-HIGH"), QStringLiteral("e_BA-HIGH"),
             QStringLiteral("Largada")});
    TreeAnimation *tree = w.treeAnimation();
    tree->Timer1()->stop();
    for (int i = 0; i < 4; ++i)
        tree->Timer1Timer();  // green lit
    tree->Timer1()->stop();
    feed(w, {QStringLiteral("RA0.412"), QStringLiteral("RB0.538"), QStringLiteral("e_AC-HIGH"),
             QStringLiteral("e_AC-LOW"), QStringLiteral("e_BC-HIGH"), QStringLiteral("e_BC-LOW"),
             QStringLiteral("PA1.987"), QStringLiteral("PB2.104"), QStringLiteral("e_AD-HIGH"),
             QStringLiteral("e_AD-LOW"), QStringLiteral("e_BD-HIGH"), QStringLiteral("LA3.911"),
             QStringLiteral("VBA101.35"), QStringLiteral("LB4.117"), QStringLiteral("CA6.084"),
             QStringLiteral("e_AE-HIGH"), QStringLiteral("e_AE-LOW"), QStringLiteral("VCA137.80"),
             QStringLiteral("TA0.210"), QStringLiteral("AJ9.873"), QStringLiteral("e_AJ-HIGH"),
             QStringLiteral("VAA171.42"), QStringLiteral("FA10.285"), QStringLiteral("CB6.402"),
             QStringLiteral("e_BE-HIGH")});
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    VelardaApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        err << "uso: velarda-console-shot PASTA_DE_SAIDA [LARGURAxALTURA]\n";
        return 2;
    }
    const QString out = args.at(1);
    QSize size(1366, 768);
    if (args.size() > 2) {
        const QStringList wh = args.at(2).split(QLatin1Char('x'));
        if (wh.size() == 2)
            size = QSize(wh.at(0).toInt(), wh.at(1).toInt());
    }
    QDir().mkpath(out);
    prepareSharedFirebirdEngine();

    QTemporaryDir dir;
    setProgramFolder(dir.path() + QLatin1Char('/'));
    const QString path = dir.path() + QStringLiteral("/VORDALE.FDB");
    QString error;
    if (!schema::createDatabase(path, &error)) {
        err << error << '\n';
        return 1;
    }
    {
        QSqlDatabase db = store::openDatabase(path, QStringLiteral("shot-seed"));
        schema::seedDemo(db, schema::SeedSize::Demo);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("shot-seed"));

    int written = 0;
    for (const char *lado : {"E", "D"}) {
        TDM dm;
        dm.openDatabase(path);
        {
            QSqlQuery q(dm.database());
            q.exec(QStringLiteral("update configuracao set lado_pista = '%1'").arg(QLatin1String(lado)));
            q.exec(QStringLiteral("select first 1 codigo, cod_campeonato from evento order by codigo"));
            q.next();
            dm.qryConfiguracao->refresh();
            dm.qryCampeonato->close();
            dm.qryCampeonato->setParam(QStringLiteral("codigo"), q.value(1));
            dm.qryCampeonato->open();
            dm.qryEvento->close();
            dm.qryEvento->setParam(QStringLiteral("cod_campeonato"), q.value(1));
            dm.qryEvento->setParam(QStringLiteral("codigo"), q.value(0));
            dm.qryEvento->open();
        }
        TfrmPrincipal w(&dm, QStringLiteral("S"), nullptr, 0, 0);
        w.resize(size);
        w.show();
        w.FormActivate();
        const bool monitores = lado[0] == 'E';
        if (monitores) {
            for (int opcao : {1, 2}) {
                QSqlQuery(dm.database()).exec(QStringLiteral("update organizador set op_monitor = %1").arg(opcao));
                dm.qryOrganizador->refresh();
                w.placares()->btnMiniPlacarClick();
            }
            w.placares()->monitor1()->resize(1920, 1080);
            w.placares()->monitor2()->resize(1920, 1080);
        }
        w.findChild<QComboBox *>(QStringLiteral("SerialCombo"))->setEditText(QStringLiteral("/dev/ttyUSB0"));
        showRun(w);
        QApplication::processEvents();
        w.statusPanel(0)->setText(QStringLiteral("192.168.0.10"));
        const QString file = out + (lado[0] == 'E' ? QStringLiteral("/console-run.png") : QStringLiteral("/console-mirrored.png"));
        if (w.grab().save(file))
            ++written;
        else
            err << "não gravou " << file << '\n';
        if (monitores) {
            // The stopwatch as it stood when lane A crossed the line.
            w.placares()->monitor1()->btnStopClick();
            w.placares()->monitor1()->Edit1->setText(QStringLiteral("00:10:285"));
            QApplication::processEvents();
            const QList<QPair<QWidget *, QString>> telas{{w.placares()->monitor1(), QStringLiteral("/monitor1.png")},
                                                         {w.placares()->monitor2(), QStringLiteral("/monitor2.png")}};
            for (const auto &[janela, nome] : telas) {
                if (janela->grab().save(out + nome))
                    ++written;
                else
                    err << "não gravou " << out + nome << '\n';
            }
        }
    }
    setProgramFolder(QString());
    return written == 4 ? 0 : 1;
}
