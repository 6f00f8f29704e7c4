/*
 * Tests the driver-message sender. HubStream splits the hub's byte stream into key/value items,
 * RaceBoard applies those items to a snapshot of the current pair, and driver_message composes
 * each lane's text and appends it to an outbox file. Later cases run the sender window against a
 * real HubLink and the station's database and check that each stored run is written exactly once.
 * The last case starts the built sender binary against the hub to check the connection lights,
 * reconnecting and the goodbye.
 */
#include <QtTest>

#include "CorridasGravadas.h"
#include "DriverMessage.h"
#include "HubLink.h"
#include "HubMessages.h"
#include "HubStream.h"
#include "RaceBoard.h"
#include "TestDatabase.h"
#include "TfrmEnvioWhatsapp.h"
#include "Win1252.h"

#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Flattens items as key=value joined by '|', so RA 0.512 and FA 12,345 give "RA=0.512|FA=12,345"
// and a whole split compares as one string.
QString itemsText(const QList<HubItem> &items)
{
    QStringList out;
    for (const HubItem &i : items)
        out << i.key + "=" + i.value;
    return out.join("|");
}

// The messages of one whole run as the station sends them: greeting, new
// start, both cars, the values, the winner and the save.
QStringList oneRun()
{
    QStringList m = hub::greeting("CAMPEONATO PAULISTA", "1ª ETAPA", "INTERLAGOS");
    m << hub::nova("D");
    // Lane A's car fields in the order carSequence takes them. The fifth, "3º", is the earlier
    // position shown as "antes". The phone is given with punctuation that the board strips to
    // digits.
    m << hub::carSequence(hub::LookupMode::Normal, 'A',
                          {"TURBO DIANTEIRA", "123", "JOÃO D'ÁVILA", "GOL AP", "3º", "(11) 98765-4321", ""});
    m << hub::category('B', "AR 1.6");
    m << hub::carSequence(hub::LookupMode::Normal, 'B', {"AR 1.6", "77", "MARIA", "UNO", "", "", "1"});
    m << hub::kAlinhar << hub::kLargadaS << hub::kLargada;
    m << hub::value("R", 'A', "0.512") << hub::value("P", 'A', "1.834") << hub::value("R", 'B', "0.430")
      << hub::value("TP", 'A', "11.833") << hub::value("V", 'A', "180,3") << hub::value("VB", 'A', "150,1")
      << hub::value("F", 'A', "12,345") << hub::value("F", 'B', "13,100") << hub::value("TP", 'B', "12.670")
      << hub::value("V", 'B', "160,0") << hub::winner(12.345, 13.1);
    // B is marked valid and then disqualified; the later word holds, so B's message says
    // disqualified.
    m << hub::valid('A') << hub::valid('B') << hub::disqualified('B');
    // The save closes the run; wholeRunComposesDriverMessages counts exactly one Saved change from
    // it.
    m << hub::position('A', "2º") << hub::position('B', "5º") << hub::saved("D");
    return m;
}

// Lane A's expected message. The category shows as "TURBO DIA", cut from the car's "TURBO
// DIANTEIRA", and the winner line is present because A's 12,345 won.
const QString kLaneA = "Olá, JOÃO D'ÁVILA! Seu resultado na pista A (esquerda):\n"
                       "Campeonato: CAMPEONATO PAULISTA\n"
                       "Evento: 1ª ETAPA - INTERLAGOS\n"
                       "Carro nº 123 - GOL AP\n"
                       "Categoria: TURBO DIA\n"
                       "Reação: 0.512 s\n"
                       "60 pés: 1.834 s\n"
                       "Tempo de pista: 11.833 s\n"
                       "Total R+P: 12,345 s\n"
                       "Velocidade final: 180,3 km/h\n"
                       "Passagem: válida\n"
                       "Posição na categoria: 2º (antes: 3º)\n"
                       "Você venceu a disputa!";

}  // namespace

class TestEnvioWhatsapp : public QObject {
    Q_OBJECT
private slots:
    void streamSplitting_data();
    void streamSplitting();
    void wholeRunComposesDriverMessages();
    void novaClearsLanesKeepsCategory();
    void outboxAppends();
    void winnerAsTheRunsEnd_data();
    void winnerAsTheRunsEnd();
    void storedRunsReachEveryDriverOnce();
    void realSenderAgainstHub();
};

