// The console driven as a timing crew drives it: keys only, against the
// controller simulator. Three pairs of different categories (one handicap)
// from "Nova Largada" to F4, the stored rows and the controller's tree
// checked after each.

#include "ConsoleFixture.h"

#include "FilaChamada.h"
#include "FilaConsole.h"
#include "Formats.h"
#include "LaneEntry.h"
#include "RunRecorder.h"
#include "SerialPortPanel.h"
#include "SqlExec.h"

#include <QApplication>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>

class TestConsoleKeyboard : public QObject {
    Q_OBJECT

private slots:
    void threePairsFromTheKeyboard();
    void keysNeverStepTheController();
    void portFromTheCommandLine();
    void nextPairFromTheCallList();
};

void TestConsoleKeyboard::threePairsFromTheKeyboard()
{
    Console c;
    dlg::ScriptedDialogs dialogs;
    Simulator sim;
    if (!sim.start(c.folder.path(), {QStringLiteral("--firmware"), QStringLiteral("4.5"), QStringLiteral("--seed"),
                                     QStringLiteral("5")}))
        QSKIP("simulator not built");
    QVERIFY(c.active());
    c.connectPort(sim.tty);
    QTRY_COMPARE(c.panel(3), QStringLiteral("4.5"));
    // Connecting leaves the focus on the lanes, never on the auto-start choice.
    QVERIFY(!qobject_cast<QRadioButton *>(QApplication::focusWidget()));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(c.w->laneA()->DBLBoxCat));
    QCOMPARE(c.w->laneA()->DBLBoxCat->currentIndex(), -1);  // blank until chosen

    LanePanel *a = c.w->laneA();
    LanePanel *b = c.w->laneB();
    const struct {
        const char *sigla;
        const char *letras;  // typed in the closed category list
        const char *arvore;
        int pula;
    } pares[] = {{"DIA", "DI", "PRO", 0}, {"HC", "HC", "HANDICAP", 0}, {"TRA", "TRA", "DRAG", 2}};

    for (const auto &par : pares) {
        const QList<Carro> carros = dois(c, QLatin1String(par.sigla), par.pula);
        QCOMPARE(carros.size(), 2);
        QSqlQuery cq = store::exec(c.db.db(),
                                   QStringLiteral("select codigo from categoria where sigla=? and cod_campeonato=?"),
                                   {QLatin1String(par.sigla), c.dm.codCampeonato()});
        QVERIFY(cq.next());
        const int categ = cq.value(0).toInt();

        tecla(Qt::Key_F1);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(a->edtPlaca));
        QCOMPARE(a->cbBateria->currentText(), QString());  // no heat left from the last pair
        // Lane A: back to its category, a letter, Enter, the car, Enter.
        tecla(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(a->DBLBoxCat));
        digita(QLatin1String(par.letras));
        tecla(Qt::Key_Return);
        QCOMPARE(a->DBLBoxCat->currentText(), QLatin1String(par.sigla));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(a->edtPlaca));
        digita(carros[0].placa);
        tecla(Qt::Key_Return);
        QCOMPARE(a->state.codVeiculo, carros[0].codigo);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(b->edtPlaca));
        // Lane B the same way.
        tecla(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(b->DBLBoxCat));
        digita(QLatin1String(par.letras));
        tecla(Qt::Key_Return);
        digita(carros[1].placa);
        tecla(Qt::Key_Return);
        QCOMPARE(b->state.codVeiculo, carros[1].codigo);
        const QString heatA = a->cbBateria->currentText();
        const QString heatB = b->cbBateria->currentText();
        QVERIFY2(!heatA.isEmpty() && !heatB.isEmpty(), "the heats are proposed");
        // Tab goes on from the car box to its heat.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(b->edtPlaca));
        tecla(Qt::Key_Tab);
        QVERIFY(b->cbBateria->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == b->cbBateria);
        QTRY_COMPARE(c.label("lblTreeMode")->text(), QLatin1String(par.arvore));

        // Check, align, start: F6, F6, F7; the run ends; F4.
        c.causes.clear();
        largada(c);
        tecla(Qt::Key_F4);
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.lastText()));
        QVERIFY(!c.button("btnSalvar")->isEnabled());

        ControllerProtocol &p = c.w->controller().protocol();
        for (LanePanel *l : {a, b}) {
            QSqlQuery row = store::exec(c.db.db(),
                                        QStringLiteral("select cod_categoria, bateria, tpista, tfinal, status from "
                                                       "resultados where cod_veiculo=? and cod_evento=? and "
                                                       "sharktank='N' order by codigo desc"),
                                        {l->state.codVeiculo, c.dm.codEvento()});
            QVERIFY(row.next());
            QCOMPARE(row.value(0).toInt(), categ);
            QCOMPARE(row.value(1).toString(), l == a ? heatA : heatB);
            QCOMPARE(row.value(2).toDouble(), p.lane(l->lane()).TPISTA);
            QCOMPARE(fmt::pointForm(row.value(2).toDouble()),
                     c.label(qPrintable(QStringLiteral("lblPista") + l->lane()))->text());
            QCOMPARE(row.value(3).toDouble(), p.lane(l->lane()).TFINAL);
            QCOMPARE(row.value(4).toString(), c.label(qPrintable(QStringLiteral("lblStatus") + l->lane()))->text());
        }
    }
    sim.out += sim.process.readAllStandardOutput();
    // The handicap pair's delay went out with its tree, and the next pair cleared it.
    const QString notas = QString::fromUtf8(sim.out);
    const QRegularExpression comAtraso(QStringLiteral("atraso da pista [AB]: [1-9]"));
    const int dado = notas.indexOf(comAtraso);
    QVERIFY2(dado >= 0, qPrintable(notas.right(2000)));
    QVERIFY(notas.indexOf(QRegularExpression(QStringLiteral("atraso da pista [AB]: 0 ms"))) >= 0);
    QVERIFY(notas.lastIndexOf(QRegularExpression(QStringLiteral("atraso da pista [AB]: 0 ms"))) > dado);
}

