// The lane entry on a real demo database: the look-up modes, what goes to
// the controller and the hub, ranking, best time and dial-in, the duel
// light, the lane swap and every refusal.

#include "LaneFixture.h"

#include "CopiaShark.h"

#include "LaneBinding.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

// Drives LaneEntry through LaneFixture on a demo database. The tests compare what goes to the
// controller in f.written and to the scoreboard hub in f.hub, and read shown dialogs from
// f.dialogs. Each test builds its own fixture, so nothing carries over from one test to the next.
// Most tests first pick a category on a lane with categoriaLista and then call buscaCarro, because
// the look-up checks the car against that lane's category. Expected values come from the same
// database through scalar and value rather than being fixed, and the last two tests bind real
// widgets through LaneBinding and drive them with key clicks.
class TestLaneEntry : public QObject {
    Q_OBJECT
private slots:
    void normalLookupFillsLaneAndSendsSequence();
    void laneBLookupFillsHeatAndSendsIt();
    void refusalsLeaveNoCarOnTheLane_data();
    void refusalsLeaveNoCarOnTheLane();
    void randomCategoryTakesInscriptionAndRefusesTwo();
    void trainingNeedsNoInscriptionAndKeepsT();
    void rankingBestTimeAndDial();
    void heatIsTheCountOfRunsInEventAndCategory();
    void tiedCarsShareTheirPlace();
    void duelLightNeedsSameEliminationCategory();
    void laneSwapBringsBackTheSavedPair();
    void keyFilterAndModes();
    void boundControlsTypeLookUpAndMirror();
    void categoryListTakesEveryTypedLetter();
};

// Choosing TRA sends lane A's category to the hub at once, but the controller messages arrive over
// time, hence QTRY_COMPARE. The look-up then fills the lane and moves focus to lane B's car box
// exactly once.
void TestLaneEntry::normalLookupFillsLaneAndSendsSequence()
{
    LaneFixture f;
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    const int tra = f.categoria("TRA");
    f.lanes->categoriaLista('A', tra);
    QCOMPARE(f.lanes->labels('A').categ, QStringLiteral("TRA - TRAÇÃO TRASEIRA"));
    QCOMPARE(f.lanes->labels('A').tMin, QStringLiteral("6.5"));
    QCOMPARE(f.hub, QStringList{QStringLiteral("catA:TRAS@")});
    // The category text, then the tree mode of a drag category; the delays
    // an unknown controller may hold from a handicap pair are cleared.
    QTRY_COMPARE(f.written, (QStringList{QStringLiteral("KATRAS@"), QStringLiteral("treedrag@"),
                                         QStringLiteral("tmpDialA0@"), QStringLiteral("tmpDialB0@")}));
    QCOMPARE(f.lanes->lblDial, QStringLiteral("DialAuto: N"));

    const QString placa = f.carro(tra);
    const int cod = f.codVeiculo(placa);
    // Both captures are cleared so the checks below see only what the look-up itself sends.
    f.hub.clear();
    f.written.clear();
    QSignalSpy foco(f.lanes.get(), &LaneEntry::focoPlacaB);
    QVERIFY(f.lanes->buscaCarro('A', placa, 1, QStringLiteral("1")));
    const LaneData &a = f.lanes->lane('A');
    // The heat is the car's next in this event and category.
    const QString heat = QString::number(
        f.scalar("select count(*) from resultados where cod_veiculo=? and cod_categoria=? and cod_evento=?",
                 {cod, tra, f.evento}) + 1);
    QCOMPARE(a.codVeiculo, cod);
    QCOMPARE(a.tempoMin, 6.5);
    QCOMPARE(a.txtPainel, QStringLiteral("TRAS"));
    const QString piloto = f.value("select piloto from veiculo where codigo=?", {cod}).toString();
    QCOMPARE(f.lanes->labels('A').piloto, placa + QStringLiteral(" - ") + piloto);
    QCOMPARE(foco.count(), 1);
    // The car's runs in the category, newest first, only timed ones.
    QCOMPARE(f.lanes->qryResultPiloto('A')->recordCount(),
             f.scalar("select count(*) from resultados where cod_veiculo=? and cod_categoria=? and tfinal > 1",
                      {cod, tra}));
    // The place is read back from the lane's own label, so this only checks that the same text
    // goes out as posAntA; the ranking rules are checked in rankingBestTimeAndDial.
    const QString pos = f.lanes->labels('A').pos;
    const QString celular = f.value("select celular from veiculo where codigo=?", {cod}).toString();
    // The order is exact: category, car number, driver, vehicle, previous place, the category
    // again, the phone reduced to digits, and the proposed heat last.
    QCOMPARE(f.hub, (QStringList{QStringLiteral("catA:TRAS@"), QStringLiteral("num_pilotoA:") + placa + '@',
                                 QStringLiteral("pilA:") + piloto + '@',
                                 QStringLiteral("carA:") + f.value("select veiculo from veiculo where codigo=?", {cod})
                                                               .toString() + '@',
                                 QStringLiteral("posAntA:") + pos + '@', QStringLiteral("catA:TRAS@"),
                                 QStringLiteral("celularA:") + fmt::soDigitos(celular) + '@',
                                 QStringLiteral("BatA:") + heat + '@'}));
    // On a look-up only the category text is resent to the controller; no tree or dial messages
    // follow.
    QCOMPARE(f.written, QStringList{QStringLiteral("KATRAS@")});
    QCOMPARE(f.lanes->labels('A').bateria, heat);
}

