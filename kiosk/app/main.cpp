// The self-service kiosk.

#include "ErrorHook.h"
#include "FirebirdEnv.h"
#include "KioskTDM.h"
#include "SaidaTicket.h"
#include "TfrmPrincipal.h"

#include <QStyleFactory>

int main(int argc, char **argv)
{
    VelardaApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KIV - Zodi Radoradavaz - Tickects"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    prepareSharedFirebirdEngine();

    kiosk::TDM dm;
    kiosk::SaidaImpressora impressora;
    kiosk::TfrmPrincipal principal(&dm, &impressora);
    principal.showMaximized();
    return app.exec();
}
