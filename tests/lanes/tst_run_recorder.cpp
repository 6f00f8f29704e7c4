// "Salvar" on a real demo database: the rows of a normal pair read back by
// SQL, disqualification, jump start, training heat, jeep sums, a bracket
// duel, every refusal with the database unchanged, a write that fails half
// way and a connection that went away.

#include "LaneFixture.h"

#include <QDir>
#include <QFile>

#include "Clock.h"
#include "JeepSums.h"

namespace {
// Status text the recorder gives an accepted run; checked both on the request it fills in and on
// the rows it stores.
const QString kValido = QStringLiteral("Valido");

// The database's answer to one commit goes missing: the commit itself
// either landed or not, and the station cannot tell which.
class RespostaPerdida : public RunRecorder {
public:
    using RunRecorder::RunRecorder;
    // A one-shot setting for the next call to confirma only. Normal lets the commit through.
    // GravaSemResposta stores the data but reports failure. FalhaSemResposta discards the data and
    // reports failure.
    enum class Proxima { Normal, GravaSemResposta, FalhaSemResposta } proxima = Proxima::Normal;

protected:
    // Takes the recorder's place for the final commit, so a test can make the commit outcome and
    // what the recorder is told disagree.
    bool confirma(QSqlDatabase &db) override
    {
        // The setting is read and reset before acting, so a later save in the same test commits
        // normally without resetting it by hand.
        const Proxima p = proxima;
        proxima = Proxima::Normal;
        if (p == Proxima::Normal)
            return db.commit();
        if (p == Proxima::GravaSemResposta)
            db.commit();
        else
            db.rollback();
        // Both lost-answer modes report false whether or not the data landed, so the recorder sees
        // the same failure in either case.
        return false;
    }
};
}  // namespace

// Each slot that touches the database builds its own LaneFixture, so no test depends on rows
// another test wrote.
class TestRunRecorder : public QObject {
    Q_OBJECT
private slots:
    void normalPairStoresRowsSharkCopiesAndLog();
    // Qt Test runs statusRules once for each row that statusRules_data adds; the same applies to
    // the other _data pairs.
    void statusRules_data();
    void statusRules();
    void trainingHeatStoresOnlyTrainingLanes();
    void jeepPairSumsWithPenalty();
    void bracketDuelWritesWinner();
    void sharkTankRunIsStoredOnce();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void failedWriteLeavesNothingAndRetryStoresOnce();
    void connectionThatWentAwayIsReopened();
    void lostCommitAnswerThenF4StoresOnce_data();
    void lostCommitAnswerThenF4StoresOnce();
    void sumText_data();
    void sumText();
};