// Space and Enter on the controller's buttons never step it twice, and the
// car box takes a whole car number.
void TestConsoleKeyboard::keysNeverStepTheController()
{
    Console c;
    QVERIFY(c.active());
    LanePanel *a = c.w->laneA();
    c.key(Qt::Key_F1);
    QTest::keyClicks(a->edtPlaca, QStringLiteral("1234567890"));
    QCOMPARE(a->edtPlaca->text(), QStringLiteral("12345678"));
    for (const char *name : {"btnNova", "btnSalvar", "btnCancelar", "ToolButton1", "ToolButton3", "btnLerDados"})
        QCOMPARE(c.button(name)->focusPolicy(), Qt::NoFocus);
    // Reached by Tab, the check button lets the focus go once pressed.
    QToolButton *alinhar = c.button("btnAlinhar");
    alinhar->setFocus(Qt::TabFocusReason);
    QVERIFY(alinhar->hasFocus());
    QTest::keyClick(alinhar, Qt::Key_Space);
    QVERIFY(!alinhar->hasFocus());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(a->edtPlaca));
    // The heat takes up to two digits or "T"; Enter in lane A's goes on to lane B.
    a->cbBateria->setFocus();
    QTest::keyClicks(a->cbBateria, QStringLiteral("t"));
    QCOMPARE(a->cbBateria->currentText(), QStringLiteral("T"));
    a->cbBateria->clearEditText();
    QTest::keyClicks(a->cbBateria, QStringLiteral("x123"));
    QCOMPARE(a->cbBateria->currentText(), QStringLiteral("12"));
    QTest::keyClick(a->cbBateria, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(c.w->laneB()->DBLBoxCat));
    // The grids are one Tab stop each.
    QVERIFY(!a->gridTempos->tabKeyNavigation() && !a->gridPilotos->tabKeyNavigation());
}