void TestEnvioWhatsapp::streamSplitting_data()
{
    QTest::addColumn<QStringList>("reads");
    QTest::addColumn<QString>("expected");
    // Each row feeds its reads in order to one stream; '@' ends an item and the first ':' splits
    // the key from the value.
    QTest::newRow("glued") << QStringList{"RA:0.512@FA:12,345@"} << "RA=0.512|FA=12,345";
    // The trailing "car" has no '@', so it stays in the stream and yields nothing.
    QTest::newRow("split across reads") << QStringList{"pilA:JO", "ÃO D'ÁV", "ILA@car"} << "pilA=JOÃO D'ÁVILA";
    QTest::newRow("no value") << QStringList{"Largada@"} << "Largada=";
    QTest::newRow("value with colon") << QStringList{"FA:1:2,345@"} << "FA=1:2,345";
    // Empty pieces between '@' marks give no item.
    QTest::newRow("empty between marks") << QStringList{"@@celularB:@"} << "celularB=";
    // A status text ends without '@' but is still split off from the message glued after it, even
    // across reads.
    QTest::newRow("status glued to next message")
        << QStringList{"EnviaWhats:Conectado", "campeonato:X@"} << "EnviaWhats=Conectado|campeonato=X";
    QTest::newRow("two statuses then message")
        << QStringList{"EnviaWhats:ConectadoEnviaWhats:DesconectouNova:D@"}
        << "EnviaWhats=Conectado|EnviaWhats=Desconectou|Nova=D";
    // A 70 KiB run with no '@' is thrown away, so the item read after it still comes out alone.
    QTest::newRow("garbage without end mark thrown away")
        << QStringList{QString(70 * 1024, 'x'), "RA:1@"} << "RA=1";
}

void TestEnvioWhatsapp::streamSplitting()
{
    QFETCH(QStringList, reads);
    QFETCH(QString, expected);
    HubStream stream;
    QList<HubItem> items;
    for (const QString &r : reads)
        items += stream.feed(win1252::encode(r));
    QCOMPARE(itemsText(items), expected);
}

void TestEnvioWhatsapp::wholeRunComposesDriverMessages()
{
    HubStream stream;
    RaceBoard board;
    int saved = 0;
    // Fed in 7-byte reads: message borders never line up with reads.
    const QByteArray bytes = win1252::encode(oneRun().join(QString()));
    // Any 7-byte cut works because feed keeps an incomplete item until the rest of it arrives.
    for (qsizetype i = 0; i < bytes.size(); i += 7)
        for (const HubItem &item : stream.feed(bytes.mid(i, 7)))
            if (board.apply(item) == RaceBoard::Change::Saved)
                ++saved;
    QCOMPARE(saved, 1);
    const RaceSnapshot &race = board.snapshot();
    // The phone was given as "(11) 98765-4321"; the board keeps only the digits.
    QCOMPARE(race.lanes[0].celular, QString("11987654321"));
    // VB becomes the lane's velParc1 and V becomes its velocidade.
    QCOMPARE(race.lanes[0].velParc1, QString("150,1"));
    QCOMPARE(race.lanes[1].velocidade, QString("160,0"));
    QCOMPARE(race.lanes[1].bateria, QString("1"));
    // The phase is the one from the last start message; the values, winner and save do not change
    // it.
    QCOMPARE(race.fase, QString("Largada"));

    QCOMPARE(driver_message::compose(race, 0), kLaneA);
    const QString b = driver_message::compose(race, 1);
    QVERIFY(b.startsWith("Olá, MARIA! Seu resultado na pista B (direita):"));
    QVERIFY(b.contains("Bateria: 1\n"));
    QVERIFY(b.contains("Tempo de pista: 12.670 s\n"));
    QVERIFY(b.contains("Passagem: desclassificada (tempo de pista abaixo do mínimo da categoria)\n"));
    QVERIFY(b.endsWith("Posição na categoria: 5º"));
    // B lost, so its text has no winner line.
    QVERIFY(!b.contains("venceu"));
}

