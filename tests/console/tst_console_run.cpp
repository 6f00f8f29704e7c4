// The console against its hub and the controller simulator: a whole run
// pressed through the named buttons, a jump start and an aborted run.

#include "ConsoleFixture.h"

#include "Formats.h"
#include "Lamp.h"
#include "TreeAnimation.h"

// The console, the simulator (older firmware) on its port and a hub client,
// connected and with the controller's version read.
struct SimConsole {
    // Declared first, so it is built before the simulator and the hub client and destroyed after
    // them; the constructor hands its folder path to the simulator.
    Console c;
    Simulator sim;
    std::unique_ptr<HubReader> hub;
    // Set when the simulator cannot start. Each test checks it and calls QSKIP itself, because a
    // QSKIP here would only return from the constructor.
    bool skipped = false;
    // The extra arguments go after the firmware flag. For example, {"--jump","B"} with the default
    // gives "--firmware 4.0 --jump B".
    explicit SimConsole(const QStringList &extra, const QString &firmware = QStringLiteral("4.0"))
    {
        if (!sim.start(c.folder.path(), QStringList{QStringLiteral("--firmware"), firmware} + extra)) {
            skipped = true;
            return;
        }
        QVERIFY(c.active());
        // The hub client connects before the controller port, so it receives every message the run
        // sends afterwards.
        hub = std::make_unique<HubReader>(c.hubPort());
        QVERIFY(hub->waitConnected());
        c.connectPort(sim.tty);
        // The version comes back over the serial line, so QTRY polls until panel 3 shows it.
        QTRY_COMPARE(c.panel(3), firmware);  // the answer to "reler@"
    }
    // F1 and the check: the controller's "Alinhar" arms the start.
    void openAndAlign()
    {
        // With the default firmware "4.0", F1 already puts "Alinhar" on the check button, so one
        // click is enough. Tests built with newer firmware need the extra "Check" step instead.
        c.key(Qt::Key_F1);
        QTest::mouseClick(c.button("btnAlinhar"), Qt::LeftButton);
        // "Abortar" on the same button is the sign that the controller answered and the start is
        // armed; callers may press "btnLargada" only after this.
        QTRY_COMPARE(c.button("btnAlinhar")->text(), QStringLiteral("Abortar"));
    }
};

class TestConsoleRun : public QObject {
    Q_OBJECT

private slots:
    // Newer firmware, first run of the day: the check's sensor notices must
    // bring "Alinhar", or the operator could never arm the start.
    void newerFirmwareAlignsTheFirstRun()
    {
        // No extra arguments, only the newer firmware, so the check goes through "Check" before
        // "Alinhar".
        SimConsole t({}, QStringLiteral("4.5"));
        if (t.skipped)
            QSKIP("simulator not built");
        auto *alinhar = t.c.button("btnAlinhar");
        t.c.key(Qt::Key_F1);
        // On this firmware the first press after F1 is the sensor check, not the alignment.
        QCOMPARE(alinhar->text(), QStringLiteral("Check"));
        QTest::mouseClick(alinhar, Qt::LeftButton);
        QTRY_COMPARE(alinhar->text(), QStringLiteral("Alinhar"));
        QTRY_VERIFY(!t.c.button("btnLargada")->isEnabled());  // "SysOK"
        QTest::mouseClick(alinhar, Qt::LeftButton);
        QTRY_COMPARE(alinhar->text(), QStringLiteral("Abortar"));
        // Only the second click, after "Alinhar", enables the start.
        QVERIFY(t.c.button("btnLargada")->isEnabled());
    }

    void hubGreetsAndLightsTheSender()
    {
        // No simulator here: only the hub server and one client are exercised.
        Console c;
        QVERIFY(c.active());
        QVERIFY(c.hubPort() != 0);
        HubReader client(c.hubPort());
        QVERIFY(client.waitConnected());
        // The greeting is the championship, event and place, each tagged and ended by '@'.
        const QString greeting = QStringLiteral("campeonato:%1@evento:%2@local:%3@").arg(c.campeonato, c.evento, c.local);
        // The messages are joined so the greeting is found however it was split between them.
        QTRY_VERIFY(client.messages().join(QString()).contains(greeting));
        QTRY_VERIFY(c.find<QPlainTextEdit>("Memo1")->toPlainText().contains(QStringLiteral("Servidor :> Conectado => ")));

        auto *light = c.find<Lamp>("spEnviaWhats");
        QCOMPARE(light->colour(), QStringLiteral("red"));
        // Reports are raw text with no '@'. The lamp follows the last one received: green on
        // "Conectado", red on "Desconectou".
        client.socket.write("EnviaWhats:Conectado");
        QTRY_COMPARE(light->colour(), QStringLiteral("green"));
        client.socket.write("EnviaWhats:Desconectou");
        QTRY_COMPARE(light->colour(), QStringLiteral("red"));
        // The sender watch says "not running" and wins as the last report.
        client.socket.write("EnviaWhats:Conectado");
        QTRY_COMPARE(light->colour(), QStringLiteral("green"));
        // The watch slot is called directly rather than waiting for the timer. Its "not running"
        // turns the lamp red at once even after a green report, and the timer keeps running.
        c.w->hubLink().watch().tmrChecaAPPTimer();
        QCOMPARE(light->colour(), QStringLiteral("red"));
        QVERIFY(c.w->hubLink().watch().tmrChecaAPP()->isActive());
    }