// Lane A's car gets a shark-tank copy. Lane B's car is flagged noshark and gets none. The test
// then checks every column of lane A's rows, the hub messages in order, the places and the run log
// file.
void TestRunRecorder::normalPairStoresRowsSharkCopiesAndLog()
{
    LaneFixture f;
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    // A fixed clock with 250 ms makes the stored hora and the log file name predictable; the
    // milliseconds must not reach either.
    clock_source::set([] { return QDateTime(QDate(2026, 5, 9), QTime(14, 30, 15, 250)); });
    const int tra = f.categoria("TRA");
    const int shark = f.categoria("SHK");
    const QString pa = f.carro(tra), pb = f.carro(tra, true, 1);
    // noshark='S' on lane B's car gives the expected count of three new rows: lane A's run, its
    // copy, and lane B's run.
    f.exec("update veiculo set noshark='S' where codigo=?", {f.codVeiculo(pb)});
    f.poe('A', tra, pa, QStringLiteral("11"));
    f.poe('B', tra, pb, QStringLiteral("2"));
    // A memo line written before the save must appear in the log file and then leave the memo.
    f.log.add(QStringLiteral("RA0.123"));
    // Clearing the hub leaves only this save's messages for the ordered check further down.
    f.hub.clear();
    const int before = f.scalar("select count(*) from resultados");
    LaneValues va = LaneFixture::corrida(0.123, 6.789, 187.4);
    va.VEL_INICIAL = 12;
    SaveRequest r = f.pedido(va, LaneFixture::corrida(0.2, 7.001));
    r.a.penalizacao = QStringLiteral("3");
    // Lane A sets no dial delay, so its dial column must stay null while lane B's 212 ms is
    // stored.
    r.b.values.dialMs = 212;  // the handicap delay of lane B's tree
    const SaveOutcome o = f.rec->salvar(r);
    QVERIFY2(o.saved(), qPrintable(o.message));
    QCOMPARE(r.a.status, kValido);
    QCOMPARE(f.scalar("select count(*) from resultados"), before + 3);

    // Ordering by codigo puts lane A's own run ahead of its shark-tank copy, which the next checks
    // rely on.
    QSqlQuery q = store::exec(
        f.t.db(),
        QStringLiteral("select data, hora, cod_evento, cod_categoria, lado_pista, status, reacao, tpes, t50, t100, "
                       "tvel_final, tpista, tfinal, vel_final, vel_parc1, vel_parc2, vel_inicial, lista, tpenalizacao, "
                       "bateria, sharktank, web, tbonus, dial from resultados where cod_veiculo=? and cod_evento=? "
                       "and data=? order by codigo"),
        {f.codVeiculo(pa), f.evento, QDate(2026, 5, 9)});
    QVERIFY(q.next());
    // The stored hora keeps whole seconds only: the clock's 14:30:15.250 is stored as 14:30:15.
    QCOMPARE(q.value(1).toTime(), QTime(14, 30, 15));
    QCOMPARE(q.value(2).toInt(), f.evento);
    QCOMPARE(q.value(3).toInt(), tra);
    // Lane A is stored as "Esquerda"; lane B becomes "Direita", as checked below.
    QCOMPARE(q.value(4).toString(), QStringLiteral("Esquerda"));
    QCOMPARE(q.value(5).toString(), kValido);
    QCOMPARE(q.value(6).toDouble(), 0.123);
    QCOMPARE(q.value(7).toDouble(), va.TPES);
    QCOMPARE(q.value(8).toDouble(), va.T50);
    QCOMPARE(q.value(9).toDouble(), va.T100);
    QCOMPARE(q.value(10).toDouble(), va.TVEL_FINAL);
    QCOMPARE(q.value(11).toDouble(), 6.789);
    // The stored total is the reaction plus the track time: 0.123 + 6.789 = 6.912.
    QCOMPARE(q.value(12).toDouble(), 6.912);
    QCOMPARE(q.value(13).toDouble(), 187.4);
    QCOMPARE(q.value(14).toDouble(), va.VEL_PARC1);
    QCOMPARE(q.value(15).toDouble(), va.VEL_PARC2);
    QCOMPARE(q.value(16).toInt(), 12);
    QCOMPARE(q.value(17).toString(), QStringLiteral("N"));
    // The penalty text "3" is stored as the number 3.0 on the run itself.
    QCOMPARE(q.value(18).toDouble(), 3.0);
    // bateria holds the heat text given to poe for lane A.
    QCOMPARE(q.value(19).toString(), QStringLiteral("11"));
    QCOMPARE(q.value(20).toString(), QStringLiteral("N"));
    QCOMPARE(q.value(21).toString(), QStringLiteral("N"));
    // tbonus and dial stay null for a lane with no dial delay.
    QVERIFY(q.value(22).isNull() && q.value(23).isNull());
    // The shark-tank copy of lane A.
    QVERIFY(q.next());
    // The copy is filed under the shark-tank category. It keeps the run's status, total and heat,
    // with sharktank 'S'.
    QCOMPARE(q.value(3).toInt(), shark);
    QCOMPARE(q.value(5).toString(), kValido);
    QCOMPARE(q.value(12).toDouble(), 6.912);
    QCOMPARE(q.value(20).toString(), QStringLiteral("S"));
    QCOMPARE(q.value(19).toString(), QStringLiteral("11"));
    // The penalty is not carried over to the copy.
    QVERIFY(q.value(18).isNull());
    // Exactly two rows for lane A's car on this day: the run and one copy.
    QVERIFY(!q.next());
    // Lane B's car refuses the shark tank.
    QCOMPARE(f.scalar("select count(*) from resultados where cod_veiculo=? and data=?",
                      {f.codVeiculo(pb), QDate(2026, 5, 9)}),
             1);
    QCOMPARE(f.value("select lado_pista from resultados where cod_veiculo=? and data=?",
                     {f.codVeiculo(pb), QDate(2026, 5, 9)}).toString(),
             QStringLiteral("Direita"));
    // The dial delay is stored in seconds: 212 ms becomes 0.212.
    QCOMPARE(f.value("select dial from resultados where cod_veiculo=? and data=?", {f.codVeiculo(pb), QDate(2026, 5, 9)})
                 .toDouble(),
             0.212);

    // Five messages come in a fixed order: both statuses, both places, then the salvou message
    // last.
    QCOMPARE(f.hub.size(), 5);
    QCOMPARE(f.hub.mid(0, 2), (QStringList{QStringLiteral("statusA:Valido@"), QStringLiteral("statusB:Valido@")}));
    QCOMPARE(f.hub.at(2), QStringLiteral("posA:") + o.posA + '@');
    QCOMPARE(f.hub.at(3), QStringLiteral("posB:") + o.posB + '@');
    QCOMPARE(f.hub.at(4), QStringLiteral("salvou:E@"));
    QVERIFY(o.posA.endsWith(QStringLiteral("º")));
    // The places are read inside the save: they already count this pair.
    QCOMPARE(o.posA, lanes::posicao(f.t.db(), f.evento, tra, f.codVeiculo(pa)));
    QCOMPARE(o.posB, lanes::posicao(f.t.db(), f.evento, tra, f.codVeiculo(pb)));
    QCOMPARE(o.posA, QStringLiteral("1º"));  // 6.912 beats every demo run of the category

    // The run log went to log/<day>/<day>-<time>.txt and the memo starts empty.
    QCOMPARE(o.logFile, f.t.folder() + QStringLiteral("/log/20260509/20260509-143015.txt"));
    QFile log(o.logFile);
    QVERIFY(log.open(QIODevice::ReadOnly));
    // Each log line is prefixed with the clock's time and '#'. The memo line comes first, followed
    // by the save's own button line.
    QCOMPARE(QString::fromUtf8(log.readAll()), QStringLiteral("14:30:15#RA0.123\n14:30:15#BTN-Salvar!\n"));
    QVERIFY(f.log.lines().isEmpty());
    // Clearing the clock source lets later tests read the real time again.
    clock_source::set({});
}