void TestEnvioWhatsapp::novaClearsLanesKeepsCategory()
{
    RaceBoard board;
    // split takes one message without its trailing '@', which chopped(1) removes.
    for (const QString &m : oneRun())
        board.apply(HubStream::split(m.chopped(1)));
    // A new start on side E clears both lanes' cars, totals, winner and disqualification, but
    // keeps lane A's category and the championship.
    board.apply(HubStream::split("Nova:E"));
    const RaceSnapshot &race = board.snapshot();
    QCOMPARE(race.ladoPista, QString("E"));
    QCOMPARE(race.lanes[0].categoria, QString("TURBO DIA"));
    QVERIFY(!race.lanes[0].hasCar() && race.lanes[0].total.isEmpty() && !race.lanes[0].vencedor);
    QVERIFY(!race.lanes[1].desclassificado);
    // A lane with no car gets no message.
    QVERIFY(driver_message::compose(race, 0).isEmpty());
    QCOMPARE(race.campeonato, QString("CAMPEONATO PAULISTA"));
}

void TestEnvioWhatsapp::outboxAppends()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("saida_whatsapp.txt");
    LaneRun run;
    run.celular = "11987654321";
    const QDateTime when(QDate(2024, 5, 1), QTime(14, 3, 22));
    // The entry header holds the date and time, the phone, and the lane letter taken from the
    // index (1 gives B); the text follows, then a blank line.
    const QString entry = driver_message::outboxEntry(when, run, 1, "Olá, MARIA!");
    QCOMPARE(entry, QString("--- 01/05/2024 14:03:22 | para: 11987654321 | pista B ---\nOlá, MARIA!\n\n"));
    QVERIFY(driver_message::appendToOutbox(path, entry));
    // A second append adds to the file instead of replacing it.
    QVERIFY(driver_message::appendToOutbox(path, entry));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), entry + entry);
    // A path inside a missing folder makes the append fail; the folder is not created.
    QVERIFY(!driver_message::appendToOutbox(dir.filePath("nao/existe.txt"), entry));
}

// Both cars on the lanes and the start; each case adds what came after.
static QStringList pairStart(bool carB)
{
    QStringList m = hub::greeting("CAMPEONATO PAULISTA", "1ª ETAPA", "INTERLAGOS");
    m << hub::nova("E");
    m << hub::carSequence(hub::LookupMode::Normal, 'A', {"TURBO", "123", "JOÃO", "GOL", "3º", "11987654321", "1"});
    if (carB)
        m << hub::carSequence(hub::LookupMode::Normal, 'B', {"TURBO", "77", "MARIA", "UNO", "", "11912345678", "1"});
    m << hub::kLargadaS << hub::kLargada;
    return m;
}

void TestEnvioWhatsapp::winnerAsTheRunsEnd_data()
{
    QTest::addColumn<bool>("carB");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("vencedor");  // "A", "B" or ""
    // A at 7,300 beats B at 7,500 on time.
    const QStringList fim = {hub::value("F", 'A', "7,300"), hub::value("F", 'B', "7,500")};
    const QStringList salva = {hub::position('A', "1º"), hub::position('B', "2º"), hub::saved("E")};
    // The Ganha messages are written bare with their '@', the way the station sends them.
    QTest::newRow("clean pair") << true << fim + QStringList{"GanhaA:s@", hub::valid('A'), hub::valid('B')} + salva
                                << "A";
    // Re-run without "Nova Largada": the first attempt's winner is forgotten.
    QTest::newRow("re-run") << true
                            << fim + QStringList{"GanhaA:s@", hub::kLargadaS, hub::kLargada, hub::value("F", 'A', "7,900"),
                                                 hub::value("F", 'B', "7,400"), "GanhaB:s@", hub::valid('A'),
                                                 hub::valid('B')} + salva
                            << "B";
    // Lane A's red light makes B the winner even though the station named A.
    QTest::newRow("red light against a clean run")
        << true << QStringList{"statusA:Queimou@", hub::value("F", 'A', "7,100"), hub::value("F", 'B', "7,500"), "GanhaA:s@",
                               hub::valid('B')} + salva
        << "B";
    // A disqualification that comes after the station named A moves the win to B.
    QTest::newRow("disqualified at the save")
        << true << fim + QStringList{"GanhaA:s@", hub::valid('A'), hub::valid('B'), hub::disqualified('A')} + salva << "B";
    // Only the station knows the dial-in: its word decides between clean runs.
    QTest::newRow("handicap") << true << fim + QStringList{"GanhaB:s@", hub::valid('A'), hub::valid('B')} + salva << "B";
    // With no car on B nobody wins, not even the lone A.
    QTest::newRow("car alone") << false
                               << QStringList{hub::value("F", 'A', "7,300"), "GanhaA:s@", hub::valid('A')} + salva << "";
}

