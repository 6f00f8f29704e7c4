#pragma once
// One error path for the whole application: anything a handler does not catch
// is handed to a single hook (the main window puts it in its status bar and
// run log) and the program keeps running.

#include <QApplication>
#include <QString>
#include <functional>
#include <stdexcept>

// The exception the programs throw for failures they describe themselves
// (database errors carry the driver's text).
class VelardaError : public std::runtime_error {
public:
    explicit VelardaError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

namespace errorhook {

using Hook = std::function<void(const QString &)>;

// Installs the hook; without one, errors go to stderr.
void install(Hook hook);
// Delivers a message to the hook (used by notify() and by code that catches
// an error itself but wants it reported the same way).
void report(const QString &message);
// The message of the exception being handled, whatever its type.
QString describeCurrentException();

}  // namespace errorhook

// The application object of both programs: routes exceptions escaping event
// handlers to the error hook instead of terminating.
class VelardaApplication : public QApplication {
public:
    VelardaApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
