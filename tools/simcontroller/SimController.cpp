/*
 * Imitates the drag-race timing controller on a real serial device or on a pseudo-terminal: it
 * reads "@"-ended commands from the station, answers them, and plays a run as timed text lines.
 * Input goes through receive() (or an input hook) to command(); every output line passes through
 * send or sendNow to writeBytes, which paces by baud rate and hands bytes to the sink m_out chosen
 * in open(). A state field and a generation counter tie a run's scheduled events to that run, so a
 * stop or a new run silences the old run's pending timers. The last run's lines are kept and
 * repeated on "reler".
 */
#include "SimController.h"

#include "Win1252.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {
// Wall-clock ms, used to pace writes to the line's speed.
qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// A line of a run and its moment, in ms after the run starts.
struct Event {
    double atMs;
    QString text;
};
}  // namespace

SimController::SimController(const SimOptions &options, QObject *parent)
    : QObject(parent), m_opt(options),
      m_random(options.seeded ? options.seed : QRandomGenerator::global()->generate())
{
    m_startedAt = nowMs();
}

SimController::~SimController()
{
    // The link is removed only in pseudo-terminal mode (m_master set).
    if (!m_opt.ptyLink.isEmpty() && m_master >= 0)
        QFile::remove(m_opt.ptyLink);
    if (m_slaveHold >= 0)
        ::close(m_slaveHold);
    if (m_master >= 0)
        ::close(m_master);
}

// A device name selects a real serial port; without one a pseudo-terminal is created and its slave
// name is printed.
bool SimController::open(QString *error)
{
    if (!m_opt.device.isEmpty()) {
        m_serial = new QSerialPort(m_opt.device, this);
        m_serial->setBaudRate(m_opt.baud);
        m_serial->setDataBits(QSerialPort::Data8);
        m_serial->setParity(QSerialPort::NoParity);
        m_serial->setStopBits(QSerialPort::OneStop);
        m_serial->setFlowControl(QSerialPort::NoFlowControl);
        if (!m_serial->open(QIODevice::ReadWrite)) {
            *error = QStringLiteral("não foi possível abrir %1: %2").arg(m_opt.device, m_serial->errorString());
            return false;
        }
        connect(m_serial, &QSerialPort::readyRead, this, [this] { receive(m_serial->readAll()); });
        // Serial writes go straight to the port, without the pending queue.
        m_out = [this](const QByteArray &b) { m_serial->write(b); };
        note(QStringLiteral("dispositivo %1 aberto a %2 baud").arg(m_opt.device).arg(m_opt.baud));
        return true;
    }

    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        *error = QStringLiteral("não foi possível criar o pseudo-terminal: %1").arg(qt_error_string(errno));
        return false;
    }
    const QString slave = QString::fromLocal8Bit(::ptsname(m_master));
    // Holding the slave side open keeps the master readable while the station
    // disconnects and reconnects; raw mode keeps the line from echoing.
    m_slaveHold = ::open(::ptsname(m_master), O_RDWR | O_NOCTTY);
    if (m_slaveHold >= 0) {
        termios t;
        if (::tcgetattr(m_slaveHold, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(m_slaveHold, TCSANOW, &t);
        }
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, [this] {
        char buf[512];
        // At most 512 bytes per activation; the notifier fires again while more is waiting.
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0)
            receive(QByteArray(buf, int(n)));
    });
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &SimController::flushPending);
    // Pseudo-terminal writes are queued and then flushed as far as the master accepts them.
    m_out = [this](const QByteArray &b) {
        m_pending += b;
        flushPending();
    };

    if (!m_opt.ptyLink.isEmpty()) {
        // An old link is removed first, because QFile::link does not replace an existing file.
        QFile::remove(m_opt.ptyLink);
        if (!QFile::link(slave, m_opt.ptyLink)) {
            *error = QStringLiteral("não foi possível criar o link %1 -> %2").arg(m_opt.ptyLink, slave);
            return false;
        }
    }
    note(QStringLiteral("pseudo-terminal %1%2").arg(slave, m_opt.ptyLink.isEmpty()
                                                              ? QString()
                                                              : QStringLiteral(" (link %1)").arg(m_opt.ptyLink)));
    // Printed even with --quiet: the path a caller should open, the link when one was asked for.
    QTextStream(stdout) << "PRONTO " << (m_opt.ptyLink.isEmpty() ? slave : m_opt.ptyLink) << Qt::endl;
    return true;
}

