#pragma once
// Writes commands to the controller in order, keeping the least gap a command
// asks for before the next one, without holding the window: the gaps run on a
// timer while the event loop goes on reading the controller.

#include "ControllerCommands.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

class CommandQueue : public QObject {
    Q_OBJECT
public:
    explicit CommandQueue(QObject *parent = nullptr);

    void enqueue(const QString &text, int gapAfterMs = 0);
    void enqueue(const QList<Command> &commands);

    int pending() const { return int(m_queue.size()); }
    // True while a gap is running.
    bool waiting() const { return m_timer.isActive(); }
    // Drops what has not gone out yet (the port was closed).
    void clear();

public slots:
    void tmrGapTimeout();

signals:
    void write(const QString &text);

private:
    void pump();

    QList<Command> m_queue;
    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    int m_gap = 0;
};
