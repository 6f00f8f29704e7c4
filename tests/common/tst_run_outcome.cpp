// Who won a pair: one rule for the hub, the strips and the drivers' messages.

#include "RunOutcome.h"

#include <QtTest>

using outcome::Lane;

Q_DECLARE_METATYPE(outcome::Lane)

namespace {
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
        QTest::newRow("unsettled runs speak by their time") << run(7.9, QString()) << run(7.6, QString()) << "B";
        QTest::newRow("red light loses to the clean run") << run(99.999, "Queimou") << run(8.4) << "B";
        QTest::newRow("jeep red light stored valid with 99.999") << run(99.999) << run(8.4) << "B";
        QTest::newRow("disqualified loses to the slower clean run") << run(7.1, "Desclass") << run(7.9) << "B";
        QTest::newRow("missing total loses") << run(7.9) << run(0, "ErroFB") << "A";
        QTest::newRow("both out name nobody") << run(99.999, "Queimou") << run(7.0, "Desclass") << "";
        // A's tree held it 0.760 s: its 7.200 crossed at 7.960, after B's 7.500.
        QTest::newRow("handicap: the car that crossed first") << run(7.2, "Valido", 760) << run(7.5) << "B";
        QTest::newRow("handicap: the delayed car ahead") << run(7.2, "Valido", 200) << run(7.5) << "A";
        QTest::newRow("handicap: crossing together") << run(7.0, "Valido", 500) << run(7.5) << "";
        Lane vazia;
        QTest::newRow("car alone wins nothing") << run(7.5) << vazia << "";
        QTest::newRow("car alone on B") << vazia << run(7.5) << "";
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
        QCOMPARE(v.isNull() ? QString() : QString(v), vencedor);
    }
};

QTEST_APPLESS_MAIN(TestRunOutcome)
#include "tst_run_outcome.moc"
