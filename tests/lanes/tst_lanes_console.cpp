// The lanes in the real console, offscreen, against the controller
// simulator: two cars entered through the car boxes, a whole run, F4, and
// the stored rows compared with what the screen shows.

#include "ConsoleFixture.h"

#include "Formats.h"
#include "LaneEntry.h"
#include "PdfText.h"
#include "PenaltyPanel.h"
#include "Render.h"
#include "RunRecorder.h"
#include "SqlExec.h"
#include "TicketPrinting.h"

#include <QCheckBox>
#include <QTemporaryDir>

namespace {
// Runs the whole console offscreen through Console, saves runs with F4, and checks that the rows
// stored in resultados match the labels, the hub messages and, in the last test, a PDF ticket.
// Tickets only counts printed tickets, while Paper turns each printed ticket into text lines; each
// is installed with setTicketOutput before the keys that print. Every test builds its own Console
// and scripted dialogs. The first test drives the controller simulator and is skipped when the
// simulator is not built; the other two set the controller's lane values directly through its
// protocol before pressing F4.
struct Tickets : TicketOutput {
    int printed = 0;
    // Previews are ignored; only calls to print are counted.
    void preview(const rpt::Document &) override {}
    void print(const rpt::Document &) override { ++printed; }
};

// The tickets as paper: each one read back with pdftotext.
struct Paper : TicketOutput {
    QTemporaryDir dir;
    QStringList lines;
    // A preview is printed too, so previewed tickets are read back as well.
    void preview(const rpt::Document &doc) override { print(doc); }
    // Every ticket is written to the same file, so lines holds only the last one; a failed write
    // stops the whole run through qFatal.
    void print(const rpt::Document &doc) override
    {
        const QString pdf = dir.filePath(QStringLiteral("ticket.pdf"));
        QString err;
        if (!rpt::writePdf(doc, pdf, &err))
            qFatal("%s", qPrintable(err));
        lines = pdftest::lines(pdftest::text(pdf));
    }
};
}  // namespace

class TestLanesConsole : public QObject {
    Q_OBJECT
private slots:
    void twoCarsWholeRunF4StoresWhatTheScreenShows();
    void jeepFalseStartAsksForThePenaltyOnTheShownPanel();
    void screenAndTicketTellTheStoredRun();
};

