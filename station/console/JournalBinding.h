#pragma once
// The station's run journal: the serial line's bytes, plus the markers the
// console knows of ("Nova Largada", the committed "Salvar" with the run's
// keys, the station's start and stop), into the current event's journal
// folder. A journal that cannot be written is reported once through the
// error hook (status bar and run log) and the race goes on without it.

#include <QObject>

class ControllerLink;
class RunJournal;
class RunRecorder;
class StartSequence;

class JournalBinding : public QObject {
    Q_OBJECT
public:
    JournalBinding(ControllerLink *link, StartSequence *sequence, RunRecorder *recorder, int codEvento,
                   QObject *parent = nullptr);
    // Writes the stop marker and waits for the disk; the link must still live.
    ~JournalBinding() override;

    RunJournal *journal() const { return m_journal; }

private:
    ControllerLink *m_link;
    RunJournal *m_journal;
};
