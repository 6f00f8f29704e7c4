#pragma once
// The station's run journal: the serial line's bytes, plus the markers the
// console knows of ("Nova Largada", the committed "Salvar" with the run's
// keys, the station's start and stop), into the current event's journal
// folder. A journal that cannot be written is reported once through the
// error hook (status bar and run log) and the race goes on without it.

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QWidget;

class ControllerLink;
class RunJournal;
class RunRecorder;
class StartSequence;

class JournalBinding : public QObject {
    Q_OBJECT
public:
    // window: the console. The event is chosen after the console is made and
    // before it is shown: the journal's folder is settled when it first shows,
    // and a failure found before it is up is told once it is.
    JournalBinding(ControllerLink *link, StartSequence *sequence, RunRecorder *recorder,
                   std::function<int()> codEvento, QWidget *window);
    // Writes the stop marker and waits for the disk; the link must still live.
    ~JournalBinding() override;

    RunJournal *journal() const { return m_journal; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void start();
    void report(const QString &message);
    void reportHeld();

    ControllerLink *m_link;
    QWidget *m_window;
    std::function<int()> m_codEvento;
    bool m_started = false;
    RunJournal *m_journal;
    QString m_held;
    QTimer m_fallback;
};