// Writes until the queue is empty or the master would block; EAGAIN and EINTR keep the rest for
// the write notifier, any other error drops the queue.
void SimController::flushPending()
{
    while (!m_pending.isEmpty()) {
        const ssize_t n = ::write(m_master, m_pending.constData(), size_t(m_pending.size()));
        if (n <= 0) {
            if (errno != EAGAIN && errno != EINTR)
                m_pending.clear();
            break;
        }
        m_pending.remove(0, int(n));
    }
    // Enabled only while bytes wait, since a writable descriptor would otherwise fire constantly.
    m_writeNotifier->setEnabled(!m_pending.isEmpty());
}

void SimController::note(const QString &text)
{
    if (!m_opt.quiet)
        QTextStream(stdout) << text << Qt::endl;
}

// What the scoreboards show is the controller's own display, not traffic:
// it is printed even with --quiet, one line per text a board is sent, so a
// test or a trainer can follow the boards from the standard output alone.
void SimController::board(const QString &text)
{
    QTextStream(stdout) << text << Qt::endl;
}

void SimController::receive(const QByteArray &bytes)
{
    // A hook takes the raw bytes instead of the command parser.
    if (m_inputHook) {
        m_inputHook(bytes);
        return;
    }
    for (const char c : bytes) {
        m_input += c;
        // "@" ends a command; the bytes are decoded with win1252::decode and the "@" is dropped,
        // so "alinhar@" becomes command("alinhar").
        if (c == '@') {
            const QString text = win1252::decode(m_input);
            m_input.clear();
            note(QStringLiteral("< ") + text);
            command(text.chopped(1));
        } else if (m_input == "Largada") {
            // The station's answer to "Alinhar" carries no "@".
            m_input.clear();
            note(QStringLiteral("< Largada"));
            // Only a "Largada" after "alinhar" arms; with auto start the run begins 1500 ms later
            // (0 in fast mode), and only if still armed, so a stop in between cancels it.
            if (m_state == State::WaitingLargada) {
                m_state = State::Armed;
                if (m_opt.autoStart)
                    QTimer::singleShot(m_opt.fast ? 0 : 1500, this, [this] {
                        if (m_state == State::Armed)
                            startRun();
                    });
            }
        } else if (m_input.size() > 256) {
            // Over 256 bytes without "@" is thrown away, so line noise cannot grow the buffer.
            m_input.clear();
        }
    }
}

