/*
 * Replays the recorded chunks of a journal through a callback, with their original spacing divided
 * by a speed factor. The constructor turns the gaps between consecutive entries into cumulative
 * offsets from the start; start() begins the clock, and due() sends every entry whose offset has
 * come, then arms a single-shot timer for the next one, until finished() is emitted. select()
 * narrows a journal to its "in" entries within optional time bounds before a replay is built from
 * them.
 */
#include "JournalReplay.h"

#include <QDateTime>

#include <algorithm>

JournalReplay::JournalReplay(const QList<journal::Entry> &entries, double speed,
                             std::function<void(const QByteArray &)> out, QObject *parent)
    : QObject(parent), m_entries(entries), m_out(std::move(out))
{
    // Zero or negative speed means real time; speed 2 turns a 1,000,000 µs gap into 500,000 µs.
    if (speed <= 0)
        speed = 1;
    qint64 at = 0;
    for (int i = 0; i < m_entries.size(); ++i) {
        if (i > 0) {
            const journal::Entry &a = m_entries.at(i - 1);
            const journal::Entry &b = m_entries.at(i);
            // The monotonic clock starts again when the machine does: across
            // a restart the wall clock is the better guess.
            qint64 gap = b.monoUs - a.monoUs;
            // After a restart monoUs falls back, so the gap is negative; the wall-clock difference
            // in ms times 1000 is used instead, and a gap still negative is clamped to 0 below.
            if (gap < 0)
                gap = (b.wallMs - a.wallMs) * 1000;
            at += qint64(double(std::max<qint64>(gap, 0)) / speed);
        }
        // One offset per entry; the first is always 0.
        m_offsetUs << at;
    }
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &JournalReplay::due);
}

namespace {
// A bound: a time of day ("21:04", "21:04:05") or a whole local date-time;
// span is how much it covers ("--to 21:04" takes the whole minute).
struct Bound {
    QTime time;
    QDateTime at;
    qint64 spanMs = 1;
    bool isSet() const { return time.isValid() || at.isValid(); }
    // A time-of-day bound is applied on each entry's own date, so "21:04" cuts every day of the
    // journal at that time.
    QDateTime on(const QDate &day) const { return at.isValid() ? at : QDateTime(day, time); }
};

bool readBound(const QString &text, Bound *b)
{
    // The most precise format is tried first; "21:04" matches only "hh:mm" and gets a 60000 ms
    // span.
    const std::pair<const char *, qint64> times[] = {{"hh:mm:ss.zzz", 1}, {"hh:mm:ss", 1000}, {"hh:mm", 60000}};
    for (const auto &[f, span] : times) {
        b->time = QTime::fromString(text, QLatin1String(f));
        b->spanMs = span;
        if (b->time.isValid())
            return true;
    }
    const std::pair<const char *, qint64> stamps[] = {{"yyyy-MM-ddThh:mm:ss.zzz", 1}, {"yyyy-MM-ddThh:mm:ss", 1000},
                                                      {"yyyy-MM-ddThh:mm", 60000}, {"yyyy-MM-dd hh:mm:ss", 1000},
                                                      {"yyyy-MM-dd hh:mm", 60000}};
    for (const auto &[f, span] : stamps) {
        b->at = QDateTime::fromString(text, QLatin1String(f));
        b->spanMs = span;
        if (b->at.isValid())
            return true;
    }
    return false;
}
}  // namespace

bool JournalReplay::select(const QList<journal::Entry> &all, const QString &from, const QString &to,
                           QList<journal::Entry> *selected, QString *error)
{
    Bound lo, hi;
    if (!from.isEmpty() && !readBound(from, &lo)) {
        *error = QStringLiteral("--from: hora inválida \"%1\" (use hh:mm[:ss] ou aaaa-mm-ddThh:mm[:ss])").arg(from);
        return false;
    }
    if (!to.isEmpty() && !readBound(to, &hi)) {
        *error = QStringLiteral("--to: hora inválida \"%1\" (use hh:mm[:ss] ou aaaa-mm-ddThh:mm[:ss])").arg(to);
        return false;
    }
    selected->clear();
    for (const journal::Entry &e : all) {
        // Only chunks the controller sent are kept.
        if (e.direction != journal::Direction::In)
            continue;
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(e.wallMs);
        if (lo.isSet() && at < lo.on(at.date()))
            continue;
        // The upper limit is the bound plus its span minus 1 ms: "--to 21:04" keeps 21:04:59.999
        // and drops 21:05:00.000; the lower bound uses only its first moment.
        if (hi.isSet() && at > hi.on(at.date()).addMSecs(hi.spanMs - 1))
            continue;
        selected->append(e);
    }
    return true;
}

void JournalReplay::start()
{
    // A second start is ignored, so the clock is never restarted mid-replay.
    if (started())
        return;
    m_clock.start();
    // Entries with offset 0 go out at once, without waiting for the timer.
    due();
}

void JournalReplay::due()
{
    const qint64 now = m_clock.nsecsElapsed() / 1000;
    // Whatever is due goes out at once, in order; a late timer never
    // reorders, it only sends a few chunks together.
    while (m_next < m_entries.size() && m_offsetUs.at(m_next) <= now + 500)
        m_out(m_entries.at(m_next++).bytes);
    if (m_next >= m_entries.size()) {
        emit finished();
        return;
    }
    const qint64 waitUs = m_offsetUs.at(m_next) - m_clock.nsecsElapsed() / 1000;
    // The wait is truncated to whole ms and clamped at 0; a timer that fires a little early just
    // lands here again and re-arms.
    m_timer.start(int(std::max<qint64>(0, waitUs / 1000)));
}
