#pragma once
// Plays the controller's side of a run journal back: the "in" chunks, with
// the gaps they had (or speed times shorter), in their order. The clock
// starts when start() is called (the simulator calls it on the first bytes
// the station writes, its "reler@" on connecting), so the station sees the
// night as it came.

#include "JournalFormat.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

class JournalReplay : public QObject {
    Q_OBJECT
public:
    JournalReplay(const QList<journal::Entry> &entries, double speed, std::function<void(const QByteArray &)> out,
                  QObject *parent = nullptr);

    // The "in" entries between from and to (inclusive; "hh:mm[:ss]" of the
    // journal's days or "yyyy-mm-ddThh:mm[:ss]", empty for no bound). False
    // with a message when a bound cannot be read.
    static bool select(const QList<journal::Entry> &all, const QString &from, const QString &to,
                       QList<journal::Entry> *selected, QString *error);

    void start();
    bool started() const { return m_clock.isValid(); }
    int count() const { return int(m_entries.size()); }
    // When each entry is due, in microseconds after the start.
    const QList<qint64> &offsetsUs() const { return m_offsetUs; }

signals:
    void finished();

private:
    void due();

    QList<journal::Entry> m_entries;
    QList<qint64> m_offsetUs;
    std::function<void(const QByteArray &)> m_out;
    QElapsedTimer m_clock;
    QTimer m_timer;
    int m_next = 0;
};
