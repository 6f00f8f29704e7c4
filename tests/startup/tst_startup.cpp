// The station's start-up through its windows, on a real database file, with
// the operator's answers scripted through the dialog seam.

#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

#include "BdIni.h"
#include "Dialogs.h"
#include "NamedQuery.h"
#include "ProgramFolder.h"
#include "SqlExec.h"
#include "StationStartup.h"
#include "TDM.h"
#include "TestDatabase.h"
#include "TfrmBuscaCampeonato.h"
#include "TfrmBuscaEvento.h"
#include "TfrmSemServidor.h"
#include "TfrmCofiguracoes.h"
#include "RadioGroup.h"

#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

// Builds a discovery result whose only log entry is discovery::kNoServer and whose other fields
// keep their defaults; the tests use it as the answer "no main station replied".
discovery::Result nobody()
{
    discovery::Result r;
    r.log << discovery::kNoServer;
    return r;
}

// Picks the list row whose first column shows `text`, or the first row.
void chooseRow(QDialog *d, const QString &text = QString())
{
    // The dialog must hold a grid named DBGrid1. An empty text matches the first row. A text that
    // matches no row selects nothing, so the grid keeps whatever selection it had.
    auto *grid = d->findChild<QTableView *>(QStringLiteral("DBGrid1"));
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (text.isEmpty() || grid->model()->index(r, 0).data().toString() == text) {
            grid->selectRow(r);
            return;
        }
}

// Counts the rows the grid's model shows now, so after a search it gives the filtered count, not
// the full list.
int listRows(QDialog *d) { return d->findChild<QTableView *>(QStringLiteral("DBGrid1"))->model()->rowCount(); }

}  // namespace

// Each test starts from a fresh demo-sized database with its own bd.ini and a fresh set of
// scripted dialogs, all made in init and removed in cleanup.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void wholeStartUp();
    void championshipListAndSearch();
    void refusalsAndCancel();
    void bdIniFailures_data();
    void bdIniFailures();
    void settingsWindow();
    void noMainStation_data();
    void noMainStation();

private:
    void writeBdIni(const QByteArray &text);
    StartupHooks hooks();

    TestDatabase *m_db = nullptr;
    // As these tests use it, handlers are answered in queue order, one for each modal window the
    // start-up opens; appending with << sets the order the test expects the windows to appear.
    dlg::ScriptedDialogs *m_dialogs = nullptr;
};

// The program folder points at the test database's folder, so bd.ini and the database file are
// looked up there. bd.ini starts with four lines whose first is the bare database file name.
void TestStartup::init()
{
    m_db = new TestDatabase(schema::SeedSize::Demo);
    QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
    setProgramFolder(m_db->folder());
    writeBdIni("VORDALE.FDB\n3.0\nterceira\nquarta\n");
    m_dialogs = new dlg::ScriptedDialogs;
}

// The dialogs are deleted before the database. Resetting the program folder to empty keeps a later
// test from resolving paths into the deleted folder.
void TestStartup::cleanup()
{
    delete m_dialogs;
    delete m_db;
    setProgramFolder(QString());
}