    // Older firmware: "Nova Largada" puts "Alinhar" on the check button, so
    // one click writes the scoreboard texts and "alinhar@".
    void wholeRunThroughTheButtons()
    {
        Console c;
        Simulator sim;
        // A fixed seed for the simulator; the checks below still compare against values read back
        // rather than constants.
        if (!sim.start(c.folder.path(), {QStringLiteral("--firmware"), QStringLiteral("4.0"), QStringLiteral("--seed"), QStringLiteral("7")}))
            QSKIP("simulator not built");
        QVERIFY(c.active());
        // Connected before the port, so it sees "Nova", "Alinhar", "Largada" and the winner
        // messages in order.
        HubReader hub(c.hubPort());
        QVERIFY(hub.waitConnected());

        c.connectPort(sim.tty);
        QCOMPARE(c.find<QPushButton>("SpeedButton3")->text(), QStringLiteral("CONECTADO!"));
        QTRY_COMPARE(c.panel(3), QStringLiteral("4.0"));  // the answer to "reler@"
        QCOMPARE(c.w->versaoControlador(), QStringLiteral("4.0"));
        QTRY_COMPARE(c.label("lblTreeMode")->text(), QStringLiteral("PRO"));

        auto *nova = c.button("btnNova");
        auto *alinhar = c.button("btnAlinhar");
        auto *largada = c.button("btnLargada");
        auto *salvar = c.button("btnSalvar");
        auto *cancelar = c.button("btnCancelar");
        // Before a run is opened, neither saving nor cancelling is possible.
        QVERIFY(!salvar->isEnabled() && !cancelar->isEnabled());

        // F1: a run opens.
        c.key(Qt::Key_F1);
        QVERIFY(!nova->isEnabled());
        QCOMPARE(alinhar->text(), QStringLiteral("Alinhar"));
        // The icon index changes with the button's role: 7 for "Alinhar" here, 1 for "Abortar"
        // below.
        QCOMPARE(alinhar->property("imageIndex").toInt(), 7);
        QVERIFY(salvar->isEnabled() && cancelar->isEnabled());
        QVERIFY(c.w->laneA()->edtPlaca->isEnabled() && c.w->laneB()->edtPlaca->isEnabled());
        QCOMPARE(c.label("lblRA")->text(), QStringLiteral("00.000"));
        QVERIFY(c.runLog().contains(QStringLiteral("#BTN-Nova_Largada!")));
        QTRY_VERIFY(hub.messages().contains(QStringLiteral("Nova:E@")));

        QTest::keyClicks(c.w->laneA()->edtPlaca, QStringLiteral("12"));
        QTest::keyClicks(c.w->laneB()->edtPlaca, QStringLiteral("34"));
        c.w->laneA()->state.txtPainel = QStringLiteral("TURBO");
        c.w->laneB()->state.txtPainel = QStringLiteral("DIANT");

        // Check: scoreboard texts, "alinhar@"; the controller's "Alinhar" arms.
        QTest::mouseClick(alinhar, Qt::LeftButton);
        QTRY_COMPARE(alinhar->text(), QStringLiteral("Abortar"));
        QCOMPARE(alinhar->property("imageIndex").toInt(), 1);
        QVERIFY(largada->isEnabled());
        QCOMPARE(largada->text(), QStringLiteral("Largada"));
        QCOMPARE(c.w->strip()->lamp(QStringLiteral("spAzul"))->colour(), QStringLiteral("blue"));
        // Each poll appends the newly read output to sim.out. The next line can search the whole
        // output without reading the process again.
        QTRY_VERIFY(sim.out.append(sim.process.readAllStandardOutput()).contains("placar B carro: 34"));
        QVERIFY(sim.out.contains("placar A categoria: TURB"));
        QTRY_VERIFY(hub.messages().contains(QStringLiteral("Alinhar:s@")));

        // Largada: the run goes off and ends.
        QTest::mouseClick(largada, Qt::LeftButton);
        // runOver is polled because the finish arrives from the simulator asynchronously.
        QTRY_VERIFY(c.runOver());
        QTRY_VERIFY(hub.messages().join(QString()).contains(QStringLiteral("Ganha")));
        QCOMPARE(alinhar->text(), QStringLiteral("Alinhar"));  // "fim"
        QVERIFY(!largada->isEnabled());
        QCOMPARE(c.w->strip()->lamp(QStringLiteral("spAzul"))->colour(), QString());

        ControllerProtocol &p = c.w->controller().protocol();
        for (const QChar l : {QLatin1Char('A'), QLatin1Char('B')}) {
            const LaneValues &v = p.lane(l);
            // A plain sanity check: a reaction, a total after it, and a final speed above 100.
            QVERIFY(v.REACAO > 0 && v.TFINAL > v.REACAO && v.VEL_FINAL > 100);
            QCOMPARE(c.label(qPrintable(QStringLiteral("lblF") + l))->text(), fmt::liveMinutesForm(v.TFINAL));
            QCOMPARE(c.label(qPrintable(QStringLiteral("lblV") + l))->text(), fmt::speedForm(v.VEL_FINAL));
            QCOMPARE(c.label(qPrintable(QStringLiteral("lbl50") + l))->text(), fmt::pointForm(v.T50));
            // Per-lane hub message, for example "FA:" followed by the live-minutes text of lane
            // A's total and '@'.
            QTRY_VERIFY(hub.messages().contains(QStringLiteral("F") + l + QLatin1Char(':') + fmt::liveMinutesForm(v.TFINAL) + QLatin1Char('@')));
        }
        QCOMPARE(c.label("lblRA")->text(), fmt::pointForm(p.laneA().REACAO));
        const QStringList msgs = hub.messages();
        QVERIFY(msgs.indexOf(QStringLiteral("Largada:s@")) < msgs.indexOf(QStringLiteral("Largada@")));
        // The last hub message names the lane with the smaller total; equal totals give
        // "GanhaB:s@".
        QCOMPARE(msgs.last(), p.laneA().TFINAL < p.laneB().TFINAL ? QStringLiteral("GanhaA:s@") : QStringLiteral("GanhaB:s@"));

        // The station's own picture of the start ran from the start notice.
        TreeAnimation *tree = c.w->treeAnimation();
        // The station's tree animation is either still stepping or has already advanced at least
        // once.
        QVERIFY(tree->Timer1()->isActive() || tree->step() > 0);
        QVERIFY(!c.runLog().contains(QLatin1String("não")));
    }

