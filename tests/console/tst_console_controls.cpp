// The console's controls against a bare pseudo-terminal controller: the
// check button's captions, the end-sensor question, recovery from a closed,
// vanished or silent port, the error hook, the keys, the menu, the
// diagnostic panel, the tree animation and the layout by side of the track.

#include "ConsoleFixture.h"

#include "ConsoleMenu.h"
#include "Lamp.h"
#include "RadioGroup.h"
#include "StartSequence.h"
#include "TreeAnimation.h"

#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QUdpSocket>

namespace {

// The console connected to a controller the test speaks for.
struct Wired {
    Console c;
    FakeController ctl;
    explicit Wired(const QByteArray &version = "versao:4.5\r\n")
    {
        QVERIFY(c.active());
        c.connectPort(ctl.slave);
        QVERIFY(ctl.readFor("reler@").contains("reler@"));
        if (!version.isEmpty()) {
            ctl.send(version);
            QTRY_VERIFY(c.panel(3) == QString::fromLatin1(version).mid(7).trimmed());
        }
    }
};

}  // namespace

class TestConsoleControls : public QObject {
    Q_OBJECT

private slots:
    // Newer controller: "Check" writes only "check@"; the scoreboard texts
    // and "alinhar@" wait for the caption "Alinhar" (here after "fim").
    void newerControllerChecksFirst()
    {
        Wired t;
        auto *alinhar = t.c.button("btnAlinhar");
        auto *largada = t.c.button("btnLargada");
        t.c.key(Qt::Key_F1);
        QCOMPARE(alinhar->text(), QStringLiteral("Check"));
        QCOMPARE(alinhar->property("imageIndex").toInt(), 12);
        t.ctl.drain(50);
        QTest::mouseClick(alinhar, Qt::LeftButton);
        QCOMPARE(t.ctl.drain(150), QByteArray("check@"));
        t.ctl.send("SysOK\r\n");
        QTRY_VERIFY(!largada->isEnabled());
        QVERIFY(alinhar->isEnabled());
        t.ctl.send("fim\r\n");
        QTRY_COMPARE(alinhar->text(), QStringLiteral("Alinhar"));
        QCOMPARE(alinhar->property("imageIndex").toInt(), 7);

        t.c.w->laneA()->edtPlaca->setText(QStringLiteral("12"));
        QTest::mouseClick(alinhar, Qt::LeftButton);
        // The pair's tree goes out at every alignment, with any delay a
        // controller of unknown state may hold cleared.
        QCOMPARE(t.ctl.drain(400), QByteArray("ZA 12@KA@ZA 12@ZB @KB@ZB @treepro@tmpDialA0@tmpDialB0@alinhar@"));
        t.ctl.send("Alinhar\r\n");
        QTRY_COMPARE(alinhar->text(), QStringLiteral("Abortar"));
        QCOMPARE(t.ctl.readFor("Largada"), QByteArray("Largada"));  // the station's answer, no "@"

        // "DesligouLampadas": "Largada" reads "Abortar" and writes "stop@".
        t.ctl.send("DesligouLampadas\r\n");
        QTRY_COMPARE(largada->text(), QStringLiteral("Abortar"));
        QTest::mouseClick(largada, Qt::LeftButton);
        QCOMPARE(t.ctl.drain(150), QByteArray("stop@"));
        t.ctl.send("recebeu_stop\r\n");
        QTRY_COMPARE(largada->text(), QStringLiteral("Largada"));
        QVERIFY(!largada->isEnabled());
        QCOMPARE(alinhar->text(), QStringLiteral("Check"));
    }