// Overwrites bd.ini in the database folder with the bytes exactly as given. If the file cannot be
// opened, the current test fails.
void TestStartup::writeBdIni(const QByteArray &text)
{
    QFile f(m_db->folder() + QStringLiteral("/bd.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Tests queue their own handlers before calling hooks(), so prepending puts the no-server window's
// answer ahead of them, where the start-up asks it first.
StartupHooks TestStartup::hooks()
{
    // Nobody answers and the operator chooses to work alone (noMainStation
    // covers the other choices).
    m_dialogs->modals.prepend([](QDialog *d) {
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("btnSozinho")), Qt::LeftButton);
        return d->result();
    });
    StartupHooks h;
    h.discover = nobody;
    // A bare widget stands in for the main window; whoever receives it from run() owns it.
    h.createMainWindow = [](TDM *, const QString &) { return new QWidget; };
    return h;
}

// The scripted sequence is: no server, so work alone; take the first championship; in the event
// list pick "2ª ETAPA" and press Enter.
void TestStartup::wholeStartUp()
{
    m_dialogs->modals << [&](QDialog *d) {
        d->show();
        chooseRow(d);
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("btnConfirmar")), Qt::LeftButton);
        return d->result();
    };
    // Starts at -1 so that a handler that never ran fails the comparison with 3 instead of passing
    // by chance.
    int eventRows = -1;
    m_dialogs->modals << [&](QDialog *d) {
        d->show();
        eventRows = listRows(d);
        chooseRow(d, QStringLiteral("2ª ETAPA"));
        // The search leaves the focus on "Confirmar": Enter chooses.
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
        return d->result();
    };
    TDM dm;
    StationStartup startup;
    // A null result means run() failed, and error() holds the reason; unique_ptr frees the window
    // at the end of the test.
    std::unique_ptr<QWidget> main(startup.run(&dm, hooks()));
    QVERIFY2(main, qPrintable(startup.error()));
    QCOMPARE(eventRows, 3);
    QCOMPARE(startup.finalProgress(), 80);
    QCOMPARE(dm.servidorEncontrado, QStringLiteral("N"));
    QCOMPARE(dm.bdIniLinha3, QStringLiteral("terceira"));
    QCOMPARE(dm.qryEvento->text(QStringLiteral("EVENTO")), QStringLiteral("2ª ETAPA"));
    QCOMPARE(dm.qryEvento->integer(QStringLiteral("COD_CAMPEONATO")), dm.codCampeonato());
    QVERIFY(dm.qryVeiculo->recordCount() > 0);
    QCOMPARE(dm.qryVeiculo->param(QStringLiteral("cod_camp")).toInt(), dm.codCampeonato());
    // The start-up rewrites bd.ini: the second line goes from the "3.0" written in init to
    // "3.6.1", and the other three lines are kept.
    QCOMPARE(bdini::load(bdini::defaultPath()),
             (QStringList{"VORDALE.FDB", "3.6.1", "terceira", "quarta"}));
}

// Adds one championship without events, which must stay out of the list, and one with a quote and
// an accent in its name and a single event, which the search below has to find.
void TestStartup::championshipListAndSearch()
{
    TDM dm;
    dm.openDatabase(m_db->path());
    store::exec(m_db->db(), QStringLiteral("insert into campeonato (campeonato, larg_lancada) values ('SEM ETAPAS', 'N')"));
    store::exec(m_db->db(), QStringLiteral("insert into campeonato (campeonato, larg_lancada) values ('COPA D''ÁVILA CROSS', 'N')"));
    // max(codigo), read right after the two inserts, is taken as the code of the championship
    // inserted last, the one that gets the event.
    QSqlQuery id = store::exec(m_db->db(), QStringLiteral("select max(codigo) from campeonato"));
    id.next();
    store::exec(m_db->db(), QStringLiteral("insert into evento (evento, data, cod_campeonato) values ('ÚNICA', ?, ?)"),
                {QDate(2026, 1, 1), id.value(0)});

    TfrmBuscaCampeonato w(&dm);
    w.show();
    // Each championship with events once, by its newest event; none without events.
    QCOMPARE(listRows(&w), 3);
    // Starts far in the future so the first row always passes the descending-date check.
    QDate previous = QDate(9999, 1, 1);
    QSet<QString> names;
    for (int r = 0; r < w.qryLista->recordCount(); ++r) {
        const QDate d = w.qryLista->value(r, QStringLiteral("DATA")).toDate();
        QVERIFY(d <= previous);
        previous = d;
        const QString name = w.qryLista->value(r, QStringLiteral("CAMPEONATO")).toString();
        QVERIFY(name != QLatin1String("SEM ETAPAS"));
        QVERIFY(!names.contains(name));
        names.insert(name);
    }
    // Uses the same order the list is expected to follow: newest event date first, with ties
    // broken by the higher championship code.
    QSqlQuery newest = store::exec(m_db->db(), QStringLiteral("select first 1 cod_campeonato from evento order by data desc, cod_campeonato desc"));
    QVERIFY(newest.next());
    QCOMPARE(w.qryLista->value(0, QStringLiteral("CODIGO")).toInt(), newest.value(0).toInt());
    auto *search = w.findChild<QLineEdit *>(QStringLiteral("edtPesquisa"));
    QTest::keyClicks(search, QStringLiteral("cross"));
    QCOMPARE(listRows(&w), 1);
    search->clear();
    // Text is typed, then pasted in without keystrokes, then one more key is typed. The filter has
    // to act on the box's whole text, and the quote in it has to count as a plain character.
    QTest::keyClicks(search, QStringLiteral("d'"));
    search->insert(QStringLiteral("ávila CROS"));
    QTest::keyClicks(search, QStringLiteral("S"));
    QCOMPARE(listRows(&w), 1);
    search->clear();
    QTest::keyClicks(search, QStringLiteral("jeep"));
    QCOMPARE(listRows(&w), 1);
    // Enter in the box chooses the current line.
    chooseRow(&w);
    QTest::keyClick(search, Qt::Key_Return);
    // Choosing loads the championship into the data module. The category query's parameter then
    // follows that championship's code.
    QVERIFY(w.escolheu);
    QVERIFY(dm.qryCampeonato->text(QStringLiteral("CAMPEONATO")).startsWith(QLatin1String("COPA JEEP")));
    QCOMPARE(dm.qryCategoria->param(QStringLiteral("cod_campeonato")).toInt(), dm.codCampeonato());
}

