// The station's own scoreboard texts and the public monitors, against the
// controller simulator: the total after the run, the walk-over countdown,
// the two monitor windows fed by a run, and the controller part of the
// settings window. What the boards show is read from the simulator's output.

#include "ConsoleFixture.h"

#include "CommandQueue.h"
#include "Clock.h"
#include "MonitorDigits.h"
#include "NamedQuery.h"
#include "RadioGroup.h"
#include "Scoreboards.h"
#include "TfrmCofiguracoes.h"
#include "TfrmMonitor1.h"
#include "TfrmMonitor2.h"
#include "TreeAnimation.h"
#include "WalkOverCountdown.h"

#include <QRadioButton>

namespace {

// The console with the simulator on its port, the controller's version read.
struct Pista {
    // Declared first, so it is built before the simulator, which is started in its folder.
    Console c;
    Simulator sim;
    // Records the message boxes, so tests can check what was shown instead of blocking on a
    // dialog.
    dlg::ScriptedDialogs dialogs;
    // Set when the simulator is missing; each test then calls QSKIP itself.
    bool skipped = false;
    explicit Pista(const QStringList &extra = {})
    {
        if (!sim.start(c.folder.path(), QStringList{QStringLiteral("--firmware"), QStringLiteral("4.0")} + extra)) {
            skipped = true;
            return;
        }
        QVERIFY(c.active());
        c.connectPort(sim.tty);
        QTRY_COMPARE(c.panel(3), QStringLiteral("4.0"));
    }
    Scoreboards *placares() const { return c.w->placares(); }
    WalkOverCountdown *contagem() const { return placares()->contagem(); }

    // Everything the simulator printed so far.
    QString saida()
    {
        // readAllStandardOutput drains what the process has written, so it is appended to sim.out.
        // Each call then returns everything printed since the start.
        sim.out += sim.process.readAllStandardOutput();
        return QString::fromUtf8(sim.out);
    }
    // The scoreboard lines ("placar A tempo: 00:01", ...) in the order sent.
    QStringList placar()
    {
        // Keeps the per-board lines and the lines about all boards, such as "brilho dos placares:
        // 30%", in output order.
        QStringList linhas;
        for (const QString &l : saida().split(QLatin1Char('\n')))
            if (l.startsWith(QLatin1String("placar ")) || l.contains(QLatin1String(" dos placares")) ||
                l.contains(QLatin1String(" nos placares")))
                linhas << l;
        return linhas;
    }
    // Waits until the board lines end with `ultimas`.
    bool placarTermina(const QStringList &ultimas)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000) {
            const QStringList p = placar();
            if (p.size() >= ultimas.size() && p.mid(p.size() - ultimas.size()) == ultimas)
                return true;
            QTest::qWait(10);
        }
        qWarning() << "placares:" << placar();
        return false;
    }
    // Lets the queue and the line run, then says whether any board line came.
    int novasLinhas(int antes)
    {
        // A fixed 150 ms wait, then the number of lines added since antes. For example, antes 0
        // with two new lines gives 2.
        QTest::qWait(150);
        return int(placar().size()) - antes;
    }
    void run()
    {
        // One whole run on the older firmware: F1, one click to align, wait for "Abortar", start,
        // wait for the end.
        c.key(Qt::Key_F1);
        QTest::mouseClick(c.button("btnAlinhar"), Qt::LeftButton);
        QTRY_COMPARE(c.button("btnAlinhar")->text(), QStringLiteral("Abortar"));
        QTest::mouseClick(c.button("btnLargada"), Qt::LeftButton);
        QTRY_VERIFY(c.runOver());
    }
    void monitorOption(int opcao)
    {
        // Writes the organizer's monitor option, then refreshes the query so the console reads the
        // new value before "Mini-Placar" is pressed.
        c.sql(QStringLiteral("update organizador set op_monitor=%1").arg(opcao));
        c.dm.qryOrganizador->refresh();
    }
    // A field of the live strip as the protocol set it.
    QString campo(const char *name) const
    {
        // The text the protocol keeps for a named field of the live display. Tests compare
        // monitors and boards against this rather than fixed numbers.
        return c.w->controller().protocol().display().text(QLatin1String(name));
    }
};

}  // namespace

class TestConsoleScoreboards : public QObject {
    Q_OBJECT

private slots:
    void totalReplacesTheTrackTime_data();
    void totalReplacesTheTrackTime();
    void countdownFromTwoSecondsEndsInWalkOver();
    void countdownFollowsTheSideAndStops();
    void countdownRefusesWhatCannotCount_data();
    void countdownRefusesWhatCannotCount();
    void firstMonitorFollowsARun();
    void secondMonitorFollowsEveryMessage_data();
    void secondMonitorFollowsEveryMessage();
    void secondMonitorRunJumpStartAndJeepSum();
    void monitorsReadFromAfar();
    void settingsDriveTheController();
    void scoreboardTestCountsAndWraps();
};

