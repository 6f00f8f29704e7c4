/*
 * Drives ControllerProtocol with raw controller bytes and checks everything it reports. Probe
 * connects to each outgoing signal and records, in arrival order, hub messages, controller
 * commands, monitor updates, errors, panel-3 text, scoreboard timer letters and
 * animation/diagnostic counts. Each test feeds a byte stream, sometimes split into pieces, then
 * compares those records with the display texts and lamps, per-lane LaneValues, start buttons and
 * run log. init points the program folder at a fresh temporary directory and pins the clock so log
 * lines and file names are predictable; cleanup undoes both. The last RunLog tests exercise the
 * log directly, including its memory bound and a failed write.
 */
#include "Clock.h"
#include "ControllerProtocol.h"
#include "ErrorHook.h"
#include "FullDisk.h"
#include "ProgramFolder.h"
#include "RunLog.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Everything the protocol tells the outside, recorded in order.
struct Probe {
    // The protocol under test. Every other member records one of its signals, so each new Probe
    // starts with an empty history.
    ControllerProtocol p;
    // Each entry is key, colon, value and a trailing @, or key plus @ for bare messages, so tests
    // compare whole strings such as "RA:0.512@".
    QStringList hub;       // as the hub would send them
    QStringList commands;  // written to the controller
    QStringList monitors;
    QStringList errors;
    // Only panel 3 is kept; the lambda in the constructor drops text for every other panel.
    QStringList panel3;
    // One character per timer start, the lane letter, so "AB" means lane A's timer started before
    // lane B's.
    QString timers;
    // Counts emissions only; these signals carry no arguments.
    int treeStarts = 0;
    int diagnosticClears = 0;

    Probe()
    {
        // Connections are made in the constructor, before any feed, so nothing emitted by a test's
        // first bytes is missed.
        QObject::connect(&p, &ControllerProtocol::hubMessage, [this](const QString &k, const QString &v) {
            hub << k + QLatin1Char(':') + v + QLatin1Char('@');
        });
        QObject::connect(&p, &ControllerProtocol::hubBareMessage,
                         [this](const QString &k) { hub << k + QLatin1Char('@'); });
        QObject::connect(&p, &ControllerProtocol::command, [this](const QString &c) { commands << c; });
        QObject::connect(&p, &ControllerProtocol::monitorUpdate, [this](const QString &c) { monitors << c; });
        QObject::connect(&p, &ControllerProtocol::errorOccurred, [this](const QString &e) { errors << e; });
        QObject::connect(&p, &ControllerProtocol::statusPanelText, [this](int panel, const QString &t) {
            if (panel == 3)
                panel3 << t;
        });
        QObject::connect(&p, &ControllerProtocol::startTotalPlacarTimer, [this](QChar l) { timers += l; });
        QObject::connect(&p, &ControllerProtocol::treeAnimationStart, [this] { ++treeStarts; });
        QObject::connect(&p, &ControllerProtocol::diagnosticCleared, [this] { ++diagnosticClears; });
    }
    // Bytes go through unchanged; a chunk may end mid-line, and the protocol keeps the unfinished
    // tail in its buffer.
    void feed(const QByteArray &bytes) { p.feed(bytes); }
    // Reads a display text by control name, e.g. text("lblRA").
    QString text(const char *control) { return p.display().text(QLatin1String(control)); }
};

// "A.REACAO" -> that value of lane A.
double column(ControllerProtocol &p, const QString &name)
{
    // The first character picks the lane and everything from index 2 picks the column, so "B.T100"
    // reads lane B's T100; the character at index 1 is skipped without a check.
    const LaneValues &v = p.lane(name.at(0));
    const QString c = name.mid(2);
    if (c == QLatin1String("REACAO")) return v.REACAO;
    if (c == QLatin1String("TPES")) return v.TPES;
    if (c == QLatin1String("T50")) return v.T50;
    if (c == QLatin1String("T100")) return v.T100;
    if (c == QLatin1String("TVEL_FINAL")) return v.TVEL_FINAL;
    if (c == QLatin1String("TPISTA")) return v.TPISTA;
    if (c == QLatin1String("TFINAL")) return v.TFINAL;
    if (c == QLatin1String("VEL_FINAL")) return v.VEL_FINAL;
    if (c == QLatin1String("VEL_PARC1")) return v.VEL_PARC1;
    if (c == QLatin1String("VEL_PARC2")) return v.VEL_PARC2;
    if (c == QLatin1String("VEL_INICIAL")) return v.VEL_INICIAL;
    // An unlisted column aborts the whole test run instead of returning a value.
    qFatal("unknown column %s", qPrintable(name));
}

// One whole run as a controller sends it.
const QByteArray kRun =
    "versao:4.5\r\nMODO-DRAG\r\nAlinhar\r\nDesligouLampadas\r\nLargada\r\n"
    "RB0.498\r\nRA0.601\r\nPB1.979\r\nPA2.139\r\nLB3.997\r\nVBB97.36\r\nLA4.146\r\nVBA96.92\r\n"
    "CB6.224\r\nVCB132.68\r\nCA6.345\r\nVCA140.28\r\nTB0.195\r\nTA0.211\r\nBJ9.680\r\n"
    "VAB185.02\r\nFB10.178\r\nAJ9.773\r\nVAA170.81\r\nFA10.374\r\nfim\r\nstop\r\n";

}  // namespace