void TestStartup::refusalsAndCancel()
{
    // An event search that matches nothing: confirming chooses nothing and the
    // window refuses to close; "Cancelar" then ends the start-up.
    m_dialogs->modals << [](QDialog *d) {
        d->show();
        chooseRow(d);
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("btnConfirmar")), Qt::LeftButton);
        return d->result();
    };
    // Collects, in order: the search box text (upper-cased on typing), the row count after Enter,
    // whether the window is still visible after Confirmar, the last message shown, and whether the
    // window is still visible after Escape.
    QStringList seen;
    m_dialogs->modals << [&](QDialog *d) {
        d->show();
        auto *search = d->findChild<QLineEdit *>(QStringLiteral("edtPesquisa"));
        QTest::keyClicks(search, QStringLiteral("nada disso"));
        seen << search->text();
        QTest::keyClick(search, Qt::Key_Return);
        seen << QString::number(listRows(d));
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("btnConfirmar")), Qt::LeftButton);
        seen << QString::number(d->isVisible()) << m_dialogs->lastText();
        // Escape would reject a plain QDialog. Here the window is expected to stay open ("1"), so
        // only Cancelar ends it.
        QTest::keyClick(d, Qt::Key_Escape);
        seen << QString::number(d->isVisible());
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("btnCancelar")), Qt::LeftButton);
        return d->result();
    };
    TDM dm;
    StationStartup startup;
    QWidget *main = startup.run(&dm, hooks());
    QVERIFY(!main);
    QCOMPARE(seen, (QStringList{"NADA DISSO", "0", "1", "Evento não selecionado !!", "1"}));
    // Cancelled with an empty error is how a cancel differs from a failure; bdIniFailures checks
    // the opposite pair.
    QVERIFY(startup.cancelled());
    QVERIFY(startup.error().isEmpty());
}

void TestStartup::bdIniFailures_data()
{
    // content is the bd.ini written before the run (empty means no file), message is a substring
    // expected in the error, and afterwards is bd.ini as expected after the failed run (empty
    // means the file must not exist).
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("afterwards");
    QTest::newRow("missing") << QByteArray() << "bd.ini" << QStringList();
    QTest::newRow("two lines") << QByteArray("X.FDB\n1.0\n") << "falta a linha 3"
                               << QStringList{"VORDALE.FDB", "3.6.1"};
    QTest::newRow("missing database") << QByteArray("X\n1\nterceira\n") << "Banco de dados não encontrado"
                                      << QStringList{"VORDALE.FDB", "3.6.1", "terceira"};
}

