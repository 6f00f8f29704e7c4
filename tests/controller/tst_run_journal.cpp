// The run journal: its lines, the writer that must never hold the serial
// path, a journal that cannot be written, the simulator's replay of it and
// velarda-journal finding a run among many.

#include "FullDisk.h"
#include "JournalFormat.h"
#include "RunJournal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using journal::Direction;
using journal::Entry;

namespace {

QString bin(const char *name) { return qEnvironmentVariable("VELARDA_TEST_BIN") + QLatin1Char('/') + QLatin1String(name); }

void writeJournal(const QString &path, const QList<Entry> &entries)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const Entry &e : entries)
        f.write(journal::formatLine(e));
}

// Entries a test lays out itself: times from a base, in milliseconds.
struct Night {
    qint64 wall = QDateTime(QDate(2026, 11, 7), QTime(21, 0)).toMSecsSinceEpoch();
    qint64 mono = 5000000000;
    QList<Entry> entries;
    void at(qint64 ms, Direction d, const QByteArray &bytes)
    {
        entries << Entry{wall + ms, mono + ms * 1000, d, bytes};
    }
};

// velarda-simcontroller --replay on a pseudo-terminal, and the station's end
// of it opened raw.
struct Replayer {
    QProcess process;
    QString tty;
    int fd = -1;
    bool start(const QString &folder, const QString &journalFile, const QStringList &extra)
    {
        tty = folder + QStringLiteral("/ttyREPLAY");
        process.start(bin("velarda-simcontroller"),
                      QStringList{QStringLiteral("--pty-link"), tty, QStringLiteral("--quiet"),
                                  QStringLiteral("--replay"), journalFile} + extra);
        if (!process.waitForStarted())
            return false;
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (!out.contains("PRONTO") && t.elapsed() < 5000) {
            process.waitForReadyRead(100);
            out += process.readAllStandardOutput();
        }
        fd = ::open(QFile::encodeName(tty).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        return out.contains("PRONTO") && fd >= 0;
    }
    // The chunks the replay writes, each with its arrival after `from`, until
    // `bytes` came or the time ran out.
    QList<QPair<qint64, QByteArray>> read(const QElapsedTimer &from, qsizetype bytes, int ms)
    {
        QList<QPair<qint64, QByteArray>> got;
        qsizetype total = 0;
        while (total < bytes && from.elapsed() < ms) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            char buf[4096];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) {
                got.append({from.nsecsElapsed() / 1000, QByteArray(buf, int(n))});
                total += n;
            }
        }
        return got;
    }
    ~Replayer()
    {
        if (fd >= 0)
            ::close(fd);
        process.terminate();
        process.waitForFinished(5000);
    }
};

}  // namespace

class TestRunJournal : public QObject {
    Q_OBJECT

private slots:
    void linesKeepEveryByte_data();
    void linesKeepEveryByte();
    void salvarMarkerRoundTrip();
    void tornLastLineIsSkippedAndEnded();
    void unwritableJournalIsReportedOnce_data();
    void unwritableJournalIsReportedOnce();
    void overflowIsCountedNotWaitedFor();
    void replayKeepsTheGapsAtSpeedOne();
    void replayKeepsTheOrderAtSpeedHundred();
    void journalToolFindsTheRunAmongTwenty();
};

void TestRunJournal::linesKeepEveryByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    QTest::newRow("value line") << QByteArray("RA0.601\r\n");
    QTest::newRow("every byte") << all;
    QTest::newRow("escapes as text") << QByteArray("\\x41\\n\\\\");
    QTest::newRow("spaces at the ends") << QByteArray("  ZA 12 @ ");
    QTest::newRow("empty") << QByteArray();
}

void TestRunJournal::linesKeepEveryByte()
{
    QFETCH(QByteArray, bytes);
    for (Direction d : {Direction::In, Direction::Out, Direction::Marker}) {
        const Entry e{QDateTime(QDate(2026, 12, 13), QTime(23, 59, 59, 999)).toMSecsSinceEpoch(), 123456789012, d,
                      bytes};
        const QByteArray line = journal::formatLine(e);
        QVERIFY(line.endsWith('\n'));
        QCOMPARE(line.count('\n'), 1);  // a line never holds a line feed of its own
        Entry back;
        QVERIFY(journal::parseLine(line.chopped(1), &back));
        QCOMPARE(back.wallMs, e.wallMs);
        QCOMPARE(back.monoUs, e.monoUs);
        QCOMPARE(back.direction, d);
        QCOMPARE(back.bytes, bytes);
    }
    // Cut anywhere inside its escapes or fields, a line is not taken for a whole one.
    const QByteArray line = journal::formatLine(Entry{0, 1, Direction::In, "A\x01\\"}).chopped(1);
    Entry e;
    QVERIFY(!journal::parseLine(line.chopped(1), &e));  // "\\" cut in half
    QVERIFY(!journal::parseLine(line.chopped(2), &e));  // a whole byte missing
    QVERIFY(!journal::parseLine(line.left(20), &e));
}

