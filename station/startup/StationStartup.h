#pragma once
// The station's start-up, step by step: discovery and "bd.ini", the data
// module and its database, the main window, the choice of championship and
// event. The choices stay fixed until the program ends.

#include <QString>
#include <functional>

#include "Discovery.h"

class QWidget;
class TDM;

struct StartupHooks {
    // The discovery; by default a real broadcast and five seconds of listening.
    std::function<discovery::Result()> discover;
    // The discovery aimed at the address the operator typed.
    std::function<discovery::Result(const QString &address)> discoverAt;
    // Deliberately alone (the demo, "--sozinho"): no main station is looked
    // for beyond the usual discovery, and none found is no question.
    bool sozinho = false;
    // Creates (without showing) the main window.
    std::function<QWidget *(TDM *dm, const QString &serverFound)> createMainWindow;
};

class StationStartup {
public:
    // Returns the main window, ready to show, or nullptr when the start-up
    // stopped: cancelled() tells whether the operator chose "Cancelar";
    // otherwise error() holds the message already shown.
    QWidget *run(TDM *dm, const StartupHooks &hooks);

    bool cancelled() const { return m_cancelled; }
    QString error() const { return m_error; }
    int finalProgress() const { return m_progress; }
    // What the discovery found (which server was taken, every answer).
    const discovery::Result &descoberta() const { return m_descoberta; }

private:
    bool interrompida();
    // No main station answered: the operator looks again, names the main
    // computer, or chooses to work alone. False when he cancelled.
    bool semServidor(const StartupHooks &hooks);

    bool m_cancelled = false;
    QString m_error;
    int m_progress = 0;
    discovery::Result m_descoberta;
    QString m_linhaDigitada;  // line 1 named by the operator's address
};