void TestConsoleScoreboards::totalReplacesTheTrackTime_data()
{
    // Three cases: on, off, and the null string when the setting was never chosen.
    QTest::addColumn<QString>("totalPlacar");
    QTest::newRow("total on") << QStringLiteral("S");
    QTest::newRow("total off") << QStringLiteral("N");
    QTest::newRow("never chosen") << QString();
}

void TestConsoleScoreboards::totalReplacesTheTrackTime()
{
    QFETCH(QString, totalPlacar);
    Pista t({QStringLiteral("--seed"), QStringLiteral("3")});
    if (t.skipped)
        QSKIP("simulator not built");
    // Set before the run, so the finish decides whether the total timers start.
    t.c.w->controller().protocol().setTotalPlacar(totalPlacar);
    QTimer *a = t.placares()->tmrTotalPlacarA;
    QTimer *b = t.placares()->tmrTotalPlacarB;
    // Each lane's total is shown once, 3 s after the run, by its own single-shot timer.
    QVERIFY(a->isSingleShot() && a->interval() == 3000 && b->interval() == 3000);
    t.run();
    const bool on = totalPlacar == QLatin1String("S");
    // Only "S" starts the timers. "N" and the null string behave alike.
    QCOMPARE(a->isActive(), on);
    QCOMPARE(b->isActive(), on);
    if (!on) {
        // Passes when no line came or none of them carries a time.
        QCOMPARE(t.novasLinhas(0) > 0 && t.placar().join(QLatin1Char('\n')).contains(QLatin1String(" tempo:")), false);
        return;
    }
    // Three seconds on: the timer slots, as the timers would call them.
    t.placares()->tmrTotalPlacarATimer();
    t.placares()->tmrTotalPlacarBTimer();
    QVERIFY(!a->isActive() && !b->isActive());
    // The last two board lines must be lane A's then lane B's total, in the same text as the live
    // fields.
    QVERIFY(t.placarTermina({QStringLiteral("placar A tempo: ") + t.campo("lblFA"),
                             QStringLiteral("placar B tempo: ") + t.campo("lblFB")}));
    QVERIFY(t.campo("lblFA").contains(QLatin1Char(',')));  // the live minutes form
}

void TestConsoleScoreboards::countdownFromTwoSecondsEndsInWalkOver()
{
    Pista t;
    if (t.skipped)
        QSKIP("simulator not built");
    WalkOverCountdown *k = t.contagem();
    // Idle state: five minutes, no side chosen, and a one-second tick.
    QCOMPARE(k->edtContagem->text(), QStringLiteral("05:00"));
    QVERIFY(!k->rgContEsq->isChecked() && !k->rgContDir->isChecked());
    QCOMPARE(k->tmrContagem()->interval(), 1000);

    // The right side sends the count to board B.
    k->edtContagem->setText(QStringLiteral("00:02"));
    QTest::mouseClick(k->rgContDir, Qt::LeftButton);
    QTest::mouseClick(k->btnContagem, Qt::LeftButton);
    QCOMPARE(k->btnContagem->text(), QStringLiteral("STOP"));
    QVERIFY(k->tmrContagem()->isActive());

    k->tmrContagemTimer();
    // Panel 0 shows the seconds before the tick ("2"), while the edit and the board show the count
    // after it ("00:01").
    QCOMPARE(t.c.panel(0), QStringLiteral("2"));
    QCOMPARE(k->edtContagem->text(), QStringLiteral("00:01"));
    QVERIFY(t.placarTermina({QStringLiteral("placar B tempo: 00:01")}));
    k->tmrContagemTimer();
    QCOMPARE(t.c.panel(0), QStringLiteral("1"));
    // The tick that reaches zero sends "00:00" and then the walk-over text to the same board, then
    // resets everything.
    QVERIFY(t.placarTermina({QStringLiteral("placar B tempo: 00:00"), QStringLiteral("placar B tempo: W.O.    .")}));
    // Back to idle.
    QCOMPARE(k->btnContagem->text(), QStringLiteral("START"));
    QVERIFY(!k->tmrContagem()->isActive());
    QCOMPARE(k->edtContagem->text(), QStringLiteral("05:00"));
    QVERIFY(!k->rgContEsq->isChecked() && !k->rgContDir->isChecked());
    QVERIFY(t.dialogs.shown.isEmpty());
}