// Columns: track time, total, jump start, then the screen label, the stored status and the stored
// total. The last two say whether a disqualification row and a shark copy are expected.
void TestRunRecorder::statusRules_data()
{
    QTest::addColumn<double>("tpista");
    QTest::addColumn<double>("tfinal");
    QTest::addColumn<bool>("queimou");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("storedTotal");
    QTest::addColumn<bool>("desclass");
    QTest::addColumn<bool>("sharkCopy");
    // TRA has a minimum track time of 6.5 s.
    QTest::newRow("equal to minimum") << 6.5 << 6.7 << false << "Valido" << "Valido" << 6.7 << false << true;
    // 6.499 is a thousandth under the minimum. The screen label stays Valido, but the row is
    // stored Desclass and gets a reason row.
    QTest::newRow("just under minimum") << 6.499 << 6.7 << false << "Valido" << "Desclass" << 6.7 << true << true;
    // A run with no times is labelled ErroFA on screen and stored as Desclass, with a reason row.
    QTest::newRow("no total, under minimum") << 0.0 << 0.0 << false << "ErroFA" << "Desclass" << 0.0 << true << true;
    // A jump start keeps its own status and no disqualification. It is stored with total 99.999 in
    // place of the timed 7.0, and gets no shark-tank copy.
    QTest::newRow("jump start") << 0.0 << 7.0 << true << "Queimou" << "Queimou" << 99.999 << false << false;
}

void TestRunRecorder::statusRules()
{
    QFETCH(double, tpista);
    QFETCH(double, tfinal);
    QFETCH(bool, queimou);
    QFETCH(QString, label);
    QFETCH(QString, stored);
    QFETCH(double, storedTotal);
    QFETCH(bool, desclass);
    QFETCH(bool, sharkCopy);
    LaneFixture f;
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    const int tra = f.categoria("TRA");
    const QString pa = f.carro(tra);
    const int ca = f.codVeiculo(pa);
    f.poe('A', tra, pa);
    // TFINAL is overwritten after corrida, so each row chooses its total apart from reaction plus
    // track time.
    LaneValues v = LaneFixture::corrida(0.2, tpista);
    v.TFINAL = tfinal;
    if (queimou)
        v.queimou = QStringLiteral("S");
    // Lane B gets empty values and no car. The save still succeeds with lane A alone, and lane B
    // shows ErroFB only on screen.
    SaveRequest r = f.pedido(v, LaneValues());
    // The car's earlier rows are counted first, since the demo data may already hold runs for it.
    const int runs = f.scalar("select count(*) from resultados where cod_veiculo=?", {ca});
    f.hub.clear();
    const SaveOutcome o = f.rec->salvar(r);
    QVERIFY(o.saved());
    QCOMPARE(r.a.status, label);
    QCOMPARE(o.statusA, stored);  // what the console then shows and prints
    QCOMPARE(r.b.status, QStringLiteral("ErroFB"));  // the empty lane, on screen only
    QCOMPARE(f.scalar("select count(*) from resultados where cod_veiculo=?", {ca}), runs + (sharkCopy ? 2 : 1));
    // Filtering on TRA and taking the newest codigo picks this run's own row, not its shark-tank
    // copy.
    QCOMPARE(f.value("select first 1 status from resultados where cod_veiculo=? and cod_categoria=? order by codigo desc",
                     {ca, tra}).toString(),
             stored);
    QCOMPARE(f.value("select first 1 tfinal from resultados where cod_veiculo=? order by codigo desc", {ca}).toDouble(),
             storedTotal);
    // A reason row with the recorder's disqualification motive exists only for the rows stored as
    // Desclass.
    QCOMPARE(f.scalar("select count(*) from desclassicados where cod_piloto=? and cod_evento=? and motivo=? and "
                      "bateria='1' and cod_categoria=?",
                      {ca, f.evento, RunRecorder::kMotivoDesclass, tra}),
             desclass ? 1 : 0);
    QCOMPARE(f.hub.contains(QStringLiteral("DesclassA:s@")), desclass);
    // statusA:Valido@ still reaches the hub for runs stored Desclass or labelled ErroFA; only a
    // jump start withholds it.
    QCOMPARE(f.hub.contains(QStringLiteral("statusA:Valido@")), !queimou);
    // The copy carries its run's status and names its run; the reason row too.
    const int run = f.scalar("select max(codigo) from resultados where cod_veiculo=? and cod_categoria=?", {ca, tra});
    if (sharkCopy)
        QCOMPARE(f.value("select status from resultados where cod_resultado=? and sharktank='S'", {run}).toString(),
                 stored);
    if (desclass)
        QCOMPARE(f.scalar("select count(*) from desclassicados where cod_resultado=?", {run}), 1);
}

