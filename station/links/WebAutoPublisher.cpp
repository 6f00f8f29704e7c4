/*
 * Publishes unmarked records to the results site in the background, in turns that never run inside
 * the caller. The minute timer, runSaved and unpausing all go through schedule(), which merges
 * requests into one deferred turn() or, while a check or transfer is busy, sets m_again so another
 * turn follows at once. turn() reads web.ini and the current championship and event, recounts what
 * is due and checks the site. Only if the site answers does publish() gather the records and start
 * the transfer. Its summary, or one built here when the site is down or the read fails, ends in
 * turnEnded(), which recounts, sets the status and honours m_again.
 */
#include "WebAutoPublisher.h"

#include "ErrorHook.h"

namespace web {

WebAutoPublisher::WebAutoPublisher(const QString &connectionName, std::function<int()> codCampeonato,
                                   std::function<int()> codEvento, QObject *parent)
    : QObject(parent),
      m_connection(connectionName),
      m_codCampeonato(std::move(codCampeonato)),
      m_codEvento(std::move(codEvento)),
      m_transfer(connectionName, this)
{
    // kIntervaloMs is 60000, so a turn is asked once a minute, but only between setEnabled(true)
    // and setEnabled(false).
    m_timer.setInterval(kIntervaloMs);
    connect(&m_timer, &QTimer::timeout, this, &WebAutoPublisher::tmrPublicaTimer);
    connect(&m_transfer, &WebTransfer::finished, this, &WebAutoPublisher::turnEnded);
    // Each record marked during a turn lowers the shown count at once; the guard keeps it from
    // going below zero, and recount() at the turn's end restores the exact figure.
    connect(&m_transfer, &WebTransfer::marked, this, [this](const WebRecord &) {
        if (m_pending > 0)
            emit pendingChanged(--m_pending);
    });
    connect(&m_transfer, &WebTransfer::status, this, &WebAutoPublisher::setStatus);
}

void WebAutoPublisher::loadFromConfig() { setEnabled(loadConfig().automatico); }

void WebAutoPublisher::setEnabled(bool on)
{
    // Without this guard a second enable would schedule another turn, and a second disable would
    // cancel again and overwrite the status.
    if (m_enabled == on)
        return;
    m_enabled = on;
    if (on) {
        m_timer.start();
        schedule();
    } else {
        m_timer.stop();
        m_transfer.cancel();
        setStatus(QStringLiteral("Publicação automática desligada."));
    }
}

// There is no equality test, so every unpause asks for a turn and every pause cancels, even if the
// state did not change.
void WebAutoPublisher::setPaused(bool paused)
{
    m_paused = paused;
    if (paused)
        m_transfer.cancel();
    else
        schedule();
}

void WebAutoPublisher::runSaved() { schedule(); }

void WebAutoPublisher::tmrPublicaTimer() { schedule(); }

void WebAutoPublisher::schedule()
{
    if (!m_enabled || m_paused)
        return;
    // A busy turn is not doubled: m_again makes turnEnded() schedule the next one as soon as this
    // one ends.
    if (m_transfer.running() || m_checking) {
        m_again = true;
        return;
    }
    // Several saves in the same pass of the event loop collapse into a single turn.
    if (m_scheduled)
        return;
    m_scheduled = true;
    // The zero-delay shot runs the turn after the caller, for example a save, has returned to the
    // event loop.
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        turn();
    });
}

void WebAutoPublisher::setStatus(const QString &text)
{
    m_status = text;
    emit statusChanged(text);
}

void WebAutoPublisher::recount(int codCampeonato, int codEvento)
{
    // The false argument fetches the connection without opening it; turn() returns early when it
    // is closed.
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    int n = pendentes(db, codCampeonato, codEvento);
    // What only our own site takes counts until a check finds a site that does not.
    if (codEvento > 0 && m_siteNosso != 0)
        n += pendentesNossos(db, codEvento);
    // pendingChanged fires only on a real change, so a turn that finds the same count stays quiet.
    if (n != m_pending) {
        m_pending = n;
        emit pendingChanged(n);
    }
}

