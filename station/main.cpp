// The race-control station.

#include "CommandLineInfo.h"
#include "ErrorHook.h"
#include "EscolhaObrigatoria.h"
#include "FirebirdEnv.h"
#include "StationMenus.h"
#include "StationStartup.h"
#include "TDM.h"
#include "TerminationSignals.h"
#include "SerialPortPanel.h"
#include "TfrmPrincipal.h"

#include <QDialog>
#include <QLabel>
#include <QGuiApplication>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>

namespace {
const char kUso[] =
    "Uso: velarda [--porta DISPOSITIVO]\n"
    "Estação de controle da largada: controlador de cronometragem na porta serial,\n"
    "cadastros, largadas, tickets, relatórios, o hub de mensagens e a descoberta na rede.\n"
    "\n"
    "  --porta DISPOSITIVO  conecta já ao controlador nesta porta (ex.: /dev/ttyUSB0)\n"
    "  -h, --help           mostra esta ajuda\n"
    "  --version            mostra a versão\n"
    "\n"
    "A pasta do programa (banco VORDALE.FDB, bd.ini, acesso.ini, registros, fotos) é\n"
    "$VELARDA_PASTA quando definida; os comandos instalados usam ~/.local/share/velarda,\n"
    "ou /var/lib/velarda no computador principal do escritório.\n";
}  // namespace

int main(int argc, char **argv)
{
    if (cli::answersInfo(argc, argv, "velarda", kUso))
        return 0;
    termination::block();
    VelardaApplication app(argc, argv);
    // A signal during the start-up closes the window waiting for the operator.
    termination::onSignal(&app, [] {
        if (auto *escolha = qobject_cast<EscolhaObrigatoria *>(QApplication::activeModalWidget()))
            escolha->btnCancelarClick();
        else if (auto *dialogo = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialogo->reject();
        QApplication::quit();
    });
    QApplication::setApplicationName(QStringLiteral("velarda"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    prepareSharedFirebirdEngine();

    TDM dm;
    StationStartup startup;
    StartupHooks hooks;
    hooks.sozinho = QApplication::arguments().contains(QStringLiteral("--sozinho"));
    hooks.createMainWindow = [](TDM *dm, const QString &serverFound) -> QWidget * {
        auto *principal = new TfrmPrincipal(dm, serverFound);
        ligaMenus(principal, dm);
        return principal;
    };
    QWidget *principal = startup.run(&dm, hooks);
    if (!principal)
        return startup.cancelled() ? 0 : 1;
    // Also where no window manager maximizes it: the console's status bar
    // (error texts, countdown) must not fall below the screen's edge.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        principal->setGeometry(screen->availableGeometry());
    principal->showMaximized();
    // A registration computer says which main station it works with; with
    // two answering, the operator sees which one was taken.
    const QString servidor = discovery::chosenServerText(startup.descoberta());
    if (!servidor.isEmpty()) {
        auto *console = static_cast<TfrmPrincipal *>(principal);
        console->statusPanel(1)->setText(servidor);
        for (const QString &resposta : startup.descoberta().log)
            console->logCorrida(QStringLiteral("Resposta da rede: ") + resposta);
        console->logCorrida(servidor);
    }
    // --porta PATH: the controller's port chosen and connected at once (the
    // demo's simulator, a crew's fixed cable).
    const QStringList args = app.arguments();
    const int porta = args.indexOf(QStringLiteral("--porta"));
    if (porta > 0 && porta + 1 < args.size()) {
        const QString path = args.at(porta + 1);
        QTimer::singleShot(0, principal, [principal, path] {
            static_cast<TfrmPrincipal *>(principal)->serialPanel()->conecta(path);
        });
    }
    const int code = app.exec();
    delete principal;
    return code;
}