// Lane A holds a car found by a training look-up, with heat T and no inscription.
void TestRunRecorder::trainingHeatStoresOnlyTrainingLanes()
{
    LaneFixture f;
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    const int dia = f.categoria("DIA");
    // The 58-character name is longer than the 50 characters the training table keeps for piloto.
    const QString longo = QString(58, QLatin1Char('X'));
    const QString pa = f.novoCarro(QStringLiteral("123456"), {}, longo);
    f.lanes->categoriaLista('A', dia);
    QVERIFY(f.lanes->buscaCarro('A', pa, 1, QStringLiteral("T")));
    f.poe('B', dia, f.carro(dia));
    // After this save, resultados keeps this count and result_treinos gains exactly one row, lane
    // A's.
    const int results = f.scalar("select count(*) from resultados");
    // The demo data has a morning of training of its own.
    const int treinos = f.scalar("select coalesce(max(codigo), 0) from result_treinos");
    SaveRequest r = f.pedido(LaneFixture::corrida(0.25, 8.0, 181.6), LaneFixture::corrida(0.3, 8.5));
    QVERIFY(f.rec->salvar(r).saved());
    QCOMPARE(f.scalar("select count(*) from resultados"), results);
    QSqlQuery q = store::exec(f.t.db(),
                              QStringLiteral("select placa, piloto, veiculo, lado_pista, status, reacao, "
                                             "tpista, tfinal, bateria, vel_final, cod_evento "
                                             "from result_treinos where codigo > %1").arg(treinos));
    QVERIFY(q.next());
    // Narrower columns keep the first characters rather than refusing the run.
    QCOMPARE(q.value(0).toString(), QStringLiteral("12345"));
    // The six-character plate is cut to five and the long name to fifty; the run is not refused.
    QCOMPARE(q.value(1).toString(), longo.left(50));
    QCOMPARE(q.value(3).toString(), QStringLiteral("Esquerda"));
    QCOMPARE(q.value(4).toString(), kValido);
    QCOMPARE(q.value(6).toDouble(), 8.0);
    // Total 8.25 = reaction 0.25 + track time 8.0.
    QCOMPARE(q.value(7).toDouble(), 8.25);
    QCOMPARE(q.value(8).toString(), QStringLiteral("T"));
    // 181.6 is stored as 182, so the speed is rounded, not cut off.
    QCOMPARE(q.value(9).toInt(), 182);  // the speed the console showed, in whole km/h
    QCOMPARE(q.value(10).toInt(), f.evento);
    QVERIFY(!q.next());

    // Lane B trains too: its speed is stored like lane A's, not a 0.
    const int antes = f.scalar("select coalesce(max(codigo), 0) from result_treinos");
    SaveRequest ambas = f.pedido(LaneFixture::corrida(0.25, 8.0, 181.6), LaneFixture::corrida(0.3, 8.5, 170.2));
    ambas.b.bateria = QStringLiteral("T");
    QVERIFY(f.rec->salvar(ambas).saved());
    QSqlQuery v = store::exec(f.t.db(),
                              QStringLiteral("select lado_pista, vel_final from result_treinos where codigo > %1 "
                                             "order by codigo")
                                  .arg(antes));
    QStringList velocidades;
    while (v.next())
        velocidades << v.value(0).toString() + QLatin1Char('=') + v.value(1).toString();
    // Lane A's row comes first; lane B's 170.2 is stored as 170.
    QCOMPARE(velocidades, (QStringList{"Esquerda=182", "Direita=170"}));
}

void TestRunRecorder::jeepPairSumsWithPenalty()
{
    // The true argument is passed by both tests here that expect result_jeep rows.
    LaneFixture f(true);
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    const int dia = f.categoria("DIA");
    const QString p1 = f.novoCarro(QStringLiteral("501"), {dia});
    const QString p2 = f.novoCarro(QStringLiteral("502"), {dia});
    const int c1 = f.codVeiculo(p1), c2 = f.codVeiculo(p2);
    f.poe('A', dia, p1);
    f.poe('B', dia, p2);
    SaveRequest r = f.pedido(LaneFixture::corrida(0.5, 30.0), LaneFixture::corrida(0.4, 40.0));
    SaveOutcome o = f.rec->salvar(r);
    QVERIFY(o.saved());
    // First run of each pair: nothing on the other side yet.
    QCOMPARE(f.scalar("select count(*) from result_jeep"), 0);
    QVERIFY(o.somaA.isEmpty() && o.somaB.isEmpty());

    // Sides swapped; car 502 jumps the start on lane A.
    f.lanes->salvou(p1, p2);
    f.lanes->novaLargada();
    f.lanes->trocaPista();
    f.lanes->labels('A').bateria = f.lanes->labels('B').bateria = QStringLiteral("1");
    LaneValues jump = LaneFixture::corrida(0.0, 0.0);
    jump.queimou = QStringLiteral("S");
    r = f.pedido(jump, LaneFixture::corrida(0.3, 45.0));
    // The database snapshot taken before the save shows that asking for a penalty writes nothing.
    const QString before = f.retrato();
    o = f.rec->salvar(r);
    // A jump start in a jeep pair with no penalty text stops the save as NeedsPenalty for lane A.
    QCOMPARE(o.kind, SaveOutcome::Kind::NeedsPenalty);
    QCOMPARE(o.penaltyLane, QLatin1Char('A'));
    QCOMPARE(f.dialogs.lastText(), QStringLiteral("O Piloto da pista A queimou, preencher a penalização"));
    // Before stopping, salvar has already set lane A's total in the request to 99.999.
    QCOMPARE(r.a.values.TFINAL, 99.999);
    QCOMPARE(f.retrato(), before);

    // The same request is saved again, now with the penalty text filled in.
    r.a.penalizacao = QStringLiteral("10");
    o = f.rec->salvar(r);
    QVERIFY2(o.saved(), qPrintable(o.message));
    // 40.4 on the right + 99.999 on the left - 10 s penalty.
    QCOMPARE(f.value("select total_sec from result_jeep where cod_veiculo=?", {c2}).toDouble(), 130.399);
    // 130.399 s is shown as minutes, seconds and a comma before the three decimals: 2:10,399.
    QCOMPARE(o.somaA, QStringLiteral("2:10,399"));
    // Car 501 sums both sides: 30.5 on the left + 45.3 on the right = 75.8.
    QCOMPARE(f.value("select total_sec from result_jeep where cod_veiculo=?", {c1}).toDouble(), 75.8);
    QCOMPARE(o.somaB, QStringLiteral("1:15,800"));
    // Once penalized, the jump-start run is stored as Valido with a 10 s penalty.
    QCOMPARE(f.value("select status from resultados where cod_veiculo=? and lado_pista='Esquerda'", {c2}).toString(),
             kValido);
    QCOMPARE(f.value("select tpenalizacao from resultados where cod_veiculo=? and lado_pista='Esquerda'", {c2})
                 .toDouble(),
             10.0);

    // Heat "11" on one side and "1" on the other are no pair.
    f.lanes->salvou(f.lanes->labels('A').placa, f.lanes->labels('B').placa);
    f.lanes->novaLargada();
    f.lanes->trocaPista();
    // With heats 11 and 5, the result_jeep count stays at 2, so this save adds no sum.
    f.lanes->labels('A').bateria = QStringLiteral("11");
    f.lanes->labels('B').bateria = QStringLiteral("5");
    r = f.pedido(LaneFixture::corrida(0.5, 30.0), LaneFixture::corrida(0.4, 40.0));
    QVERIFY(f.rec->salvar(r).saved());
    QCOMPARE(f.scalar("select count(*) from result_jeep"), 2);
}

