// The training times, the disqualifications and the start count with the
// RANK_LARGADAS table it rebuilds.

#include "ListasEvento.h"
#include "RaceNight.h"
#include "RelatoriosTempos.h"
#include "TfrmPrintResultados.h"

#include <QPushButton>
#include <QSqlError>
#include <QtTest>

// Each slot builds its own RaceNight, renders one report into a captured list of documents, reads
// the first document back as text lines through a PDF in tmp, and checks the expected fragments in
// order. tmp lives as long as the test object.
class TstListasEvento : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;

    // The returned Saida only sets visualiza, which appends each document to docs instead of
    // showing it. The lambda holds docs by reference, so the list must outlive every call made
    // through the Saida.
    static reports::Saida pega(QList<rpt::Document> &docs)
    {
        reports::Saida s;
        s.visualiza = [&docs](const rpt::Document &d, QWidget *) { docs << d; };
        return s;
    }
    static QStringList tabela(RaceNight &n)
    {
        QSqlQuery q(n.db.db());
        // Ordering by codigo makes the list follow insertion order, so a comparison checks the
        // order the rebuild wrote its rows in as well as their contents. A failed query yields no
        // rows and an empty list.
        q.exec("select cod_veiculo, piloto, cod_evento, quant from rank_largadas order by codigo");
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toString(),
                                                    q.value(2).toString(), q.value(3).toString());
        return out;
    }

