#include "TerminationSignals.h"
#include "TfrmEnvioWhatsapp.h"

#include <QApplication>

int main(int argc, char **argv)
{
    termination::block();
    QApplication app(argc, argv);
    TfrmEnvioWhatsapp window(QCoreApplication::applicationDirPath());
    window.show();
    // Logging off or a kill from the task list closes the window properly,
    // so the station learns that the sender went away.
    termination::onSignal(&window, [&window] { window.close(); });
    return app.exec();
}
