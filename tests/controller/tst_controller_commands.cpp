/*
 * Qt Test suite for the text commands the cmd namespace builds for a lane controller, for
 * TreeSetting, which picks the tree and dial commands to send, and for CommandQueue, which writes
 * commands out with timed gaps. Data-driven rows pair a built string with its expected wire text.
 * The queue tests connect to the write signal and record what goes out, and when. Only the first
 * enqueued command is written synchronously; the queue's timer releases the rest, so those tests
 * need the event loop running.
 */
#include "CommandQueue.h"
#include "ControllerCommands.h"
#include "TreeSetting.h"

#include <QElapsedTimer>
#include <QtTest>

class TestControllerCommands : public QObject {
    Q_OBJECT

private slots:
    // Most commands end in '@', but the answer to Alinhar does not. Multi-command lists are joined
    // with '|' so that one string compares the whole sequence in order.
    void catalogue_data()
    {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        const QChar a = QLatin1Char('A');
        const QChar b = QLatin1Char('B');
        QTest::newRow("reler") << cmd::reler() << "reler@";
        QTest::newRow("check") << cmd::check() << "check@";
        QTest::newRow("alinhar") << cmd::alinhar() << "alinhar@";
        QTest::newRow("start") << cmd::start() << "start@";
        QTest::newRow("stop") << cmd::stop() << "stop@";
        QTest::newRow("fechapista") << cmd::fechaPista() << "fechapista@";
        QTest::newRow("auto SIM") << cmd::autoStartChoice(0) << "START-AUTO@";
        QTest::newRow("auto NAO") << cmd::autoStartChoice(1) << "START-MANUAL@";
        QTest::newRow("tree 0") << cmd::treeMode(0) << "treepro@";
        QTest::newRow("tree 1") << cmd::treeMode(1) << "treedrag@";
        QTest::newRow("tree 2") << cmd::treeMode(2) << "treehandicap@";
        QTest::newRow("tree 3 outlaw") << cmd::treeMode(3) << "treelista@";
        // A mode outside 0 to 3 gives an empty string, not a command.
        QTest::newRow("tree unknown") << cmd::treeMode(4) << "";
        QTest::newRow("dial A") << cmd::tmpDial(a, 212) << "tmpDialA212@";
        QTest::newRow("dial B") << cmd::tmpDial(b, 5) << "tmpDialB5@";
        QTest::newRow("lamp time") << cmd::tmrLamp(350) << "tmrlamp350@";
        QTest::newRow("brilho 100") << cmd::brilho(0) << "XW5@";
        QTest::newRow("brilho 30") << cmd::brilho(1) << "XW2@";
        QTest::newRow("brilho 10") << cmd::brilho(2) << "XW1@";
        QTest::newRow("placar on") << cmd::placar(true) << "PLACAR-ON@";
        QTest::newRow("placar off") << cmd::placar(false) << "PLACAR-OFF@";
        QTest::newRow("time line") << cmd::timeLine(a, "12,345") << "XA12,345@";
        QTest::newRow("time line cleared") << cmd::timeLine(b, "") << "XB@";
        QTest::newRow("speed line") << cmd::speedLine(b, "150,3") << "YB150,3@";
        // Category text is cut to four characters, so "TURBO DIANT" becomes "TURB", while the
        // two-character "T1" is kept whole.
        QTest::newRow("category 4 chars") << cmd::categoryText(a, "TURBO DIANT") << "KATURB@";
        QTest::newRow("category 2 chars") << cmd::categoryText(b, "T1") << "KBT1@";
        QTest::newRow("car number") << cmd::carNumber(a, "123") << "ZA 123@";
        // An empty car number still keeps the space after the lane letter.
        QTest::newRow("no car") << cmd::carNumber(b, "") << "ZB @";
        QTest::newRow("walk over") << cmd::walkOver(a) << "XAW.O.    .@";
        QTest::newRow("answer to Alinhar") << cmd::largadaAnswer() << "Largada";
        QTest::newRow("pista fechada on") << cmd::pistaFechadaOn().join('|') << "XAPISTA@|XBFECHADA@";
        QTest::newRow("pista fechada off") << cmd::pistaFechadaOff().join('|') << "XA@|XB@|YAKIV@|YBMOREV@";
    }
    void catalogue()
    {
        QFETCH(QString, built);
        QFETCH(QString, expected);
        QCOMPARE(built, expected);
    }

    void checkSequence()
    {
        // Lane A's entries come first, then lane B's, and each lane's car number is sent again
        // after its category. Each entry pairs text with a gap in ms: 40 after every entry except
        // the last, which has 0.
        const QList<Command> s = cmd::checkSequence("77", "TURBO", "", "T1");
        const QList<Command> expected = {{"ZA 77@", 40}, {"KATURB@", 40}, {"ZA 77@", 40},
                                         {"ZB @", 40},   {"KBT1@", 40},   {"ZB @", 0}};
        QCOMPARE(s, expected);
    }

