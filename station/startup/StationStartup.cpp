#include "StationStartup.h"

#include "BdIni.h"
#include "DiscoveryClient.h"
#include "Dialogs.h"
#include "ErrorHook.h"
#include "NamedQuery.h"
#include "TDM.h"
#include "TerminationSignals.h"
#include "TfrmAbertura.h"
#include "TfrmBuscaCampeonato.h"
#include "TfrmBuscaEvento.h"

#include <QApplication>
#include <memory>

// A signal to end the program (the session closing, Ctrl+C) may arrive while
// the splash repaints; every step that could wait for the operator checks it.
bool StationStartup::interrompida()
{
    if (termination::requested())
        m_cancelled = true;
    return m_cancelled;
}

QWidget *StationStartup::run(TDM *dm, const StartupHooks &hooks)
{
    QApplication::setApplicationDisplayName(QStringLiteral("KIV Zezavazazevod"));
    std::unique_ptr<QWidget> principal;
    auto splash = std::make_unique<TfrmAbertura>();
    try {
        // 1. The splash's creation: discovery, then lines 1 and 2 of bd.ini.
        m_descoberta = hooks.discover ? hooks.discover() : discovery::DiscoveryClient().ask();
        const discovery::Result &found = m_descoberta;
        splash->servidorEncontrado = found.serverFound;
        const QString path = bdini::defaultPath();
        splash->bdIni = bdini::withStartupLines(bdini::load(path), discovery::databaseLine(found));
        bdini::save(path, splash->bdIni);

        // 2.
        splash->show();
        splash->repaint();

        // 3.
        if (interrompida())
            return nullptr;
        splash->passo(QStringLiteral("Acessando o Banco de Dados"));
        splash->avanca();
        dm->servidorEncontrado = splash->servidorEncontrado;

        // 4.
        if (interrompida())
            return nullptr;
        splash->passo(QStringLiteral("Carregando Banco de Dados"));
        bdini::requireThreeLines(splash->bdIni, path);
        dm->bdIniLinha3 = splash->bdIni.at(2);
        dm->openDatabase(splash->bdIni.at(0));
        splash->avanca();

        // 5.
        if (interrompida())
            return nullptr;
        splash->passo(QStringLiteral("Carregando: Tela Principal"));
        principal.reset(hooks.createMainWindow(dm, splash->servidorEncontrado));
        splash->avanca();

        // 6.
        splash->passo(QStringLiteral("Selecionando Campeonato"));
        if (interrompida())
            return nullptr;
        {
            TfrmBuscaCampeonato escolha(dm);
            splash->avanca();
            dlg::exec(&escolha);
            if (!escolha.escolheu) {
                m_cancelled = true;
                return nullptr;
            }
        }

        // 7.
        dm->qryVeiculo->close();
        dm->qryVeiculo->setParam(QStringLiteral("cod_camp"), dm->codCampeonato());
        dm->qryVeiculo->open();

        // 8.
        splash->passo(QStringLiteral("Selecionando Evento / Etapa"));
        if (interrompida())
            return nullptr;
        {
            TfrmBuscaEvento escolha(dm);
            splash->avanca();
            dlg::exec(&escolha);
            if (!escolha.escolheu) {
                m_cancelled = true;
                return nullptr;
            }
        }

        // 9.
        splash->passo(QStringLiteral("Finalizando"));
        m_progress = splash->progresso();
    } catch (...) {
        m_error = errorhook::describeCurrentException();
        m_progress = splash->progresso();
        splash.reset();
        dlg::error(nullptr, m_error, QStringLiteral("KIV Zezavazazevod"));
        return nullptr;
    }
    return principal.release();
}