void TestConsoleScoreboards::countdownFollowsTheSideAndStops()
{
    Pista t;
    if (t.skipped)
        QSKIP("simulator not built");
    WalkOverCountdown *k = t.contagem();

    // No side: one second on, the message, and nothing on the boards.
    QTest::mouseClick(k->btnContagem, Qt::LeftButton);
    // Started with no side: the first tick shows the message and returns to idle without writing
    // to any board.
    k->tmrContagemTimer();
    QCOMPARE(t.dialogs.lastText(), QStringLiteral("Selecione o lado da pista para começar a contagem !"));
    QCOMPARE(k->edtContagem->text(), QStringLiteral("05:00"));
    QCOMPARE(k->btnContagem->text(), QStringLiteral("START"));
    QVERIFY(!k->tmrContagem()->isActive());
    QCOMPARE(t.novasLinhas(0), 0);

    QTest::mouseClick(k->rgContEsq, Qt::LeftButton);
    QTest::mouseClick(k->btnContagem, Qt::LeftButton);
    // While counting, the edit holds the count and cannot be typed in.
    QVERIFY(k->edtContagem->isReadOnly());  // the count is the edit's text
    k->tmrContagemTimer();
    // Left side: board A gets 04:59 on the first tick.
    QVERIFY(t.placarTermina({QStringLiteral("placar A tempo: 04:59")}));
    // Another side mid-count: one side only, and the next second goes there.
    QTest::mouseClick(k->rgContDir, Qt::LeftButton);
    QVERIFY(k->rgContDir->isChecked() && !k->rgContEsq->isChecked());
    QTest::mouseClick(k->rgContDir, Qt::LeftButton);  // a second click keeps the choice
    QVERIFY(k->rgContDir->isChecked());
    k->tmrContagemTimer();
    // The first lane's board does not keep its last number.
    QVERIFY(t.placarTermina({QStringLiteral("placar A tempo: 04:59"), QStringLiteral("placar A tempo: "),
                             QStringLiteral("placar B tempo: 04:58")}));
    k->tmrContagemTimer();
    QVERIFY(t.placarTermina({QStringLiteral("placar B tempo: 04:58"), QStringLiteral("placar B tempo: 04:57")}));

    // STOP: idle, the full time back, no side, and no count left on a board.
    QTest::mouseClick(k->btnContagem, Qt::LeftButton);
    // STOP blanks the side counting and then the other side, in that order.
    QVERIFY(t.placarTermina({QStringLiteral("placar B tempo: 04:57"), QStringLiteral("placar A tempo: "),
                             QStringLiteral("placar B tempo: ")}));
    QCOMPARE(k->btnContagem->text(), QStringLiteral("START"));
    QVERIFY(!k->tmrContagem()->isActive());
    QCOMPARE(k->edtContagem->text(), QStringLiteral("05:00"));
    QVERIFY(!k->edtContagem->isReadOnly());
    QVERIFY(!k->rgContEsq->isChecked() && !k->rgContDir->isChecked());
}

void TestConsoleScoreboards::countdownRefusesWhatCannotCount_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("zero would wrap round the hour") << QStringLiteral("00:00") << QStringLiteral("é 00:00");
    QTest::newRow("sixty seconds") << QStringLiteral("01:60") << QStringLiteral("\"01:60\" não é válido");
    QTest::newRow("sixty minutes") << QStringLiteral("60:00") << QStringLiteral("\"60:00\" não é válido");
    QTest::newRow("missing digit") << QStringLiteral("5:00") << QStringLiteral("não é válido");
}

void TestConsoleScoreboards::countdownRefusesWhatCannotCount()
{
    QFETCH(QString, texto);
    QFETCH(QString, mensagem);
    // Built alone: a plain label and panel and a lambda collecting each written text, with no
    // console or simulator.
    QLabel status;
    QWidget painel;
    QStringList escrito;
    dlg::ScriptedDialogs dialogs;
    WalkOverCountdown k(&painel, &status, [&escrito](const QString &s) { escrito << s; });
    k.edtContagem->setText(texto);
    // The click slots are called directly; the right side is chosen so only the text can be
    // refused.
    k.rgContDirClick();
    k.btnContagemClick();
    QVERIFY2(dialogs.lastText().contains(mensagem), qPrintable(dialogs.lastText()));
    QCOMPARE(k.btnContagem->text(), QStringLiteral("START"));
    QVERIFY(!k.tmrContagem()->isActive());
    // A refused text writes nothing to the boards.
    QVERIFY(escrito.isEmpty());

    // The reading itself, for the texts a tick takes.
    int s = -1;
    // Minutes times 60 plus seconds: 59*60+59 = 3599.
    QVERIFY(contagem::le(QStringLiteral("59:59"), &s) && s == 3599);
    QVERIFY(!contagem::le(QStringLiteral("99:99"), &s));
    QCOMPARE(contagem::texto(-1), QStringLiteral("59:59"));
}