void TestRunRecorder::bracketDuelWritesWinner()
{
    LaneFixture f;
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    // The duel category's bracket cells are read from area_rodada: rod1_2 and rod1_3 hold the
    // cars; venc_rod1_2x3 and perd_rod1_2x3 get the winner and loser.
    f.exec("insert into categoria (sigla, categoria, cod_campeonato, txt_painel, mata_mata, tree_mode) "
           "values ('R1', 'ROD1 2X3', ?, 'R1', 'A', 1)",
           {f.camp});
    const int rod = f.categoria("R1");
    const QString p1 = f.novoCarro(QStringLiteral("601"), {rod});
    const QString p2 = f.novoCarro(QStringLiteral("602"), {rod});
    // This event's own bracket, in place of the demo's.
    f.exec("delete from area_rodada");
    f.exec("insert into area_rodada (cod_evento, rod1_2, rod1_3) values (?, ?, ?)",
           {f.evento, f.codVeiculo(p1), f.codVeiculo(p2)});
    f.poe('A', rod, p1);
    f.poe('B', rod, p2);
    // Placing a car of a mata_mata category sets the lanes' duel flag to S.
    QCOMPARE(f.lanes->mataMata, QStringLiteral("S"));
    SaveRequest r = f.pedido(LaneFixture::corrida(0.3, 9.0), LaneFixture::corrida(0.2, 8.0));
    const SaveOutcome o = f.rec->salvar(r);
    QVERIFY2(o.saved(), qPrintable(o.message));
    // Lane B wins with 8.2 against lane A's 9.3, so car 602 is the winner and 601 the loser.
    QCOMPARE(o.vencedor, QStringLiteral("B Ganhou"));
    QVERIFY(f.dialogs.wasShown(QStringLiteral("B Ganhou")));
    QCOMPARE(f.scalar("select venc_rod1_2x3 from area_rodada where cod_evento=?", {f.evento}), f.codVeiculo(p2));
    QCOMPARE(f.scalar("select perd_rod1_2x3 from area_rodada where cod_evento=?", {f.evento}), f.codVeiculo(p1));
    // The winner is written into the existing row, with no new row added.
    QCOMPARE(f.scalar("select count(*) from area_rodada where cod_evento=?", {f.evento}), 1);

    // Equal totals and a jump start name nobody.
    f.exec("update area_rodada set venc_rod1_2x3=null, perd_rod1_2x3=null");
    // Round 0 gives both lanes 9.3. Round 1 has lane B jump the start. Neither names a winner or
    // fills the cell.
    for (int c = 0; c < 2; ++c) {
        f.lanes->novaLargada();
        f.poe('A', rod, p1);
        f.poe('B', rod, p2);
        LaneValues b = LaneFixture::corrida(0.3, 9.0);
        if (c == 1)
            b.queimou = QStringLiteral("S");
        r = f.pedido(LaneFixture::corrida(0.3, 9.0), b);
        QVERIFY(f.rec->salvar(r).vencedor.isEmpty());
        QVERIFY(f.value("select venc_rod1_2x3 from area_rodada where cod_evento=?", {f.evento}).isNull());
    }
    // A faster run under the category's minimum is stored "Desclass": it
    // wins nothing, and the log says the duel is left to the round area.
    f.lanes->novaLargada();
    f.poe('A', rod, p1);
    f.poe('B', rod, p2);
    r = f.pedido(LaneFixture::corrida(0.3, 9.0), LaneFixture::corrida(0.2, 5.0));
    // Lane B's 5.2 would beat 9.3, but it is under the 6.0 minimum set for the request, so it is
    // stored Desclass and wins nothing.
    r.b.tempoMin = 6.0;
    QVERIFY(f.rec->salvar(r).vencedor.isEmpty());
    QVERIFY(f.value("select venc_rod1_2x3 from area_rodada where cod_evento=?", {f.evento}).isNull());
    QCOMPARE(f.scalar("select count(*) from resultados where cod_categoria=? and status='Desclass'", {rod}), 1);
    // A duel category has no list rule: its runs are stored as no list run.
    QCOMPARE(f.scalar("select count(*) from resultados where cod_categoria=? and lista is distinct from 'N'", {rod}), 0);

    // A re-run of a decided duel asks before its winner replaces the recorded
    // one: No keeps it, Yes replaces it.
    f.exec("update area_rodada set venc_rod1_2x3=?, perd_rod1_2x3=?", {f.codVeiculo(p2), f.codVeiculo(p1)});
    for (bool substitui : {false, true}) {
        f.lanes->novaLargada();
        f.poe('A', rod, p1);
        f.poe('B', rod, p2);
        f.dialogs.clear();
        // One queued answer per run. The check that the queue is empty afterwards shows exactly
        // one question was asked. The first answer, No, keeps 602; the second, Yes, replaces it
        // with 601.
        f.dialogs.answers << substitui;
        r = f.pedido(LaneFixture::corrida(0.3, 8.0), LaneFixture::corrida(0.2, 9.0));
        QVERIFY(f.rec->salvar(r).saved());
        QVERIFY(f.dialogs.answers.isEmpty());
        QVERIFY(f.dialogs.lastText().contains(QStringLiteral("A Ganhou")));
        QCOMPARE(f.scalar("select venc_rod1_2x3 from area_rodada where cod_evento=?", {f.evento}),
                 f.codVeiculo(substitui ? p1 : p2));
    }
    // The same winner again is no question.
    f.lanes->novaLargada();
    f.poe('A', rod, p1);
    f.poe('B', rod, p2);
    f.dialogs.clear();
    r = f.pedido(LaneFixture::corrida(0.3, 8.0), LaneFixture::corrida(0.2, 9.0));
    QVERIFY(f.rec->salvar(r).saved());
    QVERIFY(!f.dialogs.shown.isEmpty());
    for (const dlg::Shown &d : f.dialogs.shown)
        QVERIFY(d.kind != QLatin1String("question"));
}