void TestEnvioWhatsapp::winnerAsTheRunsEnd()
{
    QFETCH(bool, carB);
    QFETCH(QStringList, after);
    QFETCH(QString, vencedor);
    RaceBoard board;
    for (const QString &m : pairStart(carB) + after)
        board.apply(HubStream::split(m.chopped(1)));
    const RaceSnapshot &race = board.snapshot();
    // A vencedor of "" expects both lanes to be false.
    QCOMPARE(race.lanes[0].vencedor, vencedor == "A");
    QCOMPARE(race.lanes[1].vencedor, vencedor == "B");
    QCOMPARE(driver_message::compose(race, 0).contains("venceu"), vencedor == "A");
    QCOMPARE(driver_message::compose(race, 1).contains("venceu"), vencedor == "B");
}

namespace {

// The station's office: a championship, its event, one category and cars.
struct Office {
    TestDatabase t;
    int evento = 0, categoria = 0;
    QTemporaryDir pasta;  // the sender's folder, with the station's bd.ini

    // Appends "returning codigo" to the statement and returns the new row's code; a failed insert
    // ends the test run through qFatal.
    int insert(const QString &sql, const QVariantList &values)
    {
        QSqlQuery q(t.db());
        q.prepare(sql + " returning codigo");
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec() || !q.next())
            qFatal("%s", qPrintable(q.lastError().text()));
        return q.value(0).toInt();
    }
    Office()
    {
        const int camp = insert("insert into campeonato (campeonato) values (?)", {"CAMPEONATO PAULISTA"});
        evento = insert("insert into evento (evento, data, local, cod_campeonato) values (?, ?, ?, ?)",
                        {"1ª ETAPA", QDate(2024, 5, 1), "INTERLAGOS", camp});
        // The category has both a full name and a panel text, so the test can check which one the
        // message uses.
        categoria = insert("insert into categoria (sigla, categoria, txt_painel, cod_campeonato) values (?, ?, ?, ?)",
                           {"TD", "TURBO DIANTEIRA", "DIANT", camp});
        QFile bd(pasta.filePath("bd.ini"));
        if (!bd.open(QIODevice::WriteOnly))
            qFatal("bd.ini");
        // Writes the station's bd.ini with the test database's path on its first line.
        bd.write((t.path() + "\n3.6.1\n\n").toUtf8());
    }
    int carro(const QString &placa, const QString &piloto, const QString &celular)
    {
        return insert("insert into veiculo (placa, piloto, veiculo, celular) values (?, ?, ?, ?)",
                      {placa, piloto, "GOL", celular});
    }
    // One lane's row as the save stores it.
    int corre(int veiculo, const char *lado, const char *hora, double tfinal, const char *status = "Valido",
              double dial = 0, const char *shark = "N")
    {
        // tpista is tfinal minus the fixed 0.2 reaction; a dial of 0 is stored as a null double,
        // not as 0.
        return insert("insert into resultados (data, hora, cod_evento, cod_veiculo, cod_categoria, lado_pista, status, "
                      "reacao, tpista, tfinal, vel_final, bateria, dial, sharktank) "
                      "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      {QDate(2024, 5, 1), QTime::fromString(hora, "hh:mm:ss"), evento, veiculo, categoria, lado, status,
                       0.2, tfinal - 0.2, tfinal, 180.5, "1", dial > 0 ? QVariant(dial) : QVariant(QMetaType(QMetaType::Double)),
                       shark});
    }
    QString saida() const
    {
        // Returns empty text when the outbox does not exist yet.
        QFile f(pasta.filePath(TfrmEnvioWhatsapp::outboxFile()));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

}  // namespace

