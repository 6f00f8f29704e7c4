/*
 * Connects the station's menus, the live picture and the automatic web publishing to the main
 * window and the data module. The menu entries, looked up by name, each open a window with the
 * data module and a parent widget. Publishing and the live picture follow the run recorder's save
 * signals through queued calls, so their work starts only after the save has returned. Two
 * round-area entries and the call list also start a publishing turn of their own. Errors from both
 * background parts go to the error report.
 */
#include "StationMenus.h"

#include "AoVivo.h"
#include "Cadastros.h"
#include "ConsoleMenu.h"
#include "Relatorios.h"
#include "RelatoriosTempos.h"
#include "ConsoleToolbar.h"
#include "Dialogs.h"
#include "ErrorHook.h"
#include "FilaConsole.h"
#include "ImagesMenu.h"
#include "RoundsMenu.h"
#include "RunRecorder.h"
#include "TDM.h"
#include "TfrmBuscaPiloto.h"
#include "TfrmPrincipal.h"
#include "TfrmTransfereWeb.h"
#include "WebAutoPublisher.h"

#include <QToolButton>

void ligaMenus(TfrmPrincipal *principal, TDM *dm)
{
    ConsoleMenu *menu = principal->menu();
    const struct {
        const char *entry;
        // Functions whose signature doesn't fit this pointer type are wrapped in lambdas without
        // captures, which convert to the plain function pointer.
        void (*open)(TDM *, QWidget *);
    } entradas[] = {
        {"Veiculos1", &registration::Veiculos1Click},
        {"Categorias1", &registration::Categorias1Click},
        {"Eventos1", &registration::Eventos1Click},
        {"Campeonatos1", &registration::Campeonatos1Click},
        {"Organizador1", &registration::Organizador1Click},
        {"Desclassificar1", &rounds::Desclassificar1Click},
        {"Rodadas1", &rounds::Rodadas1Click},
        {"Classificao1", &reports::Classificao1Click},
        {"PilotosportegoriaC1", &reports::PilotosportegoriaC1Click},
        {"ImprimirCategorias1", [](TDM *dm, QWidget *p) { reports::ImprimirCategorias1Click(dm, p); }},
        {"InformaesGerais1", [](TDM *dm, QWidget *p) { reports::InformaesGerais1Click(dm, p); }},
        {"emposdoPiloto1", [](TDM *dm, QWidget *p) { reports::emposdoPiloto1Click(dm, p, [dm](QWidget *w) {
             // Times by driver gets the driver search window as its way to pick a driver.
             return TfrmBuscaPiloto::escolhe(dm, w); }); }},
        {"Records1", [](TDM *dm, QWidget *p) { reports::Records1Click(dm, p); }},
        {"ClassificaoporVelocidade1", [](TDM *dm, QWidget *p) { reports::ClassificaoporVelocidade1Click(dm, p); }},
        {"Melhores1", [](TDM *dm, QWidget *p) { reports::Melhores1Click(dm, p); }},
        {"Desclassificaes1", [](TDM *dm, QWidget *p) { reports::Desclassificaes1Click(dm, p); }},
        {"temposJeep1", &reports::temposJeep1Click},
        {"SepararPilotosporTempo1", &reports::SepararPilotosporTempo1Click},
        {"ResultadodeTempos1", &reports::ResultadodeTempos1Click},
        {"RankLargadas1", &reports::RankLargadas1Click},
        {"ImagemTempoVeiculo1", &images::ImagemTempoVeiculo1Click},
        {"ImagemTempoVideos1", &images::ImagemTempoVideos1Click},
    };
    for (const auto &c : entradas) {
        // The function pointer is copied into the opener so each one calls its own entry.
        auto open = c.open;
        menu->setOpener(QLatin1String(c.entry), [open, dm](QWidget *parent) { open(dm, parent); });
    }
    web::WebAutoPublisher *automatico = ligaPublicacao(principal, dm);
    ligaImagemAoVivo(principal, dm);
    auto *filaConsole = new FilaConsole(principal, dm);

    // A review, a duel decided or a round built in the round area, and a pair
    // typed into the call list change what the public sees as a save does:
    // they go out in a turn of their own, not at the next minute.
    const auto publicaDepois = [menu, dm, automatico](const char *entrada, void (*open)(TDM *, QWidget *)) {
        // The opener first runs the window, then starts a publishing turn once the window has
        // returned.
        menu->setOpener(QLatin1String(entrada), [open, dm, automatico](QWidget *parent) {
            open(dm, parent);
            automatico->runSaved();
        });
    };
    // These two entries are set a second time, after the loop, this time with the publishing turn
    // added.
    publicaDepois("Desclassificar1", &rounds::Desclassificar1Click);
    publicaDepois("Rodadas1", &rounds::Rodadas1Click);
    // Queued, so a change to the list is published after the change's own handler has returned.
    QObject::connect(filaConsole, &FilaConsole::filaMudou, automatico, &web::WebAutoPublisher::runSaved,
                     Qt::QueuedConnection);
}

