/*
 * Checks the category list, the event summary and the drivers-per-category window by catching
 * their documents and reading them back as text. caught builds a reports::Saida whose preview and
 * print both append to the caller's list, so the menu handlers and the window's saida run without
 * a printer. numbers picks car numbers out of printed lines in page order, and hasImage tells
 * whether a logo reached any page. Whether a logo prints depends on logotipo.bmp in n.folder,
 * which sampleLogo writes.
 */
#include "RaceNight.h"
#include "RadioGroup.h"
#include "Relatorios.h"
#include "SampleData.h"
#include "TfrmPrintPilotosCateg.h"

#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

class TstListagens : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;

    // The lambdas capture docs by reference, so the returned Saida must not be used after docs is
    // gone.
    static reports::Saida caught(QList<rpt::Document> &docs)
    {
        reports::Saida s;
        s.visualiza = [&docs](const rpt::Document &d, QWidget *) { docs << d; };
        // The copy count is ignored.
        s.imprime = [&docs](const rpt::Document &d, int, QString *) {
            docs << d;
            return true;
        };
        return s;
    }
    // True on the first image item with a non-null picture on any page.
    static bool hasImage(const rpt::Document &doc)
    {
        for (const rpt::Page &p : doc.pages)
            for (const rpt::Item &it : p.items)
                if (it.kind == rpt::Item::Image && !it.image.isNull())
                    return true;
        return false;
    }
    // Car numbers in the order printed.
    static QStringList numbers(const QStringList &lines, const QStringList &known)
    {
        // Takes the first space-separated word of each trimmed line and keeps it only if it is a
        // known number, so headings and other figures are skipped; a line "127 …" gives "127".
        QStringList out;
        for (const QString &l : lines) {
            const QString first = l.trimmed().section(QLatin1Char(' '), 0, 0);
            if (known.contains(first))
                out << first;
        }
        return out;
    }