// With no category on lane A the controller's tree follows lane B's, but once lane A has one, lane
// B's choice leaves that tree alone.
void TestLaneEntry::laneBLookupFillsHeatAndSendsIt()
{
    LaneFixture f;
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    const int dia = f.categoria("DIA");
    f.lanes->categoriaLista('B', dia);
    // Lane B's scoreboard gets its category; with no category on lane A the
    // tree follows lane B's.
    QCOMPARE(f.hub, QStringList{QStringLiteral("catB:DIANT@")});
    QTRY_COMPARE(f.written.mid(0, 2), (QStringList{QStringLiteral("KBDIAN@"), QStringLiteral("treepro@")}));
    // Writes still pending from the first choice are drained before the capture is cleared, so
    // they do not spill into the next comparison.
    f.drain();
    f.written.clear();
    f.lanes->categoriaLista('A', f.categoria("TRA"));
    f.lanes->categoriaLista('B', dia);
    QTRY_COMPARE(f.written, (QStringList{QStringLiteral("KATRAS@"), QStringLiteral("treedrag@"),
                                         QStringLiteral("KBDIAN@")}));  // lane A's tree stays
    const QString placa = f.carro(dia);
    const int cod = f.codVeiculo(placa);
    f.hub.clear();
    // No heat text is given here, yet the heat label still gets the run count plus one.
    QVERIFY(f.lanes->buscaCarro('B', placa, 1, QString()));
    const int runs = f.scalar("select count(*) from resultados where cod_veiculo=? and cod_categoria=? and cod_evento=?",
                              {cod, dia, f.evento});
    QCOMPARE(f.lanes->labels('B').bateria, QString::number(runs + 1));
    QCOMPARE(f.lanes->labels('B').categ, QStringLiteral("DIA - DIANTEIRA ATÉ 2.0"));
    QCOMPARE(f.hub.first(), QStringLiteral("num_pilotoB:") + placa + '@');
    QCOMPARE(f.hub.last(), QStringLiteral("BatB:%1@").arg(runs + 1));
    QCOMPARE(f.hub.size(), 7);
}

// Each row names how the typed number is spoiled; every refusal except the removed category shows
// the same message.
void TestLaneEntry::refusalsLeaveNoCarOnTheLane_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    const QString nao = QStringLiteral("Veiculo não encontrado ou não inscrito!!");
    QTest::newRow("empty box") << "empty" << nao;
    QTest::newRow("letters") << "letters" << nao;
    QTest::newRow("blank inside") << "blank" << nao;
    QTest::newRow("quote") << "quote" << nao;
    QTest::newRow("not inscribed in the category") << "othercat" << nao;
    QTest::newRow("inscription not approved") << "notapproved" << nao;
    QTest::newRow("category removed meanwhile") << "removed"
                                                << "A categoria da pista A não existe mais. Selecione a categoria de novo.";
}

