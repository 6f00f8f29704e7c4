#pragma once
// "Publicar automaticamente": while on, every record not yet marked goes to
// the results site in the background, after each save and every minute; a
// record changed after it was published is due again, so a correction
// reaches the site within a minute. A record the site refuses stays due and
// is named in the status; the records after it go on.
// A save only schedules a turn (the turn runs from the event loop, after the
// save has returned), the requests are asynchronous with a time-out, and a
// turn that meets no site ends at once and waits for the next one, so the
// console never waits for the network and nothing of the save depends on it.

#include "WebTransfer.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace web {

class WebAutoPublisher : public QObject {
    Q_OBJECT
public:
    // The current championship and event are asked at each turn.
    WebAutoPublisher(const QString &connectionName, std::function<int()> codCampeonato,
                     std::function<int()> codEvento, QObject *parent = nullptr);

    // Reads "Publicar automaticamente" from web.ini.
    void loadFromConfig();
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    // While the transfer window works the site is left to it; a turn in
    // flight is abandoned (its record stays unmarked).
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }

    int pending() const { return m_pending; }
    bool running() const { return m_transfer.running(); }
    QString lastStatus() const { return m_status; }
    // What the site refused in the last turn, one line per record with its reason.
    QStringList recusas() const { return m_recusas; }
    WebTransfer &transfer() { return m_transfer; }
    static constexpr int kIntervaloMs = 60000;

public slots:
    // A save just ended: a turn is scheduled, never run inside the caller.
    void runSaved();
    // The minute timer.
    void tmrPublicaTimer();

signals:
    void pendingChanged(int count);
    void statusChanged(const QString &text);
    // A Portuguese message for the status bar and the run log.
    void errorOccurred(const QString &message);
    void turnFinished(const web::TransferSummary &summary);

private:
    void schedule();
    void turn();
    void publish(const WebConfig &config, int camp, int evento);
    void turnEnded(const TransferSummary &s);
    void setStatus(const QString &text);
    void recount(int codCampeonato, int codEvento);

    QString m_connection;
    std::function<int()> m_codCampeonato;
    std::function<int()> m_codEvento;
    WebTransfer m_transfer;
    QTimer m_timer;
    bool m_enabled = false;
    bool m_paused = false;
    bool m_scheduled = false;
    bool m_again = false;
    bool m_checking = false;
    int m_pending = 0;
    QString m_status;
    QStringList m_recusas;
    int m_eventoDaVez = 0;
    int m_campDaVez = 0;
    // Whether the last check found a site that takes the list and the call
    // list: -1 not known yet (they count as due until then), for the address checked.
    int m_siteNosso = -1;
    QString m_enderecoVisto;
};

}  // namespace web