private slots:
    void treinos()
    {
        RaceNight n;
        // The nine placeholders are, in order: event, plate, vehicle, pilot, final speed,
        // reaction, 60 ft, track time and total. Side, status and heat are fixed, so every call
        // with this statement passes nine values.
        const char *sql = "insert into result_treinos (cod_evento, placa, veiculo, piloto, lado_pista, vel_final, "
                          "status, bateria, reacao, tpes, tpista, tfinal) "
                          "values (?, ?, ?, ?, 'Esquerda', ?, 'Valido', 'T', ?, ?, ?, ?) returning codigo";
        // Saved slowest first, with a jump start between: the list is by time.
        n.insert(sql, {n.evento, "88", "OPALA SS", "MARIA DA CONCEIÇÃO", 175, 0.3, 1.9, 8.0, 8.3});
        // The jump start needs its own statement because it has another side, the Queimou status
        // and zeroed times. Its total of 99.999 would sort last anyway, so the absent "3°" proves
        // it gets no place at all rather than a low one.
        n.insert("insert into result_treinos (cod_evento, placa, veiculo, piloto, lado_pista, status, bateria, "
                 "reacao, tpista, tfinal) values (?, '55', 'FUSCA', 'PEDRO QUEIMOU', 'Direita', 'Queimou', 'T', "
                 "0, 0, 99.999) returning codigo",
                 {n.evento});
        n.insert(sql, {n.evento, "127", "GOL GTI", "JOÃO D'ÁVILA", 181, 0.231, 1.8, 7.42, 7.651});
        n.insert(sql, {n.eventoLancada, "10", "CAMARO", "OUTRO EVENTO", 200, 0.2, 1.5, 5.0, 5.2});
        TfrmPrintResultados w(&n.dm);
        QCOMPARE(w.windowTitle(), QStringLiteral("Imprimir Resultados de Treinos"));
        QList<rpt::Document> docs;
        w.saida = pega(docs);
        w.btnImprimir->click();
        QCOMPARE(docs.size(), 1);
        // Numbers come back with decimal commas: the tfinal of 7.651 reads as 7,651.
        const QStringList ls = paperLines(docs[0], tmp.filePath("treinos.pdf"));
        QString missing;
        QVERIFY2(inOrder(ls, {{"AUTO CLUBE DE ARRANCADA"}, {"TEMPOS DOS TREINOS"},
                              {"1°", "127", "JOÃO D'ÁVILA", "GOL GTI", "Tempo Total:", "7,651"},
                              {"Bateria:", "T", "Reação:", "0,231", "60 Pés:", "1,8", "Velocidade:", "181", "Pista:",
                               "7,42", "Status:", "Valido"},
                              {"2°", "88", "MARIA DA CONCEIÇÃO", "8,3"}, {"55", "PEDRO QUEIMOU"}, {"Impresso em:"}},
                         &missing),
                 qPrintable(missing));
        // A jump start earns no place of its own.
        QVERIFY(!ls.join('\n').contains("3°"));
        QVERIFY(!ls.join('\n').contains("OUTRO EVENTO"));

        // an event without training runs: an empty list
        n.choose(n.campLancada, n.eventoLancada);
        // The same form is clicked again after the event changes, so it must read the chosen event
        // at each click. Deleting every training row, including the other event's, leaves that
        // event with none.
        QSqlQuery(n.db.db()).exec("delete from result_treinos");
        docs.clear();
        w.btnImprimir->click();
        QVERIFY(!paperLines(docs[0], tmp.filePath("vazio.pdf")).join('\n').contains("1°"));
    }

    void desclassificacoes()
    {
        RaceNight n;
        // Finds the resultados code of one car's heat in the current event. A failed query or a
        // missing run gives 0.
        auto corrida = [&n](int carro, const char *bateria) {
            QSqlQuery q(n.db.db());
            q.prepare("select codigo from resultados where cod_veiculo=? and bateria=? and cod_evento=?");
            q.addBindValue(carro);
            q.addBindValue(QString::fromLatin1(bateria));
            q.addBindValue(n.evento);
            return q.exec() && q.next() ? q.value(0).toInt() : 0;
        };
        const int joao2 = corrida(n.joao, "2"), maria1 = corrida(n.maria, "1"), ze1 = corrida(n.ze, "1");
        // João's run stands disqualified; its reason row, written before rows
        // named their run, is found by car, category, heat and total.
        const QString motivo = QStringLiteral("PASSOU A LINHA DIVISÓRIA DA PISTA NA SAÍDA E ENCOSTOU NO MURO DE "
                                              "PROTEÇÃO; O CARRO FOI RETIRADO PELO RESGATE ANTES DO FIM DA BATERIA");
        // cod_resultado 0 links this reason to no run. The loader can reach it only through the
        // event, category, pilot, heat 2 and the 7.9 total, all of which match the run updated
        // next.
        n.insert("insert into desclassicados (cod_evento, cod_resultado, motivo, cod_categoria, cod_piloto, bateria, "
                 "tfinal, sigla) values (?, 0, ?, ?, ?, '2', 7.9, 'X') returning codigo",
                 {n.evento, motivo, n.dt4, n.joao});
        n.insert("update resultados set status='Desclass' where codigo=? returning codigo", {joao2});
        // Its shark-tank copy is the same run: listed once.
        n.insert("insert into resultados (cod_evento, cod_veiculo, cod_categoria, status, bateria, tfinal, sharktank, "
                 "cod_resultado) values (?, ?, ?, 'Desclass', '2', 7.9, 'S', ?) returning codigo",
                 {n.evento, n.joao, n.pr, joao2});
        // Maria's run was disqualified in the review: no reason was given.
        n.insert("update resultados set status='Desclass' where codigo=? returning codigo", {maria1});
        // Zé's run was disqualified when saved and validated later.
        n.insert("insert into desclassicados (cod_evento, cod_resultado, motivo, cod_categoria, cod_piloto, bateria, "
                 "tfinal) values (?, ?, 'ABAIXO DO MINIMO', ?, ?, '1', 8.1) returning codigo",
                 {n.evento, ze1, n.dt4, n.ze});

        // Three runs are marked: 127 through the unlinked reason, its shark-tank copy pointing
        // back at it through cod_resultado, and 88 with no reason row. The run that has a reason
        // row but is still not 'Desclass' is left out. That leaves two entries, 127 then 88, and
        // the entry without a reason gets a null QString.
        const QList<listas::Desclassificado> lista = listas::carregaDesclassificados(n.db.db(), n.evento);
        QCOMPARE(lista.size(), 2);
        QCOMPARE(lista[0].placa, QStringLiteral("127"));
        QCOMPARE(lista[0].motivo, motivo);
        QCOMPARE(lista[1].placa, QStringLiteral("88"));
        QCOMPARE(lista[1].motivo, QString());

        QList<rpt::Document> docs;
        reports::Desclassificaes1Click(&n.dm, nullptr, pega(docs));
        QCOMPARE(docs.size(), 1);
        const QStringList ls = paperLines(docs[0], tmp.filePath("desclass.pdf"));
        QString missing;
        // "PASSOU A LINHA" opens the Motivo line and "BATERIA", the last word of the reason, sits
        // on a later line. A long reason therefore wraps instead of being cut.
        QVERIFY2(inOrder(ls, {{"Resultados Desclassificados"},
                              {"Num:", "127", "Piloto:", "JOÃO D'ÁVILA", "Categ.:", "DT4", "Bateria:", "2", "Tempo:",
                               "7,900"},
                              {"Motivo:", "PASSOU A LINHA"}, {"BATERIA"},
                              {"Num:", "88", "Piloto:", "MARIA DA CONCEIÇÃO", "Categ.:", "DT4", "Bateria:", "1"},
                              {"Impresso em:"}},
                         &missing),
                 qPrintable(missing));
        QVERIFY(!ls.join('\n').contains("ZÉ GONÇALVES"));
        n.choose(n.campLancada, n.eventoLancada);
        docs.clear();
        reports::Desclassificaes1Click(&n.dm, nullptr, pega(docs));
        QVERIFY(!paperLines(docs[0], tmp.filePath("vazio.pdf")).join('\n').contains("Num:"));
    }

    void rankDeLargadas()
    {
        RaceNight n;
        // parado has no runs. Its row with a count of 0 shows that every vehicle of the
        // championship is counted, whether it started or not.
        const int parado = n.veiculo(n.camp, "1", "AAA SEM LARGADA", "UNO", "", "");
        // This leftover row belongs to another event and is absent from the expected table, so the
        // rebuild removes rows of every event, not only the chosen one.
        n.insert("insert into rank_largadas (cod_veiculo, piloto, cod_evento, quant) values (1, 'VELHO', ?, 9) "
                 "returning codigo",
                 {n.eventoLancada});
        TfrmRankLargadas w(&n.dm);
        QCOMPARE(w.windowTitle(), QStringLiteral("frmRankLargadas"));
        QList<rpt::Document> docs;
        w.saida = pega(docs);
        w.Button1->click();
        QCOMPARE(docs.size(), 1);
        QCOMPARE(n.dialogs.lastText(), QStringLiteral("ok"));
        // every vehicle of the championship, every status and heat counted
        const QString ev = QString::number(n.evento);
        auto row = [&](int v, const char *p, int q) {
            return QStringLiteral("%1 %2 %3 %4").arg(v).arg(QString::fromUtf8(p), ev).arg(q);
        };
        // The expected rows run alphabetically by pilot, and tabela orders by codigo, so the
        // rebuild must insert in pilot order. 127's count of 4 comes from counting each of its
        // runs, whatever the status or heat.
        const QStringList esperado{row(parado, "AAA SEM LARGADA", 0), row(n.joao, "JOÃO D'ÁVILA", 4),
                                   row(n.lento, "LENTO DEMAIS", 2),   row(n.maria, "MARIA DA CONCEIÇÃO", 2),
                                   row(n.queimou, "SÓ QUEIMOU", 1),   row(n.treino, "TREINO SOMENTE", 1),
                                   row(n.ze, "ZÉ GONÇALVES", 3)};
        QCOMPARE(tabela(n), esperado);
        const QStringList ls = paperLines(docs[0], tmp.filePath("rank.pdf"));
        QString missing;
        // The paper orders by count, highest first. The ties at 2 (places 3 and 4) and at 1
        // (places 5 and 6) keep pilot order.
        QVERIFY2(inOrder(ls, {{"RANK DE LARGADAS"}, {"Posição", "Piloto", "Largadas"}, {"1", "JOÃO D'ÁVILA", "4"},
                              {"2", "ZÉ GONÇALVES", "3"}, {"3", "LENTO DEMAIS", "2"}, {"4", "MARIA DA CONCEIÇÃO", "2"},
                              {"5", "SÓ QUEIMOU", "1"}, {"6", "TREINO SOMENTE", "1"}, {"7", "AAA SEM LARGADA", "0"}},
                         &missing),
                 qPrintable(missing));

        // twice in a row: the same table, not twice the rows
        w.Button1->click();
        // The second rebuild clears the first one's rows, so the table equals esperado again
        // instead of growing to 14 rows.
        QCOMPARE(tabela(n), esperado);

        // a failure in the middle leaves the last count whole
        QSqlQuery alter(n.db.db());
        // The check quant < 4 makes the insert for 127's count of 4 fail partway through the
        // rebuild.
        QVERIFY2(alter.exec("alter table rank_largadas add constraint ck_teste check (quant < 4)"),
                 qPrintable(alter.lastError().text()));
        n.db.db().commit();
        n.dialogs.clear();
        docs.clear();
        w.Button1->click();
        // After that failure no document is made, the dialog says the earlier count still holds,
        // and the table still has 7 rows. The clearing and the partial inserts were undone
        // together.
        QVERIFY(docs.isEmpty());
        QVERIFY(n.dialogs.lastText().contains("a anterior continua valendo"));
        QSqlQuery q(n.db.db());
        q.exec("select count(*) from rank_largadas");
        q.next();
        QCOMPARE(q.value(0).toInt(), esperado.size());
    }

    // numeroSimples writes a decimal comma and drops trailing zeros (7.6 becomes "7,6"). 0.1 +
    // 0.2, stored as 0.30000000000000004, still shows as "0,3", and a null QVariant gives an empty
    // string.
    void numeroSimples_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("fracao") << QVariant(7.651) << "7,651";
        QTest::newRow("zeros cortados") << QVariant(7.6) << "7,6";
        QTest::newRow("inteiro") << QVariant(181) << "181";
        QTest::newRow("ruido") << QVariant(0.1 + 0.2) << "0,3";
        QTest::newRow("nulo") << QVariant() << "";
    }
    void numeroSimples()
    {
        QFETCH(QVariant, valor);
        QFETCH(QString, texto);
        QCOMPARE(listas::numeroSimples(valor), texto);
    }
};

QTEST_MAIN(TstListasEvento)
#include "tst_listas_evento.moc"
