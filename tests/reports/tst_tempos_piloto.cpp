// One driver's runs with the chart, and the category records, which the
// records report also stores.

#include "RaceNight.h"
#include "Records.h"
#include "RelatoriosTempos.h"
#include "TemposPiloto.h"

#include <QSqlError>
#include <QtTest>

// A failing QVERIFY inside a static helper such as logotipo returns only from that helper and
// records the failure, so the calling slot goes on. tmp lives as long as the test object, so every
// slot writes its PDFs into the same temporary folder.
class TstTemposPiloto : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;

    // The organizer's logo in the program folder, as in an office.
    static void logotipo(RaceNight &n)
    {
        // The logo is saved as a bitmap under the RaceNight folder, where the reports look for it.
        // It is filled with a solid colour so that it renders as a real picture.
        QImage img(60, 30, QImage::Format_RGB32);
        img.fill(Qt::darkRed);
        QVERIFY(img.save(n.folder.filePath("logotipo.bmp")));
    }
    // The returned Saida collects each document the report would show into docs. The lambda holds
    // docs by reference, so the list must outlive every report call that is given this Saida.
    static reports::Saida pega(QList<rpt::Document> &docs)
    {
        reports::Saida s;
        s.visualiza = [&docs](const rpt::Document &d, QWidget *) { docs << d; };
        return s;
    }
    // Record holds the three record columns of one category as they are read back. Its operator==
    // compares all three, so a test can assert that a category's record was left untouched.
    struct Record {
        QVariant tempo;
        QString piloto;
        QDate data;
        bool operator==(const Record &o) const { return tempo == o.tempo && piloto == o.piloto && data == o.data; }
    };
    // Any failed query or missing category aborts the whole run with qFatal rather than failing a
    // single slot. tempo is kept as a QVariant so that a NULL record can still be told apart from
    // 0.0.
    static Record record(RaceNight &n, int cat)
    {
        QSqlQuery q(n.db.db());
        q.prepare("select record_tempo, record_piloto, data_record from categoria where codigo=?");
        q.addBindValue(cat);
        if (!q.exec() || !q.next())
            qFatal("categoria");
        return {q.value(0), q.value(1).toString(), q.value(2).toDate()};
    }
    static void setRecord(RaceNight &n, int cat, const QVariant &tempo)
    {
        // Only record_tempo is written; record_piloto and data_record keep what the fixture had.
        n.insert("update categoria set record_tempo=? where codigo=? returning codigo", {tempo, cat});
    }