    void endSensorQuestion_data()
    {
        QTest::addColumn<QByteArray>("sensors");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("aligned");
        QTest::newRow("high then low: no question") << QByteArray("e_AJ-HIGH\r\ne_AJ-LOW\r\n") << QList<bool>{} << 0 << true;
        QTest::newRow("A high, No") << QByteArray("e_AJ-HIGH\r\n") << QList<bool>{false} << 1 << false;
        QTest::newRow("A high, Yes") << QByteArray("e_AJ-HIGH\r\n") << QList<bool>{true} << 1 << true;
        QTest::newRow("both high, Yes then No") << QByteArray("e_AJ-HIGH\r\ne_BJ-HIGH\r\n") << QList<bool>{true, false} << 2 << false;
    }
    void endSensorQuestion()
    {
        QFETCH(QByteArray, sensors);
        QFETCH(QList<bool>, answers);
        QFETCH(int, questions);
        QFETCH(bool, aligned);
        Wired t;
        dlg::ScriptedDialogs dialogs;
        dialogs.answers = answers;
        t.c.key(Qt::Key_F1);
        t.ctl.send(sensors);
        QTRY_COMPARE(t.c.button("btnAlinhar")->text(), QStringLiteral("Alinhar"));
        t.ctl.drain(50);
        QTest::mouseClick(t.c.button("btnAlinhar"), Qt::LeftButton);
        const QByteArray written = t.ctl.drain(400);
        QCOMPARE(int(dialogs.shown.size()), questions);
        if (questions) {
            QCOMPARE(dialogs.shown.first().title, QStringLiteral("SENSOR DESALINHADO"));
            QCOMPARE(dialogs.shown.first().text, QStringLiteral("Sensor FIM A , continuar ??"));
        }
        if (questions == 2)
            QCOMPARE(dialogs.shown.at(1).text, QStringLiteral("Sensor FIM B , continuar ??"));
        // The scoreboard texts went out in any case; "alinhar@" only when let through.
        QVERIFY(written.startsWith("ZA @KA@ZA @ZB @KB@ZB @"));
        QCOMPARE(written.contains("alinhar@"), aligned);
        QCOMPARE(t.c.button("btnAlinhar")->text(), aligned ? QStringLiteral("Alinhar") : QStringLiteral("Check"));
    }

    // Handicap: lane A's category with tree mode 2 adds the dial-in; the
    // next pair, not a handicap one, runs on its own tree with no delay.
    void handicapSendsTheDial()
    {
        Wired t("versao:4.0\r\n");
        t.c.key(Qt::Key_F1);
        LaneData &a = t.c.w->laneA()->state;
        a.codCateg = 1;
        a.treeMode = 2;
        a.dialAuto = QStringLiteral("S");
        a.melhorPista = 10.512;
        t.c.w->laneB()->state.melhorPista = 10.300;
        t.ctl.drain(50);
        QTest::mouseClick(t.c.button("btnAlinhar"), Qt::LeftButton);
        const QByteArray handicap = t.ctl.drain(400);
        QVERIFY2(handicap.endsWith("alinhar@treehandicap@tmpDialA212@tmpDialB0@"), handicap.constData());
        QCOMPARE(t.c.w->laneA()->lbltmpDial->text(), QStringLiteral("212"));
        QCOMPARE(a.dial, 212);
        // The run keeps the delay: the winner is the first car across the line.
        ControllerProtocol &p = t.c.w->controller().protocol();
        QCOMPARE(p.laneA().dialMs, 212);
        QCOMPARE(p.laneB().dialMs, 0);

        t.ctl.send("fim\r\n");
        QTRY_COMPARE(t.c.button("btnAlinhar")->text(), QStringLiteral("Alinhar"));
        a.treeMode = 1;
        t.ctl.drain(50);
        QTest::mouseClick(t.c.button("btnAlinhar"), Qt::LeftButton);
        const QByteArray drag = t.ctl.drain(400);
        QVERIFY2(drag.endsWith("ZB @treedrag@tmpDialA0@alinhar@"), drag.constData());
        QCOMPARE(p.laneA().dialMs, 0);  // no handicap, no delay
    }