void TestLanesConsole::twoCarsWholeRunF4StoresWhatTheScreenShows()
{
    Console c;
    QVERIFY2(c.db.isValid(), qPrintable(c.db.error()));
    dlg::ScriptedDialogs dialogs;
    Simulator sim;
    // A fixed seed keeps the simulator's run repeatable, and firmware 4.0 must appear on panel 3
    // once the port is connected.
    if (!sim.start(c.folder.path(), {QStringLiteral("--firmware"), QStringLiteral("4.0"), QStringLiteral("--seed"),
                                     QStringLiteral("11")}))
        QSKIP("simulator not built");
    QVERIFY(c.active());
    HubReader hub(c.hubPort());
    QVERIFY(hub.waitConnected());
    c.connectPort(sim.tty);
    QTRY_COMPARE(c.panel(3), QStringLiteral("4.0"));
    Tickets tickets;
    c.w->setTicketOutput(&tickets);
    // Automatic tickets are on, so F4 alone prints one ticket.
    c.find<QCheckBox>("cbTickAuto")->setChecked(true);

    const int evento = c.dm.codEvento();
    // Returns the first column of the first row as an int, or -1 when the query returns no row.
    auto scalar = [&c](const QString &sql, const QVariantList &values = {}) {
        QSqlQuery q = store::exec(c.db.db(), sql, values);
        return q.next() ? q.value(0).toInt() : -1;
    };
    const int dia = scalar(QStringLiteral("select codigo from categoria where sigla='DIA' and cod_campeonato=?"),
                           {c.dm.codCampeonato()});
    // The first two car numbers, in order, with a valid DIA inscription in the event go to lanes A
    // and B.
    QSqlQuery cars = store::exec(c.db.db(),
                                 QStringLiteral("select v.placa, v.codigo, v.piloto from inscricao i join veiculo v "
                                                "on v.codigo=i.cod_veiculo where i.cod_evento=? and i.cod_categoria=? "
                                                "and i.valido='S' order by v.placa"),
                                 {evento, dia});
    QVERIFY(cars.next());
    const QString placaA = cars.value(0).toString();
    const int codA = cars.value(1).toInt();
    const QString pilotoA = cars.value(2).toString();
    QVERIFY(cars.next());
    const QString placaB = cars.value(0).toString();
    const int codB = cars.value(1).toInt();

    c.key(Qt::Key_F1);
    LanePanel *a = c.w->laneA();
    LanePanel *b = c.w->laneB();
    // activated is emitted by hand because setCurrentIndex alone does not emit it.
    for (LanePanel *p : {a, b}) {
        const int index = p->DBLBoxCat->findText(QStringLiteral("DIA"));
        QVERIFY(index >= 0);
        p->DBLBoxCat->setCurrentIndex(index);
        emit p->DBLBoxCat->activated(index);
    }
    QCOMPARE(a->lblCateg->text(), QStringLiteral("DIA - DIANTEIRA ATÉ 2.0"));

    // Letters never reach the car box; Enter looks the car up.
    a->edtPlaca->setFocus();
    QTest::keyClicks(a->edtPlaca, QStringLiteral("a") + placaA);
    QCOMPARE(a->edtPlaca->text(), placaA);
    QTest::keyClick(a->edtPlaca, Qt::Key_Return);
    QCOMPARE(a->lblPiloto->text(), placaA + QStringLiteral(" - ") + pilotoA);
    QCOMPARE(a->state.codVeiculo, codA);
    QTRY_VERIFY(b->edtPlaca->hasFocus());
    QTest::keyClicks(b->edtPlaca, placaB);
    QTest::keyClick(b->edtPlaca, Qt::Key_Return);
    QCOMPARE(b->state.codVeiculo, codB);
    QTRY_VERIFY(hub.messages().contains(QStringLiteral("num_pilotoB:") + placaB + QLatin1Char('@')));
    // Lane A's heat is changed after the look-up, so the stored row must carry 2 and not the
    // proposed heat.
    a->cbBateria->setCurrentText(QStringLiteral("2"));

    // The whole run.
    QTest::mouseClick(c.button("btnAlinhar"), Qt::LeftButton);
    QTRY_COMPARE(c.button("btnAlinhar")->text(), QStringLiteral("Abortar"));
    QTRY_VERIFY(sim.out.append(sim.process.readAllStandardOutput()).contains("placar B carro: " + placaB.toLatin1()));
    QTest::mouseClick(c.button("btnLargada"), Qt::LeftButton);
    QTRY_VERIFY(c.runOver());

    const QString total = QStringLiteral("select count(*) from resultados");
    const int before = scalar(total);
    c.key(Qt::Key_F4);
    QTRY_VERIFY(hub.messages().contains(QStringLiteral("salvou:E@")));
    // The only dialog allowed is the ticket-cutting prompt.
    QVERIFY2(dialogs.shown.isEmpty() || dialogs.lastText() == QStringLiteral("Recorte o Ticket"),
             qPrintable(dialogs.lastText()));
    // After the save only a new start is possible, and neither car box takes input.
    QVERIFY(!c.button("btnSalvar")->isEnabled());
    QVERIFY(c.button("btnNova")->isEnabled());
    QVERIFY(!a->edtPlaca->isEnabled() && !b->edtPlaca->isEnabled());
    QCOMPARE(tickets.printed, 1);  // the 80 mm ticket of the demo's settings

    // What was stored is what the screen shows.
    for (LanePanel *p : {a, b}) {
        const QString l = QString(p->lane());
        QSqlQuery row = store::exec(c.db.db(),
                                    QStringLiteral("select status, reacao, tpista, tfinal, vel_final, bateria, "
                                                   "lado_pista, cod_categoria from resultados where cod_veiculo=? "
                                                   "and cod_evento=? and sharktank='N' and codigo > 0 "
                                                   "order by codigo desc"),
                                    {p->state.codVeiculo, evento});
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), c.label(qPrintable(QStringLiteral("lblStatus") + l))->text());
        QCOMPARE(fmt::pointForm(row.value(1).toDouble()), c.label(qPrintable(QStringLiteral("lblR") + l))->text());
        QCOMPARE(fmt::pointForm(row.value(2).toDouble()),
                 c.label(qPrintable(QStringLiteral("lblPista") + l))->text());
        QCOMPARE(fmt::liveMinutesForm(row.value(3).toDouble()), c.label(qPrintable(QStringLiteral("lblF") + l))->text());
        QCOMPARE(fmt::speedForm(row.value(4).toDouble()), c.label(qPrintable(QStringLiteral("lblV") + l))->text());
        QCOMPARE(row.value(5).toString(), p->cbBateria->currentText());
        QCOMPARE(row.value(6).toString(), lanes::sideName(p->lane()));
        QCOMPARE(row.value(7).toInt(), p->state.codCateg);
        QCOMPARE(hub.messages().contains(QStringLiteral("pos") + l + QLatin1Char(':') + p->lblPos->text() +
                                         QLatin1Char('@')),
                 true);
    }
    QCOMPARE(a->cbBateria->currentText(), QStringLiteral("2"));
    // Two runs and their shark-tank copies, once.
    QCOMPARE(scalar(total), before + 4);
    c.key(Qt::Key_F4);
    QCOMPARE(scalar(total), before + 4);
    // The save entry is gone from the run log, and exactly one folder sits under log.
    QVERIFY(!c.runLog().contains(QStringLiteral("BTN-Salvar")));  // written to "log" and emptied
    QVERIFY(QDir(c.folder.path() + QStringLiteral("/log")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() == 1);
}