private slots:
    // Two runs are added to the fixture's runs for João's car. The report is then taken once, with
    // no dialog, and its paper lines are checked in reading order.
    void tempoDoPilotoNoPapel()
    {
        RaceNight n;
        logotipo(n);
        // a shark-tank copy: the same run again, neither listed nor drawn; a
        // run without 60 ft time
        n.run(n.joao, n.dt4, "4", "Valido", 0.2, 1.8, 4.1, 5.2, 186.0, 7.1, 7.3, "21:30:00");
        // The filter on car and hour 21:30:00 marks only the run just added as the shark-tank
        // copy.
        n.insert("update resultados set sharktank='S' where cod_veiculo=? and hora='21:30:00' returning codigo",
                 {n.joao});
        n.run(n.joao, n.dt4, "5", "Valido", 0.25, 0.0, 4.2, 5.0, 181.0, 7.5, 7.75, "21:40:00");
        QList<rpt::Document> docs;
        // The lambda stands in for the pilot search and returns João's car code.
        reports::emposdoPiloto1Click(&n.dm, nullptr, [&n](QWidget *) { return n.joao; }, pega(docs));
        QCOMPARE(docs.size(), 1);
        QVERIFY(n.dialogs.shown.isEmpty());
        // paperLines writes the document to a PDF and returns its text lines. inOrder is given one
        // group of fragments per expected line, in reading order, and fills missing with what it
        // could not find; QVERIFY2 prints that text.
        const QStringList ls = paperLines(docs[0], tmp.filePath("piloto.pdf"));
        QString missing;
        QVERIFY2(inOrder(ls, {{"CAMPEONATO GAÚCHO DE ARRANCADA"}, {"RESULTADOS DO PILOTO"}, {"#127 - JOÃO D'ÁVILA"},
                              {"Veiculo: GOL GTI | Equipe: EQUIPE AÇO"},
                              {"B", "P", "Hora", "Categoria", "Status", "Reação", "Tempo", "Difer.", "Difere.",
                               "V. Final", "Total"},
                              {"60 pés", "60ft - 100m", "201M", "100-201", "km/h", "402M"},
                              // newest first; TPES 0 gives no split
                              {"5", "21:40:00", "DIANTEIRA TURBO 4 CIL", "0,000", "0,000", "5,000", "2,500", "7,750"},
                              {"1", "21:10:00", "TURISMO LIVRE", "ErroFA"},
                              {"3", "21:01:00", "Queimou", "99,999"},
                              {"2", "20:31:00", "Valido"},
                              {"1", "20:01:00", "Valido", "0,231", "1,812", "3,410", "5,222", "2,201", "187,4",
                               "7,423", "7,654"},
                              // the chart: its axis and the legend of every run
                              {"REACAO"}, {"TOTAL(R+P)"}, {"21:40:00", "21:10:00"},
                              {"RESULTADOS EXTRA-OFICIAIS, SUJEITOS A DESCLASSIFICAÇÃO"}},
                         &missing),
                 qPrintable(missing));
        // Neither the copy's hour nor its speed of 186.0, printed as 186,0, may appear anywhere:
        // not in the table and not in the chart legend.
        QVERIFY(ls.filter("21:30:00").isEmpty());
        QVERIFY(!ls.join('\n').contains("186,0"));
    }

    // A search that returns code 0 still yields exactly one document, after the "Piloto nao
    // encontrado" message. That document has only its headings, with no run, chart or vehicle
    // line.
    void buscaCanceladaDaRelatorioVazio()
    {
        RaceNight n;
        logotipo(n);
        QList<rpt::Document> docs;
        reports::emposdoPiloto1Click(&n.dm, nullptr, [](QWidget *) { return 0; }, pega(docs));
        QCOMPARE(n.dialogs.lastText(), QStringLiteral("Piloto nao encontrado"));
        QCOMPARE(docs.size(), 1);
        const QString all = paperLines(docs[0], tmp.filePath("nenhum.pdf")).join('\n');
        QVERIFY(all.contains("RESULTADOS DO PILOTO"));
        QVERIFY2(!all.contains("Valido") && !all.contains("REACAO") && !all.contains("Veiculo:"), qPrintable(all));
    }

    // One run and fifty: every run has its line and its legend entry, and
    // the chart goes whole onto a page.
    void umaCorridaECinquenta_data()
    {
        QTest::addColumn<int>("runs");
        QTest::newRow("uma") << 1;
        QTest::newRow("cinquenta") << 50;
    }
    void umaCorridaECinquenta()
    {
        QFETCH(int, runs);
        RaceNight n;
        logotipo(n);
        const int v = n.veiculo(n.camp, "77", "PILOTO ASSÍDUO", "PASSAT", "", "");
        // Each run is one minute after the previous one and its times grow by 0.01 s, so every
        // hour is distinct. For example, i = 49 gives 10:49:00, a 402 m time of 7.49 and a total
        // of 7.69.
        for (int i = 0; i < runs; ++i)
            n.run(v, n.dt4, "1", "Valido", 0.2, 1.8, 4.0 + i * 0.01, 5.0, 180.0, 7.0 + i * 0.01, 7.2 + i * 0.01,
                  qPrintable(QTime(10, 0).addSecs(60 * i).toString("hh:mm:ss")));
        QList<rpt::Document> docs;
        reports::emposdoPiloto1Click(&n.dm, nullptr, [v](QWidget *) { return v; }, pega(docs));
        QStringList pages;
        const QStringList ls = paperLines(docs[0], tmp.filePath("runs.pdf"), &pages);
        const QString all = ls.join('\n');
        for (int i = 0; i < runs; ++i) {
            const QString hora = QTime(10, 0).addSecs(60 * i).toString("hh:mm:ss");
            // Each hour must occur exactly twice, so a run missing from either the table or the
            // legend, or repeated in them, fails.
            QCOMPARE(all.count(hora), 2);  // line and legend
        }
        const QString last = pages.last();
        QVERIFY(last.contains("REACAO") && last.contains("TOTAL(R+P)"));
        QVERIFY(last.contains(QTime(10, 0).toString("hh:mm:ss")));
        // With 50 runs the table fills a first page and the whole chart goes onto the second; a
        // single run fits table and chart on one page.
        QCOMPARE(pages.size(), runs == 1 ? 1 : 2);
    }

    void recordsAtualizadosUmaVez()
    {
        RaceNight n;
        logotipo(n);
        // QQ's only run is a false start, with a negative reaction and status Queimou, so its
        // record must stay as the fixture left it.
        const int qq = n.categoria(n.camp, "QQ", "SÓ QUEIMADAS");
        n.run(n.queimou, qq, "1", "Queimou", -0.2, 1.8, 4.0, 5.0, 190.0, 6.0, 99.999, "20:10:00");
        const int nova = n.categoria(n.camp, "NV", "NOVA");
        setRecord(n, n.dt4, 0.0);     // never set: the best valid run (not the 1.4 s fault, not training)
        setRecord(n, n.pr, 1.5);      // a typo: replaced even by a slower run
        // The new category gets a NULL record and has no runs; after the report its record is
        // still NULL.
        setRecord(n, nova, QVariant(QMetaType(QMetaType::Double)));
        // The TL and QQ records are taken before the report so that whole records can be compared
        // afterwards.
        const Record tl = record(n, n.tl), q0 = record(n, qq);

        QList<rpt::Document> docs;
        // Records1Click first writes the new records and then builds the one document that is
        // checked below.
        reports::Records1Click(&n.dm, nullptr, pega(docs));
        QCOMPARE(docs.size(), 1);
        // DT4's record of 0.0 is replaced by MARIA's 7.4 s run, with that run's date.
        QCOMPARE(record(n, n.dt4), (Record{7.4, "#88 - MARIA DA CONCEIÇÃO", QDate(2024, 3, 5)}));
        QCOMPARE(record(n, n.pr), (Record{9.22, "#88 - MARIA DA CONCEIÇÃO", QDate(2024, 3, 5)}));
        QVERIFY(record(n, n.tl) == tl);  // only a lane error there
        QVERIFY(record(n, qq) == q0);    // only false starts
        QVERIFY(record(n, nova).tempo.isNull());
        const QStringList ls = paperLines(docs[0], tmp.filePath("records.pdf"));
        QString missing;
        QVERIFY2(inOrder(ls, {{"AUTO CLUBE DE ARRANCADA"}, {"RECORDS DO CAMPEONATO"},
                              {"Sigla", "Categoria", "Piloto", "Data", "Record"},
                              {"DT4", "DIANTEIRA TURBO 4 CIL", "#88 - MARIA DA CONCEIÇÃO", "05/03/2024", "7,400"},
                              {"NV", "NOVA"},
                              {"P/R", "PRÓ STREET", "#88 - MARIA DA CONCEIÇÃO", "9,220"},
                              {"QQ", "SÓ QUEIMADAS", "RECORDISTA", "7,123"},
                              {"TL", "TURISMO LIVRE", "RECORDISTA", "7,123"}},
                         &missing),
                 qPrintable(missing));

        // A typed record of 2 s or more stands until a run beats it; a
        // second report writes nothing.
        setRecord(n, n.dt4, 7.3);
        // records::atualiza is called again directly. No line comes back with novo set, which
        // means that nothing was replaced.
        const QList<records::Linha> again = records::atualiza(n.db.db(), n.camp);
        QVERIFY(std::none_of(again.begin(), again.end(), [](const records::Linha &l) { return l.novo; }));
        // The typed 7.3 is better than DT4's best run of 7.4, so it stands; P/R keeps the 9.22
        // written by the first report.
        QCOMPARE(record(n, n.dt4).tempo.toDouble(), 7.3);
        QCOMPARE(record(n, n.pr).tempo.toDouble(), 9.22);
    }

    void recordsFalhaNaoGravaNada()
    {
        RaceNight n;
        logotipo(n);
        setRecord(n, n.dt4, 0.0);
        setRecord(n, n.pr, 0.0);
        // the engine refuses the second category's record (P/R comes after DT4)
        QSqlQuery alter(n.db.db());
        // The constraint lets P/R hold only a record under 9, so the 9.22 the report wants to
        // write is refused after DT4's record has been handled.
        QVERIFY2(alter.exec("alter table categoria add constraint ck_teste check (sigla <> 'P/R' or record_tempo < 9)"),
                 qPrintable(alter.lastError().text()));
        // The constraint is committed so that it is in force when the report writes the records.
        n.db.db().commit();
        QList<rpt::Document> docs;
        reports::Records1Click(&n.dm, nullptr, pega(docs));
        // The failure yields no document at all, and the message says that no records were
        // updated.
        QVERIFY(docs.isEmpty());
        QVERIFY(n.dialogs.lastText().contains("Os records não foram atualizados"));
        // DT4's update, which came before the refused one, is not kept either: both records are
        // still 0.0.
        QCOMPARE(record(n, n.dt4).tempo.toDouble(), 0.0);
        QCOMPARE(record(n, n.pr).tempo.toDouble(), 0.0);
    }
};

QTEST_MAIN(TstTemposPiloto)
#include "tst_tempos_piloto.moc"