// A pair raced in the shark-tank category itself is stored there once; a
// car's run elsewhere gets its one copy there.
void TestRunRecorder::sharkTankRunIsStoredOnce()
{
    LaneFixture f;
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    // The fixed clock lets the data filter pick out only this save's rows.
    clock_source::set([] { return QDateTime(QDate(2026, 5, 9), QTime(15, 0)); });
    const int shark = f.categoria("SHK");
    const QString pa = f.carro(shark), pb = f.carro(shark, true, 1);
    f.poe('A', shark, pa);
    f.poe('B', shark, pb);
    SaveRequest r = f.pedido(LaneFixture::corrida(0.2, 7.0), LaneFixture::corrida(0.3, 7.5));
    QVERIFY(f.rec->salvar(r).saved());
    // Each car has exactly one row on this day: a run in the shark-tank category itself gets no
    // second copy.
    for (const QString &p : {pa, pb})
        QCOMPARE(f.scalar("select count(*) from resultados where cod_veiculo=? and data=?",
                          {f.codVeiculo(p), QDate(2026, 5, 9)}),
                 1);
    clock_source::set({});
}

void TestRunRecorder::refusalsChangeNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    // Each row names a case the save must refuse and the exact text of the last dialog.
    QTest::newRow("no car") << "nocar" << "Selecionar pelo menos 1 Veiculo!";
    QTest::newRow("same car") << "samecar"
                              << "O mesmo piloto esta selecionando nas 2 pistas. \nSalvamento abortado.";
    QTest::newRow("no category") << "nocateg" << "Selecionar pelo menos 1 Categoria!";
    QTest::newRow("heat A") << "heatA" << "Selecionar a Bateria da pista A!";
    QTest::newRow("heat B after a good lane A") << "heatB" << "Selecionar a Bateria da pista B!";
    QTest::newRow("training car saved in a normal heat") << "training"
                                                         << "Veiculo não encontrado ou não inscrito!!";
    QTest::newRow("category removed") << "removed"
                                      << "A categoria da pista B não existe mais. Selecione a categoria de novo.";
    QTest::newRow("duel without bracket columns")
        << "duel" << "A área de rodada não tem as colunas VENC_MATA-MATA_1_X_2 e PERD_MATA-MATA_1_X_2 do duelo "
                     "MATA-MATA 1 X 2.\nSalvamento abortado.";
}