images::AoVivo *ligaImagemAoVivo(TfrmPrincipal *principal, TDM *dm)
{
    auto *aoVivo = new images::AoVivo(QLatin1String(TDM::kConnection), [dm] { return dm->codEvento(); }, principal);
    // The saved run's own keys, handed over once "Salvar" has returned, like
    // the publishing's turn: the picture never adds to a save.
    QObject::connect(principal->recorder(), &RunRecorder::committed, aoVivo,
                     [aoVivo](const SaveRequest &, const SaveOutcome &outcome) {
                         // Only the keys of saved rows from the RESULTADOS table are passed on;
                         // other tables in the same save are ignored.
                         QList<int> resultados;
                         for (const StoredRow &row : outcome.rows)
                             if (row.table == QLatin1String("RESULTADOS"))
                                 resultados << row.codigo;
                         // The picture work is queued again, so it starts only after the committed
                         // handlers have all returned.
                         QMetaObject::invokeMethod(
                             aoVivo, [aoVivo, resultados] { aoVivo->runSaved(resultados); }, Qt::QueuedConnection);
                     });
    QObject::connect(aoVivo, &images::AoVivo::errorOccurred, principal,
                     [](const QString &m) { errorhook::report(m); });
    return aoVivo;
}

web::WebAutoPublisher *ligaPublicacao(TfrmPrincipal *principal, TDM *dm)
{
    auto *automatico = new web::WebAutoPublisher(
        QLatin1String(TDM::kConnection), [dm] { return dm->codCampeonato(); }, [dm] { return dm->codEvento(); },
        principal);
    // Queued: the turn is only scheduled once "Salvar" has returned.
    QObject::connect(principal->recorder(), &RunRecorder::saved, automatico, &web::WebAutoPublisher::runSaved,
                     Qt::QueuedConnection);
    QObject::connect(automatico, &web::WebAutoPublisher::errorOccurred, principal,
                     [](const QString &m) { errorhook::report(m); });
    QToolButton *web = principal->toolbar()->btnExportWeb;
    // The tooltip shows the waiting count only while automatic publishing is on; otherwise it
    // shows the button's plain title.
    QObject::connect(automatico, &web::WebAutoPublisher::pendingChanged, web, [web, automatico](int n) {
        web->setToolTip(automatico->isEnabled()
                            ? QStringLiteral("Publicação automática: %1 registro(s) aguardando").arg(n)
                            : QStringLiteral("Transfere Dados para WEB"));
    });
    // The toolbar's web button opens the transfer window modally through the dialog helper,
    // sharing this publisher.
    principal->onExportWeb = [principal, dm, automatico] {
        TfrmTransfereWeb frm(dm, automatico, principal);
        dlg::exec(&frm);
    };
    // The settings are loaded after every connection is made, so anything the publisher signals
    // while loading already reaches the tooltip and the error report.
    automatico->loadFromConfig();
    return automatico;
}
