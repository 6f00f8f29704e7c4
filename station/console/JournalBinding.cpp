#include "JournalBinding.h"

#include "ControllerLink.h"
#include "ErrorHook.h"
#include "JournalFormat.h"
#include "ProgramFolder.h"
#include "RunJournal.h"
#include "RunRecorder.h"
#include "StartSequence.h"

JournalBinding::JournalBinding(ControllerLink *link, StartSequence *sequence, RunRecorder *recorder, int codEvento,
                               QObject *parent)
    : QObject(parent), m_link(link),
      m_journal(new RunJournal(programFolder() + QStringLiteral("journal/%1/").arg(codEvento), this))
{
    connect(m_journal, &RunJournal::failed, this, [](const QString &message) { errorhook::report(message); });
    m_journal->marker(QStringLiteral("%1 evento=%2").arg(QLatin1String(journal::marker::kEstacaoIniciada)).arg(codEvento));
    link->serial().setJournal(m_journal);
    connect(sequence, &StartSequence::corridaAberta, this,
            [this] { m_journal->marker(QLatin1String(journal::marker::kNovaLargada)); });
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

JournalBinding::~JournalBinding()
{
    m_link->serial().setJournal(nullptr);
    m_journal->marker(QLatin1String(journal::marker::kEstacaoEncerrada));
    m_journal->sync();
}