void TestConsoleScoreboards::firstMonitorFollowsARun()
{
    Pista t({QStringLiteral("--jump"), QStringLiteral("B")});
    if (t.skipped)
        QSKIP("simulator not built");
    // Option 1 makes "Mini-Placar" open the first monitor.
    t.monitorOption(1);
    Scoreboards *p = t.placares();
    // The open flag is "n" or "s"; it becomes "n" again when the window closes.
    QCOMPARE(p->monitor1Aberto(), QStringLiteral("n"));
    QTest::mouseClick(t.c.button("btnMiniPlacar"), Qt::LeftButton);
    TfrmMonitor1 *m = p->monitor1();
    QVERIFY(m && m->isVisible());
    QCOMPARE(m->windowTitle(), QStringLiteral("frmMonitor1"));
    QVERIFY(!m->isFullScreen());  // one screen: a normal window
    QCOMPARE(p->monitor1Aberto(), QStringLiteral("s"));
    QCOMPARE(m->Edit1->text(), QStringLiteral("00:00:000"));
    QTest::mouseClick(t.c.button("btnMiniPlacar"), Qt::LeftButton);
    // A second click while it is open returns the same window.
    QCOMPARE(p->monitor1(), m);  // open already: no second one

    t.run();
    TreeAnimation *tree = t.c.w->treeAnimation();
    // The tree's own timer is stopped after the run, so its steps are driven by hand from here on.
    tree->Timer1()->stop();
    QCOMPARE(m->lblTempoA->text(), t.campo("lblFA"));
    // Lane B jumped: the word stays up, the times that follow do not hide it.
    QCOMPARE(m->lblTempoB->text(), QStringLiteral("QUEIMOU"));

    // Stopwatch: from the green lamp of the station's tree, on a fixed clock.
    const QDateTime t0(QDate(2024, 5, 4), QTime(20, 0, 0));
    QDateTime agora = t0;
    clock_source::set([&agora] { return agora; });
    tree->start();
    tree->Timer1()->stop();
    // Four manual steps of the station's tree reach the point that starts the monitor's stopwatch,
    // checked just below.
    for (int i = 0; i < 4; ++i)
        tree->Timer1Timer();
    tree->Timer1()->stop();
    QVERIFY(m->Timer1()->isActive());
    QCOMPARE(m->Timer1()->interval(), 100);
    // 61234 ms after the start reads as 1 min, 1 s, 234 ms: "01:01:234".
    agora = t0.addMSecs(61234);
    m->Timer1Timer();
    QCOMPARE(m->Edit1->text(), QStringLiteral("01:01:234"));
    // "fim" stops it at the last car's own finish: the station's green came
    // after the real start. Lane B jumped: lane A's total is the last one.
    t.c.w->controller().protocol().feed(QByteArray("fim\r\n"));
    // The default clock comes back before further checks.
    clock_source::set({});
    QVERIFY(!m->Timer1()->isActive());
    const double totalA = t.c.w->controller().protocol().laneA().TFINAL;
    QVERIFY(totalA > 1);
    // The stopwatch ends on lane A's total in ms; for example, 8123 ms reads "00:08:123".
    QCOMPARE(m->Edit1->text(), TfrmMonitor1::cronometro(qRound64(totalA * 1000)));
    QCOMPARE(TfrmMonitor1::cronometro(8123), QStringLiteral("00:08:123"));

    // Closed: no more updates; "Mini-Placar" makes a fresh one.
    m->close();
    QCOMPARE(p->monitor1Aberto(), QStringLiteral("n"));
    // A closed window is no longer fed; its label keeps the earlier total.
    t.c.w->controller().protocol().feed(QByteArray("RA0.321\r\n"));
    QCOMPARE(m->lblTempoA->text(), t.campo("lblFA"));
    QTest::mouseClick(t.c.button("btnMiniPlacar"), Qt::LeftButton);
    QVERIFY(p->monitor1() && p->monitor1() != m);
    QCOMPARE(p->monitor1Aberto(), QStringLiteral("s"));
    // The new window follows the next run: the start, then a reaction of 0.456.
    t.c.w->controller().protocol().feed(QByteArray("Largada\r\nRA0.456\r\n"));
    // The reaction in the total's form: one decimal mark on the monitor.
    QCOMPARE(p->monitor1()->lblTempoA->text(), QStringLiteral("0,456"));
}

