/*
 * Tests the message builders of the hub namespace with data-driven rows. Each row compares the
 * exact text a builder returns with the wire form "key plus lane letter, colon, value, @". The
 * second table checks carSequence, the ordered list of messages sent for one car, for every
 * LookupMode and both lanes.
 */
#include <QtTest>

#include "HubMessages.h"

using hub::CarInfo;
using hub::LookupMode;

class TestHubMessages : public QObject {
    Q_OBJECT
private slots:
    void singleMessages_data();
    void singleMessages();
    void carSequence_data();
    void carSequence();
};

// Every message ends in "@", which is the only terminator the rows rely on. Each row compares a
// builder's output to the exact bytes expected.
void TestHubMessages::singleMessages_data()
{
    QTest::addColumn<QString>("built");
    QTest::addColumn<QString>("expected");
    // Brackets, blanks and the hyphen are dropped, so "(11) 98765-4321" becomes "11987654321".
    QTest::newRow("phone with brackets, blanks and hyphen")
        << hub::phone('A', "(11) 98765-4321") << "celularA:11987654321@";
    QTest::newRow("empty phone") << hub::phone('B', "") << "celularB:@";
    // Categories are cut to nine characters: "TURBO DIANTEIRA" (15) becomes "TURBO DIA", while
    // "DT" and "123456789" pass whole.
    QTest::newRow("long category cut at 9") << hub::category('A', "TURBO DIANTEIRA") << "catA:TURBO DIA@";
    QTest::newRow("short category whole") << hub::category('B', "DT") << "catB:DT@";
    QTest::newRow("category of exactly 9") << hub::category('B', "123456789") << "catB:123456789@";
    QTest::newRow("position") << hub::position('A', "2º") << "posA:2º@";
    QTest::newRow("saved") << hub::saved("D") << "salvou:D@";
    QTest::newRow("nova") << hub::nova("E") << "Nova:E@";
    QTest::newRow("jump start") << hub::jumpStart('B') << "statusB:Queimou@";
    QTest::newRow("valid") << hub::valid('A') << "statusA:Valido@";
    QTest::newRow("disqualified") << hub::disqualified('B') << "DesclassB:s@";
    // The lane letter is appended to the key, so "VB" on lane B gives "VBB" and "V" on lane B
    // gives "VB". The two speeds differ only by their prefix.
    QTest::newRow("intermediate speed B") << hub::value("VB", 'B', "150,2") << "VBB:150,2@";
    QTest::newRow("final speed B") << hub::value("V", 'B', "180,3") << "VB:180,3@";
    QTest::newRow("total in minutes") << hub::value("F", 'A', "1:2,345") << "FA:1:2,345@";
    // The lower time wins: 12.0 against 12.5 names A. Equal times give an empty string rather than
    // a message.
    QTest::newRow("A wins") << hub::winner(12.0, 12.5) << "GanhaA:s@";
    QTest::newRow("B wins") << hub::winner(12.5, 12.0) << "GanhaB:s@";
    QTest::newRow("tie names nobody") << hub::winner(12.0, 12.0) << "";
    // An "@" typed into a register would cut the message in two for every client.
    QTest::newRow("at sign left out") << hub::message("pilA", "ZE@RACING") << "pilA:ZERACING@";
    // greeting returns three separate messages, which are joined with "|" only so the row can
    // compare one string.
    QTest::newRow("greeting") << hub::greeting("CAMP 2024", "ETAPA 1", "INTERLAGOS").join("|")
                              << "campeonato:CAMP 2024@|evento:ETAPA 1@|local:INTERLAGOS@";
}

void TestHubMessages::singleMessages()
{
    QFETCH(QString, built);
    QFETCH(QString, expected);
    QCOMPARE(built, expected);
}

void TestHubMessages::carSequence_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("lane");
    QTest::addColumn<QStringList>("expected");
    // In lane A the category appears first and again before the phone, while lane B has it only
    // before the phone. The heat "Bat" message is last in both.
    const QString a = "catA:TURBO DIA@|num_pilotoA:123@|pilA:JOÃO D'ÁVILA@|carA:GOL@|posAntA:3º@|"
                      "catA:TURBO DIA@|celularA:11987654321@";
    const QString b = "num_pilotoB:123@|pilB:JOÃO D'ÁVILA@|carB:GOL@|posAntB:3º@|catB:TURBO DIA@|"
                      "celularB:11987654321@|BatB:2@";
    // The mode travels as an int column and is cast back to LookupMode when the row runs.
    QTest::newRow("normal A, heat last") << int(LookupMode::Normal) << "A" << (a + "|BatA:2@").split('|');
    QTest::newRow("normal B, heat last, no leading category") << int(LookupMode::Normal) << "B" << b.split('|');
    QTest::newRow("random A") << int(LookupMode::RandomCategory) << "A" << (a + "|BatA:2@").split('|');
    QTest::newRow("random B") << int(LookupMode::RandomCategory) << "B"
                              << ("catB:TURBO DIA@|" + b).split('|');
    QTest::newRow("training A") << int(LookupMode::Training) << "A" << QStringList{"BatA:2@"};
    QTest::newRow("training B") << int(LookupMode::Training) << "B" << QStringList{"BatB:2@"};
}

void TestHubMessages::carSequence()
{
    QFETCH(int, mode);
    QFETCH(QString, lane);
    QFETCH(QStringList, expected);
    // The single car behind every row, in the order category, number, pilot, car, previous
    // position, phone and heat, as the expected messages show.
    const CarInfo car{"TURBO DIANTEIRA", "123", "JOÃO D'ÁVILA", "GOL", "3º", "(11) 98765-4321", "2"};
    QCOMPARE(hub::carSequence(LookupMode(mode), lane.at(0), car), expected);
}

// No application object is created, because the tests only build strings.
QTEST_APPLESS_MAIN(TestHubMessages)
#include "tst_hubmessages.moc"
