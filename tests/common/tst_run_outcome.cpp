// Who won a pair: one rule for the hub, the strips and the drivers' messages;
// by how much, and whether a handicap run broke out, for the results site.

#include "RunOutcome.h"
#include "RunPair.h"

#include <QtTest>

using outcome::Lane;

// Lets Lane travel as a QTest data column.
Q_DECLARE_METATYPE(outcome::Lane)

namespace {
// A lane with a car in it; status defaults to a valid run and dialMs is the tree's delay in
// milliseconds.
Lane run(double total, const QString &status = QStringLiteral("Valido"), int dialMs = 0)
{
    Lane l;
    l.carro = true;
    l.status = status;
    l.total = total;
    l.dialMs = dialMs;
    return l;
}
}  // namespace

class TestRunOutcome : public QObject {
    Q_OBJECT
private slots:
    void winner_data()
    {
        QTest::addColumn<Lane>("a");
        QTest::addColumn<Lane>("b");
        QTest::addColumn<QString>("vencedor");
        QTest::newRow("faster total") << run(7.5) << run(7.6) << "A";
        QTest::newRow("equal totals name nobody") << run(7.5) << run(7.5) << "";
        // With no status the faster time still decides: 7.6 beats 7.9.
        QTest::newRow("unsettled runs speak by their time") << run(7.9, QString()) << run(7.6, QString()) << "B";
        QTest::newRow("red light loses to the clean run") << run(99.999, "Queimou") << run(8.4) << "B";
        // A total of 99.999 loses as a red light even with a valid status.
        QTest::newRow("jeep red light stored valid with 99.999") << run(99.999) << run(8.4) << "B";
        // A disqualified run loses even when it is faster.
        QTest::newRow("disqualified loses to the slower clean run") << run(7.1, "Desclass") << run(7.9) << "B";
        QTest::newRow("missing total loses") << run(7.9) << run(0, "ErroFB") << "A";
        QTest::newRow("both out name nobody") << run(99.999, "Queimou") << run(7.0, "Desclass") << "";
        // A's tree held it 0.760 s: its 7.200 crossed at 7.960, after B's 7.500.
        QTest::newRow("handicap: the car that crossed first") << run(7.2, "Valido", 760) << run(7.5) << "B";
        // 7.2 + 0.200 crosses at 7.400, ahead of B's 7.500.
        QTest::newRow("handicap: the delayed car ahead") << run(7.2, "Valido", 200) << run(7.5) << "A";
        // 7.0 + 0.500 = 7.500 meets B exactly, so nobody wins.
        QTest::newRow("handicap: crossing together") << run(7.0, "Valido", 500) << run(7.5) << "";
        Lane vazia;
        // A default Lane has no car: a lone car wins nothing.
        QTest::newRow("car alone wins nothing") << run(7.5) << vazia << "";
        QTest::newRow("car alone on B") << vazia << run(7.5) << "";
        // A time on a lane with carro false counts for nothing and names no winner either way.
        Lane semCarro = run(7.1);
        semCarro.carro = false;
        QTest::newRow("a time on an empty lane") << semCarro << run(7.5) << "";
    }
    void winner()
    {
        QFETCH(Lane, a);
        QFETCH(Lane, b);
        QFETCH(QString, vencedor);
        const QChar v = outcome::vencedor(a, b);
        // A null QChar, meaning no winner, is compared as the empty string.
        QCOMPARE(v.isNull() ? QString() : QString(v), vencedor);
    }

    void margin_data()
    {
        QTest::addColumn<Lane>("a");
        QTest::addColumn<Lane>("b");
        QTest::addColumn<double>("margem");  // -1: none
        // 7.6 - 7.512 = 0.088; QCOMPARE on doubles is fuzzy, so floating-point crumbs do not fail
        // the row.
        QTest::newRow("the gap of the totals") << run(7.512) << run(7.6) << 0.088;
        QTest::newRow("the same from lane B") << run(7.6) << run(7.512) << 0.088;
        // 10.1 + 0.3 is not 10.4 in floating point: still a tie.
        QTest::newRow("no rounding crumb splits a tie") << run(10.4) << run(10.1, "Valido", 300) << -1.0;
        // 10.45 + 0.300 = 10.750 against 10.55 gives 0.2.
        QTest::newRow("handicap counts the delay") << run(10.55) << run(10.45, "Valido", 300) << 0.2;
        QTest::newRow("a tie has no margin") << run(7.5) << run(7.5) << -1.0;
        QTest::newRow("nothing to measure against a red light") << run(99.999, "Queimou") << run(8.4) << -1.0;
        QTest::newRow("nor against a disqualified run") << run(7.9) << run(7.1, "Desclass") << -1.0;
        QTest::newRow("nor against an empty lane") << run(7.9) << Lane() << -1.0;
    }
    void margin()
    {
        QFETCH(Lane, a);
        QFETCH(Lane, b);
        QFETCH(double, margem);
        const std::optional<double> m = par::margem(a, b);
        // A negative expected margin stands for no value at all.
        QCOMPARE(m.has_value(), margem >= 0);
        if (m)
            QCOMPARE(*m, margem);
    }

    void breakoutAndSameStart()
    {
        // A total below the dial-in is a breakout: 10.249 under 10.25.
        QVERIFY(par::quebrouDial(10.249, 10.25));
        QVERIFY(!par::quebrouDial(10.25, 10.25));      // on the dial-in is no breakout
        QVERIFY(!par::quebrouDial(10.25, QVariant()));  // no dial-in before the car's first valid run
        QVERIFY(!par::quebrouDial(QVariant(), 10.25));
        const QDate d(2024, 3, 5);
        const QTime t(10, 0, 0);
        // Runs 4999 ms apart on the same day share a start; 5000 ms apart do not.
        QVERIFY(par::mesmaLargada(d, t, d, t.addMSecs(4999), 9.0));
        QVERIFY(!par::mesmaLargada(d, t, d, t.addMSecs(5000), 9.0));   // outside the window
        QVERIFY(!par::mesmaLargada(d, t, d.addDays(1), t, 9.0));       // another day
        // A total of 3.0 is refused where 9.0 is accepted.
        QVERIFY(!par::mesmaLargada(d, t, d, t, 3.0));                  // no total of a run
        QVERIFY(!par::mesmaLargada(d, t, d, t, QVariant()));
    }
};

QTEST_APPLESS_MAIN(TestRunOutcome)
#include "tst_run_outcome.moc"