// Whatever the refusal, buscaCarro returns false, shows one message, leaves codVeiculo at 0 and
// sends nothing to the hub.
void TestLaneEntry::refusalsLeaveNoCarOnTheLane()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    LaneFixture f;
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    const int tra = f.categoria("TRA");
    const int dia = f.categoria("DIA");
    f.lanes->categoriaLista('A', tra);
    const QString inscrito = f.carro(tra);
    // For the empty row placa stays empty.
    QString placa;
    // Example: for an inscribed number 123, the letters row tries 123A and the blank row tries 1
    // 23.
    if (kind == QLatin1String("letters"))
        placa = inscrito + QStringLiteral("A");
    else if (kind == QLatin1String("blank"))
        placa = inscrito.left(1) + QLatin1Char(' ') + inscrito.mid(1);
    else if (kind == QLatin1String("quote"))
        placa = QStringLiteral("1' or '1'='1");
    else if (kind == QLatin1String("othercat"))
        placa = f.carro(dia);
    else if (kind == QLatin1String("notapproved"))
        placa = f.carro(tra, false);
    else if (kind == QLatin1String("removed")) {
        placa = inscrito;
        // The category is deleted after lane A chose it, so the lane still refers to a code the
        // database no longer has.
        f.exec("delete from categoria where codigo=?", {tra});
    }
    QVERIFY(kind == QLatin1String("empty") || !placa.isEmpty());
    // The labels are saved so the removed case can show the driver label left untouched.
    const LaneLabels before = f.lanes->labels('A');
    f.hub.clear();
    QVERIFY(!f.lanes->buscaCarro('A', placa, 1, QStringLiteral("1")));
    QCOMPARE(f.dialogs.lastText(), message);
    QCOMPARE(f.lanes->lane('A').codVeiculo, 0);
    // Every other refusal writes the typed number plus " - não encontrado" as the driver label, or
    // nothing when no number was typed.
    if (kind == QLatin1String("removed"))
        QCOMPARE(f.lanes->labels('A').piloto, before.piloto);
    else
        QCOMPARE(f.lanes->labels('A').piloto, placa.isEmpty() ? QString() : placa + QStringLiteral(" - não encontrado"));
    QVERIFY(f.hub.isEmpty());
}

// Mode 0 takes the category from the car's inscription in the event instead of the lane's list,
// and refuses a car inscribed in two categories.
void TestLaneEntry::randomCategoryTakesInscriptionAndRefusesTwo()
{
    LaneFixture f;
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    const int out = f.categoria("OUT");
    // The demo's bracket cars hold a duel inscription too: take one outside it.
    QString placa;
    // Steps through the category's cars, using the third argument of carro as the skip, until one
    // has exactly one inscription in the event, trying at most 20.
    for (int skip = 0; skip < 20 && (placa.isEmpty() || f.scalar("select count(*) from inscricao i join veiculo v on "
                                                   "v.codigo=i.cod_veiculo where v.placa=? and i.cod_evento=?",
                                                   {placa, f.evento}) != 1);
         ++skip)
        placa = f.carro(out, true, skip);
    // No category was chosen on lane A; the look-up sets codCateg, the label and the list from the
    // inscription.
    QVERIFY(f.lanes->buscaCarro('A', placa, 0, QString()));
    QCOMPARE(f.lanes->lane('A').codCateg, out);
    QCOMPARE(f.lanes->labels('A').categ, QStringLiteral("OUT - OUTLAW 4X4"));
    QCOMPARE(f.lanes->labels('A').listaCateg, out);
    QCOMPARE(f.hub.first(), QStringLiteral("catA:OUTLW@"));
    QVERIFY(f.hub.last().startsWith(QStringLiteral("BatA:")));
    // Category text, the category's tree, car number, category text again, 20 ms apart.
    QTRY_COMPARE(f.written, (QStringList{QStringLiteral("KAOUTL@"), QStringLiteral("treelista@"),
                                         QStringLiteral("tmpDialA0@"), QStringLiteral("tmpDialB0@"),
                                         QStringLiteral("ZA ") + placa + '@', QStringLiteral("KAOUTL@")}));

    // Inscribed in two categories of the event: found in normal mode, refused here.
    const QString duplo = f.novoCarro(QStringLiteral("777"), {out, f.categoria("DIA")});
    // Lane B is put on OUT so the normal-mode look-up has a category to check the car against.
    f.lanes->categoriaLista('B', out);
    QVERIFY(f.lanes->buscaCarro('B', duplo, 1, QStringLiteral("1")));
    const int codB = f.lanes->lane('B').codVeiculo;
    QVERIFY(codB != 0);
    // The same car in mode 0 gets a different message, and the lane is emptied rather than keeping
    // the car found just before.
    QVERIFY(!f.lanes->buscaCarro('B', duplo, 0, QStringLiteral("1")));
    QCOMPARE(f.dialogs.lastText(), QStringLiteral("Veiculo nao Encontrado"));
    QCOMPARE(f.lanes->lane('B').codVeiculo, 0);
    QCOMPARE(f.lanes->labels('B').piloto, duplo + QStringLiteral(" - não encontrado"));
}

