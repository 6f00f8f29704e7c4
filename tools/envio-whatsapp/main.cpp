#include "CommandLineInfo.h"
#include "ProgramFolder.h"
#include "TerminationSignals.h"
#include "TfrmEnvioWhatsapp.h"

#include <QApplication>

namespace {
const char kUso[] =
    "Uso: kiv_EnvioWhatsapp\n"
    "Envio de mensagens aos pilotos: acompanha a corrida pelo hub de mensagens da\n"
    "estação (porta 3333) e grava a mensagem de cada piloto na caixa de saída da\n"
    "pasta do programa. O endereço da estação é escolhido na janela.\n"
    "\n"
    "  -h, --help  mostra esta ajuda\n"
    "  --version   mostra a versão\n";
}  // namespace

int main(int argc, char **argv)
{
    if (cli::answersInfo(argc, argv, "kiv_EnvioWhatsapp", kUso))
        return 0;
    termination::block();
    QApplication app(argc, argv);
    // Installed, the program lives where nobody writes: its settings and
    // outbox go to the user's program folder, as the station's files do.
    TfrmEnvioWhatsapp window(programFolder());
    window.show();
    // Logging off or a kill from the task list closes the window properly,
    // so the station learns that the sender went away.
    termination::onSignal(&window, [&window] { window.close(); });
    return app.exec();
}