void WebAutoPublisher::turn()
{
    // State is tested again because it may have changed between schedule() and this deferred call.
    if (!m_enabled || m_paused || m_transfer.running() || m_checking)
        return;
    // Nothing may escape into the console's event loop from here.
    try {
        const WebConfig config = loadConfig();
        // A missing callback counts as 0, so the turn ends at the next test without touching the
        // status.
        const int camp = m_codCampeonato ? m_codCampeonato() : 0;
        const int evento = m_codEvento ? m_codEvento() : 0;
        if (camp <= 0)
            return;
        const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (!db.isOpen())
            return;
        // These are kept for turnEnded(), which recounts the same pair even if the console has
        // changed event in the meantime.
        m_campDaVez = camp;
        m_eventoDaVez = evento;
        recount(camp, evento);
        // A new address forgets what the last check learned (-1), and the second recount then adds
        // the records only our site takes. For example, an old site without the list gave 0, and
        // the new address counts those records as due again.
        if (config.endereco != m_enderecoVisto) {
            m_enderecoVisto = config.endereco;
            m_siteNosso = -1;
            recount(camp, evento);
        }
        if (config.endereco.isEmpty()) {
            setStatus(QStringLiteral("Publicação automática: endereço do site não configurado (web.ini)."));
            return;
        }
        if (m_pending == 0) {
            setStatus(QStringLiteral("Publicação automática: nada a enviar."));
            return;
        }
        // The site first: while it is away the records are not even read,
        // so a turn after a save costs the console one count and nothing more.
        m_checking = true;
        // The time-out is in seconds in web.ini and in milliseconds here, so 15 becomes 15000. The
        // config is captured by value so the callback uses this turn's settings.
        m_transfer.check(config.endereco, config.tempoLimiteSeg * 1000, [this, config, camp, evento](bool up) {
            m_checking = false;
            if (up)
                m_siteNosso = m_transfer.nivel() >= nivelDoTipo(WebRecord::Kind::AreaRodada) ? 1 : 0;
            // The summary is built here: with no site there is one failure and the turn counts as
            // interrupted. If the site is up but the mode was turned off or paused meanwhile, the
            // turn counts as cancelled, and turnEnded() then leaves the status alone.
            if (!up || !m_enabled || m_paused) {
                TransferSummary s;
                s.falhas = up ? 0 : 1;
                s.interrompido = !up;
                s.cancelado = up;
                turnEnded(s);
                return;
            }
            publish(config, camp, evento);
        });
    } catch (const VelardaError &e) {
        setStatus(QStringLiteral("Publicação automática: %1").arg(e.message()));
        emit errorOccurred(QStringLiteral("Publicação automática: %1").arg(e.message()));
    }
}

void WebAutoPublisher::publish(const WebConfig &config, int camp, int evento)
{
    try {
        const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        QList<WebRecord> todos;
        // Only records whose web column is not yet 'S' are sent.
        const auto pendente = [&todos](const QList<WebRecord> &list) {
            for (const WebRecord &r : list)
                if (!r.marcado)
                    todos.append(r);
        };
        // The site files each record under the ones it names: championship,
        // categories and event before vehicles and runs.
        pendente(campeonato(db, camp));
        pendente(categorias(db, camp));
        if (evento > 0)
            pendente(web::evento(db, evento));
        pendente(veiculos(db, camp));
        if (evento > 0)
            pendente(resultados(db, evento, camp));
        // The list after the runs that decide it; another site gets none of it.
        if (evento > 0 && m_transfer.nivel() >= nivelDoTipo(WebRecord::Kind::AreaRodada)) {
            pendente(areaRodada(db, evento, camp));
            pendente(decisoes(db, evento, camp));
            pendente(filaPista(db, evento, camp));
        }
        TransferOptions o;
        o.markOnExiste = true;
        o.stopOnFailure = true;
        o.alreadyChecked = true;
        m_transfer.start(config.endereco, config.tempoLimiteSeg * 1000, todos, controleWeb(db), o);
    } catch (const VelardaError &e) {
        setStatus(QStringLiteral("Publicação automática: %1").arg(e.message()));
        emit errorOccurred(QStringLiteral("Publicação automática: %1").arg(e.message()));
        // turnEnded() still runs, so the count is refreshed and any run saved meanwhile gets its
        // turn.
        TransferSummary s;
        s.interrompido = true;
        turnEnded(s);
    }
}

void WebAutoPublisher::turnEnded(const TransferSummary &s)
{
    // falhasMarca counts records the site took whose web mark could not be written, so they will
    // be sent again.
    if (s.falhasMarca > 0)
        emit errorOccurred(QStringLiteral("Publicação automática: o site aceitou %1 registro(s) que não puderam ser "
                                          "marcados como enviados: %2")
                               .arg(s.falhasMarca)
                               .arg(s.erroMarca));
    try {
        recount(m_campDaVez, m_eventoDaVez);
    } catch (const VelardaError &) {
        // The count waits for the next turn; the turn's own errors were told.
    }
    m_recusas = s.recusas;
    // A refusal is the record's, not the site's: the status names each one.
    const QString recusas = s.recusas.isEmpty()
                                ? QString()
                                : QStringLiteral(" %1 recusado(s) pelo site: %2")
                                      .arg(s.recusas.size())
                                      .arg(s.recusas.join(QStringLiteral("; ")));
    // Example: with 3 waiting and two refusals, the status reads "3 registro(s) aguardando. 2
    // recusado(s) pelo site: a; b". A cancelled turn keeps the earlier status.
    if (s.interrompido)
        setStatus(QStringLiteral("Publicação automática: site fora do ar; %1 registro(s) aguardando.").arg(m_pending)
                  + recusas);
    else if (!s.cancelado)
        setStatus(QStringLiteral("Publicação automática: %1 registro(s) aguardando.").arg(m_pending) + recusas);
    emit turnFinished(s);
    if (m_again) {
        // Runs saved while this turn was on the wire go now, not in a minute.
        m_again = false;
        schedule();
    }
}

}  // namespace web
