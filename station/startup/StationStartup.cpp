/*
 * Runs the station's start-up behind the splash window in numbered steps. The steps are: discovery
 * of the main station, writing the start-up lines of bd.ini, opening the database from its first
 * line, creating the main window, and then the required championship and event choices. Before
 * each step that may wait for the operator, interrompida turns a termination request into a
 * cancel. Every early exit returns nullptr, with m_cancelled set for a cancel or m_error set for a
 * thrown exception. The main window is released to the caller only at the end; on any earlier
 * return it is destroyed.
 */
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
#include "TfrmSemServidor.h"
#include "AcessoIni.h"
#include "ProgramFolder.h"

#include <QApplication>
#include <memory>

bool StationStartup::semServidor(const StartupHooks &hooks)
{
    if (hooks.sozinho) {
        // With --sozinho, a failed discovery is accepted at once and the operator is not asked
        // anything.
        m_descoberta.log << QStringLiteral("Trabalhando sozinho neste computador (--sozinho).");
        return true;
    }
    // Whether this computer is a client is read once from the program folder and passed to every
    // question window.
    const bool cliente = store::computadorCliente(programFolder());
    // The question is asked again until a discovery succeeds, the operator chooses to work alone,
    // or the operator cancels.
    while (!m_descoberta.found()) {
        if (interrompida())
            return false;
        TfrmSemServidor pergunta(cliente);
        dlg::exec(&pergunta);
        switch (pergunta.escolha()) {
        case TfrmSemServidor::Escolha::Cancelar:
            m_cancelled = true;
            return false;
        case TfrmSemServidor::Escolha::Sozinho:
            m_descoberta.log << QStringLiteral("Trabalhando sozinho neste computador (escolha do operador).");
            return true;
        case TfrmSemServidor::Escolha::ProcurarDeNovo:
            m_descoberta = hooks.discover ? hooks.discover() : discovery::DiscoveryClient().ask();
            break;
        case TfrmSemServidor::Escolha::Endereco: {
            const QString endereco = pergunta.endereco();
            if (hooks.discoverAt) {
                m_descoberta = hooks.discoverAt(endereco);
            } else {
                discovery::DiscoveryClient client;
                const QHostAddress alvo(endereco);
                // An address that does not parse produces an empty result instead of a targeted
                // request, and so falls through to the fallback below.
                if (!alvo.isNull()) {
                    client.setTarget(alvo, discovery::kPort);
                    m_descoberta = client.ask();
                } else {
                    m_descoberta = discovery::Result();
                }
            }
            if (!m_descoberta.found()) {
                // Discovery may be blocked on the way while the database
                // port is open: the main computer's server knows its file
                // by the alias "velarda".
                m_descoberta.serverFound = QStringLiteral("S");
                m_descoberta.serverAddress = endereco;
                m_descoberta.serverFolder = QString();
                m_descoberta.log = QStringList{QStringLiteral("%1 não respondeu à descoberta; usando o banco "
                                                              "\"velarda\" do servidor nesse endereço.")
                                                   .arg(endereco)};
                m_linhaDigitada = endereco + QStringLiteral(":velarda");
            }
            break;
        }
        }
    }
    return true;
}

// A signal to end the program (the session closing, Ctrl+C) may arrive while
// the splash repaints; every step that could wait for the operator checks it.
bool StationStartup::interrompida()
{
    // Once set, m_cancelled stays true, so every later check also stops.
    if (termination::requested())
        m_cancelled = true;
    return m_cancelled;
}

QWidget *StationStartup::run(TDM *dm, const StartupHooks &hooks)
{
    QApplication::setApplicationDisplayName(QStringLiteral("KIV Zezavazazevod"));
    // Held in a unique_ptr so the main window is deleted on every return that does not release it.
    std::unique_ptr<QWidget> principal;
    auto splash = std::make_unique<TfrmAbertura>();
    try {
        // 1. The splash's creation: discovery, then lines 1 and 2 of bd.ini.
        m_descoberta = hooks.discover ? hooks.discover() : discovery::DiscoveryClient().ask();
        // semServidor runs only when the first discovery failed. Both of its false returns have
        // already set m_cancelled.
        if (!m_descoberta.found() && !semServidor(hooks))
            return nullptr;
        const discovery::Result &found = m_descoberta;
        splash->servidorEncontrado = found.serverFound;
        const QString path = bdini::defaultPath();
        // bd.ini is loaded, its start-up lines are replaced and the file is saved before the
        // splash appears, so the file keeps the chosen server even if a later step fails.
        splash->bdIni = bdini::withStartupLines(
            bdini::load(path), m_linhaDigitada.isEmpty() ? discovery::databaseLine(found) : m_linhaDigitada);
        bdini::save(path, splash->bdIni);

        // 2.
        splash->show();
        // repaint draws the splash immediately instead of waiting for a pass of the event loop.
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
        // The bar advances before the choice opens, so it already shows this step while the
        // operator picks.
        if (interrompida())
            return nullptr;
        {
            TfrmBuscaCampeonato escolha(dm);
            splash->avanca();
            dlg::exec(&escolha);
            // Leaving the choice without a selection counts as the operator's cancel.
            if (!escolha.escolheu) {
                m_cancelled = true;
                return nullptr;
            }
        }

        // 7.
        dm->qryVeiculo->close();
        // The vehicle list is reopened with the championship code read after the choice in step 6.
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
        // The last progress value is kept so finalProgress can report it.
        m_progress = splash->progresso();
    } catch (...) {
        // The message is built and the progress saved first, and the splash is destroyed before
        // the error box is shown.
        m_error = errorhook::describeCurrentException();
        m_progress = splash->progresso();
        splash.reset();
        dlg::error(nullptr, m_error, QStringLiteral("KIV Zezavazazevod"));
        return nullptr;
    }
    return principal.release();
}