    // F4 while the cars are still on the track asks first; after "fim" it does not.
    void savingARunningStartAsksFirst()
    {
        Wired t;
        dlg::ScriptedDialogs dialogs;
        dialogs.answers = {false};
        t.c.key(Qt::Key_F1);
        t.ctl.send("Largada\r\n");
        QTRY_VERIFY(t.c.w->controller().protocol().corridaEmCurso());
        t.c.key(Qt::Key_F4);
        QCOMPARE(int(dialogs.shown.size()), 1);
        QCOMPARE(dialogs.shown.first().title, QStringLiteral("Salvar"));
        QVERIFY(t.c.button("btnSalvar")->isEnabled());
        QVERIFY(!t.c.runLog().contains(QStringLiteral("BTN-Salvar")));
        t.ctl.send("fim\r\n");
        QTRY_VERIFY(!t.c.w->controller().protocol().corridaEmCurso());
        dialogs.clear();
        t.c.key(Qt::Key_F4);
        QCOMPARE(dialogs.lastText(), QStringLiteral("Selecionar pelo menos 1 Veiculo!"));
    }

    // An exception in a handler ends in the hook; the console goes on.
    void handlerErrorGoesToTheHook()
    {
        Console c;
        QVERIFY(c.active());
        int saves = 0;
        c.w->onSalvar = [&saves] {
            ++saves;
            throw VelardaError(QStringLiteral("Falha ao gravar a largada"));
        };
        c.key(Qt::Key_F4);  // "Salvar" is disabled: F4 does nothing
        QCOMPARE(saves, 0);
        c.key(Qt::Key_F1);
        QTest::mouseClick(c.button("btnSalvar"), Qt::LeftButton);
        QCOMPARE(saves, 1);
        QCOMPARE(c.panel(0), QStringLiteral("Falha ao gravar a largada"));
        QVERIFY(c.runLog().endsWith(QStringLiteral("\nFalha ao gravar a largada")));
        c.key(Qt::Key_F4);
        QCOMPARE(saves, 2);
        // Still running: "Cancelar" and F1 work, and activation puts the address back.
        QTest::mouseClick(c.button("btnCancelar"), Qt::LeftButton);
        QVERIFY(c.button("btnNova")->isEnabled());
        QVERIFY(!c.button("btnSalvar")->isEnabled());
        c.w->FormActivate();
        QVERIFY(c.panel(0).count(QLatin1Char('.')) == 3);
    }

