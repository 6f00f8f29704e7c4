/*
 * Ties a RunJournal to the console. The controller link's serial line writes into the journal, and
 * the start sequence's "Nova Largada" and the recorder's committed saves become markers in it. The
 * window's first Show settles the event folder through start, which runs once. A write failure met
 * while the window is not active is held in m_held, then told on the next activation or by a
 * one-second fallback timer.
 */
#include "JournalBinding.h"

#include "ControllerLink.h"
#include "ErrorHook.h"
#include "JournalFormat.h"
#include "ProgramFolder.h"
#include "RunJournal.h"
#include "RunRecorder.h"
#include "StartSequence.h"

#include <QEvent>
#include <QWidget>

// The journal starts with an empty folder and belongs to this binding; start gives it the event's
// folder later.
JournalBinding::JournalBinding(ControllerLink *link, StartSequence *sequence, RunRecorder *recorder,
                               std::function<int()> codEvento, QWidget *window)
    : QObject(window), m_link(link), m_window(window), m_codEvento(std::move(codEvento)),
      m_journal(new RunJournal(QString(), this))
{
    connect(m_journal, &RunJournal::failed, this, &JournalBinding::report);
    m_fallback.setSingleShot(true);
    connect(&m_fallback, &QTimer::timeout, this, &JournalBinding::reportHeld);
    link->serial().setJournal(m_journal);
    // The filter goes in before the visibility check, so a window shown later still reaches start
    // through eventFilter.
    m_window->installEventFilter(this);
    if (m_window->isVisible())
        start();
    connect(sequence, &StartSequence::corridaAberta, this,
            [this] { m_journal->marker(QLatin1String(journal::marker::kNovaLargada)); });
    // Each committed save becomes one marker holding, per lane, the car number, the heat and that
    // lane's stored rows. A lane with no stored row is left out, so a save of lane B alone names
    // only B.
    connect(recorder, &RunRecorder::committed, this, [this](const SaveRequest &r, const SaveOutcome &o) {
        QList<journal::SavedLane> lanes;
        for (QChar l : {QLatin1Char('A'), QLatin1Char('B')}) {
            journal::SavedLane s{l, r.lane(l).placa, r.lane(l).bateria, {}};
            for (const StoredRow &row : o.rows)
                if (row.lane == l)
                    s.rows.append({row.table, row.codigo});
            if (!s.rows.isEmpty())
                lanes << s;
        }
        m_journal->marker(journal::salvarMarker(lanes));
    });
}

void JournalBinding::start()
{
    // Show can arrive more than once; the folder and the start marker are written only the first
    // time.
    if (m_started)
        return;
    m_started = true;
    const int evento = m_codEvento();
    m_journal->setFolder(programFolder() + QStringLiteral("journal/%1/").arg(evento));
    m_journal->marker(QStringLiteral("%1 evento=%2").arg(QLatin1String(journal::marker::kEstacaoIniciada)).arg(evento));
}

void JournalBinding::report(const QString &message)
{
    if (m_window->isActiveWindow()) {
        errorhook::report(message);
        return;
    }
    // Found at start-up: the window's first activation writes its own texts
    // into the status bar, so the message waits until after it.
    m_held = message;
    // A hidden window arms no timer here; its later Show in eventFilter arms it.
    if (m_window->isVisible())
        m_fallback.start(1000);
}

void JournalBinding::reportHeld()
{
    // Stopping first and clearing m_held afterwards means an activation and the timer both
    // arriving here tell the message once.
    m_fallback.stop();
    if (m_held.isEmpty())
        return;
    errorhook::report(m_held);
    m_held.clear();
}

bool JournalBinding::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Show)
            start();
        if (m_held.isEmpty())
            return QObject::eventFilter(watched, event);
        // Deferred to the next event-loop pass, so the activation's own status-bar texts are
        // written before the held message.
        if (event->type() == QEvent::ActivationChange)
            QTimer::singleShot(0, this, &JournalBinding::reportHeld);
        else if (event->type() == QEvent::Show)
            m_fallback.start(1000);  // a desktop that never activates windows
    }
    return QObject::eventFilter(watched, event);
}

JournalBinding::~JournalBinding()
{
    // Detached before the stop marker, so no serial bytes land after it.
    m_link->serial().setJournal(nullptr);
    m_journal->marker(QLatin1String(journal::marker::kEstacaoEncerrada));
    m_journal->sync();
}