void TestLanesConsole::jeepFalseStartAsksForThePenaltyOnTheShownPanel()
{
    Console c;
    QVERIFY2(c.db.isValid(), qPrintable(c.db.error()));
    dlg::ScriptedDialogs dialogs;
    QVERIFY(c.active());
    auto *panel = c.find<PenaltyPanel>("Panel2");
    QVERIFY(panel && !panel->isVisible());
    // Panel2 becomes visible only after the championship is set to jeep and FormActivate runs
    // again.
    c.sql(QStringLiteral("update campeonato set jeep='S' where codigo=%1").arg(c.dm.codCampeonato()));
    c.w->FormActivate();
    QVERIFY(panel->isVisible());

    c.key(Qt::Key_F1);
    LaneEntry *lanes = c.w->lanes();
    QSqlQuery q = store::exec(c.db.db(),
                              QStringLiteral("select first 1 v.placa, k.codigo from inscricao i join veiculo v on "
                                             "v.codigo=i.cod_veiculo join categoria k on k.codigo=i.cod_categoria "
                                             "where i.cod_evento=? and k.sigla='DIA' and i.valido='S'"),
                              {c.dm.codEvento()});
    QVERIFY(q.next());
    lanes->categoriaLista('A', q.value(1).toInt());
    QVERIFY(lanes->buscaCarro('A', q.value(0).toString(), 1, QStringLiteral("1")));

    ControllerProtocol &p = c.w->controller().protocol();
    // Lane A is marked as jumped, with a 0.1 s reaction.
    p.laneA().queimou = QStringLiteral("S");
    p.laneA().REACAO = 0.1;
    const QString total = QStringLiteral("select count(*) from resultados");
    QSqlQuery n = store::exec(c.db.db(), total);
    n.next();
    const int before = n.value(0).toInt();
    // The first F4 asks for the penalty, moves focus to lane A's field and leaves Salvar enabled.
    c.key(Qt::Key_F4);
    QCOMPARE(dialogs.lastText(), QStringLiteral("O Piloto da pista A queimou, preencher a penalização"));
    QTRY_VERIFY(panel->edtPenalA->hasFocus());
    QVERIFY(c.button("btnSalvar")->isEnabled());
    // The letter is refused, so the field holds 10.
    QTest::keyClicks(panel->edtPenalA, QStringLiteral("x10"));
    QCOMPARE(panel->edtPenalA->text(), QStringLiteral("10"));
    c.key(Qt::Key_F4);
    QVERIFY(!c.button("btnSalvar")->isEnabled());
    QSqlQuery row = store::exec(c.db.db(),
                                QStringLiteral("select status, tfinal, tpenalizacao from resultados where sharktank='N' "
                                               "order by codigo desc"));
    QVERIFY(row.next());
    // The saved row is Valido, with tfinal 99.999 and a 10 s penalty.
    QCOMPARE(row.value(0).toString(), QStringLiteral("Valido"));
    QCOMPARE(row.value(1).toDouble(), 99.999);
    QCOMPARE(row.value(2).toDouble(), 10.0);
    QSqlQuery after = store::exec(c.db.db(), total);
    after.next();
    QVERIFY(after.value(0).toInt() > before);
}

