/*
 * Keeps one process-wide error hook and routes exceptions that escape Qt event delivery to it:
 * notify() catches them, describeCurrentException() rethrows the active one to get its message,
 * and report() passes the text to the hook, or to qWarning when none is installed.
 */
#include "ErrorHook.h"

#include <QDebug>
#include <exception>

namespace errorhook {

namespace {
Hook &hook()
{
    static Hook h;
    return h;
}
}  // namespace

void install(Hook h) { hook() = std::move(h); }

void report(const QString &message)
{
    if (hook())
        hook()(message);
    else
        qWarning().noquote() << message;
}

QString describeCurrentException()
{
    try {
        // A bare rethrow needs an exception in flight, so this is only usable inside a catch
        // block.
        throw;
    } catch (const VelardaError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido");
    }
}

}  // namespace errorhook

VelardaApplication::VelardaApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool VelardaApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        errorhook::report(errorhook::describeCurrentException());
    }
    return false;
}
