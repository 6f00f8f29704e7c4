// The station's journal of the controller line, against the simulator: a
// whole pair written down byte for byte with its markers, then replayed from
// that journal into a fresh station, which must store the very same rows.
// And a journal that cannot be written, which must not stop the race.

#include "ConsoleFixture.h"

#include "JournalBinding.h"
#include "JournalFormat.h"
#include "RunJournal.h"
#include <QSqlRecord>

namespace {

// "Nova Largada" and both lanes from the keyboard: category letter, car.
void entraPistas(Console &c, const QList<Carro> &carros)
{
    LanePanel *a = c.w->laneA();
    LanePanel *b = c.w->laneB();
    tecla(Qt::Key_F1);
    for (LanePanel *l : {a, b}) {
        l->edtPlaca->setFocus();
        tecla(Qt::Key_Backtab, Qt::ShiftModifier);
        digita(QStringLiteral("D"));
        tecla(Qt::Key_Return);
        QCOMPARE(l->DBLBoxCat->currentText(), QStringLiteral("DIA"));
        digita(carros[l == a ? 0 : 1].placa);
        tecla(Qt::Key_Return);
        QCOMPARE(l->state.codVeiculo, carros[l == a ? 0 : 1].codigo);
    }
}

int ultimo(Console &c)
{
    QSqlQuery q = store::exec(c.db.db(), QStringLiteral("select max(codigo) from resultados"));
    return q.next() ? q.value(0).toInt() : 0;
}

// Every RESULTADOS column of the runs after `desde` but the key and the clock.
QList<QVariantList> linhas(Console &c, int desde)
{
    QSqlQuery q = store::exec(c.db.db(), QStringLiteral("select * from resultados where cod_evento=? and codigo>? "
                                                        "order by lado_pista, sharktank"),
                              {c.dm.codEvento(), desde});
    QList<QVariantList> out;
    const QSqlRecord rec = q.record();
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < rec.count(); ++i)
            // The row's own identity (its code and its save's key) and the moment differ by nature.
            if (!QStringList{QStringLiteral("CODIGO"), QStringLiteral("DATA"), QStringLiteral("HORA"),
                             QStringLiteral("CHAVE_GRAVACAO")}
                     .contains(rec.fieldName(i).toUpper()))
                row << rec.fieldName(i) << q.value(i);
        out << row;
    }
    return out;
}

RunJournal *diario(Console &c)
{
    auto *binding = c.w->findChild<JournalBinding *>();
    return binding ? binding->journal() : nullptr;
}

}  // namespace

class TestConsoleJournal : public QObject {
    Q_OBJECT

private slots:
    void wholePairJournaledAndReplayed();
    void unwritableJournalLeavesTheRaceGoing();
};