    // A second station on this computer: the hub's and the discovery's ports
    // are the first one's. It says why both are off in the status bar for as
    // long as it lasts, and in the run log once.
    void secondStationOnThisComputerSaysWhyNetworkIsOff()
    {
        Console first;
        QVERIFY(first.active());
        QUdpSocket discoveryTaken;
        QVERIFY(discoveryTaken.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress));
        auto second = std::make_unique<TfrmPrincipal>(&first.dm, QStringLiteral("S"), nullptr,
                                                      discoveryTaken.localPort(), first.hubPort());
        auto log = [&] { return second->findChild<QPlainTextEdit *>(QStringLiteral("Memo2"))->toPlainText(); };
        second->show();
        second->FormActivate();
        auto *aviso = second->findChild<QLabel *>(QStringLiteral("lblAvisoRede"));
        QVERIFY(aviso && aviso->isVisible());
        QVERIFY2(aviso->text().contains(QStringLiteral("Hub de mensagens desligado nesta estação")),
                 qPrintable(aviso->text()));
        QVERIFY(aviso->text().contains(QString::number(first.hubPort())));
        QTest::mouseClick(second->findChild<QPushButton *>(QStringLiteral("btnRede")), Qt::LeftButton);
        QVERIFY2(aviso->text().contains(QStringLiteral("Descoberta desligada nesta estação")), qPrintable(aviso->text()));
        QVERIFY(aviso->text().contains(QStringLiteral("Hub de mensagens")));
        // Other messages and later activations do not take it away or repeat it.
        errorhook::report(QStringLiteral("outra mensagem"));
        second->FormActivate();
        second->FormActivate();
        QVERIFY(aviso->isVisible());
        QVERIFY(aviso->text().contains(QStringLiteral("Descoberta desligada")));
        QCOMPARE(log().count(QStringLiteral("Hub de mensagens desligado")), 1);
        QCOMPARE(log().count(QStringLiteral("Descoberta desligada")), 1);
        // The first station, alone on its ports, shows nothing of the kind.
        QVERIFY(!first.label("lblAvisoRede")->isVisible());
        second.reset();
    }

    // No port: every command is lost; the operator gets back with "Cancelar" or F1.
    void closedPortLeavesARecoverableConsole()
    {
        Console c;
        QVERIFY(c.active());
        c.key(Qt::Key_F1);
        QTest::mouseClick(c.button("btnAlinhar"), Qt::LeftButton);  // "Alinhar": nothing answers
        QTest::mouseClick(c.button("btnLargada"), Qt::LeftButton);
        QCOMPARE(c.button("btnAlinhar")->text(), QStringLiteral("Alinhar"));
        QVERIFY(!c.button("btnNova")->isEnabled());
        QTest::mouseClick(c.button("btnCancelar"), Qt::LeftButton);
        QVERIFY(c.button("btnNova")->isEnabled());
        QVERIFY(!c.w->laneA()->edtPlaca->isEnabled());
        QVERIFY(c.runLog().contains(QStringLiteral("#BTN-Cancelar!")));
        c.key(Qt::Key_F1);
        QVERIFY(c.w->laneA()->edtPlaca->isEnabled());
    }

    void vanishedPortCanBeReconnected()
    {
        Wired t;
        t.c.key(Qt::Key_F1);
        t.ctl.closeMaster();
        QTRY_VERIFY(t.c.find<QPushButton>("SpeedButton3")->isEnabled());
        QCOMPARE(t.c.find<QPushButton>("SpeedButton3")->text(), QStringLiteral("Comunicar"));
        QVERIFY(!t.c.panel(0).isEmpty());
        QVERIFY(t.c.runLog().contains(t.c.panel(0)));
        // A new controller on a new line: the console carries on.
        FakeController other;
        t.c.connectPort(other.slave);
        QVERIFY(other.readFor("reler@").contains("reler@"));
        QVERIFY(t.c.button("btnNova")->isEnabled());
        other.send("versao:4.5\r\nSysOK\r\n");
        QTRY_VERIFY(!t.c.button("btnLargada")->isEnabled());
    }

    // A controller that never answers: "Check" (tool button) asks again and F1 clears.
    void silentControllerLeavesARecoverableConsole()
    {
        Wired t;
        t.c.key(Qt::Key_F1);
        t.ctl.send("RA0.412\r\nFA10.285\r\n");
        QTRY_COMPARE(t.c.label("lblFA")->text(), QStringLiteral("10,285"));
        t.ctl.drain(50);
        QTest::mouseClick(t.c.button("btnAlinhar"), Qt::LeftButton);
        QTest::mouseClick(t.c.button("ToolButton3"), Qt::LeftButton);
        QCOMPARE(t.ctl.drain(150), QByteArray("check@check@"));
        QTest::mouseClick(t.c.button("btnLerDados"), Qt::LeftButton);
        QTest::mouseClick(t.c.button("ToolButton1"), Qt::LeftButton);
        QCOMPARE(t.ctl.drain(150), QByteArray("reler@reler@fechapista@"));
        // F1 in the middle of a run clears both lanes at once.
        t.c.key(Qt::Key_F1);
        QCOMPARE(t.c.label("lblFA")->text(), QStringLiteral("00.000"));
        QCOMPARE(t.c.label("lblRA")->text(), QStringLiteral("00.000"));
        QCOMPARE(t.c.w->controller().protocol().laneA().REACAO, 0.0);
        QCOMPARE(t.c.w->controller().protocol().laneA().queimou, QStringLiteral("N"));
    }

    void autoStartChoice()
    {
        Wired t;
        auto *rg = t.c.find<RadioGroup>("rgAutoStart");
        QCOMPARE(rg->itemIndex(), 1);
        t.ctl.drain(50);
        rg->button(0)->click();
        QCOMPARE(t.ctl.drain(150), QByteArray("START-AUTO@"));
        // The controller's notice of the mode already shown writes nothing back.
        t.ctl.send("START-AUTO\r\n");
        QCOMPARE(t.ctl.drain(150), QByteArray());
        t.ctl.send("START-MANUAL\r\n");
        QTRY_COMPARE(rg->itemIndex(), 1);
        QCOMPARE(t.ctl.drain(150), QByteArray("START-MANUAL@"));
    }

    void diagnosticPanel()
    {
        Wired t;
        auto *memo = t.c.find<QPlainTextEdit>("Memo1");
        auto *send = t.c.find<QPushButton>("Button1");
        QVERIFY(!memo->isVisible() && !send->isVisible());
        QTest::mouseDClick(t.c.label("Label19"), Qt::LeftButton);
        QVERIFY(memo->isVisible() && send->isVisible() && t.c.find<QPlainTextEdit>("Memo2")->isVisible());
        QCOMPARE(t.c.find<QLineEdit>("Edit1")->text(), QStringLiteral("XA8888888"));
        t.ctl.drain(50);
        QTest::mouseClick(send, Qt::LeftButton);
        QCOMPARE(t.ctl.drain(150), QByteArray("XA8888888"));
        t.ctl.send("LA3.911\r\n");
        QTRY_VERIFY(memo->toPlainText().endsWith(QStringLiteral("#LA3.911")));
        QTest::mouseDClick(t.c.label("Label20"), Qt::LeftButton);
        QVERIFY(!memo->isVisible() && !send->isVisible());
    }

    void toolbarAndMenu()
    {
        Console c;
        QVERIFY(c.active());
        const struct {
            const char *name;
            const char *caption;
            int image;
            bool enabled;
        } buttons[] = {
            {"btnNova", "Nova Largada", 0, true},   {"btnAlinhar", "Check", 12, true},
            {"btnLargada", "Largada", 8, true},     {"btnLerDados", "Ler Dados", 10, true},
            {"btnSalvar", "Salvar (F4)", 6, false}, {"btnTicket", "Ticket (F5)", 4, true},
            {"btnCancelar", "Cancelar", 1, false},  {"btnMiniPlacar", " Mini-Placar", 3, true},
            {"btnExportWeb", "Web", 5, true},       {"ToolButton1", "Fechar Pista", 9, true},
            {"ToolButton3", "Check", 11, true},     {"btnTrocaPista", "Troca Lado ", 2, false},
        };
        for (const auto &b : buttons) {
            QToolButton *tb = c.button(b.name);
            QVERIFY2(tb, b.name);
            QCOMPARE(tb->text(), QString::fromUtf8(b.caption));
            QCOMPARE(tb->property("imageIndex").toInt(), b.image);
            QCOMPARE(tb->isEnabled(), b.enabled);
        }
        QVERIFY(!c.button("btnTrocaPista")->isVisible());  // not a jeep championship
        c.key(Qt::Key_F1);
        QVERIFY(c.button("btnTrocaPista")->isEnabled());
        QCOMPARE(c.label("lblTreeMode")->text(), QStringLiteral("PRO"));
        QCOMPARE(c.find<RadioGroup>("rgCatAleat")->itemIndex(), 1);

        ConsoleMenu *menu = c.w->menu();
        QCOMPARE(menu->entryNames().size(), 22);
        for (const QString &name : menu->entryNames())
            QVERIFY2(!menu->entry(name)->isEnabled(), qPrintable(name));  // no window yet
        QVERIFY(!menu->entry(QStringLiteral("temposJeep1"))->isVisible());
        QWidget *parentSeen = nullptr;
        menu->setOpener(QStringLiteral("Veiculos1"), [&parentSeen](QWidget *p) { parentSeen = p; });
        QVERIFY(menu->entry(QStringLiteral("Veiculos1"))->isEnabled());
        menu->entry(QStringLiteral("Veiculos1"))->trigger();
        QCOMPARE(parentSeen, c.w.get());

        dlg::ScriptedDialogs dialogs;
        c.find<QAction>("Sobre1")->trigger();
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown.first().kind, QStringLiteral("modal"));
    }

    void functionKeys()
    {
        Console c;
        QVERIFY(c.active());
        QList<QChar> categories;
        c.w->onSelCat = [&categories](QChar l) { categories << l; };
        c.key(Qt::Key_F1);
        QVERIFY(!c.button("btnNova")->isEnabled());
        c.key(Qt::Key_F1);  // runs whether or not "Nova Largada" is enabled
        QCOMPARE(c.runLog().count(QStringLiteral("#BTN-Nova_Largada!")), 2);
        c.key(Qt::Key_F3);
        QCOMPARE(categories, QList<QChar>{QLatin1Char('B')});
        QVERIFY(c.w->laneB()->edtPlaca->hasFocus());
        // Keys typed into a control reach the console first.
        QTest::keyClick(c.w->laneB()->edtPlaca, Qt::Key_F2);
        QCOMPARE(categories.last(), QLatin1Char('A'));
        QVERIFY(c.w->laneA()->edtPlaca->hasFocus());

        // A number left in the box from the last lookup is replaced, not
        // appended to, by the next one typed after F3.
        QLineEdit *placaB = c.w->laneB()->edtPlaca;
        placaB->setText(QStringLiteral("100"));
        c.key(Qt::Key_F3);
        QVERIFY(placaB->hasFocus());
        QTest::keyClicks(placaB, QStringLiteral("104"));
        QCOMPARE(placaB->text(), QStringLiteral("104"));
    }

    void treeAnimation()
    {
        Console c;
        QVERIFY(c.active());
        ControllerProtocol &p = c.w->controller().protocol();
        TreeAnimation *tree = c.w->treeAnimation();
        auto lamp = [&c](const char *n) { return c.w->strip()->lamp(QLatin1String(n))->colour(); };
        p.feed("Largada\r\n");
        QVERIFY(tree->Timer1()->isActive());
        tree->Timer1()->stop();  // the test drives the steps
        QCOMPARE(lamp("spAA1"), QStringLiteral("yellow"));
        QCOMPARE(lamp("spAB1"), QStringLiteral("yellow"));
        const struct {
            const char *lit;
            int interval;
        } steps[] = {{"spAA1", 350}, {"spAA2", 350}, {"spAA3", 350}, {"spVEA", 3000}, {nullptr, 450}};
        for (const auto &s : steps) {
            tree->Timer1Timer();
            QCOMPARE(tree->Timer1()->interval(), s.interval);
            for (const char *n : {"spAA1", "spAA2", "spAA3", "spVEA"})
                QCOMPARE(c.w->strip()->lamp(QLatin1String(n))->isLit(), s.lit && qstrcmp(n, s.lit) == 0);
            const char *twin = s.lit ? (qstrcmp(s.lit, "spVEA") == 0 ? "spVEB" : nullptr) : nullptr;
            if (twin)
                QCOMPARE(lamp(twin), QStringLiteral("lime"));
        }
        QVERIFY(!tree->Timer1()->isActive());

        // "fim" right after the start darkens the lamps; the animation then
        // lights its next one and runs to its end.
        p.feed("Largada\r\nfim\r\n");
        tree->Timer1()->stop();
        QCOMPARE(lamp("spAA1"), QString());
        tree->Timer1Timer();
        QCOMPARE(lamp("spAA1"), QStringLiteral("yellow"));
        tree->Timer1Timer();
        QCOMPARE(lamp("spAA2"), QStringLiteral("yellow"));
        // A second start notice begins again from step 0.
        p.feed("Largada\r\n");
        QCOMPARE(tree->step(), 0);
    }

    void sensorMarksAndLamps()
    {
        Console c;
        QVERIFY(c.active());
        ControllerProtocol &p = c.w->controller().protocol();
        auto lamp = [&c](const char *n) { return c.w->strip()->lamp(QLatin1String(n))->colour(); };
        p.feed("APS-HIGH\r\ne_BA-HIGH\r\ne_AC-HIGH\r\ne_BE-HIGH\r\ne_AJ-HIGH\r\ne_AJ-LOW\r\nQA\r\nAlinhar");
        QCOMPARE(lamp("spPSA1"), QStringLiteral("yellow"));
        QCOMPARE(lamp("spPSA2"), QStringLiteral("yellow"));
        QCOMPARE(lamp("spEBA2"), QStringLiteral("yellow"));
        QCOMPARE(lamp("spE_AC"), QStringLiteral("red"));
        QCOMPARE(lamp("spE_BE"), QStringLiteral("red"));
        QCOMPARE(lamp("spE_AJ"), QStringLiteral("lime"));
        QCOMPARE(lamp("spE_BC"), QStringLiteral("silver"));
        QCOMPARE(lamp("spAzul"), QStringLiteral("blue"));
        QCOMPARE(lamp("spQA"), QString());  // "Alinhar" darkens the red lamps
        QCOMPARE(c.label("lblStatusA")->text(), QStringLiteral("Queimou"));
    }

    // Side "D": lane B's panel and row on top, lane A's below, total on the
    // far left, the tree near the right edge; jeep and rolling-start layouts.
    void layoutBySide()
    {
        Console c;
        QVERIFY(c.active());
        LiveStrip *s = c.w->strip();
        auto x = [&c](const char *n) { return c.label(n)->geometry().center().x(); };
        auto y = [&c](const char *n) { return c.label(n)->geometry().center().y(); };
        const char *order[] = {"lblRA", "lblPA", "lbl50A", "lbl100A", "lblVA", "lblPistaA", "lblFA"};
        for (int i = 1; i < 7; ++i)
            QVERIFY2(x(order[i - 1]) < x(order[i]), order[i]);
        QVERIFY(y("lblRA") < y("lblRB"));
        QVERIFY(c.w->laneA()->y() < c.w->laneB()->y());
        QVERIFY(c.find<QLabel>("imgPistaE")->isVisible() && !c.find<QLabel>("imgPistaD")->isVisible());
        const QRect fieldBefore = c.label("lblFA")->geometry();

        c.sql(QStringLiteral("update configuracao set lado_pista = 'D', s_50m = '201M', s_100m = '402M'"));
        c.w->ladopista();
        QCOMPARE(s->lado(), QStringLiteral("D"));
        for (int i = 1; i < 7; ++i)
            QVERIFY2(x(order[i - 1]) > x(order[i]), order[i]);
        QVERIFY(x("lblFA") < s->width() / 6);
        QVERIFY(c.find<QWidget>("pnlPinherinho")->geometry().center().x() > s->width() * 3 / 4);
        QVERIFY(y("lblRA") > y("lblRB"));
        QTRY_VERIFY(c.w->laneB()->y() < c.w->laneA()->y());
        QVERIFY(!c.find<QLabel>("imgPistaE")->isVisible() && c.find<QLabel>("imgPistaD")->isVisible());
        QCOMPARE(c.label("lbl50m")->text(), QStringLiteral("201M"));
        QCOMPARE(c.label("lbl100m")->text(), QStringLiteral("402M"));
        // Values arriving never move or resize a field.
        c.w->controller().protocol().feed("FA62.345\r\n");
        QCOMPARE(c.label("lblFA")->text(), QStringLiteral("1:2,345"));
        QCOMPARE(c.label("lblFA")->size(), fieldBefore.size());

        // An unknown side changes the captions only.
        c.sql(QStringLiteral("update configuracao set lado_pista = 'X', s_50m = '50M'"));
        c.w->ladopista();
        QCOMPARE(s->lado(), QStringLiteral("D"));
        QCOMPARE(c.label("lbl50m")->text(), QStringLiteral("50M"));

        // Jeep and rolling start show at the next activation.
        c.sql(QStringLiteral("update campeonato set jeep = 'S', larg_lancada = 'S'"));
        c.w->FormActivate();
        QVERIFY(c.label("lblJeep")->isVisible());
        for (const char *hidden : {"lblPA", "lbl50B", "lbl100A", "lblPistaB", "lblVA", "lblVel", "lbl60"})
            QVERIFY2(!c.label(hidden)->isVisible(), hidden);
        for (const char *shown : {"lblRA", "lblFB", "lblStatusA", "lblReacao", "lblChegada"})
            QVERIFY2(c.label(shown)->isVisible(), shown);
        QCOMPARE(c.label("lbl60")->text(), QStringLiteral("Vel. Inic"));
        QTRY_VERIFY(c.button("btnTrocaPista")->isVisible());
        QVERIFY(c.w->menu()->entry(QStringLiteral("temposJeep1"))->isVisible());
    }
};

int main(int argc, char **argv)
{
    VelardaApplication app(argc, argv);
    TestConsoleControls t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_console_controls.moc"
