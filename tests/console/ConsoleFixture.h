#pragma once
// The console on a fresh demo database, offscreen, with its hub on a port the
// system chooses; a hub client, the controller simulator and a bare
// pseudo-terminal controller for the tests to talk to it.

#include "ConsoleToolbar.h"
#include "Dialogs.h"
#include "FakeController.h"
#include "ErrorHook.h"
#include "HubLink.h"
#include "LanePanel.h"
#include "LiveStrip.h"
#include "ProgramFolder.h"
#include "SqlExec.h"
#include "TDM.h"
#include "TestDatabase.h"
#include "TfrmPrincipal.h"
#include "Win1252.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

// A hub client that keeps every byte the hub relays.
class HubReader : public QObject {
public:
    explicit HubReader(quint16 port)
    {
        connect(&socket, &QTcpSocket::readyRead, this, [this] { received += socket.readAll(); });
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    }
    bool waitConnected() { return socket.waitForConnected(5000); }
    // The messages relayed so far, split at "@" (end marks kept).
    QStringList messages() const
    {
        QStringList out;
        for (const QString &m : win1252::decode(received).split(QLatin1Char('@'), Qt::SkipEmptyParts))
            out << m + QLatin1Char('@');
        return out;
    }
    void clear() { received.clear(); }
    QTcpSocket socket;
    QByteArray received;
};

// velarda-simcontroller on a pseudo-terminal link.
struct Simulator {
    QProcess process;
    QString tty;
    QByteArray out;
    bool start(const QString &folder, const QStringList &extra)
    {
        const QString sim = qEnvironmentVariable("VELARDA_TEST_BIN") + QStringLiteral("/velarda-simcontroller");
        if (!QFile::exists(sim))
            return false;
        tty = folder + QStringLiteral("/ttySIM");
        process.start(sim, QStringList{QStringLiteral("--pty-link"), tty, QStringLiteral("--fast")} + extra);
        if (!process.waitForStarted())
            return false;
        QElapsedTimer t;
        t.start();
        while (!out.contains("PRONTO") && t.elapsed() < 5000) {
            process.waitForReadyRead(100);
            out += process.readAllStandardOutput();
        }
        return out.contains("PRONTO");
    }
    ~Simulator()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            process.waitForFinished(5000);
        }
    }
};

struct Console {
    TestDatabase db{schema::SeedSize::Demo};
    QTemporaryDir folder;
    TDM dm;
    std::unique_ptr<TfrmPrincipal> w;
    QString campeonato;
    QString evento;
    QString local;

    Console()
    {
        setProgramFolder(folder.path() + QLatin1Char('/'));
        dm.openDatabase(db.path());
        choose();
        // "S": another station answered, so no question about the main computer.
        w = std::make_unique<TfrmPrincipal>(&dm, QStringLiteral("S"), nullptr, 0, 0);
        // A sender really running on this machine must not light the test's lamp.
        w->hubLink().watch().setProgramName(QStringLiteral("kiv_EnvioWhatsapp_teste_console"));
        QObject::connect(&w->controller().protocol(), &ControllerProtocol::monitorUpdate, w.get(),
                         [this](const QString &cause) { causes << cause; });
        w->show();
        w->activateWindow();
    }
    // The monitor causes the protocol reported ("fim", "Largada", "RA", ...).
    QStringList causes;
    bool runOver() const { return causes.contains(QStringLiteral("fim")); }
    ~Console()
    {
        w.reset();
        setProgramFolder(QString());
    }

    // The first championship and its first event, as the start-up would.
    void choose()
    {
        QSqlQuery q(db.db());
        q.exec(QStringLiteral("select first 1 e.codigo, e.cod_campeonato from evento e order by e.codigo"));
        q.next();
        const int evento = q.value(0).toInt();
        const int camp = q.value(1).toInt();
        dm.qryCampeonato->close();
        dm.qryCampeonato->setParam(QStringLiteral("codigo"), camp);
        dm.qryCampeonato->open();
        dm.qryEvento->close();
        dm.qryEvento->setParam(QStringLiteral("cod_campeonato"), camp);
        dm.qryEvento->setParam(QStringLiteral("codigo"), evento);
        dm.qryEvento->open();
        campeonato = dm.qryCampeonato->text(QStringLiteral("CAMPEONATO"));
        this->evento = dm.qryEvento->text(QStringLiteral("EVENTO"));
        local = dm.qryEvento->text(QStringLiteral("LOCAL"));
    }

    bool active() { return QTest::qWaitForWindowActive(w.get()); }
    quint16 hubPort() { return w->hubLink().server().port(); }

    // Writes a configuration or championship column and reads it back into the data module.
    void sql(const QString &statement)
    {
        QSqlQuery q(db.db());
        QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
        dm.qryConfiguracao->refresh();
        dm.qryCampeonato->refresh();
    }

    template <typename T> T *find(const char *name) const { return w->findChild<T *>(QLatin1String(name)); }
    QToolButton *button(const char *name) const { return find<QToolButton>(name); }
    QLabel *label(const char *name) const { return find<QLabel>(name); }
    QString panel(int i) const { return w->statusPanel(i)->text(); }
    QString runLog() const { return find<QPlainTextEdit>("Memo2")->toPlainText(); }
    void key(int k) { QTest::keyClick(w.get(), Qt::Key(k)); }

    // Connects the controller port through the operator's controls.
    void connectPort(const QString &tty)
    {
        auto *combo = find<QComboBox>("SerialCombo");
        combo->setEditText(tty);
        QTest::mouseClick(find<QPushButton>("SpeedButton3"), Qt::LeftButton);
    }
};

// The keyboard as a timing crew uses it: keys go to whatever has the focus.
inline void tecla(int key, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    QWidget *w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClick(w, Qt::Key(key), mod);
}

inline void digita(const QString &text)
{
    QWidget *w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClicks(w, text);
}

struct Carro {
    QString placa;
    int codigo = 0;
};

// Two approved cars of the category in the console's event, after the first `pula`.
inline QList<Carro> dois(Console &c, const QString &sigla, int pula = 0)
{
    QSqlQuery q = store::exec(c.db.db(),
                              QStringLiteral("select v.placa, v.codigo from inscricao i join veiculo v on "
                                             "v.codigo=i.cod_veiculo join categoria k on k.codigo=i.cod_categoria "
                                             "where i.cod_evento=? and k.sigla=? and i.valido='S' order by v.placa"),
                              {c.dm.codEvento(), sigla});
    QList<Carro> out;
    int n = 0;
    while (q.next() && out.size() < 2)
        if (n++ >= pula)
            out << Carro{q.value(0).toString(), q.value(1).toInt()};
    return out;
}

// Check, align, start from the keyboard (F6, F6, F7), until the run is over.
inline void largada(Console &c)
{
    tecla(Qt::Key_F6);
    QTRY_COMPARE(c.button("btnAlinhar")->text(), QStringLiteral("Alinhar"));
    tecla(Qt::Key_F6);
    QTRY_COMPARE(c.button("btnAlinhar")->text(), QStringLiteral("Abortar"));
    tecla(Qt::Key_F7);
    QTRY_VERIFY_WITH_TIMEOUT(c.runOver(), 10000);
}
