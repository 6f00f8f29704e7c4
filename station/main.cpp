// The race-control station.

#include "ErrorHook.h"
#include "FirebirdEnv.h"
#include "StationMenus.h"
#include "StationStartup.h"
#include "TDM.h"
#include "TfrmPrincipal.h"

#include <QStyleFactory>

int main(int argc, char **argv)
{
    VelardaApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velarda"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    prepareSharedFirebirdEngine();

    TDM dm;
    StationStartup startup;
    StartupHooks hooks;
    hooks.createMainWindow = [](TDM *dm, const QString &serverFound) -> QWidget * {
        auto *principal = new TfrmPrincipal(dm, serverFound);
        ligaMenus(principal, dm);
        return principal;
    };
    QWidget *principal = startup.run(&dm, hooks);
    if (!principal)
        return startup.cancelled() ? 0 : 1;
    principal->showMaximized();
    const int code = app.exec();
    delete principal;
    return code;
}