    void handicap_data()
    {
        QTest::addColumn<bool>("dialAuto");
        QTest::addColumn<double>("melhorA");
        QTest::addColumn<double>("melhorB");
        QTest::addColumn<int>("dialA");
        QTest::addColumn<int>("dialB");
        QTest::addColumn<QStringList>("commands");
        // The dial goes to the faster lane as the time difference in ms: 10.512 - 10.300 = 0.212 s
        // gives 212 on A. In the next row, 9.5 - 9.0 gives 500 on B.
        QTest::newRow("A slower") << true << 10.512 << 10.300 << 212 << 0 << QStringList{"treehandicap@", "tmpDialA212@"};
        QTest::newRow("B slower") << true << 9.0 << 9.5 << 0 << 500 << QStringList{"treehandicap@", "tmpDialB500@"};
        // Equal times, auto dial off, or a zero best time each leave only the tree command.
        QTest::newRow("equal") << true << 9.0 << 9.0 << 0 << 0 << QStringList{"treehandicap@"};
        QTest::newRow("no auto dial") << false << 10.512 << 10.300 << 0 << 0 << QStringList{"treehandicap@"};
        QTest::newRow("no best time") << true << 0.0 << 10.3 << 0 << 0 << QStringList{"treehandicap@"};
    }
    void handicap()
    {
        QFETCH(bool, dialAuto);
        QFETCH(double, melhorA);
        QFETCH(double, melhorB);
        const cmd::Handicap h = cmd::handicap(dialAuto, melhorA, melhorB);
        // QTEST compares the value with the named column of the current row.
        QTEST(h.dialA, "dialA");
        QTEST(h.dialB, "dialB");
        QTEST(h.commands, "commands");
    }

    // A pair never runs on the delays an earlier pair (or a controller of
    // unknown state) left: each is cleared once, and only when it may be set.
    void treeSettingClearsLeftDelays()
    {
        TreeSetting t;
        const QStringList sl;
        // With no known state, the first call clears both dials. Repeating mode 1 then sends the
        // tree command alone.
        QCOMPARE(t.commands(1), (QStringList{"treedrag@", "tmpDialA0@", "tmpDialB0@"}));
        QCOMPARE(t.commands(1), QStringList{"treedrag@"});
        // B is already 0, so only A's 212 is written. The next call sets A back to 0 and B to 95.
        QCOMPARE(t.commands(2, 212, 0), (QStringList{"treehandicap@", "tmpDialA212@"}));
        QCOMPARE(t.commands(2, 0, 95), (QStringList{"treehandicap@", "tmpDialA0@", "tmpDialB95@"}));
        QCOMPARE(t.commands(0, 300, 300), (QStringList{"treepro@", "tmpDialB0@"}));  // no delays off handicap
        QCOMPARE(t.commands(3), QStringList{"treelista@"});
        QCOMPARE(t.commands(7), sl);  // an unknown mode writes nothing
        // forget() returns to the unknown state, so both dials are cleared again on the next call.
        t.forget();
        QCOMPARE(t.commands(0), (QStringList{"treepro@", "tmpDialA0@", "tmpDialB0@"}));
    }

    void queueKeepsOrderAndGaps()
    {
        CommandQueue queue;
        QStringList written;
        QList<qint64> at;
        QElapsedTimer clock;
        clock.start();
        // Records each written text with the ms elapsed since the clock started, so gaps can be
        // checked afterwards.
        connect(&queue, &CommandQueue::write, this, [&](const QString &t) {
            written << t;
            at << clock.elapsed();
        });
        queue.enqueue(cmd::checkSequence("1", "PRO", "2", "DRAG"));
        queue.enqueue(cmd::alinhar());
        // The first goes at once; the rest wait for the event loop.
        QCOMPARE(written, QStringList{"ZA 1@"});
        QVERIFY(queue.waiting());
        // A gap given on reler delays the command after it, which the test expects to be at least
        // 20 ms later.
        queue.enqueue("reler@", cmd::kLaneEntryGapMs);
        queue.enqueue("check@");
        // Polls while the event loop runs, for up to 5 s, until all nine commands are out.
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 9, 5000);
        QCOMPARE(written, (QStringList{"ZA 1@", "KAPRO@", "ZA 1@", "ZB 2@", "KBDRAG@", "ZB 2@",
                                       "alinhar@", "reler@", "check@"}));
        // Gaps are floors: a slow machine may stretch them, never shrink them.
        for (int i = 1; i <= 5; ++i)
            QVERIFY2(at[i] - at[i - 1] >= 40, qPrintable(QString::number(at[i] - at[i - 1])));
        QVERIFY(at[8] - at[7] >= 20);
        QVERIFY(!queue.waiting());
    }

    void queueDrivenByItsTimerSlot()
    {
        CommandQueue queue;
        QStringList written;
        connect(&queue, &CommandQueue::write, this, [&](const QString &t) { written << t; });
        // The queue is idle, so "a@" goes out at once and its 1 ms gap holds back b and c.
        queue.enqueue("a@", 1);
        queue.enqueue("b@", 0);
        queue.enqueue("c@", 0);
        QCOMPARE(written, QStringList{"a@"});
        QCOMPARE(queue.pending(), 2);
        QTest::qWait(5);
        // Calling the timer slot directly after the gap releases both b and c, since a zero gap
        // lets the next command follow in the same call.
        queue.tmrGapTimeout();
        QCOMPARE(written, (QStringList{"a@", "b@", "c@"}));
        QCOMPARE(queue.pending(), 0);
        // Dropped commands never go out.
        queue.enqueue("d@", 1000);
        queue.enqueue("e@");
        queue.clear();
        QTest::qWait(5);
        QCOMPARE(written.last(), QStringLiteral("d@"));
    }
};

// The guiless main still provides the core event loop the queue's timer needs. The moc include
// supplies the meta-object for the Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(TestControllerCommands)
#include "tst_controller_commands.moc"