void SimController::command(const QString &c)
{
    // True when the command starts with the given key, such as "ZA ".
    auto startsWithLane = [&c](const char *key) {
        return c.startsWith(QLatin1String(key)) && c.size() >= int(qstrlen(key));
    };
    if (c == QLatin1String("reler")) {
        sendState();
    } else if (c == QLatin1String("check")) {
        send(QStringLiteral("APS-HIGH"));
        send(QStringLiteral("BPS-HIGH"));
        // notStaged "A" or "B" reports that lane's staging beam LOW, and the check ends with
        // "nao_alinhar" instead of "SysOK".
        const bool aOk = m_opt.notStaged != QLatin1String("A");
        const bool bOk = m_opt.notStaged != QLatin1String("B");
        send(aOk ? QStringLiteral("e_AA-HIGH") : QStringLiteral("e_AA-LOW"));
        send(bOk ? QStringLiteral("e_BA-HIGH") : QStringLiteral("e_BA-LOW"));
        // The finish beams are clear between runs. A newer station leaves its
        // "Check" caption for "Alinhar" only on an end-sensor notice (or "fim"),
        // so without these the first run of the day could never be aligned.
        send(QStringLiteral("e_AJ-LOW"));
        send(QStringLiteral("e_BJ-LOW"));
        send(aOk && bOk ? QStringLiteral("SysOK") : QStringLiteral("nao_alinhar"));
    } else if (c == QLatin1String("alinhar")) {
        m_state = State::WaitingLargada;
        send(QStringLiteral("Alinhar"));
    } else if (c == QLatin1String("start")) {
        // A start without arming still runs, with a warning.
        if (m_state != State::Armed)
            note(QStringLiteral("aviso: start sem alinhar; largando assim mesmo"));
        startRun();
    } else if (c == QLatin1String("stop")) {
        // During a run the generation is bumped, so every event already scheduled returns early;
        // when idle the command is echoed back as "stop".
        if (m_state == State::Running || m_state == State::Armed || m_state == State::WaitingLargada) {
            ++m_generation;
            m_state = State::Idle;
            send(QStringLiteral("recebeu_stop"));
        } else {
            send(QStringLiteral("stop"));
        }
    } else if (c == QLatin1String("fechapista")) {
        m_trackClosed = !m_trackClosed;
        send(m_trackClosed ? QStringLiteral("PistaFechadaON") : QStringLiteral("PistaFechadaOFF"));
    } else if (c.startsWith(QLatin1String("tree"))) {
        // The text after "tree" picks the mode: "treepro" sends "MODO-PRO"; an unknown mode is
        // only noted and nothing is sent.
        const QString mode = c.mid(4);
        if (mode == QLatin1String("pro"))
            m_treeMode = QStringLiteral("MODO-PRO");
        else if (mode == QLatin1String("drag"))
            m_treeMode = QStringLiteral("MODO-DRAG");
        else if (mode == QLatin1String("handicap"))
            m_treeMode = QStringLiteral("MODO-Handicap");
        else if (mode == QLatin1String("lista"))
            m_treeMode = QStringLiteral("MODO-OUTLAW");
        else
            return note(QStringLiteral("modo de árvore desconhecido: ") + mode);
        send(m_treeMode);
    } else if (c.startsWith(QLatin1String("tmpDialA")) || c.startsWith(QLatin1String("tmpDialB"))) {
        (c.at(7) == QLatin1Char('A') ? m_dialA : m_dialB) = c.mid(8).toInt();
        note(QStringLiteral("atraso da pista %1: %2 ms").arg(c.at(7)).arg(c.mid(8)));
    } else if (c.startsWith(QLatin1String("tmrlamp"))) {
        // Negative values become 0; startRun puts green at 600 + 3 × this.
        m_lampMs = std::max(0, c.mid(7).toInt());
        note(QStringLiteral("tempo entre lâmpadas: %1 ms").arg(m_lampMs));
    } else if (c == QLatin1String("START-AUTO") || c == QLatin1String("START-MANUAL")) {
        m_opt.autoStart = c == QLatin1String("START-AUTO");
        note(QStringLiteral("modo de largada: ") + (m_opt.autoStart ? "automático" : "manual"));
    } else if (c == QLatin1String("XW5") || c == QLatin1String("XW2") || c == QLatin1String("XW1")) {
        // XW5, XW2 and XW1 map to 100%, 30% and 10%.
        const char *level = c == QLatin1String("XW5") ? "100%" : c == QLatin1String("XW2") ? "30%" : "10%";
        board(QStringLiteral("brilho dos placares: ") + QLatin1String(level));
    } else if (c == QLatin1String("PLACAR-ON") || c == QLatin1String("PLACAR-OFF")) {
        board(QStringLiteral("tempos nos placares: ") + (c.endsWith(QLatin1String("ON")) ? "sim" : "não"));
    } else if (startsWithLane("ZA ") || startsWithLane("ZB ")) {
        // "ZA 12" shows as "placar A carro: 12".
        board(QStringLiteral("placar %1 carro: %2").arg(c.at(1)).arg(c.mid(3)));
    } else if (c.size() >= 2 && QStringLiteral("XYK").contains(c.at(0)) &&
               (c.at(1) == QLatin1Char('A') || c.at(1) == QLatin1Char('B'))) {
        // X is time, Y speed, K category: "XA8.123" shows as "placar A tempo: 8.123".
        const char *line = c.at(0) == QLatin1Char('X') ? "tempo" : c.at(0) == QLatin1Char('Y') ? "velocidade" : "categoria";
        board(QStringLiteral("placar %1 %2: %3").arg(c.at(1)).arg(QLatin1String(line)).arg(c.mid(2)));
    } else {
        note(QStringLiteral("comando desconhecido: ") + c);
    }
}