// "--porta PATH": a port the system does not list (the demo's simulator)
// is kept in the list, chosen and connected, and the controller answers.
void TestConsoleKeyboard::portFromTheCommandLine()
{
    Console c;
    Simulator sim;
    if (!sim.start(c.folder.path(), {QStringLiteral("--firmware"), QStringLiteral("4.5")}))
        QSKIP("simulator not built");
    QVERIFY(c.active());
    c.w->serialPanel()->conecta(sim.tty);
    QCOMPARE(c.find<QPushButton>("SpeedButton3")->text(), QStringLiteral("CONECTADO!"));
    QTRY_COMPARE(c.panel(3), QStringLiteral("4.5"));
    auto *combo = c.find<QComboBox>("SerialCombo");
    QVERIFY(combo->findText(sim.tty) >= 0);
    c.w->serialPanel()->SerialComboDropDown();
    QVERIFY(combo->findText(sim.tty) >= 0);  // still there when the list is read again
}

// A pair typed ahead on the registration computer (its own connection)
// shows in the console's list; F9 puts it on the lanes as if typed, and the
// saved run takes it out of the list.
void TestConsoleKeyboard::nextPairFromTheCallList()
{
    Console c;
    QVERIFY(c.active());
    dlg::ScriptedDialogs dialogs;
    auto *fila = new FilaConsole(c.w.get(), &c.dm);
    const QList<Carro> dia = dois(c, QStringLiteral("DIA"));
    QCOMPARE(dia.size(), 2);
    QSqlQuery q = store::exec(c.db.db(), QStringLiteral("select codigo from categoria where sigla='DIA' and cod_campeonato=?"),
                              {c.dm.codCampeonato()});
    QVERIFY(q.next());
    const int dianteira = q.value(0).toInt();
    QCOMPARE(fila::inclui(c.db.db(), c.dm.codCampeonato(), c.dm.codEvento(),
                          {0, dianteira, dia[0].placa, dianteira, dia[1].placa, {}, {}, {}}),
             QString());
    fila->atualiza();
    QCOMPARE(fila->gridFila->rowCount(), 1);
    QCOMPARE(fila->gridFila->item(0, 1)->text(), dia[0].placa);

    // Before "Nova Largada" the lanes take nothing.
    c.w->laneA()->edtPlaca->setEnabled(false);
    QVERIFY(!fila->proximoPar());
    c.w->laneA()->edtPlaca->setEnabled(true);
    c.key(Qt::Key_F1);
    c.key(Qt::Key_F9);
    QCOMPARE(c.w->lanes()->lane(QLatin1Char('A')).codVeiculo, dia[0].codigo);
    QCOMPARE(c.w->lanes()->lane(QLatin1Char('B')).codVeiculo, dia[1].codigo);
    QCOMPARE(c.w->lanes()->lane(QLatin1Char('A')).codCateg, dianteira);
    QCOMPARE(c.w->laneB()->edtPlaca->text(), dia[1].placa);

    // Saved on exchanged lanes, it still leaves the list.
    SaveRequest r;
    r.codEvento = c.dm.codEvento();
    r.a.codCateg = r.b.codCateg = dianteira;
    r.a.placa = dia[1].placa;
    r.b.placa = dia[0].placa;
    emit c.w->recorder()->committed(r, SaveOutcome());
    QTRY_COMPARE(fila->gridFila->rowCount(), 0);
    QVERIFY(fila::lista(c.db.db(), c.dm.codEvento()).isEmpty());
    c.key(Qt::Key_F9);
    QCOMPARE(c.panel(0), QStringLiteral("Fila vazia"));
}

QTEST_MAIN(TestConsoleKeyboard)
#include "tst_console_keyboard.moc"