// Each private slot is one test; a slot ending in _data supplies rows for the slot of the same
// name, which then runs once per row with a fresh Probe.
class TestControllerProtocol : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Resetting deletes the previous test's directory, so a log file written by one test
        // cannot satisfy another's existence check.
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        // Run-log files are written under this folder, which stopWritesTheRunLog and the blocker
        // file in stopWithUnwritableFolderIsReported depend on.
        setProgramFolder(m_dir->path());
        // A fixed clock makes every run-log line start with the same time stamp and fixes the log
        // file's subfolder and name.
        clock_source::set([] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); });
    }
    void cleanup()
    {
        // An empty function restores the normal clock for whatever runs after this test.
        clock_source::set({});
        setProgramFolder(QString());
    }

    // One controller input per row: the display field it sets and the text shown there, the lane
    // column and the number stored, and the exact hub and monitor messages expected.
    void valueRows_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("column");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QStringList>("hub");
        QTest::addColumn<QStringList>("monitors");

        // RA rounds the shown and sent text to three decimals, 12.3456 -> 12.346, while the stored
        // value keeps every digit.
        QTest::newRow("RA point form") << QByteArray("RA12.3456\n") << "lblRA" << "12.346" << "A.REACAO" << 12.3456 << QStringList{"RA:12.346@"} << QStringList{"RA"};
        QTest::newRow("RA with CR LF") << QByteArray("RA0.512\r\n") << "lblRA" << "0.512" << "A.REACAO" << 0.512 << QStringList{"RA:0.512@"} << QStringList{"RA"};
        // Unlike RA, RB's text is shown and sent as received, four decimals and all.
        QTest::newRow("RB as received") << QByteArray("RB0.5125\n") << "lblRB" << "0.5125" << "B.REACAO" << 0.5125 << QStringList{"RB:0.5125@"} << QStringList{"RB"};
        QTest::newRow("PA") << QByteArray("PA2.1234\n") << "lblPA" << "2.123" << "A.TPES" << 2.1234 << QStringList{"PA:2.123@"} << QStringList{"PA"};
        QTest::newRow("PB point form") << QByteArray("PB2.1234\n") << "lblPB" << "2.123" << "B.TPES" << 2.1234 << QStringList{"PB:2.123@"} << QStringList{"PB"};
        // LA stores the rounded value as well: 4.1235 shows and stores as 4.124.
        QTest::newRow("LA rounded") << QByteArray("LA4.1235\n") << "lbl50A" << "4.124" << "A.T50" << 4.124 << QStringList{"LA:4.124@"} << QStringList{"LA"};
        QTest::newRow("LB rounded") << QByteArray("LB4.0004\n") << "lbl50B" << "4.000" << "B.T50" << 4.0 << QStringList{"LB:4.000@"} << QStringList{"LB"};
        // CA shows its text as received, but CB below rounds to three decimals.
        QTest::newRow("CA read, as received") << QByteArray("CA6.3456\n") << "lbl100A" << "6.3456" << "A.T100" << 6.3456 << QStringList{"CA:6.3456@"} << QStringList{"CA"};
        QTest::newRow("CB rounded") << QByteArray("CB6.3456\n") << "lbl100B" << "6.346" << "B.T100" << 6.346 << QStringList{"CB:6.346@"} << QStringList{"CB"};
        // TA and TB set the display and the value but send nothing to the hub or the monitor;
        // TB0.19551 rounds to 0.196.
        QTest::newRow("TA no hub") << QByteArray("TA0.2114\n") << "lblVA" << "0.211" << "A.TVEL_FINAL" << 0.211 << QStringList{} << QStringList{};
        QTest::newRow("TB no hub") << QByteArray("TB0.19551\n") << "lblVB" << "0.196" << "B.TVEL_FINAL" << 0.196 << QStringList{} << QStringList{};
        // Track-time keys reach the hub under TPA/TPB rather than their own key, and no monitor
        // update is made.
        QTest::newRow("AJ as received") << QByteArray("AJ9.7731\n") << "lblPistaA" << "9.7731" << "A.TPISTA" << 9.7731 << QStringList{"TPA:9.7731@"} << QStringList{};
        QTest::newRow("BJ as received") << QByteArray("BJ9.68\n") << "lblPistaB" << "9.68" << "B.TPISTA" << 9.68 << QStringList{"TPB:9.68@"} << QStringList{};
        // Speeds show one decimal after a comma, 150.26 -> 150,3, and go to the hub as VA rather
        // than VAA.
        QTest::newRow("VAA speed form") << QByteArray("VAA150.26\n") << "lblVA" << "150,3" << "A.VEL_FINAL" << 150.26 << QStringList{"VA:150,3@"} << QStringList{"VAA"};
        // Final and first partial speeds under 5 are stored and shown as zero; the VCA row shows
        // the second partial speed is kept at 3.2.
        QTest::newRow("VAA below 5") << QByteArray("VAA3.2\n") << "lblVA" << "0,0" << "A.VEL_FINAL" << 0.0 << QStringList{"VA:0,0@"} << QStringList{"VAA"};
        QTest::newRow("VBA below 5") << QByteArray("VBA4.99\n") << "lblVBA" << "0,0" << "A.VEL_PARC1" << 0.0 << QStringList{"VBA:0,0@"} << QStringList{};
        QTest::newRow("VCA kept below 5") << QByteArray("VCA3.2\n") << "lblVCA" << "3,2" << "A.VEL_PARC2" << 3.2 << QStringList{"VCA:3,2@"} << QStringList{};
        QTest::newRow("VAB") << QByteArray("VAB185.02\n") << "lblVB" << "185,0" << "B.VEL_FINAL" << 185.02 << QStringList{"VB:185,0@"} << QStringList{"VAB"};
        QTest::newRow("VBB") << QByteArray("VBB97.36\n") << "lblVBB" << "97,4" << "B.VEL_PARC1" << 97.36 << QStringList{"VBB:97,4@"} << QStringList{};
        QTest::newRow("VCB") << QByteArray("VCB132.68\n") << "lblVCB" << "132,7" << "B.VEL_PARC2" << 132.68 << QStringList{"VCB:132,7@"} << QStringList{};
        // A total under 60 s keeps three decimals with a comma: 12.345 -> 12,345.
        QTest::newRow("FA comma form") << QByteArray("RA0.512\r\nFA12.345\r\n") << "lblFA" << "12,345" << "A.TFINAL" << 12.345 << QStringList{"RA:0.512@", "FA:12,345@"} << QStringList{"RA", "FA"};
        // A total of 60 s or more is shown as minutes and seconds: 62.345 becomes 1:2,345.
        QTest::newRow("FA minutes") << QByteArray("FA62.345\n") << "lblFA" << "1:2,345" << "A.TFINAL" << 62.345 << QStringList{"FA:1:2,345@"} << QStringList{"FA"};
        // With no track time from the controller, FB's is derived as total minus reaction, 62.345
        // - 0.500 = 61.845, sent as TPB together with a zeroed VB.
        QTest::newRow("FB track from total") << QByteArray("RB0.500\nFB62.345\n") << "lblPistaB" << "61.845" << "B.TFINAL" << 62.345
                                             << QStringList{"RB:0.500@", "FB:1:2,345@", "TPB:61.845@", "VB:000.0@"} << QStringList{"RB", "FB"};
        // When BJ came first, its 9.410 is kept and sent again after FB instead of being replaced
        // by 9.912 - 0.501.
        QTest::newRow("FB keeps the controller's track time") << QByteArray("RB0.501\nBJ9.410\nFB9.912\n") << "lblPistaB" << "9.410" << "B.TPISTA" << 9.41
                                             << QStringList{"RB:0.501@", "TPB:9.410@", "FB:9,912@", "TPB:9.410@", "VB:000.0@"} << QStringList{"RB", "FB"};
        // A bare QA line is a jump start; the reaction stays at 0.
        QTest::newRow("QA jump start") << QByteArray("QA\r\n") << "lblStatusA" << "Queimou" << "A.REACAO" << 0.0 << QStringList{"statusA:Queimou@"} << QStringList{"QA"};
        QTest::newRow("QB jump start") << QByteArray("QB\n") << "lblStatusB" << "Queimou" << "B.REACAO" << 0.0 << QStringList{"statusB:Queimou@"} << QStringList{"QB"};
        // QA followed by more text is not a jump start, so the status label keeps its default
        // text.
        QTest::newRow("QA1 is no jump") << QByteArray("QA1\n") << "lblStatusA" << "Status A" << "A.REACAO" << 0.0 << QStringList{} << QStringList{};
        // An unknown key changes nothing but is still logged, as the line count check in valueRows
        // requires.
        QTest::newRow("unknown key") << QByteArray("ZZ12.3\n") << "lblRA" << "00.000" << "A.REACAO" << 0.0 << QStringList{} << QStringList{};
    }
    void valueRows()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, field);
        QFETCH(QString, shown);
        QFETCH(QString, column);
        QFETCH(double, stored);
        QFETCH(QStringList, hub);
        QFETCH(QStringList, monitors);

        Probe probe;
        probe.feed(input);
        QCOMPARE(probe.p.display().text(field), shown);
        // QCOMPARE on doubles is fuzzy, so parsed values like 0.512 match the literals without
        // exact binary equality.
        QCOMPARE(column_(probe.p, column), stored);
        QCOMPARE(probe.hub, hub);
        QCOMPARE(probe.monitors, monitors);
        QVERIFY(probe.errors.isEmpty());
        // Every row ends with a line feed, so nothing may be left waiting in the buffer.
        QVERIFY(probe.p.buffer().isEmpty());
        // Every line is in the run log, matched or not.
        QCOMPARE(probe.p.runLog().lines().size(), input.count('\n'));
        // Each log line starts with the fixed clock's time and a # separator.
        QVERIFY(probe.p.runLog().lines().last().startsWith(QLatin1String("07:08:09#")));
    }

    void jumpStartLightsRedLamp()
    {
        Probe probe;
        probe.feed("QB\n");
        // S marks the lane that jumped; lane A keeps N, its starting value.
        QCOMPARE(probe.p.laneB().queimou, QStringLiteral("S"));
        QCOMPARE(probe.p.display().lamp(QStringLiteral("spQB")), LiveDisplay::red);
        QCOMPARE(probe.p.laneA().queimou, QStringLiteral("N"));
    }

    void totalOnScoreboardTimers()
    {
        Probe probe;
        probe.feed("AJ9.1\nFA9.5\nBJ9.2\nFB9.6\n");
        // With the scoreboard-total option off, no timer starts even though both lanes finished.
        QCOMPARE(probe.timers, QString());
        // setTotalPlacar takes an S flag, like queimou.
        probe.p.setTotalPlacar(QStringLiteral("S"));
        probe.feed("AJ9.1\nFA9.5\nBJ9.2\nFB9.6\n");
        // Lane A's timer follows its track time, lane B's its total.
        QCOMPARE(probe.timers, QStringLiteral("AB"));
    }

    void rollingStart_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("velMax");
        QTest::addColumn<QString>("lane");
        QTest::addColumn<int>("velInicial");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("queimou");

        // With rolling start, RA0.400 then PA0.250 gives an initial speed of 144, and lane A's
        // 60-foot label shows that speed; a maximum of 200 keeps the lane clear, 140 marks it as
        // jumped.
        QTest::newRow("A speed") << QByteArray("RA0.400\nPA0.250\n") << 200 << "A" << 144 << "144" << "N";
        QTest::newRow("A too fast") << QByteArray("RA0.400\nPA0.250\n") << 140 << "A" << 144 << "144" << "S";
        // When the 60-foot time comes before the reaction, no speed is computed and the label
        // keeps its reset text.
        QTest::newRow("A 60 ft before reaction") << QByteArray("PA0.250\nRA0.400\n") << 140 << "A" << 0 << "00.000" << "N";
        // Lane B still computes 144 and jumps at a maximum of 140, but its label keeps the time
        // text as received.
        QTest::newRow("B keeps text as received") << QByteArray("RB0.400\nPB0.2500\n") << 140 << "B" << 144 << "0.2500" << "S";
    }
    void rollingStart()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, velMax);
        QFETCH(QString, lane);
        QFETCH(int, velInicial);
        QFETCH(QString, shown);
        QFETCH(QString, queimou);

        Probe probe;
        // Set before feeding, since the speed is worked out as the PA/PB line arrives.
        probe.p.setRollingStart(true, velMax);
        probe.feed(input);
        const QChar l = lane.at(0);
        QCOMPARE(probe.p.lane(l).VEL_INICIAL, velInicial);
        QCOMPARE(probe.p.display().text(QStringLiteral("lblP") + l), shown);
        QCOMPARE(probe.p.lane(l).queimou, queimou);
        // The status label follows the flag: the jump text when S, otherwise "Status " plus the
        // lane letter.
        QCOMPARE(probe.p.display().text(QStringLiteral("lblStatus") + l),
                 queimou == QLatin1String("S") ? QStringLiteral("Queimou") : QStringLiteral("Status ") + l);
    }

    // Starting from buttons unlike any notice's, each notice sets exactly its part.
    void noticeButtons_data()
    {
        // Each row gives the button state after one notice; x, 0, false, y and true in a column
        // mean that part kept the starting value set in noticeButtons.
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("alinhar");
        QTest::addColumn<int>("image");
        QTest::addColumn<bool>("alinharEnabled");
        QTest::addColumn<QString>("largada");
        QTest::addColumn<bool>("largadaEnabled");

        // SysOK only enables the Alinhar button; image 0 equals the starting value.
        QTest::newRow("SysOK") << QByteArray("SysOK") << "x" << 0 << true << "y" << false;
        QTest::newRow("nao_alinhar") << QByteArray("nao_alinhar") << "x" << 7 << true << "y" << false;
        // stop sets the Check caption with image 12 and enables both buttons.
        QTest::newRow("stop") << QByteArray("stop") << "Check" << 12 << true << "y" << true;
        QTest::newRow("recebeu_stop older") << QByteArray("recebeu_stop") << "Alinhar" << 7 << true << "Largada" << false;
        // recebeu_stop and Largada depend on the version: 4.31 or 4.5, even with build text after
        // it, counts as newer and gives Check with image 12; 4.3, no version line or a non-number
        // gives Alinhar with image 7.
        QTest::newRow("recebeu_stop newer") << QByteArray("versao:4.5\nrecebeu_stop") << "Check" << 12 << true << "Largada" << false;
        QTest::newRow("DesligouLampadas") << QByteArray("DesligouLampadas") << "x" << 0 << false << "Abortar" << true;
        QTest::newRow("Alinhar") << QByteArray("Alinhar") << "Abortar" << 1 << false << "Largada" << true;
        QTest::newRow("PistaFechadaON") << QByteArray("PistaFechadaON") << "x" << 0 << false << "Abortar" << true;
        QTest::newRow("PistaFechadaOFF") << QByteArray("PistaFechadaOFF") << "x" << 0 << false << "Abortar" << true;
        QTest::newRow("e_AJ-HIGH") << QByteArray("e_AJ-HIGH") << "Alinhar" << 7 << false << "y" << true;
        QTest::newRow("e_BJ-LOW") << QByteArray("e_BJ-LOW") << "Alinhar" << 7 << false << "y" << true;
        QTest::newRow("fim") << QByteArray("fim") << "Alinhar" << 7 << false << "y" << true;
        QTest::newRow("Largada older") << QByteArray("Largada") << "Alinhar" << 7 << false << "y" << false;
        QTest::newRow("Largada newer") << QByteArray("versao:4.31\nLargada") << "Check" << 12 << false << "y" << false;
        QTest::newRow("Largada newer with a build text") << QByteArray("versao:4.5 build 2024-05-01\nLargada") << "Check" << 12 << false << "y" << false;
        QTest::newRow("Largada version 4.3 is older") << QByteArray("versao:4.3\nLargada") << "Alinhar" << 7 << false << "y" << false;
        QTest::newRow("Largada version not a number") << QByteArray("versao:x\nLargada") << "Alinhar" << 7 << false << "y" << false;
        // A notice with other text before it is not recognised, so every part stays as set.
        QTest::newRow("notice inside a line") << QByteArray("xSysOK") << "x" << 0 << false << "y" << true;
    }
    void noticeButtons()
    {
        QFETCH(QByteArray, input);
        Probe probe;
        StartButtons odd;
        odd.alinharCaption = QStringLiteral("x");
        odd.alinharImage = 0;
        odd.alinharEnabled = false;
        odd.largadaCaption = QStringLiteral("y");
        odd.largadaEnabled = true;
        probe.p.setButtons(odd);
        probe.feed(input);  // acted on without a line feed
        const StartButtons &b = probe.p.buttons();
        // QTEST compares against the current row's column of the given name.
        QTEST(b.alinharCaption, "alinhar");
        QTEST(b.alinharImage, "image");
        QTEST(b.alinharEnabled, "alinharEnabled");
        QTEST(b.largadaCaption, "largada");
        QTEST(b.largadaEnabled, "largadaEnabled");
    }

    void alinharNotice()
    {
        Probe probe;
        // Half a notice leaves the protocol waiting: no command goes out until the last two
        // characters arrive in a later chunk.
        probe.feed("QA\nAlinh");
        QVERIFY(probe.commands.isEmpty());
        probe.feed("ar");
        // Alinhar answers the controller with a Largada command, tells the hub, lights the blue
        // lamp and darkens lane A's jump lamp lit by QA.
        QCOMPARE(probe.commands, QStringList{"Largada"});
        QCOMPARE(probe.hub.last(), QStringLiteral("Alinhar:s@"));
        // The notice is consumed without a line feed, so the buffer is empty even though no
        // newline came.
        QVERIFY(probe.p.buffer().isEmpty());
        QCOMPARE(probe.p.display().lamp(QStringLiteral("spAzul")), LiveDisplay::blue);
        QCOMPARE(probe.p.display().lamp(QStringLiteral("spQA")), LiveDisplay::dark);
        QCOMPARE(probe.monitors.last(), QStringLiteral("Alinhar"));
    }

    void pistaFechadaCommands()
    {
        Probe probe;
        probe.feed("PistaFechadaON\r\n");
        // PistaFechadaON sends two commands, one per lane, and one hub message.
        QCOMPARE(probe.commands, (QStringList{"XAPISTA@", "XBFECHADA@"}));
        QCOMPARE(probe.hub, QStringList{"Pista_Fechada:s@"});
        probe.commands.clear();
        // OFF sends four commands and nothing to the hub, so the hub still holds only ON's
        // message.
        probe.feed("PistaFechadaOFF\r\n");
        QCOMPARE(probe.commands, (QStringList{"XA@", "XB@", "YAKIV@", "YBMOREV@"}));
        QCOMPARE(probe.hub.size(), 1);
    }

    void largadaNoticeClearsTheRun()
    {
        Probe probe;
        // Fills lane A with values of every kind and gives lane B a jump start before the notice.
        probe.feed("versao:4.5\nRA0.5\nPA2.1\nLA4.1\nCA6.2\nTA0.2\nAJ9.1\nVAA150\nVBA90\nFA9.6\nQB\n");
        // Set by hand, since no rolling start is configured here.
        probe.p.laneA().VEL_INICIAL = 120;
        probe.hub.clear();
        probe.feed("Largada\r\n");
        const LaneValues &a = probe.p.laneA();
        // Largada zeroes reaction, 60-foot, total, 100 and initial speed; the checks after the
        // comment show what it leaves.
        QCOMPARE(a.REACAO, 0.0);
        QCOMPARE(a.TPES, 0.0);
        QCOMPARE(a.TFINAL, 0.0);
        QCOMPARE(a.T100, 0.0);
        QCOMPARE(a.VEL_INICIAL, 0);
        // Left for the new values to replace.
        QCOMPARE(a.T50, 4.1);
        QCOMPARE(a.TVEL_FINAL, 0.2);
        QCOMPARE(a.TPISTA, 9.1);
        QCOMPARE(a.VEL_FINAL, 150.0);
        // Lane B's flag becomes empty, not N as clearForNewRun sets it.
        QCOMPARE(probe.p.laneB().queimou, QString());
        QCOMPARE(probe.text("lblRA"), QStringLiteral("00.000"));
        QCOMPARE(probe.text("lblPistaA"), QStringLiteral("00.000"));
        QCOMPARE(probe.text("lblVA"), QStringLiteral("000"));
        QCOMPARE(probe.text("lblStatusB"), QString());
        // Two hub messages: a keyed one and a bare one.
        QCOMPARE(probe.hub, (QStringList{"Largada:s@", "Largada@"}));
        // The notice also starts the tree animation once, turns spAA1 yellow and darkens lane B's
        // jump lamp.
        QCOMPARE(probe.treeStarts, 1);
        QCOMPARE(probe.p.display().lamp(QStringLiteral("spAA1")), LiveDisplay::yellow);
        QCOMPARE(probe.p.display().lamp(QStringLiteral("spQB")), LiveDisplay::dark);
        QCOMPARE(probe.monitors.last(), QStringLiteral("Largada"));
    }

    // Each row gives the totals fed after Largada, the winner message expected, whether lane B has
    // a car, and lane A's dial in milliseconds.
    void fimWinner_data()
    {
        QTest::addColumn<QByteArray>("totals");
        QTest::addColumn<QStringList>("winner");
        QTest::addColumn<bool>("carroB");
        QTest::addColumn<int>("dialA");
        QTest::newRow("A faster") << QByteArray("FA9.5\nFB9.6\n") << QStringList{"GanhaA:s@"} << true << 0;
        QTest::newRow("B faster") << QByteArray("FA9.7\nFB9.6\n") << QStringList{"GanhaB:s@"} << true << 0;
        QTest::newRow("equal") << QByteArray("FA9.6\nFB9.6\n") << QStringList{} << true << 0;
        // A lane whose total never came has not finished: it does not win.
        QTest::newRow("only A finished") << QByteArray("FA9.5\n") << QStringList{"GanhaA:s@"} << true << 0;
        QTest::newRow("only B finished") << QByteArray("FB12.5\n") << QStringList{"GanhaB:s@"} << true << 0;
        QTest::newRow("neither finished") << QByteArray("") << QStringList{} << true << 0;
        // Lane A's jump makes B the winner despite A's lower total.
        QTest::newRow("jump start loses to the slower car") << QByteArray("QA\r\nFA9.5\nFB9.6\n")
                                                            << QStringList{"GanhaB:s@"} << true << 0;
        QTest::newRow("car alone is told nothing") << QByteArray("FA9.5\n") << QStringList{} << false << 0;
        // A's tree was held 0.2 s: its 9.5 crossed at 9.7, after B's 9.6.
        QTest::newRow("handicap: first across the line") << QByteArray("FA9.5\nFB9.6\n") << QStringList{"GanhaB:s@"}
                                                         << true << 200;
    }
    void fimWinner()
    {
        QFETCH(QByteArray, totals);
        QFETCH(QStringList, winner);
        QFETCH(bool, carroB);
        QFETCH(int, dialA);
        Probe probe;
        // With no car in lane B there is no opponent, so no winner is announced.
        probe.p.laneB().carro = carroB;
        probe.p.laneA().dialMs = dialA;
        // Largada clears the run first, so only this row's totals count.
        probe.feed("Largada\r\n" + totals);
        probe.hub.clear();
        // The first two characters of fim do nothing on their own.
        probe.feed("fi");
        QVERIFY(probe.hub.isEmpty());
        probe.feed("m");  // acted on at its third character
        QCOMPARE(probe.hub, winner);
        QVERIFY(probe.p.buffer().isEmpty());
        const int lines = probe.p.runLog().lines().size();
        // The line feed after fim still makes a log line holding only the time stamp, since the
        // notice text was consumed at its third character.
        probe.feed("\r\n");
        QCOMPARE(probe.p.runLog().lines().size(), lines + 1);
        QCOMPARE(probe.p.runLog().lines().last(), QStringLiteral("07:08:09#"));
        QCOMPARE(probe.monitors.last(), QStringLiteral("fim"));
    }

    void sensors_data()
    {
        // Each row gives notices and the lamps that must end in one colour; later notices override
        // earlier ones, so BPS-HIGH then BPS-LOW leaves silver.
        QTest::addColumn<QByteArray>("notice");
        QTest::addColumn<QStringList>("shapes");
        QTest::addColumn<QString>("colour");
        QTest::newRow("APS-HIGH") << QByteArray("APS-HIGH") << QStringList{"spPSA1", "spPSA2"} << "yellow";
        QTest::newRow("BPS-LOW") << QByteArray("BPS-HIGH\nBPS-LOW") << QStringList{"spPSB1", "spPSB2"} << "silver";
        QTest::newRow("e_AA-HIGH") << QByteArray("e_AA-HIGH") << QStringList{"spEAA1", "spEAA2"} << "yellow";
        QTest::newRow("e_BA-HIGH") << QByteArray("e_BA-HIGH") << QStringList{"spEBA1", "spEBA2"} << "yellow";
        QTest::newRow("e_AB-HIGH") << QByteArray("e_AB-HIGH") << QStringList{"spQA"} << "red";
        // e_BB-LOW after HIGH leaves spQB with an empty colour string.
        QTest::newRow("e_BB-LOW") << QByteArray("e_BB-HIGH\ne_BB-LOW") << QStringList{"spQB"} << "";
        QTest::newRow("e_AC-HIGH") << QByteArray("e_AC-HIGH") << QStringList{"spE_AC"} << "red";
        QTest::newRow("e_AI-LOW") << QByteArray("e_AI-LOW") << QStringList{"spE_AI"} << "lime";
        QTest::newRow("e_BG-HIGH") << QByteArray("e_BG-HIGH") << QStringList{"spE_BG"} << "red";
        QTest::newRow("e_BE-HIGH") << QByteArray("e_BE-HIGH") << QStringList{"spE_BE"} << "red";
        // LOW does not change spE_BE, so it stays red from the HIGH.
        QTest::newRow("e_BE-LOW unknown") << QByteArray("e_BE-HIGH\ne_BE-LOW") << QStringList{"spE_BE"} << "red";
        QTest::newRow("e_AJ-HIGH") << QByteArray("e_AJ-HIGH") << QStringList{"spE_AJ"} << "red";
        QTest::newRow("e_BJ-LOW") << QByteArray("e_BJ-LOW") << QStringList{"spE_BJ"} << "lime";
    }
    void sensors()
    {
        QFETCH(QByteArray, notice);
        QFETCH(QStringList, shapes);
        QFETCH(QString, colour);
        Probe probe;
        probe.feed(notice);
        for (const QString &shape : shapes)
            QCOMPARE(probe.p.display().lamp(shape), colour);
    }

    void endSensorStandsInTrackTime()
    {
        Probe probe;
        probe.feed("e_AJ-HIGH\r\n");
        // An end-sensor HIGH puts 1.0 in the track time; LOW after HIGH sets it to 0.0, and a real
        // AJ value replaces it.
        QCOMPARE(probe.p.laneA().TPISTA, 1.0);
        probe.feed("e_BJ-HIGH\r\ne_BJ-LOW\r\n");
        QCOMPARE(probe.p.laneB().TPISTA, 0.0);
        probe.feed("AJ9.5\r\n");
        QCOMPARE(probe.p.laneA().TPISTA, 9.5);
    }

    void modesAndVersion()
    {
        Probe probe;
        // Before any versao line the version reads "0" and the controller counts as older.
        QCOMPARE(probe.p.versaoControlador(), QStringLiteral("0"));
        QVERIFY(!probe.p.isNewerController());
        const std::pair<const char *, const char *> modes[] = {
            {"MODO-DRAG", "DRAG"}, {"MODO-Handicap", "HANDICAP"}, {"MODO-OUTLAW", "OUTLAW"}, {"MODO-PRO", "PRO"}};
        for (const auto &[notice, label] : modes) {
            probe.feed(QByteArray(notice) + "\r\n");
            // Each mode notice sets the tree-mode label; the last one fed wins.
            QCOMPARE(probe.text("lblTreeMode"), QLatin1String(label));
        }
        probe.feed("versao:4.5\r\n");
        QCOMPARE(probe.p.versaoControlador(), QStringLiteral("4.5"));
        // The version also goes to status panel 3.
        QCOMPARE(probe.panel3.last(), QStringLiteral("4.5"));
        QVERIFY(probe.p.isNewerController());
        // A firmware text past the longest notice is kept whole; its number decides the kind.
        probe.feed("versao:4.2 build 2024-05-01 rev 7\r\n");
        QCOMPARE(probe.p.versaoControlador(), QStringLiteral("4.2 build 2024-05-01 rev 7"));
        QCOMPARE(probe.panel3.last(), QStringLiteral("4.2 build 2024-05-01 rev 7"));
        QVERIFY(!probe.p.isNewerController());
    }

    void autoStartNotices()
    {
        Probe probe;
        QList<int> items;
        // The signal carries an item index, 0 for auto and 1 for manual, as the list at the end
        // shows.
        connect(&probe.p, &ControllerProtocol::autoStartChanged, this, [&items](int i) { items << i; });
        probe.feed("START-MANUAL\r\n");  // already "NAO"
        QVERIFY(probe.commands.isEmpty());
        // A change is echoed to the controller with a trailing @; repeating the current mode sends
        // nothing, so the second START-AUTO adds no command.
        probe.feed("START-AUTO\r\n");
        QCOMPARE(probe.commands, QStringList{"START-AUTO@"});
        probe.feed("START-AUTO\r\nSTART-MANUAL\r\n");
        QCOMPARE(probe.commands, (QStringList{"START-AUTO@", "START-MANUAL@"}));
        QCOMPARE(items, (QList<int>{0, 1}));
    }

    // The same stream cut anywhere gives the same result.
    void framingAcrossChunkings()
    {
        // The reference result: the whole run in one feed.
        Probe whole;
        whole.feed(kRun);
        QVERIFY(whole.errors.isEmpty());
        QCOMPARE(whole.hub.first(), QStringLiteral("Alinhar:s@"));
        QVERIFY(whole.hub.contains(QStringLiteral("FA:10,374@")));
        // Lane B wins: its 10.178 total beats A's 10.374.
        QCOMPARE(whole.hub.last(), QStringLiteral("GanhaB:s@"));
        QCOMPARE(whole.p.laneB().TFINAL, 10.178);

        // A fixed seed, so a split pattern that fails fails on every run.
        QRandomGenerator random(42);
        for (int round = 0; round < 50; ++round) {
            Probe cut;
            for (int i = 0; i < kRun.size();) {
                // Round 0 feeds one byte at a time; other rounds use random piece sizes from 1 to
                // 24.
                const int n = round == 0 ? 1 : 1 + int(random.bounded(24));
                // mid clips at the end of the array, so the last piece may be shorter than n.
                cut.feed(kRun.mid(i, n));
                i += n;
            }
            QCOMPARE(cut.hub, whole.hub);
            QCOMPARE(cut.commands, whole.commands);
            QCOMPARE(cut.p.display().texts(), whole.p.display().texts());
            QCOMPARE(cut.p.display().lamps(), whole.p.display().lamps());
            QCOMPARE(cut.p.runLog().lines(), whole.p.runLog().lines());
            for (const char *c : {"A.REACAO", "A.TFINAL", "B.T100", "B.VEL_PARC2", "A.TVEL_FINAL"})
                QCOMPARE(column(cut.p, QLatin1String(c)), column(whole.p, QLatin1String(c)));
        }
    }

    // A bad number used to lose the rest of the read; now it is logged and
    // the next messages of the same read still count.
    void badValueKeepsTheRestOfTheRead_data()
    {
        // Each bad line follows good values for every field it touches; shown is the text left on
        // the display.
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("shown");
        // Letters leave the label at 0.400 from the earlier RA.
        QTest::newRow("letters") << QByteArray("RAabc") << "lblRA" << "0.400";
        QTest::newRow("empty") << QByteArray("CA") << "lbl100A" << "";
        // A comma or a second point is shown as received even though it cannot be stored.
        QTest::newRow("comma") << QByteArray("FB9,5") << "lblFB" << "9,5";
        QTest::newRow("two points") << QByteArray("LB1.2.3") << "lbl50B" << "1.2.3";
    }
    void badValueKeepsTheRestOfTheRead()
    {
        QFETCH(QByteArray, bad);
        QFETCH(QString, field);
        QFETCH(QString, shown);
        Probe probe;
        probe.feed("RA0.4\nCA5\nFB9.1\nLB3\n");
        // Copied before the bad line so the unchanged stored values can be checked.
        const LaneValues before = probe.p.laneA();
        probe.hub.clear();
        probe.feed(bad + "\r\nFA12.345\r\n");
        QCOMPARE(probe.errors.size(), 1);
        // The error text names the offending input, and the same text is added to the run log.
        QVERIFY(probe.errors.first().contains(QString::fromLatin1(bad)));
        QCOMPARE(probe.p.display().text(field), shown);
        QCOMPARE(probe.hub, QStringList{"FA:12,345@"});
        // The FA after the bad line in the same chunk is still applied.
        QCOMPARE(probe.p.laneA().TFINAL, 12.345);
        QCOMPARE(probe.p.laneA().REACAO, before.REACAO);
        QCOMPARE(probe.p.laneA().T100, before.T100);
        QCOMPARE(probe.p.laneB().TFINAL, 9.1);
        QCOMPARE(probe.p.laneB().T50, 3.0);
        QVERIFY(probe.p.runLog().lines().contains(probe.errors.first()));
    }

    void bufferIsBounded()
    {
        Probe probe;
        // 6000 bytes with no line feed; the buffer keeps only kMaxBuffer of them.
        probe.feed(QByteArray(3000, 'x'));
        probe.feed(QByteArray(3000, 'y'));
        QCOMPARE(probe.p.buffer().size(), ControllerProtocol::kMaxBuffer);
        probe.feed(QByteArray(3000, 'z'));
        // Overflow across these feeds is logged as one entry, which contains the text 4096.
        QCOMPARE(probe.p.runLog().lines().size(), 1);  // one line for the whole excess
        QVERIFY(probe.p.runLog().lines().first().contains(QLatin1String("4096")));
        // The line feed flushes the kept bytes as one line, then RA parses normally.
        probe.feed("\nRA0.5\n");
        QCOMPARE(probe.text("lblRA"), QStringLiteral("0.500"));
        QCOMPARE(probe.p.runLog().lines().size(), 3);
        // The flushed line is the nine-character time stamp prefix plus kMaxBuffer bytes.
        QCOMPARE(probe.p.runLog().lines().at(1).size(), 9 + ControllerProtocol::kMaxBuffer);
    }

    void bytesAboveAsciiAreWindows1252()
    {
        Probe probe;
        // Byte 0x80 is the euro sign under Windows-1252, where Latin-1 would give a control
        // character.
        probe.feed("ZZ\x80\xC7\xE3\n");
        QCOMPARE(probe.p.runLog().lines().last(), QStringLiteral("07:08:09#ZZ€Çã"));
    }

    void stopWritesTheRunLog()
    {
        Probe probe;
        // The stop notice is split so the file can be checked to be absent before its last byte.
        probe.feed("RA0.512\r\nsto");
        // The fixed clock decides the path: a dated subfolder under log2 and a file named by date
        // and time.
        const QString path = m_dir->path() + "/log2/20240506/20240506-070809.txt";
        QVERIFY(!QFile::exists(path));
        probe.feed("p");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file holds each logged line with a newline; the unfinished "sto" is not in it.
        QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("07:08:09#RA0.512\n"));
        // Written, not emptied: the save writes it again under "log".
        QCOMPARE(probe.p.runLog().lines().size(), 1);
    }

    void stopWithUnwritableFolderIsReported()
    {
        Probe probe;
        QFile blocker(m_dir->path() + "/log2");
        // A plain file named log2 makes creating the folder fail.
        QVERIFY(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
        blocker.close();
        probe.feed("stop\r\nRA0.5\r\n");
        QCOMPARE(probe.errors.size(), 1);
        // The failure is reported as a single error, and the RA after stop is still processed.
        QCOMPARE(probe.text("lblRA"), QStringLiteral("0.500"));
        QFile::remove(blocker.fileName());
    }

    // 400,000 sensor notices in one run: memory keeps a bounded tail, the
    // rest waits in a partial file, and the saved log holds every line.
    void longRunLogIsBoundedAndWhole()
    {
        RunLog log;
        // With a cap of 100 lines, most of the 1000 added lines overflow into a partial file.
        log.setMaxLines(100);
        for (int i = 0; i < 1000; ++i)
            log.addRaw(QString::number(i));
        QVERIFY(log.lines().size() <= 100);
        QVERIFY(QFile::exists(log.partialFile()));
        // allLines joins the partial file and the lines in memory, in order.
        const QStringList all = log.allLines();
        QCOMPARE(all.size(), 1000);
        QCOMPARE(all.first(), QStringLiteral("0"));
        QCOMPARE(all.last(), QStringLiteral("999"));
        // writeFile returns the path of the file it wrote under the given folder name.
        QFile file(log.writeFile(QStringLiteral("log")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().count('\n'), 1000);
        const QString partial = log.partialFile();
        // clear deletes the partial file as well as the lines in memory.
        log.clear();
        QVERIFY(!QFile::exists(partial));
        QVERIFY(log.allLines().isEmpty());
    }

    // A full disk fails the write (not only the open): reported, no file
    // pretending to hold the run, the lines kept for the next try.
    void fullDiskKeepsTheRunLog()
    {
        FullDisk disk;
        // FullDisk needs a tmpfs mount; without one the test is skipped.
        if (!disk.ok())
            QSKIP("no tmpfs mount here");
        setProgramFolder(disk.path());
        RunLog log;
        const QString line(1000, QLatin1Char('x'));
        // 200 lines of 1000 characters each.
        for (int i = 0; i < 200; ++i)
            log.addRaw(line);
        bool thrown = false;
        try {
            log.writeFile(QStringLiteral("log"));
        } catch (const VelardaError &) {
            thrown = true;
        }
        // Restored before the checks, since a failing QVERIFY returns at once and would leave the
        // program folder on the full disk.
        setProgramFolder(m_dir->path());
        QVERIFY(thrown);
        QCOMPARE(log.lines().size(), 200);
        // No log file may remain for the run; the failure message lists any that did.
        QVERIFY2(disk.files(QStringLiteral("log/20240506")).isEmpty(),
                 qPrintable(disk.files(QStringLiteral("log/20240506")).join(QLatin1Char(' '))));
    }

    void newRunKeepsTrapAndTrackTimes()
    {
        Probe probe;
        probe.feed("TA0.21\nAJ9.5\nRA0.4\nVAA150\nQA\n");
        // clearForNewRun keeps trap and track times, zeroes reaction and final speed, resets the
        // flag to N and resets the labels.
        probe.p.clearForNewRun();
        QCOMPARE(probe.p.laneA().TVEL_FINAL, 0.21);
        QCOMPARE(probe.p.laneA().TPISTA, 9.5);
        QCOMPARE(probe.p.laneA().REACAO, 0.0);
        QCOMPARE(probe.p.laneA().VEL_FINAL, 0.0);
        QCOMPARE(probe.p.laneA().queimou, QStringLiteral("N"));
        QCOMPARE(probe.text("lblVBA"), QStringLiteral("000"));
        QCOMPARE(probe.text("lblRA"), QStringLiteral("00.000"));
    }

private:
    static double column_(ControllerProtocol &p, const QString &name) { return column(p, name); }
    // Reset in init, so the previous test's directory is removed when the next test starts.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs the tests without a GUI application; the moc include supplies the meta-object for this
// file's Q_OBJECT class.
QTEST_GUILESS_MAIN(TestControllerProtocol)
#include "tst_controller_protocol.moc"