// Heat T takes a championship car with no inscription; the hub hears only the heat, and the
// controller gets the car number followed by lane A's category text.
void TestLaneEntry::trainingNeedsNoInscriptionAndKeepsT()
{
    LaneFixture f;
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    f.lanes->categoriaLista('A', f.categoria("DIA"));
    f.drain();
    f.written.clear();
    f.hub.clear();
    const QString placa = f.novoCarro(QStringLiteral("888"), {}, QStringLiteral("TREINADOR"));
    QVERIFY(f.lanes->buscaCarro('A', placa, 1, QStringLiteral("T")));
    QCOMPARE(f.lanes->labels('A').piloto, QStringLiteral("888 - TREINADOR"));
    QCOMPARE(f.lanes->lane('A').codVeiculo, f.codVeiculo(placa));
    QCOMPARE(f.lanes->labels('A').bateria, QStringLiteral("T"));
    QCOMPARE(f.hub, QStringList{QStringLiteral("BatA:T@")});
    QTRY_COMPARE(f.written, (QStringList{QStringLiteral("ZA 888@"), QStringLiteral("KADIAN@")}));

    // A number of another championship is no car here; no message.
    f.dialogs.clear();
    // Lane B has no category chosen here; the look-up still returns true but leaves no car on the
    // lane.
    const QString outro = f.value("select first 1 placa from veiculo where cod_campeonato<>?", {f.camp}).toString();
    QVERIFY(f.lanes->buscaCarro('B', outro, 1, QStringLiteral("T")));
    QCOMPARE(f.lanes->lane('B').codVeiculo, 0);
    QVERIFY(f.dialogs.shown.isEmpty());

    // A number found after one that was: no driver of the first stays on the lane.
    QVERIFY(f.lanes->buscaCarro('B', placa, 1, QStringLiteral("T")));
    QCOMPARE(f.lanes->lane('B').piloto, QStringLiteral("TREINADOR"));
    // A training look-up that finds nothing also returns true, and clears the driver and vehicle
    // the previous look-up put on lane B.
    QVERIFY(f.lanes->buscaCarro('B', QStringLiteral("99999"), 1, QStringLiteral("T")));
    QCOMPARE(f.lanes->lane('B').codVeiculo, 0);
    QCOMPARE(f.lanes->lane('B').piloto, QString());
    QCOMPARE(f.lanes->lane('B').veiculo, QString());
    QCOMPARE(f.lanes->labels('B').piloto, QStringLiteral("99999 - não encontrado"));
}

