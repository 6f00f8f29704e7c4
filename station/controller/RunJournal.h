#pragma once
// The run journal's writer: every chunk of bytes the serial line carried, in
// both directions, and the station's markers, appended to
// "journal/<event>/<yyyy-mm-dd>.vjr" below the program folder.
//
// The serial path only stamps the chunk and queues it: a thread of its own
// formats and writes, so a slow or dead disk never holds the race. The queue
// is bounded; what does not fit is counted and the count is written to the
// journal once there is room, so a gap is never silent. Bytes reach the file
// within kWriteIntervalMs and the disk (fdatasync) within a second, and at
// once after every marker.

#include "JournalFormat.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class RunJournal : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxQueued = 50000;
    static constexpr int kWriteIntervalMs = 100;
    static constexpr int kSyncIntervalMs = 1000;
    static constexpr int kRetryMs = 5000;

    // folder: where the event's journals go ("<program folder>journal/<event>/");
    // empty while the event is not known yet: chunks wait in the queue.
    explicit RunJournal(const QString &folder, QObject *parent = nullptr, int maxQueued = kMaxQueued);
    ~RunJournal() override;  // writes and syncs what is queued, then stops

    // The serial path: stamps and queues, never waits for the disk.
    void record(journal::Direction direction, const QByteArray &bytes);
    // A marker: written and synced at once (by the writer).
    void marker(const QString &text);
    // Waits until everything queued so far is on disk (tests, shutdown).
    void sync();

    void setFolder(const QString &folder);
    qint64 dropped() const { return m_dropped.load(); }
    bool failing() const { return m_failing.load(); }
    QString folder() const;
    // The file the entries of this moment go to.
    QString fileFor(qint64 wallMs) const;

signals:
    // The journal cannot be written; emitted once, on the owner's thread.
    void failed(const QString &message);

private:
    void run();
    void push(journal::Entry &&entry, bool urgent);
    bool writeBatch(std::deque<journal::Entry> &batch, bool *needsSync);
    bool openFor(qint64 wallMs);
    void closeFile();
    void fail(const QString &message);

    QString m_folder;          // guarded by m_mutex
    QString m_writerFolder;    // the writer's copy
    size_t m_maxQueued;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<journal::Entry> m_queue;
    bool m_urgent = false;
    bool m_stop = false;
    quint64 m_queuedSeq = 0;   // entries handed over so far
    quint64 m_writtenSeq = 0;  // entries the writer has finished with
    std::atomic<qint64> m_dropped{0};
    std::atomic<bool> m_failing{false};
    bool m_reported = false;

    // The writer's own.
    int m_fd = -1;
    QString m_path;
    qint64 m_dayStart = 0, m_dayEnd = 0;  // the open file's day, epoch ms
    qint64 m_droppedWritten = 0;
    qint64 m_lastTry = 0;
    std::thread m_thread;
};