void TestConsoleScoreboards::secondMonitorFollowsEveryMessage_data()
{
    QTest::addColumn<QString>("linhas");
    QTest::addColumn<QString>("tempoA");
    QTest::addColumn<QString>("velA");
    QTest::addColumn<QString>("tempoB");
    QTest::addColumn<QString>("velB");
    QTest::addColumn<QString>("monitor1A");
    const QString z = QStringLiteral("0.000");
    const QString v0 = QStringLiteral("000");
    // Each row lists space-separated lines fed after "Largada", then what monitor 2 shows for lane
    // A time and speed and lane B time and speed, then monitor 1's lane A (empty means unchecked).
    QTest::newRow("start") << "" << z << v0 << z << v0 << QString();
    // The first monitor gives the reaction the total's decimal comma.
    QTest::newRow("reaction") << "RA0.412 RB0.538" << "0.412" << v0 << "0.538" << v0 << "0,412";
    QTest::newRow("60 ft") << "RA0.412 PA1.987" << "1.987" << v0 << z << v0 << "0,412";
    QTest::newRow("first point") << "LA3.911 LB4.117" << "3.911" << v0 << "4.117" << v0 << QString();
    QTest::newRow("second point") << "CA6.084 CB6.402" << "6.084" << v0 << "6.402" << v0 << QString();
    // Speed keeps one decimal with a comma: 171.42 becomes "171,4".
    QTest::newRow("speed") << "VAA171.42 VAB98.1" << z << "171,4" << z << "98,1" << QString();
    // The track time, not the total; lane B's is worked out from its total.
    QTest::newRow("totals") << "RA0.412 AJ9.873 FA10.285 RB0.500 FB10.750"
                            << "9.873" << v0 << "10.250" << v0 << "10,285";
    // A jump shows "QUEI" on monitor 2 and "QUEIMOU" on monitor 1.
    QTest::newRow("jump start") << "QA PA2.000 LA4.000 FA10.000" << "QUEI" << v0 << z << v0 << "QUEIMOU";
    QTest::newRow("notice of the check") << "RA0.412 Alinhar" << "0.412" << v0 << z << v0 << "0,412";
}

