/*
 * Stamps each serial chunk and marker with wall-clock and monotonic time on the caller's thread
 * and queues it under m_mutex; a writer thread, started in the constructor and joined in the
 * destructor, does the formatting and writing. The writer wakes every kWriteIntervalMs, or sooner
 * when a marker, a folder change, sync() or shutdown sets m_urgent. It swaps the whole queue out
 * under the lock and appends it to one file per local day. m_queuedSeq and m_writtenSeq let sync()
 * wait for a point in the stream, and m_dropped counts lost entries until a marker line records
 * them. A write failure closes the file, sets the failing flag and reports once through a queued
 * signal.
 */
#include "RunJournal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Monotonic microseconds, unaffected by wall-clock changes; they pace syncs and retries. For
// example, 12 s and 345678 ns gives 12000345.
qint64 monoUs()
{
    timespec t;
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// Epoch milliseconds from the real-time clock; this stamp, not the moment of writing, decides
// which day's file an entry lands in.
qint64 wallMs()
{
    timespec t;
    ::clock_gettime(CLOCK_REALTIME, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}
}  // namespace

RunJournal::RunJournal(const QString &folder, QObject *parent, int maxQueued)
    : QObject(parent), m_maxQueued(size_t(maxQueued))
{
    // An empty folder leaves m_folder empty, which the writer reads as "event not known yet":
    // entries stay queued.
    if (!folder.isEmpty())
        m_folder = QDir::cleanPath(folder) + QLatin1Char('/');
    // Started last, once every member is initialised, because run() reads them at once.
    m_thread = std::thread([this] { run(); });
}

RunJournal::~RunJournal()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock so the writer's wait predicate cannot miss it between its check and
        // its sleep.
        m_stop = true;
    }
    m_wake.notify_one();
    // run() returns only once the queue is empty after stop, so the join waits for the final
    // drain.
    m_thread.join();
    // The writer has finished, so touching its descriptor from this thread is now allowed.
    closeFile();
}

void RunJournal::record(journal::Direction direction, const QByteArray &bytes)
{
    journal::Entry e;
    e.wallMs = wallMs();
    e.monoUs = monoUs();
    e.direction = direction;
    e.bytes = bytes;
    push(std::move(e), false);
}

void RunJournal::marker(const QString &text)
{
    journal::Entry e;
    e.wallMs = wallMs();
    e.monoUs = monoUs();
    e.direction = journal::Direction::Marker;
    e.bytes = text.toUtf8();
    push(std::move(e), true);
}

void RunJournal::push(journal::Entry &&entry, bool urgent)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // When full, the entry is not stored, only counted: with maxQueued 3 and 3 waiting, a
        // fourth raises m_dropped by 1.
        if (m_queue.size() >= m_maxQueued) {
            ++m_dropped;
            return;
        }
        m_queue.push_back(std::move(entry));
        // Counts accepted entries only, so a sync() target never waits for a dropped one.
        ++m_queuedSeq;
        if (!urgent)
            return;  // the writer comes by on its own within kWriteIntervalMs
        m_urgent = true;
    }
    m_wake.notify_one();
}

void RunJournal::setFolder(const QString &folder)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_folder = QDir::cleanPath(folder) + QLatin1Char('/');
        // Urgent so the writer switches folders now, closing any file still open in the old one.
        m_urgent = true;
    }
    m_wake.notify_one();
}

QString RunJournal::folder() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_folder;
}

void RunJournal::sync()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Entries queued after this call are not waited for.
    const quint64 target = m_queuedSeq;
    m_urgent = true;
    m_wake.notify_one();
    // Also returns on stop, or while the folder is empty, because queued entries are held rather
    // than written until a folder is set.
    m_done.wait(lock, [&] { return m_writtenSeq >= target || m_stop || m_folder.isEmpty(); });
}

QString RunJournal::fileFor(qint64 ms) const
{
    // The folder already names the event: only the date part of the path.
    const QDate day = QDateTime::fromMSecsSinceEpoch(ms).date();
    // Builds the same name openFor() uses, from the local date of ms.
    return folder() + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".vjr");
}

void RunJournal::run()
{
    qint64 lastSync = monoUs();
    // True while bytes have been written since the last fdatasync.
    bool unsynced = false;
    std::deque<journal::Entry> batch;
    for (;;) {
        bool stop = false;
        bool urgent = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait_for(lock, std::chrono::milliseconds(kWriteIntervalMs),
                            [this] { return m_urgent || m_stop; });
            // Until the event is known the chunks wait; at the end they are lost.
            if (!m_folder.isEmpty() || m_stop)
                batch.swap(m_queue);
            // The writer works from m_writerFolder outside the lock; a change closes the file so
            // the next entry opens in the new folder.
            if (m_folder != m_writerFolder) {
                closeFile();
                m_writerFolder = m_folder;
            }
            stop = m_stop;
            urgent = m_urgent;
            // Cleared under the lock so an urgent push after this point wakes the next round.
            m_urgent = false;
        }
        // Taken before writeBatch, which may prepend a drop note; m_writtenSeq must advance only
        // by entries that came from the queue.
        const size_t taken = batch.size();
        bool needsSync = urgent;
        // Reached with an empty folder only on stop: the entries are lost and counted.
        if (m_writerFolder.isEmpty())
            m_dropped += qint64(batch.size());
        else
            writeBatch(batch, &needsSync);
        batch.clear();
        unsynced = unsynced || taken > 0;
        const qint64 now = monoUs();
        // kSyncIntervalMs of 1000 ms is 1000000 µs here; a marker, sync() or folder change makes
        // it sync at once.
        if (m_fd >= 0 && unsynced && (needsSync || stop || now - lastSync >= kSyncIntervalMs * 1000)) {
            ::fdatasync(m_fd);
            lastSync = now;
            unsynced = false;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Advances even when writing failed, so sync() cannot hang on a dead disk.
            m_writtenSeq += taken;
        }
        m_done.notify_all();
        if (stop) {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Entries queued while the last batch was written get one more round.
            if (m_queue.empty())
                return;
        }
    }
}

