#pragma once
// A timing controller in software: answers the station's commands with the
// notices and value messages a real controller sends, on a pseudo-terminal or
// a real serial device.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QRandomGenerator>
#include <QString>

#include <functional>

class QSerialPort;
class QSocketNotifier;

struct SimOptions {
    QString ptyLink;             // symlink made to the pseudo-terminal's slave side
    QString device;              // or a real serial device
    int baud = 14400;
    QString firmware = QStringLiteral("4.5");
    bool autoStart = false;      // START-AUTO: the run starts by itself once armed
    QString jump;                // "", "A", "B" or "random"
    QString notStaged;           // "", "A" or "B": that lane is not on its stage sensor
    quint32 seed = 0;
    bool seeded = false;
    bool garbage = false;        // mixes in noise and malformed lines
    bool fast = false;           // no pacing, no run timing
    bool quiet = false;
    bool night = false;          // cars of every class, varied reactions, a rare red light
};

class SimController : public QObject {
    Q_OBJECT
public:
    explicit SimController(const SimOptions &options, QObject *parent = nullptr);
    ~SimController() override;

    // Opens the pseudo-terminal or the device; false with a message on failure.
    bool open(QString *error);

    // What the station wrote, in any chunking.
    void receive(const QByteArray &bytes);

    // For tests of the simulator itself: where output goes instead of a port.
    void setOutput(std::function<void(const QByteArray &)> out) { m_out = std::move(out); }

    // Replay mode: what the station writes goes to the hook instead of being
    // answered, and the replay writes through sendRaw().
    void setInputHook(std::function<void(const QByteArray &)> hook) { m_inputHook = std::move(hook); }
    // The journal kept the line's own pace: no pacing is added.
    void sendRaw(const QByteArray &bytes)
    {
        if (m_out)
            m_out(bytes);
    }

private:
    enum class State { Idle, WaitingLargada, Armed, Running };

    void command(const QString &text);
    void send(const QString &text, double delayMs = 0);
    void sendNow(const QString &text);
    void writeBytes(const QByteArray &bytes);
    void flushPending();
    void startRun();
    void sendState();
    void note(const QString &text);
    void board(const QString &text);
    QString number(double value, int decimals) const;
    void maybeGarbage(double atMs);

    SimOptions m_opt;
    QRandomGenerator m_random;
    std::function<void(const QByteArray &)> m_out;
    std::function<void(const QByteArray &)> m_inputHook;
    int m_master = -1;
    int m_slaveHold = -1;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QSerialPort *m_serial = nullptr;
    QByteArray m_pending;        // bytes the pseudo-terminal could not take yet
    QByteArray m_input;
    qint64 m_busyUntil = 0;      // pacing: when the line is free again (ms since start)
    qint64 m_startedAt = 0;
    State m_state = State::Idle;
    int m_generation = 0;        // "stop@" cancels the messages of the run under way
    bool m_trackClosed = false;
    QString m_treeMode = QStringLiteral("MODO-PRO");
    int m_dialA = 0;
    int m_dialB = 0;
    int m_lampMs = 400;
    QStringList m_lastRun;
};
