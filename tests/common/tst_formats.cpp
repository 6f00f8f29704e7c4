/*
 * Table-driven checks of the text helpers: each row fixes what a value must print as in the point,
 * comma, speed and live-minutes forms, with "--" for values too large or infinite. Further cases
 * pin rounding to whole numbers, decimal reading with either separator, date forms, and a
 * Windows-1252 round trip over all 256 bytes.
 */
#include <QtTest>

#include <cmath>
#include <limits>

#include "Formats.h"
#include "Win1252.h"

class TestFormats : public QObject {
    Q_OBJECT
private slots:
    void numberForms_data();
    void numberForms();
    void printedMinutes_data();
    void printedMinutes();
    void wholeNumbers();
    void readDecimal_data();
    void readDecimal();
    void helpers();
    void win1252RoundTrip();
};

void TestFormats::numberForms_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("point");
    QTest::addColumn<QString>("comma");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("live");
    // Three decimals rounded, 12.3456 to 12.346; speed keeps one, 12,3; under a minute the live
    // form equals the comma form.
    QTest::newRow("example") << 12.3456 << "12.346" << "12,346" << "12,3" << "12,346";
    QTest::newRow("zero") << 0.0 << "0.000" << "0,000" << "0,0" << "0,000";
    QTest::newRow("tie rounds up") << 1.0005 << "1.001" << "1,001" << "1,0" << "1,001";
    // 250.25 s is 4 min 10.250 s, so the live form reads 4:10,250, its seconds unpadded as in
    // 1:2,345 below.
    QTest::newRow("speed tie") << 250.25 << "250.250" << "250,250" << "250,3" << "4:10,250";
    // The same value rounds to 59.999 with three decimals but to 60,0 with speed's one.
    QTest::newRow("just under a minute") << 59.9994 << "59.999" << "59,999" << "60,0" << "59,999";
    QTest::newRow("over a minute") << 62.345 << "62.345" << "62,345" << "62,3" << "1:2,345";
    QTest::newRow("two minutes") << 125.5 << "125.500" << "125,500" << "125,5" << "2:5,500";
    // What a controller may send but no field can show.
    QTest::newRow("beyond an int of minutes") << 19999999999999999.0 << "--" << "--" << "--" << "--";
    // A billion already gives "--" while 999999999 is still shown, so the cut lies between the
    // two.
    QTest::newRow("a billion") << 1e9 << "--" << "--" << "--" << "--";
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "--" << "--" << "--" << "--";
    // 999999999 / 60 is 16666666 minutes with 39 s left, hence 16666666:39,000.
    QTest::newRow("largest shown") << 999999999.0 << "999999999.000" << "999999999,000" << "999999999,0"
                                   << "16666666:39,000";
}

void TestFormats::numberForms()
{
    QFETCH(double, value);
    QFETCH(QString, point);
    QFETCH(QString, comma);
    QFETCH(QString, speed);
    QFETCH(QString, live);
    QCOMPARE(fmt::pointForm(value), point);
    QCOMPARE(fmt::commaForm(value), comma);
    QCOMPARE(fmt::speedForm(value), speed);
    QCOMPARE(fmt::liveMinutesForm(value), live);
}

void TestFormats::printedMinutes_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // The printed form pads seconds to two digits, 9.87 to 09.870 and 65.123 to 1:05.123, unlike
    // the live form.
    QTest::newRow("under ten") << 9.87 << "09.870";
    QTest::newRow("seconds") << 12.3456 << "12.346";
    QTest::newRow("minute") << 65.123 << "1:05.123";
    QTest::newRow("exact minute") << 60.0 << "1:00.000";
    QTest::newRow("beyond an int of minutes") << 1e300 << "--";
}

void TestFormats::printedMinutes()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(fmt::printedMinutesForm(value), text);
}

void TestFormats::wholeNumbers()
{
    const struct {
        double value;
        int whole;
    } cases[] = {{211.5, 212}, {212.5, 212}, {-0.5, 0}, {1e300, std::numeric_limits<int>::max()},
                 {-1e300, std::numeric_limits<int>::min()}, {std::nan(""), 0}};
    for (const auto &c : cases)
        QCOMPARE(fmt::wholeNumber(c.value), c.whole);
}

void TestFormats::readDecimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("point") << "12.345" << true << 12.345;
    QTest::newRow("comma") << "0,512" << true << 0.512;
    QTest::newRow("whole") << "250" << true << 250.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("letters") << "1a2" << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    QTest::newRow("sign") << "-1.0" << false << 0.0;
    QTest::newRow("only point") << "." << false << 0.0;
}

void TestFormats::readDecimal()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // Starting read at the opposite of the expected flag proves readDecimal writes it in both
    // directions.
    bool read = !ok;
    QCOMPARE(fmt::readDecimal(text, &read), value);
    QCOMPARE(read, ok);
}

void TestFormats::helpers()
{
    QCOMPARE(fmt::soDigitos("(11) 98765-4321"), QString("11987654321"));
    QCOMPARE(fmt::trocaSeparador("1.234,5"), QString("1,234.5"));
    QCOMPARE(fmt::dateForm(QDate(2026, 3, 7)), QString("07/03/2026"));
    QCOMPARE(fmt::parseDate("07/03/2026"), QDate(2026, 3, 7));
    QVERIFY(!fmt::parseDate("31/02/2026").isValid());
}

void TestFormats::win1252RoundTrip()
{
    const QString name = QStringLiteral("JOÃO D'ÁVILA çé €");
    const QByteArray bytes = win1252::encode(name);
    // Same length means every character here, € included, takes one byte.
    QCOMPARE(bytes.size(), name.size());
    QCOMPARE(quint8(bytes.at(2)), quint8(0xC3));
    QCOMPARE(quint8(bytes.at(bytes.size() - 1)), quint8(0x80));
    QCOMPARE(win1252::decode(bytes), name);
    // A character outside the code page becomes a single "?".
    QCOMPARE(win1252::encode(QStringLiteral("日")), QByteArray("?"));
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // Decoding then encoding all 256 byte values gives them back, so no two bytes decode to the
    // same character.
    QCOMPARE(win1252::encode(win1252::decode(all)), all);
}

QTEST_APPLESS_MAIN(TestFormats)
#include "tst_formats.moc"