void TestStartup::bdIniFailures()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFETCH(QStringList, afterwards);
    const QString path = bdini::defaultPath();
    // bd.ini is removed first so the "missing" row really has no file; the other rows write theirs
    // again.
    QFile::remove(path);
    if (!content.isEmpty())
        writeBdIni(content);
    // Moves the database file out of reach for this row. It is renamed back at the end so cleanup
    // finds and deletes the real file.
    if (QTest::currentDataTag() == QByteArray("missing database"))
        QFile::rename(m_db->path(), m_db->path() + QStringLiteral(".longe"));
    bool mainCreated = false;
    StartupHooks h = hooks();
    // Replaces only the main-window hook. The no-server handler that hooks() prepended still
    // answers first.
    h.createMainWindow = [&](TDM *, const QString &) {
        mainCreated = true;
        return new QWidget;
    };
    TDM dm;
    StationStartup startup;
    QVERIFY(!startup.run(&dm, h));
    QVERIFY(!startup.cancelled());
    QVERIFY2(startup.error().contains(message), qPrintable(startup.error()));
    // The error returned by run() must also have been shown to the operator through the dialogs.
    QVERIFY(m_dialogs->wasShown(startup.error()));
    QVERIFY(!mainCreated);
    if (afterwards.isEmpty())
        QVERIFY(!QFile::exists(path));  // never created behind the operator's back
    else
        QCOMPARE(bdini::load(path), afterwards);
    if (QTest::currentDataTag() == QByteArray("missing database"))
        QFile::rename(m_db->path() + QStringLiteral(".longe"), m_db->path());
}

// No main station answered: the station says so and the operator looks
// again, names the main computer, or cancels; nothing is opened before he
// chose. A computer installed as a client says what working alone means.
void TestStartup::noMainStation_data()
{
    // choice is the button clicked on the no-server window; client writes acesso.ini; started says
    // whether run() yields a main window; line1 is the expected first line of bd.ini, with FOLDER/
    // standing for the database folder.
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("client");
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("line1");
    QTest::newRow("look again, found") << "btnProcurar" << false << true << "FOLDER/VORDALE.FDB";
    QTest::newRow("address typed, answered") << "btnEndereco" << true << true << "FOLDER/VORDALE.FDB";
    QTest::newRow("address typed, silent") << "btnEndereco" << true << false << "127.0.0.9:velarda";
    QTest::newRow("cancel") << "btnCancelar" << true << false << "VORDALE.FDB";
}