// The sender with the station's database: every stored run gets its message
// once, told from the stored row, also when the sender joined the pair half
// way or was closed while it was saved.
void TestEnvioWhatsapp::storedRunsReachEveryDriverOnce()
{
    Office o;
    QVERIFY2(o.t.isValid(), qPrintable(o.t.error()));
    const int joao = o.carro("123", "JOÃO", "(11) 98765-4321");
    const int maria = o.carro("77", "MARIA", "11912345678");
    const int sem = o.carro("55", "SEM FONE", "");
    o.corre(joao, "Esquerda", "09:00:00", 7.9);  // history from before the sender ever ran

    HubLink link;
    // The app-check timer is stopped so that each light change comes from the sender's own status.
    link.watch().tmrChecaAPP()->stop();
    // Port 0 lets the hub take any free port, which is then written into the sender's settings.
    link.setPort(0);
    link.setGreeting("CAMPEONATO PAULISTA", "1ª ETAPA", "INTERLAGOS");
    QVERIFY(link.open());
    QTRY_VERIFY(link.client().isConnected());
    {
        // The QSettings object is destroyed at the closing brace, which writes the port before the
        // sender starts.
        QSettings ini(o.pasta.filePath(TfrmEnvioWhatsapp::settingsFile()), QSettings::IniFormat);
        ini.setValue("hub/porta", link.server().port());
    }
    QList<bool> lights;
    connect(&link, &HubLink::lightChanged, this, [&](bool g) { lights << g; });

    auto sender = std::make_unique<TfrmEnvioWhatsapp>(o.pasta.path());
    // One light change means the sender has connected to the hub.
    QTRY_COMPARE(lights.size(), 1);
    // Joined half way: the cars were announced before it connected. A
    // handicap pair: JOÃO's 7.200 was held 0.760 s, MARIA's 7.500 crossed first.
    hub::enviaMensagens({hub::value("F", 'A', "7,200"), hub::value("F", 'B', "7,500"), "GanhaB:s@"});
    // The rows are stored before the saved message is sent, so the sender can find them when the
    // save arrives.
    const int a1 = o.corre(joao, "Esquerda", "10:04:00", 7.2, "Valido", 0.76);
    o.corre(joao, "Esquerda", "10:04:00", 7.2, "Valido", 0, "S");  // a shark-tank copy is no lane
    const int b1 = o.corre(maria, "Direita", "10:04:01", 7.5);
    hub::enviaMensagens({hub::valid('A'), hub::valid('B'), hub::position('A', "1º"), hub::position('B', "2º"),
                         hub::saved("E")});
    // Exactly two entries are written: the shark-tank copy and the run from before the sender
    // started get none.
    QTRY_COMPARE(o.saida().count("| corrida "), 2);
    QString saida = o.saida();
    QVERIFY2(saida.contains(QStringLiteral("| para: 11987654321 | pista A | corrida %1 ---\nOlá, JOÃO!").arg(a1)),
             qPrintable(saida));
    QVERIFY(saida.contains(QStringLiteral("| para: 11912345678 | pista B | corrida %1 ---\nOlá, MARIA!").arg(b1)));
    QVERIFY(saida.contains("Categoria: TURBO DIANTEIRA\n"));  // the name, not the scoreboard's "DIANT"
    QVERIFY(saida.contains("Total R+P: 7,500 s\n"));
    // B is the winner by the station's word, even though A's 7,200 is the lower total.
    QCOMPARE(saida.count("Você venceu a disputa!"), 1);
    QVERIFY(saida.section("Olá, MARIA!", 1).contains("Você venceu a disputa!"));
    // 7,900 is the older run's total, and it never reaches the outbox.
    QVERIFY(!saida.contains("7,900"));

    // Closed, a pair saved meanwhile (a red light against a clean run and a
    // car without a phone), started again.
    sender.reset();
    // A red-light row; its total must not appear in the message.
    const int a2 = o.corre(joao, "Esquerda", "10:10:00", 99.999, "Queimou");
    o.corre(sem, "Direita", "10:10:00", 8.1);
    // The new sender picks up the stored pair by itself, with no save message sent.
    sender = std::make_unique<TfrmEnvioWhatsapp>(o.pasta.path());
    QTRY_VERIFY(o.saida().contains(QStringLiteral("corrida %1 ---").arg(a2)));
    saida = o.saida();
    const QString queimou = saida.section(QStringLiteral("corrida %1 ---").arg(a2), 1);
    QVERIFY(queimou.contains("Passagem: queimou a largada\n"));
    QVERIFY(!queimou.contains("Total R+P") && !queimou.contains("venceu"));
    auto *memo = sender->findChild<QPlainTextEdit *>("memMensagens");
    // The car without a phone gets no outbox entry, only a note in the message log.
    QTRY_VERIFY(memo->toPlainText().contains("SEM FONE não tem celular cadastrado"));
    // Every run once: the first pair is not written again after the restart.
    QCOMPARE(saida.count(QStringLiteral("corrida %1 ---").arg(a1)), 1);
    QCOMPARE(saida.count(QStringLiteral("corrida %1 ---").arg(b1)), 1);
    // codigosNaSaida reads the run codes back from the outbox headers: the three runs written, and
    // nothing for the car without a phone.
    QCOMPARE(envio::codigosNaSaida(o.pasta.filePath(TfrmEnvioWhatsapp::outboxFile())),
             (QSet<int>{a1, b1, a2}));
    // Another save with nothing new must leave the outbox unchanged after 300 ms.
    hub::enviaMensagens({hub::saved("E")});
    QTest::qWait(300);
    QCOMPARE(o.saida(), saida);
}