// Every row of the monitor table, fed to the protocol as the serial line would.
void TestConsoleScoreboards::secondMonitorFollowsEveryMessage()
{
    QFETCH(QString, linhas);
    QFETCH(QString, tempoA);
    QFETCH(QString, velA);
    QFETCH(QString, tempoB);
    QFETCH(QString, velB);
    QFETCH(QString, monitor1A);
    Console c;
    QVERIFY(c.active());
    Scoreboards *p = c.w->placares();
    // Both monitors are opened, first with option 1 and then with option 2, so one feed can be
    // checked on both.
    c.sql(QStringLiteral("update organizador set op_monitor=1"));
    c.dm.qryOrganizador->refresh();
    p->btnMiniPlacarClick();
    c.sql(QStringLiteral("update organizador set op_monitor=2"));
    c.dm.qryOrganizador->refresh();
    p->btnMiniPlacarClick();
    TfrmMonitor2 *m = p->monitor2();
    QVERIFY(m && m->isVisible());
    QCOMPARE(m->windowTitle(), QStringLiteral("Resultados"));
    // Before any start the time reads "10.000". "Largada" resets it, as the "start" row's "0.000"
    // shows.
    QCOMPARE(m->lblTempoA->text(), QStringLiteral("10.000"));
    QCOMPARE(m->lblvelB->text(), QStringLiteral("000"));
    QVERIFY(m->qryReacao->isOpen());

    ControllerProtocol &proto = c.w->controller().protocol();
    // Each row begins with "Largada", so it starts from the reset state.
    QByteArray bytes = "Largada\r\n";
    for (const QString &l : linhas.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        bytes += l.toLatin1() + "\r\n";
    proto.feed(bytes);
    QCOMPARE(m->lblTempoA->text(), tempoA);
    QCOMPARE(m->lblvelA->text(), velA);
    QCOMPARE(m->lblTempoB->text(), tempoB);
    QCOMPARE(m->lblvelB->text(), velB);
    if (!monitor1A.isEmpty())
        QCOMPARE(p->monitor1()->lblTempoA->text(), monitor1A);
}

void TestConsoleScoreboards::secondMonitorRunJumpStartAndJeepSum()
{
    Pista t({QStringLiteral("--seed"), QStringLiteral("5")});
    if (t.skipped)
        QSKIP("simulator not built");
    t.monitorOption(2);
    Scoreboards *p = t.placares();
    QTest::mouseClick(t.c.button("btnMiniPlacar"), Qt::LeftButton);
    TfrmMonitor2 *m = p->monitor2();
    QCOMPARE(p->monitor2Aberto(), QStringLiteral("s"));
    // Counted before the run and the save, for comparison after the save.
    const int reacoes = m->qryReacao->recordCount();

    t.run();
    // Monitor 2 shows the track time, not the total.
    QCOMPARE(m->lblTempoA->text(), t.campo("lblPistaA"));
    QCOMPARE(m->lblTempoB->text(), t.campo("lblPistaB"));
    QCOMPARE(m->lblvelA->text(), t.campo("lblVA"));
    QCOMPARE(m->lblvelB->text(), t.campo("lblVB"));

    // A second "Mini-Placar": a new window is fed, the earlier one stays as it was.
    QTest::mouseClick(t.c.button("btnMiniPlacar"), Qt::LeftButton);
    TfrmMonitor2 *novo = p->monitor2();
    QVERIFY(novo != m && m->isVisible());
    const QString pistaA = t.campo("lblPistaA");
    t.c.w->controller().protocol().feed(QByteArray("Largada\r\n"));
    QCOMPARE(novo->lblTempoA->text(), QStringLiteral("0.000"));
    // The earlier window stays visible but no longer receives updates.
    QCOMPARE(m->lblTempoA->text(), pistaA);

    // After a save: the jeep sums on the lanes that have one, the reaction list reread.
    t.c.sql(QStringLiteral("insert into resultados (cod_evento, cod_veiculo, status, reacao, tfinal, lado_pista) "
                           "select first 1 %1, codigo, 'Valido', 0.111, 9.9, 'Esquerda' from veiculo")
                .arg(t.c.dm.codEvento()));
    // The first argument goes on lane A. An empty one leaves lane B at "0.000".
    p->salvou(QStringLiteral("1:15.500"), QString());
    QCOMPARE(novo->lblTempoA->text(), QStringLiteral("1:15.500"));
    QCOMPARE(novo->lblTempoB->text(), QStringLiteral("0.000"));
    QCOMPARE(novo->qryReacao->recordCount(), reacoes + 1);
    novo->close();
    QCOMPARE(p->monitor2Aberto(), QStringLiteral("n"));
    // After closing, a save no longer updates the window.
    p->salvou(QStringLiteral("2:00.000"), QString());
    QCOMPARE(novo->lblTempoA->text(), QStringLiteral("1:15.500"));
}

// From the far end of the track: digits at least a fifth of the screen high,
// and the longest texts still inside their labels.
void TestConsoleScoreboards::monitorsReadFromAfar()
{
    TfrmMonitor1 m1;
    TfrmMonitor2 m2;
    // Three screen sizes, the smallest 1245x693.
    for (const QSize tela : {QSize(1920, 1080), QSize(1366, 768), QSize(1245, 693)}) {
        for (QWidget *w : {static_cast<QWidget *>(&m1), static_cast<QWidget *>(&m2)}) {
            w->resize(tela);
            w->show();
            QApplication::processEvents();
        }
        // A time under 100 s in full size; a longer text only has to fit.
        struct Caso {
            MonitorDigits *label;
            QString texto;
            bool grande;
        };
        const QList<Caso> casos{{m1.lblTempoA, QStringLiteral("0.412"), true},
                                {m1.lblTempoA, QStringLiteral("10,285"), true},
                                {m1.lblTempoA, QStringLiteral("1:2,345"), false},
                                {m1.lblTempoA, QStringLiteral("QUEIMOU"), false},
                                {m1.lblTempoB, QStringLiteral("10,285"), true},
                                {m2.lblTempoA, QStringLiteral("10.250"), true},
                                {m2.lblTempoA, QStringLiteral("1:15.500"), false},
                                {m2.lblTempoA, QStringLiteral("QUEI"), false},
                                {m2.lblTempoB, QStringLiteral("9.873"), true}};
        for (const Caso &k : casos) {
            k.label->setValue(k.texto);
            const QFontMetrics fm(k.label->font());
            const int digito = fm.tightBoundingRect(QStringLiteral("8")).height();
            const QString onde = QStringLiteral("%1 \"%2\" em %3x%4: %5 px, largura %6 de %7")
                                     .arg(k.label->objectName(), k.texto)
                                     .arg(tela.width())
                                     .arg(tela.height())
                                     .arg(digito)
                                     .arg(fm.horizontalAdvance(k.texto))
                                     .arg(k.label->contentsRect().width());
            // Large cases need a digit height of at least a fifth of the screen height, 216 px at
            // 1080. Every case must fit the label's width.
            QVERIFY2(!k.grande || digito * 5 >= tela.height(), qPrintable(onde));
            QVERIFY2(fm.horizontalAdvance(k.texto) <= k.label->contentsRect().width(), qPrintable(onde));
        }
        // Speed digits need at least an eighth of the height, 135 px at 1080.
        QVERIFY(QFontMetrics(m2.lblvelA->font()).tightBoundingRect(QStringLiteral("8")).height() * 8 >= tela.height());
    }
}

void TestConsoleScoreboards::settingsDriveTheController()
{
    Pista t;
    if (t.skipped)
        QSKIP("simulator not built");
    ControllerProtocol &proto = t.c.w->controller().protocol();
    // Lines the simulator prints with "< " are the commands it received; the prefix is removed.
    auto comandos = [&t] {
        QStringList out;
        for (const QString &l : t.saida().split(QLatin1Char('\n')))
            if (l.startsWith(QLatin1String("< ")))
                out << l.mid(2);
        return out;
    };
    {
        TfrmCofiguracoes w(&t.c.dm, t.c.w.get(), t.placares()->painel());
        w.show();
        QCOMPARE(w.paginas()->tabText(0), QStringLiteral("Configuração Geral"));
        QCOMPARE(w.paginas()->tabText(3), QStringLiteral("Placares"));
        auto *total = w.findChild<RadioGroup *>(QStringLiteral("rgTotalPlacar"));
        auto *brilho = w.findChild<RadioGroup *>(QStringLiteral("rgBrilhoPlacar"));
        auto *tempos = w.findChild<RadioGroup *>(QStringLiteral("rgTempoPlacar"));
        auto *arvore = w.findChild<RadioGroup *>(QStringLiteral("rgModeTree"));
        auto *lamp = w.findChild<QComboBox *>(QStringLiteral("cbTmrLamp"));
        // Never chosen: "NAO" shown, panel 3 keeps the controller's version.
        QCOMPARE(total->itemIndex(), 0);
        QCOMPARE(t.c.panel(3), QStringLiteral("4.0"));
        QCOMPARE(brilho->itemIndex(), 0);
        QCOMPARE(tempos->itemIndex(), 0);
        QCOMPARE(arvore->itemIndex(), 0);
        QCOMPARE(lamp->currentText(), QStringLiteral("350"));
        // Baseline, so only commands sent from here on are counted.
        const int antes = int(comandos().size());

        // The total choice is taken at once: protocol "S" and a text in panel 3.
        total->button(1)->click();
        QCOMPARE(proto.totalPlacar(), QStringLiteral("S"));
        QCOMPARE(t.c.panel(3), QStringLiteral("Placar = TOTAL"));
        brilho->button(1)->click();  // at once, no confirmation
        tempos->button(1)->click();
        // Tree modes wait for Button3. Clicking HANDICAP and then another option sends only the
        // confirmed one.
        arvore->button(2)->click();  // HANDICAP, not confirmed: nothing
        arvore->button(1)->click();
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("Button3")), Qt::LeftButton);
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("Label5"))->text(), QStringLiteral("ItemIndex=1"));
        arvore->button(3)->click();
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("Button3")), Qt::LeftButton);
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("Label5"))->text(), QStringLiteral("ItemIndex=3"));
        lamp->setEditText(QStringLiteral("0450"));
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
        // Exactly these five commands, in this order. The timer text "0450" is sent as 450.
        QTRY_COMPARE(comandos().mid(antes), (QStringList{QStringLiteral("XW2@"), QStringLiteral("PLACAR-OFF@"),
                                                          QStringLiteral("treedrag@"), QStringLiteral("treelista@"),
                                                          QStringLiteral("tmrlamp450@")}));
        QTRY_COMPARE(t.c.label("lblTreeMode")->text(), QStringLiteral("OUTLAW"));
        QVERIFY(t.placar().contains(QStringLiteral("brilho dos placares: 30%")));

        // Not a whole number: a message and nothing on the line.
        for (const QString &errado : {QStringLiteral("35,5"), QStringLiteral("abc"), QStringLiteral("0"), QString()}) {
            t.dialogs.clear();
            lamp->setEditText(errado);
            QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
            QVERIFY2(t.dialogs.lastText().contains(QStringLiteral("número inteiro de milissegundos")), qPrintable(errado));
        }
        QTest::qWait(150);
        QCOMPARE(comandos().size(), antes + 5);
        // Total off and on again, switching panel 3's text each time; the window closes with the
        // total on.
        total->button(0)->click();
        QCOMPARE(t.c.panel(3), QStringLiteral("Placar = PISTA"));
        total->button(1)->click();
        w.close();
    }
    // Opened again: the last choices sent, and the total as it was left.
    TfrmCofiguracoes w(&t.c.dm, t.c.w.get(), t.placares()->painel());
    // Panel 3 is set back to the version, so the "Placar = TOTAL" checked below comes from the
    // reopened window.
    t.c.w->statusPanel(3)->setText(QStringLiteral("4.0"));
    w.show();
    QCOMPARE(w.findChild<RadioGroup *>(QStringLiteral("rgTotalPlacar"))->itemIndex(), 1);
    QCOMPARE(t.c.panel(3), QStringLiteral("Placar = TOTAL"));
    QCOMPARE(w.findChild<RadioGroup *>(QStringLiteral("rgBrilhoPlacar"))->itemIndex(), 1);
    QCOMPARE(w.findChild<RadioGroup *>(QStringLiteral("rgTempoPlacar"))->itemIndex(), 1);
    QCOMPARE(w.findChild<RadioGroup *>(QStringLiteral("rgModeTree"))->itemIndex(), 3);
    QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("cbTmrLamp"))->currentText(), QStringLiteral("450"));

    // The scoreboard test: four texts a step, in order, mirrored on the window.
    auto *botao = w.findChild<QPushButton *>(QStringLiteral("btnTestePainel"));
    QTest::mouseClick(botao, Qt::LeftButton);
    QCOMPARE(botao->text(), QStringLiteral("Testes em execução"));
    QVERIFY(w.tmrTestePainel()->isActive());
    // A 250 ms timer; each tick is one step of four writes: A time, A speed, B time, B speed.
    QCOMPARE(w.tmrTestePainel()->interval(), 250);
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblPainelXA"))->text(), QString());
    // Two manual ticks, steps 0 and 1, give the eight board lines below.
    w.tmrTestePainelTimer();
    w.tmrTestePainelTimer();
    QVERIFY(t.placarTermina({QStringLiteral("placar A tempo: 0"), QStringLiteral("placar A velocidade: 0"),
                             QStringLiteral("placar B tempo: 0"), QStringLiteral("placar B velocidade: 0"),
                             QStringLiteral("placar A tempo: 1"), QStringLiteral("placar A velocidade: 1"),
                             QStringLiteral("placar B tempo: 1"), QStringLiteral("placar B velocidade: 1")}));
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblPainelYB"))->text(), QStringLiteral("1"));
    QTest::mouseClick(botao, Qt::LeftButton);
    QCOMPARE(botao->text(), QStringLiteral("Iniciar Testes"));
    QVERIFY(!w.tmrTestePainel()->isActive());
    // Starting again resumes the count: the next tick shows step 2.
    QTest::mouseClick(botao, Qt::LeftButton);  // the count goes on where it stopped
    w.tmrTestePainelTimer();
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblPainelXA"))->text(), QStringLiteral("2"));
    w.close();
    QVERIFY(!w.tmrTestePainel()->isActive());  // stops with the window
}

