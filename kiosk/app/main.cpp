// The self-service kiosk.

#include "CommandLineInfo.h"
#include "ErrorHook.h"
#include "FirebirdEnv.h"
#include "FirstPaint.h"
#include "KioskTDM.h"
#include "SaidaTicket.h"
#include "TerminationSignals.h"
#include "TfrmPrincipal.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyleFactory>

namespace {
const char kUso[] =
    "Uso: kiv_zodiRadoradavaz\n"
    "Quiosque de autoatendimento: o piloto digita o número do carro, vê as suas\n"
    "passagens do evento e imprime o seu ticket. Procura a estação principal na rede;\n"
    "ocupa a tela inteira.\n"
    "\n"
    "  -h, --help  mostra esta ajuda\n"
    "  --version   mostra a versão\n";
}  // namespace

int main(int argc, char **argv)
{
    if (cli::answersInfo(argc, argv, "kiv_zodiRadoradavaz", kUso))
        return 0;
    termination::block();
    VelardaApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KIV - Zodi Radoradavaz - Tickects"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    termination::onSignal(&app);
    prepareSharedFirebirdEngine();

    kiosk::TDM dm;
    kiosk::SaidaImpressora impressora;
    kiosk::OpcoesInicio opcoes;
    // A kiosk that serves the program folder's own database on purpose (a
    // demonstration on one computer); otherwise it waits for the main station.
    opcoes.sozinho = QApplication::arguments().contains(QStringLiteral("--sozinho"));
    kiosk::TfrmPrincipal principal(&dm, &impressora, opcoes);
    // Also where no window manager maximizes it (a bare kiosk session).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        principal.setGeometry(screen->geometry());
    first_paint::announceIfAsked(&principal);
    principal.showMaximized();
    return app.exec();
}