bool RunJournal::writeBatch(std::deque<journal::Entry> &batch, bool *needsSync)
{
    const qint64 dropped = m_dropped.load();
    // For example, m_dropped 7 with 4 already noted puts "3" into a marker stamped like the first
    // entry, so it sits where the gap ends.
    if (dropped != m_droppedWritten && !batch.empty()) {
        // Where the queue overflowed, the journal says how much it lacks.
        journal::Entry note;
        note.wallMs = batch.front().wallMs;
        note.monoUs = batch.front().monoUs;
        note.direction = journal::Direction::Marker;
        note.bytes = QByteArray(journal::marker::kDescartados) + ' ' + QByteArray::number(dropped - m_droppedWritten);
        batch.push_front(note);
        m_droppedWritten = dropped;
    }
    QByteArray text;
    for (const journal::Entry &e : batch) {
        // Entries outside the open file's day, or with no file open, flush the text gathered so
        // far into the current file and then open the right day's file, so a batch spanning
        // midnight is split.
        if (e.wallMs < m_dayStart || e.wallMs >= m_dayEnd || m_fd < 0) {
            if (!text.isEmpty() && m_fd >= 0) {
                if (::write(m_fd, text.constData(), size_t(text.size())) != text.size()) {
                    fail(QString::fromLocal8Bit(std::strerror(errno)));
                    m_dropped += qint64(batch.size());
                    return false;
                }
                text.clear();
            }
            // openFor() closes the current file first.
            if (!openFor(e.wallMs)) {
                // Counted, so the journal says what it lacks once it works again.
                m_dropped += qint64(batch.size());
                return false;
            }
        }
        if (e.direction == journal::Direction::Marker)
            *needsSync = true;
        text += journal::formatLine(e);
    }
    if (text.isEmpty() || m_fd < 0)
        return true;
    // Loops over partial writes and retries when interrupted by a signal.
    qsizetype at = 0;
    while (at < text.size()) {
        const ssize_t n = ::write(m_fd, text.constData() + at, size_t(text.size() - at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            fail(QString::fromLocal8Bit(std::strerror(errno)));
            m_dropped += qint64(batch.size());
            return false;
        }
        at += n;
    }
    if (m_failing.exchange(false))
        m_lastTry = 0;
    return true;
}

bool RunJournal::openFor(qint64 ms)
{
    closeFile();
    const qint64 now = monoUs() / 1000;
    // A folder that cannot be written is tried again now and then, not at
    // every chunk.
    if (m_failing.load() && m_lastTry != 0 && now - m_lastTry < kRetryMs)
        return false;
    // Stamped before the attempt, so a failed open holds off further tries for kRetryMs (5000 ms).
    m_lastTry = now;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms);
    const QDateTime dayStart = at.date().startOfDay();
    m_path = m_writerFolder + at.date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".vjr");
    if (!QDir().mkpath(m_writerFolder)) {
        fail(QStringLiteral("não foi possível criar a pasta"));
        return false;
    }
    const QByteArray local = QFile::encodeName(m_path);
    // O_APPEND keeps every write at the end of a file that an earlier session may already have
    // filled.
    m_fd = ::open(local.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        fail(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // A line torn by a crash would swallow the first one written now: end it.
    struct stat st;
    if (::fstat(m_fd, &st) == 0 && st.st_size > 0) {
        char last = '\n';
        // A separate read-only descriptor, because m_fd is write-only; if the read fails, the last
        // byte is taken to be a newline.
        const int rd = ::open(local.constData(), O_RDONLY | O_CLOEXEC);
        if (rd >= 0) {
            if (::pread(rd, &last, 1, st.st_size - 1) != 1)
                last = '\n';
            ::close(rd);
        }
        if (last != '\n' && ::write(m_fd, "\n", 1) != 1) {
            fail(QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    m_dayStart = dayStart.toMSecsSinceEpoch();
    // Taking the next date's start of day rather than adding 24 h keeps the bounds right on days
    // that daylight saving shortens or lengthens.
    m_dayEnd = at.date().addDays(1).startOfDay().toMSecsSinceEpoch();
    return true;
}

void RunJournal::closeFile()
{
    if (m_fd < 0)
        return;
    ::fdatasync(m_fd);
    ::close(m_fd);
    m_fd = -1;
    // Zero bounds make any entry reopen, together with the m_fd check.
    m_dayStart = m_dayEnd = 0;
}

void RunJournal::fail(const QString &reason)
{
    closeFile();
    m_failing = true;
    if (m_reported)
        return;
    m_reported = true;
    const QString message =
        QStringLiteral("Não foi possível gravar o diário da linha serial em %1 (%2); a corrida continua sem ele.")
            .arg(m_path.isEmpty() ? m_writerFolder : m_path, reason);
    // Queued so the signal is emitted on the object's own thread, not the writer's; m_reported
    // keeps it to one emission for the object's life.
    QMetaObject::invokeMethod(this, [this, message] { emit failed(message); }, Qt::QueuedConnection);
}