// Answers "reler": firmware, tree mode, start mode, then the last run's lines again, all at once.
void SimController::sendState()
{
    send(QStringLiteral("versao:") + m_opt.firmware);
    send(m_treeMode);
    send(m_opt.autoStart ? QStringLiteral("START-AUTO") : QStringLiteral("START-MANUAL"));
    for (const QString &line : m_lastRun)
        send(line);
}

QString SimController::number(double value, int decimals) const
{
    return QString::number(value, 'f', decimals);
}

void SimController::startRun()
{
    m_state = State::Running;
    const int generation = ++m_generation;
    QList<Event> events;
    // Scale 0 in fast mode: every event fires at once, in sorted order.
    const double scale = m_opt.fast ? 0.0 : 1.0;

    auto uniform = [this](double lo, double hi) { return lo + (hi - lo) * m_random.generateDouble(); };
    QString jumper;
    // Jumper: a fixed lane from the option, one run in five with "random", or one in twelve on a
    // night with no jump option.
    if (m_opt.jump == QLatin1String("A") || m_opt.jump == QLatin1String("B"))
        jumper = m_opt.jump;
    else if (m_opt.jump == QLatin1String("random") && m_random.bounded(5) == 0)
        jumper = m_random.bounded(2) ? QStringLiteral("B") : QStringLiteral("A");
    else if (m_opt.night && m_opt.jump.isEmpty() && m_random.bounded(12) == 0)
        jumper = m_random.bounded(2) ? QStringLiteral("B") : QStringLiteral("A");

    // The lights: lamps off, the sequence starts, three ambers, then green.
    events.append({0, QStringLiteral("DesligouLampadas")});
    events.append({600, QStringLiteral("Largada")});
    // With m_lampMs 500, green comes 2100 ms after the lamps go off.
    const double green = 600 + 3.0 * m_lampMs;
    QStringList runLines;
    for (const QChar lane : {QLatin1Char('A'), QLatin1Char('B')}) {
        // A lane's dial delay shifts its whole timeline: m_dialA 250 starts lane A 250 ms after
        // green.
        const double start = green + (lane == QLatin1Char('A') ? m_dialA : m_dialB);
        // A night's field: street cars near 11 s, prepared ones near 8, the
        // fastest under 7; drivers mostly between 0.1 and 0.4 on the tree.
        const double pace = m_opt.night ? std::array<double, 3>{1.35, 1.0, 0.82}[m_random.bounded(3)] : 1.0;
        // The smaller of two draws pulls night reactions towards the low end.
        const double reaction = m_opt.night ? std::min(uniform(0.06, 0.55), uniform(0.1, 0.6))
                                            : uniform(0.300, 0.650);
        const double t60 = pace * uniform(1.80, 2.40);
        const double t50 = t60 * uniform(1.85, 2.05);
        const double v50 = uniform(85, 110) / pace;
        const double t100 = t50 + pace * uniform(1.9, 2.3);
        const double v100 = uniform(120, 150) / pace;
        const double track = t100 + pace * uniform(3.0, 3.8);
        const double vFinal = uniform(150, 190) / pace;
        // Time to cover the last 10 m at the final speed: 180 km/h is 50 m/s, so 0.2 s; the "T"
        // line goes out that much before the finish.
        const double trap = 10.0 / (vFinal / 3.6);
        // Schedules a line at start + seconds and records it for "reler".
        auto at = [&](double seconds, const QString &key, const QString &value) {
            const QString text = key + value;
            events.append({start + seconds * 1000.0, text});
            runLines << text;
        };
        // The jumper gets "Q" 150 ms before its start instead of a reaction line, and its later
        // times count from a reaction of 0.
        if (jumper == lane)
            events.append({start - 150, QStringLiteral("Q") + lane});
        else
            at(reaction, QStringLiteral("R") + lane, number(reaction, 3));
        const double r = jumper == lane ? 0.0 : reaction;
        at(r + t60, QStringLiteral("P") + lane, number(t60, 3));
        at(r + t50, QStringLiteral("L") + lane, number(t50, 3));
        at(r + t50 + 0.05, QStringLiteral("VB") + lane, number(v50, 2));
        at(r + t100, QStringLiteral("C") + lane, number(t100, 3));
        at(r + t100 + 0.05, QStringLiteral("VC") + lane, number(v100, 2));
        at(r + track - trap, QStringLiteral("T") + lane, number(trap, 3));
        at(r + track, (lane == QLatin1Char('A') ? QStringLiteral("AJ") : QStringLiteral("BJ")), number(track, 3));
        at(r + track + 0.02, QStringLiteral("VA") + lane, number(vFinal, 2));
        // The total is reaction plus track: r 0.3 and track 8.5 send "8.800".
        at(r + track + 0.04, QStringLiteral("F") + lane, number(r + track, 3));
    }
    // stable_sort keeps insertion order at equal moments, so of two lines due together the one
    // added first goes first.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event &a, const Event &b) { return a.atMs < b.atMs; });
    const double last = events.last().atMs;
    // "fim" closes the run 300 ms after its last line.
    events.append({last + 300, QStringLiteral("fim")});
    m_lastRun = runLines;

    for (const Event &e : events) {
        const QString text = e.text;
        const bool isFim = text == QLatin1String("fim");
        // Each event carries the generation it was made in; after a stop or a newer run it does
        // nothing, and "fim" returns the state to Idle.
        auto fire = [this, text, generation, isFim] {
            if (generation != m_generation)
                return;  // stopped
            sendNow(text);
            if (isFim)
                m_state = State::Idle;
        };
        const int delay = int(std::max(0.0, e.atMs * scale));
        if (m_opt.fast)
            fire();
        else
            QTimer::singleShot(delay, this, fire);
        // Noise is scheduled at the event's own scaled moment.
        if (m_opt.garbage)
            maybeGarbage(e.atMs * scale);
    }
}

