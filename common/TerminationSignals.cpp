/*
 * Blocks SIGTERM and SIGINT and reads them through a non-blocking signalfd that a QSocketNotifier
 * watches on the Qt event loop. When a signal arrives, the handler records it for requested() and
 * then runs the caller's action, or quits the application when no action was given.
 */
#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace termination {

namespace {
int g_fd = -1;
bool g_requested = false;
}

bool requested() { return g_requested; }

void block()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    if (g_fd < 0)
        g_fd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

void onSignal(QObject *context, std::function<void()> action)
{
    if (g_fd < 0)
        return;
    auto *notifier = new QSocketNotifier(g_fd, QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [action] {
        signalfd_siginfo info;
        // The read consumes the pending signal; without it the descriptor stays readable and the
        // notifier fires again at once.
        [[maybe_unused]] const auto n = ::read(g_fd, &info, sizeof info);
        g_requested = true;
        if (action)
            action();
        else
            QCoreApplication::quit();
    });
}

}  // namespace termination
