// The self-service kiosk.

#include "ErrorHook.h"
#include "FirebirdEnv.h"
#include "KioskTDM.h"
#include "SaidaTicket.h"
#include "TfrmPrincipal.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QStyleFactory>

#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// "Stop the kiosk" (SIGTERM from the session, Ctrl+C in a terminal) must end
// it cleanly. The Firebird engine takes these signals over when it loads,
// and a signal landing in one of its threads leaves the program hanging
// after its windows are gone. So they are blocked in every thread (threads
// inherit the mask: this runs before any is started) and read as plain
// data by the message loop instead.
int bloqueiaSinais()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    return signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

}  // namespace

int main(int argc, char **argv)
{
    const int sinais = bloqueiaSinais();
    VelardaApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KIV - Zodi Radoradavaz - Tickects"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (sinais >= 0) {
        auto *notifier = new QSocketNotifier(sinais, QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [sinais] {
            signalfd_siginfo info;
            [[maybe_unused]] const auto n = ::read(sinais, &info, sizeof info);
            QApplication::quit();
        });
    }
    prepareSharedFirebirdEngine();

    kiosk::TDM dm;
    kiosk::SaidaImpressora impressora;
    kiosk::TfrmPrincipal principal(&dm, &impressora);
    // Also where no window manager maximizes it (a bare kiosk session).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        principal.setGeometry(screen->geometry());
    principal.showMaximized();
    return app.exec();
}