void TestRunJournal::salvarMarkerRoundTrip()
{
    const QList<journal::SavedLane> lanes = {{QLatin1Char('A'), QStringLiteral("12 34"), QStringLiteral("11"),
                                              {{QStringLiteral("RESULTADOS"), 812}, {QStringLiteral("DESCLASSICADOS"), 9}}},
                                             {QLatin1Char('B'), QStringLiteral("777"), QStringLiteral("T"),
                                              {{QStringLiteral("RESULT_TREINOS"), 40}}}};
    const QString text = journal::salvarMarker(lanes);
    QCOMPARE(text, QStringLiteral("salvar A RESULTADOS=812 DESCLASSICADOS=9 placa=12_34 bateria=11 "
                                  "B RESULT_TREINOS=40 placa=777 bateria=T"));
    QList<journal::SavedLane> back;
    QVERIFY(journal::parseSalvar(text, &back));
    QCOMPARE(back.size(), 2);
    QCOMPARE(back[0].rows, lanes[0].rows);
    QCOMPARE(back[0].placa, QStringLiteral("12_34"));
    QCOMPARE(back[1].bateria, QStringLiteral("T"));
    QVERIFY(!journal::parseSalvar(QStringLiteral("nova-largada"), &back));
}

// A power cut leaves the last line torn: it is skipped on reading, and the
// station started again ends it before appending, so nothing after it is lost.
void TestRunJournal::tornLastLineIsSkippedAndEnded()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/journal/7/");
    QVERIFY(QDir().mkpath(folder));
    Night n;
    n.at(0, Direction::Marker, "estacao-iniciada evento=7");
    n.at(10, Direction::Out, "reler@");
    n.at(20, Direction::In, "versao:4.5\r\n");
    // Today's file: the writer below appends to it.
    const QString file = RunJournal(folder).fileFor(QDateTime::currentMSecsSinceEpoch());
    writeJournal(file, n.entries);
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::Append));
        f.write(journal::formatLine(Entry{n.wall + 30, n.mono + 30000, Direction::In, "RA0.6"}).left(40));
    }
    journal::ReadResult r = journal::readFile(file);
    QCOMPARE(r.entries.size(), 3);
    QCOMPARE(r.skipped, 1);
    QCOMPARE(r.entries[2].bytes, QByteArray("versao:4.5\r\n"));
    {
        RunJournal j(folder);
        j.record(Direction::In, "fim\r\n");
        j.sync();
    }
    r = journal::readFile(file);
    QCOMPARE(r.skipped, 1);  // the torn line, now ended, and nothing else
    QCOMPARE(r.entries.size(), 4);
    QCOMPARE(r.entries.last().bytes, QByteArray("fim\r\n"));
}

void TestRunJournal::unwritableJournalIsReportedOnce_data()
{
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("folder under a file") << false;
    QTest::newRow("disk full") << true;
}

// The serial path goes on at full pace, one message tells the operator, and
// the count of what was lost is known.
void TestRunJournal::unwritableJournalIsReportedOnce()
{
    QFETCH(bool, fullDisk);
    QTemporaryDir dir;
    FullDisk disk(QStringLiteral("16k"));
    QString folder;
    if (fullDisk) {
        if (!disk.ok())
            QSKIP("no right to mount a tmpfs here");
        folder = disk.path() + QStringLiteral("/journal/3/");
    } else {
        QFile blocker(dir.path() + QStringLiteral("/journal"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        folder = dir.path() + QStringLiteral("/journal/3/");
    }
    RunJournal j(folder);
    QSignalSpy failed(&j, &RunJournal::failed);
    const QByteArray chunk(60, 'x');
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 2000; ++i) {
        j.record(Direction::In, chunk);
        if (i % 500 == 0)
            j.marker(QStringLiteral("nova-largada"));
    }
    QVERIFY2(t.elapsed() < 2000, "recording waited for the disk");
    j.sync();
    QTRY_COMPARE(failed.size(), 1);
    QVERIFY(failed.first().first().toString().contains(QStringLiteral("diário")));
    QVERIFY(j.failing());
    QVERIFY(j.dropped() > 0);
    QTest::qWait(200);
    QCOMPARE(failed.size(), 1);  // once, however many chunks follow
}

void TestRunJournal::overflowIsCountedNotWaitedFor()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/j/");
    RunJournal j(folder, nullptr, 10);
    j.sync();
    // The writer comes by every 100 ms: a burst overflows the small queue.
    for (int i = 0; i < 1000; ++i)
        j.record(Direction::In, QByteArray::number(i) + '\n');
    j.sync();
    QVERIFY(j.dropped() >= 900);
    j.record(Direction::In, "depois\n");
    j.sync();
    const qint64 dropped = j.dropped();
    const journal::ReadResult r = journal::readFile(j.fileFor(QDateTime::currentMSecsSinceEpoch()));
    int kept = 0;
    qint64 counted = 0;
    for (const Entry &e : r.entries) {
        if (e.direction == Direction::In)
            ++kept;
        else if (e.bytes.startsWith("descartados "))
            counted += e.bytes.mid(12).toLongLong();
    }
    QCOMPARE(counted, dropped);
    QCOMPARE(kept + dropped, 1001);
    QCOMPARE(r.entries.last().bytes, QByteArray("depois\n"));
}

