/*
 * Drives the results-printing window against a seeded race night and checks what reaches paper.
 * Each test builds a RaceNight, opens TfrmPrintClassificacao on its data module, sets the options
 * and clicks ToolButton1. catchOutput swaps the window's print and preview outputs for lambdas
 * that keep every document and copy count, so no printer is used. The caught documents are turned
 * into text lines and searched in order; for PDF output the written files are listed and read back
 * instead. Dialogs go through n.dialogs, so their texts can be checked and modal windows answered
 * by scripted lambdas.
 */
#include "Classificacao.h"
#include "RaceNight.h"
#include "Relatorios.h"
#include "TfrmPrintClassificacao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

// tmp holds the PDFs that caught documents are written to for reading back; it lives as long as
// the test object, so all tests share it and a data-driven test overwrites its own file on each
// row.
class TstClassificacao : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;

    // The window with its print and preview caught: the document and copies.
    struct Caught {
        // One entry per print or preview call, in call order.
        QList<rpt::Document> docs;
        // Grows only on print, so docs and copies line up only while every output is a print.
        QList<int> copies;
    };
    static void catchOutput(TfrmPrintClassificacao &w, Caught &c)
    {
        // Both lambdas capture c by reference, so c must outlive every click on w; returning true
        // tells the window the print succeeded, and the error text pointer is left alone.
        w.saida.imprime = [&c](const rpt::Document &d, int n, QString *) {
            c.docs << d;
            c.copies << n;
            return true;
        };
        // A preview adds a document but no copy count.
        w.saida.visualiza = [&c](const rpt::Document &d, QWidget *) { c.docs << d; };
    }
    // The "Lider" and "Anterior" values printed for the car whose car line
    // holds `car` (the values are set apart from their captions on paper).
    static QStringList gaps(const QStringList &ls, const QString &car)
    {
        // The search for "Anterior" starts at the car line, so it finds that car's caption and not
        // an earlier car's.
        const int at = pdftest::find(ls, {car});
        const int anterior = pdftest::find(ls, {"Anterior"}, at);
        // Empty when the car or its caption is not found or fewer than two lines follow it, so a
        // QCOMPARE against two values fails instead of reading past the end.
        if (at < 0 || anterior < 0 || anterior + 2 >= ls.size())
            return {};
        // The two lines right after the caption, e.g. "05.854" and "05.854" for the second car.
        return {ls[anterior + 1].trimmed(), ls[anterior + 2].trimmed()};
    }
    // The window keeps ckTodas and ckPreVisualizar exclusive, so passing both true leaves only
    // preview checked, since it is set last.
    static void setOptions(TfrmPrintClassificacao &w, bool todas, bool preview, bool pdf, int entrada = 0)
    {
        w.ckTodas->setChecked(todas);
        w.ckPreVisualizar->setChecked(preview);
        w.ckPDF->setChecked(pdf);
        // entrada indexes cbClassif in the order checked by the first test; 0 is the total time at
        // 402 m.
        w.cbClassif->setCurrentIndex(entrada);
    }

