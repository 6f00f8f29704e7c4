/*
 * Drives SerialLink, SerialPortPanel and ControllerLink against a FakeController whose slave
 * pseudo-terminal is opened as the port. The last case instead runs an external simulator process
 * that links its own pty into the temporary folder. Every case gets a fresh temporary program
 * folder and an error hook that appends each reported message to m_errors. Cases can therefore
 * check both the traffic on the line and whether anything was reported. Dialogs are scripted by
 * dlg::ScriptedDialogs so panel clicks never block. The line settings expected throughout are
 * 14400 baud, 8 data bits, no parity, one stop bit and no flow control.
 */
#include "Clock.h"
#include "ControllerLink.h"
#include "FakeController.h"
#include "Formats.h"
#include "Dialogs.h"
#include "ErrorHook.h"
#include "ProgramFolder.h"
#include "SerialLink.h"
#include "SerialPortPanel.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>


class TestControllerSerial : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // reset() drops the previous case's folder, so symlinks and log folders from one case
        // never show up in the next.
        m_dir.reset(new QTemporaryDir);
        setProgramFolder(m_dir->path());
        m_errors.clear();
        // Cases that expect a quiet run finish by asserting that m_errors is still empty.
        errorhook::install([this](const QString &m) { m_errors << m; });
    }
    void cleanup()
    {
        // An empty handler removes the hook, so nothing reported between cases lands in m_errors.
        errorhook::install({});
        setProgramFolder(QString());
    }

    // Writes before opening and after close must return false and put nothing on the line.
    // Received bytes must reach the received signal unchanged.
    void lineSettingsAndTraffic()
    {
        FakeController ctl;
        QVERIFY(!ctl.slave.isEmpty());
        SerialLink link;
        QSignalSpy received(&link, &SerialLink::received);
        // A closed link refuses the write silently; the final m_errors check proves no error was
        // reported.
        QVERIFY(!link.write("check@"));  // closed: dropped without a word
        link.ativaCOM(ctl.slave);
        const QSerialPort &port = link.port();
        QCOMPARE(port.baudRate(), 14400);
        QCOMPARE(port.dataBits(), QSerialPort::Data8);
        QCOMPARE(port.parity(), QSerialPort::NoParity);
        QCOMPARE(port.stopBits(), QSerialPort::OneStop);
        QCOMPARE(port.flowControl(), QSerialPort::NoFlowControl);

        // Each character goes out as one byte: the 8 characters arrive as 8 bytes, with the
        // accented letter as a single byte rather than a multi-byte sequence.
        QVERIFY(link.write(QStringLiteral("ZA JOÃO@")));
        QCOMPARE(ctl.readFor("@"), QByteArray("ZA JO\xC3O@"));
        ctl.send("RA0.5\n");
        // received is emitted from the event loop, so the spy is polled rather than read at once.
        QTRY_VERIFY(!received.isEmpty());
        QCOMPARE(received.first().first().toByteArray(), QByteArray("RA0.5\n"));

        link.close();
        QVERIFY(!link.write("check@"));
        // The pause gives any stray write time to reach the controller, so the empty read() below
        // proves that nothing was sent.
        QTest::qWait(20);
        QCOMPARE(ctl.read(), QByteArray());
        QVERIFY(m_errors.isEmpty());
    }

    void vanishedPortThenReconnect()
    {
        // The port is reached through a symlink in the temporary folder, so the same name can
        // later point at a new controller.
        const QString name = m_dir->path() + "/ttyCTL";
        auto ctl = std::make_unique<FakeController>();
        QVERIFY(QFile::link(ctl->slave, name));
        SerialLink link;
        QSignalSpy lost(&link, &SerialLink::portLost);
        link.ativaCOM(name);
        QVERIFY(link.isOpen());

        // Closing the master end makes the slave side fail. portLost must fire within 5 s, and its
        // message must contain "desconectada" and the port name.
        ctl->closeMaster();
        QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 5000);
        const QString message = lost.first().first().toString();
        QVERIFY2(message.contains(QLatin1String("desconectada")) && message.contains(name), qPrintable(message));
        QVERIFY(!link.isOpen());
        QVERIFY(!link.write("check@"));

        // The controller is back on the same name: a new connect works.
        ctl = std::make_unique<FakeController>();
        // The old link is removed first because QFile::link does not replace an existing name.
        QFile::remove(name);
        QVERIFY(QFile::link(ctl->slave, name));
        link.ativaCOM(name);
        QVERIFY(link.write("reler@"));
        QCOMPARE(ctl->readFor("reler@"), QByteArray("reler@"));
        // Reconnecting must not emit portLost a second time.
        QCOMPARE(lost.size(), 1);
    }

    void panelConnectAndDisconnect()
    {
        dlg::ScriptedDialogs dialogs;
        FakeController ctl;
        SerialLink link;
        CommandQueue queue;
        // Queued commands go to SerialLink::write, so they reach the line only while the link is
        // open.
        connect(&queue, &CommandQueue::write, &link, &SerialLink::write);
        SerialPortPanel panel(&link, &queue);
        // The lister replaces the system port scan with the controller's slave path.
        panel.setPortLister([&ctl] { return QStringList{ctl.slave}; });
        QSignalSpy connected(&panel, &SerialPortPanel::connected);
        auto *combo = panel.findChild<QComboBox *>("SerialCombo");
        auto *button = panel.findChild<QPushButton *>("SpeedButton3");
        auto *label = panel.findChild<QLabel *>("Label25");
        auto *rg = panel.findChild<QWidget *>("rgserial");
        QVERIFY(combo && button && label && rg);
        QCOMPARE(combo->currentText(), SerialPortPanel::placeholder);
        QCOMPARE(combo->count(), 1);
        QCOMPARE(label->text(), QStringLiteral("Porta Serial:"));
        QCOMPARE(button->text(), QStringLiteral("Comunicar"));

        // With the placeholder still selected, the click shows the scripted message and leaves the
        // link closed and the button enabled.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(dialogs.lastText(), QStringLiteral("Selecione a porta de Comunicação !"));
        QVERIFY(!link.isOpen());
        QCOMPARE(connected.size(), 0);
        QVERIFY(button->isEnabled());

        // "9600" really opens the line at 14400 baud.
        combo->setEditText(ctl.slave);
        // On success the button is relabelled and disabled, connected fires once and "reler@" is
        // written straight away.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(link.isOpen());
        QCOMPARE(link.port().baudRate(), 14400);
        QCOMPARE(button->text(), QStringLiteral("CONECTADO!"));
        QVERIFY(!button->isEnabled());
        QCOMPARE(connected.size(), 1);
        QCOMPARE(ctl.readFor("reler@"), QByteArray("reler@"));

        // A double-click on the label closes the link and re-enables the button, but the caption
        // stays "CONECTADO!".
        QTest::mouseDClick(label, Qt::LeftButton);
        QVERIFY(!link.isOpen());
        QVERIFY(button->isEnabled());
        QCOMPARE(button->text(), QStringLiteral("CONECTADO!"));
        // The link is closed, so the queued command reaches nothing and the controller reads no
        // bytes.
        queue.enqueue("check@");
        QTest::qWait(20);
        QCOMPARE(ctl.read(), QByteArray());

        // Reconnecting at "4800" sends "reler@" again.
        panel.findChild<QRadioButton *>("rgserial1")->click();
        // After rgserial1 is chosen, the port opens at 4800 baud.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(link.port().baudRate(), 4800);
        QCOMPARE(ctl.readFor("reler@"), QByteArray("reler@"));
        QVERIFY(m_errors.isEmpty());
    }

    void panelOpenFailureGoesToTheHook()
    {
        dlg::ScriptedDialogs dialogs;
        SerialLink link;
        // The panel is built with no queue. The path does not exist, so opening fails: the hook
        // gets exactly one message naming the path, no dialog is shown, and the button returns to
        // "Comunicar".
        SerialPortPanel panel(&link, nullptr);
        panel.setPortLister([] { return QStringList(); });
        QSignalSpy connected(&panel, &SerialPortPanel::connected);
        auto *combo = panel.findChild<QComboBox *>("SerialCombo");
        auto *button = panel.findChild<QPushButton *>("SpeedButton3");
        combo->setEditText(m_dir->path() + "/ttyNaoExiste");
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(m_errors.size(), 1);
        QVERIFY(m_errors.first().contains(QLatin1String("ttyNaoExiste")));
        QCOMPARE(button->text(), QStringLiteral("Comunicar"));
        QVERIFY(button->isEnabled());
        QCOMPARE(connected.size(), 0);
        QVERIFY(dialogs.shown.isEmpty());
    }

    // The station's side against the simulator through a whole run.
    void wholeRunAgainstTheSimulator()
    {
        // The case is skipped when the simulator is not found in the test binaries folder.
        const QString sim = qEnvironmentVariable("VELARDA_TEST_BIN") + "/velarda-simcontroller";
        if (!QFile::exists(sim))
            QSKIP("simulator not built");
        const QString tty = m_dir->path() + "/ttySIM";
        QProcess process;
        // The fixed seed makes the simulated run repeatable. "PRONTO" on stdout marks the pty link
        // as ready.
        process.start(sim, {"--pty-link", tty, "--fast", "--seed", "11"});
        QVERIFY(process.waitForStarted());
        QByteArray out;
        // Output is accumulated across polls, since one read may return only part of the line.
        QTRY_VERIFY_WITH_TIMEOUT((out += process.readAllStandardOutput()).contains("PRONTO"), 5000);

        ControllerLink link;
        ControllerProtocol &p = link.protocol();
        QStringList hub;
        // Hub messages are rebuilt as "key:value@" or "key@", so they compare directly with the
        // strings checked below.
        connect(&p, &ControllerProtocol::hubMessage, this,
                [&hub](const QString &k, const QString &v) { hub << k + ':' + v + '@'; });
        connect(&p, &ControllerProtocol::hubBareMessage, this, [&hub](const QString &k) { hub << k + '@'; });
        QStringList fimSeen;
        connect(&p, &ControllerProtocol::monitorUpdate, this, [&fimSeen](const QString &c) { fimSeen << c; });

        link.serial().ativaCOM(tty);
        // Each command waits on the protocol state that the previous answer sets: the version
        // after reler, the lamp and the disabled start after check, and the "Abortar" caption
        // after alinhar.
        link.send(cmd::reler());
        QTRY_VERIFY(p.isNewerController());
        link.send(cmd::check());
        QTRY_COMPARE(p.display().lamp("spEBA1"), LiveDisplay::yellow);
        QTRY_VERIFY(!p.buttons().largadaEnabled);
        link.send(cmd::checkSequence("12", "TURBO", "34", "DIANT"));
        link.send(cmd::alinhar());
        QTRY_COMPARE(p.buttons().alinharCaption, QStringLiteral("Abortar"));
        QVERIFY(p.buttons().largadaEnabled);
        // The station answered "Largada" by itself; now the start.
        link.send(cmd::start());
        QTRY_VERIFY_WITH_TIMEOUT(fimSeen.contains("fim"), 5000);
        link.send(cmd::stop());
        // The journal lands under log2 in a folder named after today's date.
        const QString logDir = m_dir->path() + "/log2/" + QDate::currentDate().toString("yyyyMMdd");
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(logDir).entryList(QDir::Files).isEmpty(), 5000);

        process.terminate();
        QVERIFY(process.waitForFinished(5000));
        out += process.readAllStandardOutput();
        QVERIFY2(!QFile::exists(tty), "the simulator removes its link");

        // What the simulator says it sent is what the station holds.
        QMap<QString, QString> sent;
        // Simulator lines starting with "> " are what it sent. They are keyed by the next two
        // characters: "> RA0.601" gives key "RA" and value "RA0.601", so mid(2) of the value is
        // the number.
        for (const QByteArray &line : out.split('\n'))
            if (line.startsWith("> "))
                sent.insert(QString::fromLatin1(line.mid(2, 2)), QString::fromLatin1(line.mid(2)));
        for (const QChar l : {QLatin1Char('A'), QLatin1Char('B')}) {
            const LaneValues &v = p.lane(l);
            const double r = sent.value(QStringLiteral("R") + l).mid(2).toDouble();
            const double f = sent.value(QStringLiteral("F") + l).mid(2).toDouble();
            QVERIFY(r > 0 && f > r);
            QCOMPARE(v.REACAO, r);
            QCOMPARE(v.TFINAL, f);
            QCOMPARE(p.display().text(QStringLiteral("lblF") + l), fmt::liveMinutesForm(f));
            QVERIFY(hub.contains(QStringLiteral("F") + l + ':' + fmt::liveMinutesForm(f) + '@'));
            QVERIFY(v.VEL_FINAL > 100 && v.TPISTA > 5 && v.T50 > 1 && v.T100 > v.T50);
        }
        // Lane A's reaction label is formatted by fmt::pointForm, while lane B's label must equal
        // the sent digits exactly.
        QCOMPARE(p.display().text("lblRA"), fmt::pointForm(p.laneA().REACAO));
        QCOMPARE(p.display().text("lblRB"), sent.value("RB").mid(2));
        // The lane with the smaller final time wins, and its notice must be the last hub message.
        const QString winner = p.laneA().TFINAL < p.laneB().TFINAL ? "GanhaA:s@" : "GanhaB:s@";
        QCOMPARE(hub.last(), winner);
        // "Largada:s@" must come before the bare "Largada@".
        QVERIFY(hub.indexOf("Largada:s@") < hub.indexOf("Largada@"));
        QVERIFY(hub.contains("Alinhar:s@"));
        QCOMPARE(p.buttons().alinharCaption, QStringLiteral("Check"));  // the "stop" notice

        // The first file in the day's folder must hold the version line and the lane A final line,
        // each prefixed by '#'.
        QFile log(logDir + '/' + QDir(logDir).entryList(QDir::Files).first());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY(text.contains("#versao:4.5\n"));
        QVERIFY(text.contains("#" + sent.value("FA") + "\n"));
        QVERIFY(m_errors.isEmpty());
    }

private:
    // Recreated by init() for every case, and also set as the program folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Filled by the error hook installed in init().
    QStringList m_errors;
};

QTEST_MAIN(TestControllerSerial)
#include "tst_controller_serial.moc"