// The place comes from tfinal, while the best time and the dial come from tpista; only Valido runs
// outside heat T count for either.
void TestLaneEntry::rankingBestTimeAndDial()
{
    LaneFixture f;
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    const int hc = f.categoria("HC");
    const QString pa = f.novoCarro(QStringLiteral("901"), {hc});
    const QString pb = f.novoCarro(QStringLiteral("902"), {hc});
    const int ca = f.codVeiculo(pa), cb = f.codVeiculo(pb);
    // Inserts one HC run for the given car on the Esquerda side.
    auto run = [&](int car, double tpista, double tfinal, const char *status, const char *bateria) {
        f.exec("insert into resultados (cod_evento, cod_veiculo, cod_categoria, lado_pista, status, bateria, tpista, "
               "tfinal) values (?, ?, ?, 'Esquerda', ?, ?, ?, ?)",
               {f.evento, car, hc, status, bateria, tpista, tfinal});
    };
    // Car A is the best ranked with 1.000; its jumped start, disqualified
    // run and training run count for neither the place nor the best time.
    run(ca, 10.512, 1.0, "Valido", "1");
    run(ca, 3.0, 0.5, "Queimou", "2");
    run(ca, 6.204, 6.5, "Desclass", "3");
    run(ca, 3.0, 0.6, "Valido", "T");
    run(cb, 10.300, 11.0, "Valido", "1");
    // Demo HC cars with a valid tfinal under 1.0 rank ahead of car A. Example: with two such cars,
    // A shows 3º.
    const int better = f.scalar("select count(distinct cod_veiculo) from resultados where cod_evento=? and "
                                "cod_categoria=? and status='Valido' and bateria<>'T' and tfinal>0 and tfinal<1.0",
                                {f.evento, hc});
    f.poe('A', hc, pa);
    f.poe('B', hc, pb);
    QCOMPARE(f.lanes->labels('A').pos, QStringLiteral("%1º").arg(better + 1));
    // The best time is the best Valido, non-training tpista, which is 10.512 here, since the 3.0,
    // 6.204 and 3.0 runs are excluded; three decimals are kept.
    QCOMPARE(f.lanes->labels('A').melhorTempo, QStringLiteral("10.512"));
    QCOMPARE(f.lanes->labels('B').melhorTempo, QStringLiteral("10.300"));
    // The best time is also written to the vehicle row as tmp_dial_auto.
    QCOMPARE(f.value("select tmp_dial_auto from veiculo where codigo=?", {ca}).toDouble(), 10.512);
    QCOMPARE(f.value("select tmp_dial_auto from veiculo where codigo=?", {cb}).toDouble(), 10.3);
    // 10.512 against 10.300 gives 212 ms to the slower lane A.
    QCOMPARE(f.lanes->lane('A').dial, 212);
    QCOMPARE(f.lanes->labels('A').tmpDial, QStringLiteral("212"));
    QCOMPARE(f.lanes->lane('B').dial, 0);

    // Lane A's run validated in the review at 6.204 is quicker: B gets the delay.
    f.exec("update resultados set status='Valido' where cod_veiculo=? and bateria='3'", {ca});
    // novaLargada empties both lanes, so both cars are put back to recompute.
    f.lanes->novaLargada();
    f.poe('A', hc, pa);
    f.poe('B', hc, pb);
    // 10.300 − 6.204 = 4.096 s, so B, now the slower lane, gets 4096 ms and A gets nothing.
    QCOMPARE(f.lanes->lane('B').dial, 4096);
    QCOMPARE(f.lanes->lane('A').dial, 0);

    // Best times of 1 s or less compute nothing.
    f.lanes->novaLargada();
    // Every run of car A now has tpista 0.9, so its best is at most 1 s and neither lane gets a
    // delay.
    f.exec("update resultados set tpista=0.9 where cod_veiculo=?", {ca});
    f.poe('A', hc, pa);
    f.poe('B', hc, pb);
    QCOMPARE(f.lanes->lane('A').dial + f.lanes->lane('B').dial, 0);
}

// The proposed heat counts the car's runs of this event in the lane's
// category, whatever their status or side, after a move and in a jeep
// championship alike; shark-tank copies and other events do not count.
void TestLaneEntry::heatIsTheCountOfRunsInEventAndCategory()
{
    // Runs once for each kind of championship; the bool given to LaneFixture selects the jeep one.
    for (bool jeep : {false, true}) {
        LaneFixture f(jeep);
        QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
        const int tra = f.categoria("TRA"), dia = f.categoria("DIA");
        const QString placa = f.novoCarro(QStringLiteral("904"), {tra, dia});
        const int car = f.codVeiculo(placa);
        const int outro = f.scalar("select min(codigo) from evento where cod_campeonato=?", {f.camp});
        // Each inserted run gets its shark-tank copy through shark::acompanha, so the copies are
        // already in the table when the heat is counted.
        auto run = [&](int evento, int categ, const char *bateria, const char *lado, const char *status) {
            f.exec("insert into resultados (cod_evento, cod_veiculo, cod_categoria, lado_pista, status, bateria, "
                   "tpista, tfinal) values (?, ?, ?, ?, ?, ?, 7.0, 7.3)",
                   {evento, car, categ, QLatin1String(lado), QLatin1String(status), QLatin1String(bateria)});
            shark::acompanha(f.t.db(), f.scalar("select max(codigo) from resultados where cod_veiculo=?", {car}));
        };
        // This event gets three TRA runs (two in heat 1 on different sides, one of them Desclass,
        // and one in heat 2); another event gets one more.
        run(f.evento, tra, "1", "Esquerda", "Valido");
        run(f.evento, tra, "1", "Direita", "Desclass");
        run(f.evento, tra, "2", "Esquerda", "Valido");
        run(outro, tra, "1", "Esquerda", "Valido");
        // Three copies in this event show that acompanha ran for each run inserted here.
        QCOMPARE(f.scalar("select count(*) from resultados where cod_veiculo=? and sharktank='S' and cod_evento=?",
                          {car, f.evento}),
                 3);
        // Each proposal starts from a fresh start and an empty heat text.
        auto proposta = [&](int categ) {
            f.lanes->novaLargada();
            f.poe('A', categ, placa, QString());
            f.lanes->buscaCarro('A', placa, 1, QString());
            return f.lanes->labels('A').bateria;
        };
        // TRA has 3 runs in this event, with the copies and the other event left out, so 3 + 1 =
        // 4; DIA has none, so 1.
        QCOMPARE(proposta(tra), QStringLiteral("4"));
        QCOMPARE(proposta(dia), QStringLiteral("1"));
        // Moving this event's newest TRA run to DIA leaves 2 runs in TRA and 1 in DIA, so the
        // proposals become 3 and 2.
        f.exec("update resultados set cod_categoria=? where codigo=(select max(codigo) from resultados "
               "where cod_veiculo=? and cod_evento=? and cod_categoria=?)",
               {dia, car, f.evento, tra});
        QCOMPARE(proposta(tra), QStringLiteral("3"));
        QCOMPARE(proposta(dia), QStringLiteral("2"));
    }
}