private slots:
    void entriesAndCaptionsFollowTheEvent()
    {
        RaceNight n;
        TfrmPrintClassificacao w(&n.dm);
        // The window fills its entries from the chosen event as soon as it is built, before any
        // click.
        QCOMPARE(w.windowTitle(), QStringLiteral("Imprimir Resultados"));
        QStringList texts;
        for (int i = 0; i < w.cbClassif->count(); ++i)
            texts << w.cbClassif->itemText(i);
        // This order gives the indexes used below: 1 track time at 402 m, 3 track time at 201M, 4
        // reaction, 5 track time at 100M.
        QCOMPARE(texts, (QStringList{"TEMPO TOTAL (R+P): 402 m", "TEMPO DE PISTA: 402 m", "TEMPO TOTAL (R+P): 201M",
                                     "TEMPO DE PISTA: 201M", "REAÇÃO", "TEMPO DE PISTA: 100M"}));
        // Defaults: first entry, one copy, preview on, neither all categories nor PDF.
        QCOMPARE(w.cbClassif->currentIndex(), 0);
        QCOMPARE(w.edtCopias->value(), 1);
        QVERIFY(w.ckPreVisualizar->isChecked());
        QVERIFY(!w.ckTodas->isChecked() && !w.ckPDF->isChecked());
        // all categories are never previewed
        w.ckTodas->setChecked(true);
        // Checking either box unchecks the other.
        QVERIFY(!w.ckPreVisualizar->isChecked());
        w.ckPreVisualizar->setChecked(true);
        QVERIFY(!w.ckTodas->isChecked());
    }

    // Ties, a run under two seconds, statuses, training runs, a minute time.
    void rankingOnPaper()
    {
        RaceNight n;
        // Selects the category that is printed when ckTodas is unchecked.
        n.categoriaAtual(n.dt4);
        TfrmPrintClassificacao w(&n.dm);
        Caught c;
        catchOutput(w, c);
        // One category, no preview, no PDF: the print path, which catchOutput catches.
        setOptions(w, false, false, false);
        w.edtCopias->setValue(3);
        w.ToolButton1->click();
        // If nothing was caught, the last dialog text is shown to explain why.
        QVERIFY2(c.docs.size() == 1, qPrintable(n.dialogs.lastText()));
        // The copy count from edtCopias is handed to the print output unchanged.
        QCOMPARE(c.copies, QList<int>{3});
        // Lines come from the document written as a PDF into tmp; inOrder fills missing with what
        // it could not find, shown with the whole text on failure.
        const QStringList ls = paperLines(c.docs[0], tmp.filePath("dt4.pdf"));
        QString missing;
        QVERIFY2(inOrder(ls, {{"CAMPEONATO GAÚCHO DE ARRANCADA", "05/03/2024"},
                              {"2ª ETAPA - SÃO JOSÉ", "AUTÓDROMO DE TARUMÃ"},
                              {"CLASSIFICAÇÃO POR TEMPO TOTAL (R+P): 402 m"},
                              {"DT4 - DIANTEIRA TURBO 4 CIL"},
                              // the 1.8 s run ranks (TFINAL above 0) but is not listed (not above 2)
                              {"#9 | FUSCA 1600"}, {"1°", "ZÉ GONÇALVES"},
                              
                              {"0,050", "+", "1,400", "=", "01.800"}, {"Cidade:", "PELOTAS", "Equipe:"},
                              {"B", "P", "Hora", "Status", "Reação", "60 pés", "100M", "201M", "Vel. Final", "402M",
                               "Total (R+P)"},
                              {"1", "Esquerda", "20:05:00", "Valido", "0,400", "1,950", "4,500", "5,600", "170,0",
                               "7,700", "08.100"},
                              {"#127 | GOL GTI"}, {"2°", "JOÃO D'ÁVILA"}, 
                              {"0,231", "7,423", "07.654"}, {"SÃO LEOPOLDO", "EQUIPE AÇO"},
                              {"1", "20:01:00", "Valido", "0,231", "7,423", "07.654"},
                              {"2", "20:31:00", "Valido", "07.900"},
                              {"3", "21:01:00", "Queimou", "1:39.999"},
                              // a tie: next position, no gap to the car before
                              {"#88 | OPALA SS"}, {"3°", "MARIA DA CONCEIÇÃO"}, {"#3 | KOMBI"}, {"4°", "LENTO DEMAIS"}, {"1:05.123"},
                              {"1", "Valido", "64,623", "1:05.123"},
                              {"2", "ErroFA", "1:06.600"},
                              {"RESULTADOS EXTRA-OFICIAIS, SUJEITOS A DESCLASSIFICAÇÃO"},
                              {"Impresso em:", "Pag.: 1"}},
                         &missing),
                 qPrintable(missing + "\n" + ls.join('\n')));
        // The leader's gaps are zero. Total times: #9 01.800, #127 07.654, #88 07.654, #3 1:05.123
        // (65.123 s).
        QCOMPARE(gaps(ls, "#9 |"), (QStringList{"00.000", "00.000"}));
        // 7.654 − 1.800 = 5.854 to both the leader and the car before, which is the leader.
        QCOMPARE(gaps(ls, "#127 |"), (QStringList{"05.854", "05.854"}));
        // Same total as #127: 5.854 behind the leader, 0 behind the car before.
        QCOMPARE(gaps(ls, "#88 |"), (QStringList{"05.854", "00.000"}));  // a tie
        // 65.123 − 1.800 = 63.323 to the leader; 65.123 − 7.654 = 57.469 to #88.
        QCOMPARE(gaps(ls, "#3 |"), (QStringList{"63.323", "57.469"}));
        const QString all = ls.join('\n');
        // The joined text is searched, so each string is kept off every line of the report.
        for (const char *absent : {"#5 |", "#7 |", "0,900", "19:00:00", "20:35:00"})
            QVERIFY2(!all.contains(QString::fromUtf8(absent)), absent);
        // A successful print raises no dialog at all.
        QVERIFY(n.dialogs.shown.isEmpty());
    }

    // Every entry ranks by its own column and finds its best run by it.
    void eachEntryRanksByItsColumn_data()
    {
        // Index into cbClassif, as in setOptions.
        QTest::addColumn<int>("entrada");
        QTest::addColumn<QString>("titulo");
        // Holds four strings: the leader's car prefix, then the reaction, track and ranking values
        // of its breakdown line.
        QTest::addColumn<QStringList>("first");  // car line, breakdown line of the leader
        QTest::newRow("total") << 0 << "CLASSIFICAÇÃO POR TEMPO TOTAL (R+P): 402 m"
                               << QStringList{"#9 |", "0,050", "1,400", "01.800"};
        QTest::newRow("pista") << 1 << "CLASSIFICAÇÃO POR TEMPO DE PISTA: 402 m"
                               << QStringList{"#9 |", "0,050", "1,400", "01.400"};
        // The total at 201M still ranks by the same total as at 402 m, so the leader and figures
        // match row "total".
        QTest::newRow("total ao 2o ponto, pelo total")
            << 2 << "CLASSIFICAÇÃO POR TEMPO TOTAL (R+P): 201M" << QStringList{"#9 |", "0,050", "1,400", "01.800"};
        // Here the leader changes to #127; its breakdown keeps reaction and track, and the last
        // value is this entry's own column.
        QTest::newRow("2o ponto, acima de 2 s") << 3 << "CLASSIFICAÇÃO POR TEMPO DE PISTA: 201M"
                                                << QStringList{"#127 |", "0,231", "7,423", "05.222"};
        // The last value is the reaction itself, 0.050.
        QTest::newRow("reacao") << 4 << "CLASSIFICAÇÃO: MELHOR REAÇÃO"
                                << QStringList{"#9 |", "0,050", "1,400", "00.050"};
        QTest::newRow("1o ponto, acima de 2 s") << 5 << "CLASSIFICAÇÃO POR TEMPO DE PISTA: 100M"
                                                << QStringList{"#127 |", "0,231", "7,423", "04.111"};
    }
    void eachEntryRanksByItsColumn()
    {
        QFETCH(int, entrada);
        QFETCH(QString, titulo);
        QFETCH(QStringList, first);
        RaceNight n;
        n.categoriaAtual(n.dt4);
        TfrmPrintClassificacao w(&n.dm);
        Caught c;
        catchOutput(w, c);
        setOptions(w, false, false, false, entrada);
        w.ToolButton1->click();
        QVERIFY2(c.docs.size() == 1, qPrintable(n.dialogs.lastText()));
        const QStringList ls = paperLines(c.docs[0], tmp.filePath("e.pdf"));
        QString missing;
        // The leader's line and breakdown must come after the title and before position 2.
        QVERIFY2(inOrder(ls, {{titulo}, {first[0]}, {"1°"}, {first[1], "+", first[2], "=", first[3]}, {"2°"}},
                         &missing),
                 qPrintable(missing + "\n" + ls.join('\n')));
    }

    void rollingStartRanksBySpeed()
    {
        RaceNight n;
        // Switches to the other championship and event, whose category ranks by speed.
        n.choose(n.campLancada, n.eventoLancada);
        n.categoriaAtual(n.ll);
        TfrmPrintClassificacao w(&n.dm);
        Caught c;
        catchOutput(w, c);
        // Entry 1 of this event's list.
        setOptions(w, false, false, false, 1);
        w.ToolButton1->click();
        QVERIFY2(c.docs.size() == 1, qPrintable(n.dialogs.lastText()));
        const QStringList ls = paperLines(c.docs[0], tmp.filePath("ll.pdf"));
        QString missing;
        // The higher final speed ranks first: 210.5 before 205.2.
        QVERIFY2(inOrder(ls, {{"LL - LANÇADA LIVRE"},
                              {"#10 | CAMARO"}, {"1°", "VELOZ PRIMEIRO"}, {"0,200", "5,000", "210.5"},
                              {"Vel Inic.", "Vel. Final", "201M"},
                              {"1", "121", "210,5", "5,000"},
                              {"#20 | MUSTANG"}, {"2°", "VELOZ SEGUNDO"}, {"205.2"}},
                         &missing),
                 qPrintable(missing + "\n" + ls.join('\n')));
        QCOMPARE(gaps(ls, "#10 |"), (QStringList{"00.000", "00.000"}));
        // Gaps run negative when ranking by speed: 205.2 − 210.5 = −5.3, printed "-05.300".
        QCOMPARE(gaps(ls, "#20 |"), (QStringList{"-05.300", "-05.300"}));
        const QString all = ls.join('\n');
        // no 60 ft and no total in this championship; a car without track time does not rank
        for (const char *absent : {"60 pés", "Total (R+P)", "Reação", "#30", "05.200", "1,500"})
            QVERIFY2(!all.contains(QString::fromUtf8(absent)), absent);
    }

    void previewShowsTheReportAndTheListStartsAgain()
    {
        RaceNight n;
        n.categoriaAtual(n.dt4);
        TfrmPrintClassificacao w(&n.dm);
        QString shown;
        // the real preview window, through the dialog seam
        n.dialogs.modals << [&shown](QDialog *d) {
            shown = d->objectName() + QLatin1Char('|') + d->windowTitle();
            return 0;
        };
        // Preview on, entry 3 (track time at 201M).
        setOptions(w, false, true, false, 3);
        w.ToolButton1->click();
        // The preview window takes the report title as its window title.
        QCOMPARE(shown, QStringLiteral("frmPreview|CLASSIFICAÇÃO POR TEMPO DE PISTA: 201M"));
        // After the preview the entry list is back at its first entry.
        QCOMPARE(w.cbClassif->currentIndex(), 0);
        QCOMPARE(w.cbClassif->currentText(), QStringLiteral("TEMPO TOTAL (R+P): 402 m"));

        // a category without valid runs has nothing to preview, and says so
        n.categoriaAtual(n.tl);
        w.ToolButton1->click();
        // The message names the category by code and name.
        QVERIFY(n.dialogs.lastText().contains(QStringLiteral("TL - TURISMO LIVRE não tem tempos válidos")));
    }

    void pdfOfEveryCategoryNamedAfterItsCode()
    {
        RaceNight n;
        TfrmPrintClassificacao w(&n.dm);
        // All categories as PDF files, no printer.
        setOptions(w, true, false, true);
        w.ToolButton1->click();
        // Files go to a dated subfolder of PDF under n.folder.
        const QDir pasta(n.folder.path() + QStringLiteral("/PDF/20240305"));
        // TL has no valid runs and writes no file; the "/" in "P/R" becomes "-" in the file name.
        QCOMPARE(pasta.entryList(QDir::Files, QDir::Name), (QStringList{"DT4.pdf", "P-R.pdf"}));
        // One summary message for the whole batch, giving the file count and the native folder
        // path.
        QCOMPARE(n.dialogs.shown.size(), 1);
        QCOMPARE(n.dialogs.lastText(),
                 QStringLiteral("2 arquivo(s) PDF salvo(s) na pasta ") + QDir::toNativeSeparators(pasta.path()));
        // Each file holds its own category's caption and a car of it, and never the empty
        // category.
        for (const auto &[file, caption, car] :
             QList<std::tuple<QString, QString, QString>>{{"DT4.pdf", "DT4 - DIANTEIRA TURBO 4 CIL", "#127 |"},
                                                          {"P-R.pdf", "P/R - PRÓ STREET", "#88 |"}}) {
            const QStringList ls = pdftest::lines(pdftest::text(pasta.filePath(file)));
            QVERIFY2(pdftest::find(ls, {caption}) >= 0, qPrintable(file));
            QVERIFY2(pdftest::find(ls, {car}) >= 0, qPrintable(file));
            QCOMPARE(pdftest::find(ls, {"TURISMO LIVRE"}), -1);
        }
    }

    // "P/R" and "P-R" make the same file name, and so do two categories of one
    // code: the second gets its category number instead of overwriting the first.
    void pdfNamesThatCoincideOverwriteNothing()
    {
        RaceNight n;
        // Both new categories make the same file names as existing ones: "P-R" as "P/R" does, and
        // a second "DT4".
        const int pr2 = n.categoria(n.camp, "P-R", "PRÓ RUA");
        const int dt4b = n.categoria(n.camp, "DT4", "DT4 SEGUNDA");
        // One valid run each, so both new categories get printed.
        n.run(n.ze, pr2, "1", "Valido", 0.3, 2.0, 5.0, 6.5, 150.0, 9.4, 9.7, "21:30:00");
        n.run(n.maria, dt4b, "1", "Valido", 0.3, 2.0, 5.0, 6.5, 150.0, 9.1, 9.4, "21:40:00");
        // Closing the championship query and choosing again lets the window see the categories
        // added above.
        n.dm.qryCampeonato->close();
        n.choose(n.camp, n.evento);
        TfrmPrintClassificacao w(&n.dm);
        setOptions(w, true, false, true);
        w.ToolButton1->click();
        const QDir pasta(n.folder.path() + QStringLiteral("/PDF/20240305"));
        const QStringList files = pasta.entryList(QDir::Files, QDir::Name);
        // Four categories, four files: none overwrote another.
        QCOMPARE(files.size(), 4);
        // Which DT4 gets the numbered name depends on the order they are written, so either is
        // accepted.
        QVERIFY2(files.contains(QStringLiteral("DT4-%1.pdf").arg(dt4b)) || files.contains(QStringLiteral("DT4-%1.pdf").arg(n.dt4)),
                 qPrintable(files.join(' ')));
        QCOMPARE(n.dialogs.lastText(),
                 QStringLiteral("4 arquivo(s) PDF salvo(s) na pasta ") + QDir::toNativeSeparators(pasta.path()));
        // Collecting captions from every file and comparing the sorted list shows each caption is
        // in exactly one file.
        QStringList captions;
        for (const QString &file : files) {
            const QStringList ls = pdftest::lines(pdftest::text(pasta.filePath(file)));
            for (const char *c : {"DT4 - DIANTEIRA TURBO 4 CIL", "DT4 - DT4 SEGUNDA", "P/R - PRÓ STREET", "P-R - PRÓ RUA"})
                if (pdftest::find(ls, {QString::fromUtf8(c)}) >= 0)
                    captions << QString::fromUtf8(c);
        }
        captions.sort();
        QCOMPARE(captions, (QStringList{"DT4 - DIANTEIRA TURBO 4 CIL", "DT4 - DT4 SEGUNDA", "P-R - PRÓ RUA",
                                        "P/R - PRÓ STREET"}));
    }

    void pdfOfOneCategoryGoesToTheDocumentsFolder()
    {
        RaceNight n;
        // A single-category PDF goes to the Arrancada folder under the documents folder, not the
        // dated PDF folder.
        const QString pasta = n.documentos.path() + QStringLiteral("/Arrancada");
        TfrmPrintClassificacao w(&n.dm);
        // PDF without all categories; the category is chosen only afterwards, before the click.
        setOptions(w, false, false, true);
        n.categoriaAtual(n.dt4);
        w.ToolButton1->click();
        QVERIFY(QFile::exists(pasta + QStringLiteral("/DT4.pdf")));
        QCOMPARE(n.dialogs.lastText(),
                 QStringLiteral("Relatorios salvos com Sucesso na pasta ") + QDir::toNativeSeparators(pasta));

        // nothing to write is not reported as a success
        n.dialogs.clear();
        n.categoriaAtual(n.tl);
        w.ToolButton1->click();
        // No TL.pdf: an empty category writes no file.
        QVERIFY(!QFile::exists(pasta + QStringLiteral("/TL.pdf")));
        QCOMPARE(n.dialogs.shown.size(), 1);
        // A warning, not the success message.
        QCOMPARE(n.dialogs.shown[0].kind, QStringLiteral("warning"));
        QVERIFY(n.dialogs.lastText().startsWith(QStringLiteral("Nenhum arquivo foi gravado")));

        // a folder that cannot be made is told, not taken for a success
        QFile blocker(n.documentos.path() + QStringLiteral("/bloqueio"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Changes the Arrancada folder for the reports code, not only for this window.
        reports::setPastaArrancada(blocker.fileName() + QStringLiteral("/Arrancada"));
        n.dialogs.clear();
        n.categoriaAtual(n.dt4);
        w.ToolButton1->click();
        QCOMPARE(n.dialogs.shown.size(), 1);
        // Exactly one message, and it is an error.
        QCOMPARE(n.dialogs.shown[0].kind, QStringLiteral("error"));
    }

    void allCategoriesPrintInOneJobWithoutTheEmptyOne()
    {
        RaceNight n;
        TfrmPrintClassificacao w(&n.dm);
        Caught c;
        catchOutput(w, c);
        // All categories, printed, two copies.
        setOptions(w, true, false, false);
        w.edtCopias->setValue(2);
        w.ToolButton1->click();
        // Both categories go out in one document, so one print job.
        QVERIFY2(c.docs.size() == 1, qPrintable(n.dialogs.lastText()));
        // Copies apply to the job as a whole.
        QCOMPARE(c.copies, QList<int>{2});
        QStringList pages;
        paperLines(c.docs[0], tmp.filePath("todas.pdf"), &pages);
        // TL has nothing to print and gets no page; each remaining category takes one page, in
        // this order.
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages[0].contains(QStringLiteral("DT4 - DIANTEIRA TURBO 4 CIL")));
        QVERIFY(pages[1].contains(QStringLiteral("P/R - PRÓ STREET")));
    }

    void menuEntryOpensTheWindowModally()
    {
        RaceNight n;
        n.categoriaAtual(n.dt4);
        QString opened;
        // The modal is answered 1 only when it is the results window with all six entries filled.
        n.dialogs.modals << [&opened](QDialog *d) {
            opened = d->windowTitle();
            auto *w = qobject_cast<TfrmPrintClassificacao *>(d);
            return w && w->cbClassif->count() == 6 ? 1 : 0;
        };
        // The menu handler opens the window through the dialog seam.
        reports::Classificao1Click(&n.dm, nullptr);
        QCOMPARE(opened, QStringLiteral("Imprimir Resultados"));
    }
};

// Builds the application and runs every private slot in order.
QTEST_MAIN(TstClassificacao)
#include "tst_classificacao.moc"