void TestStartup::noMainStation()
{
    QFETCH(QString, choice);
    QFETCH(bool, client);
    QFETCH(bool, started);
    QFETCH(QString, line1);
    // The folder ends with a slash, so replacing FOLDER/ gives the full path of the database file.
    const QString folder = m_db->folder() + QLatin1Char('/');
    line1.replace(QStringLiteral("FOLDER/"), folder);
    // An acesso.ini in the program folder marks the computer as a client, which adds the
    // "instalado como cliente" text to the warning.
    if (client) {
        QFile acesso(folder + QStringLiteral("acesso.ini"));
        QVERIFY(acesso.open(QIODevice::WriteOnly));
        acesso.write("usuario=SYSDBA\n");
    }
    QString said;
    bool enterLooksAgain = false;
    m_dialogs->modals << [&](QDialog *d) {
        auto *w = qobject_cast<TfrmSemServidor *>(d);
        said = w->lblAviso->text();
        enterLooksAgain = w->btnProcurar->isDefault() && !w->btnSozinho->isDefault();
        if (choice == QLatin1String("btnEndereco"))
            QTest::keyClicks(w->edtEndereco, QTest::currentDataTag() == QByteArray("address typed, silent")
                                                  ? QStringLiteral("127.0.0.9")
                                                  : QStringLiteral("192.168.0.10"));
        QTest::mouseClick(d->findChild<QPushButton *>(choice), Qt::LeftButton);
        return d->result();
    };
    // Queued twice, for the championship list and then the event list; rows that never get past
    // the no-server window leave both unused.
    auto chooseFirst = [](QDialog *d) {
        d->show();
        chooseRow(d);
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("btnConfirmar")), Qt::LeftButton);
        return d->result();
    };
    m_dialogs->modals << chooseFirst << chooseFirst;
    // The main station's answer: its folder, without an address (the file is here).
    discovery::Result answer;
    answer.serverFound = QStringLiteral("S");
    answer.serverFolder = folder;
    answer.log << QLatin1Char(':') + folder;
    int asked = 0;
    QStringList askedAt;
    StartupHooks h;
    // The first search finds nobody and every later one finds the main station, so "look again"
    // succeeds on its second try.
    h.discover = [&] { return asked++ == 0 ? nobody() : answer; };
    h.discoverAt = [&](const QString &address) {
        askedAt << address;
        return address == QLatin1String("192.168.0.10") ? answer : nobody();
    };
    bool mainCreated = false;
    h.createMainWindow = [&](TDM *, const QString &) {
        mainCreated = true;
        return new QWidget;
    };
    TDM dm;
    StationStartup startup;
    std::unique_ptr<QWidget> main(startup.run(&dm, h));
    QVERIFY(said.startsWith(QStringLiteral("Nenhuma estação principal respondeu na rede.")));
    QCOMPARE(said.contains(QStringLiteral("instalado como cliente")), client);
    QVERIFY(enterLooksAgain);
    QCOMPARE(bool(main), started);
    QCOMPARE(mainCreated, started);
    QCOMPARE(startup.cancelled(), choice == QLatin1String("btnCancelar"));
    if (choice == QLatin1String("btnEndereco"))
        QCOMPARE(askedAt.size(), 1);
    if (started)
        QCOMPARE(dm.servidorEncontrado, QStringLiteral("S"));
    // Line 1 names what was chosen; a cancelled start-up leaves bd.ini alone.
    QCOMPARE(bdini::load(bdini::defaultPath()).at(0), line1);
}

// Clicks one button in each radio group, saves an edited bd.ini through the memo, and after
// closing reads the choices back from the configuracao and organizador tables.
void TestStartup::settingsWindow()
{
    TDM dm;
    dm.openDatabase(m_db->path());
    TfrmCofiguracoes w(&dm);
    w.show();
    auto *lado = w.findChild<RadioGroup *>(QStringLiteral("rgLadoPista"));
    auto *ticket = w.findChild<RadioGroup *>(QStringLiteral("rgTicket"));
    auto *monitor = w.findChild<RadioGroup *>(QStringLiteral("rgMonitor"));
    // Before any click, the ticket group shows the value stored in the configuration row.
    QCOMPARE(ticket->value(), dm.qryConfiguracao->text(QStringLiteral("IMPRESSORA_TICKET")));
    // "DIREITA" is stored as the other letter.
    lado->button(1)->click();
    ticket->button(2)->click();
    monitor->button(1)->click();
    auto *memo = w.findChild<QPlainTextEdit *>(QStringLiteral("memoBdIni"));
    // The memo shows bd.ini as written in init, without its final newline.
    QCOMPARE(memo->toPlainText(), QStringLiteral("VORDALE.FDB\n3.0\nterceira\nquarta"));
    QVERIFY(w.findChild<QLineEdit *>(QStringLiteral("edtExemplo"))->text().endsWith(QLatin1String(":") + m_db->folder() + QStringLiteral("/VORDALE.FDB")));
    // Replaces the whole file text; after saving, only the third line is checked, to see that the
    // accented text survives.
    memo->setPlainText(QStringLiteral("10.1.1.1:/srv/VORDALE.FDB\n3.0\nterceira à mão\nquarta"));
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btnSalvarRede")), Qt::LeftButton);
    QCOMPARE(bdini::load(bdini::defaultPath()).at(2), QStringLiteral("terceira à mão"));
    // The stored values are checked only after the window is closed.
    w.close();
    QSqlQuery q = store::exec(m_db->db(), QStringLiteral("select c.lado_pista, c.impressora_ticket, o.op_monitor "
                                                         "from configuracao c, organizador o"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("E"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("V"));
    // The monitor group's second button (index 1) reads back as 2.
    QCOMPARE(q.value(2).toInt(), 2);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