// Tied cars share a place and the next place is skipped: best times 9.5, 9.5 and 9.7 give 1º, 1º
// and 3º.
void TestLaneEntry::tiedCarsShareTheirPlace()
{
    LaneFixture f;
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    // A new category keeps the demo's cars out of this ranking.
    f.exec("insert into categoria (sigla, categoria, cod_campeonato) values ('EMP', 'EMPATE', ?)", {f.camp});
    const int cat = f.categoria("EMP");
    const int a = f.codVeiculo(f.novoCarro(QStringLiteral("911"), {cat}));
    const int b = f.codVeiculo(f.novoCarro(QStringLiteral("912"), {cat}));
    const int c = f.codVeiculo(f.novoCarro(QStringLiteral("913"), {cat}));
    const int d = f.codVeiculo(f.novoCarro(QStringLiteral("914"), {cat}));
    auto run = [&](int car, double tfinal, const char *status = "Valido", const char *bateria = "1") {
        f.exec("insert into resultados (cod_evento, cod_veiculo, cod_categoria, lado_pista, status, bateria, tfinal) "
               "values (?, ?, ?, 'Esquerda', ?, ?, ?)",
               {f.evento, car, cat, status, bateria, tfinal});
    };
    run(a, 9.5);
    run(a, 10.0);
    run(b, 9.5);
    run(c, 9.7);
    run(c, 9.0, "Queimou");     // a jump start is no better time
    run(d, 8.0, "Valido", "T");  // nor is a training heat
    const QSqlDatabase db = f.t.db();
    QCOMPARE(lanes::posicao(db, f.evento, cat, a), QStringLiteral("1º"));
    QCOMPARE(lanes::posicao(db, f.evento, cat, b), QStringLiteral("1º"));
    QCOMPARE(lanes::posicao(db, f.evento, cat, c), QStringLiteral("3º"));
    // Car d has only a training run, so it gets no place and posicao returns an empty string.
    QCOMPARE(lanes::posicao(db, f.evento, cat, d), QString());
}

// The light comes on only when both lanes hold the same elimination category, and goes off when
// one lane leaves it; mataMataLuz carries the state as its first argument.
void TestLaneEntry::duelLightNeedsSameEliminationCategory()
{
    LaneFixture f;
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    QSignalSpy luz(f.lanes.get(), &LaneEntry::mataMataLuz);
    const int mm = f.categoria("MM1");
    f.lanes->categoriaLista('A', mm);
    QCOMPARE(f.lanes->mataMata, QStringLiteral("N"));
    f.lanes->categoriaLista('B', mm);
    QCOMPARE(f.lanes->mataMata, QStringLiteral("S"));
    QCOMPARE(luz.last().at(0).toBool(), true);
    // A duel category's rules read empty, but it runs on its own tree (drag).
    QCOMPARE(f.lanes->lane('A').temRegras, false);
    QCOMPARE(f.lanes->lblDial, QStringLiteral("DialAuto: N"));
    QTRY_VERIFY(f.written.contains(QStringLiteral("treedrag@")));
    QVERIFY(!f.written.contains(QStringLiteral("treepro@")));
    // Choosing TT on lane B turns the light off again.
    f.lanes->categoriaLista('B', f.categoria("TT"));
    QCOMPARE(f.lanes->mataMata, QStringLiteral("N"));
    QCOMPARE(luz.last().at(0).toBool(), false);
}