// 10001 steps on a queue with no port behind it: the wrap, without the line.
void TestConsoleScoreboards::scoreboardTestCountsAndWraps()
{
    // A demo database and a queue with no port: the writes are only captured.
    TestDatabase db{schema::SeedSize::Demo};
    TDM dm;
    dm.openDatabase(db.path());
    CommandQueue fila;
    QStringList escrito;
    // Only the first 64 writes are kept out of about 40000.
    QObject::connect(&fila, &CommandQueue::write, [&escrito](const QString &s) {
        if (escrito.size() < 64)
            escrito << s;
    });
    ControllerPanel painel;
    painel.queue = &fila;
    TfrmCofiguracoes w(&dm, nullptr, painel);
    auto *xa = w.findChild<QLabel *>(QStringLiteral("lblPainelXA"));
    auto *xb = w.findChild<QLabel *>(QStringLiteral("lblPainelXB"));
    auto *ya = w.findChild<QLabel *>(QStringLiteral("lblPainelYA"));
    auto *yb = w.findChild<QLabel *>(QStringLiteral("lblPainelYB"));
    // Ticks 0 to 10000 leave every label at "10000".
    for (int i = 0; i <= 10000; ++i)
        w.tmrTestePainelTimer();
    QCOMPARE(xa->text(), QStringLiteral("10000"));
    QCOMPARE(yb->text(), QStringLiteral("10000"));
    // The next tick wraps: the X labels show "00000", the Y labels "10001", and the counter goes
    // back to 1.
    w.tmrTestePainelTimer();
    QCOMPARE(xa->text(), QStringLiteral("00000"));
    QCOMPARE(xb->text(), QStringLiteral("00000"));
    QCOMPARE(ya->text(), QStringLiteral("10001"));
    QCOMPARE(yb->text(), QStringLiteral("10001"));
    QCOMPARE(w.contadorTeste(), 1);
    w.tmrTestePainelTimer();
    QCOMPARE(xa->text(), QStringLiteral("1"));
    QCOMPARE(ya->text(), QStringLiteral("1"));
    // The first step writes XA, YA, XB, YB in this order.
    QCOMPARE(escrito.mid(0, 4), (QStringList{QStringLiteral("XA0@"), QStringLiteral("YA0@"), QStringLiteral("XB0@"),
                                             QStringLiteral("YB0@")}));
}

QTEST_MAIN(TestConsoleScoreboards)
#include "tst_console_scoreboards.moc"