void SimController::maybeGarbage(double atMs)
{
    // One event in four gets noise, of one of four kinds; it goes out 1 ms after the event and is
    // never printed.
    if (m_random.bounded(4) != 0)
        return;
    QByteArray junk;
    switch (m_random.bounded(4)) {
    case 0:  // stray bytes, some above 127, ended by a line feed
        for (int i = 0, n = 1 + int(m_random.bounded(12)); i < n; ++i)
            junk += char(m_random.bounded(256) | 1);
        junk += "\r\n";
        break;
    case 1:  // a value that is not a number
        junk = "RAx" + QByteArray::number(m_random.bounded(10)) + ".5\r\n";
        break;
    case 2:  // a line with an unknown key
        junk = "ZZ12.345\r\n";
        break;
    default:  // a notice spelt wrong
        junk = "fimm\r\n";
        break;
    }
    const int generation = m_generation;
    auto fire = [this, junk, generation] {
        // The generation is checked as for a run line, so a stopped run sends no noise either.
        if (generation == m_generation)
            writeBytes(junk);
    };
    if (m_opt.fast)
        fire();
    else
        QTimer::singleShot(int(atMs) + 1, this, fire);
}

void SimController::send(const QString &text, double delayMs)
{
    // Fast mode or no delay sends at once; otherwise a single-shot timer sends later.
    if (m_opt.fast || delayMs <= 0)
        sendNow(text);
    else
        QTimer::singleShot(int(delayMs), this, [this, text] { sendNow(text); });
}

void SimController::sendNow(const QString &text)
{
    note(QStringLiteral("> ") + text);
    // Each line is encoded with win1252::encode and ended by CR LF.
    writeBytes(win1252::encode(text) + "\r\n");
}

void SimController::writeBytes(const QByteArray &bytes)
{
    // Fast mode or a baud rate of 0 or less skips the pacing.
    if (m_opt.fast || m_opt.baud <= 0) {
        if (m_out)
            m_out(bytes);
        return;
    }
    // A real line moves about baud/10 bytes a second: later writes queue up
    // behind the ones still on the wire.
    const qint64 now = nowMs();
    const qint64 freeAt = std::max(now, m_busyUntil);
    // Ten bits per byte: 20 bytes at 9600 baud keep the line busy 200000 / 9600 = 20 ms.
    m_busyUntil = freeAt + (qint64(bytes.size()) * 10000) / m_opt.baud;
    // A free line sends now; otherwise the bytes wait until the earlier writes would have left the
    // wire.
    if (freeAt <= now) {
        if (m_out)
            m_out(bytes);
    } else {
        QTimer::singleShot(int(freeAt - now), this, [this, bytes] {
            if (m_out)
                m_out(bytes);
        });
    }
}