// A run under the category's minimum and a jump start: after F4 the status
// labels, the totals and the ticket say what the rows hold.
void TestLanesConsole::screenAndTicketTellTheStoredRun()
{
    Console c;
    QVERIFY2(c.db.isValid(), qPrintable(c.db.error()));
    dlg::ScriptedDialogs dialogs;
    QVERIFY(c.active());
    Paper paper;
    c.w->setTicketOutput(&paper);
    c.key(Qt::Key_F1);
    LaneEntry *lanes = c.w->lanes();
    QSqlQuery q = store::exec(c.db.db(),
                              QStringLiteral("select first 2 v.placa, k.codigo from inscricao i join veiculo v on "
                                             "v.codigo=i.cod_veiculo join categoria k on k.codigo=i.cod_categoria "
                                             "where i.cod_evento=? and k.sigla='DIA' and i.valido='S' order by v.placa"),
                              {c.dm.codEvento()});
    for (QChar l : {QLatin1Char('A'), QLatin1Char('B')}) {
        QVERIFY(q.next());
        lanes->categoriaLista(l, q.value(1).toInt());
        QVERIFY(lanes->buscaCarro(l, q.value(0).toString(), 1, QStringLiteral("1")));
    }
    // A minimum of 9.0 turns lane A's 8.0 final time into an under-minimum run.
    c.w->laneA()->state.tempoMin = 9.0;

    ControllerProtocol &p = c.w->controller().protocol();
    p.laneA().REACAO = 0.3;
    p.laneA().TPISTA = 7.7;
    p.laneA().TFINAL = 8.0;
    // The display labels get the raw values, which the save must either keep or replace.
    p.display().setText(QStringLiteral("lblFA"), QStringLiteral("8,000"));
    p.laneB().queimou = QStringLiteral("S");
    p.laneB().REACAO = 0.1;
    p.laneB().TFINAL = 7.945;
    p.display().setText(QStringLiteral("lblFB"), QStringLiteral("7,945"));
    p.display().setText(QStringLiteral("lblStatusB"), QStringLiteral("Queimou"));
    c.key(Qt::Key_F4);
    QVERIFY(!c.button("btnSalvar")->isEnabled());

    QSqlQuery rows = store::exec(c.db.db(),
                                 QStringLiteral("select lado_pista, status, tfinal from resultados where sharktank='N' "
                                                "order by codigo desc"));
    QStringList stored;
    // Rows come newest first, so prepending puts lane A's Esquerda row before lane B's Direita
    // row.
    for (int i = 0; i < 2 && rows.next(); ++i)
        stored.prepend(rows.value(0).toString() + ' ' + rows.value(1).toString() + ' ' +
                       fmt::commaForm(rows.value(2).toDouble()));
    // A's 8.000, under the 9.0 minimum, is stored as Desclass; B's jump start is stored as Queimou
    // with 99.999 instead of 7.945, and lblFB shows the same.
    QCOMPARE(stored, (QStringList{"Esquerda Desclass 8,000", "Direita Queimou 99,999"}));
    QCOMPARE(c.label("lblStatusA")->text(), QStringLiteral("Desclass"));
    QCOMPARE(c.label("lblStatusB")->text(), QStringLiteral("Queimou"));
    QCOMPARE(c.label("lblFB")->text(), QStringLiteral("99,999"));

    c.key(Qt::Key_F5);  // the 80 mm ticket of the demo's settings
    // The totals line is found first and the status line must come after it; B's raw 7,945 and the
    // word Valido must appear nowhere on the ticket.
    const int total = pdftest::find(paper.lines, {"8,000", "T. Final", "99,999"});
    QVERIFY2(total >= 0, qPrintable(paper.lines.join('\n')));
    QVERIFY(pdftest::find(paper.lines, {"Desclass", "Status", "Queimou"}, total) > total);
    QVERIFY(!paper.lines.join('\n').contains(QStringLiteral("7,945")));
    QVERIFY(!paper.lines.join('\n').contains(QStringLiteral("Valido")));
}

QTEST_MAIN(TestLanesConsole)
#include "tst_lanes_console.moc"