// salvou keeps the pair; after novaLargada empties the lanes, trocaPista reloads that pair with
// the sides exchanged.
void TestLaneEntry::laneSwapBringsBackTheSavedPair()
{
    LaneFixture f;
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    const int dia = f.categoria("DIA");
    QString pa, pb;
    f.poePar(dia, &pa, &pb);
    f.lanes->salvou(pa, pb);
    f.lanes->novaLargada();
    QCOMPARE(f.lanes->lane('A').codVeiculo, 0);
    QCOMPARE(f.lanes->trocouLado, QStringLiteral("n"));
    // No name, place or record of the last pair stays on the lanes.
    QVERIFY(f.lanes->labels('A').pos.isEmpty() && f.lanes->labels('B').bateria.isEmpty());
    // novaLargada closes the driver query, and the swap reopens the result query.
    QVERIFY(!f.lanes->qryPiloto('A')->isOpen());
    f.hub.clear();
    f.lanes->trocaPista();
    QCOMPARE(f.lanes->lane('A').codVeiculo, f.codVeiculo(pb));
    QCOMPARE(f.lanes->lane('B').codVeiculo, f.codVeiculo(pa));
    QCOMPARE(f.lanes->labels('A').placa, pb);
    QCOMPARE(f.lanes->labels('B').placa, pa);
    QVERIFY(f.lanes->labels('A').piloto.startsWith(pb + QStringLiteral(" - ")));
    QCOMPARE(f.lanes->trocouLado, QStringLiteral("s"));
    QVERIFY(f.lanes->qryResultPiloto('A')->isOpen());
    // The swap itself sends nothing to the hub.
    QVERIFY(f.hub.isEmpty());
}

// teclaAceita passes only digits and Backspace. modo(0, "T") gives Aleatorio even with heat T,
// while a first argument of 1 gives Treino for T and Normal for 1.
void TestLaneEntry::keyFilterAndModes()
{
    for (QChar c : QStringLiteral("0123456789\b"))
        QVERIFY(LaneEntry::teclaAceita(c));
    for (QChar c : QStringLiteral("aZ .,-'\r"))
        QVERIFY(!LaneEntry::teclaAceita(c));
    QCOMPARE(LaneEntry::modo(1, QStringLiteral("1")), lanes::Busca::Normal);
    QCOMPARE(LaneEntry::modo(1, QStringLiteral("T")), lanes::Busca::Treino);
    QCOMPARE(LaneEntry::modo(0, QStringLiteral("T")), lanes::Busca::Aleatorio);
}

namespace {
// Both lanes' controls bound to a lane entry on the demo database.
struct Ligados {
    // Declared first, so it is built before the widgets and destroyed after them.
    LaneFixture f;
    QWidget window;
    // Every control is created with window as its parent, so window deletes them; c holds only
    // plain pointers.
    LaneControls c[2];
    // Declared last, so the binding is destroyed before the widgets it is bound to.
    std::unique_ptr<LaneBinding> binding;
    Ligados()
    {
        for (LaneControls &l : c) {
            l.btnSelCat = new QToolButton(&window);
            l.DBLBoxCat = new QComboBox(&window);
            l.lblCateg = new QLabel(&window);
            l.lblTMin = new QLabel(&window);
            l.edtPlaca = new QLineEdit(&window);
            l.cbBateria = new QComboBox(&window);
            l.cbBateria->setEditable(true);
            // Both lanes' heat lists are filled with lane A's items.
            l.cbBateria->addItems(lanes::heatItems('A'));
            l.lblPiloto = new QLabel(&window);
            l.DBTextVeiculo = new QLabel(&window);
            l.lblPos = new QLabel(&window);
            l.gridTempos = new QTableView(&window);
            l.gridPilotos = new QTableView(&window);
        }
        // With an invalid fixture the binding stays null; both tests stop at their validity check
        // before they use it.
        if (f.t.isValid())
            binding = std::make_unique<LaneBinding>(f.lanes.get(), f.dm.get(), c[0], c[1], [] { return 1; });
    }
};
}  // namespace