// Every refusal must show its text, leave the snapshot unchanged, send nothing to the hub, and
// keep the memo lines.
void TestRunRecorder::refusalsChangeNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    LaneFixture f;
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    // The duel case takes category MM1 and marks it mata_mata by hand; the others use DIA.
    const int categ = kind == QLatin1String("duel") ? f.categoria("MM1") : f.categoria("DIA");
    if (kind == QLatin1String("duel"))  // a bracket duel made by hand, outside the round area's names
        f.exec("update categoria set mata_mata='A' where codigo=?", {categ});
    const QString pa = f.novoCarro(QStringLiteral("701"), {categ});
    const QString pb = f.novoCarro(QStringLiteral("702"), {categ});
    if (kind == QLatin1String("training")) {
        // Put on lane A by a training look-up (no inscription), its heat
        // then changed to a normal one.
        f.lanes->categoriaLista('A', categ);
        // Car 703 has no categories and reaches lane A only through the training look-up. Changing
        // its heat to "1" makes the save refuse it.
        QVERIFY(f.lanes->buscaCarro('A', f.novoCarro(QStringLiteral("703"), {}), 1, QStringLiteral("T")));
        f.lanes->labels('A').bateria = QStringLiteral("1");
        f.poe('B', categ, pb);
    } else if (kind != QLatin1String("nocar")) {
        f.poe('A', categ, pa);
        f.poe('B', categ, kind == QLatin1String("samecar") ? pa : pb);
    }
    SaveRequest r = f.pedido(LaneFixture::corrida(0.3, 9.0), LaneFixture::corrida(0.2, 8.0));
    if (kind == QLatin1String("nocateg"))
        r.a.codCateg = r.b.codCateg = 0;
    else if (kind == QLatin1String("heatA"))
        r.a.bateria = QStringLiteral("7");
    else if (kind == QLatin1String("heatB"))
        r.b.bateria = QStringLiteral("11");
    else if (kind == QLatin1String("removed")) {
        // The category is created and at once deleted, so lane B's request points at a code that
        // no longer exists.
        f.exec("insert into categoria (sigla, categoria, cod_campeonato) values ('X', 'X', ?)", {f.camp});
        r.b.codCateg = f.categoria("X");
        f.exec("delete from categoria where codigo=?", {r.b.codCateg});
    }
    const QString before = f.retrato();
    f.hub.clear();
    const SaveOutcome o = f.rec->salvar(r);
    QCOMPARE(o.kind, SaveOutcome::Kind::Refused);
    QCOMPARE(f.dialogs.lastText(), message);
    QCOMPARE(f.retrato(), before);
    QVERIFY2(f.hub.isEmpty(), qPrintable(f.hub.join(QString())));  // no status for a refused save
    QVERIFY(!f.log.lines().isEmpty());  // the log stays for the next try
}

void TestRunRecorder::failedWriteLeavesNothingAndRetryStoresOnce()
{
    LaneFixture f(true);
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    const int dia = f.categoria("DIA");
    const QString pa = f.novoCarro(QStringLiteral("801"), {dia});
    const QString pb = f.novoCarro(QStringLiteral("802"), {dia});
    f.poe('A', dia, pa);
    f.poe('B', dia, pb);
    // The jeep sum is the last write of the pair: make the database refuse it.
    f.exec("insert into resultados (cod_evento, cod_veiculo, cod_categoria, lado_pista, status, bateria, tfinal) "
           "values (?, ?, ?, 'Direita', 'Valido', '1', 30)",
           {f.evento, f.codVeiculo(pa), dia});
    f.exec("create exception e_teste 'disco cheio'");
    // The trigger makes that last insert raise the exception with its text, so the save fails
    // after the run rows were already written in its transaction.
    f.exec("create trigger t_teste for result_jeep before insert as begin exception e_teste; end");
    const QString before = f.retrato();
    SaveRequest r = f.pedido(LaneFixture::corrida(0.3, 9.0), LaneFixture::corrida(0.2, 8.0));
    // salvar writes statuses and totals into the request it is given, so the retry uses a copy
    // taken before the first try.
    SaveRequest retry = r;
    SaveOutcome o = f.rec->salvar(r);
    QCOMPARE(o.kind, SaveOutcome::Kind::Failed);
    // The operator is told that nothing was stored, along with the database's own error text.
    QVERIFY2(f.dialogs.lastText().contains(QStringLiteral("Nada foi gravado")), qPrintable(f.dialogs.lastText()));
    QVERIFY(f.dialogs.lastText().contains(QStringLiteral("disco cheio")));
    QCOMPARE(f.retrato(), before);
    QVERIFY(!f.hub.contains(QStringLiteral("salvou:E@")));

    f.exec("drop trigger t_teste");
    o = f.rec->salvar(retry);
    QVERIFY2(o.saved(), qPrintable(o.message));
    // The hand-inserted row has no data value, so this counts only the two runs the retry stored.
    QCOMPARE(f.scalar("select count(*) from resultados where cod_veiculo in (?, ?) and sharktank='N' "
                      "and data is not null",
                      {f.codVeiculo(pa), f.codVeiculo(pb)}),
             2);
    // One sum only: car 801's, now that its partner run exists.
    QCOMPARE(f.scalar("select count(*) from result_jeep"), 1);
}

void TestRunRecorder::connectionThatWentAwayIsReopened()
{
    LaneFixture f;
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    const int dia = f.categoria("DIA");
    QString pa, pb;
    f.poePar(dia, &pa, &pb);
    const char *count = "select count(*) from resultados where sharktank='N'";
    const int runs = f.scalar(count);
    auto kill = [&] {
        // Every attachment except the current one is removed, dropping the recorder's connection
        // while the fixture's own queries keep working.
        f.exec("delete from mon$attachments where mon$attachment_id <> current_connection");
    };

    // The server dropped the station's connection: the save reconnects.
    kill();
    SaveRequest r = f.pedido(LaneFixture::corrida(0.3, 9.0), LaneFixture::corrida(0.2, 8.0));
    SaveOutcome o = f.rec->salvar(r);
    QVERIFY2(o.saved(), qPrintable(o.message));
    // The sharktank filter leaves copies out, so one save adds exactly two rows.
    QCOMPARE(f.scalar(count), runs + 2);

    // Dropped and the file gone: nothing written, the operator is told.
    kill();
    // Renaming the database file makes the reconnect fail as well.
    const QString moved = f.t.path() + QStringLiteral(".fora");
    QVERIFY(QFile::rename(f.t.path(), moved));
    r = f.pedido(LaneFixture::corrida(0.3, 9.5), LaneFixture::corrida(0.2, 8.5));
    SaveRequest retry = r;
    o = f.rec->salvar(r);
    QCOMPARE(o.kind, SaveOutcome::Kind::Failed);
    QVERIFY(f.dialogs.lastText().startsWith(QStringLiteral("Não foi possível gravar a largada")));
    QCOMPARE(f.scalar(count), runs + 2);

    // Back again: the retry stores the run exactly once.
    QVERIFY(QFile::rename(moved, f.t.path()));
    o = f.rec->salvar(retry);
    QVERIFY2(o.saved(), qPrintable(o.message));
    QCOMPARE(f.scalar(count), runs + 4);
    QCOMPARE(f.scalar("select count(*) from resultados where tpista=9.5 and sharktank='N'"), 1);
}