void TestEnvioWhatsapp::realSenderAgainstHub()
{
    // The folder holding the built sender comes from VELARDA_TEST_BIN.
    const QString binary = qEnvironmentVariable("VELARDA_TEST_BIN") + "/kiv_EnvioWhatsapp";
    QVERIFY2(QFile::exists(binary), qPrintable(binary));

    HubLink link;
    link.watch().tmrChecaAPP()->stop();  // the light here must come from the status texts only
    QList<bool> lights;
    connect(&link, &HubLink::lightChanged, this, [&](bool g) { lights << g; });
    link.setPort(0);
    link.setGreeting("CAMPEONATO PAULISTA", "1ª ETAPA", "INTERLAGOS");
    QVERIFY(link.open());
    const quint16 port = link.server().port();
    QTRY_VERIFY(link.client().isConnected());

    // The sender keeps its settings and its outbox in its own folder.
    QTemporaryDir dir;
    const QString copy = dir.filePath("kiv_EnvioWhatsapp");
    QVERIFY(QFile::copy(binary, copy));
    {
        QSettings ini(dir.filePath("envio_whatsapp.ini"), QSettings::IniFormat);
        ini.setValue("hub/servidor", "127.0.0.1");
        ini.setValue("hub/porta", port);
        // A 200 ms reconnect interval lets the sender come back well within the 10 s waits below.
        ini.setValue("hub/reconectar_ms", 200);
    }
    QProcess sender;
    sender.setProcessChannelMode(QProcess::ForwardedChannels);
    sender.start(copy, {});
    QVERIFY(sender.waitForStarted());

    // Exactly one light, on, from the sender's connected status.
    QTRY_COMPARE_WITH_TIMEOUT(lights, QList<bool>{true}, 10000);

    hub::enviaMensagens(oneRun());
    QFile outbox(dir.filePath("saida_whatsapp.txt"));
    QTRY_VERIFY_WITH_TIMEOUT(outbox.exists() && outbox.size() > 0, 10000);
    QVERIFY(outbox.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(outbox.readAll());
    // Lane A's entry matches kLaneA in full, and its header carries no run code.
    QVERIFY2(written.contains("| para: 11987654321 | pista A ---\n" + kLaneA + "\n\n"), qPrintable(written));
    // MARIA has no phone registered: no message for her.
    QVERIFY(!written.contains("MARIA"));
    outbox.close();

    // The station goes away and comes back: the sender finds it again by itself.
    link.server().close();
    link.server().setPort(port);
    QTest::qWait(300);
    QVERIFY(link.open());
    QTRY_COMPARE_WITH_TIMEOUT(lights, (QList<bool>{true, true}), 10000);

    // Closing says goodbye.
    sender.terminate();
    // terminate lets the sender say goodbye, which turns the light off before the process ends
    // with a normal exit.
    QTRY_COMPARE_WITH_TIMEOUT(lights, (QList<bool>{true, true, false}), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(sender.state(), QProcess::NotRunning, 5000);
    QCOMPARE(sender.exitStatus(), QProcess::NormalExit);
}

QTEST_MAIN(TestEnvioWhatsapp)
#include "tst_enviowhatsapp.moc"