// The closed category list chooses by every letter typed since it took the
// focus, however slowly; a letter that matches nothing is not taken,
// Backspace takes one back, and Enter (or leaving) makes the choice.
void TestLaneEntry::categoryListTakesEveryTypedLetter()
{
    Ligados l;
    LaneFixture &f = l.f;
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    LaneControls (&c)[2] = l.c;
    l.window.show();
    QComboBox *lista = c[0].DBLBoxCat;
    const struct {
        const char *teclas;
        const char *escolhida;
    } casos[] = {{"TRA", "TRA"}, {"tt", "TT"}, {"TX", "TRA"}, {"TT\b", "TRA"}, {"HC", "HC"}, {"MM1", "MM1"}};
    for (const auto &caso : casos) {
        // Focus goes to the car box and back, so the list takes the focus again before each case
        // and starts its typed letters anew.
        c[0].edtPlaca->setFocus();
        lista->setFocus();
        QTRY_VERIFY(lista->hasFocus());
        const QString teclas = QString::fromLatin1(caso.teclas);
        for (int i = 0; i < teclas.size(); ++i) {
            if (teclas[i] == QLatin1Char('\b'))
                QTest::keyClick(lista, Qt::Key_Backspace);
            else
                QTest::keyClicks(lista, teclas.mid(i, 1));
            // Slower than any type-ahead keeps its letters.
            if (i == 0)
                QTest::qWait(QApplication::keyboardInputInterval() + 100);
        }
        // Enter makes the choice, which must reach the lane entry as lane A's codCateg.
        QTest::keyClick(lista, Qt::Key_Return);
        QCOMPARE(lista->currentText(), QLatin1String(caso.escolhida));
        QCOMPARE(f.lanes->lane('A').codCateg, f.categoria(caso.escolhida));
    }
}

void TestLaneEntry::boundControlsTypeLookUpAndMirror()
{
    Ligados l;
    LaneFixture &f = l.f;
    QVERIFY2(f.t.isValid(), qPrintable(f.t.error()));
    LaneControls (&c)[2] = l.c;
    // The picker is replaced so it returns DIA's code whatever letter it is given.
    l.binding->picker = [&f](QChar) { return f.categoria("DIA"); };
    l.window.show();

    // The picker's category; the list shows it too.
    c[0].btnSelCat->click();
    QCOMPARE(c[0].lblCateg->text(), QStringLiteral("DIA - DIANTEIRA ATÉ 2.0"));
    QCOMPARE(c[0].DBLBoxCat->currentText(), QStringLiteral("DIA"));
    QVERIFY(c[0].gridPilotos->model()->rowCount() > 0);

    // Letters never reach the box; Backspace does; Enter looks the car up.
    const QString placa = f.carro(f.categoria("DIA"));
    c[0].edtPlaca->setFocus();
    // The x is refused, and the trailing 9 is taken and then removed by Backspace, which leaves
    // just the number.
    QTest::keyClicks(c[0].edtPlaca, QStringLiteral("x") + placa + QStringLiteral("9"));
    QTest::keyClick(c[0].edtPlaca, Qt::Key_Backspace);
    QCOMPARE(c[0].edtPlaca->text(), placa);
    // What the operator is typing survives the other lane's changes.
    f.lanes->categoriaLista('B', f.categoria("DIA"));
    QCOMPARE(c[0].edtPlaca->text(), placa);
    QTest::keyClick(c[0].edtPlaca, Qt::Key_Return);
    QCOMPARE(f.lanes->lane('A').codVeiculo, f.codVeiculo(placa));
    QVERIFY(c[0].lblPiloto->text().startsWith(placa + QStringLiteral(" - ")));
    QCOMPARE(c[0].DBTextVeiculo->text(),
             f.value("select veiculo from veiculo where placa=? and cod_campeonato=?", {placa, f.camp}).toString());
    QCOMPARE(c[0].gridTempos->model()->rowCount(), f.lanes->qryResultPiloto('A')->recordCount());
    // After the look-up, focus moves to lane B's car box.
    QTRY_VERIFY(c[1].edtPlaca->hasFocus());

    // The list on lane B chooses its category through the lane entry.
    const int tra = c[1].DBLBoxCat->findText(QStringLiteral("TRA"));
    c[1].DBLBoxCat->setCurrentIndex(tra);
    // activated is emitted by hand because setCurrentIndex does not emit it, and the binding
    // reacts to activated.
    emit c[1].DBLBoxCat->activated(tra);
    QCOMPARE(f.lanes->lane('B').codCateg, f.categoria("TRA"));
    QCOMPARE(c[1].lblTMin->text(), QStringLiteral("6.5"));
}

QTEST_MAIN(TestLaneEntry)
#include "tst_lane_entry.moc"