private slots:
    void categoryListAndEventSummary()
    {
        RaceNight n;
        // The logo is written first, so both documents below should carry it.
        QVERIFY(sampleLogo(n));
        QList<rpt::Document> docs;
        // Both handlers append to the same list: docs[0] is the category list, docs[1] the
        // summary.
        reports::ImprimirCategorias1Click(&n.dm, nullptr, caught(docs));
        reports::InformaesGerais1Click(&n.dm, nullptr, caught(docs));
        QCOMPARE(docs.size(), 2);
        QString missing;
        const QStringList cats = paperLines(docs[0], tmp.filePath("cat.pdf"));
        QVERIFY2(inOrder(cats, {{"AUTO CLUBE DE ARRANCADA", "Campeonato:", "CAMPEONATO GAÚCHO DE"},
                                {"Site: www.aca.com.br", "Evento:", "2ª ETAPA - SÃO JOSÉ"},
                                {"E-mail: contato@aca.com.br"},
                                {"Categorias"},
                                {"Sigla", "Categoria"},
                                {"DT4", "DIANTEIRA TURBO 4 CIL"},
                                {"P/R", "PRÓ STREET"},
                                {"TL", "TURISMO LIVRE"},
                                {"Impresso em:"}},
                         &missing),
                 qPrintable(missing + "\n" + cats.join('\n')));
        // the other championship's category is not listed
        QCOMPARE(pdftest::find(cats, {"LANÇADA LIVRE"}), -1);

        const QStringList info = paperLines(docs[1], tmp.filePath("info.pdf"));
        QVERIFY2(inOrder(info, {{"AUTO CLUBE DE ARRANCADA"}, {"Fone: (51) 3333-4444", "Data:", "05/03/2024"},
                                {"Local:", "AUTÓDROMO DE TARUMÃ"}, {"Informações Gerais"}, {"Melhor Tempo"},
                                {"Impresso em:"}},
                         &missing),
                 qPrintable(missing + "\n" + info.join('\n')));
        QVERIFY(hasImage(docs[0]) && hasImage(docs[1]));
        QVERIFY(n.dialogs.shown.isEmpty());
    }

    void driversPerCategoryInEveryOrder_data()
    {
        // Index of the rgOrdem choice; 2 is random order, tested on its own.
        QTest::addColumn<int>("ordem");
        QTest::addColumn<QStringList>("expected");
        // By driver name, not by car number.
        QTest::newRow("Nome") << 0 << QStringList{"127", "3", "88", "9"};
        // car numbers in number order, not text order
        QTest::newRow("Numero") << 1 << QStringList{"3", "9", "88", "127"};
        QTest::newRow("Equipe") << 3 << QStringList{"3", "9", "127", "88"};
    }
    void driversPerCategoryInEveryOrder()
    {
        QFETCH(int, ordem);
        QFETCH(QStringList, expected);
        RaceNight n;
        // Four valid inscriptions in DT4.
        for (int v : {n.joao, n.maria, n.ze, n.lento})
            n.inscreve(v, n.dt4);
        n.inscreve(n.treino, n.dt4, "N");   // not a valid inscription
        n.inscreve(n.queimou, n.tl);        // another category
        n.categoriaAtual(n.dt4);
        TfrmPrintPilotosCateg w(&n.dm);
        QCOMPARE(w.windowTitle(), QStringLiteral("Relatorio de Pilotos por Categoria"));
        // Name order is the default.
        QCOMPARE(w.rgOrdem->itemIndex(), 0);
        QList<rpt::Document> docs;
        w.saida = caught(docs);
        w.rgOrdem->setItemIndex(ordem);
        w.btnImprimir->click();
        QCOMPARE(docs.size(), 1);
        const QStringList ls = paperLines(docs[0], tmp.filePath("pil.pdf"));
        QString missing;
        QVERIFY2(inOrder(ls, {{"Pilotos Inscritos"}, {"DT4 - DIANTEIRA TURBO 4 CIL"},
                              {"NUM", "Piloto", "Veiculo", "Cidade", "Equipe / Mecanica"},
                              {"127", "JOÃO D'ÁVILA", "GOL GTI", "SÃO LEOPOLDO", "EQUIPE AÇO"},
                              {"Total Inscritos: 4", "Record: 7,123 - RECORDISTA"}},
                         &missing),
                 qPrintable(missing + "\n" + ls.join('\n')));
        // known also holds 5 and 7, so any car listed beyond the four shows up in the comparison.
        QCOMPARE(numbers(ls, {"127", "88", "9", "3", "5", "7"}), expected);
        QVERIFY(pdftest::find(ls, {"Total Inscritos: 4"}) >= 0);
        // no logo file: printed without it, and said once for the whole run
        QCOMPARE(n.dialogs.shown.size(), 1);
        QVERIFY(n.dialogs.lastText().contains(QStringLiteral("logotipo.bmp")));
        // A second print adds a document without the logo and without another message.
        w.btnImprimir->click();
        QCOMPARE(docs.size(), 2);
        QCOMPARE(n.dialogs.shown.size(), 1);
        QVERIFY(!hasImage(docs[1]));
    }

    void randomOrderChangesBetweenPrints()
    {
        RaceNight n;
        QStringList known;
        // Twelve cars numbered 100 to 111 in DT4.
        for (int i = 0; i < 12; ++i) {
            const QByteArray placa = QByteArray::number(100 + i);
            n.inscreve(n.veiculo(n.camp, placa.constData(), "PILOTO", "CARRO", "", ""), n.dt4);
            known << QString::fromLatin1(placa);
        }
        n.categoriaAtual(n.dt4);
        TfrmPrintPilotosCateg w(&n.dm);
        QList<rpt::Document> docs;
        w.saida = caught(docs);
        // Index 2 is the random order.
        w.rgOrdem->setItemIndex(2);
        QCOMPARE(w.rgOrdem->button(2)->text(), QStringLiteral("Aleatório"));
        QStringList first;
        bool differs = false;
        // Up to three prints, stopping once one order differs from the first; each print must list
        // all twelve cars.
        for (int i = 0; i < 3 && !differs; ++i) {
            w.btnImprimir->click();
            const QStringList got = numbers(paperLines(docs.last(), tmp.filePath("rnd.pdf")), known);
            QCOMPARE(got.size(), 12);
            if (first.isEmpty())
                first = got;
            else
                differs = got != first;
        }
        QVERIFY(differs);
    }

    void emptyCategoryCountsZero()
    {
        RaceNight n;
        // TL has no inscriptions.
        n.categoriaAtual(n.tl);
        TfrmPrintPilotosCateg w(&n.dm);
        QList<rpt::Document> docs;
        w.saida = caught(docs);
        w.btnImprimir->click();
        QCOMPARE(docs.size(), 1);
        const QStringList ls = paperLines(docs[0], tmp.filePath("vazio.pdf"));
        // The count line prints even for an empty category, with the caption still shown.
        QVERIFY2(pdftest::find(ls, {"Total Inscritos: 0"}) >= 0, qPrintable(ls.join('\n')));
        QVERIFY(pdftest::find(ls, {"TL - TURISMO LIVRE"}) >= 0);
    }

    void menuEntryOpensTheDriversWindow()
    {
        RaceNight n;
        QString opened;
        // Answers the window's exec with 0 and keeps its title.
        n.dialogs.modals << [&opened](QDialog *d) {
            opened = d->windowTitle();
            return 0;
        };
        reports::PilotosportegoriaC1Click(&n.dm, nullptr);
        QCOMPARE(opened, QStringLiteral("Relatorio de Pilotos por Categoria"));
    }

private:
    static bool sampleLogo(RaceNight &n)
    {
        // True when the sample logo was written as BMP into n.folder.
        return samples::logo().save(n.folder.filePath(QStringLiteral("logotipo.bmp")), "BMP");
    }
};

QTEST_MAIN(TstListagens)
#include "tst_listagens.moc"