void TestConsoleJournal::wholePairJournaledAndReplayed()
{
    QTemporaryDir keep;
    const QString copia = keep.path() + QStringLiteral("/noite.vjr");
    QList<QVariantList> original;
    QList<int> codigos;
    QList<Carro> carros;
    {
        Console c;
        dlg::ScriptedDialogs dialogs;
        Simulator sim;
        if (!sim.start(c.folder.path(), {QStringLiteral("--seed"), QStringLiteral("11")}))
            QSKIP("simulator not built");
        QVERIFY(c.active());
        QByteArray lidos;  // what the station's protocol was given
        connect(&c.w->controller().serial(), &SerialLink::received, c.w.get(),
                [&lidos](const QByteArray &b) { lidos += b; });
        c.connectPort(sim.tty);
        QTRY_COMPARE(c.panel(3), QStringLiteral("4.5"));
        carros = dois(c, QStringLiteral("DIA"));
        QCOMPARE(carros.size(), 2);
        const int antes = ultimo(c);
        entraPistas(c, carros);
        largada(c);
        tecla(Qt::Key_F4);
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.lastText()));
        QVERIFY(!c.button("btnSalvar")->isEnabled());
        original = linhas(c, antes);
        QVERIFY(original.size() >= 2);  // shark-tank copies besides the pair
        QSqlQuery q = store::exec(c.db.db(), QStringLiteral("select codigo from resultados where codigo>? order "
                                                            "by codigo"),
                                  {antes});
        while (q.next())
            codigos << q.value(0).toInt();

        RunJournal *j = diario(c);
        QVERIFY(j);
        j->sync();
        const QString file = j->fileFor(QDateTime::currentMSecsSinceEpoch());
        QCOMPARE(file, c.folder.path() + QStringLiteral("/journal/%1/%2.vjr")
                           .arg(c.dm.codEvento())
                           .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
        const journal::ReadResult r = journal::readFile(file);
        QCOMPARE(r.skipped, 0);
        QByteArray in, out;
        QStringList markers;
        qint64 lastMono = 0;
        for (const journal::Entry &e : r.entries) {
            QVERIFY(e.monoUs >= lastMono);
            lastMono = e.monoUs;
            if (e.direction == journal::Direction::In)
                in += e.bytes;
            else if (e.direction == journal::Direction::Out)
                out += e.bytes;
            else
                markers << QString::fromUtf8(e.bytes).section(QLatin1Char(' '), 0, 0);
        }
        // Every byte the station read, in its order, and nothing else.
        QCOMPARE(in, lidos);
        QCOMPARE(markers, (QStringList{QStringLiteral("estacao-iniciada"), QStringLiteral("porta-aberta"),
                                       QStringLiteral("nova-largada"), QStringLiteral("salvar")}));
        qsizetype at = 0;
        for (const char *c : {"reler@", "check@", "ZA ", "alinhar@", "Largada", "start@"}) {
            at = out.indexOf(c, at);
            QVERIFY2(at >= 0, c);
        }
        for (const char *m : {"versao:4.5", "SysOK", "Alinhar", "Largada", "FA", "FB", "fim"})
            QVERIFY2(in.contains(m), m);
        // The "Salvar" marker names the rows the run became.
        QList<journal::SavedLane> saved;
        for (const journal::Entry &e : r.entries)
            if (e.bytes.startsWith("salvar "))
                QVERIFY(journal::parseSalvar(QString::fromUtf8(e.bytes), &saved));
        QCOMPARE(saved.size(), 2);
        QCOMPARE(saved[0].placa, carros[0].placa);
        QCOMPARE(saved[1].placa, carros[1].placa);
        QList<int> marcados;
        for (const journal::SavedLane &l : saved)
            for (const auto &row : l.rows) {
                QCOMPARE(row.first, QStringLiteral("RESULTADOS"));
                marcados << row.second;
            }
        std::sort(marcados.begin(), marcados.end());
        QCOMPARE(marcados, codigos);
        QVERIFY(QFile::copy(file, copia));
    }

    // The night replayed into a fresh station: same cars typed, the
    // controller's side from the journal, "Salvar" once it ends.
    Console c;
    dlg::ScriptedDialogs dialogs;
    QVERIFY(c.active());
    const int antes = ultimo(c);
    entraPistas(c, carros);
    Simulator sim;
    if (!sim.start(c.folder.path(), {QStringLiteral("--replay"), copia, QStringLiteral("--speed"), QStringLiteral("4")}))
        QSKIP("simulator not built");
    c.connectPort(sim.tty);
    QTRY_COMPARE(c.panel(3), QStringLiteral("4.5"));
    QTRY_VERIFY_WITH_TIMEOUT(c.runOver(), 15000);
    QTRY_VERIFY(!c.w->controller().protocol().corridaEmCurso());
    QTest::qWait(100);  // what followed "fim" in the original
    tecla(Qt::Key_F4);
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.lastText()));
    QVERIFY(!c.button("btnSalvar")->isEnabled());
    const QList<QVariantList> replayed = linhas(c, antes);
    QCOMPARE(replayed.size(), original.size());
    for (int i = 0; i < original.size(); ++i)
        QCOMPARE(replayed[i], original[i]);
}

// A journal folder that cannot be made: one message in the status bar and
// the run log, and the controller's exchange and the save go on.
void TestConsoleJournal::unwritableJournalLeavesTheRaceGoing()
{
    Console c;
    dlg::ScriptedDialogs dialogs;
    // The station again, with a file where its journal folder should go.
    c.w.reset();
    QDir(c.folder.path() + QStringLiteral("/journal")).removeRecursively();
    QFile blocker(c.folder.path() + QStringLiteral("/journal"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    c.w = std::make_unique<TfrmPrincipal>(&c.dm, QStringLiteral("S"), nullptr, 0, 0);
    c.w->hubLink().watch().setProgramName(QStringLiteral("kiv_EnvioWhatsapp_teste_console"));
    QObject::connect(&c.w->controller().protocol(), &ControllerProtocol::monitorUpdate, c.w.get(),
                     [&c](const QString &cause) { c.causes << cause; });
    c.w->show();
    c.w->activateWindow();
    QVERIFY(c.active());
    Simulator sim;
    if (!sim.start(c.folder.path(), {QStringLiteral("--seed"), QStringLiteral("3")}))
        QSKIP("simulator not built");
    QTRY_VERIFY2(c.panel(0).contains(QStringLiteral("diário")), qPrintable(c.panel(0) + c.runLog()));
    c.connectPort(sim.tty);
    QTRY_COMPARE(c.panel(3), QStringLiteral("4.5"));
    const QList<Carro> carros = dois(c, QStringLiteral("DIA"));
    const int antes = ultimo(c);
    entraPistas(c, carros);
    largada(c);
    QCOMPARE(c.runLog().count(QStringLiteral("diário")), 1);
    tecla(Qt::Key_F4);
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.lastText()));
    QVERIFY(linhas(c, antes).size() >= 2);
    QVERIFY(diario(c)->dropped() > 0);
}

QTEST_MAIN(TestConsoleJournal)
#include "tst_console_journal.moc"
