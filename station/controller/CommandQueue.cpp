/*
 * Commands leave through the write signal in the order they were queued. pump emits them one after
 * another until it reaches a command that asks for a gap. It then starts a single-shot timer and
 * returns, and on timeout the queue re-arms the timer for any remaining time before pumping again.
 * The enqueue methods pump only when no gap is running, so new commands wait behind the current
 * gap.
 */
#include "CommandQueue.h"

CommandQueue::CommandQueue(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CommandQueue::tmrGapTimeout);
}

void CommandQueue::enqueue(const QString &text, int gapAfterMs)
{
    m_queue.append({text, gapAfterMs});
    if (!m_timer.isActive())
        pump();
}

void CommandQueue::enqueue(const QList<Command> &commands)
{
    m_queue.append(commands);
    if (!m_timer.isActive())
        pump();
}

void CommandQueue::clear()
{
    // The running timer is left alone here; its timeout later finds the queue empty and pump
    // writes nothing.
    m_queue.clear();
}

void CommandQueue::tmrGapTimeout()
{
    // A timer may fire a hair early; the gap is a floor, so wait out the rest.
    const qint64 left = m_gap - m_sinceLast.elapsed();
    if (left > 0) {
        m_timer.start(int(left));
        return;
    }
    m_timer.stop();
    pump();
}

void CommandQueue::pump()
{
    while (!m_queue.isEmpty()) {
        const Command next = m_queue.takeFirst();
        emit write(next.text);
        if (next.gapAfterMs > 0) {
            m_gap = next.gapAfterMs;
            m_sinceLast.start();
            m_timer.start(next.gapAfterMs);
            return;
        }
    }
}
