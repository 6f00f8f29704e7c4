#include <QtTest>

#include "DriverMessage.h"
#include "HubLink.h"
#include "HubMessages.h"
#include "HubStream.h"
#include "RaceBoard.h"
#include "Win1252.h"

namespace {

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
    m << hub::carSequence(hub::LookupMode::Normal, 'A',
                          {"TURBO DIANTEIRA", "123", "JOÃO D'ÁVILA", "GOL AP", "3º", "(11) 98765-4321", ""});
    m << hub::category('B', "AR 1.6");
    m << hub::carSequence(hub::LookupMode::Normal, 'B', {"AR 1.6", "77", "MARIA", "UNO", "", "", "1"});
    m << hub::kAlinhar << hub::kLargadaS << hub::kLargada;
    m << hub::value("R", 'A', "0.512") << hub::value("P", 'A', "1.834") << hub::value("R", 'B', "0.430")
      << hub::value("TP", 'A', "11.833") << hub::value("V", 'A', "180,3") << hub::value("VB", 'A', "150,1")
      << hub::value("F", 'A', "12,345") << hub::value("F", 'B', "13,100") << hub::value("TP", 'B', "12.670")
      << hub::value("V", 'B', "160,0") << hub::winner(12.345, 13.1);
    m << hub::valid('A') << hub::valid('B') << hub::disqualified('B');
    m << hub::position('A', "2º") << hub::position('B', "5º") << hub::saved("D");
    return m;
}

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
    void realSenderAgainstHub();
};

void TestEnvioWhatsapp::streamSplitting_data()
{
    QTest::addColumn<QStringList>("reads");
    QTest::addColumn<QString>("expected");
    QTest::newRow("glued") << QStringList{"RA:0.512@FA:12,345@"} << "RA=0.512|FA=12,345";
    QTest::newRow("split across reads") << QStringList{"pilA:JO", "ÃO D'ÁV", "ILA@car"} << "pilA=JOÃO D'ÁVILA";
    QTest::newRow("no value") << QStringList{"Largada@"} << "Largada=";
    QTest::newRow("value with colon") << QStringList{"FA:1:2,345@"} << "FA=1:2,345";
    QTest::newRow("empty between marks") << QStringList{"@@celularB:@"} << "celularB=";
    QTest::newRow("status glued to next message")
        << QStringList{"EnviaWhats:Conectado", "campeonato:X@"} << "EnviaWhats=Conectado|campeonato=X";
    QTest::newRow("two statuses then message")
        << QStringList{"EnviaWhats:ConectadoEnviaWhats:DesconectouNova:D@"}
        << "EnviaWhats=Conectado|EnviaWhats=Desconectou|Nova=D";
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
    for (qsizetype i = 0; i < bytes.size(); i += 7)
        for (const HubItem &item : stream.feed(bytes.mid(i, 7)))
            if (board.apply(item) == RaceBoard::Change::Saved)
                ++saved;
    QCOMPARE(saved, 1);
    const RaceSnapshot &race = board.snapshot();
    QCOMPARE(race.lanes[0].celular, QString("11987654321"));
    QCOMPARE(race.lanes[0].velParc1, QString("150,1"));
    QCOMPARE(race.lanes[1].velocidade, QString("160,0"));
    QCOMPARE(race.lanes[1].bateria, QString("1"));
    QCOMPARE(race.fase, QString("Largada"));

    QCOMPARE(driver_message::compose(race, 0), kLaneA);
    const QString b = driver_message::compose(race, 1);
    QVERIFY(b.startsWith("Olá, MARIA! Seu resultado na pista B (direita):"));
    QVERIFY(b.contains("Bateria: 1\n"));
    QVERIFY(b.contains("Tempo de pista: 12.670 s\n"));
    QVERIFY(b.contains("Passagem: desclassificada (tempo de pista abaixo do mínimo da categoria)\n"));
    QVERIFY(b.endsWith("Posição na categoria: 5º"));
    QVERIFY(!b.contains("venceu"));
}

void TestEnvioWhatsapp::novaClearsLanesKeepsCategory()
{
    RaceBoard board;
    for (const QString &m : oneRun())
        board.apply(HubStream::split(m.chopped(1)));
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
    const QString entry = driver_message::outboxEntry(when, run, 1, "Olá, MARIA!");
    QCOMPARE(entry, QString("--- 01/05/2024 14:03:22 | para: 11987654321 | pista B ---\nOlá, MARIA!\n\n"));
    QVERIFY(driver_message::appendToOutbox(path, entry));
    QVERIFY(driver_message::appendToOutbox(path, entry));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), entry + entry);
    QVERIFY(!driver_message::appendToOutbox(dir.filePath("nao/existe.txt"), entry));
}

void TestEnvioWhatsapp::realSenderAgainstHub()
{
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
        ini.setValue("hub/reconectar_ms", 200);
    }
    QProcess sender;
    sender.setProcessChannelMode(QProcess::ForwardedChannels);
    sender.start(copy, {});
    QVERIFY(sender.waitForStarted());

    QTRY_COMPARE_WITH_TIMEOUT(lights, QList<bool>{true}, 10000);

    hub::enviaMensagens(oneRun());
    QFile outbox(dir.filePath("saida_whatsapp.txt"));
    QTRY_VERIFY_WITH_TIMEOUT(outbox.exists() && outbox.size() > 0, 10000);
    QVERIFY(outbox.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(outbox.readAll());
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
    QTRY_COMPARE_WITH_TIMEOUT(lights, (QList<bool>{true, true, false}), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(sender.state(), QProcess::NotRunning, 5000);
    QCOMPARE(sender.exitStatus(), QProcess::NormalExit);
}

QTEST_MAIN(TestEnvioWhatsapp)
#include "tst_enviowhatsapp.moc"
