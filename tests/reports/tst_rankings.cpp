// The rankings of a whole event (speed, best totals), the jeep ranking of a
// category and the time band, on a small race night read back from paper.

#include "Formats.h"
#include "QueryTableModel.h"
#include "RaceNight.h"
#include "RadioGroup.h"
#include "Rankings.h"
#include "RelatoriosTempos.h"
#include "TfrmClassifPilotos.h"
#include "TfrmPrintResultJeep.h"

#include <QLineEdit>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

class TstRankings : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;

    // Besides collecting shown documents, this Saida's imprime answers false without printing. A
    // report that tries to print directly gets a failure instead of reaching a printer.
    static reports::Saida pega(QList<rpt::Document> &docs)
    {
        reports::Saida s;
        s.visualiza = [&docs](const rpt::Document &d, QWidget *) { docs << d; };
        s.imprime = [](const rpt::Document &, int, QString *) { return false; };
        return s;
    }
    // A vehicle that ties Maria's top speed, and a disqualified run that
    // would be the best total.
    static void maisCorridas(RaceNight &n)
    {
        // The 185.0 here reappears as this vehicle's top speed, equal to plate 88's, which sets up
        // the tie on the speed paper.
        n.run(n.treino, n.dt4, "1", "Valido", 0.3, 1.9, 4.3, 5.4, 185.0, 7.7, 8.0, "22:00:00");
        // This disqualified run has a 7.0 total that would beat every best time. melhoresNoPapel
        // checks that it is left out.
        n.run(n.queimou, n.dt4, "2", "Desclass", 0.2, 1.8, 4.0, 5.0, 150.0, 6.8, 7.0, "22:05:00");
        // The 0.5 penalty on 127's heat 2 shows on the speed paper as "0,500" beside its "07.900"
        // total.
        n.insert("update resultados set tpenalizacao=0.5 where cod_veiculo=? and bateria='2' returning codigo",
                 {n.joao});
    }