void TestRunJournal::replayKeepsTheGapsAtSpeedOne()
{
    if (!QFile::exists(bin("velarda-simcontroller")))
        QSKIP("simulator not built");
    QTemporaryDir dir;
    const QList<qint64> offsets = {0, 35, 70, 160, 195, 420, 450, 700};
    Night n;
    n.at(-5000, Direction::In, "antes\n");  // before --from: not played
    n.at(-10, Direction::Out, "reler@");    // the station's side: never played
    for (int i = 0; i < offsets.size(); ++i)
        n.at(offsets[i], Direction::In, QByteArray("M") + QByteArray::number(i) + "\r\n");
    n.at(offsets.last() + 5000, Direction::In, "depois\n");  // after --to
    const QString file = dir.path() + QStringLiteral("/noite.vjr");
    writeJournal(file, n.entries);

    // A loaded machine can hold the reader back now and then; the replay's
    // own schedule must still hold, so the best of three nights counts.
    qint64 best = -1;
    for (int attempt = 0; attempt < 3 && (best < 0 || best > 10); ++attempt) {
        Replayer r;
        QVERIFY(r.start(dir.path(), file, {QStringLiteral("--from"), QStringLiteral("21:00:00"), QStringLiteral("--to"),
                                           QStringLiteral("21:00:03")}));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(::write(r.fd, "reler@", 6), ssize_t(6));
        QByteArray all;
        qint64 worst = 0;
        const auto got = r.read(clock, 4 * offsets.size(), 5000);
        for (const auto &chunk : got)
            all += chunk.second;
        QCOMPARE(all, QByteArray("M0\r\nM1\r\nM2\r\nM3\r\nM4\r\nM5\r\nM6\r\nM7\r\n"));
        if (got.size() != offsets.size())
            continue;  // two messages read together: the reader was late
        // The replay's start is where the earliest message puts it: a late
        // first read must not make the others look early.
        qint64 start = got[0].first / 1000;
        for (int i = 0; i < got.size(); ++i)
            start = qMin(start, got[i].first / 1000 - offsets[i]);
        for (int i = 0; i < got.size(); ++i)
            worst = qMax(worst, got[i].first / 1000 - offsets[i] - start);
        best = best < 0 ? worst : qMin(best, worst);
    }
    QVERIFY2(best >= 0 && best <= 10, qPrintable(QStringLiteral("messages up to %1 ms late").arg(best)));
}

void TestRunJournal::replayKeepsTheOrderAtSpeedHundred()
{
    if (!QFile::exists(bin("velarda-simcontroller")))
        QSKIP("simulator not built");
    QTemporaryDir dir;
    Night n;
    QByteArray expected;
    for (int i = 0; i < 500; ++i) {
        const QByteArray m = QByteArray("V") + QByteArray::number(i) + (i % 7 == 0 ? "\r\n" : "\n");
        n.at(i * 10 + (i % 3), Direction::In, m);
        if (i % 50 == 0)
            n.at(i * 10 + 1, Direction::Out, "check@");
        expected += m;
    }
    const QString file = dir.path() + QStringLiteral("/noite.vjr");
    writeJournal(file, n.entries);
    Replayer r;
    QVERIFY(r.start(dir.path(), file, {QStringLiteral("--speed"), QStringLiteral("100")}));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(::write(r.fd, "reler@", 6), ssize_t(6));
    QByteArray all;
    for (const auto &chunk : r.read(clock, expected.size(), 10000))
        all += chunk.second;
    QCOMPARE(all, expected);
    // 5 s of the night at a hundred times: about 50 ms.
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
}