    void jumpStartShowsOnTheLane()
    {
        // The simulator is told that lane B jumps the start.
        SimConsole s({QStringLiteral("--jump"), QStringLiteral("B")});
        if (s.skipped)
            QSKIP("simulator not built");
        Console &c = s.c;
        HubReader &hub = *s.hub;
        s.openAndAlign();
        QTest::mouseClick(c.button("btnLargada"), Qt::LeftButton);
        QTRY_VERIFY(c.runOver());

        ControllerProtocol &p = c.w->controller().protocol();
        QCOMPARE(p.laneB().queimou, QStringLiteral("S"));
        QCOMPARE(c.label("lblStatusB")->text(), QStringLiteral("Queimou"));
        QCOMPARE(c.label("lblStatusA")->text(), QString());
        // The jumped lane shows no reaction, only the zero text.
        QCOMPARE(c.label("lblRB")->text(), QStringLiteral("00.000"));
        QVERIFY(c.runLog().contains(QStringLiteral("#QB\n")));
        QTRY_VERIFY(hub.messages().contains(QStringLiteral("statusB:Queimou@")));
        // "fim" darkens the red lamp; the status word stays for the save.
        QCOMPARE(c.w->strip()->lamp(QStringLiteral("spQB"))->colour(), QString());
        // The other lane still finishes normally.
        QVERIFY(p.laneA().TFINAL > 0);
    }

    void abortedRunReturnsToCheck()
    {
        SimConsole s({});
        if (s.skipped)
            QSKIP("simulator not built");
        Console &c = s.c;
        HubReader &hub = *s.hub;
        s.openAndAlign();
        auto *alinhar = c.button("btnAlinhar");
        auto *largada = c.button("btnLargada");

        // "Abortar" on the check button: "stop@", the controller answers "recebeu_stop".
        QTest::mouseClick(alinhar, Qt::LeftButton);
        // The controller's reply to "stop@" is seen in the run log.
        QTRY_VERIFY(c.runLog().contains(QStringLiteral("#recebeu_stop")));
        QCOMPARE(alinhar->text(), QStringLiteral("Alinhar"));  // older controller
        QVERIFY(alinhar->isEnabled());
        QVERIFY(!largada->isEnabled());
        QCOMPARE(largada->text(), QStringLiteral("Largada"));
        QTRY_VERIFY(hub.messages().contains(QStringLiteral("Stop:s@")));
        // Aborted before the start, so the hub never got the start message.
        QVERIFY(!hub.messages().contains(QStringLiteral("Largada@")));

        // The operator checks again and this time starts.
        QTest::mouseClick(alinhar, Qt::LeftButton);
        QTRY_COMPARE(alinhar->text(), QStringLiteral("Abortar"));
        QTest::mouseClick(largada, Qt::LeftButton);
        QTRY_VERIFY(c.runOver());
        QVERIFY(c.w->controller().protocol().laneA().TFINAL > 0);
    }
};

int main(int argc, char **argv)
{
    // The test object runs under VelardaApplication rather than through QTEST_MAIN.
    VelardaApplication app(argc, argv);
    TestConsoleRun t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_console_run.moc"