void TestRunRecorder::lostCommitAnswerThenF4StoresOnce_data()
{
    QTest::addColumn<bool>("landed");     // the unanswered commit was stored
    QTest::addColumn<bool>("samePair");   // F4 again on the same pair, or a new run saved
    QTest::addColumn<QString>("said");    // what the second save tells the operator
    // If the commit landed, a second F4 on the same pair reports it as already stored. If not, F4
    // stores it now. If it landed, a new pair is saved on top.
    QTest::newRow("landed, F4 again") << true << true << "já estava gravada";
    QTest::newRow("not landed, F4 again") << false << true << "";
    QTest::newRow("landed, next pair saved") << true << false << "";
}

void TestRunRecorder::lostCommitAnswerThenF4StoresOnce()
{
    QFETCH(bool, landed);
    QFETCH(bool, samePair);
    QFETCH(QString, said);
    LaneFixture f;
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    // The recorder is replaced by the lost-answer subclass on the same connection and memo. The
    // hub signal is connected again because the new object starts with no connections.
    auto *rec = new RespostaPerdida(QLatin1String(TDM::kConnection), &f.log);
    f.rec.reset(rec);
    QObject::connect(rec, &RunRecorder::hubMessage, [&f](const QString &m) { f.hub << m; });
    const int dia = f.categoria("DIA");
    QString pa, pb;
    f.poePar(dia, &pa, &pb);
    const char *pair = "select count(*) from resultados where tpista=? and sharktank='N'";

    // Only the first commit is affected; the second save commits normally.
    rec->proxima = landed ? RespostaPerdida::Proxima::GravaSemResposta : RespostaPerdida::Proxima::FalhaSemResposta;
    // The unusual times 9.125 and 8.125 let the pair's rows be counted by tpista alone.
    SaveRequest r = f.pedido(LaneFixture::corrida(0.3, 9.125), LaneFixture::corrida(0.2, 8.125));
    SaveRequest again = r;
    SaveOutcome o = f.rec->salvar(r);
    QCOMPARE(o.kind, SaveOutcome::Kind::Failed);
    // The station cannot claim that nothing was stored.
    QVERIFY2(!o.message.contains(QStringLiteral("Nada foi gravado")), qPrintable(o.message));
    QVERIFY2(o.message.contains(QStringLiteral("uma vez só")), qPrintable(o.message));
    // After the failed save, lane A's run exists only if the lost commit actually landed.
    QCOMPARE(f.scalar(pair, {9.125}), landed ? 1 : 0);

    f.hub.clear();
    f.dialogs.clear();
    if (!samePair)
        again = f.pedido(LaneFixture::corrida(0.3, 9.5), LaneFixture::corrida(0.2, 8.5));
    o = f.rec->salvar(again);
    QVERIFY2(o.saved(), qPrintable(o.message));
    // In all three cases the first pair is present exactly once: never doubled, never lost.
    QCOMPARE(f.scalar(pair, {9.125}), 1);
    QCOMPARE(f.scalar(pair, {8.125}), 1);
    if (!samePair)
        QCOMPARE(f.scalar(pair, {9.5}), 1);
    if (!said.isEmpty())
        QVERIFY2(f.dialogs.wasShown(f.dialogs.lastText()) && f.dialogs.lastText().contains(said),
                 qPrintable(f.dialogs.lastText()));
    // Either way the save is finished for the lanes and the hub.
    QVERIFY(f.hub.contains(QStringLiteral("salvou:E@")));
    QVERIFY(o.posA.endsWith(QStringLiteral("º")));
    QVERIFY(!o.rows.isEmpty());
    // Both lanes' rows, copies included, carry the one key of their save.
    QCOMPARE(f.scalar("select count(distinct chave_gravacao) from resultados where tpista in (9.125, 8.125)"), 1);
    QCOMPARE(f.scalar("select count(*) from resultados where tpista in (9.125, 8.125) and chave_gravacao is null"), 0);
}

void TestRunRecorder::sumText_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("minute and more") << 75.5 << "1:15,500";
    // 65.123 gives 1:5,123: the seconds are not padded, but the thousandths always take three
    // digits, as in 0:59,900.
    QTest::newRow("seconds not padded") << 65.123 << "1:5,123";
    QTest::newRow("under a minute") << 59.9 << "0:59,900";
}

void TestRunRecorder::sumText()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(jeep::somaTexto(seconds), text);
}

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT test class is declared
// in this file.
QTEST_MAIN(TestRunRecorder)
#include "tst_run_recorder.moc"