// Twenty pairs in one night's journal; the tool prints only the one asked for,
// found by its CODIGO or by car and heat, and exports it for an official.
void TestRunJournal::journalToolFindsTheRunAmongTwenty()
{
    if (!QFile::exists(bin("velarda-journal")))
        QSKIP("velarda-journal not built");
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/journal/5/");
    QVERIFY(QDir().mkpath(folder));
    Night n;
    n.at(0, Direction::Marker, "estacao-iniciada evento=5");
    n.at(1, Direction::Marker, "porta-aberta /dev/ttyUSB0 14400");
    n.at(2, Direction::Out, "reler@");
    n.at(3, Direction::In, "versao:4.5\r\nMODO-PRO\r\n");
    for (int i = 0; i < 20; ++i) {
        const qint64 t = 1000 + i * 60000;
        n.at(t, Direction::Marker, "nova-largada");
        n.at(t + 100, Direction::Out, QByteArray("ZA ") + QByteArray::number(100 + i) + "@");
        n.at(t + 200, Direction::Out, "check@");
        n.at(t + 220, Direction::In, "SysOK\r\n");
        n.at(t + 300, Direction::Out, "alinhar@");
        n.at(t + 320, Direction::In, "Alinhar\r\n");
        n.at(t + 321, Direction::Out, "Largada");
        n.at(t + 400, Direction::Out, "start@");
        n.at(t + 410, Direction::In, "Largada\r\n");
        const QByteArray k = QByteArray::number(100 + i);
        n.at(t + 900, Direction::In, "RA0." + k + "\r\nRB0.2");  // a message split over two reads
        n.at(t + 902, Direction::In, "22\r\n");
        n.at(t + 10900, Direction::In, "FA10." + k + "\r\nFB11." + k + "\r\nfim\r\n");
        n.at(t + 20000, Direction::Marker,
             journal::salvarMarker({{QLatin1Char('A'), QString::number(100 + i), QStringLiteral("1"),
                                     {{QStringLiteral("RESULTADOS"), 1000 + 2 * i}}},
                                    {QLatin1Char('B'), QString::number(200 + i), QString::number(i % 3 + 1),
                                     {{QStringLiteral("RESULTADOS"), 1001 + 2 * i}}}})
                 .toUtf8());
    }
    writeJournal(folder + QStringLiteral("2026-11-07.vjr"), n.entries);

    auto tool = [&](const QStringList &args, int *code = nullptr) {
        QProcess p;
        p.start(bin("velarda-journal"), QStringList{QStringLiteral("--pasta"), dir.path() + QStringLiteral("/journal")} + args);
        p.waitForFinished(10000);
        if (code)
            *code = p.exitCode();
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    // Lane B of the seventh pair (i = 6).
    const QString byCode = tool({QStringLiteral("--codigo"), QStringLiteral("1013")});
    QVERIFY2(byCode.contains(QStringLiteral("FB11.106")), qPrintable(byCode));
    for (const char *other : {"FA10.105", "FA10.107", "RA0.100"})
        QVERIFY(!byCode.contains(QLatin1String(other)));
    QVERIFY(byCode.contains(QStringLiteral("Pista B: carro 206, bateria 1 (RESULTADOS 1013)")));
    // From "Nova Largada" to "Salvar", commands with their meaning, the
    // station's reading of each message, a split message read whole.
    QVERIFY(byCode.contains(QStringLiteral("---  nova-largada")));
    QVERIFY(byCode.contains(QStringLiteral("> start@: dá a largada")));
    QVERIFY(byCode.contains(QStringLiteral("> ZA 106@: placar A, número do carro \"106\"")));
    QVERIFY(byCode.contains(QStringLiteral("aviso \"Alinhar\": ")));
    QVERIFY(byCode.contains(QStringLiteral("a estação responde \"Largada\"")));
    QVERIFY(byCode.contains(QStringLiteral("mensagem \"RB0.222\": ")));
    QVERIFY(byCode.contains(QStringLiteral("REACAO B = 0.222")));
    QVERIFY(byCode.contains(QStringLiteral("mensagem \"FA10.106\": hub FA:")));
    QVERIFY(byCode.contains(QStringLiteral("TFINAL A = 10.106")));
    QVERIFY(byCode.trimmed().endsWith(QStringLiteral("bateria=1")));

    // By car and heat: car 209 ran in heat 1 (i = 9, 9 % 3 + 1 = 1).
    const QString byCar = tool({QStringLiteral("--carro"), QStringLiteral("209"), QStringLiteral("--bateria"),
                                QStringLiteral("1")});
    QVERIFY(byCar.contains(QStringLiteral("FB11.109")));
    QCOMPARE(byCar.count(QStringLiteral("Largada salva em")), 1);
    int code = 0;
    tool({QStringLiteral("--carro"), QStringLiteral("209"), QStringLiteral("--bateria"), QStringLiteral("2")}, &code);
    QCOMPARE(code, 1);

    const QString exported = dir.path() + QStringLiteral("/largada.txt");
    tool({QStringLiteral("--codigo"), QStringLiteral("1013"), QStringLiteral("--exportar"), exported}, &code);
    QCOMPARE(code, 0);
    QFile f(exported);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()), byCode);
}

QTEST_MAIN(TestRunJournal)
#include "tst_run_journal.moc"