private slots:
    // There is one entry per vehicle, over both categories, ordered by its top speed. Under each
    // entry come its valid runs by speed, then its runs of other statuses. Totals print two-digit
    // seconds ("07.654") and gain minutes past 60 s ("1:39.999").
    void velocidadeNoPapel()
    {
        RaceNight n;
        maisCorridas(n);
        QList<rpt::Document> docs;
        reports::ClassificaoporVelocidade1Click(&n.dm, nullptr, pega(docs));
        QCOMPARE(docs.size(), 1);
        const QStringList ls = paperLines(docs[0], tmp.filePath("veloc.pdf"));
        QString missing;
        QVERIFY2(inOrder(ls, {{"AUTO CLUBE DE ARRANCADA"}, {"CLASSIFICAÇÃO POR VELOCIDADE - 804m"},
                              {"Pos.", "Nº", "Piloto", "Veiculo", "Maior Velocidade", "Cidade"},
                              {"1°", "127", "JOÃO D'ÁVILA", "GOL GTI", "187,4", "SÃO LEOPOLDO"},
                              {"B", "P", "Hora", "Status", "Reação", "60 pés", "Penal.", "201M", "402M",
                               "Vel. Final", "T. Pista", "Total (R+P)"},
                              // valid runs by speed, then the other statuses; both categories
                              {"1", "Esquerda", "20:01:00", "Valido", "0,231", "1,812", "4,111", "5,222", "187,4",
                               "7,423", "07.654"},
                              {"2", "20:31:00", "Valido", "0,500", "180,0", "07.900"},
                              {"3", "Queimou", "190,0", "1:39.999"},
                              {"1", "21:10:00", "ErroFA", "180,0"},
                              // a tie keeps consecutive positions, the lower code first
                              {"2°", "88", "MARIA DA CONCEIÇÃO", "185,0"},
                              {"Valido", "185,0"}, {"Valido", "160,0", "09.500"},
                              {"3°", "5", "TREINO SOMENTE", "185,0"},
                              {"4°", "9", "ZÉ GONÇALVES", "170,0"},
                              {"5°", "3", "LENTO DEMAIS", "40,2"}, {"Valido", "64,623", "1:05.123"},
                              {"RESULTADOS EXTRA-OFICIAIS, SUJEITOS A DESCLASSIFICAÇÃO"}, {"Impresso em:", "Pag.: 1"}},
                         &missing),
                 qPrintable(missing));
        // Each absent fragment gets its own QVERIFY2, so a failure message names the fragment that
        // leaked.
        const QString all = ls.join('\n');
        // training runs, false starts alone and the 1.8 s run are not ranked or listed
        for (const char *absent : {"SÓ QUEIMOU", "19:00:00", "200,0", "20:35:00", "6°"})
            QVERIFY2(!all.contains(QString::fromUtf8(absent)), absent);
    }

    // Best times come from valid runs only, lowest first. The two equal 7,654 totals take
    // consecutive places 2° and 3°, 127 before 88.
    void melhoresNoPapel()
    {
        RaceNight n;
        maisCorridas(n);
        QList<rpt::Document> docs;
        reports::Melhores1Click(&n.dm, nullptr, pega(docs));
        QCOMPARE(docs.size(), 1);
        const QStringList ls = paperLines(docs[0], tmp.filePath("melhores.pdf"));
        QString missing;
        QVERIFY2(inOrder(ls, {{"Campeonato:", "CAMPEONATO GAÚCHO DE ARRANCADA"}, {"MELHORES TEMPOS DE PISTA"},
                              {"POS", "Tempo", "Piloto", "Veiculo", "Equipe / Mecanica"},
                              {"1°", "1,800", "ZÉ GONÇALVES", "FUSCA 1600"},
                              {"2°", "7,654", "JOÃO D'ÁVILA", "GOL GTI", "EQUIPE AÇO"},
                              {"3°", "7,654", "MARIA DA CONCEIÇÃO", "TURBO MÁXIMO"},
                              {"4°", "8,000", "TREINO SOMENTE"},
                              {"5°", "65,123", "LENTO DEMAIS"}},
                         &missing),
                 qPrintable(missing));
        // Valid runs only: a disqualified 7,000 and an ErroFA hold no best time.
        QVERIFY(!ls.join('\n').contains("6°"));
        QVERIFY(!ls.join('\n').contains("SÓ QUEIMOU"));
    }

    // An event with no runs still yields one document per report. Each names the event and shows
    // no places.
    void eventoSemCorridasDaPaginasVazias()
    {
        RaceNight n;
        const int vazio = n.insert("insert into evento (evento, data, cod_campeonato) values ('VAZIO', ?, ?) "
                                   "returning codigo",
                                   {QDate(2024, 5, 1), n.camp});
        n.choose(n.camp, vazio);
        QList<rpt::Document> docs;
        reports::ClassificaoporVelocidade1Click(&n.dm, nullptr, pega(docs));
        reports::Melhores1Click(&n.dm, nullptr, pega(docs));
        QCOMPARE(docs.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const QString all = paperLines(docs[i], tmp.filePath("vazio.pdf")).join('\n');
            QVERIFY(all.contains("VAZIO"));
            QVERIFY2(!all.contains("1°"), qPrintable(all));
        }
    }

    // The stored jeep sums are ranked lowest first, one per vehicle. 127 has 45.2 and 46.0 and
    // shows 0:45.200, and 88's 125.5 comes before 130.0. The vehicle with a 0.0 sum gets no place
    // and does not appear.
    void jeepComPenalidades()
    {
        RaceNight n;
        // the sums as the jeep pairs stored them (penalties already inside)
        for (auto [v, total] : {std::pair{n.joao, 45.2}, {n.joao, 46.0}, {n.maria, 125.5}, {n.ze, 0.0},
                                {n.lento, 130.0}})
            n.insert("insert into result_jeep (cod_evento, cod_veiculo, cod_categoria, bateria, total_sec) "
                     "values (?, ?, ?, '2', ?) returning codigo",
                     {n.evento, v, n.dt4, total});
        // The bonus and penalty on heat 2 show as "0,250" and "1,500" in the runs table. The
        // stored sums already hold penalties, so these values change no total.
        n.insert("update resultados set tbonus=0.25, tpenalizacao=1.5 where cod_veiculo=? and bateria='2' "
                 "returning codigo",
                 {n.joao});
        n.insert("update campeonato set patrocinador='OFICINA DO ZÉ' where codigo=? returning codigo", {n.camp});
        // Event and category are chosen before the form is built.
        n.choose(n.camp, n.evento);
        n.categoriaAtual(n.dt4);
        TfrmPrintResultJeep w(&n.dm);
        QCOMPARE(w.windowTitle(), QStringLiteral("Classificação Jeep"));
        QList<rpt::Document> docs;
        w.saida = pega(docs);
        w.btnImprimir->click();
        QCOMPARE(docs.size(), 1);
        const QStringList ls = paperLines(docs[0], tmp.filePath("jeep.pdf"));
        QString missing;
        QVERIFY2(inOrder(ls, {{"CLASSIFICAÇÃO"}, {"Categoria: DT4 - DIANTEIRA TURBO 4 CIL"},
                              {"Patrocinio: OFICINA DO ZÉ"},
                              {"#127 - JOÃO D'ÁVILA"}, {"1°", "GOL GTI"}, {"Tempo Total:", "0:45.200"},
                              {"Bateria", "Lado", "Bonus", "Penaliz", "Total (R+P)", "Status"},
                              {"1", "Esquerda", "0:07.654", "Valido"},
                              {"2", "0,250", "1,500", "0:07.900", "Valido"},
                              {"3", "1:39.999", "Queimou"},
                              {"#88 - MARIA DA CONCEIÇÃO"}, {"2°"}, {"2:05.500"},
                              {"#3 - LENTO DEMAIS"}, {"3°"}, {"2:10.000"}, {"1", "1:05.123", "Valido"}},
                         &missing),
                 qPrintable(missing));
        const QString all = ls.join('\n');
        QVERIFY2(!all.contains("ErroFA") && !all.contains("ZÉ GONÇALVES") && !all.contains("4°"), qPrintable(all));
        // the runs grid stands on the leader
        QCOMPARE(w.DBGrid2->rowCount(), 3);
        // The grid holds the leader's three heats. Row 1 is heat 2, and its column 3 is the
        // penalty, "1,500".
        QCOMPARE(w.DBGrid2->item(1, 3)->text(), QStringLiteral("1,500"));
    }

    // inicio and fim accept a comma or a dot. tempoDe selects the time compared, with 1 used for
    // totals. Each entry in linhas is "TEMPO PLACA" for one grid row.
    void faixaDeTempos_data()
    {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<int>("tempoDe");
        QTest::addColumn<QStringList>("linhas");  // TEMPO and PLACA of each grid row
        // Both ends of the band count: 7,4 to 7.6 keeps 88's 7,400 and 127's 7,423.
        QTest::newRow("limites incluidos, virgula e ponto") << "7,4" << "7.6" << 0 << QStringList{"7,400 88", "7,423 127"};
        // 127's best time, 7.423, lies outside 7.5–7.6, so it appears once with 7,600, its best
        // time inside the band.
        QTest::newRow("o melhor dentro da faixa") << "7.5" << "7,6" << 0 << QStringList{"7,600 127"};
        QTest::newRow("so corridas validas") << "7.3" << "7.35" << 0 << QStringList{};
        QTest::newRow("padrao 10 a 10.5") << "10" << "10.5" << 0 << QStringList{};
        QTest::newRow("total") << "7,6" << "7,7" << 1 << QStringList{"7,654 127", "7,654 88"};
    }
    void faixaDeTempos()
    {
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        QFETCH(int, tempoDe);
        QFETCH(QStringList, linhas);
        RaceNight n;
        // This training run has a 7.5 track time and a 7.6 total, which fall inside the second and
        // fifth bands, yet it never appears in any grid.
        n.run(n.ze, n.dt4, "T", "Valido", 0.1, 1.5, 3.5, 4.5, 200.0, 7.5, 7.6, "19:30:00");  // training
        TfrmClassifPilotos w(&n.dm);
        QCOMPARE(w.windowTitle(), QStringLiteral("frmClassifPilotos"));
        // The form opens on the 10 to 10.5 band, which holds no run (see the "padrao" row).
        QCOMPARE(w.Edit1->text(), QStringLiteral("10"));
        QCOMPARE(w.Edit2->text(), QStringLiteral("10.5"));
        QCOMPARE(w.cbCategoria->itemText(0), QStringLiteral("DT4 - DIANTEIRA TURBO 4 CIL"));
        w.cbCategoria->setCurrentIndex(0);
        w.Edit1->setText(inicio);
        w.Edit2->setText(fim);
        w.rgTempo->setItemIndex(tempoDe);
        w.btnFiltrar->click();
        // A valid band shows no dialog. If one appears, its last text becomes the failure message.
        QVERIFY2(n.dialogs.shown.isEmpty(), qPrintable(n.dialogs.lastText()));
        QAbstractItemModel *m = w.DBGrid1->model();
        QStringList got;
        for (int r = 0; r < m->rowCount(); ++r)
            got << m->index(r, 0).data().toString() + " " + m->index(r, 2).data().toString();
        QCOMPARE(got, linhas);
    }

    void faixaComTextoInvalidoNaoMudaAGrade()
    {
        RaceNight n;
        TfrmClassifPilotos w(&n.dm);
        w.Edit1->setText("7,4");
        w.Edit2->setText("7,6");
        w.btnFiltrar->click();
        QCOMPARE(w.DBGrid1->model()->rowCount(), 2);
        // the validator keeps letters out of the box; a pasted one still stops here
        QLineEdit probe;
        // The validator is put on a spare line edit so that typing shows what it lets through:
        // "7a.5" becomes "7.5". Edit2 is then given "7,,6" through setText, which stands for a
        // paste.
        probe.setValidator(w.Edit1->validator());
        QTest::keyClicks(&probe, "7a.5");
        QCOMPARE(probe.text(), QStringLiteral("7.5"));
        w.Edit2->setText("7,,6");
        w.btnFiltrar->click();
        QVERIFY(n.dialogs.lastText().contains("não é um tempo"));
        // The bad band shows a message and leaves the 2 rows of the earlier filter in place.
        QCOMPARE(w.DBGrid1->model()->rowCount(), 2);
    }

    // Minutes always print, with two-digit seconds and three decimals: 9.87 gives "0:09.870" and
    // 60 gives "1:00.000".
    void minutosSempreMostrados_data()
    {
        QTest::addColumn<double>("segundos");
        QTest::addColumn<QString>("texto");
        QTest::newRow("45.2") << 45.2 << "0:45.200";
        QTest::newRow("125.5") << 125.5 << "2:05.500";
        QTest::newRow("9.87") << 9.87 << "0:09.870";
        QTest::newRow("60") << 60.0 << "1:00.000";
    }
    void minutosSempreMostrados()
    {
        QFETCH(double, segundos);
        QFETCH(QString, texto);
        QCOMPARE(rankings::minutosSempre(segundos), texto);
    }
};

QTEST_MAIN(TstRankings)
#include "tst_rankings.moc"
